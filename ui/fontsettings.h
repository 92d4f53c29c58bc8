#pragma once

// The table of the 27 user-configurable screen fonts (settings 0-26): Focus
// Window boxes and labels, links, hints, thumbnail captions, plugin editor
// panes, accent popup, map copyright text, report-window titles and
// pedigree-chart texts. Windows ask GetPrefFont for a setting's cached font.
//
// Stored with the preferences in the sub-key "Fonts2": one string value per
// named setting (its name, or "name-instance"), "v3:size,weight,italic,
// underline,strikeout,charset,pitchfamily,face" with the size in twentieths
// of a point. Settings 10 and 21 have no name: they are the underlined forms
// of 9 ("Link") and 20 ("Heading").
//
// Process-wide, UI thread only; the cached fonts are owned by the table.

#include <QFont>
#include <QString>

#include <memory>

class CRegKey;
struct LogFont;

inline constexpr int kFontSettingCount = 27;

enum FontSettingId : int {
    FontTitleBoxHeading = 0, FontLink = 9, FontLinkUnderlined = 10, FontHint = 11,
    FontTextPane = 13, FontCopyrightText = 17, FontHeading = 20, FontHeadingUnderlined = 21, FontStdDlg = 23,
};

struct FontSetting
{
    const char *name = nullptr;   // registry value name; null for a derived setting
    int instance = 0;             // > 0: the value name is "name-instance"
    int size = 0;                 // twentieths of a point
    QString face;                 // at most 31 characters
    int weight = 400;
    quint8 italic = 0;
    quint8 underline = 0;
    quint8 strikeOut = 0;
    quint8 charSet = 0;
    quint8 pitchAndFamily = 0x22;
};

// Fills the table from the defaults, dropping every cached font.
void InitFontSettings();
// Reads every named setting from the "Fonts2" key; a setting without a
// (readable) stored value keeps what it has.
void LoadFontSettings(const CRegKey &fonts2);
void SaveFontSettings(CRegKey &fonts2);
// Deletes every cached font.
void FreeFontSettings();

// The cached font of a setting, created on first use; null for an index out
// of range. Settings 10 and 21 are 9 and 20 with underline forced on.
const QFont *GetPrefFont(int index);
// The setting as a font description: height = the stored size in twentieths
// of a point (the caller converts it). False for an index above 26.
bool GetPrefLogFont(int index, LogFont *out);

// The table and the defaults.
FontSetting *FontSettingsTable();
FontSetting DefaultFontSetting(int index);
// "name" or "name-instance"; empty for a derived setting.
QString FontSettingValueName(int index);
// The stored form and its reader ("v3:" prefix, or none; another version is
// refused). The record's name and instance are kept.
QString FormatFontSettingValue(const FontSetting &setting);
bool ParseFontSettingValue(const QString &text, FontSetting *setting);
// The font chooser's row: name, face, whole points, "Bold", "Italic",
// "Underline" (empty texts when off), tab-separated with a closing tab.
QString FormatFontSetting(const FontSetting &setting);
// A QFont for a record (point size = size / 20).
QFont FontSettingToQFont(const FontSetting &setting);

// Takes a setting's cached font out of the table (the cache is then empty);
// the caller owns it. Used when settings change, so windows that still hold
// the old font keep a valid one until they are told.
std::unique_ptr<QFont> TakeCachedPrefFont(int index);
