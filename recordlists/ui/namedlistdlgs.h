#pragma once

// The named-lists pane's three small dialogs: the name of a new list
// (CNewNamedListDlg), a list's name, note and editing permission
// (CNamedListPropertiesDlg), and the confirmation before every record of a
// list is deleted (CNamedListDelRecsDlg). Control ids are the object names.
// User-interface thread only.

#include "recordlists/ui/recdlgbase.h"

class CNamedList;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Create New Named List": the result is the name with its blanks collapsed.
class CNewNamedListDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CNewNamedListDlg(QWidget *parent = nullptr);

    QString listName;   // after "Create"
    void accept() override;

private:
    QLineEdit *m_name = nullptr;        // 1178
    QPushButton *m_create = nullptr;    // 1
};

// "List Properties": OK writes the name, the note (line ends as LF) and the
// editable flag into the list.
class CNamedListPropertiesDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    CNamedListPropertiesDlg(QWidget *parent, CNamedList *list);
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    CNamedList *m_list = nullptr;       // not owned
    QLineEdit *m_name = nullptr;        // 1536
    QPlainTextEdit *m_note = nullptr;   // 1333
    QCheckBox *m_editable = nullptr;    // 1901
    QPushButton *m_ok = nullptr;        // 1
};

// "Delete All Records in Named List": "Delete Records" (Accepted) is enabled
// only while the check box is checked; the dialog opens unchecked with the
// focus on Cancel.
class CNamedListDelRecsDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    CNamedListDelRecsDlg(QWidget *parent, const QString &listName, int count);

protected:
    bool OnInitDialog() override;

private:
    QCheckBox *m_confirm = nullptr;     // 1642
    QPushButton *m_delete = nullptr;    // 1
    QPushButton *m_cancel = nullptr;    // 2
};
