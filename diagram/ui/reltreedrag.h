#pragma once

// CRelTreeDrag: the Diagram Window's mouse drags (boxes, bars, trees,
// items, the page grid), the moving modes and the Movement Control Box's
// services, and adding relatives and trees (reltreedrag.cpp,
// reltreeaddrel.cpp, reltreeaddtree.cpp). Owned by the view.

#include "diagram/ui/reltreeview.h"

class CRelTreeDrag
{
    using AddRelState = CRelTreeView::AddRelState;
    using DragState = CRelTreeView::DragState;
    using DragStep = CRelTreeView::DragStep;

public:
    explicit CRelTreeDrag(CRelTreeView &view);
    ~CRelTreeDrag();
    CRelTreeDrag(const CRelTreeDrag &) = delete;
    CRelTreeDrag &operator=(const CRelTreeDrag &) = delete;

    // The question a bar moved off its row asks before it is dragged within the row.
    bool AskReattachBar();
    bool MoveWithinRow() const { return m_moveWithinRow; }
    void SetMoveWithinRow(bool on) { m_moveWithinRow = on; }
    CRtNode *FixedPointBox() const { return m_fixedPointBox; }
    // Whether a mouse drag is under way.
    bool IsTracking() const { return m_tracking; }
    bool RightButtonInTrack() const { return m_rightButtonInTrack; }
    // ---- the Movement Control Box's services ----
    // A box makes it the fixed point (moving mode 2); null clears the fixed
    // point and keeps the mode.
    void SetFixedPointBox(CRtNode *box);
    // The one selected box one place later (earlier) among its spouses, or
    // its person's set one place among the shown siblings. Only the
    // diagram's order changes (the records stay); the order flags follow.
    // False when the selection does not qualify or nothing moved.
    bool ShiftSpouseBox(bool later);
    bool ShiftSiblingBox(bool earlier);
    // Which shifts the selection allows.
    void CanShiftSelectedBox(bool *spouseEarlier, bool *spouseLater, bool *siblingEarlier, bool *siblingLater) const;
    // Reset Blue Ancestor Bar(s): the bar of every sub-tree that a selected
    // ancestor box heads back at its row's computed place; false when none
    // was moved. Possible while a selected ancestor box heads a sub-tree.
    bool ResetSubTreeBars();
    bool CanResetSubTreeBars() const;
    // The Movement Control Box closed: moving switched off.
    void OnMovementControlBoxClosed();
    // Lays the diagram out again and shifts the tree so that the anchor box
    // (or the tree's origin) stays where it was.
    void RelayoutKeepingAnchor(CRtNode *box, CRtTreeGroup *tree, bool noCrossCompensation);
    // Ends any drag (what it did so far stays, as for Esc).
    void CancelTracking();
    // Adding relatives: actions 0 either/new, 1 father or son, 2 mother or
    // daughter, 3 link an existing record. True when one was added.
    bool AddParent(CRtNode *box, int action);
    bool AddChild(CRtNode *box, CRtNode *neighbour, int action);
    bool AddSpouse(CRtNode *box, CRtNode *neighbour, bool after, CFamRec *family, bool isNew);
    // Which spouse family a new child goes to; false when cancelled.
    bool ChooseFamilyForChild(CIndRec *person, CRtNode **neighbour, CFamRec **family);

private:
    friend class CRelTreeView;
    friend class CRelTreeBuilder;
    friend class CRelTreeGeometry;
    friend class CRelTreePainter;
    friend class CRelTreeSelection;
    friend class CRelTreeItemCommands;
    friend class CRelTreeBoxCommands;
    friend class CRelTreePaths;
    friend class CRelTreeFiles;

    CRelTreeView &m_view;

    void DragMove(QPoint client, Qt::KeyboardModifiers mods);
    // The drag cases of DragMove, one a kind of drag.
    void DragScroll(DragState &d, const DragStep &step);
    void DragTrackRect(DragState &d, const DragStep &step);
    void DragTrackLine(DragState &d, const DragStep &step);
    void DragItems(DragState &d, const DragStep &step);
    void DragItemHandle(DragState &d, const DragStep &step);
    void DragBoxHandle(DragState &d, const DragStep &step);
    // False when the drag ended (the user was asked to re-attach the boxes).
    bool DragBoxes(DragState &d, const DragStep &step);
    void DragBar(DragState &d, const DragStep &step);
    void DragDiagram(DragState &d, const DragStep &step);
    void DragTrees(DragState &d, const DragStep &step);
    void DragFixedPoint(DragState &d, const DragStep &step);
    void DragVertex(DragState &d, const DragStep &step);
    void DragRotate(DragState &d, const DragStep &step);
    void DragPageGrid(DragState &d, const DragStep &step);
    // Their common steps: whether the move has gone past the threshold
    // (the drag counts as started from then on); the change shown (the
    // selection panes and the diagram); the trees laid out again and the
    // change shown.
    static bool DragPastThreshold(DragState &d, const DragStep &step, int threshold);
    void ShowDragChange(DragState &d);
    void ShowDragRelayout(DragState &d, bool scrollDirty);
    void DragEnd(bool cancelled, QPoint client, Qt::KeyboardModifiers mods);
    void StartDragBoxes(CRtNode *box, QPoint client);
    void StartDragBar(const CRtHitInfo &hit, int code, QPoint client);
    void StartDragTreeBar(CRtTree *tree, int code, QPoint client);
    void DragAgainstFixedPoint(CRtNode *box, QPoint client);
    void StartDragAddRelative(CRtNode *box, QPoint client);
    void AddRelativeMove(DragState &d, QPoint client);
    void AddRelativeEnd(DragState &d, QPoint client, Qt::KeyboardModifiers mods);
    bool AfterRecordsChanged(unsigned serialBefore);
    CRtNode *FindBoxOf(const CRecordNode *record) const;
    void SelectNewRelative(const CRecordNode *record, bool showPropertyBox);
    bool CreateUnknownPartner(CRtNode *box);
    std::unique_ptr<DragState> m_drag;
    int m_moveMode = CRelTreeView::kMoveOff;
    bool m_moveWithinRow = false;
    CRtNode *m_fixedPointBox = nullptr;   // not owned
    bool m_tracking = false;
    bool m_rightButtonInTrack = false;
    bool m_resizing = false;
};
