#include "map/tilecache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <algorithm>
#include <cmath>

QString GetTilePath(const QString &cacheFolder, int level, int x, int y, const QString &extension)
{
    return QStringLiteral("%1/%2/%3/%4%5").arg(cacheFolder).arg(level).arg(x).arg(y).arg(extension);
}

namespace {

// Walks the tile grid of a view: first column / row at or left/above the
// client's edge, then `margin` more towards the world's start.
template <class Fn>
void WalkTileGrid(const MapPosition &centre, double zoom, const QRectF &client, int margin,
                  bool exactOverlap, Fn fn)
{
    const int level = int(std::floor(zoom));
    const double n = MapProj::TileCount(zoom);
    const int ni = int(n);
    const double ts = MapProj::TileSize(zoom);
    const double tx = MapProj::TileX(centre.longitude, n);
    const double ty = MapProj::TileY(centre.latitude, n);
    const double cx = client.left() + client.width() / 2.0;
    const double cy = client.top() + client.height() / 2.0;

    int col = int(std::floor(tx));
    double x0 = cx - (tx - std::floor(tx)) * ts;
    while (x0 > client.left()) {
        x0 -= ts;
        --col;
    }
    int row = int(std::floor(ty));
    double y0 = cy - (ty - std::floor(ty)) * ts;
    while (y0 > client.top()) {
        y0 -= ts;
        --row;
    }
    for (int i = 0; i < margin && col >= 0; ++i) {
        x0 -= ts;
        --col;
    }
    for (int i = 0; i < margin && row >= 0; ++i) {
        y0 -= ts;
        --row;
    }
    const double right = client.right() + margin * 256.0;
    const double bottom = client.bottom() + margin * 256.0;
    constexpr double kEpsilon = 1.1920929e-7;
    for (double top = y0; top <= bottom; top += ts, ++row) {
        if (exactOverlap && top >= client.bottom())
            break;
        int c = col;
        for (double left = x0; left <= right; left += ts, ++c) {
            if (exactOverlap) {
                if (left >= client.right())
                    break;
                const QRectF r(left, top, ts, ts);
                const QRectF in = r.intersected(client);
                if (!(in.width() > kEpsilon && in.height() > kEpsilon))
                    continue;
            }
            if (row < 0 || row >= ni)
                continue;
            int wrapped = c % ni;
            if (wrapped < 0)
                wrapped += ni;
            const double dx = left + ts / 2.0 - cx;
            const double dy = top + ts / 2.0 - cy;
            fn(level, wrapped, row, QRectF(left, top, ts, ts), std::sqrt(dx * dx + dy * dy));
        }
    }
}

} // namespace

QList<COSMCtrlDownloadTileItem> BuildWantedTileList(const QString &cacheFolder, const MapPosition &centre,
                                                    double zoom, const QRectF &client, int margin,
                                                    bool sortByDistance, bool includeExisting,
                                                    const QString &extension)
{
    QList<COSMCtrlDownloadTileItem> list;
    if (client.isEmpty())
        return list;
    QSet<QString> seen;   // the same tile can appear twice when the world is narrower than the view
    WalkTileGrid(centre, zoom, client, margin, false,
                 [&](int level, int x, int y, const QRectF &rect, double distance) {
                     const QString path = GetTilePath(cacheFolder, level, x, y, extension);
                     if (!includeExisting && QFileInfo::exists(path))
                         return;
                     if (seen.contains(path))
                         return;
                     seen.insert(path);
                     list.append({x, y, level, rect, distance, path});
                 });
    if (sortByDistance)
        std::stable_sort(list.begin(), list.end(),
                         [](const COSMCtrlDownloadTileItem &a, const COSMCtrlDownloadTileItem &b) {
                             return a.distance < b.distance;
                         });
    return list;
}

QList<COSMCtrlDownloadTileItem> VisibleTiles(const QString &cacheFolder, const MapPosition &centre,
                                             double zoom, const QRectF &client, const QString &extension)
{
    QList<COSMCtrlDownloadTileItem> list;
    if (client.isEmpty())
        return list;
    WalkTileGrid(centre, zoom, client, 0, true,
                 [&](int level, int x, int y, const QRectF &rect, double distance) {
                     list.append({x, y, level, rect, distance, GetTilePath(cacheFolder, level, x, y, extension)});
                 });
    return list;
}

QImage MapReadBoundedImage(QImageReader &reader, int maxSide)
{
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        return QImage();
    // Four bytes a pixel, plus a little: in megabytes, at least one.
    const qint64 bytes = qint64(maxSide) * maxSide * 4;
    reader.setAllocationLimit(int(qMax<qint64>(1, (bytes + (1 << 20) - 1) >> 20)));
    QImage image = reader.read();
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide)
        return QImage();
    return image;
}

QImage CTileMemoryCache::Get(const QString &path, int x, int y, int level)
{
    const auto key = std::make_tuple(x, y, level);
    auto it = m_tiles.find(key);
    if (it != m_tiles.end())
        return it->second.image;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = MapReadBoundedImage(reader, kMaxTileSide);
    if (image.isNull())
        return QImage();
    m_tiles[key] = Entry{image, m_counter++};
    return image;
}

bool CTileMemoryCache::Contains(int x, int y, int level) const
{
    return m_tiles.count(std::make_tuple(x, y, level)) != 0;
}

void CTileMemoryCache::Trim(int count)
{
    if (int(m_tiles.size()) <= count)
        return;
    std::vector<std::pair<qint64, std::tuple<int, int, int>>> order;
    order.reserve(m_tiles.size());
    for (const auto &[key, entry] : m_tiles)
        order.emplace_back(entry.stamp, key);
    std::sort(order.begin(), order.end());
    const size_t drop = m_tiles.size() - size_t(std::max(count, 0));
    for (size_t i = 0; i < drop; ++i)
        m_tiles.erase(order[i].second);
}

void CTileMemoryCache::Clear()
{
    m_tiles.clear();
}
