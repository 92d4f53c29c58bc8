#include "app/recordtoolshost.h"

#include "app/broadcastsink.h"
#include "app/logfiles.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "recordlists/ui/recordssubview.h"
#include "records/ui/recordtoolsui.h"
#include "recordlists/namedlist.h"

#include <QObject>

#include <memory>

namespace {

// Passes the broadcast on to a tool window while the window lives.
class CToolBroadcastRelay : public QObject, public CQkBroadcastSink
{
public:
    CToolBroadcastRelay(QObject *owner, std::function<void(BroadcastHint)> onHint)
        : QObject(owner), m_onHint(std::move(onHint))
    {
    }
    void OnBroadcastUpdate(CQkView *, BroadcastHint hint, void *) override
    {
        if (m_onHint)
            m_onHint(hint);
    }

private:
    std::function<void(BroadcastHint)> m_onHint;
};

class CAppRecordToolsHost : public CRecordToolsHost
{
public:
    explicit CAppRecordToolsHost(CQkApp *app) : m_app(app) {}
    void OpenResultSet(CQkResultSet *resultSet) override { m_app->OpenResultSet(resultSet); }
    void ShowNamedList(const QString &name) override
    {
        CNamedList *list = FindNamedList(name);
        if (!list)
            return;
        m_app->OpenRecordsWindow(0, false);
        CQkView *view = nullptr;
        if (auto *records = dynamic_cast<CRecordsSubView *>(m_app->FindRecordsWindow(&view, false)))
            records->SelectNamedList(list);
    }
    void CommitAllEdits() override { m_app->CommitAllEdits(true); }
    void ListenToBroadcasts(QObject *owner, std::function<void(BroadcastHint)> onHint) override
    {
        new CToolBroadcastRelay(owner, std::move(onHint));
    }
    bool IsProjectOpen() const override { return m_app->IsProjectOpen(); }
    void RunValidation(int flags) override
    {
        Q_UNUSED(flags);   // the validation corrects what it can either way
        RunValidationAndShow(m_app, m_app->GetMainFrame());
    }

private:
    CQkApp *m_app;   // not owned
};

} // namespace

void InstallRecordToolsHost(CQkApp *app)
{
    static std::unique_ptr<CAppRecordToolsHost> host;
    host.reset(app ? new CAppRecordToolsHost(app) : nullptr);
    SetRecordToolsHost(host.get());
}
