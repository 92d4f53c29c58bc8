#pragma once

// CChooseInsertLocationDlg: "Choose Location", asked by New Individual and
// New Couple while a Diagram Window is active: show the new person (or
// couple) in the current diagram, or open a new diagram on it.

#include <QDialog>

class QRadioButton;

class CChooseInsertLocationDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CChooseInsertLocationDlg(QWidget *parent = nullptr, bool couple = false);

    // 1: into the current diagram (the default), 0: into a new diagram.
    // Set when OK closes the dialog.
    unsigned char m_intoCurrent = 1;
    // Set by the caller for a new couple; the captions then say "couple".
    unsigned char m_couple = 0;

    QRadioButton *CurrentButton() const { return m_current; }
    QRadioButton *NewButton() const { return m_new; }
    void accept() override;

    // What Ask answers.
    enum Choice : int { kCancel = -1, kNewDiagram = 0, kCurrentDiagram = 1 };
    // Asks. A test script answers "ok" or "current" (the current diagram),
    // "new" (a new diagram), or nothing (Cancel). Where no dialog can be shown
    // and no script answers, the new record goes into the current diagram,
    // as the dialog's default does.
    static int Ask(QWidget *parent, bool couple);

private:
    QRadioButton *m_current = nullptr;
    QRadioButton *m_new = nullptr;
};
