// Hashtag definitions in "Hashtags.ini" (see hashtags.h).

#include "richtext/hashtags.h"

#include "core/profile.h"
#include "core/utfile.h"
#include "richtext/kwttortf.h"

namespace {

const QString kSectionHashtags = QStringLiteral("Hashtags");

QString SectionOf(int n)
{
    return QStringLiteral("Hashtag%1").arg(n);
}

// The integer at the start of the text as C's atoi reads it: blanks, a sign,
// decimal digits; 0 without digits. Large values wrap like the platform's.
int LeadingInt(const QString &text, int *consumed)
{
    int i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    quint32 value = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        value = value * 10u + quint32(text[i].unicode() - u'0');
        ++i;
    }
    if (consumed)
        *consumed = i;
    return negative ? -int(value) : int(value);
}

QString ColourText(ColorRef colour)
{
    return QStringLiteral("{%1,%2,%3}").arg(GetRValue(colour)).arg(GetGValue(colour)).arg(GetBValue(colour));
}

} // namespace

bool EnsureHashtagsFile(QString &path, const QString &userFolder, const QString &installFolder)
{
    path.clear();
    if (userFolder.isEmpty())
        return false;
    path = userFolder + QLatin1Char('/') + QLatin1String(kHashtagsFileName);
    if (UtFileExists(path))
        return true;
    if (installFolder.isEmpty())
        return false;
    const QString installed = installFolder + QLatin1Char('/') + QLatin1String(kHashtagsFileName);
    if (UtFileExists(installed)) {
        UtCreateFolderPath(userFolder);
        UtCopyFile(installed, path, false);
    }
    return UtFileExists(path);
}

ColorRef ParseHashtagColour(const QString &value, bool whiteWhenMissing)
{
    if (!value.startsWith(QLatin1Char('{')))
        return whiteWhenMissing ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
    // The numbers after "{" and after each of the next two commas.
    int parts[3] = {0, 0, 0};
    int from = 1;
    for (int i = 0; i < 3; ++i) {
        parts[i] = LeadingInt(value.mid(from), nullptr) & 0xFF;
        if (i < 2) {
            const int comma = value.indexOf(QLatin1Char(','), from);
            if (comma < 0)
                break;
            from = comma + 1;
        }
    }
    return Rgb(parts[0], parts[1], parts[2]);
}

void StripBraces(QString &text)
{
    if (text.startsWith(QLatin1Char('{')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('}')))
        text.chop(1);
}

int ReadHashtagCount(const QString &file)
{
    return UtGetProfileCount(nullptr, file, kSectionHashtags, QStringLiteral("count"), 0);
}

HashtagItem ReadHashtag(const QString &file, int n)
{
    const QString section = SectionOf(n);
    HashtagItem item;
    item.label = UtGetProfileString(nullptr, file, section, QStringLiteral("menu"), QString());
    StripBraces(item.label);
    item.text = UtGetProfileString(nullptr, file, section, QStringLiteral("text"), QString());
    StripBraces(item.text);
    item.textColour =
        ParseHashtagColour(UtGetProfileString(nullptr, file, section, QStringLiteral("textcol"), QString()), true);
    item.fillColour =
        ParseHashtagColour(UtGetProfileString(nullptr, file, section, QStringLiteral("fillcol"), QString()), false);
    item.isPrivate = UtGetProfileInt(nullptr, file, section, QStringLiteral("private"), 1) == 1;
    item.researchLink = UtGetProfileInt(nullptr, file, section, QStringLiteral("research-link"), 0) == 1;
    return item;
}

bool WriteHashtag(const QString &file, const HashtagItem &item, int n)
{
    const QString section = SectionOf(n);
    bool ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("menu"),
                                   QLatin1Char('{') + item.label + QLatin1Char('}'));
    ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("text"),
                              QLatin1Char('{') + item.text + QLatin1Char('}')) && ok;
    ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("textcol"), ColourText(item.textColour)) && ok;
    ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("fillcol"), ColourText(item.fillColour)) && ok;
    ok = UtWriteProfileInt(nullptr, file, section, QStringLiteral("private"), item.isPrivate ? 1 : 0) && ok;
    ok = UtWriteProfileInt(nullptr, file, section, QStringLiteral("research-link"), item.researchLink ? 1 : 0) && ok;
    return ok;
}

QStringList HashtagMenuLabels(const QString &file)
{
    QStringList out;
    const int count = qMin(ReadHashtagCount(file), kHashtagMenuMax);
    for (int i = 1; i <= count; ++i) {
        QString label = UtGetProfileString(nullptr, file, SectionOf(i), QStringLiteral("menu"), QString());
        if (label.isEmpty())
            label = QStringLiteral("(missing)");
        StripBraces(label);
        out.append(label);
    }
    return out;
}

QByteArray HashtagRtf(const HashtagItem &item, int *start, int *end)
{
    auto colour = [](ColorRef c) {
        return QByteArray(";\\red") + QByteArray::number(GetRValue(c)) + "\\green" + QByteArray::number(GetGValue(c)) +
               "\\blue" + QByteArray::number(GetBValue(c));
    };
    QByteArray text;
    EscapeRtfText(item.text, text);
    if (!item.text.isEmpty())
        text += ' ';
    QByteArray rtf = "{\\rtf1{\\colortbl " + colour(item.textColour) + colour(item.fillColour) + ";}{";
    if (start)
        *start = int(rtf.size());
    if (item.isPrivate)
        rtf += "[[";
    rtf += "{\\cf1\\highlight2 " + text + "}";
    if (item.isPrivate)
        rtf += "]]";
    if (end)
        *end = int(rtf.size());
    rtf += "}}";
    return rtf;
}
