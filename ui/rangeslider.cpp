#include "ui/rangeslider.h"

#include "core/ui/utdraw.h"
#include "ui/kitcolours.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWindow>

CUSlider::CUSlider(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CUSlider::~CUSlider()
{
    if (m_sink)
        m_sink->OnSliderDestroyed(this);
}

bool CUSlider::Create(QWidget *parent, CUSliderSink *sink, const QFont *font, ColorRef background,
                      ColorRef line, ColorRef highlight, const Rect &rect)
{
    if (!parent || !sink)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("QKSlider"));
    m_sink = sink;
    if (font)
        setFont(*font);
    m_background = background;
    m_line = line;
    m_highlight = highlight;
    setGeometry(rect.ToQRect());
    RecalcLayout(100);
    show();
    return true;
}

void CUSlider::SetRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
    if (m_span > m_max - m_min)
        m_span = m_max - m_min;
    if (m_value - m_span < m_min)
        m_value = m_min + m_span;
    else if (m_value > m_max)
        m_value = m_max;
}

void CUSlider::SetValue(int value, bool notify)
{
    SetValueAndSpan(value, m_span, notify);
}

void CUSlider::SetSpan(int span, bool notify)
{
    SetValueAndSpan(m_value, span, notify);
}

void CUSlider::SetValueAndSpan(int value, int span, bool notify)
{
    if (value == m_value && span == m_span)
        return;
    m_value = value;
    m_span = span;
    repaint();
    if (notify && m_sink)
        m_sink->OnSliderChanged(this);
}

void CUSlider::RecalcLayout(int labelStep)
{
    const QFontMetrics fm(font());
    const int w8888 = fm.horizontalAdvance(QStringLiteral("8888"));
    const int firstLabel = m_min - m_min % labelStep;
    m_sideMargin = qMax(m_minSideMargin, fm.horizontalAdvance(QString::number(firstLabel)) / 2 + 2);
    m_sideMargin = qMax(m_sideMargin, w8888);
    m_thumbW = (w8888 - 1) / 2;
    m_thumbH = fm.height() * 3 / 2;
    const int rangeTop = m_thumbW / 2 - m_thumbH - 1; // relative to the bottom
    const int rangeH = -1 - rangeTop;
    const int inset = rangeH >= 8 ? 3 : 0;
    const int trackTopToBottom = -rangeTop - inset;
    m_preferredHeight = m_labelGap + m_trackGap + m_longTick + fm.height() + trackTopToBottom;
}

QRect CUSlider::RangeRect() const
{
    const int bottom = height();
    const int top = bottom + m_thumbW / 2 - m_thumbH - 1;
    const int l = PositionOf(m_value - m_span);
    const int r = PositionOf(m_value);
    return QRect(l, top, qMax(0, r - l), qMax(0, bottom - 1 - top));
}

QRect CUSlider::TrackRect() const
{
    const int bottom = height();
    int top = bottom + m_thumbW / 2 - m_thumbH - 1;
    int bot = bottom - 1;
    if (bot - top >= 8) {
        top += 3;
        bot -= 3;
    }
    return QRect(m_sideMargin, top, qMax(0, width() - 2 * m_sideMargin), qMax(0, bot - top));
}

int CUSlider::PositionOf(int n) const
{
    const QRect t = TrackRect();
    const int range = m_max - m_min + 1;
    return t.left() + (range > 0 ? MulDiv(t.width(), n - m_min, range) : 0);
}

int CUSlider::NumberAt(int x) const
{
    const QRect t = TrackRect();
    if (t.width() <= 0)
        return m_min;
    return m_min + MulDiv(m_max - m_min, x - t.left(), t.width());
}

QRect CUSlider::ThumbAt(int position) const
{
    return QRect(position - m_thumbW / 2, height() - m_thumbH, m_thumbW, m_thumbH);
}

QRect CUSlider::LowerThumbRect() const
{
    return ThumbAt(PositionOf(m_value - m_span));
}

QRect CUSlider::UpperThumbRect() const
{
    return ThumbAt(PositionOf(m_value));
}

int CUSlider::HitTest(const QPoint &p) const
{
    if (LowerThumbRect().contains(p))
        return 1;
    if (UpperThumbRect().contains(p))
        return 2;
    if (RangeRect().contains(p))
        return 3;
    return 0;
}

void CUSlider::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const int part = event->button() == Qt::LeftButton ? HitTest(p) : 0;
    if (part == 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragPart = part;
    m_hot = part == 1 ? kLowerPressed : part == 2 ? kUpperPressed : kRangePressed;
    const int grabbed = part == 1 ? PositionOf(m_value - m_span) : PositionOf(m_value);
    m_dragOffset = grabbed - p.x();
    setFocus();
    repaint();
}

void CUSlider::DragTo(int x)
{
    int n = NumberAt(x + m_dragOffset);
    if (m_dragPart == 1) {
        n = qBound(m_min, n, m_max - minimumSpan);
        int span = m_value - n;
        if (snapTo5) {
            span = (span + 2) / 5 * 5;
            if (m_value - span >= m_min) {
                span = qMax(span, minimumSpan);
            } else {
                span -= 5;
                if (span < minimumSpan)
                    return;
            }
        } else if (span < minimumSpan) {
            return;
        }
        if (span != m_span)
            SetSpan(span, true);
    } else if (m_dragPart == 2) {
        if (snapTo5)
            n = (n + 2) / 5 * 5;
        n = qBound(minimumSpan + m_min, n, m_max);
        const int span = m_span + n - m_value;
        if (span >= minimumSpan && n != m_value)
            SetValueAndSpan(n, span, true);
    } else if (m_dragPart == 3) {
        if (snapTo5)
            n = (n + 2) / 5 * 5;
        n = qBound(m_span + m_min, n, m_max);
        if (n != m_value)
            SetValue(n, true);
    }
}

void CUSlider::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (m_dragPart) {
        DragTo(p.x());
        return;
    }
    const int part = HitTest(p);
    const int hot = part == 1 ? kLowerHot : part == 2 ? kUpperHot : part == 3 ? kRangeHot : kNone;
    if (hot != m_hot) {
        m_hot = hot;
        repaint();
    }
}

void CUSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragPart)
        return;
    m_dragPart = 0;
    const int part = HitTest(event->position().toPoint());
    m_hot = part == 1 ? kLowerHot : part == 2 ? kUpperHot : part == 3 ? kRangeHot : kNone;
    repaint();
}

void CUSlider::leaveEvent(QEvent *event)
{
    if (!m_dragPart && m_hot != kNone) {
        m_hot = kNone;
        repaint();
    }
    QWidget::leaveEvent(event);
}

void CUSlider::paintEvent(QPaintEvent *)
{
    // Through an off-screen pixmap, as the slider repaints while dragging.
    QPixmap buffer(size());
    QPainter p(&buffer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const QColor line = ColorRefToQColor(m_line);
    p.fillRect(rect(), ColorRefToQColor(m_background));
    const QRect track = TrackRect();
    p.fillRect(track, line);
    const QFontMetrics fm(font());
    const int tickBase = track.top() - m_trackGap;
    p.setPen(line);
    const int span = m_max - m_min;
    if (span > 0) {
        for (int n = m_min - ((m_min % 10) + 10) % 10; n <= m_max; n += 10) {
            if (n < m_min)
                continue;
            const int x = PositionOf(n);
            const bool longTick = n % 100 == 0;
            p.drawLine(x, tickBase, x, tickBase - (longTick ? m_longTick : m_shortTick));
            if (longTick && !showValues) {
                const QString label = QString::number(n);
                const int bottom = tickBase - m_longTick - m_labelGap;
                const int w = fm.horizontalAdvance(label);
                p.drawText(QRect(x - w / 2, bottom - fm.height(), w, fm.height()), Qt::AlignCenter, label);
            }
        }
    }
    // Range and thumbs: a rectangle and two arrows pointing up.
    const QColor face = palette().color(QPalette::Button);
    const QColor hotFace = palette().color(QPalette::Midlight);
    const bool rangeHot = m_hot == kRangeHot || m_hot == kRangePressed;
    p.setPen(line);
    p.setBrush(rangeHot ? hotFace : face);
    p.drawRect(RangeRect());
    auto arrow = [&](const QRect &r, bool hot) {
        const QPoint pts[5] = {QPoint(r.left(), r.bottom()), QPoint(r.left(), r.top() + r.height() / 3),
                               QPoint(r.center().x(), r.top()), QPoint(r.right(), r.top() + r.height() / 3),
                               QPoint(r.right(), r.bottom())};
        p.setBrush(hot ? hotFace : face);
        p.drawPolygon(pts, 5);
    };
    arrow(LowerThumbRect(), rangeHot || m_hot == kLowerHot || m_hot == kLowerPressed);
    arrow(UpperThumbRect(), rangeHot || m_hot == kUpperHot || m_hot == kUpperPressed);
    if (showValues) {
        const int bottom = tickBase - m_longTick - m_labelGap;
        const QString lower = QString::number(m_value - m_span);
        const QString upper = QString::number(m_value);
        const int lx = PositionOf(m_value - m_span);
        const int ux = PositionOf(m_value);
        p.drawText(QRect(lx - fm.horizontalAdvance(lower), bottom - fm.height(), fm.horizontalAdvance(lower),
                         fm.height()), Qt::AlignRight | Qt::AlignBottom, lower);
        p.drawText(QRect(ux, bottom - fm.height(), fm.horizontalAdvance(upper), fm.height()),
                   Qt::AlignLeft | Qt::AlignBottom, upper);
    }
    p.end();
    QPainter screen(this);
    screen.drawPixmap(0, 0, buffer);
}

// ---------------------------------------------------------------- size grip

CUResizeBox::CUResizeBox(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SizeFDiagCursor);
}

bool CUResizeBox::Create(QWidget *parent, const Rect &rect)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("QKResizeBox"));
    setGeometry(rect.ToQRect());
    show();
    return true;
}

bool CUResizeBox::CreateFromControl(QWidget *dialog, int controlId)
{
    if (!dialog)
        return false;
    QWidget *placeholder = dialog->findChild<QWidget *>(QString::number(controlId));
    if (!placeholder)
        return false;
    const QRect g(placeholder->mapTo(dialog, QPoint(0, 0)), placeholder->size());
    if (!Create(dialog, Rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height())))
        return false;
    stackUnder(placeholder);
    delete placeholder;
    return true;
}

void CUResizeBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), backgroundSlot < 0 ? palette().color(QPalette::Button) : KitSchemeColour(backgroundSlot));
    UtDrawSizeGrip(&p, Rect(0, 0, width() - 3, height() - 3));
}

void CUResizeBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QWidget *top = window();
    if (top->windowHandle() && top->windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge))
        return;
    m_tracking = true;
    m_pressGlobal = event->globalPosition().toPoint();
    m_startSize = top->size();
}

void CUResizeBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking)
        return;
    const QPoint d = event->globalPosition().toPoint() - m_pressGlobal;
    window()->resize(m_startSize + QSize(d.x(), d.y()));
}

void CUResizeBox::mouseReleaseEvent(QMouseEvent *)
{
    m_tracking = false;
}
