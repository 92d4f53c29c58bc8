#pragma once

// CQkApp: the program's one application object.
//
// It starts the program (InitInstance) and ends it (ExitInstance), owns the
// document and the main frame, receives every change notification of the
// record tree (it is the tree's CDataNodeSink) and offers the services the
// rest of the program reaches through the one instance (QkApp()): the
// application and project folders, the change broadcast, the inter-instance
// broadcast, the trace log, opening and closing projects and files, and
// opening windows of the eight kinds.
//
// It is not the QApplication: the Qt application object is made first (by
// main() or by a test's main()), then this object, so tests drive a real
// application object in-process. Everything runs on the user-interface thread.

#include "core/appids.h"
#include "core/broadcasthint.h"
#include "model/tree/datatree.h"
#include "projects/projecthost.h"
#include "spelling/spellinghost.h"
#include "updates/updatehost.h"
#include "ui/commands/commandregistry.h"

#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class CMainFrame;
class CQkDoc;
class CQkRichEditDlg;
class CQkResultSet;
class CRecordNode;
class CSubView;
class CIndRec;
class CFamRec;
class CQkView;
class CQkBroadcastSink;
class CQkOccManager;
class IGedcomIo;
class QWidget;
struct UtMediaInsertRequest;

// What an opener asks of the view that the next child frame creates: the kind
// of sub-view (-1 none), an argument and whether to show it.
struct SubViewRequest
{
    int kind = -1;
    void *argument = nullptr;
    bool show = true;
};

// An object that wants a share of every idle pass at count 1 (window
// upkeep). Registered with CQkApp::AddIdleSink by its owner, which removes it
// again before it goes. A sink may remove itself while it is called.
class CQkOnIdleSink
{
public:
    virtual ~CQkOnIdleSink() = default;
    virtual void OnIdleSink() = 0;
};

// The tool-window ids (ToolWindow::) are the registry's (ui/commands/commandregistry.h).

inline constexpr char kInstanceMutexName[] = "BrindlemothLimited-Lindorel";
inline constexpr char kInstanceBroadcastName[] = "Brindlemoth - Lindorel Broadcast";
inline constexpr char kInstallationFileName[] = "lindorel.install";

class CQkApp : public CDataNodeSink, public CProjectHost, public CSpellingHost, public CUpdateHost
{
public:
    CQkApp();
    ~CQkApp() override;
    CQkApp(const CQkApp &) = delete;
    CQkApp &operator=(const CQkApp &) = delete;

    // ---- start-up and shut-down ----
    // Starts the program: false ends it (the caller then runs ExitInstance).
    // arguments are the command-line arguments after the program name.
    bool InitInstance(const QStringList &arguments = QStringList());
    int ExitInstance();
    bool CheckInstallation();
    void DoFirstRun();
    bool RunFirstRunTasks();
    // Copies the installed sample project over the one in the projects folder.
    bool ResetSampleProject(bool *problem, bool silent) override;
    bool IsStartupAbandoned() const;
    bool IsFirstStartupPass() const;
    bool IsStartingWithoutFile() const;
    bool DidFirstRun() const override;
    // True once after a start that replaced an older version (2 to 6): the
    // Project Window then shows the upgrade notes first.
    bool TakeUpgradeNotesDue();

    // ---- objects ----
    CQkDoc *GetDocument() const;
    CMainFrame *GetMainFrame() const;
    // The picture of a menu command as an icon (a dialog's window icon); null
    // when the command has none.
    QIcon GetCommandIcon(int commandId) const;
    // Draws the shared picture lists once (record and field kinds) and gives
    // every window the application's icon.
    void CreateImageLists();
    CQkOccManager &GetOccManager();
    SubViewRequest &PendingSubViewRequest();

    // ---- change broadcast ----
    // The record tree's commit notification: passed on to Broadcast.
    void OnDataNodeUpdate(void *senderView, BroadcastHint hint, void *object, bool flag) override;
    // Tells every open window (tool windows, views, registered sinks) of the
    // change, in a fixed order; with modified the document is marked modified.
    void Broadcast(CQkView *sender, BroadcastHint hint, void *object, bool modified) override;
    void BroadcastFreeResources();
    void AddBroadcastSink(CQkBroadcastSink *sink);      // not owned
    void RemoveBroadcastSink(CQkBroadcastSink *sink);
    CQkBroadcastSink *FirstBroadcastSink() const;
    // Asks for a redraw of every window at the end of the running broadcast.
    static void RequestRedrawAfterBroadcast();
    // Sends the code to every running instance (this one included); false
    // when the channel is not registered.
    bool PostInstanceBroadcast(int code);
    // A code from an instance: turns it into deferred-refresh bits.
    void OnInstanceBroadcast(int code, qint64 senderThreadId);
    int GetDeferredRefreshBits() const;
    void ClearDeferredRefreshBits(int bits);
    // Carries out the deferred refreshes (bit 4: fact types reloaded and bound
    // again, windows redrawn) and clears the bits; runs when the event loop is
    // idle after an instance broadcast.
    void ProcessDeferredRefreshes();
    // Asks for a command to run once the event loop is idle (14: the
    // beginners help about slashes added to a one-word name).
    void SetPendingIdleCommand(int command);
    bool IsInstanceBroadcastRegistered() const;

    // ---- trace log ----
    void WriteTrace(const QString &text, bool newline = true);
    // Writes the line when the trace level exceeds the threshold.
    void Trace(int threshold, const QString &text);
    bool GetTraceFolder(QString &out, bool trailingSeparator);
    QString TraceFileName() const;   // empty until the first trace

    // ---- folders ----
    bool GetAppFolder(int id, QString &out, bool trailingSeparator) const override;
    QString AppFolder(int id, bool trailingSeparator = false) const override;
    void GetProjectFolder(int kind, QString &out, bool trailingSeparator) const;
    QString ProjectFolderPath(int kind) const override;
    void GetProjectDataFolder(QString &out, bool trailingSeparator) const override;
    void GetProjectName(QString &out) const override;
    void GetProjectFilePath(QString &out) const;
    QString ProjectFilePath() const override;
    static bool GetProjectGedcomPath(const QString &projectFile, QString &out);
    static bool FindProjectFileForGedcom(const QString &gedcomPath, QString &out);
    static bool CreateProjectDataFolders(const QString &projectFolder, QString &dataFolder);
    bool WriteNewProjectFile(const QString &projectFolder) override;
    bool GetProjectSetting(int setting, QString &out) const;
    void SetProjectSetting(int setting, const QString &value);
    void MakeProjectRelativePath(QString &path, int kind) const;
    void MakeProjectAbsolutePath(QString &path, int kind) const;
    void GetDialogFolder(int kind, QString &out) const override;
    void SetDialogFolder(int kind, const QString &folder) override;
    bool GetInstallationFolder(QString &out) const;
    // Fills the shared autotext library from the installed copy when it does
    // not exist yet (no installer fills shared folders here); every start.
    void EnsureSharedAutotext() const;
    // A new file name in the project's Media folder: the wanted name (cleaned
    // and cut) when free, else the name numbered "name 2", "name 3"...; the
    // default name when no wanted name is given or usable. False (out empty)
    // when no name is free or no project is open.
    bool MakeUniqueMediaFileName(const QString &defaultName, QString &out, const QString &extension,
                                 const QString &wantedName = QString()) const;
    // The standard queries' folder (application folder 18, else the
    // installed copy).
    QString StandardQueryFolder() const;
    // Forgets the cached base folders (they are read again at next use).
    void ResetFolderCache() override;

    // ---- projects and files ----
    bool IsProjectMode() const override;
    void SetProjectMode(bool on);
    // False only while project mode is on and no project is open.
    bool IsDataOpen() const override;
    CQkDoc *OpenDocumentFile(const QString &path) override;
    bool OpenProject(const QString &projectFile) override;
    // request: a new project's import (the load reports back into it).
    bool OpenGedcomFile(const QString &path, bool setFolder, int loadOption, bool showError,
                        bool projectMode, ProjectImportRequest *request = nullptr) override;
    // Saves the document under the GEDCOM path of a project, replacing it;
    // on success project mode is on and the data folder follows the path.
    bool SaveAsProjectGedcom(const QString &gedcomPath) override;
    // Installs a definition file of the kind (app/commandline.h) into its
    // application folder, asking as it goes; true when the file was copied.
    bool InstallDefinitionFile(const QString &path, int kind, int unused, bool quiet) override;
    bool InstallUserCredentials(const QString &path);
    // The "Window" and "Record" keys of a start-up configuration file.
    void ApplyStartupWindowSettings(const QString &configFile);
    bool NewEmptyDocument(bool force);
    bool CloseProject(bool force, bool noProjectWindow) override;
    bool CanCloseDocument();
    void UpdateDataFolder();
    void SaveProjectSession();
    void AfterLoadRefresh() override;
    void CommitAllEdits(bool all) override;
    bool QueryCloseViews(bool alsoPluginEditors);
    bool GetLastOpenResult() const override;
    void SetSuppressWarningsOnLoad(bool on);
    bool SuppressWarningsOnLoad() const;
    bool IsFileSaved() const;
    void SetFileSaved(bool saved);
    bool IsAutoSaving() const;
    // ---- a load in progress ----
    // The document's load runs between BeginLoad and EndLoad. RequestLoadCancel
    // (the main window closed during a load) stops it at the reader's next
    // poll; with closeAfter the main window closes once the load has ended.
    void BeginLoad();
    void EndLoad();
    bool IsLoading() const;
    void RequestLoadCancel(bool closeAfter);
    bool IsLoadCancelRequested() const;
    void SetTaskProgress(CUtProgressDlg *progress) override;
    CUtProgressDlg *TaskProgress() const;
    void HoldFrameTitle(bool hold) override;
    void OfferLoadReportInstead(const QString &gedcomPath, const QString &reportPath) override;
    // The report to offer in place of the load's own for the file (empty:
    // none); it is offered once.
    QString TakeLoadReportInstead(const QString &gedcomPath);
    bool IsAutoSaveDue() const;
    void SetAutoSaveDue(bool due);
    // Before the program ends on SIGTERM (app/crashrecovery.h): commits the
    // pending edits and saves what the auto-save would save (the open file
    // with a name, when modified and auto-save is on). Never asks anything.
    void SaveForTermination();
    // The modification time of the open file, recorded after each load and save.
    void RecordFileTime(const QString &path);
    bool HasFileChangedOnDisk() const;
    bool IsClosing() const;
    void SetClosing(bool closing);
    // The recent-file list (nine entries, newest first).
    QStringList GetRecentFiles() const override;
    void AddToRecentFileList(const QString &path) override;
    void RemoveFromRecentFileList(const QString &folder) override;

    // ---- windows ----
    // Opens a window of the kind (0-7), reusing an unlocked one when asked.
    CQkView *OpenView(int kind, void *argument = nullptr, bool reuse = false, bool maximise = false);
    CQkView *FindNextView(CQkView *after, int kind) const;
    CQkView *FindReusableView(int kind) const;
    CQkView *GetActiveView() const;
    void CloseAllViews();
    void CloseDataViews() override;
    void SwitchStatusBar(int id);
    void RedrawAllWindows(bool updateNow) override;

    // ---- idle processing ----
    // One idle call: count 0 after each burst of events, one more for each
    // further call while the queue stays empty; true asks for another call.
    bool OnIdle(long count);
    void AddIdleSink(CQkOnIdleSink *sink);      // not owned
    void RemoveIdleSink(CQkOnIdleSink *sink);
    // The record the next idle pass shows in whatever follows the selection
    // (the Property Box when it follows it); null forgets it.
    void SetPendingFollowRecord(CRecordNode *record);
    CRecordNode *PendingFollowRecord() const;
    int PendingIdleCommand() const;
    // Called by the main frame when the application is activated or
    // deactivated: the focus-return control and the reload check.
    void OnActivateApp(bool active, QWidget *focus);
    // Starts the idle driver (a zero timer after the event queue empties).
    void StartIdleProcessing();
    void StopIdleProcessing();
    // The idle count the running call was made with (-1 outside a call).
    long CurrentIdleCount() const;

    // ---- finders and openers ----
    CSubView *GetActiveSubView() const;
    // The next view after `after` whose sub-view has the kind (-1 any).
    CQkView *GetNextViewOfKind(CQkView *after, int kind) const;
    CQkView *FindOrOpenSubView(int kind, bool create);
    // A window asked for by its kind (SubViewKind::, WindowKind::) through
    // the service its feature registered in the command registry: what the
    // service showed the request in (null when nothing was opened, the
    // service does not say, or the kind has no service).
    CSubView *OpenWindow(const CWindowRequest &request);
    // Lets the main frame open the Preferences dialog on a page once the
    // present event is over.
    void PostFrameMessage(int page);
    void ActivateSubViewFrame(CQkView *view);
    bool CloseViewFrame(CQkView *view, bool ask);
    static int GetSubViewIconIndex(int kind, int subKind);
    // ---- the open file and the current record ----
    QString GetDocPathName() const override;
    QString GetDocTitle() const;
    QString GetDocFolder(bool trailingSeparator) const override;
    QString GetDocFileName() const;
    bool IsProjectOpen() const override;
    bool IsProjectModeWithoutProject() const;
    // A file is available: not in project mode, or a file is open.
    bool IsFileAvailable() const { return IsDataOpen(); }
    // The active window's current object of the class (any for null). The
    // current record, the person and the selection are asked of the
    // workspace host (CWorkspaceHost::CurrentRecord and its neighbours).
    void *GetCurrentObject(const char *className, int *count = nullptr) const;
    // ---- records ----
    // Adds a record of the kind as one undo step and shows it; null on failure.
    CRecordNode *AddRecord(int recordKind);
    CRecordNode *AddResearchNote(const QString &templatePath);
    // The Note Window, the Property Box and the notifications window are
    // reached through their own functions (app/appservices.h,
    // app/propertyboxhost.h, app/notificationsdlg.h) or by their window
    // kinds with OpenWindow.
    // ---- result sets and file reload ----
    void OpenResultSet(CQkResultSet *resultSet);   // takes ownership
    // Another program changed the open file: asks, then reloads it.
    void CheckReloadOnActivate();
    void ClearFileStrings();
    void OnWindowRefresh();
    // ---- tool windows ----
    // Window libraries register the maker of a tool window; a window without
    // a maker cannot be opened (its commands stay disabled).
    using ToolWindowFactory = std::function<QWidget *(QWidget *owner)>;
    static void RegisterToolWindowFactory(int window, ToolWindowFactory factory);
    static bool HasToolWindowFactory(int window);
    QWidget *OpenToolWindow(int window, bool focus = true);
    QWidget *GetToolWindow(int window) const;
    void CloseToolWindow(int window);
    void CloseToolWindows();
    bool AnyToolWindowOpen() const;
    void ShowTrackingTip(QWidget *control, const QString &text);
    void HideTrackingTip(QWidget *control);
    QWidget *TrackingTipControl() const;
    // ---- help ----
    void ShowHelpTopic(const QString &topic) override;
    // The page of a numeric help context (contexts.ini of the Help folder;
    // the contents page when it names none); file 1 is the script
    // interface's help (app/helpservice.cpp).
    void ShowHelpContext(int context, int file = 0);
    // ---- product registry, service status and placements ----
    int GetProductRegDword(const QString &name, int defaultValue, int root) const;
    bool GetProductRegString(const QString &name, QString &out, int root) const;
    bool SetProductRegString(const QString &name, const QString &value, int root);
    void InitServiceStatus();
    // Downloads and applies the maker's status file; false when nothing was
    // applied (no address set, a failed download, no valid line).
    bool FetchServiceStatus();
    void SaveServiceStatus(bool periodPart, bool servicePart);
    // Applies a service status file's text; false when it held nothing usable.
    bool ApplyServiceStatusText(const QString &text);
    struct ServiceStatus
    {
        int period = 0;
        qint64 lastCheck = 0;
        QString link, linkText, status;
        bool established = false;
    };
    const ServiceStatus &GetServiceStatus() const;
    void SaveWindowPlacements();
    // ---- file types and clipboard ----
    // Writes the desktop entry, the MIME types of every file type and their
    // pictures under the user's XDG data folder (files that did not change
    // are left alone) and has the desktop's databases refreshed; called at
    // every start. False when a write failed (the others are still made).
    bool RegisterFileTypes();
    struct FileTypeRow
    {
        const char *extension, *mime, *description, *iconKind;
        bool gedcom;   // written only while "Register For GEDCOM" is on
    };
    static const QList<FileTypeRow> &FileTypeRows();
    static QString FileTypesMimeXml(bool withGedcom);
    static QString FileTypesDesktopEntry(bool withGedcom, const QString &program);
    static QString FileTypeIconName(const QString &kind);
    // Waits (a few seconds at most) for the desktop's refresh programs that
    // RegisterFileTypes started; at exit.
    static void FinishFileTypeRefresh();
    // ---- dropped files and media insertion ----
    // The media feature registers the insertion of outside files as media
    // records (the number created); without it the main frame takes no drop.
    static void SetMediaInserter(std::function<int(const UtMediaInsertRequest &)> inserter);
    static bool HasMediaInserter();
    // Makes the main frame a drop target and the application the drop
    // helpers' media sink.
    void InstallDropHandling();
    // A media insertion exists, the frame is enabled and data is open.
    bool CanAcceptDrops() const;
    // Dropped files: refused (false) when drops cannot be taken; files in the
    // system's temporary folder count as coming from a temporary location.
    bool OnDropFiles(const UtMediaInsertRequest &request);
    int InsertMediaFiles(const UtMediaInsertRequest &request);
    // The application's printer settings, apart from every window's: taken
    // from the default printer on first need; with set, their orientation.
    // Landscape unless the settings exist and say portrait.
    static void SetDefaultPrinterOrientation(bool set, bool landscape);
    static bool IsDefaultPrinterLandscape();
    static void ForgetDefaultPrinterSettings();   // for tests
    // File > Backup/Restore > Backup Options: the backup page of the
    // Preferences, edits committed first.
    void OnBackupOptions();
    static QString GetClipboardFormat(int kind);

    // ---- the document and the main window, for the feature folders ----
    bool HasDocument() const override;
    bool SaveModifiedDocument() override;
    bool SaveDocument() override;
    bool ReloadDocument(const QString &path) override;
    QWidget *MainWindow() const override;
    void CloseMainWindow() override;
    void WaitForSplash() override;
    bool ExecuteFrameCommand(int id) override;
    void UpdateFrameTitle() override;
    void RestartAutoSaveTimer() override;
    void BeginProgress(qint64 total, const QString &text) override;
    void SetProgress(qint64 position, const QString &text = QString()) override;
    void EndProgress(bool showFull) override;

    // ---- GEDCOM reader and writer ----
    IGedcomIo &GetGedcomIo();
    // Replaces the reader and writer (the application owns it).
    void SetGedcomIo(std::unique_ptr<IGedcomIo> io);

private:
    friend class CQkAppPrefsServices;
    struct Private;
    std::unique_ptr<Private> d;

    void ComputeBaseFolders() const;
    void ReadInstallationFolder() const;
    bool BuildModel();
    // Saves the open file as the auto-save does: the wait cursor, and
    // "Auto-saving..." in the message bar meanwhile (its text put back after).
    void SaveShowingAutoSave();
    // Writes the list (the first nine) as the recent-file list.
    void WriteRecentFiles(QStringList files);
};

// The one application object; null before it is made and after it is gone.
CQkApp *QkApp();
