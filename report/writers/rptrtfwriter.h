#pragma once

// CRptRtfWriter: a generated report as a word-processor document in Rich
// Text Format. It walks the report's sections and document items and takes
// the page, styles and header and footer texts from the report's paginator
// and the margins, fonts and spacing from its options. The body is written
// first (the font and colour tables are known only afterwards), then the
// head; the document goes to a "~qk" file beside the target that takes the
// target's place when complete. UI thread only; one writer per export.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class CFdOpenItemStack;
class CFdPara;
class CFdTable;
class CNewReport;
class CNewRptFormatter;
class CRptIndexList;
class CRptSection;
class CRptSettings;
struct LogFont;

// One part of a book as the RTF of the whole book writes it: the report its
// item was generated into and how its section starts.
struct CRptRtfBookPart
{
    CNewReport *report = nullptr;   // the part's generated report (not owned)
    int startOn = 0;                // 0 a new page, 1 an odd page, 2 on the same page
    bool romanNumbers = false;      // front matter: page numbers i, ii, iii...
    bool restartNumbers = false;    // the first body part: numbers start again at 1
    bool noHeader = false;          // the running heads are left out
    bool noFooter = false;
    // A chapter, or the title, contents, index or bibliography: the first
    // page of its section has no header and only the footer's centre text
    // (the book's first part always; a part on the same page never).
    bool chapterStart = false;
    // Every entry of the part's report after its first starts a new page
    // (as the book's pages lay them out for a part that does not go on on
    // the same page).
    bool entriesOnNewPages = false;
    int extraPages = 0;             // empty pages after the first (blank pages)
    QStringList pictures;           // PNG files, a page each (a chart's pages)
    QSizeF pictureArea;             // the room of a picture on its page, points
    // The book's contents and index are written as fields a word processor
    // fills in (TOC and INDEX), not from the part's report: the heading in
    // the book's contents heading style (the index heading style), then the
    // field with these lines as its present result, so that a reader that
    // does not update fields still shows them.
    // The title page is written from its six lines (title, subtitle, two
    // authors, two publication lines) as centred lines in the book's title
    // styles with empty lines between the blocks.
    enum Content { kReportPart = 0, kContentsPart = 1, kIndexPart = 2, kTitlePart = 3 };
    int content = kReportPart;
    QString heading;
    // Contents: title and page number; index: entry and its pages.
    std::vector<std::pair<QString, QString>> lines;
    QStringList titleLines;
};

class CRptRtfWriter
{
public:
    explicit CRptRtfWriter(const CRptSettings *options) : m_options(options) {}
    CRptRtfWriter(const CRptRtfWriter &) = delete;
    CRptRtfWriter &operator=(const CRptRtfWriter &) = delete;

    // Writes the report to path; false with errorText set when a file cannot
    // be written (errorText empty when no temporary name could be made).
    bool SaveFile(CNewReport *report, const QString &path, QString &errorText);
    // The whole document as SaveFile writes it (line feeds as "\n").
    QString BuildDocument(CNewReport *report);

    // A generated book: every part's report in book order in one document,
    // each part a section of its own (new or odd page, its page numbering and
    // its running heads), with the book's six text styles (title, subtitle,
    // author, publication, contents heading and line) for styles 10-15.
    // Without options of its own the writer takes the first part's. progress
    // hears each part and stops the writing by answering false (an empty
    // document, *cancelled set).
    using PartProgress = std::function<bool(int done, int total)>;
    QString BuildBookDocument(const std::vector<CRptRtfBookPart> &parts, const LogFont *bookFonts,
                              const unsigned *bookColours, const PartProgress &progress = PartProgress(),
                              bool *cancelled = nullptr);
    // BuildBookDocument written to path as SaveFile writes a report.
    bool SaveBookFile(const std::vector<CRptRtfBookPart> &parts, const LogFont *bookFonts, const unsigned *bookColours,
                      const QString &path, QString &errorText, const PartProgress &progress = PartProgress(),
                      bool *cancelled = nullptr);

private:
    struct Style
    {
        int font = 0;        // font-table index
        int halfPoints = 0;
        int colour = 1;      // colour-table index
        bool bold = false, italic = false, underline = false, strike = false;
        QString rtf;         // the style string
    };

    // book: the styles of a book's document (no page break before heading 1).
    void Prepare(CNewReport *report, bool book = false);
    Style MakeStyle(const LogFont &font, unsigned colour);
    int FontIndex(const QString &face, int familyKey);
    int ColourIndex(unsigned colour);
    QString WriteHeader(CNewReport *report, bool withBands = true);
    // The header and footer groups of the running heads ("{\\header...}",
    // "{\\footer...}") of a report, or of a book part's section (with
    // firstPage first "\\titlepg" and its first page's "{\\headerf...}",
    // "{\\footerf...}").
    QString HeaderFooterBands(CNewReport *report, const CRptSettings &options, bool noHeader, bool noFooter,
                              bool bookSection = false, bool firstPage = false);
    enum BandForm { kReportBand, kReportBandBlank, kBookBand, kBookBandSpaced };
    QString Band(const char *tag, const QString &border, const Style *styles, const QString texts[3],
                 const int order[3], BandForm form) const;
    // entriesOnNewPages: a page break before every entry after the first.
    void WriteReportBody(CNewReport *report, int &state, bool withIndex, bool entriesOnNewPages = false);
    void WriteChartPicture(const QString &pngPath, const QSizeF &area);
    bool WriteDocumentFile(const QString &document, const QString &path, QString &errorText);
    QString ExpandHeaderFields(const QString &text, CNewReport *report) const;
    void Separator(int &state, int block);
    void WriteSection(const CRptSection *section, int &state);
    void WriteParagraph(CFdOpenItemStack &stack, const CFdPara &para, int bodyIndent, bool &inBulletBlock,
                        bool inTable);
    void WriteFormatting(CFdOpenItemStack &stack, const class CFdLineItem *item, int baseStyle);
    void Reassert(const CFdOpenItemStack &stack);
    void WriteTable(CFdOpenItemStack &stack, const CRptSection *section, const CFdTable &table, int bodyIndent);
    void WriteIndex(int &state);
    void WriteIndexField(int &state, const QString &heading, const std::vector<std::pair<QString, QString>> &entries);
    void WriteContentsField(int &state, const CRptRtfBookPart &part);
    void WriteTitlePage(int &state, const QStringList &lines);
    void WritePicture(int &state, const struct CRptPicItem &picture);
    void WriteStyledLine(int &state, const QString &text, int style, char alignment, int spaceAfter);
    int EmTwips(int style);
    const Style *StyleAt(int index) const;
    static QString Escape(const QString &text);
    // An index entry's text as the entry field takes it: "\:" a colon that
    // is no sub-entry mark, "\\" a backslash. Escape() still applies.
    static QString IndexEntryText(const QString &text);

    const CRptSettings *m_options;        // not owned
    CNewRptFormatter *m_paginator = nullptr;
    CNewReport *m_report = nullptr;
    const CRptIndexList *m_indexList = nullptr;
    const Style *m_defaultStyle = nullptr;
    QString m_body;
    std::vector<std::pair<QString, int>> m_fonts;
    std::vector<unsigned> m_colours;
    Style m_styles[10];
    Style m_bookStyles[6];
    bool m_haveBookStyles = false;
    Style m_headerStyles[3], m_footerStyles[3];
    QString m_hdgSpacing[3];
    int m_textWidth = 0, m_textHeight = 0, m_indentStep = 0, m_tabWidth = 0;
    int m_tableDepth = 0;
    int m_sizeStyle = -1;
    int m_emStyle = 3;
    int m_cachedEmStyle = -1, m_cachedEm = 0;
    int m_sectionLevel = 0;
    bool m_tocLine = false;   // writing a contents line
};
