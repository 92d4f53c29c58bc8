#include "propbox/propboxui.h"

#include "model/tree/datanode.h"
#include "propbox/citationwindow.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"

#include "core/ui/messageservice.h"
#include "ui/commandids.h"
#include "ui/commandregistry.h"

bool RunExportPropertyBoxTab(QWidget *parent)
{
    if (UtMessageBox(parent,
                     QStringLiteral("Property Box tabs are exported from the Customize Property Box dialog box.  Do you "
                                    "wish to view that dialog now?"),
                     QString(), kMbOkCancel) != kIdOk)
        return false;
    CPdCustomizeDlg dlg(parent, -1, -1, false, false);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    // Changed layouts: every box here and in the other instances rebuilds.
    CPropertyDlg::FreeTabCaches();
    CPropBoxHost &host = GetPropBoxHost();
    host.Broadcast(BroadcastHint::PropertyBoxLayoutChanged);
    host.PostInstanceBroadcast(1);
    return true;
}

void RegisterPropBoxUi(CCommandRegistry &registry)
{
    registry.AddToolWindowCommand(CommandId::ViewProperties, ToolWindow::PropertyBox, true);
    // View > Prepared Citation...: the file's prepared citation in the
    // Citation Window, which then stops following the citations panel.
    registry.AddCommand(
        CommandId::ViewPreparedCitation,
        [] {
            if (CDataNode *prepared = CDataNode::GetAutoCitation())
                OpenCitationWindow(prepared, true, false, true);
        },
        [&registry](CCmdUI &ui) { ui.enabled = registry.IsDataOpen() && CDataNode::GetAutoCitation() != nullptr; });
    QWidget *frame = registry.MainWindow();
    registry.AddCommand(CommandId::ExportPropertyBoxTab, [frame] { RunExportPropertyBoxTab(frame); });
}
