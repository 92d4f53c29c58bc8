#pragma once

// The preview of a picture file in a small area (the picture file dialog, the
// diagram's background picture dialog): prepared once for a file and an area,
// painted as often as asked.
//
// Windows metafiles are drawn fitted from their drawing (DrawMetafileFitted);
// PNG pictures with their alpha channel, fitted (DrawFitted); other kinds
// as 24-bit pictures, shrunk to fit with their proportions kept when larger
// than the area, drawn centred and unscaled. With transparent drawing the
// first pixel's colour is left out (ResizeFromMasked for a shrunk copy).
// Nothing is drawn for a file that cannot be read.

#include "core/geometry.h"
#include "media/isimage.h"

#include <QString>

class QPainter;

// The picture's size fitted into the area with its proportions kept, never
// enlarged; (0, 0) when either is empty.
Size PictureFittedSize(Size picture, Size area);

class CPicturePreview
{
public:
    // Reads the file for the area (empty path: nothing). False when nothing
    // will be drawn.
    bool Prepare(const QString &path, const Rect &area, bool transparent);
    void Clear();
    void Paint(QPainter &painter) const;
    // Where the picture goes (empty for none); tests and repaints.
    Rect PictureRect() const { return m_rect; }
    bool IsMetafile() const { return m_metafile; }
    // The raster picture prepared (empty for a metafile or nothing).
    const CISImageEx &Picture() const { return m_picture; }

private:
    QString m_path;
    Rect m_area;
    Rect m_rect;
    CISImageEx m_picture;
    ColorRef m_mask = 0;
    bool m_metafile = false;
    bool m_fittedAlpha = false;
    bool m_transparent = false;
};
