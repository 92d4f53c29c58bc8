#include "core/stdiofile.h"

#include "core/geometry.h"
#include "testing/testenv.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr quint32 kMagic = 0x4C444F43; // "CODL" little-endian
const char kSignature[] = "Lindorel Test Document";

LogFont SampleFont()
{
    LogFont f;
    f.lfHeight = -13;
    f.lfWidth = 0;
    f.lfEscapement = 900;
    f.lfOrientation = -900;
    f.lfWeight = 700;
    f.lfItalic = 1;
    f.lfUnderline = 0;
    f.lfStrikeOut = 1;
    f.lfCharSet = 238;
    f.lfOutPrecision = 3;
    f.lfClipPrecision = 2;
    f.lfQuality = 5;
    f.lfPitchAndFamily = 34;
    f.lfFaceName = QString::fromUtf8("Segoe UI \xC3\xA9");
    return f;
}

QImage SampleImage()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(x * 50, y * 80, 7, 255));
    return image;
}

QByteArray WriteDocument()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CUtStdioFile file(&buffer);
    EXPECT_TRUE(file.WriteHeader(kMagic, kSignature, 7));
    EXPECT_TRUE(file.WriteCountedString(QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x98\x80")));
    EXPECT_TRUE(file.WriteCountedString(QString()));
    EXPECT_TRUE(file.WriteInt32(-5));
    EXPECT_TRUE(file.WriteLogFont(SampleFont()));
    const QImage image = SampleImage();
    EXPECT_TRUE(file.WriteImage(&image));
    EXPECT_TRUE(file.WriteImage(nullptr));
    EXPECT_TRUE(file.WriteInt64(-1234567890123LL));
    return bytes;
}

// Reads the document written above; throws -1 where the bytes run out.
void ReadDocument(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CUtStdioFile file(&buffer);
    int version = 0;
    ASSERT_TRUE(file.ReadHeader(kMagic, kSignature, &version, 5));
    EXPECT_EQ(version, 7);
    EXPECT_TRUE(file.IsWide());
    QString s;
    file.ReadCountedString(&s);
    EXPECT_EQ(s, QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x98\x80"));
    file.ReadCountedString(&s);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(file.ReadInt32(), -5);
    LogFont font;
    file.ReadLogFont(&font);
    EXPECT_EQ(font, SampleFont());
    QImage image;
    EXPECT_TRUE(file.ReadImage(&image));
    EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32), SampleImage());
    EXPECT_FALSE(file.ReadImage(&image));
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(file.ReadInt64(), -1234567890123LL);
    EXPECT_EQ(file.BytesLeft(), 0);
}

} // namespace

// The exact header and string layout: magic, counted signature, version, counted UTF-16.
TEST(StdioFile, Write_HeaderAndString_ExactBytes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CUtStdioFile file(&buffer);
    file.WriteHeader(0x01020304, "Ab", 0x105);
    file.WriteCountedString(u"h\u00e9");
    EXPECT_EQ(bytes.toHex(' '), QByteArray("04 03 02 01 02 00 00 00 41 62 05 01 00 00 02 00 00 00 68 00 e9 00"));
}

// Everything written reads back field for field.
TEST(StdioFile, RoundTrip_AllFields)
{
    ReadDocument(WriteDocument());
}

// A file cut at any length must throw -1 (or refuse the header), never crash or read garbage.
TEST(StdioFile, Truncated_EveryLength_ThrowsShortRead)
{
    const QByteArray full = WriteDocument();
    for (qsizetype len = 0; len < full.size(); ++len) {
        SCOPED_TRACE(len);
        const QByteArray cut = full.left(len);
        QByteArray copy = cut;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        CUtStdioFile file(&buffer);
        int thrown = 1;
        try {
            int version = 0;
            if (!file.ReadHeader(kMagic, kSignature, &version, 5)) {
                EXPECT_LT(len, 4); // only a missing magic gives false
                continue;
            }
            QString s;
            file.ReadCountedString(&s);
            file.ReadCountedString(&s);
            file.ReadInt32();
            LogFont font;
            file.ReadLogFont(&font);
            QImage image;
            file.ReadImage(&image);
            file.ReadImage(&image);
            file.ReadInt64();
        } catch (int code) {
            thrown = code;
        }
        EXPECT_EQ(thrown, -1);
    }
}

// A stored count larger than the file must throw before allocating it.
TEST(StdioFile, HugeCount_ThrowsWithoutAllocating)
{
    for (qint32 count : {0x7FFFFFFF, 1000}) {
        QByteArray bytes;
        {
            QBuffer w(&bytes);
            w.open(QIODevice::WriteOnly);
            CUtStdioFile out(&w);
            out.WriteInt32(count);
            out.WriteInt32(0x00410041); // four bytes of text only
        }
        QBuffer r(&bytes);
        r.open(QIODevice::ReadOnly);
        CUtStdioFile in(&r);
        QString s;
        EXPECT_THROW(in.ReadCountedString(&s), int);
    }
    QByteArray image("\xFF\xFF\xFF\x7F\x03\x00\x00\x00", 8); // picture size beyond the file
    QBuffer r(&image);
    r.open(QIODevice::ReadOnly);
    CUtStdioFile in(&r);
    QImage out;
    EXPECT_THROW(in.ReadImage(&out), int);
}

// Header checks: magic, case-sensitive signature, newer versions refused, old versions 8-bit.
TEST(StdioFile, ReadHeader_Checks)
{
    auto header = [](quint32 magic, const char *sig, qint32 version) {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        CUtStdioFile f(&b);
        f.WriteHeader(magic, sig, version);
        return bytes;
    };
    struct Case { QByteArray bytes; int maxVersion; bool ok; bool wide; };
    const Case cases[] = {
        {header(kMagic, kSignature, 7), 0, true, true},
        {header(kMagic + 1, kSignature, 7), 0, false, true},
        {header(kMagic, "lindorel test document", 7), 0, false, true},
        {header(kMagic, kSignature, 9), 8, false, true},
        {header(kMagic, kSignature, 3), 8, true, false},
        {header(kMagic, kSignature, 0), 8, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        QByteArray copy = c.bytes;
        QBuffer b(&copy);
        b.open(QIODevice::ReadOnly);
        CUtStdioFile f(&b);
        int version = -1;
        EXPECT_EQ(f.ReadHeader(kMagic, kSignature, &version, 5, c.maxVersion), c.ok);
        if (c.ok)
            EXPECT_EQ(f.IsWide(), c.wide);
    }
}

// Files older than the first wide version hold 8-bit 1252 strings and face names.
TEST(StdioFile, OldFile_ReadsAnsiStrings)
{
    QByteArray bytes;
    {
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        CUtStdioFile f(&b);
        f.WriteHeader(kMagic, nullptr, 2);
        f.WriteInt32(5);
        f.Write("Caf\xE9\x80", 5);
        for (int i = 0; i < 5; ++i)
            f.WriteInt32(i);
        f.Write("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        QByteArray face("Arial \xE9");
        face.resize(32, '\0');
        f.Write(face.constData(), 32);
    }
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    CUtStdioFile f(&b);
    int version = 0;
    ASSERT_TRUE(f.ReadHeader(kMagic, nullptr, &version, 3));
    EXPECT_FALSE(f.IsWide());
    QString s;
    f.ReadCountedString(&s);
    EXPECT_EQ(s, QString::fromUtf8("Caf\xC3\xA9\xE2\x82\xAC"));
    LogFont font;
    f.ReadLogFont(&font);
    EXPECT_EQ(font.lfOrientation, 3);
    EXPECT_EQ(font.lfPitchAndFamily, 8);
    EXPECT_EQ(font.lfFaceName, QString::fromUtf8("Arial \xC3\xA9"));
}

// Face names longer than the field are cut to 31 characters, not past the field.
TEST(StdioFile, LogFont_LongFaceName_Cut)
{
    LogFont font = SampleFont();
    font.lfFaceName = QString(40, QLatin1Char('F'));
    QByteArray bytes;
    QBuffer w(&bytes);
    w.open(QIODevice::WriteOnly);
    CUtStdioFile out(&w);
    out.WriteLogFont(font);
    EXPECT_EQ(bytes.size(), 5 * 4 + 8 + 64);
    QBuffer r(&bytes);
    r.open(QIODevice::ReadOnly);
    CUtStdioFile in(&r);
    LogFont back;
    in.ReadLogFont(&back);
    EXPECT_EQ(back.lfFaceName, QString(31, QLatin1Char('F')));
}

// Files on disk: open, write, close, reopen.
TEST(StdioFile, DiskFile_OpenWriteRead)
{
    const QString path = LindorelTest::homeDir() + QStringLiteral("/doc.bin");
    CUtStdioFile out;
    ASSERT_TRUE(out.Open(path, CUtStdioFile::ModeWrite));
    out.WriteHeader(kMagic, kSignature, 1);
    out.WriteCountedString(u"x");
    ASSERT_TRUE(out.Close());
    CUtStdioFile in;
    ASSERT_TRUE(in.Open(path, CUtStdioFile::ModeRead));
    int version = 0;
    ASSERT_TRUE(in.ReadHeader(kMagic, kSignature, &version, 1));
    QString s;
    in.ReadCountedString(&s);
    EXPECT_EQ(s, QStringLiteral("x"));
    EXPECT_FALSE(in.Open(path, CUtStdioFile::ModeRead)); // already open
    CUtStdioFile missing;
    EXPECT_FALSE(missing.Open(path + QStringLiteral(".none"), CUtStdioFile::ModeRead));
}
