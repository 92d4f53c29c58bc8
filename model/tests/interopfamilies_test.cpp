// Families read from other programs' files and written so that those programs
// read them the same way: a child's per-parent relationships ("_FREL"/"_MREL"
// under CHIL) in every combination, a relationship word of a program's own,
// partners set aside beyond two, the header's time; and this program's own
// file after a child was marked adopted reads back without a load report.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relcache.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/values/enumnode.h"

#include "gedcomio_fixture.h"
#include "testing/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace GedioTest;

namespace {

const char kInteropHead[] = "0 HEAD\n1 SOUR ELSEWHERE\n2 VERS 2.0\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";

// Father I1, mother I2, a birth daughter I3 and the child I4 whose CHIL link
// carries `chilFields` (and whose FAMC carries `famcFields`).
QByteArray FamilyFile(const char *chilFields, const char *famcFields = "")
{
    return QByteArray(kInteropHead) +
           "0 @I1@ INDI\n1 NAME Gerent /Polwhele/\n1 SEX M\n1 FAMS @F1@\n"
           "0 @I2@ INDI\n1 NAME Derwa /Polwhele/\n1 SEX F\n1 FAMS @F1@\n"
           "0 @I3@ INDI\n1 NAME Tamsin /Polwhele/\n1 SEX F\n1 FAMC @F1@\n"
           "0 @I4@ INDI\n1 NAME Elowen /Polwhele/\n1 SEX F\n1 FAMC @F1@\n" +
           QByteArray(famcFields) +
           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n" + QByteArray(chilFields) + "0 TRLR\n";
}

class InteropFamilies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
        ASSERT_TRUE(m_dir.isValid());
        ClearRelCaches(true, false);
    }
    void TearDown() override
    {
        ClearRelCaches(true, false);
        FreeDataModel();
    }

    // Reads bytes (as another program's file unless own); the report's text
    // in m_report (empty when the load made none).
    GedcomReadResult Read(const QByteArray &bytes, bool foreign = true)
    {
        GedcomReadOptions options;
        options.foreignFile = foreign;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomBytes(bytes, QStringLiteral("test.ged"), options, &result);
        QFile report(result.reportPath);
        m_report = report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : QString();
        ClearRelCaches(true, false);
        return result;
    }
    static CRecordNode *Record(int kind, int id)
    {
        for (CDataNode *r = CDataNode::GetRecordRoot(kind)->GetFirstChild(); r; r = r->GetNextSibling())
            if (static_cast<CRecordNode *>(r)->GetRecordId() == id)
                return static_cast<CRecordNode *>(r);
        return nullptr;
    }
    static CIndRec *Ind(int id) { return dynamic_cast<CIndRec *>(Record(0, id)); }
    static CFamRec *Fam(int id) { return dynamic_cast<CFamRec *>(Record(1, id)); }
    // The lines of a record as written ("0 @I4@ INDI" up to the next record).
    static QByteArray RecordLines(const QByteArray &out, const char *head)
    {
        const qsizetype at = out.indexOf(QByteArray(head) + "\r\n");
        if (at < 0)
            return {};
        const qsizetype end = out.indexOf("\r\n0 ", at);
        return out.mid(at, end < 0 ? -1 : end + 2 - at);
    }

    NullSink m_sink;
    QTemporaryDir m_dir;
    QString m_report;
};

// Per-parent relationships: what other programs read under CHIL comes back
// under CHIL for both parents, whatever the pair; GEDCOM's PEDI goes under
// FAMC only where both parents agree on one of its own values; no "_PEDI"
// that other programs would not read. Written twice: the same bytes.
TEST_F(InteropFamilies, PerParentRelationships_WrittenUnderChilAsRead)
{
    const struct
    {
        const char *chil;     // the CHIL link's fields in the file
        const char *famc;     // the FAMC link's fields in the file
        const char *written;  // the CHIL link and its fields as written
        const char *famcOut;  // the FAMC link and its fields as written
    } cases[] = {
        {"2 _FREL Step\n2 _MREL Guardian\n", "", "1 CHIL @I4@\r\n2 _FREL Step\r\n2 _MREL Guardian\r\n",
         "1 FAMC @F1@\r\n"},
        {"2 _FREL Adopted\n2 _MREL Guardian\n", "", "1 CHIL @I4@\r\n2 _FREL Adopted\r\n2 _MREL Guardian\r\n",
         "1 FAMC @F1@\r\n"},
        {"2 _FREL Natural\n2 _MREL Guardian\n", "", "1 CHIL @I4@\r\n2 _FREL Natural\r\n2 _MREL Guardian\r\n",
         "1 FAMC @F1@\r\n"},
        {"2 _FREL Guardian\n2 _MREL Guardian\n", "", "1 CHIL @I4@\r\n2 _FREL Guardian\r\n2 _MREL Guardian\r\n",
         "1 FAMC @F1@\r\n"},
        {"2 _FREL Step\n2 _MREL Natural\n", "", "1 CHIL @I4@\r\n2 _FREL Step\r\n2 _MREL Natural\r\n",
         "1 FAMC @F1@\r\n"},
        {"2 _FREL Adopted\n2 _MREL Adopted\n", "", "1 CHIL @I4@\r\n2 _FREL Adopted\r\n2 _MREL Adopted\r\n",
         "1 FAMC @F1@\r\n2 PEDI adopted\r\n"},
        {"2 _FREL Custom relationship to father\n2 _MREL Natural\n", "",
         "1 CHIL @I4@\r\n2 _FREL Custom relationship to father\r\n2 _MREL Natural\r\n", "1 FAMC @F1@\r\n"},
        // GEDCOM's own pedigree alone stays where it was.
        {"", "2 PEDI foster\n", "1 CHIL @I4@\r\n2 _FREL Foster\r\n2 _MREL Foster\r\n",
         "1 FAMC @F1@\r\n2 PEDI foster\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chil);
        ASSERT_EQ(Read(FamilyFile(c.chil, c.famc)).status, 0) << m_report.toStdString();
        const QByteArray out = WriteTreeToBytes();
        const QByteArray family = RecordLines(out, "0 @F1@ FAM");
        const QByteArray child = RecordLines(out, "0 @I4@ INDI");
        EXPECT_TRUE(family.contains(c.written)) << family.toStdString();
        EXPECT_TRUE(child.contains(c.famcOut)) << child.toStdString();
        EXPECT_FALSE(child.contains(QByteArray(c.famcOut) + "2 ")) << child.toStdString();
        EXPECT_FALSE(out.contains("_PEDI")) << out.toStdString();
        // Read back as this program's file: the same bytes, no report.
        Read(out, false);
        EXPECT_EQ(WriteTreeToBytes(), out);
        EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
    }
}

// A relationship word of another program's own is no birth relationship: the
// child is the birth daughter's half sister, as a step-child of the father is.
TEST_F(InteropFamilies, CustomRelationshipWord_NoBirthLinkToThatParent)
{
    const struct
    {
        const char *chil;
        const char *words;   // I3 about I4
    } cases[] = {
        {"2 _FREL Custom relationship to father\n2 _MREL Natural\n", "half sister"},
        {"2 _FREL Natural\n2 _MREL Another word\n", "half sister"},
        {"2 _FREL Step\n2 _MREL Natural\n", "half sister"},
        {"2 _FREL Natural\n2 _MREL Natural\n", "sister"},
        {"2 _FREL Biological\n2 _MREL Illegitimate\n", "sister"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chil);
        Read(FamilyFile(c.chil));
        EXPECT_EQ(DescribeRelationship(Ind(3), Ind(4), 0).toStdString(), c.words);
        bool father = true;
        bool mother = true;
        Ind(4)->GetParentsBirthFlags(Fam(1), &father, &mother);
        EXPECT_EQ(father && mother, QLatin1String(c.words) == QLatin1String("sister"));
    }
}

// This program's own file after a child was marked adopted (or given a
// relationship to one parent): read back without a load report, the
// relationship kept, the same bytes.
TEST_F(InteropFamilies, OwnFileAfterAdoption_ReadsBackWithoutReport)
{
    const struct
    {
        const char *letters;   // as the child grid stores them (father, mother)
        const char *famcOut;
    } cases[] = {{"a", "1 FAMC @F1@\r\n2 PEDI adopted\r\n"},
                 {"ab", "1 FAMC @F1@\r\n"},
                 {"sb", "1 FAMC @F1@\r\n"},
                 {"-f", "1 FAMC @F1@\r\n"},
                 {"f", "1 FAMC @F1@\r\n2 PEDI foster\r\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letters);
        Read(FamilyFile(""));
        ASSERT_TRUE(Ind(4)->SetChildRelationship(Fam(1), QString::fromLatin1(c.letters), false));
        const QByteArray out = WriteTreeToBytes();
        EXPECT_TRUE(RecordLines(out, "0 @I4@ INDI").contains(c.famcOut)) << out.toStdString();
        const GedcomReadResult result = Read(out, false);
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.reportPath.isEmpty()) << m_report.toStdString();
        EXPECT_EQ(result.problemCount, 0) << m_report.toStdString();
        QString letters;
        Ind(4)->GetChildRelationship(Fam(1), &letters);
        EXPECT_EQ(letters, QString::fromLatin1(c.letters));
        EXPECT_EQ(WriteTreeToBytes(), out);
    }
}

} // namespace

namespace {

// An old header's time, at level 1 beside its DATE (as some programs write
// it) or below it: the header written holds one DATE with one TIME, the
// writer's, and the load says nothing of it.
TEST_F(InteropFamilies, OldHeaderTime_OneDateWithOneTime)
{
    for (const char *old : {"1 DATE 10 JAN 2005\n1 TIME 10:22:33\n", "1 DATE 10 JAN 2005\n2 TIME 10:22:33\n",
                            "1 TIME 10:22\n"}) {
        SCOPED_TRACE(old);
        QByteArray file = FamilyFile("");
        file.insert(file.indexOf("1 GEDC"), old);
        Read(file);
        const QByteArray out = WriteTreeToBytes();
        const QByteArray head = out.left(out.indexOf("\r\n0 "));
        EXPECT_EQ(head.count("TIME"), 1) << head.toStdString();
        EXPECT_EQ(head.count("DATE"), 1) << head.toStdString();
        EXPECT_TRUE(head.contains("1 DATE 2 JAN 2026\r\n2 TIME 03:04:05\r\n")) << head.toStdString();
        EXPECT_FALSE(m_report.contains(QStringLiteral("TIME"))) << m_report.toStdString();
    }
}

// A third partner of a family is put, with the partner of the other role, in
// a family of their own (GEDCOM gives a family one husband and one wife), so
// that other programs read a partner, not an event "_HUSB"; the load report
// names the new family, and the written file reads back the same.
TEST_F(InteropFamilies, ThirdPartner_PutInAFamilyOfTheirOwnAndSaid)
{
    QByteArray file = FamilyFile("");
    file.replace("1 CHIL @I3@\n", "1 HUSB @I9@\n1 CHIL @I3@\n");
    file.replace("0 @F1@ FAM", "0 @I9@ INDI\n1 NAME Jago /Pendarves/\n1 SEX M\n1 FAMS @F1@\n0 @F1@ FAM");
    Read(file);
    EXPECT_TRUE(m_report.contains(QStringLiteral("Family @F1@ already has two partners: HUSB @I9@ is put with WIFE "
                                                 "@I2@ in a family of their own, @F2@")))
        << m_report.toStdString();
    const QByteArray out = WriteTreeToBytes();
    EXPECT_TRUE(RecordLines(out, "0 @F2@ FAM").contains("1 HUSB @I9@\r\n1 WIFE @I2@\r\n")) << out.toStdString();
    EXPECT_TRUE(RecordLines(out, "0 @I9@ INDI").contains("1 FAMS @F2@\r\n")) << out.toStdString();
    EXPECT_FALSE(RecordLines(out, "0 @F1@ FAM").contains("@I9@")) << out.toStdString();
    EXPECT_FALSE(out.contains("_HUSB")) << out.toStdString();
    EXPECT_FALSE(out.contains("_FAMS")) << out.toStdString();
    // Read back: the same bytes, nothing to say.
    Read(out, false);
    EXPECT_EQ(WriteTreeToBytes().toStdString(), out.toStdString());
    EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
}

} // namespace
