#pragma once

// CAssocListDlg ("Record Links"): the records that hold a link to one
// record, optionally of one record type, with their record ids and their
// link counts. The "M" button puts them into a named list; Go To ends the
// dialog with the chosen record (m_pGoTo) for the opener to show. The window
// rectangle and column widths are remembered while the program runs.

#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggrid.h"

class CDataNode;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The record-links grid: no context menus.
class CAssocListTagGrid : public CTagGrid
{
    Q_OBJECT
public:
    using CTagGrid::CTagGrid;
    bool OnRButtonUp(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) override;
};

class CAssocListDlg : public CRecDlgBase, public CTagGridSink
{
    Q_OBJECT
public:
    explicit CAssocListDlg(QWidget *parent = nullptr);
    ~CAssocListDlg() override;

    CDataNode *m_pRecord = nullptr;   // in: whose incoming links are listed
    CDataNode *m_pGoTo = nullptr;     // out: the record chosen with Go To

    CTagGrid *Grid() const { return m_grid; }
    QComboBox *TypeFilter() const { return m_types; }
    void Fill();
    void OnGoTo();

    // CTagGridSink
    void OnSelChanged(CTagGrid *grid) override;
    void OnColumnResized(CTagGrid *grid, int column) override;

    static void ResetMemory();

protected:
    bool OnInitDialog() override;

private:
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_title = nullptr;         // 1104
    CAssocListTagGrid *m_grid = nullptr; // 107
    QComboBox *m_types = nullptr;      // 1106
    QToolButton *m_menuButton = nullptr; // 1843
    QPushButton *m_goTo = nullptr;     // 1107
};
