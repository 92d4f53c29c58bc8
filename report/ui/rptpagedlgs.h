#pragma once

// The Report Window's page dialogs: Go To Page (by printed page number or by
// sequence number) and Select Page (the page Copy Page puts on the
// clipboard). The caller fills the public fields, calls Prepare and runs the
// dialog (AppExecDialog); OK checks the number and keeps the dialog open with
// a message when it is out of range. UI thread only.

#include <QDialog>

class CNewReport;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CRptGotoPageDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CRptGotoPageDlg(QWidget *parent = nullptr);

    // Fills the controls from the fields; false when there is no page (the
    // dialog is then cancelled at once).
    bool Prepare();
    // The number typed and the choice; the dialog closes only with a number
    // inside its range.
    void accept() override;
    int exec() override;

    // Fields: the caller fills them, OK sets number and bySequence.
    unsigned number = 0;
    QString totalText;
    QString startText;
    bool bySequence = true;
    int firstPageNumber = 0;
    int pageCount = 0;
    int numberedPageCount = 0;   // pages with a number (books with front pages)
    bool numberedMode = false;   // books

    QLineEdit *NumberEdit() const { return m_edit; }
    QRadioButton *ByNumberButton() const { return m_byNumber; }
    QRadioButton *BySequenceButton() const { return m_bySequence; }
    QLabel *NumberLabel() const { return m_numberLabel; }

private:
    void UpdateNumberLabel();

    QLabel *m_totalCaption = nullptr;   // children
    QLabel *m_total = nullptr;
    QLabel *m_startCaption = nullptr;
    QLabel *m_start = nullptr;
    QRadioButton *m_byNumber = nullptr;
    QRadioButton *m_bySequence = nullptr;
    QLabel *m_numberLabel = nullptr;
    QLineEdit *m_edit = nullptr;
    bool m_prepared = false;
};

class CRptSelPageDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CRptSelPageDlg(QWidget *parent = nullptr);

    // Lists pages 1..pageCount and selects the preset page (the first when it
    // is out of range); false when there is no page.
    bool Prepare();
    void accept() override;
    int exec() override;

    int pageCount = 0;
    int page = -1;   // zero-based; the preset, then the choice

    QComboBox *PageBox() const { return m_pages; }

private:
    QComboBox *m_pages = nullptr;   // child
    bool m_prepared = false;
};

// Save As Custom Report: the name under which the report's type and options
// become a custom report type (Reports > Custom Reports). OK is enabled while
// the name is not blank; a name that is the report's own, not a file name,
// or taken by a custom report says so and keeps the dialog open; otherwise
// the definition is written and the report becomes that custom report.
class CRptSaveAsCustomDlg : public QDialog
{
    Q_OBJECT
public:
    CRptSaveAsCustomDlg(QWidget *parent, CNewReport *report);
    void accept() override;

    QLineEdit *NameEdit() const { return m_name; }
    QPushButton *OkButton() const { return m_ok; }

private:
    CNewReport *m_report;            // not owned
    QLineEdit *m_name = nullptr;     // children
    QPushButton *m_ok = nullptr;
};
