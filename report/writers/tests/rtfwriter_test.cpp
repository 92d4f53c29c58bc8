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

// A book's contents and index parts are TOC and INDEX fields whose result is
// the given lines (escaped); an index mark of a report part is an \xe entry.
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
                                    QStringLiteral("John<index=\"Ash, John\"> lived in Leeds<index=\"Leeds\">."), {}}});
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
        EXPECT_EQ(RtfIndexEntries(rtf), (QStringList{QStringLiteral("Ash, John"), QStringLiteral("Leeds")}));
        // Only the report's own heading is a heading paragraph.
        EXPECT_EQ(rtf.count("\\pard\\plain\\s1"), 1);
        EXPECT_TRUE(rtf.contains(" Early \\{years\\}\n"));
        EXPECT_TRUE(rtf.contains(" Contents\n"));
    }
}
