#pragma once

// A small HTTP/1.1 server on 127.0.0.1 that stands in for the FamilySearch
// identity and API services in the tests: answers are queued per path (the
// last one of a queue repeats), every request is recorded. It runs on the
// test's thread: the client's local event loop serves it while a request waits.

#include "familysearch/fsrequest.h"
#include "prefs/prefvalues.h"
#include "testing/testenv.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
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

class StubServer : public QTcpServer
{
public:
    StubServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnData(socket); });
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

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
    void OnData(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        StubRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QUrl url(QString::fromLatin1(first.value(1)));
        request.path = url.path();
        request.query = url.query(QUrl::FullyDecoded);
        qsizetype length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            request.headers[name] = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        m_buffers.remove(socket);
        requests.append(request);

        StubAnswer answer{404, QByteArray("{}"), {}};
        QList<StubAnswer> &queue = m_answers[request.path];
        if (!queue.isEmpty())
            answer = queue.size() > 1 ? queue.takeFirst() : queue.first();
        QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
        out += "Content-Type: application/json\r\nConnection: close\r\n";
        for (const auto &h : answer.headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n" + answer.body;
        socket->write(out);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, QList<StubAnswer>> m_answers;
};

// Records the waits of the requests instead of sleeping.
class RecordingWait : public CFsWaitSink
{
public:
    QList<int> waits;
    void SleepSeconds(int seconds) override { waits.append(seconds); }
};

} // namespace FsTest
