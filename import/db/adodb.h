#pragma once

// The database layer the importers of other programs' databases read
// through: a connection, recordsets over SELECT statements and the
// exception they raise, with the names and the paging the importers use.
//
// A connection opens a folder of Visual FoxPro free tables ("Provider=
// VFPOLEDB.1;Data Source=<folder>;..."). Each table a statement names is
// read on first use (CDbfTable) into an in-memory SQLite database and the
// statement runs there, so joins, WHERE and ORDER BY behave as written.
// The providers' meaning is kept: text compares and sorts ignoring case,
// logical columns hold -1 for Yes and 0 for No (so Yes sorts first), and a
// small dialect step quotes column names that SQLite reserves ("primary",
// "date" after an alias or alone), turns double-quoted texts that name no
// table or column into literals and [bracketed] names into quoted ones.
// A Jet connection ("Provider=Microsoft.Jet.OLEDB.4.0;...;Data Source=
// <file>") opens one Access file through libmdb (CJetFile); its tables are
// loaded the same way. UI thread only; nothing in a table is run.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;
class CJetFile;
struct sqlite3_stmt;

class CADOException
{
public:
    explicit CADOException(const QString &message) : m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

class CADODatabase
{
public:
    CADODatabase();
    ~CADODatabase();
    CADODatabase(const CADODatabase &) = delete;
    CADODatabase &operator=(const CADODatabase &) = delete;

    // Opens by connection string; false (with LastError) when the provider
    // is not one this build reads or the data source is not there.
    bool Open(const QString &connection, const QString &user = QString(), const QString &password = QString());
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    QString LastError() const { return m_error; }
    // The folder of the tables (of the Access file).
    QString Folder() const { return m_folder; }
    // An Access file rather than a folder of free tables.
    bool IsJet() const { return m_jet != nullptr; }

    // Limits of what one connection loads (tables, rows of a table).
    static constexpr int kMaxTables = 200;
    static constexpr int kMaxRowsPerTable = 20000000;
    // Memo texts one connection reads from free tables' memo files in all;
    // a table whose records read more than twice its memo file (and 1 MB) is
    // refused too: in a sound table each record has memo blocks of its own.
    static constexpr qint64 kMaxMemoBytes = qint64(2) << 30;
    // Tests: a smaller budget for the whole connection.
    void SetMemoBudget(qint64 bytes) { m_memoBudget = bytes; }

    // For the recordset: the statement made ready to run (tables loaded,
    // dialect applied); raises CADOException for a missing table.
    QString PrepareStatement(const QString &sql);
    sqlite3 *Handle() const { return m_db; }

private:
    struct Table
    {
        QString sqlName;            // lower-case name in SQLite
        QStringList columns;        // lower-case column names
    };
    // The table loaded (once); null when there is no such table file.
    const Table *EnsureTable(const QString &name);
    const Table *EnsureJetTable(const QString &name);
    bool openMemory();
    QString FindTableFile(const QString &name) const;

    sqlite3 *m_db = nullptr;
    QString m_folder;
    QString m_source;                 // the folder or the Access file
    QString m_error;
    std::unique_ptr<CJetFile> m_jet;
    QHash<QString, Table> m_tables;   // lower-case name -> loaded table
    qint64 m_memoBudget = kMaxMemoBytes;   // left for the memo texts of free tables
};

class CADORecordset
{
public:
    explicit CADORecordset(CADODatabase *database);
    ~CADORecordset();
    CADORecordset(const CADORecordset &) = delete;
    CADORecordset &operator=(const CADORecordset &) = delete;

    // Runs the statement; raises CADOException when it cannot.
    void Open(const QString &sql);
    void Close();
    bool IsOpen() const { return m_stmt != nullptr; }

    int GetRecordCount() const { return m_count; }
    // Paging as the importers use it: rows per page (at least 1), the number
    // of pages, the page to read from (1 = first row), end of rows, next row.
    void SetPageSize(int size) { m_pageSize = size > 0 ? size : 1; }
    int PageSize() const { return m_pageSize; }
    int PageCount() const { return m_count <= 0 ? 0 : (m_count + m_pageSize - 1) / m_pageSize; }
    void SetAbsolutePage(int page);
    bool IsEOF() const { return m_eof; }
    void MoveNext();

    // Fields of the current row by column name, ignoring case. NULL reads as
    // 0, false or empty; a column the statement does not have raises
    // CADOException. Texts are as stored (callers trim).
    int GetInt(const QString &column) const;
    qint64 GetInt64(const QString &column) const;
    bool GetBool(const QString &column) const;
    double GetDouble(const QString &column) const;
    QString GetText(const QString &column) const;
    QByteArray GetBlob(const QString &column) const;
    bool IsNull(const QString &column) const;
    bool HasColumn(const QString &column) const { return m_columns.contains(column.toLower()); }

private:
    int ColumnIndex(const QString &column) const;
    void Step();
    void Restart();

    CADODatabase *m_database;
    sqlite3_stmt *m_stmt = nullptr;
    QHash<QString, int> m_columns;   // lower-case name -> index
    int m_count = 0;
    int m_position = 0;              // index of the current row
    int m_pageSize = 10;
    bool m_eof = true;
};
