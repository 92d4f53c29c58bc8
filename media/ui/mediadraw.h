#pragma once

// Small drawing helpers shared by the thumbnail grids and the media viewer:
// the picture placeholder box and the icon of a file that is not a picture.

#include "core/geometry.h"

#include <QColor>
#include <QString>

class QPainter;

// A box 4/9 of the rectangle's width and 7/9 of its height, centred, drawn
// with a 1.3-pixel anti-aliased pen; crossed adds both diagonals (a picture
// that cannot be shown).
void DrawPicturePlaceholder(QPainter &painter, const Rect &rect, const QColor &colour, bool crossed);
// The desktop's icon for a file (a network icon for web addresses), 32 x 32,
// centred; the crossed placeholder when there is none.
void DrawFileIcon(QPainter &painter, const Rect &rect, const QString &path, const QColor &colour);
// True for a path that begins "http:" or "https:" (any case).
bool IsWebPath(const QString &path);
