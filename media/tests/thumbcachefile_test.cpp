// The thumbnail cache file: a stored thumbnail comes back while the picture
// file keeps its time and size; a touched file, a foreign file, key 0 and the
// rebuild flag behave as the loader needs; the thumbnail loader takes whole-
// picture thumbnails from the file on a second run.

#include "media/isimage.h"
#include "media/thumbcachefile.h"
#include "media/thumbloader.h"
#include "model/records/objrec.h"
#include "prefs/prefvalues.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

QString WritePng(const QTemporaryDir &dir, const QString &name, int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(colour);
    const QString path = dir.filePath(name);
    QImageWriter(path, "png").write(img);
    return path;
}

int StoredRows(const QString &cachePath)
{
    sqlite3 *db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(cachePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM thumbs", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// A media record outside any tree whose file and id the test sets.
class CacheFakeRecord : public CObjRec
{
public:
    CacheFakeRecord(const QString &file, int id) : m_file(file)
    {
        SetKind(KindPicture);
        SetRecordId(id);
    }
    QString GetStoredPath() const override { return m_file; }

private:
    QString m_file;
};

QString g_cachePath;
QString CacheLocator() { return g_cachePath; }

} // namespace

TEST(ThumbCacheFile, StoresAndAnswersWhileTheFileIsUnchanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cache = dir.filePath(QStringLiteral("ThumbCache.dat"));
    const QString wide = WritePng(dir, QStringLiteral("wide.png"), 1000, 500, Qt::red);
    const QString small = WritePng(dir, QStringLiteral("small.png"), 50, 40, Qt::blue);

    {
        CThumbCacheFile file(cache, 110);
        ASSERT_TRUE(file.IsOpen());
        struct Case
        {
            QString path;
            int key;
            QSize stored;
        };
        for (const Case &c : {Case{wide, 5, QSize(220, 110)}, Case{small, 6, QSize(50, 40)}}) {
            SCOPED_TRACE(c.path.toStdString());
            CISImageEx picture;
            bool full = false;
            QImage thumb;
            file.GetThumbnail(c.path, c.key, picture, &full, &thumb, false);
            EXPECT_TRUE(full);            // the first time the picture is loaded
            EXPECT_TRUE(thumb.isNull());
            EXPECT_FALSE(picture.IsEmpty());
            file.GetThumbnail(c.path, c.key, picture, &full, &thumb, false);
            EXPECT_FALSE(full);           // then the stored thumbnail answers
            EXPECT_EQ(thumb.size(), c.stored);
        }
        // Key 0 never touches the file: the picture is loaded, nothing stored.
        CISImageEx picture;
        bool full = false;
        QImage thumb;
        file.GetThumbnail(small, 0, picture, &full, &thumb, false);
        EXPECT_TRUE(full);
        EXPECT_FALSE(file.Lookup(small, 0, &thumb));
        // The rebuild flag loads the picture again and rewrites the row.
        file.GetThumbnail(small, 6, picture, &full, &thumb, true);
        EXPECT_TRUE(full);
        EXPECT_TRUE(file.Lookup(small, 6, &thumb));
    }
    EXPECT_EQ(StoredRows(cache), 2);

    // Reopened: still there. A touched file (new time, same size) is rebuilt.
    CThumbCacheFile again(cache, 110);
    ASSERT_TRUE(again.IsOpen());
    QImage thumb;
    EXPECT_TRUE(again.Lookup(wide, 5, &thumb));
    QFile touched(wide);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    touched.close();
    EXPECT_FALSE(again.Lookup(wide, 5, &thumb));
    CISImageEx picture;
    bool full = false;
    again.GetThumbnail(wide, 5, picture, &full, &thumb, false);
    EXPECT_TRUE(full);
    EXPECT_TRUE(again.Lookup(wide, 5, &thumb));
    // Another size keeps rows of its own.
    again.Close();
    CThumbCacheFile other(cache, 60);
    EXPECT_FALSE(other.Lookup(wide, 5, &thumb));
    // A picture that is gone answers nothing.
    EXPECT_FALSE(other.Lookup(dir.filePath(QStringLiteral("gone.png")), 5, &thumb));
}

TEST(ThumbCacheFile, ForeignFilesAreReplacedAndHeldFilesLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cache = dir.filePath(QStringLiteral("ThumbCache.dat"));
    const QString pic = WritePng(dir, QStringLiteral("p.png"), 30, 20, Qt::green);

    // A plain text file.
    {
        QFile text(cache);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a cache at all\n");
    }
    {
        CThumbCacheFile file(cache, 110);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Store(pic, 1, QImage(30, 20, QImage::Format_RGB888)));
    }
    EXPECT_EQ(StoredRows(cache), 1);

    // Another program's database.
    QFile::remove(cache);
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(cache).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE other(x); INSERT INTO other VALUES(1);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    {
        CThumbCacheFile file(cache, 110);
        ASSERT_TRUE(file.IsOpen());
        QImage thumb;
        EXPECT_FALSE(file.Lookup(pic, 1, &thumb));
        // While it is open nobody else can use it, and it is not replaced.
        CThumbCacheFile second(cache, 110);
        EXPECT_FALSE(second.IsOpen());
    }
    EXPECT_EQ(StoredRows(cache), 0);

    // No path: unusable, pictures load directly.
    CThumbCacheFile none(QString(), 110);
    EXPECT_FALSE(none.IsOpen());
    CISImageEx picture;
    bool full = false;
    QImage thumb;
    none.GetThumbnail(pic, 3, picture, &full, &thumb, false);
    EXPECT_TRUE(full);
}

// The loader's worker writes whole-picture thumbnails into the file of the
// locator and, on the next start, reads them back instead of decoding.
TEST(ThumbCacheFile, LoaderReadsThumbnailsFromTheFileOnTheNextRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    g_cachePath = dir.filePath(QStringLiteral("ThumbCache.dat"));
    CThumbLoader::Init(nullptr);
    CThumbLoader::SetCacheLocator(&CacheLocator);
    const QString a = WritePng(dir, QStringLiteral("a.png"), 400, 300, Qt::red);
    const QString b = WritePng(dir, QStringLiteral("b.png"), 200, 100, Qt::blue);

    auto drain = [] {
        QElapsedTimer t;
        t.start();
        while ((CThumbLoader::IsRunning() || CThumbLoader::QueueLength() > 0) && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        CThumbLoader::Stop();
    };
    auto run = [&](int *ready) {
        CacheFakeRecord ra(a, 11), rb(b, 12);
        CThumbEntry *ea = CThumbLoader::GetEntry(&ra, nullptr, true);
        CThumbEntry *eb = CThumbLoader::GetEntry(&rb, nullptr, true);
        CThumbLoader::Start();
        drain();
        *ready = (ea->loaderState == CThumbLoader::kReady) + (eb->loaderState == CThumbLoader::kReady);
        EXPECT_EQ(ea->thumbnail ? ea->thumbnail->height() : 0, 110);
        CThumbLoader::ReleaseEntry(&ra, ea);
        CThumbLoader::ReleaseEntry(&rb, eb);
    };
    const int hitsBefore = CThumbLoader::CacheHitCount();
    int ready = 0;
    run(&ready);
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(CThumbLoader::CacheHitCount(), hitsBefore);
    EXPECT_EQ(StoredRows(g_cachePath), 2);
    run(&ready);
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(CThumbLoader::CacheHitCount(), hitsBefore + 2);
    CThumbLoader::SetCacheLocator(nullptr);
    CThumbLoader::Shutdown();
}
