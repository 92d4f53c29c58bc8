#include "propbox/datactlenum.h"

#include "core/geometry.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStandardItemModel>

CDataCtlEnum::CDataCtlEnum() = default;
CDataCtlEnum::~CDataCtlEnum() = default;

bool CDataCtlEnum::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                          CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtl::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlEnum"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("combo"));
    m_combo->setEditable(false);
    m_combo->setMaxVisibleItems(12);
    m_combo->setFrame(style != StyleInCell);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);
    setFocusProxy(m_combo);
    WatchWindow(m_combo);
    if (m_fillFromType) {
        if (const CTypeNode *type = GetFieldType()) {
            const int n = type->GetEnumValueCount();
            for (int i = 0; i < n; ++i) {
                AddItem(type->GetEnumValueText(i, false));
                GetDisplayItems()[i] = type->GetEnumValueText(i, true);
            }
        }
    }
    FillItems();
    SyncCombo();
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (m_syncing || IsReadOnly())
            return;
        SelectItem(index);
        OnPicked();
    });
    return true;
}

void CDataCtlEnum::SyncCombo()
{
    if (!m_combo)
        return;
    m_syncing = true;
    // The items are rebuilt only when they differ: a reload while the list is
    // open (the field's own commit, the box's refresh) must not empty the
    // list under the user's mouse, which closes it and takes a second click.
    bool same = m_combo->count() == GetItemCount();
    for (int i = 0; same && i < GetItemCount(); ++i)
        same = m_combo->itemText(i) == GetDisplayText(i);
    if (!same) {
        m_combo->clear();
        for (int i = 0; i < GetItemCount(); ++i)
            m_combo->addItem(GetDisplayText(i));
        auto *items = qobject_cast<QStandardItemModel *>(m_combo->model());
        for (int i = 0; items && i < GetItemCount(); ++i) {
            if (QStandardItem *item = items->item(i); item && !IsItemEnabled(i)) {
                item->setEnabled(false);
                item->setToolTip(ItemTip(i));
            }
        }
    }
    const QString placeholder = m_cur == kCustomText ? m_customText : QString();
    if (m_combo->placeholderText() != placeholder)
        m_combo->setPlaceholderText(placeholder);
    const int index = m_cur >= 0 ? m_cur : -1;
    if (m_combo->currentIndex() != index)
        m_combo->setCurrentIndex(index);
    m_syncing = false;
}

void CDataCtlEnum::Clear()
{
    if (m_combo)
        m_combo->hidePopup();
    m_cur = kNoSelection;
    SyncCombo();
}

void CDataCtlEnum::SetReadOnly(bool readOnly)
{
    CDataCtl::SetReadOnly(readOnly);
    if (m_combo)
        m_combo->setEnabled(!readOnly);
}

QWidget *CDataCtlEnum::GetEditWnd() const
{
    // The combo box takes the keys and the focus for the control.
    return m_combo;
}

void CDataCtlEnum::OnPicked()
{
    CDataCtlSink *sink = GetSink();
    if (!sink)
        return;
    if (ValidateWithHost()) {
        if (sink->OnEnumSelChanged(this))
            return;
        const bool was = IsBusyFlag();
        SetBusyFlag(true);
        sink->OnCtlCommit(this, nullptr, true, false);
        SetBusyFlag(was);
        m_changed = false;
        return;
    }
    // Refused: the stored value comes back.
    if (CDataNode *node = GetNode()) {
        try {
            node->LoadEditor(this, false, true);
        } catch (...) {
        }
    }
}

int CDataCtlEnum::AddItem(const QString &text)
{
    return InsertItem(-1, text);
}

int CDataCtlEnum::InsertItem(int index, const QString &text)
{
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    m_items.insert(index, text);
    m_data.insert(m_data.begin() + index, nullptr);
    if (m_hasDisplay)
        m_display.insert(index, text);
    if (m_cur >= index)
        ++m_cur;
    SyncCombo();
    return index;
}

void CDataCtlEnum::RemoveItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_items.removeAt(index);
    m_data.erase(m_data.begin() + index);
    if (m_hasDisplay)
        m_display.removeAt(index);
    if (m_cur == index)
        m_cur = kNoSelection;
    else if (m_cur > index)
        --m_cur;
    SyncCombo();
}

int CDataCtlEnum::FindItem(const QString &text) const
{
    const QStringList &list = m_hasDisplay ? m_display : m_items;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString CDataCtlEnum::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index] : QString();
}

QString CDataCtlEnum::GetDisplayText(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return QString();
    return m_hasDisplay ? m_display[index] : m_items[index];
}

void *CDataCtlEnum::GetItemData(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_data[size_t(index)] : nullptr;
}

int CDataCtlEnum::SetItemData(int index, void *data)
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    m_data[size_t(index)] = data;
    return index;
}

QStringList &CDataCtlEnum::GetDisplayItems()
{
    if (!m_hasDisplay) {
        m_display = m_items;
        m_hasDisplay = true;
    }
    return m_display;
}

void CDataCtlEnum::SetCustomText(const QString &text)
{
    m_customText = text;
    SyncCombo();
}

void CDataCtlEnum::ResetItems()
{
    Clear();
    m_items.clear();
    m_display.clear();
    m_data.clear();
    SyncCombo();
}

QString CDataCtlEnum::GetText() const
{
    if (m_cur == kCustomText)
        return m_customText;
    return GetDisplayText(m_cur);
}

void CDataCtlEnum::SetText(const QString &text)
{
    // Text-like loads select the item with that text, or show it as custom text.
    const int index = FindItem(text);
    if (index >= 0 || text.isEmpty()) {
        SelectItem(index);
    } else {
        m_customText = text;
        SelectItem(kCustomText);
    }
}

void CDataCtlEnum::SetCurSel(int index)
{
    SelectItem(index);
}

void CDataCtlEnum::SelectItem(int index)
{
    if ((index < 0 && index != kCustomText) || index >= GetItemCount())
        index = kNoSelection;
    const bool changed = index != m_cur;
    m_cur = index;
    OnSelectionSet();
    SyncCombo();
    update();
    if (changed)
        m_changed = true;
}
