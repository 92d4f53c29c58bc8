// Index list page ranges, the writers' open-item stack, print settings.

#include "document/printsettings.h"
#include "report/engine/newreport.h"
#include "document/fdlayout.h"

#include <QBuffer>
#include <QDataStream>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

TEST(IndexList, PageRangesAndRomanFrontMatter)
{
    CRptIndexList report;
    report.SetReportFirstPage(1);
    for (int page : {2, 3, 4, 7})
        report.AddEntry(QStringLiteral("Morrow, John"), page);
    report.AddEntry(QStringLiteral("MORROW, john"), 7);   // letter case: the same entry
    report.AddEntry(QStringLiteral("Hart, Mary"), 0);
    report.FlushAll();
    ASSERT_EQ(report.Entries().size(), 2u);
    EXPECT_EQ(report.Entries()[0].text, QStringLiteral("Hart, Mary"));
    EXPECT_EQ(report.Entries()[1].pageText, QStringLiteral("3-5, 8"));

    CRptIndexList book;
    book.SetBookFrontPages(4);
    for (int page : {1, 2, 3, 4, 5})
        book.AddEntry(QStringLiteral("x"), page);
    book.FlushAll();
    EXPECT_EQ(book.Entries()[0].pageText, QStringLiteral("ii-iv, 1-2")) << "a roman range never joins an arabic one";

    CRptIndexList none;
    none.AddEntry(QStringLiteral("x"), 1);
    EXPECT_TRUE(none.Entries().empty());
}

TEST(OpenItemStack, HoldsNineAndRemovesTheTopmostOfAKind)
{
    CFdOpenItemStack stack;
    std::vector<std::unique_ptr<CFdLineItem>> items;
    for (int i = 0; i < 10; ++i)
        items.push_back(std::make_unique<CFdLineItem>(i % 2 ? kFdLineBold : kFdLineItalic));
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(stack.Push(items[size_t(i)].get()));
    EXPECT_FALSE(stack.Push(items[9].get()));
    EXPECT_EQ(stack.FindLast(kFdLineBold), 7);
    stack.RemoveLast(kFdLineBold);
    EXPECT_EQ(stack.Count(), 8);
    EXPECT_EQ(stack.At(7), items[8].get());
    EXPECT_EQ(stack.FindLast(kFdLineStrike), -1);
}

TEST(PrintSettings, PaperMetricsAndStoredForm)
{
    EXPECT_NEAR(CPrintSettings::PaperToDips(2100), 793.7, 0.05);
    EXPECT_NEAR(CPrintSettings::PaperToDips(2970), 1122.5, 0.05);
    EXPECT_EQ(CPrintSettings::ResolutionFromQuality(-3), 300);
    EXPECT_EQ(CPrintSettings::ResolutionFromQuality(-4), 600);
    EXPECT_EQ(CPrintSettings::ResolutionFromQuality(-1), 96);
    EXPECT_EQ(CPrintSettings::ResolutionFromQuality(720), 720);
    EXPECT_TRUE(CPrintSettings::IsPdfPrinterName(QStringLiteral("lindorel pdf")));

    CPrintSettings a;
    a.printerName = QStringLiteral("Office");
    a.SetPaper(2970, 2100, 2, 600);
    EXPECT_NEAR(a.pageWidthPt, 841.9, 0.2);   // landscape A4
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        a.Write(out);
    }
    CPrintSettings b;
    {
        QDataStream in(bytes);
        ASSERT_TRUE(b.Read(in));
    }
    EXPECT_EQ(b.printerName, a.printerName);
    EXPECT_EQ(b.pageWidthPx, a.pageWidthPx);
    EXPECT_NEAR(b.pageHeightPt, a.pageHeightPt, 0.01);
    // A short file throws -1.
    QByteArray shortBytes = bytes.left(bytes.size() - 3);
    QDataStream in(shortBytes);
    EXPECT_THROW(b.Read(in), int);
}

// A printer's page layout becomes the report's page: the paper as it stands in
// portrait, turned by the orientation; a paper that is no paper keeps A4.
TEST(PrintSettings, DeviceMetricsFromAPageLayout)
{
    struct Case
    {
        const char *name;
        QPageLayout layout;
        int dpi;
        int paperWidth, paperLength, orientation;
        double widthPt, heightPt;
    };
    const Case cases[] = {
        {"A4 portrait", QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)), 300,
         2100, 2970, 1, 595.3, 841.9},
        {"Letter landscape", QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()), 600,
         2159, 2794, 2, 792.0, 612.0},
        {"no paper", QPageLayout(QPageSize(QSizeF(0.5, 0.5), QPageSize::Millimeter), QPageLayout::Portrait,
                                 QMarginsF()),
         300, 2100, 2970, 1, 595.3, 841.9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CPrintSettings s;
        s.ReadDeviceMetrics(c.layout, c.dpi);
        EXPECT_EQ(s.paperWidth, c.paperWidth);
        EXPECT_EQ(s.paperLength, c.paperLength);
        EXPECT_EQ(s.orientation, c.orientation);
        EXPECT_EQ(s.resolutionX, c.dpi);
        EXPECT_NEAR(s.pageWidthPt, c.widthPt, 0.5);
        EXPECT_NEAR(s.pageHeightPt, c.heightPt, 0.5);
        // Back onto a printer and read again: the same metrics.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        s.ApplyToPrinter(printer);
        CPrintSettings again;
        again.SyncFromPrinter(printer);
        EXPECT_EQ(again.paperWidth, s.paperWidth);
        EXPECT_EQ(again.paperLength, s.paperLength);
        EXPECT_EQ(again.orientation, s.orientation);
        EXPECT_TRUE(CPrintSettings::IsPdfPrinterName(again.printerName));
    }
}

// The remembered printer is selected by name when the machine has it;
// otherwise (no name, the PDF printer, a printer not there) the default
// printer stays, and no error is raised.
TEST(PrintSettings, RememberedPrinterIsSelectedWhenPresent)
{
    const QStringList available{QStringLiteral("Office"), QStringLiteral("Hall Laser")};
    const struct
    {
        const char *remembered;
        const char *selected;
    } cases[] = {{"Hall Laser", "Hall Laser"}, {"Attic Inkjet", ""}, {"", ""}, {"Lindorel PDF", ""},
                 {"office", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remembered);
        CPrintSettings s;
        s.printerName = QString::fromLatin1(c.remembered);
        EXPECT_EQ(s.PrinterToSelect(available), QString::fromLatin1(c.selected));
    }
    // Through Qt's printer list: each printer this machine has is selected
    // on a printer by its remembered name; one it lacks leaves the default.
    for (const QString &name : QPrinterInfo::availablePrinterNames()) {
        CPrintSettings s;
        s.printerName = name;
        QPrinter printer(QPrinter::HighResolution);
        s.ApplyToPrinter(printer);
        EXPECT_EQ(printer.printerName(), name);
    }
    CPrintSettings missing;
    missing.printerName = QStringLiteral("No Such Printer \u2013 Lindorel test");
    QPrinter printer(QPrinter::HighResolution);
    const QString before = printer.printerName();
    missing.ApplyToPrinter(printer);
    EXPECT_EQ(printer.printerName(), before);
}

TEST(StyleUtilities, HexColourFaceAndCssFamily)
{
    EXPECT_EQ(FdHexColour(0x00FF8000), QStringLiteral("0080FF"));
    LogFont font;
    EXPECT_EQ(FdStyleFaceName(font), QStringLiteral("Arial"));
    font.lfFaceName = QStringLiteral("Times New Roman");
    font.lfPitchAndFamily = kFfRoman | kVariablePitch;
    EXPECT_EQ(FdCssFontFamily(font), QStringLiteral("\"Times New Roman\", \"serif\""));
    font.lfPitchAndFamily = kFfDecorative;
    EXPECT_TRUE(FdCssFontFamily(font).endsWith(QStringLiteral("\"auto\"")));
}

// The entry file record of a book's report item.
TEST(ReportEntry, FileRecordRoundTripAndShortRead)
{
    CNewRptEntry entry(CNewRptEntry::kIndex);
    entry.firstPage = 4;
    entry.startPosition = 12.5f;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        entry.Write(out);
    }
    EXPECT_EQ(bytes.size(), 24);
    CNewRptEntry back(CNewRptEntry::kSubject);
    {
        QDataStream in(bytes);
        back.Read(in, 7);
    }
    EXPECT_EQ(back.kind, CNewRptEntry::kIndex);
    EXPECT_EQ(back.record, nullptr);
    EXPECT_EQ(back.firstPage, 4);
    EXPECT_FLOAT_EQ(back.startPosition, 12.5f);
    QByteArray shortBytes = bytes.left(20);
    QDataStream in(shortBytes);
    EXPECT_THROW(back.Read(in, 7), int);
}
