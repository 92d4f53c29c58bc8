// The How Related report on a small family: the path list the search
// records, the summary and the step-by-step detail of each path, and the
// report for two persons with no connection at all.

#include "model/datamodel.h"
#include "report/tests/sectiontext.h"
#include "model/records/indrec.h"
#include "model/relations/relcache.h"
#include "model/relations/relpathlist.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/kinds/howrelated.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Albert and Clara's children Bernard and Dora; Bernard's son Frank and
// Dora's daughter Hazel are first cousins. Ivo belongs to no family. Dora and
// George are divorced; Judith is Frank's wife, still living. Kit and Lena
// were an unmarried couple.
const char kCousins[] =
    "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
    "0 @I1@ INDI\n1 NAME Albert /Fenwick/\n1 SEX M\n1 BIRT\n2 DATE 1820\n1 DEAT\n2 DATE 1890\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Clara /Wynn/\n1 SEX F\n1 BIRT\n2 DATE 1822\n1 DEAT\n2 DATE 1895\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Bernard /Fenwick/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE 1920\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Dora /Fenwick/\n1 SEX F\n1 BIRT\n2 DATE 1852\n1 DEAT\n2 DATE 1930\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @I5@ INDI\n1 NAME Edith /Rowe/\n1 SEX F\n1 BIRT\n2 DATE 1855\n1 DEAT\n2 DATE 1925\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Frank /Fenwick/\n1 SEX M\n1 BIRT\n2 DATE 1880\n1 DEAT\n2 DATE 1950\n1 FAMC @F2@\n1 FAMS @F4@\n"
    "0 @I7@ INDI\n1 NAME George /Pell/\n1 SEX M\n1 BIRT\n2 DATE 1849\n1 DEAT\n2 DATE 1901\n1 FAMS @F3@\n"
    "0 @I8@ INDI\n1 NAME Hazel /Pell/\n1 SEX F\n1 BIRT\n2 DATE 1882\n1 DEAT\n2 DATE 1960\n1 FAMC @F3@\n"
    "0 @I9@ INDI\n1 NAME Ivo /Strand/\n1 SEX M\n1 BIRT\n2 DATE 1890\n1 DEAT\n2 DATE 1970\n"
    "0 @I10@ INDI\n1 NAME Judith /Marsh/\n1 SEX F\n1 BIRT\n2 DATE 1990\n1 FAMS @F4@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I5@\n1 CHIL @I6@\n"
    "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I4@\n1 CHIL @I8@\n1 _STAT Divorced\n"
    "0 @F4@ FAM\n1 HUSB @I6@\n1 WIFE @I10@\n"
    "0 @I11@ INDI\n1 NAME Kit /Lund/\n1 SEX M\n1 BIRT\n2 DATE 1895\n1 DEAT\n2 DATE 1975\n1 FAMS @F5@\n"
    "0 @I12@ INDI\n1 NAME Lena /Holt/\n1 SEX F\n1 BIRT\n2 DATE 1897\n1 DEAT\n2 DATE 1977\n1 FAMS @F5@\n"
    "0 @F5@ FAM\n1 HUSB @I11@\n1 WIFE @I12@\n1 _STAT UNMARRIED\n"
    "0 TRLR\n";

class HowRelatedReportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kCousins), QStringLiteral("cousins.ged")), 0);
        ClearRelCaches(true, false);
    }
    static void TearDownTestSuite()
    {
        ClearRelCaches(true, false);
        FreeDataModel();
        UnregisterQueryServices();
    }

    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)); }

    static std::unique_ptr<CNewReportHowRelated> Make()
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(12, QStringLiteral("How Related"), kRptStandard, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        // The wording, not privacy: Judith (born 1990) keeps her dates.
        if (report)
            report->options.hideLiving = false;
        return std::unique_ptr<CNewReportHowRelated>(dynamic_cast<CNewReportHowRelated *>(report.release()));
    }

    static QString Generate(CNewReportHowRelated &report)
    {
        EXPECT_TRUE(report.Generate(nullptr, true));
        QString text;
        if (report.EntryCount() > 0)
            RptCollectSectionText(report.Entry(0)->Sections(), text);
        return text;
    }
};

}   // namespace

TEST_F(HowRelatedReportTest, PathListRecordsEveryWayFromRootToTarget)
{
    CRelPathList list;
    list.Reset(Person(8));
    ASSERT_TRUE(FindRelationPaths(Person(6), list, 9));
    // The grandparents' family is entered once: one path, through the
    // grandfather who stands first in it.
    ASSERT_EQ(list.GetCount(), 1);
    const CRelPath *path = list.GetFirst();
    ASSERT_TRUE(path);
    ASSERT_EQ(path->GetCount(), 5);
    const int kinds[] = {CRTypeStep::kStart, CRTypeStep::kParent, CRTypeStep::kParent, CRTypeStep::kChild,
                         CRTypeStep::kChild};
    const int people[] = {6, 3, 1, 4, 8};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(path->GetStep(i));
        EXPECT_EQ(path->GetStep(i)->kind, kinds[i]);
        EXPECT_EQ(path->GetStep(i)->individual, Person(people[i]));
    }
    EXPECT_EQ(path->GetStep(0)->family, nullptr);
    EXPECT_EQ(path->GetStep(-1), nullptr);
    EXPECT_EQ(path->GetStep(5), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_FALSE(list.InvolvesDeleted());

    // Walked back from the other end, parents and children change places.
    auto back = path->Reversed();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetCount(), 5);
    EXPECT_EQ(back->GetStep(0)->individual, Person(8));
    EXPECT_EQ(back->GetStep(0)->kind, CRTypeStep::kStart);
    EXPECT_EQ(back->GetStep(1)->kind, CRTypeStep::kParent);
    EXPECT_EQ(back->GetStep(1)->family, path->GetStep(4)->family);
    EXPECT_EQ(back->GetStep(4)->individual, Person(6));
    EXPECT_EQ(back->GetStep(4)->kind, CRTypeStep::kChild);

    // A spouse's path leaves through the marriage.
    list.Reset(Person(6));
    ASSERT_TRUE(FindRelationPaths(Person(10), list, 9));
    ASSERT_GE(list.GetCount(), 1);
    EXPECT_EQ(list.GetFirst()->GetFirstSpouseFamily(), Person(6)->GetNextSpouseFamily());
}

// Split at each step of the cousins' path (Frank, his father, the
// grandfather, the aunt, Hazel): both halves start at the person cut at;
// the backward half walks to Frank with parents and children swapped.
TEST_F(HowRelatedReportTest, SplitPath_BothHalvesStartAtTheCut)
{
    CRelPathList list;
    list.Reset(Person(8));
    ASSERT_TRUE(FindRelationPaths(Person(6), list, 9));
    const CRelPath *path = list.GetFirst();
    ASSERT_TRUE(path && path->GetCount() == 5);
    auto shape = [](const CRelPath *p) {
        std::string out;
        for (int i = 0; p && i < p->GetCount(); ++i) {
            const CRTypeStep *s = p->GetStep(i);
            int id = 0;
            for (int k = 1; k <= 30; ++k)
                if (Person(k) == s->individual)
                    id = k;
            out += (i ? " " : "") + std::to_string(s->kind) + ":" + std::to_string(id);
        }
        return out;
    };
    const struct
    {
        int n;
        const char *backward;   // kind:person per step; "" when there is none
        const char *forward;
    } cases[] = {
        {0, "", "1:6 3:3 3:1 4:4 4:8"},
        {1, "1:3 4:6", "1:3 3:1 4:4 4:8"},
        {2, "1:1 4:3 4:6", "1:1 4:4 4:8"},
        {4, "1:8 3:4 3:1 4:3 4:6", ""},
        {5, "", ""},   // past the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        std::unique_ptr<CRelPath> backward, forward;
        const CRTypeStep *at = path->GetStep(c.n);
        path->Split(at ? *at : CRTypeStep{}, c.n, backward, forward);
        EXPECT_EQ(shape(backward.get()), std::string(c.backward));
        EXPECT_EQ(shape(forward.get()), std::string(c.forward));
        if (backward && backward->GetCount() > 1)   // a step keeps the family it went through
            EXPECT_EQ(backward->GetStep(1)->family, path->GetStep(c.n)->family);
    }
}

TEST_F(HowRelatedReportTest, CousinsAndStrangers_GoldenText)
{
    struct Case
    {
        int first;
        int second;
        int route;
        const char *expected;
    };
    const Case cases[] = {
        {6, 8, 0,
         "\n"
         "#0 How Frank FENWICK (1880-1950) [6] is related to Hazel PELL (1882-1960) [8]\n"
         "\n"
         "#1 Summary\n"
         "<body-indent=1>\n"
         "Frank FENWICK (1880-1950) [6] is cousin of Hazel PELL (1882-1960) [8]\n"
         "<body-indent=0>\n"
         "#1 Details\n"
         "<body-indent=1>\n"
         "Frank FENWICK (1880-1950) [6] was the son of \n"
         "Bernard FENWICK (1850-1920) [3], son of \n"
         "Albert FENWICK (1820-1890) [1], father of \n"
         "Dora FENWICK (1852-1930) [4], mother of \n"
         "Hazel PELL (1882-1960) [8].\n"
         "<body-indent=0>"},
        {6, 9, 0,
         "\n"
         "#0 How Frank FENWICK (1880-1950) [6] is related to Ivo STRAND (1890-1970) [9]\n"
         "\n"
         "#1 Summary\n"
         "<body-indent=1>\n"
         "(none)\n"
         "<body-indent=0>"},
        {6, 6, 0,
         "\n"
         "#0 How Frank FENWICK (1880-1950) [6] is related to [missing]\n"
         "\n"
         "#1 Summary\n"
         "<body-indent=1>\n"
         "(none)\n"
         "<body-indent=0>\n"
         "#1 \n"
         "<body-indent=1>\n"
         "\n"
         "<body-indent=0>"},
        {7, 3, 0,
         "\n"
         "#0 How George PELL (1849-1901) [7] is related to Bernard FENWICK (1850-1920) [3]\n"
         "\n"
         "#1 Summary\n"
         "<body-indent=1>\n"
         "George PELL (1849-1901) [7] is sister's ex-husband of Bernard FENWICK (1850-1920) [3]\n"
         "<body-indent=0>\n"
         "#1 Details\n"
         "<body-indent=1>\n"
         "George PELL (1849-1901) [7] was the divorced husband of \n"
         "Dora FENWICK (1852-1930) [4], daughter of \n"
         "Albert FENWICK (1820-1890) [1], father of \n"
         "Bernard FENWICK (1850-1920) [3].\n"
         "<body-indent=0>"},
        {10, 8, 0,
         "\n"
         "#0 How Judith MARSH (1990- ) [10] is related to Hazel PELL (1882-1960) [8]\n"
         "\n"
         "#1 Summary\n"
         "<body-indent=1>\n"
         "Judith MARSH (1990- ) [10] is cousin's wife of Hazel PELL (1882-1960) [8]\n"
         "<body-indent=0>\n"
         "#1 Details\n"
         "<body-indent=1>\n"
         "Judith MARSH (1990- ) [10] is/was the wife of \n"
         "Frank FENWICK (1880-1950) [6], son of \n"
         "Bernard FENWICK (1850-1920) [3], son of \n"
         "Albert FENWICK (1820-1890) [1], father of \n"
         "Dora FENWICK (1852-1930) [4], mother of \n"
         "Hazel PELL (1882-1960) [8].\n"
         "<body-indent=0>"},
        {6, 8, 1,
         "\n"
         "#0 How Frank FENWICK (1880-1950) [6] is related to Hazel PELL (1882-1960) [8]\n"
         "\n"
         "#1 Summary\n"
         "<body-indent=1>\n"
         "Frank FENWICK (1880-1950) [6] is cousin of Hazel PELL (1882-1960) [8]\n"
         "<body-indent=0>\n"
         "#1 Details\n"
         "<body-indent=1>\n"
         "Frank FENWICK (1880-1950) [6] was the son of \n"
         "Bernard FENWICK (1850-1920) [3], son of \n"
         "Albert FENWICK (1820-1890) [1], father of \n"
         "Dora FENWICK (1852-1930) [4], mother of \n"
         "Hazel PELL (1882-1960) [8].\n"
         "<body-indent=0>"},
        {6, 8, 2,
         "\n"
         "#0 How Frank FENWICK (1880-1950) [6] is related to Hazel PELL (1882-1960) [8]\n"
         "\n"
         "#1 Summary\n"
         "<body-indent=1>\n"
         "No relationship found matching supplied criteria\n"
         "<body-indent=0>\n"
         "#1 Details\n"
         "<body-indent=1>\n"
         "\n"
         "<body-indent=0>"},
        // A partner step reads "partner of", one blank each side.
        {11, 12, 0,
         "\n"
         "#0 How Kit LUND (1895-1975) [11] is related to Lena HOLT (1897-1977) [12]\n"
         "\n"
         "#1 Summary\n"
         "<body-indent=1>\n"
         "Kit LUND (1895-1975) [11] is partner of Lena HOLT (1897-1977) [12]\n"
         "<body-indent=0>\n"
         "#1 Details\n"
         "<body-indent=1>\n"
         "Kit LUND (1895-1975) [11] was the partner of \n"
         "Lena HOLT (1897-1977) [12].\n"
         "<body-indent=0>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first * 100 + c.second);
        auto report = Make();
        ASSERT_TRUE(report);
        report->SetPersons(Person(c.first), Person(c.second), false, c.route);
        const QString text = Generate(*report);
        EXPECT_EQ(text.toStdString(), std::string(c.expected));
    }
}
