#pragma once

// Search sites and bookmarks: the user's list of web sites to search for
// people ("WebSearchSites.dat" in the per-user Preferences folder) and the
// shared standard list ("Standard.qki" in the shared "Web Search" folder),
// both INI files. The standard list is merged into the user's list whenever
// the shared file is newer than the last merge.
//
// Keys: [main] Count, StdFileDate (user file), Ver1/Ver2 (standard file);
// [Item<n>] Type ("S" standard, "B" bookmark), Name (empty: deleted), Desc,
// Addr, Template, Hidden ("1"/"0"), Ver (items of Ver 2 or more belong to a
// later program and are ignored).
//
// The merge works on an in-memory list that lives only inside the refresh and
// rewrite; every other operation reads and writes the user file directly, so
// several windows can add bookmarks at once. User-interface thread only.

#include <QDateTime>
#include <QList>
#include <QString>

class QWidget;

// Placeholders of a search template, each filled at its first place only.
inline constexpr char kWsGiven[] = "<<<givn>>>";
inline constexpr char kWsSurname[] = "<<<last>>>";
inline constexpr char kWsYearStart[] = "<<<y1>>>";
inline constexpr char kWsYearEnd[] = "<<<y2>>>";
inline constexpr char kWsJoinedNames[] = "<<<n+n>>>";
inline constexpr char kWsSpacedNames[] = "<<<n n>>>";

// Site kinds of the in-memory list.
enum : int { kWsKindOther = 0, kWsKindStandard = 1, kWsKindBookmark = 2 };

// One item of the in-memory list.
struct WebSearchSite
{
    int number = 0;
    int kind = kWsKindOther;
    QString name;
    QString description;
    QString address;
    QString searchTemplate;
    bool hidden = false;
    bool seen = false;   // a standard item found in the standard file (merge)
};

// Fills the two file paths from the UI sink's folders, each only while it is
// empty; the shipped standard list is copied into the shared folder when it
// has none.
void InitWebSearchSitePaths();
// Forgets the two paths (tests, a change of folders).
void ResetWebSearchSitePaths();
QString WebSearchUserSiteFile();
QString WebSearchStandardSiteFile();

// Row kind of the dialog's list: bit 1 bookmark, bit 0 hidden.
int WebSearchRowKind(int kind, bool hidden);
// The display text: the name, then "\tHidden Bookmark", "\tHidden",
// "\tBookmark" or nothing.
QString WebSearchSiteDisplayText(int kind, const QString &name, bool hidden);

// Reads one item of the user file; kind is 1 when Type begins with "S", else
// 2. Returns hidden. Any out pointer may be null.
bool ReadWebSearchSite(int number, int *kind, QString *name, QString *address, QString *searchTemplate,
                       QString *description, bool *hidden);
void GetWebSearchSiteText(int number, QString *out);
// Writes only the keys whose pointer is given.
void UpdateWebSearchSite(int number, const QString *name, const QString *address, const QString *searchTemplate,
                         const QString *description, const bool *hidden);
// Appends a bookmark (item number = Count + 1). With ask, the Add Bookmark
// dialog lets the user change the name first (Cancel returns 0) and the
// outcome is reported. An empty name writes nothing. Returns the item number.
int AddWebSearchBookmark(const QString &address, const QString &name, const QString &searchTemplate,
                         const QString &description, bool ask, QWidget *parent = nullptr);

// The in-memory list: read from the user file (Count returned through count).
QList<WebSearchSite> LoadWebSearchSites(int *count);
// Merges the standard file into the list; new standard items are numbered
// from highest + 1.
void MergeStandardSearchSites(QList<WebSearchSite> &list, int highest);
// Writes the list as a new user file (named items renumbered 1, 2, ...).
void SaveWebSearchSites(const QList<WebSearchSite> &list, const QDateTime &standardFileDate);
// Merges when the standard file is newer than the last merge.
void RefreshWebSearchSites();
// Load and save again: drops deleted items and renumbers.
void RewriteWebSearchSites();
// The standard file's modification time; 1 January 1971 local time when missing.
QDateTime WebSearchStandardFileTime();

// A downloaded standard list must hold "COUNT=" with a number n >= 0 and the
// text "Item<n>" (both without regard to case).
bool IsValidStandardSiteList(const QString &text);
// The number after "KEY=" (without regard to case); -1 when absent.
int WebSearchListVersionValue(const QString &text, const QString &key);

// Fills a search template with a person's names and years: each value is
// percent-encoded as a URL query or path part (so a name can never add a
// parameter or change the address), then put at the first place of its
// placeholder. Joined names: given, "+" (when both parts are present),
// surname, with every blank a "+"; spaced names: given, a blank, surname.
QString FillWebSearchTemplate(const QString &searchTemplate, const QString &given, const QString &surname,
                              const QString &yearStart, const QString &yearEnd);
