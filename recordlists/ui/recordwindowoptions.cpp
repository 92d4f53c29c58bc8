#include "recordlists/ui/recordwindowoptions.h"

#include "core/profile.h"
#include "model/schema/schema.h"

namespace {

const QString kRecordWindowSection = QStringLiteral("Record Window Options");
const QString kColourSection = QStringLiteral("Record Window Colours");

struct DefaultColour
{
    const char *key;
    int r, g, b;
};

const DefaultColour kColours[CRecordWindowOptions::kColourCount] = {
    {"Individual - record", 0, 0, 0}, {"Individual - tag label", 32, 72, 157}, {"Individual - tag value", 32, 72, 157},
    {"Family - record", 0, 0, 0}, {"Family - tag label", 128, 64, 0}, {"Family - tag value", 128, 64, 0},
    {"Note - record", 0, 0, 0}, {"Note - tag label", 0, 128, 0}, {"Note - tag value", 0, 128, 0},
    {"Source - record", 0, 0, 0}, {"Source - tag label", 249, 51, 75}, {"Source - tag value", 249, 51, 75},
    {"Source - background", 255, 255, 191},
    {"Repository - record", 0, 0, 0}, {"Repository - tag label", 128, 128, 0},
    {"Repository - tag value", 128, 128, 0},
    {"Submitter - record", 0, 0, 0}, {"Submitter - tag label", 0, 0, 0}, {"Submitter - tag value", 0, 0, 0},
    {"Submission - record", 0, 0, 0}, {"Submission - tag label", 0, 0, 0}, {"Submission - tag value", 0, 0, 0},
    {"Object - record", 0, 0, 0}, {"Object - tag label", 143, 37, 131}, {"Object - tag value", 143, 37, 131},
    {"Place - record", 0, 0, 0}, {"Place - tag label", 0, 0, 0}, {"Place - tag value", 0, 0, 0},
    {"Research Note - record", 0, 0, 0}, {"Research Note - tag label", 0, 0, 0},
    {"Research Note - tag value", 0, 0, 0},
    {"Source Template - record", 0, 0, 0}, {"Source Template - tag label", 0, 0, 0},
    {"Source Template - tag value", 0, 0, 0},
    {"Header - record", 0, 0, 0}, {"Header - tag label", 0, 0, 0}, {"Header - tag value", 0, 0, 0},
    {"Recursive Data", 153, 153, 153}, {"Message Prompt", 153, 153, 153}, {"Sentence", 231, 231, 205},
};

// Tab settings of kinds 1-11 (kind 0 is not stored).
const int kDefaultTabs[CRecordWindowOptions::kTabCount] = {0, 2, 0, 0, 0, 1, 1, 0, 0, 0, 2, 2};

// First colour entry of each record kind (the source kind has four).
const int kKindFirstColour[12] = {0, 3, 6, 9, 13, 16, 19, 22, 25, 28, 31, 34};

const UtAppProfile *app()
{
    return UtTheAppProfile();
}

} // namespace

QString RecordWindowDefaultFontText()
{
    return QStringLiteral("100,0,0,0,400,0,0,0,0,0,0,5,34,Tahoma");
}

CRecordWindowOptions &RecordWindowOptions()
{
    static CRecordWindowOptions options;
    return options;
}

void CRecordWindowOptions::SetDefaults(int part)
{
    if (part == kPartAll || part == kPartFlags) {
        surnamesFirst = linkedRecordIds = idsExceptFamilies = showPedigree = true;
        doubleClickOpensPropertyBox = true;
        doubleClickInNamedListGoesTo = false;
        std::copy(std::begin(kDefaultTabs), std::end(kDefaultTabs), tabSettings);
        UtParseLogFont(RecordWindowDefaultFontText(), font);
    }
    if (part == kPartAll || part == kPartBackLinks) {
        showSpouse = 1;
        showChild = showFamilyAsSpouse = showFamilyAsChild = 2;
    }
    if (part == kPartAll || part == kPartColours) {
        for (int i = 0; i < kColourCount; ++i) {
            CRecordWindowColour &c = colours[i];
            c.set = 1;
            c.colour = Rgb(kColours[i].r, kColours[i].g, kColours[i].b);
            c.key = kColours[i].key;
            c.hasTransparent = i == kColourSentence;
            c.transparent = false;
        }
    }
}

void CRecordWindowOptions::Assign(const CRecordWindowOptions &other, int part)
{
    if (part == kPartAll) {
        *this = other;
        return;
    }
    if (part == kPartColours)
        std::copy(std::begin(other.colours), std::end(other.colours), colours);
    if (part == kPartFlags) {
        surnamesFirst = other.surnamesFirst;
        linkedRecordIds = other.linkedRecordIds;
        idsExceptFamilies = other.idsExceptFamilies;
        showPedigree = other.showPedigree;
        doubleClickOpensPropertyBox = other.doubleClickOpensPropertyBox;
        doubleClickInNamedListGoesTo = other.doubleClickInNamedListGoesTo;
        std::copy(std::begin(other.tabSettings), std::end(other.tabSettings), tabSettings);
    }
    if (part == kPartBackLinks) {
        font = other.font;
        showSpouse = other.showSpouse;
        showChild = other.showChild;
        showFamilyAsSpouse = other.showFamilyAsSpouse;
        showFamilyAsChild = other.showFamilyAsChild;
    }
}

void CRecordWindowOptions::Load()
{
    loaded = true;
    auto readBool = [](const char *key, bool def) {
        return UtGetProfileInt(app(), QString(), kRecordWindowSection, QLatin1String(key), def ? 1 : 0) != 0;
    };
    auto readInt = [](const char *key, int def) {
        return UtGetProfileInt(app(), QString(), kRecordWindowSection, QLatin1String(key), def);
    };
    surnamesFirst = readBool("Surnames First", true);
    linkedRecordIds = readBool("Linked Record Ids", true);
    idsExceptFamilies = readBool("Linked Record Ids Exc Family Recs", true);
    showPedigree = readBool("Show Pedigree", true);
    doubleClickOpensPropertyBox = readBool("Double-click opens Property Box", true);
    doubleClickInNamedListGoesTo = readBool("Dblclk in Named List eq Goto", false);
    showSpouse = readInt("Show Spouse Opt", showSpouse);
    showChild = readInt("Show Child Opt", showChild);
    showFamilyAsSpouse = readInt("Show Family As Spouse Opt", showFamilyAsSpouse);
    showFamilyAsChild = readInt("Show Family As Child Opt", showFamilyAsChild);
    tabSettings[0] = 0;
    for (int kind = 1; kind < kTabCount; ++kind)
        tabSettings[kind] = UtGetProfileInt(app(), QString(), kRecordWindowSection, GetRecordKindPluralName(kind),
                                            kDefaultTabs[kind]);
    for (int i = 0; i < kColourCount; ++i) {
        CRecordWindowColour &c = colours[i];
        c.set = 1;
        c.colour = Rgb(kColours[i].r, kColours[i].g, kColours[i].b);
        c.key = kColours[i].key;
        c.hasTransparent = i == kColourSentence;
        c.transparent = false;
        const QString text = UtGetProfileStringBuf(app(), QString(), kColourSection, QLatin1String(c.key),
                                                   QString(), 50);
        if (!text.isEmpty())
            c.colour = ParseRgbString(text, c.colour);
        if (c.hasTransparent)
            c.transparent = UtGetProfileInt(app(), QString(), kColourSection,
                                            QLatin1String(c.key) + QStringLiteral("-transparent"), 0) != 0;
    }
    const QString fontText = UtGetProfileStringBuf(app(), QString(), kRecordWindowSection, QStringLiteral("RW Font"),
                                                   RecordWindowDefaultFontText(), 150);
    LogFont parsed;
    if (UtParseLogFont(fontText, parsed))
        font = parsed;
    else
        UtParseLogFont(RecordWindowDefaultFontText(), font);
}

void CRecordWindowOptions::Save() const
{
    auto writeInt = [](const QString &key, int v) { UtWriteProfileInt(app(), QString(), kRecordWindowSection, key, v); };
    writeInt(QStringLiteral("Surnames First"), surnamesFirst);
    writeInt(QStringLiteral("Linked Record Ids"), linkedRecordIds);
    writeInt(QStringLiteral("Linked Record Ids Exc Family Recs"), idsExceptFamilies);
    writeInt(QStringLiteral("Show Pedigree"), showPedigree);
    writeInt(QStringLiteral("Double-click opens Property Box"), doubleClickOpensPropertyBox);
    writeInt(QStringLiteral("Dblclk in Named List eq Goto"), doubleClickInNamedListGoesTo);
    writeInt(QStringLiteral("Show Spouse Opt"), showSpouse);
    writeInt(QStringLiteral("Show Child Opt"), showChild);
    writeInt(QStringLiteral("Show Family As Spouse Opt"), showFamilyAsSpouse);
    writeInt(QStringLiteral("Show Family As Child Opt"), showFamilyAsChild);
    for (int kind = 1; kind < kTabCount; ++kind)
        writeInt(GetRecordKindPluralName(kind), tabSettings[kind]);
    for (const CRecordWindowColour &c : colours) {
        const QString rgb = QStringLiteral("%1,%2,%3")
                                .arg(unsigned(GetRValue(c.colour)))
                                .arg(unsigned(GetGValue(c.colour)))
                                .arg(unsigned(GetBValue(c.colour)));
        UtWriteProfileString(app(), QString(), kColourSection, QLatin1String(c.key), rgb);
        UtWriteProfileInt(app(), QString(), kColourSection, QLatin1String(c.key) + QStringLiteral("-transparent"),
                          c.transparent ? 1 : 0);
    }
    UtWriteProfileString(app(), QString(), kRecordWindowSection, QStringLiteral("RW Font"), UtFormatLogFont(font));
}

ColorRef CRecordWindowOptions::KindColour(int kind, int which) const
{
    if (kind < 0 || kind >= 12 || which < 0 || which > 3)
        return ColorRef(-1);
    if (which == 3 && kind != 3)
        return ColorRef(-1);
    return colours[kKindFirstColour[kind] + which].colour;
}
