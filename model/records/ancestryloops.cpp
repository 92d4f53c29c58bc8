#include "model/records/ancestryloops.h"

#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/loadreport.h"
#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace {

using Parents = QVarLengthArray<CRecordNode *, 4>;

// The partners of a family that are individuals of the tree, found once per
// family: a family with many children must not be scanned once per child.
class ParentFinder
{
public:
    explicit ParentFinder(const CDataNode *individualsRoot) : m_root(individualsRoot) {}

    // The partners of the person's parent families.
    Parents ParentsOf(const CRecordNode *person)
    {
        Parents out;
        for (const CDataNode *n = person->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (n->GetTypeId() != RecTypeId::Famc)
                continue;
            if (const CRecordNode *family = n->GetLinkedRecord()) {
                const Parents &partners = PartnersOf(family);
                out.append(partners.constData(), partners.size());
            }
        }
        return out;
    }

private:
    const Parents &PartnersOf(const CRecordNode *family)
    {
        auto it = m_partners.find(family);
        if (it != m_partners.end())
            return *it;
        Parents partners;
        for (const CDataNode *p = family->GetFirstChild(); p; p = p->GetNextSibling()) {
            if (p->GetTypeId() != RecTypeId::Husb && p->GetTypeId() != RecTypeId::Wife)
                continue;
            CRecordNode *parent = p->GetLinkedRecord();
            if (parent && parent->GetParent() == m_root)
                partners.append(parent);
        }
        return *m_partners.insert(family, partners);
    }

    const CDataNode *m_root;
    QHash<const CRecordNode *, Parents> m_partners;
};

int s_passId = 0;

// The walk's state of each person (0 unseen, 1 + depth while on the path, -1
// done), kept in a table indexed by record number: the walk visits the people
// in the order of the list, so the table is read nearly in order, where a hash
// by address would miss the cache on every person of a large tree. A number
// far beyond the people's count, or one that two records share, goes to a
// hash.
class WalkState
{
public:
    explicit WalkState(const CDataNode *individualsRoot)
    {
        size_t count = 0;
        int highest = 0;
        for (const CDataNode *n = individualsRoot->GetFirstChild(); n; n = n->GetNextSibling()) {
            ++count;
            highest = std::max(highest, static_cast<const CRecordNode *>(n)->GetRecordId());
        }
        if (highest > 0 && size_t(highest) <= 4 * count + 65536)
            m_slots.resize(size_t(highest) + 1);
    }

    int Value(const CRecordNode *person) const
    {
        const int id = person->GetRecordId();
        if (id > 0 && size_t(id) < m_slots.size() && m_slots[size_t(id)].person == person)
            return m_slots[size_t(id)].state;
        return m_other.value(person, 0);
    }

    void Set(const CRecordNode *person, int state)
    {
        const int id = person->GetRecordId();
        if (id > 0 && size_t(id) < m_slots.size()) {
            Slot &slot = m_slots[size_t(id)];
            if (!slot.person || slot.person == person) {
                slot.person = person;
                slot.state = state;
                return;
            }
        }
        m_other.insert(person, state);
    }

private:
    struct Slot
    {
        const CRecordNode *person = nullptr;
        int state = 0;
    };
    std::vector<Slot> m_slots;
    QHash<const CRecordNode *, int> m_other;
};

} // namespace

QList<AncestryLoop> FindAncestryLoops(CDataNode *individualsRoot, GedcomLoadContext *context)
{
    QList<AncestryLoop> loops;
    if (!individualsRoot)
        return loops;
    // Depth-first over the parent links with an explicit stack. State 1: on
    // the path being walked; 2: done. A link back to a person on the path
    // closes a loop.
    WalkState state(individualsRoot);
    struct Frame
    {
        CRecordNode *person;
        Parents parents;
        qsizetype next = 0;
    };
    std::vector<Frame> path;
    ParentFinder finder(individualsRoot);
    for (CDataNode *n = individualsRoot->GetFirstChild(); n; n = n->GetNextSibling()) {
        auto *start = static_cast<CRecordNode *>(n);
        if (state.Value(start) != 0)
            continue;
        state.Set(start, 1);
        path.push_back({start, finder.ParentsOf(start)});
        while (!path.empty()) {
            if (context && context->Cancelled())
                return loops;
            Frame &top = path.back();
            if (top.next == top.parents.size()) {
                state.Set(top.person, -1);
                path.pop_back();
                continue;
            }
            CRecordNode *parent = top.parents[top.next++];
            const int seen = state.Value(parent);
            if (seen > 0) {
                loops.append({parent, int(path.size()) - (seen - 1)});
            } else if (seen == 0) {
                state.Set(parent, int(path.size()) + 1);
                path.push_back({parent, finder.ParentsOf(parent)});
            }
        }
    }
    return loops;
}

void InstallAncestryLoopCheck()
{
    if (s_passId)
        return;
    GedcomLoadPass pass;
    pass.order = 100;   // after the family repairs
    pass.run = [](GedcomLoadContext &context) {
        if (!context.roots || !context.report)
            return;
        const QList<AncestryLoop> loops = FindAncestryLoops(context.roots[0], &context);
        if (context.cancelled)
            return;
        for (const AncestryLoop &loop : loops) {
            QString name;
            loop.person->GetDisplayText(name, 0);
            QString who = RecordXref(loop.person);
            if (!name.isEmpty())
                who += (who.isEmpty() ? QString() : QStringLiteral(" ")) + name;
            context.report->Warn(
                0, loop.generations <= 1
                       ? QStringLiteral("%1 is their own parent (an ancestry loop); the records were left as they are.")
                             .arg(who)
                       : QStringLiteral("%1 is their own ancestor through %2 generations (an ancestry loop); the "
                                        "records were left as they are.")
                             .arg(who)
                             .arg(loop.generations));
        }
    };
    s_passId = AddGedcomLoadPass(pass);
}

void RemoveAncestryLoopCheck()
{
    if (s_passId)
        RemoveGedcomLoadPass(s_passId);
    s_passId = 0;
}
