#include "app/broadcastsink.h"
#include "app/mainframe.h"
#include "plugins/ui/plugineditorwnd.h"

#include "app/appcommandregistry.h"
#include "projects/ui/zipbackup.h"
#include "records/ui/backupexitdlg.h"
#include "propbox/datactldate.h"
#include "recordlists/namedlist.h"

#include "app/childframe.h"
#include "app/commandtable.h"
#include "app/navigationwnd.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "core/ui/progressdlg.h"
#include "core/ui/messageservice.h"
#include "query/ui/querywnd.h"
#include "core/ui/utshell.h"
#include "core/utpath.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"
#include "ui/coolmenu.h"

#include <QApplication>
#include <QTimer>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kStatusBarOrder[6] = {StatusBarId::Default, StatusBarId::Diagram, StatusBarId::Map,
                                    StatusBarId::Query,   StatusBarId::Report,  StatusBarId::Progress};
constexpr int kMessageBarIds[5] = {StatusBarId::Default, StatusBarId::Diagram, StatusBarId::Map,
                                   StatusBarId::Query, StatusBarId::Report};
constexpr qint64 kProgressLimit = 65535;

QLabel *addPane(QStatusBar *bar, int id, bool stretch)
{
    auto *label = new QLabel(bar);
    label->setObjectName(QString::number(id));
    if (stretch)
        bar->addWidget(label, 1);
    else
        bar->addPermanentWidget(label);
    return label;
}

QString stripAmpersand(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

CMainFrame::CMainFrame(CQkApp *app) : m_app(app)
{
    setObjectName(QStringLiteral("QK Main Frame Win"));
    setWindowTitle(QStringLiteral("Lindorel"));
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    m_autoCitationSink.reset();   // before the pane it feeds
    delete m_progress;
    m_progress = nullptr;
    // The windows go while this frame is still whole: their activation
    // signals must not reach a half-destroyed frame.
    if (m_mdi)
        disconnect(m_mdi, nullptr, this, nullptr);
    delete centralWidget();
    m_mdi = nullptr;
    m_navigation = nullptr;
    if (m_menuManager)
        m_menuManager->Destroy();
}

bool CMainFrame::OnCreate()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_navigation = new CNavigationWnd(central);
    m_navigation->hide();
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    connect(m_mdi, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *window) { OnMdiActivated(window); });
    row->addWidget(m_navigation);
    row->addWidget(m_mdi, 1);
    column->addLayout(row, 1);
    CreateAutoCitationPane(central, column);

    // The active window's commands come first: those its kind registered
    // (CCommandRegistry::AddWindowCommand); the table asks the registry.
    m_commands = new CCommandTable(this);
    m_commands->SetGate([this](int id, QString *reason) { return CommandGate(id, reason); });
    m_commands->SetDefaultReason([this](int) {
        if (!m_app || !m_app->IsDataOpen())
            return QStringLiteral("Open a project or a file first (File > Open...).");
        QString window;
        if (CQkView *view = GetActiveView(); view && view->GetSubView())
            view->GetSubView()->GetShortTitle(window);
        if (window.isEmpty())
            return QStringLiteral("Not available now: open a window and select the record this command works on "
                                  "first.");
        return QStringLiteral("Not available for what is selected in this window (") + window +
               QStringLiteral("): select the record this command works on first, or use it from the window it "
                              "belongs to.");
    });
    CreateCommands();
    CreateMenus();
    CreateToolBars();

    setCentralWidget(central);
    if (!CreateStatusBars())
        return false;
    for (QStatusBar *bar : m_statusBars)
        column->addWidget(bar);
    m_messageBarId = StatusBarId::Default;
    setWindowTitle(QStringLiteral("Lindorel"));
    UpdateStatusPanes();
    qApp->installEventFilter(this);
    return true;
}

bool CMainFrame::CreateStatusBars()
{
    for (int i = 0; i < 6; ++i) {
        const int id = kStatusBarOrder[i];
        auto *bar = new QStatusBar(this);
        bar->setObjectName(QString::number(id));
        bar->setSizeGripEnabled(false);
        switch (id) {
        case StatusBarId::Default:
            addPane(bar, PaneId::ProjectLanguage, false);
            addPane(bar, PaneId::Individuals, false);
            addPane(bar, PaneId::Families, false);
            addPane(bar, PaneId::AutoCitation, false);
            break;
        case StatusBarId::Diagram:
            addPane(bar, PaneId::SubMessage, true);
            for (int pane : {int(PaneId::ProjectLanguage), int(PaneId::DiagramZoom), int(PaneId::DiagramPosition),
                             int(PaneId::DiagramSize), int(PaneId::DiagramKind), int(PaneId::AutoCitation)})
                addPane(bar, pane, false);
            break;
        case StatusBarId::Map:
            addPane(bar, PaneId::SubMessage, true);
            for (int pane : {int(PaneId::ProjectLanguage), 227, 229, 230, int(PaneId::AutoCitation)})
                addPane(bar, pane, false);
            break;
        case StatusBarId::Query:
            addPane(bar, PaneId::SubMessage, true);
            for (int pane : {int(PaneId::ProjectLanguage), 59437, int(PaneId::AutoCitation)})
                addPane(bar, pane, false);
            break;
        case StatusBarId::Report:
            addPane(bar, PaneId::SubMessage, true);
            for (int pane : {int(PaneId::ProjectLanguage), int(PaneId::Zoom), int(PaneId::AutoCitation)})
                addPane(bar, pane, false);
            break;
        case StatusBarId::Progress: {
            auto *holder = new QWidget(bar);
            holder->setObjectName(QString::number(PaneId::ProgressControl));
            auto *layout = new QHBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            bar->addWidget(holder, 1);
            QLabel *text = addPane(bar, PaneId::ProgressText, false);
            text->setMinimumWidth(200);
            break;
        }
        default:
            break;
        }
        bar->setVisible(id == StatusBarId::Default);
        m_statusBars[i] = bar;
        m_statusBarIds[i] = id;
    }
    return true;
}

bool CMainFrame::ExecuteCommand(int id)
{
    if (!m_commands)
        return false;
    // The frame's commands and the active window's (also ids the frame has
    // no entry for), then the plugin and recent-file commands.
    if (m_commands->Answers(id))
        return m_commands->Execute(id);
    return RunDynamicCommand(id);
}

void CMainFrame::UpdateCommands()
{
    if (m_commands)
        m_commands->UpdateAll();
}

CQkView *CMainFrame::GetActiveView() const
{
    QMdiSubWindow *window = m_mdi ? m_mdi->activeSubWindow() : nullptr;
    if (!window && m_mdi && !m_mdi->subWindowList().isEmpty())
        window = m_mdi->currentSubWindow();
    auto *frame = qobject_cast<CChildFrame *>(window);
    return frame ? frame->GetView() : nullptr;
}

void CMainFrame::OnMdiActivated(QMdiSubWindow *window)
{
    auto *frame = qobject_cast<CChildFrame *>(window);
    CQkView *view = frame ? frame->GetView() : nullptr;
    CQkView *previous = m_lastActiveView.data();
    if (view == previous)
        return;
    if (previous && m_app && m_app->GetDocument() && m_app->GetDocument()->GetViews().contains(previous))
        previous->OnActivateView(false, view, previous);
    m_lastActiveView = view;
    if (view) {
        view->OnActivateView(true, view, previous);
        return;
    }
    // The last window closed (or none is left that can be active): once the
    // close has run its course, the frame has no window's menus and the
    // Property Box is hidden. A window opened meanwhile (a project closed and
    // another opened) makes this a no-op.
    QTimer::singleShot(0, this, [this] {
        if (!GetActiveView())
            OnNoWindowActive();
    });
}

void CMainFrame::OnNoWindowActive()
{
    if (!m_app || m_app->IsClosing())
        return;
    SetMenuForSubView(nullptr);
    ApplyPropertyBoxWorkspace(m_app, nullptr);
}

// ---------------------------------------------------------------------------
// Status bars and progress

QStatusBar *CMainFrame::GetStatusBar(int id) const
{
    for (int i = 0; i < 6; ++i)
        if (m_statusBarIds[i] == id)
            return m_statusBars[i];
    return nullptr;
}

QStatusBar *CMainFrame::GetMessageBar() const
{
    for (int id : kMessageBarIds)
        if (id == m_messageBarId)
            return GetStatusBar(id);
    return GetStatusBar(StatusBarId::Default);
}

void CMainFrame::SwitchStatusBar(int id)
{
    if (id == m_messageBarId && id != 0)
        return;
    if (QStatusBar *current = GetStatusBar(m_messageBarId))
        current->hide();
    QStatusBar *next = GetStatusBar(id);
    if (!next) {
        m_messageBarId = 0;
        return;
    }
    m_messageBarId = id;
    if (!m_progressShown)
        next->show();
}

void CMainFrame::SetMessageText(const QString &text)
{
    if (QStatusBar *bar = GetMessageBar()) {
        if (auto *pane = bar->findChild<QLabel *>(QString::number(PaneId::SubMessage)))
            pane->setText(text);
        else
            bar->showMessage(text);
    }
}

void CMainFrame::ShowStatusTip(const QString &text)
{
    QStatusBar *bar = GetMessageBar();
    if (!bar || m_progressShown)
        return;
    if (text.isEmpty())
        bar->clearMessage();
    else
        bar->showMessage(text);
}

bool CMainFrame::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        ShowStatusTip(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    if (event->type() == QEvent::Resize) {
        const bool handled = QMainWindow::event(event);
        FitModeBarRow();
        return handled;
    }
    return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::MouseMove && type != QEvent::Leave)
        return QMainWindow::eventFilter(watched, event);
    auto *menu = qobject_cast<QMenu *>(watched);
    if (!menu)
        return QMainWindow::eventFilter(watched, event);
    switch (type) {
    case QEvent::Show:
        // Only tips set on purpose show (a disabled command's reason); an
        // item without one shows none.
        menu->setToolTipsVisible(true);
        break;
    case QEvent::Hide:
        m_menuReasonShown = false;
        ShowStatusTip(QString());
        break;
    case QEvent::MouseMove: {
        // A disabled item's reason stays only while the mouse is on it; an
        // enabled item then shows its own tip (the menu sends it after this).
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        QAction *action = menu->actionAt(at);
        if (action && !action->isEnabled() && !action->isSeparator()) {
            ShowStatusTip(action->statusTip());
            m_menuReasonShown = true;
        } else if (m_menuReasonShown) {
            m_menuReasonShown = false;
            ShowStatusTip(QString());
        }
        break;
    }
    case QEvent::Leave:
        if (m_menuReasonShown) {
            m_menuReasonShown = false;
            ShowStatusTip(QString());
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

QString CMainFrame::PaneText(int paneId) const
{
    for (QStatusBar *bar : m_statusBars)
        if (auto *label = bar->findChild<QLabel *>(QString::number(paneId)))
            if (bar->objectName() == QString::number(StatusBarId::Default) ||
                paneId == PaneId::ProgressText || paneId == PaneId::SubMessage)
                return label->text();
    return QString();
}

void CMainFrame::UpdateStatusPanes()
{
    QStatusBar *bar = GetStatusBar(StatusBarId::Default);
    if (!bar)
        return;
    const bool dataOpen = m_app && m_app->IsDataOpen();
    const bool noProject = m_app && m_app->IsProjectMode() && !dataOpen;
    auto setPane = [bar](int id, const QString &text) {
        if (auto *label = bar->findChild<QLabel *>(QString::number(id)))
            if (label->text() != text)
                label->setText(text);
    };
    const int individuals = CDataNode::GetRecordCount(0);
    const int families = CDataNode::GetRecordCount(1);
    setPane(PaneId::Individuals, (individuals == 0 && noProject)
                                     ? QString()
                                     : QStringLiteral("Individuals: %1").arg(qMax(individuals, 0)));
    setPane(PaneId::Families,
            (families == 0 && noProject) ? QString() : QStringLiteral("Families: %1").arg(qMax(families, 0)));
    QString language;
    if (!noProject) {
        // The project language as the header records it.
        language = QStringLiteral("English");
        CDataNode *headers = CDataNode::GetRecordRoot(11);
        if (CDataNode *header = headers ? headers->GetFirstChild() : nullptr)
            if (CDataNode *lang = header->FindChild(3070)) {
                QString text;
                lang->GetDisplayText(text, 0);
                if (!text.isEmpty())
                    language = text;
            }
    }
    setPane(PaneId::ProjectLanguage, language);
    setPane(PaneId::AutoCitation,
            CDataNode::IsAutoCitationOn() ? QStringLiteral("Auto-citation Enabled") : QString());
}

void CMainFrame::BeginProgress(qint64 total, const QString &text)
{
    if (m_progressShown)
        return;
    QStatusBar *bar = GetStatusBar(StatusBarId::Progress);
    if (!bar)
        return;
    QWidget *holder = bar->findChild<QWidget *>(QString::number(PaneId::ProgressControl));
    m_progress = new QProgressBar(holder);
    m_progress->setObjectName(QString::number(PaneId::ProgressCtrlId));
    m_progress->setTextVisible(false);
    if (holder && holder->layout())
        holder->layout()->addWidget(m_progress);
    m_progressDivisor = total < kProgressLimit ? 1 : int(total / kProgressLimit + 1);
    m_progressTotal = int(total / m_progressDivisor);
    m_progressLast = 0;
    if (QStatusBar *current = GetMessageBar())
        current->hide();
    bar->show();
    if (auto *label = bar->findChild<QLabel *>(QString::number(PaneId::ProgressText)))
        label->setText(text);
    if (m_progressTotal != 0)
        m_progress->setRange(0, m_progressTotal);
    m_progress->setValue(0);
    m_progressShown = true;
}

void CMainFrame::RestartProgress(qint64 total, const QString &text)
{
    if (!m_progressShown || !m_progress)
        return;
    m_progressDivisor = total < kProgressLimit ? 1 : int(total / kProgressLimit + 1);
    m_progressTotal = int(total / m_progressDivisor);
    m_progressLast = 0;
    m_progress->setRange(0, m_progressTotal);
    m_progress->setValue(0);
    if (!text.isEmpty())
        if (QStatusBar *bar = GetStatusBar(StatusBarId::Progress))
            if (auto *label = bar->findChild<QLabel *>(QString::number(PaneId::ProgressText)))
                label->setText(text);
}

void CMainFrame::SetProgress(qint64 position, const QString &text)
{
    if (!m_progressShown || !m_progress)
        return;
    if (position < 0) {
        m_progress->setValue(m_progress->maximum());
    } else {
        const int value = int(m_progressDivisor > 1 ? position / m_progressDivisor : position);
        if (value != m_progressLast) {
            m_progressLast = value;
            if (value < m_progressTotal)
                m_progress->setValue(value);
            else if (m_progressTotal > 0)
                m_progress->setValue(m_progressTotal);
        }
    }
    if (!text.isEmpty())
        if (QStatusBar *bar = GetStatusBar(StatusBarId::Progress))
            if (auto *label = bar->findChild<QLabel *>(QString::number(PaneId::ProgressText)))
                label->setText(text);
}

int CMainFrame::ProgressMaximum() const
{
    return m_progress ? m_progress->maximum() : 0;
}

int CMainFrame::ProgressValue() const
{
    return m_progress ? m_progress->value() : 0;
}

void CMainFrame::EndProgress(bool showFull)
{
    if (!m_progressShown)
        return;
    if (showFull && m_progress) {
        m_progress->setValue(m_progress->maximum());
        m_progress->repaint();
        QThread::msleep(400);
    }
    delete m_progress;
    m_progress = nullptr;
    m_progressDivisor = 1;
    m_progressLast = 0;
    m_progressTotal = 0;
    m_progressShown = false;
    if (QStatusBar *bar = GetStatusBar(StatusBarId::Progress))
        bar->hide();
    if (QStatusBar *current = GetStatusBar(m_messageBarId))
        current->show();
}

// ---------------------------------------------------------------------------
// Windows

void CMainFrame::OnSubViewInitialUpdate(CQkView *view, CSubView *subView)
{
    Q_UNUSED(view);
    if (m_navigation && subView)
        m_navigation->AddSubView(subView, true);
}

void CMainFrame::UnregisterSubView(CSubView *subView)
{
    if (m_navigation)
        m_navigation->RemoveSubView(subView);
}

void CMainFrame::RefreshNavigationLabels()
{
    if (m_navigation && m_navigation->isVisible())
        m_navigation->RefreshLabels();
}

void CMainFrame::ShowNavigationBarIfAllowed(bool show)
{
    if (m_navigation)
        m_navigation->setVisible(show && m_navigationShown);
}

void CMainFrame::HoldTitle(bool hold)
{
    m_titleHeld = hold;
    if (!hold)
        OnUpdateFrameTitle();
}

void CMainFrame::OnUpdateFrameTitle()
{
    if (!m_app || m_titleHeld)
        return;
    CQkDoc *doc = m_app->GetDocument();
    if (m_app->IsProjectMode() && !m_app->IsDataOpen()) {
        setWindowTitle(QStringLiteral("Lindorel"));
        return;
    }
    QString base;
    if (m_app->IsProjectMode())
        base = QStringLiteral("Lindorel Project");
    else if (doc && !doc->GetPathName().isEmpty())
        base = QStringLiteral("Standalone GEDCOM File (LIMITED FUNCTIONALITY)");
    else
        base = QStringLiteral("Lindorel");
    const QString title = doc ? doc->GetTitle() : QString();
    setWindowTitle(title.isEmpty() ? base : title + QStringLiteral(" - ") + base);
}

void CMainFrame::ShowNavigationBar(bool show)
{
    m_navigationShown = show;
    if (m_navigation) {
        m_navigation->setVisible(show);
        if (show)
            m_navigation->Relayout();
    }
}

bool CMainFrame::IsNavigationBarShown() const
{
    return m_navigationShown;
}

void CMainFrame::ApplyStartupLayout(bool showNavigationBar)
{
    m_navigationShown = Prefs::navPane;
    if (showNavigationBar && Prefs::navPane)
        ShowNavigationBar(true);
}

void CMainFrame::EnableMainMenus(bool enable)
{
    m_mainMenusEnabled = enable;
    for (QAction *action : menuBar()->actions()) {
        const QString title = stripAmpersand(action->text());
        if (title != QLatin1String("File") && title != QLatin1String("Help"))
            action->setEnabled(enable);
    }
    // The tool bar's buttons follow the menus at once.
    UpdateCommands();
    // A disabled command's reason shown on hover ("Open a project or a file
    // first") no longer holds once the data is open or closed: it goes.
    ShowStatusTip(QString());
}

bool CMainFrame::CommandGate(int id, QString *reason) const
{
    // While the data menus are disabled (no data is shown), so are their
    // commands on the tool bar and behind short-cuts; the File and Help
    // menus' commands keep their own rules.
    if (m_mainMenusEnabled || m_fileAndHelpCommands.contains(id))
        return true;
    if (reason)
        *reason = QStringLiteral("Open a project or a file first (File > Open...).");
    return false;
}

void CMainFrame::RestartAutoSaveTimer()
{
    if (m_app)
        m_app->SetAutoSaveDue(false);
    if (m_autoSaveTimer)
        killTimer(m_autoSaveTimer);
    m_autoSaveTimer = 0;
    if (Prefs::enableAutosave && Prefs::autosaveMins > 0)
        m_autoSaveTimer = startTimer(Prefs::autosaveMins * 60000);
}

void CMainFrame::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_autoSaveTimer && m_autoSaveTimer) {
        // Only marks the save as due: the idle processing saves.
        if (m_app)
            m_app->SetAutoSaveDue(true);
        killTimer(m_autoSaveTimer);
        m_autoSaveTimer = 0;
        return;
    }
    QMainWindow::timerEvent(event);
}

// ---------------------------------------------------------------------------
// File commands

void CMainFrame::OnFileOpen()
{
    if (!m_app)
        return;
    QString folder;
    m_app->GetDialogFolder(2, folder);
    QString path;
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        if (!script->Answer(folder, &path))
            return;
    } else if (UtCanShowModalBoxes()) {
        path = QFileDialog::getOpenFileName(this, tr("Open"), folder,
                                            tr("GEDCOM and project files (*.ged *.qk_proj);;All files (*)"));
    }
    if (path.isEmpty())
        return;
    m_app->SetDialogFolder(2, UtGetFolderOfPath(path, false));
    m_app->OpenDocumentFile(path);
}

void CMainFrame::OnFileSave()
{
    if (!m_app || !m_app->IsDataOpen() || !m_app->GetDocument())
        return;
    CQkDoc *doc = m_app->GetDocument();
    if (doc->GetPathName().isEmpty() && !doc->IsModified()) {
        SetMessageText(QStringLiteral("Nothing to save: this untitled file holds no changes."));
        return;
    }
    doc->DoFileSave();
}

// ---------------------------------------------------------------------------
// Closing

bool CMainFrame::OnClose()
{
    // Every plugin editor is asked first (a running script, unsaved text).
    if (!CanCloseAllPluginEditors())
        return false;
    if (m_autoSaveTimer)
        killTimer(m_autoSaveTimer);
    m_autoSaveTimer = 0;
    if (m_app) {
        m_app->SaveProjectSession();
        m_app->SaveWindowPlacements();
        m_app->CommitAllEdits(true);
        m_app->SetClosing(true);
    }
    SaveNamedListColumnSets();
    // The window layout is recorded before any question.
    Prefs::mainwinFull = isMaximized();
    const QRect normal = normalGeometry();
    if (normal.isValid())
        Prefs::windowRect[0] = Rect(normal.left(), normal.top(), normal.left() + normal.width(),
                                    normal.top() + normal.height());
    if (QMdiSubWindow *active = m_mdi->activeSubWindow())
        Prefs::subwinsFull = active->isMaximized();
    Prefs::navPane = m_navigationShown;
    CPrefs::SaveWindowState();

    if (m_app) {
        CQkDoc *doc = m_app->GetDocument();
        if (doc && doc->IsModified() && !doc->SaveModified()) {
            m_app->SetClosing(false);
            return false;
        }
        if (!m_app->QueryCloseViews(false)) {
            m_app->SetClosing(false);
            return false;
        }
        if (!OfferBackupOnExit()) {
            m_app->SetClosing(false);
            return false;
        }
        if (doc)
            doc->SetModifiedFlag(false);
        m_app->Broadcast(nullptr, BroadcastHint::ClearContents, nullptr, false);
        CPrefs::Save();
        m_app->CloseProject(true, true);
        CUndoLog::Clear();
    }
    return true;
}

// The backup question of the close: false when the user cancels the exit.
// Asked only when the file was saved in this session and has a path.
bool CMainFrame::OfferBackupOnExit()
{
    CQkDoc *doc = m_app ? m_app->GetDocument() : nullptr;
    if (!Prefs::backupPrompt || !doc || !m_app->IsFileSaved() || doc->GetPathName().isEmpty())
        return true;
    const bool project = m_app->IsProjectOpen() && !m_app->ProjectFilePath().isEmpty();
    QString name;
    if (project)
        m_app->GetProjectName(name);
    else
        name = doc->GetPathName();
    bool alwaysPrompt = true;
    const int choice = RunBackupExitPrompt(this, name, project, true, &alwaysPrompt);
    if (choice == BackupExitResult::Cancel)
        return false;
    if (!alwaysPrompt) {
        Prefs::backupPrompt = false;
        CPrefs::Save();
    }
    // A backup that fails or is cancelled at its file name does not stop the
    // exit: the data itself was saved before this question.
    switch (choice) {
    case BackupExitResult::Small:
        BackupProject(this, m_app, false, false, false);
        break;
    case BackupExitResult::Medium:
        BackupProject(this, m_app, true, false, false);
        break;
    case BackupExitResult::Full:
        BackupProject(this, m_app, true, true, false);
        break;
    default:
        break;
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // During a load the close box stops the load first; the window closes
    // once the load has ended.
    if (m_app && (m_app->IsLoading() || m_app->TaskProgress())) {
        m_app->RequestLoadCancel(true);
        event->ignore();
        return;
    }
    // Any other work behind a progress window (a report, an export, a
    // website or book build) is cancelled first, as its Cancel would; the
    // window closes once the work has stopped and its progress window is
    // gone (the project is not closed under work that still reads it).
    if (CUtProgressDlg::AnyShown()) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *progress = qobject_cast<CUtProgressDlg *>(w); progress && progress->isVisible())
                progress->Cancel();
        }
        event->ignore();
        auto *wait = new QTimer(this);
        wait->setInterval(50);
        connect(wait, &QTimer::timeout, this, [this, wait] {
            if (CUtProgressDlg::AnyShown())
                return;
            wait->deleteLater();
            close();
        });
        wait->start();
        return;
    }
    // A running query: the close box asks first (the status bar tells the
    // user to cancel it from the query tool bar); Yes stops the query and the
    // window closes once it has stopped, No lets it run on.
    if (m_app && !m_queryCloseAsked && CQryBarWnd::AnyRunInProgress()) {
        event->ignore();
        m_queryCloseAsked = true;
        const int answer = UtMessageBox(this, QStringLiteral("A query is running.  Stop the query and close Lindorel?"),
                                        QString(), kMbYesNo | kMbIconQuestion);
        m_queryCloseAsked = false;
        if (answer != kIdYes)
            return;
        const CWindowRequest cancel{.kind = SubViewKind::Query,
                                    .verb = WindowVerb::CancelRun,
                                    .then = [frame = QPointer<CMainFrame>(this)] {
                                        if (frame)
                                            frame->close();
                                    }};
        m_app->OpenWindow(cancel);
        if (!cancel.done)
            QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);   // it ended meanwhile
        return;
    }
    if (m_queryCloseAsked) {
        event->ignore();
        return;
    }
    // A date being typed is checked first; its fix-date dialog keeps the
    // window open.
    if (!CDataCtlDate::CheckWatchedDateBeforeClose()) {
        event->ignore();
        return;
    }
    if (!OnClose()) {
        event->ignore();
        return;
    }
    DestroyAllPluginEditors();
    m_closing = true;
    event->accept();
}
