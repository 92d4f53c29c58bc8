// The background picture loader: what one decode makes of a picture (frames,
// height, turns, damaged files), requests waiting together, and clients that
// go away before their pictures arrive.

#include "media/pictureloader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>

namespace {

class RecordingPictureClient : public CPictureClient
{
public:
    void PictureLoaded(const CPictureResult &result) override { results.push_back(result); }
    std::vector<CPictureResult> results;
};

std::atomic<int> g_pictureDecodes{0};
std::atomic<bool> g_pictureGate{true};
// Counts decodes; holds the worker while the gate is shut (a slow file).
void GatedPictureDecode()
{
    g_pictureDecodes.fetch_add(1);
    for (int i = 0; i < 5000 && !g_pictureGate.load(); ++i)
        QThread::msleep(1);
}

class PictureLoaderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // 400 x 200 pixels at 150 per inch: the left half blue, the right half green.
        QImage img(400, 200, QImage::Format_RGB32);
        img.fill(Qt::blue);
        for (int y = 0; y < 200; ++y)
            for (int x = 200; x < 400; ++x)
                img.setPixel(x, y, qRgb(0, 255, 0));
        img.setDotsPerMeterX(5906);
        img.setDotsPerMeterY(5906);
        m_png = m_dir.filePath(QStringLiteral("wide.png"));
        ASSERT_TRUE(img.save(m_png));
    }
    void TearDown() override { CPictureLoader::SetBeforeDecodeHook(nullptr); }

    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    QString m_png;
};

} // namespace

TEST_F(PictureLoaderFixture, DecodeCutsScalesAndTurns)
{
    struct Case
    {
        const char *what;
        Rect frame;
        int maxHeight, turn;
        QSize pixels, image;
        QRgb centre;
    } cases[] = {
        {"whole", Rect(), 0, 0, {400, 200}, {400, 200}, qRgb(0, 255, 0)},
        {"shrunk to the height", Rect(), 100, 0, {400, 200}, {200, 100}, qRgb(0, 255, 0)},
        {"never enlarged", Rect(), 1000, 0, {400, 200}, {400, 200}, qRgb(0, 255, 0)},
        {"left frame", Rect(0, 0, 100, 50), 0, 0, {400, 200}, {100, 50}, qRgb(0, 0, 255)},
        {"frame clamped", Rect(350, 150, 900, 900), 0, 0, {400, 200}, {50, 50}, qRgb(0, 255, 0)},
        {"turned", Rect(), 0, 90, {200, 400}, {200, 400}, qRgb(0, 255, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CPictureResult r = CPictureLoader::Decode({m_png, c.frame, c.maxHeight, c.turn});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.pixels, c.pixels);
        EXPECT_EQ(r.resolution, QSize(150, 150));
        EXPECT_EQ(r.image.size(), c.image);
        if (c.turn == 0)
            EXPECT_EQ(r.image.pixel(r.image.width() * 3 / 4, r.image.height() / 2) & 0xffffff, c.centre & 0xffffff);
    }
}

TEST_F(PictureLoaderFixture, UnreadablePicturesSayWhy)
{
    QFile f(m_png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray png = f.readAll();
    const QString paths[] = {
        m_dir.filePath(QStringLiteral("absent.png")),
        Write(QStringLiteral("text.png"), "not a picture at all"),
        Write(QStringLiteral("cut.png"), png.left(png.size() / 3)),
        Write(QStringLiteral("empty.png"), QByteArray()),
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const CPictureResult r = CPictureLoader::Decode({path, Rect(), 0, 0});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.image.isNull());
        EXPECT_FALSE(r.error.isEmpty());
    }
    // A frame wholly outside the picture gives nothing, with a reason.
    const CPictureResult outside = CPictureLoader::Decode({m_png, Rect(500, 0, 600, 50), 0, 0});
    EXPECT_FALSE(outside.ok);
    EXPECT_FALSE(outside.error.isEmpty());
}

TEST_F(PictureLoaderFixture, RequestsWaitTogetherAndArriveOnTheUiThread)
{
    g_pictureDecodes = 0;
    g_pictureGate = false;
    CPictureLoader::SetBeforeDecodeHook(GatedPictureDecode);
    RecordingPictureClient a, b;
    const CPictureRequest request{m_png, Rect(), 50, 0};
    // Queued behind a first job so that the second client joins the queued one.
    ASSERT_TRUE(CPictureLoader::Request({m_png, Rect(), 0, 0}, &a));
    ASSERT_TRUE(CPictureLoader::Request(request, &a));
    EXPECT_FALSE(CPictureLoader::Request(request, &a)) << "the client waits for it already";
    EXPECT_TRUE(CPictureLoader::Request(request, &b));
    EXPECT_TRUE(a.results.empty()) << "nothing arrives before the event loop runs";
    g_pictureGate = true;
    ASSERT_TRUE(CPictureLoader::WaitIdle(10000));
    EXPECT_EQ(g_pictureDecodes.load(), 2);
    ASSERT_EQ(a.results.size(), 2u);
    ASSERT_EQ(b.results.size(), 1u);
    EXPECT_TRUE(b.results[0].request.SameAs(request));
    EXPECT_EQ(b.results[0].image.height(), 50);
}

TEST_F(PictureLoaderFixture, AClientThatGoesAwayHearsNothing)
{
    RecordingPictureClient stays;
    {
        auto gone = std::make_unique<RecordingPictureClient>();
        ASSERT_TRUE(CPictureLoader::Request({m_png, Rect(), 20, 0}, gone.get()));
        ASSERT_TRUE(CPictureLoader::Request({m_png, Rect(), 30, 0}, gone.get()));
        ASSERT_TRUE(CPictureLoader::Request({m_png, Rect(), 30, 0}, &stays));
    }   // destroyed with its requests queued or in flight
    ASSERT_TRUE(CPictureLoader::WaitIdle(10000));
    ASSERT_EQ(stays.results.size(), 1u);
    EXPECT_EQ(stays.results[0].image.height(), 30);
}
