#pragma once

// What the language engine asks of a language pack's script (lang.qk_lua).
//
// The script is run by the plugin host, a library above this one: it
// registers a CLangPackScriptFactory at start-up (RegisterLanguagePackScripts
// in plugins/), and the engine asks the factory for one CLangPackScript per
// engine. Without a registration no pack has a script and every text stays in
// English. Each operation calls one QK_ global of the script; a missing global
// or a failed call is "no answer" and the engine falls back to its own text.
// UI thread only.

#include "model/values/agevalue.h"

#include <QString>

class CDateNode;
class CQkLanguage;

class CLangPackScript
{
public:
    virtual ~CLangPackScript() = default;

    virtual void LangPackBegin(bool inactive) = 0;
    virtual void LangPackEnd() = 0;
    // flags: 1 bDate, 2 bPlace, 4 bVowel, 8 bPlural, 16 bFemale.
    // 0 translated (text replaced), 2 not translated, 1 no answer.
    virtual int GetMiscellaneousText(QString &text, int flags) = 0;
    // flags: 16 bFemale, 32 bArticle. False only when the call failed or had no
    // answer; a translation replaces value and sets *translated.
    virtual bool GetAttributeValueText(QString &value, int flags, bool *translated) = 0;
    // prepKind 1 "IN", 2 "TO", 3 "FROM", else none; extra may be null.
    virtual bool GetPlaceText(QString &place, bool flag, int prepKind, const QString *extra, bool *changed) = 0;
    // formatName: the date format qualifier's keyword, empty for the default.
    virtual bool GetDateText(bool sentence, const CDateNode &date, const QString &formatName, QString &out) = 0;
    // form 0 "SENTENCE", 1 "ADVERB", 2 "ADJECTIVE", else empty. The script
    // gets a copy of the age (any kind, unset parts as stored).
    virtual bool GetAgeText(int form, const CAgeValue &age, bool flag, const QString &name, QString &out) = 0;
    virtual bool GetAgeRangeText(int form, int minimum, int maximum, bool flag, const QString &name,
                                 QString &out) = 0;
    virtual bool GetFamilyText(bool hasFirst, const QString &first, bool hasSecond, const QString &second,
                               bool shortForm, QString &out) = 0;
    virtual bool GetLifeDatesText(const CDateNode *first, int firstKind, const CDateNode *second, int secondKind,
                                  bool a, bool b, bool c, QString &out) = 0;
    virtual bool GetNthItemAsText(int n, const QString &noun, QString &out) = 0;
    // grammaticalCase 1 objective, 2 possessive, else subjective; sex 0 male, 1 female.
    virtual bool GetPersonText(QString &format, bool flagA, bool flagB, int grammaticalCase, const QString &name,
                               int sex, bool plural, QString &out) = 0;
    virtual bool GetSentenceTemplateWrapper(const QString &inner, const QString &format, const QString &value,
                                            bool flag, QString &out) = 0;
};

class CLangPackScriptFactory
{
public:
    virtual ~CLangPackScriptFactory() = default;
    // Loads the script file of the pack folder and runs it once; null when it
    // cannot be loaded or run. The engine owns the result.
    virtual CLangPackScript *Load(CQkLanguage *engine, const QString &packFolder, const QString &fileName)
    {
        return nullptr;
    }
};
void SetLangPackScriptFactory(CLangPackScriptFactory *factory);   // not owned; null resets
CLangPackScriptFactory &GetLangPackScriptFactory();                // never null
