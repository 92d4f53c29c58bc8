// Bulk links that once took time with the square of their number, read and
// written back with nothing changed: a person's many links to families the
// file lacks (each replaced on reading by a link that keeps the pointer), and
// a family of many children with their per-parent relationships. The speed
// of both is measured in bench/hostile_bench.cpp.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomwriter.h"

#include "gedcomio_fixture.h"
#include "testing/testenv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace GedioTest;

namespace {

class HostileLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { FreeDataModel(); }

    QString ReadAndWrite(const QByteArray &records)
    {
        GedcomReadOptions options;
        options.foreignFile = true;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomBytes("0 HEAD\r\n1 SOUR ELSEWHERE\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR UTF-8\r\n" + records +
                            "0 TRLR\r\n",
                        QStringLiteral("hostile.ged"), options, &result);
        EXPECT_EQ(result.status, 0);
        return QString::fromUtf8(WriteTreeToBytes());
    }

    NullSink m_sink;
    QTemporaryDir m_dir;
};

// Catches a link to a missing record taken out of the wrong place among its
// siblings (or its own lines lost) now that the one before it is not looked
// for from the first sibling each time.
TEST_F(HostileLinks, ManyLinksToMissingFamiliesKeepTheirPlaces)
{
    constexpr int kLinks = 2000;
    QByteArray person = "0 @I1@ INDI\r\n1 NAME John /Smith/\r\n";
    QString expected;
    for (int i = 1; i <= kLinks; ++i) {
        person += "1 FAMC @F" + QByteArray::number(i) + "@\r\n";
        expected += QStringLiteral("1 FAMC @F%1@\r\n").arg(i);
        if (i % 500 == 0) {
            // Now and then a link with a line of its own, and a fact between
            // links (the writer puts the facts first).
            person += "2 PEDI adopted\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n";
            expected += QStringLiteral("2 PEDI adopted\r\n");
        }
    }
    const QString out = ReadAndWrite(person);
    EXPECT_TRUE(out.contains(expected)) << out.left(2000).toStdString();
    EXPECT_EQ(out.count(QStringLiteral("1 BIRT\r\n2 DATE 1 JAN 1900\r\n")), kLinks / 500);
}

// Catches a child's per-parent relationships written under the wrong link,
// or missing, in a family of many children.
TEST_F(HostileLinks, ManyChildrenKeepTheirRelationships)
{
    constexpr int kChildren = 3000;
    QByteArray records = "0 @F1@ FAM\r\n";
    QString expected = QStringLiteral("0 @F1@ FAM\r\n");
    for (int i = 1; i <= kChildren; ++i) {
        records += "1 CHIL @I" + QByteArray::number(i) + "@\r\n";
        expected += QStringLiteral("1 CHIL @I%1@\r\n").arg(i);
        if (i % 3 == 0) {
            records += "2 _FREL Step\r\n2 _MREL Natural\r\n";
            expected += QStringLiteral("2 _FREL Step\r\n2 _MREL Natural\r\n");
        }
    }
    for (int i = 1; i <= kChildren; ++i)
        records += "0 @I" + QByteArray::number(i) + "@ INDI\r\n1 FAMC @F1@\r\n";
    const QString out = ReadAndWrite(records);
    EXPECT_TRUE(out.contains(expected)) << out.left(2000).toStdString();
}

} // namespace
