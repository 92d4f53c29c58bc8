// The application's one modeless Note Window: made on first use with the
// main window as its parent (so it goes with it at exit), bound to a field,
// closed before the file goes.

#include "app/qkapp.h"

#include "richtext/edit/qkricheditdlg.h"

#include <QPointer>

namespace {

QPointer<CQkRichEditDlg> g_noteWindow;

} // namespace

CQkRichEditDlg *CQkApp::OpenRichEditDlg(CDataNode *node, int typeA, int typeB, bool newResearchNote)
{
    if (!g_noteWindow || g_noteWindow->IsClosing()) {
        // A window of its own over the main window (clearing the tool-window
        // flag would clear the window bit too and put the editor inside the
        // main window, whose focus chain then handed the keyboard to another
        // child window when the editor closed).
        g_noteWindow = new CQkRichEditDlg(MainWindow());
    }
    CQkRichEditDlg *window = g_noteWindow;
    if (!window->SetData(node, typeA, typeB, newResearchNote) && !window->IsBound())
        return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool CQkApp::CloseRichEditDlg()
{
    if (!g_noteWindow || g_noteWindow->IsClosing())
        return true;
    return g_noteWindow->SetData(nullptr, 0, 0, false);
}

CQkRichEditDlg *CQkApp::GetRichEditDlg() const
{
    return g_noteWindow && !g_noteWindow->IsClosing() ? g_noteWindow.data() : nullptr;
}
