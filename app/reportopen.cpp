// What the report factory asks of the application while it opens a report
// as the user asked (open modes 1 and 2): the subject dialog, the named-list
// chooser, the record selector, the hand-over to a new Report Window.

#include "app/appservices.h"

#include "app/qkapp.h"
#include "app/reportsubview.h"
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

#include <QApplication>

#include <memory>

namespace {

QWidget *ReportDialogParent()
{
    CQkApp *app = QkApp();
    return app ? app->GetMainFrame() : QApplication::activeWindow();
}

class CAppRptOpenSink final : public CRptOpenSink
{
public:
    bool ChooseSubjects(CNewReport &report) override { return RunSubjectDialog(report, false); }
    bool ChooseSeveralSubjects(CNewReport &report) override { return RunSubjectDialog(report, true); }
    bool RunSubjectDialog(CNewReport &report, bool several)
    {
        CSelectRptRootDlg dialog(ReportDialogParent());
        dialog.report = &report;
        dialog.startMultiple = several;
        if (CQkApp *app = QkApp()) {
            // From a Report Window: the record that report is about. With
            // nothing current (a list or query window active) a report on
            // individuals starts on the file's root person.
            dialog.currentRecord = CReportSubView::SubjectForCommand(app);
            if (!dialog.currentRecord && report.recordKind <= 0)
                dialog.currentRecord = dynamic_cast<CRecordNode *>(CDataNode::GetRootIndividual());
            dialog.selectedRecords = app->GetSelectedRecords();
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
        if (CQkApp *app = QkApp()) {
            CRecordNode *current = CReportSubView::SubjectForCommand(app);
            if (current && current->GetRecordKind() == recordKind)
                selector.AddRecords({current});
        }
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
        CQkApp *app = QkApp();
        return app && app->OpenReportWindow(report) != nullptr;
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

CAppRptOpenSink g_appRptOpenSink;

}   // namespace

void RegisterAppReportOpenServices()
{
    SetRptOpenSink(&g_appRptOpenSink);
}

void UnregisterAppReportOpenServices()
{
    if (&GetRptOpenSink() == &g_appRptOpenSink)
        SetRptOpenSink(nullptr);
}
