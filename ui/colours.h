#pragma once

// The program-wide colour system: 129 colour slots that windows paint with
// (read by slot number), their built-in defaults, the user's colours file
// ("prefs.dat" in the Preferences folder), named colour schemes (".qkcol" in
// the Themes folder), twenty cached brushes and sixteen custom colours.
//
// Colour files are INI files with one section "cols" and one key per slot
// that has a key (window prefix + name, + " " + number when the slot has one);
// values "S-%d" (follow a system colour) or "C-%d,%d,%d" (red, green, blue).
// Slots 122-128 are derived (never stored) and recomputed after every read.
//
// A colour file that cannot be read, has no "cols" section or holds a value
// of neither form counts as damaged: the table keeps the defaults and the
// user is told through the message service.
//
// UI thread only; the table lives for the whole run.

#include "core/geometry.h"

#include <QBrush>
#include <QColor>
#include <QString>

inline constexpr int kColourSlotCount = 129;
inline constexpr int kSchemeBrushCount = 20;
inline constexpr int kCustomColourCount = 16;
inline constexpr int kFirstDerivedSlot = 122;

// Slot numbers that code names.
enum ColourSlotId : int {
    ColPbActiveTab = 0, ColPbBackground = 15, ColPbSpouseTabActiveFill = 19,
    ColFwLink = 43, ColLkLink = 51, ColLkLinkError = 52,
    ColFsQkDomain = 110, ColFsFsDomain = 111,
    ColQkShadow = 122, ColQkDkShadow = 123, ColFsShadow = 124, ColFsDkShadow = 125,
    ColDisFace = 126, ColDisShadow = 127, ColDisDkShadow = 128,
};

struct ColourSlot
{
    int window = 0;              // 0-11: key prefix; 12: derived, no key
    const char *name = nullptr;  // key name (Latin-1)
    int number = 0;              // > 0: the key ends with " " + number
    ColorRef defColour = 0;
    qint16 defSysIndex = -1;     // -1: a fixed default
    ColorRef curColour = 0;      // what the last reset or colour file gave the slot
    qint16 curSysIndex = -1;     // -1: the slot holds a fixed colour
};

// The slot table and the colour values windows use (kColourSlotCount each).
ColourSlot *Col_SlotTable();
ColorRef *Col_Values();
// The current colour of a slot (black out of range).
ColorRef Col_Get(int slot);
QColor Col_QColor(int slot);
// True once the values have been filled (Col_Init or ResetColoursToDefaults);
// before that every slot reads black.
bool Col_HasValues();
// Sets a slot's value (the chooser and preference pages); marks nothing stale.
void Col_Set(int slot, ColorRef colour);
// The key of a slot ("PB-Background", "FW-Link 1"); empty for a derived slot.
QString Col_SlotKey(const ColourSlot &slot);

// Start-up: defaults, empty brush cache, custom colours from the profile.
bool Col_Init();
void ResetColoursToDefaults();
// The user's colours file; a missing file leaves the defaults. False when the
// file was damaged (defaults kept, message shown).
bool LoadUserColours();
// Writes "prefs.dat" (creating the folder); false when it cannot.
bool SaveUserColours();
// Resets to the defaults, then reads the scheme named by the "Colour Scheme"
// preference from the Themes folder when it exists, and marks the brushes stale.
void ApplyColourScheme();
// The defaults, overlaid by the chosen scheme when its file exists, into the
// caller's array; the table and current values are untouched.
void LoadColourScheme(ColorRef *values, int count);
// Writes the table and the current values as a colour file; false when a
// value could not be written.
bool SaveColourSchemeFile(const QString &path);

// The file format. ReadColourFile resets table and values to their defaults
// first when the file is damaged, sets *error and returns false; a read always
// ends with DeriveColours.
bool ReadColourFile(const QString &path, ColourSlot *table, ColorRef *values, int count,
                    QString *error = nullptr);
bool WriteColourFile(const QString &path, const ColourSlot *table, const ColorRef *values, int count);
// Slots 122-128 from 110, 111 and the system colours.
void DeriveColours(ColorRef *values, int count);
void DeriveCurrentColours();

// Cached solid brushes of the twenty brush rows (row -> slot: 0 7, 1 22, 2 7,
// 3 19, 4 98, 5 24, 6 92, 7 94, 8 87, 9 107, 10 46, 11 108, 12 109, 13 76,
// 14-19 63-68). A stale brush is made again from the slot's current value.
QBrush GetSchemeBrush(int row);
void MarkSchemeBrushesStale();
void FreeSchemeBrushes();
int Col_BrushRowSlot(int row);

// "r,g,b": the first number, the second after the first comma, the third
// after the next (0 when nothing follows it); each reduced to 8 bits; the
// default when the text has fewer than two commas.
ColorRef Col_ParseRgbString(const QString &text, ColorRef defaultColour);

// The sixteen custom colours; Load/Save use the application profile's
// "Custom Colours" section ("Custom Colour 1".."16" = "r,g,b").
ColorRef *Col_CustomColours();
void Col_ResetCustomColours();
void Col_LoadCustomColours();
void Col_SaveCustomColours();
