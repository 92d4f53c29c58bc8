#include "ui/ubutton.h"

#include "core/ui/utmenu.h"
#include "ui/syscolour.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// The shared 16 x 16 image list of the main frame's tool bar pictures.
const QList<QIcon> &sharedImageList()
{
    static const QList<QIcon> list = UtCreateButtonImageList();
    return list;
}

QBrush checkerBrush()
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    const QRgb light = UtGetSysQColor(SysBtnHighlight).rgb();
    const QRgb face = UtGetSysQColor(SysBtnFace).rgb();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, ((x + y) & 1) ? face : light);
    return QBrush(pattern);
}

} // namespace

CUButton::CUButton(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover, false);
    setFocusPolicy(Qt::TabFocus);
}

CUButton::~CUButton()
{
    m_hoverTimer.stop();
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

QSize CUButton::sizeHint() const
{
    if (m_cellWidth > 0 && m_cellHeight > 0)
        return QSize(m_cellWidth + 6, m_cellHeight + 6);
    return QSize(22, 22);
}

QPixmap CUButton::pictureFor(int id, bool disabledLook) const
{
    const qreal dpr = devicePixelRatioF();
    if (disabledLook && m_stripKind == 4 && UiImageCells(id) >= 2)
        return UiLoadImage(id, 1, dpr);
    return UiLoadImage(id, 0, dpr);
}

bool CUButton::loadBitmaps()
{
    for (int i = 0; i < 3; ++i) {
        m_images[i][0] = QPixmap();
        m_images[i][1] = QPixmap();
        if (m_imageIds[i] <= 0)
            continue;
        m_images[i][0] = pictureFor(m_imageIds[i], false);
        if (m_images[i][0].isNull())
            return false;
        if (m_stripKind == 4)
            m_images[i][1] = pictureFor(m_imageIds[i], true);
    }
    return true;
}

bool CUButton::Create(const QRect &rect, QWidget *parent, int id, CUButtonSink *sink, int cellWidth,
                      int cellHeight, int image, int stripKind, int options, int secondImage,
                      int thirdImage)
{
    if (!parent)
        return false;
    m_options = options;
    if (m_options & OptImageList) {
        m_imageIndex = image;
        image = 0;
    }
    if (m_options & OptLink)
        setCursor(Qt::PointingHandCursor);
    setParent(parent);
    setGeometry(rect);
    m_id = id;
    setObjectName(QString::number(id));
    setMouseTracking(true);
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    m_stripKind = stripKind;
    m_imageIds[0] = image;
    m_imageIds[1] = secondImage;
    m_imageIds[2] = thirdImage;
    if (!(m_options & OptSwatch) && !loadBitmaps()) {
        hide();
        setParent(nullptr);
        return false;
    }
    m_state = isEnabled() ? StateUp : StateDisabled;
    m_sink = sink;
    show();
    return true;
}

void CUButton::SetColor(ColorRef colour, bool redraw)
{
    m_colour = colour;
    m_noColour = false;
    if (redraw)
        update();
}

void CUButton::SetNoColor(bool noColour, bool redraw)
{
    m_noColour = noColour;
    if (redraw)
        update();
}

void CUButton::SetAlternateImage(bool alternate, bool redraw, bool updateNow)
{
    m_alternate = alternate;
    if (redraw)
        update();
    if (updateNow)
        repaint();
}

bool CUButton::SetBitmaps(int mainId, int secondId, int thirdId)
{
    m_imageIds[0] = mainId;
    m_imageIds[1] = secondId;
    m_imageIds[2] = thirdId;
    const bool ok = loadBitmaps();
    update();
    return ok;
}

void CUButton::setState(int state)
{
    if (m_state == state)
        return;
    m_state = state;
    repaint();
}

void CUButton::CancelPress()
{
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_pressing = false;
    m_pressedTracking = false;
    m_state = StateUp;
    repaint();
}

void CUButton::ScheduleHotReset()
{
    m_hoverTimer.stop();
    if ((m_options & OptHotLatch) && m_state == StateHot)
        m_hoverTimer.start(1, this);
}

void CUButton::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_hoverTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_hoverTimer.stop();
    if (m_state == StateHot)
        setState(StateUp);
}

void CUButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || (m_options & OptLink) || !isEnabled()
        || m_state == StateDisabled)
        return;
    if (m_sink && !m_sink->OnButtonMayPress(this))
        return;
    if ((m_state != StateUp && m_state != StateHot) || m_pressing)
        return;
    QWidget *grabber = QWidget::mouseGrabber();
    if (grabber && grabber != this)
        return;
    m_pressedTracking = true;
    m_pressing = true;
    m_inside = rect().contains(event->position().toPoint());
    setState(m_inside ? StatePressed : StateUp);
    if (m_sink)
        m_sink->OnButtonPressed(this);
}

void CUButton::mouseMoveEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (isTrackingStyle()) {
        if (!m_tracking && isEnabled()) {
            m_tracking = true;
            update();
        }
        if (m_pressing && inside != m_inside)
            update();
    }
    if (m_pressing) {
        m_inside = inside;
        if (m_state != StateHot)
            setState(inside ? StatePressed : StateUp);
    } else {
        m_inside = inside;
    }
}

void CUButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_options & OptLink) {
        if (isEnabled() && rect().contains(event->position().toPoint()) && m_sink)
            m_sink->OnButtonClicked(this);
        return;
    }
    if (!m_pressing)
        return;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_pressing = false;
    m_pressedTracking = false;
    const bool inside = rect().contains(event->position().toPoint());
    m_inside = inside;
    if (m_state == StatePressed) {
        setState((m_options & OptHotLatch) ? StateHot : StateUp);
        repaint();
        if (inside && m_sink)
            m_sink->OnButtonClicked(this);
    } else if (m_state == StateHot) {
        m_hoverTimer.stop();
        m_state = StateUp;
        repaint();
        if (m_sink)
            m_sink->OnButtonClicked(this);
    }
}

void CUButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (isTrackingStyle() && !m_tracking && isEnabled()) {
        m_tracking = true;
        update();
    }
}

void CUButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_tracking)
        return;
    m_tracking = false;
    update();
    if (m_sink) {
        m_inLeave = true;
        m_sink->OnButtonMouseLeft(this);
        m_inLeave = false;
    }
}

void CUButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        if (m_sink)
            m_sink->OnButtonClicked(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CUButton::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_hasFocus = true;
    update();
}

void CUButton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_hasFocus = false;
    update();
}

void CUButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            m_state = StateDisabled;
            if (QWidget::mouseGrabber() == this)
                releaseMouse();
            m_pressing = false;
            m_pressedTracking = false;
            m_tracking = false;
        } else {
            m_state = StateUp;
        }
        repaint();
    } else if (event->type() == QEvent::PaletteChange && !(m_options & (OptSwatch | OptLink))) {
        loadBitmaps();   // the pictures follow the button colours
    }
}

void CUButton::paintBackground(QPainter &p)
{
    const QRect r = rect();
    if (m_options & OptLink) {
        ColorRef colour = 0xFFFFFF;
        if (m_sink && m_sink->OnButtonEraseBkgnd(this, &colour))
            p.fillRect(r, ColorRefToQColor(colour));
        return;
    }
    if (m_options & OptThemed) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = r.adjusted(-1, -1, 1, 1);
        option.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
        if (!isEnabled())
            option.state &= ~QStyle::State_Enabled;
        else if (m_pressing ? (m_pressedTracking ? m_inside : m_tracking) : false)
            option.state |= QStyle::State_Sunken;
        else if (m_tracking)
            option.state |= QStyle::State_MouseOver;
        option.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p, this);
        return;
    }
    if (m_state == StateHot)
        p.fillRect(r, checkerBrush());
    else
        p.fillRect(r, UtGetSysQColor(SysBtnFace));
}

void CUButton::paintBitmap(QPainter &p, bool shift)
{
    const int which = (m_alternate && !m_images[1][0].isNull()) ? 1 : 0;
    const bool disabled = m_state == StateDisabled || !isEnabled();
    QPixmap pixmap = disabled && m_stripKind == 4 && !m_images[which][1].isNull() ? m_images[which][1]
                                                                                   : m_images[which][0];
    if (pixmap.isNull())
        return;
    const int cw = m_cellWidth > 0 ? m_cellWidth : int(pixmap.width() / pixmap.devicePixelRatio());
    const int ch = m_cellHeight > 0 ? m_cellHeight : int(pixmap.height() / pixmap.devicePixelRatio());
    int x = (width() - cw + 1) / 2;
    int y = (height() - ch + 1) / 2;
    if (shift) {
        ++x;
        ++y;
    }
    p.drawPixmap(QRect(x, y, cw, ch), pixmap);
}

void CUButton::paintClassic(QPainter &p)
{
    const bool shift = m_state == StatePressed || m_state == StateHot;
    if (m_options & OptSwatch) {
        if (m_state != StateDisabled && isEnabled()) {
            const int inset = std::max(1, std::min(width(), height()) / 4);
            QRect swatch = rect().adjusted(inset, inset, -inset, -inset);
            if (shift)
                swatch.translate(1, 1);
            const qreal radius = swatch.height() / 4.0 / 2.0;
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(m_colour == 0 && !m_noColour ? Qt::white : Qt::black);
            p.setBrush(m_noColour ? QBrush(Qt::NoBrush) : QBrush(ColorRefToQColor(m_colour)));
            p.drawRoundedRect(swatch.adjusted(0, 0, -1, -1), radius, radius);
        }
    } else {
        paintBitmap(p, shift);
    }
    // Border: the client rectangle less one pixel on the right and bottom.
    const int r = width() - 1;
    const int b = height() - 1;
    if (m_state == StateUp || m_state == StateDisabled) {
        p.setPen(UtGetSysQColor(SysWindowFrame));
        p.drawLine(0, b - 1, r - 1, b - 1);
        p.drawLine(r - 1, 0, r - 1, b - 1);
        p.setPen(UtGetSysQColor(SysBtnHighlight));
        p.drawLine(0, 0, r - 2, 0);
        p.drawLine(0, 0, 0, b - 2);
        p.setPen(UtGetSysQColor(SysBtnShadow));
        p.drawLine(1, b - 2, r - 2, b - 2);
        p.drawLine(r - 2, 1, r - 2, b - 2);
    } else {
        p.setPen(UtGetSysQColor(SysBtnShadow));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, r - 1, b - 1);
    }
}

void CUButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
    const bool disabled = m_state == StateDisabled || !isEnabled();
    if (m_options & OptDropArrow) {
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = rect().adjusted(2, 2, -2, -2);
        if (disabled)
            arrow.state &= ~QStyle::State_Enabled;
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
    } else if (m_imageIndex >= 0) {
        const QList<QIcon> &list = sharedImageList();
        if (m_imageIndex < list.size()) {
            const QRect target((width() - 16) / 2, (height() - 16) / 2, 16, 16);
            list[m_imageIndex].paint(&p, target, Qt::AlignCenter, disabled ? QIcon::Disabled : QIcon::Normal);
        }
    } else if (m_options & OptLink) {
        int which = 0;
        if (disabled && m_imageIds[1] > 0)
            which = 1;
        else if (m_tracking && m_imageIds[2] > 0)
            which = 2;
        const QPixmap &pixmap = m_images[which][0];
        if (!pixmap.isNull()) {
            const int cw = m_cellWidth > 0 ? m_cellWidth : int(pixmap.width() / pixmap.devicePixelRatio());
            const int ch = m_cellHeight > 0 ? m_cellHeight : int(pixmap.height() / pixmap.devicePixelRatio());
            p.drawPixmap(QRect(0, 0, cw, ch), pixmap);
        }
    } else if ((m_options & OptSwatch) || !(m_options & OptThemed)) {
        paintClassic(p);
    } else {
        paintBitmap(p, false);
    }
    if (m_hasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}
