// Requests against a stub of the FamilySearch services on 127.0.0.1: the
// password grant, the PersonRead and GetCurrentUser requests with their
// headers, HTTP 429 answers with Retry-After, error statuses and replies that
// are not JSON.

#include "familysearch/fsclient.h"
#include "familysearch/fsrequest.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include "fsstubserver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMap>
#include <QTimer>

#include <memory>

namespace {

using FsTest::RecordingWait;
using FsTest::StubServer;

const QString kReqTokenPath = QStringLiteral("/cis-web/oauth2/v3/token");
const QString kReqP1Path = QStringLiteral("/platform/tree/persons/P1");

class FsRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedToken = Prefs::wdFsTokenAddress;
        m_savedApi = Prefs::wdFsApiAddress;
        FsSignOut();
        server.UseForClient();
        SetFsWaitSink(&wait);
        FsSetRequestTimeout(10000);
    }
    void TearDown() override
    {
        SetFsWaitSink(nullptr);
        FsSignOut();
        Prefs::wdFsTokenAddress = m_savedToken;
        Prefs::wdFsApiAddress = m_savedApi;
    }
    void SignIn() { ASSERT_TRUE(FsAdoptAccessToken(QStringLiteral("TOKEN-1"))); }

    StubServer server;
    RecordingWait wait;
    QString m_savedToken, m_savedApi;
};

// The grant carries the client id and the credentials form-encoded; a password
// full of form metacharacters arrives unchanged, and the token is taken.
TEST_F(FsRequestTest, PasswordGrant_EncodesFormAndTakesToken)
{
    server.Fixture(kReqTokenPath, QStringLiteral("token.json"));
    const QString user = QStringLiteral("ann.smith@example.org");
    const QString password = QStringLiteral("p&ss=w+rd 1%é");
    std::unique_ptr<CFsRequest> request(FsRequestAccessToken(&user, &password));
    ASSERT_TRUE(request);
    EXPECT_EQ(FsGetSignInState(), kFsSigningIn);
    // A second request while this one waits for its answer is refused.
    EXPECT_EQ(FsRequestAccessToken(&user, &password), nullptr);
    EXPECT_TRUE(request->Execute());
    ASSERT_EQ(server.requests.size(), 1);
    const FsTest::StubRequest &sent = server.requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(sent.headers.contains("authorization"));
    // Decoded as a form, every field arrives as typed.
    QMap<QString, QString> fields;
    for (const QByteArray &pair : sent.body.split('&')) {
        QByteArray value = pair.mid(pair.indexOf('=') + 1);
        fields[QString::fromLatin1(pair.left(pair.indexOf('=')))] =
            QString::fromUtf8(QByteArray::fromPercentEncoding(value.replace('+', ' ')));
    }
    EXPECT_EQ(fields.value(QStringLiteral("password")), password);
    EXPECT_EQ(fields.value(QStringLiteral("username")), user);
    EXPECT_EQ(fields.value(QStringLiteral("grant_type")), QStringLiteral("password"));
    EXPECT_EQ(sent.body.left(38), "client_id=b71k388842WQZ5TNBY&grant_typ");
    EXPECT_TRUE(sent.body.contains("&grant_type=password&username=ann.smith%40example.org&password="));
    EXPECT_TRUE(sent.body.endsWith("&password=p%26ss%3Dw%2Brd+1%25%C3%A9"));
    EXPECT_TRUE(FsTakeAccessToken(request.get(), user));
    EXPECT_EQ(FsGetSignInState(), kFsSignedIn);
    EXPECT_TRUE(FsHasAccessToken());
    // Signed in: no further token request.
    EXPECT_EQ(FsRequestAccessToken(&user, &password), nullptr);
}

// Wrong credentials: the service answers 400 with an error object; the state
// becomes failed and no token is held.
TEST_F(FsRequestTest, PasswordGrant_RefusedGivesFailedState)
{
    server.Fixture(kReqTokenPath, QStringLiteral("token-refused.json"), 400);
    const QString user = QStringLiteral("ann"), password = QStringLiteral("wrong");
    std::unique_ptr<CFsRequest> request(FsRequestAccessToken(&user, &password));
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->Execute());
    EXPECT_TRUE(request->IsCompleted());
    EXPECT_EQ(request->GetStatus(), 400u);
    QString error;
    EXPECT_TRUE(request->Reply().GetString(u"error", &error));
    EXPECT_EQ(error, QStringLiteral("invalid_grant"));
    EXPECT_FALSE(FsTakeAccessToken(request.get(), user));
    EXPECT_EQ(FsGetSignInState(), kFsSignInFailed);
    EXPECT_FALSE(FsHasAccessToken());
}

// PersonRead: the three header lines, the token in the Authorization header
// only (never in the address, where logs keep it), the id trimmed, and the
// summary added to the reply.
TEST_F(FsRequestTest, PersonRead_HeadersTokenAndSummary)
{
    SignIn();
    server.Persons({QStringLiteral("P1")});
    std::unique_ptr<CFsRequest> request(FsReadPerson(QStringLiteral("  P1 ")));
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->Succeeded());
    ASSERT_EQ(server.requests.size(), 1);
    const FsTest::StubRequest &sent = server.requests[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, kReqP1Path);
    EXPECT_EQ(sent.query, QStringLiteral("relatives=true"));
    EXPECT_EQ(sent.headers.value("accept"), "application/x-fs-v1+json");
    EXPECT_EQ(sent.headers.value("authorization"), "Bearer TOKEN-1");
    EXPECT_EQ(sent.headers.value("content-type"), "application/x-www-form-urlencoded");
    QString father;
    EXPECT_TRUE(request->Reply().GetStringAtPath(&father, u"~qk.father"));
    EXPECT_EQ(father, QStringLiteral("William Smith"));
    EXPECT_FALSE(request->GetPathSuffix().contains(QStringLiteral("TOKEN-1")));
}

// The fault: an id went into the path as typed, so "../../../users/current?x="
// reached /platform/users/current with the token. Each id is one encoded
// segment below persons/; dot-only ids, which no encoding keeps in place, are
// refused.
TEST_F(FsRequestTest, PersonRead_IdStaysOnePathSegment)
{
    SignIn();
    const struct { QString id; QByteArray rawPath; } cases[] = {
        {QStringLiteral("../../../users/current?x="),
         "/platform/tree/persons/..%2F..%2F..%2Fusers%2Fcurrent%3Fx%3D?relatives=true"},
        {QStringLiteral("KW#1 2/3"), "/platform/tree/persons/KW%231%202%2F3?relatives=true"},
        {QStringLiteral("%2e%2e"), "/platform/tree/persons/%252e%252e?relatives=true"},
        {QStringLiteral("P\u00e9"), "/platform/tree/persons/P%C3%A9?relatives=true"},
    };
    LindorelTest::LocalHttpServer raw([](const LindorelTest::HttpRequest &) {
        LindorelTest::HttpResponse r;
        r.body = "{}";
        r.close = true;
        return r;
    });
    Prefs::wdFsApiAddress = raw.BaseUrl();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        raw.requests.clear();
        std::unique_ptr<CFsRequest> request(FsReadPerson(c.id));
        ASSERT_TRUE(request);
        ASSERT_EQ(raw.requests.size(), 1);
        EXPECT_EQ(raw.requests[0].path, c.rawPath);
    }
    for (const QString &id : {QStringLiteral("."), QStringLiteral(" .. ")})
        EXPECT_EQ(FsNewPersonRead(id), nullptr);
    EXPECT_TRUE(raw.requests.size() == 1);
}

// The fault: the token was sent on to whatever host a redirect named. A
// redirect to another port (another origin) is not followed, so the other
// server never sees the token; a redirect within the origin still works.
TEST_F(FsRequestTest, Redirect_ToAnotherOriginGetsNoToken)
{
    SignIn();
    LindorelTest::LocalHttpServer elsewhere([](const LindorelTest::HttpRequest &) {
        LindorelTest::HttpResponse r;
        r.body = "{}";
        r.close = true;
        return r;
    });
    server.Queue(kReqP1Path, {302, QByteArray(), {{"Location", (elsewhere.BaseUrl() + kReqP1Path).toLatin1()}}});
    std::unique_ptr<CFsRequest> request(FsReadPerson(QStringLiteral("P1")));
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->Succeeded());
    LindorelTest::WaitFor([] { return false; }, 200);
    for (const LindorelTest::HttpRequest &r : elsewhere.requests)
        EXPECT_FALSE(r.headers.contains("authorization"));
    EXPECT_TRUE(elsewhere.requests.isEmpty());

    // Within the same origin the redirect is followed.
    server.Clear(kReqP1Path);
    server.Queue(kReqP1Path, {302, QByteArray(), {{"Location", (server.Base() + "/platform/tree/persons/P2").toLatin1()}}});
    server.Persons({QStringLiteral("P2")});
    request.reset(FsReadPerson(QStringLiteral("P1")));
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->Succeeded());
    EXPECT_EQ(server.requests.last().path, QStringLiteral("/platform/tree/persons/P2"));
    EXPECT_EQ(server.requests.last().headers.value("authorization"), "Bearer TOKEN-1");
}

// The faults: a reply was read whatever its size, and a server that never
// finished held the request (and the window) until the timeout. Both end the
// request as a failure that never completed.
TEST_F(FsRequestTest, EndlessOrSlowReplyIsCutOff)
{
    SignIn();
    FsSetRequestTimeout(400);
    for (const bool endless : {true, false}) {
        SCOPED_TRACE(endless ? "endless" : "slow");
        LindorelTest::LocalHttpServer bad([endless](const LindorelTest::HttpRequest &) {
            LindorelTest::HttpResponse r;
            if (endless)
                r.endless = true;
            else
                r.never = true;
            return r;
        });
        Prefs::wdFsApiAddress = bad.BaseUrl();
        if (endless)
            FsSetRequestTimeout(60000);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks]() { ++ticks; });
        ticker.start(10);
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<CFsRequest> request(FsReadPerson(QStringLiteral("P1")));
        ASSERT_TRUE(request);
        EXPECT_FALSE(request->IsCompleted());
        EXPECT_EQ(request->GetStatus(), 0u);
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_GT(ticks, 3);   // the window kept answering
        FsSetRequestTimeout(400);
    }
}

// A Cancel in the wait window during a 429 wait ends the request without
// sending it again.
TEST_F(FsRequestTest, TooManyRequests_CancelledWaitFails)
{
    SignIn();
    server.TooMany(kReqP1Path, "30");
    server.Persons({QStringLiteral("P1")});
    wait.cancel = true;
    std::unique_ptr<CFsRequest> request(FsReadPerson(QStringLiteral("P1")));
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->GetStatus(), 429u);
    EXPECT_EQ(wait.waits, QList<int>{30});
    EXPECT_EQ(server.CountOf(kReqP1Path), 1);
}

TEST_F(FsRequestTest, RequestsNeedTokenAndId)
{
    EXPECT_EQ(FsNewPersonRead(QStringLiteral("P1")), nullptr);
    EXPECT_EQ(FsReadPersonNow(QStringLiteral("P1")), nullptr);
    EXPECT_EQ(FsNewGetCurrentUser(), nullptr);
    SignIn();
    EXPECT_EQ(FsReadPersonNow(QString()), nullptr);
    EXPECT_EQ(FsReadPerson(QStringLiteral("   ")), nullptr);
    EXPECT_TRUE(server.requests.isEmpty());
    CFsRequest never(CFsRequest::PersonRead);
    EXPECT_FALSE(never.Succeeded());
}

TEST_F(FsRequestTest, CurrentUser)
{
    SignIn();
    server.Fixture(QStringLiteral("/platform/users/current"), QStringLiteral("current-user.json"));
    std::unique_ptr<CFsRequest> request(FsNewGetCurrentUser());
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->Succeeded());
    QString person;
    EXPECT_TRUE(request->Reply().GetStringAtPath(&person, u"users[0].personId"));
    EXPECT_EQ(person, QStringLiteral("P1"));
    EXPECT_EQ(server.requests[0].headers.value("authorization"), "Bearer TOKEN-1");
}

// 429 answers: without a wait report the request sleeps the server's wait and
// sends again (at most twice); with one it hands the wait to the caller.
TEST_F(FsRequestTest, TooManyRequests_WaitsThenResends)
{
    SignIn();
    server.TooMany(kReqP1Path, "5");
    server.TooMany(kReqP1Path, "2");
    server.Persons({QStringLiteral("P1")});
    std::unique_ptr<CFsRequest> request(FsReadPerson(QStringLiteral("P1")));
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->Succeeded());
    EXPECT_EQ(wait.waits, (QList<int>{5, 2}));
    EXPECT_EQ(server.CountOf(kReqP1Path), 3);
    EXPECT_EQ(request->GetTooManyRequestsCount(), 2);
}

TEST_F(FsRequestTest, TooManyRequests_ReportedToCaller)
{
    SignIn();
    server.TooMany(kReqP1Path, "7 seconds");
    server.Persons({QStringLiteral("P1")});
    std::unique_ptr<CFsRequest> request(FsNewPersonRead(QStringLiteral("P1")));
    int seconds = -1;
    EXPECT_FALSE(request->Execute(&seconds));
    EXPECT_EQ(seconds, 7);
    EXPECT_TRUE(wait.waits.isEmpty());
    EXPECT_TRUE(request->Execute(&seconds));
    EXPECT_EQ(seconds, 0);
}

// The third 429, and a Retry-After of 0, above 300 or missing: no wait, a
// plain failure.
TEST_F(FsRequestTest, TooManyRequests_NoUsableWaitFails)
{
    SignIn();
    const struct { QList<QByteArray> retryAfter; int requests; } cases[] = {
        {{"1", "1", "1"}, 3},
        {{"0"}, 1},
        {{"301"}, 1},
        {{QByteArray()}, 1},
    };
    for (const auto &c : cases) {
        StubServer local;
        local.UseForClient();
        for (const QByteArray &r : c.retryAfter)
            local.TooMany(kReqP1Path, r);
        wait.waits.clear();
        std::unique_ptr<CFsRequest> request(FsNewPersonRead(QStringLiteral("P1")));
        int seconds = -1;
        bool ok = request->Execute(&seconds);
        while (!ok && seconds > 0)
            ok = request->Execute(&seconds);
        EXPECT_FALSE(ok);
        EXPECT_EQ(seconds, 0);
        EXPECT_EQ(request->GetStatus(), 429u);
        EXPECT_EQ(local.requests.size(), c.requests) << c.retryAfter.value(0).toStdString();
    }
}

// An expired token: the service's 401 with its error object; the client does
// not notice and stays signed in (a later sign-out or restart renews it).
TEST_F(FsRequestTest, ExpiredToken_FailsWithErrorReply)
{
    SignIn();
    server.Fixture(kReqP1Path, QStringLiteral("expired.json"), 401);
    std::unique_ptr<CFsRequest> request(FsReadPerson(QStringLiteral("P1")));
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->Succeeded());
    EXPECT_TRUE(request->IsCompleted());
    EXPECT_EQ(request->GetStatus(), 401u);
    EXPECT_TRUE(request->Reply().FindPath(u"errors[0].message"));
    EXPECT_FALSE(request->Reply().FindMember(u"~qk"));
    EXPECT_EQ(FsGetSignInState(), kFsSignedIn);
}

// Bodies: not JSON fails even with 200; empty succeeds; text after the object
// is ignored; a NUL byte loses the rest of its 2000-byte piece.
TEST_F(FsRequestTest, ReplyBodies)
{
    SignIn();
    const struct { QByteArray body; int status; bool succeeds; } cases[] = {
        {"<html><body>Service unavailable</body></html>", 200, false},
        {"{\"persons\": [", 200, false},
        {"", 204, true},
        {"", 200, true},
        {"{\"a\":\"b\"} trailing text", 200, true},
        {"\xff\xfe{}", 200, false},
        {"{\"a\":\"b\"}" + QByteArray(1, '\0') + "garbage", 200, true},
        {"{\"a\":\"" + QByteArray(1, '\0') + "\"}", 200, false},
    };
    for (const auto &c : cases) {
        StubServer local;
        local.UseForClient();
        local.Json(QStringLiteral("/platform/users/current"), c.body, c.status);
        std::unique_ptr<CFsRequest> request(FsNewGetCurrentUser());
        ASSERT_TRUE(request);
        EXPECT_EQ(request->Succeeded(), c.succeeds) << c.body.toStdString();
    }
}

// No server listening: a failure, never completed.
TEST_F(FsRequestTest, NoConnectionFails)
{
    SignIn();
    quint16 port = server.serverPort();
    server.close();
    Prefs::wdFsApiAddress = QStringLiteral("http://127.0.0.1:%1").arg(port);
    std::unique_ptr<CFsRequest> request(FsReadPerson(QStringLiteral("P1")));
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->Succeeded());
    EXPECT_FALSE(request->IsCompleted());
    EXPECT_EQ(request->GetStatus(), 0u);
}

// Plain http only to this machine; other hosts are not reached in tests.
TEST_F(FsRequestTest, AddressesOutsideThisMachineRefused)
{
    SignIn();
    for (const char *address : {"http://192.0.2.1", "https://192.0.2.1", "ftp://127.0.0.1"}) {
        Prefs::wdFsApiAddress = QString::fromLatin1(address);
        std::unique_ptr<CFsRequest> request(FsReadPerson(QStringLiteral("P1")));
        ASSERT_TRUE(request);
        EXPECT_FALSE(request->Succeeded()) << address;
        EXPECT_EQ(request->GetStatus(), 0u);
    }
    Prefs::wdFsApiAddress = QStringLiteral("https://apibeta.familysearch.org/");
    EXPECT_EQ(FsGetApiHost(), QStringLiteral("apibeta.familysearch.org"));
}

// Sign-out forgets the token and the automatic sign-in permission.
TEST_F(FsRequestTest, SignOut)
{
    SignIn();
    Prefs::wdFsAutologinEnabled = true;
    FsSignOut();
    EXPECT_FALSE(FsHasAccessToken());
    EXPECT_EQ(FsGetSignInState(), kFsSignedOut);
    EXPECT_FALSE(Prefs::wdFsAutologinEnabled);
    FsSignOut();
    EXPECT_EQ(FsGetSignInState(), kFsSignedOut);
}

// Automatic sign-in: only with stored user name and password and both
// switches set; forcePrompt never tries it.
TEST_F(FsRequestTest, AutomaticSignIn)
{
    server.Fixture(kReqTokenPath, QStringLiteral("token.json"));
    const QString savedUser = Prefs::wdFsUser;
    const QString savedPassword = CPrefs::GetFamilySearchPassword();
    Prefs::wdFsUser = QStringLiteral("ann");
    CPrefs::SetFamilySearchPassword(QStringLiteral("secret"));
    Prefs::wdFsBypassLogin = true;
    Prefs::wdFsAutologinEnabled = false;
    EXPECT_FALSE(FsTryAutomaticSignIn(false));
    Prefs::wdFsAutologinEnabled = true;
    EXPECT_FALSE(FsTryAutomaticSignIn(true));
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(FsTryAutomaticSignIn(false));
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].body.endsWith("&username=ann&password=secret"));
    // Signed in: true at once, also when a prompt is forced.
    EXPECT_TRUE(FsTryAutomaticSignIn(true));
    EXPECT_EQ(server.requests.size(), 1);
    Prefs::wdFsUser = savedUser;
    CPrefs::SetFamilySearchPassword(savedPassword);
}

} // namespace
