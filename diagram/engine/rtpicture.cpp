#include "diagram/engine/rtpicture.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/options/treeopts.h"

#include "model/records/filenode.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"

#include <QFileInfo>

bool RtPictureMarginsApply(const CTreeOpts &o)
{
    return !o.pictureMarginsMidOnly || o.pictureLayout == 2;
}

int RtPictureMargin(const CTreeOpts &o, int side)
{
    // The stored keys name them top, "B", "L", "R": the second is the left
    // margin and the third the bottom one.
    static const int dims[4] = {kDimPicMargin1, kDimPicMargin2, kDimPicMargin3, kDimPicMargin4};
    return RtPictureMarginsApply(o) ? o.Dim(dims[side & 3]) : 0;
}

int CRtPic::TotalWidth(const CTreeOpts &o) const
{
    return width + RtPictureMargin(o, 1) + RtPictureMargin(o, 3);
}

int CRtPic::TotalHeight(const CTreeOpts &o) const
{
    return height + RtPictureMargin(o, 0) + RtPictureMargin(o, 2);
}

void CRtPic::SetMedia(CMediaObject *item, const Rect &frameRect)
{
    media = item;
    frame = frameRect;
    state = kPicNone;
    silhouette = 0;
    pixels = QSize();
    resolution = QSize();
}

void CRtPic::UpdateLoadState()
{
    if (!media)
        return;
    // The size is all measuring needs; the item loads and lets go of its
    // file for it, and the person boxes keep a scaled copy for drawing.
    if (media->NeedsReload())
        media->ClearMeasured();
    const Size size = media->GetKind() == CMediaObject::KindPicture ? media->GetSize() : Size();
    const bool readable = size.cx > 0 && size.cy > 0 && !media->LoadFailed();
    pixels = readable ? QSize(size.cx, size.cy) : QSize();
    if (readable) {
        const Size res = media->GetResolution();
        resolution = res.cx > 0 && res.cy > 0 ? QSize(res.cx, res.cy) : QSize();
    }
    state = readable ? LoadedState(pixels) : kPicMissing;
}

int CRtPic::LoadedState(QSize size) const
{
    // A frame that lies outside the picture cuts nothing out: the whole
    // picture stays (drawn empty where the frame falls).
    if (frame.IsEmpty() || size.isEmpty())
        return kPicLoaded;
    return CMediaObject::ClampRect(frame, size.width(), size.height()).IsEmpty() ? kPicLoaded : kPicFramed;
}

namespace {

// A media item that shows a picture (or an OLE object when they count).
bool RtPictureLinkShows(CMediaObject *item, bool includeOle)
{
    if (!item)
        return false;
    const int kind = item->GetKind();
    return kind == CMediaObject::KindPicture || (includeOle && kind == CMediaObject::KindOle);
}

} // namespace

CMediaObject *RtFindPictureLink(const CDataNode *record, int index, bool includeOle, Rect *frame)
{
    if (frame)
        *frame = Rect();
    if (!record || index < 0)
        return nullptr;
    for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        CMediaObject *item = nullptr;
        const CDataNode *frameOwner = nullptr;
        // Only a link node can be a picture link (most fields are not:
        // asking every field of every box's record cost a type test each).
        if (auto *link = c->IsAssocNode() ? dynamic_cast<CMediaAnnotLinkNode *>(c) : nullptr) {
            item = link->GetMediaRecord();
            frameOwner = link;
        } else if (auto *own = dynamic_cast<CObjNode *>(c)) {
            item = own;
        }
        if (!RtPictureLinkShows(item, includeOle))
            continue;
        if (index-- > 0)
            continue;
        if (frame && frameOwner)
            if (auto *r = dynamic_cast<const CRectNode *>(frameOwner->FindChild(TypeId::FrameRect)))
                *frame = r->GetRect();
        return item;
    }
    return nullptr;
}

QSize RtScalePictureSize(const CTreeOpts &o, CMediaObject *item, QSize pixels, const Rect *frame, int target)
{
    QSize resolution;
    if (item && target >= 1 && !pixels.isEmpty() && o.pictureStretchToFit == 0) {
        const Size res = item->GetResolution();
        resolution = QSize(res.cx, res.cy);
    }
    return RtScalePictureSizeAt(o, resolution, pixels, frame, target);
}

QSize RtScalePictureSizeAt(const CTreeOpts &o, QSize resolution, QSize pixels, const Rect *frame, int target)
{
    if (target < 1 || pixels.isEmpty())
        return QSize(0, 0);
    QSize s = pixels;
    if (frame && !frame->IsEmpty()) {
        const Rect r = CMediaObject::ClampRect(*frame, pixels.width(), pixels.height());
        if (r.IsEmpty())
            return QSize(0, 0);
        s = QSize(r.Width(), r.Height());
    }
    const bool stretch = o.pictureStretchToFit != 0;
    if (!stretch) {
        int dx = 300, dy = 300;
        if (resolution.width() > 0 && resolution.height() > 0) {
            dx = resolution.width();
            dy = resolution.height();
        }
        const int L = o.logicalDpi > 0 ? o.logicalDpi : 300;
        s = QSize(RtMulDiv(RtMulDiv(s.width(), 1000, dx), L, 1000), RtMulDiv(RtMulDiv(s.height(), 1000, dy), L, 1000));
    }
    if (s.height() <= 0 || s.width() <= 0)
        return QSize(0, 0);
    if (s.height() > target || stretch)
        s = QSize(std::max(1, RtMulDiv(s.width(), target, s.height())), target);
    return s;
}
