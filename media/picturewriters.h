#pragma once

// Writers of the picture kinds Qt's image plugins do not write: PCX (24 bits
// in three run-length coded planes, 8 bits with the 256-colour palette), TGA
// (24 bits uncompressed with the version 2 footer; palette pictures are
// expanded), PSD (24-bit RGB or 8-bit indexed, raw merged data) and the
// Windows metafiles as one bitmap record (WMF: a placeable metafile with
// META_STRETCHDIB; EMF: EMR_STRETCHDIBITS) and GIF (our own LZW coder).
// Each takes a picture in the object's formats (QImage::Format_RGB888 or
// Format_Indexed8) and gives the file's bytes (empty on failure).

#include <QByteArray>
#include <QImage>

namespace PictureWriters {

// dpi: written where the format has a field for it (PCX); 0 leaves it 0.
QByteArray WritePcx(const QImage &image, int xDpi = 0, int yDpi = 0);
QByteArray WriteTga(const QImage &image);
QByteArray WritePsd(const QImage &image);
// The picture at its size, 96 units per inch.
QByteArray WriteWmf(const QImage &image);
QByteArray WriteEmf(const QImage &image);
// GIF89a, one picture with its palette (up to 256 colours; a picture in
// another format is reduced to one first), LZW-coded; no resolution field.
QByteArray WriteGif(const QImage &image);

} // namespace PictureWriters
