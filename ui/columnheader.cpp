#include "ui/columnheader.h"

#include "ui/kitcolours.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

QColor sysColour(const QWidget *w, QPalette::ColorRole role, bool enabled = true)
{
    return w->palette().color(enabled ? QPalette::Active : QPalette::Disabled, role);
}

} // namespace

CColumnHeader::CColumnHeader(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CColumnHeader::~CColumnHeader()
{
    DeleteAllColumns();
}

int CColumnHeader::PixelsToUnits(int pixels, int averageCharWidth)
{
    if (averageCharWidth <= 0)
        return 0;
    return pixels * 4 / averageCharWidth;
}

int CColumnHeader::UnitsToPixels(int units, int averageCharWidth)
{
    return units * averageCharWidth / 4;
}

bool CColumnHeader::Create(const Rect &rect, QWidget *parent, int id, const QCursor *resizeCursor,
                           const QFont *font, CColumnHeaderAdviseSink *sink, int lookFlags)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(id ? QString::number(id) : QStringLiteral("ColumnHeader"));
    setAccessibleName(QStringLiteral("ColumnHeader"));
    setGeometry(rect.ToQRect());
    if (font) {
        QWidget::setFont(*font);
    } else {
        QFont own(QStringLiteral("Tahoma"));
        own.setPointSize(9);
        QWidget::setFont(own);
    }
    m_noOuterLines = (lookFlags & kLookNoOuterLines) != 0;
    m_schemeLook = (lookFlags & kLookScheme) != 0;
    if (resizeCursor)
        m_resizeCursor = std::make_unique<QCursor>(*resizeCursor);
    m_sink = sink;
    m_state = kIdle;
    m_active = -1;
    m_created = true;
    RecalcMetrics(-1);
    show();
    return true;
}

void CColumnHeader::RecalcMetrics(int height)
{
    const QFontMetrics fm(font());
    m_wWidth = fm.horizontalAdvance(QStringLiteral("W"));
    if (height < 0) {
        m_height = fm.height() + fm.leading() + 4;
        m_textTop = fm.leading();
        m_autoHeight = true;
    } else {
        m_height = height;
        m_textTop = (height - fm.height()) / 2;
        m_autoHeight = false;
    }
    if (m_textTop < 1)
        m_textTop = 1;
    m_avgChar = fm.averageCharWidth();
    m_halfChar = m_avgChar / 2;
    if (m_avgChar < 2)
        m_avgChar = 2;
    if (m_halfChar < 2)
        m_halfChar = 2;
    updateGeometry();
}

QSize CColumnHeader::sizeHint() const
{
    return QSize(200, m_height);
}

void CColumnHeader::RecalcPixelEdges()
{
    for (auto &h : m_headings)
        if (h->units != -1)
            h->right = UnitsToPixels(h->units, m_avgChar);
}

void CColumnHeader::DestroyHeading(CColHdg *heading)
{
    if (m_sink && heading && heading->header == this)
        m_sink->ColumnRemoved(this, heading);
}

void CColumnHeader::DeleteAllColumns()
{
    for (auto &h : m_headings)
        DestroyHeading(h.get());
    m_headings.clear();
}

bool CColumnHeader::SetColumns(const CColHdgArray *columns, int mode)
{
    if (!m_created)
        return false;
    DeleteAllColumns();
    if (!columns) {
        update();
        return true;
    }
    m_unitsMode = true;
    const int count = int(columns->size());
    for (int i = 0; i < count; ++i) {
        const CColHdg &src = *(*columns)[i];
        auto h = std::make_unique<CColHdg>(src);
        if (mode == 0) {
            if (i == count - 1 && src.right == -1)
                h->units = -1;
            else
                h->units = PixelsToUnits(src.right, m_avgChar);
        } else {
            h->units = src.right;
        }
        h->pressed = 0;
        h->dirty = false;
        h->header = this;
        m_headings.push_back(std::move(h));
    }
    RecalcPixelEdges();
    MeasureColumns();
    update();
    return true;
}

bool CColumnHeader::InsertColumn(int index, const QString &text, int alignment, int width, void *owner)
{
    const int count = GetColumnCount();
    if (index == -1)
        index = count;
    if (text.isNull() || width < 0 || index < 0 || index > count)
        return false;
    auto h = std::make_unique<CColHdg>();
    h->text = text;
    h->alignment = alignment;
    h->right = (index == 0 ? 0 : m_headings[index - 1]->right) + width;
    h->units = 0;
    h->owner = owner;
    h->header = this;
    for (int i = index; i < count; ++i)
        if (m_headings[i]->right != -1)
            m_headings[i]->right += width;
    m_headings.insert(m_headings.begin() + index, std::move(h));
    m_unitsMode = false;
    MeasureColumns();
    update();
    return true;
}

void CColumnHeader::DeleteColumn(int index)
{
    if (index < 0 || index >= GetColumnCount())
        return;
    DestroyHeading(m_headings[index].get());
    m_headings.erase(m_headings.begin() + index);
    update();
    MeasureColumns();
}

bool CColumnHeader::SetColumn(int index, const QString &text, int alignment, bool clickable)
{
    CColHdg *h = GetColumn(index);
    if (!h)
        return false;
    h->text = text;
    h->alignment = alignment;
    h->clickable = clickable;
    MeasureColumns();
    update();
    return true;
}

void CColumnHeader::SetAllClickable(bool clickable)
{
    for (auto &h : m_headings)
        h->clickable = clickable;
    update();
}

void CColumnHeader::SetStretchLast(bool stretch)
{
    m_stretchLast = stretch;
    MeasureColumns();
    update();
}

CColHdg *CColumnHeader::GetColumn(int index) const
{
    if (index < 0 || index >= GetColumnCount())
        return nullptr;
    return m_headings[index].get();
}

int CColumnHeader::EffectiveRight(int index) const
{
    const CColHdg *h = GetColumn(index);
    if (!h)
        return 0;
    if (h->stretch || h->right < 0)
        return m_scroll + m_clientWidth + 5;
    return h->right;
}

bool CColumnHeader::SetColumnWidth(int index, int width, bool notify)
{
    CColHdg *h = GetColumn(index);
    if (!h)
        return false;
    const int oldRight = EffectiveRight(index);
    const int newRight = LeftEdge(index) + width;
    const int delta = newRight - oldRight;
    h->right = newRight;
    h->units = 0;
    m_unitsMode = false;
    for (int i = index + 1; i < GetColumnCount(); ++i)
        if (m_headings[i]->right != -1)
            m_headings[i]->right += delta;
    update();
    if (notify && m_sink) {
        m_sink->BeginResize(this);
        const int minimum = m_wWidth + m_halfChar;
        m_sink->Resizing(this, m_headings, 0, newRight, m_scroll, minimum, 0);
        m_sink->Resizing(this, m_headings, 0, newRight, m_scroll, minimum, 2);
        m_sink->EndResize(this, index);
    }
    return true;
}

int CColumnHeader::GetColumnWidth(int index, bool measured) const
{
    const CColHdg *h = GetColumn(index);
    if (!h)
        return 0;
    if (measured) {
        if (h->stretch)
            return qMax(h->textWidth, 25);
        const int right = h->right < 0 ? EffectiveRight(index) : h->right;
        return right - (index == 0 ? 0 : m_headings[index - 1]->right);
    }
    return EffectiveRight(index) - LeftEdge(index);
}

int CColumnHeader::LeastWidth(int index) const
{
    const CColHdg *h = GetColumn(index);
    if (!h)
        return 0;
    return qMax(h->leastWidth, h->textWidth + m_avgChar + m_halfChar + 1);
}

int CColumnHeader::GetTextWidth(int index) const
{
    return GetColumnWidth(index, false) - m_avgChar - m_halfChar - 1;
}

Rect CColumnHeader::GetColumnRect(int index) const
{
    if (!GetColumn(index))
        return Rect();
    const int left = index == 0 ? 0 : EffectiveRight(index - 1) + 1;
    return Rect(left, 0, EffectiveRight(index), m_height - 1);
}

Rect CColumnHeader::GetColumnScreenRect(int index) const
{
    Rect r = GetColumnRect(index);
    r.Offset(-m_scroll, 0);
    const QPoint tl = mapToGlobal(QPoint(r.left, r.top));
    return Rect(tl.x(), tl.y(), tl.x() + r.Width(), tl.y() + r.Height());
}

bool CColumnHeader::SetFont(const QFont &font, bool repaint)
{
    if (!m_created)
        return false;
    QWidget::setFont(font);
    MeasureColumns();
    RecalcMetrics(-1);
    if (m_unitsMode)
        RecalcPixelEdges();
    if (repaint)
        update();
    return true;
}

bool CColumnHeader::SetPointFont(const LogFont &lf)
{
    LogFont copy = lf;
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    copy.lfHeight = -MulDiv(lf.lfHeight, dpi, 720);
    return SetFont(UtLogFontToQFont(copy, dpi), true);
}

void CColumnHeader::MeasureColumns()
{
    const QFontMetrics fm(font());
    for (auto &h : m_headings) {
        h->textWidth = fm.horizontalAdvance(h->text);
        h->stretch = false;
    }
    if (m_stretchLast && !m_headings.empty())
        m_headings.back()->stretch = true;
}

void CColumnHeader::ResetScroll()
{
    if (m_scroll != 0) {
        m_scroll = 0;
        update();
    }
}

bool CColumnHeader::HitTest(int x, int y, int *column, bool *onEdge) const
{
    Q_UNUSED(y);
    const int xs = x + m_scroll;
    for (int i = GetColumnCount() - 1; i >= 0; --i) {
        const CColHdg &h = *m_headings[i];
        const int l = LeftEdge(i);
        if (h.stretch && m_stretchLast) {
            if (xs > l + 3) {
                *column = i;
                *onEdge = false;
                return true;
            }
            continue;
        }
        const int r = EffectiveRight(i);
        if (xs >= r - 3 && xs <= r + 3) {
            *column = i;
            *onEdge = true;
            return true;
        }
        // Strictly right of l + 3: a point three pixels right of a boundary
        // still belongs to the left column's edge.
        if (xs > l + 3 && xs <= r) {
            *column = i;
            *onEdge = false;
            return true;
        }
    }
    return false;
}

void CColumnHeader::TrackPress(int column, int x, int y)
{
    CColHdg *h = GetColumn(column);
    if (!h)
        return;
    const int l = LeftEdge(column);
    const int r = h->stretch ? m_scroll + width() : EffectiveRight(column);
    const int xs = x + m_scroll;
    const int pressed = (l < xs && xs <= r && y >= 0 && y < m_height) ? 1 : 0;
    if (pressed != h->pressed) {
        h->pressed = pressed;
        h->dirty = true;
        repaint();
    }
}

void CColumnHeader::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    int column = -1;
    bool edge = false;
    if (m_state != kIdle || !HitTest(x, y, &column, &edge))
        return;
    QWidget *grabber = QWidget::mouseGrabber();
    if (grabber && grabber != this)
        return;
    if (!edge) {
        if (!m_headings[column]->clickable)
            return;
        m_state = kHeld;
        m_active = column;
        TrackPress(column, x, y);
    } else {
        m_active = column;
        m_state = kDragging;
        if (m_resizeCursor)
            setCursor(*m_resizeCursor);
        if (m_sink) {
            m_sink->BeginResize(this);
            m_sink->Resizing(this, m_headings, column, x, m_scroll, m_wWidth + m_halfChar, 0);
        }
    }
}

void CColumnHeader::mouseMoveEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    if (m_state == kHeld)
        TrackPress(m_active, x, y);
    else if (m_state == kDragging) {
        if (m_sink)
            m_sink->Resizing(this, m_headings, m_active, x, m_scroll, m_wWidth + m_halfChar, 1);
    } else
        UpdateCursor(x, y);
}

void CColumnHeader::UpdateCursor(int x, int y)
{
    if (!m_resizeCursor)
        return;
    int column = -1;
    bool edge = false;
    if (HitTest(x, y, &column, &edge) && edge)
        setCursor(*m_resizeCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void CColumnHeader::mouseReleaseEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    m_releaseMods = event->modifiers();
    if (event->button() == Qt::LeftButton) {
        const int column = m_active;
        if (m_state == kHeld) {
            m_state = kIdle;
            m_active = -1;
            CColHdg *h = GetColumn(column);
            if (h && h->pressed) {
                h->pressed = 0;
                h->dirty = true;
                repaint();
                if (m_sink)
                    m_sink->Click(this, column);
            }
        } else if (m_state == kDragging) {
            m_state = kIdle;
            m_active = -1;
            if (m_sink) {
                m_userResizing = true;
                m_sink->Resizing(this, m_headings, column, x, m_scroll, m_wWidth + m_halfChar, 2);
                m_sink->EndResize(this, column);
                m_userResizing = false;
            }
            setCursor(Qt::ArrowCursor);
        }
        m_active = -1;
        return;
    }
    if (event->button() == Qt::RightButton) {
        int column = -1;
        bool edge = false;
        QWidget *grabber = QWidget::mouseGrabber();
        if (m_state == kIdle && m_active == -1 && HitTest(x, y, &column, &edge) && !edge
            && (!grabber || grabber == this) && m_headings[column]->clickable && m_sink)
            m_sink->RightClick(this, column);
    }
}

void CColumnHeader::resizeEvent(QResizeEvent *event)
{
    m_clientWidth = width();
    if (m_stretchLast)
        update();
    QWidget::resizeEvent(event);
}

void CColumnHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void CColumnHeader::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const bool enabled = isEnabled();
    const QColor face = m_schemeLook ? KitSchemeColour(57) : sysColour(this, QPalette::Button);
    p.fillRect(event->rect(), face);
    const QColor frame = m_schemeLook ? KitSchemeColour(58) : sysColour(this, QPalette::Shadow);
    const QColor light = m_schemeLook ? KitSchemeColour(59) : sysColour(this, QPalette::Light);
    const QColor shadow = m_schemeLook ? KitSchemeColour(60) : sysColour(this, QPalette::Mid);
    const QColor text = sysColour(this, QPalette::ButtonText, enabled);
    p.translate(-m_scroll, 0);
    const QFontMetrics fm(font());
    auto raised = [&](const QRect &r, bool clickable) {
        if (!m_noOuterLines) {
            p.setPen(frame);
            if (clickable) {
                p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
                p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            } else {
                p.drawLine(r.left(), r.bottom(), r.right() + 1, r.bottom());
            }
        }
        p.setPen(light);
        p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        if (!m_noOuterLines) {
            p.setPen(shadow);
            p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
            p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
        }
    };
    for (int i = 0; i < GetColumnCount(); ++i) {
        CColHdg &h = *m_headings[i];
        h.dirty = false;
        Rect r = GetColumnRect(i);
        if (h.stretch) {
            r.right = width() + m_scroll + 4;
            if (r.right < r.left)
                continue;
        }
        if (i == 0)
            r.left = 0;
        const QRect qr(r.left, 0, r.Width() + 1, m_height);
        if (h.pressed) {
            if (!m_noOuterLines) {
                p.setPen(shadow);
                p.drawRect(qr.adjusted(0, 0, -1, -1));
            }
        } else {
            raised(qr, h.clickable);
        }
        const int top = m_textTop + (h.pressed ? 1 : 0);
        if (top >= m_height || qr.width() <= 0)
            continue;
        QRect tr;
        int flags = Qt::AlignTop | Qt::TextSingleLine;
        if (h.alignment == 0) {
            tr = QRect(qr.left() + m_avgChar + (h.pressed ? 1 : 0), top,
                       qr.width() - m_avgChar - m_halfChar, m_height - top);
            flags |= Qt::AlignLeft;
        } else if (h.alignment >= 2 && h.alignment <= 5) {
            tr = QRect(qr.left() + (h.pressed ? 1 : 0), top, qr.width(), m_height - top);
            flags |= Qt::AlignHCenter;
        } else {
            tr = QRect(qr.left() + m_avgChar, top,
                       qr.width() - m_avgChar - m_halfChar + (h.pressed ? 1 : 0), m_height - top);
            flags |= Qt::AlignRight;
        }
        const QString shown = h.stretch ? h.text : fm.elidedText(h.text, Qt::ElideRight, tr.width());
        if (!enabled) {
            p.setPen(light);
            p.drawText(tr.translated(1, 1), flags, shown);
            p.setPen(sysColour(this, QPalette::WindowText, false));
        } else {
            p.setPen(text);
        }
        p.drawText(tr, flags, shown);
    }
    if (!m_stretchLast) {
        const int left = GetColumnCount() ? EffectiveRight(GetColumnCount() - 1) + 1 : 0;
        const int right = width() + m_scroll;
        if (right > left) {
            const QRect qr(left, 0, right - left + 1, m_height);
            p.setPen(frame);
            p.drawLine(qr.left(), qr.bottom(), qr.right(), qr.bottom());
            p.setPen(light);
            p.drawLine(qr.left(), qr.top(), qr.right(), qr.top());
            p.drawLine(qr.left(), qr.top(), qr.left(), qr.bottom() - 1);
            p.setPen(shadow);
            p.drawLine(qr.left() + 1, qr.bottom() - 1, qr.right(), qr.bottom() - 1);
        }
    }
}
