// The merge engine on small files: which records are paired (ties,
// displacement, families whose partners are not paired, nothing to pair), the
// pair operations of the review, the merged file as written, one undo step
// that gives the file back byte for byte, discarded records and fields, the
// merge source, Cancel, and the merge of two records of the open file.

#include "merge/tests/mergefiletest.h"

#include "model/records/extfact.h"
#include "model/records/indrec.h"
#include "model/records/matchscore.h"
#include "model/schema/schematypeids.h"

#include <random>
#include <vector>

namespace {

using namespace MergeKinds;

using MergeTest::kCurrent;
using MergeTest::kIncoming;

// Cancels at the n-th question.
class CancelAt : public IMergeProgress
{
public:
    explicit CancelAt(int n) : m_left(n) {}
    void SetStatus(const QString &text) override { statuses << text; }
    bool IsCancelled() override { return --m_left < 0; }
    QStringList statuses;

private:
    int m_left;
};

class MergeSessionTest : public MergeTest::MergeFileTest
{
protected:
    // A fresh model with the seed's current population open and its incoming
    // one read into s (MatchPopulation, below).
    void OpenPopulations(CMergeSession &s, unsigned seed);
};

TEST_F(MergeSessionTest, PairsByScoreInKindOrder)
{
    Open(kCurrent);
    CMergeSession s;
    ReadIncoming(s, kIncoming);
    CancelAt progress(1000000);
    ASSERT_TRUE(s.Match(true, &progress));
    // Current records in tree order with their partners, then the
    // partnerless incoming ones.
    EXPECT_EQ(Rows(s, kIndividual), (QStringList{"I1=I7", "I2=I8", "I3=-", "-=I9"}));
    EXPECT_EQ(Rows(s, kFamily), (QStringList{"F1=F3"}));
    EXPECT_EQ(Rows(s, kSource), (QStringList{"S1=S2", "-=S5"}));
    // Individuals are matched before families, whose score needs them.
    const int ind = int(progress.statuses.indexOf(QStringLiteral("Matching Individual records: ")));
    const int fam = int(progress.statuses.indexOf(QStringLiteral("Matching Family records: ")));
    EXPECT_GE(ind, 0);
    EXPECT_GT(fam, ind);
    // The incoming header is discarded; the open file's stays.
    ASSERT_EQ(s.Pairs(kHeader).size(), 2);
    for (const CMrgPair *p : s.Pairs(kHeader))
        EXPECT_EQ(s.IsDiscarded(p->incoming ? static_cast<CDataNode *>(p->incoming) : nullptr),
                  p->incoming != nullptr);
    // Fields: the equal birth is matched, the death is added.
    CRecordNode *i7 = Incoming(s, kIndividual, 0);
    const CDataNode *birt = i7->FindChildByTag(QStringLiteral("BIRT"));
    const CDataNode *deat = i7->FindChildByTag(QStringLiteral("DEAT"));
    ASSERT_TRUE(birt && deat);
    EXPECT_EQ(s.StateOf(birt), CMergeSession::Matched);
    EXPECT_EQ(s.StateOf(deat), CMergeSession::Added);
    EXPECT_EQ(s.PartnerOf(birt), Rec(kIndividual, 1)->FindChildByTag(QStringLiteral("BIRT")));
    // A second SEX has no room in the matched record.
    EXPECT_EQ(s.StateOf(i7->FindChildByTag(QStringLiteral("SEX"))), CMergeSession::Matched);
}

TEST_F(MergeSessionTest, MergeWritesExpectedFileAndUndoGivesItBack)
{
    Open(kCurrent);
    const QByteArray before = Bytes();
    CMergeSession s;
    ReadIncoming(s, kIncoming);
    ASSERT_TRUE(s.Match(true, nullptr));
    CMergeOptions options;
    options.createSource = false;
    CMergeCounts counts;
    QString error;
    const int steps = CUndoLog::GetStepCount();
    ASSERT_TRUE(s.Execute(options, &counts, &error)) << error.toStdString();
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(TreeText().toStdString(), std::string("0 @I1@ INDI\n"
                                         "1 NAME John /Smith/\n"
                                         "1 SEX M\n"
                                         "1 BIRT\n"
                                         "2 DATE 1 JAN 1900\n"
                                         "1 DEAT\n"
                                         "2 DATE 1970\n"
                                         "1 FAMS @F1@\n"
                                         "0 @I2@ INDI\n"
                                         "1 NAME Mary /Jones/\n"
                                         "1 SEX F\n"
                                         "1 FAMS @F1@\n"
                                         "0 @I3@ INDI\n"
                                         "1 NAME Peter /Brown/\n"
                                         "1 SEX M\n"
                                         "0 @I4@ INDI\n"
                                         "1 NAME Alice /Smith/\n"
                                         "1 SEX F\n"
                                         "1 FAMC @F1@\n"
                                         "1 SOUR @S2@\n"
                                         "2 PAGE p. 7\n"
                                         "0 @F1@ FAM\n"
                                         "1 HUSB @I1@\n"
                                         "1 WIFE @I2@\n"
                                         "1 CHIL @I4@\n"
                                         "0 @S1@ SOUR\n"
                                         "1 TITL Parish register\n"
                                         "0 @S2@ SOUR\n"
                                         "1 TITL Census 1911\n"
                                         "0 TRLR"));
    EXPECT_EQ(counts.merged[kIndividual], 2);
    EXPECT_EQ(counts.added[kIndividual], 1);
    EXPECT_EQ(counts.merged[kFamily], 1);
    EXPECT_EQ(counts.merged[kSource], 1);
    EXPECT_EQ(counts.added[kSource], 1);
    EXPECT_EQ(counts.deleted[kIndividual], 0);
    // The family links agree both ways.
    auto *alice = dynamic_cast<CIndRec *>(Rec(kIndividual, 4));
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->GetNextParentFamily(nullptr), Rec(kFamily, 1));
    // One undo step takes it all back, byte for byte.
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(CDataNode::GetRecordCount(kIndividual), 3);
}

// Ties go to the earlier current record; a new record that scores the same
// as the one holding a current record does not take it over.
TEST_F(MergeSessionTest, TiesAndDisplacement)
{
    Open("0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n0 @I2@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n0 TRLR\n");
    CMergeSession s;
    ReadIncoming(s, "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n0 @I2@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n"
                    "1 BIRT\n2 DATE 1890\n0 TRLR\n");
    ASSERT_TRUE(s.Match(true, nullptr));
    // Both incoming score the same against I1 (first in tree order); the
    // second cannot displace the first and goes to I2.
    EXPECT_EQ(Rows(s, kIndividual), (QStringList{"I1=I1", "I2=I2"}));
}

// Everything scores 0 or below: every record on its own row.
TEST_F(MergeSessionTest, NothingScoresAboveZero)
{
    Open(kCurrent);
    CMergeSession s;
    ReadIncoming(s, "0 HEAD\n0 @I1@ INDI\n1 NAME Zed /Quill/\n1 SEX M\n0 @R1@ REPO\n1 NAME Archive\n0 TRLR\n");
    ASSERT_TRUE(s.Match(true, nullptr));
    EXPECT_EQ(Rows(s, kIndividual), (QStringList{"I1=-", "I2=-", "I3=-", "-=I1"}));
    EXPECT_EQ(Rows(s, kRepository), (QStringList{"-=R1"}));
}

// Families whose husbands are not paired score below 0 and stay apart,
// however much else agrees.
TEST_F(MergeSessionTest, FamilyWithUnpairedPartnerIsNotProposed)
{
    Open(kCurrent);
    CMergeSession s;
    ReadIncoming(s, "0 HEAD\n0 @I1@ INDI\n1 NAME Zed /Quill/\n1 SEX M\n1 FAMS @F1@\n"
                    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n");
    ASSERT_TRUE(s.Match(true, nullptr));
    EXPECT_EQ(Rows(s, kIndividual), (QStringList{"I1=-", "I2=I2", "I3=-", "-=I1"}));
    EXPECT_EQ(Rows(s, kFamily), (QStringList{"F1=-", "-=F1"}));
}

// A family is paired through its paired partners, or with one partner at
// most through its paired children: the best score wins, a tie goes to the
// earlier current family, and a family held with a higher score is not
// taken over (F8 has John alone: F1 is F7's, so F2). A family whose only
// paired link is a child of a couple scores 0 and stays alone (F10).
TEST_F(MergeSessionTest, FamiliesPairThroughPairedPartnersAndChildren)
{
    Open("0 HEAD\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMS @F1@\n1 FAMS @F2@\n"
         "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1925\n1 FAMC @F1@\n"
         "0 @I4@ INDI\n1 NAME Ann /Brown/\n1 SEX F\n1 BIRT\n2 DATE 1880\n1 FAMS @F4@\n"
         "0 @I5@ INDI\n1 NAME Kate /Brown/\n1 SEX F\n1 BIRT\n2 DATE 1905\n1 FAMC @F4@\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
         "0 @F2@ FAM\n1 HUSB @I1@\n"
         "0 @F4@ FAM\n1 WIFE @I4@\n1 CHIL @I5@\n"
         "0 TRLR\n");
    CMergeSession s;
    ReadIncoming(s, "0 HEAD\n1 CHAR UTF-8\n"
                    "0 @I7@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMS @F7@\n1 FAMS @F8@\n"
                    "0 @I8@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F7@\n"
                    "0 @I9@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1925\n1 FAMC @F10@\n"
                    "0 @I10@ INDI\n1 NAME Kate /Brown/\n1 SEX F\n1 BIRT\n2 DATE 1905\n1 FAMC @F9@\n"
                    "0 @F7@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n"
                    "0 @F8@ FAM\n1 HUSB @I7@\n"
                    "0 @F9@ FAM\n1 CHIL @I10@\n"
                    "0 @F10@ FAM\n1 CHIL @I9@\n"
                    "0 TRLR\n");
    ASSERT_TRUE(s.Match(true, nullptr));
    EXPECT_EQ(Rows(s, kIndividual), (QStringList{"I1=I7", "I2=I8", "I3=I9", "I4=-", "I5=I10"}));
    EXPECT_EQ(Rows(s, kFamily), (QStringList{"F1=F7", "F2=F8", "F4=F9", "-=F10"}));
}

// The pairs the matching finds are those of the plain search it stands for:
// every incoming record scored against every current record of its kind (the
// individuals' data made on the spot, the families' through the individuals'
// pairs), the best score above 0 taken, a tie to the earlier current record,
// a record held only against a strictly higher score. The two files are made
// from one seeded population: shared people with changed dates, sexes and
// names, surnames that share their first four letters or differ in case,
// people without a surname, given names or sex, couples with children.
QByteArray MatchPopulation(unsigned seed, bool incoming)
{
    std::mt19937 rng(seed);
    static const char *const surnames[] = {"Smith", "smith", "Smithson", "Jones", "Brown", "Browne", ""};
    // The two Zoes are one name written two ways (a letter with its mark, and
    // the letter followed by the mark).
    static const char *const given[] = {"John", "Mary", "John Henry", "Ann", "", "William", "Zo\xc3\xab", "Zoe\xcc\x88"};
    static const char *const sexes[] = {"M", "F", "U", nullptr};
    struct Person
    {
        int surname, given, sex, birth, death;
        bool inCurrent, inIncoming;
    };
    std::vector<Person> world(160);
    for (Person &p : world) {
        p = {int(rng() % 7), int(rng() % 8), int(rng() % 4), 1700 + int(rng() % 250), int(rng() % 3),
             rng() % 4 != 0, rng() % 4 != 0};
    }
    QByteArray out = "0 HEAD\n1 CHAR UTF-8\n";
    std::vector<std::pair<int, int>> couples;
    for (int i = 0; i + 1 < int(world.size()); i += 2)
        couples.push_back({i, i + 1});
    // The couple whose child a person is (an earlier one), -1 for none.
    auto parentsOf = [](int i) { return i / 2 > 0 && i % 3 != 0 ? (i * 7) % (i / 2) : -1; };
    auto in = [&](int i) { return incoming ? world[size_t(i)].inIncoming : world[size_t(i)].inCurrent; };
    for (int i = 0; i < int(world.size()); ++i) {
        if (!in(i))
            continue;
        Person p = world[size_t(i)];
        // The incoming file's copy differs now and then.
        std::mt19937 change(seed * 7919u + unsigned(i));
        if (incoming && change() % 3 == 0)
            p.birth += int(change() % 15) - 7;
        if (incoming && change() % 8 == 0)
            p.given = int(change() % 8);
        if (incoming && change() % 8 == 0)
            p.sex = 2;
        if (incoming && change() % 10 == 0)
            p.surname = int(change() % 7);
        out += "0 @I" + QByteArray::number(i + 1) + "@ INDI\n1 NAME " + given[p.given] + " /" + surnames[p.surname]
            + "/\n";
        if (sexes[p.sex])
            out += QByteArray("1 SEX ") + sexes[p.sex] + "\n";
        // A third of the births with a day and month, which move the years
        // between two dates by one now and then.
        static const char *const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        const QByteArray dayMonth = i % 3 == 0 ? QByteArray::number(i % 28 + 1) + ' '
                                                     + months[(i + (incoming ? int(change() % 12) : 0)) % 12] + ' '
                                               : QByteArray();
        out += "1 BIRT\n2 DATE " + dayMonth + QByteArray::number(p.birth) + "\n";
        if (p.death == 1)
            out += "1 DEAT\n2 DATE " + QByteArray::number(p.birth + 60) + "\n";
        if (p.death == 2)
            out += "1 BURI\n2 DATE ABT " + QByteArray::number(p.birth + 40) + "\n";
        out += "1 FAMS @F" + QByteArray::number(i / 2 + 1) + "@\n";
        if (parentsOf(i) >= 0)
            out += "1 FAMC @F" + QByteArray::number(parentsOf(i) + 1) + "@\n";
    }
    for (int c = 0; c < int(couples.size()); ++c) {
        QByteArray family = "0 @F" + QByteArray::number(c + 1) + "@ FAM\n";
        bool any = false;
        if (in(couples[size_t(c)].first)) {
            family += "1 HUSB @I" + QByteArray::number(couples[size_t(c)].first + 1) + "@\n";
            any = true;
        }
        if (in(couples[size_t(c)].second)) {
            family += "1 WIFE @I" + QByteArray::number(couples[size_t(c)].second + 1) + "@\n";
            any = true;
        }
        for (int child = 0; child < int(world.size()); ++child)
            if (parentsOf(child) == c && in(child)) {
                family += "1 CHIL @I" + QByteArray::number(child + 1) + "@\n";
                any = true;
            }
        if (any)
            out += family;
    }
    return out + "0 TRLR\n";
}

void MergeSessionTest::OpenPopulations(CMergeSession &s, unsigned seed)
{
    FreeDataModel();
    ASSERT_TRUE(InitDataModel(nullptr));
    Open(MatchPopulation(seed, false).constData());
    ReadIncoming(s, MatchPopulation(seed, true).constData());
}

QString XrefOrDash(const CRecordNode *r)
{
    return r ? GedcomXrefOf(r) : QStringLiteral("-");
}

// The rows of a kind as the plain search makes them; partners maps current
// individuals to incoming ones for the families' scores (filled for the
// individuals).
QStringList PlainSearchRows(CDataNode *currentRoot, CDataNode *incomingRoot,
                            QHash<const CRecordNode *, const CRecordNode *> *partners, bool families)
{
    std::vector<CRecordNode *> currents;
    for (CDataNode *n = currentRoot ? currentRoot->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        currents.push_back(static_cast<CRecordNode *>(n));
    QHash<const CRecordNode *, std::pair<CRecordNode *, int>> held;   // current -> (incoming, score)
    QList<CRecordNode *> partnerless;
    for (CDataNode *n = incomingRoot ? incomingRoot->GetFirstChild() : nullptr; n; n = n->GetNextSibling()) {
        auto *x = static_cast<CRecordNode *>(n);
        int best = 0;
        CRecordNode *bestRecord = nullptr;
        for (CRecordNode *y : currents) {
            const int c = y->GetMatchScore(x, families ? partners : nullptr);
            if (c <= best)
                continue;
            auto it = held.constFind(y);
            if (it != held.constEnd() && it->second >= c)
                continue;
            best = c;
            bestRecord = y;
        }
        if (!bestRecord) {
            partnerless << x;
            continue;
        }
        auto it = held.find(bestRecord);
        if (it != held.end())
            partnerless << it->first;
        held.insert(bestRecord, {x, best});
    }
    QStringList rows;
    for (CRecordNode *y : currents) {
        CRecordNode *x = held.value(y, {nullptr, 0}).first;
        rows << XrefOrDash(y) + u'=' + XrefOrDash(x);
        if (x && !families)
            partners->insert(y, x);
    }
    for (CRecordNode *x : partnerless)
        rows << QStringLiteral("-=") + XrefOrDash(x);
    return rows;
}

TEST_F(MergeSessionTest, PairsAreThoseOfThePlainSearch)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        CMergeSession s;
        OpenPopulations(s, seed);
        ASSERT_TRUE(s.Match(true, nullptr));
        QHash<const CRecordNode *, const CRecordNode *> partners;
        const QStringList individuals = PlainSearchRows(CDataNode::GetRecordRoot(kIndividual),
                                                        s.IncomingRoot(kIndividual), &partners, false);
        const QStringList families =
            PlainSearchRows(CDataNode::GetRecordRoot(kFamily), s.IncomingRoot(kFamily), &partners, true);
        EXPECT_EQ(Rows(s, kIndividual), individuals);
        EXPECT_EQ(Rows(s, kFamily), families);
        // The fixture is worth its name: pairs are found, and not all.
        int paired = 0;
        for (const QString &row : individuals)
            paired += !row.startsWith(u'-') && !row.endsWith(u'-');
        EXPECT_GT(paired, 20);
        EXPECT_LT(paired, int(individuals.size()) - 20);
        int familiesPaired = 0;
        for (const QString &row : families)
            familiesPaired += !row.startsWith(u'-') && !row.endsWith(u'-');
        EXPECT_GT(familiesPaired, 5);
    }
}

// The matching scores an individual's candidates only while their bounds
// can beat the best score found: no score above 0 is above its bound.
TEST_F(MergeSessionTest, NoScoreIsAboveItsBound)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        CMergeSession s;
        OpenPopulations(s, seed);
        QHash<const CIndRec *, CIndMatchRec> data;
        std::vector<const CIndRec *> people[2];
        for (int side = 0; side < 2; ++side) {
            CDataNode *root = side == 0 ? CDataNode::GetRecordRoot(kIndividual) : s.IncomingRoot(kIndividual);
            for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
                const auto *ind = static_cast<const CIndRec *>(n);
                BuildMatchData(ind, data[ind], nullptr);
                people[side].push_back(ind);
            }
        }
        QHash<QString, qint32> classes;
        ASSERT_TRUE(ClassGivenNames(data, classes));
        auto boundOf = [&](const CIndRec *ind) { return MakeMatchBound(ind, data, classes); };
        int positive = 0, tight = 0, passedBy = 0, pairs = 0;
        for (const CIndRec *y : people[0]) {
            const CIndMatchBound yBound = boundOf(y);
            for (const CIndRec *x : people[1]) {
                const int score = ComputeMatchScoreWith(y, &data[y], x, &data[x], 2, true);
                const int bound = MatchScoreBound(yBound, boundOf(x));
                if (score > 0)
                    ASSERT_LE(score, bound) << GedcomXrefOf(y).toStdString() << " " << GedcomXrefOf(x).toStdString();
                positive += score > 0;
                tight += score > 0 && score == bound;
                passedBy += bound <= 0;
                ++pairs;
            }
        }
        EXPECT_GT(positive, 50);
        // The bound is met now and then, and passes most pairs by unscored.
        EXPECT_GT(tight, 0);
        EXPECT_GT(passedBy, pairs / 2);
    }
}

// "Do not match": every record unmatched, the incoming header still discarded.
TEST_F(MergeSessionTest, WithoutSuggestionsEveryRecordStandsAlone)
{
    Open(kCurrent);
    CMergeSession s;
    ReadIncoming(s, kIncoming);
    ASSERT_TRUE(s.Match(false, nullptr));
    EXPECT_EQ(Rows(s, kIndividual), (QStringList{"-=I7", "-=I8", "-=I9", "I1=-", "I2=-", "I3=-"}));
    for (const CMrgPair *p : s.Pairs(kHeader))
        if (p->incoming)
            EXPECT_TRUE(s.IsDiscarded(p->incoming));
    // Merging adds everything: six individuals.
    CMergeOptions options;
    options.createSource = false;
    ASSERT_TRUE(s.Execute(options, nullptr, nullptr));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CDataNode::GetRecordCount(kIndividual), 6);
    EXPECT_EQ(CDataNode::GetRecordCount(kFamily), 2);
}

// Cancel while matching (at the first question, or part way) leaves no
// pairs; the open file was never touched.
TEST_F(MergeSessionTest, CancelWhileMatching)
{
    Open(kCurrent);
    const QByteArray before = Bytes();
    for (int at : {0, 1, 3}) {
        CMergeSession s;
        ReadIncoming(s, kIncoming);
        CancelAt progress(at);
        EXPECT_FALSE(s.Match(true, &progress)) << at;
        for (int kind = 0; kind < kCount; ++kind)
            EXPECT_TRUE(s.Pairs(kind).isEmpty()) << at;
    }
    EXPECT_EQ(Bytes(), before);
}

// Review operations: unmatching splits a row, matching by hand joins two,
// refusals say why; a discarded incoming record is not added and the links
// to it go with it.
TEST_F(MergeSessionTest, PairOperationsAndDiscards)
{
    Open(kCurrent);
    CMergeSession s;
    ReadIncoming(s, kIncoming);
    ASSERT_TRUE(s.Match(true, nullptr));
    CMrgPair *mary = s.PairOfCurrent(Rec(kIndividual, 2));
    ASSERT_TRUE(mary && mary->IsMatched());
    // A matched record cannot be discarded.
    EXPECT_FALSE(s.SetDiscarded(mary->incoming, true));
    CMrgPair *split = s.Unmatch(mary);
    ASSERT_TRUE(split);
    EXPECT_EQ(Rows(s, kIndividual), (QStringList{"I1=I7", "I2=-", "-=I8", "I3=-", "-=I9"}));
    // Two current records cannot be matched; a man and a woman neither; a
    // current and an incoming record of consistent sex can.
    EXPECT_FALSE(s.CanMatch(mary, s.PairOfCurrent(Rec(kIndividual, 3))).isEmpty());
    EXPECT_EQ(s.MatchByHand(s.PairOfCurrent(Rec(kIndividual, 3)), split), nullptr);
    CMrgPair *joined = s.MatchByHand(mary, split);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->step, 1);
    EXPECT_EQ(Rows(s, kIndividual), (QStringList{"I1=I7", "I2=I8", "I3=-", "-=I9"}));
    // Discard Alice: not added, her family's CHIL link goes too.
    CMrgPair *alice = s.PairOfIncoming(Incoming(s, kIndividual, 2));
    ASSERT_TRUE(alice);
    EXPECT_TRUE(s.SetDiscarded(alice->incoming, true));
    EXPECT_EQ(s.StateOf(alice->incoming), CMergeSession::Discarded);
    // An individual's sex is never discarded.
    CDataNode *petersSex = Rec(kIndividual, 3)->FindChildByTag(QStringLiteral("SEX"));
    ASSERT_TRUE(petersSex);
    EXPECT_EQ(s.StateOf(petersSex), CMergeSession::Kept);
    EXPECT_FALSE(s.SetDiscarded(petersSex, true));
    EXPECT_EQ(s.StateOf(petersSex), CMergeSession::Kept);
    CMergeOptions options;
    options.createSource = false;
    CMergeCounts counts;
    ASSERT_TRUE(s.Execute(options, &counts, nullptr));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CDataNode::GetRecordCount(kIndividual), 3);
    EXPECT_EQ(counts.added[kIndividual], 0);
    EXPECT_EQ(counts.merged[kIndividual], 2);
    const QString text = TreeText();
    EXPECT_FALSE(text.contains(QLatin1String("Alice"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("CHIL"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("0 @I3@ INDI\n1 NAME Peter /Brown/\n1 SEX M\n0 @F1@")))
        << text.toStdString();
}

// The merge source: cited on the new records (an individual directly); off,
// no source and no citation.
TEST_F(MergeSessionTest, MergeSourceCitesNewRecords)
{
    int newSources[2] = {-1, -1};   // without, with the merge source
    for (bool create : {true, false}) {
        Open(kCurrent);
        CMergeSession s;
        ReadIncoming(s, kIncoming);
        ASSERT_TRUE(s.Match(true, nullptr));
        CMergeOptions options;
        options.createSource = create;
        options.title = QStringLiteral("File (merged): incoming.ged");
        CMergeCounts counts;
        ASSERT_TRUE(s.Execute(options, &counts, nullptr));
        CDataNode::BroadcastAndCommit();
        newSources[create ? 1 : 0] = counts.added[kSource];
        const QString text = TreeText();
        if (create) {
            ASSERT_TRUE(counts.source);
            const QString xref = GedcomXrefOf(counts.source);
            EXPECT_TRUE(text.contains(QStringLiteral("0 @%1@ SOUR\n1 TITL File (merged): incoming.ged").arg(xref)))
                << text.toStdString();
            // Alice (new) cites it with the note for new records.
            EXPECT_TRUE(text.contains(QStringLiteral("1 SOUR @%1@\n2 NOTE Record originated in...").arg(xref)))
                << text.toStdString();
        } else {
            EXPECT_EQ(counts.source, nullptr);
            EXPECT_FALSE(text.contains(QLatin1String("File (merged)")));
            EXPECT_EQ(CDataNode::GetRecordCount(kSource), 2);
        }
        FreeDataModel();
        ASSERT_TRUE(InitDataModel(nullptr));
    }
    // The results count the merge's own source among the new sources.
    EXPECT_EQ(newSources[1], newSources[0] + 1);
}

// Two records of the open file: the second is merged into the first, every
// link to it now names the first without doubling, one undo step.
TEST_F(MergeSessionTest, RecordMergeRepointsLinks)
{
    Open("0 HEAD\n"
         "0 @I1@ INDI\n1 NAME Tom /Hill/\n1 SEX M\n1 FAMC @F1@\n"
         "0 @I2@ INDI\n1 NAME Tom /Hill/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 FAMC @F1@\n1 FAMS @F2@\n"
         "0 @I3@ INDI\n1 NAME Sue /Hill/\n1 SEX F\n1 FAMS @F1@\n"
         "0 @I4@ INDI\n1 NAME Ada /Cole/\n1 SEX F\n1 FAMS @F2@\n"
         "0 @F1@ FAM\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I2@\n"
         "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I4@\n"
         "0 TRLR\n");
    const QByteArray before = Bytes();
    CMergeSession s;
    QString why;
    // Mother and son cannot be merged.
    EXPECT_FALSE(s.StartRecordMerge(Rec(kIndividual, 3), Rec(kIndividual, 1), &why));
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(s.StartRecordMerge(Rec(kIndividual, 1), Rec(kIndividual, 2), &why)) << why.toStdString();
    ASSERT_TRUE(s.Execute(CMergeOptions(), nullptr, nullptr));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(TreeText().toStdString(), std::string("0 @I1@ INDI\n1 NAME Tom /Hill/\n1 SEX M\n1 BIRT\n2 DATE 1850\n"
                                         "1 FAMC @F1@\n1 FAMS @F2@\n"
                                         "0 @I3@ INDI\n1 NAME Sue /Hill/\n1 SEX F\n1 FAMS @F1@\n"
                                         "0 @I4@ INDI\n1 NAME Ada /Cole/\n1 SEX F\n1 FAMS @F2@\n"
                                         "0 @F1@ FAM\n1 WIFE @I3@\n1 CHIL @I1@\n"
                                         "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n"
                                         "0 TRLR"));
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Bytes(), before);
}

// A person just made by Add > Unrelated Individual holds empty fields
// (name, sex) that the file does not show. Merged with a duplicate that has
// them, the duplicate's sex went: the empty sex took its one place, so the
// known one was discarded. An empty field leaves the place to the value.
TEST_F(MergeSessionTest, RecordMergeFillsTheEmptyFieldsOfANewPerson)
{
    Open("0 HEAD\n"
         "0 @I1@ INDI\n1 NAME Mary /Hartley/\n1 SEX F\n1 BIRT\n2 DATE 3 FEB 1874\n"
         "0 TRLR\n");
    auto *made = static_cast<CRecordNode *>(CDataNode::GetRecordRoot(kIndividual)->AddChild());
    ASSERT_NE(made, nullptr);
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();
    const QByteArray before = Bytes();
    CMergeSession s;
    QString why;
    ASSERT_TRUE(s.StartRecordMerge(made, Rec(kIndividual, 1), &why)) << why.toStdString();
    ASSERT_TRUE(s.Execute(CMergeOptions(), nullptr, nullptr));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(TreeText().toStdString(),
              std::string("0 @I2@ INDI\n1 NAME Mary /Hartley/\n1 SEX F\n1 BIRT\n2 DATE 3 FEB 1874\n0 TRLR"));
    // What the windows show: the person's first sex and name fields.
    QString sex, name;
    if (const CDataNode *n = made->FindChild(TypeId::SEX))
        n->GetDisplayText(sex, 0);
    if (const CDataNode *n = made->FindChild(TypeId::NAME))
        n->GetDisplayText(name, 0);
    EXPECT_FALSE(sex.isEmpty());
    EXPECT_TRUE(name.contains(QStringLiteral("Mary"))) << name.toStdString();
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Bytes(), before);
}

} // namespace
