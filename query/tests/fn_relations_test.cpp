// Relationship and family functions: wording and codes from the fixed
// individual's cache, ancestors and descendants, relatives and spouses, DNA
// questions, parentage and siblings, family counts.

#include "functions_fixture.h"

#include "model/relations/relcache.h"

namespace {

using QueryFnTest::FnCase;
using QueryFnTest::FunctionsFixture;

class FnRelationsTest : public FunctionsFixture {};

TEST_F(FnRelationsTest, WordingAndCodes)
{
    const FnCase cases[] = {
        // How the other is related to the root (the fixed one; the first when
        // neither or both are fixed).
        {"=Relationship(%INDI%,Record(1))", 3, "son"},
        {"=Relationship(Record(1),%INDI%)", 3, "son"},
        {"=Relationship(%INDI%,Record(3))", 1, "father"},
        {"=Relationship(Record(3),%INDI%)", 1, "father"},
        {"=Relationship(Record(3),Record(1))", 1, "father"},
        {"=Relationship(%INDI%,Record(7))", 3, "grandson"},
        {"=Relationship(%INDI%,Record(1))", 6, ""},               // unrelated
        {"=Relationship(%INDI%,Record(1),TEXT,1+1)", 3, "<abandoned>"},
        {"=RelationCode(%INDI%,Record(7),GENERATION,5)", 3, "2"},
        {"=RelationCode(%INDI%,Record(7),GENS_UP,5)", 3, "0"},     // from Emma none up,
        {"=RelationCode(%INDI%,Record(7),GENS_DOWN,5)", 3, "2"},   // two down
        {"=RelationCode(%INDI%,Record(1),GENERATION,5)", 6, ""},   // no relationship: null
        {"=AhnentafelNumber(Record(3),%INDI%,5)", 7, "7"},          // mother's mother
        {"=AhnentafelNumber(Record(3),%INDI%,5)", 1, "2"},
        {"=AhnentafelNumber(%INDI%,Record(7),5)", 3, "7"},
        {"=AhnentafelNumber(%INDI%,Record(7),2)", 3, ""},           // beyond the limit
        {"=AhnentafelNumber(%INDI%,Record(7),5)", 6, ""},
    };
    RunCases(cases);
}

TEST_F(FnRelationsTest, AncestorsAndDescendants)
{
    // Every pair, with the fixed individual on either side and with neither fixed.
    struct Pair { int ancestor; int descendant; bool is; };
    const Pair pairs[] = {
        {1, 3, true}, {2, 4, true}, {7, 2, true}, {7, 3, true}, {7, 5, true},
        {3, 1, false}, {1, 2, false}, {6, 3, false}, {7, 1, false}, {3, 4, false},
    };
    for (const Pair &p : pairs) {
        SCOPED_TRACE(testing::Message() << p.ancestor << " of " << p.descendant);
        const char *yes = p.is ? "Y" : "";
        const QString a = QString::number(p.ancestor);
        const QString d = QString::number(p.descendant);
        EXPECT_EQ(Eval(QStringLiteral("=IsAncestorOf(%INDI%,Record(") + d + QStringLiteral("))"), p.ancestor), yes);
        EXPECT_EQ(Eval(QStringLiteral("=IsAncestorOf(Record(") + a + QStringLiteral("),%INDI%)"), p.descendant), yes);
        EXPECT_EQ(Eval(QStringLiteral("=IsAncestorOf(Record(") + a + QStringLiteral("),Record(") + d
                           + QStringLiteral("))")), yes);
        EXPECT_EQ(Eval(QStringLiteral("=IsDescendantOf(%INDI%,Record(") + a + QStringLiteral("))"), p.descendant), yes);
        EXPECT_EQ(Eval(QStringLiteral("=IsDescendantOf(Record(") + d + QStringLiteral("),%INDI%)"), p.ancestor), yes);
        EXPECT_EQ(Eval(QStringLiteral("=IsAncestorOf(%INDI%,Individual(Record(") + d + QStringLiteral(")))"), p.ancestor), yes);
    }
    const FnCase others[] = {
        {"=IsAncestorOf(%INDI%,%INDI%)", 1, ""},
        {"=IsDescendantOf(%INDI%,%INDI%)", 1, ""},
        {"=IsSpouseOf(%INDI%,Record(2))", 1, "Y"},
        {"=IsSpouseOf(%INDI%,Record(2))", 2, ""},
        {"=IsSpouseOf(%INDI%,Record(2))", 3, ""},
        {"=IsRelativeOf(%INDI%,Record(1))", 3, "Y"},
        {"=IsRelativeOf(%INDI%,Record(1))", 6, ""},
        {"=IsRelativeOf(%INDI%,Record(1))", 1, ""},      // the same individual
        {"=IsRelativeOf(%INDI%,%INDI%)", 3, ""},         // both change from record to record
    };
    RunCases(others);
}

TEST_F(FnRelationsTest, AWalkThroughALoopEnds)
{
    // Both arguments change from record to record: the walk up the parent links.
    const FnCase cases[] = {
        {"=IsAncestorOf(%INDI.FAMS>WIFE>%,%INDI%)", 8, "Y"},
        {"=IsAncestorOf(NextSib(%INDI%),%INDI%)", 9, ""},
        {"=IsDescendantOf(%INDI%,NextSib(%INDI%))", 9, ""},
        {"=IsAncestorOf(%INDI.FAMS>WIFE>%,%INDI%)", 10, ""},
        {"=IsAncestorOf(%INDI.FAMC>WIFE>%,%INDI%)", 10, "Y"},
    };
    RunCases(cases);
}

TEST_F(FnRelationsTest, OneCacheForAFixedIndividual)
{
    CQkExpr expr;
    ASSERT_TRUE(expr.Compile(QStringLiteral("=Relationship(%INDI%,Record(1))")));
    for (int id = 1; id <= 7; ++id) {
        CQkEvalContext context{Ind(id), 0, nullptr, nullptr};
        expr.EvaluateText(context, 200);
    }
    const CRTypeListCache *cache = FindRelCache(Ind(1));
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetRefCount(), 1);   // the call node's one reference
    expr.Clear();
    EXPECT_EQ(FindRelCache(Ind(1)), nullptr);

    // The ancestor questions use the fixed individual's cache, whichever side it is on.
    for (const char *text : {"=IsAncestorOf(%INDI%,Record(3))", "=IsDescendantOf(Record(3),%INDI%)"}) {
        SCOPED_TRACE(text);
        CQkExpr ancestor;
        ASSERT_TRUE(ancestor.Compile(QString::fromUtf8(text)));
        for (int id = 1; id <= 7; ++id) {
            CQkEvalContext context{Ind(id), 0, nullptr, nullptr};
            ancestor.EvaluateText(context, 200);
        }
        const CRTypeListCache *held = FindRelCache(Ind(3));
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->GetRefCount(), 1);
        ancestor.Clear();
        EXPECT_EQ(FindRelCache(Ind(3)), nullptr);
    }
    CQkExpr dna;
    ASSERT_TRUE(dna.Compile(QStringLiteral("=DnaShareYChrom(%INDI%,Record(3))")));
    for (int id = 1; id <= 7; ++id) {
        CQkEvalContext context{Ind(id), 0, nullptr, nullptr};
        dna.EvaluateText(context, 200);
    }
    ASSERT_NE(FindRelCache(Ind(3)), nullptr);
    EXPECT_EQ(FindRelCache(Ind(3))->GetRefCount(), 1);
}

TEST_F(FnRelationsTest, DnaQuestions)
{
    const FnCase cases[] = {
        {"=DnaBloodRelation(%INDI%,Record(1))", 3, "Y"},
        {"=DnaBloodRelation(%INDI%,Record(1))", 2, ""},     // his wife
        {"=DnaShareYChrom(%INDI%,Record(1))", 3, "Y"},
        {"=DnaShareYChrom(%INDI%,Record(1))", 4, ""},       // a daughter
        {"=DnaShareMtDna(%INDI%,Record(2))", 4, "Y"},
        {"=DnaShareMtDna(%INDI%,Record(1))", 4, ""},
        {"=DnaHalfBlood(%INDI%,Record(3))", 4, ""},
        {"=FormatFloat(DnaRelatedness(%INDI%,Record(1)))", 3, "0.5"},
        {"=FormatFloat(DnaRelatedness(%INDI%,Record(7)))", 3, "0.25"},
    };
    RunCases(cases);
}

TEST_F(FnRelationsTest, ParentageAndSiblings)
{
    const FnCase cases[] = {
        {"=Parentage(%INDI%)", 3, "son of John SMITH and Mary JONES"},
        {"=Parentage(%INDI%)", 4, "daughter of John SMITH and Mary JONES"},
        {"=Parentage(%INDI%)", 5, "child of John SMITH and Mary JONES"},
        {"=Parentage(%INDI%)", 2, "daughter of Emma JONES"},     // only a wife-slot partner
        {"=Parentage(%INDI%)", 1, ""},                           // no parent family
        {"=Parentage(%INDI%,2)", 3, ""},
        {"=Parentage(%INDI%,0)", 3, "son of John SMITH and Mary JONES"},
        {"=Name(NextSib(%INDI%))", 3, "Alice SMITH"},
        {"=Name(NextSib(%INDI%))", 4, "Chris SMITH"},
        {"=Name(NextSib(%INDI%))", 5, ""},                       // the last child
        {"=Name(PrevSib(%INDI%))", 3, ""},                       // the first child
        {"=Name(PrevSib(%INDI%))", 5, "Alice SMITH"},
        {"=Name(NextSib(%INDI%))", 1, ""},
        {"=FamilyAsSpouseCount(%INDI%)", 1, "1"},
        {"=FamilyAsSpouseCount(%INDI%)", 3, "0"},
        {"=FamilyAsChildCount(%INDI%)", 2, "1"},
        {"=FamilyAsChildCount(%INDI%)", 1, "0"},
    };
    RunCases(cases);
    EXPECT_EQ(Eval(QStringLiteral("=Bool(RelationPool(%INDI%) = RelationPool(Record(1)))"), 7), QStringLiteral("Y"));
    EXPECT_EQ(Eval(QStringLiteral("=Bool(RelationPool(%INDI%) = RelationPool(Record(1)))"), 6), QString());
}

} // namespace

#include "query/qkquery.h"
#include "model/schema/typenode.h"

namespace {

using QueryFnTest::FunctionsFixture;
class FnRelationColumnsTest : public FunctionsFixture {};

// A query run builds the fixed individual's cache once, for its deepest
// relationship column, and each column keeps its own reference to it.
TEST_F(FnRelationColumnsTest, ARunBindsTheColumnsToOneCache)
{
    CQkQuery query;
    query.recordType = CTypeNode::FindRecordType(QStringLiteral("INDI"));
    const char *texts[] = {"=Relationship(%INDI%,Record(1),TEXT,3)", "=RelationCode(%INDI%,Record(1),GENERATION,5)",
                           "=Name(%INDI%)"};
    for (const char *t : texts) {
        auto col = std::make_unique<CQkQueryCol>();
        ASSERT_TRUE(col->SetExpressionText(QString::fromUtf8(t)));
        query.columns.push_back(std::move(col));
    }
    query.columns[0]->sort = 1;
    ASSERT_TRUE(query.Execute());
    EXPECT_FALSE(query.HasError());
    const CRTypeListCache *cache = FindRelCache(Ind(1));
    ASSERT_NE(cache, nullptr);
    EXPECT_GE(cache->GetMaxPerKey(), 5);   // the deeper column's limit plus one
    EXPECT_EQ(cache->GetRefCount(), 2);    // one per relationship column
    query.columns.clear();
    EXPECT_EQ(FindRelCache(Ind(1)), nullptr);
}

TEST_F(FnRelationColumnsTest, AGenerationCountThatIsNoLiteralAbandonsTheRun)
{
    CQkQuery query;
    query.recordType = CTypeNode::FindRecordType(QStringLiteral("INDI"));
    auto col = std::make_unique<CQkQueryCol>();
    ASSERT_TRUE(col->SetExpressionText(QStringLiteral("=Relationship(%INDI%,Record(1),TEXT,1+1)")));
    col->sort = 1;
    query.columns.push_back(std::move(col));
    query.Execute();
    EXPECT_EQ(FindRelCache(Ind(1)), nullptr);
}

} // namespace

namespace {

class FnDefaultColumnsTest : public QueryFnTest::FunctionsFixture {};

// The Records Window's standard columns name the record by leaving the
// argument out.
TEST_F(FnDefaultColumnsTest, ColumnsWithTheArgumentLeftOut)
{
    const QueryFnTest::FnCase cases[] = {
        {"=RecordId()", 3, "3"},
        {"=LifeDates()", 1, "1850-1910"},
        {"=ChildCount()", 1, "3"},
        {"=MediaCount()", 1, "1"},
        {"=Relationship(FileRoot())", 3, "son"},
        {"=Relationship(FileRoot())", 7, "mother-in-law"},
        {"=Relationship(FileRoot())", 1, "root"},
    };
    RunCases(cases);
    EXPECT_EQ(Eval(QStringLiteral("=MediaType()"), FindRecordById(7, 1)), QStringLiteral("Picture"));
    EXPECT_EQ(Eval(QStringLiteral("=RecordId()"), FindRecordById(1, 2)), QStringLiteral("2"));
}

} // namespace
