#pragma once

// Path texts: splitting, testing and validating paths and file names.
//
// Paths are written with "/" in memory and on disk. Paths stored by Windows
// users use "\" and a drive letter ("C:\Media\a.jpg"); every reader here
// accepts both separators, and a colon counts as a separator only after a
// drive letter at the start ("C:a.jpg"), since colons are ordinary characters
// in Linux file names. None of these functions touches the file system except
// UtGetProgramFolder.

#include <QString>

// True for "/" and "\".
inline bool UtIsPathSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Index of the last "/" or "\" (or of the colon of a leading drive "C:"), -1 when none.
int UtLastPathSeparator(const QString &path);

// Stored paths to memory paths and back: "\" becomes "/" and the reverse.
QString UtToSlashes(const QString &path);
QString UtToBackslashes(const QString &path);

// The name below the folder: "folder/name", without a second separator when
// the folder ends in one; the name alone for an empty folder.
QString UtJoinPath(const QString &folder, const QString &name);

// The text before the last separator, with that separator when asked; for
// "C:name" the drive "C:". Empty when there is neither. Returns whether the
// result is shorter than the path.
bool UtGetFolderOfPath(const QString &path, QString *out, bool withSeparator);
QString UtGetFolderOfPath(const QString &path, bool withSeparator = false);

// The text after the last separator (the whole path when there is none),
// without the extension from the last dot when asked.
void UtGetFileNameOfPath(const QString &path, QString *out, bool dropExtension);
QString UtGetFileNameOfPath(const QString &path, bool dropExtension = false);
// The file name part (the text after the last separator, or the whole text).
QString UtFileNamePart(const QString &path);

// The text after the last dot, without the dot; empty when there is no dot or
// the last dot lies before the last separator.
void UtGetFileExtension(const QString &path, QString *out);
QString UtGetFileExtension(const QString &path);

// The path up to (not including) its last separator; false when that
// separator is the first character or there is none.
bool UtGetParentFolder(const QString &path, QString *out);

// "C:\" (first three characters) for a path beginning with a drive letter,
// a colon and a separator; "/" for an absolute Linux path; else empty.
void UtGetDriveRoot(const QString &path, QString *out);
void UtGetDriveRootOfPath(const QString &path, QString *out);

// True when the path begins with "."; false when it begins with a drive
// letter, colon and separator, with two separators, with "/" (absolute on
// Linux) or with "http:", "ftp:" or "https:" (any case); true otherwise
// (an empty path counts as relative).
bool UtIsRelativePath(const QString &path);

// False when either is empty; true when the path or one of its parent paths
// equals the folder (compared without regard to case or separator kind;
// trailing separators of the folder ignored).
bool UtIsPathWithin(const QString &path, const QString &folder);

// Trims blanks at both ends, then removes trailing dots (and, when asked,
// trailing separators), trimming again, until nothing changes.
void UtTrimFileName(QString &name, bool slashesToo);

// True when the name holds none of \ / : * ? " < > | (nor the extra
// characters) and does not begin with a dot; otherwise false and an error
// text: "Name" (left out with noSubject) + " may not contain any of the
// characters \/:*?"<>|" + the extra characters, or + " may not begin with a .".
bool UtValidateFileName(const QString &name, QString *error, bool noSubject,
                        const QString &extraChars = QString());
// The same for a whole path: "/" and "\" separate folders here, so the
// forbidden characters are * ? " < > | (and the extra ones); a colon is
// allowed only as the second character (a Windows drive).
bool UtValidatePathName(const QString &path, QString *error, bool noSubject,
                        const QString &extraChars = QString());
// Replaces each " * / : < > ? \ | with an underscore.
void UtMakeValidFileName(QString &name);

// The program's folder with a trailing "/".
void UtGetProgramFolder(QString *out);
QString UtGetProgramFolder();
