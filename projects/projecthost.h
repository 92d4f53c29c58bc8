#pragma once

// CProjectHost: what the project housekeeping (Project Window, new projects,
// backups, snapshots, definition files, migration) asks of the application
// shell: its folders, the open document and project, the main window and the
// change broadcast. The application object implements it; the project code
// receives it as a parameter ("app"), which may be null in tests that need
// no open document where the function says so.

#include "core/broadcasthint.h"
#include "projects/projectimport.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class CQkDoc;
class CUtProgressDlg;
class CRecordNode;
class CQkView;
class QWidget;

class CProjectHost
{
public:
    virtual ~CProjectHost() = default;

    // ---- folders ----
    virtual bool GetAppFolder(int id, QString &out, bool trailingSeparator) const = 0;
    virtual QString AppFolder(int id, bool trailingSeparator = false) const = 0;
    virtual QString ProjectFolderPath(int kind) const = 0;
    virtual void GetProjectName(QString &out) const = 0;
    // The open project's data folder (empty outside a project).
    virtual void GetProjectDataFolder(QString &out, bool trailingSeparator) const = 0;
    // The folder of the open file (empty when nothing is open).
    virtual QString GetDocFolder(bool trailingSeparator) const = 0;
    virtual QString ProjectFilePath() const = 0;
    virtual void GetDialogFolder(int kind, QString &out) const = 0;
    virtual void SetDialogFolder(int kind, const QString &folder) = 0;
    virtual void ResetFolderCache() = 0;
    virtual bool ResetSampleProject(bool *problem, bool silent) = 0;
    virtual bool WriteNewProjectFile(const QString &projectFolder) = 0;

    // ---- the open project or file ----
    virtual bool IsProjectMode() const = 0;
    virtual bool IsDataOpen() const = 0;
    virtual bool IsProjectOpen() const = 0;
    virtual QString GetDocPathName() const = 0;
    virtual CQkDoc *OpenDocumentFile(const QString &path) = 0;
    virtual bool OpenProject(const QString &projectFile) = 0;
    // The next load of gedcomPath (a new project's own copy of the file the
    // user imported) offers reportPath, the import's report numbered by the
    // lines of the user's file, in place of the copy's own report.
    virtual void OfferLoadReportInstead(const QString &gedcomPath, const QString &reportPath) = 0;
    virtual bool OpenGedcomFile(const QString &path, bool setFolder, int loadOption, bool showError,
                                bool projectMode, ProjectImportRequest *request = nullptr) = 0;
    virtual bool CloseProject(bool force, bool noProjectWindow) = 0;
    virtual bool SaveAsProjectGedcom(const QString &gedcomPath) = 0;
    virtual bool GetLastOpenResult() const = 0;
    virtual QStringList GetRecentFiles() const = 0;
    virtual void AddToRecentFileList(const QString &path) = 0;
    // Forgets the recent files inside the folder (a folder that was removed).
    virtual void RemoveFromRecentFileList(const QString &folder) = 0;
    virtual void CommitAllEdits(bool all) = 0;
    virtual void AfterLoadRefresh() = 0;
    virtual void CloseDataViews() = 0;
    virtual bool InstallDefinitionFile(const QString &path, int kind, int unused, bool quiet) = 0;
    // The document object exists (it does from start-up to shut-down).
    virtual bool HasDocument() const = 0;
    // Asks whether to save a modified document; false when the user cancelled
    // (true without a document).
    virtual bool SaveModifiedDocument() = 0;
    // File > Save of the open document; false when nothing was saved.
    virtual bool SaveDocument() = 0;
    // Loads the file into the document again (after it was replaced on disk).
    virtual bool ReloadDocument(const QString &path) = 0;

    // ---- windows ----
    virtual void Broadcast(CQkView *sender, BroadcastHint hint, void *object, bool modified) = 0;
    virtual void RedrawAllWindows(bool updateNow) = 0;
    virtual void ShowHelpTopic(const QString &topic) = 0;
    // The Project Window is asked for by its window kind
    // (WindowKind::ProjectWindow).
    // The main window (null before it is made and in tests without one).
    virtual QWidget *MainWindow() const = 0;
    // Runs a command of the main window; false when there is no main window.
    virtual bool ExecuteFrameCommand(int id) = 0;
    virtual void UpdateFrameTitle() = 0;
    virtual void RestartAutoSaveTimer() = 0;
    // The main window's progress bar.
    virtual void BeginProgress(qint64 total, const QString &text) = 0;
    virtual void SetProgress(qint64 position, const QString &text = QString()) = 0;
    virtual void EndProgress(bool showFull) = 0;
    // A long task's progress window (a new project's import), set while the
    // task runs and cleared (null) at its end: the loads inside the task
    // report to it and stop at its Cancel, and the main window's close box
    // presses its Cancel. Not owned.
    virtual void SetTaskProgress(CUtProgressDlg *progress) = 0;
    // While held, the main window's title stays as it is (a task whose steps
    // pass through other states, such as a standalone file, that are not
    // what the user is doing).
    virtual void HoldFrameTitle(bool hold) = 0;
};
