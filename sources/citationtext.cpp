#include "sources/citationtext.h"

#include "model/records/srcrec.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "query/qkdataexpr.h"
#include "richtext/kwtwriters.h"
#include "sources/exprsinks.h"

namespace {

const QChar kCiteMarker(0x0004);

class CNoCitationFields final : public CCitationFieldSink
{
public:
    bool FieldValue(CDataNode *, CDataNode *, CDataNode *, const QString &, int, CQkLanguage *, QString *) override
    {
        return false;
    }
};
CNoCitationFields g_noCitationFields;
CCitationFieldSink *g_citationFields = &g_noCitationFields;   // not owned

bool CiteAtEnd(const QChar *p) { return p->isNull(); }

QString CiteTranslate(const QString &text, CQkLanguage *language)
{
    if (!language || text.isEmpty())
        return text;
    return GetSourceCitationSink().TranslateMiscText(language, text);
}

// Removes backslash escapes (a backslash keeps the next character; one at the end goes).
QString CiteRemoveEscapes(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\')) {
            if (i + 1 < text.size())
                out.append(text.at(++i));
            continue;
        }
        out.append(text.at(i));
    }
    return out;
}

void CiteTrimTrailingSpace(QString &out)
{
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
}

void CiteEnsureTrailingSpace(QString &out)
{
    if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')))
        out.append(QLatin1Char(' '));
}

// Moves the cursor past the next occurrence of c (to the end when none).
void CiteSkipPast(const QChar *&cursor, QChar c)
{
    while (!CiteAtEnd(cursor) && *cursor != c)
        ++cursor;
    if (!CiteAtEnd(cursor))
        ++cursor;
}

// The plain field codes of the groups at the top level of one format.
class CUCitationHandler final : public CUCodeHandler
{
public:
    CUCitationHandler(CDataNode *citation, CDataNode *source, CDataNode *templateRecord, CQkLanguage *language)
        : m_citation(citation), m_source(source), m_template(templateRecord), m_language(language) {}
    bool HandleCode(const QChar *&cursor, QString &text, bool rich) override
    {
        return FormatFieldCode(m_citation, m_source, m_template, cursor, text, rich, m_language);
    }

private:
    CDataNode *m_citation, *m_source, *m_template;   // not owned
    CQkLanguage *m_language;                         // not owned
};

} // namespace

void SetCitationFieldSink(CCitationFieldSink *sink)
{
    g_citationFields = sink ? sink : &g_noCitationFields;
}

CCitationFieldSink &GetCitationFieldSink()
{
    return *g_citationFields;
}

// ---------------------------------------------------------------------------
// Styles and punctuation

void ApplyCitationStyle(QString &value, int flags)
{
    if (value.isEmpty())
        return;
    if (flags & 8)
        value = value.toUpper();
    if (flags & 0x10)
        value = QLatin1Char('\'') + value + QLatin1Char('\'');
    else if (flags & 0x20)
        value = QLatin1Char('"') + value + QLatin1Char('"');
    auto wrap = [&](const char *open, const char *close) {
        value = kCiteMarker + QLatin1String(open) + value + kCiteMarker + QLatin1String(close);
    };
    if (flags & 4)
        wrap("<u>", "</u>");
    if (flags & 2)
        wrap("<b>", "</b>");
    if (flags & 1)
        wrap("<i>", "</i>");
}

void ApplyQualifierStyle(QString &value, int qualifier)
{
    if (qualifier == CitationQualifier::Book)
        ApplyCitationStyle(value, Prefs::reportFootnoteStyleBook);
    else if (qualifier == CitationQualifier::Title)
        ApplyCitationStyle(value, Prefs::reportFootnoteStyleTitle);
}

bool EndsWithSentencePunctuation(const QString &text)
{
    qsizetype i = text.size();
    while (i > 0) {
        const QChar c = text.at(i - 1);
        if (c == QLatin1Char(' ') || c == kCiteMarker || c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            --i;
            continue;
        }
        if (c == QLatin1Char('>')) {
            bool skipped = false;
            for (const char *tag : {"</u>", "</i>", "</b>", "</s>", "</caps>"}) {
                const qsizetype n = qsizetype(strlen(tag));
                if (i >= n && QStringView(text).mid(i - n, n) == QLatin1String(tag)) {
                    i -= n;
                    skipped = true;
                    break;
                }
            }
            if (skipped)
                continue;
            return false;
        }
        return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
    }
    return false;
}

int ParseCodeQualifier(const QChar *&cursor)
{
    static const char *const table[] = {"NONE", "BOOK", "TITLE", "REVERSE", "YEAR", "SURNAME", "GIVEN", "LOCATION"};
    if (*cursor == QLatin1Char(':'))
        ++cursor;
    QString q;
    while (!CiteAtEnd(cursor) && *cursor != QLatin1Char('}'))
        q.append(*cursor++);
    if (q.isEmpty())
        return 0;
    for (int i = 0; i < 8; ++i)
        if (QLatin1String(table[i]).startsWith(q, Qt::CaseInsensitive))
            return i;
    return 0;
}

// ---------------------------------------------------------------------------
// Codes

bool FormatFieldCode(CDataNode *citation, CDataNode *source, CDataNode *templateRecord, const QChar *&cursor,
                     QString &text, bool rich, CQkLanguage *language)
{
    text.clear();
    if (cursor[1] == QLatin1Char('%'))
        return FormatDataRefCode(citation, source, cursor, text, rich, language);
    if (cursor[1] == QLatin1Char('='))
        return FormatExpressionCode(citation, source, cursor, text, rich, language);
    const QChar *start = cursor;
    const QChar *p = cursor + 1;
    QString name;
    while (!CiteAtEnd(p) && *p != QLatin1Char(':') && *p != QLatin1Char('}'))
        name.append(*p++);
    int qualifier = 0;
    if (*p == QLatin1Char(':'))
        qualifier = ParseCodeQualifier(p);
    if (*p != QLatin1Char('}')) {
        cursor = start;
        return false;
    }
    if (!rich && (qualifier == CitationQualifier::Book || qualifier == CitationQualifier::Title))
        qualifier = CitationQualifier::None;
    if (!templateRecord && &GetCitationFieldSink() == &g_noCitationFields) {
        cursor = p;
        return false;
    }
    QString value;
    if (!GetCitationFieldSink().FieldValue(citation, source, templateRecord, name.trimmed(), qualifier, language,
                                           &value)) {
        cursor = p;
        return false;
    }
    ApplyQualifierStyle(value, qualifier);
    text = value;
    cursor = p;
    return true;
}

bool FormatExpressionCode(CDataNode *citation, CDataNode *source, const QChar *&cursor, QString &text, bool rich,
                          CQkLanguage *language)
{
    text.clear();
    const QChar *brace = cursor;        // on "{"
    const QChar *eq = cursor + 1;       // on "="
    const QString rest = QString(eq);
    CQkDataExpr expr;
    int stop = -1;
    const bool parsed = expr.ParseExpression(rest, &stop);
    const QChar *after = (parsed && stop >= 0) ? eq + stop : nullptr;
    if (!parsed || !after || (*after != QLatin1Char('}') && *after != QLatin1Char(':'))) {
        const QChar *p = eq;
        while (!CiteAtEnd(p) && *p != QLatin1Char('}'))
            ++p;
        text = QString(brace, int(p - brace));
        cursor = p;
        return false;
    }
    int qualifier = 0;
    const QChar *p = after;
    if (*p == QLatin1Char(':'))
        qualifier = ParseCodeQualifier(p);
    if (*p != QLatin1Char('}')) {
        cursor = p;
        return false;
    }
    cursor = p;
    if (!source) {
        text = QString(eq, int(p - eq));
        return true;
    }
    if (!rich && (qualifier == CitationQualifier::Book || qualifier == CitationQualifier::Title))
        qualifier = CitationQualifier::None;
    CQkExprSinkSourceFormat sink(citation, source);
    QString value = expr.GetText(source, &sink);
    if (!value.isEmpty()) {
        value = CiteTranslate(value, language);
        ApplyQualifierStyle(value, qualifier);
    }
    text = value;
    return true;
}

bool FormatDataRefCode(CDataNode *citation, CDataNode *source, const QChar *&cursor, QString &text, bool rich,
                       CQkLanguage *language)
{
    text.clear();
    const QChar *first = cursor + 1;   // on "%"
    const QChar *p = first + 1;
    while (!CiteAtEnd(p) && *p != QLatin1Char('%'))
        ++p;
    if (CiteAtEnd(p)) {
        cursor = p;
        return false;
    }
    const QString reference(first, int(p - first) + 1);
    ++p;
    while (*p == QLatin1Char(' '))
        ++p;
    int qualifier = 0;
    if (*p == QLatin1Char(':'))
        qualifier = ParseCodeQualifier(p);
    if (*p != QLatin1Char('}')) {
        cursor = p;
        return false;
    }
    cursor = p;
    if (!rich && (qualifier == CitationQualifier::Book || qualifier == CitationQualifier::Title))
        qualifier = CitationQualifier::None;
    CQkDataExpr expr;
    if (!expr.ParseDataRef(reference)) {
        text = reference;
        return false;
    }
    if (!source) {
        text = reference;
        return true;
    }
    CQkExprSinkSourceFormat sink(citation, source);
    QString value = expr.GetText(source, &sink);
    if (!value.isEmpty())
        ApplyQualifierStyle(value, qualifier);
    text = value;
    return true;
}

// ---------------------------------------------------------------------------
// Optional groups

bool FormatOptionalGroup(const QChar *&cursor, QString &out, bool &hasValue, CUCodeHandler &handler, bool rich,
                         CQkLanguage *language, bool alternative)
{
    out.clear();
    hasValue = false;
    const QChar *groupStart = cursor;
    // A style tag written as a group.
    if (!alternative && rich) {
        for (const char *tag : {"<b>", "<i>", "<u>", "</b>", "</i>", "</u>"}) {
            qsizetype n = 0;
            while (tag[n] && cursor[n] == QLatin1Char(tag[n]))
                ++n;
            if (!tag[n]) {
                out = kCiteMarker + QLatin1String(tag);
                cursor += n - 1;   // on the ">"
                return true;
            }
        }
    }
    QString prefix, body, pending, segment;
    auto flushSegment = [&](bool translate) {
        if (segment.isEmpty())
            return;
        pending += translate ? CiteTranslate(segment, language) : segment;
        segment.clear();
    };
    auto takeValue = [&](const QString &value) {
        if (!hasValue) {
            prefix += pending;
            pending.clear();
            body = value;
            hasValue = true;
        } else if (!value.isEmpty()) {
            if (!body.isEmpty())
                body += pending;
            body += value;
        }
        pending.clear();
    };
    // Before a code or an inner group: the text so far, translated, and with
    // no value yet, all of it belongs to the prefix.
    auto flushBeforeValue = [&] {
        flushSegment(true);
        if (!hasValue) {
            prefix += pending;
            pending.clear();
        }
    };
    // An unfinished group is output as written, from its opening character.
    auto failUnfinished = [&] {
        out = QString(groupStart, int(cursor - groupStart));
        return false;
    };
    ++cursor;   // past "<" or "|"
    for (;;) {
        if (CiteAtEnd(cursor)) {
            flushSegment(false);
            return failUnfinished();
        }
        const QChar c = *cursor;
        if (c == QLatin1Char('\\')) {
            if (CiteAtEnd(cursor + 1)) {
                ++cursor;
                continue;   // an unterminated group
            }
            segment.append(cursor[1]);
            cursor += 2;
            continue;
        }
        if (c == QLatin1Char('{')) {
            flushBeforeValue();
            QString value;
            if (!handler.HandleCode(cursor, value, rich))
                return failUnfinished();
            ++cursor;   // past "}"
            takeValue(value);
            continue;
        }
        if (c == QLatin1Char('<')) {
            flushBeforeValue();
            QString inner;
            bool innerValue = false;
            if (!FormatOptionalGroup(cursor, inner, innerValue, handler, rich, language, false))
                return failUnfinished();
            ++cursor;   // past the inner ">"
            if (innerValue)
                takeValue(inner);
            else if (hasValue)
                pending += inner;
            else
                prefix += inner;
            continue;
        }
        if (c == QLatin1Char('>') || c == QLatin1Char('|')) {
            flushSegment(true);
            QString result;
            if (hasValue)
                result = body.isEmpty() ? QString() : prefix + body + pending;
            else if (alternative) {
                result = prefix + pending;
                hasValue = !result.isEmpty();
            }
            if (c == QLatin1Char('|')) {
                QString alt;
                bool altValue = false;
                if (!FormatOptionalGroup(cursor, alt, altValue, handler, rich, language, true)
                    || *cursor != QLatin1Char('>')) {
                    out = result;
                    return false;
                }
                if (result.isEmpty()) {
                    result = alt;
                    if (altValue)
                        hasValue = true;
                }
            }
            out = result;
            return true;   // the cursor is on ">"
        }
        segment.append(c);
        ++cursor;
    }
}

// ---------------------------------------------------------------------------
// Tokens and assembly

int NextCitationToken(CDataNode *citation, CDataNode *source, CDataNode *templateRecord, const QChar *&cursor,
                      QString &text, bool rich, CQkLanguage *language)
{
    text.clear();
    while (*cursor == QLatin1Char(' '))
        ++cursor;
    if (CiteAtEnd(cursor))
        return CitationToken::End;
    switch (cursor->unicode()) {
    case ',': ++cursor; return CitationToken::Comma;
    case '-': ++cursor; return CitationToken::Dash;
    case ':': ++cursor; return CitationToken::Colon;
    case ';': ++cursor; return CitationToken::Semicolon;
    case '.': ++cursor; return CitationToken::Stop;
    default: break;
    }
    if (*cursor == QLatin1Char('<')) {
        CUCitationHandler handler(citation, source, templateRecord, language);
        bool hasValue = false;
        QString value;
        if (FormatOptionalGroup(cursor, value, hasValue, handler, rich, language, false)) {
            ++cursor;
            // Style tags vanish from plain text; "<caps>" always does.
            if (!rich && !hasValue)
                value.clear();
            text = value;
            return hasValue ? CitationToken::Value : CitationToken::EmptyGroup;
        }
        text = QStringLiteral("ERROR: *** ") + value + QStringLiteral(" ***");
        CiteSkipPast(cursor, QLatin1Char('>'));
        return CitationToken::Value;
    }
    if (*cursor == QLatin1Char('{')) {
        QString value;
        if (FormatFieldCode(citation, source, templateRecord, cursor, value, rich, language)) {
            ++cursor;
            text = value;
            return CitationToken::Value;
        }
        text = QStringLiteral("ERROR: *** ") + value + QStringLiteral(" ***");
        CiteSkipPast(cursor, QLatin1Char('}'));
        return CitationToken::Value;
    }
    QString literal;
    while (!CiteAtEnd(cursor)) {
        const QChar c = *cursor;
        if (c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(':')
            || c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('<'))
            break;
        if (c == QLatin1Char('\\')) {
            if (CiteAtEnd(cursor + 1)) {
                ++cursor;
                break;
            }
            literal.append(c);
            literal.append(cursor[1]);
            cursor += 2;
            continue;
        }
        literal.append(c);
        ++cursor;
    }
    text = CiteTranslate(CiteRemoveEscapes(literal), language);
    return CitationToken::Literal;
}

void FormatCitationText(CDataNode *citation, CDataNode *source, CDataNode *templateRecord, const QString &format,
                        QString &out, bool rich, CQkLanguage *language)
{
    bool havePart = false;
    int separator = 0;
    const QChar *cursor = format.constData();
    QString text;
    for (;;) {
        const int kind = NextCitationToken(citation, source, templateRecord, cursor, text, rich, language);
        if (kind == CitationToken::End)
            break;
        switch (kind) {
        case CitationToken::Comma:
        case CitationToken::Dash:
        case CitationToken::Colon:
            if (havePart && !separator)
                separator = kind;
            break;
        case CitationToken::Semicolon:
        case CitationToken::Stop: {
            const QChar mark = kind == CitationToken::Semicolon ? QLatin1Char(';') : QLatin1Char('.');
            if (havePart && !(kind == CitationToken::Stop && EndsWithSentencePunctuation(out))) {
                if (out.endsWith(QLatin1Char(' ')))
                    out[out.size() - 1] = mark;
                else
                    out.append(mark);
            }
            havePart = false;
            separator = 0;
            break;
        }
        default:
            if (text.isEmpty())
                break;
            if (havePart) {
                switch (separator) {
                // A comma or colon follows the last part closely, as a
                // semicolon or full stop does: a literal's trailing blank
                // before a part that came out empty ("register <{Years}>,")
                // would stand before it.
                case CitationToken::Comma: CiteTrimTrailingSpace(out); out += QStringLiteral(", "); break;
                case CitationToken::Colon: CiteTrimTrailingSpace(out); out += QStringLiteral(": "); break;
                case CitationToken::Dash: CiteEnsureTrailingSpace(out); out += QStringLiteral("- "); break;
                default: CiteEnsureTrailingSpace(out); break;
                }
            } else if (!out.isEmpty() && !out.endsWith(QLatin1Char(' '))) {
                out.append(QLatin1Char(' '));
            }
            out += text;
            separator = 0;
            havePart = true;
            break;
        }
    }
    if (rich)
        KwtEncodeCitationText(out);
}

bool FormatReportCitation(CDataNode *previous, CDataNode *current, CDataNode *source, CDataNode *templateRecord,
                          const QString &format, QString &out, int &matched, bool rich, CQkLanguage *language)
{
    out.clear();
    if (!previous || !current || !source)
        return false;
    const QChar *a = format.constData();
    const QChar *b = format.constData();
    const QChar *resume = format.constData();
    QString ta, tb, tags;
    int count = 0;
    for (;;) {
        const int ka = NextCitationToken(current, source, templateRecord, a, ta, rich, language);
        const int kb = NextCitationToken(previous, source, templateRecord, b, tb, rich, language);
        if (ka == 0 || kb == 0 || ka != kb || ta != tb)
            break;
        if (ka == CitationToken::EmptyGroup) {
            tags += ta;
        } else if (ka == CitationToken::Value || ka == CitationToken::Literal) {
            if (matched > 0 && count + ta.size() > matched)
                break;
            count += int(ta.size());
        }
        resume = a;
    }
    if (count < 4 || (matched > 0 && count != matched))
        return false;
    // The bridge: the format's own text up to the next code or group.
    const QChar *p = resume;
    QString bridge;
    while (!CiteAtEnd(p) && *p != QLatin1Char('{') && *p != QLatin1Char('<')) {
        if (*p == QLatin1Char('\\') && !CiteAtEnd(p + 1)) {
            bridge.append(*p++);
        }
        bridge.append(*p++);
    }
    QString rest;
    FormatCitationText(current, source, templateRecord, QString(p), rest, rich, language);
    const QString pick = !bridge.isEmpty() ? bridge : tags;
    QString ibid;
    const QChar first = pick.isEmpty() ? QChar() : pick.at(0);
    if (first == QLatin1Char(' ') || first == QLatin1Char(',') || first == QLatin1Char(':') || first == QLatin1Char(';'))
        ibid = QStringLiteral("Ibid.");
    else if (first == QLatin1Char('.'))
        ibid = QStringLiteral("Ibid");
    else
        ibid = QStringLiteral("Ibid. ");
    QString plainTags = tags;
    plainTags.remove(kCiteMarker);
    out = ibid + bridge + plainTags + rest;
    matched = count;
    return true;
}
