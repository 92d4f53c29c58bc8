#pragma once

// Project housekeeping on disk, without windows: the project list of the
// projects folder, the name proposed for a new project, the checks that a
// path lies inside a project, the census of a project folder before it is
// deleted, copying and renaming a project folder. The Project Window and its
// dialogs (app/projectwnd.h, app/projectdlgs.h) drive these.
//
// A project is <projects folder>/<folder>/<name>.qk_proj beside the data
// folder <name>.qk_data, which holds <name>.ged. Paths use "/".

#include <QString>
#include <QStringList>

#include <vector>

class CUtProgressSink;
class QWidget;

// One row of the project list.
struct ProjectListEntry
{
    QString relativePath;   // <folder>/<name>.qk_proj below the projects folder
    qint64 modTime = 0;     // the GEDCOM file's modification time (seconds since 1970, UTC)
    bool isDefault = false; // its GEDCOM file is the preference "Default File"

    QString Folder() const;   // <folder>
    QString Name() const;     // <name>
};

namespace ProjectOps {

// The time shown for a project whose GEDCOM file is missing: 1 January 1971 00:00 local time.
qint64 MissingFileTime();

// Every project one folder level below the projects folder, in the order the
// file system gives them. defaultFile is the preference "Default File".
std::vector<ProjectListEntry> ScanProjects(const QString &projectsFolder, const QString &defaultFile);
// The row text: the name, " (Folder: <folder>)" when the folder is named
// otherwise (caseless), a TAB, the "Last Updated" text.
QString ProjectRowText(const ProjectListEntry &entry);
// The user's short date, a blank and hh<sep>mm of a time (seconds since 1970).
QString FormatLastUpdated(qint64 time);
// The project's GEDCOM path: <project file without .qk_proj>.qk_data/<name>.ged.
QString GedcomPathOf(const QString &projectFile);

// The project file, its data folder and its GEDCOM file all exist.
bool IsProjectValid(const QString &projectsFolder, const ProjectListEntry &entry);
// Some entry <folder>/*.qk_proj is a file.
bool FolderHoldsProjectFile(const QString &folder);
// The path, or one of the folders above it, holds a project file.
bool IsInsideProjectFolder(const QString &path);

// "Autosave: Disabled" / "Autosave: Every minute" / "Autosave: Every %d minutes".
QString FormatAutosaveText(bool enabled, int minutes);

// The name proposed for a project imported from a file named `name` (without
// extension): the name itself unless a file or folder of that name exists in
// the location; then the first free numbered form ("Smith (2)", "Smith (3)",
// "Smith (old) (1)"), numbers up to 999; the name unchanged when all are taken
// or the name is not a valid file name.
QString ProposeProjectName(const QString &location, const QString &name);

// ---- delete ----
struct ProjectCensus
{
    QStringList rows;   // name TAB type TAB subfolder, in walk order
    int projectFiles = 0;
    int gedcomFiles = 0;
    int pictureFiles = 0;
    int documentFiles = 0;
    int otherFiles = 0;
    int Total() const { return projectFiles + gedcomFiles + pictureFiles + documentFiles + otherFiles; }
};
// Walks the folder: a folder's files first, then its subfolders, recursively.
ProjectCensus TakeProjectCensus(const QString &projectFolder);
// "GEDCOM File", "Project File", "Chart File", "Unknown" or "<EXT> File".
QString FileTypeText(const QString &extension);
// The confirmation text: "I want all %d files ..." when more than 2, else "I want all files ...".
QString DeleteConfirmText(int total);
// Moves the folder to the desktop's trash; false when it could not (no
// trash on this desktop, or the trash refused it). Nothing is deleted then.
bool MoveFolderToTrash(const QString &folder);
// Delete Project's messages when the folder cannot go to the trash: the
// question before deleting for good (%1 the folder) and the report of a
// delete that left files behind (%1 their number, %2 the folder).
inline constexpr char kDeleteNoTrashQuestion[] =
    "The project folder cannot be moved to the trash:\n%1\n\nDo you want to delete it for good?  Files deleted "
    "for good cannot be restored.";
inline constexpr char kDeletePartlyFailed[] =
    "An error has occurred - delete cannot be completed.  %1 file(s) could not be deleted and are still in:\n%2";
// Deletes the folder and everything in it for good; the number of files that
// could not be deleted (0: the folder is gone).
int DeleteFolderForGood(const QString &folder);
// The desktop's trash (QFile::moveToTrash) unless a test puts its own in;
// null puts the desktop's back.
using TrashFunction = bool (*)(const QString &path);
void SetTrashFunction(TrashFunction function);

// ---- copy ----
enum class CopyResult { Ok, Error, Cancelled, ErrorReported };
// Copies the project <projects folder>/<folder>/<name>.qk_proj to
// <location>/<copyName>: the project file and the GEDCOM file under the new
// name, the rest of the data folder as it is and, for an entire copy, the
// other entries of the project folder. Failures of the last two steps are
// reported here (owner is the parent of the boxes).
CopyResult CopyProject(const QString &projectsFolder, const ProjectListEntry &entry, const QString &location,
                       const QString &copyName, bool entireFolder, CUtProgressSink *progress, QWidget *owner);

// ---- rename ----
enum class RenameResult { Ok, InUse, Failed };
// Renames the GEDCOM file, the project file, the data folder and the project
// folder to newName, undoing the done steps when one fails. *inUsePath names
// the path that is in use (InUse). tries/milliseconds: the retries of each step.
RenameResult RenameProject(const QString &projectsFolder, const ProjectListEntry &entry, const QString &newName,
                           QString *inUsePath, int tries = 5, int milliseconds = 1000);

} // namespace ProjectOps
