#include "ui/utabctl.h"

#include "core/ui/utdraw.h"
#include "ui/syscolour.h"
#include "ui/uiimages.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {

int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    return int(std::lround(double(a) * b / c));
}

constexpr int kHistoryWidth = 24;
constexpr int kHistoryHeight = 19;

} // namespace

// ---- sink colour defaults ----
ColorRef CUTabCtlSink::HighlightColour() { return UtGetSysColor(SysBtnHighlight); }
ColorRef CUTabCtlSink::LightColour() { return UtGetSysColor(Sys3dLight); }
ColorRef CUTabCtlSink::SelectedTabFill3d() { return UtGetSysColor(SysBtnFace); }
ColorRef CUTabCtlSink::ShadowColour() { return UtGetSysColor(SysBtnShadow); }
ColorRef CUTabCtlSink::DarkShadowColour() { return UtGetSysColor(Sys3dDkShadow); }
ColorRef CUTabCtlSink::UnselectedTabFill3d() { return UtGetSysColor(SysBtnFace); }
ColorRef CUTabCtlSink::SelectedFill() { return UtGetSysColor(SysBtnHighlight); }
ColorRef CUTabCtlSink::UnselectedFill() { return Rgb(228, 229, 230); }
ColorRef CUTabCtlSink::SelectedOutline() { return Rgb(157, 157, 161); }
ColorRef CUTabCtlSink::UnselectedOutline() { return Rgb(157, 157, 161); }
ColorRef CUTabCtlSink::BackgroundColour() { return UtGetSysColor(SysBtnFace); }

CUTabCtl::CUTabCtl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

CUTabCtl::~CUTabCtl()
{
    // Buttons of a windowless strip are children of the parent: take them along.
    if (m_windowless) {
        delete m_historyBack.data();
        delete m_historyForward.data();
        delete m_scrollBack.data();
        delete m_scrollForward.data();
    }
}

QWidget *CUTabCtl::host() const
{
    return m_windowless ? m_parent.data() : const_cast<CUTabCtl *>(this);
}

QRect CUTabCtl::Bounds() const
{
    return m_windowless ? m_bounds : rect();
}

QColor CUTabCtl::colour(ColorRef (CUTabCtlSink::*slot)()) const
{
    if (m_sink)
        return ColorRefToQColor((m_sink->*slot)());
    CUTabCtlSink defaults;
    return ColorRefToQColor((defaults.*slot)());
}

bool CUTabCtl::createCommon(int style, int options, const QFont *font)
{
    m_style = style;
    if (options & 1) {
        m_scrollBackImage = ImgTabScrollBackAlt;
        m_scrollForwardImage = ImgTabScrollForwardAlt;
    }
    if (font) {
        m_font = *font;
    } else {
        m_font = QFont(QStringLiteral("Tahoma"));
        m_font.setPointSize(8);
        m_font.setStyleHint(QFont::SansSerif);
    }
    m_caption.clear();
    m_captionWidth = 0;
    if (m_windowless == false && (style == 1 || style == 2))
        m_sliver = 0;
    recalcMetrics();
    if (m_tabHeight == 0)
        return false;
    QWidget *h = host();
    m_scrollBack = new CUButton;
    m_scrollForward = new CUButton;
    const QRect cell(0, 0, kButtonSize, kButtonSize);
    if (!m_scrollBack->Create(cell, h, kButtonId, this, 9, 11, m_scrollBackImage, 4, CUButton::OptThemed)
        || !m_scrollForward->Create(cell, h, kButtonId, this, 9, 11, m_scrollForwardImage, 4,
                                    CUButton::OptThemed)) {
        delete m_scrollBack.data();
        delete m_scrollForward.data();
        return false;
    }
    m_scrollBack->hide();
    m_scrollForward->hide();
    m_glyph = UiLoadImage(ImgTabGlyph, 0, devicePixelRatioF());
    m_imageTextGap = UtAverageCharWidth(QFontMetrics(m_font)) * 3 / 4;
    m_created = true;
    placeScrollButtons();
    return true;
}

bool CUTabCtl::CreateWnd(int style, int options, const QRect &rect, QWidget *parent, int id,
                         const QFont *font, CUTabCtlSink *sink)
{
    if (!parent || !sink)
        return false;
    m_sink = sink;
    m_windowless = false;
    setParent(parent);
    setObjectName(id ? QString::number(id) : QStringLiteral("UTabCtl"));
    setGeometry(rect);
    setMouseTracking(true);
    if (!createCommon(style, options, font)) {
        setParent(nullptr);
        m_sink = nullptr;
        return false;
    }
    show();
    return true;
}

bool CUTabCtl::Create(int style, int options, const QRect &rect, QWidget *parent, const QFont *font,
                      CUTabCtlSink *sink)
{
    if (!parent || !sink)
        return false;
    m_sink = sink;
    m_windowless = true;
    m_parent = parent;
    m_bounds = rect;
    m_shrinkable = (options & 2) != 0;
    if (!createCommon(style, options, font)) {
        m_sink = nullptr;
        return false;
    }
    return true;
}

void CUTabCtl::recalcMetrics()
{
    const QFontMetrics metrics(m_font);
    m_tabHeight = metrics.height() * 3 / 2;
    if (m_historyCreated)
        m_tabHeight = std::max(m_tabHeight, kHistoryHeight + 4);
    m_slant = m_tabHeight;
    m_gap = m_tabHeight / 2;
    m_indent = UtAverageCharWidth(metrics) * 3 / 2;
    const int dpiX = host() ? host()->logicalDpiX() : 96;
    const int dpiY = host() ? host()->logicalDpiY() : 96;
    m_marginX = mulDiv(dpiX, 138, 1000);
    m_marginY = mulDiv(dpiY, 138, 1000);
    if (m_style == 1 || m_style == 2) {
        m_slant = 0;
        m_gap = 0;
    }
    for (CUTabCtlItem &tab : m_tabs)
        measureTab(tab);
    placeHistoryButtons();
}

void CUTabCtl::SetTabFont(const QFont &font)
{
    m_font = font;
    recalcMetrics();
    UpdateScrollButtons();
    invalidate(Bounds());
}

void CUTabCtl::measureTab(CUTabCtlItem &tab) const
{
    const QFontMetrics metrics(m_font);
    const int textWidth = tab.noText ? 0
                                     : std::max(metrics.horizontalAdvance(tab.text),
                                                metrics.horizontalAdvance(QStringLiteral("M")));
    int width = m_indent + m_indent / 2 + textWidth;
    if (m_imageMode) {
        if (tab.image >= 0)
            width = textWidth == 0 ? width - m_indent / 2 + 16 : width + 23;
    } else if (!tab.bitmap.isNull()) {
        width += 23;
    }
    tab.width = width;
    if (m_shrinkable) {
        tab.fullWidth = width;
        tab.imageOnlyWidth = width - textWidth;
        const int blank = tab.text.indexOf(QLatin1Char(' '));
        if (blank > 0 && !tab.noText) {
            tab.shortText = tab.text.left(blank) + QStringLiteral("...");
            tab.shortWidth = metrics.horizontalAdvance(tab.shortText) + width - textWidth;
        } else {
            tab.shortText.clear();
            tab.shortWidth = 0;
        }
    }
}

void CUTabCtl::invalidate(const QRect &r)
{
    if (QWidget *h = host())
        h->update(r);
}

void CUTabCtl::invalidateRow()
{
    const QRect b = Bounds();
    invalidate(QRect(b.left(), b.top(), b.width(), m_tabHeight + 3));
}

void CUTabCtl::SetCaption(int width, const QString &text)
{
    m_caption = text;
    m_captionWidth = width;
    if ((m_style == 1 || m_style == 2) && m_captionWidth < 2)
        m_captionWidth = 2;
    if (m_historyCreated && m_historyForward) {
        const QRect f = m_historyForward->geometry();
        m_captionWidth = f.x() + f.width() - Bounds().left() + 6;
    }
    invalidate(Bounds());
}

bool CUTabCtl::CreateHistoryButtons()
{
    if (m_historyCreated || !m_created)
        return m_historyCreated;
    QWidget *h = host();
    m_historyBack = new CUButton;
    m_historyForward = new CUButton;
    const QRect cell(0, 0, kHistoryWidth, kHistoryHeight);
    if (!m_historyBack->Create(cell, h, kButtonId, this, kHistoryWidth, kHistoryHeight, ImgHistoryBack, 4,
                               CUButton::OptLink, ImgHistoryBackDisabled, ImgHistoryBackHot)
        || !m_historyForward->Create(cell, h, kButtonId, this, kHistoryWidth, kHistoryHeight,
                                     ImgHistoryForward, 4, CUButton::OptLink, ImgHistoryForwardDisabled,
                                     ImgHistoryForwardHot)) {
        delete m_historyBack.data();
        delete m_historyForward.data();
        return false;
    }
    m_historyBack->setObjectName(QStringLiteral("historyBack"));
    m_historyForward->setObjectName(QStringLiteral("historyForward"));
    m_historyBack->setEnabled(m_backEnabled);
    m_historyForward->setEnabled(m_forwardEnabled);
    m_historyCreated = true;
    recalcMetrics();
    SetCaption(m_captionWidth, m_caption);
    UpdateScrollButtons();
    return true;
}

void CUTabCtl::placeHistoryButtons()
{
    if (!m_historyCreated || !m_historyBack || !m_historyForward)
        return;
    const QRect b = Bounds();
    const QRect back(b.left() + 3, b.top() + (m_tabHeight - kHistoryHeight) / 2, kHistoryWidth, kHistoryHeight);
    const QRect forward(back.x() + kHistoryWidth, back.y(), kHistoryWidth, kHistoryHeight);
    if (m_historyBack->geometry() != back)
        m_historyBack->setGeometry(back);
    if (m_historyForward->geometry() != forward)
        m_historyForward->setGeometry(forward);
    m_captionWidth = forward.x() + forward.width() - b.left() + 6;
}

void CUTabCtl::EnableBackButton(bool enable)
{
    m_backEnabled = enable;
    if (m_historyBack)
        m_historyBack->setEnabled(enable);
}

void CUTabCtl::EnableForwardButton(bool enable)
{
    m_forwardEnabled = enable;
    if (m_historyForward)
        m_historyForward->setEnabled(enable);
}

void CUTabCtl::placeScrollButtons()
{
    if (!m_scrollBack || !m_scrollForward)
        return;
    const QRect b = Bounds();
    const int right = b.left() + b.width();
    m_scrollBack->setGeometry(right - 2 * kButtonSize, b.top(), kButtonSize, kButtonSize);
    m_scrollForward->setGeometry(right - kButtonSize, b.top(), kButtonSize, kButtonSize);
}

int CUTabCtl::AddTab(const QString &text, int value, void *object, int, bool arrow, int image, int position,
                     bool noText)
{
    if (!m_created)
        return -1;
    CUTabCtlItem tab;
    tab.text = text;
    tab.value = value;
    tab.object = object;
    tab.arrow = arrow;
    tab.noText = noText;
    tab.image = image;
    if (!m_imageMode && image >= 1)
        tab.bitmap = UiLoadImage(image, 0, devicePixelRatioF());
    if (m_imageMode && image == 0)
        tab.image = -1;
    measureTab(tab);
    int index = int(m_tabs.size());
    if (position >= 1 && position <= m_tabs.size())
        index = position - 1;
    m_tabs.insert(index, tab);
    if (m_tabs.size() == 1) {
        m_curSel = 0;
        m_firstVisible = 0;
    } else if (index <= m_curSel) {
        ++m_curSel;
    }
    if (!(m_scrollBack && m_scrollBack->isVisible()))
        UpdateScrollButtons();
    invalidateRow();
    return index;
}

void CUTabCtl::SetTabText(int index, const QString &text, bool remeasure)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_tabs[index].text = text;
    if (remeasure) {
        measureTab(m_tabs[index]);
        UpdateScrollButtons();
    }
    invalidateRow();
    if (m_shrinkable && m_firstVisible <= 0 && m_hasNeighbour)
        ShrinkTabs(Bounds());
}

void CUTabCtl::DeleteTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_tabs.removeAt(index);
    invalidateRow();
}

void CUTabCtl::DeleteAllTabs()
{
    m_tabs.clear();
    m_curSel = -1;
    m_firstVisible = -1;
    if (m_scrollBack)
        m_scrollBack->hide();
    if (m_scrollForward)
        m_scrollForward->hide();
    invalidate(Bounds());
}

int CUTabCtl::SetCurSel(int index, bool notifyWhenSame, int value)
{
    if (index < 0 || index >= m_tabs.size())
        return 0;
    if (index == m_curSel) {
        if (notifyWhenSame) {
            if (m_sink)
                m_sink->TabSelected(this, index, value);
            invalidate(Bounds());
        }
        return index;
    }
    const int old = m_curSel;
    if (old >= 0 && m_sink)
        m_sink->TabLeaving(this, old);
    m_curSel = index;
    EnsureVisible(index);
    if (m_sink)
        m_sink->TabSelected(this, index, value);
    invalidate(Bounds());
    return old;
}

bool CUTabCtl::MoveTab(bool left)
{
    if (m_curSel < 0)
        return false;
    const int other = left ? m_curSel - 1 : m_curSel + 1;
    if (other < 0 || other >= m_tabs.size())
        return false;
    m_tabs.swapItemsAt(m_curSel, other);
    m_curSel = other;
    EnsureVisible(other);
    invalidateRow();
    return true;
}

void CUTabCtl::ResetScroll()
{
    m_firstVisible = m_tabs.isEmpty() ? -1 : 0;
    if (m_curSel >= 0)
        EnsureVisible(m_curSel);
    UpdateScrollButtons();
    invalidate(Bounds());
}

int CUTabCtl::NeededWidth() const
{
    int width = m_captionWidth + m_slant + ((m_style == 1 || m_style == 2) ? 4 : 2);
    for (int i = 0; i < m_tabs.size(); ++i)
        width += m_tabs[i].width + (i > 0 ? m_gap : 0);
    return width;
}

int CUTabCtl::limit() const
{
    const QRect b = Bounds();
    return b.left() + b.width() - ((m_style == 1 || m_style == 2) ? 4 : 2);
}

bool CUTabCtl::GetTabRect(int index, QRect *rect, bool withSlant, bool fromFirst, QPoint *slantEnd) const
{
    if (index < 0 || index >= m_tabs.size())
        return false;
    const QRect b = Bounds();
    const int top = b.top() + (m_style == 1 ? 2 : m_style == 2 ? 3 : 0);
    const int bottom = b.top() + m_tabHeight;
    const int clip = limit();
    int x = b.left() + m_captionWidth;
    const int first = fromFirst ? 0 : std::max(0, m_firstVisible);
    int start = first;
    if (!fromFirst && first > 0 && m_sliver > 0) {
        if (index < first - 1)
            return false;
        if (index == first - 1) {
            // The cut-off piece of the tab before the first visible one.
            const QRect r(x, top, m_sliver, bottom - top);
            if (rect)
                *rect = r;
            if (slantEnd)
                *slantEnd = QPoint(x + m_sliver, top);
            return true;
        }
        x += m_sliver + m_gap;
    } else if (index < first) {
        return false;
    }
    for (int i = start; i < index; ++i)
        x += m_tabs[i].width + m_gap;
    if (x >= clip)
        return false;
    const int w = m_tabs[index].width;
    int right = x + w;
    QPoint end(right + m_slant, bottom);
    if (m_slant == 0)
        end = QPoint(right, top);
    if (right >= clip) {
        right = clip;
        end = QPoint(right, top);
    } else if (end.x() > clip) {
        const int y = top + int(std::lround(double(bottom - top) * (clip - right) / m_slant));
        end = QPoint(clip, std::clamp(y, top, bottom));
    }
    const int r = withSlant ? std::min(x + w + m_slant, clip) : right;
    if (rect)
        *rect = QRect(x, top, r - x, bottom - top);
    if (slantEnd)
        *slantEnd = end;
    return true;
}

void CUTabCtl::FindLastVisible(int *last, bool *allFit, bool *noneVisible, bool leaveRoom) const
{
    const QRect b = Bounds();
    int clip = b.left() + b.width() - 2;
    if (leaveRoom && m_scrollBack && m_scrollBack->isVisible())
        clip = b.left() + b.width() - 3 * kButtonSize;
    findLastVisible(clip, last, allFit, noneVisible);
}

void CUTabCtl::findLastVisible(int clip, int *last, bool *allFit, bool *noneVisible) const
{
    *last = -1;
    *allFit = false;
    *noneVisible = true;
    if (m_tabs.isEmpty() || m_firstVisible < 0)
        return;
    const QRect b = Bounds();
    int x = b.left() + m_captionWidth;
    if (m_firstVisible > 0)
        x += m_gap + m_sliver;
    bool fits = false;
    for (int i = m_firstVisible; i < m_tabs.size(); ++i) {
        if (x > clip)
            break;
        *last = i;
        fits = x + m_slant + m_tabs[i].width <= clip;
        x += m_tabs[i].width + m_gap;
    }
    *noneVisible = *last < 0;
    *allFit = *last == m_tabs.size() - 1 && fits;
}

void CUTabCtl::EnsureVisible(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    if (index < m_firstVisible) {
        m_firstVisible = index;
    } else if (index == m_firstVisible) {
        return;
    } else {
        for (;;) {
            int last = -1;
            bool allFit = false;
            bool none = false;
            FindLastVisible(&last, &allFit, &none, true);
            if (index < last || (index == last && allFit) || m_firstVisible >= m_tabs.size() - 1)
                break;
            ++m_firstVisible;
        }
    }
    UpdateScrollButtons();
    invalidateRow();
}

void CUTabCtl::UpdateScrollButtons()
{
    if (!m_scrollBack || !m_scrollForward)
        return;
    if (m_sink && m_sink->UpdateScrollButtons(this))
        return;
    if (m_tabs.isEmpty()) {
        m_scrollBack->hide();
        m_scrollForward->hide();
        return;
    }
    int last = -1;
    bool allFit = false;
    bool none = false;
    FindLastVisible(&last, &allFit, &none, false);
    if (none) {
        m_scrollBack->hide();
        m_scrollForward->hide();
        invalidateRow();
        return;
    }
    const bool backOn = m_firstVisible > 0;
    const bool shown = backOn || !allFit;
    // While the buttons show they cover the row's right end: forward stays
    // enabled until the last tab fits left of them, or it could never be
    // scrolled into view.
    bool forwardOn = !allFit;
    if (shown) {
        const QRect b = Bounds();
        int roomLast = -1;
        bool roomFit = false;
        bool roomNone = false;
        findLastVisible(b.left() + b.width() - 3 * kButtonSize, &roomLast, &roomFit, &roomNone);
        forwardOn = !roomFit;
    }
    if (m_scrollBack->isEnabled() != backOn)
        m_scrollBack->setEnabled(backOn);
    if (m_scrollForward->isEnabled() != forwardOn)
        m_scrollForward->setEnabled(forwardOn);
    if (m_scrollBack->isVisible() != shown) {
        m_scrollBack->setVisible(shown);
        m_scrollForward->setVisible(shown);
        m_scrollBack->raise();
        m_scrollForward->raise();
    }
}

void CUTabCtl::Scroll(bool back)
{
    if (!(m_sink && m_sink->Scroll(this, back))) {
        if (back) {
            if (m_firstVisible > 0) {
                --m_firstVisible;
                invalidateRow();
            }
        } else if (m_firstVisible >= 0 && m_firstVisible < m_tabs.size() - 1) {
            int last = -1;
            bool allFit = false;
            bool none = false;
            const QRect b = Bounds();
            findLastVisible(b.left() + b.width() - 3 * kButtonSize, &last, &allFit, &none);
            if (!allFit) {
                ++m_firstVisible;
                invalidateRow();
            }
        }
    }
    UpdateScrollButtons();
}

void CUTabCtl::ShrinkTabs(const QRect &bounds)
{
    if (!m_shrinkable || m_firstVisible > 0 || m_tabs.isEmpty())
        return;
    const int clip = bounds.left() + bounds.width();
    QList<int> widths;
    int total = bounds.left() + m_captionWidth + m_slant;
    for (const CUTabCtlItem &tab : m_tabs) {
        widths.append(tab.fullWidth);
        total += tab.fullWidth + m_gap;
    }
    if (total >= clip) {
        for (int i = int(m_tabs.size()) - 1; i >= 0 && total >= clip; --i) {
            const CUTabCtlItem &tab = m_tabs[i];
            if (tab.shortWidth > 0 && tab.shortWidth < widths[i]) {
                total -= widths[i] - tab.shortWidth;
                widths[i] = tab.shortWidth;
            }
        }
        for (int i = int(m_tabs.size()) - 1; i >= 0 && total >= clip; --i) {
            const CUTabCtlItem &tab = m_tabs[i];
            if (tab.imageOnlyWidth < widths[i]) {
                total -= widths[i] - tab.imageOnlyWidth;
                widths[i] = tab.imageOnlyWidth;
            }
        }
    }
    bool changed = false;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].width != widths[i]) {
            m_tabs[i].width = widths[i];
            changed = true;
        }
    }
    if (changed)
        invalidate(bounds);
}

void CUTabCtl::SetBounds(const QRect &rect, const QRect *neighbour)
{
    if (!m_created)
        return;
    m_hasNeighbour = neighbour != nullptr;
    if (neighbour)
        m_neighbour = *neighbour;
    if (m_shrinkable && m_firstVisible <= 0)
        ShrinkTabs(rect);
    QRect placed = rect;
    if (m_hasNeighbour && !m_tabs.isEmpty()) {
        // Share the neighbour's row while the tabs stay left of it.
        QRect last;
        int lastIndex = -1;
        bool allFit = false;
        bool none = false;
        FindLastVisible(&lastIndex, &allFit, &none, false);
        int tabsRight = rect.left() + m_captionWidth;
        if (lastIndex >= 0 && GetTabRect(lastIndex, &last, true))
            tabsRight = rect.left() + (last.x() + last.width() - Bounds().left());
        const bool scrollShown = m_scrollBack && m_scrollBack->isVisible();
        const int neighbourBottom = m_neighbour.y() + m_neighbour.height();
        const bool below = scrollShown || tabsRight >= m_neighbour.x();
        placed.setTop(below ? neighbourBottom : std::max(rect.top(), neighbourBottom - m_tabHeight));
        placed.setHeight(rect.y() + rect.height() - placed.top());
        if (below != m_belowNeighbour)
            invalidate(Bounds().united(placed));
        m_belowNeighbour = below;
    }
    const QRect old = Bounds();
    if (m_windowless) {
        m_bounds = placed;
        invalidate(old);
        invalidate(placed);
    } else {
        setGeometry(placed);
    }
    placeHistoryButtons();
    UpdateScrollButtons();
    placeScrollButtons();
}

bool CUTabCtl::GetPageRect(QRect *out) const
{
    QRect r = Bounds();
    r.setTop(r.top() + m_tabHeight);
    r.adjust(m_marginX, m_marginY, -m_marginX, -m_marginY);
    if (out)
        *out = r;
    return r.isValid() && !r.isEmpty();
}

bool CUTabCtl::GetRectInParent(QRect *out) const
{
    QRect r;
    const bool ok = GetPageRect(&r);
    if (!m_windowless)
        r.translate(pos());
    if (out)
        *out = r;
    return ok;
}

QSize CUTabCtl::GetMinimumSize() const
{
    return QSize(m_indent + 2 * kButtonSize + m_captionWidth, 2 * m_tabHeight);
}

int CUTabCtl::HitTest(int x, int y) const
{
    const QRect b = Bounds();
    if (y < b.top() || y >= b.top() + m_tabHeight)
        return -1;
    if (x < b.left() + m_captionWidth || x >= b.left() + b.width() - 2)
        return -1;
    auto hits = [&](int i) {
        QRect r;
        QPoint end;
        if (!GetTabRect(i, &r, false, false, &end))
            return false;
        if (r.contains(x, y))
            return true;
        const int right = r.x() + r.width();
        if (m_slant > 0 && x >= right && x < end.x() && end.x() > right) {
            const int edge = r.y() + mulDiv(end.y() - r.y(), x - right, end.x() - right);
            return y >= edge;
        }
        return false;
    };
    if (m_curSel >= 0 && hits(m_curSel))
        return m_curSel;
    const int firstDrawn = (m_firstVisible > 0 && m_sliver > 0) ? m_firstVisible - 1 : std::max(0, m_firstVisible);
    for (int i = firstDrawn; i < m_tabs.size(); ++i) {
        QRect r;
        if (!GetTabRect(i, &r))
            break;
        if (r.x() > x)
            break;
        if (i != m_curSel && hits(i))
            return i;
    }
    return -1;
}

void CUTabCtl::clickAt(int x, int y)
{
    const int hit = HitTest(x, y);
    if (hit < 0)
        return;
    QWidget *focusWindow = host();
    if (hit == m_curSel) {
        if (m_style == 0 && !(m_sink && m_sink->ClickOnSelected(this)) && focusWindow)
            focusWindow->setFocus(Qt::MouseFocusReason);
        return;
    }
    const bool focusOnStrip = focusWindow && focusWindow->hasFocus();
    QWidget *h = host();
    const bool updates = h ? h->updatesEnabled() : true;
    if (h)
        h->setUpdatesEnabled(false);
    if (m_curSel >= 0 && m_sink)
        m_sink->TabLeaving(this, m_curSel);
    m_curSel = hit;
    EnsureVisible(hit);
    if (m_sink)
        m_sink->TabSelected(this, hit, focusOnStrip ? 1 : 0);
    if (h)
        h->setUpdatesEnabled(updates);
    invalidate(Bounds());
}

void CUTabCtl::OnLButtonDown(int flags, int x, int y)
{
    Q_UNUSED(flags);
    m_pressedTab = HitTest(x, y);
    if (m_style == 1 || m_style == 2)
        clickAt(x, y);
}

void CUTabCtl::OnLButtonUp(int flags, int x, int y)
{
    Q_UNUSED(flags);
    if (m_style == 0)
        clickAt(x, y);
    m_pressedTab = -1;
}

void CUTabCtl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(int(event->modifiers()), int(event->position().x()), int(event->position().y()));
}

void CUTabCtl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(int(event->modifiers()), int(event->position().x()), int(event->position().y()));
}

void CUTabCtl::mouseMoveEvent(QMouseEvent *event)
{
    if (m_sink)
        m_sink->MouseMove(this, int(event->buttons()), int(event->position().x()), int(event->position().y()));
}

void CUTabCtl::keyPressEvent(QKeyEvent *event)
{
    if (m_sink && m_sink->KeyDown(this, event->key(), event->isAutoRepeat() ? 2 : 1, int(event->modifiers())))
        return;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (m_curSel + 1 < m_tabs.size())
            SetCurSel(m_curSel + 1, true, 1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (m_curSel > 0)
            SetCurSel(m_curSel - 1, true, 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CUTabCtl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_sink)
        m_sink->SetFocus(this, nullptr);
    if (m_style == 0) {
        m_hasFocus = true;
        invalidateRow();
    }
}

void CUTabCtl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_sink)
        m_sink->KillFocus(this, nullptr);
    if (m_style == 0) {
        m_hasFocus = false;
        invalidateRow();
    }
}

void CUTabCtl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_windowless && m_created) {
        placeHistoryButtons();
        UpdateScrollButtons();
        placeScrollButtons();
    }
}

void CUTabCtl::OnButtonClicked(CUButton *button)
{
    if (button == m_historyBack) {
        if (m_sink)
            m_sink->BackClicked(this);
    } else if (button == m_historyForward) {
        if (m_sink)
            m_sink->ForwardClicked(this);
    } else if (button == m_scrollBack) {
        Scroll(true);
    } else if (button == m_scrollForward) {
        Scroll(false);
    }
}

bool CUTabCtl::OnButtonEraseBkgnd(CUButton *, ColorRef *colour)
{
    *colour = m_sink ? m_sink->BackgroundColour() : CUTabCtlSink().BackgroundColour();
    return true;
}

// ---- drawing ----

void CUTabCtl::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), m_tabHeight), colour(&CUTabCtlSink::BackgroundColour));
    Draw(&p, event->rect());
    if (m_sink)
        m_sink->AfterPaint(this, &p);
}

void CUTabCtl::Draw(QPainter *painter, const QRect &)
{
    if (!painter || !m_created)
        return;
    QPainter &p = *painter;
    p.save();
    p.setFont(m_font);
    const QRect b = Bounds();
    if (!m_caption.isEmpty()) {
        p.setPen(UtGetSysQColor(SysWindowText));
        p.drawText(QRect(b.left(), b.top(), m_captionWidth, m_tabHeight),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
    }
    if (m_style == 0)
        drawStyle0(p);
    else
        drawStyle3d(p);
    p.restore();
}

void CUTabCtl::drawContent(QPainter &p, const CUTabCtlItem &tab, QRect textRect)
{
    const bool disabled = !m_windowless && !isEnabled();
    p.setPen(UtGetSysQColor(disabled ? SysGrayText : SysBtnText));
    if (tab.arrow) {
        if (!m_glyph.isNull()) {
            const QSize gs(5, 5);
            const QPoint at(textRect.x() - m_indent + (textRect.width() + m_indent - gs.width()) / 2,
                            textRect.y() + (textRect.height() - gs.height()) / 2);
            p.drawPixmap(QRect(at, gs), m_glyph);
        }
        return;
    }
    bool imageDrawn = false;
    if (m_imageMode) {
        if (tab.image >= 0 && m_sink) {
            p.save();
            if (textRect.width() < 16)
                p.setClipRect(textRect);
            imageDrawn = m_sink->DrawTabImage(this, &p, textRect, tab);
            p.restore();
        }
    } else if (!tab.bitmap.isNull()) {
        p.drawPixmap(QRect(textRect.x(), textRect.y() + (textRect.height() - 16) / 2, 16, 16), tab.bitmap);
        imageDrawn = true;
    }
    if (imageDrawn)
        textRect.setLeft(textRect.left() + 16 + m_imageTextGap);
    QString text = tab.text;
    if (m_shrinkable) {
        if (tab.width == tab.imageOnlyWidth && tab.fullWidth != tab.imageOnlyWidth)
            text.clear();
        else if (tab.shortWidth > 0 && tab.width == tab.shortWidth)
            text = tab.shortText;
    }
    if (!tab.noText && !text.isEmpty())
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CUTabCtl::drawStyle0(QPainter &p)
{
    if (m_tabs.isEmpty() || !m_sink)
        return;
    const QRect b = Bounds();
    const int left = b.left();
    const int right = b.left() + b.width() - 1;
    const int bottom = b.top() + b.height() - 1;
    const int rowBottom = b.top() + m_tabHeight;
    const QColor background = colour(&CUTabCtlSink::BackgroundColour);
    const QColor selFill = colour(&CUTabCtlSink::SelectedFill);
    const QColor selLine = colour(&CUTabCtlSink::SelectedOutline);
    const QColor fill = colour(&CUTabCtlSink::UnselectedFill);
    const QColor line = colour(&CUTabCtlSink::UnselectedOutline);
    p.setRenderHint(QPainter::Antialiasing, false);

    auto pagePath = [&]() {
        QPainterPath path;
        path.moveTo(left, rowBottom + 2);
        path.lineTo(left + 2, rowBottom);
        path.lineTo(right - 2, rowBottom);
        path.lineTo(right, rowBottom + 2);
        path.lineTo(right, bottom - 2);
        path.lineTo(right - 2, bottom);
        path.lineTo(left + 2, bottom);
        path.lineTo(left, bottom - 2);
        path.closeSubpath();
        return path;
    };
    // The page's cut corners show the background.
    p.setPen(background);
    p.drawLine(left, rowBottom, left + 2, rowBottom);
    p.drawLine(right - 2, rowBottom, right, rowBottom);
    p.drawLine(left, bottom, left + 2, bottom);
    p.drawLine(right - 2, bottom, right, bottom);

    int lastVisible = -1;
    bool allFit = false;
    bool none = false;
    FindLastVisible(&lastVisible, &allFit, &none, false);
    if (none) {
        p.setPen(selLine);
        p.setBrush(selFill);
        p.drawPath(pagePath());
        return;
    }
    const int firstDrawn = (m_firstVisible > 0 && m_sliver > 0) ? m_firstVisible - 1 : m_firstVisible;
    // Unselected tabs from right to left, so each overlaps the one to its right.
    for (int i = lastVisible; i >= firstDrawn; --i) {
        if (i == m_curSel)
            continue;
        QRect r;
        QPoint end;
        if (!GetTabRect(i, &r, false, false, &end))
            continue;
        const int tl = r.x();
        const int tt = r.y();
        const int tr = r.x() + r.width();
        QPainterPath path;
        if (i == m_firstVisible - 1) {
            // The sliver: a zigzag left edge, no content.
            path.moveTo(tl + 1, rowBottom);
            int y = rowBottom;
            bool side = false;
            while (y > tt + 3) {
                y -= 3;
                path.lineTo(tl + 1 + (side ? 1 : 0), y);
                side = !side;
            }
            path.lineTo(tl + 1, tt);
            path.lineTo(tr, tt);
            path.lineTo(end.x(), end.y());
            path.lineTo(end.x(), rowBottom);
            path.closeSubpath();
            p.setPen(line);
            p.setBrush(fill);
            p.drawPath(path);
            continue;
        }
        path.moveTo(tl, rowBottom);
        path.lineTo(tl, tt + 2);
        path.lineTo(tl + 2, tt);
        path.lineTo(tr, tt);
        path.lineTo(end.x(), end.y());
        path.lineTo(end.x(), rowBottom);
        path.closeSubpath();
        p.setPen(line);
        p.setBrush(fill);
        p.drawPath(path);
        drawContent(p, m_tabs[i], QRect(tl + m_indent, tt, tr - tl - m_indent, rowBottom - tt));
    }
    QRect cur;
    QPoint curEnd;
    const bool curDrawn = m_curSel >= firstDrawn && m_curSel <= lastVisible
                          && GetTabRect(m_curSel, &cur, false, false, &curEnd);
    p.setPen(selLine);
    p.setBrush(selFill);
    if (!curDrawn) {
        p.drawPath(pagePath());
        return;
    }
    const int tl = cur.x();
    const int tt = cur.y();
    const int tr = cur.x() + cur.width();
    QPainterPath path;
    path.moveTo(left, rowBottom + 2);
    path.lineTo(tl == left ? left : left + 2, rowBottom);
    path.lineTo(tl, rowBottom);
    if (m_curSel == m_firstVisible - 1) {
        int y = rowBottom;
        bool side = false;
        while (y > tt + 3) {
            y -= 3;
            path.lineTo(tl + (side ? 1 : 0), y);
            side = !side;
        }
        path.lineTo(tl, tt);
    } else {
        path.lineTo(tl, tt + 2);
        path.lineTo(tl + 2, tt);
    }
    path.lineTo(tr, tt);
    path.lineTo(curEnd.x(), curEnd.y());
    path.lineTo(curEnd.x(), rowBottom);
    path.lineTo(right - 2, rowBottom);
    path.lineTo(right, rowBottom + 2);
    path.lineTo(right, bottom - 2);
    path.lineTo(right - 2, bottom);
    path.lineTo(left + 2, bottom);
    path.lineTo(left, bottom - 2);
    path.closeSubpath();
    p.drawPath(path);
    // The tab's bottom joins the page: cover the outline beneath it.
    p.setPen(selFill);
    p.drawLine(tl + 1, rowBottom, std::max(tl + 1, curEnd.x() - 1), rowBottom);
    if (m_curSel != m_firstVisible - 1)
        drawContent(p, m_tabs[m_curSel], QRect(tl + m_indent, tt, tr - tl - m_indent, rowBottom - tt));
    if (m_hasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = cur.adjusted(2, 2, -2, -2);
        focus.palette.setColor(QPalette::WindowText, Qt::black);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(focus.rect.adjusted(0, 0, -1, -1));
    }
}

void CUTabCtl::drawStyle3d(QPainter &p)
{
    const QRect b = Bounds();
    const QColor hi = colour(&CUTabCtlSink::HighlightColour);
    const QColor light = colour(&CUTabCtlSink::LightColour);
    const QColor shadow = colour(&CUTabCtlSink::ShadowColour);
    const QColor dark = colour(&CUTabCtlSink::DarkShadowColour);
    const int rowBottom = b.top() + m_tabHeight;
    const QRect page(b.left(), rowBottom, b.width(), b.height() - m_tabHeight);
    if (m_style == 2)
        p.fillRect(page, colour(&CUTabCtlSink::SelectedTabFill3d));
    auto frame = [&](const QRect &r, int depth) {
        for (int d = 0; d < depth; ++d) {
            const QRect q = r.adjusted(d, d, -d - 1, -d - 1);
            p.setPen(d == 0 ? hi : light);
            p.drawLine(q.topLeft(), q.topRight());
            p.drawLine(q.topLeft(), q.bottomLeft());
            p.setPen(d == 0 ? dark : shadow);
            p.drawLine(q.bottomLeft(), q.bottomRight());
            p.drawLine(q.topRight(), q.bottomRight());
        }
    };
    frame(page, m_style == 2 ? 2 : 1);
    int last = -1;
    bool allFit = false;
    bool none = false;
    FindLastVisible(&last, &allFit, &none, false);
    for (int i = std::max(0, m_firstVisible); i <= last; ++i) {
        QRect r;
        if (!GetTabRect(i, &r))
            continue;
        const bool current = i == m_curSel;
        if (current)
            r.adjust(0, -2, 0, 0);
        if (m_style == 2)
            p.fillRect(r.adjusted(1, 1, -1, 0), colour(current ? &CUTabCtlSink::SelectedTabFill3d
                                                               : &CUTabCtlSink::UnselectedTabFill3d));
        p.setPen(hi);
        if (i != m_curSel + 1 || m_curSel < 0)
            p.drawLine(r.left(), r.bottom(), r.left(), r.top() + 2);
        p.drawLine(r.left() + 2, r.top(), r.right() - 1, r.top());
        p.setPen(dark);
        p.drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
        if (current) {
            p.setPen(colour(m_style == 2 ? &CUTabCtlSink::SelectedTabFill3d : &CUTabCtlSink::BackgroundColour));
            p.drawLine(r.left() + 1, rowBottom, r.right() - 1, rowBottom);
        }
        drawContent(p, m_tabs[i], QRect(r.left() + m_indent, r.top() + 1, r.width() - m_indent - 2, r.height()));
    }
}
