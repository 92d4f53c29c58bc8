#pragma once

// An Access (Jet 3 or Jet 4) database file, for the database layer
// (adodb.cpp) only: the names of its user tables and a table's columns and
// rows. The file is read by the helper program lindorel-jetread (import/
// jetread, through mdbtools' libmdb) in a process of its own, one run per
// request, its answer checked frame by frame (jetpipe.h): whatever a damaged
// file does to the library ends the helper, and the request fails with
// "This database is damaged: it cannot be read". Read only; texts longer
// than kMaxTextBytes are cut, long binary values longer than kMaxBlobBytes
// read as NULL.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class CJetFile
{
public:
    enum class Kind { Integer, Boolean, Double, Text, Blob };
    struct Column
    {
        QString name;
        Kind kind = Kind::Text;
    };

    static constexpr int kMaxTextBytes = 1 << 20;
    static constexpr qint64 kMaxBlobBytes = 16 << 20;
    static constexpr qint64 kMaxFileBytes = qint64(2) << 30;

    CJetFile();
    ~CJetFile();
    CJetFile(const CJetFile &) = delete;
    CJetFile &operator=(const CJetFile &) = delete;

    bool Open(const QString &path, QString *error);
    // Tests: runs this program instead of the installed helper (empty: the installed one).
    static void SetHelperForTests(const QString &path);
    bool IsOpen() const;
    // The user tables (system tables left out), as the file names them.
    QStringList TableNames() const;
    // Reads the table: its columns first, then each row in stored order
    // (a value per column; an invalid QVariant is NULL; Yes/No as -1 or 0;
    // dates as "yyyy-MM-dd hh:mm:ss" texts). The row callback returns false
    // to stop. False with *error when the table cannot be read.
    bool ReadTable(const QString &name, const std::function<void(const QList<Column> &)> &columns,
                   const std::function<bool(const QList<QVariant> &)> &row, QString *error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
