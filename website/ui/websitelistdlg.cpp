#include "website/ui/websitelistdlg.h"

#include "website/ui/webrun.h"
#include "website/ui/websiteui.h"
#include "website/ui/webwizard.h"
#include "website/webhtmlwriter.h"
#include "website/webpackagesettings.h"

#include "core/startup.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "model/tree/datatree.h"
#include "report/ui/newbookdlg.h"
#include "ui/cloudiconwnd.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>
#include <QShowEvent>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The window's rectangle while the program runs (not a preference).
QRect &webListRect()
{
    static QRect rect;
    return rect;
}

const char kWebGenerated[] = "Package creation completed successfully.  Do you wish to view it now?";

} // namespace

void WebRelinkHomePage(const QString &folder, const QString &oldFileName)
{
    const QByteArray from = "href=\"" + QUrl::toPercentEncoding(oldFileName) + "\"";
    const QByteArray to = "href=\"index.html\"";
    const QDir dir(folder);
    for (const QString &page : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(dir.filePath(page));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        file.close();
        if (!bytes.contains(from))
            continue;
        bytes.replace(from, to);
        QSaveFile out(dir.filePath(page));
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
            out.commit();
    }
}

namespace {

QPixmap webLoadPicture(const QString &name)
{
    QPixmap picture;
    picture.load(QDir(WebProgramFolder()).filePath(name), "PNG");
    return picture;
}

} // namespace

CWebSiteListDlg::CWebSiteListDlg(CWebUiHost *host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Websites & Family Tree CD/DVDs"));
    setWindowIcon(UiCommandIcon(CommandId::PublishWebsites, devicePixelRatioF()));
    m_floatIcon = new CCloudIconFollower(this);
    setModal(false);
    setSizeGripEnabled(true);
    auto *layout = new QHBoxLayout(this);
    m_list = new CWebEmptyTextView<QTreeWidget>(QStringLiteral("No Packages"), this);
    m_list->setObjectName(QStringLiteral("1449"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Packages"), QStringLiteral("Last Built")});
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    const struct
    {
        int id;
        const char *text;
        void (CWebSiteListDlg::*slot)();
    } buttons[] = {
        {kNewId, "New...", &CWebSiteListDlg::OnNew},
        {kEditId, "Edit...", &CWebSiteListDlg::EditPackage},
        {kRebuildId, "Rebuild...", &CWebSiteListDlg::RebuildPackage},
        {kRenameId, "Rename...", &CWebSiteListDlg::OnRename},
        {kCopyId, "Copy...", nullptr},
        {kDeleteId, "Delete...", &CWebSiteListDlg::OnDelete},
        {kPreviewId, "Preview", &CWebSiteListDlg::OnPreview},
        {kExportId, "Export...", nullptr},
        {kCloseId, "Close", nullptr},
        {kHelpId, "Help", nullptr},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::number(b.id));
        button->setAutoDefault(false);
        side->addWidget(button);
        if (b.id == kCloseId)
            side->addSpacing(8);
        if (b.slot)
            connect(button, &QPushButton::clicked, this, b.slot);
    }
    connect(Button(kCopyId), &QPushButton::clicked, this, [this] {
        if (!CopyPackage())
            UtShowProblem(this);
    });
    connect(Button(kExportId), &QPushButton::clicked, this, [this] { ExportPackage(); });
    connect(Button(kCloseId), &QPushButton::clicked, this, &CWebSiteListDlg::close);
    connect(Button(kHelpId), &QPushButton::clicked, this, [this] {
        if (m_host)
            m_host->ShowHelpTopic(QStringLiteral("websitesandfamilytreecddvdsdialog.html"));
    });
    side->addStretch(1);
    // The two pictures at the bottom right (dropped when they cannot be read).
    m_webPicture = webLoadPicture(QStringLiteral("web.png"));
    m_cdPicture = webLoadPicture(QStringLiteral("cd.png"));
    m_webPlace = new QWidget(this);
    m_webPlace->setObjectName(QStringLiteral("1230"));
    m_webPlace->setFixedSize(96, 72);
    m_cdPlace = new QWidget(this);
    m_cdPlace->setObjectName(QStringLiteral("1231"));
    m_cdPlace->setFixedSize(96, 72);
    side->addWidget(m_webPlace);
    side->addWidget(m_cdPlace);
    layout->addLayout(side);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CWebSiteListDlg::UpdateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { EditPackage(); });
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, &CWebSiteListDlg::ShowRowMenu);
    FillPackageList();
    resize(560, 460);
    setMinimumSize(480, 420);
    m_list->setColumnWidth(0, 240);
    if (webListRect().isValid())
        setGeometry(webListRect());
    UpdateButtons();
    m_initialising = false;
}

CWebSiteListDlg::~CWebSiteListDlg() = default;

CCloudIconWnd *CWebSiteListDlg::FloatIcon() const
{
    return m_floatIcon->Icon();
}

QPushButton *CWebSiteListDlg::Button(int id) const
{
    return findChild<QPushButton *>(QString::number(id));
}

QString CWebSiteListDlg::GetPackagesFolder() const
{
    return m_host ? m_host->PackagesFolder() : QString();
}

QString CWebSiteListDlg::GetPackageFolder(const QString &name) const
{
    return WebPackageFolder(GetPackagesFolder(), name);
}

QString CWebSiteListDlg::GetRowPackageName(const QTreeWidgetItem *row) const
{
    return row ? row->text(0).section(QLatin1Char('\t'), 0, 0) : QString();
}

QString CWebSiteListDlg::GetHomePagePath(const QString &name) const
{
    CWebPackageSettings settings;
    QString error;
    if (!settings.Load(WebSettingsPath(GetPackagesFolder(), name), error))
        settings.homePageName.clear();
    // The generator's own file name for the home page.
    const QString stored = settings.homePageName.trimmed();
    const QString home = stored.isEmpty() ? QStringLiteral("index") : WebSafeFileName(stored);
    return WebSiteFolder(GetPackagesFolder(), name) + QLatin1Char('/') + home + QStringLiteral(".html");
}

QString CWebSiteListDlg::GetLastBuiltText(const QString &packageFolder)
{
    const QFileInfo style(packageFolder + QStringLiteral("/data files/qkstyle.css"));
    if (!style.exists())
        return QStringLiteral(" -");
    return style.lastModified().toLocalTime().toString(QStringLiteral("dd MMM yyyy HH:mm"));
}

QTreeWidgetItem *CWebSiteListDlg::AddRow(const QString &name, bool withLastBuilt)
{
    auto *row = new QTreeWidgetItem(m_list);
    row->setText(0, name);
    if (withLastBuilt)
        row->setText(1, GetLastBuiltText(GetPackageFolder(name)));
    return row;
}

void CWebSiteListDlg::RefreshRow(QTreeWidgetItem *row)
{
    if (row)
        row->setText(1, GetLastBuiltText(GetPackageFolder(GetRowPackageName(row))));
}

void CWebSiteListDlg::FillPackageList()
{
    m_list->clear();
    const QString packages = GetPackagesFolder();
    if (packages.isEmpty())
        return;
    QStringList names;
    UtListFolders(&names, QDir(packages).filePath(QStringLiteral("*")));
    for (const QString &name : names)
        AddRow(name, true);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

QString CWebSiteListDlg::SelectedPackage() const
{
    const QList<QTreeWidgetItem *> rows = m_list->selectedItems();
    return rows.size() == 1 ? GetRowPackageName(rows.first()) : QString();
}

bool CWebSiteListDlg::SelectPackage(const QString &name)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (GetRowPackageName(m_list->topLevelItem(i)) == name) {
            m_list->setCurrentItem(m_list->topLevelItem(i));
            return true;
        }
    }
    return false;
}

void CWebSiteListDlg::UpdateButtons()
{
    const bool one = m_list->selectedItems().size() == 1;
    // Help asks for no package: it stays enabled, as in every other dialog.
    for (int id : {kEditId, kRebuildId, kRenameId, kCopyId, kDeleteId, kPreviewId, kExportId})
        Button(id)->setEnabled(one);
    Button(kHelpId)->setEnabled(true);
}

void CWebSiteListDlg::ShowRowMenu(const QPoint &at)
{
    QTreeWidgetItem *row = m_list->itemAt(at);
    if (!row || m_list->selectedItems() != QList<QTreeWidgetItem *>{row})
        return;
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Options...")), &QAction::triggered, this, &CWebSiteListDlg::EditPackage);
    connect(menu.addAction(QStringLiteral("Rebuild")), &QAction::triggered, this, &CWebSiteListDlg::RebuildPackage);
    connect(menu.addAction(QStringLiteral("View")), &QAction::triggered, this, &CWebSiteListDlg::OnPreview);
    connect(menu.addAction(QStringLiteral("Delete")), &QAction::triggered, this, &CWebSiteListDlg::OnDelete);
    menu.exec(m_list->viewport()->mapToGlobal(at));
}

void CWebSiteListDlg::OnNew()
{
    const QString packages = GetPackagesFolder();
    if (packages.isEmpty())
        return;
    CNewBookDlg dialog(CNewBookDlg::kCreate, CNewBookDlg::kPackage, QString(), packages, this);
    if (WebExecDialog(&dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.Name().trimmed();
    if (name.isEmpty())
        return;
    const QString folder = GetPackageFolder(name);
    if (UtFolderExists(folder)) {
        UtMessageBox(this, QStringLiteral("Folder already exists"));
        return;
    }
    if (!UtCreateFolderPath(folder)) {
        UtMessageBox(this, QStringLiteral("Unable to create folder"));
        return;
    }
    m_list->setCurrentItem(AddRow(name, false));
    UpdateButtons();
    EditPackage();
}

namespace {
// The question before a website is made from a file without a file id:
// false when the user cancelled or the save failed. Yes gives the file its id
// before saving it, so that the question is not asked again for this file (a
// file another program wrote, or the sample, has none until then).
bool webAskSaveFirst(QWidget *parent, CWebUiHost *host)
{
    if (WebDocumentHasFileId())
        return true;
    const int answer = UtMessageBox(
        parent,
        QStringLiteral("You are recommended to save the current data file before you create a website.  If you do "
                       "not do this Lindorel will not be able to remember your specifications for the website, for "
                       "the next time.\n\nThis is a once-only requirement which will not need to be repeated when "
                       "you create a website using this file in the future.\n\nDo you wish to save the current data "
                       "file now?"),
        QString(), kMbYesNoCancel | kMbIconQuestion);
    if (answer == kIdCancel)
        return false;
    if (answer == kIdYes) {
        if (!host)
            return false;
        SetNewFileId(true);
        return host->SaveDocument();
    }
    return true;
}
} // namespace

void CWebSiteListDlg::AskViewAfterBuild(const QString &name)
{
    if (UtMessageBox(this, QString::fromLatin1(kWebGenerated), QString(), kMbYesNo | kMbIconQuestion) == kIdYes) {
        const QString home = GetHomePagePath(name);
        if (UtFileExists(home))
            WebFolderOps().openPage(this, home);
        else
            UtMessageBox(this, QStringLiteral("The package's home page was not found.  It should be at:\n%1")
                                   .arg(QDir::toNativeSeparators(home)));
    }
}

void CWebSiteListDlg::EditPackage()
{
    const QString name = SelectedPackage();
    if (name.isEmpty())
        return;
    if (!webAskSaveFirst(this, m_host))
        return;
    CWebWizSheet sheet(this, name, GetPackagesFolder());
    WebExecDialog(&sheet);
    m_lastGenerated = sheet.Generated();
    RefreshRow(m_list->currentItem());
    UpdateButtons();
    if (m_lastGenerated)
        AskViewAfterBuild(name);
}

void CWebSiteListDlg::RebuildPackage()
{
    const QString name = SelectedPackage();
    if (name.isEmpty())
        return;
    if (!webAskSaveFirst(this, m_host))
        return;
    const QString folder = GetPackageFolder(name);
    const QString site = WebSiteFolder(GetPackagesFolder(), name);
    bool problem = true;
    {
        CAppWaitCursor wait;
        if (UtFolderExists(folder)) {
            if (UtMessageBox(this, QStringLiteral("Files previously created for this package will be deleted and re-created."),
                             QString(), kMbOkCancel | kMbIconQuestion)
                != kIdOk)
                return;
            if (UtFolderExists(site))
                UtDeleteFilesInFolder(site);
            else if (!UtCreateFolderPath(site)) {
                UtMessageBox(this, QStringLiteral("Error.  Unable to create project folder."));
                return;
            }
        }
    }
    CWebPackageSettings settings;
    QString error;
    if (UtFolderExists(folder) && UtFolderExists(site) && settings.Load(WebSettingsPath(GetPackagesFolder(), name), error)) {
        problem = false;
        bool cancelled = false;
        m_lastGenerated = WebRunGenerator(this, name, settings, site, GetHomePagePath(name), error, cancelled);
        RefreshRow(m_list->currentItem());
        if (m_lastGenerated) {
            UpdateButtons();
            AskViewAfterBuild(name);
        } else if (cancelled) {
            UtMessageBox(this, QStringLiteral("Package creation was cancelled"));
        } else {
            QString text = QStringLiteral("An error occurred during package creation.");
            if (!error.isEmpty())
                text += QStringLiteral("  ") + error;
            UtMessageBox(this, text);
        }
    }
    if (problem)
        UtShowProblem(this);
}

void CWebSiteListDlg::OnRename()
{
    QTreeWidgetItem *row = m_list->currentItem();
    const QString name = SelectedPackage();
    if (name.isEmpty() || !row)
        return;
    CNewBookDlg dialog(CNewBookDlg::kRename, CNewBookDlg::kPackage, name, GetPackagesFolder(), this);
    if (WebExecDialog(&dialog) != QDialog::Accepted)
        return;
    row->setText(0, dialog.Name());
    RefreshRow(row);
}

bool CWebSiteListDlg::CopyPackage()
{
    const QString name = SelectedPackage();
    if (name.isEmpty())
        return true;
    CNewBookDlg dialog(CNewBookDlg::kCopy, CNewBookDlg::kPackage, name, GetPackagesFolder(), this);
    if (WebExecDialog(&dialog) != QDialog::Accepted)
        return true;
    const QString copy = dialog.Name().trimmed();
    const QString target = GetPackageFolder(copy);
    if (copy.isEmpty() || UtFileExists(target))
        return false;
    if (!UtCreateFolderPath(target)) {
        UtMessageBox(this, QStringLiteral("Unable to create folder"));
        return true;
    }
    bool ok = false;
    {
        CAppWaitCursor wait;
        ok = WebFolderOps().copyFolder(GetPackageFolder(name), target);
    }
    if (UtFolderExists(target)) {
        // A copied package shows no build time until the window opens again.
        m_list->setCurrentItem(AddRow(copy, false));
        UpdateButtons();
    }
    return ok;
}

void CWebSiteListDlg::OnDelete()
{
    QTreeWidgetItem *row = m_list->currentItem();
    const QString name = SelectedPackage();
    if (name.isEmpty() || !row)
        return;
    if (UtMessageBox(this, QStringLiteral("Are you sure you want to delete \"%1\"?").arg(name), QString(),
                     kMbOkCancel | kMbIconQuestion)
        != kIdOk)
        return;
    bool gone = false;
    {
        CAppWaitCursor wait;
        gone = WebFolderOps().removeFolder(GetPackageFolder(name));
    }
    if (!gone || UtFolderExists(GetPackageFolder(name))) {
        UtMessageBox(this, QStringLiteral("Unable to delete folder.  Please close close all applications accessing the files and retry."));
        return;
    }
    delete row;
    UpdateButtons();
}

bool CWebSiteListDlg::CheckGenerated(const QString &homePagePath)
{
    if (UtFileExists(homePagePath))
        return true;
    if (UtMessageBox(this, QStringLiteral("The package files do not appear to have been generated yet.  Do you wish to generate them now?"),
                     QString(), kMbOkCancel | kMbIconQuestion)
        == kIdOk)
        EditPackage();
    return false;
}

void CWebSiteListDlg::OnPreview()
{
    const QString name = SelectedPackage();
    if (name.isEmpty())
        return;
    const QString home = GetHomePagePath(name);
    if (CheckGenerated(home))
        WebFolderOps().openPage(this, home);
}

bool CWebSiteListDlg::ExportPackage()
{
    const QString name = SelectedPackage();
    if (name.isEmpty())
        return false;
    const QString home = GetHomePagePath(name);
    if (!CheckGenerated(home))
        return false;
    CWebSiteExportDlg dialog(m_host, this);
    if (WebExecDialog(&dialog) != QDialog::Accepted)
        return false;
    const bool cd = dialog.ForCd();
    const QString source = WebSiteFolder(GetPackagesFolder(), name);
    QString location;
    if (!UtBrowseForFolder(this, QStringLiteral("Choose Location"), &location,
                           m_host ? m_host->DocumentsFolder() : QString(), QString())
        || location.isEmpty())
        return false;
    QString target = QDir(location).filePath(name);
    if (UtFileExists(target) && !UtMakeUniqueFileName(&target, false))
        return false;
    const QString finalName = QFileInfo(target).fileName();
    if (!UtCreateFolderPath(target)) {
        UtMessageBox(this, QStringLiteral("Error - unable to create folder."));
        return false;
    }
    if (cd) {
        // The disc's support files at its root: start.html opens data/index.html,
        // autorun.inf names it and the icon. (No Windows loader program is shipped.)
        for (const char *file : {"autorun.inf", "qk.ico", "start.html"}) {
            const QString from = QDir(WebProgramFolder()).filePath(QString::fromLatin1(file));
            if (UtFileExists(from))
                UtCopyFile(from, QDir(target).filePath(QString::fromLatin1(file)), false);
        }
        target += QStringLiteral("/data");
        if (!UtCreateFolderPath(target)) {
            UtMessageBox(this, QStringLiteral("Error - unable to create folder."));
            return false;
        }
    }
    bool ok = false;
    {
        CAppWaitCursor wait;
        ok = WebFolderOps().copyFolder(source, target);
    }
    if (cd) {
        const QString homeName = QFileInfo(home).completeBaseName();
        if (homeName.compare(QLatin1String("index"), Qt::CaseInsensitive) != 0) {
            const QString from = QDir(target).filePath(QFileInfo(home).fileName());
            const QString to = QDir(target).filePath(QStringLiteral("index.html"));
            if (!UtRenameFileRetry(from, to, 5, 1000)) {
                UtMessageBox(this, QStringLiteral("Error: unable to rename home page file"));
                return false;
            }
            // Every page's Home link named the old file: it now names index.html.
            WebRelinkHomePage(target, QFileInfo(home).fileName());
        }
    }
    if (ok)
        UtMessageBox(this, QStringLiteral("The package files have been copied to a new folder \"%1\" in the location specified.")
                               .arg(finalName));
    return ok;
}

void CWebSiteListDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    const auto draw = [&painter](const QPixmap &picture, const QWidget *place) {
        if (picture.isNull() || !place)
            return;
        const QRect frame = place->geometry();
        QPixmap shown = picture;
        if (shown.width() > frame.width() || shown.height() > frame.height())
            shown = picture.scaled(frame.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(frame.center() - QPoint(shown.width() / 2, shown.height() / 2), shown);
    };
    draw(m_webPicture, m_webPlace);
    draw(m_cdPicture, m_cdPlace);
}

void CWebSiteListDlg::RememberRect()
{
    if (!m_initialising && !isMaximized() && isVisible())
        webListRect() = geometry();
}

void CWebSiteListDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    RememberRect();
}

void CWebSiteListDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    RememberRect();
}

void CWebSiteListDlg::showEvent(QShowEvent *event)
{
    if (!m_initialising && !event->spontaneous()) {
        const QString selected = SelectedPackage();
        FillPackageList();
        if (!selected.isEmpty())
            SelectPackage(selected);
        UpdateButtons();
    }
    QDialog::showEvent(event);
}

void CWebSiteListDlg::closeEvent(QCloseEvent *event)
{
    RememberRect();
    QDialog::closeEvent(event);
}

CWebSiteExportDlg::CWebSiteExportDlg(CWebUiHost *host, QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Export"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Export Files for..."), this);
    auto *groupLayout = new QVBoxLayout(group);
    m_website = new QRadioButton(QStringLiteral("Website (or for local copy of website files on memory stick, etc.)"), group);
    m_website->setObjectName(QString::number(kWebsiteId));
    m_website->setChecked(true);
    m_cd = new QRadioButton(QStringLiteral("Family Tree CD/DVD"), group);
    m_cd->setObjectName(QString::number(kCdId));
    groupLayout->addWidget(m_website);
    groupLayout->addWidget(m_cd);
    layout->addWidget(group);
    auto *link = new QLabel(QStringLiteral("<a href=\"help\">The next step: creating websites and/or family tree cd/dvds</a>"), this);
    link->setObjectName(QString::number(kLinkId));
    connect(link, &QLabel::linkActivated, this, [host] {
        if (host)
            host->ShowHelpTopic(QStringLiteral("howto_createawebsiteorfamilytreecddvd.html"));
    });
    layout->addWidget(link);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("Export Files..."), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CWebSiteExportDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CWebSiteExportDlg::reject);
}

void CWebSiteExportDlg::accept()
{
    m_forCd = m_cd->isChecked();
    QDialog::accept();
}
