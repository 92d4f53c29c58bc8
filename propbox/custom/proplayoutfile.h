#pragma once

// Layout files of the Property Box: which tabs a record kind shows and which
// items each configurable tab holds.
//
// One file per record kind, "PB-<record tag>.qkdata": the installed default
// in the program's "Property Box" folder, the user's copy (which the box
// reads) in the shared "Property Box" folder, earlier copies in its "Old
// Versions" folder. "PBCOMMON-<tag>.qkdata" lists the most commonly used
// items. Single tabs travel as ".qkpbt" tab files. All are UTF-16 settings
// files read and written with core's profile functions; docs/propbox.md
// lists their sections and keys.
//
// Threads: user-interface thread only.

#include "propbox/custom/propitemdef.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Application folders of the layout files.
namespace PropLayoutFolder {
enum : int { Program = 8, Shared = 30, OldVersions = 31 };
}

// Tab ids: the main tab, the source template main tab, custom tabs 101 and up.
inline constexpr int kPropMainTab = 1;
inline constexpr int kPropTemplateMainTab = 2;
inline constexpr int kPropFirstCustomTab = 101;

// The path of a kind's layout file in the program's folder or the shared
// one; "PBCOMMON-" for the most-common list. Empty without a folder.
QString MakePropLayoutFileName(int recordKind, bool programFolder, bool mostCommon);
// The same inside a given folder.
QString MakePropLayoutFileNameIn(const QString &folder, int recordKind, bool mostCommon);
// The section of an item list: "S-<id>" or "C-<id - 100>" ("C-1" for an
// exported tab), "B" appended for the second area.
QString PropItemSection(int tabId, int area, bool exported);

// Reads one area's items from file (made a UTF-16 settings file first).
// Null when the kind has no record type. Unreadable lines are dropped.
CQkPropItemList *ReadPropItemList(int recordKind, const QString &file, int tabId, int area, bool exported);
// Reads from file when given, else from the kind's layout file; null when
// there is no path.
CQkPropItemList *LoadPropItemList(int recordKind, int tabId, int area, bool programFolder, bool mostCommon,
                                  const QString &file = QString());

// One tab of a record kind as the layout file describes it.
struct CQkPropTabDef
{
    QString name;
    int id = 0;
    std::unique_ptr<CQkPropItemList> items;   // main area, linked to the second
    bool enabled = true;
    int position = 0;
    bool IsCustom() const { return id >= 100; }
};
using CQkPropTabDefs = std::vector<CQkPropTabDef>;

// The tabs of a kind in file order: the main tab(s) and every custom tab
// (disabled ones too), positions made strictly increasing; with items, their
// item lists.
CQkPropTabDefs ReadPropTabDefs(int recordKind, const QString &file, bool withItems);
// Writes the tabs into file: custom tabs renumbered 101, 102, ... in list
// order with strictly increasing positions. False when a write failed.
bool SavePropLayout(int recordKind, const QString &file, CQkPropTabDefs &tabs);
// Writes one tab into a tab file (an existing file is replaced). False on failure.
bool ExportPropTab(int recordKind, const CQkPropTabDef &tab, const QString &file);

// Result of importing a tab file.
enum class PropImportResult : int {
    Imported = 0,
    Cancelled = 1,
    TooNew = 63,        // "created by a more recent version"
    BadFormat = 64,     // "Unrecognised file format"
    Failed = 348,       // "A problem occurred."
};
// The message text of a result (empty for Imported and Cancelled).
QString PropImportMessage(PropImportResult result);
// Imports a tab file into the tabs of its record kind (tabsOfKind gives the
// kind's tab list to change). ask shows the question and answers true to go
// on. recordKind receives the file's kind.
PropImportResult ImportPropTab(const QString &file, const std::function<CQkPropTabDefs *(int kind)> &tabsOfKind,
                               const std::function<bool(const QString &question)> &ask, int *recordKind);

// The copies of a kind's layout in the Old Versions folder, as names without
// extension, sorted without regard to case.
QStringList ListOldPropLayouts(const QString &oldFolder, int recordKind);
// The version number a copy's name carries after "PB-<tag>" (0 when none).
int OldPropLayoutVersion(const QString &name, int recordKind);

// The layout file the box reads for a kind: the shared copy, which is first
// made from the installed default when missing. Empty without folders.
QString PropLayoutFileForBox(int recordKind);
