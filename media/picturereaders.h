#pragma once

// Readers of the picture kinds Qt's image plugins do not decode: PCX, PSD
// (the merged picture of every colour mode, raw or PackBits), the Photo CD
// base picture (768 x 512) and the Windows metafiles (WMF through libwmf,
// EMF through libemf2svg, both turned into SVG and drawn by QSvgRenderer).
//
// The bytes come from outside files and are untrusted: every read is bounds-
// checked, the picture's size is limited (kMaxPixels and the most that the
// input could expand to), nothing is executed. Each reader returns 0 or an
// error number of CISImageEx (ErrorText) and, on success, the picture in its
// natural form: 8-bit indexed (QImage::Format_Indexed8, with its palette or a
// grey ramp) when the file has a palette or is grey or black and white,
// otherwise 24-bit RGB (QImage::Format_RGB888).

#include <QByteArray>
#include <QImage>

namespace PictureReaders {

// Largest picture any of these readers makes (pixels).
inline constexpr qint64 kMaxPixels = qint64(120) * 1000 * 1000;
// Largest file read whole by them (bytes).
inline constexpr qint64 kMaxFileBytes = qint64(512) * 1024 * 1024;
// Largest metafile handed to a metafile library (bytes), and the longest side
// a metafile is drawn at (pixels).
inline constexpr qint64 kMaxMetafileBytes = qint64(32) * 1024 * 1024;
inline constexpr int kMetafileMaxSide = 2000;

int ReadPcx(const QByteArray &data, QImage *out);
// The merged picture; Photoshop's large-document form (version 2) too.
int ReadPsd(const QByteArray &data, QImage *out);
// The base picture (768 x 512, turned as the file says).
int ReadPhotoCd(const QByteArray &data, QImage *out);
int ReadWmf(const QByteArray &data, QImage *out);
int ReadEmf(const QByteArray &data, QImage *out);

// The metafile as SVG text (empty when the library refuses it).
QByteArray WmfToSvg(const QByteArray &data);
QByteArray EmfToSvg(const QByteArray &data);

} // namespace PictureReaders
