#pragma once

// CRecordHandle: a record named so that it can be found again later, for
// requests that travel from one feature to another (a window asked to show a
// record). It keeps the record's id code ("I12") and, as a short cut, its
// address together with the count of records freed when it was named;
// Get() gives the address while no record has been freed since and the
// record is not deleted; after records were freed, only when the code still
// names the record at that address. So a request kept across a delete or a
// close never reaches a freed record.
//
// A plain value: copy it freely. User-interface thread only.

#include <QString>
#include <QtGlobal>

#include <cstddef>

class CRecordNode;

class CRecordHandle
{
public:
    CRecordHandle() = default;
    // Implicit: a request names its record as `request.record = person`.
    CRecordHandle(CRecordNode *record);   // NOLINT(google-explicit-constructor)
    CRecordHandle(std::nullptr_t) {}      // NOLINT(google-explicit-constructor)

    // The record, or null when none was named or it has gone.
    CRecordNode *Get() const;
    // Whether a record was named (it may have gone since).
    bool IsSet() const { return m_record != nullptr; }
    // The record's id code; empty for none, or a record without an id.
    const QString &Code() const { return m_code; }

private:
    CRecordNode *m_record = nullptr;   // not owned; trusted only while m_freed holds
    quint64 m_freed = 0;               // CRecordNode::FreedCount() when named
    QString m_code;
};
