#include "app/qkdoc.h"

#include "app/apptexts.h"
#include "core/ui/appwaitcursor.h"
#include "app/gedcomio.h"
#include "app/logfiles.h"
#include "app/startupprobe.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "projects/snapshots.h"
#include "core/profile.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/ui/uttextviewer.h"
#include "core/ui/utshell.h"
#include "core/utdisk.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "core/uttrace.h"
#include "model/facts/factset.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datatree.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "records/ui/wordsplitdlg.h"
#include "ui/commands/commandids.h"

#include <optional>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QDialog>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

QString baseName(const QString &path)
{
    return UtGetFileNameOfPath(path, true);
}

int ask(const QString &text, int flags)
{
    CQkApp *app = QkApp();
    return UtMessageBox(app ? app->GetMainFrame() : nullptr, text, QString(), flags);
}

void tell(const QString &text, int flags = kMbOk)
{
    ask(text, flags);
}

// A write that failed for want of room says so, with the folder and the room
// needed: the new file needs about as much as the old one (or what was written
// before the disk filled), and a little over.
QString SaveFailureText(const QString &path, qint64 written, const QString &error)
{
    const QString folder = QFileInfo(path).absolutePath();
    const qint64 free = UtFreeDiskSpace(folder);
    const qint64 needed = std::max(written, QFileInfo(path).size()) + 1024 * 1024;
    if (free >= 0 && free < needed)
        return QString::fromLatin1(AppText::kUnableToSave)
               + QStringLiteral("  The disk holding the folder \"%1\" is full: %2 free, about %3 needed.  "
                                "Free some space on it (or save the file elsewhere with Save As) and save again.")
                     .arg(QDir::toNativeSeparators(folder), UtDataSizeText(free), UtDataSizeText(needed));
    return QString::fromLatin1(AppText::kUnableToSave) + QStringLiteral("  ") + error;
}

} // namespace

CQkDoc::CQkDoc(CQkApp *app) : m_app(app) {}


CQkDoc::~CQkDoc() = default;

// ---------------------------------------------------------------------------
// State

void CQkDoc::SetModifiedFlag(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    if (m_app && m_app->GetMainFrame())
        m_app->GetMainFrame()->OnUpdateFrameTitle();
}

void CQkDoc::SetPathName(const QString &path, bool addToRecent)
{
    m_path = path;
    if (addToRecent && m_app && !path.isEmpty())
        m_app->AddToRecentFileList(path);
}

void CQkDoc::SetTitle(const QString &title)
{
    m_title = title;
    if (m_app && m_app->GetMainFrame())
        m_app->GetMainFrame()->OnUpdateFrameTitle();
}

void CQkDoc::AddView(CQkView *view)
{
    if (view && !m_views.contains(view))
        m_views.append(view);
}

void CQkDoc::RemoveView(CQkView *view)
{
    m_views.removeAll(view);
}

void CQkDoc::UpdateAllViews(CQkView *sender, BroadcastHint hint, void *object)
{
    // Copied: a view may close (and leave the list) while it is told.
    const QList<CQkView *> views = m_views;
    for (CQkView *view : views)
        if (m_views.contains(view))
            view->OnUpdate(sender, hint, object);
}

bool CQkDoc::HasSnapshots(const QString &path)
{
    const QString folder = UtGetFolderOfPath(path, true);
    if (folder.isEmpty())
        return false;
    return !QDir(folder + QStringLiteral("Snapshots"))
                .entryList({QStringLiteral("*.qkss")}, QDir::Files)
                .isEmpty();
}

QDialog *CQkDoc::ShowLoadReport(const QString &reportPath, bool duplicateIds)
{
    if (reportPath.isEmpty())
        return nullptr;
    QWidget *owner = m_app ? m_app->GetMainFrame() : nullptr;
    // Duplicate ids make the file unsafe to use: the user is told what to do
    // and the report, which lists them, is shown at once.
    if (duplicateIds)
        ask(QString::fromLatin1(AppText::kDuplicateIds), kMbOk);
    else if (ask(QString::fromLatin1(AppText::kViewReport), kMbYesNo) != kIdYes)
        return nullptr;
    // Shown in the program's own viewer: a desktop opener may not exist.
    return ShowTextFileViewer(owner, reportPath);
}

// ---------------------------------------------------------------------------
// New and empty

void CQkDoc::DeleteContents()
{
    if (m_app) {
        m_app->CloseDataViews();
        m_app->Broadcast(nullptr, BroadcastHint::ClearContents, nullptr, false);
        m_app->GetGedcomIo().Clear();
    }
    if (IsDataTreeReady())
        ClearAllData();
    if (m_app)
        m_app->Broadcast(nullptr, BroadcastHint::NamedListsChanged, nullptr, false);
    m_modified = false;
}

bool CQkDoc::OnNewDocument()
{
    CAppWaitCursor wait;
    CUndoLog::Clear();
    DeleteContents();
    m_path.clear();
    m_modified = false;
    SetTitle(QStringLiteral("Untitled"));
    CUndoLog::Reset();
    if (m_app)
        m_app->RecordFileTime(QString());
    return true;
}

// ---------------------------------------------------------------------------
// Load

bool CQkDoc::LoadFile(const QString &path, ProjectImportRequest *request)
{
    CQkApp *app = m_app;
    const bool projectMode = app ? app->IsProjectMode() : false;
    const bool suppress = app && app->SuppressWarningsOnLoad();
    CAppWaitCursor wait;
    RemoveInterruptedSaves(path);
    m_loadCancelled = false;
    // Marks the load for the progress window and the main window's close box.
    struct LoadScope
    {
        CQkApp *app;
        explicit LoadScope(CQkApp *a) : app(a) { if (app) app->BeginLoad(); }
        ~LoadScope() { if (app) app->EndLoad(); }
    } loadScope(app);
    CUndoLog::Clear();

    // The load notice is kept by the file's digest: taken while the file
    // loads when a notice is on record for it, or once its header shows
    // another program's file (whose open brings a notice).
    std::optional<CContentDigestAhead> digest;
    const bool notices = !request && !suppress;
    if (notices && LoadNoticeOnRecord(path))
        digest.emplace(path);

    GedcomIoOptions options;
    options.forImport = request != nullptr;
    // The questions of a file of another version or program come once its
    // header is read, before the rest of it: the file is read once.
    options.onHeader = [&](int versionClass) {
        if (request)
            request->writtenByThisProgram = versionClass != 4;
        if (versionClass == 3) {
            if (!suppress &&
                ask(QString::fromLatin1(AppText::kLaterVersion), kMbOkCancel | kMbIconError) != kIdOk) {
                if (request)
                    request->cancelled = true;
                return false;
            }
        } else if (versionClass == 4) {
            if (notices && !digest)
                digest.emplace(path);
            // Both settings can keep data out: other programs' extensions
            // stored as uncategorised or excluded ("LS Gedcom Exts" 1, 2)
            // and fields not valid for GEDCOM 5.5.1 excluded.
            if ((Prefs::excludeNonStdTags || Prefs::lsGedcomExts != 0) && !suppress &&
                ask(QString::fromLatin1(AppText::kUncategorisedPrefs), kMbYesNo | kMbIconWarning) == kIdYes) {
                Prefs::excludeNonStdTags = false;
                Prefs::lsGedcomExts = 0;
            }
        } else if (versionClass == 2) {
            if (!suppress && !request &&
                ask(QString::fromLatin1(AppText::kEarlierVersion), kMbOkCancel) != kIdOk)
                return false;
            // The file as the older version left it, before the upgrade
            // changes it (only a project's file: others have no Snapshots).
            TakeProjectSnapshot(path, SnapshotReason::PreUpgrade);
        }
        return true;
    };
    // A file of another version with duplicate ids is read again, every
    // record numbered anew.
    options.beforeReread = [this] { DeleteContents(); };
    // Another program's long texts continued mid-word: were the blanks at the
    // line ends lost? Yes reads the file again with them put back.
    if (!suppress) {
        options.askWordSplitRepair = [this](const QStringList &samples) {
            // Inside a task with a window of its own (a new project's import)
            // the question belongs to that window: one of the main window's
            // would bring the main window up over the task's window at its end.
            QWidget *parent = nullptr;
            if (m_app && m_app->TaskProgress() && m_app->TaskProgress()->isVisible())
                parent = m_app->TaskProgress();
            else if (m_app)
                parent = m_app->GetMainFrame();
            CWordSplitDlg dlg(parent);
            dlg.samples = samples;
            if (RunRecordDialog(&dlg) == QDialog::Accepted)
                return dlg.repair;
            // Cancel (or Escape) stops the open, or the import the open is for.
            if (dlg.cancelled && m_app)
                m_app->RequestLoadCancel(false);
            return false;
        };
    }

    bool loaded = false;
    bool quietFailure = false;
    GedcomIoResult result;
    DeleteContents();
    StartupProbe::Mark("read begins");
    if (app) {
        result = app->GetGedcomIo().Read(path, options);
    } else {
        result.status = 4;
    }
    StartupProbe::Mark("read ended");
    if (result.headerRefused) {
        if (app)
            app->NewEmptyDocument(true);
        quietFailure = true;
    } else if (result.cause != 0 || result.status == 4 || result.status == 1) {
        // A file with no records at all is not loaded: it goes to the
        // failure messages for an unrecognised file, as a fatal error does.
        m_loadCancelled = result.cancelled;
        if (request && result.cancelled)
            request->cancelled = true;
    } else {
        // Texts repaired while reading differ from the file: they are to be saved.
        m_modified = result.wordWrapRepaired;
        SetPathName(path);
        SetTitle(baseName(path));
        if (app)
            app->RecordFileTime(path);
        loaded = true;
    }

    if (loaded) {
        // The project's own fact sets, whose folder is known once the file has
        // its path (another project's go); the file's facts that name one of
        // their custom fact types take that type.
        OnProjectChanged(projectMode);
        AdoptCustomFactTypes();
        CPrefs::LoadProjectFlags();
        if (!request && app) {
            app->Broadcast(nullptr, BroadcastHint::DataReloaded, nullptr, false);
            StartupProbe::Mark("windows told of the data");
            app->AfterLoadRefresh();
            StartupProbe::Mark("after-load refresh done");
        }
        QString message;
        if (result.status == 2) {
            if (projectMode) {
                message = QString::fromLatin1(AppText::kProjectProblem) +
                          QString::fromLatin1(HasSnapshots(path) ? AppText::kSnapshotsTaken
                                                                 : AppText::kIfDataMissing) +
                          QString::fromLatin1(AppText::kConsiderBackups);
            } else {
                message = QString::fromLatin1(AppText::kNoTrailer);
            }
        } else if (result.status == 3) {
            message = QString::fromLatin1(AppText::kReadErrorPartly);
        }
        if (!message.isEmpty()) {
            tell(message);
        }
        if (request) {
            request->loadReportPath = result.reportPath;
            if (app)
                app->Broadcast(nullptr, BroadcastHint::DataReloaded, nullptr, false);
        } else {
            // The notice comes once for each version of the file: loading the
            // same unchanged file again says nothing (its report is kept).
            const bool noticed = !suppress && LoadNoticeShownFor(path, digest ? &*digest : nullptr);
            bool validate = false;
            bool noticeShown = false;
            QPointer<QDialog> reportViewer;
            // A new project's copy of an imported file offers the import's
            // report, numbered by the lines of the user's file, not its own.
            const QString instead = app ? app->TakeLoadReportInstead(path) : QString();
            if (!result.reportPath.isEmpty()) {
                if (!suppress && !noticed) {
                    QString kept;
                    if (!instead.isEmpty() && QFileInfo(instead).isFile()) {
                        UtDeleteFile(result.reportPath);
                        kept = instead;
                    } else {
                        kept = KeepReportInLogFiles(
                            result.reportPath, LogFilesFolder(app),
                            QStringLiteral("Load report for %1.txt").arg(QFileInfo(path).fileName()));
                    }
                    reportViewer = ShowLoadReport(kept, result.duplicateIds);
                    validate = ask(QString::fromLatin1(AppText::kRunValidate), kMbYesNo | kMbIconQuestion) ==
                               kIdYes;
                    noticeShown = true;
                } else {
                    UtDeleteFile(result.reportPath);
                }
            } else if (result.foreignFile) {
                if (!suppress && !noticed) {
                    validate = ask(QString::fromLatin1(AppText::kNoErrorsValidate),
                                   kMbYesNo | kMbIconQuestion) == kIdYes;
                    noticeShown = true;
                }
            } else if (result.mediaIssues && projectMode && !suppress && !noticed &&
                       CPrefs::GetMediaIssuesWarnings()) {
                // The project's own switch: a user who said no may turn the
                // warning off for this project.
                validate = ask(QString::fromLatin1(AppText::kMediaIssues), kMbYesNo) == kIdYes;
                if (!validate && ask(QString::fromLatin1(AppText::kDisableMediaWarnings), kMbYesNo) == kIdYes) {
                    CPrefs::SetMediaIssuesWarnings(false);
                    ask(QString::fromLatin1(AppText::kMediaWarningsDisabled), kMbOk);
                }
                noticeShown = true;
            }
            if (noticeShown)
                RememberLoadNotice(path, digest ? &*digest : nullptr);
            // The question that followed the report gave the main window the
            // activation back: the report the user asked to see comes to the
            // front again (the validation report, shown after, on top of it).
            if (reportViewer)
                UtBringToFront(reportViewer);
            // Yes runs the Validate command as the Tools menu does: its dialog
            // asks which of the errors found to correct. The windows let go
            // of their records meanwhile and read the tree again after.
            if (validate && app && app->GetMainFrame()) {
                app->Broadcast(nullptr, BroadcastHint::ClearContents, nullptr, false);
                app->GetMainFrame()->ExecuteCommand(CommandId::ToolsValidate);
                app->Broadcast(nullptr, BroadcastHint::DataReloaded, nullptr, false);
                app->AfterLoadRefresh();
            }
        }
        if (app)
            app->RedrawAllWindows(false);
        StartupProbe::Mark("load notices done, windows redrawn");
    } else if (m_loadCancelled) {
        // Nothing of the file stays: the reader emptied the tree.
        DeleteContents();
        m_path.clear();
        SetTitle(QStringLiteral("Untitled"));
        // A new project's import that was cancelled (its file, or the new
        // project opened at its end) takes itself back without a word; a
        // file the user opened says what became of it.
        if (!request && !(app && app->TaskProgress()))
            tell(QString::fromLatin1(AppText::kLoadCancelled).arg(path));
    } else if (!quietFailure) {
        const bool snapshots = HasSnapshots(path);
        if (app)
            app->CloseProject(false, true);
        QString message;
        if (result.cause != 0) {
            message = QString::fromLatin1(AppText::kUnableToOpen).replace(QStringLiteral("%s"), path) +
                      UtFileErrorCauseText(UtFileErrorCause(result.cause));
            tell(message, kMbIconError);
        } else if (result.status == 1 && projectMode) {
            message = QString::fromLatin1(AppText::kProjectFailed) +
                      QString::fromLatin1(snapshots ? AppText::kSnapshotsFailed : AppText::kIf) +
                      QString::fromLatin1(AppText::kRestoreBackups);
            tell(message, kMbIconError);
        } else if (result.status == 1) {
            tell(QString::fromLatin1(AppText::kUnrecognisedFormat), kMbIconError);
        } else {
            tell(QString::fromLatin1(AppText::kCannotLoad), kMbIconError);
        }
    }

    CUndoLog::SetMaxLevels(Prefs::maxUndoLevels);
    CUndoLog::Reset();
    if (!loaded && app && !(app->IsProjectMode() && m_path.isEmpty()))
        app->CloseProject(false, true);
    return loaded;
}

// ---------------------------------------------------------------------------
// Save

bool CQkDoc::OnSaveDocument(const QString &path)
{
    CAppWaitCursor wait;
    m_saveDelayed = false;
    CQkApp *app = m_app;
    if (app && !app->IsAutoSaving())
        app->CommitAllEdits(true);

    // Refuse before writing anything: a read-only file stays as it is.
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable()) {
        tell(QString::fromLatin1(AppText::kSaveFailedReadOnly));
        return false;
    }

    QString temp;
    if (!UtGetTempFileNameInFolder(path, &temp, QString::fromLatin1(AppText::kUnableToSaveTitle), true,
                                   false))
        return false;

    QString error;
    bool exception = false;
    if (!app || !app->GetGedcomIo().Write(temp, path, &error, &exception)) {
        const qint64 written = QFileInfo(temp).size();
        UtDeleteFile(temp);
        // A task the user cancelled stopped the write: nothing to tell.
        if (app && app->TaskProgress() && app->TaskProgress()->IsCancelled())
            return false;
        if (exception)
            tell(UtProblemText());
        else
            tell(SaveFailureText(path, written, error));
        return false;
    }
    // The new file reaches the disk before it replaces the old one: after a
    // power loss the rename must not point at data that was never written.
    if (!UtSyncFile(temp)) {
        const qint64 written = QFileInfo(temp).size();
        UtDeleteFile(temp);
        tell(SaveFailureText(path, written, QStringLiteral("%1 could not be written to the disk.").arg(temp)));
        return false;
    }
    if (app)
        app->SetFileSaved(true);

    // The day's first save keeps a copy of the old file as the day's
    // snapshot. The old file itself stays in place until the rename below
    // replaces it (moving it away first would leave a moment without a
    // project file).
    if (Prefs::lsSnapshotAuto && QFileInfo::exists(path))
        SaveRotatingSnapshot(path);

    // The new file replaces the old one in one step: at every moment the
    // project file is either the old file or the new one, never a part.
    int retries = 0;
    bool asked = false;
    while (!UtRenameFileRetry(temp, path, 5, asked ? 4000 : 1000, &retries)) {
        asked = true;
        if (ask(QString::fromLatin1(AppText::kSaveRenameRetry), kMbRetryCancel) != kIdRetry) {
            // The copy is the user's only copy of the changes: it stays, under
            // a name that the clean-up of interrupted saves leaves alone.
            const QString copy = KeepUnsavedCopy(temp, path);
            tell(QString::fromLatin1(AppText::kSaveRenameCancelled).arg(copy, path));
            return false;
        }
    }
    // The rename itself reaches the disk with the folder.
    UtSyncFolder(QFileInfo(path).absolutePath());
    if (retries > 0 && !asked)
        m_saveDelayed = true;
    // The load notice was given for what this program holds; its own save
    // does not bring it back.
    CarryLoadNotice(path);
    return true;
}

QString CQkDoc::KeepUnsavedCopy(const QString &temp, const QString &target)
{
    const QFileInfo info(target);
    const QString stem = info.completeBaseName().isEmpty() ? QStringLiteral("Project") : info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("ged") : info.suffix();
    for (int n = 1; n < 1000; ++n) {
        const QString copy = info.absoluteDir().filePath(QStringLiteral("%1 (unsaved copy %2).%3").arg(stem).arg(n).arg(suffix));
        if (QFileInfo::exists(copy))
            continue;
        // link() never replaces an existing file.
        if (::link(QFile::encodeName(temp).constData(), QFile::encodeName(copy).constData()) == 0) {
            QFile::remove(temp);
            UtSyncFolder(info.absolutePath());
            return copy;
        }
        if (errno != EEXIST)
            break;
    }
    return temp;
}

bool CQkDoc::SaveRotatingSnapshot(const QString &path)
{
    if (path.isEmpty() || !m_app || !m_app->IsProjectMode() || !m_app->IsProjectOpen())
        return false;
    const QString projectFile = m_app->ProjectFilePath();
    if (projectFile.isEmpty() || !QFileInfo::exists(projectFile))
        return false;
    return ::SaveRotatingSnapshot(projectFile, path, Prefs::lsSnapshotFast, Prefs::lsSnapshotSlow);
}

void CQkDoc::OnFileSaveCopy()
{
    if (m_path.isEmpty())
        return;
    if (m_app && m_app->IsProjectMode() &&
        ask(QString::fromLatin1(AppText::kSaveCopyInProject), kMbOkCancel) != kIdOk)
        return;
    QWidget *owner = m_app ? m_app->GetMainFrame() : nullptr;
    QString name = m_path;
    if (!UtPromptSaveFileName(owner, QStringLiteral("Save As"), QStringLiteral("ged"),
                              QStringLiteral("GEDCOM Files (*.ged)|*.ged||"), &name,
                              UtGetFolderOfPath(m_path, false)))
        return;
    if (QFileInfo(name).absoluteFilePath().compare(QFileInfo(m_path).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
        tell(QStringLiteral("Can't save.  Name must be different from current Gedcom file name."));
        return;
    }
    // A copy is no daily snapshot of the project: the setting is off for it.
    const bool snapshots = Prefs::lsSnapshotAuto;
    Prefs::lsSnapshotAuto = false;
    const bool existed = QFileInfo::exists(name);
    const bool saved = OnSaveDocument(name);
    Prefs::lsSnapshotAuto = snapshots;
    if (!saved) {
        // A failed save never leaves a part of a file at name; a file that
        // was there before stays (it was not replaced).
        if (!existed)
            UtDeleteFile(name);
        tell(QStringLiteral("Save a copy failed"));
        return;
    }
    if (ask(QStringLiteral("Do you wish to view the copied file?"), kMbYesNo) != kIdYes)
        return;
    // The copy opens in another instance of this program, started directly
    // with the file as its one argument (the shell helper never starts
    // programs).
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {name}))
        tell(UtProblemText());
}

void CQkDoc::RemoveInterruptedSaves(const QString &path)
{
    // What a save cut short by a crash or a kill left beside the project
    // file. Only files older than this run: a save of another instance
    // running now is younger.
    const QString folder = QFileInfo(path).absolutePath();
    if (!path.isEmpty() && QFileInfo(folder).isDir()) {
        UtRemoveStaleTempFiles(folder, UtProcessStartTime());
        // And a copy into the Snapshots folder cut short.
        if (QFileInfo(folder + QStringLiteral("/Snapshots")).isDir())
            UtRemoveStaleTempFiles(folder + QStringLiteral("/Snapshots"), UtProcessStartTime());
    }
}

bool CQkDoc::DoSave(const QString &path, bool replace)
{
    QString target = path;
    if (target.isEmpty()) {
        QWidget *owner = m_app ? m_app->GetMainFrame() : nullptr;
        QString start = m_path;
        if (!UtPromptSaveFileName(owner, QStringLiteral("Save As"), QStringLiteral("ged"),
                                  QStringLiteral("GEDCOM Files (*.ged)|*.ged||"), &start))
            return false;
        target = start;
    }
    if (!OnSaveDocument(target))
        return false;
    if (replace) {
        m_modified = false;
        if (m_app)
            m_app->SetFileSaved(true);
        SetPathName(target);
        SetTitle(baseName(target));
        if (m_app)
            m_app->RecordFileTime(target);
        if (m_saveDelayed)
            CPrefs::ShowBeginnersHelp(8, 67);
    }
    return true;
}

bool CQkDoc::DoFileSave()
{
    if (!m_path.isEmpty()) {
        const QFileInfo info(m_path);
        if (info.exists() && !info.isWritable()) {
            QString text = QStringLiteral("Cannot save.  The file \"%1\" is Read-only.").arg(m_path);
            if (m_app && m_app->IsProjectMode()) {
                tell(text);
                return false;
            }
            text += QStringLiteral("  Do you wish to save the file under another name?");
            if (ask(text, kMbOkCancel) != kIdOk)
                return false;
            return DoSave(QString(), true);
        }
    }
    return DoSave(m_path, true);
}

bool CQkDoc::SaveModified()
{
    if (!m_modified)
        return true;
    const QString name = m_title.isEmpty() ? QStringLiteral("Untitled") : m_title;
    const int answer = ask(QString::fromLatin1(AppText::kSaveChanges).arg(name), kMbYesNoCancel);
    if (answer == kIdCancel)
        return false;
    if (answer == kIdNo)
        return true;
    return DoFileSave();
}
