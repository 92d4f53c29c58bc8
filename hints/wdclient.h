#pragma once

// The record-hint client: asks the online record-hint services how many
// records match the individuals the user looks at.
//
// Each service slot (0 Findmypast, 1 MyHeritage, 2 reserved) has a pending
// queue, a finished queue and at most one worker thread, which runs while its
// queue has requests. One lock guards the queues, the registered worker
// contexts, the status texts and the MyHeritage setting copies. Entries
// (CWdRec) and the recently-used list belong to the user-interface thread.
//
// A worker takes the head of its pending queue, executes it (see
// CWdRequest), pushes it on its finished queue and posts "results ready" to
// the main window's thread, where WdOnResultsReady copies the answers into
// the entries. A request refused as unauthorised makes the application
// re-check the service status (once per run); a cache failure, a service stop
// code, or more than 20 failed MyHeritage answers stop the service (it takes
// no new requests until the next full stop) and the application shows a
// notification. Posting goes through queued calls on the object given to
// WdInit, never blocking a worker.
//
// The stop (WdStopWorker) clears the queues, signals the stop event that
// every wait of a worker watches, and waits up to 10000 ms for each worker; a
// worker still running after that is left to end by itself.

#include "core/broadcasthint.h"

#include <QString>

class CIndRec;
class QObject;

// Start-up: the object whose thread receives the client's messages (the main
// window; null: an object of the calling thread). Copies the MyHeritage
// settings the workers use and makes the stop event.
void WdInit(QObject *mainWindow);
// Exit, after WdStopWorker: frees whatever is left and marks the client shut down.
void WdShutdown();

bool WdQueueLookup(CIndRec *individual, bool refresh);
bool WdQueueLookupSafe(CIndRec *individual, bool refresh);
bool WdQueueRequest(int service, CIndRec *individual, bool refresh, bool atFront);
void WdStartWorker(int service);
void WdStopWorker();
// Settings changed (service -1) or user credentials installed (deleteCache):
// stops the workers, tells the windows to drop their entries (RecordHintsStopping),
// deletes the service's cache file when asked, and lets the windows acquire
// entries again (RecordHintsRestarted) when a service is enabled.
void ApplyWebServiceSettings(int service, bool deleteCache);

void WdTakeStatusText(int service, QString *out, bool take);
void WdSetStatusText(int service, const QString &text);
void WdGetCacheFilePath(int service, QString *out);
void WdSetServiceStatusKnown();
bool WdIsServiceStatusKnown();
// Waits on the stop event: true when the whole time passed, false when the
// client is being stopped (or was never started).
bool WdWaitForStop(int milliseconds);
// True while the stop event is signalled (any thread).
bool WdIsStopSignalled();
bool WdOnIdle();
void WdOnBroadcast(void *sender, BroadcastHint hint, void *object, bool flag);
bool WdIsFindmypastEnabled();
bool WdIsMyHeritageEnabled();
// Record hints are on: a service is switched on in the preferences and
// allowed for the project.
bool AreRecordHintsEnabled();

// The results handler (user-interface thread, on the "results ready" message).
void WdOnResultsReady();

// State, for the windows and for tests.
int WdPendingCount(int service);
int WdFinishedCount(int service);
bool WdHasWorker(int service);
bool WdIsServiceStopped(int service);
int WdMyHeritageErrorCount();
// Worker threads still running (also those a stop gave up waiting for).
int WdRunningWorkerCount();
