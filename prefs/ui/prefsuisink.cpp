#include "prefs/ui/prefsuisink.h"

namespace {

// The answer without an application: nothing to redraw, no project, Cancel.
class CPrefsUiDefaultSink final : public CPrefsUiSink
{
public:
    void Broadcast(BroadcastHint) override {}
    void RedrawAllWindows() override {}
    void RefreshPropertyBox(bool) override {}
    void RefreshFocusWindow() override {}
    void RefreshNavigationBar() override {}
    void RebuildToolbars() override {}
    void PreferencesChanged() override {}
    void CheckPaintBuffer() override {}
    void RefreshInternetServices() override {}
    bool InternetServicesConfigured() override { return false; }
    void ApplyWebServiceSettings() override {}
    void ReloadSpellChecker() override {}
    void UnloadLanguageEngine() override {}
    void SetMarriageLicenceTemplate(bool) override {}
    void ShowNoteSubfields(bool) override {}
    void WriteTrace(const QString &) override {}
    void ShowHelp(int) override {}
    void ShowHelpTopic(const QString &) override {}
    QString AppFolder(int) override { return QString(); }
    QString DocumentPath() override { return QString(); }
    bool IsProjectOpen() override { return false; }
    QString ProjectLanguage() override { return QString(); }
    QStringList NamedLists() override { return {}; }
    void CreateNamedList(const QString &) override {}
    QList<CPrefsLangPack> LanguagePacks() override { return {}; }
    QString LanguagePaneText(const QString &) override { return QString(); }
    bool RunTool(CPrefsTool, QWidget *, int, QString *, const QString &) override { return false; }
    void TakeFamilySearchToken(const QString &, const QString &) override {}
    bool HasFamilySearchToken() override { return false; }
    void FamilySearchSignOut() override {}
    bool TestGeocodingService(const QString &, QString *message) override
    {
        *message = QStringLiteral("The geocoding service cannot be tried here.");
        return false;
    }
};

CPrefsUiDefaultSink g_prefsUiDefaultSink;
CPrefsUiSink *g_prefsUiSink = nullptr;   // not owned

} // namespace

void SetPrefsUiSink(CPrefsUiSink *sink)
{
    g_prefsUiSink = sink;
}

CPrefsUiSink &GetPrefsUiSink()
{
    return g_prefsUiSink ? *g_prefsUiSink : g_prefsUiDefaultSink;
}
