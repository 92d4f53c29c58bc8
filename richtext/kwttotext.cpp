#include "richtext/kwttotext.h"

#include "richtext/kwtsyntax.h"
#include "richtext/kwtwriters.h"
#include "richtext/richtext.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

namespace {

const QString kBullet = QStringLiteral("  \u2022 ");
const QString kCellSeparator = QStringLiteral(" \u2022 ");

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

} // namespace

CKwtToText::CKwtToText() = default;
CKwtToText::~CKwtToText() = default;

void CKwtToText::SetSearch(const QString &pattern, bool matchCase, bool wholeWord)
{
    m_search = true;
    m_matchCase = matchCase;
    m_wholeWord = wholeWord;
    m_pattern = matchCase ? pattern : pattern.toUpper();
    // Failure links, so that a mismatch falls back to the longest partial
    // match instead of starting over (which would miss "ab" in "aab").
    const int m = int(m_pattern.size());
    m_fail.assign(size_t(m), 0);
    for (int i = 1, k = 0; i < m; ++i) {
        while (k > 0 && m_pattern[i] != m_pattern[k])
            k = m_fail[size_t(k - 1)];
        if (m_pattern[i] == m_pattern[k])
            ++k;
        m_fail[size_t(i)] = k;
    }
    m_offsets.assign(size_t(m), 0);
    m_plains.assign(size_t(m), 0);
    m_prevs.assign(size_t(m), QChar());
}

const CRichLinkTable *CKwtToText::Links()
{
    if (!m_links && m_node) {
        m_ownLinks = std::make_unique<CRichLinkTable>();
        m_ownLinks->LoadFromNode(m_node);
        m_links = m_ownLinks.get();
    }
    return m_links;
}

bool CKwtToText::Convert(const QString &markup, const CDataNode *node)
{
    if (node)
        m_node = node;
    if (!m_node && !m_links)
        return false;
    m_markup = markup;
    Scan();
    return true;
}

bool CKwtToText::ConvertRichText(const CRichText &value)
{
    m_out.clear();
    m_ownLinks.reset();
    m_node = nullptr;
    m_links = &value.links;
    try {
        if (!value.IsMarkup()) {
            m_markup = value.text;
            m_plainPos = 0;
            m_matched = 0;
            m_previous = QChar();
            Write(m_markup, 0);
            if (m_search && !stop && m_wholeWord && m_matched == int(m_pattern.size()) && m_matched > 0)
                found = stop = true;
        } else {
            m_markup = value.text;
            Scan();
        }
    } catch (...) {
        m_links = nullptr;
        return false;
    }
    m_links = nullptr;
    return true;
}

void CKwtToText::Scan()
{
    m_plainPos = 0;
    m_matched = 0;
    m_previous = QChar();
    qsizetype pos = 0;
    while (pos < m_markup.size() && !stop) {
        const qsizetype start = pos;
        bool table = false;
        Prefix(pos, &table);
        if (table)
            Table(pos, 0);
        else
            ParagraphText(pos, false);
        if (pos == start)
            ++pos;
    }
    if (m_search && !stop && m_wholeWord && m_matched == int(m_pattern.size()) && m_matched > 0) {
        found = stop = true;
    }
}

void CKwtToText::Prefix(qsizetype &pos, bool *table)
{
    const QStringView t = m_markup;
    bool alignRead = false;
    *table = false;
    while (pos < t.size()) {
        if (t[pos] == u'>' && !alignRead) {
            ++pos;
            continue;
        }
        if (StartsAt(t, pos, u"<align=")) {
            pos = SkipKwtTagQuoted(t, pos);
            alignRead = true;
            continue;
        }
        if (t[pos] == u'*' || StartsAt(t, pos, u"<bullet>")) {
            pos += t[pos] == u'*' ? 1 : 8;
            if (t[pos - 1] == u'*' && pos < t.size() && t[pos] == u' ')
                ++pos;
            Inserted(kBullet);
            return;
        }
        if (StartsAt(t, pos, u"<table") && pos + 6 < t.size() && (t[pos + 6] == u'=' || t[pos + 6] == u'>')) {
            *table = true;
            return;
        }
        return;
    }
}

CKwtToText::End CKwtToText::ParagraphText(qsizetype &pos, bool inCell)
{
    const QStringView t = m_markup;
    const qsizetype n = t.size();
    while (pos < n && !stop) {
        const QChar c = t[pos];
        if (c == u'\r' || c == u'\n') {
            pos += KwtLineBreakLength(t, pos);
            if (inCell) {
                Inserted(u"  ");
                continue;
            }
            Inserted(u"\n");
            return End::Break;
        }
        if (inCell && c == u' ' && pos + 1 < n && t[pos + 1] == u'|') {
            pos += 2;
            if (pos < n && t[pos] == u' ')
                ++pos;
            return End::Cell;
        }
        if (inCell && c == u' ' && StartsAt(t, pos + 1, u"</row>")) {
            pos += 7;
            return End::Row;
        }
        if (inCell && c == u'|') {
            ++pos;
            if (pos < n && t[pos] == u' ')
                ++pos;
            return End::Cell;
        }
        if (c == u'\\') {
            if (pos + 1 < n)
                Write(t.mid(pos + 1, 1), pos + 1);
            pos = qMin(pos + 2, n);
            continue;
        }
        if (c == u'<') {
            if (inCell && StartsAt(t, pos, u"</row>")) {
                pos += 6;
                return End::Row;
            }
            if (StartsAt(t, pos, u"<rec=")) {
                if (!RecLink(pos))
                    pos = qMin(pos + 6, n);   // the tag's start is passed over; the rest reads as text
                continue;
            }
            if (StartsAt(t, pos, u"<web=")) {
                if (!WebLink(pos))
                    pos = qMin(pos + 6, n);   // the tag's start is passed over; the rest reads as text
                continue;
            }
            pos = SkipKwtTagQuoted(t, pos);
            continue;
        }
        Write(t.mid(pos, 1), pos);
        ++pos;
    }
    return End::Text;
}

bool CKwtToText::RecLink(qsizetype &pos)
{
    std::vector<KwtParam> p;
    qsizetype end = 0;
    if (!SplitKwtParams(m_markup, pos + 5, 3, p, &end) || p.size() < 2)
        return false;
    pos = end;
    const int id = KwtParamNumber(p[0]);
    if (id <= 0 || p[1].value.isEmpty())
        return true;
    QString shown = p[1].value;
    if (!(p.size() > 2 && p[2].value.left(4).compare(u"text", Qt::CaseInsensitive) == 0)) {
        const CRichLinkTable *links = Links();
        CRichLink *link = links ? links->FindLinkById(kRichRecLinks, id) : nullptr;
        if (link && link->target) {
            shown.clear();
            link->target->GetDisplayText(shown, 0);
            if (shown.isEmpty())
                shown = QStringLiteral("(unnamed record)");
        }
    }
    Inserted(shown);
    return true;
}

bool CKwtToText::WebLink(qsizetype &pos)
{
    std::vector<KwtParam> p;
    qsizetype end = 0;
    if (!SplitKwtParams(m_markup, pos + 5, 2, p, &end) || p.empty() || p[0].value.isEmpty())
        return false;
    pos = end;
    Inserted(p.size() > 1 && !p[1].value.isEmpty() ? p[1].value : p[0].value);
    return true;
}

void CKwtToText::Table(qsizetype &pos, int depth)
{
    const QStringView t = m_markup;
    const qsizetype n = t.size();
    pos = SkipKwtTagQuoted(t, pos);
    const qsizetype firstRow = t.indexOf(u"<row", pos);
    if (firstRow >= 0)
        pos = firstRow;
    while (!stop && IsRowTagAt(t, pos)) {
        const qsizetype close = t.indexOf(u'>', pos);
        if (close < 0)
            break;
        pos = close + 1;
        if (pos < n && t[pos] == u' ')
            ++pos;
        Inserted(u"\n");
        End end = End::Cell;
        while (end == End::Cell && pos < n && !stop) {
            // one cell: its paragraphs, or nested tables
            end = End::Break;
            while (end == End::Break && pos < n && !stop) {
                const qsizetype start = pos;
                bool table = false;
                Prefix(pos, &table);
                if (table && depth < kKwtMaxTableDepth) {
                    Table(pos, depth + 1);
                    end = End::Break;
                } else {
                    if (table)
                        pos = SkipKwtTagQuoted(t, pos);
                    end = ParagraphText(pos, true);
                    if (end == End::Break)
                        end = End::Text;   // (cells turn breaks into blanks)
                }
                if (pos == start)
                    ++pos;
            }
            if (end == End::Cell && pos < n && !stop)
                Inserted(kCellSeparator);
        }
        const qsizetype next = t.indexOf(u'<', pos);
        pos = next < 0 ? n : next;
    }
    if (StartsAt(t, pos, u"</table>")) {
        pos += 8;
        while (pos < n && t[pos] == u' ')
            ++pos;
        Inserted(u"\n");
        pos += KwtLineBreakLength(t, pos);
    }
}

void CKwtToText::Write(QStringView text, qsizetype markupOffset)
{
    if (m_search) {
        for (qsizetype i = 0; i < text.size() && !stop; ++i)
            MatchChar(text[i], markupOffset + i);
        return;
    }
    if (m_capacity > 0) {
        const qsizetype room = m_capacity - 1 - m_out.size();
        if (text.size() >= room + 1 || room <= 0) {
            if (room > 0)
                m_out += text.left(room);
            stop = true;
            return;
        }
    }
    m_out += text;
}

void CKwtToText::Inserted(QStringView text)
{
    if (!m_search) {
        Write(text, 0);
        return;
    }
    if (m_wholeWord && m_matched == int(m_pattern.size()) && m_matched > 0) {
        found = stop = true;
        return;
    }
    m_matched = 0;
    m_previous = QChar();
    m_plainPos += int(text.size());
}

void CKwtToText::MatchChar(QChar c, qsizetype offset)
{
    const int m = int(m_pattern.size());
    if (offset < searchFrom || m == 0) {
        ++m_plainPos;
        m_previous = c;
        return;
    }
    auto validStart = [this](int index) {
        return !m_wholeWord || m_prevs[size_t(index)].isNull() || !IsWordChar(m_prevs[size_t(index)]);
    };
    // Falls back to the longest proper partial match that may still begin a match.
    auto fallBack = [&] {
        while (m_matched > 0) {
            const int k = m_fail[size_t(m_matched - 1)];
            const int shift = m_matched - k;
            for (int j = 0; j < k; ++j) {
                m_offsets[size_t(j)] = m_offsets[size_t(j + shift)];
                m_plains[size_t(j)] = m_plains[size_t(j + shift)];
                m_prevs[size_t(j)] = m_prevs[size_t(j + shift)];
            }
            m_matched = k;
            if (k == 0 || validStart(0))
                return;
        }
    };
    if (m_matched == m) {
        if (!IsWordChar(c)) {
            found = stop = true;
            return;
        }
        fallBack();
    }
    const QChar cu = m_matchCase ? c : c.toUpper();
    while (true) {
        if (cu == m_pattern[m_matched]) {
            if (m_matched == 0 && m_wholeWord && !m_previous.isNull() && IsWordChar(m_previous))
                break;
            m_offsets[size_t(m_matched)] = int(offset);
            m_plains[size_t(m_matched)] = m_plainPos;
            m_prevs[size_t(m_matched)] = m_previous;
            ++m_matched;
            if (m_matched == m) {
                matchStart = m_offsets[0];
                matchPlainStart = m_plains[0];
                matchEnd = int(offset) + 1;
                if (!m_wholeWord) {
                    ++m_plainPos;
                    found = stop = true;
                    return;
                }
            }
            break;
        }
        if (m_matched == 0)
            break;
        fallBack();
    }
    ++m_plainPos;
    m_previous = c;
}

void ExtractKwtTags(const QString &markup, int start, int end, QString &out)
{
    out.clear();
    if (start < 0 || end <= start || end > markup.size())
        return;
    for (int i = start; i < end; ++i) {
        const QChar c = markup[i];
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c != u'<')
            continue;
        int j = i;
        for (; j < end; ++j) {
            if (markup[j] == u'\\' && j + 1 < end) {
                out += markup[j];
                out += markup[++j];
                continue;
            }
            out += markup[j];
            if (markup[j] == u'>')
                break;
        }
        i = j;
    }
}

void KwtEncodeString(QString &text)
{
    KwtEncode(text);
}
