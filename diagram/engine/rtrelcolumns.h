#pragma once

// Relationship columns: the generation rows of a diagram labelled with their
// relationship to the root ("parents", "1st cousins 1x removed", "great x2
// grandparents"), in a column left of the diagram, right of it, or both
// (the option "Relationship Descriptions": 0 left, 1 right, 2 both, 3 none).
//
// Rows are the generation bands of the main tree group in their chain order;
// columns are kept in the layout frame and turned by the group's orientation
// when drawn.

#include "diagram/engine/rttree.h"

#include <QFont>
#include <QRgb>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

// The short label of a row: U its generation (positive above the root's
// row), D its sub-key (0 for the root's own line, 1 for the lines of first
// cousins and so on); `allRelatives` for an all-relatives diagram,
// `coupleRoot` when the diagram's root is a couple. The root's own row is
// `rootText`.
QString RtShortRelationLabel(bool allRelatives, int U, int D, bool coupleRoot, const QString &rootText);

class CRtRelColumns
{
public:
    struct Row
    {
        QString text;
        int top = 0, height = 0;   // layout frame, y up
    };

    // Nothing shown.
    void Clear();
    // The labels of the main group's bands of height above 0, measured by
    // `measure` (logical units), and the columns beside `extent` (layout
    // frame) at `gap` from it. False (and nothing shown) without labels or
    // with the option 3.
    bool Compute(const CRtTreeGroup &main, int option, const RtRect &extent, int gap, const QString &rootText,
                 const std::function<int(const QString &)> &measure);
    // Enlarges a rectangle of the drawing frame to take the shown columns.
    void AddToExtent(RtRect &rect, const CRtOrientation &orientation) const;
    // Draws the labels of the rows that meet the clip, on a painter whose
    // frame is the drawing frame with y running downward (as layers draw).
    void Draw(QPainter &painter, const CRtOrientation &orientation, const QFont &font, QRgb colour,
              const QRect &clip) const;
    // The label font at a resolution of `logicalDpi` units per inch, from the
    // option "_Rel Text Font" (twentieths of a point).
    static QFont LabelFont(const QString &fontText, int logicalDpi);

    bool IsShown() const { return labelWidth > 0 && (showLeft || showRight); }

    std::vector<Row> rows;
    int labelWidth = 0;
    RtRect extent;
    RtRect left, right;
    bool showLeft = false, showRight = false;
};
