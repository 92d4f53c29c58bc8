#pragma once

// The Report Options sheet: a copy of a report's options edited page by page.
// OK checks every page first: a page whose values cannot be used says why,
// shows itself and keeps the sheet open, and nothing is taken. Each page's
// Restore Defaults takes its group from the report type's shipped definition
// (into the copy only: Cancel afterwards changes nothing). The caller takes
// Options() on OK, stores and applies them. UI thread only.
//
// Pages here: Page Layout (symmetry, orientation, margins, header and footer
// texts, fonts and lines, indents, numbering widths, page numbering), Format, Pictures, Sources, Privacy (private records, facts
// and details), Index and Language; the others are in rptoptspages.h.

#include "report/options/rptsettings.h"

#include <QDialog>

class CNewReport;
class CRptPluginLink;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// One page of the sheet: shows and takes one group of the options.
class CRptPage : public QWidget
{
    Q_OBJECT
public:
    CRptPage(QWidget *parent, int group, const QString &title);
    int Group() const { return m_group; }
    const QString &Title() const { return m_title; }
    // The report type the sheet edits options of (-1 unknown: every row a
    // page has is offered); set before the first Show.
    virtual void SetReportType(int type) { m_reportType = type; }
    int ReportType() const { return m_reportType; }
    // Fills the controls from the options.
    virtual void Show(const CRptSettings &options) = 0;
    // Empty when the controls' values can be taken, else why not.
    virtual QString Validate(const CRptSettings &options) const { return QString(); }
    // Writes the controls' values into the options.
    virtual void Take(CRptSettings &options) const = 0;
    // Restore Defaults: what the page keeps of its current values across the
    // restore of its group (nothing unless a page says so).
    virtual void KeepOnRestore(const CRptSettings &, CRptSettings &) const {}
    // Restore Defaults of a page whose values are not options (a plugin's
    // Main page): true when the page showed its defaults itself.
    virtual bool ShowDefaults() { return false; }
    // After OK took every page: writes what the page keeps outside the options.
    virtual void Commit() {}
    // The control the last refused Validate was about (null: none), for the focus.
    virtual QWidget *RefusedControl() const { return nullptr; }

private:
    int m_group;
    QString m_title;
    int m_reportType = -1;
};

// The report font chooser: the font (size in points) and, when given, its
// colour; false (both unchanged) when the user cancels.
bool ChooseReportFont(QWidget *parent, LogFont &font, ColorRef *colour);

// Page Layout: symmetry and orientation, margins and the depths kept for the
// header and footer, their texts, fonts and lines, the column indents and
// gap, tab width, paragraph indent, numbering widths, the starting page
// number and whether records start on a new page. Lengths in inches with
// three decimals (a stored thousandth comes back unchanged). The report type
// decides which indents it uses; the others are greyed and keep their values.
class CRptPageLayout : public CRptPage
{
    Q_OBJECT
public:
    explicit CRptPageLayout(QWidget *parent);
    void SetReportType(int type) override;
    void Show(const CRptSettings &options) override;
    QString Validate(const CRptSettings &options) const override;
    void Take(CRptSettings &options) const override;

    // The page's width and height in thousandths of an inch (the margins must
    // leave room for text on it).
    void SetPageSize(int widthThousandths, int heightThousandths);
    // Column indents a report type uses (0-4) and whether it uses the
    // paragraph indent; an unknown type (-1) uses all, options without a
    // report and a plugin report none (a plugin's script says what it uses).
    static int ColumnIndentsOfType(int reportType);
    static bool ParagraphIndentOfType(int reportType);
    // A plugin report's own layout (its script's requirements) in place of
    // the type's: the indents it uses, the paragraph indent, and the column
    // gap, which is offered anyway from two indents on.
    void SetPluginLayout(int columnIndents, bool paragraphIndent, bool columnGap);
    // A book's settings (use 1): the start page number, the orientation and
    // "Start records on new page" are greyed (the book numbers its own
    // pages, its printer decides the orientation); their stored values stay.
    void SetUse(int use);
    // "%s %ld pt": the caption of a header or footer font button.
    static QString FontCaption(const LogFont &font);
    // A header (0-2) or footer (3-5) font takes a new font and colour (what
    // its button does once the user confirms the font chooser).
    void SetTextFont(int index, const LogFont &font, ColorRef colour);

    QDoubleSpinBox *Margin(int side) const { return m_margins[side]; }   // 0 top, 1 left, 2 bottom, 3 right
    QDoubleSpinBox *Depth(int i) const { return m_depths[i]; }           // 0 header, 1 footer
    QSpinBox *StartingPage() const { return m_startPage; }
    QLineEdit *HeaderText(int i) const { return m_header[i]; }           // 0 left, 1 centre, 2 right
    QLineEdit *FooterText(int i) const { return m_footer[i]; }
    QPushButton *FontButton(int i) const { return m_fontButtons[i]; }    // header 0-2, footer 3-5
    class QComboBox *Symmetry() const { return m_symmetry; }
    class QRadioButton *Portrait() const { return m_portrait; }
    class QRadioButton *Landscape() const { return m_landscape; }
    QCheckBox *HeaderLine() const { return m_headerLine; }
    QCheckBox *FooterLine() const { return m_footerLine; }
    QDoubleSpinBox *ColumnStart(int i) const { return m_colStarts[i]; }
    QDoubleSpinBox *ColumnGap() const { return m_colGap; }
    QDoubleSpinBox *TabWidth() const { return m_tabWidth; }
    QDoubleSpinBox *ParagraphIndent() const { return m_paraIndent; }
    QDoubleSpinBox *NumberingWidth(int i) const { return m_numbering[i]; }   // 0 main, 1 source
    QCheckBox *RecordStart() const { return m_recordStart; }

private:
    void ChooseFont(int index);
    void UpdateFontCaptions();

    class QComboBox *m_symmetry = nullptr;   // children
    class QRadioButton *m_portrait = nullptr;
    class QRadioButton *m_landscape = nullptr;
    QDoubleSpinBox *m_margins[4] = {};       // inches
    QDoubleSpinBox *m_depths[2] = {};
    QSpinBox *m_startPage = nullptr;
    class QLabel *m_startPageLabel = nullptr;
    QLineEdit *m_header[3] = {};
    QLineEdit *m_footer[3] = {};
    QPushButton *m_fontButtons[6] = {};
    QCheckBox *m_headerLine = nullptr;
    QCheckBox *m_footerLine = nullptr;
    class QGroupBox *m_indentGroup = nullptr;
    QDoubleSpinBox *m_colStarts[4] = {};
    class QLabel *m_colLabels[4] = {};
    QDoubleSpinBox *m_colGap = nullptr;
    class QLabel *m_colGapLabel = nullptr;
    QDoubleSpinBox *m_tabWidth = nullptr;
    QDoubleSpinBox *m_paraIndent = nullptr;
    class QLabel *m_paraLabel = nullptr;
    QDoubleSpinBox *m_numbering[2] = {};
    QCheckBox *m_recordStart = nullptr;
    LogFont m_fonts[6];
    ColorRef m_colours[6] = {};
    int m_pageWidth = 8268, m_pageHeight = 11693;   // A4
    int m_pluginIndents = -1;   // -1: the report type decides
    bool m_pluginParagraph = false;
    bool m_pluginGap = false;
};

// Privacy: private individuals left out, basic details only for those with a
// record flag (the flag's name chosen or typed), pictures linked to either
// hidden, and private facts hidden.
class CRptPagePriv : public CRptPage
{
    Q_OBJECT
public:
    explicit CRptPagePriv(QWidget *parent);
    void Show(const CRptSettings &options) override;
    QString Validate(const CRptSettings &options) const override;
    void Take(CRptSettings &options) const override;
    QWidget *RefusedControl() const override;

    QCheckBox *ExcludePrivate() const { return m_excludePrivate; }
    QCheckBox *ExcludePrivateFacts() const { return m_excludePrivateFacts; }
    QCheckBox *HideDetails() const { return m_hideDetails; }
    QCheckBox *HideLiving() const { return m_hideLiving; }
    QCheckBox *HideLinkedPictures() const { return m_hideLinkedPics; }
    class QComboBox *FlagName() const { return m_flag; }

private:
    void UpdateEnabling();

    QCheckBox *m_excludePrivate = nullptr;   // children
    QCheckBox *m_excludePrivateFacts = nullptr;
    QCheckBox *m_hideDetails = nullptr;
    QCheckBox *m_hideLiving = nullptr;
    QCheckBox *m_hideLinkedPics = nullptr;
    class QComboBox *m_flag = nullptr;
};

class CRptOptsDlg;

// The owner of a sheet that takes the options while it stays open: told after
// OK and after Apply, once every page's values were taken into the sheet's
// copy (Options()).
class CRptOptsDlgSink
{
public:
    virtual ~CRptOptsDlgSink() = default;
    virtual void OnOptionsChanged(CRptOptsDlg *sheet) {}
};

class CRptOptsDlg : public QDialog
{
    Q_OBJECT
public:
    // reportType: the report type whose options these are (-1 unknown: the
    // pages every type has); subType: for record lists the record kind listed.
    // The type decides the pages: Pictures where it shows pictures, no Sources
    // page for source summaries, lists, record lists and data lists, no
    // Privacy page for source summaries and data lists.
    // A plugin report (type 14) gives its script: the script decides the
    // pages (a Main page for its own options, and the ones it names).
    CRptOptsDlg(QWidget *parent, const CRptSettings &options, const QString &reportName, int reportType = -1,
                int subType = -1, CRptPluginLink *plugin = nullptr);
    // The report whose options these are: a plugin report's script restores
    // its own groups on Restore Defaults (not owned; may be null).
    void SetReport(CNewReport *report) { m_report = report; }
    // What the sheet edits decides which pages it keeps: 1 a book's settings
    // (Sources, Format, Page Layout, Privacy, Language), 2 a book's report
    // item (the report type's contents and pictures, Format), 3 an index
    // item (Index, Format), 11 a bibliography item (Format), 4-8 the other
    // book items (none of these pages), 10 a report on a web site (contents,
    // pictures, Sources, Format, Page Layout); 9, a report, keeps them all.
    // The book's parts are the book's own options, which every item takes.
    void KeepPagesOfUse(int use);
    // Whether a report type has the Sources and the Privacy page.
    static bool HasSourcesPage(int reportType);
    static bool HasPrivacyPage(int reportType);
    int ReportType() const { return m_reportType; }

    // The page size the layout page checks margins against (thousandths of an inch).
    void SetPageSize(int widthThousandths, int heightThousandths);
    // The owner told of OK and Apply (not owned; null: none). With an owner
    // the sheet has an Apply button: the owner takes the options and the
    // sheet stays open.
    void SetSink(CRptOptsDlgSink *sink);
    CRptOptsDlgSink *Sink() const { return m_sink; }
    QPushButton *ApplyButton() const { return m_apply; }
    // Apply: checks and takes every page, then tells the owner; false (the
    // page that refused shown with its message) when nothing was taken.
    bool Apply();
    // Checks and takes every page (and tells the owner); stays open with the
    // message otherwise.
    void accept() override;
    // Restore Defaults of the page shown (or of the page index given).
    void RestorePageDefaults(int page = -1);

    const CRptSettings &Options() const { return m_options; }
    int PageCount() const;
    CRptPage *Page(int index) const;
    // Puts another sheet's own page (a book item's) at index, in a scroll
    // area like the sheet's pages, so that a large font on a small screen
    // still reaches every control.
    void InsertPage(int index, CRptPage *page);
    QTabWidget *Tabs() const { return m_tabs; }

protected:
    // Opens large enough for its largest page, within the screen's room.
    void showEvent(QShowEvent *event) override;

private:
    // The controls' values of every page into the copy; false (with the
    // message shown and the page selected) when a page refuses them.
    bool TakeAll();

    CRptSettings m_options;
    int m_reportType;
    CNewReport *m_report = nullptr;
    QTabWidget *m_tabs = nullptr;   // child
    CRptPageLayout *m_layout = nullptr;
    CRptOptsDlgSink *m_sink = nullptr;
    QPushButton *m_apply = nullptr;   // child; hidden without an owner
    bool m_sized = false;             // the opening size has been chosen
};
