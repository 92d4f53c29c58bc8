#pragma once

// Crash recovery: every running program keeps a small marker file in the
// per-user "Sessions" folder naming the file it has open and the time of that
// file's last safe state (its last save, automatic or by the user, or the
// file as it was opened). A clean exit removes the marker. A marker whose
// program is gone tells the next start that the run ended without closing:
// the start names the file and the time and offers to open it.
//
// Each marker has a lock file beside it, locked (flock) by its program for as
// long as it runs; the system drops the lock when the process dies, however it
// dies. So a marker of another instance that is still running is never taken
// for a crash, and a process number used again after a restart fools nothing.
// See docs/projects.md ("After a crash").

#include <QDateTime>
#include <QString>

#include <vector>
#include <functional>

namespace CrashRecovery {

// How the open file reached its last safe state.
enum class SafeState {
    Opened,      // not saved during the run: the file as it was opened
    Saved,       // saved by the user (or rewritten by another program)
    AutoSaved,   // saved by the auto-save
};

// What a marker of a run that ended without closing says.
struct UncleanSession
{
    QString file;         // the GEDCOM file the run had open (empty: none)
    QString project;      // its project file, when it was open as a project
    QDateTime safeAt;     // time of the file's last safe state
    SafeState state = SafeState::Opened;
    QDateTime startedAt;  // when that run started
};

// The per-user folder holding the markers ($XDG_DATA_HOME/Lindorel/Sessions).
QString SessionsFolder();

// ---- this run's marker ----

// Starts this run's marker (no file open yet). False when the folder or the
// lock cannot be made (the run then goes on without crash recovery).
bool BeginSession();
// The open file changed or was saved: path empty for an untitled document.
// Rewrites the marker (written whole beside it and renamed over it) when
// what it says changes.
void NoteSessionFile(const QString &gedcomPath, const QString &projectFile, const QDateTime &safeAt,
                     SafeState state);
// A clean exit: the marker and its lock go.
void EndSession();
// The marker's path while a session runs (empty otherwise).
QString SessionMarkerPath();

// ---- at start-up ----

// Takes the markers of runs that ended without closing (their programs no
// longer hold the locks) and removes them, with lock files left without
// markers; markers of running instances stay. Newest run first; unreadable
// markers are dropped.
std::vector<UncleanSession> TakeUncleanSessions();

// The question asked about the session: the file (or project) and the time of
// its last safe state.
QString RecoveryQuestion(const UncleanSession &session);

struct RecoveryAnswer
{
    bool asked = false;
    bool accepted = false;   // Yes: open the file
    QString file;            // the GEDCOM file asked about
};

// Takes the unclean sessions and asks (UtMessageBox, Yes/No) about the newest
// one whose file still exists; older ones and ones without a file are dropped
// without a question.
RecoveryAnswer OfferRecoveryAtStartup();

// True when the two paths name the same document: a project file stands for
// its GEDCOM file.
bool SameDocument(const QString &a, const QString &b);

} // namespace CrashRecovery

// Ending the program on SIGTERM (a log-out, a system shutdown, "kill"): the
// signal is not taken for a crash. The handler only wakes the event loop
// (through a socket pair); there the pending edits are committed, what the
// auto-save would save is saved (the open file with a name, when it is
// modified and auto-save is on), and the program leaves its event loop as
// after a normal close, so the next start asks nothing about recovery.
// Installs the handler (once per process; later calls do nothing).
void InstallTerminationHandler();

// What ends the event loop after the save (the default leaves it with
// QCoreApplication::exit(0)); tests put their own in place.
class CTerminationQuitSink
{
public:
    virtual ~CTerminationQuitSink() = default;
    virtual void QuitAfterTermination() = 0;
};
void SetTerminationQuitSink(CTerminationQuitSink *sink);   // not owned; null resets to the default
CTerminationQuitSink &GetTerminationQuitSink();             // never null
