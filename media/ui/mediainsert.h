#pragma once

// Media insertion: files become media records. Each file gives a new media
// record (its file, title, format and kind) linked from the target node when
// there is one (a record, a fact or a citation), all in one undo step
// followed by one commit. A file that comes from a download or the clipboard
// (a temporary file) is copied into the project's media folder first, so the
// record never names a file that is about to be removed; a stand-alone
// GEDCOM file has no project, so the copy goes to the "Media" folder beside
// it. A temporary file that cannot be kept (the file was never saved, the
// copy failed) adds nothing, and one message names it and says why.
//
// UI thread only.

#include <QString>
#include <QStringList>

#include <vector>

class CDataNode;

// The undo step kind of an insertion.
inline constexpr int kMeInsertUndoKind = 513;

// Inserts the files; the new media records are appended to created when
// given. Returns the number of records made (0 when none could be: no media
// list, an empty list of files, a target whose type takes no media link).
int MeInsertMediaFiles(const QStringList &files, CDataNode *target, bool fromTemporary,
                       const QString &suggestedTitle, std::vector<CDataNode *> *created);
