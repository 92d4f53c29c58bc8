// Table layout and drawing: column widths from the width specifications, rows
// laid out cell by cell (cells hold ordinary document items), rows moved to the
// next page when they would be split against the table's wish, and the grey
// borders drawn page by page.

#include "document/fddocitem.h"
#include "document/fdlayout.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

constexpr float kDefaultColumn = 53.333332f;

}   // namespace

// ---- cell ----

int CFdTableCell::FirstPage() const
{
    for (const CFdDocItem *item = items; item; item = item->next) {
        if (item->Kind() != kFdDocBodyIndent)
            return item->firstPage;
    }
    return -1;
}

void CFdTableCell::Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                          const CFdTable &table, float &x, int &column)
{
    const int last = column + spanned;
    float right = x;
    for (int c = column; c <= last && c < int(table.columnWidths.size()); ++c)
        right += table.columnWidths[size_t(c)];
    rightX = right;
    float textLeft, textRight;
    if (table.border) {
        textLeft = x + table.cellPadding;
        textRight = right - table.cellPadding;
    } else {
        textLeft = x;
        textRight = last >= table.columnCount - 1 ? right : right - table.cellPadding;
    }
    float extraIndent = 0;
    quint8 bulletPending = 0;
    for (CFdDocItem *item = items; item; item = item->next) {
        if (item->Kind() == kFdDocBodyIndent) {
            extraIndent = static_cast<CFdBodyIndent *>(item)->bodyIndent * host.IndentUnit();
            bulletPending = 0;
            continue;
        }
        item->Layout(host, style, flow, runs, textLeft, textRight, table.border ? 1 : 2, extraIndent, bulletPending);
    }
    x = right;
    column = last + 1;
}

void CFdTableCell::Draw(CFdLayoutHost &host, int page)
{
    for (CFdDocItem *item = items; item; item = item->next) {
        if (item->firstPage <= page)
            item->Draw(host, page);
    }
}

// ---- row ----

void CFdTableRow::Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                         const CFdTable &table, float x)
{
    const int savedStyle = style.defaultStyle;
    CFdOpenRuns copy;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int startPage = flow.page;
        const float startY = flow.y;
        if (startY > 0)
            copy.CopyFrom(runs.Current());
        firstPage = startPage;
        top = startY;
        leftX = x;
        const int level = host.SectionLevel(flow.section);
        if (table.autostyle)
            style.defaultStyle = level < 2 ? 2 : 5;
        int endPage = startPage;
        float endY = startY;
        float cx = x;
        int column = 0;
        bool late = false;
        for (CFdTableCell *cell = cells; cell; cell = cell->next) {
            flow.page = startPage;
            flow.y = startY;
            cell->Layout(host, style, flow, runs, table, cx, column);
            if (flow.page > endPage || (flow.page == endPage && flow.y > endY)) {
                endPage = flow.page;
                endY = flow.y;
            }
            const int first = cell->FirstPage();
            if (first > startPage)
                late = true;
            if (table.autostyle)
                style.defaultStyle = level < 2 ? 3 : 6;
        }
        // A row that begins lower on a page moves whole to the next page when
        // it may not be split and would be, or when a cell could not even begin.
        const bool move = startY > 0 && ((!table.splitRows && endPage > startPage) || (table.splitRows && late));
        if (move && attempt == 0) {
            flow.page = startPage + 1;
            flow.y = 0;
            runs.Restore(copy);
            style.defaultStyle = savedStyle;
            continue;
        }
        rightX = cx;
        flow.page = endPage;
        flow.y = endY;
        lastPage = endPage;
        bottom = endY;
        break;
    }
    style.defaultStyle = savedStyle;
}

void CFdTableRow::Draw(CFdLayoutHost &host, int page, bool border)
{
    QPainter *painter = host.Painter();
    if (border && painter && page >= firstPage && page <= lastPage) {
        painter->save();
        QPen pen(QColor(192, 192, 192));
        pen.setWidthF(1.0);
        painter->setPen(pen);
        const float textHeight = host.TextHeight();
        float y0 = page == firstPage ? top : 0;
        float y1 = page == lastPage ? bottom : textHeight;
        if (page == firstPage)
            painter->drawLine(QPointF(leftX, top), QPointF(rightX, top));
        painter->drawLine(QPointF(leftX, y0), QPointF(leftX, y1));
        for (const CFdTableCell *cell = cells; cell; cell = cell->next)
            painter->drawLine(QPointF(cell->rightX, y0), QPointF(cell->rightX, y1));
        if (page == lastPage && !(next && next->firstPage == page))
            painter->drawLine(QPointF(leftX, bottom), QPointF(rightX, bottom));
        painter->restore();
    }
    for (CFdTableCell *cell = cells; cell; cell = cell->next)
        cell->Draw(host, page);
}

// ---- table ----

void CFdTable::Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                      float left, float right, int mode, float extraIndent, quint8 &bulletPending)
{
    const int startPage = flow.page;
    const float startY = flow.y;
    const float textWidth = host.TextWidth();
    bool pictureCheck = false;
    CFdOpenRuns copy;
    if (border && host.RightLimit(flow, 0) < textWidth) {
        copy.CopyFrom(runs.Current());
        pictureCheck = true;
    }
    const int savedStyle = style.defaultStyle;
    if (this->style >= 0)
        style.defaultStyle = this->style;
    firstPage = flow.page;
    firstTop = flow.y;
    float x = left;
    cellPadding = 7.2f;
    if ((configColIndents && !border) || configColGap)
        cellPadding = host.TableColGap();
    x += indentLevel * host.IndentUnit() + extraIndent + (bulletPending ? kFdBulletIndent : 0);

    // Column widths.
    columnWidths.assign(size_t(std::max(0, columnCount)), 0.0f);
    int c = 0;
    if (configColIndents) {
        float previous = std::max(0.0f, host.ColStart(0));
        x += previous;
        while (c < columnCount && c < 3 && (widths.empty() || widths[size_t(c)].kind == 0)) {
            const float end = std::max(previous, host.ColStart(c + 1));
            columnWidths[size_t(c)] = end - previous;
            previous = end;
            ++c;
        }
    }
    float total = 0;
    int autoCount = 0;
    for (; c < columnCount; ++c) {
        float w = kDefaultColumn;
        if (!widths.empty() && size_t(c) < widths.size()) {
            const CFdColWidth &spec = widths[size_t(c)];
            switch (spec.kind) {
            case 1: w = spec.value * 96.0f / 1440.0f; break;
            case 2: {
                float em = host.EmSize(style, style.defaultStyle);
                if (em <= 0)
                    em = FdTextStyle(host, style.defaultStyle).points * 96.0f / 72.0f;
                w = spec.value * em / 1000.0f + cellPadding + (border ? cellPadding : 0);
                break;
            }
            case 3: w = spec.value * host.TabWidth(); break;
            case 4: w = spec.value * (textWidth - x) / 100000.0f; break;
            case 5: w = 0; ++autoCount; break;
            default: w = kDefaultColumn; break;
            }
        }
        columnWidths[size_t(c)] = w;
    }
    for (float w : columnWidths)
        total += w;
    if (autoCount > 0) {
        const float share = std::max(kDefaultColumn, (textWidth - (total + x)) / autoCount);
        for (size_t i = 0; i < columnWidths.size(); ++i) {
            if (!widths.empty() && i < widths.size() && widths[i].kind == 5)
                columnWidths[i] = share;
        }
        total = 0;
        for (float w : columnWidths)
            total += w;
    }
    totalWidth = total;

    // Alignment never moves a table left of its indented start.
    float aligned = x;
    if (alignment == 1)
        aligned = textWidth - total;
    else if (alignment == 2)
        aligned = (textWidth - total) * 0.5f + x;
    if (aligned > x)
        x = aligned;
    textLeft = x;

    for (CFdTableRow *row = rows; row; row = row->next)
        row->Layout(host, style, flow, runs, *this, x);
    style.defaultStyle = savedStyle;

    if (pictureCheck && host.CollidesWithPicture(CFdFlowPos{startPage, startY}, flow.y - startY)) {
        // A picture box narrows the place: start again below it.
        flow.page = flow.pictureEndPage >= 0 ? flow.pictureEndPage : flow.page;
        flow.y = flow.pictureEndY;
        runs.Restore(copy);
        Layout(host, style, flow, runs, left, right, mode, extraIndent, bulletPending);
    }
}

void CFdTable::CollectIndex(CRptIndexList &list)
{
    for (CFdTableRow *row = rows; row; row = row->next) {
        for (CFdTableCell *cell = row->cells; cell; cell = cell->next) {
            for (CFdDocItem *item = cell->items; item; item = item->next)
                item->CollectIndex(list);
        }
    }
}

void CFdTable::Draw(CFdLayoutHost &host, int page)
{
    // From the last row that begins before the page (it may run onto it).
    CFdTableRow *start = nullptr;
    for (CFdTableRow *row = rows; row; row = row->next) {
        if (row->firstPage < page || (row->firstPage == page && !start))
            start = row;
        if (row->firstPage >= page)
            break;
    }
    for (CFdTableRow *row = start; row && row->firstPage <= page; row = row->next)
        row->Draw(host, page, border != 0);
}

float CFdTable::Height(float textAreaHeight) const
{
    float h = 0;
    for (const CFdTableRow *row = rows; row; row = row->next) {
        if (row->firstPage == row->lastPage)
            h += row->bottom - row->top;
        else
            h += (textAreaHeight - row->top) + textAreaHeight * float(row->lastPage - row->firstPage - 1) + row->bottom;
    }
    return h;
}

bool CFdTable::SpillsFromPage(int &remaining, int page) const
{
    if (remaining <= 0)
        return false;
    if (rows && rows->firstPage != page)
        return true;
    remaining = 0;
    return false;
}
