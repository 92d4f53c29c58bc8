#include "model/records/ancestryloops.h"

#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/loadreport.h"
#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/tree/datanode.h"
#include "model/tree/recordchunks.h"
#include "model/tree/recordnode.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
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

// The place of each person in the list, found by record number: a table
// indexed by number, read nearly in order (a hash by address would miss the
// cache on every person of a large tree). A number far beyond the people's
// count, or one that two records share, goes to a hash. Read-only once built,
// so the workers that gather the parents share it.
class PersonIndex
{
public:
    explicit PersonIndex(const std::vector<CDataNode *> &people)
    {
        int highest = 0;
        for (const CDataNode *p : people)
            highest = std::max(highest, static_cast<const CRecordNode *>(p)->GetRecordId());
        if (highest > 0 && size_t(highest) <= 4 * people.size() + 65536)
            m_slots.assign(size_t(highest) + 1, 0);
        for (size_t i = 0; i < people.size(); ++i) {
            const int id = static_cast<const CRecordNode *>(people[i])->GetRecordId();
            if (id > 0 && size_t(id) < m_slots.size() && !m_slots[size_t(id)])
                m_slots[size_t(id)] = uint32_t(i + 1);
            else
                m_other.insert(people[i], uint32_t(i));
        }
        m_people = &people;
    }

    uint32_t Of(const CRecordNode *person) const
    {
        const int id = person->GetRecordId();
        if (id > 0 && size_t(id) < m_slots.size()) {
            const uint32_t slot = m_slots[size_t(id)];
            if (slot && (*m_people)[slot - 1] == person)
                return slot - 1;
        }
        return m_other.value(person, 0);
    }

private:
    std::vector<uint32_t> m_slots;   // 1 + the place of the first person of a number; 0 none
    QHash<const CDataNode *, uint32_t> m_other;
    const std::vector<CDataNode *> *m_people = nullptr;
};

// The parents of every person as places in the list, in the order ParentsOf
// gives them: the parents of person i are parents[begins[i]] to
// parents[begins[i + 1]].
struct ParentTable
{
    std::vector<uint32_t> begins;
    std::vector<uint32_t> parents;
};

// Gathered by runs of people on worker threads (each person's fields and
// families are only read), then joined in the order of the runs.
ParentTable GatherParents(const CDataNode *individualsRoot, const std::vector<CDataNode *> &people,
                          const PersonIndex &index)
{
    const size_t count = people.size();
    const int runs = RecordChunks::RunsFor(count);
    std::vector<std::vector<uint32_t>> runParents(static_cast<size_t>(runs));
    ParentTable table;
    table.begins.assign(count + 1, 0);
    RecordChunks::ForEachRun(count, runs, [&](int run, size_t begin, size_t end) {
        ParentFinder finder(individualsRoot, count);
        std::vector<uint32_t> &out = runParents[size_t(run)];
        out.reserve(2 * (end - begin));
        for (size_t i = begin; i < end; ++i) {
            table.begins[i] = uint32_t(out.size());   // within the run for now
            for (CRecordNode *parent : finder.ParentsOf(static_cast<const CRecordNode *>(people[i])))
                out.push_back(index.Of(parent));
        }
    });
    size_t total = 0;
    for (const auto &r : runParents)
        total += r.size();
    if (total >= std::numeric_limits<uint32_t>::max())
        throw std::bad_alloc();
    table.parents.reserve(total);
    for (int run = 0; run < runs; ++run) {
        const size_t first = count * size_t(run) / size_t(runs);
        const size_t last = count * size_t(run + 1) / size_t(runs);
        const uint32_t base = uint32_t(table.parents.size());
        for (size_t i = first; i < last; ++i)
            table.begins[i] += base;
        table.parents.insert(table.parents.end(), runParents[size_t(run)].begin(), runParents[size_t(run)].end());
        std::vector<uint32_t>().swap(runParents[size_t(run)]);
    }
    table.begins[count] = uint32_t(table.parents.size());
    return table;
}

} // namespace

QList<AncestryLoop> FindAncestryLoops(CDataNode *individualsRoot, GedcomLoadContext *context)
{
    QList<AncestryLoop> loops;
    if (!individualsRoot)
        return loops;
    if (context && context->Cancelled())
        return loops;
    const std::vector<CDataNode *> &people = RecordChunks::ListRecords({individualsRoot});
    const PersonIndex index(people);
    const ParentTable table = GatherParents(individualsRoot, people, index);
    // Depth-first over the parent links with an explicit stack. The state of
    // each person: 0 unseen, 1 + depth while on the path being walked, -1
    // done. A link back to a person on the path closes a loop.
    std::vector<int> state(people.size(), 0);
    struct Frame
    {
        uint32_t person;
        uint32_t next;   // the next parent to follow, as a place in table.parents
    };
    std::vector<Frame> path;
    for (uint32_t start = 0; start < people.size(); ++start) {
        if (state[start] != 0)
            continue;
        state[start] = 1;
        path.push_back({start, table.begins[start]});
        while (!path.empty()) {
            if (context && context->Cancelled())
                return loops;
            Frame &top = path.back();
            if (top.next == table.begins[top.person + 1]) {
                state[top.person] = -1;
                path.pop_back();
                continue;
            }
            const uint32_t parent = table.parents[top.next++];
            const int seen = state[parent];
            if (seen > 0) {
                loops.append({static_cast<CRecordNode *>(people[parent]), int(path.size()) - (seen - 1)});
            } else if (seen == 0) {
                state[parent] = int(path.size()) + 1;
                path.push_back({parent, table.begins[parent]});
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
            if (!context.report->KeepsText()) {
                context.report->Warn(0, QString());   // counted; the report keeps the text of its first entries
                continue;
            }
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
