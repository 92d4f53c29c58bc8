// Relationship caches: the path store, the search over a family network with
// half-siblings, step-parents, adoption, remarriage and a cousin marriage, the
// program-wide cache map, the pools, and the English wording of entries.

#include "model/relations/relcache.h"
#include "model/relations/relcachegraph.h"
#include "model/relations/relwording.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

#include "familyfixture.h"

#include "testing/scopedruns.h"
#include "testing/scopedsink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <thread>

namespace {

// ---------------------------------------------------------------------------
// A family of four generations, built in code.
//
//   George = Alice (F1)            George = Beatrice (F2, his second marriage)
//     Henry, Irene                   James
//   Oscar = Kate (F4, divorced)    Henry = Kate (F3)        Irene = Paul (F5)
//     Nora                           Leo, Mary                Quinn, Rose, Sam (adopted)
//   James = Tina (F6)              Leo = Rose (F7, first cousins)   Mary = Walter (F8)
//     Uma                            Victor                         Xena
struct Family4
{
    std::shared_ptr<CRelGraph> g;
    std::map<std::string, int> id;
    int operator[](const std::string &name) const { return id.at(name); }

    Family4()
    {
        CRelGraph::Builder b;
        auto person = [&](const char *name, int sex) { id[name] = b.AddPerson(sex); };
        for (const char *m : {"George", "Henry", "James", "Oscar", "Leo", "Paul", "Quinn", "Sam", "Victor", "Walter"})
            person(m, 0);
        for (const char *f : {"Alice", "Beatrice", "Irene", "Kate", "Mary", "Nora", "Rose", "Tina", "Uma", "Xena"})
            person(f, 1);
        auto family = [&](const char *h, const char *w, int status = -1) {
            const int f = b.AddFamily(status);
            b.AddPartner(f, id[h]);
            b.AddPartner(f, id[w]);
            return f;
        };
        const int f1 = family("George", "Alice");
        b.AddChild(f1, id["Henry"]);
        b.AddChild(f1, id["Irene"]);
        const int f2 = family("George", "Beatrice");
        b.AddChild(f2, id["James"]);
        const int f4 = family("Oscar", "Kate", 0);   // divorced
        b.AddChild(f4, id["Nora"]);
        const int f3 = family("Henry", "Kate");
        b.AddChild(f3, id["Leo"]);
        b.AddChild(f3, id["Mary"]);
        const int f5 = family("Paul", "Irene");
        b.AddChild(f5, id["Quinn"]);
        b.AddChild(f5, id["Rose"]);
        b.AddChild(f5, id["Sam"], false, false);   // adopted by both
        const int f6 = family("James", "Tina");
        b.AddChild(f6, id["Uma"]);
        const int f7 = family("Leo", "Rose");
        b.AddChild(f7, id["Victor"]);
        const int f8 = family("Walter", "Mary");
        b.AddChild(f8, id["Xena"]);
        g = b.Finish();
    }
};

// "Allow Rels To Self" as the user set it.
class RelSettings final : public CRelSettingsSink
{
public:
    bool AllowRelsToSelf() override { return allowSelf; }
    bool allowSelf = false;
};

class RelSearchTest : public ::testing::Test
{
protected:
    // A cache of the root computed on the fixture.
    std::unique_ptr<CRTypeListCache> Compute(const std::string &root, int limit = 1)
    {
        auto c = std::make_unique<CRTypeListCache>(0, limit, nullptr, 1);
        ComputeRelCacheOnGraph(fam.g, fam[root], c.get());
        return c;
    }
    std::string Say(const CRTypeListCache &c, const std::string &who, int n = 0, bool ofForm = false)
    {
        return c.DescribePath(fam[who], 512, 0, false, n, ofForm).toStdString();
    }
    Family4 fam;
};

// The wording a genealogist expects for every member, seen from the youngest.
TEST_F(RelSearchTest, FromGreatGrandson_EveryRelativeWorded)
{
    auto c = Compute("Victor");
    const std::pair<const char *, const char *> cases[] = {
        {"Victor", "root"},
        {"Leo", "father"},
        {"Rose", "mother"},
        {"Henry", "grandfather"},
        {"Kate", "grandmother"},
        {"Irene", "grandmother"},
        {"Paul", "grandfather"},
        {"George", "great grandfather"},
        {"Alice", "great grandmother"},
        {"Beatrice", "great grandfather's wife"},      // step-great-grandmother
        {"James", "half great-uncle"},
        {"Mary", "aunt"},
        {"Walter", "aunt's husband"},
        {"Xena", "cousin"},
        {"Quinn", "uncle"},
        {"Nora", "half aunt"},
        {"Oscar", "grandmother's ex-husband"},
        {"Uma", "half 1st cousin once-removed"},
        {"Tina", "half great-uncle's wife"},
    };
    for (const auto &[who, words] : cases) {
        SCOPED_TRACE(who);
        EXPECT_EQ(Say(*c, who), words);
    }
}

// Ancestor numbers follow the pedigree, and a pedigree collapse through the
// cousin marriage gives the shared great-grandparents two numbers.
TEST_F(RelSearchTest, CousinMarriage_AncestorNumbersAndCoefficients)
{
    auto c = Compute("Victor");
    EXPECT_EQ(c->GetAhnentafelNumber(fam["Victor"], 0), 1);
    EXPECT_EQ(c->GetAhnentafelNumber(fam["Leo"], 0), 2);
    EXPECT_EQ(c->GetAhnentafelNumber(fam["Rose"], 0), 3);
    EXPECT_EQ(c->GetAhnentafelNumber(fam["Kate"], 0), 5);
    EXPECT_EQ(c->GetAhnentafelNumber(fam["Irene"], 0), 7);
    EXPECT_EQ(c->GetAhnentafelNumber(fam["George"], 0), 8);
    EXPECT_EQ(c->GetAhnentafelNumber(fam["George"], 1), 14);
    EXPECT_EQ(c->GetAhnentafelNumber(fam["Alice"], 1), 15);
    EXPECT_EQ(c->GetAhnentafelNumber(fam["Beatrice"], 0), 0);   // a step-relation has none
    // Two lines of descent from George: 2 x (1/2)^3.
    EXPECT_DOUBLE_EQ(c->GetRelatedness(fam["George"]), 0.25);
    // The father is also the mother's first cousin: 1/2 + 2 x (1/2)^5.
    EXPECT_EQ(Say(*c, "Leo", 1), "1st cousin once-removed");
    EXPECT_DOUBLE_EQ(c->GetRelatedness(fam["Leo"]), 0.5625);
    EXPECT_DOUBLE_EQ(c->GetRelatedness(fam["Victor"]), 1.0);
    EXPECT_DOUBLE_EQ(c->GetRelatedness(fam["Beatrice"]), 0.0);
    // X chromosome: a son has his mother's only, so the father's side stops at
    // Leo; Henry is reached again as the mother's great-uncle, through Alice.
    const std::pair<const char *, bool> xLine[] = {{"Rose", true}, {"Irene", true}, {"Paul", true},
                                                   {"Leo", false}, {"Kate", false}, {"Henry", true}};
    for (const auto &[who, x] : xLine) {
        SCOPED_TRACE(who);
        EXPECT_EQ(c->FindPath(fam[who], 4), x);
    }
    EXPECT_TRUE(c->FindPath(fam["Henry"], 2));    // Y line father to father
    EXPECT_FALSE(c->FindPath(fam["Paul"], 2));
    EXPECT_TRUE(c->FindPath(fam["Alice"], 3));    // mitochondrial: Rose, Irene, Alice
    EXPECT_FALSE(c->FindPath(fam["Kate"], 3));
    EXPECT_TRUE(c->IsAncestor(fam["George"]));
    EXPECT_FALSE(c->IsAncestor(fam["Beatrice"]));
    EXPECT_FALSE(c->IsDescendant(fam["George"]));
}

// The spouse who is also a cousin has both relationships, cheapest first.
TEST_F(RelSearchTest, CousinSpouse_BothRelationshipsKept)
{
    auto c = Compute("Leo");
    EXPECT_EQ(Say(*c, "Rose", 0), "wife");
    EXPECT_EQ(Say(*c, "Rose", 1), "cousin");
    EXPECT_DOUBLE_EQ(c->GetRelatedness(fam["Rose"]), 0.125);
    EXPECT_TRUE(c->IsDescendant(fam["Victor"]));
    EXPECT_EQ(Say(*c, "Victor"), "son");
    auto george = Compute("George");
    EXPECT_TRUE(george->IsDescendant(fam["Victor"]));
    EXPECT_EQ(george->CountPaths(fam["Victor"]), 2);   // through Henry and through Irene
    EXPECT_EQ(Say(*george, "Victor"), "great grandson");
    EXPECT_FALSE(george->IsDescendant(fam["Nora"]));
    // The search stops at a relative's spouse: the daughter-in-law's own child
    // is not reached from the grandfather's side.
    EXPECT_FALSE(george->HasPath(fam["Nora"]));
}

// Half relations, step-relations and DNA lines from the middle generation.
TEST_F(RelSearchTest, HalfAndStepRelations_LinesAndWording)
{
    auto c = Compute("Leo");
    EXPECT_EQ(Say(*c, "Nora"), "half sister");
    EXPECT_TRUE(c->FindPath(fam["Nora"], 1));    // half blood
    EXPECT_FALSE(c->FindPath(fam["Nora"], 2));   // no Y line through the mother
    EXPECT_TRUE(c->FindPath(fam["Nora"], 3));    // mitochondrial line through Kate
    EXPECT_DOUBLE_EQ(c->GetRelatedness(fam["Nora"]), 0.25);
    EXPECT_EQ(Say(*c, "Mary"), "sister");
    EXPECT_FALSE(c->FindPath(fam["Mary"], 1));
    EXPECT_DOUBLE_EQ(c->GetRelatedness(fam["Mary"]), 0.5);
    EXPECT_EQ(Say(*c, "James"), "half uncle");
    EXPECT_TRUE(c->FindPath(fam["James"], 2));   // Y line: Leo, Henry, George, James
    EXPECT_FALSE(c->FindPath(fam["James"], 3));
    EXPECT_EQ(Say(*c, "Beatrice"), "grandfather's wife");
    EXPECT_EQ(Say(*c, "Quinn"), "wife's brother");   // the cheaper path first
    EXPECT_EQ(Say(*c, "Quinn", 1), "cousin");
    EXPECT_TRUE(c->FindPath(fam["Quinn"], 0));
    EXPECT_FALSE(c->FindPath(fam["Quinn"], 2));   // Y line breaks at Irene
}

// A spouse's relatives come through the start spouse link.
TEST_F(RelSearchTest, StepChildAndInLaws_ThroughTheWife)
{
    auto c = Compute("Henry");
    EXPECT_EQ(Say(*c, "Kate"), "wife");
    EXPECT_EQ(Say(*c, "Nora"), "wife's daughter");
    EXPECT_EQ(Say(*c, "Nora", 0, true), "daughter of wife");
    EXPECT_EQ(Say(*c, "Oscar"), "wife's ex-husband");
    EXPECT_EQ(Say(*c, "Rose"), "daughter-in-law");
    EXPECT_EQ(Say(*c, "Rose", 1), "niece");
    EXPECT_EQ(Say(*c, "Walter"), "son-in-law");
    EXPECT_FALSE(c->FindPath(fam["Nora"], 0));   // no blood
    EXPECT_DOUBLE_EQ(c->GetRelatedness(fam["Nora"]), 0.0);
    auto paul = Compute("Paul");
    EXPECT_EQ(Say(*paul, "George"), "father-in-law");
    EXPECT_EQ(Say(*paul, "Beatrice"), "father-in-law's wife");
    EXPECT_EQ(Say(*paul, "Henry"), "wife's brother");
}

// An adopted child takes the words of the family but no blood or DNA line.
TEST_F(RelSearchTest, AdoptedChild_NoBloodLines)
{
    auto c = Compute("Sam");
    EXPECT_EQ(Say(*c, "Irene"), "mother");
    EXPECT_EQ(Say(*c, "Rose"), "sister");
    for (int kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(c->FindPath(fam["Irene"], kind));
        EXPECT_FALSE(c->FindPath(fam["Rose"], kind));
    }
    EXPECT_DOUBLE_EQ(c->GetRelatedness(fam["Rose"]), 0.0);
    EXPECT_EQ(c->GetAhnentafelNumber(fam["Irene"], 0), 3);
    auto irene = Compute("Irene");
    EXPECT_EQ(Say(*irene, "Sam"), "son");
    EXPECT_FALSE(irene->IsDescendant(fam["Sam"]) && irene->FindPath(fam["Sam"], 0));
}

// Without self-relations the root is never its own relative; with them the
// cousin marriage makes Victor his own cousin as well.
TEST_F(RelSearchTest, AllowRelsToSelf_RootReachedThroughCollapse)
{
    RelSettings settings;
    LindorelTest::ScopedSink<CRelSettingsSink> use(SetRelSettingsSink, GetRelSettingsSink, &settings);
    auto off = Compute("Victor");
    EXPECT_EQ(off->CountPaths(fam["Victor"]), 1);
    settings.allowSelf = true;
    auto on = Compute("Victor");
    EXPECT_GT(on->CountPaths(fam["Victor"]), 1);
    EXPECT_EQ(Say(*on, "Victor"), "root");
}

// A root without relatives holds only itself.
TEST(RelSearch, LoneRoot_OnlyItself)
{
    CRelGraph::Builder b;
    const int a = b.AddPerson(1);
    auto g = b.Finish();
    CRTypeListCache c(0, 1, nullptr, 1);
    ComputeRelCacheOnGraph(g, a, &c);
    ASSERT_NE(c.GetPath(a, 0), nullptr);
    EXPECT_EQ(c.GetPath(a, 0)->key, 1);
    EXPECT_FALSE(c.GetPath(a, 0)->ShareYChrom());   // a female root carries no Y line
    EXPECT_EQ(c.GetPath(a, 1), nullptr);
    EXPECT_EQ(c.EntryCount(), 1);
    EXPECT_FALSE(c.IsStale());
}

// Children of a family without partners are siblings, not half-siblings.
TEST(RelSearch, FamilyWithoutPartners_SiblingsNotHalf)
{
    CRelGraph::Builder b;
    const int a = b.AddPerson(0), s = b.AddPerson(1);
    const int f = b.AddFamily();
    b.AddChild(f, a);
    b.AddChild(f, s);
    auto g = b.Finish();
    CRTypeListCache c(0, 1, nullptr, 1);
    ComputeRelCacheOnGraph(g, a, &c);
    const CRType *e = c.GetPath(s, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->up, 1);
    EXPECT_EQ(e->down, 1);
    EXPECT_FALSE(e->IsHalf());
    EXPECT_EQ(c.DescribePath(s, 512, 0, false, 0, false), QStringLiteral("sister"));
}

// A deep line (more than 200 generations) stops at the generation limit
// instead of overflowing the stack.
TEST(RelSearch, DeepPedigree_StopsAtLimit)
{
    CRelGraph::Builder b;
    int child = b.AddPerson(0);
    const int root = child;
    for (int i = 0; i < 400; ++i) {
        const int father = b.AddPerson(0);
        const int f = b.AddFamily();
        b.AddPartner(f, father);
        b.AddChild(f, child);
        child = father;
    }
    auto g = b.Finish();
    CRTypeListCache c(0, 1, nullptr, 1);
    ComputeRelCacheOnGraph(g, root, &c);
    EXPECT_EQ(c.PersonCountWithPaths(), 201);   // the root and 200 generations
    EXPECT_EQ(c.GetAhnentafelNumber(1, 0), 2);
    EXPECT_EQ(c.GetAhnentafelNumber(60, 0), 0);   // beyond 2^30 the number is dropped
}

// ---------------------------------------------------------------------------
// The path store

RelPathSpec Spec(int key, int up, int down, quint32 lines = 0)
{
    RelPathSpec s;
    s.key = key;
    s.up = up;
    s.down = down;
    s.bloodViaFather = lines & CRType::kBloodViaFather;
    s.bloodViaMother = lines & CRType::kBloodViaMother;
    s.shareYChrom = lines & CRType::kShareYChrom;
    s.shareMtDna = lines & CRType::kShareMtDna;
    s.overlapXChrom = lines & CRType::kOverlapXChrom;
    return s;
}

class PathStoreTest : public ::testing::Test
{
protected:
    PathStoreTest() : c(0, 1, nullptr, 1) { c.Reset(nullptr, 0); }
    CRTypeListCache c;
    const quint32 blood = CRType::kBloodViaFather | CRType::kBloodViaMother;
};

// The per-key limit refuses a dearer second path of a key but not another key.
TEST_F(PathStoreTest, MaxPerKeyOne_SecondSameKeyRefused)
{
    EXPECT_TRUE(c.AddPath(5, Spec(3, 2, 2, blood)));
    EXPECT_FALSE(c.AddPath(5, Spec(3, 3, 2, blood)));
    EXPECT_FALSE(c.AddPath(5, Spec(3, 2, 2, blood)));   // equal cost: refused too
    EXPECT_TRUE(c.AddPath(5, Spec(4, 2, 2)));
    EXPECT_EQ(c.CountPaths(5), 2);
}

// A cheaper path arriving later goes ahead and both stay.
TEST_F(PathStoreTest, CheaperLater_InsertedAhead)
{
    EXPECT_TRUE(c.AddPath(5, Spec(3, 3, 3, blood)));
    EXPECT_TRUE(c.AddPath(5, Spec(3, 1, 1, blood)));
    ASSERT_EQ(c.CountPaths(5), 2);
    EXPECT_EQ(c.GetPath(5, 0)->up, 1);
    EXPECT_EQ(c.GetPath(5, 1)->up, 3);
    EXPECT_EQ(c.GetPath(5, -1), nullptr);
    EXPECT_EQ(c.GetPath(5, 2), nullptr);
}

// A path carrying a DNA line not yet recorded is kept beyond the limit.
TEST_F(PathStoreTest, NewDnaLine_KeptBeyondLimit)
{
    EXPECT_TRUE(c.AddPath(5, Spec(3, 1, 1, blood)));
    EXPECT_TRUE(c.AddPath(5, Spec(3, 2, 2, blood | CRType::kShareYChrom)));
    EXPECT_FALSE(c.AddPath(5, Spec(3, 3, 3, blood | CRType::kShareYChrom)));
    EXPECT_TRUE(c.FindPath(5, 2));
}

// Equal costs keep the order of arrival.
TEST_F(PathStoreTest, EqualCost_KeepArrivalOrder)
{
    CRTypeListCache three(0, 3, nullptr, 1);
    three.Reset(nullptr, 0);
    RelPathSpec a = Spec(3, 1, 1), b = Spec(3, 1, 1);
    a.ahnentafel = 0;
    b.half = false;
    a.startSpouseKind = 0;
    b.endSpouseKind = 0;
    a.bloodViaFather = true;
    b.bloodViaMother = true;
    EXPECT_TRUE(three.AddPath(2, a));
    EXPECT_TRUE(three.AddPath(2, b));
    EXPECT_TRUE(three.GetPath(2, 0)->BloodViaFather());
    EXPECT_TRUE(three.GetPath(2, 1)->BloodViaMother());
    // Half blood: the first blood entry has exactly one of the two bits.
    EXPECT_TRUE(three.FindPath(2, 1));
}

// Ancestor numbers skip spouse links and other keys.
TEST_F(PathStoreTest, AncestorNumber_SkipsSpouseLinks)
{
    CRTypeListCache three(0, 3, nullptr, 1);
    three.Reset(nullptr, 0);
    RelPathSpec viaSpouse = Spec(1, 1, 0);
    viaSpouse.startSpouseKind = 1;
    viaSpouse.ahnentafel = 9;
    RelPathSpec direct = Spec(1, 2, 0);
    direct.ahnentafel = 6;
    EXPECT_TRUE(three.AddPath(7, viaSpouse));
    EXPECT_TRUE(three.AddPath(7, Spec(3, 1, 1)));
    EXPECT_TRUE(three.AddPath(7, direct));
    EXPECT_EQ(three.GetAhnentafelNumber(7, 0), 6);
    EXPECT_EQ(three.GetAhnentafelNumber(7, 1), 0);
}

// Clear leaves an empty, stale, rootless cache; entries refused afterwards.
TEST_F(PathStoreTest, Clear_StaleAndEmpty)
{
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(c.AddPath(i, Spec(3, 1, 1, blood)));
    c.Clear();
    EXPECT_TRUE(c.IsStale());
    EXPECT_EQ(c.EntryCount(), 0);
    EXPECT_FALSE(c.HasPath(3));
    EXPECT_FALSE(c.AddPath(3, Spec(3, 1, 1)));
}

// ---------------------------------------------------------------------------
// The program-wide map, on the fixture (records stand for the individuals).

class RelMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Records are only used as keys here: plain nodes suffice.
        CRelGraph::Builder b;
        for (int i = 0; i < 4; ++i)
            b.AddPerson(i % 2, &recs[i]);
        const int f = b.AddFamily();
        b.AddPartner(f, 0);
        b.AddPartner(f, 1);
        b.AddChild(f, 2);
        b.AddChild(f, 3);
        SetRelGraphOverride(b.Finish());
    }
    void TearDown() override
    {
        ClearRelCaches(true, false);
        SetRelGraphOverride(nullptr);
    }
    CRecordNode recs[4];
};

// A larger path limit rebuilds the cache and keeps its id and references.
TEST_F(RelMapTest, Acquire_ReuseAndRebuildKeepsId)
{
    CRTypeListCache *a = AcquireRelCache(&recs[2], 3);
    ASSERT_NE(a, nullptr);
    const int id = a->GetSerial();
    EXPECT_EQ(AcquireRelCache(&recs[2], 2), a);   // served by the larger limit
    EXPECT_EQ(a->GetRefCount(), 2);
    CRTypeListCache *b = AcquireRelCache(&recs[2], 4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetSerial(), id);
    EXPECT_EQ(b->GetRefCount(), 3);
    EXPECT_EQ(DescribeRelationship(&recs[2], &recs[3]), QStringLiteral("sister"));
    EXPECT_EQ(DescribeRelationship(&recs[3], &recs[0], 0, false, 0, true), QStringLiteral("daughter"));
    ReleaseRelCacheById(id);
    ReleaseRelCache(&recs[2]);
    EXPECT_EQ(RelCacheCount(), 1);
    ReleaseRelCache(&recs[2]);
    EXPECT_EQ(RelCacheCount(), 0);
    EXPECT_FALSE(AddRefRelCacheById(id));
}

// Queries without a cache make one for the call and drop it again.
TEST_F(RelMapTest, QueryWithoutCache_TemporaryCache)
{
    EXPECT_DOUBLE_EQ(GetRelationshipCoefficient(&recs[2], &recs[0]), 0.5);
    EXPECT_TRUE(HasRelationshipOfKind(&recs[3], &recs[1], 3));   // mother's line
    EXPECT_EQ(RelCacheCount(), 0);
    EXPECT_EQ(GetAncestorNumberOf(&recs[2], &recs[1], 0), 0);   // no cache: the direct search on the tree
}

// A cleared cache is stale and recomputed by the next query.
TEST_F(RelMapTest, ClearedCache_RecomputedOnQuery)
{
    CRTypeListCache *c = AcquireRelCache(&recs[0], 1);
    ClearRelCaches(false, true);
    EXPECT_TRUE(c->IsStale());
    EXPECT_TRUE(IsDescendantIn(c, &recs[3]));
    EXPECT_FALSE(c->IsStale());
    EXPECT_TRUE(TakeRelCachesChanged());
    EXPECT_FALSE(IsRelatedIn(nullptr, &recs[3]));
    ReleaseRelCache(&recs[0]);
}

// The query worker computes a stale cache itself while the user-interface
// thread waits for it; the busy flag is down afterwards.
TEST_F(RelMapTest, WorkerThread_ComputesStaleCache)
{
    CRTypeListCache *c = AcquireRelCache(&recs[0], 1, true, false, true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsStale());
    QString fromWorker;
    double coefficient = 0;
    std::thread worker([&] {
        fromWorker = DescribeRelationship(&recs[0], &recs[2]);
        coefficient = GetRelationshipCoefficient(&recs[0], &recs[3]);
    });
    worker.join();
    EXPECT_EQ(fromWorker, QStringLiteral("son"));
    EXPECT_DOUBLE_EQ(coefficient, 0.5);
    EXPECT_FALSE(c->IsStale());
    EXPECT_FALSE(IsRelCacheBusy());
    ReleaseRelCache(&recs[0]);
}

// Catches a cache held for an evaluation that the map changes or frees under
// its holder: cleared, replaced by a larger path limit, dropped or extended,
// the held cache reads as before, and the map's new one serves the next ask.
TEST_F(RelMapTest, SharedCache_NeverChangedWhileHeld)
{
    ASSERT_NE(AcquireRelCache(&recs[0], 1), nullptr);
    std::shared_ptr<CRTypeListCache> held = ShareRelCache(&recs[0]);
    ASSERT_TRUE(held);
    const int id = held->GetSerial();
    EXPECT_EQ(held->Describe(&recs[2]), QStringLiteral("son"));

    ClearRelCaches(false, true);   // a commit that cleared the caches
    EXPECT_FALSE(held->IsStale());
    EXPECT_EQ(held->Describe(&recs[2]), QStringLiteral("son"));
    CRTypeListCache *fresh = FindRelCache(&recs[0]);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, held.get());
    EXPECT_EQ(fresh->GetSerial(), id);
    EXPECT_EQ(fresh->GetRefCount(), 1);
    std::shared_ptr<CRTypeListCache> again = ShareRelCache(&recs[0]);   // computed for the next ask
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->IsStale());
    EXPECT_EQ(again->Describe(&recs[3]), QStringLiteral("daughter"));

    AcquireRelCache(&recs[0], 5);   // replaced by a larger path limit
    EXPECT_NE(FindRelCache(&recs[0]), again.get());
    EXPECT_EQ(again->Describe(&recs[3]), QStringLiteral("daughter"));
    ClearRelCaches(true, false);   // everything freed
    EXPECT_EQ(RelCacheCount(), 0);
    EXPECT_EQ(held->Describe(&recs[2]), QStringLiteral("son"));
    EXPECT_EQ(again->Describe(&recs[3]), QStringLiteral("daughter"));
}

// The same with the holder on another thread reading all the while (the
// query worker), the user-interface thread clearing and replacing the map's
// caches: no cache is freed or changed under the reader. Run under
// ThreadSanitizer by scripts/sanitize.sh.
TEST_F(RelMapTest, RelCacheWorker_HeldCacheSurvivesClearsOnTheOtherThread)
{
    ASSERT_NE(AcquireRelCache(&recs[0], 1), nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> reads{0};
    std::thread worker([&] {
        while (!stop) {
            std::shared_ptr<CRTypeListCache> held = ShareRelCache(&recs[0]);
            if (!held)
                continue;
            for (int i = 0; i < 20; ++i)
                if (held->Describe(&recs[2]) != QLatin1String("son"))
                    ++wrong;
            ++reads;
        }
    });
    for (int round = 0; round < 300; ++round) {
        ClearRelCaches(round % 3 == 0, true);
        AcquireRelCache(&recs[0], 1 + round % 4);
        RefreshRelCaches(&recs[0], false);
    }
    while (reads < 10)
        std::this_thread::yield();
    stop = true;
    worker.join();
    EXPECT_EQ(wrong, 0);
}

// Two siblings connect through their first parent; strangers through nobody.
TEST_F(RelMapTest, ConnectingIndividual_FirstParentOfSiblings)
{
    EXPECT_EQ(FindConnectingIndividual(&recs[2], &recs[3]), &recs[0]);
    EXPECT_EQ(RelCacheCount(), 0);   // the caches made for the call are released
    CRecordNode stranger;
    EXPECT_EQ(FindConnectingIndividual(&recs[2], &stranger), nullptr);
}

// Pools number the connected groups in list order.
TEST(RelPools, TwoGroups_NumberedInListOrder)
{
    CRecordNode r[5];
    CRelGraph::Builder b;
    for (int i = 0; i < 5; ++i)
        b.AddPerson(0, &r[i]);
    const int f = b.AddFamily();
    b.AddPartner(f, 0, true);
    b.AddChild(f, 2);
    const int f2 = b.AddFamily();
    b.AddPartner(f2, 2, true);
    b.AddChild(f2, 4);
    SetRelGraphOverride(b.Finish());
    ASSERT_TRUE(AcquirePools());
    EXPECT_EQ(GetPoolNumber(&r[4]), 1);
    EXPECT_EQ(GetPoolNumber(&r[1]), 2);
    EXPECT_EQ(GetPoolNumber(&r[3]), 3);
    EXPECT_EQ(FindFirstInPool(3), &r[3]);
    int lo = 0, hi = 0;
    EXPECT_TRUE(GetPoolRange(&lo, &hi));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    ReleasePools();
    SetRelGraphOverride(nullptr);
}

// ---------------------------------------------------------------------------
// Wording

struct WordCase
{
    int up, down;
    bool half;
    int startKind;
    bool startMale;
    int endKind;
    bool endRelMale;
    bool rootMale, targetMale;
    const char *possessive;
    const char *ofForm;
};

TEST(RelWording, Table_PossessiveAndOfForms)
{
    const WordCase cases[] = {
        {0, 0, false, 0, true, 0, true, true, true, "root", "root"},
        {0, 0, false, 0, true, 1, true, true, false, "wife", "wife"},
        {0, 0, false, 0, true, 1, true, true, true, "partner", "partner"},   // same sex
        {1, 0, false, 1, false, 0, true, true, true, "father-in-law", "father-in-law"},
        {1, 0, false, 1, false, 1, true, true, false, "father-in-law's wife", "wife of father-in-law"},
        {1, 1, false, 1, false, 0, true, true, true, "wife's brother", "brother of wife"},
        {0, 1, false, 0, true, 1, true, true, false, "daughter-in-law", "daughter-in-law"},
        {0, 1, false, 0, true, 2, false, true, true, "daughter's ex-husband", "ex-husband of daughter"},
        {1, 0, false, 2, false, 0, true, true, true, "ex-wife's father", "father of ex-wife"},
        {0, 1, false, 1, false, 1, false, true, true, "wife's son-in-law", "son-in-law of wife"},
        {1, 1, true, 0, true, 0, true, true, true, "half brother", "half brother"},
        {2, 2, true, 0, true, 1, true, true, false, "half cousin's wife", "wife of half cousin"},
        {3, 2, false, 0, true, 0, true, true, true, "1st cousin once-removed", "1st cousin once-removed"},
        {4, 3, false, 0, true, 0, true, true, true, "2nd cousin once removed", "2nd cousin once removed"},
        {2, 5, false, 0, true, 0, true, true, true, "1st cousin 3 times removed", "1st cousin 3 times removed"},
        {0, 4, false, 0, true, 0, true, true, true, "great (x2) grandson", "great (x2) grandson"},
        {4, 0, false, 0, true, 0, true, true, false, "great (x2) grandmother", "great (x2) grandmother"},
        {1, 4, false, 0, true, 0, true, true, true, "great great-nephew", "great great-nephew"},
        {1, 5, false, 0, true, 0, true, true, false, "great (x2) great-niece", "great (x2) great-niece"},
        {4, 1, false, 0, true, 0, true, true, true, "great great-uncle", "great great-uncle"},
        {6, 1, false, 0, true, 0, true, true, true, "great (x3) great-uncle", "great (x3) great-uncle"},
        {4, 4, false, 0, true, 0, true, true, true, "3rd cousin", "3rd cousin"},
        {12, 12, false, 0, true, 0, true, true, true, "11th cousin", "11th cousin"},
        {22, 22, false, 0, true, 0, true, true, true, "21st cousin", "21st cousin"},
        {113, 113, false, 0, true, 0, true, true, true, "112th cousin", "112th cousin"},
        {2, 1, false, 3, false, 0, true, true, false, "partner's aunt", "aunt of partner"},
    };
    for (const WordCase &w : cases) {
        RelWordingInput in;
        in.up = w.up;
        in.down = w.down;
        in.half = w.half;
        in.startSpouseKind = w.startKind;
        in.startSpouseMale = w.startMale;
        in.endSpouseKind = w.endKind;
        in.endRelativeMale = w.endRelMale;
        in.rootMale = w.rootMale;
        in.targetMale = w.targetMale;
        SCOPED_TRACE(w.possessive);
        EXPECT_EQ(RelationshipWording(in).toStdString(), w.possessive);
        EXPECT_EQ(RelationshipWordingOf(in).toStdString(), w.ofForm);
    }
}

// Capacities: below 25 nothing; below 100 no words but numbers; kind 1 needs 120.
TEST(RelWording, TextKindsAndCapacities)
{
    CRType e;
    e.up = 2;
    e.down = 0;
    e.key = 1;
    EXPECT_EQ(RelationshipText(&e, true, true, 24, 3, false, false), QString());
    EXPECT_EQ(RelationshipText(&e, true, true, 99, 0, false, false), QString());
    EXPECT_EQ(RelationshipText(&e, true, true, 99, 2, false, false), QStringLiteral("-2"));
    EXPECT_EQ(RelationshipText(&e, true, true, 99, 2, true, false), QStringLiteral("2"));
    EXPECT_EQ(RelationshipText(&e, true, true, 119, 1, false, false), QString());
    EXPECT_EQ(RelationshipText(&e, true, true, 120, 1, false, false),
              QStringLiteral("Gens. Up=2, Gens. Down=0, Half=0, Spouse Start=0, Spouse End=0"));
    EXPECT_EQ(RelationshipText(&e, true, true, 512, 0, false, false), QStringLiteral("grandfather"));
    EXPECT_EQ(RelationshipText(&e, false, true, 512, 0, true, false), QStringLiteral("granddaughter"));
    EXPECT_EQ(RelationshipText(nullptr, true, true, 512, 0, false, false), QString());
    // Root A with wife W, read from W's side.
    CRType w;
    w.flags = (1u << CRType::kEndSpouseKindShift) | CRType::kEndRelativeMale;
    w.key = 4;
    EXPECT_EQ(RelationshipText(&w, true, false, 512, 0, false, false), QStringLiteral("wife"));
    EXPECT_EQ(RelationshipText(&w, true, false, 512, 0, true, false), QStringLiteral("husband"));
    EXPECT_EQ(RelationshipText(&w, true, false, 512, 7, false, false), QStringLiteral("1"));
    EXPECT_EQ(RelationshipText(&w, true, false, 512, 6, false, false), QStringLiteral("0"));
}

TEST(RelWording, DirectRelationship_ThroughConnectingPerson)
{
    // C is A's mother (A counted from C: down 1) and B's grandfather's second wife.
    CRType first;
    first.down = 1;
    first.key = 3;
    CRType second;   // from C: B is her husband's grandchild
    second.down = 2;
    second.flags = (1u << CRType::kStartSpouseKindShift) | CRType::kStartSpouseMale;
    second.key = 3;
    QString text;
    ASSERT_TRUE(DirectRelationshipText(&first, &second, true, true, false, QStringLiteral("A"), QStringLiteral("B"),
                                       QStringLiteral("C (1900)"), QStringLiteral("C"), false, &text));
    EXPECT_EQ(text, QStringLiteral("No direct relationship found between A and B.\r\n\r\nA is son of C (1900) and "
                                   "C is wife of grandfather of B"));
    EXPECT_EQ(NoRelationshipText(QStringLiteral("A"), QStringLiteral("B")),
              QStringLiteral("No relationship found between A and B"));
}

// ---------------------------------------------------------------------------
// On the record tree (the shared fixture family, read through the graph).

class RelTreeTest : public FamilyTest::RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        ClearRelCaches(true, false);
    }
    void TearDown() override
    {
        ClearRelCaches(true, false);
        RecordsTest::TearDown();
    }
    static std::string Say(const CIndRec *root, const CIndRec *other, int n = 0)
    {
        return DescribeRelationship(root, other, n).toStdString();
    }
};

// Pedigrees, half-siblings, the step-father and the adoption read from the tree.
TEST_F(RelTreeTest, FixtureFamily_WordingFromTheTree)
{
    FamilyTest::Family f = BuildFamily();
    EXPECT_EQ(Say(f.kate, f.frederick), "father");
    EXPECT_EQ(Say(f.kate, f.george), "great grandfather");
    EXPECT_EQ(GetAncestorNumberOf(f.kate, f.george, 0), 8);   // no cache yet: the direct search
    EXPECT_EQ(RelCacheCount(), 0);
    CRTypeListCache *c = AcquireRelCache(f.kate, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetAncestorNumberOf(f.kate, f.george, 0), 8);
    EXPECT_EQ(GetAncestorNumberOf(f.kate, f.george, 1), 14);
    EXPECT_EQ(Say(f.kate, f.charles), "half great-uncle");
    EXPECT_EQ(Say(f.kate, f.sarah), "great grandfather's wife");
    EXPECT_EQ(Say(f.kate, f.harriet), "aunt");
    EXPECT_EQ(Say(f.kate, f.john), "uncle");
    EXPECT_FALSE(HasRelationshipOfKind(f.kate, f.john, 0));   // adopted: no blood
    EXPECT_TRUE(HasRelationshipOfKind(f.kate, f.isabel, 3));  // mitochondrial line
    EXPECT_DOUBLE_EQ(GetRelationshipCoefficient(f.kate, f.george), 0.25);
    EXPECT_TRUE(IsAncestorIn(c, f.mary));
    EXPECT_FALSE(IsAncestorIn(c, f.sarah));
    ReleaseRelCache(f.kate);

    // Daniel: Thomas is his father; George is his step-father (pedigree "s"
    // for the father), so George's son Charles shares only his mother.
    EXPECT_EQ(Say(f.daniel, f.thomas), "father");
    EXPECT_EQ(Say(f.daniel, f.charles), "half brother");
    EXPECT_TRUE(HasRelationshipOfKind(f.daniel, f.charles, 1));
    EXPECT_FALSE(HasRelationshipOfKind(f.daniel, f.george, 0));
    EXPECT_EQ(Say(f.george, f.daniel), "son");
    EXPECT_FALSE(HasRelationshipOfKind(f.george, f.daniel, 0));
}

// Records the answer of TryKeepRelCaches during each commit's broadcast.
class KeepSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint hint, void *, bool) override
    {
        if (hint == BroadcastHint::DataChanged)
            results.push_back(TryKeepRelCaches() ? 1 : 0);
    }
    std::vector<int> results;
};

// A new child of an existing family extends the caches; a new couple of two
// people already in the tree cannot be kept.
TEST_F(RelTreeTest, TryKeep_NewMemberExtendsNewCoupleClears)
{
    FamilyTest::Family f = BuildFamily();
    CRTypeListCache *c = AcquireRelCache(f.harriet, 1);
    ASSERT_NE(c, nullptr);
    KeepSink sink;
    SetDataTreeSink(&sink);
    auto parents = [](const CRelGraph &g, int p) {
        std::vector<std::tuple<const CRecordNode *, bool, bool>> out;
        const CRelGraph::Person &pp = g.persons[std::size_t(p)];
        for (qint32 i = pp.famcBegin; i < pp.famcEnd; ++i) {
            const CRelGraph::ParentLink &l = g.parentLinks[std::size_t(i)];
            out.emplace_back(g.families[std::size_t(l.family)].record, l.fatherBirth, l.motherBirth);
        }
        return out;
    };
    auto kids = [](const CRelGraph &g, int f) {
        std::vector<const CRecordNode *> out;
        const CRelGraph::Family &ff = g.families[std::size_t(f)];
        for (qint32 i = ff.childBegin; i < ff.childEnd; ++i)
            out.push_back(g.Record(g.children[std::size_t(i)].child));
        out.push_back(g.Record(ff.husband));
        out.push_back(g.Record(ff.wife));
        return out;
    };
    auto links = [&](const CRelGraph &g) {
        std::vector<std::vector<std::tuple<const CRecordNode *, bool, bool>>> ps;
        std::vector<std::vector<const CRecordNode *>> fs;
        for (int i = 0; i < g.PersonCount(); ++i)
            ps.push_back(parents(g, i));
        for (int i = 0; i < g.FamilyCount(); ++i)
            fs.push_back(kids(g, i));
        return std::make_pair(ps, fs);
    };
    // The graph before the commit shares its arrays with the patched one and
    // must not change under it.
    std::shared_ptr<const CRelGraph> before = GetRelGraph();
    ASSERT_TRUE(before);
    const auto beforeLinks = links(*before);
    CIndRec *lucy = Person(QStringLiteral("Lucy /Hale/"), kSexFemale, QStringLiteral("1882"));
    Child(f.fCousins, lucy);
    CDataNode::BroadcastAndCommit();
    ASSERT_EQ(sink.results, std::vector<int>{1});
    EXPECT_FALSE(c->IsStale());
    EXPECT_EQ(c->Describe(lucy), QStringLiteral("niece"));
    EXPECT_TRUE(c->FindPath(lucy, 0));
    EXPECT_EQ(links(*before), beforeLinks);

    // The patched picture equals one read afresh from the tree.
    {
        std::shared_ptr<const CRelGraph> kept = GetRelGraph();
        ASSERT_NE(kept, before);
        std::shared_ptr<CRelGraph> fresh = CRelGraph::FromRecordTree();
        ASSERT_EQ(kept->PersonCount(), fresh->PersonCount());
        ASSERT_EQ(kept->FamilyCount(), fresh->FamilyCount());
        for (int i = 0; i < fresh->PersonCount(); ++i)
            EXPECT_EQ(parents(*kept, i), parents(*fresh, i)) << i;
        for (int i = 0; i < fresh->FamilyCount(); ++i)
            EXPECT_EQ(kids(*kept, i), kids(*fresh, i)) << i;
    }

    CIndRec *paul = Person(QStringLiteral("Paul /Hale/"), kSexMale, QStringLiteral("1860"));
    CFamRec *fam = NewFamily();
    Partner(fam, f.harriet);
    Partner(fam, paul);
    CDataNode::BroadcastAndCommit();
    ASSERT_EQ(sink.results.size(), 2u);
    EXPECT_EQ(sink.results[1], 1);   // one existing member and a newcomer
    EXPECT_EQ(c->Describe(paul), QStringLiteral("husband"));

    CFamRec *couple = NewFamily();
    Partner(couple, f.charles);
    Partner(couple, f.kate);
    CDataNode::BroadcastAndCommit();
    SetDataTreeSink(&m_sink);
    ASSERT_EQ(sink.results.size(), 3u);
    EXPECT_EQ(sink.results[2], 0);
}

// The graph finds its records by their numbers: after the individuals are
// renumbered, and after the renumbering is undone, every record is found at
// its place and the relationships read as before.
TEST_F(RelTreeTest, RenumberedRecordsAreFoundAgain)
{
    FamilyTest::Family f = BuildFamily();
    // A gap in the numbers, so that renumbering moves them.
    f.harriet->SetRecordId(500);
    CDataNode::BroadcastAndCommit();
    auto everyoneFound = [] {
        std::shared_ptr<const CRelGraph> g = GetRelGraph();
        int found = 0;
        for (int kind : {0, 1})
            for (CDataNode *n = CDataNode::GetRecordRoot(kind)->GetFirstChild(); n; n = n->GetNextSibling()) {
                const auto *r = static_cast<const CRecordNode *>(n);
                const int i = kind == 0 ? g->IndexOf(r) : g->FamilyIndexOf(r);
                EXPECT_GE(i, 0) << "record " << r->GetRecordId();
                if (i >= 0)
                    found += (kind == 0 ? g->Record(i) : g->families[std::size_t(i)].record) == r;
            }
        return found;
    };
    const int records = CDataNode::GetRecordCount(0) + CDataNode::GetRecordCount(1);
    EXPECT_EQ(everyoneFound(), records);
    EXPECT_EQ(Say(f.kate, f.harriet), "aunt");
    {
        CUndoStep step(48);
        ASSERT_GT(RenumberRecords(0), 0);
    }
    CDataNode::BroadcastAndCommit();
    ASSERT_NE(f.harriet->GetRecordId(), 500);
    EXPECT_EQ(everyoneFound(), records);
    EXPECT_EQ(Say(f.kate, f.harriet), "aunt");
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(f.harriet->GetRecordId(), 500);
    EXPECT_EQ(everyoneFound(), records);
    EXPECT_EQ(Say(f.kate, f.harriet), "aunt");
}

// A graph kept while the ids change under it (relationships not brought up
// to date) still finds each of its records at its place, and no other record:
// ids far above the count, records renumbered, a newcomer taking an id that a
// record of the graph had.
TEST_F(RelTreeTest, KeptGraphFindsItsRecordsWhateverTheirIds)
{
    FamilyTest::Family f = BuildFamily();
    f.harriet->SetRecordId(1000000);   // far above the count: not in the id array
    CDataNode::BroadcastAndCommit();
    const std::shared_ptr<const CRelGraph> g = CRelGraph::FromRecordTree();
    std::vector<std::pair<const CRecordNode *, int>> places;
    for (int kind : {0, 1})
        for (CDataNode *n = CDataNode::GetRecordRoot(kind)->GetFirstChild(); n; n = n->GetNextSibling()) {
            const auto *r = static_cast<const CRecordNode *>(n);
            places.emplace_back(r, kind == 0 ? g->IndexOf(r) : g->FamilyIndexOf(r));
        }
    auto placesNow = [&] {
        std::vector<std::pair<const CRecordNode *, int>> now;
        for (const auto &[r, i] : places)
            now.emplace_back(r, r->GetRecordKind() == 0 ? g->IndexOf(r) : g->FamilyIndexOf(r));
        return now;
    };
    for (const auto &[r, i] : places) {
        ASSERT_GE(i, 0) << "record " << r->GetRecordId();
        EXPECT_EQ(r->GetRecordKind() == 0 ? g->Record(i) : g->families[std::size_t(i)].record, r);
        EXPECT_EQ(r->GetRecordKind() == 0 ? g->FamilyIndexOf(r) : g->IndexOf(r), -1);   // not of the other kind
    }
    EXPECT_EQ(g->IndexOf(nullptr), -1);

    const int kateId = f.kate->GetRecordId();
    {
        CUndoStep step(48);
        ASSERT_GT(RenumberRecords(0), 0);
        ASSERT_GT(RenumberRecords(1), 0);
    }
    ASSERT_NE(f.harriet->GetRecordId(), 1000000);
    EXPECT_EQ(placesNow(), places);

    // A newcomer under an id that one of the graph's records had.
    f.kate->SetRecordId(kateId + 900);
    CIndRec *lucy = Person(QStringLiteral("Lucy /Hale/"), kSexFemale, QStringLiteral("1882"));
    lucy->SetRecordId(kateId);
    EXPECT_EQ(g->IndexOf(lucy), -1);
    EXPECT_EQ(placesNow(), places);
    EXPECT_GE(CRelGraph::FromRecordTree()->IndexOf(lucy), 0);
}

// A large tree is read in runs on several threads: the graph read in runs of
// two records is the graph of one walk, entry for entry (each record's ranges
// moved to where its run's links were joined in, the birth flags a family
// writes into its children's links kept).
TEST_F(RelTreeTest, GraphReadInRunsIsTheGraphOfOneWalk)
{
    FamilyTest::Family f = BuildFamily();
    for (int i = 0; i < 7; ++i)   // more children, so the runs differ in size
        Child(f.fCousins, Person(QStringLiteral("Child%1 /Hale/").arg(i), i % 2 ? kSexFemale : kSexMale,
                                 QStringLiteral("1880")));
    CDataNode::BroadcastAndCommit();
    auto dump = [](const CRelGraph &g) {
        std::vector<std::string> out;
        for (const CRelGraph::Person &p : g.persons) {
            std::string line = "P" + std::to_string(p.record ? p.record->GetRecordId() : 0) + " s" + std::to_string(p.sex);
            for (qint32 i = p.famcBegin; i < p.famcEnd; ++i) {
                const CRelGraph::ParentLink &l = g.parentLinks[std::size_t(i)];
                line += " c" + std::to_string(l.family) + (l.fatherBirth ? "F" : "f") + (l.motherBirth ? "M" : "m");
            }
            for (qint32 i = p.famsBegin; i < p.famsEnd; ++i)
                line += " s" + std::to_string(g.spouseFamilies[std::size_t(i)]);
            out.push_back(line);
        }
        for (const CRelGraph::Family &fam : g.families) {
            std::string line = "F" + std::to_string(fam.record ? fam.record->GetRecordId() : 0) + " h"
                               + std::to_string(fam.husband) + " w" + std::to_string(fam.wife) + " st"
                               + std::to_string(fam.status);
            for (qint32 i = fam.partnerBegin; i < fam.partnerEnd; ++i)
                line += " p" + std::to_string(g.partners[std::size_t(i)]);
            for (qint32 i = fam.childBegin; i < fam.childEnd; ++i) {
                const CRelGraph::ChildLink &c = g.children[std::size_t(i)];
                line += " k" + std::to_string(c.child) + (c.fatherBirth ? "F" : "f") + (c.motherBirth ? "M" : "m");
            }
            out.push_back(line);
        }
        return out;
    };
    std::shared_ptr<CRelGraph> oneWalk, inRuns;
    {
        LindorelTest::ScopedRuns runs;
        RecordChunks::Settings().maxRuns = 1;
        oneWalk = CRelGraph::FromRecordTree();
        RecordChunks::Settings() = LindorelTest::ScopedRuns::kSplitSmall;
        inRuns = CRelGraph::FromRecordTree();
    }
    ASSERT_GT(oneWalk->PersonCount(), 16);
    EXPECT_EQ(dump(*inRuns), dump(*oneWalk));
    // Every record found at its place in the graph read in runs.
    for (int i = 0; i < inRuns->PersonCount(); ++i)
        EXPECT_EQ(inRuns->IndexOf(inRuns->Record(i)), i);
    for (int i = 0; i < inRuns->FamilyCount(); ++i)
        EXPECT_EQ(inRuns->FamilyIndexOf(inRuns->families[std::size_t(i)].record), i);
    // Some link of the fixture is not a birth link on one side (the adoption,
    // the step-father), so the flags are compared, not only the defaults.
    bool someNotBirth = false;
    for (const CRelGraph::ParentLink &l : inRuns->parentLinks)
        someNotBirth = someNotBirth || !l.fatherBirth || !l.motherBirth;
    EXPECT_TRUE(someNotBirth);
}

} // namespace
