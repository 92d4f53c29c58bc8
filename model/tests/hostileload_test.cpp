// Files that are legal but hostile to a careless reader: one-sided family
// links in bulk, ancestry loops, characters that are no characters. Each must
// load with the records as written (repaired where the program always
// repairs) and with what was odd in the load report.

#include "gedcomio_fixture.h"

#include "model/records/ancestryloops.h"
#include "model/records/filenode.h"
#include "model/records/linking.h"
#include "model/tree/nodefactory.h"

#include "nodeclass_saver.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

using namespace GedioTest;

namespace {

QString HostileReportText(const GedcomReadResult &result)
{
    QFile file(result.reportPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class HostileLoad : public GedioTestBase
{
protected:
    void SetUp() override
    {
        m_saved.SaveAll(kClasses);
        m_savedLinkSink = &GetGedcomLinkSink();
        RegisterRecordNodeClasses();
        RegisterFileNodeClasses();
        InstallAncestryLoopCheck();
        GedioTestBase::SetUp();
    }
    void TearDown() override
    {
        GedioTestBase::TearDown();
        RemoveAncestryLoopCheck();
        SetGedcomLinkSink(m_savedLinkSink);
        m_saved.Restore();
    }
    QString Written() { return QString::fromUtf8(WriteToBytes()); }

    static constexpr const char *kClasses[] = {
        "CIndRec",   "CFamRec",   "CAssocNode", "CAssocFamcNode", "CAssocChilNode", "CFileNode",
        "CFormatNode", "CKeywordsNode", "CNumberNode", "CAutoTitleNode", "CRectNode", "CObjNode",
        "CBlobNode", "CNoteRec",  "CObjRec",    "CSrcRec"};
    SavedNodeClasses m_saved;
    CGedcomLinkSink *m_savedLinkSink = nullptr;   // not owned
};

// Catches the load-time repair of one-sided family links adding a second
// back-link, or missing one, now that it looks links up instead of scanning.
TEST_F(HostileLoad, OneSidedFamilyLinks_RepairedOnce)
{
    struct Case
    {
        const char *name;
        const char *records;
        QStringList expected;   // lines (CR LF joined) the written file must hold
        int famcCount;          // FAMC lines in the written file
    };
    const Case cases[] = {
        {"child without FAMC", "0 @F1@ FAM\n1 CHIL @I1@\n0 @I1@ INDI\n",
         {"0 @I1@ INDI\r\n1 FAMC @F1@\r\n"}, 1},
        {"FAMC without CHIL", "0 @I1@ INDI\n1 FAMC @F1@\n0 @F1@ FAM\n",
         {"0 @F1@ FAM\r\n1 CHIL @I1@\r\n"}, 1},
        // A child listed twice is merged into one link (the load report says
        // so) that pairs with the one FAMC it has: no second FAMC.
        {"child listed twice", "0 @F1@ FAM\n1 CHIL @I1@\n1 CHIL @I1@\n0 @I1@ INDI\n1 FAMC @F1@\n",
         {"1 CHIL @I1@\r\n"}, 1},
        {"husband without FAMS", "0 @F1@ FAM\n1 HUSB @I1@\n0 @I1@ INDI\n1 SEX M\n",
         {"1 FAMS @F1@\r\n", "1 HUSB @I1@\r\n"}, 0},
        {"wife's FAMS without WIFE", "0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n0 @F1@ FAM\n",
         {"1 FAMS @F1@\r\n", "1 WIFE @I2@\r\n"}, 0},
        {"both sides present", "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n"
                               "0 @I2@ INDI\n1 FAMC @F1@\n",
         {"1 HUSB @I1@\r\n1 CHIL @I2@\r\n"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReadBytes(QByteArray("0 HEAD\n") + c.records + "0 TRLR\n");
        const QString out = Written();
        for (const QString &line : c.expected)
            EXPECT_EQ(out.count(line), 1) << out.toStdString();
        EXPECT_EQ(out.count(QStringLiteral("1 FAMC @F1@")), c.famcCount) << out.toStdString();
        EXPECT_EQ(out.count(QStringLiteral("1 FAMS @F1@")), out.count(QStringLiteral("1 HUSB ")) +
                                                                 out.count(QStringLiteral("1 WIFE ")))
            << out.toStdString();
    }
}

// Catches the loop check's table by record number mixing up two people who
// share a number, or losing one whose number lies far beyond the table.
TEST_F(HostileLoad, AncestryLoops_SharedAndFarRecordNumbers)
{
    ReadBytes("0 HEAD\n"
              "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F2@\n0 @I2@ INDI\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
              "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"
              "0 @I3@ INDI\n1 SEX M\n1 FAMS @F3@\n1 FAMC @F3@\n0 @F3@ FAM\n1 HUSB @I3@\n1 CHIL @I3@\n"
              "0 @I4@ INDI\n1 SEX M\n1 FAMS @F4@\n0 @I5@ INDI\n1 FAMC @F4@\n0 @F4@ FAM\n1 HUSB @I4@\n1 CHIL @I5@\n"
              "0 TRLR\n");
    CDataNode *root = CDataNode::GetRecordRoot(0);
    ASSERT_NE(root, nullptr);
    QList<CRecordNode *> people;
    for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling())
        people << static_cast<CRecordNode *>(n);
    ASSERT_EQ(people.size(), 5);
    people[1]->SetRecordId(1);          // I2 shares I1's number
    people[2]->SetRecordId(50000000);   // I3 far beyond the table
    people[4]->SetRecordId(1);          // I5 too
    const QList<AncestryLoop> loops = FindAncestryLoops(root);
    ASSERT_EQ(loops.size(), 2);
    QList<int> generations;
    for (const AncestryLoop &loop : loops)
        generations << loop.generations;
    std::sort(generations.begin(), generations.end());
    EXPECT_EQ(generations, (QList<int>{1, 2}));
}

// Catches the loop check's table of family partners by family number mixing
// up two families that share a number, or losing one whose number lies far
// beyond the table: each case's loops must be found as with distinct numbers.
TEST_F(HostileLoad, AncestryLoops_SharedAndFarFamilyNumbers)
{
    struct Case
    {
        const char *name;
        QList<int> familyIds;   // given to F1..F4 after the read
    };
    const Case cases[] = {
        {"distinct", {1, 2, 3, 4}},
        {"F2 shares F1's number", {1, 1, 3, 4}},
        {"F1 and F3 far beyond the table", {50000000, 2, 60000000, 4}},
        {"all share one number", {7, 7, 7, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // I1 and I2 are each other's parent; I3 is their own; I4 and I5 are
        // no loop, but I5's family shares numbers with the others.
        ReadBytes("0 HEAD\n"
                  "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F2@\n0 @I2@ INDI\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
                  "0 @I3@ INDI\n1 SEX M\n1 FAMS @F3@\n1 FAMC @F3@\n"
                  "0 @I4@ INDI\n1 SEX M\n1 FAMS @F4@\n0 @I5@ INDI\n1 FAMC @F4@\n"
                  "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"
                  "0 @F3@ FAM\n1 HUSB @I3@\n1 CHIL @I3@\n0 @F4@ FAM\n1 HUSB @I4@\n1 CHIL @I5@\n"
                  "0 TRLR\n");
        QList<CRecordNode *> families;
        for (CDataNode *n = CDataNode::GetRecordRoot(1)->GetFirstChild(); n; n = n->GetNextSibling())
            families << static_cast<CRecordNode *>(n);
        ASSERT_EQ(families.size(), 4);
        for (int i = 0; i < 4; ++i)
            families[i]->SetRecordId(c.familyIds[i]);
        const QList<AncestryLoop> loops = FindAncestryLoops(CDataNode::GetRecordRoot(0));
        QList<int> generations;
        for (const AncestryLoop &loop : loops)
            generations << loop.generations;
        std::sort(generations.begin(), generations.end());
        EXPECT_EQ(generations, (QList<int>{1, 2}));
    }
}

// Catches the repairs of records with many family links (looked up through
// their links sorted by target, not scanned) pairing a link with the wrong
// one: children listed out of order and twice, children that lack FAMC, a
// child the family does not list, and a person of many spouse families of
// which some do not name him.
TEST_F(HostileLoad, ManyFamilyLinks_RepairedAndMergedOnce)
{
    QByteArray records = "0 @F1@ FAM\n";
    QList<int> listed;
    for (int i = 1; i <= 20; ++i)
        listed << i;
    listed << 20 << 3;                   // listed twice
    for (int i = 30; i >= 21; --i)       // out of order
        listed << i;
    for (int i : listed)
        records += "1 CHIL @I" + QByteArray::number(i) + "@\n";
    for (int i = 1; i <= 31; ++i) {
        records += "0 @I" + QByteArray::number(i) + "@ INDI\n";
        if (i != 5 && i != 22)           // these two lack FAMC
            records += "1 FAMC @F1@\n";  // I31 is not listed by the family
    }
    records += "0 @I100@ INDI\n1 SEX M\n";
    for (int f = 2; f <= 40; ++f)
        records += "1 FAMS @F" + QByteArray::number(f) + "@\n";
    for (int f = 2; f <= 41; ++f) {      // F41 names him, he does not name it
        records += "0 @F" + QByteArray::number(f) + "@ FAM\n";
        if (f % 7 != 0)                  // F7, F14, ... do not name him
            records += "1 HUSB @I100@\n";
    }
    const GedcomReadResult result = ReadBytes("0 HEAD\n" + records + "0 TRLR\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(HostileReportText(result).count(QStringLiteral("was listed twice")), 2);
    const QString out = Written();
    for (int i = 1; i <= 31; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.count(QStringLiteral("1 CHIL @I%1@\r\n").arg(i)), 1);
    }
    EXPECT_EQ(out.count(QStringLiteral("1 FAMC @F1@\r\n")), 31);
    for (int f = 2; f <= 41; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(out.count(QStringLiteral("1 FAMS @F%1@\r\n").arg(f)), 1);
    }
    EXPECT_EQ(out.count(QStringLiteral("1 HUSB @I100@\r\n")), 40);
}

// Catches the repair's record of the links it added to a family of many
// (kept in order while they come in order, in a set otherwise) losing or
// doubling one: a family that names none of its 60 children, who name it
// first in the order of their numbers, then against it, and a man who is
// both its husband and its child.
TEST_F(HostileLoad, ManyBackLinksAdded_InAndOutOfOrder_EachOnce)
{
    QByteArray records = "0 @F1@ FAM\n1 HUSB @I100@\n";
    QList<int> order;
    for (int i = 1; i <= 30; ++i)
        order << i;
    for (int i = 60; i >= 31; --i)
        order << i;
    for (int i : order)
        records += "0 @I" + QByteArray::number(i) + "@ INDI\n1 FAMC @F1@\n";
    records += "0 @I100@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F1@\n";
    const GedcomReadResult result = ReadBytes("0 HEAD\n" + records + "0 TRLR\n");
    EXPECT_NE(result.status, 4);
    const QString out = Written();
    for (int i : order) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.count(QStringLiteral("1 CHIL @I%1@\r\n").arg(i)), 1);
    }
    EXPECT_EQ(out.count(QStringLiteral("1 CHIL @I100@\r\n")), 1);
    EXPECT_EQ(out.count(QStringLiteral("1 HUSB @I100@\r\n")), 1);
    EXPECT_EQ(out.count(QStringLiteral("1 FAMC @F1@\r\n")), 61);
    EXPECT_EQ(out.count(QStringLiteral("1 FAMS @F1@\r\n")), 1);
}

// Catches ancestry loops loaded silently, a loop check that changes the
// records, or one that cannot walk a long loop.
TEST_F(HostileLoad, AncestryLoops_WarnedAndKept)
{
    QByteArray longLoop;   // I1 is the child of I2, ..., I5000 the child of I1
    const int length = 5000;
    for (int i = 1; i <= length; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray parent = QByteArray::number(i % length + 1);
        longLoop += "0 @I" + n + "@ INDI\n1 SEX M\n1 FAMC @F" + n + "@\n1 FAMS @F" +
                    QByteArray::number((i + length - 2) % length + 1) + "@\n";
        longLoop += "0 @F" + n + "@ FAM\n1 HUSB @I" + parent + "@\n1 CHIL @I" + n + "@\n";
    }
    struct Case
    {
        const char *name;
        QByteArray records;
        QString warning;   // empty: no loop may be reported
    };
    const Case cases[] = {
        {"own parent", "0 @I1@ INDI\n1 NAME Adam /Loop/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F1@\n"
                       "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n",
         QStringLiteral("is their own parent")},
        {"grandchild is grandfather", "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F2@\n"
                                      "0 @I2@ INDI\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
                                      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n",
         QStringLiteral("is their own ancestor through 2 generations")},
        {"long loop", longLoop, QStringLiteral("is their own ancestor through %1 generations").arg(length)},
        {"ordinary family", "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n"
                            "0 @I3@ INDI\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n",
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = "0 HEAD\n" + c.records + "0 TRLR\n";
        const GedcomReadResult result = ReadBytes(file);
        EXPECT_EQ(result.status, 0);
        const QString report = HostileReportText(result);
        if (c.warning.isEmpty()) {
            EXPECT_FALSE(report.contains(QStringLiteral("ancestry loop"))) << report.toStdString();
            continue;
        }
        EXPECT_EQ(report.count(QStringLiteral("ancestry loop")), 1) << report.toStdString();
        EXPECT_TRUE(report.contains(c.warning)) << report.toStdString();
        EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("@I\\d+@[^\\n]* is their own"))))
            << "the person is named by their cross-reference";
        // The records stay as written: every link line is still there.
        const QString out = Written();
        if (c.records.size() > 1000) {
            EXPECT_EQ(out.count(QStringLiteral("1 FAMC @F")), length);
            EXPECT_EQ(out.count(QStringLiteral("1 HUSB @I")), length);
            continue;
        }
        for (const QByteArray &line : c.records.split('\n')) {
            if (line.contains(" @F") || line.contains("HUSB") || line.contains("CHIL"))
                EXPECT_TRUE(out.contains(QString::fromUtf8(line.mid(line.indexOf(' ') + 1)))) << line.toStdString();
        }
    }
}

// Catches characters that are no characters (a UTF-16 surrogate without its
// partner) replaced without a word, or reported without their line.
TEST_F(HostileLoad, LoneSurrogate_ReplacedAndReportedWithItsLine)
{
    const QString lines = QStringLiteral("0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Ann /X/\r\n"
                                         "1 NOTE a@b\r\n1 NOTE pair \U0001F600 fine\r\n0 TRLR\r\n");
    struct Case
    {
        const char *name;
        bool bigEndian;
        char16_t lone;
    };
    for (const Case &c : {Case{"high, little-endian", false, 0xD800}, Case{"low, big-endian", true, 0xDC01}}) {
        SCOPED_TRACE(c.name);
        QString text = lines;
        text.replace(text.indexOf(u'@', text.indexOf(QStringLiteral("a@b"))), 1, QChar(c.lone));
        QByteArray bytes = c.bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
        for (QChar ch : std::as_const(text)) {
            const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
            bytes.append(c.bigEndian ? hi : lo);
            bytes.append(c.bigEndian ? lo : hi);
        }
        const GedcomReadResult result = ReadBytes(bytes);
        EXPECT_EQ(result.status, 0);
        const QString report = HostileReportText(result);
        EXPECT_TRUE(report.contains(QStringLiteral("Line 5: an invalid character"))) << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral("Line 6"))) << "a surrogate pair is a character";
        const QString out = Written();
        EXPECT_TRUE(out.contains(QStringLiteral("1 NOTE a\uFFFDb\r\n"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("1 NOTE pair \U0001F600 fine\r\n")));
    }
}

// Catches cross-references of a second (and later) prefix losing their
// links or their duplicate check now that the first few prefixes each get a
// table by number: people numbered in six groups (more groups than tables),
// each a child of one family, and one id of the second and of the sixth
// group used twice.
TEST_F(HostileLoad, GroupedIdPrefixes_LinkedAndDuplicatesFound)
{
    const char *prefixes[] = {"P", "C", "X", "Y", "Z", "W"};
    QByteArray records = "0 @F1@ FAM\n";
    for (const char *prefix : prefixes)
        for (int i = 1; i <= 3; ++i)
            records += QByteArray("1 CHIL @") + prefix + QByteArray::number(i) + "@\n";
    for (const char *prefix : prefixes)
        for (int i = 1; i <= 3; ++i)
            records += QByteArray("0 @") + prefix + QByteArray::number(i) + "@ INDI\n1 FAMC @F1@\n";
    records += "0 @C2@ INDI\n1 NAME Second /Cstwo/\n0 @W3@ INDI\n1 NAME Second /Wthree/\n";
    const GedcomReadResult result = ReadBytes("0 HEAD\n" + records + "0 TRLR\n");
    EXPECT_TRUE(result.duplicateIds);
    const QString report = HostileReportText(result);
    EXPECT_TRUE(report.contains(QStringLiteral("Duplicate record id @C2@"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Duplicate record id @W3@"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Duplicate record id @C1@")));
    // Every child link found its person: the family lists each once and
    // every person (the two renamed duplicates aside) names the family.
    const QString out = Written();
    EXPECT_EQ(out.count(QStringLiteral("1 CHIL @")), 18) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("1 FAMC @F1@")), 18) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Cstwo"))) << out.toStdString();
}
