#pragma once

// CQkPropListPage: the skeleton the Property Box's list pages (Media, Notes)
// share. The page shows its record's entries in a column list with a tool
// bar; in the Citation Window a "Show:" drop-down chooses between the source
// record, the citation or both. The skeleton keeps the list, the drop-down
// and the sort column, selects and sorts the rows (each row keeps its node in
// its data), takes the focus for the Property Box, and finds where the drop-
// down menu of the tool bar's first button opens. Each page fills its list,
// compares its rows and carries out its commands.
//
// Ownership: the list, the drop-down and its label are child widgets. UI
// thread only.

#include "propbox/proppage.h"
#include "ui/colbox.h"
#include "ui/dlgtoolbar.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;

class CQkPropListPage : public CQkPropPage, public CColBoxSink, public CDlgCmdTarget
{
    Q_OBJECT
public:
    CQkPropListPage(CPropertyDlg *owner, int tabNumber, int pageKind, QWidget *parent);

    CColBox *List() const { return m_list; }
    int SortColumn() const { return m_sortColumn; }
    // The "Show:" drop-down of the Citation Window (null elsewhere): 0 the
    // source record and the citation, 1 the source record only, 2 the
    // citation only.
    QComboBox *PartChoice() const { return m_partChoice; }
    // The shown rows.
    int RowCount() const;
    // Selects one row alone (with the selection's notification).
    void SelectRow(int index);
    // Enables and checks the list's tool bar buttons from the page's state.
    void UpdateButtons();

    // CQkPropPage
    void SetCitationView(int view) override;
    void SetInitialFocus() override;

    // CColBoxSink
    void SetFocus(CColBox *box) override;

protected:
    // The citation shown in the Citation Window (null elsewhere, or when it
    // is gone).
    CDataNode *ShownCitation() const;
    // The drop-down's choice (-1 none); 0 outside the Citation Window.
    int PartChoiceIndex() const;
    // The drop-down and its label, named by prefix.
    void CreatePartChoice(const QString &prefix);
    std::vector<CTreeBoxItem *> SelectedRows() const;
    // Puts the rows in the order of CompareRows.
    void SortRows();
    // Selects and shows the row whose node (rowNode of its index) is node or
    // node's top-level field; false when no row holds it.
    bool SelectRowOf(CDataNode *node, const std::function<CDataNode *(int)> &rowNode);
    // The Property Box's active editor is this page.
    void TakeFocus();
    // Where the drop-down of the tool bar's first button opens (global).
    QPoint FirstButtonMenuPoint() const;

    // Texts compared as the lists sort them (ignoring case).
    static int Collate(const QString &a, const QString &b);
    // A menu item carrying its id; disabled when grey, ticked when checked.
    static QAction *AddMenuItem(QMenu *menu, const QString &text, int id, bool grey = false, bool checked = false);

    // Updates the tool bar when it goes out of scope (a selection change
    // that returns early still updates it).
    struct ButtonsAfter
    {
        CQkPropListPage *page;
        ~ButtonsAfter() { page->UpdateButtons(); }
    };

    QLabel *m_showLabel = nullptr;       // child widget, Citation Window only
    QComboBox *m_partChoice = nullptr;   // child widget, Citation Window only
    CColBox *m_list = nullptr;           // child widget (of the page's splitter)
    int m_sortColumn = 0;
};
