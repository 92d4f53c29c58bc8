#include "recordlists/recentrecords.h"

#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"

#include <array>

namespace {

// Ids, most recent first: [0] individuals, [1] sources, [2] repositories.
std::array<QList<int>, 3> g_recentIds;

int SlotOfKind(int kind)
{
    switch (kind) {
    case 0: return 0;
    case 3: return 1;
    case 4: return 2;
    default: return -1;
    }
}

void EnsureResetHook()
{
    static const int hook = AddDataResetHook([] { ClearRecentRecordLists(); });
    (void)hook;
}

} // namespace

bool KeepsRecentRecords(int kind)
{
    return SlotOfKind(kind) >= 0;
}

void AddRecentRecord(CDataNode *record)
{
    auto *rec = dynamic_cast<CRecordNode *>(record);
    if (!rec || !rec->GetFieldType() || Prefs::maxRecentlyUsedItems <= 0)
        return;
    const int slot = SlotOfKind(rec->GetFieldType()->GetRecordKind());
    if (slot < 0)
        return;
    EnsureResetHook();
    QList<int> &ids = g_recentIds[size_t(slot)];
    ids.removeAll(rec->GetRecordId());
    ids.prepend(rec->GetRecordId());
    while (ids.size() > Prefs::maxRecentlyUsedItems)
        ids.removeLast();
}

QList<CDataNode *> GetRecentRecordList(int kind)
{
    QList<CDataNode *> out;
    const int slot = SlotOfKind(kind);
    if (slot < 0)
        return out;
    for (int id : g_recentIds[size_t(slot)])
        if (CRecordNode *rec = FindRecordById(kind, id); rec && !rec->IsDeleted())
            out.append(rec);
    return out;
}

void ClearRecentRecordLists()
{
    for (QList<int> &ids : g_recentIds)
        ids.clear();
}
