#pragma once

// The person box's text, size and drawing: each box says what the diagram's
// text scheme makes of its record, measures itself from that text (within the
// minimum, standard and maximum box dimensions and the text margins) and
// draws its frame and text. Registered as the engine's box measurer, so the
// layout places boxes of their measured size; there is no second box model.
//
// Coordinates: boxes live in the layout frame (y up). Drawing goes to a
// QPainter whose system has y growing downward, one unit per diagram unit:
// the layout point (x, y) is drawn at (x, -y).

#include "diagram/engine/rtboxsize.h"

#include <QRect>
#include <QString>

#include <vector>

class CRtNode;
class CTextFont;
class CTextTemplate;
class CTreeOpts;
class QPainter;

// One paragraph of a box's text.
struct RtBoxTextPara
{
    QString text;
    const CTextFont *font = nullptr;   // the scheme's; not owned
    int align = 0;                     // 0 left, 1 centred, 2 right, 3 justified
    int gapBefore = 0;                 // diagram units of a GAP line before it
    bool continues = false;            // continues the paragraph before it
};

// The category of a box for the scheme's per-kind entries: 1 ancestor,
// 2 descendant, 3 spouse, 4 remarriage (a later family box of a person).
int RtBoxCategory(const CRtNode &box);

class CRtPersonBoxes : public CRtBoxMeasurer
{
public:
    // The scheme is not owned and must outlive this object; its fonts are
    // prepared for `logicalDpi` diagram units per inch.
    CRtPersonBoxes(CTextTemplate *scheme, int logicalDpi);

    // The box's text, line by line, after the scheme's conditions and groups.
    std::vector<RtBoxTextPara> BoxText(const CRtNode &box) const;
    // Lays the text out in `area` (painter frame, y down), word-wrapped at
    // the area's width; with a painter it is drawn. Returns the size used
    // (widest line, total height).
    QSize LayoutText(const std::vector<RtBoxTextPara> &paras, const QRect &area, QPainter *painter) const;

    QSize MeasureBox(const CRtNode &box, const CTreeOpts &options) override;
    // Frame, fill and text of one box; nothing for a box outside `clip`
    // (painter frame; an empty clip draws everything).
    void DrawBox(const CRtNode &box, const CTreeOpts &options, QPainter &painter, const QRect &clip = QRect()) const;

    int LogicalDpi() const { return m_dpi; }

private:
    CTextTemplate *m_scheme;   // not owned
    int m_dpi;
};

// The layout rectangle of a box in the painter frame (y down).
QRect RtPainterRect(const CRtNode &box);
