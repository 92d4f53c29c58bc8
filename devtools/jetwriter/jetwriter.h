#pragma once

// A small writer of Jet 4 (Access 2000) database files for test fixtures and
// benchmarks: the header page, the catalog (MSysObjects), one table
// definition page a table and its data pages, long values in LVAL pages.
// Column kinds: long, text, memo, yes/no, double and date; no indexes, no
// relationships, no properties. Nothing here is used by the program itself.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace jetwriter {

enum class ColumnKind { Long, Text, Memo, YesNo, Double, Date };

struct Column
{
    QString name;
    ColumnKind kind = ColumnKind::Long;
};

// One row: a value per column; an invalid QVariant is NULL. Long takes an
// integer, Text and Memo a string, YesNo a bool, Double a double, Date a
// QDate or QDateTime.
using Row = QList<QVariant>;

struct Table
{
    QString name;
    QList<Column> columns;
    QList<Row> rows;
};

// Limits the writer keeps: a row must fit one page; a memo at most 1 MB.
constexpr int kMaxColumns = 64;
constexpr int kMaxMemoBytes = 1 << 20;
constexpr int kMaxTables = 200;

// The whole file; empty with *error set when a table breaks a limit.
QByteArray WriteDatabase(const QList<Table> &tables, QString *error);
bool WriteDatabaseFile(const QList<Table> &tables, const QString &path, QString *error);

// Short table descriptions, UTF-8, one item a line, fields separated by tabs:
//   table<TAB>Individuals
//   columns<TAB>ID:long<TAB>Sex:text<TAB>Born:date
//   1<TAB>M<TAB>1872-04-15
// Kinds: long, text, memo, yesno, double, date. "\N" is NULL; "\n", "\r",
// "\t" and "\\" stand for themselves escaped. Lines starting with "#" and
// empty lines are skipped. False with *error (naming the line) on a fault.
bool ParseDescription(const QString &text, QList<Table> *tables, QString *error);

} // namespace jetwriter
