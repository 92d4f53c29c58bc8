#pragma once

// How the report engine reaches the language engine, a library above it: the
// language library registers this sink at start-up (RegisterReportLanguages).
// Without a registration reports are written in English. UI thread only.

#include <QString>
#include <QStringList>

class CQkLanguage;
class CRptSettings;

class CRptLanguageSink
{
public:
    virtual ~CRptLanguageSink() = default;
    // The engine for a report's options, or null (English). The report gives
    // it back through ReleaseLanguage when its generation ends.
    virtual CQkLanguage *CreateForReport(const CRptSettings &options) { return nullptr; }
    virtual void ReleaseLanguage(CQkLanguage *language) {}
    // A program text (a heading) in the report's language; the text is left
    // as it is when untranslated.
    virtual void TranslateText(CQkLanguage *language, QString &text) {}
};
void SetRptLanguageSink(CRptLanguageSink *sink);   // not owned; null resets
CRptLanguageSink &GetRptLanguageSink();             // never null

// A numbered label in the language: the format ("Marriage (%d)", "Child %d:
// %s") is translated and the translation used when it has the same
// placeholders in the same order, else the format itself; then the
// placeholders (%s, %d, %i, %u, with flags or widths) are filled with the
// arguments in order and "%%" becomes "%". English without a language.
QString LangFormatTranslated(const QString &format, const QStringList &args, CQkLanguage *language);
