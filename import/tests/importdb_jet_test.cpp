// The database layer over Access (Jet) files: tables written by our own Jet 4
// writer (devtools/jetwriter) and read back through libmdb, with the
// providers' meaning kept (text compared ignoring case, Yes first, paging,
// Jet's quoted texts, reserved names after an alias), long memos, NULLs,
// and damaged files refused with a message.

#include "import/db/adodb.h"
#include "import/db/jetfile.h"

#include "jetwriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using jetwriter::Column;
using jetwriter::ColumnKind;

class ImportDbJetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        jetwriter::Table names{QStringLiteral("Individual Names"),
                               {Column{QStringLiteral("Ind ID"), ColumnKind::Long},
                                Column{QStringLiteral("Name"), ColumnKind::Text},
                                Column{QStringLiteral("Principal"), ColumnKind::YesNo},
                                Column{QStringLiteral("Sequence"), ColumnKind::Long},
                                Column{QStringLiteral("Order"), ColumnKind::Long},
                                Column{QStringLiteral("Note"), ColumnKind::Memo},
                                Column{QStringLiteral("Weight"), ColumnKind::Double},
                                Column{QStringLiteral("Seen"), ColumnKind::Date}},
                               {}};
        const QString longNote = QString(9000, QLatin1Char('x')) + QStringLiteral("END");
        names.rows = {
            {1, QStringLiteral("smith"), false, 2, 5, QVariant(), 1.25, QDate(1950, 4, 15)},
            {1, QStringLiteral("Smyth"), true, 1, 4, longNote, QVariant(), QVariant()},
            {2, QStringLiteral("SMITH"), false, 1, 3, QStringLiteral("Émile\r\nZoë ✓"), -3.5, QDate(1872, 4, 15)},
            {3, QVariant(), true, 1, 2, QVariant(), 0.0, QVariant()},
            {4, QStringLiteral("Brown"), false, 1, 1, QVariant(), 2.0, QVariant()},
        };
        jetwriter::Table settings{QStringLiteral("Settings"),
                                  {Column{QStringLiteral("Item"), ColumnKind::Text},
                                   Column{QStringLiteral("Value"), ColumnKind::Text}},
                                  {{QStringLiteral("Version"), QStringLiteral("3.7")},
                                   {QStringLiteral("Owner"), QStringLiteral("me")}}};
        jetwriter::Table people{QStringLiteral("Individuals"),
                                {Column{QStringLiteral("ID"), ColumnKind::Long},
                                 Column{QStringLiteral("Sex"), ColumnKind::Text}},
                                {}};
        for (int i = 1; i <= 1200; ++i)
            people.rows.append({i, i % 2 ? QStringLiteral("M") : QStringLiteral("F")});
        m_path = m_dir.path() + QStringLiteral("/Data.GDB");
        QString error;
        ASSERT_TRUE(jetwriter::WriteDatabaseFile({names, settings, people}, m_path, &error)) << error.toStdString();
    }

    bool Open(CADODatabase &db, const QString &path)
    {
        return db.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") + path +
                       QStringLiteral(";Mode=Share Deny None;Extended Properties=\"\";Jet OLEDB:System database=\"\";"
                                      "Jet OLEDB:Engine Type=5;Jet OLEDB:SFP=False"));
    }

    QStringList Values(CADODatabase &db, const QString &sql, const QString &column)
    {
        CADORecordset rs(&db);
        try {
            rs.Open(sql);
        } catch (const CADOException &e) {
            ADD_FAILURE() << e.Message().toStdString();
            return {};
        }
        QStringList out;
        while (!rs.IsEOF()) {
            out.append(rs.GetText(column));
            rs.MoveNext();
        }
        return out;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(ImportDbJetTest, StatementsKeepTheProvidersMeaning)
{
    CADODatabase db;
    ASSERT_TRUE(Open(db, m_path)) << db.LastError().toStdString();
    EXPECT_TRUE(db.IsJet());
    // Table and column names ignore case; text compares ignoring case.
    EXPECT_EQ(Values(db, QStringLiteral("SELECT [ind id] FROM [INDIVIDUAL NAMES] WHERE name = 'SMITH' ORDER BY [Ind ID]"),
                     QStringLiteral("IND ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Yes sorts before No: the principal name comes first.
    EXPECT_EQ(Values(db, QStringLiteral("SELECT [Ind ID], Name FROM [Individual Names] WHERE [Ind ID] = 1 ORDER BY [Ind ID], Principal, Sequence"),
                     QStringLiteral("Name")),
              (QStringList{QStringLiteral("Smyth"), QStringLiteral("smith")}));
    // Jet's double-quoted text, and a reserved word after an alias.
    EXPECT_EQ(Values(db, QStringLiteral("SELECT Value FROM Settings WHERE Item = \"version\""), QStringLiteral("Value")),
              QStringList{QStringLiteral("3.7")});
    EXPECT_EQ(Values(db, QStringLiteral("SELECT N.Name FROM [Individual Names] AS N WHERE N.Order < 3 ORDER BY N.Order"),
                     QStringLiteral("Name")),
              (QStringList{QStringLiteral("Brown"), QString()}));
    // A join returns rows in the statement's order.
    EXPECT_EQ(Values(db, QStringLiteral("SELECT I.ID, N.Name FROM Individuals AS I INNER JOIN [Individual Names] AS N "
                                        "ON I.ID = N.[Ind ID] ORDER BY I.ID DESC, N.Sequence"),
                     QStringLiteral("ID")),
              (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"),
                           QStringLiteral("1")}));
}

TEST_F(ImportDbJetTest, FieldsReadEveryKindAndNullsAsZeroOrEmpty)
{
    CADODatabase db;
    ASSERT_TRUE(Open(db, m_path));
    CADORecordset rs(&db);
    try {
        rs.Open(QStringLiteral("SELECT * FROM [Individual Names] ORDER BY [Order] DESC"));
    } catch (const CADOException &e) {
        FAIL() << e.Message().toStdString();
    }
    ASSERT_EQ(rs.GetRecordCount(), 5);
    EXPECT_EQ(rs.GetText(QStringLiteral("NAME")), QStringLiteral("smith"));
    EXPECT_DOUBLE_EQ(rs.GetDouble(QStringLiteral("Weight")), 1.25);
    EXPECT_EQ(rs.GetText(QStringLiteral("Seen")), QStringLiteral("1950-04-15 00:00:00"));
    EXPECT_FALSE(rs.GetBool(QStringLiteral("Principal")));
    EXPECT_EQ(rs.GetText(QStringLiteral("Note")), QString());
    EXPECT_TRUE(rs.IsNull(QStringLiteral("Note")));
    rs.MoveNext();
    // A memo beyond one page comes through the long value pages whole.
    const QString note = rs.GetText(QStringLiteral("Note"));
    EXPECT_EQ(note.size(), 9003);
    EXPECT_TRUE(note.endsWith(QLatin1String("xEND")));
    EXPECT_EQ(rs.GetInt(QStringLiteral("Principal")), -1);
    EXPECT_EQ(rs.GetDouble(QStringLiteral("Weight")), 0.0);   // NULL
    rs.MoveNext();
    EXPECT_EQ(rs.GetText(QStringLiteral("Note")), QStringLiteral("Émile\r\nZoë ✓"));
    EXPECT_DOUBLE_EQ(rs.GetDouble(QStringLiteral("Weight")), -3.5);
    EXPECT_EQ(rs.GetText(QStringLiteral("Seen")), QStringLiteral("1872-04-15 00:00:00"));   // before 1899
    rs.MoveNext();
    EXPECT_EQ(rs.GetText(QStringLiteral("Name")), QString());
    EXPECT_EQ(rs.GetInt(QStringLiteral("Ind ID")), 3);
    EXPECT_THROW(rs.GetText(QStringLiteral("NoSuchColumn")), CADOException);
}

TEST_F(ImportDbJetTest, MissingTablesAndColumnsRaise)
{
    CADODatabase db;
    ASSERT_TRUE(Open(db, m_path));
    CADORecordset rs(&db);
    EXPECT_THROW(rs.Open(QStringLiteral("SELECT ID FROM [Source Templates]")), CADOException);
    EXPECT_THROW(rs.Open(QStringLiteral("SELECT Nope FROM Individuals")), CADOException);
}

TEST_F(ImportDbJetTest, PagesReadEveryRowOnceInOrder)
{
    CADODatabase db;
    ASSERT_TRUE(Open(db, m_path));
    CADORecordset rs(&db);
    rs.Open(QStringLiteral("SELECT ID FROM Individuals ORDER BY ID"));
    rs.SetPageSize(500);
    ASSERT_EQ(rs.PageCount(), 3);
    int expected = 1;
    for (int page = 1; page <= rs.PageCount(); ++page) {
        rs.SetAbsolutePage(page);
        for (int i = 0; i < rs.PageSize() && !rs.IsEOF(); ++i, rs.MoveNext())
            EXPECT_EQ(rs.GetInt(QStringLiteral("ID")), expected++);
    }
    EXPECT_EQ(expected, 1201);
    rs.SetAbsolutePage(2);   // back again
    EXPECT_EQ(rs.GetInt(QStringLiteral("ID")), 501);
}

TEST_F(ImportDbJetTest, DamagedFilesAreRefusedWithAMessage)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QFile source(m_path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray good = source.readAll();
    QByteArray wrongVersion = good;
    wrongVersion[0x14] = char(0x7f);
    const Case cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray(5000, 'a')},
        {"version", wrongVersion},
        {"cut", good.left(4096 * 2)},   // the catalog's page is gone
    };
    for (const Case &c : cases) {
        const QString path = m_dir.path() + QStringLiteral("/bad_") + QLatin1String(c.name) + QStringLiteral(".gdb");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        CADODatabase db;
        EXPECT_FALSE(Open(db, path)) << c.name;
        EXPECT_FALSE(db.LastError().isEmpty()) << c.name;
    }
}

// Catches a damaged file faulting libmdb inside the program: a table whose
// usage map (the list of its data pages) points at a row that is not there
// made mdb_fetch_row follow a null map. The user table's case is refused by
// the map check, the catalog's inside libmdb's own catalog read, which only
// the helper process keeps away from the program.
TEST_F(ImportDbJetTest, TablesWithoutTheirPageMapAreRefusedAsDamaged)
{
    QFile source(m_path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray good = source.readAll();
    constexpr int kPage = 4096;
    QList<int> userDefinitions;
    for (int page = 3; page * kPage < good.size(); ++page) {
        if (good.at(page * kPage) == 0x02)
            userDefinitions.append(page);
    }
    ASSERT_EQ(userDefinitions.size(), 3);
    const auto damaged = [&](const QList<int> &pages, const char *name) {
        QByteArray bytes = good;
        for (int page : pages)
            bytes[page * kPage + 55] = char(0x8f);   // the map's row: one that does not exist
        const QString path = m_dir.path() + QStringLiteral("/map_") + QLatin1String(name) + QStringLiteral(".gdb");
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    };
    {
        CADODatabase db;
        ASSERT_TRUE(Open(db, damaged(userDefinitions, "tables")));
        for (const char *table : {"Individual Names", "Settings", "Individuals"}) {
            CADORecordset rs(&db);
            EXPECT_THROW(rs.Open(QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(table))), CADOException)
                << table;
        }
    }
    {
        CADODatabase db;
        EXPECT_FALSE(Open(db, damaged({2}, "catalog")));
        EXPECT_TRUE(db.LastError().startsWith(QStringLiteral("This database is damaged"))) << db.LastError().toStdString();
    }
    // The helper's answers are checked: one that ends before its end frame
    // (as a helper killed by a fault does) is a damaged file too.
    {
        QTemporaryDir fake;
        const QString script = fake.path() + QStringLiteral("/jetread");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf 'T\\005\\000\\000\\000Notes'\nkill -SEGV $$\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        CJetFile::SetHelperForTests(script);
        CADODatabase db;
        EXPECT_FALSE(Open(db, m_path));
        EXPECT_TRUE(db.LastError().startsWith(QStringLiteral("This database is damaged"))) << db.LastError().toStdString();
        CJetFile::SetHelperForTests(QString());
    }
}

} // namespace
