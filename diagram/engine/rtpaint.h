#pragma once

// Plain drawing of a laid-out diagram: box frames and connectors, with the
// layout frame turned so that y grows downward. A stand-in for the full box
// drawing (text, pictures, features) that the person box brings.

class CRtTreeGroup;
class QPainter;
class QRect;

// The bounds of every visible box, in diagram units (y up: top > bottom is
// given as QRect(left, -top, width, height)).
QRect DiagramBounds(const CRtTreeGroup &group);
// Draws into the painter's current coordinate system, one unit per diagram unit.
void PaintDiagram(const CRtTreeGroup &group, QPainter &painter, int logicalDpi);
