// Merging family links that a file lists twice between the same two records.
//
// Other programs write files that list a child twice in one family, or a family
// twice among an individual's parent families. Two links of one role between the
// same records cannot be paired with their reciprocals reliably (deleting one
// could take the other's partner), and linking refuses to make such a pair, so
// the load merges them before the back-links are repaired.

#include "model/records/linking.h"

#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/loadreport.h"
#include "model/records/famrec.h"
#include "model/schema/typenode.h"
#include "model/tree/recordchunks.h"

#include <QHash>
#include <QPair>
#include <QVarLengthArray>

#include <algorithm>
#include <functional>

#include <utility>
#include <vector>

namespace {

int Role(int typeId)
{
    return typeId == RecTypeId::Wife ? int(RecTypeId::Husb) : typeId;
}

bool IsMembershipType(int typeId)
{
    return typeId == RecTypeId::Famc || typeId == RecTypeId::Fams || typeId == RecTypeId::Husb ||
           typeId == RecTypeId::Wife || typeId == RecTypeId::Chil;
}

// An equal sub-field without sub-fields of its own is already in `into`.
bool HasEqualField(const CDataNode *into, const CDataNode *field)
{
    if (field->GetFirstChild())
        return false;
    for (CDataNode *n = into->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() == field->GetTypeId() && !n->GetFirstChild() && n->ValueEquals(field))
            return true;
    }
    return false;
}

QString TagOf(const CDataNode *node)
{
    const CTypeNode *type = node->GetFieldType();
    return type ? type->GetGedcomTag() : QString();
}

} // namespace

namespace {

// One family link of a record with many, for finding the links that repeat an
// earlier one of the same role and target.
struct KeyedFamilyLink
{
    int role;
    int id;   // the target's: sorts in the order of the records, unlike their addresses
    const CRecordNode *target;
    size_t order;   // among the record's family links
    bool operator<(const KeyedFamilyLink &o) const
    {
        if (role != o.role)
            return role < o.role;
        if (id != o.id)
            return id < o.id;
        if (target != o.target)
            return std::less<const CRecordNode *>()(target, o.target);
        return order < o.order;
    }
};

bool IsMergeCandidate(CDataNode *n, CAssocNode **link)
{
    *link = IsMembershipType(n->GetTypeId()) ? AsAssocNode(n) : nullptr;
    return *link && (*link)->GetLinkedRecord() && IsFamilyLink(*link);
}

// For each family link of record in order, the first link of the same role
// and target before it (null for the first of each). Sorted rather than
// hashed: the targets of a large family are nearly always in the order of
// their records, so the sort finds them in order and a million links cost a
// few passes over one array, not a million scattered hash probes. (Record
// numbers, not addresses, give that order: the node pool's later chunks may
// lie below its earlier ones.)
std::vector<CAssocNode *> EarlierLinksOf(CDataNode *record)
{
    // Counted first and taken at once: grown by doubling, a million keys
    // would pass through ever larger blocks, each fresh from the system
    // (above the allocator's mapping threshold) and faulted in page by page,
    // which made a record of many links cost more than its share.
    size_t count = 0;
    for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling())
        if (IsMembershipType(n->GetTypeId()))
            ++count;
    std::vector<KeyedFamilyLink> keys;
    std::vector<CAssocNode *> links;
    keys.reserve(count);
    links.reserve(count);
    for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling()) {
        CAssocNode *link = nullptr;
        if (!IsMergeCandidate(n, &link))
            continue;
        const CRecordNode *target = link->GetLinkedRecord();
        keys.push_back({Role(link->GetTypeId()), target->GetRecordId(), target, links.size()});
        links.push_back(link);
    }
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    std::vector<CAssocNode *> earlier(links.size(), nullptr);
    for (size_t i = 1, first = 0; i < keys.size(); ++i) {
        if (keys[i].role == keys[first].role && keys[i].target == keys[first].target)
            earlier[keys[i].order] = links[keys[first].order];
        else
            first = i;
    }
    return earlier;
}

// What one walk over a record's fields tells of its family links
// (FamilyLinkShape): whether it has any, more than `listed`, or one listed
// twice (the same role and target).
uint8_t ShapeOf(CDataNode *record, int listed)
{
    int links = 0;
    QVarLengthArray<QPair<int, const CRecordNode *>, 16> seen;
    bool repeated = false;
    for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!IsMembershipType(n->GetTypeId()))
            continue;
        if (++links > listed)
            break;
        CAssocNode *link = nullptr;
        if (repeated || !IsMergeCandidate(n, &link))
            continue;
        const QPair<int, const CRecordNode *> key(Role(link->GetTypeId()), link->GetLinkedRecord());
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
            repeated = true;
        else
            seen.append(key);
    }
    if (links > listed) {
        // Many links: found through them sorted.
        const std::vector<CAssocNode *> earlier = EarlierLinksOf(record);
        repeated = std::any_of(earlier.begin(), earlier.end(), [](const CAssocNode *l) { return l != nullptr; });
    }
    return uint8_t((links ? kHasFamilyLinks : 0) | (links > listed ? kManyFamilyLinks : 0)
                   | (repeated ? kRepeatedFamilyLink : 0));
}

} // namespace

int MergeDuplicateFamilyLinks(CDataNode *individualsRoot, CDataNode *familiesRoot, CLoadReport *report,
                              GedcomLoadContext *context)
{
    if (context && context->Cancelled())
        return 0;
    const std::vector<CDataNode *> &records = RecordChunks::ListRecords({individualsRoot, familiesRoot});
    return MergeDuplicateFamilyLinksOf(records.data(), records.size(), report, context);
}

int MergeDuplicateFamilyLinksOf(CDataNode *const *records, size_t count, CLoadReport *report,
                                GedcomLoadContext *context, std::vector<uint8_t> *shapes)
{
    int merged = 0;
    constexpr int kListed = 16;
    // Nearly no record lists a link twice: runs of records are looked through
    // side by side on worker threads (they only read), and the records found
    // are merged here one after another in the order of the lists, so that
    // the report says what a walk in order says.
    // In blocks, with a look at Cancel between them (the runs side by side
    // do not ask); the runs of each block follow those of the one before.
    std::vector<std::vector<CDataNode *>> found;
    if (shapes)
        shapes->assign(count, 0);
    constexpr size_t kScanBlock = 1 << 16;
    for (size_t from = 0; from < count; from += kScanBlock) {
        const size_t blockCount = std::min(kScanBlock, count - from);
        const int runs = RecordChunks::FineRunsFor(blockCount);
        const size_t first = found.size();
        found.resize(first + size_t(runs));
        RecordChunks::ForEachRunShared(blockCount, runs, [&](int run, size_t blockBegin, size_t blockEnd) {
            for (size_t i = from + blockBegin; i < from + blockEnd; ++i) {
                const uint8_t shape = ShapeOf(records[i], kListed);
                if (shapes)
                    (*shapes)[i] = shape;
                if (shape & kRepeatedFamilyLink)
                    found[first + size_t(run)].push_back(records[i]);
            }
        });
        if (context) {
            context->pollCountdown = 1;   // asks the progress now, not a few thousand calls later
            if (context->Cancelled())
                return merged;
        }
    }
    std::vector<CAssocNode *> earlier;
    std::vector<std::pair<QPair<int, const CRecordNode *>, CAssocNode *>> listed;
    for (const std::vector<CDataNode *> &runRecords : found) {
        for (CDataNode *record : runRecords) {
            if (context && context->Cancelled())
                return merged;
            // A record of few family links is checked against a short list of
            // the first link of each role and target; one of many through its
            // links sorted, so a family with many children loads in linear time.
            int links = 0;
            for (CDataNode *c = record->GetFirstChild(); c && links <= kListed; c = c->GetNextSibling())
                if (IsMembershipType(c->GetTypeId()))
                    ++links;
            const bool sorted = links > kListed;
            if (sorted)
                earlier = EarlierLinksOf(record);
            size_t order = 0;
            listed.clear();
            CDataNode *n = record->GetFirstChild();
            while (n) {
                CDataNode *next = n->GetNextSibling();
                CAssocNode *link = nullptr;
                CAssocNode *first = nullptr;
                if (IsMergeCandidate(n, &link)) {
                    if (sorted) {
                        first = order < earlier.size() ? earlier[order] : nullptr;
                        ++order;
                    } else {
                        const QPair<int, const CRecordNode *> key(Role(link->GetTypeId()), link->GetLinkedRecord());
                        for (const auto &[k, l] : listed)
                            if (k == key) {
                                first = l;
                                break;
                            }
                        if (!first)
                            listed.emplace_back(key, link);
                    }
                }
                if (first) {
                    while (CDataNode *child = link->GetFirstChild()) {
                        child->Unlink();
                        if (HasEqualField(first, child))
                            delete child;
                        else
                            first->InsertChild(child, nullptr, true);
                    }
                    if (report && report->KeepsText()) {
                        // One person as both partners (HUSB and WIFE) is no
                        // line listed twice: the report says what it is.
                        const QString tag = TagOf(link);
                        const QString firstTag = TagOf(first);
                        const QString xref = RecordXref(static_cast<CRecordNode *>(record));
                        const QString target = RecordXref(link->GetLinkedRecord());
                        report->Note(0, tag == firstTag
                                            ? QStringLiteral("%1 %2 %3 was listed twice; merged into the first")
                                                  .arg(xref, tag, target)
                                            : QStringLiteral("%1 %2 %3: %3 is also the family's %4; a family "
                                                             "holds a person as one partner, so the %2 link is "
                                                             "merged into the %4 link")
                                                  .arg(xref, tag, target, firstTag));
                    } else if (report) {
                        report->Note(0, QString());   // the report keeps the text of its first entries only
                    }
                    link->AssignTarget(nullptr);   // leaves the target's link count
                    link->Unlink();
                    delete link;
                    ++merged;
                }
                n = next;
            }
        }
    }
    return merged;
}
