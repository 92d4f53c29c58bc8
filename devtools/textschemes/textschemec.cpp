// textschemec: builds the installed standard text schemes from their readable
// sources.
//
// Each source is a scheme file written in UTF-8 with LF line ends and
// comments. The tool reads it with the program's scheme reader and writes it
// with the program's scheme writer (UTF-16LE, every key), named after the
// source file. Since the reader forgives everything, the tool checks more
// strictly first and refuses the source (exit 1, one line per fault) when a
// template does not read cleanly, a line type is unknown, a line section is
// missing or not counted, or the scheme has no lines.
//
//   textschemec <output folder> <source.qkt>...

#include "diagram/textschemes/texttemplate.h"

#include "core/profile.h"
#include "model/datamodel.h"
#include "model/tree/datatree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace {

class QuietSink final : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

int Fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 1;
}

QStringList CheckSource(const QString &work, const QString &source)
{
    const QString scheme = QStringLiteral("Lindorel Text Scheme");
    QStringList faults;
    const int version = UtGetProfileInt(nullptr, work, scheme, QStringLiteral("Version"), 0);
    if (version != 4)
        faults << QStringLiteral("%1: [%2] Version must be 4").arg(source, scheme);
    const int count = UtGetProfileInt(nullptr, work, scheme, QStringLiteral("Item count"), 0);
    if (count < 1)
        faults << QStringLiteral("%1: the scheme has no lines").arg(source);
    static const QStringList types = {QStringLiteral("TEXT"), QStringLiteral("FONT"), QStringLiteral("PICTURE"),
                                      QStringLiteral("GAP"), QStringLiteral("EVNATT"), QStringLiteral("NO_REC")};
    const QStringList sections = UtGetProfileSectionNames(work);
    for (const QString &section : sections) {
        if (section.compare(scheme, Qt::CaseInsensitive) == 0)
            continue;
        bool ok = false;
        const int n = section.startsWith(QStringLiteral("Line ")) ? section.mid(5).toInt(&ok) : 0;
        if (!ok || n < 1 || n > count)
            faults << QStringLiteral("%1: [%2] is not a counted line").arg(source, section);
    }
    for (int n = 1; n <= count; ++n) {
        const QString section = QStringLiteral("Line %1").arg(n);
        if (!sections.contains(section, Qt::CaseInsensitive)) {
            faults << QStringLiteral("%1: [%2] is missing").arg(source, section);
            continue;
        }
        const QString type = UtGetProfileString(nullptr, work, section, QStringLiteral("Type"), QString());
        if (!types.contains(type)) {
            faults << QStringLiteral("%1: [%2] Type \"%3\" is not a line type").arg(source, section, type);
            continue;
        }
        if (type == QLatin1String("TEXT")) {
            const QString text = UtGetProfileString(nullptr, work, section, QStringLiteral("Template"), QString());
            CTextTemplateLine line;
            QString error;
            int pos = -1;
            if (!line.CheckText(text, error, &pos, false, false, nullptr, false))
                faults << QStringLiteral("%1: [%2] Template: %3").arg(source, section, error);
            else if (line.items.empty())
                faults << QStringLiteral("%1: [%2] Template is empty").arg(source, section);
        }
    }
    return faults;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return Fail(QStringLiteral("usage: textschemec <output folder> <source.qkt>..."));
    const QString outFolder = args.at(1);
    static QuietSink sink;
    if (!InitDataModel(&sink))
        return Fail(QStringLiteral("textschemec: the data model cannot start (LINDOREL_DATA_DIR)"));
    if (!QDir().mkpath(outFolder))
        return Fail(QStringLiteral("%1: cannot be made").arg(outFolder));

    QStringList faults;
    for (int i = 2; i < args.size(); ++i) {
        const QString source = args.at(i);
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            faults << QStringLiteral("%1: cannot be read").arg(source);
            continue;
        }
        QStringDecoder decode(QStringDecoder::Utf8);
        QString text = decode(in.readAll());
        if (decode.hasError()) {
            faults << QStringLiteral("%1: not UTF-8 text").arg(source);
            continue;
        }
        text.remove(QLatin1Char('\r'));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const QString name = QFileInfo(source).completeBaseName();
        const QString work = QDir(outFolder).filePath(name + QStringLiteral(".source~"));
        {
            QFile f(work);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                faults << QStringLiteral("%1: cannot be written").arg(work);
                continue;
            }
            QByteArray bytes("\xFF\xFE", 2);
            bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
            f.write(bytes);
        }
        const QStringList problems = CheckSource(work, source);
        CTextTemplate scheme;
        const bool read = problems.isEmpty() && scheme.ReadIni(work);
        UtFlushProfile(nullptr, work);
        QFile::remove(work);
        if (!problems.isEmpty()) {
            faults << problems;
            continue;
        }
        if (!read) {
            faults << QStringLiteral("%1: not a text scheme").arg(source);
            continue;
        }
        scheme.name = name;
        scheme.standard = true;
        if (!scheme.Save(QDir(outFolder).filePath(name + QStringLiteral(".qkt"))))
            faults << QStringLiteral("%1: the scheme cannot be written").arg(source);
    }
    FreeDataModel();
    for (const QString &f : faults)
        std::fprintf(stderr, "%s\n", qPrintable(f));
    return faults.isEmpty() ? 0 : 1;
}
