#pragma once

// Opening a report as the user asks for it: what the report factory asks of
// the application while it makes a report in open modes 1 and 2 (the
// subject dialog, the named-list chooser, the record selector, the hand-over
// to a Report Window), and OpenReportFile, the menus' way in.
//
// Open modes: 0 no dialogs (the caller sets the subjects), 1 ask for the
// subjects and return the report, 2 ask and show it in a Report Window.
// UI thread only.

#include <QList>
#include <QString>

class CNewReport;
class CRecordNode;

class CRptOpenSink
{
public:
    virtual ~CRptOpenSink() = default;
    // The subject dialog: true on OK with the subjects stored in the report.
    virtual bool ChooseSubjects(CNewReport &report) { return false; }
    // The same dialog switched to its list of several records.
    virtual bool ChooseSeveralSubjects(CNewReport &report) { return ChooseSubjects(report); }
    // The named-list chooser (name in: the list to preselect; out: the choice).
    virtual bool ChooseNamedList(QString &name) { return false; }
    // The record selector for a record kind (twoPersons: exactly two
    // individuals); the chosen records in the selector's order.
    virtual bool SelectRecords(int recordKind, bool twoPersons, QList<CRecordNode *> &records) { return false; }
    // Hands the report to a new Report Window, which owns it when this
    // returns true.
    virtual bool ShowReport(CNewReport *report) { return false; }
    // The Report Options sheet of the report over parent (null: the main
    // window); on OK the options are the report's and are written to its
    // definition. True on OK.
    virtual bool ShowReportOptions(CNewReport &report, void *parent) { return false; }
    // A message with an OK button.
    virtual void Message(const QString &text) {}
    virtual void BeginWait() {}
    virtual void EndWait() {}
};
void SetRptOpenSink(CRptOpenSink *sink);   // not owned; null resets to the default (nothing chosen)
CRptOpenSink &GetRptOpenSink();             // never null

// Opens a report definition in open mode 2 (name, or with isPath a file whose
// name without extension is the report's name). A failure with an error
// text shows it. True when a Report Window took the report.
bool OpenReportFile(const QString &nameOrPath, int location, bool isPath = false);
