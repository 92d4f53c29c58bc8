#pragma once

// A reader of dBase / FoxPro / Visual FoxPro tables (".dbf") with their memo
// files (".fpt", ".dbt"), for the importers of other programs' databases.
//
// The whole table is read from disk once; nothing in the file is trusted:
// the header's counts and lengths are checked against the file's size, memo
// blocks against the memo file's, and a table whose header does not hold
// together is refused with a message. Text is decoded by the code page the
// header names (Windows-1252 when it names none this reader knows).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class CDbfTable
{
public:
    // Column kinds as the database layer sees them.
    enum class ColumnKind { Text, Integer, Double, Boolean, Date, Blob };

    struct Column
    {
        QString name;
        char type = 'C';      // the file's type letter
        int offset = 0;       // in the record, after the deletion byte
        int length = 0;
        int decimals = 0;
        int nullBit = -1;     // bit in the null flags column, -1 when not nullable
        int varBit = -1;      // bit telling a varchar / varbinary is shorter than its length
        ColumnKind kind = ColumnKind::Text;
    };

    // Limits on what is read: a table or memo beyond them is refused.
    static constexpr qint64 kMaxTableBytes = qint64(2) * 1024 * 1024 * 1024 - 1;
    static constexpr int kMaxMemoBytes = 16 * 1024 * 1024;

    // Opens the table; false with a message naming the fault.
    bool Open(const QString &path, QString *error);
    const QList<Column> &Columns() const { return m_columns; }   // visible columns only
    int RecordCount() const { return m_recordCount; }
    bool IsDeleted(int record) const;
    // The value of a visible column: a null QVariant for NULL, else QString,
    // qint64, double, bool, QByteArray (blobs and general fields) or a text
    // "YYYY-MM-DD" for dates. Memo texts come from the memo file; a memo
    // block that lies outside that file reads as empty and is counted.
    QVariant Value(int record, int column) const;
    // Memo references that pointed outside the memo file (or with no memo file).
    int BadMemoCount() const { return m_badMemos; }
    // Bytes of memo texts and blobs read so far, and the memo file's size.
    qint64 MemoBytesRead() const { return m_memoBytesRead; }
    qint64 MemoFileBytes() const { return m_memo.size(); }
    // Code page of the text (1252 unless the header says otherwise).
    int CodePage() const { return m_codePage; }

private:
    QString Decode(const char *data, int length) const;
    QVariant Memo(quint32 block, bool binary) const;

    QByteArray m_data;          // the table file
    QByteArray m_memo;          // the memo file, when there is one
    bool m_memoIsDbt = false;   // dBase III memo: 512-byte blocks ended by 0x1A
    int m_memoBlockSize = 64;
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_recordCount = 0;
    int m_codePage = 1252;
    int m_nullFlagsOffset = -1; // offset of the _NullFlags column, -1 when none
    int m_nullFlagsLength = 0;
    QList<Column> m_columns;
    mutable int m_badMemos = 0;
    mutable qint64 m_memoBytesRead = 0;
};
