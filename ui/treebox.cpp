#include "ui/treebox.h"

#include "core/ui/utdraw.h"
#include "ui/columnheader.h"
#include "ui/virtualkey.h"

#include <QApplication>
#include <QCollator>
#include <QDateTime>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

QColor toColour(ColorRef c)
{
    return ColorRefToQColor(c);
}

ColorRef fromRole(const QWidget *w, QPalette::ColorGroup g, QPalette::ColorRole r)
{
    return ColorRefFromQColor(w->palette().color(g, r));
}

} // namespace

CTreeBox::CTreeBox(QWidget *parent) : QAbstractScrollArea(parent)
{
    std::fill(std::begin(m_spacing), std::end(m_spacing), -1);
    std::fill(std::begin(m_colours.c), std::end(m_colours.c), ColorRef(-1));
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
}

CTreeBox::~CTreeBox()
{
    if (m_head)
        DeleteAllItems(false);
}

bool CTreeBox::Create(quint32 style, const Rect &rect, QWidget *parent, int id,
                      CTreeBoxAdviseSink *sink, int imageWidth, int imageHeight,
                      CColumnHeader *header, bool tabStop)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(id ? QString::number(id) : QStringLiteral("TreeBox"));
    setAccessibleName(QStringLiteral("TreeBox"));
    m_style = style;
    if (style & kStyleTree)
        m_mode = 1;
    else if (style & kStyleTreeColumns)
        m_mode = 2;
    else
        m_mode = 3;
    m_sink = sink;
    m_sinkWatch = sink ? sink->Life().Watch() : CSinkLife::CWatch();
    m_siblingsOnly = (style & kStyleSiblingsOnly) != 0;
    m_topLevelOnly = !m_siblingsOnly && (style & kStyleTopLevelOnly);
    m_multi = (style & (kStyleMultiSelect | kStyleTopLevelOnly | kStyleSiblingsOnly)) != 0;
    m_imageW = qMax(0, imageWidth);
    m_imageH = qMax(0, imageHeight);
    m_header = (m_mode == 2 || m_mode == 3) ? header : nullptr;
    m_builtIn = (style & (kStyleCheckBoxes | kStyleBuiltInImages)) != 0;
    if (m_mode == 3 && !(style & kStyleFullRowSelect) && (style & kStyleSelectionColumn))
        SetSelectionColumn(2, false, false);
    if (style & kStyleLeftBorder) {
        // The left border line: one pixel of the dark-shadow colour beside the rows.
        setViewportMargins(1, 0, 0, 0);
        m_leftBorder = new QWidget(this);
        m_leftBorder->setAutoFillBackground(true);
        QPalette pal = m_leftBorder->palette();
        pal.setColor(QPalette::Window, palette().color(QPalette::Shadow));
        m_leftBorder->setPalette(pal);
    }
    setHorizontalScrollBarPolicy((style & kStyleNoHScroll) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(9);
    QAbstractScrollArea::setFont(f);
    CalcMetrics();
    if (m_H < 1)
        return false;
    if (m_builtIn)
        LoadBuiltInImages();
    setGeometry(rect.ToQRect());
    show();
    UpdateScrollBars();
    return true;
}

// ---------------------------------------------------------------- metrics

void CTreeBox::CalcMetrics()
{
    const QFontMetrics fm(font());
    const int c = qMax(fm.averageCharWidth(), 7 * UtAverageCharWidth(fm) / 12);
    auto roundH = [this](int h) {
        h = (h + 1) & ~1;
        return m_mode == 2 ? h + 2 : h;
    };
    m_H = roundH(qMax(fm.height() + fm.leading(), m_imageH));
    if (m_spacing[0] >= 0)
        m_H = roundH(m_spacing[0]);
    m_M = m_spacing[1] >= 0 ? m_spacing[1] : 2 * c;
    m_G = m_spacing[2] >= 0 ? m_spacing[2] : c + 1;
    m_textH = m_spacing[3] >= 0 ? m_spacing[3] : fm.height();
    m_O = m_spacing[4] >= 0 ? m_spacing[4] : fm.height() / 2;
    m_indentChars = m_spacing[5] >= 0 ? m_spacing[5] : 4;
    m_Bw = m_spacing[7] >= 0 ? m_spacing[7] : m_H / 4;
    m_I = c * m_indentChars;
    if (m_spacing[6] >= 0)
        m_I = qMax(m_spacing[6], (m_imageW + m_Bw) / 2 + 2);
    m_Bh = m_spacing[8] >= 0 ? m_spacing[8] : m_Bw;
    int am = m_H / 6;
    if (am >= m_Bw - 1)
        am = m_Bw - 2;
    m_Am = m_spacing[9] >= 0 ? m_spacing[9] : qMax(1, am);
    m_Ap = m_spacing[10] >= 0 ? m_spacing[10] : m_Am;
    m_Hi = m_spacing[12] >= 0 ? m_spacing[12] : m_imageH;
    m_P = m_spacing[13] >= 0 ? m_spacing[13] : 3;
    // The check-box column exists only with check boxes.
    static const int kColumn[4] = {18, 21, 28, 36};
    static const int kGap[4] = {3, 3, 5, 6};
    static const int kPixels[4] = {13, 16, 20, 26};
    m_builtInPx = kPixels[m_builtInSize];
    if (m_style & kStyleCheckBoxes) {
        m_K = kColumn[m_builtInSize];
        m_C = kGap[m_builtInSize];
    } else {
        m_K = m_C = 0;
    }
    m_needsLayout = true;
}

void CTreeBox::SetSpacing(const int values[19])
{
    if (m_mode == 0)
        return;
    std::copy(values, values + 19, m_spacing);
    CalcMetrics();
    UpdateScrollBars();
    viewport()->update();
}

void CTreeBox::GetSpacing(int values[19]) const
{
    std::copy(std::begin(m_spacing), std::end(m_spacing), values);
}

void CTreeBox::ResetSpacing()
{
    std::fill(std::begin(m_spacing), std::end(m_spacing), -1);
}

bool CTreeBox::SetFont(const QFont &font, bool repaint)
{
    if (m_mode == 0)
        return false;
    QAbstractScrollArea::setFont(font);
    viewport()->setFont(font);
    if (m_builtIn) {
        const int h = QFontMetrics(font).height();
        const int size = h <= 18 ? 0 : h <= 22 ? 1 : h <= 30 ? 2 : 3;
        if (size != m_builtInSize) {
            m_builtInSize = size;
            CalcMetrics();
            LoadBuiltInImages();
        }
    }
    CalcMetrics();
    UpdateScrollBars();
    if (repaint)
        viewport()->update();
    return true;
}

bool CTreeBox::SetPointFont(const LogFont &lf)
{
    LogFont copy = lf;
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    copy.lfHeight = -MulDiv(lf.lfHeight, dpi, 720);
    return SetFont(UtLogFontToQFont(copy, dpi), true);
}

void CTreeBox::SetColors(const CTreeBoxColors &colours, bool repaint)
{
    if (m_mode == 0)
        return;
    for (int i : {0, 1, 2, 4, 6, 7, 8, 10})
        m_colours.c[i] = colours.c[i];
    if (repaint)
        viewport()->update();
}

void CTreeBox::GetColors(CTreeBoxColors *out) const
{
    const ColorRef none = ColorRef(-1);
    auto pick = [&](int i, ColorRef def) { return m_colours.c[i] != none ? m_colours.c[i] : def; };
    out->c[0] = pick(0, fromRole(this, QPalette::Active, QPalette::Base));
    out->c[1] = pick(1, fromRole(this, QPalette::Active, QPalette::Button));
    out->c[2] = pick(2, fromRole(this, QPalette::Active, QPalette::Highlight));
    out->c[3] = pick(3, fromRole(this, QPalette::Active, QPalette::Highlight));
    out->c[4] = pick(4, fromRole(this, QPalette::Active, QPalette::Midlight));
    out->c[5] = pick(5, fromRole(this, QPalette::Active, QPalette::Mid));
    out->c[6] = pick(6, fromRole(this, QPalette::Active, QPalette::Text));
    out->c[7] = pick(7, m_colours.c[2] != none ? out->c[6] : fromRole(this, QPalette::Active, QPalette::HighlightedText));
    out->c[8] = pick(8, out->c[6]);
    out->c[9] = pick(9, fromRole(this, QPalette::Active, QPalette::Text));
    out->c[10] = pick(10, fromRole(this, QPalette::Active, QPalette::Mid));
    if (m_selColumn > 0 && m_shadeSelColumn && m_colours.c[11] == none) {
        // The selection column's shade: the background 3 per cent darker.
        ColorRef shade = out->c[0];
        UtDarkenColour(shade, 3);
        out->c[11] = shade;
    } else {
        out->c[11] = pick(11, out->c[0]);
    }
}

void CTreeBox::SetDisabledLook(bool on)
{
    m_disabledLook = on;
    viewport()->update();
}

void CTreeBox::LockSelChange(bool release)
{
    if (!release) {
        if (++m_selLock == 1)
            m_stateBits |= kStateSelLocked;
    } else {
        if (m_selLock > 0 && --m_selLock == 0)
            m_stateBits &= ~kStateSelLocked;
    }
}

void CTreeBox::SetStateBit(int bit, bool on)
{
    if (on)
        m_stateBits |= bit;
    else
        m_stateBits &= ~bit;
}

// ---------------------------------------------------------------- row model

const std::vector<CTreeBoxItem *> &CTreeBox::Shown() const
{
    if (m_shownDirty)
        Renumber();
    return m_shown;
}

void CTreeBox::Renumber() const
{
    m_shown.clear();
    m_shown.reserve(m_count);
    bool flat = true;
    // Iterative pre-order walk over expanded rows, the top-level rows taken
    // from their array (asking for the rows ahead: after a sort they lie all
    // over memory).
    const std::vector<CTreeBoxItem *> &tops = TopRows();
    for (std::size_t t = 0; t < tops.size(); ++t) {
        if (t + 8 < tops.size())
            __builtin_prefetch(tops[t + 8]);
        CTreeBoxItem *top = tops[t];
        if (top->hidden) {
            flat = false;
            continue;
        }
        CTreeBoxItem *row = top;
        while (row) {
            row->displayIndex = int(m_shown.size());
            m_shown.push_back(row);
            if (row->expandState == 1 && row->firstChild) {
                flat = false;
                row = row->firstChild;
                continue;
            }
            while (row && row != top && !row->nextSibling)
                row = row->parent;
            if (!row || row == top)
                break;
            row = row->nextSibling;
        }
    }
    m_shownFlat = flat;
    m_shownDirty = false;
    m_onlyHiddenSinceShown = true;
}

void CTreeBox::DropHiddenFromShown() const
{
    // Every row still shown is in the array, in order: the array is kept
    // without the hidden top-level rows and the rows under them.
    std::size_t out = 0;
    bool keep = true, children = false;
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        if (i + 8 < m_shown.size())
            __builtin_prefetch(m_shown[i + 8]);
        CTreeBoxItem *row = m_shown[i];
        if (!row->parent)
            keep = !row->hidden;
        else
            children = true;
        if (!keep)
            continue;
        row->displayIndex = int(out);
        m_shown[out++] = row;
    }
    m_shown.resize(out);
    m_shownFlat = !children && m_hiddenCount == 0;
}

const std::vector<CTreeBoxItem *> &CTreeBox::TopRows() const
{
    if (m_topDirty) {
        m_top.clear();
        m_top.reserve(m_count);
        for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
            m_top.push_back(r);
        m_topDirty = false;
    }
    return m_top;
}

std::vector<CTreeBoxItem *> CTreeBox::ShownTopLevelRows() const
{
    const std::vector<CTreeBoxItem *> &shown = Shown();
    if (m_shownFlat)
        return shown;
    std::vector<CTreeBoxItem *> rows;
    rows.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i + 8 < shown.size())
            __builtin_prefetch(shown[i + 8]);
        if (!shown[i]->parent)
            rows.push_back(shown[i]);
    }
    return rows;
}

CTreeBoxItem *CTreeBox::GetItemAtRow(int index) const
{
    if (m_mode == 0)
        return nullptr;
    const auto &shown = Shown();
    if (index < 0 || index >= int(shown.size()))
        return nullptr;
    return shown[index];
}

bool CTreeBox::IsItemShown(const CTreeBoxItem *row) const
{
    if (!row)
        return false;
    const CTreeBoxItem *r = row;
    while (r->parent) {
        if (r->parent->expandState != 1)
            return false;
        r = r->parent;
    }
    return !r->hidden;
}

CTreeBoxItem *CTreeBox::PrevSibling(CTreeBoxItem *row) const
{
    CTreeBoxItem *first = row->parent ? row->parent->firstChild : m_head;
    if (first == row)
        return nullptr;
    for (CTreeBoxItem *r = first; r; r = r->nextSibling)
        if (r->nextSibling == row)
            return r;
    return nullptr;
}

CTreeBoxItem *CTreeBox::NextShownTopLevel(CTreeBoxItem *row) const
{
    for (CTreeBoxItem *r = row->nextSibling; r; r = r->nextSibling)
        if (!r->hidden)
            return r;
    return nullptr;
}

CTreeBoxItem *CTreeBox::InsertItem(CTreeBoxItem *parent, int position, int expandState, bool show,
                                   const QString &text, quint32 image, quint32 selectedImage,
                                   quintptr data, quint32 key, bool noRedraw)
{
    if (m_mode == 3 && parent)
        return nullptr;
    CTreeBoxItem *first = parent ? parent->firstChild : m_head;
    CTreeBoxItem *after = nullptr;
    if (position == 0) {
        after = nullptr;
    } else if (position == 1) {
        if (!parent && m_lastTop && !m_lastTop->nextSibling) {
            after = m_lastTop;
        } else {
            for (CTreeBoxItem *r = first; r; r = r->nextSibling)
                after = r;
        }
    } else {
        const bool askSink = Sink() && !(m_style & kStyleTextSortOnly)
                             && ((m_style & kStyleSinkText) || m_mode == 2);
        // Texts in the caseless collation of the user's language ("Émile"
        // before "Eve").
        std::optional<QCollator> collator;
        if (!askSink && !text.isNull()) {
            collator.emplace();
            collator->setCaseSensitivity(Qt::CaseInsensitive);
        }
        for (CTreeBoxItem *r = first; r; r = r->nextSibling) {
            bool before;
            if (askSink)
                before = Sink()->CompareItems(this, r->data, r->key, data, key) > 0;
            else if (!text.isNull())
                before = collator->compare(r->text, text) >= 0;
            else
                before = true;
            if (before)
                break;
            after = r;
        }
    }
    return InsertItemAfter(parent, after, expandState, show, text, image, selectedImage, data, key, noRedraw);
}

CTreeBoxItem *CTreeBox::InsertItemAfter(CTreeBoxItem *parent, CTreeBoxItem *after, int expandState,
                                        bool show, const QString &text, quint32 image,
                                        quint32 selectedImage, quintptr data, quint32 key, bool noRedraw)
{
    if (m_mode == 3 && parent)
        return nullptr;
    auto *row = new CTreeBoxItem;
    row->level = parent ? qint16(parent->level + 1) : 0;
    row->expandState = expandState;
    row->text = text;
    row->data = data;
    row->key = key;
    row->image = image ? image : selectedImage;
    row->selectedImage = selectedImage ? selectedImage : image;
    row->parent = parent;
    if (after) {
        row->nextSibling = after->nextSibling;
        after->nextSibling = row;
    } else if (parent) {
        row->nextSibling = parent->firstChild;
        parent->firstChild = row;
    } else {
        row->nextSibling = m_head;
        m_head = row;
    }
    if (!parent && !row->nextSibling)
        m_lastTop = row;
    if (!parent && !m_topDirty) {
        // Appended rows join the array; a row put between others has it made again.
        if (!row->nextSibling && (after ? !m_top.empty() && m_top.back() == after : m_top.empty()))
            m_top.push_back(row);
        else
            m_topDirty = true;
    }
    if (parent && parent->expandState == 0)
        parent->expandState = 2;
    if (!m_caret && IsItemShown(row))
        m_caret = m_anchor = row;
    ++m_count;
    MarkShown();
    if (noRedraw)
        return row;
    if (!IsItemShown(row) && show && !(m_stateBits & kStateExpanding))
        ShowItem(row);
    if (!m_caret && IsItemShown(row))
        m_caret = m_anchor = row;
    UpdateScrollBars();
    viewport()->update();
    return row;
}

bool CTreeBox::SetItem(CTreeBoxItem *row, const QString *text, bool setState, int expandState,
                       bool setData, quintptr data, bool setKey, quint32 key, bool setImages,
                       quint32 image, quint32 selectedImage)
{
    if (!row)
        return false;
    if (text)
        row->text = *text;
    if (setState) {
        if (expandState == 0 && row->firstChild)
            DeleteItem(row, true, true);
        row->expandState = expandState;
        MarkShown();
    }
    if (setData)
        row->data = data;
    if (setKey)
        row->key = key;
    if (setImages) {
        row->image = image;
        row->selectedImage = selectedImage;
    }
    RedrawItem(row);
    return true;
}

void CTreeBox::Unlink(CTreeBoxItem *row)
{
    CTreeBoxItem *prev = PrevSibling(row);
    if (prev)
        prev->nextSibling = row->nextSibling;
    else if (row->parent)
        row->parent->firstChild = row->nextSibling;
    else
        m_head = row->nextSibling;
    row->nextSibling = nullptr;
    m_lastTop = nullptr;
    if (!row->parent)
        m_topDirty = true;
}

void CTreeBox::FreeRow(CTreeBoxItem *row)
{
    if (Sink())
        Sink()->OnItemDeleting(this, row);
    if ((m_style & kStyleFreeData) && row->data)
        std::free(reinterpret_cast<void *>(row->data));
    if (!row->parent && row->hidden)
        --m_hiddenCount;
    if (row == m_caret || row == m_anchor) {
        CTreeBoxItem *next = row->parent ? row->nextSibling : NextShownTopLevel(row);
        if (!next) {
            next = PrevSibling(row);
            while (next && !row->parent && next->hidden)
                next = PrevSibling(next);
        }
        if (!next)
            next = row->parent;
        if (row == m_caret) {
            if (next)
                NoteSelected(next->selected = row->selected);
            m_caret = next;
        }
        if (row == m_anchor)
            m_anchor = next;
    }
    Unlink(row);
    delete row;
    --m_count;
}

void CTreeBox::RemoveSubtree(CTreeBoxItem *row)
{
    while (row->firstChild)
        RemoveSubtree(row->firstChild);
    FreeRow(row);
}

void CTreeBox::DeleteItem(CTreeBoxItem *row, bool clearParentState, bool childrenOnly)
{
    if (m_mode == 0 || !row)
        return;
    CTreeBoxItem *oldCaret = m_caret;
    const bool caretSelected = m_caret && m_caret->selected;
    if (caretSelected && Sink())
        Sink()->OnSelChanging(this);
    CTreeBoxItem *left = nullptr;
    if (childrenOnly) {
        while (row->firstChild)
            RemoveSubtree(row->firstChild);
        left = row;
    } else {
        left = row->parent;
        RemoveSubtree(row);
    }
    if (left && !left->firstChild)
        left->expandState = clearParentState ? 0 : 2;
    MarkShown();
    if (Shown().empty())
        m_caret = m_anchor = nullptr;
    if (m_vpos >= int(Shown().size()))
        m_vpos = qMax(0, int(Shown().size()) - 1);
    if (m_count == 0)
        m_severalSelected = false;
    UpdateScrollBars();
    viewport()->update();
    if (m_caret != oldCaret && caretSelected && Sink())
        Sink()->OnSelChanged(this);
}

void CTreeBox::DeleteAllItems(bool resetHorizontal)
{
    m_captureHeld = false;
    if (m_caret && m_caret->selected && Sink() && m_mode != 0)
        Sink()->OnSelChanging(this);
    TopRows();
    std::vector<CTreeBoxItem *> tops;
    tops.swap(m_top);
    // Every row, children before their parents (as the sink hears of them),
    // then freed in the order they lie in memory: in the order shown, a
    // sorted list's rows lie all over it, and freeing them so waited for
    // memory at each row.
    std::vector<CTreeBoxItem *> rows;
    rows.reserve(m_count);
    std::function<void(CTreeBoxItem *)> gather = [&](CTreeBoxItem *r) {
        for (CTreeBoxItem *c = r->firstChild; c; c = c->nextSibling)
            gather(c);
        rows.push_back(r);
    };
    for (std::size_t i = 0; i < tops.size(); ++i) {
        if (i + 8 < tops.size())
            __builtin_prefetch(tops[i + 8]);
        if (tops[i]->firstChild)
            gather(tops[i]);
        else
            rows.push_back(tops[i]);
    }
    const bool freeData = m_style & kStyleFreeData;
    if (Sink() || freeData)
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i + 8 < rows.size())
                __builtin_prefetch(rows[i + 8]);
            if (Sink())
                Sink()->OnItemDeleting(this, rows[i]);
            if (freeData && rows[i]->data)
                std::free(reinterpret_cast<void *>(rows[i]->data));
        }
    std::sort(rows.begin(), rows.end(), std::less<CTreeBoxItem *>());
    for (CTreeBoxItem *r : rows)
        delete r;
    m_head = m_caret = m_anchor = m_lastTop = nullptr;
    m_count = 0;
    m_hiddenCount = 0;
    m_widest = 0;
    m_vpos = 0;
    m_severalSelected = false;
    m_shown.clear();
    m_shownDirty = false;
    if (resetHorizontal && horizontalScrollBar())
        horizontalScrollBar()->setValue(0);
    if (m_mode != 0) {
        UpdateScrollBars();
        viewport()->update();
    }
}

bool CTreeBox::MoveItem(CTreeBoxItem *row, CTreeBoxItem *newParent, CTreeBoxItem *after, bool show,
                        bool clearOldParentState)
{
    if (!row)
        return false;
    if (after && after->parent != newParent)
        return false;
    for (CTreeBoxItem *p = newParent; p; p = p->parent)
        if (p == row)
            return false;
    if (m_mode == 3 && newParent)
        return false;
    if (row->parent == newParent) {
        if (!after && (newParent ? newParent->firstChild : m_head) == row)
            return true;
        if (after && after->nextSibling == row)
            return true;
    }
    if (after == row)
        return true;
    m_anchor = m_caret;
    CTreeBoxItem *oldParent = row->parent;
    if (row->hidden && !oldParent != !newParent)   // a hidden row leaves or joins the top level
        newParent ? --m_hiddenCount : ++m_hiddenCount;
    Unlink(row);
    row->parent = newParent;
    if (after) {
        row->nextSibling = after->nextSibling;
        after->nextSibling = row;
    } else if (newParent) {
        row->nextSibling = newParent->firstChild;
        newParent->firstChild = row;
    } else {
        row->nextSibling = m_head;
        m_head = row;
    }
    if (!newParent)
        m_topDirty = true;
    const int diff = (newParent ? newParent->level + 1 : 0) - row->level;
    if (diff) {
        std::function<void(CTreeBoxItem *)> shift = [&](CTreeBoxItem *r) {
            r->level = qint16(r->level + diff);
            for (CTreeBoxItem *c = r->firstChild; c; c = c->nextSibling)
                shift(c);
        };
        shift(row);
    }
    if (newParent)
        newParent->expandState = 1;
    if (oldParent && !oldParent->firstChild)
        oldParent->expandState = clearOldParentState ? 0 : 2;
    MarkShown();
    if (show && !IsItemShown(row))
        ShowItem(row);
    UpdateScrollBars();
    viewport()->update();
    return true;
}

void CTreeBox::DeselectSubtree(CTreeBoxItem *row)
{
    for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling) {
        c->selected = 0;
        DeselectSubtree(c);
    }
}

void CTreeBox::ExpandOne(CTreeBoxItem *row, bool expand, int levels)
{
    if (!IsItemShown(row) || levels < 0)
        return;
    if (expand) {
        m_stateBits |= kStateExpanding;
        const bool ok = !Sink() || Sink()->OnItemExpanding(this, row, true);
        m_stateBits &= ~kStateExpanding;
        if (!ok)
            return;
        if (row->firstChild) {
            row->expandState = 1;
            MarkShown();
            if (levels == 0 || levels > 1)
                for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
                    ExpandOne(c, true, levels == 0 ? 0 : levels - 1);
        } else if (m_style & kStyleExpandChildless) {
            row->expandState = 1;
        }
    } else if (row->expandState == 1) {
        m_stateBits |= kStateExpanding;
        const bool ok = !Sink() || Sink()->OnItemExpanding(this, row, false);
        m_stateBits &= ~kStateExpanding;
        if (!ok)
            return;
        if (m_style & kStyleDiscardOnCollapse) {
            while (row->firstChild)
                RemoveSubtree(row->firstChild);
        } else {
            DeselectSubtree(row);
        }
        row->expandState = 2;
        MarkShown();
    }
}

void CTreeBox::ExpandItem(CTreeBoxItem *row, bool expand, int levels)
{
    if (m_caret && m_caret->selected && Sink())
        Sink()->OnSelChanging(this);
    if (m_mode == 0 || !row)
        return;
    // Collapsing deselects the hidden rows: note the caret's state first.
    const bool caretWasSelected = m_caret && m_caret->selected;
    ExpandOne(row, expand, levels);
    if (m_caret && !IsItemShown(m_caret)) {
        // The caret went under a collapsed row: the row takes over.
        const bool wasSelected = caretWasSelected;
        m_caret->selected = 0;
        m_caret = m_anchor = row;
        row->selected = wasSelected;
        if (Sink() && row->selected)
            Sink()->OnSelChanged(this);
    }
    if (m_vpos >= int(Shown().size()))
        m_vpos = qMax(0, int(Shown().size()) - 1);
    UpdateScrollBars();
    viewport()->update();
    if (Sink())
        Sink()->OnItemExpanded(this, row, expand);
}

void CTreeBox::ShowItem(CTreeBoxItem *row)
{
    if (!row || IsItemShown(row))
        return;
    CTreeBoxItem *r = row;
    while (r->parent) {
        r->parent->expandState = 1;
        r = r->parent;
    }
    if (r->hidden)
        --m_hiddenCount;
    r->hidden = 0;
    MarkShown();
    UpdateScrollBars();
    viewport()->update();
}

void CTreeBox::SetItemHidden(CTreeBoxItem *row, bool hidden)
{
    if (!row || row->parent)
        return;
    if (bool(row->hidden) != hidden)
        hidden ? ++m_hiddenCount : --m_hiddenCount;
    if (row->hidden && !hidden)
        m_onlyHiddenSinceShown = false;   // a row comes back: the array is made again
    row->hidden = hidden ? 1 : 0;
    if (hidden)
        row->selected = 0;
}

void CTreeBox::ApplyHiddenRows()
{
    auto topOf = [](CTreeBoxItem *r) {
        while (r && r->parent)
            r = r->parent;
        return r;
    };
    auto nextShown = [this](CTreeBoxItem *top) -> CTreeBoxItem * {
        for (CTreeBoxItem *r = top->nextSibling; r; r = r->nextSibling)
            if (!r->hidden)
                return r;
        for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
            if (!r->hidden)
                return r;
        return nullptr;
    };
    const bool same = m_anchor == m_caret;
    if (m_caret && topOf(m_caret)->hidden)
        m_caret = nextShown(topOf(m_caret));
    if (same)
        m_anchor = m_caret;
    else if (m_anchor && topOf(m_anchor)->hidden)
        m_anchor = nextShown(topOf(m_anchor));
    // Rows only hidden since the display order was made (a filter that
    // narrows): the order is kept without them, not made again from every
    // row.
    if (!m_shownDirty && m_onlyHiddenSinceShown) {
        DropHiddenFromShown();
        m_needsLayout = true;
    } else {
        MarkShown();
    }
    m_vpos = 0;
    UpdateScrollBars();
    viewport()->update();
}

void CTreeBox::Refresh()
{
    MarkShown();
    Renumber();
    if (!m_caret)
        m_caret = m_anchor = FirstShownItem();
    UpdateScrollBars();
    viewport()->update();
}

CTreeBoxItem *CTreeBox::GetTopLevelItemAt(int n) const
{
    if (n < 0)
        return nullptr;
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
        if (!r->hidden && n-- == 0)
            return r;
    return nullptr;
}

CTreeBoxItem *CTreeBox::GetLastTopLevelItem() const
{
    const std::vector<CTreeBoxItem *> &tops = TopRows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (!(*it)->hidden)
            return *it;
    return nullptr;
}

CTreeBoxItem *CTreeBox::GetNextAfterSubtree(CTreeBoxItem *row) const
{
    for (CTreeBoxItem *r = row; r; r = r->parent)
        if (r->nextSibling)
            return r->nextSibling;
    return nullptr;
}

int CTreeBox::GetCaretTopLevelIndex() const
{
    if (!m_caret || !m_caret->selected || m_caret->parent || m_caret->hidden)
        return -1;
    int n = 0;
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling) {
        if (r == m_caret)
            return n;
        if (!r->hidden)
            ++n;
    }
    return -1;
}

CTreeBoxItem *CTreeBox::FindItemByData(quintptr data, bool all) const
{
    if (m_mode == 0)
        return nullptr;
    if (!all) {
        for (CTreeBoxItem *r : Shown())
            if (r->data == data)
                return r;
        return nullptr;
    }
    std::function<CTreeBoxItem *(CTreeBoxItem *)> walk = [&](CTreeBoxItem *first) -> CTreeBoxItem * {
        for (CTreeBoxItem *r = first; r; r = r->nextSibling) {
            if (r->data == data)
                return r;
            if (CTreeBoxItem *f = walk(r->firstChild))
                return f;
        }
        return nullptr;
    };
    return walk(m_head);
}

QString CTreeBox::ColumnOfText(const QString &text, int column)
{
    if (column < 0)
        return text;
    int start = 0;
    for (int i = 0; i < column; ++i) {
        const int tab = text.indexOf(QLatin1Char('\t'), start);
        if (tab < 0)
            return QString();
        start = tab + 1;
    }
    const int end = text.indexOf(QLatin1Char('\t'), start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString CTreeBox::GetItemText(CTreeBoxItem *row, int column) const
{
    if (!row)
        return QString();
    const int columns = m_header ? m_header->GetColumnCount() : 0;
    const bool sinkText = Sink() && (m_style & kStyleSinkText);
    if (column != 0 && column >= columns && column != -1)
        return QString();
    if (m_mode == 1 || columns == 0 || column < 0) {
        if (sinkText) {
            QString out;
            const QString r = Sink()->GetItemText(const_cast<CTreeBox *>(this), row, out, row->data, -1, 0, nullptr, nullptr);
            return r.isNull() ? out : r;
        }
        return row->text;
    }
    if (sinkText) {
        QString out;
        const QString r = Sink()->GetItemText(const_cast<CTreeBox *>(this), row, out, row->data, column, 0, nullptr, nullptr);
        return r.isNull() ? out : r;
    }
    return ColumnOfText(row->text, column);
}

// ---------------------------------------------------------------- selection

bool CTreeBox::DeselectAll(CTreeBoxItem *keep, bool resetAnchor, bool notify)
{
    if (m_caret && m_caret->selected && Sink())
        Sink()->OnSelChanging(this);
    if (resetAnchor)
        m_anchor = m_caret;
    bool changed = false;
    if (m_severalSelected) {
        for (CTreeBoxItem *r : Shown())
            if (r != keep && r->selected) {
                r->selected = 0;
                changed = true;
            }
    } else if (m_caret && m_caret != keep && m_caret->selected) {
        m_caret->selected = 0;
        changed = true;
    }
    m_severalSelected = false;
    if (changed)
        viewport()->update();
    if (changed && notify && Sink())
        Sink()->OnSelChanged(this);
    return changed;
}

int CTreeBox::SelectItem(CTreeBoxItem *row, bool select, bool clearOthers)
{
    if (m_caret && m_caret->selected && Sink())
        Sink()->OnSelChanging(this);
    bool changed = false;
    if (m_multi) {
        if (clearOthers)
            changed = DeselectAll(row, true, false);
        else
            m_severalSelected = true;
    }
    if (m_H < 1 || m_mode == 0)
        return 0;
    m_anchor = m_caret;
    if (!row) {
        if (clearOthers && m_caret && m_caret->selected) {
            m_caret->selected = 0;
            changed = true;
        }
    } else if (row == m_caret) {
        if (bool(row->selected) != select) {
            NoteSelected(row->selected = select);
            changed = true;
        }
    } else {
        if (!IsItemShown(row))
            return 0;
        if (m_caret && m_caret->selected && clearOthers)
            m_caret->selected = 0;
        m_caret = m_anchor = row;
        NoteSelected(row->selected = select);
        changed = true;
    }
    if (m_caret && m_caret->selected)
        EnsureVisible(m_caret);
    viewport()->update();
    if (changed && Sink())
        Sink()->OnSelChanged(this);
    return 1;
}

void CTreeBox::SetItemSelected(CTreeBoxItem *row, bool select, bool clearOthers)
{
    if (!row)
        return;
    if (m_caret && m_caret->selected && Sink())
        Sink()->OnSelChanging(this);
    if (clearOthers)
        DeselectAll(row, true, false);
    if (select && !clearOthers) {
        if (m_siblingsOnly) {
            CTreeBoxItem *first = GetNextSelectedItem(nullptr);
            if (first && first->parent != row->parent)
                select = false;
        } else if (m_topLevelOnly && row->level > 0) {
            select = false;
        }
    }
    if (bool(row->selected) != select) {
        NoteSelected(row->selected = select);
        if (select)
            m_severalSelected = true;
        viewport()->update();
        if (Sink())
            Sink()->OnSelChanged(this);
    } else if (clearOthers && Sink()) {
        Sink()->OnSelChanged(this);
    }
}

void CTreeBox::SetCaretItem(CTreeBoxItem *row, bool select)
{
    if (!row)
        return;
    if (m_caret && m_caret->selected) {
        m_severalSelected = true;
        if (Sink())
            Sink()->OnSelChanging(this);
    }
    if (select) {
        if (m_topLevelOnly || m_siblingsOnly) {
            CTreeBoxItem *first = GetNextSelectedItem(nullptr);
            if (first && first->parent != row->parent)
                DeselectAll(nullptr, false, false);
        }
        NoteSelected(row->selected = 1);
    }
    m_caret = row;
    EnsureVisible(row);
    viewport()->update();
    if (Sink())
        Sink()->OnSelChanged(this);
}

void CTreeBox::ExtendSelectionTo(CTreeBoxItem *row, bool clearOutside)
{
    if (!m_caret || !row || !m_anchor)
        return;
    if (m_caret->selected && Sink())
        Sink()->OnSelChanging(this);
    const auto &shown = Shown();
    const int a = m_anchor->displayIndex;
    const int b = row->displayIndex;
    const int lo = qMin(a, b), hi = qMax(a, b);
    if (clearOutside)
        for (int i = 0; i < int(shown.size()); ++i)
            if ((i < lo || i > hi) && shown[i]->selected)
                shown[i]->selected = 0;
    for (int i = qMax(lo, 0); i <= hi && i < int(shown.size()); ++i) {
        CTreeBoxItem *r = shown[i];
        bool want = true;
        if (m_topLevelOnly)
            want = r->level == 0;
        else if (m_siblingsOnly)
            want = r->parent == m_anchor->parent;
        NoteSelected(r->selected = want);
        if (want)
            m_severalSelected = true;
    }
    m_caret = row;
    EnsureVisible(row);
    viewport()->update();
    if (Sink())
        Sink()->OnSelChanged(this);
}

CTreeBoxItem *CTreeBox::GetNextSelectedItem(CTreeBoxItem *after) const
{
    if (!m_multi)
        return (!after && m_caret && m_caret->selected) ? m_caret : nullptr;
    // A box where nothing has been selected since a walk found nothing
    // answers at once: the buttons ask after every change, and at 100,000
    // rows each walk reads every row.
    if (!m_maybeSelected)
        return nullptr;
    const auto &shown = Shown();
    for (int i = after ? after->displayIndex + 1 : 0; i < int(shown.size()); ++i)
        if (shown[i]->selected)
            return shown[i];
    if (!after)
        m_maybeSelected = false;
    return nullptr;
}

// ---------------------------------------------------------------- sorting

bool CTreeBox::ColumnTextGreater(CTreeBoxItem *a, CTreeBoxItem *b, int column) const
{
    const bool sinkText = Sink() && (m_style & kStyleSinkText);
    const QString ta = sinkText ? GetItemText(a, column) : ColumnOfText(a->text, column);
    const QString tb = sinkText ? GetItemText(b, column) : ColumnOfText(b->text, column);
    if (ta.isEmpty())
        return false;
    if (tb.isEmpty())
        return true;
    return ta > tb; // code unit by code unit; equal texts are not greater
}

void CTreeBox::ApplySortedTopLevel(std::vector<CTreeBoxItem *> &rows)
{
    m_head = rows.empty() ? nullptr : rows.front();
    m_top = rows;
    m_topDirty = false;
    // The display order is made here too when it is the rows' own (none
    // hidden or expanded): a walk over the new links later would wait for
    // memory at each row, this loop over the array does not.
    bool flat = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        CTreeBoxItem *row = rows[i];
        row->nextSibling = i + 1 < rows.size() ? rows[i + 1] : nullptr;
        row->displayIndex = int(i);
        flat = flat && !row->hidden && !(row->expandState == 1 && row->firstChild);
    }
    m_lastTop = rows.empty() ? nullptr : rows.back();
    m_vpos = 0;
    MarkShown();
    if (flat) {
        m_shown = rows;
        m_shownFlat = true;
        m_shownDirty = false;
    }
    UpdateScrollBars();
    if (verticalScrollBar())
        verticalScrollBar()->setValue(0);
    viewport()->update();
}

namespace {
template <typename Greater>
void shellSort(std::vector<CTreeBoxItem *> &a, Greater greater)
{
    const int n = int(a.size());
    if (n < 2)
        return;
    int gap = 1;
    while (gap * 2 <= n - 1)
        gap *= 2;
    for (; gap >= 1; gap /= 2)
        for (int i = 0; i + gap < n; ++i)
            for (int j = i; j >= 0 && greater(a[j], a[j + gap]); j -= gap)
                std::swap(a[j], a[j + gap]);
}
} // namespace

void CTreeBox::SortItems()
{
    if (!m_head)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
        if (r->expandState == 1)
            ExpandItem(r, false, 1);
    std::vector<CTreeBoxItem *> rows;
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
        rows.push_back(r);
    {
        // A merge sort: a sink whose comparison is not a strict order (it
        // says a < b and b < a) gets some order, never a walk off the array.
        const std::lock_guard<std::recursive_mutex> lock(TreeBoxSortLock());
        if (!Sink()) {
            shellSort(rows, [this](CTreeBoxItem *a, CTreeBoxItem *b) { return ColumnTextGreater(a, b, 0); });
        } else if (sortTopRowsByRowComparison) {
            std::stable_sort(rows.begin(), rows.end(), [this](CTreeBoxItem *a, CTreeBoxItem *b) {
                return Sink()->CompareRows(this, a, b) < 0;
            });
        } else {
            std::stable_sort(rows.begin(), rows.end(), [this](CTreeBoxItem *a, CTreeBoxItem *b) {
                return Sink()->CompareItems(this, a->data, a->key, b->data, b->key) < 0;
            });
        }
    }
    ApplySortedTopLevel(rows);
    QApplication::restoreOverrideCursor();
}

void CTreeBox::SortByColumn(CTreeBoxItem *parent, int column, bool descending)
{
    Q_UNUSED(parent);
    if (m_mode != 3 || !m_head)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<CTreeBoxItem *> rows;
    rows.reserve(m_count);
    for (CTreeBoxItem *r = m_head; r; r = r->nextSibling)
        rows.push_back(r);
    std::unique_lock<std::recursive_mutex> lock(TreeBoxSortLock());
    if (m_style & kStyleQuickSort) {
        // Caseless collation of the cells, stored cells cut to 79 characters.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const bool sinkText = Sink() && (m_style & kStyleSinkText);
        std::vector<std::pair<QCollatorSortKey, CTreeBoxItem *>> keyed;
        keyed.reserve(rows.size());
        for (CTreeBoxItem *r : rows) {
            QString t = sinkText ? GetItemText(r, column) : ColumnOfText(r->text, column);
            if (!sinkText)
                t.truncate(79);
            keyed.emplace_back(collator.sortKey(t), r);
        }
        std::sort(keyed.begin(), keyed.end(), [descending](const auto &a, const auto &b) {
            return descending ? b.first.compare(a.first) < 0 : a.first.compare(b.first) < 0;
        });
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = keyed[i].second;
    } else if (Sink()) {
        shellSort(rows, [this](CTreeBoxItem *a, CTreeBoxItem *b) {
            return Sink()->CompareItems(this, a->data, a->key, b->data, b->key) > 0;
        });
    } else {
        shellSort(rows, [this, column](CTreeBoxItem *a, CTreeBoxItem *b) {
            return ColumnTextGreater(a, b, column);
        });
    }
    lock.unlock();
    ApplySortedTopLevel(rows);
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- scrolling

int CTreeBox::RowsInView() const
{
    return qMax(1, viewport()->height() / qMax(1, m_H));
}

int CTreeBox::LastRowIndexInView() const
{
    return m_vpos + viewport()->height() / qMax(1, m_H) + 1;
}

int CTreeBox::HorizontalPosition() const
{
    return horizontalScrollBar() ? horizontalScrollBar()->value() : 0;
}

void CTreeBox::UpdateScrollBars()
{
    if (m_mode == 0 || (m_stateBits & kStateResizing))
        return;
    const int shown = int(Shown().size());
    const int page = RowsInView();
    QScrollBar *v = verticalScrollBar();
    // The vertical bar is set with its signals blocked (the rows scroll by
    // m_vpos, not by the bar's moves); the scroll area must still hear of a
    // new range, as it shows the bar only while there is something to scroll.
    const int oldVMax = v->maximum();
    const auto announceRange = qScopeGuard([v, oldVMax] {
        if (v->maximum() != oldVMax)
            emit v->rangeChanged(v->minimum(), v->maximum());
    });
    const QSignalBlocker bv(v);
    v->setRange(0, qMax(0, shown - page));
    v->setPageStep(page);
    v->setSingleStep(1);
    if (m_vpos > v->maximum())
        m_vpos = v->maximum();
    v->setValue(m_vpos);
    QScrollBar *h = horizontalScrollBar();
    int contentWidth = m_widest;
    if (m_header && m_header->GetColumnCount() > 0) {
        // A last column that runs to the end of the header (-1 or stretching)
        // adds only the least width its owner measured for it (none by
        // default): where the columns before it run past the edge,
        // scrolling then brings its heading and texts whole into view.
        const int last = m_header->GetColumnCount() - 1;
        const CColHdg *h = m_header->GetColumn(last);
        if (h->right >= 0 && !h->stretch)
            contentWidth = qMax(contentWidth, h->right);
        else if (last > 0)
            contentWidth = qMax(contentWidth, m_header->EffectiveRight(last - 1) + h->leastWidth);
    }
    if (!(m_style & kStyleNoHScroll)) {
        h->setRange(0, qMax(0, contentWidth - viewport()->width()));
        h->setPageStep(qMax(1, viewport()->width()));
        h->setSingleStep(qMax(1, m_I));
    }
    m_needsLayout = false;
}

void CTreeBox::RecalcTextWidth()
{
    const QFontMetrics fm(font());
    int widest = 0;
    const auto &shown = Shown();
    // Measuring every row of a long list is slow; the rows in view and a
    // sample of the rest give the range.
    const int n = int(shown.size());
    const int step = n > 2000 ? n / 1000 : 1;
    for (int i = 0; i < n; i += step) {
        const CTreeBoxItem *r = shown[i];
        widest = qMax(widest, TextStart(r) + fm.horizontalAdvance(m_header ? ColumnOfText(r->text, 0) : r->text));
    }
    m_widest = widest;
    UpdateScrollBars();
}

bool CTreeBox::EnsureVisible(CTreeBoxItem *row, int rows, bool backwards)
{
    if (!row)
        return false;
    Shown();
    const int idx = row->displayIndex;
    const int view = RowsInView();
    int top = m_vpos;
    if (backwards) {
        if (idx - rows + 1 < top)
            top = qMax(0, idx - rows + 1);
        else if (idx >= top + view)
            top = idx - view + 1;
    } else {
        if (idx < top)
            top = idx;
        else if (idx + rows > top + view)
            top = qMin(idx, idx + rows - view);
    }
    if (top == m_vpos)
        return false;
    SetTopRow(top);
    return true;
}

void CTreeBox::SetTopRow(int index)
{
    UpdateScrollBars();
    verticalScrollBar()->setValue(qBound(0, index, verticalScrollBar()->maximum()));
    if (verticalScrollBar()->value() != m_vpos) {
        const int old = m_vpos;
        m_vpos = verticalScrollBar()->value();
        NotifyScroll(true, m_vpos, old - m_vpos, true);
        viewport()->update();
    }
}

void CTreeBox::NotifyScroll(bool vertical, int newPos, int delta, bool final)
{
    if (!Sink() || m_inScrollNotify)
        return;
    m_inScrollNotify = true;
    const Rect client(0, 0, viewport()->width(), viewport()->height());
    if (vertical)
        Sink()->OnVScroll(this, newPos, delta, client, final);
    else {
        LockSelChange(false);
        Sink()->OnHScroll(this, newPos, delta, client, final);
        LockSelChange(true);
    }
    m_inScrollNotify = false;
}

void CTreeBox::scrollContentsBy(int dx, int dy)
{
    if (dy) {
        const int old = m_vpos;
        m_vpos = verticalScrollBar()->value();
        NotifyScroll(true, m_vpos, old - m_vpos, false);
    }
    if (dx)
        NotifyScroll(false, horizontalScrollBar()->value(), dx, false);
    viewport()->update();
}

void CTreeBox::PageUpDown(bool down)
{
    const auto &shown = Shown();
    if (shown.empty())
        return;
    if (!m_caret)
        m_caret = GetTopRow();
    m_anchor = m_caret;
    const int R = RowsInView();
    const int t = m_vpos;
    const int last = int(shown.size()) - 1;
    const int c = m_caret->displayIndex;
    CTreeBoxItem *target = nullptr;
    if (down) {
        if (c >= t + R) {
            SelectItem(m_caret, true, true);
            return;
        }
        int bottom = qMin(t + R - 1, last);
        if (c == bottom) {
            SetTopRow(qMin(t + R - 1, qMax(0, last - R + 1)));
            bottom = qMin(m_vpos + R - 1, last);
        }
        target = shown[bottom];
    } else {
        if (c < t) {
            SelectItem(m_caret, true, true);
            SetTopRow(c);
            return;
        }
        if (c == t) {
            SetTopRow(qMax(0, t - (R - 1)));
        }
        target = shown[m_vpos];
    }
    SelectItem(target, true, true);
}

// ---------------------------------------------------------------- geometry

int CTreeBox::TextStart(const CTreeBoxItem *row) const
{
    const int xi = ImageCentreX(row);
    const bool hasImage = row && row->image;
    return (hasImage || alwaysReserveImageSpace) ? xi + m_imageW / 2 + m_G : xi - m_imageW / 2 + m_G;
}

int CTreeBox::ItemMeasure(const QString &text) const
{
    return QFontMetrics(font()).horizontalAdvance(text);
}

int CTreeBox::Column0TextEnd(const CTreeBoxItem *row) const
{
    const int xt = TextStart(row);
    const QString t = GetItemText(const_cast<CTreeBoxItem *>(row), m_mode == 1 ? -1 : 0);
    int end = xt + ItemMeasure(t) + 1;
    if (m_mode == 3 && m_header && m_header->GetColumnCount() > 0)
        end = qMin(end, m_header->EffectiveRight(0));
    return end;
}

Rect CTreeBox::SelectionRect(CTreeBoxItem *row) const
{
    const int y0 = (row->displayIndex - m_vpos) * m_H;
    Rect r;
    if (Sink() && Sink()->GetSelectionRect(const_cast<CTreeBox *>(this), nullptr, row, TextStart(row),
                                           y0 + m_H / 2 - m_O, &r))
        return r;
    if ((m_style & kStyleFullRowSelect) && m_mode == 3) {
        const int h = HorizontalPosition();
        return Rect(h, y0, h + viewport()->width(), y0 + m_H);
    }
    const int xt = TextStart(row);
    int left = row->image ? xt - m_G - m_imageW : xt - m_P;
    int right = Column0TextEnd(row) + m_P;
    if (m_mode == 3 && m_header && m_selColumn > 0 && m_selColumn <= m_header->GetColumnCount()) {
        const int col = m_selColumn - 1;
        const int edge = m_header->EffectiveRight(col);
        if (row->image)
            left = m_M;
        if (m_selSpansText) {
            const int x0 = col == 0 ? xt : m_header->EffectiveRight(col - 1) + m_header->AverageCharWidth();
            right = qMin(edge, x0 + ItemMeasure(GetItemText(row, col)) + 1) + m_P;
        } else {
            right = edge - m_G;
        }
    } else if (m_mode == 3 && m_header && m_header->GetColumnCount() > 0) {
        right = qMin(right, m_header->EffectiveRight(0));
    }
    return Rect(left - 1, y0, right + 1, y0 + m_H);
}

CTreeBoxItem *CTreeBox::HitTest(int x, int y, int *part) const
{
    int dummy;
    if (!part)
        part = &dummy;
    x += HorizontalPosition();
    CTreeBoxItem *row = (y < 0) ? nullptr : GetItemAtRow(y / qMax(1, m_H) + m_vpos);
    if (!row) {
        *part = kPartElsewhere;
        return nullptr;
    }
    if (m_mode == 2) {
        const int firstRight = (m_header && m_header->GetColumnCount()) ? m_header->EffectiveRight(0) : INT_MAX;
        const int xb = ButtonX(row);
        if (x > firstRight)
            *part = kPartRightColumns;
        else if (row->expandState && qAbs(x - xb) <= m_Bw)
            *part = kPartButton;
        else
            *part = kPartFirstColumn;
        return row;
    }
    if (m_mode == 1) {
        const int xb = ButtonX(row);
        if (x < xb - m_Bw) {
            *part = kPartElsewhere;
            return row;
        }
        if (row->expandState && x <= xb + m_Bw && !((m_style & kStyleNoRootLines) && row->level == 0)) {
            *part = kPartButton;
            return row;
        }
    } else if (!(m_style & kStyleCheckBoxes) && x < m_M + m_K) {
        *part = kPartElsewhere;
        return row;
    }
    const int xi = ImageCentreX(row);
    const int imageLeft = xi - m_imageW / 2;
    if (m_style & kStyleCheckBoxes) {
        const int checkLeft = imageLeft - m_C - m_builtInPx;
        if (CheckClickable(row->checkValue) && x >= checkLeft && x < imageLeft - m_C) {
            *part = kPartCheck;
            return row;
        }
    }
    const int xt = TextStart(row);
    if (m_imageW > 0 && (row->image || alwaysReserveImageSpace)) {
        if (x >= imageLeft && x < imageLeft + m_imageW) {
            *part = kPartImage;
            return row;
        }
        if (x >= imageLeft + m_imageW && x < xt) {
            *part = kPartGap;
            return row;
        }
    }
    int end = Column0TextEnd(row);
    if (m_mode == 3 && m_header && m_selColumn > 1 && m_selColumn <= m_header->GetColumnCount())
        end = m_header->EffectiveRight(m_selColumn - 1) - m_header->AverageCharWidth();
    if (x >= xt && x < end)
        *part = kPartText;
    else
        *part = kPartElsewhere;
    return row;
}

void CTreeBox::RedrawItem(CTreeBoxItem *row)
{
    if (row && IsItemShown(row))
        viewport()->update();
}

// ---------------------------------------------------------------- painting

void CTreeBox::DrawRowMode13(QPainter &p, CTreeBoxItem *row, const CTreeBoxColors &c, int y0)
{
    const QFontMetrics fm(font());
    const int ym = y0 + m_H / 2;
    row->paintMark = 0;
    if (m_mode == 1)
        DrawTreeLines(&p, row, c);
    const bool sel = row->selected && !m_disabledLook;
    if (row->selected && (!Sink() || Sink()->WantSelectionBox(this, row))) {
        const Rect r = SelectionRect(row);
        const bool focus = m_hasFocus;
        p.setPen(toColour(c.c[focus ? 3 : 5]));
        p.setBrush(toColour(c.c[focus ? 2 : 4]));
        p.drawRect(QRect(r.left + 1, r.top + 1, r.Width() - 3, r.Height() - 2));
        p.setBrush(Qt::NoBrush);
    }
    const int imageLeft = ImageCentreX(row) - m_imageW / 2;
    if (m_style & kStyleCheckBoxes)
        DrawImage(&p, row->checkValue, imageLeft - m_C - m_builtInPx, ym - m_builtInPx / 2);
    if (row->image && Sink() && (m_style & kStyleSinkImages)) {
        Sink()->DrawItemImage(this, &p, row, imageLeft, ym - m_Hi / 2);
    } else if (row->image) {
        const quint32 value = (row->selected && !m_disabledLook) ? row->selectedImage : row->image;
        if (value)
            DrawRowImage(&p, value, imageLeft, ym - m_Hi / 2);
    }
    const QColor normal = m_disabledLook ? palette().color(QPalette::Disabled, QPalette::Text) : toColour(c.c[6]);
    const QColor selText = m_disabledLook ? normal : toColour(c.c[m_hasFocus ? 7 : 8]);
    const int textTop = ym - m_O;
    const bool sinkDraws = Sink() && (m_style & kStyleSinkDrawsText);
    int rightMost = 0;
    const int columns = m_header ? m_header->GetColumnCount() : 0;
    if (m_mode == 3 && columns > 0) {
        int x = TextStart(row);
        for (int i = 0; i < columns; ++i) {
            const QString t = GetItemText(row, i);
            const int cellRight = m_header->EffectiveRight(i);
            const bool fullRow = (m_style & kStyleFullRowSelect) != 0;
            const int selIndex = m_selColumn > 0 ? m_selColumn - 1 : 0;
            p.setPen((sel && (i <= selIndex || fullRow)) ? selText : normal);
            if (sinkDraws) {
                int right = 0;
                const Rect cell(x, textTop, cellRight, textTop + m_textH);
                Sink()->DrawItemText(this, row, i, sel, &p, x, textTop, &cell, t, &right);
                // A last column that runs to the end of the header ends
                // where the view does: its cell adds nothing to the range
                // (UpdateScrollBars), or a list would scroll sideways by the
                // width of a vertical scroll bar it no longer shows.
                const CColHdg *h = m_header->GetColumn(i);
                const bool runsToEnd = i == columns - 1 && (h->right < 0 || h->stretch);
                rightMost = qMax(rightMost, runsToEnd ? x : right);
            } else if (cellRight - 1 > x) {
                const CColHdg *h = m_header->GetColumn(i);
                const bool last = (i == columns - 1) && h->stretch;
                QRect tr(x, textTop, cellRight - 1 - x, m_textH);
                int align = Qt::AlignLeft;
                if (h->alignment == 1) {
                    align = Qt::AlignRight;
                } else if (h->alignment >= 3 && h->alignment <= 5) {
                    // Numbers: right-aligned in a box as wide as "999", "9999"
                    // or "99999", centred in the cell.
                    static const char *const kSamples[3] = {"999", "9999", "99999"};
                    int &sample = m_sampleWidths[h->alignment - 3];
                    if (sample < 0)
                        sample = fm.horizontalAdvance(QLatin1String(kSamples[h->alignment - 3]));
                    if (sample == 0) {
                        align = Qt::AlignHCenter;
                    } else {
                        align = Qt::AlignRight;
                        if (sample < tr.width())
                            tr = QRect(tr.left() + (tr.width() - sample) / 2, tr.top(), sample, tr.height());
                    }
                } else if (h->alignment == 2) {
                    align = Qt::AlignHCenter;
                }
                const QString shown = last ? t : fm.elidedText(t, Qt::ElideRight, tr.width());
                p.drawText(tr, align | Qt::AlignTop | Qt::TextSingleLine, shown);
                rightMost = qMax(rightMost, x + fm.horizontalAdvance(t));
            }
            x = cellRight + m_header->AverageCharWidth();
        }
    } else {
        const QString t = GetItemText(row, -1);
        const int xt = TextStart(row);
        p.setPen(sel ? selText : normal);
        if (sinkDraws) {
            int right = 0;
            Sink()->DrawItemText(this, row, -1, sel, &p, xt, textTop, nullptr, t, &right);
            rightMost = qMax(right, xt + fm.horizontalAdvance(t));
        } else {
            p.drawText(QPoint(xt, textTop + fm.ascent()), t);
            rightMost = xt + fm.horizontalAdvance(t);
        }
    }
    if (rightMost > m_widest) {
        m_widest = rightMost;
        m_needsLayout = true;
    }
}

void CTreeBox::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    CTreeBoxColors c;
    GetColors(&c);
    const QColor bg = toColour(c.c[m_disabledLook ? 1 : 0]);
    p.fillRect(event->rect(), bg);
    if (!m_disabledLook && m_selColumn > 0 && m_shadeSelColumn && m_header
        && m_selColumn <= m_header->GetColumnCount() && !m_header->GetColumn(m_selColumn - 1)->stretch) {
        const int edge = m_header->EffectiveRight(m_selColumn - 1) - HorizontalPosition();
        p.fillRect(QRect(0, 0, edge, viewport()->height()).intersected(event->rect()), toColour(c.c[11]));
    }
    if (Sink())
        Sink()->OnEraseBackground(this, &p);
    if (!isEnabled())
        return;
    p.setFont(font());
    const auto &shown = Shown();
    if (shown.empty()) {
        if (!emptyText.isEmpty() && !m_disabledLook) {
            p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            const QFontMetrics fm(font());
            const int w = viewport()->width();
            QRect band = centreEmptyText ? QRect(0, (viewport()->height() - m_H) / 2, w, m_H)
                                         : QRect(0, m_H, w, m_H);
            const int align = fm.horizontalAdvance(emptyText) <= w ? Qt::AlignHCenter : Qt::AlignLeft;
            p.drawText(band, align | Qt::AlignVCenter | Qt::TextSingleLine, emptyText);
        }
        return;
    }
    const int hpos = HorizontalPosition();
    p.translate(-hpos, 0);
    const int first = qMax(0, event->rect().top() / m_H + m_vpos);
    const int last = qMin(int(shown.size()) - 1, event->rect().bottom() / m_H + m_vpos);
    const bool needed = m_needsLayout;
    CTreeBoxItem *previous = nullptr;
    for (int i = first; i <= last; ++i) {
        CTreeBoxItem *row = shown[i];
        const int y0 = (i - m_vpos) * m_H;
        if (m_mode == 2) {
            if (!Sink())
                break;
            int right = 0;
            const int firstRight = (m_header && m_header->GetColumnCount()) ? m_header->EffectiveRight(0) : 0;
            const Rect clip(event->rect().left() + hpos, event->rect().top(), event->rect().right() + 1 + hpos,
                            event->rect().bottom() + 1);
            const bool go = Sink()->DrawRow(this, &p, row, previous, last, c, clip, firstRight, &right, m_hasFocus);
            row->paintMark = 0;
            if (right > m_widest) {
                m_widest = right;
                m_needsLayout = true;
            }
            if (!go)
                break;
        } else {
            DrawRowMode13(p, row, c, y0);
        }
        previous = (i + 1 < int(shown.size()) && row->nextSibling == shown[i + 1]) ? row : nullptr;
    }
    if (m_needsLayout && !needed)
        QMetaObject::invokeMethod(this, [this] { UpdateScrollBars(); }, Qt::QueuedConnection);
    if (m_lasso.active && m_lasso.start != m_lasso.end) {
        p.resetTransform();
        QPen pen(toColour(c.c[6]));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(m_lasso.start, m_lasso.end).normalized());
    }
}

void CTreeBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_leftBorder)
        m_leftBorder->setGeometry(0, 0, 1, height());
    UpdateScrollBars();
}

bool CTreeBox::viewportEvent(QEvent *event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

// ---------------------------------------------------------------- input

int CTreeBox::KeyFlags(Qt::KeyboardModifiers mods) const
{
    int f = 0;
    if (mods & Qt::ShiftModifier)
        f |= kKeyShift;
    if (mods & Qt::ControlModifier)
        f |= kKeyControl;
    return f;
}

bool CTreeBox::focusNextPrevChild(bool next)
{
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void CTreeBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    setFocus(Qt::MouseFocusReason);
    m_captureHeld = false;
    int part = kPartElsewhere;
    CTreeBoxItem *row = HitTest(pt.x(), pt.y(), &part);
    const int flags = KeyFlags(event->modifiers()) | (event->button() == Qt::LeftButton ? 1 : 2);
    if (event->button() == Qt::RightButton) {
        if (Sink() && !Sink()->OnRButtonDown(this, row, flags, pt.x(), pt.y(), &part))
            return;
        if ((m_style & kStyleFullRowSelect) && m_mode == 3) {
            if (row && !row->selected)
                SelectItem(row, true, true);
        } else if (part == kPartCheck) {
        } else if (!row || part == kPartElsewhere) {
            SelectItem(nullptr, true, true);
        } else if (!row->selected) {
            SelectItem(row, true, true);
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (Sink() && !Sink()->OnLButtonDown(this, row, flags, pt.x(), pt.y(), &part))
        return;
    if ((m_style & kStyleFullRowSelect) && m_mode == 3) {
        SelectItem(row, true, true);
        return;
    }
    switch (part) {
    case kPartButton:
        if (row && row->expandState) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ExpandItem(row, row->expandState == 2, 1);
            QApplication::restoreOverrideCursor();
        }
        break;
    case kPartCheck:
        if (row) {
            quint16 &v = row->checkValue;
            if (v == 0 || v == 2) v = 1;
            else if (v == 1) v = 0;
            else if (v == 9 || v == 11) v = 10;
            else if (v == 10) v = 9;
            RedrawItem(row);
        }
        break;
    case kPartImage:
    case kPartGap:
    case kPartText:
        ClickSelect(row, event->modifiers());
        if (part == kPartText && Sink())
            Sink()->OnTextPressed(this);
        break;
    case kPartFirstColumn:
    case kPartRightColumns:
        ClickSelect(row, event->modifiers());
        if ((m_style & kStyleCaptureOnClick) && !QWidget::mouseGrabber() && !m_multi) {
            m_captureHeld = true;
            m_captureSelects = true;
        }
        break;
    default:
        if (!m_multi) {
            SelectItem(nullptr, true, true);
        } else {
            const bool clear = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
            if (clear) {
                DeselectAll(nullptr, true, false);
                m_anchor = m_caret;
            }
            if (Sink())
                Sink()->OnSelChanged(this);
            StartLasso(pt, event->modifiers() & Qt::ControlModifier, clear);
        }
        break;
    }
}

void CTreeBox::StartLasso(const QPoint &start, bool ctrl, bool clear)
{
    Q_UNUSED(ctrl);   // without Ctrl the rows were deselected: the band selects; with it, it toggles
    const auto &shown = Shown();
    if (m_siblingsOnly) {
        for (CTreeBoxItem *row : shown)
            if (row->selected) {
                if (row->level > 0)
                    DeselectAll(nullptr, false, false);
                break;
            }
    } else if (m_topLevelOnly && m_caret && m_caret->selected && m_caret->level > 0) {
        SetItemSelected(m_caret, false, false);
    }
    // Another window holding the mouse keeps the band from starting.
    if (QWidget *grabber = QWidget::mouseGrabber(); grabber && grabber != this && grabber != viewport())
        return;
    m_lasso = LassoState();
    m_lasso.active = true;
    m_lasso.clear = clear;
    m_lasso.start = m_lasso.end = start;
    m_lasso.saved.reserve(shown.size());
    for (CTreeBoxItem *row : shown)
        m_lasso.saved.push_back(row->selected ? 1 : 0);
}

bool CTreeBox::LassoTouches(CTreeBoxItem *row, int left, int right) const
{
    if ((m_topLevelOnly || m_siblingsOnly) && row->level > 0)
        return false;
    // The selection box with 6 pixels cut off at each end (a narrow one by its middle).
    const Rect box = SelectionRect(row);
    const int hpos = HorizontalPosition();
    int boxLeft = box.left - hpos, boxRight = box.right - hpos;
    if (boxRight - boxLeft < 12) {
        boxLeft = boxRight = (boxLeft + boxRight) / 2;
    } else {
        boxLeft += 6;
        boxRight -= 6;
    }
    return left <= boxRight && right >= boxLeft;
}

void CTreeBox::UpdateLasso(bool firstTime)
{
    const auto &shown = Shown();
    const int count = int(qMin(shown.size(), m_lasso.saved.size()));
    const QRect band = QRect(m_lasso.start, m_lasso.end).normalized();
    const int margin = (m_H - 2 * m_O + 2) / 2;
    const int first = qMax(0, (band.top() + margin) / m_H + m_vpos);
    const int last = qMin(count - 1, (band.bottom() - margin) / m_H + m_vpos);
    bool changed = false;
    auto setFlag = [&](int index, bool selected) {
        CTreeBoxItem *row = shown[size_t(index)];
        if (row->selected != selected) {
            NoteSelected(row->selected = selected);
            changed = true;
        }
    };
    // Rows that left the band get their flag back.
    if (!firstTime)
        for (int i = m_lasso.first; i <= m_lasso.last && i < count; ++i)
            if (i < first || i > last)
                setFlag(i, m_lasso.saved[size_t(i)] != 0);
    for (int i = first; i <= last; ++i)
        setFlag(i, (m_lasso.saved[size_t(i)] != 0) != LassoTouches(shown[size_t(i)], band.left(), band.right()));
    m_lasso.first = first;
    m_lasso.last = last;
    if (changed) {
        m_severalSelected = true;
        m_lasso.changed = true;
    }
    viewport()->update();
}

void CTreeBox::EndLasso(bool cancelled)
{
    if (!m_lasso.active)
        return;
    const bool changed = m_lasso.changed || cancelled;
    if (cancelled) {
        DeselectAll(nullptr, false, false);
    } else if (m_lasso.clear) {
        // The anchor: the band's first row from the top that it selected.
        const auto &shown = Shown();
        const QRect band = QRect(m_lasso.start, m_lasso.end).normalized();
        for (int i = m_lasso.first; i <= m_lasso.last && i < int(shown.size()); ++i)
            if (shown[size_t(i)]->selected && LassoTouches(shown[size_t(i)], band.left(), band.right())) {
                m_anchor = shown[size_t(i)];
                break;
            }
    }
    m_lasso = LassoState();
    viewport()->update();
    if (changed && Sink())
        Sink()->OnSelChanged(this);
}

void CTreeBox::ClickSelect(CTreeBoxItem *row, Qt::KeyboardModifiers mods)
{
    if (!row)
        return;
    if (!m_multi) {
        SelectItem(row, true, true);
        return;
    }
    const bool shift = mods & Qt::ShiftModifier;
    bool ctrl = mods & Qt::ControlModifier;
    if (altCancelsCtrl && (mods & Qt::AltModifier))
        ctrl = false;
    if (m_topLevelOnly && m_caret && m_caret->selected && m_caret->level > 0 && m_caret != row)
        SetItemSelected(m_caret, false, false);
    CTreeBoxItem *oldCaret = m_caret;
    if (shift && !ctrl) {
        DeselectAll(row, false, false);
        ExtendSelectionTo(row, false);
    } else if (shift && ctrl) {
        ExtendSelectionTo(row, false);
    } else {
        if (ctrl)
            SetItemSelected(row, !row->selected, false);
        else
            SetItemSelected(row, true, true);
        if (oldCaret && oldCaret != row && oldCaret->selected)
            m_severalSelected = true;
        m_caret = m_anchor = row;
        EnsureVisible(row);
    }
    viewport()->update();
    if (Sink())
        Sink()->OnSelChanged(this);
}

void CTreeBox::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    int part = kPartElsewhere;
    CTreeBoxItem *row = viewport()->rect().contains(pt) ? HitTest(pt.x(), pt.y(), &part) : nullptr;
    if (!viewport()->rect().contains(pt))
        part = kPartElsewhere;
    const int flags = KeyFlags(event->modifiers());
    if (m_lasso.active && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        EndLasso(false);
        if (event->button() == Qt::RightButton)
            return;
    }
    if (event->button() == Qt::LeftButton) {
        m_captureHeld = false;
        m_captureSelects = false;
        if (Sink())
            Sink()->OnLButtonUp(this, row, flags, pt.x(), pt.y(), part);
    } else if (event->button() == Qt::RightButton) {
        if (Sink())
            Sink()->OnRButtonUp(this, row, flags, pt.x(), pt.y(), &part);
    }
}

void CTreeBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    const QPoint pt = event->position().toPoint();
    int part = kPartElsewhere;
    CTreeBoxItem *row = HitTest(pt.x(), pt.y(), &part);
    if (Sink() && !Sink()->OnLButtonDblClk(this, row, part))
        return;
    if (row && (part == kPartImage || part == kPartGap || part == kPartText)
        && !((m_style & kStyleNoRootLines) && row->level == 0)) {
        if (row->expandState == 1)
            ExpandItem(row, false, 1);
        else if (row->expandState == 2)
            ExpandItem(row, true, 99);
    }
}

void CTreeBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    if (m_lasso.active) {
        if (!(event->buttons() & Qt::LeftButton)) {
            EndLasso(false);
        } else if (pt != m_lasso.end) {
            const bool firstTime = m_lasso.last < m_lasso.first;
            m_lasso.end = pt;
            UpdateLasso(firstTime);
        }
        return;
    }
    // The cursor question of the client area (hit-test code 1, mouse move 0x200):
    // an owner that answers false has set the cursor itself.
    if (Sink() && !m_captureHeld && Sink()->OnSetCursor(viewport(), 1, 0x200))
        viewport()->unsetCursor();
    if (m_captureHeld && m_captureSelects) {
        int part;
        CTreeBoxItem *row = viewport()->rect().contains(pt) ? HitTest(pt.x(), pt.y(), &part) : nullptr;
        if (row) {
            if (!(row == m_caret && row->selected))
                SelectItem(row, true, true);
        } else if (m_caret && m_caret->selected) {
            SelectItem(nullptr, true, true);
        }
    }
    if (Sink())
        Sink()->OnMouseMove(this, KeyFlags(event->modifiers()), pt.x(), pt.y());
}

void CTreeBox::wheelEvent(QWheelEvent *event)
{
    const QPoint pt = event->position().toPoint();
    const int delta = event->angleDelta().y();
    if (Sink() && !Sink()->OnMouseWheel(this, KeyFlags(event->modifiers()), delta, pt.x(), pt.y())) {
        event->accept();
        return;
    }
    if ((delta > 0) != (m_wheelRemainder > 0))
        m_wheelRemainder = 0;
    m_wheelRemainder += delta;
    const int rows = m_wheelRemainder / 40;
    m_wheelRemainder -= rows * 40;
    if (rows)
        SetTopRow(m_vpos - rows);
    event->accept();
}

void CTreeBox::keyPressEvent(QKeyEvent *event)
{
    // While the band is dragged only Esc counts: it ends the band with
    // nothing selected.
    if (m_lasso.active) {
        if (event->key() == Qt::Key_Escape)
            EndLasso(true);
        return;
    }
    const int vk = UtVirtualKeyFromQt(event->key());
    const int flags = KeyFlags(event->modifiers());
    if (Sink() && !Sink()->OnKeyDown(this, vk, event->isAutoRepeat() ? 2 : 1, flags))
        return;
    const auto &shown = Shown();
    if (shown.empty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (!m_caret)
        m_caret = m_anchor = shown.front();
    const int ci = m_caret->displayIndex;
    const bool treeMode = m_mode == 1 || m_mode == 2;
    const bool rootExempt = (m_style & kStyleNoRootLines) && m_caret->level == 0;
    switch (vk) {
    case kVkReturn:
        if (treeMode && m_caret->expandState && !rootExempt)
            ExpandItem(m_caret, m_caret->expandState == 2, 1);
        else
            QAbstractScrollArea::keyPressEvent(event);
        return;
    case kVkSpace:
        if (m_multi && ctrl) {
            if (m_caret->selected && Sink())
                Sink()->OnSelChanging(this);
            if ((m_topLevelOnly || m_siblingsOnly) && m_caret->level > 0)
                return;
            NoteSelected(m_caret->selected = !m_caret->selected);
            if (m_caret->selected)
                m_severalSelected = true;
            EnsureVisible(m_caret);
            viewport()->update();
        } else if (!m_caret->selected) {
            SelectItem(m_caret, true, true);
        }
        return;
    case kVkPrior:
    case kVkNext:
        PageUpDown(vk == kVkNext);
        return;
    case kVkEnd:
        SelectItem(shown.back(), true, true);
        return;
    case kVkHome:
        SelectItem(shown.front(), true, true);
        return;
    case kVkLeft:
        if (treeMode && m_caret->expandState == 1 && !rootExempt)
            ExpandItem(m_caret, false, 1);
        else if (m_caret->parent)
            SelectItem(m_caret->parent, true, true);
        return;
    case kVkRight:
        if (treeMode && m_caret->expandState == 2)
            ExpandItem(m_caret, true, 1);
        else if (treeMode && m_caret->expandState == 1 && m_caret->firstChild)
            SelectItem(m_caret->firstChild, true, true);
        return;
    case kVkDown:
    case kVkUp: {
        const int ni = vk == kVkDown ? ci + 1 : ci - 1;
        CTreeBoxItem *next = (ni >= 0 && ni < int(shown.size())) ? shown[ni] : nullptr;
        if (m_multi && shift) {
            ExtendSelectionTo(next ? next : m_caret, true);
        } else if (m_multi && ctrl) {
            if (next)
                SetCaretItem(next, false);
        } else if (next) {
            SelectItem(next, true, true);
        } else if (!m_caret->selected) {
            SelectItem(m_caret, true, true);
        }
        return;
    }
    default:
        break;
    }
    // Type-ahead.
    const QString typed = event->text().toUpper();
    if (typed.size() == 1 && (typed[0].isLetterOrNumber() || typed[0] == QLatin1Char(' ')) && m_mode != 2
        && !ctrl) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - m_typeAheadTime < 750 && now >= m_typeAheadTime)
            m_typeAhead += typed;
        else
            m_typeAhead = typed;
        m_typeAheadTime = now;
        const int n = int(shown.size());
        int start = ci;
        int count = n;
        if (m_caret->selected && m_typeAhead.size() == 1) {
            start = (ci + 1) % n;
            count = n - 1;
        }
        for (int k = 0; k < count; ++k) {
            CTreeBoxItem *r = shown[(start + k) % n];
            const QString t = GetItemText(r, -1);
            if (t.size() >= m_typeAhead.size() && t.left(m_typeAhead.size()).toUpper() == m_typeAhead) {
                SelectItem(r, true, true);
                break;
            }
        }
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CTreeBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!m_hasFocus && !(m_stateBits & kStateSelLocked))
        viewport()->update();
    m_hasFocus = true;
    if (Sink())
        Sink()->OnSetFocus(this);
}

void CTreeBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (m_hasFocus && !(m_stateBits & kStateSelLocked))
        viewport()->update();
    m_hasFocus = false;
    if (Sink())
        Sink()->OnKillFocus(this);
}

void CTreeBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        m_disabledLook = !isEnabled();
        UpdateScrollBars();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}
