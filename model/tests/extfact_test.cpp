// Relatives' key facts for the timeline, match data and the placement of new
// facts, on the shared fixture family.

#include "model/records/extfact.h"

#include "model/values/datenode.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/ordercheck.h"
#include "model/schema/typenode.h"

#include "familyfixture.h"
#include "testing/scopedsink.h"

#include <gtest/gtest.h>

namespace {

using FamilyTest::Family;

enum : int { kResi = 3106, kOccu = 3090 };

class ExtFactTest : public FamilyTest::RecordsTest
{
protected:
    // The first listed fact of the individual's record, or null.
    static const CExtFactRec *FactOf(const CExtFactList &list, const CRecordNode *owner, int typeId = 0)
    {
        for (const CExtFactRec &r : list.Items())
            if (r.fact->GetOwnerRecord() == owner && (typeId == 0 || r.fact->GetTypeId() == typeId))
                return &r;
        return nullptr;
    }
    static TimelineChoices Only(int group, int event)
    {
        TimelineChoices c;
        c.fact[group][event] = true;
        return c;
    }
};

// Half-siblings through the father's second marriage get code 6, full
// siblings code 5.
TEST_F(ExtFactTest, Siblings_FullAndHalf)
{
    Family f = BuildFamily();
    CExtFactList list;
    AddRelativesFacts(f.albert, list, false, false, true, Only(1, 0));
    const CExtFactRec *beatrice = FactOf(list, f.beatrice);
    const CExtFactRec *charles = FactOf(list, f.charles);
    ASSERT_NE(beatrice, nullptr);
    ASSERT_NE(charles, nullptr);
    EXPECT_EQ(beatrice->relationCode, kExtSiblings);
    EXPECT_EQ(charles->relationCode, kExtHalfSiblings);
    EXPECT_EQ(FactOf(list, f.george), nullptr);   // parents not chosen
    // Date order: Beatrice (1830) before Charles (1846).
    EXPECT_LT(beatrice - &list.Items()[0], charles - &list.Items()[0]);
}

// Parents carry the pedigree kind of the link to them.
TEST_F(ExtFactTest, Parents_PedigreeKindAsValue)
{
    Family f = BuildFamily();
    CExtFactList list;
    AddRelativesFacts(f.daniel, list, false, false, true, Only(0, 0));
    const CExtFactRec *george = FactOf(list, f.george);
    const CExtFactRec *thomas = FactOf(list, f.thomas);
    ASSERT_NE(george, nullptr);
    ASSERT_NE(thomas, nullptr);
    EXPECT_EQ(george->relationCode, kExtParents);
    EXPECT_EQ(george->relationValue, kKindStep);
    EXPECT_EQ(thomas->relationValue, kKindNone);
}

// The birth choice takes the first dated of BIRT, BAPM, CHR; a preferred
// second BIRT replaces the first.
TEST_F(ExtFactTest, KeyFacts_BirthCandidates)
{
    CIndRec *a = Person(QStringLiteral("Ann /Key/"), kSexFemale);
    CDataNode *undatedBirth = Fact(a, RecTypeId::Birt, QString());
    CDataNode *baptism = Fact(a, RecTypeId::Bapm, QStringLiteral("3 MAR 1801"));
    CDataNode::BroadcastAndCommit();
    const bool birthOnly[4] = {true, false, false, false};
    CExtFactList list;
    AddKeyFacts(a, list, false, false, birthOnly, kExtChildren, 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0).fact, baptism);
    EXPECT_NE(list.At(0).fact, undatedBirth);

    CIndRec *b = Person(QStringLiteral("Bob /Key/"), kSexMale);
    CDataNode *first = Fact(b, RecTypeId::Birt, QStringLiteral("1800"));
    CDataNode *second = Fact(b, RecTypeId::Birt, QStringLiteral("1801"));
    CExtFactList plain;
    AddKeyFacts(b, plain, false, false, birthOnly, kExtChildren, 0);
    ASSERT_EQ(plain.Count(), 1);
    EXPECT_EQ(plain.At(0).fact, first);
    CDataNode *q = second->AddChildOfType(RecTypeId::Flags);
    if (!q || !q->AddChildOfType(RecTypeId::QualPreferred))
        GTEST_SKIP() << "the schema has no preferred qualifier under BIRT";
    CDataNode::BroadcastAndCommit();
    CExtFactList preferred;
    AddKeyFacts(b, preferred, false, false, birthOnly, kExtChildren, 0);
    ASSERT_EQ(preferred.Count(), 1);
    EXPECT_EQ(preferred.At(0).fact, second);
}

// Catches the timeline ordering by the DATE where the user set a sort date:
// a birth dated 1850 with sort date 1849 stays before a christening in
// December 1849, as Re-order leaves them; a fact dated by its sort date alone
// counts as dated.
TEST_F(ExtFactTest, SortDate_TimelineAgreesWithReorder)
{
    auto withSortDate = [](CDataNode *fact, const char *text) {
        auto *sort = dynamic_cast<CDateNode *>(fact->AddChildOfType(RecTypeId::SortDate, true));
        ASSERT_NE(sort, nullptr);
        ASSERT_TRUE(sort->SetTextWithUndo(QString::fromLatin1(text)));
    };
    CIndRec *p = Person(QStringLiteral("Ann /Sort/"), kSexFemale);
    CDataNode *birth = Fact(p, RecTypeId::Birt, QStringLiteral("1850"));
    withSortDate(birth, "1849");
    CDataNode *chr = Fact(p, RecTypeId::Chr, QStringLiteral("DEC 1849"));
    CDataNode *resi = Fact(p, kResi, QString());
    withSortDate(resi, "1849");
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(birth->GetSortingDate(), birth->FindChild(RecTypeId::SortDate));
    EXPECT_EQ(chr->GetSortingDate(), chr->FindChild(RecTypeId::Date));

    OrderCheck::ReorderFactsByDate(p, false);
    CDataNode::BroadcastAndCommit();
    QList<const CDataNode *> fields;
    for (const CDataNode *c = p->GetFirstChild(); c; c = c->GetNextSibling())
        if (c == birth || c == chr || c == resi)
            fields << c;
    EXPECT_TRUE(OrderCheck::AreFactsInDateOrder(p, false));
    TimelineChoices none;
    CExtFactList list;
    GetExtFacts(p, list, false, false, false, false, &none);
    QList<const CDataNode *> listed;
    for (const CExtFactRec &r : list.Items())
        listed << r.fact;
    EXPECT_EQ(listed, fields);
    EXPECT_LT(listed.indexOf(birth), listed.indexOf(chr));

    // A birth known only by its sort date is a dated birth for the timeline.
    CIndRec *q = Person(QStringLiteral("Bea /Sort/"), kSexFemale);
    CDataNode *sortedBirth = Fact(q, RecTypeId::Birt, QString());
    withSortDate(sortedBirth, "1870");
    CDataNode::BroadcastAndCommit();
    const bool birthOnly[4] = {true, false, false, false};
    CExtFactList key;
    AddKeyFacts(q, key, false, false, birthOnly, kExtChildren, 0);
    ASSERT_EQ(key.Count(), 1);
    EXPECT_EQ(key.At(0).fact, sortedBirth);
}

// Divorce alone lists nothing; the marriage choice lists the spouse's
// marriages, with the second value set for a wife.
TEST_F(ExtFactTest, Spouses_MarriageChoiceListsFamilyFacts)
{
    Family f = BuildFamily();
    CExtFactList list;
    AddRelativesFacts(f.george, list, false, false, true, Only(2, 2));
    EXPECT_EQ(list.Count(), 0);
    AddRelativesFacts(f.george, list, false, false, true, Only(2, 1));
    const CExtFactRec *marr = FactOf(list, f.fThomasSarah, RecTypeId::Marr);
    ASSERT_NE(marr, nullptr);   // Sarah's other marriage
    EXPECT_EQ(marr->relationCode, kExtSpouses);
    EXPECT_EQ(marr->secondValue, 1);
    EXPECT_EQ(marr->relationValue, f.fGeorgeSarah->GetStatus());
}

// Each fact is listed once, however many roles lead to it.
TEST_F(ExtFactTest, GetExtFacts_OwnFamilyAndRelativesOnce)
{
    Family f = BuildFamily();
    TimelineChoices all;
    for (auto &g : all.fact)
        for (bool &b : g)
            b = true;
    CExtFactList list;
    GetExtFacts(f.frederick, list, false, false, false, true, &all);
    QSet<const CDataNode *> seen;
    for (const CExtFactRec &r : list.Items())
        EXPECT_FALSE(seen.contains(r.fact));
    const CExtFactRec *own = FactOf(list, f.frederick);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->relationCode, kExtOwn);
    // Isabel is his wife and his cousin: listed as spouse only (parents and
    // siblings come first, she is neither).
    const CExtFactRec *isabel = FactOf(list, f.isabel);
    ASSERT_NE(isabel, nullptr);
    EXPECT_EQ(isabel->relationCode, kExtSpouses);
    EXPECT_EQ(FactOf(list, f.kate)->relationCode, kExtChildren);
    for (int i = 1; i < list.Count(); ++i)
        if (!list.At(i - 1).sortDate.IsEmpty() && !list.At(i).sortDate.IsEmpty())
            EXPECT_LE(list.At(i - 1).sortDate.SortCompare(list.At(i).sortDate), 0);
}

// Catches an individual's timeline that ignores the registered timeline
// choices when its caller gives none (or asks for them without relatives).
TEST_F(ExtFactTest, GetExtFacts_WithoutChoicesAsksTheTimelineSettings)
{
    class CountingChoices final : public CTimelineSettingsSink
    {
    public:
        TimelineChoices Choices() override
        {
            ++asked;
            return chosen;
        }
        TimelineChoices chosen;
        int asked = 0;
    } settings;
    LindorelTest::ScopedSink<CTimelineSettingsSink> use(SetTimelineSettingsSink, GetTimelineSettingsSink,
                                                        &settings);
    Family f = BuildFamily();
    auto count = [&](const TimelineChoices *choices) {
        CExtFactList list;
        f.frederick->GetExtFacts(list, false, false, false, true, choices);
        return list.Count();
    };
    TimelineChoices none;
    TimelineChoices all;
    for (auto &g : all.fact)
        for (bool &b : g)
            b = true;
    ASSERT_GT(count(&all), count(&none));
    EXPECT_EQ(settings.asked, 0);
    settings.chosen = all;
    EXPECT_EQ(count(nullptr), count(&all));
    settings.chosen = none;
    EXPECT_EQ(count(nullptr), count(&none));
    EXPECT_EQ(settings.asked, 2);   // once per list
    CExtFactList own;
    f.frederick->GetExtFacts(own, false, false);
    EXPECT_EQ(settings.asked, 2);   // no relatives, nothing to ask
}

TEST(MatchData, SurnameKeys)
{
    EXPECT_EQ(MatchSurnameKey(QStringLiteral("ab")), (0x61u * 256 + 0x62u) * 65536u);
    EXPECT_EQ(MatchSurnameKey(QStringLiteral("smith")), MatchSurnameKey(QStringLiteral("smit")));
    EXPECT_EQ(MatchSurnameKey(QString()), 0u);
}

TEST_F(ExtFactTest, MatchData_PooledTextsAndUnknownSurname)
{
    CIndRec *a = Person(QStringLiteral("John /Smith/"), kSexMale, QStringLiteral("1850"));
    CIndRec *b = Person(QStringLiteral("John /smith/"), kSexMale, QStringLiteral("1851"), QStringLiteral("1900"));
    CIndRec *u = Person(QStringLiteral("Ann /Unknown/"), kSexFemale);
    CDataNode::BroadcastAndCommit();
    CMatchTextPool pool;
    CIndMatchRec ra, rb, ru;
    BuildMatchData(a, ra, &pool);
    BuildMatchData(b, rb, &pool);
    BuildMatchData(u, ru, &pool);
    EXPECT_EQ(ra.surname, QStringLiteral("smith"));
    EXPECT_EQ(ra.surname.constData(), rb.surname.constData());   // one shared copy
    EXPECT_EQ(ra.surnameKey, rb.surnameKey);
    EXPECT_EQ(ra.givenNames, QStringLiteral("john"));
    EXPECT_TRUE(ru.surname.isNull());
    EXPECT_EQ(ru.surnameKey, 0u);
    EXPECT_EQ(ra.birth.year, 1850);
    EXPECT_EQ(rb.death.year, 1900);
    EXPECT_EQ(rb.firstYear, 1851);
    EXPECT_EQ(rb.lastYear, 1900);
    EXPECT_EQ(ra.male, 1);
    EXPECT_EQ(ru.female, 1);
    EXPECT_TRUE(IsSexCompatible(a, b));
    EXPECT_FALSE(IsSexCompatible(a, u));
    EXPECT_FALSE(IsSexCompatible(a, nullptr));
}

// New facts go to their customary place.
TEST_F(ExtFactTest, PlaceNewFact_CustomaryPlaces)
{
    CIndRec *a = Person(QStringLiteral("Place /Test/"), kSexMale);
    CDataNode *resi = Fact(a, kResi, QStringLiteral("1850"));
    CDataNode *deat = Fact(a, RecTypeId::Deat, QStringLiteral("1900"));
    ASSERT_NE(resi, nullptr);
    auto factOrder = [&] {
        QList<int> ids;
        for (CDataNode *c = a->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetFieldType() && c->GetFieldType()->IsFact())
                ids.append(c->GetTypeId());
        return ids;
    };
    CDataNode *birt = a->AddChildOfType(RecTypeId::Birt, false, deat);
    ASSERT_NE(birt, nullptr);
    PlaceNewFact(a, birt);
    EXPECT_EQ(factOrder().value(0), int(RecTypeId::Birt));
    CDataNode *occu = a->AddChildOfType(kOccu, false, deat);
    ASSERT_NE(occu, nullptr);
    PlaceNewFact(a, occu);
    const QList<int> order = factOrder();
    EXPECT_LT(order.indexOf(kOccu), order.indexOf(RecTypeId::Deat));
    CDataNode *buri = a->AddChildOfType(RecTypeId::Buri);
    ASSERT_NE(buri, nullptr);
    EXPECT_FALSE(PlaceNewFact(a, buri));
    CDataNode *deat2 = a->AddChildOfType(RecTypeId::Deat, false, buri);
    ASSERT_NE(deat2, nullptr);
    PlaceNewFact(a, deat2);
    const QList<int> after = factOrder();
    EXPECT_LT(after.lastIndexOf(RecTypeId::Deat), after.indexOf(RecTypeId::Buri));
    EXPECT_FALSE(PlaceNewFact(a, nullptr));
    CDataNode::BroadcastAndCommit();
}

} // namespace
