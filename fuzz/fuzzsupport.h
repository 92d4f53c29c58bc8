#pragma once

// What the file-reader fuzz targets share: the application object, the data
// model as the program sets it up, and a file of this process that each input
// is written to before it is read.

#include "model/datamodel.h"
#include "model/tree/datatree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

// The libFuzzer build's per-user state goes to a folder of the process (the
// replay program sets its own before): a fuzzer never writes the user's home.
inline void StartApp(const char *name)
{
    if (qEnvironmentVariableIsEmpty("LINDOREL_HOME")) {
        const QString home = QDir::tempPath() + QStringLiteral("/%1-home-%2")
                                                     .arg(QLatin1String(name))
                                                     .arg(qint64(QCoreApplication::applicationPid()));
        QDir().mkpath(home);
        qputenv("LINDOREL_HOME", home.toUtf8());
    }
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(name), nullptr};
    static QCoreApplication app(argc, argv);
}

// The record classes, schema and links (LINDOREL_DATA_DIR, else the fuzz
// build's data folder); aborts when the model cannot be set up.
inline void StartModel()
{
    class NullSink : public CDataNodeSink
    {
    public:
        void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
    };
    static NullSink sink;
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_FUZZ_DATA_DIR);
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the model could not be set up (LINDOREL_DATA_DIR)\n");
        std::abort();
    }
}

// A folder of this process under the temporary folder, with "std" and
// "custom" folders in it (the standard and custom folders of the readers).
inline QString Folder(const char *name)
{
    const QString folder =
        QDir::tempPath() + QStringLiteral("/%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder + QStringLiteral("/std"));
    QDir().mkpath(folder + QStringLiteral("/custom"));
    return folder;
}

inline bool WriteInput(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

} // namespace Fuzz
