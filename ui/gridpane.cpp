#include "ui/gridpane.h"

#include "ui/gridbox.h"
#include "ui/syscolour.h"
#include "ui/virtualkey.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {

int GridKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= 0x1;
    if (buttons & Qt::RightButton)
        flags |= 0x2;
    if (modifiers & Qt::ShiftModifier)
        flags |= 0x4;
    if (modifiers & Qt::ControlModifier)
        flags |= 0x8;
    if (buttons & Qt::MiddleButton)
        flags |= 0x10;
    return flags;
}

QColor GridQColor(ColorRef c)
{
    return ColorRefToQColor(c);
}

} // namespace

CGridPane::CGridPane(QWidget *parent) : QWidget(parent)
{
}

CGridPane::~CGridPane()
{
    if (m_grid && m_grid->m_activePane == this)
        m_grid->m_activePane = nullptr;
    if (m_grid && m_grid->m_pane == this)
        m_grid->m_pane = nullptr;
}

bool CGridPane::Create(const QRect &rect, CGridBox *grid, int id, int *topRow, int *firstColumn)
{
    m_topRowRef = topRow;
    m_firstColumnRef = firstColumn;
    if (!grid)
        return false;
    m_grid = grid;
    setParent(grid);
    setObjectName(QString::number(id));
    setGeometry(rect);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    show();
    return true;
}

// ---------------------------------------------------------------- geometry

int CGridPane::GetVisibleRowCount() const
{
    const int rh = m_grid ? std::max(1, m_grid->RowHeight()) : 1;
    return std::max(1, height() / rh);
}

int CGridPane::GetVisibleColumnCount() const
{
    if (!m_grid)
        return 1;
    const int count = m_grid->GetColumnCount();
    const bool stretch = m_grid->Options() & CGridBox::kStretchLast;
    int x = 0;
    int n = 0;
    for (int c = std::max(0, FirstCol()); c < count; ++c) {
        const int w = (stretch && c == count - 1) ? m_grid->lastColumnTextWidth : m_grid->GetColumnWidth(c);
        x += w + 1;
        if (x > width())
            break;
        ++n;
    }
    return std::max(1, n);
}

int CGridPane::GetLastVisibleRow() const
{
    if (!m_grid || TopRow() < 0)
        return -1;
    return std::min(TopRow() + GetVisibleRowCount() - 1, m_grid->GetRowCount() - 1);
}

int CGridPane::ColumnX(int column) const
{
    // x of the column's left edge relative to the first visible column's (which is 1).
    int x = 1;
    const int first = FirstCol();
    if (column >= first) {
        for (int i = first; i < column; ++i)
            x += m_grid->GetColumnWidth(i) + 1;
    } else {
        for (int i = column; i < first; ++i)
            x -= m_grid->GetColumnWidth(i) + 1;
    }
    return x;
}

void CGridPane::HitTest(Point point, int *row, int *column) const
{
    int r = -1;
    int c = -1;
    if (m_grid && point.x >= 0 && point.y >= 0) {
        const int count = m_grid->GetColumnCount();
        int x = 1;
        for (int i = std::max(0, FirstCol()); i < count; ++i) {
            x += m_grid->GetColumnWidth(i) + 1;
            if (point.x < x) {
                c = i;
                break;
            }
        }
        if (c < 0 && (m_grid->Options() & CGridBox::kStretchLast) && count > 0)
            c = count - 1;
        const int candidate = TopRow() + point.y / std::max(1, m_grid->RowHeight());
        if (candidate < m_grid->GetRowCount())
            r = candidate;
        if (r < 0 || c < 0)
            r = c = -1;
    }
    if (row)
        *row = r;
    if (column)
        *column = c;
}

bool CGridPane::GetRangeRect(Rect *out, int firstColumn, int firstRow, int lastColumn, int lastRow,
                             bool frameMode) const
{
    if (!out || !m_grid)
        return false;
    const int columns = m_grid->GetColumnCount();
    const int rows = m_grid->GetRowCount();
    const bool pastRows = lastRow >= rows;
    const bool pastColumns = lastColumn >= columns;
    firstColumn = std::min(firstColumn, columns - 1);
    lastColumn = std::min(lastColumn, columns - 1);
    firstRow = std::min(firstRow, rows - 1);
    lastRow = std::min(lastRow, rows - 1);
    if (lastColumn < firstColumn || lastRow < firstRow)
        return false;
    const int top = TopRow();
    const int first = FirstCol();
    const int rh = std::max(1, m_grid->RowHeight());
    const int bottomIndex = top + 1 + height() / rh;
    if (!frameMode) {
        if (lastColumn < first || lastRow < top || firstRow > bottomIndex || top >= rows || first >= columns)
            return false;
    } else if (lastRow < top - 1 || firstRow > bottomIndex + 1) {
        return false;
    }
    if (firstColumn < first)
        firstColumn = frameMode ? first - 1 : first;
    if (firstRow < top)
        firstRow = frameMode ? top - 1 : top;
    const bool stretch = m_grid->Options() & CGridBox::kStretchLast;
    Rect r;
    r.left = ColumnX(firstColumn) - 1;
    r.right = r.left;
    for (int c = std::max(0, firstColumn); c <= lastColumn; ++c)
        r.right += m_grid->GetColumnWidth(c) + 1;
    if (stretch && lastColumn == columns - 1)
        r.right = std::max(r.right, width() + 1);
    r.top = (firstRow - top) * rh;
    r.bottom = (lastRow - top + 1) * rh;
    const int growX = frameMode ? std::max(1, width() / 2) : 0;
    const int growY = frameMode ? std::max(1, height() / 2) : 0;
    const Rect client(-growX, -growY, width() + growX, height() + growY);
    if (r.left < width() && r.right > r.left && (frameMode || (r.top <= height() && r.bottom >= 0))) {
        if (pastRows)
            r.bottom = std::max(r.bottom, height());
        if (pastColumns)
            r.right = std::max(r.right, width());
        Rect clipped;
        if (!clipped.Intersect(r, client))
            clipped = r;
        *out = clipped;
        return true;
    }
    if (pastRows || pastColumns) {
        *out = client;
        return true;
    }
    return false;
}

bool CGridPane::GetCellRect(Rect *out, int row, int column, bool frameMode) const
{
    if (!GetRangeRect(out, column, row, column, row, frameMode))
        return false;
    out->bottom -= 1;
    return true;
}

bool CGridPane::IsCellVisible(int row, int column) const
{
    const int top = TopRow();
    const int first = FirstCol();
    return row >= top && row < top + GetVisibleRowCount() && column >= first
        && column < first + GetVisibleColumnCount();
}

void CGridPane::ScrollCellIntoView(int row, int column)
{
    if (!m_grid)
        return;
    const int top = TopRow();
    if (row < top || row >= top + GetVisibleRowCount())
        m_grid->EnsureRowVisible(row);
    const int first = FirstCol();
    if (column < first || column >= first + GetVisibleColumnCount())
        m_grid->ScrollToColumn(column);
}

// ---------------------------------------------------------------- invalidation

void CGridPane::InvalidateCell(int row, int column, bool inflate, bool updateNow)
{
    Rect r;
    if (!GetCellRect(&r, row, column, false))
        return;
    if (inflate)
        r.Inflate(3, 3);
    update(r.ToQRect());
    if (updateNow && isVisible())
        repaint(r.ToQRect());
}

void CGridPane::InvalidateRange(int firstRow, int firstColumn, int lastRow, int lastColumn, bool inflate,
                                bool updateNow)
{
    Rect r;
    if (!GetRangeRect(&r, firstColumn, firstRow, lastColumn, lastRow, false))
        return;
    if (inflate)
        r.Inflate(3, 3);
    update(r.ToQRect());
    if (updateNow && isVisible())
        repaint(r.ToQRect());
}

void CGridPane::InvalidateColumn(int column, bool inflate, bool updateNow)
{
    m_deferredErase = true;
    InvalidateRange(0, column, INT_MAX, column, inflate, updateNow);
}

void CGridPane::InvalidateRowsFrom(int row, bool inflate, bool updateNow)
{
    m_deferredErase = true;
    InvalidateRange(row, 0, INT_MAX, INT_MAX, inflate, updateNow);
}

// ---------------------------------------------------------------- painting

void CGridPane::paintEvent(QPaintEvent *event)
{
    // Qt paints into the window's back buffer, which stands in for the shared
    // off-screen bitmap: background and cells are painted in one pass always.
    QPainter painter(this);
    painter.setClipRegion(event->region());
    EraseBackground(&painter);
    DrawContents(&painter, Rect::FromQRect(event->rect()), false);
    if (m_grid && (m_grid->Options() & CGridBox::kLeftBorderLine)) {
        painter.setPen(UtGetSysQColor(Sys3dDkShadow));
        painter.drawLine(0, 0, 0, height() - 1);
    }
    m_deferredErase = false;
}

bool CGridPane::EraseBackground(QPainter *painter)
{
    if (!m_grid || !painter)
        return true;
    CGridBox *g = m_grid;
    const int w = width();
    const int h = height();
    const int rh = std::max(1, g->RowHeight());
    const int top = TopRow();
    const int first = FirstCol();

    // Cells.
    Rect cells;
    const bool haveCells = top >= 0 && first >= 0
        && GetRangeRect(&cells, first, top, g->GetColumnCount() - 1, g->GetRowCount() - 1, false);
    if (!haveCells)
        cells = Rect();
    else
        painter->fillRect(cells.ToQRect(), GridQColor(g->GetColour(CGridBox::kColourCell)));

    // Selection fill.
    const GridRange &sel = g->GetSelection();
    Rect frame;
    bool selectionDrawn = false;
    if (!g->IsSelectionHidden() && sel.IsSet()
        && GetRangeRect(&frame, sel.firstColumn, sel.firstRow, sel.lastColumn, sel.lastRow, true)) {
        frame.left -= 1;
        frame.top -= 2;
        frame.right += 2;
        frame.bottom += 1;
        selectionDrawn = true;
        const bool several = sel.firstRow != sel.lastRow || sel.firstColumn != sel.lastColumn;
        if (several) {
            Rect fill = frame;
            fill.Deflate(4, 4);
            const int kind = m_hasFocus ? CGridBox::kColourSelFocused : CGridBox::kColourSelUnfocused;
            painter->fillRect(fill.ToQRect(), GridQColor(g->GetColour(kind)));
        }
        const Point anchor = g->GetAnchor();
        Rect a;
        if (anchor.y >= 0 && anchor.x >= 0 && g->ActivePane() == this
            && GetCellRect(&a, anchor.y, anchor.x, true)) {
            a.Deflate(1, 1);
            a.top -= 1;
            a.right += 1;
            painter->fillRect(a.ToQRect(), GridQColor(g->GetColour(CGridBox::kColourCell)));
        }
    }

    // Outside the cells.
    const QColor outside = GridQColor(g->GetColour(CGridBox::kColourOutside));
    if (cells.IsEmpty()) {
        painter->fillRect(rect(), outside);
    } else {
        if (cells.right < w)
            painter->fillRect(QRect(cells.right, 0, w - cells.right, h), outside);
        if (cells.bottom < h)
            painter->fillRect(QRect(0, cells.bottom, w, h - cells.bottom), outside);
    }

    // Grid lines.
    if (!cells.IsEmpty()) {
        CGridBoxSink *s = g->Sink();
        const bool spanning = (g->Options() & CGridBox::kSpanning) && s;
        painter->setPen(QPen(GridQColor(g->GetColour(CGridBox::kColourGridLine)), 1));
        for (int k = 1;; ++k) {
            const int y = k * rh - 1;
            if (y >= h || y >= cells.bottom)
                break;
            const int row = top + k - 1;
            if (spanning && s->HasNoRowLine(g, row))
                continue;
            painter->drawLine(0, y, cells.right - 1, y);
        }
        if (g->darkVerticalLines)
            painter->setPen(QPen(GridQColor(g->GetColour(CGridBox::kColourVertLine)), 1));
        const int count = g->GetColumnCount();
        const int lastLined = (g->Options() & CGridBox::kStretchLast) ? count - 2 : count - 1;
        int x = 0;
        for (int c = first; c <= lastLined; ++c) {
            x += g->GetColumnWidth(c) + 1;
            if (x >= w)
                break;
            if (!spanning) {
                painter->drawLine(x, 0, x, cells.bottom - 1);
                continue;
            }
            int from = top - 1;
            int to = top - 1;
            while (s->NextLineSegment(g, c, &from, &to)) {
                const int y0 = (from - top) * rh;
                const int y1 = (to - top) * rh;
                if (y1 > y0)
                    painter->drawLine(x, y0, x, y1 - 1);
                if (y1 >= h)
                    break;
            }
        }
    }

    // Selection frame: three nested one-pixel frames.
    if (selectionDrawn) {
        painter->setPen(QPen(GridQColor(g->GetColour(CGridBox::kColourSelFrame)), 1));
        painter->setBrush(Qt::NoBrush);
        Rect f = frame;
        for (int i = 0; i < 3; ++i) {
            if (f.Width() > 1 && f.Height() > 1)
                painter->drawRect(f.left, f.top, f.Width() - 1, f.Height() - 1);
            f.Deflate(1, 1);
        }
    }
    if (CGridBoxSink *s = g->Sink())
        s->OnAfterErase(g, this, painter);
    return true;
}

void CGridPane::DrawEmptyText(QPainter *painter)
{
    if (!m_grid || m_grid->emptyText.isEmpty() || !painter)
        return;
    painter->save();
    painter->setPen(UtGetSysQColor(SysGrayText));
    QRect r = rect();
    r.setTop(r.top() + m_grid->RowHeight());
    painter->drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_grid->emptyText);
    painter->restore();
}

void CGridPane::DrawContents(QPainter *painter, const Rect &clip, bool withBackground)
{
    if (!m_grid || !painter)
        return;
    CGridBox *g = m_grid;
    CGridBoxSink *s = g->Sink();
    if (!s)
        return;
    if (withBackground)
        EraseBackground(painter);
    const int top = TopRow();
    const int first = FirstCol();
    if (top == -1 || first == -1) {
        s->DrawBelowRows(g, this, painter, 0);
        return;
    }
    painter->save();
    painter->setFont(g->Font());
    const QFontMetrics fm(g->Font());
    const int rightGap = std::max(2, fm.averageCharWidth() / 2);
    const int options = g->Options();
    const bool spanning = options & CGridBox::kSpanning;
    const bool stretch = options & CGridBox::kStretchLast;
    const int rows = g->GetRowCount();
    const int columns = g->GetColumnCount();
    const int rh = std::max(1, g->RowHeight());
    const int clientRight = width();

    int startColumn = first;
    int startX = 1;
    if (spanning) {
        startColumn = 0;
        startX = 1 - (ColumnX(first) - ColumnX(0));
    }
    if (rows == 0)
        DrawEmptyText(painter);

    const QColor defaultText = GridQColor(g->GetColour(CGridBox::kColourText));
    int rowTop = 0;
    int row = top;
    bool lastRowDrawn = false;
    for (; row < rows && rowTop < clip.bottom; ++row, rowTop += rh) {
        const int rowBottom = rowTop + rh;
        int x = startX;
        for (int column = startColumn; column < columns && x < clip.right; ++column) {
            int right = x + g->GetColumnWidth(column);
            if (stretch && column == columns - 1)
                right = std::max(clientRight, x);
            if (spanning) {
                const int spanEnd = std::min(s->GetSpanEnd(g, column, row), columns - 1);
                for (int c = column + 1; c <= spanEnd; ++c) {
                    right += g->GetColumnWidth(c) + 1;
                    if (stretch && c == columns - 1)
                        right = std::max(right, clientRight);
                }
            }
            if (right < clip.left) {
                x = right + 1;
                continue;
            }
            QPixmap bitmap;
            int imageIndex = -1;
            int imageKind = 0;
            CGridColumn *record = g->GetColumnRecord(column);
            const QString text = s->GetCellText(g, &bitmap, &imageIndex, &imageKind, row, column,
                                                g->GetRowData(row), record->value, this, painter);
            ColorRef textColour = 0;
            painter->setPen(s->GetTextColour(g, row, column, &textColour) ? GridQColor(textColour)
                                                                           : defaultText);
            // Cell image: a bitmap from the sink, or an index into a list of the kind.
            const QPixmap *image = nullptr;
            QPixmap listImage;
            if (!bitmap.isNull()) {
                image = &bitmap;
            } else if (imageKind >= 1 && imageKind <= 3) {
                const QList<QPixmap> &list = g->cellImageLists[imageKind - 1];
                if (imageIndex >= 0 && imageIndex < list.size()) {
                    listImage = list[imageIndex];
                    image = &listImage;
                }
            }
            int cellX = x;
            if ((options & CGridBox::kStateImages)) {
                int stateIndex = -1;
                s->GetStateImage(g, row, column, &stateIndex);
                if (stateIndex != -1) {
                    if (stateIndex >= 0 && stateIndex <= 16)
                        g->DrawStateImage(painter, stateIndex,
                                          Point(cellX + g->stateImageMargin,
                                                rowTop + rh / 2 - g->stateImageHeight / 2),
                                          g->stateImageWidth, g->stateImageHeight);
                    cellX += g->stateImageColumnWidth;
                }
            }
            int textX = cellX;
            if (!image) {
                if (imageKind == -999)
                    textX = cellX + 2 + g->imageGap + g->imageWidth;
            } else {
                const int iy = rowTop + rh / 2 - g->imageHeight / 2;
                int ix = cellX + 2;
                if (record->alignment == 2 && text.isEmpty())
                    ix = std::max(cellX, (cellX + right) / 2 - g->imageWidth / 2);
                const int visible = std::min(g->imageWidth, right - ix);
                if (visible > 0) {
                    // A bitmap holds the picture on the left and its mask on the right.
                    const QRect source(0, 0, int(visible * image->devicePixelRatio()),
                                       int(g->imageHeight * image->devicePixelRatio()));
                    painter->drawPixmap(QRect(ix, iy, visible, g->imageHeight), *image, source);
                    textX = ix + g->imageGap + g->imageWidth;
                } else {
                    textX = ix;
                }
            }
            if (!text.isNull()) {
                const Rect textRect(textX + 2, rowTop + g->TextTop(), right - 2, rowBottom);
                const int alignment = record->alignment;
                if (alignment == 1) {
                    // A right-aligned number keeps a gap before the next
                    // column's text (a birth year beside its place), and is
                    // cut short with an ellipsis rather than run into the
                    // text before it.
                    Rect numberRect = textRect;
                    numberRect.right -= rightGap;
                    const int room = std::max(0, numberRect.Width());
                    painter->drawText(numberRect.ToQRect(), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                                      fm.elidedText(text, Qt::ElideRight, room));
                } else if (alignment == 2) {
                    painter->drawText(textRect.ToQRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                                      fm.elidedText(text, Qt::ElideRight, std::max(0, textRect.Width())));
                } else if (!((options & CGridBox::kSinkDrawsText)
                             && s->DrawCellText(g, this, painter, row, column, textRect, text))) {
                    const bool lastStretch = stretch && column == columns - 1;
                    const QString shown =
                        lastStretch ? text : fm.elidedText(text, Qt::ElideRight, std::max(0, textRect.Width()));
                    painter->drawText(textRect.ToQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
                }
            }
            x = right + 1;
        }
        lastRowDrawn = row == rows - 1;
    }
    painter->restore();
    const int freeY = (row - top) * rh;
    if ((options & CGridBox::kAlwaysDrawBelow) || rows == 0 || (lastRowDrawn && freeY < clip.bottom))
        s->DrawBelowRows(g, this, painter, rows == 0 ? 0 : freeY);
}

// ---------------------------------------------------------------- mouse

// A click makes this pane the active one and takes the focus; on a cell it
// moves the caret there (extending the selection when asked). False when the
// click is on no cell.
bool CGridPane::ClickCell(const Point &p, bool extend, int *row, int *column)
{
    if (m_grid->ActivePane() != this)
        m_grid->SetActivePane(this, true);
    setFocus(Qt::MouseFocusReason);
    HitTest(p, row, column);
    if (*row < 0 || *column < 0)
        return false;
    m_grid->SetCaret(*row, *column, extend, true);
    return true;
}

void CGridPane::mousePressEvent(QMouseEvent *event)
{
    if (!m_grid)
        return;
    const Point p(int(event->position().x()), int(event->position().y()));
    if (event->button() == Qt::LeftButton) {
        if (CGridBoxSink *s = m_grid->Sink())
            if (s->OnLButtonDown(m_grid, this, p.x, p.y))
                return;
        int row, column;
        if (!ClickCell(p, event->modifiers() & Qt::ShiftModifier, &row, &column))
            return;
        if (m_grid->Options() & CGridBox::kEditMode) {
            if (CGridBoxSink *s = m_grid->Sink()) {
                const QPoint global = event->globalPosition().toPoint();
                s->OnEditClick(m_grid, global.x(), global.y());
            }
            return;
        }
        // The press grabs the mouse until release: moves extend the selection.
        m_dragging = true;
        m_dragRow = row;
        m_dragColumn = column;
        return;
    }
    if (event->button() == Qt::RightButton) {
        int row, column;
        if (!ClickCell(p, false, &row, &column))
            return;
        if (CGridBoxSink *s = m_grid->Sink())
            s->OnRButtonDown(m_grid, this, p.x, p.y);
        return;
    }
    QWidget::mousePressEvent(event);
}

void CGridPane::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_grid)
        return;
    const Point p(int(event->position().x()), int(event->position().y()));
    if (m_dragging) {
        int row, column;
        HitTest(p, &row, &column);
        if (row >= 0 && column >= 0 && (row != m_dragRow || column != m_dragColumn)) {
            m_dragRow = row;
            m_dragColumn = column;
            m_grid->SetCaret(row, column, true, true);
        }
        return;
    }
    m_mouseTracked = true;
    CGridBoxSink *s = m_grid->Sink();
    if (s && s->OnSetCursor(m_grid, this, this, 1, 0x200) != 0) {
        // The sink has set the cursor.
    }
    if (s) {
        const bool leftDown = event->buttons() & Qt::LeftButton;
        if (m_grid->IsBarJustHidden()) {
            if (leftDown)
                return;
            m_grid->ClearBarJustHidden();
        }
        if (s->OnMouseMove(m_grid, this, GridKeyFlags(event->buttons(), event->modifiers()), p.x, p.y))
            return;
    }
    QWidget::mouseMoveEvent(event);
}

void CGridPane::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_dragRow = m_dragColumn = -1;
        if (m_grid)
            m_grid->ClearBarJustHidden();
    }
    QWidget::mouseReleaseEvent(event);
}

void CGridPane::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_grid) {
        if (CGridBoxSink *s = m_grid->Sink())
            s->OnLButtonDblClk(m_grid);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CGridPane::enterEvent(QEnterEvent *event)
{
    m_mouseTracked = true;
    QWidget::enterEvent(event);
}

void CGridPane::leaveEvent(QEvent *event)
{
    m_mouseTracked = false;
    if (m_grid)
        if (CGridBoxSink *s = m_grid->Sink())
            s->OnMouseLeave(m_grid, this);
    QWidget::leaveEvent(event);
}

void CGridPane::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (!m_grid)
        return;
    const int delta = std::clamp(event->angleDelta().y(), -32768, 32767);
    if (delta == 0)
        return;
    int remainder = m_wheelRemainder;
    if ((remainder > 0 && delta < 0) || (remainder < 0 && delta > 0))
        remainder = 0;
    const int total = remainder + delta;
    const int rows = total / 40;
    m_wheelRemainder = short(total % 40);
    const CGridBox::ScrollInfo &info = m_grid->m_vInfo;
    const int position = m_grid->TopRow();
    const int highest = std::max(0, info.maximum - info.page + 1);
    const int next = std::clamp(position - rows, 0, highest);
    if (next != position) {
        m_grid->OnVScroll(kGridThumbTrack, next, true);
        m_grid->OnVScroll(kGridEndScroll, next, true);
    }
}

// ---------------------------------------------------------------- keyboard

bool CGridPane::PreKey(int key, Qt::KeyboardModifiers modifiers)
{
    CGridBox *g = m_grid;
    if (CGridBoxSink *s = g->Sink())
        if (s->OnKeyDown(g, key))
            return true;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (key == kVkLeft || key == kVkRight || key == kVkUp || key == kVkDown) {
        const Point from = shift ? g->GetCaret() : g->GetAnchor();
        int row = from.y;
        int column = from.x;
        if (row < 0 || column < 0)
            return true;
        if (key == kVkLeft && column > 0)
            --column;
        else if (key == kVkRight && column < g->GetColumnCount() - 1)
            ++column;
        else if (key == kVkUp && row > 0)
            --row;
        else if (key == kVkDown && row < g->GetRowCount() - 1)
            ++row;
        g->SetCaret(row, column, shift, true);
        return true;
    }
    if (ctrl && (key == 'C' || key == kVkInsert))
        g->CopyToClipboard();
    return false;
}

void CGridPane::keyPressEvent(QKeyEvent *event)
{
    if (!m_grid) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = UtVirtualKeyFromQt(event->key());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (PreKey(key, modifiers))
        return;
    CGridBox *g = m_grid;
    if (CGridBoxSink *s = g->Sink())
        if (s->OnKeyDown(g, key))
            return;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case kVkPrior:
        PageUp();
        return;
    case kVkNext:
        PageDown();
        return;
    case kVkEnd:
        if (ctrl)
            g->MoveToLastRow(shift);
        else
            g->MoveToLastColumn(shift);
        return;
    case kVkHome:
        if (ctrl)
            g->MoveToFirstRow(shift);
        else
            g->MoveToFirstColumn(shift);
        return;
    case 'A':
        if (ctrl)
            g->SelectAll();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CGridPane::PageDown()
{
    CGridBox *g = m_grid;
    const Point anchor = g->GetAnchor();
    if (anchor.y < 0 || anchor.x < 0)
        return;
    int target = GetLastVisibleRow();
    const GridRange &sel = g->GetSelection();
    const bool single = sel == GridRange{anchor.y, anchor.x, anchor.y, anchor.x};
    if (single && anchor.y == target) {
        const int visible = GetVisibleRowCount();
        target = std::min(target + (visible > 1 ? visible - 1 : 1), g->GetRowCount() - 1);
    }
    if (target >= 0)
        g->SetCaret(target, anchor.x, false, false);
}

void CGridPane::PageUp()
{
    CGridBox *g = m_grid;
    const Point anchor = g->GetAnchor();
    if (anchor.y < 0 || anchor.x < 0)
        return;
    int target = std::max(0, TopRow());
    const GridRange &sel = g->GetSelection();
    const bool single = sel == GridRange{anchor.y, anchor.x, anchor.y, anchor.x};
    if (single && anchor.y == target) {
        const int visible = GetVisibleRowCount();
        target = std::max(0, target - (visible > 1 ? visible - 1 : 1));
    }
    g->SetCaret(target, anchor.x, false, false);
}

// ---------------------------------------------------------------- focus

void CGridPane::SelectionFocusChanged()
{
    if (!m_grid)
        return;
    const GridRange &sel = m_grid->GetSelection();
    if (m_grid->GetAnchor().y >= 0 && sel.IsSet())
        InvalidateRange(sel.firstRow, sel.firstColumn, sel.lastRow, sel.lastColumn, true, false);
}

void CGridPane::focusInEvent(QFocusEvent *event)
{
    m_hasFocus = true;
    SelectionFocusChanged();
    QWidget::focusInEvent(event);
}

void CGridPane::focusOutEvent(QFocusEvent *event)
{
    m_hasFocus = false;
    SelectionFocusChanged();
    QWidget::focusOutEvent(event);
}

