#pragma once

// Hashtag definitions: the "Hashtags.ini" settings file that the Note
// Window's Add Hashtag menu and the Manage Hashtags dialog read and write.
//
// Layout: section "Hashtags" with "count"; sections "Hashtag1".."HashtagN"
// with "menu" and "text" ("{#label}"), "textcol" and "fillcol"
// ("{r,g,b}"), "private" and "research-link" (1 or 0). The user's copy lives
// in the shared "General" folder, the installed standard set in the program
// folder's "General"; the user's copy is made from the installed one the
// first time it is needed. Files go through the profile helpers, so a file
// written on Windows (UTF-16 with a byte-order mark) reads the same.

#include "core/geometry.h"

#include <QByteArray>
#include <QList>
#include <QString>

inline constexpr char kHashtagsFileName[] = "Hashtags.ini";
// The menu lists at most this many hashtags (commands 1401..1499).
inline constexpr int kHashtagMenuMax = 99;

struct HashtagItem
{
    QString label;                    // the menu text, with its leading "#"
    QString text;                     // the text inserted, with its leading "#"
    ColorRef textColour = 0;          // black
    ColorRef fillColour = 0xFFFFFF;   // white
    bool isPrivate = true;
    bool researchLink = false;        // inserting asks for a research note to link
};

// path = userFolder + "/Hashtags.ini"; when that file does not exist the
// installed copy (installFolder + "/Hashtags.ini") is copied there. False
// when the file still does not exist (either folder empty, nothing installed,
// or the copy failed).
bool EnsureHashtagsFile(QString &path, const QString &userFolder, const QString &installFolder);

// "{r,g,b}": each number read as a C integer and taken to its low 8 bits. A
// value that does not start with "{" (also a missing one) gives white when
// whiteWhenMissing, else black.
ColorRef ParseHashtagColour(const QString &value, bool whiteWhenMissing);
// Takes one leading "{" and one trailing "}" away when present.
void StripBraces(QString &text);

// The "count" of the file (missing: 0; never more than the file can hold).
int ReadHashtagCount(const QString &file);
// Section "Hashtag" + n by the reading rules: a missing section gives empty
// texts, white text on black, private, no research link.
HashtagItem ReadHashtag(const QString &file, int n);
// Writes the six keys of section "Hashtag" + n. False when the file could not
// be written.
bool WriteHashtag(const QString &file, const HashtagItem &item, int n);
// The menu labels of the first min(count, 99) hashtags, braces stripped; an
// empty value reads "(missing)".
QStringList HashtagMenuLabels(const QString &file);

// The coloured RTF of a hashtag as the Note Window inserts it: a colour table
// of the two colours, "[[" and "]]" around a private tag, the text with one
// trailing blank. *start and *end are the byte offsets where the hashtag part
// begins (after the colour table) and ends (before the closing braces): the
// places where blanks go when the neighbouring characters need them.
QByteArray HashtagRtf(const HashtagItem &item, int *start, int *end);
