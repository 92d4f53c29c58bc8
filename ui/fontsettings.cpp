#include "ui/fontsettings.h"

#include "core/geometry.h"
#include "core/registry.h"

#include <array>

namespace {

struct DefaultRow
{
    const char *name;
    int instance;
    int points;
    const char *face;
    int weight;
    quint8 underline;
    quint8 pitchAndFamily;
};

constexpr quint8 kSwissVariable = 0x22;
constexpr quint8 kModernFixed = 0x31;

const DefaultRow kDefaults[kFontSettingCount] = {
    {"Title Box Heading", 0, 14, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Title Box Text", 0, 10, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Tab Label", 0, 10, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Grandparent", 0, 12, "Arial", 700, 0, kSwissVariable},
    {"Parent", 0, 12, "Arial", 700, 0, kSwissVariable},
    {"Small Box Text", 0, 9, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Child", 0, 10, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Ancestor", 0, 10, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Descendant", 0, 10, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Link", 2, 9, "Arial", 400, 0, kSwissVariable},
    {nullptr, 0, 0, "", 400, 0, kSwissVariable},
    {"Hint", 0, 8, "Arial", 400, 0, kSwissVariable},
    {"Thumbnail Caption", 0, 9, "Tahoma", 400, 0, kSwissVariable},
    {"Text Pane", 0, 12, "Courier New", 400, 0, kModernFixed},
    {"Output Pane", 0, 8, "Tahoma", 400, 0, kSwissVariable},
    {"Accent Number", 0, 10, "Arial", 400, 0, kSwissVariable},
    {"Accent Character", 0, 20, "Arial", 400, 0, kSwissVariable},
    {"Copyright Text", 0, 8, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Title Line 1", 0, 14, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Title Line 2", 0, 10, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Heading", 0, 14, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {nullptr, 0, 0, "", 400, 0, kSwissVariable},
    {"Tab", 0, 10, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Std Dlg", 0, 10, "Microsoft Sans Serif", 400, 0, kSwissVariable},
    {"Title", 0, 16, "Tahoma", 400, 1, kSwissVariable},
    {"Main", 0, 10, "Tahoma", 700, 0, kSwissVariable},
    {"Detail", 0, 10, "Tahoma", 400, 0, kSwissVariable},
};

// The stored value was written from a buffer of 151 characters.
constexpr int kStoredValueMax = 150;

struct FontTable
{
    std::array<FontSetting, kFontSettingCount> settings;
    std::array<std::unique_ptr<QFont>, kFontSettingCount> cache;
    FontTable()
    {
        for (int i = 0; i < kFontSettingCount; ++i)
            settings[i] = DefaultFontSetting(i);
    }
};

FontTable &fontTable()
{
    static FontTable t;
    return t;
}

} // namespace

FontSetting DefaultFontSetting(int index)
{
    FontSetting s;
    if (index < 0 || index >= kFontSettingCount)
        return s;
    const DefaultRow &row = kDefaults[index];
    s.name = row.name;
    s.instance = row.instance;
    s.size = row.points * 20;
    s.face = QString::fromLatin1(row.face);
    s.weight = row.weight;
    s.underline = row.underline;
    s.pitchAndFamily = row.pitchAndFamily;
    return s;
}

FontSetting *FontSettingsTable()
{
    return fontTable().settings.data();
}

void InitFontSettings()
{
    FontTable &t = fontTable();
    for (int i = 0; i < kFontSettingCount; ++i) {
        t.settings[i] = DefaultFontSetting(i);
        t.cache[i].reset();
    }
}

void FreeFontSettings()
{
    for (auto &font : fontTable().cache)
        font.reset();
}

QString FontSettingValueName(int index)
{
    if (index < 0 || index >= kFontSettingCount || !kDefaults[index].name)
        return QString();
    const DefaultRow &row = kDefaults[index];
    QString name = QString::fromLatin1(row.name);
    if (row.instance > 0)
        name += QStringLiteral("-%1").arg(row.instance);
    return name;
}

QString FormatFontSettingValue(const FontSetting &s)
{
    const QString text = QStringLiteral("v3:%1,%2,%3,%4,%5,%6,%7,%8")
                             .arg(s.size)
                             .arg(s.weight)
                             .arg(s.italic)
                             .arg(s.underline)
                             .arg(s.strikeOut)
                             .arg(s.charSet)
                             .arg(s.pitchAndFamily)
                             .arg(s.face.left(kLogFontFaceMax));
    return text.left(kStoredValueMax);
}

bool ParseFontSettingValue(const QString &text, FontSetting *setting)
{
    QString body = text;
    if (body.startsWith(QLatin1Char('v'))) {
        if (!body.startsWith(QLatin1String("v3:")))
            return false;
        body = body.mid(3);
    }
    // Seven numbers, then the face after the seventh comma.
    long numbers[7];
    int pos = 0;
    for (int i = 0; i < 7; ++i) {
        const int comma = body.indexOf(QLatin1Char(','), pos);
        if (comma < 0)
            return false;
        bool ok = false;
        numbers[i] = body.mid(pos, comma - pos).trimmed().toLong(&ok);
        if (!ok)
            return false;
        pos = comma + 1;
    }
    if (numbers[0] <= 0)
        return false;   // no size: not a usable font
    setting->size = int(numbers[0]);
    setting->weight = int(numbers[1]);
    setting->italic = quint8(numbers[2]);
    setting->underline = quint8(numbers[3]);
    setting->strikeOut = quint8(numbers[4]);
    setting->charSet = quint8(numbers[5]);
    setting->pitchAndFamily = quint8(numbers[6]);
    setting->face = body.mid(pos).left(kLogFontFaceMax);
    return true;
}

void LoadFontSettings(const CRegKey &fonts2)
{
    FontTable &t = fontTable();
    for (int i = 0; i < kFontSettingCount; ++i) {
        const QString name = FontSettingValueName(i);
        if (name.isEmpty())
            continue;
        QString text;
        if (!fonts2.QueryStringValue(name, &text))
            continue;
        FontSetting read = t.settings[i];
        if (ParseFontSettingValue(text, &read)) {
            t.settings[i] = read;
            t.cache[i].reset();
        }
    }
    // The underlined forms follow their settings.
    t.cache[FontLinkUnderlined].reset();
    t.cache[FontHeadingUnderlined].reset();
}

void SaveFontSettings(CRegKey &fonts2)
{
    const FontTable &t = fontTable();
    for (int i = 0; i < kFontSettingCount; ++i) {
        const QString name = FontSettingValueName(i);
        if (!name.isEmpty())
            fonts2.SetStringValue(name, FormatFontSettingValue(t.settings[i]));
    }
}

QFont FontSettingToQFont(const FontSetting &s)
{
    QFont font(s.face);
    font.setPointSizeF(s.size / 20.0);
    // Both scales run from 100 to 900 with 400 normal and 700 bold; 0 is normal.
    font.setWeight(QFont::Weight(s.weight <= 0 ? 400 : qBound(100, s.weight, 900)));
    font.setItalic(s.italic != 0);
    font.setUnderline(s.underline != 0);
    font.setStrikeOut(false);
    const int family = s.pitchAndFamily & 0xF0;
    font.setStyleHint(family == 0x30 ? QFont::TypeWriter
                      : family == 0x10 ? QFont::Serif
                                       : QFont::SansSerif);
    if ((s.pitchAndFamily & 0x03) == 0x01)
        font.setFixedPitch(true);
    return font;
}

const QFont *GetPrefFont(int index)
{
    if (index < 0 || index >= kFontSettingCount)
        return nullptr;
    FontTable &t = fontTable();
    if (t.cache[index])
        return t.cache[index].get();
    FontSetting s = t.settings[index];
    if (!s.name) {
        if (index != FontLinkUnderlined && index != FontHeadingUnderlined)
            return nullptr;
        s = t.settings[index - 1];
        s.underline = 1;
    }
    t.cache[index] = std::make_unique<QFont>(FontSettingToQFont(s));
    return t.cache[index].get();
}

bool GetPrefLogFont(int index, LogFont *out)
{
    if (index < 0 || index >= kFontSettingCount || !out)
        return false;
    const FontSetting &s = fontTable().settings[index];
    LogFont lf;
    lf.lfHeight = s.size;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 5;   // ClearType
    lf.lfFaceName = s.face;
    lf.lfWeight = s.weight;
    lf.lfItalic = s.italic;
    lf.lfUnderline = s.underline;
    lf.lfStrikeOut = s.strikeOut;
    lf.lfCharSet = s.charSet;
    lf.lfPitchAndFamily = s.pitchAndFamily;
    *out = lf;
    return true;
}

QString FormatFontSetting(const FontSetting &s)
{
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t")
        .arg(QString::fromLatin1(s.name ? s.name : ""), s.face)
        .arg(s.size / 20)
        .arg(s.weight >= 700 ? QStringLiteral("Bold") : QString(),
             s.italic ? QStringLiteral("Italic") : QString(),
             s.underline ? QStringLiteral("Underline") : QString());
}

std::unique_ptr<QFont> TakeCachedPrefFont(int index)
{
    if (index < 0 || index >= kFontSettingCount)
        return nullptr;
    return std::move(fontTable().cache[index]);
}
