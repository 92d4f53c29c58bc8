#include "model/records/ancestryloops.h"

#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/loadreport.h"
#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/tree/datanode.h"
#include "model/tree/recordchunks.h"
#include "model/tree/recordnode.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace {

int s_passId = 0;

// The place of each person in the list, found by record number: a table
// indexed by number, read nearly in order (a hash by address would miss the
// cache on every person of a large tree). A number far beyond the people's
// count, or one that two records share, goes to a hash. Read-only once built,
// so the workers that gather the parents share it.
class PersonIndex
{
public:
    // ids: the people's record numbers, read by runs side by side (a cache
    // miss per person on one thread).
    PersonIndex(const std::vector<CDataNode *> &people, const std::vector<int> &ids)
    {
        int highest = 0;
        for (const int id : ids)
            highest = std::max(highest, id);
        if (highest > 0 && size_t(highest) <= 4 * people.size() + 65536)
            m_slots.assign(size_t(highest) + 1, 0);
        for (size_t i = 0; i < people.size(); ++i) {
            const int id = ids[i];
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

// Joins the runs' lists into one, in the order of the runs; begins[i] of each
// item i of a run is its place within the run's list until then.
void JoinRuns(std::vector<std::vector<uint32_t>> &runLists, size_t count, std::vector<uint32_t> &begins,
              std::vector<uint32_t> &joined)
{
    const size_t runs = runLists.size();
    size_t total = 0;
    for (const auto &r : runLists)
        total += r.size();
    if (total >= std::numeric_limits<uint32_t>::max())
        throw std::bad_alloc();
    joined.clear();
    joined.reserve(total);
    for (size_t run = 0; run < runs; ++run) {
        const size_t first = count * run / runs;
        const size_t last = count * (run + 1) / runs;
        const uint32_t base = uint32_t(joined.size());
        for (size_t i = first; i < last; ++i)
            begins[i] += base;
        joined.insert(joined.end(), runLists[run].begin(), runLists[run].end());
        std::vector<uint32_t>().swap(runLists[run]);
    }
    begins[count] = uint32_t(joined.size());
}

// The parents of every person, in the order ParentsOf gives them. In four
// steps, so that a family is looked through once however many of its children
// the runs hold (a family of a million children would otherwise be scanned by
// every run): the parent families of each person (runs of people), a number
// for each family in the order first met, the partners of each family (runs
// of families), then each person's parents as places in the list of people
// (runs of people).
ParentTable GatherParents(const CDataNode *individualsRoot, const std::vector<CDataNode *> &people,
                          const PersonIndex &index)
{
    const size_t count = people.size();
    const int runs = RecordChunks::RunsFor(count);
    // 1. The parent families of each person.
    std::vector<const CRecordNode *> famcOf;   // joined below, by run
    std::vector<uint32_t> famcBegins(count + 1, 0);
    {
        std::vector<std::vector<const CRecordNode *>> runFamilies(static_cast<size_t>(runs));
        RecordChunks::ForEachRun(count, runs, [&](int run, size_t begin, size_t end) {
            std::vector<const CRecordNode *> &out = runFamilies[size_t(run)];
            for (size_t i = begin; i < end; ++i) {
                famcBegins[i] = uint32_t(out.size());
                for (const CDataNode *n = people[i]->GetFirstChild(); n; n = n->GetNextSibling()) {
                    if (n->GetTypeId() != RecTypeId::Famc)
                        continue;
                    if (const CRecordNode *family = n->GetLinkedRecord())
                        out.push_back(family);
                }
            }
        });
        size_t total = 0;
        for (const auto &r : runFamilies)
            total += r.size();
        if (total >= std::numeric_limits<uint32_t>::max())
            throw std::bad_alloc();
        famcOf.reserve(total);
        for (int run = 0; run < runs; ++run) {
            const size_t first = count * size_t(run) / size_t(runs);
            const size_t last = count * size_t(run + 1) / size_t(runs);
            const uint32_t base = uint32_t(famcOf.size());
            for (size_t i = first; i < last; ++i)
                famcBegins[i] += base;
            famcOf.insert(famcOf.end(), runFamilies[size_t(run)].begin(), runFamilies[size_t(run)].end());
        }
        famcBegins[count] = uint32_t(famcOf.size());
    }
    // 2. A number for each family, by its record number (a hash for a number
    // far beyond the count, or one two families share).
    std::vector<uint32_t> famcNumber(famcOf.size());
    std::vector<const CRecordNode *> families;
    {
        int highest = 0;
        for (const CRecordNode *f : famcOf)
            highest = std::max(highest, f->GetRecordId());
        std::vector<uint32_t> byId;   // 1 + the family's number; 0 none
        if (highest > 0 && size_t(highest) <= 4 * famcOf.size() + 65536)
            byId.assign(size_t(highest) + 1, 0);
        QHash<const CRecordNode *, uint32_t> other;
        for (size_t k = 0; k < famcOf.size(); ++k) {
            const CRecordNode *family = famcOf[k];
            const int id = family->GetRecordId();
            uint32_t *slot = id > 0 && size_t(id) < byId.size() ? &byId[size_t(id)] : nullptr;
            if (slot && *slot && families[*slot - 1] == family) {
                famcNumber[k] = *slot - 1;
                continue;
            }
            if (slot && !*slot) {
                families.push_back(family);
                *slot = uint32_t(families.size());
                famcNumber[k] = *slot - 1;
                continue;
            }
            auto it = other.find(family);
            if (it == other.end()) {
                families.push_back(family);
                it = other.insert(family, uint32_t(families.size() - 1));
            }
            famcNumber[k] = *it;
        }
    }
    // 3. The partners of each family that are people of the list, as places in it.
    std::vector<uint32_t> partnerBegins(families.size() + 1, 0);
    std::vector<uint32_t> partners;
    {
        const int familyRuns = RecordChunks::RunsFor(families.size());
        std::vector<std::vector<uint32_t>> runPartners(static_cast<size_t>(familyRuns));
        RecordChunks::ForEachRun(families.size(), familyRuns, [&](int run, size_t begin, size_t end) {
            std::vector<uint32_t> &out = runPartners[size_t(run)];
            for (size_t j = begin; j < end; ++j) {
                partnerBegins[j] = uint32_t(out.size());
                for (const CDataNode *p = families[j]->GetFirstChild(); p; p = p->GetNextSibling()) {
                    if (p->GetTypeId() != RecTypeId::Husb && p->GetTypeId() != RecTypeId::Wife)
                        continue;
                    const CRecordNode *parent = p->GetLinkedRecord();
                    if (parent && parent->GetParent() == individualsRoot)
                        out.push_back(index.Of(parent));
                }
            }
        });
        JoinRuns(runPartners, families.size(), partnerBegins, partners);
    }
    // 4. The parents of each person.
    ParentTable table;
    table.begins.assign(count + 1, 0);
    {
        std::vector<std::vector<uint32_t>> runParents(static_cast<size_t>(runs));
        RecordChunks::ForEachRun(count, runs, [&](int run, size_t begin, size_t end) {
            std::vector<uint32_t> &out = runParents[size_t(run)];
            for (size_t i = begin; i < end; ++i) {
                table.begins[i] = uint32_t(out.size());
                for (uint32_t k = famcBegins[i]; k < famcBegins[i + 1]; ++k) {
                    const uint32_t j = famcNumber[k];
                    out.insert(out.end(), partners.begin() + partnerBegins[j], partners.begin() + partnerBegins[j + 1]);
                }
            }
        });
        JoinRuns(runParents, count, table.begins, table.parents);
    }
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
    std::vector<int> ids(people.size());
    RecordChunks::ForEachRun(people.size(), RecordChunks::RunsFor(people.size()),
                             [&](int, size_t begin, size_t end) {
                                 for (size_t i = begin; i < end; ++i)
                                     ids[i] = static_cast<const CRecordNode *>(people[i])->GetRecordId();
                             });
    const PersonIndex index(people, ids);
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
    pass.readsOnly = true;   // the report's lines written from what it found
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
