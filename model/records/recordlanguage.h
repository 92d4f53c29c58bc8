#pragma once

// CRecordLanguageSink: the record classes' texts in a language pack's
// language. Where a caller passes a language engine (CQkLanguage, opaque to
// the model), the record classes ask this sink to word their texts with it;
// the language library registers it. Without a registration, or without an
// engine, every text is the program's English. Nothing the sink gives is
// marked as untranslated: callers write the texts into markup that does not
// carry the marks. UI thread only.

#include <QString>
#include <QStringList>

class CDataNode;
class CDateNode;
class CIndRec;
class CQkLanguage;

class CRecordLanguageSink
{
public:
    virtual ~CRecordLanguageSink() = default;
    // A family's text by the pack: the partners' display texts (has... false
    // for a partner left out), its first letter lower-cased when asked; false
    // when the pack words none.
    virtual bool FamilyText(const CQkLanguage *language, bool hasFirst, const QString &first, bool hasSecond,
                            const QString &second, bool lowerFirst, bool shortForm, QString *out)
    {
        return false;
    }
    // A program text in the language (blanks and a final colon kept); false
    // when it stays untranslated (text unchanged).
    virtual bool TranslateText(const CQkLanguage *language, QString &text) { return false; }
    // "and" between two names, with a blank on each side.
    virtual QString AndWord(const CQkLanguage *language) { return QStringLiteral(" and "); }
    // A format of "%s" conversions filled with args in order, the language's
    // translation of the format taken when it keeps the same conversions.
    // context: 16 the feminine form. The default fills the English format.
    virtual QString FormatTranslated(const CQkLanguage *language, const QString &format, const QStringList &args,
                                     int context);
    // Life dates by the pack: the birth-like and death-like dates (null for
    // none) with their kinds (1 estimated, 2 birth, 3 baptism, 4 christening,
    // 5 death, 6 burial, 7 cremation); false when it words none.
    virtual bool LifeDatesText(const CQkLanguage *language, const CDateNode *first, int firstKind,
                               const CDateNode *second, int secondKind, bool female, bool emptyDash, QString *out)
    {
        return false;
    }
    // A date field's display text in the language (code: the date format, 0
    // or 7 the long form); false when the language words none.
    virtual bool DateText(const CQkLanguage *language, const CDateNode &date, int code, QString *out)
    {
        return false;
    }
    // The person's age at a fact by the pack (as an adjective): the recorded
    // age field or, unless recordedOnly, the age computed at the date; false
    // when it words none.
    virtual bool AgeText(const CQkLanguage *language, const CDataNode *age, const CDateNode *date,
                         const CIndRec &person, bool notFemale, bool recordedOnly, QString *out)
    {
        return false;
    }
};
void SetRecordLanguageSink(CRecordLanguageSink *sink);   // not owned; null resets to the default
CRecordLanguageSink &GetRecordLanguageSink();             // never null
