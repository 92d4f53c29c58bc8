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
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "ui/commandids.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Undo kinds of the roads (the record operations' own kinds, so that the
// step reads the same whichever opens it).
enum : int { kAddRelUndoParent = 499, kAddRelUndoChild = 500, kAddRelUndoSpouse = 501,
             kAddRelUndoUnlinkParents = 515, kAddRelUndoUnlinkSpouse = 516 };

QString PersonText(const CIndRec *person)
{
    QString name = person ? person->CopyName(200).trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("[unnamed person]") : name;
}

QString FamilyText(const CFamRec *family)
{
    QString text;
    if (family)
        family->GetDisplayText(text, 0);
    return text;
}

bool HasFreeSlot(const CFamRec *family)
{
    CIndRec *a = nullptr;
    CIndRec *b = nullptr;
    family->GetPartners(&a, &b);
    return !a || !b;
}

// The first family, in link order, that the user agrees to complete; null
// when none (a new family is made).
CFamRec *AskMissingPartnerFamily(QWidget *owner, const QList<CFamRec *> &families, bool spouse)
{
    for (CFamRec *family : families) {
        if (!HasFreeSlot(family))
            continue;
        const QString question = (spouse ? QStringLiteral("Add missing spouse to this family?")
                                         : QStringLiteral("Add missing parent to this family?"))
                                 + QStringLiteral("\n\n") + FamilyText(family);
        if (UtMessageBox(owner, question,
                         spouse ? QStringLiteral("Choose Position for New Spouse")
                                : QStringLiteral("Choose Position for New Parent"),
                         kMbYesNo | kMbIconQuestion) == kIdYes)
            return family;
    }
    return nullptr;
}

// "Add child to:" one line per spouse family and a last line for a new
// family. Returns the line (0-based), -1 for Cancel.
int AskChildFamily(QWidget *owner, CIndRec *person, const QList<CFamRec *> &families)
{
    QStringList lines;
    const QString name = PersonText(person);
    for (CFamRec *family : families) {
        CIndRec *other = person->GetSpouseInFamily(family);
        lines.append(other ? name + QStringLiteral(" and ") + PersonText(other)
                           : name + QStringLiteral(" and an unknown spouse/partner"));
    }
    lines.append(families.isEmpty() ? name : name + QStringLiteral(" and another spouse/partner"));
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(QStringLiteral("Add Child"), &answer))
            return -1;
        bool ok = false;
        const int line = answer.trimmed().toInt(&ok);
        return ok && line >= 0 && line < lines.size() ? line : -1;
    }
    if (!UtCanShowModalBoxes())
        return -1;
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("AddChildDlg"));
    dialog.setWindowTitle(QStringLiteral("Add Child"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Add child to:"), &dialog));
    auto *list = new QListWidget(&dialog);
    list->addItems(lines);
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    auto *create = new QPushButton(QStringLiteral("Create New Record for Child"), &dialog);
    auto *link = new QPushButton(QStringLiteral("Link Existing Record as Child"), &dialog);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    const QString linkReason = QStringLiteral("Not available yet: linking an existing person needs the record "
                                              "picker, which is not part of this version.");
    link->setEnabled(false);
    link->setToolTip(linkReason);
    link->setStatusTip(linkReason);
    create->setDefault(true);
    buttons->addWidget(create);
    buttons->addWidget(link);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(create, &QPushButton::clicked, &dialog, [&dialog, list] {
        if (list->currentRow() >= 0)
            dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

QString PickerMissingReason()
{
    return QString::fromLatin1(AppUnavailablePrefix())
           + QStringLiteral("the family picker to choose one of several families, which is not part of this version.");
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
    CFamRec *family = nullptr;
    switch (kind) {
    case AddRelativeKind::Parent: {
        const QList<CFamRec *> families = person->GetParentFamilies();
        family = AskMissingPartnerFamily(owner, families, false);
        if (!family && !families.isEmpty()
            && UtMessageBox(owner, QStringLiteral("%1 already has parents.  Add another set?").arg(PersonText(person)),
                            QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
            return nullptr;
        break;
    }
    case AddRelativeKind::Spouse:
        family = AskMissingPartnerFamily(owner, person->GetSpouseFamilies(), true);
        break;
    case AddRelativeKind::Child: {
        const QList<CFamRec *> families = person->GetSpouseFamilies();
        // With no family there is nothing to choose: the child gets a new one.
        if (!families.isEmpty()) {
            const int line = AskChildFamily(owner, person, families);
            if (line < 0)
                return nullptr;
            family = line < families.size() ? families.at(line) : nullptr;
        }
        break;
    }
    }
    if (app)
        app->CommitAllEdits(true);
    CIndRec *added = nullptr;
    try {
        const int undoKind = kind == AddRelativeKind::Parent   ? kAddRelUndoParent
                             : kind == AddRelativeKind::Spouse ? kAddRelUndoSpouse
                                                               : kAddRelUndoChild;
        // One step for the relative, his family and his inherited surname.
        CUndoStep step(undoKind, 1);
        bool newFamily = false;
        bool cancelled = false;
        switch (kind) {
        case AddRelativeKind::Parent:
            added = person->AddParent(&family, kSexUnknown, false, &newFamily, &cancelled);
            if (added && added->GetSex() == kSexMale && LifeDateSettings::autoAddSurnames)
                added->InheritSurname(person);
            break;
        case AddRelativeKind::Spouse:
            added = person->AddSpouse(&family, false, &newFamily, &cancelled);
            break;
        case AddRelativeKind::Child:
            added = person->AddChild(&family, kSexUnknown, false, &newFamily, &cancelled);
            break;
        }
        CDataNode::BroadcastAndCommit();
    } catch (...) {
        CDataNode::BroadcastAndCommit();
        return nullptr;
    }
    if (added && app) {
        app->ShowInFocusWindow(person, kind == AddRelativeKind::Parent ? 1 : 0, added);
        app->ShowRecordInPropertyBoxEx(added, 1);
    }
    return added;
}

QString UnlinkUnavailableReason(const CIndRec *person, bool spouse)
{
    if (!person)
        return QString();
    const QList<CFamRec *> families = spouse ? person->GetSpouseFamilies() : person->GetParentFamilies();
    return families.size() > 1 ? PickerMissingReason() : QString();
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
    if (families.size() > 1)
        return false;   // the command is disabled: choosing needs the family picker
    CFamRec *family = families.first();
    const QString question = spouse ? QStringLiteral("Unlink %1 from the spouse family %2?")
                                    : QStringLiteral("Unlink %1 from the parent family %2?");
    if (UtMessageBox(owner, question.arg(PersonText(person), FamilyText(family)),
                     spouse ? QStringLiteral("Unlink From Spouse") : QStringLiteral("Unlink From Parents"),
                     kMbOkCancel | kMbIconQuestion) != kIdOk)
        return false;
    CUndoStep step(spouse ? kAddRelUndoUnlinkSpouse : kAddRelUndoUnlinkParents);
    return person->UnlinkFromFamily(family, spouse, true);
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
                CIndRec *person = app->GetCurrentIndividual();
                if (!person) {
                    UtMessageBox(frame, missing);
                    return;
                }
                AddRelativeTo(app, frame, person, kind);
            },
            [app](CCmdUI &ui) { ui.enabled = app->IsDataOpen() && app->GetCurrentIndividual(); });
    for (const bool spouse : {false, true})
        registry.AddCommand(
            spouse ? CommandId::EditUnlinkFromSpouse : CommandId::EditUnlinkFromParents,
            [app, frame, spouse] {
                CIndRec *person = app->GetCurrentIndividual();
                if (!person || !UnlinkUnavailableReason(person, spouse).isEmpty())
                    return;
                app->CommitAllEdits(true);
                UnlinkAsked(frame, person, spouse);
            },
            [app, spouse](CCmdUI &ui) {
                CIndRec *person = app->IsDataOpen() ? app->GetCurrentIndividual() : nullptr;
                ui.reason = UnlinkUnavailableReason(person, spouse);
                ui.enabled = person && ui.reason.isEmpty();
            });
}
