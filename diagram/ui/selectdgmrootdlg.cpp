#include "diagram/ui/selectdgmrootdlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "language/packs/langfiles.h"
#include "workspace/workspacehost.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const kGenerationItems[] = {"1", "2", "3", "4", "5", "10", "15", "20", "All"};

QString RecordText(const CRecordNode *r)
{
    if (!r)
        return QString();
    QString text;
    r->GetText(text);
    return text.trimmed();
}

} // namespace

CSelectDgmRootDlg::CSelectDgmRootDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Diagram Root"));
    auto *grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Tree Root Type:")), row, 0);
    m_rootType = new QComboBox;
    m_rootType->setObjectName(QStringLiteral("2001"));
    m_rootType->addItems({QStringLiteral("Individual"), QStringLiteral("Couple")});
    grid->addWidget(m_rootType, row++, 1);
    m_rootLabel = new QLabel(QStringLiteral("Root Person:"));
    grid->addWidget(m_rootLabel, row, 0);
    auto *pick = new QHBoxLayout;
    m_rootEdit = new QLineEdit;
    m_rootEdit->setObjectName(QStringLiteral("2002"));
    m_rootEdit->setReadOnly(true);
    m_choose = new QPushButton(QStringLiteral("..."));
    m_choose->setObjectName(QStringLiteral("choose"));
    // The field holds a couple's names; the chooser button is only as wide
    // as its dots.
    m_rootEdit->setMinimumWidth(m_rootEdit->fontMetrics().averageCharWidth() * 40);
    m_choose->setFixedWidth(m_choose->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    pick->addWidget(m_rootEdit, 1);
    pick->addWidget(m_choose);
    grid->addLayout(pick, row++, 1);
    auto generationCombo = [](const char *name) {
        auto *c = new QComboBox;
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        for (const char *item : kGenerationItems)
            c->addItem(QLatin1String(item));
        return c;
    };
    m_upLabel = new QLabel(QStringLiteral("Generations Up:"));
    m_up = generationCombo("2127");
    grid->addWidget(m_upLabel, row, 0);
    grid->addWidget(m_up, row++, 1);
    m_downLabel = new QLabel(QStringLiteral("Generations Down:"));
    m_down = generationCombo("2000");
    grid->addWidget(m_downLabel, row, 0);
    grid->addWidget(m_down, row++, 1);
    m_countLabel = new QLabel(QStringLiteral("...counting down from:"));
    m_count = new QComboBox;
    m_count->setObjectName(QStringLiteral("1999"));
    m_count->addItems({QStringLiteral("root"), QStringLiteral("each ancestor")});
    grid->addWidget(m_countLabel, row, 0);
    grid->addWidget(m_count, row++, 1);
    // The links: the options' output language, the DNA diagrams' help and
    // the rest of the Diagram Options.
    auto link = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        l->hide();
        return l;
    };
    m_languageLink = link("3038", QString());
    m_dnaLink = link("3090", QStringLiteral("<a href=\"#\">DNA diagrams Help</a>"));
    m_moreLink = link("3036", QStringLiteral("<a href=\"#\">More options...</a>"));
    connect(m_languageLink, &QLabel::linkActivated, this, [this] { OpenOptions(CTreeOptsDlg::kPageLanguage); });
    connect(m_moreLink, &QLabel::linkActivated, this, [this] { OpenOptions(CTreeOptsDlg::kPageMain); });
    connect(m_dnaLink, &QLabel::linkActivated, this, [this] { OpenDnaHelp(); });
    auto *links = new QHBoxLayout;
    links->addWidget(m_languageLink);
    links->addWidget(m_dnaLink);
    links->addStretch(1);
    links->addWidget(m_moreLink);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(links);
    layout->addStretch(1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectDgmRootDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectDgmRootDlg::reject);
    connect(m_rootType, &QComboBox::currentIndexChanged, this, [this] { OnRootTypeChanged(); });
    connect(m_choose, &QPushButton::clicked, this, [this] { OnChoose(); });
    connect(m_down, &QComboBox::currentTextChanged, this, [this] { UpdateRows(); });
}

bool CSelectDgmRootDlg::ParseGenerations(const QString &text, int *out)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("All"), Qt::CaseInsensitive) == 0) {
        *out = 1000;
        return true;
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 1 || n > 999)
        return false;
    *out = n;
    return true;
}

QString CSelectDgmRootDlg::GenerationsText(int generations)
{
    return generations >= 1000 ? QStringLiteral("All") : QString::number(generations);
}

QString CSelectDgmRootDlg::Caption() const
{
    if (IsDna()) {
        static const char *const lines[] = {"Shared Y Chromosome", "Shared Mitochondrial DNA",
                                            "Overlapping X Chromosome", "Shared Autosomal DNA"};
        return QStringLiteral("Select Starting Person for %1 Diagram").arg(QLatin1String(lines[dnaDiagram - 7]));
    }
    if (specialKind == 1 || specialKind == 3 || diagramKind == 3) {
        if (noGenerations)
            return QStringLiteral("Select Root for Diagram");
        if (specialKind == 1)
            return QStringLiteral("Select Root for Everyone Diagram");
        if (specialKind == 3)
            return QStringLiteral("Select Root for All Relatives + Indirect Relatives Diagram");
        return QStringLiteral("Select Root for All Relatives Diagram");
    }
    static const char *const kinds[] = {"Ancestor", "Descendant", "Ancestor & Descendant"};
    const int k = diagramKind >= 0 && diagramKind <= 2 ? diagramKind : 0;
    return QStringLiteral("Select Root for %1 Diagram").arg(QLatin1String(kinds[k]));
}

QString CSelectDgmRootDlg::RootLabel(bool couple) const
{
    if (IsDna())
        return QStringLiteral("Starting Person:");
    return couple ? QStringLiteral("Root Couple:") : QStringLiteral("Root Person:");
}

void CSelectDgmRootDlg::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    if (options)
        specialKind = options->special;
    bool couple = false;
    CRecordNode *start = nullptr;
    if (IsDna()) {
        // One person starts a DNA line: no couples.
        const QSignalBlocker block(m_rootType);
        m_rootType->removeItem(1);
        rootFamily = nullptr;
        if (!rootIndividual && !preferPerson && currentRecord)
            rootIndividual = dynamic_cast<CIndRec *>(currentRecord());
    }
    if (rootIndividual) {
        start = rootIndividual;
    } else if (rootFamily) {
        couple = true;
        start = rootFamily;
    } else if (!preferPerson && currentRecord) {
        start = currentRecord();
        couple = dynamic_cast<CFamRec *>(start) != nullptr;
        if (!couple && !dynamic_cast<CIndRec *>(start))
            start = nullptr;
    }
    {
        const QSignalBlocker block(m_rootType);
        m_rootType->setCurrentIndex(couple ? 1 : 0);
    }
    m_rootLabel->setText(RootLabel(couple));
    m_up->setCurrentText(GenerationsText(generationsUp));
    m_down->setCurrentText(GenerationsText(generationsDown));
    m_count->setCurrentIndex(countDownFromEach ? 1 : 0);
    SetChosen(start);
    setWindowTitle(Caption());
    UpdateRows();
    UpdateLinks();
}

void CSelectDgmRootDlg::UpdateLinks()
{
    const QString language = options ? options->GetLanguageId() : QString();
    m_languageLink->setText(language.isEmpty()
                                ? QString()
                                : QStringLiteral("<a href=\"#\">%1</a>").arg(LangGetPackDisplayName(language).toHtmlEscaped()));
    m_languageLink->setVisible(!language.isEmpty() && !linksHidden);
    m_moreLink->setVisible(options && !linksHidden);
    m_dnaLink->setVisible(IsDna());
}

void CSelectDgmRootDlg::OpenOptions(int page)
{
    if (!options)
        return;
    // The sheet starts from what this dialog shows: its kind and the
    // generations typed so far (fields that do not read keep their values).
    int up = generationsUp, down = generationsDown;
    ParseGenerations(m_up->currentText(), &up);
    ParseGenerations(m_down->currentText(), &down);
    options->SetDiagramKind(diagramKind, options->special);
    const CTreeOpts::DiagramTypeChoice choice{diagramKind, std::clamp(up, 1, 1000), std::clamp(down, 1, 1000),
                                              m_count->currentIndex() == 1};
    options->ApplyDiagramTypeChoice(&choice);
    bool accepted = false;
    if (runOptions) {
        accepted = runOptions(options, page);
    } else {
        CSubViewRelTreeDefSink sink;
        CTreeOptsDlg sheet(QStringLiteral("Diagram Options"), options, &sink, this, page, false, nullptr, false,
                           false, false, false);
        accepted = AppExecDialog(&sheet) == QDialog::Accepted;
    }
    if (!accepted)
        return;
    optionsEdited = true;
    options->LoadGenerations();
    generationsUp = options->ancGens;
    generationsDown = options->descGens;
    countDownFromEach = options->relsCountDownFromTop != 0;
    m_up->setCurrentText(GenerationsText(generationsUp));
    m_down->setCurrentText(GenerationsText(generationsDown));
    m_count->setCurrentIndex(countDownFromEach ? 1 : 0);
    UpdateRows();
    UpdateLinks();
}

void CSelectDgmRootDlg::OpenDnaHelp()
{
    const QString topic = QStringLiteral("dnatools.html#diagrams");
    if (showHelp)
        showHelp(topic);
    else if (CWorkspaceHost *host = WorkspaceHost())
        host->ShowHelpTopic(topic);
}

int CSelectDgmRootDlg::exec()
{
    Prepare();
    if (CSelectDgmRootDriver *driver = CSelectDgmRootDriver::Active())
        return driver->Run(*this);
    return QDialog::exec();
}

void CSelectDgmRootDlg::SetChosen(CRecordNode *record)
{
    Prepare();
    m_chosen = record;
    m_rootEdit->setText(RecordText(record));
    // A long name shows from its start, not scrolled to its end.
    m_rootEdit->setCursorPosition(0);
    m_ok->setEnabled(record != nullptr);
}

void CSelectDgmRootDlg::UpdateRows()
{
    const bool none = specialKind == 1 || specialKind == 3 || noGenerations;
    const bool up = !none && diagramKind != 1;
    const bool down = !none && diagramKind != 0;
    int g = 0;
    const bool downAll = ParseGenerations(m_down->currentText(), &g) && g >= 1000;
    const bool count = !none && diagramKind == 3 && !downAll;
    m_upLabel->setVisible(up);
    m_up->setVisible(up);
    m_downLabel->setVisible(down);
    m_down->setVisible(down);
    m_countLabel->setVisible(count);
    m_count->setVisible(count);
}

void CSelectDgmRootDlg::OnRootTypeChanged()
{
    const bool couple = m_rootType->currentIndex() == 1;
    // The chosen record keeps its relation: a person's first marriage, a
    // family's husband (or its wife).
    CRecordNode *next = nullptr;
    if (couple) {
        if (auto *i = dynamic_cast<CIndRec *>(m_chosen))
            next = i->GetNextSpouseFamily(nullptr);
    } else if (auto *f = dynamic_cast<CFamRec *>(m_chosen)) {
        CIndRec *h = nullptr;
        CIndRec *w = nullptr;
        f->GetPartners(&h, &w);
        next = h ? h : w;
    }
    m_rootLabel->setText(RootLabel(couple));
    SetChosen(next);
    UpdateRows();
}

void CSelectDgmRootDlg::OnChoose()
{
    if (!pickRecord)
        return;
    const int kind = m_rootType->currentIndex() == 1 ? 1 : 0;
    if (CRecordNode *r = pickRecord(kind, m_chosen)) {
        const bool fits = kind == 1 ? dynamic_cast<CFamRec *>(r) != nullptr : dynamic_cast<CIndRec *>(r) != nullptr;
        if (fits)
            SetChosen(r);
    }
}

bool CSelectDgmRootDlg::ReadGenerationsField(QWidget *dialog, QComboBox *field, bool check, int *out)
{
    int v = 0;
    if (ParseGenerations(field->currentText(), &v)) {
        *out = std::max(1, v);
        return true;
    }
    if (!check)
        return true;
    UtMessageBox(dialog, QStringLiteral("Please enter an integer between 1 and 999, or All."));
    field->setFocus();
    return false;
}

bool CSelectDgmRootDlg::AskParentFamily(CIndRec *person, const std::function<CFamRec *(CIndRec *)> &choose,
                                        CFamRec **family)
{
    if (!person || person->GetParentFamilies().size() < 2)
        return true;
    CFamRec *chosen = choose ? choose(person) : person->GetNextParentFamily(nullptr);
    if (!chosen)
        return false;
    *family = chosen;
    return true;
}

void CSelectDgmRootDlg::accept()
{
    // Generations: the fields of the kind are checked; another one is read
    // as it is (kept when it does not read).
    int up = generationsUp, down = generationsDown;
    auto read = [this](QComboBox *c, bool check, int *out) { return ReadGenerationsField(this, c, check, out); };
    const bool rows = specialKind != 1 && specialKind != 3 && !noGenerations;
    if (!read(m_up, rows && diagramKind != 1, &up))
        return;
    if (!read(m_down, rows && diagramKind != 0, &down))
        return;
    if (!m_chosen)
        return;
    const bool couple = m_rootType->currentIndex() == 1;
    CIndRec *individual = couple ? nullptr : dynamic_cast<CIndRec *>(m_chosen);
    CFamRec *family = couple ? dynamic_cast<CFamRec *>(m_chosen) : nullptr;
    if (!individual && !family)
        return;
    if (dnaDiagram == 7 && (!individual || individual->GetSex() != kSexMale)) {
        UtMessageBox(this, QStringLiteral("This diagram requires a male as the starting person"));
        return;
    }
    if (IsDna() && !individual) {
        UtMessageBox(this, QStringLiteral("Please select an Individual"));
        return;
    }
    // Cancelling the parent family question keeps this dialog open as it was.
    if (individual && diagramKind != 1 && specialKind == 0 && !AskParentFamily(individual, chooseParentFamily, &family))
        return;
    rootIndividual = individual;
    rootFamily = family;
    generationsUp = up;
    generationsDown = down;
    countDownFromEach = m_count->currentIndex() == 1;
    if (options) {
        options->ancGens = up;
        options->descGens = down;
        options->relsCountDownFromTop = countDownFromEach ? 1 : 0;
    }
    QDialog::accept();
}
