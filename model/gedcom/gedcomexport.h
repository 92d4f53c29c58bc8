#pragma once

// GEDCOM export (the exporter behind command 33262): writes the record tree, or
// the records marked for export, as a GEDCOM file for other programs, in the
// chosen charset and with the options of the export dialog.
//
// GedcomExportSettings is what the dialog edits (and stores); GedcomExportState
// is what the record and value writers read while an export runs: it is set for
// the span of one ExportGedcomFile call and reset on every exit.
//
// UI thread only.

#include <QHash>
#include <QSet>
#include <QString>

class CDataNode;

// The name of the submitter record an export makes when the tree holds none
// (GEDCOM 5.5.1 asks for a submitter with a name).
inline constexpr const char kGedcomExportSubmitterName[] = "Unknown";

// Whom the exported file is for. Another program gets a plain GEDCOM 5.5.1
// file (templates only where its sources use them, text another program can
// read); this program's own versions get its own form.
enum class GedcomExportDestination
{
    OtherPrograms = 0,   // "Other programs (GEDCOM 5.5.1)"
    ThisProgram = 1,     // this program, version 7 or later
    ThisProgramV6 = 2,   // this program, version 6 or earlier (the old media layout)
};

// "Living people:" how the export writes the individuals who are probably
// living (CIndRec::IsProbablyLiving): in full, with their basic details only
// (the names, sex and family links; a family with such a partner keeps only
// its links), or not at all (the links to them left out too).
enum class GedcomExportLiving
{
    FullDetails = 0,    // "Full details"
    BasicDetails = 1,   // "Name only (basic details)"
    LeaveOut = 2,       // "Leave out"
};

// The export dialog's settings.
struct GedcomExportSettings
{
    // "Export Format Options": 0 ANSI, 1 Unicode, 2 Unicode (without BOM),
    // 3 Unicode (Big Endian), 4 Unicode (Big Endian without BOM), 5 UTF-8,
    // 6 UTF-8 (without BOM), 7 ANSEL, 8 ASCII.
    int formatIndex = 5;
    bool excludePrivateNotes = false;   // "Exclude [[private]] notes"
    bool notesToPlainText = false;      // "Convert notes to plain text"
    // "Media Records:" (0 "Link to Multimedia Files", 1 "Copy Multimedia
    // Files beside Export File", 2 "Embed Multimedia in Export File").
    int mediaRecordsOption = 0;
    // "Source Records:" (1 "Include and Copy Template Fields to First Note",
    // 2 "Include and Copy Template Fields to New Note").
    int sourceRecordsOption = 0;
    int fileTagSetting = 1;             // 0 and 2 write "_FILE" as "FILE"
    int pathSetting = 0;                // 1 makes relative media paths absolute
    bool markedOnly = false;            // only records carrying the mark 0x80
    GedcomExportDestination destination = GedcomExportDestination::OtherPrograms;
    // Whatever the destination: a file that leaves the program holds no
    // living person's details unless the user chose it.
    GedcomExportLiving living = GedcomExportLiving::BasicDetails;

    bool ForOtherPrograms() const { return destination == GedcomExportDestination::OtherPrograms; }
    // Sets the destination with the note and media options that suit it: a
    // file for another program gets its notes as plain text and copies of its
    // media beside it, one for this program keeps the markup and links to the
    // project's media (the user may change either afterwards).
    void SetDestination(GedcomExportDestination d);

    // The settings as "key=value" lines and back (the dialog keeps them with the
    // project); unknown keys are ignored, bad values keep the default.
    QString ToText() const;
    static GedcomExportSettings FromText(const QString &text);
};

// The state of a running export, read by the file, note and record writers.
struct GedcomExportState
{
    bool running = false;
    bool conversionsActive = false;
    int fileTagSetting = 1;
    int pathSetting = 0;
    bool excludePrivate = false;
    bool plainText = false;
    bool markedOnly = false;
    int mediaRecordsOption = 0;
    int sourceRecordsOption = 0;
    bool oldMediaLayout = false;
    bool forOtherPrograms = false;
    // Records the export writes although unmarked (a marked-only export's
    // submitter and the templates its sources follow) and records it leaves
    // out although they would be written (templates no source uses, in a
    // file for another program).
    QSet<const CDataNode *> keptIn;
    QSet<const CDataNode *> leftOut;
    qint64 unmappable = 0;   // characters the charset could not hold (last export)
    // "Copy Multimedia Files beside Export File": the folder the copies go
    // to (beside the export file) and its name as the file's paths give it;
    // the copies made in this export (full path of the original -> the path
    // written) and the names taken.
    QString mediaCopyFolder;
    QString mediaCopyFolderName;
    QHash<QString, QString> mediaCopies;
    QSet<QString> mediaCopyNames;
};
const GedcomExportState &GetGedcomExportState();

// While an export that copies the media runs: the path to write for a media
// file (its full path on this computer), the copy beside the export file made
// on first use ("<export name> Media/photo.jpg"); empty when the export does
// not copy or the file cannot be read or copied (the caller writes the path
// as stored).
QString GedcomExportMediaCopy(const QString &fullPath);

// True while an export runs that does not write the record: the link writers
// then leave out their pointer to it. False outside an export.
bool GedcomExportLeavesOut(const CDataNode *record);

// The individuals the export would write that are probably living this year.
int GedcomExportLivingCount(const GedcomExportSettings &settings);

// Exports to path (replaced only when the whole file was written). 0, or a file
// error cause; *internalError set when the writer failed unexpectedly.
int ExportGedcomFile(const QString &path, const GedcomExportSettings &settings, bool *internalError = nullptr,
                     QString *error = nullptr);
