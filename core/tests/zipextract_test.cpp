// Unpacking archives that lie or overwhelm: declared sizes over the ceilings
// or the free space are refused before anything is written (the message
// names the limit), an entry holding more than it declares stops, Cancel is
// heard inside a large entry, and names are found through the index.

#include "core/utdisk.h"
#include "core/utfile.h"
#include "core/utzip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class ZipExtract : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override { UtSetFreeSpaceProbe({}); }

    QString Write(const QList<std::pair<QString, QByteArray>> &entries, int level = -1)
    {
        const QString path = m_dir.filePath(QStringLiteral("a.zip"));
        CUtZipWriter writer;
        EXPECT_TRUE(writer.Open(path));
        for (const auto &[name, bytes] : entries)
            EXPECT_TRUE(writer.AddBytes(name, bytes, level));
        EXPECT_TRUE(writer.Close());
        return path;
    }
    // Rewrites the uncompressed size the archive declares for its only entry
    // (local header and directory alike).
    static void Declare(const QString &path, quint32 size)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const auto put = [&bytes](qsizetype at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        const qsizetype local = bytes.indexOf(QByteArray("PK\x03\x04", 4));
        const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
        ASSERT_GE(local, 0);
        ASSERT_GE(central, 0);
        put(local + 22, size);
        put(central + 24, size);
        file.seek(0);
        file.write(bytes);
    }
    QStringList Files() const
    {
        return QDir(m_dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_dir;
};

// Catches an archive unpacked past the disk's free space or the ceilings, and
// limits that are not named in the message.
TEST_F(ZipExtract, DeclaredSizesAreCheckedBeforeWriting)
{
    const QByteArray zeros(11 * 1024 * 1024, '\0');   // packs about a thousand times
    const struct
    {
        const char *what;
        QByteArray bytes;
        qint64 declared;   // 0: as written
        qint64 freeSpace;
        const char *message;
    } cases[] = {
        {"fits", QByteArray("0 HEAD\r\n0 TRLR\r\n"), 0, 1 << 20, nullptr},
        {"more than the disk has free", QByteArray(4096, 'x'), 0, 1000,
         "would unpack to 4.0 kB, but"},
        {"a bomb", zeros, 0, qint64(1) << 40, "more than 200 times its packed size"},
        {"declares 4 GB packed in a few bytes", QByteArray("x"), 0xFFFFFFFFLL, qint64(1) << 40,
         "the most an entry may grow"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Write({{QStringLiteral("T/T.ged"), c.bytes}});
        if (c.declared)
            Declare(path, quint32(c.declared));
        const qint64 freeSpace = c.freeSpace;
        UtSetFreeSpaceProbe([freeSpace](const QString &) { return freeSpace; });
        CUtZipReader zip;
        ASSERT_TRUE(zip.Open(path));
        const bool ok = zip.ExtractAll(m_dir.filePath(QStringLiteral("out")));
        if (!c.message && !c.declared) {
            EXPECT_TRUE(ok) << zip.ErrorString().toStdString();
            QDir(m_dir.filePath(QStringLiteral("out"))).removeRecursively();
            continue;
        }
        EXPECT_FALSE(ok);
        if (c.message)
            EXPECT_TRUE(zip.ErrorString().contains(QString::fromLatin1(c.message))) << zip.ErrorString().toStdString();
        EXPECT_TRUE(zip.ErrorString().endsWith(QStringLiteral("nothing was extracted.")))
            << zip.ErrorString().toStdString();
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("out/T/T.ged"))));
    }
}

// The ceiling on all entries together, named in the message.
TEST_F(ZipExtract, CeilingIsNamed)
{
    const QString path = Write({{QStringLiteral("big.bin"), QByteArray(1000, 'x')}});
    Declare(path, 0xFFFFFFFFu);
    CUtZipReader zip;
    ASSERT_TRUE(zip.Open(path));
    QList<int> all;
    for (int i = 0; i < 17; ++i)
        all.append(0);   // 17 times 4 GB: over 64 GB
    EXPECT_FALSE(zip.CheckExtraction(all, m_dir.path()));
    EXPECT_EQ(zip.ErrorString(), QStringLiteral("The archive would unpack to more than 64.0 GB, the most it may hold; "
                                                "nothing was extracted."));
}

// Catches an entry that holds more than it declares filling the disk past
// what was checked.
TEST_F(ZipExtract, EntryLargerThanDeclaredStops)
{
    const QString path = Write({{QStringLiteral("log.txt"), QByteArray(200000, 'y')}});
    Declare(path, 1000);
    CUtZipReader zip;
    ASSERT_TRUE(zip.Open(path));
    EXPECT_FALSE(zip.ExtractEntry(QStringLiteral("log.txt"), m_dir.filePath(QStringLiteral("out/log.txt"))));
    EXPECT_TRUE(Files().isEmpty()) << Files().join(QLatin1Char(' ')).toStdString();
}

// A sink that presses Cancel at its first pump.
class CancelAtFirstPump : public CUtProgressSink
{
public:
    void SetTotal(int) override {}
    void StepIt() override {}
    bool PumpMessages() override
    {
        ++pumps;
        cancelled = true;
        return true;
    }
    bool IsCancelled() const override { return cancelled; }
    int pumps = 0;
    bool cancelled = false;
};

// Catches a large entry that must be unpacked whole before Cancel is heard.
TEST_F(ZipExtract, CancelInsideALargeEntry)
{
    QByteArray noise(3 * 1024 * 1024, Qt::Uninitialized);
    quint32 x = 7;
    for (char &c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    const QString path = Write({{QStringLiteral("photo.jpg"), noise}});
    CUtZipReader zip;
    ASSERT_TRUE(zip.Open(path));
    CancelAtFirstPump sink;
    zip.SetProgress(&sink);
    EXPECT_FALSE(zip.ExtractEntry(QStringLiteral("photo.jpg"), m_dir.filePath(QStringLiteral("out/photo.jpg"))));
    EXPECT_TRUE(zip.WasCancelled());
    EXPECT_EQ(sink.pumps, 1);
    EXPECT_TRUE(Files().isEmpty()) << Files().join(QLatin1Char(' ')).toStdString();
}

// Names are found in any case and with either separator; the first of two
// alike wins, as before.
TEST_F(ZipExtract, IndexFindsNames)
{
    QList<std::pair<QString, QByteArray>> entries;
    for (int i = 0; i < 2000; ++i)
        entries.append({QStringLiteral("Data/Media/Photo %1.jpg").arg(i), QByteArray::number(i)});
    entries.append({QStringLiteral("data/media/photo 5.JPG"), QByteArray("second")});
    CUtZipReader zip;
    ASSERT_TRUE(zip.Open(Write(entries)));
    EXPECT_EQ(zip.IndexOf(QStringLiteral("DATA\\MEDIA\\PHOTO 1999.JPG")), 1999);
    EXPECT_EQ(zip.IndexOf(QStringLiteral("data/media/photo 5.jpg")), 5);
    EXPECT_EQ(zip.IndexOf(QStringLiteral("Data/Media/Photo 2000.jpg")), -1);
    QByteArray bytes;
    ASSERT_TRUE(zip.ReadEntry(QStringLiteral("data\\media\\photo 42.jpg"), &bytes));
    EXPECT_EQ(bytes, QByteArray("42"));
    zip.Close();
    EXPECT_EQ(zip.IndexOf(QStringLiteral("Data/Media/Photo 1.jpg")), -1);
}

} // namespace
