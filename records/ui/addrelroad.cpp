#include "records/ui/addrelroad.h"

#include "records/ui/addreldlgs.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <QList>

namespace {

// Undo kinds of the roads: the record operations' own, so that the step
// reads the same whichever of them opens it. The argument places the
// relative's record id in the description.
struct AddRelUndo
{
    int kind;
    int argument;
};

AddRelUndo UndoFor(AddRelativeKind kind, bool link)
{
    switch (kind) {
    case AddRelativeKind::Parent:
        return link ? AddRelUndo{502, 4} : AddRelUndo{499, 1};
    case AddRelativeKind::Spouse:
        return link ? AddRelUndo{504, 4} : AddRelUndo{501, 1};
    case AddRelativeKind::Child:
        break;
    }
    return link ? AddRelUndo{503, 5} : AddRelUndo{500, 1};
}

bool HasFreeSlot(const CFamRec *family)
{
    CIndRec *husband = nullptr;
    CIndRec *wife = nullptr;
    family->GetPartners(&husband, &wife);
    return !husband || !wife;
}

// The first family, in link order, that the user agrees to complete; null
// when none (a new family is made).
CFamRec *AskMissingPartnerFamily(QWidget *owner, const QList<CFamRec *> &families, bool spouse)
{
    for (CFamRec *family : families) {
        if (!HasFreeSlot(family))
            continue;
        CAddRelMissingParDlg dialog(owner);
        dialog.m_pFamily = family;
        dialog.m_nMode = spouse ? CAddRelMissingParDlg::kSpouseMode : CAddRelMissingParDlg::kParentMode;
        if (RunAddRelQuestion(&dialog) == kAddRelYesCreate)
            return family;
    }
    return nullptr;
}

} // namespace

AddRelativeOutcome RunAddRelativeRoad(QWidget *owner, CIndRec *person, AddRelativeKind kind, bool autoAddSurnames)
{
    AddRelativeOutcome outcome;
    if (!person)
        return outcome;
    try {
        CFamRec *family = nullptr;
        int answer = kAddRelCancel;
        switch (kind) {
        case AddRelativeKind::Parent: {
            const QList<CFamRec *> families = person->GetParentFamilies();
            family = AskMissingPartnerFamily(owner, families, false);
            if (!family && !families.isEmpty()
                && UtMessageBox(owner,
                                QStringLiteral("%1 already has parents.  Add another set?")
                                    .arg(AddRelPersonText(person)),
                                QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
                return outcome;
            CAddRelCreateOrLinkDlg dialog(owner);
            dialog.m_nMode = CAddRelCreateOrLinkDlg::kParentMode;
            dialog.m_pIndividual = person;
            answer = RunAddRelQuestion(&dialog);
            break;
        }
        case AddRelativeKind::Spouse: {
            family = AskMissingPartnerFamily(owner, person->GetSpouseFamilies(), true);
            CAddRelCreateOrLinkDlg dialog(owner);
            dialog.m_nMode = CAddRelCreateOrLinkDlg::kSpouseMode;
            dialog.m_pIndividual = person;
            answer = RunAddRelQuestion(&dialog);
            break;
        }
        case AddRelativeKind::Child: {
            CAddRelChooseFamDlg dialog(owner);
            dialog.m_pIndividual = person;
            answer = RunAddRelQuestion(&dialog);
            family = dialog.m_pFamily;
            break;
        }
        }
        if (answer != kAddRelYesCreate && answer != kAddRelNoLink)
            return outcome;
        outcome.answered = true;
        const bool link = answer == kAddRelNoLink;
        CIndRec *added = nullptr;
        {
            // One step for the relative, his family and his inherited surname.
            const AddRelUndo undo = UndoFor(kind, link);
            CUndoStep step(undo.kind, undo.argument);
            bool newFamily = false;
            bool cancelled = false;
            switch (kind) {
            case AddRelativeKind::Parent:
                added = person->AddParent(&family, kSexUnknown, link, &newFamily, &cancelled);
                if (added && autoAddSurnames && added->GetSex() == kSexMale)
                    added->InheritSurname(person);
                break;
            case AddRelativeKind::Spouse:
                added = person->AddSpouse(&family, link, &newFamily, &cancelled);
                break;
            case AddRelativeKind::Child:
                added = person->AddChild(&family, kSexUnknown, link, &newFamily, &cancelled);
                break;
            }
        }
        CDataNode::BroadcastAndCommit();
        outcome.added = added;
        outcome.family = added ? family : nullptr;
    } catch (...) {
        // The road ends with what was made committed, and no word.
        CDataNode::BroadcastAndCommit();
        outcome.added = nullptr;
    }
    return outcome;
}
