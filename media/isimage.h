#pragma once

// CISImageEx: the program's one raster picture. A value object holding one
// decoded picture in memory with what is needed to write it back (kind,
// resolution, save options). Every load, conversion, transform and draw of a
// raster picture goes through it, so the rest of the program never talks to
// the image codecs directly.
//
// The pixels live in a QImage whose format follows the bit depth: 1 bit
// (QImage::Format_Mono, two-entry palette), 8 bits (Format_Indexed8 with its
// palette), 24 bits (Format_RGB888: red, green, blue) and 32 bits
// (Format_RGBA8888, with alpha). Codecs: Qt's image plugins (JPEG, PNG, BMP,
// GIF, TIFF, TGA, WBMP); EXIF and IPTC through exiv2; lossless JPEG rotation
// and flips through libjpeg-turbo. PCX, PSD and Photo CD through readers of
// our own, the Windows metafiles through libwmf and libemf2svg as SVG
// (media/picturereaders.h); a build without a metafile library recognises the
// kind and loading it returns kCannotShow ("this kind of picture cannot be
// shown here").
//
// Operations return 0 for success or an error number (ErrorText). Owned by its
// creator; used by one thread at a time (the loaders hand whole objects over).

#include "core/geometry.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class QSizeF;
class QPainter;

class CISImageEx
{
public:
    // Picture kinds, numbered as stored settings and files number them. Odd
    // numbers and 17 to 19 are the palette (8-bit) and 1-bit variants.
    enum Kind : unsigned {
        kJpeg = 0, kJpegGrey = 1, kBmp = 2, kBmp8 = 3, kPcx = 4, kPcx8 = 5, kPng = 6, kPng8 = 7,
        kTiff = 8, kTiff8 = 9, kTga = 10, kTga8 = 11, kWmf = 12, kEmf = 13, kPsd = 14, kPsd8 = 15,
        kWbmp = 16, kTiff1 = 17, kPng1 = 18, kBmp1 = 19, kPhotoCd = 20, kGif = 21, kNone = 22,
    };
    // Error numbers (the codec layer's; see ErrorText).
    enum Error : int {
        kOk = 0, kOutOfMemory = 1, kFileOpen = 2, kFileRead = 3, kFileWrite = 4, kBadParam = 5,
        kBadBmp = 6, kBadJpg = 9, kBadGif = 12, kBadPng = 15, kMisc = 17, kBadTiff = 20, kBadPcx = 22,
        kBadMetafile = 27, kWrongDepth = 28, kBadTga = 32,
        // A kind recognised but with no reader in this build (WMF or EMF
        // without its library).
        kCannotShow = 100,
        // A kind that is read but not written here (Photo CD, GIF).
        kCannotWrite = 101,
    };
    // The resize method every caller asks for.
    static constexpr int kResizeMethod = 16;
    // Tiling of large enlargements: tile side in device pixels and the
    // largest resized copy made whole (bytes at 3 per pixel).
    static constexpr int kTileSide = 1800;
    static constexpr qint64 kResizeFirstLimit = 10000000;

    CISImageEx();
    virtual ~CISImageEx();
    CISImageEx(const CISImageEx &) = delete;
    CISImageEx &operator=(const CISImageEx &) = delete;

    // Releases the pixels and resets every attribute to its default.
    virtual void Free();

    // ---- the picture ----
    bool IsEmpty() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    Size GetSize() const { return Size(Width(), Height()); }
    // 1, 8, 24 or 32; 0 when empty.
    unsigned GetDepth() const;
    // Palette entries in use (0 for 24 and 32 bits).
    unsigned GetPaletteCount() const;
    QList<QRgb> GetPalette() const { return m_image.colorTable(); }
    void SetPalette(const QList<QRgb> &palette);
    const QImage &Image() const { return m_image; }
    // Takes a picture made elsewhere (converted to the nearest depth: indexed
    // stays 8 bits, mono 1 bit, alpha 32 bits, anything else 24 bits).
    void SetImage(const QImage &image);
    // The picture as a QImage ready to paint (palette pictures expanded).
    QImage ToQImage() const;

    // ---- attributes ----
    unsigned kind = kNone;
    QString path;                 // the file it came from; "memory" after LoadFromMemory
    int page = 0;                 // TIFF page read
    int readXRes = 0, readYRes = 0, readResUnit = 0;   // dpi after a load (unit 2)
    int threshold = 128;          // grey threshold for 1-bit writes
    int jpegQuality = 75;
    bool jpegFlag = false;
    double saveXRes = 300.0, saveYRes = 300.0;
    int saveResUnit = 1;          // 1 none, 2 inches, 3 centimetres
    int tiffCompression = 1;
    bool bmpFlag = false;

    // ---- life and copies ----
    // An uninitialised picture of the size and depth (1, 8, 24 or 32);
    // 2^depth palette entries for depths up to 8. 0, 1 out of memory, 5 bad depth.
    int Create(int width, int height, unsigned depth);
    int CreateFromSize(Size size, unsigned depth) { return Create(size.cx, size.cy, depth); }
    int CopyFrom(const CISImageEx &other);
    void CopyPalette(const CISImageEx &other);
    void CopyAttributes(const CISImageEx &other);
    // Takes the other's pixels and attributes; the other is left empty. 5
    // when the other is empty.
    int TakeOver(CISImageEx &other);
    static qint64 GetRowBytes(int width, unsigned depth);
    static qint64 GetImageBytes(int width, int height, unsigned depth);

    // ---- kinds ----
    static unsigned KindFromExtension(const QString &path);
    static unsigned KindFromName(const QString &name);
    static unsigned KindFromContents(const QString &path);
    static unsigned KindFromMemory(const QByteArray &data);
    // The kind from a file's first bytes, refined by the header's depth; the
    // name's extension is the fallback (JPEG without a name).
    static unsigned KindFromHeader(const QByteArray &head, const QString &name);
    static QString KindName(unsigned kind);
    static QString KindExtension(unsigned kind);
    // True for the kinds that this system can decode.
    static bool CanRead(unsigned kind);

    // ---- loading ----
    // kind 22 means by contents; convert24 makes the result 24 bits. Auto-
    // rotates by the EXIF orientation when the preference says so.
    // autoRotate false leaves the EXIF orientation to the caller.
    int LoadFile(const QString &path, unsigned kind = kNone, int page = 0, bool convert24 = false,
                 bool autoRotate = true);
    int LoadFromMemory(const QByteArray &data, unsigned kind = kNone);
    // A PNG as 32 bits with its alpha channel (only kind 6).
    int LoadPngWithAlpha(const QString &path, unsigned kind);
    // A picture decoded at most maxHeight pixels high (the codec's reduced
    // decoding where it has one); for thumbnails. Auto-rotates as LoadFile.
    int LoadFileForThumbnail(const QString &path, unsigned kind, int maxHeight);
    // Number of pages (TIFF; 1 for other kinds, 0 when unreadable).
    static int PageCount(const QString &path);

    // ---- conversions ----
    int ConvertTo24Bit();
    int To24Bit(CISImageEx &dest) const;
    // To 8 bits: dithered to the palette when one is given, else quantised to 256 colours.
    int To8Bit(CISImageEx &dest, const QList<QRgb> *palette = nullptr, int paletteSize = 256) const;
    int ToGray8Bit(CISImageEx &dest) const;
    int ToOneBit(CISImageEx &dest, int thresholdValue, int method) const;
    int ToBlackWhite8Bit(CISImageEx &dest, int thresholdValue) const;

    // ---- transforms ----
    int ResizeFrom(const CISImageEx &source, Size size, int method = kResizeMethod, bool oneBitToGrey = false,
                   bool withAlpha = false);
    // The rectangle's part of the source (right and bottom exclusive).
    int CropFrom(const Rect &rect, const CISImageEx &source);
    // A resized copy in which the pixels of the mask colour are never
    // blended with their neighbours (icons and marker pictures drawn with one
    // colour left out). The mask colour is the source's first pixel (through
    // the palette for 8 bits, white for 1 bit) and goes to *mask; draw the
    // result with DrawTransparent in that colour. The copy is 24 bits (32
    // for a 32-bit source).
    int ResizeFromMasked(Size size, const CISImageEx &source, ColorRef *mask);
    // 0, 90, 180, 270 clockwise; any other angle 5. 1-bit pictures turn
    // through RotateInto.
    int Rotate(int angle);
    // This picture turned clockwise by 90, 180 or 270 into dest, same depth
    // and palette (5 for another angle or an empty picture).
    int RotateInto(CISImageEx &dest, int angle) const;
    int DespeckleAndAdjustGamma(int level);
    // The gamma value (tenths) used for a picture-enhancement level.
    static int GammaForLevel(int level);

    // ---- drawing ----
    int Draw(QPainter &painter, Point at) const;
    int DrawPart(QPainter &painter, Point at, const Rect &source) const;
    // Scaled draw in device units; see the source for the tiling of large
    // enlargements. tiles counts the tiles drawn (tests).
    int DrawScaled(QPainter &painter, Point at, Size size, const Point *tileOffset = nullptr,
                   const Size *tileSize = nullptr, const CISImageEx *prescaled = nullptr, int *tiles = nullptr) const;
    // Scaled draw in the painter's own (logical) units: printing and turned
    // diagram items. The size is measured on the device through the
    // painter's transform; only when that reaches the picture's width or
    // height and would take more than kResizeFirstLimit bytes is the area
    // drawn in tiles of kTileSide device pixels, each stretched from its own
    // part of the picture. Otherwise one stretch. The painter's smoothing
    // hint decides the resampling. tiles counts the tiles.
    int DrawScaledLogical(QPainter &painter, Point at, Size size, int *tiles = nullptr) const;
    int StretchDraw(QPainter &painter, const Rect &rect) const;
    int DrawRGBA(QPainter &painter, Point at) const { return Draw(painter, at); }
    int DrawRGBAScaled(QPainter &painter, Point at, double scale) const;
    // Fitted into the rectangle, centred, may grow.
    int DrawFitted(QPainter &painter, const Rect &rect) const;
    // Pixels of the colour (the first pixel without one) are not drawn.
    int DrawTransparent(QPainter &painter, Point at, bool useColour, ColorRef colour) const;
    int DrawTransparentRuns(QPainter &painter, Point at, bool useColour, ColorRef colour) const
    {
        return DrawTransparent(painter, at, useColour, colour);
    }

    // ---- the screen and the clipboard ----
    // The picture as a bitmap ready for the screen (QImage::Format_RGB32;
    // palette pictures expanded). 32-bit pictures give none (kWrongDepth),
    // an empty picture 5.
    int ToBitmap(QImage *bitmap) const;
    // Makes this a 24-bit picture of a bitmap (a picture from the clipboard or
    // the screen); transparent parts come out white. A null bitmap gives 5.
    int FromBitmap(const QImage &bitmap);
    // The clipboard's picture (FromBitmap); 5 when the clipboard holds none.
    int FromClipboard();
    static bool ClipboardHasPicture();

    // ---- saving (media/isimagesave.cpp) ----
    // The resolution record a kind's writer takes: x, y and the format's
    // own unit code (JPEG 0 none, 1 per inch, 2 per cm; BMP pixels per metre
    // or 0 x 0 without a unit; PNG pixels per metre with unit 1, or as they
    // are with unit 0; TIFF 1 none, 2 inches, 3 centimetres; others 0 x 0).
    struct ResolutionInfo
    {
        double x = 0, y = 0;
        int unit = 1;
    };
    ResolutionInfo GetResolutionInfo(unsigned kind) const;
    // kind 22: by the path's extension. resolution: dots per inch for this
    // write only. 0 or an error number (nothing written on an error).
    int SaveFile(const QString &path, unsigned kind = kNone, const Size *resolution = nullptr);
    int SaveToMemory(QByteArray *out, unsigned kind) const;
    // Bytes the kind would take; 0 when it cannot be written.
    qint64 GetEncodedSize(unsigned kind) const;
    // The encoded file; empty on failure.
    QByteArray EncodeToBuffer(unsigned kind) const;
    int SaveToDest(QIODevice *dest, unsigned kind) const;

    // ---- texts and metadata ----
    static QString ErrorText(int code);
    // Turns the picture by the file's EXIF orientation (3: 180, 6: 90, 8:
    // 270; other values leave it). Errors are swallowed.
    void ApplyExifOrientation(const QString &filePath);

private:
    int ReadWithQt(const QString &filePath, QIODevice *device, unsigned kind, int pageNo, int maxHeight);
    static int ReadWithQtReader(const QString &filePath, QIODevice *device, unsigned kind, int pageNo, int maxHeight,
                                QImage *out);
    int TakeDecoded(const QImage &image, unsigned kind, int pageNo);
    int EncodeKind(unsigned kind, QByteArray *out) const;
    void ReadResolution(const QByteArray &head, const QString &filePath);

    QImage m_image;
};

// Draws a Windows metafile (WMF or EMF) fitted into the rectangle with its
// proportions kept and centred the other way, through its SVG form. 0, or an
// error number (the file cannot be read, kCannotShow without the library).
int DrawMetafileFitted(QPainter &painter, const Rect &rect, const QString &path);
// Where a metafile of that size goes in the rectangle: the full width when
// it is relatively wider than the rectangle, else the full height.
Rect MetafileFittedRect(QSizeF metafile, const Rect &rect);

// The EXIF and IPTC facts the program reads from a picture file (exiv2).
struct CImageMetadata
{
    int orientation = 1;          // EXIF Orientation, 1 when absent
    QString dateTaken;            // EXIF DateTimeOriginal as stored
    QString caption;              // IPTC Caption-Abstract
    QStringList keywords;         // IPTC Keywords
    bool ok = false;              // the file could be read
};
CImageMetadata ReadImageMetadata(const QString &path);
// Sets exiv2 up once (quiet; the XMP parser, whose set-up is not
// thread-safe, made ready): call before any other use of exiv2.
void MediaExiv2Ready();

// Lossless JPEG transforms (libjpeg-turbo): the DCT blocks are moved, not
// decoded, so nothing of the picture is lost. The result goes to outPath
// (may equal inPath; written through a temporary file). Edge blocks that do
// not fill a whole MCU are trimmed, as the lossless transform must. The EXIF
// orientation of the result is reset to 1 when one was stored. Returns 0 or
// an error number.
enum class JpegTransform : int { Rotate90 = 1, Rotate180 = 2, Rotate270 = 3, FlipHorizontal = 4, FlipVertical = 5, Transpose = 6 };
int LosslessJpegTransform(const QString &inPath, const QString &outPath, JpegTransform op);

// Resizes a picture file into another: fit keeps the aspect inside width x
// height (never enlarging), else the size is taken as given. Kinds 22: by
// contents then extension (source), the source's kind (target). True with
// the size written.
bool ResizeImageFile(const QString &sourcePath, const QString &targetPath, int width, int height, bool fit,
                     unsigned sourceKind, Size *outSize, unsigned targetKind);

// The size of a picture file (whole decode of page 0 as the program did);
// false when the path is empty or no kind can be found; 0 x 0 on a failed load.
bool GetImageFileDimensions(const QString &path, Size *out);
