#pragma once

// "Set/Clear Marks for Individuals matching Query": an individual query is
// chosen, loaded into the opener's query and run; the opener then marks (or
// unmarks) the boxes of the individuals in its result, clearing the other
// marks first and selecting the marked boxes when asked. UI thread only.

#include <QDialog>

class CQkQuery;
class CQryCombo;
class QCheckBox;
class QPushButton;
class QRadioButton;

class CMarkUsingQryDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 313,
        kQueryId = 1289,
        kMarkId = 1503,
        kUnmarkId = 1504,
        kClearFirstId = 1505,
        kSelectMarkedId = 1506,
        kRunId = 1,
    };

    // query: loaded and run on Run Query (not owned; the opener reads its result).
    CMarkUsingQryDlg(QWidget *parent, CQkQuery *query);

    bool mark = true;          // after OK: mark (else unmark)
    bool clearFirst = true;    // clear the existing marks first (marking only)
    bool selectMarked = true;  // select the marked boxes (marking only)

    CQryCombo *QueryBox() const { return m_query; }
    QRadioButton *MarkButton() const { return m_mark; }
    QRadioButton *UnmarkButton() const { return m_unmark; }
    QCheckBox *ClearFirstBox() const { return m_clearFirst; }
    QCheckBox *SelectMarkedBox() const { return m_selectMarked; }
    QPushButton *RunButton() const { return m_run; }
    void accept() override;

private:
    void UpdateChecks();

    CQkQuery *m_target;                 // not owned
    CQryCombo *m_query = nullptr;       // children
    QRadioButton *m_mark = nullptr;
    QRadioButton *m_unmark = nullptr;
    QCheckBox *m_clearFirst = nullptr;
    QCheckBox *m_selectMarked = nullptr;
    QPushButton *m_run = nullptr;
};
