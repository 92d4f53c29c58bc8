// What the report factory asks of the windows while it opens a report
// as the user asked (open modes 1 and 2): the subject dialog, the named-list
// chooser, the record selector, the hand-over to a new Report Window.

#include "report/ui/reportservices.h"

#include "report/ui/reportsubview.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/namedlistsflagsdlg.h"
#include "recordlists/ui/selectordlg.h"
#include "report/engine/newreport.h"
#include "report/engine/rptopen.h"
#include "report/ui/rptoptsdlg.h"
#include "report/ui/selectrptrootdlg.h"
#include "workspace/workspacehost.h"

#include <QApplication>

#include <memory>

namespace {

QWidget *ReportDialogParent()
{
    CWorkspaceHost *host = WorkspaceHost();
    QWidget *main = host ? host->MainWindow() : nullptr;
    return main ? main : QApplication::activeWindow();
}

class CUiRptOpenSink final : public CRptOpenSink
{
public:
    bool ChooseSubjects(CNewReport &report) override { return RunSubjectDialog(report, false); }
    bool ChooseSeveralSubjects(CNewReport &report) override { return RunSubjectDialog(report, true); }
    bool RunSubjectDialog(CNewReport &report, bool several)
    {
        CSelectRptRootDlg dialog(ReportDialogParent());
        dialog.report = &report;
        dialog.startMultiple = several;
        if (CWorkspaceHost *host = WorkspaceHost()) {
            // From a Report Window: the record that report is about. With
            // nothing current (a list or query window active) a report on
            // individuals starts on the file's root person.
            dialog.currentRecord = CReportSubView::SubjectForCommand();
            if (!dialog.currentRecord && report.recordKind <= 0)
                dialog.currentRecord = dynamic_cast<CRecordNode *>(CDataNode::GetRootIndividual());
            dialog.selectedRecords = host->SelectedRecords();
        }
        return RunReportDialog(&dialog) == QDialog::Accepted && report.EntryCount() > 0;
    }
    bool ChooseNamedList(QString &name) override
    {
        CNamedListSelDlg dialog(ReportDialogParent());
        dialog.name = name;
        if (RunReportDialog(&dialog) != QDialog::Accepted || dialog.name.isEmpty())
            return false;
        name = dialog.name;
        return true;
    }
    bool SelectRecords(int recordKind, bool twoPersons, QList<CRecordNode *> &records) override
    {
        CSelectorDlg selector(recordKind, ReportDialogParent(),
                              twoPersons ? CSelectorDlg::kTwoIndividuals : CSelectorDlg::kGeneral);
        if (!selector.Prepare())
            return false;
        // The selection starts with the record the user is at, when of the kind.
        CRecordNode *current = CReportSubView::SubjectForCommand();
        if (current && current->GetRecordKind() == recordKind)
            selector.AddRecords({current});
        if (RunReportDialog(&selector) != QDialog::Accepted)
            return false;
        records.clear();
        for (CDataNode *object : selector.Rows())
            if (auto *record = dynamic_cast<CRecordNode *>(object))
                records.append(record);
        return !records.isEmpty();
    }
    bool ShowReport(CNewReport *report) override
    {
        // A Report Window (a reusable one when the preferences say so)
        // takes the report and comes forward.
        CWorkspaceHost *host = WorkspaceHost();
        auto *window = host ? dynamic_cast<CReportSubView *>(host->OpenWindowForContent(SubViewKind::Report)) : nullptr;
        if (!window)
            return false;
        window->ShowReport(report);
        host->ActivateView(window->GetParentView());
        return true;
    }
    bool ShowReportOptions(CNewReport &report, void *) override
    {
        CRptOptsDlg dialog(ReportDialogParent(), report.options, QString(), report.TypeIndex(), report.recordKind,
                           report.GetPlugin());
        dialog.SetReport(&report);
        if (RunReportDialog(&dialog) != QDialog::Accepted)
            return false;
        report.options = dialog.Options();
        const QString path = report.GetDefinitionPath();
        if (!path.isEmpty())
            report.SaveOptions(path);
        return true;
    }
    void Message(const QString &text) override { UtMessageBox(ReportDialogParent(), text); }
    void BeginWait() override { m_wait = std::make_unique<CAppWaitCursor>(); }
    void EndWait() override { m_wait.reset(); }

private:
    std::unique_ptr<CAppWaitCursor> m_wait;
};

CUiRptOpenSink g_uiRptOpenSink;

}   // namespace

void RegisterReportOpenServices()
{
    SetRptOpenSink(&g_uiRptOpenSink);
}

void UnregisterReportOpenServices()
{
    if (&GetRptOpenSink() == &g_uiRptOpenSink)
        SetRptOpenSink(nullptr);
}
