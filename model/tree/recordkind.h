#pragma once

// The kinds of record the family tree holds. The numbers are stored in files,
// settings and plugin calls: never renumber them.
enum class RecordKind : int {
    Individual = 0,
    Family = 1,
    Note = 2,
    Source = 3,
    Repository = 4,
    Submitter = 5,
    Submission = 6,
    Media = 7,
    Place = 8,
    ResearchNote = 9,
    SourceTemplate = 10,
    Header = 11,
};

inline constexpr int kRecordKindCount = 12;

// The GEDCOM tag of a record kind's records ("INDI", "FAM", ...).
const char *RecordKindTag(RecordKind kind);
