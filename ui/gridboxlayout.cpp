// CGridBox: layout of header, buttons, scroll bars and pane; scroll ranges and
// scrolling by rows and whole columns.

#include "ui/gridbox.h"
#include "ui/gridpane.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

int GridBarExtent(const QWidget *w)
{
    return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
}

bool GridBarShown(const QScrollBar *bar)
{
    return bar && !bar->isHidden();
}

} // namespace

void CGridBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CGridBox::NeedScrollBars(bool *vertical, bool *horizontal) const
{
    const bool vShown = GridBarShown(m_vertBar);
    const bool hShown = GridBarShown(m_horzBar);
    bool v = vShown;
    bool h = hShown;
    if (m_options & (kAutoVertBar | kAutoHorzBar)) {
        const int headerHeight = m_header ? m_header->HeaderHeight() : 0;
        const int H = height() - headerHeight;
        const int W = width();
        const int barExtent = GridBarExtent(this);
        bool vConditional = false;
        bool hConditional = false;
        if (m_options & kAutoVertBar) {
            const qint64 total = qint64(GetRowCount() + extraRows) * m_rowHeight;
            if (m_rows.empty())
                v = false;
            else if (m_topRow >= 1 || total > H)
                v = true;
            else if (total > H - barExtent)
                vConditional = true;
            else
                v = false;
        }
        if ((m_options & kAutoHorzBar) && m_horzBar) {
            const int total = GetTotalWidth();
            if (m_firstColumn >= 1 || total > W)
                h = true;
            else if (total > W - barExtent)
                hConditional = true;
            else
                h = false;
        }
        if (vConditional)
            v = h;
        if (hConditional)
            h = v;
    }
    if (vertical)
        *vertical = v;
    if (horizontal)
        *horizontal = h;
}

void CGridBox::PlaceChildren(int cx, int cy, bool vertShown, bool horzShown)
{
    const int h = m_header->HeaderHeight();
    const int vw = vertShown ? GridBarExtent(this) : 0;
    const int hh = horzShown ? GridBarExtent(this) : 0;
    if (vertShown)
        m_vertBar->setGeometry(cx - vw, h, vw, std::max(0, cy - h - hh));
    if (horzShown && m_horzBar)
        m_horzBar->setGeometry(0, std::max(h, cy - hh), std::max(0, cx - vw), hh);
    m_pane->setGeometry(0, h, std::max(0, cx - vw), std::max(0, cy - h - hh));
}

void CGridBox::FitPaneToScrollBars(int cx, int cy, int, int, int)
{
    for (int pass = 0; pass < 3; ++pass) {
        const bool v = GridBarShown(m_vertBar);
        const bool h = GridBarShown(m_horzBar);
        PlaceChildren(cx, cy, v, h);
        UpdateScrollBars(true, true);
        if (v == GridBarShown(m_vertBar) && h == GridBarShown(m_horzBar))
            break;
    }
}

void CGridBox::Relayout()
{
    if (m_inLayout || !m_pane || !m_header)
        return;
    m_inLayout = true;
    const int cx = width();
    const int cy = height();
    const int h = m_header->HeaderHeight();
    bool needV = false;
    bool needH = false;
    NeedScrollBars(&needV, &needH);
    if (m_button1 && m_button2) {
        m_button1->setGeometry(cx - 26, 0, 13, h);
        m_button2->setGeometry(cx - 13, 0, 13, h);
        m_header->setGeometry(0, 0, std::max(0, cx - 26), h);
    } else {
        m_header->setGeometry(0, 0, cx, h);
    }
    if (m_options & kAutoVertBar)
        m_vertBar->setVisible(needV);
    if ((m_options & kAutoHorzBar) && m_horzBar)
        m_horzBar->setVisible(needH);
    if (!(m_options & kAutoHideVertBar)) {
        PlaceChildren(cx, cy, GridBarShown(m_vertBar), GridBarShown(m_horzBar));
        UpdateScrollBars(true, true);
    } else {
        FitPaneToScrollBars(cx, cy, h, GridBarExtent(this), GridBarExtent(this));
    }
    if (CGridBoxSink *s = Sink())
        s->OnResized(this, m_pane);
    m_inLayout = false;
}

void CGridBox::UpdateScrollBars(bool horizontal, bool vertical)
{
    if (!m_pane)
        return;
    if (horizontal && GridBarShown(m_horzBar)) {
        if (m_columns.empty()) {
            const int p = std::max(m_firstColumn, 0);
            SetHScrollInfo(p, p);
        } else {
            SetHScrollInfo(m_firstColumn, m_pane->GetVisibleColumnCount());
        }
    }
    // Under option 0x1 the hidden bar is updated too: that is what shows it.
    if (vertical && m_vertBar && (GridBarShown(m_vertBar) || (m_options & kAutoHideVertBar))) {
        if (m_rows.empty()) {
            const int p = std::max(m_topRow, 0);
            SetVScrollInfo(p, p);
        } else {
            SetVScrollInfo(m_topRow, m_pane->GetVisibleRowCount());
        }
    }
}

// Sets a bar to positions 0..maximum shown a page at a time. A page of 0, or
// one that holds the whole range from the start, leaves the bar idle (enabled
// only when idleEnabled). True when the bar scrolls.
bool CGridBox::ApplyScrollInfo(QScrollBar *bar, ScrollInfo &info, int maximum, int position, int page,
                               bool idleEnabled)
{
    if ((position > 0 || unsigned(page) <= unsigned(maximum)) && page != 0) {
        info = {maximum, page, position};
        bar->setRange(0, std::max(0, maximum - page + 1));
        bar->setPageStep(page);
        bar->setSingleStep(1);
        bar->setValue(position);
        bar->setEnabled(true);
        return true;
    }
    info = {maximum, 0, position};
    bar->setRange(0, 0);
    bar->setPageStep(1);
    bar->setValue(0);
    bar->setEnabled(idleEnabled);
    return false;
}

void CGridBox::SetVScrollInfo(int position, int page)
{
    if (!m_vertBar)
        return;
    int maximum = std::max({0, GetRowCount() + extraRows - 1, position});
    if (page < 1 && extraRows > 0)
        page = 1;
    if (position > 0 && position - 1 + page > maximum)
        maximum = position - 1 + page;
    const bool autoHide = m_options & kAutoHideVertBar;
    QScrollBar *bar = m_vertBar;
    if (ApplyScrollInfo(bar, m_vInfo, maximum, position, page, autoHide)) {
        if (autoHide && bar->isHidden()) {
            bar->show();
            Relayout();
        }
    } else if (autoHide && !bar->isHidden()) {
        bar->hide();
        Relayout();
        m_barJustHidden = true;
    }
}

void CGridBox::SetHScrollInfo(int position, int page)
{
    if (!m_horzBar)
        return;
    int maximum = std::max({0, GetColumnCount() - 1, position});
    if (position > 0 && position - 1 + page > maximum)
        maximum = position - 1 + page;
    ApplyScrollInfo(m_horzBar, m_hInfo, maximum, position, page, m_options & kAutoHideVertBar);
}

void CGridBox::OnBarAction(QScrollBar *bar, int action)
{
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = kGridLineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = kGridLineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = kGridPageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = kGridPageUp; break;
    case QAbstractSlider::SliderMove: code = kGridThumbTrack; break;
    case QAbstractSlider::SliderToMinimum: code = kGridTop; break;
    case QAbstractSlider::SliderToMaximum: code = kGridBottom; break;
    default: break;
    }
    if (code < 0)
        return;
    const bool vertical = bar == m_vertBar;
    if (vertical)
        OnVScroll(code, bar->sliderPosition(), false);
    else
        OnHScroll(code, bar->sliderPosition(), false);
    // An arrow or page click ends at once; a thumb drag ends on release.
    if (code != kGridThumbTrack) {
        if (vertical)
            OnVScroll(kGridEndScroll, 0, false);
        else
            OnHScroll(kGridEndScroll, 0, false);
    }
    // The bar applies its own proposal after this handler; keep it on ours.
    bar->setSliderPosition(vertical ? m_topRow : m_firstColumn);
}

void CGridBox::OnVScroll(int code, int position, bool fromCode)
{
    if (!m_pane || !m_vertBar)
        return;
    const int n = m_pane->GetVisibleRowCount();
    const int limit = std::max(0, GetRowCount() + extraRows - n);
    const int step = (code == kGridPageUp || code == kGridPageDown) ? n : 1;
    const int old = m_topRow;
    int next = old;
    switch (code) {
    case kGridLineUp:
    case kGridPageUp:
        next = std::max(0, old - step);
        break;
    case kGridLineDown:
    case kGridPageDown:
        next = old + step;
        break;
    case kGridThumbPosition:
    case kGridThumbTrack:
        next = fromCode ? position : m_vertBar->sliderPosition();
        break;
    case kGridEndScroll:
        SetVScrollInfo(m_topRow, n);
        if (m_options & (kAutoVertBar | kAutoHorzBar))
            Relayout();
        if (CGridBoxSink *s = Sink())
            s->OnVScrollEnd(this);
        return;
    default:
        return;
    }
    if (next == old)
        return;
    next = std::max(0, std::min(next, limit));
    if (next == old)
        return;
    m_topRow = next;
    SetVScrollInfo(next, n);
    const qint64 dy = qint64(old - next) * m_rowHeight;
    if (dy > -m_pane->height() && dy < m_pane->height())
        m_pane->scroll(0, int(dy));
    else
        m_pane->update();
    if (CGridBoxSink *s = Sink())
        s->OnVScroll(this);
}

void CGridBox::OnHScroll(int code, int position, bool fromCode)
{
    if (!m_pane)
        return;
    const int count = GetColumnCount();
    const int n = m_pane->GetVisibleColumnCount();
    const int limit = std::max(0, count - n);
    const int step = (code == kGridPageUp || code == kGridPageDown) ? n : 1;
    const int old = m_firstColumn;
    int next = old;
    switch (code) {
    case kGridLineUp:
    case kGridPageUp:
        next = std::max(0, old - step);
        break;
    case kGridLineDown:
    case kGridPageDown:
        next = std::min(old + step, limit);
        break;
    case kGridThumbPosition:
    case kGridThumbTrack:
        next = fromCode || !m_horzBar ? position : m_horzBar->sliderPosition();
        break;
    case kGridEndScroll:
        SetHScrollInfo(m_firstColumn, n);
        if (m_options & (kAutoVertBar | kAutoHorzBar))
            Relayout();
        if (CGridBoxSink *s = Sink())
            s->OnHScrollEnd(this);
        if (m_options & kStretchLast)
            RedrawAll();
        return;
    default:
        return;
    }
    if (count == 0)
        return;
    next = std::clamp(next, 0, count - 1);
    if (next == old)
        return;
    // Positive when moving towards column 0.
    const int dx = next < old ? WidthBefore(old) - WidthBefore(next) : -(WidthBefore(next) - WidthBefore(old));
    m_firstColumn = next;
    if (m_horzBar)
        SetHScrollInfo(next, n);
    if (m_header) {
        m_header->SetScrollOffset(WidthBefore(next));
        m_header->update();
    }
    if (dx > -m_pane->width() && dx < m_pane->width()) {
        m_pane->scroll(dx, 0);
        m_pane->update(QRect(0, 0, dx > 0 ? dx + 1 : 1, m_pane->height()));
    } else {
        m_pane->update();
    }
    if (CGridBoxSink *s = Sink())
        s->OnHScroll(this);
}

int CGridBox::GetTopRow(int) const
{
    return m_rows.empty() ? -1 : m_topRow;
}

int CGridBox::GetBottomRow(int) const
{
    if (!m_pane)
        return -1;
    return std::min(m_topRow + m_pane->GetVisibleRowCount() + 1, GetRowCount() - 1);
}

void CGridBox::SetTopRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    const int old = m_topRow;
    OnVScroll(kGridThumbPosition, row, true);
    if ((m_options & kAutoHideVertBar) && m_topRow != old)
        Relayout();
}

void CGridBox::EnsureRowVisible(int row)
{
    if (!m_pane || row < 0)
        return;
    const int old = m_topRow;
    const int first = row < m_topRow ? row : std::max(0, row - m_pane->GetVisibleRowCount() + 1);
    OnVScroll(kGridThumbPosition, first, true);
    if ((m_options & kAutoHideVertBar) && m_topRow != old)
        Relayout();
}

void CGridBox::ScrollToColumn(int column)
{
    OnHScroll(kGridThumbPosition, column, true);
}

void CGridBox::SetFirstColumn(int column, bool redraw)
{
    const int count = GetColumnCount();
    if (count == 0)
        return;
    m_firstColumn = std::clamp(column, 0, count - 1);
    if (m_pane)
        m_pane->SetDeferredErase(true);
    if (m_header) {
        m_header->SetScrollOffset(WidthBefore(m_firstColumn));
        if (redraw)
            m_header->update();
    }
    if (redraw && m_pane)
        m_pane->update();
}

int CGridBox::GetVisibleColumnCount() const
{
    return m_pane ? m_pane->GetVisibleColumnCount() : 1;
}

int CGridBox::GetFittingColumnsFromRight() const
{
    if (!m_pane)
        return 1;
    const int available = m_pane->width();
    int used = 0;
    int n = 0;
    for (int i = GetColumnCount() - 1; i >= 0; --i) {
        used += m_columns[i]->width + 1;
        if (used > available)
            break;
        ++n;
    }
    return std::max(1, n);
}

int CGridBox::CalcWindowHeight(int rows) const
{
    if (rows < 0)
        rows = GetRowCount();
    // Qt child widgets have no non-client area.
    return GetHeaderHeight() + rows * m_rowHeight;
}
