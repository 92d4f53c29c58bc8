#pragma once

// Reading GEDCOM text into the record tree in tests, with the load report
// written to a temporary folder of the test program (never the user's).

#include "model/gedcom/gedcomreader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace LindorelTest {

// The reader's status for the bytes read as the named file.
inline int ReadTestGedcom(const QByteArray &bytes, const QString &name)
{
    static QTemporaryDir reports;
    GedcomReadOptions options;
    options.reportFolder = reports.path();
    GedcomReadResult result;
    return ReadGedcomBytes(bytes, name, options, &result);
}

// A whole file's bytes; empty when it cannot be read.
inline QByteArray ReadTestFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace LindorelTest
