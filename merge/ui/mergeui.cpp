#include "merge/ui/mergeui.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/ui/utproblem.h"
#include "merge/mergesession.h"
#include "merge/ui/mergedialogs.h"
#include "merge/ui/mergereviewdlg.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "projects/projecthost.h"
#include "projects/projectpaths.h"
#include "projects/snapshots.h"
#include "recordlists/ui/selectordlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/commands/subviewkind.h"
#include "workspace/workspacehost.h"

#include <QFileInfo>

#include <memory>

using namespace MergeKinds;

namespace {


// string 220
const char kOldMediaLinks[] =
    "The file you have selected to merge/compare with the current file contains multimedia and is an old file "
    "version using an old method for linking to multimedia files.  This file has not been saved since it was "
    "moved or copied from its previous location.  When Lindorel detects that an old version file such as this "
    "one, has been moved or copied, any links it contains to external multimedia files are automatically updated "
    "(where appropriate) when the file is first opened and saved in its new location.\n\nIf Lindorel compares "
    "this file now, before these links have been updated, it may fail to match multimedia (e.g. pictures) that "
    "should be matched.  If you do not care about this, you should press 'OK' to proceed with the merge/compare.  "
    "If you wish to be sure that multimedia are matched correctly, press 'Cancel' now and open and save the file, "
    "before repeating the merge/compare.";

// The progress window of reading and matching, with its Cancel.
class CLoadProgress final : public IGedcomProgress, public IMergeProgress
{
public:
    explicit CLoadProgress(QWidget *parent)
    {
        m_dialog = std::make_unique<CUtProgressDlg>(parent);
        m_dialog->setWindowTitle(QStringLiteral("Merge/Compare File"));
        m_dialog->CreateModeless(parent, false, false);
        m_dialog->SetStepText(QStringLiteral("Loading file..."), true);
        m_dialog->SetTotal(1000);
    }
    ~CLoadProgress() override { m_dialog->Close(); }
    void SetProgressText(const QString &text) override { m_dialog->SetStepText(text); }
    void SetProgress(qint64 done, qint64 total) override
    {
        if (total > 0)
            m_dialog->AdvanceTo(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    }
    bool IsCancelled() override
    {
        m_dialog->PumpMessages();
        return m_dialog->IsCancelled();
    }
    void SetStatus(const QString &text) override { m_dialog->SetCountText(text); }

private:
    std::unique_ptr<CUtProgressDlg> m_dialog;
};

// The open project's data folder; empty without a project.
QString ProjectFolder(CProjectHost *app)
{
    QString folder;
    if (app && app->IsProjectOpen())
        app->GetProjectDataFolder(folder, false);
    return folder;
}

void AfterMerge(CProjectHost *app)
{
    CDataNode::BroadcastAndCommit();
    if (app)
        app->RedrawAllWindows(false);
}

bool MergeChosenFile(CCommandRegistry &registry, CProjectHost *app, const QString &chosen)
{
    QWidget *frame = registry.MainWindow();
    QString path = chosen;
    if (chosen.endsWith(QLatin1String(".qk_proj"), Qt::CaseInsensitive)) {
        if (!GetProjectGedcomPath(chosen, path) || !QFileInfo::exists(path)) {
            UtShowProblem(frame);
            return false;
        }
    }
    const QString open = app ? app->GetDocPathName() : QString();
    if (!open.isEmpty()
        && (open.compare(path, Qt::CaseInsensitive) == 0
            || QFileInfo(open).canonicalFilePath() == QFileInfo(path).canonicalFilePath())) {
        UtMessageBox(frame, QStringLiteral("You cannot merge a file with itself"));
        return false;
    }
    CMatchDlg choice(frame);
    if (AppExecDialog(&choice) != QDialog::Accepted)
        return false;
    const bool suggest = choice.SuggestMatches();

    CMergeSession session;
    {
        CLoadProgress progress(frame);
        GedcomReadOptions options;
        options.writeReport = false;
        GedcomReadResult result;
        const int cause = session.ReadFile(path, options, &result, &progress);
        if (result.cancelled || progress.IsCancelled())
            return false;
        if (cause != 0 || result.status == 1 || result.status == 4 || result.status == 3) {
            UtMessageBox(frame, QStringLiteral("An error occurred while loading the file.  Cannot merge."));
            return false;
        }
        if (result.oldMediaLinks
            && UtMessageBox(frame, QString::fromLatin1(kOldMediaLinks), QString(), kMbOkCancel) != kIdOk)
            return false;
        if (result.status == 2
            && UtMessageBox(frame,
                            QStringLiteral("Selected file is not terminated correctly. You are recommended to click "
                                           "Cancel now. Do you wish to ignore this advice and continue anyway?"),
                            QString(), kMbOkCancel) != kIdOk)
            return false;
        progress.SetProgressText(QStringLiteral("Initialising..."));
        if (!session.Match(suggest, &progress))
            return false;
    }

    // The project keeps its file as it was before the merge.
    if (app && app->IsProjectOpen())
        TakeProjectSnapshot(app->GetDocPathName(), SnapshotReason::PreMerge);
    CMrgDialog review(session, ProjectFolder(app), frame);
    if (!RunMergeReview(review))
        return false;
    AfterMerge(app);
    CMrgResultsDlg results(review.Counts(), frame);
    AppExecDialog(&results);
    // The merged records are looked over in the Records Window.
    registry.OpenWindow(SubViewKind::Records);
    return true;
}

} // namespace

bool RunFileMerge(CCommandRegistry &registry, CProjectHost *app, const QString &chosen)
{
    try {
        return MergeChosenFile(registry, app, chosen);
    } catch (...) {
        UtMessageBox(registry.MainWindow(), QStringLiteral("An error has occurred - cannot merge."));
        return false;
    }
}

namespace {

void MergeFileCommand(CCommandRegistry &registry, CProjectHost *app)
{
    QString start;
    if (app)
        app->GetDialogFolder(2, start);
    QString chosen;
    if (!AppPromptOpenFile(registry.MainWindow(), QStringLiteral("Select Lindorel Project File or GEDCOM File"),
                           QStringLiteral("Lindorel Project files & GEDCOM files|*.qk_proj;*.ged||"), start, &chosen))
        return;
    RunFileMerge(registry, app, chosen);
}

void ImportProjectCommand(CCommandRegistry &registry, CProjectHost *app)
{
    QString start;
    if (app)
        app->GetDialogFolder(2, start);
    QString chosen;
    if (!AppPromptOpenFile(registry.MainWindow(), QStringLiteral("Import Lindorel Project"),
                           QStringLiteral("Lindorel Project Files|*.qk_proj||"), start, &chosen))
        return;
    RunFileMerge(registry, app, chosen);
}

void MergeRecordsCommand(CCommandRegistry &registry, CProjectHost *app)
{
    QWidget *frame = registry.MainWindow();
    CRecordNode *record = WorkspaceHost() ? WorkspaceHost()->CurrentRecord() : nullptr;
    if (!record) {
        UtMessageBox(frame, QStringLiteral("Select one or both of the records to be merged"));
        return;
    }
    const int kind = record->GetRecordKind();
    if (kind == kHeader) {
        UtMessageBox(frame, QStringLiteral("The header record cannot be merged"));
        return;
    }
    CSelectorDlg selector(kind, frame, CSelectorDlg::kMerge);
    selector.maxCount = 2;
    selector.minCount = 2;
    // The two records must be able to be merged before the selector closes.
    selector.mergeCheck = [](CRecordNode *a, CRecordNode *b, bool *husbands, bool *wives) {
        CMergeSession probe;
        QString why;
        if (!probe.StartRecordMerge(a, b, &why))
            return why.isEmpty() ? QStringLiteral("Items are not suitable for matching.") : why;
        // Whether the families' partners are merged with them.
        probe.CanMatchRecords(a, b, husbands, wives);
        return QString();
    };
    if (!selector.Prepare())
        return;
    if (selector.RowCount() == 0)
        selector.AddRecords({record});
    if (AppExecDialog(&selector) != QDialog::Accepted)
        return;
    const std::vector<CDataNode *> rows = selector.Rows();
    const auto *first = rows.size() == 2 && rows[0]->IsRecord() ? static_cast<CRecordNode *>(rows[0]) : nullptr;
    const auto *second = rows.size() == 2 && rows[1]->IsRecord() ? static_cast<CRecordNode *>(rows[1]) : nullptr;
    CMergeSession session;
    QString why;
    if (!first || !second
        || !session.StartRecordMerge(const_cast<CRecordNode *>(first), const_cast<CRecordNode *>(second), &why)) {
        // A pair the session cannot prepare without saying why has broken links.
        if (why.isEmpty())
            why = !first || !second
                      ? QStringLiteral("Select exactly two records to merge.")
                      : QStringLiteral("An error has occurred.  This may have been caused by invalid links in your "
                                       "file.  This can occur when you import GEDCOM files from other programs.  Try "
                                       "running the 'Validate' function to detect and fix any link errors in your "
                                       "file.");
        UtMessageBox(frame, why);
        return;
    }
    CMrgDialog review(session, ProjectFolder(app), frame);
    if (RunMergeReview(review))
        AfterMerge(app);
}

} // namespace

void RegisterMergeUi(CCommandRegistry &registry, CProjectHost *app)
{
    registry.AddCommand(CommandId::FileMergeCompare, registry.IfDataOpen([&registry, app] {
                            MergeFileCommand(registry, app);
                        }),
                        registry.WhenDataOpen());
    registry.AddCommand(CommandId::ImportProject, registry.IfDataOpen([&registry, app] {
                            ImportProjectCommand(registry, app);
                        }),
                        registry.WhenDataOpen());
    registry.AddCommand(CommandId::EditMergeCompareRecords, registry.IfDataOpen([&registry, app] {
                            MergeRecordsCommand(registry, app);
                        }),
                        registry.WhenDataOpen());
}
