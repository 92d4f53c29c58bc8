// Numbered citations of a report: the numbers the markup parser hands out
// (first use, combining, the comparison switches), the "Sources" sections
// (per entry or for the whole report, short forms, ibid, appended texts,
// empty sections), the bibliography and the citation list's own edge cases.

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/records/srcrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptpicitem.h"
#include "report/engine/rptsection.h"
#include "report/engine/rptsrcarr.h"
#include "report/kinds/rptkind.h"
#include "richtext/kwtwriters.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Ada cites the parish register twice on page 4 (birth, death) and once on
// page 9 (occupation), and the census once (birth); Cyril cites nothing.
// The register has two pictures, the page 9 citation one of its own.
const char kSourcesGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ada /Brook/\n1 SEX F\n"
    "1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC Oldtown\n2 SOUR @S1@\n3 PAGE p. 4\n2 SOUR @S2@\n"
    "1 DEAT\n2 DATE 1980\n2 SOUR @S1@\n3 PAGE p. 4\n"
    "1 OCCU Weaver\n2 SOUR @S1@\n3 PAGE p. 9\n3 DATA\n4 TEXT Ada Brook, weaver\n3 OBJE @O3@\n"
    "0 @I2@ INDI\n1 NAME Cyril /Moss/\n1 SEX M\n1 BIRT\n2 DATE 1931\n"
    "0 @S1@ SOUR\n1 TITL Parish Register of Oldtown\n1 ABBR Oldtown Register\n1 OBJE @O1@\n1 OBJE @O2@\n"
    "0 @S2@ SOUR\n1 TITL Census 1901\n"
    "0 @O1@ OBJE\n1 FILE reg1.jpg\n2 FORM jpg\n2 TITL Register cover\n"
    "0 @O2@ OBJE\n1 FILE reg2.jpg\n2 FORM jpg\n2 TITL Register page\n"
    "0 @O3@ OBJE\n1 FILE entry.jpg\n2 FORM jpg\n2 TITL Weaver entry\n"
    "0 TRLR\n";

QString SrcTestPage(const CDataNode *citation)
{
    for (const CDataNode *c = citation->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == TypeId::PAGE)
            return c->GetTextShared();
    return QString();
}

// Footnote: "Title, page"; short footnote: "Abbreviation, page"; ibid for
// the same source: "Ibid., page".
class CTestCitationTexts final : public CRptCitationTextSink
{
public:
    QString FootnoteText(CDataNode *citation, bool shortForm, CQkLanguage *) override
    {
        auto *source = dynamic_cast<CSrcRec *>(citation->GetLinkedRecord());
        QString text = shortForm ? source->GetShortTitleText(true) : source->GetTitleText(true);
        const QString page = SrcTestPage(citation);
        if (!page.isEmpty())
            text += QStringLiteral(", ") + page;
        return KwtEncode(text);
    }
    bool IbidText(CDataNode *previous, CDataNode *current, CQkLanguage *, QString &out) override
    {
        if (previous->GetLinkedRecord() != current->GetLinkedRecord())
            return false;
        out = QStringLiteral("Ibid., ") + SrcTestPage(current);
        return true;
    }
};

// The body of the first section headed hdg under (or at) s, or "<none>".
QString SrcTestSectionBody(const CRptSection *s, const QString &heading)
{
    for (; s; s = s->NextSibling()) {
        if (s->heading.text == heading)
            return s->body.text;
        const QString inner = SrcTestSectionBody(s->FirstChild(), heading);
        if (inner != QStringLiteral("<none>"))
            return inner;
    }
    return QStringLiteral("<none>");
}

class ReportSourcesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kSourcesGedcom), QStringLiteral("sources.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }
    void SetUp() override { SetRptCitationTextSink(&m_texts); }
    void TearDown() override { SetRptCitationTextSink(nullptr); }

    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)); }

    // An individual summary of the people (markup only).
    std::unique_ptr<CNewReport> Summary(const QList<int> &ids)
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(0, QStringLiteral("Individual Summary"), kRptStandard, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        report->SetSubjectsFromIds(ids, int(RecordKind::Individual));
        return report;
    }

    static QStringList Rows(const QString &body)
    {
        QStringList rows;
        for (QString line : body.split(u'\n')) {
            if (line.endsWith(QStringLiteral("</table>")))
                line.chop(8);
            if (line.startsWith(QStringLiteral("<row><anchor=")))
                rows.append(line);
        }
        return rows;
    }

    CTestCitationTexts m_texts;
};

}   // namespace

TEST_F(ReportSourcesTest, Numbering_FollowsFirstUseAndTheComparisonSwitches)
{
    const QString sourcesRow = QStringLiteral("<row><anchor=\"src-%1\",\"%1.\">|%2</row>");
    const struct
    {
        const char *name;
        bool combine, shortFootnotes, ibid;
        QStringList rows;
    } cases[] = {
        // Birth S1 p.4 and S2, death S1 p.4 (shares 1), occupation S1 p.9.
        {"combined", true, false, false,
         {sourcesRow.arg(1).arg("Parish Register of Oldtown, p. 4"), sourcesRow.arg(2).arg("Census 1901"),
          sourcesRow.arg(3).arg("Parish Register of Oldtown, p. 9")}},
        {"every citation its own number", false, false, false,
         {sourcesRow.arg(1).arg("Parish Register of Oldtown, p. 4"), sourcesRow.arg(2).arg("Census 1901"),
          sourcesRow.arg(3).arg("Parish Register of Oldtown, p. 4"),
          sourcesRow.arg(4).arg("Parish Register of Oldtown, p. 9")}},
        // A later citation of an already listed source takes the short form.
        {"short footnotes for repeats", true, true, false,
         {sourcesRow.arg(1).arg("Parish Register of Oldtown, p. 4"), sourcesRow.arg(2).arg("Census 1901"),
          sourcesRow.arg(3).arg("Oldtown Register, p. 9")}},
        // Ibid only right after the same source: items 3 and 4 without combining.
        {"ibid", false, false, true,
         {sourcesRow.arg(1).arg("Parish Register of Oldtown, p. 4"), sourcesRow.arg(2).arg("Census 1901"),
          sourcesRow.arg(3).arg("Parish Register of Oldtown, p. 4"), sourcesRow.arg(4).arg("Ibid., p. 9")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto report = Summary({1});
        report->options.combineCitations = c.combine;
        report->options.shortFootnotes = c.shortFootnotes;
        report->options.useIbid = c.ibid;
        ASSERT_TRUE(report->Generate(nullptr, true));
        const CNewRptEntry *entry = report->Entry(0);
        ASSERT_TRUE(entry->citations);
        EXPECT_EQ(entry->citations->Count(), c.rows.size());
        const QString body = SrcTestSectionBody(entry->Sections(), QStringLiteral("Sources"));
        EXPECT_TRUE(body.startsWith(QStringLiteral("<table=\"4.25em|auto\",\"secdata\",\"noborder deflist\">")))
            << body.toStdString();
        EXPECT_EQ(Rows(body).join(u'\n').toStdString(), c.rows.join(u'\n').toStdString());
        EXPECT_FALSE(report->SharedCitations());
    }
}

// The pictures of the "Sources" section: the source's (once per section,
// up to "Source Pictures") and each citation's (up to "Citation
// Pictures"), beside the whole list or each in its citation's own
// sub-section, with the captions the switches ask for.
TEST_F(ReportSourcesTest, SourcePictures_BesideTheListOrUnderEachCitation)
{
    auto captions = [](const CRptSection *s) {
        QStringList out;
        for (const auto &p : s->pictures)
            out.append(QString::number(p->kind) + u' ' + p->caption);
        return out.join(QStringLiteral(" / ")).toStdString();
    };
    struct Case
    {
        const char *name;
        int sourcePics, citationPics;
        bool perCitation, srcTitle, picTitle;
        std::string all;                 // the section's own pictures
        std::vector<std::string> each;   // the per-citation sub-sections' (1., 2., 3.)
    };
    const Case cases[] = {
        {"none asked", 0, 0, true, false, true, "", {}},
        {"beside the list", 2, 1, false, false, true, "5 Register cover / 5 Register page / 5 Weaver entry", {}},
        {"one of the source's", 1, 0, false, false, true, "5 Register cover", {}},
        {"captions name the source and number the citation", 2, 1, false, true, true,
         "5 Parish Register of Oldtown, Register cover / 5 Parish Register of Oldtown, Register page / "
         "5 Citation 3:  Weaver entry",
         {}},
        {"number alone", 0, 1, false, true, false, "5 Citation 3", {}},
        {"each citation", 2, 1, true, false, true, "",
         {"5 Register cover / 5 Register page", "", "5 Register cover / 5 Register page / 5 Weaver entry"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto report = Summary({1});
        report->options.sourcePictures = c.sourcePics;
        report->options.citationPictures = c.citationPics;
        report->options.matchEachCitation = c.perCitation;
        report->options.captionSrcTitle = c.srcTitle;
        report->options.captionPicTitle = c.picTitle;
        ASSERT_TRUE(report->Generate(nullptr, true));
        const CRptSection *sources = nullptr;
        for (const CRptSection *s = report->Entry(0)->Sections()->FirstChild(); s; s = s->NextSibling())
            if (s->heading.text == QStringLiteral("Sources"))
                sources = s;
        ASSERT_TRUE(sources);
        EXPECT_EQ(captions(sources), c.all);
        std::vector<std::string> each;
        QStringList rows;
        for (const CRptSection *sub = sources->FirstChild(); sub; sub = sub->NextSibling()) {
            each.push_back(captions(sub));
            EXPECT_TRUE(sub->body.text.startsWith(
                QStringLiteral("<table=\"4.25em|auto\",\"secdata\",\"deflist noborder\"><row>")));
            rows += Rows(sub->body.text.mid(sub->body.text.indexOf(QStringLiteral("<row>"))));
        }
        EXPECT_EQ(each, c.each);
        if (c.each.empty()) {
            EXPECT_EQ(Rows(sources->body.text).size(), 3);
        } else {
            // Every citation keeps its numbered row, in its own table.
            EXPECT_TRUE(sources->body.text.isEmpty());
            ASSERT_EQ(rows.size(), 3);
            EXPECT_EQ(rows[2], QStringLiteral("<row><anchor=\"src-3\",\"3.\">|Parish Register of Oldtown, p. 9</row>"));
        }
    }
}

TEST_F(ReportSourcesTest, AppendedCitationTextAndNotesGoUnderTheFootnote)
{
    auto report = Summary({1});
    report->options.append[2] = true;   // "Append Citation Text"
    ASSERT_TRUE(report->Generate(nullptr, true));
    const QString body = SrcTestSectionBody(report->Entry(0)->Sections(), QStringLiteral("Sources"));
    EXPECT_TRUE(body.contains(QStringLiteral("<row><anchor=\"src-3\",\"3.\">|Parish Register of Oldtown, p. 9\n"
                                             "Ada Brook, weaver</row>")))
        << body.toStdString();
    // Only the citation that has a text gets a second line.
    EXPECT_TRUE(body.contains(QStringLiteral("|Census 1901</row>")));
}

TEST_F(ReportSourcesTest, WholeReportList_OneSectionBeforeBibliographyAndIndex)
{
    auto report = Summary({1, 2});
    report->options.sourcesEndEntry = false;
    report->options.idxEnabled = true;
    ASSERT_TRUE(report->Generate(nullptr, true));
    QList<int> kinds;
    for (int i = 0; i < report->EntryCount(); ++i)
        kinds.append(report->Entry(i)->kind);
    EXPECT_EQ(kinds, (QList<int>{CNewRptEntry::kSubject, CNewRptEntry::kSubject, CNewRptEntry::kSourcesList,
                                 CNewRptEntry::kBibliography, CNewRptEntry::kIndex}));
    ASSERT_TRUE(report->SharedCitations());
    EXPECT_EQ(report->SharedCitations()->Count(), 3);
    // No per-entry section, one for the whole report.
    EXPECT_EQ(SrcTestSectionBody(report->Entry(0)->Sections(), QStringLiteral("Sources")), QStringLiteral("<none>"));
    const CRptSection *list = report->Entry(2)->Sections();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->heading.text, QStringLiteral("Sources"));
    EXPECT_EQ(Rows(list->body.text).size(), 3);
}

TEST_F(ReportSourcesTest, EmptyAndSwitchedOff)
{
    // A subject without citations: no section, unless the heading asks for empty ones.
    auto report = Summary({2});
    ASSERT_TRUE(report->Generate(nullptr, true));
    EXPECT_EQ(SrcTestSectionBody(report->Entry(0)->Sections(), QStringLiteral("Sources")), QStringLiteral("<none>"));
    report->options.headings[RptHdg::SrcRec].show = 1;
    ASSERT_TRUE(report->Generate(nullptr, true));
    EXPECT_EQ(SrcTestSectionBody(report->Entry(0)->Sections(), QStringLiteral("Sources")),
              QStringLiteral("<table=\"4.25em|auto\",\"secdata\",\"noborder deflist\"></table>\n"));

    // "Include Sources" off: no citation tags, no list, no section.
    auto off = Summary({1});
    off->options.includeSources = false;
    ASSERT_TRUE(off->Generate(nullptr, true));
    QString all;
    std::function<void(const CRptSection *)> collect = [&](const CRptSection *s) {
        for (; s; s = s->NextSibling()) {
            all += s->heading.text + s->body.text;
            collect(s->FirstChild());
        }
    };
    collect(off->Entry(0)->Sections());
    EXPECT_FALSE(all.contains(QStringLiteral("<cit="))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Sources")));
}

TEST_F(ReportSourcesTest, Bibliography_SortedSourcesOnceEach)
{
    auto report = Summary({1, 2});
    ASSERT_TRUE(report->Generate(nullptr, false));
    const CNewRptEntry *bibliography = nullptr;
    for (int i = 0; i < report->EntryCount(); ++i)
        if (report->Entry(i)->kind == CNewRptEntry::kBibliography)
            bibliography = report->Entry(i);
    ASSERT_TRUE(bibliography);
    ASSERT_TRUE(bibliography->Sections());
    EXPECT_EQ(bibliography->Sections()->heading.text, QStringLiteral("Bibliography"));
    const QString body = bibliography->Sections()->body.text;
    // Each source's bibliography text once (the model's default formats give
    // the same text to both, so one line), with the hanging indent.
    EXPECT_TRUE(body.startsWith(QStringLiteral("<indent=1,-1>"))) << body.toStdString();
    EXPECT_EQ(body.count(QStringLiteral("<indent=1,-1>")), 1) << body.toStdString();

    // Without citations there is no bibliography.
    auto none = Summary({2});
    ASSERT_TRUE(none->Generate(nullptr, false));
    for (int i = 0; i < none->EntryCount(); ++i)
        EXPECT_NE(none->Entry(i)->kind, CNewRptEntry::kBibliography);
}

TEST_F(ReportSourcesTest, CitationList_EdgeCases)
{
    CIndRec *ada = Person(1);
    ASSERT_TRUE(ada);
    QList<CDataNode *> citations;
    for (CDataNode *fact = ada->GetFirstChild(); fact; fact = fact->GetNextSibling())
        for (CDataNode *c = fact->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetTypeId() == TypeId::SOUR)
                citations.append(c);
    ASSERT_EQ(citations.size(), 4);

    CRptSrcArr list;
    list.Reset(true, false, false, false);
    EXPECT_EQ(list.AddCitation(nullptr, nullptr), 0);   // combining needs a citation
    EXPECT_EQ(list.AddCitation(citations[0], nullptr), 1);
    EXPECT_EQ(list.AddCitation(citations[1], nullptr), 2);
    EXPECT_EQ(list.AddCitation(citations[2], nullptr), 1);
    EXPECT_EQ(list.GetSourceTitle(1), QStringLiteral("Parish Register of Oldtown"));
    EXPECT_EQ(list.GetSourceTitle(2), QStringLiteral("Census 1901"));
    EXPECT_TRUE(list.GetSourceTitle(0).isEmpty());
    EXPECT_TRUE(list.GetSourceTitle(3).isEmpty());

    // Comparing citation texts: the occupation's text differs from none, so
    // with the switch on a citation with text never joins one without.
    list.Reset(true, false, true, false);
    EXPECT_EQ(list.AddCitation(citations[0], nullptr), 1);
    EXPECT_EQ(list.AddCitation(citations[2], nullptr), 1);   // both without text
    EXPECT_EQ(list.AddCitation(citations[3], nullptr), 2);
}
