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
// Kept in a table by the family's record number (the people of one family
// ask for it one after another, and a file's families are numbered densely);
// a number beyond the bound, or one that two families share, goes to a hash.
class ParentFinder
{
public:
    ParentFinder(const CDataNode *individualsRoot, size_t people)
        : m_root(individualsRoot), m_bound(4 * people + 65536)
    {
    }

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
    struct Entry
    {
        const CRecordNode *family;
        Parents partners;
    };

    const Parents &PartnersOf(const CRecordNode *family)
    {
        // m_slots holds 1 + the family's place in m_entries (0: not seen):
        // four bytes a number, the partners only for the families asked for.
        const int id = family->GetRecordId();
        uint32_t *slot = nullptr;
        if (id > 0 && size_t(id) < m_bound) {
            if (size_t(id) >= m_slots.size())
                m_slots.resize(std::min(m_bound, std::max(size_t(id) + 1, m_slots.size() * 2)));
            slot = &m_slots[size_t(id)];
            if (*slot && m_entries[*slot - 1].family == family)
                return m_entries[*slot - 1].partners;
            if (*slot)
                slot = nullptr;   // a number two families share
        }
        if (!slot) {
            auto it = m_other.find(family);
            if (it != m_other.end())
                return *it;
        }
        Parents partners;
        for (const CDataNode *p = family->GetFirstChild(); p; p = p->GetNextSibling()) {
            if (p->GetTypeId() != RecTypeId::Husb && p->GetTypeId() != RecTypeId::Wife)
                continue;
            CRecordNode *parent = p->GetLinkedRecord();
            if (parent && parent->GetParent() == m_root)
                partners.append(parent);
        }
        if (slot) {
            m_entries.push_back({family, partners});
            *slot = uint32_t(m_entries.size());
            return m_entries.back().partners;
        }
        return *m_other.insert(family, partners);
    }

    const CDataNode *m_root;
    size_t m_bound;
    std::vector<uint32_t> m_slots;
    std::vector<Entry> m_entries;
    QHash<const CRecordNode *, Parents> m_other;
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
        int highest = 0;
        for (const CDataNode *n = individualsRoot->GetFirstChild(); n; n = n->GetNextSibling()) {
            ++m_count;
            highest = std::max(highest, static_cast<const CRecordNode *>(n)->GetRecordId());
        }
        if (highest > 0 && size_t(highest) <= 4 * m_count + 65536)
            m_slots.resize(size_t(highest) + 1);
    }

    size_t People() const { return m_count; }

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
    size_t m_count = 0;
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
    ParentFinder finder(individualsRoot, state.People());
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
