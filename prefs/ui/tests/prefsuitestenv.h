#pragma once

// Fixture of the preference dialog tests: a fresh preference store per test
// (as a new process would see it), a recording application sink, and helpers
// to read what was stored back the way a restarted program would.

#include "core/registry.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefsuisink.h"
#include "recordlists/ui/recordwindowoptions.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

class CPrefsUiRecordingSink : public CPrefsUiSink
{
public:
    void Broadcast(BroadcastHint hint) override
    {
        hints.push_back(hint);
        changesAtHint.push_back(preferenceChanges);
    }
    void RedrawAllWindows() override { ++redraws; }
    void RefreshPropertyBox(bool recreate) override { propertyBox.push_back(recreate); }
    void RefreshFocusWindow() override { ++focusRefreshes; }
    void RefreshNavigationBar() override { ++navBarRebuilds; }
    void RebuildToolbars() override { ++toolbarRebuilds; }
    void PreferencesChanged() override { ++preferenceChanges; }
    void CheckPaintBuffer() override { ++paintBufferChecks; }
    void RefreshInternetServices() override { ++internetRefreshes; }
    bool InternetServicesConfigured() override { return servicesConfigured; }
    void ApplyWebServiceSettings() override { ++webServiceApplies; }
    void ReloadSpellChecker() override { ++spellReloads; }
    void UnloadLanguageEngine() override { ++languageUnloads; }
    void SetMarriageLicenceTemplate(bool us) override { licenceTemplates.push_back(us); }
    void ShowNoteSubfields(bool show) override { noteSubfields.push_back(show); }
    void WriteTrace(const QString &line) override { traces.append(line); }
    void ShowHelp(int context) override { helpContexts.push_back(context); }
    void ShowHelpTopic(const QString &topic) override { helpTopics.append(topic); }
    QString AppFolder(int id) override { return folders.value(id); }
    QString DocumentPath() override { return documentPath; }
    bool IsProjectOpen() override { return projectOpen; }
    QString ProjectLanguage() override { return projectLanguage; }
    QStringList NamedLists() override { return namedLists; }
    void CreateNamedList(const QString &name) override { namedLists.prepend(name); created.append(name); }
    QList<CPrefsLangPack> LanguagePacks() override { return packs; }
    QString LanguagePaneText(const QString &code) override
    {
        return code.isEmpty() ? QStringLiteral("ENG") : code.toUpper();
    }
    bool RunTool(CPrefsTool tool, QWidget *, int arg, QString *text, const QString &caption) override
    {
        tools.push_back(int(tool));
        toolArgs.push_back(arg);
        toolCaptions.append(caption);
        if (text && toolTextAnswer.has_value())
            *text = *toolTextAnswer;
        return toolAnswer;
    }
    void TakeFamilySearchToken(const QString &token, const QString &user) override
    {
        fsToken = token;
        fsUser = user;
    }
    bool HasFamilySearchToken() override { return !fsToken.isEmpty(); }
    void FamilySearchSignOut() override
    {
        ++fsSignOuts;
        fsToken.clear();
    }
    bool TestGeocodingService(const QString &address, QString *message) override
    {
        geoTests.append(address);
        *message = geoTestMessage;
        return geoTestAnswer;
    }

    std::vector<BroadcastHint> hints;
    std::vector<int> changesAtHint;   // preferenceChanges when each hint was sent
    int redraws = 0;
    std::vector<bool> propertyBox;
    int focusRefreshes = 0;
    int navBarRebuilds = 0;
    int toolbarRebuilds = 0;
    int preferenceChanges = 0;
    int paintBufferChecks = 0;
    bool servicesConfigured = true;
    int internetRefreshes = 0;
    int webServiceApplies = 0;
    int spellReloads = 0;
    int languageUnloads = 0;
    std::vector<bool> licenceTemplates;
    std::vector<bool> noteSubfields;
    QStringList traces;
    std::vector<int> helpContexts;
    QStringList helpTopics;
    QMap<int, QString> folders;
    QString documentPath;
    bool projectOpen = false;
    QString projectLanguage;
    QStringList namedLists;
    QStringList created;
    QList<CPrefsLangPack> packs;
    std::vector<int> tools;
    std::vector<int> toolArgs;
    QStringList toolCaptions;
    bool toolAnswer = false;
    std::optional<QString> toolTextAnswer;
    QString fsToken;
    QString fsUser;
    int fsSignOuts = 0;
    QStringList geoTests;
    QString geoTestMessage = QStringLiteral("answered");
    bool geoTestAnswer = true;
};

class PrefsUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UtRegResetStore();
        QFile::remove(UtRegStoreFile(RegHive::CurrentUser));
        QFile::remove(UtRegStoreFile(RegHive::LocalMachine));
        UtRegResetStore();
        CPrefs::SetScreenForTesting(1920, 1200, 3840);
        CPrefs::ResetForTesting();
        CPrefs::Initialise();
        SetPrefsUiSink(&sink);
    }
    void TearDown() override
    {
        SetPrefsUiSink(nullptr);
        CPrefs::ResetForTesting();
        UtRegResetStore();
    }
    // What a new process would see: the stores re-read from disk, globals fresh.
    static void RestartStore()
    {
        UtRegResetStore();
        CPrefs::ResetForTesting();
        CPrefs::Initialise();
    }

    // Both registry stores as written to disk (pending writes flushed first).
    static QByteArray TestFilesSnapshot()
    {
        UtRegResetStore();
        QByteArray bytes;
        for (RegHive hive : {RegHive::CurrentUser, RegHive::LocalMachine}) {
            QFile f(UtRegStoreFile(hive));
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
            bytes += '|';
        }
        return bytes;
    }

    CPrefsUiRecordingSink sink;
};
