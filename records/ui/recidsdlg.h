#pragma once

// CWorkWithRecIdsDlg ("Work with Record Identifiers"): one of five tasks on
// every record of one kind: renumber the record ids from 1, take new ids from
// the Custom Id or Automated Record Id fields, or copy the ids into one of
// those fields. Renumbering cannot be undone: it clears the undo history.
// The dialog stays open after each task. User-interface thread only.

#include "recordlists/ui/recdlgbase.h"

class QComboBox;
class QRadioButton;

class CWorkWithRecIdsDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CWorkWithRecIdsDlg(QWidget *parent = nullptr);

    // "Perform Task...": the chosen task on the chosen kind.
    void PerformTask();

    // Tests make the renumbering fail here (called before it runs).
    static void SetRenumberFaultForTesting(bool fail);

protected:
    bool OnInitDialog() override;

private:
    void ApplyKindRule();
    int Task() const;   // 0-4, -1 none

    QComboBox *m_kind = nullptr;       // 1103
    QRadioButton *m_tasks[5] = {};     // 1524-1528
};
