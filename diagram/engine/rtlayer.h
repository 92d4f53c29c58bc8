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

#include <QBrush>
#include <QPen>
#include <QPoint>
#include <QRect>

#include <functional>

#include <memory>
#include <vector>

class QDataStream;
class QPainter;
class QTransform;
class CRtItemGroup;
class CRtLayerList;
class RtMemReader;
struct CRtFmtImageValues;
struct CRtFmtLineValues;
struct CRtFmtTextValues;
struct CRtHitInfo;
struct RtRect;

enum RtLayerKind : int {
    kLayerTreeGroup = 0, kLayerText = 1, kLayerLine = 2, kLayerRect = 3, kLayerPicture = 4, kLayerEllipse = 5,
    kLayerGroup = 6, kLayerPie = 7, kLayerRoundRect = 8, kLayerArrow = 9, kLayerPolygon = 10, kLayerTextPie = 11
};

// Hit codes of items: 4 body, 5 line segment, 6 closing segment, 7 resize
// handle, 8 vertex, 13 rotation handle, 14 and 15 adjustment handles.
enum RtLayerHit : int {
    kLayerHitBody = 4, kLayerHitSegment = 5, kLayerHitClosing = 6, kLayerHitHandle = 7, kLayerHitVertex = 8,
    kLayerHitRotate = 13, kLayerHitAdjust1 = 14, kLayerHitAdjust2 = 15
};

class CRtLayer
{
public:
    explicit CRtLayer(int kind) : m_kind(kind) {}
    // Unselects first, so the owner's chain never holds a freed layer.
    virtual ~CRtLayer();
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
    // Scales the item about the anchor (anchorHandle: the opposite handle,
    // -1 for the centre); nothing in the base.
    virtual void Scale(QPoint anchor, double fx, double fy, int anchorHandle)
    {
        (void)anchor, (void)fx, (void)fy, (void)anchorHandle;
    }

    // Rotation by a change in tenths, kept in 0-3599; with snap, to the
    // nearest multiple of 45 degrees.
    void Rotate(int change, bool snap);
    // Resizes by dragging handle h (0-7) of the rectangle the drag started
    // with to `point`: about the centre or the opposite handle; keep-aspect
    // scales both ways alike (corners by the larger factor, signs kept).
    void ResizeByHandle(const RtRect &start, QPoint point, int handle, bool fromCentre, bool keepAspect);
    // The factors ResizeByHandle passes to Scale, and the anchor it uses.
    static void ResizeFactors(const RtRect &start, QPoint point, int handle, bool fromCentre, bool keepAspect,
                              double *fx, double *fy, QPoint *anchor);

    // Selection: a selected layer other than the tree group stands at the
    // head of its list's chain of selected layers.
    void SetSelected(bool on);
    bool IsSelected() const { return selected; }

    // The eight resize handles (rotated) and the rotation handle, drawn in
    // device pixels when the item is selected; `screenDpi` sets their size.
    void DrawSelectionHandles(QPainter &painter, int screenDpi = 96) const;
    // Handles beyond the resize handles (shape adjustments), drawn in device
    // pixels after them; nothing in the base. A group draws those of its
    // selected members.
    virtual void DrawExtraHandles(QPainter &painter, int screenDpi = 96) const
    {
        (void)painter, (void)screenDpi;
    }
    // Every handle a selected item shows (the selection handles with the
    // extra ones; a line's vertices); the window draws them again over the
    // items above the selected one.
    virtual void DrawHandles(QPainter &painter) const { DrawSelectionHandles(painter); }
    // The yellow diamond of an adjustment handle at a device point.
    static void DrawAdjustHandle(QPainter &painter, QPoint device);
    // A point of the item's frame in device pixels under the painter's
    // (diagram to device) transform.
    QPoint ItemToDevice(const QPainter &painter, QPoint itemPoint) const;
    // The handle size in screen pixels (pixels per inch / 16, even, at
    // least 6) and the rotation handle's offset in diagram units under the
    // painter's transform.
    static int HandleSize(int screenDpi);
    static int RotationHandleUnits(const QPainter &painter, int screenDpi);
    // Code 7 (handle; position and rotatedPosition set) or 13 (rotation
    // handle) for a selected item within the hit record's line tolerance of
    // a handle, else 0. The rotation handle stands the record's rotation
    // handle offset above the top-middle handle.
    int HitHandles(CRtHitInfo &hit, QPoint point) const;

    // The base part of the item's file record: rotation (32 bits), lock
    // aspect ratio and lock position (a byte each), little-endian. Reading
    // follows the file's version (rotation and lock aspect from 7, lock
    // position from 17) and throws -1 on a short read.
    void WriteBaseRecord(QDataStream &out) const;
    void ReadBaseRecord(QDataStream &in, int version);
    // The clipboard form: rotation and lock aspect ratio as two 32-bit values.
    void WriteBaseMemory(QByteArray &out) const;
    // Reads at `pos` and advances it; false when too short.
    bool ReadBaseMemory(const QByteArray &in, int &pos);

    // An outline pen: style 0 solid, 1 dotted, 2 none; `width` in quarter
    // points at `quality` units per inch; `display` for the screen (thin
    // cosmetic pens), else print and export (at least a quarter point, own
    // dash pattern).
    static QPen LinePen(QColor colour, int width, int style, int quality, bool display);
    static QBrush FillBrush(QColor colour, bool filled) { return filled ? QBrush(colour) : QBrush(Qt::NoBrush); }
    // Handle h of a rectangle: 0 top middle, then clockwise to 7 top left.
    static QPoint HandlePoint(const RtRect &r, int h);

    // The centre of GetRect (integer halves, as the file records keep them).
    virtual QPoint GetCentre() const;
    // From the item's frame to diagram units (turned by the rotation about
    // the centre, then by the groups that hold it) and back.
    virtual QPoint ItemToDiagram(QPoint p) const;
    virtual QPoint DiagramToItem(QPoint p) const;
    virtual bool IsTransformed() const;
    virtual bool HasScale() const { return false; }
    // The same chain as a transform of the y-up frames, and for painters
    // (item point (x, -y) to diagram point (x, -y)).
    virtual QTransform ItemTransform() const;
    QTransform PainterTransform() const;
    // The bounds after the item's own rotation (its frame's parent units).
    virtual RtRect GetRotatedBounds() const;
    // Widens `extent` by the item as the diagram shows it; a top-level item
    // starts from an empty extent.
    virtual void AddToExtent(RtRect &extent) const;

    // ---- records ----
    // The item's file record (little-endian; the kind goes ahead of it,
    // written by whoever holds the item). Reading follows the file's version
    // and throws -1 on a short read, 0 on a value no writer makes.
    virtual void WriteToFile(QDataStream &out) const { WriteBaseRecord(out); }
    virtual void ReadFromFile(QDataStream &in, int version) { ReadBaseRecord(in, version); }
    // The clipboard form. Reading checks every length against what is left
    // and stops (false, with the reader's message) on a damaged image.
    virtual int GetMemorySize() const { return 8; }
    virtual void WriteToMemory(QByteArray &out) const { WriteBaseMemory(out); }
    virtual bool ReadFromMemory(RtMemReader &in);
    // Every setting of another item of the same kind (nothing otherwise).
    virtual void CopyFrom(const CRtLayer &other) { (void)other; }

    // ---- the Format sheet ----
    // Whether the sheet's page (RtFormatPage) shows for the item: the Line
    // page in the base.
    virtual bool HasFormatPage(int page) const { return page == 2; }
    // Gather into the page (apply false) or apply its unmixed values.
    virtual void ExchangeLinePage(CRtFmtLineValues &page, bool apply) { (void)page, (void)apply; }
    virtual void ExchangeImagePage(CRtFmtImageValues &page, bool apply) { (void)page, (void)apply; }
    virtual void ExchangeTextPage(CRtFmtTextValues &page, bool apply) { (void)page, (void)apply; }

    // After records changed: items that show record data drop what was
    // deleted (and ask their list for a relayout); nothing in the base.
    virtual void OnRecordsChanged() {}

    // A new item of a kind (1-11; the tree group is made by the window),
    // null for any other kind.
    static std::unique_ptr<CRtLayer> CreateLayer(int kind);
    // A new item of the same kind with CopyFrom applied (a group: empty).
    std::unique_ptr<CRtLayer> Clone() const;
    // The selected flag of the outermost group that holds the item.
    bool IsTopLevelSelected() const;
    // Whether the item, as a member of a group, may be selected by itself
    // (a click on its selected group picks it out); no in the base.
    virtual bool SelectableInGroup() const { return false; }
    // The outermost group that holds the item (the item itself at the top).
    CRtLayer *Outermost();
    // Text items (1, 11), or a group holding one at any depth.
    bool HasText() const;
    bool IsOrContainsKind(int kind) const;

    bool selected = false;
    // Drawn for the screen (selection handles, thin pens); the window clears
    // it for printing and exporting, a group passes it to its members.
    bool display = true;
    int rotation = 0;   // 0 to 3599
    bool lockAspect = false;
    bool lockPosition = false;
    CRtLayerList *owner = nullptr;   // the list that holds it; not owned
    CRtItemGroup *parent = nullptr;  // the group that holds it; null at the top level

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
    // Puts the layer just before `before` (at the end when not found).
    CRtLayer *InsertBefore(CRtLayer *before, std::unique_ptr<CRtLayer> layer);
    // Wraps a top-level layer of this list in a new group that takes its
    // place and its selection; null for a layer elsewhere.
    CRtItemGroup *WrapInGroup(CRtLayer *layer);

    // The clipboard image of the selected layers (kind, then the image, for
    // each, bottom to top) and its paste: layers are appended as they are
    // read; a damaged image stops the paste, keeps what came before and
    // says why in `message`. Returns the number pasted.
    QByteArray CopySelected() const;
    int Paste(const QByteArray &image, QString *message);

    // The diagram's root, by record id (0 none), for the texts that refer to
    // it; set by the window. Items that show record data set `relayout`
    // when a records change touched them: the window lays the diagram out
    // again and clears it.
    int rootPersonId = 0;
    int rootFamilyId = 0;
    bool rootIsCouple = false;   // the main trees were built from a couple
    bool relayout = false;
    // Passes a records change to every layer.
    void OnRecordsChanged();

    // Selected layers, the most recently selected first; not owned.
    std::vector<CRtLayer *> selectedChain;
    // Asked for when a selection is set (the window refreshes its panes).
    std::function<void()> requestRefresh;

    ~CRtLayerList();

private:
    std::vector<std::unique_ptr<CRtLayer>> m_layers;   // owned, bottom to top
};
