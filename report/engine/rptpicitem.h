#pragma once

// CRptPicItem: one picture of a report section: the picture kind (0
// individual, 1 family, 2 child, 3 spouse, 4 other, 5 source), the media
// link it comes from (or the media record shown directly), the part of the
// image to show and the caption. The page and rectangles are set when the
// pictures are laid out on pages; until then the page is -1.
//
// The items belong to their section (CRptSection::pictures). UI thread only.

#include "core/geometry.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

class CDataNode;
class CMediaObject;
class CNewRptFormatter;
class CObjRec;
class QTextLayout;
struct CFdFlowPos;
struct CFdStyleContext;

// What the picture layout of one section carries from picture to picture.
struct CRptPicFlow
{
    int page = 0;
    float x = 0;                 // used in the current row
    float y = 0;
    int textPage = 0;            // where the section's text continues
    float textY = 0;
    int previousPlacement = -1;
    float rowHeight = 0;
    bool firstSidePicture = false;
    bool noHeading = false;
};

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
    QImage bitmap;                              // cached screen bitmap; null until made
    std::shared_ptr<QTextLayout> captionLayout;

    // Places the picture by its kind's placement (page -1: not placed) and
    // lays its caption out (report/engine/rptpiclayout.cpp).
    void Layout(CNewRptFormatter &paginator, CFdStyleContext &style, const CFdFlowPos &flow, CRptPicFlow &pf);
    // Draws the picture, its frame and its caption in layout coordinates.
    void Draw(CNewRptFormatter &paginator);
    void ReleaseBitmap() { bitmap = QImage(); }

    // The link's target's media object (null when the link does not
    // resolve), else the media record's.
    CMediaObject *GetMediaObject() const;
};
