// Ancestor numbers where the same ancestors stand at many numbers: a family
// whose cousins marry generation after generation. Generated: a ladder of
// first-cousin marriages 40 generations deep above one person (4 people per
// generation, 161 in all), so that the person has 2^g lines of ancestry g
// generations up, over the same few people.

#include "query/qkexpr.h"

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"

#include "testing/gedcomtest.h"
#include "testing/testenv.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Generation k (0 = the root's parents) holds two couples: A_k = (M1_k, W1_k)
// and B_k = (M2_k, W2_k). A_(k+1) are the parents of M1_k and W2_k, B_(k+1)
// of M2_k and W1_k, so M1_k and W1_k (and M2_k and W2_k) are first cousins.
// Individual ids: 1 the root, then 2 + 4k + (0 M1, 1 W1, 2 M2, 3 W2);
// family ids 1 + 2k (A_k) and 2 + 2k (B_k).
int PersonId(int k, int which) { return 2 + 4 * k + which; }

QByteArray Ladder(int generations)
{
    QByteArray out = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    auto id = [](int n) { return QByteArray::number(n); };
    out += "0 @I1@ INDI\n1 NAME Root /Ladder/\n1 FAMC @F1@\n";
    for (int k = 0; k < generations; ++k) {
        const char *names[4] = {"Adam", "Beth", "Carl", "Dora"};
        for (int which = 0; which < 4; ++which) {
            out += "0 @I" + id(PersonId(k, which)) + "@ INDI\n1 NAME " + names[which] + " /Gen" + id(k) + "/\n";
            out += which % 2 == 0 ? "1 SEX M\n" : "1 SEX F\n";
            out += "1 FAMS @F" + id(1 + 2 * k + (which / 2)) + "@\n";
            if (k + 1 < generations) {
                // M1 and W2 are children of A_(k+1); M2 and W1 of B_(k+1).
                const bool ofA = which == 0 || which == 3;
                out += "1 FAMC @F" + id(1 + 2 * (k + 1) + (ofA ? 0 : 1)) + "@\n";
            }
        }
        for (int couple = 0; couple < 2; ++couple) {
            out += "0 @F" + id(1 + 2 * k + couple) + "@ FAM\n";
            out += "1 HUSB @I" + id(PersonId(k, 2 * couple)) + "@\n1 WIFE @I" + id(PersonId(k, 2 * couple + 1)) + "@\n";
        }
    }
    return out + "0 TRLR\n";
}

// Every line of ancestry walked, father first: the reference the fast search
// must agree with (small ladders only).
qint64 NaiveAncestorNumber(const CIndRec *person, const CIndRec *target, int *skip, qint64 number, int generations)
{
    if (person == target) {
        if (*skip == 0)
            return number;
        --*skip;
    }
    if (generations <= 0)
        return 0;
    CFamRec *family = person->GetNextParentFamily(nullptr);
    if (!family)
        return 0;
    CIndRec *father = nullptr;
    CIndRec *mother = nullptr;
    family->GetPartners(&father, &mother);
    if (father)
        if (const qint64 n = NaiveAncestorNumber(father, target, skip, number * 2, generations - 1))
            return n;
    return mother ? NaiveAncestorNumber(mother, target, skip, number * 2 + 1, generations - 1) : 0;
}

class AncestorLadder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(&m_sink));
    }
    void TearDown() override { FreeDataModel(); }

    static QString Eval(const QString &text, CDataNode *record)
    {
        CQkExpr expr;
        if (!expr.Compile(text))
            return QStringLiteral("<compile error>");
        CQkEvalContext context{record, 0, nullptr, nullptr};
        return expr.EvaluateText(context, 100);
    }

    LindorelTest::QuietSink m_sink;
};

} // namespace

// Catches a search that is wrong once ancestors repeat: every person of a
// small ladder, as the 1st, 2nd, 3rd and 6th occurrence, against the walk
// over every line.
TEST_F(AncestorLadder, SmallLadder_SameNumbersAsEveryLineWalked)
{
    constexpr int kGenerations = 9;
    ASSERT_EQ(LindorelTest::ReadTestGedcom(Ladder(kGenerations), QStringLiteral("ladder.ged")), 0);
    const CIndRec *root = FindIndRecById(1);
    ASSERT_NE(root, nullptr);
    for (int id = 1; id <= PersonId(kGenerations - 1, 3); ++id) {
        const CIndRec *target = FindIndRecById(id);
        ASSERT_NE(target, nullptr);
        for (int skip : {0, 1, 2, 5}) {
            for (int limit : {3, kGenerations, 30}) {
                SCOPED_TRACE(testing::Message() << "I" << id << " skip " << skip << " limit " << limit);
                int naiveSkip = skip;
                const qint64 expected = NaiveAncestorNumber(root, target, &naiveSkip, 1, limit);
                EXPECT_EQ(FindAncestorNumberDirect(root, target, skip, limit), expected);
                qint64 number = 0;
                int left = skip;
                EXPECT_EQ(root->FindAncestorNumber(target, &number, &left, 1, limit), expected != 0);
                if (expected) {
                    EXPECT_EQ(number, expected);
                } else {
                    EXPECT_EQ(left, naiveSkip);   // what the occurrences found used of the skip
                }
            }
        }
    }
}

// Catches the search walking every line of ancestry: 2^30 of them at the
// query's 30-generation cap took about a minute per row. Each (person,
// generation) is now counted once.
TEST_F(AncestorLadder, FortyGenerations_EveryRowAnswersAtTheCap)
{
    constexpr int kGenerations = 40;
    ASSERT_EQ(LindorelTest::ReadTestGedcom(Ladder(kGenerations), QStringLiteral("ladder.ged")), 0);
    ASSERT_EQ(CDataNode::GetRecordCount(0), 1 + 4 * kGenerations);
    CIndRec *root = FindIndRecById(1);
    ASSERT_NE(root, nullptr);
    // Adam of generation 29 stands 30 generations above the root, first
    // along the fathers' line: 2^30. Generation 30 is beyond the cap; the
    // root is not their ancestor at all.
    const QString adam29 = QString::number(PersonId(29, 0));
    const QString adam30 = QString::number(PersonId(30, 0));
    const struct
    {
        QString text;
        int row;
        const char *value;
    } cases[] = {
        {QStringLiteral("=AhnentafelNumber(%INDI%,Record(") + adam29 + QStringLiteral("),31)"), 1, "1073741824"},
        {QStringLiteral("=AhnentafelNumber(%INDI%,Record(") + adam30 + QStringLiteral("),31)"), 1, ""},
        {QStringLiteral("=AhnentafelNumber(%INDI%,Record(1),31)"), PersonId(0, 0), ""},
        // The root fixed: the search goes through the relationship cache.
        {QStringLiteral("=AhnentafelNumber(Record(1),%INDI%,31)"), PersonId(0, 1), "3"},
        {QStringLiteral("=AhnentafelNumber(Record(1),%INDI%,31)"), PersonId(1, 0), "4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " for I" + std::to_string(c.row));
        EXPECT_EQ(Eval(c.text, FindIndRecById(c.row)).toStdString(), std::string(c.value));
    }
    // Every row of a query over the whole file, one expression evaluated row
    // by row as a query does, against the deepest person of the cap: each
    // answers (no row walks 2^30 lines).
    auto rows = [](const QString &text) {
        CQkExpr expr;
        EXPECT_TRUE(expr.Compile(text));
        int answered = 0;
        for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling()) {
            CQkEvalContext context{n, 0, nullptr, nullptr};
            answered += expr.EvaluateText(context, 100).isEmpty() ? 0 : 1;
        }
        return answered;
    };
    // The root and the people of generations 0-28 with Adam 29 above them.
    EXPECT_GT(rows(QStringLiteral("=AhnentafelNumber(%INDI%,Record(") + adam29 + QStringLiteral("),31)")), 100);
    // The root fixed (through the relationship cache): the ancestors it keeps.
    EXPECT_GT(rows(QStringLiteral("=AhnentafelNumber(Record(1),%INDI%,31)")), 100);
}
