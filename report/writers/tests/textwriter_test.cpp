// The text export: the golden file of a fixture report (headings with their
// blank lines and rules, indents and bullets as tabs, table cells joined by
// " \t", citations as "(*n)", no formatting), the header texts at the top,
// and a write into a folder that cannot be written.

#include "report/writers/rpttextwriter.h"
#include "report/writers/tests/writerfixture.h"

#include "core/textfile.h"
#include "report/options/rptsettings.h"
#include "richtext/kwttotext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

std::vector<FixtureSection> GoldenSections()
{
    return {
        {QStringLiteral("First Heading"),
         QStringLiteral("Plain <b>bold</b> and <i>italic</i> text.\n"
                        "<indent=2>Indented twice.\n"
                        "* A bullet\n"
                        "<table=\"1800|auto|auto\",\"autostyle\">\n<row>Born:|3 May 1821|Galway</row>\n"
                        "<row>Died:|1890|Boston</row>\n</table>\n"
                        "After the table."),
         {{QStringLiteral("Sub Heading"), QStringLiteral("<body-indent=1>\n<indent=2>Three tabs here."), {}}}},
        {QStringLiteral("Second Heading"), QStringLiteral("Last words."), {}},
    };
}

} // namespace

TEST(TextWriter, GoldenTextOfAFixtureReport)
{
    CWriterFixtureReport report(GoldenSections());
    report.options.headerTexts[0] = QStringLiteral("Left header");
    report.options.headerTexts[1] = QStringLiteral("=PAGE()");
    report.options.headerTexts[2] = QString();
    report.options.hdgStyles[0].lineAbove = 1;
    report.options.hdgStyles[0].lineBelow = 1;
    report.options.hdgStyles[1].lineAbove = 0;
    report.options.hdgStyles[1].lineBelow = 1;
    ASSERT_TRUE(report.Generate());
    CRptTextWriter writer(&report.options);
    const QString rule0 = QString(80, u'_');
    const QString rule1 = QString(80, u'-');
    const QString expected =
        QStringLiteral("Left header\n\n") + rule0 + QStringLiteral("\n\nFirst Heading\n") + rule0 +
        QStringLiteral("\n\n"
                       "Plain bold and italic text.\n"
                       "\t\tIndented twice.\n"
                       " \u2022  A bullet\n"
                       "Born: \t3 May 1821 \tGalway\n"
                       "Died: \t1890 \tBoston\n"
                       "After the table.\n\n\n") +
        QStringLiteral("Sub Heading\n") + rule1 + QStringLiteral("\n\t\t\tThree tabs here.\n\n\n\n") + rule0 +
        QStringLiteral("\n\nSecond Heading\n") + rule0 + QStringLiteral("\n\nLast words.");
    EXPECT_EQ(writer.BuildText(&report).toStdString(), expected.toStdString());
}

TEST(TextWriter, EmptyReportsAndHeaderTexts)
{
    // No entries: one line feed and nothing else.
    {
        CWriterFixtureReport report({});
        report.DeleteEntries();
        CRptTextWriter writer(&report.options);
        EXPECT_EQ(writer.BuildText(&report), QStringLiteral("\n"));
    }
    // Entries but no sections: the non-empty header texts and one blank line;
    // a text holding "=Page()" among others is kept as it stands.
    {
        CWriterFixtureReport report({});
        report.options.headerTexts[0] = QStringLiteral("=page()");
        report.options.headerTexts[1] = QStringLiteral("Page =Page()");
        report.options.headerTexts[2] = QStringLiteral("Right");
        ASSERT_TRUE(report.Generate());
        CRptTextWriter writer(&report.options);
        EXPECT_EQ(writer.BuildText(&report), QStringLiteral("Page =Page()\nRight\n\n"));
    }
}

TEST(TextWriter, FileIsUtf8WithCrLfAndAnUnwritableFolderLeavesNoFile)
{
    QString heading = QStringLiteral("Ærø <x>"), body = QStringLiteral("Zoë {\\} &");
    KwtEncodeString(heading);
    KwtEncodeString(body);
    CWriterFixtureReport report({{heading, body, {}}});
    ASSERT_TRUE(report.Generate());
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.txt");
    CRptTextWriter writer(&report.options);
    QString error;
    ASSERT_TRUE(writer.SaveFile(&report, path, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains(QStringLiteral("Ærø <x>\r\n").toUtf8()));
    EXPECT_TRUE(bytes.contains(QStringLiteral("Zoë {\\} &").toUtf8()));

    // A "folder" that is a file cannot be written, whoever runs the test.
    const QString locked = dir.path() + QStringLiteral("/locked");
    ASSERT_TRUE(UtSaveTextFile(locked, QStringLiteral("x"), CUtTextFile::Utf8));
    const QString target = locked + QStringLiteral("/out.txt");
    EXPECT_FALSE(writer.SaveFile(&report, target, error));
    EXPECT_EQ(error, QStringLiteral("Unable to open file %1.  Please ensure that the file is not currently open in "
                                    "another application.")
                         .arg(target));
    EXPECT_FALSE(QFile::exists(target));
}
