// The record editor window's record: showing a record or a field of one,
// the empty box, the title, and what a broadcast change does to what is shown.

#include "propbox/propertydlg.h"
#include "propbox/propertydlg_p.h"
#include "propbox/citationwindow.h"
#include "propbox/datactl.h"
#include "propbox/datactldate.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/panels/mediaviewdlg.h"
#include "propbox/panels/namesdlg.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/panels/witnessesdlg.h"
#include "propbox/propboxhost.h"
#include "propbox/proppage.h"
#include "model/records/famrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "ui/cloudiconwnd.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/ui/recordcaption.h"

#include <QPainter>
#include <QTimer>

int CPropertyDlg::ShowRecord(CDataNode *record, bool setFocus, const CPropShowOptions *options, bool highlight,
                             CDataNode *citation)
{
    CommitEdits(false);
    if (m_showing)
        return 0;
    RecordHistory(false, true);
    {
        PropDlgFlagGuard showing(m_showing);
        if (citation && m_citationMode)
            m_citation = citation;
        ShowRecordCore(record, setFocus, options);
    }
    RecordHistory(false, false);
    if (m_parentsWnd)
        m_parentsWnd->RefreshOrClose(false);
    if (m_witnessesWnd)
        m_witnessesWnd->OnRecordShown();
    if (m_namesWnd)
        m_namesWnd->SetIndividual(false);
    if (options && options->firstField) {
        if (CQkPropPage *page = GetCurrentPage()) {
            if (CDataCtl *ctl = page->GetActiveControl())
                ctl->OnFocusPlaced();
        }
    }
    if (m_docked && highlight != m_highlight)
        SetHighlight(highlight);
    UpdateToolBarState();
    return 1;
}

void CPropertyDlg::ShowRecordCore(CDataNode *record, bool setFocus, const CPropShowOptions *options, int tabIndex,
                                  CPropGoBackRec *entry)
{
    if (record && !record->IsRecord())
        record = record->GetOwnerRecord();
    if (!record) {
        if (m_record)
            ClearRecord();
        if (!isVisible())
            ShowWindowEx(true);
        UpdateTitle();
        m_syncPending = true;
        return;
    }
    m_multiple = false;
    // A date warning about the record shown so far goes with it (it stayed
    // over the next person's empty fields).
    if (record != m_record) {
        for (CDataCtlDate *date : findChildren<CDataCtlDate *>())
            date->DropTip();
        if (QWidget *tip = UiTrackingTipControl(); tip && isAncestorOf(tip))
            UiHideTrackingTip(tip);
    }
    const int kind = PropRecordKind(record);
    if (options && options->firstField)
        tabIndex = 0;
    if (m_record && kind == m_pagesKind && m_tabs->Count() > 0) {
        // Same kind: keep the pages, load the new record into them.
        m_record = record;
        RefreshAll();
        if (tabIndex >= 0 && tabIndex < m_tabs->Count() && tabIndex != m_tabs->GetCurSel())
            SelectTab(tabIndex);
    } else {
        DestroyPages();
        m_record = record;
        BuildTabs(tabIndex);
    }
    if (entry) {
        if (CQkPropPage *page = GetCurrentPage())
            page->RestoreGoBackRec(entry);
    }
    // A show that names a family (Go to Parent: the family the child came
    // from) puts the individual's main tab on that family's spouse tab.
    if (options && options->family) {
        const int mainTab = FindTabByPageKind(kPropPageIndMain);
        if (auto *main = dynamic_cast<CQkPropPageIndMain *>(mainTab >= 0 ? TabPage(mainTab) : nullptr))
            main->SelectSpouseFamily(options->family);
    }
    m_syncPending = false;
    if (m_sidePanel) {
        m_sidePanel->SetRecord(m_record);
        if (m_citationMode)
            m_sidePanel->Refresh();
    }
    UpdateTitle();
    if (!isVisible())
        ShowWindowEx(true);
    // The first field of the new record, not the one that had the focus for
    // the record shown before (the page is kept for a record of its kind).
    if (options && options->firstField)
        if (CQkPropPage *page = GetCurrentPage())
            page->ForgetActiveControl();
    if (setFocus || (options && options->firstField)) {
        PropDlgFlagGuard firstField(m_firstFieldShow);
        m_firstFieldShow = options && options->firstField;
        RestoreFocus();
    }
}


QString CPropertyDlg::TitleForRecord() const
{
    const QString title = RecordCaptionTitle(m_record);
    return title.isEmpty() ? tr("Record Properties") : title;
}

void CPropertyDlg::UpdateTitle()
{
    QString title;
    if (m_citationMode) {
        if (m_citation) {
            title = (m_prepared ? QStringLiteral("Prepared Citation: ") : QStringLiteral("Citation: "))
                    + CitationDisplayText(m_citation);
        } else {
            title = QStringLiteral("Citation Window");
        }
    } else {
        title = m_record ? TitleForRecord() : QStringLiteral("Record Properties");
    }
    if (windowTitle() != title)
        setWindowTitle(title);
    if (m_caption && m_caption->toolTip() != title) {
        // The whole caption stays readable as the tip of a narrow box.
        m_caption->setToolTip(title);
        m_caption->setText(title);
    }
}



// The letter of a record kind before its id in record labels ("[I12]").
const char kPropKindLetters[] = "IFNSRUBOPQTH";

QString PropRecordLabel(CDataNode *record)
{
    QString text;
    record->GetDisplayText(text, 0);
    const auto *rec = dynamic_cast<const CRecordNode *>(record);
    const int kind = rec ? rec->GetRecordKind() : -1;
    if (!rec || kind < 0 || kind >= int(sizeof(kPropKindLetters)) - 1)
        return text;
    return QStringLiteral("[%1%2] %3").arg(QLatin1Char(kPropKindLetters[kind])).arg(rec->GetRecordId()).arg(text);
}

// A family's partner to show its fields on (the second first when asked).
CDataNode *PropPartnerOf(CDataNode *family, bool secondFirst)
{
    auto *fam = dynamic_cast<CFamRec *>(family);
    if (!fam)
        return nullptr;
    CDataNode *first = secondFirst ? static_cast<CDataNode *>(fam->GetPartner2()) : fam->GetPartner1();
    CDataNode *second = secondFirst ? static_cast<CDataNode *>(fam->GetPartner1()) : fam->GetPartner2();
    return first ? first : second;
}

void CPropertyDlg::ShowField(CDataNode *node, bool onAllTab, bool secondPartnerFirst)
{
    if (!node || m_showing)
        return;
    RecordHistory(false, true);
    ShowFieldCore(node, onAllTab, secondPartnerFirst);
    RecordHistory(false, false);
    UpdateToolBarState();
}

void CPropertyDlg::ShowFieldCore(CDataNode *node, bool onAllTab, bool secondPartnerFirst)
{
    CommitEdits(false);
    CDataNode *record = node->IsRecord() ? node : node->GetOwnerRecord();
    CDataNode *fact = nullptr;
    if (node->GetTypeId() == TypeId::Witness && !onAllTab) {
        if (CDataNode *linked = node->GetLinkedRecord()) {
            record = linked;
            fact = node->GetParent();
        }
    }
    if (!record)
        return;
    auto showRecord = [this](CDataNode *r) {
        if (r != m_record)
            ShowRecord(r);
    };
    auto focusOn = [this](int tab, CDataNode *n) {
        if (tab < 0 || tab >= TabCount())
            tab = FindTabByPageKind(kPropPageAll);
        if (tab < 0)
            return;
        if (tab != GetCurrentTab())
            SelectTab(tab);
        if (CQkPropPage *page = TabPage(tab))
            page->FocusField(n);
    };
    if (onAllTab) {
        showRecord(record);
        focusOn(FindTabByPageKind(kPropPageAll), node);
        ShowCitationInSidePanel(node);
        return;
    }
    if (node == record) {
        if (record->GetTypeId() == TypeId::FAM) {
            if (CDataNode *partner = PropPartnerOf(record, secondPartnerFirst)) {
                showRecord(partner);
                SelectTab(FindTabByPageKind(kPropPageIndMain));
                return;
            }
        }
        showRecord(record);
        return;
    }
    if (!fact) {
        fact = node;
        while (fact->GetParent() && fact->GetParent() != record)
            fact = fact->GetParent();
    }
    // The page that shows the fact; pages not built yet fall back to the
    // tab whose layout shows the field, else the All tab.
    int pageKind = kPropPageAll;
    const int typeId = fact->GetTypeId();
    const CTypeNode *factType = fact->GetFieldType();
    if (typeId == TypeId::NOTE || typeId == TypeId::NOTEInline) {
        pageKind = kPropPageNotes;
    } else if (typeId == TypeId::OBJE || typeId == TypeId::OBJEInline) {
        pageKind = kPropPageMedia;
    } else if (typeId == TypeId::NAME || typeId == TypeId::SEX) {
        const bool firstOfIndividual = node == fact && record->GetTypeId() == TypeId::INDI
                                       && fact->GetSiblingIndex() == 0;
        pageKind = firstOfIndividual ? kPropPageIndMain : kPropPageAll;
    } else if (factType && (factType->IsEvent() || factType->IsAttribute())) {
        pageKind = kPropPageFacts;
    } else if (typeId == TypeId::TEXT) {
        pageKind = record->GetTypeId() == TypeId::NOTE ? kPropPageGeneric : kPropPageAll;
    }
    // A family's event or note is shown among a partner's (the Facts and
    // Notes tabs of an individual list the family's too); a family without
    // partners shows it itself.
    if (record->GetTypeId() == TypeId::FAM && (pageKind == kPropPageFacts || typeId == TypeId::NOTEInline))
        if (CDataNode *partner = PropPartnerOf(record, secondPartnerFirst))
            record = partner;
    showRecord(record);
    int tab = pageKind == kPropPageAll ? -1 : FindTabByPageKind(pageKind);
    if (tab < 0)
        tab = FindTabForField(node);
    focusOn(tab, node);
    ShowCitationInSidePanel(node);
}

void CPropertyDlg::ShowCitationInSidePanel(CDataNode *node)
{
    // A source citation is shown in the citations panel too: opened when
    // closed, following the page that now shows its field, with the
    // citation selected.
    if (m_citationMode || !node || node->IsRecord() || node->GetTypeId() != TypeId::SOUR)
        return;
    if (!m_sidePanel)
        ToggleSidePanel();
    auto *panel = dynamic_cast<CCitationListWnd *>(m_sidePanel.data());
    if (!panel)
        return;
    CDataNode *record = m_record;
    CDataNode *field = nullptr;
    CDataRefPath *path = nullptr;
    if (CQkPropPage *page = GetCurrentPage()) {
        SetActiveEditor(page, true, true, true);
        page->GetEditContext(&record, &field, &path);
    }
    panel->SetRecord(m_record);
    panel->SetCurrentField(record ? record : m_record, field, path, false, false);
    bool listed = false;
    for (int row = 0; row < panel->RowCount() && !listed; ++row)
        listed = panel->RowNode(row) == node;
    if (!listed) {
        // The page's field is not the one the citation belongs to (the All
        // tab's caret on the citation itself): list the citation's owner.
        panel->SetCurrentField(m_record, node->GetParent(), nullptr, false, false);
    }
    for (int row = 0; row < panel->RowCount(); ++row)
        if (panel->RowNode(row) == node) {
            panel->SelectRow(row);
            break;
        }
}

void CPropertyDlg::ShowNoRecord(bool multiple)
{
    if (m_record || m_citation || m_multiple != multiple) {
        ClearRecord();
        m_multiple = multiple;
        UpdateTitle();
        update();
        if (m_tabs)
            m_tabs->update();
    }
    // The windows that follow the record have nothing left to follow.
    CloseSideDialogs();
    UpdateToolBarState();
}

QString CPropertyDlg::EmptyBoxText() const
{
    if (m_record)
        return QString();
    if (m_citationMode)
        return tr("No citation");
    return m_multiple ? tr("Multiple record selection") : tr("No record selection");
}

void CPropertyDlg::AfterPaint(CUTabCtl *strip, QPainter *painter)
{
    if (!strip || !painter || strip->Count() > 0)
        return;
    const QString text = EmptyBoxText();
    if (text.isEmpty())
        return;
    painter->save();
    painter->setFont(m_mainFont);
    painter->setPen(palette().color(QPalette::WindowText));
    painter->drawText(strip->rect(), int(Qt::AlignCenter | Qt::TextSingleLine), text);
    painter->restore();
}

void CPropertyDlg::DropRecord()
{
    if (!m_record && !m_citation && TabCount() == 0)
        return;
    // Destroying the pages makes a focused field lose its focus: its commit
    // must find nothing to write into.
    PropDlgFlagGuard applying(m_applying);
    m_commitEditor = nullptr;
    ClearRecord();
    UpdateTitle();
    update();
}

void CPropertyDlg::ClearRecord()
{
    m_record = nullptr;
    m_citation = nullptr;
    m_prepared = false;
    DestroyPages();
    if (m_sidePanel)
        m_sidePanel->SetRecord(nullptr);
    m_multiple = false;
    m_syncPending = true;
}

void CPropertyDlg::RefreshAll()
{
    for (auto &[number, page] : m_pages)
        page->Reload();
}

void CPropertyDlg::OnIdle()
{
    if (CQkPropPage *page = GetCurrentPage(); page && isVisible())
        page->OnIdle();
}

CQkPropPage *CPropertyDlg::GetCurrentPage() const
{
    return m_tabs ? TabPage(m_tabs->GetCurSel()) : nullptr;
}

QString CPropertyDlg::HelpTopic() const
{
    const CQkPropPage *page = GetCurrentPage();
    // The general page: the page prefix with no suffix.
    return page ? page->HelpTopic(m_record, GetCurrentTab()) : QStringLiteral("PropertyBox") + QStringLiteral(".html");
}

void CPropertyDlg::ShowHelp()
{
    CPropBoxHost &host = GetPropBoxHost();
    if (host.HelpUnavailableReason().isEmpty())
        host.ShowHelpTopic(HelpTopic());
}

int CPropertyDlg::GetCurrentTab() const
{
    return m_tabs ? m_tabs->GetCurSel() : -1;
}

void CPropertyDlg::EmptyHistory()
{
    m_history.RemoveAll();
    UpdateToolBarState();
}

void CPropertyDlg::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    // The library's own Citation Window (no application finder) hears what
    // the box hears.
    if (!m_citationMode)
        if (CPropertyDlg *citationWindow = OwnCitationWindow(); citationWindow && citationWindow != this)
            citationWindow->OnUpdate(sender, hint, object);
    // The box's own commit: the field that wrote the value already shows it
    // (its page ignores the commit it makes), but the caption may have to
    // follow it (a renamed person), and so may what the other pages and the
    // page's other parts show of it (a spouse tab's caption, a fact typed on
    // the Main tab in the Facts tab's list).
    // The side panel and the side windows show the record too (the names
    // window its names, the parents window its parents): they follow it
    // like any other commit.
    if (m_committing && hint == BroadcastHint::DataChanged) {
        if (m_updating)
            return;
        PropDlgFlagGuard updating(m_updating);
        UpdateSideDialogs(sender, hint, object);
        for (auto &[number, page] : m_pages)
            page->OnUpdate(sender, hint, object);
        UpdateTitle();
        return;
    }
    if (m_updating)
        return;   // a broadcast caused by handling one
    PropDlgFlagGuard updating(m_updating);
    UpdateSideDialogs(sender, hint, object);
    switch (hint) {
    case BroadcastHint::ClearContents:
    case BroadcastHint::DataReloaded:
        // The tree is about to be emptied (another file opens, a new one
        // starts) or has just been: the box lets go of its record and every
        // control's binding at once, without writing anything. An edit still
        // open in a field was committed before the document was asked to
        // close; nothing typed afterwards may reach a record of the next file.
        DropRecord();
        EmptyHistory();
        return;
    case BroadcastHint::DataChanged:
        if ((m_record && m_record->IsDeleted()) || (m_citation && m_citation->IsDeleted())) {
            ShowNoRecord(false);
            UpdateTitle();
            EmptyHistory();
            return;
        }
        if (!CDataNode::NoPendingDeletes())
            CheckHistory();
        if (m_citationMode && m_citation && m_citation->GetLinkedRecord() != m_record) {
            // An edit moved the citation to another source: show that one.
            QTimer::singleShot(0, this, [this, citation = m_citation] {
                if (m_citation == citation && !citation->IsDeleted()) {
                    m_citation = nullptr;
                    ShowCitation(citation);
                }
            });
        }
        for (auto &[number, page] : m_pages)
            page->OnUpdate(sender, hint, object);
        UpdateTitle();
        UpdateToolBarState();
        return;
    case BroadcastHint::RecordDisplayChanged:
        if (CQkPropPage *page = GetCurrentPage())
            page->update();
        UpdateTitle();
        return;
    case BroadcastHint::NodeClipboardChanged:
        if (CQkPropPage *page = GetCurrentPage())
            page->OnUpdate(sender, hint, object);
        return;
    case BroadcastHint::PropertyBoxFontsChanged:
        RebuildFonts();
        return;
    case BroadcastHint::PropertyBoxLayoutChanged: {
        const auto *type = static_cast<const CTypeNode *>(object);
        if (type && (!m_record || m_record->GetFieldType() != type))
            return;
        FreeTabCaches();
        RebuildFonts();
        return;
    }
    default:
        // Every other hint goes to the pages (the Note Window's changes, the
        // output language ...).
        for (auto &[number, page] : m_pages)
            page->OnUpdate(sender, hint, object);
        return;
    }
}

void CPropertyDlg::UpdateSideDialogs(void *sender, BroadcastHint hint, void *object)
{
    if (m_sidePanel)
        m_sidePanel->OnUpdate(sender, int(hint), object);
    const bool emptied = hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded;
    if (m_parentsWnd) {
        if (emptied)
            CloseSideDialogs();
        else
            m_parentsWnd->OnUpdate(hint);
    }
    if (m_witnessesWnd) {
        if (emptied)
            CloseWitnesses();
        else
            m_witnessesWnd->OnUpdate(hint);
    }
    if (m_mediaViewWnd) {
        if (emptied)
            CloseMediaViewer();
        else
            m_mediaViewWnd->OnUpdate(hint);
    }
    if (m_namesWnd) {
        if (emptied)
            CloseNamesWindow();
        else
            m_namesWnd->OnBroadcast(hint);
    }
}

void CPropertyDlg::OnUpdateHidden(void *sender, BroadcastHint hint, void *object)
{
    if (hint == BroadcastHint::DataChanged && !CDataNode::NoPendingDeletes())
        CheckHistory();
    else if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded)
        EmptyHistory();
}
