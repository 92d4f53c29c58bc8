#include "prefs/prefssinks.h"

namespace {

class CNoPrefsFonts final : public CPrefsFontSink
{
public:
    void InitFontSettings() override {}
    void LoadFontSettings(const CRegKey &) override {}
    void SaveFontSettings(CRegKey &) override {}
};

class CNoPrefsColours final : public CPrefsColourSink
{
public:
    void InitColours() override {}
    void LoadUserColours() override {}
    void SaveUserColours() override {}
    void ApplyColourScheme(const QString &) override {}
};

// No texts: no beginners help is shown.
class CNoPrefsHelp final : public CPrefsHelpSink
{
public:
    QString LoadResourceString(int) override { return QString(); }
    bool ShowOptionalInfo(int, const QString &, const QString &) override { return true; }
};

class CNoPrefsProject final : public CPrefsProjectSink
{
public:
    QString ProjectFilePath() override { return QString(); }
};

class CNoPrefsNamedListColumns final : public CPrefsNamedListColumnsSink
{
public:
    void SaveLoadedNamedListColumns() override {}
};

class CNoPrefsTrace final : public CPrefsTraceSink
{
public:
    void WriteTrace(const QString &) override {}
};

CPrefsFontSink *g_fontSink = nullptr;                       // not owned
CPrefsColourSink *g_colourSink = nullptr;                   // not owned
CPrefsHelpSink *g_helpSink = nullptr;                       // not owned
CPrefsProjectSink *g_projectSink = nullptr;                 // not owned
CPrefsNamedListColumnsSink *g_namedListColumnsSink = nullptr; // not owned
CPrefsTraceSink *g_traceSink = nullptr;                     // not owned

} // namespace

void SetPrefsFontSink(CPrefsFontSink *sink) { g_fontSink = sink; }
CPrefsFontSink &GetPrefsFontSink()
{
    static CNoPrefsFonts none;
    return g_fontSink ? *g_fontSink : none;
}

void SetPrefsColourSink(CPrefsColourSink *sink) { g_colourSink = sink; }
CPrefsColourSink &GetPrefsColourSink()
{
    static CNoPrefsColours none;
    return g_colourSink ? *g_colourSink : none;
}

void SetPrefsHelpSink(CPrefsHelpSink *sink) { g_helpSink = sink; }
CPrefsHelpSink &GetPrefsHelpSink()
{
    static CNoPrefsHelp none;
    return g_helpSink ? *g_helpSink : none;
}

void SetPrefsProjectSink(CPrefsProjectSink *sink) { g_projectSink = sink; }
CPrefsProjectSink &GetPrefsProjectSink()
{
    static CNoPrefsProject none;
    return g_projectSink ? *g_projectSink : none;
}

void SetPrefsNamedListColumnsSink(CPrefsNamedListColumnsSink *sink) { g_namedListColumnsSink = sink; }
CPrefsNamedListColumnsSink &GetPrefsNamedListColumnsSink()
{
    static CNoPrefsNamedListColumns none;
    return g_namedListColumnsSink ? *g_namedListColumnsSink : none;
}

void SetPrefsTraceSink(CPrefsTraceSink *sink) { g_traceSink = sink; }
CPrefsTraceSink &GetPrefsTraceSink()
{
    static CNoPrefsTrace none;
    return g_traceSink ? *g_traceSink : none;
}
