// The RTF export: the document read back by the program's RTF reader gives
// the report's texts and tables; the head's literals; escaping of braces,
// backslashes and characters past 255; header fields and mirrored headers;
// a write into a folder that cannot be written leaves neither the target
// nor the temporary file; a book's contents and index as fields.

#include "report/writers/rptrtfwriter.h"
#include "report/writers/tests/writerfixture.h"

#include "core/textfile.h"
#include "report/options/rptsettings.h"
#include "richtext/kwttotext.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"
#include "testing/rtfcheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

std::vector<FixtureSection> RtfSections()
{
    return {
        {Markup(QStringLiteral("Tom <Ash> & {Co} \\ Ltd")),
         QStringLiteral("Plain <b>bold</b> and <i>italic</i> text with ") + Markup(QStringLiteral("{braces} \\ \u0101")) +
             QStringLiteral(".\n"
                            "<table=\"1800|auto\",\"autostyle\">\n<row>Born:|3 May 1821, Galway</row>\n"
                            "<row>Died:|1890, Boston</row>\n</table>\n"
                            "* A bullet\n"
                            "Closing words."),
         {{QStringLiteral("Notes"), QStringLiteral("Note text."), {}}}},
    };
}

} // namespace

TEST(RtfWriter, ReadBackGivesTheTextsAndTables)
{
    CWriterFixtureReport report(RtfSections());
    ASSERT_TRUE(report.Generate());
    CRptRtfWriter writer(&report.options);
    const QString rtf = writer.BuildDocument(&report);
    // The file form: characters past 255 as \u escapes.
    CRichText read;
    ASSERT_TRUE(RtfToRichText(QStringLiteral("Arial"), 20, &read, rtf.toLatin1())) << rtf.toStdString();
    const QString &text = read.text;
    for (const char *piece : {"Plain ", "bold", "italic", "Closing words.", "Note text.", "Born:", "3 May 1821, Galway",
                              "Died:", "1890, Boston", "A bullet"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<table"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("<row")), 2) << text.toStdString();
}

TEST(RtfWriter, HeadLiteralsAndEscapes)
{
    CWriterFixtureReport report(RtfSections());
    report.options.footerTexts[1] = QStringLiteral("Page =Page()");
    ASSERT_TRUE(report.Generate());
    CRptRtfWriter writer(&report.options);
    const QString rtf = writer.BuildDocument(&report);
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi\n{\\fonttbl\n{\\f0 \\f"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("}\n{\\colortbl;\\red0\\green0\\blue0;")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\stylesheet\n{\\widctlpar\\adjustright \\fs20\\cgrid \\snext0 Normal;}\n"
                                            "{\\s1\\keepn\\widctlpar\\adjustright\\cgrid\\sb")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\s4\\keepn\\widctlpar\\adjustright\\cgrid\\sb0\\sa0\\sbasedon0\\snext0 "
                                            "Section Label;}\n")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\*\\cs10 \\additive Default Paragraph Font;}\n}\n\\paperw")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\margl720\\margr720\\margt720\\margb720\\pgnstart1\n")));
    // Record Start puts heading 1 on a new page.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pagebb\\plain\\f")));
    EXPECT_TRUE(rtf.contains(QStringLiteral(" Page \\chpgn \\tab"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Tom <Ash> & \\{Co\\} \\\\ Ltd\n")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\{braces\\} \\\\ \u0101")));
    EXPECT_TRUE(rtf.endsWith(QStringLiteral("}\n")));

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.rtf");
    QString error;
    ASSERT_TRUE(writer.SaveFile(&report, path, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\\{braces\\} \\\\ \\u257?")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("{\\rtf1\\ansi\r\n"));
    // Only the document is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("out.rtf")}));
}

TEST(RtfWriter, EmptyReportMirroredHeadersAndAnUnwritableFolder)
{
    CWriterFixtureReport empty({});
    empty.DeleteEntries();
    CRptRtfWriter emptyWriter(&empty.options);
    // Black alone in the colour table unless a style asks for another.
    EXPECT_EQ(emptyWriter.BuildDocument(&empty).count(QStringLiteral("\\red")), 1);

    CWriterFixtureReport report({});
    report.options.mirrorPages = true;
    report.options.headerTexts[0] = QStringLiteral("LEFT");
    report.options.headerTexts[2] = QStringLiteral("RIGHT");
    ASSERT_TRUE(report.Generate());
    CRptRtfWriter writer(&report.options);
    const QString rtf = writer.BuildDocument(&report);
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\facingp\\margmirror")));
    const qsizetype left = rtf.indexOf(QStringLiteral("{\\headerl"));
    const qsizetype right = rtf.indexOf(QStringLiteral("{\\headerr"));
    ASSERT_GE(left, 0);
    ASSERT_GT(right, left);
    const QString leftPage = rtf.mid(left, right - left);
    EXPECT_LT(leftPage.indexOf(QStringLiteral("RIGHT")), leftPage.indexOf(QStringLiteral("LEFT"))) << leftPage.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\footerr\\pard\\widctlpar {\\tqc")));
    EXPECT_TRUE(rtf.endsWith(QStringLiteral("}\n}\n")));

    QTemporaryDir dir;
    const QString locked = dir.path() + QStringLiteral("/locked");
    ASSERT_TRUE(UtSaveTextFile(locked, QStringLiteral("x"), CUtTextFile::Utf8));
    const QString target = locked + QStringLiteral("/out.rtf");
    QString error;
    EXPECT_FALSE(writer.SaveFile(&report, target, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to open file "))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("locked")}));
}

// Character formatting where it stands: openings, closings back to the value
// in force below (the body style, or a font opened before a style), sizes
// relative to the body style and colours entered in the colour table.
TEST(RtfWriter, CharacterFormattingClosesToTheValueBelow)
{
    struct Case
    {
        const char *name;
        const char *body;
        const char *pattern;   // a regular expression the document must match
    };
    const Case cases[] = {
        {"bold", "a<b>x</b>y", R"(a\\b x\\b0 y)"},
        {"italic in bold", "<b><i>x</i></b>y", R"(\\b \\i x\\i0 \\b0 y)"},
        // "+4" is four points: 8 half points on the 10-point body style.
        {"size from the body style", "<fs=\"+4\">big</fs>small", R"(\\fs28 big\\fs20 small)"},
        {"colour", "<clr=\"FF0000\">red</clr>x", R"(\\cf(\d+) red\\cf1 x)"},
        {"style closed restores the font below", "<font=\"Courier New\"><style=\"caption\">x</style>y",
         R"(x\\b0 \\i0 \\ul0 \\strike0 \\cf1 \\fs20 \\f(\d+) y)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CWriterFixtureReport report({{QStringLiteral("H"), QString::fromUtf8(c.body), {}}});
        ASSERT_TRUE(report.Generate());
        CRptRtfWriter writer(&report.options);
        const QString rtf = writer.BuildDocument(&report);
        const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(c.pattern)).match(rtf);
        ASSERT_TRUE(m.hasMatch()) << rtf.toStdString();
        if (QByteArray(c.name) == "colour")
            EXPECT_TRUE(rtf.contains(QStringLiteral("\\red0\\green0\\blue0;\\red255\\green0\\blue0;")))
                << rtf.toStdString();
        if (QByteArray(c.name).startsWith("style closed"))
            EXPECT_TRUE(rtf.contains(QStringLiteral("{\\f%1 \\fnil Courier New;}").arg(m.captured(1))))
                << rtf.toStdString();
    }
}

// A heading's rules are drawn in the report's line colour ("Lines" of the
// report colours), as the report's pages draw them, not in the heading's
// text colour.
TEST(RtfWriter, HeadingRulesInTheReportsLineColour)
{
    CWriterFixtureReport report({{QStringLiteral("Record"), QStringLiteral("Body."), {}}});
    report.options.hdgStyles[0] = {1, 1, 24, 8, 100, 4};
    report.options.fontColours[0] = Rgb(200, 0, 0);
    report.options.colours[2].colour = Rgb(0, 160, 0);
    ASSERT_TRUE(report.Generate());
    CRptRtfWriter writer(&report.options);
    const QString rtf = writer.BuildDocument(&report);
    const QRegularExpressionMatch table = QRegularExpression(QStringLiteral("\\{\\\\colortbl;(.*?)\\}")).match(rtf);
    ASSERT_TRUE(table.hasMatch()) << rtf.toStdString();
    const QStringList colours = table.captured(1).split(u';', Qt::SkipEmptyParts);
    const qsizetype green = colours.indexOf(QStringLiteral("\\red0\\green160\\blue0")) + 1;
    ASSERT_GT(green, 0) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\brdrt\\brdrs\\brdrw20\\brdrcf%1\\brsp20\\brdrb\\brdrs\\brdrw20\\brdrcf%1")
                                 .arg(green)))
        << rtf.toStdString();
}

// A book's contents and index parts are TOC and INDEX fields whose result is
// the given lines (escaped); an index mark of a report part is an \xe entry
// whose colons are no sub-entry marks.
// Without the book's styles the report's heading and body styles stand in;
// an empty index is still a whole field.
TEST(RtfWriter, BookContentsAndIndexAreFields)
{
    using namespace LindorelTest;
    struct Case
    {
        const char *name;
        std::vector<std::pair<QString, QString>> contents, index;
    };
    const Case cases[] = {
        {"lines",
         {{QStringLiteral("1.  Early {years} \\ more"), QStringLiteral("1")}, {QStringLiteral("Index"), QStringLiteral("3")}},
         {{QStringLiteral("Ash, John"), QStringLiteral("1-2")}, {QStringLiteral("Leeds"), QStringLiteral("2")}}},
        {"empty", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CWriterFixtureReport contents({});
        CWriterFixtureReport body({{Markup(QStringLiteral("Early {years}")),
                                    QStringLiteral("John<index=\"Ash, John\"> lived in Leeds<index=\"Leeds\"> "
                                                   "as a teacher<index=\"Occupation: Teacher\">."),
                                    {}}});
        CWriterFixtureReport index({});
        for (CWriterFixtureReport *r : {&contents, &body, &index})
            ASSERT_TRUE(r->Generate());
        std::vector<CRptRtfBookPart> parts(3);
        parts[0].report = &contents;
        parts[0].content = CRptRtfBookPart::kContentsPart;
        parts[0].heading = QStringLiteral("Contents");
        parts[0].lines = c.contents;
        parts[1].report = &body;
        parts[2].report = &index;
        parts[2].content = CRptRtfBookPart::kIndexPart;
        parts[2].heading = QStringLiteral("Index");
        parts[2].lines = c.index;
        CRptRtfWriter writer(nullptr);
        const QByteArray rtf = writer.BuildBookDocument(parts, nullptr, nullptr).toLatin1();
        EXPECT_TRUE(RtfBracesBalanced(rtf)) << rtf.constData();
        QStringList toc, entries;
        for (const auto &[title, page] : c.contents)
            toc.append(title + u'\t' + page);
        for (const auto &[text, pages] : c.index)
            entries.append(text + u' ' + pages);
        EXPECT_TRUE(rtf.contains("{\\field\\flddirty\\fldedit{\\*\\fldinst TOC}{\\fldrslt "));
        EXPECT_TRUE(rtf.contains("{\\field\\flddirty\\fldedit{\\*\\fldinst INDEX}{\\fldrslt "));
        EXPECT_EQ(RtfFieldResultLines(rtf, "TOC"), toc) << rtf.constData();
        EXPECT_EQ(RtfFieldResultLines(rtf, "INDEX"), entries) << rtf.constData();
        // An entry's colon stays part of it: no sub-entry "Teacher" under
        // "Occupation" when the word processor builds the index again.
        EXPECT_EQ(RtfIndexEntries(rtf), (QStringList{QStringLiteral("Ash, John"), QStringLiteral("Leeds"),
                                                     QStringLiteral("Occupation: Teacher")}));
        EXPECT_TRUE(rtf.contains("{\\xe\\v Occupation\\\\: Teacher}")) << rtf.constData();
        // Only the report's own heading is a heading paragraph.
        EXPECT_EQ(rtf.count("\\pard\\plain\\s1"), 1);
        EXPECT_TRUE(rtf.contains(" Early \\{years\\}\n"));
        EXPECT_TRUE(rtf.contains(" Contents\n"));
    }
}

// A book's title page: centred lines in the title styles, the empty lines
// between the blocks, lines not given left out. Every section of the book
// starts with its page numbering and running heads; the first part and every
// chapter (not one on the same page) have a first page without a header and
// with only the footer's centre.
TEST(RtfWriter, BookTitlePageAndSectionStarts)
{
    using namespace LindorelTest;
    CWriterFixtureReport title({});
    CWriterFixtureReport chapter({{QStringLiteral("Early years"), QStringLiteral("Text of the chapter."), {}}});
    CWriterFixtureReport sameAfter({{QStringLiteral("More"), QStringLiteral("Runs on."), {}}});
    CWriterFixtureReport plain({{QStringLiteral("Notes"), QStringLiteral("A new page."), {}}});
    for (CWriterFixtureReport *r : {&title, &chapter, &sameAfter, &plain}) {
        r->options.headerTexts[0] = QStringLiteral("Head =Title()");
        r->options.footerTexts[1] = QStringLiteral("Page =Page()");
        r->options.footerTexts[2] = QStringLiteral("Right foot");
        r->options.headerLine = true;
        r->options.footerLine = true;
        ASSERT_TRUE(r->Generate());
    }
    std::vector<CRptRtfBookPart> parts(4);
    parts[0].report = &title;
    parts[0].content = CRptRtfBookPart::kTitlePart;
    parts[0].titleLines = {QStringLiteral("The Ash Family"), QString(), QStringLiteral("Jane Ash"), QString(),
                           QStringLiteral("2024 {draft}"), QString()};
    parts[0].noHeader = parts[0].noFooter = true;
    parts[0].romanNumbers = true;
    parts[0].chapterStart = true;
    parts[1].report = &chapter;
    parts[1].startOn = 1;
    parts[1].restartNumbers = true;
    parts[1].chapterStart = true;
    parts[2].report = &sameAfter;
    parts[2].startOn = 2;
    parts[2].chapterStart = true;
    parts[3].report = &plain;
    LogFont fonts[6];
    const unsigned colours[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        fonts[i].lfFaceName = QStringLiteral("Georgia");
        fonts[i].lfHeight = 30 - 3 * i;   // title 30 points, subtitle 27, author 24, publication 21...
    }
    CRptRtfWriter writer(nullptr);
    const QByteArray rtf = writer.BuildBookDocument(parts, fonts, colours).toLatin1();
    ASSERT_TRUE(RtfBracesBalanced(rtf)) << rtf.constData();

    // The sections: the first part's, then a break before every part but the
    // one on the same page.
    const qsizetype chapterAt = rtf.indexOf("\\sect\\sectd\\sbkodd");
    const qsizetype plainAt = rtf.indexOf("\\sect\\sectd\\sbkpage");
    ASSERT_GT(chapterAt, 0);
    ASSERT_GT(plainAt, chapterAt);
    EXPECT_EQ(rtf.count("\\sect\\sectd"), 2);
    const QByteArray titleSection = rtf.mid(rtf.indexOf("\\sectd"), chapterAt - rtf.indexOf("\\sectd"));
    const QByteArray chapterSection = rtf.mid(chapterAt, plainAt - chapterAt);
    const QByteArray plainSection = rtf.mid(plainAt);

    // The title page: every paragraph a centred line; two empty lines before
    // each block; the subtitle, second author and second publication line,
    // not given, are left out.
    const qsizetype titleBody = titleSection.lastIndexOf("}}\n") + 3;
    const QString titleText = RtfPlainText(titleSection, titleBody, titleSection.size());
    EXPECT_EQ(titleText.split(u'\n'), (QStringList{QString(), QString(), QStringLiteral("The Ash Family"), QString(),
                                                   QString(), QStringLiteral("Jane Ash"), QString(), QString(),
                                                   QStringLiteral("2024 {draft}"), QString()}))
        << titleSection.constData();
    EXPECT_EQ(titleSection.count("\\pard \\qc\\li0\\widctlpar\\adjustright"), 9);
    // Every other paragraph is one of the four running-head bands or the
    // part's closing one.
    EXPECT_EQ(titleSection.count("\\pard"), 9 + 4 + 1) << titleSection.constData();
    EXPECT_FALSE(titleSection.contains("\\s1"));
    EXPECT_TRUE(titleSection.contains("\\fs60\\cf1 The Ash Family"));
    EXPECT_TRUE(titleSection.contains("\\fs48\\cf1 Jane Ash"));
    EXPECT_TRUE(titleSection.contains("\\fs42\\cf1 2024 \\{draft\\}"));

    // The title page has neither running head; its first page is a first
    // page of its own, with roman numbers.
    EXPECT_TRUE(titleSection.startsWith("\\sectd\\pgnlcrm\n\\titlepg{\\headerf \\pard \\widctlpar {\\tqc"))
        << titleSection.constData();
    EXPECT_FALSE(titleSection.contains("Head "));
    EXPECT_FALSE(titleSection.contains("\\chpgn"));
    EXPECT_FALSE(titleSection.contains("\\brdr"));

    // A chapter: numbers from 1, its first page without the header and with
    // the page number alone below the footer's rule, the pages after it with
    // both running heads.
    EXPECT_TRUE(chapterSection.startsWith("\\sect\\sectd\\sbkodd\\pgnrestart\\pgnstarts1\\pgndec\n\\titlepg"))
        << chapterSection.constData();
    const qsizetype headerF = chapterSection.indexOf("{\\headerf ");
    const qsizetype footerF = chapterSection.indexOf("{\\footerf ");
    const qsizetype header = chapterSection.indexOf("{\\header ");
    const qsizetype footer = chapterSection.indexOf("{\\footer ");
    ASSERT_GE(headerF, 0);
    ASSERT_GT(footerF, headerF);
    ASSERT_GT(header, footerF);
    ASSERT_GT(footer, header);
    const QByteArray firstHeader = chapterSection.mid(headerF, footerF - headerF);
    const QByteArray firstFooter = chapterSection.mid(footerF, header - footerF);
    EXPECT_EQ(RtfPlainText(firstHeader, 0, firstHeader.size()), QStringLiteral("\t\t\n"));
    EXPECT_FALSE(firstHeader.contains("\\brdr"));
    EXPECT_TRUE(firstFooter.startsWith("{\\footerf \\pard \\brdrt\\brdrs\\brdrw15\\brsp20\\widctlpar {\\tqc"))
        << firstFooter.constData();
    EXPECT_TRUE(firstFooter.contains("\\tab "));
    EXPECT_EQ(RtfPlainText(firstFooter, 0, firstFooter.size()), QStringLiteral("\tPage \t\n"))
        << firstFooter.constData();
    EXPECT_TRUE(firstFooter.contains("Page \\chpgn "));
    const QByteArray running = chapterSection.mid(header, chapterSection.indexOf("\\pard\\plain") - header);
    EXPECT_TRUE(running.startsWith("{\\header \\pard \\brdrb\\brdrs\\brdrw15\\brsp20\\widctlpar {\\tqc"));
    EXPECT_TRUE(running.contains(" Head Fixture"));
    EXPECT_TRUE(running.contains("Page \\chpgn \\tab "));
    EXPECT_TRUE(running.contains(" Right foot\\par}}"));

    // The part on the same page starts no section and no first page; a part
    // that is no chapter has no first page of its own.
    EXPECT_EQ(rtf.count("\\titlepg"), 2);
    EXPECT_TRUE(plainSection.startsWith("\\sect\\sectd\\sbkpage\\pgndec\n{\\header \\pard")) << plainSection.constData();
}

// A table inside a table cell is written with the nesting forms (\itap2,
// \nestcell, \nestrow) and the document still reads back with both tables'
// texts.
TEST(RtfWriter, NestedTableUsesTheNestingForms)
{
    CWriterFixtureReport report({{Markup(QStringLiteral("Nested")),
                                  QStringLiteral("<table=\"auto|auto\">\n<row>Outer label|"
                                                 "<table=\"auto|auto\">\n<row>Inner A|Inner B</row>\n</table>"
                                                 "</row>\n</table>\nAfter."),
                                  {}}});
    ASSERT_TRUE(report.Generate());
    CRptRtfWriter writer(&report.options);
    const QString rtf = writer.BuildDocument(&report);
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\itap2"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\nestcell ")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\nestrow")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\itap3")));
    CRichText read;
    ASSERT_TRUE(RtfToRichText(QStringLiteral("Arial"), 20, &read, rtf.toLatin1())) << rtf.toStdString();
    for (const char *piece : {"Outer label", "Inner A", "Inner B", "After."})
        EXPECT_TRUE(read.text.contains(QLatin1String(piece))) << piece << "\n" << read.text.toStdString();
    // Braces balance over the whole document.
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == u'\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == u'{' ? 1 : rtf[i] == u'}' ? -1 : 0;
        ASSERT_GE(depth, 0) << i;
    }
    EXPECT_EQ(depth, 0);
}
