#pragma once

// CRecordFlagsDlg ("Record Flags"): sets or clears flags on a set of
// individuals at once. Each flag is a three-state item: checked when every
// individual has it, unchecked when none has, indeterminate when some have;
// OK applies the items the user changed and commits once.
//
// CRecordFlagStatusDlg ("Record Flag Status"): whether one flag is always
// included in flag lists (the always-included flags file).

#include "recordlists/ui/recdlgbase.h"

#include <QList>

class CIndRec;
class CTypeNode;
class CUACheckListBox;
class QCheckBox;
class QLabel;
class QLineEdit;

class CRecordFlagsDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    // Item values: how many of the individuals hold the flag.
    enum : int { kNoneSelected = 0, kAllHave = 1, kNoneHas = 2, kSomeHave = 3 };

    CRecordFlagsDlg(QWidget *parent, const QList<CIndRec *> &individuals);

    CUACheckListBox *List() const { return m_list; }
    void OnNew();
    void accept() override;

    static void ResetMemory();

protected:
    bool OnInitDialog() override;

private:
    QList<CIndRec *> m_individuals;   // not owned
    CUACheckListBox *m_list = nullptr;
    QLabel *m_count = nullptr;        // 2148
};

class CRecordFlagStatusDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    CRecordFlagStatusDlg(QWidget *parent, const CTypeNode *flagType);

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    bool IsIncluded() const;

    const CTypeNode *m_flagType = nullptr;   // schema; not owned
    bool m_wasIncluded = false;
    QLineEdit *m_name = nullptr;     // 1395
    QCheckBox *m_include = nullptr;  // 2380
};
