#include "richtext/kwttortf.h"

#include "richtext/kwtsyntax.h"
#include "richtext/richlink.h"

#include "model/tree/recordnode.h"

#include <vector>

namespace {

const char *const kFamilies[] = {"nil", "roman", "swiss", "modern", "script", "decor", "tech", "bidi"};

const char kColourTableStart[] = "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;";

void AppendEscaped(QChar ch, QByteArray &out)
{
    const char16_t c = ch.unicode();
    if (c < 32 || c == '\\' || c == '{' || c == '}' || (c >= 160 && c <= 255)) {
        static const char hex[] = "0123456789abcdef";
        out += "\\'";
        out += hex[(c >> 4) & 15];
        out += hex[c & 15];
    } else if (c < 128) {
        out += char(c);
    } else {
        // 128-159 too: their bytes mean other characters in the ANSI code page.
        out += "\\uc1\\u";
        out += QByteArray::number(int(qint16(c)));
        out += '?';
    }
}

struct RtfFontEntry
{
    QString face;
    int family;
    int charSet;
};

struct RtfRgbEntry
{
    int r, g, b;
};

// The state of one conversion.
class KwtRtfWriter
{
public:
    KwtRtfWriter(const LogFont &font, QStringView text, CRichLinkTable *links, bool plainWebLinks, bool remapIds)
        : m_text(text), m_links(links), m_plainWebLinks(plainWebLinks), m_remapIds(remapIds)
    {
        m_baseSize = font.lfHeight / 10;
        m_defaultFace = font.lfFaceName;
        m_defaultFamily = font.lfPitchAndFamily >> 4;
        m_defaultCharSet = font.lfCharSet;
    }

    QByteArray Run(bool closeWithParagraph)
    {
        m_body.reserve(int(m_text.size()) + 1000);
        if (m_links && m_links->IsMarkup()) {
            qsizetype pos = 0;
            while (pos < m_text.size())
                Paragraph(pos);
        } else {
            EscapeRtfText(m_text.toString(), m_body);
        }
        m_body += closeWithParagraph ? "\\par}" : "}";
        QByteArray out = Header();
        out += m_body;
        return out;
    }

private:
    enum class End { Text, Break, Cell, Row };

    QByteArray Header() const
    {
        QByteArray h = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl";
        h += "{\\f0\\f";
        h += RtfFamilyName(m_defaultFamily, false);
        h += "\\fcharset" + QByteArray::number(m_defaultCharSet) + ' ';
        EscapeRtfText(m_defaultFace.isEmpty() ? QStringLiteral("Tahoma") : m_defaultFace, h);
        h += ";}{\\f1\\fnil\\fcharset2 Symbol;}";
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            const RtfFontEntry &f = m_fonts[i];
            h += "{\\f" + QByteArray::number(int(i) + 2) + "\\f" + RtfFamilyName(f.family, false) + "\\fcharset"
                 + QByteArray::number(f.charSet < 0 ? 0 : f.charSet) + ' ';
            EscapeRtfText(f.face, h);
            h += ";}";
        }
        h += '}';
        h += kColourTableStart;
        for (const RtfRgbEntry &c : m_colours)
            h += "\\red" + QByteArray::number(c.r) + "\\green" + QByteArray::number(c.g) + "\\blue"
                 + QByteArray::number(c.b) + ';';
        h += '}';
        const QByteArray size = QByteArray::number(m_baseSize);
        h += "{\\stylesheet{\\fs" + size + " \\snext0Normal;}}\\widoctrl\\ftnbj \\sectd\\linex0\\endnhere \\pard\\plain \\fs"
             + size + "\\uc0 ";
        return h;
    }

    int FontNumber(const QString &face, int family, int charSet)
    {
        if (face.compare(m_defaultFace, Qt::CaseInsensitive) == 0)
            return 0;
        if (face.compare(u"Symbol", Qt::CaseInsensitive) == 0)
            return 1;
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            RtfFontEntry &f = m_fonts[i];
            if (f.face.compare(face, Qt::CaseInsensitive) == 0) {
                if (f.family == 0)
                    f.family = family;
                if (f.charSet < 0)
                    f.charSet = charSet;
                return int(i) + 2;
            }
        }
        m_fonts.push_back({face, family, charSet});
        return int(m_fonts.size()) + 1;
    }

    int ColourIndex(ColorRef colour)
    {
        const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
        if (r == 0 && g == 0 && b == 0)
            return 1;
        if (r == 255 && g == 0 && b == 0)
            return 2;
        if (r == 0 && g == 0 && b == 255)
            return 3;
        for (size_t i = 0; i < m_colours.size(); ++i)
            if (m_colours[i].r == r && m_colours[i].g == g && m_colours[i].b == b)
                return int(i) + 4;
        m_colours.push_back({r, g, b});
        return int(m_colours.size()) + 3;
    }

    struct Prefix
    {
        int level = 0;
        int alignment = 0;
        bool bullet = false;
        bool table = false;
    };

    Prefix ReadPrefix(qsizetype &pos, bool inCell)
    {
        Prefix prefix;
        bool alignRead = false;
        std::vector<KwtParam> p;
        const qsizetype n = m_text.size();
        while (pos < n) {
            if (m_text[pos] == u'>' && !alignRead) {
                ++prefix.level;
                ++pos;
                continue;
            }
            qsizetype end = 0;
            if (StartsAt(m_text, pos, u"<align=")) {
                if (!SplitKwtParams(m_text, pos + 7, 1, p, &end) || p.size() != 1 || p[0].value.size() != 1)
                    break;
                const int align = QStringView(u"lrcj").indexOf(p[0].value.at(0));
                if (align < 0)
                    break;
                prefix.alignment = align;
                alignRead = true;
                pos = end;
                continue;
            }
            if (StartsAt(m_text, pos, u"<indent=")) {
                if (!SplitKwtParams(m_text, pos + 8, 2, p, &end))
                    break;
                prefix.level = !p.empty() && !p[0].quoted ? qMax(0, KwtParamNumber(p[0])) : 0;
                pos = end;
                continue;
            }
            if (m_text[pos] == u'*') {
                prefix.bullet = true;
                ++pos;
                if (pos < n && m_text[pos] == u' ')
                    ++pos;
                break;
            }
            if (StartsAt(m_text, pos, u"<bullet>")) {
                prefix.bullet = true;
                pos += 8;
                break;
            }
            if (!inCell && StartsAt(m_text, pos, u"<table") && pos + 6 < n
                && (m_text[pos + 6] == u'=' || m_text[pos + 6] == u'>')) {
                prefix.table = true;
                break;
            }
            break;
        }
        prefix.level = qMin(prefix.level, 1000);
        return prefix;
    }

    void ParagraphControls(const Prefix &prefix)
    {
        QByteArray ctl;
        if (prefix.bullet) {
            ctl += "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-270\\li";
            ctl += QByteArray::number(prefix.level * 720 + 540);
        } else if (prefix.level > 0) {
            ctl += "\\li" + QByteArray::number(prefix.level * 720);
        }
        switch (prefix.alignment) {
        case 1: ctl += "\\qr "; break;
        case 2: ctl += "\\qc "; break;
        case 3: ctl += "\\qj "; break;
        default:
            if (!ctl.isEmpty())
                ctl += ' ';
            break;
        }
        if (!ctl.isEmpty()) {
            m_body += "\\pard" + ctl;
            m_pending = true;
        } else if (m_pending) {
            m_body += "\\pard ";
            m_pending = false;
        }
    }

    void Paragraph(qsizetype &pos)
    {
        m_body += "\\pard ";
        const qsizetype start = pos;
        const Prefix prefix = ReadPrefix(pos, false);
        if (prefix.table) {
            Table(pos, prefix.level, prefix.alignment);
        } else {
            ParagraphControls(prefix);
            // A line break that ends the text leaves an empty last paragraph:
            // it must not take this paragraph's prefix.
            if (ParagraphText(pos, false, false) == End::Break && pos >= m_text.size()) {
                m_body += "\\pard ";
                m_pending = false;
            }
        }
        if (pos == start)
            ++pos;
    }

    End ParagraphText(qsizetype &pos, bool inCell, bool barIsText)
    {
        const QStringView t = m_text;
        const qsizetype n = t.size();
        if (inCell)
            m_body += "\\intbl ";
        while (pos < n) {
            // Fast path: a stretch of ASCII that needs no escaping is copied as it is.
            qsizetype plain = pos;
            while (plain < n) {
                const char16_t u = t[plain].unicode();
                if (u < 32 || u >= 128 || u == '\\' || u == '{' || u == '}' || u == '<' || (inCell && (u == '|' || u == ' ')))
                    break;
                ++plain;
            }
            if (plain > pos) {
                const qsizetype old = m_body.size();
                m_body.resize(old + (plain - pos));
                char *out = m_body.data() + old;
                for (qsizetype i = pos; i < plain; ++i)
                    *out++ = char(t[i].unicode());
                pos = plain;
                continue;
            }
            const QChar c = t[pos];
            if (c == u'\r' || c == u'\n') {
                m_body += "\\par ";
                pos += KwtLineBreakLength(t, pos);
                return End::Break;
            }
            if (c == u'\\') {
                if (pos + 1 < n)
                    AppendEscaped(t[pos + 1], m_body);
                pos = qMin(pos + 2, n);
                continue;
            }
            if (inCell) {
                if (!barIsText && (c == u'|' || (c == u' ' && pos + 1 < n && t[pos + 1] == u'|'))) {
                    pos += c == u' ' ? 2 : 1;
                    if (pos < n && t[pos] == u' ')
                        ++pos;
                    return End::Cell;
                }
                if (StartsAt(t, pos, u"</row>") || (c == u' ' && StartsAt(t, pos + 1, u"</row>"))) {
                    pos += c == u' ' ? 7 : 6;
                    return End::Row;
                }
            }
            if (c == u'<') {
                if (!Tag(pos))
                    AppendEscaped(t[pos++], m_body);
                continue;
            }
            AppendEscaped(c, m_body);
            ++pos;
        }
        return End::Text;
    }

    // Writes a known tag and moves past it, or skips an unknown one; false for
    // a known tag whose parameters cannot be read.
    bool Tag(qsizetype &pos)
    {
        const QStringView t = m_text;
        const QStringView rest = t.mid(pos);
        struct Simple { const char16_t *tag; const char *rtf; };
        static const Simple simple[] = {
            {u"<b>", "\\b "},           {u"</b>", "\\b0 "},           {u"<i>", "\\i "},   {u"</i>", "\\i0 "},
            {u"<u>", "\\ul "},          {u"</u>", "\\ul0 "},          {u"<s>", "\\strike "},
            {u"</s>", "\\strike0 "},    {u"</font>", "\\f0 "},        {u"</clr>", "\\cf0 "},
            {u"</hl>", "\\highlight0 "},
        };
        for (const Simple &s : simple) {
            const QStringView tag(s.tag);
            if (rest.startsWith(tag)) {
                m_body += s.rtf;
                pos += tag.size();
                return true;
            }
        }
        if (rest.startsWith(u"</fs>")) {
            m_body += "\\fs" + QByteArray::number(m_baseSize) + ' ';
            pos += 5;
            return true;
        }
        std::vector<KwtParam> p;
        qsizetype end = 0;
        if (rest.startsWith(u"<font=")) {
            if (!SplitKwtParams(t, pos + 6, 3, p, &end) || p.empty() || p[0].value.isEmpty())
                return false;
            const int family = p.size() > 1 ? RtfFamilyIndex(p[1].value) : 0;
            int charSet = -1;
            if (p.size() > 2 && !p[2].value.isEmpty())
                charSet = KwtParamNumber(p[2]);
            m_body += "\\f" + QByteArray::number(FontNumber(p[0].value, family, charSet)) + ' ';
            pos = end;
            return true;
        }
        if (rest.startsWith(u"<fs=")) {
            int change = 0;
            if (!SplitKwtParams(t, pos + 4, 1, p, &end) || p.size() != 1 || p[0].value.isEmpty()
                || !ParseKwtSizeChange(p[0].value, &change))
                return false;
            m_body += "\\fs" + QByteArray::number(qMax(1, m_baseSize + change)) + ' ';
            pos = end;
            return true;
        }
        const bool clr = rest.startsWith(u"<clr=");
        if (clr || rest.startsWith(u"<hl=")) {
            ColorRef colour = 0;
            if (!SplitKwtParams(t, pos + (clr ? 5 : 4), 1, p, &end) || p.size() != 1 || !ParseKwtColour(p[0].value, &colour))
                return false;
            m_body += (clr ? "\\cf" : "\\highlight") + QByteArray::number(ColourIndex(colour)) + ' ';
            pos = end;
            return true;
        }
        if (rest.startsWith(u"<cit=")) {
            if (!SplitKwtParams(t, pos + 5, 1, p, &end) || p.size() != 1)
                return false;
            pos = end;
            const int id = KwtParamNumber(p[0]);
            CRichLink *link = id > 0 && m_links ? m_links->FindLinkById(kRichCitLinks, id) : nullptr;
            if (!link || !link->target)
                return true;
            ++m_citations;
            m_body += "{\\super{\\field{\\*\\fldinst{HYPERLINK \"cit:"
                      + QByteArray::number(m_remapIds ? link->mappedId : id) + "\"}}{\\fldrslt{\\cf3\\ulnone "
                      + QByteArray::number(m_citations) + "}}}}";
            return true;
        }
        if (rest.startsWith(u"<rec=")) {
            if (!SplitKwtParams(t, pos + 5, 3, p, &end) || p.size() < 2 || !p[1].quoted)
                return false;
            const int id = KwtParamNumber(p[0]);
            if (id <= 0 || p[1].value.isEmpty())
                return false;
            pos = end;
            const bool autoNamed = !(p.size() > 2 && p[2].value.left(4).compare(u"text", Qt::CaseInsensitive) == 0);
            CRichLink *link = m_links ? m_links->FindLinkById(kRichRecLinks, id) : nullptr;
            QString display = p[1].value;
            if (autoNamed && link && link->target) {
                display.clear();
                link->target->GetDisplayText(display, 0);
            }
            if (display.isEmpty())
                display = QStringLiteral("(unnamed record)");
            int written = id;
            if (m_remapIds) {
                if (!link) {
                    EscapeRtfText(display, m_body);
                    return true;
                }
                written = link->mappedId;
            } else if (!link && m_links) {
                link = m_links->AddRecLink(id, nullptr, kRichFirstRecLinkType);
            }
            m_body += "{\\field{\\*\\fldinst{HYPERLINK \"rec:" + QByteArray::number(written)
                      + (autoNamed ? "a" : "") + "\"}}{\\fldrslt{\\cf3"
                      + ((link && link->target) ? "\\ulnone " : "\\uld ");
            EscapeRtfText(display, m_body);
            m_body += "}}}";
            return true;
        }
        if (rest.startsWith(u"<web=")) {
            if (!SplitKwtParams(t, pos + 5, 2, p, &end) || p.empty() || p[0].value.isEmpty())
                return false;
            pos = end;
            const QString text = p.size() > 1 && !p[1].value.isEmpty() ? p[1].value : p[0].value;
            m_body += "{\\field{\\*\\fldinst{HYPERLINK \"web:";
            EscapeRtfText(p[0].value, m_body);
            m_body += m_plainWebLinks ? "\"}}{\\fldrslt{" : "\"}}{\\fldrslt{\\cf3\\ulnone ";
            EscapeRtfText(text, m_body);
            m_body += "}}}";
            return true;
        }
        pos = SkipKwtTagQuoted(t, pos);
        return true;
    }

    void Table(qsizetype &pos, int level, int alignment)
    {
        const QStringView t = m_text;
        const qsizetype n = t.size();
        std::vector<KwtParam> p;
        std::vector<int> widths;
        qsizetype end = 0;
        if (t[pos + 6] == u'=' && SplitKwtParams(t, pos + 7, 3, p, &end) && !p.empty()) {
            for (QStringView entry : QStringView(p[0].value).split(u'|')) {
                entry = entry.trimmed();
                int width = 0;
                qsizetype i = 0;
                while (i < entry.size() && entry[i].unicode() >= '0' && entry[i].unicode() <= '9' && width < 1000000)
                    width = width * 10 + (entry[i++].unicode() - '0');
                widths.push_back(width < 1 ? 800 : width);
            }
            pos = end;
        } else {
            // A table tag without widths (or one that cannot be read): the
            // columns come from the first row, so that no cell text is lost.
            pos = t[pos + 6] == u'>' ? pos + 7 : SkipKwtTagQuoted(t, pos);
        }
        const qsizetype firstRow = t.indexOf(u"<row", pos);
        if (firstRow >= 0)
            pos = firstRow;
        while (IsRowTagAt(t, pos)) {
            QByteArray saved;
            saved.swap(m_body);
            int cells = 0;
            const bool ok = Row(pos, int(widths.size()), &cells);
            QByteArray row;
            row.swap(m_body);
            m_body.swap(saved);
            if (!ok)
                break;
            if (widths.empty())
                widths.assign(size_t(qMax(1, cells)), 800);
            m_body += RowDefinition(level, alignment, widths);
            if (cells < int(widths.size()))
                for (int i = cells; i < int(widths.size()); ++i)
                    row += "\\cell ";
            m_body += row;
            m_body += "\\row ";
            const qsizetype next = t.indexOf(u'<', pos);
            pos = next < 0 ? n : next;
        }
        // The last cell's paragraph format ends with the table; without this
        // a prefix of that cell's paragraph went to the paragraph after it.
        m_body += "\\pard ";
        m_pending = false;
        if (StartsAt(t, pos, u"</table>")) {
            pos += 8;
            while (pos < n && t[pos] == u' ')
                ++pos;
            pos += KwtLineBreakLength(t, pos);
        }
    }

    static QByteArray RowDefinition(int level, int alignment, const std::vector<int> &widths)
    {
        QByteArray def = "\\trowd\\trgaph108";
        if (level >= 1)
            def += "\\trleft" + QByteArray::number(level * 720);
        if (alignment == 1)
            def += "\\trqr";
        else if (alignment == 2)
            def += "\\trqc";
        def += "\\trrh0\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddfr3";
        qint64 edge = level * 720;
        for (int w : widths) {
            edge = qMin<qint64>(edge + w, 0x7fffffff);
            def += "\\cellx" + QByteArray::number(edge);
        }
        def += ' ';
        return def;
    }

    // Writes one row's cells; columns 0: as many cells as the row has. False
    // when the row tag has no ">".
    bool Row(qsizetype &pos, int columns, int *cellsWritten)
    {
        const QStringView t = m_text;
        const qsizetype close = t.indexOf(u'>', pos);
        if (close < 0)
            return false;
        pos = close + 1;
        if (pos < t.size() && t[pos] == u' ')
            ++pos;
        int cells = 0;
        bool rowEnded = false;
        while (!rowEnded && (columns == 0 || cells < columns)) {
            m_body += "\\pard ";
            const bool last = columns > 0 && cells == columns - 1;
            End end = End::Break;
            while (end == End::Break && pos < t.size()) {
                const qsizetype start = pos;
                const Prefix prefix = ReadPrefix(pos, true);
                ParagraphControls(prefix);
                end = ParagraphText(pos, true, last);
                if (pos == start && end == End::Break)
                    ++pos;
            }
            m_body += "\\cell ";
            ++cells;
            if (end == End::Row || end == End::Text || pos >= t.size())
                rowEnded = true;
        }
        *cellsWritten = cells;
        return true;
    }

    QStringView m_text;
    CRichLinkTable *m_links;   // not owned
    bool m_plainWebLinks;
    bool m_remapIds;
    int m_baseSize = 20;
    QString m_defaultFace;
    int m_defaultFamily = 0;
    int m_defaultCharSet = 0;
    int m_citations = 0;
    bool m_pending = false;
    std::vector<RtfFontEntry> m_fonts;
    std::vector<RtfRgbEntry> m_colours;
    QByteArray m_body;
};

void AppendHeaderOpening(QByteArray &out)
{
    out += "{\\rtf1";
    out += kColourTableStart;
    out += '}';
}

} // namespace

const char *RtfFamilyName(int index, bool nullForNil)
{
    if (index <= 0 || index > 7)
        return nullForNil ? nullptr : "nil";
    return kFamilies[index];
}

int RtfFamilyIndex(const QString &name)
{
    for (int i = 0; i < 8; ++i)
        if (name.compare(QLatin1String(kFamilies[i]), Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void EscapeRtfText(const QString &text, QByteArray &out)
{
    for (QChar c : text)
        AppendEscaped(c, out);
}

bool KwtToRtf(const LogFont &font, const QString &text, CRichLinkTable *links, QByteArray *out, bool plainWebLinks,
              bool remapIds, bool closeWithParagraph)
{
    if (!out)
        return false;
    try {
        KwtRtfWriter writer(font, text, links, plainWebLinks, remapIds);
        *out = writer.Run(closeWithParagraph);
        return true;
    } catch (...) {
        return false;
    }
}

bool CitLinkToRtf(int linkId, int number, QByteArray &out)
{
    out.clear();
    AppendHeaderOpening(out);
    out += "{\\super{\\field{\\*\\fldinst{HYPERLINK \"cit:" + QByteArray::number(linkId)
           + "\"}}{\\fldrslt{\\cf3\\ulnone " + QByteArray::number(number) + "}}}}}";
    return true;
}

void RecLinkToRtf(int linkId, const QString &displayText, bool autoNamed, QByteArray &out, int part, bool blankBefore,
                  bool blankAfter)
{
    out.clear();
    if (part == 0 || part == 1)
        AppendHeaderOpening(out);
    if (part == 0 || part == 2) {
        out += "{\\ul0 ";
        if (blankBefore)
            out += ' ';
        out += "{\\field{\\*\\fldinst{HYPERLINK \"rec:" + QByteArray::number(linkId) + (autoNamed ? "a" : "")
               + "\"}}{\\fldrslt{\\cf3\\ulnone ";
        EscapeRtfText(displayText.isEmpty() ? QStringLiteral("(missing)") : displayText, out);
        out += "}}}";
        if (blankAfter)
            out += ' ';
        out += '}';
    }
    if (part == 0 || part == 3)
        out += '}';
}

bool WebLinkToRtf(const QString &url, const QString &text, QByteArray &out, bool blankBefore, bool blankAfter)
{
    out.clear();
    AppendHeaderOpening(out);
    out += "{\\ul0 ";
    if (blankBefore)
        out += ' ';
    out += "{\\field{\\*\\fldinst{HYPERLINK \"web:";
    EscapeRtfText(url, out);
    out += "\"}}{\\fldrslt{\\cf3\\ulnone ";
    EscapeRtfText(text.isEmpty() ? url : text, out);
    out += "}}}";
    if (blankAfter)
        out += ' ';
    out += "}}";
    return true;
}
