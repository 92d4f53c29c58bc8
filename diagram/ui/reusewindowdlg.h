#pragma once

// CResuseWindowDlg: "Open Another Diagram Window?", asked before a new
// working diagram replaces one the user has changed. "Open in New Window"
// (the default), "Reuse This Window" or Cancel; "More >>" shows why windows
// are reused and how to prevent it.

#include <QDialog>

class QFrame;
class QPushButton;

class CResuseWindowDlg : public QDialog
{
    Q_OBJECT
public:
    // What the user chose.
    enum Choice : int { kNewWindow = 7, kReuse = 6, kCancel = 2 };

    explicit CResuseWindowDlg(QWidget *parent = nullptr);

    // Asks; kNewWindow, kReuse or kCancel. Where no dialog can be shown (and
    // no test script answers) the window is reused, as without the question.
    // A script answers "ok" (new window), "reuse" or "cancel".
    static int Ask(QWidget *parent);

    bool IsCollapsed() const { return m_collapsed; }
    void ToggleMore();
    QPushButton *MoreButton() const { return m_more; }
    QPushButton *ReuseButton() const { return m_reuse; }

private:
    QFrame *m_explanation = nullptr;
    QPushButton *m_more = nullptr;
    QPushButton *m_reuse = nullptr;
    bool m_collapsed = true;
};
