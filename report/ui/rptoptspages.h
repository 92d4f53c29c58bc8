#pragma once

// More pages of the Report Options sheet (see rptoptsdlg.h): Format (text
// styles, date format, empty-section text), Sources (citations, their
// pictures, appended texts, bibliography) and Index (what is indexed and the
// index's column layout). Each page edits its own group of the options and
// stores them under the definition file's keys through CRptSettings.
// UI thread only.

#include "report/ui/rptoptsdlg.h"

#include "language/packs/langfiles.h"

#include <QDialog>

class QFormLayout;
#include <QList>
#include <QStringList>

class QComboBox;
class QSpinBox;
class QDoubleSpinBox;
class QPushButton;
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
    // "Colours...": the three report colours (outline and record-list reports only).
    QPushButton *ColoursButton() const { return m_coloursButton; }
    bool EditColours();
    // A plugin report's choice: the text styles offered (by style index) and
    // its heading-level count n (1-3; anything else counts as 1), from which
    // the spacing rows shown are the levels whose zero-based index is at most
    // n: one level shows Heading Levels 1 and 2, two or three show all three.
    void SetPluginStyles(const bool shown[10], int headingLevels);
    // The text styles (0-9) a report type offers, in the rows' order (the
    // three heading levels first); a record list (type 6) has its caption
    // style only for the record kinds whose lists show pictures (sub-types
    // 0, 1, 3 and 7). A type outside 0-14 offers them all; options without a
    // report (13) and plugin reports (14, whose script chooses) none of them.
    static QList<int> StylesOfType(int reportType, int subType);
    // The record kind a record list lists (-1 none); set before SetReportType.
    void SetSubType(int subType) { m_subType = subType; }
    // The styles whose rows are shown, in row order.
    QList<int> ShownStyles() const;
    const RptColourOpt &ReportColour(int i) const { return m_reportColours[i]; }
    // The spacing of the heading levels the report type uses, one row each
    // (the level index 0-2 as the row's data).
    QTreeWidget *StyleList() const { return m_styleList; }
    // Heading Style on one level of the page's copy; false when cancelled.
    bool EditStyle(int level);
    // The heading levels (0-2) a report type shows on the page.
    static QList<int> StyleLevelsOfType(int reportType);
    static QString StyleRowText(int level, const RptHdgStyle &style, int column);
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
    // What the sheet edits (after the report type): 1 a book's settings
    // (fonts and heading styles, no section headings, date format or
    // empty-section text), 2 a book's report item (its section headings
    // only: fonts and styles are the book's), 3 an index item and 11 a
    // bibliography item (the index's two styles only); other uses change
    // nothing. A book's settings offer every text style and heading level.
    // A plugin report in its own window (use 9) has no section headings.
    void SetUse(int use);
    QLabel *BookFontsNote() const { return m_bookNote; }
    // A book's six text styles (title, subtitle, author, publication, table
    // of contents heading and line) as font rows 10-15 after the report's;
    // Restore Defaults puts the defaults given here back.
    void SetBookStyles(const LogFont fonts[6], const ColorRef colours[6], const LogFont defaults[6],
                       const ColorRef defaultColours[6]);
    bool HasBookStyles() const { return m_bookStyles; }
    const LogFont &BookStyleFont(int i) const { return m_fonts[10 + i]; }
    ColorRef BookStyleColour(int i) const { return m_colours[10 + i]; }
    void KeepOnRestore(const CRptSettings &current, CRptSettings &defaults) const override;

protected:
    // A list taking the focus deselects the other two lists' rows.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Clears the selection of every list but `keep`, then offers Edit...
    // while a row is selected.
    void KeepSelectionOf(QTreeWidget *keep);
    void FillRow(int style);
    // Shows the font rows the use, the report type and a plugin's choice ask for.
    void UpdateFontRows();
    void FillStyleRows();
    void FillHeadingRows();
    void OnEdit();

    LogFont m_fonts[16];            // 0-9 the report's styles, 10-15 a book's
    ColorRef m_colours[16] = {};
    bool m_bookStyles = false;
    LogFont m_bookDefaults[6];
    ColorRef m_bookDefaultColours[6] = {};
    mutable bool m_restoring = false;   // Restore Defaults: Show puts the book's defaults back
    RptHeadingOpt m_headings[kRptHeadingCount];
    RptHdgStyle m_styles[3];
    QTreeWidget *m_fontList = nullptr;   // children
    QTreeWidget *m_styleList = nullptr;
    QTreeWidget *m_headingList = nullptr;
    QPushButton *m_edit = nullptr;
    QComboBox *m_dateFormat = nullptr;
    QLineEdit *m_emptyText = nullptr;
    QCheckBox *m_highlight = nullptr;
    QPushButton *m_coloursButton = nullptr;
    QFormLayout *m_form = nullptr;
    QLabel *m_bookNote = nullptr;
    RptColourOpt m_reportColours[3];
    QList<int> m_pluginLevels;
    bool m_pluginLevelsSet = false;
    bool m_pluginFonts[10] = {};
    bool m_pluginFontsSet = false;
    int m_use = 9;        // a report's own options unless SetUse says otherwise
    int m_subType = -1;
};

// Heading Style: the spacing of one heading level (lines above and below,
// the gaps in points, the line thickness and the lines kept with the
// heading). The thickness is offered only while a line is drawn. OK writes
// the values into the style given.
class CRptStyleDlg : public QDialog
{
    Q_OBJECT
public:
    CRptStyleDlg(RptHdgStyle *style, int level, QWidget *parent = nullptr);
    void accept() override;
    QCheckBox *LineAbove() const { return m_lineAbove; }
    QCheckBox *LineBelow() const { return m_lineBelow; }
    QSpinBox *GapAbove() const { return m_gapAbove; }
    QSpinBox *GapBelow() const { return m_gapBelow; }
    QDoubleSpinBox *Thickness() const { return m_thickness; }
    QSpinBox *KeepWith() const { return m_keepWith; }

private:
    void UpdateEnabled();

    RptHdgStyle *m_style;   // not owned
    QCheckBox *m_lineAbove = nullptr;   // children
    QCheckBox *m_lineBelow = nullptr;
    QSpinBox *m_gapAbove = nullptr;
    QSpinBox *m_gapBelow = nullptr;
    QDoubleSpinBox *m_thickness = nullptr;
    QLabel *m_thicknessLabel = nullptr;
    QSpinBox *m_keepWith = nullptr;
};

// Gaps Around Pictures: the five gaps of a picture gap set (left, above,
// right, below with the caption, between picture and caption), in inches. OK
// refuses a negative gap ("Negative values are not allowed", the focus on
// it) and otherwise writes the five values into the set given.
class CRptPicGapDlg : public QDialog
{
    Q_OBJECT
public:
    CRptPicGapDlg(RptPicGaps *gaps, QWidget *parent = nullptr);
    void accept() override;
    QDoubleSpinBox *Gap(int i) const { return m_fields[i]; }

private:
    RptPicGaps *m_gaps;   // not owned
    QDoubleSpinBox *m_fields[5] = {};
};

// Pictures: how many pictures of each kind a report shows, where and how
// large, the faces of family pictures and the captions. The report type
// decides which picture rows show and what they are called (a row edits
// its picture kind whatever its label says); a type without pictures has no
// page (PicturesOfType).
class CRptPagePics : public CRptPage
{
    Q_OBJECT
public:
    // Picture kinds of the options: 0 individuals, 1 families, 2 children,
    // 3 spouses, 4 other.
    struct Row
    {
        int kind;
        const char *label;
    };
    // The rows of a report type (and, for record lists, of the record kind
    // listed); empty when the type has no Pictures page.
    static QList<Row> PicturesOfType(int reportType, int subType);

    CRptPagePics(QWidget *parent, int reportType, int subType);
    // A plugin report's row labels, in row order; rows without a label are hidden.
    void SetCategoryLabels(const QStringList &labels);
    void Show(const CRptSettings &options) override;
    QString Validate(const CRptSettings &options) const override;
    void Take(CRptSettings &options) const override;

    enum Caption { kCaptions, kYear, kAge, kTitle, kTitleIfAll, kPrivateNotes, kRemoveBrackets, kCaptionCount };
    // The controls of a picture kind's row (null when the type has no such row).
    QSpinBox *MaxPictures(int kind) const { return m_max[kind]; }
    QComboBox *Position(int kind) const { return m_position[kind]; }
    QComboBox *Size(int kind) const { return m_size[kind]; }
    QDoubleSpinBox *PicHeight(int kind) const { return m_height[kind]; }
    QDoubleSpinBox *PicWidth(int kind) const { return m_width[kind]; }
    QLabel *RowLabel(int kind) const { return m_label[kind]; }
    QCheckBox *CaptionBox(Caption which) const { return m_captions[which]; }
    QRadioButton *FaceChoice(int i) const { return m_faces[i]; }
    QCheckBox *FactsBox() const { return m_facts; }
    QCheckBox *PlacesBox() const { return m_places; }
    QPushButton *GapsButton() const { return m_gapsButton; }
    // "Picture Gaps...": false when cancelled.
    bool EditGaps();
    void UpdateEnabled();

private:
    void TakeRows(CRptSettings &options) const;
    void ShowRows(const CRptSettings &options);
    // A position or size changed: the heights and widths in force for it.
    void ReloadRows();

    bool m_multimedia;                        // both rows always active, no counts
    QLabel *m_label[5] = {};                  // children; null for rows the type has not
    QSpinBox *m_max[5] = {};
    QComboBox *m_position[5] = {};
    QComboBox *m_size[5] = {};
    QDoubleSpinBox *m_height[5] = {};
    QDoubleSpinBox *m_width[5] = {};
    bool m_hidden[5] = {};                    // a plugin's row without a category: not active, not checked
    QCheckBox *m_captions[kCaptionCount] = {};
    QRadioButton *m_faces[3] = {};
    QCheckBox *m_facts = nullptr;
    QCheckBox *m_places = nullptr;
    QPushButton *m_gapsButton = nullptr;
    QList<QWidget *> m_anyRowControls;        // enabled while any row shows pictures
    RptPicGaps m_gaps;
    RptPicOpts m_opts[5];                     // the kinds' values the page does not show
    int m_maxValues[5] = {};
    bool m_loading = false;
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
    QPushButton *GapsButton() const { return m_gapsButton; }
    // "Gaps...": the gaps around the citations' pictures; false when cancelled.
    bool EditGaps();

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
    QPushButton *m_gapsButton = nullptr;
    RptPicGaps m_gaps;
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
    QLabel *HelpLink() const { return m_helpLink; }
    QPushButton *ColoursButton() const { return m_coloursButton; }
    // "Text Marking Colours...": the six highlight colours of untranslated
    // text in the colour chooser; OK makes them the program's. True on OK.
    bool EditMarkingColours();

private:
    void UpdateMarkers();
    // The samples in the given colours (the program's when null).
    void PaintSamples(const ColorRef *colours);

    QList<CQkLangHeader> m_packs;
    QString m_projectCode;               // "ENG" when the project has none
    QLineEdit *m_project = nullptr;      // children
    QComboBox *m_language = nullptr;
    QCheckBox *m_markers[6] = {};
    QLabel *m_samples[6] = {};
    QLabel *m_helpLink = nullptr;
    QPushButton *m_coloursButton = nullptr;
};
