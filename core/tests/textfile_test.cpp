#include "core/textfile.h"

#include "testing/testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString TempPath(const QString &name)
{
    const QString dir = LindorelTest::homeDir() + QStringLiteral("/text");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each encoding's exact bytes: mark, CR LF for LF, 1252 bytes, and the \u form of encoding 3.
TEST(TextFile, Write_EachEncoding_ExactBytes)
{
    const QString text = QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC\n\xE5\xAE\xB6\r\n");
    struct Case { int encoding; QByteArray bytes; };
    const Case cases[] = {
        {CUtTextFile::Utf16Le, QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0 \0\xAC\x20\r\0\n\0\xB6\x5B\r\0\n\0", 24)},
        {CUtTextFile::Utf8, QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC\r\n\xE5\xAE\xB6\r\n")},
        {CUtTextFile::Ansi, QByteArray("caf\xE9 \x80\r\n?\r\n")},
        {CUtTextFile::AnsiUnicodeEscapes, QByteArray("caf\xE9 \\u8364?\r\n\\u23478?\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoding);
        const QString path = TempPath(QStringLiteral("enc%1.txt").arg(c.encoding));
        CUtTextFile file;
        file.SetEncoding(c.encoding);
        ASSERT_TRUE(file.Open(path, CUtTextFile::Write));
        ASSERT_TRUE(file.WriteString(text.left(6)));
        ASSERT_TRUE(file.WriteString(text.mid(6)));
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(ReadBytes(path).toHex(' '), c.bytes.toHex(' '));
    }
}

// A CR at the end of one piece and the LF that starts the next must stay one CR LF.
TEST(TextFile, Write_CrLfSplitAcrossPieces_NotDoubled)
{
    const QString path = TempPath(QStringLiteral("split.txt"));
    CUtTextFile file(CUtTextFile::Ansi);
    ASSERT_TRUE(file.Open(path, CUtTextFile::Write));
    file.WriteString(u"a\r");
    file.WriteString(u"\nb\n");
    file.Close();
    EXPECT_EQ(ReadBytes(path), QByteArray("a\r\nb\r\n"));
}

// Reading: the byte-order mark decides over the set encoding; LF and CR LF both end lines.
TEST(TextFile, Read_DetectsMarkAndSplitsLines)
{
    struct Case { QByteArray bytes; int encoding; };
    const Case cases[] = {
        {QByteArray("\xFF\xFE" "A\0\xE9\0\r\0\n\0" "\x3D\xD8\x00\xDE\n\0", 14), CUtTextFile::Ansi},
        {QByteArray("\xFE\xFF" "\0A\0\xE9\0\r\0\n" "\xD8\x3D\xDE\x00\0\n", 14), CUtTextFile::Ansi},
        {QByteArray("\xEF\xBB\xBF" "A\xC3\xA9\r\n\xF0\x9F\x98\x80\n"), CUtTextFile::Utf16Le},
        {QByteArray("A\xC3\xA9\r\n\xF0\x9F\x98\x80\n"), CUtTextFile::Utf8},
        {QByteArray("A\xE9\r\n?\n"), CUtTextFile::Ansi},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString path = TempPath(QStringLiteral("read.txt"));
        WriteBytes(path, c.bytes);
        CUtTextFile file(c.encoding);
        ASSERT_TRUE(file.Open(path, CUtTextFile::Read));
        QString line;
        ASSERT_TRUE(file.ReadString(&line));
        EXPECT_EQ(line, QString::fromUtf8("A\xC3\xA9"));
        ASSERT_TRUE(file.ReadString(&line));
        if (c.encoding == CUtTextFile::Ansi && !c.bytes.startsWith("\xFF") && !c.bytes.startsWith("\xFE"))
            EXPECT_EQ(line, QStringLiteral("?"));
        else
            EXPECT_EQ(line, QString::fromUtf8("\xF0\x9F\x98\x80"));
        EXPECT_FALSE(file.ReadString(&line));
    }
}

// Long files cross the read blocks without losing or splitting characters.
TEST(TextFile, Read_LongUtf8File_AllLines)
{
    const QString path = TempPath(QStringLiteral("long.txt"));
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QString::fromUtf8("line %1 \xC3\xA9\xE2\x82\xAC\n").arg(i);
    ASSERT_TRUE(UtSaveTextFile(path, text, CUtTextFile::Utf8));
    CUtTextFile file(CUtTextFile::Utf8);
    ASSERT_TRUE(file.Open(path, CUtTextFile::Read));
    QString line;
    int n = 0;
    while (file.ReadString(&line)) {
        ASSERT_EQ(line, QString::fromUtf8("line %1 \xC3\xA9\xE2\x82\xAC").arg(n));
        ++n;
    }
    EXPECT_EQ(n, 20000);
}

// Open fails when already open or when the file is missing, leaving the object usable.
TEST(TextFile, Open_Failures_LeaveClosed)
{
    CUtTextFile file;
    EXPECT_FALSE(file.Open(TempPath(QStringLiteral("missing.txt")), CUtTextFile::Read));
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(TempPath(QStringLiteral("open.txt")), CUtTextFile::Write));
    EXPECT_FALSE(file.Open(TempPath(QStringLiteral("other.txt")), CUtTextFile::Write));
    EXPECT_TRUE(file.IsOpen());
    QString line;
    EXPECT_FALSE(file.ReadString(&line));
    file.Close();
    EXPECT_FALSE(file.WriteString(u"x"));
}

// Append writes the mark only into an empty file.
TEST(TextFile, Append_MarkOnlyOnce)
{
    const QString path = TempPath(QStringLiteral("append.log"));
    QFile::remove(path);
    for (int i = 0; i < 2; ++i) {
        CUtTextFile file(CUtTextFile::Utf8);
        ASSERT_TRUE(file.Open(path, CUtTextFile::Append));
        file.WriteString(u"x\n");
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("\xEF\xBB\xBFx\r\nx\r\n"));
}

// Whole-file helpers: CR LF line ends, final break as in the file, text unchanged on failure.
TEST(TextFile, LoadSaveReadWrite_WholeFile)
{
    const QString path = TempPath(QStringLiteral("whole.txt"));
    WriteBytes(path, QByteArray("one\ntwo\r\nthree"));
    QString text = QStringLiteral("keep");
    ASSERT_TRUE(UtLoadTextFile(path, &text, CUtTextFile::Ansi));
    EXPECT_EQ(text, QStringLiteral("one\r\ntwo\r\nthree"));
    ASSERT_TRUE(UtReadTextFile(path, &text, CUtTextFile::Ansi));
    EXPECT_EQ(text, QStringLiteral("one\r\ntwo\r\nthree\r\n"));
    WriteBytes(path, QByteArray("a\n\nb\n"));
    ASSERT_TRUE(UtLoadTextFile(path, &text, CUtTextFile::Ansi));
    EXPECT_EQ(text, QStringLiteral("a\r\n\r\nb\r\n"));

    text = QStringLiteral("keep");
    EXPECT_FALSE(UtLoadTextFile(TempPath(QStringLiteral("nope.txt")), &text, CUtTextFile::Utf8));
    EXPECT_EQ(text, QStringLiteral("keep"));

    // load then save must not double the CRs
    ASSERT_TRUE(UtSaveTextFile(path, QStringLiteral("x\r\ny\r\n"), CUtTextFile::Utf16Le));
    ASSERT_TRUE(UtLoadTextFile(path, &text, CUtTextFile::Ansi)); // the mark wins
    EXPECT_EQ(text, QStringLiteral("x\r\ny\r\n"));
    ASSERT_TRUE(UtWriteTextFileUtf8(path, text));
    EXPECT_EQ(ReadBytes(path), QByteArray("\xEF\xBB\xBFx\r\ny\r\n"));
    EXPECT_FALSE(UtSaveTextFile(TempPath(QStringLiteral("no/such/dir/f.txt")), text, 1));

    QByteArray raw;
    ASSERT_TRUE(UtLoadTextFile(path, &raw));
    EXPECT_EQ(raw, QByteArray("\xEF\xBB\xBFx\r\ny\r\n"));
}

// Replacing in a file keeps its encoding and every line.
TEST(TextFile, ReplaceInFile_KeepsEncoding)
{
    const QString path = TempPath(QStringLiteral("replace.ini"));
    ASSERT_TRUE(UtSaveTextFile(path, QString::fromUtf8("[Old]\nk=Old \xC3\xA9\n"), CUtTextFile::Utf16Le));
    ASSERT_TRUE(UtReplaceInFile(path, QStringLiteral("Old"), QStringLiteral("New")));
    QString text;
    ASSERT_TRUE(UtLoadTextFile(path, &text, CUtTextFile::Ansi));
    EXPECT_EQ(text, QString::fromUtf8("[New]\r\nk=New \xC3\xA9\r\n"));
    EXPECT_TRUE(ReadBytes(path).startsWith("\xFF\xFE"));
    EXPECT_FALSE(UtReplaceInFile(TempPath(QStringLiteral("absent.ini")), QStringLiteral("a"), QStringLiteral("b")));
}

// UTF-16 files become UTF-8 in place; other files are left alone.
TEST(TextFile, ConvertFileToUtf8_OnlyUtf16)
{
    const QString path = TempPath(QStringLiteral("log.kwt"));
    ASSERT_TRUE(UtSaveStringAsUtf16(path, QString::fromUtf8("a\r\n\xC3\xA9"), true));
    EXPECT_EQ(ReadBytes(path), QByteArray("\xFF\xFE" "a\0\r\0\n\0\xE9\0", 10));
    QString error;
    ASSERT_TRUE(UtConvertFileToUtf8(path, false, &error));
    EXPECT_EQ(ReadBytes(path), QByteArray("\xEF\xBB\xBF" "a\r\n\xC3\xA9"));
    EXPECT_FALSE(UtConvertFileToUtf8(path, false, &error)); // already 8-bit
    EXPECT_EQ(ReadBytes(path), QByteArray("\xEF\xBB\xBF" "a\r\n\xC3\xA9"));
    EXPECT_FALSE(UtConvertFileToUtf8(QString(), false, &error));
    EXPECT_FALSE(UtConvertFileToUtf8(TempPath(QStringLiteral("none.kwt")), false, &error));
}
