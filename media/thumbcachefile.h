#pragma once

// CThumbCacheFile: small PNG copies of media pictures kept on disk, so the
// thumbnail grids do not decode every full picture again each time a project
// is opened. The file is "ThumbCache.dat" in the project's Cache folder, an
// SQLite database of our own (application id 'LTHC'): one row per thumbnail
// size and media record id with the picture file's modification time (whole
// seconds) and size, whether the picture was turned by its EXIF orientation,
// and the PNG. A row counts only while the picture file's time and size are
// the stored ones. A file that is not such a database is replaced; a file
// another process holds (the database is held exclusively while open) leaves
// the cache unusable and pictures are simply decoded.
//
// Used by the thumbnail loader's worker thread only.

#include <QImage>
#include <QString>

#include <memory>

class CISImageEx;
struct sqlite3;

class CThumbCacheFile
{
public:
    // Opens (or makes) the file for thumbnails of the height; an empty path
    // leaves the cache unusable.
    CThumbCacheFile(const QString &filePath, int thumbSize);
    ~CThumbCacheFile();
    CThumbCacheFile(const CThumbCacheFile &) = delete;
    CThumbCacheFile &operator=(const CThumbCacheFile &) = delete;

    bool IsOpen() const { return m_db != nullptr; }
    void Close();
    int ThumbSize() const { return m_size; }

    // The stored thumbnail of the record's picture when it is still valid
    // (same file time, size and turning). Key 0 or less: never.
    bool Lookup(const QString &picturePath, int key, QImage *thumb);
    // Stores (or replaces) the thumbnail; false when it could not be written.
    bool Store(const QString &picturePath, int key, const QImage &thumb);
    // Drops the record's stored thumbnail.
    void Discard(int key);

    // The whole road for one picture: the valid stored thumbnail into thumb;
    // otherwise the full picture is loaded into picture (fullLoaded set) and
    // its thumbnail (scaled to the height when taller, aspect kept) stored.
    // rebuild skips reading the store. A key of 0 loads directly and stores
    // nothing. An empty path returns at once.
    void GetThumbnail(const QString &picturePath, int key, CISImageEx &picture, bool *fullLoaded, QImage *thumb,
                      bool rebuild);

    // The thumbnail of a picture as the cache stores it.
    static QImage ScaleToThumbnail(const QImage &picture, int size);

private:
    bool OpenFile(const QString &filePath);

    sqlite3 *m_db = nullptr;
    int m_size = 0;
};
