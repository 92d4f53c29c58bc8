// The chart page chooser shows the diagram itself with its page grid: the
// pages lie where the view draws them, a click on one chooses or drops it
// (the thumbnails follow), the chosen pages are framed, a drag in Position
// on Page moves the chart on its pages, and the diagram's own mouse actions
// (selecting boxes) are off.

#include "books/bookmodel.h"
#include "books/ui/bookchart.h"
#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"
#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "testing/gedcomtest.h"
#include "testing/grab.h"
#include "testing/modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BookChartViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        const QByteArray bytes = LindorelTest::ReadTestFile(QStringLiteral(LINDOREL_SAMPLE_GEDCOM));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(bytes, QStringLiteral("sample.ged")), 0);
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    // An all-relatives chart of someone with parents and children, at a
    // scale that needs several pages.
    std::unique_ptr<CChartPageSelDlg> NewChooser(CRelTreeView **raw)
    {
        auto view = std::make_unique<CRelTreeView>();
        view->setAttribute(Qt::WA_DontShowOnScreen, true);
        view->resize(400, 300);
        CIndRec *person = nullptr;
        for (int id = 1; id < 200 && !person; ++id) {
            auto *p = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id));
            if (p && p->GetNextParentFamily() && p->GetNextSpouseFamily())
                person = p;
        }
        EXPECT_NE(person, nullptr);
        BookTreeRequest request;
        request.kind = 3;
        request.person = person;
        EXPECT_TRUE(BookBuildTree(*view, request));
        *raw = view.get();
        auto dlg = std::make_unique<CChartPageSelDlg>(std::move(view), QSize(600, 800), 96, QList<QPair<int, int>>{},
                                                      true, m_dir.path() + QStringLiteral("/view.qkc"));
        dlg->SetScale(300);
        dlg->resize(1000, 700);
        dlg->show();
        QApplication::processEvents();
        dlg->FitPageGrid();
        return dlg;
    }

    static void Drag(QWidget *target, QPoint from, QPoint to)
    {
        QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    QTemporaryDir m_dir;
};

}   // namespace

// The scale's trackbar: its left end is 100 % and every larger scale, each
// step right one percent less; moving it sets the scale (and so the pages).
// Typing a scale of 5-500 % sets it at once, the text left as typed;
// leaving the field takes any scale above zero and shows it in full, with
// fractions ("33.33%").
TEST_F(BookChartViewTest, ScaleTrackbarAndFieldSetTheScale)
{
    // Zoom in hundredths of a percent -> trackbar position.
    const struct { int zoom, position; } positions[] = {{50000, 1}, {10000, 1}, {9999, 2}, {9900, 2}, {5000, 51},
                                                        {3333, 68}, {500, 96}, {400, 97}, {150, 100}, {100, 100}};
    for (const auto &c : positions)
        EXPECT_EQ(CChartPageSelDlg::ScaleBarPosition(c.zoom), c.position) << c.zoom;

    CRelTreeView *view = nullptr;
    std::unique_ptr<CChartPageSelDlg> dlg = NewChooser(&view);
    EXPECT_EQ(dlg->ScaleBar()->value(), 1) << "300 % stands at the 100 % end";
    EXPECT_EQ(dlg->Scale()->text(), QStringLiteral("300%"));
    const int pagesAt300 = dlg->PageCount();
    dlg->ScaleBar()->setValue(51);   // as the keyboard moves it
    EXPECT_EQ(view->Options().scaling, 5000);
    EXPECT_EQ(dlg->Scale()->text(), QStringLiteral("50%"));
    EXPECT_LT(dlg->PageCount(), pagesAt300) << "a smaller chart needs fewer pages";

    // Typed: taken at once when within 5-500 %, the text as typed.
    QLineEdit *field = dlg->Scale();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("33.33"));
    EXPECT_EQ(view->Options().scaling, 3333);
    EXPECT_EQ(field->text(), QStringLiteral("33.33"));
    EXPECT_EQ(dlg->ScaleBar()->value(), 68);
    emit field->editingFinished();   // leaving: the text in full
    EXPECT_EQ(field->text(), QStringLiteral("33.33%"));
    EXPECT_EQ(view->Options().scaling, 3333);

    // 600 is outside the range while typing ("60" was within it) ...
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("600"));
    EXPECT_EQ(view->Options().scaling, 6000);
    EXPECT_EQ(field->text(), QStringLiteral("600"));
    // ... and taken on leaving.
    emit field->editingFinished();
    EXPECT_EQ(view->Options().scaling, 60000);
    EXPECT_EQ(field->text(), QStringLiteral("600%"));
    EXPECT_EQ(dlg->ScaleBar()->value(), 1);
    EXPECT_GT(dlg->PageCount(), pagesAt300) << "a larger chart needs more pages";

    // Below 5 % too, on leaving; what is no scale leaves the scale as it was.
    const struct { const char *typed; int zoom; const char *shown; } left[] = {
        {"1.5", 150, "1.5%"}, {"12.5 %", 1250, "12.5%"}, {"abc", 1250, "12.5%"}, {"0", 1250, "12.5%"},
        {"-20", 1250, "12.5%"}, {"100000", 1250, "12.5%"}, {"100", 10000, "100%"}};
    for (const auto &c : left) {
        SCOPED_TRACE(c.typed);
        field->setText(QString::fromLatin1(c.typed));
        emit field->editingFinished();
        EXPECT_EQ(view->Options().scaling, c.zoom);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
    }

    // The right end is 1 %, and each step on the way is one percent.
    EXPECT_EQ(dlg->ScaleBar()->maximum(), 100);
    EXPECT_EQ(dlg->ScaleBar()->singleStep(), 1);
    dlg->ScaleBar()->setValue(100);
    EXPECT_EQ(view->Options().scaling, 100);
    EXPECT_EQ(field->text(), QStringLiteral("1%"));
    dlg->ScaleBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(view->Options().scaling, 200);
    EXPECT_EQ(field->text(), QStringLiteral("2%"));
}

TEST_F(BookChartViewTest, ViewShowsTheGridAndClicksChoosePages)
{
    CRelTreeView *view = nullptr;
    std::unique_ptr<CChartPageSelDlg> dlg = NewChooser(&view);
    const int pages = dlg->PageCount();
    ASSERT_GT(pages, 2);
    // The diagram is the dialog's own child, shown with its page grid.
    EXPECT_EQ(view->parentWidget(), dlg.get());
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->PageBoundariesShown());

    // Every page lies inside the view, side by side without overlap, in
    // the order of the grid (rows from the top).
    const QRectF client(QPointF(0, 0), QSizeF(view->viewport()->size()));
    QList<QRectF> rects;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        const QRectF r = dlg->PageClientRect(p);
        ASSERT_FALSE(r.isEmpty());
        EXPECT_TRUE(client.adjusted(-1, -1, 1, 1).contains(r));
        for (const QRectF &other : rects)
            EXPECT_FALSE(r.adjusted(1, 1, -1, -1).intersects(other.adjusted(1, 1, -1, -1)));
        EXPECT_EQ(dlg->PageAt(r.center().toPoint()), p);
        rects.append(r);
    }
    EXPECT_TRUE(dlg->PageClientRect(pages).isEmpty());
    // Outside the grid: no page.
    EXPECT_EQ(dlg->PageAt(QPoint(1, 1)), -1);

    // All chosen (a new item): every page framed.
    EXPECT_EQ(dlg->ChosenPageFrames().size(), pages);

    // A click on page 2 in the view drops it (thumbnails and ranges follow),
    // a second click takes it again; a click off the pages changes nothing.
    QWidget *vp = view->viewport();
    const QPoint second = rects[1].center().toPoint();
    Drag(vp, second, second);
    EXPECT_FALSE(dlg->Pages()->item(1)->isSelected());
    EXPECT_EQ(dlg->ChosenPageFrames().size(), pages - 1);
    EXPECT_EQ(dlg->Ranges().first(), qMakePair(0, 0));
    Drag(vp, second, second);
    EXPECT_TRUE(dlg->Pages()->item(1)->isSelected());
    Drag(vp, QPoint(1, 1), QPoint(1, 1));
    EXPECT_EQ(dlg->Pages()->selectedItems().size(), pages);

    // A click in the thumbnails is seen in the view's frames.
    dlg->ClearAll();
    dlg->Pages()->item(2)->setSelected(true);
    const QList<QRectF> frames = dlg->ChosenPageFrames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first(), rects[2]);

    // The frames are drawn over the diagram: the view's picture differs
    // inside the chosen page from the same page unchosen.
    auto grab = [&] {
        QApplication::processEvents();
        return LindorelTest::GrabImage(vp);
    };
    const QImage chosen = grab();
    dlg->ClearAll();
    const QImage none = grab();
    const QRect frame = rects[2].toRect();
    bool differs = false;
    for (int x = frame.left() + 2; x < frame.right() - 2 && !differs; x += 2)
        differs = chosen.pixel(x, frame.top() + 3) != none.pixel(x, frame.top() + 3);
    EXPECT_TRUE(differs);

    // The diagram's own box selection does not happen on a click.
    const size_t selected = view->SelectedBoxes().size();
    Drag(vp, rects[0].center().toPoint(), rects[0].center().toPoint());
    EXPECT_EQ(view->SelectedBoxes().size(), selected);
}

TEST_F(BookChartViewTest, DragInPositionModeMovesTheChartByPageFractions)
{
    CRelTreeView *view = nullptr;
    std::unique_ptr<CChartPageSelDlg> dlg = NewChooser(&view);
    ASSERT_GT(dlg->PageCount(), 1);
    dlg->PositionButton()->click();
    ASSERT_TRUE(dlg->PositionMode());
    const int chosen = int(dlg->Pages()->selectedItems().size());
    const QRectF page = dlg->PageClientRect(0);
    const int x0 = view->Options().pageXOrigin;
    const int y0 = view->Options().pageYOrigin;
    const int w = view->PageLogWidth();
    const int h = view->Geometry().PageLogHeight();
    // A quarter page right and a tenth down in the view.
    const QPoint from = page.center().toPoint();
    Drag(view->viewport(), from, from + QPoint(int(page.width() / 4), int(page.height() / 10)));
    EXPECT_NEAR(view->Options().pageXOrigin, x0 - w / 4, w / 20);
    EXPECT_NEAR(view->Options().pageYOrigin, y0 + h / 10, h / 20);
    EXPECT_GE(chosen, 1);
    // A click (no drag) neither moves the chart nor chooses or drops pages.
    const int x1 = view->Options().pageXOrigin;
    const qsizetype after = dlg->Pages()->selectedItems().size();
    Drag(view->viewport(), from, from);
    EXPECT_EQ(view->Options().pageXOrigin, x1);
    EXPECT_EQ(dlg->Pages()->selectedItems().size(), after);
}

namespace {

// The share of a page's pixels that are not white: a background of stripes
// covers nearly all of it, boxes and lines on white far less.
double CoveredShare(CRelTreeView &view, int page)
{
    QImage image(300, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view.Painter().DrawPageForBook(painter, image.width(), image.height(), page);
    }
    qint64 covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += image.pixel(x, y) != qRgb(255, 255, 255);
    return double(covered) / (qint64(image.width()) * image.height());
}

}   // namespace

// The chart's pages follow "Print background": with it the page is drawn
// over the diagram's background (row stripes here), without it on white.
// The chooser's Options sheet is the chart page's: its Print page offers the
// line and background boxes only, and choosing a background on the General
// page while background printing is off offers to switch it on.
TEST_F(BookChartViewTest, PagesFollowPrintBackgroundChosenInOptions)
{
    CRelTreeView *view = nullptr;
    std::unique_ptr<CChartPageSelDlg> dlg = NewChooser(&view);
    view->Options().background = 0;   // row stripes
    view->Options().printBackground = 1;
    EXPECT_GT(CoveredShare(*view, 0), 0.9);

    // Options: Print > "Print background" unticked.
    bool chartPageMode = false, othersHidden = false;
    TestModal().Prepare([&](QDialog *dialog) {
        auto *sheet = qobject_cast<CTreeOptsDlg *>(dialog);
        ASSERT_NE(sheet, nullptr);
        sheet->Start();
        chartPageMode = sheet->chartPageMode;
        sheet->ShowPage(CTreeOptsDlg::kPagePrint);
        CTreeOptsPage *print = sheet->PageAt(CTreeOptsDlg::kPagePrint);
        ASSERT_NE(print, nullptr);
        auto *box = print->Ctl<QAbstractButton>(1168);
        ASSERT_NE(box, nullptr);
        QWidget *portrait = print->Ctl<QWidget>(1202);
        othersHidden = box->isVisibleTo(print) && portrait && !portrait->isVisibleTo(print);
        box->setChecked(false);
    });
    {
        CUtDialogScript dialogs({QStringLiteral("ok")});
        CUtMessageScript messages({kIdOk, kIdOk});
        EXPECT_TRUE(dlg->ShowOptions());
    }
    TestModal().Prepare({});
    EXPECT_TRUE(chartPageMode);
    EXPECT_TRUE(othersHidden) << "the Print page shows the chart page's boxes only";
    EXPECT_EQ(view->Options().printBackground, 0);
    EXPECT_LT(CoveredShare(*view, 0), 0.5);

    // General > Background chosen again: the sheet offers background
    // printing, OK switches it on, and the page has its stripes again.
    TestModal().Prepare([](QDialog *dialog) {
        auto *sheet = qobject_cast<CTreeOptsDlg *>(dialog);
        ASSERT_NE(sheet, nullptr);
        sheet->Start();
        sheet->ShowPage(CTreeOptsDlg::kPageMain);
        auto *combo = sheet->PageAt(CTreeOptsDlg::kPageMain)->Ctl<QComboBox>(1200);
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(0);
        emit combo->activated(0);
    });
    {
        CUtDialogScript dialogs({QStringLiteral("ok")});
        CUtMessageScript messages({kIdOk, kIdOk, kIdOk});
        EXPECT_TRUE(dlg->ShowOptions());
        EXPECT_GE(messages.Count(), 1);
    }
    TestModal().Prepare({});
    EXPECT_EQ(view->Options().printBackground, 1);
    EXPECT_GT(CoveredShare(*view, 0), 0.9);
}
