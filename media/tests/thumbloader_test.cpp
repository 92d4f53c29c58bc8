// The background thumbnail loader: entries shared by reference, all frames of a
// picture made from one decode with one notification, reloads going first,
// stopping while decoding, and the thumbnail sizes.

#include "media/thumbloader.h"

#include "model/records/objrec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>

namespace {

// A media record whose file and link frames the test sets directly.
class FakeMediaRecord : public CObjRec
{
public:
    explicit FakeMediaRecord(const QString &file, QList<Rect> frames = {}) : m_file(file), m_frames(std::move(frames))
    {
        SetKind(KindPicture);
    }
    QString GetStoredPath() const override { return m_file; }
    QList<Rect> GetLinkFrameRects() const override { return m_frames; }

private:
    QString m_file;
    QList<Rect> m_frames;
};

class RecordingThumbSink : public CThumbCacheSink
{
public:
    void ThumbnailsReady() override
    {
        ++calls;
        lockHeld = CThumbLoader::GetLockCount() > 0;
    }
    int calls = 0;
    bool lockHeld = false;
};

std::atomic<int> g_decodes{0};
void CountDecode() { g_decodes.fetch_add(1); }

std::atomic<bool> g_decodingNow{false};
void WaitWhileRunning()
{
    g_decodingNow = true;
    QElapsedTimer t;
    t.start();
    while (CThumbLoader::IsRunning() && t.elapsed() < 5000)
        QThread::msleep(1);
}

class ThumbLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CThumbLoader::Init(nullptr);
        CThumbLoader::AddSink(&m_sink);
        g_decodes = 0;
        g_decodingNow = false;
    }
    void TearDown() override
    {
        CThumbLoader::SetAfterDecodeHook(nullptr);
        CThumbLoader::RemoveSink(&m_sink);
        m_media.clear();   // before the loader forgets the items
        CThumbLoader::Shutdown();
    }

    QString Picture(const char *name, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB888);
        img.fill(Qt::darkCyan);
        const QString p = m_dir.filePath(QLatin1String(name));
        EXPECT_TRUE(QImageWriter(p, "png").write(img));
        return p;
    }

    FakeMediaRecord *Media(const QString &file, QList<Rect> frames = {})
    {
        m_media.push_back(std::make_unique<FakeMediaRecord>(file, std::move(frames)));
        return m_media.back().get();
    }

    // Runs the event loop until the worker is done and its messages delivered.
    void Drain()
    {
        QElapsedTimer t;
        t.start();
        while ((CThumbLoader::IsRunning() || CThumbLoader::QueueLength() > 0) && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir m_dir;
    RecordingThumbSink m_sink;
    std::vector<std::unique_ptr<FakeMediaRecord>> m_media;
};

} // namespace

// Asking twice for one picture gives the same entry, referenced twice and queued once.
TEST_F(ThumbLoaderTest, GetEntry_Twice_SharesTheEntry)
{
    FakeMediaRecord *m = Media(Picture("a.png", 40, 20));
    CThumbEntry *a = CThumbLoader::GetEntry(m, nullptr, true);
    CThumbEntry *b = CThumbLoader::GetEntry(m, nullptr, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refCount, 2);
    EXPECT_EQ(CThumbLoader::QueueLength(), 1);
    CThumbLoader::ReleaseEntry(m, a);
    CThumbLoader::ReleaseEntry(m, b);
    EXPECT_EQ(a->refCount, 0);
}

// One frame asked for: the whole picture and all three frames are queued, the
// file is decoded once, four thumbnails are made and one message is posted.
TEST_F(ThumbLoaderTest, FramesOfOnePicture_OneDecodeOneMessage)
{
    const QList<Rect> frames = {Rect(0, 0, 100, 100), Rect(100, 0, 300, 100), Rect(10, 10, 60, 400)};
    FakeMediaRecord *m = Media(Picture("group.png", 1000, 400), frames);
    CThumbLoader::SetAfterDecodeHook(&CountDecode);
    const int postedBefore = CThumbLoader::PostedCount();
    CThumbEntry *frame = CThumbLoader::GetEntry(m, &frames[1], false);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(CThumbLoader::QueueLength(), 4);
    ASSERT_TRUE(CThumbLoader::Start());
    Drain();
    EXPECT_EQ(g_decodes.load(), 1);
    EXPECT_EQ(CThumbLoader::PostedCount() - postedBefore, 1);
    EXPECT_EQ(m_sink.calls, 1);
    EXPECT_TRUE(m_sink.lockHeld);
    int made = 0;
    for (CMediaFrame *f = m->GetFirstFrame(); f; f = f->next) {
        EXPECT_EQ(f->loaderState, CThumbLoader::kReady);
        made += f->thumbnail != nullptr;
    }
    EXPECT_EQ(made, 4);
    EXPECT_EQ(m->GetFirstFrame()->thumbnail->size(), QSize(275, 110));   // 1000 x 400 scaled to 110 high
    EXPECT_EQ(frame->thumbnail->size(), QSize(200, 100));                // lower than 110: kept
}

// A reload makes the thumbnail wanted again and is done before the rest of
// the queue: at the second decode after the reload its thumbnail is there.
CMediaFrame *g_reloaded = nullptr;
std::vector<bool> g_reloadedMadeAtDecode;
void NoteReloadedAtDecode()
{
    CThumbLoader::Lock();
    g_reloadedMadeAtDecode.push_back(g_reloaded->thumbnail != nullptr);
    CThumbLoader::Unlock();
}

TEST_F(ThumbLoaderTest, RequestReload_GoesFirst)
{
    FakeMediaRecord *first = Media(Picture("first.png", 30, 30));
    ASSERT_NE(CThumbLoader::GetEntry(first, nullptr, true), nullptr);
    CThumbLoader::Start();
    Drain();
    ASSERT_TRUE(first->GetFirstFrame()->thumbnail);

    g_reloaded = first->GetFirstFrame();
    g_reloadedMadeAtDecode.clear();
    CThumbLoader::SetAfterDecodeHook(&NoteReloadedAtDecode);
    CThumbLoader::Lock();   // hold the worker back while the queue is built
    for (int i = 0; i < 5; ++i)
        CThumbLoader::GetEntry(Media(Picture(("other" + std::to_string(i) + ".png").c_str(), 20, 20)), nullptr, true);
    CThumbLoader::RequestReload(first);
    EXPECT_FALSE(first->GetFirstFrame()->thumbnail);
    EXPECT_EQ(first->GetFirstFrame()->loaderState, CThumbLoader::kWanted);
    CThumbLoader::Unlock();
    Drain();
    ASSERT_EQ(g_reloadedMadeAtDecode.size(), 6u);
    EXPECT_FALSE(g_reloadedMadeAtDecode[0]);   // the first decode is the reloaded picture
    EXPECT_TRUE(g_reloadedMadeAtDecode[1]);
    EXPECT_TRUE(first->GetFirstFrame()->thumbnail);
}

// Stopping while a picture is decoded: nothing is stored, nothing posted, the worker ends.
TEST_F(ThumbLoaderTest, Stop_WhileDecoding_StoresNothing)
{
    FakeMediaRecord *m = Media(Picture("slow.png", 50, 50));
    CThumbEntry *e = CThumbLoader::GetEntry(m, nullptr, true);
    CThumbLoader::SetAfterDecodeHook(&WaitWhileRunning);
    const int postedBefore = CThumbLoader::PostedCount();
    ASSERT_TRUE(CThumbLoader::Start());
    QElapsedTimer t;
    t.start();
    while (!g_decodingNow && t.elapsed() < 5000)
        QThread::msleep(1);
    ASSERT_TRUE(g_decodingNow.load());
    CThumbLoader::Stop();
    EXPECT_FALSE(CThumbLoader::IsRunning());
    EXPECT_EQ(e->loaderState, CThumbLoader::kWanted);
    EXPECT_FALSE(e->thumbnail);
    EXPECT_EQ(CThumbLoader::PostedCount(), postedBefore);
}

// A picture that cannot be decoded ends as failed, without a thumbnail.
TEST_F(ThumbLoaderTest, UndecodablePicture_Fails)
{
    FakeMediaRecord *m = Media(m_dir.filePath(QStringLiteral("missing.png")));
    CThumbEntry *e = CThumbLoader::GetEntry(m, nullptr, true);
    CThumbLoader::Start();
    Drain();
    EXPECT_EQ(e->loaderState, CThumbLoader::kFailed);
    EXPECT_FALSE(e->thumbnail);
}

// Thumbnail sizes: taller pictures are scaled to 110 high, lower ones kept;
// frames are clipped to the picture first.
TEST(ThumbLoaderScale, ScaleImage_Sizes)
{
    QImage big(1000, 400, QImage::Format_RGB32);
    big.fill(Qt::white);
    EXPECT_EQ(CThumbLoader::ScaleImage(Rect(), big, 110).size(), QSize(275, 110));
    QImage small(80, 60, QImage::Format_RGB32);
    small.fill(Qt::white);
    EXPECT_EQ(CThumbLoader::ScaleImage(Rect(), small, 110).size(), QSize(80, 60));
    EXPECT_EQ(CThumbLoader::ScaleImage(Rect(-10, -10, 40, 30), small, 110).size(), QSize(40, 30));
    EXPECT_TRUE(CThumbLoader::ScaleImage(Rect(100, 100, 200, 200), small, 110).isNull());
}
