#pragma once

// CSelectNamedListDlg ("Add To Named List"): the name of a named list to add
// records to (an existing one, or a new name after the user agrees), or in
// remove mode an existing list to remove items from. Also the shared steps
// of the pickers' "Add ... to Named List..." commands.

#include "recordlists/ui/recdlgbase.h"

class CTagGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

class CSelectNamedListDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    // The longest name a new list may have.
    static constexpr int kMaxNameLength = 200;

    CSelectNamedListDlg(QWidget *parent, bool removeMode);

    // Results after OK.
    QString listName;
    bool replace = false;

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    bool m_removeMode = false;
    QLabel *m_prompt = nullptr;         // 1839
    QComboBox *m_names = nullptr;       // 1840
    QCheckBox *m_replace = nullptr;     // 1841
};

// Adds the grid's records to a named list the user chooses: its selected
// rows, or every top-level row the filter shows, in display order. Records
// already listed are skipped; the change is announced once. False when the
// user cancelled.
bool AddRowsToNamedList(QWidget *parent, CTagGrid *grid, bool selectionOnly);
// The "M" button's menu: "Add All to Named List..." (2001) and "Add
// Selection to Named List..." (2002), each greyed when it has nothing to add;
// the choice runs AddRowsToNamedList. The menu opens below the button.
void RunNamedListMenu(QWidget *parent, CTagGrid *grid, QToolButton *button);
