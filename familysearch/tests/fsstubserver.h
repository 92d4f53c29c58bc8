#pragma once

// Stands in for the FamilySearch identity and API services in the tests, on
// the shared loopback server: answers are queued per path (the last one of a
// queue repeats), every request is recorded. It runs on the test's thread: the
// client's local event loop serves it while a request waits.

#include "familysearch/fsrequest.h"
#include "prefs/prefvalues.h"
#include "testing/localhttpserver.h"
#include "testing/testenv.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QUrl>
#include <QUrlQuery>

namespace FsTest {

struct StubAnswer
{
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

struct StubRequest
{
    QByteArray method;
    QString path;     // without the query
    QString query;
    QMap<QByteArray, QByteArray> headers;   // names in lower case
    QByteArray body;
};

inline QByteArray ReadFixture(const QString &name)
{
    QFile file(QStringLiteral(LINDOREL_SOURCE_DIR "/familysearch/tests/data/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StubServer
{
public:
    StubServer()
    {
        m_http.SetHandler([this](const LindorelTest::HttpRequest &r) { return Answer(r); });
    }

    QString Base() const { return m_http.BaseUrl(); }
    quint16 serverPort() const { return m_http.serverPort(); }
    void close() { m_http.close(); }

    // Points the client's two service addresses at this server.
    void UseForClient()
    {
        Prefs::wdFsTokenAddress = Base() + QStringLiteral("/cis-web/oauth2/v3/token");
        Prefs::wdFsApiAddress = Base();
    }

    // Forgets the answers queued for the path.
    void Clear(const QString &path) { m_answers.remove(path); }
    void Queue(const QString &path, StubAnswer answer) { m_answers[path].append(std::move(answer)); }
    void Json(const QString &path, const QByteArray &body, int status = 200) { Queue(path, {status, body, {}}); }
    void Fixture(const QString &path, const QString &file, int status = 200) { Json(path, ReadFixture(file), status); }
    // The persons of the fixture files person-<id>.json.
    void Persons(const QStringList &ids)
    {
        for (const QString &id : ids)
            Fixture(QStringLiteral("/platform/tree/persons/") + id, QStringLiteral("person-%1.json").arg(id));
    }
    void TooMany(const QString &path, const QByteArray &retryAfter)
    {
        StubAnswer a{429, QByteArray(), {}};
        if (!retryAfter.isNull())
            a.headers.append({"Retry-After", retryAfter});
        Queue(path, a);
    }

    QList<StubRequest> requests;
    // The paths asked for, in order.
    QStringList Paths() const
    {
        QStringList out;
        for (const StubRequest &r : requests)
            out << r.path;
        return out;
    }
    int CountOf(const QString &path) const { return int(Paths().count(path)); }

private:
    // Records the request and gives the next answer queued for its path (the
    // last one repeats); a path without answers is not found.
    LindorelTest::HttpResponse Answer(const LindorelTest::HttpRequest &r)
    {
        StubRequest request;
        request.method = r.method;
        const QUrl url(QString::fromLatin1(r.path));
        request.path = url.path();
        request.query = url.query(QUrl::FullyDecoded);
        for (auto it = r.headers.begin(); it != r.headers.end(); ++it)
            request.headers[it.key()] = it.value();
        request.body = r.body;
        requests.append(request);

        StubAnswer answer{404, QByteArray("{}"), {}};
        QList<StubAnswer> &queue = m_answers[request.path];
        if (!queue.isEmpty())
            answer = queue.size() > 1 ? queue.takeFirst() : queue.first();
        LindorelTest::HttpResponse response;
        response.status = answer.status;
        response.body = answer.body;
        response.contentType = "application/json";
        response.headers = answer.headers;
        response.close = true;
        return response;
    }

    LindorelTest::LocalHttpServer m_http;
    QHash<QString, QList<StubAnswer>> m_answers;
};

// Records the waits of the requests instead of sleeping.
class RecordingWait : public CFsWaitSink
{
public:
    QList<int> waits;
    bool SleepSeconds(int seconds) override
    {
        waits.append(seconds);
        return !cancel;
    }
    bool cancel = false;   // answer as a Cancel pressed in the wait window
};

} // namespace FsTest
