#pragma once

// CBookDocument: a book generated into one run of pages. Every item becomes
// a report: report items open their definition (with the item's subjects
// and the book's page, style and privacy options), the book's own parts
// (title page, contents, free text, blank pages, bibliography, index) are
// small reports of the book content kinds. The reports are generated in
// book order with continuous page numbers: the title page and the contents
// are front matter (no numbers); the body is numbered from 1; a chapter
// (an item whose heading format is Chapter, and the bibliography and the
// index) starts on an odd page, an empty page put before it when needed.
//
// Generation runs three passes: the contents with placeholder numbers (for
// its page count), the body items with their real first page numbers (the
// index marks of every report are collected into the book's index and its
// citations into the book's bibliography), then the contents, bibliography
// and index with the real numbers.
//
// Pages are drawn in DIPs (1/96 inch) like a report's; WritePdf, Print and
// BuildRtf give the whole book. UI thread only.

#include "core/geometry.h"
#include "report/writers/rptrtfwriter.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class CNewReport;
class CQkBook;
class CQkBookItem;
class CUtProgressSink;
class QPagedPaintDevice;
class CRecordNode;
class QPainter;
class QPrinter;

class CBookDocument
{
public:
    CBookDocument();
    ~CBookDocument();
    CBookDocument(const CBookDocument &) = delete;
    CBookDocument &operator=(const CBookDocument &) = delete;

    // Generates the book; the progress sink (optional, not owned) hears a
    // step per item and part and its Cancel stops the generation (false,
    // Cancelled() true, the document empty). error: why it failed.
    // A full rebuild also draws the chart items' page pictures afresh (a
    // standard build keeps those of the book's _t folder).
    bool Generate(CQkBook &book, CUtProgressSink *progress, QString *error, bool fullRebuild = false);
    bool Cancelled() const { return m_cancelled; }

    int PageCount() const { return int(m_pages.size()); }
    // Size of every page in DIPs.
    QSizeF PageSize() const { return m_pageSize; }
    // Draws page `page` (0-based) in DIPs from the page's top-left corner.
    void DrawPage(QPainter &painter, int page) const;
    // The number of a page: lower-case roman numerals from i for the front
    // matter, decimals from 1 for the body ("" past the book).
    QString PageNumberText(int page) const;
    // The book's index as generated: "text<TAB>pages" per entry.
    QStringList IndexLines() const { return m_indexLines; }
    // The contents lines as generated: "title<TAB>page number".
    QStringList ContentsLines() const { return m_contentsLines; }
    // The item that starts at or covers a page.
    int FirstPageOfItem(const CQkBookItem *item) const;
    // Pages before the first numbered page (the front matter).
    int FrontPageCount() const { return std::max(0, m_firstBodyPage); }
    // The subject records of the report entries shown on pages first to
    // last (0-based, in page order, each once).
    QList<CRecordNode *> RecordsOnPages(int first, int last) const;

    // Pages first..last (last -1: to the end) to a PDF file or a printer; the
    // progress function hears each page and may stop by answering false.
    using PageProgress = std::function<bool(int done, int total)>;
    bool WritePdf(const QString &path, QString *error, const PageProgress &progress = PageProgress()) const;
    bool Print(QPrinter &printer, int first, int last, const PageProgress &progress = PageProgress()) const;
    // The book as one Rich Text Format document, written by the report RTF
    // writer: each item's generated report in book order, formatted as its
    // pages are (styles, headings, tables, pictures), a section per item
    // (new or odd page as the item starts, roman numbers for the front
    // matter, its running heads), the chart pages as PNG pictures; the
    // contents and the index are fields the word processor fills in (TOC and
    // INDEX, the reports' index marks \xe entries of the text) that show the
    // generated lines until it does. An empty string (and false) when
    // cancelled or without items.
    QString BuildRtf(const PageProgress &progress = PageProgress()) const;
    bool WriteRtf(const QString &path, QString *error, const PageProgress &progress = PageProgress()) const;

private:
    // The parts as the RTF writer takes them.
    std::vector<CRptRtfBookPart> RtfParts() const;

    // A page shows the pages of the parts on it: usually one; a part that
    // goes on on the same page adds its first page below the part before
    // (drawn without running heads). None: an empty page put in to start a
    // part on an odd page.
    struct Layer
    {
        int part = -1;   // index into m_parts
        int page = 0;    // the part report's own page
    };
    struct Page
    {
        std::vector<Layer> layers;
    };
    struct Part
    {
        // A copy of the item as it was generated: the pages never look at
        // the book's items, which the editor may change or delete.
        std::unique_ptr<CQkBookItem> snapshot;
        CQkBookItem *item = nullptr;          // the snapshot
        CQkBookItem *source = nullptr;        // the book's item: compared, never read after generation
        std::unique_ptr<CNewReport> report;
        int firstBookPage = 0;
        int pages = 0;
        // Where it was laid out: the depth of its first page already used
        // by the part before (it goes on on that part's last page), the
        // report page its first entry is on, and the number it was given.
        float startY = 0;
        int firstReportPage = 0;
        int number = 0;
        bool front = false;
        bool generated = false;
        // How it started: 0 on a new page, 1 on an odd page, 2 on the same
        // page as the part before.
        int startRule = 0;
        // Something may follow it on its last page (the depth it used there).
        float endY = 0;
        bool sharesPage() const { return startY > 0 && firstReportPage == 0; }
        // The book page of the report's page 0.
        int basePage = 0;
        // "=Chapter()" of its running heads.
        QString chapterText;
        // A chart item: its page pictures and where they go on the page (DIPs).
        QStringList images;
        QRectF imageArea;
        double headingDepth = 0;   // of the heading above the first picture
    };
    // One part's report page on a book page.
    void DrawLayer(QPainter &painter, const Part &part, int reportPage) const;
    bool Render(QPagedPaintDevice &device, int first, int last, const PageProgress &progress) const;
    // A chart item's page pictures ("R%02d-%02d.png" in the book's _t
    // folder), drawn by the diagram feature when missing or on a full rebuild.
    void MakeChartImages(const CQkBook &book, Part &part, bool fullRebuild);
    void Clear();

    std::vector<Part> m_parts;
    std::vector<Page> m_pages;
    QSizeF m_pageSize{793.7, 1122.5};
    int m_firstBodyPage = -1;
    QStringList m_indexLines;
    QStringList m_contentsLines;
    QString m_title;
    LogFont m_styleFonts[6];
    unsigned m_styleColours[6] = {};
    bool m_cancelled = false;
};

// The size in pixels at dpi of a chart page's picture in the book: the
// book's paper (A4 when none is set) less its margins.
QSize BookChartPixels(const CQkBook &book, int dpi);
// The resolution a chart's pages are drawn at for the book: 300 pixels per
// inch, or the report pictures' resolution preference when lower (at least
// 150).
int BookChartDpi();

// The markup of a title page's blocks (title and subtitle, authors,
// publication details), each block only when one of its lines is not
// empty; the lines are escaped.
QStringList BookTitleBlocks(const QString lines[6]);
