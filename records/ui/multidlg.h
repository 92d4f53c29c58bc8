#pragma once

// CMultiDlg: the general dialog for viewing or editing a longer plain text -
// one multi-line edit box with OK and Cancel, optionally a "Rich Text" check
// box and an "Insert Data Reference..." button; or, read-only, one "Close"
// button. The opener sets the inputs, runs DoModal and on Accepted reads
// text, richText and modified. All CMultiDlg windows of a run share one
// remembered window rectangle.
//
// User-interface thread only.

#include "recordlists/ui/recdlgbase.h"

#include <QString>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class CMultiDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    enum : int { kMaxLength = 500000 };
    explicit CMultiDlg(QWidget *parent = nullptr);

    QString text;               // in and out (edit 1038)
    bool showRichText = false;  // in: show "Rich Text" (3013)
    bool richText = false;      // in and out
    bool modified = false;      // out: the user changed the text (and it is taken)
    bool confirmOnOk = false;   // in: ask "Save changes?" on OK after a change
    QString caption;            // in
    bool closeOnly = false;     // in: one centred "&Close" button, no Cancel
    bool readOnly = false;      // in
    bool plainOk = true;        // in: false replaces each tab by four spaces on OK
    int dataRefButton = -1;     // in: -1 hides "Insert Data Reference..."; else the record kinds it offers

    QPlainTextEdit *Edit() const { return m_edit; }
    void accept() override;
    static void ResetMemory();

protected:
    bool OnInitDialog() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // "Save changes?" after a change: Yes takes the text and ends with OK, No
    // ends with Cancel; false for Cancel (the dialog stays).
    bool AskSaveChanges();
    void TakeText();
    void OnInsertDataReference();

    QPlainTextEdit *m_edit = nullptr;    // 1038
    QCheckBox *m_richText = nullptr;     // 3013
    QPushButton *m_ok = nullptr;         // 1
    QPushButton *m_cancel = nullptr;     // 2
    QPushButton *m_dataRef = nullptr;    // 1702
    bool m_edited = false;
};
