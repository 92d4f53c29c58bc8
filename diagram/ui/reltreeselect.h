#pragma once

// CRelTreeSelection: what lies under the mouse and what is selected in
// the Diagram Window (boxes and drawn items), the selection panes, the
// left button and the keys (reltreeselect.cpp, reltreekeys.cpp). Owned
// by the view.

#include "diagram/ui/reltreeview.h"

class CRelTreeSelection
{
    using DragState = CRelTreeView::DragState;
    using HitCache = CRelTreeView::HitCache;

public:
    explicit CRelTreeSelection(CRelTreeView &view);
    ~CRelTreeSelection();
    CRelTreeSelection(const CRelTreeSelection &) = delete;
    CRelTreeSelection &operator=(const CRelTreeSelection &) = delete;

    CRtNode *GetRootBox() const;
    // What lies under a client point: 0 nothing, 1 a box, 2 a size handle of
    // a selected box (moving on), 3 an expansion button, 4-8 and 13-15 a
    // drawn item's parts, 9-12 a bar (box-and-bar moving only). `layer`
    // receives the layer hit, `member` a group's member hit.
    int HitTest(CRtHitInfo &hit, QPoint client, CRtLayer **layer = nullptr, CRtLayer **member = nullptr);
    // Handle size H and hit tolerance T in screen pixels.
    int HandleSize() const;
    int HitTolerance() const;
    // Screen pixels to diagram units at the current zoom.
    int PixelsToUnits(int pixels) const;
    // The selection: a box becomes the head of the chain (clearing the
    // others first when asked; drawn items stay selected with keepItems).
    void SelectBox(CRtNode *box, bool clearOthers, bool repaint, bool notify, bool keepItems);
    // Takes one box out of the selection (null: everything).
    void UnselectBox(CRtNode *box, bool repaint = true, bool update = true);
    void ClearSelection();
    // Tells the listeners (the sub-view: the Property Box follows).
    void NotifySelectionChanged();
    bool SelectItemOnClick(CRtLayer *item, CRtLayer *member);
    // Selects what lies wholly inside a client rectangle.
    void SelectInRect(const QRect &client);
    std::vector<CRtLayer *> SelectedItems() const;
    // What the Format sheet and a double click work on: the selected items,
    // a group standing for the members picked out in it, when it has any.
    std::vector<CRtLayer *> FormatTargets() const;
    // The first selected text item (text or pie with text); with `single`,
    // null when two or more are selected.
    CRtLayer *GetSelectedTextItem(bool single) const;
    // The box's rectangle as drawn (drawing frame, y up).
    static RtRect DrawnRect(const CRtNode &box);
    // A box's centre in client pixels.
    QPoint BoxCentreClient(const CRtNode &box) const;
    // The end made horizontal when |dx| >= |dy|, else vertical.
    static QPoint ConstrainToAxis(QPoint start, QPoint end);
    void ArrowKey(int key);
    void PageScroll(bool down, int count);
    // Puts a drawn item in front of the diagram (the view owns it).
    CRtLayer *AddItem(std::unique_ptr<CRtLayer> item);

private:
    friend class CRelTreeView;
    friend class CRelTreeBuilder;
    friend class CRelTreeGeometry;
    friend class CRelTreePainter;
    friend class CRelTreeDrag;
    friend class CRelTreeItemCommands;
    friend class CRelTreeBoxCommands;
    friend class CRelTreePaths;
    friend class CRelTreeFiles;

    CRelTreeView &m_view;

    void OnLButtonDown(QPoint client, Qt::KeyboardModifiers mods);
    void OnLButtonDblClk(QPoint client);
    void OnSetCursor(QPoint client);
    bool OnKeyDown(QKeyEvent *event);
    bool OnChar(QKeyEvent *event);
    void PaintDragFeedback(QPainter &painter);
    void UpdateSelectionPanes();
    void BringBoxIntoViewIfOff(CRtNode *box);
    void StartTracking(std::unique_ptr<DragState> drag, QPoint client);
    // A handle drag over items locked in position: offers to unlock them and
    // refuses the drag (true).
    bool RefuseLockedHandleDrag(CRtLayer *item);
    void StartTrackRect(QPoint client, int purpose);
    // The page-grid corner under a client point (diagram units); false when
    // the page boundaries are hidden or no corner is there.
    bool PageGridCornerAt(QPoint client, QPoint *corner) const;
    void PageGridFeedback(DragState &d, QPoint point);
    // What the hit test needs of a tree group, kept until it is laid out again.
    const HitCache &HitCacheFor(const CRtTreeGroup &group);
    std::unique_ptr<HitCache> m_hitCache;
    int m_toolMode = CRelTreeView::kToolNormal;
    bool m_spacePan = false;
    int m_toolBeforeSpace = 0;
};
