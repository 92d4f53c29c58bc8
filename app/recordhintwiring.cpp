#include "app/recordhintwiring.h"

#include "projects/ui/deffiles.h"
#include "app/logfiles.h"
#include "focus/ui/focussubview.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "model/tree/datatree.h"
#include "hints/wdcachestore.h"
#include "hints/wdclient.h"
#include "hints/wdfilestore.h"
#include "hints/wdfindmypast.h"
#include "hints/wdhostsink.h"
#include "hints/wdmyheritage.h"
#include "hints/ui/wdlookupdlg.h"
#include "app/notificationsdlg.h"

#include <QWidget>

namespace {

// Lives as long as the process: a worker that a stop gave up waiting for may
// still write its last log line after the client was taken down (the log
// needs no application object).
class AppRecordHintHost final : public CWdHostSink
{
public:
    CQkApp *m_app = nullptr;   // not owned; set while registered

    bool IsProjectOpen() override { return m_app->IsProjectOpen(); }
    QString GetCacheFolder() override
    {
        QString folder;
        m_app->GetProjectFolder(ProjectFolder::Cache, folder, false);
        return folder;
    }
    QString GetUserId() override { return ::GetUserId(); }
    void Broadcast(BroadcastHint hint, void *object) override { m_app->Broadcast(nullptr, hint, object, false); }
    void OnRecordHintsUpdated() override
    {
        for (CQkView *view = m_app->FindNextView(nullptr, SubViewKind::Focus); view;
             view = m_app->FindNextView(view, SubViewKind::Focus))
            if (auto *focus = qobject_cast<CSubViewRelship *>(view->GetSubView()))
                focus->OnRecordHintsUpdated();
    }
    void OnServiceStatusRecheck() override
    {
        m_app->FetchServiceStatus();
    }
    void OnServiceStopped(int service, int reason) override
    {
        ShowNotifications(m_app, service == 1 ? 3 : 4, QString(), reason);
    }
    void LogTimestamped(const QString &line) override { DiagLogTimestamped(line); }
    void LogQueueLine(const QString &line, const QString &logName) override { DiagLogQueueLine(line, logName); }
};

AppRecordHintHost g_appRecordHintHost;
bool g_appRecordHintsRegistered = false;
int g_appRecordHintResetHook = 0;   // the data-reset hook (0: none)
bool g_appRecordHintWork = false;   // the record-hint work flag

} // namespace

void RegisterAppRecordHints(CQkApp *app, QObject *mainFrame)
{
    g_appRecordHintHost.m_app = app;
    g_appRecordHintsRegistered = true;
    SetWdHostSink(&g_appRecordHintHost);
    // Both services' requests, their answers kept in the project's cache files.
    WdSetCacheStore(WdCompoundFileStore());
    FmpRegisterRequests(true);
    MhRegisterRequests(true);
    // The matches callout that the Focus Window's badges open.
    RegisterRecordHintsUi(qobject_cast<QWidget *>(mainFrame));
    WdInit(mainFrame);
    // Whenever the record tree drops its records (project closed, new
    // project, before a load) the workers stop: record ids change meaning.
    if (!g_appRecordHintResetHook)
        g_appRecordHintResetHook = AddDataResetHook([] { WdStopWorker(); });
}

void UnregisterAppRecordHints()
{
    if (!g_appRecordHintsRegistered)
        return;
    g_appRecordHintsRegistered = false;
    if (g_appRecordHintResetHook) {
        RemoveDataResetHook(g_appRecordHintResetHook);
        g_appRecordHintResetHook = 0;
    }
    WdStopWorker();
    WdShutdown();
    UnregisterRecordHintsUi();
    FmpRegisterRequests(false);
    MhRegisterRequests(false);
    WdSetCacheStore(nullptr);
    SetWdHostSink(nullptr);
    g_appRecordHintHost.m_app = nullptr;
}

void SetAppRecordHintWork(CQkApp *app)
{
    // The flag is set from a user's action (or a broadcast); the idle pass
    // that follows it takes the entries.
    Q_UNUSED(app);
    g_appRecordHintWork = true;
}

bool IsAppRecordHintWorkSet()
{
    return g_appRecordHintWork;
}

bool AppDoRecordHintWork(CQkApp *app)
{
    if (!g_appRecordHintWork)
        return false;
    if (app && AreRecordHintsEnabled()) {
        for (CQkView *view = app->FindNextView(nullptr, SubViewKind::Focus); view;
             view = app->FindNextView(view, SubViewKind::Focus))
            if (auto *focus = qobject_cast<CSubViewRelship *>(view->GetSubView()))
                if (focus->DoRecordHintWork())
                    return true;
    }
    g_appRecordHintWork = false;
    return false;
}
