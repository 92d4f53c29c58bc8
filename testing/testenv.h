#pragma once

// Test helpers shared by every test binary.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace LindorelTest {

// The temporary folder that LINDOREL_HOME points at for this test binary.
// Created before the first test and removed after the last.
QString homeDir();

// Folder of the calling test binary's fixtures (<library>/tests/data).
inline QString dataDir()
{
#ifdef LINDOREL_TEST_DATA_DIR
    return QStringLiteral(LINDOREL_TEST_DATA_DIR);
#else
    return QString();
#endif
}

} // namespace LindorelTest

// Free helpers that test fixtures bring into their own namespaces with a
// using-declaration: one entity, so two fixtures in use together never clash.
namespace TestFiles {

// The whole file; empty when it cannot be read.
inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace TestFiles
