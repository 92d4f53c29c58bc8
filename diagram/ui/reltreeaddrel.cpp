// The Diagram Window's view: adding relatives by dragging away from a box
// (up for a parent, down for a child, sideways for a spouse), the menu on
// release, the record changes (one undo step each) and the double click that
// creates an unknown partner's record.

#include "diagram/ui/reltreedragstate.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreeselect.h"

#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/lifedatesettings.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Menu commands of the add-relative menu.
enum : int { kAddRelNewSpouse = 701, kAddRelNewMale = 702, kAddRelNewFemale = 703, kAddRelLink = 704, kAddRelCancel = 2 };

// Undo step kinds.
enum : int {
    kAddRelUndoParent = 499, kAddRelUndoChild = 500, kAddRelUndoSpouse = 501, kAddRelUndoLinkParent = 502,
    kAddRelUndoLinkChild = 503, kAddRelUndoLinkSpouse = 504, kAddRelUndoSon = 507, kAddRelUndoDaughter = 508
};

const QString kAddRelErrorText = QStringLiteral("An error has occurred.");

CIndRec *AddRelIndividual(const CRtNode *box)
{
    return box ? dynamic_cast<CIndRec *>(box->GetRecord()) : nullptr;
}

// The main-line box a partner's box stands beside, else the box itself.
CRtNode *AddRelMainLine(CRtNode *box)
{
    if (box && box->GetBoxKind() == kBoxSpouse && static_cast<CRtNodeSpoz *>(box)->owner)
        return static_cast<CRtNodeSpoz *>(box)->owner;
    return box;
}

// The visible child sets below a box in order (the tree's top sets for the
// first ancestor row). Generations count within the box's own tree: the
// root row of a sub-tree (an ancestor's brothers and sisters) is its row 0.
std::vector<CRtSet *> AddRelChildSets(CRtNode *box)
{
    std::vector<CRtSet *> out;
    const int g = box->generation;
    if (g == 1 && box->tree) {
        for (const auto &s : box->tree->sets)
            if (s->IsVisible())
                out.push_back(s.get());
    } else if (g <= 0) {
        CRtNode *main = AddRelMainLine(box);
        if (main && main->GetBoxKind() == kBoxFamily)
            for (const auto &s : static_cast<CRtNodeFam *>(main)->childSets)
                if (s->IsVisible())
                    out.push_back(s.get());
    }
    return out;
}

QRect AddRelDrawnRect(const CRtTreeGroup *g, int left, int bottom, int right, int top)
{
    RtRect r;
    r.left = left;
    r.bottom = bottom;
    r.right = right;
    r.top = top;
    if (g)
        r = g->orientation.ToDrawing(r);
    return QRect(QPoint(r.left, r.bottom), QPoint(r.right, r.top));
}

QLine AddRelDrawnLine(const CRtTreeGroup *g, QPoint a, QPoint b)
{
    return g ? QLine(g->orientation.ToDrawing(a), g->orientation.ToDrawing(b)) : QLine(a, b);
}

// Where the tree sends relatives elsewhere. The root row of a sub-tree that
// hangs from an ancestor box (the ancestor's brothers and sisters, or his
// other families) has its parents drawn above that ancestor box: parents are
// added there. The ancestor's own stand-in among his brothers and sisters
// (an anchor set) is no place for his spouses or children either.
bool AddRelWrongPlaceForParents(const CRtNode *box)
{
    return box->generation == 0 && box->tree && box->tree->anchor;
}

bool AddRelSetIsStandIn(const CRtNode *box)
{
    if (box->generation != 0 || !box->tree || !box->tree->anchor || box->tree->otherFamilies)
        return false;
    const CRtNode *main = box->GetBoxKind() == kBoxSpouse ? static_cast<const CRtNodeSpoz *>(box)->owner : box;
    const CRtSet *set = main && main->GetBoxKind() == kBoxFamily ? static_cast<const CRtNodeFam *>(main)->set
                                                                 : nullptr;
    return set && (set->flags & kSetAnchor);
}

} // namespace

// ---------------------------------------------------------------------------
// The drag

void CRelTreeDrag::StartDragAddRelative(CRtNode *box, QPoint client)
{
    if (!(m_view.m_selBoxes.size() == 1 && m_view.m_selBoxes.front() == box))
        m_view.Selection().SelectBox(box, true, true, true, false);
    auto d = std::make_unique<DragState>();
    d->kind = DragState::kAddRelative;
    d->box = box;
    d->group = box->tree ? box->tree->group : nullptr;
    AddRelState &a = d->add;
    const int g = box->generation;
    const int k = d->group ? d->group->kind : kKindBoth;
    const bool partner = box->GetBoxKind() == kBoxSpouse;
    CIndRec *person = AddRelIndividual(box);
    const QString none = QStringLiteral("Can't add relative in this context");

    // Parents.
    CFamRec *parents = person ? person->GetNextParentFamily(nullptr) : nullptr;
    CIndRec *father = nullptr, *mother = nullptr;
    if (parents)
        parents->GetPartners(&father, &mother);
    const bool standIn = AddRelSetIsStandIn(box);
    if (g <= 0 && partner)
        a.parentMessage = QStringLiteral("Can't add parent - this tree does not display parents of spouses");
    else if (AddRelWrongPlaceForParents(box))
        a.parentMessage =
            QStringLiteral("You can add a parent for this person - but this is the wrong place in the diagram to do it");
    else if (k == kKindDescendants && g >= 0)
        a.parentMessage = QStringLiteral("Can't add parent - this diagram only displays descendants");
    else if (!person)
        a.parentMessage = none;
    else if (father && mother)
        a.parentMessage = QStringLiteral("Can't add parent - this person already has both parents");
    else if ((father || mother) && box->GetBoxKind() == kBoxAncestor && box->expansion == kExpHidden)
        // The parent on record is collapsed away: adding the other one
        // would put a lone box beside a hidden partner.
        a.parentMessage = QStringLiteral("Can't add parent - other parent is hidden (click on button to show)");
    else if (g < 0 && m_view.m_opts.spouseOption != 2)
        a.parentMessage = QStringLiteral(
            "Can't add parent - you must enable separate display of spouses first (see diagram options)");
    a.fatherAllowed = a.parentMessage.isEmpty() && !father;
    a.motherAllowed = a.parentMessage.isEmpty() && !mother;
    if (g < 0 && a.parentMessage.isEmpty() && (father != nullptr) != (mother != nullptr)) {
        // Below the root row the new parent partners the one on record:
        // the other sex of a man or a woman; a parent of unknown sex leaves
        // only linking.
        const CIndRec *known = father ? father : mother;
        a.fatherAllowed = known->GetSex() == kSexFemale;
        a.motherAllowed = known->GetSex() == kSexMale;
    }

    // Spouses.
    if (g <= 0) {
        if (partner)
            a.spouseMessage = QStringLiteral("Can't add spouse - this tree does not display other spouses of spouses");
        else if (g == 0 && standIn && m_view.m_opts.spouseOption == 2)
            a.spouseMessage = QStringLiteral(
                "You can add another spouse for this person - but this is the wrong place in the diagram to do it");
        else if (k == kKindAncestors)
            a.spouseMessage = QStringLiteral("Can't add spouse - this tree only displays ancestors");
        else if (m_view.m_opts.spouseOption != 2)
            a.spouseMessage = QStringLiteral(
                "Can't add spouse - you must enable separate display of spouses first (see diagram options)");
    } else {
        CRtNode *other = box->GetPartnerBox();
        if (other && other->visible) {
            if (k != kKindAllRelatives)
                a.spouseMessage = QStringLiteral("Can't add spouse - this diagram only displays spouses of ancestors "
                                                 "if they also are ancestors");
        } else {
            a.spouseFamily = box->GetLinkFamily();
        }
    }
    if (!person && a.spouseMessage.isEmpty())
        a.spouseMessage = none;

    // Children.
    if (g <= 0) {
        CRtNode *main = AddRelMainLine(box);
        // The family box has its say: hidden children, or the options'
        // generations ending at it.
        const RtAddChildRefusal refusal = main && main->GetBoxKind() == kBoxFamily
                                              ? static_cast<CRtNodeFam *>(main)->CanAddChild()
                                              : kAddChildAllowed;
        if (k == kKindAncestors)
            a.childMessage = QStringLiteral("Can't add child - this diagram does not display children of ancestors");
        else if (refusal == kAddChildHidden || (main && main->expansion == kExpHidden))
            a.childMessage = QStringLiteral("Can't add child - other children are hidden (click on button to show)");
        else if (g == 0 && standIn)
            a.childMessage = QStringLiteral(
                "You can add a child for this person - but this is the wrong place in the tree to do it");
        else if (refusal == kAddChildBeyondOptions)
            a.childMessage = QStringLiteral("Can't add child - the current diagram options do not allow children of "
                                            "this relative to be displayed (see diagram options)");
    } else if (!(g == 1 && k != kKindAncestors)) {
        a.childMessage = QStringLiteral("Can't add child - this diagram does not display children of ancestors");
    }
    m_view.Selection().StartTracking(std::move(d), client);
    emit m_view.statusTextChanged(none);
}

void CRelTreeDrag::AddRelativeMove(DragState &d, QPoint client)
{
    AddRelState &a = d.add;
    CRtNode *box = d.box;
    const CRtTreeGroup *g = d.group;
    const QPoint logical = m_view.ClientToLogical(QPointF(client)).toPoint();
    const QPoint p = g ? g->orientation.ToLayout(logical) : logical;
    const RtRect &r = box->rect;
    int raw = AddRelState::kNone;
    if (p.x() >= r.left && p.x() <= r.right && p.y() >= r.bottom && p.y() <= r.top)
        raw = AddRelState::kNone;
    else if (p.y() < r.bottom)
        raw = AddRelState::kChild;
    else if (p.y() > r.top)
        raw = AddRelState::kParent;
    else
        raw = p.x() < r.left ? AddRelState::kSpouseBefore : AddRelState::kSpouseAfter;
    const QString *message = raw == AddRelState::kParent ? &a.parentMessage
                             : raw == AddRelState::kChild ? &a.childMessage
                             : raw == AddRelState::kNone  ? nullptr
                                                          : &a.spouseMessage;
    const bool allowed = message && message->isEmpty();
    a.rawDirection = raw;
    a.direction = allowed ? raw : AddRelState::kNone;

    // The child before which a new child goes.
    a.neighbour = nullptr;
    if (a.direction == AddRelState::kChild)
        for (CRtSet *s : AddRelChildSets(box)) {
            CRtNodeFam *cb = s->GetCurrentBox();
            if (cb && cb->visible && cb->rect.CentreX() >= p.x()) {
                a.neighbour = cb;
                break;
            }
        }

    // The spouse box beside which a new spouse goes: walking from the box
    // over the person's spouse boxes that way while the mouse lies beyond
    // the next one's centre.
    if ((a.direction == AddRelState::kSpouseBefore || a.direction == AddRelState::kSpouseAfter)
        && box->generation <= 0 && !m_view.m_opts.useDuplicatesWithSpouses && box->GetBoxKind() == kBoxFamily) {
        const bool after = a.direction == AddRelState::kSpouseAfter;
        std::vector<CRtNode *> spouses;
        if (CRtSet *set = static_cast<CRtNodeFam *>(box)->set)
            for (const auto &f : set->boxes)
                if (f->spouse && f->spouse->visible)
                    spouses.push_back(f->spouse.get());
        std::sort(spouses.begin(), spouses.end(), [after](const CRtNode *x, const CRtNode *y) {
            return after ? x->rect.CentreX() < y->rect.CentreX() : x->rect.CentreX() > y->rect.CentreX();
        });
        for (CRtNode *sp : spouses) {
            const int sx = sp->rect.CentreX();
            const bool thatWay = after ? sx > r.CentreX() : sx < r.CentreX();
            const bool beyond = after ? p.x() > sx : p.x() < sx;
            if (!thatWay)
                continue;
            if (!beyond)
                break;
            a.neighbour = sp;
        }
    }

    // The status bar.
    QString status;
    if (allowed)
        status = raw == AddRelState::kParent  ? QStringLiteral("Add parent")
                 : raw == AddRelState::kChild ? QStringLiteral("Add child")
                                              : QStringLiteral("Add spouse");
    else if (message && !message->isEmpty())
        status = *message;
    else
        status = QStringLiteral("Can't add relative in this context");
    emit m_view.statusTextChanged(status);

    // The outline of the new box and its lines.
    d.outlines.clear();
    d.outlineLines.clear();
    d.showLine = false;
    const int w = m_view.m_opts.Dim(kDimStdBoxWidth);
    const int h = m_view.m_opts.Dim(kDimStdBoxHeight);
    const int gap = std::max(1, (m_view.m_opts.Dim(kDimAlignedButton) + m_view.m_opts.Dim(kDimUnalignedButton)) / 2);
    const int cx = r.CentreX();
    switch (a.direction) {
    case AddRelState::kParent: {
        // With one parent shown the new one goes beside it, on the side the
        // other sex stands; otherwise centred above the box.
        const CRtParentPair *pair = nullptr;
        if (box->GetBoxKind() == kBoxAncestor)
            pair = &static_cast<CRtNodeAnc *>(box)->parents;
        else if (box->AbsGeneration() == 0 && box->tree && box->tree->rootBox == box)
            pair = &box->tree->parents;
        const CRtNodeAnc *father = pair && pair->father && pair->father->visible ? pair->father.get() : nullptr;
        const CRtNodeAnc *mother = pair && pair->mother && pair->mother->visible ? pair->mother.get() : nullptr;
        const CRtNodeAnc *shown = father && !mother ? father : mother && !father ? mother : nullptr;
        if (shown) {
            const bool motherLeft = pair->flags & 4;
            // The new box's side of the shown one.
            const bool right = (shown == father) != motherLeft;
            const int sg = std::max(1, m_view.m_opts.Dim(kDimSpouseGap));
            const RtRect &n = shown->rect;
            const int left = right ? n.right + sg : n.left - sg - w;
            d.outlines.push_back(AddRelDrawnRect(g, left, n.top - h, left + w, n.top));
            const int y = n.top - std::min(n.Height(), h) / 2;
            d.outlineLines.push_back(AddRelDrawnLine(g, QPoint(right ? n.right : left + w, y),
                                                     QPoint(right ? left : n.left, y)));
            a.neighbour = const_cast<CRtNodeAnc *>(shown);
            break;
        }
        d.outlines.push_back(AddRelDrawnRect(g, cx - w / 2, r.top + gap, cx + w / 2, r.top + gap + h));
        d.outlineLines.push_back(AddRelDrawnLine(g, QPoint(cx, r.top), QPoint(cx, r.top + gap)));
        break;
    }
    case AddRelState::kChild: {
        int left = cx - w / 2;
        if (a.neighbour)
            left = a.neighbour->rect.left;
        else if (const std::vector<CRtSet *> sets = AddRelChildSets(box); !sets.empty())
            if (CRtNodeFam *last = sets.back()->GetCurrentBox(); last && last->visible)
                left = last->rect.right + m_view.m_opts.Dim(kDimSibGap);
        const int top = r.bottom - gap;
        d.outlines.push_back(AddRelDrawnRect(g, left, top - h, left + w, top));
        d.outlineLines.push_back(AddRelDrawnLine(g, QPoint(cx, r.bottom), QPoint(left + w / 2, top)));
        break;
    }
    case AddRelState::kSpouseBefore:
    case AddRelState::kSpouseAfter: {
        const int sg = std::max(1, m_view.m_opts.Dim(kDimSpouseGap));
        const bool before = a.direction == AddRelState::kSpouseBefore;
        const RtRect &n = a.neighbour ? a.neighbour->rect : r;
        const int left = before ? n.left - sg - w : n.right + sg;
        const int top = r.top;
        d.outlines.push_back(AddRelDrawnRect(g, left, top - h, left + w, top));
        const int y1 = top - std::min(r.Height(), h) / 2;
        const int y2 = y1 - m_view.m_opts.Dim(kDimMarrLineGap);
        const int x1 = before ? left + w : n.right;
        const int x2 = before ? n.left : left;
        d.outlineLines.push_back(AddRelDrawnLine(g, QPoint(x1, y1), QPoint(x2, y1)));
        d.outlineLines.push_back(AddRelDrawnLine(g, QPoint(x1, y2), QPoint(x2, y2)));
        break;
    }
    default: {
        // Pointing nowhere useful: a dotted line from the start to the mouse.
        const QPoint from = a.everAllowed ? m_view.Selection().BoxCentreClient(*box) : d.startClient;
        d.line = QLine(from, client);
        d.showLine = true;
        break;
    }
    }
    if (allowed)
        a.everAllowed = true;
    m_view.viewport()->update();
}

void CRelTreeDrag::AddRelativeEnd(DragState &d, QPoint client, Qt::KeyboardModifiers mods)
{
    emit m_view.statusTextChanged(QString());
    m_view.viewport()->update();
    CRtNode *box = d.box;
    if (!d.moved) {
        // A plain click: the box comes into view.
        m_view.Selection().BringBoxIntoViewIfOff(box);
        return;
    }
    const AddRelState &a = d.add;
    if (a.direction == AddRelState::kNone)
        return;
    int command = kAddRelNewSpouse;
    if (!(mods & Qt::AltModifier) && !(QApplication::queryKeyboardModifiers() & Qt::AltModifier)) {
        QMenu menu(&m_view);
        const auto add = [&menu](int id, const QString &text, bool enabled) {
            QAction *action = menu.addAction(text);
            action->setData(id);
            action->setEnabled(enabled);
        };
        switch (a.direction) {
        case AddRelState::kParent:
            add(kAddRelNewMale, QStringLiteral("Add Father (new record)"), a.fatherAllowed);
            add(kAddRelNewFemale, QStringLiteral("Add Mother (new record)"), a.motherAllowed);
            add(kAddRelLink, QStringLiteral("Link Existing Record As Parent"), true);
            break;
        case AddRelState::kChild:
            add(kAddRelNewMale, QStringLiteral("Add Son (new record)"), true);
            add(kAddRelNewFemale, QStringLiteral("Add Daughter (new record)"), true);
            add(kAddRelLink, QStringLiteral("Link Existing Record As Child"), true);
            break;
        default:
            add(kAddRelNewSpouse, QStringLiteral("Add Spouse (new record)"), true);
            add(kAddRelLink, QStringLiteral("Link Existing Record As Spouse"), true);
            break;
        }
        menu.addSeparator();
        add(kAddRelCancel, QStringLiteral("Cancel"), true);
        command = kAddRelCancel;
        if (CUtDialogScript *script = CUtDialogScript::Active()) {
            QString answer;
            if (script->Answer(QStringLiteral("Add Relative Menu"), &answer)) {
                const int wanted = answer.trimmed().toInt();
                for (QAction *action : menu.actions())
                    if (action->isEnabled() && action->data().toInt() == wanted)
                        command = wanted;
            }
        } else if (UtCanShowModalBoxes()) {
            if (QAction *chosen = menu.exec(m_view.viewport()->mapToGlobal(client)))
                command = chosen->data().toInt();
        }
    }
    if (command == kAddRelCancel)
        return;
    const int action = command == kAddRelNewMale ? 1 : command == kAddRelNewFemale ? 2 : command == kAddRelLink ? 3 : 0;
    switch (a.direction) {
    case AddRelState::kParent:
        AddParent(box, action);
        break;
    case AddRelState::kChild:
        AddChild(box, a.neighbour, action);
        break;
    default: {
        const bool before = a.direction == AddRelState::kSpouseBefore;
        if (box->GetBoxKind() == kBoxAncestor)
            AddSpouse(box, nullptr, false, a.spouseFamily, action != 3);
        else
            AddSpouse(box, a.neighbour, !before, nullptr, action != 3);
        break;
    }
    }
}

// ---------------------------------------------------------------------------
// After the records changed

bool CRelTreeDrag::AfterRecordsChanged(unsigned serialBefore)
{
    // The change broadcast rebuilds the diagram; without one (no windows
    // listening) the view follows the records itself.
    if (m_view.m_mainTree && m_view.m_mainTree->layoutSerial == serialBefore)
        m_view.OnUpdate(BroadcastHint::DataChanged, nullptr);
    return m_view.m_mainTree != nullptr;
}

CRtNode *CRelTreeDrag::FindBoxOf(const CRecordNode *record) const
{
    if (!record)
        return nullptr;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            if (CRtNode *box = static_cast<CRtTreeGroup *>(l.get())->FindBox(record))
                return box;
    return nullptr;
}

void CRelTreeDrag::SelectNewRelative(const CRecordNode *record, bool showPropertyBox)
{
    CRtNode *found = FindBoxOf(record);
    if (!found) {
        // Beyond the generations shown: the branch of the relative's box
        // opens (parents above an ancestor box, children below a family box).
        auto *person = dynamic_cast<const CIndRec *>(record);
        bool opened = false;
        if (person) {
            for (CFamRec *f : person->GetParentFamilies()) {
                for (CIndRec *parent : {f->GetPartner1(), f->GetPartner2()}) {
                    CRtNode *box = FindBoxOf(parent);
                    if (box && box->GetBoxKind() == kBoxFamily)
                        opened = static_cast<CRtNodeFam *>(box)->SetChildrenShown(true) || opened;
                }
            }
            for (CFamRec *f : person->GetSpouseFamilies())
                for (CIndRec *child = f->GetNextChild(nullptr); child; child = f->GetNextChild(child)) {
                    CRtNode *box = FindBoxOf(child);
                    if (box && box->GetBoxKind() == kBoxAncestor)
                        opened = static_cast<CRtNodeAnc *>(box)->ExpandParents(true) || opened;
                }
        }
        if (opened) {
            m_view.RelayoutTrees();
            m_view.Geometry().m_scrollDirty = true;
            m_view.InvalidateDiagram();
            found = FindBoxOf(record);
        }
    }
    if (CRtNode *box = found) {
        m_view.Selection().SelectBox(box, true, true, true, false);
        m_view.Selection().BringBoxIntoViewIfOff(box);
    }
    if (showPropertyBox)
        emit m_view.propertyBoxRequested();
}

// ---------------------------------------------------------------------------
// The record changes

bool CRelTreeDrag::AddParent(CRtNode *box, int action)
{
    CIndRec *person = AddRelIndividual(box);
    if (!person)
        return false;
    const unsigned serial = m_view.m_mainTree ? m_view.m_mainTree->layoutSerial : 0;
    CIndRec *parent = nullptr;
    bool cancelled = false;
    {
        CUndoStep step(action == 3 ? kAddRelUndoLinkParent : kAddRelUndoParent, action == 3 ? 4 : 6);
        CFamRec *family = person->GetNextParentFamily(nullptr);
        try {
            if (action == 3) {
                bool linked = false;
                parent = person->LinkExistingParent(&family, nullptr, true, &linked, &cancelled, true);
            } else {
                const int sex = action == 1 ? kSexMale : action == 2 ? kSexFemale : kSexUnknown;
                parent = person->CreateNewParent(sex, &cancelled, &family);
                if (parent && action == 1 && LifeDateSettings::autoAddSurnames)
                    parent->InheritSurname(person);
                CDataNode::BroadcastAndCommit();
            }
        } catch (...) {
            parent = nullptr;
        }
    }
    if (!parent) {
        if (!cancelled)
            UtMessageBox(&m_view, QStringLiteral("A problem has occurred.  Unable to perform operation."));
        return false;
    }
    AfterRecordsChanged(serial);
    SelectNewRelative(parent, action != 3);
    return true;
}

bool CRelTreeDrag::AddChild(CRtNode *box, CRtNode *neighbour, int action)
{
    CIndRec *person = AddRelIndividual(box);
    if (!person && box && box->GetBoxKind() == kBoxSpouse && m_view.m_opts.spouseOption == 2
        && !m_view.m_opts.useDuplicatesWithSpouses)
        person = AddRelIndividual(AddRelMainLine(box));
    if (!person)
        return false;
    CFamRec *family = box->GetLinkFamily();
    if (box->GetBoxKind() == kBoxAncestor && box->AbsGeneration() == 1 && box->tree && box->tree->parents.family)
        family = box->tree->parents.family;
    CIndRec *sibling = AddRelIndividual(neighbour);
    if (!family && box->generation <= 0 && m_view.m_opts.spouseOption == 0) {
        const QList<CFamRec *> families = person->GetSpouseFamilies();
        if (families.size() >= 2) {
            if (!ChooseFamilyForChild(person, &neighbour, &family))
                return false;   // cancelled: nothing was changed
            sibling = AddRelIndividual(neighbour);
        } else if (!families.isEmpty()) {
            family = families.front();
        }
    }
    const unsigned serial = m_view.m_mainTree ? m_view.m_mainTree->layoutSerial : 0;
    CIndRec *child = nullptr;
    bool cancelled = false;
    {
        const int kind = action == 3   ? kAddRelUndoLinkChild
                         : action == 1 ? kAddRelUndoSon
                         : action == 2 ? kAddRelUndoDaughter
                                       : kAddRelUndoChild;
        CUndoStep step(kind, action == 3 ? 5 : 6);
        bool madeFamily = false;
        try {
            if (action == 3) {
                bool linked = false;
                CFamRec *before = family;
                child = person->LinkExistingChild(&family, nullptr, true, nullptr, false, &linked, &cancelled, true);
                madeFamily = !before && family;
            } else {
                if (!family) {
                    family = person->CreateSpouseFamily(kSexUnknown, nullptr, true, false, &cancelled);
                    madeFamily = family != nullptr;
                }
                if (family) {
                    child = family->AddNewChild(nullptr, true, false);
                    if (child && sibling && sibling != child)
                        family->MoveChildBefore(child, sibling);
                    if (child && action == 1)
                        child->SetSex(kSexMale, true);
                    else if (child && action == 2)
                        child->SetSex(kSexFemale, true);
                }
                if (!child && madeFamily)
                    CDataNode::AbortEdit(family);
                CDataNode::BroadcastAndCommit();
            }
        } catch (...) {
            if (madeFamily && !child && family)
                CDataNode::AbortEdit(family);
            child = nullptr;
        }
    }
    if (!child) {
        if (!cancelled)
            UtMessageBox(&m_view, kAddRelErrorText);
        return false;
    }
    AfterRecordsChanged(serial);
    SelectNewRelative(child, action != 3);
    return true;
}

bool CRelTreeDrag::AddSpouse(CRtNode *box, CRtNode *neighbour, bool after, CFamRec *family, bool isNew)
{
    CIndRec *person = AddRelIndividual(box);
    if (!person)
        return false;
    // The new family goes after the neighbour's family (before it: after
    // the one before it); without a neighbour after the person's others.
    CFamRec *reference = neighbour ? neighbour->GetLinkFamily() : nullptr;
    bool first = false;   // before the person's first family
    if (reference && !after) {
        reference = person->GetPrevSpouseFamily(reference);
        first = !reference;
    }
    const unsigned serial = m_view.m_mainTree ? m_view.m_mainTree->layoutSerial : 0;
    CIndRec *spouse = nullptr;
    bool cancelled = false;
    {
        CUndoStep step(isNew ? kAddRelUndoSpouse : kAddRelUndoLinkSpouse, isNew ? 6 : 4);
        CFamRec *made = nullptr;
        try {
            if (!isNew) {
                bool linked = false;
                spouse = person->LinkExistingSpouse(&family, reference, true, &linked, &cancelled, true);
            } else {
                if (!family) {
                    family = person->CreateSpouseFamily(kSexUnknown, reference, !first, false, &cancelled);
                    made = family;
                }
                if (family)
                    spouse = person->CreateNewSpouse(&family, kSexUnknown, &cancelled);
                if (!spouse && made)
                    CDataNode::AbortEdit(made);
                CDataNode::BroadcastAndCommit();
            }
        } catch (...) {
            if (made && !spouse)
                CDataNode::AbortEdit(made);
            spouse = nullptr;
        }
    }
    if (!spouse) {
        if (!cancelled)
            UtMessageBox(&m_view, kAddRelErrorText);
        return false;
    }
    AfterRecordsChanged(serial);
    SelectNewRelative(spouse, isNew);
    return true;
}

bool CRelTreeDrag::ChooseFamilyForChild(CIndRec *person, CRtNode **neighbour, CFamRec **family)
{
    if (!person || !family)
        return false;
    const QList<CFamRec *> families = person->GetSpouseFamilies();
    const QString title = QStringLiteral("Select family for new child");
    CFamRec *chosen = nullptr;
    if (m_view.familyChooser) {
        chosen = m_view.familyChooser(&m_view, title, families);
    } else if (CUtDialogScript *script = CUtDialogScript::Active()) {
        // Tests answer with the family's record id (empty: Cancel).
        QString answer;
        if (script->Answer(title, &answer))
            for (CFamRec *f : families)
                if (f && f->GetRecordId() == answer.trimmed().toInt())
                    chosen = f;
    } else if (UtCanShowModalBoxes()) {
        QDialog dialog(&m_view);
        dialog.setWindowTitle(title);
        auto *layout = new QVBoxLayout(&dialog);
        auto *list = new QListWidget(&dialog);
        for (CFamRec *f : families) {
            QString text;
            f->GetDisplayText(text);
            list->addItem(text);
        }
        list->setCurrentRow(0);
        layout->addWidget(list);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        m_view.connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        m_view.connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        m_view.connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        layout->addWidget(buttons);
        if (dialog.exec() == QDialog::Accepted && list->currentRow() >= 0)
            chosen = families.value(list->currentRow());
    }
    if (!chosen)
        return false;
    *family = chosen;
    if (neighbour && *neighbour) {
        // The neighbour becomes the first sibling shown that is a child of
        // the chosen family, or none.
        CRtNode *found = nullptr;
        if (auto *fam = dynamic_cast<CRtNodeFam *>(*neighbour); fam && fam->set && fam->set->parentBox)
            for (const auto &s : fam->set->parentBox->childSets) {
                CRtNodeFam *cb = s->GetCurrentBox();
                if (cb && cb->visible && s->person && chosen->HasMember(s->person) && !chosen->HasPartner(s->person)) {
                    found = cb;
                    break;
                }
            }
        *neighbour = found;
    }
    return true;
}

bool CRelTreeDrag::CreateUnknownPartner(CRtNode *box)
{
    auto *spouseBox = dynamic_cast<CRtNodeSpoz *>(box);
    if (!spouseBox || spouseBox->spouse || !spouseBox->owner)
        return false;
    if (UtMessageBox(&m_view,
                     QStringLiteral("There is no Individual record corresponding to this box on the diagram.  Do "
                                    "you wish to create one?"),
                     QStringLiteral("Create new record?"), kMbOkCancel | kMbIconQuestion)
        != kIdOk)
        return false;
    CIndRec *partner = spouseBox->owner->Person();
    CFamRec *family = spouseBox->owner->family;
    if (!partner || !family)
        return false;
    const unsigned serial = m_view.m_mainTree ? m_view.m_mainTree->layoutSerial : 0;
    CIndRec *spouse = nullptr;
    {
        CUndoStep step(kAddRelUndoSpouse, 6);
        bool cancelled = false;
        try {
            spouse = partner->CreateNewSpouse(&family, kSexUnknown, &cancelled);
            CDataNode::BroadcastAndCommit();
        } catch (...) {
            spouse = nullptr;
        }
    }
    if (!spouse)
        return false;
    AfterRecordsChanged(serial);
    SelectNewRelative(spouse, false);
    return true;
}
