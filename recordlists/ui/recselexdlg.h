#pragma once

// CRecSelExDlg ("Select Record"): the general record picker. Lists the
// records of one kind (or rows the caller added), with a view tool bar for
// individuals, sources and repositories (all records, the "Bookmarks" named
// list, the recently used records), a New... button that makes a record of
// the wanted kind on the spot, and an optional required sex of an
// individual. Created on the caller's stack: set the inputs, DoModal, read
// m_pResult (and for sources m_bNewSource / m_bFromTemplate) after OK.
//
// The grid's column widths are remembered per record kind while the program
// runs; the window rectangle too (the preferences' window layouts are not
// kept for it).

#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggrid.h"

class CDataNode;
class CPrefsWndLayoutKeeper;
class CRecSelExDlg;
class CTypeNode;
class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The picker's grid: a right-click on a row selects it and opens the
// bookmark menu; every selection change updates OK.
class CRecSelExTagGrid : public CTagGrid
{
    Q_OBJECT
public:
    explicit CRecSelExTagGrid(CRecSelExDlg *owner);
    bool OnRButtonUp(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) override;
    void OnSelChanged(CTreeBox *box) override;
    // Enter chooses the row as OK does, while OK can be pressed; otherwise
    // the grid's own Enter (opening or closing the row).
    bool OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags) override;

private:
    CRecSelExDlg *m_owner = nullptr;   // not owned (the parent dialog)
};

class CRecSelExDlg : public CRecDlgBase, public CTagGridSink
{
    Q_OBJECT
public:
    // Commands of the view tool bar and the menus.
    enum : int {
        kShowAll = 34033, kShowBookmarks = 34034, kShowRecent = 34035,
        kAddBookmark = 2001, kRemoveBookmark = 2002, kAddAllToList = 2003, kAddSelectionToList = 2004,
        kNewGenericSource = 1011, kNewSourceFromTemplate = 1012, kEmptyResearchNote = 10000,
        kFirstResearchTemplate = 10001, kLastResearchTemplate = 19999,
    };
    enum : int { kViewAll = 0, kViewBookmarks = 1, kViewRecent = 2 };

    explicit CRecSelExDlg(QWidget *parent = nullptr);
    ~CRecSelExDlg() override;

    QString m_strCaption;                 // in: empty builds "Select <Kind> Record"
    QString m_strOkText;                  // in: empty keeps "OK"
    CDataNode *m_pResult = nullptr;       // in: caret row at opening; out: the choice
    bool m_bNewSource = false;            // out: New... asked for a new source
    bool m_bFromTemplate = false;         // out: ... from a source template
    CDataNode *m_pListRoot = nullptr;     // in: null when the caller adds the rows
    const CTypeNode *m_pTypeNode = nullptr; // in: what New... makes; null hides it
    QString m_strFilter1;                 // in: the filter bar's first field
    int m_nViewMode = kViewAll;
    int m_nPresetRows = 0;                // in, without a list root: 1 the kind's columns
    int m_nRecordKind = -1;               // in: 0-11, or -1 for rows of mixed kinds
    int m_nRequiredSex = 3;               // in, individuals: 0 male, 1 female, 3 any

    // The grid, made on first use with the filter bar of m_nRecordKind, so
    // that a caller without a list root can add rows to it before DoModal.
    CRecSelExTagGrid *Grid();
    QToolBar *ViewToolBar() const { return m_toolBar; }

    void UpdateOkButton();
    void SetViewMode(int mode);
    void ShowAll();
    void ShowBookmarks();
    void ShowRecent();
    // From the menu button (fromButton) or a right-click on a row, at a screen point.
    void ShowContextMenu(const QPoint &screenPos, bool fromButton);
    void AddBookmark();
    void RemoveBookmark();
    void OnNew();
    // New... for research notes: "Create Research Note" with the templates
    // of the research-note folder, then "<Empty Research Note>"; the chosen
    // one (index in the folder's listing, -1 empty) makes the note and ends
    // the picker with it.
    void AddResearchTemplateMenu(QMenu *menu);
    void ShowResearchNoteMenu();
    void CreateResearchNote(int templateIndex);
    // The read-only pane under the grid that shows the caret source
    // template's description ("(no description)" without one).
    void ShowDescriptionPane(bool show);
    bool IsDescriptionPaneShown() const { return m_bDescriptionPane; }
    QPlainTextEdit *DescriptionPane() const { return m_description; }
    static QString ResearchTemplatesFolder();
    void accept() override;

    // CTagGridSink
    bool OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part) override;
    void OnColumnResized(CTagGrid *grid, int column) override;

    static void ResetMemory();

protected:
    bool OnInitDialog() override;

private:
    void CreateViewToolBar();
    void OfferFilterReuse();
    void UpdateToolBar();
    // The caret object when it is a record reached directly (not through a link row).
    CDataNode *DirectCaretRecord() const;
    bool HasBookmarks() const { return m_nRecordKind == 0 || m_nRecordKind == 3 || m_nRecordKind == 4; }

    QVBoxLayout *m_layout = nullptr;
    CRecSelExTagGrid *m_grid = nullptr;
    bool m_gridMade = false;
    QToolBar *m_toolBar = nullptr;
    QAction *m_viewActions[3] = {nullptr, nullptr, nullptr};
    QToolButton *m_menuButton = nullptr;  // 1843
    QPushButton *m_ok = nullptr;          // 1
    QPlainTextEdit *m_description = nullptr;   // 3102, made when first shown
    CPrefsWndLayoutKeeper *m_layoutKeeper = nullptr;   // child: the window's rectangle in the preferences
    bool m_bDescriptionPane = false;
    QPushButton *m_new = nullptr;         // 1512
};
