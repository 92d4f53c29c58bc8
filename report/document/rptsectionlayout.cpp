// Section layout and drawing: a section parses its markup into document items,
// lays its heading and body out with the heading style of its level, keeps its
// heading with what follows (moving to a new page once when it would not),
// flows two-column bodies, and draws what lies on a page.

#include "report/document/newrptformatter.h"
#include "report/engine/rptsection.h"
#include "core/utprogress.h"
#include "document/fddocitem.h"
#include "document/fdlayout.h"
#include "richtext/kwtparser.h"

#include <QPainter>
#include <QPen>
#include <QTextLayout>

void CRptSection::ParseText(CKwtParseContext *context)
{
    UtProgressStep();
    delete m_headingPara;
    m_headingPara = nullptr;
    FdDeleteDocChain(m_bodyItems);
    m_bodyItems = nullptr;
    if (!heading.text.isEmpty()) {
        CKwtParser parser(heading);
        parser.Parse(context);
        CFdDocItem *items = parser.TakeItems();
        if (items && items->Kind() == kFdDocPara) {
            // Only the heading's first paragraph is kept.
            m_headingPara = static_cast<CFdPara *>(items);
            CFdDocItem *rest = items->next;
            items->next = nullptr;
            FdDeleteDocChain(rest);
        } else {
            FdDeleteDocChain(items);
        }
    }
    if (!body.text.isEmpty()) {
        CKwtParser parser(body);
        parser.Parse(context);
        m_bodyItems = parser.TakeItems();
    }
    for (CRptSection *c = m_firstChild; c; c = c->m_next)
        c->ParseText(context);
}

void CRptSection::Layout(CNewRptFormatter &paginator, CFdStyleContext &style, CFdFlowPos &flow)
{
    UtProgressStep();
    LayoutOnce(paginator, style, flow, true);
}

namespace {

void MoveBelowPictures(CFdFlowPos &flow)
{
    if (flow.pictureEndPage < 0)
        return;
    if (flow.page < flow.pictureEndPage) {
        flow.page = flow.pictureEndPage;
        flow.y = flow.pictureEndY;
    } else if (flow.page == flow.pictureEndPage && flow.pictureEndY > flow.y) {
        flow.y = flow.pictureEndY;
    }
}

}   // namespace

bool CRptSection::BodySpills(int keepLines, int onPage) const
{
    int remaining = keepLines;
    for (const CFdDocItem *item = m_bodyItems; item && remaining > 0; item = item->next) {
        if (item->Kind() == kFdDocPara || item->Kind() == kFdDocTocLine) {
            if (static_cast<const CFdPara *>(item)->SpillsFromPage(remaining, onPage))
                return true;
        } else if (item->Kind() == kFdDocTable) {
            if (static_cast<const CFdTable *>(item)->SpillsFromPage(remaining, onPage))
                return true;
        }
    }
    return false;
}

void CRptSection::LayoutOnce(CNewRptFormatter &paginator, CFdStyleContext &style, CFdFlowPos &flow, bool allowRetry)
{
    const CFdFlowPos kept = flow;
    flow.section = this;
    headingHeight = 0;
    bool atTop = flow.y == 0;
    if (flow.y != 0 && newPage) {
        flow.page += 1;
        flow.y = 0;
        atTop = true;
    }
    const float textHeight = paginator.TextHeight();
    paginator.SetPictureSection(flow.pictureSection);
    if (!m_headingPara && pictures.empty()) {
        page = flow.page;
        y = flow.y;
    } else if (!m_headingPara) {
        MoveBelowPictures(flow);
        flow.pictureSection = this;
        paginator.SetPictureSection(this);
        page = flow.page;
        y = flow.y;
    } else {
        MoveBelowPictures(flow);
        flow.pictureSection = this;
        paginator.SetPictureSection(this);
        int clamped = 0, styleIndex = 0;
        float ruleAbove = 0, ruleBelow = 0, before = 0, after = 0;
        paginator.HeadingGeometry(level, &clamped, &styleIndex, &ruleAbove, &ruleBelow, &before, &after);
        if (indexSection) {
            styleIndex = 8;
            ruleAbove = ruleBelow = before = after = 0;
        }
        headingHeight = m_headingPara->LayoutAsBlock(paginator, style, styleIndex);
        const float block = ruleAbove + headingHeight + ruleBelow;
        if (flow.y > 0)
            flow.y += before;
        if (block != 0 && flow.y + block > textHeight) {
            // The heading moves to the next page without its space before.
            flow.page += 1;
            flow.y = 0;
            atTop = true;
        }
        page = flow.page;
        y = flow.y;
        flow.y += block + after;
        if (indexSection)
            flow.y += paginator.IndexHeadingGap();
    }
    paginator.NotePage(flow.page);

    // Pictures above and beside the text.
    bool hasOtherPictures = false, hasBelowPictures = false;
    if (!pictures.empty())
        OrderPictures(paginator, hasOtherPictures, hasBelowPictures);
    bool anyAbove = false;
    for (const auto &p : pictures)
        anyAbove = anyAbove || paginator.PicPlacement(p->kind) != 5;
    if (anyAbove) {
        int firstPicturePage = -1;
        LayoutPictures(paginator, style, flow, firstPicturePage, false);
        if (allowRetry && !atTop && m_headingPara && firstPicturePage >= 0 && firstPicturePage != page) {
            // The heading stays with its first picture.
            flow = kept;
            paginator.SetPictureSection(flow.pictureSection);
            if (flow.y != 0) {
                flow.page += 1;
                flow.y = 0;
            }
            LayoutOnce(paginator, style, flow, false);
            return;
        }
    }

    // Body.
    const int savedDefault = style.defaultStyle;
    style.defaultStyle = indexSection ? 9 : level < 2 ? 3 : 6;
    const int savedColumnPage = style.columnStartPage;
    const float savedColumnY = style.columnStartY;
    bool twoColumns = false;
    if (columnMode == 2 &&
        (paginator.TextWidth() - paginator.ColumnGap()) / 2 >= paginator.IndexMinColumnWidth()) {
        flow.columnState = 1;
        style.columnStartPage = flow.page;
        style.columnStartY = flow.y;
        twoColumns = true;
    } else {
        flow.columnState = 0;
    }
    {
        CFdOpenRunsPair runs;
        float extraIndent = 0;
        quint8 bulletPending = 0;
        for (CFdDocItem *item = m_bodyItems; item; item = item->next) {
            // A long body (the index, a bibliography) hears Cancel per paragraph.
            UtProgressStep();
            if (item->Kind() == kFdDocBodyIndent) {
                extraIndent = static_cast<CFdBodyIndent *>(item)->bodyIndent * paginator.IndentUnit();
                bulletPending = 0;
                continue;
            }
            item->Layout(paginator, style, flow, runs, 0, paginator.TextWidth(), 0, extraIndent, bulletPending);
            paginator.NotePage(flow.page);
        }
    }

    auto retry = [&] {
        style.defaultStyle = savedDefault;
        style.columnStartPage = savedColumnPage;
        style.columnStartY = savedColumnY;
        flow = kept;
        paginator.SetPictureSection(flow.pictureSection);
        if (flow.y != 0) {
            flow.page += 1;
            flow.y = 0;
        }
        LayoutOnce(paginator, style, flow, false);
    };

    const int keepLines = level <= 2 ? paginator.KeepWith(level) : -1;
    if (allowRetry && !atTop && m_bodyItems && m_headingPara && keepLines >= 1 && BodySpills(keepLines, page)) {
        retry();
        return;
    }
    if (flow.columnState == 2)
        flow.y = textHeight;
    flow.columnState = 0;
    if (twoColumns) {
        style.columnStartPage = savedColumnPage;
        style.columnStartY = savedColumnY;
    }
    if (hasBelowPictures) {
        int firstBelowPage = -1;
        MoveBelowPictures(flow);
        LayoutPictures(paginator, style, flow, firstBelowPage, true);
        MoveBelowPictures(flow);
    }

    bool firstChild = true;
    for (CRptSection *child = m_firstChild; child; child = child->m_next) {
        child->Layout(paginator, style, flow);
        if (firstChild && allowRetry && !atTop && !m_bodyItems && pictures.empty() && m_headingPara &&
            keepLines > 0) {
            // A heading must not be left alone at the foot of a page: the
            // first subsection's heading, its first picture or its first
            // lines keep it company.
            int picturePage = -1;
            const int placement = child->FirstPlacedPicturePlacement(paginator, &picturePage);
            bool breaks;
            if (placement >= 0 && picturePage != page)
                breaks = true;
            else if (placement >= 0 && placement != 4)
                breaks = false;
            else
                breaks = child->page != page || child->BodySpills(keepLines, child->page);
            if (breaks) {
                retry();
                return;
            }
        }
        firstChild = false;
    }
    style.defaultStyle = savedDefault;
    flow.section = kept.section;
}

void CRptSection::Draw(CNewRptFormatter &paginator, int onPage)
{
    if (onPage < page)
        return;
    QPainter *painter = paginator.Painter();
    if (!painter)
        return;
    if (onPage == page && m_headingPara && m_headingPara->Blocks() && m_headingPara->Blocks()->layout) {
        int clamped = 0, styleIndex = 0;
        float ruleAbove = 0, ruleBelow = 0, before = 0, after = 0;
        if (!indexSection)
            paginator.HeadingGeometry(level, &clamped, &styleIndex, &ruleAbove, &ruleBelow, &before, &after);
        const QColor colour = ColorRefToQColor(paginator.HeadingColour(level));
        painter->save();
        if (ruleAbove > 0) {
            QPen pen(colour);
            pen.setWidthF(ruleAbove);
            painter->setPen(pen);
            painter->drawLine(QPointF(0, y + ruleAbove / 2), QPointF(paginator.TextWidth(), y + ruleAbove / 2));
        }
        painter->save();
        painter->setPen(Qt::black);
        // The heading's highlighted runs (an untranslated text's mark, say)
        // under its text, as a body paragraph draws them.
        const CFdTextBlock *block = m_headingPara->Blocks();
        const QPointF at(block->x, y + ruleAbove);
        for (const CFdHighlightRect &r : block->highlights)
            painter->fillRect(QRectF(at.x() + r.left, at.y() + r.top, r.right - r.left, r.bottom - r.top),
                              ColorRefToQColor(r.colour));
        block->layout->draw(painter, at);
        painter->restore();
        if (ruleBelow > 0) {
            QPen pen(colour);
            pen.setWidthF(ruleBelow);
            painter->setPen(pen);
            const float ry = y + ruleAbove + headingHeight + ruleBelow / 2;
            painter->drawLine(QPointF(0, ry), QPointF(paginator.TextWidth(), ry));
        }
        painter->restore();
    }
    DrawPictures(paginator, onPage);
    for (CFdDocItem *item = m_bodyItems; item; item = item->next) {
        if (item->Kind() == kFdDocBodyIndent)
            continue;
        if (item->firstPage > onPage)
            break;
        item->Draw(paginator, onPage);
    }
    for (CRptSection *c = m_firstChild; c; c = c->m_next)
        c->Draw(paginator, onPage);
}

void CRptSection::CollectIndex(CRptIndexList &list)
{
    for (CFdDocItem *item = m_bodyItems; item; item = item->next) {
        UtProgressStep();
        item->CollectIndex(list);
    }
    for (CRptSection *c = m_firstChild; c; c = c->m_next)
        c->CollectIndex(list);
}

float CRptSection::BodyHeight(float textAreaHeight) const
{
    float h = 0;
    for (const CFdDocItem *item = m_bodyItems; item; item = item->next)
        h += item->Height(textAreaHeight);
    return h;
}

void CRptSection::OffsetBody(float newTop)
{
    for (CFdDocItem *item = m_bodyItems; item; item = item->next)
        item->Offset(newTop - y);
}

void CRptSection::CollectRecordsOnPages(QList<CRecordNode *> &records, int &lastRow, int firstPage,
                                        int lastPage) const
{
    if (lastPage < page)
        return;
    if (page >= firstPage && record && !records.contains(record)) {
        records.insert(lastRow + 1, record);
        ++lastRow;
    }
    for (const CRptSection *c = m_firstChild; c; c = c->m_next) {
        if (c->page > lastPage)
            break;
        c->CollectRecordsOnPages(records, lastRow, firstPage, lastPage);
    }
}
