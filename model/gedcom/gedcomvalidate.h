#pragma once

// Whole-file passes over the record tree that need no window: data validation
// with its report, recovery of uncategorised data (fields of custom tag types),
// turning local media objects into media records, and the date order of facts.
//
// Each pass works through the tree's edit operations (undo step, change marks)
// and commits at the end when it changed anything. Reports are UTF-8 text files
// named "<yyyy-mm-dd hh.mm> <title>.txt" in the folder the caller gives (the
// project's Log Files folder; when empty the user's own, LoadReportUserFolder),
// readable by the user only.
//
// UI thread only.

#include <QString>

#include <functional>

class CDataNode;
class IGedcomProgress;

// Validation: links to missing records, links without their reverse link
// (FAMS/HUSB/WIFE, FAMC/CHIL), partners whose sex does not fit their role,
// invalid dates, duplicate record ids and uncategorised data. mode 1 is the
// validation after a new-project import (importRequest: the import asked for
// it). Returns the number of problems; the report (written only when there are
// problems) into *reportPath. stop, when given, is asked every few thousand
// records: true ends the walk (no report; *stopped set).
//
// flags: kValidateCorrectGeneral removes links to missing or deleted records,
// adds the missing reciprocal of one-way family links (a family never gets a
// third partner; a spouse family whose partner has no sex is left), moves a
// partner in the place of the other sex to the place of their own when that
// is free, and gives a partner without sex the one of their place.
// kValidateCorrectMedia (mode 0) turns media objects kept in records into
// media records (CheckLocalMediaObjects) and saves embedded media data in the
// media folder. Both report media kept in records and embedded data (mode 0
// only). Corrections are edits in one undo step, committed; the report marks
// each corrected line " - corrected" and says how many were corrected.
enum ValidateFlags : int { kValidateCorrectGeneral = 1, kValidateCorrectMedia = 2 };
int ValidateData(int mode, int flags, bool importRequest, QString *reportPath = nullptr,
                 const QString &reportFolder = QString(), const std::function<bool()> &stop = {},
                 bool *stopped = nullptr);

// Recover Uncategorised Data. mode 1: "Process imported Gedcom extensions on
// project creation"; mode 0: the "Recover Uncategorised Data" task. A field of
// a custom tag type becomes a field of the schema's type when its parent's type
// now has that tag; registered recoverers (fact sets, record classes) get every
// other such field. Returns the number of changes; the report is deleted again
// when nothing changed.
int RecoverUdfs(int mode, QString &reportPath, const QString &reportFolder = QString());
// A recoverer: may turn the field into something else (as edits); true when it
// did, with a line for the report in *note.
using UdfRecoverer = std::function<bool(CDataNode *field, QString *note)>;
int AddUdfRecoverer(UdfRecoverer recoverer);
void RemoveUdfRecoverer(int id);
// True when an uncategorised data field holds a value that may be a link.
bool UdfMayHoldLinks();

// Replaces every local media object (type 3089) by a link (3088) to a media
// record: an existing one with the same file (and format) when the object has
// at most one file, else a new record with copies of the object's sub-fields.
// *count is raised by one per object replaced. Progress is optional.
void CheckLocalMediaObjects(IGedcomProgress *progress, bool withProgress, int *count);

// For every family and individual, corrects the order of spouses (marriage
// order), children (birth order), events and attributes and LDS ordinances
// (date order), each only where it is out of order. Returns the number of
// records changed; with a report, one note per record changed naming what was
// put in order. The records are marked changed (and so stamped) only while
// change tracking is on. With stop, asked every few hundred records: true
// ends the walk there (the records done so far stay changed).
class CLoadReport;
int FixDateOrderOfAllRecords(CLoadReport *report = nullptr, const std::function<bool()> &stop = {});
