#pragma once

// "Specify Rows Per Page" (or columns): how many rows of boxes of the
// uniform row height one printed page holds, for Scale Diagram to Fit Exact
// Number of Rows per Page.

#include <QDialog>

#include <functional>

class QLineEdit;

class CScaleToFitDlg : public QDialog
{
    Q_OBJECT
public:
    // A count of 0 starts at 6.
    CScaleToFitDlg(bool rows, int count, QWidget *parent = nullptr);

    int m_count = 0;   // after OK: 1 or more
    // Set by the diagram window: whether its rows are all of one height yet,
    // and the command that makes them so. OK asks to run the second when the
    // first says no; without them OK only reads the count.
    std::function<bool()> m_rowsUniform;
    std::function<void()> m_makeRowsUniform;
    QLineEdit *CountEdit() const { return m_edit; }

    void accept() override;

private:
    QLineEdit *m_edit = nullptr;
    bool m_rows = true;
};
