#pragma once

// Checks of a template definition's four formats before it is saved: every
// code in braces must name a field of the definition (or be an expression or
// data reference that parses), qualifiers must suit the field's type, style
// qualifiers and citation fields only where they make sense. The result is
// one text listing every error, grouped by format, each line starting with
// "\r\n". UI-thread functions; the definition is never changed.

#include <QString>

class CSrcTemplateDef;
class CSrcTemplateDefField;

namespace TemplateToken {
enum : int { Literal = 0, Code = 1, Group = 2 };
}

// Reads the next token and moves the cursor past it. Literal text runs to the
// next "<" or "{"; a code's text is what stands between the braces up to ":"
// (the qualifier is the rest, as written); a group's text is what stands
// between its "<" and ">". False when a code or group is not closed.
bool ScanTemplateToken(const QChar *&cursor, int *kind, QString *code, QString *qualifier);
// Checks one format; appends one line per error. True when errors is empty afterwards.
bool CheckTemplateCodes(const CSrcTemplateDef &def, const QString &format, bool allowStyle,
                        bool allowCitationFields, QString &errors);
// Checks the four formats; appends a group per failing format. True when none failed.
bool CheckTemplateFormats(const CSrcTemplateDef &def, QString &errors);
// Upper-case qualifiers a field type accepts (Text: BOOK TITLE; Name: REVERSE
// SURNAME GIVEN; Date: YEAR; Repository: LOCATION).
bool IsQualifierValidForFieldType(const CSrcTemplateDefField *field, const QString &qualifier);
bool IsStyleQualifier(const QString &qualifier);
