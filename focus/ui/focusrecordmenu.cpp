// The Focus Window's record context menu: built from the clicked person (or
// family), shown at the mouse and carried out here.

#include "focus/ui/focuswnd.h"

#include "hints/wdclient.h"
#include "hints/wdlookupsink.h"
#include "hints/wdrecord.h"

#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "propbox/panels/pedigreedlg.h"
#include "recordlists/ui/recdlgbase.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

namespace {

struct RmLetter
{
    char letter;
    const char *text;
};
const RmLetter kRmLetters[7] = {{'a', "a=adopted"}, {'b', "b=birth"}, {'d', "d=de facto"}, {'f', "f=foster"},
                                {'i', "i=illegitimate"}, {'l', "l=lds sealing"}, {'s', "s=step"}};

// Marriage status items in menu order with their status values.
struct RmStatus
{
    int command;
    int value;
    const char *text;
};
const RmStatus kRmStatuses[6] = {{716, 0, "Divorced"}, {717, 1, "Separated"}, {718, 2, "Unmarried Couple"},
                                 {719, 3, "Never Married"}, {720, 4, "Unknown"}, {715, -1, "Married (default)"}};

QAction *RmAdd(QMenu &menu, const QString &text, int command, bool enabled = true, const QString &tip = QString())
{
    QAction *a = menu.addAction(text);
    a->setData(command);
    a->setEnabled(enabled);
    if (!tip.isEmpty()) {
        a->setToolTip(tip);
        a->setStatusTip(tip);
    }
    return a;
}

// The Focus Window runs a frame command through its owner; null-safe.
void RmWaitCursor(bool on)
{
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

QString CFocusWnd::PedigreeCodeName(QChar letter)
{
    switch (letter.toLatin1()) {
    case 'a': return QStringLiteral("adopted");
    case 'd': return QStringLiteral("de facto");
    case 'f': return QStringLiteral("foster");
    case 'i': return QStringLiteral("illegitimate");
    case 'l': return QStringLiteral("lds sealing");
    case 's': return QStringLiteral("step");
    default: return QStringLiteral("birth");
    }
}

void CFocusWnd::BuildRecordMenu(QMenu &menu, CIndRec *individual, CFamRec *family, bool relationshipMenu,
                                bool unlinkChoice, CWdRec *hintEntry) const
{
    menu.setToolTipsVisible(true);
    if (individual) {
        const bool isRoot = CDataNode::GetRootIndividual() == individual;
        RmAdd(menu, QStringLiteral("Make File Root"), isRoot ? kRecordMenuDisabled : kRecordMenuMakeRoot, !isRoot,
              isRoot ? QStringLiteral("This person already is the file root.") : QString());
        menu.addSeparator();
        if (relationshipMenu && family) {
            QMenu *sub = menu.addMenu(QStringLiteral("Relationship to Parents"));
            sub->setToolTipsVisible(true);
            QString letters;
            individual->GetChildRelationship(family, &letters);
            const bool single = letters.size() == 1;
            for (const RmLetter &l : kRmLetters) {
                QAction *a = RmAdd(*sub, QString::fromLatin1(l.text), kRecordMenuRelFirst + int(&l - kRmLetters));
                a->setCheckable(true);
                a->setChecked(single && letters[0] == QLatin1Char(l.letter));
            }
            if (letters.size() == 2) {
                QAction *a = RmAdd(*sub,
                                   letters + QStringLiteral("=") + PedigreeCodeName(letters[0]) + QStringLiteral(" && ")
                                       + PedigreeCodeName(letters[1]),
                                   kRecordMenuRelPair);
                a->setCheckable(true);
                a->setChecked(true);
            }
            sub->addSeparator();
            RmAdd(*sub, QStringLiteral("More Options..."), kRecordMenuRelMore);
            RmAdd(*sub, QStringLiteral("Clear"), kRecordMenuRelClear);
            menu.addSeparator();
        }
        RmAdd(menu, QStringLiteral("Delete Record"), kRecordMenuDelete);
        if (unlinkChoice)
            RmAdd(menu, QStringLiteral("Unlink Record..."), kRecordMenuUnlink);
        else
            RmAdd(menu, QStringLiteral("Unlink Record"), family ? kRecordMenuUnlink : kRecordMenuDisabled,
                  family != nullptr,
                  family ? QString() : QStringLiteral("Right-click the person where a family links it to unlink it."));
        if (hintEntry && AreRecordHintsEnabled()) {
            menu.addSeparator();
            RmAdd(menu, QStringLiteral("Refresh Internet Matches"), kRecordMenuRefreshMatches);
            const bool popup = WdGetRecordHintPopup() != nullptr;
            RmAdd(menu, QStringLiteral("View Match Details..."), kRecordMenuMatchDetails, popup,
                  popup ? QString() : QStringLiteral("The match details window is not available yet."));
        }
        menu.addSeparator();
        RmAdd(menu, QStringLiteral("Properties"), kRecordMenuProperties);
        return;
    }
    if (!family)
        return;
    QMenu *status = menu.addMenu(QStringLiteral("Marriage Status"));
    const int current = family->GetStatus();
    for (const RmStatus &s : kRmStatuses) {
        QAction *a = RmAdd(*status, QString::fromLatin1(s.text), s.command);
        a->setCheckable(true);
        a->setChecked(current == s.value);
    }
    menu.addSeparator();
    RmAdd(menu, QStringLiteral("Properties"), kRecordMenuProperties);
}

void CFocusWnd::ShowRecordMenu(const QPoint &globalPos, CIndRec *individual, CFamRec *family, bool unlinkChoice,
                               bool relationshipMenu, CWdRec *hintEntry)
{
    try {
        int command = 0;
        if (CUtDialogScript *script = CUtDialogScript::Active()) {
            QString answer;
            if (!script->Answer(QStringLiteral("Record Menu"), &answer))
                return;
            command = answer.trimmed().toInt();
            // Only what the menu offers, enabled, can be chosen.
            QMenu menu;
            BuildRecordMenu(menu, individual, family, relationshipMenu, unlinkChoice, hintEntry);
            bool offered = false;
            std::function<void(QMenu *)> scan = [&](QMenu *m) {
                for (QAction *a : m->actions()) {
                    if (a->menu())
                        scan(a->menu());
                    else if (a->isEnabled() && a->data().toInt() == command)
                        offered = true;
                }
            };
            scan(&menu);
            if (!offered)
                return;
        } else {
            if (!UtCanShowModalBoxes())
                return;
            QMenu menu(this);
            BuildRecordMenu(menu, individual, family, relationshipMenu, unlinkChoice, hintEntry);
            if (menu.isEmpty())
                return;
            QAction *chosen = menu.exec(globalPos);
            command = chosen ? chosen->data().toInt() : 0;
        }
        OnRecordCommand(command, individual, family, unlinkChoice, hintEntry, globalPos);
    } catch (...) {
    }
}

void CFocusWnd::OnRecordCommand(int command, CIndRec *individual, CFamRec *family, bool unlinkChoice,
                                CWdRec *hintEntry, const QPoint &globalPos)
{
    switch (command) {
    case kRecordMenuRefreshMatches:
        if (hintEntry && AreRecordHintsEnabled())
            hintEntry->RefreshMatches();
        break;
    case kRecordMenuMatchDetails:
        if (CWdRecordHintPopup *popup = WdGetRecordHintPopup(); popup && individual && hintEntry
                                                                 && AreRecordHintsEnabled())
            popup->Show(nullptr, hintEntry, QRect(globalPos, QSize(1, 1)), -1, QRect(),
                        hintEntry->CountShownMatches());
        break;
    case kRecordMenuMakeRoot:
        emit frameCommandRequested(33281);
        break;
    case kRecordMenuDelete: {
        if (!individual || individual->IsDeleted())
            break;
        if (UtMessageBox(this, QStringLiteral("Careful!  Are you sure you wish to delete this record?"), QString(),
                         kMbYesNo | kMbIconQuestion)
            != kIdYes)
            break;
        RmWaitCursor(true);
        const bool opened = CUndoLog::IsRecording() && !CUndoLog::IsStepOpen();
        if (opened)
            CUndoLog::BeginStep(489, 2);
        if (CDataNode *list = individual->GetParent())
            list->DeleteChild(individual);
        CDataNode::BroadcastAndCommit();
        if (opened)
            CUndoLog::EndStep();
        RmWaitCursor(false);
        break;
    }
    case kRecordMenuUnlink:
        if (!individual)
            break;
        if (unlinkChoice) {
            const bool opened = CUndoLog::IsRecording() && !CUndoLog::IsStepOpen();
            if (opened)
                CUndoLog::BeginStep(515, 0);
            RmWaitCursor(true);
            individual->UnlinkFromParentFamily();
            RmWaitCursor(false);
            if (opened)
                CUndoLog::EndStep();
        } else if (family) {
            RmWaitCursor(true);
            family->RemoveMember(individual, true);
            RmWaitCursor(false);
        }
        break;
    case kRecordMenuProperties:
        emit propertyBoxRequested();
        break;
    default:
        if (command >= kRecordMenuRelFirst && command <= kRecordMenuRelClear) {
            if (!individual || !family)
                break;
            if (command < kRecordMenuRelPair) {
                individual->SetChildRelationship(
                    family, QString(QLatin1Char(kRmLetters[command - kRecordMenuRelFirst].letter)), true);
            } else if (command == kRecordMenuRelMore) {
                // The pedigree dialog opens on the present code; OK sets
                // the code it gives back.
                QString letters;
                individual->GetChildRelationship(family, &letters);
                CPedigreeDlg dialog(this, letters.isEmpty() ? QChar() : letters[0],
                                    letters.size() > 1 ? letters[1] : QChar());
                if (RunRecordDialog(&dialog) == QDialog::Accepted)
                    individual->SetChildRelationship(family, dialog.Letters(), true);
            } else if (command == kRecordMenuRelClear) {
                individual->SetChildRelationship(family, QString(), true);
            }
        } else if (command >= kRecordMenuMarried && command <= kRecordMenuUnknownStatus) {
            if (!family)
                break;
            for (const RmStatus &s : kRmStatuses)
                if (s.command == command)
                    family->SetStatus(s.value, true);
        }
        break;
    }
}
