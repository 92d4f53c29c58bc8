#include "richtext/kwtparser.h"
#include "core/utprogress.h"

#include "richtext/kwtsyntax.h"
#include "richtext/kwttortf.h"
#include "richtext/richtext.h"

#include "model/tree/recordnode.h"

#include <vector>

namespace {

// Nested tables deeper than this are read as unknown tags, so that hostile
// markup cannot exhaust the stack.

} // namespace

CKwtParser::CKwtParser(const CRichText &value) : m_text(value.text), m_links(&value.links) {}

CKwtParser::CKwtParser(const QString &text, const CRichLinkTable *links) : m_text(text), m_links(links) {}

CKwtParser::~CKwtParser()
{
    FdDeleteDocChain(m_first);
}

CFdDocItem *CKwtParser::TakeItems()
{
    CFdDocItem *items = m_first;
    m_first = nullptr;
    return items;
}

void CKwtParser::AddError(const QString &message)
{
    if (!m_errors.isEmpty())
        m_errors += QStringLiteral("\r\n");
    m_errors += message;
}

void CKwtParser::Append(CFdLineItem **&tail, CFdLineItem *item)
{
    *tail = item;
    tail = &item->next;
    if (item != m_citGroup)
        m_citGroup = nullptr;
}

bool CKwtParser::Parse(CKwtParseContext *context)
{
    m_context = context;
    CFdDocItem **tail = &m_first;
    while (*tail)
        tail = &(*tail)->next;
    try {
        if (!m_links || !m_links->IsMarkup()) {
            auto *para = new CFdPara(0, 0, 0, 0);
            *tail = para;
            CFdLineItem **lt = &para->lineItems;
            const auto pieces = m_text.split(u'\t');
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    Append(lt, new CFdLineTab);
                CFdDocItem::AppendTextItem(lt, pieces[i].toString());
            }
            return true;
        }
        qsizetype pos = 0;
        ParseItems(pos, tail, false, nullptr, nullptr);
    } catch (const CUtCancelled &) {
        throw;   // the long task that parses (a report) was cancelled
    } catch (...) {
        return false;
    }
    const struct { bool open; const char *name; } open[] = {
        {m_bold, "bold (</b>)"},
        {m_underline, "underline (</u>)"},
        {m_italics, "italics (</i>)"},
        {m_strike, "strikeout (</s>)"},
        {m_font, "font (</font>)"},
        {m_size, "fontsize (</fs>)"},
        {m_colour, "text colour (</clr>)"},
        {m_highlight, "highlight colour (</hl>)"},
        {m_style, "style (</style>)"},
        {m_dhDepth > 0, "default highlight colour (</dh>)"},
    };
    for (const auto &o : open)
        if (o.open)
            AddError(QStringLiteral("Missing terminator for kwt style: ") + QLatin1String(o.name));
    return true;
}

void CKwtParser::ParseItems(qsizetype &pos, CFdDocItem **&tail, bool inCell, ParaEnd *cellEnd, int *spans)
{
    const qsizetype n = m_text.size();
    while (pos < n) {
        // A long text (a report's index) is a step of its task per paragraph.
        UtProgressStep();
        const qsizetype start = pos;
        const KwtParaPrefix prefix = ClassifyKwtParagraph(m_text, &pos);
        CFdDocItem *item = nullptr;
        ParaEnd end = ParaEnd::Break;
        if (prefix.kind == kKwtTable && m_depth < kKwtMaxTableDepth) {
            item = ParseTableCommand(pos, prefix.level, prefix.alignment, inCell);
        } else if (prefix.kind == kKwtBodyIndent) {
            item = ParseBodyIndent(pos);
        } else {
            const bool toc = prefix.kind == kKwtTocLine;
            // (a table too deeply nested is read as a paragraph: its tag is skipped)
            CFdPara *para = toc ? new CFdParaTocLine(prefix.level, prefix.alignment, prefix.bullet, prefix.firstIndent)
                                : new CFdPara(prefix.level, prefix.alignment, prefix.bullet, prefix.firstIndent);
            *tail = para;   // linked at once so that it is freed if a step throws
            tail = &para->next;
            end = ParseParagraph(pos, para, toc, inCell, spans);
        }
        if (item) {
            *tail = item;
            tail = &item->next;
        }
        if (pos == start)
            ++pos;   // every step advances
        if (inCell && (end == ParaEnd::Cell || end == ParaEnd::Row)) {
            *cellEnd = end;
            return;
        }
    }
    if (cellEnd)
        *cellEnd = ParaEnd::Text;
}

CKwtParser::ParaEnd CKwtParser::ParseParagraph(qsizetype &pos, CFdPara *para, bool tocLine, bool inCell, int *spans)
{
    const QStringView t = m_text;
    const qsizetype n = t.size();
    CFdLineItem **tail = &para->lineItems;
    // The pending text run: escaped pieces gathered in run, the plain stretch
    // since segment taken as one slice.
    QString run;
    qsizetype segment = pos;
    auto flush = [&] {
        if (pos > segment)
            run += t.mid(segment, pos - segment);
        if (!run.isEmpty()) {
            Append(tail, new CFdLineText(run));
            run.clear();
        }
    };
    auto restart = [&](qsizetype at) { segment = at; };
    m_citGroup = nullptr;
    while (pos < n) {
        const QChar c = t[pos];
        const char16_t u = c.unicode();
        // Fast path: ordinary characters stay in the pending slice.
        if (u != u'\r' && u != u'\n' && u != u'\\' && u != u'\t' && u != u'<' && !(inCell && (u == u'|' || u == u' '))) {
            ++pos;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            flush();
            pos += KwtLineBreakLength(t, pos);
            return ParaEnd::Break;
        }
        if (c == u'\\') {
            if (pos > segment)
                run += t.mid(segment, pos - segment);
            if (pos + 1 < n) {
                if (t[pos + 1] == u'\t') {
                    segment = pos;
                    flush();
                    Append(tail, new CFdLineTab);
                } else {
                    run += t[pos + 1];
                }
            }
            pos = qMin(pos + 2, n);
            restart(pos);
            continue;
        }
        if (c == u'\t') {
            flush();
            Append(tail, new CFdLineTab);
            ++pos;
            restart(pos);
            continue;
        }
        if (inCell) {
            if (c == u'|') {
                flush();
                ++pos;
                if (pos < n && t[pos] == u' ')
                    ++pos;
                return ParaEnd::Cell;
            }
            if (c == u' ' && pos + 1 < n
                && (t[pos + 1] == u'|' || StartsAt(t, pos + 1, u"</row>") || StartsAt(t, pos + 1, u"<|>"))) {
                flush();
                ++pos;   // a blank before a cell end belongs to neither cell
                restart(pos);
                continue;
            }
            if (StartsAt(t, pos, u"<|>")) {
                flush();
                while (StartsAt(t, pos, u"<|>")) {
                    if (spans)
                        ++*spans;
                    pos += 3;
                    while (pos < n && t[pos] == u' ')
                        ++pos;
                }
                if (StartsAt(t, pos, u"</row>")) {
                    pos += 6;
                    return ParaEnd::Row;
                }
                return ParaEnd::Cell;
            }
            if (StartsAt(t, pos, u"<table") && m_depth < kKwtMaxTableDepth) {
                flush();
                return ParaEnd::Table;
            }
        }
        if (c == u'<') {
            flush();
            if (StartsAt(t, pos, u"</row>")) {
                pos += 6;
                return ParaEnd::Row;
            }
            if (!ReadTag(pos, tail, tocLine))
                pos = SkipKwtTag(t, pos);
            restart(pos);
            continue;
        }
        ++pos;
    }
    flush();
    return ParaEnd::Text;
}

bool CKwtParser::ReadTag(qsizetype &pos, CFdLineItem **&tail, bool tocLine)
{
    const QStringView t = m_text;
    const QStringView rest = t.mid(pos);
    std::vector<KwtParam> p;
    qsizetype end = 0;

    struct OnOff { const char16_t *tag; int kind; bool on; bool CKwtParser::*flag; };
    static const OnOff onOff[] = {
        {u"<b>", kFdLineBold, true, &CKwtParser::m_bold},
        {u"</b>", kFdLineBold, false, &CKwtParser::m_bold},
        {u"<i>", kFdLineItalic, true, &CKwtParser::m_italics},
        {u"</i>", kFdLineItalic, false, &CKwtParser::m_italics},
        {u"<u>", kFdLineUnderline, true, &CKwtParser::m_underline},
        {u"</u>", kFdLineUnderline, false, &CKwtParser::m_underline},
        {u"<s>", kFdLineStrike, true, &CKwtParser::m_strike},
        {u"</s>", kFdLineStrike, false, &CKwtParser::m_strike},
    };
    for (const OnOff &o : onOff) {
        const QStringView tag(o.tag);
        if (rest.startsWith(tag)) {
            this->*o.flag = o.on;
            Append(tail, new CFdLineFontStyle(o.kind, o.on));
            pos += tag.size();
            return true;
        }
    }
    auto closing = [&](QStringView tag) {
        if (!rest.startsWith(tag))
            return false;
        pos += tag.size();
        return true;
    };
    if (rest.startsWith(u"<font=")) {
        m_font = true;
        if (!SplitKwtParams(t, pos + 6, 3, p, &end) || p.empty() || p[0].value.isEmpty())
            return false;
        const int family = p.size() > 1 ? RtfFamilyIndex(p[1].value) : 0;
        int charSet = -1;
        if (p.size() > 2 && !p[2].value.isEmpty()) {
            bool ok = false;
            charSet = p[2].value.toInt(&ok);
            if (!ok)
                charSet = -1;
        }
        Append(tail, new CFdLineFont(p[0].value, family, charSet));
        pos = end;
        return true;
    }
    if (closing(u"</font>")) {
        m_font = false;
        Append(tail, new CFdLineFont(QString(), 0, 0));
        return true;
    }
    if (rest.startsWith(u"<fs=")) {
        m_size = true;
        int change = 0;
        if (!SplitKwtParams(t, pos + 4, 1, p, &end) || p.size() != 1 || !ParseKwtSizeChange(p[0].value, &change))
            return false;
        Append(tail, new CFdLineFontSize(change));
        pos = end;
        return true;
    }
    if (closing(u"</fs>")) {
        m_size = false;
        Append(tail, new CFdLineFontSize(0));
        return true;
    }
    auto readColour = [&](qsizetype at, ColorRef *colour) {
        return SplitKwtParams(t, at, 1, p, &end) && p.size() == 1 && ParseKwtColour(p[0].value, colour);
    };
    auto colourItem = [&](int kind, ColorRef colour, bool on) {
        auto *item = new CFdLineCol(kind, on ? colour : 0);
        item->on = on ? 1 : 0;
        Append(tail, item);
    };
    ColorRef colour = 0;
    if (rest.startsWith(u"<clr=")) {
        m_colour = true;
        if (!readColour(pos + 5, &colour))
            return false;
        colourItem(kFdLineTextColour, colour, true);
        pos = end;
        return true;
    }
    if (closing(u"</clr>")) {
        m_colour = false;
        colourItem(kFdLineTextColour, 0, false);
        return true;
    }
    if (rest.startsWith(u"<hl=")) {
        m_highlight = true;
        if (!readColour(pos + 4, &colour))
            return false;
        colourItem(kFdLineHighlight, colour, true);
        pos = end;
        return true;
    }
    if (closing(u"</hl>")) {
        m_highlight = false;
        if (m_dhDepth == 0)
            colourItem(kFdLineHighlight, 0, false);
        else if (m_dhDepth <= 3)
            colourItem(kFdLineHighlight, m_dhStack[m_dhDepth - 1], true);
        return true;
    }
    if (rest.startsWith(u"<dh=")) {
        if (!readColour(pos + 4, &colour))
            return false;
        if (m_dhDepth >= 0 && m_dhDepth <= 2)
            m_dhStack[m_dhDepth] = colour;
        ++m_dhDepth;
        colourItem(kFdLineHighlight, colour, true);
        pos = end;
        return true;
    }
    if (closing(u"</dh>")) {
        if (m_dhDepth > 0) {
            --m_dhDepth;
            if (m_dhDepth == 0)
                colourItem(kFdLineHighlight, 0, false);
            else if (m_dhDepth <= 3)
                colourItem(kFdLineHighlight, m_dhStack[m_dhDepth - 1], true);
        }
        return true;
    }
    if (rest.startsWith(u"<style=")) {
        m_style = true;
        if (!SplitKwtParams(t, pos + 7, 1, p, &end))
            return false;
        int style = p.empty() ? -1 : GetKwtStyleIndex(p[0].value);
        if (style < 0)
            style = 3;
        Append(tail, new CFdLineParaStyle(style));
        pos = end;
        return true;
    }
    if (closing(u"</style>")) {
        m_style = false;
        Append(tail, new CFdLineParaStyle(-1));
        return true;
    }
    if (rest.startsWith(u"<index=")) {
        if (!SplitKwtParams(t, pos + 7, 1, p, &end))
            return false;
        if (!p.empty() && !p[0].value.isEmpty())
            Append(tail, new CFdLineIndex(p[0].value));
        pos = end;
        return true;
    }
    if (rest.startsWith(u"<rec=")) {
        if (!SplitKwtParams(t, pos + 5, 3, p, &end) || p.size() < 2)
            return false;
        const int id = KwtParamNumber(p[0]);
        if (id <= 0 || p[1].value.isEmpty())
            return false;
        const bool autoMode = !(p.size() > 2 && p[2].value.left(4).compare(u"text", Qt::CaseInsensitive) == 0);
        CRichLink *link = m_links ? m_links->FindLinkById(kRichRecLinks, id) : nullptr;
        QString display = p[1].value;
        if (autoMode && link && link->target) {
            display.clear();
            link->target->GetDisplayText(display, 0);
            if (display.isEmpty())
                display = QStringLiteral("(unnamed record)");
        }
        Append(tail, new CFdLineRecLink(display, link ? link->target : nullptr, autoMode));
        pos = end;
        return true;
    }
    if (rest.startsWith(u"<cit=")) {
        if (!m_context || !m_context->CollectsCitations())
            return false;
        if (!SplitKwtParams(t, pos + 5, 1, p, &end) || p.size() != 1)
            return false;
        const int id = KwtParamNumber(p[0]);
        if (id <= 0)
            return false;
        auto *link = m_links ? static_cast<CRichCitLink *>(m_links->FindLinkById(kRichCitLinks, id)) : nullptr;
        pos = end;
        if (link && link->target && link->citation) {
            const int number = m_context->RegisterCitation(link->citation);
            if (!m_citGroup) {
                auto *group = new CFdLineCitLink;
                Append(tail, group);
                m_citGroup = group;
            }
            m_citGroup->AddNumber(number);
        }
        if (!StartsAt(t, pos, u"<cit="))
            m_citGroup = nullptr;
        return true;
    }
    const bool web = rest.startsWith(u"<web=");
    if (web || rest.startsWith(u"<anchor=")) {
        if (!SplitKwtParams(t, pos + (web ? 5 : 8), 2, p, &end) || p.empty() || p[0].value.isEmpty())
            return false;
        const QString text = p.size() > 1 && !p[1].value.isEmpty() ? p[1].value : p[0].value;
        if (web)
            Append(tail, new CFdLineWebLink(p[0].value, text));
        else
            Append(tail, new CFdLineAnchor(p[0].value, text));
        pos = end;
        return true;
    }
    if (tocLine && closing(u"<dotfill>")) {
        Append(tail, new CFdLineDotFill);
        return true;
    }
    if (closing(u"</bullet>")) {
        Append(tail, new CFdLineMultiParaStop);
        return true;
    }
    return false;
}

CFdTable *CKwtParser::ParseTableCommand(qsizetype &pos, int level, int alignment, bool nested)
{
    const QStringView t = m_text;
    const qsizetype n = t.size();
    std::vector<KwtParam> p;
    qsizetype end = pos + 7;   // "<table>"
    QString widths, styleName, flags;
    bool haveWidths = false;
    if (t[pos + 6] == u'=') {
        if (!SplitKwtParams(t, pos + 7, 3, p, &end) || p.empty() || !p[0].quoted) {
            AddError(QStringLiteral("invalid table parameter"));
            pos = SkipKwtTag(t, pos);
            return nullptr;
        }
        widths = p[0].value;
        haveWidths = true;
        if (p.size() > 1)
            styleName = p[1].value;
        if (p.size() > 2)
            flags = p[2].value;
    }
    pos = end;
    int columns = haveWidths ? CountKwtWidths(widths) : 0;
    int style = -1;
    if (styleName.compare(u"autostyle", Qt::CaseInsensitive) == 0) {
        style = -2;
    } else if (!styleName.isEmpty()) {
        style = GetKwtStyleIndex(styleName);
        if (style < 0)
            AddError(QStringLiteral("invalid style parameter(s) in table command: ") + styleName);
    }
    bool badFlag = false;
    auto *table = new CFdTable(level, alignment, style, flags, &badFlag, nested);
    if (badFlag && m_errors.isEmpty())
        m_errors = QStringLiteral("invalid flag parameter(s) in table command: ") + flags;

    ++m_depth;
    const qsizetype firstRow = t.indexOf(u"<row", pos);
    if (firstRow >= 0)
        pos = firstRow;
    CFdTableRow **rowTail = &table->rows;
    try {
        while (IsRowTagAt(t, pos)) {
            CFdTableRow *row = ParseTableRow(pos);
            if (!row)
                break;
            *rowTail = row;
            rowTail = &row->next;
            const int cells = row->CellCount();
            if (columns == 0)
                columns = cells;
            else if (cells != columns)
                AddError(QStringLiteral("table column count is inconsistent between rows and/or table command parameters"));
            const qsizetype next = t.indexOf(u'<', pos);
            pos = next < 0 ? n : next;
        }
    } catch (...) {
        --m_depth;
        delete table;
        throw;
    }
    --m_depth;
    if (StartsAt(t, pos, u"</table>")) {
        pos += 8;
        while (pos < n && t[pos] == u' ')
            ++pos;
        pos += KwtLineBreakLength(t, pos);
    }
    if (columns >= 1)
        table->columnCount = columns;
    if (haveWidths) {
        std::vector<CFdColWidth> parsed;
        if (ParseKwtWidths(widths, parsed) && int(parsed.size()) >= table->columnCount) {
            parsed.resize(size_t(table->columnCount));
            table->widths = std::move(parsed);
        }
    }
    return table;
}

CFdTableRow *CKwtParser::ParseTableRow(qsizetype &pos)
{
    const QStringView t = m_text;
    const qsizetype close = t.indexOf(u'>', pos);
    if (close < 0)
        return nullptr;
    pos = close + 1;
    if (pos < t.size() && t[pos] == u' ')
        ++pos;
    auto *row = new CFdTableRow;
    CFdTableCell **cellTail = &row->cells;
    try {
        while (pos < t.size()) {
            auto *cell = new CFdTableCell;
            *cellTail = cell;
            cellTail = &cell->next;
            CFdDocItem **itemTail = &cell->items;
            ParaEnd end = ParaEnd::Text;
            ParseItems(pos, itemTail, true, &end, &cell->spanned);
            if (end != ParaEnd::Cell)
                break;
        }
    } catch (...) {
        delete row;
        throw;
    }
    return row;
}

CFdBodyIndent *CKwtParser::ParseBodyIndent(qsizetype &pos)
{
    std::vector<KwtParam> p;
    qsizetype end = 0;
    if (!SplitKwtParams(m_text, pos + 13, 1, p, &end)) {
        pos = SkipKwtTag(m_text, pos);
        return nullptr;
    }
    const int indent = p.empty() ? 0 : KwtParamNumber(p[0]);
    pos = end + KwtLineBreakLength(m_text, end);
    return new CFdBodyIndent(indent);
}

bool KwtCheckSyntax(const CRichText &value, QString &errors)
{
    errors.clear();
    if (!value.IsMarkup())
        return true;
    CKwtParser parser(value);
    parser.Parse(nullptr);
    errors = parser.ErrorText();
    return errors.isEmpty();
}
