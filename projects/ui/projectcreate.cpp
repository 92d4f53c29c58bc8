// Building a new project from the wizard's answers.

#include "media/ui/autorepairdlg.h"
#include "media/ui/filelinks.h"
#include "projects/ui/newprojectwizard.h"
#include "core/appids.h"
#include "projects/projecthost.h"
#include "projects/projectpaths.h"
#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "import/importdispatch.h"
#include "model/gedcom/gedcomvalidate.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/gedcom/loadreport.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/objrec.h"
#include "model/tree/recordkind.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/values/valuenode.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <algorithm>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Switches "LS Snapshot Auto" off for one save and back afterwards, also
// when the save throws.
struct NoAutoSnapshotScope
{
    bool saved = Prefs::lsSnapshotAuto;
    NoAutoSnapshotScope() { Prefs::lsSnapshotAuto = false; }
    ~NoAutoSnapshotScope() { Prefs::lsSnapshotAuto = saved; }
};

// The task's progress window known to the application (the loads report to
// it, the main window's close box presses its Cancel) and the main window's
// title held, until End or the scope's end; End closes the window.
struct TaskScope
{
    CProjectHost *host;
    CUtProgressDlg *window;
    bool running = true;
    TaskScope(CProjectHost *h, CUtProgressDlg *w) : host(h), window(w)
    {
        host->SetTaskProgress(window);
        host->HoldFrameTitle(true);
    }
    void End()
    {
        if (!running)
            return;
        running = false;
        window->Close();
        host->SetTaskProgress(nullptr);
        host->HoldFrameTitle(false);
    }
    ~TaskScope() { End(); }
    TaskScope(const TaskScope &) = delete;
    TaskScope &operator=(const TaskScope &) = delete;
};

struct CreateProgressScope
{
    CProjectHost *host = nullptr;
    bool running = false;
    void Begin(CProjectHost *h)
    {
        host = h;
        if (host && host->MainWindow()) {
            host->BeginProgress(100, QStringLiteral("Creating new project..."));
            running = true;
        }
    }
    void Text(const QString &text)
    {
        if (running)
            host->SetProgress(50, text);
    }
    void End()
    {
        if (running)
            host->EndProgress(false);
        running = false;
    }
    ~CreateProgressScope() { End(); }
};

// Sets a NAME field to a name the user typed: without slashes the last word is
// the surname ("Anna Müller" becomes "Anna /Müller/"); typed slashes are kept.
void setTypedName(CDataNode *field, const QString &name)
{
    if (auto *edit = dynamic_cast<CEditNode *>(field))
        edit->SetText(name);
    else if (field)
        field->SetTextValue(name);
}

// A new individual whose NAME field holds the name. A new record comes with
// an empty NAME field: the name goes into that one, so that the person has a
// single name field, the one every window reads.
CIndRec *createPersonNamed(const QString &name)
{
    CDataNode *root = CDataNode::GetRecordRoot(0);
    if (!root)
        return nullptr;
    auto *person = dynamic_cast<CIndRec *>(root->AddChild());
    if (!person)
        return nullptr;
    setTypedName(person->AddChildOfType(3078, true), name);
    return person;
}

void copyFileIdSettings(CProjectHost *app, const QString &dataFolder)
{
    const QString fileId = GetFileIdText();
    QString settings;
    if (fileId.isEmpty() || !app->GetAppFolder(AppFolder::Settings, settings, true))
        return;
    const QString source = settings + fileId + QLatin1Char('/');
    const QString target = dataFolder + QStringLiteral("/Settings/");
    for (const char *file : {"WebSettings.qka", "CdDvdSettings.qka"}) {
        const QString from = source + QString::fromLatin1(file);
        if (!QFileInfo(from).isFile())
            continue;
        UtCreateFolderPath(target);
        UtCopyFile(from, target + QString::fromLatin1(file), false);
    }
}

// Moves a report into the project's "Log Files" under its dated name; true when copied.
// The report's path in the log folder, or an empty text when it is not there.
QString moveReportToLogFiles(const QString &report, const QString &logFolder, const QString &title)
{
    if (report.isEmpty() || !QFileInfo(report).isFile())
        return QString();
    if (!UtCreateFolderPath(logFolder))
        return QString();
    const QDateTime now = QDateTime::currentDateTime();
    const QString name = QString::asprintf("%d-%02d-%02d %02d.%02d ", now.date().year(), now.date().month(),
                                           now.date().day(), now.time().hour(), now.time().minute()) +
                         title;
    const QString target = logFolder + QLatin1Char('/') + name;
    if (QDir::cleanPath(report) == QDir::cleanPath(target))
        return target;
    if (!UtCopyFile(report, target, false))
        return QString();
    UtDeleteFile(report);
    return target;
}

// The imported file's load report, renamed so that no later load writes over
// it before it goes to "Log Files": the project's own file, opened afresh at
// the end, is reported under the same name when the two files share one
// ("Smith.ged" imported into the project "Smith"). Its new path (the old one
// when it cannot be renamed).
QString setImportReportAside(const QString &report)
{
    if (report.isEmpty() || !QFileInfo(report).isFile())
        return report;
    const QFileInfo info(report);
    const QString aside = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                          QStringLiteral(" (import).") + info.suffix();
    QFile::remove(aside);
    return QFile::rename(report, aside) ? aside : report;
}

// The media files an imported file links to, brought into the new project:
// with copy, every linked file that exists (relative paths resolved against
// the imported file's folder; either separator) is copied into the data
// folder's "Media" and the link becomes "Media/<name>"; without, relative links that resolve
// there become absolute so they keep working from the project. Returns the
// number of links changed; counts files not found and not copied.
int bringMediaIntoProject(bool copy, const QString &dataFolder, const QString &importFile, int *notFound,
                          int *notCopied)
{
    const QString importFolder = UtGetFolderOfPath(UtToSlashes(importFile), false);
    const QString media = dataFolder + QStringLiteral("/Media");
    int changed = 0;
    QHash<QString, QString> copies;   // source file -> its link in the project
    CUndoLog::BeginStep(48);
    for (CDataNode *link : CFileLinkTree::CollectFileLinks()) {
        QString stored;
        link->GetDisplayText(stored, 0);
        // Links written on Windows ("Pictures\photo.jpg") name the same files.
        const QString path = UtToSlashes(stored.trimmed());
        if (path.isEmpty())
            continue;
        const QString resolved = UtIsRelativePath(path) ? importFolder + QLatin1Char('/') + path : path;
        if (!QFileInfo(resolved).isFile()) {
            ++*notFound;
            continue;
        }
        QString target;
        if (copy && copies.contains(resolved)) {
            target = copies.value(resolved);
        } else if (copy) {
            UtCreateFolderPath(media);
            target = media + QLatin1Char('/') + UtGetFileNameOfPath(resolved, false);
            if (!UtCopyFileUnique(resolved, &target)) {
                ++*notCopied;
                continue;
            }
            target = QStringLiteral("Media/") + UtGetFileNameOfPath(target, false);
            copies.insert(resolved, target);
        } else if (UtIsRelativePath(path)) {
            target = QFileInfo(resolved).absoluteFilePath();
        } else {
            continue;
        }
        if (target != stored && link->SetTextValue(target))
            ++changed;
    }
    CUndoLog::EndStep();
    return changed;
}

// The new project's links to media files that cannot be found: the user is
// offered a search from the import file's folder that repairs what it finds
// (the project is saved when it did). The number of links repaired.
int offerBrokenLinkRepair(QWidget *owner, CProjectHost *app, const QString &importFile, const QString &dataFolder)
{
    QList<CMeAutoRepairLink> broken;
    CMeAutoRepairLinksDlg::CollectBrokenLinks(broken);
    if (broken.isEmpty())
        return 0;
    int links = 0;
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Media));
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        if (auto *media = dynamic_cast<CObjRec *>(r); media && !media->HasEmbeddedData())
            ++links;
    const int count = int(broken.size());
    const QString text =
        QStringLiteral("The imported data contains %1 link(s) to external media files.  However %2 of these links %3 "
                       "'broken', meaning that the file cannot be found.  Would you like Lindorel to search now for "
                       "the missing file%4 and repair broken links where possible?")
            .arg(std::max(links, count))
            .arg(count)
            .arg(count == 1 ? QStringLiteral("is") : QStringLiteral("are"))
            .arg(count == 1 ? QString() : QStringLiteral("s"));
    if (UtMessageBox(owner, text, QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
        return 0;
    CMeAutoRepairLinksDlg dialog(owner);
    dialog.startFolder = UtGetFolderOfPath(UtToSlashes(importFile), false);
    dialog.projectDataFolder = dataFolder;
    AppExecDialog(&dialog);
    if (dialog.repairedCount > 0)
        app->SaveDocument();
    return dialog.repairedCount;
}

} // namespace

bool CreateNewProject(CProjectHost *app, const NewProjectSettings &in, QWidget *owner,
                      const std::function<void()> &opened)
{
    NewProjectSettings s = in;
    // A project for the FamilySearch import starts empty, without a person:
    // the Project Window's caller runs the import once the window is closed.
    if (s.importMode == 3) {
        s.importMode = 0;
        s.personName.clear();
        s.fatherName.clear();
        s.motherName.clear();
    }
    s.importPath = s.importPath.trimmed();
    s.folderPath = s.folderPath.trimmed();
    s.name = s.name.trimmed();
    s.personName = s.personName.trimmed();
    s.fatherName = s.fatherName.trimmed();
    s.motherName = s.motherName.trimmed();
    CreateProgressScope progress;
    ProjectImportRequest request;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorScope
    {
        ~CursorScope() { QApplication::restoreOverrideCursor(); }
    } cursorScope;
    // What is open now: opened again when the user cancels the new project.
    const QString previous = app->IsProjectMode() ? app->ProjectFilePath() : app->GetDocPathName();
    // Nothing is removed that was there before (the wizard refuses a folder
    // that exists, but the folder may have come since).
    const bool folderExisted = QFileInfo::exists(s.folderPath);

    try {
        if (!app->CloseProject(false, false))
            return false;
        progress.Begin(app);
        // The task's window, with the Cancel that stops it at every step (the
        // load inside it reports here too); the title stays as the closed
        // project left it until the new project is open.
        CUtProgressDlg window(owner ? owner : app->MainWindow());
        window.setWindowTitle(QStringLiteral("Creating new project"));
        TaskScope task{app, &window};
        if (owner || app->MainWindow())
            window.CreateModeless(owner ? owner : app->MainWindow(), true, false);
        window.SetStepText(QStringLiteral("Creating new project..."), true);
        window.SetTotal(100);
        const auto stopped = [&window] {
            window.PumpMessages();
            return window.IsCancelled();
        };
        GedcomWriteStopScope writeStop([&window, last = QElapsedTimer()]() mutable {
            if (!last.isValid() || last.elapsed() >= 100) {
                last.start();
                window.PumpMessages();
            }
            return window.IsCancelled();
        });
        // Cancelled: nothing of the new project stays, and what was open before opens again.
        const auto abandon = [&] {
            CUndoLog::Reset();
            GetDataTreeFlags().changeTracking = true;
            progress.End();
            UtDeleteFile(request.loadReportPath);
            UtDeleteFile(request.validationReportPath);
            app->CloseProject(true, true);
            if (!folderExisted && !s.folderPath.isEmpty() && QFileInfo(s.folderPath).isDir())
                QDir(s.folderPath).removeRecursively();
            app->RemoveFromRecentFileList(s.folderPath);
            // The previous project's load has a window of its own (this one
            // was cancelled).
            task.End();
            if (!previous.isEmpty() && QFileInfo::exists(previous))
                app->OpenDocumentFile(previous);
            app->UpdateFrameTitle();
            return false;
        };

        // The import.
        int mode = s.importMode;
        ImportMediaFolderList mediaFolders;
        int otherNotFound = 0, otherNotCopied = 0;
        bool otherHasOwnMessage = false;   // the TMG importer ends with its own message
        QString importFile = s.importPath;
        if (mode != 0) {
            const QString ext = UtGetFileExtension(importFile).toLower();
            if (ext == QLatin1String("qk_proj")) {
                QString gedcom;
                if (!GetProjectGedcomPath(QDir::fromNativeSeparators(importFile), gedcom) ||
                    !QFileInfo(gedcom).isFile()) {
                    progress.End();
                    UtMessageBox(owner, QStringLiteral("Project is not valid and cannot be imported"));
                    return false;
                }
                importFile = gedcom;
                mode = 1;
            } else if (ext == QLatin1String("ged")) {
                mode = 1;
            } else if (mode == 2) {
                // Another program's database: read into the new project once
                // it exists (below); what the importer needs to ask comes now.
                const QString reason = ImportUnavailableReason(importFile);
                if (!reason.isEmpty()) {
                    progress.End();
                    UtMessageBox(owner, QStringLiteral("Unable to import file '%1'\n\n%2").arg(s.importPath, reason));
                    return false;
                }
                bool cancelled = false;
                if (!PrepareImportFromOtherProgram(owner, importFile, &mediaFolders, &cancelled)) {
                    if (cancelled)
                        return abandon();
                    progress.End();
                    UtMessageBox(owner, QStringLiteral("Unable to import file '%1'").arg(s.importPath));
                    return false;
                }
            }
            if (mode == 1 && !app->OpenGedcomFile(importFile, false, 1, false, false, &request)) {
                if (request.cancelled || window.IsCancelled())
                    return abandon();
                progress.End();
                UtMessageBox(owner, QStringLiteral("Unable to import file '%1'").arg(s.importPath));
                return false;
            }
        }
        if (mode == 1) {
            request.loadReportPath = setImportReportAside(request.loadReportPath);
            if (stopped())
                return abandon();
            // The validation of the imported data, with its report.
            window.SetCountText(QStringLiteral("Validating the imported data..."));
            bool validationStopped = false;
            request.errorsFound =
                ValidateData(1, 0, true, &request.validationReportPath, QString(), stopped, &validationStopped);
            request.errorsNotFixed = request.errorsFound;
            if (validationStopped || stopped())
                return abandon();
        }

        CUndoLog::Clear();
        GetDataTreeFlags().changeTracking = false;

        // The project on disk.
        if (!UtCreateFolderPath(s.folderPath)) {
            GetDataTreeFlags().changeTracking = true;
            progress.End();
            UtMessageBox(owner, QStringLiteral("Unable to create project folder"));
            return false;
        }
        app->WriteNewProjectFile(s.folderPath);
        QString dataFolder;
        CreateProjectDataFolders(s.folderPath, dataFolder);
        const QString gedcomPath = dataFolder + QLatin1Char('/') + s.name + QStringLiteral(".ged");
        window.SetCountText(QStringLiteral("Saving the project..."));
        {
            NoAutoSnapshotScope noSnapshot;
            app->SaveAsProjectGedcom(gedcomPath);
        }
        if (stopped())
            return abandon();
        app->Broadcast(nullptr, BroadcastHint::ClearContents, nullptr, false);
        app->CloseDataViews();

        // Change tracking stays off until the project is saved again below:
        // what the steps up to then do to the imported records (extensions
        // recovered, local media objects made records, date order) is part
        // of the import, not an edit of the user's, and leaves the records'
        // change dates as the file gave them.
        if (mode == 1) {
            if (Prefs::lsGedcomExts == 0) {
                progress.Text(QStringLiteral("Processing Gedcom Extensions..."));
                window.SetCountText(QStringLiteral("Processing Gedcom Extensions..."));
                CDataNode::BroadcastAndCommit();
                QString udfReport;
                RecoverUdfs(1, udfReport, dataFolder + QStringLiteral("/Log Files"));
            }
            if (stopped())
                return abandon();
            progress.Text(QStringLiteral("Checking for local media objects..."));
            window.SetCountText(QStringLiteral("Checking for local media objects..."));
            int local = 0;
            CheckLocalMediaObjects(nullptr, false, &local);
            if (stopped())
                return abandon();
            const QString mediaText = s.copyMedia ? QStringLiteral("Copying multimedia files...")
                                                  : QStringLiteral("Checking multimedia...");
            progress.Text(mediaText);
            window.SetCountText(mediaText);
            int notFound = 0, notCopied = 0;
            bringMediaIntoProject(s.copyMedia, dataFolder, importFile, &notFound, &notCopied);
            if (stopped())
                return abandon();
            // Media records without keywords get the keyword of their kind.
            if (CObjRec::autogenKeywords)
                if (CDataNode *mediaRoot = CDataNode::GetRecordRoot(int(RecordKind::Media)))
                    for (CDataNode *n = mediaRoot->GetFirstChild(); n; n = n->GetNextSibling())
                        if (auto *media = dynamic_cast<CObjRec *>(n); media && !media->IsDeleted() &&
                                                                       media->GetKeywordCount() == 0)
                            media->SetTypeKeyword();
            CDataNode::BroadcastAndCommit();
            if (GetFileIdText().isEmpty())
                SetNewFileId(false);
            else
                copyFileIdSettings(app, dataFolder);
        } else if (mode == 2) {
            // The other program's database into the new, empty project; the
            // importer reports its steps in this window, whose Cancel takes
            // the whole new project back (below) as for a GEDCOM file.
            window.SetCountText(QString());
            struct WindowProgress final : CImportProgress
            {
                CUtProgressDlg *window;
                explicit WindowProgress(CUtProgressDlg *w) : window(w) {}
                void SetTotal(int total) override { window->SetTotal(total); }
                void StepIt() override { window->StepIt(); }
                bool PumpMessages() override { return window->PumpMessages(); }
                bool IsCancelled() const override { return window->IsCancelled(); }
                void SetStepText(const QString &text, bool resetBar, int step, int steps) override
                {
                    window->SetStepText(text, resetBar, step, steps);
                }
            } importProgress(&window);
            int result = CImporter::kNoResult;
            ImportFromOtherProgram(owner, importFile, &mediaFolders, s.copyMedia, &otherNotFound, &otherNotCopied,
                                   &s.tmg, &importProgress, dataFolder, &result, s.mediaSearchFolder);
            // Cancelled (in the progress window, or in a question of the
            // importer such as the data set to import): no project stays.
            if (stopped() || result == CImporter::kCancelled)
                return abandon();
            otherHasOwnMessage = result == CImporter::kCompleted || result == CImporter::kError;
            window.SetStepText(QStringLiteral("Creating new project..."), true);
            window.SetTotal(100);
            CDataNode::BroadcastAndCommit();
            SetNewFileId(false);
        } else if (mode == 0) {
            if (!s.personName.isEmpty()) {
                if (CIndRec *person = createPersonNamed(s.personName)) {
                    if (s.sex == 0 || s.sex == 1)
                        person->SetSex(s.sex, true);
                    else
                        person->DeleteFieldsOfType(3112);   // unknown: no SEX field
                    // Father and mother are partners of one parent family:
                    // the family made for the first is given to the second.
                    const QString parents[2] = {s.fatherName, s.motherName};
                    CFamRec *family = nullptr;
                    for (int role = 0; role < 2; ++role) {
                        if (parents[role].isEmpty())
                            continue;
                        bool newFamily = false, cancelled = false;
                        if (CIndRec *parent = person->AddParent(&family, role, false, &newFamily, &cancelled))
                            setTypedName(parent->AddChildOfType(3078, true), parents[role]);
                    }
                }
            }
            SetNewFileId(false);
        }
        if (!GetStoredRootIndividual())
            if (CRecordNode *first = CDataNode::GetRootIndividual())
                SetRootIndividual(first, false);
        if (stopped())
            return abandon();
        if (mode == 1 && Prefs::lsImportSort) {
            progress.Text(QStringLiteral("Checking date order of spouses, children and facts ..."));
            window.SetCountText(QStringLiteral("Checking date order of spouses, children and facts ..."));
            CDataNode::BroadcastAndCommit();
            // Each record put in order is listed in the load report, which
            // the message at the end points to.
            CLoadReport order;
            const int reordered = FixDateOrderOfAllRecords(&order, stopped);
            if (stopped())
                return abandon();
            if (reordered > 0) {
                const QString heading =
                    QStringLiteral("After the load: %1 record(s) put in date order, as the preference \"Check date "
                                   "order of spouses, children & facts on import\" asks (their change dates are "
                                   "kept as the file gave them):")
                        .arg(reordered);
                const QString written = order.AppendToFile(request.loadReportPath, importFile, heading,
                                                           dataFolder + QStringLiteral("/Log Files"));
                if (!written.isEmpty())
                    request.loadReportPath = written;
            }
        }

        if (stopped())
            return abandon();
        CDataNode::BroadcastAndCommit();
        CUndoLog::Reset();
        GetDataTreeFlags().changeTracking = true;
        app->Broadcast(nullptr, BroadcastHint::ClearContents, nullptr, false);
        app->Broadcast(nullptr, BroadcastHint::DataReloaded, nullptr, false);
        window.SetCountText(QStringLiteral("Saving the project..."));
        {
            NoAutoSnapshotScope noSnapshot;
            app->SaveDocument();
        }
        if (stopped())
            return abandon();
        progress.End();
        app->AfterLoadRefresh();
        app->ExecuteFrameCommand(33317);

        // The import's reports go to the project's "Log Files" before the
        // project is opened afresh: the copy's load then offers the import's
        // report, numbered by the lines of the file the user chose, not its
        // own (whose lines are the copy's).
        bool loadCopied = false, validationCopied = false;
        if (mode == 1) {
            const QString logFolder = dataFolder + QStringLiteral("/Log Files");
            const QString loadReport = moveReportToLogFiles(
                request.loadReportPath, logFolder,
                QStringLiteral("Exception report for GEDCOM import on project creation.txt"));
            loadCopied = !loadReport.isEmpty();
            validationCopied = !moveReportToLogFiles(request.validationReportPath, logFolder,
                                                     QStringLiteral("Validation report for GEDCOM import on "
                                                                    "project creation.txt"))
                                    .isEmpty();
            if (loadCopied)
                app->OfferLoadReportInstead(gedcomPath, loadReport);
        }
        if (mode != 0) {
            const QString projectFile = app->ProjectFilePath();
            if (!app->CloseProject(false, false)) {
                UtMessageBox(owner, QStringLiteral("A problem occurred.  Task may not have completed correctly."));
                app->CloseProject(false, false);
                return false;
            }
            // The project opened afresh: its load reports to the task's
            // window, whose Cancel still takes the whole new project back.
            if (!app->OpenProject(projectFile)) {
                if (window.IsCancelled())
                    return abandon();
                UtMessageBox(owner, QStringLiteral("A problem occurred.  Task may not have completed correctly."));
                app->CloseProject(false, false);
                return false;
            }
            if (stopped())
                return abandon();
            // The new project's broken links to media files, offered a repair.
            const int repaired = offerBrokenLinkRepair(owner, app, importFile, dataFolder);
            otherNotFound = std::max(0, otherNotFound - repaired);
        }
        if (s.makeDefault)
            Prefs::defaultFile = gedcomPath;
        task.End();
        app->UpdateFrameTitle();
        if (opened)
            opened();

        if (mode == 2 && !(otherHasOwnMessage && ImportCompletionMessage(otherNotFound, otherNotCopied).isEmpty())) {
            const QString text = ImportCompletionMessage(otherNotFound, otherNotCopied);
            UtMessageBox(owner, text.isEmpty() ? QStringLiteral("Import has completed.  For what was imported see "
                                                                "'Log Files' on the Window menu.")
                                               : text);
        }
        if (mode == 1) {
            if (loadCopied || validationCopied) {
                QString text;
                if (request.errorsFound == 0) {
                    text = QStringLiteral("Some issues were logged");
                } else {
                    text = QStringLiteral("Some errors were found");
                    if (request.errorsNotFixed < request.errorsFound)
                        text += QStringLiteral(" and fixed");
                    if (loadCopied)
                        text += QStringLiteral(", and some noteworthy issues were logged,");
                }
                text += QStringLiteral(" during the GEDCOM import.  For details see 'Log Files' on the Window menu.");
                UtMessageBox(owner, text);
            } else if (request.errorsFound == 0 && !request.writtenByThisProgram) {
                UtMessageBox(owner, QStringLiteral("No errors were found during the import"));
            }
        }
        return true;
    } catch (...) {
        CUndoLog::Reset();
        GetDataTreeFlags().changeTracking = true;
        progress.End();
        app->CloseProject(false, false);
        UtMessageBox(owner, QStringLiteral("A problem has occurred.  Unable to create new project."));
        return false;
    }
}
