#pragma once

// Plugin files and their header block, and the installed-plugin list.
//
// A plugin describes itself in a comment block at the top of its file:
//   --[[
//   @title: ...   @type: ...   @subtype: ...   @author: ...   @contributors: ...
//   @version: ...   @lastupdated: ...   @description: ... (continues)
//   @keywords: ...   @licence: ... (continues; "@license:" too)
//   ]]
// The installed-plugin list ("Plugins.qkdata" in application folder 36) holds
// the plugins the user put on the Tools menu. UI thread only.

#include <QString>
#include <QStringList>

struct PluginHeaderInfo
{
    QString title;
    QString type;       // lower case (as written when asked)
    QString subtype;    // lower case (as written when asked)
    QString author;
    QString contributors;
    QString version;
    QString lastupdated;
    QString description;
    QString keywords;
    QString licence;

    void Clear() { *this = PluginHeaderInfo(); }
};

// True when the file's first line opens a header block (the record is filled
// from it); false with the record empty otherwise. Type and subtype are
// lower-cased unless typeAsWritten (the Publishing Tools Finder tests the
// type as the author wrote it: "@type: Report" is no report there).
bool ReadPluginHeader(const QString &path, PluginHeaderInfo &header, bool typeAsWritten = false);
bool IsReportPlugin(const QString &path);
bool IsSourceEntryPlugin(const QString &type);
// The plugin serves sources of the template (templateName null: sources
// without a template); without checkTemplates any data-entry plugin matches.
bool SourceEntryPluginMatches(const QString &path, bool checkTemplates, const QString *templateName);
// Plugin names (file names without ".qk_lua"), sorted ignoring case.
QStringList ListPluginNames();
QStringList ListSourceEntryPlugins(bool all, const QString *templateName);
QStringList ListReportPlugins();
// The plugins folder, the name and ".qk_lua"; false (path empty) without a plugins folder.
bool GetPluginFilePath(const QString &name, QString &path);
// Author and version from the header of a language pack's lang.qk_lua.
void LangReadPackAuthorVersion(const QString &packId, QString *author, QString *version);

// ---- the installed-plugin list ----

struct PluginListEntry
{
    QString name;
    bool toolsMenu = false;
    PluginListEntry *next = nullptr;
};

PluginListEntry *GetPluginList();
PluginListEntry *AddPluginListEntry(const QString &name);
void RemovePluginListEntry(PluginListEntry *entry);
PluginListEntry *FindPluginListEntry(const QString &name);
int GetPluginListCount();
void LoadPluginList();
void SavePluginList();
void FreePluginList();
// Path of the list file; empty without application folder 36.
QString PluginListFilePath();

// The Tools menu's plugin commands 25500..25550: the names of the entries on
// the menu, in list order.
inline constexpr int kFirstPluginCommand = 25500;
inline constexpr int kLastPluginCommand = 25550;
QStringList ToolsMenuPluginNames();
// Runs the n-th Tools-menu plugin (0-based); a missing file removes the entry,
// saves the list and shows "Plugin not found".
void RunToolsMenuPlugin(void *parent, int index);
