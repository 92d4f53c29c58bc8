#pragma once

// CWdRec: the record-hint entry of one individual: the match counts and
// hint-page links that the record-hint services gave for it, and whether a
// lookup is still out. Entries are reference-counted and kept in one global
// list (newest first), found by the individual's record id: the Focus
// Window's person boxes and the popup acquire them and release them; the
// client's recently-used list (at most 80 entries) holds one more reference
// of each entry it remembers, so an individual shown again soon does not
// start a new lookup.
//
// User-interface thread only: workers never see entries (their requests
// carry record ids).

#include "core/broadcasthint.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class CIndRec;

class CWdRec
{
    Q_DISABLE_COPY_MOVE(CWdRec)
public:
    enum State : int { kLookupPending = 1, kAnswered = 2, kRefreshPending = 3 };

    // The individual's entry with one more reference for the caller; made
    // (and a lookup queued) when the individual has none. Null for a null
    // individual or when the entry cannot be made.
    static CWdRec *Acquire(CIndRec *individual);
    // Drops one reference; the last one unlinks and deletes the entry.
    static void Release(CWdRec *entry);

    // Asks the enabled services again, from the servers, ahead of first
    // lookups (state 3 until the answer, RecordHintItemChanged told of the
    // change).
    void RefreshMatches();

    // The count shown for the service by the "WD-FMP MatchStatus" and
    // "WD-MH MatchStatus" preferences; 0 unless answered (state 2).
    int GetFindmypastCount() const;
    int GetMyHeritageCount() const;
    // Both services' counts together (whichever service is switched on).
    int CountShownMatches() const { return GetFindmypastCount() + GetMyHeritageCount(); }

    // The hint-page addresses for a status kind (1 new/pending, 2 accepted/
    // confirmed, 3 both, 4 rejected, 5 all); false (empty) without a link.
    bool GetFindmypastPageUrl(int statusKind, QString *address) const;
    bool GetMyHeritagePageUrl(int statusKind, QString *address) const;

    int recordId = 0;
    bool changed = false;           // set while an update of this entry is being announced
    bool firstResult = false;       // the last update was the first answer since the entry was made
    int fmpNew = 0, fmpAccepted = 0, fmpRejected = 0;
    QString fmpLink;
    int mhRecordPending = 0, mhRecordConfirmed = 0, mhRecordRejected = 0;
    int mhSmartPending = 0, mhSmartConfirmed = 0, mhSmartRejected = 0;
    QString mhLink;
    int mhScore = 0;
    QString mhValueAddText;
    QDateTime mhExpiry;             // invalid: no valid expiry
    int state = kAnswered;
    bool fmpAnswered = false;
    bool mhAnswered = false;
    int refCount = 0;
    CWdRec *next = nullptr;         // the global list; not owned

private:
    CWdRec() = default;
    ~CWdRec() = default;
};

// The first entry of the global list with the record id (any state); null when none.
CWdRec *WdFindEntry(int recordId);
// The number of entries in the global list.
int WdEntryCount();
// Adds a reference and puts the entry at the head of the recently-used list;
// beyond 80 entries the oldest is dropped and released.
void WdRememberEntry(CWdRec *entry);
// Releases every entry of the recently-used list and empties it.
void WdForgetEntries();
// The number of entries on the recently-used list.
int WdRememberedCount();

// RecordHintItemChanged carries the entry.
template <>
struct BroadcastHintObject<BroadcastHint::RecordHintItemChanged>
{
    using Type = CWdRec;
};
