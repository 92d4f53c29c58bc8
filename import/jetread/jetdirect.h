#pragma once

// An Access (Jet 3 or Jet 4) database file read through mdbtools' libmdb in
// this process: the reader of the helper program lindorel-jetread only (the
// program itself reads Jet files through CJetFile, which runs the helper, so
// that a fault of the library on a damaged file cannot take it down). The
// names of the user tables and a table's columns and rows; libmdb's own types
// stay inside jetdirect.cpp.
// Read only; texts longer than kMaxTextBytes are cut, long binary values
// longer than kMaxBlobBytes read as NULL.

#include "import/db/jetfile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// The program's reader checks the file's size before it runs the helper;
// columns, kinds and limits are the program's.
class CJetDirect
{
public:
    using Kind = CJetFile::Kind;
    using Column = CJetFile::Column;
    static constexpr int kMaxTextBytes = CJetFile::kMaxTextBytes;
    static constexpr qint64 kMaxBlobBytes = CJetFile::kMaxBlobBytes;

    CJetDirect();
    ~CJetDirect();
    CJetDirect(const CJetDirect &) = delete;
    CJetDirect &operator=(const CJetDirect &) = delete;

    // As CJetFile's, read here in this process; ReadTable also refuses a
    // table whose usage map (the list of its data pages) is missing or
    // malformed before a row is fetched.
    bool Open(const QString &path, QString *error);
    QStringList TableNames() const;
    bool ReadTable(const QString &name, const std::function<void(const QList<Column> &)> &columns,
                   const std::function<bool(const QList<QVariant> &)> &row, QString *error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
