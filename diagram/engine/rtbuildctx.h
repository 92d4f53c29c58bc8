#pragma once

// CRtBuildCtx: what build and layout pass along by value: the owning tree
// group, its orientation and the diagram options. It answers where the band
// of connector lines beside a box lies and where a standard-size box placed
// against a box would stand.

#include "diagram/engine/rttree.h"

// A tree group's orientation: 0 top-down, 1 left-right, 2 right-left,
// 3 bottom-up, and an origin.
struct CRtOrientation
{
    int orientation = 0;
    int originX = 0, originY = 0;

    // Between the layout frame (top-down, y up) and the drawing frame, where
    // text and pictures stand upright. Rectangles keep their roles (left is
    // left, top is top) after the turn.
    QPoint ToDrawing(QPoint p) const;
    QPoint ToLayout(QPoint p) const;
    RtRect ToDrawing(const RtRect &r) const;
    RtRect ToLayout(const RtRect &r) const;
};

struct CRtBuildCtx
{
    const CRtTreeGroup *group = nullptr;   // not owned
    CRtOrientation orientation;
    const CTreeOpts *options = nullptr;    // not owned

    // Connector band: beside the top edge for ancestor, spouse and family
    // boxes, beside the bottom edge for plain boxes.
    int GetBandTop(const CRtNode &box) const;
    int GetBandMiddle(const CRtNode &box) const;
    int GetBandBottom(const CRtNode &box) const;
    RtRect GetStandardBoxRect(const CRtNode &box) const;
};
