#include "model/tree/recordids.h"

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

#include <atomic>
#include <limits>

namespace {

struct Counters
{
    // Atomic: readers of a file on several threads raise them at once.
    std::atomic<int> highest[kRecordKindCount] = {};
    bool suspended = false;
    bool forced = false;
};

Counters &IdCounters()
{
    static Counters counters;
    return counters;
}

bool ValidKind(int kind)
{
    return kind >= 0 && kind < kRecordKindCount;
}

} // namespace

int RecordIdCounters::GetHighest(int kind)
{
    return ValidKind(kind) ? IdCounters().highest[kind].load(std::memory_order_relaxed) : 0;
}

void RecordIdCounters::SetHighest(int kind, int id)
{
    if (ValidKind(kind))
        IdCounters().highest[kind].store(id, std::memory_order_relaxed);
}

void RecordIdCounters::RaiseHighest(int kind, int id)
{
    if (!ValidKind(kind))
        return;
    std::atomic<int> &counter = IdCounters().highest[kind];
    int now = counter.load(std::memory_order_relaxed);
    while (now >= 0 && id > now && !counter.compare_exchange_weak(now, id, std::memory_order_relaxed)) {
    }
}

void RecordIdCounters::SetSuspended(bool suspended)
{
    IdCounters().suspended = suspended;
}

bool RecordIdCounters::IsSuspended()
{
    return IdCounters().suspended;
}

void RecordIdCounters::SetForced(bool forced)
{
    IdCounters().forced = forced;
}

bool RecordIdCounters::IsForced()
{
    return IdCounters().forced;
}

int RecordIdCounters::TakeNextId(int kind)
{
    if (!ValidKind(kind))
        return 0;
    std::atomic<int> &counter = IdCounters().highest[kind];
    const int now = counter.load(std::memory_order_relaxed);
    if (now < 0 || now == std::numeric_limits<int>::max()) {
        counter.store(-1, std::memory_order_relaxed);
        return 0;
    }
    counter.store(now + 1, std::memory_order_relaxed);
    return now + 1;
}

void RecordIdCounters::NumberNewRecord(CDataNode *record)
{
    if (!record || !record->IsRecord() || !IsNumberingOn())
        return;
    auto *rec = static_cast<CRecordNode *>(record);
    rec->SetRecordId(TakeNextId(rec->GetRecordKind()));
}

void RecordIdCounters::Reset()
{
    Counters &c = IdCounters();
    for (std::atomic<int> &highest : c.highest)
        highest.store(0, std::memory_order_relaxed);
    c.suspended = false;
    c.forced = false;
}

bool LookupRecordIdMap(int kind, int id, CRecordNode **out)
{
    CRecordNode *record = CDataTree::LookupRecord(kind, id);
    if (out)
        *out = record;
    return record != nullptr;
}

CRecordNode *FindRecordById(int kind, int id)
{
    return CDataTree::LookupRecord(kind, id);
}

int RenumberRecords(int kind)
{
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    if (!root || !root->GetFirstChild())
        return 0;
    // Two passes so that no two records share an id in the map on the way:
    // first every id out of the way (negative), then the new numbers.
    int count = 0;
    for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!n->IsRecord())
            continue;
        auto *rec = static_cast<CRecordNode *>(n);
        ++count;
        if (rec->GetRecordId() != count) {
            CUndoLog::RecordIdChange(rec, rec->GetRecordId());
            rec->SetRecordId(-count);
        }
    }
    count = 0;
    for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!n->IsRecord())
            continue;
        auto *rec = static_cast<CRecordNode *>(n);
        ++count;
        if (rec->GetRecordId() != count) {
            rec->SetRecordId(count);
            rec->MarkChanged();
        }
    }
    RecordIdCounters::SetHighest(kind, count);
    return count;
}
