#pragma once

// The contents pages of the Report Options sheet: which sections a report
// shows, the ordered items of its main (and repository) section (standard
// items shown or hidden, custom items added with their expression), which
// events and attributes it lists and the switches that shape its text.
// CRptPageContsInd serves individual summaries and family group sheets (and
// options without a report); CRptPageContsSrc every other report type with a
// contents page, each layout showing its own controls. UI thread only.

#include "report/ui/rptoptsdlg.h"
#include "report/ui/rptpagedlgs.h"

#include <QAbstractSpinBox>
#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// An ordered item list of the options in a box: Add... (custom items),
// Edit..., Delete (custom items go, standard ones are hidden) and the two
// arrows. list: the options' item list (CRptSettings::ItemList); rows of
// other tables are left out.
class CRptItemBox : public QWidget
{
    Q_OBJECT
public:
    enum : int { kColLabel, kColState, kColSpecial, kColExpression };
    CRptItemBox(QWidget *parent, int list, const QString &caption);

    void Show(const QList<CBOOL3Item> &items);
    QList<CBOOL3Item> Items() const;

    bool AddItem();
    bool EditItem();
    bool DeleteItems();
    void MoveItems(bool up);
    void UpdateEnabled();

    QTreeWidget *Box() const { return m_box; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *EditButton() const { return m_edit; }
    QPushButton *DeleteButton() const { return m_delete; }
    QPushButton *UpButton() const { return m_up; }
    QPushButton *DownButton() const { return m_down; }

    // The standard items of a list: label, and whether "Show Even If Empty"
    // applies (custom items, index -1, always may).
    static QString ItemLabel(int list, int index);
    static bool ItemAllowsShowEmpty(int list, int index);
    static QString StateText(int list, int index, int state);

private:
    QTreeWidgetItem *AddRow(const CBOOL3Item &item);
    void SetRowState(QTreeWidgetItem *row, int state);
    QList<QTreeWidgetItem *> SelectedRows() const;

    int m_list;
    QTreeWidget *m_box = nullptr;   // children
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
};

class CRptEventsBox;

class CRptPageContsInd : public CRptPage
{
    Q_OBJECT
public:
    enum : int { kTemplateIndividual = 359, kTemplateFamily = 377 };

    CRptPageContsInd(QWidget *parent, int templateId);
    void Show(const CRptSettings &options) override;
    void Take(CRptSettings &options) const override;

    int TemplateId() const { return m_template; }
    // The check box of a contents flag (null when this layout has none).
    QCheckBox *Flag(int flag) const;
    CRptItemBox *Items() const { return m_items; }
    QTreeWidget *ItemsBox() const;
    QTreeWidget *EventsBox(bool family) const;
    // 0 All, 1 List Only, 2 Exclude List.
    QRadioButton *EventsMode(bool family, int mode) const;
    QPushButton *EditListButton(bool family) const;
    QComboBox *DisplayCombo() const { return m_display; }
    QPushButton *EditButton() const;
    QPushButton *DeleteButton() const;

    bool AddItem();
    bool EditItem();
    bool DeleteItems();
    void MoveItems(bool up);
    // Edit List...: the event list dialog on the individual or family list.
    bool EditEventList(bool family);
    void UpdateEnabled();

private:
    int m_template;
    QCheckBox *m_flags[kRptFlagCount] = {};   // children; null when not on this layout
    CRptItemBox *m_items = nullptr;
    CRptEventsBox *m_events[2] = {};
    QComboBox *m_display = nullptr;
    QLabel *m_displayLabel = nullptr;
};

// The event and attribute filter of a contents page: All, List Only or
// Exclude List, the list shown (standard fact types by their names, custom
// ones marked) and Edit List... (the event list dialog).
class CRptEventsBox : public QGroupBox
{
    Q_OBJECT
public:
    CRptEventsBox(QWidget *parent, bool family, const QString &caption);
    void Show(const CRptOptsEventList &list, int mode);
    const CRptOptsEventList &List() const { return m_list; }
    int Mode() const;
    bool EditList();
    void UpdateEnabled();
    QTreeWidget *Box() const { return m_box; }
    QRadioButton *ModeButton(int mode) const { return m_modes[mode]; }
    QPushButton *EditListButton() const { return m_editList; }

private:
    void Fill();

    bool m_family;
    QTreeWidget *m_box = nullptr;   // children
    QRadioButton *m_modes[3] = {};
    QPushButton *m_editList = nullptr;
    CRptOptsEventList m_list;
};

// The generations field with its up-down arrows: the arrows and the arrow
// keys step a number from 1 to 100 ("All" steps down to 100); the text
// stays free, so that "All" can be typed.
class CRptGensSpin : public QAbstractSpinBox
{
public:
    explicit CRptGensSpin(QWidget *parent = nullptr);
    QLineEdit *Edit() const { return lineEdit(); }
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};

class CRptPageContsSrc : public CRptPage
{
    Q_OBJECT
public:
    enum : int { kTemplateSource = 389, kTemplateDescendant = 394, kTemplateAncestor = 396, kTemplateRecords = 398,
                 kTemplateDescNarrative = 430, kTemplateAncNarrative = 540, kTemplateIndNarrative = 541,
                 kTemplateHowRelated = 667 };
    // The layout of a report type; 0 when the type has none of these.
    static int TemplateOfType(int reportType);

    CRptPageContsSrc(QWidget *parent, int templateId);
    void Show(const CRptSettings &options) override;
    QString Validate(const CRptSettings &options) const override;
    void Take(CRptSettings &options) const override;

    int TemplateId() const { return m_template; }
    QCheckBox *Flag(int flag) const;
    CRptItemBox *MainItems() const { return m_main; }           // null when not on this layout
    CRptItemBox *RepositoryItems() const { return m_repo; }
    CRptEventsBox *Events(bool family) const { return m_events[family ? 1 : 0]; }
    QLineEdit *Generations() const { return m_gens; }           // null when not on this layout
    CRptGensSpin *GenerationsArrows() const { return m_gensSpin; }
    QRadioButton *Numbering(int i) const { return m_numbering[i]; }
    QRadioButton *TextLayout(int i) const { return m_layout[i]; }
    QComboBox *Relationship() const { return m_route; }
    void UpdateEnabled();

    // "All" (any case) 1000, a number as typed (0 as 1); -1 for anything else.
    static int ParseGenerations(const QString &text);

private:
    int m_template;
    QCheckBox *m_flags[kRptFlagCount] = {};   // children; null when not on this layout
    CRptItemBox *m_main = nullptr;
    CRptItemBox *m_repo = nullptr;
    CRptEventsBox *m_events[2] = {};
    QLineEdit *m_gens = nullptr;   // the text of m_gensSpin
    CRptGensSpin *m_gensSpin = nullptr;
    QRadioButton *m_numbering[5] = {};
    QRadioButton *m_layout[3] = {};
    QComboBox *m_route = nullptr;
};

// The multimedia report's Main page: nine switches (the narrative style for
// the people a picture shows with its name switches, the caption's note and
// date, record ids, dates with names, private notes and their brackets).
class CRptPageContsMedia : public CRptPage
{
    Q_OBJECT
public:
    explicit CRptPageContsMedia(QWidget *parent);
    void Show(const CRptSettings &options) override;
    void Take(CRptSettings &options) const override;
    QCheckBox *Flag(int flag) const { return flag >= 0 && flag < kRptFlagCount ? m_flags[flag] : nullptr; }
    void UpdateEnabled();

private:
    QCheckBox *m_flags[kRptFlagCount] = {};   // children; null when not on the page
};

// The multimedia report's Data Items page: the item lists of the sections it
// prints, the media record's own ("Main") and those of the individuals,
// families and sources linked to it, in one list grouped by section. Items
// are added to a section (Edit Item Details with sections), edited, deleted
// (custom) or hidden (standard) and moved within their own section only.
class CRptPageFacts : public CRptPage
{
    Q_OBJECT
public:
    enum : int { kColSection, kColLabel, kColState, kColExpression };
    enum : int { kBoxId = 1742, kAddId = 1766, kEditId = 1765, kDeleteId = 1767, kUpId = 1022, kDownId = 1023 };

    explicit CRptPageFacts(QWidget *parent);
    void Show(const CRptSettings &options) override;
    void Take(CRptSettings &options) const override;

    // The sections in display order: Main, Individual, Family, Source.
    const QList<CRptSnDets> &Sections() const { return m_sections; }
    QTreeWidget *Box() const { return m_box; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *EditButton() const { return m_edit; }
    QPushButton *DeleteButton() const { return m_delete; }
    QPushButton *UpButton() const { return m_up; }
    QPushButton *DownButton() const { return m_down; }

    // Add...: a custom item for a section (the first selected row's, else
    // chosen in the dialog), put after that section's last row.
    bool AddItem();
    // Edit...: the one selected row.
    bool EditItem();
    // Delete: custom rows go, standard ones are hidden (after asking).
    bool DeleteItems();
    // The arrows: the selected rows one place up or down within their
    // section; false (with the message) when they would leave it or belong
    // to more than one section.
    bool MoveItems(bool up);
    void UpdateEnabled();

    // A row's item list and state (its stored value: list in the upper 16
    // bits, state in the lower) and its standard item index (-1 custom).
    static int RowList(const QTreeWidgetItem *row);
    static int RowState(const QTreeWidgetItem *row);
    static int RowIndex(const QTreeWidgetItem *row);

private:
    const CRptSnDets *SectionOfList(int list) const;
    // A row for the item at the position (-1 at the end); null when the
    // item cannot be shown (an index outside its table, or no section).
    QTreeWidgetItem *AddRow(int at, int list, const CBOOL3Item &item);
    void SetRowState(QTreeWidgetItem *row, int state);
    QList<QTreeWidgetItem *> SelectedRows() const;

    QList<CRptSnDets> m_sections;
    QTreeWidget *m_box = nullptr;   // children
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
};
