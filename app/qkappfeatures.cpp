// The application's side of the feature folders: what the project code, the
// spell checker and the update check ask of the shell (CProjectHost,
// CSpellingHost, CUpdateHost), and the shell's calls into them.

#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkapp_p.h"
#include "core/ui/messageservice.h"
#include "app/qkdoc.h"
#include "projects/ui/projectdlgs.h"
#include "projects/ui/projectwnd.h"
#include "propbox/propertydlg.h"
#include "records/ui/splashwnd.h"
#include "updates/ui/updatecheck.h"

#include <QApplication>
#include <QTimer>
#include "workspace/subview.h"
#include <QPageLayout>
#include <QPrinter>

namespace {
bool g_projectWindowShowing = false;
} // namespace

// ---- the document and the main window, for the feature folders ----

bool CQkApp::HasDocument() const
{
    return GetDocument() != nullptr;
}

bool CQkApp::SaveModifiedDocument()
{
    CQkDoc *doc = GetDocument();
    return !doc || doc->SaveModified();
}

bool CQkApp::SaveDocument()
{
    CQkDoc *doc = GetDocument();
    return doc && doc->DoFileSave();
}

bool CQkApp::ReloadDocument(const QString &path)
{
    CQkDoc *doc = GetDocument();
    return doc && doc->OnOpenDocument(path);
}

QWidget *CQkApp::MainWindow() const
{
    return GetMainFrame();
}

void CQkApp::WaitForSplash()
{
    CSplashWnd::WaitAndClose();
}

void CQkApp::CloseMainWindow()
{
    if (CMainFrame *frame = GetMainFrame())
        frame->close();
}

bool CQkApp::ExecuteFrameCommand(int id)
{
    CMainFrame *frame = GetMainFrame();
    if (!frame)
        return false;
    frame->ExecuteCommand(id);
    return true;
}

void CQkApp::UpdateFrameTitle()
{
    if (CMainFrame *frame = GetMainFrame())
        frame->OnUpdateFrameTitle();
}

void CQkApp::RestartAutoSaveTimer()
{
    if (CMainFrame *frame = GetMainFrame())
        frame->RestartAutoSaveTimer();
}

void CQkApp::BeginProgress(qint64 total, const QString &text)
{
    if (CMainFrame *frame = GetMainFrame())
        frame->BeginProgress(total, text);
}

void CQkApp::SetProgress(qint64 position, const QString &text)
{
    if (CMainFrame *frame = GetMainFrame())
        frame->SetProgress(position, text);
}

void CQkApp::EndProgress(bool showFull)
{
    if (CMainFrame *frame = GetMainFrame())
        frame->EndProgress(showFull);
}

// ---- projects ----

bool CQkApp::SaveAsProjectGedcom(const QString &gedcomPath)
{
    CQkDoc *doc = GetDocument();
    if (!doc || !doc->DoSave(gedcomPath, true))
        return false;
    SetProjectMode(true);
    UpdateDataFolder();
    if (CMainFrame *frame = GetMainFrame())
        frame->OnUpdateFrameTitle();
    return true;
}

bool CQkApp::TakeUpgradeNotesDue()
{
    if (d->previousVersion < 2 || d->previousVersion > 6)
        return false;
    d->previousVersion = 0;   // once
    return true;
}

bool IsProjectWindowRunning()
{
    return g_projectWindowShowing;
}

int RunProjectWindow(CQkApp &app, bool atStartup)
{
    if (g_projectWindowShowing)
        return QDialog::Rejected;
    g_projectWindowShowing = true;
    struct ShowingScope
    {
        ~ShowingScope() { g_projectWindowShowing = false; }
    } showingScope;
    CMainFrame *frame = app.GetMainFrame();
    if (frame)
        frame->UpdateStatusPanes();
    if (!app.GetDocPathName().isEmpty())
        app.CommitAllEdits(true);
    // A floating box would stand over the Project Window: it is hidden and
    // kept; a docked one stays in the main window.
    if (CPropertyDlg *box = FindPropertyBox(&app); box && !box->IsDocked() && box->isVisible())
        box->ShowWindowEx(false);
    app.CloseToolWindows();

    // Start-up without a file: the automatic update check comes before the
    // Project Window; an upgrade it started ends the program here.
    if (atStartup) {
        StartupUpdateCheck(&app);
        if (app.IsClosing())
            return QDialog::Rejected;
    }

    // The first start after replacing an older version: the upgrade notes.
    if (atStartup && app.TakeUpgradeNotesDue()) {
        UtMessageBox(frame,
                     QStringLiteral("You have upgraded to version 7 from an earlier version.  Please carefully read "
                                    "the upgrade notes in the Help (they will be displayed when you click OK below).  "
                                    "The notes include important information about customisations which, in some "
                                    "cases, may require further action by you.  Thank you."),
                     QStringLiteral("Upgrading Information \u2013 Please Read"), kMbOk | kMbIconInformation);
        app.ShowHelpTopic(QStringLiteral("notesforupgradingusers.html"));
    }

    CProjectDlg dialog(&app, frame);
    dialog.SetAtStartup(atStartup);
    const int result = RunProjectModal(dialog);
    if (result == CProjectDlg::kResultExit) {
        app.SetClosing(true);
        if (frame)
            QTimer::singleShot(0, frame, [frame] { frame->close(); });
        return result;
    }
    // Back in the main window: the focus goes to the active window unless it
    // is already there, and the Property Box follows that window's kind.
    if (CSubView *active = app.GetActiveSubView()) {
        QWidget *view = active;
        QWidget *focused = QApplication::focusWidget();
        if (view && view->isVisible() && !(focused && view->isAncestorOf(focused)))
            view->setFocus();
        ApplyPropertyBoxWorkspace(&app, active);
    }
    if (frame) {
        frame->OnUpdateFrameTitle();
        frame->UpdateStatusPanes();
    }
    // A new project made for the FamilySearch import: the import's road
    // (sign-in, the starting person) follows in the main window.
    if (const int command = dialog.AfterCloseCommand())
        app.ExecuteFrameCommand(command);
    return result;
}

// ---------------------------------------------------------------------------
// The application's own printer settings (the orientation other code asks
// for when it has no window): made from the default printer on first need.

namespace {

bool g_appPrinterSettings = false;
int g_appPrinterOrientation = 0;   // 1 portrait, 2 landscape

} // namespace

void CQkApp::SetDefaultPrinterOrientation(bool set, bool landscape)
{
    if (!g_appPrinterSettings) {
        if (const std::unique_ptr<QPrinter> printer = CSubView::MakeDefaultPrinter()) {
            g_appPrinterSettings = true;
            g_appPrinterOrientation = printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        }
    }
    if (set && g_appPrinterSettings)
        g_appPrinterOrientation = landscape ? 2 : 1;
}

bool CQkApp::IsDefaultPrinterLandscape()
{
    return !(g_appPrinterSettings && g_appPrinterOrientation == 1);
}

void CQkApp::ForgetDefaultPrinterSettings()
{
    g_appPrinterSettings = false;
    g_appPrinterOrientation = 0;
}
