#include "query/ui/queryui.h"

#include "core/ui/messageservice.h"
#include "model/tree/recordnode.h"
#include "query/qkquery.h"
#include "query/ui/configcolsdlg.h"
#include "query/ui/qryoutputdlgs.h"
#include "query/ui/qrydlgs.h"
#include "query/ui/querysubview.h"
#include "query/ui/splittreedlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/recordpick.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <memory>

namespace {

class CQuMessages : public CQkQueryMessages
{
public:
    bool AskOkCancel(const QString &text) override { return UtMessageBox(nullptr, text, QString(), kMbOkCancel) == kIdOk; }
    void Warn(const QString &text) override { UtMessageBox(nullptr, text); }
};

} // namespace

void OpenQueryInWindow(const QString &name, bool custom, bool run)
{
    if (CWorkspaceHost *host = WorkspaceHost())
        host->RequestWindow({.kind = SubViewKind::Query,
                             .verb = WindowVerb::ShowQuery,
                             .number = custom ? 1 : 0,
                             .name = name,
                             .run = run});
}

void InstallQueryDialogServices()
{
    static CQuMessages messages;
    SetQkQueryMessages(&messages);
    // The record lists' Configure Columns reads and saves queries: it lives here.
    InstallConfigureColumnsDialog();
    // The multi-record selector's Add and Remove using Query choose through Select Query.
    SetSelectorQueryChooser([](QWidget *parent, const CTypeNode *type, QString *name, bool *custom) {
        return ChooseQueryDlg(parent, true, type, name, custom);
    });
    // For families it first asks whether the query is over individuals or families.
    SetSelectorFamilyQueryTypeAsker([](QWidget *parent, bool *individuals) {
        CFamQryTypeDlg dialog(parent);
        if (!dialog.Ask())
            return false;
        *individuals = dialog.individualQuery;
        return true;
    });
}

void ShowCustomQueryList(QWidget *parent)
{
    CCustomQueryListDlg dialog(parent);
    const int result = RunRecordDialog(&dialog);
    if (dialog.chosenName.isEmpty())
        return;
    if (result == CCustomQueryListDlg::kResultRun)
        OpenQueryInWindow(dialog.chosenName, true, true);
    else if (result == QDialog::Accepted)
        OpenQueryInWindow(dialog.chosenName, true, false);
}

void NewCustomQueryFromMenu(QWidget *parent)
{
    CQryNewDlg dialog(parent);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return;
    // The query is saved: the window loads it from its file.
    std::unique_ptr<CQkQuery> query(dialog.TakeQuery());
    if (query)
        OpenQueryInWindow(query->GetName(), true, false);
}

void ShowSplitTreeHelper(QWidget *parent)
{
    CDeleteUnwantedRecsDlg dialog(parent);
    RunRecordDialog(&dialog);
}

void RegisterQueryUi(CCommandRegistry &registry)
{
    RegisterQueryMenuContainers(registry);
    RegisterQueryWindowService(registry);
    CQuerySubView::Register(registry);
    registry.AddCommand(CommandId::ViewQueryWindow,
                        registry.IfDataOpen([&registry] { registry.OpenWindow(SubViewKind::Query); }),
                        registry.WhenDataOpen());
    // The current source's citations; on any other record a source picker
    // first.
    registry.AddCommand(CommandId::ViewCitationsToSource, registry.IfDataOpen([&registry] {
                            CDataNode *record = WorkspaceHost() ? WorkspaceHost()->CurrentRecord() : nullptr;
                            auto *current = dynamic_cast<CRecordNode *>(record);
                            if (!current || current->GetRecordKind() != 3)
                                record = PickRecordOfKind(registry.MainWindow(), QStringLiteral("Select source..."), 3);
                            auto *source = dynamic_cast<CRecordNode *>(record);
                            if (source && source->GetRecordKind() == 3)
                                registry.OpenWindow(SubViewKind::Query, WindowVerb::ShowCitations, source);
                        }),
                        registry.WhenDataOpen());
    // The queries run on the open project; the lists and the new query need one too.
    registry.AddCommand(CommandId::QueryAllCustom,
                        registry.IfDataOpen([&registry] { ShowCustomQueryList(registry.MainWindow()); }),
                        registry.WhenDataOpen());
    registry.AddCommand(CommandId::QueryNewCustom,
                        registry.IfDataOpen([&registry] { NewCustomQueryFromMenu(registry.MainWindow()); }),
                        registry.WhenDataOpen());
    registry.AddCommand(CommandId::FileSplitTreeHelper,
                        registry.IfDataOpen([&registry] { ShowSplitTreeHelper(registry.MainWindow()); }),
                        registry.WhenDataOpen());
}
