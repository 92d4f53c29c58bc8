#pragma once

// How the report engine reaches the language engine, a library above it: the
// language library registers this sink at start-up (RegisterReportLanguages).
// Without a registration reports are written in English. UI thread only.

#include "model/facts/factsentence.h"

#include <QString>
#include <QStringList>

#include <memory>

class CDataNode;
class CIndRec;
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
    // A program text (a heading, a label) in the report's language; the text
    // is left as it is when untranslated. With mark, an untranslated text
    // comes back marked (U+0004 and a default-highlight tag) when the
    // report's options ask for it: only for texts that go through KwtEncode.
    virtual void TranslateText(CQkLanguage *language, QString &text, bool mark = false) {}
    // A fact's label in the report's language: the pack's label of the fact
    // type, or for a witness link (type id 3157) the witness's role through
    // the pack's role verbs. The English label comes back, marked when the
    // options ask for it, where the pack has none. False when the sink does
    // not word fact labels (the report then uses the program's label).
    virtual bool FactLabel(CQkLanguage *language, const CDataNode &fact, QString *out) { return false; }
    // The phrase layer's words, through the engine's cached phrases: "son of",
    // "daughter of" or "child of" by sex (0 male, 1 female, else unknown),
    // without blanks; " and " with a blank on each side; the lead-in of a
    // children list ("  He and " + the formatted "%s had the following
    // children:"). Without a registration, English. With mark, the words and
    // the format the pack does not translate come back marked (when the
    // report's options ask for it): only for texts written through KwtEncode.
    virtual QString ChildOfPhrase(CQkLanguage *language, int sex)
    {
        return sex == 0 ? QStringLiteral("son of") : sex == 1 ? QStringLiteral("daughter of") : QStringLiteral("child of");
    }
    virtual QString AndWord(CQkLanguage *language) { return QStringLiteral(" and "); }
    // The subject pronoun for a person of the sex: "he", "she" or "he/she".
    virtual QString Pronoun(CQkLanguage *language, int sex)
    {
        return sex == 0 ? QStringLiteral("he") : sex == 1 ? QStringLiteral("she") : QStringLiteral("he/she");
    }
    virtual QString ChildrenIntro(CQkLanguage *language, int sex, const QString &partnerText, bool mark = false)
    {
        return (sex == 0 ? QStringLiteral("  He and ") : sex == 1 ? QStringLiteral("  She and ") : QStringLiteral("  He/she and ")) +
               QStringLiteral("%1 had the following children:").arg(partnerText);
    }
    // A person's life dates ("1850-1910") in the language: the pack's text
    // for the birth (or baptism, christening) and death (or burial,
    // cremation) dates; false when the pack gives none (the program's text,
    // which the sink may mark as untranslated in out, is then used).
    virtual bool LifeDatesText(CQkLanguage *language, const CIndRec &person, QString *out) { return false; }
    // The sentence builder's words and values in the language (the pack's
    // templates, pronouns, dates, places, ages); null: English sentences.
    virtual std::unique_ptr<CSentenceLanguage> SentenceLanguage(CQkLanguage *language) { return nullptr; }
    // A shared value of a data list in the language: kind 0 a place text,
    // 1 an attribute value (occupation, religion, caste, origin), 2 a
    // program text (source type, address). As it is when untranslated.
    virtual QString ValueText(CQkLanguage *language, int kind, const QString &text) { return text; }
    // A format through the phrase layer's check (the translation kept only
    // with exactly the format's conversions); false when the sink has no such
    // check and the report's own rule applies. With mark, a format the pack
    // does not translate (or whose translation is refused) comes back marked
    // in the "Untranslated (Miscellaneous)" colour when the options ask for
    // it: only for texts written through KwtEncode.
    virtual bool FormatTranslated(CQkLanguage *language, const QString &format, const QStringList &args, QString *out,
                                  bool mark = false)
    {
        return false;
    }
};
void SetRptLanguageSink(CRptLanguageSink *sink);   // not owned; null resets
CRptLanguageSink &GetRptLanguageSink();             // never null

// A numbered label in the language: the format ("Marriage (%d)", "Child %d:
// %s") is translated and the translation used when it has the same
// placeholders in the same order, else the format itself; then the
// placeholders (%s, %d, %i, %u, with flags or widths) are filled with the
// arguments in order and "%%" becomes "%". English without a language. With
// mark, an untranslated format comes back marked as the options ask (see
// CRptLanguageSink::FormatTranslated).
QString LangFormatTranslated(const QString &format, const QStringList &args, CQkLanguage *language,
                             bool mark = false);
