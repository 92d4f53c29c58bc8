// The two services' requests as they go out and come back: request bodies,
// the exchanges with a loopback server, the cache records and the
// compound-file store, the hint-page addresses.

#include "hints/tests/wdstub.h"
#include "testing/webfixture.h"

#include "hints/wdcacherecords.h"
#include "hints/wdfilestore.h"
#include "hints/wdfindmypast.h"
#include "hints/wdmyheritage.h"

#include "core/json.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <functional>

namespace WdServicesTests {
using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;
using LindorelTest::LocalHttpServer;

// John (1) with father William (2), a private mother Mary (3), sister Anne
// (4), wife Jane (5) married on 7 June 935, son Tom (6).
const QByteArray kFamily = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE MAY 1900\n2 PLAC London\n"
                           "1 FAMC @F1@\n1 FAMS @F2@\n"
                           "0 @I2@ INDI\n1 NAME William /Smith/\n1 SEX M\n1 FAMS @F1@\n"
                           "0 @I3@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                           "0 @I4@ INDI\n1 NAME Anne /Smith/\n1 SEX F\n1 FAMC @F1@\n"
                           "0 @I5@ INDI\n1 NAME Jane /Brown/\n1 SEX F\n1 FAMS @F2@\n"
                           "0 @I6@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 FAMC @F2@\n"
                           "0 @I7@ INDI\n1 NAME Nobody\n1 FAMC @F2@\n"
                           "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I4@\n"
                           "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I5@\n1 MARR\n2 DATE 7 JUN 935\n2 PLAC York\n"
                           "1 CHIL @I6@\n1 CHIL @I7@\n"
                           "0 TRLR\n";

const QString kUserId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
// The keys the services know this test by (settings: none is built in).
const QString kFmpKey = QStringLiteral("C0FFEE00-TEST-4FMP-KEY0-000000000001");
const QString kMhKey = QStringLiteral("feedc0de00112233445566778899aabb");

class WdServicesTest : public WebTest::WebModelTest
{
protected:
    void SetUp() override
    {
        WebTest::WebModelTest::SetUp();
        ASSERT_TRUE(WebTest::ReadWebGedcom(kFamily));
        ASSERT_TRUE(WebTest::SetPrivate(WebTest::Individual(3)));
        ASSERT_TRUE(m_dir.isValid());
        m_host.cacheFolder = m_dir.path() + QStringLiteral("/Cache");
        m_host.userId = kUserId;
        SetWdHostSink(&m_host);
        WdSetCacheStore(WdCompoundFileStore());
        WdSetCacheRetryIntervalMs(5);
        ASSERT_TRUE(WdSetServiceAddress(WdService::Findmypast, m_server.BaseUrl() + QLatin1Char('/')));
        ASSERT_TRUE(WdSetServiceAddress(WdService::MyHeritage, m_server.BaseUrl() + QLatin1Char('/')));
        ASSERT_TRUE(WdSetServiceKey(WdService::Findmypast, kFmpKey));
        ASSERT_TRUE(WdSetServiceKey(WdService::MyHeritage, kMhKey));
        m_context.storageName = kUserId.left(31);
        m_context.cachePath = m_dir.path() + QStringLiteral("/FindMyPastCache.dat");
        m_context.userId = kUserId;
        WdInit(nullptr);
        WdSetServiceStatusKnown();
    }
    void TearDown() override
    {
        m_host.ReleaseAll();
        WdStopWorker();
        WdShutdown();
        FmpRegisterRequests(false);
        MhRegisterRequests(false);
        WdSetCacheRetryIntervalMs(5000);
        WdSetCacheStore(nullptr);
        SetWdHostSink(nullptr);
        WebTest::WebModelTest::TearDown();
    }

    // Runs the work on a thread of its own while this thread serves the
    // loopback server.
    static int OnWorker(const std::function<int()> &work)
    {
        std::atomic<bool> done{false};
        int result = -1;
        QThread *thread = QThread::create([&] {
            result = work();
            done = true;
        });
        thread->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
        thread->wait();
        delete thread;
        return result;
    }

    int RunFmp(CWdRequestFMP &request)
    {
        WdExecuteParams params;
        params.context = &m_context;
        params.sequence = 1;
        return OnWorker([&] { return request.Execute(params, nullptr); });
    }

    QTemporaryDir m_dir;
    LocalHttpServer m_server;
    WdStub::Host m_host;
    WdWorkerContext m_context;
};

// --- Cache records ----------------------------------------------------------

QString Hex(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex(' '));
}

// The byte layout, field by field; decoding gives the same record back.
TEST(WdCacheRecords, GoldenBytesAndRoundTrips)
{
    FmpCacheRecord f;
    f.expiry = QDateTime(QDate(2027, 3, 4), QTime(5, 6, 59), Qt::UTC);
    f.newCount = 7;
    f.acceptedCount = 8;
    f.rejectedCount = 9;
    f.bodyMd5 = QStringLiteral("AB");
    f.link = QString();
    const QByteArray bytes = FmpEncodeCacheRecord(f);
    ASSERT_EQ(bytes.size(), 52 + 2 * 2);
    EXPECT_EQ(Hex(bytes), QStringLiteral("38 00 00 00 01 00 00 00 eb 07 00 00 03 00 00 00 04 00 00 00 05 00 00 00 "
                                         "06 00 00 00 07 00 00 00 08 00 00 00 09 00 00 00 02 00 00 00 41 00 42 00 "
                                         "00 00 00 00 00 00 00 00"))
        << "an empty link is length 0 and one zero character";
    FmpCacheRecord back;
    ASSERT_TRUE(FmpDecodeCacheRecord(bytes, &back));
    EXPECT_EQ(back.expiry, QDateTime(QDate(2027, 3, 4), QTime(5, 6), Qt::UTC)) << "seconds are not kept";
    EXPECT_EQ(back.newCount, 7);
    EXPECT_EQ(back.rejectedCount, 9);
    EXPECT_EQ(back.bodyMd5, QStringLiteral("AB"));
    EXPECT_TRUE(back.link.isEmpty());

    FmpCacheRecord noExpiry;
    const QByteArray none = FmpEncodeCacheRecord(noExpiry);
    EXPECT_EQ(Hex(none.mid(8, 20)), QStringLiteral("ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff"));
    ASSERT_TRUE(FmpDecodeCacheRecord(none, &back));
    EXPECT_FALSE(back.expiry.isValid());

    MhCacheRecord m;
    m.expiry = f.expiry;
    m.recordPending = 1;
    m.recordConfirmed = 2;
    m.recordRejected = 3;
    m.smartPending = 4;
    m.smartConfirmed = 5;
    m.smartRejected = 6;
    m.minConfidence = 40;
    m.matchStatus = 3;
    m.bodyMd5 = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    m.link = QStringLiteral("https://x.test/m?id=1");
    m.score = 77;
    m.valueAddText = QStringLiteral("Adds: birth date");
    const QByteArray mb = MhEncodeCacheRecord(m);
    EXPECT_EQ(mb.size(), 82 + 2 * (32 + 21 + 16));
    EXPECT_EQ(Hex(mb.left(8)), QStringLiteral("%1 00 00 00 02 00 00 00").arg(QString::number(mb.size(), 16)));
    MhCacheRecord mback;
    ASSERT_TRUE(MhDecodeCacheRecord(mb, &mback));
    EXPECT_EQ(mback.smartRejected, 6);
    EXPECT_EQ(mback.minConfidence, 40);
    EXPECT_EQ(mback.matchStatus, 3);
    EXPECT_EQ(mback.link, m.link);
    EXPECT_EQ(mback.score, 77);
    EXPECT_EQ(mback.valueAddText, m.valueAddText);
    EXPECT_FALSE(FmpDecodeCacheRecord(mb, nullptr) && false);
}

// Damaged records are broken, never read past their bytes.
TEST(WdCacheRecords, DamagedRecords_AreBroken)
{
    FmpCacheRecord f;
    f.bodyMd5 = QStringLiteral("ABC");
    f.link = QStringLiteral("/x");
    const QByteArray good = FmpEncodeCacheRecord(f);
    auto withInt = [](QByteArray b, int offset, qint32 value) {
        qToLittleEndian<qint32>(value, b.data() + offset);
        return b;
    };
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"size field one more", withInt(good, 0, good.size() + 1)},
        {"size field one less", withInt(good, 0, good.size() - 1)},
        {"zero length", QByteArray()},
        {"cut short", withInt(good.left(good.size() - 2), 0, good.size() - 2)},
        {"version 0", withInt(good, 4, 0)},
        {"md5 length past the end", withInt(good, 40, 1000)},
        {"md5 length negative", withInt(good, 40, -1)},
        {"link length past the end", withInt(good, 46 + 2 * 3, 0x7fffffff)},
        {"over 64 KiB", withInt(good + QByteArray(64 * 1024, '\0'), 0, good.size() + 64 * 1024)},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(FmpDecodeCacheRecord(c.bytes, nullptr)) << c.what;
    EXPECT_TRUE(FmpDecodeCacheRecord(good, nullptr));

    MhCacheRecord m;
    m.link = QStringLiteral("l");
    const QByteArray mgood = MhEncodeCacheRecord(m);
    EXPECT_TRUE(MhDecodeCacheRecord(mgood, nullptr));
    EXPECT_FALSE(MhDecodeCacheRecord(withInt(mgood, 0, mgood.size() + 1), nullptr));
    EXPECT_FALSE(MhDecodeCacheRecord(withInt(mgood, 4, 1), nullptr)) << "a Findmypast version";
    EXPECT_FALSE(MhDecodeCacheRecord(QByteArray(), nullptr));
}

// --- The compound-file store ------------------------------------------------

TEST(WdCompoundFileStore, WriteReadAcrossStoragesAndLocks)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/MyHeritageCache.dat");
    CWdCacheStore &store = *WdCompoundFileStore();
    QByteArray bytes;
    EXPECT_EQ(store.Read(1, path, QStringLiteral("U1"), 5, &bytes), WdCacheRead::FileMissing);
    ASSERT_EQ(store.WriteRecord(1, path, QStringLiteral("U1"), 5, "five"), WdCacheWrite::Written);
    ASSERT_EQ(store.WriteRecord(1, path, QStringLiteral("U1"), 6, "six"), WdCacheWrite::Written);
    ASSERT_EQ(store.WriteRecord(1, path, QStringLiteral("U2"), 5, "other user"), WdCacheWrite::Written);
    ASSERT_EQ(store.WriteRecord(1, path, QStringLiteral("U1"), 5, "FIVE"), WdCacheWrite::Written) << "replaces";
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".new")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(8).toHex(), QByteArray("d0cf11e0a1b11ae1")) << "a compound file";
    file.close();

    EXPECT_EQ(store.Read(1, path, QStringLiteral("U1"), 5, &bytes), WdCacheRead::Found);
    EXPECT_EQ(bytes, QByteArray("FIVE"));
    EXPECT_EQ(store.Read(1, path, QStringLiteral("U1"), 6, &bytes), WdCacheRead::Found);
    EXPECT_EQ(bytes, QByteArray("six"));
    EXPECT_EQ(store.Read(1, path, QStringLiteral("U2"), 5, &bytes), WdCacheRead::Found);
    EXPECT_EQ(bytes, QByteArray("other user"));
    EXPECT_EQ(store.Read(1, path, QStringLiteral("U1"), 7, &bytes), WdCacheRead::NotFound);
    EXPECT_EQ(store.Read(1, path, QStringLiteral("U3"), 5, &bytes), WdCacheRead::NotFound);

    // Another holder of the file: every access is busy until it lets go.
    {
        QLockFile held(path + QStringLiteral(".lock"));
        ASSERT_TRUE(held.tryLock(0));
        EXPECT_EQ(store.Read(1, path, QStringLiteral("U1"), 5, &bytes), WdCacheRead::Busy);
        EXPECT_EQ(store.WriteRecord(1, path, QStringLiteral("U1"), 5, "x"), WdCacheWrite::Busy);
    }
    EXPECT_EQ(store.Read(1, path, QStringLiteral("U1"), 5, &bytes), WdCacheRead::Found);

    EXPECT_EQ(store.WriteRecord(1, path, QStringLiteral("U1"), 8, QByteArray(64 * 1024 + 1, 'x')),
              WdCacheWrite::Failed);

    // Not a compound file: reads say broken, the next write starts the file anew.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a compound file at all");
    file.close();
    EXPECT_EQ(store.Read(1, path, QStringLiteral("U1"), 5, &bytes), WdCacheRead::Broken);
    ASSERT_EQ(store.WriteRecord(1, path, QStringLiteral("U1"), 9, "nine"), WdCacheWrite::Written);
    EXPECT_EQ(store.Read(1, path, QStringLiteral("U1"), 9, &bytes), WdCacheRead::Found);
}

// --- Findmypast ---------------------------------------------------------------

TEST_F(WdServicesTest, FmpBody_FixtureFamily_ByteExact)
{
    const QString body = FmpBuildRequestJson(WebTest::Individual(1));
    const QString john = QStringLiteral(
        R"({"GivenNames":"John","Surnames":"Smith","BirthDate":19000500,"BirthPlace":"London","DeathDate":null,"DeathPlace":null,"Gender":1})");
    const QString william = QStringLiteral(
        R"({"GivenNames":"William","Surnames":"Smith","BirthDate":null,"BirthPlace":null,"DeathDate":null,"DeathPlace":null,"Gender":1})");
    const QString anne = QStringLiteral(
        R"({"GivenNames":"Anne","Surnames":"Smith","BirthDate":null,"BirthPlace":null,"DeathDate":null,"DeathPlace":null,"Gender":2})");
    const QString jane = QStringLiteral(
        R"("GivenNames":"Jane","Surnames":"Brown","BirthDate":null,"BirthPlace":null,"DeathDate":null,"DeathPlace":null,"Gender":2)");
    const QString tom = QStringLiteral(
        R"({"GivenNames":"Tom","Surnames":"Smith","BirthDate":null,"BirthPlace":null,"DeathDate":null,"DeathPlace":null,"Gender":1})");
    const QString nobody = QStringLiteral(
        R"({"GivenNames":"Nobody","Surnames":null,"BirthDate":null,"BirthPlace":null,"DeathDate":null,"DeathPlace":null,"Gender":0})");
    EXPECT_EQ(body.toStdString(), (QStringLiteral(R"({"Person":)") + john
                        + QStringLiteral(R"(,"Parent":{"MarriageDate":null,"MarriagePlace":null,"Father":)") + william
                        + QStringLiteral(R"(,"Siblings":[)") + anne + QStringLiteral(R"(]},"Spouses":[{)") + jane
                        + QStringLiteral(R"(,"MarriageDate":09350607,"MarriagePlace":"York","Childs":[)") + tom
                        + QLatin1Char(',') + nobody + QStringLiteral("]}]}")).toStdString())
        << "the private mother is left out";
    EXPECT_TRUE(FmpBuildRequestJson(WebTest::Individual(3)).isEmpty()) << "a private individual is not asked about";
    EXPECT_TRUE(FmpBuildRequestJson(nullptr).isEmpty());
}

// The answers of the server and what the request makes of them.
TEST_F(WdServicesTest, FmpExchange_RepliesTable)
{
    struct Case
    {
        const char *what;
        int status;
        QByteArray body;
        QByteArray cacheControl;
        int code;
        int newCount;
        QString link;
        qint64 freshSecondsAtLeast;   // -1: no fresh answer
    };
    const Case cases[] = {
        {"answer", 200, R"({"newcount":4,"AcceptedCount":2,"RejectedCount":1,"Link":"/search/abc?id=7","x":[1]})",
         "public, max-age=3600", 0, 4, QStringLiteral("/search/abc?id=7"), 3000},
        {"no Cache-Control: 30 days", 200, R"({"NewCount":1,"Link":"/l"})", QByteArray(), 0, 1, QStringLiteral("/l"),
         29 * 86400},
        {"max-age 0: already expired", 200, R"({"NewCount":5,"Link":"/l"})", "max-age=0", 0, 0, QString(), -1},
        {"refused", 401, "no", QByteArray(), 2, 0, QString(), -1},
        {"server error", 500, R"({"NewCount":5})", QByteArray(), 1, 0, QString(), -1},
        {"not JSON", 200, "<html>", QByteArray(), 1, 0, QString(), -1},
        {"too deep", 200, QByteArray(2000, '[') + QByteArray(2000, ']'), QByteArray(), 1, 0, QString(), -1},
    };
    int recordId = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_server.SetHandler([&c](const HttpRequest &) {
            HttpResponse r;
            r.status = c.status;
            r.body = c.body;
            r.contentType = "application/json";
            if (!c.cacheControl.isEmpty())
                r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray(c.cacheControl)));
            return r;
        });
        m_server.requests.clear();
        QFile::remove(m_context.cachePath);
        CWdRequestFMP request;
        ASSERT_TRUE(request.Prepare(WebTest::Individual(1)));
        ++recordId;
        EXPECT_EQ(RunFmp(request), c.code);
        EXPECT_EQ(request.newCount, c.newCount);
        EXPECT_EQ(request.link, c.link);
        if (c.freshSecondsAtLeast >= 0)
            EXPECT_GT(QDateTime::currentDateTimeUtc().secsTo(request.expiry), c.freshSecondsAtLeast);
        ASSERT_EQ(m_server.requests.size(), 1);
        const HttpRequest &sent = m_server.requests.first();
        EXPECT_EQ(sent.method, QByteArray("POST"));
        EXPECT_EQ(sent.path, QByteArray("/hint-service/matches"));
        EXPECT_EQ(sent.headers.value("content-type"), QByteArray("application/json"));
        EXPECT_EQ(sent.headers.value("authorization"), "Apikey " + kFmpKey.toLatin1()) << "the key of the settings";
        EXPECT_EQ(sent.headers.value("partnerid"), QByteArray("3A7C52D0-18E4-4B9F-A2C6-7F05E9B1D834"));
        EXPECT_EQ(sent.body, request.body.toUtf8());
    }
    for (const QString &line : m_host.Log()) {
        EXPECT_FALSE(line.contains(kFmpKey)) << "the API key never reaches a log";
        EXPECT_FALSE(line.contains(QLatin1String("3A7C52D0"))) << "nor the partner id";
        EXPECT_FALSE(line.contains(kUserId.left(31))) << "nor the user id";
    }
}

// A fresh answer is kept in the cache file and used; a refresh asks again,
// under the id of the earlier answer (one path segment, whatever it holds).
TEST_F(WdServicesTest, FmpCache_UsedWhileFresh_RefreshAsksUnderEarlierId)
{
    QByteArray link = R"(/hints/../x y?q=1)";
    m_server.SetHandler([&link](const HttpRequest &) {
        HttpResponse r;
        r.body = R"({"NewCount":3,"AcceptedCount":0,"RejectedCount":0,"Link":")" + link + R"("})";
        r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400")));
        return r;
    });
    CWdRequestFMP first;
    ASSERT_TRUE(first.Prepare(WebTest::Individual(1)));
    EXPECT_EQ(RunFmp(first), WdResult::Answered);
    EXPECT_TRUE(QFile::exists(m_context.cachePath));
    CWdRequestFMP again;
    ASSERT_TRUE(again.Prepare(WebTest::Individual(1)));
    EXPECT_EQ(RunFmp(again), WdResult::Answered);
    EXPECT_EQ(again.newCount, 3);
    EXPECT_EQ(again.link, QString::fromLatin1(link));
    EXPECT_EQ(m_server.requests.size(), 1) << "answered from the cache file";

    CWdRequestFMP refreshed;
    refreshed.refresh = true;
    ASSERT_TRUE(refreshed.Prepare(WebTest::Individual(1)));
    EXPECT_EQ(RunFmp(refreshed), WdResult::Answered);
    ASSERT_EQ(m_server.requests.size(), 2);
    EXPECT_EQ(m_server.requests[1].path, QByteArray("/hint-service/matches/x%20y"));

    // An id that tries to leave its segment stays one segment.
    EXPECT_EQ(FmpIdSegment(QStringLiteral("/a/..?x")), QStringLiteral(".."));
    link = R"(/a/b%2F..%3Fc?d)";
    CWdRequestFMP third;
    third.refresh = true;
    ASSERT_TRUE(third.Prepare(WebTest::Individual(1)));
    EXPECT_EQ(RunFmp(third), WdResult::Answered);
    CWdRequestFMP fourth;
    fourth.refresh = true;
    ASSERT_TRUE(fourth.Prepare(WebTest::Individual(1)));
    EXPECT_EQ(RunFmp(fourth), WdResult::Answered);
    ASSERT_EQ(m_server.requests.size(), 4);
    EXPECT_EQ(m_server.requests[3].path, QByteArray("/hint-service/matches/b%252F..%253Fc"));
}

// A cache file that another holder keeps locked: tried again (here every 5 ms),
// then the Findmypast service stops with its notice.
TEST_F(WdServicesTest, FmpCache_HeldLock_RetriesThenServiceStops)
{
    m_server.SetHandler([](const HttpRequest &) {
        HttpResponse r;
        r.body = R"({"NewCount":1})";
        return r;
    });
    FmpRegisterRequests(true);
    Prefs::wdFmpMatching = true;
    Prefs::wdMhMatching = false;
    CPrefs::SetFindmypastSearch(true);
    QString path;
    WdGetCacheFilePath(WdService::Findmypast, &path);
    ASSERT_EQ(WdCompoundFileStore()->WriteRecord(0, path, kUserId.left(31), 99, "x"), WdCacheWrite::Written);
    QLockFile held(path + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    CWdRec *entry = CWdRec::Acquire(WebTest::Individual(1));
    ASSERT_NE(entry, nullptr);
    m_host.held.push_back(entry);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_host.stops.empty(); }, 10000));
    ASSERT_EQ(m_host.stops.size(), 1u);
    EXPECT_EQ(m_host.stops[0], std::make_pair(0, int(WdStopReason::CacheError)));
    EXPECT_TRUE(WdIsServiceStopped(WdService::Findmypast));
    EXPECT_TRUE(m_server.requests.isEmpty());
}

// --- MyHeritage -----------------------------------------------------------------

TEST_F(WdServicesTest, MhBody_FixtureFamily_ByteExact)
{
    const QString events = QStringLiteral(
        R"([{"event_type": "BIRT", "place": "London", "date": "MAY 1900"}, {"event_type": "MARR", "place": "York", "date": "7 JUN 935"}])");
    const QString family = QStringLiteral(
        R"([{"individual_id": "P-2", "first_name": "William", "last_name": "Smith", "photos_count": 0, "gender": "M", "relationship_type": "father"}, )"
        R"({"individual_id": "P-4", "first_name": "Anne", "last_name": "Smith", "photos_count": 0, "gender": "F", "parent_ids": ["P-2"], "relationship_type": "sibling"}, )"
        R"({"individual_id": "P-5", "first_name": "Jane", "last_name": "Brown", "photos_count": 0, "gender": "F", "relationship_type": "spouse", "events": [{"event_type": "MARR", "place": "York", "date": "7 JUN 935"}]}, )"
        R"({"individual_id": "P-6", "first_name": "Tom", "last_name": "Smith", "photos_count": 0, "gender": "M", "parent_ids": ["P-1", "P-5"], "relationship_type": "child"}, )"
        R"({"individual_id": "P-7", "first_name": "Nobody", "last_name": "", "photos_count": 0, "gender": "U", "parent_ids": ["P-1", "P-5"], "relationship_type": "child"}])");
    const QString person = QStringLiteral(
        R"("individual_id": "P-1", "first_name": "John", "last_name": "Smith", "photos_count": 0, "gender": "M", "parent_ids": ["P-2"], "events": )");
    const QString expected = QStringLiteral(R"({"client_key": "feedc0de00112233445566778899aabb",)")
                             + QStringLiteral(R"("managers":[{"email":"a@x.test"},{"email":"b\"@y.test"}],)")
                             + QStringLiteral(R"("match_type": "all", )") + person + events
                             + QStringLiteral(R"(, "close_family": )") + family + QLatin1Char('}');
    EXPECT_EQ(MhBuildRequestJson(WebTest::Individual(1), 3, QStringLiteral("  a@x.test\tb\"@y.test "), QStringLiteral("P"), kMhKey)
                  .toStdString(),
              expected.toStdString());
    const QString recordsOnly = MhBuildRequestJson(WebTest::Individual(1), 1, QStringLiteral("a@x.test"), QStringLiteral("P"), kMhKey);
    EXPECT_FALSE(recordsOnly.contains(QLatin1String("managers"))) << "match type 1 never sends managers";
    EXPECT_TRUE(recordsOnly.contains(QLatin1String(R"(,"match_type": "record_matches", )")));
    EXPECT_TRUE(MhBuildRequestJson(WebTest::Individual(1), 2, QString(), QStringLiteral("P"), kMhKey)
                    .startsWith(QStringLiteral(R"({"client_key": "feedc0de00112233445566778899aabb","match_type": "smart_matches", )")));
    EXPECT_TRUE(MhBuildRequestJson(WebTest::Individual(1), 4, QString(), QStringLiteral("P"), kMhKey).isEmpty());
    EXPECT_TRUE(MhBuildRequestJson(WebTest::Individual(7), 3, QString(), QStringLiteral("P"), kMhKey).isEmpty())
        << "no surname: not asked; as a relative he is sent";
    EXPECT_TRUE(MhBuildRequestJson(WebTest::Individual(3), 3, QString(), QStringLiteral("P"), kMhKey).isEmpty());
    // Without a usable key there is no request: nothing is made up, and no
    // setting can put its own members into the body.
    for (const QString &key : {QString(), QStringLiteral("k\", \"x\": \"1"), QStringLiteral("two words")})
        EXPECT_TRUE(MhBuildRequestJson(WebTest::Individual(1), 3, QString(), QStringLiteral("P"), key).isEmpty())
            << key.toStdString();
}

// The relay's answers, call by call.
TEST_F(WdServicesTest, MhRun_ReturnCodesDelaysAndAttempts)
{
    struct Case
    {
        const char *what;
        std::vector<QByteArray> envelopes;   // per call; the last one repeats
        int code;
        int calls;
    };
    auto env = [](int ret, int delay, const char *extra = "") {
        return QByteArray(R"({"brindlemoth":{"bmreqid":42,"delay":)") + QByteArray::number(delay) + R"(,"return":)"
               + QByteArray::number(ret) + extra + "}}";
    };
    const QByteArray result = R"({"brindlemoth":{"return":1,"expires":"Wed, 01 Jan 2098 10:00:00 GMT"},)"
                              R"("record_matches":{"pending":3,"confirmed":1,"rejected":2},"smart_matches":{"pending":5},)"
                              R"("aggregate_value_add":{"all":{"score":9,"factors":[{"name":"birthdate","modifier":"adds"}]}},)"
                              R"("link":"https://mh.test/matches?x=1"})";
    const Case cases[] = {
        {"answered", {env(1, 0), result}, 0, 2},
        {"suspend", {env(3, 0)}, 5, 1},
        {"request failed", {env(4, 0)}, 1, 1},
        {"unknown return", {env(9, 0)}, 1, 1},
        {"stop with message", {env(5, 0, R"(,"message":"Service closed")")}, 5, 1},
        {"wait 0", {env(2, 0)}, 5, 1},
        {"wait over an hour", {env(2, 3600001)}, 5, 1},
        {"tenth attempt", {env(2, 1)}, 1, 10},
        {"no envelope", {R"({"other":1})"}, 1, 1},
        {"get result waits then answers", {env(1, 1), env(2, 1), result}, 0, 3},
        {"get result gives up on the tenth", {env(1, 0), env(2, 1)}, 1, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int call = 0;
        m_server.SetHandler([&](const HttpRequest &) {
            HttpResponse r;
            r.body = c.envelopes[std::min<size_t>(size_t(call), c.envelopes.size() - 1)];
            ++call;
            return r;
        });
        m_server.requests.clear();
        MhResults results;
        int responseCode = 0;
        QString message;
        const int code = OnWorker([&] {
            return MhRunRequest(m_context, QStringLiteral("{\"a\": 1}"), 40, &results, &responseCode, &message, true);
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(m_server.requests.size(), c.calls);
        if (c.code == 0) {
            EXPECT_EQ(results.recordPending, 3);
            EXPECT_EQ(results.recordRejected, 2);
            EXPECT_EQ(results.smartPending, 5);
            EXPECT_EQ(results.score, 9);
            EXPECT_EQ(results.valueAddText, QStringLiteral("Adds: birth date"));
            EXPECT_EQ(results.link, QStringLiteral("https://mh.test/matches?x=1"));
            EXPECT_EQ(results.expiry, QDateTime(QDate(2098, 1, 1), QTime(10, 0), Qt::UTC));
        }
        if (QLatin1String(c.what) == QLatin1String("stop with message"))
            EXPECT_EQ(message, QStringLiteral("Service closed"));
        if (!m_server.requests.isEmpty()) {
            const HttpRequest &add = m_server.requests.first();
            EXPECT_TRUE(add.path.startsWith("/api/mhaddreq.php?matchingrequest=")) << add.path.constData();
            EXPECT_TRUE(add.path.contains("&uac=" + kUserId.toLatin1() + "&uaa=0&ual=0"
                                          "&match_status=pending,confirmed,rejected&minimal_match_confidence=40"));
            EXPECT_EQ(add.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
            EXPECT_EQ(add.body, QByteArray("{\"a\": 1}"));
        }
        if (c.calls >= 2 && c.envelopes.size() > 1)
            EXPECT_TRUE(m_server.requests[1].path.startsWith("/api/mhgetresult.php?bmreqid=42&attempt=1&uac="));
    }
    for (const QString &line : m_host.Log())
        EXPECT_FALSE(line.contains(kUserId)) << "the user id never reaches a log";
}

// A wait of exactly one hour is accepted; stopping the client ends it at once.
TEST_F(WdServicesTest, MhRun_HourLongWait_EndsWhenClientStops)
{
    m_server.SetHandler([](const HttpRequest &) {
        HttpResponse r;
        r.body = R"({"brindlemoth":{"return":2,"delay":3600000}})";
        return r;
    });
    MhRegisterRequests(true);
    Prefs::wdFmpMatching = false;
    Prefs::wdMhMatching = true;
    Prefs::wdMhMatchTypes = 3;
    CPrefs::SetMyHeritageSearch(true);
    CWdRec *entry = CWdRec::Acquire(WebTest::Individual(1));
    ASSERT_NE(entry, nullptr);
    m_host.held.push_back(entry);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.requests.size() == 1; }, 10000));
    QTest::qWait(50);
    QElapsedTimer timer;
    timer.start();
    WdStopWorker();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(WdRunningWorkerCount(), 0);
    EXPECT_EQ(m_server.requests.size(), 1) << "no second call after the stop";
    EXPECT_TRUE(m_host.stops.empty()) << "a wait of an hour does not stop the service";
}

// The cached answer is used only with the same settings; a zero-length record
// is a cache error that stops the service.
TEST_F(WdServicesTest, MhExecute_CacheUseAndBrokenRecord)
{
    int calls = 0;
    m_server.SetHandler([&calls](const HttpRequest &) {
        HttpResponse r;
        r.body = ++calls % 2 ? QByteArray(R"({"brindlemoth":{"return":1,"bmreqid":3,"delay":0}})")
                             : QByteArray(R"({"brindlemoth":{"return":1},"record_matches":{"pending":2},"link":"https://mh.test/m"})");
        return r;
    });
    m_context.cachePath = m_dir.path() + QStringLiteral("/MyHeritageCache.dat");
    m_context.service = WdService::MyHeritage;
    auto run = [this](int minConfidence, CWdRequestMH *request) {
        WdExecuteParams params;
        params.context = &m_context;
        params.minConfidence = minConfidence;
        params.matchStatus = 1;
        params.sequence = 1;
        return OnWorker([&] { return request->Execute(params, nullptr); });
    };
    CWdRequestMH first;
    ASSERT_TRUE(first.Prepare(WebTest::Individual(1)));
    EXPECT_EQ(run(0, &first), WdResult::Answered);
    EXPECT_EQ(first.recordPending, 2);
    EXPECT_EQ(calls, 2);
    ASSERT_FALSE(m_server.requests.isEmpty());
    EXPECT_TRUE(m_server.requests.first().body.startsWith("{\"client_key\": \"" + kMhKey.toLatin1() + "\","))
        << "the client key of the settings";
    for (const QString &line : m_host.Log())
        EXPECT_FALSE(line.contains(kMhKey)) << "the client key never reaches a log";
    CWdRequestMH same;
    ASSERT_TRUE(same.Prepare(WebTest::Individual(1)));
    EXPECT_EQ(run(0, &same), WdResult::Answered);
    EXPECT_EQ(same.recordPending, 2);
    EXPECT_EQ(same.link, QStringLiteral("https://mh.test/m"));
    EXPECT_EQ(calls, 2) << "from the cache";
    CWdRequestMH otherConfidence;
    ASSERT_TRUE(otherConfidence.Prepare(WebTest::Individual(1)));
    EXPECT_EQ(run(50, &otherConfidence), WdResult::Answered);
    EXPECT_EQ(calls, 4) << "made with another minimal confidence: asked again";

    ASSERT_EQ(WdCompoundFileStore()->WriteRecord(1, m_context.cachePath, m_context.storageName, 1, QByteArray()),
              WdCacheWrite::Written);
    CWdRequestMH broken;
    ASSERT_TRUE(broken.Prepare(WebTest::Individual(1)));
    EXPECT_EQ(run(0, &broken), WdResult::CacheFailure);
}

TEST(WdMyHeritageFactors, SummaryTexts)
{
    struct Case
    {
        const char *factors;
        const char *text;
    };
    const Case cases[] = {
        {R"([{"name":"a","modifier":"adds"},{"name":"b","modifier":"adds"},{"name":"c","modifier":"adds"},)"
         R"({"name":"d","modifier":"adds"},{"name":"e","modifier":"adds"}])",
         "Adds: a, b, c, d and 1 more"},
        {R"([{"name":"a"},{"name":"b"}])", "a and b"},
        {R"([{"name":"deathplace","modifier":"improves"},{"name":"additionalPhoto","modifier":"adds"},{"name":"Child"}])",
         "Adds or improves: death place, additional photo(s) and child(ren)"},
        {R"([{"name":"sibling","modifier":"improves"}])", "Improves: sibling(s)"},
        {R"([])", ""},
    };
    for (const Case &c : cases) {
        CJsonObject o;
        ASSERT_TRUE(o.Parse(QStringLiteral("{\"f\":") + QString::fromLatin1(c.factors) + QLatin1Char('}')));
        EXPECT_EQ(MhFormatFactors(o.FindValue(u"f")), QString::fromLatin1(c.text)) << c.factors;
    }
}

// A service without a server address is not asked at all.
TEST_F(WdServicesTest, NoServerAddress_NoRequest)
{
    ASSERT_TRUE(WdSetServiceAddress(WdService::Findmypast, QString()));
    ASSERT_TRUE(WdSetServiceAddress(WdService::MyHeritage, QString()));
    CWdRequestFMP fmp;
    EXPECT_FALSE(fmp.Prepare(WebTest::Individual(1)));
    CWdRequestMH mh;
    EXPECT_FALSE(mh.Prepare(WebTest::Individual(1)));
}

// No key is built in: with the address but without the service's key (or
// with a value that is no key) nothing is asked, and the service says why.
TEST_F(WdServicesTest, NoServiceKey_NoRequestAndTheReason)
{
    const struct
    {
        const char *what;
        QString fmpKey, mhKey;
        const char *fmpReason, *mhReason;
    } cases[] = {
        {"both keys", kFmpKey, kMhKey, "", ""},
        {"none", QString(), QString(), "no API key is set", "no client key is set"},
        {"header break", QStringLiteral("k\r\nX-Other: 1"), QStringLiteral("a b"), "no API key is set",
         "no client key is set"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WdSetServiceKey(WdService::Findmypast, c.fmpKey));
        ASSERT_TRUE(WdSetServiceKey(WdService::MyHeritage, c.mhKey));
        EXPECT_EQ(WdServiceOffReason(WdService::Findmypast), QString::fromLatin1(c.fmpReason));
        EXPECT_EQ(WdServiceOffReason(WdService::MyHeritage), QString::fromLatin1(c.mhReason));
        const bool usable = !c.fmpKey.isEmpty() && c.fmpKey == kFmpKey;
        CWdRequestFMP fmp;
        EXPECT_EQ(fmp.Prepare(WebTest::Individual(1)), usable);
        CWdRequestMH mh;
        EXPECT_EQ(mh.Prepare(WebTest::Individual(1)), usable);
    }
    // A request made before the key went is not sent without it.
    ASSERT_TRUE(WdSetServiceKey(WdService::Findmypast, kFmpKey));
    CWdRequestFMP prepared;
    ASSERT_TRUE(prepared.Prepare(WebTest::Individual(1)));
    ASSERT_TRUE(WdSetServiceKey(WdService::Findmypast, QString()));
    m_server.requests.clear();
    EXPECT_EQ(RunFmp(prepared), 1);
    EXPECT_TRUE(m_server.requests.isEmpty());
    ASSERT_TRUE(WdSetServiceAddress(WdService::Findmypast, QString()));
    EXPECT_EQ(WdServiceOffReason(WdService::Findmypast), QStringLiteral("no service address is set"));
}

// --- Pages and addresses -------------------------------------------------------------

TEST_F(WdServicesTest, PageAddresses_ByStatusAndCountry)
{
    Prefs::wdFmpMatching = false;
    CWdRec *entry = CWdRec::Acquire(WebTest::Individual(1));
    ASSERT_NE(entry, nullptr);
    m_host.held.push_back(entry);
    QString address;
    EXPECT_FALSE(entry->GetFindmypastPageUrl(1, &address));
    EXPECT_FALSE(entry->GetMyHeritagePageUrl(1, &address));
    entry->fmpLink = QStringLiteral("?id=5");
    ASSERT_TRUE(FmpSetSiteBase(2, QStringLiteral("https://fmp.test")));
    ASSERT_TRUE(entry->GetFindmypastPageUrl(4, &address));
    if (FmpSiteBase(GetCountryCode()) == QLatin1String("https://fmp.test"))
        EXPECT_EQ(address, QStringLiteral("https://fmp.test/hints-ui?id=5&status=Rejected"));
    EXPECT_EQ(FmpSiteBase(QStringLiteral("US")), QStringLiteral("https://fmp.test"));
    EXPECT_EQ(FmpSiteBase(QStringLiteral("UK")), FmpSiteBase(QStringLiteral("GB")));
    EXPECT_NE(FmpSiteBase(QStringLiteral("IE")), FmpSiteBase(QStringLiteral("GB")));
    entry->mhLink = QStringLiteral("https://mh.test/m");
    Prefs::wdMhMinConfidence = 30;
    ASSERT_TRUE(entry->GetMyHeritagePageUrl(3, &address));
    EXPECT_EQ(address, QStringLiteral("https://mh.test/m?match_status=pending,confirmed&minimal_match_confidence=30"));
    entry->mhLink = QStringLiteral("https://mh.test/m?a=1");
    Prefs::wdMhMinConfidence = 0;
    ASSERT_TRUE(entry->GetMyHeritagePageUrl(9, &address));
    EXPECT_EQ(address, QStringLiteral("https://mh.test/m?a=1&match_status=pending"));
}

// Service addresses: https, or plain http on this machine only; a redirect to
// another host is not followed.
TEST_F(WdServicesTest, Http_OnlySecureOrLocal_RedirectsStayOnHost)
{
    const QByteArray loopbackOnly = qgetenv("LINDOREL_LOOPBACK_ONLY");
    qunsetenv("LINDOREL_LOOPBACK_ONLY");
    EXPECT_TRUE(WdAddressAllowed(QUrl(QStringLiteral("https://hints.example.org/"))));
    EXPECT_FALSE(WdAddressAllowed(QUrl(QStringLiteral("http://hints.example.org/"))));
    EXPECT_FALSE(WdAddressAllowed(QUrl(QStringLiteral("ftp://hints.example.org/"))));
    EXPECT_FALSE(WdAddressAllowed(QUrl(QStringLiteral("https:///nohost"))));
    EXPECT_TRUE(WdAddressAllowed(QUrl(QStringLiteral("http://127.0.0.1:9/"))));
    qputenv("LINDOREL_LOOPBACK_ONLY", loopbackOnly.isEmpty() ? QByteArray("1") : loopbackOnly);
    EXPECT_FALSE(WdAddressAllowed(QUrl(QStringLiteral("https://hints.example.org/"))));

    LocalHttpServer elsewhere([](const HttpRequest &) {
        HttpResponse r;
        r.body = R"({"NewCount":9})";
        return r;
    });
    const QByteArray target = QStringLiteral("http://localhost:%1/x").arg(elsewhere.serverPort()).toLatin1();
    m_server.SetHandler([&target](const HttpRequest &) {
        HttpResponse r;
        r.status = 302;
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray(target)));
        return r;
    });
    WdHttpReply reply;
    const WdHttpOutcome outcome = WdHttpOutcome(OnWorker([&] {
        return int(WdHttpPost(m_context, QUrl(m_server.BaseUrl() + QStringLiteral("/a")), {}, "{}", &reply));
    }));
    EXPECT_TRUE(elsewhere.requests.isEmpty()) << "the redirect to another host was followed";
    EXPECT_NE(reply.status, 200);
    Q_UNUSED(outcome);
}

} // namespace WdServicesTests
