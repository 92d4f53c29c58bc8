// The outline list's tree modes driven by real mouse and key events:
// selection (single, Ctrl toggle, Shift range), keyboard navigation,
// expanding and collapsing by button, key and double click, the hit test on
// every part of a row, check boxes and the painting of lines and images.

#include "ui/tests/uitestsupport.h"
#include "ui/treebox.h"
#include "testing/grab.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <functional>
#include <QPainter>
#include <QTest>

namespace {

struct OutlineSink : CTreeBoxAdviseSink
{
    int selChanged = 0;
    std::vector<std::string> expanded;
    void OnSelChanged(CTreeBox *) override { ++selChanged; }
    void OnItemExpanded(CTreeBox *, CTreeBoxItem *row, bool e) override
    {
        expanded.push_back((e ? "+" : "-") + row->text.toStdString());
    }
};

class TreeModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiTest::UseSourceImages();
        parent.resize(400, 300);
    }
    // A tree: A (A1, A2 (A2a)), B, C; flags beyond the tree mode as given.
    CTreeBox *Make(quint32 flags, int imageW = 0, int imageH = 0)
    {
        box = new CTreeBox;
        EXPECT_TRUE(box->Create(CTreeBox::kStyleTree | flags, Rect(0, 0, 400, 300), &parent, 1, &sink, imageW,
                                imageH));
        a = box->InsertItem(nullptr, 1, 0, false, QStringLiteral("Alpha"));
        a1 = box->InsertItem(a, 1, 0, false, QStringLiteral("Alpha one"));
        a2 = box->InsertItem(a, 1, 0, false, QStringLiteral("Alpha two"));
        a2a = box->InsertItem(a2, 1, 0, false, QStringLiteral("Deep"));
        b = box->InsertItem(nullptr, 1, 0, false, QStringLiteral("Bravo"));
        c = box->InsertItem(nullptr, 1, 0, false, QStringLiteral("Charlie"));
        parent.show();
        return box;
    }
    QStringList shown() const
    {
        QStringList out;
        for (int i = 0; i < box->ShownRowCount(); ++i)
            out << box->GetItemAtRow(i)->text;
        return out;
    }
    QStringList selected() const
    {
        QStringList out;
        for (CTreeBoxItem *r = box->GetNextSelectedItem(nullptr); r; r = box->GetNextSelectedItem(r))
            out << r->text;
        return out;
    }
    // Centre of a row's text, in viewport coordinates.
    QPoint textPoint(CTreeBoxItem *row) const
    {
        Rect r;
        EXPECT_TRUE(box->GetItemRect(row, &r, 1, true));
        return QPoint(r.left + 3, (r.top + r.bottom) / 2);
    }
    QPoint buttonPoint(CTreeBoxItem *row) const
    {
        return QPoint(box->ButtonX(row) - box->HorizontalPosition(), box->RowTop(row) + box->RowHeight() / 2);
    }
    void click(CTreeBoxItem *row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, mods, textPoint(row));
    }

    OutlineSink sink;   // outlives the parent, which destroys the box
    QWidget parent;
    CTreeBox *box = nullptr;
    CTreeBoxItem *a = nullptr, *a1 = nullptr, *a2 = nullptr, *a2a = nullptr, *b = nullptr, *c = nullptr;
};

} // namespace

TEST_F(TreeModeTest, ButtonClick_ExpandsAndCollapses)
{
    Make(0);
    EXPECT_EQ(shown(), QStringList({"Alpha", "Bravo", "Charlie"}));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, buttonPoint(a));
    EXPECT_EQ(shown(), QStringList({"Alpha", "Alpha one", "Alpha two", "Bravo", "Charlie"}));
    // A click one pixel right of the button's edge is no longer the button.
    QPoint beside = buttonPoint(a2);
    beside.rx() += box->ButtonHalfWidth() + 1;
    int part = -1;
    box->HitTest(beside.x(), beside.y(), &part);
    EXPECT_NE(part, CTreeBox::kPartButton);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, buttonPoint(a));
    EXPECT_EQ(shown(), QStringList({"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(sink.expanded, (std::vector<std::string>{"+Alpha", "-Alpha"}));
}

TEST_F(TreeModeTest, DoubleClickOnText_ExpandsAllLevels)
{
    Make(0);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, textPoint(a));
    EXPECT_EQ(shown(), QStringList({"Alpha", "Alpha one", "Alpha two", "Deep", "Bravo", "Charlie"}));
}

TEST_F(TreeModeTest, Keys_NavigateExpandAndCollapse)
{
    Make(0);
    box->setFocus();
    click(a);
    EXPECT_EQ(box->Caret(), a);
    QTest::keyClick(box, Qt::Key_Right);   // expands
    EXPECT_EQ(a->expandState, 1);
    QTest::keyClick(box, Qt::Key_Right);   // to the first child
    EXPECT_EQ(box->Caret(), a1);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->Caret(), a2);
    QTest::keyClick(box, Qt::Key_Left);    // a2 is collapsed: to the parent
    EXPECT_EQ(box->Caret(), a);
    QTest::keyClick(box, Qt::Key_Left);    // collapses
    EXPECT_EQ(a->expandState, 2);
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_EQ(box->Caret(), c);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->Caret(), b);
    QTest::keyClick(box, Qt::Key_Home);
    EXPECT_EQ(box->Caret(), a);
    QTest::keyClick(box, Qt::Key_Return);  // Enter toggles
    EXPECT_EQ(a->expandState, 1);
    EXPECT_EQ(selected(), QStringList({"Alpha"}));
}

TEST_F(TreeModeTest, CollapsingTheCaretsParent_MovesTheCaretUp)
{
    Make(0);
    box->ExpandItem(a, true, 0);
    click(a2a);
    EXPECT_TRUE(a2a->selected);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, buttonPoint(a));
    EXPECT_EQ(box->Caret(), a);
    EXPECT_TRUE(a->selected);
    EXPECT_FALSE(a2a->selected);
}

TEST_F(TreeModeTest, MultiSelect_CtrlTogglesShiftExtends)
{
    Make(CTreeBox::kStyleMultiSelect);
    box->ExpandItem(a, true, 1);
    click(a);
    EXPECT_EQ(selected(), QStringList({"Alpha"}));
    click(b, Qt::ControlModifier);
    EXPECT_EQ(selected(), QStringList({"Alpha", "Bravo"}));
    click(a, Qt::ControlModifier);           // toggles off
    EXPECT_EQ(selected(), QStringList({"Bravo"}));
    click(a1, Qt::ShiftModifier);             // range from the anchor (a); b is dropped
    EXPECT_EQ(selected(), QStringList({"Alpha", "Alpha one"}));
    click(b, Qt::ShiftModifier | Qt::ControlModifier);   // Ctrl keeps what is selected
    EXPECT_EQ(selected(), QStringList({"Alpha", "Alpha one", "Alpha two", "Bravo"}));
    click(c);                                 // plain click: only c
    EXPECT_EQ(selected(), QStringList({"Charlie"}));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QStringList({"Alpha two", "Bravo", "Charlie"}));
    EXPECT_GT(sink.selChanged, 0);
}

// Catches a drag over empty space that selects nothing in a multiple-selection
// box: the band selects the rows it touches, gives rows it leaves their flag
// back, toggles with Ctrl, and Esc ends it with nothing selected.
TEST_F(TreeModeTest, MultiSelect_RubberBand)
{
    Make(CTreeBox::kStyleMultiSelect);
    auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
        QMouseEvent e(type, at, box->viewport()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, mods);
        QCoreApplication::sendEvent(box->viewport(), &e);
    };
    const int right = 370;   // beyond every row's text: no row is hit there
    auto rowY = [this](CTreeBoxItem *row) { return box->RowTop(row) + box->RowHeight() / 2; };
    auto press = [&](int y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        send(QEvent::MouseButtonPress, QPoint(right, y), Qt::LeftButton, mods);
    };
    auto move = [&](QPoint to) { send(QEvent::MouseMove, to, Qt::LeftButton, Qt::NoModifier); };
    auto release = [&](QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier); };

    click(c);
    press(rowY(a));
    EXPECT_TRUE(selected().isEmpty()) << "a press on no row deselects";
    move(QPoint(textPoint(b).x(), rowY(b)));
    EXPECT_EQ(selected(), QStringList({"Alpha", "Bravo"}));
    move(QPoint(textPoint(a).x(), rowY(a)));   // back up: Bravo gets its flag back
    EXPECT_EQ(selected(), QStringList({"Alpha"}));
    move(QPoint(textPoint(b).x(), rowY(b)));
    const int before = sink.selChanged;
    release(QPoint(textPoint(b).x(), rowY(b)));
    EXPECT_EQ(selected(), QStringList({"Alpha", "Bravo"}));
    EXPECT_GT(sink.selChanged, before);
    click(c, Qt::ShiftModifier);   // the anchor is the band's first row
    EXPECT_EQ(selected(), QStringList({"Alpha", "Bravo", "Charlie"}));

    struct Case
    {
        const char *what;
        Qt::KeyboardModifiers mods;
        int toX;          // the band's other corner, over Charlie
        bool escape;
        QStringList expected;   // from Alpha and Bravo selected
    };
    const Case cases[] = {
        {"Ctrl toggles what it touches", Qt::ControlModifier, textPoint(c).x(), false, {"Alpha", "Charlie"}},
        {"a band right of the texts touches nothing", Qt::NoModifier, right - 20, false, {}},
        {"Esc ends with nothing selected", Qt::ControlModifier, textPoint(c).x(), true, {}},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        click(a);
        click(b, Qt::ControlModifier);
        press(rowY(b), t.mods);
        move(QPoint(t.toX, rowY(c)));
        if (t.escape)
            QTest::keyClick(box, Qt::Key_Escape);
        release(QPoint(t.toX, rowY(c)));
        EXPECT_EQ(selected(), t.expected);
    }
}

TEST_F(TreeModeTest, SiblingsOnly_RefusesACousin)
{
    Make(CTreeBox::kStyleSiblingsOnly);
    box->ExpandItem(a, true, 0);
    click(a1);
    click(a2, Qt::ControlModifier);
    click(b, Qt::ControlModifier);            // another parent: refused
    EXPECT_EQ(selected(), QStringList({"Alpha one", "Alpha two"}));
    EXPECT_TRUE(box->AreSelectedSiblings());
}

// Every part of a row of a box with check boxes and 16-pixel images.
TEST_F(TreeModeTest, HitTest_EachPart)
{
    QList<QPixmap> images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images << red;
    Make(CTreeBox::kStyleCheckBoxes, 16, 16);
    box->imageLists[0] = &images;
    box->SetItem(b, nullptr, false, 0, false, 0, false, 0, true, 1, 1);
    const int y = box->RowTop(b) + box->RowHeight() / 2;
    const int xi = box->ImageCentreX(b);
    const int xt = box->TextStart(b);
    const int xb = box->ButtonX(a);
    struct Case { const char *what; CTreeBoxItem *row; int x; int part; };
    const Case cases[] = {
        {"indent", b, xb - box->ButtonHalfWidth() - 1, CTreeBox::kPartElsewhere},
        {"button", a, xb, CTreeBox::kPartButton},
        {"check", b, xi - 8 - 4 - 2, CTreeBox::kPartCheck},
        {"image", b, xi, CTreeBox::kPartImage},
        {"gap", b, xt - 1, CTreeBox::kPartGap},
        {"text", b, xt + 2, CTreeBox::kPartText},
        {"right of text", b, 390, CTreeBox::kPartElsewhere},
    };
    for (const Case &k : cases) {
        int part = -1;
        const int yy = box->RowTop(k.row) + box->RowHeight() / 2;
        CTreeBoxItem *hit = box->HitTest(k.x, yy, &part);
        EXPECT_EQ(hit, k.row) << k.what;
        EXPECT_EQ(part, k.part) << k.what;
    }
    int part = -1;
    EXPECT_EQ(box->HitTest(10, 290, &part), nullptr);
    EXPECT_EQ(part, CTreeBox::kPartElsewhere);
    // A click on the check box ticks it; a greyed value is not clickable.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(xi - 14, y));
    EXPECT_EQ(b->checkValue, 1);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(xi - 14, y));
    EXPECT_EQ(b->checkValue, 0);
    box->SetItemCheck(b, 4);
    box->HitTest(xi - 14, y, &part);
    EXPECT_NE(part, CTreeBox::kPartCheck);
}

TEST_F(TreeModeTest, FontHeight_PicksTheCheckBoxSize)
{
    Make(CTreeBox::kStyleCheckBoxes);
    EXPECT_EQ(box->BuiltInSize(), 0);
    EXPECT_EQ(box->CheckColumnWidth(), 18);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(17);
    for (int px = 14; px < 40 && QFontMetrics(f).height() < 19; ++px)
        f.setPixelSize(px);
    while (QFontMetrics(f).height() > 22)
        f.setPixelSize(f.pixelSize() - 1);
    ASSERT_GE(QFontMetrics(f).height(), 19);
    box->SetFont(f);
    EXPECT_EQ(box->BuiltInSize(), 1);
    EXPECT_EQ(box->CheckColumnWidth(), 21);
}

// The painted tree: dotted lines, buttons, a ticked check box and the text
// where the hit test finds it.
TEST_F(TreeModeTest, Paint_DrawsLinesChecksAndText)
{
    Make(CTreeBox::kStyleCheckBoxes);
    box->ExpandItem(a, true, 0);
    box->SetItemCheck(a1, 1);
    const QImage image = LindorelTest::GrabImage(box->viewport());
    EXPECT_GT(UiTest::DistinctColours(image), 3);
    // The check box of a1 is not background.
    const int xi = box->ImageCentreX(a1);
    const int y = box->RowTop(a1) + box->RowHeight() / 2;
    const QRgb bg = image.pixel(image.width() - 2, image.height() - 2);
    int inked = 0;
    for (int x = xi - 4 - 13; x < xi - 4; ++x)
        if (image.pixel(x, y) != bg)
            ++inked;
    EXPECT_GT(inked, 3);
    // Dotted vertical line at the root button column between Alpha and Bravo.
    const int xb = box->ButtonX(a);
    int dots = 0;
    for (int yy = box->RowTop(a1); yy < box->RowTop(b); ++yy)
        if (image.pixel(xb, yy) != bg)
            ++dots;
    EXPECT_GT(dots, 4);
}

TEST_F(TreeModeTest, Walks_PreviousLastAndTopLevel)
{
    Make(0);
    box->ExpandItem(a, true, 1);
    EXPECT_EQ(box->GetPrevItem(b, 0), a2a);       // full pre-order
    EXPECT_EQ(box->GetPrevItem(b, 2), a2);        // display order (a2 collapsed)
    EXPECT_EQ(box->GetPrevItem(a1, 2), a);
    EXPECT_EQ(box->GetPrevItem(c, 1), b);
    EXPECT_EQ(box->GetLastDescendant(a), a2a);
    EXPECT_EQ(box->GetTopLevelAncestor(a2a), a);
    EXPECT_EQ(box->GetTopLevelIndex(c), 2);
    EXPECT_EQ(box->GetTopLevelIndex(a1), -1);
    EXPECT_EQ(TreeBoxNextRow(a2), b);
    EXPECT_EQ(box->FindItemByDataAndKey(0, 0), a);
    box->SetItemHidden(b, true);
    box->ApplyHiddenRows();
    EXPECT_EQ(TreeBoxNextSibling(a), c);
    EXPECT_EQ(box->CountShownTopLevel(), 2);
}

TEST(TreeBoxFlat, MoveRowBlock_InsideTheBlockDoesNothing)
{
    QWidget parent;
    CTreeBox box;
    ASSERT_TRUE(box.Create(0, Rect(0, 0, 200, 200), &parent, 1, nullptr, 0, 0));
    for (const char *t : {"a", "b", "c", "d", "e"})
        box.InsertItem(nullptr, 1, 0, false, QString::fromLatin1(t));
    auto order = [&] {
        QString s;
        for (int i = 0; i < box.ShownRowCount(); ++i)
            s += box.GetItemAtRow(i)->text;
        return s;
    };
    box.MoveRowBlock(1, 2, 2);
    EXPECT_EQ(order(), QStringLiteral("abcde"));
    box.MoveRowBlock(1, 2, 0);
    EXPECT_EQ(order(), QStringLiteral("bcade"));
    box.MoveRowBlock(0, 1, -1);
    EXPECT_EQ(order(), QStringLiteral("cadeb"));
    box.MoveRowBlock(3, 2, 1);
    EXPECT_EQ(order(), QStringLiteral("cebad"));
}

// The box answers "nothing selected" at once after a walk found nothing;
// each way a row gets selected afterwards must still be found: the calls,
// a click, Ctrl+click, Shift+click (a range) and Ctrl+Space.
TEST_F(TreeModeTest, SelectedRows_FoundAfterNothingWasSelected)
{
    struct Case
    {
        const char *what;
        std::function<void()> select;
        QStringList expected;
    };
    const Case cases[] = {
        {"SelectItem", [this] { box->SelectItem(b, true, true); }, {"Bravo"}},
        {"SetCaretItem", [this] { box->SetCaretItem(c, true); }, {"Charlie"}},
        {"a click", [this] { click(c); }, {"Charlie"}},
        {"Ctrl+click", [this] { click(b, Qt::ControlModifier); }, {"Bravo"}},
        {"Shift+click", [this] { click(b, Qt::ShiftModifier); }, {"Alpha", "Bravo"}},
        {"Ctrl+Space", [this] {
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Space, Qt::ControlModifier);
         }, {"Alpha"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Make(CTreeBox::kStyleMultiSelect);
        click(a);   // the caret and the anchor
        box->DeselectAll(nullptr, false, false);
        ASSERT_TRUE(selected().isEmpty());
        k.select();
        EXPECT_EQ(selected(), k.expected);
        delete box;
        box = nullptr;
    }
}

// Rows hidden in steps (a filter narrowing) leave the display order without
// them and the rows under them, numbered afresh; a row shown again, or a row
// added between, gives the whole order again.
TEST_F(TreeModeTest, HiddenRows_InSteps_KeepTheDisplayOrder)
{
    Make(0);
    box->ExpandItem(a, true, 1);
    box->ExpandItem(a2, true, 1);
    CTreeBoxItem *d = box->InsertItem(nullptr, 1, 0, false, QStringLiteral("Delta"));
    auto check = [this](const QStringList &expected) {
        EXPECT_EQ(shown(), expected);
        for (int i = 0; i < box->ShownRowCount(); ++i)
            EXPECT_EQ(box->GetItemAtRow(i)->displayIndex, i) << i;
    };
    check({"Alpha", "Alpha one", "Alpha two", "Deep", "Bravo", "Charlie", "Delta"});
    struct Step
    {
        const char *what;
        std::function<void()> change;
        QStringList expected;
    };
    const Step steps[] = {
        {"Bravo hidden", [this] { box->SetItemHidden(b, true); },
         {"Alpha", "Alpha one", "Alpha two", "Deep", "Charlie", "Delta"}},
        {"Alpha hidden with its rows", [this] { box->SetItemHidden(a, true); }, {"Charlie", "Delta"}},
        {"Bravo back", [this] { box->SetItemHidden(b, false); }, {"Bravo", "Charlie", "Delta"}},
        {"Delta hidden", [d, this] { box->SetItemHidden(d, true); }, {"Bravo", "Charlie"}},
        {"a row added, Charlie hidden", [this] {
             box->InsertItem(nullptr, 1, 0, false, QStringLiteral("Echo"));
             box->SetItemHidden(c, true);
         }, {"Bravo", "Echo"}},
        {"Alpha back, Bravo hidden", [this] {
             box->SetItemHidden(a, false);
             box->SetItemHidden(b, true);
         }, {"Alpha", "Alpha one", "Alpha two", "Deep", "Echo"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        box->ApplyHiddenRows();
        check(step.expected);
    }
}
