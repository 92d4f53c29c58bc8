#include "model/ui/facttypepropsdlg.h"

#include "core/profile.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "core/ui/messageservice.h"
#include "model/facts/factset.h"
#include "model/ui/addfactdlg.h"
#include "model/ui/advancedtemplatedlg.h"
#include "model/ui/modeldlgsink.h"
#include "model/ui/templatecodemenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {


// Required-field check boxes in flag order.
struct FieldBox {
    int id;
    const char *text;
    quint32 flag;
};
constexpr FieldBox kFactFieldBoxes[5] = {
    {2595, "Date", kFactFieldDate},
    {2594, "Age", kFactFieldAge},
    {1736, "Place", kFactFieldPlace},
    {1734, "Address", kFactFieldAddress},
    {1735, "Note", kFactFieldNote},
};

QLineEdit *FactEdit(QWidget *parent, int id, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setReadOnly(readOnly);
    return e;
}

QString NoBreaks(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s.trimmed();
}

std::vector<CFactRole> CopyRoles(const CFactType &ft)
{
    std::vector<CFactRole> out;
    for (int i = 0; i < ft.RoleCount(); ++i) {
        const CFactRole *r = ft.RoleAt(i);
        out.emplace_back(r->name, r->pastTense, r->sentence, r->summary);
    }
    return out;
}

// "Save changes?" Yes/No/Cancel.
int AskSaveChanges(QWidget *parent)
{
    return UtMessageBox(parent, QStringLiteral("Save changes?"), QString(), kMbYesNoCancel | kMbIconQuestion);
}

} // namespace

QString LanguageFactsFile(const QString &languageCode)
{
    const QString folder = GetModelDialogsSink().LanguagePacksFolder();
    if (folder.isEmpty() || languageCode.isEmpty() || languageCode == QLatin1String("0"))
        return QString();
    const QString pack = UtChildPathOf(folder, languageCode);
    return pack.isEmpty() ? QString() : pack + QStringLiteral("/lang_facts.qkf");
}

// ---------------------------------------------------------------- Fact Definition

CFactTypePropertiesDlg::CFactTypePropertiesDlg(QWidget *parent, CFactType *factType)
    : QDialog(parent), m_factType(factType)
{
    setWindowTitle(QStringLiteral("Fact Definition"));
    setObjectName(QStringLiteral("CFactTypePropertiesDlg"));
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int r = 0;
    const auto label = [this, grid](const char *text, int row) {
        grid->addWidget(new QLabel(QString::fromLatin1(text), this), row, 0);
    };
    m_set = new QComboBox(this);
    m_set->setObjectName(QStringLiteral("1948"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("1958"));
    m_kind->addItems({QStringLiteral("Event"), QStringLiteral("Attribute")});
    m_record = new QComboBox(this);
    m_record->setObjectName(QStringLiteral("1900"));
    m_record->addItems({QStringLiteral("Individual"), QStringLiteral("Family")});
    for (QComboBox *c : {m_set, m_kind, m_record})
        c->setEnabled(false);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_set, 1);
    kinds->addWidget(new QLabel(QStringLiteral("Fact Type:"), this));
    kinds->addWidget(m_kind);
    kinds->addWidget(new QLabel(QStringLiteral("Record Type:"), this));
    kinds->addWidget(m_record);
    label("Fact Set:", r);
    grid->addLayout(kinds, r++, 1, 1, 2);

    m_name = FactEdit(this, 1395, true);
    label("Name:", r);
    grid->addWidget(m_name, r++, 1, 1, 2);
    m_label = FactEdit(this, 1764);
    label("Label:", r);
    grid->addWidget(m_label, r++, 1, 1, 2);
    m_abbr = FactEdit(this, 1537);
    label("Abbreviation:", r);
    grid->addWidget(m_abbr, r++, 1, 1, 2);
    m_template = FactEdit(this, 1538);
    m_template->setMinimumWidth(420);
    auto *code = new QPushButton(QStringLiteral("<< Insert Code"), this);
    code->setObjectName(QStringLiteral("1702"));
    label("Sentence Template:", r);
    grid->addWidget(m_template, r, 1);
    grid->addWidget(code, r++, 2);
    m_timeFrame = new QComboBox(this);
    m_timeFrame->setObjectName(QStringLiteral("1998"));
    for (int t = 0; t <= 8; ++t)
        m_timeFrame->addItem(GetTimeFrameComboName(t));
    label("Normal Time Frame:", r);
    grid->addWidget(m_timeFrame, r++, 1, Qt::AlignLeft);
    v->addLayout(grid);

    auto *fields = new QGroupBox(QStringLiteral("Fields"), this);
    auto *fh = new QHBoxLayout(fields);
    for (int i = 0; i < 5; ++i) {
        m_fields[size_t(i)] = new QCheckBox(QString::fromLatin1(kFactFieldBoxes[i].text), fields);
        m_fields[size_t(i)]->setObjectName(QString::number(kFactFieldBoxes[i].id));
        fh->addWidget(m_fields[size_t(i)]);
    }
    fh->addStretch(1);
    v->addWidget(fields);
    auto *flags = new QHBoxLayout;
    m_fastAdd = new QCheckBox(QStringLiteral("Fast-Add Menu"), this);
    m_fastAdd->setObjectName(QStringLiteral("1960"));
    m_hidden = new QCheckBox(QStringLiteral("Hidden"), this);
    m_hidden->setObjectName(QStringLiteral("1959"));
    flags->addWidget(m_fastAdd);
    flags->addWidget(m_hidden);
    flags->addStretch(1);
    v->addLayout(flags);

    auto *roles = new QHBoxLayout;
    auto *rolesLabel = new QLabel(QStringLiteral("Witness Roles:"), this);
    rolesLabel->setObjectName(QStringLiteral("rolesLabel"));
    // Its field starts where the fields above start.
    int labels = rolesLabel->sizeHint().width();
    for (int row = 0; row < grid->rowCount(); ++row)
        if (QLayoutItem *item = grid->itemAtPosition(row, 0); item && item->widget())
            labels = std::max(labels, item->widget()->sizeHint().width());
    rolesLabel->setMinimumWidth(labels);
    roles->addWidget(rolesLabel);
    m_rolesLine = FactEdit(this, 1539, true);
    roles->addWidget(m_rolesLine, 1);
    auto *rolesButton = new QPushButton(QStringLiteral("Roles..."), this);
    rolesButton->setObjectName(QStringLiteral("1733"));
    roles->addWidget(rolesButton);
    v->addLayout(roles);

    auto *actions = new QHBoxLayout;
    auto *advanced = new QPushButton(QStringLiteral("Advanced..."), this);
    advanced->setObjectName(QStringLiteral("1012"));
    auto *restore = new QPushButton(QStringLiteral("Restore Defaults"), this);
    restore->setObjectName(QStringLiteral("1704"));
    m_oldVersions = new QPushButton(QStringLiteral("Old Versions..."), this);
    m_oldVersions->setObjectName(QStringLiteral("1705"));
    m_goLanguage = new QPushButton(QStringLiteral("Go To Language Variant..."), this);
    m_goLanguage->setObjectName(QStringLiteral("1013"));
    for (QPushButton *b : {advanced, restore, m_oldVersions, m_goLanguage})
        actions->addWidget(b);
    actions->addStretch(1);
    v->addLayout(actions);

    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    QPushButton *help = box->addButton(QDialogButtonBox::Help);
    help->setObjectName(QString::number(kHelpCommandId));
    v->addWidget(box);

    connect(ok, &QPushButton::clicked, this, &CFactTypePropertiesDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFactTypePropertiesDlg::reject);
    connect(help, &QPushButton::clicked, this, [] { GetModelDialogsSink().ShowHelpContext(0x20000 + kTemplateId); });
    connect(code, &QPushButton::clicked, this, [this, code] { PopupTemplateCodeMenu(code, m_factType, false, true, m_template); });
    connect(rolesButton, &QPushButton::clicked, this, [this] { OpenRoles(); });
    connect(advanced, &QPushButton::clicked, this, [this] { OpenAdvanced(); });
    connect(restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    connect(m_oldVersions, &QPushButton::clicked, this, [this] { ShowOldVersions(); });
    connect(m_goLanguage, &QPushButton::clicked, this, [this] { ShowLanguageMenu(); });
    for (QLineEdit *e : {m_label, m_abbr, m_template})
        connect(e, &QLineEdit::textEdited, this, [this] { SetModified(); });
    for (QCheckBox *c : m_fields)
        connect(c, &QCheckBox::clicked, this, [this] { SetModified(); });
    connect(m_fastAdd, &QCheckBox::clicked, this, [this] { SetModified(); });
    connect(m_hidden, &QCheckBox::clicked, this, [this] { SetModified(); });
}

void CFactTypePropertiesDlg::Initialise()
{
    if (m_initialised || !m_factType)
        return;
    m_initialised = true;
    const CFactType &ft = *m_factType;
    const CFactSet *set = ft.Set();
    const bool standardSet = set && !set->IsCustom();
    bool anyBackup = false;
    const QString stdFolder = GetFactTypesStandardFolder();
    if (!stdFolder.isEmpty())
        anyBackup = !QDir(stdFolder).entryList({QStringLiteral("*.bak_qkf")}, QDir::Files).isEmpty();
    m_oldVersions->setEnabled(anyBackup);
    m_set->addItem(standardSet ? QStringLiteral("Standard") : set ? set->GetDisplayName() : QString());
    m_kind->setCurrentIndex(ft.IsAttribute() ? 1 : 0);
    m_record->setCurrentIndex(ft.IsFamily() ? 1 : 0);
    m_name->setText(ft.Name());
    m_timeFrame->setEnabled(!standardSet);
    LoadFrom(ft, CopyRoles(ft));
    m_rolesMade = false;
    m_roles.clear();
    ShowRolesLine();
    m_modified = false;
}

void CFactTypePropertiesDlg::LoadFrom(const CFactType &ft, const std::vector<CFactRole> &roles)
{
    m_loading = true;
    m_label->setText(ft.Label());
    m_abbr->setText(ft.Abbreviation());
    m_template->setText(ft.Template());
    const int tf = ft.TimeFrame();
    m_timeFrame->setCurrentIndex(tf >= 0 && tf <= 8 ? tf : 0);
    for (int i = 0; i < 5; ++i)
        m_fields[size_t(i)]->setChecked(ft.IsFieldRequired(kFactFieldBoxes[i].flag));
    m_fastAdd->setChecked(ft.IsFastAdd());
    m_hidden->setChecked(ft.IsHidden());
    m_autoNote = ft.AutoNote();
    m_summary = ft.SummaryTemplate();
    m_records = ft.RecordsTemplate();
    Q_UNUSED(roles);
    m_loading = false;
}

int CFactTypePropertiesDlg::exec()
{
    if (!m_factType)
        return QDialog::Rejected;
    Initialise();
    return QDialog::exec();
}

void CFactTypePropertiesDlg::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CFactTypePropertiesDlg::EnsureRoles()
{
    if (m_rolesMade || !m_factType)
        return;
    m_roles = CopyRoles(*m_factType);
    m_rolesMade = true;
}

void CFactTypePropertiesDlg::SetWorkingRoles(const std::vector<CFactRole> &roles)
{
    m_roles = roles;
    m_rolesMade = true;
    SetModified();
    ShowRolesLine();
}

void CFactTypePropertiesDlg::ShowRolesLine()
{
    QStringList names;
    if (m_rolesMade) {
        for (const CFactRole &r : m_roles)
            names << r.name;
    } else if (m_factType) {
        for (int i = 0; i < m_factType->RoleCount(); ++i)
            names << m_factType->RoleAt(i)->name;
    }
    m_rolesLine->setText(names.isEmpty() ? QStringLiteral("(none)") : names.join(QStringLiteral(", ")));
}

void CFactTypePropertiesDlg::OpenRoles()
{
    EnsureRoles();
    CRolesDlg dlg(m_factType, this);
    dlg.SetRoles(&m_roles);
    dlg.exec();
    if (dlg.Changed())
        SetModified();
    ShowRolesLine();
}

void CFactTypePropertiesDlg::OpenAdvanced()
{
    CFactsAdvancedEditDlg dlg(m_factType, this);
    QString note = m_autoNote;
    note.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    dlg.autoNote = note;
    dlg.summaryTemplate = m_summary;
    dlg.recordsTemplate = m_records;
    if (dlg.exec() != QDialog::Accepted)
        return;
    note = dlg.autoNote;
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_autoNote = note;
    m_summary = dlg.summaryTemplate;
    m_records = dlg.recordsTemplate;
}

void CFactTypePropertiesDlg::RestoreDefaults()
{
    if (!m_factType)
        return;
    CFactType temp(nullptr, m_factType->IsStandard(), m_factType->Tag(), m_factType->IsFamily(),
                   m_factType->IsAttribute());
    temp.SetName(m_factType->Name());
    temp.InitDefaults();
    m_roles = CopyRoles(temp);
    m_rolesMade = true;
    LoadFrom(temp, m_roles);
    ShowRolesLine();
    SetModified();
}

QString CFactTypePropertiesDlg::OldVersionsText() const
{
    if (!m_factType)
        return QString();
    QStringList files;
    const CFactSet *set = m_factType->Set();
    const bool standardSet = !set || !set->IsCustom();
    const QString folder = standardSet ? GetFactTypesStandardFolder() : GetFactTypesCustomFolder();
    if (folder.isEmpty())
        return QString();
    const QString pattern = standardSet ? QStringLiteral("*.bak_qkf") : set->Name() + QStringLiteral("*.bak_qkf");
    for (const QString &f : QDir(folder).entryList({pattern}, QDir::Files, QDir::Name))
        files << folder + QLatin1Char('/') + f;
    const QString hyphens(25, QLatin1Char('-'));
    QString out;
    for (const QString &file : files) {
        CFactType old(nullptr, m_factType->IsStandard(), m_factType->Tag(), m_factType->IsFamily(),
                      m_factType->IsAttribute());
        old.Load(file, m_factType->GetSectionName(false), false, QString());
        if (!old.Template().isEmpty()) {
            out += QStringLiteral("Sentence Template:\r\n") + hyphens + QStringLiteral("\r\n") + old.Template()
                   + QStringLiteral("\r\n\r\n");
        }
        for (int i = 0; i < old.RoleCount(); ++i) {
            const CFactRole *r = old.RoleAt(i);
            if (r->sentence.isEmpty())
                continue;
            out += QStringLiteral("Witness Template (Role = ") + r->name + QStringLiteral("):\r\n") + hyphens
                   + QStringLiteral("\r\n") + r->sentence + QStringLiteral("\r\n\r\n");
        }
    }
    return out;
}

void CFactTypePropertiesDlg::ShowOldVersions()
{
    const QString text = OldVersionsText();
    if (text.isEmpty()) {
        UtMessageBox(this, QStringLiteral("No old versions found"), QString(), kMbOk | kMbIconInformation);
        return;
    }
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("Old Template Versions"));
    auto *v = new QVBoxLayout(&dlg);
    auto *edit = new QPlainTextEdit(&dlg);
    edit->setReadOnly(true);
    edit->setPlainText(QString(text).remove(QLatin1Char('\r')));
    edit->setMinimumSize(520, 360);
    v->addWidget(edit);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
    connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    v->addWidget(box);
    dlg.exec();
}

void CFactTypePropertiesDlg::ShowLanguageMenu()
{
    // A click that closes the menu must not open it again at once.
    if (m_menuClosed.isValid() && m_menuClosed.elapsed() < 500)
        return;
    QMenu menu(this);
    const QStringList packs = ListLanguagePacks();
    if (packs.isEmpty()) {
        menu.addAction(QStringLiteral("<no language packs installed>"))->setEnabled(false);
    } else {
        for (const QString &code : packs) {
            QAction *a = menu.addAction(GetModelDialogsSink().LanguageDisplayName(code) + QStringLiteral("..."));
            a->setData(code);
        }
    }
    QAction *chosen = menu.exec(m_goLanguage->mapToGlobal(QPoint(0, m_goLanguage->height())));
    m_menuClosed.start();
    if (chosen && !chosen->data().toString().isEmpty())
        GoToLanguage(chosen->data().toString());
}

void CFactTypePropertiesDlg::GoToLanguage(const QString &code)
{
    m_language = code;
    if (!m_modified) {
        done(kResultGoToLanguage);
        return;
    }
    switch (AskSaveChanges(this)) {
    case kIdYes:
        if (Save())
            done(QDialog::Accepted);
        else
            m_language.clear();
        break;
    case kIdNo:
        done(kResultGoToLanguage);
        break;
    default:
        m_language.clear();
        break;
    }
}

bool CFactTypePropertiesDlg::Save()
{
    if (!m_factType)
        return false;
    Initialise();
    const QString label = m_label->text().trimmed();
    const QString abbr = m_abbr->text().trimmed();
    const QString sentence = NoBreaks(m_template->text());
    if (label.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply a label"), QString(), kMbOk | kMbIconWarning);
        m_label->setFocus();
        return false;
    }
    if (sentence.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply a template"), QString(), kMbOk | kMbIconWarning);
        m_template->setFocus();
        return false;
    }
    CFactType &ft = *m_factType;
    ft.SetProperties(label, abbr, sentence, m_autoNote, m_hidden->isChecked(), m_summary, m_records);
    ft.SetFastAdd(m_fastAdd->isChecked());
    const int tf = m_timeFrame->currentIndex();
    ft.SetTimeFrame(tf >= 0 && tf <= 8 ? tf : 0);
    for (int i = 0; i < 5; ++i)
        ft.SetFieldRequired(kFactFieldBoxes[i].flag, m_fields[size_t(i)]->isChecked());
    if (m_rolesMade) {
        ft.FreeRoles();
        for (const CFactRole &r : m_roles)
            ft.AddRole(r);
    }
    if (!ft.Save()) {
        UtMessageBox(this, UtProblemText(), QString(), kMbOk | kMbIconError);
        return false;
    }
    m_modified = false;
    return true;
}

void CFactTypePropertiesDlg::accept()
{
    if (Save())
        QDialog::accept();
}

// ---------------------------------------------------------------- language variant

CFactTypePropLangVarDlg::CFactTypePropLangVarDlg(CAddFactDlg *owner, CFactType *factType,
                                                 const QString &languageCode, QWidget *parent)
    : QDialog(parent), m_owner(owner), m_factType(factType), m_code(languageCode)
{
    setObjectName(QStringLiteral("CFactTypePropLangVarDlg"));
    setWindowTitle(QStringLiteral("Fact Definition Language Variant: "));
    setSizeGripEnabled(true);
    m_file = LanguageFactsFile(languageCode);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int r = 0;
    m_name = FactEdit(this, 1395, true);
    m_label = FactEdit(this, 1764);
    m_abbr = FactEdit(this, 1537);
    m_stdSentence = FactEdit(this, 1539, true);
    m_sentence = FactEdit(this, 1538);
    m_stdSummary = FactEdit(this, 1540, true);
    m_summary = FactEdit(this, 1541);
    auto *code1 = new QPushButton(QStringLiteral("<< Insert Code"), this);
    code1->setObjectName(QStringLiteral("1702"));
    auto *code2 = new QPushButton(QStringLiteral("<< Insert Code"), this);
    code2->setObjectName(QStringLiteral("1703"));
    const auto add = [&](const char *text, QWidget *w, QWidget *extra = nullptr) {
        grid->addWidget(new QLabel(QString::fromLatin1(text), this), r, 0);
        grid->addWidget(w, r, 1);
        if (extra)
            grid->addWidget(extra, r, 2);
        ++r;
    };
    add("Name:", m_name);
    add("Label:", m_label);
    add("Abbreviation:", m_abbr);
    grid->addWidget(new QLabel(QStringLiteral("Sentence Template"), this), r++, 0, 1, 3);
    add("Standard:", m_stdSentence);
    add("Variant:", m_sentence, code1);
    grid->addWidget(new QLabel(QStringLiteral("Summary Template"), this), r++, 0, 1, 3);
    add("Standard:", m_stdSummary);
    add("Variant:", m_summary, code2);
    v->addLayout(grid);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Roles List"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Role"), QStringLiteral("Active"), QStringLiteral("Role (tr)"),
                             QStringLiteral("Sentence"), QStringLiteral("Sentence (tr)"), QStringLiteral("Summary"),
                             QStringLiteral("Summary (tr)")});
    m_list->setMinimumSize(640, 140);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(m_list, 1);
    auto *col = new QVBoxLayout;
    m_edit = new QPushButton(QStringLiteral("Edit..."), this);
    m_edit->setObjectName(QStringLiteral("1713"));
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setObjectName(QStringLiteral("1704"));
    col->addWidget(m_edit);
    col->addWidget(m_delete);
    col->addStretch(1);
    listRow->addLayout(col);
    v->addLayout(listRow, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char *text, int id) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        buttons->addWidget(b);
        return b;
    };
    QPushButton *prev = button("Previous", 4);
    QPushButton *next = button("Next", 3);
    QPushButton *goDef = button("Go To Fact Definition", 3088);
    buttons->addStretch(1);
    QPushButton *save = button("Save", 1);
    QPushButton *close = button("Close", 2);
    QPushButton *help = button("Help", kHelpCommandId);
    v->addLayout(buttons);

    connect(prev, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(next, &QPushButton::clicked, this, [this] { Step(1); });
    connect(goDef, &QPushButton::clicked, this, [this] { GoToDefinition(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveVariant(); });
    connect(close, &QPushButton::clicked, this, &CFactTypePropLangVarDlg::reject);
    connect(help, &QPushButton::clicked, this,
            [] { GetModelDialogsSink().ShowHelpTopic(QStringLiteral("factdefinitionlanguagevariantdialog.html")); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditSelectedRole(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedRole(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteSelectedRole(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(code1, &QPushButton::clicked, this, [this, code1] { PopupTemplateCodeMenu(code1, m_factType, false, true, m_sentence); });
    connect(code2, &QPushButton::clicked, this, [this, code2] { PopupTemplateCodeMenu(code2, m_factType, false, true, m_summary); });
    for (QLineEdit *e : {m_label, m_abbr, m_sentence, m_summary}) {
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                m_modified = true;
        });
    }
}

bool CFactTypePropLangVarDlg::Initialise()
{
    if (m_initialised)
        return m_ok;
    m_initialised = true;
    if (m_file.isEmpty() || !QFileInfo::exists(m_file)) {
        UtMessageBox(this, UtProblemText(), QString(), kMbOk | kMbIconError);
        return false;
    }
    if (!m_factType)
        return false;
    setWindowTitle(QStringLiteral("Fact Definition Language Variant: ")
                   + GetModelDialogsSink().LanguageDisplayName(m_code));
    LoadFactType(m_factType);
    // Each column a quarter of the list's width, Active only as wide as its heading.
    const int active = std::max(15, m_list->fontMetrics().horizontalAdvance(QStringLiteral("Active")) + 16);
    const int quarter = std::max(15, (m_list->minimumWidth() - active) / 4);
    m_list->header()->setMinimumSectionSize(15);
    for (int c = 0; c < 7; ++c)
        m_list->setColumnWidth(c, c == 1 ? active : quarter);
    m_ok = true;
    return true;
}

int CFactTypePropLangVarDlg::exec()
{
    if (!Initialise())
        return QDialog::Rejected;
    return QDialog::exec();
}

void CFactTypePropLangVarDlg::LoadFactType(CFactType *ft)
{
    m_factType = ft;
    m_loading = true;
    const QString section = ft->GetSectionName(false);
    m_name->setText(ft->Name());
    m_stdSentence->setText(ft->Template());
    m_stdSummary->setText(ft->SummaryTemplate());
    m_label->setText(UtGetProfileString(nullptr, m_file, section, QStringLiteral("Label"), QString()));
    m_abbr->setText(UtGetProfileString(nullptr, m_file, section, QStringLiteral("Abbr"), QString()));
    m_sentence->setText(UtGetProfileString(nullptr, m_file, section, QStringLiteral("Template"), QString()));
    m_summary->setText(UtGetProfileString(nullptr, m_file, section, QStringLiteral("Event Tab"), QString()));
    m_rows.clear();
    const QString roleSection = section + QStringLiteral("-ROLE");
    const int count = UtGetProfileCount(nullptr, m_file, roleSection, QStringLiteral("Roles"), 0);
    for (int i = 1; i <= count && i <= 1000; ++i) {
        const QString key = QStringLiteral("Role%1").arg(i);
        CLangVarRoleRow row;
        row.name = UtGetProfileString(nullptr, m_file, roleSection, key, QString());
        if (row.name.isEmpty())
            continue;
        row.translation = UtGetProfileString(nullptr, m_file, roleSection, key + QStringLiteral("-Verb"), QString());
        row.variantSentence = UtGetProfileString(nullptr, m_file, roleSection, key + QStringLiteral("-Sentence"), QString());
        row.variantSummary = UtGetProfileString(nullptr, m_file, roleSection, key + QStringLiteral("-Fact Tab"), QString());
        row.present = true;
        m_rows.push_back(row);
    }
    for (int i = 0; i < ft->RoleCount(); ++i) {
        const CFactRole *role = ft->RoleAt(i);
        CLangVarRoleRow *match = nullptr;
        for (CLangVarRoleRow &row : m_rows) {
            if (!match && QString::localeAwareCompare(row.name.toLower(), role->name.toLower()) == 0)
                match = &row;
        }
        if (!match) {
            m_rows.push_back(CLangVarRoleRow{});
            match = &m_rows.back();
            match->name = role->name;
        }
        match->active = true;
        match->standardSentence = role->sentence;
        match->standardSummary = role->summary;
    }
    FillRoles();
    m_loading = false;
    m_modified = false;
}

void CFactTypePropLangVarDlg::FillRoles()
{
    m_list->clear();
    const auto trimFront = [](QString s) {
        while (!s.isEmpty() && s.at(0).isSpace())
            s.remove(0, 1);
        return s;
    };
    for (const CLangVarRoleRow &row : m_rows) {
        if (row.deleted)
            continue;
        auto *item = new QTreeWidgetItem(m_list, {row.name, row.active ? QStringLiteral("Y") : QStringLiteral("-"),
                                                  trimFront(row.translation), trimFront(row.standardSentence),
                                                  trimFront(row.variantSentence), trimFront(row.standardSummary),
                                                  trimFront(row.variantSummary)});
        item->setData(0, Qt::UserRole, int(&row - m_rows.data()));
    }
    UpdateButtons();
}

int CFactTypePropLangVarDlg::SelectedRow() const
{
    const QList<QTreeWidgetItem *> sel = m_list->selectedItems();
    return sel.isEmpty() ? -1 : sel.first()->data(0, Qt::UserRole).toInt();
}

void CFactTypePropLangVarDlg::UpdateButtons()
{
    const int row = SelectedRow();
    m_edit->setEnabled(row >= 0);
    m_delete->setEnabled(row >= 0 && !m_rows[size_t(row)].active);
}

void CFactTypePropLangVarDlg::EditSelectedRole()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    CRoleEditLangVarDlg dlg(m_factType, this);
    dlg.SetRow(&m_rows[size_t(row)]);
    if (dlg.exec() == QDialog::Accepted) {
        m_modified = true;
        FillRoles();
    }
}

void CFactTypePropLangVarDlg::DeleteSelectedRole()
{
    const int row = SelectedRow();
    if (row < 0 || m_rows[size_t(row)].active)
        return;
    if (UtMessageBox(this, QStringLiteral("Delete item?"), QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    m_rows[size_t(row)].deleted = true;
    m_modified = true;
    FillRoles();
}

bool CFactTypePropLangVarDlg::SaveVariant()
{
    if (!m_factType || m_file.isEmpty())
        return false;
    const QString section = m_factType->GetSectionName(false);
    bool ok = true;
    ok &= UtWriteProfileString(nullptr, m_file, section, QStringLiteral("Name"), m_name->text().trimmed());
    ok &= UtWriteProfileString(nullptr, m_file, section, QStringLiteral("Label"), m_label->text().trimmed());
    ok &= UtWriteProfileString(nullptr, m_file, section, QStringLiteral("Abbr"), m_abbr->text().trimmed());
    ok &= UtWriteProfileString(nullptr, m_file, section, QStringLiteral("Template"), NoBreaks(m_sentence->text()));
    ok &= UtWriteProfileString(nullptr, m_file, section, QStringLiteral("Event Tab"), NoBreaks(m_summary->text()));
    const QString roleSection = section + QStringLiteral("-ROLE");
    UtDeleteProfileSection(nullptr, m_file, roleSection);
    int n = 0;
    for (const CLangVarRoleRow &row : m_rows) {
        if (!row.deleted && !row.name.isEmpty())
            ++n;
    }
    ok &= UtWriteProfileString(nullptr, m_file, roleSection, QStringLiteral("Roles"), QString::number(n));
    int i = 0;
    for (const CLangVarRoleRow &row : m_rows) {
        if (row.deleted || row.name.isEmpty())
            continue;
        const QString key = QStringLiteral("Role%1").arg(++i);
        ok &= UtWriteProfileString(nullptr, m_file, roleSection, key, row.name);
        ok &= UtWriteProfileString(nullptr, m_file, roleSection, key + QStringLiteral("-Verb"), row.translation);
        ok &= UtWriteProfileString(nullptr, m_file, roleSection, key + QStringLiteral("-Sentence"), row.variantSentence);
        ok &= UtWriteProfileString(nullptr, m_file, roleSection, key + QStringLiteral("-Fact Tab"), row.variantSummary);
    }
    UtFlushProfile(nullptr, m_file);
    m_modified = false;
    if (!ok)
        UtMessageBox(this, UtProblemText(), QString(), kMbOk | kMbIconError);
    return ok;
}

bool CFactTypePropLangVarDlg::OfferSave()
{
    if (!m_modified)
        return true;
    switch (AskSaveChanges(this)) {
    case kIdYes:
        return SaveVariant();
    case kIdNo:
        return true;
    default:
        return false;
    }
}

void CFactTypePropLangVarDlg::Step(int delta)
{
    if (!m_owner)
        return;
    CFactType *other = m_owner->NeighbourFactType(m_factType, delta);
    if (!other || !OfferSave())
        return;
    m_owner->SelectFactType(other);
    LoadFactType(other);
}

void CFactTypePropLangVarDlg::GoToDefinition()
{
    if (!OfferSave())
        return;
    m_goToDefinition = true;
    QDialog::accept();
}

void CFactTypePropLangVarDlg::reject()
{
    if (!OfferSave())
        return;
    QDialog::reject();
}

// ---------------------------------------------------------------- alternation

bool RunFactTypeEditors(QWidget *parent, CAddFactDlg *owner, CFactType *factType, QString language)
{
    bool saved = false;
    for (int guard = 0; factType && guard < 1000; ++guard) {
        if (language.isEmpty()) {
            CFactTypePropertiesDlg dlg(parent, factType);
            const int result = dlg.exec();
            if (result == QDialog::Accepted)
                saved = true;
            language = dlg.languageCode();
            if (language.isEmpty() || result == QDialog::Rejected)
                return saved;
        } else {
            CFactTypePropLangVarDlg dlg(owner, factType, language, parent);
            dlg.exec();
            factType = dlg.FactType();
            if (!dlg.goToDefinition())
                return saved;
            language.clear();
        }
    }
    return saved;
}
