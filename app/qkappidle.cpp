// Idle processing of the application object: background upkeep spread over
// the idle calls that follow each burst of events, in stages by idle count.

#include "core/ui/appwaitcursor.h"
#include "core/ui/progressdlg.h"
#include "query/ui/querywnd.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "propbox/propertydlg.h"
#include "app/qkapp.h"
#include "app/qkapp_p.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "media/thumbloader.h"
#include "model/facts/factset.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"
#include "hints/wdclient.h"
#include "app/recordhintwiring.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

namespace {

// The trace line of a stage or an exit (written when the level asks for it).
void idleTrace(CQkApp *app, int level, const char *text)
{
    if (Prefs::traceLevel >= level)
        app->WriteTrace(QStringLiteral("CQkApp::OnIdle - ") + QLatin1String(text), true);
}

// False when the control lies in a child window of the main frame other than
// the one that is active (or becomes active with the program).
bool inActiveChildWindow(CMainFrame *frame, QWidget *control)
{
    for (QWidget *w = control; w && w != frame; w = w->parentWidget())
        if (auto *child = qobject_cast<QMdiSubWindow *>(w))
            return frame->MdiArea() && child == frame->MdiArea()->currentSubWindow();
    return true;
}

} // namespace

void CQkApp::StartIdleProcessing()
{
    if (!d->idleDriver)
        d->idleDriver = std::make_unique<CIdleDriver>([this](long count) { return OnIdle(count); });
    d->idleDriver->Kick();
}

void CQkApp::StopIdleProcessing()
{
    d->idleDriver.reset();
}

long CQkApp::CurrentIdleCount() const
{
    return d->idleCount;
}

void CQkApp::AddIdleSink(CQkOnIdleSink *sink)
{
    if (!sink)
        return;
    RemoveIdleSink(sink);
    d->idleSinks.insert(d->idleSinks.begin(), sink);
}

void CQkApp::RemoveIdleSink(CQkOnIdleSink *sink)
{
    std::erase(d->idleSinks, sink);
}

void CQkApp::SetPendingFollowRecord(CRecordNode *record)
{
    if (IsProjectModeWithoutProject())
        return;
    d->pendingPropertyBoxRecord = record;
    // A selection made by the program itself (no input event follows it)
    // still gets its idle pass.
    if (record && d->idleDriver)
        d->idleDriver->Kick();
}

CRecordNode *CQkApp::PendingFollowRecord() const
{
    return d->pendingPropertyBoxRecord;
}

int CQkApp::PendingIdleCommand() const
{
    return d->pendingIdleCommand;
}

void CQkApp::OnActivateApp(bool active, QWidget *focus)
{
    d->appActive = active;
    if (!active) {
        // The data-entry control (or tree box) that had the focus gets it
        // back once the program is active again.
        auto returnsFocus = [](const QWidget *w) {
            return w && (w->inherits("CDataCtl") || w->inherits("CTreeBox"));
        };
        d->focusReturn = focus && (returnsFocus(focus) || returnsFocus(focus->parentWidget())) ? focus : nullptr;
        HideTrackingTip(nullptr);
        return;
    }
    CheckReloadOnActivate();
}

bool CQkApp::OnIdle(long count)
{
    struct CountScope
    {
        long &value;
        long saved;
        CountScope(long &v, long c) : value(v), saved(v) { value = c; }
        ~CountScope() { value = saved; }
    } scope(d->idleCount, count);

    idleTrace(this, 11, "A1)");
    // The record tree must not be touched while a file loads, nor while a
    // modal box waits for an answer (closing it starts a new pause).
    if (d->loading || QApplication::activeModalWidget())
        return false;

    // The framework's own step: command states of menus and tool bars at
    // count 0, which always asks for more time.
    if (count == 0) {
        if (d->frame)
            d->frame->UpdateCommands();
        idleTrace(this, 12, "Exit (E1)");
        return true;
    }
    // While a query runs on its worker, or a long task serves events under
    // its progress window, only the command states follow: the program's own
    // idle work (commits, refreshes, auto-save) waits.
    if (CQryBarWnd::AnyRunInProgress() || CUtProgressDlg::AnyShown())
        return false;

    if (count == 1) {
        idleTrace(this, 13, "A2)");
        // 1. A record waiting for the Property Box: nothing else this pass.
        if (CRecordNode *record = d->pendingPropertyBoxRecord) {
            d->pendingPropertyBoxRecord = nullptr;
            if (!record->IsDeleted())
                SyncPropertyBox(this, record);
            return true;
        }
        // 2. Once per opened file: every picture's thumbnail is queued for the
        // background loader, unless thumbnails are switched off ("Thumbnails" 2).
        if (!d->thumbnailPreloadDone && CUndoLog::IsRecordingOn()) {
            d->thumbnailPreloadDone = true;
            if (Prefs::thumbnails != 2)
                CThumbLoader::QueueAllMedia();
        }
        // 3. Undo upkeep: everything since the last pass is one undo step.
        if (CUndoLog::IsResetRequested()) {
            CUndoLog::Clear();
            CUndoLog::Reset();
        } else {
            CUndoLog::ClearReplayMarker();
            if (CUndoLog::IsStepOpen() || CUndoLog::EndedWhileNested())
                CUndoLog::EndStep();
            const int levels = qMax(10, Prefs::maxUndoLevels);
            if (CUndoLog::GetStepCount() > levels && !CUndoLog::GetRedoText())
                CUndoLog::TrimToLevel(levels);
        }
        // 4. The active window's own share.
        if (CSubView *sub = GetActiveSubView())
            sub->OnIdle();
        // 6. The Property Box follows the active window's selection; its
        // page shown does its own idle work.
        FollowSelectionInPropertyBox(this);
        if (CPropertyDlg *box = FindPropertyBox(this))
            box->OnIdle();
        // Focus return after the program was activated again. A window
        // made active since (a command run as the program came back opened
        // one) keeps its place: the focus goes back only within the window
        // that is active now.
        if (d->focusReturn && d->appActive) {
            QWidget *control = d->focusReturn;
            QWidget *focused = QApplication::focusWidget();
            if (control->isVisible() && d->frame && control->window() == d->frame.get() &&
                (!focused || focused->window() == d->frame.get()) && focused != control &&
                !(focused && (focused->inherits("CDataCtl") ||
                              (focused->parentWidget() && focused->parentWidget()->inherits("CDataCtl")))) &&
                inActiveChildWindow(d->frame.get(), control))
                control->setFocus(Qt::OtherFocusReason);
            d->focusReturn = nullptr;
        }
        // 11. Navigation bar captions.
        if (d->frame)
            d->frame->RefreshNavigationLabels();
        // 12. Registered sinks, newest first; a sink may remove itself (or
        // another) while it is called.
        const std::vector<CQkOnIdleSink *> sinks = d->idleSinks;
        for (CQkOnIdleSink *sink : sinks)
            if (std::find(d->idleSinks.begin(), d->idleSinks.end(), sink) != d->idleSinks.end())
                sink->OnIdleSink();
        idleTrace(this, 12, "Exit (E2)");
        return true;
    }

    if (count == 2) {
        idleTrace(this, 14, "A3)");
        // 1. Auto-save when due.
        if (d->autoSaveDue) {
            d->autoSaveDue = false;
            d->autoSaving = true;
            try {
                if (d->frame && d->document && !d->document->GetPathName().isEmpty() &&
                    d->document->IsModified())
                    SaveShowingAutoSave();
                if (d->frame)
                    d->frame->RestartAutoSaveTimer();
            } catch (...) {
            }
            d->autoSaving = false;
        }
        // 2. Refreshes asked for by other running instances.
        if (d->deferredRefresh)
            ProcessDeferredRefreshes();
        idleTrace(this, 12, "Exit (E3)");
        return true;
    }

    if (count == 3 && d->pendingIdleCommand) {
        idleTrace(this, 14, "A4)");
        const int command = d->pendingIdleCommand;
        d->pendingIdleCommand = 0;
        if (command == 14)
            CPrefs::ShowBeginnersHelp(14, 211);
        idleTrace(this, 12, "Exit (E4)");
        return true;
    }

    // Background steps: none of the windows with background work (Note
    // Window, Focus Window record hints) is part of the program yet.
    idleTrace(this, 14, "A5)");
    // One record-hint entry of the Focus Window per pass while it has some to take.
    const bool hintWork = AppDoRecordHintWork(this);
    idleTrace(this, 12, "Exit (E8)");
    return WdOnIdle() || hintWork;
}

void CQkApp::SaveShowingAutoSave()
{
    CAppWaitCursor wait;
    const QString shown = d->frame ? d->frame->PaneText(PaneId::SubMessage) : QString();
    if (d->frame)
        d->frame->SetMessageText(QStringLiteral("Auto-saving..."));
    d->document->DoFileSave();
    if (d->frame)
        d->frame->SetMessageText(shown);
}

void CQkApp::SaveForTermination()
{
    Trace(0, QStringLiteral("CQkApp::SaveForTermination"));
    try {
        CommitAllEdits(true);
        // What the auto-save would save: the open file with a name, modified.
        if (Prefs::enableAutosave && d->document && !d->document->GetPathName().isEmpty() &&
            d->document->IsModified()) {
            d->autoSaving = true;
            d->document->DoFileSave();
            d->autoSaving = false;
        }
    } catch (...) {
        d->autoSaving = false;
    }
}

CIdleDriver::CIdleDriver(std::function<bool(long)> idle, QObject *parent)
    : QObject(parent), m_idle(std::move(idle))
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CIdleDriver::~CIdleDriver()
{
    m_timer.stop();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void CIdleDriver::Kick()
{
    m_count = 0;
    if (!m_timer.isActive())
        m_timer.start(0, this);
}

bool CIdleDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (m_inIdle)
        return false;
    switch (event->type()) {
    // What a person or a timer causes: a new burst of messages.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowActivate:
    case QEvent::MetaCall:
        Kick();
        break;
    case QEvent::Timer:
        if (static_cast<QTimerEvent *>(event)->timerId() != m_timer.timerId())
            Kick();
        break;
    default:
        if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser)
            Kick();
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CIdleDriver::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_inIdle = true;
    bool more = false;
    try {
        more = m_idle && m_idle(m_count);
    } catch (...) {
        more = false;
    }
    m_inIdle = false;
    ++m_count;
    if (!more)
        m_timer.stop();
}
