#include "diagram/ui/diagramimagefile.h"

#include "diagram/ui/emfwriter.h"

#include <QBuffer>
#include <QImageWriter>

#include <vector>

namespace {

// Dots per inch to the dots per metre picture files record.
int ImgDotsPerMetre(int dpi)
{
    return dpi * 10000 / 254;
}

void ImgLe16(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void ImgBe16(QByteArray &out, int v)
{
    out.append(char((v >> 8) & 0xff));
    out.append(char(v & 0xff));
}

void ImgBe32(QByteArray &out, quint32 v)
{
    ImgBe16(out, int(v >> 16));
    ImgBe16(out, int(v & 0xffff));
}

QImage ImgRgb888(const QImage &image)
{
    return image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
}

// GIF's variable-length LZW, codes packed from the low bit up and cut into
// blocks of at most 255 bytes.
class GifLzw
{
public:
    explicit GifLzw(QByteArray &out) : m_out(out), m_table(size_t(kMaxCodes) * 256, 0) {}

    void Encode(const QImage &indexed)
    {
        Reset();
        Put(kClear);
        int current = -1;
        for (int y = 0; y < indexed.height(); ++y) {
            const uchar *line = indexed.constScanLine(y);
            for (int x = 0; x < indexed.width(); ++x) {
                const int pixel = line[x];
                if (current < 0) {
                    current = pixel;
                    continue;
                }
                const size_t slot = size_t(current) * 256 + size_t(pixel);
                if (m_table[slot]) {
                    current = m_table[slot];
                    continue;
                }
                Put(current);
                ++m_lastCode;
                m_table[slot] = quint16(m_lastCode);
                m_used.push_back(slot);
                if (m_lastCode >= (1 << m_codeSize))
                    ++m_codeSize;
                if (m_lastCode == kMaxCodes - 1) {
                    Put(kClear);
                    Reset();
                }
                current = pixel;
            }
        }
        if (current >= 0)
            Put(current);
        Put(kClear);
        m_codeSize = kMinCodeSize + 1;
        Put(kClear + 1);
        Flush();
    }

private:
    static constexpr int kMinCodeSize = 8;
    static constexpr int kClear = 1 << kMinCodeSize;
    static constexpr int kMaxCodes = 4096;

    void Reset()
    {
        for (size_t slot : m_used)
            m_table[slot] = 0;
        m_used.clear();
        m_codeSize = kMinCodeSize + 1;
        m_lastCode = kClear + 1;
    }

    void Put(int code)
    {
        m_bits |= quint32(code) << m_bitCount;
        m_bitCount += m_codeSize;
        while (m_bitCount >= 8) {
            Byte(char(m_bits & 0xff));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }

    void Byte(char c)
    {
        m_block.append(c);
        if (m_block.size() == 255)
            EndBlock();
    }

    void EndBlock()
    {
        if (m_block.isEmpty())
            return;
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }

    void Flush()
    {
        if (m_bitCount > 0)
            Byte(char(m_bits & 0xff));
        m_bits = 0;
        m_bitCount = 0;
        EndBlock();
    }

    QByteArray &m_out;
    QByteArray m_block;
    std::vector<quint16> m_table;   // (prefix code, byte) -> code, 0 for none
    std::vector<size_t> m_used;
    quint32 m_bits = 0;
    int m_bitCount = 0;
    int m_codeSize = kMinCodeSize + 1;
    int m_lastCode = kClear + 1;
};

QByteArray ImgWriteWithQt(const QImage &image, const char *format, int quality, int dpiX, int dpiY, QString *error)
{
    QImage rgb = ImgRgb888(image);
    rgb.setDotsPerMeterX(ImgDotsPerMetre(dpiX));
    rgb.setDotsPerMeterY(ImgDotsPerMetre(dpiY));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(rgb)) {
        if (error)
            *error = writer.errorString();
        return QByteArray();
    }
    return bytes;
}

} // namespace

RtPictureFileKind RtPictureFileKindOf(int mode)
{
    using namespace RtPictureFormat;
    const auto kind = [](const char *title, const char *ext, const char *name) {
        RtPictureFileKind k;
        k.title = QString::fromLatin1(title);
        k.extension = QString::fromLatin1(ext);
        k.filter = QStringLiteral("%1 (*.%2)|*.%2||").arg(QString::fromLatin1(name), k.extension);
        return k;
    };
    switch (mode) {
    case kEnhancedMetafile: return kind("Save Diagram as Enhanced Metafile", "emf", "Enhanced Metafile");
    case kBmp: return kind("Save Diagram as Bitmap File", "bmp", "Bitmap");
    case kJpeg: return kind("Save Diagram as JPEG File", "jpg", "JPEG");
    case kGif: return kind("Save Diagram as GIF File", "gif", "GIF");
    case kTiff: return kind("Save Diagram as TIFF File", "tif", "TIFF File");
    case kPcx: return kind("Save Diagram as PCX File", "pcx", "PCX File");
    case kTga: return kind("Save Diagram as Targa TGA File", "tga", "Targa TGA File");
    case kPng: return kind("Save Diagram as PNG File", "png", "PNG File");
    case kPsd: return kind("Save Diagram as PSD File", "psd", "PSD File");
    case kPlaceableMetafile: return kind("Save Diagram as Placeable Metafile", "wmf", "Placeable Metafile");
    default: return {};
    }
}

bool RtIsPictureFileMode(int mode)
{
    return mode >= RtPictureFormat::kBmp && mode <= RtPictureFormat::kPlaceableMetafile;
}

QByteArray RtEncodePicture(const QImage &image, int mode, int dpiX, int dpiY, QString *error)
{
    using namespace RtPictureFormat;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        if (error)
            *error = QStringLiteral("There is no picture.");
        return QByteArray();
    }
    switch (mode) {
    case kBmp: return ImgWriteWithQt(image, "bmp", -1, dpiX, dpiY, error);
    case kJpeg: return ImgWriteWithQt(image, "jpeg", 90, dpiX, dpiY, error);
    case kTiff: return ImgWriteWithQt(image, "tiff", -1, dpiX, dpiY, error);
    case kPng: return ImgWriteWithQt(image, "png", -1, dpiX, dpiY, error);
    case kGif:
    case kPcx:
    case kTga:
    case kPsd:
        // Their size fields are 16 bits (GIF, PCX, Targa) or at most 30000.
        if (image.width() > (mode == kPsd ? 30000 : 65535) || image.height() > (mode == kPsd ? 30000 : 65535)) {
            if (error)
                *error = QStringLiteral("The picture is too large for this format.");
            return QByteArray();
        }
        return mode == kGif ? RtEncodeGif(image)
               : mode == kPcx ? RtEncodePcx(image, dpiX, dpiY)
               : mode == kTga ? RtEncodeTga(image)
                              : RtEncodePsd(image, dpiX, dpiY);
    case kPlaceableMetafile: {
        // Coordinates of 16 bits.
        QByteArray bytes = RtEncodePlaceableMetafile(image, dpiX);
        if (bytes.isEmpty() && error)
            *error = QStringLiteral("The picture is too large for this format.");
        return bytes;
    }
    default:
        if (error)
            *error = QStringLiteral("This format is not written by this program.");
        return QByteArray();
    }
}

QByteArray RtEncodeGif(const QImage &image)
{
    // 256 colours at most: the picture's own when it has that few, else a
    // fixed palette without dithering (lines and text stay clean).
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QByteArray out("GIF89a");
    ImgLe16(out, indexed.width());
    ImgLe16(out, indexed.height());
    out.append(char(0xf7));   // a global table of 256 colours, 8 bits each
    out.append(char(0));
    out.append(char(0));
    const QList<QRgb> colours = indexed.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(char(0x2c));
    ImgLe16(out, 0);
    ImgLe16(out, 0);
    ImgLe16(out, indexed.width());
    ImgLe16(out, indexed.height());
    out.append(char(0));
    out.append(char(8));   // LZW minimum code size
    GifLzw(out).Encode(indexed);
    out.append(char(0));
    out.append(char(0x3b));
    return out;
}

QByteArray RtEncodePcx(const QImage &image, int dpiX, int dpiY)
{
    const QImage rgb = ImgRgb888(image);
    const int w = rgb.width(), h = rgb.height();
    const int bytesPerLine = (w + 1) & ~1;
    QByteArray out;
    out.append(char(10));   // maker
    out.append(char(5));    // version 3.0 and later
    out.append(char(1));    // run-length encoded
    out.append(char(8));    // bits per sample
    ImgLe16(out, 0);
    ImgLe16(out, 0);
    ImgLe16(out, w - 1);
    ImgLe16(out, h - 1);
    ImgLe16(out, dpiX);
    ImgLe16(out, dpiY);
    out.append(QByteArray(48, '\0'));
    out.append(char(0));
    out.append(char(3));    // three planes: red, green, blue
    ImgLe16(out, bytesPerLine);
    ImgLe16(out, 1);        // colour
    ImgLe16(out, 0);
    ImgLe16(out, 0);
    out.append(QByteArray(128 - out.size(), '\0'));
    QByteArray plane(bytesPerLine, '\0');
    for (int y = 0; y < h; ++y) {
        const uchar *line = rgb.constScanLine(y);
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < w; ++x)
                plane[x] = char(line[3 * x + c]);
            for (int x = 0; x < bytesPerLine;) {
                const char value = plane[x];
                int run = 1;
                while (x + run < bytesPerLine && run < 63 && plane[x + run] == value)
                    ++run;
                if (run > 1 || (uchar(value) & 0xc0) == 0xc0)
                    out.append(char(0xc0 | run));
                out.append(value);
                x += run;
            }
        }
    }
    return out;
}

QByteArray RtEncodeTga(const QImage &image)
{
    const QImage rgb = ImgRgb888(image);
    const int w = rgb.width(), h = rgb.height();
    QByteArray out;
    out.append(char(0));   // no image id
    out.append(char(0));   // no colour map
    out.append(char(2));   // uncompressed true colour
    out.append(QByteArray(5, '\0'));
    ImgLe16(out, 0);
    ImgLe16(out, 0);
    ImgLe16(out, w);
    ImgLe16(out, h);
    out.append(char(24));
    out.append(char(0));   // rows from the bottom up
    out.reserve(out.size() + qsizetype(w) * h * 3);
    for (int y = h - 1; y >= 0; --y) {
        const uchar *line = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            out.append(char(line[3 * x + 2]));
            out.append(char(line[3 * x + 1]));
            out.append(char(line[3 * x]));
        }
    }
    // The version 2 footer: no extension or developer area.
    out.append(QByteArray(8, '\0'));
    out.append("TRUEVISION-XFILE.");
    out.append('\0');
    return out;
}

QByteArray RtEncodePsd(const QImage &image, int dpiX, int dpiY)
{
    const QImage rgb = ImgRgb888(image);
    const int w = rgb.width(), h = rgb.height();
    QByteArray out("8BPS");
    ImgBe16(out, 1);
    out.append(QByteArray(6, '\0'));
    ImgBe16(out, 3);   // channels
    ImgBe32(out, quint32(h));
    ImgBe32(out, quint32(w));
    ImgBe16(out, 8);   // bits per channel
    ImgBe16(out, 3);   // RGB
    ImgBe32(out, 0);   // no colour mode data
    // One resource: the resolution, in pixels per inch (16.16 fixed).
    ImgBe32(out, 28);
    out.append("8BIM");
    ImgBe16(out, 0x03ed);
    ImgBe16(out, 0);   // empty name, padded
    ImgBe32(out, 16);
    ImgBe32(out, quint32(dpiX) << 16);
    ImgBe16(out, 1);
    ImgBe16(out, 1);
    ImgBe32(out, quint32(dpiY) << 16);
    ImgBe16(out, 1);
    ImgBe16(out, 1);
    ImgBe32(out, 0);   // no layers
    ImgBe16(out, 0);   // raw planes follow
    out.reserve(out.size() + qsizetype(w) * h * 3);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < h; ++y) {
            const uchar *line = rgb.constScanLine(y);
            for (int x = 0; x < w; ++x)
                out.append(char(line[3 * x + c]));
        }
    return out;
}
