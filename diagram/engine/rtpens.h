#pragma once

// The pens of crossing lines and of dotted lines on paper.

#include <QPen>

class CTreeOpts;

// The pen of lines that cross others (a sibling sub-tree's anchor line): the
// dotted lines' colour (black in black and white) and thickness, dashed when
// "Xing Line Type" is 1; "Printer default line thickness" keeps a thin dashed
// pen thin.
QPen RtCrossingPen(const CTreeOpts &o, int scale, bool blackWhite = false);
// A dotted pen as printed with the "Dotted Line" print style: -1 no line, 0
// solid, 1 to 5 from very short to very long dots (dash and gap in pen
// widths), 10 and above every other pixel; codes 6 to 9 keep the pen's own
// pattern. A pen that is not dashed is returned as it is.
QPen RtPrintDottedPen(QPen pen, int style);
