#pragma once

// The map's marker pictures, drawn at start: twelve 24 x 24 icons (0-3 pins
// whose tip, pixel 11,23, sits on the place; 4-11 round and square markers
// centred on pixel 11,11), their lighter "hot" forms for the marker under the
// pointer, and 16 x 16 forms for the marker-set combo boxes.

#include "map/mapmarkers.h"

#include <QIcon>
#include <QImage>
#include <QList>

// Fills the icon set of a marker list.
void MapMakeMarkerIcons(CMapMarkerIcons *icons);
// The 16 x 16 picture of marker image 0-11 (combo boxes).
QImage MapSmallMarkerImage(int index);
QColor MapMarkerColour(int index);

// The printing strip: the twelve 24 x 24 marker pictures side by side in
// icon order on the colour left out when printing (the first pixel's,
// magenta), each pixel either that colour or an opaque colour of the marker
// (what the screen picture covers at least half of). The program folder's
// "map_markers24_prn.bmp" holds this picture.
QImage MapPrintStripImage();
inline constexpr QRgb kMapPrintStripKey = 0xffff00ff;
