#pragma once

// CUPointSizeDlg: "Choose Point Size", a font or line size to the nearest
// quarter point. The result is in quarter points (29 is 7.25 points).
// Built on QDialog; the program's dialog base class can take its place
// without changing callers.

#include <QDialog>

class QLineEdit;

class CUPointSizeDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 549, kEditId = 1178 };

    explicit CUPointSizeDlg(QWidget *parent = nullptr);

    QString text;          // the entered text (shown when the dialog opens)
    int quarterPoints = 0; // the result after OK

    // The text as quarter points; -1 when it holds anything but digits and ".".
    static int ParsePointSize(const QString &text);
    // Runs the dialog (or the test script's answer); false on Cancel.
    static bool Ask(QWidget *parent, int *quarterPointsOut);

    void accept() override;

private:
    QLineEdit *m_edit = nullptr; // child
};
