// The standard report kinds generated for the sample project: the sections,
// headings, names and facts they write, and the pages of their PDF.

#include "model/datamodel.h"
#include "model/dates/calendar.h"
#include "report/tests/sectiontext.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/values/valuenode.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/document/newrptformatter.h"
#include "report/document/rptdrawcontext.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptpicitem.h"
#include "report/engine/rptsection.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString KindsPdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ReportKindsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        const QByteArray bytes = LindorelTest::ReadTestFile(QStringLiteral(LINDOREL_SAMPLE_GEDCOM));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(bytes, QStringLiteral("sample.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }

    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)); }
    static CFamRec *Family(int id) { return dynamic_cast<CFamRec *>(FindRecordById(int(RecordKind::Family), id)); }

    static std::unique_ptr<CNewReport> Make(int type, const QString &name)
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(type, name, kRptStandard, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        return report;
    }

    // Generates the report for one subject; the markup of all its sections.
    static QString Generate(CNewReport &report, CRecordNode *subject, bool paginate = true)
    {
        report.SetSingleSubject(subject);
        EXPECT_TRUE(report.Generate(nullptr, !paginate));
        QString text;
        if (report.EntryCount() > 0)
            RptCollectSectionText(report.Entry(0)->Sections(), text);
        return text;
    }

    // Gives the person the flag for the rest of the test (a fresh Flags
    // field, taken away with it when the returned guard goes).
    struct FlagGuard
    {
        CIndRec *who = nullptr;
        ~FlagGuard()
        {
            if (CDataNode *f = who ? who->FindChild(TypeId::Flags) : nullptr)
                who->DeleteChild(f);
            CDataNode::BroadcastAndCommit();
        }
    };
    static std::unique_ptr<FlagGuard> Flag(CIndRec *who, const QString &flagName)
    {
        CTypeNode *flag = FindFlagType(flagName, false);
        EXPECT_NE(flag, nullptr);
        EXPECT_EQ(who->FindChild(TypeId::Flags), nullptr);
        CDataNode *flags = who->AddChildOfType(TypeId::Flags);
        EXPECT_TRUE(flag && flags && flags->AddChild(flag));
        CDataNode::BroadcastAndCommit();
        auto guard = std::make_unique<FlagGuard>();
        guard->who = who;
        return guard;
    }

    static QString Pdf(CNewReport &report)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        QString error;
        EXPECT_TRUE(CRptDrawContext::WritePdf(report, path, &error)) << error.toStdString();
        if (qEnvironmentVariableIsSet("LINDOREL_KEEP_PDF"))
            QFile::copy(path, qEnvironmentVariable("LINDOREL_KEEP_PDF") + u'-' + report.GetReportName() + QStringLiteral(".pdf"));
        return KindsPdfText(path);
    }
};

}   // namespace

TEST_F(ReportKindsTest, IndividualSummary_HeadingItemsEventsFamiliesAndNotes)
{
    auto report = Make(0, QStringLiteral("Individual Summary"));
    ASSERT_TRUE(report);
    CIndRec *thomas = Person(1);
    ASSERT_TRUE(thomas);
    const QString text = Generate(*report, thomas);
    SCOPED_TRACE(text.toStdString());
    // Entry heading from "%INDI.NAME:ADORNED_FULL% (=LifeDates2())".
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n#0 Thomas ASHWORTH"))) << text.left(80).toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n#0 Thomas ASHWORTH (1842-1911)\n")));
    // Main items: name and sex, and the parents rows with "-" (state 2, no parents).
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Name:|Thomas")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Father:|-</row>")));
    // Events: birth with date and place, an occupation with its value.
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Individual Events and Attributes")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Birth|12 Mar 1842|Heptonstall, Yorkshire, England<cit=1><cit=2></row>")));
    EXPECT_TRUE(text.contains(QStringLiteral("Fustian cutter")));
    // The burial's note is a sub-row.
    EXPECT_TRUE(text.contains(QStringLiteral("<style=\"subdata\">St Thomas a Becket churchyard")));
    // One spouse family: "Marriage", the spouse and four children as record links.
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Marriage\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Spouse:|<rec=")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mary PRYCE")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Children:|<rec=")));
    EXPECT_EQ(text.count(QStringLiteral("<row>|<rec=")), 3);   // children 2 to 4
    // Notes: an own note and two shared notes, numbered.
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Individual Note 1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Individual Note 2 (shared)\nThe Ashworth family Bible")));
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Individual Note 3 (shared)")));
    EXPECT_GE(report->PageCount(), 1);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = Pdf(*report);
    EXPECT_EQ(pdf.count(u'\f'), report->PageCount());
    for (const char *expected : {"Thomas ASHWORTH", "Individual Events and Attributes", "Birth", "12 Mar 1842",
                                 "Heptonstall, Yorkshire, England", "Spouse:", "Mary PRYCE", "Children:",
                                 "William ASHWORTH", "Individual Note 1", "fustian mills"})
        EXPECT_TRUE(pdf.contains(QLatin1String(expected))) << expected << "\n" << pdf.toStdString();
}

// The Format page's date style and the two age switches reach every fact
// row (the family's too), the outlines, the narratives and "=Date()" in the
// page header; the PDF shows them.
TEST_F(ReportKindsTest, DateFormatAndAges_InRowsOutlinesNarrativesAndHeader)
{
    const DateSettings saved = dateSettings();
    DateSettings dayFirst = saved;
    dayFirst.shortDateFmt = 2;   // d/m/y
    dayFirst.shortDateSep = u'/';
    setDateSettings(dayFirst);
    struct Restore { DateSettings s; ~Restore() { setDateSettings(s); } } restore{saved};

    auto report = Make(0, QStringLiteral("Individual Summary"));
    ASSERT_TRUE(report);
    report->options.includeSources = false;
    report->options.dateFormat = 11;
    report->options.headerTexts[2] = QStringLiteral("=Date()");
    struct Case { bool known, calc; std::vector<const char *> present, absent; };
    const Case cases[] = {
        // Recorded ages only: the sample records none, so no age at all.
        {true, false, {"<row>Birth|12/3/1842|", "<row>Death|3/11/1911|", "<row>Marriage|14/4/1866|"}, {"(age"}},
        // Computed too: the birth and burial have none (their time frames).
        {true, true,
         {"<row>Birth|12/3/1842|", "<row>Census|1881 (age 38-39)|", "<row>Death|3/11/1911 (age 69)|",
          "<row>Burial|7/11/1911|", "<row>Marriage|14/4/1866 (age 24)|"},
         {"12 Mar 1842"}},
        {false, true, {"<row>Death|3/11/1911|"}, {"(age"}},
    };
    // Today in the same style, worked out when the pages are made.
    const QString today = QStringLiteral("%1/%2/%3").arg(QDate::currentDate().day()).arg(QDate::currentDate().month())
                              .arg(QDate::currentDate().year());
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.known << c.calc);
        report->options.flags[RptFlag::AgesIfKnown] = c.known;
        report->options.flags[RptFlag::AgesOrCalc] = c.calc;
        const QString text = Generate(*report, Person(1));
        SCOPED_TRACE(text.toStdString());
        for (const char *want : c.present)
            EXPECT_TRUE(text.contains(QLatin1String(want))) << want;
        for (const char *unwanted : c.absent)
            EXPECT_FALSE(text.contains(QLatin1String(unwanted))) << unwanted;
    }
    const QString header = report->Paginator()->HeaderText(2);
    const QString after = QStringLiteral("%1/%2/%3").arg(QDate::currentDate().day()).arg(QDate::currentDate().month())
                              .arg(QDate::currentDate().year());
    EXPECT_TRUE(header == today || header == after) << header.toStdString();

    auto outline = Make(3, QStringLiteral("Descendant Outline"));
    ASSERT_TRUE(outline);
    outline->options.dateFormat = 11;
    QString text = Generate(*outline, Person(1), false);
    EXPECT_TRUE(text.contains(QStringLiteral("Birth 12/3/1842, Heptonstall"))) << text.toStdString();
    auto narrative = Make(8, QStringLiteral("Descendants By Generation"));
    ASSERT_TRUE(narrative);
    narrative->options.dateFormat = 11;
    text = Generate(*narrative, Person(1), false);
    EXPECT_TRUE(text.contains(QStringLiteral("was born on 12/3/1842 in Heptonstall"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("12 March 1842"))) << text.toStdString();

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    report->options.flags[RptFlag::AgesIfKnown] = true;
    Generate(*report, Person(1));
    const QString pdf = Pdf(*report);
    for (const char *expected : {"12/3/1842", "3/11/1911 (age 69)", "14/4/1866 (age 24)"})
        EXPECT_TRUE(pdf.contains(QLatin1String(expected))) << expected << "\n" << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(header)) << pdf.toStdString();
}

// The parents named in a "son of" phrase carry their index marks, and a
// descendant's block is marked after the name as well as before it.
TEST_F(ReportKindsTest, DescendantOutline_IndexMarksForTheParentsAndAfterTheName)
{
    auto report = Make(3, QStringLiteral("Descendant Outline"));
    ASSERT_TRUE(report);
    report->options.idxEnabled = true;
    report->options.idxNameDates = false;
    report->options.gens = 1;
    const QString text = Generate(*report, Person(10), false);
    SCOPED_TRACE(text.toStdString());
    const qsizetype sonOf = text.indexOf(QStringLiteral("son of <index=\"ASHWORTH, William\">William ASHWORTH"));
    EXPECT_GE(sonOf, 0);
    EXPECT_TRUE(text.contains(QStringLiteral(" and <index=\"")));
    // Arthur's own mark: before his name and again after the phrase.
    EXPECT_EQ(text.count(QStringLiteral("<index=\"ASHWORTH, Arthur")), 2);
    EXPECT_GT(text.lastIndexOf(QStringLiteral("<index=\"ASHWORTH, Arthur")), sonOf);
}

// In a book every standard kind heads its entries with the book item's
// heading (its expressions expanded for the entry's subject), whatever the
// kind's own heading setting says; an empty item heading gives none.
TEST_F(ReportKindsTest, BookPart_EntriesTakeTheItemsHeading)
{
    int bookItem = 0;   // stands for the owning book item
    const struct { int type; int subIndex; bool family; } kinds[] = {
        {0, 0, false}, {1, 0, true}, {3, 0, false}, {4, 0, false}, {8, 0, false}, {10, 0, false}, {6, 0, false}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.type);
        for (const QString &itemHeading : {QStringLiteral("3.  The %INDI.NAME% story"), QString()}) {
            QString error;
            std::unique_ptr<CNewReport> report(
                CreateReport(k.type, QStringLiteral("Part"), kRptStandard, k.subIndex, 0, error, QString(), &bookItem));
            ASSERT_TRUE(report) << error.toStdString();
            report->bookItemHeading = k.family ? QStringLiteral("Our family") : itemHeading;
            if (k.family && itemHeading.isEmpty())
                report->bookItemHeading.clear();
            const QString text = Generate(*report, k.family ? static_cast<CRecordNode *>(Family(1)) : Person(1), false);
            const QString first = text.section(u'\n', 1, 1);
            if (report->bookItemHeading.isEmpty())
                EXPECT_FALSE(first.startsWith(QStringLiteral("#0 ")) && first.size() > 3) << text.left(200).toStdString();
            else
                EXPECT_EQ(first, k.family ? QStringLiteral("#0 Our family")
                                          : QStringLiteral("#0 3.  The Thomas ASHWORTH story"))
                    << text.left(200).toStdString();
        }
    }
}

// Catches a heading that showed the first given name only.
TEST_F(ReportKindsTest, IndividualSummary_HeadingShowsEveryGivenName)
{
    auto report = Make(0, QStringLiteral("Individual Summary"));
    ASSERT_TRUE(report);
    CIndRec *thomas = Person(1);
    ASSERT_TRUE(thomas);
    auto *name = dynamic_cast<CEditNode *>(thomas->FindChild(TypeId::NAME));
    ASSERT_NE(name, nullptr);
    const QString was = name->GetValue();
    name->AssignValue(QStringLiteral("Thomas James /Ashworth/"));
    const QString text = Generate(*report, thomas);
    name->AssignValue(was);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n#0 Thomas James ASHWORTH (1842-1911)\n"))) << text.left(80).toStdString();
}

TEST_F(ReportKindsTest, IndividualSummary_TwoFamiliesAreNumberedAndEmptyEventsShowNone)
{
    auto report = Make(0, QStringLiteral("Individual Summary"));
    ASSERT_TRUE(report);
    // A second spouse family for Thomas, without a partner: both families are
    // numbered, the second names its partner "(unknown)".
    CIndRec *thomas = Person(1);
    ASSERT_NE(thomas, nullptr);
    CFamRec *second = thomas->CreateSpouseFamily(0, thomas->GetNextSpouseFamily(), true, true);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(thomas->GetSpouseFamilies().size(), 2);
    QString text = Generate(*report, thomas, false);
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Marriage (1)\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Marriage (2)\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Spouse:|(unknown)<|></row>")));
    // The descendant outline gives the second family a partner line "(unknown)".
    auto desc = Make(3, QStringLiteral("Descendant Outline"));
    ASSERT_TRUE(desc);
    const QString outline = Generate(*desc, thomas, false);
    EXPECT_EQ(outline.count(QStringLiteral("=  (unknown)")), 1) << outline.toStdString();
    thomas->UnlinkFromFamily(second, true);
    CDataNode::BroadcastAndCommit();
    ASSERT_EQ(thomas->GetSpouseFamilies().size(), 1);

    // Show 1 for the events heading makes the section even without facts.
    report->options.indEventsMode = 1;   // only listed facts: the list is empty
    report->options.famEventsMode = 1;
    report->options.headings[RptHdg::IndEvn].show = 1;
    text = Generate(*report, Person(1), false);
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Individual Events and Attributes\n\n\t(none)"))) << text.toStdString();
    report->options.headings[RptHdg::IndEvn].show = 0;
    text = Generate(*report, Person(1), false);
    EXPECT_FALSE(text.contains(QStringLiteral("Individual Events and Attributes")));
    // The sample holds no LDS ordinances: no section, unless Show is 1.
    EXPECT_FALSE(text.contains(QStringLiteral("LDS Ordinances")));
    report->options.headings[RptHdg::LdsOrd].show = 1;
    text = Generate(*report, Person(1), false);
    EXPECT_TRUE(text.contains(QStringLiteral("#1 LDS Ordinances\n\n\t(none)"))) << text.toStdString();
}

TEST_F(ReportKindsTest, FamilyGroup_SummaryMembersAndPdf)
{
    auto report = Make(1, QStringLiteral("Family Group Sheet"));
    ASSERT_TRUE(report);
    CFamRec *family = Family(1);
    ASSERT_TRUE(family);
    const QString text = Generate(*report, family);
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n#0 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Husband:|<rec=")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Wife:|<rec=")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Children:|<rec=")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Marriage|14 Apr 1866|Heptonstall, Yorkshire, England<cit=1></row>")));
    // Member sections: husband, wife, four children numbered from 1.
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Husband: <rec=")));
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Wife: <rec=")));
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(text.contains(QStringLiteral("#1 Child %1: <rec=").arg(n))) << n;
    // Partners' notes carry the role word; the children's their number.
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Note on Husband: Thomas ASHWORTH (1)")));
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Note on Husband: Thomas ASHWORTH (2) - shared note")));
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Note on Wife: Mary PRYCE")));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = Pdf(*report);
    EXPECT_EQ(pdf.count(u'\f'), report->PageCount());
    for (const char *expected : {"Husband:", "Thomas ASHWORTH", "Wife:", "Mary PRYCE", "Marriage", "14 Apr 1866",
                                 "Child 1: William ASHWORTH", "Child 4:"})
        EXPECT_TRUE(pdf.contains(QLatin1String(expected))) << expected << "\n" << pdf.toStdString();
}

// Catches the default title's partner references ("%FAM.~SPOU[1]>%") not
// expanding, so the title fell back to the report's name (and books showed
// the raw template as the heading).
TEST_F(ReportKindsTest, FamilyGroup_DefaultTitleNamesBothPartners)
{
    auto report = Make(1, QStringLiteral("Family Group Sheet"));
    ASSERT_TRUE(report);
    CFamRec *family = Family(1);
    ASSERT_TRUE(family);
    report->SetSingleSubject(family);
    EXPECT_EQ(report->GetTitle().toStdString(), "Family of Thomas ASHWORTH and Mary PRYCE");
}

TEST_F(ReportKindsTest, Outlines_NumberGenerationsAndDescendants)
{
    // Ancestors of a child of family 2: the child, William and Ann, Thomas and Mary.
    auto anc = Make(4, QStringLiteral("Ancestor Outline"));
    ASSERT_TRUE(anc);
    anc->options.includeSources = false;   // the rows counted below are the outline's only
    CIndRec *arthur = Person(10);
    ASSERT_TRUE(arthur);
    QString text = Generate(*anc, arthur);
    EXPECT_TRUE(text.contains(QStringLiteral("<table=\"4.25em|auto\",\"secdata\",\"noborder\">"))) << text.toStdString();
    // Ahnentafel numbers: 1 the subject, 2 and 3 the parents, 4 and 5 the father's parents.
    for (int n : {1, 2, 3, 4, 5})
        EXPECT_TRUE(text.contains(QStringLiteral("<row>%1|").arg(n))) << n << text.toStdString();
    anc->options.flags[RptFlag::Ahnentafel] = false;
    text = Generate(*anc, arthur, false);
    EXPECT_EQ(text.count(QStringLiteral("<row>2|")), 2);   // both parents are generation 2
    anc->options.gens = 0;                                  // the subject only
    text = Generate(*anc, arthur, false);
    EXPECT_EQ(text.count(QStringLiteral("<row>")), 1);

    auto desc = Make(3, QStringLiteral("Descendant Outline"));
    ASSERT_TRUE(desc);
    desc->options.numbering = 3;
    text = Generate(*desc, Person(1));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("1  <b><rec=")));
    EXPECT_TRUE(text.contains(QStringLiteral("=  <rec=")));        // the partner line
    EXPECT_TRUE(text.contains(QStringLiteral("1.1  <b><rec=")));
    EXPECT_TRUE(text.contains(QStringLiteral("1.4  <b><rec=")));
    EXPECT_TRUE(text.contains(QStringLiteral("1.1.1  <b><rec=")));  // William's first child
    EXPECT_TRUE(text.contains(QStringLiteral("Birth 12 Mar 1842, Heptonstall, Yorkshire, England.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Marriage Mary PRYCE 14 Apr 1866, Heptonstall, Yorkshire, England.")))
        << text.toStdString();
    // The other numbering schemes, for Thomas's fourth child and William's first.
    const struct { int scheme; const char *fourthChild; const char *grandchild; } schemes[] = {
        {1, "2.  <b><rec=", "3.  <b><rec="}, {2, "14  <b><rec=", "111  <b><rec="}, {4, "4  <b><rec=", "1  <b><rec="}};
    for (const auto &c : schemes) {
        SCOPED_TRACE(c.scheme);
        desc->options.numbering = c.scheme;
        const QString t = Generate(*desc, Person(1), false);
        EXPECT_TRUE(t.contains(QLatin1String(c.fourthChild)));
        EXPECT_TRUE(t.contains(QLatin1String(c.grandchild)));
    }
    desc->options.numbering = 3;
    desc->options.gens = 1;   // the subject and partner only
    text = Generate(*desc, Person(1), false);
    EXPECT_FALSE(text.contains(QStringLiteral("1.1  ")));
    EXPECT_TRUE(text.contains(QStringLiteral("=  <rec=")));
    desc->options.gens = 5;
    // "Text Layout" 2 (bullets): the name line ends without a full stop and
    // the facts follow as bullets.
    desc->options.numbering = 0;
    desc->options.textLayout = 2;
    desc->options.flags[RptFlag::DatesWithNames] = false;
    desc->options.flags[RptFlag::RecordIds] = false;
    text = Generate(*desc, Person(1), false);
    EXPECT_TRUE(text.contains(QStringLiteral("</b>\n<bullet>"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("</b>.")));
    desc->options.textLayout = 0;
    text = Generate(*desc, Person(1), false);
    EXPECT_TRUE(text.contains(QStringLiteral("</b>. Birth"))) << text.toStdString();
    desc->options.flags[RptFlag::DatesWithNames] = true;
    desc->options.flags[RptFlag::RecordIds] = true;
    desc->options.numbering = 3;
    text = Generate(*desc, Person(1));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = Pdf(*desc);
    EXPECT_EQ(pdf.count(u'\f'), desc->PageCount());
    for (const char *expected : {"Thomas ASHWORTH", "Mary PRYCE", "1.1", "William ASHWORTH", "1.1.1"})
        EXPECT_TRUE(pdf.contains(QLatin1String(expected))) << expected << "\n" << pdf.toStdString();
}

TEST_F(ReportKindsTest, ExcludedAndWithheldPeople)
{
    auto report = Make(0, QStringLiteral("Individual Summary"));
    ASSERT_TRUE(report);
    // An entry without a record writes nothing.
    CNewRptEntry empty(CNewRptEntry::kSubject, nullptr);
    EXPECT_FALSE(report->WriteEntry(empty));

    // Mary (the wife of family 1) carries the "Private" flag for this test.
    CIndRec *mary = Person(2);
    ASSERT_NE(mary, nullptr);
    const auto privateFlag = Flag(mary, QStringLiteral("Private"));

    // Excluded: Thomas's family keeps its section with "(unknown)" and no
    // family facts; the family group has no wife row value and no wife section.
    report->options.excludePrivate = true;
    QString text = Generate(*report, Person(1), false);
    const QString marriage = text.mid(text.indexOf(QStringLiteral("#1 Marriage\n")));
    EXPECT_TRUE(marriage.contains(QStringLiteral("<row>Spouse:|(unknown)<|></row>"))) << marriage.toStdString();
    EXPECT_FALSE(marriage.contains(QStringLiteral("<row>Marriage|")));
    EXPECT_FALSE(text.contains(QStringLiteral("PRYCE")));

    auto family = Make(1, QStringLiteral("Family Group Sheet"));
    ASSERT_TRUE(family);
    family->options.excludePrivate = true;
    text = Generate(*family, Family(1), false);
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Wife:|(unknown)<|></row>"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("#1 Wife:")));
    EXPECT_FALSE(text.contains(QStringLiteral("PRYCE")));
    EXPECT_FALSE(text.contains(QStringLiteral("<row>Marriage|")));   // a hidden family shows no facts

    // Withheld: Mary's own summary is headed by her plain title, without
    // life dates, events or notes; her family's section still names the partner.
    report->options.excludePrivate = false;
    report->options.hideDetails = true;
    report->options.hideDetailsFlag = QStringLiteral("Private");
    text = Generate(*report, mary, false);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n#0 Mary PRYCE\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Individual Events and Attributes")));
    EXPECT_FALSE(text.contains(QStringLiteral("Individual Note")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Spouse:|<rec=")));
    EXPECT_FALSE(text.contains(QStringLiteral("<row>Marriage|")));
    // In Thomas's report she is named without dates.
    text = Generate(*report, Person(1), false);
    EXPECT_TRUE(text.contains(QStringLiteral("\"Mary PRYCE\",text>"))) << text.toStdString();
}

// Catches the sample's family picture reported without the picture, or
// without the people its regions show, and a report that does not lay out.
TEST_F(ReportKindsTest, MediaReport_SampleFamilyPictureWithThePeopleInIt)
{
    auto report = Make(11, QStringLiteral("Multimedia Report"));
    ASSERT_TRUE(report);
    CRecordNode *picture = FindRecordById(int(RecordKind::Media), 1);
    ASSERT_TRUE(picture);
    const QString text = Generate(*report, picture);
    SCOPED_TRACE(text.toStdString());
    const CRptSection *root = report->Entry(0)->Sections();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->heading.text, QStringLiteral("The Ashworth family, about 1890"));
    ASSERT_GE(root->PictureCount(), 1);
    EXPECT_EQ(root->pictures[0]->mediaRecord, picture);
    const qsizetype people = text.indexOf(QStringLiteral("#1 People"));
    ASSERT_GE(people, 0);
    EXPECT_GT(text.indexOf(QStringLiteral("#2 1. Thomas ASHWORTH")), people);
    EXPECT_GT(text.indexOf(QStringLiteral("#2 2. Mary PRYCE")), people);
    const CRptSection *peopleSection = root->FirstChild();
    while (peopleSection && !peopleSection->heading.text.contains(QStringLiteral("People")))
        peopleSection = peopleSection->NextSibling();
    ASSERT_TRUE(peopleSection);
    ASSERT_TRUE(peopleSection->FirstChild());
    EXPECT_EQ(peopleSection->FirstChild()->PictureCount(), 1);   // the region cut out
}

// Catches the whole-record citations (Thomas's family Bible, cited on his
// record itself) left out of the reports: they follow the name row of the
// individual summary and the family group sheet while "Include Whole Record
// Sources" is on, and stay out when it is off or the person is withheld.
TEST_F(ReportKindsTest, WholeRecordCitationsFollowTheName)
{
    const auto nameRow = [](const QString &text) {
        const qsizetype at = text.indexOf(QStringLiteral("<row>Name:|Thomas ASHWORTH"));
        return at < 0 ? QString() : text.mid(at, text.indexOf(QStringLiteral("</row>"), at) - at);
    };
    for (const auto &[type, name] : {std::pair{0, "Individual Summary"}, std::pair{1, "Family Group Sheet"}}) {
        SCOPED_TRACE(name);
        auto report = Make(type, QString::fromLatin1(name));
        ASSERT_TRUE(report);
        CRecordNode *subject = type == 0 ? static_cast<CRecordNode *>(Person(1)) : Family(1);
        QString text = Generate(*report, subject);
        EXPECT_TRUE(nameRow(text).startsWith(QStringLiteral("<row>Name:|Thomas ASHWORTH<cit=1>")))
            << nameRow(text).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Family Bible of Thomas Ashworth"))) << text.toStdString();

        report->options.wholeRecordSources = false;
        text = Generate(*report, subject);
        EXPECT_FALSE(nameRow(text).contains(QStringLiteral("<cit="))) << nameRow(text).toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Family Bible of Thomas Ashworth")));
    }

    // A narrative cites them at the person's first mention.
    {
        auto narrative = Make(10, QStringLiteral("Individual Narrative"));
        ASSERT_TRUE(narrative);
        const QString text = Generate(*narrative, Person(1));
        EXPECT_TRUE(text.contains(QStringLiteral("Thomas ASHWORTH\",text></b><cit="))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Family Bible of Thomas Ashworth")));
    }

    // Withheld: the name row cites nothing.
    CIndRec *thomas = Person(1);
    const auto livingFlag = Flag(thomas, QStringLiteral("Living"));
    auto report = Make(0, QStringLiteral("Individual Summary"));
    ASSERT_TRUE(report);
    report->options.hideDetails = true;
    report->options.hideDetailsFlag = QStringLiteral("Living");
    const QString text = Generate(*report, thomas);
    EXPECT_TRUE(nameRow(text).startsWith(QStringLiteral("<row>Name:|Thomas ASHWORTH"))) << text.toStdString();
    EXPECT_FALSE(nameRow(text).contains(QStringLiteral("<cit="))) << nameRow(text).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Family Bible of Thomas Ashworth")));
}
