#include "media/ui/meviewer.h"

#include "media/isimage.h"

#include "media/ui/mediadraw.h"
#include "model/records/mediaobject.h"
#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "model/schema/typenode.h"
#include "core/ui/utshell.h"
#include "core/ui/modalservice.h"
#include "model/schema/schematypeids.h"
#include "ui/clipformats.h"
#include "ui/commands/commandids.h"
#include "workspace/workspacehost.h"
#include "ui/colours.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

namespace {

constexpr int kViewerLine = 20;          // pixels per scroll line and wheel notch
constexpr int kViewerMinFrame = 9;       // smallest frame side while resizing
constexpr int kViewerAnimationMs = 1000;
constexpr int kViewerNotFoundColour = 97;
constexpr int kViewerThumbFill = 81;

int ViewerMulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const qint64 p = qint64(a) * b;
    return int((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

// A frame outline that shows on any picture: white underneath, black dots on top.
void ViewerDottedRect(QPainter &painter, const QRect &r)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(r);
}

} // namespace

CMeViewer::CMeViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Qk Viewer"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    emptyBackground = palette().color(QPalette::Button);
    m_animation = new QTimer(this);
    m_animation->setInterval(1);
    connect(m_animation, &QTimer::timeout, this, [this] { AnimationTick(); });
}

CMeViewer::~CMeViewer()
{
    StopAnimation();
    if (m_media)
        m_media->ReleaseLoad();
}

// ---------------------------------------------------------------------------
// Media and view

void CMeViewer::SetMediaObject(CMediaObject *media)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearHover();
    StopAnimation();
    if (m_media)
        m_media->ReleaseLoad();
    m_display = QImage();
    m_media = media;
    m_current = CMeHotArea();
    m_hotAreas.clear();
    m_mode = kModeNormal;
    m_modeRecord = nullptr;
    m_natural = m_displayed = Size();
    m_origin = Point();
    UpdateScrollBars(true, false);
    if (m_media) {
        m_media->AddLoadRef();
        ComputeView(false);
    }
    UpdateScrollBars(true, false);
    viewport()->update();
    QApplication::restoreOverrideCursor();
}

Size CMeViewer::FullClientSize() const
{
    int w = viewport()->width(), h = viewport()->height();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (verticalScrollBar()->isVisible())
        w += extent;
    if (horizontalScrollBar()->isVisible())
        h += extent;
    return Size(w, h);
}

QPoint CMeViewer::ScrollPos() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CMeViewer::ComputeView(bool redraw)
{
    if (!m_media)
        return;
    if (redraw)
        ClearHover();
    m_display = QImage();
    const QImage *image = m_media->GetImage();
    if (m_media->GetKind() == CMediaObject::KindPicture && image && !image->isNull())
        m_natural = Size(image->width(), image->height());
    else
        m_natural = Size(32, 32);
    m_displayed = m_natural;
    Size area = FullClientSize();
    bool scaleByZoom = !m_fit;
    if (m_fit) {
        const int k = centre ? 2 : 1;
        area.cx -= k * marginX;
        area.cy -= k * marginY;
        const int W = m_natural.cx, H = m_natural.cy;
        if (area.cx < W || area.cy < H) {
            int h2 = ViewerMulDiv(H, area.cx, W), w2;
            if (area.cy < h2) {
                h2 = area.cy;
                w2 = ViewerMulDiv(W, area.cy, H);
            } else {
                w2 = area.cx;
            }
            m_zoom = W ? w2 * 100 / W : 100;
            if (m_zoom > 1) {
                m_displayed = Size(std::max(1, w2), std::max(1, h2));
            } else {
                m_zoom = 2;
                scaleByZoom = true;
            }
        } else {
            m_zoom = 100;
        }
    }
    if (scaleByZoom && m_zoom != 100) {
        m_zoom = std::clamp(m_zoom, 2, 200);
        m_displayed = Size(std::max(1, m_natural.cx * m_zoom / 100), std::max(1, m_natural.cy * m_zoom / 100));
    }
    if (centre) {
        const Size client(viewport()->width(), viewport()->height());
        m_origin = Point(std::max(marginX, (client.cx - m_displayed.cx) / 2),
                         std::max(marginY, (client.cy - m_displayed.cy) / 2));
    } else {
        m_origin = Point();
    }
    if (m_media->GetKind() == CMediaObject::KindPicture && image && !image->isNull() && m_displayed.cx > 0) {
        // The display bitmap: the picture, resized first when it is shown at
        // another size.
        CISImageEx natural;
        natural.SetImage(*image);
        if (m_displayed == m_natural) {
            natural.ToBitmap(&m_display);
        } else {
            CISImageEx resized;
            if (resized.ResizeFrom(natural, m_displayed, CISImageEx::kResizeMethod) == CISImageEx::kOk)
                resized.ToBitmap(&m_display);
        }
        if (m_display.isNull())   // 32-bit pictures: drawn as they are
            m_display = m_displayed == m_natural ? *image
                                                 : image->scaled(m_displayed.cx, m_displayed.cy, Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation);
    }
    if (m_current.picture.IsEmpty())
        m_current = CMeHotArea();
    else
        m_current.content = PictureToContent(m_current.picture);
    for (CMeHotArea &area2 : m_hotAreas)
        area2.content = PictureToContent(area2.picture);
    if (redraw)
        viewport()->update();
}

void CMeViewer::SetFitToWindow(bool on)
{
    if (on != m_fit)
        ToggleFitToWindow();
}

void CMeViewer::ToggleFitToWindow()
{
    m_fit = !m_fit;
    if (m_fit) {
        m_actualSize = false;
        SetFrameDisplay(kModeNormal);
        UpdateScrollBars(true, false);
        ComputeView(true);
        UpdateScrollBars(true, false);
        if (m_sink)
            m_sink->OnViewChanged(this);
    }
}

void CMeViewer::ToggleActualSize()
{
    m_actualSize = !m_actualSize;
    if (!m_actualSize)
        return;
    m_fit = false;
    SetFrameDisplay(kModeNormal);
    int px, py;
    GetCentrePercent(&px, &py);
    UpdateScrollBars(true, false);
    m_zoom = 100;
    ComputeView(true);
    UpdateScrollBars(true, false);
    ScrollToCentrePercent(px, py);
    if (m_sink)
        m_sink->OnViewChanged(this);
}

void CMeViewer::SetZoom(int percent)
{
    SetFrameDisplay(kModeNormal);
    m_fit = false;
    m_zoom = std::clamp(percent, 2, 200);
    m_actualSize = m_zoom == 100;
    int px, py;
    GetCentrePercent(&px, &py);
    ComputeView(true);
    UpdateScrollBars(false, true);
    ScrollToCentrePercent(px, py);
    if (m_sink)
        m_sink->OnViewChanged(this);
}

void CMeViewer::Zoom(int steps)
{
    if (steps == 0)
        return;
    SetFrameDisplay(kModeNormal);
    m_fit = false;
    m_actualSize = false;
    const bool wasMultiple = m_zoom % 5 == 0;
    int zoom = m_zoom / 5 * 5;
    if (steps > 0) {
        zoom += 5 * steps;
    } else {
        if (wasMultiple)
            zoom -= 5;
        zoom -= 5 * (-steps - 1);
    }
    SetZoom(zoom);
}

void CMeViewer::SetPanMode(bool on)
{
    m_panMode = on;
    if (m_track == kTrackPan)
        m_track = kTrackNone;
    viewport()->setCursor(on ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void CMeViewer::SetShowFramedAreaOnly(bool on)
{
    if (on == m_framedOnly)
        return;
    m_framedOnly = on;
    viewport()->update();
}

void CMeViewer::OnWheel(int delta, bool ctrl)
{
    const int notches = delta / 120;
    if (notches == 0)
        return;
    if (ctrl) {
        Zoom(notches);
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(std::clamp(bar->value() - notches * kViewerLine, bar->minimum(), bar->maximum()));
}

void CMeViewer::OnMediaUpdate(BroadcastHint hint, void *object)
{
    if (m_modeRecord && m_modeRecord->IsDeleted())
        m_modeRecord = nullptr;
    if (!m_media)
        return;
    CDataNode *owner = m_media->GetOwner();
    if (owner && owner->IsDeleted()) {
        m_media->ReleaseLoad();
        m_media = nullptr;
        m_current = CMeHotArea();
        m_display = QImage();
        viewport()->update();
        return;
    }
    if (owner && owner->IsChanged()) {
        if (m_media->NeedsReload())
            m_media->Reload();
        ComputeView(true);
    } else if (hint == BroadcastHint::EmbeddedItemChanged && m_media->NeedsReload()) {
        m_media->Reload();
        ComputeView(true);
    }
}

void CMeViewer::GetCentrePercent(int *px, int *py) const
{
    const Size full = FullClientSize();
    const QPoint scroll = ScrollPos();
    const int extentX = m_displayed.cx + 2 * marginX, extentY = m_displayed.cy + 2 * marginY;
    *px = (full.cx < extentX && extentX > 0) ? (full.cx / 2 + scroll.x()) * 100 / extentX : 50;
    *py = (full.cy < extentY && extentY > 0) ? (full.cy / 2 + scroll.y()) * 100 / extentY : 50;
}

void CMeViewer::ScrollToCentrePercent(int px, int py)
{
    const int extentX = m_displayed.cx + 2 * marginX, extentY = m_displayed.cy + 2 * marginY;
    QScrollBar *h = horizontalScrollBar(), *v = verticalScrollBar();
    h->setValue(std::clamp(px * extentX / 100 - viewport()->width() / 2, 0, h->maximum()));
    v->setValue(std::clamp(py * extentY / 100 - viewport()->height() / 2, 0, v->maximum()));
    viewport()->update();
}

void CMeViewer::UpdateScrollBars(bool reset, bool clamp)
{
    if (m_updatingBars)
        return;
    m_updatingBars = true;
    ClearHover();
    const int endX = marginX + m_origin.x + m_displayed.cx;
    const int endY = marginY + m_origin.y + m_displayed.cy;
    QScrollBar *h = horizontalScrollBar(), *v = verticalScrollBar();
    const QPoint old = ScrollPos();
    h->setRange(0, std::max(0, endX - viewport()->width()));
    v->setRange(0, std::max(0, endY - viewport()->height()));
    h->setPageStep(std::max(1, viewport()->width()));
    v->setPageStep(std::max(1, viewport()->height()));
    h->setSingleStep(kViewerLine);
    v->setSingleStep(kViewerLine);
    if (reset) {
        h->setValue(0);
        v->setValue(0);
    } else if (clamp) {
        h->setValue(std::min(old.x(), h->maximum()));
        v->setValue(std::min(old.y(), v->maximum()));
    }
    m_updatingBars = false;
}

void CMeViewer::scrollContentsBy(int, int)
{
    ClearHover();
    // A scroll of the user's (bar, wheel, keys) ends the animation; the
    // animation's own steps scroll too and must not.
    if (!m_animationStepping)
        StopAnimation();
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Coordinates

Rect CMeViewer::PictureToContent(const Rect &r) const
{
    if (m_displayed.cx <= 0 || m_natural.cx <= 0 || m_displayed.cy <= 0 || m_natural.cy <= 0)
        return Rect();
    return Rect(m_origin.x + ViewerMulDiv(r.left, m_displayed.cx, m_natural.cx),
                m_origin.y + ViewerMulDiv(r.top, m_displayed.cy, m_natural.cy),
                m_origin.x + ViewerMulDiv(r.right, m_displayed.cx, m_natural.cx),
                m_origin.y + ViewerMulDiv(r.bottom, m_displayed.cy, m_natural.cy));
}

Rect CMeViewer::ContentToPicture(const Rect &r) const
{
    if (m_displayed.cx <= 0 || m_natural.cx <= 0 || m_displayed.cy <= 0 || m_natural.cy <= 0)
        return Rect();
    return Rect(ViewerMulDiv(r.left - m_origin.x, m_natural.cx, m_displayed.cx),
                ViewerMulDiv(r.top - m_origin.y, m_natural.cy, m_displayed.cy),
                ViewerMulDiv(r.right - m_origin.x, m_natural.cx, m_displayed.cx),
                ViewerMulDiv(r.bottom - m_origin.y, m_natural.cy, m_displayed.cy));
}

Point CMeViewer::ContentToPicture(Point p) const
{
    if (m_displayed.cx <= 0 || m_natural.cx <= 0 || m_displayed.cy <= 0 || m_natural.cy <= 0)
        return p;
    return Point(ViewerMulDiv(p.x - m_origin.x, m_natural.cx, m_displayed.cx),
                 ViewerMulDiv(p.y - m_origin.y, m_natural.cy, m_displayed.cy));
}

Point CMeViewer::ClientToContent(Point p) const
{
    const QPoint s = ScrollPos();
    return Point(p.x + s.x(), p.y + s.y());
}

// ---------------------------------------------------------------------------
// Frames

int CMeViewer::HandleSize() const
{
    const QScreen *screen = this->screen();
    const int dpi = screen ? int(screen->logicalDotsPerInchX()) : 96;
    return std::max(6, dpi / 16 / 2 * 2);
}

void CMeViewer::InvalidateFrame(const Rect &content, bool withHandles)
{
    if (content.IsEmpty())
        return;
    const QPoint s = ScrollPos();
    QRect r = content.ToQRect().translated(-s);
    const int grow = withHandles ? HandleSize() : 2;
    viewport()->update(r.adjusted(-grow, -grow, grow, grow));
}

void CMeViewer::ClearHover()
{
    if (m_hover.IsEmpty())
        return;
    InvalidateFrame(m_hover, false);
    m_hover = Rect();
}

void CMeViewer::SetFrameDisplay(int mode, CDataNode *record)
{
    if (mode == m_mode && record == m_modeRecord)
        return;
    const int previous = m_mode;
    m_mode = mode;
    m_modeRecord = mode == kModeRecordFrame ? record : nullptr;
    InvalidateFrame(m_current.content, true);
    switch (mode) {
    case kModeNormal:
        viewport()->update();
        break;
    case kModeNewFrame:
    case kModeRecordFrame:
        viewport()->update();
        [[fallthrough]];
    case kModeReplace:
        if (m_panMode)
            SetPanMode(false);
        ClearHover();
        InvalidateFrame(m_current.content, previous == kModeEdit);
        break;
    case kModeEdit:
        ClearHover();
        InvalidateFrame(m_current.content, true);
        if (m_panMode)
            SetPanMode(false);
        break;
    default:
        break;
    }
    viewport()->setCursor(mode >= kModeNewFrame && mode <= kModeReplace ? Qt::CrossCursor
                                                                       : (m_panMode ? Qt::OpenHandCursor : Qt::ArrowCursor));
    if (m_sink)
        m_sink->OnFrameDisplayChanged(this, mode);
}

void CMeViewer::SetCurrentFrame(const Rect *pictureRect, bool animate, bool noUpdate)
{
    if (!m_media)
        return;
    ClearHover();
    if (showAllFrames)
        ClearHotAreas(true, true);
    StopAnimation();
    const Rect wanted = pictureRect ? *pictureRect : Rect();
    if (wanted == m_current.picture)
        return;
    if (m_mode != kModeNormal)
        SetFrameDisplay(kModeNormal);
    if (!m_current.content.IsEmpty() || !wanted.IsEmpty()) {
        InvalidateFrame(m_current.content, true);
        m_current = CMeHotArea();
    }
    if (!wanted.IsEmpty() && m_media->IsLoaded() && m_media->GetErrorText().isEmpty()) {
        m_current.picture = wanted;
        m_current.content = PictureToContent(wanted);
        if (!m_current.content.IsEmpty())
            ScrollFrameIntoView(m_current.content, animate);
    }
    if (!noUpdate)
        viewport()->update();
}

void CMeViewer::BeginFrameMarking()
{
    m_current.marked = false;
    for (CMeHotArea &a : m_hotAreas)
        a.marked = false;
}

void CMeViewer::MarkFrame(const Rect &pictureRect)
{
    if (!m_current.marked && !m_current.picture.IsEmpty() && m_current.picture == pictureRect) {
        m_current.marked = true;
        return;
    }
    for (CMeHotArea &a : m_hotAreas) {
        if (!a.marked && a.picture == pictureRect) {
            a.marked = true;
            return;
        }
    }
    CMeHotArea area;
    area.picture = pictureRect;
    area.content = PictureToContent(pictureRect);
    area.marked = true;
    m_hotAreas.append(area);
    InvalidateFrame(area.content, false);
}

void CMeViewer::EndFrameMarking()
{
    if (!m_current.marked && !m_current.picture.IsEmpty()) {
        InvalidateFrame(m_current.content, true);
        m_current = CMeHotArea();
    }
    for (qsizetype i = m_hotAreas.size() - 1; i >= 0; --i) {
        if (!m_hotAreas[i].marked) {
            InvalidateFrame(m_hotAreas[i].content, false);
            m_hotAreas.removeAt(i);
        }
    }
    if (m_current.picture.IsEmpty() && !m_hotAreas.isEmpty()) {
        m_current = m_hotAreas.takeFirst();
        m_current.marked = true;
    }
    viewport()->update();
}

void CMeViewer::ClearHotAreas(bool invalidate, bool noUpdate)
{
    if (invalidate)
        for (const CMeHotArea &a : m_hotAreas)
            InvalidateFrame(a.content, true);
    m_hotAreas.clear();
    if (!noUpdate)
        viewport()->update();
}

int CMeViewer::HitTestHandles(Point p) const
{
    const Rect &r = m_current.content;
    if (r.IsEmpty())
        return -1;
    const int h = HandleSize() / 2;
    const int midX = r.left + r.Width() / 2, midY = r.top + r.Height() / 2;
    auto column = [&](int x) {
        if (x >= r.left - h && x <= r.left + h) return 0;
        if (x >= midX - h + 1 && x <= midX + h + 1) return 1;
        if (x >= r.right - h && x <= r.right + h) return 2;
        return -1;
    };
    auto row = [&](int y) {
        if (y >= r.top - h && y <= r.top + h) return 0;
        if (y >= midY - h + 1 && y <= midY + h + 1) return 1;
        if (y >= r.bottom - h && y <= r.bottom + h) return 2;
        return -1;
    };
    const int c = column(p.x), w = row(p.y);
    static const int handles[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
    if (c < 0 || w < 0)
        return -1;
    return handles[w][c];
}

void CMeViewer::ScrollFrameIntoView(const Rect &content, bool animate)
{
    ClearHover();
    InvalidateFrame(content, false);
    const QPoint s = ScrollPos();
    const int left = content.left - s.x(), right = content.right - s.x();
    const int top = content.top - s.y(), bottom = content.bottom - s.y();
    const int cw = viewport()->width(), ch = viewport()->height();
    const int dx = left < 0 ? left : (right > cw ? right - cw : 0);
    const int dy = top < 0 ? top : (bottom > ch ? bottom - ch : 0);
    QScrollBar *h = horizontalScrollBar(), *v = verticalScrollBar();
    const QPoint target(std::clamp(s.x() + dx, h->minimum(), h->maximum()),
                        std::clamp(s.y() + dy, v->minimum(), v->maximum()));
    if (target == s)
        return;
    if (!animate) {
        h->setValue(target.x());
        v->setValue(target.y());
        return;
    }
    m_animationFrom = s;
    m_animationTo = target;
    m_animationClock.start();
    m_animation->start();
}

bool CMeViewer::IsAnimating() const
{
    return m_animation->isActive();
}

void CMeViewer::StopAnimation()
{
    if (m_animation)
        m_animation->stop();
}

void CMeViewer::AnimationTick()
{
    const qint64 elapsed = std::min<qint64>(m_animationClock.elapsed(), kViewerAnimationMs);
    const QPoint p = m_animationFrom + (m_animationTo - m_animationFrom) * double(elapsed) / kViewerAnimationMs;
    m_animationStepping = true;
    horizontalScrollBar()->setValue(p.x());
    verticalScrollBar()->setValue(p.y());
    m_animationStepping = false;
    if (elapsed >= kViewerAnimationMs)
        m_animation->stop();
}

// ---------------------------------------------------------------------------
// Painting

void CMeViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPoint scroll = ScrollPos();
    const QRect client = viewport()->rect();
    try {
        if (!m_media) {
            painter.fillRect(client, emptyBackground);
            return;
        }
        const QColor window = palette().color(QPalette::Base);
        const bool framedOnly = m_framedOnly && !m_current.picture.IsEmpty();
        painter.fillRect(client, framedOnly ? Col_QColor(kViewerThumbFill) : window);
        const QString error = m_media->GetErrorText();
        if (!error.isEmpty() || (m_media->GetKind() == CMediaObject::KindPicture && m_media->LoadFailed())) {
            painter.setPen(palette().color(QPalette::Text));
            const QString text = error.isEmpty() ? QStringLiteral("Unable to load object.") : error;
            if (centre)
                painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine,
                                 painter.fontMetrics().elidedText(text, Qt::ElideRight, client.width()));
            else
                painter.drawText(client.adjusted(4, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
        }
        const QRect shown(m_origin.x - scroll.x(), m_origin.y - scroll.y(), m_displayed.cx, m_displayed.cy);
        switch (m_media->GetKind()) {
        case CMediaObject::KindPicture:
            if (framedOnly) {
                Rect target(0, 0, client.width(), client.height());
                m_media->Draw(painter, target, &m_current.picture, false, 0, 0, false, false);
                return;
            }
            if (!m_display.isNull())
                painter.drawImage(shown.topLeft(), m_display);
            DrawFrames(painter, scroll);
            break;
        case CMediaObject::KindOle:
            painter.setPen(Qt::black);
            painter.drawRect(shown.adjusted(0, 0, -1, -1));
            painter.drawText(shown, Qt::AlignCenter, QStringLiteral("OLE Object"));
            break;
        default: {
            const QString path = m_media->GetFilePath();
            const Rect at(shown.left(), shown.top(), shown.left() + 32, shown.top() + 32);
            if (IsWebPath(path) || (!path.isEmpty() && QFileInfo::exists(path)))
                DrawFileIcon(painter, at, path, Col_QColor(kViewerNotFoundColour));
            else
                DrawPicturePlaceholder(painter, Rect(shown.left(), shown.top(), shown.right() + 1, shown.bottom() + 1),
                                       Col_QColor(kViewerNotFoundColour), true);
            break;
        }
        }
    } catch (...) {
    }
}

void CMeViewer::DrawFrames(QPainter &painter, const QPoint &scroll)
{
    auto toClient = [&](const Rect &r) { return QRect(r.left - scroll.x(), r.top - scroll.y(), r.Width(), r.Height()); };
    if (!m_current.content.IsEmpty() && (m_mode == kModeNormal || m_mode == kModeEdit)) {
        const QRect r = toClient(m_current.content);
        ViewerDottedRect(painter, r);
        ViewerDottedRect(painter, r.adjusted(-1, -1, 1, 1));
        if (m_mode == kModeEdit) {
            const int hs = HandleSize();
            const QPoint pts[8] = {
                {r.left() + r.width() / 2 + 1, r.top()}, {r.left() + r.width(), r.top()},
                {r.left() + r.width(), r.top() + r.height() / 2 + 1}, {r.left() + r.width(), r.top() + r.height()},
                {r.left() + r.width() / 2 + 1, r.top() + r.height()}, {r.left(), r.top() + r.height()},
                {r.left(), r.top() + r.height() / 2 + 1}, {r.left(), r.top()},
            };
            painter.setPen(Qt::black);
            painter.setBrush(Qt::white);
            for (const QPoint &p : pts)
                painter.drawRect(QRect(p.x() - hs / 2, p.y() - hs / 2, hs - 1, hs - 1));
        }
    }
    if (m_mode == kModeNormal && showAllFrames)
        for (const CMeHotArea &a : m_hotAreas)
            ViewerDottedRect(painter, toClient(a.content));
    if (m_mode != kModeEdit && !m_hover.IsEmpty() && (m_hover != m_current.content || m_mode != kModeNormal))
        ViewerDottedRect(painter, toClient(m_hover));
    if (m_track == kTrackBand && !m_trackRect.IsEmpty())
        ViewerDottedRect(painter, toClient(m_trackRect));
    else if ((m_track == kTrackResize || m_track == kTrackMove) && !m_trackRect.IsEmpty())
        ViewerDottedRect(painter, toClient(m_trackRect));
}

// ---------------------------------------------------------------------------
// Input

void CMeViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (viewport()->width() <= 0 || viewport()->height() <= 0)
        return;
    ClearHover();
    if (m_fit)
        ComputeView(true);
    UpdateScrollBars(false, false);
}

void CMeViewer::mousePressEvent(QMouseEvent *event)
{
    const Point client(event->position().toPoint().x(), event->position().toPoint().y());
    const Point content = ClientToContent(client);
    if (m_sink)
        m_sink->OnMouseDown(this);
    setFocus(Qt::MouseFocusReason);
    const bool picture = m_media && m_media->GetKind() == CMediaObject::KindPicture && m_media->IsLoaded();
    if (event->button() == Qt::LeftButton) {
        m_leftDownHere = true;
        if (!picture)
            return;
        if (m_panMode) {
            m_track = kTrackPan;
            m_panLast = event->position().toPoint();
            viewport()->setCursor(Qt::ClosedHandCursor);
            return;
        }
        if (m_mode >= kModeNewFrame && m_mode <= kModeReplace) {
            m_track = kTrackBand;
            m_trackStart = content;
            m_trackRect = Rect();
            m_trackMoved = false;
            m_leftDownHere = false;
            return;
        }
        if (m_mode == kModeEdit) {
            m_trackHandle = HitTestHandles(content);
            if (m_trackHandle >= 0 || m_current.content.Contains(content)) {
                m_track = m_trackHandle >= 0 ? kTrackResize : kTrackMove;
                m_trackStart = content;
                m_trackRect = m_current.content;
                m_trackOriginal = m_current.content;
                m_leftDownHere = false;
            }
        }
    } else if (event->button() == Qt::RightButton) {
        if (m_track == kTrackBand) {
            m_track = kTrackNone;
            FinishBand(true);
            return;
        }
        if (m_track == kTrackResize || m_track == kTrackMove) {
            FinishFrameEdit();
            return;
        }
        if (picture && (m_mode == kModeNormal || m_mode == kModeEdit) && m_sink) {
            Rect hit;
            m_sink->OnFrameClicked(this, m_sink->HitTestFrame(this, ContentToPicture(content), &hit), false);
        }
    }
}

void CMeViewer::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Point content = ClientToContent(Point(pos.x(), pos.y()));
    switch (m_track) {
    case kTrackPan: {
        const QPoint d = pos - m_panLast;
        m_panLast = pos;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y());
        return;
    }
    case kTrackBand:
        m_trackMoved = true;
        m_trackRect = Rect(std::min(m_trackStart.x, content.x), std::min(m_trackStart.y, content.y),
                           std::max(m_trackStart.x, content.x), std::max(m_trackStart.y, content.y));
        viewport()->update();
        return;
    case kTrackResize: {
        Rect r = m_trackRect;
        const int h = m_trackHandle;
        if (h == 7 || h == 0 || h == 1)
            r.top = std::min(content.y, r.bottom - kViewerMinFrame);
        if (h == 5 || h == 4 || h == 3)
            r.bottom = std::max(content.y, r.top + kViewerMinFrame);
        if (h == 7 || h == 6 || h == 5)
            r.left = std::min(content.x, r.right - kViewerMinFrame);
        if (h == 1 || h == 2 || h == 3)
            r.right = std::max(content.x, r.left + kViewerMinFrame);
        m_trackRect = r;
        viewport()->update();
        return;
    }
    case kTrackMove: {
        Rect r = m_trackOriginal;
        r.Offset(content.x - m_trackStart.x, content.y - m_trackStart.y);
        m_trackRect = r;
        viewport()->update();
        return;
    }
    default:
        break;
    }
    UpdateCursor(content);
    if (m_mode != kModeNormal || IsAnimating() || !m_media)
        return;
    Rect hit;
    if (m_panMode || !m_sink || m_sink->HitTestFrame(this, ContentToPicture(content), &hit) < 0) {
        ClearHover();
        return;
    }
    const Rect c = PictureToContent(hit);
    if (c != m_hover) {
        ClearHover();
        m_hover = c;
        if (c != m_current.content)
            InvalidateFrame(c, false);
    }
}

void CMeViewer::UpdateCursor(Point content)
{
    if (m_panMode) {
        viewport()->setCursor(Qt::OpenHandCursor);
        return;
    }
    if (m_mode >= kModeNewFrame && m_mode <= kModeReplace) {
        viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    if (m_mode == kModeEdit) {
        static const Qt::CursorShape shapes[8] = {Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                                  Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                  Qt::SizeHorCursor, Qt::SizeFDiagCursor};
        const int h = HitTestHandles(content);
        if (h >= 0)
            viewport()->setCursor(shapes[h]);
        else if (m_current.content.Contains(content))
            viewport()->setCursor(Qt::SizeAllCursor);
        else
            viewport()->setCursor(Qt::ArrowCursor);
        return;
    }
    viewport()->setCursor(Qt::ArrowCursor);
}

void CMeViewer::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Point content = ClientToContent(Point(pos.x(), pos.y()));
    if (event->button() == Qt::LeftButton) {
        switch (m_track) {
        case kTrackPan:
            m_track = kTrackNone;
            viewport()->setCursor(m_panMode ? Qt::OpenHandCursor : Qt::ArrowCursor);
            return;
        case kTrackBand:
            m_track = kTrackNone;
            FinishBand(false);
            return;
        case kTrackResize:
        case kTrackMove:
            FinishFrameEdit();
            return;
        default:
            break;
        }
        if (m_leftDownHere && m_sink && m_media) {
            m_leftDownHere = false;
            Rect hit;
            const bool add = (event->modifiers() & Qt::ControlModifier) && showAllFrames;
            m_sink->OnFrameClicked(this, m_sink->HitTestFrame(this, ContentToPicture(content), &hit), add);
        }
    } else if (event->button() == Qt::RightButton) {
        if (m_sink && (m_current.picture.IsEmpty() || !m_sink->GetCurrentFrameLink(this))
            && m_sink->OnContextMenu(this, int(event->modifiers()), pos.x(), pos.y()))
            return;
        if (m_mode == kModeNormal || m_mode == kModeEdit)
            ShowContextMenu(pos);
    }
}

void CMeViewer::FinishBand(bool cancelled)
{
    const Rect band = m_trackRect;
    m_trackRect = Rect();
    const bool counted = !cancelled && m_trackMoved && band.left < band.right - 2 && band.top < band.bottom - 2;
    viewport()->update();
    if (!counted) {
        SetFrameDisplay(kModeNormal);
        return;
    }
    m_hover = band;
    const Rect picture = ContentToPicture(band);
    if (m_mode == kModeNewFrame || m_mode == kModeRecordFrame) {
        const bool adjust = m_sink && m_sink->OnNewFrame(this, m_media, picture, m_modeRecord);
        SetFrameDisplay(adjust && !m_current.picture.IsEmpty() ? kModeEdit : kModeNormal);
    } else {
        if (m_sink)
            m_sink->OnFrameRectChanged(this, picture);
        SetFrameDisplay(!m_current.picture.IsEmpty() ? kModeEdit : kModeNormal);
    }
    if (m_hover != m_current.content)
        ClearHover();
}

void CMeViewer::FinishFrameEdit()
{
    const Rect r = m_trackRect;
    m_track = kTrackNone;
    m_trackRect = Rect();
    if (r != m_current.content && !r.IsEmpty()) {
        m_current.content = r;
        m_current.picture = ContentToPicture(r);
        if (m_sink)
            m_sink->OnFrameRectChanged(this, m_current.picture);
    }
    viewport()->update();
}

void CMeViewer::ShowContextMenu(QPoint at)
{
    QMenu menu(this);
    CDataNode *link = m_sink && !m_current.picture.IsEmpty() ? m_sink->GetCurrentFrameLink(this) : nullptr;
    const bool mediaRecord = m_media && m_media->GetOwner() && m_media->GetOwner()->IsRecord();
    QAction *select = nullptr, *view = nullptr;
    if (link) {
        select = menu.addAction(QStringLiteral("Select Frame"));
        select->setCheckable(true);
        select->setChecked(m_mode == kModeEdit);
    }
    if (mediaRecord && offerViewMediaRecord)
        view = menu.addAction(QStringLiteral("View Media Record"));
    // A note annotation's frame: its properties in the Property Box.
    QAction *properties = nullptr;
    if (link && link->GetTypeId() == TypeId::MediaFrame) {
        menu.addSeparator();
        properties = menu.addAction(QStringLiteral("Properties..."));
    }
    if (!select && !view)
        menu.addAction(QStringLiteral("<Empty>"))->setEnabled(false);
    QAction *chosen = GetModalService().RunMenu(menu, viewport()->mapToGlobal(at));
    if (chosen && chosen == properties) {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->RunFrameCommand(CommandId::ViewProperties);
    } else if (chosen && chosen == view && m_sink)
        m_sink->OnViewMediaRecord(this);
    else if (chosen && chosen == select)
        SetFrameDisplay(m_mode == kModeEdit ? kModeNormal : kModeEdit);
}

void CMeViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_sink && m_sink->OnDoubleClick(this))
        return;
    if (event->button() != Qt::LeftButton || !m_media) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    if (m_media->GetKind() == CMediaObject::KindPicture) {
        // On a frame: the Property Box (on what the window has selected).
        const QPoint pos = event->position().toPoint();
        const Point content = ClientToContent(Point(pos.x(), pos.y()));
        Rect hit;
        if (m_sink && m_sink->HitTestFrame(this, ContentToPicture(content), &hit) >= 0)
            if (CWorkspaceHost *host = WorkspaceHost())
                host->RequestWindow(WindowKind::PropertyBox);
        return;
    }
    // Any other file: opened by the desktop's handler for its type (never
    // run as a program), saying why when it cannot be.
    const QString path = m_media->GetFilePath();
    if (!path.isEmpty())
        UtShellExecute(this, QStringLiteral("open"), path, QString(), QString(), 1, nullptr);
}

void CMeViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_track == kTrackBand) {
            m_track = kTrackNone;
            FinishBand(true);
        } else if (m_track == kTrackResize || m_track == kTrackMove) {
            FinishFrameEdit();
        } else {
            SetFrameDisplay(kModeNormal);
            SetPanMode(false);
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && m_sink) {
        m_sink->OnDeleteKey(this);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CMeViewer::wheelEvent(QWheelEvent *event)
{
    OnWheel(event->angleDelta().y(), event->modifiers() & Qt::ControlModifier);
    event->accept();
}

void CMeViewer::leaveEvent(QEvent *event)
{
    ClearHover();
    QAbstractScrollArea::leaveEvent(event);
}

// ---------------------------------------------------------------------------
// Dropped records

namespace {

// Record kinds that hold media links: individual, family, source, place.
bool ViewerKindTakesMedia(int kind)
{
    return kind == 0 || kind == 1 || kind == 3 || kind == 8;
}

// A field whose type has a media link (3088) among its child types.
bool ViewerFieldTakesMedia(const CDataNode *node)
{
    constexpr int kMediaLink = 3088;
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    return type && node->GetTypeId() != kMediaLink && type->FindChildById(kMediaLink) != nullptr;
}

} // namespace

void CMeViewer::SetAcceptRecordDrops(bool on)
{
    m_acceptRecordDrops = on;
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
}

int CMeViewer::DropNodes(const QList<CDataNode *> &nodes, QPoint at)
{
    if (nodes.isEmpty())
        return 0;
    if (nodes.size() > 1) {
        UtMessageBox(this, QStringLiteral("You can only drag-and-drop one item at a time onto the media viewer"));
        return 0;
    }
    CDataNode *node = nodes.first();
    if (!node || node->IsDeleted())
        return 0;
    if (node->IsRecord()) {
        if (!ViewerKindTakesMedia(static_cast<CRecordNode *>(node)->GetRecordKind())) {
            UtMessageBox(this, QStringLiteral("You cannot link media to records of this type"));
            return 0;
        }
        QString label;
        node->GetDisplayText(label);
        label = label.trimmed();
        if (label.isEmpty())
            label = QStringLiteral("(no name)");
        QMenu menu(this);
        QAction *frame = menu.addAction(QStringLiteral("Add Frame Link to ") + label);
        QAction *simple = menu.addAction(QStringLiteral("Add Simple Link to ") + label);
        // A frame needs a picture to be drawn on.
        frame->setEnabled(m_media && m_media->GetKind() == CMediaObject::KindPicture);
        QAction *chosen = GetModalService().RunMenu(menu, viewport()->mapToGlobal(at));
        if (!m_sink || !chosen || !chosen->isEnabled() || (chosen != frame && chosen != simple))
            return 0;
        return m_sink->OnDropRecord(this, m_media, node, chosen == frame);
    }
    if (!ViewerFieldTakesMedia(node)) {
        UtMessageBox(this, QStringLiteral("You cannot link media to items of this type"));
        return 0;
    }
    if (UtMessageBox(this, QStringLiteral("Add simple link?"), QString(), kMbOkCancel) != kIdOk || !m_sink)
        return 0;
    return m_sink->OnDropItem(this, m_media, node);
}

void CMeViewer::dragEnterEvent(QDragEnterEvent *event)
{
    m_dropOffered = m_acceptRecordDrops && m_media
                    && event->mimeData()->hasFormat(UtClipboardFormatName(kClipDataNodeList));
    if (m_dropOffered) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CMeViewer::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dropOffered) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CMeViewer::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropOffered = false;
}

void CMeViewer::dropEvent(QDropEvent *event)
{
    const bool offered = m_dropOffered;
    m_dropOffered = false;
    if (!offered) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::LinkAction);
    event->accept();
    RecordRefReadInfo info;
    const QList<CRecordNode *> records =
        DecodeRecordRefList(event->mimeData()->data(UtClipboardFormatName(kClipDataNodeList)), &info);
    QList<CDataNode *> nodes(records.begin(), records.end());
    // A list naming several records is refused as a whole, even when only one
    // of them is still there.
    if (info.codes > 1 && nodes.size() == 1)
        nodes.append(nullptr);
    const QPoint at = viewport()->mapFrom(this, event->position().toPoint());
    // The drag's own loop is over once the event returns: the menu runs after.
    QTimer::singleShot(0, this, [this, nodes, at] { DropNodes(nodes, at); });
}
