#pragma once

// CMeListPane: the left pane of the Media Window. A tab strip with "Media
// List" (the record grid of media with its filter controls, CMeFilterDlg) and,
// while the Media Link Tool is enabled, "Media Link Tool". The pane fills the
// grid from the window's list kind and pending records, applies the keyword
// filter and reports selection, focus and deletion back to the window.
//
// Rows are top-level media rows: a media record (CObjRec) or a media object
// held inside a record (CObjNode). Parent-owned; UI thread only.

#include "core/broadcasthint.h"
#include "recordlists/ui/taggridsink.h"

#include <QStringList>
#include <QWidget>

class CDataNode;
class CMediaObject;
class CMediaWnd;
class CMeFocusReasonWatch;
class CMeLinkToolDlg;
class CQkQuery;
class CTagGrid;
class CTreeBoxItem;
class QComboBox;
class QPushButton;
class QStackedWidget;
class QTabBar;

// The keyword filter of the media list.
struct CMeKeywordFilter
{
    bool active = false;
    QStringList keywords;
    bool includeWithoutKeywords = true;
    void Reset() { *this = CMeKeywordFilter(); }
    // True when a row with these keywords (a media record) passes; rows
    // that are not media records pass only with includeWithoutKeywords.
    bool Passes(const CDataNode *row) const;
};

// Link-type flags of the lists of kinds 16 and 17.
namespace MediaLinkFlags {
enum : quint8 { Record = 1, Facts = 2, Places = 4, Sources = 8, SpouseFamilies = 16 };
}

class CMeListPane : public QWidget, public CTagGridSink
{
    Q_OBJECT
public:
    explicit CMeListPane(CMediaWnd *wnd, QWidget *parent = nullptr);
    ~CMeListPane() override;

    CTagGrid *Grid() const { return m_grid; }
    CMeLinkToolDlg *LinkTool() const { return m_linkTool; }
    QComboBox *MediaListCombo() const { return m_listCombo; }
    QComboBox *KeywordCombo() const { return m_keywordCombo; }
    CMeKeywordFilter &Filter() { return m_filter; }

    void FillList(bool applyFilter, quint8 linkFlags, bool showListTab);
    void ApplyKeywordFilter(bool apply);
    void UpdateCombos();
    // The link tool tab follows the preference "Enable Media Link Tool".
    void UpdateLinkToolTab();
    int CurrentTab() const;
    void SelectTab(int tab);

    // ---- rows ----
    int RowCount() const;
    CDataNode *RowObject(int index) const;
    static CMediaObject *MediaOf(CDataNode *row);
    // The selected media (caret row, top level); index among the top-level
    // rows; with single only when no other row is selected.
    CMediaObject *GetSelectedMedia(int *index, bool single) const;
    CDataNode *GetSelectedMediaNode() const;
    bool SelectMedia(const CDataNode *object);
    void SelectRow(int index, bool select, bool exclusive, bool notify);
    bool IsRowSelected(int index) const;
    int CaretIndex(bool evenIfUnselected, bool *several) const;
    QList<CDataNode *> SelectedRows() const;
    void AddMediaRow(CDataNode *node);
    void ClearList();
    void OnUpdate(BroadcastHint hint, void *object);
    void FocusList();
    // "(custom)...": the keyword filter dialog, then the list refilled with
    // its filter. False when cancelled.
    bool RunCustomKeywordFilter();
    // "Media Linked to Selected ...": the "Select Linked Media" dialog, the
    // keyword filter confirmation, then a list of kind 16 (individuals) or 17
    // (families) of the records. False when cancelled.
    bool ShowMediaLinkedTo(const QList<CDataNode *> &records, bool families);
    // "Media For Selected..." (individuals 0, families 1, places 8, sources
    // 3) and, with linked, "Media Linked to Selected..." (individuals,
    // families): the records chosen in the record selector, then their media
    // listed (kinds 11-14, or 16/17). False when cancelled or nothing chosen.
    bool ShowMediaForSelected(int recordKind, bool linked);
    // "Select...": media records chosen in the selector, listed as kind 18.
    bool SelectMediaRecords();
    bool ConfirmKeywordFilter();
    // "Find Using Query...": a stored query chosen, run, and its records
    // listed (list kind 19: media records themselves, other records' own media).
    void FindUsingQuery();
    // Runs the query and lists the media of its result; false when it failed
    // or the keyword filter question was cancelled.
    bool ListQueryResults(CQkQuery &query);
    // "Search Text...": the media search dialog, then a list of the matches.
    void SearchText();
    // The media records whose text matches (all words, title only or all fields).
    static QList<CDataNode *> FindMedia(const QString &text, bool titleOnly, bool matchCase);

    // CTagGridSink
    void OnSelChanged(CTagGrid *grid) override;
    bool OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part) override;
    void OnSetFocus(CTagGrid *grid) override;
    int CanDelete(CTagGrid *grid) override;
    bool OnRowMenu(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object, int x, int y) override;

private:
    void AddOwnMedia(CDataNode *record);
    void AddLinkedMedia(CDataNode *record, quint8 flags);
    void AddAssociatedMedia(CDataNode *node, quint8 flags);
    // Every source citation's own media below the node, depth first.
    void AddCitationMedia(CDataNode *node);
    void OnListChosen(int item);
    void OnKeywordChosen(int item);
    void ShowFindMenu();

    CMediaWnd *m_wnd = nullptr;               // not owned
    QTabBar *m_tabs = nullptr;                // child
    QStackedWidget *m_pages = nullptr;        // child
    QWidget *m_filterPage = nullptr;          // child (the filter dialog)
    QComboBox *m_listCombo = nullptr;         // child
    QComboBox *m_keywordCombo = nullptr;      // child
    QPushButton *m_find = nullptr;            // child, 2451
    CTagGrid *m_grid = nullptr;               // child
    CMeFocusReasonWatch *m_gridFocus = nullptr; // child of the grid's box
    CMeLinkToolDlg *m_linkTool = nullptr;     // child, made on first use
    CMeKeywordFilter m_filter;
    bool m_updating = false;
    bool m_selectingByCode = false;   // SelectRow / SelectMedia under way
    bool m_rowsDeleted = false;
    int m_keywordIndex = 0;
};
