#include "media/picturewriters.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace PictureWriters {
namespace {

void Le16(QByteArray &b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void Le32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
void Be16(QByteArray &b, quint32 v) { b.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF)); }
void Be32(QByteArray &b, quint32 v)
{
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

bool Usable(const QImage &image)
{
    return !image.isNull() && image.width() <= 65535 && image.height() <= 65535
        && (image.format() == QImage::Format_RGB888 || image.format() == QImage::Format_Indexed8);
}

// PCX run-length coding of one plane row.
void PcxRun(QByteArray &out, const uchar *row, int n)
{
    for (int i = 0; i < n;) {
        int run = 1;
        while (i + run < n && row[i + run] == row[i] && run < 63)
            ++run;
        if (run > 1 || (row[i] & 0xC0) == 0xC0)
            out.append(char(0xC0 | run));
        out.append(char(row[i]));
        i += run;
    }
}

// A device-independent bitmap (BITMAPINFOHEADER and bottom-up 24-bit rows).
QByteArray Dib(const QImage &image, quint32 *headerBytes, quint32 *bitsBytes)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int W = rgb.width(), H = rgb.height();
    const int stride = (W * 3 + 3) & ~3;
    QByteArray b;
    Le32(b, 40);
    Le32(b, quint32(W));
    Le32(b, quint32(H));
    Le16(b, 1);
    Le16(b, 24);
    Le32(b, 0);
    Le32(b, quint32(stride * H));
    Le32(b, 3780);
    Le32(b, 3780);
    Le32(b, 0);
    Le32(b, 0);
    *headerBytes = quint32(b.size());
    for (int y = H - 1; y >= 0; --y) {
        const uchar *s = rgb.constScanLine(y);
        QByteArray row(stride, '\0');
        for (int x = 0; x < W; ++x) {
            row[3 * x] = char(s[3 * x + 2]);
            row[3 * x + 1] = char(s[3 * x + 1]);
            row[3 * x + 2] = char(s[3 * x]);
        }
        b += row;
    }
    *bitsBytes = quint32(stride * H);
    return b;
}

} // namespace

QByteArray WritePcx(const QImage &image, int xDpi, int yDpi)
{
    if (!Usable(image))
        return {};
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const int W = image.width(), H = image.height();
    const int bytesPerLine = W + (W & 1);   // even, as readers expect
    const int planes = indexed ? 1 : 3;
    QByteArray b;
    b.append(char(0x0A)).append(char(5)).append(char(1)).append(char(8));
    Le16(b, 0); Le16(b, 0); Le16(b, quint32(W - 1)); Le16(b, quint32(H - 1));
    Le16(b, quint32(std::clamp(xDpi, 0, 65535)));
    Le16(b, quint32(std::clamp(yDpi, 0, 65535)));
    b.append(QByteArray(48, '\0'));
    b.append(char(0)).append(char(planes));
    Le16(b, quint32(bytesPerLine));
    Le16(b, 1);
    b.append(QByteArray(128 - b.size(), '\0'));
    QByteArray row(bytesPerLine, '\0');
    for (int y = 0; y < H; ++y) {
        const uchar *s = image.constScanLine(y);
        for (int p = 0; p < planes; ++p) {
            for (int x = 0; x < W; ++x)
                row[x] = char(indexed ? s[x] : s[3 * x + p]);
            PcxRun(b, reinterpret_cast<const uchar *>(row.constData()), bytesPerLine);
        }
    }
    if (indexed) {
        b.append(char(0x0C));
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table[i] : 0;
            b.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
    }
    return b;
}

QByteArray WriteTga(const QImage &image)
{
    if (!Usable(image))
        return {};
    // Always true colour: the TGA reader the program uses (Qt's) reads no
    // colour-mapped files, so a palette picture is written expanded.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int W = rgb.width(), H = rgb.height();
    QByteArray b;
    b.append(char(0));          // no id
    b.append(char(0));          // no colour map
    b.append(char(2));          // uncompressed true colour
    b.append(QByteArray(5, '\0'));
    Le16(b, 0); Le16(b, 0);
    Le16(b, quint32(W)); Le16(b, quint32(H));
    b.append(char(24));
    b.append(char(0x20));       // top row first
    for (int y = 0; y < H; ++y) {
        const uchar *s = rgb.constScanLine(y);
        for (int x = 0; x < W; ++x)
            b.append(char(s[3 * x + 2])).append(char(s[3 * x + 1])).append(char(s[3 * x]));
    }
    // The version 2 footer.
    Le32(b, 0);
    Le32(b, 0);
    b.append("TRUEVISION-XFILE.", 17);
    b.append('\0');
    return b;
}

QByteArray WritePsd(const QImage &image)
{
    if (!Usable(image) || image.width() > 30000 || image.height() > 30000)
        return {};
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const int W = image.width(), H = image.height();
    const int channels = indexed ? 1 : 3;
    QByteArray b("8BPS");
    Be16(b, 1);
    b.append(QByteArray(6, '\0'));
    Be16(b, quint32(channels));
    Be32(b, quint32(H));
    Be32(b, quint32(W));
    Be16(b, 8);
    Be16(b, indexed ? 2 : 3);
    if (indexed) {
        const QList<QRgb> table = image.colorTable();
        Be32(b, 768);
        for (int part = 0; part < 3; ++part)
            for (int i = 0; i < 256; ++i) {
                const QRgb c = i < table.size() ? table[i] : 0;
                b.append(char(part == 0 ? qRed(c) : part == 1 ? qGreen(c) : qBlue(c)));
            }
    } else {
        Be32(b, 0);
    }
    Be32(b, 0);   // image resources
    Be32(b, 0);   // layers
    Be16(b, 0);   // raw merged data
    for (int c = 0; c < channels; ++c)
        for (int y = 0; y < H; ++y) {
            const uchar *s = image.constScanLine(y);
            for (int x = 0; x < W; ++x)
                b.append(char(indexed ? s[x] : s[3 * x + c]));
        }
    return b;
}

QByteArray WriteWmf(const QImage &image)
{
    if (!Usable(image) || image.width() > 32767 || image.height() > 32767)
        return {};
    const int W = image.width(), H = image.height();
    quint32 headerBytes = 0, bitsBytes = 0;
    const QByteArray dib = Dib(image, &headerBytes, &bitsBytes);
    QByteArray records;
    auto record = [&](quint32 function, const QByteArray &params) {
        Le32(records, quint32(3 + params.size() / 2));
        Le16(records, function);
        records += params;
    };
    QByteArray p;
    Le16(p, 0); Le16(p, 0);
    record(0x020B, p);                      // SETWINDOWORG y, x
    p.clear();
    Le16(p, quint32(H)); Le16(p, quint32(W));
    record(0x020C, p);                      // SETWINDOWEXT y, x
    p.clear();
    Le32(p, 0x00CC0020);                    // SRCCOPY
    Le16(p, 0);                             // DIB_RGB_COLORS
    Le16(p, quint32(H)); Le16(p, quint32(W)); Le16(p, 0); Le16(p, 0);   // source h, w, y, x
    Le16(p, quint32(H)); Le16(p, quint32(W)); Le16(p, 0); Le16(p, 0);   // destination h, w, y, x
    p += dib;
    if (p.size() % 2)
        p.append('\0');
    record(0x0F43, p);                      // STRETCHDIB
    record(0x0000, QByteArray());           // EOF
    quint32 maxRecord = 0;
    for (qsizetype at = 0; at + 4 <= records.size();) {
        const quint32 words = qFromLittleEndian<quint32>(records.constData() + at);
        maxRecord = std::max(maxRecord, words);
        at += qsizetype(words) * 2;
    }
    QByteArray b;
    Le32(b, 0x9AC6CDD7);
    Le16(b, 0);
    Le16(b, 0); Le16(b, 0); Le16(b, quint32(W)); Le16(b, quint32(H));
    Le16(b, 96);
    Le32(b, 0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(uchar(b[i]) | uchar(b[i + 1]) << 8);
    Le16(b, sum);
    Le16(b, 1);
    Le16(b, 9);
    Le16(b, 0x0300);
    Le32(b, quint32((18 + records.size()) / 2));
    Le16(b, 0);
    Le32(b, maxRecord);
    Le16(b, 0);
    return b + records;
}

QByteArray WriteEmf(const QImage &image)
{
    if (!Usable(image))
        return {};
    const int W = image.width(), H = image.height();
    quint32 headerBytes = 0, bitsBytes = 0;
    const QByteArray dib = Dib(image, &headerBytes, &bitsBytes);
    // EMR_STRETCHDIBITS: 80 bytes of fields, then the header and the bits.
    QByteArray rec;
    const quint32 recordSize = 80 + quint32(dib.size());
    for (quint32 v : {81u, recordSize, 0u, 0u, quint32(W - 1), quint32(H - 1), 0u, 0u, 0u, 0u, quint32(W),
                      quint32(H), 80u, headerBytes, 80u + headerBytes, bitsBytes, 0u, 0x00CC0020u, quint32(W),
                      quint32(H)})
        Le32(rec, v);
    rec += dib;
    QByteArray eof;
    for (quint32 v : {14u, 20u, 0u, 16u, 20u})
        Le32(eof, v);
    const quint32 total = 88 + quint32(rec.size() + eof.size());
    // Frame in hundredths of a millimetre at 96 pixels per inch.
    const quint32 frameW = quint32(qint64(W) * 2540 / 96), frameH = quint32(qint64(H) * 2540 / 96);
    QByteArray b;
    for (quint32 v : {1u, 88u, 0u, 0u, quint32(W - 1), quint32(H - 1), 0u, 0u, frameW, frameH, 0x464D4520u,
                      0x10000u, total, 3u})
        Le32(b, v);
    Le16(b, 1);
    Le16(b, 0);
    for (quint32 v : {0u, 0u, 0u, 1024u, 768u, 271u, 203u})
        Le32(b, v);
    return b + rec + eof;
}

QByteArray WriteGif(const QImage &source)
{
    if (source.isNull() || source.width() > 0xFFFF || source.height() > 0xFFFF)
        return {};
    QImage image = source.format() == QImage::Format_Indexed8 ? source
                                                                : source.convertToFormat(QImage::Format_Indexed8);
    QList<QRgb> colours = image.colorTable();
    if (image.isNull() || colours.isEmpty() || colours.size() > 256)
        return {};
    // The colour table holds a power of two entries, at least 2 (bits 1-8);
    // the code size starts at least at 2, as the format asks.
    int bits = 1;
    while ((1 << bits) < colours.size())
        ++bits;
    const int minCodeSize = std::max(2, bits);
    const int W = image.width(), H = image.height();
    QByteArray b("GIF89a");
    Le16(b, quint16(W));
    Le16(b, quint16(H));
    b += char(0x80 | ((bits - 1) << 4) | (bits - 1));
    b += char(0);
    b += char(0);
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0;
        b += char(qRed(c));
        b += char(qGreen(c));
        b += char(qBlue(c));
    }
    b += char(0x2C);
    Le16(b, 0);
    Le16(b, 0);
    Le16(b, quint16(W));
    Le16(b, quint16(H));
    b += char(0);
    b += char(minCodeSize);

    // LZW, codes written least significant bit first into blocks of 255.
    QByteArray data;
    quint32 acc = 0;
    int accBits = 0;
    auto put = [&](int code, int size) {
        acc |= quint32(code) << accBits;
        accBits += size;
        while (accBits >= 8) {
            data += char(acc & 0xFF);
            acc >>= 8;
            accBits -= 8;
        }
    };
    const int clearCode = 1 << minCodeSize;
    const int width = 1 << minCodeSize;   // children per code
    std::vector<quint16> next(size_t(4096) * size_t(width), 0);
    int codeSize = minCodeSize + 1;
    int maxCode = clearCode + 1;
    put(clearCode, codeSize);
    int current = -1;
    const int last = int(colours.size()) - 1;
    for (int y = 0; y < H; ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            const int pixel = std::min(int(row[x]), last);
            if (current < 0) {
                current = pixel;
                continue;
            }
            quint16 &child = next[size_t(current) * size_t(width) + size_t(pixel)];
            if (child != 0) {
                current = child;
                continue;
            }
            put(current, codeSize);
            child = quint16(++maxCode);
            if (maxCode >= (1 << codeSize))
                ++codeSize;
            if (maxCode == 4095) {
                put(clearCode, codeSize);
                std::fill(next.begin(), next.end(), quint16(0));
                codeSize = minCodeSize + 1;
                maxCode = clearCode + 1;
            }
            current = pixel;
        }
    }
    put(current, codeSize);
    put(clearCode, codeSize);
    put(clearCode + 1, minCodeSize + 1);
    if (accBits > 0)
        data += char(acc & 0xFF);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        b += char(n);
        b += data.mid(at, n);
    }
    b += char(0);
    b += char(0x3B);
    return b;
}

} // namespace PictureWriters
