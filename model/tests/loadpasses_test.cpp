// The passes after the lines of a file are read (duplicate links merged,
// back-links repaired, partner links beyond two set aside, ancestry loops
// found, the shared-value lists filled) look for their work by runs of
// records on worker threads. Whatever the split, a load must give the records,
// the written file, the load report (its lines in the same order) and the
// shared-value lists that one walk over the records in order gives.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/records/ancestryloops.h"
#include "model/records/plarec.h"
#include "model/tree/datatree.h"
#include "model/tree/recordchunks.h"
#include "model/tree/undolog.h"
#include "model/values/atommgr.h"
#include "model/values/atomnode.h"

#include "gedcomio_fixture.h"
#include "testing/testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <map>
#include <random>

using namespace GedioTest;

namespace {

// What a load leaves: the file written back, the report, the lists.
struct Loaded
{
    int status = -1;
    QByteArray written;
    QString report;
    QStringList lists;   // "list|value|uses" in the lists' order
};

class LoadPasses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
        ASSERT_TRUE(m_dir.isValid());
        CUndoLog::Reset();
        m_saved = RecordChunks::Settings();
    }
    void TearDown() override
    {
        RecordChunks::Settings() = m_saved;
        FreeDataModel();
    }

    // places: Place records are made from the facts' coordinates afterwards,
    // as the program's open does for a file that gives them.
    Loaded Load(const QByteArray &records, bool places = false)
    {
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomBytes("0 HEAD\n1 CHAR UTF-8\n" + records + "0 TRLR\n", QStringLiteral("passes.ged"), options,
                        &result);
        if (places)
            m_placesMade = MakePlaceRecordsFromFactCoordinates();
        Loaded out;
        out.status = result.status;
        QFile report(result.reportPath);
        if (report.open(QIODevice::ReadOnly))
            out.report = QString::fromUtf8(report.readAll());
        const QString path = m_dir.filePath(QStringLiteral("written.ged"));
        EXPECT_EQ(WriteGedcomFile(path, path), 0);
        QFile written(path);
        if (written.open(QIODevice::ReadOnly)) {
            // The header's date and time are the clock's.
            for (const QByteArray &line : written.readAll().split('\n'))
                if (!line.startsWith("1 DATE") && !line.startsWith("2 TIME"))
                    out.written += line + '\n';
        }
        for (int i = 0; i < CAtomMgr::ListCount; ++i)
            CAtomMgr::Get(i)->VisitAll([&](const QString &value, int uses) {
                out.lists << QStringLiteral("%1|%2|%3").arg(i).arg(value).arg(uses);
            });
        return out;
    }

    // One walk in order, then the records split into runs of a few each.
    std::pair<Loaded, Loaded> LoadBothWays(const QByteArray &records, bool places = false)
    {
        RecordChunks::Settings().maxRuns = 1;
        const Loaded oneWalk = Load(records, places);
        RecordChunks::Settings() = {1, 3, 16};
        const Loaded split = Load(records, places);
        return {oneWalk, split};
    }

    int m_placesMade = -1;
    NullSink m_sink;
    QTemporaryDir m_dir;
    RecordChunks::Tuning m_saved;
};

QByteArray Num(int n)
{
    return QByteArray::number(n);
}

// Many children: F1 names 300 children, some twice, some not at all; some of
// them do not name it, one names it twice.
QByteArray ManyChildren()
{
    QByteArray out = "0 @F1@ FAM\n1 HUSB @I1000@\n";
    for (int i = 1; i <= 300; ++i) {
        if (i % 11 == 0)
            continue;   // named by the child only
        out += "1 CHIL @I" + Num(i) + "@\n";
        if (i % 37 == 0)
            out += "1 CHIL @I" + Num(i) + "@\n";   // listed twice
    }
    for (int i = 300; i >= 1; --i) {
        out += "0 @I" + Num(i) + "@ INDI\n";
        if (i % 13 != 0)
            out += "1 FAMC @F1@\n";   // I13, I26, ... lack it
        if (i == 50)
            out += "1 FAMC @F1@\n";
    }
    return out + "0 @I1000@ INDI\n1 SEX M\n";
}

// Many spouse families: I1 names 200 families; most name him, some do not,
// and some are full already (their two partners are others).
QByteArray ManySpouses()
{
    QByteArray out = "0 @I1@ INDI\n1 SEX M\n";
    for (int f = 1; f <= 200; ++f)
        out += "1 FAMS @F" + Num(f) + "@\n";
    out += "0 @I2@ INDI\n1 SEX M\n0 @I3@ INDI\n1 SEX F\n";
    for (int f = 1; f <= 210; ++f) {
        out += "0 @F" + Num(f) + "@ FAM\n";
        if (f % 9 == 0)
            out += "1 HUSB @I2@\n1 WIFE @I3@\n";   // full: I1's link is set aside
        else if (f % 5 != 0)
            out += "1 HUSB @I1@\n";   // F5, F10, ... do not name him
    }
    return out;
}

// Repeated ids: 150 records of I1, each a spouse and a child of F1.
QByteArray RepeatedIds()
{
    QByteArray out = "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n";
    for (int i = 0; i < 150; ++i)
        out += i % 2 ? "0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F1@\n"
                     : "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F1@\n";
    return out;
}

// Many partners: F1 has 120 HUSB lines and 120 children.
QByteArray ManyPartners()
{
    QByteArray out = "0 @F1@ FAM\n";
    for (int i = 1; i <= 120; ++i)
        out += "1 HUSB @P" + Num(i) + "@\n";
    for (int i = 1; i <= 120; ++i)
        out += "1 CHIL @C" + Num(i) + "@\n";
    for (int i = 1; i <= 120; ++i)
        out += "0 @P" + Num(i) + "@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @C" + Num(i) + "@ INDI\n1 FAMC @F1@\n";
    return out;
}

// Ancestry loops: a man who is his own father, a loop through 40
// generations, and people whose parents lie after them in the list.
QByteArray Loops()
{
    QByteArray out = "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n";
    // I100 is the child of I101, ..., I139 the child of I100.
    for (int i = 100; i < 140; ++i) {
        const int parent = i == 139 ? 100 : i + 1;
        out += "0 @I" + Num(i) + "@ INDI\n1 SEX M\n1 FAMC @F" + Num(i) + "@\n1 FAMS @F" + Num(i == 100 ? 139 : i - 1)
            + "@\n";
        out += "0 @F" + Num(i) + "@ FAM\n1 HUSB @I" + Num(parent) + "@\n1 CHIL @I" + Num(i) + "@\n";
    }
    return out;
}

// Same-sex couples: every third family has two men, the second as WIFE.
QByteArray SameSexCouples()
{
    QByteArray out;
    for (int f = 1; f <= 90; ++f) {
        const QByteArray second = f % 3 ? "F" : "M";
        out += "0 @I" + Num(2 * f) + "@ INDI\n1 SEX M\n1 FAMS @F" + Num(f) + "@\n";
        out += "0 @I" + Num(2 * f + 1) + "@ INDI\n1 SEX " + second + "\n1 FAMS @F" + Num(f) + "@\n";
        out += "0 @F" + Num(f) + "@ FAM\n1 HUSB @I" + Num(2 * f) + "@\n1 WIFE @I" + Num(2 * f + 1) + "@\n";
    }
    return out;
}

// A tree of random links of every kind (one-sided, listed twice, loops),
// with places and occupations in several spellings.
QByteArray Mixed()
{
    std::mt19937 random(5);
    auto pick = [&random](int n) { return int(random() % unsigned(n)) + 1; };
    const int people = 500;
    const int families = 200;
    std::map<int, QByteArray> ind, fam;
    for (int f = 1; f <= families; ++f) {
        const int husband = 2 * pick(people / 2) - 1;
        const int wife = 2 * pick(people / 2);
        fam[f] += "1 HUSB @I" + Num(husband) + "@\n1 WIFE @I" + Num(wife) + "@\n";
        if (pick(10) > 1)
            ind[husband] += "1 FAMS @F" + Num(f) + "@\n";
        ind[wife] += "1 FAMS @F" + Num(f) + "@\n";
        for (int k = pick(5); k > 0; --k) {
            const int child = pick(people);
            const int how = pick(20);
            if (how != 1)
                fam[f] += "1 CHIL @I" + Num(child) + "@\n";
            if (how != 2)
                ind[child] += "1 FAMC @F" + Num(f) + "@\n";
            if (how == 3)
                fam[f] += "1 CHIL @I" + Num(child) + "@\n";
        }
    }
    const char *places[] = {"London", "LONDON", "london", "Zürich", "ZÜRICH", "Łódź", "łódź", "Paris"};
    const char *jobs[] = {"Smith", "smith", "Baker", "BAKER"};
    QByteArray out;
    for (int i = 1; i <= people; ++i) {
        out += "0 @I" + Num(i) + "@ INDI\n1 SEX " + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 PLAC "
            + places[pick(8) - 1] + "\n1 OCCU " + jobs[pick(4) - 1] + "\n" + ind[i];
    }
    for (int f = 1; f <= families; ++f)
        out += "0 @F" + Num(f) + "@ FAM\n" + fam[f];
    return out;
}

} // namespace

// Catches a split walk that repairs, merges, sets aside or finds loops other
// than one walk in order does, or reports them in another order.
TEST_F(LoadPasses, SplitIntoRuns_SameRecordsReportAndLists)
{
    struct Case
    {
        const char *name;
        QByteArray records;
        const char *reportLine;   // a line the report must hold
        int times;                // how many times
    };
    const Case cases[] = {
        {"many children", ManyChildren(), "was listed twice; merged into the first", 9},
        {"many spouse families", ManySpouses(), "the family already has two partners", 22},
        // One copy takes the wife's place the family has free.
        {"repeated ids", RepeatedIds(), "the family already has two partners", 148},
        {"many partners", ManyPartners(), "already has two partners: HUSB", 118},
        {"ancestry loops", Loops(), "(an ancestry loop)", 2},
        {"same-sex couples", SameSexCouples(), "the partners keep the roles the file gives them", 30},
        {"mixed", Mixed(), "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [oneWalk, split] = LoadBothWays(c.records);
        EXPECT_EQ(oneWalk.status, 0);
        EXPECT_EQ(split.status, 0);
        EXPECT_EQ(split.written, oneWalk.written);
        EXPECT_EQ(split.report, oneWalk.report);
        EXPECT_EQ(split.lists, oneWalk.lists);
        if (*c.reportLine)
            EXPECT_EQ(split.report.count(QString::fromUtf8(c.reportLine)), c.times) << split.report.toStdString();
    }
}

// Catches the repair missing a back-link or adding one twice when the links
// are looked for by runs: every link of the written file has its back-link,
// once.
TEST_F(LoadPasses, SplitIntoRuns_EveryLinkPairedOnce)
{
    RecordChunks::Settings() = {1, 2, 16};
    const Loaded loaded = Load(ManyChildren());
    const QString out = QString::fromUtf8(loaded.written);
    for (int i = 1; i <= 300; ++i) {
        SCOPED_TRACE(i);
        // I143 and I286 are named by neither side.
        EXPECT_EQ(out.count(QStringLiteral("1 CHIL @I%1@\r\n").arg(i)), i % 143 ? 1 : 0);
    }
    EXPECT_EQ(out.count(QStringLiteral("1 FAMC @F1@\r\n")), 298);
}

// Catches loops lost or counted wrong when the parents are gathered by runs:
// the man who is his own father, and the loop of 40 generations found once
// from its first person.
TEST_F(LoadPasses, AncestryLoops_FoundFromTheirFirstPerson)
{
    RecordChunks::Settings() = {1, 4, 16};
    const Loaded loaded = Load(Loops());
    EXPECT_TRUE(loaded.report.contains(QStringLiteral("@I1@ [unnamed person] is their own parent (an ancestry loop)")))
        << loaded.report.toStdString();
    EXPECT_TRUE(loaded.report.contains(QStringLiteral("@I100@ [unnamed person] is their own ancestor through 40 generations")))
        << loaded.report.toStdString();
}

namespace {

std::atomic<bool> g_sidePassStarted{false};
std::atomic<bool> g_sidePassSawCancel{false};

// Cancels once the pass below has started on its thread.
class CancelOnceStarted : public IGedcomProgress
{
public:
    void SetProgressText(const QString &) override {}
    void SetProgress(qint64, qint64) override {}
    bool IsCancelled() override { return g_sidePassStarted.load(); }
};

} // namespace

// Catches a cancel or a failure lost while passes that only read run side by
// side on threads of their own: the user cancels while such a pass runs (it
// learns of it through its context, not the progress), or such a pass runs
// out of memory; either way the load ends with nothing left, the shared-value
// lists included, and says why.
TEST_F(LoadPasses, SideBySide_CancelOrFailureEndsTheLoad)
{
    RecordChunks::Settings() = {1, 3, 16};
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "out of memory" : "cancelled");
        g_sidePassStarted = false;
        g_sidePassSawCancel = false;
        GedcomLoadPass pass;
        pass.order = 150;
        pass.readsOnly = true;
        pass.run = [fail](GedcomLoadContext &context) {
            if (fail)
                throw std::bad_alloc();
            g_sidePassStarted = true;
            QElapsedTimer clock;
            clock.start();
            while (!context.Cancelled() && clock.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            g_sidePassSawCancel = context.Cancelled();
        };
        const int id = AddGedcomLoadPass(pass);
        CancelOnceStarted progress;
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomBytes("0 HEAD\n1 CHAR UTF-8\n" + ManyChildren() + "0 @I2000@ INDI\n1 BIRT\n2 PLAC Town\n0 TRLR\n",
                        QStringLiteral("side.ged"), options, &result, &progress);
        RemoveGedcomLoadPass(id);
        EXPECT_EQ(g_sidePassSawCancel.load(), !fail);
        EXPECT_EQ(result.status, 4);
        EXPECT_EQ(result.errorText, fail ? QStringLiteral("Not enough memory to load the file.")
                                         : QStringLiteral("Loading was cancelled."));
        EXPECT_EQ(CDataNode::GetRecordRoot(0)->GetFirstChild(), nullptr);
        int listed = 0;
        for (int i = 0; i < CAtomMgr::ListCount; ++i)
            CAtomMgr::Get(i)->VisitAll([&](const QString &, int) { ++listed; });
        EXPECT_EQ(listed, 0);
    }
}

// Catches runs shared by fewer threads losing, repeating or reordering items,
// or a failure in one run lost: each item of each split is seen once, in the
// run ForEachRun would give it, and what a run throws reaches the caller.
TEST_F(LoadPasses, SharedRuns_EveryItemOnceInItsRun)
{
    RecordChunks::Settings() = {1, 100, 4};   // at most 4 threads
    for (const auto &[count, runs] : std::vector<std::pair<size_t, int>>{{10000, 37}, {5, 5}, {1, 3}, {4000, 1}}) {
        SCOPED_TRACE(std::to_string(count) + " items in " + std::to_string(runs) + " runs");
        std::vector<std::atomic<int>> seen(count);
        std::vector<std::pair<size_t, size_t>> ranges(static_cast<size_t>(runs));
        RecordChunks::ForEachRunShared(count, runs, [&](int run, size_t begin, size_t end) {
            ranges[size_t(run)] = {begin, end};
            for (size_t i = begin; i < end; ++i)
                ++seen[i];
        });
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(seen[i].load(), 1) << i;
        for (int run = 0; run < runs; ++run)
            EXPECT_EQ(ranges[size_t(run)], std::make_pair(count * size_t(run) / size_t(runs),
                                                          count * size_t(run + 1) / size_t(runs)));
    }
    EXPECT_THROW(RecordChunks::ForEachRunShared(1000, 20,
                                                [](int run, size_t, size_t) {
                                                    if (run == 13)
                                                        throw std::bad_alloc();
                                                }),
                 std::bad_alloc);
}

// Catches the kept threads losing or repeating a run, or a caller hanging,
// when walks come from several threads at once (passes side by side), a run
// itself walks (a walk within a run), or a run throws while others go on.
TEST_F(LoadPasses, KeptThreads_WalksAtOnceAndWithinRunsEachRunOnce)
{
    RecordChunks::Settings() = {1, 1, 16};
    constexpr int kCallers = 6, kRuns = 9, kInner = 5;
    std::vector<std::atomic<int>> seen(size_t(kCallers * kRuns * kInner));
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            for (int round = 0; round < 20; ++round)
                RecordChunks::ForEachRun(kRuns, kRuns, [&](int run, size_t, size_t) {
                    RecordChunks::ForEachRun(kInner, kInner, [&](int inner, size_t, size_t) {
                        if (round == 19)
                            ++seen[size_t((c * kRuns + run) * kInner + inner)];
                    });
                });
        });
    for (std::thread &t : callers)
        t.join();
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i].load(), 1) << i;

    // A run that throws: every other run still ends before the caller hears of it.
    std::atomic<int> ended{0};
    EXPECT_THROW(RecordChunks::ForEachRun(16, 16,
                                          [&](int run, size_t, size_t) {
                                              if (run == 3)
                                                  throw std::bad_alloc();
                                              std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                              ++ended;
                                          }),
                 std::bad_alloc);
    EXPECT_EQ(ended.load(), 15);
}

// Catches a pass handed a list of records that no longer stands for the
// tree (a record deleted or moved since it was kept, a list that never
// matched), or a list kept past the load that made it.
TEST_F(LoadPasses, KeptRecordLists_OnlyWhileTheListStands)
{
    Load("0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 @F1@ FAM\n");
    CDataNode *people = CDataNode::GetRecordRoot(0);
    ASSERT_NE(people, nullptr);
    EXPECT_EQ(RecordChunks::KeptRecords(people), nullptr);   // the load's lists are gone
    std::vector<CDataNode *> walked;
    for (CDataNode *n = people->GetFirstChild(); n; n = n->GetNextSibling())
        walked.push_back(n);
    ASSERT_EQ(walked.size(), 3u);

    RecordChunks::KeepRecordList(0, {walked[0], walked[2]});   // one missing
    EXPECT_EQ(RecordChunks::KeptRecords(people), nullptr);
    RecordChunks::KeepRecordList(0, {walked[1], walked[0], walked[2]});   // out of order at its ends
    EXPECT_EQ(RecordChunks::KeptRecords(people), nullptr);

    RecordChunks::KeepRecordList(0, walked);
    ASSERT_NE(RecordChunks::KeptRecords(people), nullptr);
    EXPECT_EQ(RecordChunks::ListRecords({people, CDataNode::GetRecordRoot(1)}).size(), 4u);
    // The families' list was not kept: it is walked.
    EXPECT_EQ(RecordChunks::ListRecords({CDataNode::GetRecordRoot(1)}).size(), 1u);

    // A record moved to the end of the list.
    walked[0]->Unlink();
    people->LinkChildAfter(walked[0], people->GetLastChild());
    EXPECT_EQ(RecordChunks::KeptRecords(people), nullptr);
    EXPECT_EQ(RecordChunks::ListRecords({people}), (std::vector<CDataNode *>{walked[1], walked[2], walked[0]}));

    // A record deleted.
    RecordChunks::KeepRecordList(0, RecordChunks::ListRecords({people}));
    ASSERT_NE(RecordChunks::KeptRecords(people), nullptr);
    walked[2]->Unlink();
    delete walked[2];
    EXPECT_EQ(RecordChunks::KeptRecords(people), nullptr);
    EXPECT_EQ(RecordChunks::ListRecords({people}), (std::vector<CDataNode *>{walked[1], walked[0]}));
    RecordChunks::ForgetRecordLists();
}

// Catches the shared-value lists keeping the wrong spelling of texts that
// differ in case (the first of the tree is kept, whatever field of the list
// it stands in), losing uses, mixing up texts kept one byte a character with
// texts that are not, or one list's texts with another's; in one walk and in
// runs of one record each.
TEST_F(LoadPasses, SharedLists_FirstSpellingAndEveryUse)
{
    const QByteArray records = "0 @I1@ INDI\n1 BIRT\n2 PLAC london\n1 OCCU Smith\n"
                               "0 @I2@ INDI\n1 BIRT\n2 PLAC London\n1 DEAT\n2 PLAC Łódź\n"
                               "0 @I3@ INDI\n1 BIRT\n2 PLAC LONDON\n1 OCCU smith\n1 OCCU Baker\n"
                               "0 @I4@ INDI\n1 BIRT\n2 PLAC ŁÓDŹ\n1 DEAT\n2 PLAC Zürich\n"
                               "0 @I5@ INDI\n1 BIRT\n2 PLAC zürich\n1 RELI LONDON\n"
                               "0 @I6@ INDI\n1 DEAT\n2 PLAC Paris\n1 BURI\n2 PLAC paris\n"
                               "0 @I7@ INDI\n1 BIRT\n2 PLAC PARIS\n1 RELI london\n1 OCCU London\n";
    const QStringList expected = {
        QStringLiteral("0|london|3"), QStringLiteral("0|Paris|3"), QStringLiteral("0|Zürich|2"),
        QStringLiteral("0|Łódź|2"),   QStringLiteral("1|Baker|1"), QStringLiteral("1|London|1"),
        QStringLiteral("1|Smith|2"),  QStringLiteral("2|LONDON|2"),
    };
    for (const RecordChunks::Tuning &tuning : {RecordChunks::Tuning{1, 1, 16}, RecordChunks::Tuning{1, 1, 1}}) {
        RecordChunks::Settings() = tuning;
        EXPECT_EQ(Load(records).lists, expected) << "runs at most " << tuning.maxRuns;
    }
}

// Catches the view of a stored text disagreeing with the text: one byte a
// character or two, doubled "@" collapsed, empty.
TEST(CompactTextView, SameAsTheText)
{
    const struct
    {
        const char *name;
        QString text;
        bool viaGedcom;
    } cases[] = {
        {"empty", QString(), false},
        {"latin-1", QStringLiteral("Zürich"), false},
        {"wide", QStringLiteral("Łódź"), false},
        {"at signs collapsed", QStringLiteral("a@@b"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CCompactText text;
        if (c.viaGedcom)
            text.SetCollapsingAts(c.text);
        else
            text.Set(c.text);
        EXPECT_EQ(text.View().toString(), text.ToString());
        EXPECT_EQ(text.View().size(), text.Length());
    }
}

namespace {

// Places given with coordinates under the facts of 60 people and a few
// families: "Town 0" to "Town 4" in turn, each person's latitude 50 plus a
// hundredth of their number (so the coordinates show which fact settled the
// place). Person 2 spells the place upper-case; the first people at "Town 0"
// give coordinates that do not read; a Place record of the file has
// coordinates of its own, another is blocked from them, and "Harbour" is
// given by families only.
QByteArray FactCoordinates()
{
    QByteArray out = "0 @P1@ _PLAC\n1 TEXT Town 3\n1 LATLONG 10N, 20E\n"
                     "0 @P2@ _PLAC\n1 TEXT Town 4\n1 STAT BLOCKED\n";
    for (int i = 1; i <= 60; ++i) {
        const QByteArray name = i == 2 ? "TOWN 2" : "Town " + Num(i % 5);
        const QByteArray lati = i % 5 == 0 && i < 12 ? "nowhere" : "N" + Num(50) + "." + Num(i).rightJustified(2, '0');
        out += "0 @I" + Num(i) + "@ INDI\n1 BIRT\n2 PLAC " + name + "\n3 MAP\n4 LATI " + lati
            + "\n4 LONG E1.5\n1 RESI\n2 PLAC Nowhere Known\n";
    }
    for (int f = 1; f <= 4; ++f)
        out += "0 @F" + Num(f) + "@ FAM\n1 MARR\n2 PLAC Harbour\n3 MAP\n4 LATI S" + Num(f)
            + ".5\n4 LONG W3\n";
    return out;
}

} // namespace

// Catches Place records made from the facts' coordinates by runs of records
// side by side that differ from one walk in order: a later fact's
// coordinates taken for a place, a place settled by a fact whose coordinates
// do not read, another spelling of a name, a place made twice, a Place record
// with coordinates of its own or blocked from them given new ones.
TEST_F(LoadPasses, PlacesFromFactCoordinates_FirstReadableFactOfEachPlace)
{
    const auto [oneWalk, split] = LoadBothWays(FactCoordinates(), true);
    EXPECT_EQ(m_placesMade, 4);   // Town 0, Town 1, TOWN 2 and Harbour; Town 3 and Town 4 keep theirs
    EXPECT_EQ(split.written, oneWalk.written);
    EXPECT_EQ(split.lists, oneWalk.lists);

    struct Expected
    {
        const char *name;
        bool has;
        double latitude, longitude;
    };
    const Expected expected[] = {
        {"Town 1", true, 50.01, 1.5},
        {"TOWN 2", true, 50.02, 1.5},   // the first spelling met; "Town 2" of I7 on is the same place
        {"Town 3", true, 10, 20},       // its own
        {"Town 4", false, 0, 0},        // blocked
        {"Town 0", true, 50.15, 1.5},   // I5 and I10 give none that read
        {"Harbour", true, -1.5, -3},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        CPlaRec *place = FindPlaceRecordByText(QString::fromLatin1(e.name));
        ASSERT_NE(place, nullptr);
        double lat = 0, lon = 0;
        ASSERT_EQ(place->GetLatLong(&lat, &lon), e.has);
        if (e.has) {
            EXPECT_NEAR(lat, e.latitude, 1e-6);
            EXPECT_NEAR(lon, e.longitude, 1e-6);
        }
    }
    EXPECT_EQ(FindPlaceRecordByText(QStringLiteral("Nowhere Known")), nullptr);
    EXPECT_EQ(CDataNode::GetRecordCount(int(RecordKind::Place)), 6);
}

// Catches the walk after a load taking what the load's pass found when the
// people have changed since: the coordinates of people no longer in the tree
// would make Place records. With every person gone, only the families'
// "Harbour" is left to make.
TEST_F(LoadPasses, PlacesFromFactCoordinates_LoadsLookIsNotUsedAfterTheTreeChanged)
{
    RecordChunks::Settings() = {1, 3, 16};
    Load(FactCoordinates());   // the pass looks; no Place records made yet
    CDataNode *people = CDataNode::GetRecordRoot(int(RecordKind::Individual));
    ASSERT_NE(people, nullptr);
    while (CDataNode *person = people->GetFirstChild())
        ASSERT_TRUE(people->DeleteChild(person));
    EXPECT_EQ(MakePlaceRecordsFromFactCoordinates(), 1);
    EXPECT_EQ(FindPlaceRecordByText(QStringLiteral("Town 1")), nullptr);
    ASSERT_NE(FindPlaceRecordByText(QStringLiteral("Harbour")), nullptr);

    // Unchanged, the pass's finds give what a fresh look gives.
    Load(FactCoordinates());
    const int withLook = MakePlaceRecordsFromFactCoordinates();
    Load(FactCoordinates());
    ForgetPlaceCoordinatesLookAhead();
    EXPECT_EQ(MakePlaceRecordsFromFactCoordinates(), withLook);
    EXPECT_EQ(withLook, 4);
}
