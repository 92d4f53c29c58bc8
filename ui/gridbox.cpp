#include "ui/gridbox.h"

#include "ui/gridpane.h"
#include "ui/syscolour.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

// ---------------------------------------------------------------- GridRange

bool GridRange::Contains(int row, int column) const
{
    if (row == -1 && column == -1)
        return firstRow == -1 && firstColumn == -1 && lastRow == -1 && lastColumn == -1;
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
}

void GridRange::Normalize()
{
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    if (firstColumn > lastColumn)
        std::swap(firstColumn, lastColumn);
}

// ---------------------------------------------------------------- creation

namespace {

// Restores the cursor however CopyToClipboard leaves.
struct GridWaitCursor
{
    GridWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~GridWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The state-image sizes: width, height, margin, spare, column width.
constexpr int kGridStateImageTable[4][5] = {
    {13, 13, 2, 3, 18}, {16, 16, 2, 3, 21}, {20, 20, 3, 5, 28}, {26, 26, 4, 6, 36}};

} // namespace

CGridBox::CGridBox(QWidget *parent)
    : QWidget(parent), gridLineColour(UtGetSysColor(SysBtnFace)),
      verticalLineColour(UtGetSysColor(Sys3dDkShadow))
{
}

CGridBox::~CGridBox()
{
    EndOpenEdit(false);
    DeleteAll(true);
    // The pane goes first, while the grid it points to still exists.
    delete m_pane;
    m_pane = nullptr;
    m_activePane = nullptr;
    m_sink = nullptr;
    m_sinkWatch = CSinkLife::CWatch();
}

void CGridBox::SetSink(CGridBoxSink *sink)
{
    m_sink = sink;
    m_sinkWatch = sink ? sink->Life().Watch() : CSinkLife::CWatch();
}

bool CGridBox::Create(const QRect &rect, QWidget *parent, int id, CGridBoxSink *sink, int imageW,
                      int imageH, int options)
{
    if (!parent || m_created)
        return false;
    m_options = options;
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    setFocusPolicy(Qt::StrongFocus);
    imageWidth = imageW;
    imageHeight = imageH;

    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    m_font = font;
    ComputeMetrics();
    SetSink(sink);

    m_header = new CColumnHeader(this);
    const int look = (options & kHeaderStyle1) ? 1 : (options & kHeaderStyle2) ? 2 : 0;
    const QCursor resize(Qt::SplitHCursor);
    if (!m_header->Create(Rect(), this, kIdHeader, &resize, nullptr, this, look)) {
        delete m_header;
        m_header = nullptr;
        return false;
    }
    if (options & kStretchLast)
        m_header->SetStretchLast(true);

    if (options & kHeaderButtons) {
        m_button1 = new CUButton(this);
        m_button2 = new CUButton(this);
        if (!m_button1->Create(QRect(0, 0, 13, 16), this, kIdButton1, this, 9, 11, ImgTabScrollBackAlt, 1,
                               CUButton::OptLink)
            || !m_button2->Create(QRect(0, 0, 13, 16), this, kIdButton2, this, 9, 11,
                                  ImgTabScrollForwardAlt, 1, CUButton::OptLink)) {
            delete m_button1;
            delete m_button2;
            m_button1 = m_button2 = nullptr;
        }
    }

    m_vertBar = new QScrollBar(Qt::Vertical, this);
    m_vertBar->setObjectName(QString::number(kIdVertBar));
    m_vertBar->setFocusPolicy(Qt::NoFocus);
    m_vertBar->setVisible(!(options & kAutoHideVertBar));
    connect(m_vertBar, &QScrollBar::actionTriggered, this,
            [this](int action) { OnBarAction(m_vertBar, action); });
    connect(m_vertBar, &QScrollBar::sliderReleased, this, [this] {
        OnVScroll(kGridThumbPosition, m_vertBar->sliderPosition(), false);
        OnVScroll(kGridEndScroll, 0, false);
    });
    if (!(options & kAutoHideVertBar)) {
        m_horzBar = new QScrollBar(Qt::Horizontal, this);
        m_horzBar->setObjectName(QString::number(kIdHorzBar));
        m_horzBar->setFocusPolicy(Qt::NoFocus);
        connect(m_horzBar, &QScrollBar::actionTriggered, this,
                [this](int action) { OnBarAction(m_horzBar, action); });
        connect(m_horzBar, &QScrollBar::sliderReleased, this, [this] {
            OnHScroll(kGridThumbPosition, m_horzBar->sliderPosition(), false);
            OnHScroll(kGridEndScroll, 0, false);
        });
    }

    m_pane = new CGridPane(this);
    m_pane->Create(QRect(QPoint(0, 0), rect.size()), this, kIdPane, &m_topRow, &m_firstColumn);
    m_activePane = m_pane;
    m_created = true;

    if (options & kStateImages)
        SetupStateImages();
    Relayout();
    return true;
}

void CGridBox::ComputeMetrics()
{
    const QFontMetrics fm(m_font);
    m_textHeight = fm.height() + fm.leading();
    m_rowHeight = m_textHeight + 1;
    m_textTop = 0;
    m_defaultColumnWidth = 20 * fm.averageCharWidth();
}

// ---------------------------------------------------------------- columns

int CGridBox::WidthBefore(int column) const
{
    int w = 0;
    for (int i = 0; i < column && i < GetColumnCount(); ++i)
        w += m_columns[i]->width + 1;
    return w;
}

int CGridBox::InsertColumn(const QString &heading, int width, int alignment, int value, int index)
{
    if (width < 1)
        width = m_defaultColumnWidth;
    if (alignment < 0 || alignment > 2)
        alignment = 0;
    const int count = GetColumnCount();
    if (index < 0 || index > count)
        index = count;
    auto column = std::make_unique<CGridColumn>();
    column->value = value;
    column->heading = heading;
    column->alignment = alignment;
    column->width = width;
    CGridColumn *record = column.get();
    m_columns.insert(m_columns.begin() + index, std::move(column));
    if (m_header)
        m_header->InsertColumn(index, heading.isNull() ? QStringLiteral("") : heading, alignment, width + 1,
                               record);
    if (m_anchorColumn < 0) {
        m_anchorColumn = 0;
        m_selection.firstColumn = m_selection.lastColumn = 0;
    }
    UpdateScrollBars(true, false);
    if (m_pane)
        m_pane->update();
    return index;
}

void CGridBox::DeleteColumn(int index, bool updateBars)
{
    if (index >= 0 && index < GetColumnCount()) {
        if (CGridBoxSink *s = Sink())
            s->OnColumnDeleting(m_columns[index].get());
        m_columns.erase(m_columns.begin() + index);
        if (m_header)
            m_header->DeleteColumn(index);
        const int count = GetColumnCount();
        for (int *c : {&m_anchorColumn, &m_selection.firstColumn, &m_selection.lastColumn})
            if (*c >= count)
                *c = count - 1;
        if (updateBars && m_created)
            UpdateScrollBars(true, false);
        if (m_pane)
            m_pane->update();
    }
    if (m_options & kStretchLast)
        MeasureLastColumn(-1);
}

bool CGridBox::SetColumn(int index, const QString &heading, int alignment, int value, bool clickable)
{
    if (index < 0 || index >= GetColumnCount())
        return false;
    CGridColumn &c = *m_columns[index];
    c.value = value;
    c.heading = heading;
    c.alignment = alignment >= 0 && alignment <= 2 ? alignment : 0;   // the cells as the heading
    if (m_header)
        m_header->SetColumn(index, heading, alignment, clickable);
    return true;
}

bool CGridBox::SetColumnWidth(int index, int width)
{
    if (index < 0 || index >= GetColumnCount())
        return false;
    m_columns[index]->width = width;
    if (m_header) {
        m_header->SetColumnWidth(index, width + 1, false);
        m_header->SetScrollOffset(WidthBefore(m_firstColumn));
        m_header->update();
    }
    if (m_pane)
        m_pane->update();
    update();
    return true;
}

bool CGridBox::GetColumn(int index, QString *heading, int *value) const
{
    if (index < 0 || index >= GetColumnCount())
        return false;
    if (heading)
        *heading = m_columns[index]->heading;
    if (value)
        *value = m_columns[index]->value;
    return true;
}

int CGridBox::GetColumnWidth(int index) const
{
    return index >= 0 && index < GetColumnCount() ? m_columns[index]->width : 0;
}

int CGridBox::GetColumnAlign(int index) const
{
    return index >= 0 && index < GetColumnCount() ? m_columns[index]->alignment : 0;
}

CGridColumn *CGridBox::GetColumnRecord(int index) const
{
    return index >= 0 && index < GetColumnCount() ? m_columns[index].get() : nullptr;
}

int CGridBox::GetHeadingWidth(int index) const
{
    if (!m_header || index < 0 || index >= GetColumnCount())
        return 0;
    const QFontMetrics fm(m_header->font());
    return m_header->AverageCharWidth() + m_header->HalfCharWidth() + 1
        + fm.horizontalAdvance(m_columns[index]->heading);
}

int CGridBox::MeasureText(const QString &text, bool withMargins) const
{
    const int w = QFontMetrics(m_font).horizontalAdvance(text);
    return (withMargins && w > 0) ? w + 2 * stateImageMargin : w;
}

int CGridBox::MeasureColumnText(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return 0;
    CGridBoxSink *s = Sink();
    CGridBoxSink fallback;
    if (!s)
        s = &fallback;
    const QFontMetrics fm(m_font);
    int widest = 0;
    const int value = m_columns[column]->value;
    for (int r = 0; r < GetRowCount(); ++r) {
        const QString text =
            s->GetCellText(this, nullptr, nullptr, nullptr, r, column, m_rows[r], value, nullptr, nullptr);
        if (!text.isNull())
            widest = std::max(widest, fm.horizontalAdvance(text));
    }
    return widest > 0 ? widest + 2 * stateImageMargin : 0;
}

void CGridBox::MeasureLastColumn(int row)
{
    if (row < 0)
        lastColumnTextWidth = 0;
    if (m_rows.empty() || m_columns.empty())
        return;
    CGridBoxSink *s = Sink();
    CGridBoxSink fallback;
    if (!s)
        s = &fallback;
    const QFontMetrics fm(m_font);
    const int column = GetColumnCount() - 1;
    const int value = m_columns[column]->value;
    auto measure = [&](int r) {
        const QString text =
            s->GetCellText(this, nullptr, nullptr, nullptr, r, column, m_rows[r], value, nullptr, nullptr);
        const int w = text.isNull() ? 0 : fm.horizontalAdvance(text);
        lastColumnTextWidth = std::max(lastColumnTextWidth, w + 4);
    };
    if (row < 0 || row >= GetRowCount()) {
        for (int r = 0; r < GetRowCount(); ++r)
            measure(r);
    } else {
        measure(row);
    }
}

void CGridBox::DisableHeaderClicks()
{
    if (m_header)
        m_header->SetAllClickable(false);
}

int CGridBox::GetHeaderHeight() const
{
    return m_header ? m_header->HeaderHeight() : 0;
}

int CGridBox::GetTotalWidth() const
{
    int total = 0;
    const int count = GetColumnCount();
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        total += (last && (m_options & kStretchLast)) ? lastColumnTextWidth : m_columns[i]->width;
        if (!last)
            total += 1;
    }
    return total;
}

// ---------------------------------------------------------------- rows

int CGridBox::AddRow(void *rowData, int position)
{
    if (m_topRow < 0)
        m_topRow = 0;
    int index;
    if (position == 1 || m_rows.empty()) {
        m_rows.push_back(rowData);
        index = GetRowCount() - 1;
    } else if (position == 0) {
        m_rows.insert(m_rows.begin(), rowData);
        index = 0;
    } else {
        return -1;
    }
    UpdateScrollBars(false, true);
    if (m_anchorRow < 0) {
        m_anchorRow = 0;
        m_selection.firstRow = m_selection.lastRow = 0;
    }
    if (m_options & kStretchLast)
        MeasureLastColumn(index);
    if (m_pane)
        m_pane->update();
    return index;
}

void CGridBox::SetRows(std::vector<void *> rows)
{
    m_rows = std::move(rows);
    markedRows.clear();
    const bool any = !m_rows.empty();
    m_anchorRow = any ? 0 : -1;
    m_selection.firstRow = m_selection.lastRow = m_anchorRow;
    if (any && m_anchorColumn < 0 && !m_columns.empty()) {
        m_anchorColumn = 0;
        m_selection.firstColumn = m_selection.lastColumn = 0;
    }
    m_topRow = 0;
    if (m_created) {
        UpdateScrollBars(false, true);
        RedrawAll();
    }
}

int CGridBox::InsertRow(int index, void *rowData)
{
    if (index < 0)
        return -1;
    if (index >= GetRowCount())
        return AddRow(rowData, 1);
    m_rows.insert(m_rows.begin() + index, rowData);
    if (index <= m_selection.firstRow) {
        const int row = m_selection.firstRow + 1;
        m_anchorRow = m_selection.firstRow = m_selection.lastRow = row;
    }
    if (m_options & kStretchLast)
        MeasureLastColumn(index);
    UpdateScrollBars(false, true);
    if (m_pane)
        m_pane->update();
    return index;
}

bool CGridBox::DeleteRow(int index, bool updateBars)
{
    if (index < 0 || index >= GetRowCount())
        return false;
    const bool wasLast = index == GetRowCount() - 1;
    m_rows.erase(m_rows.begin() + index);
    int firstChanged = index;
    if (index < m_topRow) {
        --m_topRow;
        firstChanged = -1;
    }
    m_topRow = std::max(0, std::min(m_topRow, GetRowCount() - 1));

    GridRange &sel = m_selection;
    if (sel.firstRow >= 0) {
        if (index < sel.firstRow) {
            --m_anchorRow;
            --sel.firstRow;
            --sel.lastRow;
        } else if (index <= sel.lastRow) {
            if (sel.firstRow == sel.lastRow) {
                if (wasLast) {
                    --m_anchorRow;
                    --sel.firstRow;
                    --sel.lastRow;
                }
            } else {
                if (m_anchorRow == sel.lastRow)
                    --m_anchorRow;
                --sel.lastRow;
            }
            firstChanged = firstChanged < 0 ? sel.firstRow : std::min(firstChanged, sel.firstRow);
        }
    }
    for (int i = markedRows.size() - 1; i >= 0; --i) {
        if (markedRows[i] == index)
            markedRows.removeAt(i);
        else if (markedRows[i] > index)
            --markedRows[i];
    }
    if (m_pane) {
        if (firstChanged >= 0)
            m_pane->InvalidateRowsFrom(std::max(0, firstChanged), true, false);
        else
            m_pane->update();
    }
    if (m_options & kStretchLast)
        MeasureLastColumn(-1);
    if (updateBars)
        UpdateScrollBars(false, true);
    return true;
}

void CGridBox::DeleteAll(bool withColumns)
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    markedRows.clear();
    if (withColumns) {
        while (!m_columns.empty())
            DeleteColumn(GetColumnCount() - 1, false);
        m_anchorColumn = -1;
        m_selection.firstColumn = m_selection.lastColumn = -1;
    }
    m_anchorRow = -1;
    m_selection.firstRow = m_selection.lastRow = -1;
    m_topRow = 0;
    m_firstColumn = 0;
    if (m_header)
        m_header->SetScrollOffset(0);
    if (m_created) {
        RedrawAll();
        UpdateScrollBars(true, true);
        if (m_options & kAutoHideVertBar)
            Relayout();
    }
    lastColumnTextWidth = 0;
}

void *CGridBox::GetRowData(int index) const
{
    return index >= 0 && index < GetRowCount() ? m_rows[index] : nullptr;
}

int CGridBox::FindRow(const void *rowData) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), rowData);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

// ---------------------------------------------------------------- selection

void CGridBox::EndOpenEdit(bool save)
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    const int column = m_editColumn;
    m_editRow = m_editColumn = -1;
    m_editPane = nullptr;
    if (CGridBoxSink *s = Sink())
        s->EndEdit(this, row, column, save);
}

void CGridBox::RepaintRangeDiff(const GridRange &before, const GridRange &after)
{
    if (!m_pane)
        return;
    if (!before.IsSet() || !after.IsSet()) {
        const GridRange &r = before.IsSet() ? before : after;
        m_pane->InvalidateRange(r.firstRow, r.firstColumn, r.lastRow, r.lastColumn, true, false);
        return;
    }
    const int c0 = std::min(before.firstColumn, after.firstColumn);
    const int c1 = std::max(before.lastColumn, after.lastColumn);
    const int r0 = std::min(before.firstRow, after.firstRow);
    const int r1 = std::max(before.lastRow, after.lastRow);
    // The strips between the old and the new edge on each side, edges included
    // so that the old and the new frame lines repaint.
    if (before.firstRow != after.firstRow)
        m_pane->InvalidateRange(r0, c0, std::max(before.firstRow, after.firstRow), c1, true, false);
    if (before.lastRow != after.lastRow)
        m_pane->InvalidateRange(std::min(before.lastRow, after.lastRow), c0, r1, c1, true, false);
    if (before.firstColumn != after.firstColumn)
        m_pane->InvalidateRange(r0, c0, r1, std::max(before.firstColumn, after.firstColumn), true, false);
    if (before.lastColumn != after.lastColumn)
        m_pane->InvalidateRange(r0, std::min(before.lastColumn, after.lastColumn), r1, c1, true, false);
}

void CGridBox::SetCaret(int row, int column, bool extend, bool updateNow)
{
    CGridBoxSink *s = Sink();
    const bool editing = (m_options & kEditMode) && s;
    if (extend && m_anchorRow >= 0 && m_anchorColumn >= 0 && !editing) {
        const GridRange before = m_selection;
        m_selection = GridRange{m_anchorRow, m_anchorColumn, row, column};
        m_selection.Normalize();
        RepaintRangeDiff(before, m_selection);
    } else {
        if (editing && m_activePane && row >= 0 && column >= 0) {
            Rect cell;
            const int value = column < GetColumnCount() ? m_columns[column]->value : 0;
            if (m_activePane->GetCellRect(&cell, row, column, true)
                && s->QueryEndEdit(this, row, column, GetRowData(row), value, cell) && m_editRow >= 0)
                EndOpenEdit(true);
        }
        if (m_pane && m_selection.IsSet())
            m_pane->InvalidateRange(m_selection.firstRow, m_selection.firstColumn, m_selection.lastRow,
                                    m_selection.lastColumn, true, false);
        m_anchorRow = row;
        m_anchorColumn = column;
        m_selection = GridRange{row, column, row, column};
        if (m_pane)
            m_pane->InvalidateCell(row, column, true, false);
    }
    if (m_activePane && row >= 0 && column >= 0 && !m_activePane->IsCellVisible(row, column))
        m_activePane->ScrollCellIntoView(row, column);
    s = Sink();
    if ((m_options & kEditMode) && s && m_anchorRow >= 0 && m_anchorColumn >= 0 && m_editRow < 0
        && m_activePane) {
        Rect cell;
        const int value = m_anchorColumn < GetColumnCount() ? m_columns[m_anchorColumn]->value : 0;
        if (m_activePane->GetCellRect(&cell, m_anchorRow, m_anchorColumn, true)
            && s->BeginEdit(this, m_activePane, m_anchorRow, m_anchorColumn, GetRowData(m_anchorRow), value,
                            cell) != 0) {
            m_editRow = m_anchorRow;
            m_editColumn = m_anchorColumn;
            m_editPane = m_activePane;
            if (CGridBoxSink *again = Sink())
                again->OnEditStarted(this, m_activePane);
        }
    }
    if (updateNow)
        UpdatePanes(false);
    if (CGridBoxSink *again = Sink())
        again->OnSelChanged(this);
}

Point CGridBox::GetCaret() const
{
    const int row = m_anchorRow == m_selection.firstRow ? m_selection.lastRow : m_selection.firstRow;
    const int column =
        m_anchorColumn == m_selection.firstColumn ? m_selection.lastColumn : m_selection.firstColumn;
    return Point(column, row);
}

void CGridBox::SelectAll()
{
    if (m_rows.empty() || m_columns.empty())
        return;
    SetCaret(0, 0, false, false);
    SetCaret(GetRowCount() - 1, GetColumnCount() - 1, true, true);
}

void CGridBox::MoveToFirstRow(bool extend)
{
    if (!m_rows.empty() && !m_columns.empty() && m_anchorRow >= 0)
        SetCaret(0, m_anchorColumn, extend, true);
}

void CGridBox::MoveToLastRow(bool extend)
{
    if (!m_rows.empty() && !m_columns.empty() && m_anchorRow >= 0)
        SetCaret(GetRowCount() - 1, m_anchorColumn, extend, true);
}

void CGridBox::MoveToFirstColumn(bool extend)
{
    if (!m_rows.empty() && !m_columns.empty() && m_anchorRow >= 0)
        SetCaret(m_anchorRow, 0, extend, true);
}

void CGridBox::MoveToLastColumn(bool extend)
{
    if (!m_rows.empty() && !m_columns.empty() && m_anchorRow >= 0)
        SetCaret(m_anchorRow, GetColumnCount() - 1, extend, true);
}

void CGridBox::ShowSelection(bool show)
{
    if (m_selectionHidden == !show)
        return;
    m_selectionHidden = !show;
    if (m_pane && m_selection.IsSet())
        m_pane->InvalidateRange(m_selection.firstRow, m_selection.firstColumn, m_selection.lastRow,
                                m_selection.lastColumn, true, false);
    UpdatePanes(false);
}

void CGridBox::SetActivePane(CGridPane *pane, bool updateNow)
{
    CGridPane *old = m_activePane;
    m_activePane = pane;
    for (CGridPane *p : {old, pane})
        if (p && m_anchorRow >= 0 && m_anchorColumn >= 0)
            p->InvalidateCell(m_anchorRow, m_anchorColumn, true, updateNow);
}

// ---------------------------------------------------------------- painting

void CGridBox::InvalidateCell(int row, int column, bool inflate, bool updateNow)
{
    if (m_pane && row >= 0 && column >= 0)
        m_pane->InvalidateCell(row, column, inflate, updateNow);
}

void CGridBox::InvalidateColumn(int column, bool inflate, bool updateNow)
{
    if (m_pane && column >= 0 && !m_rows.empty())
        m_pane->InvalidateColumn(column, inflate, updateNow);
}

void CGridBox::InvalidateRange(int firstRow, int firstColumn, int lastRow, int lastColumn, bool inflate,
                               bool updateNow)
{
    if (m_pane && firstRow >= 0 && firstColumn >= 0)
        m_pane->InvalidateRange(firstRow, firstColumn, lastRow, lastColumn, inflate, updateNow);
}

void CGridBox::InvalidateRowsFrom(int row, bool inflate, bool updateNow)
{
    if (m_pane && row >= 0)
        m_pane->InvalidateRowsFrom(row, inflate, updateNow);
}

void CGridBox::RedrawAll()
{
    SetDeferredErase(true);
    if (m_header)
        m_header->update();
    if (m_pane)
        m_pane->update();
}

void CGridBox::UpdatePanes(bool withHeader)
{
    // Painting happens in the next pass of the event loop; a widget that is not
    // shown has nothing to update.
    if (m_pane && m_pane->isVisible())
        m_pane->repaint();
    if (withHeader && m_header && m_header->isVisible())
        m_header->repaint();
}

void CGridBox::SetDeferredErase(bool on, bool alsoHeader)
{
    Q_UNUSED(alsoHeader);
    if (m_pane)
        m_pane->SetDeferredErase(on);
}

void CGridBox::DrawStateImage(QPainter *painter, int index, Point at, int width, int height) const
{
    if (!painter || index < 0 || index >= m_stateImages.size())
        return;
    const QPixmap &pm = m_stateImages[index];
    if (!pm.isNull())
        painter->drawPixmap(QRect(at.x, at.y, width, height), pm);
}

ColorRef CGridBox::GetColour(int kind)
{
    ColorRef colour = 0;
    if (CGridBoxSink *s = Sink())
        if (s->GetColour(this, kind, &colour))
            return colour;
    switch (kind) {
    case kColourCell:
        return UtGetSysColor(SysWindow);
    case kColourOutside:
        return UtGetSysColor(SysBtnFace);
    case kColourGridLine:
        return gridLineColour;
    case kColourVertLine:
        return verticalLineColour;
    case kColourText:
        return UtGetSysColor(SysWindowText);
    case kColourSelFocused:
    case kColourSelUnfocused:
        return Rgb(234, 236, 245);
    default:
        return 0;
    }
}

void CGridBox::paintEvent(QPaintEvent *)
{
    // Only the square between the two scroll bars is the grid's own.
    if (m_vertBar && m_horzBar && !m_vertBar->isHidden() && !m_horzBar->isHidden()) {
        QPainter painter(this);
        painter.fillRect(QRect(m_vertBar->x(), m_horzBar->y(), m_vertBar->width(), m_horzBar->height()),
                         UtGetSysQColor(SysBtnFace));
    }
}

void CGridBox::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (CGridBoxSink *s = Sink())
        if (s->OnSetFocus(this, nullptr))
            return;
    if (m_pane)
        m_pane->setFocus(event->reason());
}

// ---------------------------------------------------------------- fonts

int CGridBox::StateImageSizeForHeight(int textHeight)
{
    if (textHeight <= 18)
        return 0;
    if (textHeight <= 22)
        return 1;
    if (textHeight <= 30)
        return 2;
    return 3;
}

void CGridBox::SetFont(const QFont &font, bool owned)
{
    Q_UNUSED(owned);
    m_font = font;
    if (m_header)
        m_header->SetFont(font, true);
    ComputeMetrics();
    Relayout();
    if (m_created && ((m_options & kStateImages) || !m_stateImages.isEmpty())) {
        const int size = StateImageSizeForHeight(QFontMetrics(m_font).height());
        if (size != m_stateImageSize) {
            m_stateImageSize = size;
            SetupStateImages();
        }
    }
    update();
    if (m_pane)
        m_pane->update();
}

void CGridBox::SetPointFont(const LogFont &font)
{
    LogFont copy = font;
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    copy.lfHeight = -((font.lfHeight * dpi + 360) / 720);
    m_font = UtLogFontToQFont(copy, dpi);
    if (m_header)
        m_header->SetPointFont(font);
    ComputeMetrics();
    Relayout();
    update();
    if (m_pane)
        m_pane->update();
}

void CGridBox::SetRowHeight(int height, bool centreText)
{
    m_rowHeight = std::max(1, height);
    if (centreText)
        m_textTop = (height - m_textHeight - 1) / 2;
    if (m_pane)
        m_pane->update();
}

void CGridBox::SetupStateImages()
{
    m_stateImages.clear();
    if (!(m_options & kStateImages)) {
        stateImageWidth = stateImageHeight = stateImageMargin = stateImageSpare = stateImageColumnWidth = 0;
        return;
    }
    const int *row = kGridStateImageTable[std::clamp(m_stateImageSize, 0, 3)];
    stateImageWidth = row[0];
    stateImageHeight = row[1];
    stateImageMargin = row[2];
    stateImageSpare = row[3];
    stateImageColumnWidth = row[4];
    const qreal dpr = devicePixelRatioF();
    for (int i = 0; i < kStateImageCount; ++i)
        m_stateImages.append(UiLoadStripCell(QStringLiteral("treebox-states.svg"), i,
                                             QSize(stateImageWidth, stateImageHeight), dpr));
}

// ---------------------------------------------------------------- clipboard

QString CGridBox::SelectionText()
{
    if (m_rows.empty() || m_columns.empty() || !m_selection.IsSet())
        return QString();
    CGridBoxSink *s = Sink();
    CGridBoxSink fallback;
    if (!s)
        s = &fallback;
    const int lastRow = std::min(m_selection.lastRow, GetRowCount() - 1);
    const int lastColumn = std::min(m_selection.lastColumn, GetColumnCount() - 1);
    QString out;
    for (int r = m_selection.firstRow; r <= lastRow; ++r) {
        for (int c = m_selection.firstColumn; c <= lastColumn; ++c) {
            QString text = s->GetCellText(this, nullptr, nullptr, nullptr, r, c, m_rows[r],
                                          m_columns[c]->value, nullptr, nullptr);
            out += QLatin1Char('"');
            out += text.replace(QLatin1Char('"'), QLatin1String("\"\""));
            out += QLatin1Char('"');
            out += c == lastColumn ? QLatin1String("\r\n") : QLatin1String("\t");
        }
    }
    return out;
}

void CGridBox::CopyToClipboard()
{
    GridWaitCursor wait;
    const QString text = SelectionText();
    if (text.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

// ---------------------------------------------------------------- geometry

bool CGridBox::GetRowRect(int row, Rect *out) const
{
    if (!m_pane || !out || row < m_topRow)
        return false;
    const int top = (row - m_topRow) * m_rowHeight - 1;
    if (top >= m_pane->height())
        return false;
    const QPoint origin = m_pane->mapToGlobal(QPoint(0, 0));
    *out = Rect(0, top, m_pane->width(), top + 1 + m_rowHeight);
    out->Offset(origin.x(), origin.y());
    return true;
}

bool CGridBox::GetCellRect(int row, int column, Rect *out) const
{
    if (!out || column < m_firstColumn || column >= GetColumnCount())
        return false;
    Rect r;
    if (!GetRowRect(row, &r))
        return false;
    const int paneLeft = m_pane->mapToGlobal(QPoint(0, 0)).x();
    int left = paneLeft;
    for (int i = m_firstColumn; i < column; ++i)
        left += m_columns[i]->width + 1;
    r.left = left;
    r.right = left + 1 + m_columns[column]->width;
    if ((m_options & kStretchLast) && column == GetColumnCount() - 1)
        r.right = paneLeft + m_pane->width() + 1;
    *out = r;
    return true;
}

bool CGridBox::GetCellImageRect(int row, int column, Rect *out) const
{
    Rect r;
    if (!out || !GetCellRect(row, column, &r))
        return false;
    r.left += stateImageMargin;
    r.right = r.left + stateImageWidth;
    r.top += m_rowHeight / 2 - stateImageHeight / 2;
    r.bottom = r.top + stateImageHeight;
    *out = r;
    return true;
}

bool CGridBox::GetRowImageRect(int row, Rect *out) const
{
    Rect r;
    if (!out || m_firstColumn != 0 || !GetRowRect(row, &r))
        return false;
    const QPoint origin = m_pane->mapToGlobal(QPoint(0, 0));
    r.left = origin.x() + stateImageMargin + 1;
    r.right = r.left + stateImageWidth;
    r.top += m_rowHeight / 2 - stateImageHeight / 2;
    r.bottom = r.top + stateImageHeight;
    const Rect pane(origin.x(), origin.y(), origin.x() + m_pane->width(), origin.y() + m_pane->height());
    if (r.left < pane.left || r.right > pane.right || r.top < pane.top || r.bottom > pane.bottom)
        return false;
    *out = r;
    return true;
}

// ---------------------------------------------------------------- header and buttons

void CGridBox::BeginResize(CColumnHeader *)
{
    if (!m_selectionHidden) {
        ShowSelection(false);
        m_hiddenForResize = true;
    }
    if (CGridBoxSink *s = Sink())
        s->OnBeginColumnResize(this);
}

void CGridBox::Resizing(CColumnHeader *header, CColHdgArray &headings, int column, int x, int scroll, int,
                        int phase)
{
    if (phase == 0 || column < 0 || column >= int(headings.size()) || column >= GetColumnCount())
        return;
    // The dragged edge stays right of the previous column's edge: a header
    // column is the grid column's width plus its separator pixel, so the
    // grid width never becomes negative.
    const int previous = column == 0 ? -scroll : header->EffectiveRight(column - 1) - scroll;
    const int target = std::max(x, previous + 1);
    const int current = header->EffectiveRight(column) - scroll;
    const int change = target - current;
    if (change == 0)
        return;
    for (int i = column; i < int(headings.size()); ++i) {
        CColHdg &h = *headings[i];
        if (h.right >= 0)
            h.right += change;
        h.units = -1;
    }
    m_columns[column]->width += change;
    header->update();
    if (m_pane)
        m_pane->update();
    if (CGridBoxSink *s = Sink())
        s->OnColumnResizing(this, column, change);
    if (deferredEraseOnResize)
        SetDeferredErase(true, true);
    if (m_options & kSpanning)
        update();
}

void CGridBox::EndResize(CColumnHeader *, int column)
{
    if (m_hiddenForResize) {
        m_hiddenForResize = false;
        ShowSelection(true);
    }
    if (!(m_options & kStretchLast))
        UpdateScrollBars(true, false);
    else
        Relayout();
    if (CGridBoxSink *s = Sink())
        s->OnColumnResized(this, column);
}

void CGridBox::Click(CColumnHeader *, int column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    if (CGridBoxSink *s = Sink())
        s->OnHeaderClick(this, m_columns[column].get(), column);
}
