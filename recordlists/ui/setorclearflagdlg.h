#pragma once

// CSetOrClearFlagDlg ("Set Flag" / "Clear Flag"): which record flag to set on
// (or clear from) the records the caller has in hand; in set mode a new name
// makes a new flag after the user agrees.

#include "recordlists/ui/recdlgbase.h"

class CTypeNode;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CSetOrClearFlagDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CSetOrClearFlagDlg(QWidget *parent = nullptr);

    bool clearMode = false;              // in
    const CTypeNode *flag = nullptr;     // out (schema; not owned)
    bool clearFirst = false;             // out

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    QComboBox *m_flags = nullptr;     // 2200
    QCheckBox *m_clearFirst = nullptr; // 2201
    QPushButton *m_ok = nullptr;
};
