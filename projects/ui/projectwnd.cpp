#include "projects/ui/projectwnd.h"
#include "core/ui/utdialog.h"

#include "core/ui/appmodal.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectdlgs.h"
#include "projects/ui/projecttasks.h"
#include "core/appids.h"
#include "projects/projecthost.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/ui/utshell.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "core/utstring.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSizeGrip>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString g_lastBrowsedFolder;   // folder of the last project browsed for in this run

// The two row pictures: a project (a document with a folded corner) and the
// default project (the same with a green tick).
QPixmap projectRowPicture(bool tick)
{
    const qreal scale = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(24, 16) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(5.5, 1.5);
    page.lineTo(13.5, 1.5);
    page.lineTo(16.5, 4.5);
    page.lineTo(16.5, 14.5);
    page.lineTo(5.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(70, 90, 130), 1));
    p.setBrush(QColor(235, 242, 252));
    p.drawPath(page);
    p.setPen(QPen(QColor(120, 140, 180), 1));
    for (int y = 6; y <= 12; y += 3)
        p.drawLine(QPointF(7.5, y + 0.5), QPointF(14.5, y + 0.5));
    if (tick) {
        p.setPen(QPen(QColor(20, 150, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath mark;
        mark.moveTo(13, 9);
        mark.lineTo(16.5, 13);
        mark.lineTo(22.5, 3.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(mark);
    }
    return pixmap;
}

CUTextLink *makeProjectLink(QWidget *parent, CUTextLinkSink *sink, const QString &text, const char *name)
{
    auto *link = new CUTextLink;
    link->Create(parent, true, QRect(0, 0, 10, 10), sink);
    link->setObjectName(QString::fromLatin1(name));
    link->SetText(text);
    link->setMinimumSize(link->size());
    return link;
}

} // namespace

QRect &CProjectDlg::KeptRect()
{
    static QRect rect;
    return rect;
}

CProjectDlg::CProjectDlg(CProjectHost *app, QWidget *parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("638"));
    setWindowTitle(QStringLiteral("Project Window"));
    setWindowIcon(UiCommandIcon(CommandId::FileProjectWindow, devicePixelRatioF()));
    m_images = {projectRowPicture(false), projectRowPicture(true)};
    ReadProjectsFolder();

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("2478"));
    m_current->setTextFormat(Qt::PlainText);
    QFont bold = m_current->font();
    bold.setBold(true);
    m_current->setFont(bold);
    top->addWidget(m_current, 1);
    m_autosaveLink = makeProjectLink(this, this, ProjectOps::FormatAutosaveText(Prefs::enableAutosave,
                                                                                Prefs::autosaveMins),
                                     "1783");
    top->addWidget(m_autosaveLink, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(top);

    m_list = new CColBox;
    m_list->Create(0, true, Rect(0, 0, 500, 300), this, 1406, this, 24, 16);
    m_list->Tree()->imageLists[0] = &m_images;
    m_list->Tree()->emptyText = QStringLiteral("No Lindorel projects found");
    m_list->Tree()->sortTopRowsByRowComparison = true;
    const int edges[2] = {300, -1};
    m_list->SetColumns(QStringLiteral("Lindorel Projects\tLast Updated\t"), 0, 2, edges);
    m_list->setMinimumSize(360, 180);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);

    auto *location = new QHBoxLayout;
    auto *locationLabel = new QLabel(QStringLiteral("Location:"), this);
    locationLabel->setObjectName(QStringLiteral("2458"));
    location->addWidget(locationLabel);
    m_locationLink = makeProjectLink(this, this, QString(), "2459");
    SetLocationLinkText();
    location->addWidget(m_locationLink, 0, Qt::AlignLeft | Qt::AlignVCenter);
    location->addStretch(1);
    layout->addLayout(location);

    auto *buttons = new QHBoxLayout;
    auto *exitButton = new QPushButton(QStringLiteral("Exit Application"), this);
    exitButton->setObjectName(QStringLiteral("2690"));
    exitButton->setAutoDefault(false);
    connect(exitButton, &QPushButton::clicked, this, [this] { ExitApplication(); });
    buttons->addWidget(exitButton);
    buttons->addStretch(1);
    auto *newButton = new QPushButton(QStringLiteral("New Project..."), this);
    newButton->setObjectName(QStringLiteral("1702"));
    connect(newButton, &QPushButton::clicked, this, [this] { NewProject(); });
    m_open = new QPushButton(QStringLiteral("Open Project"), this);
    m_open->setObjectName(QStringLiteral("1703"));
    m_open->setDefault(true);
    connect(m_open, &QPushButton::clicked, this, [this] { OpenProject(); });
    m_more = new QPushButton(QStringLiteral("More Tasks..."), this);
    m_more->setObjectName(QStringLiteral("1705"));
    connect(m_more, &QPushButton::clicked, this, [this] {
        std::unique_ptr<QMenu> menu = BuildTasksMenu();
        ShowMenuUnder(*menu, m_more);
    });
    for (QPushButton *b : {newButton, m_open, m_more}) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("57670"));
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] { m_app->ShowHelpTopic(QStringLiteral("ProjectWindow.html")); });
    buttons->addWidget(help);
    layout->addLayout(buttons);

    auto *tipsRow = new QHBoxLayout;
    tipsRow->addStretch(1);
    m_tipsLink = makeProjectLink(this, this, QStringLiteral("Tips for New and Upgrading Users"), "2479");
    tipsRow->addWidget(m_tipsLink);
    tipsRow->addStretch(1);
    layout->addLayout(tipsRow);
    setSizeGripEnabled(true);

    resize(640, 440);
    setMinimumSize(minimumSizeHint());
    if (!KeptRect().isEmpty())
        UtRestoreWindowGeometry(this, KeptRect());
    RefreshProjectList();
    UpdateControls();
    SetColumnWidths();
    m_list->Tree()->setFocus();
    m_initialised = true;
}

CProjectDlg::~CProjectDlg()
{
    // The rows go before the entries they point to.
    if (m_list)
        m_list->Tree()->DeleteAllItems();
}

void CProjectDlg::ReadProjectsFolder()
{
    m_projectsFolder.clear();
    m_projectsDisplay.clear();
    m_app->GetAppFolder(AppFolder::Projects, m_projectsFolder, false);
    m_app->GetAppFolder(AppFolder::ProjectsDefault, m_projectsDisplay, false);
}

void CProjectDlg::SetLocationLinkText()
{
    const QString text = m_projectsDisplay.isEmpty() && m_projectsFolder.isEmpty()
                             ? QStringLiteral("(default folder)")
                             : QDir::toNativeSeparators(m_projectsDisplay.isEmpty() ? m_projectsFolder
                                                                                    : m_projectsDisplay);
    m_locationLink->SetText(text);
    m_locationLink->setMinimumSize(m_locationLink->size());
}

const ProjectListEntry *CProjectDlg::EntryOf(CTreeBoxItem *row) const
{
    return row ? reinterpret_cast<const ProjectListEntry *>(row->data) : nullptr;
}

const ProjectListEntry *CProjectDlg::SelectedEntry() const
{
    return EntryOf(m_list->Tree()->GetNextSelectedItem(nullptr));
}

bool CProjectDlg::GetSelectedProjectPath(QString &out) const
{
    const ProjectListEntry *entry = SelectedEntry();
    if (!entry)
        return false;
    out = m_projectsFolder + QLatin1Char('/') + entry->relativePath;
    return true;
}

bool CProjectDlg::SelectProjectByName(const QString &name)
{
    CTreeBox *tree = m_list->Tree();
    for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling) {
        const ProjectListEntry *entry = EntryOf(row);
        if (entry && entry->Name().compare(name, Qt::CaseInsensitive) == 0) {
            tree->SelectItem(row, true, true);
            tree->SetCaretItem(row, true);
            UpdateControls();
            return true;
        }
    }
    return false;
}

void CProjectDlg::RefreshProjectList()
{
    CTreeBox *tree = m_list->Tree();
    tree->DeleteAllItems();
    m_entries.clear();
    std::vector<ProjectListEntry> found = ProjectOps::ScanProjects(m_projectsFolder, Prefs::defaultFile);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QString, std::unique_ptr<ProjectListEntry>>> rows;
    for (ProjectListEntry &entry : found) {
        const QString text = ProjectOps::ProjectRowText(entry);
        rows.emplace_back(text, std::make_unique<ProjectListEntry>(entry));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [&collator](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    for (auto &[text, entry] : rows) {
        tree->InsertItem(nullptr, 1, 0, false, text, entry->isDefault ? 2 : 1, entry->isDefault ? 2 : 1,
                         reinterpret_cast<quintptr>(entry.get()), 0, true);
        m_entries.push_back(std::move(entry));
    }
    tree->Refresh();
    // No row is selected after a refresh: the first is the caret only.
    tree->DeselectAll(nullptr, true, false);
    if (CTreeBoxItem *first = tree->HeadItem())
        tree->SetCaretItem(first, false);
    tree->DeselectAll(nullptr, false, false);
    UpdateControls();
}

void CProjectDlg::UpdateControls()
{
    m_open->setEnabled(SelectedEntry() != nullptr);
    QString text;
    if (m_app->IsProjectMode()) {
        QString name;
        if (!m_app->GetDocPathName().isEmpty())
            m_app->GetProjectName(name);
        text = QStringLiteral("Current Project: ") + (name.isEmpty() ? QStringLiteral("None") : name);
    } else {
        const QString path = m_app->GetDocPathName();
        text = QStringLiteral("Current Gedcom File: ") +
               (path.isEmpty() ? QStringLiteral("Untitled") : QDir::toNativeSeparators(path));
    }
    if (m_current->text() != text)
        m_current->setText(text);
}

void CProjectDlg::SetColumnWidths()
{
    if (!m_list || isMaximized())
        return;
    const QFontMetrics fm(m_list->Tree()->font());
    // The sample text, or the widest date of the user's format when wider.
    int textWidth = fm.horizontalAdvance(QStringLiteral("12/12/2088 88:88 "));
    for (CTreeBoxItem *row = m_list->Tree()->HeadItem(); row; row = row->nextSibling)
        textWidth = std::max(textWidth, fm.horizontalAdvance(CTreeBox::ColumnOfText(row->text, 1) + QLatin1Char(' ')));
    const int dateWidth = textWidth + 2 * m_list->Tree()->LeftMargin() + 2 + 8;
    const int client = m_list->Tree()->viewport()->width();
    const int nameWidth = std::max(client - dateWidth, dateWidth);
    const int edges[2] = {nameWidth, -1};
    m_list->SetColumns(QStringLiteral("Lindorel Projects\tLast Updated\t"), 0, 2, edges);
}

bool CProjectDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The column widths follow the list's own size (the dialog's resize comes
    // before its layout has moved the list).
    if (watched == m_list && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { SetColumnWidths(); });
    return QDialog::eventFilter(watched, event);
}

void CProjectDlg::KeepRect()
{
    if (m_initialised && isVisible() && !isMaximized() && !isMinimized())
        KeptRect() = geometry();
}

void CProjectDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
    KeepRect();
}

void CProjectDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    KeepRect();
}

void CProjectDlg::SortBy(int column, bool descending)
{
    m_sortColumn = column;
    m_descending = descending;
    CTreeBox *tree = m_list->Tree();
    std::vector<CTreeBoxItem *> rows;
    for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling)
        rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(),
                     [this](CTreeBoxItem *a, CTreeBoxItem *b) { return CompareRows(m_list, a, b) < 0; });
    tree->SetTopLevelOrder(rows);
    UpdateControls();
}

int CProjectDlg::CompareRows(CColBox *, CTreeBoxItem *a, CTreeBoxItem *b)
{
    if (m_sortColumn == 1) {
        const ProjectListEntry *ea = EntryOf(a);
        const ProjectListEntry *eb = EntryOf(b);
        if (!ea || !eb || ea->modTime == eb->modTime)
            return 0;
        const int newerFirst = ea->modTime > eb->modTime ? -1 : 1;
        return m_descending ? -newerFirst : newerFirst;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const int c = collator.compare(a->text, b->text);
    return m_descending ? -c : c;
}

// ---- sinks ----

bool CProjectDlg::RButtonUp(CColBox *, CTreeBoxItem *row, int, int x, int, int)
{
    if (!row || !row->selected)
        return true;
    CTreeBox *tree = m_list->Tree();
    const int y = (row->displayIndex - tree->TopIndex() + 1) * tree->RowHeight();
    std::unique_ptr<QMenu> menu = BuildRowMenu();
    if (QAction *chosen = menu->exec(tree->viewport()->mapToGlobal(QPoint(x, y))))
        RunCommand(chosen->data().toInt());
    return true;
}

bool CProjectDlg::LButtonDblClk(CColBox *, CTreeBoxItem *row, int)
{
    if (row)
        QTimer::singleShot(0, this, [this] { OpenProject(); });
    return true;
}

void CProjectDlg::SelChanged(CColBox *)
{
    UpdateControls();
}

bool CProjectDlg::HeaderClick(CColBox *, int column)
{
    if (column == 0 || column == 1)
        SortBy(column, QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
    return false;
}

void CProjectDlg::OnLinkClicked(CUTextLink *link, int, int, int)
{
    if (link == m_autosaveLink) {
        AutosaveOptions();
    } else if (link == m_locationLink) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Choose Location..."))->setData(int(kLinkChooseLocation));
        menu.addAction(QStringLiteral("Reset Location to Installation Default"))->setData(int(kLinkResetLocation));
        ShowMenuUnder(menu, m_locationLink);
    } else if (link == m_tipsLink) {
        m_app->ShowHelpTopic(QStringLiteral("ProjectWindowTips.html"));
        CPrefs::SetBeginnersHelpOn(0, true);
    }
}

// ---- menus ----

void CProjectDlg::ShowMenuUnder(QMenu &menu, QWidget *anchor)
{
    if (QAction *chosen = menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height()))))
        RunCommand(chosen->data().toInt());
}

std::unique_ptr<QMenu> CProjectDlg::BuildTasksMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const bool selected = SelectedEntry() != nullptr;
    auto add = [](QMenu *m, int id, const QString &text, bool enabled = true) {
        QAction *a = m->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
        return a;
    };
    add(menu.get(), kBrowse, QStringLiteral("Browse for Project..."));
    add(menu.get(), kClose,
        m_app->IsProjectMode() ? QStringLiteral("Close Current Project") : QStringLiteral("Close Current File"),
        !m_app->GetDocPathName().isEmpty());
    QMenu *list = menu->addMenu(QStringLiteral("Project List"));
    add(list, kChooseLocation, QStringLiteral("Choose Location for Projects..."));
    add(list, kResetLocation, QStringLiteral("Reset Location to Installation Default"));
    add(list, kRefresh, QStringLiteral("Refresh Project List"));
    menu->addSeparator();
    QAction *def = add(menu.get(), kSetDefault, QStringLiteral("Set as Default Project"), selected);
    def->setCheckable(true);
    def->setChecked(selected && SelectedEntry()->isDefault);
    add(menu.get(), kPublic, QStringLiteral("View Public Subfolder..."), selected);
    menu->addSeparator();
    add(menu.get(), kCopy, QStringLiteral("Copy Project..."), selected);
    add(menu.get(), kDelete, QStringLiteral("Delete Project..."), selected);
    add(menu.get(), kRename, QStringLiteral("Rename Project..."), selected);
    menu->addSeparator();
    add(menu.get(), kSnapshots, QStringLiteral("Manage Snapshots..."), selected);
    add(menu.get(), kBackup, QStringLiteral("Backup Project (full)..."), selected);
    add(menu.get(), kRestore, QStringLiteral("Restore Backup..."));
    menu->addSeparator();
    QMenu *gedcom = menu->addMenu(QStringLiteral("Gedcom File Tasks"));
    add(gedcom, kNewGedcom, QStringLiteral("New Gedcom File"));
    add(gedcom, kOpenGedcom, QStringLiteral("Open Gedcom File..."));
    const QStringList recent = m_app->GetRecentFiles();
    if (!recent.isEmpty()) {
        gedcom->addSeparator();
        for (int i = 0; i < recent.size() && i < 9; ++i) {
            QString shown = QDir::current().relativeFilePath(recent[i]);
            if (shown.size() > recent[i].size())
                shown = recent[i];
            UtDoubleChar(shown, QLatin1Char('&'));
            add(gedcom, kRecentFirst + i, QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(shown)));
        }
    }
    menu->addSeparator();
    add(menu.get(), kAutosave, QStringLiteral("Autosave Options..."));
    QMenu *samples = menu->addMenu(QStringLiteral("Samples"));
    add(samples, kResetSample, QStringLiteral("Reset Sample Project"));
    return menu;
}

std::unique_ptr<QMenu> CProjectDlg::BuildRowMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const ProjectListEntry *entry = SelectedEntry();
    QAction *def = menu->addAction(QStringLiteral("Set as Default Project"));
    def->setData(int(kSetDefault));
    def->setCheckable(true);
    def->setChecked(entry && entry->isDefault);
    menu->addAction(QStringLiteral("View Public Subfolder..."))->setData(int(kPublic));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Copy Project..."))->setData(int(kCopy));
    menu->addAction(QStringLiteral("Delete Project..."))->setData(int(kDelete));
    menu->addAction(QStringLiteral("Rename Project..."))->setData(int(kRename));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Manage Snapshots..."))->setData(int(kSnapshots));
    menu->addAction(QStringLiteral("Backup Project (full)..."))->setData(int(kBackup));
    return menu;
}

void CProjectDlg::RunCommand(int id)
{
    const ProjectListEntry *entry = SelectedEntry();
    switch (id) {
    case kBrowse: BrowseForProject(); return;
    case kClose: m_app->CloseProject(false, true); break;
    case kChooseLocation:
    case kLinkChooseLocation: ChooseLocation(); break;
    case kResetLocation:
    case kLinkResetLocation: ResetLocation(); break;
    case kRefresh: RefreshProjectList(); break;
    case kSetDefault: SetDefaultProject(); break;
    case kPublic: ViewPublicSubfolder(); break;
    case kCopy: CopyProject(); break;
    case kDelete: DeleteProject(); break;
    case kRename: RenameProject(); break;
    case kSnapshots:
        if (entry && GetProjectTasksSink().ManageSnapshots(m_projectsFolder + QLatin1Char('/') + entry->relativePath,
                                                           this)) {
            OpenProject();
            return;
        }
        break;
    case kBackup:
        if (entry && CloseFirst(false, QString()))
            GetProjectTasksSink().Backup(m_projectsFolder + QLatin1Char('/') + entry->relativePath, this);
        break;
    case kRestore:
        if (CloseFirst(false, QString())) {
            GetProjectTasksSink().Restore(m_projectsFolder, this);
            RefreshProjectList();
        }
        break;
    case kNewGedcom:
    case kOpenGedcom:
        if (m_app->ExecuteFrameCommand(id == kNewGedcom ? 57600 : 57601)) {
            FinishFileCommand(m_app->GetLastOpenResult());
            return;
        }
        break;
    case kAutosave: AutosaveOptions(); break;
    case kResetSample: ResetSample(); break;
    default:
        if (id >= kRecentFirst && id <= kRecentLast) {
            const QStringList recent = m_app->GetRecentFiles();
            const int index = id - kRecentFirst;
            if (index < recent.size()) {
                m_app->OpenDocumentFile(recent[index]);
                FinishFileCommand(m_app->GetLastOpenResult());
                return;
            }
        }
        break;
    }
    UpdateControls();
}

void CProjectDlg::FinishFileCommand(bool ok)
{
    if (ok && !m_app->GetDocPathName().isEmpty()) {
        done(QDialog::Accepted);
        return;
    }
    if (ok && !m_app->IsProjectMode()) {
        // A new, untitled file.
        done(QDialog::Accepted);
        return;
    }
    UpdateControls();
}

// ---- tasks ----

bool CProjectDlg::CloseFirst(bool yesNo, const QString &question)
{
    if (m_app->GetDocPathName().isEmpty() && m_app->IsProjectMode())
        return true;
    const QString text =
        question.isEmpty() ? QStringLiteral("Before you can perform this task, all open projects or files must be "
                                            "closed.  Do you wish to close the current project/file now?")
                           : question;
    const int answer = UtMessageBox(this, text, QString(), yesNo ? kMbYesNo : kMbOkCancel);
    if (answer != (yesNo ? kIdYes : kIdOk))
        return false;
    m_app->CloseProject(false, false);
    UpdateControls();
    return m_app->GetDocPathName().isEmpty() && m_app->IsProjectMode();
}

void CProjectDlg::OpenProject()
{
    QString path;
    if (!GetSelectedProjectPath(path))
        return;
    if (!m_app->CloseProject(false, false))
        return;
    if (m_app->OpenProject(path)) {
        m_app->UpdateFrameTitle();
        m_app->AddToRecentFileList(ProjectOps::GedcomPathOf(path));
        done(QDialog::Accepted);
        return;
    }
    UpdateControls();
}

void CProjectDlg::ExitApplication()
{
    if (m_app->CloseProject(false, true))
        done(kResultExit);
}

void CProjectDlg::NewProject()
{
    const QString location = m_projectsFolder;
    if (location.isEmpty() || (!QFileInfo(location).isDir() && (QFileInfo::exists(location) ||
                                                                !UtCreateFolderPath(location)))) {
        UtMessageBox(this, QStringLiteral("The location for the new project does not exist and cannot be created"));
        return;
    }
    CNewProjectDlg wizard(location, this);
    wizard.SetRecentFiles(m_app->GetRecentFiles());
    if (RunProjectModal(wizard) != QDialog::Accepted)
        return;
    // The window stands behind the messages that end an import: it names and
    // lists the new project as soon as that is open.
    auto showNewProject = [this] {
        RefreshProjectList();
        UpdateControls();
    };
    const bool created = CreateNewProject(m_app, wizard.Settings(), this, showNewProject);
    showNewProject();
    if (created && wizard.Settings().importMode == 3)
        m_afterClose = CommandId::ImportFamilySearchTree;
    if (created)
        done(QDialog::Accepted);
}

void CProjectDlg::CopyProject()
{
    const ProjectListEntry *selected = SelectedEntry();
    if (!selected)
        return;
    const ProjectListEntry entry = *selected;
    if (!CloseFirst(false, QString()))
        return;
    if (!ProjectOps::IsProjectValid(m_projectsFolder, entry)) {
        UtMessageBox(this, QStringLiteral("Invalid project: files missing"));
        return;
    }
    CProjectCopyDlg dialog(m_projectsFolder, entry, this);
    if (RunProjectModal(dialog) != QDialog::Accepted)
        return;
    ProjectOps::CopyResult result;
    {
        CUtProgressDlg progress;
        const bool shown = UtCanShowModalBoxes() && progress.CreateModeless(this, true, false);
        progress.SetStepText(QStringLiteral("Preparing to copy..."));
        progress.SetStepText(QStringLiteral("Copying..."));
        result = ProjectOps::CopyProject(m_projectsFolder, entry, dialog.Location(), dialog.CopyName(),
                                         dialog.EntireFolder(), &progress, this);
        if (shown)
            progress.close();
        setEnabled(true);
    }
    RefreshProjectList();
    UpdateControls();
    if (result == ProjectOps::CopyResult::Ok)
        UtMessageBox(this, QStringLiteral("Copy completed"));
    else if (result == ProjectOps::CopyResult::Error)
        UtMessageBox(this, QStringLiteral("An error has occurred - copy cannot be completed"));
}

void CProjectDlg::DeleteProject()
{
    const ProjectListEntry *selected = SelectedEntry();
    if (!selected)
        return;
    const ProjectListEntry entry = *selected;
    if (!CloseFirst(false, QString()))
        return;
    const QString folder = m_projectsFolder + QLatin1Char('/') + entry.Folder();
    CProjectDeleteDlg dialog(entry.Name(), folder, this);
    if (RunProjectModal(dialog) != QDialog::Accepted || !dialog.IsConfirmed()) {
        UpdateControls();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool trashed = ProjectOps::MoveFolderToTrash(folder);
    QApplication::restoreOverrideCursor();
    if (!trashed && QFileInfo(folder).isDir()) {
        // No trash to take it: deleting for good is the user's choice.
        const QString where = QDir::toNativeSeparators(folder);
        if (UtMessageBox(this, QString::fromLatin1(ProjectOps::kDeleteNoTrashQuestion).arg(where), QString(),
                         kMbYesNo | kMbIconWarning | kMbDefButton2) == kIdYes) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const int left = ProjectOps::DeleteFolderForGood(folder);
            QApplication::restoreOverrideCursor();
            if (left > 0)
                UtMessageBox(this, QString::fromLatin1(ProjectOps::kDeletePartlyFailed).arg(left).arg(where));
        }
    } else if (!trashed) {
        UtMessageBox(this, QStringLiteral("An error has occurred - delete cannot be completed"));
    }
    RefreshProjectList();
    UpdateControls();
}

void CProjectDlg::RenameProject()
{
    const ProjectListEntry *selected = SelectedEntry();
    if (!selected)
        return;
    const ProjectListEntry entry = *selected;
    CProjectPropertiesDlg dialog(entry.Name(), this);
    if (RunProjectModal(dialog) != QDialog::Accepted)
        return;
    const QString newName = dialog.Name();
    if (newName.compare(entry.Name(), Qt::CaseInsensitive) == 0)
        return;
    if (!CloseFirst(true, QStringLiteral("Before you can rename a project, all open projects or files must be "
                                         "closed.  Do you wish to close the current project/file now?")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString inUse;
    const ProjectOps::RenameResult result = ProjectOps::RenameProject(m_projectsFolder, entry, newName, &inUse);
    QApplication::restoreOverrideCursor();
    if (result == ProjectOps::RenameResult::InUse) {
        UtMessageBox(this, QStringLiteral("Cannot rename.  The name \"%1\" is already in use.")
                               .arg(QDir::toNativeSeparators(inUse)));
    } else if (result == ProjectOps::RenameResult::Failed) {
        UtMessageBox(this, QStringLiteral("This action cannot be completed.  Please close all applications which "
                                          "have opened files in the project folder, and try again."));
    } else if (entry.isDefault) {
        Prefs::defaultFile = m_projectsFolder + QLatin1Char('/') + newName + QLatin1Char('/') + newName +
                             QStringLiteral(".qk_data/") + newName + QStringLiteral(".ged");
    }
    RefreshProjectList();
    UpdateControls();
}

void CProjectDlg::SetDefaultProject()
{
    CTreeBoxItem *row = m_list->Tree()->GetNextSelectedItem(nullptr);
    auto *entry = row ? reinterpret_cast<ProjectListEntry *>(row->data) : nullptr;
    if (!entry)
        return;
    CTreeBox *tree = m_list->Tree();
    auto mark = [tree](CTreeBoxItem *r, bool isDefault) {
        reinterpret_cast<ProjectListEntry *>(r->data)->isDefault = isDefault;
        tree->SetItem(r, nullptr, false, 0, false, 0, false, 0, true, isDefault ? 2 : 1, isDefault ? 2 : 1);
    };
    if (entry->isDefault) {
        Prefs::defaultFile.clear();
        for (CTreeBoxItem *r = tree->HeadItem(); r; r = r->nextSibling)
            mark(r, false);
    } else {
        const QString gedcom =
            ProjectOps::GedcomPathOf(m_projectsFolder + QLatin1Char('/') + entry->relativePath);
        if (!QFileInfo(gedcom).isFile())
            return;
        Prefs::defaultFile = gedcom;
        for (CTreeBoxItem *r = tree->HeadItem(); r; r = r->nextSibling)
            mark(r, r == row);
    }
    CPrefs::Save();
    tree->viewport()->update();
}

void CProjectDlg::ViewPublicSubfolder()
{
    const ProjectListEntry *entry = SelectedEntry();
    if (!entry)
        return;
    const QString folder = m_projectsFolder + QLatin1Char('/') + entry->Folder();
    QString path;
    const QStringList subfolders = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &sub : subfolders)
        if (sub.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0)
            path = folder + QLatin1Char('/') + sub;
    if (path.isEmpty()) {
        if (UtMessageBox(this, QStringLiteral("No 'public' subfolder found.  Would you like to create one?"),
                         QString(), kMbOkCancel) != kIdOk)
            return;
        path = folder + QStringLiteral("/Public");
        if (!UtCreateFolderPath(path)) {
            UtMessageBox(this, QStringLiteral("Unable to create folder"));
            return;
        }
    }
    UtShellExecute(this, QStringLiteral("open"), path, QString(), QString(), 1, nullptr);
}

void CProjectDlg::BrowseForProject()
{
    QString file;
    const QString start = g_lastBrowsedFolder.isEmpty() ? m_projectsFolder : g_lastBrowsedFolder;
    if (!AppPromptOpenFile(this, QStringLiteral("Select a Lindorel Project File"),
                            QStringLiteral("Lindorel Project Files (*.qk_proj)|*.qk_proj||"), start, &file))
        return;
    g_lastBrowsedFolder = UtGetFolderOfPath(file, false);
    if (!m_app->CloseProject(false, false))
        return;
    if (m_app->OpenProject(file)) {
        m_app->UpdateFrameTitle();
        done(QDialog::Accepted);
        return;
    }
    UpdateControls();
}

void CProjectDlg::ChooseLocation()
{
    QString folder;
    if (!UtBrowseForFolder(this, QStringLiteral("Choose Location"), &folder, m_projectsFolder, QString()) ||
        folder.isEmpty())
        return;
    if (ProjectOps::IsInsideProjectFolder(folder) &&
        UtMessageBox(this,
                     QStringLiteral("You have specified a folder location that appears to be within another project "
                                    "folder.  You are strongly recommended to Cancel and change the location.  If "
                                    "you wish to ignore this advice and proceed anyway, click OK"),
                     QString(), kMbOkCancel) != kIdOk)
        return;
    Prefs::qkRootFolder = folder;
    CPrefs::Save();
    m_app->ResetFolderCache();
    ReadProjectsFolder();
    SetLocationLinkText();
    RefreshProjectList();
}

void CProjectDlg::ResetLocation()
{
    Prefs::qkRootFolder.clear();
    CPrefs::Save();
    m_app->ResetFolderCache();
    ReadProjectsFolder();
    SetLocationLinkText();
    RefreshProjectList();
}

void CProjectDlg::AutosaveOptions()
{
    CProjAutosaveDlg dialog(this);
    if (RunProjectModal(dialog) != QDialog::Accepted)
        return;
    m_autosaveLink->SetText(ProjectOps::FormatAutosaveText(Prefs::enableAutosave, Prefs::autosaveMins));
    m_autosaveLink->setMinimumSize(m_autosaveLink->size());
    m_app->RestartAutoSaveTimer();
}

void CProjectDlg::ResetSample()
{
    if (!CloseFirst(true, QStringLiteral("All open projects or files must be closed before you can perform this "
                                         "action.  Do you wish to close the current project/file now?")))
        return;
    if (UtMessageBox(this, QStringLiteral("Reset the Lindorel Sample Project?  All changes will be discarded."),
                     QString(), kMbOkCancel) != kIdOk)
        return;
    bool problem = false;
    if (!m_app->ResetSampleProject(&problem, false))
        return;
    RefreshProjectList();
    UtMessageBox(this, problem ? UtProblemText()
                               : QStringLiteral("Sample project has been reset"));
}
