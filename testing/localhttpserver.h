#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests of network clients: every
// request is answered by a handler, optionally after a delay or never, with
// extra headers and the connection kept or closed, or with a body that never
// ends. It records the requests,
// counts the answers and the most requests it held open at once (so that tests
// can see parallel downloads). It runs on the test's thread, so it answers only
// while that thread turns its event loop. Never reaches beyond the loopback
// interface.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

namespace LindorelTest {

struct HttpRequest
{
    QByteArray method;
    QByteArray path;   // with the query
    QHash<QByteArray, QByteArray> headers;   // lower-case names
    QByteArray body;
};

struct HttpResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/octet-stream";
    QList<QPair<QByteArray, QByteArray>> headers;   // sent after the content type
    int delayMs = 0;      // answer after this long
    bool never = false;   // keep the connection open without answering
    bool close = false;   // "Connection: close", and close once written
    bool endless = false; // send the body over and over, without a length, until the client leaves
};

class LocalHttpServer : public QTcpServer
{
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    explicit LocalHttpServer(Handler handler = Handler()) : m_handler(std::move(handler))
    {
        listen(QHostAddress::LocalHost, 0);
    }
    ~LocalHttpServer() override
    {
        // Requests left unanswered end now, not when the client gives up.
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->abort();
    }
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    QList<HttpRequest> requests;
    int open = 0;   // requests received and not yet answered
    int peakOpen = 0;
    int answered = 0;

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer]() {
            buffer->append(socket->readAll());
            for (;;) {
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                HttpRequest request;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.path = first.value(1);
                for (int i = 1; i < lines.size(); ++i) {
                    const int colon = lines[i].indexOf(':');
                    if (colon > 0)
                        request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
                }
                const int length = request.headers.value("content-length").toInt();
                if (buffer->size() < end + 4 + length)
                    return;
                request.body = buffer->mid(end + 4, length);
                buffer->remove(0, end + 4 + length);
                Serve(socket, request);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void Serve(QTcpSocket *socket, const HttpRequest &request)
    {
        requests.append(request);
        ++open;
        peakOpen = qMax(peakOpen, open);
        const HttpResponse response = m_handler(request);
        if (response.never)
            return;   // the request stays open until the client gives up
        QPointer<QTcpSocket> guard(socket);
        auto answer = [this, guard, response]() {
            --open;
            if (!guard || guard->state() != QAbstractSocket::ConnectedState)
                return;
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
            out += "Content-Type: " + response.contentType + "\r\n";
            for (const auto &h : response.headers)
                out += h.first + ": " + h.second + "\r\n";
            if (response.endless) {
                // No length: the body lasts as long as the connection.
                guard->write(out + "Connection: close\r\n\r\n");
                const QByteArray piece = response.body.isEmpty() ? QByteArray(16384, 'x') : response.body;
                auto *feed = new QTimer(guard);
                QObject::connect(feed, &QTimer::timeout, guard, [guard, piece]() {
                    if (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < 4 * piece.size())
                        guard->write(piece);
                });
                feed->start(2);
                ++answered;
                return;
            }
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            out += response.close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
            out += response.body;
            guard->write(out);
            if (response.close)
                guard->disconnectFromHost();
            ++answered;
        };
        if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, this, answer);
        else
            answer();
    }

    Handler m_handler;
};

// Spins the event loop until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace LindorelTest
