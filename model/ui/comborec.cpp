// The record chooser combo: its list of records at hand and the "Browse..."
// road to the pickers above this library.

#include "model/ui/comborec.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "recordlists/recentrecords.h"

namespace {

CQkComboRecUiSink g_defaultComboRecUiSink;
CQkComboRecUiSink *g_comboRecUiSink = nullptr;

int KindOf(const CDataNode *record)
{
    auto *r = dynamic_cast<const CRecordNode *>(record);
    return r ? r->GetRecordKind() : -1;
}

CDataNode *RecordAt(const QComboBox *combo, int index)
{
    return reinterpret_cast<CDataNode *>(combo->itemData(index).value<quintptr>());
}

} // namespace

void SetComboRecUiSink(CQkComboRecUiSink *sink)
{
    g_comboRecUiSink = sink;
}

CQkComboRecUiSink &GetComboRecUiSink()
{
    return g_comboRecUiSink ? *g_comboRecUiSink : g_defaultComboRecUiSink;
}

CQkComboRec::CQkComboRec(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    connect(this, &QComboBox::activated, this, [this](int) { OnSelChange(); });
}

QString CQkComboRec::EntryText(const CDataNode *record)
{
    if (!record)
        return QString();
    if (auto *person = dynamic_cast<const CIndRec *>(record)) {
        DisplayNameOptions options;
        options.lifeDates = true;
        options.recordId = true;
        return person->GetDisplayName(options);
    }
    QString text;
    if (auto *family = dynamic_cast<const CFamRec *>(record)) {
        family->GetDisplayName(text, false, false, false, false, true);
        return text;
    }
    record->GetDisplayText(text, 0);
    return text;
}

bool CQkComboRec::PassesSexFilter(const CDataNode *record) const
{
    if (m_sexFilter == 3)
        return true;
    auto *person = dynamic_cast<const CIndRec *>(record);
    return person && person->GetSex() == m_sexFilter;
}

void CQkComboRec::AddRecentRecords(int kind)
{
    if (kind != 0)
        return;
    for (CDataNode *record : GetRecentRecordList(0))
        if (FindRecord(record) < 0 && PassesSexFilter(record))
            AddRecord(record, true, false);
    CDataNode *root = CDataNode::GetRootIndividual();
    if (root && FindRecord(root) < 0 && PassesSexFilter(root))
        AddRecord(root, true, false);
}

void CQkComboRec::Fill(int kind, CQkComboRecSink *sink, bool withBrowse, bool selectCurrent, bool withDefault)
{
    clear();
    m_hasBrowse = m_hasDefault = false;
    m_lastSel = -1;
    m_kind = kind >= 0 && kind < kKinds ? kind : -1;
    AddRecentRecords(m_kind);
    if (withDefault) {
        if (m_defaultCaption.isEmpty())
            m_defaultCaption = QStringLiteral("Default");
        addItem(m_defaultCaption, QVariant::fromValue<quintptr>(0));
        m_hasDefault = true;
    }
    if (withBrowse) {
        addItem(QStringLiteral("Browse..."), QVariant::fromValue<quintptr>(0));
        m_hasBrowse = true;
    }
    setCurrentIndex(-1);
    if (selectCurrent && m_kind >= 0) {
        CDataNode *current = GetComboRecUiSink().CurrentRecord();
        if (current && KindOf(current) == m_kind && (m_kind != 0 || PassesSexFilter(current)))
            AddRecord(current, false, true);
    }
    m_sink = sink;
    m_filled = true;
}

void CQkComboRec::AddRecord(CDataNode *record, bool append, bool select)
{
    if (!record) {
        if (select) {
            setCurrentIndex(-1);
            m_lastSel = -1;
        }
        return;
    }
    int index = FindRecord(record);
    if (append) {
        if (index < 0) {
            index = RecordEntries();
            insertItem(index, EntryText(record), QVariant::fromValue(reinterpret_cast<quintptr>(record)));
        }
    } else {
        RemoveRecord(record);
        index = 0;
        insertItem(0, EntryText(record), QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    }
    if (select) {
        setCurrentIndex(index);
        m_lastSel = index;
    }
}

CDataNode *CQkComboRec::GetSelectedRecord() const
{
    const int index = currentIndex();
    return index >= 0 ? RecordAt(this, index) : nullptr;
}

int CQkComboRec::FindRecord(const CDataNode *record) const
{
    if (!record)
        return -1;
    for (int i = 0; i < count(); ++i)
        if (RecordAt(this, i) == record)
            return i;
    return -1;
}

void CQkComboRec::RemoveRecord(const CDataNode *record)
{
    if (!record)
        return;
    for (int i = count() - 1; i >= 0; --i)
        if (RecordAt(this, i) == record)
            removeItem(i);
}

void CQkComboRec::RemoveAllRecords()
{
    for (int i = count() - 1; i >= 0; --i)
        if (RecordAt(this, i))
            removeItem(i);
}

void CQkComboRec::RemoveDeletedRecords()
{
    if (CDataNode::NoPendingDeletes())
        return;
    for (int i = count() - 1; i >= 0; --i) {
        CDataNode *record = RecordAt(this, i);
        if (record && record->IsDeleted())
            removeItem(i);
    }
}

void CQkComboRec::SelectRecord(CDataNode *record)
{
    const int kind = KindOf(record);
    if (record && (kind == m_kind || IsKindAllowed(kind, false))) {
        try {
            AddRecord(record, false, true);
        } catch (...) {
        }
        return;
    }
    setCurrentIndex(-1);
}

void CQkComboRec::AddRecordIfKind(CDataNode *record, bool append, bool select)
{
    if (record && (m_kind == -1 || m_kind == KindOf(record)))
        AddRecord(record, append, select);
}

void CQkComboRec::SelectDefault()
{
    if (!m_hasDefault)
        return;
    const int index = count() - (m_hasBrowse ? 2 : 1);
    setCurrentIndex(index);
    m_lastSel = index;
}

void CQkComboRec::AllowAllKinds(bool withHeader)
{
    m_kind = -1;
    m_allowed.fill(true);
    m_allowed[kRecordKindCount - 1] = withHeader;
}

void CQkComboRec::ResetKinds()
{
    m_kind = -1;
    m_allowed.fill(false);
    RemoveAllRecords();
}

void CQkComboRec::AllowKind(int kind, bool resetFirst)
{
    if (resetFirst)
        ResetKinds();
    if (kind < 0 || kind >= kKinds)
        return;
    AddRecentRecords(kind);
    m_allowed[size_t(kind)] = true;
}

bool CQkComboRec::IsKindAllowed(int kind, bool exclusive) const
{
    if (kind < 0 || kind >= kKinds || !m_allowed[size_t(kind)])
        return false;
    if (exclusive)
        for (int k = 0; k < kKinds; ++k)
            if (k != kind && m_allowed[size_t(k)])
                return false;
    return true;
}

bool CQkComboRec::IsBrowseIndex(int index) const
{
    return m_hasBrowse && index >= 0 && index == count() - 1;
}

void CQkComboRec::MoveToTop(CDataNode *record)
{
    AddRecord(record, false, true);
    m_lastSel = 0;
}

void CQkComboRec::RestoreLastSelection()
{
    if (m_lastSel >= 0 && m_lastSel < count() && !IsBrowseIndex(m_lastSel)) {
        setCurrentIndex(m_lastSel);
    } else {
        setCurrentIndex(-1);
        m_lastSel = -1;
    }
}

void CQkComboRec::OnSelChange()
{
    const int index = currentIndex();
    if (!m_filled || index < 0)
        return;
    if (CDataNode *record = RecordAt(this, index)) {
        MoveToTop(record);
        if (m_sink)
            m_sink->OnComboRecSelChanged(this);
        return;
    }
    if (IsBrowseIndex(index)) {
        setCurrentIndex(-1);
        int kind = m_kind;
        if (kind < 0) {
            QList<int> allowed;
            for (int k = 0; k < kKinds; ++k)
                if (m_allowed[size_t(k)])
                    allowed << k;
            if (allowed.size() == 1) {
                kind = allowed.first();
            } else {
                if (allowed.isEmpty())
                    for (int k = 0; k <= 10; ++k)
                        allowed << k;
                kind = GetComboRecUiSink().ChooseRecordKind(window(), allowed);
                if (kind < 0 || kind >= kKinds) {
                    RestoreLastSelection();
                    return;
                }
            }
        }
        CDataNode *picked = GetComboRecUiSink().PickRecord(window(), kind, kind == 0 ? m_sexFilter : 3);
        if (picked && picked->IsRecord() && !picked->IsDeleted()) {
            AddRecentRecord(picked);
            MoveToTop(picked);
        } else {
            RestoreLastSelection();
        }
        if (m_sink)
            m_sink->OnComboRecSelChanged(this);
        return;
    }
    // The default entry.
    m_lastSel = index;
    if (m_sink)
        m_sink->OnComboRecSelChanged(this);
}
