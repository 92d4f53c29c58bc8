#pragma once

// CNewRepoDlg ("New Repository"): makes a repository record with its name and
// optional custom id, place, address, telephone, email, website and note.
// After OK, created holds the new record. The note is a rich edit with a
// "..." button beside it that opens the note in the Note Window (modal); OK
// there brings the edited text and links back into the field.

#include "recordlists/ui/recdlgbase.h"

class CQkRichEditCtrl;

class CDataNode;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class CNewRepoDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CNewRepoDlg(QWidget *parent = nullptr);

    CDataNode *created = nullptr;   // out: the new repository (not owned)

    void accept() override;
    // The note button: the Note Window on the field's text and links; true
    // when its OK brought them back (the field is then modified).
    bool OpenNoteWindow();

private:
    QLineEdit *m_name = nullptr;       // 1395
    QLineEdit *m_id = nullptr;         // 1321
    QLineEdit *m_place = nullptr;      // 2699
    QPlainTextEdit *m_address = nullptr; // 1396
    QLineEdit *m_phone = nullptr;      // 1397
    QLineEdit *m_email = nullptr;      // 2266
    QLineEdit *m_web = nullptr;        // 1399
    CQkRichEditCtrl *m_note = nullptr;  // 1333: the note as rich text
    QToolButton *m_noteButton = nullptr;  // 1334: "..." opens the Note Window
    QPushButton *m_create = nullptr;   // 1
};
