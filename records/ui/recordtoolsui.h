#pragma once

// The record tools' commands: Edit > Find (the Find window), Edit > Find and
// Replace, Tools > Re-order Out-of-Sequence Data and Tools > Record
// Identifiers, Tools > Validate. The tools reach the application through CRecordToolsHost,
// which the application registers with them; without one the default host
// answers: results are dropped, nothing is listened to, no validation runs.

#include "core/broadcasthint.h"

#include <QString>

#include <functional>

class CCommandRegistry;
class CQkResultSet;
class CRecordNode;
class QObject;
class QWidget;

class CRecordToolsHost
{
public:
    virtual ~CRecordToolsHost() = default;
    // Hands a Result Set to the Query Window (takes ownership).
    virtual void OpenResultSet(CQkResultSet *resultSet) = 0;
    // Shows a named list in the Records Window.
    virtual void ShowNamedList(const QString &name) = 0;
    // Ends every window's in-place edit and commits it.
    virtual void CommitAllEdits() = 0;
    // Calls onHint with every change broadcast hint while owner lives.
    virtual void ListenToBroadcasts(QObject *owner, std::function<void(BroadcastHint hint)> onHint) = 0;
    // Whether a project (not a lone GEDCOM file) is open.
    virtual bool IsProjectOpen() const = 0;
    // Whether RunValidation validates anything (false in the default host:
    // Tools > Validate then asks nothing).
    virtual bool CanValidate() const { return true; }
    // Validates the open tree and shows the report; flags: 1 correct general
    // errors, 2 correct media issues.
    virtual void RunValidation(int flags) = 0;
    // The follow-ups of the work-with-data list (its result codes: 1561 show
    // a record in the Property Box, 1562 a result set, 1705 a Place record on
    // the map, 1717 a report, 33630 a media record in the Media Window):
    // whether this host carries the command out (false in the default host,
    // which carries none out), and the doing.
    virtual bool CanFollowUp(int command) const { return false; }
    virtual void ShowRecordInPropertyBox(CRecordNode *record) {}
    virtual void ShowPlaceOnMap(CRecordNode *place) {}
    virtual void OpenReport(const QString &name) {}
    virtual void ShowInMediaWindow(CRecordNode *media) {}
};

void SetRecordToolsHost(CRecordToolsHost *host);   // not owned; null resets to the default
CRecordToolsHost &GetRecordToolsHost();             // never null

void RegisterRecordToolsUi(CCommandRegistry &registry);

// Tools > Validate: the options, then the validation with its report.
void RunValidateTool(QWidget *parent);
