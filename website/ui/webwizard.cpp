#include "website/ui/webwizard.h"

#include "website/ui/webrun.h"
#include "website/ui/websiteui.h"
#include "website/ui/webwizcontents.h"
#include "website/webtocitem.h"

#include "core/geometry.h"
#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/utfile.h"
#include "core/utformat.h"
#include "core/utpath.h"
#include "core/utstring.h"
#include "media/isimage.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/selectordlg.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/ui/picsizedlg.h"
#include "report/ui/rptoptsdlg.h"
#include "ui/colourchooser.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const char kWebPictureFilter[] = "Web Image Files (.jpg,.jpeg,.gif,.png)|*.JPG;*.JPEG;*.GIF;*.PNG;|JPEG Files (.jpg,.jpeg)|*.JPG;*.JPEG|GIF Files (.gif)|*.GIF|PNG Files (.png)|*.PNG|All files (*.*)|*.*||";
const QLatin1String kWebCustom(" (custom)");

bool webAmerican()
{
    return Prefs::language == 1;
}

QString webSpelt(const QString &text)
{
    QString t = text;
    if (webAmerican())
        UtToAmericanSpelling(t);
    return t;
}

template <typename T>
T *webNamed(QWidget *parent, T *widget, int id)
{
    widget->setObjectName(QString::number(id));
    (void)parent;
    return widget;
}

QCheckBox *webCheck(QWidget *parent, const QString &text, int id)
{
    return webNamed(parent, new QCheckBox(text, parent), id);
}

QPushButton *webPush(QWidget *parent, const QString &text, int id)
{
    auto *button = webNamed(parent, new QPushButton(text, parent), id);
    button->setAutoDefault(false);
    return button;
}

Size webDimensions(const QString &path)
{
    Size size;
    if (path.isEmpty() || !GetImageFileDimensions(path, &size))
        return Size();
    return size;
}

const struct
{
    const char *title;
    int templateId;
} kWebSteps[8] = {
    {"Choose Privacy Options", 538},  {"Select Featured Individuals", 524}, {"Choose Report Template", 525},
    {"Add Items for Table of Contents", 526}, {"Create Home Page", 527},   {"Additional Pages", 528},
    {"Presentation & Behaviour", 534}, {"Final Details", 533},
};

QString webStepTitle(int step)
{
    QString title = QString::fromLatin1(kWebSteps[step].title);
    if (step == 6 && webAmerican())
        title = QStringLiteral("Presentation & Behavior");
    return title;
}

} // namespace

// ---- the sheet ----

QString CWebWizSheet::StepCaption(const QString &packageName, int step, const QString &title)
{
    return QStringLiteral("%1 - Step %2: %3").arg(packageName).arg(step).arg(title);
}

CWebWizSheet::CWebWizSheet(QWidget *parent, const QString &packageName, const QString &packagesFolder)
    : QWizard(parent), m_packageName(packageName), m_packagesFolder(packagesFolder)
{
    setObjectName(QStringLiteral("WebWizard"));
    setWindowTitle(packageName);
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setWindowIcon(UiCommandIcon(CommandId::PublishWebsites, devicePixelRatioF()));
    // Loaded once; a missing or unreadable file leaves the defaults.
    QString error;
    if (!m_settings.Load(SettingsPath(), error))
        m_settings.Reset();
    QWizardPage *pages[8] = {new CWebWizPage0(this), new CWebWizPage1(this), new CWebWizPage2(this),
                             m_contents = new CWebWizPage3(this), new CWebWizPage4(this), new CWebWizPage5(this),
                             new CWebWizPage6(this), new CWebWizPage7(this)};
    for (int i = 0; i < 8; ++i) {
        pages[i]->setTitle(StepCaption(packageName, i + 1, webStepTitle(i)));
        if (pages[i]->objectName().isEmpty())
            pages[i]->setObjectName(QString::number(kWebSteps[i].templateId));
        setPage(i, pages[i]);
    }
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (id >= 0 && id < 8)
            setWindowTitle(StepCaption(m_packageName, id + 1, webStepTitle(id)));
    });
    resize(720, 560);
}

CWebWizSheet::~CWebWizSheet() = default;

QString CWebWizSheet::SettingsPath() const
{
    return WebSettingsPath(m_packagesFolder, m_packageName);
}

QString CWebWizSheet::SiteFolder() const
{
    return WebSiteFolder(m_packagesFolder, m_packageName);
}

bool CWebWizSheet::RunFinish()
{
    auto *final = static_cast<CWebWizPage7 *>(page(7));
    // Every page that was shown writes what it holds.
    for (int i : visitedIds()) {
        if (i == 2)
            static_cast<CWebWizPage2 *>(page(2))->Store();
        else if (i == 4)
            static_cast<CWebWizPage4 *>(page(4))->Store();
        else if (i == 5)
            static_cast<CWebWizPage5 *>(page(5))->Store();
        else if (i == 6)
            static_cast<CWebWizPage6 *>(page(6))->Store();
    }
    final->Store();
    const QString name = m_settings.homePageName.trimmed();
    m_settings.homePageName = name;
    QString why;
    if (name.isEmpty() || !UtValidateFileName(name, &why, true)) {
        UtMessageBox(this, QStringLiteral("Invalid name for home page.  The name ") + (name.isEmpty() ? QString() : why));
        final->HomeName()->setFocus();
        return false;
    }
    const QString site = SiteFolder();
    const QString home = site + QLatin1Char('/') + name + QStringLiteral(".html");
    if (UtFolderExists(site)) {
        if (UtFolderHasFiles(site)) {
            if (UtMessageBox(this, QStringLiteral("All data files previously created for this package will be deleted and re-created."),
                             QString(), kMbOkCancel | kMbIconQuestion)
                != kIdOk)
                return false;
            UtDeleteFilesInFolder(site);
        }
    } else if (!UtCreateFolderPath(site)) {
        UtMessageBox(this, QStringLiteral("Error.  Unable to create package folder."));
        return false;
    }
    const QString packageFolder = WebPackageFolder(m_packagesFolder, m_packageName);
    UtCreateFolderPath(packageFolder);
    if (UtFolderExists(packageFolder)) {
        static_cast<CWebWizPage2 *>(page(2))->Store();
        if (visitedIds().contains(3))
            m_contents->StoreOrder();
        m_settings.Save(SettingsPath());
    }
    QString error;
    bool cancelled = false;
    const bool ok = WebRunGenerator(this, m_packageName, m_settings, site, home, error, cancelled);
    if (cancelled) {
        UtMessageBox(this, QStringLiteral("Package creation was cancelled"));
        return false;
    }
    if (!ok) {
        QString text = QStringLiteral("An error occurred during package creation.");
        if (!error.isEmpty())
            text += QStringLiteral("  ") + error;
        UtMessageBox(this, text);
        return false;
    }
    m_generated = true;
    return true;
}

void CWebWizSheet::accept()
{
    if (RunFinish())
        QWizard::accept();
}

// ---- step 1 ----

CWebWizPage0::CWebWizPage0(CWebWizSheet *sheet) : m_sheet(sheet)
{
    auto *layout = new QVBoxLayout(this);
    m_omit = webCheck(this, QStringLiteral("Omit all references to Individuals with record flag 'Private'"), 2277);
    m_basic = webCheck(this, QStringLiteral("Show basic details only for Individuals where this flag is set:"), 2278);
    m_flag = webNamed(this, new QComboBox(this), 1998);
    m_flag->setEditable(true);
    m_hidePictures = webCheck(this, QStringLiteral("Hide all pictures linked to private or 'basic-details-only' Individuals"), 2279);
    m_hideFacts = webCheck(this, QStringLiteral("Hide all private facts (where the 'Private' flag is set)"), 2280);
    m_living = webCheck(this,
                        QStringLiteral("Show basic details only for Individuals who are probably living (no death, "
                                       "burial or cremation recorded; born or married within the last 100 years)"),
                        2283);
    layout->addWidget(m_omit);
    auto *row = new QHBoxLayout;
    row->addWidget(m_basic);
    row->addWidget(m_flag, 1);
    layout->addLayout(row);
    layout->addWidget(m_living);
    layout->addWidget(m_hidePictures);
    layout->addWidget(m_hideFacts);
    layout->addStretch(1);
    connect(m_omit, &QCheckBox::toggled, this, &CWebWizPage0::UpdateControls);
    connect(m_basic, &QCheckBox::toggled, this, &CWebWizPage0::UpdateControls);
    connect(m_living, &QCheckBox::toggled, this, &CWebWizPage0::UpdateControls);
}

QCheckBox *CWebWizPage0::Check(int id) const
{
    return findChild<QCheckBox *>(QString::number(id));
}

void CWebWizPage0::initializePage()
{
    const CWebPackageSettings &s = m_sheet->Settings();
    m_flag->clear();
    for (CTypeNode *flag = GetFirstFlagType(); flag; flag = flag->NextSibling()) {
        if (flag->IsRecordFlag() && !flag->IsHidden())
            m_flag->addItem(flag->Label());
    }
    m_flag->setCurrentText(s.basicDetailsFlag);
    m_omit->setChecked(s.omitPrivate);
    m_basic->setChecked(s.basicDetailsOnly);
    m_living->setChecked(s.basicDetailsLiving);
    m_hidePictures->setChecked(s.hidePictures);
    m_hideFacts->setChecked(s.hidePrivateFacts);
    UpdateControls();
}

void CWebWizPage0::UpdateControls()
{
    m_flag->setEnabled(m_basic->isChecked());
    m_hidePictures->setEnabled(m_omit->isChecked() || m_basic->isChecked() || m_living->isChecked());
}

bool CWebWizPage0::validatePage()
{
    const QString flag = m_flag->currentText().trimmed();
    if (m_basic->isChecked() && flag.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Missing flag name."));
        return false;
    }
    CWebPackageSettings &s = m_sheet->Settings();
    s.omitPrivate = m_omit->isChecked();
    s.basicDetailsOnly = m_basic->isChecked();
    s.basicDetailsFlag = flag;
    s.basicDetailsLiving = m_living->isChecked();
    s.hidePictures = m_hidePictures->isChecked();
    s.hidePrivateFacts = m_hideFacts->isChecked();
    return true;
}

// ---- step 2 ----

// The featured individuals: record ids, the display text of each fetched
// when the list paints its row.
class CWebFeaturedModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_ids.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_ids.size()))
            return {};
        const int id = m_ids[size_t(index.row())];
        if (role == Qt::UserRole)
            return id;
        if (role != Qt::DisplayRole)
            return {};
        QString text;
        if (CDataNode *person = FindRecordById(int(RecordKind::Individual), id))
            person->GetDisplayText(text);
        return text;
    }
    void SetIds(std::vector<int> ids)
    {
        beginResetModel();
        m_ids = std::move(ids);
        endResetModel();
    }
    const std::vector<int> &Ids() const { return m_ids; }

private:
    std::vector<int> m_ids;
};

CWebWizPage1::CWebWizPage1(CWebWizSheet *sheet) : m_sheet(sheet)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Each featured individual gets a page of their own."), this));
    auto *row = new QHBoxLayout;
    m_rows = webNamed(this, new CWebEmptyTextView<QListView>(QStringLiteral("No Individuals Found"), this), 2247);
    m_model = new CWebFeaturedModel(m_rows);
    m_rows->setUniformItemSizes(true);
    m_rows->setModel(m_model);
    row->addWidget(m_rows, 1);
    auto *buttons = new QVBoxLayout;
    auto *addAll = webPush(this, QStringLiteral("Add All"), 1543);
    auto *select = webPush(this, QStringLiteral("Select..."), 1390);
    buttons->addWidget(addAll);
    buttons->addWidget(select);
    buttons->addStretch(1);
    row->addLayout(buttons);
    layout->addLayout(row, 1);
    auto *bottom = new QHBoxLayout;
    m_note = webNamed(this, new QLabel(QStringLiteral("Individual records where the Private flag is set will be excluded"), this), 2280);
    m_total = webNamed(this, new QLabel(this), 2148);
    bottom->addWidget(m_note, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Total:"), this));
    bottom->addWidget(m_total);
    layout->addLayout(bottom);
    connect(addAll, &QPushButton::clicked, this, [this] { AddAll(true); });
    connect(select, &QPushButton::clicked, this, &CWebWizPage1::OnSelect);
}

QList<int> CWebWizPage1::RowIds() const
{
    return QList<int>(m_model->Ids().begin(), m_model->Ids().end());
}

QString CWebWizPage1::TotalText() const
{
    return m_total->text();
}

void CWebWizPage1::UpdateTotal()
{
    m_total->setText(UtFormatThousands(m_model->rowCount()));
}

void CWebWizPage1::ExcludedMessage(int excluded)
{
    if (excluded > 0)
        UtMessageBox(this, QStringLiteral("%1 Individual record%2 excluded because they had the Private flag set")
                               .arg(excluded)
                               .arg(excluded == 1 ? QStringLiteral(" was") : QStringLiteral("s were")));
}

int &CWebWizPage1::ProgressFrom()
{
    static int from = 20000;
    return from;
}

bool CWebWizPage1::AddAll(bool message)
{
    const CWebPackageSettings &s = m_sheet->Settings();
    const CTypeNode *privateFlag = FindFlagType(QStringLiteral("Private"), true);
    int excluded = 0;
    std::vector<int> ids;
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Individual));
    const int total = CDataNode::GetRecordCount(int(RecordKind::Individual));
    std::unique_ptr<CUtProgressDlg> progress;
    if (total >= ProgressFrom()) {
        progress = std::make_unique<CUtProgressDlg>(this);
        progress->CreateModeless(window(), true, false);
        progress->SetStepText(QStringLiteral("Adding every individual..."));
        progress->SetTotal(total);
    }
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        if (progress) {
            progress->StepIt();
            if (progress->IsCancelled()) {
                progress->Close();
                return false;
            }
        }
        auto *person = dynamic_cast<CIndRec *>(r);
        if (!person || person->IsDeleted())
            continue;
        if (s.omitPrivate && WebRecordHasFlag(person, privateFlag)) {
            ++excluded;
            continue;
        }
        ids.push_back(person->GetRecordId());
    }
    if (progress)
        progress->Close();
    m_model->SetIds(std::move(ids));
    m_sheet->Settings().featureAll = true;
    UpdateTotal();
    if (message)
        ExcludedMessage(excluded);
    return true;
}

void CWebWizPage1::SetRows(const QList<int> &ids, bool message)
{
    CWebPackageSettings &s = m_sheet->Settings();
    const CTypeNode *privateFlag = FindFlagType(QStringLiteral("Private"), true);
    s.featureAll = false;
    s.featuredIds.clear();
    int excluded = 0;
    std::vector<int> rows;
    for (int id : ids) {
        CDataNode *person = FindRecordById(int(RecordKind::Individual), id);
        if (!person || s.featuredIds.contains(id))
            continue;
        if (s.omitPrivate && WebRecordHasFlag(person, privateFlag)) {
            ++excluded;
            continue;
        }
        rows.push_back(id);
        s.featuredIds.append(id);
    }
    m_model->SetIds(std::move(rows));
    UpdateTotal();
    if (message)
        ExcludedMessage(excluded);
}

void CWebWizPage1::OnSelect()
{
    CSelectorDlg selector(int(RecordKind::Individual), this);
    selector.prefillFromActive = false;
    if (!selector.Prepare())
        return;
    std::vector<CDataNode *> start;
    for (int id : RowIds()) {
        if (CDataNode *r = FindRecordById(int(RecordKind::Individual), id))
            start.push_back(r);
    }
    selector.AddRecords(start);
    if (WebExecDialog(&selector) != QDialog::Accepted)
        return;
    QList<int> ids;
    for (CDataNode *r : selector.Rows()) {
        if (auto *node = dynamic_cast<CRecordNode *>(r))
            ids.append(node->GetRecordId());
    }
    SetRows(ids, true);
}

void CWebWizPage1::initializePage()
{
    m_note->setVisible(m_sheet->Settings().omitPrivate);
    if (m_filled)
        return;
    m_filled = true;
    const CWebPackageSettings &s = m_sheet->Settings();
    if (s.featureAll) {
        AddAll(false);
        return;
    }
    const QList<int> ids = s.featuredIds;
    SetRows(ids, false);
}

bool CWebWizPage1::validatePage()
{
    if (m_model->rowCount() == 0) {
        UtMessageBox(this, QStringLiteral("Please select the Individuals you wish to feature"));
        return false;
    }
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Individual));
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        r->ClearFlag(CWebPackageSettings::kFeaturedMark);
    for (int id : RowIds()) {
        if (CDataNode *r = FindRecordById(int(RecordKind::Individual), id))
            r->SetFlag(CWebPackageSettings::kFeaturedMark);
    }
    return true;
}

// ---- step 3 ----

CWebWizPage2::CWebWizPage2(CWebWizSheet *sheet) : m_sheet(sheet)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_primary = webNamed(this, new QComboBox(this), 1998);
    m_secondary = webNamed(this, new QComboBox(this), 1999);
    m_secondaryLabel = webNamed(this, new QLabel(QStringLiteral("Secondary Page Type:"), this), 2248);
    auto *primaryOptions = webPush(this, QStringLiteral("Options..."), 2249);
    m_secondaryOptions = webPush(this, QStringLiteral("Options..."), 1705);
    grid->addWidget(new QLabel(QStringLiteral("Primary Page Type:"), this), 0, 0);
    grid->addWidget(m_primary, 0, 1);
    grid->addWidget(primaryOptions, 0, 2);
    grid->addWidget(m_secondaryLabel, 1, 0);
    grid->addWidget(m_secondary, 1, 1);
    grid->addWidget(m_secondaryOptions, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto *note = webNamed(this, new QLabel(webSpelt(QStringLiteral(
        "The primary page type is used for the pages of the featured individuals.  When it is a family report, "
        "individuals without a family of their own get a page of the secondary type.  The options chosen here "
        "are kept with the website; without them a report's pages use the options stored with its definition.")),
        this), 2640);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    connect(m_primary, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnSelectionChanged(true); });
    connect(m_secondary, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnSelectionChanged(false); });
    connect(primaryOptions, &QPushButton::clicked, this, [this] { OnOptions(true); });
    connect(m_secondaryOptions, &QPushButton::clicked, this, [this] { OnOptions(false); });
}

CWebWizPage2::~CWebWizPage2() = default;

void CWebWizPage2::Fill(QComboBox *combo, bool primary)
{
    combo->clear();
    const auto add = [&](int location, const QString &suffix) {
        QStringList names;
        ListReportFiles(names, location);
        for (const QString &name : names) {
            int sub = 0;
            const int type = ReportTypeOfFile(name, location, &sub);
            const bool listed = type == 0 || type == 3 || type == 4 || type == 8 || type == 9 || type == 10
                                || (type == 1 && primary) || (type == 6 && sub == 0);
            if (listed)
                combo->addItem(name + suffix, type);
        }
    };
    add(kRptStandard, QString());
    add(kRptCustom, kWebCustom);
}

void CWebWizPage2::initializePage()
{
    if (m_filled)
        return;
    m_filled = true;
    const CWebPackageSettings &s = m_sheet->Settings();
    const auto choose = [](QComboBox *combo, const QString &preferred, const QString &stored) {
        int at = 0;
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).startsWith(preferred)) {
                at = i;
                break;
            }
        }
        combo->setCurrentIndex(combo->count() > 0 ? at : -1);
        const int exact = combo->findText(stored);
        if (exact >= 0)
            combo->setCurrentIndex(exact);
    };
    Fill(m_primary, true);
    Fill(m_secondary, false);
    choose(m_primary, QStringLiteral("Family Group Sheet (for Web, CD or DVD)"), s.primaryReport);
    choose(m_secondary, QStringLiteral("Individual Summary Report (for Web, CD or DVD)"), s.secondaryReport);
    m_shown[0] = m_primary->currentIndex();
    m_shown[1] = m_secondary->currentIndex();
    OnPrimaryChanged();
}

void CWebWizPage2::OnSelectionChanged(bool primary)
{
    if (m_inChange || !m_filled)
        return;
    const int at = primary ? 0 : 1;
    QComboBox *combo = primary ? m_primary : m_secondary;
    if (combo->currentIndex() == m_shown[at])
        return;
    m_inChange = true;
    if (m_report[at] && m_optionsChanged[at]
        && UtMessageBox(this,
                        QStringLiteral("You have made changes to the options for the current report type.  If you "
                                       "switch to another report, your changes will not apply to the new report "
                                       "type.  Proceed anyway?"),
                        QString(), kMbOkCancel | kMbIconQuestion)
               != kIdOk) {
        combo->setCurrentIndex(m_shown[at]);
        m_inChange = false;
        return;
    }
    m_report[at].reset();
    m_optionsChanged[at] = false;
    m_shown[at] = combo->currentIndex();
    if (primary)
        OnPrimaryChanged();
    m_inChange = false;
}

void CWebWizPage2::OnPrimaryChanged()
{
    const bool family = m_primary->currentData().toInt() == 1;
    m_secondaryLabel->setEnabled(family);
    m_secondary->setEnabled(family);
    m_secondaryOptions->setEnabled(family);
}

void CWebWizPage2::OnOptions(bool primary)
{
    const int at = primary ? 0 : 1;
    QString name = (primary ? m_primary : m_secondary)->currentText();
    int location = kRptStandard;
    if (name.endsWith(kWebCustom, Qt::CaseInsensitive)) {
        name.chop(kWebCustom.size());
        location = kRptCustom;
    }
    // The report stays open for the selection, so that the options changed
    // here are shown again by the next "Options..." of the same report.
    if (!m_report[at]) {
        QString error;
        m_report[at].reset(OpenReport(name, location, error));
        if (!m_report[at]) {
            UtMessageBox(this, error.isEmpty() ? QStringLiteral("An error has occurred - cannot create report") : error);
            return;
        }
        m_optionsChanged[at] = false;
        // The options this website keeps for the report it names.
        const CWebPackageSettings &s = m_sheet->Settings();
        const QString &stored = primary ? s.primaryOptionsText : s.secondaryOptionsText;
        if (!stored.isEmpty() && (primary ? m_primary : m_secondary)->currentText()
                                     == (primary ? s.primaryReport : s.secondaryReport))
            m_report[at]->options.FromText(stored);
    }
    CNewReport *report = m_report[at].get();
    CRptOptsDlg options(this, report->options, name, report->TypeIndex());
    options.SetReport(report);
    // The site decides privacy, index and language for every page.
    options.KeepPagesOfUse(10);
    options.setWindowTitle(QStringLiteral("Report Options"));
    if (WebExecDialog(&options) == QDialog::Accepted) {
        report->options = options.Options();
        m_optionsChanged[at] = true;
    }
}

void CWebWizPage2::Store()
{
    if (!m_filled)
        return;
    CWebPackageSettings &s = m_sheet->Settings();
    // Options kept for a report go with it: another report starts from its
    // definition's; options taken in the sheet replace them.
    const auto store = [this](QComboBox *combo, int at, QString *report, QString *options) {
        if (combo->currentIndex() < 0)
            return;
        if (combo->currentText() != *report)
            options->clear();
        *report = combo->currentText();
        if (m_report[at] && m_optionsChanged[at])
            *options = m_report[at]->options.ToText();
    };
    store(m_primary, 0, &s.primaryReport, &s.primaryOptionsText);
    store(m_secondary, 1, &s.secondaryReport, &s.secondaryOptionsText);
}

// ---- step 5 ----

CWebWizPage4::CWebWizPage4(CWebWizSheet *sheet) : m_sheet(sheet)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_title = webNamed(this, new QLineEdit(this), 1319);
    m_picture = webNamed(this, new QLineEdit(this), 1538);
    m_picture->setReadOnly(true);
    m_select = webPush(this, QStringLiteral("<< Select"), 2253);
    m_caption = webNamed(this, new QLineEdit(this), 1540);
    m_size = webNamed(this, new CWebPicSizeCombo(this), 1998);
    m_size->picturePath = [this] { return m_picture->text().trimmed(); };
    m_welcome = webNamed(this, new QPlainTextEdit(this), 1536);
    m_centred = webCheck(this, webSpelt(QStringLiteral("Make welcome text centre aligned")), 2263);
    grid->addWidget(new QLabel(QStringLiteral("Home Page Title"), this), 0, 0);
    grid->addWidget(m_title, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Home Page Picture:"), this), 1, 0);
    grid->addWidget(m_picture, 1, 1);
    grid->addWidget(m_select, 1, 2);
    grid->addWidget(webNamed(this, new QLabel(QStringLiteral("Caption for Picture:"), this), 2632), 2, 0);
    grid->addWidget(m_caption, 2, 1, 1, 2);
    grid->addWidget(webNamed(this, new QLabel(QStringLiteral("Picture Size:"), this), 2633), 3, 0);
    grid->addWidget(m_size, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Welcome Text"), this), 4, 0, Qt::AlignTop);
    grid->addWidget(m_welcome, 4, 1, 1, 2);
    layout->addLayout(grid, 1);
    layout->addWidget(m_centred);
    connect(m_select, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Select...")), &QAction::triggered, this, &CWebWizPage4::SelectPicture);
        QAction *clear = menu.addAction(QStringLiteral("Clear"));
        clear->setEnabled(!m_picture->text().isEmpty());
        connect(clear, &QAction::triggered, this, &CWebWizPage4::ClearPicture);
        menu.exec(m_select->mapToGlobal(QPoint(0, m_select->height())));
    });
}

void CWebWizPage4::initializePage()
{
    if (m_filled)
        return;
    m_filled = true;
    const CWebPackageSettings &s = m_sheet->Settings();
    m_title->setText(s.homeTitle);
    m_picture->setText(s.homePicture);
    m_caption->setText(s.pictureCaption);
    m_welcome->setPlainText(s.welcomeText);
    m_centred->setChecked(s.welcomeCentred != 0);
    m_size->Show(s.pictureSizeMode, s.pictureWidth, s.pictureHeight);
    UpdateControls();
}

void CWebWizPage4::UpdateControls()
{
    const bool picture = !m_picture->text().isEmpty();
    for (int id : {1540, 2632, 1998, 2633}) {
        if (auto *w = findChild<QWidget *>(QString::number(id)))
            w->setEnabled(picture);
    }
}

void CWebWizPage4::SelectPicture()
{
    QString file = m_picture->text();
    if (!AppPromptOpenFile(this, QStringLiteral("Select picture"), QString::fromLatin1(kWebPictureFilter), file, &file))
        return;
    m_picture->setText(file);
    m_size->Show(0, 0, 0);
    UpdateControls();
}

void CWebWizPage4::ClearPicture()
{
    m_picture->clear();
    UpdateControls();
}

void CWebWizPage4::Store()
{
    if (!m_filled)
        return;
    CWebPackageSettings &s = m_sheet->Settings();
    s.homeTitle = m_title->text();
    s.homePicture = m_picture->text();
    s.pictureCaption = m_caption->text();
    s.welcomeText = m_welcome->toPlainText();
    s.welcomeCentred = m_centred->isChecked() ? 1 : 0;
    m_size->Read(s.pictureSizeMode, s.pictureWidth, s.pictureHeight);
}

bool CWebWizPage4::validatePage()
{
    const QString picture = m_picture->text().trimmed();
    if (!picture.isEmpty()) {
        const Size size = webDimensions(picture);
        if (size.cx <= 0 || size.cy <= 0) {
            UtMessageBox(this, QStringLiteral("Picture file not found"));
            return false;
        }
    }
    Store();
    return true;
}

// ---- step 6 ----

CWebWizPage5::CWebWizPage5(CWebWizSheet *sheet) : m_sheet(sheet)
{
    auto *layout = new QVBoxLayout(this);
    m_contact = webCheck(this, QStringLiteral("Contact Page"), 2268);
    m_address = webNamed(this, new QPlainTextEdit(this), 2267);
    m_email = webNamed(this, new QLineEdit(this), 2266);
    m_statistics = webCheck(this, QStringLiteral("Statistics Page"), 1733);
    layout->addWidget(m_contact);
    layout->addWidget(new QLabel(QStringLiteral("Name and Address"), this));
    m_address->setMaximumHeight(110);
    layout->addWidget(m_address);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Email Address:"), this));
    row->addWidget(m_email, 1);
    layout->addLayout(row);
    layout->addWidget(m_statistics);
    layout->addStretch(1);
    connect(m_contact, &QCheckBox::toggled, this, [this](bool on) {
        m_address->setEnabled(on);
        m_email->setEnabled(on);
    });
}

void CWebWizPage5::initializePage()
{
    if (m_filled)
        return;
    m_filled = true;
    const CWebPackageSettings &s = m_sheet->Settings();
    m_contact->setChecked(s.contactPage != 0);
    m_address->setPlainText(s.contactAddress);
    m_email->setText(s.contactEmail);
    m_statistics->setChecked(s.statisticsPage != 0);
    m_address->setEnabled(m_contact->isChecked());
    m_email->setEnabled(m_contact->isChecked());
}

void CWebWizPage5::Store()
{
    if (!m_filled)
        return;
    CWebPackageSettings &s = m_sheet->Settings();
    s.contactPage = m_contact->isChecked() ? 1 : 0;
    s.contactAddress = m_address->toPlainText();
    s.contactEmail = m_email->text();
    s.statisticsPage = m_statistics->isChecked() ? 1 : 0;
}

bool CWebWizPage5::validatePage()
{
    if (m_contact->isChecked()) {
        m_address->setPlainText(m_address->toPlainText().trimmed());
        m_email->setText(m_email->text().trimmed());
        if (m_address->toPlainText().isEmpty() && m_email->text().isEmpty()) {
            UtMessageBox(this, QStringLiteral("If you want a contact page you must supply some contact details."));
            m_address->setFocus();
            return false;
        }
    }
    Store();
    return true;
}

// ---- step 7 ----

CWebWizPage6::CWebWizPage6(CWebWizSheet *sheet) : m_sheet(sheet)
{
    auto *layout = new QVBoxLayout(this);
    auto *logoGroup = new QGroupBox(QStringLiteral("Logo"), this);
    auto *logoLayout = new QGridLayout(logoGroup);
    m_logoDefault = webNamed(this, new QRadioButton(QStringLiteral("Default"), logoGroup), 1385);
    m_logoSpecify = webNamed(this, new QRadioButton(QStringLiteral("Specify:"), logoGroup), 2269);
    m_logoNone = webNamed(this, new QRadioButton(QStringLiteral("None"), logoGroup), 1110);
    m_logo = webNamed(this, new QLineEdit(logoGroup), 1537);
    m_logo->setReadOnly(true);
    m_logoSelect = webPush(logoGroup, QStringLiteral("<< Select"), 1390);
    logoLayout->addWidget(m_logoDefault, 0, 0);
    logoLayout->addWidget(m_logoSpecify, 1, 0);
    logoLayout->addWidget(m_logo, 1, 1);
    logoLayout->addWidget(m_logoSelect, 1, 2);
    logoLayout->addWidget(m_logoNone, 2, 0);
    layout->addWidget(logoGroup);
    auto *grid = new QGridLayout;
    m_header = webNamed(this, new QLineEdit(this), 2270);
    m_action = webNamed(this, new QComboBox(this), 1998);
    m_action->addItems({QStringLiteral("Display Full Picture as Popup"), QStringLiteral("Display Full Picture on its own Page"),
                        QStringLiteral("Display Same Picture Enlarged as Popup"),
                        QStringLiteral("Display Same Picture Enlarged on its own Page"), QStringLiteral("None")});
    m_maxSize = webNamed(this, new QComboBox(this), 1999);
    m_maxSize->addItem(QStringLiteral("Default (1000 x 800 pixels)"), 0);
    m_maxSize->addItem(QStringLiteral("No Maximum Size"), 1);
    m_maxSize->addItem(QStringLiteral("Choose..."), -1);
    m_animate = webCheck(this, QStringLiteral("Animate Popups"), 2639);
    grid->addWidget(new QLabel(QStringLiteral("Header Text:"), this), 0, 0);
    grid->addWidget(m_header, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Action When a User Clicks on a Picture:"), this), 1, 0);
    grid->addWidget(m_action, 1, 1);
    grid->addWidget(webNamed(this, new QLabel(QStringLiteral("Maximum Size of Full/Enlarged Picture:"), this), 2638), 2, 0);
    grid->addWidget(m_maxSize, 2, 1);
    grid->addWidget(m_animate, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto *colours = webPush(this, webSpelt(QStringLiteral("Colours...")), 2281);
    layout->addWidget(colours, 0, Qt::AlignLeft);
    layout->addStretch(1);
    for (QRadioButton *b : {m_logoDefault, m_logoSpecify, m_logoNone})
        connect(b, &QRadioButton::toggled, this, &CWebWizPage6::UpdateControls);
    connect(m_logoSelect, &QPushButton::clicked, this, &CWebWizPage6::SelectLogo);
    connect(m_action, qOverload<int>(&QComboBox::currentIndexChanged), this, &CWebWizPage6::UpdateControls);
    connect(m_maxSize, qOverload<int>(&QComboBox::activated), this, &CWebWizPage6::OnMaxSizeChanged);
    connect(colours, &QPushButton::clicked, this, &CWebWizPage6::ChooseColours);
}

void CWebWizPage6::initializePage()
{
    if (m_filled)
        return;
    m_filled = true;
    const CWebPackageSettings &s = m_sheet->Settings();
    (s.logoMode == 1 ? m_logoSpecify : s.logoMode == 2 ? m_logoNone : m_logoDefault)->setChecked(true);
    m_logo->setText(s.logoFile);
    m_header->setText(s.headerText);
    m_action->setCurrentIndex(std::clamp(s.clickAction, 1, 5) - 1);
    if (s.maxSizeMode == 2)
        SetChosenMaxSize(s.maxWidth, s.maxHeight);
    else
        m_maxSize->setCurrentIndex(s.maxSizeMode == 1 ? 1 : 0);
    m_lastMaxIndex = m_maxSize->currentIndex();
    m_animate->setChecked(s.animatePopups);
    UpdateControls();
}

void CWebWizPage6::SetChosenMaxSize(int width, int height)
{
    const int old = m_maxSize->findData(2);
    if (old >= 0)
        m_maxSize->removeItem(old);
    const int at = m_maxSize->findData(-1);
    m_maxSize->insertItem(at, QStringLiteral("%1 x %2 pixels").arg(width).arg(height), 2);
    m_maxSize->setCurrentIndex(at);
    m_lastMaxIndex = at;
}

void CWebWizPage6::OnMaxSizeChanged()
{
    if (m_maxSize->currentData().toInt() != -1) {
        m_lastMaxIndex = m_maxSize->currentIndex();
        return;
    }
    CPicSizeDlg dialog(this);
    const CWebPackageSettings &s = m_sheet->Settings();
    dialog.width = s.maxWidth;
    dialog.height = s.maxHeight;
    if (WebExecDialog(&dialog) == QDialog::Accepted)
        SetChosenMaxSize(dialog.width, dialog.height);
    else
        m_maxSize->setCurrentIndex(m_lastMaxIndex);
}

void CWebWizPage6::UpdateControls()
{
    const bool specify = m_logoSpecify->isChecked();
    m_logo->setEnabled(specify);
    m_logoSelect->setEnabled(specify);
    const int action = m_action->currentIndex() + 1;
    m_maxSize->setEnabled(action != 5);
    if (auto *label = findChild<QLabel *>(QStringLiteral("2638")))
        label->setEnabled(action != 5);
    m_animate->setEnabled(action == 1 || action == 3);
}

void CWebWizPage6::SelectLogo()
{
    QString file = m_logo->text();
    if (!AppPromptOpenFile(this, QStringLiteral("Select picture"), QString::fromLatin1(kWebPictureFilter), file, &file))
        return;
    m_logo->setText(file);
    m_warned = false;
    if (!m_logoSpecify->isChecked())
        return;
    const Size size = webDimensions(file);
    if (size.cx <= 0 || size.cy <= 0) {
        UtMessageBox(this, QStringLiteral("Picture not found"));
        return;
    }
    if (size.cx > 96 || size.cy > 96) {
        UtMessageBox(this, QStringLiteral("The recommended maximum width or height for a logo is %1 pixels.  Your picture "
                                          "file is %2 pixels high, and %3 pixels wide.")
                               .arg(96).arg(size.cy).arg(size.cx));
        m_warned = true;
    }
}

namespace {
class CWebColourSink final : public CColSink
{
public:
    void OnRestoreDefaults(ColourChooserItem *items, int count) override
    {
        CWebPackageSettings defaults;
        for (int i = 0; i < count && i < CWebPackageSettings::kColourCount; ++i)
            items[i].colour = defaults.colours[i].colour;
    }
};
} // namespace

void CWebWizPage6::ChooseColours()
{
    CWebPackageSettings &s = m_sheet->Settings();
    ColourChooserItem items[CWebPackageSettings::kColourCount];
    for (int i = 0; i < CWebPackageSettings::kColourCount; ++i) {
        items[i].colour = s.colours[i].colour;
        items[i].name = s.colours[i].label.isEmpty() ? CWebPackageSettings::DefaultColourLabel(i) : s.colours[i].label;
    }
    CWebColourSink sink;
    if (!DoChooseColour(this, items, CWebPackageSettings::kColourCount, &sink))
        return;
    for (int i = 0; i < CWebPackageSettings::kColourCount; ++i)
        s.colours[i].colour = items[i].colour;
}

void CWebWizPage6::Store()
{
    if (!m_filled)
        return;
    CWebPackageSettings &s = m_sheet->Settings();
    s.logoMode = m_logoSpecify->isChecked() ? 1 : m_logoNone->isChecked() ? 2 : 0;
    s.logoFile = m_logo->text();
    s.headerText = m_header->text();
    s.clickAction = m_action->currentIndex() < 0 ? 1 : m_action->currentIndex() + 1;
    const int mode = m_maxSize->currentData().toInt();
    if (mode == 2) {
        s.maxSizeMode = 2;
        const QRegularExpression digits(QStringLiteral("\\d+"));
        auto it = digits.globalMatch(m_maxSize->currentText());
        s.maxWidth = it.hasNext() ? it.next().captured().toInt() : 0;
        s.maxHeight = it.hasNext() ? it.next().captured().toInt() : 0;
    } else if (mode == 1) {
        s.maxSizeMode = 1;
    } else {
        s.maxSizeMode = 0;
        s.maxWidth = 1000;
        s.maxHeight = 800;
    }
    s.animatePopups = m_animate->isChecked();
}

bool CWebWizPage6::validatePage()
{
    if (!m_warned && m_logoSpecify->isChecked()) {
        const Size size = webDimensions(m_logo->text().trimmed());
        if (size.cx <= 0 || size.cy <= 0) {
            UtMessageBox(this, QStringLiteral("Picture not found"));
            return false;
        }
        if (size.cx > 96 || size.cy > 96) {
            if (UtMessageBox(this, QStringLiteral("The recommended maximum width or height for a logo is %1 pixels.  Your "
                                                  "picture file is %2 pixels high, and %3 pixels wide.  Proceed anyway?")
                                       .arg(96).arg(size.cy).arg(size.cx),
                             QString(), kMbOkCancel | kMbIconQuestion)
                != kIdOk)
                return false;
            m_warned = true;
        }
    }
    Store();
    const CWebPackageSettings &s = m_sheet->Settings();
    if (s.clickAction != 5 && s.maxSizeMode == 2 && (s.maxWidth <= 0 || s.maxHeight <= 0)) {
        UtMessageBox(this, QStringLiteral("Maximum width and height of full/enlarged picture must both be greater than zero"));
        return false;
    }
    return true;
}

// ---- step 8 ----

CWebWizPage7::CWebWizPage7(CWebWizSheet *sheet) : m_sheet(sheet)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_home = webNamed(this, new QLineEdit(this), 2244);
    row->addWidget(new QLabel(QStringLiteral("Home page file name:"), this));
    row->addWidget(m_home, 1);
    row->addWidget(new QLabel(QStringLiteral(".html"), this));
    layout->addLayout(row);
    m_living = webNamed(this, new QLabel(this), 2282);
    m_living->setWordWrap(true);
    layout->addWidget(m_living);
    auto *note = new QLabel(QStringLiteral("Press Finish to create the package's files."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *advanced = webPush(this, QStringLiteral("Advanced..."), 1012);
    layout->addWidget(advanced, 0, Qt::AlignLeft);
    layout->addStretch(1);
    connect(advanced, &QPushButton::clicked, this, &CWebWizPage7::OnAdvanced);
}

void CWebWizPage7::initializePage()
{
    QString name = m_sheet->Settings().homePageName.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("index");
    m_home->setText(name);
    const CWebPackageSettings &s = m_sheet->Settings();
    if (!s.basicDetailsLiving) {
        m_living->setText(QStringLiteral("Individuals who are probably living are shown in full (see step 1)."));
    } else {
        const int living = s.CountTreatedAsLiving(QDate::currentDate().year());
        m_living->setText(
            QStringLiteral("%1 treated as living (no death, burial or cremation recorded; born or married within "
                           "the last 100 years) and shown with basic details only: name, without dates, facts or "
                           "places.")
                .arg(living == 1 ? QStringLiteral("1 Individual is") : QStringLiteral("%1 Individuals are").arg(living)));
    }
}

void CWebWizPage7::Store()
{
    m_sheet->Settings().homePageName = m_home->text().trimmed();
}

void CWebWizPage7::OnAdvanced()
{
    CWebPackageSettings &s = m_sheet->Settings();
    CWebWizAdvDlg dialog(this);
    dialog.headEnd = s.htmlHeadEnd;
    dialog.bodyStart = s.htmlBodyStart;
    dialog.belowMenu = s.htmlBelowMenu;
    dialog.bodyEnd = s.htmlBodyEnd;
    if (WebExecDialog(&dialog) != QDialog::Accepted)
        return;
    s.htmlHeadEnd = dialog.headEnd;
    s.htmlBodyStart = dialog.bodyStart;
    s.htmlBelowMenu = dialog.belowMenu;
    s.htmlBodyEnd = dialog.bodyEnd;
}

// ---- Advanced ----

CWebWizAdvDlg::CWebWizAdvDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Advanced"));
    auto *layout = new QVBoxLayout(this);
    const struct
    {
        int id;
        const char *label;
    } edits[] = {{kHeadEndId, "HTML to insert at the end of the head section:"},
                 {kBodyStartId, "HTML to insert at the start of the body section:"},
                 {kBelowMenuId, "HTML to insert in the body below the menu bar:"},
                 {kBodyEndId, "HTML to insert at the end of the body section:"}};
    for (const auto &e : edits) {
        layout->addWidget(new QLabel(QString::fromLatin1(e.label), this));
        auto *edit = new QPlainTextEdit(this);
        edit->setObjectName(QString::number(e.id));
        edit->setMinimumHeight(60);
        layout->addWidget(edit);
    }
    auto *row = new QHBoxLayout;
    auto *reset = webPush(this, QStringLiteral("Reset"), kResetId);
    row->addWidget(reset);
    row->addStretch(1);
    auto *ok = webPush(this, QStringLiteral("OK"), 1);
    ok->setDefault(true);
    auto *cancel = webPush(this, QStringLiteral("Cancel"), 2);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(reset, &QPushButton::clicked, this, [this] {
        for (int id : {kHeadEndId, kBodyStartId, kBelowMenuId, kBodyEndId})
            Edit(id)->clear();
    });
    connect(ok, &QPushButton::clicked, this, &CWebWizAdvDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CWebWizAdvDlg::reject);
    resize(520, 460);
}

QPlainTextEdit *CWebWizAdvDlg::Edit(int id) const
{
    return findChild<QPlainTextEdit *>(QString::number(id));
}

void CWebWizAdvDlg::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    Edit(kHeadEndId)->setPlainText(headEnd);
    Edit(kBodyStartId)->setPlainText(bodyStart);
    Edit(kBelowMenuId)->setPlainText(belowMenu);
    Edit(kBodyEndId)->setPlainText(bodyEnd);
}

void CWebWizAdvDlg::showEvent(QShowEvent *event)
{
    Prepare();
    QDialog::showEvent(event);
}

void CWebWizAdvDlg::accept()
{
    headEnd = Edit(kHeadEndId)->toPlainText();
    bodyStart = Edit(kBodyStartId)->toPlainText();
    belowMenu = Edit(kBelowMenuId)->toPlainText();
    bodyEnd = Edit(kBodyEndId)->toPlainText();
    QDialog::accept();
}
