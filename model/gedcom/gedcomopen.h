#pragma once

// OpenGedcomFile: a GEDCOM file read into the record tree as the program opens
// it (File > Open, a project's file, the command line, a new project's import).
// The application's document load and the load benchmark both call it, so
// that the benchmark's figure is the program's.
//
// One read: the header decides how the rest is read. A file of this program's
// current version reads as it is; an earlier or later version reads the same
// way once the caller agrees (onHeader); another program's file (version
// class 4) reads as a foreign file (word-split candidates, and its tags the
// schema does not know left out when the uncategorised-data preference says
// so). The coordinates the file gives the places of facts (PLAC > MAP) go
// into Place records, which the map shows. Only a file of another version
// with duplicate ids is read a second
// time, with every record numbered anew; a foreign file whose long texts look
// cut mid-word is read again when the caller says the blanks were lost.
//
// UI thread only (it builds the record tree).

#include "model/gedcom/gedcomreader.h"

#include <QString>

#include <functional>

struct GedcomOpenOptions
{
    bool forImport = false;   // loading for a new-project import
    // Folder of the load report; empty: the user's own (LoadReportUserFolder).
    QString reportFolder;
    bool writeReport = true;
    // Asked once the header is read (header: its source, version and version
    // class): false stops the open, nothing of the file is kept. Null: every
    // version is read.
    std::function<bool(const GedcomReadResult &header)> onHeader;
    // For another program's file, asked after onHeader (whose questions may
    // change the preference): leave out tags the schema does not know.
    std::function<bool()> excludeCustomTags;
    // Before the second read of a file with duplicate ids: the caller lets go
    // of what shows the tree (the reader empties the tree itself).
    std::function<void()> beforeReread;
    // For another program's file whose CONC joins may have cut words or lost
    // blanks (the word-split samples, "the-animal"): true reads the file again
    // with the lost blanks put back (beforeReread is called first). Null:
    // nothing is asked and the file stays as read.
    std::function<bool(const QStringList &samples)> askWordSplitRepair;
};

struct GedcomOpenResult
{
    GedcomReadResult read;       // of the last read
    bool foreignFile = false;    // read as another program's file
    bool refused = false;        // onHeader stopped the open
    bool reread = false;         // read again in duplicate-id mode
    bool wordWrapRepaired = false;   // read again with the blanks put back
    // Place records made or given coordinates from the coordinates the file
    // gives the places of facts (MakePlaceRecordsFromFactCoordinates).
    int placesFromCoordinates = 0;
};

// Returns 0 or a file error cause (UtFileErrorCause) when the file cannot be
// opened; everything else is in result.
int OpenGedcomFile(const QString &path, const GedcomOpenOptions &options, GedcomOpenResult *result,
                   IGedcomProgress *progress = nullptr);
