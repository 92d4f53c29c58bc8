#pragma once

// The enumeration control: one value out of a list of texts, drawn by the
// control itself (a frame with the current item and a drop-down arrow) with
// its own pop-up list, CDCE_DropListBox. Filled from the field type's
// enumerated values (stored texts, shown by their display texts) or by its
// host; a pick is reported to the host before it is committed.
//
// The list is a tool window that never takes the activation or the focus:
// the keys stay with the control, which moves the list's selection, and a
// mouse press anywhere outside the list and the control closes it (an
// application event filter held by the one open list). Releasing the left
// button on the list picks the item under the mouse.
//
// Threads: user-interface thread only.

#include "propbox/datactl.h"

#include <QListWidget>
#include <QStringList>

#include <vector>

class CDataCtlEnum;
class QPainter;
class QToolButton;

// The pop-up list of an enumeration control. Made by OpenDropList, destroyed
// by CloseDropList (or with its control).
class CDCE_DropListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CDCE_DropListBox(CDataCtlEnum *owner);
    ~CDCE_DropListBox() override;
    CDataCtlEnum *Owner() const { return m_owner; }
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height) { m_itemHeight = height; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class CDataCtlEnum;
    void TrackRow(const QPoint &pos);
    CDataCtlEnum *m_owner = nullptr;
    int m_itemHeight = 16;
};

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
    // The control itself takes the keys and the focus.
    QWidget *GetEditWnd() const override;
    int GetSideButtonsWidth() const override;

    // The height of a list row (the font's text height, 16 when unknown).
    virtual int GetItemHeight() const;
    // Opens the list under the control (the host may fill or refresh the
    // items first); nothing while read-only or already open.
    virtual void OpenDropList();
    // Subclasses fill their lists here (called at the end of Create).
    virtual void FillItems() {}
    // The user picked an item: validated, offered to the host, then committed.
    virtual void OnPicked();
    virtual void OnDropListClosed() {}
    // An owner-drawn list (SetOwnerDrawList): the height of a row, and its
    // painting (the row's rectangle in the list, selected or not). The
    // defaults measure the item height and draw nothing.
    virtual int MeasureListItem(int index) const { return GetItemHeight(); }
    virtual void DrawListItem(QPainter *painter, const QRect &rect, int index, bool selected) const {}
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
    // Puts the items again into the open list after a subclass changed them.
    void ResyncItems() { SyncList(); }
    int GetItemCount() const { return int(m_items.size()); }
    // The open list; null while closed.
    CDCE_DropListBox *DropList() const { return m_list; }
    void CloseDropList();
    bool IsDropListOpen() const { return m_list != nullptr; }
    // The list's selection becomes the value and is picked; the list closes.
    void PickListSelection();
    QToolButton *DropButton() const { return m_button; }
    // The custom text shown whatever the selection (a chooser's label).
    void SetAlwaysShowText(bool on) { m_alwaysShowText = on; update(); }
    // Keyboard changes are picked at once (else they are taken when the
    // field is left).
    void SetPickOnKey(bool on) { m_pickOnKey = on; }
    void SetMaxVisibleRows(int rows) { m_maxRows = rows > 0 ? rows : 12; }
    int MaxVisibleRows() const { return m_maxRows; }
    // The list as wide as its widest item (when wider than the control), and
    // centred under the control.
    void SetWidenList(bool on) { m_widenList = on; m_widest = -1; }
    void SetCentreList(bool on) { m_centreList = on; }
    void SetCentredText(bool on) { m_centredText = on; update(); }
    // The open list shows the stored item texts ("a=adopted") while the
    // closed control shows the display texts ("a").
    void SetListShowsItemTexts(bool on) { m_listShowsItems = on; m_widest = -1; SyncList(); }
    // The text of a row of the open list.
    QString GetListText(int index) const;
    // No drop-down arrow (a cell editor): the list opens on a click or a key.
    void SetNoButton(bool on);
    // The rows are measured and drawn by MeasureListItem and DrawListItem.
    void SetOwnerDrawList(bool on) { m_ownerDraw = on; }
    bool IsOwnerDrawList() const { return m_ownerDraw; }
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void HandleFocusIn() override;
    void HandleFocusOut() override;

private:
    friend class CDCE_DropListBox;
    // The open list follows the items and the selection.
    void SyncList();
    void OnListGone(CDCE_DropListBox *list);
    void ToggleDropList();
    // True when the key was the control's.
    bool HandleEnumKey(QKeyEvent *event);
    // Moves to index by keyboard (the open list follows; picked at once with
    // the pick-on-key flag).
    void KeyToIndex(int index);
    // The nearest enabled item from index in direction step (±1); -1 when none.
    int EnabledFrom(int index, int step) const;
    void PlaceButton();

    QToolButton *m_button = nullptr;   // child window: the drop-down arrow
    CDCE_DropListBox *m_list = nullptr;
    int m_maxRows = 12;
    int m_widest = -1;                 // the widest item, measured once
    int m_wheelRest = 0;
    bool m_alwaysShowText = false;
    bool m_pickOnKey = false;
    bool m_widenList = false;
    bool m_centreList = false;
    bool m_centredText = false;
    bool m_ownerDraw = false;
    bool m_listShowsItems = false;
    QStringList m_items;
    QStringList m_display;
    bool m_hasDisplay = false;
    std::vector<void *> m_data;     // not owned: what each item stands for
    QString m_customText;
    bool m_fillFromType = true;
    int m_cur = kNoSelection;
    bool m_changed = false;
};
