#include "diagram/textschemes/texttemplate.h"

#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/values/textnode.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"

#include <QFontMetrics>

#include <cmath>

// ---------------------------------------------------------------- CTextFont

CTextFont::CTextFont()
{
    UtParseLogFont(QStringLiteral("160,0,0,0,400,0,0,0,0,3,2,5,34,Tahoma"), logFont);
}

void CTextFont::Prepare(int unitsPerInch)
{
    Release();
    LogFont lf = logFont;
    // Twips to diagram units; a character height, as the stored form means it.
    const int twips = std::abs(lf.lfHeight);
    lf.lfHeight = -int(std::lround(double(unitsPerInch) * twips / 1440.0));
    font = UtLogFontToQFont(lf, 0);
    const QFontMetrics fm(font);
    lineHeight = fm.height() + fm.leading();
    ascent = fm.ascent() + fm.leading();
    if (lineHeight <= 0) {
        lineHeight = 10;
        ascent = 7;
    }
    prepared = true;
}

void CTextFont::Release()
{
    prepared = false;
    font = QFont();
}

namespace {

struct TextFontNamedColour
{
    int r, g, b;
    const char *name;
};

constexpr TextFontNamedColour kTextFontColours[] = {
    {0, 0, 0, "Black"},       {128, 0, 0, "Maroon"},  {0, 128, 0, "Green"},   {128, 128, 0, "Olive"},
    {0, 0, 128, "Navy"},      {128, 0, 128, "Purple"}, {0, 128, 128, "Teal"},  {192, 192, 192, "Silver"},
    {128, 128, 128, "Gray"},  {255, 0, 0, "Red"},     {0, 255, 0, "Lime"},    {255, 255, 0, "Yellow"},
    {0, 0, 255, "Blue"},      {255, 0, 255, "Fuchsia"}, {0, 255, 255, "Aqua"}, {255, 255, 255, "White"},
};

} // namespace

QString CTextFont::GetDescription(bool american) const
{
    QString s = QStringLiteral("%1, %2 pt").arg(logFont.lfFaceName).arg(std::abs(logFont.lfHeight) / 20);
    if (logFont.lfWeight >= 700)
        s += QStringLiteral(", bold");
    if (logFont.lfItalic)
        s += QStringLiteral(", italic");
    if (logFont.lfStrikeOut)
        s += QStringLiteral(", struckout");
    const QString word = american ? QStringLiteral("color") : QStringLiteral("colour");
    s += QStringLiteral("; text ") + word + QStringLiteral(" is ");
    QString name;
    for (const auto &c : kTextFontColours)
        if (Rgb(c.r, c.g, c.b) == colour)
            name = QLatin1String(c.name);
    s += name.isEmpty() ? QStringLiteral("a custom ") + word : name;
    if (allowOverride)
        s += QStringLiteral(" (allow override)");
    return s;
}

// ---------------------------------------------------------------- items

CTextTemplateItem::CTextTemplateItem() = default;
CTextTemplateItem::~CTextTemplateItem() = default;

CTextTemplateItem::CTextTemplateItem(const CTextTemplateItem &other)
{
    *this = other;
}

CTextTemplateItem &CTextTemplateItem::operator=(const CTextTemplateItem &other)
{
    if (this != &other) {
        kind = other.kind;
        text = other.text;
        expr = other.expr ? std::make_unique<CQkDataExpr>(*other.expr) : nullptr;
    }
    return *this;
}

// ---------------------------------------------------------------- lines

CTextTemplateLine::CTextTemplateLine()
{
    boxKinds[0].enabled = true;
}

void CTextTemplateLine::Reset()
{
    *this = CTextTemplateLine();
}

void CTextTemplateLine::Assign(const CTextTemplateLine &o)
{
    if (this == &o)
        return;
    label = o.label;
    type = o.type;
    group = o.group;
    forceLine = o.forceLine;
    noDataText = o.noDataText;
    newLine = o.newLine;
    alternative = o.alternative;
    align = o.align;
    indentInitial = o.indentInitial;
    indentPara = o.indentPara;
    indentOther = o.indentOther;
    indentInitialScaled = indentParaScaled = indentOtherScaled = 0;   // the window scales them
    items = o.items;
    font = o.font ? std::make_unique<CTextFont>(*o.font) : nullptr;
    if (font)
        font->Release();
    gapSize = o.gapSize;
    gapScaled = o.gapScaled;
    factPrivate = o.factPrivate;
    factNotes = o.factNotes;
    factSpecials = o.factSpecials;
    factAddrs = o.factAddrs;
    boxKinds = o.boxKinds;
    flagName = o.flagName;
    flagState = o.flagState;
}

void CTextTemplateLine::EnableAllBoxKinds()
{
    for (auto &c : boxKinds)
        c.enabled = true;
}

void CTextTemplateLine::SetNoRecordText(const QString &text)
{
    noDataText = text;
    type = kLineNoRec;
}

namespace {

enum class TemplateTokenKind { Ref, Function, Break, Literal, Error };

struct TemplateToken
{
    TemplateTokenKind kind = TemplateTokenKind::Error;
    QString text;
    int start = 0, end = 0;   // [start, end) in the line
    QString error;
};

// One token from pos. Lenient reading never fails: what is not a valid
// reference or function is literal text.
TemplateToken ReadTemplateToken(const QString &s, int pos, bool lenient)
{
    TemplateToken t;
    t.start = pos;
    const int n = int(s.size());
    const int p1 = pos + 1;   // 1-based position in messages
    auto literalFrom = [&](int from, bool firstIsText) {
        // Literal text up to the next "%", "=", "\n" or the end.
        TemplateToken lt;
        lt.kind = TemplateTokenKind::Literal;
        lt.start = from;
        int i = from;
        bool first = firstIsText;
        while (i < n) {
            const QChar c = s[i];
            if (!first && (c == u'%' || c == u'='))
                break;
            first = false;
            if (c == u'\\') {
                const QChar d = i + 1 < n ? s[i + 1] : QChar();
                if (d == u'n' && !(i == from && firstIsText))
                    break;
                if (d == u'%' || d == u'=' || d == u'\\') {
                    lt.text += d;
                    i += 2;
                } else if (lenient) {
                    lt.text += c;
                    ++i;
                } else {
                    lt.kind = TemplateTokenKind::Error;
                    lt.error = QStringLiteral("The use of the '\\' character at position %1 is not valid.").arg(i + 1);
                    lt.end = i;
                    return lt;
                }
            } else {
                lt.text += c;
                ++i;
            }
            if (lt.text.size() >= kTextTemplateTokenMax && lenient)
                break;   // an over-long literal is cut into items
        }
        if (lt.text.size() > kTextTemplateTokenMax) {
            lt.kind = TemplateTokenKind::Error;
            lt.error = QStringLiteral("The constant text at position %1 is too long and hence is not valid.")
                           .arg(from + 1);
        }
        lt.end = i;
        return lt;
    };
    const QChar c = s[pos];
    if (c == u'\\' && pos + 1 < n && s[pos + 1] == u'n') {
        t.kind = TemplateTokenKind::Break;
        t.end = pos + 2;
        return t;
    }
    if (c == u'%') {
        const int close = s.indexOf(u'%', pos + 1);
        QString fail;
        if (close < 0)
            fail = close < 0 && n - pos - 1 > kTextTemplateTokenMax
                       ? QStringLiteral("The Data Reference at position %1 is too long and is not valid.")
                       : QStringLiteral("The Data Reference at position %1 is not terminated correctly and is not valid.");
        else if (close - pos - 1 > kTextTemplateTokenMax)
            fail = QStringLiteral("The Data Reference at position %1 is too long and is not valid.");
        else if (close == pos + 1)
            fail = QStringLiteral("The Data Reference at position %1 is not valid.");
        if (fail.isEmpty()) {
            t.kind = TemplateTokenKind::Ref;
            t.text = s.mid(pos + 1, close - pos - 1);
            t.end = close + 1;
            return t;
        }
        if (lenient)
            return literalFrom(pos, true);
        t.error = fail.arg(p1);
        t.end = n;
        return t;
    }
    if (c == u'=') {
        const int open = s.indexOf(u'(', pos);
        int close = -1;
        if (open >= 0) {
            int depth = 0;
            bool quoted = false;
            for (int i = open; i < n; ++i) {
                if (s[i] == u'"')
                    quoted = !quoted;
                else if (!quoted && s[i] == u'(')
                    ++depth;
                else if (!quoted && s[i] == u')' && --depth == 0) {
                    close = i;
                    break;
                }
            }
        }
        QString fail;
        if (close < 0)
            fail = QStringLiteral("The expression at position %1 is not a valid Function.");
        else if (close - pos + 1 > kTextTemplateTokenMax)
            fail = QStringLiteral("The Function specifier at position %1 is too long and is not valid.");
        if (fail.isEmpty()) {
            t.kind = TemplateTokenKind::Function;
            t.text = s.mid(pos, close - pos + 1);
            t.end = close + 1;
            return t;
        }
        if (lenient)
            return literalFrom(pos, true);
        t.error = fail.arg(p1);
        t.end = n;
        return t;
    }
    return literalFrom(pos, false);
}

} // namespace

bool CTextTemplateLine::CheckText(const QString &text, QString &error, int *errorPos, bool lenient,
                                  bool allowConditions, int *errorEnd, bool allowPrompts)
{
    if (errorEnd)
        *errorEnd = -1;
    if (errorPos)
        *errorPos = -1;
    items.clear();
    type = kLineText;
    int pos = 0;
    const int n = int(text.size());
    auto fail = [&](const QString &message, int at, int end) {
        error = message;
        if (errorPos)
            *errorPos = at;
        if (errorEnd)
            *errorEnd = end;
        items.clear();
        return false;
    };
    if (allowConditions && text.startsWith(u'{')) {
        static const QString formatMessage = QStringLiteral(
            "You appear to be adding a condition to the line, but the format is not correct.  Conditions appear at "
            "the start of a line, and must follow an exact format.  For example, \"{if male}\" at the start of a "
            "line will ensure that the line only appears when displaying text for males.  Lines beginning with a "
            "curly bracket '{' are always interpreted as special instructions, such as conditions; so if you don't "
            "want to add a condition, but want your text to start with a curly bracket, you should add \"{}\" (a "
            "null condition) before your text.  See Help for more details.");
        static const QString conflictMessage = QStringLiteral(
            "Line contains an invalid combination of conditions.  For example, {if male & female} is an invalid "
            "condition.");
        CTextBoxCondition &cond = boxKinds[0];
        int i = 1;
        int wordAt = 1;
        auto skipBlanks = [&] {
            while (i < n && (text[i] == u' ' || text[i] == u'\t'))
                ++i;
        };
        auto readWord = [&]() -> QString {
            skipBlanks();
            wordAt = i;
            if (i >= n)
                return QString();
            if (text[i] == u'}') {
                ++i;
                return QStringLiteral("}");
            }
            while (i < n && text[i] != u' ' && text[i] != u'\t' && text[i] != u'}')
                ++i;
            return text.mid(wordAt, i - wordAt).toLower();
        };
        // Setting a condition to one value while it holds the other is a
        // conflict, reported once the prefix is closed; the later word wins.
        bool conflict = false;
        auto set = [&](int &slot, int value) {
            if (slot != 0 && slot != value)
                conflict = true;
            slot = value;
        };
        bool closed = false;
        bool badFormat = false;
        while (!closed && !badFormat) {
            const QString w = readWord();
            if (w.isEmpty())
                badFormat = true;   // the text ended before "}"
            else if (w == u"}")
                closed = true;
            else if (w == u"picture")
                type = kLinePicture;
            else if (w == u"if" || w == u"and" || w == u"&")
                continue;
            else if (w == u"male" || w == u"female")
                set(cond.sex, w == u"male" ? 1 : 2);
            else if (w == u"spouses")
                set(cond.spouses, 1);
            else if (w == u"duplicates")
                set(cond.duplicates, 1);
            else if (w == u"no") {
                const QString next = readWord();
                if (next == u"spouses")
                    set(cond.spouses, 2);
                else if (next == u"duplicates")
                    set(cond.duplicates, 2);
                else
                    badFormat = true;
            } else
                badFormat = true;
        }
        if (badFormat) {
            if (!lenient)
                return fail(formatMessage, wordAt, i);
            // Leniently the whole line, "{" included, is text; the
            // conditions read so far stay.
            type = kLineText;
        } else {
            if (conflict && !lenient)
                return fail(conflictMessage, 0, i);
            pos = i;
        }
    }
    while (pos < n && int(items.size()) < kTextTemplateMaxItems) {
        const TemplateToken t = ReadTemplateToken(text, pos, lenient);
        if (t.kind == TemplateTokenKind::Error)
            return fail(t.error, t.start, t.end);
        CTextTemplateItem item;
        if (t.kind == TemplateTokenKind::Break) {
            item.kind = kItemBreak;
        } else if (t.kind == TemplateTokenKind::Literal) {
            item.kind = kItemLiteral;
            item.text = t.text;
        } else {
            auto expr = std::make_unique<CQkDataExpr>();
            const bool ok = t.kind == TemplateTokenKind::Function ? expr->ParseExpression(t.text)
                                                                   : expr->ParseDataRef(t.text);
            if (ok && !allowPrompts && expr->Expr() && expr->Expr()->CountParameters() > 0) {
                // Nobody is asked for the value here.
                return fail(QStringLiteral("This function expression contains a prompt (for data entry).  Prompts "
                                           "cannot be used in this context."),
                            t.start, t.end);
            }
            if (ok) {
                item.kind = kItemExpr;
                item.expr = std::move(expr);
            } else if (lenient) {
                item.kind = kItemLiteral;
                item.text = text.mid(t.start, t.end - t.start);
            } else {
                const QChar first = text[t.start];
                const QString what = first == u'=' ? QStringLiteral("Function")
                                     : first == u'%' ? QStringLiteral("Data Reference")
                                                     : QStringLiteral("Expression");
                return fail(QStringLiteral("The expression beginning at position %1 of the template is not a recognised %2.")
                                .arg(t.start + 1)
                                .arg(what),
                            t.start, t.end);
            }
        }
        items.push_back(std::move(item));
        pos = std::max(t.end, pos + 1);
    }
    if (!lenient && type == kLinePicture && !items.empty())
        return fail(QStringLiteral("A Picture Marker, \"{picture}\", cannot be combined with any other text.  It can only "
                                   "appear on a line on its own."),
                    0, n);
    return true;
}

void CTextTemplateLine::GetTemplateText(QString &text, bool withoutConditions) const
{
    bool prefix = false;
    if (type == kLinePicture) {
        text += QStringLiteral("{picture}");
        prefix = true;
    } else if (!withoutConditions) {
        const CTextBoxCondition &c = boxKinds[0];
        QString p;
        if (c.sex)
            p = c.sex == 1 ? QStringLiteral("{if male") : QStringLiteral("{if female");
        if (c.spouses) {
            p += p.isEmpty() ? QStringLiteral("{if ") : QStringLiteral(" & ");
            p += c.spouses == 1 ? QStringLiteral("spouses") : QStringLiteral("no spouses");
        }
        if (c.duplicates) {
            p += p.isEmpty() ? QStringLiteral("{if ") : QStringLiteral(" & ");
            p += c.duplicates == 1 ? QStringLiteral("duplicates") : QStringLiteral("no duplicates");
        }
        if (!p.isEmpty()) {
            text += p + QStringLiteral("} ");
            prefix = true;
        }
    }
    QString body;
    for (const CTextTemplateItem &it : items) {
        switch (it.kind) {
        case kItemExpr:
            body += it.expr->Kind() == CQkDataExpr::DataRef ? u'%' + it.expr->GetStoredText() + u'%'
                                                             : it.expr->GetStoredText();
            break;
        case kItemBreak: body += QStringLiteral("\\n"); break;
        case kItemLiteral:
            for (QChar ch : it.text) {
                if (ch == u'%' || ch == u'=' || ch == u'\\')
                    body += u'\\';
                body += ch;
            }
            break;
        default: break;
        }
    }
    // A body that begins with "{" would read back as a condition prefix: the
    // null condition in front keeps it text. No blank after it, since a blank
    // there would become part of the text when read back.
    if (!prefix && body.startsWith(u'{'))
        text += QStringLiteral("{}");
    text += body;
}

// Shared run rules of both expansions: literals and breaks after the last
// value form an open run; a missing value between two line breaks leaves no
// empty line; a run after a missing last value is cut.
QString CTextTemplateLine::ExpandItems(CDataNode *record, bool keepLiteralText, int size, CQkExprSink *sink,
                                       CDataNode *second) const
{
    QString out;
    int runStart = -1;
    bool runHasBreak = false;
    bool lastExprMissing = false;
    const int room = size - 1;
    for (const CTextTemplateItem &it : items) {
        if (it.kind == kItemExpr) {
            QString v = record ? it.expr->GetText(record, sink) : QString();
            if (v.isEmpty() && second)
                v = it.expr->GetText(second, sink);
            if (v.isEmpty()) {
                lastExprMissing = true;
                continue;
            }
            lastExprMissing = false;
            if (runStart >= 0 && runHasBreak) {
                // Keep the run's first character; drop later line feeds.
                QString tail = out.mid(runStart + 1);
                tail.remove(u'\n');
                out = out.left(runStart + 1) + tail;
            }
            runStart = -1;
            runHasBreak = false;
            out += v;
        } else if (it.kind == kItemLiteral || it.kind == kItemBreak) {
            if (runStart < 0)
                runStart = int(out.size());
            if (it.kind == kItemBreak) {
                runHasBreak = true;
                out += u'\n';
            } else {
                out += it.text;
            }
        }
        if (out.size() > room) {
            // A literal that does not fit ends the line with an ellipsis.
            out.truncate(room);
            if (size > 3)
                out.replace(room - 3, 3, QStringLiteral("..."));
            return out;
        }
    }
    if (runStart >= 0 && lastExprMissing && !keepLiteralText)
        out.truncate(runStart);
    return out;
}

QString CTextTemplateLine::Expand(CDataNode *record, bool keepLiteralText, CQkExprSink *sink) const
{
    if (items.empty())
        return QString();
    if (boxKinds[0].sex && record) {
        // A sex condition needs an individual of that sex; other records ignore it.
        CQkDataExpr sexRef;
        if (sexRef.ParseDataRef(QStringLiteral("INDI.SEX"))) {
            const QString sex = sexRef.GetText(record, sink);
            const bool isInd = QString::fromLatin1(record->GetClassName()) == u"CIndRec";
            if (isInd && !(boxKinds[0].sex == 1 ? sex.startsWith(u'M', Qt::CaseInsensitive)
                                                : sex.startsWith(u'F', Qt::CaseInsensitive)))
                return QString();
        }
    }
    return ExpandItems(record, keepLiteralText, 1 << 20, sink);
}

QString CTextTemplateLine::ExpandForBox(CDataNode *record, int size, CQkExprSink *sink, CDataNode *second) const
{
    if (items.empty() || size < 2)
        return QString();
    return ExpandItems(record, false, size, sink, second);
}

namespace {

// Whether a reference path walks through a witness step.
bool PathHasWitnessStep(const CDataRefPath &path)
{
    CDataRefPath copy = path;
    return copy.ResetIterator();
}

// The node a data reference reaches for a box (the second record when the
// first finds nothing).
CDataNode *ReachBoxField(const CDataRefPath &path, const CTextExpandContext &context)
{
    CDataNode *node = nullptr;
    if (context.record)
        node = path.Evaluate(context.record, false, context.repeatIndex, context.sink, false);
    if (!node && context.second)
        node = path.Evaluate(context.second, false, context.repeatIndex, context.sink, false);
    return node;
}

// A long text field's read-out without anything left to show counts as
// missing.
bool LongTextIsEmpty(const CEditMultiNode &field, bool includePrivate, bool removeBrackets)
{
    QString filtered;
    SplitBracketedText(field.GetValue(), filtered, includePrivate, removeBrackets, false);
    return filtered.trimmed().isEmpty();
}

} // namespace

bool CTextTemplateLine::ExpandPart(const CTextExpandContext &context, QString &buffer, int size,
                                   CTextExpandState &state, bool includePrivate, bool removeBrackets,
                                   bool detectRepeats, bool *repeatFound, bool *languageOption,
                                   CQkLanguage *language) const
{
    if (languageOption)
        *languageOption = false;
    if (detectRepeats && repeatFound)
        *repeatFound = false;
    buffer.clear();
    const int count = int(items.size());
    if (count == 0 || size < 2 || state.itemIndex < 0 || state.itemIndex >= count) {
        state.itemIndex = -1;
        state.partPos = 0;
        state.partState = false;
        return false;
    }
    const int room = size - 1;
    const int first = state.itemIndex;
    int runStart = -1;
    bool runHasBreak = false;
    bool lastExprMissing = false;
    auto noteRepeat = [&](bool hasWitness) {
        if (detectRepeats && hasWitness && repeatFound)
            *repeatFound = true;
    };
    // A value follows the open run: later line feeds of a run with a break go.
    auto closeRun = [&] {
        if (runStart >= 0 && runHasBreak) {
            QString tail = buffer.mid(runStart + 1);
            tail.remove(u'\n');
            buffer.truncate(runStart + 1);
            buffer += tail;
        }
        runStart = -1;
        runHasBreak = false;
    };
    for (int i = first; i < count; ++i) {
        const CTextTemplateItem &it = items[size_t(i)];
        if (it.kind == kItemExpr && it.expr) {
            QString value;
            if (const CDataRefPath *path = it.expr->Path()) {
                CDataNode *node = (context.record || context.second) ? ReachBoxField(*path, context) : nullptr;
                if (node) {
                    const bool witness = PathHasWitnessStep(*path);
                    if (const auto *longText = dynamic_cast<const CEditMultiNode *>(node)) {
                        if (LongTextIsEmpty(*longText, includePrivate, removeBrackets)) {
                            lastExprMissing = true;
                            continue;
                        }
                        noteRepeat(witness);
                        if (i != first) {
                            // Written by a call of its own; what came before stays.
                            state.itemIndex = i;
                            state.partPos = 0;
                            state.partState = false;
                            return true;
                        }
                        int pos = state.partPos;
                        bool inside = state.partState;
                        longText->ReadTextPiece(buffer, size, includePrivate, removeBrackets, pos, inside);
                        if (languageOption && language)
                            *languageOption = true;
                        if (pos > 0) {
                            state.partPos = pos;
                            state.partState = inside;
                        } else {
                            state.itemIndex = i + 1 < count ? i + 1 : -1;
                            state.partPos = 0;
                            state.partState = false;
                        }
                        return true;
                    }
                    if (!context.fieldText || !context.fieldText(*node, size, path->GetFormatCode(), &value))
                        node->GetFieldText(value, size, path->GetFormatCode());
                    if (!value.isEmpty())
                        noteRepeat(witness);
                }
            } else if (const CQkExpr *expr = it.expr->Expr()) {
                if (context.record) {
                    const CQkEvalContext evalContext{context.record, context.repeatIndex, language, context.sink};
                    value = expr->EvaluateText(evalContext, size);
                }
                if (value.isEmpty() && context.second) {
                    const CQkEvalContext evalContext{context.second, context.repeatIndex, language, context.sink};
                    value = expr->EvaluateText(evalContext, size);
                }
                if (!value.isEmpty())
                    noteRepeat(expr->UsesWitnessStep());
            }
            if (value.isEmpty()) {
                lastExprMissing = true;
                continue;
            }
            lastExprMissing = false;
            closeRun();
            buffer += value;
        } else if (it.kind == kItemLiteral || it.kind == kItemBreak) {
            if (runStart < 0)
                runStart = int(buffer.size());
            if (it.kind == kItemBreak) {
                runHasBreak = true;
                buffer += u'\n';
            } else {
                buffer += it.text;
            }
        }
        if (buffer.size() > room) {
            // What does not fit ends the line with an ellipsis; the run stays.
            buffer.truncate(room);
            if (size > 3)
                buffer.replace(room - 3, 3, QStringLiteral("..."));
            state.itemIndex = -1;
            state.partPos = 0;
            state.partState = false;
            return true;
        }
    }
    if (runStart >= 0 && lastExprMissing)
        buffer.truncate(runStart);
    state.itemIndex = -1;
    state.partPos = 0;
    state.partState = false;
    return true;
}

QString CTextTemplateLine::ExpandAllParts(const CTextExpandContext &context, int size, bool includePrivate,
                                          bool removeBrackets, bool detectRepeats, bool *repeatFound) const
{
    QString out;
    QString piece;
    CTextExpandState state;
    bool found = false;
    // Each call makes progress (an item or a part of a long text), so the
    // bound only guards against a field that never ends.
    for (int guard = 0; state.itemIndex >= 0 && guard < 100000; ++guard) {
        bool pieceFound = false;
        if (!ExpandPart(context, piece, size, state, includePrivate, removeBrackets, detectRepeats, &pieceFound))
            break;
        found = found || pieceFound;
        if (piece.isEmpty())
            continue;
        if (!out.isEmpty() && !out.back().isSpace() && !piece.front().isSpace())
            out += u' ';
        out += piece;
    }
    if (repeatFound)
        *repeatFound = found;
    return out;
}

// ---------------------------------------------------------------- templates

bool CTextTemplate::Parse(const QString &text, QString &error, int *errorLine, int *errorPos, bool lenient,
                          bool allowConditions)
{
    Clear();
    if (errorLine)
        *errorLine = -1;
    if (errorPos)
        *errorPos = -1;
    // Split on CR LF, LF CR, CR or LF; trailing line ends add no line.
    QStringList parts;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        int j = i;
        while (j < n && text[j] != u'\r' && text[j] != u'\n')
            ++j;
        parts << text.mid(i, j - i);
        if (j < n) {
            const QChar a = text[j];
            ++j;
            if (j < n && (text[j] == u'\r' || text[j] == u'\n') && text[j] != a)
                ++j;
        }
        i = j;
    }
    bool picture = false;
    for (int k = 0; k < parts.size(); ++k) {
        auto line = std::make_unique<CTextTemplateLine>();
        QString message;
        int pos = -1;
        bool ok = line->CheckText(parts[k], message, &pos, lenient, allowConditions);
        if (ok && !lenient && line->type == kLinePicture) {
            if (picture) {
                ok = false;
                message = QStringLiteral("You may not have more than one Picture Marker.");
            }
            picture = true;
        }
        if (!ok) {
            error = QStringLiteral("Error in line %1 of text template.\n\n").arg(k + 1) + message;
            if (errorLine)
                *errorLine = k;
            if (errorPos)
                *errorPos = pos;
            Clear();
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

QString CTextTemplate::Expand(CDataNode *record, bool keepLiteralText, CQkExprSink *sink) const
{
    QString out;
    for (const auto &l : lines) {
        const QString t = l->Expand(record, keepLiteralText, sink);
        if (!t.isEmpty())
            out += t + u'\n';
    }
    if (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

const CQkDataExpr *CTextTemplate::GetNextExpr(const CQkDataExpr *expr) const
{
    bool passed = expr == nullptr;
    for (const auto &l : lines)
        for (const CTextTemplateItem &it : l->items) {
            if (it.kind != kItemExpr)
                continue;
            if (passed)
                return it.expr.get();
            if (it.expr.get() == expr)
                passed = true;
        }
    return nullptr;
}

void CTextTemplate::PrepareFonts(int unitsPerInch)
{
    if (fontsPrepared && preparedUnitsPerInch == unitsPerInch)
        return;
    EnsureInitialFont();
    initialFont->Prepare(unitsPerInch);
    for (auto &l : lines)
        if (l->font)
            l->font->Prepare(unitsPerInch);
    fontsPrepared = true;
    preparedUnitsPerInch = unitsPerInch;
}

void CTextTemplate::ReleaseFonts()
{
    if (initialFont)
        initialFont->Release();
    for (auto &l : lines)
        if (l->font)
            l->font->Release();
    fontsPrepared = false;
    preparedUnitsPerInch = 0;
}

void CTextTemplate::Clear()
{
    initialFont.reset();
    lines.clear();
    fontsPrepared = false;
    preparedUnitsPerInch = 0;
    deleted = modified = false;
}

void CTextTemplate::Assign(const CTextTemplate &o)
{
    if (this == &o)
        return;
    Clear();
    name = o.name;
    standard = o.standard;
    deleted = o.deleted;
    modified = o.modified;
    fileTime = o.fileTime;
    for (const auto &l : o.lines)
        AddLine(*l);
    if (o.initialFont) {
        initialFont = std::make_unique<CTextFont>(*o.initialFont);
        initialFont->Release();
    }
}

CTextTemplateLine *CTextTemplate::AddLine(const CTextTemplateLine &line)
{
    lines.push_back(std::make_unique<CTextTemplateLine>(line));
    return lines.back().get();
}

CTextTemplateLine *CTextTemplate::AddFontLine(const CTextFont &font)
{
    auto l = std::make_unique<CTextTemplateLine>();
    l->type = kLineFont;
    l->font = std::make_unique<CTextFont>(font);
    l->font->Release();
    l->EnableAllBoxKinds();
    lines.push_back(std::move(l));
    fontsPrepared = false;
    return lines.back().get();
}

CTextTemplateLine *CTextTemplate::AddGapLine(int size)
{
    auto l = std::make_unique<CTextTemplateLine>();
    l->type = kLineGap;
    l->gapSize = size;
    l->EnableAllBoxKinds();
    lines.push_back(std::move(l));
    return lines.back().get();
}

void CTextTemplate::EnsureInitialFont()
{
    if (initialFont)
        return;
    initialFont = std::make_unique<CTextFont>();
    initialFont->allowOverride = true;
    initialFont->colour = 0;
}

CTextTemplate CTextTemplate::DefaultScheme()
{
    CTextTemplate t;
    t.name = QStringLiteral("Birth, Marr, Death");
    t.standard = true;
    t.EnsureInitialFont();
    CTextFont bold;
    bold.logFont.lfWeight = 700;
    bold.allowOverride = true;
    t.AddFontLine(bold);
    QString error;
    auto textLine = [&](const QString &text, bool allKinds) {
        CTextTemplateLine l;
        l.CheckText(text, error, nullptr, true, false);
        l.align = 1;
        if (allKinds)
            l.EnableAllBoxKinds();
        return t.AddLine(l);
    };
    textLine(QStringLiteral("%INDI.NAME%"), true);
    t.AddFontLine(CTextFont());
    textLine(QStringLiteral("b. %INDI.BIRT.DATE%"), true);
    textLine(QStringLiteral("m. %FAM.MARR.DATE%"), true);
    textLine(QStringLiteral("d. %INDI.DEAT.DATE%"), true);
    return t;
}
