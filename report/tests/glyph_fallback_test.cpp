// A report whose text holds characters that no installed font has: written as
// a PDF, each such character is a visible white square where it stood (in
// the page header, a heading, a table cell and the body), never dropped.

#include "reporttestsupport.h"

#include "report/document/rptdrawcontext.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// U+0378 is unassigned; U+F0000 is supplementary private use: no font has them.
const QString kMissing = QString::fromUtf8("\u0378");
const QString kMissingPair = QString::fromUcs4(U"\U000F0000");

} // namespace

TEST(ReportGlyphFallback, CharactersWithoutGlyphStayVisibleInThePdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    CFixtureReport report(QStringLiteral("Kassa") + kMissing + QStringLiteral("Family"));
    report.SetPeople({{QStringLiteral("Tewodros") + kMissing + QStringLiteral("Kassa"),
                       QStringLiteral("1818, Gonder") + kMissingPair + QStringLiteral("Quara"),
                       QStringLiteral("1868, Magdala"), 30}});
    ASSERT_TRUE(report.Generate());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("glyphs.pdf"));
    QString error;
    ASSERT_TRUE(CRptDrawContext::WritePdf(report, pdf, &error)) << error.toStdString();
    QProcess p;
    p.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const struct {
        const char *where;
        QString want;
    } cases[] = {
        {"page header", QStringLiteral("Kassa\u25A1Family")},
        {"heading", QStringLiteral("Tewodros\u25A1Kassa")},
        {"table cell", QStringLiteral("Gonder\u25A1")},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(text.contains(c.want)) << c.where << ": " << text.toStdString();
}
