#pragma once

// The Result Set printed as a paginated table: the title and subtitle on
// every page, the column headings at the top of each page, the rows below
// with a thin rule between them, "*** End of Report ***" under the last row
// and the page number at the foot on the right. Columns that
// do not fit across one page go on further pages, taken down first (every row
// page of the first columns, then the next columns) or across first (every
// column page of the first rows, then the next rows); the third handling
// shrinks the table to the width of one page.
//
// The layout is made in points (1/72 inch) on the page's paintable area and
// scaled to the device when a page is drawn, so PDF files and printers of
// any resolution get the same pages. UI thread only.

#include <QDateTime>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

class CResultsWin;
class QPainter;
class QPagedPaintDevice;
class QRect;

class CResultsPrint
{
public:
    // multiPage: 0 down first, 1 across first, 2 across with one page at most.
    CResultsPrint(const CResultsWin &grid, const QString &title, const QString &subtitle, int multiPage);

    // The strftime codes of a print title or subtitle with the time of
    // printing ("%d", "%m", "%Y", "%H", "%M", "%#x" the long date ...); a
    // "%" before any other character stays a single "%".
    static QString ExpandDateCodes(const QString &text, const QDateTime &now);

    // The line under the last row of the report.
    static QString EndOfReportText() { return QStringLiteral("*** End of Report ***"); }

    // Lays the table out on pages of the paintable size (points); the page count.
    int Paginate(const QSizeF &pagePoints);
    int PageCount() const { return int(m_pages.size()); }
    // Draws one page into the device rectangle of the paintable area.
    void PaintPage(QPainter &painter, const QRect &pageRect, int page) const;
    // Lays out for the device's page and prints every page; false when nothing was drawn.
    bool PrintTo(QPagedPaintDevice &device);

    // What a page holds (for tests): its first row, row count and first and last column.
    struct Page
    {
        int firstRow = 0;
        int rowCount = 0;
        int firstColumn = 0;
        int lastColumn = 0;
    };
    const Page &PageAt(int page) const { return m_pages[size_t(page)]; }

private:
    const CResultsWin &m_grid;
    QString m_title;
    QString m_subtitle;
    int m_multiPage = 0;
    QFont m_titleFont;
    QFont m_subtitleFont;
    QFont m_headFont;
    QFont m_cellFont;
    QFont m_smallFont;
    QSizeF m_page;
    std::vector<double> m_widths;         // points, per grid column
    std::vector<std::pair<int, int>> m_columnGroups;
    double m_rowHeight = 12;
    double m_headerHeight = 0;            // title block and headings
    double m_endHeight = 0;               // the end line under the last row
    std::vector<Page> m_pages;
};
