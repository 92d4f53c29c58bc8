#include "propbox/propboxui.h"

#include "media/ui/mediacommands.h"
#include "propbox/pages/proppagemedia.h"

#include "model/tree/datanode.h"
#include "propbox/citationwindow.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"

#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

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

namespace {

// Add > Source/Citation > Prepare Citation to Existing Source...: the current
// record when it is a source, else one picked; it becomes the prepared
// citation's source, and the Citation Window opens on the citation.
void PrepareCitationToExistingSource(CCommandRegistry &registry)
{
    CRecordNode *source = WorkspaceHost() ? WorkspaceHost()->CurrentRecord() : nullptr;
    if (!source || source->GetRecordKind() != int(RecordKind::Source)) {
        source = nullptr;
        CRecSelExDlg picker(registry.MainWindow());
        picker.m_nRecordKind = int(RecordKind::Source);
        picker.m_pListRoot = CDataNode::GetRecordRoot(int(RecordKind::Source));
        picker.m_strCaption = QStringLiteral("Select source...");
        if (!picker.m_pListRoot || RunRecordDialog(&picker) != QDialog::Accepted || !picker.m_pResult
            || !picker.m_pResult->IsRecord() || picker.m_pResult->IsDeleted())
            return;
        auto *picked = static_cast<CRecordNode *>(picker.m_pResult);
        if (picked->GetRecordKind() == int(RecordKind::Source))
            source = picked;
    }
    if (!source)
        return;
    {
        CAppWaitCursor wait;
        CDataNode::SetAutoCitationSource(source);
    }
    if (CDataNode *prepared = CDataNode::GetAutoCitation())
        OpenCitationWindow(prepared, true, false, true);
}

} // namespace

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
    registry.AddCommand(CommandId::AddCitationToExistingSource,
                        registry.IfDataOpen([&registry] { PrepareCitationToExistingSource(registry); }),
                        registry.WhenDataOpen());
    QWidget *frame = registry.MainWindow();
    registry.AddCommand(CommandId::ExportPropertyBoxTab, [frame] { RunExportPropertyBoxTab(frame); });
}
