// The Report Window's client on a generated report: its pages are the
// report's, page numbers and Go To Page follow them, two-page mode pairs
// pages like an open book, zoom changes are stored; without a report the
// placeholder page is no page at all.

#include "report/ui/rptwnd.h"

#include "core/startup.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "report/engine/newreport.h"
#include "report/tests/reporttestsupport.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QListWidget>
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

void PressKey(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

TEST_F(RptWndTest, PageUpAndDownStepByTheViewOrByWholePageRows)
{
    window->SetReport(MakeReport());
    CRptViewer *viewer = window->Viewer();
    QScrollBar *bar = viewer->verticalScrollBar();
    ASSERT_GT(bar->maximum(), viewer->viewport()->height());
    // A percentage: the view's height at a time, never past either end.
    PressKey(viewer, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);
    PressKey(viewer, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), viewer->viewport()->height());
    for (int i = 0; i < 200 && bar->value() < bar->maximum(); ++i)
        PressKey(viewer, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->maximum());
    PressKey(viewer, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Whole page: one page row a step; from inside a row, Page Up goes to
    // the row's own top first.
    ASSERT_TRUE(window->SetZoom(2, 0));
    const int stride = viewer->RowStride();
    const int rows = viewer->RowCount();
    ASSERT_EQ(rows, window->PageCount());
    const struct
    {
        int from, key, to;
    } cases[] = {
        {0, Qt::Key_PageDown, stride},
        {stride, Qt::Key_PageUp, 0},
        {stride + 5, Qt::Key_PageUp, stride},
        {stride + 5, Qt::Key_PageDown, 2 * stride},
        {0, Qt::Key_PageUp, 0},
        {(rows - 1) * stride, Qt::Key_PageDown, (rows - 1) * stride},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        viewer->ScrollToPosition(c.from);
        ASSERT_EQ(bar->value(), std::min(c.from, bar->maximum()));
        PressKey(viewer, c.key);
        EXPECT_EQ(bar->value(), std::min(c.to, bar->maximum()));
    }
    // The pane's page follows the step.
    viewer->ScrollToPosition(0);
    PressKey(viewer, Qt::Key_PageDown);
    EXPECT_EQ(window->Pane()->PageSpin()->value(), 2);

    // Two pages a row: page 1 alone, then pairs.
    window->SetTwoPages(true);
    EXPECT_EQ(viewer->RowCount(), window->PageCount() / 2 + 1);
}

TEST_F(RptWndTest, AListReportOffersItsListInPlaceOfRecordsAndPageRecords)
{
    const struct
    {
        int type;
        const char *button;
        bool listShown;
    } cases[] = {{0, "Records...", true}, {5, "List...", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        auto *report = new CFixtureReport(QStringLiteral("Morrow Family"), c.type);
        report->SetPeople(MorrowFamily());
        ASSERT_TRUE(report->Generate());
        window->SetReport(report);
        EXPECT_EQ(window->Pane()->Button(RptCmd::Records)->text(), QString::fromLatin1(c.button));
        EXPECT_EQ(!window->Pane()->PageRecords()->isHidden(), c.listShown);
        EXPECT_EQ(!window->Pane()->RecordsLabel()->isHidden(), c.listShown);
        if (!c.listShown)
            EXPECT_EQ(window->Pane()->PageRecords()->count(), 0);
    }
}

// A report whose subject chooser answers as the test says, choosing fewer
// people when it says yes.
class ChoosingReport : public CFixtureReport
{
public:
    bool answer = false;
    int asked = 0;
    bool ChooseSubjects() override
    {
        ++asked;
        if (answer) {
            std::vector<FixturePerson> people = MorrowFamily();
            people.resize(1);
            SetPeople(people);
        }
        return answer;
    }
};

TEST_F(RptWndTest, RecordsChoosesTheSubjectsAgainAndRegeneratesOnlyAfterOk)
{
    auto *report = new ChoosingReport;
    report->SetPeople(MorrowFamily());
    ASSERT_TRUE(report->Generate());
    window->SetReport(report);
    QPushButton *records = window->Pane()->Button(RptCmd::Records);
    EXPECT_TRUE(records->isEnabled());
    const int pages = window->PageCount();
    ASSERT_GT(pages, 1);
    // Cancelled: the pages stay.
    QTest::mouseClick(records, Qt::LeftButton);
    EXPECT_EQ(report->asked, 1);
    EXPECT_EQ(window->PageCount(), pages);
    // Chosen: the report is made again for the new subjects.
    report->answer = true;
    EXPECT_TRUE(window->ChooseRecords());
    EXPECT_EQ(report->asked, 2);
    EXPECT_LT(window->PageCount(), pages);
    EXPECT_GT(window->PageCount(), 0);

    // A book window has no Records... at all.
    CRptWnd book(nullptr, true);
    EXPECT_TRUE(book.Pane()->Button(RptCmd::Records)->isHidden());
    EXPECT_FALSE(book.ChooseRecords());
}

TEST_F(RptWndTest, PageCommandsOnAReportWithoutPagesSayItHasNoContent)
{
    CUtMessageScript script;
    window->OnPaneCommand(RptCmd::GoToPage);
    window->OnPaneCommand(RptCmd::CopyPage);
    EXPECT_EQ(script.Texts(), (QStringList{QStringLiteral("The current report has no content."),
                                           QStringLiteral("The current report has no content.")}));
    CRptWnd book(nullptr, true);
    book.OnPaneCommand(RptCmd::GoToPage);
    EXPECT_EQ(script.Texts().value(2), QStringLiteral("The current book has no content."));
}

TEST_F(RptWndTest, TheWheelScrollsByWholeNotchesOfAnEighthOfTheView)
{
    window->SetReport(MakeReport());
    CRptViewer *viewer = window->Viewer();
    QScrollBar *bar = viewer->verticalScrollBar();
    const int step = std::max(1, bar->pageStep() / 8);
    viewer->ScrollByWheel(120);   // up at the top: nothing
    EXPECT_EQ(bar->value(), 0);
    viewer->ScrollByWheel(-60);   // half a notch is kept
    EXPECT_EQ(bar->value(), 0);
    viewer->ScrollByWheel(-60);
    EXPECT_EQ(bar->value(), step);
    viewer->ScrollByWheel(-360);
    EXPECT_EQ(bar->value(), 4 * step);
    // Through the window's own wheel events too.
    QWheelEvent wheel(QPointF(50, 50), viewer->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer->viewport(), &wheel);
    EXPECT_EQ(bar->value(), 3 * step);
    EXPECT_EQ(window->GetZoomPercent(), 50);
}

// Records what the window hands its owner.
class RecordingSink : public CRptWndSink
{
public:
    QStringList dumps;
    QList<bool> turns;
    bool ShowReportDump(const QString &text) override
    {
        dumps << text;
        return true;
    }
    void OnReportOrientationChanged(bool landscape) override { turns << landscape; }
};

// Options OK turns the window's printer when the options' orientation
// differs from the pages shown, even when the report's own options already
// hold it (Restore Defaults puts a group there before OK).
TEST_F(RptWndTest, OptionsTurnThePrinterWhenThePagesShowTheOtherOrientation)
{
    RecordingSink sink;
    CRptWnd owned(nullptr, false, &sink);
    CFixtureReport *report = MakeReport();
    owned.SetReport(report);
    CPrintSettings print;
    print.SetPaper(2970, 2100, 2);
    owned.SetPrintSettings(print);
    report->options.landscape = false;   // restored in memory, pages still landscape
    CRptSettings options = report->options;
    owned.ApplyReportOptions(options);
    EXPECT_EQ(sink.turns, QList<bool>{false});
    print.SetPaper(2970, 2100, 1);
    owned.SetPrintSettings(print);
    owned.ApplyReportOptions(options);
    EXPECT_EQ(sink.turns, QList<bool>{false}) << "portrait pages, portrait options: nothing turns";
}

TEST_F(RptWndTest, ShiftRightClickShowsTheReportDumpAndLeavesThePages)
{
    RecordingSink sink;
    CRptWnd owned(nullptr, false, &sink);
    owned.resize(1000, 700);
    owned.show();
    CFixtureReport *report = MakeReport();
    owned.SetReport(report);
    const int pages = owned.PageCount();
    QStringList offered;
    TestModal().OnMenuId([&offered](QMenu *menu) {
        for (QAction *a : menu->actions())
            offered << a->text();
        return 2001;
    });
    QMouseEvent plain(QEvent::MouseButtonPress, QPointF(40, 40), owned.Viewer()->mapToGlobal(QPointF(40, 40)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(owned.Viewer()->viewport(), &plain);
    EXPECT_TRUE(offered.isEmpty());   // Shift is needed
    QMouseEvent shifted(QEvent::MouseButtonPress, QPointF(40, 40), owned.Viewer()->mapToGlobal(QPointF(40, 40)),
                        Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(owned.Viewer()->viewport(), &shifted);
    TestModal().OnMenuId({});
    EXPECT_EQ(offered, QStringList{QStringLiteral("View Report Dump...")});
    ASSERT_EQ(sink.dumps.size(), 1);
    EXPECT_FALSE(sink.dumps.constFirst().isEmpty());
    // Asked once: the next generation makes no dump.
    EXPECT_TRUE(owned.Report()->DumpText().isEmpty());
    EXPECT_EQ(owned.PageCount(), pages);
    // A book has none.
    CRptWnd book(nullptr, true, &sink);
    EXPECT_FALSE(book.ViewReportDump());
}

TEST_F(RptWndTest, ZoomStepsGoToTheNextTenWithinTheLimits)
{
    EXPECT_FALSE(window->ZoomStep(true));   // no report
    window->SetReport(MakeReport());
    const struct
    {
        int from;
        bool in;
        int to;
    } cases[] = {{100, true, 110}, {75, true, 80}, {100, false, 90}, {95, false, 90}, {500, true, 500},
                 {5, false, 5},    {7, true, 10},  {10, false, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from * 10 + c.in);
        window->SetZoom(0, c.from);
        window->Pane()->UpdatePageDisplay();
        EXPECT_EQ(window->ZoomStep(c.in), c.to != c.from);
        EXPECT_EQ(window->GetZoomPercent(), c.to);
        EXPECT_EQ(window->Pane()->ZoomBox()->currentText(), QStringLiteral("%1%").arg(c.to));
    }
}

// The pane's two zoom tool bars under the zoom box: Zoom In and Zoom Out;
// Page Width, Whole Page and Reset Zoom to 100%. Greyed without a report;
// with one, each sets the zoom and the box shows it.
TEST_F(RptWndTest, ZoomToolBarsZoomStepFitAndReset)
{
    CRptPaneDlg *pane = window->Pane();
    ASSERT_NE(pane->ZoomBar(), nullptr);
    ASSERT_NE(pane->FitBar(), nullptr);
    auto ids = [](CDlgToolBar *bar) {
        QList<int> out;
        for (QAction *a : bar->actions())
            out.append(a->data().toInt());
        return out;
    };
    EXPECT_EQ(ids(pane->ZoomBar()), (QList<int>{CommandId::ZoomIn, CommandId::ZoomOut}));
    EXPECT_EQ(ids(pane->FitBar()),
              (QList<int>{CommandId::ReportPageWidth, CommandId::ReportWholePage, CommandId::DiagramZoom100}));
    EXPECT_EQ(pane->FitBar()->actions()[2]->toolTip(), QStringLiteral("Reset Zoom to 100%"));
    // Both stand under the zoom box, the first above the second, above Two Pages.
    const int zoomBottom = pane->ZoomBox()->geometry().bottom();
    EXPECT_GT(pane->ZoomBar()->geometry().top(), zoomBottom);
    EXPECT_GT(pane->FitBar()->geometry().top(), pane->ZoomBar()->geometry().top());
    EXPECT_GT(pane->TwoPagesCheck()->geometry().top(), pane->FitBar()->geometry().top());
    for (CDlgToolBar *bar : {pane->ZoomBar(), pane->FitBar()})
        for (QAction *a : bar->actions())
            EXPECT_FALSE(a->isEnabled()) << a->toolTip().toStdString();
    pane->ZoomBar()->actions()[0]->trigger();
    EXPECT_EQ(window->GetZoomPercent(), 50) << "nothing without a report";

    window->SetReport(MakeReport());
    for (QAction *a : pane->FitBar()->actions())
        EXPECT_TRUE(a->isEnabled());
    window->SetZoom(0, 100);
    pane->ZoomBar()->actions()[0]->trigger();
    EXPECT_EQ(window->GetZoomPercent(), 110);
    EXPECT_EQ(pane->ZoomBox()->currentText(), QStringLiteral("110%"));
    pane->ZoomBar()->actions()[1]->trigger();
    pane->ZoomBar()->actions()[1]->trigger();
    EXPECT_EQ(window->GetZoomPercent(), 90);
    // The fitted zooms: the box shows the percentage they show; it offers
    // percentages only.
    pane->FitBar()->actions()[0]->trigger();
    EXPECT_EQ(window->ZoomMode(), 1);
    EXPECT_EQ(pane->ZoomBox()->currentText(), QStringLiteral("%1%").arg(window->GetZoomPercent()));
    pane->FitBar()->actions()[1]->trigger();
    EXPECT_EQ(window->ZoomMode(), 2);
    EXPECT_EQ(pane->ZoomBox()->currentText(), QStringLiteral("%1%").arg(window->GetZoomPercent()));
    QStringList offered;
    for (int i = 0; i < pane->ZoomBox()->count(); ++i)
        offered << pane->ZoomBox()->itemText(i);
    EXPECT_EQ(offered, (QStringList{"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%"}));
    pane->FitBar()->actions()[2]->trigger();
    EXPECT_EQ(window->ZoomMode(), 0);
    EXPECT_EQ(window->GetZoomPercent(), 100);
    EXPECT_EQ(pane->ZoomBox()->currentText(), QStringLiteral("100%"));
}

// A typed zoom takes the number it starts with, held within 5..500; text
// that does not start with a digit leaves the zoom alone; either way the box
// then shows the zoom in force.
TEST_F(RptWndTest, TypedZoomTakesItsLeadingNumberWithinTheLimits)
{
    window->SetReport(MakeReport());
    const struct
    {
        const char *typed;
        int zoom;
    } cases[] = {{"75%", 75}, {" 120 percent", 120}, {"0", 5}, {"2", 5}, {"9000", 500}, {"abc", 60}, {"", 60},
                 {"-50", 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        window->SetZoom(0, 60);
        window->Pane()->UpdatePageDisplay();
        QComboBox *box = window->Pane()->ZoomBox();
        box->setEditText(QString::fromLatin1(c.typed));
        emit box->lineEdit()->editingFinished();
        EXPECT_EQ(window->ZoomMode(), 0);
        EXPECT_EQ(window->GetZoomPercent(), c.zoom);
        EXPECT_EQ(box->currentText(), QStringLiteral("%1%").arg(c.zoom));
    }
}

} // namespace

// A short pane: the buttons from Close upwards give way so that the
// Page Records list keeps its height and no button is squeezed; a tall pane
// shows them all again.
TEST_F(RptWndTest, ButtonsGiveWayToTheListInAShortPane)
{
    window->SetReport(MakeReport());
    CRptPaneDlg *pane = window->Pane();
    const int order[] = {RptCmd::CopyPage, RptCmd::GoToPage, RptCmd::Print,
                         RptCmd::PrintSetup, RptCmd::SaveAs, RptCmd::Close};
    auto shownCount = [&] {
        int n = 0;
        for (int id : order)
            n += pane->Button(id)->isHidden() ? 0 : 1;
        return n;
    };
    window->resize(1000, 900);
    QApplication::processEvents();
    EXPECT_EQ(shownCount(), 6);
    int previous = 6;
    for (int height : {560, 480, 420, 380}) {
        SCOPED_TRACE(height);
        window->resize(1000, height);
        QApplication::processEvents();
        const int shown = shownCount();
        EXPECT_LE(shown, previous);
        // Those that stay are the first ones, in order.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(!pane->Button(order[i])->isHidden(), i < shown) << i;
        if (shown > 0) {
            EXPECT_GE(pane->PageRecords()->height(), CRptPaneDlg::kListHomeHeight);
            // No button squeezed below its own height.
            for (int id : {int(RptCmd::Refresh), int(RptCmd::Options), order[0]})
                if (!pane->Button(id)->isHidden())
                    EXPECT_GE(pane->Button(id)->height(), pane->Button(id)->sizeHint().height());
        }
        previous = shown;
    }
    EXPECT_LT(previous, 6);
    // Very short: the tools the Report menu also has give way too (the fit
    // tools first), so that the page and zoom fields are never squeezed.
    window->resize(1000, 220);
    QApplication::processEvents();
    EXPECT_EQ(shownCount(), 0);
    for (QWidget *field : {static_cast<QWidget *>(pane->findChild<QSpinBox *>(QStringLiteral("PageNumber"))),
                           static_cast<QWidget *>(pane->findChild<QComboBox *>(QStringLiteral("Zoom")))}) {
        ASSERT_NE(field, nullptr);
        EXPECT_GE(field->height(), field->minimumSizeHint().height());
    }
    EXPECT_TRUE(pane->findChild<QWidget *>(QStringLiteral("FitBar"))->isHidden());
    window->resize(1000, 900);
    QApplication::processEvents();
    EXPECT_EQ(shownCount(), 6);
    EXPECT_FALSE(pane->Button(RptCmd::Refresh)->isHidden());
    EXPECT_FALSE(pane->findChild<QWidget *>(QStringLiteral("FitBar"))->isHidden());
}

// The window's keys: Ctrl+L and Ctrl+K zoom from anywhere in it, the
// keypad's plus and minus on the pages only (the pane's boxes keep them as
// text); F6 and Shift+F6 take the focus from the pages to the pane and back.
TEST_F(RptWndTest, ZoomAndPaneKeys)
{
    window->SetReport(MakeReport());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget *viewer = window->Viewer();
    QSpinBox *pageBox = window->Pane()->findChild<QSpinBox *>(QStringLiteral("PageNumber"));
    ASSERT_NE(pageBox, nullptr);
    const struct
    {
        const char *name;
        bool onPane;   // the key pressed with the focus in the pane's page box
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int zoom;      // from 50 %
    } cases[] = {
        {"Ctrl+L", false, Qt::Key_L, Qt::ControlModifier, 60},
        {"Ctrl+K", false, Qt::Key_K, Qt::ControlModifier, 40},
        {"Ctrl+L in the pane", true, Qt::Key_L, Qt::ControlModifier, 60},
        {"Ctrl+K in the pane", true, Qt::Key_K, Qt::ControlModifier, 40},
        {"Num+", false, Qt::Key_Plus, Qt::KeypadModifier, 60},
        {"Num-", false, Qt::Key_Minus, Qt::KeypadModifier, 40},
        {"Num+ in the pane", true, Qt::Key_Plus, Qt::KeypadModifier, 50},
        {"Num- in the pane", true, Qt::Key_Minus, Qt::KeypadModifier, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->SetZoom(0, 50);
        window->Pane()->UpdatePageDisplay();
        QWidget *target = c.onPane ? static_cast<QWidget *>(pageBox) : viewer;
        target->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_EQ(window->GetZoomPercent(), c.zoom);
        EXPECT_EQ(window->Pane()->ZoomBox()->currentText(), QStringLiteral("%1%").arg(c.zoom));
    }

    // F6 and Shift+F6: pages, pane, pages.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        SCOPED_TRACE(int(modifiers));
        viewer->setFocus();
        QApplication::processEvents();
        QTest::keyClick(viewer, Qt::Key_F6, modifiers);
        QWidget *inPane = QApplication::focusWidget();
        ASSERT_NE(inPane, nullptr);
        EXPECT_TRUE(window->Pane()->isAncestorOf(inPane)) << inPane->objectName().toStdString();
        QTest::keyClick(inPane, Qt::Key_F6, modifiers);
        EXPECT_EQ(QApplication::focusWidget(), viewer);
    }
}
