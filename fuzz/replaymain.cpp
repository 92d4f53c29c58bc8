// The fuzz targets outside a libFuzzer build: a program that runs each input
// file given (or every file of each folder given, in name order) once through
// the target's LLVMFuzzerTestOneInput, as libFuzzer runs a crash file again.
// With no file or folder named, it runs the target's seed inputs
// (LINDOREL_FUZZ_CORPUS). The normal build links every target this way, so a
// target whose link line falls behind its library fails the build at once, and
// the test run replays the seeds (a crash or an abort fails the test).
//
// Like every test program, a replay keeps its per-user state (the registry,
// the shared folders the readers install the standard fact types into) in a
// temporary folder of its own: two replays run side by side, or a replay and
// the program, must never write and read the same files of the user's home.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// Inputs are small (libFuzzer's -max_len); a larger file is a mistake.
constexpr qint64 kMaxInput = 64 * 1024 * 1024;

bool RunFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxInput) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::printf("%s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
    std::fflush(stdout);   // the name stays on record if the input crashes
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder for the per-user state\n");
        return 1;
    }
    qputenv("LINDOREL_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    QStringList named;
    for (int i = 1; i < argc; ++i) {
        // No test list to give (the sanitizer script asks a failed program
        // for one): the program is a single test.
        if (!std::strcmp(argv[i], "--gtest_list_tests"))
            return 0;
        if (argv[i][0] != '-')   // libFuzzer's and GoogleTest's options are not inputs
            named.append(QString::fromLocal8Bit(argv[i]));
    }
    if (named.isEmpty())
        named.append(QStringLiteral(LINDOREL_FUZZ_CORPUS));
    int count = 0;
    for (const QString &name : named) {
        const QFileInfo info(name);
        QStringList files;
        if (info.isDir()) {
            const QDir dir(name);
            for (const QString &entry : dir.entryList(QDir::Files, QDir::Name))
                files.append(dir.filePath(entry));
        } else {
            files.append(name);
        }
        for (const QString &file : files) {
            if (!RunFile(file))
                return 1;
            ++count;
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "no input to run\n");
        return 1;
    }
    std::printf("%d input(s) run\n", count);
    return 0;
}
