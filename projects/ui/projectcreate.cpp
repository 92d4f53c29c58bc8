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
#include "core/ui/utproblem.h"
#include "core/uterror.h"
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

// The steps of building a new project from the wizard's answers, in the order
// they run. Each step returns false when the task ends there: its message
// shown, or the new project taken back (Abandon).
class CNewProjectBuilder
{
public:
    CNewProjectBuilder(CProjectHost *app, const NewProjectSettings &in, QWidget *owner);
    CNewProjectBuilder(const CNewProjectBuilder &) = delete;
    CNewProjectBuilder &operator=(const CNewProjectBuilder &) = delete;

    bool Run(const std::function<void()> &opened);

private:
    void ValidateSettings();
    bool RunSteps(const std::function<void()> &opened);
    bool ReadImportFile();
    bool ValidateImport();
    bool MakeProjectFolder();
    bool ProcessGedcomImport();
    bool ReadOtherProgram();
    void AddFirstPeople();
    bool PutInDateOrder();
    bool SaveProject();
    void MoveReportsToLogFiles();
    bool ReopenProject();
    void EndTask(const std::function<void()> &opened);
    void ShowCompletionMessages();

    // The progress window's Cancel, asked between the steps (and inside them).
    bool Stopped();
    // Cancelled: nothing of the new project stays, and what was open before opens again.
    bool Abandon();
    // The task ends with the message.
    bool Fail(const QString &message);

    CProjectHost *m_app;
    QWidget *m_owner;
    NewProjectSettings m_settings;
    CreateProgressScope m_progress;
    ProjectImportRequest m_request;
    // What is open now: opened again when the user cancels the new project.
    QString m_previous;
    // Nothing is removed that was there before (the wizard refuses a folder
    // that exists, but the folder may have come since).
    bool m_folderExisted = false;
    // The task's window and scope while Run runs (not owned).
    CUtProgressDlg *m_window = nullptr;
    TaskScope *m_task = nullptr;

    int m_mode = 0;
    QString m_importFile;
    ImportMediaFolderList m_mediaFolders;
    int m_otherNotFound = 0, m_otherNotCopied = 0;
    bool m_otherHasOwnMessage = false;   // the TMG importer ends with its own message
    QString m_dataFolder;
    QString m_gedcomPath;
    bool m_loadCopied = false, m_validationCopied = false;
};

CNewProjectBuilder::CNewProjectBuilder(CProjectHost *app, const NewProjectSettings &in, QWidget *owner)
    : m_app(app), m_owner(owner), m_settings(in)
{
    ValidateSettings();
    m_previous = app->IsProjectMode() ? app->ProjectFilePath() : app->GetDocPathName();
    m_folderExisted = QFileInfo::exists(m_settings.folderPath);
}

void CNewProjectBuilder::ValidateSettings()
{
    NewProjectSettings &s = m_settings;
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
}

bool CNewProjectBuilder::Run(const std::function<void()> &opened)
{
    try {
        if (!m_app->CloseProject(false, false))
            return false;
        m_progress.Begin(m_app);
        // The task's window, with the Cancel that stops it at every step (the
        // load inside it reports here too); the title stays as the closed
        // project left it until the new project is open.
        CUtProgressDlg window(m_owner ? m_owner : m_app->MainWindow());
        window.setWindowTitle(QStringLiteral("Creating new project"));
        TaskScope task{m_app, &window};
        if (m_owner || m_app->MainWindow())
            window.CreateModeless(m_owner ? m_owner : m_app->MainWindow(), true, false);
        window.SetStepText(QStringLiteral("Creating new project..."), true);
        window.SetTotal(100);
        GedcomWriteStopScope writeStop([&window, last = QElapsedTimer()]() mutable {
            if (!last.isValid() || last.elapsed() >= 100) {
                last.start();
                window.PumpMessages();
            }
            return window.IsCancelled();
        });
        m_window = &window;
        m_task = &task;
        const bool done = RunSteps(opened);
        m_window = nullptr;
        m_task = nullptr;
        return done;
    } catch (...) {
        m_window = nullptr;
        m_task = nullptr;
        CUndoLog::Reset();
        GetDataTreeFlags().changeTracking = true;
        m_progress.End();
        m_app->CloseProject(false, false);
        UtMessageBox(m_owner, QStringLiteral("A problem has occurred.  Unable to create new project."));
        return false;
    }
}

bool CNewProjectBuilder::RunSteps(const std::function<void()> &opened)
{
    m_mode = m_settings.importMode;
    m_importFile = m_settings.importPath;
    if (!ReadImportFile() || !ValidateImport())
        return false;
    if (!MakeProjectFolder())
        return false;
    // Change tracking stays off until the project is saved again below:
    // what the steps up to then do to the imported records (extensions
    // recovered, local media objects made records, date order) is part
    // of the import, not an edit of the user's, and leaves the records'
    // change dates as the file gave them.
    if (m_mode == 1) {
        if (!ProcessGedcomImport())
            return false;
    } else if (m_mode == 2) {
        if (!ReadOtherProgram())
            return false;
    } else if (m_mode == 0) {
        AddFirstPeople();
    }
    if (!GetStoredRootIndividual())
        if (CRecordNode *first = CDataNode::GetRootIndividual())
            SetRootIndividual(first, false);
    if (Stopped())
        return Abandon();
    if (!PutInDateOrder() || !SaveProject())
        return false;
    MoveReportsToLogFiles();
    if (!ReopenProject())
        return false;
    EndTask(opened);
    ShowCompletionMessages();
    return true;
}

bool CNewProjectBuilder::Stopped()
{
    m_window->PumpMessages();
    return m_window->IsCancelled();
}

bool CNewProjectBuilder::Abandon()
{
    CUndoLog::Reset();
    GetDataTreeFlags().changeTracking = true;
    m_progress.End();
    UtDeleteFile(m_request.loadReportPath);
    UtDeleteFile(m_request.validationReportPath);
    m_app->CloseProject(true, true);
    const QString &folder = m_settings.folderPath;
    if (!m_folderExisted && !folder.isEmpty() && QFileInfo(folder).isDir())
        QDir(folder).removeRecursively();
    m_app->RemoveFromRecentFileList(folder);
    // The previous project's load has a window of its own (this one
    // was cancelled).
    m_task->End();
    if (!m_previous.isEmpty() && QFileInfo::exists(m_previous))
        m_app->OpenDocumentFile(m_previous);
    m_app->UpdateFrameTitle();
    return false;
}

bool CNewProjectBuilder::Fail(const QString &message)
{
    m_progress.End();
    UtMessageBox(m_owner, message);
    return false;
}

// The import: a GEDCOM file (or another project's) read now; another
// program's database only prepared (read once the project exists).
bool CNewProjectBuilder::ReadImportFile()
{
    if (m_mode == 0)
        return true;
    const QString &importPath = m_settings.importPath;
    const QString ext = UtGetFileExtension(m_importFile).toLower();
    if (ext == QLatin1String("qk_proj")) {
        QString gedcom;
        if (!GetProjectGedcomPath(QDir::fromNativeSeparators(m_importFile), gedcom) || !QFileInfo(gedcom).isFile())
            return Fail(QStringLiteral("Project is not valid and cannot be imported"));
        m_importFile = gedcom;
        m_mode = 1;
    } else if (ext == QLatin1String("ged")) {
        m_mode = 1;
    } else if (m_mode == 2) {
        // Another program's database: read into the new project once
        // it exists (below); what the importer needs to ask comes now.
        const QString reason = ImportUnavailableReason(m_importFile);
        if (!reason.isEmpty())
            return Fail(QStringLiteral("Unable to import file '%1'\n\n%2").arg(importPath, reason));
        bool cancelled = false;
        if (!PrepareImportFromOtherProgram(m_owner, m_importFile, &m_mediaFolders, &cancelled)) {
            if (cancelled)
                return Abandon();
            return Fail(QStringLiteral("Unable to import file '%1'").arg(importPath));
        }
    }
    if (m_mode == 1 && !m_app->OpenGedcomFile(m_importFile, false, 1, false, false, &m_request)) {
        if (m_request.cancelled || m_window->IsCancelled())
            return Abandon();
        return Fail(QStringLiteral("Unable to import file '%1'").arg(importPath));
    }
    return true;
}

// The validation of the imported data, with its report.
bool CNewProjectBuilder::ValidateImport()
{
    if (m_mode != 1)
        return true;
    m_request.loadReportPath = setImportReportAside(m_request.loadReportPath);
    if (Stopped())
        return Abandon();
    m_window->SetCountText(QStringLiteral("Validating the imported data..."));
    bool validationStopped = false;
    m_request.errorsFound = ValidateData(1, 0, true, &m_request.validationReportPath, QString(),
                                         [this] { return Stopped(); }, &validationStopped);
    m_request.errorsNotFixed = m_request.errorsFound;
    if (validationStopped || Stopped())
        return Abandon();
    return true;
}

// The project on disk: its folder, project file, data folders and the data
// saved as its GEDCOM file.
bool CNewProjectBuilder::MakeProjectFolder()
{
    CUndoLog::Clear();
    GetDataTreeFlags().changeTracking = false;
    if (!UtCreateFolderPath(m_settings.folderPath)) {
        GetDataTreeFlags().changeTracking = true;
        return Fail(QStringLiteral("Unable to create project folder"));
    }
    m_app->WriteNewProjectFile(m_settings.folderPath);
    CreateProjectDataFolders(m_settings.folderPath, m_dataFolder);
    m_gedcomPath = m_dataFolder + QLatin1Char('/') + m_settings.name + QStringLiteral(".ged");
    m_window->SetCountText(QStringLiteral("Saving the project..."));
    {
        NoAutoSnapshotScope noSnapshot;
        m_app->SaveAsProjectGedcom(m_gedcomPath);
    }
    if (Stopped())
        return Abandon();
    m_app->Broadcast(nullptr, BroadcastHint::ClearContents, nullptr, false);
    m_app->CloseDataViews();
    return true;
}

// The imported GEDCOM data made the project's: extensions recovered, local
// media objects made records, media files brought in, keywords, the file id.
bool CNewProjectBuilder::ProcessGedcomImport()
{
    if (Prefs::lsGedcomExts == 0) {
        m_progress.Text(QStringLiteral("Processing Gedcom Extensions..."));
        m_window->SetCountText(QStringLiteral("Processing Gedcom Extensions..."));
        CDataNode::BroadcastAndCommit();
        QString udfReport;
        RecoverUdfs(1, udfReport, m_dataFolder + QStringLiteral("/Log Files"));
    }
    if (Stopped())
        return Abandon();
    m_progress.Text(QStringLiteral("Checking for local media objects..."));
    m_window->SetCountText(QStringLiteral("Checking for local media objects..."));
    int local = 0;
    CheckLocalMediaObjects(nullptr, false, &local);
    if (Stopped())
        return Abandon();
    const QString mediaText = m_settings.copyMedia ? QStringLiteral("Copying multimedia files...")
                                                   : QStringLiteral("Checking multimedia...");
    m_progress.Text(mediaText);
    m_window->SetCountText(mediaText);
    int notFound = 0, notCopied = 0;
    bringMediaIntoProject(m_settings.copyMedia, m_dataFolder, m_importFile, &notFound, &notCopied);
    if (Stopped())
        return Abandon();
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
        copyFileIdSettings(m_app, m_dataFolder);
    return true;
}

// The other program's database into the new, empty project; the importer
// reports its steps in the task's window, whose Cancel takes the whole new
// project back as for a GEDCOM file.
bool CNewProjectBuilder::ReadOtherProgram()
{
    CUtProgressDlg &window = *m_window;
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
    ImportFromOtherProgram(m_owner, m_importFile, &m_mediaFolders, m_settings.copyMedia, &m_otherNotFound,
                           &m_otherNotCopied, &m_settings.tmg, &importProgress, m_dataFolder, &result,
                           m_settings.mediaSearchFolder);
    // Cancelled (in the progress window, or in a question of the
    // importer such as the data set to import): no project stays.
    if (Stopped() || result == CImporter::kCancelled)
        return Abandon();
    m_otherHasOwnMessage = result == CImporter::kCompleted || result == CImporter::kError;
    window.SetStepText(QStringLiteral("Creating new project..."), true);
    window.SetTotal(100);
    CDataNode::BroadcastAndCommit();
    SetNewFileId(false);
    return true;
}

// An empty project's first person and parents, as the wizard named them.
void CNewProjectBuilder::AddFirstPeople()
{
    const NewProjectSettings &s = m_settings;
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

// The imported records' spouses, children and facts in date order, as the
// preference asks.
bool CNewProjectBuilder::PutInDateOrder()
{
    if (m_mode != 1 || !Prefs::lsImportSort)
        return true;
    m_progress.Text(QStringLiteral("Checking date order of spouses, children and facts ..."));
    m_window->SetCountText(QStringLiteral("Checking date order of spouses, children and facts ..."));
    CDataNode::BroadcastAndCommit();
    // Each record put in order is listed in the load report, which
    // the message at the end points to.
    CLoadReport order;
    const int reordered = FixDateOrderOfAllRecords(&order, [this] { return Stopped(); });
    if (Stopped())
        return Abandon();
    if (reordered > 0) {
        const QString heading =
            QStringLiteral("After the load: %1 record(s) put in date order, as the preference \"Check date "
                           "order of spouses, children & facts on import\" asks (their change dates are "
                           "kept as the file gave them):")
                .arg(reordered);
        const QString written = order.AppendToFile(m_request.loadReportPath, m_importFile, heading,
                                                   m_dataFolder + QStringLiteral("/Log Files"));
        if (!written.isEmpty())
            m_request.loadReportPath = written;
    }
    return true;
}

// The project saved again, change tracking on from here.
bool CNewProjectBuilder::SaveProject()
{
    if (Stopped())
        return Abandon();
    CDataNode::BroadcastAndCommit();
    CUndoLog::Reset();
    GetDataTreeFlags().changeTracking = true;
    m_app->Broadcast(nullptr, BroadcastHint::ClearContents, nullptr, false);
    m_app->Broadcast(nullptr, BroadcastHint::DataReloaded, nullptr, false);
    m_window->SetCountText(QStringLiteral("Saving the project..."));
    {
        NoAutoSnapshotScope noSnapshot;
        m_app->SaveDocument();
    }
    if (Stopped())
        return Abandon();
    m_progress.End();
    m_app->AfterLoadRefresh();
    m_app->ExecuteFrameCommand(33317);
    return true;
}

// The import's reports go to the project's "Log Files" before the
// project is opened afresh: the copy's load then offers the import's
// report, numbered by the lines of the file the user chose, not its
// own (whose lines are the copy's).
void CNewProjectBuilder::MoveReportsToLogFiles()
{
    if (m_mode != 1)
        return;
    const QString logFolder = m_dataFolder + QStringLiteral("/Log Files");
    const QString loadReport = moveReportToLogFiles(
        m_request.loadReportPath, logFolder,
        QStringLiteral("Exception report for GEDCOM import on project creation.txt"));
    m_loadCopied = !loadReport.isEmpty();
    m_validationCopied = !moveReportToLogFiles(m_request.validationReportPath, logFolder,
                                               QStringLiteral("Validation report for GEDCOM import on "
                                                              "project creation.txt"))
                              .isEmpty();
    if (m_loadCopied)
        m_app->OfferLoadReportInstead(m_gedcomPath, loadReport);
}

// An imported project opened afresh from its own files.
bool CNewProjectBuilder::ReopenProject()
{
    if (m_mode == 0)
        return true;
    const QString projectFile = m_app->ProjectFilePath();
    if (!m_app->CloseProject(false, false)) {
        UtShowProblem(m_owner);
        m_app->CloseProject(false, false);
        return false;
    }
    // The project opened afresh: its load reports to the task's
    // window, whose Cancel still takes the whole new project back.
    if (!m_app->OpenProject(projectFile)) {
        if (m_window->IsCancelled())
            return Abandon();
        UtShowProblem(m_owner);
        m_app->CloseProject(false, false);
        return false;
    }
    if (Stopped())
        return Abandon();
    // The new project's broken links to media files, offered a repair.
    const int repaired = offerBrokenLinkRepair(m_owner, m_app, m_importFile, m_dataFolder);
    m_otherNotFound = std::max(0, m_otherNotFound - repaired);
    return true;
}

// The new project made the default file when asked; the task's window
// closes and opened runs.
void CNewProjectBuilder::EndTask(const std::function<void()> &opened)
{
    if (m_settings.makeDefault)
        Prefs::defaultFile = m_gedcomPath;
    m_task->End();
    m_app->UpdateFrameTitle();
    if (opened)
        opened();
}

// The messages that end an import.
void CNewProjectBuilder::ShowCompletionMessages()
{
    if (m_mode == 2 &&
        !(m_otherHasOwnMessage && ImportCompletionMessage(m_otherNotFound, m_otherNotCopied).isEmpty())) {
        const QString text = ImportCompletionMessage(m_otherNotFound, m_otherNotCopied);
        UtMessageBox(m_owner, text.isEmpty() ? QStringLiteral("Import has completed.  For what was imported see "
                                                              "'Log Files' on the Window menu.")
                                             : text);
    }
    if (m_mode == 1) {
        if (m_loadCopied || m_validationCopied) {
            QString text;
            if (m_request.errorsFound == 0) {
                text = QStringLiteral("Some issues were logged");
            } else {
                text = QStringLiteral("Some errors were found");
                if (m_request.errorsNotFixed < m_request.errorsFound)
                    text += QStringLiteral(" and fixed");
                if (m_loadCopied)
                    text += QStringLiteral(", and some noteworthy issues were logged,");
            }
            text += QStringLiteral(" during the GEDCOM import.  For details see 'Log Files' on the Window menu.");
            UtMessageBox(m_owner, text);
        } else if (m_request.errorsFound == 0 && !m_request.writtenByThisProgram) {
            UtMessageBox(m_owner, QStringLiteral("No errors were found during the import"));
        }
    }
}

} // namespace

bool CreateNewProject(CProjectHost *app, const NewProjectSettings &in, QWidget *owner,
                      const std::function<void()> &opened)
{
    CNewProjectBuilder builder(app, in, owner);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorScope
    {
        ~CursorScope() { QApplication::restoreOverrideCursor(); }
    } cursorScope;
    return builder.Run(opened);
}
