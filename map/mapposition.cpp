#include "map/mapposition.h"

#include <QSizeF>

#include <cmath>

void MapPosition::Normalise()
{
    while (longitude < -180.0)
        longitude += 360.0;
    while (longitude > 180.0)
        longitude -= 360.0;
}

namespace MapProj {

double TileCount(double zoom)
{
    return std::ldexp(1.0, int(std::floor(zoom)));
}

float TileSize(double zoom)
{
    const double fraction = zoom - std::floor(zoom);
    return 256.0f + 256.0f * float(fraction);
}

double TileX(double longitude, double n)
{
    return (longitude + 180.0) / 360.0 * n;
}

double TileY(double latitude, double n)
{
    const double phi = latitude * kPi / 180.0;
    return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) / 2.0 * n;
}

double LatitudeOfTileY(double ty, double n)
{
    const double x = kPi - ty * 2.0 * kPi / n;
    const double sinhX = (std::exp(x) - std::exp(-x)) / 2.0;
    return std::atan(sinhX) * 57.29577951308232;
}

double LongitudeOfTileX(double tx, double n)
{
    return tx / n * 360.0 - 180.0;
}

bool PositionToClient(const MapPosition &position, const MapPosition &centre, double zoom,
                      const QRectF &rect, QPointF *out)
{
    const double n = TileCount(zoom);
    const double ts = TileSize(zoom);
    const double tx = TileX(position.longitude, n);
    const double ty = TileY(position.latitude, n);
    if (!(tx >= 0 && tx <= n && ty >= 0 && ty <= n))
        return false;
    const double cx = TileX(centre.longitude, n);
    const double cy = TileY(centre.latitude, n);
    if (out) {
        out->setX((tx - cx) * ts + (rect.left() + rect.width() / 2.0));
        out->setY((ty - cy) * ts + (rect.top() + rect.height() / 2.0));
    }
    return true;
}

bool ClientToPosition(const QPointF &point, const MapPosition &centre, double zoom,
                      const QSizeF &clientSize, MapPosition *out)
{
    const double n = TileCount(zoom);
    const double ts = TileSize(zoom);
    double tx = (point.x() - clientSize.width() / 2.0) / ts + TileX(centre.longitude, n);
    const double ty = (point.y() - clientSize.height() / 2.0) / ts + TileY(centre.latitude, n);
    if (!std::isfinite(tx) || !std::isfinite(ty))
        return false;
    // Copies of the world east and west give positions on the world.
    tx = std::fmod(tx, n);
    if (tx < 0)
        tx += n;
    if (!(tx >= 0 && tx <= n && ty >= 0 && ty <= n))
        return false;
    if (out) {
        out->longitude = LongitudeOfTileX(tx, n);
        out->latitude = LatitudeOfTileY(ty, n);
    }
    return true;
}

double DegreesForPixels(double zoom, double pixels)
{
    return pixels / (double(TileSize(zoom)) * TileCount(zoom)) * 360.0;
}

double ZoomForSpan(double degrees, double pixels)
{
    if (!(degrees > 0))
        return kMaxZoom;
    const double r = 360.0 / degrees * pixels;
    const double d = std::floor(std::log(r / 256.0) / std::log(2.0));
    const float scaled = float(r / std::ldexp(1.0, int(d)));
    const double z = double((scaled - 256.0f) / 256.0f) + d;
    return std::clamp(z, kMinZoom, kMaxZoom);
}

bool IsInWorld(const MapPosition &position, double zoom)
{
    const double n = TileCount(zoom);
    const double tx = TileX(position.longitude, n);
    const double ty = TileY(position.latitude, n);
    return tx >= 0 && tx <= n && ty >= 0 && ty <= n;
}

} // namespace MapProj
