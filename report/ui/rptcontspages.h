#pragma once

// The contents page of the Report Options sheet for individual summaries and
// family group sheets (and options without a report): which sections the
// report shows, the ordered items of its main section (standard items shown
// or hidden, custom items added with their expression), which events and
// attributes it lists and the switches that shape its text. The two layouts
// differ in their sections and captions. UI thread only.

#include "report/ui/rptoptsdlg.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class CRptPageContsInd : public CRptPage
{
    Q_OBJECT
public:
    enum : int { kTemplateIndividual = 359, kTemplateFamily = 377 };
    // Columns of the items box.
    enum : int { kColLabel, kColState, kColSpecial, kColExpression };

    CRptPageContsInd(QWidget *parent, int templateId);
    void Show(const CRptSettings &options) override;
    void Take(CRptSettings &options) const override;

    int TemplateId() const { return m_template; }
    // The check box of a contents flag (null when this layout has none).
    QCheckBox *Flag(int flag) const;
    QTreeWidget *ItemsBox() const { return m_items; }
    QTreeWidget *EventsBox(bool family) const { return m_events[family ? 1 : 0]; }
    // 0 All, 1 List Only, 2 Exclude List.
    QRadioButton *EventsMode(bool family, int mode) const { return m_modes[family ? 1 : 0][mode]; }
    QComboBox *DisplayCombo() const { return m_display; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *EditButton() const { return m_edit; }
    QPushButton *DeleteButton() const { return m_delete; }
    QPushButton *UpButton() const { return m_up; }
    QPushButton *DownButton() const { return m_down; }
    QPushButton *EditListButton(bool family) const { return m_editList[family ? 1 : 0]; }

    // Add...: a custom item from the item dialog, appended and selected.
    bool AddItem();
    // Edit...: the one selected row in the item dialog.
    bool EditItem();
    // Delete: custom rows go, standard rows are hidden, after the question.
    bool DeleteItems();
    // The selected rows one place up or down.
    void MoveItems(bool up);
    // Edit List...: the event list dialog on the individual or family list.
    bool EditEventList(bool family);
    void UpdateEnabled();

    // The standard individual items: label, and whether "Show Even If
    // Empty" applies.
    static QString ItemLabel(int index);
    static bool ItemAllowsShowEmpty(int index);
    // The text of a state for a row (custom rows allow every state).
    static QString StateText(int index, int state);

private:
    QTreeWidgetItem *AddItemRow(const CBOOL3Item &item);
    void SetRowState(QTreeWidgetItem *row, int state);
    void FillEvents(bool family);
    QList<QTreeWidgetItem *> SelectedRows() const;

    int m_template;
    QCheckBox *m_flags[kRptFlagCount] = {};   // children; null when not on this layout
    QTreeWidget *m_items = nullptr;
    QTreeWidget *m_events[2] = {};
    QRadioButton *m_modes[2][3] = {};
    QComboBox *m_display = nullptr;
    QLabel *m_displayLabel = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_editList[2] = {};
    CRptOptsEventList m_eventLists[2];
};
