#pragma once

// CPrefsUiSink: what the Preferences dialog, its pages and the preference
// dialogs ask of the application. They stand below the application shell, so
// the shell's windows (redraws, the Property Box, the Focus Window, tool bars),
// its folders, the open project, named lists, language packs, help and the
// dialogs of other folders (column configuration, diagram options, source
// templates, font sheets) are reached only through this interface, registered
// at start-up. Without a registration the default does nothing, has no
// project open and no folders, and answers Cancel for every tool dialog.
//
// UI thread only.

#include "core/broadcasthint.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// An installed language pack as the pages list it.
struct CPrefsLangPack
{
    QString folder;        // the pack's folder name (its language code)
    QString displayName;   // translated name
    QString endonym;       // the name in its own language
};

// Dialogs that belong to other folders, opened by preference pages.
enum class CPrefsTool : int {
    ConfigureColumns = 1,      // arg: record kind 0-10 (Records Window page)
    ConfigureNamedListColumns, // text: list name (Named Lists page)
    FocusWindowFonts,          // the "Focus Window Fonts" sheet
    QueryFonts,                // the query options sheet "Fonts"
    DiagramDefaults,           // the "Diagram Defaults" options sheet
    SourceTemplates,           // the source template definitions browser
    GenericSourceFormats,      // the generic source formats dialog
    MapWindowFonts,            // the "Map Window Fonts" sheet
    EditText,                  // the multi-line text dialog: text in/out, caption
    LicenceText,               // the read-only licence text: text in, caption
    DataReference,             // the data-reference chooser: arg record kind, text out
};

class CPrefsUiSink
{
public:
    virtual ~CPrefsUiSink() = default;

    // Change broadcast to every window with an update hint.
    virtual void Broadcast(BroadcastHint hint) = 0;
    virtual void RedrawAllWindows() = 0;
    // The Property Box applies new fonts, or is re-created with its record.
    virtual void RefreshPropertyBox(bool recreate) = 0;
    virtual void RefreshFocusWindow() = 0;
    virtual void RefreshNavigationBar() = 0;
    virtual void RebuildToolbars() = 0;
    // The model's copies of preferences (dates, names, ...) after a change.
    virtual void PreferencesChanged() = 0;
    virtual void CheckPaintBuffer() = 0;
    virtual void RefreshInternetServices() = 0;
    // False when the program has no address of its maker's service status
    // (the refresh would then ask nothing).
    virtual bool InternetServicesConfigured() = 0;
    // Re-applies the record-hint settings of all services.
    virtual void ApplyWebServiceSettings() = 0;
    virtual void ReloadSpellChecker() = 0;
    virtual void UnloadLanguageEngine() = 0;
    virtual void SetMarriageLicenceTemplate(bool usSpelling) = 0;
    virtual void ShowNoteSubfields(bool show) = 0;
    virtual void WriteTrace(const QString &line) = 0;

    // Help by context number (0x20000 + template id), or a named topic.
    virtual void ShowHelp(int context) = 0;
    virtual void ShowHelpTopic(const QString &topic) = 0;

    // An application folder (1 program, 36 user data, 37 shipped data, 41
    // Themes, 42 dictionaries, 52 language packs, 55 pictures); empty when
    // unknown.
    virtual QString AppFolder(int id) = 0;
    // The open document's path; empty when none or not saved.
    virtual QString DocumentPath() = 0;
    virtual bool IsProjectOpen() = 0;
    // The open project's language as shown; empty when none.
    virtual QString ProjectLanguage() = 0;

    // Named lists of the open project, in the global order.
    virtual QStringList NamedLists() = 0;
    // Creates an empty named list at the front of the global list.
    virtual void CreateNamedList(const QString &name) = 0;

    virtual QList<CPrefsLangPack> LanguagePacks() = 0;
    // The status-bar language pane for an output language (empty: default).
    virtual QString LanguagePaneText(const QString &languageCode) = 0;

    // Runs a dialog of another folder; true on OK. text carries the tool's
    // text in and out where it has one.
    virtual bool RunTool(CPrefsTool tool, QWidget *parent, int arg, QString *text,
                         const QString &caption) = 0;

    // FamilySearch: a token was obtained for the user (held by the FamilySearch
    // client); whether one is held; signing out.
    virtual void TakeFamilySearchToken(const QString &token, const QString &user) = 0;
    virtual bool HasFamilySearchToken() = 0;
    virtual void FamilySearchSignOut() = 0;

    // The Online Services page's Test button: asks the geocoding service at
    // address; true when it answered as one. *message says what happened.
    virtual bool TestGeocodingService(const QString &address, QString *message) = 0;
};

// Not owned; null resets to the default.
void SetPrefsUiSink(CPrefsUiSink *sink);
// Never null.
CPrefsUiSink &GetPrefsUiSink();
