#pragma once

// CPrefs: the program's store of user and machine-wide preferences.
//
// It is not an object: the values are globals (prefs/prefvalues.h) that
// CPrefs::Initialise fills once at start-up and CPrefs::Save writes back, each
// value to its hive ("Preferences" under the user's key, or under the
// machine-wide key). Column sets and window layouts live here for the whole run
// too. Everything runs on the user-interface thread, without locks.
//
// The store reaches the code above it (the colour system and its "prefs.dat",
// the font settings table, string resources, the optional-information dialog,
// the open project, the trace log) through the small sinks of
// prefs/prefssinks.h, each registered by its owner at start-up. Without a
// registration the default does nothing and that step is skipped.

#include "prefs/prefscoldata.h"
#include "prefs/prefssinks.h"
#include "prefs/prefvalues.h"

#include <QString>
#include <QStringList>

class CRegKey;
class CPrefsSrcFormat;
class CPrefsWndLayout;

class CPrefs
{
public:
    CPrefs() = delete;

    // The record kinds that have column sets (Individual .. Source Template).
    static constexpr int kColumnSetKinds = 11;
    // Beginners help messages are numbered 2 to 22.
    static constexpr int kFirstHelpMessage = 2;
    static constexpr int kLastHelpMessage = 22;

    // Loads every preference; never fails (missing values take their defaults).
    static void Initialise();
    // Writes every preference; nothing before Initialise. Failures are silent.
    static void Save();
    // The main frame's closing: main-window placement values, tool bar
    // placements, record-kind column widths, named lists' column sets.
    static void SaveWindowState();
    // Writes the tool bar placements of slots 1-4 only.
    static void SaveToolBarLayout();

    // Test hook: forgets everything loaded (globals to their defaults, save guard
    // clear), as a fresh process would start. Screen size for the screen-size
    // defaults: width and height of the primary screen and the virtual-screen
    // width; zero sizes use the real screens.
    static void ResetForTesting();
    static void SetScreenForTesting(int cx, int cy, int virtualWidth);
    // Sets the defaults that follow the screen size.
    static void ApplyScreenDefaults(int cx, int cy);

    // ---- Beginners help ----
    static void ShowBeginnersHelp(int messageNumber, int textId, int captionId = 0,
                                  const QString &captionText = QString());
    static bool IsBeginnersHelpOn(int messageNumber);
    static void SetBeginnersHelpOn(int messageNumber, bool on);
    // The stored name of a message (2-22), empty for other numbers.
    static QString BeginnersHelpName(int messageNumber);

    // ---- Single values ----
    // Slots 0-5 (1 standard, 2 records, 3 diagram, 4 media are stored); null beyond.
    static CPrefsToolbarPlacement *GetToolbarPlacement(int index);
    static CPrefsToolbarPlacement *GetToolBarSlot(int index) { return GetToolbarPlacement(index); }
    // "Colour"/"colour", or "Color"/"color" for U.S. English.
    static QString GetColourWord(bool capitalised);
    static QString GetSpellDictionary(bool force = false);
    static QString GetCustomDictionary();
    // The map's home position; a stored zoom below 0 takes the country's.
    static void GetMapHome(double *latitude, double *longitude, double *zoom);
    static void GetMapHomeRegion(double *latitude, double *longitude, double *zoom)
    {
        GetMapHome(latitude, longitude, zoom);
    }
    static void GetRouteSettings(ColorRef *colour, int *thickness, int *type);
    static void SetRouteSettings(ColorRef colour, int thickness, int type);
    static void SetColourScheme(const QString &name);
    // The FamilySearch password in clear. It lives in the secret store
    // (core/utsecret.h: the desktop's keyring, or with "Secrets In Private
    // File" a file only the user can read), never in the settings file; read
    // once per run. A password enciphered into "WD-FS S07" by an earlier
    // version moves to the secret store at the first read and that value is
    // deleted from the settings file. Setting an empty password forgets it.
    static QString GetFamilySearchPassword();
    static QString GetFsPassword() { return GetFamilySearchPassword(); }
    static void SetFamilySearchPassword(const QString &password);
    // True when a keyring runs; otherwise a remembered password needs the
    // user's consent to the private file (Prefs::secretsInPrivateFile).
    static bool IsSecretKeyringAvailable();
    // The twelve default Property Box caption templates, "PD Caption - Ind" first.
    static QStringList GetDefaultRecordCaptions();
    // Default sentence templates: the language pack's template when one is given
    // and not empty, else the preference.
    static QString GetDefaultIndEventSentence(const QString *packTemplate = nullptr);
    static QString GetDefaultIndAttrSentence(const QString *packTemplate = nullptr);
    static QString GetDefaultFamEventSentence(const QString *packTemplate = nullptr);
    static QString GetDefaultFamAttrSentence(const QString *packTemplate = nullptr);
    static QString GetDefaultWitnessSentence(const QString *packTemplate = nullptr);

    // ---- Generic source formats (0 footnote, 1 short footnote, 2 bibliography) ----
    // The template text to use (built on first use unless custom); empty out of range.
    static QString GetGenericSourceFormat(int index);
    // The format record itself, for the dialog that edits it; null out of range.
    static CPrefsSrcFormat *GetGenericSourceFormatRecord(int index);

    // ---- Per-project flags, kept in the project file ----
    static void LoadProjectFlags();
    static void ClearProjectFlags();
    static bool GetFindmypastSearch();
    static bool GetMyHeritageSearch();
    static bool GetFamilySearchHints();
    static void SetFindmypastSearch(bool on);
    static void SetMyHeritageSearch(bool on);
    static void SetFamilySearchHints(bool on);
    // The same under the names the application and the record-hint code use.
    static void LoadProjectSearchSettings() { LoadProjectFlags(); }
    static void ReadProjectHintSettings() { LoadProjectFlags(); }
    static void ClearProjectSearchSettings() { ClearProjectFlags(); }
    static void SetProjectFindmypastSearch(bool on) { SetFindmypastSearch(on); }
    static void SetProjectMyHeritageSearch(bool on) { SetMyHeritageSearch(on); }
    static bool GetMediaIssuesWarnings();
    static void SetMediaIssuesWarnings(bool on);

    // ---- Column sets and window layouts ----
    // The record kind's column set (kinds 0-10); null otherwise.
    static CPrefsColumnSet *GetColumnSet(int kind);
    // The record kind's three sort keys; null for other kinds.
    static CPrefsSortKey *GetSortKeys(int kind);
    // Fills `set` (the kind's own set when null) with the kind's default columns.
    static void SetDefaultColumnSet(int kind, CPrefsColumnSet *set = nullptr);
    static void MakeDefaultColumnSet(int kind, CPrefsColumnSet *set) { SetDefaultColumnSet(kind, set); }
    static void SetDefaultFamilySearchColumns(CPrefsColumnSet *set);
    static void MakeDefaultFamilySearchColumns(CPrefsColumnSet *set) { SetDefaultFamilySearchColumns(set); }
    static CPrefsColumnSet *GetFamilySearchColumnSet();
    static void LoadColumnSet(const CRegKey &key, CPrefsColumnSet *set);
    static void SaveColumnSet(CRegKey &key, const CPrefsColumnSet &set, bool widthsOnly);
    // True when the list's key exists and was read.
    static bool LoadNamedListColumns(CPrefsColumnSet *set, const QString &listName);
    static void SaveNamedListColumns(const CPrefsColumnSet &set, const QString &listName);
    // Writes the eleven record-kind sets with their sort keys (only the widths
    // when asked, unless the keys are new or the sets were reset at loading).
    static void SaveColumnSets(bool widthsOnly);
    // Gives the box's columns the set's pixel widths (-1, not known yet, is passed
    // on: the box sizes such a column itself).
    static void ApplyColumnSetWidths(CPrefsColumnBox &box, const CPrefsColumnSet &set);
    // Takes the box's widths into the set; the set shrinks to the box's column
    // count when the box has fewer columns, or whenever the counts differ with fitCount.
    static void ReadColumnSetWidths(const CPrefsColumnBox &box, CPrefsColumnSet &set, bool fitCount);
    // The window-layout record of a window kind (1-17) and index; null out of range.
    static CPrefsWndLayout *GetWndLayout(int windowKind, int index);
    // All fifty records by number (0-49); null out of range.
    static CPrefsWndLayout *GetWndLayoutRecord(int record);
};

// Named-list column sets under the names the list code uses.
inline bool ReadNamedListColumnSet(CPrefsColumnSet *set, const QString &listName)
{
    return CPrefs::LoadNamedListColumns(set, listName);
}
inline void WriteNamedListColumnSet(const CPrefsColumnSet &set, const QString &listName)
{
    CPrefs::SaveNamedListColumns(set, listName);
}

// The two-letter country code: "Map-Country Code" when it has two characters,
// else the user locale's, else empty.
QString GetCountryCode();
// Record filter name comparison: mode 0 the first `length` characters equal,
// mode 1 the pattern starts a word of the text, other modes the pattern occurs
// anywhere; case ignored throughout.
bool MatchNameText(int mode, const QString &text, int length, const QString &pattern);
// Kept for callers that switch between print paths: the system is never older
// than Windows 8 in that sense, so always true.
bool IsWindows8OrLater();
