#pragma once

// Reports shown inside the program: the load and validation reports, and the
// "Log Files" folder they are kept in (the open project's; the application's
// own when no project is open). A read-only text viewer shows one report
// (modeless; it closes with its owner). Window > Log Files... lists the
// project's logs and the program's trace logs (records/ui/filelistdlgs.h).
//
// UI thread only.

#include <QString>

#include <memory>

class CQkApp;
class QDialog;
class QWidget;

// The folder reports go to: the project's "Log Files" when a project is open,
// else the application's "Log Files" folder. Empty when neither is known.
QString LogFilesFolder(const CQkApp *app);

// Moves a report (from the temporary folder) into the Log Files folder under
// "<yyyy-mm-dd hh.mm> <title>.txt"; the new path, or the old one when it
// cannot be moved.
QString KeepReportInLogFiles(const QString &report, const QString &folder, const QString &title);

// Opens the read-only viewer on a text file (UTF-8); null when the file cannot
// be read (a message says so).
QDialog *ShowTextFileViewer(QWidget *parent, const QString &path);

// Window > Log Files: the dialog over the open project's "Log Files" folder
// and the program's trace-log folder.
void RunLogFilesDialog(CQkApp *app, QWidget *parent);

// The load notice (report, validation question) comes once per version of a
// file: true when it was shown for this file with exactly these contents.
// The digest the notice is kept by, taken on a thread of its own while the
// file loads (the load uses the same bytes; a large file's digest then costs
// no waiting). Take waits for it; the destructor stops an unused one.
class CContentDigestAhead
{
public:
    explicit CContentDigestAhead(const QString &path);
    ~CContentDigestAhead();
    CContentDigestAhead(const CContentDigestAhead &) = delete;
    CContentDigestAhead &operator=(const CContentDigestAhead &) = delete;
    // The digest of the file at path (empty when it could not be read).
    QString Take();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A notice was shown for some contents of the file at path.
bool LoadNoticeOnRecord(const QString &path);
// With ahead (started on the same path), its digest is used.
bool LoadNoticeShownFor(const QString &path, CContentDigestAhead *ahead = nullptr);
void RememberLoadNotice(const QString &path, CContentDigestAhead *ahead = nullptr);
// After this program wrote the file: when a notice was shown for it, the new
// contents count as noticed too.
void CarryLoadNotice(const QString &path);

// Runs the validation of the open tree, keeps its report in the Log Files
// folder and shows it, or says that nothing was found. The number of problems.
int RunValidationAndShow(CQkApp *app, QWidget *parent, int flags = 0);

// The diagnostic log: noteworthy background events (online services'
// errors and time-outs, installation errors found while loading) written
// into the open project's "Log Files" folder, one file per day. Any thread
// may queue a line; the lines are written later on the user-interface thread
// when the main frame handles the flush request. Lines are dropped while no
// project is open (a bare GEDCOM file has no log folder).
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
