#include "records/ui/addreldlgs.h"

#include "core/startup.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "recordlists/ui/linkfill.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"
#include "core/ui/modalservice.h"

#include <algorithm>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPushButton *AddRelButton(QWidget *parent, QHBoxLayout *row, const QString &text, const char *id)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(id));
    row->addWidget(button);
    return button;
}

QString AddRelDisplayText(const CIndRec *person)
{
    QString text;
    if (person)
        person->GetDisplayText(text, 0);
    return text.isEmpty() ? AddRelPersonText(person) : text;
}

// The family-record grid of the two family questions, in the place the
// layout gives it (a bordered child grid).
CTagGrid *MakeFamilyGrid(QWidget *owner, QVBoxLayout *layout, int index, int id, CTagGridSink *sink)
{
    auto *grid = new CTagGrid(owner);
    if (!grid->Create(true, 0, Rect(0, 0, 460, 160), owner, id, false, 0, 0, sink, false, false, 0, false, 0)) {
        delete grid;
        return nullptr;
    }
    grid->setObjectName(QString::number(id));
    grid->notifyEverySelection = true;
    // The columns fit their texts (FitFamilyGrid once the rows are in): the
    // couple's names first, without pushing Children and Status off.
    grid->fitColumns = true;
    grid->SetRecordType(GetRecordTypeNode(1));
    WidenLabelColumn(grid, 50);
    layout->insertWidget(index, grid, 1);
    grid->show();
    return grid;
}

// The family rows are in: the columns measured on them (and on the lines of
// an opened row).
void FitFamilyGrid(CTagGrid *grid, CTreeBoxItem *opened)
{
    grid->RefitColumns();
    if (opened)
        grid->FitToOpenedRows(opened);
}

} // namespace

QString AddRelPersonText(const CIndRec *person)
{
    const QString name = person ? person->GetName(0).trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("[unnamed person]") : name;
}

int RunAddRelQuestion(CAddRelDlgBase *dialog)
{
    if (!GetModalService().AnswersDialogs()) {
        if (CUtDialogScript *script = CUtDialogScript::Active()) {
            QString answer;
            if (!dialog->Initialise())
                return kAddRelCancel;
            if (!script->Answer(dialog->windowTitle(), &answer))
                return kAddRelCancel;
            return dialog->ScriptAnswer(answer.trimmed().toLower());
        }
    }
    const int code = RunRecordDialog(dialog);
    return code == QDialog::Rejected ? kAddRelCancel : code;
}

// ---------------------------------------------------------------------------
// CAddRelChooseFamDlg

CAddRelChooseFamDlg::CAddRelChooseFamDlg(QWidget *parent) : CAddRelDlgBase(parent)
{
    setObjectName(QStringLiteral("623"));
    setWindowTitle(QStringLiteral("Add Child"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Add child to:"), this);
    label->setObjectName(QStringLiteral("1295"));
    layout->addWidget(label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("2241"));
    layout->addWidget(m_list, 1);
    auto *row = new QHBoxLayout;
    QPushButton *create = AddRelButton(this, row, QStringLiteral("Create New Record for Child"), "2393");
    QPushButton *link = AddRelButton(this, row, QStringLiteral("Link Existing Record as Child"), "2394");
    QPushButton *cancel = AddRelButton(this, row, QStringLiteral("Cancel"), "2");
    create->setDefault(true);
    layout->addLayout(row);
    connect(create, &QPushButton::clicked, this, [this] { Choose(kAddRelYesCreate); });
    connect(link, &QPushButton::clicked, this, [this] { Choose(kAddRelNoLink); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { Choose(kAddRelYesCreate); });
    // One size (the window manager draws no resize handle along its bottom
    // edge); wide enough for its three buttons.
    setFixedSize(std::max(440, sizeHint().width()), 240);
}

bool CAddRelChooseFamDlg::OnInitDialog()
{
    if (!m_pIndividual)
        return false;
    try {
        const QString name = AddRelPersonText(m_pIndividual);
        m_lineFamilies.clear();
        m_list->clear();
        for (CFamRec *family : m_pIndividual->GetSpouseFamilies()) {
            CIndRec *other = m_pIndividual->GetSpouseInFamily(family);
            m_list->addItem(other ? name + QStringLiteral(" and ") + AddRelPersonText(other)
                                  : name + QStringLiteral(" and an unknown spouse/partner"));
            m_lineFamilies.append(family);
        }
        m_list->addItem(m_lineFamilies.isEmpty() ? name : name + QStringLiteral(" and another spouse/partner"));
        m_lineFamilies.append(nullptr);
        m_list->setCurrentRow(0);
    } catch (...) {
        return false;
    }
    return true;
}

void CAddRelChooseFamDlg::Choose(int code)
{
    const int line = m_list->currentRow();
    if (line < 0 || line >= m_lineFamilies.size() || !m_list->item(line)->isSelected())
        return;
    m_pFamily = m_lineFamilies.at(line);
    done(code);
}

int CAddRelChooseFamDlg::ScriptAnswer(const QString &answer)
{
    const QStringList words = answer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    const int line = words.value(0).toInt(&ok);
    if (!ok || line < 0 || line >= m_lineFamilies.size())
        return kAddRelCancel;
    m_pFamily = m_lineFamilies.at(line);
    return words.value(1) == QLatin1String("link") ? kAddRelNoLink : kAddRelYesCreate;
}

// ---------------------------------------------------------------------------
// CAddRelMissingParDlg

CAddRelMissingParDlg::CAddRelMissingParDlg(QWidget *parent) : CAddRelDlgBase(parent)
{
    setObjectName(QStringLiteral("624"));
    setWindowTitle(QStringLiteral("Choose Position for New Parent"));
    m_layout = new QVBoxLayout(this);
    m_text = new QLabel(QStringLiteral("Add missing parent to this family?"), this);
    m_text->setObjectName(QStringLiteral("1295"));
    m_layout->addWidget(m_text);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton *yes = AddRelButton(this, row, QStringLiteral("Yes"), "6");
    QPushButton *no = AddRelButton(this, row, QStringLiteral("No"), "7");
    row->addStretch(1);
    yes->setDefault(true);
    m_layout->addLayout(row);
    connect(yes, &QPushButton::clicked, this, [this] { done(kAddRelYesCreate); });
    connect(no, &QPushButton::clicked, this, [this] { done(kAddRelNoLink); });
    resize(640, 320);
}

CAddRelMissingParDlg::~CAddRelMissingParDlg()
{
    delete m_grid;
    m_grid = nullptr;
}

bool CAddRelMissingParDlg::OnInitDialog()
{
    if (!m_pFamily)
        return false;
    if (m_nMode == kSpouseMode) {
        setWindowTitle(QStringLiteral("Choose Position for New Spouse"));
        m_text->setText(QStringLiteral("Add missing spouse to this family?"));
    }
    CAppWaitCursor wait;
    m_grid = MakeFamilyGrid(this, m_layout, 1, 1021, nullptr);
    if (!m_grid)
        return false;
    CTreeBoxItem *last = nullptr;
    if (CTreeBoxItem *row = m_grid->AddRecordRow(m_pFamily, &last, true, false, true)) {
        m_grid->Box()->ExpandItem(row, true);
        m_grid->Box()->Refresh();
        FitFamilyGrid(m_grid, row);
    }
    return true;
}

int CAddRelMissingParDlg::ScriptAnswer(const QString &answer)
{
    if (answer == QLatin1String("yes"))
        return kAddRelYesCreate;
    if (answer == QLatin1String("no"))
        return kAddRelNoLink;
    return kAddRelCancel;
}

// ---------------------------------------------------------------------------
// CAddRelCreateOrLinkDlg

CAddRelCreateOrLinkDlg::CAddRelCreateOrLinkDlg(QWidget *parent) : CAddRelDlgBase(parent)
{
    setObjectName(QStringLiteral("625"));
    setWindowTitle(QStringLiteral("Create or Link?"));
    auto *layout = new QVBoxLayout(this);
    m_for = new QLabel(this);
    m_for->setObjectName(QStringLiteral("1336"));
    QFont bold = m_for->font();
    bold.setBold(true);
    m_for->setFont(bold);
    layout->addWidget(m_for);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("1295"));
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    layout->addStretch(1);
    auto *row = new QHBoxLayout;
    QPushButton *create = AddRelButton(this, row, QStringLiteral("Create New Record"), "2393");
    QPushButton *link = AddRelButton(this, row, QStringLiteral("Link Existing Record"), "2394");
    QPushButton *cancel = AddRelButton(this, row, QStringLiteral("Cancel"), "2");
    create->setDefault(true);
    layout->addLayout(row);
    connect(create, &QPushButton::clicked, this, [this] { done(kAddRelYesCreate); });
    connect(link, &QPushButton::clicked, this, [this] { done(kAddRelNoLink); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CAddRelCreateOrLinkDlg::OnInitDialog()
{
    const bool spouse = m_nMode == kSpouseMode;
    const QString name = AddRelPersonText(m_pIndividual);
    m_for->setText((spouse ? QStringLiteral("New spouse for %1") : QStringLiteral("New parent for %1")).arg(name));
    m_text->setText(spouse ? QStringLiteral("Create a new record for the new spouse, or link an existing person as "
                                            "spouse?")
                           : QStringLiteral("Create a new record for the new parent, or link an existing person as "
                                            "parent?"));
    adjustSize();
    return true;
}

int CAddRelCreateOrLinkDlg::ScriptAnswer(const QString &answer)
{
    if (answer == QLatin1String("create"))
        return kAddRelYesCreate;
    if (answer == QLatin1String("link"))
        return kAddRelNoLink;
    return kAddRelCancel;
}

// ---------------------------------------------------------------------------
// CLinkChoiceDlg

CLinkChoiceDlg::CLinkChoiceDlg(QWidget *parent) : CAddRelDlgBase(parent)
{
    setObjectName(QStringLiteral("280"));
    m_layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("1295"));
    m_text->setWordWrap(true);
    m_layout->addWidget(m_text);
    auto *frame = new QGroupBox(QStringLiteral("Do you wish to..."), this);
    auto *radios = new QVBoxLayout(frame);
    m_new = new QRadioButton(QStringLiteral("Create a new family"), frame);
    m_new->setObjectName(QStringLiteral("1356"));
    m_join = new QRadioButton(frame);
    m_join->setObjectName(QStringLiteral("1357"));
    radios->addWidget(m_new);
    radios->addWidget(m_join);
    m_layout->addWidget(frame);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton *ok = AddRelButton(this, row, QStringLiteral("OK"), "1");
    QPushButton *cancel = AddRelButton(this, row, QStringLiteral("Cancel"), "2");
    ok->setDefault(true);
    m_layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &CLinkChoiceDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_join, &QRadioButton::clicked, this, &CLinkChoiceDlg::OnJoinClicked);
    connect(m_new, &QRadioButton::clicked, this, &CLinkChoiceDlg::OnNewClicked);
    resize(660, 380);
}

CLinkChoiceDlg::~CLinkChoiceDlg()
{
    delete m_grid;
    m_grid = nullptr;
}

bool CLinkChoiceDlg::OnInitDialog()
{
    return UtRunOrShowProblem(this, [&] {
        m_new->setChecked(true);
        const bool personFemale = m_pPerson && m_pPerson->GetSex() == kSexFemale;
        if (m_nMode == kSpouseMode)
            m_nSlotSex = m_pPerson && m_pPerson->GetSex() == kSexMale ? kSexFemale : kSexMale;
        else
            m_nSlotSex = m_pIndividual ? m_pIndividual->GetSex() : kSexUnknown;
        if (m_nSlotSex != kSexMale && m_nSlotSex != kSexFemale)
            m_nSlotSex = kSexUnknown;
        m_grid = MakeFamilyGrid(this, m_layout, 1, 107, this);
        if (!m_grid)
            throw 0;
        m_grid->Box()->emptyText = QStringLiteral("No Records Found");
        const QString person = AddRelDisplayText(m_pPerson);
        const QString individual = AddRelDisplayText(m_pIndividual);
        switch (m_nMode) {
        case kChildMode:
            setWindowTitle(QStringLiteral("Specify Family for Parent and Child"));
            m_text->setText(QStringLiteral("%1 is already a child in each of the Family records listed below.")
                                .arg(person));
            m_join->setText(QStringLiteral("Make %1 a parent in one of the listed families (requires selection)")
                                .arg(individual));
            break;
        case kParentMode:
            setWindowTitle(QStringLiteral("Specify Family for Child and Parent"));
            m_text->setText(QStringLiteral("%1 is already a parent/spouse in each of the Family records listed below.")
                                .arg(person));
            m_join->setText(QStringLiteral("Make %1 a child in one of the listed families (requires selection)")
                                .arg(individual));
            break;
        case kSpouseMode:
            setWindowTitle(QStringLiteral("Specify Family for Spouse"));
            m_text->setText(personFemale
                                ? QStringLiteral("%1 is already a mother/wife in each of the Family records listed "
                                                 "below, at least one of which has no father/husband.")
                                      .arg(person)
                                : QStringLiteral("%1 is already a father/husband in each of the Family records listed "
                                                 "below, at least one of which has no mother/wife.")
                                      .arg(person));
            m_join->setText((personFemale ? QStringLiteral("Make %1 the husband in one of the listed families "
                                                           "(requires selection)")
                                          : QStringLiteral("Make %1 the wife in one of the listed families "
                                                           "(requires selection)"))
                                .arg(individual));
            break;
        default:
            throw 0;
        }
        CTreeBoxItem *last = nullptr;
        for (CFamRec *family : m_families)
            m_grid->AddRecordRow(family, &last, true, false, true);
        m_grid->Box()->Refresh();
        FitFamilyGrid(m_grid, nullptr);
    });
}

CTreeBoxItem *CLinkChoiceDlg::SelectedTopRow() const
{
    if (!m_grid)
        return nullptr;
    CTreeBoxItem *row = nullptr;
    m_grid->GetCaretObject(true, nullptr, &row);
    return row && row->selected && row->level == 0 ? row : nullptr;
}

void CLinkChoiceDlg::OnSelChanged(CTagGrid *)
{
    if (m_settingSelection || IsInitialising())
        return;
    if (SelectedTopRow()) {
        m_join->setChecked(true);
        m_new->setChecked(false);
    }
}

void CLinkChoiceDlg::OnJoinClicked()
{
    if (!m_grid || SelectedTopRow())
        return;
    if (CTreeBoxItem *first = m_grid->Box()->GetTopLevelItemAt(0)) {
        m_settingSelection = true;
        m_grid->SelectRow(first, false, true, true);
        m_settingSelection = false;
    }
}

void CLinkChoiceDlg::OnNewClicked()
{
    if (!m_grid)
        return;
    m_settingSelection = true;
    m_grid->Box()->DeselectAll(nullptr, false, true);
    m_settingSelection = false;
}

bool CLinkChoiceDlg::CheckJoin(CFamRec *family)
{
    auto refuse = [this](const QString &text) {
        UtMessageBox(this, text);
        if (m_grid)
            m_grid->setFocus();
        return false;
    };
    if (!family)
        return refuse(QStringLiteral("Please select a family in the list"));
    if (family->HasMember(m_pIndividual))
        return refuse(QStringLiteral("Invalid selection.  %1 is already a member of this family")
                          .arg(AddRelDisplayText(m_pIndividual)));
    if (m_nMode == kChildMode || m_nMode == kSpouseMode) {
        if (m_nSlotSex != kSexMale && m_nSlotSex != kSexFemale) {
            const int sex = GetRecordUiSink().AskSex(AddRelDisplayText(m_pIndividual));
            if (sex != kSexMale && sex != kSexFemale)
                return false;
            m_nSlotSex = sex;
        }
        CIndRec *husband = nullptr;
        CIndRec *wife = nullptr;
        family->GetPartners(&husband, &wife);
        if (m_nSlotSex == kSexMale && husband)
            return refuse(QStringLiteral("This family already has a father/husband/partner"));
        if (m_nSlotSex == kSexFemale && wife)
            return refuse(QStringLiteral("This family already has a mother/wife/partner"));
    }
    return true;
}

void CLinkChoiceDlg::accept()
{
    if (!Initialise())
        return;
    CTreeBoxItem *row = SelectedTopRow();
    if (m_join->isChecked()) {
        CTreeBoxItem *caret = nullptr;
        m_grid->GetCaretObject(true, nullptr, &caret);
        auto *family = caret && caret == row ? dynamic_cast<CFamRec *>(m_grid->RowObject(row)) : nullptr;
        if (!CheckJoin(family))
            return;
        m_bJoinListed = true;
        m_pFamily = family;
        QDialog::accept();
        return;
    }
    if (row && UtMessageBox(this,
                            QStringLiteral("You have selected a family in the list, but you have also opted to create a "
                                           "new family.  Consequently the list selection will be ignored."),
                            QString(), kMbOkCancel | kMbIconInformation) != kIdOk)
        return;
    m_bJoinListed = false;
    m_pFamily = nullptr;
    QDialog::accept();
}

int CLinkChoiceDlg::ScriptAnswer(const QString &answer)
{
    if (answer == QLatin1String("new")) {
        m_bJoinListed = false;
        m_pFamily = nullptr;
        return QDialog::Accepted;
    }
    bool ok = false;
    const int index = answer.toInt(&ok);
    if (!ok || index < 0 || index >= m_families.size() || !CheckJoin(m_families.at(index)))
        return kAddRelCancel;
    m_bJoinListed = true;
    m_pFamily = m_families.at(index);
    return QDialog::Accepted;
}

CFamRec *ChooseLinkFamily(QWidget *parent, int mode, const QList<CFamRec *> &families, CIndRec *person,
                          CIndRec *individual, int *role, bool *cancelled)
{
    CLinkChoiceDlg dialog(parent);
    dialog.m_nMode = mode;
    dialog.m_pPerson = person;
    dialog.m_pIndividual = individual;
    dialog.m_families = families;
    const int code = RunAddRelQuestion(&dialog);
    const bool ok = code == QDialog::Accepted;
    if (cancelled)
        *cancelled = !ok;
    if (role)
        *role = !ok || !dialog.m_bJoinListed ? 0
                : dialog.m_nSlotSex == kSexMale ? RecTypeId::Husb
                : dialog.m_nSlotSex == kSexFemale ? RecTypeId::Wife
                                                  : 0;
    return ok && dialog.m_bJoinListed ? dialog.m_pFamily : nullptr;
}
