#include "map/ui/osmctrl.h"

#include "map/geodesic.h"
#include "map/tiledownloader.h"
#include "core/appids.h"
#include "core/geometry.h"
#include "media/isimage.h"
#include "ui/fontsettings.h"
#include "ui/uiappsink.h"
#include "model/tree/datanode.h"
#include "model/values/datenode.h"

#include <QDesktopServices>
#include <QDir>
#include <QEasingCurve>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolTip>
#include <QUrl>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kDragPan = 1;
constexpr int kDragMarker = 9;

double OsmFraction(double v)
{
    return v - std::floor(v);
}

} // namespace

COSMCtrl::COSMCtrl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 120);
    m_provider = &m_builtInProvider;
    m_downloader = new CTileDownloader(this);
    m_downloader->SetProvider(m_provider);
    connect(m_downloader, &CTileDownloader::tileFinished, this, &COSMCtrl::OnTileFinished);

    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { ApplyAnimation(v.toDouble()); });

    // The zoom slider: top is zoom 18, bottom zoom 0, in tenths.
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("1"));
    m_slider->setRange(0, 180);
    m_slider->setInvertedAppearance(true);
    m_slider->setInvertedControls(true);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setFixedSize(20, 246);
    connect(m_slider, &QSlider::actionTriggered, this, &COSMCtrl::OnSliderMoved);

    m_attribution = new QLabel(this);
    m_attribution->setObjectName(QStringLiteral("2"));
    m_attribution->setTextFormat(Qt::RichText);
    m_attribution->setOpenExternalLinks(true);
    m_attribution->setAutoFillBackground(true);
    m_attribution->setFrameShape(QFrame::Box);
    m_attribution->setText(GetAttributionText());
    ApplyCopyrightFont();
    UpdateSlider();
}

COSMCtrl::~COSMCtrl()
{
    StopDownloads();
}

// ---------------------------------------------------------------------------
// View

bool COSMCtrl::PositionToClient(const MapPosition &position, QPointF *out) const
{
    return MapProj::PositionToClient(position, m_centre, m_zoom, QRectF(rect()), out);
}

bool COSMCtrl::ClientToPosition(const QPointF &point, MapPosition *out) const
{
    return MapProj::ClientToPosition(point, m_centre, m_zoom, QSizeF(size()), out);
}

bool COSMCtrl::IsAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void COSMCtrl::ApplyView(double zoom, const MapPosition &centre)
{
    m_zoom = zoom;
    m_centre = centre;
    update();
    UpdateSlider();
    RestartDownloads();
    emit viewChanged();
}

bool COSMCtrl::SetZoom(double zoom, bool animate)
{
    OnMarkersChanging();
    if (!(zoom >= MapProj::kMinZoom && zoom <= MapProj::kMaxZoom))
        return false;
    m_targetZoom = zoom;
    if (zoom == m_zoom)
        return true;
    if (animate && m_animationEnabled && StartAnimation(m_zoom, zoom, m_centre, m_centre))
        return true;
    m_animation->stop();
    ApplyView(zoom, m_centre);
    return true;
}

bool COSMCtrl::SetCenterAndZoom(MapPosition position, double zoom, bool animate)
{
    if (!(zoom >= MapProj::kMinZoom && zoom <= MapProj::kMaxZoom))
        return false;
    position.Normalise();
    if (!MapProj::IsInWorld(position, zoom))
        return false;
    m_targetCentre = position;
    m_targetZoom = zoom;
    if (position == m_centre && zoom == m_zoom)
        return true;
    if (animate && m_animationEnabled && StartAnimation(m_zoom, zoom, m_centre, position))
        return true;
    m_animation->stop();
    ApplyView(zoom, position);
    return true;
}

bool COSMCtrl::ZoomToBounds(const MapPosition &first, const MapPosition &second, bool animate, int highestZoom,
                            int padding)
{
    const double top = std::max(std::max(first.latitude, second.latitude), -91.0);
    const double bottom = std::min(std::min(first.latitude, second.latitude), 91.0);
    double centreLon;
    if (first.longitude > second.longitude) {
        // The box crosses longitude 180.
        double east = second.longitude;
        while (east < first.longitude)
            east += 360.0;
        centreLon = (first.longitude + east) / 2.0;
        while (centreLon > 180.0)
            centreLon -= 360.0;
    } else {
        centreLon = (first.longitude + second.longitude) / 2.0;
    }
    const MapPosition centre(centreLon, (top + bottom) / 2.0);
    const double testLon = centreLon <= 0 ? second.longitude : first.longitude;
    const MapPosition a(testLon, top), b(testLon, bottom);
    const QRectF client(rect());
    QRectF inner = client.adjusted(padding, padding, -padding, -padding);
    if (inner.width() <= 0 || inner.height() <= 0)
        inner = client;
    const int highest = highestZoom < 0 ? 18 : std::min(highestZoom, 18);
    for (int z = highest; z >= 0; --z) {
        QPointF pa, pb;
        // Both edges of the box must fit: the test corner and its mirror.
        const MapPosition mirrorA(2 * centreLon - testLon, top);
        QPointF pm;
        if (MapProj::PositionToClient(a, centre, z, client, &pa) && MapProj::PositionToClient(b, centre, z, client, &pb)
            && MapProj::PositionToClient(mirrorA, centre, z, client, &pm) && inner.contains(pa)
            && inner.contains(pb) && inner.contains(pm))
            return SetCenterAndZoom(centre, z, animate);
    }
    return false;
}

bool COSMCtrl::StartAnimation(double zoomFrom, double zoomTo, MapPosition from, MapPosition to)
{
    double seconds = 0;
    if (zoomTo != zoomFrom)
        seconds = std::max(0.5, std::fabs(zoomTo - zoomFrom) / 3.0);
    if (to.latitude != from.latitude || to.longitude != from.longitude)
        seconds = seconds > 0 ? seconds : 1.0;
    if (seconds <= 0)
        return false;
    m_animation->stop();
    m_animZoomFrom = zoomFrom;
    m_animZoomTo = zoomTo;
    m_animFrom = from;
    m_animTo = to;
    m_lastAnimationMs = int(seconds * 1000);
    m_animation->setDuration(m_lastAnimationMs);
    m_animation->start();
    return true;
}

void COSMCtrl::ApplyAnimation(double t)
{
    double zoom = m_zoom;
    if (m_animZoomFrom != m_animZoomTo) {
        // Linear in the span the view shows, as a zoom that feels even.
        const double start = MapProj::DegreesForPixels(m_animZoomFrom, 1024);
        const double end = MapProj::DegreesForPixels(m_animZoomTo, 1024);
        const double value = start + (end - start) * t;
        zoom = t >= 1.0 ? m_animZoomTo : MapProj::ZoomForSpan(value, 1024);
    }
    MapPosition centre(m_animFrom.longitude + (m_animTo.longitude - m_animFrom.longitude) * t,
                       m_animFrom.latitude + (m_animTo.latitude - m_animFrom.latitude) * t);
    if (t >= 1.0)
        centre = m_animTo;
    m_zoom = zoom;
    m_centre = centre;
    update();
    UpdateSlider();
    if (t >= 1.0 || m_zoom == m_targetZoom) {
        RestartDownloads();
        emit viewChanged();
    }
}

// ---------------------------------------------------------------------------
// Tiles

QString COSMCtrl::TileExtension() const
{
    const QString path = m_provider ? m_provider->GetTilePath(0, 0, 0) : QString();
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? path.mid(dot) : QStringLiteral(".png");
}

void COSMCtrl::SetTileProvider(const IOSMCtrlTileProvider *provider)
{
    if (!provider)
        provider = &m_builtInProvider;
    const bool changed = provider != m_provider;
    m_provider = provider;
    m_downloader->SetProvider(provider);
    if (changed) {
        m_memory.Clear();
        update();
    }
    StopDownloads();
    RestartDownloads();
}

void COSMCtrl::SetCacheFolder(const QString &path, bool clear)
{
    const bool changed = path != m_cacheFolder;
    m_cacheFolder = path;
    if (clear && !path.isEmpty())
        QDir(path).removeRecursively();
    if ((changed || clear) && !path.isEmpty())
        QDir().mkpath(path);
    if (changed)
        m_memory.Clear();
}

void COSMCtrl::SetDownloadTiles(bool on)
{
    const bool changed = on != m_downloadsOn;
    m_downloadsOn = on;
    if (changed)
        update();
    StopDownloads();
    if (on)
        RestartDownloads();
}

void COSMCtrl::SetUserAgent(const QString &agent)
{
    m_downloader->SetUserAgent(agent);
}

void COSMCtrl::RestartDownloads()
{
    if (!m_downloadsOn || m_cacheFolder.isEmpty() || width() <= 0 || height() <= 0)
        return;
    m_downloader->SetQueue(BuildWantedTileList(m_cacheFolder, m_centre, m_zoom, QRectF(rect()), m_margin, true,
                                               false, TileExtension()));
}

void COSMCtrl::RefreshTiles()
{
    m_memory.Clear();
    if (m_downloadsOn && !m_cacheFolder.isEmpty()) {
        StopDownloads();
        const auto visible = VisibleTiles(m_cacheFolder, m_centre, m_zoom, QRectF(rect()), TileExtension());
        CTileDownloader::BackUpTiles(visible);
        m_downloader->SetQueue(BuildWantedTileList(m_cacheFolder, m_centre, m_zoom, QRectF(rect()), m_margin,
                                                   true, false, TileExtension()),
                               true);
    }
    update();
}

void COSMCtrl::ReloadTiles()
{
    m_memory.Clear();
    if (m_downloadsOn && !m_cacheFolder.isEmpty()) {
        StopDownloads();
        RestartDownloads();
    }
    update();
}

void COSMCtrl::StopDownloads()
{
    // The transfers cut off here end as failures: they say nothing of the server.
    m_stoppingDownloads = true;
    m_downloader->Stop();
    m_stoppingDownloads = false;
}

void COSMCtrl::OnTileFinished(int level, int x, int y, bool ok, QRectF tileRect)
{
    Q_UNUSED(tileRect);
    if (m_stoppingDownloads)
        return;
    // The last tile decides: a failure says tiles cannot be had from the
    // server now, the next tile that arrives says they can again.
    QString host;
    if (!ok && m_provider) {
        const QUrl url = m_provider->GetTileUrl(level, x, y);
        host = url.isValid() ? url.host() : QString();
    }
    const bool failing = !ok;
    if (failing != m_tilesFailing || host != m_tileFailureHost) {
        m_tilesFailing = failing;
        m_tileFailureHost = host;
        emit tileLoadingChanged();
    }
    // A tile of another level may still stand in for a missing one.
    if (ok && std::abs(level - int(std::floor(m_zoom))) <= 1)
        update();
}

QImage COSMCtrl::GetTileImage(int x, int y, int level)
{
    if (m_cacheFolder.isEmpty())
        return QImage();
    return m_memory.Get(GetTilePath(m_cacheFolder, level, x, y, TileExtension()), x, y, level);
}

// ---------------------------------------------------------------------------
// Drawing

bool COSMCtrl::Draw(QPainter &painter, const QRect &client, const QRect *clipIn, bool pad, bool zoomBar,
                    bool scaleBar, bool markers)
{
    const QRect clip = clipIn ? *clipIn : client;
    const double n = MapProj::TileCount(m_zoom);
    const int ni = int(n);
    const double ts = MapProj::TileSize(m_zoom);
    const double tx = MapProj::TileX(m_centre.longitude, n);
    const double ty = MapProj::TileY(m_centre.latitude, n);
    const double cx = client.left() + client.width() / 2.0;
    const double cy = client.top() + client.height() / 2.0;
    int col = int(std::floor(tx));
    double x0 = cx - OsmFraction(tx) * ts;
    while (x0 > client.left()) {
        x0 -= ts;
        --col;
    }
    int row = int(std::floor(ty));
    double y0 = cy - OsmFraction(ty) * ts;
    while (y0 > client.top()) {
        y0 -= ts;
        --row;
    }
    constexpr double kEpsilon = 1.1920929e-7;
    for (double top = y0; top <= clip.bottom() + 1; top += ts, ++row) {
        int c = col;
        for (double left = x0; left <= clip.right() + 1; left += ts, ++c) {
            const QRectF r(left, top, ts, ts);
            const QRectF in = r.intersected(QRectF(clip));
            if (!(in.width() > kEpsilon && in.height() > kEpsilon))
                continue;
            int wrapped = c % ni;
            if (wrapped < 0)
                wrapped += ni;
            if (row < 0 || row >= ni)
                DrawMissingTile(painter, r);
            else if (!DrawTile(painter, r, wrapped, row))
                DrawMissingTile(painter, r);
        }
    }
    m_memory.Trim(m_memoryCacheSize);
    if (markers)
        DrawMarkers(painter, clip, client);
    if (m_showCentreCross)
        DrawCentreCross(painter, client);
    if (pad)
        DrawNavigationPad(painter, client);
    else
        for (QRect &r : m_hitRects)
            r = QRect();
    Q_UNUSED(zoomBar);   // the slider is a child window and paints itself
    if (scaleBar)
        DrawScaleBar(painter, client);
    return true;
}

void COSMCtrl::DrawMissingTile(QPainter &painter, const QRectF &r)
{
    painter.fillRect(r, QColor::fromRgba(kMissingTileColour));
}

bool COSMCtrl::DrawTile(QPainter &painter, const QRectF &r, int x, int y)
{
    const int level = int(std::floor(m_zoom));
    if (m_tileBackground)
        painter.fillRect(r, QColor::fromRgba(kTileBackgroundColour));
    const QImage tile = GetTileImage(x, y, level);
    if (!tile.isNull()) {
        if (OsmFraction(m_zoom) != 0 || m_printing)
            painter.drawImage(r.adjusted(-1, -1, 1, 1), tile, QRectF(0, 0, 256, 256));
        else
            painter.drawImage(QPoint(int(r.left()), int(r.top())), tile);
        return true;
    }
    if (m_drawFromChildren && level < 18) {
        const QImage a = GetTileImage(2 * x, 2 * y, level + 1);
        const QImage b = a.isNull() ? QImage() : GetTileImage(2 * x + 1, 2 * y, level + 1);
        const QImage c = b.isNull() ? QImage() : GetTileImage(2 * x, 2 * y + 1, level + 1);
        const QImage d = c.isNull() ? QImage() : GetTileImage(2 * x + 1, 2 * y + 1, level + 1);
        if (!d.isNull()) {
            const double half = (256.0 + 256.0 * OsmFraction(m_zoom)) / 2.0;
            const QRectF src(0, 0, 256, 256);
            painter.drawImage(QRectF(r.left(), r.top(), half, half), a, src);
            painter.drawImage(QRectF(r.left() + half, r.top(), half, half), b, src);
            painter.drawImage(QRectF(r.left(), r.top() + half, half, half), c, src);
            painter.drawImage(QRectF(r.left() + half, r.top() + half, half, half), d, src);
            return true;
        }
    }
    if (m_drawFromParent && level > 0) {
        const QImage parent = GetTileImage(x / 2, y / 2, level - 1);
        if (!parent.isNull()) {
            painter.drawImage(r, parent, QRectF((x % 2) * 128, (y % 2) * 128, 128, 128));
            return true;
        }
    }
    return false;
}

bool COSMCtrl::DrawCentreCross(QPainter &painter, const QRect &client)
{
    const double cx = client.left() + client.width() / 2.0;
    const double cy = client.top() + client.height() / 2.0;
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(cx, cy - 10), QPointF(cx, cy - 2));
    painter.drawLine(QPointF(cx, cy + 10), QPointF(cx, cy + 2));
    painter.drawLine(QPointF(cx - 10, cy), QPointF(cx - 2, cy));
    painter.drawLine(QPointF(cx + 10, cy), QPointF(cx + 2, cy));
    painter.restore();
    return true;
}

QPoint COSMCtrl::GetAnchorPoint(int corner, const QPoint &offset, const QRect &r) const
{
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    switch (corner) {
    case TopRight: return QPoint(right - offset.x(), r.top() + offset.y());
    case BottomLeft: return QPoint(r.left() + offset.x(), bottom - offset.y());
    case BottomRight: return QPoint(right - offset.x(), bottom - offset.y());
    default: return QPoint(r.left() + offset.x(), r.top() + offset.y());
    }
}

bool COSMCtrl::DrawNavigationPad(QPainter &painter, const QRect &client)
{
    const QPoint at = GetAnchorPoint(TopLeft, QPoint(8, 8), client);
    const int x = at.x(), y = at.y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor blue = QColor::fromRgba(0xff00008b);
    // Half discs and a bar that overlap by a pixel, so that no seam shows.
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawPie(QRectF(x + 8, y, 18, 18), 0, 180 * 16);         // upper half
    painter.drawRect(QRectF(x + 8, y + 8, 18, 39));
    painter.drawPie(QRectF(x, y + 18, 18, 18), 90 * 16, 180 * 16);  // left half
    painter.drawPie(QRectF(x + 16, y + 18, 18, 18), -90 * 16, 180 * 16);   // right half
    painter.drawPie(QRectF(x + 8, y + 37, 18, 18), 180 * 16, 180 * 16);    // lower half
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    const QPointF north[] = {{x + 12.0, y + 13.0}, {x + 22.0, y + 13.0}, {x + 17.0, y + 4.0}};
    const QPointF west[] = {{x + 13.0, y + 21.0}, {x + 4.0, y + 27.0}, {x + 13.0, y + 32.0}};
    const QPointF east[] = {{x + 22.0, y + 21.0}, {x + 31.0, y + 27.0}, {x + 22.0, y + 32.0}};
    const QPointF south[] = {{x + 12.0, y + 40.0}, {x + 17.0, y + 49.0}, {x + 22.0, y + 40.0}};
    painter.drawPolygon(north, 3);
    painter.drawPolygon(west, 3);
    painter.drawPolygon(east, 3);
    painter.drawPolygon(south, 3);
    painter.restore();
    m_hitRects[0] = QRect(QPoint(x + 8, y), QPoint(x + 26 - 1, y + 14 - 1));
    m_hitRects[1] = QRect(QPoint(x + 8, y + 40), QPoint(x + 26 - 1, y + 54 - 1));
    m_hitRects[2] = QRect(QPoint(x + 22, y + 17), QPoint(x + 35 - 1, y + 36 - 1));
    m_hitRects[3] = QRect(QPoint(x, y + 18), QPoint(x + 14 - 1, y + 36 - 1));
    return true;
}

bool COSMCtrl::UseMetricUnits() const
{
    if (m_distanceUnits == 2)
        return false;
    if (m_distanceUnits == 0)
        return QLocale().measurementSystem() == QLocale::MetricSystem;
    return true;
}

void COSMCtrl::GetScaleBarMetrics(double *distance, bool *metric, int *length) const
{
    const double n = MapProj::TileCount(m_zoom);
    const double tx = MapProj::TileX(m_centre.longitude, n);
    const bool zoomZero = m_zoom == 0;
    const MapPosition other(((tx + (zoomZero ? 0.5 : 1.0)) / n) * 360.0 - 180.0, m_centre.latitude);
    double d = GeodesicDistance(m_centre, other) / 1000.0;
    const bool isMetric = UseMetricUnits();
    if (!isMetric)
        d *= 0.621371192;
    double bar = 0;
    int len = 0;
    if (d > 0) {
        const double p = std::pow(10.0, std::floor(std::log10(d)));
        bar = p;
        while (bar < d * (1 - 1e-12))
            bar += p;
        const double L = MapProj::TileSize(m_zoom) * (zoomZero ? 0.5 : 1.0);
        len = int(bar / d * L + 0.5);
    }
    if (distance)
        *distance = bar;
    if (metric)
        *metric = isMetric;
    if (length)
        *length = len;
}

QString COSMCtrl::FormatScaleText(double distance, bool metric)
{
    if (metric && distance < 1)
        return QStringLiteral("%1 Meters").arg(QString::asprintf("%.0f", distance * 1000));
    if (metric)
        return QStringLiteral("%1 Kilometers").arg(QString::asprintf("%.0f", distance));
    return QStringLiteral("%1 Miles").arg(QString::asprintf(distance < 1 ? "%.3f" : "%.0f", distance));
}

int COSMCtrl::ScaleTextWidth(const QRect &client, int x, int length)
{
    // A bar longer than the map is wide has its text over the part that shows.
    return qBound(1, client.right() - 15 - x, length);
}

QRect COSMCtrl::ScaleBarArea(const QRect &client, const QFontMetrics &fm) const
{
    double distance = 0;
    bool metric = true;
    int length = 0;
    GetScaleBarMetrics(&distance, &metric, &length);
    if (length <= 0)
        return QRect();
    const int textWidth = fm.horizontalAdvance(FormatScaleText(distance, metric));
    const QPoint at = GetAnchorPoint(BottomLeft, QPoint(15, 15), client);
    const int H = fm.height() + 4;
    // The bar with its end ticks, and its text centred over the part of it
    // inside the map (wider than a short bar).
    QRect area(at.x(), at.y() - H, length + 1, H + 1);
    const int shown = ScaleTextWidth(client, at.x(), length);
    area = area.united(QRect(at.x() + (shown - textWidth) / 2, at.y() - H, textWidth, H));
    // The attribution box sits in the other bottom corner; where the map is
    // too narrow for both side by side the bar goes above the box.
    if (!m_printing && m_showAttribution && m_attribution && !m_attribution->isHidden() && client == rect()) {
        const QRect box = m_attribution->geometry().adjusted(-4, -4, 4, 4);
        if (area.intersects(box))
            area.moveBottom(box.top() - 1);
    }
    return area;
}

bool COSMCtrl::DrawScaleBar(QPainter &painter, const QRect &client)
{
    double distance = 0;
    bool metric = true;
    int length = 0;
    GetScaleBarMetrics(&distance, &metric, &length);
    if (length <= 0)
        return false;
    const QString text = FormatScaleText(distance, metric);
    const QFontMetrics fm(painter.font());
    const int H = fm.height() + 4;
    const int x = GetAnchorPoint(BottomLeft, QPoint(15, 15), client).x();
    const int y = ScaleBarArea(client, fm).top();
    const int t = y + H;
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(x, t - 3, x, t);
    painter.drawLine(x, t, x + length, t);
    painter.drawLine(x + length, t, x + length, t - 3);
    painter.drawText(QRect(x, y, ScaleTextWidth(client, x, length), H), Qt::AlignCenter, text);
    painter.restore();
    return true;
}

int COSMCtrl::DrawMarkers(QPainter &painter, const QRect &paintRect, const QRect &client)
{
    int count = 0;
    const CMapMarkerIcons &icons = m_markers.Icons();
    for (int i = 0; i < m_markers.Count(); ++i) {
        const MapMarker &m = m_markers.At(i);
        if (!m.visible || m_zoom < m.minZoom || m_zoom > m.maxZoom)
            continue;
        QRect r;
        if (!m_markers.GetMarkerRect(i, m_centre, m_zoom, QRectF(client), &r) || !r.intersects(paintRect))
            continue;
        ++count;
        if (m_printing) {
            PrintMarker(painter, m, client);
            continue;
        }
        const QList<QImage> &list = (i == m_hotMarker && !icons.hot.isEmpty()) ? icons.hot : icons.normal;
        if (m.icon >= 0 && m.icon < list.size())
            painter.drawImage(r.topLeft(), list[m.icon]);
        if (m.selected) {
            painter.save();
            painter.setPen(QPen(QColor(255, 255, 255, 220), 2, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(-1, -1, 0, 0));
            painter.restore();
        }
    }
    return count;
}

QString &COSMCtrl::PrintStripOverride()
{
    static QString path;
    return path;
}

QString COSMCtrl::PrintStripPath()
{
    if (!PrintStripOverride().isEmpty())
        return PrintStripOverride();
    const QString folder = GetUiAppSink().AppFolder(AppFolder::Program);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("map_markers24_prn.bmp"));
}

void COSMCtrl::SetPrinting(bool on)
{
    m_printing = on;
    m_printStrip.reset();
    if (!on)
        return;
    // Read once per printed page rather than once per marker.
    const QString path = PrintStripPath();
    if (path.isEmpty())
        return;
    auto strip = std::make_unique<CISImageEx>();
    if (strip->LoadFile(path, CISImageEx::kBmp, 0, true, false) == CISImageEx::kOk && !strip->IsEmpty())
        m_printStrip = std::move(strip);
}

void COSMCtrl::PrintMarker(QPainter &painter, const MapMarker &marker, const QRect &client)
{
    if (!m_printStrip || !marker.visible || m_zoom < marker.minZoom || m_zoom > marker.maxZoom)
        return;
    const CMapMarkerIcons &icons = m_markers.Icons();
    if (marker.icon < 0 || marker.icon >= icons.anchors.size())
        return;
    QPointF placed;
    if (!MapProj::PositionToClient(marker.position, m_centre, m_zoom, QRectF(client), &placed))
        return;
    const QSize iconSize = icons.size;
    const QPoint anchor = icons.anchors[marker.icon];
    const QPoint topLeft(int(placed.x() + 0.5) - anchor.x(), int(placed.y() + 0.5) - anchor.y());
    // The icon's rectangle on the device.
    const QRect device = painter.combinedTransform().mapRect(QRectF(QRect(topLeft, iconSize))).toAlignedRect();
    const int cellWidth = iconSize.width();
    const int left = marker.icon * cellWidth;
    if (device.isEmpty() || left + cellWidth > m_printStrip->Width() ||
        iconSize.height() > m_printStrip->Height())
        return;
    CISImageEx cell;
    if (cell.CropFrom(Rect(left, 0, left + cellWidth, iconSize.height()), *m_printStrip) != CISImageEx::kOk)
        return;
    Size size(cellWidth, iconSize.height());
    UtFitSizeToRect(2, size, Rect(device.left(), device.top(), device.right() + 1, device.bottom() + 1), true,
                    true);
    CISImageEx resized;
    ColorRef mask = 0;
    if (resized.ResizeFromMasked(size, cell, &mask) != CISImageEx::kOk || resized.IsEmpty())
        return;
    painter.save();
    painter.resetTransform();
    resized.DrawTransparentRuns(painter, Point(device.left(), device.top()), true, mask);
    painter.restore();
}

QString COSMCtrl::GetAttributionText(QString *plain) const
{
    QString link, text;
    if (m_attributionKind == 3) {
        text = QStringLiteral("Courtesy of the National Library of Scotland");
        link = QStringLiteral("<a href=\"https://maps.nls.uk/copyright.html\">Courtesy of the National Library of Scotland</a>");
    } else {
        text = QStringLiteral("\u00a9 OpenStreetMap contributors, License");
        link = QStringLiteral("<a href=\"https://www.openstreetmap.org/\">\u00a9 OpenStreetMap contributors</a>, "
                              "<a href=\"https://www.openstreetmap.org/copyright\">License</a>");
    }
    if (plain)
        *plain = text;
    return link;
}

void COSMCtrl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect clip = event->rect();
    Draw(painter, rect(), &clip, m_showPad, m_showZoomBar, m_showScaleBar, true);
}

void COSMCtrl::PlaceOverlays()
{
    QPoint s = GetAnchorPoint(TopLeft, QPoint(15, 69), rect());
    m_slider->move(s);
    m_slider->setVisible(m_showZoomBar);
    // Its text on one line, or wrapped to the map's width less the corner
    // offsets where the map is narrower (and clear of the zoom slider where
    // the map is short enough for the two to meet).
    const QPoint a = GetAnchorPoint(BottomRight, QPoint(15, 15), rect());
    const auto place = [&](int left) {
        m_attribution->setWordWrap(false);
        m_attribution->adjustSize();
        const int room = qMax(60, a.x() - left);
        if (m_attribution->width() > room) {
            m_attribution->setWordWrap(true);
            m_attribution->resize(room, m_attribution->heightForWidth(room));
        }
        m_attribution->move(a.x() - m_attribution->width(), a.y() - m_attribution->height());
    };
    place(15);
    if (m_showZoomBar && m_attribution->geometry().intersects(m_slider->geometry()))
        place(m_slider->geometry().right() + 6);
    m_attribution->setVisible(m_showAttribution);
}

void COSMCtrl::UpdateSlider()
{
    const QSignalBlocker block(m_slider);
    m_slider->setValue(int((18.0 - m_zoom) * 10.0));
}

void COSMCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceOverlays();
    RestartDownloads();
}

void COSMCtrl::ShowCentreCross(bool on)
{
    if (on != m_showCentreCross) {
        m_showCentreCross = on;
        update();
    }
}

bool COSMCtrl::ShowAttribution(bool on)
{
    if (on != m_showAttribution) {
        m_showAttribution = on;
        update();
    }
    m_attribution->setText(GetAttributionText());
    PlaceOverlays();
    return true;
}

void COSMCtrl::ApplyCopyrightFont()
{
    if (const QFont *font = GetPrefFont(FontCopyrightText))
        m_attribution->setFont(*font);
    m_attribution->adjustSize();
    PlaceOverlays();
}

void COSMCtrl::SetAttributionKind(int kind)
{
    if (kind == m_attributionKind)
        return;
    m_attributionKind = kind;
    m_attribution->setText(GetAttributionText());
    PlaceOverlays();
}

// ---------------------------------------------------------------------------
// Markers

int COSMCtrl::AddMarker(double latitude, double longitude, int icon, void *userData)
{
    const int index = m_markers.Add(latitude, longitude, icon, userData);
    QRect r;
    if (GetMarkerRect(index, &r))
        update(r);
    return index;
}

void COSMCtrl::DeleteAllMarkers()
{
    OnMarkersChanging();
    m_markers.Clear();
    m_hotMarker = -1;
    m_hotRect = QRect();
    if (m_dragKind == kDragMarker) {
        m_dragging = false;
        m_dragKind = 0;
    }
}

MapMarker *COSMCtrl::FindMarkerByData(const void *userData)
{
    const int index = m_markers.FindByData(userData);
    return index < 0 ? nullptr : &m_markers.At(index);
}

void COSMCtrl::SelectMarker(int index)
{
    if (index < 0 || index >= m_markers.Count())
        return;
    m_markers.At(index).selected = true;
    QRect r;
    if (GetMarkerRect(index, &r))
        update(r.adjusted(-2, -2, 2, 2));
}

void COSMCtrl::SelectAllMarkers()
{
    m_markers.SelectAll();
    update();
}

int COSMCtrl::DeleteSelectedItems()
{
    const int n = m_markers.DeleteSelected();
    m_hotMarker = -1;
    update();
    return n;
}

void COSMCtrl::ShowAllMarkers()
{
    for (int i = 0; i < m_markers.Count(); ++i)
        m_markers.At(i).visible = true;
    update();
}

void COSMCtrl::FilterMarkersByDate(int firstYear, int lastYear, bool showUndated)
{
    for (int i = 0; i < m_markers.Count(); ++i) {
        MapMarker &m = m_markers.At(i);
        bool dated = false, inRange = false;
        for (CDataNode *fact : MarkerFacts(m)) {
            auto *date = fact ? dynamic_cast<CDateNode *>(fact->FindDate()) : nullptr;
            if (!date)
                continue;
            const bool usable = (date->GetKind() != CDateValue::KindEmpty && date->GetKind() != CDateValue::KindPhrase
                                 && !date->IsEmpty())
                                || date->IsValidSortDate();
            if (!usable)
                continue;
            dated = true;
            if (date->IsInYearRange(firstYear, lastYear)) {
                inRange = true;
                break;
            }
        }
        m.visible = inRange || (showUndated && !dated);
    }
    update();
}

void COSMCtrl::ToggleMarkerDragging()
{
    m_markers.ToggleDragging();
}

bool COSMCtrl::GetMarkerRect(int index, QRect *out) const
{
    return m_markers.GetMarkerRect(index, m_centre, m_zoom, QRectF(rect()), out);
}

int COSMCtrl::HitTest(const QPoint &point, int *markerIndex, QRect *markerRect) const
{
    const int marker = m_markers.HitTest(point, m_centre, m_zoom, QRectF(rect()), markerRect);
    if (markerIndex)
        *markerIndex = marker;
    if (marker >= 0)
        return MapHit::Marker;
    const int codes[4] = {MapHit::North, MapHit::South, MapHit::East, MapHit::West};
    for (int i = 0; i < 4; ++i)
        if (!m_hitRects[i].isNull() && m_hitRects[i].contains(point))
            return codes[i];
    return rect().contains(point) ? MapHit::Map : MapHit::Outside;
}

void COSMCtrl::GetMarkerBounds(bool selectedOnly, MapPosition *northWest, MapPosition *southEast) const
{
    m_markers.GetBounds(selectedOnly, northWest, southEast);
}

void COSMCtrl::DeselectAll()
{
    for (int index : m_markers.DeselectAll()) {
        QRect r;
        if (GetMarkerRect(index, &r))
            update(r.adjusted(-2, -2, 2, 2));
    }
}

void COSMCtrl::SetHotMarker(int index, const QRect &r)
{
    if (index == m_hotMarker && (r == m_hotRect || r.isNull()))
        return;
    if (!m_hotRect.isNull())
        update(m_hotRect);
    m_hotRect = QRect();
    m_hotMarker = index;
    if (index >= 0) {
        m_hotRect = r;
        update(r);
    }
}

// ---------------------------------------------------------------------------
// Input

void COSMCtrl::BeginDrag(const QPoint &point, int kind, int index)
{
    grabMouse();
    m_dragKind = kind;
    m_dragMarker = index;
    m_dragging = true;
    m_lastPoint = point;
    m_pressPoint = point;
    if (index >= 0 && index < m_markers.Count())
        m_dragMarkerStart = m_markers.At(index).position;
    m_dragCentre = m_centre;
}

void COSMCtrl::OnPressMap(const QPoint &point)
{
    if (!m_panning)
        return;
    DeselectAll();
    BeginDrag(point, kDragPan, -1);
}

void COSMCtrl::OnPressMarker(Qt::KeyboardModifiers flags, const QPoint &point, int index)
{
    if (!(flags & Qt::ControlModifier))
        DeselectAll();
    MapMarker &m = m_markers.At(index);
    if (!m.draggable) {
        if (m_panning)
            BeginDrag(point, kDragPan, -1);
        return;
    }
    SelectMarker(index);
    QPointF p;
    if (PositionToClient(m.position, &p))
        m_grabOffset = QPoint(int(point.x() - p.x()), int(point.y() - p.y()));
    BeginDrag(point, kDragMarker, index);
}

void COSMCtrl::OnPressControlArea(int hit)
{
    switch (hit) {
    case MapHit::North: ScrollTileUp(); break;
    case MapHit::South: ScrollTileDown(); break;
    case MapHit::East: ScrollTileRight(); break;
    case MapHit::West: ScrollTileLeft(); break;
    default: break;
    }
}

void COSMCtrl::OnDragMap(const QPoint &point)
{
    const double n = MapProj::TileCount(m_zoom);
    const double ts = MapProj::TileSize(m_zoom);
    const double tx = MapProj::TileX(m_centre.longitude, n) - (point.x() - m_lastPoint.x()) / ts;
    const double ty = MapProj::TileY(m_centre.latitude, n) - (point.y() - m_lastPoint.y()) / ts;
    m_lastPoint = point;
    MapPosition centre(MapProj::LongitudeOfTileX(tx, n), MapProj::LatitudeOfTileY(ty, n));
    centre.Normalise();
    if (!MapProj::IsInWorld(centre, m_zoom))
        return;
    m_animation->stop();
    m_centre = centre;
    m_targetCentre = centre;
    update();
}

void COSMCtrl::OnDragMarker(const QPoint &point)
{
    if (m_dragMarker < 0 || m_dragMarker >= m_markers.Count())
        return;
    MapPosition p;
    if (!ClientToPosition(QPointF(point - m_grabOffset), &p))
        return;
    QRect old;
    if (GetMarkerRect(m_dragMarker, &old))
        update(old.adjusted(-2, -2, 2, 2));
    m_markers.At(m_dragMarker).position = p;
    QRect now;
    if (GetMarkerRect(m_dragMarker, &now))
        update(now.adjusted(-2, -2, 2, 2));
}

void COSMCtrl::OnDoubleClickMap(const QPoint &point)
{
    if (!m_doubleClickZoom)
        return;
    MapPosition p;
    if (!ClientToPosition(QPointF(point), &p))
        return;
    SetCenterAndZoom(p, std::min(18.0, std::floor(m_zoom) + 1), true);
}

void COSMCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    if (m_handler && m_handler->OnLButtonDown(event->modifiers(), p.x(), p.y()))
        return;
    int marker = -1;
    const int hit = HitTest(p, &marker);
    if (hit == MapHit::Map)
        OnPressMap(p);
    else if (hit == MapHit::Marker)
        OnPressMarker(event->modifiers(), p, marker);
    else
        OnPressControlArea(hit);
}

void COSMCtrl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (m_handler && m_handler->OnMouseMove(event->modifiers(), p.x(), p.y()))
        return;
    if (m_dragging) {
        if (m_dragKind == kDragPan)
            OnDragMap(p);
        else if (m_dragKind == kDragMarker)
            OnDragMarker(p);
        return;
    }
    int marker = -1;
    QRect r;
    if (HitTest(p, &marker, &r) == MapHit::Marker)
        SetHotMarker(marker, r);
    else if (m_hotMarker >= 0)
        SetHotMarker(-1, QRect());
}

void COSMCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (m_handler && m_handler->OnLButtonUp(event->modifiers(), p.x(), p.y()))
        return;
    if (m_dragging) {
        m_dragging = false;
        releaseMouse();
        if (m_dragKind == kDragPan) {
            RestartDownloads();
            emit viewChanged();
        }
        if (m_dragKind == kDragMarker && p != m_pressPoint) {
            const int index = m_dragMarker;
            m_dragKind = 0;
            OnMarkerDropped(p - m_grabOffset, index);
            return;
        }
        m_dragKind = 0;
    }
    int marker = -1;
    if (HitTest(p, &marker) == MapHit::Marker)
        OnMarkerClicked(event->modifiers(), p, marker);
}

void COSMCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    if (m_handler && m_handler->OnLButtonDblClk(event->modifiers(), p.x(), p.y()))
        return;
    int marker = -1;
    const int hit = HitTest(p, &marker);
    if (hit == MapHit::Map)
        OnDoubleClickMap(p);
    else if (hit == MapHit::Marker)
        OnDoubleClickMarker(marker);
}

void COSMCtrl::leaveEvent(QEvent *event)
{
    SetHotMarker(-1, QRect());
    QWidget::leaveEvent(event);
}

void COSMCtrl::keyPressEvent(QKeyEvent *event)
{
    if (m_handler && m_handler->OnKeyDown(event->key(), event->isAutoRepeat() ? 2 : 1, event->modifiers()))
        return;
    if (!m_keyboardNav) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left: ctrl ? ScrollTileLeft() : ScrollLeft(); return;
    case Qt::Key_Right: ctrl ? ScrollTileRight() : ScrollRight(); return;
    case Qt::Key_Up: ctrl ? ScrollTileUp() : ScrollUp(); return;
    case Qt::Key_Down: ctrl ? ScrollTileDown() : ScrollDown(); return;
    case Qt::Key_Backspace: ScrollTileLeft(); return;
    case Qt::Key_End: ScrollTileRight(); return;
    case Qt::Key_PageUp: ScrollTileUp(); return;
    case Qt::Key_PageDown: ScrollTileDown(); return;
    case Qt::Key_F5: ReloadTiles(); return;
    case Qt::Key_Delete: DeleteSelectedItems(); return;
    case Qt::Key_A:
        if (ctrl) {
            SelectAllMarkers();
            return;
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        SetZoom(std::min(18.0, std::floor(m_zoom) + 1), true);
        return;
    case Qt::Key_Minus:
        SetZoom(std::max(0.0, std::floor(m_zoom) - 1), true);
        return;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void COSMCtrl::wheelEvent(QWheelEvent *event)
{
    event->accept();
    OnMarkersChanging();
    if (!m_wheelZoom)
        return;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const double newZoom = delta > 0 ? std::min(18.0, std::floor(m_zoom) + 1) : std::max(0.0, std::floor(m_zoom) - 1);
    const QPointF pointer = event->position();
    if (!rect().contains(pointer.toPoint())) {
        SetZoom(newZoom, true);
        return;
    }
    // The place under the pointer stays under it.
    MapPosition p;
    if (!ClientToPosition(pointer, &p))
        return;
    const double m = MapProj::TileCount(newZoom);
    const double ts = MapProj::TileSize(newZoom);
    double col = MapProj::TileX(p.longitude, m) - (pointer.x() - width() / 2.0) / ts;
    while (col < 0)
        col += m;
    while (col > m)
        col -= m;
    const double row = MapProj::TileY(p.latitude, m) - (pointer.y() - height() / 2.0) / ts;
    if (row < 0 || row > m)
        return;
    SetCenterAndZoom(MapPosition(MapProj::LongitudeOfTileX(col, m), MapProj::LatitudeOfTileY(row, m)), newZoom, true);
}

void COSMCtrl::OnSliderMoved(int action)
{
    const int position = m_slider->sliderPosition();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: SetZoom(std::max(0.0, std::floor(m_zoom) - 1), false); break;
    case QAbstractSlider::SliderSingleStepSub: SetZoom(std::min(18.0, std::floor(m_zoom) + 1), false); break;
    case QAbstractSlider::SliderMove: SetZoom(18.0 - position / 10.0, false); break;
    case QAbstractSlider::SliderToMinimum: SetZoom(18, false); break;
    case QAbstractSlider::SliderToMaximum: SetZoom(0, false); break;
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub: SetZoom(18.0 - position / 10.0, true); break;
    default: break;
    }
}

bool COSMCtrl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        int marker = -1;
        if (HitTest(help->pos(), &marker) == MapHit::Marker && !m_markers.At(marker).tooltip.isEmpty())
            QToolTip::showText(help->globalPos(), m_markers.At(marker).tooltip.left(1023), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------------------
// Scrolling

bool COSMCtrl::ScrollTileUp()
{
    const double n = MapProj::TileCount(m_zoom);
    const double row = MapProj::TileY(m_centre.latitude, n) - 1;
    if (row < 0)
        return false;
    return SetCenter(MapPosition(m_centre.longitude, MapProj::LatitudeOfTileY(row, n)), true);
}

bool COSMCtrl::ScrollTileDown()
{
    const double n = MapProj::TileCount(m_zoom);
    const double row = MapProj::TileY(m_centre.latitude, n) + 1;
    if (row >= n)
        return false;
    return SetCenter(MapPosition(m_centre.longitude, MapProj::LatitudeOfTileY(row, n)), true);
}

bool COSMCtrl::ScrollTileLeft()
{
    const double n = MapProj::TileCount(m_zoom);
    return SetCenter(MapPosition(MapProj::LongitudeOfTileX(MapProj::TileX(m_centre.longitude, n) - 1, n),
                                 m_centre.latitude),
                     true);
}

bool COSMCtrl::ScrollTileRight()
{
    const double n = MapProj::TileCount(m_zoom);
    return SetCenter(MapPosition(MapProj::LongitudeOfTileX(MapProj::TileX(m_centre.longitude, n) + 1, n),
                                 m_centre.latitude),
                     true);
}

void COSMCtrl::ScrollByPixels(int dx, int dy)
{
    QPointF p;
    if (!PositionToClient(m_centre, &p))
        return;
    MapPosition to;
    if (!ClientToPosition(p + QPointF(dx, dy), &to))
        return;
    SetCenter(to, false);
}

bool COSMCtrl::ScrollUp()
{
    ScrollByPixels(0, -m_arrowStep);
    return true;
}
bool COSMCtrl::ScrollDown()
{
    ScrollByPixels(0, m_arrowStep);
    return true;
}
bool COSMCtrl::ScrollLeft()
{
    ScrollByPixels(-m_arrowStep, 0);
    return true;
}
bool COSMCtrl::ScrollRight()
{
    ScrollByPixels(m_arrowStep, 0);
    return true;
}
