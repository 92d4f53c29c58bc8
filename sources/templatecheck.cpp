#include "sources/templatecheck.h"

#include "sources/citationtext.h"
#include "sources/srctemplates.h"

namespace {

bool TcAtEnd(const QChar *p) { return p->isNull(); }

// A code at "{": the token's code and qualifier; the cursor ends after "}".
bool TcScanCode(const QChar *&cursor, QString *code, QString *qualifier)
{
    code->clear();
    qualifier->clear();
    const QChar *start = cursor;
    // An expression or data reference; a lone "=" or "%" is an ordinary code.
    if ((cursor[1] == u'=' || cursor[1] == u'%') && cursor[2] != u'}' && !TcAtEnd(cursor + 2)) {
        QString text;
        const QChar *p = cursor;
        const bool ok = cursor[1] == u'='
            ? FormatExpressionCode(nullptr, nullptr, p, text, false, nullptr)
            : FormatDataRefCode(nullptr, nullptr, p, text, false, nullptr);
        if (!ok || *p != u'}')
            return false;
        if (cursor[1] == u'=') {
            *code = QString(start + 1, int(p - start - 1));
        } else {
            const QChar *second = start + 2;
            while (*second != u'%')
                ++second;
            *code = QString(start + 1, int(second - start));
        }
        cursor = p + 1;
        return true;
    }
    const QChar *p = cursor + 1;
    while (!TcAtEnd(p) && *p != u':' && *p != u'}')
        code->append(*p++);
    if (*p == u':') {
        ++p;
        while (!TcAtEnd(p) && *p != u'}')
            qualifier->append(*p++);
    }
    if (*p != u'}')
        return false;
    cursor = p + 1;
    return true;
}

} // namespace

bool ScanTemplateToken(const QChar *&cursor, int *kind, QString *code, QString *qualifier)
{
    code->clear();
    qualifier->clear();
    if (*cursor == u'<') {
        *kind = TemplateToken::Group;
        const QChar *start = ++cursor;
        int depth = 1;
        while (!TcAtEnd(cursor)) {
            const QChar c = *cursor;
            if (c == u'\\') {
                cursor += TcAtEnd(cursor + 1) ? 1 : 2;
                continue;
            }
            if (c == u'{') {
                QString innerCode, innerQualifier;
                if (!TcScanCode(cursor, &innerCode, &innerQualifier))
                    return false;
                continue;
            }
            if (c == u'<') {
                ++depth;
            } else if (c == u'>' && --depth == 0) {
                *code = QString(start, int(cursor - start));
                ++cursor;
                return true;
            }
            ++cursor;
        }
        return false;
    }
    if (*cursor == u'{') {
        *kind = TemplateToken::Code;
        return TcScanCode(cursor, code, qualifier);
    }
    *kind = TemplateToken::Literal;
    while (!TcAtEnd(cursor) && *cursor != u'<' && *cursor != u'{') {
        if (*cursor == u'\\' && !TcAtEnd(cursor + 1)) {
            code->append(cursor[1]);
            cursor += 2;
            continue;
        }
        code->append(*cursor++);
    }
    return true;
}

bool IsStyleQualifier(const QString &qualifier)
{
    return qualifier == QLatin1String("BOOK") || qualifier == QLatin1String("TITLE");
}

bool IsQualifierValidForFieldType(const CSrcTemplateDefField *field, const QString &qualifier)
{
    if (!field)
        return false;
    switch (field->type) {
    case SrtFieldKind::Text: return IsStyleQualifier(qualifier);
    case SrtFieldKind::Name:
        return qualifier == QLatin1String("REVERSE") || qualifier == QLatin1String("SURNAME")
            || qualifier == QLatin1String("GIVEN");
    case SrtFieldKind::Date: return qualifier == QLatin1String("YEAR");
    case SrtFieldKind::Repository: return qualifier == QLatin1String("LOCATION");
    default: return false;
    }
}

bool CheckTemplateCodes(const CSrcTemplateDef &def, const QString &format, bool allowStyle,
                        bool allowCitationFields, QString &errors)
{
    const QChar *cursor = format.constData();
    while (!TcAtEnd(cursor)) {
        int kind = 0;
        QString code, qualifier;
        const bool read = ScanTemplateToken(cursor, &kind, &code, &qualifier);
        if (!read) {
            errors += QStringLiteral("\r\nInvalid expression");
            break;
        }
        if (kind == TemplateToken::Group) {
            if (!CheckTemplateCodes(def, code, allowStyle, allowCitationFields, errors))
                break;
            continue;
        }
        if (kind != TemplateToken::Code)
            continue;
        const CSrcTemplateDefField *field = def.FindFieldByCode(code);
        if (!field) {
            if (code.size() >= 2 && (code.at(0) == u'%' || code.at(0) == u'='))
                continue;
            errors += QStringLiteral("\r\nCode not found: ") + code;
            continue;
        }
        if (field->citation && !allowCitationFields)
            errors += QStringLiteral("\r\nCitation field code not valid in this context: ") + code;
        if (qualifier.isEmpty())
            continue;
        if (!IsQualifierValidForFieldType(field, qualifier))
            errors += QStringLiteral("\r\nInvalid qualifier: \"%1\"").arg(qualifier);
        else if (IsStyleQualifier(qualifier) && !allowStyle)
            errors += QStringLiteral("\r\nStyle qualifier not valid in this context: \"%1\"").arg(qualifier);
    }
    return errors.isEmpty();
}

bool CheckTemplateFormats(const CSrcTemplateDef &def, QString &errors)
{
    const struct
    {
        const QString &format;
        const char *label;
        bool style, citation;
    } formats[] = {{def.title, "Record Title Errors: ", false, false},
                   {def.bibliography, "Bibliography Errors: ", true, false},
                   {def.footnote, "Footnote Errors: ", true, true},
                   {def.shortFootnote, "Short Footnote Errors: ", true, true}};
    bool ok = true;
    for (const auto &f : formats) {
        QString own;
        if (CheckTemplateCodes(def, f.format, f.style, f.citation, own))
            continue;
        if (!errors.isEmpty())
            errors += QStringLiteral("\r\n");
        errors += QLatin1String(f.label) + own;
        ok = false;
    }
    return ok;
}
