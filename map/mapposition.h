#pragma once

// MapPosition and the Web-Mercator conversions of the slippy map: zoom levels,
// tile numbers and client pixels. A zoom is a double whose integer part is the
// tile level; its fraction enlarges that level's tiles from 256 up to just
// below 512 pixels.
//
// The conversions are free functions on a view (centre and zoom) so that the
// control, the download queue and the tests share one copy of the arithmetic.
// No state; any thread.

#include <QPointF>
#include <QRectF>

struct MapPosition
{
    double longitude = 0;   // degrees, east positive
    double latitude = 0;    // degrees, north positive

    MapPosition() = default;
    MapPosition(double lon, double lat) : longitude(lon), latitude(lat) {}
    // Longitude brought into -180 .. 180.
    void Normalise();
    bool operator==(const MapPosition &o) const
    {
        return longitude == o.longitude && latitude == o.latitude;
    }
};

namespace MapProj {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kMinZoom = 0.0;
inline constexpr double kMaxZoom = 18.0;   // the control's closest view

// 2 to the integer part of the zoom.
double TileCount(double zoom);
// 256 + 256 * fraction of the zoom, in single precision.
float TileSize(double zoom);
// Tile column and row (fractional) of a longitude / latitude at n tiles.
double TileX(double longitude, double n);
double TileY(double latitude, double n);
double LatitudeOfTileY(double ty, double n);
double LongitudeOfTileX(double tx, double n);

// The point of a position relative to rect for a view; false when the position
// lies outside the world (tile column or row outside 0 .. n).
bool PositionToClient(const MapPosition &position, const MapPosition &centre, double zoom,
                      const QRectF &rect, QPointF *out);
// The position under a point of a client area of that size (origin 0, 0);
// columns repeat east and west; false outside the world.
bool ClientToPosition(const QPointF &point, const MapPosition &centre, double zoom,
                      const QSizeF &clientSize, MapPosition *out);
// Degrees of longitude that a number of pixels covers at a zoom, and back.
double DegreesForPixels(double zoom, double pixels);
double ZoomForSpan(double degrees, double pixels);
// True when the position's tile column and row at the zoom lie in 0 .. n.
bool IsInWorld(const MapPosition &position, double zoom);

} // namespace MapProj
