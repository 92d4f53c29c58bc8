// Ancestry loops left in a file (a person who is, through parent families,
// their own ancestor): the ancestor and descendant outlines and the
// narratives by generation finish with every generation asked for ("All"),
// and each outline names the person who closes the loop once, with the
// number the line gives, and stops that line there. Ahnentafel numbers stay
// exact on lines longer than a 64-bit number can count.

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/kinds/rptkind.h"
#include "report/options/rptsettings.h"
#include "report/tests/sectiontext.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kAll = 1000;   // "All" generations
constexpr int kChain = 70;   // generations of the long line

// Adam's father Bert is Adam's own son (one loop). Eli's parents Finn and
// Gwen are both Eli's children (two loops, so that every generation doubles
// the lines followed). I100 begins a line of fathers of 70 generations.
QByteArray LoopGedcom()
{
    QByteArray g = "0 HEAD\n1 CHAR UTF-8\n"
                   "0 @I1@ INDI\n1 NAME Adam /Loop/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
                   "0 @I2@ INDI\n1 NAME Bert /Loop/\n1 SEX M\n1 FAMC @F2@\n1 FAMS @F1@\n"
                   "0 @I3@ INDI\n1 NAME Cora /Wren/\n1 SEX F\n1 FAMS @F1@\n"
                   "0 @I4@ INDI\n1 NAME Dora /Finch/\n1 SEX F\n1 FAMS @F2@\n"
                   "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                   "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 CHIL @I2@\n"
                   "0 @I5@ INDI\n1 NAME Eli /Ring/\n1 SEX M\n1 FAMC @F3@\n1 FAMS @F4@\n1 FAMS @F5@\n"
                   "0 @I6@ INDI\n1 NAME Finn /Ring/\n1 SEX M\n1 FAMC @F4@\n1 FAMS @F3@\n"
                   "0 @I7@ INDI\n1 NAME Gwen /Ring/\n1 SEX F\n1 FAMC @F5@\n1 FAMS @F3@\n"
                   "0 @F3@ FAM\n1 HUSB @I6@\n1 WIFE @I7@\n1 CHIL @I5@\n"
                   "0 @F4@ FAM\n1 HUSB @I5@\n1 CHIL @I6@\n"
                   "0 @F5@ FAM\n1 HUSB @I5@\n1 CHIL @I7@\n";
    for (int i = 0; i <= kChain; ++i) {
        const int id = 100 + i;
        g += QStringLiteral("0 @I%1@ INDI\n1 NAME Line%2 /Long/\n1 SEX M\n").arg(id).arg(i).toUtf8();
        if (i < kChain)
            g += QStringLiteral("1 FAMC @F%1@\n").arg(id).toUtf8();
        if (i > 0)
            g += QStringLiteral("1 FAMS @F%1@\n").arg(id - 1).toUtf8();
    }
    for (int i = 0; i < kChain; ++i)
        g += QStringLiteral("0 @F%1@ FAM\n1 HUSB @I%2@\n1 CHIL @I%1@\n").arg(100 + i).arg(101 + i).toUtf8();
    return g + "0 TRLR\n";
}

class AncestryLoopReports : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        LindorelTest::ReadTestGedcom(LoopGedcom(), QStringLiteral("loops.ged"));
        ASSERT_NE(Person(100 + kChain), nullptr);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }

    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)); }

    // The markup of a report of every generation for one subject.
    static QString Generate(int type, const QString &name, int subject, int numbering = 0)
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(type, name, kRptStandard, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        if (!report)
            return QString();
        report->options.gens = kAll;
        report->options.numbering = numbering;
        report->options.flags[RptFlag::Ahnentafel] = true;
        report->options.includeSources = false;
        report->SetSingleSubject(Person(subject));
        EXPECT_TRUE(report->Generate(nullptr, true));
        QString text;
        if (report->EntryCount() > 0)
            RptCollectSectionText(report->Entry(0)->Sections(), text);
        return text;
    }
};

const QString kLoopNote = QStringLiteral("Ancestry loop: already named above.");

}   // namespace

// Adam's ancestors: Adam 1, Bert 2, Adam again as Bert's father 4 (named
// once more, with the loop note, and not followed), Dora 5, Cora 3.
TEST_F(AncestryLoopReports, AncestorOutlineNamesTheLoopOnceAndStops)
{
    const QString text = Generate(4, QStringLiteral("Ancestor Outline"), 1);
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(text.count(kLoopNote), 1);
    EXPECT_EQ(text.count(QStringLiteral("<row>")), 5);
    const qsizetype loop = text.indexOf(kLoopNote);
    const qsizetype row4 = text.indexOf(QStringLiteral("<row>4|"));
    ASSERT_GE(row4, 0);
    EXPECT_LT(row4, loop);
    EXPECT_TRUE(text.mid(row4, loop - row4).contains(QStringLiteral("Adam"))) << text.mid(row4).toStdString();
    for (const char *row : {"<row>1|", "<row>2|", "<row>3|", "<row>5|"})
        EXPECT_EQ(text.count(QLatin1String(row)), 1) << row;

    // Two loops, each line doubling: both are named, and the report ends.
    const QString ring = Generate(4, QStringLiteral("Ancestor Outline"), 5);
    EXPECT_EQ(ring.count(kLoopNote), 2) << ring.toStdString();
    EXPECT_EQ(ring.count(QStringLiteral("<row>")), 5) << ring.toStdString();
}

// Adam's descendants: Adam 1, his son Bert 1.1, Bert's son Adam 1.1.1 with
// the loop note; the line stops there.
TEST_F(AncestryLoopReports, DescendantOutlineNamesTheLoopOnceAndStops)
{
    const QString text = Generate(3, QStringLiteral("Descendant Outline"), 1, 3);
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(text.count(kLoopNote), 1);
    const qsizetype loop = text.indexOf(kLoopNote);
    const qsizetype number = text.indexOf(QStringLiteral("1.1.1  <b>"));
    ASSERT_GE(number, 0);
    EXPECT_LT(number, loop);
    EXPECT_TRUE(text.mid(number, loop - number).contains(QStringLiteral("Adam")));
    EXPECT_FALSE(text.contains(QStringLiteral("1.1.1.1")));

    const QString ring = Generate(3, QStringLiteral("Descendant Outline"), 5, 3);
    EXPECT_EQ(ring.count(kLoopNote), 2) << ring.toStdString();
    EXPECT_FALSE(ring.contains(QStringLiteral("1.1.1.1"))) << ring.toStdString();
}

// The narratives number everyone once, so a loop ends them too: every
// person is told in one block.
TEST_F(AncestryLoopReports, NarrativesByGenerationTellEachPersonOnce)
{
    struct Case
    {
        int type;
        const char *name;
        int subject, blocks;
    };
    for (const Case &c : {Case{9, "Ancestors", 1, 4}, Case{9, "Ancestors", 5, 3}, Case{8, "Descendants", 1, 2},
                          Case{8, "Descendants", 5, 3}}) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.subject));
        const QString text = Generate(c.type, QString::fromUtf8(c.name), c.subject);
        // A person block's row starts with its number.
        int numbered = 0;
        for (int n = 1; n <= 10; ++n)
            numbered += text.contains(QStringLiteral("<row>%1.|").arg(n)) ? 1 : 0;
        EXPECT_EQ(numbered, c.blocks) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("<row>%1.|").arg(c.blocks + 1))) << text.toStdString();
    }
}

// A line of fathers 70 generations long: the last father's Ahnentafel
// number is 2 to the 70th, past what 64 bits hold.
TEST_F(AncestryLoopReports, AhnentafelNumbersStayExactOnLongLines)
{
    const QString text = Generate(4, QStringLiteral("Ancestor Outline"), 100);
    EXPECT_EQ(text.count(QStringLiteral("<row>")), kChain + 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<row>4611686018427387904|")));     // 2^62
    EXPECT_TRUE(text.contains(QStringLiteral("<row>9223372036854775808|")));     // 2^63
    EXPECT_TRUE(text.contains(QStringLiteral("<row>1180591620717411303424|")));  // 2^70
    EXPECT_EQ(text.count(kLoopNote), 0);
}
