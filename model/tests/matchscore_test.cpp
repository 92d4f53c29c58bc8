// Duplicate-match score and the name searches of individuals.

#include "model/records/matchscore.h"

#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include "familyfixture.h"

#include <gtest/gtest.h>

namespace {

using FamilyTest::Family;

class MatchScoreTest : public FamilyTest::RecordsTest
{
};

TEST_F(MatchScoreTest, ScoreTable_NamesSexesAndDates)
{
    struct Case
    {
        const char *nameA;
        int sexA;
        const char *birthA;
        const char *nameB;
        int sexB;
        const char *birthB;
        int expected;
    };
    const Case cases[] = {
        {"John /Smith/", kSexMale, "1850", "John /Smith/", kSexFemale, "1850", -150},   // sexes clash
        {"John /Smith/", kSexMale, "1850", "John /Smith/", kSexMale, "1851", 50},       // 1 year apart: +0
        {"John /Smith/", kSexMale, "1850", "John /Smith/", kSexMale, "1850", 100},      // same year: +50
        {"John William /Smith/", kSexMale, "", "John William /Smith/", kSexMale, "", 75},
        {"John\tWilliam  /Smith/", kSexMale, "", "John\tWilliam  /Smith/", kSexMale, "", 75},   // words apart by tabs and blanks
        {"John  /Smith/ ", kSexMale, "", "John  /Smith/ ", kSexMale, "", 50},                   // two words only
        {"John /Smith/", kSexMale, "1850", "John /Smyth/", kSexMale, "1850", -100},     // surname differs
        {"John /Smith/", kSexMale, "1850", "Peter /Smith/", kSexMale, "1875", -150},    // -50 names, -100 dates
        {"John /Smith/", kSexMale, "", "Peter /Smith/", kSexMale, "", -50},
        {"John //", kSexMale, "", "Peter //", kSexMale, "", -100},
        {"John //", kSexMale, "", "John //", kSexMale, "", 10},
        {"John /Smith/", kSexMale, "1800", "John /Smith/", kSexMale, "1990", -150},    // lives 190 years apart
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.nameA) + " / " + c.nameB);
        CIndRec *a = Person(QString::fromUtf8(c.nameA), c.sexA, QString::fromLatin1(c.birthA));
        CIndRec *b = Person(QString::fromUtf8(c.nameB), c.sexB, QString::fromLatin1(c.birthB));
        CDataNode::BroadcastAndCommit();
        EXPECT_EQ(ComputeMatchScore(a, b, 0, false), c.expected);
    }
}

// Born long after the other died: impossible, unless the dates are bad.
TEST_F(MatchScoreTest, BornAfterDeath_Impossible)
{
    CIndRec *a = Person(QStringLiteral("Ann /Hale/"), kSexFemale, QStringLiteral("1900"));
    CIndRec *b = Person(QStringLiteral("Ann /Hale/"), kSexFemale, QStringLiteral("1850"), QStringLiteral("1890"));
    CIndRec *bad = Person(QStringLiteral("Ann /Hale/"), kSexFemale, QStringLiteral("1880"), QStringLiteral("1870"));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(ComputeMatchScore(a, b, 0, false), -150);
    EXPECT_EQ(ComputeMatchScore(b, a, 0, false), -150);
    EXPECT_NE(ComputeMatchScore(a, bad, 0, false), -150);
}

// Parents add half of their capped scores; a prepared map without the
// individual gives 0.
TEST_F(MatchScoreTest, ParentsAndPreparedMap)
{
    Family f = BuildFamily();
    CIndRec *copy = Person(QStringLiteral("Frederick /Hale/"), kSexMale, QStringLiteral("1852"));
    CFamRec *fam = NewFamily();
    CIndRec *father = Person(QStringLiteral("Albert /Hale/"), kSexMale, QStringLiteral("1826"));
    Partner(fam, father);
    Child(fam, copy);
    CDataNode::BroadcastAndCommit();
    // Names 50 + birth 50, and the fathers (100 capped at 75) give half of 75.
    EXPECT_EQ(ComputeMatchScore(f.frederick, copy, 1, false), 100 + 37);
    EXPECT_EQ(GetIndMatchScore(f.frederick, copy), 137);
    QHash<const CIndRec *, CIndMatchRec> prepared;
    CIndMatchRec rec;
    BuildMatchData(f.frederick, rec);
    prepared.insert(f.frederick, rec);
    SetMatchDataMap(&prepared);
    EXPECT_EQ(ComputeMatchScore(f.frederick, copy, 0, false), 0);
    SetMatchDataMap(nullptr);
}

TEST_F(MatchScoreTest, NameSearch_PrefixesMarriedNamesAndYears)
{
    Family f = BuildFamily();
    NameSearchOptions opts;
    EXPECT_TRUE(MatchesNameSearch(f.sarah, QStringLiteral("le"), QStringLiteral("sa"), 0, 0, opts));
    EXPECT_FALSE(MatchesNameSearch(f.sarah, QStringLiteral("hale"), QString(), 0, 0, opts));
    opts.tryMarriedNames = true;
    EXPECT_TRUE(MatchesNameSearch(f.sarah, QStringLiteral("hale"), QString(), 0, 0, opts));
    EXPECT_TRUE(MatchesNameSearch(f.sarah, QStringLiteral("bray"), QStringLiteral("sar"), 0, 0, opts));
    EXPECT_FALSE(MatchesNameSearch(f.george, QStringLiteral("lee"), QString(), 0, 0, opts));   // men only by own name
    opts = NameSearchOptions();
    EXPECT_TRUE(MatchesNameSearch(f.george, QString(), QString(), 1790, 1805, opts));   // born 1800
    EXPECT_FALSE(MatchesNameSearch(f.kate, QString(), QString(), 1790, 1805, opts));
    CIndRec *late = Person(QStringLiteral("Late /Only/"), kSexMale, QString(), QStringLiteral("1820"));
    CIndRec *none = Person(QStringLiteral("No /Dates/"), kSexMale);
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(MatchesNameSearch(late, QString(), QString(), 1800, 1850, opts));
    EXPECT_TRUE(MatchesNameSearch(none, QString(), QString(), 1800, 1850, opts));
    opts.requireDates = true;
    EXPECT_FALSE(MatchesNameSearch(none, QString(), QString(), 1800, 1850, opts));
}

TEST_F(MatchScoreTest, SearchText_EveryTermMarked)
{
    CIndRec *a = Person(QStringLiteral("John William /Smith/"), kSexMale);
    CDataNode::BroadcastAndCommit();
    QList<NameSearchTerm> terms{{QStringLiteral("john"), 0, false}, {QStringLiteral("smith"), 0, false}};
    EXPECT_TRUE(MatchesSearchText(a, terms));
    EXPECT_TRUE(terms[0].matched && terms[1].matched);
    terms.append({QStringLiteral("peter"), 0, true});
    EXPECT_FALSE(MatchesSearchText(a, terms));
    EXPECT_FALSE(terms[2].matched);
}

} // namespace
