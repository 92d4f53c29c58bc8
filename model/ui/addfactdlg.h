#pragma once

// CAddFactDlg ("Fact Types"): lists the event and attribute definitions of all
// fact sets. It is both the manager of fact types (opened from the Tools menu:
// no record, no sink, management layout) and the picker from which the Facts
// tab of the Property Box adds facts to a record (with the record and its
// CAddFactDlgSink, compact adding layout).
//
// Every change goes through the fact-set list (model/facts/factset.h): new
// fact types through CreateCustomFactType, copies through CopyFactTypeToSet,
// deletions through DeleteFactType, edits through CFactType's own saving. The
// schema is bound again after each change and the views are told
// (RecordDisplayChanged and FactTypesAdded).

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CAddFactDlg;
class CFactSet;
class CFactType;
class CRecordNode;
class CTypeNode;

// What the Facts tab does with the dialog's selection.
class CAddFactDlgSink
{
public:
    virtual ~CAddFactDlgSink() = default;
    // Adds the selected facts (dlg->SelectedFactTypes(), SelectedTypeNodes());
    // family is the family chosen for family facts, null when none.
    virtual void AddFacts(CAddFactDlg *dlg, CRecordNode *family) = 0;
};

// One row: a fact type, or an undefined schema fact (found in the file but
// without a definition).
struct CAddFactRow
{
    CFactType *factType = nullptr;    // not owned
    CTypeNode *undefined = nullptr;   // not owned; set only for undefined rows
};

class CAddFactDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 439;
    enum Layout : int { kCompact = 0, kExpanded = 1, kManagement = 2 };
    enum ColumnMode : int { kColLabel, kColName, kColType, kColTimeFrame, kColFactSet, kColVisible, kColStatus, kColSetRank };

    // individualMode: individual facts may be listed. record: the individual
    // record the facts go to (may be null); sink: the Facts tab (null: the
    // management layout of the Tools menu).
    CAddFactDlg(QWidget *parent, bool individualMode, CRecordNode *record, CAddFactDlgSink *sink);
    ~CAddFactDlg() override;

    // Fills the dialog (done once, when first shown).
    void Initialise();

    // --- the list ---
    int RowCount() const;
    CAddFactRow Row(int index) const;
    QString CellText(int row, int column) const;
    QTreeWidget *List() const { return m_list; }
    int FindRow(const CFactType *factType) const;
    int FindUndefinedRow(const CTypeNode *node) const;
    void SelectRows(const std::vector<int> &rows);
    std::vector<CFactType *> SelectedFactTypes() const;
    // The schema types of the selection (bound types and undefined nodes).
    std::vector<CTypeNode *> SelectedTypeNodes() const;
    // Rebuilds the list from the fact sets and the schema.
    void Rebuild();
    // Filter combo data of the selected entry; the fact set chosen (null: all).
    void SetFilterData(int data);
    void SetFactSetFilter(const CFactSet *set);
    void SetShowHidden(bool on);
    void SetShowRankings(bool on);
    void SetLayoutMode(int layout);
    int LayoutMode() const { return m_layout; }
    // Sorting: a header click on column (alt: descending).
    void SortByColumn(int column, bool descending);
    QString HiddenSetMessage() const { return m_hiddenMessage; }

    // --- the buttons' work (the modal dialogs they open are the callers') ---
    void AddSelected();
    // After the create dialog made a fact type: re-binds, shows and selects it.
    void AfterCreate(CFactType *created, bool newSet);
    void NewFactType();
    void EditSelected(const QString &language = QString());
    // Copies the selected fact type to the set; false when refused.
    bool CopySelectedTo(const QString &setName, bool project);
    void DeleteSelected();
    void ShowOrHideSelected(bool hide);
    // Frees and reloads all fact sets, re-binds, refills and tells the views
    // and the other running instances.
    void ReloadEverything();

    // The previous / next fact type row (undefined rows skipped) for the
    // language variant dialog, and selecting one.
    CFactType *NeighbourFactType(const CFactType *current, int delta) const;
    void SelectFactType(const CFactType *factType);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void FillSetCombo();
    void FillFilterCombo();
    void SetupColumns();
    void AddSchemaFacts(bool family);
    bool PassesFilters(bool family, bool attribute, const CFactSet *set) const;
    void SortRows();
    void FillItems(const std::vector<std::pair<CFactType *, CTypeNode *>> &keepSelected);
    void UpdateButtons();
    void ApplyLayout();
    void ShowContextMenu(const QPoint &pos);
    void ShowCopyMenu();
    void Broadcast();
    int CompareRows(const CAddFactRow &a, const CAddFactRow &b) const;
    std::vector<int> SelectedRowIndexes() const;

    bool m_individualMode;
    CRecordNode *m_record;       // not owned
    CAddFactDlgSink *m_sink;     // not owned
    bool m_initialised = false;
    int m_layout = kManagement;
    bool m_showHidden = false;
    bool m_showRankings = false;
    const CFactSet *m_set = nullptr;   // not owned; null: all sets
    int m_kindFilter = 3;              // bits: 1 individual, 2 family
    int m_typeFilter = 12;             // bits: 4 events, 8 attributes
    std::vector<std::pair<int, bool>> m_sortKeys;   // (column mode, descending), newest first
    std::vector<CAddFactRow> m_rows;
    QString m_hiddenMessage;

    QTreeWidget *m_list = nullptr;
    QComboBox *m_filter = nullptr;     // 1953
    QComboBox *m_setCombo = nullptr;   // 1948
    QLabel *m_message = nullptr;
    QPushButton *m_add = nullptr;      // 1
    QPushButton *m_close = nullptr;    // 2
    QPushButton *m_more = nullptr;     // 3
    QPushButton *m_close4 = nullptr;   // 4
    QPushButton *m_new = nullptr;      // 1702
    QPushButton *m_edit = nullptr;     // 1703
    QPushButton *m_copy = nullptr;     // 1715
    QPushButton *m_delete = nullptr;   // 1704
    QPushButton *m_sets = nullptr;     // 1707
    QPushButton *m_show = nullptr;     // 1705
    QPushButton *m_hide = nullptr;     // 1706
    QPushButton *m_help = nullptr;
    QCheckBox *m_showHiddenBox = nullptr;     // 1952
    QCheckBox *m_showRankingsBox = nullptr;   // 1972
    QCheckBox *m_closeAfter = nullptr;        // 1025
    QWidget *m_managePanel = nullptr;
};

// The Tools menu's "Fact Types..." (management layout, no record).
void ShowFactTypesDialog(QWidget *parent);
