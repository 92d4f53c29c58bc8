#include "app/qkapp.h"
#include "core/appids.h"
#include "app/startupprobe.h"

#include "map/geocoder.h"
#include "core/ui/utdialog.h"
#include "app/recordhintwiring.h"
#include "projects/migration.h"
#include "projects/sampleinstall.h"
#include "spelling/spellcheck.h"
#include "updates/ui/updatecheck.h"

#include "app/appcommandregistry.h"
#include "app/appnamedlists.h"
#include "app/appservices.h"
#include "app/apptexts.h"
#include "app/broadcastsink.h"
#include "app/childframe.h"
#include "app/commandline.h"
#include "app/crashrecovery.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/options/treeopts.h"
#include "focus/ui/focussubview.h"
#include "app/gedcomio.h"
#include "app/instancechannel.h"
#include "app/mainframe.h"
#include "media/ui/mediasubview.h"
#include "app/modelgedcomio.h"
#include "projects/ui/projecttasksapp.h"
#include "app/propertyboxhost.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "propbox/datactlfactory.h"
#include "propbox/propertydlg.h"
#include "app/prefswiring.h"
#include "recordlists/ui/recordssubview.h"
#include "query/ui/querysubview.h"
#include "report/ui/reportsubview.h"
#include "recordlists/namedlist.h"
#include "records/ui/chooselangdlg.h"
#include "records/ui/splashwnd.h"
#include "richtext/edit/qkricheditctrl.h"
#include "sources/ui/autocitationbar.h"
#include "ui/colours.h"
#include "ui/occmanager.h"
#include "app/qkapp_p.h"
#include "app/servicelist.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "app/appworkspacehost.h"
#include "workspace/subview.h"
#include "core/profile.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/titlefit.h"
#include "core/ui/utproblem.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "core/uttrace.h"
#include "media/thumbloader.h"
#include "model/datamodel.h"
#include "model/facts/factset.h"
#include "model/relations/relcache.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/stream/ansel.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "prefs/ui/prefsdialogs.h"
#include "hints/wdclient.h"
#include "ui/commands/commandids.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include "app/logfiles.h"
#include <QFileSystemWatcher>
#include "query/qkquery.h"
#include "report/kinds/rptkind.h"
#include "workspace/workspacehost.h"

#include <algorithm>
#include <clocale>

namespace {
CQkApp *g_app = nullptr;
bool g_redrawRequested = false;

qint64 currentThreadId()
{
    return qint64(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

// After a commit (DataChanged, sent while the commit's changed records and deleted
// nodes are still listed): the relationship caches are kept when the commit
// only added families or members they can be extended with, else cleared and
// recomputed on their next use. Deletions always clear them.
void UpdateRelCachesAfterCommit()
{
    const QList<CRecordNode *> &committed = GetCommittedRecords();
    const bool deletions = !GetDeletedNodeList().isEmpty() ||
                           std::any_of(committed.begin(), committed.end(),
                                       [](const CRecordNode *r) { return r->IsDeleted(); });
    if (committed.isEmpty() && !deletions)
        return;
    if (deletions) {
        ClearRelCaches(false, false);
        return;
    }
    // With automatic updates off the caches stay as they are until the user
    // refreshes them.
    if (!Prefs::autoUpdateRelInfo)
        return;
    if (GetDataTreeFlags().relationshipsChanged || !TryKeepRelCaches())
        ClearRelCaches(false, false);
}
} // namespace

CQkApp *QkApp()
{
    return g_app;
}

CQkApp::CQkApp() : d(std::make_unique<Private>(this))
{
    g_app = this;
    InstallWorkspaceHost(this);
    d->channel = std::make_unique<CInstanceChannel>();
    d->gedcomIo = std::make_unique<CModelGedcomIo>();
    Trace(0, QStringLiteral("-------------------(CQkApp::CQkApp)--------------------------"));
}

CQkApp::~CQkApp()
{
    if (d->frame || d->modelBuilt)
        ExitInstance();
    FinishFileTypeRefresh();
    if (g_app == this) {
        InstallWorkspaceHost(nullptr);
        g_app = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Objects

CQkDoc *CQkApp::GetDocument() const { return d->document.get(); }
CMainFrame *CQkApp::GetMainFrame() const { return d->frame.get(); }
CQkOccManager &CQkApp::GetOccManager() { return ::GetOccManager(); }
SubViewRequest &CQkApp::PendingSubViewRequest() { return d->request; }
bool CQkApp::IsStartupAbandoned() const { return d->startupAbandoned; }
bool CQkApp::IsFirstStartupPass() const { return d->firstStartupPass; }
bool CQkApp::IsStartingWithoutFile() const { return d->startingWithoutFile; }
bool CQkApp::DidFirstRun() const { return d->firstRun; }
IGedcomIo &CQkApp::GetGedcomIo() { return *d->gedcomIo; }

void CQkApp::SetGedcomIo(std::unique_ptr<IGedcomIo> io)
{
    if (io)
        d->gedcomIo = std::move(io);
}

// ---------------------------------------------------------------------------
// Start-up

bool CQkApp::CheckInstallation()
{
    // The installation file stands where an installer's machine-wide values
    // would: the installed version must be this program's own, 7.0.7.
    QString folder;
    if (!GetInstallationFolder(folder))
        return false;
    const QString file = folder + QString::fromLatin1(kInstallationFileName);
    if (!QFileInfo::exists(file))
        return false;
    const QString section = QStringLiteral("Installation");
    const int v1 = UtGetProfileInt(nullptr, file, section, QStringLiteral("Ver1"), 0);
    const int v2 = UtGetProfileInt(nullptr, file, section, QStringLiteral("Ver2"), 0);
    const int v3 = UtGetProfileInt(nullptr, file, section, QStringLiteral("Ver3"), 0);
    return v1 == 7 && v2 == 0 && v3 == 7;
}

bool CQkApp::BuildModel()
{
    // The model's services go in first: the schema load reads the flags file
    // and the fact sets from the application's folders and reports its
    // failure through the application's message box.
    RegisterServices(ServiceStage::Model);
    LoadInstalledAnselTables(AppFolder(AppFolder::Program));
    if (!InitDataModel(this))
        return false;
    d->modelBuilt = true;
    CUndoLog::SetMaxLevels(Prefs::maxUndoLevels);
    CUndoLog::Reset();
    // The queries' folders (the template strings' evaluators came with the
    // Model stage).
    SetQueryFolders(StandardQueryFolder(), AppFolder(AppFolder::QueriesCustom));
    // New diagrams start from the default diagram options kept in the profile
    // (read once the schema is there: their condition sets hold expressions).
    LoadDefaultTreeOptions();
    // The report kinds that the report factory creates from definitions.
    RegisterStandardReportKinds();
    // Named lists (read from the header on load, written back by the header
    // writer, emptied with the tree; their changes reach every window) and
    // the Project Window's tasks.
    RegisterServices(ServiceStage::Records);
    RegisterPropertyBox();
    // The thumbnail loader: notified on this thread; stopped and emptied
    // whenever the record tree drops its records.
    CThumbLoader::Init(nullptr);
    // Whole-picture thumbnails last in the open project's Cache folder.
    CThumbLoader::SetCacheLocator([]() -> QString {
        QString folder;
        if (CQkApp *app = QkApp())
            app->GetProjectFolder(ProjectFolder::Cache, folder, false);
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return QString();
        return folder + QStringLiteral("/ThumbCache.dat");
    });
    if (!d->thumbResetHook)
        d->thumbResetHook = AddDataResetHook([] {
            CThumbLoader::Stop();
            CThumbLoader::ClearQueue();
        });
    return true;
}

QString CQkApp::StandardQueryFolder() const
{
    // The common folder's copy wins; the installed queries stand in for it.
    const QString common = AppFolder(AppFolder::QueriesStandard);
    QStringList files;
    if (!common.isEmpty())
        UtListFiles(&files, common + QStringLiteral("/*.qkq"), QString(), true);
    if (!files.isEmpty())
        return common;
    return AppFolder(AppFolder::ProgramQueries) + QStringLiteral("/Standard");
}

bool CQkApp::InitInstance(const QStringList &arguments)
{
    d->firstStartupPass = true;
    // 1. The instance name, the locale and the application's identity.
    d->channel->CreateInstanceMutex();
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName(QStringLiteral("Brindlemoth"));
    QCoreApplication::setApplicationName(QStringLiteral("Lindorel"));
    StartupProbe::Mark("start-up begins");
    UtCoreInit();
    // Dialogs and message boxes as wide as their titles need.
    InstallWindowTitleFit();
    RegisterServices(ServiceStage::Core);
    Trace(0, QStringLiteral("CQkApp::InitInstance() - (1)"));
    Trace(0, QStringLiteral("CQkApp::InitInstance() - (2)"));

    // 2. The installation.
    if (!CheckInstallation()) {
        UtMessageBox(nullptr, QString::fromLatin1(AppText::kInstallationError), QString(),
                     kMbOk | kMbIconError);
        d->startupAbandoned = true;
        return false;
    }

    // 3. Preferences.
    if (!UtRunOrShowProblem(nullptr, [&] {
        RegisterServices(ServiceStage::Preferences);
        CPrefs::Initialise();
        // The model keeps its own copies of some preferences (dates, names).
        ApplyPreferencesToModel();
        UtSetTraceLevel(Prefs::traceLevel);
        if (Prefs::traceLevel > 30 &&
            UtMessageBox(nullptr, QString::fromLatin1(AppText::kTraceLevelHigh), QString(), kMbYesNo) == kIdYes) {
            Prefs::traceLevel = 0;
            UtSetTraceLevel(0);
        }
    }))
        return false;

    StartupProbe::Mark("preferences read");
    // 4. The inter-instance broadcast.
    if (d->channel->Register())
        d->channel->SetReceiver([this](int code, qint64 thread) { OnInstanceBroadcast(code, thread); });
    Trace(0, QStringLiteral("CQkApp::InitInstance() - (3)"));

    // 6. A first start asks for the record-hint providers and the colour
    // scheme; Cancel there ends start-up.
    if (!PrefsRunFirstRunDialog(nullptr)) {
        d->startupAbandoned = true;
        d->channel = std::make_unique<CInstanceChannel>();
        return false;
    }
    // Logging of the data-matching worker left on from an earlier session:
    // kept only when the user says so (saved with the next save).
    if (Prefs::wdLoggingEnabled
        && UtMessageBox(nullptr,
                        QStringLiteral("Logging is enabled for Automatic Internet Data Matching.  Keep logging?"),
                        QString(), kMbYesNo | kMbIconQuestion) == kIdNo)
        Prefs::wdLoggingEnabled = false;

    // 8. English variant: asked when not chosen yet (a British system takes
    // UK English without the question).
    if (Prefs::language < 0) {
        Prefs::language = ChooseEnglishVariant(nullptr, Prefs::language, QLocale::system()) ? 0 : 1;
        SaveAndApplyPreferences();
        Trace(0, QStringLiteral("CQkApp::InitInstance() - (5a)"));
    } else {
        Trace(0, QStringLiteral("CQkApp::InitInstance() - (5b)"));
    }

    // 10-11. The command line.
    const CQkCommandLineInfo commandLine = ParseQkCommandLine(arguments);
    QString fileToOpen = commandLine.fileName;
    // The splash, unless "-nosplash" or no one can see it.
    CSplashWnd::SetSplashEnabled(!arguments.contains(QStringLiteral("-nosplash"), Qt::CaseInsensitive) &&
                                 UtCanShowModalBoxes());
    const QString startupConfig = commandLine.startupConfig;
    QString propertyBoxTab;
    if (!fileToOpen.isEmpty()) {
        Trace(0, QStringLiteral("CQkApp::InitInstance() - (8)"));
        const QString ext = UtGetFileExtension(fileToOpen).toLower();
        if (ext == QLatin1String("qkc")) {
            UtMessageBox(nullptr, QString::fromLatin1(AppText::kChartFileOnCommandLine));
            return false;
        }
        if (ext == QLatin1String("zip")) {
            UtMessageBox(nullptr, QString::fromLatin1(AppText::kZipOnCommandLine));
            return false;
        }
        // A Property Box tab is installed once the first window is there
        // (its dialog belongs to the main window); it too ends the program.
        if (ext == QLatin1String("qkpbt")) {
            propertyBoxTab = fileToOpen;
            fileToOpen.clear();
        } else if (const int kind = DefinitionFileKind(ext)) {
            // A definition file is installed and the program ends.
            InstallDefinitionFile(fileToOpen, kind, 0, false);
            return false;
        }
    }
    Trace(0, QStringLiteral("CQkApp::InitInstance() - (10)"));

    // 17. The record tree and the schema (the schema reports its own failure).
    StartupProbe::Mark("first-run questions, command line done");
    if (!BuildModel()) {
        Trace(0, QStringLiteral("CQkApp::InitInstance() - (13)"));
        return false;
    }
    Trace(0, QStringLiteral("CQkApp::InitInstance() - (14)"));
    InitServiceStatus();
    StartupProbe::Mark("model built");

    // 19-20. The document and the main frame.
    CreateImageLists();
    d->document = std::make_unique<CQkDoc>(this);
    d->frame = std::make_unique<CMainFrame>(this);
    Trace(0, QStringLiteral("CQkApp::InitInstance() - (15)"));
    if (!d->frame->OnCreate())
        return false;
    StartupProbe::Mark("main frame made");
    DiagLogInit(d->frame.get());
    // The record-hint client posts its results to the main frame.
    RegisterServices(ServiceStage::Frame);
    // The main frame takes dropped files; the desktop learns the file types.
    InstallDropHandling();
    try {
        RegisterFileTypes();
    } catch (...) {
    }
    Trace(0, QStringLiteral("CQkApp::InitInstance() - (17)"));

    // After a run that ended without closing: its file is offered first; No
    // keeps it from being opened as the last file (docs/projects.md).
    const CrashRecovery::RecoveryAnswer recovery = CrashRecovery::OfferRecoveryAtStartup();
    CrashRecovery::BeginSession();
    if (recovery.accepted)
        fileToOpen = recovery.file;
    const bool skipLastFile = recovery.asked && !recovery.accepted &&
                              CrashRecovery::SameDocument(Prefs::defaultFile, recovery.file);

    // 22. The empty document's first window.
    const bool willOpen = !fileToOpen.isEmpty() || (!Prefs::defaultFile.isEmpty() && !skipLastFile);
    d->startingWithoutFile = !willOpen;
    StartupProbe::Mark("file types, recovery done");
    OpenView(Prefs::recWinStartup ? SubViewKind::Records : SubViewKind::Focus);
    StartupProbe::Mark("first window made");
    Trace(0, QStringLiteral("CQkApp::InitInstance() - (18)"));
    if (!propertyBoxTab.isEmpty()) {
        Trace(0, QStringLiteral("CQkApp::InitInstance() - (8)"));
        InstallPropertyBoxTab(this, propertyBoxTab);
        return false;
    }

    // 23. Main window placement.
    Rect r = Prefs::windowRect[0];
    if (r.IsEmpty()) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect g = screen->availableGeometry().adjusted(25, 25, -25, -25);
            r = Rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
        }
    }
    if (!r.IsEmpty() && r.Width() > 16 && r.Height() > 16)
        UtRestoreWindowGeometry(d->frame.get(), QRect(r.left, r.top, r.Width(), r.Height()));
    else
        d->frame->resize(1024, 768);
    if (Prefs::mainwinFull)
        d->frame->showMaximized();
    else
        d->frame->show();
    if (Prefs::subwinsFull)
        if (QMdiSubWindow *active = d->frame->MdiArea()->activeSubWindow())
            if (!active->isMaximized())
                active->showMaximized();
    StartupProbe::Mark("main window shown");
    CSplashWnd::Open(d->frame.get());

    // 24.
    d->frame->ApplyStartupLayout(!willOpen);
    Trace(0, QStringLiteral("CQkApp::InitInstance() - (19)"));

    // 25. Start-up configuration file.
    if (!startupConfig.isEmpty()) {
        if (QFileInfo::exists(startupConfig)) {
            d->suppressWarningsOnLoad = UtGetProfileInt(nullptr, startupConfig, QStringLiteral("Startup"),
                                                        QStringLiteral("SuppressWarningsOnLoad"), 0) != 0;
            // The geocoding service's debug paths.
            const int geocodeDebug = UtGetProfileInt(nullptr, startupConfig, QStringLiteral("Startup"),
                                                     QStringLiteral("Geocoding-gcp-debug"), 0);
            const int statsDebug = UtGetProfileInt(nullptr, startupConfig, QStringLiteral("Startup"),
                                                   QStringLiteral("Geocoding-gc_stat-debug"), 0);
            if (geocodeDebug != 0 || statsDebug != 0)
                GeoSetDebugPaths(geocodeDebug != 0, statsDebug != 0);
        } else {
            UtMessageBox(nullptr, QString::fromLatin1(AppText::kStartupConfigMissing).arg(startupConfig));
        }
    }

    // 26. The file named on the command line, or the last one.
    if (!fileToOpen.isEmpty()) {
        OpenDocumentFile(fileToOpen);
        if (!startupConfig.isEmpty() && QFileInfo::exists(startupConfig))
            ApplyStartupWindowSettings(startupConfig);
    } else if (!Prefs::defaultFile.isEmpty() && !skipLastFile) {
        QString file = Prefs::defaultFile.trimmed();
        if (file.size() >= 2 && file.startsWith(QLatin1Char('"')) && file.endsWith(QLatin1Char('"')))
            file = file.mid(1, file.size() - 2).trimmed();
        if (QFileInfo::exists(file))
            OpenDocumentFile(file);
    }
    StartupProbe::Mark("file opened");
    Trace(0, QStringLiteral("CQkApp::InitInstance() - (21)"));

    // 28. First run.
    DoFirstRun();
    d->firstStartupPass = false;

    // 29. Nothing open: the Project Window, the program's start page.
    if (d->document->GetPathName().isEmpty()) {
        CloseProject(false, true);
        CSplashWnd::WaitAndClose();
        StartupProbe::Mark("first run done, splash closed");
        RunProjectWindow(*this, true);
    }
    d->startingWithoutFile = false;
    d->frame->OnUpdateFrameTitle();
    d->frame->UpdateStatusPanes();
    // 29. With a file open, the automatic update check (without one it ran
    // as the Project Window opened).
    if (!d->document->GetPathName().isEmpty())
        StartupUpdateCheck(this);
    StartIdleProcessing();
    StartupProbe::Mark("start-up ends");
    if (!d->closing)
        Trace(0, QStringLiteral("CQkApp::InitInstance() - (22)"));
    return true;
}

void CQkApp::DoFirstRun()
{
    d->firstRun = false;
    EnsureSharedAutotext();
    // The installation asks for the first-run work; once done it is recorded
    // for this user.
    QString folder;
    GetInstallationFolder(folder);
    const QString installed = UtGetProfileString(nullptr, folder + QString::fromLatin1(kInstallationFileName),
                                                 QStringLiteral("Installation"), QStringLiteral("First Run"),
                                                 QStringLiteral("N"));
    CRegKey key;
    QString value = installed;
    if (key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey), RegAccess::Read)) {
        QString stored;
        if (key.QueryStringValue(QStringLiteral("First Run"), &stored))
            value = stored;
        key.Close();
    }
    if (!value.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive))
        return;
    d->firstRun = true;
    if (RunFirstRunTasks()) {
        CRegKey write;
        if (write.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey)))
            write.SetStringValue(QStringLiteral("First Run"), QStringLiteral("N"));
    } else {
        UtMessageBox(nullptr, QString::fromLatin1(AppText::kFirstRunError));
    }
}

bool CQkApp::RunFirstRunTasks()
{
    try {
        bool problem = false;
        ResetSampleProject(&problem, true);
    } catch (...) {
    }
    // A newer master Standard fact set brings its new fact types into the
    // user's copy (the sets are loaded by now: the model is built), and an
    // older version's data is brought over.
    d->previousVersion = ReadPreviousVersion().major;
    if (d->modelBuilt)
        MigrateFromPreviousVersion(this, d->previousVersion);
    return true;
}

bool CQkApp::ResetSampleProject(bool *problem, bool silent)
{
    if (problem)
        *problem = false;
    if (!silent && d->document && !d->document->GetPathName().isEmpty())
        return false;
    QString projects, samples;
    if (!GetAppFolder(AppFolder::Projects, projects, true) || !GetAppFolder(AppFolder::Samples, samples, true)) {
        if (!silent)
            UtShowProblem(nullptr);
        return false;
    }
    const QString name = QString::fromLatin1(kSampleProjectName);
    const QString target = projects + name;
    const QString source = samples + name;
    if (silent) {
        // The first start: never over a copy the user has (changed, or open
        // in another instance); see projects/sampleinstall.h.
        if (InstallSampleProjectIfUnchanged(source, target) == SampleInstallOutcome::Failed && problem)
            *problem = true;
        return true;
    }
    if (!ResetSampleProjectFolder(source, target) && problem)
        *problem = true;
    return true;
}

int CQkApp::ExitInstance()
{
    Trace(0, QStringLiteral("CQkApp::ExitInstance (1)"));
    StopIdleProcessing();
    FinishFileTypeRefresh();
    // The web clients stop first and their workers are waited for.
    UnregisterServices(ServiceStage::Frame);
    ReleaseSpellChecker(this);
    DiagLogShutdown();
    d->fileWatcher.reset();
    if (!d->startupAbandoned) {
        CloseToolWindows();
        if (d->frame) {
            d->closing = true;
            // The frame goes first: its windows unregister from the document.
            std::unique_ptr<CMainFrame> frame = std::move(d->frame);
            frame.reset();
        }
        d->document.reset();
        if (d->modelBuilt) {
            CThumbLoader::Shutdown();
            if (d->thumbResetHook) {
                RemoveDataResetHook(d->thumbResetHook);
                d->thumbResetHook = 0;
            }
            UnregisterServices(ServiceStage::Records);
            FreeDataModel();
            d->modelBuilt = false;
        }
        d->channel = std::make_unique<CInstanceChannel>();
    }
    // What start-up registered goes in reverse order, so that a second
    // start-up in the same process starts clean.
    UnregisterServices(ServiceStage::Records);
    UnregisterDataCtlFactory();
    UnregisterServices(ServiceStage::Model);
    SetQueryFolders(QString(), QString());
    AnselTables::setActive(nullptr);
    UnregisterServices(ServiceStage::Preferences);
    if (Prefs::traceLevel > 0) {
        Trace(0, QStringLiteral("CQkApp::ExitInstance (2)"));
        // A normal exit removes the trace file unless tracing was asked high.
        if (Prefs::traceLevel <= 30 && !d->traceFileName.isEmpty() && !d->traceFolder.isEmpty())
            TryRemoveFile(d->traceFolder + QLatin1Char('/') + d->traceFileName + QStringLiteral(".txt"));
    }
    d->traceFileName.clear();
    // A clean exit: the next start asks nothing.
    CrashRecovery::EndSession();
    UnregisterServices(ServiceStage::Core);
    UtCoreShutdown();
    return 0;
}

// ---------------------------------------------------------------------------
// Broadcast

void CQkApp::OnDataNodeUpdate(void *senderView, BroadcastHint hint, void *object, bool flag)
{
    // Items of deleted records leave the named lists before any window sees the commit.
    if (hint == BroadcastHint::DataChanged)
        NamedListsDropDeleted();
    Broadcast(static_cast<CQkView *>(senderView), hint, object, flag);
}

void CQkApp::RequestRedrawAfterBroadcast()
{
    g_redrawRequested = true;
}

void CQkApp::Broadcast(CQkView *sender, BroadcastHint hint, void *object, bool modified)
{
    if (hint == BroadcastHint::BookDeleted) {
        // A deleted book: its editor and Report Windows close; no window is
        // told of the hint itself.
        if (object && d->document) {
            for (CQkView *view = FindNextView(nullptr, SubViewKind::Report); view;) {
                CQkView *next = FindNextView(view, SubViewKind::Report);
                if (view->GetSubView() && view->GetSubView()->GetCurrentObject(nullptr, nullptr) == object)
                    ::CloseViewFrame(view);
                view = next;
            }
        }
        return;
    }
    if (hint == BroadcastHint::ClearContents) {
        // Records remembered for later belong to the tree that is going.
        d->pendingPropertyBoxRecord = nullptr;
        CReportSubView::SetPendingSubject(nullptr);
    }
    if (hint == BroadcastHint::DataChanged) {
        UpdateRelCachesAfterCommit();
        // A record waiting for the Property Box that the commit deleted is
        // not shown (nor held) any longer.
        if (d->pendingPropertyBoxRecord && d->pendingPropertyBoxRecord->IsDeleted())
            d->pendingPropertyBoxRecord = nullptr;
    }
    if (hint == BroadcastHint::ColoursChanged)
        MarkSchemeBrushesStale();   // the scheme colours in use are read again
    if (d->document) {
        d->document->UpdateAllViews(sender, hint, object);
        if (modified)
            d->document->SetModifiedFlag(true);
    }
    for (CQkBroadcastSink *sink = d->sinkHead; sink;) {
        CQkBroadcastSink *next = sink->m_next;   // the sink may remove itself
        sink->OnBroadcastUpdate(sender, hint, object);
        sink = next;
    }
    // The rich edit controls stand below the application and cannot be its sinks.
    QkRichEditCtrlsBroadcast(hint);
    if (WdIsFindmypastEnabled() || WdIsMyHeritageEnabled())
        WdOnBroadcast(sender, hint, object, modified);
    if (g_redrawRequested)
        RedrawAllWindows(false);
    g_redrawRequested = false;
    if (d->frame && (hint == BroadcastHint::DataChanged || hint == BroadcastHint::ClearContents
                     || hint == BroadcastHint::DataReloaded || hint == BroadcastHint::NamedListsChanged))
        d->frame->UpdateStatusPanes();
}

void CQkApp::BroadcastFreeResources()
{
    Broadcast(nullptr, BroadcastHint::FreeDrawingResources, nullptr, false);
}

void CQkApp::AddBroadcastSink(CQkBroadcastSink *sink)
{
    if (!sink)
        return;
    // Twice in the list would make it a ring that a broadcast never leaves.
    for (CQkBroadcastSink *known = d->sinkHead; known; known = known->m_next)
        if (known == sink)
            return;
    sink->m_next = d->sinkHead;
    d->sinkHead = sink;
}

void CQkApp::RemoveBroadcastSink(CQkBroadcastSink *sink)
{
    for (CQkBroadcastSink **link = &d->sinkHead; *link; link = &(*link)->m_next) {
        if (*link == sink) {
            *link = sink->m_next;
            sink->m_next = nullptr;
            return;
        }
    }
}

CQkBroadcastSink *CQkApp::FirstBroadcastSink() const
{
    return d->sinkHead;
}

bool CQkApp::PostInstanceBroadcast(int code)
{
    return d->channel && d->channel->Post(code, currentThreadId());
}

bool CQkApp::IsInstanceBroadcastRegistered() const
{
    return d->channel && d->channel->IsRegistered();
}

void CQkApp::OnInstanceBroadcast(int code, qint64 senderThreadId)
{
    switch (code) {
    case 1: d->deferredRefresh |= 1; break;
    case 2: d->deferredRefresh |= 2; break;
    case 3:
        // An instance ignores its own fact-type notice.
        if (senderThreadId != currentThreadId())
            d->deferredRefresh |= 4;
        break;
    default: break;
    }
    // The refresh runs at the idle pass after this burst (count 2), not
    // inside the notification.
    if (d->deferredRefresh && d->idleDriver)
        d->idleDriver->Kick();
}

void CQkApp::SetPendingIdleCommand(int command)
{
    d->pendingIdleCommand = command;
    if (d->idleDriver)
        d->idleDriver->Kick();
}

void CQkApp::ProcessDeferredRefreshes()
{
    const int bits = d->deferredRefresh;
    d->deferredRefresh = 0;
    Trace(13, QStringLiteral("CQkApp::OnIdle - deferred refresh %1").arg(bits));
    // Bit 1: another instance changed the Property Box layouts; the open
    // boxes read them again. Bit 2: the plugin files changed; an open
    // Plugins window lists them again (other windows read the files when
    // they are opened next).
    if (bits & 1)
        RebuildPropertyBoxes(this);
    if (bits & 2)
        if (CPlugInDlg *plugins = CPlugInDlg::Instance())
            plugins->RefreshAll();
    if ((bits & 4) && d->modelBuilt) {
        ReloadAllFactSetsAndBind();
        RedrawAllWindows(false);
    }
}

int CQkApp::GetDeferredRefreshBits() const { return d->deferredRefresh; }
void CQkApp::ClearDeferredRefreshBits(int bits) { d->deferredRefresh &= ~bits; }

// ---------------------------------------------------------------------------
// Trace log

bool CQkApp::GetTraceFolder(QString &out, bool trailingSeparator)
{
    if (d->traceFolder.isEmpty()) {
        QString folder;
        GetAppFolder(AppFolder::LogFiles, folder, false);
        if (!folder.isEmpty())
            UtCreateFolderPath(folder);
        d->traceFolder = folder;
    }
    out = d->traceFolder;
    if (trailingSeparator && !out.isEmpty() && !out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return !out.isEmpty();
}

QString CQkApp::TraceFileName() const
{
    return d->traceFileName;
}

void CQkApp::WriteTrace(const QString &text, bool newline)
{
    if (d->traceFileName.isEmpty())
        d->traceFileName = QStringLiteral("QK trace log - ") +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmm"));
    QString folder;
    if (!GetTraceFolder(folder, false))
        return;
    UtTraceToFile(text, newline, folder, d->traceFileName + QStringLiteral(".txt"));
}

void CQkApp::Trace(int threshold, const QString &text)
{
    if (Prefs::traceLevel > threshold)
        WriteTrace(text, true);
}

// ---------------------------------------------------------------------------
// Projects and files

bool CQkApp::IsProjectMode() const { return d->projectMode; }
void CQkApp::SetProjectMode(bool on) { d->projectMode = on; }

bool CQkApp::IsDataOpen() const
{
    return !(d->projectMode && (!d->document || d->document->GetPathName().isEmpty()));
}

bool CQkApp::GetLastOpenResult() const { return d->lastOpenResult; }
void CQkApp::SetSuppressWarningsOnLoad(bool on) { d->suppressWarningsOnLoad = on; }
bool CQkApp::SuppressWarningsOnLoad() const { return d->suppressWarningsOnLoad; }
bool CQkApp::IsFileSaved() const { return d->fileSaved; }
void CQkApp::SetFileSaved(bool saved) { d->fileSaved = saved; }

void CQkApp::BeginLoad()
{
    d->loading = true;
    d->loadCancelRequested = false;
}

void CQkApp::EndLoad()
{
    d->loading = false;
    d->loadCancelRequested = false;
    if (d->closeAfterLoad && d->frame && !d->taskProgress) {
        d->closeAfterLoad = false;
        // Queued: the load's callers are still on the stack.
        QMetaObject::invokeMethod(d->frame.get(), "close", Qt::QueuedConnection);
    }
}

bool CQkApp::IsLoading() const { return d->loading; }

void CQkApp::RequestLoadCancel(bool closeAfter)
{
    if (d->taskProgress) {
        // A task (a new project's import) stops as its own Cancel stops it.
        d->taskProgress->Cancel();
        d->closeAfterLoad = d->closeAfterLoad || closeAfter;
        return;
    }
    if (!d->loading)
        return;
    d->loadCancelRequested = true;
    d->closeAfterLoad = d->closeAfterLoad || closeAfter;
}

void CQkApp::SetTaskProgress(CUtProgressDlg *progress)
{
    d->taskProgress = progress;
    if (!progress && !d->loading && d->closeAfterLoad && d->frame) {
        d->closeAfterLoad = false;
        // Queued: the task's callers are still on the stack.
        QMetaObject::invokeMethod(d->frame.get(), "close", Qt::QueuedConnection);
    }
}

CUtProgressDlg *CQkApp::TaskProgress() const
{
    return d->taskProgress.data();
}

void CQkApp::HoldFrameTitle(bool hold)
{
    if (d->frame)
        d->frame->HoldTitle(hold);
}

void CQkApp::OfferLoadReportInstead(const QString &gedcomPath, const QString &reportPath)
{
    d->reportInsteadFor = QDir::cleanPath(gedcomPath);
    d->reportInstead = reportPath;
}

QString CQkApp::TakeLoadReportInstead(const QString &gedcomPath)
{
    if (d->reportInstead.isEmpty() || QDir::cleanPath(gedcomPath) != d->reportInsteadFor)
        return QString();
    const QString report = d->reportInstead;
    d->reportInstead.clear();
    d->reportInsteadFor.clear();
    return report;
}

bool CQkApp::IsLoadCancelRequested() const { return d->loadCancelRequested; }
bool CQkApp::IsAutoSaving() const { return d->autoSaving; }
bool CQkApp::IsAutoSaveDue() const { return d->autoSaveDue; }
void CQkApp::SetAutoSaveDue(bool due) { d->autoSaveDue = due; }
bool CQkApp::IsClosing() const { return d->closing; }
void CQkApp::SetClosing(bool closing) { d->closing = closing; }

namespace {

// Larger files are known by time and size alone (hashing them at every save
// would be felt).
constexpr qint64 kFileDigestLimit = 256LL * 1024 * 1024;

} // namespace

void CQkApp::RecordFileTime(const QString &path)
{
    d->fileTimePath = path;
    UtGetFileModifiedTime(&d->fileTime, path);
    const QFileInfo info(path);
    d->fileSize = !path.isEmpty() && info.exists() ? info.size() : -1;
    // The digest is wanted only when the file is touched later: it is taken
    // on a worker thread, so the open or save that got here does not wait
    // for a read of the whole file.
    d->fileDigest.reset();
    if (d->fileSize >= 0)
        d->fileDigest = std::make_unique<CFileDigestAhead>(path, UtFileStamp(path, true), kFileDigestLimit);
    // The session marker names the open file and the time of its last safe state.
    CrashRecovery::NoteSessionFile(path, d->projectMode ? ProjectFilePath() : QString(), d->fileTime,
                                   d->loading      ? CrashRecovery::SafeState::Opened
                                   : d->autoSaving ? CrashRecovery::SafeState::AutoSaved
                                                   : CrashRecovery::SafeState::Saved);
    // Another program rewriting the open file is noticed at once (a save
    // replaces the file, so the watch is laid again each time).
    if (!d->fileWatcher && d->frame) {
        d->fileWatcher = std::make_unique<QFileSystemWatcher>();
        QObject::connect(d->fileWatcher.get(), &QFileSystemWatcher::fileChanged, d->frame.get(),
                         [this](const QString &) {
                             // Let the writer finish; then ask once the program is active.
                             QTimer::singleShot(300, d->frame.get(), [this] {
                                 if (d->appActive && !d->loading)
                                     CheckReloadOnActivate();
                                 if (d->fileWatcher && !d->fileTimePath.isEmpty() &&
                                     !d->fileWatcher->files().contains(d->fileTimePath))
                                     d->fileWatcher->addPath(d->fileTimePath);
                             });
                         });
    }
    if (d->fileWatcher) {
        if (!d->fileWatcher->files().isEmpty())
            d->fileWatcher->removePaths(d->fileWatcher->files());
        if (!path.isEmpty() && QFileInfo::exists(path))
            d->fileWatcher->addPath(path);
    }
}

bool CQkApp::HasFileChangedOnDisk() const
{
    if (d->fileTimePath.isEmpty())
        return false;
    // A file that is not there (its folder renamed or unplugged) has nothing
    // to reload: what is known of it stays until it is back or saved again.
    const QFileInfo info(d->fileTimePath);
    if (!info.exists())
        return false;
    QDateTime now;
    UtGetFileModifiedTime(&now, d->fileTimePath);
    if (now == d->fileTime && info.size() == d->fileSize)
        return false;
    const QByteArray known = d->fileDigest ? d->fileDigest->Take() : QByteArray();
    if (info.size() != d->fileSize || known.isEmpty())
        return true;
    // Touched (copied back, restored) with the same contents: not a change.
    if (UtFileDigest(d->fileTimePath, kFileDigestLimit) != known)
        return true;
    d->fileTime = now;
    return false;
}

QStringList CQkApp::GetRecentFiles() const
{
    QStringList files;
    CRegKey key;
    if (!key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey) + QStringLiteral("\\Recent File List"),
                  RegAccess::Read))
        return files;
    for (int i = 1; i <= 9; ++i) {
        QString file;
        if (!key.QueryStringValue(QStringLiteral("File%1").arg(i), &file) || file.trimmed().isEmpty())
            break;
        files.append(file.trimmed());
    }
    return files;
}

void CQkApp::AddToRecentFileList(const QString &path)
{
    QStringList files = GetRecentFiles();
    for (qsizetype i = files.size() - 1; i >= 0; --i)
        if (files[i].compare(path, Qt::CaseInsensitive) == 0)
            files.removeAt(i);
    files.prepend(path);
    WriteRecentFiles(files);
}

void CQkApp::RemoveFromRecentFileList(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString inside = QDir::cleanPath(folder) + QLatin1Char('/');
    QStringList files = GetRecentFiles();
    const qsizetype before = files.size();
    files.removeIf([&inside](const QString &file) {
        return QDir::cleanPath(file).startsWith(inside, Qt::CaseInsensitive);
    });
    if (files.size() != before)
        WriteRecentFiles(files);
}

void CQkApp::WriteRecentFiles(QStringList files)
{
    while (files.size() > 9)
        files.removeLast();
    CRegKey key;
    if (!key.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey) + QStringLiteral("\\Recent File List")))
        return;
    for (int i = 0; i < 9; ++i) {
        if (i < files.size())
            key.SetStringValue(QStringLiteral("File%1").arg(i + 1), files[i]);
        else
            key.DeleteValue(QStringLiteral("File%1").arg(i + 1));
    }
}

CQkDoc *CQkApp::OpenDocumentFile(const QString &path)
{
    d->lastOpenResult = false;
    CommitAllEdits(true);
    if (!QueryCloseViews(false))
        return d->document.get();
    if (d->document && !d->document->SaveModified())
        return d->document.get();
    SaveProjectSession();
    // What is open now: opened again when the user cancels the new load.
    const QString previous = d->projectMode ? ProjectFilePath()
                                            : (d->document ? d->document->GetPathName() : QString());

    bool ok = false;
    QString projectFile;
    if (path.endsWith(QString::fromLatin1(kProjectFileExtension), Qt::CaseInsensitive)) {
        ok = OpenProject(path);
        projectFile = path;
    } else if (FindProjectFileForGedcom(path, projectFile)) {
        ok = OpenProject(projectFile);
    } else {
        projectFile.clear();
        // The notice is about the file the user chose: a missing file gets
        // the reader's "Unable to open file" alone.
        if (!d->suppressWarningsOnLoad && QFileInfo(path).isFile())
            CPrefs::ShowBeginnersHelp(18, 456);
        ok = OpenGedcomFile(path, false, 1, false, false);
    }
    if (!ok && d->document && d->document->WasLoadCancelled() && !d->closeAfterLoad && !previous.isEmpty() &&
        previous != path && QFileInfo::exists(previous)) {
        // A cancelled load leaves the program as it was before it.
        OpenDocumentFile(previous);
        d->lastOpenResult = false;
        return d->document.get();
    }
    // The default project ("Default File") is the user's choice in the
    // Project Window and the new-project wizard; opening a file leaves it.
    if (!ok)
        NewEmptyDocument(true);
    if (d->frame)
        d->frame->OnUpdateFrameTitle();
    d->lastOpenResult = ok;
    return d->document.get();
}

bool CQkApp::OpenProject(const QString &projectFileAsGiven)
{
    d->projectMode = true;
    // The data folder becomes the current folder below: a path relative to
    // the folder the program started in (a command-line argument) would
    // then name another file.
    const QString projectFile =
        projectFileAsGiven.isEmpty() ? projectFileAsGiven : QFileInfo(projectFileAsGiven).absoluteFilePath();
    const QString name = UtGetFileNameOfPath(projectFile, true);
    const QString folder = UtGetFolderOfPath(projectFile, false);
    const QString data = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + name +
                         QString::fromLatin1(kDataFolderExtension);
    d->dataFolder = data;
    if (QFileInfo(data).isDir())
        QDir::setCurrent(data);
    if (!OpenGedcomFile(data + QLatin1Char('/') + name + QStringLiteral(".ged"), false, 0, false, true))
        return false;
    UpdateDataFolder();
    if (d->frame)
        d->frame->OnUpdateFrameTitle();
    return true;
}

bool CQkApp::OpenGedcomFile(const QString &path, bool setFolder, int loadOption, bool showError,
                            bool projectMode, ProjectImportRequest *request)
{
    d->projectMode = projectMode;
    if (!d->document)
        return false;
    const bool ok = d->document->LoadFile(path, request);
    if (ok) {
        UpdateDataFolder();
        // The project's own fact sets come (or a previous project's go).
        OnProjectChanged(true);
        // Caches acquired while the file was read are computed on the new tree.
        RefreshRelCaches(nullptr, true);
        if (setFolder)
            QDir::setCurrent(d->dataFolder);
        d->fileSaved = false;
        if (d->frame)
            d->frame->RestartAutoSaveTimer();
        // Per-file flags: the thumbnail pre-load runs again for this file.
        d->thumbnailPreloadDone = false;
        d->closing = false;
    }
    return ok;
}

bool CQkApp::NewEmptyDocument(bool force)
{
    d->lastOpenResult = false;
    CommitAllEdits(true);
    if (!force) {
        if (!QueryCloseViews(true))
            return false;
        if (d->document && d->document->IsModified()) {
            if (Prefs::enableAutosave && Prefs::autosaveOnClose && !d->document->GetPathName().isEmpty()) {
                d->autoSaving = true;
                SaveShowingAutoSave();
                d->autoSaving = false;
            }
            if (d->document->IsModified() && !d->document->SaveModified())
                return false;
        }
    }
    if (!d->document || !d->document->OnNewDocument()) {
        UtMessageBox(nullptr, QString::fromLatin1(AppText::kSeriousError));
        QCoreApplication::exit(1);
        return false;
    }
    if (d->modelBuilt)
        OnProjectChanged(false);
    if (d->frame)
        d->frame->RestartAutoSaveTimer();
    d->autoSaveDue = false;
    d->projectMode = false;
    d->fileSaved = false;
    d->lastOpenResult = true;
    QString documents;
    if (GetAppFolder(AppFolder::MyDocuments, documents, false) && QFileInfo(documents).isDir())
        QDir::setCurrent(documents);
    return true;
}

bool CQkApp::CloseProject(bool force, bool noProjectWindow)
{
    // A query running on the records is cancelled first; the project closes
    // once it has stopped.
    const CWindowRequest cancel{.kind = SubViewKind::Query,
                                .verb = WindowVerb::CancelRun,
                                .then = [this, force, noProjectWindow] { CloseProject(force, noProjectWindow); }};
    OpenWindow(cancel);
    if (cancel.done)
        return false;
    if (d->projectMode && (!d->document || d->document->GetPathName().isEmpty()))
        return true;
    SaveProjectSession();
    if (!NewEmptyDocument(force))
        return false;
    d->startingWithoutFile = false;
    d->projectMode = true;
    d->dataFolder.clear();
    CUndoLog::Clear();
    if (d->frame)
        d->frame->OnUpdateFrameTitle();
    CloseAllViews();
    if (d->frame)
        d->frame->UpdateStatusPanes();
    if (!noProjectWindow && !IsProjectWindowRunning())
        RunProjectWindow(*this, false);
    return true;
}

bool CQkApp::CanCloseDocument()
{
    if (d->projectMode && (!d->document || d->document->GetPathName().isEmpty()))
        return false;
    CommitAllEdits(true);
    return !d->document || d->document->SaveModified();
}

void CQkApp::UpdateDataFolder()
{
    const QString path = d->document ? d->document->GetPathName() : QString();
    d->dataFolder = path.isEmpty() ? QString() : UtGetFolderOfPath(path, false);
}

// The project file's section and key that keep the Focus Window's last
// person ("Display the Last-Used Focus Person in the Focus Window").
namespace {
const QString kSessionSection = QStringLiteral("Lindorel");
const QString kLastFocusKey = QStringLiteral("LastFW");
} // namespace

void CQkApp::SaveProjectSession()
{
    // The recently used records are kept by their own lists.
    if (!d->projectMode || !d->document || !Prefs::rememberFocusWindowRoot)
        return;
    const QString projectFile = ProjectFilePath();
    if (projectFile.isEmpty() || !QFileInfo(projectFile).isFile())
        return;
    CQkView *focusView = FindOrOpenSubView(SubViewKind::Focus, false);
    CSubView *focus = focusView ? focusView->GetSubView() : nullptr;
    auto *person = focus ? dynamic_cast<CIndRec *>(static_cast<CDataNode *>(focus->GetCurrentObject("CIndRec", nullptr)))
                         : nullptr;
    if (person && person->GetRecordId() > 0)
        UtWriteProfileInt(nullptr, projectFile, kSessionSection, kLastFocusKey, person->GetRecordId());
}

namespace {
// The person the project file names as the Focus Window's last, when the
// preference keeps it and the Records Window does not open first; null
// otherwise.
CIndRec *RememberedFocusPerson(bool projectMode, const QString &projectFile)
{
    if (!projectMode || !Prefs::rememberFocusWindowRoot || Prefs::recWinStartup)
        return nullptr;
    if (projectFile.isEmpty())
        return nullptr;
    const int id = UtGetProfileInt(nullptr, projectFile, kSessionSection, kLastFocusKey, 0);
    if (id <= 0)
        return nullptr;
    CRecordNode *record = FindRecordById(0, id);
    auto *person = dynamic_cast<CIndRec *>(record);
    return person && !person->IsDeleted() ? person : nullptr;
}
} // namespace

void CQkApp::AfterLoadRefresh()
{
    if (!d->frame || !d->document)
        return;
    if (Prefs::recWinStartup) {
        OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowList, .number = 0, .maximise = true});
    } else {
        // The project's last Focus Window person when it is remembered, else
        // the file's root person.
        ShowStartPerson(*this, true, RememberedFocusPerson(d->projectMode, ProjectFilePath()));
    }
    // A box that follows the selection shows the new file's current record.
    SyncPropertyBox(this, WorkspaceHost() ? WorkspaceHost()->CurrentRecord() : nullptr);
    d->frame->EnableMainMenus(true);
    if (Prefs::navPane)
        d->frame->ShowNavigationBar(true);
    d->frame->UpdateStatusPanes();
    d->frame->OnUpdateFrameTitle();
}

void CQkApp::CommitAllEdits(bool all)
{
    if (d->frame && d->frame->AutoCitationPane())
        d->frame->AutoCitationPane()->CommitFocusedEdit();
    // Both record editors: the Property Box and the Citation Window.
    if (CPropertyDlg *box = FindPropertyBox(this))
        box->CommitEdits(true);
    if (auto *citations = qobject_cast<CPropertyDlg *>(GetToolWindow(ToolWindow::CitationWindow)))
        citations->CommitEdits(true);
    if (CQkView *view = GetActiveView())
        if (view->GetSubView())
            view->GetSubView()->CommitEdits();
}

bool CQkApp::QueryCloseViews(bool alsoPluginEditors)
{
    if (!d->document)
        return true;
    const QList<CQkView *> views = d->document->GetViews();
    for (CQkView *view : views)
        if (view->GetSubView() && !view->GetSubView()->QueryClose(true))
            return false;
    // The Note Window's unapplied edits are kept or dropped before the file goes.
    return ::CloseRichEditDlg();
}

// ---------------------------------------------------------------------------
// Windows

CQkView *CQkApp::OpenView(int kind, void *argument, bool reuse, bool maximise)
{
    if (!d->frame || !d->document)
        return nullptr;
    if (reuse) {
        if (CQkView *view = FindReusableView(kind)) {
            if (!view->GetSubView())
                view->CreateSubView(SubViewRequest{kind, argument, true});
            ActivateViewFrame(view);
            return view;
        }
    }
    auto *frame = new CChildFrame;
    auto *view = new CQkView(d->document.get());
    frame->SetView(view);
    d->frame->MdiArea()->addSubWindow(frame);
    d->request = SubViewRequest{kind, argument, true};
    view->OnInitialUpdate(d->request);
    d->request = SubViewRequest{};
    if (!view->GetSubView()) {
        frame->ForceClose();
        return nullptr;
    }
    if (maximise)
        frame->showMaximized();
    else
        frame->show();
    d->frame->MdiArea()->setActiveSubWindow(frame);
    return view;
}

CQkView *CQkApp::FindNextView(CQkView *after, int kind) const
{
    return ::FindNextView(d->document.get(), after, kind);
}

CQkView *CQkApp::FindReusableView(int kind) const
{
    return ::FindReusableView(d->document.get(), kind);
}

CQkView *CQkApp::GetActiveView() const
{
    return d->frame ? d->frame->GetActiveView() : nullptr;
}

void CQkApp::CloseAllViews()
{
    if (!d->document)
        return;
    const QList<CQkView *> views = d->document->GetViews();
    for (CQkView *view : views)
        ::CloseViewFrame(view);
    if (d->frame) {
        d->frame->EnableMainMenus(false);
        d->frame->ShowNavigationBar(false);
    }
}

void CQkApp::CloseDataViews()
{
    if (!d->document)
        return;
    const int kept = Prefs::recWinStartup ? SubViewKind::Records : SubViewKind::Focus;
    const QList<CQkView *> views = d->document->GetViews();
    for (CQkView *view : views) {
        const int kind = view->GetViewKind();
        if (kind >= 0 && kind < SubViewKind::Count && kind != kept)
            ::CloseViewFrame(view);
    }
}

void CQkApp::SwitchStatusBar(int id)
{
    if (d->frame)
        d->frame->SwitchStatusBar(id);
}

void CQkApp::RedrawAllWindows(bool updateNow)
{
    if (!d->frame)
        return;
    d->frame->update();
    for (QWidget *child : d->frame->findChildren<QWidget *>())
        child->update();
    if (updateNow)
        d->frame->repaint();
}

CQkBroadcastSink::CQkBroadcastSink()
{
    if (CQkApp *app = QkApp())
        app->AddBroadcastSink(this);
}

CQkBroadcastSink::~CQkBroadcastSink()
{
    if (CQkApp *app = QkApp())
        app->RemoveBroadcastSink(this);
    m_next = nullptr;
}
