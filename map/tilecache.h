#pragma once

// The tile cache: one PNG (or JPEG) file per tile in "<cache>/<level>/<x>/<y>.png"
// (no expiry; a refresh renames the visible tiles to ".bak" and fetches them
// again), the wanted-tile list (tiles around the view whose files are missing,
// nearest to the centre first) and the memory cache of decoded tiles.
//
// The memory cache decodes each file once into a QImage and keeps at most a
// given number of tiles; trimming drops the tiles inserted longest ago (a
// lookup does not renew a tile). A file that is missing, does not decode or
// is larger than kMaxTileSide on a side is not entered (and never decoded).
// UI thread.

#include "map/mapposition.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <map>
#include <tuple>

// One entry of the wanted-tile list.
struct COSMCtrlDownloadTileItem
{
    int x = 0;             // column, wrapped into 0 .. n-1
    int y = 0;             // row, 0 .. n-1
    int level = 0;
    QRectF rect;           // left, top, tile size, tile size in client pixels
    double distance = 0;   // from the tile's centre to the client centre
    QString path;          // the tile's file
};

// "<cache>/<level>/<x>/<y><extension>"; extension ".png" unless given.
QString GetTilePath(const QString &cacheFolder, int level, int x, int y,
                    const QString &extension = QStringLiteral(".png"));

// The tiles of the view plus `margin` rings (of 256 pixels) that have no file
// yet (all of them with includeExisting), sorted nearest first when asked.
QList<COSMCtrlDownloadTileItem> BuildWantedTileList(const QString &cacheFolder, const MapPosition &centre,
                                                    double zoom, const QRectF &client, int margin,
                                                    bool sortByDistance, bool includeExisting = false,
                                                    const QString &extension = QStringLiteral(".png"));
// The tiles that overlap the client area (no margin), files or not.
QList<COSMCtrlDownloadTileItem> VisibleTiles(const QString &cacheFolder, const MapPosition &centre,
                                             double zoom, const QRectF &client,
                                             const QString &extension = QStringLiteral(".png"));

class QImageReader;

// The tiles are 256 pixels square; a file claiming more than four times that
// on a side is no tile (a 135 KB PNG of 5600 x 5600 decodes to 119 MB).
inline constexpr int kMaxTileSide = 1024;
// Decodes what the reader reads only when its header's size is known and
// at most maxSide on each side, with Qt's allocation limit set to that size
// (a header that lies cannot make the decoder take more); a null image
// otherwise.
QImage MapReadBoundedImage(QImageReader &reader, int maxSide);

class CTileMemoryCache
{
public:
    // The decoded tile, loading its file when it is not in memory; null image
    // when the file is missing or cannot be decoded.
    QImage Get(const QString &path, int x, int y, int level);
    bool Contains(int x, int y, int level) const;
    // Drops the tiles inserted longest ago until at most count remain.
    void Trim(int count);
    void Clear();
    int Count() const { return int(m_tiles.size()); }

private:
    struct Entry
    {
        QImage image;
        qint64 stamp = -1;
    };
    std::map<std::tuple<int, int, int>, Entry> m_tiles;   // (x, y, level)
    qint64 m_counter = 0;
};
