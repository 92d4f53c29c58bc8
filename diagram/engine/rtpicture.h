#pragma once

// The picture of a person box: which media item of the box's record it shows
// (the n-th picture link, with the frame the link cuts out of the picture),
// or a silhouette when the record has none, and its size in diagram units.
// Pictures are read through the record model (media records and embedded
// media fields load their own files), so the engine needs nothing above it.
// When the person boxes load pictures in the background, a picture whose
// size is not known yet waits (state 1) at the size it is shown at (the
// target height, square, or its frame's shape) while the media library's
// picture loader reads it; the box is measured again when it arrives.
// Otherwise the size is read when the box is measured. A file that cannot be
// read leaves the picture in the missing state (drawn as a crossed box)
// instead of failing the measure. Holds no load of the item: the person
// boxes keep scaled copies for drawing.
//
// Owned by its box (CRtNode::picture). UI thread only.

#include "core/geometry.h"

#include <QSize>

class CDataNode;
class CMediaObject;
class CTreeOpts;

// 3: loaded, and the part of the picture the link's frame cuts out is what
// is kept for drawing (a framed picture); 2: loaded, the whole picture.
enum RtPicState : int { kPicNone = 0, kPicWaiting = 1, kPicLoaded = 2, kPicFramed = 3, kPicMissing = 4 };

struct CRtPic
{
    CMediaObject *media = nullptr;   // not owned: a media record or an embedded media field
    Rect frame;                      // part of the picture the link shows, pixels; empty for all of it
    int silhouette = 0;              // without media: 1 male, 2 female
    int state = kPicNone;
    int width = 0, height = 0;       // drawing frame, diagram units
    int targetHeight = 0;
    bool freeSize = true;            // the size follows the picture (0: only the width follows)
    QSize pixels;                    // the item's pixel size when loaded
    QSize resolution;                // its pixels per inch when loaded (empty: not known)

    // Size with the picture margins, when they apply to the layout.
    int TotalWidth(const CTreeOpts &o) const;
    int TotalHeight(const CTreeOpts &o) const;
    // Points the picture at another item (state 0, no silhouette).
    void SetMedia(CMediaObject *item, const Rect &frameRect);
    // Reads the item's size: state 4 when it is not a readable picture, else
    // 3 when the frame cuts a part out of it, else 2.
    void UpdateLoadState();
    // Whether the picture's size is known (state 2 or 3).
    bool Ready() const { return state == kPicLoaded || state == kPicFramed; }
    // The state a readable picture of `size` pixels takes with this frame.
    int LoadedState(QSize size) const;
};

// Whether the picture margins count for the options' picture layout.
bool RtPictureMarginsApply(const CTreeOpts &o);
// Picture margins in diagram units, in the order top, left, bottom, right.
int RtPictureMargin(const CTreeOpts &o, int side);

// The record's `index`-th (0-based) media link that shows a picture (OLE
// objects only with `includeOle`): its media item, and the frame its link
// cuts out (empty when none). Null when the record has no such link.
CMediaObject *RtFindPictureLink(const CDataNode *record, int index, bool includeOle, Rect *frame);

// Pixels (cropped to a non-empty frame) to diagram units through the item's
// resolution (300 per inch without an item or a resolution), unless
// "Picture stretch-to-fit", then fitted to the target height: shrunk when
// taller, enlarged only with stretch-to-fit. A target below 1 gives (0, 0).
QSize RtScalePictureSize(const CTreeOpts &o, CMediaObject *item, QSize pixels, const Rect *frame, int target);
// The same with the resolution given (empty: 300 per inch), so that nothing
// reads the item.
QSize RtScalePictureSizeAt(const CTreeOpts &o, QSize resolution, QSize pixels, const Rect *frame, int target);
