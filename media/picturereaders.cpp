#include "media/picturereaders.h"

#include "media/isimage.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>


namespace PictureReaders {
namespace {

// Bounds-checked reads: out of range gives 0 (callers check sizes first).
struct Bytes
{
    const uchar *p;
    qint64 n;
    explicit Bytes(const QByteArray &d) : p(reinterpret_cast<const uchar *>(d.constData())), n(d.size()) {}
    bool Has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at <= n && count <= n - at; }
    uint Byte(qint64 at) const { return Has(at, 1) ? p[at] : 0; }
    uint Le16(qint64 at) const { return Has(at, 2) ? uint(p[at]) | uint(p[at + 1]) << 8 : 0; }
    uint Be16(qint64 at) const { return Has(at, 2) ? uint(p[at]) << 8 | uint(p[at + 1]) : 0; }
    quint32 Be32(qint64 at) const
    {
        return Has(at, 4) ? quint32(p[at]) << 24 | quint32(p[at + 1]) << 16 | quint32(p[at + 2]) << 8 | p[at + 3] : 0;
    }
    quint64 Be64(qint64 at) const { return Has(at, 8) ? quint64(Be32(at)) << 32 | Be32(at + 4) : 0; }
};

QList<QRgb> GreyRamp()
{
    QList<QRgb> ramp;
    ramp.reserve(256);
    for (int i = 0; i < 256; ++i)
        ramp.append(qRgb(i, i, i));
    return ramp;
}

uchar Clamp255(double v)
{
    return uchar(v <= 0 ? 0 : v >= 255 ? 255 : int(v + 0.5));
}

// ---------------------------------------------------------------------------
// PCX

int ReadPcxImpl(const QByteArray &data, QImage *out)
{
    const Bytes b(data);
    if (b.n < 128 || b.Byte(0) != 0x0A)
        return CISImageEx::kBadPcx;
    const uint encoding = b.Byte(2);
    const uint bpp = b.Byte(3);
    const uint planes = b.Byte(65);
    const uint bytesPerLine = b.Le16(66);
    const uint xmin = b.Le16(4), ymin = b.Le16(6), xmax = b.Le16(8), ymax = b.Le16(10);
    if (encoding > 1 || xmax < xmin || ymax < ymin || bytesPerLine == 0)
        return CISImageEx::kBadPcx;
    const bool known = (bpp == 1 && planes >= 1 && planes <= 4) || (bpp == 2 && planes == 1) || (bpp == 4 && planes == 1)
        || (bpp == 8 && (planes == 1 || planes == 3 || planes == 4));
    if (!known)
        return CISImageEx::kBadPcx;
    const qint64 w = qint64(xmax) - xmin + 1, h = qint64(ymax) - ymin + 1;
    if (qint64(bytesPerLine) * 8 < w * bpp)
        return CISImageEx::kBadPcx;
    if (w * h > kMaxPixels)
        return CISImageEx::kOutOfMemory;
    const qint64 lineBytes = qint64(planes) * bytesPerLine;
    const qint64 total = lineBytes * h;
    // A run of 63 bytes costs 2 input bytes: nothing larger can come from the file.
    const qint64 body = b.n - 128;
    if (total > (encoding == 1 ? body * 32 : body))
        return CISImageEx::kBadPcx;
    // The 256-colour palette follows the picture, after the byte 12.
    const bool endPalette = bpp == 8 && planes == 1 && b.n >= 128 + 769 && b.Byte(b.n - 769) == 0x0C;
    // Version 5 writes that palette: one without it was cut short. Older
    // 8-bit files without it are grey.
    if (bpp == 8 && planes == 1 && b.Byte(1) >= 5 && !endPalette)
        return CISImageEx::kBadPcx;
    const qint64 dataEnd = endPalette ? b.n - 769 : b.n;

    std::vector<uchar> pix(size_t(total), 0);
    qint64 at = 128, o = 0;
    if (encoding == 0) {
        if (!b.Has(at, total))
            return CISImageEx::kBadPcx;
        std::memcpy(pix.data(), b.p + at, size_t(total));
    } else {
        while (o < total) {
            if (at >= dataEnd)
                return CISImageEx::kBadPcx;   // truncated
            uint c = b.p[at++];
            qint64 run = 1;
            if ((c & 0xC0) == 0xC0) {
                run = c & 0x3F;
                if (at >= dataEnd)
                    return CISImageEx::kBadPcx;
                c = b.p[at++];
            }
            run = std::min(run, total - o);
            std::memset(pix.data() + o, int(c), size_t(run));
            o += run;
        }
    }

    const int W = int(w), H = int(h);
    if (bpp == 8 && planes >= 3) {
        QImage img(W, H, QImage::Format_RGB888);
        if (img.isNull())
            return CISImageEx::kOutOfMemory;
        for (int y = 0; y < H; ++y) {
            const uchar *line = pix.data() + qint64(y) * lineBytes;
            uchar *d = img.scanLine(y);
            for (int x = 0; x < W; ++x) {
                d[3 * x] = line[x];
                d[3 * x + 1] = line[bytesPerLine + x];
                d[3 * x + 2] = line[2 * bytesPerLine + x];
            }
        }
        *out = img;
        return CISImageEx::kOk;
    }

    QImage img(W, H, QImage::Format_Indexed8);
    if (img.isNull())
        return CISImageEx::kOutOfMemory;
    QList<QRgb> table;
    if (bpp == 8) {
        if (endPalette) {
            const qint64 p = b.n - 768;
            for (int i = 0; i < 256; ++i)
                table.append(qRgb(int(b.Byte(p + 3 * i)), int(b.Byte(p + 3 * i + 1)), int(b.Byte(p + 3 * i + 2))));
        } else {
            table = GreyRamp();
        }
    } else if (bpp == 1 && planes == 1) {
        table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    } else {
        // Up to 16 colours from the header.
        const int count = 1 << (bpp * planes);
        for (int i = 0; i < count; ++i)
            table.append(qRgb(int(b.Byte(16 + 3 * i)), int(b.Byte(17 + 3 * i)), int(b.Byte(18 + 3 * i))));
    }
    img.setColorTable(table);
    for (int y = 0; y < H; ++y) {
        const uchar *line = pix.data() + qint64(y) * lineBytes;
        uchar *d = img.scanLine(y);
        for (int x = 0; x < W; ++x) {
            uint index = 0;
            if (bpp == 8) {
                index = line[x];
            } else if (planes == 1) {
                const uint bit = uint(x) * bpp;
                index = (line[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
            } else {
                for (uint pl = 0; pl < planes; ++pl)
                    index |= ((line[pl * bytesPerLine + uint(x) / 8] >> (7 - x % 8)) & 1u) << pl;
            }
            d[x] = uchar(std::min<uint>(index, uint(table.size() - 1)));
        }
    }
    *out = img;
    return CISImageEx::kOk;
}

// ---------------------------------------------------------------------------
// PSD

// PackBits into exactly `need` bytes (a short row is padded with 0).
bool UnpackBits(const Bytes &b, qint64 at, qint64 count, uchar *dst, qint64 need)
{
    if (!b.Has(at, count))
        return false;
    const qint64 end = at + count;
    qint64 o = 0;
    while (at < end && o < need) {
        const int n = int(static_cast<signed char>(b.p[at++]));
        if (n >= 0) {
            qint64 len = std::min<qint64>(n + 1, end - at);
            len = std::min(len, need - o);
            std::memcpy(dst + o, b.p + at, size_t(len));
            at += n + 1;
            o += len;
        } else if (n != -128) {
            if (at >= end)
                break;
            const qint64 len = std::min<qint64>(1 - n, need - o);
            std::memset(dst + o, b.p[at++], size_t(len));
            o += len;
        }
    }
    if (o < need)
        std::memset(dst + o, 0, size_t(need - o));
    return true;
}

double LabToLinear(double t)
{
    const double d = 6.0 / 29.0;
    return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29.0);
}

double LinearToSrgb(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    return 255.0 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

int ReadPsdImpl(const QByteArray &data, QImage *out)
{
    const int bad = CISImageEx::kFileRead;
    const Bytes b(data);
    if (b.n < 26 || std::memcmp(b.p, "8BPS", 4) != 0)
        return bad;
    const uint version = b.Be16(4);
    const uint channels = b.Be16(12);
    const quint32 height = b.Be32(14), width = b.Be32(18);
    const uint depth = b.Be16(22), mode = b.Be16(24);
    const quint32 maxSide = version == 2 ? 300000 : 30000;
    if ((version != 1 && version != 2) || channels < 1 || channels > 56 || width < 1 || height < 1
        || width > maxSide || height > maxSide)
        return bad;
    if (depth != 1 && depth != 8 && depth != 16 && depth != 32)
        return bad;
    uint need = 0;
    switch (mode) {
    case 0: need = 1; if (depth != 1) return bad; break;
    case 1: case 8: need = 1; break;
    case 2: need = 1; if (depth != 8) return bad; break;
    case 3: case 9: need = 3; break;
    case 4: need = 4; break;
    case 7: need = channels >= 3 ? 3 : 1; break;
    default: return bad;
    }
    if (depth == 1 && mode != 0)
        return bad;
    if (channels < need)
        return bad;
    if (qint64(width) * height > kMaxPixels)
        return CISImageEx::kOutOfMemory;

    qint64 at = 26;
    const quint32 colourLen = b.Be32(at);
    if (!b.Has(at + 4, colourLen))
        return bad;
    const qint64 colourAt = at + 4;
    at = colourAt + colourLen;
    const quint32 resourcesLen = b.Be32(at);
    if (!b.Has(at + 4, resourcesLen))
        return bad;
    at += 4 + qint64(resourcesLen);
    const quint64 layersLen = version == 2 ? b.Be64(at) : b.Be32(at);
    at += version == 2 ? 8 : 4;
    if (!b.Has(at, 0) || layersLen > quint64(b.n - at))
        return bad;
    at += qint64(layersLen);
    if (!b.Has(at, 2))
        return bad;
    const uint compression = b.Be16(at);
    at += 2;
    if (compression > 1)
        return bad;   // ZIP-compressed merged data is not read

    const qint64 rowBytes = depth == 1 ? (qint64(width) + 7) / 8 : qint64(width) * (depth / 8);
    const qint64 planeBytes = rowBytes * height;
    // Nothing larger than the file could give (PackBits: 128 bytes from 2).
    if (planeBytes * need > (b.n - at) * (compression == 1 ? 64 : 1) + 1024)
        return bad;
    std::vector<std::vector<uchar>> plane(need);
    if (compression == 0) {
        for (uint c = 0; c < need; ++c) {
            const qint64 from = at + qint64(c) * planeBytes;
            if (!b.Has(from, planeBytes))
                return bad;   // truncated
            plane[c].assign(b.p + from, b.p + from + planeBytes);
        }
    } else {
        const int countSize = version == 2 ? 4 : 2;
        const qint64 rows = qint64(channels) * height;
        if (!b.Has(at, rows * countSize))
            return bad;
        qint64 dataAt = at + rows * countSize;
        for (uint c = 0; c < need; ++c) {
            plane[c].resize(size_t(planeBytes));
            for (quint32 y = 0; y < height; ++y) {
                const qint64 row = qint64(c) * height + y;
                const qint64 count = countSize == 4 ? qint64(b.Be32(at + row * 4)) : qint64(b.Be16(at + row * 2));
                if (!UnpackBits(b, dataAt, count, plane[c].data() + qint64(y) * rowBytes, rowBytes))
                    return bad;
                dataAt += count;
            }
        }
    }

    const int W = int(width), H = int(height);
    auto sample = [&](uint c, int x, int y) -> uchar {
        const uchar *row = plane[c].data() + qint64(y) * rowBytes;
        switch (depth) {
        case 8: return row[x];
        case 16: return row[2 * x];   // big-endian: the high byte
        case 32: {
            const uchar *q = row + 4 * x;
            const quint32 bits = quint32(q[0]) << 24 | quint32(q[1]) << 16 | quint32(q[2]) << 8 | q[3];
            float f;
            std::memcpy(&f, &bits, 4);
            return std::isfinite(f) ? Clamp255(double(f) * 255.0) : 0;
        }
        default: return uchar((row[x / 8] >> (7 - x % 8)) & 1);
        }
    };

    if (mode == 0 || mode == 1 || mode == 8 || mode == 2 || (mode == 7 && need == 1)) {
        QImage img(W, H, QImage::Format_Indexed8);
        if (img.isNull())
            return CISImageEx::kOutOfMemory;
        if (mode == 0) {
            img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});   // a set bit is black
        } else if (mode == 2) {
            QList<QRgb> table;
            for (int i = 0; i < 256; ++i) {
                if (colourLen >= 768)
                    table.append(qRgb(int(b.Byte(colourAt + i)), int(b.Byte(colourAt + 256 + i)),
                                      int(b.Byte(colourAt + 512 + i))));
                else
                    table.append(qRgb(i, i, i));
            }
            img.setColorTable(table);
        } else {
            img.setColorTable(GreyRamp());
        }
        for (int y = 0; y < H; ++y) {
            uchar *d = img.scanLine(y);
            for (int x = 0; x < W; ++x)
                d[x] = sample(0, x, y);
        }
        *out = img;
        return CISImageEx::kOk;
    }

    QImage img(W, H, QImage::Format_RGB888);
    if (img.isNull())
        return CISImageEx::kOutOfMemory;
    for (int y = 0; y < H; ++y) {
        uchar *d = img.scanLine(y);
        for (int x = 0; x < W; ++x) {
            const uchar s0 = sample(0, x, y), s1 = sample(1, x, y), s2 = sample(2, x, y);
            uchar r = s0, g = s1, bl = s2;
            if (mode == 4) {
                // Stored inverted: 255 is no ink.
                const uint k = sample(3, x, y);
                r = uchar(uint(s0) * k / 255);
                g = uchar(uint(s1) * k / 255);
                bl = uchar(uint(s2) * k / 255);
            } else if (mode == 9) {
                const double L = s0 * 100.0 / 255.0, A = double(s1) - 128, B = double(s2) - 128;
                const double fy = (L + 16) / 116, fx = fy + A / 500, fz = fy - B / 200;
                const double X = 0.95047 * LabToLinear(fx), Y = LabToLinear(fy), Z = 1.08883 * LabToLinear(fz);
                r = uchar(LinearToSrgb(3.2406 * X - 1.5372 * Y - 0.4986 * Z) + 0.5);
                g = uchar(LinearToSrgb(-0.9689 * X + 1.8758 * Y + 0.0415 * Z) + 0.5);
                bl = uchar(LinearToSrgb(0.0557 * X - 0.2040 * Y + 1.0570 * Z) + 0.5);
            }
            d[3 * x] = r;
            d[3 * x + 1] = g;
            d[3 * x + 2] = bl;
        }
    }
    *out = img;
    return CISImageEx::kOk;
}

// ---------------------------------------------------------------------------
// Photo CD

constexpr qint64 kPcdBaseAt = 0x30000;
constexpr int kPcdW = 768, kPcdH = 512;

int ReadPhotoCdImpl(const QByteArray &data, QImage *out)
{
    const Bytes b(data);
    if (!b.Has(2048, 7) || std::memcmp(b.p + 2048, "PCD_IPI", 7) != 0)
        return CISImageEx::kFileRead;
    const qint64 pairBytes = kPcdW * 2 + kPcdW;   // two luma rows, two half chroma rows
    if (!b.Has(kPcdBaseAt, pairBytes * (kPcdH / 2)))
        return CISImageEx::kFileRead;   // truncated
    QImage img(kPcdW, kPcdH, QImage::Format_RGB888);
    if (img.isNull())
        return CISImageEx::kOutOfMemory;
    for (int pair = 0; pair < kPcdH / 2; ++pair) {
        const uchar *base = b.p + kPcdBaseAt + pair * pairBytes;
        const uchar *c1 = base + 2 * kPcdW;
        const uchar *c2 = c1 + kPcdW / 2;
        for (int r = 0; r < 2; ++r) {
            const uchar *yrow = base + r * kPcdW;
            uchar *d = img.scanLine(2 * pair + r);
            for (int x = 0; x < kPcdW; ++x) {
                // PhotoYCC to RGB.
                const double Y = 1.3584 * yrow[x];
                const double C1 = 2.2179 * (int(c1[x / 2]) - 156);
                const double C2 = 1.8215 * (int(c2[x / 2]) - 137);
                d[3 * x] = Clamp255(Y + C2);
                d[3 * x + 1] = Clamp255(Y - 0.194 * C1 - 0.509 * C2);
                d[3 * x + 2] = Clamp255(Y + C1);
            }
        }
    }
    // The scan's orientation: 1 turned a quarter left, 2 upside down, 3 a quarter right.
    const uint turn = b.Byte(0x0E02) & 3u;
    if (turn != 0) {
        QTransform t;
        t.rotate(turn == 1 ? 270 : turn == 2 ? 180 : 90);
        img = img.transformed(t);
    }
    *out = img;
    return CISImageEx::kOk;
}

// ---------------------------------------------------------------------------
// Metafiles

int RenderSvg(const QByteArray &svg, QImage *out)
{
    if (svg.isEmpty())
        return CISImageEx::kBadMetafile;
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return CISImageEx::kBadMetafile;
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    if (size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return CISImageEx::kBadMetafile;
    const double side = std::max(size.width(), size.height());
    if (side > kMetafileMaxSide)
        size *= kMetafileMaxSide / side;
    const int W = std::max(1, int(std::lround(size.width())));
    const int H = std::max(1, int(std::lround(size.height())));
    QImage canvas(W, H, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return CISImageEx::kOutOfMemory;
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, W, H));
    }
    *out = canvas.convertToFormat(QImage::Format_RGB888);
    return out->isNull() ? CISImageEx::kOutOfMemory : CISImageEx::kOk;
}

} // namespace

int ReadPcx(const QByteArray &data, QImage *out)
{
    QImage img;
    const int r = ReadPcxImpl(data, &img);
    if (r == CISImageEx::kOk && out)
        *out = img;
    return r;
}

int ReadPsd(const QByteArray &data, QImage *out)
{
    QImage img;
    const int r = ReadPsdImpl(data, &img);
    if (r == CISImageEx::kOk && out)
        *out = img;
    return r;
}

int ReadPhotoCd(const QByteArray &data, QImage *out)
{
    QImage img;
    const int r = ReadPhotoCdImpl(data, &img);
    if (r == CISImageEx::kOk && out)
        *out = img;
    return r;
}

int ReadWmf(const QByteArray &data, QImage *out)
{
#ifdef LINDOREL_HAVE_LIBWMF
    QImage img;
    const int r = RenderSvg(WmfToSvg(data), &img);
    if (r == CISImageEx::kOk && out)
        *out = img;
    return r;
#else
    Q_UNUSED(data);
    Q_UNUSED(out);
    return CISImageEx::kCannotShow;
#endif
}

int ReadEmf(const QByteArray &data, QImage *out)
{
#ifdef LINDOREL_HAVE_EMF2SVG
    QImage img;
    const int r = RenderSvg(EmfToSvg(data), &img);
    if (r == CISImageEx::kOk && out)
        *out = img;
    return r;
#else
    Q_UNUSED(data);
    Q_UNUSED(out);
    return CISImageEx::kCannotShow;
#endif
}

} // namespace PictureReaders
