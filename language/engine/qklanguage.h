#pragma once

// CQkLanguage: the language engine. One per use (a report run, a diagram
// build, a dialog) plus one process-wide current engine for the program's
// displays; each asks the script of one installed language pack for its
// translations and falls back to the program's own English text wherever the
// pack has none. Optionally it marks untranslated texts with a coloured
// highlight so that a pack author can see what is missing.
//
// Ownership: the creator owns the engine and calls LangPackEnd before
// deleting it; the engine owns its pack script and its fact definitions.
// UI thread only.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CDataNode;
class CDateNode;
class CIndRec;
class CLangPackScript;
class CSentenceLanguage;
class CTypeNode;
class CRptSettings;

// One role of a fact definition of a pack.
struct CQkLangRole
{
    QString name;
    QString verb;
    QString sentence;
    QString factTab;
};

// One fact definition of a pack's lang_facts.qkf.
struct CQkLangFact
{
    QString key;
    QString label;
    QString abbreviation;
    QString sentenceTemplate;
    QString eventTab;
    std::vector<CQkLangRole> roles;   // file order

    const CQkLangRole *FindRole(const QString &name) const;
};

// Highlight colours of untranslated texts (R, G, B).
namespace LangColour {
inline constexpr int kLanguageVariant[3] = {153, 255, 153};
inline constexpr int kMiscellaneous[3] = {255, 204, 255};
inline constexpr int kAutomated[3] = {102, 255, 255};
inline constexpr int kAttributeValue[3] = {255, 204, 153};
inline constexpr int kNotesEtc[3] = {255, 255, 174};
inline constexpr int kSentenceOverride[3] = {228, 228, 201};
} // namespace LangColour

class CQkLanguage
{
public:
    // Options in the order of the report settings' "Mark Untrans ..." values.
    struct Marks
    {
        bool factLangVar = false;
        bool misc = false;
        bool plugin = false;
        bool attr = false;
        bool notesEtc = false;
        bool sentenceOverride = false;
    };

    // The engine of an installed pack; null when the pack folder has no
    // lang_main.qka. An engine whose script failed to load is returned too
    // (with showError the user is told).
    static CQkLanguage *Create(const QString &code, const Marks &marks, bool showError);
    virtual ~CQkLanguage();
    CQkLanguage(const CQkLanguage &) = delete;
    CQkLanguage &operator=(const CQkLanguage &) = delete;

    void LangPackBegin();
    void LangPackEnd();

    const QString &Code() const { return m_code; }
    const Marks &GetMarks() const { return m_marks; }
    bool IsInactive() const { return m_inactive; }
    bool HasScript() const { return m_script != nullptr; }
    // The pack has a script that did not load: the engine cannot word what
    // the script should (the Property Box says "(language pack error)").
    bool ScriptFailed() const { return m_scriptFailed; }
    const QString &FactsPath() const { return m_langFactsPath; }

    // Kinds 1 notes etc, 2 sentence override, 3 attribute (only while active), 4 fact variant.
    bool IsOptionOn(int kind) const;
    void HighlightText(QString &text, int kind) const;

    // A program text: true when final (translated or nothing to translate).
    // context: 1 bDate, 2 bPlace, 4 bVowel, 8 bPlural, 16 bFemale.
    bool TranslateMiscText(QString &text, int context = 0, bool mark = false);
    static void NoteUntranslated(const QString &text, QStringList &list);

    bool TranslateAttributeValue(QString &text, int flags, bool mark);
    // The same for a field's value: a woman's attribute is asked with bFemale.
    bool TranslateAttributeValue(QString &text, const CDataNode *field, int flags, bool mark);
    bool TranslateAttributeValueAnySex(QString &text, bool mark);
    // A formatted place text through the script; prepKind 1 in, 2 to, 3 from.
    bool TranslatePlaceText(QString &text, int prepKind);

    // The text of a field in the pack's language (places, dates, names, facts
    // and ages by their kind, any other value as a program text, then as an
    // attribute value).
    void GetValueText(const CDataNode &field, QString *out, bool mark, bool tryAttribute, int format = 0);
    // The same for a fixed-size text: at most size - 1 characters into out,
    // never marked; a place is asked of the pack also while inactive. Returns
    // the length of out (0 when size is 0 or less).
    int GetValueTextBuf(const CDataNode &field, QString *out, int size, int format = 0);
    // A place field through the pack (the place formatted with format, TIDY
    // when 0); prepKind 1 in, 2 to, 3 from. out is set only when translated.
    bool GetPlaceTextString(const CDataNode &place, bool flag, int prepKind, QString *out, int format = 0);
    // A fact type's label (or abbreviation) from the pack; false when empty.
    bool GetFactLabel(const CTypeNode &type, QString *out, bool abbreviation);

    // formatKind: a date format qualifier id (0 the default display text).
    void GetDateText(const CDateNode &date, int formatKind, bool sentence, QString *out);
    // An age worded by the pack. kind 0 "SENTENCE", 1 "ADVERB", 2 "ADJECTIVE".
    // With an age field its value is worded; without one the individual's age
    // at the date is computed from the birth (unless noCompute): an infant for
    // 0 to 0 years, an exact age for n to n, else the range. True when the
    // pack was asked and answered without error; out may still be empty.
    bool GetAgeText(int kind, const CDataNode *age, const CDateNode *date, const CIndRec *individual, bool flag,
                    bool withName, bool noCompute, QString *out);
    bool GetAgeYearsText(int years, bool flag, QString *out);
    bool GetPersonText(QString *out, QString &format, int grammaticalCase, bool flagA, bool flagB,
                       const QString &name, int sex, bool plural);
    bool GetFamilyText(QString *out, bool hasFirst, const QString &firstName, bool hasSecond,
                       const QString &secondName, bool lowerFirst, bool shortForm);
    void GetNthItemText(QString *out, int n, const QString &item);
    // Event kinds 1 estimated, 2 birth, 3 baptism, 4 christening, 5 death, 6 burial, 7 cremation.
    bool GetLifeDatesText(QString *out, const CDateNode *first, int firstKind, const CDateNode *second,
                          int secondKind, bool a, bool b, bool c);
    // A witness's role name replaced by the role's verb text of the fact's
    // definition; false (marked when asked) when the pack has none.
    bool TranslateRoleName(const CDataNode &fact, QString &role);

    // Fact definitions (read once per key).
    const CQkLangFact *GetLangFact(const QString &key);
    QString GetFactTemplate(const QString &factKey, bool eventTab);
    QString GetRoleText(const QString &factKey, const QString &role, bool factTab);
    // Kinds 0 witness, 1 ind-evn, 2 ind-att, 3 fam-evn, 4 fam-att, 5 custom-evn, 6 custom-att.
    QString GetDefaultSentence(int kind) const;

    QString GetTextSchemesFolder(bool trailingSeparator) const;

    // ---- cached phrases and wrappers (langphrases.cpp) ----
    // Caches 0..11 in the order "and", "when", "they", the plural-context
    // pronouns "he", "she", "he/she", the plain pronouns, then "son of",
    // "daughter of", "child of". A cache is filled on first use (translated,
    // or English, marked when untranslated in mode 0) and kept; handed out
    // unmarked while mode is not 0.
    enum { kCachedPhraseCount = 12 };
    void GetCachedPhrase(int cache, const QString &english, QString *out, int context);
    void GetAndWord(QString *out, bool blankBefore, bool blankAfter);
    void GetWhenWord(QString *out, bool blankAfter);
    void GetTheyWord(QString *out);
    // sex 0 male, 1 female, else unknown; pluralContext: the pronoun stands in
    // a plural subject ("he and his wife").
    void GetPronoun(int sex, QString *out, bool pluralContext);
    void GetChildOfPhrase(int sex, QString *out);
    // The optional template part in angle brackets around arg, in the pack's
    // language (see langphrases.h for the parts).
    void WrapOptionalText(QString *out, const QString &arg, bool flag, const QString &templateText, int start1,
                          int length1, int start2, int length2, int angleStart, int angleEnd, bool mark);
    // Replaces before and after by the pack's wrapper of the value.
    void TranslateWrapper(QString *before, QString *after, const QString &arg, const QString &innerText, bool flag);
    // Marks text in the "Untranslated (Miscellaneous)" colour when misc
    // marking is on (or always, with ignoreOption) and mode is 0.
    void MarkMiscUntranslated(QString &text, bool ignoreOption = false) const;
    // The fact definition of a fact type by its key; null for none.
    const CQkLangFact *GetLangFactForType(const QString &factTypeKey)
    {
        return factTypeKey.isEmpty() ? nullptr : GetLangFact(factTypeKey);
    }

    // Report modes: while non-zero no text is marked.
    unsigned mode = 0;
    bool collectUntranslated = false;
    QStringList untranslatedTexts;

private:
    CQkLanguage() = default;
    void LoadScript(bool showError);
    void Mark(QString &text, const int colour[3]) const;
    // The field text of a case (place, date, name, fact, age); false when the
    // case gives none and the common tail decides.
    bool ValueTextByKind(const CDataNode &field, QString *out, bool mark, int format, bool buffer);

    bool m_noMarks = false;   // set while GetValueTextBuf works
    QString m_cachedPhrases[kCachedPhraseCount];

    bool m_inactive = false;
    bool m_scriptFailed = false;
    QString m_code;
    QString m_folder;
    QString m_langMainPath;
    QString m_langFactsPath;
    Marks m_marks;
    std::vector<std::unique_ptr<CQkLangFact>> m_facts;
    std::unique_ptr<CLangPackScript> m_script;
};

// Sets the engine's mode for a scope and puts the previous one back; a null
// engine is allowed.
class CLangModeGuard
{
public:
    CLangModeGuard(CQkLanguage *language, unsigned mode) : m_language(language)
    {
        if (m_language) {
            m_previous = m_language->mode;
            m_language->mode = mode;
        }
    }
    ~CLangModeGuard()
    {
        if (m_language)
            m_language->mode = m_previous;
    }
    CLangModeGuard(const CLangModeGuard &) = delete;
    CLangModeGuard &operator=(const CLangModeGuard &) = delete;

private:
    CQkLanguage *m_language;
    unsigned m_previous = 0;
};

// Date format qualifier keywords by id (1 DAY ... 34 WIFE_AGE_AT); empty for others.
QString LangDateFormatName(int formatKind);

// The engine for a report's options ("Language Id", else the preference
// "Output Language Id"; "0" or empty gives none), with the report's marks.
CQkLanguage *LangCreateForOptions(const CRptSettings &options);
// The engine of a diagram: its "Language Id" (empty: the preference "Output
// Language Id"; "0" or empty after that: none); of the marks only "Mark
// Untrans Notes Etc" is taken.
CQkLanguage *LangCreateForDiagram(const QString &languageId, bool markNotesEtc);
// The process-wide engine of the program's displays (preference "Output
// Language Id"); null when that is empty or the pack is missing.
CQkLanguage *LangGetCurrent();
void LangUnloadCurrent();
// The sentence builder's words and values through an engine (null: none, the
// sentences stay English). Not owned by the engine; the engine outlives it.
std::unique_ptr<CSentenceLanguage> LangSentenceLanguage(CQkLanguage *language);
// A fact's (or witness link's) sentence about the person in the program's
// display language: the current engine's, built in mode 7; English without
// one. False, out empty, when the current pack's script failed to load.
bool LangCurrentFactSentence(const CDataNode *factOrLink, const CIndRec *person, QString *out);
// A field's value text for expressions and queries: its own text, then (with
// an engine) translated as an attribute value without marking.
QString LangFieldValueText(const CDataNode &field, CQkLanguage *language);
// A fact's summary: its label, ": " and its value (the label alone when the
// fact has no value); with an engine the label is the pack's and the value is
// translated as an attribute value, without marking.
QString LangFactSummaryText(const CDataNode &fact, CQkLanguage *language);
// "SRC → TGT", "SRC → ENG", "ENG → TGT" or empty.
QString LangGetTranslationLabel(const QString &targetCode = QString());
QString LangTextSchemesFolder(const QString &code, bool trailingSeparator);

// Engines of reports: registers the report engine's language sink (report
// headings marked for translation go through the report's engine), the
// expression functions' (FactText's dates, places and values) and the record
// classes' (family names, "and", role phrases).
void RegisterReportLanguages();
void UnregisterReportLanguages();
