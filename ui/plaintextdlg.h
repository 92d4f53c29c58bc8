#pragma once

// CPlainTextDlg: one plain-text field with OK and Cancel, for the small
// "edit this list" and "show this text larger" boxes. The caller runs it
// (exec, or the project's modal driver) and reads Text() after OK.

#include <QDialog>
#include <QSize>
#include <QString>

class QPlainTextEdit;

class CPlainTextDlg : public QDialog
{
    Q_OBJECT
public:
    CPlainTextDlg(QWidget *parent, const QString &title, const QString &text, bool readOnly, QSize size);
    QString Text() const;

private:
    QPlainTextEdit *m_edit = nullptr;   // child (object name "text")
};
