// Move Up and Move Down of the outline list's selection (single caret row,
// restricted blocks of top-level rows, runs with gaps, hidden rows, sorted
// lists) and the sort lock that every sort holds.

#include "ui/treebox.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

namespace {

class TreeBoxMoveTest : public ::testing::Test
{
protected:
    // A flat list of the given rows.
    CTreeBox *MakeList(quint32 flags, const QStringList &rows, CTreeBoxAdviseSink *sink = nullptr)
    {
        box = new CTreeBox;
        EXPECT_TRUE(box->Create(flags, Rect(0, 0, 300, 400), &parent, 7, sink, 0, 0));
        for (const QString &t : rows)
            box->InsertItem(nullptr, 1, 0, false, t);
        parent.resize(300, 400);
        parent.show();
        return box;
    }
    CTreeBoxItem *Row(const QString &text) const { return box->FindTopLevelByText(text); }
    QString Order() const
    {
        QStringList out;
        for (CTreeBoxItem *r = box->HeadItem(); r; r = r->nextSibling)
            out << r->text;
        return out.join(QLatin1Char(' '));
    }
    QString Shown() const
    {
        QStringList out;
        for (int i = 0; i < box->ShownRowCount(); ++i)
            out << box->GetItemAtRow(i)->text;
        return out.join(QLatin1Char(' '));
    }
    void Select(const QStringList &rows)
    {
        box->DeselectAll(nullptr, true, false);
        for (const QString &t : rows)
            box->SetItemSelected(Row(t), true, false);
        box->SetCaretItem(Row(rows.first()), true);
    }
    CTreeBox *box = nullptr;
    QWidget parent;
};

const QStringList kSix = {"a", "b", "c", "d", "e", "f"};

} // namespace

TEST_F(TreeBoxMoveTest, SingleCaretRow_MovesOnePlace_EdgesStay)
{
    struct Case
    {
        const char *row;
        bool down;
        const char *order;
        bool canBefore;
    };
    const Case cases[] = {
        {"c", true, "a b d c e f", true},
        {"c", false, "a c b d e f", true},
        {"b", false, "b a c d e f", true},   // one before it: first
        {"a", false, "a b c d e f", false},  // the first stays
        {"f", true, "a b c d e f", false},   // the last stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.down ? " down" : " up"));
        MakeList(0, kSix);
        box->SelectItem(Row(c.row), true, true);
        EXPECT_EQ(c.down ? box->CanMoveSelectionDown() : box->CanMoveSelectionUp(), c.canBefore);
        c.down ? box->MoveSelectionDown() : box->MoveSelectionUp();
        EXPECT_EQ(Order(), QString::fromLatin1(c.order));
        EXPECT_EQ(box->Caret(), Row(c.row));
        EXPECT_TRUE(Row(c.row)->selected);
        EXPECT_EQ(Shown(), Order());   // the display order follows the list
        delete box;
    }
}

TEST_F(TreeBoxMoveTest, SingleUnselectedCaret_DoesNotMove)
{
    MakeList(0, kSix);
    box->SelectItem(Row("c"), false, true);
    EXPECT_FALSE(box->CanMoveSelectionDown());
    box->MoveSelectionDown();
    EXPECT_EQ(Order(), QStringLiteral("a b c d e f"));
}

TEST_F(TreeBoxMoveTest, ChildRow_MovesAmongItsSiblingsOnly)
{
    box = new CTreeBox;
    ASSERT_TRUE(box->Create(CTreeBox::kStyleTree, Rect(0, 0, 300, 300), &parent, 7, nullptr, 0, 0));
    CTreeBoxItem *p = box->InsertItem(nullptr, 1, 0, false, QStringLiteral("P"));
    CTreeBoxItem *x = box->InsertItem(p, 1, 0, false, QStringLiteral("x"));
    CTreeBoxItem *y = box->InsertItem(p, 1, 0, false, QStringLiteral("y"));
    box->InsertItem(nullptr, 1, 0, false, QStringLiteral("Q"));
    parent.show();
    box->ExpandItem(p, true, 1);
    box->SelectItem(y, true, true);
    EXPECT_FALSE(box->CanMoveSelectionDown());   // the last child has no next sibling
    box->MoveSelectionUp();
    EXPECT_EQ(p->firstChild, y);
    EXPECT_EQ(y->nextSibling, x);
    EXPECT_EQ(Shown(), QStringLiteral("P y x Q"));
    EXPECT_FALSE(box->CanMoveSelectionUp());
}

TEST_F(TreeBoxMoveTest, RestrictedBlock_OneRunAndSeveralRuns)
{
    struct Case
    {
        QStringList selected;
        bool down;
        const char *order;
        const char *caret;
    };
    const Case cases[] = {
        {{"b", "c"}, true, "a d b c e f", "c"},
        {{"b", "c"}, false, "b c a d e f", "b"},
        {{"a", "b"}, false, "a b c d e f", "a"},   // at the head: stays
        {{"e", "f"}, true, "a b c d e f", "e"},    // at the end: stays, caret too
        // Two runs gather where the lower run stood (down) or the upper (up).
        {{"b", "e"}, true, "a c d b e f", "e"},
        {{"b", "e"}, false, "a b e c d f", "b"},
        {{"a", "c", "f"}, true, "b d e a c f", "f"},
    };
    for (quint32 restriction : {quint32(CTreeBox::kStyleTopLevelOnly), quint32(CTreeBox::kStyleSiblingsOnly)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.selected.join(QLatin1Char(',')).toStdString() + (c.down ? " down" : " up"));
            MakeList(CTreeBox::kStyleMultiSelect | restriction, kSix);
            Select(c.selected);
            c.down ? box->MoveSelectionDown() : box->MoveSelectionUp();
            EXPECT_EQ(Order(), QString::fromLatin1(c.order));
            EXPECT_EQ(box->Caret(), Row(QString::fromLatin1(c.caret)));
            if (Order() != kSix.join(QLatin1Char(' ')))
                EXPECT_EQ(box->Anchor(), box->Caret());
            for (const QString &t : c.selected)
                EXPECT_TRUE(Row(t)->selected) << t.toStdString();
            EXPECT_EQ(Shown(), Order());
            delete box;
        }
    }
}

TEST_F(TreeBoxMoveTest, RestrictedBlock_CanMoveAnswers)
{
    struct Case
    {
        QStringList selected;
        bool canUp;
        bool canDown;
    };
    const Case cases[] = {
        {{"a", "b"}, false, true},
        {{"e", "f"}, true, false},
        {{"a", "c"}, true, true},    // a gap: the rows can close up
        {{"a", "b", "c", "d", "e", "f"}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected.join(QLatin1Char(',')).toStdString());
        MakeList(CTreeBox::kStyleMultiSelect | CTreeBox::kStyleTopLevelOnly, kSix);
        Select(c.selected);
        EXPECT_EQ(box->CanMoveSelectionUp(), c.canUp);
        EXPECT_EQ(box->CanMoveSelectionDown(), c.canDown);
        delete box;
    }
}

TEST_F(TreeBoxMoveTest, UnrestrictedMultiple_AlwaysCanButNeverMoves)
{
    MakeList(CTreeBox::kStyleMultiSelect, kSix);
    Select({"b", "c"});
    EXPECT_TRUE(box->CanMoveSelectionUp());
    EXPECT_TRUE(box->CanMoveSelectionDown());
    box->MoveSelectionDown();
    EXPECT_EQ(Order(), QStringLiteral("a b c d e f"));
}

TEST_F(TreeBoxMoveTest, HiddenRows_AreNotPlacesTheBlockStopsAt)
{
    MakeList(CTreeBox::kStyleMultiSelect | CTreeBox::kStyleTopLevelOnly, kSix);
    box->SetItemHidden(Row("c"), true);
    box->ApplyHiddenRows();
    Select({"b"});
    box->MoveSelectionDown();   // past the hidden c, after d
    EXPECT_EQ(Shown(), QStringLiteral("a d b e f"));
    box->MoveSelectionUp();
    box->MoveSelectionUp();
    EXPECT_EQ(Shown(), QStringLiteral("b a d e f"));
    EXPECT_EQ(box->RowCount(), 6u);   // the hidden row is still there
}

TEST_F(TreeBoxMoveTest, SortedList_MovesFromTheSortedOrder)
{
    MakeList(0, {"d", "b", "f", "a", "e", "c"});
    box->SortItems();
    ASSERT_EQ(Order(), QStringLiteral("a b c d e f"));
    box->SelectItem(Row("c"), true, true);
    box->MoveSelectionDown();
    box->MoveSelectionDown();
    EXPECT_EQ(Order(), QStringLiteral("a b d e c f"));
    EXPECT_EQ(box->Caret(), Row("c"));
    box->SortItems();   // a new sort puts it back
    EXPECT_EQ(Order(), QStringLiteral("a b c d e f"));
}

namespace {

// Notes, during each comparison, whether another thread could take the sort lock.
struct LockProbeSink : CTreeBoxAdviseSink
{
    std::atomic<int> comparisons{0};
    std::atomic<int> lockFree{0};
    int CompareItems(CTreeBox *, quintptr a, quint32, quintptr b, quint32) override
    {
        ++comparisons;
        std::thread other([this] {
            if (TreeBoxSortLock().try_lock()) {
                ++lockFree;
                TreeBoxSortLock().unlock();
            }
        });
        other.join();
        return a < b ? -1 : a > b ? 1 : 0;
    }
};

// Says every row is smaller than every other: no strict order at all.
struct ContradictorySink : CTreeBoxAdviseSink
{
    int CompareRows(CTreeBox *, CTreeBoxItem *, CTreeBoxItem *) override { return -1; }
};

} // namespace

TEST_F(TreeBoxMoveTest, Sorts_HoldTheSortLockWhileComparing)
{
    LockProbeSink sink;
    MakeList(0, {"c", "a", "b"}, &sink);
    int data = 3;
    for (CTreeBoxItem *r = box->HeadItem(); r; r = r->nextSibling)
        r->data = quintptr(data--);
    box->SortItems();
    EXPECT_GT(sink.comparisons.load(), 0);
    EXPECT_EQ(sink.lockFree.load(), 0);
    EXPECT_EQ(Order(), QStringLiteral("b a c"));
    sink.comparisons = 0;
    box->SortByColumn(nullptr, 0, false);
    EXPECT_GT(sink.comparisons.load(), 0);
    EXPECT_EQ(sink.lockFree.load(), 0);
    // Free again afterwards.
    ASSERT_TRUE(TreeBoxSortLock().try_lock());
    TreeBoxSortLock().unlock();
}

TEST_F(TreeBoxMoveTest, ContradictoryComparison_KeepsEveryRowOnce)
{
    ContradictorySink sink;
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QString::number(i);
    MakeList(0, many, &sink);
    box->sortTopRowsByRowComparison = true;
    box->SortItems();
    QStringList seen = Order().split(QLatin1Char(' '));
    seen.sort();
    many.sort();
    EXPECT_EQ(seen, many);
    EXPECT_EQ(box->RowCount(), 200u);
}

// A sort sets the shown order from the sorted rows when they are all shown
// and none is open, and the rows' places follow; a hidden row or an open one
// with children leaves the shown order to be made from the rows again. The
// top-level rows come in order either way.
TEST_F(TreeBoxMoveTest, Sort_ShownOrderAndTopLevelRowsFollowTheSortedRows)
{
    auto texts = [](const std::vector<CTreeBoxItem *> &rows) {
        QStringList out;
        for (const CTreeBoxItem *r : rows)
            out << r->text;
        return out.join(QLatin1Char(' '));
    };
    MakeList(CTreeBox::kStyleTree, {"d", "b", "f", "a", "e", "c"});
    box->SortItems();
    EXPECT_EQ(Shown(), QStringLiteral("a b c d e f"));
    EXPECT_EQ(texts(box->TopRows()), QStringLiteral("a b c d e f"));
    EXPECT_EQ(texts(box->ShownTopLevelRows()), QStringLiteral("a b c d e f"));
    for (int i = 0; i < box->ShownRowCount(); ++i)
        EXPECT_EQ(box->GetItemAtRow(i)->displayIndex, i);

    // An open row with children, then a hidden row.
    box->InsertItem(Row("d"), 1, 0, false, QStringLiteral("d1"));
    box->ExpandItem(Row("d"), true);
    EXPECT_EQ(Shown(), QStringLiteral("a b c d d1 e f"));
    EXPECT_EQ(texts(box->TopRows()), QStringLiteral("a b c d e f"));
    EXPECT_EQ(texts(box->ShownTopLevelRows()), QStringLiteral("a b c d e f"));   // not the open row's child
    box->SetItemHidden(Row("b"), true);
    box->ApplyHiddenRows();
    EXPECT_EQ(Shown(), QStringLiteral("a c d d1 e f"));
    EXPECT_EQ(texts(box->TopRows()), QStringLiteral("a b c d e f"));
    EXPECT_EQ(texts(box->ShownTopLevelRows()), QStringLiteral("a c d e f"));   // nor the hidden row
    box->SortItems();   // closes d; b stays hidden: the shown order is made again from the rows
    EXPECT_EQ(Shown(), QStringLiteral("a c d e f"));
    EXPECT_EQ(texts(box->TopRows()), QStringLiteral("a b c d e f"));
    EXPECT_EQ(Order(), QStringLiteral("a b c d e f"));
    for (int i = 0; i < box->ShownRowCount(); ++i)
        EXPECT_EQ(box->GetItemAtRow(i)->displayIndex, i);
}

// The array of top-level rows that walks and filters read stays the rows'
// own order, and the count of hidden ones right, through every kind of
// change: rows added at the end, at the head and between others, deleted,
// moved in and out of a parent, moved as a block, moved up and down,
// sorted, hidden, all deleted.
TEST_F(TreeBoxMoveTest, TopRowsFollowEveryChangeOfTheRows)
{
    auto walk = [this] {
        std::vector<CTreeBoxItem *> rows;
        for (CTreeBoxItem *r = box->HeadItem(); r; r = r->nextSibling)
            rows.push_back(r);
        return rows;
    };
    auto anyHidden = [&walk] {
        const std::vector<CTreeBoxItem *> tops = walk();
        return std::any_of(tops.begin(), tops.end(), [](CTreeBoxItem *r) { return r->hidden; });
    };
    MakeList(CTreeBox::kStyleTree | CTreeBox::kStyleMultiSelect | CTreeBox::kStyleTopLevelOnly, kSix);
    std::mt19937 rng(11);
    int made = 0;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const std::vector<CTreeBoxItem *> rows = walk();
        CTreeBoxItem *some = rows.empty() ? nullptr : rows[rng() % rows.size()];
        const QString text = QString::number(made++);
        switch (rng() % 9) {
        case 0: box->InsertItem(nullptr, 1, 0, false, text); break;                  // at the end
        case 1: box->InsertItemAfter(nullptr, nullptr, 0, false, text); break;       // at the head
        case 2: if (some) box->InsertItemAfter(nullptr, some, 0, false, text); break;
        case 3: if (some) box->DeleteItem(some); break;
        case 4:
            if (rows.size() > 2) {
                box->MoveItem(rows[0], rows[1], nullptr);   // into a parent
                ASSERT_EQ(box->HasHiddenRows(), anyHidden());
                box->MoveItem(rows[0], nullptr, some == rows[0] ? nullptr : some);   // and out again
            }
            break;
        case 5: if (rows.size() > 3) box->MoveRowBlock(1, 2, int(rows.size()) - 1); break;
        case 6:
            if (some) {   // a block of two rows with a gap
                box->SelectItem(some, true, true);
                box->SetItemSelected(rows[rng() % rows.size()], true, false);
                rng() % 2 ? box->MoveSelectionUp() : box->MoveSelectionDown();
            }
            break;
        case 7: box->SortItems(); break;
        case 8:
            if (some) {
                box->SetItemHidden(some, !some->hidden);
                box->ApplyHiddenRows();
            }
            break;
        }
        ASSERT_EQ(box->TopRows(), walk());
        ASSERT_EQ(box->HasHiddenRows(), anyHidden());
        if (step == 200) {
            box->DeleteAllItems(true);
            ASSERT_TRUE(box->TopRows().empty());
            for (const QString &t : kSix)
                box->InsertItem(nullptr, 1, 0, false, t);
            ASSERT_EQ(box->TopRows(), walk());
        }
    }
}
