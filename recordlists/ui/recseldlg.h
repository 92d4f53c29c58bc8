#pragma once

// CRecSelDlg ("Select Record"): the link picker. Lists the records under one
// list root and, told which link is being made (m_nLinkType, the field type
// id of the link field that will point at the chosen record), can narrow the
// list to the link's candidates ("Show records matching:") and checks the
// choice against the link before accepting it. Created on the caller's
// stack: set the inputs, DoModal, read m_pResult after OK.
//
// The window rectangle and the grid's column widths are remembered per
// record kind while the program runs.

#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggrid.h"

class CDataNode;
class CRecSelDlg;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The picker's grid: a double-click on a row selects it and presses OK;
// every selection change updates OK.
class CRecSelTagGrid : public CTagGrid
{
    Q_OBJECT
public:
    explicit CRecSelTagGrid(CRecSelDlg *owner);
    bool OnLButtonDblClk(CTreeBox *box, CTreeBoxItem *row, int part) override;
    void OnSelChanged(CTreeBox *box) override;
    // Enter chooses the row as OK does, while OK can be pressed; otherwise
    // the grid's own Enter (opening or closing the row).
    bool OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags) override;

private:
    CRecSelDlg *m_owner = nullptr;   // not owned (the parent dialog)
};

class CRecSelDlg : public CRecDlgBase, public CTagGridSink
{
    Q_OBJECT
public:
    explicit CRecSelDlg(QWidget *parent = nullptr);
    ~CRecSelDlg() override;

    // in/out: the caret row at opening (then cleared); the chosen record.
    CDataNode *m_pResult = nullptr;       // not owned
    CDataNode *m_pListRoot = nullptr;     // in; null ends the dialog at once
    CDataNode *m_pLinkOwner = nullptr;    // in: the node that will hold the link
    int m_nLinkType = 0;                  // in: link field type id, 0 for none
    bool m_bNoQuestions = false;          // in: accept a questionable choice unasked
    CDataNode *m_pExcluded = nullptr;     // in: a record that may not be chosen
    bool m_bMarkedOnly = false;           // in: only records with the work mark (0x80)
    QString m_strCaption;                 // in: empty builds "Select <type> Record"
    bool m_bOfferFilter = false;          // in: offer the link's filter entry
    bool m_bAllowWrongSex = false;        // in: a partner of the wrong sex is accepted
    QString m_strFilter1, m_strFilter2;   // in: the filter bar's first two fields
    int m_nRecordKind = -1;

    void SetFilterTexts(const QString *text1, const QString *text2);
    void SetInitialRecord(CDataNode *record) { m_pResult = record; }

    CRecSelTagGrid *Grid() const { return m_grid; }
    void UpdateOkButton();
    void OnFilterChoice();
    void OnMenuButton();
    void accept() override;

    // CTagGridSink
    void OnColumnResized(CTagGrid *grid, int column) override;

    // Forgets the per-kind memory (tests).
    static void ResetMemory();

protected:
    bool OnInitDialog() override;

private:
    CDataNode *CaretRecord() const;

    QVBoxLayout *m_layout = nullptr;
    CRecSelTagGrid *m_grid = nullptr;
    QLabel *m_showLabel = nullptr;       // 1500
    QComboBox *m_filter = nullptr;       // 1039
    QToolButton *m_menuButton = nullptr; // 1843
    QPushButton *m_ok = nullptr;         // 1
};
