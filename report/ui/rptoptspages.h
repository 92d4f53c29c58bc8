#pragma once

// More pages of the Report Options sheet (see rptoptsdlg.h): Format (text
// styles, date format, empty-section text), Sources (citations, their
// pictures, appended texts, bibliography) and Index (what is indexed and the
// index's column layout). Each page edits its own group of the options and
// stores them under the definition file's keys through CRptSettings.
// UI thread only.

#include "report/ui/rptoptsdlg.h"

#include "language/packs/langfiles.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QRadioButton;
class QTreeWidget;

class CRptPageFormat : public CRptPage
{
    Q_OBJECT
public:
    explicit CRptPageFormat(QWidget *parent);
    void Show(const CRptSettings &options) override;
    void Take(CRptSettings &options) const override;

    // The font row of a text style (0-9) takes a new font and colour (what
    // Edit... does once the user confirms the font chooser).
    void SetStyleFont(int style, const LogFont &font, ColorRef colour);
    // The row's texts: style name, face, size, style words.
    QStringList RowTexts(int style) const;

    QTreeWidget *FontList() const { return m_fontList; }
    QComboBox *DateFormat() const { return m_dateFormat; }
    QLineEdit *EmptySectionText() const { return m_emptyText; }
    QCheckBox *HighlightRecLinks() const { return m_highlight; }
    QPushButton *EditButton() const { return m_edit; }
    // The standard section headings of the report type, one row each (the
    // heading's index as the row's data): name, level, show state, text.
    QTreeWidget *HeadingList() const { return m_headingList; }
    // Heading Details on one heading of the page's copy; false when cancelled.
    bool EditHeading(int heading);
    // The headings a report type shows on the page, in table order.
    static QList<int> HeadingsOfType(int reportType);

    // The "Date Format" value of a combo item and back (unknown values give
    // "Compact").
    static int DateFormatOfItem(int item);
    static int ItemOfDateFormat(int value);

    void SetReportType(int type) override;

private:
    void FillRow(int style);
    void FillHeadingRows();
    void OnEdit();

    LogFont m_fonts[10];
    ColorRef m_colours[10] = {};
    RptHeadingOpt m_headings[kRptHeadingCount];
    QTreeWidget *m_fontList = nullptr;   // children
    QTreeWidget *m_headingList = nullptr;
    QPushButton *m_edit = nullptr;
    QComboBox *m_dateFormat = nullptr;
    QLineEdit *m_emptyText = nullptr;
    QCheckBox *m_highlight = nullptr;
};

class CRptPageSources : public CRptPage
{
    Q_OBJECT
public:
    explicit CRptPageSources(QWidget *parent);
    void Show(const CRptSettings &options) override;
    void Take(CRptSettings &options) const override;

    enum Check {
        kInclude, kWholeRecord, kCombine, kShortFootnotes, kIbid, kSourcePics, kCitationPics, kEnlarge, kCaptions,
        kCaptionSrcTitle, kCaptionPicTitle, kAppendSrcText, kAppendSrcNotes, kAppendCitText, kAppendCitNotes,
        kBibliography, kCheckCount
    };
    QCheckBox *CheckBox(Check which) const { return m_checks[which]; }
    // 0 end of record, same page; 1 end of record, new page; 2 end of report.
    QRadioButton *Location(int i) const { return m_location[i]; }
    QSpinBox *SourcePicCount() const { return m_sourceCount; }
    QSpinBox *CitationPicCount() const { return m_citationCount; }
    QComboBox *PicLocation() const { return m_picLocation; }
    QDoubleSpinBox *PicHeight() const { return m_height; }
    QDoubleSpinBox *PicWidth() const { return m_width; }

    // The picture location combo item for a position and per-citation flag,
    // and back.
    static int ItemOfPicLocation(int position, bool perCitation);
    static void PicLocationOfItem(int item, int &position, bool &perCitation);

private:
    void UpdateEnabled();

    QCheckBox *m_checks[kCheckCount] = {};   // children
    QRadioButton *m_location[3] = {};
    QSpinBox *m_sourceCount = nullptr;
    QSpinBox *m_citationCount = nullptr;
    QComboBox *m_picLocation = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QList<QWidget *> m_citationControls;   // enabled with "Show Source Citations"
    QList<QWidget *> m_pictureControls;    // enabled when pictures are shown too
};

class CRptPageIndex : public CRptPage
{
    Q_OBJECT
public:
    // bookIndexItem: the sheet edits a book's index item, which is always
    // enabled and has its own heading.
    CRptPageIndex(QWidget *parent, bool bookIndexItem = false);
    void Show(const CRptSettings &options) override;
    void Take(CRptSettings &options) const override;
    void KeepOnRestore(const CRptSettings &current, CRptSettings &defaults) const override;

    // Narrower least column widths are stored as this (thousandths of an inch).
    static constexpr int kLeastColumnWidth = 500;

    QCheckBox *Enable() const { return m_enable; }
    QCheckBox *Names() const { return m_names; }
    QCheckBox *NameDates() const { return m_nameDates; }
    QCheckBox *NameRecIds() const { return m_nameRecIds; }
    QCheckBox *Places() const { return m_places; }
    QCheckBox *Attributes() const { return m_attrs; }
    QLineEdit *Heading() const { return m_heading; }
    QDoubleSpinBox *GapBelowHeading() const { return m_gapBelow; }
    QDoubleSpinBox *GapBetweenColumns() const { return m_gapCols; }
    QDoubleSpinBox *LeastColumnWidth() const { return m_minWidth; }

private:
    void UpdateEnabled();

    bool m_bookItem = false;
    QCheckBox *m_enable = nullptr;   // children
    QCheckBox *m_names = nullptr;
    QCheckBox *m_nameDates = nullptr;
    QCheckBox *m_nameRecIds = nullptr;
    QCheckBox *m_places = nullptr;
    QCheckBox *m_attrs = nullptr;
    QLabel *m_headingLabel = nullptr;
    QLineEdit *m_heading = nullptr;
    QDoubleSpinBox *m_gapBelow = nullptr;
    QDoubleSpinBox *m_gapCols = nullptr;
    QDoubleSpinBox *m_minWidth = nullptr;
};

class CRptPageLanguage : public CRptPage
{
    Q_OBJECT
public:
    // bookSettings: the sheet edits a book's settings (the combo names the
    // book's language).
    CRptPageLanguage(QWidget *parent, bool bookSettings = false);
    void Show(const CRptSettings &options) override;
    void Take(CRptSettings &options) const override;

    // The installed packs and the project's language code (empty when the
    // project has none); read from the program when the page is made.
    void SetLanguages(const QList<CQkLangHeader> &packs, const QString &projectCode);

    QComboBox *Language() const { return m_language; }
    QLineEdit *ProjectLanguage() const { return m_project; }
    QCheckBox *Marker(int i) const { return m_markers[i]; }
    QLabel *Sample(int i) const { return m_samples[i]; }
    // The language the report comes out in, as far as marking goes: a pack's
    // code, "0" untranslated, the preference's default; three letters at most.
    QString EffectiveLanguage() const;

private:
    void UpdateMarkers();

    QList<CQkLangHeader> m_packs;
    QString m_projectCode;               // "ENG" when the project has none
    QLineEdit *m_project = nullptr;      // children
    QComboBox *m_language = nullptr;
    QCheckBox *m_markers[6] = {};
    QLabel *m_samples[6] = {};
};
