// FoxPro's logical literals and nested joins in the statements the TMG
// importer runs: ".T." and ".F." against logical columns (and not an
// alias's dot), and "FROM ((A LEFT JOIN B ...) LEFT JOIN C ...)".

#include "import/db/adodb.h"

#include "import/tests/dbfwriter_testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using DbfTest::Col;

TEST(AdoFoxPro, LogicalLiteralsAndNestedJoins)
{
    QTemporaryDir dir;
    ASSERT_TRUE(DbfTest::Write(dir.path() + QStringLiteral("/X_W.dbf"),
                               {Col{QStringLiteral("Mnumber"), 'I', 4}, Col{QStringLiteral("Primary"), 'L', 1}},
                               {{1, true}, {2, false}, {3, true}}));
    ASSERT_TRUE(DbfTest::Write(dir.path() + QStringLiteral("/X_N.dbf"),
                               {Col{QStringLiteral("Recno"), 'I', 4}, Col{QStringLiteral("Surid"), 'I', 4},
                                Col{QStringLiteral("Givid"), 'I', 4}},
                               {{1, 10, 11}}));
    ASSERT_TRUE(DbfTest::Write(dir.path() + QStringLiteral("/X_ND.dbf"),
                               {Col{QStringLiteral("Uid"), 'I', 4}, Col{QStringLiteral("Value"), 'C', 20}},
                               {{10, "Penrose"}, {11, "Ivy"}}));
    CADODatabase db;
    ASSERT_TRUE(db.Open(QStringLiteral("Provider=VFPOLEDB.1;Data Source=") + dir.path()));
    struct Case
    {
        const char *sql;
        int count;
    };
    const Case cases[] = {
        {"SELECT Mnumber FROM \"X_W\" WHERE Primary = .T.", 2},
        {"SELECT Mnumber FROM \"X_W\" WHERE Primary = .F.", 1},
        {"SELECT W.Mnumber FROM \"X_W\" AS W WHERE W.Primary = .t.", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        CADORecordset rows(&db);
        rows.Open(QString::fromLatin1(c.sql));
        EXPECT_EQ(rows.GetRecordCount(), c.count);
    }
    CADORecordset rows(&db);
    rows.Open(QStringLiteral("SELECT Recno, ND_S.Value AS Surname, ND_G.Value AS Givenname FROM ((\"X_N\" LEFT JOIN "
                             "\"X_ND\" AS ND_S ON Surid = ND_S.Uid) LEFT JOIN \"X_ND\" AS ND_G ON Givid = ND_G.Uid)"));
    ASSERT_FALSE(rows.IsEOF());
    EXPECT_EQ(rows.GetText(QStringLiteral("Surname")).trimmed(), QStringLiteral("Penrose"));
    EXPECT_EQ(rows.GetText(QStringLiteral("Givenname")).trimmed(), QStringLiteral("Ivy"));
}

} // namespace
