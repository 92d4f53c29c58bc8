#include "media/thumbcachefile.h"

#include "media/isimage.h"
#include "prefs/prefvalues.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr int kThumbCacheAppId = 0x4C544843;   // 'LTHC'
constexpr int kThumbCacheVersion = 1;

bool ThumbCacheExec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int ThumbCacheInt(sqlite3 *db, const char *sql, int fallback)
{
    sqlite3_stmt *st = nullptr;
    int value = fallback;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return value;
}

// A file that cannot be ours: neither empty nor an SQLite database.
bool ThumbCacheForeignBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    return !head.isEmpty() && head != QByteArray("SQLite format 3\0", 16);
}

struct ThumbCacheFileFacts
{
    qint64 time = 0;
    qint64 size = 0;
    bool exists = false;
};

ThumbCacheFileFacts ThumbCacheFacts(const QString &path)
{
    const QFileInfo info(path);
    ThumbCacheFileFacts f;
    f.exists = info.exists() && info.isFile();
    if (f.exists) {
        f.time = info.lastModified().toSecsSinceEpoch();
        f.size = info.size();
    }
    return f;
}

} // namespace

CThumbCacheFile::CThumbCacheFile(const QString &filePath, int thumbSize) : m_size(thumbSize)
{
    if (!filePath.isEmpty() && thumbSize > 0 && !OpenFile(filePath))
        Close();
}

CThumbCacheFile::~CThumbCacheFile()
{
    Close();
}

void CThumbCacheFile::Close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool CThumbCacheFile::OpenFile(const QString &filePath)
{
    const QByteArray name = QFile::encodeName(filePath);
    if (ThumbCacheForeignBytes(filePath) && !QFile::remove(filePath))
        return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Close();
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return false;
        sqlite3_busy_timeout(m_db, 0);
        // Held by this process alone while open; a second instance finds it busy.
        if (!ThumbCacheExec(m_db, "PRAGMA locking_mode=EXCLUSIVE") || !ThumbCacheExec(m_db, "BEGIN EXCLUSIVE"))
            return false;   // busy elsewhere: not ours to replace
        const int appId = ThumbCacheInt(m_db, "PRAGMA application_id", -1);
        const int tables = ThumbCacheInt(m_db, "SELECT count(*) FROM sqlite_master", -1);
        if (appId == -1 || tables == -1 || (appId != kThumbCacheAppId && tables > 0)
            || (appId == kThumbCacheAppId && ThumbCacheInt(m_db, "PRAGMA user_version", 0) != kThumbCacheVersion)) {
            // A database of something else (or damaged, or another version): replaced.
            ThumbCacheExec(m_db, "ROLLBACK");
            Close();
            if (!QFile::remove(filePath))
                return false;
            continue;
        }
        const QByteArray setId = "PRAGMA application_id=" + QByteArray::number(kThumbCacheAppId);
        const bool made = ThumbCacheExec(m_db, setId.constData())
            && ThumbCacheExec(m_db, ("PRAGMA user_version=" + QByteArray::number(kThumbCacheVersion)).constData())
            && ThumbCacheExec(m_db, "CREATE TABLE IF NOT EXISTS thumbs(size INTEGER NOT NULL, id INTEGER NOT NULL,"
                                    " mtime INTEGER NOT NULL, fsize INTEGER NOT NULL, turned INTEGER NOT NULL,"
                                    " png BLOB NOT NULL, PRIMARY KEY(size, id))")
            && ThumbCacheExec(m_db, "COMMIT");
        if (!made)
            return false;
        // A cache: losing the last writes on a crash costs a decode, not data.
        ThumbCacheExec(m_db, "PRAGMA journal_mode=WAL");
        ThumbCacheExec(m_db, "PRAGMA synchronous=NORMAL");
        return true;
    }
    return false;
}

bool CThumbCacheFile::Lookup(const QString &picturePath, int key, QImage *thumb)
{
    if (!m_db || key <= 0 || picturePath.isEmpty())
        return false;
    const ThumbCacheFileFacts facts = ThumbCacheFacts(picturePath);
    if (!facts.exists)
        return false;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT mtime, fsize, turned, png FROM thumbs WHERE size=?1 AND id=?2", -1, &st,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_bind_int(st, 1, m_size);
    sqlite3_bind_int(st, 2, key);
    bool found = false;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) == facts.time
        && sqlite3_column_int64(st, 1) == facts.size && (sqlite3_column_int(st, 2) != 0) == Prefs::autoRotateImages) {
        const void *blob = sqlite3_column_blob(st, 3);
        const int bytes = sqlite3_column_bytes(st, 3);
        QImage image;
        if (blob && bytes > 0
            && image.loadFromData(static_cast<const uchar *>(blob), bytes, "PNG") && !image.isNull()) {
            if (thumb)
                *thumb = image.convertToFormat(QImage::Format_RGB888);
            found = true;
        }
    }
    sqlite3_finalize(st);
    return found;
}

bool CThumbCacheFile::Store(const QString &picturePath, int key, const QImage &thumb)
{
    if (!m_db || key <= 0 || thumb.isNull())
        return false;
    const ThumbCacheFileFacts facts = ThumbCacheFacts(picturePath);
    if (!facts.exists)
        return false;
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!thumb.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG"))
            return false;
    }
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(m_db,
                                 "INSERT OR REPLACE INTO thumbs(size, id, mtime, fsize, turned, png)"
                                 " VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                                 -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int(st, 1, m_size);
        sqlite3_bind_int(st, 2, key);
        sqlite3_bind_int64(st, 3, facts.time);
        sqlite3_bind_int64(st, 4, facts.size);
        sqlite3_bind_int(st, 5, Prefs::autoRotateImages ? 1 : 0);
        sqlite3_bind_blob(st, 6, png.constData(), int(png.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    return ok;
}

void CThumbCacheFile::Discard(int key)
{
    if (!m_db || key <= 0)
        return;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "DELETE FROM thumbs WHERE id=?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, key);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
}

QImage CThumbCacheFile::ScaleToThumbnail(const QImage &picture, int size)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0 || size <= 0)
        return QImage();
    if (picture.height() <= size)
        return picture.convertToFormat(QImage::Format_RGB888);
    const int w = std::max(1, int(qint64(picture.width()) * size / picture.height()));
    return picture.scaled(w, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

void CThumbCacheFile::GetThumbnail(const QString &picturePath, int key, CISImageEx &picture, bool *fullLoaded,
                                   QImage *thumb, bool rebuild)
{
    if (picturePath.isEmpty())
        return;
    if (fullLoaded)
        *fullLoaded = false;
    if (thumb)
        *thumb = QImage();
    auto loadDirect = [&]() -> bool {
        unsigned kind = CISImageEx::KindFromContents(picturePath);
        if (kind == CISImageEx::kNone)
            kind = CISImageEx::KindFromExtension(picturePath);
        if (kind == CISImageEx::kNone)
            return false;
        picture.Free();
        return picture.LoadFile(picturePath, kind, 0, true) == CISImageEx::kOk;
    };
    if (key <= 0 || !m_db) {
        const bool ok = loadDirect();
        if (fullLoaded)
            *fullLoaded = ok;
        return;
    }
    if (!QFileInfo::exists(picturePath))
        return;
    QImage stored;
    if (!rebuild && Lookup(picturePath, key, &stored)) {
        if (thumb)
            *thumb = stored;
        return;
    }
    if (!loadDirect())
        return;
    if (fullLoaded)
        *fullLoaded = true;
    const QImage copy = ScaleToThumbnail(picture.ToQImage(), m_size);
    if (!copy.isNull() && !Store(picturePath, key, copy))
        Discard(key);
}
