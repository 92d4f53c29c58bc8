#pragma once

// Test helpers shared by every test binary.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

// A file of the given number of people made by the shared generator
// (shared/tools/gen_gedcom.py beside the project, seed 1), kept in the
// temporary folder so that one machine makes it once; empty when the
// generator is not there or fails (tests then skip).
inline QString GeneratedGedcom(int individuals)
{
    const QString path = QDir::tempPath() + QStringLiteral("/lindorel_generated_%1_seed1.ged").arg(individuals);
    if (QFileInfo(path).size() > 1000)
        return path;
#ifdef LINDOREL_SOURCE_DIR
    const QString generator = QStringLiteral(LINDOREL_SOURCE_DIR "/../shared/tools/gen_gedcom.py");
#else
    const QString generator;
#endif
    if (generator.isEmpty() || !QFileInfo::exists(generator))
        return QString();
    // A unique partial name: two test binaries may make the file at once.
    const QString partial = path + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    const int rc = QProcess::execute(QStringLiteral("python3"),
                                     {generator, QStringLiteral("--individuals"), QString::number(individuals),
                                      QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("-o"), partial});
    if (rc != 0 || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QFileInfo(path).size() > 1000 ? path : QString();
    }
    return path;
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
