#pragma once

// "Select Records": builds an ordered list of records of one kind. On the
// left the sources in tabs (the records of the kind with the grid's filter
// bar; for families also the individuals, whose spouse families are taken);
// on the right the selection. ">" and a double click add the selected
// source rows, ">>" every shown row, "<" and "<<" remove; "Add using
// Query..." and "Remove using Query..." take a query's result; the order is
// the default sort or one made with Up and Down. Callers read Rows() after
// OK. No record is ever in the selection twice.
//
// Purposes: 0 general, 1 two records to merge, 2 two individuals, 3
// individuals matched to FamilySearch. A caller may set a count limit. UI
// thread only.

#include "recordlists/ui/taggridsink.h"

#include <QDialog>
#include <QHash>

#include <vector>

class CDataNode;
class CQkQuery;
class CTagGrid;
class CTreeBoxItem;
class CTypeNode;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The query chooser the selector offers (the query windows register it):
// true with the chosen query's name and kind.
using SelectorQueryChooser = bool (*)(QWidget *parent, const CTypeNode *recordType, QString *name, bool *custom);
void SetSelectorQueryChooser(SelectorQueryChooser chooser);

class CSelectorDlg : public QDialog, private CTagGridSink
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 353, kTabsId = 1312, kAddId = 1537, kAddAllId = 1543, kRemoveId = 1544,
                 kRemoveAllId = 1545, kDefaultOrderId = 1541, kCustomOrderId = 1546, kUpId = 1022, kDownId = 1023,
                 kRelativesId = 1702, kAddQueryId = 1539, kRemoveQueryId = 1542, kIndividualsGridId = 90,
                 kAvailableGridId = 87, kSelectionGridId = 89 };
    enum Purpose : int { kGeneral = 0, kMerge = 1, kTwoIndividuals = 2, kFamilySearch = 3 };

    CSelectorDlg(int recordKind, QWidget *parent = nullptr, int purpose = kGeneral);
    ~CSelectorDlg() override;

    // Most records that may be chosen (0 or less: no limit); minCount equal
    // to it asks for exactly that many.
    int maxCount = -1;
    int minCount = -1;

    // Builds the pages and grids; false when they cannot be made.
    bool Prepare();

    // ">": the selected rows of the current page (messages when asked).
    int AddSelected(bool messages = true);
    // ">>": every shown row of the current page.
    int AddAll();
    bool RemoveSelected();
    void RemoveAll();
    // Records (or, for families, individuals' spouse families) appended
    // without duplicates; the number added.
    int AddRecords(const std::vector<CDataNode *> &records);
    int RemoveRecords(const std::vector<CDataNode *> &records);
    // The query's result added to or removed from the selection (run with the
    // context record); false when it could not run.
    bool ApplyQuery(CQkQuery &query, bool remove);
    bool AddUsingQuery(bool remove);
    void MoveSelection(bool up);
    void SetDefaultOrder();
    // Shows a source page: 0 the records of the kind (or, for families, the individuals).
    void SelectPage(int page);
    void accept() override;

    // The selection's records in display order.
    std::vector<CDataNode *> Rows() const;
    int RowCount() const;
    int RecordKind() const { return m_kind; }
    CTagGrid *AvailableGrid() const { return m_available; }
    CTagGrid *IndividualsGrid() const { return m_individuals; }
    CTagGrid *SelectionGrid() const { return m_selection; }
    QTabWidget *Tabs() const { return m_tabs; }
    QRadioButton *DefaultOrderButton() const { return m_defaultOrder; }
    QRadioButton *CustomOrderButton() const { return m_customOrder; }

private:
    // CTagGridSink
    void OnSelChanged(CTagGrid *grid) override;
    bool OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part) override;
    bool CanConfigureColumns(CTagGrid *) override { return false; }

    CTagGrid *SourceGrid() const;
    // The records a source object gives: itself, or an individual's spouse families.
    void CollectFrom(CDataNode *object, std::vector<CDataNode *> &out) const;
    int Insert(const std::vector<CDataNode *> &records, bool select);
    void BuildMap(QHash<quintptr, CTreeBoxItem *> &map) const;
    void Finish(int added, bool appended);
    void UpdateButtons();
    void Refuse(const QString &text);

    int m_kind;
    int m_purpose;
    QTabWidget *m_tabs = nullptr;               // children
    CTagGrid *m_individuals = nullptr;          // families only
    CTagGrid *m_available = nullptr;
    CTagGrid *m_selection = nullptr;
    QRadioButton *m_defaultOrder = nullptr;
    QRadioButton *m_customOrder = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_addQuery = nullptr;
    QPushButton *m_removeQuery = nullptr;
    bool m_prepared = false;
};
