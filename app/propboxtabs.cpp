// Property Box tab files on the application's side: a ".qkpbt" file
// installed through the Customize Property Box dialog (the definition-file
// import and the command line), and the rebuild of the open boxes after a
// layout change.

#include "app/qkapp.h"

#include "app/mainframe.h"
#include "core/broadcasthint.h"
#include "core/ui/messageservice.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "propbox/propertydlg.h"

#include <QApplication>

bool CQkApp::InstallPropertyBoxTab(const QString &path)
{
    CPdCustomizeDlg dlg(GetMainFrame(), -1, -1, false, false);
    dlg.SetImportFile(path);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    RebuildPropertyBoxes();
    PostInstanceBroadcast(1);
    UtMessageBox(GetMainFrame(), QStringLiteral("Property Box Tab has been installed successfully"));
    return true;
}

void CQkApp::RebuildPropertyBoxes()
{
    // No kind with the hint: every box rebuilds whatever it shows.
    CPropertyDlg::FreeTabCaches();
    Broadcast(nullptr, BroadcastHint::PropertyBoxLayoutChanged, nullptr, false);
}
