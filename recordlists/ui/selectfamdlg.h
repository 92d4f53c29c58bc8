#pragma once

// CSelectFamDlg ("Select Family"): one of an individual's families, parent
// families (mode 1) or spouse families (any other mode), or in spouse mode a
// new family (New...: the new-family dialog, or with m_bNewReturnsNone no
// family at all, which tells the caller to make one). The window rectangle
// and column widths are remembered per layout (with or without the
// explanation) while the program runs.

#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggrid.h"

class CFamRec;
class CIndRec;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class CSelectFamDlg : public CRecDlgBase, public CTagGridSink
{
    Q_OBJECT
public:
    enum : int { kParentFamilies = 1, kSpouseFamilies = 2 };

    CSelectFamDlg(QWidget *parent, CIndRec *individual, int mode);
    ~CSelectFamDlg() override;

    CFamRec *m_pResult = nullptr;     // out; null after OK: a new family is wanted
    QString m_strExplanation;         // in: replaces the instruction
    bool m_bNewReturnsNone = false;   // in: New ends at once with no family ("New")
    bool m_bIncompleteOnly = false;   // in (spouse mode): only families lacking a partner

    CTagGrid *Grid() const { return m_grid; }
    void accept() override;
    void OnNew();

    // CTagGridSink
    void OnSelChanged(CTagGrid *grid) override;
    bool OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part) override;
    void OnColumnResized(CTagGrid *grid, int column) override;

    static void ResetMemory();

protected:
    bool OnInitDialog() override;

private:
    CTreeBoxItem *SelectedTopRow() const;

    CIndRec *m_pIndividual = nullptr;   // not owned
    int m_nMode = kSpouseFamilies;
    int m_nLayoutIndex = 0;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_label = nullptr;              // 1295
    QPlainTextEdit *m_explanation = nullptr; // 1251
    CTagGrid *m_grid = nullptr;             // 109
    QPushButton *m_ok = nullptr;
    QPushButton *m_new = nullptr;           // 1512
};

// The application's choosers: one of the individual's parent families for a
// diagram, one of its spouse families for family facts. Null when cancelled
// (*cancelled set) or, for spouse families, when a new one is wanted.
CFamRec *ChooseParentFamily(QWidget *parent, CIndRec *individual, bool *cancelled);
CFamRec *ChooseSpouseFamily(QWidget *parent, CIndRec *individual, bool *cancelled);
