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

namespace {
// A child field of the type that is not deleted (a correction deletes as an
// edit; the field goes with the commit).
CDataNode *Live(const CDataNode *parent, int typeId)
{
    for (CDataNode *c = parent->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == typeId && !c->IsDeleted())
            return c;
    return nullptr;
}
} // namespace

// The two corrections of the Validate command, each alone and together, over
// one small file with a problem of every kind they correct: a link to a missing
// family, a child without FAMC, a female husband (the wife's place is free), a
// husband without sex and a media object kept in a record. Without a flag
// nothing changes; a second validation finds only what was not corrected.
TEST_F(GedcomValidate, Corrections_GeneralAndMedia)
{
    const QByteArray file = "0 HEAD\n"
                            "0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F9@\n1 BIRT\n2 DATE 31 FEB 1900\n"
                            "0 @I2@ INDI\n1 SEX F\n"
                            "0 @I3@ INDI\n1 FAMS @F2@\n"
                            "0 @I4@ INDI\n1 SEX M\n1 OBJE\n2 FILE a.jpg\n3 FORM jpg\n"
                            "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
                            "0 @F2@ FAM\n1 HUSB @I3@\n"
                            "0 TRLR\n";
    struct Case
    {
        int flags;
        bool general, media;
    };
    for (const Case c : {Case{0, false, false}, Case{kValidateCorrectGeneral, true, false},
                         Case{kValidateCorrectMedia, false, true},
                         Case{kValidateCorrectGeneral | kValidateCorrectMedia, true, true}}) {
        SCOPED_TRACE(c.flags);
        ReadBytes(file);
        QString report;
        const int found = ValidateData(0, c.flags, false, &report, m_dir.path());
        EXPECT_GE(found, 6);
        ASSERT_FALSE(report.isEmpty());
        const QString text = QString::fromUtf8(GedioTest::ReadBytes(report));
        EXPECT_EQ(text.contains(QStringLiteral("problem(s) corrected.")), c.flags != 0) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("@F9@ - corrected")), c.general) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("as a media record - corrected")), c.media) << text.toStdString();

        CRecordNode *i1 = FindRecordById(0, 1), *i2 = FindRecordById(0, 2), *i3 = FindRecordById(0, 3),
                    *i4 = FindRecordById(0, 4);
        CRecordNode *f1 = FindRecordById(1, 1), *f2 = FindRecordById(1, 2);
        ASSERT_TRUE(i1 && i2 && i3 && i4 && f1 && f2);
        // The link to the missing family is gone; the child has its FAMC.
        EXPECT_EQ(Live(i1, TypeId::FAMC) == nullptr, c.general);
        const CDataNode *famc = Live(i2, TypeId::FAMC);
        EXPECT_EQ(famc != nullptr, c.general);
        if (famc)
            EXPECT_EQ(famc->GetLinkedRecord(), f1);
        // The female husband is the wife now, and still has her spouse family.
        const CDataNode *wife = Live(f1, TypeId::WIFE);
        EXPECT_EQ(wife != nullptr, c.general);
        EXPECT_EQ(Live(f1, TypeId::HUSB) == nullptr, c.general);
        if (wife)
            EXPECT_EQ(wife->GetLinkedRecord(), i1);
        ASSERT_NE(Live(i1, TypeId::FAMS), nullptr);
        EXPECT_EQ(Live(i1, TypeId::FAMS)->GetLinkedRecord(), f1);
        // The husband without sex is male.
        const CDataNode *sex = Live(i3, TypeId::SEX);
        EXPECT_EQ(sex != nullptr, c.general);
        if (sex)
            EXPECT_TRUE(RawText(sex).startsWith(u'M')) << RawText(sex).toStdString();
        // The media object is a link to a media record.
        EXPECT_EQ(Live(i4, TypeId::OBJEInline) == nullptr, c.media);
        EXPECT_EQ(CDataNode::GetRecordCount(7), c.media ? 1 : 0);

        // Validated again: what was corrected is not found again.
        QString again;
        const int left = ValidateData(0, 0, false, &again, m_dir.path());
        if (c.flags == 0)
            EXPECT_EQ(left, found);
        else if (c.general && c.media)
            EXPECT_EQ(left, 1);   // the invalid date alone
        else
            EXPECT_LT(left, found);
    }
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
