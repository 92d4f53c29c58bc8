#pragma once

// CDlgAnchor: keeps, for one dialog or panel, the child controls that follow
// the parent's size, with an anchor rule for each edge of each control, and
// moves them all in one pass when the parent is resized (Relayout).
//
// Edges are measured when a control is registered (AddControl, SetAnchors)
// against the parent's client rectangle of that moment; Relayout evaluates
// them for the new size. A reference control that is itself registered
// contributes its new position, so the registration order does not matter.
// Rectangles follow the Windows convention: right and bottom exclusive.
//
// InstallResizing adds the pattern every resizable dialog repeats: the present
// size becomes the minimum size, a size grip (objectName "1875") sits in the
// bottom-right corner, and every resize relays the controls out and hides the
// grip while the dialog is maximised. UI thread only.

#include "core/geometry.h"

#include <QList>

#include <memory>

class QWidget;
class QObject;

enum AnchorKind : int {
    AnchorNone = 0,
    AnchorProportional = 1,   // thousandths of the parent's height or width
    AnchorRefTop = 2,         // top/bottom: reference's top edge (reference required)
    AnchorBottom = 3,         // top/bottom: parent's or reference's bottom
    AnchorLeft = 4,           // left/right: parent's or reference's left
    AnchorRight = 5,          // left/right: parent's or reference's right
    AnchorVCentre = 6,        // top/bottom: parent's or reference's vertical centre
    AnchorHCentre = 7,        // left/right: parent's or reference's horizontal centre
};

// Edge selectors of CDlgAnchor::GetEdge.
enum AnchorEdgeSelector : int {
    EdgeTop = 1, EdgeBottom = 2, EdgeLeft = 3, EdgeRight = 4, EdgeVCentre = 5, EdgeHCentre = 6
};

struct CDlgAnchorEdge
{
    int kind = AnchorNone;
    QWidget *ref = nullptr;   // not owned; null: the parent itself
    int value = 0;            // pixels, or thousandths for AnchorProportional
};

struct CDlgAnchorEntry
{
    QWidget *control = nullptr;   // not owned
    CDlgAnchorEdge top, left, bottom, right;
};

// The four anchors of one control: (kind, reference) per edge.
struct CDlgAnchorSpec
{
    int topKind = AnchorNone;
    QWidget *topRef = nullptr;
    int leftKind = AnchorNone;
    QWidget *leftRef = nullptr;
    int bottomKind = AnchorNone;
    QWidget *bottomRef = nullptr;
    int rightKind = AnchorNone;
    QWidget *rightRef = nullptr;
};

class CDlgAnchor
{
public:
    CDlgAnchor();
    ~CDlgAnchor();
    CDlgAnchor(const CDlgAnchor &) = delete;
    CDlgAnchor &operator=(const CDlgAnchor &) = delete;

    // Registers the control (which must exist, as a child of parent) with its
    // present rectangle measured against parentRect (the parent's client
    // rectangle, origin 0,0). Null, registering nothing, when an anchor is
    // refused (a kind that does not belong to the edge's axis, kind 0 or 1 with
    // a reference, kind 2 without one). The entry is owned by the anchor list.
    CDlgAnchorEntry *AddControl(QWidget *parent, QWidget *control, const Rect &parentRect,
                                int topKind, QWidget *topRef, int leftKind, QWidget *leftRef,
                                int bottomKind, QWidget *bottomRef, int rightKind, QWidget *rightRef);
    CDlgAnchorEntry *AddControl(QWidget *parent, QWidget *control, const Rect &parentRect,
                                const CDlgAnchorSpec &spec);
    // Measures an existing entry's anchors again from the control's present
    // rectangle (after the control was resized). Stops at the first refused
    // edge (order top, bottom, left, right), leaving the later ones unchanged;
    // false then.
    bool SetAnchors(CDlgAnchorEntry *entry, QWidget *parent, QWidget *control,
                    const Rect &parentRect, const CDlgAnchorSpec &spec);

    // Moves every registered control for the new client size.
    void Relayout(QWidget *parent, int cx, int cy);

    // The position of one edge (selector 1-6) of the control in its parent's
    // client coordinates for the parent dimension (height for 1, 2, 5; width
    // for 3, 4, 6): evaluated anchors for a registered control, its present
    // edges otherwise.
    int GetEdge(QWidget *control, int selector, int dimension) const;

    // The first entry of the control; null when it is not registered.
    CDlgAnchorEntry *Find(const QWidget *control) const;
    int Count() const { return int(m_entries.size()); }

    // The resizable-dialog pattern (see above). The dialog's present size is
    // its minimum size; call it after the controls are placed. Returns the
    // size grip (a child of the dialog).
    QWidget *InstallResizing(QWidget *dialog);

private:
    bool measure(CDlgAnchorEdge &edge, bool vertical, int kind, QWidget *ref, int pos,
                 const Rect &parentRect) const;
    int evaluate(const CDlgAnchorEdge &edge, bool vertical, int dimension) const;

    std::vector<std::unique_ptr<CDlgAnchorEntry>> m_entries;   // owned, registration order
    mutable int m_depth = 0;   // guards against reference cycles
    class Filter;
    std::unique_ptr<Filter> m_filter;   // owned: the resize listener of InstallResizing
};
