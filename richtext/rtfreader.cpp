#include "richtext/rtfreader.h"

#include "richtext/kwttortf.h"
#include "richtext/richlink.h"
#include "richtext/richtext.h"

#include "core/codepage.h"
#include "core/utstring.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

enum Dest : int {
    kDestText = 0,
    kDestField = 1,
    kDestFieldInst = 2,
    kDestFieldResult = 3,
    kDestFontTable = 4,
    kDestColourTable = 5,
    kDestNumbering = 6,
    kDestSkip = 7,
};

enum Input : int { kInputNormal = 1, kInputBinary = 2, kInputHex = 3 };

enum KwKind : int { kKwChar, kKwUnicode, kKwDest, kKwProp, kKwSpecial };

enum Prop : int {
    kPropBold, kPropItalic, kPropStrike, kPropUnderline, kPropLeftIndent, kPropRightIndent, kPropFirstIndent,
    kPropBullet, kPropAlign, kPropPard, kPropPlain, kPropCodePage, kPropIgnored,
};

enum Special : int {
    kSpPar, kSpCell, kSpRow, kSpRowDef, kSpCellX, kSpRowLeft, kSpRowRight, kSpRowCentre, kSpColour,
    kSpHighlight, kSpFontSize, kSpFont, kSpCharSet, kSpFamily, kSpRed, kSpGreen, kSpBlue, kSpUnicodeSkip,
    kSpBinary, kSpStar, kSpHex,
};

struct Keyword
{
    int defaultValue;
    bool useDefault;
    int kind;
    int index;   // property, special, destination, or the character for kKwChar
};

// Nesting beyond this is refused (error 7) instead of growing without bound.
constexpr int kMaxGroupDepth = 10000;

const std::unordered_map<std::string_view, Keyword> &KeywordTable()
{
    static const std::unordered_map<std::string_view, Keyword> table = [] {
        std::unordered_map<std::string_view, Keyword> t;
        auto prop = [&](std::string_view k, int def, bool use, int index) { t[k] = {def, use, kKwProp, index}; };
        auto special = [&](std::string_view k, int index) { t[k] = {0, false, kKwSpecial, index}; };
        auto dest = [&](std::string_view k, int d) { t[k] = {0, false, kKwDest, d}; };
        auto ch = [&](std::string_view k, char16_t c) { t[k] = {0, false, kKwChar, int(c)}; };
        prop("b", 1, false, kPropBold);
        prop("i", 1, false, kPropItalic);
        prop("strike", 1, false, kPropStrike);
        prop("ul", 1, false, kPropUnderline);
        prop("ulnone", 0, true, kPropUnderline);
        prop("li", 0, false, kPropLeftIndent);
        prop("ri", 0, false, kPropRightIndent);
        prop("fi", 0, false, kPropFirstIndent);
        prop("pnlvlblt", 1, false, kPropBullet);
        prop("qc", 2, true, kPropAlign);
        prop("ql", 0, true, kPropAlign);
        prop("qr", 1, true, kPropAlign);
        prop("qj", 3, true, kPropAlign);
        prop("pard", 0, true, kPropPard);
        prop("plain", 0, true, kPropPlain);
        prop("ansicpg", 1252, false, kPropCodePage);
        for (const char *k : {"cols", "sbknone", "sbkcol", "sbkeven", "sbkodd", "sbkpage", "pgnx", "pgny", "pgndec",
                              "pgnucrm", "pgnlcrm", "pgnucltr", "pgnlcltr", "paperw", "paperh", "margl", "margr",
                              "margt", "margb", "pgnstart", "facingp", "landscape"})
            prop(k, 0, false, kPropIgnored);
        special("par", kSpPar);
        special("cell", kSpCell);
        special("row", kSpRow);
        special("trowd", kSpRowDef);
        special("cellx", kSpCellX);
        special("trleft", kSpRowLeft);
        special("trqr", kSpRowRight);
        special("trqc", kSpRowCentre);
        special("cf", kSpColour);
        special("highlight", kSpHighlight);
        special("fs", kSpFontSize);
        special("f", kSpFont);
        special("fcharset", kSpCharSet);
        const char *families[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech", "fbidi"};
        for (int i = 0; i < 8; ++i)
            t[families[i]] = {i, true, kKwSpecial, kSpFamily};
        special("red", kSpRed);
        special("green", kSpGreen);
        special("blue", kSpBlue);
        special("uc", kSpUnicodeSkip);
        special("bin", kSpBinary);
        special("*", kSpStar);
        special("'", kSpHex);
        t["u"] = {0, false, kKwUnicode, 0};
        ch("tab", u'\t');
        ch("ldblquote", u'\u201C');
        ch("rdblquote", u'\u201D');
        ch("lquote", u'\u2018');
        ch("rquote", u'\u2019');
        ch("emdash", u'\u2014');
        ch("endash", u'\u2013');
        ch("bullet", u'\u2022');
        ch("~", u'\u00A0');
        ch("_", u'\u2011');
        ch("{", u'{');
        ch("}", u'}');
        ch("\\", u'\\');
        ch("\n", u'\n');
        ch("\r", u'\n');
        dest("field", kDestField);
        dest("fldinst", kDestFieldInst);
        dest("fldrslt", kDestFieldResult);
        dest("fonttbl", kDestFontTable);
        dest("colortbl", kDestColourTable);
        dest("pn", kDestNumbering);
        for (const char *k : {"pntext", "author", "buptim", "comment", "creatim", "doccomm", "footer", "footerf",
                              "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "header", "headerf",
                              "headerl", "headerr", "info", "keywords", "operator", "pict", "printim", "private1",
                              "revtim", "rxe", "stylesheet", "subject", "tc", "title", "txe", "xe"})
            dest(k, kDestSkip);
        return t;
    }();
    return table;
}

struct CharProps
{
    quint8 bold = 0, underline = 0, italic = 0, strike = 0;
};

struct ParaProps
{
    int left = 0, right = 0, first = 0;
    quint8 align = 0, bullet = 0;
};

struct GroupState
{
    int input;
    int dest;
    CharProps chars;
    ParaProps para;
    int unicodeSkip;
    int font;
    int size;
    int colour;
    int highlight;
};

struct RowDef
{
    int left = 0;
    int align = 0;
    std::vector<int> edges;
    bool defining = false;
    bool operator==(const RowDef &o) const { return left == o.left && align == o.align && edges == o.edges; }
};

struct Cell
{
    std::vector<QString> paras;
    bool open = true;
};

struct Item
{
    bool isRow = false;
    bool open = true;
    QString text;                       // paragraph
    std::shared_ptr<RowDef> def;        // row (shared with the row before when not owned)
    bool ownsDef = false;
    std::vector<Cell> cells;
};

struct FontEntry
{
    int number = 0;
    QString name;
    bool complete = false;
    int family = 0;
    int charSet = -1;
};

QString Hex2(int value)
{
    return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, u'0');
}

struct RgbEntry
{
    int r = 0, g = 0, b = 0;
};

} // namespace

struct RtfReaderState
{
    QString text;
    CRichLinkTable *links = nullptr;
    int depth = 0;
    qint64 binaryLeft = 0;
    int skipCount = 0;
    bool skipIfUnknown = false;
    int input = kInputNormal;
    int dest = kDestText;
    CharProps chars;
    ParaProps para;
    int codePage = 1252;
    RowDef rowDef;
    bool haveRowDef = false;
    int unicodeSkip = 1;
    int size = 24;
    QString defaultFace;
    int baseSize = 24;
    int font = -1;
    int defaultFont = -2;
    int colour = 0;
    int highlight = 0;
    CharProps tags;
    std::vector<Item> items;
    int fieldKind = 0;
    QString fieldInst;
    QString fieldResult;
    std::vector<RgbEntry> colours;
    std::vector<FontEntry> fonts;
    bool markup = false;
    bool escaped = false;
    std::vector<GroupState> stack;
    int hexValue = 0;
    int hexDigits = 0;

    void Reset()
    {
        text.clear();
        depth = 0;
        binaryLeft = 0;
        skipCount = 0;
        skipIfUnknown = false;
        input = kInputNormal;
        dest = kDestText;
        chars = CharProps();
        para = ParaProps();
        codePage = 1252;
        rowDef = RowDef();
        haveRowDef = false;
        unicodeSkip = 1;
        size = baseSize = 24;
        font = -1;
        defaultFont = -2;
        colour = highlight = 0;
        tags = CharProps();
        items.clear();
        fieldKind = 0;
        fieldInst.clear();
        fieldResult.clear();
        colours.clear();
        fonts.clear();
        markup = escaped = false;
        stack.clear();
        hexValue = hexDigits = 0;
    }

    // ---- characters ----

    QChar DecodeByte(int byte) const
    {
        if (byte >= 0x80 && byte < 0xA0 && codePage == 1252) {
            const char b = char(byte);
            const QString s = UtAnsiToUnicode(QByteArrayView(&b, 1));
            if (s.size() == 1)
                return s.at(0);
        }
        return QChar(char16_t(byte));
    }

    void AppendTextChar(QChar c)
    {
        const char16_t u = c.unicode();
        if (u == '*' || u == '<' || u == '>' || u == '|' || u == '\\') {
            text += u'\\';
            escaped = true;
        }
        text += c;
    }

    void ParseChar(QChar c)
    {
        if (skipCount > 0) {
            --skipCount;
            return;
        }
        switch (dest) {
        case kDestText:
            AppendTextChar(c);
            break;
        case kDestFieldInst:
            fieldInst += c;
            break;
        case kDestFieldResult:
            fieldResult += c;
            break;
        case kDestFontTable:
            if (fonts.empty())
                break;
            if (c == u';') {
                fonts.back().complete = true;
            } else if (!fonts.back().complete && fonts.back().name.size() < 31) {
                fonts.back().name += c;
            }
            break;
        case kDestColourTable:
            if (c == u';')
                colours.push_back(RgbEntry());
            break;
        default:
            break;
        }
    }

    // ---- formatting tags ----

    void WriteTag(const char *tag)
    {
        text += QLatin1String(tag);
        markup = true;
    }

    void EmitCharFormat()
    {
        struct P { quint8 CharProps::*m; const char *open; const char *close; };
        static const P order[] = {
            {&CharProps::bold, "<b>", "</b>"},
            {&CharProps::italic, "<i>", "</i>"},
            {&CharProps::underline, "<u>", "</u>"},
            {&CharProps::strike, "<s>", "</s>"},
        };
        for (const P &p : order) {
            const bool on = chars.*(p.m) != 0;
            const bool open = tags.*(p.m) != 0;
            if (on && !open) {
                WriteTag(p.open);
                tags.*(p.m) = 1;
            } else if (!on && open) {
                const QLatin1String opening(p.open);
                if (text.endsWith(opening) && !text.endsWith(QLatin1String("\\") + opening))
                    text.chop(opening.size());
                else
                    WriteTag(p.close);
                tags.*(p.m) = 0;
            }
        }
    }

    void ChangeFont(int n)
    {
        if (defaultFont == -2) {
            defaultFont = -1;
            for (const FontEntry &f : fonts)
                if (f.name.compare(defaultFace, Qt::CaseInsensitive) == 0) {
                    defaultFont = f.number;
                    break;
                }
        }
        if (n < -1 || n == font)
            return;
        const FontEntry *entry = nullptr;
        if (n >= 0 && n != defaultFont)
            for (const FontEntry &f : fonts)
                if (f.number == n) {
                    entry = &f;
                    break;
                }
        if (entry && entry->name.compare(defaultFace, Qt::CaseInsensitive) != 0) {
            font = n;
            QString name = entry->name;
            UtEscapeForQuotedString(name);
            name.replace(u'>', QStringLiteral("\\>"));
            const char *family = RtfFamilyName(entry->family, true);
            QString tag = QStringLiteral("<font=\"") + name + u'"';
            if (family)
                tag += QStringLiteral(",\"") + QLatin1String(family) + u'"';
            if (family && entry->charSet >= 0)
                tag += u',' + QString::number(entry->charSet);
            else if (!family && entry->charSet >= 0)
                tag += QStringLiteral(",,") + QString::number(entry->charSet);
            tag += u'>';
            text += tag;
            markup = true;
        } else if (font >= 0) {
            WriteTag("</font>");
            font = -1;
        }
    }

    void ChangeSize(int n)
    {
        if (n < 0 || n == size)
            return;
        size = n;
        if (n == baseSize) {
            WriteTag("</fs>");
            return;
        }
        const int d = n - baseSize;
        const int whole = (d > 0 ? d : -d) / 2;
        const bool half = (d % 2) != 0;
        text += QStringLiteral("<fs=\"") + QChar(d > 0 ? u'+' : u'-') + QString::number(whole)
                + (half ? QStringLiteral(".5\">") : QStringLiteral("\">"));
        markup = true;
    }

    void ChangeColour(int n, bool highlightColour)
    {
        int &current = highlightColour ? highlight : colour;
        if (n == current)
            return;
        if (n == 0) {
            current = 0;
            WriteTag(highlightColour ? "</hl>" : "</clr>");
        } else if (n > 0 && n - 1 < int(colours.size())) {
            current = n;
            const RgbEntry &c = colours[size_t(n - 1)];
            text += (highlightColour ? QStringLiteral("<hl=\"") : QStringLiteral("<clr=\"")) + Hex2(c.r) + Hex2(c.g)
                    + Hex2(c.b) + QStringLiteral("\">");
            markup = true;
        }
    }

    // ---- paragraphs and tables ----

    QString TakeParagraph()
    {
        QString prefix;
        const int indent = para.bullet ? para.left - 540 : para.left;
        if (indent > 0)
            prefix.fill(u'>', qMin(indent / 720, 1000));
        if (para.align == 1)
            prefix += QStringLiteral("<align=\"r\">");
        else if (para.align == 2)
            prefix += QStringLiteral("<align=\"c\">");
        else if (para.align == 3)
            prefix += QStringLiteral("<align=\"j\">");
        if (para.bullet)
            prefix += QStringLiteral("* ");
        if (!prefix.isEmpty())
            markup = true;
        QString out = prefix + text;
        text.clear();
        return out;
    }

    Cell &LastOpenCell(Item &row)
    {
        if (row.cells.empty() || !row.cells.back().open)
            row.cells.emplace_back();
        return row.cells.back();
    }

    bool CurrentIsOpenRow() const { return !items.empty() && items.back().isRow && items.back().open; }

    void EndParagraph()
    {
        if (CurrentIsOpenRow()) {
            LastOpenCell(items.back()).paras.push_back(TakeParagraph());
            markup = true;
            return;
        }
        Item item;
        item.text = TakeParagraph();
        item.open = false;
        items.push_back(std::move(item));
    }

    void BeginRow()
    {
        if (CurrentIsOpenRow()) {
            rowDef.defining = !rowDef.defining;
            return;
        }
        rowDef = RowDef();
        rowDef.defining = true;
        haveRowDef = true;
        if (!items.empty())
            items.back().open = false;
        Item row;
        row.isRow = true;
        row.cells.emplace_back();
        if (!items.empty() && items.back().isRow)
            row.def = items.back().def;
        items.push_back(std::move(row));
    }

    void EndCell()
    {
        markup = true;
        if (!CurrentIsOpenRow()) {
            BeginRow();
            rowDef.defining = false;
        }
        Cell &cell = LastOpenCell(items.back());
        if (!text.isEmpty() || !cell.paras.empty() || para.bullet)
            cell.paras.push_back(TakeParagraph());
        cell.open = false;
    }

    void EndRow()
    {
        markup = true;
        if (items.empty() || !items.back().isRow)
            return;
        Item &row = items.back();
        if (haveRowDef && (!row.def || !(*row.def == rowDef))) {
            row.def = std::make_shared<RowDef>(rowDef);
            row.ownsDef = true;
        }
        if (!text.isEmpty()) {
            for (auto cell = row.cells.rbegin(); cell != row.cells.rend(); ++cell)
                if (!cell->paras.empty()) {
                    cell->paras.back() += text;
                    text.clear();
                    break;
                }
        }
        row.open = false;
    }

    void EndOfText()
    {
        if (CurrentIsOpenRow()) {
            if (!text.isEmpty())
                EndCell();
            EndRow();
        } else if (!text.isEmpty()) {
            EndParagraph();
        }
    }

    QString BuildMarkup()
    {
        QString out;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item &item = items[i];
            const Item *next = i + 1 < items.size() ? &items[i + 1] : nullptr;
            if (!item.isRow) {
                out += item.text;
                if (next)
                    out += u'\n';
                continue;
            }
            const bool begins = item.ownsDef || !item.def || i == 0 || !items[i - 1].isRow;
            if (begins) {
                const RowDef def = item.def ? *item.def : RowDef();
                if (def.left > 0)
                    out += QString(qMin(def.left / 720, 1000), u'>');
                if (def.align == 1)
                    out += QStringLiteral("<align=\"r\">");
                else if (def.align == 2)
                    out += QStringLiteral("<align=\"c\">");
                if (def.edges.empty()) {
                    // No cell edges: the columns come from the rows.
                    out += QStringLiteral("<table>\n");
                } else {
                out += QStringLiteral("<table=\"");
                int previous = def.left;
                for (size_t e = 0; e < def.edges.size(); ++e) {
                    const qint64 width = qint64(def.edges[e]) - previous;
                    if (e > 0)
                        out += u'|';
                    out += QString::number(width < 0 ? 500 : qMin<qint64>(width, 0x7fffffff));
                    previous = def.edges[e];
                }
                out += QStringLiteral("\">\n");
                }
            }
            out += QStringLiteral("<row> ");
            for (size_t c = 0; c < item.cells.size(); ++c) {
                if (c > 0)
                    out += QStringLiteral(" | ");
                const Cell &cell = item.cells[c];
                for (size_t p = 0; p < cell.paras.size(); ++p) {
                    if (p > 0)
                        out += u'\n';
                    out += cell.paras[p];
                }
            }
            out += QStringLiteral(" </row>\n");
            if (!next || !next->isRow || next->ownsDef || !next->def)
                out += QStringLiteral("</table>\n");
        }
        return out;
    }

    void CloseOpenTags(QString &out) const
    {
        if (tags.bold)
            out += QStringLiteral("</b>");
        if (tags.italic)
            out += QStringLiteral("</i>");
        if (tags.underline)
            out += QStringLiteral("</u>");
        if (tags.strike)
            out += QStringLiteral("</s>");
        if (size != baseSize)
            out += QStringLiteral("</fs>");
        if (font >= 0)
            out += QStringLiteral("</font>");
        if (colour != 0)
            out += QStringLiteral("</clr>");
        if (highlight != 0)
            out += QStringLiteral("</hl>");
    }

    // ---- fields ----

    void EndFieldInstruction()
    {
        fieldKind = 0;
        QStringView inst = QStringView(fieldInst).trimmed();
        if (!inst.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
            return;
        inst = inst.mid(9);
        while (!inst.isEmpty() && (inst.front() == u' ' || inst.front() == u'\t'))
            inst = inst.mid(1);
        if (inst.startsWith(u'"'))
            inst = inst.mid(1);
        while (!inst.isEmpty() && (inst.front() == u' ' || inst.front() == u'\t'))
            inst = inst.mid(1);
        if (inst.endsWith(u'"'))
            inst.chop(1);
        static const struct { const char16_t *prefix; int kind; } kinds[] = {
            {u"rec:", 2}, {u"cit:", 3}, {u"web:", 4}};
        for (const auto &k : kinds) {
            if (inst.startsWith(QStringView(k.prefix), Qt::CaseInsensitive)) {
                fieldKind = k.kind;
                QStringView rest = inst.mid(4);
                while (!rest.isEmpty() && (rest.front() == u' ' || rest.front() == u'\t'))
                    rest = rest.mid(1);
                fieldInst = rest.toString();
                return;
            }
        }
        fieldKind = 4;
        const qsizetype quote = inst.indexOf(u'"');
        fieldInst = (quote < 0 ? inst : inst.left(quote)).toString();
    }

    void MarkLink(int list, const QString &idText)
    {
        bool ok = false;
        const int id = idText.trimmed().toInt(&ok);
        if (ok && id > 0 && links)
            if (CRichLink *link = links->FindLinkById(list, id))
                ++link->referenceMark;
    }

    void EndField()
    {
        if (fieldKind == 2 && !fieldInst.isEmpty() && !fieldResult.isEmpty()) {
            QString id = fieldInst.trimmed();
            const bool autoNamed = id.endsWith(u'a');
            if (autoNamed)
                id.chop(1);
            text += QStringLiteral("<rec=") + id + u',' + UtQuoteString(fieldResult, UtQuoteStyle::Backslash)
                    + (autoNamed ? QStringLiteral(">") : QStringLiteral(",text>"));
            markup = true;
            MarkLink(kRichRecLinks, id);
        } else if (fieldKind == 3 && !fieldInst.isEmpty()) {
            text += QStringLiteral("<cit=") + fieldInst.trimmed() + u'>';
            markup = true;
            MarkLink(kRichCitLinks, fieldInst);
        } else if (fieldKind == 4 && !fieldInst.isEmpty()) {
            const QString address = fieldInst.trimmed();
            const QString shown = fieldResult.trimmed();
            text += QStringLiteral("<web=") + UtQuoteString(address, UtQuoteStyle::Backslash);
            if (!shown.isEmpty() && shown != address)
                text += u',' + UtQuoteString(shown, UtQuoteStyle::Backslash);
            text += u'>';
            markup = true;
        }
        fieldKind = 0;
    }
};

namespace {

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Parser
{
public:
    explicit Parser(RtfReaderState &s) : s(s) {}

    int Run(QByteArrayView rtf)
    {
        qsizetype i = 0;
        const qsizetype n = rtf.size();
        while (i < n && (rtf[i] == ' ' || rtf[i] == '\t' || rtf[i] == '\r' || rtf[i] == '\n'))
            ++i;
        while (i < n) {
            const char c = rtf[i];
            if (c == 0)
                break;
            if (s.depth < 0)
                return kRtfUnbalancedClose;
            if (s.input == kInputBinary) {
                ++i;
                if (--s.binaryLeft <= 0)
                    s.input = kInputNormal;
                continue;   // binary data never reaches a kept destination
            }
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c == '\\') {
                const int error = ParseKeyword(rtf, i);
                if (error)
                    return error;
                continue;
            }
            if (c == '{') {
                ++i;
                s.skipCount = 0;
                if (int error = PushState())
                    return error;
                continue;
            }
            if (c == '}') {
                ++i;
                s.skipCount = 0;
                if (int error = PopState())
                    return error;
                continue;
            }
            if (s.input == kInputNormal && s.dest == kDestText && s.skipCount == 0) {
                // Fast path: plain ASCII text goes to the paragraph in one piece.
                qsizetype end = i;
                while (end < n) {
                    const char b = rtf[end];
                    if (b < 0x20 || b == '\\' || b == '{' || b == '}' || b == '*' || b == '<' || b == '>' || b == '|')
                        break;
                    ++end;
                }
                if (end > i) {
                    s.text += QLatin1String(rtf.data() + i, end - i);
                    i = end;
                    continue;
                }
            }
            ++i;
            if (s.input == kInputHex) {
                const int v = HexValue(c);
                if (v < 0)
                    return kRtfBadHex;
                s.hexValue = s.hexValue * 16 + v;
                if (++s.hexDigits == 2) {
                    s.input = kInputNormal;
                    s.ParseChar(s.DecodeByte(s.hexValue));
                }
                continue;
            }
            s.ParseChar(s.DecodeByte(quint8(c)));
        }
        if (s.depth < 0)
            return kRtfUnbalancedClose;
        if (s.input == kInputHex && s.hexDigits < 2)
            return kRtfEndInKeyword;
        if (s.depth > 0)
            return kRtfUnclosedGroup;
        return kRtfOk;
    }

private:
    int ParseKeyword(QByteArrayView rtf, qsizetype &i)
    {
        const qsizetype n = rtf.size();
        ++i;   // the backslash
        if (i >= n || rtf[i] == 0)
            return kRtfEndInKeyword;
        if (!IsLetter(rtf[i])) {
            const char symbol[2] = {rtf[i], 0};
            ++i;
            return Translate(std::string_view(symbol, 1), 0, false);
        }
        const qsizetype start = i;
        while (i < n && IsLetter(rtf[i])) {
            if (i - start >= 29)
                return kRtfKeywordTooLong;
            ++i;
        }
        const std::string_view word(rtf.data() + start, size_t(i - start));
        bool negative = false;
        bool hasParam = false;
        qint64 param = 0;
        if (i < n && rtf[i] == '-') {
            negative = true;
            ++i;
        }
        const qsizetype digits = i;
        while (i < n && rtf[i] >= '0' && rtf[i] <= '9') {
            if (i - digits >= 19)
                return kRtfKeywordTooLong;
            param = qMin<qint64>(param * 10 + (rtf[i] - '0'), 0x7fffffff);
            hasParam = true;
            ++i;
        }
        if (i < n && rtf[i] == ' ')
            ++i;
        if (negative)
            param = -param;
        return Translate(word, int(param), hasParam);
    }

    int Translate(std::string_view word, int param, bool hasParam)
    {
        const auto &table = KeywordTable();
        const auto found = table.find(word);
        if (found == table.end()) {
            if (s.skipIfUnknown)
                s.dest = kDestSkip;
            s.skipIfUnknown = false;
            return kRtfOk;
        }
        s.skipIfUnknown = false;
        const Keyword &k = found->second;
        switch (k.kind) {
        case kKwChar:
            if (s.dest != kDestSkip)
                s.ParseChar(QChar(char16_t(k.index)));
            return kRtfOk;
        case kKwUnicode:
            s.skipCount = 0;
            s.ParseChar(QChar(char16_t(qint16(param))));
            s.skipCount = s.unicodeSkip;
            return kRtfOk;
        case kKwDest:
            ChangeDestination(k.index);
            return kRtfOk;
        case kKwProp:
            ApplyProperty(k.index, k.useDefault || !hasParam ? k.defaultValue : param);
            return kRtfOk;
        default:
            return Special(k.index, param, k.useDefault ? k.defaultValue : param);
        }
    }

    void ChangeDestination(int d)
    {
        if (s.dest == kDestSkip)
            return;
        switch (d) {
        case kDestField:
            s.fieldKind = 0;
            s.fieldInst.clear();
            s.fieldResult.clear();
            break;
        case kDestFieldInst:
            s.fieldInst.clear();
            break;
        case kDestFieldResult:
            s.fieldResult.clear();
            break;
        case kDestFontTable:
            s.fonts.clear();
            break;
        case kDestColourTable:
            s.colours.clear();
            break;
        default:
            break;
        }
        s.dest = d;
    }

    void ApplyProperty(int prop, int value)
    {
        if (s.dest == kDestSkip)
            return;
        switch (prop) {
        case kPropBold: s.chars.bold = value != 0; break;
        case kPropItalic: s.chars.italic = value != 0; break;
        case kPropStrike: s.chars.strike = value != 0; break;
        case kPropUnderline: s.chars.underline = value != 0; break;
        case kPropLeftIndent: s.para.left = value; return;
        case kPropRightIndent: s.para.right = value; return;
        case kPropFirstIndent: s.para.first = value; return;
        case kPropBullet: s.para.bullet = value != 0; return;
        case kPropAlign: s.para.align = quint8(value); return;
        case kPropPard: s.para = ParaProps(); return;
        case kPropCodePage: s.codePage = value; return;
        case kPropPlain:
            // Character formatting back to the defaults: word processors
            // write it where they want normal text again.
            s.chars = CharProps();
            if (s.dest == kDestText) {
                s.ChangeFont(s.defaultFont >= 0 ? s.defaultFont : -1);
                s.ChangeColour(0, false);
                s.ChangeColour(0, true);
            }
            break;
        default:
            return;
        }
        s.EmitCharFormat();
    }

    int Special(int which, int param, int value)
    {
        if (s.dest == kDestSkip) {
            if (which == kSpBinary && param > 0) {
                s.input = kInputBinary;
                s.binaryLeft = param;
            }
            return kRtfOk;
        }
        switch (which) {
        case kSpBinary:
            if (param > 0) {
                s.input = kInputBinary;
                s.binaryLeft = param;
            }
            break;
        case kSpHex:
            s.input = kInputHex;
            s.hexValue = 0;
            s.hexDigits = 0;
            break;
        case kSpUnicodeSkip:
            s.unicodeSkip = qBound(0, param, 100);
            break;
        case kSpStar:
            s.skipIfUnknown = true;
            break;
        case kSpPar:
            if (s.dest == kDestText)
                s.EndParagraph();
            break;
        case kSpCell:
            if (s.dest == kDestText)
                s.EndCell();
            break;
        case kSpRow:
            if (s.dest == kDestText)
                s.EndRow();
            break;
        case kSpRowDef:
            s.BeginRow();
            break;
        case kSpCellX:
            if (s.haveRowDef && s.rowDef.defining && s.rowDef.edges.size() < 1000)
                s.rowDef.edges.push_back(param);
            break;
        case kSpRowLeft:
            if (s.haveRowDef && s.rowDef.defining)
                s.rowDef.left = param;
            break;
        case kSpRowRight:
            if (s.haveRowDef && s.rowDef.defining)
                s.rowDef.align = 1;
            break;
        case kSpRowCentre:
            if (s.haveRowDef && s.rowDef.defining)
                s.rowDef.align = 2;
            break;
        case kSpColour:
            if (s.dest == kDestText)
                s.ChangeColour(param, false);
            break;
        case kSpHighlight:
            if (s.dest == kDestText)
                s.ChangeColour(param, true);
            break;
        case kSpRed:
        case kSpGreen:
        case kSpBlue:
            if (s.dest == kDestColourTable && !s.colours.empty()) {
                RgbEntry &c = s.colours.back();
                (which == kSpRed ? c.r : which == kSpGreen ? c.g : c.b) = param;
            }
            break;
        case kSpFont:
            if (s.dest == kDestFontTable) {
                FontEntry entry;
                entry.number = param;
                s.fonts.push_back(entry);
            } else if (s.dest == kDestText) {
                s.ChangeFont(param);
            }
            break;
        case kSpCharSet:
            if (s.dest == kDestFontTable && !s.fonts.empty())
                s.fonts.back().charSet = param;
            break;
        case kSpFamily:
            if (s.dest == kDestFontTable && !s.fonts.empty())
                s.fonts.back().family = value;
            break;
        case kSpFontSize:
            if (s.dest == kDestText)
                s.ChangeSize(param);
            break;
        default:
            break;
        }
        return kRtfOk;
    }

    int PushState()
    {
        if (s.stack.size() >= size_t(kMaxGroupDepth))
            return kRtfTooDeep;
        s.stack.push_back({s.input, s.dest, s.chars, s.para, s.unicodeSkip, s.font, s.size, s.colour, s.highlight});
        ++s.depth;
        s.input = kInputNormal;
        return kRtfOk;
    }

    int PopState()
    {
        if (s.stack.empty()) {
            s.depth = -1;
            return kRtfUnbalancedClose;
        }
        const GroupState saved = s.stack.back();
        s.stack.pop_back();
        if (s.dest != saved.dest)
            EndDestination(s.dest, saved);
        const bool bulletOutlives = s.dest == kDestNumbering && s.para.bullet;
        s.input = saved.input;
        s.dest = saved.dest;
        s.chars = saved.chars;
        s.para = saved.para;
        if (bulletOutlives)
            s.para.bullet = 1;
        s.unicodeSkip = saved.unicodeSkip;
        if (s.dest != kDestSkip) {
            s.EmitCharFormat();
            if (s.dest == kDestText) {
                if (saved.font != s.font)
                    s.ChangeFont(saved.font);
                if (saved.size != s.size)
                    s.ChangeSize(saved.size);
                if (saved.colour != s.colour)
                    s.ChangeColour(saved.colour, false);
                if (saved.highlight != s.highlight)
                    s.ChangeColour(saved.highlight, true);
            }
        }
        --s.depth;
        return kRtfOk;
    }

    void EndDestination(int closing, const GroupState &)
    {
        if (closing == kDestFieldInst)
            s.EndFieldInstruction();
        else if (closing == kDestField)
            s.EndField();
    }

    RtfReaderState &s;
};

} // namespace

CRtfReader::CRtfReader() : d(std::make_unique<RtfReaderState>()) {}

CRtfReader::~CRtfReader() = default;

void CRtfReader::Reset()
{
    d->Reset();
}

int CRtfReader::Convert(const QString &defaultFace, int baseSize, CRichLinkTable *links, QByteArrayView rtf)
{
    if (!links)
        return kRtfNoLinkTable;
    d->Reset();
    d->links = links;
    d->defaultFace = defaultFace;
    d->baseSize = d->size = baseSize;
    links->SetMarkup(false);
    Parser parser(*d);
    const int error = parser.Run(rtf);
    d->EndOfText();
    QString markup = d->BuildMarkup();
    d->CloseOpenTags(markup);
    d->text = markup;
    d->items.clear();
    if (error == kRtfOk)
        links->SetMarkup(d->markup);
    return error;
}

const QString &CRtfReader::Text() const
{
    return d->text;
}

void CRtfReader::SetText(const QString &text)
{
    d->text = text;
}

bool CRtfReader::MarkupWritten() const
{
    return d->markup;
}

bool CRtfReader::Escaped() const
{
    return d->escaped;
}

bool RtfToRichText(const QString &defaultFace, int baseSize, CRichText *out, QByteArrayView rtf)
{
    if (!out)
        return false;
    CRtfReader reader;
    const bool wasMarkup = out->links.IsMarkup();
    if (reader.Convert(defaultFace, baseSize, &out->links, rtf) != kRtfOk) {
        out->links.SetMarkup(wasMarkup);
        return false;
    }
    out->text = reader.Text();
    out->links.SetMarkup(reader.MarkupWritten());
    return true;
}
