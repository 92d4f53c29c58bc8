#include "core/filedigest.h"

#include "testing/testenv.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

QString WriteFile(const QString &name, const QByteArray &bytes)
{
    const QString path = LindorelTest::homeDir() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(bytes);
    return path;
}

// More than one reading block, not a multiple of it.
QByteArray LargeBytes()
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < (5 << 19) + 77; ++i)
        bytes += QByteArray::number(i) + " INDI line\r\n";
    return bytes;
}

} // namespace

// The digest is SHA-1 of the bytes, whatever their length (an empty file has
// a digest too: empty means "not known"); a file over the limit, a missing
// file and a stopped reading give none.
TEST(FileDigest, DigestOfTheBytes_OrNoneWhenNotKnown)
{
    const QByteArray large = LargeBytes();
    struct Case { const char *what; QByteArray bytes; qint64 limit; bool known; };
    const Case cases[] = {
        {"three bytes", "abc", 1000, true},
        {"empty file", QByteArray(), 1000, true},
        {"several blocks", large, large.size(), true},
        {"over the limit", large, large.size() - 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteFile(QStringLiteral("digest.bin"), c.bytes);
        ASSERT_FALSE(path.isEmpty());
        const QByteArray digest = UtFileDigest(path, c.limit);
        if (c.known)
            EXPECT_EQ(digest, QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha1));
        else
            EXPECT_TRUE(digest.isEmpty());
    }
    EXPECT_EQ(UtFileDigest(WriteFile(QStringLiteral("abc.bin"), "abc"), 10).toHex(),
              QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_TRUE(UtFileDigest(LindorelTest::homeDir() + QStringLiteral("/missing.bin"), 10).isEmpty());
    std::atomic<bool> stop{true};
    EXPECT_TRUE(UtFileDigest(WriteFile(QStringLiteral("stopped.bin"), large), large.size(), &stop).isEmpty());
}

// The digest taken on the worker belongs to the file as its stamp shows it: a
// file rewritten after the stamp was taken (the same size, other bytes, as a
// program rewriting one field does) gives none rather than the new bytes'.
TEST(FileDigest, Ahead_BelongsToTheStamp)
{
    const QByteArray large = LargeBytes();
    const QString path = WriteFile(QStringLiteral("ahead.bin"), large);
    ASSERT_FALSE(path.isEmpty());
    {
        CFileDigestAhead ahead(path, UtFileStamp(path, true), large.size());
        EXPECT_EQ(ahead.Take(), QCryptographicHash::hash(large, QCryptographicHash::Sha1));
        // Asked again: the same answer, no second reading.
        EXPECT_EQ(ahead.Take(), QCryptographicHash::hash(large, QCryptographicHash::Sha1));
    }

    struct Case { const char *what; bool rewrite; qint64 limit; bool known; };
    const Case cases[] = {
        {"unchanged", false, large.size(), true},
        {"rewritten after the stamp", true, large.size(), false},
        {"over the limit", false, large.size() - 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(WriteFile(QStringLiteral("ahead.bin"), large).isEmpty());
        const FileStamp stamp = UtFileStamp(path, true);
        if (c.rewrite) {
            QByteArray other = large;
            other[10] = 'X';
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(other);
            // The time changes as on a disk with coarse times too.
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        CFileDigestAhead ahead(path, stamp, c.limit);
        const QByteArray digest = ahead.Take();
        if (c.known)
            EXPECT_EQ(digest, QCryptographicHash::hash(large, QCryptographicHash::Sha1));
        else
            EXPECT_TRUE(digest.isEmpty());
    }

    // Replaced by a new file renamed over it once the worker started (as a
    // backup tool copies a file back): the digest stays that of the bytes
    // stamped.
    {
        ASSERT_FALSE(WriteFile(QStringLiteral("ahead.bin"), large).isEmpty());
        CFileDigestAhead ahead(path, UtFileStamp(path, true), large.size());
        QByteArray other = large;
        other[10] = 'X';
        const QString copy = WriteFile(QStringLiteral("copy.bin"), other);
        ASSERT_FALSE(copy.isEmpty());
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
        EXPECT_EQ(ahead.Take(), QCryptographicHash::hash(large, QCryptographicHash::Sha1));
    }

    // A missing file's stamp: nothing to read.
    CFileDigestAhead missing(LindorelTest::homeDir() + QStringLiteral("/missing.bin"), FileStamp(), 1000);
    EXPECT_TRUE(missing.Take().isEmpty());
    // Let go before the worker is done (a save replacing the file at once).
    for (int i = 0; i < 5; ++i)
        CFileDigestAhead dropped(path, UtFileStamp(path, true), large.size());
}
