#pragma once

// The enumeration control: one value out of a list of texts, shown as a
// drop-down list. Filled from the field type's enumerated values (stored
// texts, shown by their display texts) or by its host; a pick is reported to
// the host before it is committed. The drop-down is the toolkit's combo box.
//
// Threads: user-interface thread only.

#include "propbox/datactl.h"

#include <QStringList>

#include <vector>

class QComboBox;

class CDataCtlEnum : public CDataCtl
{
    Q_OBJECT
public:
    static constexpr int kNoSelection = -1;
    static constexpr int kCustomText = -2;

    CDataCtlEnum();
    ~CDataCtlEnum() override;

    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void Clear() override;
    void SetReadOnly(bool readOnly) override;
    bool IsEmpty() const override { return m_cur < 0; }
    bool IsModified() const override { return m_changed; }
    QWidget *GetEditWnd() const override;

    // Subclasses fill their lists here (called at the end of Create).
    virtual void FillItems() {}
    // The user picked an item: validated, offered to the host, then committed.
    virtual void OnPicked();
    virtual void OnSelectionSet() {}
    // Items a subclass offers but the user cannot pick yet, with their tips.
    virtual bool IsItemEnabled(int) const { return true; }
    virtual QString ItemTip(int) const { return QString(); }

    int AddItem(const QString &text);
    int InsertItem(int index, const QString &text);
    void RemoveItem(int index);
    // Case-insensitive, against the display texts when there are any.
    int FindItem(const QString &text) const;
    QString GetItemText(int index) const;
    QString GetDisplayText(int index) const;
    void *GetItemData(int index) const;
    int SetItemData(int index, void *data);
    // The display texts, kept parallel to the items (made empty on first use).
    QStringList &GetDisplayItems();
    void SetCustomText(const QString &text);
    void SetFillFromType(bool on) { m_fillFromType = on; }
    void ResetItems();
    // Puts the items again into the drop-down after a subclass changed them.
    void ResyncItems() { SyncCombo(); }
    int GetItemCount() const { return int(m_items.size()); }
    QComboBox *Combo() const { return m_combo; }
    // The item shown, by its place in the list (the value face's selection
    // may stand for something else in a subclass).
    int SelectedItem() const { return m_cur; }
    void SelectItem(int index);

    // CValueEditor
    int GetKind() const override { return KindEnum; }
    QString GetText() const override;
    void SetText(const QString &text) override;
    int GetCurSel() const override { return m_cur; }
    void SetCurSel(int index) override;
    void ClearChanged() override { m_changed = false; }
    void ClearModified() override { m_changed = false; }

private:
    // Puts the items and the selection into the combo box.
    void SyncCombo();

    QComboBox *m_combo = nullptr;   // child window
    QStringList m_items;
    QStringList m_display;
    bool m_hasDisplay = false;
    std::vector<void *> m_data;     // not owned: what each item stands for
    QString m_customText;
    bool m_fillFromType = true;
    int m_cur = kNoSelection;
    bool m_changed = false;
    bool m_syncing = false;
};
