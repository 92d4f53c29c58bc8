#pragma once

// The two property sheets of books. "Book Settings": the book's report
// options (the book-wide page layout, styles, sources, index and privacy
// that every item takes). "Item Settings": an item's own page first (its
// heading, short heading, heading format and where it starts) and, for a
// report item, that report's own options (kept in the item's copy of the
// definition). OK saves the book and tells the windows (hint 17).

#include "model/facts/templatestring.h"
#include "report/ui/rptoptsdlg.h"

#include <memory>

class CNewReport;
class CQkBook;
class CQkBookItem;
class CDataNode;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Item page: the item's kind, heading texts, heading format (the kind's
// allowed ones) and start-on. The heading texts may hold expressions: a
// report item shows them expanded for its first subject (marked in the
// colour of generated values until edited) or, with "Show Expressions", as
// written with "<< Insert Data Ref" beside them. Validate refuses a start
// the kind does not allow; Commit writes the item.
class CRptPageItem : public CRptPage
{
    Q_OBJECT
public:
    CRptPageItem(QWidget *parent, CQkBookItem *item);
    void Show(const CRptSettings &) override;
    QString Validate(const CRptSettings &) const override;
    void Take(CRptSettings &) const override {}
    bool ShowDefaults() override;
    void Commit() override;
    QWidget *RefusedControl() const override;

    QLineEdit *Heading() const { return m_heading; }
    QLineEdit *ShortHeading() const { return m_short; }
    QComboBox *Format() const { return m_format; }
    QComboBox *StartOn() const { return m_start; }
    QCheckBox *ShowExpressions() const { return m_showExpressions; }
    QPushButton *InsertHeadingButton() const { return m_insertHeading; }
    QLabel *KindName() const { return m_kindName; }
    // Whether the field shows an expanded expression (drawn as generated).
    bool ShowsGenerated(const QLineEdit *field) const;
    // The heading Restore Defaults puts back.
    static QString DefaultHeading(const CQkBookItem &item);

private:
    CDataNode *SubjectRecord() const;
    QString ExpandText(const CTemplateString &text) const;
    void ShowTexts();
    void TakeEditedTexts();
    void SetShowExpressions(bool on);
    void UpdateColours();
    void InsertDataRef(QLineEdit *field);

    CQkBookItem *m_item;
    int m_recordKind = -1;            // the texts' record kind; -1 none
    CTemplateString m_headingTpl;
    CTemplateString m_shortTpl;
    bool m_headingEdited = false;
    bool m_shortEdited = false;
    QString m_shownHeading;           // the texts as last shown
    QString m_shownShort;
    QLabel *m_kindName = nullptr;     // children
    QCheckBox *m_showExpressions = nullptr;
    QPushButton *m_insertHeading = nullptr;
    QPushButton *m_insertShort = nullptr;
    QLineEdit *m_heading = nullptr;
    QLineEdit *m_short = nullptr;
    QComboBox *m_format = nullptr;
    QComboBox *m_start = nullptr;
};

// Builds the Item Settings sheet of an item (the caller runs it); for a
// report item the sheet edits the options of the item's own file. A plugin
// report's sheet has the pages its script asks for (its options page,
// pictures with its categories, ...) when the report, opened for the moment
// (OpenItemReportForSettings), is given; it must outlive the sheet.
CRptOptsDlg *NewItemSettingsSheet(CQkBookItem &item, QWidget *parent, CNewReport *report = nullptr);
// The report of a plugin report item opened for its Item Settings, its
// script started (null for other items and when it cannot be opened).
std::unique_ptr<CNewReport> OpenItemReportForSettings(CQkBookItem &item);
// After OK of the item sheet: the report options into the item's file, the
// book saved and marked for regeneration.
void TakeItemSettings(CQkBookItem &item, const CRptOptsDlg &sheet);
// A report item takes another's options (its copy of the definition).
void CopyItemSettings(CQkBookItem &item, const CQkBookItem &from);
// The Book Settings sheet and what OK does with it.
CRptOptsDlg *NewBookSettingsSheet(CQkBook &book, QWidget *parent);
void TakeBookSettings(CQkBook &book, const CRptOptsDlg &sheet);
