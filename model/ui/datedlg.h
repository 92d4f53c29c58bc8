#pragma once

// CDateDlg: the date entry assistant ("Date Entry Assistant"). Builds a
// compound date by form instead of by typing: a simple or qualified date, a
// period, a date phrase (optionally interpreted), a range or a quarter, plus
// an optional separate sort date.
//
// The opener fills the input date (and, offering a sort date, the input sort
// date with showSortDate set), may call UpdateDateMode to open on the tab that
// suits the date, runs the dialog and, after OK, takes the result date and,
// when sortDateChecked is set, the result sort date. The dialog works on its
// own values and never touches the record tree.
//
// While the user fills the form, the date text it will produce is shown live
// under the pages (empty while the form does not yet make a date).

#include "model/dates/datevalue.h"
#include "ui/qkdialogex.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QStackedWidget;
class QWidget;
class CDatePage;

// The widgets of one date (calendar, day, month, year, dual year, B.C.).
struct CDateCtlSet
{
    QComboBox *calendar = nullptr;   // not owned (children of the page)
    QLineEdit *day = nullptr;
    QComboBox *month = nullptr;
    QLineEdit *year = nullptr;
    QLabel *slash = nullptr;
    QLineEdit *dual = nullptr;
    QCheckBox *bc = nullptr;
};

// Why a form could not be read: the message shown and the field to correct.
struct CDateFormFailure
{
    QString message;
    QWidget *focus = nullptr;   // not owned
};

class CDateDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    enum Option : int {
        kSingleDate = 0x1,      // one simple date only: the Date tab without qualifiers
        kGregorianOnly = 0x4,   // the Date tab's calendar is fixed to Gregorian
    };
    enum Tab : int { kTabDate = 0, kTabPeriod = 1, kTabPhrase = 2, kTabRange = 3, kTabQuarter = 4 };
    static constexpr int kTemplateId = 1105;

    // title is not used: the caption is the dialog's own.
    CDateDlg(const QString &title, QWidget *parent, int options = 0);
    ~CDateDlg() override;

    // Input, set by the opener before the dialog runs.
    CDateValue inputDate;
    CDateValue inputSortDate;
    bool showSortDate = false;
    // The sort date part is in use; read back after OK.
    bool sortDateChecked = false;
    // Output after OK.
    CDateValue resultDate;
    CDateValue resultSortDate;
    // Tab to open on (0-4).
    int initialTab = kTabDate;

    // Chooses the initial tab from the input date's kind.
    void UpdateDateMode();

    // Builds the pages from the input (done once, when the dialog is first shown).
    void Initialise();
    int DoModal() override;

    // --- for the openers' tests and the pages ---
    int Options() const { return m_options; }
    int CurrentTab() const;
    void SelectTab(int tab);
    int TabCount() const;
    CDatePage *Page(int tab) const;
    // The live text of the form (empty while it makes no date).
    QString PreviewText() const;
    // Reads the form into result date and result sort date without asking:
    // false with the reason when a field must be corrected. hasMain says whether
    // the form gave a main date.
    bool ReadForm(CDateValue *date, bool *hasMain, CDateValue *sortDate, bool *sortGiven,
                  CDateFormFailure *failure) const;

public slots:
    void accept() override;
    void RefreshPreview();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowSortFields(bool show);
    void ShowHelp();

    int m_options = 0;
    bool m_initialised = false;
    QTabBar *m_tabs = nullptr;                 // tab control 1312 (child)
    QStackedWidget *m_stack = nullptr;         // page area (child)
    std::array<CDatePage *, 5> m_pages{};      // children of m_stack; unused tabs null
    QCheckBox *m_sortCheck = nullptr;          // 3082
    QWidget *m_sortFields = nullptr;
    QLineEdit *m_sortDay = nullptr;            // 1014
    QComboBox *m_sortMonth = nullptr;          // 1012
    QLineEdit *m_sortYear = nullptr;           // 1009
    QCheckBox *m_sortBc = nullptr;             // 1010
    QLabel *m_preview = nullptr;
    QPushButton *m_apply = nullptr;            // 4, disabled
};

// One page of the date dialog (Date, Period, Date Phrase, Range, Quarter Date).
class CDatePage : public QWidget
{
    Q_OBJECT
public:
    CDatePage(CDateDlg *owner, int tab, QWidget *parent);

    int Tab() const { return m_tab; }
    // Loads the owner's input date into the page.
    void Load(const CDateValue &date);
    // Reads the page into out; hasMain false when the page gives no date at all
    // (the Date tab with an empty year while a sort date is offered).
    bool Read(CDateValue *out, bool *hasMain, CDateFormFailure *failure) const;
    void SetGregorianOnly();

    // The page's date controls (set 1 and, on Period and Range, set 2).
    const CDateCtlSet &Set1() const { return m_set1; }
    const CDateCtlSet &Set2() const { return m_set2; }

signals:
    void changed();

private:
    void UpdateEnabling();

    CDateDlg *m_owner;   // not owned
    int m_tab;
    CDateCtlSet m_set1, m_set2;
    // Date tab
    QWidget *m_qual[4] = {};   // None, Approximate, Calculated, Estimated
    // Period tab
    QCheckBox *m_from = nullptr;   // 1022
    QCheckBox *m_to = nullptr;     // 1023
    // Date Phrase tab
    QLineEdit *m_phrase = nullptr;        // 1027
    QCheckBox *m_interpreted = nullptr;   // 1028
    // Range tab
    QWidget *m_before = nullptr, *m_after = nullptr, *m_between = nullptr;   // 1025-1027
    QLabel *m_and = nullptr;
    QWidget *m_set2Box = nullptr;
    // Quarter tab
    QComboBox *m_quarter = nullptr;       // 1915
    QLineEdit *m_quarterYear = nullptr;   // 1916
};

// Helpers shared with the invalid-date dialog and the tests.
namespace DateDlgUtil {
// Fills a month combo with the calendar's long month names (index = month - 1).
void FillMonths(QComboBox *combo, int calendar);
// Selects the item the typed text names: the exact item, else the first item
// that begins with the text (any case), else none (an empty text: none).
void ResolveMonthText(QComboBox *combo);
// Reads one control set: first failure wins (message and field).
bool ReadDateControls(const CDateCtlSet &set, int options, DTDate *out, CDateFormFailure *failure);
// Shows one date in a control set.
void LoadDateControls(const CDateCtlSet &set, const DTDate &date);
} // namespace DateDlgUtil
