#pragma once

// The built diagram: a tree group with its main tree and the sub-trees of an
// all-relatives diagram, the family sets, family, spouse and ancestor boxes,
// the generation rows and the bands they share.
//
// Ownership: the group owns its main tree; a tree owns its top sets and its
// parents pair; a set owns its family boxes; a family box owns its spouse box
// and its child sets; an ancestor box owns its parents pair and its two
// sub-trees. The tree list, the rows and the bands never own what they list.
//
// Coordinates are diagram units with y growing upward (a rectangle's top is
// greater than its bottom); layout works top-down in the layout frame. All of
// it runs on the user-interface thread.

#include "diagram/engine/rtboxpool.h"
#include "diagram/engine/rtcontour.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpicture.h"
#include "diagram/options/treeopts.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QTransform>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CFamRec;
class CIndRec;
class CRecordNode;
class CRtNode;
class CRtNodeAnc;
struct CRtBuildCtx;
class CRtNodeFam;
class CRtSet;
class CRtTree;
class CRtTreeGroup;
class CRtPersonBoxes;

struct RtRect
{
    int left = 0, top = 0, right = 0, bottom = 0;   // top > bottom
    int Width() const { return right - left; }
    int Height() const { return top - bottom; }
    int CentreX() const { return left + (right - left) / 2; }
    void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    bool Intersects(const RtRect &o) const
    {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

// A tree group's orientation: 0 top-down, 1 left-right, 2 right-left,
// 3 bottom-up, and an origin.
struct CRtOrientation
{
    int orientation = 0;
    int originX = 0, originY = 0;

    // Between the layout frame (top-down, y up) and the drawing frame, where
    // text and pictures stand upright. Rectangles keep their roles (left is
    // left, top is top) after the turn.
    QPoint ToDrawing(QPoint p) const;
    QPoint ToLayout(QPoint p) const;
    RtRect ToDrawing(const RtRect &r) const;
    RtRect ToLayout(const RtRect &r) const;
    // Orientations 1 and 2 run the generations across: a box's drawn width
    // is its layout height.
    bool Turned() const { return orientation == 1 || orientation == 2; }
};

// Box kinds.
enum RtBoxKind : int { kBoxPlain = 0, kBoxAncestor = 1, kBoxSpouse = 2, kBoxFamily = 3 };
// Expansion states.
enum RtExpansion : int { kExpNone = 0, kExpShown = 1, kExpHidden = 2 };
// Why a child cannot be added below a family box by dragging.
enum RtAddChildRefusal : int {
    kAddChildAllowed = 0,
    kAddChildHidden,         // the children are hidden: the box's button shows them
    kAddChildBeyondOptions   // the options' generations end here: a new child would not be drawn
};
// Box flag bits.
enum RtBoxFlag : quint32 {
    kBoxRoot = 0x1, kBoxMarked = 0x2, kBoxFixedSize = 0x8, kBoxAdjusted = 0x10, kBoxHiddenBox = 0x20,
    kBoxNotAttached = 0x400, kBoxNotAligned = 0x800, kBoxDuplicate = 0x80, kBoxDupRegistered = 0x100,
    // The box's bar (a family box's children's bar, an ancestor box's bar up
    // to its parents) was moved off its row's place by hand.
    kBoxBarMoved = 0x1000
};

// What a walk over the boxes asks of the window (rtvisit.cpp): selection,
// the duplicate registry, the route counter and the waiting box, and the
// record marks of the walk, kept here rather than in the records.
class CRtVisitHost
{
public:
    virtual ~CRtVisitHost() = default;
    virtual void SelectBox(CRtNode *box) = 0;
    virtual void DeselectBox(CRtNode *box) = 0;
    virtual void AddIndividualBox(CRtNode *box, int kind, CIndRec *person) { Q_UNUSED(box); Q_UNUSED(kind); Q_UNUSED(person); }
    virtual void AddFamilyBox(CRtNode *box, int kind, CFamRec *family) { Q_UNUSED(box); Q_UNUSED(kind); Q_UNUSED(family); }

    // Record marks: 0x20 shown once, 0x40 shown more than once, 0x80 expanded
    // elsewhere, 0x02 children of a person without a family expanded elsewhere.
    quint8 Marks(const void *record) const;
    void SetMarks(const void *record, quint8 bits);
    void ClearMarks(const void *record, quint8 bits);
    // An open table of (record, marks), twice the records' count at least:
    // a walk over every box of a large diagram asks several times per box.
    std::vector<std::pair<const void *, quint8>> marks;
    size_t marksUsed = 0;
    int routeCounter = 0;
    CRtNode *waitingBox = nullptr;
    // The route whose off-route boxes a walk collects (operation 13): its id,
    // which kinds of box are wanted, and the boxes gathered.
    struct OffRoute
    {
        int id = 0;
        bool familyBoxes = false;   // family boxes off the route
        bool otherBoxes = false;    // ancestor and spouse boxes off the route
        std::vector<CRtNode *> boxes;
    };
    OffRoute *offRoute = nullptr;   // not owned; null outside operation 13
};

// Operations of CRtNode::Visit.
enum RtVisitOp : int {
    kVisitSelectMarked = 1, kVisitSelectAll = 2, kVisitInvert = 3, kVisitFixSize = 4, kVisitDupStart = 5,
    kVisitDupCount = 6, kVisitDupRegisterClose = 7, kVisitDupRegister = 8, kVisitRemoveRoute = 9,
    kVisitSelectRoute = 10, kVisitCountRoute = 11, kVisitRouteForward = 12, kVisitOffRoute = 13,
    kVisitFindWaiting = 14,
    // kVisitDupStart and kVisitDupCount in one walk, for a host whose marks
    // are empty when the walk begins (the start then clears no mark).
    kVisitDupStartCount = 16
};
// Set flag bits.
enum RtSetFlag : quint16 {
    kSetOwnOffset = 0x01, kSetHoldsPositions = 0x02, kSetUserOrder = 0x04, kSetKeepNear = 0x08,
    kSetAnchor = 0x10, kSetFound = 0x20, kSetOutOfOrder = 0x40
};

// Extra room outside a box's rectangle (icons, buttons, side parts); all >= 0.
struct RtMargins
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

class CTO_AccentSet;

// The user's settings of one box, created on demand.
struct CRtBoxSettings
{
    std::vector<int> routes;                   // route ids, most recently added first
    const CTO_AccentSet *ownFeatures = nullptr;   // shared, held by the window's list; not owned
    bool ownPicture = false;
    int picturePreference = 1;
    bool silhouetteIfNone = false;
    bool preventLinking = false;

    bool IsEmpty() const { return routes.empty() && !ownFeatures && !ownPicture && !preventLinking; }
};

// A set of record pointers for the duplicate marks of one build: open
// addressing in one array, so a mark costs no allocation of its own (a build
// of a large file marks every person and family it reaches).
class RtPointerSet
{
public:
    // True when the pointer was not in the set (and now is).
    bool Add(const void *p)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = Slot(p, mask);; i = (i + 1) & mask) {
            if (m_slots[i] == p)
                return false;
            if (!m_slots[i]) {
                m_slots[i] = p;
                ++m_count;
                return true;
            }
        }
    }
    bool Contains(const void *p) const
    {
        if (m_slots.empty())
            return false;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = Slot(p, mask); m_slots[i]; i = (i + 1) & mask)
            if (m_slots[i] == p)
                return true;
        return false;
    }
    size_t size() const { return m_count; }
    void clear()
    {
        std::vector<const void *>().swap(m_slots);
        m_count = 0;
    }

private:
    static size_t Slot(const void *p, size_t mask)
    {
        return size_t((quint64(quintptr(p)) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    }
    void Grow()
    {
        std::vector<const void *> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 256 : old.size() * 2, nullptr);
        m_count = 0;
        for (const void *p : old)
            if (p)
                Add(p);
    }

    std::vector<const void *> m_slots;
    size_t m_count = 0;
};

// Every individual's spouse families read once, in record order, for a
// diagram that builds many trees over one file (Everyone): a build reads a
// set's families from here (one look-up by record id) instead of walking
// the person's record, whose lines lie all over memory. Filled only when
// the ids are dense enough for a table; a person it does not hold is read
// from the records.
class RtSpouseFamilyTable
{
public:
    // `people` in record order; each one's families as GetSpouseFamilies
    // gives them.
    void Fill(const std::vector<CIndRec *> &people);
    // False when the person is not in the table.
    bool Get(const CIndRec *person, std::vector<CFamRec *> &out) const;
    bool IsEmpty() const { return m_byId.empty(); }

private:
    struct Entry
    {
        const CIndRec *person = nullptr;
        quint32 first = 0, count = 0;
    };
    static constexpr quint32 kShared = 0xffffffffu;   // an id two people have
    std::vector<Entry> m_byId;
    std::vector<CFamRec *> m_families;
};

// Base of every box.
class CRtNode
{
public:
    CRtNode(CRtTree *tree, int generation) : tree(tree), generation(generation) {}
    virtual ~CRtNode() = default;
    RT_POOLED_CLASS
    CRtNode(const CRtNode &) = delete;
    CRtNode &operator=(const CRtNode &) = delete;

    virtual int GetBoxKind() const = 0;
    virtual CRecordNode *GetRecord() const = 0;

    // Generation counted in the whole diagram (the tree's base added).
    int AbsGeneration() const;
    // Size and extents from the box measurer. A box flagged kBoxFixedSize,
    // or any box already measured while "Fixed Layout" is set (unless
    // forced), keeps its size; its picture is still brought up to date.
    void Measure(bool force = false);
    void ChangeFlags(quint32 bits, bool set) { flags = set ? (flags | bits) : (flags & ~bits); }
    // The same, only for a box whose record is in the map (a box without a
    // record is left alone).
    void ChangeFlags(quint32 bits, bool set, const std::unordered_set<const CRecordNode *> *records);
    // The rectangle grown by the extents.
    RtRect GetExtentRect() const;
    // Routes through the box (only a visible box takes one).
    bool AddRoute(int id);
    bool HasRoute(int id) const;
    void RemoveRoute(int id);
    void FreeSettingsIfEmpty();

    // Structure, as the window's keys and commands walk it (rtnodeops.cpp).
    // The box that stands for this one (a spouse box answers its family box).
    virtual CRtNode *GetOwnerBox() { return this; }
    // The box one generation up that the window moves to, and one down.
    virtual CRtNode *GetFirstParentBox() const { return nullptr; }
    virtual CRtNode *GetChildBox() const { return nullptr; }
    // The family that links the box to its partner, and the partner's box.
    virtual CFamRec *GetLinkFamily() const { return nullptr; }
    virtual CRtNode *GetPartnerBox() const { return nullptr; }
    // One place earlier or later among the person's families (or spouses);
    // true when something moved (the caller lays out again).
    virtual bool MoveEarlier() { return false; }
    virtual bool MoveLater() { return false; }
    // Row attachment and alignment (rtnodestates.cpp). A box that is not
    // attached keeps its own drop below its row when the rows move; a box
    // that is not aligned keeps its drop when its row is re-aligned; an
    // aligned box stands at its row's aligned edge.
    virtual void SetAttached(bool attach) { ChangeFlags(kBoxNotAttached, !attach); }
    virtual bool IsAttached() const { return !(flags & kBoxNotAttached); }
    virtual void SetRowAligned(bool align) { ChangeFlags(kBoxNotAligned, !align); }
    virtual bool IsRowAligned() const { return !(flags & kBoxNotAligned); }
    // Places the box by its row again: `resetJunction` drops the manual
    // junction (or child-line) height, `attachBeyond` re-attaches the
    // boxes beyond it.
    virtual void Reposition(bool resetJunction, bool attachBeyond) { Q_UNUSED(resetJunction); Q_UNUSED(attachBeyond); }
    virtual bool CanAttach() const { return false; }
    virtual bool CanAlign() const { return !(flags & kBoxAdjusted) && CanAttach(); }
    virtual bool HasStandardJunction() const { return true; }
    // The box duplicate links attach to, with its kind code.
    virtual CRtNode *GetDuplicateAnchorBox(int *kind)
    {
        *kind = GetBoxKind();
        return this;
    }
    // One operation of a walk over the boxes (RtVisitOp); false stops the
    // walk (only the search for a waiting picture stops it). Operations
    // this box does not take do nothing (rtvisit.cpp).
    bool Visit(CRtVisitHost &host, int operation, int argument = 0);
    // The size handle of a selected box within `tolerance` of a point
    // (layout frame): 0 top middle, clockwise to 7 top left; false for none.
    bool HitTestHandle(QPoint point, int *handle, int tolerance) const;
    // Drags an edge or corner to a point; point and handle in the drawing
    // frame of the group's orientation. Keeps at least 9 units each way;
    // true (and the size fixed) when the rectangle changed.
    bool ResizeByHandle(QPoint point, int handle);
    // The box's edge (its extent rectangle's left for side 0, right for
    // side 1, plus `offset`) into one entry per row of a profile, from row
    // max(row - further, 0) to `row`; the caller keeps the profile at least
    // that long.
    void AddToContour(std::vector<int> &contour, int offset, int row, int further, int side) const;
    // Rows b to b + c: rows above 0 in `upper` at row - 1, the others in
    // `lower` at -row; missing entries before those written are filled with
    // the far sentinel of the side.
    void AddToContours(std::vector<int> &upper, std::vector<int> &lower, int offset, int b, int c, int side) const;
    // Where a line the window draws to this box ends: 1 the middle of the
    // top edge, 2 and 3 the left or right edge at the connector band's
    // middle, 4 between this box and its shown partner at the band's top
    // (a spouse box without one: its family box's mid x), other boxes the
    // middle of the bottom edge. False for another value of `which`.
    bool GetLinkPoint(const CRtBuildCtx &ctx, int which, QPoint *out) const;
    // Sets or clears the hidden-box flag; hiding also hides what lies beyond
    // (and, unless `keep`, the box itself). False when the box cannot be
    // hidden (a tree's root).
    virtual bool Hide(bool hide, bool keep) { Q_UNUSED(hide); Q_UNUSED(keep); return false; }
    // Whether the box's row is aligned on its top edges.
    bool IsTopAligned() const;
    // How far a box moved by hand stands below its row's aligned edge
    // (layout frame, >= 0): its set's drop for family and spouse boxes, its
    // own for an ancestor box.
    int RowDrop() const;

    CRtTree *tree;         // not owned
    int generation;        // inside its tree: 0 root row, +1 per ancestor row
    bool visible = true;
    int expansion = kExpNone;
    quint32 flags = 0;
    RtRect rect;
    RtMargins extents;
    int width = 0, height = 0;   // measured frame size
    bool selected = false;
    std::unique_ptr<CRtBoxSettings> settings;   // owned; null without settings
    std::unique_ptr<CRtPic> picture;            // owned; null without a picture or silhouette
};

// The parents of a child box (or of a tree's root row).
struct CRtParentPair
{
    CRtNode *owner = nullptr;                 // not owned
    std::unique_ptr<CRtNodeAnc> father;       // owned
    std::unique_ptr<CRtNodeAnc> mother;       // owned
    CFamRec *family = nullptr;                // not owned
    quint16 flags = 0;                        // 4: mother's box left of the father's; 8: widened
    // The pair is kept with the mother as its anchor (flag 4): her box
    // stands first and the father's beside it.
    bool MotherFirst() const { return (flags & 4) != 0; }
    // The partners were moved apart by hand (flag 8, CRtNodeAnc::WidenCouple):
    // their extra spacings hold the whole free space between them (beyond
    // the spouse gap), so the couple keeps its width when what stands above
    // it changes. Without it an extra spacing widens the couple beyond what
    // its ancestors need.
    static constexpr quint16 kWidened = 8;
    bool Widened() const { return (flags & kWidened) != 0; }

    bool HasVisible() const;
    // Couple midpoint of the shown parents, or a lone parent's centre.
    int CoupleX() const;
};

class CRtNodeAnc : public CRtNode
{
public:
    using CRtNode::CRtNode;
    ~CRtNodeAnc() override;
    int GetBoxKind() const override { return kBoxAncestor; }
    CRecordNode *GetRecord() const override;

    CRtParentPair parents;                    // this box's own parents
    CRtParentPair *childLink = nullptr;       // the pair this box stands in; not owned
    std::unique_ptr<CRtTree> otherFamiliesTree;
    std::unique_ptr<CRtTree> siblingTree;
    CIndRec *person = nullptr;                // not owned
    int extraSpacing = 0;
    int junctionX = 0, junctionY = 0, junctionHeight = 0;
    int verticalOffset = 0, junctionBar = 0, topExtent = 0;
    int blockTop = 0;   // layout only: the highest y this box and its shown ancestors reach

    bool ParentsShown() const { return expansion == kExpShown && parents.HasVisible(); }
    // After this box was moved sideways from its partner: the free space
    // between the two (from the left box's outer right edge to the right
    // box's outer left edge, less the spouse gap) becomes their extra
    // spacings when it is more than they hold, half of it (rounded down)
    // this box's and the rest its partner's, and the pair is marked widened.
    // False when nothing changed (no shown partner, or nothing to take in).
    bool WidenCouple();

    // Builds the box for the person reached through `family` (the pair's
    // family) and its ancestry over `generations` more rows.
    void Build(CRtParentPair *pair, CIndRec *person, CFamRec *family, int generations, int count);
    // While hidden boxes are not shown: false when every parent box (or the
    // whole sibling tree) is hidden.
    bool CanExpand() const;
    // Shows or hides the parents (building them, one generation, when there
    // are none yet); false on failure.
    bool ExpandParents(bool show);
    // Shows or hides this box and everything above it.
    void SetShown(bool shown);
    bool ToggleExpansion();

    CRtNode *GetFirstParentBox() const override;
    CRtNode *GetChildBox() const override;
    CFamRec *GetLinkFamily() const override;
    CRtNode *GetPartnerBox() const override;
    void SetAttached(bool attach) override;
    void SetRowAligned(bool align) override;
    bool IsRowAligned() const override;
    void Reposition(bool resetJunction, bool attachBeyond) override;
    bool CanAttach() const override;
    bool HasStandardJunction() const override { return junctionHeight == 0 && CanAlign(); }
    CRtNode *GetDuplicateAnchorBox(int *kind) override;
    bool Hide(bool hide, bool keep) override;
    // Brings the parents above this box in step with the records (boxes of
    // parents no longer linked go, new parents come closed) and refreshes
    // the sub-trees (rtrefresh.cpp).
    void Refresh();
    // Puts a route on this box and on every box below it down its line of
    // child boxes to `last` (or to the tree's root row); how many boxes
    // took it newly (rtroutes.cpp).
    int AddRouteDown(int routeId, const CRtNode *last = nullptr);
};

class CRtNodeKid : public CRtNode
{
public:
    using CRtNode::CRtNode;
    bool spouseMark = false;
};

class CRtNodeSpoz : public CRtNodeKid
{
    bool Move(bool earlier);

public:
    CRtNodeSpoz(CRtTree *tree, int generation, CRtNodeFam *owner, CIndRec *spouse);
    int GetBoxKind() const override { return kBoxSpouse; }
    CRecordNode *GetRecord() const override;

    CRtNode *GetOwnerBox() override;
    CRtNode *GetFirstParentBox() const override;
    CRtNode *GetChildBox() const override;
    CFamRec *GetLinkFamily() const override;
    CRtNode *GetPartnerBox() const override;
    bool MoveEarlier() override { return Move(true); }
    bool MoveLater() override { return Move(false); }
    void SetAttached(bool attach) override;
    bool IsAttached() const override;
    void SetRowAligned(bool align) override;
    bool IsRowAligned() const override;
    bool CanAttach() const override;
    CRtNode *GetDuplicateAnchorBox(int *kind) override;
    bool Hide(bool hide, bool keep) override;

    CRtNodeFam *owner;    // not owned
    CIndRec *spouse;      // not owned; null for an unknown spouse
};

class CRtNodeFam : public CRtNodeKid
{
public:
    CRtNodeFam(CRtTree *tree, int generation) : CRtNodeKid(tree, generation) {}
    ~CRtNodeFam() override;
    int GetBoxKind() const override { return kBoxFamily; }
    CRecordNode *GetRecord() const override;
    // The set's person.
    CIndRec *Person() const;
    bool SpouseShown() const;
    bool ShownOrSpouseShown() const { return visible || SpouseShown(); }
    bool ChildrenShown() const { return expansion == kExpShown; }

    void AddChildSets(int generations);
    bool CanExpand() const;
    RtAddChildRefusal CanAddChild() const;
    // Shows or hides the children (building them, one generation, when there
    // are none yet).
    bool SetChildrenShown(bool show);
    bool ToggleExpansion();

    CRtNode *GetFirstParentBox() const override;
    CRtNode *GetChildBox() const override;
    CFamRec *GetLinkFamily() const override { return family; }
    CRtNode *GetPartnerBox() const override;
    bool MoveEarlier() override;
    bool MoveLater() override;
    void SetAttached(bool attach) override;
    bool IsAttached() const override;
    void SetRowAligned(bool align) override;
    bool IsRowAligned() const override;
    void Reposition(bool resetJunction, bool attachBeyond) override;
    bool CanAttach() const override;
    bool HasStandardJunction() const override { return childLineDrop == 0 && CanAlign(); }
    bool Hide(bool hide, bool keep) override;
    // Brings the spouse box and the child sets in step with the records:
    // the family's children in record order, new ones closed (rtrefresh.cpp).
    void Refresh();
    // The next family box of the set that is shown or has a shown spouse box.
    CRtNodeFam *GetNextShownSibling() const;
    CRtNodeFam *GetPreviousShownSibling() const;
    // Moves this box one place earlier in its set, before the previous shown
    // family box; the set's order flags follow.
    bool MoveBefore();
    // Puts a route on this box and on the family boxes above it, up to the
    // set of `last` (or to the top set); a hidden family box passes it to
    // its set's current box. How many boxes took it newly (rtroutes.cpp).
    int AddRouteUp(int routeId, const CRtNode *last = nullptr);
    // Whether the window's move commands apply.
    void CanMoveSibling(bool *earlier, bool *later) const;
    void CanMoveSpouse(bool *earlier, bool *later) const;

    CRtSet *set = nullptr;                      // not owned
    CFamRec *family = nullptr;                  // not owned
    std::unique_ptr<CRtNodeSpoz> spouse;        // owned
    std::vector<std::unique_ptr<CRtSet>> childSets;   // owned, in order
    bool current = false;
    // Built where the generations the options ask for ran out ("Generations
    // Down", "Expand sibling branches"): children would not be drawn here.
    bool beyondGenerations = false;
    bool spouseRight = true;                    // where the spouse box stands
    int extraGap = 0;
    int midX = 0, lineY = 0;
    int childLineDrop = 0, childrenOffset = 0, depth = 0;
    int blockBottom = 0;   // layout only: the lowest y of this box's profile and its shown descendants'
};

// One person of a descendant row with the person's family boxes.
class CRtSet
{
public:
    CRtSet(CRtTree *tree, CRtNodeFam *parentBox, CIndRec *person) : tree(tree), parentBox(parentBox), person(person) {}
    RT_POOLED_CLASS
    CRtSet(const CRtSet &) = delete;
    CRtSet &operator=(const CRtSet &) = delete;

    CRtNodeFam *GetCurrentBox() const;
    // The box that stands for the set: its current box when shown, else its
    // first shown box, else the current one.
    CRtNodeFam *GetPrincipalBox() const;
    // The first family box that is shown or has a shown spouse box.
    CRtNodeFam *GetFirstShownChild() const;
    quint16 SetFlags(quint16 bits, bool set);
    // The first visible family box's outer box.
    CRtNode *GetFirstOuterBox() const;
    CRtNodeFam *GetLastVisibleBox() const;
    bool IsVisible() const;
    bool FamiliesMatchRecords() const;
    bool HasVisibleWithin(int generations) const;
    bool SwapCurrentBox(CRtNodeFam *box);
    void SetProxy(const CTreeOpts &options, CRtNodeFam *rootBox, bool proxy, bool visible);
    void SetVisible(bool visible);
    // Recomputes visibility down the set from the boxes' expansion states.
    void ApplyExpansion(bool expand);
    void Shift(int dx);
    // Brings the family boxes in step with the person's spouse families
    // (leaving out `skip`), then refreshes every box and its child sets
    // (rtrefresh.cpp).
    void SyncFamilies(CFamRec *skip);
    // Converts the set and its child sets from one "Spouse Option" to another.
    void ChangeSpouseOption(int from, int to);

    CRtTree *tree;             // not owned
    CRtNodeFam *parentBox;     // not owned; null for a top set
    CIndRec *person;           // not owned
    std::vector<std::unique_ptr<CRtNodeFam>> boxes;   // owned, in order
    quint16 flags = 0;
    int rowOffset = 0;
    int extraGap = 0;
    bool side = true;          // true: spouse boxes stand to the right
};

// Generation rows of one tree: index i of the ancestor rows holds generation
// i+1, index j of the descendant rows generation -j. Each row lists its boxes
// left to right (drawing order and neighbours follow it).
struct CRtGenRows
{
    struct Row
    {
        std::vector<CRtNode *> boxes;   // left to right; not owned
        int extentA = 0;   // height the row needs: the bands beside the tallest box and the box
        int extentB = 0;   // the tallest visible box with its extents
        // Extent A without what a tree's root row was lowered by (its
        // root-row offset, its sets' own drops); extent A for other rows.
        int extentBare = 0;
    };
    std::vector<Row> ancestorRows;
    std::vector<Row> descendantRows;

    // Every row again.
    bool Build(CRtTree &tree) { return Build(tree, 0, 1, true); }
    // Rows from a generation: mode 1 rebuilds both arrays; otherwise a
    // positive generation g rebuilds the ancestor rows from g up (from the
    // row below it, or from the tree's parents for g = 1), and 0 or less the
    // descendant rows from index -g down. The rebuilt range is deleted first
    // (`deleteRows`) or only emptied, which keeps rows that end up without a
    // box until TrimEmptyRows. False when the rows cannot be built (a
    // generation outside the rows, a missing row below the range).
    bool Build(CRtTree &tree, int fromGeneration, int mode, bool deleteRows);
    // Drops the rows without a box from the far end of each array.
    void TrimEmptyRows();
    Row *RowFor(int generation);
    const Row *RowFor(int generation) const;
    // The row of a generation; std::invalid_argument outside the rows.
    const Row &RowAt(int generation) const;
    CRtNode *FirstBox(int generation, bool visibleOnly) const;
    CRtNode *LastBox(int generation, bool visibleOnly) const;
    // The highest and lowest generation with a row (with `trimmed`, with a
    // visible box); false when there is none.
    bool GetRange(int *highest, int *lowest, bool trimmed) const;
    // Extents cleared: 0 the ancestor rows, 1 the descendant rows, 2 both.
    void ClearExtents(int which);
    int HighestGeneration() const { return int(ancestorRows.size()); }
    int LowestGeneration() const { return 1 - int(descendantRows.size()); }
};

class CRtTree
{
public:
    CRtTree(CRtTreeGroup *group, CRtNodeAnc *anchor) : group(group), anchor(anchor) {}
    ~CRtTree();
    CRtTree(const CRtTree &) = delete;
    CRtTree &operator=(const CRtTree &) = delete;

    bool Build(CFamRec *family, int ancGens, int descGens, int base);
    bool BuildFromCouple(CIndRec *person, CFamRec *parents, int ancGens, int descGens, int base);
    bool BuildSiblingTree(CIndRec *person, CFamRec *family, int ancGens, int descGens, int base, bool expanding,
                          bool motherSide);
    bool BuildOtherFamiliesTree(CIndRec *person, CFamRec *shown, int descGens, int base);
    bool AddAncestors(CFamRec *family, int generations, int subGenerations);
    bool AddDescendantSets(CFamRec *family, int generations, CIndRec *person);
    bool AddFamilySet(CIndRec *person, int generations);
    void FixRootExpansion();
    bool Layout();   // rows rebuilt

    // Refresh in place after record edits (rtrefresh.cpp): root records,
    // parents and top sets in step with the records; kept boxes keep their
    // expansion, hidden and selected states; new boxes come closed.
    void Refresh();
    void RefreshParents();
    void RefreshSets();
    void ResetFirstSetCurrent();
    void ChangeSpouseOption(int from, int to);
    // The person's parent family as the diagram follows it.
    CFamRec *ChooseParentFamily(CIndRec *person) const;

    // Tree-wide operations (rtvisit.cpp).
    // Collapses every shown branch without a selected box (sub-trees
    // included); true when a selected box lies in the tree.
    bool CloseUnselected();
    // "Keep Near Parents" on a parent box of an all-relatives diagram: the
    // sole-ancestor bytes become at most one set byte, the father's side
    // when asked and his box has a sibling sub-tree, else the mother's on
    // the same terms, else neither. False when nothing was to change.
    bool SetKeepNearSide(bool father, bool mother);
    // The box of this tree from which `other` hangs (through anchor boxes),
    // with the other-families byte of the sub-tree hanging from it; null
    // when `other` does not hang below this tree.
    CRtNodeAnc *FindAnchorBoxTo(const CRtTree *other, bool *otherFamilies) const;
    // The nearest tree holding both this tree and `other` (either may be
    // it); null when there is none.
    const CRtTree *FindCommonTree(const CRtTree *other) const;
    // The sub-tree of `owner` that this tree hangs in, with its code: 8 the
    // sibling sub-tree of the owner's father box, 9 of its mother box, 10
    // the father's other-families sub-tree, 11 the mother's; null (code 0)
    // otherwise.
    const CRtTree *RelationTo(const CRtTree *owner, int *code) const;

    bool HasShownBox() const;
    CRtSet *FirstShownSet() const;
    // Calls fn on every box of this tree (not of its sub-trees).
    template<typename Fn> void ForEachBox(Fn &&fn) const;
    void ForEachSubTree(const std::function<void(CRtTree &)> &fn) const;

    CRtTreeGroup *group;          // not owned
    CRtNodeAnc *anchor;           // the box a sub-tree hangs from; not owned
    bool motherSide = false;
    CIndRec *rootPerson = nullptr;
    CFamRec *rootFamily = nullptr;
    CRtNode *rootBox = nullptr;   // not owned
    std::vector<std::unique_ptr<CRtSet>> sets;   // top sets, owned
    CRtParentPair parents;
    int baseGeneration = -1;
    bool otherFamilies = false;
    bool soleAncFatherSide = false, soleAncMotherSide = false;
    bool boxesChanged = false;
    CRtGenRows rows;

    // Layout fields.
    int originX = 0, originY = 0;
    int horizontalOffset = 0;     // relative to the owner tree during arrangement
    int handOffset = 0;           // a sub-tree's hand-made shift across from its place (fixed-point drags)
    // A sibling sub-tree (all relatives) whose hidden root has a free way up
    // from its anchor: the anchor line runs straight up to the tree's bar.
    // Set by every layout, never stored.
    bool straightLine = false;
    // Where a sibling sub-tree's hidden root stands in its row after the
    // last layout (the box itself keeps its stored place). Never stored.
    int rootPointX = 0;
    // How far the tree's root row stands below its band's place in the last
    // layout (its root-row offset, and for rows detached from the bands how
    // far they stayed behind when the bands moved up since), and the latter
    // alone. The root row's band makes room for both, so the rows below it,
    // and every other tree's rows in the bands below, go down with the band
    // and nothing overlaps the lowered or pinned rows. Never stored.
    int rowsShift = 0;
    int rowsPin = 0;

    // The tree's rows as a whole (rtnodestates.cpp). Detached, they keep
    // their place: the band offset holds how far below the group's vertical
    // origin the root row's band's pin edge (CRtBand::PinEdge) stood, and
    // the layout keeps the rows there. Attached, they follow the bands again; with `resetOffset`
    // the root-row offset goes too. Each returns whether anything changed.
    bool DetachRows();
    bool AttachRows(bool resetOffset);
    bool RowsAttached() const { return rowsFollowBands; }
    // How far the root row is lowered below its band's place by hand (the
    // root-row offset, never negative); its band grows by as much.
    int RootRowDrop() const { return rootRowOffset > 0 ? rootRowOffset : 0; }

    // Kept for the tree record (see rtrecords.h): values the layout of a
    // saved diagram carries and a new tree starts with.
    int minShift = 0;
    bool minShiftValid = false;
    int bandOffset = 0;
    int parentsOffsetX = 0, parentsOffsetY = 0;
    bool parentsFollow = true;
    int setXOffset = 0, rootRowOffset = 0;
    bool rowsFollowBands = true;
    // The pair-spreading byte handed to the parents pairs (1 for new trees):
    // set, a couple whose ancestors collide is spread by moving the partners
    // apart; clear, the partners stay side by side and their own parents
    // move apart instead.
    quint8 parentsPlacement = 1;
    quint16 treeFlags = 0;         // 0x1: top sets keep the order the user chose
    int spareInt = 0;
    int spareFlag = 0;
    quint8 solePlacement = 0;      // where a sole ancestor's sub-tree stands
};

// A generation band: one per absolute generation, and with "Style-Rels"
// one per sub-tree level within it (its sub-key). The group keeps its bands
// in one chain from the lowest generation up, within a generation by sub-key;
// a band stands on the one before it in the chain.
struct CRtBand
{
    int generation = 0;
    int subKey = 0;
    int height = 0;          // the largest extent A of its rows (at least the minimum band height)
    int alignedExtent = 0;   // the largest extent B of its rows
    int top = 0;             // diagram units, y up
    int spare = -1;
    bool hasVisible = false;
    // The rows it holds: tree and the generation inside the tree.
    std::vector<std::pair<const CRtTree *, int>> rows;
    // The edge rows detached from the bands are kept against: the band's
    // top, less for a band above generation 0 the room lowered root rows
    // took in it (bands there stack upward from generation 0, so that room
    // raises their top while the lowered rows themselves stay).
    int room = 0;   // of the height, what the lowering of root rows added
    int PinEdge() const { return generation > 0 ? top - room : top; }
};

// Drawn connector between boxes, as the layout claims it.
enum RtLineKind : int {
    kLineCouple = 0,        // between partners
    kLineChild = 1,         // child up to its parents' family line
    kLineParents = 2,       // an ancestor couple (or lone parent) down to its child
    kLineAnchor = 3,        // an ancestor up to the parents shown in its sibling sub-tree
    kLineDuplicate = 4,     // between two family boxes of one person
};

struct CRtLine
{
    int kind = kLineCouple;
    bool dotted = false;
    // Couple lines: the "Marr Status Line" style (1 crossed, 2 dotted);
    // duplicate lines: "Duplicate Line" (0 solid, 1 zigzag, 2 dotted, 3 two dotted).
    int style = 0;
    // Drawn with the crossing-line pen ("Xing Line Type", the dotted lines'
    // colour and thickness): the pieces of a sibling sub-tree's anchor line
    // that run across other lines.
    bool crossing = false;
    std::vector<QPoint> points;
    std::vector<QPoint> lower;   // couple lines, duplicate style 3: the second line below `points`
    std::vector<QPoint> mark;    // couple style 1: the diagonal stroke across both lines
    int midX = 0;                // couple lines: where the child's line meets them
    // Route drawing: 0 the whole line, 1 only the part from the left box to
    // `midX`, 2 only the part from `midX` to the right box.
    int half = 0;
    const CRtNode *from = nullptr;   // the box the line starts at (not owned)
    const CRtNode *to = nullptr;     // the box (or one partner of the couple) it ends at
    const CRtNode *to2 = nullptr;    // the other partner, when the line ends on a couple line
};

// A relationship route the window highlights: the boxes on it carry its id.
struct CRtRoute
{
    int id = 0;
    QRgb colour = 0xff00c000;
    int width = 8;   // quarter points
    int kind = 0;    // 1: drawn with the window's dotted line rule
};

// One drawing pass over a tree group, in row order: for every tree, its rows
// from the highest ancestor row down, each row's boxes left to right, a set's
// family and spouse boxes as one unit; every unit draws its own lines, then
// its boxes. A pass can be drawn in slices (CRtTreeGroup::DrawPass) and ends
// with the expansion buttons, the route highlights and the focus frame.
struct CRtDrawPass
{
    struct Unit
    {
        size_t firstBox = 0, endBox = 0;     // into boxes
        size_t firstLine = 0, endLine = 0;   // into lineOrder
    };
    std::vector<Unit> units;
    std::vector<const CRtNode *> boxes;
    std::vector<CRtLine> lines;
    std::vector<quint32> lineOrder;   // lines by unit; a unit's range indexes this
    size_t next = 0;          // the next unit to draw
    bool finished = false;    // the closing parts are drawn
};

// Host services of the diagram window that the engine asks for.
class CRtDiagramHost
{
public:
    virtual ~CRtDiagramHost() = default;
    // The parent family the diagram follows for a person.
    virtual CFamRec *ChooseParentFamily(CIndRec *person) = 0;
    // A zig-zag (the stretchy line between two boxes of one person) from
    // `from` to `to` in the layout frame, turned by `orientation`, with the
    // pen already on the painter; half step and half swing in diagram units.
    // The default draws the points of RtZigzagPoints.
    virtual void DrawZigzagLine(QPainter &painter, const CRtOrientation &orientation, QPoint from, QPoint to,
                                int halfStep, int halfSwing);
};

// The corners of a zig-zag along x from `start` to `end` (layout frame):
// the start, then every 2 half steps a corner half a swing above or below
// the line (first above), the last one cut back to end at `end`'s x on the
// slope it was on. Half step and swing are at least 1.
std::vector<QPoint> RtZigzagPoints(QPoint start, QPoint end, int halfStep, int halfSwing);
// Those points drawn through the orientation with the painter's pen.
void RtDrawZigzag(QPainter &painter, const CRtOrientation &orientation, QPoint from, QPoint to, int halfStep,
                  int halfSwing);

// Builders the refresh shares with the build (rtbuild.cpp): a set of the
// person with its family boxes closed, and one family box made ready.
std::unique_ptr<CRtSet> RtBuildClosedSet(CRtTree &tree, CRtNodeFam *parentBox, CIndRec *person, bool visible,
                                         int generation);
void RtInitFamilyBox(CRtSet &set, CRtNodeFam &box, bool visible, bool current, CFamRec *family, bool several,
                     bool force, bool afterCurrent);

// A number never given out before (on this thread).
unsigned RtNextLayoutSerial();

class CRtTreeGroup : public CRtLayer
{
public:
    // The options are read, not owned; they must outlive the group.
    explicit CRtTreeGroup(const CTreeOpts *options, CRtDiagramHost *host = nullptr);
    ~CRtTreeGroup();
    CRtTreeGroup(const CRtTreeGroup &) = delete;
    CRtTreeGroup &operator=(const CRtTreeGroup &) = delete;

    // Root a family (the couple); non-zero on success.
    int BuildFromRoot(CFamRec *family, int ancGens, int descGens);
    // Root a person with the given parents' family (or the host's choice).
    int BuildFromRootCouple(CIndRec *person, CFamRec *parents, int ancGens, int descGens);

    // Bands, then every tree placed and the sub-trees arranged.
    bool Relayout();
    void RebuildBands();
    // The deferred proxy decision of sibling sub-trees, once positions are
    // known; true when a proxy was shown or hidden (the caller lays out again).
    bool ProxyPass();

    // Every visible box of every tree.
    std::vector<const CRtNode *> VisibleBoxes() const;
    int BoxCount() const;
    // The connectors as the layout places them.
    std::vector<CRtLine> CollectLines() const;
    // The band of a generation and sub-key; null when there is none.
    const CRtBand *Band(int absGeneration, int subKey = 0) const;
    // The band a box stands in.
    const CRtBand *BandOf(const CRtNode &box) const;
    // The sub-key of a tree's rows: 0, or with "Style-Rels" the tree's base
    // generation (less one for an other-families tree).
    int SubKeyOf(const CRtTree &tree) const;
    // Every band, in chain order (lowest generation first).
    const std::vector<CRtBand> &Bands() const { return m_bands; }
    int LowestBandGeneration() const { return m_bands.empty() ? 0 : m_bands.front().generation; }
    int HighestBandGeneration() const { return m_bands.empty() ? 0 : m_bands.back().generation; }
    // Offset of a band from band 0: for generations 0 and up the heights of
    // the bands before it in the chain from band 0 on, below band 0 minus the
    // heights from band 0 down to the band just above it.
    int BandOffset(int absGeneration, int subKey) const;
    // The heights of the bands between (g, k) and (g - 1, k) in the chain.
    int GapAbove(int absGeneration, int subKey) const;
    // Heights from the rows' extents (a band with a visible box at least
    // `minBandHeight`), then tops from band 0 at the group's vertical origin.
    void SetBandPositions();
    int minBandHeight = 0;   // the window's; 0 for none

    CFamRec *GetParentFamily(CIndRec *person) const;
    const CTreeOpts &Options() const { return *m_options; }
    CRtDiagramHost *Host() const { return m_host; }

    // Layer operations. Drawing: the connectors, then every visible box
    // (through the person boxes when set, else plain frames). Hit codes:
    // 0 nothing, 1 a family or spouse box, 3 a family box's expansion button,
    // 12 an ancestor box or its button, and with the record's test-lines byte
    // 9 a children bar, 10 a parents' line, 11 the line to a sibling sub-tree.
    bool Draw(QPainter &painter, const QRect &clip) override;
    // Whether the painter draws the group so small (a standard box a few
    // pixels high or less) that boxes are drawn as marks of at least one
    // pixel, without text or lines: the whole Everyone diagram of a large
    // file is hundreds of thousands of boxes, each too small to read.
    bool IsOverviewScale(const QTransform &toDevice) const;
    void DrawOverview(QPainter &painter, const QRect &clip) const;
    // The same marks set in a picture of the painter's device (transparent
    // where nothing is; OverviewImage makes it), so that every group of a
    // diagram of many trees shares one picture drawn once.
    static QImage OverviewImage(const QPainter &painter);
    void MarkOverview(QImage &marks, const QTransform &toDevice, const QRect &clip) const;
    // A pass over what is shown now (rtdraw.cpp).
    CRtDrawPass BeginDrawPass() const;
    // Draws the pass on from where it stands. After every unit (a set, an
    // ancestor box) `passCheck` is asked, unless `printing`: 0 go on, 1 end
    // this slice, 2 abandon the pass (a zoom key is waiting). 1: the pass is
    // complete; 0: a slice ended, more to draw; -1: abandoned.
    int DrawPass(CRtDrawPass &pass, QPainter &painter, const QRect &clip);
    std::function<int()> passCheck;   // the window's; empty: never stop
    // Changes with every layout and differs between groups: a pass kept
    // across event-loop turns is drawn on only while it is unchanged.
    unsigned layoutSerial = RtNextLayoutSerial();
    bool printing = false;            // while set, a pass is never stopped
    int HitTest(CRtHitInfo &hit, QPoint point) override;
    // Where a box's expansion button stands (layout frame) and its radius;
    // false for a box without one.
    bool ExpansionButtonOf(const CRtNode &box, QPoint *centre, int *radius) const;
    // The bounds of every visible box (empty without one).
    RtRect GetRect() const override;
    // Moves the origin by a distance in the drawing frame (turned into the
    // layout frame); the caller lays out again (rtgroupops.cpp).
    void Move(int dx, int dy) override;
    // The same for a group laid out at its origin and not changed since:
    // its boxes, bands and trees go where a layout at the moved origin
    // would put them (placed boxes across and down, the others only down
    // with their bands), without laying it out again (rtlayout.cpp).
    void MoveLaidOut(int dx, int dy);
    // The second half of MoveLaidOut, for moves made with Move: the boxes of
    // a group laid out before its origin was moved by (dx, dy) in all.
    void SettleMove(int dx, int dy);
    // The origin in the layout frame, and a move of it in that frame.
    QPoint GetOrigin() const { return QPoint(originX, originY); }
    void MoveOrigin(int dx, int dy);
    // Boxes of every band, hidden ones too.
    int CountBoxes() const;
    const CRtBand *FirstBand() const { return m_bands.empty() ? nullptr : &m_bands.front(); }
    const CRtBand *LastBand() const { return m_bands.empty() ? nullptr : &m_bands.back(); }
    // Whether the root record is gone: a family root deleted or without
    // either partner, a person root deleted, or no main tree at all.
    bool IsRootMissing() const;
    // Selects every shown box whose frame meets the rectangle (drawing
    // frame); the boxes newly selected, for the window's selection chain.
    std::vector<CRtNode *> SelectInRect(const RtRect &drawn);
    // The alignment bytes from "Alignment", "Orientation" and "Contents":
    // rows aligned on their tops as drawn, so a bottom-up diagram aligns
    // its layout rows on their bottoms (rtnavigate.cpp).
    void UpdateAlignment(const CTreeOpts &options);
    // Keyboard navigation: the box an arrow key (left 37, up 38, right 39,
    // down 40) moves to from `box`, by the orientation; null for none.
    CRtNode *NavigateBox(const CRtNode *box, int key) const;
    // The shown box before or after `box` in its generation, across trees.
    CRtNode *NeighbourInBand(const CRtNode *box, bool next) const;
    // The shown box of a record: after `after` (to its right in its
    // generation, then in the generations below), else from the highest
    // generation down; null when none.
    CRtNode *FindBox(const CRecordNode *record, const CRtNode *after = nullptr) const;
    int CountVisibleBoxes() const;

    // Moves boxes off page boundaries (rtpages.cpp). The page grid is given
    // in the drawing frame (y up): its top-left corner, the number of
    // columns (`columns`) or rows, and the page size. For each boundary in
    // turn, the boxes within `margin` of it that would fit on one page are
    // noted, and everything from the first of them on (right of it, or
    // below it) moves so that it starts `margin` past the boundary; further
    // boundaries follow while boxes reach past them. True when anything
    // moved. A post-pass: the next layout puts the boxes back.
    bool AvoidPageBreaks(bool columns, QPoint gridTopLeft, int pageCount, int pageWidth, int pageHeight, int margin);

    // One visitor operation on every box of every tree in walk order;
    // false when a box stopped the walk.
    bool VisitBoxes(CRtVisitHost &host, int operation, int argument = 0);
    // "Close Unselected Branches": the main tree's branches without a
    // selected box collapse (rtvisit.cpp); the caller rebuilds the rows and
    // lays out again.
    void CloseUnselectedBranches();

    // Refresh in place after record edits; 0 without a main tree. Sets
    // `treeChanged` when the caller must lay out again; `refreshFailed` or
    // `rebuildNeeded` ask for a rebuild (rtrefresh.cpp).
    int RefreshMain();
    // Converts every tree to a new "Spouse Option" (the options already
    // hold it); the caller lays out again.
    void ChangeSpouseOption(int from, int to);
    bool treeChanged = false;
    bool refreshFailed = false;
    bool rebuildNeeded = false;

    // Every box of every tree measured again (after the scheme or the box
    // sizes changed); the caller lays out again. `force` resizes boxes
    // under "Fixed Layout" too.
    void MeasureAllBoxes(bool force = false);

    CRtPersonBoxes *personBoxes = nullptr;   // the window's; not owned, may be null
    // Set only for the length of a build (CRtLinkedTree::CreateTreeGroups);
    // not owned, may be null.
    const RtSpouseFamilyTable *spouseFamilyTable = nullptr;
    // Set from the options' "Orientation" when the group is made; layout runs
    // top-down and drawing, hit testing and the group's rectangle turn
    // through it.
    CRtOrientation orientation;
    const CRtNode *focusBox = nullptr;       // drawn with the focus frame; not owned, may be null
    // The window's routes, highlighted over the connectors whose boxes all
    // carry the route (a child line needs the child and one parent); not
    // owned, may be null.
    const std::vector<CRtRoute> *routes = nullptr;
    // The connectors of one route, as CollectLines gives them.
    std::vector<CRtLine> RouteLines(int routeId) const;

    std::unique_ptr<CRtTree> mainTree;
    int kind = kKindBoth;
    // A tree added to a diagram of another kind builds as this kind; -1
    // builds as the options' "Contents" say.
    int buildKind = -1;
    bool builtFromFamily = false;
    bool descendantAligned = true;
    bool ancestorAligned = true;
    std::vector<CRtTree *> treeList;   // every tree, left to right; not owned
    int originX = 0, originY = 0;
    int band0Reference = 0;   // vertical value given to the top of band 0

    // Build state.
    bool markingDuplicates = false;
    RtPointerSet ancestorsExpanded;   // individuals (0x40 mark)
    RtPointerSet childrenExpanded;    // families / individuals (0x80 mark)
    bool proxyPassWanted = false;
    // A branch the user opens is being built: its generations are the
    // user's, not the options'.
    bool openingBranch = false;
    bool showHiddenBoxes = false;   // the window's "show hidden boxes" switch

private:
    // Where the lines, the boxes of the rows and their buttons lie (painter
    // frame); null when a pass would draw no box. Of the layout of
    // m_inkSerial (0: none known).
    QRect InkBounds(const std::vector<CRtLine> &lines) const;
    // A pass over the given lines (null: collected).
    CRtDrawPass BeginDrawPass(std::vector<CRtLine> *lines) const;
    // How far what Draw puts round them may reach past those bounds: pens,
    // shadows, zigzags, buttons, frames.
    int InkMargin() const;

    const CTreeOpts *m_options;   // not owned
    CRtDiagramHost *m_host;       // not owned, may be null
    std::vector<CRtBand> m_bands;   // chain order
    unsigned m_inkSerial = 0;
    QRect m_inkBounds;
    friend class CRtLayout;
};

template<typename Fn> void CRtTree::ForEachBox(Fn &&fn) const
{
    std::vector<const CRtSet *> stack;
    for (auto it = sets.rbegin(); it != sets.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const CRtSet *s = stack.back();
        stack.pop_back();
        for (const auto &f : s->boxes) {
            fn(static_cast<CRtNode *>(f.get()));
            if (f->spouse)
                fn(static_cast<CRtNode *>(f->spouse.get()));
        }
        for (auto fb = s->boxes.rbegin(); fb != s->boxes.rend(); ++fb)
            for (auto c = (*fb)->childSets.rbegin(); c != (*fb)->childSets.rend(); ++c)
                stack.push_back(c->get());
    }
    std::vector<const CRtNodeAnc *> anc;
    if (parents.father)
        anc.push_back(parents.father.get());
    if (parents.mother)
        anc.push_back(parents.mother.get());
    while (!anc.empty()) {
        const CRtNodeAnc *a = anc.back();
        anc.pop_back();
        fn(static_cast<CRtNode *>(const_cast<CRtNodeAnc *>(a)));
        if (a->parents.father)
            anc.push_back(a->parents.father.get());
        if (a->parents.mother)
            anc.push_back(a->parents.mother.get());
    }
}
