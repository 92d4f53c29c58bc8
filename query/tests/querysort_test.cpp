// The sorted rows of a query: each key is worked out once per row, yet the
// order is the nodes' own (CompareText with the reference's qualifier, a row
// without a value first, descending keys reversed, later keys breaking ties),
// and rows that tie on every key keep the result set's order. The tree has
// names that differ only by case, accents, suffixes or a missing surname,
// repeated names, undated and unparsed dates and rows without the field.

#include "query/qkexpr.h"
#include "query/qkquery.h"

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"

#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Person
{
    const char *name;   // null: no NAME line
    const char *born;   // null: no birth
    const char *place;
};

// Twice each: the second copy ties with the first on every key.
const Person kPeople[] = {
    {"Anna /Smith/", "1850", "London"},
    {"anna /smith/", "1850", "london"},
    {"Ánna /Smith/", "ABT 1850", "Leeds"},
    {"Anna /Smith/ Jr", "BEF 1850", nullptr},
    {"Anna Maria /Smith/", "3 MAY 1850", "Paris"},
    {"/Smith/", nullptr, "York"},
    {"Bob /Smith/", "(in the war)", "Bath"},
    {"Zed", "1900", "Bath"},
    {"zed", "1899", nullptr},
    {"John /Lee/", "FROM 1840 TO 1850", "Leeds"},
    {"John /Lee/", "1840", "Leeds"},
    {"John /Lee/", nullptr, nullptr},
    {"John /Leeson/", "1 JAN 1841", "York"},
    {"John /Lé/", "1841", "york"},
    {nullptr, "1841", "York"},
    {"Émile /Zola/", "2 APR 1840", "Paris"},
    {"Emile /Zola/", "AFT 1840", "paris"},
    {"Mary /O'Brien/", "JAN 1840", "Cork"},
    {"Mary /OBrien/", "1840", "Cork"},
    {"Mary /obrien/", "", "Cork"},
};

QByteArray SortGedcom()
{
    QByteArray g = "0 HEAD\n1 SOUR TEST\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    int id = 0;
    for (int copy = 0; copy < 2; ++copy) {
        for (const Person &p : kPeople) {
            g += "0 @I" + QByteArray::number(++id) + "@ INDI\n";
            if (p.name)
                g += QByteArray("1 NAME ") + p.name + "\n";
            if (p.born || p.place) {
                g += "1 BIRT\n";
                if (p.born && *p.born)
                    g += QByteArray("2 DATE ") + p.born + "\n";
                if (p.place)
                    g += QByteArray("2 PLAC ") + p.place + "\n";
            }
        }
    }
    return g + "0 TRLR\n";
}

class QuerySortTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        LindorelTest::ReadTestGedcom(SortGedcom(), QStringLiteral("sort.ged"));
        ASSERT_EQ(CDataNode::GetRecordCount(0), int(2 * std::size(kPeople)));
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetQueryFolders(m_dir.path(), m_dir.path());
    }

    std::unique_ptr<CQkQuery> Make(const QStringList &tags)
    {
        const QString text = QStringLiteral("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n")
                             + tags.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        QFile f(QDir(m_dir.path()).filePath(QStringLiteral("sort.qkq")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        auto query = std::make_unique<CQkQuery>();
        QString error;
        EXPECT_TRUE(query->Load(QStringLiteral("sort"), true, error)) << error.toStdString();
        return query;
    }

    QTemporaryDir m_dir;
};

// The order of two rows on one key as the nodes give it, asked afresh.
int CompareByNodes(const CQkQueryCol &column, CDataNode *a, CDataNode *b)
{
    if (const CDataRefPath *path = column.condition.Path()) {
        const CDataNode *na = path->Evaluate(a, false, 0, nullptr, false);
        const CDataNode *nb = path->Evaluate(b, false, 0, nullptr, false);
        if (!na || !nb)
            return na == nb ? 0 : (na ? 1 : -1);
        return na->CompareText(nb, path->GetFormatCode());
    }
    const CQkExpr *expr = column.condition.Expr();
    return expr->CompareSortKeys(expr->MakeSortKey(CQkEvalContext{a, 0, nullptr, nullptr}),
                                 expr->MakeSortKey(CQkEvalContext{b, 0, nullptr, nullptr}));
}

int CompareRows(const CQkQuery &query, CDataNode *a, CDataNode *b)
{
    for (const auto &c : query.columns) {
        if (!c->enabled || !c->sort)
            continue;
        const int r = c->sort == 2 ? CompareByNodes(*c, b, a) : CompareByNodes(*c, a, b);
        if (r)
            return r;
    }
    return 0;
}

TEST_F(QuerySortTest, RowsFollowTheNodesOrderAndTiesKeepTheTreeOrResultOrder)
{
    struct Case
    {
        const char *what;
        QStringList tags;
    };
    const Case cases[] = {
        {"name", {"TAG=\"Name\",\"INDI.NAME\",,ASC,160"}},
        {"name descending", {"TAG=\"Name\",\"INDI.NAME\",,DESC,160"}},
        // One key of dates or places: the rows by the keys' numbers.
        {"birth date descending", {"TAG=\"Born\",\"INDI.BIRT.DATE\",,DESC,80"}},
        {"place", {"TAG=\"Place\",\"INDI.BIRT.PLAC\",,ASC,80"}},
        {"place descending, in the copies only",
         {"TAG=\"Place\",\"INDI.BIRT.PLAC\",,DESC,80",
          "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"contains\",TEXT,\"smith\""}},
        // The Smiths, every name with its surname between slashes: the names
        // are ranked.
        {"names with surnames", {"TAG=\"Name\",\"INDI.NAME\",,ASC,160",
                                 "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"contains\",TEXT,\"smith\""}},
        {"names with surnames descending", {"TAG=\"Name\",\"INDI.NAME\",,DESC,160",
                                            "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"contains\",TEXT,\"smith\""}},
        {"surname qualifier", {"TAG=\"Surname\",\"INDI.NAME:SURNAME\",,ASC,160"}},
        {"birth date, then name descending",
         {"TAG=\"Born\",\"INDI.BIRT.DATE\",,ASC,80", "TAG=\"Name\",\"INDI.NAME\",,DESC,160"}},
        {"place text, then birth date",
         {"TAG=\"Place\",\"INDI.BIRT.PLAC\",,ASC,80", "TAG=\"Born\",\"INDI.BIRT.DATE\",,ASC,80"}},
        {"unsorted column between two sorted ones",
         {"TAG=\"Place\",\"INDI.BIRT.PLAC\",,DESC,80", "TAG=\"Name\",\"INDI.NAME\"",
          "TAG=\"Born\",\"INDI.BIRT.DATE\",,DESC,80"}},
        {"expression", {"TAG=\"Place\",\"=Text(%INDI.BIRT.PLAC%)\",,DESC,80", "TAG=\"Name\",\"INDI.NAME\",,ASC,160"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto query = Make(c.tags);
        ASSERT_TRUE(query->Execute());
        const std::vector<CDataNode *> &rows = query->SortedRows();
        ASSERT_EQ(rows.size(), size_t(query->ResultSet().size()));
        // Where each row stands: in tree order when the result holds every
        // individual, else in the result set.
        QHash<const CDataNode *, int> setOrder;
        const CDataNode *root = CDataNode::GetRecordRoot(0);
        if (query->ResultSet().size() == CDataNode::GetRecordCount(0)) {
            for (const CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling())
                setOrder.insert(n, int(setOrder.size()));
        } else {
            for (CDataNode *n : query->ResultSet())
                setOrder.insert(n, int(setOrder.size()));
        }
        int ties = 0;
        for (size_t i = 1; i < rows.size(); ++i) {
            const int r = CompareRows(*query, rows[i - 1], rows[i]);
            const int a = static_cast<CRecordNode *>(rows[i - 1])->GetRecordId();
            const int b = static_cast<CRecordNode *>(rows[i])->GetRecordId();
            EXPECT_LE(r, 0) << "I" << a << " before I" << b;
            if (r == 0) {
                ++ties;
                EXPECT_LT(setOrder.value(rows[i - 1]), setOrder.value(rows[i])) << "tie I" << a << ", I" << b;
            }
        }
        EXPECT_GT(ties, 0);   // the copies tie at least
    }
}

} // namespace
