// The outline list's positions, item rectangles, images, connecting lines and
// the row walks that owners use (the row model and painting are in treebox.cpp).

#include "ui/treebox.h"

#include "ui/columnheader.h"
#include "ui/uiimages.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <climits>

namespace {

QColor colourOf(ColorRef c)
{
    return ColorRefToQColor(c);
}

} // namespace

// ---------------------------------------------------------------- positions

int CTreeBox::ButtonX(const CTreeBoxItem *row) const
{
    int level = row ? row->level : 0;
    if (m_style & kStyleNoRootLines)
        level -= 1;
    return m_M + level * m_I;
}

int CTreeBox::ImageCentreX(const CTreeBoxItem *row) const
{
    if (m_mode == 3)
        return m_M + m_K + m_imageW / 2;
    return ButtonX(row) + m_I + m_K;
}

int CTreeBox::RowTop(const CTreeBoxItem *row) const
{
    Shown();
    return row ? (row->displayIndex - m_vpos) * m_H : 0;
}

bool CTreeBox::CheckClickable(int v)
{
    return v <= 2 || (v >= 9 && v <= 11) || v >= 256;
}

// ---------------------------------------------------------------- images

void CTreeBox::LoadBuiltInImages()
{
    m_builtInImages.clear();
    const qreal dpr = devicePixelRatioF();
    const QSize cell(m_builtInPx, m_builtInPx);
    for (int i = 0; i < kBuiltInImageCount; ++i)
        m_builtInImages.append(UiLoadStripCell(QStringLiteral("treebox-states.svg"), i, cell, dpr));
}

bool CTreeBox::DrawImage(QPainter *painter, int index, int x, int y) const
{
    if (!m_builtIn || index < 0 || index >= m_builtInImages.size() || !painter)
        return false;
    const QPixmap &pm = m_builtInImages[index];
    if (!pm.isNull())
        painter->drawPixmap(QPoint(x, y), pm);
    return true;
}

void CTreeBox::DrawRowImage(QPainter *painter, quint32 value, int x, int y) const
{
    if (!painter || !imageLists[0])
        return;
    auto drawOne = [&](quint32 code) {
        if (code == 0 || code > 300)
            return;
        const int list = int((code - 1) / 100);
        const int index = int((code - 1) % 100);
        const QList<QPixmap> *images = imageLists[list];
        if (!images || index >= images->size())
            return;
        const QPixmap &pm = images->at(index);
        painter->drawPixmap(QRect(x, y, m_imageW, m_Hi > 0 ? m_Hi : m_imageH), pm);
    };
    drawOne(value & 0xFFF);
    drawOne((value >> 12) & 0xFFF);
}

// ---------------------------------------------------------------- lines

void CTreeBox::DrawTreeLines(QPainter *p, CTreeBoxItem *row, const CTreeBoxColors &c) const
{
    if (!p || !row || m_mode == 3)
        return;
    const int y0 = RowTop(row);
    const int ym = y0 + m_H / 2;
    const int yb = y0 + m_H;
    const bool noRoot = (m_style & kStyleNoRootLines) != 0;
    // Dotted lines of alternate pixels, in the button-frame colour.
    QPen dots(colourOf(c.c[10]));
    dots.setCosmetic(true);
    dots.setWidth(1);
    dots.setDashPattern({1.0, 1.0});
    p->save();
    p->setPen(dots);
    auto vline = [&](int x, int top, int bottom) {
        if (bottom > top)
            p->drawLine(x, top, x, bottom - 1);
    };
    const int xb = ButtonX(row);
    const bool rootRow = noRoot && row->level == 0;
    if (!rootRow) {
        // The vertical through this row: from the top (or nothing for the very
        // first row) down to the middle, or to the bottom when a sibling follows.
        const bool first = row->displayIndex == 0;
        const int top = first ? ym : y0;
        vline(xb, top, TreeBoxNextSibling(row) ? yb : ym + 1);
        // The horizontal to the image.
        const int end = xb + m_I + m_K + (row->image ? 0 : m_imageW / 2);
        p->drawLine(xb, ym, qMax(xb, end - m_imageW / 2 - 1), ym);
    }
    // Verticals of ancestors whose own siblings follow below this row.
    for (CTreeBoxItem *a = row->parent; a; a = a->parent) {
        if (noRoot && a->level == 0)
            break;
        if (TreeBoxNextSibling(a))
            vline(ButtonX(a), y0, yb);
    }
    // The line down from an expanded row to its first child.
    if (row->expandState == 1 && row->firstChild)
        vline(xb + m_I, ym + (m_imageW > 0 ? m_Hi / 2 : 0), yb);
    if (row->expandState && !rootRow) {
        p->setPen(colourOf(c.c[10]));
        p->setBrush(Qt::white);
        p->drawRect(xb - m_Bw, ym - m_Bh, 2 * m_Bw, 2 * m_Bh);
        p->setPen(colourOf(c.c[9]));
        p->drawLine(xb - m_Am, ym, xb + m_Am, ym);
        if (row->expandState == 2)
            p->drawLine(xb, ym - m_Ap, xb, ym + m_Ap);
    }
    p->restore();
}

// ---------------------------------------------------------------- rectangles

bool CTreeBox::GetItemRect(CTreeBoxItem *row, Rect *out, int kind, bool client) const
{
    if (!row || !out || !IsItemShown(row))
        return false;
    const int y0 = RowTop(row);
    const int hpos = HorizontalPosition();
    Rect r;
    if (m_mode == 2) {
        const int firstRight = (m_header && m_header->GetColumnCount()) ? m_header->EffectiveRight(0)
                                                                        : viewport()->width();
        switch (kind) {
        case 0:
        case 2:
            r = Rect(hpos, y0, hpos + viewport()->width(), y0 + m_H);
            break;
        case 4:
            r = Rect(hpos, y0, firstRight, y0 + m_H);
            break;
        case 5:
            r = Rect(firstRight, y0, viewport()->width() + hpos, y0 + m_H);
            break;
        default:
            r = SelectionRect(row);
            break;
        }
    } else {
        const int xt = TextStart(row);
        const int end = Column0TextEnd(row);
        const int imageLeft = ImageCentreX(row) - m_imageW / 2;
        switch (kind) {
        case 0:
            r = Rect(row->image ? imageLeft : xt, y0, end, y0 + m_H);
            break;
        case 2:
            r = Rect((row->image ? imageLeft : xt) - 1, y0, end + 1, y0 + m_H);
            break;
        case 3:
            r = SelectionRect(row);
            break;
        default:
            r = Rect(xt, y0, end, y0 + m_H);
            break;
        }
    }
    if (client)
        r = Rect(r.left - hpos, r.top, r.right - hpos, r.bottom);
    *out = r;
    return true;
}

void CTreeBox::InvalidateItemPart(CTreeBoxItem *row, int part)
{
    if (!row || !IsItemShown(row))
        return;
    if ((m_style & kStyleFullRowSelect) && part == 7)
        part = 6;
    const int y0 = RowTop(row);
    const int hpos = HorizontalPosition();
    const int w = viewport()->width();
    const int h = viewport()->height();
    const int xb = ButtonX(row) - hpos;
    QRect area;
    switch (part) {
    case 0:
        if (m_mode == 3)
            return;
        viewport()->update(QRect(xb - m_Bw - 1, y0, 2 * m_Bw + 3, m_H));
        area = QRect(0, y0 + m_H, w, h);
        break;
    case 1:
        if (m_mode == 3)
            return;
        area = QRect(xb - m_Bw - 1, y0, 2 * m_Bw + 3, m_H);
        break;
    case 2:
    case 3: {
        const int right = qMax(xb + m_Bw + 1, ImageCentreX(row) + m_imageW / 2 - hpos);
        area = QRect(xb - m_Bw - 1, y0, right - (xb - m_Bw - 1) + 1, m_H);
        if (part == 2)
            viewport()->update(QRect(0, y0 + m_H - 1, w, h));
        break;
    }
    case 4: {
        if (!(m_style & kStyleCheckBoxes))
            return;
        const int left = ImageCentreX(row) - m_imageW / 2 - m_C - m_builtInPx - hpos;
        area = QRect(left, y0, m_builtInPx + 1, m_H);
        break;
    }
    case 5:
        area = QRect(0, y0 - 1, w, h);
        break;
    case 6:
        area = QRect(0, y0 - 1, w, m_H + 2);
        break;
    default: {
        const Rect r = SelectionRect(row);
        area = QRect(r.left - hpos - 1, r.top - 1, r.Width() + 2, r.Height() + 2);
        break;
    }
    }
    viewport()->update(area);
}

// ---------------------------------------------------------------- settings

void CTreeBox::SetSelectionColumn(int column, bool spansText, bool shade)
{
    if (column >= 1) {
        m_selColumn = column;
        m_selSpansText = spansText;
        m_shadeSelColumn = shade;
    } else {
        m_selColumn = 0;
        m_selSpansText = m_shadeSelColumn = false;
    }
    if (m_mode)
        viewport()->update();
}

void CTreeBox::ShowInactiveSelectionAsActive()
{
    m_colours.c[4] = m_colours.c[2];
    m_colours.c[8] = m_colours.c[7];
    if (m_mode)
        viewport()->update();
}

void CTreeBox::HideInactiveSelection()
{
    m_colours.c[4] = m_colours.c[0];
    m_colours.c[8] = m_colours.c[6];
    if (m_mode)
        viewport()->update();
}

void CTreeBox::SetItemCheck(CTreeBoxItem *row, int checkValue)
{
    if (!row)
        return;
    row->checkValue = quint16(checkValue);
    InvalidateItemPart(row, 4);
}

// ---------------------------------------------------------------- rows

CTreeBoxItem *CTreeBox::CopySubtree(const CTreeBoxItem *source, CTreeBoxItem *parent, CTreeBoxItem *after)
{
    if (!source)
        return nullptr;
    CTreeBoxItem *copy = InsertItemAfter(parent, after, source->expandState, false, source->text, source->image,
                                         source->selectedImage, source->data, source->key, true);
    if (!copy)
        return nullptr;
    copy->expandState = source->expandState;
    CTreeBoxItem *last = nullptr;
    for (const CTreeBoxItem *c = source->firstChild; c; c = c->nextSibling)
        last = CopySubtree(c, copy, last);
    copy->expandState = source->expandState;
    Refresh();
    return copy;
}

void CTreeBox::MoveRowBlock(int from, int count, int to)
{
    if (m_mode != 3 || count < 1 || HasHiddenRows())
        return;
    m_anchor = m_caret;
    const int n = int(m_count);
    if (to < -1 || to >= n || (to >= from && to <= from + count) || from < 0 || from + count > n)
        return;
    std::vector<CTreeBoxItem *> rows(Shown().begin(), Shown().end());
    std::vector<CTreeBoxItem *> block(rows.begin() + from, rows.begin() + from + count);
    CTreeBoxItem *before = to == -1 ? nullptr : rows[to];   // the block goes before this row
    std::vector<CTreeBoxItem *> rest;
    rest.reserve(rows.size());
    for (int i = 0; i < n; ++i)
        if (i < from || i >= from + count)
            rest.push_back(rows[i]);
    std::vector<CTreeBoxItem *> out;
    out.reserve(rows.size());
    for (CTreeBoxItem *r : rest) {
        if (r == before)
            out.insert(out.end(), block.begin(), block.end());
        out.push_back(r);
    }
    if (!before)
        out.insert(out.end(), block.begin(), block.end());
    m_head = out.front();
    for (size_t i = 0; i < out.size(); ++i)
        out[i]->nextSibling = i + 1 < out.size() ? out[i + 1] : nullptr;
    m_top = out;
    m_topDirty = false;
    m_lastTop = out.back();
    MarkShown();
    UpdateScrollBars();
    viewport()->update();
}

CTreeBoxItem *CTreeBox::FindItemByDataAndKey(quintptr data, quint32 key) const
{
    for (CTreeBoxItem *r = m_head; r;) {
        if (r->data == data && r->key == key)
            return r;
        if (r->firstChild) {
            r = r->firstChild;
            continue;
        }
        while (r && !r->nextSibling)
            r = r->parent;
        r = r ? r->nextSibling : nullptr;
    }
    return nullptr;
}

CTreeBoxItem *CTreeBox::FindChildByData(CTreeBoxItem *row, quintptr data) const
{
    for (CTreeBoxItem *c = row ? row->firstChild : nullptr; c; c = c->nextSibling)
        if (c->data == data)
            return c;
    return nullptr;
}

CTreeBoxItem *CTreeBox::FindChildByText(CTreeBoxItem *row, const QString &text) const
{
    for (CTreeBoxItem *c = row ? row->firstChild : nullptr; c; c = c->nextSibling)
        if (QString::compare(c->text, text, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

CTreeBoxItem *CTreeBox::FindTopLevelByText(const QString &text) const
{
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
        if (!r->hidden && QString::compare(r->text, text, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

CTreeBoxItem *CTreeBox::GetLastChild(CTreeBoxItem *row) const
{
    CTreeBoxItem *last = nullptr;
    for (CTreeBoxItem *c = row ? row->firstChild : nullptr; c; c = c->nextSibling)
        last = c;
    return last;
}

CTreeBoxItem *CTreeBox::GetLastDescendant(CTreeBoxItem *row) const
{
    while (row && row->firstChild)
        row = GetLastChild(row);
    return row;
}

CTreeBoxItem *CTreeBox::GetLastShownDescendant(CTreeBoxItem *row) const
{
    while (row && row->expandState == 1 && row->firstChild)
        row = GetLastChild(row);
    return row;
}

CTreeBoxItem *CTreeBox::GetLastShownRow(CTreeBoxItem *row) const
{
    if (!row)
        row = GetLastTopLevelItem();
    while (row && row->firstChild && row->expandState != 2)
        row = GetLastChild(row);
    return row;
}

CTreeBoxItem *CTreeBox::GetTopLevelAncestor(CTreeBoxItem *row) const
{
    while (row && row->parent)
        row = row->parent;
    return row;
}

bool CTreeBox::IsTopLevelAncestorHidden(const CTreeBoxItem *row) const
{
    while (row && row->parent)
        row = row->parent;
    return row && row->hidden;
}

CTreeBoxItem *CTreeBox::GetPrevItem(CTreeBoxItem *row, int how) const
{
    if (!row)
        return nullptr;
    CTreeBoxItem *prev = PrevSibling(row);
    switch (how) {
    case 0:
        return prev ? GetLastDescendant(prev) : row->parent;
    case 1:
        while (prev && !row->parent && prev->hidden)
            prev = PrevSibling(prev);
        return prev;
    case 2:
        while (prev && !row->parent && prev->hidden)
            prev = PrevSibling(prev);
        return prev ? GetLastShownDescendant(prev) : row->parent;
    default:
        return prev;
    }
}

int CTreeBox::GetTopLevelIndex(const CTreeBoxItem *row) const
{
    if (!row || row->parent || row->hidden)
        return -1;
    int n = 0;
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling) {
        if (r == row)
            return n;
        if (!r->hidden)
            ++n;
    }
    return -1;
}

int CTreeBox::CountShownTopLevel() const
{
    int n = 0;
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
        if (!r->hidden)
            ++n;
    return n;
}

bool CTreeBox::AreSelectedSiblings() const
{
    const CTreeBoxItem *first = GetNextSelectedItem(nullptr);
    if (!first)
        return false;
    for (CTreeBoxItem *r = GetNextSelectedItem(const_cast<CTreeBoxItem *>(first)); r; r = GetNextSelectedItem(r))
        if (r->parent != first->parent)
            return false;
    return true;
}

CTreeBoxItem *TreeBoxNextSibling(const CTreeBoxItem *row)
{
    if (!row)
        return nullptr;
    CTreeBoxItem *n = row->nextSibling;
    if (!row->parent)
        while (n && n->hidden)
            n = n->nextSibling;
    return n;
}

CTreeBoxItem *TreeBoxNextRow(const CTreeBoxItem *row)
{
    if (!row)
        return nullptr;
    if (row->expandState == 1 && row->firstChild)
        return row->firstChild;
    for (const CTreeBoxItem *r = row; r; r = r->parent)
        if (CTreeBoxItem *n = TreeBoxNextSibling(r))
            return n;
    return nullptr;
}

// ---------------------------------------------------------------- scrolling helpers

void CTreeBox::EnsureFirstVisible()
{
    SetTopRow(0);
}

void CTreeBox::EnsureLastVisible()
{
    SetTopRow(ShownRowCount());
}

void CTreeBox::ScrollItemToOffset(CTreeBoxItem *row, int offset)
{
    if (!row || !IsItemShown(row))
        return;
    Shown();
    SetTopRow(qMax(0, row->displayIndex - offset));
}

void CTreeBox::RedrawSelection()
{
    const int last = qMin(LastRowIndexInView(), ShownRowCount() - 1);
    for (int i = m_vpos; i <= last; ++i) {
        CTreeBoxItem *r = GetItemAtRow(i);
        if (r && (r->selected || r == m_caret))
            InvalidateItemPart(r, 7);
    }
}

void CTreeBox::BuildDataMap(QHash<quintptr, CTreeBoxItem *> &map) const
{
    map.clear();
    map.reserve(m_count > 5000 ? 19997 : m_count <= 400 ? 409 : 5113);
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
        if (!r->hidden)
            map.insert(r->data, r);
}
