#pragma once

// CRtLayer: the base of everything a diagram shows (the tree group of built
// person-box trees and the free drawing items), with the item kind codes, the
// rotation about the item's centre, selection, and the drawing and hit-test
// operations the diagram window calls. CRtLayerList is the window's ordered
// list of top-level layers: drawn first to last, hit-tested last to first.
//
// Coordinates are diagram units with y growing upward; painters are given
// with y growing downward (the layout point (x, y) is drawn at (x, -y)).
// Angles are tenths of a degree clockwise from straight up.

#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class QPainter;
struct CRtHitInfo;
struct RtRect;

enum RtLayerKind : int {
    kLayerTreeGroup = 0, kLayerText = 1, kLayerLine = 2, kLayerRect = 3, kLayerPicture = 4, kLayerEllipse = 5,
    kLayerGroup = 6, kLayerPie = 7, kLayerRoundRect = 8, kLayerArrow = 9, kLayerPolygon = 10, kLayerTextPie = 11
};

class CRtLayer
{
public:
    explicit CRtLayer(int kind) : m_kind(kind) {}
    virtual ~CRtLayer() = default;
    CRtLayer(const CRtLayer &) = delete;
    CRtLayer &operator=(const CRtLayer &) = delete;

    int Kind() const { return m_kind; }

    // Draws the item; `clip` is in the painter's frame (empty: everything).
    // False when drawing was interrupted.
    virtual bool Draw(QPainter &painter, const QRect &clip) = 0;
    // The hit code at a point in diagram units (0 nothing), filling the record.
    virtual int HitTest(CRtHitInfo &hit, QPoint point) = 0;
    // The item's rectangle in its own unrotated frame (y up).
    virtual RtRect GetRect() const = 0;
    virtual void Move(int dx, int dy) = 0;

    // The centre of GetRect (integer halves, as the file records keep them).
    QPoint GetCentre() const;
    // From the item's frame to diagram units (turned by the rotation about
    // the centre) and back.
    QPoint ItemToDiagram(QPoint p) const;
    QPoint DiagramToItem(QPoint p) const;
    bool IsTransformed() const { return rotation >= 1; }

    bool selected = false;
    int rotation = 0;   // 0 to 3599
    bool lockAspect = false;
    bool lockPosition = false;

private:
    int m_kind;
};

class CRtLayerList
{
public:
    // Takes ownership; returns the layer.
    CRtLayer *Append(std::unique_ptr<CRtLayer> layer);
    std::unique_ptr<CRtLayer> Remove(CRtLayer *layer);
    // Every layer in order; false when one was interrupted.
    bool Draw(QPainter &painter, const QRect &clip) const;
    // The topmost layer with a non-zero code; `layer` receives it (or null).
    int HitTest(CRtHitInfo &hit, QPoint point, CRtLayer **layer = nullptr) const;
    int Count() const { return int(m_layers.size()); }
    CRtLayer *At(int i) const { return m_layers[size_t(i)].get(); }

private:
    std::vector<std::unique_ptr<CRtLayer>> m_layers;   // owned, bottom to top
};
