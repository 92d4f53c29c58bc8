#include "hints/wdrecord.h"
#include "hints/wdlookupsink.h"

#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "prefs/prefvalues.h"
#include "hints/wdclient.h"
#include "hints/wdhostsink.h"

#include <QList>

namespace {

// The recently-used list's length.
constexpr int kWdRememberedMax = 80;

CWdRec *g_wdEntries = nullptr;          // the global list, newest first; each entry owned by its references
QList<CWdRec *> g_wdRemembered;         // newest first; holds one reference of each

int WdCountOfKind(int kind, int a, int b, int c)
{
    switch (kind) {
    case 1: return a;
    case 2: return b;
    case 3: return a + b;
    case 4: return c;
    case 5: return a + b + c;
    default: return 0;
    }
}

} // namespace

CWdRec *CWdRec::Acquire(CIndRec *individual)
{
    if (!individual)
        return nullptr;
    try {
        const int id = individual->GetRecordId();
        CWdRec *entry = WdFindEntry(id);
        if (!entry) {
            const bool queued = WdQueueLookup(individual, false);
            entry = new CWdRec;
            entry->recordId = id;
            entry->state = queued ? kLookupPending : kAnswered;
            entry->next = g_wdEntries;
            g_wdEntries = entry;
            WdRememberEntry(entry);
        }
        ++entry->refCount;
        return entry;
    } catch (...) {
        return nullptr;
    }
}

void CWdRec::Release(CWdRec *entry)
{
    if (!entry)
        return;
    if (--entry->refCount > 0)
        return;
    CWdRec **link = &g_wdEntries;
    while (*link && *link != entry)
        link = &(*link)->next;
    if (*link)
        *link = entry->next;
    delete entry;
}

void CWdRec::RefreshMatches()
{
    if (!WdIsFindmypastEnabled() && !WdIsMyHeritageEnabled())
        return;
    if (recordId <= 0)
        return;
    CIndRec *individual = FindIndRecById(recordId);
    if (!individual)
        return;
    // The caller holds a reference, so the broadcasts cannot let the entry go.
    state = kRefreshPending;
    GetWdHostSink().Broadcast(BroadcastHint::RecordHintItemChanged,
                              HintPayload<BroadcastHint::RecordHintItemChanged>(this));
    if (!WdQueueLookup(individual, true)) {
        state = kAnswered;
        GetWdHostSink().Broadcast(BroadcastHint::RecordHintItemChanged,
                                  HintPayload<BroadcastHint::RecordHintItemChanged>(this));
    }
}

int CWdRec::GetFindmypastCount() const
{
    if (state != kAnswered)
        return 0;
    return WdCountOfKind(Prefs::wdFmpMatchStatus, fmpNew, fmpAccepted, fmpRejected);
}

int CWdRec::GetMyHeritageCount() const
{
    if (state != kAnswered)
        return 0;
    return WdCountOfKind(Prefs::wdMhMatchStatus, mhRecordPending + mhSmartPending, mhRecordConfirmed + mhSmartConfirmed,
                         mhRecordRejected + mhSmartRejected);
}

CWdRec *WdFindEntry(int recordId)
{
    for (CWdRec *e = g_wdEntries; e; e = e->next)
        if (e->recordId == recordId)
            return e;
    return nullptr;
}

int WdEntryCount()
{
    int n = 0;
    for (CWdRec *e = g_wdEntries; e; e = e->next)
        ++n;
    return n;
}

void WdRememberEntry(CWdRec *entry)
{
    if (!entry)
        return;
    ++entry->refCount;
    g_wdRemembered.prepend(entry);
    if (g_wdRemembered.size() > kWdRememberedMax)
        CWdRec::Release(g_wdRemembered.takeLast());
}

void WdForgetEntries()
{
    const QList<CWdRec *> remembered = std::exchange(g_wdRemembered, {});
    for (CWdRec *e : remembered)
        CWdRec::Release(e);
}

int WdRememberedCount()
{
    return int(g_wdRemembered.size());
}

// ---------------------------------------------------------------------------
// The registered record-hint popup (wdlookupsink.h).

namespace {
CWdRecordHintPopup *g_wdRecordHintPopup = nullptr;   // not owned
} // namespace

void WdSetRecordHintPopup(CWdRecordHintPopup *popup)
{
    g_wdRecordHintPopup = popup;
}

CWdRecordHintPopup *WdGetRecordHintPopup()
{
    return g_wdRecordHintPopup;
}
