// The outline list's row model: caret rules on insert and delete, sorted
// insertion, moves, expanding and the flat mode's refusal of children.

#include "ui/treebox.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QWidget>

#include <string>
#include <vector>

namespace {

struct TreeSink : CTreeBoxAdviseSink
{
    std::vector<std::string> events;
    int compareResult = 0;
    bool allowExpand = true;
    void OnItemDeleting(CTreeBox *, CTreeBoxItem *row) override
    { events.push_back("delete:" + row->text.toStdString()); }
    bool OnItemExpanding(CTreeBox *, CTreeBoxItem *, bool e) override
    { events.push_back(e ? "expanding" : "collapsing"); return allowExpand; }
    void OnItemExpanded(CTreeBox *, CTreeBoxItem *, bool) override { events.push_back("expanded"); }
    int CompareItems(CTreeBox *, quintptr, quint32, quintptr, quint32) override { return compareResult; }
    void OnSelChanged(CTreeBox *) override { events.push_back("selchanged"); }
};

class TreeBoxTest : public ::testing::Test
{
protected:
    CTreeBox *Make(quint32 flags, CTreeBoxAdviseSink *s = nullptr)
    {
        auto *b = new CTreeBox;
        EXPECT_TRUE(b->Create(flags, Rect(0, 0, 300, 200), &parent, 4012, s, 0, 0));
        return b;
    }
    QStringList texts(CTreeBox *b) const
    {
        QStringList out;
        for (int i = 0; i < b->ShownRowCount(); ++i)
            out << b->GetItemAtRow(i)->text;
        return out;
    }
    TreeSink sink;   // outlives the boxes, which report their rows' deletion
    QWidget parent;
};

} // namespace

TEST_F(TreeBoxTest, FirstInsert_BecomesCaretUnselected)
{
    CTreeBox *b = Make(0);
    CTreeBoxItem *r = b->InsertItem(nullptr, 1, 0, false, QStringLiteral("a"));
    EXPECT_EQ(b->Caret(), r);
    EXPECT_EQ(b->Anchor(), r);
    EXPECT_FALSE(r->selected);
}

TEST_F(TreeBoxTest, FlatMode_RefusesChildren)
{
    CTreeBox *b = Make(0);
    CTreeBoxItem *r = b->InsertItem(nullptr, 1, 0, false, QStringLiteral("a"));
    EXPECT_EQ(b->InsertItem(r, 1, 0, false, QStringLiteral("b")), nullptr);
    EXPECT_EQ(b->RowCount(), 1u);
}

// Text order puts an equal text after the existing rows; the sink's
// comparison answering 0 does the same, a positive answer puts it before.
TEST_F(TreeBoxTest, SortedInsert_TextAndSinkOrder)
{
    CTreeBox *b = Make(0);
    for (const char *t : {"b", "d"})
        b->InsertItem(nullptr, 2, 0, false, QString::fromLatin1(t));
    b->InsertItem(nullptr, 2, 0, false, QStringLiteral("C"));
    b->InsertItem(nullptr, 2, 0, false, QStringLiteral("a"));
    b->InsertItem(nullptr, 2, 0, false, QStringLiteral("B"));
    EXPECT_EQ(texts(b), QStringList({"a", "B", "b", "C", "d"}));
    // In the user's language's collation: an accented letter sorts with its
    // base letter, not after "Z".
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    CTreeBox *f = Make(0);
    for (const char *t : {"Eve", "Zoe"})
        f->InsertItem(nullptr, 2, 0, false, QString::fromLatin1(t));
    f->InsertItem(nullptr, 2, 0, false, QString::fromUtf8("\u00c9mile"));
    QLocale::setDefault(saved);
    EXPECT_EQ(texts(f), QStringList({QString::fromUtf8("\u00c9mile"), "Eve", "Zoe"}));

    CTreeBox *s = Make(CTreeBox::kStyleSinkText, &sink);
    s->InsertItem(nullptr, 1, 0, false, QStringLiteral("x"));
    sink.compareResult = 0;
    s->InsertItem(nullptr, 2, 0, false, QStringLiteral("y"));
    EXPECT_EQ(texts(s), QStringList({"x", "y"}));
    sink.compareResult = 1;
    s->InsertItem(nullptr, 2, 0, false, QStringLiteral("z"));
    EXPECT_EQ(texts(s), QStringList({"z", "x", "y"}));
}

// Deleting the caret hands the caret, with its selected flag, to the next
// sibling, else the previous one, else the parent.
TEST_F(TreeBoxTest, DeleteCaret_MovesToSiblingAndKeepsSelection)
{
    CTreeBox *b = Make(CTreeBox::kStyleTree, &sink);
    CTreeBoxItem *p = b->InsertItem(nullptr, 1, 0, false, QStringLiteral("p"));
    CTreeBoxItem *c1 = b->InsertItem(p, 1, 0, true, QStringLiteral("c1"));
    CTreeBoxItem *c2 = b->InsertItem(p, 1, 0, true, QStringLiteral("c2"));
    b->SelectItem(c1, true, true);
    sink.events.clear();
    b->DeleteItem(c1);
    EXPECT_EQ(b->Caret(), c2);
    EXPECT_TRUE(c2->selected);
    b->DeleteItem(c2, false);
    EXPECT_EQ(b->Caret(), p);
    EXPECT_TRUE(p->selected);
    EXPECT_EQ(p->expandState, 2); // button kept for children added later
    EXPECT_EQ(sink.events.front(), "delete:c1");
}

TEST_F(TreeBoxTest, InsertChild_CollapsedParentUntilShown)
{
    CTreeBox *b = Make(CTreeBox::kStyleTree);
    CTreeBoxItem *p = b->InsertItem(nullptr, 1, 0, false, QStringLiteral("p"));
    CTreeBoxItem *c = b->InsertItem(p, 1, 0, false, QStringLiteral("c"));
    EXPECT_EQ(p->expandState, 2);
    EXPECT_FALSE(b->IsItemShown(c));
    CTreeBoxItem *d = b->InsertItem(p, 1, 0, true, QStringLiteral("d"));
    EXPECT_TRUE(b->IsItemShown(d));
    EXPECT_EQ(texts(b), QStringList({"p", "c", "d"}));
}

TEST_F(TreeBoxTest, MoveItem_UnderOwnDescendant_Refused)
{
    CTreeBox *b = Make(CTreeBox::kStyleTree);
    CTreeBoxItem *p = b->InsertItem(nullptr, 1, 0, false, QStringLiteral("p"));
    CTreeBoxItem *c = b->InsertItem(p, 1, 0, true, QStringLiteral("c"));
    CTreeBoxItem *q = b->InsertItem(nullptr, 1, 0, false, QStringLiteral("q"));
    EXPECT_FALSE(b->MoveItem(p, c, nullptr));
    EXPECT_FALSE(b->MoveItem(p, p, nullptr));
    EXPECT_TRUE(b->MoveItem(q, p, c));
    EXPECT_EQ(q->level, 1);
    EXPECT_EQ(texts(b), QStringList({"p", "c", "q"}));
}

// Collapsing under style 0x2 deletes the children (each reported); without
// it they stay but lose their selection. A refused expansion still ends
// with the expanded notification.
TEST_F(TreeBoxTest, Collapse_DiscardOrDeselectChildren)
{
    CTreeBox *b = Make(CTreeBox::kStyleTree | CTreeBox::kStyleDiscardOnCollapse | CTreeBox::kStyleMultiSelect, &sink);
    CTreeBoxItem *p = b->InsertItem(nullptr, 1, 0, false, QStringLiteral("p"));
    b->InsertItem(p, 1, 0, true, QStringLiteral("c1"));
    b->InsertItem(p, 1, 0, true, QStringLiteral("c2"));
    b->ExpandItem(p, false);
    EXPECT_EQ(b->RowCount(), 1u);
    EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "delete:c1"), 1);

    CTreeBox *k = Make(CTreeBox::kStyleTree | CTreeBox::kStyleMultiSelect, &sink);
    CTreeBoxItem *kp = k->InsertItem(nullptr, 1, 0, false, QStringLiteral("p"));
    CTreeBoxItem *kc = k->InsertItem(kp, 1, 0, true, QStringLiteral("c"));
    k->SetItemSelected(kc, true, false);
    k->ExpandItem(kp, false);
    EXPECT_EQ(k->RowCount(), 2u);
    EXPECT_FALSE(kc->selected);

    sink.events.clear();
    sink.allowExpand = false;
    k->ExpandItem(kp, true);
    EXPECT_EQ(kp->expandState, 2);
    EXPECT_EQ(sink.events.back(), "expanded");
}

TEST_F(TreeBoxTest, SelectItem_HiddenInsideCollapsedParent_ReturnsZero)
{
    CTreeBox *b = Make(CTreeBox::kStyleTree);
    CTreeBoxItem *p = b->InsertItem(nullptr, 1, 0, false, QStringLiteral("p"));
    CTreeBoxItem *c = b->InsertItem(p, 1, 0, false, QStringLiteral("c"));
    EXPECT_EQ(b->SelectItem(c, true, true), 0);
    EXPECT_FALSE(c->selected);
}

TEST_F(TreeBoxTest, HiddenTopLevelRows_NoCaretWhenAllHidden)
{
    CTreeBox *b = Make(0);
    CTreeBoxItem *a = b->InsertItem(nullptr, 1, 0, false, QStringLiteral("a"));
    CTreeBoxItem *c = b->InsertItem(nullptr, 1, 0, false, QStringLiteral("c"));
    b->SetItemHidden(a, true);
    b->ApplyHiddenRows();
    EXPECT_EQ(b->Caret(), c);
    EXPECT_TRUE(b->HasHiddenRows());
    b->SetItemHidden(c, true);
    b->ApplyHiddenRows();
    EXPECT_EQ(b->Caret(), nullptr);
    EXPECT_EQ(b->ShownRowCount(), 0);
}

// Without the quick-sort style and without a sink, column sorting compares
// code units: an empty cell sorts first, and descending is ignored.
TEST_F(TreeBoxTest, SortByColumn_TextOrderIgnoresDescending)
{
    CTreeBox *b = Make(0);
    for (const char *t : {"1\tb", "2\t", "3\ta", "4\tB"})
        b->InsertItem(nullptr, 1, 0, false, QString::fromLatin1(t));
    b->SortByColumn(nullptr, 1, true);
    // No header: cells still come from the TAB parts of the text.
    QStringList firsts;
    for (int i = 0; i < 4; ++i)
        firsts << CTreeBox::ColumnOfText(b->GetItemAtRow(i)->text, 0);
    EXPECT_EQ(firsts, QStringList({"2", "4", "3", "1"}));
}
