#pragma once

// CQkPluginLanguage: the script of a language pack (lang.qk_lua) as the
// language engine asks it for translations. Each operation calls one QK_
// global of the script; a missing global is no answer, silently; a failed
// call asks "Stop calling plugin?", and Yes silences the script for the
// object's life. Owned by its language engine. UI thread only.

#include "plugins/host/qkplugin.h"

#include "language/engine/langpackscript.h"

class CQkPluginLanguage : public CQkPlugin, public CLangPackScript
{
public:
    CQkPluginLanguage(CQkLanguage *engine, const QString &fileName, const QString &packFolder);
    ~CQkPluginLanguage() override;

    void LangPackBegin(bool inactive) override;
    void LangPackEnd() override;
    int GetMiscellaneousText(QString &text, int flags) override;
    bool GetAttributeValueText(QString &value, int flags, bool *translated) override;
    bool GetPlaceText(QString &place, bool flag, int prepKind, const QString *extra, bool *changed) override;
    bool GetDateText(bool sentence, const CDateNode &date, const QString &formatName, QString &out) override;
    bool GetAgeText(int form, const CAgeValue &age, bool flag, const QString &name, QString &out) override;
    bool GetAgeRangeText(int form, int minimum, int maximum, bool flag, const QString &name,
                         QString &out) override;
    bool GetFamilyText(bool hasFirst, const QString &first, bool hasSecond, const QString &second, bool shortForm,
                       QString &out) override;
    bool GetLifeDatesText(const CDateNode *first, int firstKind, const CDateNode *second, int secondKind, bool a,
                          bool b, bool c, QString &out) override;
    bool GetNthItemAsText(int n, const QString &noun, QString &out) override;
    bool GetPersonText(QString &format, bool flagA, bool flagB, int grammaticalCase, const QString &name, int sex,
                       bool plural, QString &out) override;
    bool GetSentenceTemplateWrapper(const QString &inner, const QString &format, const QString &value, bool flag,
                                    QString &out) override;

    bool StopCalling() const { return m_stopCalling; }

private:
    // Pushes the global when it is a function; false (nothing pushed) otherwise or when silenced.
    bool BeginCall(const char *function);
    // lua_pcall; a failure reports and pops the error. True when it succeeded.
    bool Call(const char *function, int arguments, int results);
    void ReportError(const char *function);
    // The result at index as a text; false when it is not a string.
    bool ResultText(int index, QString &out);
    void PushFlags(int flags, bool attribute);
    bool PushDate(const CDateNode *date);
    bool PushAge(const CAgeValue &age);

    CQkLanguage *m_engine;   // not owned: the engine owns this object
    bool m_stopCalling = false;
};
