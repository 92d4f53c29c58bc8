#pragma once

// CNewRepoDlg ("New Repository"): makes a repository record with its name and
// optional custom id, place, address, telephone, email, website and note.
// After OK, created holds the new record. The note is a plain multi-line
// edit: the rich-text field editor lives with the Property Box, above this
// library.

#include "recordlists/ui/recdlgbase.h"

class CQkRichEditCtrl;

class CDataNode;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CNewRepoDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CNewRepoDlg(QWidget *parent = nullptr);

    CDataNode *created = nullptr;   // out: the new repository (not owned)

    void accept() override;

private:
    QLineEdit *m_name = nullptr;       // 1395
    QLineEdit *m_id = nullptr;         // 1321
    QLineEdit *m_place = nullptr;      // 2699
    QPlainTextEdit *m_address = nullptr; // 1396
    QLineEdit *m_phone = nullptr;      // 1397
    QLineEdit *m_email = nullptr;      // 2266
    QLineEdit *m_web = nullptr;        // 1399
    CQkRichEditCtrl *m_note = nullptr;  // 1333: the note as rich text
    QPushButton *m_create = nullptr;   // 1
};
