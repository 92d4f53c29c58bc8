#include "app/mainframe.h"

#include "app/childframe.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "app/subview.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utpath.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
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
    delete m_progress;
    m_progress = nullptr;
    // The windows go while this frame is still whole: their activation
    // signals must not reach a half-destroyed frame.
    if (m_mdi)
        disconnect(m_mdi, nullptr, this, nullptr);
    if (m_navigation)
        disconnect(m_navigation, nullptr, this, nullptr);
    delete centralWidget();
    m_mdi = nullptr;
    m_navigation = nullptr;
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

    m_navigation = new QListWidget(central);
    m_navigation->setObjectName(QStringLiteral("77"));
    m_navigation->setMaximumWidth(200);
    m_navigation->hide();
    connect(m_navigation, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        auto *view = static_cast<CQkView *>(item->data(Qt::UserRole).value<void *>());
        if (m_app && m_app->GetDocument() && m_app->GetDocument()->GetViews().contains(view))
            ActivateViewFrame(view);
    });
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    connect(m_mdi, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *window) { OnMdiActivated(window); });
    row->addWidget(m_navigation);
    row->addWidget(m_mdi, 1);
    column->addLayout(row, 1);

    m_commands = new CCommandTable(this);
    m_commands->SetRouter([this](int id) {
        CQkView *view = GetActiveView();
        return view && view->OnCmdMsg(id);
    });
    m_commands->SetUpdateRouter([this](int id, bool *enabled, bool *checked) {
        CQkView *view = GetActiveView();
        return view && view->GetSubView() && view->GetSubView()->OnUpdateCommand(id, enabled, checked);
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
            for (int pane : {int(PaneId::ProjectLanguage), 59464, 59462, 59463, 56, int(PaneId::AutoCitation)})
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
            for (int pane : {int(PaneId::ProjectLanguage), 33663, int(PaneId::AutoCitation)})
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

void CMainFrame::CreateCommands()
{
    CCommandTable *t = m_commands;
    auto dataOpen = [this](CCmdUI &ui) { ui.enabled = m_app && m_app->IsDataOpen(); };
    const QKeySequence open = QKeySequence::Open, save = QKeySequence::Save, undo = QKeySequence::Undo,
                       redo = QKeySequence::Redo;
    t->Add(CommandId::FileOpen, tr("&Open..."), [this] { OnFileOpen(); }, {}, &open);
    t->Add(CommandId::FileSave, tr("&Save"), [this] { OnFileSave(); }, dataOpen, &save);
    t->Add(CommandId::FileClose, tr("&Close Project/File"),
           [this] { if (m_app) m_app->CloseProject(false, true); }, dataOpen);
    t->Add(CommandId::AppExit, tr("E&xit"), [this] { close(); });
    for (int i = 0; i < 9; ++i) {
        t->Add(CommandId::FileMru1 + i, QString(),
               [this, i] {
                   const QStringList files = m_app ? m_app->GetRecentFiles() : QStringList();
                   if (i < files.size())
                       m_app->OpenDocumentFile(files[i]);
               },
               [this, i](CCmdUI &ui) {
                   const QStringList files = m_app ? m_app->GetRecentFiles() : QStringList();
                   ui.enabled = i < files.size();
                   if (ui.enabled)
                       ui.text = QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]);
               });
    }
    t->Add(CommandId::EditUndo, tr("&Undo"), [] { CUndoLog::Undo(); },
           [](CCmdUI &ui) { ui.enabled = CUndoLog::GetUndoText(); }, &undo);
    t->Add(CommandId::EditRedo, tr("&Redo"), [] { CUndoLog::Redo(); },
           [](CCmdUI &ui) { ui.enabled = CUndoLog::GetRedoText(); }, &redo);
    t->Add(CommandId::ViewRecordsWindow, tr("&Records Window"),
           [this] {
               if (!m_app)
                   return;
               if (CQkView *view = m_app->FindNextView(nullptr, SubViewKind::Records))
                   ActivateViewFrame(view);
               else
                   m_app->OpenView(SubViewKind::Records);
           },
           dataOpen);
    t->Add(CommandId::ViewNavigationBar, tr("&Navigation Bar"),
           [this] {
               if (m_app && m_app->IsDataOpen())
                   ShowNavigationBar(!IsNavigationBarShown());
           },
           [this](CCmdUI &ui) {
               ui.enabled = m_app && m_app->IsDataOpen();
               ui.checkable = true;
               ui.checked = IsNavigationBarShown();
           });
    t->Add(CommandId::WindowCascade, tr("&Cascade"), [this] { m_mdi->cascadeSubWindows(); });
    t->Add(CommandId::WindowTileHorz, tr("&Tile"), [this] { m_mdi->tileSubWindows(); });
    t->Add(CommandId::WindowCloseNonEssential, tr("Close All &Non-essential Windows"),
           [this] {
               if (!m_app || !m_app->GetDocument())
                   return;
               const QList<CQkView *> views = m_app->GetDocument()->GetViews();
               for (CQkView *view : views)
                   if (view->GetFrame() && !view->GetFrame()->IsMainDataWindow())
                       CloseViewFrame(view);
           },
           [this](CCmdUI &ui) {
               ui.enabled = false;
               if (m_app && m_app->GetDocument())
                   for (CQkView *view : m_app->GetDocument()->GetViews())
                       if (view->GetFrame() && !view->GetFrame()->IsMainDataWindow())
                           ui.enabled = true;
           });
    t->Add(CommandId::ViewLockWindow, tr("&Lock Window (prevent reuse)"), [] {},
           [this](CCmdUI &ui) {
               CQkView *view = GetActiveView();
               const bool canLock = view && view->GetSubView() && view->GetSubView()->CanLock();
               ui.checkable = true;
               ui.enabled = canLock;
               ui.checked = canLock ? !view->IsReusable() : (view && view->GetViewKind() == SubViewKind::Diagram);
           });
    t->Add(CommandId::Placeholder, QString(), {}, [](CCmdUI &ui) { ui.enabled = false; });
    auto helpPage = [this](const QString &page) {
        QString folder;
        if (m_app)
            m_app->GetInstallationFolder(folder);
        return folder.isEmpty() ? QString() : folder + QStringLiteral("Help/") + page;
    };
    auto openHelp = [this, helpPage](const QString &page) {
        return [this, helpPage, page] {
            const QString path = helpPage(page);
            if (!path.isEmpty() && QFileInfo::exists(path))
                UtShellExecute(this, QStringLiteral("open"), path, QString(), QString(), 1, nullptr);
        };
    };
    auto helpInstalled = [helpPage](const QString &page) {
        return [helpPage, page](CCmdUI &ui) {
            const QString path = helpPage(page);
            ui.enabled = !path.isEmpty() && QFileInfo::exists(path);
        };
    };
    const QString welcome = QStringLiteral("welcometolindorel.html");
    const QString started = QStringLiteral("getting_started.htm");
    t->Add(CommandId::HelpFinder, tr("Lindorel &Help"), openHelp(welcome), helpInstalled(welcome));
    t->Add(CommandId::HelpGettingStarted, tr("&Getting Started"), openHelp(started), helpInstalled(started));
    t->Add(CommandId::HelpSearch, tr("&Search Help..."), openHelp(welcome), helpInstalled(welcome));
}

void CMainFrame::CreateMenus()
{
    QMenuBar *bar = menuBar();
    auto add = [this](QMenu *menu, int id) {
        if (QAction *action = m_commands->Action(id))
            menu->addAction(action);
    };
    QMenu *file = bar->addMenu(tr("&File"));
    add(file, CommandId::FileOpen);
    add(file, CommandId::FileSave);
    add(file, CommandId::FileClose);
    file->addSeparator();
    for (int i = 0; i < 9; ++i)
        add(file, CommandId::FileMru1 + i);
    file->addSeparator();
    add(file, CommandId::AppExit);
    QMenu *edit = bar->addMenu(tr("&Edit"));
    add(edit, CommandId::EditUndo);
    add(edit, CommandId::EditRedo);
    QMenu *view = bar->addMenu(tr("&View"));
    add(view, CommandId::ViewRecordsWindow);
    add(view, CommandId::ViewNavigationBar);
    QMenu *window = bar->addMenu(tr("&Window"));
    add(window, CommandId::WindowCascade);
    add(window, CommandId::WindowTileHorz);
    add(window, CommandId::WindowCloseNonEssential);
    add(window, CommandId::ViewLockWindow);
    QMenu *help = bar->addMenu(tr("&Help"));
    add(help, CommandId::HelpFinder);
    add(help, CommandId::HelpGettingStarted);
    add(help, CommandId::HelpSearch);
    for (QMenu *menu : {file, edit, view, window, help})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
}

void CMainFrame::CreateToolBars()
{
    m_standardBar = addToolBar(tr("Standard"));
    m_standardBar->setObjectName(QStringLiteral("518"));
    m_standardBar->addAction(m_commands->Action(CommandId::FileOpen));
    m_standardBar->addAction(m_commands->Action(CommandId::FileSave));
}

QMenu *CMainFrame::FindMenu(const QString &title) const
{
    for (QAction *action : menuBar()->actions())
        if (action->menu() && stripAmpersand(action->text()) == stripAmpersand(title))
            return action->menu();
    return nullptr;
}

bool CMainFrame::ExecuteCommand(int id)
{
    return m_commands && m_commands->Execute(id);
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
    if (view)
        view->OnActivateView(true, view, previous);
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
    setPane(PaneId::AutoCitation, QString());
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
    if (!m_navigation || !subView)
        return;
    QString title;
    subView->GetShortTitle(title);
    auto *item = new QListWidgetItem(title, m_navigation);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(view)));
    item->setData(Qt::UserRole + 1, QVariant::fromValue(static_cast<void *>(subView)));
    m_navigation->setCurrentItem(item);
}

void CMainFrame::UnregisterSubView(CSubView *subView)
{
    if (!m_navigation)
        return;
    for (int i = m_navigation->count() - 1; i >= 0; --i)
        if (m_navigation->item(i)->data(Qt::UserRole + 1).value<void *>() == subView)
            delete m_navigation->takeItem(i);
}

void CMainFrame::SetMenuForSubView(CSubView *subView)
{
    m_menuKind = subView ? subView->GetViewKind() : -1;
    if (m_navigation && subView)
        for (int i = 0; i < m_navigation->count(); ++i)
            if (m_navigation->item(i)->data(Qt::UserRole + 1).value<void *>() == subView)
                m_navigation->setCurrentRow(i);
    UpdateCommands();
    if (m_app && subView)
        m_app->OnSubViewActivated(subView->GetParentView());
}

void CMainFrame::OnUpdateFrameTitle()
{
    if (!m_app)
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
    if (m_navigation)
        m_navigation->setVisible(show);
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
    for (QAction *action : menuBar()->actions()) {
        const QString title = stripAmpersand(action->text());
        if (title != QLatin1String("File") && title != QLatin1String("Help"))
            action->setEnabled(enable);
    }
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
    if (m_app && m_app->IsDataOpen() && m_app->GetDocument())
        m_app->GetDocument()->DoFileSave();
}

// ---------------------------------------------------------------------------
// Closing

bool CMainFrame::OnClose()
{
    if (m_autoSaveTimer)
        killTimer(m_autoSaveTimer);
    m_autoSaveTimer = 0;
    if (m_app) {
        m_app->SaveProjectSession();
        m_app->CommitAllEdits(true);
        m_app->SetClosing(true);
    }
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
        if (doc)
            doc->SetModifiedFlag(false);
        m_app->Broadcast(nullptr, 2, nullptr, false);
        CPrefs::Save();
        m_app->CloseProject(true, true);
        CUndoLog::Clear();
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
    if (m_app && m_app->IsLoading()) {
        m_app->RequestLoadCancel(true);
        event->ignore();
        return;
    }
    if (!OnClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
}
