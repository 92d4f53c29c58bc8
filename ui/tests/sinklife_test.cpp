// Boxes and their owners' deaths: an owner holds its box as a Qt child and is
// the box's sink, so its sink part is destroyed before its QWidget part
// deletes and hides the box. The box must make no call into the dead sink
// (the sanitizer run reports such a call as an invalid object type).

#include "ui/colbox.h"
#include "ui/sinklife.h"
#include "ui/treebox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// Counts every notice that an owner being taken apart could be sent.
struct CountingColSink : CColBoxSink
{
    int *calls;
    explicit CountingColSink(int *c) : calls(c) {}
    void SelChanging(CColBox *) override { ++*calls; }
    void SelChanged(CColBox *) override { ++*calls; }
    void ItemDeleting(CColBox *, CTreeBoxItem *) override { ++*calls; }
    void KillFocus(CColBox *) override { ++*calls; }
};

struct CountingTreeSink : CTreeBoxAdviseSink
{
    int *calls;
    explicit CountingTreeSink(int *c) : calls(c) {}
    void OnSelChanging(CTreeBox *) override { ++*calls; }
    void OnSelChanged(CTreeBox *) override { ++*calls; }
    void OnItemDeleting(CTreeBox *, CTreeBoxItem *) override { ++*calls; }
    void OnKillFocus(CTreeBox *) override { ++*calls; }
};

// A dialog-like owner: the box is its child, it is the box's sink, a row is
// selected and the rows have the focus when it goes.
class ColBoxOwner : public QWidget, public CColBoxSink
{
public:
    explicit ColBoxOwner(int *calls) : m_calls(calls)
    {
        resize(300, 200);
        box = new CColBox;
        EXPECT_TRUE(box->Create(0, false, Rect(0, 0, 300, 200), this, 2100, this));
        const int edges[] = {150, -1};
        box->SetColumns(QStringLiteral("Name\tPlace"), 0, 2, edges);
        for (int i = 0; i < 5; ++i)
            box->Tree()->InsertItem(nullptr, 1, 0, false, QStringLiteral("Row%1\tTown").arg(i));
        box->Tree()->SetCaretItem(box->Tree()->GetItemAtRow(2), true);
    }
    void SelChanging(CColBox *) override { ++*m_calls; }
    void SelChanged(CColBox *) override { ++*m_calls; }
    void ItemDeleting(CColBox *, CTreeBoxItem *) override { ++*m_calls; }
    void KillFocus(CColBox *) override { ++*m_calls; }

    CColBox *box = nullptr;

private:
    int *m_calls;
};

class TreeBoxOwner : public QWidget, public CTreeBoxAdviseSink
{
public:
    explicit TreeBoxOwner(int *calls) : m_calls(calls)
    {
        resize(300, 200);
        box = new CTreeBox;
        EXPECT_TRUE(box->Create(CTreeBox::kStyleTree, Rect(0, 0, 300, 200), this, 4012, this, 0, 0));
        CTreeBoxItem *top = box->InsertItem(nullptr, 1, 1, true, QStringLiteral("Top"));
        box->InsertItem(top, 1, 0, true, QStringLiteral("Child"));
        box->SetCaretItem(top, true);
    }
    void OnSelChanging(CTreeBox *) override { ++*m_calls; }
    void OnSelChanged(CTreeBox *) override { ++*m_calls; }
    void OnItemDeleting(CTreeBox *, CTreeBoxItem *) override { ++*m_calls; }
    void OnKillFocus(CTreeBox *) override { ++*m_calls; }

    CTreeBox *box = nullptr;

private:
    int *m_calls;
};

// Shows the owner, gives its rows the focus, then deletes it.
template <class Owner>
void DeleteWhileFocused(Owner *owner, QWidget *rows)
{
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner));
    owner->activateWindow();
    rows->setFocus();
    QApplication::processEvents();
    delete owner;
    QApplication::processEvents();
}

} // namespace

// Catches a box that keeps calling a sink destroyed before it (a dangling
// pointer handed out by Sink()).
TEST(SinkLife, BoxesForgetADestroyedSink)
{
    QWidget parent;
    int calls = 0;

    auto colSink = std::make_unique<CountingColSink>(&calls);
    auto *col = new CColBox;
    ASSERT_TRUE(col->Create(0, false, Rect(0, 0, 200, 100), &parent, 2100, colSink.get()));
    col->Tree()->InsertItem(nullptr, 1, 0, false, QStringLiteral("a"));
    EXPECT_EQ(col->Sink(), colSink.get());

    auto treeSink = std::make_unique<CountingTreeSink>(&calls);
    auto *tree = new CTreeBox;
    ASSERT_TRUE(tree->Create(0, Rect(0, 0, 200, 100), &parent, 4012, treeSink.get(), 0, 0));
    CTreeBoxItem *row = tree->InsertItem(nullptr, 1, 0, false, QStringLiteral("a"));
    EXPECT_EQ(tree->Sink(), treeSink.get());

    colSink.reset();
    treeSink.reset();
    EXPECT_EQ(col->Sink(), nullptr);
    EXPECT_EQ(tree->Sink(), nullptr);
    // The boxes go on working without an owner.
    tree->SetCaretItem(row, true);
    tree->DeleteItem(row);
    col->Tree()->DeleteAllItems(false);
    EXPECT_EQ(tree->RowCount(), 0u);
    EXPECT_EQ(calls, 0);
}

// A copy of a sink is an owner of its own: destroying the copy leaves the
// original's boxes reporting to it.
TEST(SinkLife, CopiedSinkHasItsOwnLife)
{
    QWidget parent;
    int calls = 0;
    CountingTreeSink original(&calls);
    auto *tree = new CTreeBox;
    ASSERT_TRUE(tree->Create(0, Rect(0, 0, 200, 100), &parent, 4012, &original, 0, 0));
    {
        CountingTreeSink copy(original);
        CountingTreeSink assigned(&calls);
        assigned = original;
    }
    EXPECT_EQ(tree->Sink(), &original);
    tree->InsertItem(nullptr, 1, 0, false, QStringLiteral("a"));
    tree->DeleteAllItems(false);
    EXPECT_GT(calls, 0);
}

// The owner's QWidget part deletes the box (its rows go, the selection
// changes) and, before that, closes the window (the rows lose the focus).
TEST(SinkLife, ColBoxOwnerDeletedWithSelectionAndFocus)
{
    int calls = 0;
    auto *owner = new ColBoxOwner(&calls);
    DeleteWhileFocused(owner, owner->box->Tree());
}

TEST(SinkLife, TreeBoxOwnerDeletedWithSelectionAndFocus)
{
    int calls = 0;
    auto *owner = new TreeBoxOwner(&calls);
    DeleteWhileFocused(owner, owner->box);
}
