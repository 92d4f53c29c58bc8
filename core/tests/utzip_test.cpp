#include "core/utminizip.h"

#include "testing/testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString ZipTempPath(const QString &name)
{
    const QString dir = LindorelTest::homeDir() + QStringLiteral("/zip");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Writes an archive whose entry names are stored raw (no UTF-8 flag), as older tools did.
bool WriteRawNameArchive(const QString &path, const QByteArray &rawName, const QByteArray &data)
{
    zipFile z = UtZipOpen(path, APPEND_STATUS_CREATE);
    if (!z)
        return false;
    zip_fileinfo info {};
    info.tmz_date.tm_year = 2020;
    info.tmz_date.tm_mday = 1;
    bool ok = zipOpenNewFileInZip(z, rawName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, 6) == ZIP_OK
              && zipWriteInFileInZip(z, data.constData(), unsigned(data.size())) == ZIP_OK
              && zipCloseFileInZip(z) == ZIP_OK;
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

} // namespace

// Several entries with non-ASCII names must come back with the same names and bytes.
TEST(UtZip, WriteThenRead_NonAsciiNames)
{
    const QString path = ZipTempPath(QString::fromUtf8("Sauvegarde \xC3\xA9t\xC3\xA9.zip"));
    const QString src = ZipTempPath(QStringLiteral("source.bin"));
    QByteArray big;
    for (int i = 0; i < 300000; ++i)
        big.append(char(i * 7));
    {
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    struct Entry { QString name; QByteArray data; };
    const Entry entries[] = {
        {QString::fromUtf8("Media/Fran\xC3\xA7oise \xE2\x82\xAC.txt"), QByteArray("euro")},
        {QString::fromUtf8("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD/\xE5\xAE\xB6\xE6\x97\x8F.ged"), QByteArray("0 HEAD\r\n")},
        {QStringLiteral("empty.dat"), QByteArray()},
    };
    CUtZipWriter writer;
    ASSERT_TRUE(writer.Open(path));
    for (const Entry &e : entries)
        ASSERT_TRUE(writer.AddBytes(e.name, e.data)) << writer.ErrorString().toStdString();
    ASSERT_TRUE(writer.AddFile(QStringLiteral("big.bin"), src, 0));
    ASSERT_TRUE(writer.Close());

    CUtZipReader reader;
    ASSERT_TRUE(reader.Open(path)) << reader.ErrorString().toStdString();
    ASSERT_EQ(reader.Entries().size(), 4);
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.name.toStdString());
        const int i = reader.IndexOf(e.name);
        ASSERT_GE(i, 0);
        EXPECT_EQ(reader.Entries()[i].name, e.name);
        QByteArray data("stale");
        EXPECT_TRUE(reader.ReadEntry(e.name, &data));
        EXPECT_EQ(data, e.data);
    }
    QByteArray data;
    EXPECT_TRUE(reader.ReadEntry(QStringLiteral("BIG.BIN"), &data)); // names compared without case
    EXPECT_EQ(data, big);
    EXPECT_EQ(reader.Entries()[3].size, big.size());
    EXPECT_FALSE(reader.ReadEntry(QStringLiteral("big.bin"), &data, 1000)); // over the limit
    EXPECT_TRUE(data.isEmpty());
    EXPECT_FALSE(reader.ReadEntry(QStringLiteral("missing"), &data));

    // The names are flagged as UTF-8 in the archive itself.
    unzFile u = UtUnzOpen(path);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(unzGoToFirstFile(u), UNZ_OK);
    unz_file_info64 info {};
    QString name;
    ASSERT_EQ(UtUnzGetCurrentFileInfo(u, &info, &name), UNZ_OK);
    EXPECT_TRUE(info.flag & kUtZipUtf8NameFlag);
    EXPECT_EQ(name, entries[0].name);
    unzClose(u);
}

// Names written without the flag by the Windows program are code page 1252.
TEST(UtZip, Read_UnflaggedAnsiName_Decodes1252)
{
    const QString path = ZipTempPath(QStringLiteral("ansi.zip"));
    ASSERT_TRUE(WriteRawNameArchive(path, QByteArray("Fran\xE7oise \x80.txt"), QByteArray("x")));
    CUtZipReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_EQ(reader.Entries().size(), 1);
    EXPECT_EQ(reader.Entries()[0].name, QString::fromUtf8("Fran\xC3\xA7oise \xE2\x82\xAC.txt"));
}

// Entry names are written with "/" whatever the caller used: Linux unzip takes
// "\" as part of a file name.
TEST(UtZip, Write_BackslashNamesWrittenWithSlash)
{
    const QString path = ZipTempPath(QStringLiteral("slashes.zip"));
    CUtZipWriter writer;
    ASSERT_TRUE(writer.Open(path));
    ASSERT_TRUE(writer.AddBytes(QStringLiteral("Smith\\Smith.qk_data\\Media\\photo.jpg"), "P"));
    ASSERT_TRUE(writer.AddBytes(QStringLiteral("a/b.txt"), "B"));
    ASSERT_TRUE(writer.Close());
    CUtZipReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_EQ(reader.Entries().size(), 2);
    EXPECT_EQ(reader.Entries()[0].name, QStringLiteral("Smith/Smith.qk_data/Media/photo.jpg"));
    EXPECT_EQ(reader.Entries()[1].name, QStringLiteral("a/b.txt"));
}

// Extraction writes the tree under the folder; archives made on Windows with
// "\" in their names extract into the same folders.
TEST(UtZip, ExtractAll_WritesTree)
{
    const QString path = ZipTempPath(QStringLiteral("tree.zip"));
    CUtZipWriter writer;
    ASSERT_TRUE(writer.Open(path));
    ASSERT_TRUE(writer.AddBytes(QStringLiteral("a/b.txt"), "B"));
    ASSERT_TRUE(writer.AddBytes(QStringLiteral("./d.txt"), "D"));
    ASSERT_TRUE(writer.Close());
    const QString windows = ZipTempPath(QStringLiteral("windows.zip"));
    ASSERT_TRUE(WriteRawNameArchive(windows, QByteArray("Media\\sub\\c.txt"), QByteArray("C")));
    const QString out = ZipTempPath(QStringLiteral("tree"));
    QStringList written;
    for (const QString &archive : {path, windows}) {
        CUtZipReader reader;
        ASSERT_TRUE(reader.Open(archive));
        QStringList some;
        ASSERT_TRUE(reader.ExtractAll(out, &some)) << reader.ErrorString().toStdString();
        written += some;
    }
    EXPECT_EQ(written.size(), 3);
    for (const auto &[rel, content] : {std::pair{"a/b.txt", "B"}, {"Media/sub/c.txt", "C"}, {"d.txt", "D"}}) {
        QFile f(out + QLatin1Char('/') + QLatin1String(rel));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel;
        EXPECT_EQ(f.readAll(), QByteArray(content));
    }
}

// Zip-slip: an entry that would land outside the folder refuses the whole extraction.
TEST(UtZip, ExtractAll_UnsafeName_RefusedAndNothingWritten)
{
    const char *unsafe[] = {"../evil.txt", "a/../../evil.txt", "/etc/evil", "\\evil.txt",
                            "..\\evil.txt", "C:\\evil.txt", "c:evil.txt"};
    for (const char *bad : unsafe) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(UtZipSafeRelativePath(QLatin1String(bad)).isEmpty());
        const QString path = ZipTempPath(QStringLiteral("slip.zip"));
        ASSERT_TRUE(WriteRawNameArchive(path, QByteArray(bad), QByteArray("pwned")));
        CUtZipReader reader;
        ASSERT_TRUE(reader.Open(path));
        const QString out = ZipTempPath(QStringLiteral("slip/inner"));
        QDir(out).removeRecursively();
        EXPECT_FALSE(reader.ExtractAll(out));
        EXPECT_FALSE(reader.ErrorString().isEmpty());
        EXPECT_FALSE(QFile::exists(ZipTempPath(QStringLiteral("slip/evil.txt"))));
        EXPECT_FALSE(QFile::exists(ZipTempPath(QStringLiteral("evil.txt"))));
        EXPECT_FALSE(QDir(out).exists());
    }
    EXPECT_EQ(UtZipSafeRelativePath(QStringLiteral("a\\.\\b..c/d")), QStringLiteral("a/b..c/d"));
}

// A file that is no archive (or a truncated one) is refused cleanly.
TEST(UtZip, Open_NotAnArchive_Fails)
{
    const QString path = ZipTempPath(QStringLiteral("junk.zip"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not really a zip file");
    f.close();
    CUtZipReader reader;
    EXPECT_FALSE(reader.Open(path));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.Open(ZipTempPath(QStringLiteral("missing.zip"))));
}
