#include "sources/ui/srctemplateui.h"

#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/modalservice.h"
#include "core/uterror.h"

#include <QApplication>
#include "model/records/linking.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/undolog.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/recselexnew.h"
#include "sources/srctemplates.h"
#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplatedlgs.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

namespace {

SrcTemplateUiHost g_srcTemplateHost;
constexpr int kUndoNewSource = 224;

// The start dialog and the Essentials collection for CSrtRec.
class CSrtStartUi final : public CSrtStartSink
{
public:
    bool AskAddEssentials() override
    {
        CSrcTemplateStartDlg dialog(QApplication::activeWindow());
        return RunSrcTemplateDialog(&dialog) == QDialog::Accepted && dialog.AddEssentials();
    }
    bool AddEssentials() override
    {
        if (AddEssentialsCollection(QStringLiteral("Essentials"), false))
            return true;
        // Some may have been added; the message says the task may be incomplete.
        UtCoreMessageBox(UtProblemText(), QString(),
                         kMbOk | kMbIconWarning);
        return !CSrtRec::AllTemplates().isEmpty();
    }
};
CSrtStartUi g_srtStartUi;

} // namespace

void SetSrcTemplateUiHost(const SrcTemplateUiHost &host)
{
    g_srcTemplateHost = host;
}

const SrcTemplateUiHost &GetSrcTemplateUiHost()
{
    return g_srcTemplateHost;
}

int RunSrcTemplateDialog(QDialog *dialog)
{
    return AppExecDialog(dialog);
}

int RunSrcTemplatePicker(CRecSelExDlg *picker)
{
    return GetModalService().RunDialog(*picker, [picker] { return picker->DoModal(); });
}

void OpenSourceTemplateBrowser(QWidget *parent, int mode)
{
    CSrcTempCollDlg dialog(parent, mode);
    RunSrcTemplateDialog(&dialog);
}

CRecordNode *CreateSourceFromTemplate(QWidget *parent)
{
    if (g_srcTemplateHost.isDataOpen && !g_srcTemplateHost.isDataOpen())
        return nullptr;
    CSrtRec::OfferEssentialsCollection();
    CDataNode *templates = CDataNode::GetRecordRoot(int(RecordKind::SourceTemplate));
    if (!templates || !templates->GetFirstChild())
        return nullptr;
    CRecSelExDlg picker(parent);
    picker.m_strCaption = QStringLiteral("Select template for new Source record...");
    picker.m_strOkText = QStringLiteral("Create Source");
    picker.m_pListRoot = templates;
    picker.m_nRecordKind = int(RecordKind::SourceTemplate);
    picker.m_pTypeNode = templates->GetFieldType();
    // The picker sets itself up in DoModal; a test script drives it instead.
    if (RunSrcTemplatePicker(&picker) != QDialog::Accepted)
        return nullptr;
    auto *tpl = dynamic_cast<CSrtRec *>(picker.m_pResult);
    CDataNode *sources = CDataNode::GetRecordRoot(int(RecordKind::Source));
    if (!tpl || !sources)
        return nullptr;
    CSrcRec *source = nullptr;
    {
        CUndoStep step(kUndoNewSource, 1);
        source = dynamic_cast<CSrcRec *>(sources->AddChild());
        auto *link = source ? dynamic_cast<CAssocNode *>(source->AddChildOfType(TypeId::SourceTemplate)) : nullptr;
        if (!link) {
            step.cancel();
            if (source)
                CDataNode::AbortEdit(source);
            return nullptr;
        }
        link->SetTarget(tpl);
        // One empty value for each of the template's source fields, ready to fill in.
        for (const CFieldDefNode *def : tpl->GetFieldDefs())
            if (!def->IsFlagSet() && def->GetFieldType() >= 0 && !def->GetFieldCode().isEmpty())
                CSdFieldNode::AddTo(source, def->GetFieldType(), def->GetFieldCode(), QString());
        source->SetTitle(true, false);
        source->UpdateAutoTitle();
        // The new source is the one the next citations cite: the prepared
        // citation's, in the same undo step.
        CDataNode::SetAutoCitationSource(source, 0, false);
        CDataNode::BroadcastAndCommit();
    }
    if (g_srcTemplateHost.showRecord)
        g_srcTemplateHost.showRecord(source);
    return source;
}

void RegisterSourceTemplateStart()
{
    SetSrtStartSink(&g_srtStartUi);
}

void UnregisterSourceTemplateStart()
{
    if (&GetSrtStartSink() == &g_srtStartUi)
        SetSrtStartSink(nullptr);
}

namespace {

// Find More... of the pickers of source templates: the collections browser;
// what it adds to the project is listed when it closes.
class CTemplateBrowserMaker final : public CRecSelExNewRecordMaker
{
public:
    CDataNode *MakeNewRecord(QWidget *parent) override
    {
        OpenSourceTemplateBrowser(parent, 0);
        return nullptr;
    }
};

} // namespace

void RegisterSourceTemplatesUi(CCommandRegistry &registry)
{
    RegisterSourceMenuContainers(registry);
    static CTemplateBrowserMaker browser;
    SetRecSelExNewRecordMaker(int(RecordKind::SourceTemplate), &browser);
    registry.AddCommand(CommandId::ToolsSourceTemplateDefinitions,
                        [&registry] { OpenSourceTemplateBrowser(registry.MainWindow(), 1); });
    registry.AddCommand(CommandId::AddSourceFromTemplate,
                        registry.IfDataOpen([&registry] { CreateSourceFromTemplate(registry.MainWindow()); }),
                        registry.WhenDataOpen());
}
