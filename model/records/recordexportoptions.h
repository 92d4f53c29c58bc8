#pragma once

// RecordExportOptions: what a running GEDCOM export tells the writers of the
// note, media and source records and of the file nodes.
//
// The GEDCOM exporter keeps its state in GedcomExportState; the writers read
// it through CurrentRecordExportOptions, which a RecordExportScope overrides
// (tests and tools that write records without the exporter). Outside an
// export every flag is off, so the writers produce the program's own file form. One process-wide instance: an
// export runs on the user-interface thread and there is only ever one.

#include <QString>

struct RecordExportOptions
{
    // Set while an export writes its file.
    bool running = false;
    // The export rewrites data (its conversions and options apply).
    bool rewriting = false;
    // File conversions are active (file tag and path settings apply).
    bool conversionsActive = false;
    // 0 and 2 turn a "_FILE" tag into "FILE".
    int fileTagSetting = 1;
    // 1 makes relative media paths absolute against the project's data folder.
    int pathSetting = 0;
    // "Exclude [[private]] notes" and "Convert notes to plain text".
    bool excludePrivateNotes = false;
    bool notesToPlainText = false;
    // The destination is the program's version 6 or earlier (old media layout).
    bool oldMediaLayout = false;
    // "Media Records:" option: 2 is "Embed Multimedia in Export File".
    int mediaRecordsOption = 0;
    // "Source Records:" option: 1 "Include and Copy Template Fields to First
    // Note", 2 "Include and Copy Template Fields to New Note".
    int sourceRecordsOption = 0;
};

// The options set by RecordExportScope (tests, tools).
RecordExportOptions &GetRecordExportOptions();
// What the writers read: the scope's options while one is open, else the state
// of the running GEDCOM export (GedcomExportState).
RecordExportOptions CurrentRecordExportOptions();

// Sets the options for the span of one export and restores the defaults on
// every exit.
class RecordExportScope
{
public:
    explicit RecordExportScope(const RecordExportOptions &options);
    ~RecordExportScope();
    RecordExportScope(const RecordExportScope &) = delete;
    RecordExportScope &operator=(const RecordExportScope &) = delete;
};
