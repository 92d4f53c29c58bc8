#pragma once

// "Select Records": builds an ordered list of records of one kind. On the
// left the sources in tabs (the records of the kind with the grid's filter
// bar; for families also the individuals, whose spouse families are taken);
// for media also their thumbnails; the named lists, read-only) and on the
// right the selection. ">" and a double click add the selected source rows,
// ">>" every shown row, "<" and "<<" remove; records dragged from any grid
// and dropped on the selection are added; "Add using Query..." and "Remove
// using Query..." take a query's result; "Add Relatives..." adds an
// individual's ancestors, descendants or spouses; "M" puts the selection
// into a named list. The order is the default sort or one made with Up and
// Down. Callers read Rows() after OK. No record is ever in the selection
// twice.
//
// Purposes: 0 general, 1 two records to merge, 2 two individuals, 3
// individuals matched to FamilySearch. A caller may set a count limit. UI
// thread only.

#include "recordlists/ui/namedlistswnd.h"
#include "recordlists/ui/taggridsink.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>
#include <vector>

class CDataNode;
class CIndRec;
class CPrefsWndLayout;
class CRecordNode;
class CQkQuery;
class CTagGrid;
class CTreeBoxItem;
class CTypeNode;
class QPushButton;
class QMimeData;
class QRadioButton;
class QTabWidget;
class QToolButton;

// The query chooser the selector offers (the query windows register it):
// true with the chosen query's name and kind.
using SelectorQueryChooser = bool (*)(QWidget *parent, const CTypeNode *recordType, QString *name, bool *custom);
void SetSelectorQueryChooser(SelectorQueryChooser chooser);

// For family selections, the question whether the query is one over
// individuals (whose spouse families are taken) or over families: true with
// *individuals set, false when cancelled. Registered with the chooser.
using SelectorFamilyQueryTypeAsker = bool (*)(QWidget *parent, bool *individuals);
void SetSelectorFamilyQueryTypeAsker(SelectorFamilyQueryTypeAsker asker);

// The thumbnails page of a media selection (the media windows register its
// maker): the pictures of the available grid's rows in their order.
class CSelectorThumbs
{
public:
    virtual ~CSelectorThumbs() = default;
    virtual QWidget *Widget() = 0;
    // The record of the current thumbnail; null when none.
    virtual CDataNode *CurrentRecord() const = 0;
    // The available grid's rows or order changed.
    virtual void Refresh() = 0;
};
// parent: the page's parent; grid: the available grid; activated: called
// when a thumbnail is double-clicked.
using SelectorThumbsMaker = CSelectorThumbs *(*)(QWidget *parent, CTagGrid *grid, std::function<void()> activated);
void SetSelectorThumbsMaker(SelectorThumbsMaker maker);

// The media viewer beside the selection of a media selector (the media
// windows register its maker): shows the media of one record.
class CSelectorViewer
{
public:
    virtual ~CSelectorViewer() = default;
    virtual QWidget *Widget() = 0;
    // Shows the record's media when it is a media record; empties the
    // viewer otherwise (also for null).
    virtual void Show(CDataNode *record) = 0;
    // The record shown; null when empty.
    virtual CDataNode *Shown() const = 0;
};
using SelectorViewerMaker = CSelectorViewer *(*)(QWidget *parent);
void SetSelectorViewerMaker(SelectorViewerMaker maker);

// The records selected in the active window, asked when a selector opens to
// start its selection with them (the application registers it; the default
// has none).
class CSelectorSelectionSink
{
public:
    virtual ~CSelectorSelectionSink() = default;
    virtual QList<CRecordNode *> ActiveSelection() = 0;
};
void SetSelectorSelectionSink(CSelectorSelectionSink *sink);   // not owned; null resets to the default
CSelectorSelectionSink &GetSelectorSelectionSink();             // never null

class CSelectorDlg : public QDialog, private CNameListsWndSink, private CTagGridSink
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 353, kTabsId = 1312, kAddId = 1537, kAddAllId = 1543, kRemoveId = 1544,
                 kRemoveAllId = 1545, kDefaultOrderId = 1541, kCustomOrderId = 1546, kUpId = 1022, kDownId = 1023,
                 kRelativesId = 1702, kAddQueryId = 1539, kRemoveQueryId = 1542, kIndividualsGridId = 90,
                 kAvailableGridId = 87, kSelectionGridId = 89, kMenuId = 1843 };
    // The "Add Relatives..." menu.
    enum Relatives : int { kAncestors = 2001, kDescendants = 2002, kSpouses = 2003 };
    enum Purpose : int { kGeneral = 0, kMerge = 1, kTwoIndividuals = 2, kFamilySearch = 3 };

    CSelectorDlg(int recordKind, QWidget *parent = nullptr, int purpose = kGeneral);
    ~CSelectorDlg() override;

    // Most records that may be chosen (0 or less: no limit); minCount equal
    // to it asks for exactly that many.
    int maxCount = -1;
    int minCount = -1;
    // Merge purpose: asked on OK with the two chosen records; a non-empty
    // answer (why they cannot be matched) is refused and the dialog stays
    // open. Two families whose merge also merges their husbands or wives set
    // those flags: the user is asked first, and Cancel keeps the dialog open.
    std::function<QString(CRecordNode *, CRecordNode *, bool *husbands, bool *wives)> mergeCheck;
    // Start the selection with the records selected in the active window
    // (Prepare does it); callers that fill the selection themselves clear it.
    bool prefillFromActive = true;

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
    // The individual whose relatives "Add Relatives..." adds: the caret
    // record of the current page or of the selection (not both); individual
    // and family selections only.
    CIndRec *RelativesSubject() const;
    // "Add Relatives...": the menu, then the chosen kind; the number added.
    int AddRelativesFromMenu();
    int AddRelatives(Relatives which);
    // Records dropped on the selection (the node-list format): the number
    // added; messages when nothing of the kind came.
    int DropRecords(const QMimeData *data, bool messages = true);
    // "M": the named-list menu over the selection.
    void RunListMenu();
    // Appends the active window's selected records as Prepare does: the
    // first two of the kind for the merge and two-individual purposes; for
    // media, media records and the media other records link to; for
    // families, the spouse families of selected individuals (when the first
    // selected record is one); else the records of the kind. The number added.
    int PrefillFrom(const QList<CRecordNode *> &records);
    // Enables the buttons for the current selections (the grids call it).
    void UpdateButtons();
    // Media selections: shows in the viewer the selection's only selected
    // record when the focus was last in the selection, else the caret record
    // of the current page.
    void UpdateViewer();
    CSelectorViewer *Viewer() const { return m_viewer.get(); }
    // Whether the keyboard focus was last within the selection grid.
    bool FocusInSelection() const { return m_focusInSelection; }
    void accept() override;

    // What the selector remembers (window layouts of kind 2): the window's
    // rectangle in the individuals' row, whatever the kind; the column
    // widths and sort keys in the row of its own kind (group 0 the available
    // grid's widths, 1 its sort keys, 2 the selection's widths, 3 the
    // individuals grid's widths, 4 its sort keys). Null for a kind without
    // a row.
    CPrefsWndLayout *Layout() const { return m_layout; }
    CPrefsWndLayout *WindowLayout() const { return m_windowLayout; }

    // The selection's records in display order.
    std::vector<CDataNode *> Rows() const;
    int RowCount() const;
    int RecordKind() const { return m_kind; }
    CTagGrid *AvailableGrid() const { return m_available; }
    CTagGrid *IndividualsGrid() const { return m_individuals; }
    CTagGrid *SelectionGrid() const { return m_selection; }
    QTabWidget *Tabs() const { return m_tabs; }
    CNamedListsWnd *NamedListsPane() const { return m_lists; }
    CSelectorThumbs *Thumbnails() const { return m_thumbs.get(); }
    QPushButton *RelativesButton() const { return m_relatives; }
    QToolButton *MenuButton() const { return m_menu; }
    // Tab indexes of the pages (-1 when absent).
    int IndividualsPage() const { return m_individualsPage; }
    int RecordsPage() const { return m_recordsPage; }
    int NamedListsPage() const { return m_listsPage; }
    int ThumbnailsPage() const { return m_thumbsPage; }
    QRadioButton *DefaultOrderButton() const { return m_defaultOrder; }
    QRadioButton *CustomOrderButton() const { return m_customOrder; }

private:
    // CNameListsWndSink: a double-click on a listed record adds it.
    void OnNamedListsSelChanged(CNamedListsWnd *pane) override;
    void OnNamedListsGoToRecord(CRecordNode *record) override;
    void OnNamedListsOpenProperties(CRecordNode *record) override;
    // CTagGridSink
    void OnSelChanged(CTagGrid *grid) override;
    void OnSetFocus(CTagGrid *grid) override;
    bool OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part) override;
    bool CanConfigureColumns(CTagGrid *) override { return false; }
    int OnDrop(CTagGrid *grid, int effect, const QMimeData *data, int x, int y, int keys) override;
    void OnSorted(CTagGrid *grid, int column, bool reverse) override;
    void OnColumnResized(CTagGrid *grid, int column) override;
    // Matching with FamilySearch: an individual's row shows whether he
    // carries a FamilySearch id.
    int GetRowImage(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object) override;

    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void StoreGeometry();
    // How much wider than its room a grid's columns want to be (their
    // headings and texts as measured); 0 when they fit.
    static int ColumnsShortBy(CTagGrid *grid);
    // Grows the dialog, within the screen, so that its grids show every column.
    void WidenForColumns();

    void OnPageChanged();
    void AddCurrentThumbnail();

    CTagGrid *SourceGrid() const;
    // The records a source object gives: itself, or an individual's spouse families.
    void CollectFrom(CDataNode *object, std::vector<CDataNode *> &out) const;
    // With ofKindOnly, records of other kinds than the selector's are passed
    // over (asked as each record is read for its id: one wait for memory a
    // record instead of two).
    int Insert(const std::vector<CDataNode *> &records, bool select, bool ofKindOnly = false);
    void BuildMap(QHash<quintptr, CTreeBoxItem *> &map) const;
    void Finish(int added, bool appended);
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
    QPushButton *m_relatives = nullptr;
    QToolButton *m_menu = nullptr;
    CNamedListsWnd *m_lists = nullptr;          // child; not for purpose 3
    std::unique_ptr<CSelectorThumbs> m_thumbs;  // media only, when a maker is registered
    std::unique_ptr<CSelectorViewer> m_viewer;  // media only, when a maker is registered
    bool m_focusInSelection = false;
    int m_individualsPage = -1, m_recordsPage = -1, m_listsPage = -1, m_thumbsPage = -1;
    bool m_prepared = false;
    CPrefsWndLayout *m_layout = nullptr;         // not owned (the preferences')
    CPrefsWndLayout *m_windowLayout = nullptr;
    bool m_initialising = true;                 // nothing is remembered while set
};
