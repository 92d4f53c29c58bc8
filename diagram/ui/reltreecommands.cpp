// The Diagram menu's box and branch commands: branches, hidden boxes, the
// box states, box and row sizes, box selection and marks, finding the next
// box of a person, moving siblings and spouses in the records, the moving
// mode and the zoom level dialog.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreecommands.h"

#include "core/ui/messageservice.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpicture.h"
#include "diagram/ui/zoomleveldlg.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "query/qkquery.h"
#include "query/ui/markusingqrydlg.h"
#include "ui/colourchooser.h"
#include "ui/commands/commandids.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <set>

namespace C = CommandId;

namespace {

// The size of a box does not count for the size of its row.
constexpr quint32 kBoxNoRowSize = 0x200;
// Spouse order fixed in the diagram (set flags cleared with it).
constexpr quint16 kSetSpouseOrderFlags = kSetUserOrder | kSetOutOfOrder;

const char kNoOtherInstances[] = "No other instances found";
const char kCannotHideRoot[] = "Invalid selection.  You cannot hide the tree root.";
const char kNoUnexpanded[] = "No unexpanded branches found.";
const char kButtonsShown[] = "Expansion buttons will be displayed.";
const char kAutosizeDisabled[] = "Box Autosizing is disabled.  Do you wish to enable it?";
const char kPicturesAtSide[] =
    "Pictures can only be scaled when positioned at the side of the text (see Pictures tab of Diagram Options).";
const char kCheckDuplicates[] =
    "Checking for duplicates will be enabled (if not already enabled) and duplicate family branches will be closed.";
const char kSiblingContext[] =
    "It is not possible to establish from the context how the selected sibling should be moved.  Change diagram "
    "options to display spouses, and then repeat the required sibling move.";
const char kSiblingError[] = "An error has occurred.  Cannot move sibling.";
const char kSiblingAutoOrder[] =
    "The Diagram Window normally automatically displays siblings in the same order in which they  are listed in "
    "their family record (the 'recorded order'), and updates the display appropriately if the recorded order of "
    "siblings changes.  This is called 'Auto Display Ordering'.  For these siblings, however, Auto Display Ordering "
    "has been disabled.  Before you can re-order these siblings, Auto Display Ordering must be re-enabled for them.  "
    "Do you wish to re-enable it now?";
const char kSpouseAutoOrder[] =
    "The Diagram Window normally automatically displays spouses in the same order in which they  are listed in a "
    "person's record (the 'recorded order'), and updates the display appropriately if the recorded order of spouses "
    "changes.  This is called 'Auto Display Ordering'.  For these spouses, however, Auto Display Ordering has been "
    "disabled.  Before you can re-order these spouses, Auto Display Ordering must be re-enabled for them.  Do you "
    "wish to re-enable it now?";
const char kDefaultsSaved[] = "Options have been saved as the new defaults";
const char kRestoreDiagram[] =
    "All options for the current diagram will revert to their installation defaults and the diagram will be "
    "rebuilt.  All existing trees will be discarded and a new tree will be created.  Other diagram elements (added "
    "lines, text boxes, pictures, etc) will be retained.  Do you wish to proceed?";
const char kRestoreChart[] =
    "Careful!  If you proceed all options for the current diagram will revert to their installation defaults and "
    "the diagram will be rebuilt.  This means that all existing trees will be discarded and a new tree will be "
    "created.  Other diagram elements (added lines, text boxes, pictures, etc) will be retained.  Proceed anyway?";
const char kRestoreForFuture[] =
    "Do you wish to use the installation defaults as the options for future diagrams too?";
const char kSpousesHidden[] =
    "One or more spouses are not currently visible.  Before you can change the order of spouses, all spouses must "
    "be visible.  To show hidden boxes, click on \"Show Hidden Boxes\" on the Diagram menu.\n";

QString Text(const char *text)
{
    return QString::fromUtf8(text);
}

// Closes an undo step on every way out.
struct UndoStepScope
{
    explicit UndoStepScope(int kind) { CUndoLog::BeginStep(kind); }
    ~UndoStepScope() { CUndoLog::EndStep(); }
};

// The box whose branch a box opens and closes: a spouse box's family box.
CRtNode *ExpansionBox(CRtNode *box)
{
    return box ? box->GetOwnerBox() : nullptr;
}

bool CanOpen(const CRtNode *box)
{
    if (!box || box->expansion != kExpHidden)
        return false;
    if (box->GetBoxKind() == kBoxAncestor)
        return static_cast<const CRtNodeAnc *>(box)->CanExpand();
    if (box->GetBoxKind() == kBoxFamily)
        return static_cast<const CRtNodeFam *>(box)->CanExpand();
    return false;
}

bool Toggle(CRtNode *box)
{
    if (box->GetBoxKind() == kBoxAncestor)
        return static_cast<CRtNodeAnc *>(box)->ToggleExpansion();
    if (box->GetBoxKind() == kBoxFamily)
        return static_cast<CRtNodeFam *>(box)->ToggleExpansion();
    return false;
}

// Opens every closed branch from a box over `generations` rows; how many
// branches were opened.
int OpenAll(CRtNode *box, int generations)
{
    if (!box || generations <= 0)
        return 0;
    int opened = 0;
    if (box->GetBoxKind() == kBoxFamily) {
        auto *f = static_cast<CRtNodeFam *>(box);
        if (f->expansion == kExpHidden && f->CanExpand() && f->SetChildrenShown(true))
            ++opened;
        if (f->expansion == kExpShown)
            for (const auto &set : f->childSets)
                for (const auto &b : set->boxes)
                    opened += OpenAll(b.get(), generations - 1);
    } else if (box->GetBoxKind() == kBoxAncestor) {
        auto *a = static_cast<CRtNodeAnc *>(box);
        if (a->expansion == kExpHidden && a->CanExpand() && a->ExpandParents(true))
            ++opened;
        if (a->expansion == kExpShown)
            for (CRtNodeAnc *p : {a->parents.father.get(), a->parents.mother.get()})
                opened += OpenAll(p, generations - 1);
    }
    return opened;
}

// Closes the open branches below a family box (above an ancestor box) that
// hold no selected box; whether the box's own branch holds one.
bool IsVertical(const CRtNode *box)
{
    return !box->tree->group->orientation.Turned();
}

// Sets a box's size in the layout frame and fixes it.
void SetBoxSize(CRtNode *box, int width, int height)
{
    box->rect.right = box->rect.left + width;
    box->rect.bottom = box->rect.top - height;
    box->width = width;
    box->height = height;
    box->flags |= kBoxFixedSize;
}

} // namespace

struct CRelTreeView::CommandWaitCursor
{
    CommandWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CommandWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// ---------------------------------------------------------------------------
// Queries over the layer list

std::vector<CRtTree *> CRelTreeBoxCommands::AllTrees() const
{
    std::vector<CRtTree *> trees;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            for (CRtTree *t : static_cast<CRtTreeGroup *>(l.get())->treeList)
                trees.push_back(t);
    return trees;
}

CRtLayer *CRelTreeBoxCommands::FindLayerOfKind(int kind) const
{
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kind)
            return l.get();
    return nullptr;
}

CRtLayer *CRelTreeBoxCommands::FindFirstSelectedItem() const
{
    for (const auto &l : m_view.m_layers)
        if (l->Kind() != kLayerTreeGroup && l->IsSelected())
            return l.get();
    return nullptr;
}

std::vector<CRtNode *> CRelTreeBoxCommands::VisibleSelectedBoxes() const
{
    std::vector<CRtNode *> out;
    for (CRtNode *b : m_view.m_selBoxes)
        if (b->visible)
            out.push_back(b);
    return out;
}

void CRelTreeBoxCommands::RebuildAllRows()
{
    for (CRtTree *t : AllTrees())
        t->rows.Build(*t);
}

void CRelTreeBoxCommands::AfterTreesChanged(bool rows, bool edited)
{
    if (rows)
        RebuildAllRows();
    if (edited)
        m_view.m_edited = true;
    m_view.RelayoutTrees();
    PruneSelection();
    m_view.m_fullRepaint = true;
    m_view.Geometry().m_scrollDirty = true;
    m_view.viewport()->update();
    emit m_view.titleChanged();
}

void CRelTreeBoxCommands::ChangeFlagsOnAllBoxes(quint32 bits, bool set, const std::unordered_set<const CRecordNode *> *records)
{
    CommandWaitCursor wait;
    for (CRtTree *t : AllTrees())
        t->ForEachBox([&](CRtNode *b) { b->ChangeFlags(bits, set, records); });
    m_view.viewport()->update();
}

void CRelTreeBoxCommands::ChooseSizingOrientation(bool *vertical, bool *mixed) const
{
    bool anyVertical = false, anyHorizontal = false;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup) {
            const bool turned = static_cast<const CRtTreeGroup *>(l.get())->orientation.Turned();
            anyHorizontal = anyHorizontal || turned;
            anyVertical = anyVertical || !turned;
        }
    *mixed = anyVertical && anyHorizontal;
    if (anyVertical != anyHorizontal)
        *vertical = anyVertical;
    else
        *vertical = m_view.m_opts.orientation != 1 && m_view.m_opts.orientation != 2;
}

// ---------------------------------------------------------------------------
// Branches

bool CRelTreeBoxCommands::EnsureExpansionButtons()
{
    if (m_view.m_opts.showExpansionButtons)
        return true;
    if (UtMessageBox(&m_view, Text(kButtonsShown), QString(), kMbOkCancel) != kIdOk)
        return false;
    m_view.ToggleExpansionButtons();
    return true;
}

void CRelTreeBoxCommands::ToggleBranch(CRtNode *box)
{
    if (!box)
        return;
    m_view.m_branchesToggled = true;
    CommandWaitCursor wait;
    Toggle(box);
    m_view.RelayoutTrees();
    PruneSelection();
    m_view.Geometry().m_scrollDirty = true;
    m_view.viewport()->update();
}

void CRelTreeBoxCommands::ExpandAllLevels()
{
    if (m_view.m_selBoxes.size() != 1 || !EnsureExpansionButtons())
        return;
    CRtNode *box = m_view.m_selBoxes.front();
    int opened = 0;
    {
        CommandWaitCursor wait;
        opened = OpenAll(ExpansionBox(box), 1000);
        if (opened) {
            AfterTreesChanged(true, true);
            BringBoxIntoView(box, false);
        }
    }
    if (!opened)
        UtMessageBox(&m_view, Text(kNoUnexpanded));
}

void CRelTreeBoxCommands::CloseUnselectedBranches()
{
    CommandWaitCursor wait;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            static_cast<CRtTreeGroup *>(l.get())->CloseUnselectedBranches();
    AfterTreesChanged(true, true);
}

// ---------------------------------------------------------------------------
// Hidden boxes

void CRelTreeBoxCommands::HideSelected()
{
    if (m_view.m_selBoxes.empty())
        return;
    CommandWaitCursor wait;
    const bool hide = std::any_of(m_view.m_selBoxes.begin(), m_view.m_selBoxes.end(),
                                  [](const CRtNode *b) { return !(b->flags & kBoxHiddenBox); });
    // A tree's own root cannot be hidden: nothing changes then.
    for (const CRtNode *b : m_view.m_selBoxes)
        if (hide && (b->flags & kBoxRoot || b == b->tree->rootBox) && !b->tree->anchor) {
            UtMessageBox(&m_view, Text(kCannotHideRoot));
            return;
        }
    const std::vector<CRtNode *> boxes = m_view.m_selBoxes;
    bool changed = false;
    for (CRtNode *b : boxes)
        if (bool(b->flags & kBoxHiddenBox) != hide)
            changed = b->Hide(hide, m_showHiddenBoxes) || changed;
    if (!hide)
        for (CRtNode *b : boxes)
            b->visible = true;
    if (changed)
        AfterTreesChanged(true, true);
}

void CRelTreeBoxCommands::SetShowHiddenBoxes(bool show)
{
    m_showHiddenBoxes = show;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            static_cast<CRtTreeGroup *>(l.get())->showHiddenBoxes = show;
    // Hidden boxes whose place in the tree is shown appear (or go again).
    for (CRtTree *t : AllTrees())
        t->ForEachBox([&](CRtNode *b) {
            if (!(b->flags & kBoxHiddenBox))
                return;
            bool placeShown = true;
            if (b->GetBoxKind() == kBoxAncestor) {
                const CRtParentPair *link = static_cast<CRtNodeAnc *>(b)->childLink;
                const CRtNode *child = link ? link->owner : nullptr;
                placeShown = !child || (child->visible && child->expansion == kExpShown);
            } else if (b->GetBoxKind() == kBoxFamily || b->GetBoxKind() == kBoxSpouse) {
                const CRtNodeFam *f = b->GetBoxKind() == kBoxFamily ? static_cast<CRtNodeFam *>(b)
                                                                     : static_cast<CRtNodeSpoz *>(b)->owner;
                const CRtNodeFam *parent = f && f->set ? f->set->parentBox : nullptr;
                placeShown = parent ? parent->ShownOrSpouseShown() && parent->expansion == kExpShown
                                    : (!t->anchor || t->anchor->visible);
            }
            b->visible = show && placeShown;
        });
    AfterTreesChanged(true, false);
}

// ---------------------------------------------------------------------------
// Box states

bool CRelTreeBoxCommands::BoxStateToggle(int id)
{
    if (m_view.m_selBoxes.empty())
        return false;
    if (id == C::DiagramAutosizeBox && m_view.m_opts.fixedLayout) {
        if (UtMessageBox(&m_view, Text(kAutosizeDisabled), QString(), kMbOkCancel) == kIdOk) {
            m_view.m_opts.fixedLayout = false;
            m_view.FullRelayout();
        }
        return true;
    }
    CommandWaitCursor wait;
    std::vector<CRtTree *> trees;
    auto touch = [&trees](CRtNode *b) {
        if (std::find(trees.begin(), trees.end(), b->tree) == trees.end())
            trees.push_back(b->tree);
    };
    auto any = [this](auto pred) { return std::any_of(m_view.m_selBoxes.begin(), m_view.m_selBoxes.end(), pred); };
    switch (id) {
    case C::DiagramAlignInRow:
    case C::DiagramAttachToRow: {
        // Any box off its row puts every selected box back; otherwise all
        // leave it. A detached box keeps its place; an aligned one moves to
        // its row's edge.
        const bool align = id == C::DiagramAlignInRow;
        auto state = [align](const CRtNode *b) { return align ? b->IsRowAligned() : b->IsAttached(); };
        const bool on = any([&state](const CRtNode *b) { return !state(b); });
        // Copied: aligning one box may reposition others of the selection.
        const std::vector<CRtNode *> boxes(m_view.m_selBoxes.begin(), m_view.m_selBoxes.end());
        for (CRtNode *b : boxes)
            if (state(b) != on) {
                if (align)
                    b->SetRowAligned(on);
                else
                    b->SetAttached(on);
                touch(b);
            }
        if (!trees.empty())
            m_view.m_edited = true;
        break;
    }
    case C::DiagramSizeAffectsRow: {
        const bool clear = any([](const CRtNode *b) { return b->flags & kBoxNoRowSize; });
        for (CRtNode *b : m_view.m_selBoxes)
            if (bool(b->flags & kBoxNoRowSize) == clear) {
                b->ChangeFlags(kBoxNoRowSize, !clear);
                if (!clear)
                    b->SetAttached(false);
                touch(b);
            }
        break;
    }
    case C::DiagramAutosizeBox: {
        const bool clear = any([](const CRtNode *b) { return b->flags & kBoxFixedSize; });
        for (CRtNode *b : m_view.m_selBoxes)
            if (bool(b->flags & kBoxFixedSize) == clear) {
                b->ChangeFlags(kBoxFixedSize, !clear);
                if (clear && b->picture)
                    b->picture->freeSize = true;
                touch(b);
            }
        break;
    }
    default: return false;
    }
    if (!trees.empty()) {
        m_view.RemeasureBoxes();
        m_view.RelayoutTrees();
        m_view.m_fullRepaint = true;
        m_view.viewport()->update();
    }
    return true;
}

bool CRelTreeBoxCommands::KeepNearParentsState(bool *enabled, bool *checked) const
{
    *enabled = *checked = false;
    if (m_view.m_selBoxes.size() == 1 && m_view.m_selBoxes.front()->GetBoxKind() == kBoxAncestor) {
        // A parent box of a tree's root row in an all-relatives diagram:
        // its sibling sub-tree kept on its side.
        const CRtNode *box = m_view.m_selBoxes.front();
        const CRtTree *t = box->tree;
        const bool father = box == t->parents.father.get(), mother = box == t->parents.mother.get();
        if (t->group->kind != kKindAllRelatives || (!father && !mother))
            return false;
        *enabled = true;
        *checked = father ? t->soleAncFatherSide : t->soleAncMotherSide;
        return true;
    }
    if (m_view.m_selBoxes.size() != 1 || m_view.m_selBoxes.front()->GetBoxKind() != kBoxFamily)
        return false;
    const auto *f = static_cast<const CRtNodeFam *>(m_view.m_selBoxes.front());
    if (!f->set || f->set->GetCurrentBox() != f)
        return false;
    const bool applies = f->set->parentBox || f->generation == 0;
    *enabled = applies;
    *checked = applies && (f->set->flags & kSetKeepNear);
    return applies;
}

void CRelTreeBoxCommands::KeepNearParents()
{
    bool enabled = false, checked = false;
    if (!KeepNearParentsState(&enabled, &checked))
        return;
    if (m_view.m_selBoxes.front()->GetBoxKind() == kBoxAncestor) {
        CRtNode *box = m_view.m_selBoxes.front();
        const bool father = box == box->tree->parents.father.get();
        if (box->tree->SetKeepNearSide(father && !checked, !father && !checked))
            AfterTreesChanged(false, true);
        return;
    }
    CRtSet *set = static_cast<CRtNodeFam *>(m_view.m_selBoxes.front())->set;
    if (!checked) {
        // Only one family of a sibling group is kept near its parents.
        const auto &siblings = set->parentBox ? set->parentBox->childSets : set->tree->sets;
        for (const auto &s : siblings)
            s->SetFlags(kSetKeepNear, false);
        if (set->parentBox)
            set->parentBox->childrenOffset = 0;
    }
    set->SetFlags(kSetKeepNear, !checked);
    AfterTreesChanged(false, true);
}

// ---------------------------------------------------------------------------
// Box and row sizes

void CRelTreeBoxCommands::MakeAllBoxesSameSize(bool perRow)
{
    CommandWaitCursor wait;
    bool vertical = true, mixed = false;
    ChooseSizingOrientation(&vertical, &mixed);
    if (!perRow) {
        int largest = 0;
        std::vector<CRtNode *> boxes;
        // Only the trees of the chosen orientation.
        for (CRtTree *t : AllTrees())
            t->ForEachBox([&](CRtNode *b) {
                if (b->visible && IsVertical(b) == vertical) {
                    largest = std::max(largest, b->rect.Height());
                    boxes.push_back(b);
                }
            });
        for (CRtNode *b : boxes)
            SetBoxSize(b, b->rect.Width(), largest);
    } else {
        for (CRtTree *t : AllTrees()) {
            auto sizeRow = [](const CRtGenRows::Row &row) {
                int largest = 0;
                for (const CRtNode *b : row.boxes)
                    if (b->visible)
                        largest = std::max(largest, b->rect.Height());
                if (largest > 0)
                    for (CRtNode *b : row.boxes)
                        if (b->visible)
                            SetBoxSize(b, b->rect.Width(), largest);
            };
            for (const auto &row : t->rows.ancestorRows)
                sizeRow(row);
            for (const auto &row : t->rows.descendantRows)
                sizeRow(row);
        }
    }
    m_view.RemeasureBoxes();
    AfterTreesChanged(false, true);
}

void CRelTreeBoxCommands::ResetAllBoxSizes()
{
    CommandWaitCursor wait;
    for (CRtTree *t : AllTrees())
        t->ForEachBox([](CRtNode *b) {
            b->ChangeFlags(kBoxFixedSize, false);
            if (b->picture)
                b->picture->freeSize = true;
        });
    m_view.RemeasureBoxes();
    AfterTreesChanged(false, true);
}

void CRelTreeBoxCommands::MakeSelectedBoxesSameSize(bool height, bool largest)
{
    CommandWaitCursor wait;
    // Screen height: the layout height in vertical trees, the layout width
    // in sideways ones.
    auto screenSize = [height](const CRtNode *b) {
        return height == IsVertical(b) ? b->rect.Height() : b->rect.Width();
    };
    int target = largest ? 0 : INT_MAX;
    for (const CRtNode *b : m_view.m_selBoxes)
        if (b->visible)
            target = largest ? std::max(target, screenSize(b)) : std::min(target, screenSize(b));
    if (target >= 1 && target <= INT_MAX - 1)
        for (CRtNode *b : m_view.m_selBoxes) {
            if (!b->visible)
                continue;
            if (height == IsVertical(b))
                SetBoxSize(b, b->rect.Width(), target);
            else
                SetBoxSize(b, target, b->rect.Height());
        }
    m_view.RemeasureBoxes();
    AfterTreesChanged(false, true);
}

void CRelTreeBoxCommands::ScalePictures()
{
    if (m_view.m_opts.pictureLayout != 0 && m_view.m_opts.pictureLayout != 1) {
        UtMessageBox(&m_view, Text(kPicturesAtSide));
        return;
    }
    CommandWaitCursor wait;
    // The picture margins above and below it, unless they only separate it
    // from the text.
    const int margin = m_view.m_opts.pictureMarginsMidOnly ? 0 : RtPictureMargin(m_view.m_opts, 0) + RtPictureMargin(m_view.m_opts, 2);
    for (CRtNode *b : m_view.m_selBoxes) {
        if (!b->visible || !b->picture || b->picture->height <= 0)
            continue;
        // The box's screen height: its layout height in vertical trees, its
        // layout width in sideways ones, where the picture's new width then
        // lengthens the box across the rows.
        const bool vertical = IsVertical(b);
        const int h = (vertical ? b->rect.Height() : b->rect.Width()) - margin;
        if (h <= 0)
            continue;
        const int w = RtMulDiv(h, b->picture->width, b->picture->height);
        const int grow = w - b->picture->width;
        if (vertical)
            SetBoxSize(b, b->rect.Width() + grow, b->rect.Height());
        else
            SetBoxSize(b, b->rect.Width(), b->rect.Height() + grow);
        b->picture->width = w;
        b->picture->height = h;
        b->picture->freeSize = false;
    }
    m_view.RemeasureBoxes();
    AfterTreesChanged(false, true);
}

void CRelTreeBoxCommands::MakeAllRowsSameHeight()
{
    CommandWaitCursor wait;
    m_view.Geometry().m_avoidPageBoundaries = false;
    int largest = 0;
    for (CRtTree *t : AllTrees())
        t->ForEachBox([&](CRtNode *b) {
            if (b->visible)
                largest = std::max(largest, b->GetExtentRect().Height());
        });
    m_uniformRowHeight = largest > 0 ? largest + m_view.m_opts.Dim(kDimAlignGapAbove) + m_view.m_opts.Dim(kDimAlignGapBelow) : 0;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            static_cast<CRtTreeGroup *>(l.get())->minBandHeight = m_uniformRowHeight;
    AfterTreesChanged(false, true);
}

// ---------------------------------------------------------------------------
// Selection and marks

void CRelTreeBoxCommands::VisitAllGroups(int operation, const std::function<void(CRtNode *)> &select)
{
    // The window's side of a walk: its selection chain.
    struct Host : CRtVisitHost
    {
        const std::function<void(CRtNode *)> &select;
        std::vector<CRtNode *> &chain;
        Host(const std::function<void(CRtNode *)> &s, std::vector<CRtNode *> &c) : select(s), chain(c) {}
        void SelectBox(CRtNode *box) override { select(box); }
        void DeselectBox(CRtNode *box) override
        {
            box->selected = false;
            std::erase(chain, box);
        }
    } host(select, m_view.m_selBoxes);
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            static_cast<CRtTreeGroup *>(l.get())->VisitBoxes(host, operation);
}

void CRelTreeBoxCommands::SelectBoxes(int how)
{
    CommandWaitCursor wait;
    auto add = [this](CRtNode *b) {
        if (!b->selected) {
            b->selected = true;
            m_view.m_selBoxes.insert(m_view.m_selBoxes.begin(), b);
        }
    };
    switch (how) {
    case C::DiagramSelectAllBoxes:
        VisitAllGroups(kVisitSelectAll, add);
        break;
    case C::DiagramSelectBranchBoxes: {
        // Each selected box's branch: below a family box, above an ancestor box.
        const std::vector<CRtNode *> roots = VisibleSelectedBoxes();
        std::vector<CRtNode *> stack(roots.begin(), roots.end());
        while (!stack.empty()) {
            CRtNode *b = stack.back();
            stack.pop_back();
            if (b->visible)
                add(b);
            if (b->GetBoxKind() == kBoxFamily) {
                auto *f = static_cast<CRtNodeFam *>(b);
                if (f->spouse && f->spouse->visible)
                    add(f->spouse.get());
                for (const auto &s : f->childSets)
                    for (const auto &c : s->boxes)
                        stack.push_back(c.get());
            } else if (b->GetBoxKind() == kBoxAncestor) {
                auto *a = static_cast<CRtNodeAnc *>(b);
                for (CRtNodeAnc *p : {a->parents.father.get(), a->parents.mother.get()})
                    if (p)
                        stack.push_back(p);
            }
        }
        break;
    }
    case C::DiagramInvertSelection:
        VisitAllGroups(kVisitInvert, add);
        break;
    case C::DiagramSelectMarked:
        m_view.SelectBox(nullptr, false);
        VisitAllGroups(kVisitSelectMarked, add);
        break;
    default: break;
    }
    m_view.viewport()->update();
    emit m_view.titleChanged();
}

void CRelTreeBoxCommands::MarkSelected(int how)
{
    if (m_view.m_selBoxes.empty())
        return;
    bool mark = false;
    if (how == C::DiagramMarkBoxes)
        mark = std::any_of(m_view.m_selBoxes.begin(), m_view.m_selBoxes.end(), [](const CRtNode *b) { return !(b->flags & kBoxMarked); });
    for (CRtNode *b : m_view.m_selBoxes)
        b->ChangeFlags(kBoxMarked, mark);
    m_view.viewport()->update();
}

void CRelTreeBoxCommands::MarksUsingQuery()
{
    CQkQuery query;
    CMarkUsingQryDlg dlg(&m_view, &query);
    if (dlg.exec() != QDialog::Accepted)
        return;
    std::unordered_set<const CRecordNode *> records;
    for (CDataNode *node : query.ResultSet())
        if (const auto *record = dynamic_cast<const CRecordNode *>(node))
            records.insert(record);
    ApplyQueryMarks(records, dlg.mark, dlg.clearFirst, dlg.selectMarked);
}

void CRelTreeBoxCommands::ApplyQueryMarks(const std::unordered_set<const CRecordNode *> &records, bool mark,
                                   bool clearFirst, bool selectMarked)
{
    CommandWaitCursor wait;
    if (mark && clearFirst)
        ChangeFlagsOnAllBoxes(kBoxMarked, false);
    ChangeFlagsOnAllBoxes(kBoxMarked, mark, &records);
    if (mark && selectMarked)
        SelectBoxes(C::DiagramSelectMarked);
}

namespace {

// The chooser's items from the diagram's colours and back.
void ColoursToItems(const CTreeOpts &o, std::array<ColourChooserItem, 12> &items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const CTreeColour &c = o.colours[i];
        items[i].colour = Rgb(qRed(c.colour), qGreen(c.colour), qBlue(c.colour));
        items[i].name = QString::fromLatin1(c.name);
        items[i].mayBeTransparent = c.mayBeTransparent;
        items[i].transparent = c.transparent;
        // The selection's "transparent" means the system's highlight colour.
        items[i].systemWording = i == 10;
    }
}

void ItemsToColours(const ColourChooserItem *items, int count, CTreeOpts &o)
{
    for (int i = 0; i < count && i < int(o.colours.size()); ++i) {
        const ColorRef c = items[i].colour;
        o.colours[size_t(i)].colour = qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
        o.colours[size_t(i)].transparent = items[i].mayBeTransparent && items[i].transparent;
    }
}

class ViewColourSink : public CColSink
{
public:
    explicit ViewColourSink(CRelTreeView *view) : m_view(view) {}
    void OnColoursChanged(ColourChooserItem *items, int count) override
    {
        ItemsToColours(items, count, m_view->Options());
        m_view->viewport()->update();
    }
    void OnRestoreDefaults(ColourChooserItem *items, int count) override
    {
        CTreeOpts defaults;
        defaults.SetDefaults(2);
        std::array<ColourChooserItem, 12> d;
        ColoursToItems(defaults, d);
        for (int i = 0; i < count && i < int(d.size()); ++i)
            items[i] = d[size_t(i)];
    }

private:
    CRelTreeView *m_view;
};

} // namespace

void CRelTreeBoxCommands::ChooseColours()
{
    std::array<ColourChooserItem, 12> items;
    ColoursToItems(m_view.m_opts, items);
    bool save = m_view.m_customTypeName.isEmpty();
    ViewColourSink sink(&m_view);
    if (!DoChooseColour(&m_view, items.data(), int(items.size()), &sink, true, &save))
        return;
    ItemsToColours(items.data(), int(items.size()), m_view.m_opts);
    m_view.viewport()->update();
    if (save)
        CRelTreeView::DefaultOptions().CopySection(m_view.m_opts, 2);
}

void CRelTreeBoxCommands::FindNextBox()
{
    if (m_view.m_selBoxes.size() != 1)
        return;
    CRtNode *box = m_view.m_selBoxes.front();
    const CRecordNode *record = box->GetRecord();
    std::vector<CRtTreeGroup *> groups;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            groups.push_back(static_cast<CRtTreeGroup *>(l.get()));
    const auto here = std::find(groups.begin(), groups.end(), box->tree->group);
    CRtNode *found = nullptr;
    if (record && here != groups.end()) {
        found = (*here)->FindBox(record, box);
        for (auto it = here + 1; !found && it != groups.end(); ++it)
            found = (*it)->FindBox(record);
        for (auto it = groups.begin(); !found && it <= here; ++it)
            found = (*it)->FindBox(record);
    }
    if (!found || found == box) {
        UtMessageBox(&m_view, Text(kNoOtherInstances));
        return;
    }
    m_view.SelectBox(found, false);
    BringBoxIntoView(found, false);
    emit m_view.titleChanged();
}

void CRelTreeBoxCommands::CheckForDuplicates()
{
    if (UtMessageBox(&m_view, Text(kCheckDuplicates), QString(), kMbOkCancel) != kIdOk)
        return;
    m_view.m_opts.dupsCheckFor = true;
    const bool autoClose = m_view.m_opts.dupsAutoClose;
    struct Restore
    {
        CTreeOpts &o;
        bool value;
        ~Restore() { o.dupsAutoClose = value; }
    } restore{m_view.m_opts, autoClose};
    m_view.m_opts.dupsAutoClose = true;
    CommandWaitCursor wait;
    // Every later occurrence of a duplicated branch closes; the first stays.
    RefreshDuplicates(true);
    AfterTreesChanged(true, false);
}

// ---------------------------------------------------------------------------
// Move Up and Move Down

bool CRelTreeBoxCommands::CanMoveSelected(bool up) const
{
    if (m_view.m_selBoxes.size() != 1)
        return false;
    const CRtNode *box = m_view.m_selBoxes.front();
    if (box->AbsGeneration() > 0)
        return false;
    if (box->GetBoxKind() == kBoxSpouse) {
        const CRtNodeFam *owner = static_cast<const CRtNodeSpoz *>(box)->owner;
        return owner && (up ? owner->GetPreviousShownSibling() : owner->GetNextShownSibling());
    }
    if (box->GetBoxKind() != kBoxFamily)
        return false;
    const auto *f = static_cast<const CRtNodeFam *>(box);
    if (!f->set)
        return false;
    if (f->set->GetCurrentBox() == f) {
        const auto &siblings = f->set->parentBox ? f->set->parentBox->childSets : f->set->tree->sets;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == f->set)
                return up ? i > 0 : i + 1 < siblings.size();
        return false;
    }
    return up ? f->GetPreviousShownSibling() != nullptr : f->GetNextShownSibling() != nullptr;
}

void CRelTreeBoxCommands::MoveSelected(bool up)
{
    if (!CanMoveSelected(up))
        return;
    CRtNode *box = m_view.m_selBoxes.front();
    CRtNodeFam *f = box->GetBoxKind() == kBoxSpouse ? static_cast<CRtNodeSpoz *>(box)->owner
                                                     : static_cast<CRtNodeFam *>(box);
    if (box->GetBoxKind() == kBoxFamily && f->set->GetCurrentBox() == f) {
        const auto &siblings = f->set->parentBox ? f->set->parentBox->childSets : f->set->tree->sets;
        size_t i = 0;
        while (i < siblings.size() && siblings[i].get() != f->set)
            ++i;
        CRtSet *other = nullptr;
        if (up)
            other = siblings[i - 1].get();
        else if (i + 2 < siblings.size())
            other = siblings[i + 2].get();
        int reason = 0;
        if (!MoveSiblingSet(f->set, other, &reason))
            UtMessageBox(&m_view, reason == 0 ? Text(kSiblingError) : Text(kSiblingContext));
        return;
    }
    // A partner's families: before the previous one, or after the next.
    CRtNodeFam *other = nullptr;
    if (up) {
        other = f->GetPreviousShownSibling();
    } else if (CRtNodeFam *next = f->GetNextShownSibling()) {
        other = next->GetNextShownSibling();
    }
    MoveSpouse(f, other);
}

bool CRelTreeBoxCommands::MoveSiblingSet(CRtSet *set, CRtSet *other, int *reason)
{
    *reason = 0;
    if (!set)
        return false;
    UndoStepScope step(517);
    CRtNodeFam *parent = set->parentBox;
    const bool autoOrderOff = parent ? (parent->flags & 0x40) != 0 : (set->tree->treeFlags & 0x1) != 0;
    if (autoOrderOff) {
        if (UtMessageBox(&m_view, Text(kSiblingAutoOrder), QString(), kMbYesNo) == kIdYes) {
            if (parent)
                parent->ChangeFlags(0x40, false);
            else
                set->tree->treeFlags &= quint16(~0x1);
            CDataNode::BroadcastAndCommit();
        }
        return true;
    }
    CIndRec *child = set->person;
    CIndRec *before = other ? other->person : nullptr;
    CFamRec *family = nullptr;
    if (parent) {
        family = parent->family;
        if (!family && m_view.m_opts.spouseOption != 0)
            return false;
        if (CIndRec *person = parent->Person(); person && !family) {
            int matches = 0;
            for (CFamRec *f = person->GetNextSpouseFamily(nullptr); f; f = person->GetNextSpouseFamily(f))
                if (f->HasChild(child) && (!before || f->HasChild(before))) {
                    family = f;
                    ++matches;
                }
            if (matches != 1) {
                *reason = 1;
                return false;
            }
        }
    } else {
        family = set->tree->rootFamily;
    }
    if (!family)
        return true;
    if (!before && !family->GetNextChild(child)) {
        *reason = 2;
        return false;
    }
    if (!family->MoveChildBefore(child, before))
        return false;
    CDataNode::BroadcastAndCommit();
    return true;
}

void CRelTreeBoxCommands::MoveSpouse(CRtNode *box, CRtNode *other)
{
    if (!box)
        return;
    UndoStepScope step(518);
    if (box->GetBoxKind() == kBoxSpouse)
        box = static_cast<CRtNodeSpoz *>(box)->owner;
    if (!box || box->GetBoxKind() != kBoxFamily)
        return;
    auto *f = static_cast<CRtNodeFam *>(box);
    CRtSet *set = f->set;
    if (!m_showHiddenBoxes)
        for (const auto &b : set->boxes)
            if (!b->visible && (!b->spouse || !b->spouse->visible)) {
                UtMessageBox(&m_view, Text(kSpousesHidden));
                return;
            }
    if (set->flags & kSetUserOrder) {
        if (UtMessageBox(&m_view, Text(kSpouseAutoOrder), QString(), kMbYesNo) == kIdYes) {
            set->SetFlags(kSetSpouseOrderFlags, false);
            CDataNode::BroadcastAndCommit();
            m_view.RebuildDiagram();
        }
        return;
    }
    CIndRec *person = set->person;
    CFamRec *before = other && other->GetBoxKind() == kBoxFamily ? static_cast<CRtNodeFam *>(other)->family : nullptr;
    if (!person || !f->family)
        return;
    bool moved = false;
    if (before)
        moved = person->MoveFamilyLink(f->family, before, true, true);
    else {
        CFamRec *last = nullptr;
        for (CFamRec *g = person->GetNextSpouseFamily(nullptr); g; g = person->GetNextSpouseFamily(g))
            last = g;
        moved = last && last != f->family && person->MoveFamilyLink(f->family, last, true, false);
    }
    if (moved)
        CDataNode::BroadcastAndCommit();
}

// ---------------------------------------------------------------------------
// Moving mode and view

void CRelTreeBoxCommands::ToggleMoveMode()
{
    m_view.SetMoveMode(m_view.Drag().m_moveMode == CRelTreeView::kMoveOff ? CRelTreeView::kMoveBoxBar : CRelTreeView::kMoveOff);
    m_view.viewport()->update();
    emit m_view.titleChanged();
}

void CRelTreeBoxCommands::BringBoxIntoView(const CRtNode *box, bool centre)
{
    if (!box || !box->tree || !box->tree->group)
        return;
    BringRectIntoView(box->tree->group->orientation.ToDrawing(box->rect), centre);
}

void CRelTreeBoxCommands::BringRectIntoView(const RtRect &r, bool centre)
{
    const QSize client = m_view.ClientSize();
    const int margin = 2 * m_view.Selection().HandleSize();
    const int w = std::max(0, client.width() - 2 * margin), h = std::max(0, client.height() - 2 * margin);
    const QPointF tl = m_view.ClientToLogical(QPointF(margin, margin));
    const QPointF br = m_view.ClientToLogical(QPointF(margin + w, margin + h));
    const RtRect v{int(std::lround(tl.x())), int(std::lround(tl.y())), int(std::lround(br.x())),
                   int(std::lround(br.y()))};
    if (centre) {
        m_view.m_fullRepaint = true;
        m_view.ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, client.width() / 2, client.height() / 2, true);
        return;
    }
    int x = 0, cx = 0, y = 0, cy = 0;
    bool horizontal = true, vertical = true;
    if (r.left < v.left && r.right < v.right) {
        x = r.left;
        cx = margin;
    } else if (r.right > v.right && r.left > v.left) {
        x = r.right;
        cx = margin + w;
    } else {
        horizontal = false;
    }
    if (r.top > v.top && r.bottom > v.bottom) {
        y = r.top;
        cy = margin;
    } else if (r.bottom < v.bottom && r.top < v.top) {
        y = r.bottom;
        cy = margin + h;
    } else {
        vertical = false;
    }
    if (!horizontal && !vertical)
        return;
    m_view.m_fullRepaint = true;
    m_view.ScrollPointTo(x, y, cx, cy, true, horizontal && vertical ? 1 : vertical ? 2 : 3);
}

void CRelTreeBoxCommands::OnSetZoomLevel()
{
    CZoomLevelDlg dlg(&m_view);
    dlg.m_zoom = m_view.GetZoomPercent();
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_view.Geometry().SetZoomPercent(dlg.m_zoom);
    m_view.viewport()->update();
}

void CRelTreeBoxCommands::OnViewWholeDiagram()
{
    if (m_view.CountLayers() || m_view.PageBoundariesShown())
        m_view.ViewWholeDiagram();
}

void CRelTreeBoxCommands::OnCentreOnRoot()
{
    if (m_view.CountLayers())
        m_view.CentreOnRoot(true);
}

// ---------------------------------------------------------------------------
// Default options

bool CRelTreeView::SaveOptionsAsDefaults()
{
    if (!CountLayers())
        return false;
    // New diagrams start autosized at 100%, whatever this one shows.
    CTreeOpts &defaults = DefaultOptions();
    defaults.CopySection(m_opts, 0);
    defaults.fixedLayout = false;
    defaults.scaling = 10000;
    if (!defaults.SaveProfileSection(0))
        return false;
    UtMessageBox(this, Text(kDefaultsSaved));
    return true;
}

bool CRelTreeView::RestoreInstallationDefaults()
{
    const bool chart = !m_chartPath.isEmpty();
    if (UtMessageBox(this, Text(chart ? kRestoreChart : kRestoreDiagram), QString(),
                     kMbOkCancel | (chart ? kMbIconError : 0))
        != kIdOk)
        return false;
    {
        CommandWaitCursor wait;
        m_opts.SetDefaults(0);
        RebuildDiagram();
        m_edited = true;
        m_geometry->m_scrollDirty = true;
        OnOptionsChanged(0, false);
    }
    if (UtMessageBox(this, Text(kRestoreForFuture), QString(), kMbYesNo) == kIdYes) {
        CTreeOpts &defaults = DefaultOptions();
        defaults.SetDefaults(0);
        defaults.SaveProfileSection(0);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Command routing

namespace {

const std::set<int> &boxCommandIds()
{
    static const std::set<int> kIds = {
        C::DiagramExpandOneLevel, C::DiagramExpandAllLevels, C::DiagramCloseBranch, C::DiagramCloseUnselected,
        C::DiagramHideSelected, C::DiagramShowHidden, C::DiagramBoxHidden, C::DiagramAutosizeBox,
        C::DiagramAlignInRow, C::DiagramSizeAffectsRow, C::DiagramAttachToRow, C::DiagramKeepNearParents,
        C::DiagramAllBoxesSameHeight, C::DiagramRowBoxesSameHeight, C::DiagramResetBoxSizes,
        C::DiagramSelectedSameHeightMax, C::DiagramSelectedSameHeightMin, C::DiagramSelectedSameWidthMax,
        C::DiagramSelectedSameWidthMin, C::DiagramScalePictures, C::DiagramRowsSameHeight,
        C::DiagramResetRowHeights, C::DiagramMoving, C::DiagramSelectAllBoxes, C::DiagramSelectBranchBoxes,
        C::DiagramInvertSelection, C::DiagramSelectMarked, C::DiagramMarkBoxes, C::DiagramClearSelectedMarks,
        C::DiagramClearAllMarks, C::DiagramFindNextBox, C::DiagramCheckDuplicates, C::MoveUp, C::MoveDown,
        C::DiagramSetZoomLevel, C::DiagramFormat, C::DiagramMarksUsingQuery, C::DiagramChooseColours,
        C::DiagramResetAncestorBars, C::DiagramStatistics};
    return kIds;
}

} // namespace

bool CRelTreeBoxCommands::IsBoxCommand(int id)
{
    return boxCommandIds().count(id) != 0;
}

std::vector<int> CRelTreeBoxCommands::BoxCommands()
{
    return std::vector<int>(boxCommandIds().begin(), boxCommandIds().end());
}

bool CRelTreeView::OnBoxCommand(int id)
{
    if (!CRelTreeBoxCommands::IsBoxCommand(id))
        return false;
    const bool one = m_selBoxes.size() == 1;
    switch (id) {
    case C::DiagramExpandOneLevel:
    case C::DiagramCloseBranch: {
        if (!one || !m_boxCommands->EnsureExpansionButtons())
            break;
        CRtNode *box = ExpansionBox(m_selBoxes.front());
        const bool open = id == C::DiagramExpandOneLevel;
        if (open ? CanOpen(box) : box->expansion == kExpShown) {
            m_boxCommands->ToggleBranch(box);
            m_boxCommands->BringBoxIntoView(box, false);
        }
        break;
    }
    case C::DiagramExpandAllLevels: m_boxCommands->ExpandAllLevels(); break;
    case C::DiagramCloseUnselected:
        if (m_boxCommands->HasTreeLayer())
            m_boxCommands->CloseUnselectedBranches();
        break;
    case C::DiagramHideSelected:
        if (std::any_of(m_selBoxes.begin(), m_selBoxes.end(), [](const CRtNode *b) { return !(b->flags & kBoxHiddenBox); }))
            m_boxCommands->HideSelected();
        break;
    case C::DiagramBoxHidden: m_boxCommands->HideSelected(); break;
    case C::DiagramShowHidden:
        if (m_boxCommands->HasTreeLayer())
            m_boxCommands->SetShowHiddenBoxes(!m_boxCommands->m_showHiddenBoxes);
        break;
    case C::DiagramAutosizeBox:
    case C::DiagramAlignInRow:
    case C::DiagramSizeAffectsRow:
    case C::DiagramAttachToRow: m_boxCommands->BoxStateToggle(id); break;
    case C::DiagramKeepNearParents: m_boxCommands->KeepNearParents(); break;
    case C::DiagramAllBoxesSameHeight:
    case C::DiagramRowBoxesSameHeight:
        if (m_boxCommands->HasTreeLayer())
            m_boxCommands->MakeAllBoxesSameSize(id == C::DiagramRowBoxesSameHeight);
        break;
    case C::DiagramResetBoxSizes:
        if (m_boxCommands->HasTreeLayer())
            m_boxCommands->ResetAllBoxSizes();
        break;
    case C::DiagramSelectedSameHeightMax:
    case C::DiagramSelectedSameHeightMin:
    case C::DiagramSelectedSameWidthMax:
    case C::DiagramSelectedSameWidthMin:
        if (m_selBoxes.size() >= 2)
            m_boxCommands->MakeSelectedBoxesSameSize(id == C::DiagramSelectedSameHeightMax || id == C::DiagramSelectedSameHeightMin,
                                      id == C::DiagramSelectedSameHeightMax || id == C::DiagramSelectedSameWidthMax);
        break;
    case C::DiagramScalePictures:
        if (!m_selBoxes.empty())
            m_boxCommands->ScalePictures();
        break;
    case C::DiagramRowsSameHeight:
        if (m_boxCommands->HasTreeLayer())
            m_boxCommands->MakeAllRowsSameHeight();
        break;
    case C::DiagramResetRowHeights:
        if (m_boxCommands->HasTreeLayer() && m_boxCommands->m_uniformRowHeight) {
            m_boxCommands->m_uniformRowHeight = 0;
            for (const auto &l : m_layers)
                if (l->Kind() == kLayerTreeGroup)
                    static_cast<CRtTreeGroup *>(l.get())->minBandHeight = 0;
            m_boxCommands->AfterTreesChanged(false, true);
        }
        break;
    case C::DiagramMoving: m_boxCommands->ToggleMoveMode(); break;
    case C::DiagramSelectAllBoxes:
    case C::DiagramInvertSelection:
    case C::DiagramSelectMarked:
        if (m_boxCommands->HasTreeLayer())
            m_boxCommands->SelectBoxes(id);
        break;
    case C::DiagramSelectBranchBoxes:
        if (!m_selBoxes.empty())
            m_boxCommands->SelectBoxes(id);
        break;
    case C::DiagramMarkBoxes:
    case C::DiagramClearSelectedMarks: m_boxCommands->MarkSelected(id); break;
    case C::DiagramClearAllMarks:
        if (m_boxCommands->HasTreeLayer())
            m_boxCommands->ChangeFlagsOnAllBoxes(kBoxMarked, false);
        break;
    case C::DiagramFindNextBox: m_boxCommands->FindNextBox(); break;
    case C::DiagramCheckDuplicates:
        if (m_boxCommands->HasTreeLayer())
            m_boxCommands->CheckForDuplicates();
        break;
    case C::MoveUp:
    case C::MoveDown: m_boxCommands->MoveSelected(id == C::MoveUp); break;
    case C::DiagramSetZoomLevel: m_boxCommands->OnSetZoomLevel(); break;
    case C::DiagramFormat: m_boxCommands->OverrideBoxFeatures(); break;
    case C::DiagramChooseColours: m_boxCommands->ChooseColours(); break;
    case C::DiagramResetAncestorBars: m_dragging->ResetSubTreeBars(); break;
    case C::DiagramStatistics:
        if (CountLayers())
            ShowStatistics();
        break;
    case C::DiagramMarksUsingQuery:
        if (m_boxCommands->HasTreeLayer())
            m_boxCommands->MarksUsingQuery();
        break;
    default: return false;
    }
    return true;
}

bool CRelTreeView::OnUpdateBoxCommand(int id, bool *enabled, bool *checked, QString *text)
{
    if (!CRelTreeBoxCommands::IsBoxCommand(id))
        return false;
    const bool trees = m_boxCommands->HasTreeLayer();
    const bool any = !m_selBoxes.empty();
    const bool one = m_selBoxes.size() == 1;
    auto all = [this](auto pred) { return !m_selBoxes.empty() && std::all_of(m_selBoxes.begin(), m_selBoxes.end(), pred); };
    const bool across = m_opts.orientation == 1 || m_opts.orientation == 2;
    const QString row = across ? QStringLiteral("Column") : QStringLiteral("Row");
    const QString height = across ? QStringLiteral("Width") : QStringLiteral("Height");
    *checked = false;
    switch (id) {
    case C::DiagramExpandOneLevel: *enabled = one && CanOpen(ExpansionBox(m_selBoxes.front())); break;
    case C::DiagramExpandAllLevels: *enabled = one && ExpansionBox(m_selBoxes.front())->expansion != kExpNone; break;
    case C::DiagramCloseBranch: *enabled = one && ExpansionBox(m_selBoxes.front())->expansion == kExpShown; break;
    case C::DiagramHideSelected:
    case C::DiagramScalePictures:
    case C::DiagramSelectBranchBoxes:
    case C::DiagramMarkBoxes: *enabled = any; break;
    case C::DiagramBoxHidden:
        *enabled = any;
        *checked = all([](const CRtNode *b) { return b->flags & kBoxHiddenBox; });
        break;
    case C::DiagramShowHidden:
        *enabled = trees;
        *checked = trees && m_boxCommands->m_showHiddenBoxes;
        break;
    case C::DiagramAutosizeBox:
        *enabled = any;
        *checked = !m_opts.fixedLayout && all([](const CRtNode *b) { return !(b->flags & kBoxFixedSize); });
        *text = m_opts.fixedLayout ? QStringLiteral("Autosize Box (disabled)") : QStringLiteral("Autosize Box");
        break;
    case C::DiagramAlignInRow:
        *enabled = any;
        *checked = all([](const CRtNode *b) { return b->IsRowAligned(); });
        *text = QStringLiteral("Align With Others in Same %1").arg(row);
        break;
    case C::DiagramSizeAffectsRow:
        *enabled = any;
        *checked = any && !std::any_of(m_selBoxes.begin(), m_selBoxes.end(),
                                       [](const CRtNode *b) { return b->flags & kBoxNoRowSize; });
        *text = QStringLiteral("Box Size Affects %1 Size").arg(row);
        break;
    case C::DiagramAttachToRow:
        *enabled = any;
        *checked = all([](const CRtNode *b) { return b->IsAttached(); });
        *text = QStringLiteral("Attach to %1").arg(row);
        break;
    case C::DiagramKeepNearParents: m_boxCommands->KeepNearParentsState(enabled, checked); break;
    case C::DiagramAllBoxesSameHeight:
    case C::DiagramRowBoxesSameHeight: {
        *enabled = trees;
        bool vertical = true, mixed = false;
        m_boxCommands->ChooseSizingOrientation(&vertical, &mixed);
        if (id == C::DiagramAllBoxesSameHeight) {
            *text = QStringLiteral("Make All Boxes the Same %1").arg(vertical ? QStringLiteral("Height") : QStringLiteral("Width"));
            if (mixed)
                *text += QStringLiteral(" (") + (vertical ? QStringLiteral("vert") : QStringLiteral("horz"))
                         + QStringLiteral(" trees only)");
        } else {
            *text = mixed ? QStringLiteral("Make All Boxes in the Same Row/Column the Same Height/Width")
                    : vertical ? QStringLiteral("Make All Boxes in the Same Row the Same Height")
                               : QStringLiteral("Make All Boxes in the Same Column the Same Width");
        }
        break;
    }
    case C::DiagramResetBoxSizes:
    case C::DiagramCloseUnselected:
    case C::DiagramSelectAllBoxes:
    case C::DiagramInvertSelection:
    case C::DiagramSelectMarked:
    case C::DiagramClearAllMarks:
    case C::DiagramMarksUsingQuery:
    case C::DiagramCheckDuplicates: *enabled = trees; break;
    case C::DiagramStatistics: *enabled = CountLayers() > 0; break;
    case C::DiagramSelectedSameHeightMax:
    case C::DiagramSelectedSameHeightMin:
    case C::DiagramSelectedSameWidthMax:
    case C::DiagramSelectedSameWidthMin: *enabled = m_selBoxes.size() >= 2; break;
    case C::DiagramRowsSameHeight:
        *enabled = trees;
        *text = QStringLiteral("Make All %1s the Same %2").arg(row, height);
        break;
    case C::DiagramResetRowHeights:
        *enabled = trees && m_boxCommands->m_uniformRowHeight != 0;
        *text = QStringLiteral("Reset %1 %2s").arg(row, height);
        break;
    case C::DiagramMoving:
        *enabled = true;
        *checked = m_dragging->m_moveMode != 0;
        break;
    case C::DiagramClearSelectedMarks:
        *enabled = std::any_of(m_selBoxes.begin(), m_selBoxes.end(), [](const CRtNode *b) { return b->flags & kBoxMarked; });
        break;
    case C::DiagramFindNextBox: *enabled = one; break;
    case C::DiagramResetAncestorBars: *enabled = m_dragging->CanResetSubTreeBars(); break;
    case C::MoveUp:
    case C::MoveDown: *enabled = m_boxCommands->CanMoveSelected(id == C::MoveUp); break;
    case C::DiagramSetZoomLevel:
    case C::DiagramChooseColours: *enabled = true; break;
    case C::DiagramFormat:
        // Formatting drawn items comes with the items' commands.
        *enabled = any && !m_boxCommands->FindFirstSelectedItem();
        break;
    default: return false;
    }
    return true;
}

CRelTreeBoxCommands::CRelTreeBoxCommands(CRelTreeView &view) : m_view(view) {}

CRelTreeBoxCommands::~CRelTreeBoxCommands() = default;
