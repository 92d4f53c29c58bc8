// One record-hint exchange against the loopback server: the whole answer has
// a deadline and a size limit, the worker's stop ends it at once, and the
// outcome says which of them ended it.

#include "hints/wdhttp.h"
#include "hints/wdrequest.h"

#include "testing/localhttpserver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

namespace WdHttpTests {

using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;
using LindorelTest::LocalHttpServer;

struct ExchangeCase
{
    const char *name;
    HttpResponse response;
    int deadlineMs;
    qint64 maxBytes;
    WdHttpOutcome outcome;
    int status;
};

// The fault: the exchange had only a transfer time-out (no progress for that
// long) and read the whole body whatever its size, so a server that kept
// sending held the worker for ever and filled its memory.
TEST(WdHttpTest, SlowOrEndlessAnswerCutOffAtDeadlineOrSizeLimit)
{
    HttpResponse slow;
    slow.delayMs = 8000;
    slow.body = "{}";
    HttpResponse endless;
    endless.endless = true;
    HttpResponse big;
    big.body = QByteArray(200000, 'x');
    HttpResponse error;
    error.status = 500;
    error.body = "{\"error\":\"busy\"}";
    const ExchangeCase cases[] = {
        {"slow", slow, 400, kWdHttpMaxReplyBytes, WdHttpOutcome::TimedOut, 0},
        // Keeps sending within the size limit: only the deadline ends it.
        {"endless under a large limit", endless, 500, qint64(1) << 40, WdHttpOutcome::TimedOut, 0},
        {"endless", endless, 20000, kWdHttpMaxReplyBytes, WdHttpOutcome::TooLarge, 0},
        {"over the limit", big, 20000, 100000, WdHttpOutcome::TooLarge, 0},
        {"server error", error, 20000, 100000, WdHttpOutcome::Completed, 500},
    };
    for (const ExchangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([&c](const HttpRequest &) { return c.response; });
        WdWorkerContext context;
        WdHttpReply reply;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(WdHttpPost(context, QUrl(server.BaseUrl() + "/matches/1"), {{"Content-Type", "application/json"}},
                             "{}", &reply, c.deadlineMs, c.maxBytes),
                  c.outcome);
        EXPECT_LT(clock.elapsed(), 6000);
        EXPECT_EQ(reply.status, c.status);
        if (c.outcome == WdHttpOutcome::Completed)
            EXPECT_EQ(reply.body, c.response.body);
        else
            EXPECT_TRUE(reply.body.isEmpty());
    }
}

// The worker told to stop ends an exchange in flight long before its deadline.
TEST(WdHttpTest, StopEndsExchangeInFlight)
{
    LocalHttpServer server([](const HttpRequest &) {
        HttpResponse r;
        r.never = true;
        return r;
    });
    WdWorkerContext context;
    QTimer::singleShot(200, [&context]() { context.running = false; });
    QElapsedTimer clock;
    clock.start();
    WdHttpReply reply;
    EXPECT_EQ(WdHttpPost(context, QUrl(server.BaseUrl() + "/matches/2"), {}, "{}", &reply, 60000),
              WdHttpOutcome::Stopped);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(reply.status, 0);
}

} // namespace WdHttpTests
