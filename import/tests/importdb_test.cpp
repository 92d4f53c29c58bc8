// The database layer the importers read through: the table reader on our
// own small tables (written by dbfwriter_testutil.h), damaged tables, and
// the connection and recordsets with the providers' meaning (text compared
// ignoring case, Yes first, paging, reserved names, Jet's quoted texts).

#include "import/db/adodb.h"
#include "import/db/dbftable.h"

#include "import/tests/dbfwriter_testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using DbfTest::Col;

class ImportDbTest : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // People: id, name (nullable), living (logical), born (date), note (memo), weight (numeric 2 decimals).
    void WritePeople(const QString &file, DbfTest::Options options = DbfTest::Options())
    {
        ASSERT_TRUE(DbfTest::Write(Path(file),
                                   {Col{QStringLiteral("ID"), 'I', 4}, Col{QStringLiteral("Name"), 'C', 20, 0, true},
                                    Col{QStringLiteral("Living"), 'L', 1}, Col{QStringLiteral("Born"), 'D', 8},
                                    Col{QStringLiteral("Note"), 'M', 4}, Col{QStringLiteral("Weight"), 'N', 8, 2}},
                                   {{1, QStringLiteral("smith"), false, QStringLiteral("19000102"), QString(), 70.5},
                                    {2, QStringLiteral("Émile Zoë"), true, QString(), QStringLiteral("long\r\nnote"), 0},
                                    {3, QVariant(), true, QString(), QString(), 1},
                                    {4, QStringLiteral("Brown"), false, QString(), QString(), 2},
                                    {5, QStringLiteral("SMITH"), true, QString(), QString(), 3}},
                                   options));
    }
    QString OpenFolder(CADODatabase &db) const
    {
        return db.Open(QStringLiteral("Provider=VFPOLEDB.1;Data Source=") + m_dir.path() +
                       QStringLiteral(";Password=\"\";Collating Sequence=GENERAL"))
                   ? QString()
                   : db.LastError();
    }
    QTemporaryDir m_dir;
};

TEST_F(ImportDbTest, TableReaderReadsEveryColumnKindAndTheMemoFile)
{
    WritePeople(QStringLiteral("people.dbf"), DbfTest::Options{0x30, {3}, 0, true});
    CDbfTable table;
    QString error;
    ASSERT_TRUE(table.Open(Path(QStringLiteral("people.dbf")), &error)) << error.toStdString();
    ASSERT_EQ(table.Columns().size(), 6);   // the null flags column stays hidden
    EXPECT_EQ(table.RecordCount(), 5);
    EXPECT_EQ(table.Value(0, 0).toLongLong(), 1);
    EXPECT_EQ(table.Value(0, 1).toString(), QStringLiteral("smith"));
    EXPECT_EQ(table.Value(1, 1).toString(), QStringLiteral("Émile Zoë"));   // code page 1252
    EXPECT_TRUE(table.Value(2, 1).isNull());                                  // NULL through the null flags
    EXPECT_EQ(table.Value(1, 2).toBool(), true);
    EXPECT_EQ(table.Value(0, 3).toString(), QStringLiteral("1900-01-02"));
    EXPECT_EQ(table.Value(1, 4).toString(), QStringLiteral("long\r\nnote"));   // memo, found as ".FPT"
    EXPECT_TRUE(table.Value(0, 4).isNull());
    EXPECT_DOUBLE_EQ(table.Value(0, 5).toDouble(), 70.5);
    EXPECT_TRUE(table.IsDeleted(3));
    EXPECT_FALSE(table.IsDeleted(2));
}

TEST_F(ImportDbTest, FoxPro2MemoNumbersAreText)
{
    ASSERT_TRUE(DbfTest::Write(Path(QStringLiteral("old.dbf")),
                               {Col{QStringLiteral("N"), 'N', 5}, Col{QStringLiteral("M"), 'M', 10}},
                               {{7, QStringLiteral("first memo")}, {8, QStringLiteral("second")}},
                               DbfTest::Options{0xF5, {}, 0, false}));
    CDbfTable table;
    ASSERT_TRUE(table.Open(Path(QStringLiteral("old.dbf")), nullptr));
    EXPECT_EQ(table.Value(1, 0).toLongLong(), 8);
    EXPECT_EQ(table.Value(1, 1).toString(), QStringLiteral("second"));
}

// Damaged tables: refused with a message, or read as far as they hold
// together, never past the end of a buffer.
TEST_F(ImportDbTest, DamagedTablesAreRefusedOrBounded)
{
    WritePeople(QStringLiteral("good.dbf"));
    QFile good(Path(QStringLiteral("good.dbf")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    good.close();
    struct Case
    {
        const char *what;
        std::function<QByteArray(QByteArray)> damage;
        bool opens;
        const char *message;
    };
    const Case cases[] = {
        {"too short", [](QByteArray b) { return b.left(20); }, false, "too short"},
        {"header beyond the file",
         [](QByteArray b) {
             qToLittleEndian<quint16>(0xFFF0, b.data() + 8);
             return b;
         },
         false, "header length"},
        {"field beyond the record",
         [](QByteArray b) {
             qToLittleEndian<quint16>(3, b.data() + 10);
             return b;
         },
         false, "outside the record"},
        {"no fields", [](QByteArray b) { b[32] = 0x0D; return b; }, false, "no fields"},
        {"count beyond the file",
         [](QByteArray b) {
             qToLittleEndian<quint32>(4000000000u, b.data() + 4);
             return b;
         },
         true, ""},
        {"cut in the middle of a record", [](QByteArray b) { return b.left(b.size() - 40); }, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path(QStringLiteral("bad.dbf"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.damage(bytes));
        out.close();
        CDbfTable table;
        QString error;
        EXPECT_EQ(table.Open(path, &error), c.opens) << error.toStdString();
        if (!c.opens) {
            EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
            continue;
        }
        EXPECT_LE(table.RecordCount(), 5);
        for (int r = 0; r < table.RecordCount(); ++r)
            for (int col = 0; col < table.Columns().size(); ++col)
                table.Value(r, col);
    }
}

TEST_F(ImportDbTest, MemoBlocksOutsideTheMemoFileReadEmpty)
{
    WritePeople(QStringLiteral("people.dbf"));
    QFile memo(Path(QStringLiteral("people.fpt")));
    ASSERT_TRUE(memo.open(QIODevice::ReadWrite));
    const QByteArray bytes = memo.readAll();
    // The one memo's length made huge: bounded by the file, not trusted.
    QByteArray damaged = bytes;
    qToBigEndian<quint32>(0x7FFFFFF0u, damaged.data() + 512 + 4);
    memo.seek(0);
    memo.write(damaged);
    memo.close();
    CDbfTable table;
    ASSERT_TRUE(table.Open(Path(QStringLiteral("people.dbf")), nullptr));
    EXPECT_EQ(table.Value(1, 4).toString(), QString());
    EXPECT_EQ(table.BadMemoCount(), 1);
    // Without the memo file the memo columns read empty, the rest stays.
    QFile::remove(Path(QStringLiteral("people.fpt")));
    CDbfTable bare;
    ASSERT_TRUE(bare.Open(Path(QStringLiteral("people.dbf")), nullptr));
    EXPECT_EQ(bare.Value(1, 4).toString(), QString());
    EXPECT_EQ(bare.Value(1, 1).toString(), QStringLiteral("Émile Zoë"));
}

// Catches records that all point at one large memo block being read once
// per record (a 17 KB table and a 16 MB memo reaching gigabytes).
TEST_F(ImportDbTest, MemoReadsBeyondTheMemoFileAreRefused)
{
    QList<QVariantList> rows;
    const QString big(300 * 1024, QLatin1Char('m'));
    for (int i = 1; i <= 40; ++i)
        rows.append({i, i == 1 ? QVariant(big) : QVariant(QStringLiteral("n"))});
    ASSERT_TRUE(DbfTest::Write(Path(QStringLiteral("notes.dbf")),
                               {Col{QStringLiteral("ID"), 'I', 4}, Col{QStringLiteral("Note"), 'M', 4}}, rows));
    // Every record's memo block made the first one's.
    QFile table(Path(QStringLiteral("notes.dbf")));
    ASSERT_TRUE(table.open(QIODevice::ReadWrite));
    QByteArray bytes = table.readAll();
    const int header = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const int record = qFromLittleEndian<quint16>(bytes.constData() + 10);
    const QByteArray first = bytes.mid(header + 1 + 4, 4);
    for (int r = 1; r < 40; ++r)
        bytes.replace(header + r * record + 1 + 4, 4, first);
    table.seek(0);
    table.write(bytes);
    table.close();

    const auto error = [&](CADODatabase &db) {
        CADORecordset rs(&db);
        try {
            rs.Open(QStringLiteral("SELECT Note FROM notes"));
        } catch (const CADOException &e) {
            return e.Message();
        }
        return QString();
    };
    CADODatabase db;
    ASSERT_EQ(OpenFolder(db), QString());
    EXPECT_TRUE(error(db).contains(QLatin1String("more memo text than its memo file holds"))) << error(db).toStdString();

    // The budget of a whole import: sound tables read one after another.
    WritePeople(QStringLiteral("people.dbf"));
    CADODatabase small;
    ASSERT_EQ(OpenFolder(small), QString());
    small.SetMemoBudget(4);
    CADORecordset rs(&small);
    EXPECT_THROW(rs.Open(QStringLiteral("SELECT Note FROM people")), CADOException);
    CADODatabase enough;
    ASSERT_EQ(OpenFolder(enough), QString());
    CADORecordset ok(&enough);
    EXPECT_NO_THROW(ok.Open(QStringLiteral("SELECT Note FROM people")));
}

TEST_F(ImportDbTest, ConnectionsOpenFoldersAndRefuseMissingAccessFilesWithAReason)
{
    CADODatabase db;
    EXPECT_EQ(OpenFolder(db), QString());
    CADODatabase jet;
    EXPECT_FALSE(jet.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + Path("x.gdb")));
    EXPECT_TRUE(jet.LastError().contains(QLatin1String("does not exist"))) << jet.LastError().toStdString();
    CADODatabase missing;
    EXPECT_FALSE(missing.Open(QStringLiteral("Provider=VFPOLEDB.1;Data Source=/no/such/folder/here")));
}

TEST_F(ImportDbTest, StatementsKeepTheProvidersMeaning)
{
    WritePeople(QStringLiteral("PEOPLE.DBF"), DbfTest::Options{0x30, {3}, 0, false});
    ASSERT_TRUE(DbfTest::Write(Path(QStringLiteral("Ev.dbf")),
                               {Col{QStringLiteral("EventId"), 'I', 4}, Col{QStringLiteral("Owner"), 'I', 4},
                                Col{QStringLiteral("Primary"), 'L', 1}, Col{QStringLiteral("Date"), 'C', 10},
                                Col{QStringLiteral("Item"), 'C', 10}},
                               {{10, 5, false, QStringLiteral("d5"), QStringLiteral("Version")},
                                {11, 1, true, QStringLiteral("d1"), QStringLiteral("Other")},
                                {12, 2, true, QStringLiteral("d2"), QStringLiteral("version")}}));
    CADODatabase db;
    ASSERT_EQ(OpenFolder(db), QString());
    struct Case
    {
        const char *sql;
        const char *column;
        QStringList expected;
    };
    const Case cases[] = {
        // Text compares ignoring case; deleted rows are not there.
        {"SELECT ID FROM \"people\" WHERE Name = 'SMITH' ORDER BY ID", "id", {"1", "5"}},
        // Sorting ignores case too (letters beyond ASCII keep their code
        // order); NULL first.
        {"SELECT id, name FROM people ORDER BY Name, ID", "ID", {"3", "1", "5", "2"}},
        // Yes is -1: ascending order puts Yes first.
        {"SELECT ID FROM people ORDER BY Living, ID", "id", {"2", "3", "5", "1"}},
        // Reserved words as column names, after an alias and alone.
        {"SELECT E.EventId AS E_EventId, E.Primary, E.Date FROM \"Ev\" AS E ORDER BY E.Primary, E.Date", "e_eventid",
         {"11", "12", "10"}},
        {"SELECT eventid, primary, date FROM Ev WHERE primary = -1 ORDER BY date DESC", "EVENTID", {"12", "11"}},
        // Jet's double-quoted text is a literal (compared ignoring case).
        {"SELECT EventId FROM [Ev] WHERE Item = \"Version\" ORDER BY EventId", "eventid", {"10", "12"}},
        // A join returns the statement's order.
        {"SELECT E.EventId, P.Name FROM Ev AS E LEFT JOIN people AS P ON E.Owner = P.ID ORDER BY P.ID DESC",
         "name", {"SMITH", "Émile Zoë", "smith"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        CADORecordset rows(&db);
        try {
            rows.Open(QString::fromUtf8(c.sql));
        } catch (const CADOException &e) {
            FAIL() << e.Message().toStdString();
        }
        QStringList got;
        for (; !rows.IsEOF(); rows.MoveNext())
            got.append(rows.GetText(QString::fromLatin1(c.column)));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(rows.GetRecordCount(), got.size());
    }
}

TEST_F(ImportDbTest, MissingTablesAndColumnsRaise)
{
    WritePeople(QStringLiteral("people.dbf"));
    CADODatabase db;
    ASSERT_EQ(OpenFolder(db), QString());
    const char *bad[] = {"SELECT ID FROM nosuch", "SELECT Nosuch FROM people", "SELECT ID FROM people WHERE"};
    for (const char *sql : bad) {
        SCOPED_TRACE(sql);
        CADORecordset rows(&db);
        EXPECT_THROW(rows.Open(QString::fromLatin1(sql)), CADOException);
    }
    CADORecordset rows(&db);
    rows.Open(QStringLiteral("SELECT ID, Name, Weight FROM people"));
    EXPECT_THROW(rows.GetText(QStringLiteral("Living")), CADOException);
    // NULL reads as empty text and as 0; a number reads as text.
    rows.SetPageSize(1);
    rows.SetAbsolutePage(3);
    EXPECT_EQ(rows.GetText(QStringLiteral("name")), QString());
    EXPECT_EQ(rows.GetInt(QStringLiteral("NAME")), 0);
    EXPECT_TRUE(rows.IsNull(QStringLiteral("Name")));
    EXPECT_EQ(rows.GetText(QStringLiteral("id")), QStringLiteral("3"));
}

TEST_F(ImportDbTest, PagingWalksEveryRowOnceAndGoesBack)
{
    WritePeople(QStringLiteral("people.dbf"));
    CADODatabase db;
    ASSERT_EQ(OpenFolder(db), QString());
    CADORecordset rows(&db);
    rows.Open(QStringLiteral("SELECT ID FROM people ORDER BY ID"));
    rows.SetPageSize(2);
    EXPECT_EQ(rows.GetRecordCount(), 5);
    EXPECT_EQ(rows.PageCount(), 3);
    QList<int> seen;
    for (int page = 1; page <= rows.PageCount(); ++page) {
        rows.SetAbsolutePage(page);
        for (int i = 0; i < rows.PageSize() && !rows.IsEOF(); ++i, rows.MoveNext())
            seen.append(rows.GetInt(QStringLiteral("ID")));
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(rows.IsEOF());
    EXPECT_THROW(rows.MoveNext(), CADOException);
    rows.SetAbsolutePage(2);
    EXPECT_EQ(rows.GetInt(QStringLiteral("ID")), 3);
    EXPECT_THROW(rows.SetAbsolutePage(4), CADOException);
}

} // namespace
