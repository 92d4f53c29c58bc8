// Text downloads against a server on the loopback address: the body is read as
// UTF-16LE, failures leave the text empty.

#include "core/utdownload.h"

#include "testing/localhttpserver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <QTcpServer>
#include <QTcpSocket>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

// A one-reply HTTP server on 127.0.0.1, run on its own thread so that the
// blocking download can talk to it.
class OneReplyServer : public QThread
{
public:
    OneReplyServer(QByteArray status, QByteArray body) : m_status(std::move(status)), m_body(std::move(body)) {}
    ~OneReplyServer() override { wait(5000); }

    // Starts the thread and waits until it listens; 0 when it could not.
    quint16 Start()
    {
        start();
        m_ready.acquire();
        return m_port;
    }

protected:
    void run() override
    {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, 0))
            m_port = server.serverPort();
        m_ready.release();
        if (!m_port || !server.waitForNewConnection(5000))
            return;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        QByteArray request;
        while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(5000))
            request += socket->readAll();
        const QByteArray reply = "HTTP/1.1 " + m_status
                                 + "\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                                 + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
        socket->write(reply);
        socket->waitForBytesWritten(5000);
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(2000);
    }

private:
    QSemaphore m_ready;
    quint16 m_port = 0;
    QByteArray m_status;
    QByteArray m_body;
};

QByteArray Utf16Le(const QString &text, bool bom)
{
    QByteArray bytes;
    if (bom)
        bytes += "\xFF\xFE";
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

struct DownloadCase
{
    const char *name;
    QByteArray status;
    QByteArray body;
    bool ok;
    QString text;
};

} // namespace

// Catches replies taken as success (error status, NUL inside the text) and a
// byte-order mark or non-ASCII character read wrongly.
TEST(UtDownload, ReadsUtf16BodyAndRefusesFailures)
{
    const QString text = QString::fromUtf8("Zoë Ångström ok=1\r\n");
    const DownloadCase cases[] = {
        {"with BOM", "200 OK", Utf16Le(text, true), true, text},
        {"without BOM", "200 OK", Utf16Le(text, false), true, text},
        {"empty body", "200 OK", QByteArray(), true, QString()},
        {"status 404", "404 Not Found", Utf16Le(text, true), false, QString()},
        {"status 500", "500 Server Error", Utf16Le(text, true), false, QString()},
        {"NUL inside", "200 OK", Utf16Le(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), true), false, QString()},
    };
    for (const DownloadCase &c : cases) {
        SCOPED_TRACE(c.name);
        OneReplyServer server(c.status, c.body);
        const quint16 port = server.Start();
        ASSERT_NE(port, 0);
        QString out = QStringLiteral("stale");
        EXPECT_EQ(UtDownloadText(QStringLiteral("http://127.0.0.1:%1/status.txt").arg(port), &out, 10000), c.ok);
        EXPECT_EQ(out, c.text);
    }
}

// Catches a hang or a success report when nothing answers.
TEST(UtDownload, NoServerOrBadAddressFails)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();   // nothing listens there now
    QString out = QStringLiteral("stale");
    EXPECT_FALSE(UtDownloadText(QStringLiteral("http://127.0.0.1:%1/x").arg(port), &out, 5000));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(UtDownloadText(QStringLiteral("not an address"), &out, 1000));
}

// The fault: the download waited in a loop of its own with no size limit (an
// endless body grew until memory ran out) and a timer that only the loop's
// own events could fire, and it told the caller nothing but "false". Now a
// slow server is cut off at the deadline, an endless body at the size limit,
// the window's timers keep firing meanwhile, and the caller learns which.
TEST(UtDownload, SlowOrEndlessServerCutOffAndCallerTold)
{
    using LindorelTest::HttpRequest;
    using LindorelTest::HttpResponse;
    struct Case
    {
        const char *name;
        HttpResponse response;
        UtNetLimits limits;
        UtNetWait how;
        bool ok;
        bool long_ = false;   // the server holds the client for a while
    };
    HttpResponse slow;
    slow.delayMs = 8000;
    slow.body = Utf16Le(QStringLiteral("late"), true);
    HttpResponse endless;
    endless.endless = true;   // 16 KB pieces of "x"
    HttpResponse big;
    big.body = Utf16Le(QString(3000, QLatin1Char('b')), true);
    HttpResponse small;
    small.body = Utf16Le(QStringLiteral("COUNT=0"), true);
    const Case cases[] = {
        {"slow", slow, {400, 100000}, UtNetWait::TimedOut, false, true},
        {"endless", endless, {20000, 3000000}, UtNetWait::TooLarge, false, true},
        {"over the limit", big, {20000, 5000}, UtNetWait::TooLarge, false},
        {"within both", small, {20000, 5000}, UtNetWait::Finished, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LindorelTest::LocalHttpServer server([&c](const HttpRequest &) { return c.response; });
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks]() { ++ticks; });
        ticker.start(10);
        QElapsedTimer clock;
        clock.start();
        QString out = QStringLiteral("stale");
        UtNetWait how = UtNetWait::Cancelled;
        EXPECT_EQ(UtDownloadText(server.BaseUrl() + QStringLiteral("/list.txt"), &out, c.limits, &how), c.ok);
        EXPECT_EQ(how, c.how);
        EXPECT_LT(clock.elapsed(), 6000);
        EXPECT_EQ(out.isEmpty(), !c.ok);
        // The window went on answering during the wait.
        if (c.long_)
            EXPECT_GT(ticks, 3);
    }
}

// The plain form keeps its deadline and applies the standard size limit.
TEST(UtDownload, PlainFormHasDeadlineAndSizeLimit)
{
    using LindorelTest::HttpRequest;
    using LindorelTest::HttpResponse;
    LindorelTest::LocalHttpServer server([](const HttpRequest &) {
        HttpResponse r;
        r.endless = true;
        return r;
    });
    QString out;
    UtNetWait how = UtNetWait::Finished;
    EXPECT_FALSE(UtDownloadText(server.BaseUrl() + QStringLiteral("/x"), &out, 20000, &how));
    EXPECT_EQ(how, UtNetWait::TooLarge);
    server.SetHandler([](const HttpRequest &) {
        HttpResponse r;
        r.never = true;
        return r;
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(UtDownloadText(server.BaseUrl() + QStringLiteral("/y"), &out, 300, &how));
    EXPECT_EQ(how, UtNetWait::TimedOut);
    EXPECT_LT(clock.elapsed(), 5000);
}
