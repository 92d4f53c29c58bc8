#include "ui/utextlink.h"

#include "core/ui/utdraw.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"
#include "ui/syscolour.h"

#include <QFontMetrics>

#include <cmath>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CUTextLink::CUTextLink(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

CUTextLink::~CUTextLink() = default;

bool CUTextLink::Create(QWidget *parent, bool useParentFont, const QRect &rect, CUTextLinkSink *sink,
                        int backgroundSource, int backgroundIndex)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("-1"));
    setGeometry(rect);
    m_bgSource = backgroundSource;
    m_bgIndex = backgroundIndex;
    m_sink = sink;
    m_clickable = true;
    if (useParentFont) {
        QFont underlined = parent->font();
        underlined.setUnderline(true);
        SetFonts(parent->font(), underlined);
    }
    show();
    return true;
}

void CUTextLink::SetFonts(const QFont &normal, const QFont &underlined)
{
    m_font = std::make_unique<QFont>(normal);
    m_underlined = std::make_unique<QFont>(underlined);
    Refit(true);
}

void CUTextLink::DeleteFonts()
{
    m_font.reset();
    m_underlined.reset();
}

QFont CUTextLink::GetFont() const
{
    if (m_font)
        return *m_font;
    const QFont *pref = GetPrefFont(FontLink);
    return pref ? *pref : font();
}

QFont CUTextLink::PaintFont() const
{
    if (m_clickable && (m_hot || m_alwaysUnderline)) {
        if (m_underlined)
            return *m_underlined;
        const QFont *pref = GetPrefFont(FontLinkUnderlined);
        return pref ? *pref : font();
    }
    return GetFont();
}

QColor CUTextLink::BackgroundColour() const
{
    if (m_bgSource == ColourSystem)
        return UtGetSysQColor(m_bgIndex);
    if (m_bgSource == ColourTable)
        return Col_QColor(m_bgIndex);
    return QColor(Qt::white);
}

QColor CUTextLink::TextColour() const
{
    return Col_QColor(m_alternate ? m_altTextColour : m_textColour);
}

void CUTextLink::SetAlternateLook(bool on)
{
    m_alternate = on;
    update();
}

void CUTextLink::SetAlwaysUnderline(bool on)
{
    m_alwaysUnderline = on;
    update();
}

void CUTextLink::SetTextColourIndexes(int normal, int alternate)
{
    m_textColour = normal;
    m_altTextColour = alternate;
    update();
}

void CUTextLink::SetText(const QString &text, bool repaintWhenMoved, bool rightAligned, bool force)
{
    if (!force && QString::localeAwareCompare(text, m_text) == 0 && text.size() == m_text.size())
        return;
    m_text = text;
    m_rightAligned = rightAligned;
    // The widget's own font is the one it draws with, so that whoever asks
    // the link for its font or metrics measures what the user sees.
    const QFont drawn = GetFont();
    if (font() != drawn)
        setFont(drawn);
    // Measured as the paint will draw it (fractional advances rounded up),
    // so a fitted text is never cut short.
    const QFontMetricsF metrics(drawn, this);
    const QRect old = geometry();
    const int h = int(std::ceil(metrics.height())) + 4;
    const int w = int(std::ceil(metrics.horizontalAdvance(m_text))) + 8;
    const QRect fitted = rightAligned ? QRect(old.x() + old.width() - w, old.y(), w, h)
                                      : QRect(old.x(), old.y(), w, h);
    if (fitted != old) {
        setGeometry(fitted);
        if (repaintWhenMoved && parentWidget())
            parentWidget()->update(old);
    }
    update();
}

void CUTextLink::Refit(bool repaintWhenMoved)
{
    SetText(m_text, repaintWhenMoved, m_rightAligned, true);
}

void CUTextLink::paintEvent(QPaintEvent *)
{
    ++m_paintCount;
    QPainter p(this);
    const QColor background = BackgroundColour();
    const QRect r = rect();
    if (m_text.isEmpty()) {
        p.fillRect(r, background);
        return;
    }
    // The text is drawn opaque, so only the bands around it need filling.
    p.fillRect(r, background);
    p.setFont(PaintFont());
    p.setPen(TextColour());
    const QRect textRect = r.adjusted(4, 2, -4, -2);
    const QString shown = p.fontMetrics().elidedText(m_text, Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (m_hasFocus && m_showFocusRect) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void CUTextLink::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_hot) {
        m_hot = true;
        update();
    }
}

void CUTextLink::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_hot) {
        m_hot = false;
        update();
    }
}

namespace {
int mouseFlags(const QMouseEvent *event)
{
    return int(event->buttons()) | (int(event->modifiers()) >> 16);
}
} // namespace

void CUTextLink::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_buttonDown = true;
    if (m_clickable && m_sink) {
        const QPoint pos = event->position().toPoint();
        m_sink->OnLinkButtonDown(this, mouseFlags(event), pos.x(), pos.y());
    }
}

void CUTextLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_buttonDown)
        return;
    m_buttonDown = false;
    if (m_clickable && m_sink) {
        const QPoint pos = event->position().toPoint();
        m_sink->OnLinkClicked(this, mouseFlags(event), pos.x(), pos.y());
    }
}

void CUTextLink::keyPressEvent(QKeyEvent *event)
{
    // Every key goes to the owner; the link itself does nothing with keys.
    if (m_sink)
        m_sink->OnLinkKeyDown(this, event->key(), event->isAutoRepeat() ? 2 : 1, int(event->modifiers()));
    event->accept();
}

void CUTextLink::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_hasFocus = true;
    update();
}

void CUTextLink::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_hasFocus = false;
    update();
}

// ---------------------------------------------------------------------------

CUTextLine::CUTextLine(QWidget *parent) : QWidget(parent) {}

bool CUTextLine::Create(QWidget *parent, const QRect &rect, bool themed)
{
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(rect);
    // The themed texture is the parent's background showing through.
    m_themed = themed;
    setAutoFillBackground(false);
    show();
    return true;
}

bool CUTextLine::CreateOverControl(QWidget *parent, int controlId, bool themed)
{
    if (!parent)
        return false;
    QWidget *control = parent->findChild<QWidget *>(QString::number(controlId));
    if (!control)
        return false;
    QString text = control->property("text").toString();
    const QFont controlFont = control->font();
    const QRect rect = control->geometry();
    if (!Create(parent, rect, themed))
        return false;
    setObjectName(QString::number(controlId));
    SetFont(controlFont);
    SetText(text.remove(QLatin1Char('&')));
    stackUnder(control);
    control->hide();
    control->deleteLater();
    control->setObjectName(QString());
    return true;
}

void CUTextLine::SetFont(const QFont &f)
{
    setFont(f);
    m_hasFont = true;
    measure();
    update();
}

void CUTextLine::SetText(const QString &text)
{
    m_caption = text;
    measure();
    update();
}

void CUTextLine::measure()
{
    if (!m_hasFont) {
        m_captionHeight = 0;
        m_captionWidth = 0;
        m_indent = 0;
        return;
    }
    const QFontMetrics metrics(font());
    m_captionHeight = metrics.height();
    m_captionWidth = m_caption.isEmpty() ? 0 : metrics.horizontalAdvance(m_caption);
    m_indent = 2 * UtAverageCharWidth(metrics);
}

void CUTextLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_themed)
        p.fillRect(rect(), UtGetSysQColor(SysBtnFace));
    const QColor light = UtGetSysQColor(SysBtnHighlight);
    const QColor shadow = UtGetSysQColor(SysBtnShadow);
    const int left = 0;
    const int right = width();
    const int y = m_captionHeight / 2;
    const bool caption = !m_caption.isEmpty();
    const int x1 = caption ? left + m_indent - 3 : right;
    // The etched line's pixels [from, to] of row `row`, filled as a whole
    // pixel row: a line drawn with a one-pixel pen is centred on the row's
    // upper edge, half a pixel above it at a fractional screen scale.
    auto line = [&p](int from, int to, int row, const QColor &colour) {
        if (to >= from)
            p.fillRect(QRect(from, row, to - from + 1, 1), colour);
    };
    line(left + 1, x1 - 1, y, shadow);
    line(left, left, y, light);
    line(left, x1 - 1, y + 1, light);
    if (caption) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(left + m_indent, 0, m_captionWidth + 1, m_captionHeight),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
        const int x2 = left + m_indent + m_captionWidth + 3;
        if (x2 < right) {
            line(x2, right - 1, y + 1, light);
            line(x2, right - 2, y, shadow);
        }
    }
}
