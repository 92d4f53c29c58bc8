#include "app/modelgedcomio.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "model/gedcom/gedcomopen.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "prefs/prefvalues.h"

#include "core/ui/progressdlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include "app/apptexts.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/ui/utshell.h"
#include "core/registry.h"
#include "core/utfile.h"
#include "model/gedcom/gedcomexport.h"
#include "model/ui/gedcomexportdlg.h"

namespace {

// The reader's progress shown in the main frame's progress bar, with a
// progress window whose Cancel (or close box, or Escape) stops the load;
// closing the main window during the load stops it too
// (CQkApp::RequestLoadCancel). Inside a longer task that has a progress window
// of its own (a new project's import, CQkApp::TaskProgress) the load reports
// to that window and its Cancel stops the load. The window belongs to the
// window that is modal at the time (the Project Window), else to the main
// window: a window of a blocked parent could not be clicked. Events are served
// at least every 100 ms of reading, so a Cancel is heard at once. The bars
// follow the read every 50 ms: the reader reports every 8192 lines, and a bar
// painted that often (each change is painted at once) cost a tenth of the
// load of a large file.
class FrameProgress : public IGedcomProgress
{
public:
    FrameProgress(CMainFrame *frame, CUtProgressDlg *task) : m_frame(frame), m_task(task)
    {
        m_sincePump.start();
        m_sinceShown.start();
    }
    ~FrameProgress() override
    {
        if (m_dialog && m_dialog != m_task) {
            m_dialog->Close();
            delete m_dialog;
        }
        if (m_frame && m_began)
            m_frame->EndProgress(false);
    }
    void SetProgressText(const QString &text) override
    {
        if (text == m_text)
            return;
        m_text = text;
        m_newText = true;
        // The window names the step the load is in.
        if (m_dialog)
            m_dialog->SetCountText(text);
    }
    void SetProgress(qint64 done, qint64 total) override
    {
        if (!m_frame)
            return;
        if (m_began && !m_newText && total == m_total && done < total && m_sinceShown.elapsed() < 50)
            return;
        m_sinceShown.restart();
        if (!m_began) {
            m_frame->BeginProgress(total, m_text);
            m_began = true;
            m_total = total;
            m_newText = false;
        } else if (m_newText || total != m_total) {
            m_frame->RestartProgress(total, m_text);
            m_total = total;
            m_newText = false;
        }
        m_frame->SetProgress(done);
        if (!m_dialog && m_task) {
            m_dialog = m_task;
        } else if (!m_dialog) {
            QWidget *owner = QApplication::activeModalWidget();
            if (!owner)
                owner = m_frame;
            if (owner->isVisible()) {
                m_dialog = new CUtProgressDlg(owner);
                m_dialog->setWindowTitle(QStringLiteral("Loading"));
                m_dialog->CreateModeless(owner, true, false);
            }
        }
        if (m_dialog) {
            const int percent = total > 0 ? int(done * 100 / total) : 0;
            if (!m_barSet) {
                m_barSet = true;
                m_dialog->SetStepText(QStringLiteral("Loading %1...").arg(m_fileName), true);
                m_dialog->SetTotal(100);
                m_dialog->SetCountText(m_text.isEmpty() ? QStringLiteral("Reading file...") : m_text);
            }
            m_dialog->AdvanceTo(qMin(percent, 100));
        }
    }
    bool IsCancelled() override
    {
        if (m_sincePump.elapsed() >= 100) {
            m_sincePump.restart();
            QCoreApplication::processEvents();
        }
        CQkApp *app = QkApp();
        return (m_dialog && m_dialog->IsCancelled()) || (m_task && m_task->IsCancelled()) ||
               (app && app->IsLoadCancelRequested());
    }
    void SetFileName(const QString &name) { m_fileName = name; }

private:
    CMainFrame *m_frame;   // not owned
    CUtProgressDlg *m_task;   // the task's window, not owned; may be null
    QString m_text;
    QString m_fileName;
    qint64 m_total = 0;
    bool m_began = false;
    bool m_newText = false;
    bool m_barSet = false;
    CUtProgressDlg *m_dialog = nullptr;   // owned unless it is m_task
    QElapsedTimer m_sincePump;
    QElapsedTimer m_sinceShown;   // since the bars were last set
};

} // namespace

GedcomIoResult CModelGedcomIo::Read(const QString &path, const GedcomIoOptions &options)
{
    GedcomOpenOptions open;
    open.forImport = options.forImport;
    if (options.onHeader)
        open.onHeader = [&options](const GedcomReadResult &header) { return options.onHeader(header.versionClass); };
    // Read after the header's questions, which may turn the preference off.
    open.excludeCustomTags = [] { return Prefs::excludeNonStdTags; };
    open.beforeReread = options.beforeReread;
    open.askWordSplitRepair = options.askWordSplitRepair;

    CQkApp *app = QkApp();
    // The load report goes to the project's Log Files folder; without a
    // project to the user's own (the reader's default).
    if (app)
        app->GetProjectFolder(10, open.reportFolder, false);
    FrameProgress progress(app ? app->GetMainFrame() : nullptr, app ? app->TaskProgress() : nullptr);
    progress.SetFileName(QFileInfo(path).fileName());
    GedcomOpenResult opened;
    GedcomIoResult result;
    result.cause = OpenGedcomFile(path, open, &opened, &progress);
    const GedcomReadResult &read = opened.read;
    result.status = read.status;
    result.versionClass = read.versionClass;
    result.duplicateIds = read.duplicateIds;
    result.mediaIssues = read.embeddedMedia || read.blobs;
    result.cancelled = read.cancelled;
    result.reportPath = read.reportPath;
    result.errorText = read.errorText;
    result.recordCount = read.recordCount();
    result.foreignFile = opened.foreignFile;
    result.headerRefused = opened.refused;
    result.wordWrapRepaired = opened.wordWrapRepaired;
    return result;
}

bool CModelGedcomIo::Write(const QString &path, const QString &realPath, QString *error, bool *exception)
{
    return WriteGedcomFile(path, realPath, exception, error) == 0;
}

namespace {

// The options of the last export, kept in the user's settings.
QString ExportOptionsKey()
{
    return QString::fromLatin1(kRegProductKey) + QStringLiteral("\\Gedcom Export");
}

GedcomExportSettings LoadExportOptions()
{
    CRegKey key;
    QString text;
    if (key.Open(RegHive::CurrentUser, ExportOptionsKey(), RegAccess::Read)) {
        key.QueryStringValue(QStringLiteral("Options"), &text);
        key.Close();
    }
    if (text.isEmpty()) {
        GedcomExportSettings first;
        first.SetDestination(GedcomExportDestination::OtherPrograms);
        return first;
    }
    return GedcomExportSettings::FromText(text.replace(u';', u'\n'));
}

void SaveExportOptions(const GedcomExportSettings &settings)
{
    CRegKey key;
    if (key.Create(RegHive::CurrentUser, ExportOptionsKey())) {
        key.SetStringValue(QStringLiteral("Options"), settings.ToText().replace(u'\n', u';'));
        key.Close();
    }
}

} // namespace

bool RunGedcomExport(QWidget *parent, CQkApp *app)
{
    if (!app || !app->IsDataOpen())
        return false;
    CGedcomExportDlg options(parent, LoadExportOptions());
    if (RunGedcomExportDlg(options) != QDialog::Accepted)
        return false;
    const GedcomExportSettings settings = options.Settings();
    SaveExportOptions(settings);
    app->CommitAllEdits(true);

    QString folder;
    app->GetDialogFolder(1, folder);
    QString name = QFileInfo(app->GetDocPathName()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    QString path;
    if (!UtPromptSaveFileName(parent, QStringLiteral("Save As"), QStringLiteral("ged"),
                              QStringLiteral("Gedcom File (*.ged)|*.ged||"), &path,
                              folder + QLatin1Char('/') + name + QStringLiteral(".ged")))
        return false;
    // The export replaces its target: never the file the tree was read from,
    // whose changes are saved by Save (in the program's own form).
    const QString open = app->GetDocPathName();
    if (!open.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(open).absoluteFilePath()) {
        UtMessageBox(parent, QStringLiteral("This is the file that is open.  Please export to another file."));
        return false;
    }
    app->SetDialogFolder(1, QFileInfo(path).absolutePath());
    bool internal = false;
    QString error;
    int cause = 0;
    bool cancelled = false;
    {
        // A large file takes seconds to write: a progress window whose Cancel
        // stops the writer between records. The file is written to a
        // temporary beside it and only then put in place, so a cancelled
        // export leaves the file that was there (or none) as it was.
        CUtProgressDlg window(parent);
        window.setWindowTitle(QStringLiteral("Exporting GEDCOM file"));
        window.CreateModeless(parent, false, false);
        window.SetStepText(QStringLiteral("Exporting %1...").arg(QFileInfo(path).fileName()), true);
        int records = 0;
        for (int kind = 0; kind < kRecordKindCount; ++kind)
            records += CDataNode::GetRecordCount(kind);
        // The writer asks after every 2048 records.
        window.SetTotal(qMax(1, records / 2048));
        int asked = 0;
        GedcomWriteStopScope stop([&window, &asked, last = QElapsedTimer()]() mutable {
            window.AdvanceTo(++asked);
            if (!last.isValid() || last.elapsed() >= 50) {
                last.start();
                window.PumpMessages();
            }
            return window.IsCancelled();
        });
        cause = ExportGedcomFile(path, settings, &internal, &error);
        cancelled = window.IsCancelled() && cause != 0;
        window.Close();
    }
    if (cause == 0)
        return true;
    if (cancelled)
        return false;
    if (internal)
        UtShowProblem(parent);
    else
        UtMessageBox(parent, QStringLiteral("Unable to export.") +
                                 (error.isEmpty() ? UtFileErrorCauseText(UtFileErrorCause(cause))
                                                  : QStringLiteral("  ") + error));
    return false;
}
