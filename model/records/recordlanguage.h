#pragma once

// CRecordLanguageSink: the record classes' texts in a language pack's
// language. Where a caller passes a language engine (CQkLanguage, opaque to
// the model), the record classes ask this sink to word their texts with it;
// the language library registers it. Without a registration, or without an
// engine, every text is the program's English. Nothing the sink gives is
// marked as untranslated: callers write the texts into markup that does not
// carry the marks. UI thread only.

#include <QString>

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
};
void SetRecordLanguageSink(CRecordLanguageSink *sink);   // not owned; null resets to the default
CRecordLanguageSink &GetRecordLanguageSink();             // never null
