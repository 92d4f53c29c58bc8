#pragma once

// The program's text schemes: standard schemes (shipped; their installed
// copies stay untouched and working copies are kept beside the user's data)
// and custom schemes (made by the user), one ".qkt" file each, the file name
// being the scheme's name. One list serves the whole program
// (TheTextSchemeList); the Diagram Options' Text page and the scheme editor
// mark entries deleted or modified, and SaveChanges writes what they marked.
//
// User-interface thread only.

#include "diagram/textschemes/texttemplate.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CTextSchemeList;

// Scheme folders, by the program's folder ids.
enum TextSchemeFolderId : int {
    TextSchemeFolderInstalled = 6,   // the installed standard schemes (never written)
    TextSchemeFolderStandard = 22,   // the working copies of the standard schemes
    TextSchemeFolderCustom = 23,     // the custom schemes
};
// Kinds of Find and of the display names.
enum TextSchemeKind : int { TextSchemeAny = 0, TextSchemeStandard = 1, TextSchemeCustom = 2 };

// Where the scheme folders are: the application answers.
class CTextSchemeFolderSink
{
public:
    virtual ~CTextSchemeFolderSink() = default;
    // The folder of a TextSchemeFolderId; empty when there is none.
    virtual QString TextSchemeFolder(int folderId) = 0;
};
// Not owned; null resets to the default (no folders). The program's list is
// filled again from the new folders at its next use.
void SetTextSchemeFolderSink(CTextSchemeFolderSink *sink);
CTextSchemeFolderSink &GetTextSchemeFolderSink();   // never null
QString TextSchemeFolder(int folderId);

class CTextSchemeEntry : public CTextTemplate
{
public:
    CTextSchemeEntry() = default;
    ~CTextSchemeEntry();
    CTextSchemeEntry(const CTextSchemeEntry &) = delete;
    CTextSchemeEntry &operator=(const CTextSchemeEntry &) = delete;
    // Takes the entry out of its list (which then no longer owns it).
    std::unique_ptr<CTextSchemeEntry> Unlink();
    CTextSchemeList *List() const { return m_list; }
    // The scheme's file in its folder (standard or custom).
    QString FilePath() const;

private:
    friend class CTextSchemeList;
    CTextSchemeList *m_list = nullptr;
};

class CTextSchemeList
{
public:
    CTextSchemeList() = default;
    ~CTextSchemeList();
    CTextSchemeList(const CTextSchemeList &) = delete;
    CTextSchemeList &operator=(const CTextSchemeList &) = delete;

    // Puts the entry at the front; the list owns it.
    CTextSchemeEntry *Add(std::unique_ptr<CTextSchemeEntry> entry);
    void Clear();
    // Clears, then adds a deep copy of each entry of the other list.
    void Assign(const CTextSchemeList &other);
    // kind 1 standard, 2 custom, 0 custom first and then standard; names
    // compared without regard to case.
    CTextSchemeEntry *Find(const QString &name, int kind) const;
    CTextSchemeEntry *FindDefault() const;
    // Removes the files of custom entries marked deleted (dropping those
    // entries) and saves the entries marked modified; false when a save
    // failed (those entries stay marked modified).
    bool SaveChanges();

    const std::vector<std::unique_ptr<CTextSchemeEntry>> &Entries() const { return m_entries; }
    int Count() const { return int(m_entries.size()); }

private:
    friend class CTextSchemeEntry;
    std::vector<std::unique_ptr<CTextSchemeEntry>> m_entries;   // front first
};

// Adds the readable scheme files of the working and custom folders to the
// list, copying installed standard schemes that have no working copy first.
bool FindTextSchemeFiles(CTextSchemeList &list);

QString GetDefaultTextSchemeName();
QString GetTextSchemeDisplayName(const CTextSchemeEntry &entry);
// The name, with " (custom)" for kind 2.
QString FormatTextSchemeName(const QString &name, int kind);
// A display name ending in " (custom)" names that custom scheme; any other a
// standard one.
void ParseTextSchemeName(const QString &displayName, QString &name, int &kind);

// The program's list; filled from the scheme files at its first use.
CTextSchemeList &TheTextSchemeList();
// Empties the program's list and fills it again from the files.
void ReloadTheTextSchemeList();

// The scheme a diagram shows for the options' name and kind: the list's
// scheme, the default one when that is missing, else the built-in default.
// The name and kind of the scheme taken are handed back.
CTextTemplate ResolveTextScheme(QString &name, int &kind);
