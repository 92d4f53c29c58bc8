#pragma once

// Private state of CQkApp, shared by the files that implement it
// (qkapp.cpp, qkappfolders.cpp). Not for other code.

#include "app/apptexts.h"
#include "app/gedcomio.h"
#include "app/instancechannel.h"
#include "app/mainframe.h"
#include "ui/occmanager.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "core/filedigest.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/uterror.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefsdialogs.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>
#include <QBasicTimer>
#include <QObject>
#include <functional>

// What the preferences store asks of the application: the beginners-help
// texts and dialog, the open project's settings file, the trace log. (The
// fonts and colours come from the control kit.) Registered by the service
// list (app/servicelist.cpp).
class CQkAppPrefsServices final : public CPrefsHelpSink, public CPrefsProjectSink, public CPrefsTraceSink
{
public:
    explicit CQkAppPrefsServices(CQkApp *app) : m_app(app) {}
    void SetApp(CQkApp *app) { m_app = app; }
    QString LoadResourceString(int id) override
    {
        switch (id) {
        case 67: return QString::fromLatin1(AppText::kSaveDelayed);
        case 78: return QString::fromLatin1(AppText::kRtfUpdateFields);
        case 96: return QString::fromLatin1(AppText::kFrameLinkHelp);
        case 125: return QString::fromLatin1(AppText::kFrameOnlyHelp);
        case 131: return QString::fromLatin1(AppText::kReplacementsUndoable);
        case 168: return QString::fromLatin1(AppText::kRecordsIconStays);
        case 211: return QString::fromLatin1(AppText::kNameSlashesAdded);
        case 348: return UtProblemText();
        case 366: return QString::fromLatin1(AppText::kUnrecognisedFormat);
        case 454: return QString::fromLatin1(AppText::kEditStandardAutotext);
        case 456: return QString::fromLatin1(AppText::kStandaloneNotice);
        case 458: return QString::fromLatin1(AppText::kAutoCitationOn);
        case 460: return QString::fromLatin1(AppText::kLanguagePluginCaution);
        case 542: return QString::fromLatin1(AppText::kNewResearchNote);
        case 543: return QString::fromLatin1(AppText::kNewSourceRecord);
        case 550: return QString::fromLatin1(AppText::kRefreshBookToShow);
        case 59460: return QString::fromLatin1(AppText::kRecordsCopied);
        default: return QString();
        }
    }
    bool ShowOptionalInfo(int messageNumber, const QString &text, const QString &caption) override
    {
        return PrefsShowOptionalInfo(m_app ? m_app->GetMainFrame() : nullptr, messageNumber, text, caption);
    }
    QString ProjectFilePath() override { return m_app ? m_app->ProjectFilePath() : QString(); }
    void WriteTrace(const QString &line) override
    {
        if (m_app)
            m_app->WriteTrace(line, true);
    }

private:
    CQkApp *m_app;   // not owned
};

struct CQkApp::Private
{
    explicit Private(CQkApp *) {}

    std::unique_ptr<CQkDoc> document;
    std::unique_ptr<CMainFrame> frame;
    SubViewRequest request;
    CQkBroadcastSink *sinkHead = nullptr;   // not owned
    bool startupAbandoned = false;
    bool autoSaveDue = false;
    bool autoSaving = false;
    bool suppressWarningsOnLoad = false;
    // A new project's import report, offered when its copy is opened afresh.
    QString reportInstead, reportInsteadFor;
    QDateTime fileTime;
    QString fileTimePath;
    // What else is known of the file as last read or written: its size and,
    // for files up to kFileDigestLimit bytes, a digest of its contents (taken
    // on a worker thread; mutable: asking for it waits for the worker).
    qint64 fileSize = -1;
    mutable std::unique_ptr<CFileDigestAhead> fileDigest;
    // Folder cache: installation, common product, common maker, per-user
    // product, default parent of the projects folder, documents, tutorials.
    mutable QString installFolder, commonFolder, makerFolder, userFolder, projectsParent,
        documentsFolder, tutorialFolder;
    mutable bool basesComputed = false;
    bool closing = false;
    bool projectMode = true;
    QString dataFolder;
    bool lastOpenResult = false;
    QString dialogFolders[5];
    bool firstStartupPass = true;
    bool startingWithoutFile = false;
    bool firstRun = false;
    // The major version of the copy this one replaced (read at the first run;
    // 0 when none or not a first run).
    int previousVersion = 0;
    bool fileSaved = false;
    bool loading = false;
    bool loadCancelRequested = false;
    bool closeAfterLoad = false;
    QPointer<CUtProgressDlg> taskProgress;   // a task's progress window, not owned
    int deferredRefresh = 0;
    int pendingIdleCommand = 0;   // 14: the name-slashes beginners help
    QString traceFolder;
    QString traceFileName;
    std::unique_ptr<CInstanceChannel> channel;
    std::unique_ptr<IGedcomIo> gedcomIo;
    bool modelBuilt = false;
    int thumbResetHook = 0;          // the thumbnail loader's data-reset hook (0: none)

    // Idle processing.
    std::vector<CQkOnIdleSink *> idleSinks;   // not owned; newest first
    CRecordNode *pendingPropertyBoxRecord = nullptr;   // not owned
    bool thumbnailPreloadDone = false;
    QPointer<QWidget> focusReturn;
    bool appActive = true;
    long idleCount = -1;
    std::unique_ptr<class CIdleDriver> idleDriver;
    // Tool windows (owned through their Qt parent, the main frame, or here
    // when they have none); null when not open.
    QPointer<QWidget> toolWindows[ToolWindow::Count];
    ServiceStatus serviceStatus;
    std::unique_ptr<QFileSystemWatcher> fileWatcher;
};

// CIdleDriver: calls CQkApp::OnIdle the way a message loop with an idle hook
// would. Every burst of events that a user or a timer causes sets the idle
// count back to 0; once the event queue is empty a zero timer calls OnIdle
// with the count, adding one per call, for as long as OnIdle asks for more.
// Painting and layout events and the driver's own timer do not count as a
// burst, so an idle pass does not restart itself. UI thread only.
class CIdleDriver : public QObject
{
    Q_OBJECT
public:
    // idle: the idle hook (count) returning whether more calls are wanted.
    explicit CIdleDriver(std::function<bool(long)> idle, QObject *parent = nullptr);
    ~CIdleDriver() override;

    // Starts a new idle pass at count 0 (as after a burst of events).
    void Kick();
    bool IsRunning() const { return m_timer.isActive(); }
    long Count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    std::function<bool(long)> m_idle;
    QBasicTimer m_timer;
    long m_count = 0;
    bool m_inIdle = false;
};

// The start-up's person (null: the file's root person) in the first Focus
// Window, made when there is none; its frame maximised, or restored when
// minimised. False without a document or a window.
bool ShowStartPerson(CQkApp &app, bool maximise, CRecordNode *person);

// The Project Window, run modally (atStartup: the start-up's own: the
// automatic update check first, and the upgrade notes once). The result: 1
// a file was opened, 2 closed without a choice, 1703 the user chose "Exit
// Application" (the program then ends). Asked again while it runs: nothing
// (QDialog::Rejected). Features ask for it by its window kind
// (WindowKind::ProjectWindow).
int RunProjectWindow(CQkApp &app, bool atStartup);
bool IsProjectWindowRunning();
