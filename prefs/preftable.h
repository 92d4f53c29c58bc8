#pragma once

// The table behind the preference globals: one row per stored value (stored
// name, hive, kind, default, the global it fills) plus marker rows where a group
// kept under its own sub-key or file is loaded. CPrefs::Initialise and
// CPrefs::Save walk it in order; tests walk it to check every value round trips.

#include "core/registry.h"

#include <QString>

#include <vector>

enum class PrefKind : quint8 {
    Bool,    // bool, REG_SZ "TRUE"/"FALSE"
    Int,     // int, REG_DWORD
    Colour,  // ColorRef, REG_DWORD
    Text,    // QString, REG_SZ (at most 499 characters are read back)
    Char,    // QChar, REG_SZ, only the first character counts
    Rect,    // Rect, REG_SZ "{top,left,bottom,right}"
    Font,    // LogFont, REG_SZ comma list, face name last
    Real,    // double, REG_SZ decimal text (7 decimals)
    Time,    // QDateTime, REG_SZ "d/m/y h:mm" local time (seconds are not kept)
    IntList, // int[count], REG_SZ "{a,b,c}"
    Group,   // a marker: the group is loaded and saved at this point
};

// Groups kept under sub-keys or in files of their own.
enum class PrefGroup : quint8 {
    None,
    RecordColumns,        // "Columns\Records Window"
    Dialogs,              // "Dialogs": the window-layout records
    Fonts,                // "Fonts2": the font settings
    Colours,              // the colour settings file
    FamilySearchColumns,  // "Columns\FamilySearch\INDI"
    GenericSourceFormats, // HKLM "Generic Src Fmt ..." sub-keys
};

enum PrefFlag : quint16 {
    kPrefNoWrite = 0x01,         // read only; never written
    kPrefWindowStateOnly = 0x02, // written when the main frame closes, not by Save
    kPrefPlacement = 0x04,       // written by Save and again when the main frame closes
    kPrefNoRead = 0x08,          // never read; keeps its default
    kPrefWriteFalse = 0x10,      // always written "FALSE"
    kPrefWriteTrue = 0x20,       // always written "TRUE"
    kPrefFirstRunChoice = 0x40,  // missing clears Prefs::firstRunChoicesMade
    kPrefDateSeparator = 0x80,   // anything but '/', '.' or '-' becomes '/'
};

struct PrefDef
{
    RegHive hive = RegHive::CurrentUser;
    QString name;
    PrefKind kind = PrefKind::Int;
    PrefGroup group = PrefGroup::None;
    void *value = nullptr; // the global; its type follows the kind
    quint16 flags = 0;
    qint64 intDefault = 0;   // Bool, Int, Colour
    double realDefault = 0;  // Real
    QString textDefault;     // Text, Char, Font (stored form), Time, IntList ("{a,b,c}")
    int count = 0;           // IntList: number of integers
    void (*afterLoad)() = nullptr; // the value's own processing after it was read
};

// Every preference, per-user values first, each hive in load order.
const std::vector<PrefDef> &PrefsValueTable();

// Sets every global of the table to its built-in default (screen-size defaults
// are CPrefs' business and come after this).
void PrefsResetToDefaults();

// Reads one value from an open key into its global (missing, mistyped or
// malformed: the global keeps its value). Reports whether the value was present
// in its own kind.
bool PrefsReadValue(const CRegKey &key, const PrefDef &def);
// Writes one value in its kind.
void PrefsWriteValue(CRegKey &key, const PrefDef &def);

// The stored text forms used by the table's kinds.
QString PrefsFormatIntList(const int *values, int count);
// Skips everything before "{" and blanks, then reads up to count integers,
// comma-separated, stopping at the first entry that does not begin with a digit.
// Returns how many were read; the rest of values is left alone.
int PrefsParseIntList(const QString &text, int *values, int count);

// The text of one of the program's built-in string resources that preferences
// fall back on (fonts 404 and 410, narrative templates 361-364 and 437); empty
// for other numbers.
QString PrefsResourceText(int id);
