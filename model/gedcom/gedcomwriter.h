#pragma once

// WriteGedcomFile: writes the whole record tree as a GEDCOM 5.5.1 file.
//
// The header's own fields are written by the writer (source "LINDOREL" with the
// program's version and name, the date and time, the FILE line naming the real
// path, GEDC and CHAR); the header record's other fields stand where GEDCOM
// puts them among those (DEST after the source, SUBM and SUBN after the date,
// COPR after the file, the rest after the charset), then the named lists (hook), the root individual ("1 _ROOT"), the records kind by kind, the
// records of unknown kinds the reader kept, and the trailer. The kinds come in
// the order the file last read gave them (a save moves no record nobody
// touched), kinds it did not have after them in record-type table order;
// individuals before families unless the "File Out Families First" preference
// asks for the families first.
// Each record writes itself (CDataNode::WriteGedcom); a record whose text the
// file gave on a "1 TEXT" line of its own keeps that form, others (notes) have
// their text on the record line.
//
// The file is written through GedcomStream's save file: the target is replaced
// only when the whole file was written, never left half-written.
//
// UI thread only.

#include "model/stream/charset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class CDataNode;
class CRecordNode;
class CTypeNode;
class GedcomStream;

// The "File Out Families First" preference (off by default); the application
// sets it at start-up and when it changes.
// While one lives, the tree's writes ask stop every few thousand records and
// end, failed, once it says true (a long task the user cancelled). UI thread.
class GedcomWriteStopScope
{
public:
    explicit GedcomWriteStopScope(std::function<bool()> stop);
    ~GedcomWriteStopScope();
    GedcomWriteStopScope(const GedcomWriteStopScope &) = delete;
    GedcomWriteStopScope &operator=(const GedcomWriteStopScope &) = delete;

private:
    std::function<bool()> m_saved;
};

void SetGedcomFamiliesFirst(bool familiesFirst);
bool GedcomFamiliesFirst();
// "Save in UTF-16 file format": the project file (WriteGedcomFile) is written
// in UTF-16LE with its byte-order mark and "CHAR UNICODE"; off, UTF-8.
void SetGedcomSaveUtf16(bool utf16);
bool GedcomSaveUtf16();
// "Re-output the current file's header record" (a choice of the running
// session): the project file's saves write the header record as it stands
// (the file's own source, date and file lines, as read or edited) instead of
// this program's; only CHAR is always the encoding really written.
void SetGedcomReoutputHeader(bool reoutput);
bool GedcomReoutputHeader();

// How one file is written (the save and the export share the writer).
struct GedcomWriteSettings
{
    GedcomCharset charset = GedcomCharset::Utf8;
    bool withBom = false;
    QString realPath;            // the path the header's FILE line names
    bool markedOnly = false;     // only records carrying the mark 0x80 (export)
    // The header's date and time; invalid: now. Fixed by tests so that two
    // writes compare byte for byte.
    QDateTime now;
    // Roots to write instead of the record tree's (a second tree); null: the tree's.
    CDataNode *const *roots = nullptr;
    // Family records before the individuals ("File Out Families First");
    // by default individuals come first, so that a reader that resolves an
    // ADOP fact's FAMC only when the family follows keeps the adoption.
    bool familiesFirst = GedcomFamiliesFirst();
    // Export: decides which records are written (replaces markedOnly when set).
    std::function<bool(const CDataNode *)> includeRecord;
    // Export: writes a record in a form of its own (the basic details of a
    // probably living individual) and says true, or says false and leaves it
    // to the record; *ok false when the stream refused a line.
    std::function<bool(GedcomStream &, const CRecordNode *, bool *ok)> writeInstead;
    // Export: the submitter the header names ("U1"); when set, "1 SUBM" with it
    // follows the header's date and the header's own submitter links are not
    // copied. Empty (the save): the header's fields as they stand.
    QString headerSubmitter;
    // False (an export for another program): the header's fields of this
    // program's own (tags beginning with "_", such as "_FILEID" and "_ACIT"),
    // the named lists ("_LIST") and its "_ROOT" line are not written.
    bool programHeaderFields = true;
    // The header record's own fields as they stand (GedcomReoutputHeader).
    bool reoutputHeader = false;
    // Export: lines of records the tree does not hold (a submitter made for
    // the file), written after the tree's records, CR LF added by the stream.
    QStringList addedRecordLines;
};

// What other subsystems write inside the header; the named lists register it.
// The default writes nothing.
class CGedcomHeaderWriteSink
{
public:
    virtual ~CGedcomHeaderWriteSink() = default;
    // WriteNamedListsToGedcom: after the header's standard fields, before
    // "1 _ROOT"; false when the stream refused a line.
    virtual bool WriteNamedLists(GedcomStream &stream) = 0;
};
void SetGedcomHeaderWriteSink(CGedcomHeaderWriteSink *sink);   // not owned; null resets to the default
CGedcomHeaderWriteSink &GetGedcomHeaderWriteSink();             // never null

// Writes the tree to path (created or replaced) naming realPath in the header
// (path itself when empty). 0, or a file error cause (UtFileErrorCause); sets
// *exception when the writer failed unexpectedly (caught inside).
int WriteGedcomFile(const QString &path, const QString &realPath, bool *exception = nullptr,
                    QString *error = nullptr);

// The writer with its settings, to a stream opened by the caller (export, tests).
// False when the stream refused a line.
bool WriteGedcomTree(GedcomStream &stream, const GedcomWriteSettings &settings);
// WriteGedcomTree with anything it throws caught: false then, *exception set
// and *why the exception's text (when it has one).
bool WriteGedcomTreeCaught(GedcomStream &stream, const GedcomWriteSettings &settings, QString *why,
                           bool *exception);
// The end of a file write: aborts the stream when the write failed (a generic
// error, *error = why or a plain message), else closes it (a full disk when
// that fails). 0, or the UtFileErrorCause.
int FinishGedcomWrite(GedcomStream &stream, bool ok, const QString &why, QString *error);

// Saves over target: writes a temporary file in the target's folder, then renames
// it over the target, retrying while the target is busy (10 tries, 1 s apart).
// The temporary file is removed when anything fails; the old target stays.
int SaveGedcomFile(const QString &target, bool *exception = nullptr, QString *error = nullptr);

// The cross-reference this program writes for a record ("I12"); empty when none.
QString GedcomXrefOf(const CRecordNode *record);

