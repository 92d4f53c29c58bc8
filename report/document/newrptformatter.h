#pragma once

// CNewRptFormatter: the paginator of one report. It derives the page geometry
// from the print settings and the report options, turns the options into
// layout metrics and text styles, measures and expands the headers and
// footers, lays the report's entries out page by page (sections keep their
// headings with what follows), writes the index section, and draws pages.
// It serves the document items' layout as their CFdLayoutHost.
//
// Units: DIPs (1/96 inch); layout coordinates are relative to the text area's
// top-left corner. One object per report; UI thread only.

#include "document/printsettings.h"
#include "document/fdlayout.h"

#include <QImage>
#include <QMarginsF>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class CNewReport;
class CRecordNode;
class CRptSection;
class CRptSettings;
struct CRptPicItem;
class QPainter;

// What the paginator asks of the application: every window frees its cached
// drawing resources when a picture cannot be held, and a notice goes to the
// notifications window. The default does neither.
class CRptFormatterSink
{
public:
    virtual ~CRptFormatterSink() = default;
    virtual void FreeDrawingResources() {}
    // kind: the notification (5: "An error occurred processing one or more images").
    virtual void ShowNotice(int kind) {}
    // Tests: true when BitmapRunsOutOfMemory decides each reading of a
    // picture (nothing is then kept between readings).
    virtual bool DecidesBitmapMemory() const { return false; }
    // Tests: whether reading a picture at the divisor runs out of memory.
    virtual bool BitmapRunsOutOfMemory(int divisor) { return false; }
};
void SetRptFormatterSink(CRptFormatterSink *sink);   // not owned; null resets to the default
CRptFormatterSink &GetRptFormatterSink();             // never null

class CNewRptFormatter : public CFdLayoutHost
{
public:
    CNewRptFormatter();
    ~CNewRptFormatter() override;
    CNewRptFormatter(const CNewRptFormatter &) = delete;
    CNewRptFormatter &operator=(const CNewRptFormatter &) = delete;

    // Copies the styles, computes the page geometry from the print settings
    // and the options' margins, and takes the header and footer texts.
    bool Prepare(const CRptSettings &options, const CPrintSettings &print);
    // The six book text styles (title, subtitle, author, publication,
    // contents heading, contents line) as styles 10-15, for a book's parts;
    // kept across Prepare. The heights are sizes in points.
    void LoadBookStyles(const LogFont *fonts, const unsigned *colours);
    // Header and footer bands, rules, the text area and the option metrics.
    void MeasureHeaderFooter(const CRptSettings &options);
    // Expands "=Date()", "=Title()" (and "=Chapter()" when given) in the six texts.
    void SetHeaderFooterTexts(const CRptSettings &options, const QString &title, const QString *chapter = nullptr);
    // Lays every entry out; false when the layout failed outside an entry.
    bool Paginate(CNewReport &report, CFdStyleContext &style, CFdFlowPos &flow);
    // Draws page `page` (0-based) with its header and footer; the painter's
    // coordinates are DIPs from the page's top-left corner.
    void DrawPage(QPainter &painter, int page);

    // Page margins (left, top, right, bottom in DIPs); with "Mirror Pages"
    // the pages with even printed numbers exchange left and right.
    QMarginsF GetPageMargins(int page, bool *mirrored) const;

    // Pictures. Placement (0 RL ... 5 BL, -1 none), the maximum size in DIPs
    // (0: none) and the gaps in DIPs (left, top, right, bottom, caption) of
    // a picture kind (0-5).
    int PicPlacement(int kind) const { return kind >= 0 && kind < 6 ? m_picPlacement[kind] : -1; }
    float PicMaxWidth(int kind) const { return kind >= 0 && kind < 6 ? m_picMaxWidth[kind] : 0; }
    float PicMaxHeight(int kind) const { return kind >= 0 && kind < 6 ? m_picMaxHeight[kind] : 0; }
    const float *PicGaps(int kind) const { return kind == 5 ? m_sourcePicGaps : m_picGaps; }
    bool SourcePicEnlarge() const { return m_sourcePicEnlarge; }
    // Resolution of picture bitmaps: the target's, capped by "Dgm/Rpt Pic
    // DPI" (when above 0) when not printing.
    int PictureDpi(bool forPrinting) const;
    // Makes the bitmap of a placed picture at the resolution of the target
    // (on memory failure: frees drawing resources, then steps the
    // resolution down); false when it cannot be made. A picture file shown at
    // one size by several entries is read and scaled once: the bitmaps made
    // at full resolution are kept by file (path, size, time), crop and size,
    // up to 64 MB, least recently used first out.
    bool CreatePictureBitmap(const CRptPicItem &picture, bool forPrinting, QImage &out);
    // Reads an image file (frame 0), cut to crop when it is not empty, scaled
    // down by the power-of-two divisor (at least minDivisor) that brings its
    // width nearest targetWidth. outOfMemory: the image could not be held.
    static bool CreateImageBitmap(const QRect &crop, const QString &file, int targetWidth, int targetHeight,
                                  int minDivisor, QImage &out, bool *outOfMemory);
    // Printing and export draw on a spare target at dpi: pictures are then
    // made for it and the viewer's cached ones stay untouched.
    void SwapPageState(bool toSpare, int dpi = 0);
    bool OnSpareTarget() const { return m_spareTarget; }
    // A printed picture had to be loaded below 150 pixels per inch.
    bool ReducedPictureResolution() const { return m_reducedPicRes; }
    // Every picture of the report drops its cached screen bitmap (and the
    // bitmaps kept by file and size go).
    void ReleasePictureBitmaps();
    // The section whose side pictures text flows around.
    void SetPictureSection(CRptSection *section) { m_pictureSection = section; }
    // The notice of pictures whose bitmap could not be made: set by
    // CreatePictureBitmap's final failure. PassOnNotice clears a set notice
    // and hands its notification kind (5, "An error occurred processing one
    // or more images") to the formatter sink, which the application points
    // at its notifications window.
    bool HasImageNotice() const { return m_imageNotice; }
    void ClearNotice() { m_imageNotice = false; }
    void PassOnNotice();

    // The page's number as printed ("=Page()"): lower-case roman numerals
    // for a book's front matter (SetRomanPageNumbers), else decimal.
    QString PageNumberText(int page) const;
    void SetRomanPageNumbers(bool roman) { m_romanNumbers = roman; }
    // The number of the first page (a book's part that moved: renumbered
    // without a new layout).
    void SetFirstPageNumber(int number) { m_firstPageNumber = number; }
    // A book's title page, contents, index and bibliography: the report's
    // first page is drawn without the header.
    void SetNoHeaderOnFirstPage(bool none) { m_noFirstHeader = none; }
    // A book's part: every entry starts on a new page (newPage), or every
    // entry goes on where the one before it ended; the option "Record
    // Start" decides for a report.
    void SetBookEntryRule(bool newPage) { m_bookEntryRule = newPage ? 1 : 0; }
    // A book page that two parts share: the part that goes on on it draws
    // its text only, the running heads are the first part's.
    void SetDrawBands(bool on) { m_drawBands = on; }
    // "=Record()" and "=Page()" in a header or footer text.
    QString ExpandPageCodes(const QString &text, int page) const;
    // "=Date()", "=Title()", "=Chapter()": first occurrence of each, any case.
    static QString ExpandGenerationCodes(const QString &text, const QString &date, const QString &title,
                                         const QString *chapter);
    // Level 0-2 (clamped): heading style, rules and spacing.
    void HeadingGeometry(int level, int *clampedLevel, int *style, float *ruleAbove, float *ruleBelow,
                         float *spaceBefore, float *spaceAfter) const;
    int KeepWith(int level) const;
    ColorRef HeadingColour(int level) const;

    float PageWidth() const { return m_pageWidth; }
    float PageHeight() const { return m_pageHeight; }
    float TextLeft() const { return m_marginLeft; }
    float TextTop() const { return m_marginTop + m_headerBand; }
    float HeaderBand() const { return m_headerBand; }
    float FooterBand() const { return m_footerBand; }
    float IndexHeadingGap() const { return m_idxVGapHdg; }
    float IndexMinColumnWidth() const { return m_idxMinColWidth; }
    int LastPage() const { return m_lastPage; }
    const QString &HeaderText(int part) const { return m_headerTexts[part]; }
    const QString &FooterText(int part) const { return m_footerTexts[part]; }
    CNewReport *Report() const { return m_report; }
    void SetReport(CNewReport *report) { m_report = report; }
    // Notes the page an item of the layout reached (for the page count).
    void NotePage(int page)
    {
        if (page > m_lastPage)
            m_lastPage = page;
    }

    // CFdLayoutHost
    float IndentUnit() const override { return m_indentUnit; }
    float TabWidth() const override { return m_tabWidth; }
    float TextWidth() const override { return m_textWidth; }
    float TextHeight() const override { return m_textHeight; }
    float ColumnGap() const override { return m_idxHGapCols; }
    float ColStart(int index) const override { return index >= 0 && index < 4 ? m_colStarts[index] : 0; }
    float TableColGap() const override { return m_colGap; }
    bool HighlightRecLinks() const override { return m_highlightRecLinks; }
    const CFdStyleFormat *Style(int index) const override;
    int DefaultHalfPoints() const override;
    int SectionLevel(const CRptSection *section) const override;
    float RightLimit(const CFdFlowPos &flow, float height) const override;
    bool CollidesWithPicture(const CFdFlowPos &flow, float height) const override;
    float EmSize(CFdStyleContext &style, int index) override;
    QPaintDevice *LayoutDevice() override { return &m_device; }
    QPainter *Painter() override { return m_painter; }
    // Painter for drawing items outside DrawPage (viewers, tests); not owned.
    void SetPainter(QPainter *painter) { m_painter = painter; }

private:
    void PaginateEntries(CNewReport &report, CFdStyleContext &style, CFdFlowPos &flow);
    void WriteIndexSection(CNewReport &report, CFdStyleContext &style, CFdFlowPos &flow, class CNewRptEntry &entry);
    // The sources of the report's citations (the shared list's, else every
    // subject entry's), each once, in the order first met.
    static QList<CRecordNode *> CollectBibliographySources(const CNewReport &report);
    // The "Bibliography" section of the sources, sorted by their text;
    // equal neighbours written once.
    void WriteBibliography(CNewReport &report, CFdStyleContext &style, CFdFlowPos &flow, class CNewRptEntry &entry,
                           const QList<CRecordNode *> &sources);

    // The side-column boxes of the picture section on the page that meet the
    // band y..y+height: their left edge less the gap, smallest first.
    bool SideBoxEdges(const CRptSection *section, int page, float y, float height, float *limit,
                      bool *crossesEdge) const;

    QImage m_device;                 // 96-dpi device the text layouts are made for
    QPainter *m_painter = nullptr;   // not owned: set while a page is drawn
    CNewReport *m_report = nullptr;  // not owned

    CFdStyleFormat m_styles[16];
    bool m_haveBookStyles = false;
    struct BandStyle { CFdStyleFormat style; };
    CFdStyleFormat m_headerStyles[3], m_footerStyles[3];
    QString m_headerTexts[3], m_footerTexts[3];
    QString m_dateText;

    float m_indentUnit = 0, m_tabWidth = 0;
    float m_colStarts[4] = {}, m_colGap = 0;
    float m_pageWidth = 0, m_pageHeight = 0;
    float m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
    float m_textWidth = 0, m_textHeight = 0;
    float m_headerBand = 0, m_footerBand = 0;
    float m_headerRule = 0, m_footerRule = 0;
    bool m_headerLine = false, m_footerLine = false;
    float m_idxVGapHdg = 0, m_idxHGapCols = 0, m_idxMinColWidth = 0;
    float m_spaceBefore[3] = {}, m_spaceAfter[3] = {}, m_ruleThickness[3] = {};
    float m_ruleAbove[3] = {}, m_ruleBelow[3] = {};
    int m_keepWith[3] = {};
    ColorRef m_headingColour[3] = {};
    bool m_highlightRecLinks = false;
    bool m_recordStart = true;
    int m_firstPageNumber = 1;
    bool m_romanNumbers = false;
    bool m_noFirstHeader = false;
    int m_bookEntryRule = -1;
    bool m_drawBands = true;
    int m_lastPage = 0;
    CPrintSettings m_print;
    bool m_mirrorPages = false;
    int m_picPlacement[6] = {-1, -1, -1, -1, -1, -1};
    float m_picMaxWidth[6] = {}, m_picMaxHeight[6] = {};
    float m_picGaps[5] = {}, m_sourcePicGaps[5] = {};
    bool m_sourcePicEnlarge = false;
    bool m_spareTarget = false;
    int m_spareDpi = 0;
    bool m_reducedPicRes = false;
    bool m_imageNotice = false;
    bool m_drawing = false;
    CRptSection *m_pictureSection = nullptr;   // not owned
    // Bitmaps made at the first try, by file and size (see CreatePictureBitmap).
    struct PictureCache;
    std::unique_ptr<PictureCache> m_pictureCache;
};
