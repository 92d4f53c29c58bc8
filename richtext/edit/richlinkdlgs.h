#pragma once

// The rich edit control's two link dialogs: "Record Link" (a record from a
// record chooser, shown by its own name or by a typed text) and "Web Link"
// (an address and an optional display text). The caller sets the public
// inputs, calls DoModal and reads them back after OK. Both refuse OK with a
// message while their choice is incomplete.
//
// Controls carry their dialog ids as object names, so that tests (and the
// hook of RunRichEditDialog) drive them by id. UI thread only.

#include "model/ui/comborec.h"

#include <QDialog>

class CDataNode;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CRichRecLinkDlg : public QDialog, public CQkComboRecSink
{
    Q_OBJECT
public:
    enum : int {
        kIdRecordType = 1900,
        kIdRecord = 1998,
        kIdAutomatic = 2733,
        kIdText = 2943,
        kIdTextEdit = 1251,
        kIdOk = 1,
        kIdCancel = 2,
    };

    explicit CRichRecLinkDlg(QWidget *parent = nullptr);

    QString m_text;                  // in/out: the display text when not automatic
    int m_insertMode = 0;            // in: not 0, the OK button reads "Insert"
    int m_recordKind = 0;            // in/out: 0-10; -1 none chosen yet
    CDataNode *m_record = nullptr;   // in/out: the record
    bool m_autoNamed = true;         // in/out: the link shows the record's own name

    // Sets the controls from the inputs; runs once (DoModal calls it).
    void Initialise();
    int DoModal();
    void accept() override;
    void OnComboRecSelChanged(CQkComboRec *combo) override;

    CQkComboRec *RecordCombo() const { return m_recordCombo; }

private:
    void OnTypeChanged(int index);
    void OnTextChanged(const QString &text);

    bool m_initialised = false;
    QComboBox *m_type = nullptr;          // 1900
    CQkComboRec *m_recordCombo = nullptr; // 1998
    QRadioButton *m_automatic = nullptr;  // 2733
    QRadioButton *m_textRadio = nullptr;  // 2943
    QLineEdit *m_edit = nullptr;          // 1251
    QPushButton *m_ok = nullptr;
};

class CRichWebLinkDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kIdAddress = 2799, kIdDisplayText = 2963, kIdOk = 1, kIdCancel = 2 };

    explicit CRichWebLinkDlg(QWidget *parent = nullptr);

    QString m_displayText;   // in/out (trimmed after OK)
    QString m_webAddress;    // in/out (trimmed after OK)
    bool m_insertMode = true;

    void Initialise();
    int DoModal();
    void accept() override;

private:
    bool m_initialised = false;
    QLineEdit *m_address = nullptr;   // 2799
    QLineEdit *m_display = nullptr;   // 2963
    QPushButton *m_ok = nullptr;
};
