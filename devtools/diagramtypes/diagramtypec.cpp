// diagramtypec: the standard diagram types, written from their readable
// option sources (data/diagramtypes/*.ini, "Diagram Options" sections) into
// the program's diagram-type files (.qkdx: header, kind code, options block,
// no items). Every key of a source must come back from the options the
// program reads it into, and the written block must read back to the same
// bytes: a misspelt key or a value the options do not keep fails the build.
//
//   diagramtypec <source folder> <output folder>

#include "core/stdiofile.h"
#include "diagram/options/treeopts.h"
#include "diagram/options/treeoptsprofile.h"
#include "diagram/ui/chartfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "diagramtypec: %s\n", qPrintable(text));
    return 1;
}

// The file's bytes: header, kind code, options, tree index 0, no layers.
QByteArray typeFile(const CTreeOpts &o)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CUtStdioFile f(&buffer);
    f.WriteHeader(RtDiagramFile::kMagic, RtDiagramFile::kSignature, kRtFileVersion);
    int code = RtDiagramFile::kCodeTree;
    if (o.special == 1)
        code = RtDiagramFile::kCodeEveryone;
    else if (o.special == 3)
        code = RtDiagramFile::kCodeAllRelativesPlus;
    f.WriteUInt32(quint32(code));
    o.WriteBinary(f);
    f.WriteInt32(0);
    f.WriteUInt32(0);
    return f.WriteOk() ? bytes : QByteArray();
}

// Every "key=value" of the source under its section.
bool readSource(const QString &path, QList<std::array<QString, 3>> *entries, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = path + QStringLiteral(": cannot be read");
        return false;
    }
    QTextStream in(&file);
    QString section;
    int line = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine().trimmed();
        ++line;
        if (text.isEmpty() || text.startsWith(QLatin1Char(';')))
            continue;
        if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
            section = text.mid(1, text.size() - 2);
            continue;
        }
        const int eq = text.indexOf(QLatin1Char('='));
        if (eq <= 0 || section.isEmpty()) {
            *error = QStringLiteral("%1:%2: not a key=value line in a section").arg(path).arg(line);
            return false;
        }
        entries->append({section, text.left(eq).trimmed(), text.mid(eq + 1).trimmed()});
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return fail(QStringLiteral("usage: diagramtypec <source folder> <output folder>"));
    const QDir sources(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(output.path()))
        return fail(output.path() + QStringLiteral(": cannot be made"));
    QTemporaryDir scratch;
    const QStringList names = sources.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return fail(sources.path() + QStringLiteral(": no sources"));
    for (const QString &name : names) {
        const QString source = sources.filePath(name);
        QList<std::array<QString, 3>> entries;
        QString error;
        if (!readSource(source, &entries, &error))
            return fail(error);
        CTreeOpts options;
        options.SetDefaults(0);
        options.ReadIniFile(source);
        // What the options kept, written out and compared key by key.
        const QString back = scratch.filePath(name);
        if (!options.WriteIniFile(back))
            return fail(back + QStringLiteral(": cannot be written"));
        for (const auto &e : entries) {
            const QString kept = TreeOptsGetProfileString(nullptr, back, e[0], e[1], QStringLiteral("\x01"), 1000);
            if (kept != e[2])
                return fail(QStringLiteral("%1: [%2] %3=%4 is not an option the program keeps (it reads %5)")
                                .arg(source, e[0], e[1], e[2], kept == QStringLiteral("\x01") ? "nothing" : kept));
        }
        const QByteArray bytes = typeFile(options);
        if (bytes.isEmpty())
            return fail(source + QStringLiteral(": the options cannot be written"));
        // The block must read back to the same file.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        CUtStdioFile f(&buffer);
        int version = 0;
        CTreeOpts again;
        try {
            if (!f.ReadHeader(RtDiagramFile::kMagic, RtDiagramFile::kSignature, &version, kRtFileWideFrom))
                return fail(source + QStringLiteral(": header"));
            f.ReadUInt32();
            again.ReadBinary(f, version);
        } catch (...) {
            return fail(source + QStringLiteral(": the written options do not read back"));
        }
        if (typeFile(again) != bytes)
            return fail(source + QStringLiteral(": the written options read back differently"));
        const QString target = output.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".qkdx"));
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return fail(target + QStringLiteral(": cannot be written"));
    }
    return 0;
}
