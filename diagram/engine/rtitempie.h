#pragma once

// Fan-chart segments: CRtItemPie, the part of the ellipse inscribed in its
// rectangle swept clockwise from the from-angle to the to-angle, and
// CRtItemTextPie, the same shape with its text laid along concentric arcs
// inside it, each glyph turned to follow its arc. Both are made by the
// fan-chart builder and can be placed and edited as free items; two
// adjustment handles move the angles.
//
// Angles are tenths of a degree clockwise from straight up (0 to 3599);
// equal angles mean the whole ellipse. The shared sector geometry below
// works in the item's frame (diagram units, y up).

#include "diagram/engine/rtitemtext.h"

#include <QPainterPath>

#include <memory>
#include <vector>

// The point of the ellipse inscribed in `r` at an angle.
QPoint PieEllipsePoint(const RtRect &r, int angle);
// The smallest rectangle holding the centre, both radial end points and the
// ellipse's extreme points (top, right, bottom, left) that the sweep passes;
// the whole rectangle for equal angles.
RtRect PieSectorBounds(const RtRect &r, int toAngle, int fromAngle);
// PieSectorBounds, or with a rotation above 0 the bounds of that
// rectangle's eight handle points turned about the centre of `r`.
RtRect PieRotatedBounds(const RtRect &r, int toAngle, int fromAngle, int rotation);
// Whether the point's direction from the centre lies within the sweep (a
// point on either radial line counts as inside; always true for equal
// angles). Whether it lies inside the ellipse is tested apart.
bool PointInSector(QPoint point, const RtRect &r, int toAngle, int fromAngle);
// "315° - 45°": the from- and the to-angle in degrees (tenths when not 0);
// empty when either is negative.
QString PieAngleText(int fromAngle, int toAngle);

class CRtItemPie : public CRtLayerRect
{
public:
    CRtItemPie() : CRtLayerRect(kLayerPie) {}

    RtRect GetRotatedBounds() const override;
    void AddToExtent(RtRect &extent) const override;
    void DrawShape(QPainter &painter) const override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;
    // Diamonds at the to-angle and the from-angle points.
    void DrawExtraHandles(QPainter &painter, int screenDpi = 96) const override;

    void WriteToFile(QDataStream &out) const override;
    void ReadFromFile(QDataStream &in, int version) override;
    int GetMemorySize() const override { return 52; }
    void WriteToMemory(QByteArray &out) const override;
    bool ReadFromMemory(RtMemReader &in) override;
    void CopyFrom(const CRtLayer &other) override;

    // Code 9 turns the to-angle, 10 the from-angle, towards the point (item
    // frame); other codes do nothing.
    void DragAdjustHandle(QPoint point, int code);
    QString GetAdjustText() const { return PieAngleText(fromAngle, toAngle); }
    // The two adjustment handles (item frame, y up): to-angle and from-angle.
    QPoint ToPoint() const { return PieEllipsePoint(rect, toAngle); }
    QPoint FromPoint() const { return PieEllipsePoint(rect, fromAngle); }

    int toAngle = 450;
    int fromAngle = 3150;
};

// One laid-out line of a text along a segment: the characters it holds, its
// start along the arc and its ellipse relative to the segment's centre.
struct CRtItemTextPieLine
{
    int first = 0;
    int count = 0;
    float start = 0;
    float x = 0, y = 0, width = 0, height = 0;
};

class CRtItemTextPie : public CRtLayerRect, public CQkExprSink
{
public:
    CRtItemTextPie();

    bool Draw(QPainter &painter, const QRect &clip) override;
    void DrawShape(QPainter &painter) const override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;
    // Picked out of its group by a click, it shows the corners of its text band.
    bool SelectableInGroup() const override { return true; }
    // At the top level the two diamonds of the segment; inside a group grey
    // squares at the four corners of the text band (the from- and to-angle
    // points of the ellipse inset by the top margin and of the circle of the
    // bottom margin's radius).
    void DrawExtraHandles(QPainter &painter, int screenDpi = 96) const override;
    std::vector<QPoint> TextBandCorners() const;
    RtRect GetRotatedBounds() const override;
    void AddToExtent(RtRect &extent) const override;
    // Scaling lays the text out again; moving does not (the glyphs stand
    // relative to the centre).
    void Scale(QPoint anchor, double fx, double fy, int anchorHandle) override;

    void WriteToFile(QDataStream &out) const override;
    void ReadFromFile(QDataStream &in, int version) override;
    int GetMemorySize() const override;
    void WriteToMemory(QByteArray &out) const override;
    bool ReadFromMemory(RtMemReader &in) override;
    void CopyFrom(const CRtLayer &other) override;

    bool HasFormatPage(int page) const override { return page == 0 || page == 2 || page == 3 || page == 4; }
    void ExchangeTextPage(CRtFmtTextValues &page, bool apply) override;
    void ExchangeLinePage(CRtFmtLineValues &page, bool apply) override;
    void OnRecordsChanged() override;
    CDataNode *GetContextObject(int rootKind) override;

    void DragAdjustHandle(QPoint point, int code);
    QString GetAdjustText() const { return PieAngleText(fromAngle, toAngle); }
    QPoint ToPoint() const { return PieEllipsePoint(rect, toAngle); }
    QPoint FromPoint() const { return PieEllipsePoint(rect, fromAngle); }

    // The record the text is evaluated for (null without a template).
    CDataNode *GetContextRecord() const;
    // The text as laid out (at most 500 characters).
    QString ExpandedText() const;
    void SetText(const QString &t);
    // Asks for a new layout at the next drawing.
    void ForgetCachedRecords() { needsLayout = true; }

    // Lays the text out now (drawing does it when asked for): the lines
    // found and the glyph path (empty when no text fits).
    void Layout();
    const std::vector<CRtItemTextPieLine> &Lines() const { return m_lines; }
    const QString &LaidOutText() const { return m_laidOut; }
    // The glyph outlines relative to the centre (y up); null when none.
    const QPainterPath *GlyphPath() const { return m_glyphs.get(); }
    // The font the text is measured in (pixel size in diagram units).
    QFont MeasureFont() const;
    // Whether the segment points downwards, so that its text runs
    // anticlockwise with the tops of the letters towards the centre (read
    // from left to right, not upside down).
    bool ReadsInward() const;

    int toAngle = 450;
    int fromAngle = 3150;
    CTemplateString text;
    QString relation;
    int basePersonId = 0;   // 0 none
    LogFont font;
    quint32 textColour = 0x804000;   // RGB(0, 64, 128)
    int alignment = 1;               // 0 left, 1 centred, 2 right, 3 justified
    int margins[4] = {0, 0, 0, 0};   // top, left, bottom, right; thousandths of an inch
    bool needsLayout = true;

private:
    // Fits the text into k lines; true when all of it fits.
    bool FitLines(int k, const std::vector<qreal> &widths, qreal lineHeight, qreal outerX, qreal outerY,
                  qreal inner, std::vector<CRtItemTextPieLine> &lines) const;
    void BuildGlyphs(const std::vector<qreal> &widths, const QFont &font);
    void Changed();

    std::vector<CRtItemTextPieLine> m_lines;
    QString m_laidOut;
    std::unique_ptr<QPainterPath> m_glyphs;
};
