// libFuzzer target for the INI (profile) reader: every input is written to a
// file of this process and read the way the program reads its INI files
// (section and key lists, strings, numbers, multi-line texts, fonts, times), in
// 8-bit and UTF-16 form. Built by build.sh; the normal build links it with
// replaymain.cpp, which runs its seed inputs as a test.

#include "core/profile.h"
#include "core/geometry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>

namespace {

QString FilePath()
{
    static int argc = 1;
    static char name[] = "profile_reader_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const QString path =
        QDir::tempPath() + QStringLiteral("/profile_reader_fuzz-%1.ini").arg(QCoreApplication::applicationPid());
    return path;
}

void ReadAll(const QString &file)
{
    UtFlushProfile(nullptr, file);
    const QStringList sections = UtGetProfileSectionNames(file);
    int budget = 64;   // a bounded number of look-ups per input
    for (const QString &section : sections) {
        const QStringList keys = UtGetProfileKeyNames(file, section);
        for (const QString &key : keys) {
            if (--budget < 0)
                return;
            UtGetProfileString(nullptr, file, section, key, QString());
            UtGetProfileInt(nullptr, file, section, key, 0);
            UtGetProfileBool(nullptr, file, section, key, false);
            QString text;
            UtGetProfileText(nullptr, file, section, key, &text, false);
            // A multi-line text is stored in a section of its own.
            if (section.startsWith(QStringLiteral("Text-"), Qt::CaseInsensitive)) {
                const QStringList parts = section.mid(5).split(u'-');
                if (parts.size() >= 2)
                    UtGetProfileText(nullptr, file, parts.at(0), parts.at(1), &text, true);
            }
            LogFont font;
            UtGetProfileLogFont(nullptr, file, section, key, QString(), &font);
            QDateTime time;
            UtGetProfileTime(nullptr, file, section, key, 2000, &time);
            UtGetProfileLegacyLength(nullptr, file, section, key, 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = FilePath();
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        out.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    ReadAll(file);
    // The same text as UTF-16LE with its mark, the form the program writes.
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
        out.write("\xff\xfe", 2);
        out.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    ReadAll(file);
    return 0;
}
