#pragma once

// CEventListDlg: chooses an ordered list of event and attribute types by
// moving them from lists of available facts to a list of selected facts.
// Report mode edits a report's list of event entries (a schema fact type id,
// or a custom fact by name and kind); fact-list mode edits a list of schema
// fact types. Cancel changes nothing; OK rewrites the caller's list in the
// order shown.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class CTypeNode;

// One entry of a report's event list.
struct CReportEventEntry
{
    enum CustomKind : int { kNotCustom = 0, kCustomEvent = 1, kCustomAttribute = 2 };
    int typeId = 0;          // a schema fact type (kNotCustom)
    int customKind = kNotCustom;
    QString customName;      // the custom fact's name
};

class CEventListDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 374;

    // Report mode: family selects the family facts; entries is edited (not owned).
    CEventListDlg(QWidget *parent, bool family, std::vector<CReportEventEntry> *entries);
    // Fact-list mode: nodes is edited (not owned).
    CEventListDlg(QWidget *parent, std::vector<CTypeNode *> *nodes);

    // Fills the lists; false (after the message) when they cannot be filled:
    // the dialog then ends as cancelled when shown.
    bool Initialise();

    // --- the buttons' work ---
    // Adds the selected (or all) rows of the visible available list.
    void AddSelected();
    void AddAll();
    void RemoveSelected();
    void RemoveAll();
    void MoveSelected(int delta);
    // Adds a custom entry (report mode), or selects the existing one.
    void AddCustom(const QString &name, bool event);
    // Shows the Events (0) or Attributes (1) tab.
    void SelectTab(int tab);

    QTreeWidget *AvailableList(int tab = -1) const;
    QTreeWidget *SelectedList() const { return m_selected; }
    int SelectedCount() const;
    QString SelectedRowText(int row) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Row {
        int typeId = 0;
        int customKind = 0;
        QString name;
        CTypeNode *node = nullptr;   // not owned (fact-list mode)
        QStringList cells;
    };

    void Build();
    void FillAvailable();
    void FillSelected();
    void AddRow(const Row &row);
    void AddRows(QTreeWidget *list, bool all);
    void RefreshSelected(const std::vector<int> &select);
    void UpdateButtons();
    static QTreeWidgetItem *MakeItem(QTreeWidget *list, const Row &row, int index);
    std::vector<int> SelectedIndexes(QTreeWidget *list) const;

    bool m_reportMode;
    bool m_family = false;
    std::vector<CReportEventEntry> *m_entries = nullptr;   // not owned
    std::vector<CTypeNode *> *m_nodes = nullptr;            // not owned
    bool m_initialised = false;
    bool m_initialisedOk = false;
    std::vector<Row> m_available[2];   // report mode: Events, Attributes; fact-list mode: [0]
    std::vector<Row> m_chosen;
    QTabBar *m_tabs = nullptr;            // 1312
    QStackedWidget *m_stack = nullptr;
    QTreeWidget *m_lists[2] = {};
    QTreeWidget *m_selected = nullptr;
    QPushButton *m_up = nullptr;          // 1022 "U"
    QPushButton *m_down = nullptr;        // 1023 "D"
    QPushButton *m_custom = nullptr;      // 3
};
