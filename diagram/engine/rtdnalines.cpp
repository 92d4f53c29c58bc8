#include "diagram/engine/rtdnalines.h"

#include "diagram/engine/rttree.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <unordered_set>

namespace {

void listSetBoxes(CRtSet &set, std::vector<CRtNode *> &out)
{
    for (const auto &b : set.boxes)
        out.push_back(b.get());
}

} // namespace

int RtDnaPathKind(int line)
{
    switch (line) {
    case kDnaY: return 2;
    case kDnaMito: return 3;
    case kDnaX: return 4;
    default: return 0;
    }
}

int RtDnaDiagramKind(int line)
{
    return line == kDnaY || line == kDnaMito ? kKindDescendants : kKindAllRelatives;
}

void RtFollowMaleLine(CRtNodeFam &box, const std::function<bool(const CIndRec *)> &shares,
                      std::vector<CRtNode *> &out)
{
    for (const auto &child : box.childSets) {
        const CIndRec *person = child->person;
        if (person && person->GetSex() == kSexMale && shares(person)) {
            for (const auto &b : child->boxes)
                RtFollowMaleLine(*b, shares, out);
        } else {
            listSetBoxes(*child, out);
        }
    }
}

void RtFollowFemaleLine(CRtNodeFam &box, const std::function<bool(const CIndRec *)> &shares,
                        std::vector<CRtNode *> &out)
{
    for (const auto &child : box.childSets) {
        const CIndRec *person = child->person;
        if (!person || !shares(person)) {
            listSetBoxes(*child, out);
        } else if (person->GetSex() == kSexFemale) {
            for (const auto &b : child->boxes)
                RtFollowFemaleLine(*b, shares, out);
        } else {
            // He carries his mother's line but does not pass it on.
            for (const auto &b : child->boxes)
                for (const auto &grandchild : b->childSets)
                    listSetBoxes(*grandchild, out);
        }
    }
}

std::vector<CRtNode *> RtDnaBoxesToHide(CRtTreeGroup &group, int line,
                                        const std::function<bool(const CIndRec *)> &shares)
{
    std::vector<CRtNode *> out;
    if (!group.mainTree)
        return out;
    CRtTree &main = *group.mainTree;
    if (line == kDnaY || line == kDnaMito) {
        for (const auto &set : main.sets)
            for (const auto &b : set->boxes) {
                if (line == kDnaY)
                    RtFollowMaleLine(*b, shares, out);
                else
                    RtFollowFemaleLine(*b, shares, out);
            }
        return out;
    }
    if (line != kDnaX && line != kDnaAutosomal)
        return out;
    const CIndRec *root = main.rootPerson;
    for (CRtTree *t : group.treeList)
        t->ForEachBox([&](CRtNode *n) {
            const int kind = n->GetBoxKind();
            if (kind != kBoxFamily && kind != kBoxAncestor)
                return;
            const auto *person = dynamic_cast<const CIndRec *>(n->GetRecord());
            if (!person || person == root || (n->flags & kBoxRoot) || n == t->rootBox)
                return;
            if (!shares(person))
                out.push_back(n);
        });
    return out;
}

CIndRec *RtDnaLineStart(CIndRec *person, int line, const std::function<CFamRec *(CIndRec *)> &parents)
{
    if (!person || (line != kDnaY && line != kDnaMito) || !parents)
        return person;
    // A loop in the records (someone his own ancestor) ends the walk.
    std::unordered_set<const CIndRec *> seen{person};
    CIndRec *start = person;
    for (;;) {
        CFamRec *family = parents(start);
        CIndRec *husband = nullptr, *wife = nullptr;
        if (family)
            family->GetPartners(&husband, &wife);
        CIndRec *next = line == kDnaY ? husband : wife;
        if (!next || next->IsDeleted() || !seen.insert(next).second)
            return start;
        start = next;
    }
}
