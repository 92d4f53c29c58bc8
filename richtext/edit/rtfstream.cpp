#include "richtext/edit/rtfstream.h"

#include "richtext/kwttortf.h"

#include "core/codepage.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

RtfStreamFont RtfStreamFont::FromLogFont(const LogFont &font)
{
    RtfStreamFont f;
    f.face = font.lfFaceName.isEmpty() ? QStringLiteral("Tahoma") : font.lfFaceName;
    f.heightTwips = font.lfHeight > 0 ? font.lfHeight : 200;
    f.family = (font.lfPitchAndFamily >> 4) & 7;
    f.charSet = font.lfCharSet;
    return f;
}

char RtfLinkKind(const QString &href)
{
    if (href.startsWith(u"rec:", Qt::CaseInsensitive))
        return 'r';
    if (href.startsWith(u"cit:", Qt::CaseInsensitive))
        return 'c';
    if (href.startsWith(u"web:", Qt::CaseInsensitive))
        return 'w';
    return 0;
}

// ===========================================================================
// Stream in
// ===========================================================================

namespace {

enum Dest : int { kText, kFontTable, kColourTable, kField, kFieldInst, kFieldResult, kNumbering, kSkip };

struct InChars
{
    bool bold = false, italic = false, underline = false, dotted = false, strike = false, super = false, sub = false;
    int font = -1;        // font table number; -1 the default
    int size = -1;        // half-points; -1 the base size
    int colour = 0;       // colour table index; 0 automatic
    int highlight = 0;
};

struct InPara
{
    int left = 0, first = 0, align = 0;
    bool bullet = false;
    bool inTable = false;
};

struct InGroup
{
    int dest;
    InChars chars;
    InPara para;
    int unicodeSkip;
    QString href;
};

struct InFont
{
    int number = 0;
    QString name;
    int family = 0;
    int charSet = -1;
    bool complete = false;
};

enum class Kw : int {
    Par, Pard, Plain, Bold, Italic, Underline, UnderlineDotted, UnderlineNone, Strike, Super, Sub, NoSuperSub,
    Font, FontSize, Colour, Highlight, Left, First, AlignL, AlignC, AlignR, AlignJ, InTable, RowDef, CellX,
    RowLeft, RowRight, RowCentre, Cell, Row, Char, Unicode, UnicodeSkip, Hex, Binary, Star, CodePage, Bullet,
    Red, Green, Blue, FamilyName, CharSet, Dest,
};

struct KwEntry
{
    Kw kind;
    int value;   // character, destination or family index
};

const std::unordered_map<std::string_view, KwEntry> &InKeywords()
{
    static const std::unordered_map<std::string_view, KwEntry> table = [] {
        std::unordered_map<std::string_view, KwEntry> t;
        t["par"] = {Kw::Par, 0};
        t["line"] = {Kw::Par, 0};
        t["pard"] = {Kw::Pard, 0};
        t["plain"] = {Kw::Plain, 0};
        t["b"] = {Kw::Bold, 0};
        t["i"] = {Kw::Italic, 0};
        for (const char *k : {"ul", "uldb", "ulth", "ulw", "ulwave", "uldash"})
            t[k] = {Kw::Underline, 0};
        t["uld"] = {Kw::UnderlineDotted, 0};
        t["ulnone"] = {Kw::UnderlineNone, 0};
        t["strike"] = {Kw::Strike, 0};
        t["striked"] = {Kw::Strike, 0};
        t["super"] = {Kw::Super, 0};
        t["sub"] = {Kw::Sub, 0};
        t["nosupersub"] = {Kw::NoSuperSub, 0};
        t["f"] = {Kw::Font, 0};
        t["fs"] = {Kw::FontSize, 0};
        t["cf"] = {Kw::Colour, 0};
        t["highlight"] = {Kw::Highlight, 0};
        t["cb"] = {Kw::Highlight, 0};
        t["li"] = {Kw::Left, 0};
        t["fi"] = {Kw::First, 0};
        t["ql"] = {Kw::AlignL, 0};
        t["qc"] = {Kw::AlignC, 0};
        t["qr"] = {Kw::AlignR, 0};
        t["qj"] = {Kw::AlignJ, 0};
        t["intbl"] = {Kw::InTable, 0};
        t["trowd"] = {Kw::RowDef, 0};
        t["cellx"] = {Kw::CellX, 0};
        t["trleft"] = {Kw::RowLeft, 0};
        t["trqr"] = {Kw::RowRight, 0};
        t["trqc"] = {Kw::RowCentre, 0};
        t["cell"] = {Kw::Cell, 0};
        t["row"] = {Kw::Row, 0};
        t["u"] = {Kw::Unicode, 0};
        t["uc"] = {Kw::UnicodeSkip, 0};
        t["'"] = {Kw::Hex, 0};
        t["bin"] = {Kw::Binary, 0};
        t["*"] = {Kw::Star, 0};
        t["ansicpg"] = {Kw::CodePage, 0};
        t["pnlvlblt"] = {Kw::Bullet, 0};
        t["red"] = {Kw::Red, 0};
        t["green"] = {Kw::Green, 0};
        t["blue"] = {Kw::Blue, 0};
        t["fcharset"] = {Kw::CharSet, 0};
        const char *families[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech", "fbidi"};
        for (int i = 0; i < 8; ++i)
            t[families[i]] = {Kw::FamilyName, i};
        const struct { const char *k; char16_t c; } chars[] = {
            {"tab", u'\t'},        {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"lquote", u'\u2018'},
            {"rquote", u'\u2019'}, {"emdash", u'\u2014'},    {"endash", u'\u2013'},    {"bullet", u'\u2022'},
            {"~", u'\u00A0'},      {"_", u'\u2011'},         {"{", u'{'},              {"}", u'}'},
            {"\\", u'\\'},
        };
        for (const auto &c : chars)
            t[c.k] = {Kw::Char, int(c.c)};
        t["field"] = {Kw::Dest, kField};
        t["fldinst"] = {Kw::Dest, kFieldInst};
        t["fldrslt"] = {Kw::Dest, kFieldResult};
        t["fonttbl"] = {Kw::Dest, kFontTable};
        t["colortbl"] = {Kw::Dest, kColourTable};
        t["pn"] = {Kw::Dest, kNumbering};
        for (const char *k : {"pntext", "author", "buptim", "comment", "creatim", "doccomm", "footer", "footerf",
                              "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "header", "headerf",
                              "headerl", "headerr", "info", "keywords", "operator", "pict", "printim", "private1",
                              "revtim", "rxe", "stylesheet", "subject", "tc", "title", "txe", "xe", "object",
                              "listtable", "listoverridetable", "generator", "themedata", "latentstyles"})
            t[k] = {Kw::Dest, kSkip};
        return t;
    }();
    return table;
}

constexpr int kMaxDepth = 10000;

class RtfDocReader
{
public:
    RtfDocReader(QTextCursor &cursor, const RtfStreamFont &font, bool replaceAll)
        : c(cursor), m_font(font), m_replaceAll(replaceAll)
    {
        m_baseSize = qMax(1, font.heightTwips / 10);
    }

    bool Run(QByteArrayView rtf)
    {
        qsizetype i = 0;
        const qsizetype n = rtf.size();
        while (i < n && (rtf[i] == ' ' || rtf[i] == '\r' || rtf[i] == '\n' || rtf[i] == '\t'))
            ++i;
        if (i + 5 > n || QByteArrayView(rtf.data() + i, 5) != QByteArrayView("{\\rtf"))
            return false;
        if (m_replaceAll) {
            c.document()->clear();
            c = QTextCursor(c.document());
            m_state = State::Fresh;
        } else {
            c.removeSelectedText();
            m_state = State::Open;
        }
        bool ok = true;
        while (i < n) {
            const char ch = rtf[i];
            if (ch == 0)
                break;
            if (m_binaryLeft > 0) {
                ++i;
                --m_binaryLeft;
                continue;
            }
            if (ch == '\\') {
                if (!Keyword(rtf, i)) {
                    ok = false;
                    break;
                }
                continue;
            }
            if (ch == '{') {
                ++i;
                m_skip = 0;
                if (m_stack.size() >= size_t(kMaxDepth)) {
                    ok = false;
                    break;
                }
                m_stack.push_back({m_dest, m_chars, m_para, m_unicodeSkip, m_href});
                continue;
            }
            if (ch == '}') {
                ++i;
                m_skip = 0;
                if (m_stack.empty()) {
                    ok = false;
                    break;
                }
                Pop();
                if (m_stack.empty())
                    break;   // the document's own group closed: the rest is not RTF
                continue;
            }
            ++i;
            if (ch == '\r' || ch == '\n')
                continue;
            if (m_dest == kText || m_dest == kFieldResult) {
                // Plain ASCII text in one piece.
                qsizetype end = i;
                if (m_skip == 0)
                    while (end < n && rtf[end] >= 0x20 && rtf[end] != '\\' && rtf[end] != '{' && rtf[end] != '}')
                        ++end;
                if (end > i) {
                    Char(QChar(char16_t(quint8(ch))));
                    m_pending += QLatin1String(rtf.data() + i, end - i);
                    i = end;
                    continue;
                }
            }
            Char(DecodeByte(quint8(ch)));
        }
        Flush();
        if (m_rowOpen)
            EndRow();
        CloseTable();
        if (m_replaceAll) {
            if (m_state != State::Ended)
                ApplyParagraph();
        } else if (m_state == State::Ended) {
            c.insertBlock();
        }
        return ok && m_stack.empty();
    }

private:
    enum class State { Fresh, Open, Ended };

    QChar DecodeByte(int byte) const
    {
        if (byte >= 0x80 && byte < 0xA0 && m_codePage == 1252) {
            const char b = char(byte);
            const QString s = UtAnsiToUnicode(QByteArrayView(&b, 1));
            if (s.size() == 1)
                return s.at(0);
        }
        return QChar(char16_t(byte));
    }

    // ---- keywords ----

    bool Keyword(QByteArrayView rtf, qsizetype &i)
    {
        const qsizetype n = rtf.size();
        ++i;
        if (i >= n)
            return false;
        const auto isLetter = [](char x) { return (x >= 'a' && x <= 'z') || (x >= 'A' && x <= 'Z'); };
        if (!isLetter(rtf[i])) {
            const char sym = rtf[i++];
            if (sym == '\'') {
                if (i + 2 > n)
                    return false;
                const int hi = HexDigit(rtf[i]), lo = HexDigit(rtf[i + 1]);
                if (hi < 0 || lo < 0)
                    return false;
                i += 2;
                Char(DecodeByte(hi * 16 + lo));
                return true;
            }
            if (sym == '\r' || sym == '\n') {
                Apply(Kw::Par, 0, false, 0);
                return true;
            }
            const char s[2] = {sym, 0};
            return Translate(std::string_view(s, 1), 0, false);
        }
        const qsizetype start = i;
        while (i < n && isLetter(rtf[i]) && i - start < 32)
            ++i;
        const std::string_view word(rtf.data() + start, size_t(i - start));
        bool negative = false, has = false;
        qint64 param = 0;
        if (i < n && rtf[i] == '-') {
            negative = true;
            ++i;
        }
        while (i < n && rtf[i] >= '0' && rtf[i] <= '9') {
            param = qMin<qint64>(param * 10 + (rtf[i] - '0'), 0x7fffffff);
            has = true;
            ++i;
        }
        if (i < n && rtf[i] == ' ')
            ++i;
        return Translate(word, int(negative ? -param : param), has);
    }

    static int HexDigit(char x)
    {
        if (x >= '0' && x <= '9')
            return x - '0';
        if (x >= 'a' && x <= 'f')
            return x - 'a' + 10;
        if (x >= 'A' && x <= 'F')
            return x - 'A' + 10;
        return -1;
    }

    bool Translate(std::string_view word, int param, bool has)
    {
        const auto &table = InKeywords();
        const auto found = table.find(word);
        if (found == table.end()) {
            if (m_skipIfUnknown)
                m_dest = kSkip;
            m_skipIfUnknown = false;
            return true;
        }
        m_skipIfUnknown = false;
        Apply(found->second.kind, param, has, found->second.value);
        return true;
    }

    void Apply(Kw kind, int param, bool has, int value)
    {
        if (kind == Kw::Binary) {
            if (param > 0)
                m_binaryLeft = param;
            return;
        }
        if (m_dest == kSkip)
            return;
        const bool on = !has || param != 0;
        switch (kind) {
        case Kw::Char:
            Char(QChar(char16_t(value)));
            return;
        case Kw::Unicode:
            m_skip = 0;
            Char(QChar(char16_t(qint16(param))));
            m_skip = m_unicodeSkip;
            return;
        case Kw::UnicodeSkip:
            m_unicodeSkip = qBound(0, param, 100);
            return;
        case Kw::Star:
            m_skipIfUnknown = true;
            return;
        case Kw::CodePage:
            m_codePage = param;
            return;
        case Kw::Dest:
            ChangeDest(value);
            return;
        case Kw::Red:
        case Kw::Green:
        case Kw::Blue:
            if (m_dest == kColourTable)
                (kind == Kw::Red ? m_rgb.r : kind == Kw::Green ? m_rgb.g : m_rgb.b) = qBound(0, param, 255);
            return;
        case Kw::FamilyName:
            if (m_dest == kFontTable && !m_fonts.empty())
                m_fonts.back().family = value;
            return;
        case Kw::CharSet:
            if (m_dest == kFontTable && !m_fonts.empty())
                m_fonts.back().charSet = param;
            return;
        case Kw::Font:
            if (m_dest == kFontTable) {
                InFont f;
                f.number = param;
                m_fonts.push_back(f);
                return;
            }
            break;
        case Kw::Bullet:
            m_para.bullet = on;
            return;
        default:
            break;
        }
        if (m_dest != kText && m_dest != kFieldResult && m_dest != kField)
            return;
        switch (kind) {
        case Kw::Par:
            Paragraph();
            return;
        case Kw::Pard:
            m_para = InPara();
            return;
        case Kw::Left: m_para.left = param; return;
        case Kw::First: m_para.first = param; return;
        case Kw::AlignL: m_para.align = 0; return;
        case Kw::AlignR: m_para.align = 1; return;
        case Kw::AlignC: m_para.align = 2; return;
        case Kw::AlignJ: m_para.align = 3; return;
        case Kw::InTable: m_para.inTable = true; return;
        case Kw::RowDef:
            // Text before the row is not the first cell's.
            Flush();
            if (!m_rowOpen) {
                m_def = RowDefinition();
                m_defPending = true;
            }
            return;
        case Kw::CellX:
            if (!m_rowOpen && m_def.edges.size() < 1000)
                m_def.edges.push_back(param);
            return;
        case Kw::RowLeft:
            if (!m_rowOpen)
                m_def.left = param;
            return;
        case Kw::RowRight:
            if (!m_rowOpen)
                m_def.align = 1;
            return;
        case Kw::RowCentre:
            if (!m_rowOpen)
                m_def.align = 2;
            return;
        case Kw::Cell:
            EndCell();
            return;
        case Kw::Row:
            EndRow();
            return;
        default:
            break;
        }
        // Character formatting: what was gathered goes out in the old format.
        Flush();
        InChars &f = m_chars;
        switch (kind) {
        case Kw::Plain: {
            f = InChars();
            break;
        }
        case Kw::Bold: f.bold = on; break;
        case Kw::Italic: f.italic = on; break;
        case Kw::Underline: f.underline = on; f.dotted = false; break;
        case Kw::UnderlineDotted: f.underline = on; f.dotted = on; break;
        case Kw::UnderlineNone: f.underline = false; f.dotted = false; break;
        case Kw::Strike: f.strike = on; break;
        case Kw::Super: f.super = on; f.sub = false; break;
        case Kw::Sub: f.sub = on; f.super = false; break;
        case Kw::NoSuperSub: f.super = f.sub = false; break;
        case Kw::Font: f.font = param; break;
        case Kw::FontSize: f.size = param > 0 ? param : -1; break;
        case Kw::Colour: f.colour = param; break;
        case Kw::Highlight: f.highlight = param; break;
        default: break;
        }
    }

    void ChangeDest(int d)
    {
        switch (d) {
        case kFontTable: m_fonts.clear(); break;
        case kColourTable:
            m_colours.clear();
            m_rgb = Rgb();
            break;
        case kField:
            Flush();
            m_fieldInst.clear();
            break;
        case kFieldInst: m_fieldInst.clear(); break;
        case kFieldResult: {
            Flush();
            const QString target = HyperlinkTarget(m_fieldInst);
            if (!target.isEmpty())
                m_href = target;
            break;
        }
        default: break;
        }
        m_dest = d;
    }

    // The target of a HYPERLINK instruction, without its quotes; empty for
    // other fields.
    static QString HyperlinkTarget(const QString &instruction)
    {
        QStringView inst = QStringView(instruction).trimmed();
        if (!inst.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
            return QString();
        inst = inst.mid(9).trimmed();
        if (inst.startsWith(u'"')) {
            inst = inst.mid(1);
            const qsizetype close = inst.indexOf(u'"');
            if (close >= 0)
                inst = inst.left(close);
        } else {
            const qsizetype blank = inst.indexOf(u' ');
            if (blank >= 0)
                inst = inst.left(blank);
        }
        return inst.trimmed().toString();
    }

    void Pop()
    {
        const InGroup saved = m_stack.back();
        m_stack.pop_back();
        const bool bulletOutlives = m_dest == kNumbering && m_para.bullet;
        if (m_dest == kFontTable && !m_fonts.empty() && saved.dest == kFontTable)
            m_fonts.back().complete = true;
        Flush();
        m_dest = saved.dest;
        m_chars = saved.chars;
        m_para = saved.para;
        if (bulletOutlives)
            m_para.bullet = true;
        m_unicodeSkip = saved.unicodeSkip;
        m_href = saved.href;
    }

    // ---- text ----

    void Char(QChar ch)
    {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        switch (m_dest) {
        case kText:
        case kFieldResult:
            if (m_pending.isEmpty())
                PrepareText();
            m_pending += ch;
            break;
        case kFieldInst:
            m_fieldInst += ch;
            break;
        case kFontTable:
            if (m_fonts.empty())
                break;
            if (ch == u';')
                m_fonts.back().complete = true;
            else if (!m_fonts.back().complete && m_fonts.back().name.size() < 31)
                m_fonts.back().name += ch;
            break;
        case kColourTable:
            if (ch == u';') {
                m_colours.push_back(m_rgb);
                m_rgb = Rgb();
            }
            break;
        default:
            break;
        }
    }

    // Makes the cursor's place ready for text: a new paragraph after one
    // that was ended, a row when the text belongs to a table.
    void PrepareText()
    {
        if (m_defPending && !m_rowOpen)
            StartRow();
        if (m_rowOpen)
            EnsureCell();
        else
            CloseTable();
        if (m_state == State::Ended)
            InsertBlock();
        m_state = State::Open;
        m_afterRow = false;
    }

    QTextCharFormat Format() const
    {
        QTextCharFormat f;
        const InChars &s = m_chars;
        if (s.bold)
            f.setFontWeight(QFont::Bold);
        if (s.italic)
            f.setFontItalic(true);
        if (s.underline)
            f.setUnderlineStyle(s.dotted ? QTextCharFormat::DotLine : QTextCharFormat::SingleUnderline);
        if (s.strike)
            f.setFontStrikeOut(true);
        if (s.super)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (s.sub)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (s.font >= 0)
            for (const InFont &font : m_fonts)
                if (font.number == s.font) {
                    if (font.name.compare(m_font.face, Qt::CaseInsensitive) != 0 && !font.name.isEmpty()) {
                        f.setFontFamilies({font.name});
                        f.setProperty(kRtfPropFontFamily, font.family);
                        if (font.charSet >= 0)
                            f.setProperty(kRtfPropFontCharSet, font.charSet);
                    }
                    break;
                }
        if (s.size > 0 && s.size != m_baseSize)
            f.setFontPointSize(s.size / 2.0);
        if (s.colour > 0 && s.colour < int(m_colours.size()))
            f.setForeground(m_colours[size_t(s.colour)].Colour());
        if (s.highlight > 0 && s.highlight < int(m_colours.size()))
            f.setBackground(m_colours[size_t(s.highlight)].Colour());
        if (!m_href.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(m_href);
        }
        return f;
    }

    void Flush()
    {
        if (m_pending.isEmpty())
            return;
        if (m_rowOpen) {
            Cell().push_back({CellOp::Text, m_pending, Format(), {}});
        } else {
            CloseTable();
            c.insertText(m_pending, Format());
        }
        m_pending.clear();
    }

    // A new paragraph at the cursor, or in the open row's cell. Its mark
    // takes the character format in force here, not that of the text before
    // it: typing into an empty paragraph takes the mark's format, so an empty
    // line after a bold heading must not be bold.
    void InsertBlock()
    {
        if (m_rowOpen) {
            Cell().push_back({CellOp::Block, {}, Format(), {}});
        } else {
            CloseTable();
            c.insertBlock(c.blockFormat(), Format());
        }
    }

    // ---- paragraphs ----

    void Paragraph()
    {
        Flush();
        if (m_defPending && m_para.inTable && !m_rowOpen)
            StartRow();
        if (m_rowOpen)
            EnsureCell();
        if (m_state == State::Ended)
            InsertBlock();
        ApplyParagraph();
        m_state = State::Ended;
        if (!m_rowOpen)
            m_afterRow = false;
    }

    // The paragraph properties gathered go to the cursor's paragraph, or to
    // the open row's cell's.
    void ApplyParagraph()
    {
        if (m_rowOpen) {
            Cell().push_back({CellOp::Paragraph, {}, {}, m_para});
        } else {
            CloseTable();
            ApplyParagraph(c, m_para);
        }
    }

    static void ApplyParagraph(QTextCursor &c, const InPara &para)
    {
        QTextBlockFormat bf = c.blockFormat();
        const int level = para.bullet ? para.left - 540 : para.left;
        bf.setLeftMargin(qMax(0, level) / kRtfTwipsPerPixel);
        bf.setTextIndent(para.bullet ? 0 : para.first / kRtfTwipsPerPixel);
        bf.setProperty(kRtfPropLeftTwips, para.left);
        bf.setProperty(kRtfPropFirstTwips, para.first);
        bf.clearProperty(kRtfPropPhantom);
        bf.setAlignment(para.align == 1   ? Qt::AlignRight
                        : para.align == 2 ? Qt::AlignHCenter
                        : para.align == 3 ? Qt::AlignJustify
                                          : Qt::AlignLeft);
        bf.setIndent(0);
        c.setBlockFormat(bf);
        QTextBlock block = c.block();
        QTextList *current = block.textList();
        if (para.bullet) {
            if (current)
                return;
            QTextBlock previous = block.previous();
            QTextList *list = previous.isValid() ? previous.textList() : nullptr;
            if (list && previous.blockFormat().leftMargin() == bf.leftMargin())
                list->add(block);
            else
                c.createList(BulletListFormat());
        } else if (current) {
            current->remove(block);
            QTextBlockFormat plain = c.blockFormat();
            plain.setIndent(0);
            plain.setObjectIndex(-1);
            c.setBlockFormat(plain);
        }
    }

    static QTextListFormat BulletListFormat()
    {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        lf.setIndent(1);
        return lf;
    }

    // ---- tables ----
    //
    // The rows of a table are gathered first: each cell's text, paragraph
    // marks and paragraph properties in reading order. The table is made
    // once, with all its rows and columns, when it ends (text outside a row,
    // a row of another definition, the end of the stream), and the cells are
    // then filled in document order. Growing a table in the document a row or
    // a column at a time costs Qt a new table format and a walk of every cell
    // for each column, which made a wide row cost the square of its cells.

    struct RowDefinition
    {
        int left = 0;
        int align = 0;
        std::vector<int> edges;
        bool operator==(const RowDefinition &) const = default;
    };

    // One step of writing a cell: text in a format, a new paragraph, or the
    // properties of the paragraph written last.
    struct CellOp
    {
        enum Kind { Text, Block, Paragraph } kind;
        QString text;
        QTextCharFormat format;
        InPara para;
    };

    using CellOps = std::vector<CellOp>;

    struct PendingTable
    {
        RowDefinition def;
        std::vector<std::vector<CellOps>> rows;   // each row's cells
        int columns = 0;
    };

    static QVariantList EdgeList(const std::vector<int> &edges)
    {
        QVariantList list;
        for (int e : edges)
            list.append(e);
        return list;
    }

    // The table's format: column widths from the edges, a column past the
    // last edge as wide as the one before it (800 twips when none is).
    static QTextTableFormat TableFormat(const RowDefinition &def, int columns)
    {
        QTextTableFormat f;
        f.setBorder(1);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorderBrush(QColor(0x80, 0x80, 0x80));
        f.setBorderCollapse(true);
        f.setCellSpacing(0);
        f.setCellPadding(108 / kRtfTwipsPerPixel);
        f.setMargin(0);
        f.setLeftMargin(qMax(0, def.left) / kRtfTwipsPerPixel);
        f.setAlignment(def.align == 1 ? Qt::AlignRight : def.align == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        QList<QTextLength> widths;
        widths.reserve(columns);
        int previous = def.left;
        QTextLength width(QTextLength::FixedLength, 800 / kRtfTwipsPerPixel);
        for (int i = 0; i < columns; ++i) {
            if (i < int(def.edges.size())) {
                const int edge = def.edges[size_t(i)];
                width = QTextLength(QTextLength::FixedLength, qMax(10, edge - previous) / kRtfTwipsPerPixel);
                previous = edge;
            }
            widths.append(width);
        }
        f.setColumnWidthConstraints(widths);
        f.setProperty(kRtfPropTableEdges, EdgeList(def.edges));
        f.setProperty(kRtfPropTableLeft, def.left);
        f.setProperty(kRtfPropTableAlign, def.align);
        return f;
    }

    // The open row's current cell.
    CellOps &Cell()
    {
        EnsureCell();
        return m_table->rows.back()[size_t(m_cell)];
    }

    void StartRow()
    {
        Flush();
        m_rowOpen = true;
        m_defPending = false;
        m_cell = 0;
        if (!(m_table && m_afterRow && m_table->def == m_def)) {
            CloseTable();
            if (m_state != State::Ended && c.block().text().isEmpty() && !c.currentTable()) {
                // Qt needs a paragraph before the table; RTF has none there.
                QTextBlockFormat bf = c.blockFormat();
                bf.setProperty(kRtfPropPhantom, true);
                c.setBlockFormat(bf);
            }
            m_table = std::make_unique<PendingTable>();
            m_table->def = m_def;
            m_table->columns = qMax<int>(1, int(m_def.edges.size()));
        }
        m_table->rows.emplace_back();   // its cells as they come
        m_state = State::Fresh;
        m_afterRow = false;
    }

    void EnsureCell()
    {
        std::vector<CellOps> &row = m_table->rows.back();
        if (size_t(m_cell) < row.size())
            return;
        row.resize(size_t(m_cell) + 1);
        m_table->columns = qMax(m_table->columns, m_cell + 1);
    }

    void EndCell()
    {
        Flush();
        if (!m_rowOpen)
            StartRow();
        EnsureCell();
        if (m_state == State::Open || m_para.bullet || m_para.left || m_para.align)
            ApplyParagraph();
        ++m_cell;
        m_state = State::Fresh;
    }

    void EndRow()
    {
        Flush();
        if (!m_rowOpen)
            return;
        m_rowOpen = false;
        m_state = State::Fresh;
        m_afterRow = true;
    }

    // Makes the table gathered at the cursor and fills its cells; the cursor
    // then stands after it.
    void CloseTable()
    {
        if (!m_table)
            return;
        const std::unique_ptr<PendingTable> pending = std::move(m_table);
        const int rows = int(pending->rows.size());
        QTextTable *table = c.insertTable(rows, pending->columns, TableFormat(pending->def, pending->columns));
        for (int r = 0; r < rows; ++r) {
            const std::vector<CellOps> &cells = pending->rows[size_t(r)];
            for (size_t col = 0; col < cells.size(); ++col) {
                if (cells[col].empty())
                    continue;
                QTextCursor cell = table->cellAt(r, int(col)).firstCursorPosition();
                for (const CellOp &op : cells[col]) {
                    switch (op.kind) {
                    case CellOp::Text: cell.insertText(op.text, op.format); break;
                    case CellOp::Block: cell.insertBlock(cell.blockFormat(), op.format); break;
                    case CellOp::Paragraph: ApplyParagraph(cell, op.para); break;
                    }
                }
            }
        }
        c = table->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
        m_state = State::Fresh;
        m_afterRow = false;
    }

    struct Rgb
    {
        int r = 0, g = 0, b = 0;
        QColor Colour() const { return QColor(r, g, b); }
    };

    QTextCursor &c;
    RtfStreamFont m_font;
    bool m_replaceAll;
    int m_baseSize = 20;
    State m_state = State::Fresh;
    int m_dest = kText;
    InChars m_chars;
    InPara m_para;
    int m_unicodeSkip = 1;
    int m_skip = 0;
    bool m_skipIfUnknown = false;
    qint64 m_binaryLeft = 0;
    int m_codePage = 1252;
    QString m_href;
    QString m_fieldInst;
    QString m_pending;
    std::vector<InGroup> m_stack;
    std::vector<InFont> m_fonts;
    std::vector<Rgb> m_colours;
    Rgb m_rgb;
    RowDefinition m_def;
    std::unique_ptr<PendingTable> m_table;   // the table being gathered
    bool m_rowOpen = false;
    bool m_defPending = false;   // a row definition waits for its first cell
    bool m_afterRow = false;
    int m_cell = 0;
};

} // namespace

bool RtfStreamIn(QTextCursor &cursor, QByteArrayView rtf, const RtfStreamFont &font, bool replaceAll)
{
    if (cursor.isNull())
        return false;
    RtfDocReader reader(cursor, font, replaceAll);
    return reader.Run(rtf);
}

// ===========================================================================
// Stream out
// ===========================================================================

namespace {

// The character properties that markup has tags for.
struct OutChars
{
    bool bold = false, italic = false, underline = false, strike = false;
    int font = 0;        // font table number; 0 the default
    int size = -1;       // half-points; -1 the base size
    int colour = 0;      // colour table index; 0 none
    int highlight = 0;
};

enum Prop : int { kBold, kItalic, kUnderline, kStrike, kFontP, kSizeP, kColourP, kHighlightP, kPropCount };

struct OutFont
{
    QString face;
    int family = 0;
    int charSet = 0;
};

// One piece of the document in writing order.
struct Piece
{
    enum Kind { ParaStart, Text, Link, ParaEnd, CellEnd, RowStart, RowEnd } kind;
    QString text;
    OutChars chars;
    QString href;
    QTextBlockFormat block;   // ParaStart
    bool bullet = false;      // ParaStart
    bool inCell = false;      // ParaStart
    QByteArray rowDef;        // RowStart
};

class RtfDocWriter
{
public:
    RtfDocWriter(const QTextDocument &doc, const RtfStreamFont &font, int from, int to)
        : m_doc(doc), m_font(font), m_from(from), m_to(to < 0 ? doc.characterCount() : to)
    {
        m_baseSize = qMax(1, font.heightTwips / 10);
        m_fonts.push_back({font.face, font.family, font.charSet});
        m_fonts.push_back({QStringLiteral("Symbol"), 0, 2});
    }

private:
    // ---- collecting ----

    void Collect(QTextFrame *frame)
    {
        for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame()) {
                if (QTextTable *table = qobject_cast<QTextTable *>(child))
                    CollectTable(table);
                else
                    Collect(child);
                continue;
            }
            const QTextBlock block = it.currentBlock();
            if (block.blockFormat().boolProperty(kRtfPropPhantom) && block.length() <= 1) {
                QTextFrame::iterator next = it;
                ++next;
                if (!next.atEnd() && next.currentFrame())
                    continue;
            }
            CollectBlock(block, false);
        }
    }

    bool InRange(int start, int end) const { return end > m_from && start < m_to; }

    void CollectBlock(const QTextBlock &block, bool inCell)
    {
        const int start = block.position();
        const int end = start + block.length();   // includes the paragraph mark
        if (!InRange(start, end))
            return;
        // The paragraph's own character format: what typing into it takes
        // while it is empty.
        Piece p{Piece::ParaStart, {}, Chars(block.charFormat()), {}, block.blockFormat(), block.textList() != nullptr,
                inCell, {}};
        m_pieces.push_back(std::move(p));
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const int fs = frag.position(), fe = fs + frag.length();
            const int a = qMax(fs, m_from), b = qMin(fe, m_to);
            if (a >= b)
                continue;
            QString text = frag.text().mid(a - fs, b - a);
            text.remove(QChar::ObjectReplacementCharacter);
            if (text.isEmpty())
                continue;
            const QTextCharFormat f = frag.charFormat();
            const QString href = f.isAnchor() ? f.anchorHref() : QString();
            const bool link = !href.isEmpty() && RtfLinkKind(href) != 0;
            m_textSize += int(text.size());
            if (link && !m_pieces.empty() && m_pieces.back().kind == Piece::Link && m_pieces.back().href == href) {
                m_pieces.back().text += text;
                continue;
            }
            Piece t{link ? Piece::Link : Piece::Text, text, Chars(f), href, {}, false, false, {}};
            m_pieces.push_back(std::move(t));
        }
        // The paragraph mark is the last character of the block.
        if (end - 1 < m_to)
            m_pieces.push_back({Piece::ParaEnd, {}, {}, {}, {}, false, inCell, {}});
    }

    void CollectTable(QTextTable *table)
    {
        if (!InRange(table->firstPosition(), table->lastPosition() + 1))
            return;
        // A range inside one cell is text, not a table.
        const QTextTableCell only = table->cellAt(m_from);
        if (only.isValid() && m_to <= only.lastPosition() && table->cellAt(m_to).row() == only.row()
            && table->cellAt(m_to).column() == only.column()) {
            for (QTextFrame::iterator it = only.begin(); !it.atEnd(); ++it)
                if (!it.currentFrame())
                    CollectBlock(it.currentBlock(), false);
            return;
        }
        const QTextTableFormat tf = table->format();
        const QByteArray def = RowDefinitionFor(table, tf);
        for (int r = 0; r < table->rows(); ++r) {
            const int rs = table->cellAt(r, 0).firstPosition();
            const int re = table->cellAt(r, table->columns() - 1).lastPosition() + 1;
            if (!InRange(rs, re))
                continue;
            m_pieces.push_back({Piece::RowStart, {}, {}, {}, {}, false, false, def});
            for (int col = 0; col < table->columns(); ++col) {
                const QTextTableCell cell = table->cellAt(r, col);
                if (cell.row() != r || cell.column() != col)
                    continue;   // covered by a merged cell
                const size_t before = m_pieces.size();
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
                    if (!it.currentFrame())
                        CollectBlock(it.currentBlock(), true);
                // The cell's last paragraph ends with the cell, not with \par.
                if (m_pieces.size() > before && m_pieces.back().kind == Piece::ParaEnd)
                    m_pieces.pop_back();
                else if (m_pieces.size() == before)
                    m_pieces.push_back({Piece::ParaStart, {}, {}, {}, QTextBlockFormat(), false, true, {}});
                m_pieces.push_back({Piece::CellEnd, {}, {}, {}, {}, false, true, {}});
            }
            m_pieces.push_back({Piece::RowEnd, {}, {}, {}, {}, false, false, {}});
        }
    }

    QByteArray RowDefinitionFor(const QTextTable *table, const QTextTableFormat &tf) const
    {
        int left = tf.hasProperty(kRtfPropTableLeft) ? tf.intProperty(kRtfPropTableLeft)
                                                     : int(tf.leftMargin() * kRtfTwipsPerPixel + 0.5);
        int align = tf.hasProperty(kRtfPropTableAlign) ? tf.intProperty(kRtfPropTableAlign)
                    : (tf.alignment() & Qt::AlignRight)  ? 1
                    : (tf.alignment() & Qt::AlignHCenter) ? 2
                                                          : 0;
        std::vector<int> edges;
        const QVariantList stored = tf.property(kRtfPropTableEdges).toList();
        if (stored.size() == table->columns()) {
            for (const QVariant &v : stored)
                edges.push_back(v.toInt());
        } else {
            const QList<QTextLength> widths = tf.columnWidthConstraints();
            int edge = left;
            for (int i = 0; i < table->columns(); ++i) {
                const int w = i < widths.size() && widths[i].type() == QTextLength::FixedLength
                                  ? int(widths[i].rawValue() * kRtfTwipsPerPixel + 0.5)
                                  : 1440;
                edge += w;
                edges.push_back(edge);
            }
        }
        QByteArray def = "\\trowd\\trgaph108";
        if (left != 0)
            def += "\\trleft" + QByteArray::number(left);
        if (align == 1)
            def += "\\trqr";
        else if (align == 2)
            def += "\\trqc";
        def += "\\trrh0\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddfr3";
        for (int e : edges)
            def += "\\cellx" + QByteArray::number(e);
        def += ' ';
        return def;
    }

    OutChars Chars(const QTextCharFormat &f)
    {
        OutChars s;
        s.bold = f.fontWeight() >= QFont::DemiBold;
        s.italic = f.fontItalic();
        s.underline = f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline;
        s.strike = f.fontStrikeOut();
        if (f.hasProperty(QTextFormat::FontFamilies)) {
            const QStringList families = f.fontFamilies().toStringList();
            const QString face = families.isEmpty() ? QString() : families.first();
            if (!face.isEmpty())
                s.font = FontNumber(face, f.intProperty(kRtfPropFontFamily),
                                    f.hasProperty(kRtfPropFontCharSet) ? f.intProperty(kRtfPropFontCharSet) : 0);
        }
        if (f.hasProperty(QTextFormat::FontPointSize)) {
            const int hp = qRound(f.fontPointSize() * 2);
            s.size = hp == m_baseSize ? -1 : qMax(1, hp);
        }
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            s.colour = ColourIndex(f.foreground().color());
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            s.highlight = ColourIndex(f.background().color());
        return s;
    }

    int FontNumber(const QString &face, int family, int charSet)
    {
        if (face.compare(m_font.face, Qt::CaseInsensitive) == 0)
            return 0;
        for (size_t i = 1; i < m_fonts.size(); ++i)
            if (m_fonts[i].face.compare(face, Qt::CaseInsensitive) == 0)
                return int(i);
        m_fonts.push_back({face, family, charSet});
        return int(m_fonts.size()) - 1;
    }

    int ColourIndex(const QColor &colour)
    {
        const QRgb rgb = colour.rgb() & 0xFFFFFF;
        for (size_t i = 0; i < m_colours.size(); ++i)
            if (m_colours[i] == rgb)
                return int(i) + 1;
        m_colours.push_back(rgb);
        return int(m_colours.size());
    }

    // ---- writing ----

    QByteArray Header() const
    {
        QByteArray h = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl";
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            const OutFont &f = m_fonts[i];
            h += "{\\f" + QByteArray::number(int(i)) + "\\f" + RtfFamilyName(f.family, false) + "\\fcharset"
                 + QByteArray::number(f.charSet) + ' ';
            AppendText(f.face, h);
            h += ";}";
        }
        h += "}{\\colortbl ;";
        for (QRgb c : m_colours)
            h += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue"
                 + QByteArray::number(qBlue(c)) + ';';
        h += "}\r\n{\\*\\generator Lindorel;}\\viewkind4\\uc1 \\pard\\plain\\f0\\fs" + QByteArray::number(m_baseSize)
             + ' ';
        return h;
    }

    // Text in the control's dialect: \uN? for every character above ASCII.
    static void AppendText(QStringView text, QByteArray &out)
    {
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u == '\t') {
                out += "\\tab ";
            } else if (u < 32 || u == '\\' || u == '{' || u == '}') {
                static const char hex[] = "0123456789abcdef";
                out += "\\'";
                out += hex[(u >> 4) & 15];
                out += hex[u & 15];
            } else if (u < 128) {
                out += char(u);
            } else {
                out += "\\u";
                out += QByteArray::number(int(qint16(u)));
                out += '?';
            }
        }
    }

    static bool IsOn(const OutChars &s, int p)
    {
        switch (p) {
        case kBold: return s.bold;
        case kItalic: return s.italic;
        case kUnderline: return s.underline;
        case kStrike: return s.strike;
        case kFontP: return s.font != 0;
        case kSizeP: return s.size >= 0;
        case kColourP: return s.colour != 0;
        default: return s.highlight != 0;
        }
    }

    static bool Same(const OutChars &a, const OutChars &b, int p)
    {
        switch (p) {
        case kBold: return a.bold == b.bold;
        case kItalic: return a.italic == b.italic;
        case kUnderline: return a.underline == b.underline;
        case kStrike: return a.strike == b.strike;
        case kFontP: return a.font == b.font;
        case kSizeP: return a.size == b.size;
        case kColourP: return a.colour == b.colour;
        default: return a.highlight == b.highlight;
        }
    }

    void Keyword(QByteArray &out, int p, const OutChars &s) const
    {
        switch (p) {
        case kBold: out += s.bold ? "\\b " : "\\b0 "; break;
        case kItalic: out += s.italic ? "\\i " : "\\i0 "; break;
        case kUnderline: out += s.underline ? "\\ul " : "\\ulnone "; break;
        case kStrike: out += s.strike ? "\\strike " : "\\strike0 "; break;
        case kFontP: out += "\\f" + QByteArray::number(s.font) + ' '; break;
        case kSizeP: out += "\\fs" + QByteArray::number(s.size >= 0 ? s.size : m_baseSize) + ' '; break;
        case kColourP: out += "\\cf" + QByteArray::number(s.colour) + ' '; break;
        default: out += "\\highlight" + QByteArray::number(s.highlight) + ' '; break;
        }
    }

    // Closes what is on now and off in next, latest opened first.
    void Close(QByteArray &out, const OutChars &next)
    {
        for (size_t k = m_open.size(); k-- > 0;) {
            const int p = m_open[k];
            if (IsOn(next, p))
                continue;
            OutChars off = m_state;
            switch (p) {
            case kBold: off.bold = false; break;
            case kItalic: off.italic = false; break;
            case kUnderline: off.underline = false; break;
            case kStrike: off.strike = false; break;
            case kFontP: off.font = 0; break;
            case kSizeP: off.size = -1; break;
            case kColourP: off.colour = 0; break;
            default: off.highlight = 0; break;
            }
            Keyword(out, p, off);
            m_state = off;
            m_open.erase(m_open.begin() + qsizetype(k));
        }
    }

    void ChangeTo(QByteArray &out, const OutChars &next)
    {
        Close(out, next);
        for (int p = 0; p < kPropCount; ++p) {
            if (Same(m_state, next, p))
                continue;
            Keyword(out, p, next);
            if (std::find(m_open.begin(), m_open.end(), p) == m_open.end())
                m_open.push_back(p);
        }
        m_state = next;
    }

    // The character state of the next text after piece i; plain when none.
    // An empty paragraph on the way counts with its own format, so that a
    // plain empty line between two bold lines ends the bold span and is read
    // back plain.
    OutChars NextChars(size_t i) const
    {
        for (size_t j = i + 1; j < m_pieces.size(); ++j) {
            const Piece &p = m_pieces[j];
            if (p.kind == Piece::ParaStart && j + 1 < m_pieces.size() && m_pieces[j + 1].kind == Piece::ParaEnd)
                return p.chars;
            if (p.kind == Piece::Text)
                return p.chars;
            if (p.kind == Piece::Link)
                return LinkChars(p.chars, m_state);
        }
        return OutChars();
    }

    // A link keeps the colours and underline of the text around it: the link
    // field carries its own.
    static OutChars LinkChars(OutChars linkChars, const OutChars &around)
    {
        linkChars.colour = around.colour;
        linkChars.highlight = around.highlight;
        linkChars.underline = around.underline;
        return linkChars;
    }

    void ParagraphControls(QByteArray &out, const Piece &p) const
    {
        const QTextBlockFormat &bf = p.block;
        int left = bf.hasProperty(kRtfPropLeftTwips) ? bf.intProperty(kRtfPropLeftTwips)
                                                     : int(bf.leftMargin() * kRtfTwipsPerPixel + 0.5);
        const bool storedBullet = bf.hasProperty(kRtfPropLeftTwips);
        out += "\\pard";
        if (p.inCell)
            out += "\\intbl";
        if (p.bullet) {
            if (!storedBullet)
                left += 540;
            else if (left < 540)
                left = (left / 720) * 720 + 540;
            out += "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-270\\li";
            out += QByteArray::number(left);
        } else {
            if (bf.hasProperty(kRtfPropLeftTwips) && (left - 540) % 720 == 0 && left >= 540
                && bf.intProperty(kRtfPropFirstTwips) == -270)
                left -= 540;   // a former bullet paragraph keeps its level
            if (left > 0)
                out += "\\li" + QByteArray::number(left);
            const int first = bf.hasProperty(kRtfPropFirstTwips) ? bf.intProperty(kRtfPropFirstTwips)
                                                                 : int(bf.textIndent() * kRtfTwipsPerPixel);
            if (first != 0 && first != -270)
                out += "\\fi" + QByteArray::number(first);
        }
        const Qt::Alignment a = bf.alignment();
        if (a & Qt::AlignRight)
            out += "\\qr";
        else if (a & Qt::AlignHCenter)
            out += "\\qc";
        else if (a & Qt::AlignJustify)
            out += "\\qj";
        out += ' ';
    }

    void Write(QByteArray &out)
    {
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            const Piece &p = m_pieces[i];
            switch (p.kind) {
            case Piece::ParaStart:
                ParagraphControls(out, p);
                break;
            case Piece::Text:
                ChangeTo(out, p.chars);
                AppendText(p.text, out);
                break;
            case Piece::Link: {
                ChangeTo(out, LinkChars(p.chars, m_state));
                const char kind = RtfLinkKind(p.href);
                if (kind == 'c')
                    out += "{\\super";
                out += "{\\field{\\*\\fldinst{HYPERLINK \"";
                AppendText(p.href, out);
                out += "\"}}{\\fldrslt{\\cf" + QByteArray::number(ColourIndexConst(QColor(0, 0, 255)))
                       + "\\ulnone ";
                AppendText(p.text, out);
                out += "}}}";
                if (kind == 'c')
                    out += '}';
                break;
            }
            case Piece::ParaEnd:
                Close(out, NextChars(i));
                out += "\\par\r\n";
                break;
            case Piece::CellEnd:
                Close(out, NextChars(i));
                out += "\\cell ";
                break;
            case Piece::RowStart:
                out += p.rowDef;
                break;
            case Piece::RowEnd:
                Close(out, NextChars(i));
                out += "\\row\r\n";
                break;
            }
        }
        Close(out, OutChars());
    }

    int ColourIndexConst(const QColor &colour) const
    {
        const QRgb rgb = colour.rgb() & 0xFFFFFF;
        for (size_t i = 0; i < m_colours.size(); ++i)
            if (m_colours[i] == rgb)
                return int(i) + 1;
        return m_linkColour;
    }

public:
    // Adds the link colour to the table before writing when a link is there.
    void PrepareLinkColour()
    {
        for (const Piece &p : m_pieces)
            if (p.kind == Piece::Link) {
                m_linkColour = ColourIndex(QColor(0, 0, 255));
                return;
            }
    }

    QByteArray RunAll()
    {
        Collect(m_doc.rootFrame());
        PrepareLinkColour();
        QByteArray body;
        body.reserve(m_textSize * 11 / 10 + 256);
        Write(body);
        QByteArray out = Header();
        out += body;
        out += '}';
        return out;
    }

private:
    const QTextDocument &m_doc;
    RtfStreamFont m_font;
    int m_from, m_to;
    int m_baseSize = 20;
    int m_textSize = 0;
    int m_linkColour = 0;
    std::vector<OutFont> m_fonts;
    std::vector<QRgb> m_colours;
    std::vector<Piece> m_pieces;
    OutChars m_state;
    std::vector<int> m_open;   // properties on, in the order they were turned on
};

} // namespace

QByteArray RtfStreamOut(const QTextDocument &document, const RtfStreamFont &font, int from, int to)
{
    RtfDocWriter writer(document, font, qMax(0, from), to);
    return writer.RunAll();
}
