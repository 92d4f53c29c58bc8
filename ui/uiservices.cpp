#include "ui/uiservices.h"

#include "prefs/prefssinks.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"

namespace {

class CKitFontSettings final : public CPrefsFontSink
{
public:
    void InitFontSettings() override { ::InitFontSettings(); }
    void LoadFontSettings(const CRegKey &fonts2) override { ::LoadFontSettings(fonts2); }
    void SaveFontSettings(CRegKey &fonts2) override { ::SaveFontSettings(fonts2); }
};

// The scheme's name is already in the preference the kit reads.
class CKitColours final : public CPrefsColourSink
{
public:
    void InitColours() override { Col_Init(); }
    void LoadUserColours() override { ::LoadUserColours(); }
    void SaveUserColours() override { ::SaveUserColours(); }
    void ApplyColourScheme(const QString &) override { ::ApplyColourScheme(); }
};

CKitFontSettings g_kitFontSettings;
CKitColours g_kitColours;

} // namespace

void RegisterUiServices()
{
    SetPrefsFontSink(&g_kitFontSettings);
    SetPrefsColourSink(&g_kitColours);
}

void UnregisterUiServices()
{
    if (&GetPrefsColourSink() == &g_kitColours)
        SetPrefsColourSink(nullptr);
    if (&GetPrefsFontSink() == &g_kitFontSettings)
        SetPrefsFontSink(nullptr);
}

std::vector<bool> UiServicesInPlace()
{
    return {&GetPrefsFontSink() == &g_kitFontSettings, &GetPrefsColourSink() == &g_kitColours};
}
