#pragma once

// What the record-hint client asks of the application: whether a project is
// open and where its Cache folder is, the user id, the change broadcast, and
// the handling of the client's three messages to the main window (results
// applied, a request refused as unauthorised, a service stopped). The
// application registers its implementation at start-up; the default answers
// "no project" and does nothing, which is what tests without a shell want.

#include "core/broadcasthint.h"

#include <QString>

class CWdHostSink
{
public:
    virtual ~CWdHostSink() = default;

    // User-interface thread.
    virtual bool IsProjectOpen() = 0;
    // The open project's Cache folder (it need not exist yet); empty when none.
    virtual QString GetCacheFolder() = 0;
    // The per-user id of the online data-matching services.
    virtual QString GetUserId() = 0;
    // Passes an update hint to every window (21, 22, 23; object: the entry for 23).
    virtual void Broadcast(BroadcastHint hint, void *object) = 0;
    // Entries' counts changed (the results handler): the Focus Window and the
    // popup repaint.
    virtual void OnRecordHintsUpdated() = 0;
    // A request was refused as unauthorised (at most once per run): the
    // application re-checks the maker's service status.
    virtual void OnServiceStatusRecheck() = 0;
    // A service was stopped (service 0 or 1, WdStopReason): the application
    // shows a notification.
    virtual void OnServiceStopped(int service, int reason) = 0;

    // Any thread: one line of the diagnostic log, with the time in front.
    virtual void LogTimestamped(const QString &line) = 0;
    // Any thread: one line for the diagnostic log or the log file of that name.
    virtual void LogQueueLine(const QString &line, const QString &logName) = 0;
};

// Not owned; null restores the default.
void SetWdHostSink(CWdHostSink *sink);
// Never null.
CWdHostSink &GetWdHostSink();
