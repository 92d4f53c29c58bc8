#pragma once

// CQkRichEditFindDlg: the Note Window's small modeless find dialog. Find Next
// searches forward from the end of the text's selection and selects the
// match; at the end of the text it says so and puts the caret at the start,
// so that the next Find Next begins there. UI thread only.

#include <QDialog>

class CQkRichEditDlg;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CQkRichEditFindDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kIdWhat = 2560, kIdMatchCase = 1358, kIdWholeWord = 2561, kIdFindNext = 1, kIdCancel = 2 };
    static const char *const kFinished;   // the end-of-text message

    explicit CQkRichEditFindDlg(CQkRichEditDlg *owner);
    ~CQkRichEditFindDlg() override;

    void SetFindWhat(const QString &text);
    void SetMatchCase(bool on);
    void SetWholeWord(bool on);
    // True when a match was selected.
    bool FindNext();

protected:
    void accept() override;   // Find Next
    void reject() override;   // Cancel and Escape close

private:
    CQkRichEditDlg *m_owner;   // not owned; the owner holds the dialog
    QLineEdit *m_what = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QPushButton *m_findNext = nullptr;
};
