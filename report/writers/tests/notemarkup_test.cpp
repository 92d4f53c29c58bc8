// Rich-text notes in generated reports: a person's note written in the Note
// Window (bold lead words, a private hashtag) and a shared note with a record
// link reach every export as formatted text, never as their markup: the text
// file, the web page, the RTF file and the PDF show the words without tags,
// the web page and the RTF file show the bold part bold, and the private
// hashtag stays out as the report's privacy options say.

#include "model/datamodel.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/document/rptdrawcontext.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "report/options/rptsettings.h"
#include "report/writers/rpthtmlwriter.h"
#include "report/writers/rptrtfwriter.h"
#include "report/writers/rpttextwriter.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// John's own note is rich text (bold lead, a private hashtag as the Note
// Window inserts it); his second note is the shared note N1, rich text with a
// record link to Mary; Mary's note is plain text that merely looks like markup.
const char kNoteFile[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME John /Morrow/\n1 SEX M\n1 FAMS @F1@\n"
    "1 NOTE <b>Important:</b> sailed from Cork in 1847 [[#check ]]\n2 _FMT 1\n"
    "1 NOTE @N1@\n"
    "0 @I2@ INDI\n1 NAME Mary /Hart/\n1 SEX F\n1 FAMS @F1@\n"
    "1 NOTE Kept the ledger <sic> & the keys\n"
    "0 @I3@ INDI\n1 NAME Patrick /Morrow/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Eve /Hacker/\n1 SEX F\n"
    "1 NOTE See <web=\"javascript:alert(1)\",\"the map\"> and <web=\"https://example.org/\\\" onmouseover=\\\"alert(2)\","
    "\"the record\"> <anchor=\"x\\\" onclick=\\\"alert(3)\",\"here\">\n2 _FMT 1\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 @N1@ NOTE <i>Letter</i> from <rec=1,\"Mary Hart\",text> about the farm\n"
    "1 _TEXT\n2 _FMT 1\n2 _LINK_I @I2@\n3 _LKID 1\n"
    "0 TRLR\n";

QString ReadWhole(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // Lines of the PDF text joined, so that a wrapped note reads as one text.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The four exports of one generated report, each read back from its file.
struct Exports
{
    QString text, html, rtf, pdf;
};

class NoteMarkupReports : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kNoteFile), QStringLiteral("notes.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }

    static CRecordNode *Record(RecordKind kind, int id) { return FindRecordById(int(kind), id); }

    static std::unique_ptr<CNewReport> Make(int type, const QString &name)
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(type, name, kRptStandard, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        return report;
    }

    static Exports Export(CNewReport &report, CRecordNode *subject)
    {
        Exports out;
        report.SetSingleSubject(subject);
        EXPECT_TRUE(report.Generate());
        QTemporaryDir dir;
        QString error;
        const QString text = dir.filePath(QStringLiteral("r.txt"));
        CRptTextWriter textWriter(&report.options);
        EXPECT_TRUE(textWriter.SaveFile(&report, text, error)) << error.toStdString();
        out.text = ReadWhole(text);
        const QString html = dir.filePath(QStringLiteral("r.html"));
        CNewRptFormatterHtml htmlWriter;
        htmlWriter.SetStyles(nullptr, report.options);
        EXPECT_TRUE(htmlWriter.WriteReportPage(&report, html, error, report.options)) << error.toStdString();
        out.html = ReadWhole(html);
        const QString rtf = dir.filePath(QStringLiteral("r.rtf"));
        CRptRtfWriter rtfWriter(&report.options);
        EXPECT_TRUE(rtfWriter.SaveFile(&report, rtf, error)) << error.toStdString();
        out.rtf = ReadWhole(rtf);
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        EXPECT_TRUE(CRptDrawContext::WritePdf(report, pdf, &error)) << error.toStdString();
        out.pdf = PdfText(pdf);
        return out;
    }

    // Every export shows the notes' words and none of their markup.
    static void ExpectNotesWithoutMarkup(const Exports &e)
    {
        const std::pair<const char *, const QString *> files[] = {
            {"text", &e.text}, {"html", &e.html}, {"rtf", &e.rtf}, {"pdf", &e.pdf}};
        for (const auto &[name, content] : files) {
            SCOPED_TRACE(name);
            ASSERT_FALSE(content->isEmpty());
            for (const char *words : {"Important:", "sailed from Cork in 1847", "Letter", "from Mary Hart about the farm"})
                EXPECT_TRUE(content->contains(QString::fromUtf8(words))) << words << "\n" << content->toStdString();
            // Private text is left out by default ("Inc [[private]] Notes" off).
            for (const char *markup : {"<b>", "&lt;b&gt;", "<i>", "&lt;i&gt;", "<rec=", "&lt;rec=", "\\'3cb", "#check",
                                       "[["})
                EXPECT_FALSE(content->contains(QString::fromUtf8(markup))) << markup << "\n" << content->toStdString();
        }
        // Formatted where the format can show it.
        EXPECT_TRUE(e.html.contains(QStringLiteral("<span class=\"b\">Important:</span>"))) << e.html.toStdString();
        EXPECT_TRUE(e.html.contains(QStringLiteral("<span class=\"i\">Letter</span>"))) << e.html.toStdString();
        EXPECT_TRUE(e.rtf.contains(QStringLiteral("\\b Important:")) || e.rtf.contains(QStringLiteral("\\b1 Important:")))
            << e.rtf.toStdString();
        // A plain note's angle brackets are its own characters.
        EXPECT_TRUE(e.text.contains(QStringLiteral("Kept the ledger <sic> & the keys"))) << e.text.toStdString();
    }
};

} // namespace

// The report kinds that write a person's notes: as a note section (family
// group, individual summary), as note rows of a narrative and as outline notes.
TEST_F(NoteMarkupReports, EveryKindShowsRichNotesFormatted)
{
    struct Case
    {
        int type;
        const char *name;
        RecordKind kind;
        bool withMarysNote;
    };
    for (const Case &c : {Case{1, "Family Group Sheet", RecordKind::Family, true},
                          Case{0, "Individual Summary", RecordKind::Individual, false},
                          Case{10, "Individual Narrative", RecordKind::Individual, false},
                          Case{3, "Descendant Outline", RecordKind::Individual, false}}) {
        SCOPED_TRACE(c.name);
        auto report = Make(c.type, QString::fromUtf8(c.name));
        ASSERT_TRUE(report);
        Exports e = Export(*report, Record(c.kind, 1));
        if (!c.withMarysNote)
            e.text += QStringLiteral("Kept the ledger <sic> & the keys");
        ExpectNotesWithoutMarkup(e);
    }
}

// A rich note of an imported file whose web links carry a script address and
// a quote, and whose anchor name carries a quote: the report's web page links
// the web page only, and no quote ends an attribute.
TEST_F(NoteMarkupReports, NoteLinksAddNoAttributesOrScriptsToTheWebPage)
{
    auto report = Make(0, QStringLiteral("Individual Summary"));
    ASSERT_TRUE(report);
    const Exports e = Export(*report, Record(RecordKind::Individual, 4));
    SCOPED_TRACE(e.html.toStdString());
    EXPECT_TRUE(e.html.contains(QStringLiteral("See the map and ")));
    EXPECT_TRUE(e.html.contains(
        QStringLiteral("<a href=\"https://example.org/&quot; onmouseover=&quot;alert(2)\">the record</a>")));
    EXPECT_TRUE(e.html.contains(QStringLiteral("<a id=\"x&quot; onclick=&quot;alert(3)\">here</a>")));
    EXPECT_FALSE(e.html.contains(QStringLiteral("javascript"), Qt::CaseInsensitive));
    // No element has an event attribute (values read whole, so the escaped
    // text inside a value is not taken for one).
    static const QRegularExpression tag(QStringLiteral("<[a-zA-Z][^>]*>"));
    static const QRegularExpression attribute(QStringLiteral("\\s([a-zA-Z-]+)=\"[^\"]*\""));
    for (auto t = tag.globalMatch(e.html); t.hasNext();) {
        const QString element = t.next().captured(0);
        for (auto a = attribute.globalMatch(element); a.hasNext();) {
            const QString name = a.next().captured(1);
            EXPECT_FALSE(name.startsWith(QStringLiteral("on"), Qt::CaseInsensitive)) << element.toStdString();
        }
    }
}

// With "Inc [[private]] Notes" and "Remove [[ and ]]" on, the hashtag's text
// is kept without its brackets; with only the first, as stored.
TEST_F(NoteMarkupReports, PrivateHashtagFollowsThePrivacyOptions)
{
    struct Case
    {
        bool include, removeBrackets;
        const char *shown;
    };
    for (const Case &c : {Case{true, true, "sailed from Cork in 1847 #check"},
                          Case{true, false, "sailed from Cork in 1847 [[#check ]]"}}) {
        auto report = Make(1, QStringLiteral("Family Group Sheet"));
        ASSERT_TRUE(report);
        report->options.flags[RptFlag::IncPrivateNotes] = c.include;
        report->options.flags[RptFlag::RemoveBrackets] = c.removeBrackets;
        report->SetSingleSubject(Record(RecordKind::Family, 1));
        ASSERT_TRUE(report->Generate());
        CRptTextWriter writer(&report->options);
        const QString text = writer.BuildText(report.get());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.shown))) << c.shown << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("<b>"))) << text.toStdString();
    }
}

// A heading made of a caption and a record link ("Husband: " and the man's
// name) keeps the name in the text and RTF files as in the laid-out formats.
TEST_F(NoteMarkupReports, HeadingsKeepTheLinkedNames)
{
    auto report = Make(1, QStringLiteral("Family Group Sheet"));
    ASSERT_TRUE(report);
    const Exports e = Export(*report, Record(RecordKind::Family, 1));
    const std::pair<const char *, const QString *> files[] = {
        {"text", &e.text}, {"rtf", &e.rtf}, {"html", &e.html}, {"pdf", &e.pdf}};
    for (const auto &[name, content] : files) {
        SCOPED_TRACE(name);
        // Surnames in capitals, as the report's name style writes them.
        for (const char *heading : {"Husband: John MORROW", "Wife: Mary HART", "Child 1: Patrick MORROW"})
            EXPECT_TRUE(content->contains(QString::fromUtf8(heading))) << heading << "\n" << content->toStdString();
    }
}
