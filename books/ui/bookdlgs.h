#pragma once

// The small dialogs of books, each modal and run through AppExecDialog:
//
// CBkItemTitleDlg ("Title Page"): the six lines of a title page (main title,
// subtitle, two author lines, two publication lines), trimmed on OK; all
// six empty is accepted only after the user confirms a blank title page.
// CBookTextDlg ("Free Text"): a heading and a plain text (the Item Heading
// of the kinds without a text of their own).
// EditFreeText: a free-text item's text in the rich-text editor.
// CGetNumberDlg: one whole number in a range (the blank pages' count).
// CBookBuildDlg ("Build Book"): Standard Build or Full Rebuild.
// CReportListDlg ("Select Report"): one report definition of the program's
// standard, custom or plugin reports.

#include "ui/colbox.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class CQkBookItem;
class QLineEdit;
class QPlainTextEdit;
class QMoveEvent;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class QShowEvent;
class QSpinBox;

class CBkItemTitleDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CBkItemTitleDlg(QWidget *parent = nullptr);
    void SetLines(const QString lines[6]);
    void GetLines(QString lines[6]) const;
    QLineEdit *Edit(int i) const { return m_edits[i]; }
    void accept() override;

private:
    QLineEdit *m_edits[6] = {};
};

class CBookTextDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CBookTextDlg(QWidget *parent = nullptr);
    QLineEdit *HeadingEdit() const { return m_heading; }
    QPlainTextEdit *TextEdit() const { return m_text; }
    // The text as markup (escaped), and back.
    QString Markup() const;
    void SetMarkup(const QString &markup);

private:
    QLineEdit *m_heading = nullptr;
    QPlainTextEdit *m_text = nullptr;
};

// The rich-text editor ("Enter Text", constrained) on the item's markup and
// links: formatting, record links (its citation links kept); on OK the
// edited value is the item's. False when cancelled.
bool EditFreeText(CQkBookItem &item, QWidget *parent);

class CGetNumberDlg : public QDialog
{
    Q_OBJECT
public:
    CGetNumberDlg(const QString &title, const QString &prompt, int value, int minimum, int maximum,
                  QWidget *parent = nullptr);
    int Value() const;
    QSpinBox *SpinBox() const { return m_spin; }

private:
    QSpinBox *m_spin = nullptr;
};

class CBookBuildDlg : public QDialog
{
    Q_OBJECT
public:
    CBookBuildDlg(bool fullPreset, QWidget *parent = nullptr);
    bool FullRebuild() const;
    QRadioButton *FullButton() const { return m_full; }

private:
    QRadioButton *m_standard = nullptr;
    QRadioButton *m_full = nullptr;
};

class CReportListDlg : public QDialog, public CColBoxSink
{
    Q_OBJECT
public:
    explicit CReportListDlg(QWidget *parent = nullptr);
    ~CReportListDlg() override;
    // "Select Report": every report definition in one alphabetical order,
    // custom and plugin ones followed by " (custom)"; OK only with a row
    // chosen; the dialog opens where it was last left while the program
    // runs. The chosen definition's name (without " (custom)") and its
    // location (standard, custom, plugin).
    QString Chosen() const { return m_chosen; }
    int ChosenLocation() const { return m_location; }
    // One column headed "Report"; a heading click sorts the rows.
    CColBox *List() const { return m_list; }
    // The row texts from top to bottom.
    QStringList RowTexts() const;
    bool SelectReport(const QString &name);
    void accept() override;
    QPushButton *OkButton() const { return m_ok; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void SelChanged(CColBox *box) override;
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;

private:
    CTreeBoxItem *ChosenRow() const;

    CColBox *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_chosen;
    int m_location = 0;
};
