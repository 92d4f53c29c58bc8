// Paragraph and contents-line layout: a paragraph's text is broken into lines
// with QTextLayout, split between pages and columns line by line, formatted from
// its line items as ranges, and drawn.

#include "core/glyphfallback.h"
#include "core/uterror.h"
#include "document/fddocitem.h"
#include "document/fdlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr float kBulletOffset = 18.0f;
constexpr ColorRef kLinkColour = 0xFF0000;   // blue (0x00BBGGRR)

Qt::Alignment QtAlignment(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

bool IsFormatting(int kind)
{
    return kind >= kFdLineBold && kind <= kFdLineParaStyle;
}

// Collects the formatting ranges of one block from the carried items and the
// block's own items.
struct RunBuilder
{
    CFdLayoutHost &host;
    int defaultStyle;
    int textLength;
    CFdOpenRuns *next;   // items still open at the block's end go here (null: nowhere)
    QList<QTextLayout::FormatRange> formats;
    const CFdLineFontSize *sizeItem = nullptr;
    const CFdLineParaStyle *styleItem = nullptr;
    struct Highlight { int start, length; ColorRef colour; };
    std::vector<Highlight> highlights;
    bool stopMet = false;

    void Add(int start, int end, const QTextCharFormat &format)
    {
        if (end > start)
            formats.append({start, end - start, format});
    }

    // End of a formatting item's range within the chain.
    int RunEnd(CFdLineItem *item, const CFdLineItem *chain, bool carried)
    {
        for (const CFdLineItem *p = carried ? chain : item->next; p; p = p->next) {
            if (p->kind == item->kind)
                return p->offset;
        }
        if (next)
            next->Add(item);
        return textLength;
    }

    void Apply(CFdLineItem *item, const CFdLineItem *chain, bool carried)
    {
        const int start = carried ? 0 : item->offset;
        if (IsFormatting(item->kind)) {
            const int end = RunEnd(item, chain, carried);
            ApplyFormatting(item, start, end);
            return;
        }
        if (carried)
            return;
        switch (item->kind) {
        case kFdLineRecLink: {
            auto *link = static_cast<CFdLineRecLink *>(item);
            if (!link->text.isEmpty() && host.HighlightRecLinks()) {
                QTextCharFormat f;
                f.setForeground(ColorRefToQColor(kLinkColour));
                Add(start, start + int(link->text.size()), f);
            }
            break;
        }
        case kFdLineCitLink: {
            const int end = item->next ? item->next->offset : textLength;
            QTextCharFormat f;
            f.setFontPointSize(FdFontSize(host, defaultStyle, sizeItem, styleItem) * 0.5 * 0.75);
            f.setBaselineOffset(85.0);
            Add(start, end, f);
            break;
        }
        case kFdLineWebLink: {
            auto *link = static_cast<CFdLineWebLink *>(item);
            QTextCharFormat f;
            f.setForeground(ColorRefToQColor(kLinkColour));
            f.setFontUnderline(true);
            Add(start, start + int(link->text.size()), f);
            break;
        }
        case kFdLineMultiParaStop:
            stopMet = true;
            break;
        default:
            break;
        }
    }

    void ApplyFormatting(CFdLineItem *item, int start, int end)
    {
        QTextCharFormat f;
        switch (item->kind) {
        case kFdLineBold:
        case kFdLineItalic:
        case kFdLineUnderline:
        case kFdLineStrike: {
            if (!static_cast<CFdLineFontStyle *>(item)->on)
                return;
            if (item->kind == kFdLineBold)
                f.setFontWeight(QFont::Bold);
            else if (item->kind == kFdLineItalic)
                f.setFontItalic(true);
            else if (item->kind == kFdLineUnderline)
                f.setFontUnderline(true);
            else
                f.setFontStrikeOut(true);
            break;
        }
        case kFdLineFont: {
            auto *font = static_cast<CFdLineFont *>(item);
            if (font->face.isEmpty())
                return;
            f.setFontFamilies({font->face});
            break;
        }
        case kFdLineFontSize: {
            auto *size = static_cast<CFdLineFontSize *>(item);
            if (size->change == 0) {
                sizeItem = nullptr;
                return;
            }
            f.setFontPointSize(FdFontSize(host, defaultStyle, size, styleItem) * 0.75);
            sizeItem = size;
            break;
        }
        case kFdLineTextColour: {
            auto *col = static_cast<CFdLineCol *>(item);
            if (!col->on)
                return;
            f.setForeground(ColorRefToQColor(col->colour));
            break;
        }
        case kFdLineHighlight: {
            auto *col = static_cast<CFdLineCol *>(item);
            col->rangeStart = start;
            col->rangeLength = end - start;
            if (col->on && end > start)
                highlights.push_back({start, end - start, col->colour});
            return;
        }
        case kFdLineParaStyle: {
            auto *style = static_cast<CFdLineParaStyle *>(item);
            if (style->style < 0) {
                styleItem = nullptr;
                return;
            }
            styleItem = style;
            const CFdStyleFormat *s = host.Style(style->style);
            if (!s) {
                f.setForeground(Qt::black);
                break;
            }
            f.setFontFamilies({s->face.isEmpty() ? QStringLiteral("Arial") : s->face});
            f.setFontWeight(s->weight == 700 ? QFont::Bold : QFont::Normal);
            f.setFontItalic(s->italic);
            f.setFontUnderline(s->underline);
            f.setFontStrikeOut(s->strike);
            if (s->points > 0)
                f.setFontPointSize(s->points * 96.0 / 72.0 * 0.75);
            f.setForeground(ColorRefToQColor(s->colour));
            break;
        }
        default:
            return;
        }
        Add(start, end, f);
    }
};

// Lays the text out in lines of the width, stopping once the lines are taller
// than maxHeight. Raises the error exception when no line could be made.
// glued: offsets where no line may start (a citation number right after the
// word it marks); the line before is ended at its last blank instead.
std::unique_ptr<QTextLayout> MakeLayout(CFdLayoutHost &host, const QString &text, const CFdStyleFormat &style,
                                        int alignment, float width, float maxHeight,
                                        const QList<QTextLayout::FormatRange> &formats, float *height,
                                        bool *complete, const std::vector<int> &glued = {})
{
    // A character that no font can show is drawn as a mark (same length).
    const QFont font = FdStyleFont(style, style.points * 96.0f / 72.0f);
    auto layout = std::make_unique<QTextLayout>(UtShowMissingGlyphs(text, font), font, host.LayoutDevice());
    QTextOption option(QtAlignment(alignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (host.TabWidth() > 0)
        option.setTabStopDistance(host.TabWidth());
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    QList<QTextLayout::FormatRange> all;
    if (style.colour != 0) {
        QTextCharFormat f;
        f.setForeground(ColorRefToQColor(style.colour));
        all.append({0, int(text.size()), f});
    }
    all += formats;
    layout->setFormats(all);
    // The line breaker allows a break between a full stop and digits, so a
    // footnote number could start a line of its own, cut off from its word.
    // Such a line is laid out again ending at its last blank (a line with no
    // blank keeps its break).
    std::vector<std::pair<int, int>> shortened;   // line index, characters
    float y = 0;
    int end = 0;
    for (int pass = 0; pass < 64; ++pass) {
        layout->beginLayout();
        y = 0;
        end = 0;
        bool again = false;
        for (int index = 0;; ++index) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLeadingIncluded(true);
            const auto fixed = std::find_if(shortened.begin(), shortened.end(),
                                            [index](const auto &s) { return s.first == index; });
            if (fixed != shortened.end())
                line.setNumColumns(fixed->second, std::max(1.0f, width));
            else
                line.setLineWidth(std::max(1.0f, width));
            line.setPosition(QPointF(0, y));
            end = line.textStart() + line.textLength();
            if (fixed == shortened.end() && end < text.size() &&
                std::find(glued.begin(), glued.end(), end) != glued.end()) {
                int blank = end;
                while (blank > line.textStart() && !text.at(blank - 1).isSpace())
                    --blank;
                if (blank > line.textStart()) {
                    shortened.emplace_back(index, blank - line.textStart());
                    again = true;
                    break;
                }
            }
            y += float(line.height());
            if (y > maxHeight)
                break;
        }
        layout->endLayout();
        if (!again)
            break;
    }
    if (layout->lineCount() == 0)
        UtThrowError();
    *height = y;
    *complete = end >= text.size();
    return layout;
}

CFdLineMetrics LineMetrics(const QTextLine &line)
{
    CFdLineMetrics m;
    m.length = line.textLength();
    m.height = float(line.height());
    m.baseline = float(line.ascent());
    return m;
}

// Splits the chain at character c of the paragraph text: items before c stay
// in *head; the rest is returned with offsets reduced by c. An item whose text
// spans c is cut in two.
CFdLineItem *SplitChain(CFdLineItem *&head, int c)
{
    CFdLineItem **link = &head;
    while (*link) {
        CFdLineItem *item = *link;
        if (item->offset >= c) {
            *link = nullptr;
            for (CFdLineItem *p = item; p; p = p->next)
                p->offset -= c;
            return item;
        }
        QString *text = nullptr;
        CFdLineItem *copy = nullptr;
        switch (item->kind) {
        case kFdLineText: {
            auto *t = static_cast<CFdLineText *>(item);
            text = &t->text;
            copy = new CFdLineText;
            break;
        }
        case kFdLineRecLink: {
            auto *t = static_cast<CFdLineRecLink *>(item);
            text = &t->text;
            copy = new CFdLineRecLink(QString(), t->record, t->autoText != 0);
            break;
        }
        case kFdLineCitLink: {
            auto *t = static_cast<CFdLineCitLink *>(item);
            text = &t->numbers;
            copy = new CFdLineCitLink;
            break;
        }
        case kFdLineWebLink: {
            auto *t = static_cast<CFdLineWebLink *>(item);
            text = &t->text;
            copy = new CFdLineWebLink(t->url, QString());
            break;
        }
        case kFdLineAnchor: {
            auto *t = static_cast<CFdLineAnchor *>(item);
            text = &t->text;
            copy = new CFdLineAnchor(t->name, QString());
            break;
        }
        default:
            break;
        }
        if (text && item->offset + text->size() > c) {
            const int keep = c - item->offset;
            QString rest = text->mid(keep);
            text->truncate(keep);
            switch (copy->kind) {
            case kFdLineText: static_cast<CFdLineText *>(copy)->text = rest; break;
            case kFdLineRecLink: static_cast<CFdLineRecLink *>(copy)->text = rest; break;
            case kFdLineCitLink: static_cast<CFdLineCitLink *>(copy)->numbers = rest; break;
            case kFdLineWebLink: static_cast<CFdLineWebLink *>(copy)->text = rest; break;
            case kFdLineAnchor: static_cast<CFdLineAnchor *>(copy)->text = rest; break;
            default: break;
            }
            copy->offset = 0;
            copy->next = item->next;
            item->next = nullptr;
            for (CFdLineItem *p = copy->next; p; p = p->next)
                p->offset -= c;
            return copy;
        }
        delete copy;
        link = &item->next;
    }
    return nullptr;
}

// Creates a block for text with its items: layout at the width, formatting
// from the carried items of runs and the items of the chain.
std::unique_ptr<CFdTextBlock> CreateBlock(CFdLayoutHost &host, CFdStyleContext &sc, CFdOpenRunsPair &runs,
                                          const QString &text, CFdLineItem *chain, int alignment, float width,
                                          int styleIndex, bool carry, bool *stopMet)
{
    auto block = std::make_unique<CFdTextBlock>();
    block->text = text;
    RunBuilder builder{host, sc.defaultStyle, int(text.size()), carry ? &runs.Next() : nullptr, {}, nullptr,
                       nullptr, {}, false};
    if (carry) {
        for (int i = 0; i < runs.Current().Count(); ++i)
            builder.Apply(runs.Current().At(i), chain, true);
    }
    for (CFdLineItem *item = chain; item; item = item->next)
        builder.Apply(item, chain, false);
    std::vector<int> glued;
    for (const CFdLineItem *item = chain; item; item = item->next) {
        if (item->kind == kFdLineCitLink && item->offset > 0 && item->offset < text.size() &&
            !text.at(item->offset - 1).isSpace())
            glued.push_back(item->offset);
    }
    const CFdStyleFormat &style = FdTextStyle(host, styleIndex);
    block->layout = MakeLayout(host, text, style, alignment, width, host.TextHeight() * 2, builder.formats,
                               &block->height, &block->complete, glued);
    block->intHeight = int(block->height);
    for (const auto &h : builder.highlights) {
        for (int i = 0; i < block->layout->lineCount(); ++i) {
            const QTextLine line = block->layout->lineAt(i);
            const int ls = line.textStart(), le = ls + line.textLength();
            const int s = std::max(h.start, ls), e = std::min(h.start + h.length, le);
            if (s >= e)
                continue;
            CFdHighlightRect r;
            r.left = float(line.cursorToX(s));
            r.right = float(line.cursorToX(e));
            r.top = float(line.y());
            r.bottom = r.top + float(line.height());
            r.colour = h.colour;
            block->highlights.push_back(r);
        }
    }
    if (stopMet)
        *stopMet = builder.stopMet;
    return block;
}

// The bullet's layout: U+2022 at 1.3 times the size in force, in its colour.
void MakeBullet(CFdPara &para, CFdLayoutHost &host, CFdStyleContext &sc, CFdOpenRuns &carried,
                CFdLineItem *chain)
{
    const CFdLineFontSize *size = nullptr;
    const CFdLineParaStyle *style = nullptr;
    const CFdLineCol *colour = nullptr;
    auto look = [&](CFdLineItem *item) {
        if (item->kind == kFdLineFontSize)
            size = static_cast<const CFdLineFontSize *>(item);
        else if (item->kind == kFdLineParaStyle)
            style = static_cast<const CFdLineParaStyle *>(item);
        else if (item->kind == kFdLineTextColour)
            colour = static_cast<const CFdLineCol *>(item);
    };
    for (int i = 0; i < carried.Count(); ++i)
        look(carried.At(i));
    for (CFdLineItem *item = chain; item; item = item->next)
        look(item);
    CFdStyleFormat format = FdTextStyle(host, 3);
    format.points = FdFontSize(host, sc.defaultStyle, size, style) * 1.3f * 72.0f / 96.0f;
    format.colour = (colour && colour->on) ? colour->colour : 0;
    float height = 0;
    bool complete = true;
    delete para.bulletLayout;
    para.bulletLayout = MakeLayout(host, QString(QChar(0x2022)), format, 0, host.TextHeight() * 2,
                                   host.TextHeight() * 2, {}, &height, &complete)
                            .release();
    para.bulletLineMetrics = LineMetrics(para.bulletLayout->lineAt(0));
}

}   // namespace

// ---- paragraph ----

void CFdPara::ResetLayout()
{
    CFdLineItem *head = nullptr;
    CFdLineItem **tail = &head;
    int shift = 0;
    while (blocks) {
        CFdTextBlock *block = blocks;
        blocks = block->next;
        for (CFdLineItem *p = block->items; p; p = p->next)
            p->offset += shift;
        *tail = block->items;
        while (*tail)
            tail = &(*tail)->next;
        block->items = nullptr;
        shift += int(block->text.size());
        delete block;
    }
    *tail = lineItems;
    for (CFdLineItem *p = lineItems; p; p = p->next)
        p->offset += shift;
    lineItems = head;
    text.clear();
    delete bulletLayout;
    bulletLayout = nullptr;
}

float CFdPara::Height(float) const
{
    float h = 0;
    for (const CFdTextBlock *b = blocks; b; b = b->next)
        h += b->height;
    return h;
}

void CFdPara::Offset(float dy)
{
    for (CFdTextBlock *b = blocks; b; b = b->next)
        b->y += dy;
}

QString CFdPara::GetBlockText() const
{
    QString out;
    for (const CFdTextBlock *b = blocks; b; b = b->next)
        out += b->text;
    return out;
}

bool CFdPara::IsEmpty() const
{
    return !blocks || (blocks->text.isEmpty() && !blocks->next);
}

bool CFdPara::SpillsFromPage(int &remaining, int page) const
{
    // The budget counts lines: "Keep With" is the number of following lines
    // kept on the heading's page.
    for (const CFdTextBlock *b = blocks; b && remaining > 0; b = b->next) {
        if (b->page != page)
            return true;
        const int lines = b->layout ? b->layout->lineCount() : 1;
        remaining = std::max(0, remaining - lines);
    }
    return false;
}

void CFdPara::CollectIndex(CRptIndexList &list)
{
    for (const CFdTextBlock *b = blocks; b; b = b->next) {
        for (const CFdLineItem *item = b->items; item; item = item->next) {
            if (item->kind == kFdLineIndex)
                list.AddEntry(static_cast<const CFdLineIndex *>(item)->text, b->page);
        }
    }
}

void CFdPara::Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                     float left, float right, int mode, float extraIndent, quint8 &bulletPending)
{
    if (blocks || bulletLayout)
        ResetLayout();
    LayoutText(host, style, flow, runs, left, right, mode, extraIndent, bulletPending, false);
}

void CFdPara::LayoutText(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                         float left, float right, int mode, float extraIndent, quint8 &bulletPending,
                         bool rightAlignBlocks)
{
    firstPage = flow.page;
    firstTop = flow.y;
    if (hasBullet && bulletContinues)
        bulletPending = 1;
    const float unit = host.IndentUnit();
    const float indentX = indentLevel * unit + extraIndent + ((hasBullet || bulletPending) ? kFdBulletIndent : 0);
    const float columnWidth = (right - left - host.ColumnGap()) * 0.5f;
    float columnRight = right;
    auto setColumn = [&] {
        if (flow.columnState == 1) {
            columnRight = left + columnWidth;
            textLeft = left + indentX;
        } else if (flow.columnState == 2) {
            columnRight = right;
            textLeft = right - columnWidth + indentX;
        } else {
            columnRight = right;
            textLeft = left + indentX;
        }
    };
    setColumn();
    if (textLeft >= columnRight)
        return;
    BuildText();
    const float textHeight = host.TextHeight();
    if (textHeight <= 0)
        UtThrowError();
    if (text.isEmpty())
        text = QStringLiteral(" ");
    const int alignment = rightAlignBlocks ? 1 : this->alignment;

    auto advanceColumn = [&] {
        if (flow.columnState == 1) {
            flow.columnState = 2;
            flow.y = flow.page == style.columnStartPage ? style.columnStartY : 0;
        } else {
            flow.y = 0;
            flow.page += 1;
            if (flow.columnState == 2)
                flow.columnState = 1;
        }
        setColumn();
    };

    CFdTextBlock **tail = &blocks;
    while (*tail)
        tail = &(*tail)->next;
    bool first = true;
    float hint = 0;
    int guard = 0;
    while (!text.isEmpty()) {
        if (++guard > 100000)
            UtThrowError();
        const bool indentPiece = first && firstLineIndent != 0;
        float lineLeft = textLeft;
        if (indentPiece)
            lineLeft = std::max(0.0f, textLeft + firstLineIndent * unit);
        if (flow.y >= textHeight)
            advanceColumn();
        const float limit = host.RightLimit(flow, hint);
        const float blockRight = mode == 1 ? columnRight : std::min(limit, columnRight);
        if (blockRight <= lineLeft)
            break;
        bool stop = false;
        std::unique_ptr<CFdTextBlock> block =
            CreateBlock(host, style, runs, text, lineItems, alignment, blockRight - lineLeft, style.defaultStyle,
                        true, &stop);
        if (stop)
            bulletPending = 0;
        if (first && hasBullet) {
            firstLineMetrics = LineMetrics(block->layout->lineAt(0));
            MakeBullet(*this, host, style, runs.Current(), lineItems);
        }
        auto place = [&](std::unique_ptr<CFdTextBlock> b, CFdLineItem *items) {
            if (!blocks) {
                // The item starts where its first block went (a line that did
                // not fit moved it to the next page or column).
                firstPage = flow.page;
                firstTop = flow.y;
            }
            b->page = flow.page;
            b->x = lineLeft;
            b->y = flow.y;
            b->items = items;
            flow.y += b->height;
            *tail = b.release();
            tail = &(*tail)->next;
            runs.Swap();
            first = false;
            hint = 0;
        };
        const bool fits = block->complete && flow.y + block->height <= textHeight &&
                          !(mode != 1 && host.CollidesWithPicture(flow, block->height)) && !indentPiece;
        if (fits) {
            CFdLineItem *items = lineItems;
            lineItems = nullptr;
            text.clear();
            place(std::move(block), items);
            break;
        }
        const QTextLine firstLine = block->layout->lineAt(0);
        const float firstHeight = float(firstLine.height());
        if (flow.y == 0 || flow.y + firstHeight <= textHeight) {
            if (mode != 1 && hint != firstHeight) {
                const float newLimit = host.RightLimit(flow, firstHeight);
                if (newLimit != limit) {
                    hint = firstHeight;
                    runs.Next().Clear();
                    continue;
                }
            }
            // Lines that fit: at least one.
            int n = 1;
            float taken = firstHeight;
            if (!indentPiece) {
                while (n < block->layout->lineCount()) {
                    const float h = float(block->layout->lineAt(n).height());
                    if (flow.y + taken + h > textHeight)
                        break;
                    // Lines stop where a picture box begins or ends: the
                    // rest is laid out again at the width there.
                    if (mode != 1 && host.CollidesWithPicture(flow, taken + h))
                        break;
                    taken += h;
                    ++n;
                }
            }
            if (n == block->layout->lineCount() && block->complete) {
                CFdLineItem *items = lineItems;
                lineItems = nullptr;
                text.clear();
                place(std::move(block), items);
                break;
            }
            const QTextLine last = block->layout->lineAt(n - 1);
            int c = last.textStart() + last.textLength();
            if (c <= 0)
                c = 1;
            block.reset();
            runs.Next().Clear();
            CFdLineItem *rest = SplitChain(lineItems, c);
            CFdLineItem *head = lineItems;
            lineItems = rest;
            const QString part = text.left(c);
            text = text.mid(c);
            block = CreateBlock(host, style, runs, part, head, alignment, blockRight - lineLeft, style.defaultStyle,
                                true, nullptr);
            place(std::move(block), head);
        } else {
            advanceColumn();
            hint = firstHeight;
            runs.Next().Clear();
        }
    }
    // The paragraph's text again in full (writers and the next layout read it).
    text = GetBlockText();
}

float CFdPara::LayoutAsBlock(CFdLayoutHost &host, CFdStyleContext &style, int styleIndex)
{
    ResetLayout();
    firstPage = 0;
    firstTop = 0;
    textLeft = indentLevel * host.IndentUnit() + (hasBullet ? kFdBulletIndent : 0);
    if (textLeft >= host.TextWidth())
        return 0;
    BuildText();
    if (text.isEmpty())
        text = QStringLiteral(" ");
    CFdStyleContext local = style;
    local.defaultStyle = styleIndex;
    CFdOpenRunsPair runs;
    // The style's own font, underline, strike and colour come with its format.
    auto block = CreateBlock(host, local, runs, text, lineItems, alignment, host.TextWidth(), styleIndex, false,
                             nullptr);
    block->page = 0;
    block->x = 0;
    block->y = 0;
    block->items = lineItems;
    lineItems = nullptr;
    const float h = block->height;
    blocks = block.release();
    return h;
}

void CFdPara::Draw(CFdLayoutHost &host, int page)
{
    QPainter *painter = host.Painter();
    if (!painter || page < firstPage)
        return;
    for (const CFdTextBlock *b = blocks; b; b = b->next) {
        if (b->page > page)
            break;
        if (b->page != page || !b->layout)
            continue;
        for (const CFdHighlightRect &r : b->highlights) {
            painter->fillRect(QRectF(b->x + r.left, b->y + r.top, r.right - r.left, r.bottom - r.top),
                              ColorRefToQColor(r.colour));
        }
        if (b == blocks && hasBullet && bulletLayout) {
            bulletLayout->draw(painter, QPointF(b->x - kBulletOffset,
                                                b->y + (firstLineMetrics.height - bulletLineMetrics.height) * 0.5f));
        }
        b->layout->draw(painter, QPointF(b->x, b->y));
    }
}

// ---- contents line ----

namespace {

std::atomic<int> g_tocFitLayouts{0};
std::atomic<bool> g_tocFitStepwise{false};

// Widths in a contents line's wrapped layout whose text starts with dots
// dots: the advance of one dot and the width of what follows them (the
// number part, when it lies on one line); rest < 0 when not measurable.
void MeasureTocDots(const QTextLayout &layout, int dots, int length, float &dotAdvance, float &rest)
{
    rest = -1;
    if (layout.lineCount() < 1 || dots < 1)
        return;
    const QTextLine line0 = layout.lineAt(0);
    const int inFirst = std::min(dots, line0.textStart() + line0.textLength());
    if (line0.textStart() != 0 || inFirst < 1)
        return;
    dotAdvance = float(line0.cursorToX(inFirst) - line0.cursorToX(0)) / float(inFirst);
    if (dotAdvance <= 0)
        return;
    if (length <= dots) {
        rest = 0;
        return;
    }
    const QTextLine numberLine = layout.lineForTextPosition(dots);
    if (!numberLine.isValid() || numberLine.textStart() + numberLine.textLength() < length)
        return;
    rest = float(numberLine.cursorToX(length) - numberLine.cursorToX(dots));
}

}   // namespace

void FdSetTocFitStepwise(bool stepwise)
{
    g_tocFitStepwise.store(stepwise, std::memory_order_relaxed);
}

int FdTocFitLayoutCount()
{
    return g_tocFitLayouts.load(std::memory_order_relaxed);
}


void CFdParaTocLine::ResetLayout()
{
    CFdPara::ResetLayout();
    // The dots of the last layout are not part of the markup's text.
    for (CFdLineItem **link = &lineItems; m_dots && *link; link = &(*link)->next) {
        if (*link == m_dots) {
            *link = m_dots->next;
            delete m_dots;
            break;
        }
    }
    m_dots = nullptr;
}

void CFdParaTocLine::Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                            float left, float right, int mode, float extraIndent, quint8 &bulletPending)
{
    ResetLayout();
    CFdLineItem *dots = nullptr;
    for (CFdLineItem *p = lineItems; p; p = p->next) {
        if (p->kind == kFdLineDotFill) {
            dots = p;
            break;
        }
    }
    if (!dots) {
        LayoutText(host, style, flow, runs, left, right, mode, extraIndent, bulletPending, false);
        return;
    }
    // Title part: up to and with the dot fill; number part: what follows.
    CFdLineItem *numberPart = dots->next;
    dots->next = nullptr;
    LayoutText(host, style, flow, runs, left, right, mode, extraIndent, bulletPending, false);
    CFdTextBlock *titleBlocks = blocks;
    blocks = nullptr;
    lineItems = numberPart;
    BuildText();
    CFdTextBlock *last = titleBlocks;
    while (last && last->next)
        last = last->next;
    if (text.isEmpty() || !last) {
        // Nothing behind the dot fill: no dots.
        blocks = titleBlocks;
        text = GetBlockText();
        return;
    }
    const QTextLine lastLine = last->layout->lineAt(last->layout->lineCount() - 1);
    const float lastTop = last->y + float(lastLine.y());
    const float lineHeight = float(lastLine.height());
    int endChar = lastLine.textStart() + lastLine.textLength();
    while (endChar > lastLine.textStart() && last->text.at(endChar - 1).isSpace())
        --endChar;
    const float titleEnd = last->x + float(lastLine.cursorToX(endChar));
    const CFdStyleFormat &format = FdTextStyle(host, style.defaultStyle);
    const QFontMetricsF metrics(FdStyleFont(format, format.points * 96.0f / 72.0f), host.LayoutDevice());
    const float numberWidth = float(metrics.horizontalAdvance(text));
    const float dotWidth = std::max(0.1f, float(metrics.horizontalAdvance(QLatin1Char('.'))));
    const float lineRight = right;
    float startX = titleEnd;
    int page = last->page;
    float top = lastTop;
    if (startX + numberWidth + dotWidth > lineRight) {
        // The number goes right-aligned onto the next line, the dots fill it from the left.
        startX = left + indentLevel * host.IndentUnit() + extraIndent;
        top = lastTop + lineHeight;
        if (top + lineHeight > host.TextHeight()) {
            page += 1;
            top = 0;
        }
    }
    const int count = std::max(0, int((lineRight - startX - numberWidth) / dotWidth) - 1);
    auto *first = new CFdLineText(QString(count, QLatin1Char('.')));
    first->next = lineItems;
    lineItems = first;
    m_dots = first;
    const float width = lineRight - startX;
    int laidOut = -1;   // the count of the block last made
    std::unique_ptr<CFdTextBlock> block;
    // Each layout starts the runs left open afresh: the runs of a discarded
    // try would otherwise be carried again by every later line (a paragraph
    // style open over many contents lines doubled per line).
    auto layoutWith = [&](int dots) {
        first->text = QString(dots, QLatin1Char('.'));
        BuildText();
        runs.Next().Clear();
        block = CreateBlock(host, style, runs, text, lineItems, 1, width, style.defaultStyle, true, nullptr);
        laidOut = dots;
        g_tocFitLayouts.fetch_add(1, std::memory_order_relaxed);
        return !block->layout || block->layout->lineCount() <= 1;
    };
    if (!layoutWith(count) && count > 0) {
        // The dots were counted in the default style; a line whose own style
        // is wider would wrap them. The counts tried are count, then less by
        // a sixteenth (at least one) each time, at most 40 times, down to no
        // dots: the first that holds the line on one line is taken (none
        // holding it: the last). The widths measured in the wrapped layout
        // give that count at once; a layout confirms it, and a search over
        // the candidates settles a measure that was off.
        std::vector<int> candidates{count};
        while (candidates.size() <= 40 && candidates.back() > 0)
            candidates.push_back(candidates.back() - std::max(1, candidates.back() / 16));
        const int lastIndex = int(candidates.size()) - 1;
        float dotAdvance = 0;
        float rest = -1;
        MeasureTocDots(*block->layout, count, int(text.size()), dotAdvance, rest);
        auto estimatedFit = [&](int dots) { return rest < 0 || dots * dotAdvance + rest <= width; };
        int known = 0;              // the greatest index known not to fit
        int fits = lastIndex;       // the least index known to fit (the last when none does)
        auto probe = [&](int index) {
            if (layoutWith(candidates[size_t(index)]))
                fits = index;
            else
                known = index;
        };
        if (g_tocFitStepwise.load(std::memory_order_relaxed)) {
            // The reference: every candidate in turn.
            while (fits - known > 1)
                probe(known + 1);
        } else if (lastIndex > 1) {
            int guess = 1;
            while (rest >= 0 && guess < lastIndex - 1 && !estimatedFit(candidates[size_t(guess)]))
                ++guess;
            probe(guess);
            // The count above the fitting one clearly over the width needs no layout.
            if (fits == guess && guess - 1 > known && rest >= 0 &&
                float(candidates[size_t(guess - 1)]) * dotAdvance + rest > width + 0.5f)
                known = guess - 1;
            while (fits - known > 1)
                probe(known + (fits - known) / 2);
        }
        if (laidOut != candidates[size_t(fits)])
            layoutWith(candidates[size_t(fits)]);
    }
    block->page = page;
    block->x = startX;
    block->y = top;
    block->items = lineItems;
    lineItems = nullptr;
    runs.Swap();
    flow.page = page;
    flow.y = top + block->height;
    blocks = titleBlocks;
    last->next = block.release();
    text = GetBlockText();
}
