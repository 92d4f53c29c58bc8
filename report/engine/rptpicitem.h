#pragma once

// CRptPicItem: one picture of a report section: the picture kind (0
// individual, 1 family, 2 child, 3 spouse, 4 other, 5 source), the media
// link it comes from (or the media record shown directly), the part of the
// image to show and the caption. The page and rectangles are set when the
// pictures are laid out on pages; until then the page is -1.
//
// The items belong to their section (CRptSection::pictures). UI thread only.

#include "core/geometry.h"

#include <QRectF>
#include <QString>

class CDataNode;
class CMediaObject;
class CObjRec;

struct CRptPicItem
{
    int kind = -1;
    CDataNode *mediaLink = nullptr;   // not owned; null for a record shown directly
    CObjRec *mediaRecord = nullptr;   // not owned; used without a link
    Rect frame;                       // image pixels; empty: the whole image
    QString caption;
    int page = -1;
    QRectF pictureRect;
    QRectF captionRect;
    float leftGap = 0, topGap = 0, bottomGap = 0;

    // The link's target's media object (null when the link does not
    // resolve), else the media record's.
    CMediaObject *GetMediaObject() const;
};
