#pragma once

// CRtDiagramStatsDlg: "Diagram Statistics", a resizable window showing a
// read-only text (set by the caller) with a "Close" button and a size grip
// that hides while the window is maximised.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;
class QSizeGrip;

class CRtDiagramStatsDlg : public QDialog
{
    Q_OBJECT
public:
    CRtDiagramStatsDlg(QWidget *parent, const QString &text);

    QPlainTextEdit *TextEdit() const { return m_edit; }
    QPushButton *CloseButton() const { return m_close; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *m_edit = nullptr;
    QPushButton *m_close = nullptr;
    QSizeGrip *m_grip = nullptr;
};
