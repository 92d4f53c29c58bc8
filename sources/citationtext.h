#pragma once

// Citation text generation: a source template's format text turned into the
// text of a citation. A format mixes literal text, separators (, - : ; .),
// field codes ({Name} or {Name:QUALIFIER}), expression codes ({=...}),
// data-reference codes ({%SOUR.TITL%}) and optional groups (<...|...>);
// the generator evaluates it for one citation of one source and applies the
// punctuation rules that make a footnote read well when parts are empty.
// Errors never stop generation: a failing code becomes an error marker part
// "ERROR: *** ... ***" and reading goes on.
//
// The style tags the generator makes itself (italic, bold, underline) carry
// the marker U+0004 in front, so that the final markup encoding lets them
// through and escapes everything else.
//
// Template fields (plain field codes) come through CCitationFieldSink; the
// source templates register it. Without one every plain field code is an
// error marker, as for a source without a template. UI-thread functions.

#include <QString>

class CDataNode;
class CQkLanguage;

// Token kinds of NextCitationToken.
namespace CitationToken {
enum : int { End = 0, Comma = 1, Dash = 2, Colon = 3, Semicolon = 4, Stop = 5, EmptyGroup = 6, Value = 7, Literal = 8 };
}

// Qualifiers of codes: 0 NONE, 1 BOOK, 2 TITLE, 3 REVERSE, 4 YEAR, 5 SURNAME,
// 6 GIVEN, 7 LOCATION.
namespace CitationQualifier {
enum : int { None = 0, Book = 1, Title = 2, Reverse = 3, Year = 4, Surname = 5, Given = 6, Location = 7 };
}

// The template side of plain field codes.
class CCitationFieldSink
{
public:
    virtual ~CCitationFieldSink() = default;
    // The value of the template field named (ignoring case) for the citation
    // or its source, with the qualifier applied (REVERSE, SURNAME, GIVEN,
    // YEAR, LOCATION); empty when the field has no data. False when the
    // template has no such field (or there is no template).
    virtual bool FieldValue(CDataNode *citation, CDataNode *source, CDataNode *templateRecord, const QString &name,
                            int qualifier, CQkLanguage *language, QString *value) = 0;
};
void SetCitationFieldSink(CCitationFieldSink *sink);   // not owned; null resets to the default
CCitationFieldSink &GetCitationFieldSink();             // never null

// One code handler of optional groups.
class CUCodeHandler
{
public:
    virtual ~CUCodeHandler() = default;
    virtual bool HandleCode(const QChar *&cursor, QString &text, bool rich) = 0;
};

// Appends the citation text to out. citation null for source-level texts
// (bibliography, record title); template null without a template; rich for
// markup output (footnotes, bibliography), false for plain text (title).
void FormatCitationText(CDataNode *citation, CDataNode *source, CDataNode *templateRecord, const QString &format,
                        QString &out, bool rich, CQkLanguage *language = nullptr);
// The "Ibid" form of current when it repeats previous (same source and
// format); matched is the in/out count of matching characters. False (out
// empty) when there is no Ibid.
bool FormatReportCitation(CDataNode *previous, CDataNode *current, CDataNode *source, CDataNode *templateRecord,
                          const QString &format, QString &out, int &matched, bool rich, CQkLanguage *language = nullptr);

// The pieces, for template validation and tests.
int NextCitationToken(CDataNode *citation, CDataNode *source, CDataNode *templateRecord, const QChar *&cursor,
                      QString &text, bool rich, CQkLanguage *language);
bool FormatFieldCode(CDataNode *citation, CDataNode *source, CDataNode *templateRecord, const QChar *&cursor,
                     QString &text, bool rich, CQkLanguage *language);
bool FormatExpressionCode(CDataNode *citation, CDataNode *source, const QChar *&cursor, QString &text,
                          bool rich, CQkLanguage *language);
bool FormatDataRefCode(CDataNode *citation, CDataNode *source, const QChar *&cursor, QString &text, bool rich,
                       CQkLanguage *language);
bool FormatOptionalGroup(const QChar *&cursor, QString &out, bool &hasValue, CUCodeHandler &handler, bool rich,
                         CQkLanguage *language, bool alternative = false);
int ParseCodeQualifier(const QChar *&cursor);
// Styles the value by the qualifier's preference flags (BOOK, TITLE).
void ApplyQualifierStyle(QString &value, int qualifier);
void ApplyCitationStyle(QString &value, int flags);
bool EndsWithSentencePunctuation(const QString &text);
