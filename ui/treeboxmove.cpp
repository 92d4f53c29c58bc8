// The outline list's Move Up and Move Down of the selection, and the lock
// that every sort of every box runs under.
//
// Single selection moves the caret row among its siblings. Multiple selection
// moves only under a restriction (top-level only or siblings only) and only
// top-level rows: the selected ones are cut out as one chain and put back one
// place earlier or later (one run), or gathered where the first run (up) or
// the last run (down) stood (several runs). Neighbours are the shown rows: a
// row hidden by a filter is not a place the block stops at.

#include "ui/treebox.h"

#include <QScrollBar>

#include <vector>

std::recursive_mutex &TreeBoxSortLock()
{
    static std::recursive_mutex lock;
    return lock;
}

namespace {

// The sibling before row that the user sees (hidden top-level rows skipped).
CTreeBoxItem *ShownPrevSibling(CTreeBoxItem *head, CTreeBoxItem *row)
{
    CTreeBoxItem *first = row->parent ? row->parent->firstChild : head;
    CTreeBoxItem *prev = nullptr;
    for (CTreeBoxItem *r = first; r && r != row; r = r->nextSibling)
        if (row->parent || !r->hidden)
            prev = r;
    return prev;
}

bool IsRestricted(const CTreeBox *box)
{
    return box->StyleFlags() & (CTreeBox::kStyleTopLevelOnly | CTreeBox::kStyleSiblingsOnly);
}

} // namespace

void CTreeBox::MoveSelectionDown()
{
    if (m_multi)
        MoveSelectedBlock(true);
    else
        MoveCaretRow(true);
}

void CTreeBox::MoveSelectionUp()
{
    if (m_multi)
        MoveSelectedBlock(false);
    else
        MoveCaretRow(false);
}

bool CTreeBox::CanMoveSelectionDown() const
{
    if (!m_multi)
        return m_caret && m_caret->selected && TreeBoxNextSibling(m_caret);
    if (!IsRestricted(this))
        return true;
    CTreeBoxItem *first = GetNextSelectedItem(nullptr);
    for (CTreeBoxItem *r = first; r; r = TreeBoxNextSibling(r))
        if (!r->selected)
            return true;
    return false;
}

bool CTreeBox::CanMoveSelectionUp() const
{
    if (!m_multi)
        return m_caret && m_caret->selected && ShownPrevSibling(m_head, m_caret);
    if (!IsRestricted(this))
        return true;
    CTreeBoxItem *first = GetNextSelectedItem(nullptr);
    if (!first)
        return false;
    if (ShownPrevSibling(m_head, first))
        return true;
    // Selected rows further along, after a gap, can still close up.
    bool gap = false;
    for (CTreeBoxItem *r = TreeBoxNextSibling(first); r; r = TreeBoxNextSibling(r)) {
        if (!r->selected)
            gap = true;
        else if (gap)
            return true;
    }
    return false;
}

void CTreeBox::MoveCaretRow(bool down)
{
    CTreeBoxItem *row = m_caret;
    if (!row || !row->selected)
        return;
    CTreeBoxItem *after = nullptr;
    if (down) {
        after = TreeBoxNextSibling(row);
        if (!after)
            return;
    } else {
        CTreeBoxItem *prev = ShownPrevSibling(m_head, row);
        if (!prev)
            return;   // the first sibling stays where it is
        after = ShownPrevSibling(m_head, prev);   // null: first
    }
    CTreeBoxItem *caret = m_caret;
    MoveItem(row, row->parent, after, false, false);
    m_caret = m_anchor = caret;
    Renumber();
    EnsureVisible(m_caret);
    viewport()->update();
}

void CTreeBox::MoveSelectedBlock(bool down)
{
    if (!IsRestricted(this))
        return;
    CTreeBoxItem *first = GetNextSelectedItem(nullptr);
    if (!first || first->parent)
        return;
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
        if (r->selected && r->expandState == 1)
            ExpandItem(r, false, 1);

    // The top-level list in order, the selected rows and their runs.
    std::vector<CTreeBoxItem *> all;
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
        all.push_back(r);
    std::vector<CTreeBoxItem *> chain;
    int runs = 0;
    CTreeBoxItem *beforeFirstRun = nullptr;   // the shown unselected row before the first run
    CTreeBoxItem *beforeLastRun = nullptr;    // ... and before the last run
    CTreeBoxItem *afterLastRun = nullptr;     // the shown row after the last run
    CTreeBoxItem *lastShownUnselected = nullptr;
    bool inRun = false;
    for (CTreeBoxItem *r : all) {
        if (r->selected && !r->hidden) {
            if (!inRun) {
                ++runs;
                if (runs == 1)
                    beforeFirstRun = lastShownUnselected;
                beforeLastRun = lastShownUnselected;
                afterLastRun = nullptr;
            }
            inRun = true;
            chain.push_back(r);
        } else if (!r->hidden) {
            if (inRun)
                afterLastRun = r;
            inRun = false;
            lastShownUnselected = r;
        }
    }
    if (chain.empty())
        return;

    // Where the chain goes back in: after this row of the remaining list (null: first).
    CTreeBoxItem *insertAfter = nullptr;
    if (runs == 1) {
        if (down) {
            if (!afterLastRun)
                return;   // already last
            insertAfter = afterLastRun;
        } else {
            if (!beforeFirstRun)
                return;   // already first
            insertAfter = ShownPrevSibling(m_head, beforeFirstRun);
        }
    } else {
        insertAfter = down ? beforeLastRun : beforeFirstRun;
    }

    // Relink: the rest in order with the chain after insertAfter.
    std::vector<CTreeBoxItem *> order;
    order.reserve(all.size());
    if (!insertAfter)
        order.insert(order.end(), chain.begin(), chain.end());
    for (CTreeBoxItem *r : all) {
        if (r->selected && !r->hidden)
            continue;
        order.push_back(r);
        if (r == insertAfter)
            order.insert(order.end(), chain.begin(), chain.end());
    }
    CTreeBoxItem *top = GetTopRow();
    m_head = order.front();
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->nextSibling = i + 1 < order.size() ? order[i + 1] : nullptr;
    m_top = order;
    m_topDirty = false;
    m_lastTop = order.back();
    m_caret = m_anchor = down ? chain.back() : chain.front();
    MarkShown();
    Renumber();
    if (top && top->selected)
        top = beforeLastRun ? beforeLastRun : FirstShownItem();
    if (top && top->displayIndex >= 0)
        m_vpos = top->displayIndex;
    UpdateScrollBars();
    if (verticalScrollBar())
        verticalScrollBar()->setValue(m_vpos);
    // The moved rows as one block, ending at the caret (down) or starting at it (up).
    EnsureVisible(m_caret, int(chain.size()), down);
    viewport()->update();
}
