#pragma once

// Picture files of a diagram: the raster formats of Save Diagram As, each
// written from 24-bit RGB pixels. Qt writes BMP, JPEG, TIFF and PNG; GIF,
// PCX, Targa and Photoshop files are encoded here (Qt has no writer for
// them), the placeable metafile in emfwriter.cpp (one bitmap record).

#include <QByteArray>
#include <QImage>
#include <QString>

namespace RtPictureFormat {
// The export modes of the Diagram Window, in command order. The Enhanced
// Metafile (1) is drawn as vectors (emfwriter.h); the placeable metafile
// (10) holds the bitmap.
enum : int {
    kClipboard = 0,
    kEnhancedMetafile = 1,
    kBmp = 2,
    kJpeg = 3,
    kGif = 4,
    kTiff = 5,
    kPcx = 6,
    kTga = 7,
    kPng = 8,
    kPsd = 9,
    kPlaceableMetafile = 10,
};
} // namespace RtPictureFormat

// The save dialog's title, default extension and filter of an export mode
// (empty for the clipboard).
struct RtPictureFileKind
{
    QString title;
    QString extension;
    QString filter;
};
RtPictureFileKind RtPictureFileKindOf(int mode);
// True for the modes 2-10 (the files made from the bitmap).
bool RtIsPictureFileMode(int mode);

// The picture in the format's bytes, at a resolution in dots per inch
// (recorded by the formats that hold one). Empty with the reason in *error
// when the format cannot be written.
QByteArray RtEncodePicture(const QImage &image, int mode, int dpiX, int dpiY, QString *error);

// The small encoders (exposed for their tests).
QByteArray RtEncodeGif(const QImage &image);
QByteArray RtEncodePcx(const QImage &image, int dpiX, int dpiY);
QByteArray RtEncodeTga(const QImage &image);
QByteArray RtEncodePsd(const QImage &image, int dpiX, int dpiY);
