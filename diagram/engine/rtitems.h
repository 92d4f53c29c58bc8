#pragma once

// The free items a diagram shows beside its trees: rectangles, ellipses,
// rounded rectangles and block arrows (on CRtLayerRect), open lines and closed
// polygons, pictures that keep the bytes they were loaded from, and groups
// that hold items with their own rotation and scale. Each keeps its file
// record (diagram and chart files) and its clipboard memory image; memory
// images come from outside (the clipboard) and are read with every length
// checked against what is left.
//
// Items work in diagram units, y up, in their own unrotated frame; painters
// have y growing downward (item point (x, y) drawn at (x, -y) under
// PainterTransform). Colours are 0x00BBGGRR as the files keep them.

#include "diagram/engine/rtformat.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rttree.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// Reads a clipboard memory image: every value checked against what is left.
// Holds its own (shared, not copied) reference to the bytes, so that a reader
// made from a temporary (data.left(n)) does not read a destroyed array.
class RtMemReader
{
public:
    explicit RtMemReader(const QByteArray &data, int pos = 0) : m_data(data), m_pos(pos) {}
    bool Int32(qint32 &v);
    bool Float(float &v);
    // n bytes; false (nothing read) when fewer are left or n is negative.
    bool Bytes(qint64 n, QByteArray &out);
    // At least n more bytes (for counts that say how many records follow).
    bool Has(qint64 n) const { return n >= 0 && m_data.size() - m_pos >= n; }
    int Pos() const { return m_pos; }
    int &PosRef() { return m_pos; }
    const QByteArray &Data() const { return m_data; }
    bool AtEnd() const { return m_pos >= m_data.size(); }
    // Why the image was refused (the first reason given).
    QString error;
    bool Fail(const QString &why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }
    int depth = 0;   // groups within groups being read

private:
    const QByteArray m_data;
    int m_pos = 0;
};

// Colour of a file record (0x00BBGGRR) as a QColor and back.
QColor RtItemColour(quint32 colorRef);
quint32 RtItemColourRef(QColor colour);

class CRtLayerRect : public CRtLayer
{
public:
    explicit CRtLayerRect(int kind) : CRtLayer(kind) {}

    RtRect GetRect() const override { return rect; }
    RtRect GetRotatedBounds() const override;
    void AddToExtent(RtRect &extent) const override;
    void Move(int dx, int dy) override { rect.Offset(dx, dy); }
    void Scale(QPoint anchor, double fx, double fy, int anchorHandle) override;
    bool Draw(QPainter &painter, const QRect &clip) override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;
    // The bare shape in the painter frame of the item (y down).
    virtual void DrawShape(QPainter &painter) const;

    void WriteToFile(QDataStream &out) const override;
    void ReadFromFile(QDataStream &in, int version) override;
    int GetMemorySize() const override { return 44; }
    void WriteToMemory(QByteArray &out) const override;
    bool ReadFromMemory(RtMemReader &in) override;
    void CopyFrom(const CRtLayer &other) override;
    bool HasFormatPage(int page) const override { return page == 2 || page == 3; }
    void ExchangeLinePage(CRtFmtLineValues &page, bool apply) override;

    // The rectangle in the painter frame of the item.
    QRectF PainterRect() const;
    // The outline and the fill of the screen (display) or of print.
    QPen OutlinePen(bool display) const;

    RtRect rect;                      // empty at first
    quint32 lineColour = 0;           // black
    int lineWidth = 0;                // quarter points
    int lineStyle = 0;                // 0 solid, 1 dotted, 2 none
    quint32 fillColour = 0xffffff;
    int filled = 1;
    int quality = 300;                // diagram units per inch (the window's)

protected:
    // The part of the rectangle record after the base part (file form).
    void WriteRectFields(QDataStream &out) const;
    void ReadRectFields(QDataStream &in);
    // The rectangle test shared by rectangle-based items: handles of a
    // selected item, then the body. 0 and `done` false: go on to the body.
    int HitFrame(CRtHitInfo &hit, QPoint point, QPoint *itemPoint, bool *done) const;
};

class CRtItemRect : public CRtLayerRect
{
public:
    CRtItemRect() : CRtLayerRect(kLayerRect) {}
    // Version 6 and older keep no base part, and no-line and no-fill flags.
    void ReadFromFile(QDataStream &in, int version) override;
};

class CRtItemEllipse : public CRtLayerRect
{
public:
    CRtItemEllipse() : CRtLayerRect(kLayerEllipse) {}
    void DrawShape(QPainter &painter) const override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;
};

class CRtItemRoundRect : public CRtLayerRect
{
public:
    CRtItemRoundRect() : CRtLayerRect(kLayerRoundRect) {}
    void DrawShape(QPainter &painter) const override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;
    void WriteToFile(QDataStream &out) const override;
    void ReadFromFile(QDataStream &in, int version) override;
    int GetMemorySize() const override { return 48; }
    void WriteToMemory(QByteArray &out) const override;
    bool ReadFromMemory(RtMemReader &in) override;
    void CopyFrom(const CRtLayer &other) override;
    // Drag code 9 to an x: the roundness follows (0 to 10000).
    void DragAdjustHandle(QPoint point, int code);
    QPoint AdjustPoint(int rotationHandleOffset) const;
    void DrawExtraHandles(QPainter &painter, int screenDpi = 96) const override;
    QString GetAdjustText() const;

    int roundness = 2000;   // hundredths of a percent of the smaller side
};

class CRtItemArrow : public CRtLayerRect
{
public:
    CRtItemArrow() : CRtLayerRect(kLayerArrow) {}
    void DrawShape(QPainter &painter) const override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;
    void WriteToFile(QDataStream &out) const override;
    void ReadFromFile(QDataStream &in, int version) override;
    int GetMemorySize() const override { return 52; }
    void WriteToMemory(QByteArray &out) const override;
    bool ReadFromMemory(RtMemReader &in) override;
    void CopyFrom(const CRtLayer &other) override;
    void DragAdjustHandle(QPoint point, int code);
    QPoint AdjustPoint() const;
    void DrawExtraHandles(QPainter &painter, int screenDpi = 96) const override;
    QString GetAdjustText() const;
    // The eight points of the arrow (item frame, y up).
    std::vector<QPoint> Outline() const;

    int headLength = 3000;       // hundredths of a percent of the width
    int shaftThickness = 3000;   // hundredths of a percent of the half height
};

class CRtItemLine : public CRtLayer
{
public:
    CRtItemLine() : CRtItemLine(kLayerLine) {}

    RtRect GetRect() const override;
    RtRect GetRotatedBounds() const override;
    void AddToExtent(RtRect &extent) const override;
    void Move(int dx, int dy) override;
    void Scale(QPoint anchor, double fx, double fy, int anchorHandle) override;
    bool Draw(QPainter &painter, const QRect &clip) override;
    // The vertices' handles.
    void DrawHandles(QPainter &painter) const override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;

    void WriteToFile(QDataStream &out) const override;
    void ReadFromFile(QDataStream &in, int version) override;
    int GetMemorySize() const override { return 8 * int(vertices.size()) + 24; }
    void WriteToMemory(QByteArray &out) const override;
    bool ReadFromMemory(RtMemReader &in) override;
    void CopyFrom(const CRtLayer &other) override;

    // Vertex operations of drawing and editing.
    void AppendPoint(QPoint p) { vertices.push_back(p); }
    // Extends the last straight run instead of adding a point on it.
    void AddDrawingPoint(QPoint p);
    void SetLastPoint(QPoint p);
    void SetTwoPoints(QPoint a, QPoint b) { vertices = {a, b}; }
    void SetThreePoints(QPoint a, QPoint b, QPoint c) { vertices = {a, b, c}; }
    // Puts a vertex on the segment near the point (projected onto it); false
    // when no segment is within twice the tolerance.
    bool InsertVertex(const CRtHitInfo &hit, QPoint point);
    void DeleteVertex(int index);
    void DragVertex(int index, QPoint point);
    bool IsClosed() const { return Kind() == kLayerPolygon; }
    bool HasFormatPage(int page) const override { return page == 2; }
    void ExchangeLinePage(CRtFmtLineValues &page, bool apply) override;

    std::vector<QPoint> vertices{QPoint(0, 0), QPoint(0, 0)};   // item frame, y up
    quint32 lineColour = 0;
    int lineWidth = 0;
    int lineStyle = 0;
    int quality = 300;

protected:
    explicit CRtItemLine(int kind) : CRtLayer(kind) {}
};

class CRtItemPolygon : public CRtItemLine
{
public:
    CRtItemPolygon() : CRtItemLine(kLayerPolygon) {}
    bool Draw(QPainter &painter, const QRect &clip) override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;
    void WriteToFile(QDataStream &out) const override;
    void ReadFromFile(QDataStream &in, int version) override;
    int GetMemorySize() const override { return CRtItemLine::GetMemorySize() + 8; }
    void WriteToMemory(QByteArray &out) const override;
    bool ReadFromMemory(RtMemReader &in) override;
    void CopyFrom(const CRtLayer &other) override;
    void ExchangeLinePage(CRtFmtLineValues &page, bool apply) override;

    quint32 fillColour = 0xffffff;
    int filled = 1;
};

// A picture placed on a diagram. It keeps the bytes it was loaded from and
// writes them back unchanged (a JPEG never loses quality by being saved, and
// a kind this system cannot encode saves as well as any); a kind it cannot
// show is drawn as a crossed frame and kept.
class CRtItemPic : public CRtLayerRect
{
public:
    CRtItemPic() : CRtLayerRect(kLayerPicture) { lockAspect = true; }

    bool Draw(QPainter &painter, const QRect &clip) override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;
    void WriteToFile(QDataStream &out) const override;
    void ReadFromFile(QDataStream &in, int version) override;
    int GetMemorySize() const override { return 44 + 12 + int(data.size()); }
    void WriteToMemory(QByteArray &out) const override;
    bool ReadFromMemory(RtMemReader &in) override;
    bool HasFormatPage(int page) const override { return page >= 1 && page <= 3; }
    void ExchangeImagePage(CRtFmtImageValues &page, bool apply) override;

    // Reads a picture file into the item: false with a message when its kind
    // is not a picture or it cannot be read.
    bool LoadPictureFile(const QString &path, QString *message);
    // Takes picture bytes of a kind (22: found from the bytes).
    void SetData(const QByteArray &bytes, unsigned kind);
    // Whether the bytes decode on this system (decoded on first use).
    bool CanShow() const;
    // The picture as drawn (faded by `fade` percent); null when it cannot be shown.
    const QImage &Drawable() const;
    void SetFade(int percent);

    QByteArray data;              // as loaded: written back unchanged
    unsigned imageKind = 22;      // the picture's kind (22 none)
    int fade = 0;                 // percent

private:
    mutable QImage m_image, m_drawable;
    mutable bool m_decoded = false;
};

class CRtItemGroup : public CRtLayer
{
public:
    CRtItemGroup() : CRtLayer(kLayerGroup) {}

    RtRect GetRect() const override;
    RtRect GetRotatedBounds() const override;
    QPoint GetCentre() const override;
    void AddToExtent(RtRect &extent) const override;
    QPoint ItemToDiagram(QPoint p) const override;
    QPoint DiagramToItem(QPoint p) const override;
    bool IsTransformed() const override;
    bool HasScale() const override { return xScale != 1.0f || yScale != 1.0f; }
    QTransform ItemTransform() const override;
    void Move(int dx, int dy) override;
    void Scale(QPoint anchor, double fx, double fy, int anchorHandle) override;
    bool Draw(QPainter &painter, const QRect &clip) override;
    // The adjustment handles of members selected in the group, then its own.
    void DrawHandles(QPainter &painter) const override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;
    // The innermost item the last hit test found (not owned).
    CRtLayer *lastHit = nullptr;

    void WriteToFile(QDataStream &out) const override;
    void ReadFromFile(QDataStream &in, int version) override;
    int GetMemorySize() const override;
    void WriteToMemory(QByteArray &out) const override;
    bool ReadFromMemory(RtMemReader &in) override;
    bool HasFormatPage(int page) const override;
    void ExchangeLinePage(CRtFmtLineValues &page, bool apply) override;
    void ExchangeImagePage(CRtFmtImageValues &page, bool apply) override;
    void ExchangeTextPage(CRtFmtTextValues &page, bool apply) override;
    void OnRecordsChanged() override;

    CRtLayer *AppendChild(std::unique_ptr<CRtLayer> child);
    std::unique_ptr<CRtLayer> DetachFirstChild();
    int CountChildren() const { return int(m_children.size()); }
    CRtLayer *Child(int i) const { return m_children[size_t(i)].get(); }
    // 1 unselects every selected descendant (true when one was), 2 whether
    // one is a text item, 3 whether one is of `kind`.
    bool VisitDescendants(int operation, int kind = 0);
    void ClearCachedExtent();

    float xScale = 1.0f, yScale = 1.0f;

private:
    RtRect ChildBounds() const;
    std::vector<std::unique_ptr<CRtLayer>> m_children;   // first drawn last (on top)
    mutable RtRect m_extent;
    mutable bool m_extentKnown = false;
};
