// A generated report of a fixture family, paginated and written as a PDF: its
// text must hold every section in order, a header and a footer on every page,
// and every word of the notes once (no line lost or cut between pages).

#include "reporttestsupport.h"

#include "report/document/newrptformatter.h"
#include "report/document/rptdrawcontext.h"
#include "document/fddocitem.h"
#include "document/fdlayout.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every block of every paragraph of a section tree lies inside the text area.
void CheckBlocksInside(const CRptSection *s, float textHeight, int &blocks)
{
    for (; s; s = s->NextSibling()) {
        for (const CFdDocItem *item = s->BodyItems(); item; item = item->next) {
            if (item->Kind() != kFdDocPara)
                continue;
            for (const CFdTextBlock *b = static_cast<const CFdPara *>(item)->Blocks(); b; b = b->next) {
                ++blocks;
                EXPECT_GE(b->y, 0.0f);
                EXPECT_LE(b->y + b->height, textHeight + 0.01f) << "a block runs below the text area";
            }
        }
        CheckBlocksInside(s->FirstChild(), textHeight, blocks);
    }
}

}   // namespace

TEST(ReportPdf, FixtureFamily_PaginatesIntoPdfWithEverySectionHeadersAndFooters)
{
    CFixtureReport report;
    report.SetPeople(MorrowFamily());
    ASSERT_TRUE(report.Generate());
    ASSERT_GT(report.PageCount(), 5);   // the long notes run over pages

    // No block crosses the bottom of the text area.
    int blocks = 0;
    for (int i = 0; i < report.EntryCount(); ++i)
        CheckBlocksInside(report.Entry(i)->Sections(), report.Paginator()->TextHeight(), blocks);
    EXPECT_GT(blocks, 10);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("family.pdf"));
    QString error;
    ASSERT_TRUE(CRptDrawContext::WritePdf(report, pdf, &error)) << error.toStdString();
    if (qEnvironmentVariableIsSet("LINDOREL_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("LINDOREL_KEEP_PDF"));
    const QString text = PdfText(pdf);
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_EQ(pages.size(), report.PageCount());

    // Headers and footers on every page: the title, the page number, the
    // footer text.
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].contains(QLatin1String("Morrow Family")));
        EXPECT_TRUE(pages[i].contains(QLatin1String("Produced by Lindorel")));
        EXPECT_TRUE(pages[i].contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(i + 1))));
    }
    // Every section heading, in order.
    qsizetype at = 0;
    for (const FixturePerson &p : MorrowFamily()) {
        for (const QString &heading : {p.name, QStringLiteral("Notes of ") + p.name}) {
            const qsizetype found = text.indexOf(heading, at);
            ASSERT_GE(found, 0) << heading.toStdString();
            at = found + 1;
        }
    }
    // Every token once and in order: nothing lost or repeated at a page break.
    const QRegularExpression token(QStringLiteral("t\\d{5}"));
    QStringList seen;
    for (auto it = token.globalMatch(text); it.hasNext();)
        seen.append(it.next().captured());
    EXPECT_EQ(seen, report.AllTokens());
}

// With the index on, the report ends with a two-column index section listing
// every marked name with its page; the bibliography entry, having no sources,
// is dropped rather than printed empty.
TEST(ReportPdf, Index_ListsMarkedNamesWithTheirPages)
{
    CFixtureReport report;
    report.options.idxEnabled = true;
    report.SetPeople(MorrowFamily());
    ASSERT_TRUE(report.Generate());
    const CNewRptEntry *last = report.Entry(report.EntryCount() - 1);
    EXPECT_EQ(last->kind, CNewRptEntry::kIndex);
    for (int i = 0; i < report.EntryCount(); ++i)
        EXPECT_NE(report.Entry(i)->kind, CNewRptEntry::kBibliography);
    ASSERT_TRUE(last->Sections());
    const QString body = last->Sections()->body.text;
    // John Morrow's notes begin on page 1, Mary Ellen Hart's on the page after his entry.
    EXPECT_TRUE(body.contains(QStringLiteral("John Morrow 1"))) << body.toStdString();
    const int maryPage = report.Entry(1)->firstPage + 1;
    EXPECT_TRUE(body.contains(QStringLiteral("Mary Ellen Hart %1").arg(maryPage))) << body.toStdString();
    EXPECT_EQ(last->Sections()->columnMode, 2);
    EXPECT_EQ(report.PageCount(), last->firstPage + 1);
}

// Printing goes through QPrinter at the printer's own resolution: the pages
// come out the same as the PDF writer's (here a printer writing a PDF file at
// 1200 dpi), and the program's PDF printer name asks for PDF output instead.
TEST(ReportPdf, Printer_HighResolutionGivesTheSamePages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    CFixtureReport report;
    report.SetPeople(MorrowFamily());
    ASSERT_TRUE(report.Generate());
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    bool pdf = true;
    ASSERT_TRUE(CRptDrawContext::Print(report, printer, 1, 2, &pdf));
    EXPECT_FALSE(pdf);
    if (qEnvironmentVariableIsSet("LINDOREL_KEEP_PRINTED"))
        QFile::copy(dir.filePath(QStringLiteral("printed.pdf")), qEnvironmentVariable("LINDOREL_KEEP_PRINTED"));
    const QStringList pages = PdfText(dir.filePath(QStringLiteral("printed.pdf"))).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    // The PDF writer's second page: where it breaks depends on the fonts the
    // machine has, so the printed page is compared with it, not with a fixed text.
    QString error;
    ASSERT_TRUE(CRptDrawContext::WritePdf(report, dir.filePath(QStringLiteral("written.pdf")), &error))
        << error.toStdString();
    const QStringList written =
        PdfText(dir.filePath(QStringLiteral("written.pdf"))).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(written.size(), 2);
    const QRegularExpressionMatch first = QRegularExpression(QStringLiteral("t\\d{5}")).match(written[1]);
    ASSERT_TRUE(first.hasMatch());
    EXPECT_TRUE(pages[0].contains(first.captured())) << "the second report page comes first";
    EXPECT_TRUE(pages[1].contains(QLatin1String("Produced by Lindorel")));
}

// Page codes: "=Record()" names the entry at the top of the page, "=Page()"
// its number (from the starting page number); only the first of each code is
// replaced.
TEST(ReportPdf, PageCodes_RecordAndPageNumber)
{
    CFixtureReport report;
    report.options.startingPageNo = 5;
    report.SetPeople(MorrowFamily());
    ASSERT_TRUE(report.Generate());
    const CNewRptFormatter *f = report.Paginator();
    const int mary = report.Entry(1)->firstPage;
    EXPECT_EQ(f->ExpandPageCodes(QStringLiteral("=record() p=Page() =Page()"), mary),
              QStringLiteral("Mary Ellen Hart p%1 =Page()").arg(mary + 5));
    EXPECT_EQ(f->PageNumberText(0), QStringLiteral("5"));
    // A page in the middle of John's notes still names John.
    EXPECT_EQ(f->ExpandPageCodes(QStringLiteral("=Record()"), mary - 1), QStringLiteral("John Morrow"));
    EXPECT_EQ(CNewRptFormatter::ExpandGenerationCodes(QStringLiteral("=TITLE() - =Date() =Title()"),
                                                      QStringLiteral("1 May 2020"), QString(), nullptr),
              QStringLiteral(" - 1 May 2020 =Title()"));
}
