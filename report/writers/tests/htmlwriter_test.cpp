// The web-page export: the golden page of a fixture report (headings,
// spans, lists, a configured-column table whose 33 % column adds no rule and
// whose 32 % column does, a definition list that keeps two cells of three,
// one rule for a class used twice), escaping of names, the style sheet's
// template and collected classes, and a page that cannot be written.

#include "report/writers/rpthtmlwriter.h"
#include "report/writers/tests/writerfixture.h"

#include "core/textfile.h"
#include "report/options/rptsettings.h"
#include "richtext/kwttotext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

std::vector<FixtureSection> HtmlSections()
{
    return {
        {Markup(QStringLiteral("Tom <Ash> & {Co} \\ Ltd")),
         QStringLiteral("Plain <b>bold ") + Markup(QStringLiteral("a<b & c")) +
             QStringLiteral("</b> after.\n"
                            "<indent=2>Indented once.\n"
                            "<indent=2>Indented again.\n"
                            "* First bullet\n"
                            "* Second bullet\n"
                            "<table=\"auto|auto|auto\",\"autostyle\",\"configcolindents\">\n"
                            "<row>Born:|1821|Galway</row>\n</table>\n"
                            "<table=\"auto|auto|auto\",\"autostyle\",\"noborder deflist\">\n"
                            "<row>Term|Meaning|Dropped</row>\n</table>\n"
                            "<align=c>Centred."),
         {{QStringLiteral("Notes"), QStringLiteral("<i>Note</i> text."), {}}}},
    };
}

void FixtureOptions(CRptSettings &o)
{
    // Column starts giving widths of 33 %, 32 % and 20 % of 8.27 inches.
    o.colStarts[0] = 0;
    o.colStarts[1] = 2729;
    o.colStarts[2] = 2729 + 2646;
    o.colStarts[3] = 2729 + 2646 + 1654;
    o.paraIndent = 250;   // 18 pt
}

// The single web page of a fixture report with one section of this body
// markup; the page's grid rules when asked for.
QString OneSectionPage(const char *body, QStringList *gridRules = nullptr)
{
    CWriterFixtureReport report({{QStringLiteral("H"), QString::fromUtf8(body), {}}});
    EXPECT_TRUE(report.Generate());
    CNewRptFormatterHtml writer;
    writer.SetStyles(nullptr, report.options);
    const QString page = writer.BuildReportPage(&report, QStringLiteral("index.html"), report.options);
    if (gridRules)
        *gridRules = writer.GridCssRules();
    return page;
}

} // namespace

TEST(HtmlWriter, GoldenPageOfAFixtureReport)
{
    CWriterFixtureReport report(HtmlSections());
    FixtureOptions(report.options);
    ASSERT_TRUE(report.Generate());
    CNewRptFormatterHtml writer;
    writer.SetStyles(nullptr, report.options);
    const QString page = writer.BuildReportPage(&report, QStringLiteral("index.html"), report.options);
    const char *expected = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8" />
<meta name="viewport" content="width=device-width, initial-scale=1.0" />
<link rel="stylesheet" type="text/css" href="qkstyle.css" />
</head>
<body>
<div class="qkcontent qkpageInd">
<h1 class="QkHdg1">Tom &lt;Ash&gt; &amp; {Co} \ Ltd</h1>
<div class="qksection qksecdata">
<p>Plain <span class="b">bold a&lt;b &amp; c</span> after.</p>
<p class="QkIndent2-36">Indented once.</p>
<p class="QkIndent2-36">Indented again.</p>
<ul>
<li><p>First bullet</p></li>
<li><p>Second bullet</p></li>
</ul>
<table class="qkstdtable">
<col class="qkcolw33 QkLbl2" /><col class="qkcolw32 QkDat2" /><col class="qkcolw20 QkDat2" />
<tr><td class="qkseclabel"><p>Born:</p></td>
<td class="qksecdata"><p>1821</p></td>
<td class="qksecdata"><p>Galway</p></td></tr>
</table>
<dl class="QkDefList"><div class="qksecdata">
<dt>Term</dt>
<dd><p>Meaning</p></dd>
</div>
</dl>
<p class="qktextc">Centred.</p>
</div>
<h2 class="QkHdg2">Notes</h2>
<div class="qksection qksecdata">
<p><span class="i">Note</span> text.</p>
</div>
</div>
</body>
</html>
)";
    EXPECT_EQ(page.toStdString(), std::string(expected));
    // One rule for the indent used twice; the template defines qkcolw33 and qkcolw20.
    EXPECT_EQ(writer.CssRules(), QStringList({QStringLiteral(".QkIndent2-36 { margin-left: 36pt; }"),
                                              QStringLiteral(".qkcolw32 { width: 32%; }")}));
}

TEST(HtmlWriter, SpansSizesCitationsAndResponsiveTables)
{
    struct Case
    {
        const char *name;
        const char *body;
        const char *contains;   // in the page
    };
    const Case cases[] = {
        // Bold left open in one paragraph carries into the next of the body.
        {"bold carries", "<b>one\ntwo", "<p><span class=\"b\">two</span></p>"},
        // A paragraph of formatting alone still has content.
        {"only formatting", "<b></b>", "<p>&#160;</p>"},
        // A web address without a scheme gets one in the link.
        {"web link", "<web=\"www.example.org\",\"Example\">", "<a href=\"http://www.example.org\">Example</a>"},
        // Two spans of the same width give one grid rule.
        {"responsive", "<table=\"auto|auto|auto\",\"autostyle\",\"responsive\">\n<row>a<|>|b</row>\n<row>c<|>|d</row>\n</table>",
         "<li class=\"qkcol1 qkcolspan2 qkseclabel\">"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList gridRules;
        const QString page = OneSectionPage(c.body, &gridRules);
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.contains))) << page.toStdString();
        if (QByteArray(c.name) == "responsive")
            EXPECT_EQ(gridRules, QStringList({QStringLiteral(".qkcolspan2 { grid-column-start: span 2; }")}));
    }
}

// Web links and anchors come from notes, which come from imported files: an
// address or a name cannot end its attribute (quotes and angle brackets are
// escaped), and only web pages and mail are linked; any other address leaves
// the words without a link.
TEST(HtmlWriter, LinksAndAnchorsCannotAddAttributesOrScripts)
{
    struct Case
    {
        const char *name;
        const char *body;
        const char *contains;   // in the page
        const char *never;      // nowhere in the page
    };
    const Case cases[] = {
        {"script address", "<web=\"javascript:alert(1)\",\"Click\">", "<p>Click</p>", "javascript"},
        {"script in capitals after a blank", "<web=\" JavaScript:alert(1)\",\"Click\">", "<p>Click</p>",
         "<a "},
        {"data address", "<web=\"data:text/html,<b>x</b>\",\"Data\">", "<p>Data</p>", "data:"},
        {"file address", "<web=\"file:///etc/passwd\",\"File\">", "<p>File</p>", "<a "},
        {"bare scheme", "<web=\"https://\",\"Nothing\">", "<p>Nothing</p>", "<a "},
        {"quote in a web address", "<web=\"https://example.org/\\\" onmouseover=\\\"alert(2)\",\"Site\">",
         "<a href=\"https://example.org/&quot; onmouseover=&quot;alert(2)\">Site</a>", "\" onmouseover"},
        {"angle brackets in a web address", "<web=\"http://x.org/\\\"><script>y</script>\",\"X\">",
         "<a href=\"http://x.org/&quot;&gt;&lt;script&gt;y&lt;/script&gt;\">X</a>", "<script"},
        {"mail", "<web=\"mailto:ann@example.org\",\"Ann\">", "<a href=\"mailto:ann@example.org\">Ann</a>",
         "javascript"},
        {"web page in capitals", "<web=\"HTTPS://Example.org\",\"Ex\">", "<a href=\"HTTPS://Example.org\">Ex</a>",
         "javascript"},
        {"quote in an anchor", "<anchor=\"a\\\" onclick=\\\"x\",\"Here\">",
         "<a id=\"a&quot; onclick=&quot;x\">Here</a>", "\" onclick"},
        {"angle brackets in an anchor", "<anchor=\"b\\\"><script>z</script>\",\"There\">",
         "<a id=\"b&quot;&gt;&lt;script&gt;z&lt;/script&gt;\">There</a>", "<script"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = OneSectionPage(c.body);
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.contains))) << page.toStdString();
        EXPECT_FALSE(page.contains(QString::fromUtf8(c.never), Qt::CaseInsensitive)) << page.toStdString();
    }
}

TEST(HtmlWriter, PageAndStyleSheetFilesAndAnUnwritableFolder)
{
    CWriterFixtureReport report(HtmlSections());
    FixtureOptions(report.options);
    ASSERT_TRUE(report.Generate());
    QTemporaryDir dir;
    const QString web = dir.path() + QStringLiteral("/web");
    ASSERT_TRUE(QDir().mkpath(web));
    ASSERT_TRUE(UtSaveTextFile(web + QStringLiteral("/qkstyle.css"),
                               QStringLiteral("body { color: <<~TEXT_COL~>>; }\n<<~DYNAMIC_GRID_CSS~>>\n"
                                              ".x { width: <<~LOGO_WIDTH~>>px; }\n"
                                              "a { color: <<~LINK~>>; } .m { color: <<~MENU_TEXT_COL~>>; }\n"
                                              ".f { color: <<~FOOTER_LINK_HOVER_COL~>>; } .n { color: <<~NOPE~>>; }\n"),
                               CUtTextFile::Utf8));
    CNewRptFormatterHtml::SetTemplateFolder(web);
    CNewRptFormatterHtml writer;
    writer.SetStyles(nullptr, report.options);
    QString error;
    const QString page = dir.path() + QStringLiteral("/index.html");
    ASSERT_TRUE(writer.WriteReportPage(&report, page, error, report.options)) << error.toStdString();
    const QString css = dir.path() + QStringLiteral("/qkstyle.css");
    ASSERT_TRUE(writer.WriteHtmlStyleSheet(css, nullptr, 0, error, 0, 0, report.options)) << error.toStdString();
    ASSERT_TRUE(writer.WriteHtmlBaseCss(css));
    CNewRptFormatterHtml::SetTemplateFolder(QString());
    QString text;
    ASSERT_TRUE(UtLoadTextFile(page, &text, CUtTextFile::Utf8));
    EXPECT_TRUE(text.contains(QStringLiteral("Tom &lt;Ash&gt; &amp; {Co} \\ Ltd")));
    ASSERT_TRUE(UtLoadTextFile(css, &text, CUtTextFile::Utf8));
    // No colour table: the default colours; a name that starts a known one
    // takes its colour, an unknown one stays as written; the number is filled.
    EXPECT_TRUE(text.contains(QStringLiteral("body { color: 000000; }"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("a { color: 808080; } .m { color: ECE7E3; }"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(".f { color: 808080; } .n { color: <<~NOPE~>>; }")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(".x { width: 0px; }"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(".QkHdg1 {"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(".qkcolw32 { width: 32%; }\r\n.b { font-weight: bold; }")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(".qksecdata { height: auto;"))) << text.toStdString();

    // A page into a folder that cannot be written: the message and no file.
    const QString locked = dir.path() + QStringLiteral("/locked");
    ASSERT_TRUE(UtSaveTextFile(locked, QStringLiteral("x"), CUtTextFile::Utf8));
    const QString target = locked + QStringLiteral("/index.html");
    CNewRptFormatterHtml second;
    second.SetStyles(nullptr, report.options);
    EXPECT_FALSE(second.WriteReportPage(&report, target, error, report.options));
    EXPECT_EQ(error, QStringLiteral("Unable to open file %1.  Please ensure that the file is not currently open in "
                                    "another application.")
                         .arg(target));
    EXPECT_FALSE(QFile::exists(target));
}

// The shipped template names its colours bare: a report page gets the
// default colours there (not the names, which no browser reads), and its
// responsive tables get a grid of their own column count.
TEST(HtmlWriter, ShippedTemplateColoursAndTableGrids)
{
    CWriterFixtureReport report(HtmlSections());
    FixtureOptions(report.options);
    ASSERT_TRUE(report.Generate());
    QTemporaryDir dir;
    const QString web = dir.path() + QStringLiteral("/web");
    ASSERT_TRUE(QDir().mkpath(web));
    ASSERT_TRUE(UtSaveTextFile(web + QStringLiteral("/qkstyle.css"),
                               QStringLiteral("body { color: TEXT_COL; background: BACK_COL; }\n"
                                              "a:hover { color: LINK_HOVER_COL; }\n.logo { max-width: LOGO_WIDTHpx; }\n"
                                              ".MY_TEXT_COLOUR { }\n"
                                              ".c2 { color: MENU_TEXT_COL; }\n.c3 { color: MENU_TEXT_HOVER_COL; }\n"
                                              ".c4 { color: MENU_BAR_COL; }\n.c5 { color: LINK_COL; }\n"
                                              ".c7 { color: INDEX_UNUSED_COL; }\n.c8 { color: FOOTER_LINK_COL; }\n"
                                              ".c9 { color: FOOTER_LINK_HOVER_COL; }\n.c10 { color: HEADER_TEXT_COL; }\n"),
                               CUtTextFile::Utf8));
    CNewRptFormatterHtml::SetTemplateFolder(web);
    CNewRptFormatterHtml writer;
    writer.SetStyles(nullptr, report.options);
    QString error;
    const QString page = dir.path() + QStringLiteral("/index.html");
    ASSERT_TRUE(writer.WriteReportPage(&report, page, error, report.options)) << error.toStdString();
    const QString css = dir.path() + QStringLiteral("/qkstyle.css");
    ASSERT_TRUE(writer.WriteHtmlStyleSheet(css, nullptr, 0, error, 0, 0, report.options));
    ASSERT_TRUE(writer.WriteHtmlBaseCss(css));
    CNewRptFormatterHtml::SetTemplateFolder(QString());
    QString text;
    ASSERT_TRUE(UtLoadTextFile(css, &text, CUtTextFile::Utf8));
    EXPECT_TRUE(text.contains(QStringLiteral("body { color: #000000; background: #ffffff; }"), Qt::CaseInsensitive))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("a:hover { color: #515151; }"))) << text.toStdString();
    // The default colour of every site colour.
    for (const char *rule : {".c2 { color: #ECE7E3; }", ".c3 { color: #ECE7E3; }", ".c4 { color: #808080; }",
                             ".c5 { color: #808080; }", ".c7 { color: #E9E9E9; }", ".c8 { color: #B1B1B1; }",
                             ".c9 { color: #808080; }", ".c10 { color: #808080; }"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(rule))) << rule;
    EXPECT_TRUE(text.contains(QStringLiteral(".logo { max-width: 0px; }")));
    EXPECT_TRUE(text.contains(QStringLiteral(".MY_TEXT_COLOUR { }")));   // not a variable
    EXPECT_TRUE(text.contains(QStringLiteral("ul.qkTable {")));
    EXPECT_TRUE(text.contains(QStringLiteral(".qkcols3 { grid-template-columns: max-content repeat(2, auto); }")));
    QString html;
    ASSERT_TRUE(UtLoadTextFile(page, &html, CUtTextFile::Utf8));
    if (html.contains(QStringLiteral("<ul class=\"qkTable")))
        EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<ul class=\"qkTable qkcols[1-8]\">"))));
}

// Tables laid out at the options' column starts share one grid template of
// those widths in every section, whatever sits beside them; other responsive
// tables keep the style sheet's template by column count.
TEST(HtmlWriter, ColumnStartTablesShareTheirGridInEverySection)
{
    const QString fixed = QStringLiteral("<table=\"auto|auto|auto\",\"autostyle\",\"responsive configcolindents\">\n"
                                         "<row>Birth<|>1842<|>Heptonstall</row>\n</table>");
    struct Case
    {
        const char *name;
        int starts[4];
        const char *templateClass, *rule;
    } cases[] = {
        {"default starts", {200, 1500, 3500, 5000}, "qkcolsat3-94-144",
         ".qkcolsat3-94-144 { grid-template-columns: minmax(min-content, 94pt) minmax(min-content, 144pt) auto; }"},
        {"wider label column", {0, 2000, 3000, 5000}, "qkcolsat3-144-72",
         ".qkcolsat3-144-72 { grid-template-columns: minmax(min-content, 144pt) minmax(min-content, 72pt) auto; }"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CWriterFixtureReport report({{QStringLiteral("Events"), fixed, {}},
                                     {QStringLiteral("Marriage"), QStringLiteral("Spouse: Mary\n") + fixed, {}}});
        std::copy(std::begin(c.starts), std::end(c.starts), report.options.colStarts);
        ASSERT_TRUE(report.Generate());
        CNewRptFormatterHtml writer;
        writer.SetStyles(nullptr, report.options);
        const QString page = writer.BuildReportPage(&report, QStringLiteral("index.html"), report.options);
        const QString ul = QStringLiteral("<ul class=\"qkTable %1\">").arg(QString::fromLatin1(c.templateClass));
        EXPECT_EQ(page.count(ul), 2) << page.toStdString();
        EXPECT_TRUE(writer.GridCssRules().contains(QString::fromLatin1(c.rule))) << writer.GridCssRules().join(u'\n').toStdString();
    }
    CWriterFixtureReport report({{QStringLiteral("H"),
                                  QStringLiteral("<table=\"auto|auto\",\"autostyle\",\"responsive\">\n<row>a<|>b</row>\n</table>"),
                                  {}}});
    ASSERT_TRUE(report.Generate());
    CNewRptFormatterHtml writer;
    writer.SetStyles(nullptr, report.options);
    EXPECT_TRUE(writer.BuildReportPage(&report, QStringLiteral("index.html"), report.options)
                    .contains(QStringLiteral("<ul class=\"qkTable qkcols2\">")));
    EXPECT_FALSE(writer.GridCssRules().join(u'\n').contains(QStringLiteral("qkcolsat")));
}

// A note's blank line between paragraphs is one empty paragraph, and the
// body's paragraphs carry no margins of their own, so the page shows one blank
// line there as the printed page does.
TEST(HtmlWriter, BlankLineOfANoteIsOneEmptyLine)
{
    CWriterFixtureReport report({{QStringLiteral("Note"), QStringLiteral("First.\n\nSecond."), {}}});
    ASSERT_TRUE(report.Generate());
    CNewRptFormatterHtml writer;
    writer.SetStyles(nullptr, report.options);
    const QString page = writer.BuildReportPage(&report, QStringLiteral("index.html"), report.options);
    EXPECT_TRUE(page.contains(QStringLiteral("<p>First.</p>\n<p>&#160;</p>\n<p>Second.</p>\n"))) << page.toStdString();
    QTemporaryDir dir;
    const QString css = dir.path() + QStringLiteral("/qkstyle.css");
    QFile sheet(css);   // the base rules go after the template's
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.close();
    ASSERT_TRUE(writer.WriteHtmlBaseCss(css));
    QString text;
    ASSERT_TRUE(UtLoadTextFile(css, &text, CUtTextFile::Utf8));
    EXPECT_TRUE(text.contains(QStringLiteral("div.qksection > p { margin-top: 0; margin-bottom: 0; }")));
}
