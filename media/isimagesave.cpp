// Saving a CISImageEx: every kind through Qt's writers (JPEG, PNG, BMP,
// TIFF, WBMP) or our own (PCX, TGA, PSD, WMF, EMF; media/picturewriters.*),
// with the resolution record each format takes; and resizing a picture file
// into another.

#include "media/isimage.h"
#include "media/picturewriters.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// Pixels per metre of a resolution in dots per inch (truncated).
int SaveDpm(double dpi)
{
    return dpi > 0 ? int(dpi * 10000.0 / 254.0) : 0;
}

bool SaveWithQt(const QImage &image, const char *format, QByteArray *out, int quality = -1, int compression = -1)
{
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (compression >= 0)
        writer.setCompression(compression);
    return writer.write(image);
}

// The resolution fields of a BMP file (pixels per metre at 38 and 42).
void SavePatchBmp(QByteArray &bytes, int xppm, int yppm)
{
    if (bytes.size() >= 46) {
        qToLittleEndian<qint32>(xppm, bytes.data() + 38);
        qToLittleEndian<qint32>(yppm, bytes.data() + 42);
    }
}

bool SaveIsTwentyFourBitKind(unsigned k)
{
    switch (k) {
    case CISImageEx::kJpeg: case CISImageEx::kBmp: case CISImageEx::kPcx: case CISImageEx::kPng:
    case CISImageEx::kTiff: case CISImageEx::kTga: case CISImageEx::kWmf: case CISImageEx::kEmf:
    case CISImageEx::kPsd:
        return true;
    default:
        return false;
    }
}

} // namespace

CISImageEx::ResolutionInfo CISImageEx::GetResolutionInfo(unsigned k) const
{
    ResolutionInfo r;
    switch (k) {
    case kJpeg: case kJpegGrey:
        r.x = saveXRes;
        r.y = saveYRes;
        r.unit = saveResUnit == 2 ? 1 : saveResUnit == 3 ? 2 : 0;
        break;
    case kBmp: case kBmp8: case kBmp1:
        if (saveResUnit == 2 || saveResUnit == 3) {
            r.x = saveResUnit == 2 ? saveXRes * 10000 / 254 : saveXRes * 100;
            r.y = saveResUnit == 2 ? saveYRes * 10000 / 254 : saveYRes * 100;
        }
        r.unit = 0;
        break;
    case kPng: case kPng8: case kPng1:
        if (saveResUnit == 2 || saveResUnit == 3) {
            r.x = std::trunc(saveResUnit == 2 ? saveXRes * 10000 / 254 : saveXRes * 100);
            r.y = std::trunc(saveResUnit == 2 ? saveYRes * 10000 / 254 : saveYRes * 100);
            r.unit = 1;
        } else {
            r.x = saveXRes;
            r.y = saveYRes;
            r.unit = 0;
        }
        break;
    case kTiff: case kTiff8: case kTiff1:
        r.x = saveXRes;
        r.y = saveYRes;
        r.unit = saveResUnit;
        break;
    default:
        r.unit = 1;
        break;
    }
    return r;
}

int CISImageEx::EncodeKind(unsigned k, QByteArray *out) const
{
    out->clear();
    if (IsEmpty() || k == kNone)
        return kBadParam;
    const ResolutionInfo res = GetResolutionInfo(k);
    // Dots per inch for the writers that take them (none: 0).
    const double xDpi = saveResUnit == 2 ? saveXRes : saveResUnit == 3 ? saveXRes * 2.54 : 0;
    const double yDpi = saveResUnit == 2 ? saveYRes : saveResUnit == 3 ? saveYRes * 2.54 : 0;
    auto withDpm = [&](QImage image) {
        if (xDpi > 0 && yDpi > 0) {
            image.setDotsPerMeterX(SaveDpm(xDpi));
            image.setDotsPerMeterY(SaveDpm(yDpi));
        }
        return image;
    };

    QImage rgb;
    if (SaveIsTwentyFourBitKind(k)) {
        CISImageEx copy;
        if (GetDepth() == 24)
            rgb = m_image.convertToFormat(QImage::Format_RGB888);
        else if (To24Bit(copy) == kOk)
            rgb = copy.m_image.convertToFormat(QImage::Format_RGB888);
        else
            rgb = m_image.convertToFormat(QImage::Format_RGB888);
        if (rgb.isNull())
            return kOutOfMemory;
    }
    // The 8-bit copy (quantised to 256 colours) of the palette kinds.
    auto eightBit = [&]() -> QImage {
        CISImageEx copy;
        if (To8Bit(copy) != kOk)
            return QImage();
        return copy.m_image;
    };
    auto oneBit = [&]() -> QImage {
        CISImageEx copy;
        if (GetDepth() != 1 && ToOneBit(copy, threshold, 0) != kOk)
            return QImage();
        // Writers copy whole rows: the bits past the width are cleared so
        // the same picture always gives the same bytes.
        QImage image = GetDepth() == 1 ? m_image.copy() : copy.m_image;
        const int used = (image.width() + 7) / 8;
        const int spare = image.width() % 8;
        for (int y = 0; y < image.height(); ++y) {
            uchar *row = image.scanLine(y);
            if (spare)
                row[used - 1] &= uchar(0xFF << (8 - spare));
            std::fill(row + used, row + image.bytesPerLine(), uchar(0));
        }
        return image;
    };

    bool ok = false;
    switch (k) {
    case kJpeg:
        ok = SaveWithQt(withDpm(rgb), "jpeg", out, jpegQuality);
        break;
    case kJpegGrey: {
        CISImageEx grey;
        if (ToGray8Bit(grey) != kOk)
            return kOutOfMemory;
        ok = SaveWithQt(withDpm(grey.m_image.convertToFormat(QImage::Format_Grayscale8)), "jpeg", out, jpegQuality);
        break;
    }
    case kBmp: case kBmp8: case kBmp1: {
        const QImage image = k == kBmp ? rgb : k == kBmp8 ? eightBit() : oneBit();
        if (image.isNull())
            return kOutOfMemory;
        ok = SaveWithQt(image, "bmp", out);
        if (ok)
            SavePatchBmp(*out, int(res.x), int(res.y));
        break;
    }
    case kPng: case kPng8: case kPng1: {
        const QImage image = k == kPng ? rgb : k == kPng8 ? eightBit() : oneBit();
        if (image.isNull())
            return kOutOfMemory;
        ok = SaveWithQt(withDpm(image), "png", out);
        break;
    }
    case kTiff: case kTiff8: case kTiff1: {
        const QImage image = k == kTiff ? rgb : k == kTiff8 ? eightBit() : oneBit();
        if (image.isNull())
            return kOutOfMemory;
        // Code 5 is LZW; everything else is written uncompressed.
        ok = SaveWithQt(withDpm(image), "tiff", out, -1, tiffCompression == 5 ? 1 : 0);
        break;
    }
    case kPcx: case kPcx8: {
        const QImage image = k == kPcx ? rgb : eightBit();
        *out = PictureWriters::WritePcx(image, int(std::lround(xDpi)), int(std::lround(yDpi)));
        ok = !out->isEmpty();
        break;
    }
    case kTga: case kTga8:
        *out = PictureWriters::WriteTga(k == kTga ? rgb : eightBit());
        ok = !out->isEmpty();
        break;
    case kPsd: case kPsd8:
        *out = PictureWriters::WritePsd(k == kPsd ? rgb : eightBit());
        ok = !out->isEmpty();
        break;
    case kWmf:
        *out = PictureWriters::WriteWmf(rgb);
        ok = !out->isEmpty();
        break;
    case kEmf:
        *out = PictureWriters::WriteEmf(rgb);
        ok = !out->isEmpty();
        break;
    case kWbmp: {
        CISImageEx bw;
        if (ToBlackWhite8Bit(bw, threshold) != kOk)
            return kOutOfMemory;
        ok = SaveWithQt(bw.m_image.convertToFormat(QImage::Format_Mono), "wbmp", out);
        break;
    }
    case kGif:
        *out = PictureWriters::WriteGif(eightBit());
        ok = !out->isEmpty();
        break;
    default:
        // Photo CD has no writer here.
        return kCannotWrite;
    }
    if (!ok) {
        out->clear();
        return kFileWrite;
    }
    return kOk;
}

int CISImageEx::SaveToDest(QIODevice *dest, unsigned k) const
{
    if (!dest)
        return kBadParam;
    QByteArray bytes;
    const int r = EncodeKind(k, &bytes);
    if (r != kOk)
        return r;
    return dest->write(bytes) == bytes.size() ? kOk : kFileWrite;
}

int CISImageEx::SaveFile(const QString &filePath, unsigned k, const Size *resolution)
{
    if (IsEmpty())
        return kBadParam;
    if (k == kNone)
        k = KindFromExtension(filePath);
    if (k == kNone)
        return kBadParam;
    const double oldX = saveXRes, oldY = saveYRes;
    const int oldUnit = saveResUnit;
    if (resolution) {
        saveXRes = resolution->cx;
        saveYRes = resolution->cy;
        saveResUnit = 2;
    }
    QByteArray bytes;
    const int r = EncodeKind(k, &bytes);
    saveXRes = oldX;
    saveYRes = oldY;
    saveResUnit = oldUnit;
    if (r != kOk)
        return r;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return kFileOpen;
    if (file.write(bytes) != bytes.size() || !file.commit())
        return kFileWrite;
    return kOk;
}

int CISImageEx::SaveToMemory(QByteArray *out, unsigned k) const
{
    if (!out)
        return kBadParam;
    out->clear();
    if (IsEmpty() || k == kNone)
        return kBadParam;
    return EncodeKind(k, out);
}

qint64 CISImageEx::GetEncodedSize(unsigned k) const
{
    QByteArray bytes;
    return EncodeKind(k, &bytes) == kOk ? bytes.size() : 0;
}

QByteArray CISImageEx::EncodeToBuffer(unsigned k) const
{
    QByteArray bytes;
    if (EncodeKind(k, &bytes) != kOk)
        return QByteArray();
    return bytes;
}

bool ResizeImageFile(const QString &sourcePath, const QString &targetPath, int width, int height, bool fit,
                     unsigned sourceKind, Size *outSize, unsigned targetKind)
{
    if (outSize)
        *outSize = Size();
    if (sourceKind == CISImageEx::kNone)
        sourceKind = CISImageEx::KindFromContents(sourcePath);
    if (sourceKind == CISImageEx::kNone)
        sourceKind = CISImageEx::KindFromExtension(sourcePath);
    if (sourceKind == CISImageEx::kNone)
        return false;
    CISImageEx picture;
    if (picture.LoadFile(sourcePath, sourceKind, 0, true) != CISImageEx::kOk)
        return false;
    int w = width, h = height;
    if (fit) {
        const qint64 pw = picture.Width(), ph = picture.Height();
        w = int(pw);
        h = int(ph);
        if (width > 0 && height > 0) {
            if (ph * width > qint64(height) * pw && ph > height) {
                w = int(pw * height / ph);
                h = height;
            } else if (pw > width) {
                h = int(ph * width / pw);
                w = width;
            }
        }
    }
    if (w <= 0 || h <= 0)
        return false;
    CISImageEx resized;
    if (resized.ResizeFrom(picture, Size(w, h), CISImageEx::kResizeMethod) != CISImageEx::kOk)
        return false;
    resized.CopyAttributes(picture);
    resized.saveXRes = picture.saveXRes;
    resized.saveYRes = picture.saveYRes;
    resized.saveResUnit = picture.saveResUnit;
    const unsigned kind = targetKind == CISImageEx::kNone ? sourceKind : targetKind;
    if (resized.SaveFile(targetPath, kind) != CISImageEx::kOk)
        return false;
    if (outSize)
        *outSize = Size(w, h);
    return true;
}
