// The pictures of a report section on pages: their order for layout, the
// placement of each picture by its kind (rows, above the text at the left,
// centre or right, a side column beside the text, below the text), the
// scaling into its box, the caption, the cached bitmap and the drawing.
//
// Coordinates are DIPs relative to the top-left corner of the page's text
// area, as the rest of the section layout.

#include "report/document/newrptformatter.h"
#include "report/engine/rptpicitem.h"
#include "report/engine/rptsection.h"

#include "core/glyphfallback.h"
#include "document/fdlayout.h"
#include "model/records/mediaobject.h"
#include "prefs/prefvalues.h"

#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPlaceRows = 0, kPlaceLeft = 1, kPlaceCentre = 2, kPlaceRight = 3, kPlaceSide = 4,
              kPlaceBelow = 5;

// value * numerator / denominator, rounded half away from zero.
int MulDivRound(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    return int(std::llround(double(value) * numerator / denominator));
}

// The caption laid out in the caption style at most width wide; its height
// is kept within maxHeight (lines that would pass it are left out).
std::shared_ptr<QTextLayout> CaptionLayout(CNewRptFormatter &paginator, const QString &text, float width,
                                           float maxHeight, float *height)
{
    *height = 0;
    if (text.isEmpty() || width <= 0)
        return nullptr;
    const CFdStyleFormat &style = FdTextStyle(paginator, 7);
    const QFont font = FdStyleFont(style, style.points * 96.0f / 72.0f);
    auto layout = std::make_shared<QTextLayout>(UtShowMissingGlyphs(text, font), font, paginator.LayoutDevice());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    layout->beginLayout();
    float y = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        if (y > 0 && y + float(line.height()) > maxHeight) {
            line.setPosition(QPointF(0, 1e6));
            break;
        }
        line.setPosition(QPointF(0, y));
        y += float(line.height());
    }
    layout->endLayout();
    *height = y;
    return layout;
}

}   // namespace

void CRptPicItem::Layout(CNewRptFormatter &paginator, CFdStyleContext &, const CFdFlowPos &flow, CRptPicFlow &pf)
{
    ReleaseBitmap();
    captionLayout.reset();
    page = -1;
    pictureRect = captionRect = QRectF();
    CMediaObject *media = GetMediaObject();
    if (!media)
        return;
    const float *gapSet = paginator.PicGaps(kind);
    const int placement = paginator.PicPlacement(kind);
    const float areaLeft = 0, areaTop = 0;
    const float areaRight = paginator.TextWidth(), areaBottom = paginator.TextHeight();

    // Top gap: none at the top of a page; a first side picture shares the
    // space the previous pictures left below them.
    float top = gapSet[1];
    if (pf.y == 0) {
        top = 0;
    } else if (pf.firstSidePicture) {
        if (pf.noHeading || flow.pictureEndPage != pf.page)
            top = 0;
        else
            top = std::max(0.0f, gapSet[1] - (pf.y - flow.pictureEndY));
    }
    const bool enlarge = kind != 5 || paginator.SourcePicEnlarge();

    QRectF box(QPointF(areaLeft + gapSet[0], areaTop + top), QPointF(areaRight - gapSet[2], areaBottom - gapSet[3]));
    const float maxHeight = paginator.PicMaxHeight(kind), maxWidth = paginator.PicMaxWidth(kind);
    if (maxHeight > 0 && maxHeight < box.height())
        box.setBottom(box.top() + maxHeight);
    if (maxWidth > 0 && maxWidth < box.width())
        box.setRight(box.left() + maxWidth);

    // The image's size, cut to the frame.
    const Size pixels = media->GetSize();
    if (media->LoadFailed() || pixels.cx <= 0 || pixels.cy <= 0)
        return;
    int width = pixels.cx, height = pixels.cy;
    if (!frame.IsEmpty()) {
        const int l = std::max(0, frame.left), t = std::max(0, frame.top);
        const int r = std::min(pixels.cx, frame.right), b = std::min(pixels.cy, frame.bottom);
        width = r - l;
        height = b - t;
        if (width <= 0 || height <= 0)
            return;
    }
    double w = width, h = height;
    if (!enlarge) {
        // Natural size at the image's resolution (300 when it states none).
        Size res = media->GetResolution();
        if (res.cx <= 0)
            res.cx = 300;
        if (res.cy <= 0)
            res.cy = 300;
        w = MulDivRound(width, 1000, res.cx) * 96.0 / 1000.0;
        h = MulDivRound(height, 1000, res.cy) * 96.0 / 1000.0;
    }
    // Aspect kept: the largest size inside the box, a smaller picture grows
    // only when enlarging is allowed.
    const double scale = std::min(box.width() / w, box.height() / h);
    if (enlarge || scale < 1.0) {
        w *= scale;
        h *= scale;
    }
    const float picWidth = float(w), picHeight = float(h);

    float captionHeight = 0;
    if (!caption.isEmpty())
        captionLayout = CaptionLayout(paginator, caption, picWidth, float(box.height()), &captionHeight);

    const float boxWidth = picWidth + gapSet[0] + gapSet[2];
    const float boxHeight = picHeight + top + gapSet[4] + captionHeight + gapSet[3];
    const float fitHeight = boxHeight - gapSet[3];

    if (pf.previousPlacement == kPlaceRows && placement != kPlaceRows) {
        pf.x = 0;
        pf.y += pf.rowHeight;
        pf.rowHeight = 0;
        pf.textPage = pf.page;
        pf.textY = pf.y;
    }
    if (pf.previousPlacement == kPlaceSide && placement != kPlaceSide) {
        pf.textPage = pf.page;
        pf.textY = pf.y;
    }
    auto newPage = [&] {
        pf.page += 1;
        pf.y = 0;
        top = 0;
    };
    auto fits = [&] { return pf.y + areaTop + fitHeight <= areaBottom; };

    float left = areaLeft + gapSet[0];
    if (placement == kPlaceRows) {
        const float cell = std::max(boxWidth, maxWidth + gapSet[0] + gapSet[2]);
        if (pf.x + areaLeft + cell > areaRight && pf.x > 0) {
            if (areaTop + pf.y + pf.rowHeight + fitHeight <= areaBottom) {
                pf.x = 0;
                pf.y += pf.rowHeight;
                pf.textPage = pf.page;
                pf.textY = pf.y;
                pf.rowHeight = boxHeight;
            } else {
                newPage();
                pf.x = 0;
                pf.textPage = pf.page;
                pf.textY = 0;
                pf.rowHeight = boxHeight;
            }
        } else if (pf.y != 0 && !fits()) {
            newPage();
            pf.x = 0;
            pf.textPage = pf.page;
            pf.textY = 0;
            pf.rowHeight = boxHeight;
        } else {
            pf.rowHeight = std::max(pf.rowHeight, boxHeight);
        }
        left = areaLeft + pf.x + gapSet[0] + (cell - boxWidth) / 2;
        pf.x += cell;
    } else if (placement == kPlaceSide) {
        if (pf.y != 0 && !fits())
            newPage();
        const float column = maxWidth + gapSet[0] + gapSet[2];
        left = areaRight - column + (column - picWidth) / 2;
    } else {
        if (pf.y != 0 && !fits())
            newPage();
        if (placement == kPlaceCentre)
            left = areaLeft + (areaRight - areaLeft - picWidth) / 2;
        else if (placement == kPlaceRight)
            left = areaRight - gapSet[2] - picWidth;
    }
    const float picTop = areaTop + pf.y + top;
    page = pf.page;
    pictureRect = QRectF(left, picTop, picWidth, picHeight);
    captionRect = QRectF(left, pictureRect.bottom() + gapSet[4], picWidth, captionHeight);
    leftGap = gapSet[0];
    topGap = top;
    bottomGap = gapSet[3];
    paginator.NotePage(page);

    if (Prefs::rptCacheOpt == 0 && !paginator.CreatePictureBitmap(*this, false, bitmap))
        bitmap = QImage();

    if (placement == kPlaceLeft || placement == kPlaceCentre || placement == kPlaceRight || placement == kPlaceBelow ||
        placement < 0) {
        pf.y += boxHeight;
        pf.textPage = pf.page;
        pf.textY = pf.y;
    } else if (placement == kPlaceSide) {
        pf.y += boxHeight;
    }
    pf.previousPlacement = placement;
}

void CRptPicItem::Draw(CNewRptFormatter &paginator)
{
    QPainter *painter = paginator.Painter();
    if (!painter || page < 0)
        return;
    QImage printing;
    const QImage *image = nullptr;
    if (paginator.OnSpareTarget()) {
        if (paginator.CreatePictureBitmap(*this, true, printing))
            image = &printing;
    } else {
        if (bitmap.isNull())
            paginator.CreatePictureBitmap(*this, false, bitmap);
        if (!bitmap.isNull())
            image = &bitmap;
    }
    painter->save();
    if (image) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->setOpacity(1.0);
        painter->drawImage(pictureRect, *image);
        QPen pen(Qt::black);
        pen.setWidthF(1.0);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(pictureRect);
    }
    if (captionLayout) {
        painter->setPen(Qt::black);
        painter->setClipRect(captionRect.adjusted(-1, 0, 1, 1));
        captionLayout->draw(painter, captionRect.topLeft());
    }
    painter->restore();
    if (!paginator.OnSpareTarget() && Prefs::rptCacheOpt == 2)
        ReleaseBitmap();
}

void CRptSection::OrderPictures(CNewRptFormatter &paginator, bool &hasOther, bool &hasBelow)
{
    hasOther = hasBelow = false;
    std::stable_partition(pictures.begin(), pictures.end(), [&](const std::unique_ptr<CRptPicItem> &p) {
        return paginator.PicPlacement(p->kind) != kPlaceSide;
    });
    for (const auto &p : pictures) {
        const int at = paginator.PicPlacement(p->kind);
        if (at == kPlaceBelow)
            hasBelow = true;
        else if (at != kPlaceSide)
            hasOther = true;
    }
}

void CRptSection::LayoutPictures(CNewRptFormatter &paginator, CFdStyleContext &style, CFdFlowPos &flow,
                                 int &firstPicturePage, bool belowPass)
{
    CRptPicFlow pf;
    pf.page = pf.textPage = flow.page;
    pf.y = pf.textY = flow.y;
    pf.firstSidePicture = !belowPass;
    pf.noHeading = !HeadingPara();
    for (const auto &p : pictures) {
        const int placement = paginator.PicPlacement(p->kind);
        if ((placement == kPlaceBelow) != belowPass)
            continue;
        if (!belowPass && placement != kPlaceSide)
            pf.firstSidePicture = false;
        if (belowPass)
            pf.firstSidePicture = false;
        p->Layout(paginator, style, flow, pf);
        pf.firstSidePicture = false;
        if (firstPicturePage < 0 && p->page >= 0)
            firstPicturePage = p->page;
    }
    flow.page = pf.textPage;
    flow.y = pf.textY;
    if (pf.previousPlacement == kPlaceRows) {
        flow.y += pf.rowHeight;
        pf.y += pf.rowHeight;
    }
    flow.pictureEndPage = pf.page;
    flow.pictureEndY = pf.y;
    paginator.NotePage(std::max(flow.page, pf.page));
}

int CRptSection::FirstPlacedPicturePlacement(const CNewRptFormatter &paginator, int *picturePage) const
{
    for (const auto &p : pictures) {
        const int placement = paginator.PicPlacement(p->kind);
        if (placement != kPlaceBelow && p->page >= 0) {
            *picturePage = p->page;
            return placement;
        }
    }
    return -1;
}

void CRptSection::DrawPictures(CNewRptFormatter &paginator, int onPage)
{
    for (const auto &p : pictures)
        if (p->page == onPage)
            p->Draw(paginator);
}

void CRptSection::ReleaseBitmaps()
{
    for (const auto &p : pictures)
        p->ReleaseBitmap();
    for (CRptSection *c = m_firstChild; c; c = c->m_next)
        c->ReleaseBitmaps();
}
