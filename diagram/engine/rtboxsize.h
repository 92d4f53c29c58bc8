#pragma once

// How big a person box is. The person box measures itself from its text
// scheme and picture; until that is wired in, the engine asks this one seam,
// whose default gives every box the standard box size of the options. The
// person box registers its own measurer here (not owned); null restores the
// default.

#include <QSize>

class CRtNode;
class CTreeOpts;
struct RtMargins;

class CRtBoxMeasurer
{
public:
    virtual ~CRtBoxMeasurer() = default;
    // Frame size in diagram units (width, height) for the box.
    virtual QSize MeasureBox(const CRtNode &box, const CTreeOpts &options) = 0;
    // Room beside the frame (icons, markers); starts at zero for each measure.
    virtual void MeasureExtents(const CRtNode &, const CTreeOpts &, RtMargins &) {}
};

void SetRtBoxMeasurer(CRtBoxMeasurer *measurer);
CRtBoxMeasurer &GetRtBoxMeasurer();   // never null
