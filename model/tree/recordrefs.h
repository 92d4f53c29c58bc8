#pragma once

// Record id codes and record-reference lists: how records travel between the
// program's own windows (drag and drop, the rich edit control's links) without
// carrying object addresses. A record is named by its kind letter and id
// ("I12"); a list of codes is stamped with the process id and the project
// session, so data from another running copy of the program, or from before
// the project was closed or reloaded, resolves to nothing. Any program may put
// bytes under the format's name: the reader checks everything and skips what
// does not name a live record of this tree.
//
// The encoded list (UTF-8 text, lines ended by LF):
//   Lindorel record references 1
//   process <decimal process id>
//   session <decimal project-session number>
//   I12
//   F3
//   ...
//
// A field inside a record travels the same way, named by its record's code,
// "/", the positions (from 0) of each field from the record down to it among
// its parent's children, "~" and the field's type id: "I12/3.0~3096" is the
// first child of the record's fourth child, a field of type 3096. The reader
// takes it only when each position exists and the field found has that type.
//
// Threads: user-interface thread only.

#include <QByteArray>
#include <QList>
#include <QString>

class CDataNode;
class CRecordNode;

// "I12": the record's kind letter and id; empty for a record without an id.
QString RecordIdCode(const CRecordNode *record);
// The live record named by a kind letter followed by a positive decimal id
// (no sign, no blanks, at most nine digits); null when invalid or missing.
CRecordNode *FindRecordByIdCode(const QString &code);

// The project-session number: a random non-zero number taken at the first
// request after the record tree was emptied (each load, new project or close)
// and kept until the tree is emptied again.
quint64 GetProjectSessionId();
// Forgets the number (ClearRecordTree calls it).
void ResetProjectSessionId();

// The list for the records (those without an id are left out), stamped with
// this process and the current project session.
QByteArray EncodeRecordRefList(const QList<CRecordNode *> &records);

// What reading a list found.
struct RecordRefReadInfo
{
    bool wellFormed = false;   // the header, process and session lines read
    bool foreign = false;      // another process or another project session
    int codes = 0;             // code lines read
    int resolved = 0;          // records found (duplicates counted once)
};
// The live records the list names, in list order, each once. Nothing for data
// that is not such a list or comes from another process or session.
QList<CRecordNode *> DecodeRecordRefList(const QByteArray &data, RecordRefReadInfo *info = nullptr);

// A record's code ("I12") or a field's ("I12/3.0~3096"); empty for a node that
// is not in a record with an id.
QString NodeRefCode(const CDataNode *node);
// The live record or field a code names; null when invalid, missing or of
// another type.
CDataNode *FindNodeByRefCode(const QString &code);
// The list for records and fields (those without a code are left out),
// stamped as EncodeRecordRefList stamps it.
QByteArray EncodeNodeRefList(const QList<CDataNode *> &nodes);
// The live records and fields the list names, in list order, each once;
// checked as DecodeRecordRefList checks.
QList<CDataNode *> DecodeNodeRefList(const QByteArray &data, RecordRefReadInfo *info = nullptr);
