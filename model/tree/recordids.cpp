#include "model/tree/recordids.h"

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

#include <limits>

namespace {

struct Counters
{
    int highest[kRecordKindCount] = {};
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
    return ValidKind(kind) ? IdCounters().highest[kind] : 0;
}

void RecordIdCounters::SetHighest(int kind, int id)
{
    if (ValidKind(kind))
        IdCounters().highest[kind] = id;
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
    int &counter = IdCounters().highest[kind];
    if (counter < 0 || counter == std::numeric_limits<int>::max()) {
        counter = -1;
        return 0;
    }
    return ++counter;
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
    IdCounters() = Counters();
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
