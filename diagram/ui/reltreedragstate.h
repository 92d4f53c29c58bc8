#pragma once

// The state of one mouse drag of the Diagram Window's view: made at the
// button-down, fed by the mouse moves, ended by the release, Esc or the right
// button. Its feedback is painted over the diagram (an inverting dotted pen,
// so it shows on any background). Shared by the view's selection, drag,
// add-relative and key sources only.

#include "diagram/engine/rttree.h"
#include "diagram/ui/reltreeview.h"

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>

#include <unordered_map>
#include <vector>

class CRtLayer;

// The person a text item's data is about (its base person), 0 for none or
// one who is gone.
int RtLinkedPersonId(const CRtLayer *item);

// What the add-relative drag worked out when it started, and where the mouse
// points now.
struct CRelTreeView::AddRelState
{
    enum Direction : int { kNone = 0, kParent = 1, kSpouseBefore = 2, kSpouseAfter = 3, kChild = 4 };
    // Empty: allowed; else the message shown when the mouse points that way.
    QString parentMessage, spouseMessage, childMessage;
    bool fatherAllowed = false, motherAllowed = false;
    CFamRec *spouseFamily = nullptr;   // the family a spouse goes into, if any
    int rawDirection = kNone;          // where the mouse points
    int direction = kNone;             // the same when allowed, else kNone
    CRtNode *neighbour = nullptr;      // the child or spouse box next to the new one
    bool everAllowed = false;          // the feedback line starts at the box's centre
};

struct CRelTreeView::DragState
{
    enum Kind : int {
        kScroll, kTrackRect, kTrackLine, kItems, kItemHandle, kBoxHandle, kBoxes, kBar, kTrees, kDiagram,
        kAddRelative, kFixedPoint, kPageGrid, kVertex, kRotate
    };
    Kind kind = kScroll;
    int purpose = 0;               // the rubber band's tool mode (1 or 4)
    QPoint startClient, lastClient;
    QPoint startLogical, lastLogical;   // drawing frame, y up
    bool moved = false;            // the mouse moved at all
    bool started = false;          // the move passed its threshold
    bool changed = false;          // something moved
    bool selectOnNoMove = false;   // a click on a selected box: select it alone when nothing moved
    CRtNode *box = nullptr;        // not owned
    CRtTreeGroup *group = nullptr; // not owned
    CRtLayer *item = nullptr;      // not owned
    CRtLayer *member = nullptr;    // the group member clicked (not owned)
    int handle = -1;
    int code = 0;
    RtRect startRect;
    // Adjustment handles (handle 9 and 10): the item's values at the start,
    // put back when the drag is cancelled.
    int adjustStart[2] = {0, 0};
    // Box moves: the sets and ancestor boxes moved, with their drops at the start.
    std::vector<CRtSet *> sets;
    std::vector<CRtNodeAnc *> ancestors;
    std::vector<int> startDrops;
    int appliedAlong = 0;
    // Bar moves.
    CRtNodeFam *barOwner = nullptr;   // a children's bar
    CRtNodeAnc *barAncestor = nullptr;   // or the bar up to an ancestor's parents
    CRtTree *barTree = nullptr;          // or a whole tree's bar
    int barStart = 0, barMin = 0;
    int barCrossStart = 0;               // the bar's place across its row at the start
    // Fixed-point moves: the layout values changed, their starting values,
    // the share of the movement each takes (0 all, 1 the larger half, 2 the
    // smaller half) and its sign.
    struct Adjust
    {
        int *value = nullptr;
        int start = 0;
        int part = 0;
        int sign = 1;
        bool floorZero = true;   // kept at 0 or more (a tree's offset has no floor)
    };
    std::vector<Adjust> adjusts;
    int appliedAcross = 0;
    // Partners moved apart (relations between two ancestor lines): the
    // partner on the dragged box's side, whose couple takes in its free
    // space when the move starts (CRtNodeAnc::WidenCouple).
    CRtNodeAnc *widen = nullptr;
    // Items: where each selected item started.
    std::vector<CRtLayer *> items;
    // Feedback in client pixels.
    QRect rubber;
    QLine line;
    bool showRubber = false, showLine = false, ellipse = false;
    // Feedback in diagram units (drawing frame, y up).
    std::vector<QRect> outlines;
    std::vector<QLine> outlineLines;
    AddRelState add;
};

// A drawing tool's drag: the item it makes and the feedback it shows.
struct CRelTreeView::DrawState
{
    enum Kind : int { kTextRect, kLine, kSized, kPie, kMultiLine, kPolygon, kFreehand, kRescale };
    Kind kind = kTextRect;
    QPoint startClient, anchorClient, lastClient;
    bool moved = false;
    CRtLayer *item = nullptr;   // the item being made (in the layer list)
    RtRect startRect;
    int itemKind = 0;           // the pie being drawn: 7 plain, 11 with text
    DragState feedback;         // the rubber band or line shown
    // The rescaling drag of a page-grid corner: the grid's anchor corner, the
    // corner's columns and rows from it, the page size asked for, and the
    // view settings put back at the end.
    QPoint gridAnchor;
    int columns = 0, rows = 0, pageW = 0, pageH = 0;
    bool savedAvoid = false, savedNumbers = false;
};

// The shown boxes, expansion buttons and bars of the tree groups, in the
// layout frame, as of a layout (a group laid out again is gathered anew).
struct CRelTreeView::HitCache
{
    struct Button
    {
        QPoint centre;
        int radius = 0;
        CRtNode *box = nullptr;
    };
    struct Bar
    {
        int y = 0, x0 = 0, x1 = 0;
        CRtNode *box = nullptr;
        int code = 0;
        CRtTree *tree = nullptr;   // a whole tree's bar (codes 10 and 11): no box
    };
    struct Group
    {
        unsigned serial = 0;
        std::vector<CRtNode *> boxes;   // in the group's order
        std::vector<Button> buttons;
        std::vector<Bar> bars;
    };
    std::unordered_map<const CRtTreeGroup *, Group> groups;
};
