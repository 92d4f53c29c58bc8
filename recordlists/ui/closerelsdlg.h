#pragma once

// CCloseRelsDlg: the close-relatives pane that stands beside a record grid
// of individuals. It lists the parents, siblings, spouses or partners and
// children of the individual selected in the owner grid, under headings
// (a CTagGridFlat), keeps the last ten individuals it showed in its
// "Relatives of:" box, and steps to a listed relative with "<<". Its list
// passes selection, double click and focus on to the owner grid's sink
// (with the list as the grid), after noting that the pane was used last,
// so that the owner can act on the pane's selection instead of the grid's.
//
// The owner calls ShowIndividual when its selection changes and OnUpdate
// with each change broadcast. User-interface thread only.

#include "recordlists/ui/taggridsink.h"

#include <QWidget>

class CIndRec;
class CTagGrid;
class CTagGridFlat;
class QComboBox;
class QToolButton;

class CCloseRelsDlg : public QWidget, public CTagGridSink
{
    Q_OBJECT
public:
    enum : int { kHistorySize = 10 };
    // owner: the grid whose sink the list's events go to (not owned).
    CCloseRelsDlg(CTagGrid *owner, QWidget *parent);
    ~CCloseRelsDlg() override;

    // Shows the individual (null: none) and puts him first in the history.
    void ShowIndividual(CIndRec *individual);
    // A change broadcast (or a new file): forgets the individuals that have
    // gone and shows the current one again.
    void OnUpdate();
    // Valid until the next change broadcast, like the grid's rows.
    CIndRec *Current() const { return m_current; }
    CTagGridFlat *List() const { return m_list; }
    QComboBox *History() const { return m_history; }
    // Whether the pane's list had the last activation or focus (cleared when
    // the owner's own selection changes).
    bool UsedLast() const { return m_usedLast; }
    void SetUsedLast(bool used) { m_usedLast = used; }
    // The rows' texts, headings included, in order.
    QStringList RowTexts() const;
    // "<<": shows the selected relative.
    void StepToSelected();

    // CTagGridSink (the list's)
    void OnSelChanged(CTagGrid *grid) override;
    bool OnDblClick(CTagGrid *grid, class CTreeBoxItem *row, int part) override;
    void OnSetFocus(CTagGrid *grid) override;
    void OnKillFocus(CTagGrid *grid) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FitColumn();
    void FillFromHistory();
    void Fill();
    void UpdateStepButton();
    CIndRec *SelectedIndividual() const;
    CTagGridSink *OwnerSink() const;

    CTagGrid *m_owner = nullptr;        // not owned
    CIndRec *m_current = nullptr;       // not owned; the history's selected entry
    QComboBox *m_history = nullptr;     // 2764
    QToolButton *m_step = nullptr;      // 1702
    CTagGridFlat *m_list = nullptr;     // 1021; deleted first in the destructor
    bool m_usedLast = false;
    bool m_filling = false;
};
