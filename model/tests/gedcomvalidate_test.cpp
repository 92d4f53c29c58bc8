// Whole-file passes: validation and its report, recovery of uncategorised data,
// local media objects turned into media records, and the date-order pass.

#include "gedcomio_fixture.h"

#include "model/gedcom/gedcomvalidate.h"
#include "model/tree/recordids.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include <QDir>

using namespace GedioTest;

class GedcomValidate : public GedioTestBase
{
};

// Broken links, one-way family links, a husband of the wrong sex and an invalid
// date are each reported; a consistent file gives no report.
TEST_F(GedcomValidate, FindsProblemsAndWritesReport)
{
    ReadBytes("0 HEAD\n"
              "0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F9@\n1 BIRT\n2 DATE 31 FEB 1900\n"
              "0 @I2@ INDI\n1 SEX F\n"
              "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
              "0 TRLR\n");
    QString report;
    const int problems = ValidateData(0, 0, false, &report, m_dir.path());
    ASSERT_FALSE(report.isEmpty());
    const QString text = QString::fromUtf8(GedioTest::ReadBytes(report));
    EXPECT_TRUE(QFileInfo(report).fileName().endsWith(QStringLiteral(" Validation Report.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("@F9@"))) << text.toStdString();          // missing record
    EXPECT_TRUE(text.contains(QStringLiteral("no FAMC link back"))) << text.toStdString(); // one-way CHIL
    EXPECT_TRUE(text.contains(QStringLiteral("other sex")));                          // female husband
    EXPECT_TRUE(text.contains(QStringLiteral("Individual @I1@: BIRT"))) << text.toStdString(); // invalid date
    EXPECT_GE(problems, 4);

    ReadBytes("0 HEAD\n0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 FAMC @F1@\n"
              "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n");
    EXPECT_EQ(ValidateData(0, 0, false, &report, m_dir.path()), 0);
    EXPECT_TRUE(report.isEmpty());
}

// A custom-tag field whose tag the parent's type knows becomes a typed field;
// nothing to recover leaves no report.
TEST_F(GedcomValidate, RecoverUdfs_TypesKnownTagsAndReports)
{
    ReadBytes("0 HEAD\n0 @I1@ INDI\n1 _UNKNOWN value\n0 TRLR\n");
    CRecordNode *person = FindRecordById(0, 1);
    CDataNode *udf = person->FindChildByTag(QStringLiteral("_UNKNOWN"));
    ASSERT_NE(udf, nullptr);
    ASSERT_TRUE(udf->GetFieldType()->IsCustomTag());
    EXPECT_TRUE(person->HasUncategorisedData(false));

    QString report;
    // Only registered recoverers know what "_UNKNOWN" is; one that takes it.
    int seen = 0;
    const int id = AddUdfRecoverer([&](CDataNode *field, QString *note) {
        ++seen;
        *note = QStringLiteral("taken: ") + field->GetFieldType()->Tag();
        field->GetParent()->DeleteChild(field);
        return true;
    });
    EXPECT_EQ(RecoverUdfs(1, report, m_dir.path()), 1);
    RemoveUdfRecoverer(id);
    EXPECT_EQ(seen, 1);
    ASSERT_FALSE(report.isEmpty());
    EXPECT_TRUE(QFileInfo(report).fileName().contains(QStringLiteral("Process imported Gedcom extensions")));
    EXPECT_TRUE(GedioTest::ReadBytes(report).contains("taken: _UNKNOWN"));
    EXPECT_EQ(person->FindChildByTag(QStringLiteral("_UNKNOWN")), nullptr);

    EXPECT_EQ(RecoverUdfs(0, report, m_dir.path()), 0);
    EXPECT_TRUE(report.isEmpty());
}

TEST_F(GedcomValidate, UdfMayHoldLinks_OnlyForPointerValues)
{
    ReadBytes("0 HEAD\n0 @I1@ INDI\n1 _TEXT plain\n0 TRLR\n");
    EXPECT_FALSE(UdfMayHoldLinks());
    ReadBytes("0 HEAD\n0 @I1@ INDI\n1 _FRIEND @I2@\n0 @I2@ INDI\n0 TRLR\n");
    EXPECT_TRUE(UdfMayHoldLinks());
}

// Local media objects become links to media records; two objects with the same
// file share one record, and the object's sub-fields are copied.
TEST_F(GedcomValidate, LocalMediaObjects_BecomeLinkedRecords)
{
    ReadBytes("0 HEAD\n"
              "0 @I1@ INDI\n1 OBJE\n2 FILE a.jpg\n3 FORM jpg\n2 TITL Portrait\n"
              "0 @I2@ INDI\n1 OBJE\n2 FILE a.jpg\n3 FORM jpg\n"
              "0 @I3@ INDI\n1 OBJE\n2 FILE b.png\n"
              "0 TRLR\n");
    int count = 0;
    CheckLocalMediaObjects(nullptr, false, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(CDataNode::GetRecordCount(7), 2);
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        CRecordNode *person = FindRecordById(0, id);
        EXPECT_EQ(person->FindChild(TypeId::OBJEInline), nullptr);
        CDataNode *link = person->FindChild(TypeId::OBJE);
        ASSERT_NE(link, nullptr);
        ASSERT_NE(link->GetLinkedRecord(), nullptr);
        EXPECT_EQ(link->GetLinkedRecord()->GetRecordKind(), 7);
    }
    EXPECT_EQ(FindRecordById(0, 1)->FindChild(TypeId::OBJE)->GetLinkedRecord(),
              FindRecordById(0, 2)->FindChild(TypeId::OBJE)->GetLinkedRecord());
    const CRecordNode *media = FindRecordById(0, 1)->FindChild(TypeId::OBJE)->GetLinkedRecord();
    EXPECT_NE(media->FindChildByTag(QStringLiteral("TITL")), nullptr);
    // The media records are written and read back with their links.
    const QByteArray out = WriteToBytes();
    EXPECT_TRUE(out.contains("1 OBJE @O1@")) << out.toStdString();
    EXPECT_TRUE(out.contains("0 @O1@ OBJE"));
}

// Without record classes that reorder, nothing changes and nothing is counted.
TEST_F(GedcomValidate, FixDateOrder_CountsOnlyChangedRecords)
{
    ReadBytes("0 HEAD\n0 @I1@ INDI\n1 DEAT\n2 DATE 1900\n1 BIRT\n2 DATE 1850\n0 @F1@ FAM\n0 TRLR\n");
    EXPECT_EQ(FixDateOrderOfAllRecords(), 0);
}
