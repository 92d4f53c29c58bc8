#pragma once

// CUpdateHost: what the update check asks of the application shell: whether
// a project or file is open (an upgrade closes it first), the folders, and
// the main window (the parent of the check's dialogs, closed before an
// upgrade starts). The application object implements it; the update
// functions receive it as "app", which may be null in tests.

#include <QString>

class QWidget;

class CUpdateHost
{
public:
    virtual ~CUpdateHost() = default;
    virtual QString AppFolder(int id, bool trailingSeparator = false) const = 0;
    virtual bool IsProjectMode() const = 0;
    virtual bool IsDataOpen() const = 0;
    virtual bool CloseProject(bool force, bool noProjectWindow) = 0;
    virtual bool DidFirstRun() const = 0;
    // The main window (null before it is made and in tests without one).
    virtual QWidget *MainWindow() const = 0;
    // Closes the main window (the program then ends).
    virtual void CloseMainWindow() = 0;
    // Before a box of the start-up: the start-up picture has been seen and
    // is closed (at once when there is none).
    virtual void WaitForSplash() {}
};
