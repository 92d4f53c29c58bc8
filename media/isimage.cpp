#include "media/isimage.h"

#include "media/picturereaders.h"
#include "prefs/prefvalues.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTransform>
#include <QtEndian>

#include <exiv2/exiv2.hpp>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Bytes read from the start of a file to tell its kind and resolution: enough
// for the headers of every kind (Photo CD puts its mark at 2048) and for the
// first TIFF directory of ordinary files.
constexpr qint64 kIsImageHeadBytes = 65536;

QByteArray IsImageReadHead(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(kIsImageHeadBytes);
}

quint8 IsImageByte(const QByteArray &b, qsizetype at) { return at < b.size() ? quint8(b.at(at)) : 0; }

quint16 IsImageU16(const QByteArray &b, qsizetype at, bool little)
{
    if (at + 2 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
}

quint32 IsImageU32(const QByteArray &b, qsizetype at, bool little)
{
    if (at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
}

// The facts of the first TIFF directory that the kind and the resolution need.
struct IsImageTiffInfo
{
    bool ok = false;
    int bitsPerSample = 1;
    int samplesPerPixel = 1;
    double xres = 0, yres = 0;
    int unit = 2;
};

IsImageTiffInfo IsImageReadTiff(const QByteArray &b)
{
    IsImageTiffInfo info;
    if (b.size() < 8)
        return info;
    const bool little = b.at(0) == 'I';
    const quint32 ifd = IsImageU32(b, 4, little);
    if (ifd < 8 || qint64(ifd) + 2 > b.size())
        return info;
    const int count = IsImageU16(b, ifd, little);
    auto rational = [&](quint32 offset) -> double {
        const quint32 num = IsImageU32(b, offset, little);
        const quint32 den = IsImageU32(b, offset + 4, little);
        return den ? double(num) / double(den) : 0.0;
    };
    for (int i = 0; i < count; ++i) {
        const qint64 e = qint64(ifd) + 2 + qint64(i) * 12;
        if (e + 12 > b.size())
            break;
        const quint16 tag = IsImageU16(b, e, little);
        const quint16 type = IsImageU16(b, e + 2, little);
        const quint32 n = IsImageU32(b, e + 4, little);
        auto shortValue = [&]() -> int {
            if (type == 3) {
                if (n <= 2)
                    return IsImageU16(b, e + 8, little);
                return IsImageU16(b, IsImageU32(b, e + 8, little), little);
            }
            return int(IsImageU32(b, e + 8, little));
        };
        switch (tag) {
        case 258: info.bitsPerSample = shortValue(); break;
        case 277: info.samplesPerPixel = shortValue(); break;
        case 282: info.xres = rational(IsImageU32(b, e + 8, little)); break;
        case 283: info.yres = rational(IsImageU32(b, e + 8, little)); break;
        case 296: info.unit = shortValue(); break;
        default: break;
        }
    }
    info.ok = true;
    return info;
}

// Number of image components of a JPEG (from its first frame header); 0 when
// the header cannot be read.
int IsImageJpegComponents(const QByteArray &b)
{
    qsizetype at = 2;
    while (at + 4 <= b.size()) {
        if (IsImageByte(b, at) != 0xFF)
            return 0;
        const quint8 marker = IsImageByte(b, at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const int len = IsImageU16(b, at + 2, false);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return at + 9 < b.size() ? IsImageByte(b, at + 9) : 0;
        if (len < 2)
            return 0;
        at += 2 + len;
    }
    return 0;
}

// True when a JPEG file ends its main picture: an end marker follows the
// first scan header (entropy-coded data never holds one). A truncated file
// would otherwise decode with its missing part filled in grey.
bool IsImageJpegComplete(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    const uchar *data = f.map(0, size);
    if (!data)
        return true;   // cannot tell: let the codec decide
    qint64 at = 2;
    qint64 scan = -1;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            break;
        const uchar marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xDA) {
            scan = at;
            break;
        }
        at += 2 + ((int(data[at + 2]) << 8) | data[at + 3]);
    }
    bool complete = false;
    if (scan >= 0) {
        for (qint64 i = size - 2; i > scan; --i) {
            if (data[i] == 0xFF && data[i + 1] == 0xD9) {
                complete = true;
                break;
            }
        }
    }
    f.unmap(const_cast<uchar *>(data));
    return complete;
}

bool IsImageStartsWith(const QByteArray &b, const char *magic, int n, qsizetype at = 0)
{
    return b.size() >= at + n && memcmp(b.constData() + at, magic, size_t(n)) == 0;
}

const char *IsImageQtFormat(unsigned kind)
{
    switch (kind) {
    case CISImageEx::kJpeg: case CISImageEx::kJpegGrey: return "jpeg";
    case CISImageEx::kBmp: case CISImageEx::kBmp8: case CISImageEx::kBmp1: return "bmp";
    case CISImageEx::kPng: case CISImageEx::kPng8: case CISImageEx::kPng1: return "png";
    case CISImageEx::kTiff: case CISImageEx::kTiff8: case CISImageEx::kTiff1: return "tiff";
    case CISImageEx::kTga: case CISImageEx::kTga8: return "tga";
    case CISImageEx::kGif: return "gif";
    case CISImageEx::kWbmp: return "wbmp";
    default: return nullptr;
    }
}

int IsImageBadFileError(unsigned kind)
{
    switch (kind) {
    case CISImageEx::kJpeg: case CISImageEx::kJpegGrey: return CISImageEx::kBadJpg;
    case CISImageEx::kBmp: case CISImageEx::kBmp8: case CISImageEx::kBmp1: return CISImageEx::kBadBmp;
    case CISImageEx::kPng: case CISImageEx::kPng8: case CISImageEx::kPng1: return CISImageEx::kBadPng;
    case CISImageEx::kTiff: case CISImageEx::kTiff8: case CISImageEx::kTiff1: return CISImageEx::kBadTiff;
    case CISImageEx::kTga: case CISImageEx::kTga8: return CISImageEx::kBadTga;
    case CISImageEx::kGif: return CISImageEx::kBadGif;
    default: return CISImageEx::kFileRead;
    }
}

QList<QRgb> IsImageGreyRamp()
{
    QList<QRgb> ramp;
    ramp.reserve(256);
    for (int i = 0; i < 256; ++i)
        ramp.append(qRgb(i, i, i));
    return ramp;
}

int IsImageGreyOf(QRgb c) { return int(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)); }

// An 8-bit picture of the grey levels of any picture.
QImage IsImageToIndexedGrey(const QImage &src)
{
    QImage out(src.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    out.setColorTable(IsImageGreyRamp());
    if (src.format() == QImage::Format_Indexed8 || src.format() == QImage::Format_Mono
        || src.format() == QImage::Format_MonoLSB) {
        const QList<QRgb> table = src.colorTable();
        QList<uchar> map(table.size());
        for (qsizetype i = 0; i < table.size(); ++i)
            map[i] = uchar(IsImageGreyOf(table[i]));
        for (int y = 0; y < src.height(); ++y) {
            uchar *row = out.scanLine(y);
            for (int x = 0; x < src.width(); ++x) {
                const int idx = src.pixelIndex(x, y);
                row[x] = idx < map.size() ? map[idx] : 0;
            }
        }
        return out;
    }
    const QImage rgb = src.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *s = rgb.constScanLine(y);
        uchar *row = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            row[x] = uchar(0.299 * s[3 * x] + 0.587 * s[3 * x + 1] + 0.114 * s[3 * x + 2]);
    }
    return out;
}

// Normalises a decoded picture to one of the four formats of the object.
QImage IsImageNormalise(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB888:
    case QImage::Format_RGBA8888:
        return image;
    case QImage::Format_MonoLSB:
        return image.convertToFormat(QImage::Format_Mono);
    case QImage::Format_Grayscale8:
        return IsImageToIndexedGrey(image);
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    }
}

// Rotates an 8-bit picture by quarter turns, keeping the palette indexes.
QImage IsImageRotateIndexed(const QImage &src, int angle)
{
    const int W = src.width(), H = src.height();
    const bool swap = angle == 90 || angle == 270;
    QImage out(swap ? H : W, swap ? W : H, QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    out.setColorTable(src.colorTable());
    for (int y = 0; y < H; ++y) {
        const uchar *s = src.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            int nx = x, ny = y;
            if (angle == 90) { nx = H - 1 - y; ny = x; }
            else if (angle == 180) { nx = W - 1 - x; ny = H - 1 - y; }
            else if (angle == 270) { nx = y; ny = W - 1 - x; }
            out.scanLine(ny)[nx] = s[x];
        }
    }
    return out;
}

void IsImageMuteExiv2()
{
    static std::once_flag once;
    // The XMP parser's set-up is not thread-safe: do it once, before any
    // worker reads metadata.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

} // namespace

CISImageEx::CISImageEx() = default;

CISImageEx::~CISImageEx()
{
    CISImageEx::Free();
}

void CISImageEx::Free()
{
    m_image = QImage();
    kind = kNone;
    path.clear();
    page = 0;
    readXRes = readYRes = readResUnit = 0;
    threshold = 128;
    jpegQuality = 75;
    jpegFlag = false;
    saveXRes = saveYRes = 300.0;
    saveResUnit = 1;
    tiffCompression = 1;
    bmpFlag = false;
}

unsigned CISImageEx::GetDepth() const
{
    switch (m_image.format()) {
    case QImage::Format_Invalid: return 0;
    case QImage::Format_Mono: case QImage::Format_MonoLSB: return 1;
    case QImage::Format_Indexed8: return 8;
    case QImage::Format_RGB888: return 24;
    default: return m_image.hasAlphaChannel() ? 32 : 24;
    }
}

unsigned CISImageEx::GetPaletteCount() const
{
    return GetDepth() <= 8 ? unsigned(m_image.colorCount()) : 0;
}

void CISImageEx::SetPalette(const QList<QRgb> &palette)
{
    if (GetDepth() <= 8 && !m_image.isNull())
        m_image.setColorTable(palette);
}

void CISImageEx::SetImage(const QImage &image)
{
    m_image = IsImageNormalise(image);
}

QImage CISImageEx::ToQImage() const
{
    return m_image;
}

// ---------------------------------------------------------------------------
// Life and copies

int CISImageEx::Create(int width, int height, unsigned depth)
{
    Free();
    if (width <= 0 || height <= 0)
        return kBadParam;
    QImage::Format format;
    switch (depth) {
    case 1: format = QImage::Format_Mono; break;
    case 8: format = QImage::Format_Indexed8; break;
    case 24: format = QImage::Format_RGB888; break;
    case 32: format = QImage::Format_RGBA8888; break;
    default: return kBadParam;
    }
    m_image = QImage(width, height, format);
    if (m_image.isNull())
        return kOutOfMemory;
    if (depth == 1)
        m_image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    else if (depth == 8)
        m_image.setColorTable(IsImageGreyRamp());
    return kOk;
}

int CISImageEx::CopyFrom(const CISImageEx &other)
{
    Free();
    if (other.IsEmpty())
        return kBadParam;
    m_image = other.m_image.copy();
    if (m_image.isNull())
        return kOutOfMemory;
    CopyAttributes(other);
    return kOk;
}

void CISImageEx::CopyPalette(const CISImageEx &other)
{
    if (GetDepth() <= 8 && other.GetDepth() <= 8)
        m_image.setColorTable(other.m_image.colorTable());
    CopyAttributes(other);
}

void CISImageEx::CopyAttributes(const CISImageEx &other)
{
    readXRes = other.readXRes;
    readYRes = other.readYRes;
    readResUnit = other.readResUnit;
    path = other.path;
    page = other.page;
    kind = other.kind;
}

int CISImageEx::TakeOver(CISImageEx &other)
{
    if (other.IsEmpty())
        return kBadParam;
    QImage pixels = std::move(other.m_image);
    Free();
    m_image = std::move(pixels);
    kind = other.kind;
    path = other.path;
    page = other.page;
    threshold = other.threshold;
    jpegQuality = other.jpegQuality;
    jpegFlag = other.jpegFlag;
    saveXRes = other.saveXRes;
    saveYRes = other.saveYRes;
    saveResUnit = other.saveResUnit;
    tiffCompression = other.tiffCompression;
    bmpFlag = other.bmpFlag;
    readXRes = other.readXRes;
    readYRes = other.readYRes;
    readResUnit = other.readResUnit;
    other.Free();
    return kOk;
}

qint64 CISImageEx::GetRowBytes(int width, unsigned depth)
{
    if (depth == 1)
        return (qint64(width) + 7) / 8;
    return qint64(width) * (depth / 8);
}

qint64 CISImageEx::GetImageBytes(int width, int height, unsigned depth)
{
    return GetRowBytes(width, depth) * height;
}

// ---------------------------------------------------------------------------
// Kinds

namespace {

// File kinds by extension (lower case, no dot). The wireless bitmap is known
// only by its extension: a kind name of that spelling is not one of ours.
struct IsImageKindName
{
    const char *name;
    unsigned kind;
    bool isKindName;
};
const IsImageKindName kIsImageKindNames[] = {
    {"bmp", CISImageEx::kBmp, true},   {"wbmp", CISImageEx::kWbmp, false}, {"wbm", CISImageEx::kWbmp, false},
    {"tga", CISImageEx::kTga, true},   {"jpeg", CISImageEx::kJpeg, true},  {"jpg", CISImageEx::kJpeg, true},
    {"tif", CISImageEx::kTiff, true},  {"tiff", CISImageEx::kTiff, true},  {"pcx", CISImageEx::kPcx, true},
    {"gif", CISImageEx::kGif, true},   {"png", CISImageEx::kPng, true},    {"wmf", CISImageEx::kWmf, true},
    {"emf", CISImageEx::kEmf, true},   {"psd", CISImageEx::kPsd, true},
};

unsigned IsImageKindOf(const QString &name, bool kindNamesOnly)
{
    const QString n = name.toLower();
    for (const IsImageKindName &k : kIsImageKindNames)
        if ((k.isKindName || !kindNamesOnly) && n == QLatin1String(k.name))
            return k.kind;
    return CISImageEx::kNone;
}

} // namespace

unsigned CISImageEx::KindFromExtension(const QString &filePath)
{
    const qsizetype dot = filePath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return kNone;
    return IsImageKindOf(filePath.mid(dot + 1), false);
}

unsigned CISImageEx::KindFromName(const QString &name)
{
    return IsImageKindOf(name, true);
}

unsigned CISImageEx::KindFromContents(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return kNone;
    return KindFromHeader(f.read(kIsImageHeadBytes), filePath);
}

unsigned CISImageEx::KindFromMemory(const QByteArray &data)
{
    return KindFromHeader(data.left(kIsImageHeadBytes), QString());
}

unsigned CISImageEx::KindFromHeader(const QByteArray &b, const QString &name)
{
    if (IsImageStartsWith(b, "\xFF\xD8\xFF", 3)) {
        const int comps = IsImageJpegComponents(b);
        return comps == 1 ? kJpegGrey : kJpeg;
    }
    if (IsImageStartsWith(b, "\x89PNG", 4)) {
        if (b.size() < 26)
            return kPng;
        const int depth = IsImageByte(b, 24);
        const int colourType = IsImageByte(b, 25);
        if (depth == 1)
            return kPng1;
        if (depth <= 8 && (colourType == 3 || colourType == 0))
            return kPng8;
        return kPng;
    }
    if (IsImageStartsWith(b, "GIF8", 4))
        return kGif;
    if (IsImageStartsWith(b, "BM", 2)) {
        if (b.size() < 30)
            return kBmp;
        const int bpp = IsImageU16(b, 28, true);
        return bpp == 1 ? kBmp1 : bpp <= 8 ? kBmp8 : kBmp;
    }
    if (IsImageStartsWith(b, "II*\0", 4) || IsImageStartsWith(b, "MM\0*", 4)) {
        const IsImageTiffInfo t = IsImageReadTiff(b);
        if (!t.ok)
            return kTiff;
        const int depth = t.bitsPerSample * t.samplesPerPixel;
        return depth == 1 ? kTiff1 : depth <= 8 ? kTiff8 : kTiff;
    }
    if (IsImageStartsWith(b, "8BPS", 4)) {
        const int mode = IsImageU16(b, 24, false);
        return (b.size() >= 26 && (mode == 0 || mode == 1 || mode == 2 || mode == 8)) ? kPsd8 : kPsd;
    }
    if (IsImageStartsWith(b, "\xD7\xCD\xC6\x9A", 4) || IsImageStartsWith(b, "\x01\x00\x09\x00", 4)
        || IsImageStartsWith(b, "\x02\x00\x09\x00", 4))
        return kWmf;
    if (IsImageStartsWith(b, " EMF", 4, 40) && IsImageU32(b, 0, true) == 1)
        return kEmf;
    if (IsImageStartsWith(b, "PCD_IPI", 7, 2048))
        return kPhotoCd;
    if (b.size() >= 66 && IsImageByte(b, 0) == 0x0A && IsImageByte(b, 1) <= 5 && IsImageByte(b, 2) == 1) {
        const int depth = IsImageByte(b, 3) * IsImageByte(b, 65);
        return depth <= 8 ? kPcx8 : kPcx;
    }
    // Kinds without a mark of their own: let the codecs look.
    {
        QByteArray copy = b;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray f = QImageReader::imageFormat(&buffer);
        if (f == "wbmp")
            return kWbmp;
        if (f == "tga")
            return IsImageByte(b, 16) <= 8 ? kTga8 : kTga;
    }
    if (name.isEmpty())
        return kJpeg;   // memory of no known kind: JPEG is probed, its header unread
    const unsigned byName = KindFromExtension(name);
    if (byName == kTga && b.size() >= 18)
        return IsImageByte(b, 16) <= 8 ? kTga8 : kTga;
    return byName;
}

QString CISImageEx::KindName(unsigned k)
{
    switch (k) {
    case kJpeg: return QStringLiteral("jpeg");
    case kBmp: return QStringLiteral("bmp");
    case kPcx: return QStringLiteral("pcx");
    case kPng: return QStringLiteral("png");
    case kTiff: return QStringLiteral("tiff");
    case kTga: return QStringLiteral("tga");
    case kWmf: return QStringLiteral("wmf");
    case kEmf: return QStringLiteral("emf");
    case kPsd: return QStringLiteral("psd");
    case kGif: return QStringLiteral("gif");
    default: return QString();
    }
}

QString CISImageEx::KindExtension(unsigned k)
{
    switch (k) {
    case kJpeg: return QStringLiteral(".jpg");
    case kBmp: return QStringLiteral(".bmp");
    case kPcx: return QStringLiteral(".pcx");
    case kPng: return QStringLiteral(".png");
    case kTiff: return QStringLiteral(".tif");
    case kTga: return QStringLiteral(".tga");
    case kWmf: return QStringLiteral(".wmf");
    case kEmf: return QStringLiteral(".emf");
    case kPsd: return QStringLiteral(".psd");
    case kWbmp: return QStringLiteral(".wbmp");
    case kPhotoCd: return QStringLiteral(".pcd");
    case kGif: return QStringLiteral(".gif");
    default: return QString();
    }
}

bool CISImageEx::CanRead(unsigned k)
{
    switch (k) {
    case kPcx: case kPcx8: case kPsd: case kPsd8: case kPhotoCd:
        return true;
    case kWmf:
#ifdef LINDOREL_HAVE_LIBWMF
        return true;
#else
        return false;
#endif
    case kEmf:
#ifdef LINDOREL_HAVE_EMF2SVG
        return true;
#else
        return false;
#endif
    default:
        return IsImageQtFormat(k) != nullptr;
    }
}

namespace {

// The kinds read by our own readers (media/picturereaders.*) rather than Qt's.
bool IsImageOwnReader(unsigned k)
{
    switch (k) {
    case CISImageEx::kPcx: case CISImageEx::kPcx8: case CISImageEx::kPsd: case CISImageEx::kPsd8:
    case CISImageEx::kPhotoCd: case CISImageEx::kWmf: case CISImageEx::kEmf:
        return true;
    default:
        return false;
    }
}

int IsImageReadOwn(const QString &filePath, QIODevice *device, unsigned k, QImage *out)
{
    QByteArray data;
    if (device) {
        data = device->read(PictureReaders::kMaxFileBytes + 1);
    } else {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return CISImageEx::kFileOpen;
        data = file.read(PictureReaders::kMaxFileBytes + 1);
    }
    if (data.size() > PictureReaders::kMaxFileBytes)
        return CISImageEx::kOutOfMemory;
    switch (k) {
    case CISImageEx::kPcx: case CISImageEx::kPcx8: return PictureReaders::ReadPcx(data, out);
    case CISImageEx::kPsd: case CISImageEx::kPsd8: return PictureReaders::ReadPsd(data, out);
    case CISImageEx::kPhotoCd: return PictureReaders::ReadPhotoCd(data, out);
    case CISImageEx::kWmf: return PictureReaders::ReadWmf(data, out);
    case CISImageEx::kEmf: return PictureReaders::ReadEmf(data, out);
    default: return CISImageEx::kBadParam;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Loading

int CISImageEx::ReadWithQt(const QString &filePath, QIODevice *device, unsigned k, int pageNo, int maxHeight)
{
    if (!device && (k == kJpeg || k == kJpegGrey) && !IsImageJpegComplete(filePath))
        return kBadJpg;
    QImage image;
    if (IsImageOwnReader(k)) {
        const int r = IsImageReadOwn(filePath, device, k, &image);
        if (r != kOk)
            return r;
        if (maxHeight > 0 && image.height() > maxHeight) {
            const int w = std::max(1, int(qint64(image.width()) * maxHeight / image.height()));
            image = image.scaled(w, maxHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    } else if (const int r = ReadWithQtReader(filePath, device, k, pageNo, maxHeight, &image); r != kOk) {
        return r;
    }
    return TakeDecoded(image, k, pageNo);
}

int CISImageEx::ReadWithQtReader(const QString &filePath, QIODevice *device, unsigned k, int pageNo, int maxHeight,
                                 QImage *out)
{
    QImageReader reader;
    if (device)
        reader.setDevice(device);
    else
        reader.setFileName(filePath);
    reader.setFormat(IsImageQtFormat(k));
    reader.setAutoDetectImageFormat(true);
    reader.setAutoTransform(false);
    if (pageNo > 0 && !reader.jumpToImage(pageNo))
        return IsImageBadFileError(k);
    const QSize full = reader.size();
    if (maxHeight > 0 && full.isValid() && full.height() > maxHeight
        && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const int w = std::max(1, int(qint64(full.width()) * maxHeight / full.height()));
        reader.setScaledSize(QSize(w, maxHeight));
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (reader.error() == QImageReader::FileNotFoundError)
            return kFileOpen;
        return IsImageBadFileError(k);
    }
    *out = image;
    return kOk;
}

int CISImageEx::TakeDecoded(const QImage &image, unsigned k, int pageNo)
{
    switch (k) {
    case kJpegGrey:
        m_image = IsImageToIndexedGrey(image);
        break;
    case kBmp8: case kPcx8: case kPng8: case kTiff8: case kTga8: case kPsd8: case kGif: case kWbmp:
        if (image.format() == QImage::Format_Indexed8)
            m_image = image;
        else if (image.format() == QImage::Format_Grayscale8)
            m_image = IsImageToIndexedGrey(image);
        else
            m_image = image.convertToFormat(QImage::Format_Indexed8);
        break;
    case kTiff1: case kPng1: case kBmp1:
        m_image = image.convertToFormat(QImage::Format_Mono);
        break;
    default:
        m_image = image.convertToFormat(QImage::Format_RGB888);
        break;
    }
    if (m_image.isNull())
        return kOutOfMemory;
    kind = k;
    page = pageNo;
    return kOk;
}

void CISImageEx::ReadResolution(const QByteArray &b, const QString &)
{
    const int W = Width();
    auto defaultRule = [&]() { readXRes = readYRes = W < 2400 ? 300 : 600; };
    readResUnit = 2;
    switch (kind) {
    case kJpeg: case kJpegGrey: {
        // JFIF: units at 13, densities at 14 and 16 (big-endian).
        if (IsImageStartsWith(b, "JFIF", 4, 6)) {
            const int unit = IsImageByte(b, 13);
            const int x = IsImageU16(b, 14, false), y = IsImageU16(b, 16, false);
            if (unit == 1) { readXRes = x; readYRes = y; break; }
            if (unit == 2) { readXRes = x * 254 / 100; readYRes = y * 254 / 100; break; }
        }
        defaultRule();
        break;
    }
    case kBmp: case kBmp8: case kBmp1: {
        const qint32 x = qint32(IsImageU32(b, 38, true)), y = qint32(IsImageU32(b, 42, true));
        if (x > 0 && y > 0) {
            readXRes = int(std::lround(x * 254.0 / 10000));
            readYRes = int(std::lround(y * 254.0 / 10000));
        } else {
            defaultRule();
        }
        break;
    }
    case kPng: case kPng8: case kPng1: {
        const qsizetype at = b.indexOf("pHYs");
        if (at > 0 && at + 13 <= b.size() && IsImageByte(b, at + 12) == 1) {
            readXRes = int(std::lround(IsImageU32(b, at + 4, false) * 254.0 / 10000));
            readYRes = int(std::lround(IsImageU32(b, at + 8, false) * 254.0 / 10000));
        } else {
            defaultRule();
        }
        break;
    }
    case kTiff: case kTiff8: case kTiff1: {
        const IsImageTiffInfo t = IsImageReadTiff(b);
        if (t.ok && t.xres > 0 && t.yres > 0 && (t.unit == 2 || t.unit == 3)) {
            const double f = t.unit == 3 ? 2.54 : 1.0;
            readXRes = int(t.xres * f);
            readYRes = int(t.yres * f);
        } else {
            defaultRule();
        }
        break;
    }
    default:
        readXRes = readYRes = 300;
        break;
    }
}

int CISImageEx::LoadFile(const QString &filePath, unsigned k, int pageNo, bool convert24, bool autoRotate)
{
    Free();
    if (filePath.isEmpty())
        return kFileOpen;
    if (!QFileInfo::exists(filePath))
        return kFileOpen;
    const QByteArray head = IsImageReadHead(filePath);
    if (k == kNone)
        k = KindFromHeader(head, filePath);
    if (k == kNone)
        return kBadParam;
    if (!CanRead(k)) {
        path = filePath;
        return kCannotShow;
    }
    const int r = ReadWithQt(filePath, nullptr, k, pageNo, 0);
    path = filePath;
    if (r != kOk) {
        m_image = QImage();
        kind = kNone;
        return r;
    }
    ReadResolution(head, filePath);
    saveXRes = readXRes;
    saveYRes = readYRes;
    saveResUnit = readResUnit;
    if ((kind == kTiff || kind == kTiff8) && readXRes != 0 && readXRes != readYRes) {
        // Non-square pixels (fax resolutions): stretch to the right proportions.
        const double ratio = double(readYRes) / double(readXRes);
        if (std::fabs(1.0 - ratio) > 0.25) {
            CISImageEx stretched;
            if (stretched.ResizeFrom(*this, Size(Width(), int(Height() / ratio)), 0) == kOk) {
                stretched.path = path;
                stretched.page = page;
                stretched.saveXRes = saveXRes;
                stretched.saveYRes = saveYRes;
                stretched.saveResUnit = saveResUnit;
                TakeOver(stretched);
            }
        }
    }
    if (convert24 && GetDepth() != 24)
        ConvertTo24Bit();
    if (autoRotate && Prefs::autoRotateImages)
        ApplyExifOrientation(filePath);
    return kOk;
}

int CISImageEx::LoadFileForThumbnail(const QString &filePath, unsigned k, int maxHeight)
{
    Free();
    if (filePath.isEmpty() || !QFileInfo::exists(filePath))
        return kFileOpen;
    const QByteArray head = IsImageReadHead(filePath);
    if (k == kNone)
        k = KindFromHeader(head, filePath);
    if (k == kNone)
        return kBadParam;
    if (!CanRead(k)) {
        path = filePath;
        return kCannotShow;
    }
    const int r = ReadWithQt(filePath, nullptr, k, 0, maxHeight);
    path = filePath;
    if (r != kOk) {
        m_image = QImage();
        kind = kNone;
        return r;
    }
    ReadResolution(head, filePath);
    if (Prefs::autoRotateImages)
        ApplyExifOrientation(filePath);
    return kOk;
}

int CISImageEx::LoadFromMemory(const QByteArray &data, unsigned k)
{
    Free();
    if (data.isEmpty())
        return kBadParam;
    if (k == kNone)
        k = KindFromMemory(data);
    if (k == kNone)
        return kBadParam;
    if (!CanRead(k))
        return kCannotShow;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const int r = ReadWithQt(QString(), &buffer, k, 0, 0);
    path = QStringLiteral("memory");
    if (r != kOk) {
        m_image = QImage();
        kind = kNone;
        return r;
    }
    ReadResolution(data.left(kIsImageHeadBytes), QString());
    saveXRes = readXRes;
    saveYRes = readYRes;
    saveResUnit = readResUnit;
    return kOk;
}

int CISImageEx::LoadPngWithAlpha(const QString &filePath, unsigned k)
{
    Free();
    if (k != kPng)
        return kBadParam;
    QImageReader reader(filePath, "png");
    QImage image;
    if (!reader.read(&image))
        return reader.error() == QImageReader::FileNotFoundError ? kFileOpen : kBadPng;
    m_image = image.convertToFormat(QImage::Format_RGBA8888);
    kind = kPng;
    path = filePath;
    ReadResolution(IsImageReadHead(filePath), filePath);
    saveXRes = readXRes;
    saveYRes = readYRes;
    saveResUnit = readResUnit;
    return kOk;
}

int CISImageEx::PageCount(const QString &filePath)
{
    QImageReader reader(filePath);
    if (!reader.canRead())
        return 0;
    const int n = reader.imageCount();
    return n > 0 ? n : 1;
}

bool GetImageFileDimensions(const QString &path, Size *out)
{
    if (out)
        *out = Size();
    if (path.isEmpty())
        return false;
    if (CISImageEx::KindFromContents(path) == CISImageEx::kNone
        && CISImageEx::KindFromExtension(path) == CISImageEx::kNone)
        return false;
    CISImageEx image;
    if (image.LoadFile(path, CISImageEx::kNone, 0, true) == CISImageEx::kOk && out)
        *out = image.GetSize();
    return true;
}

// ---------------------------------------------------------------------------
// Conversions

int CISImageEx::ConvertTo24Bit()
{
    if (IsEmpty())
        return kBadParam;
    if (GetDepth() == 24)
        return kOk;
    CISImageEx temp;
    const int r = To24Bit(temp);
    if (r != kOk)
        return r;
    temp.threshold = threshold;
    temp.jpegQuality = jpegQuality;
    temp.jpegFlag = jpegFlag;
    temp.saveXRes = saveXRes;
    temp.saveYRes = saveYRes;
    temp.saveResUnit = saveResUnit;
    temp.tiffCompression = tiffCompression;
    temp.bmpFlag = bmpFlag;
    return TakeOver(temp);
}

int CISImageEx::To24Bit(CISImageEx &dest) const
{
    if (IsEmpty())
        return kBadParam;
    QImage out = m_image.convertToFormat(QImage::Format_RGB888);
    if (out.isNull())
        return kOutOfMemory;
    dest.Free();
    dest.m_image = std::move(out);
    dest.CopyAttributes(*this);
    return kOk;
}

int CISImageEx::To8Bit(CISImageEx &dest, const QList<QRgb> *palette, int paletteSize) const
{
    if (IsEmpty())
        return kBadParam;
    QImage out;
    const unsigned depth = GetDepth();
    if (depth == 8) {
        out = m_image.copy();
    } else if (depth == 1) {
        out = m_image.convertToFormat(QImage::Format_Indexed8);
        QList<QRgb> table = out.colorTable();
        while (table.size() < 256)
            table.append(qRgb(0, 0, 0));
        out.setColorTable(table);
    } else if (palette && !palette->isEmpty()) {
        const int n = std::clamp(paletteSize < 3 ? 2 : paletteSize, 1, int(palette->size()));
        out = m_image.convertToFormat(QImage::Format_Indexed8, palette->mid(0, n), Qt::DiffuseDither);
    } else {
        out = m_image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
        QList<QRgb> table = out.colorTable();
        while (table.size() < 256)
            table.append(qRgb(0, 0, 0));
        out.setColorTable(table);
    }
    if (out.isNull())
        return kOutOfMemory;
    dest.Free();
    dest.m_image = std::move(out);
    dest.CopyAttributes(*this);
    return kOk;
}

int CISImageEx::ToGray8Bit(CISImageEx &dest) const
{
    if (IsEmpty())
        return kBadParam;
    QImage out = IsImageToIndexedGrey(m_image);
    if (out.isNull())
        return kOutOfMemory;
    dest.Free();
    dest.m_image = std::move(out);
    dest.CopyAttributes(*this);
    return kOk;
}

int CISImageEx::ToOneBit(CISImageEx &dest, int thresholdValue, int method) const
{
    if (IsEmpty())
        return kBadParam;
    if (GetDepth() == 1)
        return dest.CopyFrom(*this);
    const int tolerance = thresholdValue * thresholdValue * 3;
    auto nearWhite = [tolerance](QRgb c) {
        const int dr = 255 - qRed(c), dg = 255 - qGreen(c), db = 255 - qBlue(c);
        return dr * dr + dg * dg + db * db <= tolerance;
    };
    QImage out(m_image.size(), QImage::Format_Mono);
    if (out.isNull())
        return kOutOfMemory;
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const bool indexed = GetDepth() == 8;
    const QList<QRgb> table = m_image.colorTable();
    for (int y = 0; y < m_image.height(); ++y) {
        for (int x = 0; x < m_image.width(); ++x) {
            int bit;
            if (indexed) {
                const int idx = m_image.pixelIndex(x, y);
                const QRgb c = idx < table.size() ? table[idx] : qRgb(0, 0, 0);
                bit = method == 10 ? nearWhite(c) : IsImageGreyOf(c) > thresholdValue;
            } else {
                bit = nearWhite(m_image.pixel(x, y));
            }
            out.setPixel(x, y, uint(bit));
        }
    }
    dest.Free();
    dest.m_image = std::move(out);
    dest.CopyAttributes(*this);
    return kOk;
}

int CISImageEx::ToBlackWhite8Bit(CISImageEx &dest, int thresholdValue) const
{
    if (IsEmpty())
        return kBadParam;
    const int tolerance = thresholdValue * thresholdValue * 3;
    QImage out(m_image.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return kOutOfMemory;
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < m_image.height(); ++y) {
        uchar *row = out.scanLine(y);
        for (int x = 0; x < m_image.width(); ++x) {
            const QRgb c = m_image.pixel(x, y);
            const int dr = 255 - qRed(c), dg = 255 - qGreen(c), db = 255 - qBlue(c);
            row[x] = dr * dr + dg * dg + db * db <= tolerance ? 1 : 0;
        }
    }
    dest.Free();
    dest.m_image = std::move(out);
    dest.CopyAttributes(*this);
    return kOk;
}

// ---------------------------------------------------------------------------
// Transforms

int CISImageEx::ResizeFrom(const CISImageEx &source, Size size, int, bool oneBitToGrey, bool withAlpha)
{
    if (source.IsEmpty() || size.cx <= 0 || size.cy <= 0)
        return kBadParam;
    if (&source == this) {
        CISImageEx copy;
        copy.CopyFrom(source);
        return ResizeFrom(copy, size, kResizeMethod, oneBitToGrey, withAlpha);
    }
    if (size == source.GetSize())
        return CopyFrom(source);
    const QSize target(size.cx, size.cy);
    const unsigned depth = source.GetDepth();
    QImage out;
    if (depth == 1) {
        // Scale the share of set pixels, then threshold (or keep the grey).
        QImage share(source.m_image.size(), QImage::Format_Grayscale8);
        qint64 ones = 0;
        for (int y = 0; y < share.height(); ++y) {
            uchar *row = share.scanLine(y);
            for (int x = 0; x < share.width(); ++x) {
                const bool one = source.m_image.pixelIndex(x, y) == 1;
                ones += one;
                row[x] = one ? 255 : 0;
            }
        }
        const QImage scaled = share.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (oneBitToGrey) {
            out = IsImageToIndexedGrey(scaled);
        } else {
            const bool enlarging = size.cx > source.Width() || size.cy > source.Height();
            const qint64 total = qint64(source.Width()) * source.Height();
            const int limit = enlarging ? 192 : (ones < total - ones ? 64 : 192);
            out = QImage(target, QImage::Format_Mono);
            out.setColorTable(source.m_image.colorTable());
            for (int y = 0; y < scaled.height(); ++y) {
                const uchar *row = scaled.constScanLine(y);
                for (int x = 0; x < scaled.width(); ++x)
                    out.setPixel(x, y, row[x] >= limit ? 1u : 0u);
            }
        }
    } else if (depth == 8) {
        const QImage rgb = source.m_image.convertToFormat(QImage::Format_RGB888)
                               .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        out = rgb.convertToFormat(QImage::Format_Indexed8, source.m_image.colorTable(), Qt::ThresholdDither);
    } else {
        const QImage::Format f = (depth == 32 && withAlpha) ? QImage::Format_RGBA8888 : source.m_image.format();
        out = source.m_image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(f);
    }
    if (out.isNull()) {
        Free();
        return kOutOfMemory;
    }
    Free();
    m_image = std::move(out);
    CopyAttributes(source);
    return kOk;
}

int CISImageEx::CropFrom(const Rect &rect, const CISImageEx &source)
{
    if (source.IsEmpty() || rect.IsEmpty() || rect.left < 0 || rect.top < 0 || rect.right > source.Width()
        || rect.bottom > source.Height())
        return kBadParam;
    QImage out = source.m_image.copy(rect.left, rect.top, rect.Width(), rect.Height());
    if (out.isNull())
        return kOutOfMemory;
    if (&source == this) {
        m_image = std::move(out);
        return kOk;
    }
    Free();
    m_image = std::move(out);
    CopyAttributes(source);
    return kOk;
}

int CISImageEx::Rotate(int angle)
{
    if (angle == 0)
        return kOk;
    if (angle != 90 && angle != 180 && angle != 270)
        return kBadParam;
    if (IsEmpty())
        return kBadParam;
    const unsigned depth = GetDepth();
    if (depth == 1) {
        CISImageEx turned;
        const int r = RotateInto(turned, angle);
        if (r != kOk)
            return r;
        turned.CopyAttributes(*this);
        return TakeOver(turned);
    }
    QImage out;
    if (depth == 8)
        out = IsImageRotateIndexed(m_image, angle);
    else
        out = m_image.transformed(QTransform().rotate(angle)).convertToFormat(m_image.format());
    if (out.isNull())
        return kOutOfMemory;
    m_image = std::move(out);
    return kOk;
}

int CISImageEx::RotateInto(CISImageEx &dest, int angle) const
{
    if (IsEmpty() || (angle != 90 && angle != 180 && angle != 270) || &dest == this)
        return kBadParam;
    const int W = Width(), H = Height();
    const bool swap = angle != 180;
    const unsigned depth = GetDepth();
    if (depth != 1) {
        // Other depths turn as Rotate turns them.
        const int r = dest.CopyFrom(*this);
        return r != kOk ? r : dest.Rotate(angle);
    }
    // Packed 1-bit rows: bit by bit into a new picture.
    QImage out(swap ? H : W, swap ? W : H, m_image.format());
    if (out.isNull())
        return kOutOfMemory;
    out.setColorTable(m_image.colorTable());
    out.fill(0);
    const bool lsb = m_image.format() == QImage::Format_MonoLSB;
    for (int y = 0; y < H; ++y) {
        const uchar *row = m_image.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            const bool one = lsb ? (row[x >> 3] >> (x & 7)) & 1 : (row[x >> 3] >> (7 - (x & 7))) & 1;
            if (!one)
                continue;
            int nx = x, ny = y;
            if (angle == 90) {
                nx = H - 1 - y;
                ny = x;
            } else if (angle == 180) {
                nx = W - 1 - x;
                ny = H - 1 - y;
            } else {
                nx = y;
                ny = W - 1 - x;
            }
            uchar *target = out.scanLine(ny);
            if (lsb)
                target[nx >> 3] |= uchar(1u << (nx & 7));
            else
                target[nx >> 3] |= uchar(0x80u >> (nx & 7));
        }
    }
    dest.Free();
    dest.m_image = std::move(out);
    dest.CopyAttributes(*this);
    return kOk;
}

int CISImageEx::ResizeFromMasked(Size size, const CISImageEx &source, ColorRef *mask)
{
    if (source.IsEmpty() || size.cx <= 0 || size.cy <= 0)
        return kBadParam;
    if (&source == this) {
        CISImageEx copy;
        copy.CopyFrom(source);
        return ResizeFromMasked(size, copy, mask);
    }
    const unsigned depth = source.GetDepth();
    // The mask colour: the first pixel's.
    QRgb key = qRgb(255, 255, 255);
    if (depth == 24 || depth == 32 || depth == 8)
        key = source.m_image.pixel(0, 0);
    if (mask)
        *mask = Rgb(qRed(key), qGreen(key), qBlue(key));
    // Pixels of the mask colour become fully transparent, the picture is
    // scaled with premultiplied alpha (so they add nothing to their
    // neighbours), and what is mostly transparent afterwards is the mask
    // colour again.
    QImage work = source.m_image.convertToFormat(QImage::Format_ARGB32);
    if (work.isNull())
        return kOutOfMemory;
    const QRgb keyRgb = key & 0xFFFFFF;
    for (int y = 0; y < work.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x)
            row[x] = (row[x] & 0xFFFFFF) == keyRgb ? 0u : (row[x] | 0xFF000000u);
    }
    QImage scaled = work.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    if (scaled.isNull())
        return kOutOfMemory;
    // A blended pixel that happens to come out in the mask colour is moved
    // one step in blue, so that it is not left out when drawn.
    const QRgb nudged = (keyRgb & 0xFF) ? keyRgb - 1 : keyRgb + 1;
    for (int y = 0; y < scaled.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(scaled.scanLine(y));
        for (int x = 0; x < scaled.width(); ++x) {
            QRgb c = row[x];
            if (qAlpha(c) < 128)
                c = keyRgb;
            else if ((c & 0xFFFFFF) == keyRgb)
                c = nudged;
            row[x] = 0xFF000000u | (c & 0xFFFFFF);
        }
    }
    QImage out = scaled.convertToFormat(depth == 32 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (out.isNull())
        return kOutOfMemory;
    Free();
    m_image = std::move(out);
    CopyAttributes(source);
    return kOk;
}

int CISImageEx::GammaForLevel(int L)
{
    if (L <= 50)
        return L / 10;
    if (L <= 60)
        return (L - 50) / 2 + 5;
    if (L <= 70)
        return L - 50;
    if (L <= 80)
        return 2 * L - 120;
    if (L <= 100)
        return 3 * L - 200;
    return 100;
}

int CISImageEx::DespeckleAndAdjustGamma(int level)
{
    if (level <= 0)
        return kOk;
    if (IsEmpty())
        return kBadParam;
    // Despeckle: a 3 x 3 median per channel (colour pictures).
    const unsigned depth = GetDepth();
    if (depth == 24 || depth == 32) {
        const int bpp = depth / 8;
        const QImage src = m_image;
        for (int y = 1; y + 1 < src.height(); ++y) {
            uchar *dst = m_image.scanLine(y);
            for (int x = 1; x + 1 < src.width(); ++x) {
                for (int c = 0; c < 3; ++c) {
                    uchar v[9];
                    int n = 0;
                    for (int dy = -1; dy <= 1; ++dy) {
                        const uchar *s = src.constScanLine(y + dy);
                        for (int dx = -1; dx <= 1; ++dx)
                            v[n++] = s[(x + dx) * bpp + c];
                    }
                    std::nth_element(v, v + 4, v + 9);
                    dst[x * bpp + c] = v[4];
                }
            }
        }
    }
    // Gamma: the value brightens the mid-tones (0 leaves them; 10 halves the exponent).
    const int g = GammaForLevel(level);
    const double exponent = 1.0 / (1.0 + g / 10.0);
    uchar lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = uchar(std::lround(255.0 * std::pow(i / 255.0, exponent)));
    if (depth <= 8) {
        QList<QRgb> table = m_image.colorTable();
        for (QRgb &c : table)
            c = qRgba(lut[qRed(c)], lut[qGreen(c)], lut[qBlue(c)], qAlpha(c));
        m_image.setColorTable(table);
    } else {
        const int bpp = depth / 8;
        for (int y = 0; y < m_image.height(); ++y) {
            uchar *row = m_image.scanLine(y);
            for (int x = 0; x < m_image.width(); ++x)
                for (int c = 0; c < 3; ++c)
                    row[x * bpp + c] = lut[row[x * bpp + c]];
        }
    }
    return kOk;
}

// ---------------------------------------------------------------------------
// Drawing

int CISImageEx::Draw(QPainter &painter, Point at) const
{
    if (IsEmpty())
        return kBadParam;
    painter.drawImage(QPoint(at.x, at.y), m_image);
    return kOk;
}

int CISImageEx::DrawPart(QPainter &painter, Point at, const Rect &source) const
{
    if (IsEmpty() || GetDepth() == 32)
        return kBadParam;
    painter.drawImage(QPoint(at.x, at.y), m_image, source.ToQRect());
    return kOk;
}

int CISImageEx::DrawScaled(QPainter &painter, Point at, Size size, const Point *tileOffset, const Size *tileSize,
                           const CISImageEx *prescaled, int *tiles) const
{
    if (IsEmpty())
        return kBadParam;
    const int W = Width(), H = Height();
    const int w = size.cx, h = size.cy;
    if (w <= 0 || h <= 0)
        return kBadParam;
    if (tileOffset && tileSize && tileOffset->x >= 0 && tileOffset->x < w && tileOffset->y >= 0
        && tileOffset->y < h) {
        // One tile: cut the matching part of the picture and draw it at the tile's size.
        const int left = int(qint64(W) * tileOffset->x / w);
        const int right = std::min<qint64>(W, left + qint64(W) * tileSize->cx / w);
        const int top = int(qint64(H) * tileOffset->y / h);
        const int bottom = std::min<qint64>(H, top + qint64(H) * tileSize->cy / h);
        CISImageEx part;
        const int r = part.CropFrom(Rect(left, top, std::max(right, left + 1), std::max(bottom, top + 1)), *this);
        if (r != kOk)
            return r;
        if (tiles)
            ++*tiles;
        return part.DrawScaled(painter, at, *tileSize, nullptr, nullptr, nullptr, nullptr);
    }
    if (w == W && h == H)
        return Draw(painter, at);
    if (prescaled && prescaled->Width() == w && prescaled->Height() == h)
        return prescaled->Draw(painter, at);
    if ((w < W && h < H) || qint64(w) * h * 3 <= kResizeFirstLimit) {
        CISImageEx resized;
        const int r = resized.ResizeFrom(*this, size, kResizeMethod, false, GetDepth() == 32);
        if (r != kOk)
            return r;
        return resized.Draw(painter, at);
    }
    // Large enlargements go in tiles, so no huge copy is ever made.
    for (int ty = 0; ty < h; ty += kTileSide) {
        for (int tx = 0; tx < w; tx += kTileSide) {
            const Point offset(tx, ty);
            const Size tsize(std::min(kTileSide, w - tx), std::min(kTileSide, h - ty));
            const int r = DrawScaled(painter, Point(at.x + tx, at.y + ty), size, &offset, &tsize, nullptr, tiles);
            if (r != kOk)
                return r;
        }
    }
    return kOk;
}

int CISImageEx::DrawScaledLogical(QPainter &painter, Point at, Size size, int *tiles) const
{
    if (IsEmpty())
        return kBadParam;
    const int W = Width(), H = Height();
    const int w = size.cx, h = size.cy;
    if (w <= 0 || h <= 0)
        return kBadParam;
    // The wanted size on the device.
    const QTransform &toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(QRectF(at.x, at.y, w, h));
    const qint64 dw = qint64(std::ceil(device.width())), dh = qint64(std::ceil(device.height()));
    // Stretched through the painter's transform, with the painter's own
    // smoothing (a printer or a turned item resamples as it likes).
    auto stretch = [&painter](const CISImageEx &picture, const Rect &rect) {
        painter.drawImage(rect.ToQRect(), picture.m_image);
        return kOk;
    };
    if (!((dw >= W || dh >= H) && dw * dh * 3 > kResizeFirstLimit))
        return stretch(*this, Rect(at.x, at.y, at.x + w, at.y + h));
    // The tile side in logical units (at least one unit).
    const int sideX = std::max(1, int(qint64(kTileSide) * w / std::max<qint64>(1, dw)));
    const int sideY = std::max(1, int(qint64(kTileSide) * h / std::max<qint64>(1, dh)));
    int r = kOk;
    for (int ty = 0; ty < h; ty += sideY) {
        for (int tx = 0; tx < w; tx += sideX) {
            const int tw = std::min(sideX, w - tx), th = std::min(sideY, h - ty);
            const int left = int(qint64(W) * tx / w);
            const int right = int(std::min<qint64>(W, left + qint64(W) * tw / w));
            const int top = int(qint64(H) * ty / h);
            const int bottom = int(std::min<qint64>(H, top + qint64(H) * th / h));
            CISImageEx part;
            r = part.CropFrom(Rect(left, top, std::max(right, left + 1), std::max(bottom, top + 1)), *this);
            if (r == kOk)
                r = stretch(part, Rect(at.x + tx, at.y + ty, at.x + tx + tw, at.y + ty + th));
            if (tiles)
                ++*tiles;
        }
    }
    return r;
}

int CISImageEx::StretchDraw(QPainter &painter, const Rect &rect) const
{
    if (IsEmpty())
        return kBadParam;
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect.ToQRect(), m_image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return kOk;
}

int CISImageEx::DrawRGBAScaled(QPainter &painter, Point at, double scale) const
{
    if (IsEmpty())
        return kBadParam;
    painter.drawImage(QRectF(at.x, at.y, Width() * scale, Height() * scale), m_image);
    return kOk;
}

int CISImageEx::DrawFitted(QPainter &painter, const Rect &rect) const
{
    if (IsEmpty())
        return kBadParam;
    const double scale = std::min(double(rect.Width()) / Width(), double(rect.Height()) / Height());
    const int x = rect.left + (rect.Width() - int(Width() * scale)) / 2;
    const int y = rect.top + (rect.Height() - int(Height() * scale)) / 2;
    return DrawRGBAScaled(painter, Point(x, y), scale);
}

int CISImageEx::DrawTransparent(QPainter &painter, Point at, bool useColour, ColorRef colour) const
{
    if (IsEmpty() || GetDepth() != 24)
        return kBadParam;
    const QRgb key = useColour ? qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour))
                               : m_image.pixel(0, 0);
    QImage masked = m_image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                row[x] = 0;
    }
    painter.drawImage(QPoint(at.x, at.y), masked);
    return kOk;
}

// ---------------------------------------------------------------------------
// The screen and the clipboard

int CISImageEx::ToBitmap(QImage *bitmap) const
{
    if (!bitmap)
        return kBadParam;
    *bitmap = QImage();
    if (IsEmpty())
        return kBadParam;
    if (GetDepth() == 32)
        return kWrongDepth;
    QImage out = m_image.convertToFormat(QImage::Format_RGB32);
    if (out.isNull())
        return kOutOfMemory;
    out.setDotsPerMeterX(m_image.dotsPerMeterX());
    out.setDotsPerMeterY(m_image.dotsPerMeterY());
    *bitmap = std::move(out);
    return kOk;
}

int CISImageEx::FromBitmap(const QImage &bitmap)
{
    Free();
    if (bitmap.isNull())
        return kBadParam;
    QImage flat;
    if (bitmap.hasAlphaChannel()) {
        flat = QImage(bitmap.size(), QImage::Format_RGB888);
        if (flat.isNull())
            return kOutOfMemory;
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, bitmap);
    } else {
        flat = bitmap.convertToFormat(QImage::Format_RGB888);
    }
    if (flat.isNull())
        return kOutOfMemory;
    m_image = std::move(flat);
    m_image.setDotsPerMeterX(bitmap.dotsPerMeterX());
    m_image.setDotsPerMeterY(bitmap.dotsPerMeterY());
    return kOk;
}

int CISImageEx::FromClipboard()
{
    Free();
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage())
        return kBadParam;
    return FromBitmap(clipboard->image());
}

bool CISImageEx::ClipboardHasPicture()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasImage();
}

// ---------------------------------------------------------------------------
// Metafiles

Rect MetafileFittedRect(QSizeF metafile, const Rect &rect)
{
    const double wm = metafile.width(), hm = metafile.height();
    const int rw = rect.Width(), rh = rect.Height();
    if (!(wm > 0) || !(hm > 0) || rw <= 0 || rh <= 0)
        return Rect();
    if (wm / hm > double(rw) / double(rh)) {
        const int h = int(rw * hm / wm);
        const int top = rect.top + (rh - h) / 2;
        return Rect(rect.left, top, rect.right, top + h);
    }
    const int w = int(rh * wm / hm);
    const int left = rect.left + (rw - w) / 2;
    return Rect(left, rect.top, left + w, rect.bottom);
}

int DrawMetafileFitted(QPainter &painter, const Rect &rect, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CISImageEx::kFileOpen;
    if (file.size() > PictureReaders::kMaxMetafileBytes)
        return CISImageEx::kBadMetafile;
    const QByteArray data = file.readAll();
    unsigned kind = CISImageEx::KindFromMemory(data);
    if (kind != CISImageEx::kWmf && kind != CISImageEx::kEmf)
        kind = CISImageEx::KindFromExtension(path);
    if (kind != CISImageEx::kWmf && kind != CISImageEx::kEmf)
        return CISImageEx::kBadParam;
    if (!CISImageEx::CanRead(kind))
        return CISImageEx::kCannotShow;
    const QByteArray svg = kind == CISImageEx::kWmf ? PictureReaders::WmfToSvg(data) : PictureReaders::EmfToSvg(data);
    QSvgRenderer renderer(svg);
    if (svg.isEmpty() || !renderer.isValid())
        return CISImageEx::kBadMetafile;
    const QRectF box = renderer.viewBoxF();
    const Rect target = MetafileFittedRect(box.isValid() ? box.size() : QSizeF(renderer.defaultSize()), rect);
    if (target.IsEmpty())
        return CISImageEx::kBadMetafile;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    renderer.render(&painter, QRectF(target.ToQRect()));
    painter.restore();
    return CISImageEx::kOk;
}

// ---------------------------------------------------------------------------
// Texts and metadata

QString CISImageEx::ErrorText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("no err");
    case 1: return QStringLiteral("out of memory");
    case 2: return QStringLiteral("error on file open");
    case 3: return QStringLiteral("error on file read");
    case 4: return QStringLiteral("error on file write");
    case 5: return QStringLiteral("bad user param");
    case 6: return QStringLiteral("bad BMP file");
    case 7: return QStringLiteral("some RLE variations are not supported");
    case 9: return QStringLiteral("bad JPG file");
    case 10: return QStringLiteral("error with device context");
    case 11: return QStringLiteral("problem with a GetDIBits call");
    case 12: return QStringLiteral("bad GIF file");
    case 13: return QStringLiteral("resource not found");
    case 14: return QStringLiteral("callback returned FALSE - operation aborted");
    case 15: return QStringLiteral("bad PNG file");
    case 16: return QStringLiteral("internal PNG lib behavior - contact smaller animals s.w.");
    case 17: return QStringLiteral("misc unexpected behavior error - contact smaller animals s.w.");
    case 18: return QStringLiteral("trouble creating a font object");
    case 19: return QStringLiteral("misc internal TIFF error");
    case 20: return QStringLiteral("invalid TIFF file");
    case 21: return QStringLiteral("this will not read TIFF-LZW images");
    case 22: return QStringLiteral("invalid PCX image");
    case 23: return QStringLiteral("a call to the fn CreateCompatibleBitmap failed");
    case 24: return QStringLiteral("end of an image while using single-line de/compression");
    case 25: return QStringLiteral("error during a call to GetDIBits");
    case 26: return QStringLiteral("device does not support an operation required by this function");
    case 27: return QStringLiteral("invalid windows metafile");
    case 28: return QStringLiteral("the image was not of the required bit-depth");
    case 29: return QStringLiteral("a call to BitBlt failed.");
    case 30: return QStringLiteral("output buffer is too small for this operation");
    case 31: return QStringLiteral("not enough room in the output palette to store the colors from this image");
    case 32: return QStringLiteral("bad TGA File");
    case 35: return QStringLiteral("a call to the fn CreateDIBitmap failed");
    case 36: return QStringLiteral("LZW de/compression is not permitted");
    case kCannotShow: return QStringLiteral("this kind of picture cannot be shown here");
    case kCannotWrite: return QStringLiteral("this kind of picture cannot be written here");
    default: return QStringLiteral("Error #%1!").arg(unsigned(code));
    }
}

void CISImageEx::ApplyExifOrientation(const QString &filePath)
{
    const CImageMetadata meta = ReadImageMetadata(filePath);
    switch (meta.orientation) {
    case 3: Rotate(180); break;
    case 6: Rotate(90); break;
    case 8: Rotate(270); break;
    default: break;
    }
}

void MediaExiv2Ready()
{
    IsImageMuteExiv2();
}

CImageMetadata ReadImageMetadata(const QString &path)
{
    CImageMetadata meta;
    IsImageMuteExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        if (!image.get())
            return meta;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (it != exif.end() && it->count() > 0) {
            const QString text = QString::fromStdString(it->toString()).trimmed();
            meta.orientation = text.size() == 1 && text.at(0).isDigit() ? text.toInt() : 1;
        }
        auto date = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
        if (date != exif.end())
            meta.dateTaken = QString::fromStdString(date->toString()).trimmed();
        const Exiv2::IptcData &iptc = image->iptcData();
        for (const Exiv2::Iptcdatum &d : iptc) {
            if (d.key() == "Iptc.Application2.Keywords")
                meta.keywords.append(QString::fromStdString(d.toString()).trimmed());
            else if (d.key() == "Iptc.Application2.Caption")
                meta.caption = QString::fromStdString(d.toString()).trimmed();
        }
        meta.ok = true;
    } catch (...) {
        // Unreadable metadata is the same as none.
    }
    return meta;
}

int LosslessJpegTransform(const QString &inPath, const QString &outPath, JpegTransform op)
{
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly))
        return CISImageEx::kFileOpen;
    const QByteArray src = in.readAll();
    in.close();
    if (src.isEmpty())
        return CISImageEx::kFileRead;
    tjhandle handle = tjInitTransform();
    if (!handle)
        return CISImageEx::kOutOfMemory;
    tjtransform xf{};
    switch (op) {
    case JpegTransform::Rotate90: xf.op = TJXOP_ROT90; break;
    case JpegTransform::Rotate180: xf.op = TJXOP_ROT180; break;
    case JpegTransform::Rotate270: xf.op = TJXOP_ROT270; break;
    case JpegTransform::FlipHorizontal: xf.op = TJXOP_HFLIP; break;
    case JpegTransform::FlipVertical: xf.op = TJXOP_VFLIP; break;
    case JpegTransform::Transpose: xf.op = TJXOP_TRANSPOSE; break;
    }
    xf.options = TJXOPT_TRIM;
    unsigned char *dst = nullptr;
    unsigned long dstSize = 0;
    const int r = tjTransform(handle, reinterpret_cast<const unsigned char *>(src.constData()),
                              static_cast<unsigned long>(src.size()), 1, &dst, &dstSize, &xf, 0);
    QByteArray result;
    if (r == 0 && dst)
        result = QByteArray(reinterpret_cast<const char *>(dst), qsizetype(dstSize));
    if (dst)
        tjFree(dst);
    tjDestroy(handle);
    if (r != 0 || result.isEmpty())
        return CISImageEx::kBadJpg;
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(result) != result.size() || !out.commit())
        return CISImageEx::kFileWrite;
    // The pixels are now upright as stored: a stored orientation would turn them again.
    IsImageMuteExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(outPath).constData()));
        if (image.get()) {
            image->readMetadata();
            Exiv2::ExifData &exif = image->exifData();
            auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
            if (it != exif.end()) {
                it->setValue("1");
                image->writeMetadata();
            }
        }
    } catch (...) {
    }
    return CISImageEx::kOk;
}
