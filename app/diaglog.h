#pragma once

// The diagnostic log: noteworthy background events (online services'
// errors and time-outs, installation errors found while loading) written
// into the open project's "Log Files" folder, one file per day. Any thread
// may queue a line; the lines are written later on the user-interface thread
// when the main frame handles the flush request. Lines are dropped while no
// project is open (a bare GEDCOM file has no log folder).

#include <QString>

class QObject;

// Remembers the window that is asked to flush (the main frame); lines queued
// before are dropped.
void DiagLogInit(QObject *window);
void DiagLogShutdown();
// Queues a line (any thread). name: the log's name (empty: the daily
// "qk log"); newFile: start a numbered new file when today's exists.
void DiagLogQueueLine(const QString &text, const QString &name = QString(), bool newFile = false);
// The same with the local time "hh:mm:ss " in front.
void DiagLogTimestamped(const QString &text, const QString &name = QString(), bool newFile = false);
// Writes and frees every queued line (user-interface thread).
void DiagLogFlushQueue();
// The file a line with this name would be written to today in the folder.
QString DiagLogFilePath(const QString &folder, const QString &name, bool newFile);
