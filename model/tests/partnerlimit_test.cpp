// A family holds at most two partners, whatever the file says: partner lines
// beyond two (a careless merge, a hostile file, copies of one person under a
// repeated id) are put in families of their own and reported, and the load
// stays linear. Load repairs (a partner's sex set by their role) are part of the
// load: no undo step. The passes after the lines stop inside their walk when
// the user cancels.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/loadreport.h"
#include "model/records/ancestryloops.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/tree/datatree.h"
#include "model/tree/undolog.h"

#include "gedcomio_fixture.h"
#include "testing/testenv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace GedioTest;

namespace {

class PartnerLimit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
        ASSERT_TRUE(m_dir.isValid());
        CUndoLog::SetMaxLevels(50);
        CUndoLog::Reset();
    }
    void TearDown() override { FreeDataModel(); }

    GedcomReadResult Load(const QByteArray &bytes, bool duplicateIdMode = false)
    {
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        options.duplicateIdMode = duplicateIdMode;
        GedcomReadResult result;
        ReadGedcomBytes(bytes, QStringLiteral("partners.ged"), options, &result);
        QFile report(result.reportPath);
        m_report = report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : QString();
        return result;
    }

    static CFamRec *Family(int id) { return dynamic_cast<CFamRec *>(CDataTree::LookupRecord(1, id)); }
    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(CDataTree::LookupRecord(0, id)); }

    // The family's partner links that name a record (HUSB and WIFE).
    static int PartnerLinks(const CRecordNode *family)
    {
        int n = 0;
        for (CDataNode *c = family->GetFirstChild(); c; c = c->GetNextSibling())
            if ((c->GetTypeId() == RecTypeId::Husb || c->GetTypeId() == RecTypeId::Wife) && c->GetLinkedRecord())
                ++n;
        return n;
    }

    // The most partners any family of the tree holds.
    static int MostPartners()
    {
        int most = 0;
        for (CDataNode *f = CDataNode::GetRecordRoot(1)->GetFirstChild(); f; f = f->GetNextSibling())
            most = std::max(most, PartnerLinks(static_cast<CRecordNode *>(f)));
        return most;
    }

    NullSink m_sink;
    QTemporaryDir m_dir;
    QString m_report;
};

// A progress that says the user cancelled.
class CancelledProgress : public IGedcomProgress
{
public:
    void SetProgressText(const QString &) override {}
    void SetProgress(qint64, qint64) override {}
    bool IsCancelled() override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

} // namespace

// Catches a family that keeps every HUSB and WIFE line a file gives it (a
// third and fourth partner, written back and read again), partner lines
// dropped, a person whose spouse-family link is made a partner of a family
// that is already full, and a partner kept under a tag other programs turn
// into an event ("_HUSB", "_FAMS"): GEDCOM gives a family one husband and one
// wife, so each further partner is put with the partner of the other role in
// a family of their own (a one-sided spouse link alone), which the report names.
TEST_F(PartnerLimit, ExtraPartnerLines_PutInFamiliesOfTheirOwnAndReported)
{
    const QByteArray in = ReadBytes(FixturePath(QStringLiteral("partners/extra_partners.ged")));
    ASSERT_FALSE(in.isEmpty());
    const GedcomReadResult result = Load(in);
    EXPECT_EQ(result.status, 0) << m_report.toStdString();

    CFamRec *marlowe = Family(1);
    CFamRec *ashby = Family(2);
    ASSERT_NE(marlowe, nullptr);
    ASSERT_NE(ashby, nullptr);
    EXPECT_EQ(marlowe->GetPartner1(), Person(1));
    EXPECT_EQ(marlowe->GetPartner2(), Person(2));
    EXPECT_EQ(PartnerLinks(marlowe), 2);
    // Two wives are the two places of a couple: the third woman goes.
    EXPECT_EQ(PartnerLinks(ashby), 2);
    EXPECT_EQ(ashby->GetPartner1(), Person(6));
    EXPECT_EQ(ashby->GetPartner2(), Person(7));
    EXPECT_EQ(marlowe->GetChildren(), QList<CIndRec *>({Person(5)}));
    const struct
    {
        int person;
        int family;
        int partner1, partner2;
    } own[] = {{3, 3, 3, 2}, {4, 4, 1, 4}, {8, 5, 0, 8}};
    for (const auto &o : own) {
        SCOPED_TRACE(o.person);
        CFamRec *family = Family(o.family);
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(Person(o.person)->GetSpouseFamilies(), QList<CFamRec *>({family}));
        EXPECT_EQ(family->GetPartner1(), o.partner1 ? Person(o.partner1) : nullptr);
        EXPECT_EQ(family->GetPartner2(), Person(o.partner2));
    }
    EXPECT_EQ(Person(2)->GetSpouseFamilies(), QList<CFamRec *>({marlowe, Family(3)}));

    for (const char *line : {"Family @F1@ already has two partners: HUSB @I3@ is put with WIFE @I2@ in a family of "
                             "their own, @F3@",
                             "Family @F1@ already has two partners: WIFE @I4@ is put with HUSB @I1@ in a family of "
                             "their own, @F4@",
                             "@I8@ FAMS @F2@: the family already has two partners; the person is put in a family of "
                             "their own, @F5@"})
        EXPECT_TRUE(m_report.contains(QString::fromLatin1(line))) << line << "\n" << m_report.toStdString();

    // Nothing is lost, and every partner is one other programs read.
    const QByteArray out = WriteTreeToBytes();
    for (const char *line : {"0 @F3@ FAM\r\n1 HUSB @I3@\r\n2 _NOTE recorded by the second register\r\n1 WIFE @I2@\r\n",
                             "0 @F4@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I4@\r\n", "0 @F5@ FAM\r\n1 WIFE @I8@\r\n",
                             "0 @I3@ INDI\r\n1 NAME Corwin /Pell/\r\n1 SEX M\r\n1 FAMS @F3@\r\n",
                             "1 NAME Fen /Ashby/\r\n1 SEX F\r\n1 FAMS @F5@\r\n"})
        EXPECT_TRUE(out.contains(line)) << line << "\n" << out.toStdString();
    for (const char *tag : {"_HUSB", "_WIFE", "_FAMS"})
        EXPECT_FALSE(out.contains(tag)) << tag << "\n" << out.toStdString();
    // One partner line of each role per family: the two wives of F2 are
    // written in the two roles (the file's first role kept, the other free,
    // written first where a husband stands, so that it reads back in place).
    EXPECT_TRUE(out.contains("0 @F2@ FAM\r\n1 HUSB @I7@\r\n1 WIFE @I6@\r\n")) << out.toStdString();

    // Read again: the same families, nothing to repair, the same text.
    ASSERT_EQ(Load(out).status, 0);
    EXPECT_EQ(MostPartners(), 2);
    EXPECT_FALSE(m_report.contains(QStringLiteral("already has two partners"))) << m_report.toStdString();
    EXPECT_EQ(WriteTreeToBytes().toStdString(), out.toStdString());
}

// Catches the load of records sharing one id making every copy a partner of
// the one family (each copy's FAMS link repaired into a HUSB line), which
// then made the ancestry-loop pass work per child x partner: 8,000 copies
// took over a minute and a gigabyte. Generated: 8,000 INDI records under
// "@I1@", each a spouse and a child of F1.
TEST_F(PartnerLimit, EightThousandCopiesOfOneId_NoFamilyGetsAThirdPartner)
{
    QByteArray file = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n";
    constexpr int kCopies = 8000;
    for (int i = 0; i < kCopies; ++i)
        file += "0 @I1@ INDI\n1 NAME Copy" + QByteArray::number(i) + " /Same/\n1 SEX " + (i % 2 ? "F" : "M") +
                "\n1 FAMS @F1@\n1 FAMC @F1@\n";
    file += "0 TRLR\n";
    for (const bool duplicateIdMode : {false, true}) {
        SCOPED_TRACE(duplicateIdMode ? "duplicate-id mode" : "first read");
        const GedcomReadResult result = Load(file, duplicateIdMode);
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.duplicateIds);
        EXPECT_EQ(CDataNode::GetRecordCount(0), kCopies);
        CFamRec *family = Family(1);
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(PartnerLinks(family), 2);
        EXPECT_EQ(family->CountLinkedChildren(), kCopies);
        // Every copy but the two partners is put in a family of its own, each
        // listed (the report file holds the first 5000 entries: the repeated ids).
        EXPECT_GE(result.problemCount, 2 * kCopies - 3);
        EXPECT_EQ(CDataNode::GetRecordCount(1), 1 + kCopies - 2);
        EXPECT_EQ(WriteTreeToBytes().count("1 FAMS @F1@\r\n"), 2);
    }
}

// Catches one family of many partner lines kept whole (the ancestry check then
// walked every child times every partner: 40,000 of each took 8.8 s).
// Generated: F1 with 3,000 HUSB lines (distinct men, each naming F1) and
// 3,000 children.
TEST_F(PartnerLimit, ManyHusbandLines_TwoPartnersKept)
{
    constexpr int kCount = 3000;
    QByteArray file = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @F1@ FAM\n";
    for (int i = 1; i <= kCount; ++i)
        file += "1 HUSB @P" + QByteArray::number(i) + "@\n";
    for (int i = 1; i <= kCount; ++i)
        file += "1 CHIL @C" + QByteArray::number(i) + "@\n";
    for (int i = 1; i <= kCount; ++i) {
        file += "0 @P" + QByteArray::number(i) + "@ INDI\n1 SEX M\n1 FAMS @F1@\n";
        file += "0 @C" + QByteArray::number(i) + "@ INDI\n1 FAMC @F1@\n";
    }
    file += "0 TRLR\n";
    const GedcomReadResult result = Load(file);
    EXPECT_EQ(result.status, 0);
    CFamRec *family = Family(1);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(PartnerLinks(family), 2);   // two men: the two places of a couple
    EXPECT_EQ(family->CountLinkedChildren(), kCount);
    EXPECT_EQ(m_report.count(QStringLiteral("Family @F1@ already has two partners: HUSB")), kCount - 2);
    // Each further man is put with the second in a family of their own.
    EXPECT_EQ(CDataNode::GetRecordCount(1), 1 + kCount - 2);
    const QByteArray out = WriteTreeToBytes();
    EXPECT_EQ(out.count("1 FAMS @F1@"), 2);
    EXPECT_FALSE(out.contains("_HUSB"));
    EXPECT_FALSE(out.contains("_FAMS"));
}

// Catches a load repair recorded as an edit: a husband of unknown sex is
// given M by the load, and the document opened modified with an "Edit" step
// whose undo put the U back. The repair is in the load report instead.
TEST_F(PartnerLimit, LoadRepair_NoUndoStep)
{
    const QByteArray in = ReadBytes(FixturePath(QStringLiteral("repairs/husband_sex_unknown.ged")));
    ASSERT_FALSE(in.isEmpty());
    ASSERT_TRUE(CUndoLog::IsRecording());
    const GedcomReadResult result = Load(in);
    EXPECT_EQ(result.status, 0);
    ASSERT_NE(Person(1), nullptr);
    EXPECT_EQ(Person(1)->GetSex(), kSexMale);
    EXPECT_TRUE(m_report.contains(QStringLiteral("Family @F1@: partner roles set by sex"))) << m_report.toStdString();
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_FALSE(CUndoLog::HasPendingChanges());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);
    EXPECT_FALSE(CUndoLog::GetUndoText());
    // Recording is on again for the edits that follow.
    EXPECT_TRUE(CUndoLog::IsRecording());
}

// Catches a pass after the lines that asks about Cancel only once it is
// done: each walks on alone until it polls, then stops where it is.
TEST_F(PartnerLimit, Passes_StopInsideTheirWalkWhenCancelled)
{
    // I1 is the family's husband and his own father; 100 children, no CHIL lines.
    QByteArray file = "0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n1 HUSB @I1@\n0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F1@\n";
    for (int i = 2; i <= 100; ++i)
        file += "0 @I" + QByteArray::number(i) + "@ INDI\n1 SEX M\n1 FAMC @F1@\n";
    file += "0 TRLR\n";
    ASSERT_EQ(Load(file).status, 0);
    CDataNode *people = CDataNode::GetRecordRoot(0);
    CDataNode *families = CDataNode::GetRecordRoot(1);
    // The load repaired the missing CHIL lines; take them out again.
    for (CDataNode *n = Family(1)->GetFirstChild(), *next = nullptr; n; n = next) {
        next = n->GetNextSibling();
        if (n->GetTypeId() == RecTypeId::Chil) {
            static_cast<CAssocNode *>(n)->AssignTarget(nullptr);
            n->Unlink();
            delete n;
        }
    }
    CancelledProgress progress;
    GedcomLoadContext context;
    context.progress = &progress;
    EXPECT_EQ(RepairFamilyBackLinks(people, families, &context), 0);
    EXPECT_TRUE(context.cancelled);
    EXPECT_EQ(Family(1)->CountLinkedChildren(), 0);
    GedcomLoadContext loops;
    loops.progress = &progress;
    EXPECT_TRUE(FindAncestryLoops(people, &loops).isEmpty());   // I1 is his own parent, not yet found
    EXPECT_TRUE(loops.cancelled);
    GedcomLoadContext merge;
    merge.progress = &progress;
    MergeDuplicateFamilyLinks(people, families, nullptr, &merge);
    EXPECT_TRUE(merge.cancelled);
    // Without a cancel the same calls do their work.
    EXPECT_EQ(RepairFamilyBackLinks(people, families), 100);
    EXPECT_EQ(FindAncestryLoops(people).size(), 1);

    // Through the reader: a load cancelled while its repairs run gives status
    // 4 and an empty tree.
    GedcomReadOptions options;
    options.writeReport = false;
    GedcomReadResult result;
    CancelledProgress cancel;
    ReadGedcomBytes(file, QStringLiteral("cancelled.ged"), options, &result, &cancel);
    EXPECT_EQ(result.status, 4);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
}
