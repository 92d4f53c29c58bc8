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
};

void SetRecordToolsHost(CRecordToolsHost *host);   // not owned; null resets to the default
CRecordToolsHost &GetRecordToolsHost();             // never null

void RegisterRecordToolsUi(CCommandRegistry &registry);

// Tools > Validate: the options, then the validation with its report.
void RunValidateTool(QWidget *parent);
