// The tree grid and its filter bar: layout, column geometry, the header kept
// scrolled with the box, Ctrl+D and F6 between grid and bar, and the bar's
// notifications (one per keystroke, one for Clear, stored texts).

#include "ui/tests/uitestsupport.h"
#include "ui/dlgtoolbar.h"
#include "ui/kitcolours.h"
#include "ui/treegrid.h"
#include "ui/treegridheaddlg.h"
#include "testing/scopedsink.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// A grid that records what the filter bar tells it.
class RecordingGrid : public CTreeGrid
{
public:
    struct Note
    {
        unsigned control;
        QString stored;   // the stored text of field 1 during the notification
        QString current;
    };
    std::vector<Note> notes;
    int goTo = 0;
    int resets = 0;
    void OnFilterChanged(unsigned, unsigned control) override
    {
        notes.push_back({control, FilterBar()->StoredText(0), FilterBar()->FieldText(0)});
    }
    void OnGoToChanged(unsigned, unsigned) override { ++goTo; }
    void ResetView() override { ++resets; }
};

class TreeGridTest : public ::testing::Test
{
protected:
    RecordingGrid *Make(unsigned filterTemplate, quint32 gridFlags = 0)
    {
        parent.resize(600, 400);
        grid = new RecordingGrid;
        EXPECT_TRUE(grid->Create(gridFlags, CTreeBox::kStyleTreeColumns, Rect(0, 0, 600, 400), &parent, 77, 0, 0,
                                 nullptr, filterTemplate));
        const int widths[] = {200, 150, -1};
        EXPECT_TRUE(grid->SetColumns(QStringLiteral("Name\tBorn\tPlace"), 0, 3, widths));
        parent.show();
        return grid;
    }
    QWidget parent;
    RecordingGrid *grid = nullptr;
};

} // namespace

TEST_F(TreeGridTest, Layout_FilterBarHeaderAndBox)
{
    Make(345);
    QWidget *frame = grid->InnerFrame();
    EXPECT_EQ(frame->objectName(), QStringLiteral("GridWnd"));
    EXPECT_GT(frame->y(), 0);                         // below the filter bar
    EXPECT_EQ(grid->FilterBar()->height(), frame->y());
    EXPECT_EQ(grid->Header()->y(), 0);
    EXPECT_EQ(grid->Box()->y(), grid->Header()->HeaderHeight());
    EXPECT_EQ(grid->Box()->width(), frame->width());
    EXPECT_EQ(grid->Box()->objectName(), QStringLiteral("3244"));
    EXPECT_EQ(grid->Header()->objectName(), QStringLiteral("3245"));
}

TEST_F(TreeGridTest, NoHeaderFlag_BoxStartsAtTheTop)
{
    Make(0, CTreeGrid::kGridNoHeader | CTreeGrid::kGridHeaderButtons);
    EXPECT_FALSE(grid->Header()->isVisible());
    EXPECT_EQ(grid->Box()->y(), 0);
    EXPECT_EQ(grid->InnerFrame()->findChild<QWidget *>(QStringLiteral("3247")), nullptr);
}

// The header's scroll buttons stand over its right end; its bottom line
// runs on under them to the frame, at either scale the grid is drawn at.
TEST_F(TreeGridTest, HeaderButtons_HeaderLineRunsUnderThem)
{
    UiTest::UseSourceImages();   // the buttons' pictures
    Make(0, CTreeGrid::kGridFramed | CTreeGrid::kGridHeaderButtons);
    QWidget *frame = grid->InnerFrame();
    QWidget *button = frame->findChild<QWidget *>(QStringLiteral("3247"));
    ASSERT_NE(button, nullptr);
    const int hh = grid->Header()->HeaderHeight();
    ASSERT_GT(hh, 1);
    const QImage whole = frame->grab().toImage();
    const qreal dpr = whole.devicePixelRatio();
    // The header's own bottom line, a little in from its left, on the same
    // row of screen pixels.
    const int y = int((grid->Header()->y() + hh - 0.5) * dpr);
    const QColor line = whole.pixelColor(int((grid->Header()->x() + 20) * dpr), y);
    const QRect under(button->x(), 0, frame->contentsRect().right() + 1 - button->x(), 1);
    for (int x = under.left(); x <= under.right(); x += 3)
        EXPECT_EQ(whole.pixelColor(int((x + 0.5) * dpr), y), line) << "x " << x;
}

TEST_F(TreeGridTest, ColumnGeometry)
{
    Make(0);
    int index = -1, left = -1;
    CColHdg *h = nullptr;
    EXPECT_TRUE(grid->HitTestColumn(250, &h, &index, &left));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(left, grid->Header()->EffectiveRight(0));
    EXPECT_EQ(h->text, QStringLiteral("Born"));
    EXPECT_FALSE(grid->HitTestColumn(-1, &h, &index, &left));
    EXPECT_EQ(index, -1);
    int l = 0, r = 0;
    EXPECT_TRUE(grid->GetColumnExtent(0, &l, &r));
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, grid->Header()->EffectiveRight(0));
    EXPECT_FALSE(grid->GetColumnExtent(5, &l, &r));
    EXPECT_EQ(grid->GetColumnWidth(9), 0);
    grid->SetColumnWidth(1, 90);
    EXPECT_EQ(grid->GetColumnWidth(1), 90);
    EXPECT_TRUE(grid->SetColumns(QString(), 0, 0, nullptr));
    EXPECT_EQ(grid->Header()->GetColumnCount(), 0);
}

// Scrolling the box sideways scrolls the header with it.
TEST_F(TreeGridTest, HorizontalScroll_MovesTheHeader)
{
    Make(0);
    const int widths[] = {400, 400, 400};
    grid->SetColumns(QStringLiteral("A\tB\tC"), 0, 3, widths);
    for (int i = 0; i < 5; ++i)
        grid->Box()->InsertItem(nullptr, 1, 0, false, QStringLiteral("row"));
    grid->Box()->UpdateScrollBars();
    QScrollBar *h = grid->Box()->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 100);
    h->setValue(100);
    EXPECT_EQ(grid->Header()->ScrollOffset(), 100);
}

TEST_F(TreeGridTest, LiveResize_ClampsAndEnds)
{
    Make(0);
    CColumnHeader *hd = grid->Header();
    grid->Box()->InsertItem(nullptr, 1, 0, false, QStringLiteral("row"));
    grid->Resizing(hd, hd->Headings(), 1, 10, 0, 0, 0);
    EXPECT_EQ(grid->ResizingColumn(), 1);
    EXPECT_TRUE(grid->Box()->StateBits() & CTreeBox::kStateResizing);
    grid->Resizing(hd, hd->Headings(), 1, 10, 0, 0, 1);   // left of the previous divider
    EXPECT_EQ(hd->EffectiveRight(1), hd->EffectiveRight(0));
    grid->Resizing(hd, hd->Headings(), 1, 5000, 0, 0, 2); // past the grid's width
    EXPECT_EQ(hd->EffectiveRight(1), grid->width());
    EXPECT_EQ(grid->ResizingColumn(), -1);
    EXPECT_FALSE(grid->Box()->StateBits() & CTreeBox::kStateResizing);
}

TEST_F(TreeGridTest, CtrlD_GoesToTheFilterBarAndF6_Back)
{
    Make(345);
    grid->Box()->InsertItem(nullptr, 1, 0, false, QStringLiteral("one"));
    grid->Box()->InsertItem(nullptr, 1, 0, false, QStringLiteral("two"));
    parent.activateWindow();
    grid->Box()->setFocus();
    QTest::keyClick(grid->Box(), Qt::Key_D, Qt::ControlModifier);
    QLineEdit *first = grid->FilterBar()->Field(0);
    EXPECT_EQ(parent.focusWidget(), first);
    QTest::keyClick(first, Qt::Key_F6);
    EXPECT_EQ(parent.focusWidget(), grid->Box());
    // With Shift the grid is reset and its first row selected first.
    grid->Box()->SelectItem(grid->Box()->GetItemAtRow(1), true, true);
    QTest::keyClick(grid->Box(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->resets, 1);
    EXPECT_EQ(grid->Box()->Caret(), grid->Box()->GetItemAtRow(0));
    EXPECT_EQ(parent.focusWidget(), first);
}

TEST_F(TreeGridTest, CtrlD_WithoutFilterBar_DoesNothing)
{
    Make(0);
    grid->Box()->InsertItem(nullptr, 1, 0, false, QStringLiteral("one"));
    grid->Box()->setFocus();
    QTest::keyClick(grid->Box(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(grid->resets, 0);
}

TEST_F(TreeGridTest, FilterBar_NotifiesPerKeystrokeThenOnceForClear)
{
    Make(345);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    QTest::keyClicks(bar->Field(0), QStringLiteral("Sm"));
    ASSERT_EQ(grid->notes.size(), 2u);
    EXPECT_EQ(grid->notes[0].control, unsigned(CTreeGridHeadDlg::kField1));
    EXPECT_EQ(grid->notes[0].stored, QString());          // still the old text
    EXPECT_EQ(grid->notes[1].stored, QStringLiteral("S"));
    EXPECT_EQ(grid->notes[1].current, QStringLiteral("Sm"));
    QTest::keyClicks(bar->Field(1), QStringLiteral("J"));
    grid->notes.clear();
    QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("2758")), Qt::LeftButton);
    ASSERT_EQ(grid->notes.size(), 1u);
    EXPECT_EQ(grid->notes[0].control, unsigned(CTreeGridHeadDlg::kField1));
    EXPECT_TRUE(bar->IsFilterEmpty());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(bar->StoredText(i).isEmpty());
    // The go-to field alone does not count as a filter.
    QTest::keyClicks(bar->Field(4), QStringLiteral("12"));
    EXPECT_EQ(grid->goTo, 2);
    EXPECT_TRUE(bar->IsFilterEmpty());
    bar->ClearFilter();
    EXPECT_EQ(bar->FieldText(4), QStringLiteral("12"));
}

// Catches the Options button that skips the registered dialog, re-filters
// after a cancelled one, or does anything without a dialog.
TEST_F(TreeGridTest, FilterBar_OptionsRunTheRegisteredDialog)
{
    class AnsweringDialog final : public CTreeGridFilterOptionsSink
    {
    public:
        bool RunFilterOptions(QWidget *parent) override
        {
            asked.push_back(parent);
            return accept;
        }
        bool accept = false;
        std::vector<QWidget *> asked;
    };
    Make(345);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    QPushButton *options = bar->findChild<QPushButton *>(QStringLiteral("2759"));
    ASSERT_NE(options, nullptr);
    QTest::mouseClick(options, Qt::LeftButton);   // no dialog registered
    EXPECT_TRUE(grid->notes.empty());

    AnsweringDialog dialog;
    LindorelTest::ScopedSink<CTreeGridFilterOptionsSink> use(SetTreeGridFilterOptionsSink,
                                                             GetTreeGridFilterOptionsSink, &dialog);
    QTest::mouseClick(options, Qt::LeftButton);   // cancelled
    EXPECT_EQ(dialog.asked, std::vector<QWidget *>{bar});
    EXPECT_TRUE(grid->notes.empty());
    dialog.accept = true;
    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_EQ(grid->notes.size(), 1u);
    EXPECT_EQ(grid->notes[0].control, unsigned(CTreeGridHeadDlg::kField1));
}

TEST_F(TreeGridTest, FilterBar_YearFieldsTakeDigitsAndEscapeKeepsTheBar)
{
    Make(777);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    EXPECT_TRUE(bar->IsCompact());
    EXPECT_EQ(bar->Field(0)->placeholderText(), QStringLiteral("Last Name"));
    EXPECT_EQ(bar->Field(2)->placeholderText(), QStringLiteral("yyyy"));
    QTest::keyClicks(bar->Field(2), QStringLiteral("18a5x0"));
    EXPECT_EQ(bar->FieldText(2), QStringLiteral("1850"));
    QTest::keyClick(bar->Field(2), Qt::Key_Escape);
    QTest::keyClick(bar->Field(2), Qt::Key_Return);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(TreeGridTest, FilterBar_TemplatesShowTheirFields)
{
    struct Case { unsigned id; int fields; bool options; };
    const Case cases[] = {{345, 4, true}, {347, 1, false}, {348, 3, true}, {350, 4, false}, {779, 1, false},
                          {1091, 4, false}};
    for (const Case &c : cases) {
        QWidget host;
        RecordingGrid g;
        ASSERT_TRUE(g.Create(0, CTreeBox::kStyleTreeColumns, Rect(0, 0, 700, 300), &host, 1, 0, 0, nullptr, c.id));
        host.show();
        int visible = 0;
        for (int i = 0; i < 4; ++i)
            visible += g.FilterBar()->Field(i)->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, c.fields) << c.id;
        EXPECT_EQ(g.FilterBar()->findChild<QPushButton *>(QStringLiteral("2759"))->isVisible(), c.options) << c.id;
    }
    QWidget host;
    RecordingGrid g;
    EXPECT_FALSE(g.Create(0, CTreeBox::kStyleTreeColumns, Rect(0, 0, 700, 300), &host, 1, 0, 0, nullptr, 12345));
}

// The wide filter bar in a pane narrower than it needs puts the names of its
// text fields into them (the years keep theirs above), shortens Clear and
// Options... to "x" and "..." and hides "Go To:", so that no label is cut;
// widened again it is as it was.
TEST_F(TreeGridTest, FilterBar_NarrowPaneMovesTheNamesIntoTheFields)
{
    Make(345);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    ASSERT_FALSE(bar->IsCompact());
    auto *clear = bar->findChild<QPushButton *>(QString::number(CTreeGridHeadDlg::kClear));
    auto *goTo = bar->findChild<QLabel *>(QStringLiteral("1178"));
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(goTo, nullptr);
    struct Step {
        int width;
        bool narrow;
    };
    for (const Step step : {Step{1400, false}, Step{380, true}, Step{1400, false}}) {
        SCOPED_TRACE(step.width);
        parent.resize(step.width, 400);
        grid->resize(step.width, 400);
        QApplication::processEvents();
        EXPECT_EQ(bar->width(), step.width);
        EXPECT_EQ(bar->Field(0)->placeholderText(), step.narrow ? QStringLiteral("Last Name") : QString());
        EXPECT_EQ(clear->text(), step.narrow ? QStringLiteral("x") : QStringLiteral("Clear"));
        EXPECT_EQ(goTo->isVisible(), !step.narrow);
        EXPECT_EQ(bar->Field(2)->placeholderText(), QStringLiteral("yyyy"));
        // Every label shown is whole.
        for (QLabel *label : bar->findChildren<QLabel *>())
            if (label->isVisible())
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << label->text().toStdString();
    }
}

// The compact bar (pickers, the Media Link Tool) in a narrow pane: the name
// fields go on a line of their own rather than shrink below their cues, the
// bar grows and the grid beneath moves down; wide again, one line.
TEST_F(TreeGridTest, FilterBar_CompactStacksTheNamesInANarrowPane)
{
    struct Case {
        unsigned templateId;
        int names;   // leading name fields
    };
    for (const Case c : {Case{777, 2}, Case{770, 3}, Case{771, 2}}) {
        SCOPED_TRACE(c.templateId);
        Make(c.templateId);
        CTreeGridHeadDlg *bar = grid->FilterBar();
        ASSERT_TRUE(bar->IsCompact());
        int lineHeight = 0;
        for (const int width : {900, 260, 900}) {
            SCOPED_TRACE(width);
            parent.resize(width, 400);
            grid->resize(width, 400);
            QApplication::processEvents();
            EXPECT_EQ(bar->IsStacked(), width == 260);
            EXPECT_EQ(bar->height(), bar->HeightFor(width));
            EXPECT_EQ(grid->InnerFrame()->y(), bar->height());   // the grid starts below the bar
            if (!bar->IsStacked())
                lineHeight = bar->height();
            else
                EXPECT_GT(bar->height(), lineHeight);
            for (int i = 0; i < c.names; ++i) {
                QLineEdit *name = bar->Field(i);
                ASSERT_FALSE(name->placeholderText().isEmpty());
                EXPECT_GE(name->width(), qMin(name->fontMetrics().horizontalAdvance(name->placeholderText()),
                                              8 * name->fontMetrics().averageCharWidth()))
                    << name->placeholderText().toStdString();
            }
            // Nothing overlaps and nothing runs past the bar's right edge.
            QList<QWidget *> shown;
            for (QWidget *w : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (w->isVisible())
                    shown.append(w);
            for (int a = 0; a < shown.size(); ++a) {
                EXPECT_LE(shown[a]->geometry().right(), bar->width()) << shown[a]->objectName().toStdString();
                for (int b = a + 1; b < shown.size(); ++b)
                    EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                        << shown[a]->objectName().toStdString() << " / " << shown[b]->objectName().toStdString();
            }
            for (QLabel *label : bar->findChildren<QLabel *>())
                if (label->isVisible())
                    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                        << label->text().toStdString();
        }
        delete grid;
        grid = nullptr;
    }
}

// The grid window's tool-bar band, frame, command routing and tooltips.
namespace {

class RecordingTarget : public CDlgCmdTarget
{
public:
    std::vector<int> commands;
    bool OnCmdMsg(int id) override
    {
        commands.push_back(id);
        return true;
    }
};

} // namespace

TEST_F(TreeGridTest, GridWndPaintsTheBandRoutesCommandsAndGivesTips)
{
    Make(0, CTreeGrid::kGridFramed);
    CGridWnd *frame = grid->InnerFrame();
    // Without a tool bar: no band, the frame only; commands go nowhere.
    EXPECT_TRUE(frame->BandRect().isEmpty());
    EXPECT_FALSE(frame->RouteCommand(501));
    RecordingTarget owner;
    const int ids[] = {501, 0, 502};
    grid->CreateToolBar(3, ids, QString(), &owner, QString(), QString(), 16, 16);
    ASSERT_EQ(frame->ToolBar(), grid->ToolBar());
    QApplication::processEvents();
    const QRect band = frame->BandRect();
    ASSERT_FALSE(band.isEmpty());
    EXPECT_EQ(band.width(), frame->width());
    EXPECT_EQ(band.top(), grid->ToolBar()->y());

    // The band's top lines and gradient in the scheme's colours, the frame
    // in the shadow colour.
    QImage image(frame->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        frame->PaintBackground(p);
    }
    const int x = frame->width() / 2;
    auto rgb = [&image](int px, int py) { return image.pixel(px, py) & 0xffffffu; };
    EXPECT_EQ(rgb(x, band.top()), KitSchemeColour(55).rgb() & 0xffffffu);
    EXPECT_EQ(rgb(x, band.top() + 1), KitSchemeColour(56).rgb() & 0xffffffu);
    EXPECT_NE(rgb(x, band.top() + 3), 0xffffffu);
    EXPECT_EQ(rgb(0, frame->height() / 2), frame->palette().color(QPalette::Shadow).rgb() & 0xffffffu);
    EXPECT_EQ(rgb(x, band.top() - 5), 0xffffffu);

    // With LINDOREL_GRID_SHOTS set to a folder: the grid as drawn, to look at.
    if (const QString shots = qEnvironmentVariable("LINDOREL_GRID_SHOTS"); !shots.isEmpty())
        grid->grab().save(shots + QStringLiteral("/grid-toolbar.png"));

    // Commands go to the tool bar's owner.
    EXPECT_TRUE(frame->RouteCommand(502));
    grid->ToolBar()->ButtonAt(0)->trigger();
    EXPECT_EQ(owner.commands, (std::vector<int>{502, 501}));

    // Tooltips: the text after the first line break, cut to 79 characters.
    EXPECT_EQ(CGridWnd::ToolTipFromCommandString(QStringLiteral("Add a link\nAdd Link")), QStringLiteral("Add Link"));
    EXPECT_EQ(CGridWnd::ToolTipFromCommandString(QStringLiteral("Whole")), QStringLiteral("Whole"));
    EXPECT_EQ(CGridWnd::ToolTipFromCommandString(QString(100, QLatin1Char('x'))).size(), 79);
    grid->ToolBar()->ButtonAt(2)->setToolTip(QStringLiteral("Delete the link\nDelete Link"));
    EXPECT_EQ(frame->ToolTipFor(502), QStringLiteral("Delete Link"));
    EXPECT_TRUE(frame->ToolTipFor(0).isEmpty());
    EXPECT_TRUE(frame->ToolTipFor(999).isEmpty());
}

// The frame line stays whole over the header, the outline and the tool bar
// when the grid is drawn at a fractional scale (the children's edges rounded
// to whole pixels must not cover the right or bottom line).
TEST_F(TreeGridTest, FrameLineIsWholeAtFractionalScale)
{
    Make(0, CTreeGrid::kGridFramed);
    const int ids[] = {501, 502};
    RecordingTarget owner;
    grid->CreateToolBar(2, ids, QString(), &owner, QString(), QString(), 16, 16);
    CGridWnd *frame = grid->InnerFrame();
    const QRgb shadow = frame->palette().color(QPalette::Shadow).rgb() & 0xffffffu;
    for (const QSize size : {QSize(601, 401), QSize(600, 400), QSize(333, 251)}) {
        grid->resize(size);
        QApplication::processEvents();
        for (const qreal scale : {1.0, 1.5, 1.25}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 at %3").arg(size.width()).arg(size.height()).arg(scale).toStdString());
            QImage image((QSizeF(frame->size()) * scale).toSize(), QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            frame->render(&image);
            auto rgb = [&image](int px, int py) { return image.pixel(px, py) & 0xffffffu; };
            const int right = image.width() - 1;
            const int bottom = image.height() - 1;
            // Down the right line (past the header, the rows and the tool
            // bar) and along the bottom line, some pixel of the outermost
            // two is the frame's.
            for (int y = 2; y < bottom - 1; y += 3)
                EXPECT_TRUE(rgb(right, y) == shadow || rgb(right - 1, y) == shadow) << "right line at " << y;
            for (int x = 2; x < right - 1; x += 7)
                EXPECT_TRUE(rgb(x, bottom) == shadow || rgb(x, bottom - 1) == shadow) << "bottom line at " << x;
            EXPECT_TRUE(rgb(0, image.height() / 2) == shadow);
            EXPECT_TRUE(rgb(image.width() / 2, 0) == shadow);
        }
    }
    // The strips let clicks through to the grid beneath.
    for (int side = 0; side < 4; ++side) {
        ASSERT_NE(frame->FrameEdge(side), nullptr);
        EXPECT_TRUE(frame->FrameEdge(side)->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}
