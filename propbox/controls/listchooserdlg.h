#pragma once

// CDataCtlListDlg: the item chooser of a list field: every item of the
// field's type in a check list (sorted), Select All and Unselect All. OK
// gives the checked items in the list's order. The chooser opens again where
// and as large as it was last closed during the program's run.
//
// Threads: user-interface thread only.

#include "ui/qkdialogex.h"

#include <QStringList>

class CUCheckListBox;

class CDataCtlListDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 675;

    explicit CDataCtlListDlg(QWidget *parent = nullptr);

    // In: every item, and the items checked on opening (an item is checked
    // when found exactly). Out after OK: the checked items, non-empty ones,
    // in the list's order.
    QStringList allItems;
    QStringList checkedItems;

    // Fills the list; called on showing (DoModal), callable before by tests.
    void Initialise();
    CUCheckListBox *List() const { return m_list; }
    void SelectAll(bool check);
    // Forgets the remembered place (tests).
    static void ResetMemory();

    int DoModal() override;

public slots:
    void accept() override;

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Remember();

    CUCheckListBox *m_list = nullptr;
    bool m_initialising = true;
};
