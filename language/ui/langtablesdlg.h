#pragma once

// CQkLangPackTablesDlg: a pack's three translation tables (miscellaneous
// texts, attribute values, places), one at a time, with New, Edit, Delete
// and moves; every change is written to the table file at once.
// CQkLangTransItemDlg edits one item of it.

#include "language/packs/langfiles.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class CQkLangPackTablesDlg : public QDialog
{
    Q_OBJECT
public:
    // Table kinds.
    enum Kind { Misc = 1, Attr = 2, Place = 3 };

    CQkLangPackTablesDlg(QWidget *parent, const QString &packId);

    void SetKind(int kind);
    int Kind() const { return m_kind; }
    const QList<CLangTransItem> &Items() const { return m_items; }
    QTreeWidget *List() const { return m_list; }
    QLabel *EmptyText() const { return m_empty; }
    // The last selected row's item (file index); -1 when none is selected
    // or the list is sorted (a new item then goes to the end).
    int InsertionItem() const;
    QPushButton *Button(int id) const;

    // The item operations of the item dialog. Rows are the list's rows (in
    // their shown order); an item is known by its index in file order.
    int RowCount() const;
    int ItemOfRow(int row) const;
    int RowOfItem(int item) const;
    // Inserts after the item (at the end for -1 or while sorted); the new index.
    int InsertItem(int after, const CLangTransItem &item);
    void RemoveItem(int item);
    void UpdateItem(int item, const CLangTransItem &value);
    // Another item than except with the same from and special case (ignoring its case).
    bool HasDuplicate(const CLangTransItem &value, int except) const;
    void SelectItem(int item);
    // Writes the table file; false (after "Language pack not found") when the pack is gone.
    bool Save();
    bool IsSorted() const { return m_sorted; }

    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnMove(int step);
    void OnUnsorted();
    // Add Missing Attribute Values (attribute table) or Citation Text
    // (miscellaneous table): from the open project.
    void OnAddMissing();

private:
    QString tablePath() const;
    QString tableName() const;
    void load();
    void fillList(int selectItem);
    void updateButtons();
    QList<int> selectedItems() const;
    void fitColumns();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString m_packId;
    int m_kind = Misc;
    QList<CLangTransItem> m_items;
    QStringList m_preamble;   // the file's comment lines, kept at its top
    bool m_sorted = false;
    QTreeWidget *m_list = nullptr;
    QCheckBox *m_unsorted = nullptr;
    QLabel *m_empty = nullptr;   // "No Translations" over the empty list
    QRadioButton *m_kinds[3] = {};
};

class CQkLangTransItemDlg : public QDialog
{
    Q_OBJECT
public:
    // item: the item to update; -1 opens in create mode, new items going
    // after the last selected row of the tables (at the end when none is
    // selected or the list is sorted).
    CQkLangTransItemDlg(CQkLangPackTablesDlg *tables, int item);

    bool IsCreateMode() const { return m_create; }
    // The current item (file index), -1 for none. In create mode a new item
    // goes after it, and the item just created becomes it.
    int CurrentItem() const { return m_item; }
    QLineEdit *From() const { return m_from; }
    QLineEdit *To() const { return m_to; }
    QLineEdit *Custom() const { return m_custom; }
    QComboBox *Special() const { return m_special; }
    // The dialog's buttons: Create/Save, Clear/Delete, moves.
    bool OnCreateOrSave();
    void OnClearOrDelete();
    // Previous (-1) and Next (1): false when the user stayed.
    bool OnMove(int step);
    void SetCreateMode(bool create);

    void reject() override;

private:
    CLangTransItem fields() const;
    // Whether the fields differ from the current item (update mode).
    bool changed() const;
    // Asks "Save changes?" when changed; false when the user stays.
    bool leaveItem();
    void showItem();

    CQkLangPackTablesDlg *m_tables;
    int m_item;
    bool m_create;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QComboBox *m_special = nullptr;
    QLineEdit *m_custom = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QRadioButton *m_createRadio = nullptr;
    QRadioButton *m_updateRadio = nullptr;
};
