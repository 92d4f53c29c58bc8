#pragma once

// Trace output: UtTraceToFile appends free text to a file, and the trace log
// of a session ("QK trace log - <start time>.txt" in the project's Log Files
// folder) collects the program's trace points up to the global trace level.
//
// Thread safety: every function may be called from any thread; lines from
// different threads are written whole.

#include <QString>

class QDateTime;

// Appends the text (UTF-8) to the file in the folder, creating it when
// missing. With newline a line feed is added unless the text ends with one.
// An empty folder means the program folder (or LINDOREL_HOME when set, so
// tests never write beside the program); an empty file name means
// "UtTraceLog.txt". A file that cannot be opened is skipped silently.
void UtTraceToFile(const QString &text, bool newline, const QString &folder = QString(),
                   const QString &fileName = QString());

// "QK trace log - %Y-%m-%d %H%M.txt" for the given start time.
QString UtTraceLogFileName(const QDateTime &start);

// The global trace level (preference "Trace Level"); 0 is off.
int UtTraceLevel();
void UtSetTraceLevel(int level);

// The folder the session's trace log goes to (the project's Log Files
// folder); empty stops tracing to a file.
void UtSetTraceFolder(const QString &folder);
QString UtTraceFolder();
// The full path of the session's trace log, empty when no folder is set.
QString UtTraceLogPath();

// Writes the line to the session's trace log when level <= the trace level
// (and the level is above 0) and a folder is set. True when written.
bool UtWriteTrace(int level, const QString &line);

// Ends the session: later writes start a new log named by the current time.
void UtTraceEndSession();
