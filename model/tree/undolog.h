#pragma once

// CUndoLog: the undo and redo log whose steps bracket every edit of the record
// tree.
//
// A step has a kind (the string id of its description, 0xFFFF for the automatic
// step of a single field edit) and an argument, and holds the items recorded
// while it is open: old values of edited nodes, added, deleted and moved nodes,
// changed field types, record ids, change stamps and the root individual. Undo replays a step's
// items backwards and moves it to the redo side; a new step clears the redo side.
//
// Ownership: the log owns the value snapshots and every node that one of its
// items holds detached (a deleted node on the undo side, an added node whose
// addition was undone on the redo side); such nodes carry kNodeHeldByUndo so that
// the commit does not free them. Dropping an item frees what it holds.
//
// An edit follows one bracket: BeginStep (or the automatic step that a node
// setter opens), the old value recorded, the assignment and the change mark,
// EndStep, then CDataNode::BroadcastAndCommit. EndStep only marks the step ended
// while it holds changes that are not committed yet; the commit closes it, so an
// edit burst forms one step. Callers open a step only when recording is on and no
// step is open; CUndoStep below does that test and always ends what it began.
//
// One program-wide log (static operations). Threads: user-interface thread only.

#include <QString>
#include <QtGlobal>

#include <memory>

class CDataNode;
class CRecordNode;
class CTypeNode;

// An effect outside the record tree that belongs to a step (a file that the
// edit copied in): undo takes it back, redo makes it again. The log owns it;
// dropping the step keeps the effect as it stands.
class CUndoExternal
{
public:
    virtual ~CUndoExternal() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
};

class CUndoLog
{
public:
    static constexpr int kAutoStep = 0xFFFF;

    // --- steps ---
    // Opens a step when recording is on and no step is open (nested calls only
    // count); returns the argument. The argument tells which record of the step
    // fills the "[%d]" of the description (see GetUndoText).
    static int BeginStep(int kind, int argument = 0);
    // Closes the open step; while it holds uncommitted changes only marks it so
    // that the next commit closes it; inside a running undo or redo only notes
    // that it ended.
    static void EndStep();
    // Rolls the open step back (its items replayed backwards) and drops it.
    static void CancelStep();
    // Drops the open step without replaying it and stops recording until the
    // step is closed (a half-made edit that cannot be recorded consistently).
    static void BreakStep();

    // --- recording (each does nothing unless recording with a step open) ---
    // The node's current value, before an edit. A failure to record switches
    // recording off and requests a reset.
    static void RecordNodeEdit(CDataNode *node);
    // The same for a multi-line text about to become newText.
    static void RecordTextEdit(CDataNode *node, const QString &newText);
    // A node just linked under its parent.
    static void RecordInsert(CDataNode *node);
    // A node just unlinked from parent, where it stood after prev (null: first).
    // The log keeps the node (kNodeHeldByUndo).
    static void RecordDelete(CDataNode *node, CDataNode *parent, CDataNode *prev);
    // A node just moved; it stood under oldParent after oldPrev.
    static void RecordMove(CDataNode *node, CDataNode *oldParent, CDataNode *oldPrev);
    static void RecordTypeChange(CDataNode *node, const CTypeNode *oldType);
    static void RecordIdChange(CRecordNode *record, int oldId);
    static void RecordRootIndividual(CRecordNode *oldRoot);
    // The record's change time before the commit gives it a new one: undo
    // gives the record back the time it had, redo the time the edit gave it.
    // The tree calls it when a record is first queued for a new stamp.
    static void RecordChangeStamp(CRecordNode *record);
    // An effect outside the tree, already made. Without a step to hold it the
    // effect simply stays (the action is freed); true when recorded.
    static bool RecordExternal(std::unique_ptr<CUndoExternal> action);

    // --- undo and redo (each commits first and afterwards, with broadcast) ---
    static bool Undo();
    static bool Redo();
    // True when a step is available; its description into out when given.
    static bool GetUndoText(QString *out = nullptr);
    static bool GetRedoText(QString *out = nullptr);

    // --- state ---
    static bool IsRecording();          // on, not broken, no undo or redo running
    static bool IsRecordingOn();        // the switch alone
    // Sets the switch alone (CUndoPause); returns what it was.
    static bool SetRecordingOn(bool on);
    static bool IsStepOpen();
    static bool IsReplaying();          // undo or redo running
    static bool HasPendingChanges();    // the open step holds changes not committed
    static bool IsResetRequested();
    static bool EndedWhileNested();
    static bool GetReplayMarker();      // set by undo and redo; the idle pass clears it
    static void ClearReplayMarker();
    static int GetStepCount();          // undo steps held
    static int GetRedoCount();
    static int GetOpenStepKind();       // -1 when none
    // Steps begun since start-up (grows when a step records its first change).
    static quint32 GetStepCounter();
    static int StepsSince(quint32 mark) { return int(GetStepCounter() - mark); }

    // --- housekeeping ---
    // Frees every undo and redo step and switches recording off.
    static void Clear();
    // Resets the state; recording is on when the maximum undo level is above 0.
    static void Reset();
    // Drops the oldest steps until at most maxSteps remain (0 or less clears).
    static void TrimToLevel(int maxSteps);
    // "Max Undo Levels" (the preference); Reset reads it.
    static void SetMaxLevels(int levels);
    static int GetMaxLevels();
    // Description texts by step kind (the string table); the default table knows
    // the kinds that the record tree and its callers use.
    using TextProvider = QString (*)(int kind);
    static void SetTextProvider(TextProvider provider);
    static QString GetKindText(int kind);

    // Called by the commit: the pending changes are committed; a step that asked
    // to end (or the automatic step) is closed.
    static void OnCommitted();
    // Called by the record tree when a node that an item may refer to is about to
    // be freed outside the log's control (safety net: clears the log).
    static void OnNodeFreedOutside(CDataNode *node);
};

// Scope guard of one undo step: opens a step when recording is on and none is
// open, and ends it on every exit (exceptions included) only when it began it.
// cancel() rolls the step back instead.
class CUndoStep
{
public:
    explicit CUndoStep(int kind, int argument = 0);
    ~CUndoStep();
    CUndoStep(const CUndoStep &) = delete;
    CUndoStep &operator=(const CUndoStep &) = delete;

    bool Began() const { return m_began; }
    void cancel();

private:
    bool m_began = false;
};

// Scope guard that holds recording off and gives the switch back as it found
// it: a load and the repairs it makes are no edits, so nothing of them may
// become an undo step (nor open one that a later commit would close).
class CUndoPause
{
public:
    CUndoPause() : m_was(CUndoLog::SetRecordingOn(false)) {}
    ~CUndoPause() { CUndoLog::SetRecordingOn(m_was); }
    CUndoPause(const CUndoPause &) = delete;
    CUndoPause &operator=(const CUndoPause &) = delete;

private:
    bool m_was;
};
