#include "diagram/engine/rtbuildctx.h"

int CRtBuildCtx::GetBandTop(const CRtNode &box) const
{
    const int o = options->Dim(kDimMarrLineOff);
    const int g = options->Dim(kDimMarrLineGap);
    return box.GetBoxKind() != kBoxPlain ? box.rect.top - o - g : box.rect.bottom + o;
}

int CRtBuildCtx::GetBandMiddle(const CRtNode &box) const
{
    const int o = options->Dim(kDimMarrLineOff);
    const int g = options->Dim(kDimMarrLineGap);
    return box.GetBoxKind() != kBoxPlain ? box.rect.top - g / 2 - o : box.rect.bottom + o + g / 2;
}

int CRtBuildCtx::GetBandBottom(const CRtNode &box) const
{
    const int o = options->Dim(kDimMarrLineOff);
    const int g = options->Dim(kDimMarrLineGap);
    return box.GetBoxKind() != kBoxPlain ? box.rect.top - o : box.rect.bottom + o + g;
}

RtRect CRtBuildCtx::GetStandardBoxRect(const CRtNode &box) const
{
    const bool turned = orientation.orientation == 1 || orientation.orientation == 2;
    const int w = turned ? options->Dim(kDimStdBoxHeight) : options->Dim(kDimStdBoxWidth);
    const int h = turned ? options->Dim(kDimStdBoxWidth) : options->Dim(kDimStdBoxHeight);
    const bool aligned = group ? (box.GetBoxKind() == kBoxAncestor ? group->ancestorAligned : group->descendantAligned)
                               : true;
    RtRect r;
    r.left = box.rect.left;
    r.right = r.left + w;
    if (aligned) {
        r.top = box.rect.top;
        r.bottom = box.rect.top - h;
    } else {
        r.bottom = box.rect.bottom;
        r.top = box.rect.bottom + h;
    }
    return r;
}

QPoint CRtOrientation::ToDrawing(QPoint p) const
{
    switch (orientation) {
    case 1: return QPoint(-p.y(), -p.x());
    case 2: return QPoint(p.y(), -p.x());
    case 3: return QPoint(p.x(), -p.y());
    default: return p;
    }
}

QPoint CRtOrientation::ToLayout(QPoint p) const
{
    switch (orientation) {
    case 1: return QPoint(-p.y(), -p.x());
    case 2: return QPoint(-p.y(), p.x());
    case 3: return QPoint(p.x(), -p.y());
    default: return p;
    }
}

RtRect CRtOrientation::ToDrawing(const RtRect &r) const
{
    switch (orientation) {
    case 1: return RtRect{-r.top, -r.left, -r.bottom, -r.right};
    case 2: return RtRect{r.bottom, -r.left, r.top, -r.right};
    case 3: return RtRect{r.left, -r.bottom, r.right, -r.top};
    default: return r;
    }
}

RtRect CRtOrientation::ToLayout(const RtRect &r) const
{
    switch (orientation) {
    case 1: return RtRect{-r.top, -r.left, -r.bottom, -r.right};
    case 2: return RtRect{-r.top, r.right, -r.bottom, r.left};
    case 3: return RtRect{r.left, -r.bottom, r.right, -r.top};
    default: return r;
    }
}
