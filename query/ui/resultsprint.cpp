#include "query/ui/resultsprint.h"

#include "core/glyphfallback.h"
#include "core/uttime.h"
#include "query/ui/qryfonts.h"
#include "query/ui/resultswin.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kRpCellPad = 3.0;      // points either side of a cell's text
constexpr double kRpFooter = 16.0;      // the page number's band
constexpr double kRpMinColumn = 24.0;

} // namespace

CResultsPrint::CResultsPrint(const CResultsWin &grid, const QString &title, const QString &subtitle, int multiPage)
    : m_grid(grid), m_title(ExpandDateCodes(title, QDateTime::currentDateTime())),
      m_subtitle(ExpandDateCodes(subtitle, QDateTime::currentDateTime())), m_multiPage(multiPage)
{
    // The Query Window fonts (heights in tenths of a point).
    const CQryFonts &fonts = CQryFonts::Loaded();
    m_titleFont = UtLogFontToQFont(fonts.fonts[CQryFonts::kMainTitle], 720);
    m_subtitleFont = UtLogFontToQFont(fonts.fonts[CQryFonts::kSubtitle], 720);
    m_headFont = UtLogFontToQFont(fonts.fonts[CQryFonts::kHeading], 720);
    m_cellFont = UtLogFontToQFont(fonts.fonts[CQryFonts::kRow], 720);
    m_smallFont = UtLogFontToQFont(fonts.fonts[CQryFonts::kSmall], 720);
}

QString CResultsPrint::ExpandDateCodes(const QString &text, const QDateTime &now)
{
    if (!text.contains(u'%'))
        return text;
    // The strftime codes of the time of printing; a "%" before any other
    // character prints as "%". A title that grows past 127 characters prints
    // empty.
    try {
        return UtFormatTimeText(now, text);
    } catch (...) {
        return text;
    }
}

int CResultsPrint::Paginate(const QSizeF &pagePoints)
{
    m_page = pagePoints;
    m_pages.clear();
    m_columnGroups.clear();
    m_widths.clear();
    const int columns = m_grid.GetColumnCount();
    const int rows = m_grid.GetRowCount();
    // Column widths follow the grid's, in points (96 screen pixels an inch).
    for (int c = 0; c < columns; ++c)
        m_widths.push_back(std::max(kRpMinColumn, m_grid.GetColumnWidth(c) * 72.0 / 96.0 + 2 * kRpCellPad));
    const QFontMetricsF cell(m_cellFont);
    m_rowHeight = cell.height() + 2;
    m_headerHeight = 0;
    if (!m_title.isEmpty())
        m_headerHeight += QFontMetricsF(m_titleFont).height() + 2;
    if (!m_subtitle.isEmpty())
        m_headerHeight += QFontMetricsF(m_subtitleFont).height() + 2;
    if (m_headerHeight > 0)
        m_headerHeight += 8;
    m_headerHeight += QFontMetricsF(m_headFont).height() + 4;

    // Column groups that fit across a page (each at least one column). "Max.
    // one page across" keeps every column on the one page at its own size:
    // what passes the page's right edge is cut off there.
    int first = 0;
    while (first < columns) {
        double used = 0;
        int last = first;
        while (last < columns &&
               (last == first || m_multiPage == 2 || used + m_widths[size_t(last)] <= m_page.width() + 0.5)) {
            used += m_widths[size_t(last)];
            ++last;
        }
        m_columnGroups.emplace_back(first, last - 1);
        first = last;
    }
    if (m_columnGroups.empty())
        m_columnGroups.emplace_back(0, -1);
    // The last page also holds the end line one row below the last row.
    m_endHeight = QFontMetricsF(m_smallFont).height() + m_rowHeight;
    const int perPage = std::max(1, int((m_page.height() - m_headerHeight - kRpFooter) / m_rowHeight));
    std::vector<std::pair<int, int>> rowBlocks;
    for (int r = 0; r < rows; r += perPage)
        rowBlocks.emplace_back(r, std::min(perPage, rows - r));
    // A full last page leaves no room for the end line: its last row goes on
    // a page of its own, so that the line follows a row.
    if (!rowBlocks.empty() && rowBlocks.back().second == perPage && perPage > 1 &&
        m_headerHeight + perPage * m_rowHeight + m_endHeight > m_page.height() - kRpFooter) {
        rowBlocks.back().second -= 1;
        rowBlocks.emplace_back(rows - 1, 1);
    }
    if (rowBlocks.empty())
        rowBlocks.emplace_back(0, 0);
    if (m_multiPage == 1) {
        for (const auto &rb : rowBlocks)
            for (const auto &cg : m_columnGroups)
                m_pages.push_back({rb.first, rb.second, cg.first, cg.second});
    } else {
        for (const auto &cg : m_columnGroups)
            for (const auto &rb : rowBlocks)
                m_pages.push_back({rb.first, rb.second, cg.first, cg.second});
    }
    return PageCount();
}

void CResultsPrint::PaintPage(QPainter &painter, const QRect &pageRect, int page) const
{
    if (page < 0 || page >= PageCount() || m_page.width() <= 0)
        return;
    const Page &p = m_pages[size_t(page)];
    painter.save();
    painter.translate(pageRect.topLeft());
    const double toDevice = pageRect.width() / m_page.width();
    painter.scale(toDevice, toDevice);
    painter.setPen(Qt::black);
    // The painter works in points from here: a font drawn on the device is
    // sized for its resolution, so it is given in device points times 72 / dpi.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 72.0;
    const auto useFont = [&](QFont font, double scale) {
        font.setPointSizeF(font.pointSizeF() * scale * 72.0 / dpi);
        painter.setFont(font);
    };
    double y = 0;
    if (!m_title.isEmpty()) {
        useFont(m_titleFont, 1.0);
        const double h = QFontMetricsF(m_titleFont).height() + 2;
        painter.drawText(QRectF(0, y, m_page.width(), h), Qt::AlignHCenter | Qt::AlignVCenter,
                         UtShowMissingGlyphs(m_title, m_titleFont));
        y += h;
    }
    if (!m_subtitle.isEmpty()) {
        useFont(m_subtitleFont, 1.0);
        const double h = QFontMetricsF(m_subtitleFont).height() + 2;
        painter.drawText(QRectF(0, y, m_page.width(), h), Qt::AlignHCenter | Qt::AlignVCenter,
                         UtShowMissingGlyphs(m_subtitle, m_subtitleFont));
        y += h;
    }
    if (y > 0)
        y += 8;
    // Headings on a light band, then the rows.
    const double headHeight = QFontMetricsF(m_headFont).height() + 4;
    double tableWidth = 0;
    for (int c = p.firstColumn; c <= p.lastColumn; ++c)
        tableWidth += m_widths[size_t(c)];
    // Columns past the page's right edge (one page across) are cut off there.
    tableWidth = std::min(tableWidth, m_page.width());
    painter.save();
    painter.setClipRect(QRectF(0, 0, m_page.width(), m_page.height()));
    painter.fillRect(QRectF(0, y, tableWidth, headHeight), QColor(225, 225, 225));
    useFont(m_headFont, 1.0);
    double x = 0;
    for (int c = p.firstColumn; c <= p.lastColumn && x < m_page.width(); ++c) {
        const double w = m_widths[size_t(c)];
        QString heading;
        m_grid.GetColumn(c, &heading, nullptr);
        painter.drawText(QRectF(x + kRpCellPad, y, w - 2 * kRpCellPad, headHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         UtShowMissingGlyphs(heading, m_headFont));
        x += w;
    }
    y += headHeight;
    painter.setPen(QPen(Qt::black, 0.6));
    painter.drawLine(QPointF(0, y), QPointF(tableWidth, y));
    useFont(m_cellFont, 1.0);
    const QPen rule(QColor(190, 190, 190), 0.3);
    for (int r = p.firstRow; r < p.firstRow + p.rowCount; ++r) {
        x = 0;
        painter.setPen(Qt::black);
        for (int c = p.firstColumn; c <= p.lastColumn && x < m_page.width(); ++c) {
            const double w = m_widths[size_t(c)];
            // A character that no font can show is printed as a mark.
            QString text = UtShowMissingGlyphs(m_grid.CellText(r, c), m_cellFont);
            text.replace(u'\n', QChar(0x00B6));
            const int align = m_grid.GetColumnAlign(c);
            const Qt::Alignment h = align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
            const QRectF cellRect(x + kRpCellPad, y, w - 2 * kRpCellPad, m_rowHeight);
            const QString shown = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, cellRect.width());
            painter.drawText(cellRect, h | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            x += w;
        }
        y += m_rowHeight;
        painter.setPen(rule);
        painter.drawLine(QPointF(0, y), QPointF(tableWidth, y));
    }
    painter.restore();
    painter.setPen(Qt::black);
    useFont(m_smallFont, 1.0);
    // After the grid's last row (also when it has none), one row lower, the
    // end of the report.
    if (p.firstRow + p.rowCount >= m_grid.GetRowCount()) {
        y += m_rowHeight;
        painter.drawText(QRectF(0, y, m_page.width(), QFontMetricsF(m_smallFont).height()),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, EndOfReportText());
    }
    // The page number at the foot, on the right.
    painter.drawText(QRectF(0, m_page.height() - kRpFooter, m_page.width(), kRpFooter),
                     Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(PageCount()));
    painter.restore();
}

bool CResultsPrint::PrintTo(QPagedPaintDevice &device)
{
    const QPageLayout layout = device.pageLayout();
    const QRectF points = layout.paintRect(QPageLayout::Point);
    Paginate(points.size());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect pageRect = layout.paintRectPixels(device.logicalDpiX());
    const QRect area(0, 0, pageRect.width(), pageRect.height());
    for (int page = 0; page < PageCount(); ++page) {
        if (page > 0 && !device.newPage())
            break;
        PaintPage(painter, area, page);
    }
    painter.end();
    return PageCount() > 0;
}
