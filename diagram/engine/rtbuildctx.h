#pragma once

// CRtBuildCtx: what build and layout pass along by value: the owning tree
// group, its orientation and the diagram options. It answers where the band
// of connector lines beside a box lies and where a standard-size box placed
// against a box would stand.

#include "diagram/engine/rttree.h"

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
