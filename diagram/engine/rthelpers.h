#pragma once

// Small shared pieces of the diagram engine: the one pen factory every
// diagram line goes through, and the hit-test record.

#include <QColor>
#include <QPen>

#include "diagram/engine/rtpens.h"

#include <cmath>

// a * b / c rounded to the nearest; 0 when c is 0 (a scale of nothing draws nothing).
inline int RtMulDiv(int a, int b, int c)
{
    return c == 0 ? 0 : int(std::lround(double(a) * double(b) / double(c)));
}

class CRtNode;
class CRtTree;

// Width in quarter points at `scale` logical units per inch; 0 is a hairline.
// `dotted` for the "Dotted" line style; `userDash` asks for the diagram's own
// dash pattern (dash and gap three pen widths each); `keepThin` keeps a thin
// dotted line thin.
QPen CreateLinePen(bool userDash, bool dotted, int width, QColor colour, int scale, bool keepThin);

// What a hit test looks for and what it found; a plain value type.
struct CRtHitInfo
{
    CRtNode *box = nullptr;      // not owned
    CRtTree *tree = nullptr;     // not owned
    int position = -1;
    int rotatedPosition = -1;
    int vertex = -1;
    bool testText = false;
    bool testButtons = true;
    bool testLines = false;
    int lineTolerance = 0;
    int rotationHandleOffset = 0;
    int boxTolerance = 0;
};
