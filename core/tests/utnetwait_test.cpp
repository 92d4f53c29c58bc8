// Network waits on the user-interface thread: a slow server is cut off at the
// deadline and a server that never stops sending at the size limit, while the
// thread keeps serving its timers; Cancel in the wait window ends a wait.

#include "core/utnetwait.h"

#include "testing/localhttpserver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;
using LindorelTest::LocalHttpServer;

// A wait window that presses Cancel as soon as it is shown.
class CancellingWaitSink : public CUtWaitSink
{
public:
    void Show(const QString &text) override
    {
        ++shown;
        lastText = text;
    }
    bool IsCancelled() const override { return true; }
    void Hide() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
    QString lastText;
};

struct WaitCase
{
    const char *name;
    HttpResponse response;
    UtNetLimits limits;
    UtNetWait expected;
    bool long_ = false;   // the server holds the client for a while
};

// The fault: a reply was waited for with no overall deadline (a server that
// trickles or never answers held the window) and read whole whatever its size.
TEST(UtNetWaitTest, SlowOrEndlessServerCutOffWhileTimersFire)
{
    HttpResponse slow;
    slow.delayMs = 5000;
    slow.body = "late";
    HttpResponse never;
    never.never = true;
    HttpResponse endless;
    endless.endless = true;
    HttpResponse big;
    big.body = QByteArray(300000, 'b');
    HttpResponse small;
    small.body = "hello";
    const WaitCase cases[] = {
        {"slow", slow, {300, 1 << 20}, UtNetWait::TimedOut, true},
        {"never", never, {300, 1 << 20}, UtNetWait::TimedOut, true},
        {"endless", endless, {20000, 3000000}, UtNetWait::TooLarge, true},
        {"big", big, {20000, 100000}, UtNetWait::TooLarge},
        {"small", small, {20000, 100000}, UtNetWait::Finished},
    };
    for (const WaitCase &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([&c](const HttpRequest &) { return c.response; });
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(server.BaseUrl() + "/x"))));
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks]() { ++ticks; });
        ticker.start(10);
        QElapsedTimer clock;
        clock.start();
        QByteArray body;
        EXPECT_EQ(UtWaitForReply(reply.get(), c.limits, &body), c.expected);
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_LE(body.size(), c.limits.maxBytes);
        if (c.expected == UtNetWait::Finished)
            EXPECT_EQ(body, c.response.body);
        else
            EXPECT_TRUE(reply->isFinished());
        // The window went on answering during the wait.
        if (c.long_)
            EXPECT_GT(ticks, 3);
    }
}

TEST(UtNetWaitTest, CancelInWaitWindowEndsWaits)
{
    CancellingWaitSink sink;
    SetUtWaitSink(&sink);
    UtSetWaitWindowDelay(50);
    HttpResponse never;
    never.never = true;
    LocalHttpServer server([&never](const HttpRequest &) { return never; });
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(server.BaseUrl() + "/x"))));
    EXPECT_EQ(UtWaitForReply(reply.get(), {60000, 1000}, nullptr, QStringLiteral("Asking the server")),
              UtNetWait::Cancelled);
    EXPECT_EQ(sink.shown, 1);
    EXPECT_EQ(sink.hidden, 1);
    EXPECT_EQ(sink.lastText, QStringLiteral("Asking the server"));
    EXPECT_FALSE(UtWaitMilliseconds(60000));
    EXPECT_EQ(sink.hidden, 2);
    SetUtWaitSink(nullptr);
    UtSetWaitWindowDelay(400);
    // Without a window nothing cancels: the wait runs its time.
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(UtWaitMilliseconds(100));
    EXPECT_GE(clock.elapsed(), 100);
}

} // namespace

namespace {

// Replies handled by their signals get the same limits: aborted at the
// deadline or when the unread body passes the size limit.
TEST(UtNetWaitTest, LimitReplyAbortsEndlessAndSlowReplies)
{
    for (const bool endless : {true, false}) {
        SCOPED_TRACE(endless ? "endless" : "never");
        LocalHttpServer server([endless](const HttpRequest &) {
            HttpResponse r;
            r.endless = endless;
            r.never = !endless;
            return r;
        });
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.post(QNetworkRequest(QUrl(server.BaseUrl() + "/x")), QByteArray()));
        UtLimitReply(reply.get(), {endless ? 60000 : 300, 200000});
        EXPECT_TRUE(LindorelTest::WaitFor([&reply]() { return reply->isFinished(); }, 10000));
        EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    }
}

} // namespace

namespace {

// A wait window that records the thread it is shown on.
class RecordingWaitSink : public CUtWaitSink
{
public:
    void Show(const QString &) override { shown = true; }
    bool IsCancelled() const override { return false; }
    void Hide() override {}
    std::atomic<bool> shown{false};
};

// A worker's wait (the record-hint exchanges) never shows the wait window,
// which is a widget of the user-interface thread, and ends when its owner
// says stop; without a stop it still ends at the deadline.
TEST(UtNetWaitTest, WorkerWaitEndsOnStopWithoutWindow)
{
    RecordingWaitSink sink;
    SetUtWaitSink(&sink);
    UtSetWaitWindowDelay(0);
    HttpResponse never;
    never.never = true;
    LocalHttpServer server([&never](const HttpRequest &) { return never; });
    const QString address = server.BaseUrl() + "/x";
    for (const bool stopAsked : {true, false}) {
        SCOPED_TRACE(stopAsked ? "stop" : "deadline");
        std::atomic<bool> stop{false};
        std::atomic<int> result{-1};
        std::unique_ptr<QThread> worker(QThread::create([&]() {
            QNetworkAccessManager network;
            std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(address))));
            result = int(UtWaitForReplyOrStop(reply.get(), {stopAsked ? 60000 : 300, 1000}, nullptr,
                                              [&stop]() { return stop.load(); }));
        }));
        worker->start();
        // The server answers on this thread: keep it turning.
        EXPECT_TRUE(LindorelTest::WaitFor([&server]() { return !server.requests.isEmpty(); }, 5000));
        server.requests.clear();
        if (stopAsked)
            stop = true;
        EXPECT_TRUE(LindorelTest::WaitFor([&worker]() { return worker->isFinished(); }, 5000));
        worker->wait(5000);
        EXPECT_EQ(result.load(), int(stopAsked ? UtNetWait::Cancelled : UtNetWait::TimedOut));
    }
    EXPECT_FALSE(sink.shown.load());
    SetUtWaitSink(nullptr);
    UtSetWaitWindowDelay(400);
}

} // namespace
