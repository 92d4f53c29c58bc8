#pragma once

// The Report Window's page dialogs: Go To Page (by printed page number or by
// sequence number) and Select Page (the page Copy Page puts on the
// clipboard); Heading Details, one standard section heading of the report
// options (the Format page opens it). The caller fills the public fields, calls Prepare and runs the
// dialog (AppExecDialog); OK checks the number and keeps the dialog open with
// a message when it is out of range. UI thread only.

#include <QDialog>

#include <functional>

class CNewReport;
class CRptSettings;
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

// What the Format page and Heading Details know of each of the 20 standard
// headings (their codes and default texts are the options'): the name shown,
// the heading level, whether "Show even if empty" applies and the record
// kind whose fields its text may name (-1 any record).
struct RptHeadingInfo
{
    const char *label;
    int level;
    bool evenIfEmpty;
    int recordKind;
};
const RptHeadingInfo &RptHeadingDetails(int index);
// The record kinds a text about a record of the kind may name (0 for any
// record or an unknown kind), as the data reference picker takes them.
quint32 RptRecordKindMask(int kind);
// A data reference for the record kinds of the mask (contextKind as the
// picker takes it), through the chooser tests set (CRptHdgDlg) or the data
// reference picker; empty when none was chosen.
QString RptChooseDataRef(QWidget *parent, quint32 mask, int contextKind = 0);

// Heading Details: whether a standard heading shows (Show, Show even if
// empty where the heading allows it, Hide) and its text. OK writes both into
// the options given (Cancel leaves them). "<< Insert Data Ref..." puts a
// data reference of the heading's record kind in place of the text's
// selection; a heading of any record has none.
class CRptHdgDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kShowId = 1734, kShowEmptyId = 1735, kHideId = 1736, kTextId = 1251, kInsertId = 1737,
                 kNameId = 1002, kLevelId = 1679 };
    // A data reference is chosen in the data reference picker (CDataRefDlg,
    // run through the modal service) for the record kinds of the heading.

    CRptHdgDlg(QWidget *parent, CRptSettings *options, int heading);
    void accept() override;
    // "<< Insert Data Ref...": false when cancelled or not offered.
    bool InsertDataRef();

    QLineEdit *TextEdit() const { return m_text; }
    QRadioButton *ShowButton() const { return m_show; }
    QRadioButton *ShowEmptyButton() const { return m_showEmpty; }
    QRadioButton *HideButton() const { return m_hide; }
    QPushButton *InsertButton() const { return m_insert; }
    QLabel *NameLabel() const { return m_name; }
    QLabel *LevelLabel() const { return m_level; }

private:
    CRptSettings *m_options;   // not owned
    int m_heading;
    QLabel *m_name = nullptr;  // children
    QLabel *m_level = nullptr;
    QRadioButton *m_show = nullptr;
    QRadioButton *m_showEmpty = nullptr;
    QRadioButton *m_hide = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_insert = nullptr;
};

// Edit Item Details (Add Item in add mode): one item of a report section's
// item list. A standard item changes only whether it shows; a custom one
// also its label and expression (a data reference can be put in place of
// the expression's selection when the record kind is known). OK refuses a
// custom item without label or expression.
class CRptShowHideDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kLabelId = 1764, kExpressionId = 1536, kInsertId = 1737, kShowId = 1734, kShowEmptyId = 1735,
                 kHideId = 1736 };
    CRptShowHideDlg(QWidget *parent = nullptr);

    // Fields: set before Prepare, read after OK.
    QString expression;
    QString label;
    int showMode = 1;          // 0 hide, 1 show if not empty, 2 show even if empty
    bool canShowEmpty = true;
    bool custom = false;
    bool adding = false;
    int recordKind = -1;       // 0-11 for data references, -1 none

    void Prepare();
    void accept() override;
    bool InsertDataRef();

    QLineEdit *LabelEdit() const { return m_label; }
    QLineEdit *ExpressionEdit() const { return m_expression; }
    QRadioButton *ShowButton() const { return m_show; }
    QRadioButton *ShowEmptyButton() const { return m_showEmpty; }
    QRadioButton *HideButton() const { return m_hide; }
    QPushButton *InsertButton() const { return m_insert; }

private:
    QLineEdit *m_label = nullptr;   // children
    QLineEdit *m_expression = nullptr;
    QRadioButton *m_show = nullptr;
    QRadioButton *m_showEmpty = nullptr;
    QRadioButton *m_hide = nullptr;
    QPushButton *m_insert = nullptr;
    QPushButton *m_ok = nullptr;
};

// One section of a report whose item lists are edited together (the
// multimedia report's Data Items): the name shown, its item list (the
// options' CRptSettings::ItemList) and the record kind of its records.
struct CRptSnDets
{
    QString name;
    int list = 0;
    int recordKind = -1;
};

// Edit Item Details with sections (Add Item in add mode): as
// CRptShowHideDlg, with the section the item belongs to. In add mode the
// section is chosen in the dialog (OK refuses none); otherwise it is shown
// greyed. OK checks a custom item's expression (required) and label (asks
// before going on without one).
class CRptSectionItemDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kSectionId = 1998, kLabelId = 1764, kExpressionId = 1536, kInsertId = 1737, kShowId = 1734,
                 kShowEmptyId = 1735, kHideId = 1736 };
    CRptSectionItemDlg(QWidget *parent = nullptr);

    // Fields: set before Prepare, read after OK.
    QString expression;
    QString label;
    int showMode = 1;          // 0 hide, 1 show if not empty, 2 show even if empty
    bool canShowEmpty = true;
    bool custom = false;
    bool adding = false;
    int sectionValue = 0;      // the chosen section's list (written in add mode)
    int recordKind = -1;       // 0-11 for data references, -1 none
    QList<CRptSnDets> sections;

    void Prepare();
    void accept() override;
    bool InsertDataRef();

    QComboBox *SectionCombo() const { return m_section; }
    QLineEdit *LabelEdit() const { return m_label; }
    QLineEdit *ExpressionEdit() const { return m_expression; }
    QRadioButton *ShowButton() const { return m_show; }
    QRadioButton *ShowEmptyButton() const { return m_showEmpty; }
    QRadioButton *HideButton() const { return m_hide; }
    QPushButton *InsertButton() const { return m_insert; }
    QPushButton *OkButton() const { return m_ok; }

private:
    // The chosen section, after telling the user when there is none (or its
    // record kind is unknown); null then.
    const CRptSnDets *ChosenSection();

    QComboBox *m_section = nullptr;   // children
    QLineEdit *m_label = nullptr;
    QLineEdit *m_expression = nullptr;
    QRadioButton *m_show = nullptr;
    QRadioButton *m_showEmpty = nullptr;
    QRadioButton *m_hide = nullptr;
    QPushButton *m_insert = nullptr;
    QPushButton *m_ok = nullptr;
};
