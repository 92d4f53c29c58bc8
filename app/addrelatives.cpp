#include "app/addrelatives.h"
#include "recordlists/ui/sexseldlg.h"

#include "app/appcommandregistry.h"
#include "app/appcommands.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/lifedatesettings.h"
#include "model/records/linking.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "propbox/propertydlg.h"
#include "records/ui/addreldlgs.h"
#include "ui/commands/commandids.h"
#include "workspace/workspacehost.h"

#include <QAction>

#include <optional>

namespace {

// Undo kinds of unlinking (the record operations' own).
enum : int { kAddRelUndoUnlinkParents = 515, kAddRelUndoUnlinkSpouse = 516 };

QString PersonText(const CIndRec *person)
{
    return AddRelPersonText(person);
}

QString FamilyText(const CFamRec *family)
{
    QString text;
    if (family)
        family->GetDisplayText(text, 0);
    return text;
}

} // namespace

int AskSexDialog(QWidget *owner, const QString &caption)
{
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(QStringLiteral("Choose Sex"), &answer))
            return -1;
        const QString value = answer.trimmed();
        return value == QLatin1String("0") ? 0 : value == QLatin1String("1") ? 1 : -1;
    }
    return AskSexWithDialog(owner, caption);
}

CIndRec *AddRelativeTo(CQkApp *app, QWidget *owner, CIndRec *person, AddRelativeKind kind)
{
    if (!person)
        return nullptr;
    if (app)
        app->CommitAllEdits(true);
    // The Property Box gets the focus back when the road ends without a
    // relative; once one came back the road puts the focus itself.
    std::optional<CPropBoxFocusKeeper> keeper(std::in_place);
    const AddRelativeOutcome outcome = RunAddRelativeRoad(owner, person, kind, LifeDateSettings::autoAddSurnames);
    if (!outcome.added || !app)
        return outcome.added;
    keeper.reset();
    app->OpenWindow({.kind = SubViewKind::Focus,
                     .verb = WindowVerb::ShowRecord,
                     .record = person,
                     .family = outcome.added,
                     .focusPage = kind == AddRelativeKind::Parent ? FocusPage::ParentsSiblings
                                                                   : FocusPage::SpousesChildren});
    // The new relative's first tab, the focus in its first field (the name).
    app->OpenWindow({.kind = WindowKind::PropertyBox,
                     .verb = WindowVerb::ShowRecord,
                     .record = outcome.added,
                     .number = 1,
                     .newRecord = true});
    return outcome.added;
}

bool UnlinkAsked(QWidget *owner, CIndRec *person, bool spouse)
{
    if (!person)
        return false;
    const QList<CFamRec *> families = spouse ? person->GetSpouseFamilies() : person->GetParentFamilies();
    if (families.isEmpty()) {
        UtMessageBox(owner, (spouse ? QStringLiteral("The selected individual, %1, does not have a spouse to unlink "
                                                     "from.")
                                    : QStringLiteral("The selected individual, %1, does not have a parent family to "
                                                     "unlink from."))
                                .arg(PersonText(person)));
        return false;
    }
    CFamRec *family = nullptr;
    if (families.size() > 1) {
        // Several families: the user picks the one to leave.
        family = GetRecordUiSink().PickFamily(spouse ? QStringLiteral("Select spouse family to unlink from")
                                                     : QStringLiteral("Select parent family to unlink from"),
                                              families);
        if (!family || !families.contains(family))
            return false;
    } else {
        family = families.first();
        const QString question = spouse ? QStringLiteral("Unlink %1 from the spouse family %2?")
                                        : QStringLiteral("Unlink %1 from the parent family %2?");
        if (UtMessageBox(owner, question.arg(PersonText(person), FamilyText(family)),
                         spouse ? QStringLiteral("Unlink From Spouse") : QStringLiteral("Unlink From Parents"),
                         kMbOkCancel | kMbIconQuestion) != kIdOk)
            return false;
    }
    CUndoStep step(spouse ? kAddRelUndoUnlinkSpouse : kAddRelUndoUnlinkParents);
    return person->UnlinkFromFamily(family, spouse, true);
}

CIndRec *PersonToActOn(const CQkApp *app)
{
    if (!app || !app->IsDataOpen())
        return nullptr;
    // The person selected in the active window; in the Focus Window with
    // nobody selected, the person it is focused on.
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return nullptr;
    if (CIndRec *person = host->CurrentIndividual())
        return person;
    return dynamic_cast<CIndRec *>(host->RecordToStartOn());
}

void RegisterRelativeCommands(CAppCommandRegistry &registry)
{
    CMainFrame *frame = registry.Frame();
    CQkApp *app = registry.App();
    const struct { int id; AddRelativeKind kind; const char *missing; } adds[] = {
        {CommandId::AddParent, AddRelativeKind::Parent, "You must first select the person you wish to add a parent to"},
        {CommandId::AddSpouse, AddRelativeKind::Spouse, "You must first select the person you wish to add a spouse to"},
        {CommandId::AddChild, AddRelativeKind::Child, "You must first select the person you wish to add a child to"}};
    for (const auto &add : adds)
        registry.AddCommand(
            add.id,
            [app, frame, kind = add.kind, missing = QString::fromLatin1(add.missing)] {
                if (!app->IsDataOpen())
                    return;
                CIndRec *person = PersonToActOn(app);
                if (!person) {
                    UtMessageBox(frame, missing);
                    return;
                }
                AddRelativeTo(app, frame, person, kind);
            },
            // Without a person the command says whom to select first.
            [app](CCmdUI &ui) { ui.enabled = app->IsDataOpen(); });
    for (const bool spouse : {false, true})
        registry.AddCommand(
            spouse ? CommandId::EditUnlinkFromSpouse : CommandId::EditUnlinkFromParents,
            [app, frame, spouse] {
                CIndRec *person = PersonToActOn(app);
                if (!person)
                    return;
                app->CommitAllEdits(true);
                UnlinkAsked(frame, person, spouse);
            },
            [app](CCmdUI &ui) { ui.enabled = PersonToActOn(app) != nullptr; });
}
