#pragma once

// CAtomListDlg: one shared value list (places, occupations, ..., addresses)
// with a filter box; OK gives the chosen value. The shared-value field
// editors open it from their button, starting from the field's text.
//
// Threads: user-interface thread only.

#include "ui/qkdialogex.h"

class CAtomMgr;
class QLineEdit;
class QListWidget;

class CAtomListDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    CAtomListDlg(CAtomMgr *list, const QString &start, QWidget *parent = nullptr);

    // The chosen value after OK.
    QString Value() const { return m_value; }
    QLineEdit *Filter() const { return m_filter; }
    QListWidget *List() const { return m_list; }
    // Shows the values that contain the filter text (without case); the
    // first that starts with it is selected.
    void ApplyFilter();

public slots:
    void accept() override;

private:
    CAtomMgr *m_mgr;   // not owned
    QLineEdit *m_filter = nullptr;
    QListWidget *m_list = nullptr;
    QString m_value;
};
