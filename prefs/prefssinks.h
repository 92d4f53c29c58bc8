#pragma once

// What the preferences store asks of the code above it, one small sink per
// owner. Each Get... returns the registered sink or a default that does
// nothing (the step is skipped), never null. Sinks are not owned; Set...(nullptr)
// puts the default back.
//
//   fonts, colours      the control kit (RegisterUiServices)
//   help texts, trace,
//   the open project    the application (RegisterAppServices)
//   named-list columns  nobody yet (docs/unwired.md)

#include <QString>

class CRegKey;

// The kit's font settings table (key "Preferences\Fonts2").
class CPrefsFontSink
{
public:
    virtual ~CPrefsFontSink() = default;
    virtual void InitFontSettings() = 0;
    virtual void LoadFontSettings(const CRegKey &fonts2) = 0;
    virtual void SaveFontSettings(CRegKey &fonts2) = 0;
};
void SetPrefsFontSink(CPrefsFontSink *sink);
CPrefsFontSink &GetPrefsFontSink();

// The kit's colour system: initialise, load and save the user's colours
// ("prefs.dat"), apply the scheme just chosen.
class CPrefsColourSink
{
public:
    virtual ~CPrefsColourSink() = default;
    virtual void InitColours() = 0;
    virtual void LoadUserColours() = 0;
    virtual void SaveUserColours() = 0;
    virtual void ApplyColourScheme(const QString &name) = 0;
};
void SetPrefsColourSink(CPrefsColourSink *sink);
CPrefsColourSink &GetPrefsColourSink();

// Beginners help: the message texts and the optional-information dialog.
class CPrefsHelpSink
{
public:
    virtual ~CPrefsHelpSink() = default;
    // A string-table text; empty when unknown (the message is then not shown).
    virtual QString LoadResourceString(int id) = 0;
    // Runs the optional-information dialog modally; returns its show-again flag.
    virtual bool ShowOptionalInfo(int messageNumber, const QString &text, const QString &caption) = 0;
};
void SetPrefsHelpSink(CPrefsHelpSink *sink);
CPrefsHelpSink &GetPrefsHelpSink();

// The open project's settings file; empty when no project is open.
class CPrefsProjectSink
{
public:
    virtual ~CPrefsProjectSink() = default;
    virtual QString ProjectFilePath() = 0;
};
void SetPrefsProjectSink(CPrefsProjectSink *sink);
CPrefsProjectSink &GetPrefsProjectSink();

// Named lists whose column sets were loaded during the run write them back
// when the main window closes.
class CPrefsNamedListColumnsSink
{
public:
    virtual ~CPrefsNamedListColumnsSink() = default;
    virtual void SaveLoadedNamedListColumns() = 0;
};
void SetPrefsNamedListColumnsSink(CPrefsNamedListColumnsSink *sink);
CPrefsNamedListColumnsSink &GetPrefsNamedListColumnsSink();

// One line of the trace log.
class CPrefsTraceSink
{
public:
    virtual ~CPrefsTraceSink() = default;
    virtual void WriteTrace(const QString &line) = 0;
};
void SetPrefsTraceSink(CPrefsTraceSink *sink);
CPrefsTraceSink &GetPrefsTraceSink();
