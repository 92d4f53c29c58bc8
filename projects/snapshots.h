#pragma once

// Project snapshots: dated copies of a project's GEDCOM file kept in the
// "Snapshots" folder of the project's data folder ("YYYYMMDD" + kind letter +
// notes + ".qkss"). The program takes them on its own before it upgrades a
// file of an older version, before validation, before a revert, and once a day
// when a save replaces the project file (the rotating "A" snapshots). No
// message is shown here: callers decide what to tell the user.

#include <QDate>
#include <QString>

inline constexpr char kSnapshotExtension[] = ".qkss";

// Kinds of snapshot, from the letter after the date.
namespace SnapshotKind {
enum : int { Invalid = 0, Auto = 1, Standard = 2, PreRevert = 3 };
} // namespace SnapshotKind

// Why TakeProjectSnapshot is called (the notes of the file name).
namespace SnapshotReason {
enum : int { Ordinary = 0, PreUpgrade = 1, PreMerge = 2, PreValidate = 3 };
} // namespace SnapshotReason

// A snapshot's base name (without ".qkss") read as date, kind and notes.
struct SnapshotName
{
    bool valid = false;
    QDate date;       // valid only when the name is
    int kind = SnapshotKind::Invalid;
    QString notes;    // the whole name when it is invalid
};
SnapshotName ParseSnapshotName(const QString &baseName);

// "Auto", "Pre-revert" or "Standard"; empty for an invalid name.
QString SnapshotKindText(const SnapshotName &name);

// The Snapshots folder beside a GEDCOM file (its folder + "/Snapshots").
QString SnapshotFolderForGedcom(const QString &gedcomPath);

// Copies a project's GEDCOM file into its Snapshots folder as
// date + "M" + notes of the reason (numbered " (N)" when that name is taken).
// False (and no file) when the file is not a project's GEDCOM file, the folder
// cannot be made or the copy fails. The path goes to *outPath when given.
bool TakeProjectSnapshot(const QString &gedcomPath, int reason, QString *outPath = nullptr,
                         const QDate &today = QDate::currentDate());

// The daily snapshot of a save: before the file at gedcomPath is replaced, a
// copy of it becomes today's date + "A.qkss" in the Snapshots folder, at most
// once a day, in a ring of fastSlots recent days whose displaced day moves on
// into a ring of slowSlots older days (0: it is deleted). The project file's
// section "Snapshots" ("Fast", "Slow", "F<n>", "S<n>") remembers the rings.
//
// The old file stays where it is (the snapshot is a copy of it): the save
// then replaces it in one step, so the project file exists at every moment.
// True when the snapshot was made.
bool SaveRotatingSnapshot(const QString &projectFile, const QString &gedcomPath, int fastSlots, int slowSlots,
                          const QDate &today = QDate::currentDate());

// Puts the snapshot in place of the project's GEDCOM file, keeping the
// current file as today's date + "P.qkss" (numbered when taken). Results:
enum class SnapshotRevertResult {
    Done,
    Failed,           // nothing could be started; nothing changed
    CopyFailed,       // the snapshot could not be put in place; nothing changed
};
SnapshotRevertResult RevertToSnapshot(const QString &gedcomPath, const QString &snapshotFolder,
                                      const QString &snapshotPath, QString *preRevertPath = nullptr,
                                      const QDate &today = QDate::currentDate());
