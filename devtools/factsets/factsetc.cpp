// factsetc: builds an installed fact set file from its readable source.
//
// The source is a fact set file written in UTF-8 with LF line ends, comments
// and optional keys left out. The tool reads it with the program's own fact set
// reader, refuses it (exit 1, one line per fault) when anything would be skipped
// or dropped or a section is not listed in the index, and writes the output in
// the form the program itself writes: UTF-16LE with a byte-order mark, CR LF,
// every key of every fact type, its note text and role sections.
//
//   factsetc <source.qkf> <output.qkf>
//
// It builds the Standard set and the other sets shipped with the program.

#include "core/profile.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <cstdio>

namespace {

int Fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return Fail(QStringLiteral("usage: factsetc <source.qkf> <output.qkf>"));
    const QString source = args.at(1), output = args.at(2);

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: cannot be read").arg(source));
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(in.readAll());
    if (decode.hasError())
        return Fail(QStringLiteral("%1: not UTF-8 text").arg(source));
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

    // The reader works on files: hand it the source as UTF-16.
    const QString work = output + QStringLiteral(".source~");
    {
        QFile f(work);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Fail(QStringLiteral("%1: cannot be written").arg(work));
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        f.write(bytes);
    }

    CFactSet set(QStringLiteral("Standard"), false, false);
    const bool loaded = set.Load(QString(), work, QString());
    QStringList faults = set.LoadProblems();
    if (loaded) {
        QSet<QString> listed;
        for (const auto &ft : set.FactTypes())
            listed.insert(ft->GetSectionName(false).toUpper());
        for (const QString &section : UtGetProfileSectionNames(work)) {
            QString owner = section.toUpper();
            if (owner == QLatin1String(".INDEX"))
                continue;
            if (owner.startsWith(QLatin1String("TEXT-")) && owner.endsWith(QLatin1String("-AUTO NOTE")))
                owner = owner.mid(5, owner.size() - 5 - 10);
            else if (owner.endsWith(QLatin1String("-ROLE")))
                owner.chop(5);
            if (!listed.contains(owner))
                faults << QStringLiteral("[%1]: not a section of a listed fact type").arg(section);
        }
    }
    // A shipped set other than the Standard one may say where it goes among
    // the sets until the user orders them ("Default", read only by the program).
    const int defaultOrder = UtGetProfileInt(nullptr, work, QStringLiteral(".index"), QStringLiteral("Default"), 0);
    UtFlushProfile(nullptr, work);
    QFile::remove(work);
    if (!loaded || !faults.isEmpty()) {
        for (const QString &f : faults)
            std::fprintf(stderr, "%s: error: %s\n", qPrintable(source), qPrintable(f));
        return 1;
    }

    QFile::remove(output);
    if (!UtCreateUnicodeIniFile(output, kFactSetVer1, kFactSetVer2))
        return Fail(QStringLiteral("%1: cannot be created").arg(output));
    set.SetFilePath(output);
    bool ok = set.WriteIndex();
    for (const auto &ft : set.FactTypes())
        ok = ft->Save() && ok;
    if (ok && defaultOrder > 0)
        ok = UtWriteProfileInt(nullptr, output, QStringLiteral(".index"), QStringLiteral("Default"), defaultOrder);
    UtFlushProfile(nullptr, output);
    if (!ok) {
        QFile::remove(output);
        return Fail(QStringLiteral("%1: writing failed").arg(output));
    }
    return 0;
}
