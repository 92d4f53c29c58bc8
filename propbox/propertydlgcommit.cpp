// The record editor window's commit path: the edits of the active editor and
// of each field turned into undo steps, and the focus kept across them.

#include "propbox/propertydlg.h"
#include "propbox/propertydlg_p.h"
#include "propbox/datactl.h"
#include "propbox/propeditsink.h"
#include "propbox/proppage.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "propbox/panels/mediaviewdlg.h"
#include "propbox/panels/namesdlg.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/scrollablepanel.h"

#include <QApplication>
#include <QTimer>

void CPropertyDlg::CommitEdits(bool withCitationContext)
{
    if (m_showing || CDataNode::IsCommitRunning())
        return;
    if (m_commitEditor)
        m_commitEditor->EndEdit();
    if (m_parentsWnd)
        m_parentsWnd->CommitFields();
    if (m_namesWnd)
        m_namesWnd->CommitFields();
    if (m_sidePanel)
        m_sidePanel->CommitEdits();
    // The citations panel shows the field just committed (a field the edit
    // has only now made, a birth for a typed birth date, has citations of
    // its own from now on), not only from the next idle turn.
    if (withCitationContext && m_sidePanel && m_citationContext && m_citationEditor
        && !m_citationEditor->IsCitationPanel()) {
        CDataNode *record = nullptr;
        CDataNode *node = nullptr;
        CDataRefPath *path = nullptr;
        m_citationEditor->GetEditContext(&record, &node, &path);
        m_sidePanel->SetCurrentField(record ? record : m_record, node, path, false, false);
    }
}

void CPropertyDlg::ApplyFieldEdit(CDataNode *record, CDataCtl *ctl, bool nodeChanged)
{
    if (m_applying || !ctl || ctl->IsReadOnly() || ctl->IsEnding() || !ctl->GetRefPath() || !record)
        return;
    PropDlgFlagGuard applying(m_applying);
    CDataRefPath *path = ctl->GetRefPath();
    CDataNode *node = path->Evaluate(record);
    const CTypeNode *type = node ? node->GetFieldType() : path->GetLastFieldType();
    if (!type)
        return;
    bool changed = false;
    if (type->ValueType() == kVtFlag) {
        // A field whose presence is its value.
        if (node) {
            if (!ctl->IsEmpty())
                return;
            if (CDataNode *parent = node->GetParent())
                parent->DeleteChild(node);
            ctl->SetNode(nullptr);
        } else {
            if (ctl->IsEmpty())
                return;
            node = path->FindFirstMatch(record, false, 1);
            ctl->SetNode(node);
        }
        changed = true;
    } else if (node) {
        QString before;
        node->GetText(before);
        ctl->SetNode(node);
        node->LoadEditor(ctl, !nodeChanged, false);
        QString after;
        node->GetText(after);
        changed = node->IsChanged() || before != after;
        if (nodeChanged)
            changed = false;
    } else {
        if (ctl->IsEmpty())
            return;
        if (nodeChanged) {
            ctl->Clear();
            return;
        }
        // The field comes into being with its first value.
        node = path->FindFirstMatch(record, false, 1);
        if (node) {
            ctl->SetNode(node);
            node->LoadEditor(ctl, true, false);
        }
        changed = true;
    }
    if (!changed)
        return;
    ctl->ClearModified();
    PropDlgFlagGuard committing(m_committing);
    CDataNode::BroadcastAndCommit();
}

void CPropertyDlg::ApplyFieldEditAndReorder(CDataNode *record, CDataCtl *ctl, bool nodeChanged)
{
    const CDataRefPath *path = ctl && record ? ctl->GetRefPath() : nullptr;
    const CTypeNode *type = path ? path->GetLastFieldType() : nullptr;
    const bool date = type && type->ValueType() == kVtDate;
    const CDataNode *before = date ? path->Evaluate(record) : nullptr;
    QString old;
    if (before)
        before->GetText(old);
    ApplyFieldEdit(record, ctl, nodeChanged);
    if (!date || nodeChanged || !Prefs::enableAutoReorderEvents)
        return;
    CDataNode *after = path->Evaluate(record);
    QString now;
    if (after)
        after->GetText(now);
    CDataNode *fact = after ? after->GetParent() : nullptr;
    if (!fact || !fact->GetFieldType() || !fact->GetFieldType()->IsFact() || (after == before && now == old))
        return;
    CRecordNode *owner = fact->GetOwnerRecord();
    if (owner && owner->ReorderFacts()) {
        PropDlgFlagGuard committing(m_committing);
        CDataNode::BroadcastAndCommit();
    }
}

void CPropertyDlg::SetActiveEditor(CQkPropEditSink *editor, bool citationContext, bool mediaContext,
                                   bool focusEditor)
{
    if (!editor)
        return;
    m_commitEditor = editor;
    if (editor->IsCitationPanel()) {
        m_citationEditor = nullptr;
        m_citationContext = false;
    }
    if (m_citationMode)
        return;
    if (citationContext && !editor->IsCitationPanel()) {
        m_citationEditor = editor;
        m_citationContext = true;
    }
    if (mediaContext) {
        m_mediaEditor = editor;
        m_mediaContext = true;
        // An open media window follows the field being edited.
        if (m_mediaViewWnd)
            QTimer::singleShot(0, m_mediaViewWnd, [this] { FollowMediaEditor(); });
    }
    if (focusEditor)
        m_focusEditor = editor;
    ScheduleSidePanelUpdate();
}

void CPropertyDlg::RemoveEditor(CQkPropEditSink *editor)
{
    if (m_commitEditor == editor)
        m_commitEditor = nullptr;
    if (m_citationEditor == editor) {
        m_citationEditor = nullptr;
        m_citationContext = false;
    }
    if (m_mediaEditor == editor) {
        m_mediaEditor = nullptr;
        m_mediaContext = false;
    }
    if (m_focusEditor == editor)
        m_focusEditor = nullptr;
}

bool CPropertyDlg::FindFocus(CDataCtl **ctl) const
{
    *ctl = nullptr;
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<CDataCtl *>(w))
            *ctl = found;   // the outermost control wins
        if (w == this)
            return true;
    }
    *ctl = nullptr;
    return false;
}

int CPropertyDlg::PageMarginX() const
{
    return MulDiv(logicalDpiX(), 85, 1000);
}

int CPropertyDlg::PageMarginY() const
{
    return MulDiv(logicalDpiY(), 85, 1000);
}

void CPropertyDlg::RestoreFocus()
{
    if (!m_docked)
        activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (CQkPropPage *page = GetCurrentPage())
        page->SetInitialFocus();
}

void CPropertyDlg::RememberFocusPath()
{
    CQkPropPage *page = GetCurrentPage();
    QWidget *focus = QApplication::focusWidget();
    if (!page || !focus || focus == page)
        return;
    std::fill(std::begin(m_focusPath), std::end(m_focusPath), 0);
    // The control ids from the page down to the focused control.
    int ids[4] = {0, 0, 0, 0};
    int n = 0;
    for (QWidget *w = focus; w && w != page; w = w->parentWidget()) {
        auto *ctl = qobject_cast<CDataCtl *>(w);
        if (!ctl)
            continue;   // layout helpers (scroll area, content) carry no id
        if (n == 4 || ctl->GetControlId() == 0)
            return;
        ids[n++] = ctl->GetControlId();
    }
    for (int i = 0; i < n; ++i)
        m_focusPath[i] = ids[n - 1 - i];
}
