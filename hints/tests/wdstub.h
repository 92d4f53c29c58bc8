#pragma once

// Test support for the record-hint client: a server on 127.0.0.1 that answers
// hint requests as the test tells it (per record id: an answer,
// a delay, a status code, malformed JSON, or no answer at all), request
// classes for both service slots that speak to it, and a recording host.

#include "hints/wdcachestore.h"
#include "hints/wdclient.h"
#include "hints/wdhostsink.h"
#include "hints/wdhttp.h"
#include "hints/wdrecord.h"
#include "hints/wdrequest.h"

#include "model/records/indrec.h"
#include "testing/localhttpserver.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <vector>

namespace WdStub {

// How the server answers the requests of one record id.
struct Behaviour
{
    int status = 200;
    QByteArray body = R"({"NewCount":0,"AcceptedCount":0,"RejectedCount":0,"Link":""})";
    int delayMs = 0;
    bool never = false;     // read the request, never answer
};

inline QByteArray CountsBody(int n, int a, int r, const QString &link)
{
    return QJsonDocument(QJsonObject{{"NewCount", n}, {"AcceptedCount", a}, {"RejectedCount", r}, {"Link", link}})
        .toJson(QJsonDocument::Compact);
}

// The shared loopback server, answering per record id. It runs on the test's
// (user-interface) thread: it can answer only while that thread keeps its
// event loop going, so a worker that blocked the thread would never get an
// answer.
class HintServer : public QObject
{
public:
    HintServer()
    {
        m_http.SetHandler([this](const LindorelTest::HttpRequest &r) {
            const int id = r.path.mid(r.path.lastIndexOf('/') + 1).toInt();
            m_received.append(id);
            const Behaviour b = m_behaviour.value(id, m_default);
            LindorelTest::HttpResponse response;
            response.status = b.status;
            response.body = b.body;
            response.contentType = "application/json";
            response.delayMs = b.delayMs;
            response.never = b.never;
            response.close = true;
            return response;
        });
    }

    QString Address() const { return m_http.BaseUrl() + QLatin1Char('/'); }
    void Set(int recordId, const Behaviour &b) { m_behaviour[recordId] = b; }
    void SetDefault(const Behaviour &b) { m_default = b; }
    // Record ids of the requests received, in order.
    const QList<int> &Received() const { return m_received; }
    int Answered() const { return m_http.answered; }

private:
    LindorelTest::LocalHttpServer m_http;
    QHash<int, Behaviour> m_behaviour;
    Behaviour m_default;
    QList<int> m_received;
};

// Asks the server of the slot's address setting, as the real requests will:
// POST <address>matches/<record id>, JSON counts back.
inline int StubExchange(int service, const WdExecuteParams &params, int recordId, bool refresh, int timeoutMs,
                        QJsonObject *answer)
{
    QByteArray cached;
    const WdCacheRead read = WdGetCacheStore().Read(service, params.context->cachePath, params.context->storageName,
                                                    recordId, &cached);
    if (read == WdCacheRead::Busy || read == WdCacheRead::Broken)
        return WdResult::CacheFailure;
    if (read == WdCacheRead::Found && !refresh) {
        *answer = QJsonDocument::fromJson(cached).object();
        return WdResult::Answered;
    }
    const QUrl url(WdServiceAddress(service) + QStringLiteral("matches/%1").arg(recordId));
    WdHttpReply reply;
    const WdHttpOutcome outcome =
        WdHttpPost(*params.context, url, {{"Content-Type", "application/json"}},
                   QByteArray("{\"id\":") + QByteArray::number(recordId) + "}", &reply, timeoutMs);
    if (outcome != WdHttpOutcome::Completed)
        return WdResult::Failed;
    if (reply.status == 401)
        return WdResult::Unauthorised;
    if (reply.status != 200)
        return WdResult::Failed;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return WdResult::Failed;
    *answer = doc.object();
    WdGetCacheStore().Write(service, params.context->cachePath, params.context->storageName, recordId, reply.body);
    return WdResult::Answered;
}

inline std::atomic<int> g_timeoutMs{5000};

class FmpRequest : public CWdFindmypastRequest
{
public:
    bool Prepare(CIndRec *individual) override
    {
        if (!individual)
            return false;
        recordId = individual->GetRecordId();
        return true;
    }
    int Execute(const WdExecuteParams &params, QString *) override
    {
        QJsonObject a;
        const int code = StubExchange(service, params, recordId, refresh, g_timeoutMs.load(), &a);
        if (code == WdResult::Answered) {
            newCount = a.value("NewCount").toInt();
            acceptedCount = a.value("AcceptedCount").toInt();
            rejectedCount = a.value("RejectedCount").toInt();
            link = a.value("Link").toString();
        }
        return code;
    }
};

class MhRequest : public CWdMyHeritageRequest
{
public:
    bool Prepare(CIndRec *individual) override
    {
        if (!individual)
            return false;
        recordId = individual->GetRecordId();
        return true;
    }
    int Execute(const WdExecuteParams &params, QString *statusText) override
    {
        QJsonObject a;
        int code = StubExchange(service, params, recordId, refresh, g_timeoutMs.load(), &a);
        if (code == WdResult::Answered && a.value("return").toInt() == 5) {
            *statusText = a.value("message").toString();
            code = WdResult::StopService;
        }
        if (code == WdResult::Answered) {
            recordPending = a.value("NewCount").toInt();
            smartPending = a.value("AcceptedCount").toInt();
            link = a.value("Link").toString();
        } else {
            error = true;
        }
        return code;
    }
};

template <class R>
class Factory : public CWdRequestFactory
{
public:
    CWdRequest *CreateRequest() override { return new R; }
};

// A cache that can be told to be unusable.
class Cache : public CWdCacheStore
{
public:
    std::atomic<bool> busy{false};
    WdCacheRead Read(int, const QString &, const QString &, int, QByteArray *) override
    {
        return busy.load() ? WdCacheRead::Busy : WdCacheRead::NotFound;
    }
    bool Write(int, const QString &, const QString &, int, const QByteArray &) override { return true; }
};

// The application as the client sees it, recording what it is told. With
// `window` on it behaves like a window showing `shown`: it drops its entries
// on RecordHintsStopping and acquires them again on RecordHintsRestarted.
class Host : public CWdHostSink
{
public:
    bool projectOpen = true;
    QString cacheFolder;
    QString userId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    std::vector<BroadcastHint> hints;
    int updates = 0;
    int rechecks = 0;
    std::vector<std::pair<int, int>> stops;
    bool window = false;
    std::vector<CIndRec *> shown;
    std::vector<CWdRec *> held;

    bool IsProjectOpen() override { return projectOpen; }
    QString GetCacheFolder() override { return cacheFolder; }
    QString GetUserId() override { return userId; }
    void Broadcast(BroadcastHint hint, void *) override
    {
        hints.push_back(hint);
        if (!window)
            return;
        if (hint == BroadcastHint::RecordHintsStopping)
            ReleaseAll();
        if (hint == BroadcastHint::RecordHintsRestarted)
            for (CIndRec *ind : shown)
                held.push_back(CWdRec::Acquire(ind));
    }
    void OnRecordHintsUpdated() override { ++updates; }
    void OnServiceStatusRecheck() override { ++rechecks; }
    void OnServiceStopped(int service, int reason) override { stops.emplace_back(service, reason); }
    void LogTimestamped(const QString &line) override
    {
        QMutexLocker locker(&m_logLock);
        m_log.append(line);
    }
    void LogQueueLine(const QString &line, const QString &) override { LogTimestamped(line); }
    QStringList Log()
    {
        QMutexLocker locker(&m_logLock);
        return m_log;
    }
    void ReleaseAll()
    {
        for (CWdRec *e : held)
            CWdRec::Release(e);
        held.clear();
    }

private:
    QMutex m_logLock;   // log lines come from the workers
    QStringList m_log;
};

} // namespace WdStub
