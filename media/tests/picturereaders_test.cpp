// Our own readers (PCX, PSD, Photo CD) and the metafile kinds (WMF, EMF):
// small files made here decode to the pixels written; truncated and garbage
// files of every kind fail with an error text and never read out of bounds;
// the picture object loads each kind from a file and as a thumbnail.

#include "media/isimage.h"
#include "media/picturereaders.h"
#include "model/records/mediaobject.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

void Le16(QByteArray &b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void Le32(QByteArray &b, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
void Be16(QByteArray &b, int v) { b.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF)); }
void Be32(QByteArray &b, qint64 v)
{
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// PCX run-length coding of one byte string (runs of up to 63).
QByteArray PcxRle(const QByteArray &raw)
{
    QByteArray out;
    for (qsizetype i = 0; i < raw.size();) {
        qsizetype n = 1;
        while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63)
            ++n;
        if (n > 1 || (uchar(raw[i]) & 0xC0) == 0xC0)
            out.append(char(0xC0 | n));
        out.append(raw[i]);
        i += n;
    }
    return out;
}

QByteArray PcxHeader(int w, int h, int bpp, int planes, int bytesPerLine, const QList<QRgb> &headerPalette = {})
{
    QByteArray b;
    b.append(char(0x0A)).append(char(5)).append(char(1)).append(char(bpp));
    Le16(b, 0); Le16(b, 0); Le16(b, w - 1); Le16(b, h - 1);
    Le16(b, 72); Le16(b, 72);
    for (int i = 0; i < 16; ++i) {
        const QRgb c = i < headerPalette.size() ? headerPalette[i] : 0;
        b.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    b.append(char(0)).append(char(planes));
    Le16(b, bytesPerLine);
    Le16(b, 1);
    b.append(QByteArray(128 - b.size(), '\0'));
    return b;
}

// 24 bits: three planes of 8 bits; pixel (x, y) = (10x, 20y, 7).
QByteArray Pcx24(int w, int h)
{
    QByteArray raw;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) raw.append(char(10 * x));
        for (int x = 0; x < w; ++x) raw.append(char(20 * y));
        for (int x = 0; x < w; ++x) raw.append(char(7));
    }
    return PcxHeader(w, h, 8, 3, w) + PcxRle(raw);
}

// 8 bits with the 256-colour palette at the end; index = x + y.
QByteArray Pcx8(int w, int h)
{
    QByteArray raw;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            raw.append(char(x + y));
    QByteArray b = PcxHeader(w, h, 8, 1, w) + PcxRle(raw);
    b.append(char(0x0C));
    for (int i = 0; i < 256; ++i)
        b.append(char(i)).append(char(255 - i)).append(char(i / 2));
    return b;
}

// 16 colours in four bit planes; index = x % 16.
QByteArray Pcx4Planes(int w, int h, const QList<QRgb> &palette)
{
    const int bpl = (w + 7) / 8 + ((w + 7) / 8) % 2;
    QByteArray raw;
    for (int y = 0; y < h; ++y) {
        for (int p = 0; p < 4; ++p) {
            QByteArray line(bpl, '\0');
            for (int x = 0; x < w; ++x)
                if ((x % 16) >> p & 1)
                    line[x / 8] = char(uchar(line[x / 8]) | (0x80 >> (x % 8)));
            raw += line;
        }
    }
    return PcxHeader(w, h, 1, 4, bpl, palette) + PcxRle(raw);
}

// PackBits of one row: literal runs only, good enough for a reader test.
QByteArray PackBitsLiteral(const QByteArray &row)
{
    QByteArray out;
    for (qsizetype i = 0; i < row.size(); i += 128) {
        const qsizetype n = std::min<qsizetype>(128, row.size() - i);
        out.append(char(n - 1));
        out.append(row.mid(i, n));
    }
    return out;
}

// PackBits of a row of one value: repeat runs.
QByteArray PackBitsRepeat(uchar value, int count)
{
    QByteArray out;
    while (count > 0) {
        const int n = std::min(128, count);
        out.append(char(1 - n)).append(char(value));
        count -= n;
    }
    return out;
}

// A PSD file: planes are whole channels (rows of rowBytes), depth 8 unless said.
QByteArray Psd(int mode, int depth, int w, int h, const QList<QByteArray> &planes, bool rle,
               const QByteArray &colourData = {}, int version = 1)
{
    QByteArray b("8BPS");
    Be16(b, version);
    b.append(QByteArray(6, '\0'));
    Be16(b, int(planes.size()));
    Be32(b, h);
    Be32(b, w);
    Be16(b, depth);
    Be16(b, mode);
    Be32(b, colourData.size());
    b += colourData;
    Be32(b, 0);   // resources
    if (version == 2)
        Be32(b, 0);
    Be32(b, 0);   // layers
    Be16(b, rle ? 1 : 0);
    if (!rle) {
        for (const QByteArray &p : planes)
            b += p;
        return b;
    }
    const qsizetype rowBytes = planes.first().size() / h;
    QList<QByteArray> rows;
    for (const QByteArray &p : planes)
        for (int y = 0; y < h; ++y) {
            const QByteArray row = p.mid(y * rowBytes, rowBytes);
            const bool flat = row.count(row.at(0)) == row.size();
            rows.append(flat ? PackBitsRepeat(uchar(row.at(0)), int(rowBytes)) : PackBitsLiteral(row));
        }
    for (const QByteArray &r : rows) {
        if (version == 2)
            Be32(b, r.size());
        else
            Be16(b, int(r.size()));
    }
    for (const QByteArray &r : rows)
        b += r;
    return b;
}

QByteArray Plane(int w, int h, int bytesPerSample, const std::function<int(int, int)> &value)
{
    QByteArray p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = value(x, y);
            p.append(char(v));
            if (bytesPerSample == 2)
                p.append(char(0x55));   // the low byte is dropped
        }
    return p;
}

// A Photo CD file: the mark, the turn byte and the base picture of one
// YCC colour (grey when the chroma is neutral).
QByteArray PhotoCd(uchar luma, uchar c1, uchar c2, int turn = 0)
{
    QByteArray b(0x30000 + 2304 * 256, '\0');
    memcpy(b.data() + 2048, "PCD_IPI", 7);
    b[0x0E02] = char(turn);
    for (int pair = 0; pair < 256; ++pair) {
        char *base = b.data() + 0x30000 + pair * 2304;
        memset(base, luma, 1536);
        // A dark left column on the first pair shows the turn.
        if (pair == 0)
            base[0] = 0;
        memset(base + 1536, c1, 384);
        memset(base + 1920, c2, 384);
    }
    return b;
}

// A placeable WMF: a red brush and a rectangle over the whole 200 x 100 window.
QByteArray WmfRedRectangle()
{
    QByteArray b;
    Le32(b, 0x9AC6CDD7);
    Le16(b, 0);
    Le16(b, 0); Le16(b, 0); Le16(b, 200); Le16(b, 100);
    Le16(b, 100);   // units per inch
    Le32(b, 0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(uchar(b[i]) | uchar(b[i + 1]) << 8);
    Le16(b, sum);
    QByteArray records;
    auto record = [&](int function, const QList<int> &params) {
        Le32(records, 3 + params.size());
        Le16(records, function);
        for (int p : params)
            Le16(records, p);
    };
    record(0x020B, {0, 0});          // SETWINDOWORG y, x
    record(0x020C, {100, 200});      // SETWINDOWEXT y, x
    record(0x02FC, {0, 0x00FF, 0x0000, 0});   // CREATEBRUSHINDIRECT solid, colour 0x000000FF (red)
    record(0x012D, {0});             // SELECTOBJECT
    record(0x041B, {100, 200, 0, 0});   // RECTANGLE bottom, right, top, left
    record(0x0000, {});              // EOF
    QByteArray header;
    Le16(header, 1);
    Le16(header, 9);
    Le16(header, 0x0300);
    Le32(header, (18 + records.size()) / 2);
    Le16(header, 1);
    Le32(header, 7);
    Le16(header, 0);
    return b + header + records;
}

// An EMF: a blue brush and a rectangle over the 200 x 100 picture.
QByteArray EmfBlueRectangle()
{
    QByteArray rec;
    auto r32 = [&](QList<qint64> v) {
        for (qint64 x : v)
            Le32(rec, x);
    };
    r32({39, 24, 1, 0, 0x00FF0000, 0});   // CREATEBRUSHINDIRECT: colour 0x00BBGGRR blue
    r32({37, 12, 1});                      // SELECTOBJECT
    r32({43, 24, 0, 0, 199, 99});         // RECTANGLE
    r32({14, 20, 0, 16, 20});              // EOF
    QByteArray b;
    const qint64 total = 88 + rec.size();
    for (qint64 v : {qint64(1), qint64(88), qint64(0), qint64(0), qint64(199), qint64(99),
                     qint64(0), qint64(0), qint64(5292), qint64(2646), qint64(0x464D4520), qint64(0x10000), total,
                     qint64(5)})
        Le32(b, v);
    Le16(b, 2);
    Le16(b, 0);
    for (qint64 v : {0, 0, 0, 1024, 768, 270, 203})
        Le32(b, v);
    return b + rec;
}

struct KindCase
{
    const char *name;
    QByteArray bytes;
    int (*read)(const QByteArray &, QImage *);
};

QList<KindCase> AllKinds()
{
    const QList<QRgb> sixteen = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    return {
        {"pcx24", Pcx24(9, 5), PictureReaders::ReadPcx},
        {"pcx8", Pcx8(7, 4), PictureReaders::ReadPcx},
        {"pcx4planes", Pcx4Planes(20, 3, sixteen), PictureReaders::ReadPcx},
        {"psdRgbRle", Psd(3, 8, 6, 4, {Plane(6, 4, 1, [](int x, int) { return 40 * x; }),
                                       Plane(6, 4, 1, [](int, int y) { return 60 * y; }),
                                       Plane(6, 4, 1, [](int, int) { return 9; })}, true),
         PictureReaders::ReadPsd},
        {"psdGreyRaw16", Psd(1, 16, 5, 3, {Plane(5, 3, 2, [](int x, int y) { return 10 * x + y; })}, false),
         PictureReaders::ReadPsd},
        {"photoCd", PhotoCd(128, 156, 137), PictureReaders::ReadPhotoCd},
#ifdef LINDOREL_HAVE_LIBWMF
        {"wmf", WmfRedRectangle(), PictureReaders::ReadWmf},
#endif
#ifdef LINDOREL_HAVE_EMF2SVG
        {"emf", EmfBlueRectangle(), PictureReaders::ReadEmf},
#endif
    };
}

} // namespace

TEST(PictureReaders, PcxDecodesEveryLayout)
{
    QImage img;
    ASSERT_EQ(PictureReaders::ReadPcx(Pcx24(9, 5), &img), CISImageEx::kOk);
    ASSERT_EQ(img.format(), QImage::Format_RGB888);
    EXPECT_EQ(img.size(), QSize(9, 5));
    EXPECT_EQ(img.pixel(3, 2), qRgb(30, 40, 7));
    EXPECT_EQ(img.pixel(8, 4), qRgb(80, 80, 7));

    ASSERT_EQ(PictureReaders::ReadPcx(Pcx8(7, 4), &img), CISImageEx::kOk);
    ASSERT_EQ(img.format(), QImage::Format_Indexed8);
    EXPECT_EQ(img.pixelIndex(5, 2), 7);
    EXPECT_EQ(img.pixel(5, 2), qRgb(7, 248, 3));

    const QList<QRgb> sixteen = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    ASSERT_EQ(PictureReaders::ReadPcx(Pcx4Planes(20, 3, sixteen), &img), CISImageEx::kOk);
    EXPECT_EQ(img.pixelIndex(3, 1), 3);
    EXPECT_EQ(img.pixelIndex(18, 2), 2);
    EXPECT_EQ(img.pixel(17, 0), qRgb(255, 0, 0));

    // A width the bytes per line cannot hold is refused.
    QByteArray bad = Pcx24(9, 5);
    bad[66] = 4;
    bad[67] = 0;
    EXPECT_EQ(PictureReaders::ReadPcx(bad, &img), CISImageEx::kBadPcx);
}

TEST(PictureReaders, PsdDecodesModesDepthsAndCompressions)
{
    QImage img;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QPoint at;
        QRgb expected;
        QImage::Format format;
    };
    QByteArray palette(768, '\0');
    for (int i = 0; i < 256; ++i) {
        palette[i] = char(i);
        palette[256 + i] = char(100);
        palette[512 + i] = char(255 - i);
    }
    const QByteArray bitmapRow = QByteArray::fromHex("a0");   // 10100000: pixels 0 and 2 black
    const Case cases[] = {
        {"rgb rle", Psd(3, 8, 6, 4, {Plane(6, 4, 1, [](int x, int) { return 40 * x; }),
                                     Plane(6, 4, 1, [](int, int y) { return 60 * y; }),
                                     Plane(6, 4, 1, [](int, int) { return 9; })}, true),
         QPoint(2, 3), qRgb(80, 180, 9), QImage::Format_RGB888},
        {"rgb rle large document", Psd(3, 8, 2, 2, {Plane(2, 2, 1, [](int, int) { return 1; }),
                                                    Plane(2, 2, 1, [](int, int) { return 2; }),
                                                    Plane(2, 2, 1, [](int, int) { return 3; })}, true, {}, 2),
         QPoint(1, 1), qRgb(1, 2, 3), QImage::Format_RGB888},
        {"grey 16 bits", Psd(1, 16, 5, 3, {Plane(5, 3, 2, [](int x, int y) { return 10 * x + y; })}, false),
         QPoint(4, 2), qRgb(42, 42, 42), QImage::Format_Indexed8},
        {"indexed", Psd(2, 8, 3, 2, {Plane(3, 2, 1, [](int x, int) { return 100 + x; })}, true, palette),
         QPoint(2, 0), qRgb(102, 100, 153), QImage::Format_Indexed8},
        {"cmyk stored inverted", Psd(4, 8, 2, 1, {Plane(2, 1, 1, [](int, int) { return 255; }),
                                                  Plane(2, 1, 1, [](int, int) { return 0; }),
                                                  Plane(2, 1, 1, [](int, int) { return 255; }),
                                                  Plane(2, 1, 1, [](int, int) { return 255; })}, false),
         QPoint(1, 0), qRgb(255, 0, 255), QImage::Format_RGB888},
        {"bitmap", Psd(0, 1, 3, 1, {bitmapRow}, false), QPoint(2, 0), qRgb(0, 0, 0), QImage::Format_Indexed8},
        {"lab white", Psd(9, 8, 1, 1, {QByteArray(1, char(255)), QByteArray(1, char(128)), QByteArray(1, char(128))},
                          false),
         QPoint(0, 0), qRgb(255, 255, 255), QImage::Format_RGB888},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PictureReaders::ReadPsd(c.bytes, &img), CISImageEx::kOk);
        EXPECT_EQ(img.format(), c.format);
        EXPECT_EQ(img.pixel(c.at), c.expected);
    }
    // The bitmap's unset pixel is white.
    ASSERT_EQ(PictureReaders::ReadPsd(Psd(0, 1, 3, 1, {bitmapRow}, false), &img), CISImageEx::kOk);
    EXPECT_EQ(img.pixel(1, 0), qRgb(255, 255, 255));
    // ZIP-compressed data and unknown modes are refused.
    QByteArray zip = Psd(1, 8, 2, 2, {Plane(2, 2, 1, [](int, int) { return 0; })}, false);
    zip[26 + 4 + 4 + 4 + 1] = 2;
    EXPECT_NE(PictureReaders::ReadPsd(zip, &img), CISImageEx::kOk);
    QByteArray duotoneOk = Psd(8, 8, 2, 2, {Plane(2, 2, 1, [](int, int) { return 5; })}, false);
    EXPECT_EQ(PictureReaders::ReadPsd(duotoneOk, &img), CISImageEx::kOk);
    QByteArray mode5 = duotoneOk;
    mode5[25] = 5;
    EXPECT_NE(PictureReaders::ReadPsd(mode5, &img), CISImageEx::kOk);
}

TEST(PictureReaders, PhotoCdBasePictureAndTurn)
{
    QImage img;
    ASSERT_EQ(PictureReaders::ReadPhotoCd(PhotoCd(128, 156, 137), &img), CISImageEx::kOk);
    EXPECT_EQ(img.size(), QSize(768, 512));
    const QRgb grey = img.pixel(400, 300);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
    EXPECT_NEAR(qRed(grey), 174, 1);   // 1.3584 x 128
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
    // Turned a quarter right: 512 x 768, the dark corner moves to the top right.
    ASSERT_EQ(PictureReaders::ReadPhotoCd(PhotoCd(128, 156, 137, 3), &img), CISImageEx::kOk);
    EXPECT_EQ(img.size(), QSize(512, 768));
    EXPECT_EQ(img.pixel(511, 0), qRgb(0, 0, 0));
    // Strong chroma: red grows with C2.
    ASSERT_EQ(PictureReaders::ReadPhotoCd(PhotoCd(100, 156, 200), &img), CISImageEx::kOk);
    EXPECT_GT(qRed(img.pixel(10, 10)), qBlue(img.pixel(10, 10)) + 50);
}

TEST(PictureReaders, MetafilesDrawTheirRecords)
{
#ifdef LINDOREL_HAVE_LIBWMF
    QImage wmf;
    ASSERT_EQ(PictureReaders::ReadWmf(WmfRedRectangle(), &wmf), CISImageEx::kOk);
    ASSERT_FALSE(wmf.isNull());
    EXPECT_NEAR(double(wmf.width()) / wmf.height(), 2.0, 0.1);
    const QColor c = wmf.pixelColor(wmf.width() / 2, wmf.height() / 2);
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 60);
#endif
#ifdef LINDOREL_HAVE_EMF2SVG
    QImage emf;
    ASSERT_EQ(PictureReaders::ReadEmf(EmfBlueRectangle(), &emf), CISImageEx::kOk);
    ASSERT_FALSE(emf.isNull());
    const QColor e = emf.pixelColor(emf.width() / 2, emf.height() / 2);
    EXPECT_GT(e.blue(), 200);
    EXPECT_LT(e.red(), 60);
#endif
    QImage none;
    EXPECT_NE(PictureReaders::ReadWmf(QByteArray("not a metafile at all, not at all"), &none), CISImageEx::kOk);
    // A header whose largest record is larger than the file (found by
    // fuzzing: the library asked for 3.7 GB) is refused before the library
    // sees it.
    const QByteArray hugeRecord = QByteArray::fromBase64(
        "183GmgAAAAAAAMgAZABkAAAAAADZVwEACQAAAzoAAAACAAcAdW5pRUZGQwAAAAAFAAAACwIAAAAABQAAAAwCZADIAAcAAAD8AgAA"
        "/wAAAAAABAAAAC0BAAAHAAAAGwRaAHgACgAKAAcAAAD8AgAAAAD/AAAABAAAAC0BAQAHAAAAGARfAL4AFABQAAMAIAAAAA==");
    ASSERT_GT(hugeRecord.size(), 100);
    EXPECT_TRUE(PictureReaders::WmfToSvg(hugeRecord).isEmpty());
    EXPECT_NE(PictureReaders::ReadWmf(hugeRecord, &none), CISImageEx::kOk);
    // An EMF header whose description lies outside its record (found by
    // fuzzing: the library read past the block).
    const QByteArray badDescription = QByteArray::fromBase64(
        "AQAAAFgAAAB/AAAAAQIAAAAABQAAAAwAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAxwAAAAAAAAAAAGMAAAAAAAChAAAAAAAAAABW"
        "CgAAIEVNRgABAmQAAAAAAFYKAAA=");
    ASSERT_EQ(badDescription.size(), 101);
    EXPECT_TRUE(PictureReaders::EmfToSvg(badDescription).isEmpty());
    // Records that run past the file, or no end record, are refused too.
    QByteArray noEnd = EmfBlueRectangle();
    noEnd.chop(20);
    qToLittleEndian<quint32>(quint32(noEnd.size()), noEnd.data() + 48);
    EXPECT_TRUE(PictureReaders::EmfToSvg(noEnd).isEmpty());
    QByteArray longRecord = EmfBlueRectangle();
    qToLittleEndian<quint32>(4000, longRecord.data() + 88 + 4);
    EXPECT_TRUE(PictureReaders::EmfToSvg(longRecord).isEmpty());
    EXPECT_FALSE(PictureReaders::EmfToSvg(EmfBlueRectangle()).isEmpty());
    EXPECT_NE(PictureReaders::ReadEmf(QByteArray(200, 'x'), &none), CISImageEx::kOk);
}

// Every kind cut short fails with a text; bytes after the mark replaced by
// noise either decode or fail, never read out of bounds (the sanitizer build
// checks the latter).
TEST(PictureReaders, TruncatedAndGarbageFilesFail)
{
    for (const KindCase &k : AllKinds()) {
        SCOPED_TRACE(k.name);
        QImage img;
        ASSERT_EQ(k.read(k.bytes, &img), CISImageEx::kOk);
        for (const double share : {0.0, 0.1, 0.5, 0.9}) {
            const QByteArray cut = k.bytes.left(qsizetype(k.bytes.size() * share));
            QImage part;
            const int r = k.read(cut, &part);
            EXPECT_NE(r, CISImageEx::kOk) << share;
            EXPECT_FALSE(CISImageEx::ErrorText(r).isEmpty());
            EXPECT_TRUE(part.isNull());
        }
        QRandomGenerator noise(7);
        for (int round = 0; round < 20; ++round) {
            QByteArray garbage = k.bytes;
            for (qsizetype i = 8; i < garbage.size(); i += 1 + qsizetype(noise.bounded(5)))
                garbage[i] = char(noise.bounded(256));
            QImage any;
            const int r = k.read(garbage, &any);
            EXPECT_TRUE(r == CISImageEx::kOk || !CISImageEx::ErrorText(r).isEmpty());
            EXPECT_EQ(r == CISImageEx::kOk, !any.isNull());
            if (!any.isNull())
                EXPECT_LE(qint64(any.width()) * any.height(), PictureReaders::kMaxPixels);
        }
    }
}

// A header that promises a huge picture over a few bytes is refused before
// anything that size is allocated.
TEST(PictureReaders, HugeClaimsAreRefused)
{
    QImage img;
    QByteArray pcx = PcxHeader(65535, 65535, 8, 3, 65535) + QByteArray(64, char(0xFF));
    EXPECT_NE(PictureReaders::ReadPcx(pcx, &img), CISImageEx::kOk);
    QByteArray psd = Psd(3, 8, 1, 1, {QByteArray(1, '\0'), QByteArray(1, '\0'), QByteArray(1, '\0')}, true);
    // 30000 x 30000 (more than any picture made) and 10000 x 10000 (whose
    // row table alone is larger than the file) over the same few bytes.
    for (const quint32 side : {30000u, 10000u}) {
        qToBigEndian<quint32>(side, psd.data() + 14);
        qToBigEndian<quint32>(side, psd.data() + 18);
        EXPECT_NE(PictureReaders::ReadPsd(psd, &img), CISImageEx::kOk) << side;
    }
}

// The picture object reads each kind from a file, as a full picture and as a
// thumbnail, with the kind its header gives.
TEST(PictureReaders, PictureObjectLoadsEveryKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *file;
        QByteArray bytes;
        unsigned kind;
        unsigned depth;
        QSize size;
    };
    QList<Case> cases = {
        {"a.pcx", Pcx24(9, 5), CISImageEx::kPcx, 24, QSize(9, 5)},
        {"b.pcx", Pcx8(7, 4), CISImageEx::kPcx8, 8, QSize(7, 4)},
        {"c.psd", Psd(3, 8, 6, 4, {Plane(6, 4, 1, [](int, int) { return 1; }), Plane(6, 4, 1, [](int, int) { return 2; }),
                                   Plane(6, 4, 1, [](int, int) { return 3; })}, true),
         CISImageEx::kPsd, 24, QSize(6, 4)},
        {"d.psd", Psd(1, 8, 5, 3, {Plane(5, 3, 1, [](int x, int) { return x; })}, false), CISImageEx::kPsd8, 8,
         QSize(5, 3)},
        {"e.pcd", PhotoCd(90, 156, 137), CISImageEx::kPhotoCd, 24, QSize(768, 512)},
    };
#ifdef LINDOREL_HAVE_LIBWMF
    cases.append({"f.wmf", WmfRedRectangle(), CISImageEx::kWmf, 24, QSize()});
#endif
#ifdef LINDOREL_HAVE_EMF2SVG
    cases.append({"g.emf", EmfBlueRectangle(), CISImageEx::kEmf, 24, QSize()});
#endif
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QLatin1String(c.file));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(CISImageEx::KindFromContents(path), c.kind);
        // A media record of the file is a picture (its thumbnail is made).
        EXPECT_FALSE(CMediaObject::PictureKindOfFile(path, false).isEmpty());
        EXPECT_TRUE(CISImageEx::CanRead(c.kind));
        CISImageEx image;
        ASSERT_EQ(image.LoadFile(path), CISImageEx::kOk);
        EXPECT_EQ(image.kind, c.kind);
        EXPECT_EQ(image.GetDepth(), c.depth);
        if (c.size.isValid())
            EXPECT_EQ(QSize(image.Width(), image.Height()), c.size);
        EXPECT_EQ(image.readXRes, 300);
        CISImageEx thumb;
        ASSERT_EQ(thumb.LoadFileForThumbnail(path, CISImageEx::kNone, 2), CISImageEx::kOk);
        EXPECT_EQ(thumb.Height(), std::min(2, image.Height()));
        CISImageEx fromMemory;
        EXPECT_EQ(fromMemory.LoadFromMemory(c.bytes), CISImageEx::kOk);
    }
    // A truncated file through the object: an error with its text, no picture.
    const QString cut = dir.filePath(QStringLiteral("cut.psd"));
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cases[2].bytes.left(40));
    f.close();
    CISImageEx image;
    const int r = image.LoadFile(cut);
    EXPECT_NE(r, CISImageEx::kOk);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_FALSE(CISImageEx::ErrorText(r).isEmpty());
}
