// The Report Window's client on a generated report: its pages are the
// report's, page numbers and Go To Page follow them, two-page mode pairs
// pages like an open book, zoom changes are stored; without a report the
// placeholder page is no page at all.

#include "report/ui/rptwnd.h"

#include "prefs/prefvalues.h"
#include "report/tests/reporttestsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

namespace {

class RptWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Prefs::rptZoomType = 0;
        Prefs::rptZoomVal = 50;
        Prefs::rpt2Pages = false;
        window = std::make_unique<CRptWnd>(nullptr, false);
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
    }
    CFixtureReport *MakeReport()
    {
        auto *report = new CFixtureReport;
        report->SetPeople(MorrowFamily());
        EXPECT_TRUE(report->Generate());
        return report;
    }
    std::unique_ptr<CRptWnd> window;
};

TEST_F(RptWndTest, ShowsTheReportsPagesAndGoesToAPage)
{
    EXPECT_EQ(window->PageCount(), 0);
    EXPECT_EQ(window->GetPageNumber(0), 0);
    CFixtureReport *report = MakeReport();
    ASSERT_GT(report->PageCount(), 3);
    window->SetReport(report);
    EXPECT_EQ(window->PageCount(), report->PageCount());
    EXPECT_EQ(window->GetPageNumber(0), 1);
    EXPECT_TRUE(window->Pane()->Button(RptCmd::Print)->isEnabled());
    EXPECT_EQ(window->Pane()->PageSpin()->maximum(), report->PageCount());

    // The page number typed in the pane scrolls the viewer to that page.
    window->Pane()->PageSpin()->setValue(3);
    QApplication::processEvents();
    EXPECT_EQ(window->Viewer()->verticalScrollBar()->value(), window->GetPagePosition(2));
    EXPECT_EQ(window->Viewer()->CurrentPage(), 2);
    // Out of range: nothing moves.
    window->GoToPage(report->PageCount() + 5, true);
    EXPECT_EQ(window->Viewer()->CurrentPage(), 2);

    // The page drawn is the report's: more than the blank page's one colour.
    const QImage shot = window->Viewer()->viewport()->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 5);
}

TEST_F(RptWndTest, TwoPagesPairLikeAnOpenBookAndZoomIsStored)
{
    window->SetReport(MakeReport());
    window->SetTwoPages(true);
    EXPECT_TRUE(Prefs::rpt2Pages);
    EXPECT_EQ(window->Pane()->findChild<QLabel *>(QStringLiteral("PageLabel"))->text(), QStringLiteral("Pages:"));
    // Page 1 alone on the right, then 2|3, 4|5 ...
    EXPECT_EQ(window->GetPagePosition(0), 0);
    EXPECT_EQ(window->GetPageColumn(0), 1);
    EXPECT_EQ(window->GetPagePosition(1), window->GetPagePosition(2));
    EXPECT_GT(window->GetPagePosition(1), 0);
    EXPECT_EQ(window->GetPageColumn(1), 0);
    EXPECT_EQ(window->GetPageColumn(2), 1);

    // Ctrl+wheel: one notch in from 50 %.
    QWheelEvent wheel(QPointF(50, 50), window->Viewer()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->Viewer()->viewport(), &wheel);
    EXPECT_EQ(window->GetZoomPercent(), 60);
    EXPECT_EQ(Prefs::rptZoomVal, 60);
    // Fit modes store no percentage.
    EXPECT_TRUE(window->SetZoom(2, 0));
    EXPECT_EQ(Prefs::rptZoomType, 2);
    EXPECT_EQ(Prefs::rptZoomVal, 0);
    EXPECT_FALSE(window->SetZoom(2, 70));   // already whole page
    // The whole page fits the viewer's height.
    EXPECT_LE(window->Viewer()->PagePixelSize().height(), window->Viewer()->viewport()->height());
}

} // namespace
