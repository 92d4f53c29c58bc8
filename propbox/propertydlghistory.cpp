// The record editor window's history (Back, Forward, the recent records) and
// Go to Parent.

#include "propbox/propertydlg.h"
#include "propbox/propertydlg_p.h"
#include "propbox/datactl.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/panels/pedigreedlg.h"
#include "propbox/propboxhost.h"
#include "propbox/proppage.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"
#include "model/schema/schematypeids.h"
#include "recordlists/ui/recdlgbase.h"

#include <QAction>
#include <QMenu>

namespace {

// A page may still show a node that an undo just deleted (it is told after
// the history): such a node is kept only by the undo log, which frees it
// when a new edit drops the redo steps, so it never enters the history.
CPropGoBackRec *Checked(CPropGoBackRec *entry)
{
    if (entry && entry->HasNodeRefs())
        entry->Validate();
    return entry;
}

} // namespace

void CPropertyDlg::RecordHistory(bool reuseOnly, bool storeFocus)
{
    CQkPropPage *page = GetCurrentPage();
    const int tab = GetCurrentTab();
    if (!m_record || !page || tab < 0)
        return;
    // The file's prepared citation is reached by its own command, never
    // by going back.
    if (m_citation && m_citation == CDataNode::GetAutoCitation())
        return;
    if (storeFocus)
        RememberFocusPath();
    CPropGoBackRec *current = nullptr;
    if (m_history.GetCurrent(&current) && current && current->m_record == m_record
        && current->m_citation == m_citation) {
        if (storeFocus)
            current->SetFocusPath(m_focusPath);
        if (current->m_tabIndex == tab)
            page->UpdateGoBackRec(current);
        else if (!reuseOnly)
            m_history.Add(Checked(page->CreateGoBackRec(m_record, m_citation, tab)));
        Checked(current);
        UpdateToolBarState();
        return;
    }
    if (reuseOnly)
        return;
    if (CPropGoBackRec *entry = m_history.Add(Checked(page->CreateGoBackRec(m_record, m_citation, tab)))) {
        if (storeFocus)
            entry->SetFocusPath(m_focusPath);
    }
    UpdateToolBarState();
}

void CPropertyDlg::RecordHistoryIfValid()
{
    if (m_record && !m_record->IsDeleted())
        RecordHistory(false, false);
}

void CPropertyDlg::Navigate(bool back)
{
    if (back ? !m_history.CanStepBack() : !m_history.CanStepForward())
        return;
    CommitEdits(true);
    const bool fromNewest = back && !m_history.CanStepForward();
    RecordHistory(!fromNewest, false);
    PropDlgFlagGuard navigating(m_navigating);
    CPropGoBackRec *entry = nullptr;
    const bool stepped = back ? m_history.StepBack(&entry) : m_history.StepForward(&entry);
    UpdateToolBarState();
    if (!stepped || !entry || !entry->m_record)
        return;
    int path[4];
    std::copy(std::begin(entry->m_focusPath), std::end(entry->m_focusPath), path);
    if (!m_showing) {
        PropDlgFlagGuard showing(m_showing);
        ShowRecordCore(entry->m_record, true, nullptr, entry->m_tabIndex, entry);
    }
    CQkPropPage *page = GetCurrentPage();
    if (!page || path[0] == 0)
        return;
    // The focus goes back down the stored path of control ids.
    QWidget *found = nullptr;
    QWidget *in = page;
    for (int id : path) {
        if (id == 0)
            break;
        QWidget *next = nullptr;
        for (auto *ctl : in->findChildren<CDataCtl *>()) {
            if (ctl->GetControlId() == id) {
                next = ctl;
                break;
            }
        }
        if (!next)
            return;   // the show's focus stays
        found = in = next;
    }
    if (auto *ctl = qobject_cast<CDataCtl *>(found)) {
        QWidget *edit = ctl->GetEditWnd();
        (edit ? edit : ctl)->setFocus(Qt::OtherFocusReason);
    }
}

void CPropertyDlg::CheckHistory()
{
    const int count = m_history.GetCount();
    for (int i = 0; i < count; ++i) {
        CPropGoBackRec *entry = nullptr;
        if (!m_history.GetAt(i, &entry) || !entry || !entry->m_record || entry->m_record->IsDeleted()
            || (entry->m_citation && entry->m_citation->IsDeleted())) {
            m_history.RemoveAll();
            break;
        }
        if (entry->HasNodeRefs())
            entry->Validate();
    }
    RecordHistoryIfValid();
    UpdateToolBarState();
}

CDataNode *CPropertyDlg::GetHistoryRecord() const
{
    CPropGoBackRec *entry = nullptr;
    return m_history.GetCurrent(&entry) && entry ? entry->m_record : nullptr;
}

void CPropertyDlg::ShowRecentIndividual()
{
    // Only entries at or before the current one count: the individual the
    // user last stood on, not one reached again by going back.
    if ((m_record && m_record->GetTypeId() == TypeId::INDI) || m_history.GetCount() == 0)
        return;
    for (int i = m_history.GetCurrentIndex(); i >= 0; --i) {
        CPropGoBackRec *entry = nullptr;
        if (!m_history.GetAt(i, &entry) || !entry || !entry->m_record)
            continue;
        if (entry->m_record->GetTypeId() == TypeId::INDI && !entry->m_record->IsDeleted()) {
            ShowRecord(entry->m_record);
            return;
        }
    }
}

void CPropertyDlg::GetRecentRecords(std::vector<CDataNode *> *list, int index)
{
    for (int i = m_history.GetCount() - 1; i >= 0; --i) {
        CPropGoBackRec *entry = nullptr;
        if (!m_history.GetAt(i, &entry) || !entry || !entry->m_record)
            continue;
        if (std::find(list->begin(), list->end(), entry->m_record) != list->end())
            continue;
        if (index >= 0 && int(list->size()) == index) {
            ShowField(entry->m_record, false, false);
            return;
        }
        list->push_back(entry->m_record);
        if (list->size() == 15)
            return;
    }
}

int CPropertyDlg::AppendRecentRecords(QMenu *menu)
{
    std::vector<CDataNode *> records;
    GetRecentRecords(&records, -1);
    if (records.empty())
        return 0;
    QMenu *recent = new QMenu(tr("Recent"), menu);
    recent->setObjectName(QStringLiteral("recent"));
    for (size_t i = 0; i < records.size(); ++i) {
        QAction *a = recent->addAction(PropRecordLabel(records[i]));
        a->setData(kRecentFirstId + int(i));
    }
    menu->addSeparator();
    menu->addMenu(recent);
    return int(records.size());
}


// ---- Go to Parent ----

CFamRec *CPropertyDlg::ChooseParentFamily(CRecordNode *individual)
{
    auto *ind = dynamic_cast<CIndRec *>(individual);
    if (!ind)
        return nullptr;
    QMenu menu(this);
    std::vector<CFamRec *> families;
    for (CFamRec *fam = ind->GetNextParentFamily(); fam; fam = ind->GetNextParentFamily(fam)) {
        QString name;
        fam->GetDisplayName(name, false, false, false, false, false);
        QAction *a = menu.addAction(tr("Go to ") + name);
        a->setData(703 + int(families.size()));
        families.push_back(fam);
    }
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (QWidget *button = m_toolBar->widgetForAction(m_toolBar->findChild<QAction *>(QString::number(CmdGoToParent))))
        at = button->mapToGlobal(QPoint(0, button->height()));
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, at);
    const int index = chosen - 703;
    return index >= 0 && index < int(families.size()) ? families[size_t(index)] : nullptr;
}

void CPropertyDlg::OnGoToParent(bool altHeld)
{
    if (altHeld)
        OpenParentsWindow();
    else
        GoToParent();
}

void CPropertyDlg::GoToParent()
{
    auto *ind = dynamic_cast<CIndRec *>(m_record);
    if (!ind)
        return;
    CFamRec *family = ind->GetNextParentFamily();
    if (family && ind->GetNextParentFamily(family)) {
        family = ChooseParentFamily(ind);
        if (!family)
            return;
    }
    CDataNode *parent = family ? PropPartnerOf(family, false) : nullptr;
    if (!parent) {
        AskToAddParent(ind, family);
        return;
    }
    CPropShowOptions options;
    options.family = family;
    ShowRecord(parent, true, &options);
}

CIndRec *CPropertyDlg::AskToAddParent(CIndRec *individual, CFamRec *family)
{
    QString name;
    individual->GetDisplayText(name, 0);
    const QString text = family ? tr("No parent found in selected family.  Add one now?")
                                : tr("No parent found for %1.  Add one now?").arg(name);
    CPdAddParentDlg dialog(this, text);
    if (RunRecordDialog(&dialog) != QDialog::Accepted || dialog.Choice() == CPdAddParentDlg::ChoiceNone) {
        RestoreFocusAfterCommand();
        return nullptr;
    }
    const int choice = dialog.Choice();
    bool newFamily = false, cancelled = false;
    CIndRec *parent = nullptr;
    {
        // The parent, the family and the surname are one step.
        CUndoStep step(CQkParentDlg::kUndoCreateParent, 1);
        parent = individual->AddParent(&family, choice, choice == CPdAddParentDlg::ChoiceLinkExisting, &newFamily,
                                       &cancelled);
        if (parent && choice == CPdAddParentDlg::ChoiceFather && Prefs::autoAddSurnames)
            parent->InheritSurname(individual);
    }
    if (!parent && cancelled)
        return nullptr;
    CDataNode::BroadcastAndCommit();
    if (parent) {
        CPropShowOptions options;
        options.family = family;
        // A parent made here still needs a name: a docked box frames the field.
        ShowRecord(parent, true, &options, choice != CPdAddParentDlg::ChoiceLinkExisting);
    }
    return parent;
}
