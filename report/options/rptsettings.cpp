#include "report/options/rptsettings.h"
#include "core/appids.h"

#include "core/fieldtable.h"
#include "core/profile.h"
#include "core/startup.h"
#include "core/utstring.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "report/engine/reportfactory.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

const QString kOptions = QStringLiteral("Report Options");

struct FlagRow { const char *key; bool def; };
const FlagRow kFlags[kRptFlagCount] = {
    {"Section - Main", 1}, {"Section - Ind Events", 1}, {"Section - Spouses", 1},
    {"Section - LDS Ordinances", 1}, {"Section - Ind Notes", 1}, {"Section - Ind Notes 2", 1},
    {"Section - Shared Notes", 1}, {"Section - Marr Notes", 1}, {"Section - Repo", 1},
    {"Dates with Names", 1}, {"Ages with Events - if known", 1}, {"Ages with Events - or calc", 1},
    {"Event/Attr Insts", 0}, {"Inc Event/Attr Notes", 1}, {"Inc Event/Attr Addrs", 1},
    {"Inc [[private]] Notes", 0}, {"Remove [[ and ]]", 1}, {"Record Ids", 1}, {"Spouse Prefix", 1},
    {"Spouse Parents", 0}, {"Spouse Events/Attrs", 0}, {"Ahnentafel", 1}, {"Females First", 0},
    {"Alt. Parents", 1}, {"Show Graphics", 1}, {"Record Type Prefix", 1}, {"Slashes round Surnames", 1},
    {"Linked Family Records", 1}, {"Parent Info", 1}, {"Preferred Names", 1}, {"One Section Per", 1},
    {"Short Places", 1}, {"Caption Date", 1}, {"Caption Note", 1}, {"Ind Narr", 0}, {"Virtual Facts", 1},
    {"Inc. Alt Names", 1}, {"Adorn Names", 1}, {"Witnessed Events", 1}, {"Enable Sentence Overrides", 1},
};

// Default states of the standard items, per item table.
const QList<int> kItemDefaults[5] = {
    {2, 2, 1, 1, 1, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0},
    {2, 2, 2, 2, 2, 1},
    {2, 2, 1, 2, 1, 0, 1, 1, 1, 1},
    {2, 2, 2, 1, 1, 0, 1, 1},
    {2, 2, 1, 1, 1, 0, 1, 1},
};
const char *const kItemSections[5] = {"Report Opts - Ind Items", "Report Opts - Fam Items",
                                      "Report Opts - Src Items", "Report Opts - Rep Items",
                                      "Report Opts - Obj Items"};

struct HeadingRow { const char *code; int show; const char *text; };
const HeadingRow kHeadings[kRptHeadingCount] = {
    {"Rec", 0, "{default}"}, {"RecInd", 0, "%INDI.NAME:ADORNED_FULL% (=LifeDates2())"}, {"RecFam", 0, "{default}"},
    {"RecSrc", 0, "%SOUR%"}, {"RecObj", 0, "%OBJE%"}, {"ListNam", 0, "{default}"}, {"SrcAll", 1, "Sources"},
    {"Index", 0, "Index"}, {"FamMemb", 0, "{default}"}, {"IndEvn", 1, "Individual Events and Attributes"},
    {"LdsOrd", 0, "LDS Ordinances"}, {"Marr", 0, "{default}"}, {"IndNote", 0, "{default}"},
    {"MarrNote", 0, "{default}"}, {"SrcRec", 0, "Sources"}, {"People", 0, "People"}, {"Details", 0, "Details"},
    {"Add", 0, "Additional Information"}, {"Repo", 0, "Repository"}, {"Summary", 0, "Summary"},
};

const char *const kFontKeys[10] = {"Font - Record Hdg", "Font - Section Hdg", "Font - Label", "Font - Data",
                                   "Font - Sub-section Hdg", "Font - Sub-section Label",
                                   "Font - Sub-section Data", "Caption", "Index Hdg", "Index Line"};
const char *const kFontDefaults[10] = {
    "20,0,0,0,700,0,0,0,0,3,2,5,16,Times New Roman", "10,0,0,0,700,0,0,0,0,3,2,5,16,Times New Roman",
    "10,0,0,0,400,0,0,0,0,3,2,5,16,Times New Roman", "10,0,0,0,400,0,0,0,0,3,2,5,16,Times New Roman",
    "8,0,0,0,700,0,0,0,0,3,2,5,16,Times New Roman",  "8,0,0,0,400,0,0,0,0,3,2,5,16,Times New Roman",
    "8,0,0,0,400,0,0,0,0,3,2,5,16,Times New Roman",  "6,0,0,0,400,0,0,0,0,3,2,5,32,Tahoma",
    "20,0,0,0,700,0,0,0,0,3,2,5,16,Times New Roman", "10,0,0,0,400,0,0,0,0,3,2,5,16,Times New Roman"};
const char *const kTahoma10 = "10,0,0,0,400,0,0,0,0,3,2,5,32,Tahoma";
const char *const kTahoma6 = "6,0,0,0,400,0,0,0,0,3,2,5,32,Tahoma";

const RptHdgStyle kHdgDefaults[3] = {{1, 1, 24, 8, 100, 4}, {1, 1, 12, 5, 50, 1}, {0, 0, 4, 0, 50, 1}};
const char *const kHdgKeys[6] = {"Line Above", "Line Below", "Gap Above", "Gap Below", "Line Depth", "Keep With"};

const char *const kPicKinds[5] = {"Individuals", "Families", "Children", "Spouses", "Other"};

int SkipBlanks(const QString &t, int i)
{
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    return i;
}

int SkipPastComma(const QString &t, int i)
{
    const int c = t.indexOf(u',', i);
    return c < 0 ? int(t.size()) : c + 1;
}

int ReadInt(const QString &t, int &i)
{
    i = SkipBlanks(t, i);
    int start = i;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    while (i < t.size() && t[i].isDigit())
        ++i;
    return QStringView(t).mid(start, i - start).toInt();
}

QString QuoteText(QString text)
{
    UtDoubleChar(text, u'"');
    return u'"' + text + u'"';
}

}   // namespace

bool CRptOptsEventList::ContainsId(int id) const
{
    if (id == 0)
        return false;
    for (const CRptOptsEvent &e : *this) {
        if (e.id == id)
            return true;
    }
    return false;
}

bool CRptOptsEventList::ContainsFactType(const CDataNode *fact) const
{
    return fact && ContainsFactType(fact->GetFieldType());
}

bool CRptOptsEventList::ContainsFactType(const CTypeNode *type) const
{
    if (!type || (!type->IsEvent() && !type->IsAttribute()))
        return false;
    if (type->IsCustomFact()) {
        // The custom type's key: its tag after "EVEN-" or "_ATTR-".
        const QString tag = type->Tag();
        const qsizetype dash = tag.indexOf(u'-');
        const QString key = dash >= 0 ? tag.mid(dash + 1) : QString();
        const int kind = type->IsAttribute() ? 2 : 1;
        for (const CRptOptsEvent &e : *this) {
            if (e.id != 0 || e.kind != kind || e.text.trimmed().isEmpty())
                continue;
            const QString name = e.text.trimmed();
            if (name.compare(type->Label(), Qt::CaseInsensitive) == 0
                || (!key.isEmpty() && MakeTagSafeName(name, 96).compare(key, Qt::CaseInsensitive) == 0))
                return true;
        }
    }
    return ContainsId(type->TypeId());
}

int RptPicOpts::GetHeight() const
{
    if (size == 3)
        return height;
    if (position == 4 || size < 0 || size > 2)
        return -1;
    static const int heights[3] = {710, 1420, 2130};
    return heights[size];
}

int RptPicOpts::GetWidth() const
{
    if (size == 3)
        return width;
    if (size < 0 || size > 2)
        return -1;
    static const int wide[3] = {1000, 2000, 3000};
    static const int side[3] = {710, 1420, 2130};
    if (position == 0)
        return wide[size];
    if (position == 4)
        return side[size];
    return -1;
}

RptPicOpts ParseRptPicOpts(const QString &text)
{
    RptPicOpts o;
    int i = SkipBlanks(text, 0);
    bool legacy = false;
    if (i < text.size() && (text[i] == u'[' || text[i] == u'{')) {
        legacy = text[i] == u'{';
        ++i;
    }
    i = SkipBlanks(text, i);
    const QChar a = i < text.size() ? text[i].toUpper() : QChar();
    const QChar b = i + 1 < text.size() ? text[i + 1].toUpper() : QChar();
    if (a == u'B')
        o.position = b == u'L' ? 5 : 4;
    else if (a == u'R')
        o.position = b == u'L' ? 0 : 4;
    else if (a == u'T')
        o.position = b == u'L' ? 1 : b == u'C' ? 2 : b == u'R' ? 3 : 4;
    else
        o.position = 4;
    i = SkipBlanks(text, SkipPastComma(text, i));
    const QChar s = i < text.size() ? text[i].toUpper() : QChar();
    o.width = o.height = 0;
    if (s == u'C') {
        o.size = 3;
        i = SkipPastComma(text, i);
        o.width = ReadInt(text, i);
        i = SkipPastComma(text, i);
        o.height = ReadInt(text, i);
    } else {
        o.size = s == u'L' ? 2 : s == u'S' ? 0 : 1;
    }
    if (legacy) {
        o.width *= 10;
        o.height *= 10;
    }
    return o;
}

QString FormatRptPicOpts(const RptPicOpts &o)
{
    static const char *const codes[6] = {"RL", "TL", "TC", "TR", "SR", "BL"};
    const QString code = QLatin1String((o.position >= 0 && o.position <= 5 && o.position != 4) ? codes[o.position] : "SR");
    if (o.size == 3)
        return QStringLiteral("[%1,C,%2,%3]").arg(code).arg(o.width).arg(o.height);
    const char letter = o.size == 0 ? 'S' : o.size == 2 ? 'L' : 'M';
    return QStringLiteral("[%1,%2]").arg(code).arg(QLatin1Char(letter));
}

RptPicGaps ParseRptPicGaps(const QString &text)
{
    RptPicGaps g;
    int i = SkipBlanks(text, 0);
    bool legacy = false;
    if (i < text.size() && (text[i] == u'[' || text[i] == u'{')) {
        legacy = text[i] == u'{';
        ++i;
    }
    for (int k = 0; k < 5; ++k) {
        int v = ReadInt(text, i);
        if (v < 0)
            v = 0;
        g.gaps[k] = legacy ? v * 10 : v;
        i = SkipPastComma(text, i);
    }
    return g;
}

QString FormatRptPicGaps(const RptPicGaps &g)
{
    return QStringLiteral("[%1,%2,%3,%4,%5]").arg(g.gaps[0]).arg(g.gaps[1]).arg(g.gaps[2]).arg(g.gaps[3]).arg(g.gaps[4]);
}

QString RptHeadingCode(int index)
{
    return index >= 0 && index < kRptHeadingCount ? QLatin1String(kHeadings[index].code) : QString();
}

QString RptHeadingDefaultText(int index)
{
    return index >= 0 && index < kRptHeadingCount ? QLatin1String(kHeadings[index].text) : QString();
}

int RptItemTableSize(int list)
{
    return list >= 0 && list < 5 ? int(kItemDefaults[list].size()) : 0;
}

// Reads or writes every option in the stored order: one walk serves both, so
// that the two can never disagree about keys and defaults.
class CRptSettingsIo
{
public:
    CRptSettingsIo(const QString &file, bool save) : m_file(file), m_save(save) {}

    bool Failed() const { return m_failed; }

    void IntBool(const QString &key, bool &v, bool def, const QString &section = kOptions)
    {
        if (m_save)
            Check(UtWriteProfileInt(nullptr, m_file, section, key, v ? 1 : 0));
        else
            v = UtGetProfileInt(nullptr, m_file, section, key, def ? 1 : 0) != 0;
    }
    void ByteBool(const QString &key, bool &v, bool def)
    {
        if (m_save)
            Check(UtWriteProfileBool(nullptr, m_file, kOptions, key, v));
        else
            v = UtGetProfileBool(nullptr, m_file, kOptions, key, def);
    }
    void Int(const QString &key, int &v, int def, const QString &section = kOptions)
    {
        if (m_save)
            Check(UtWriteProfileInt(nullptr, m_file, section, key, v));
        else
            v = UtGetProfileInt(nullptr, m_file, section, key, def);
    }
    void Colour(const QString &key, ColorRef &v, ColorRef def)
    {
        int i = int(v);
        Int(key, i, int(def));
        v = ColorRef(i);
    }
    void Legacy(const QString &key, int &v, int def)
    {
        if (m_save)
            Check(UtWriteProfileInt(nullptr, m_file, kOptions, key, v));
        else
            v = UtGetProfileLegacyLength(nullptr, m_file, kOptions, key, def);
    }
    void Str(const QString &key, QString &v, const QString &def, int size = 150,
             const QString &section = kOptions, bool trim = false)
    {
        if (m_save) {
            Check(UtWriteProfileString(nullptr, m_file, section, key, v));
        } else {
            v = UtGetProfileStringBuf(nullptr, m_file, section, key, def, size);
            if (trim)
                v = v.trimmed();
        }
    }
    void Font(const QString &key, LogFont &v, const char *def)
    {
        if (m_save)
            Check(UtWriteProfileLogFont(nullptr, m_file, kOptions, key, v));
        else
            UtGetProfileLogFont(nullptr, m_file, kOptions, key, QLatin1String(def), &v);
    }
    void PicOpts(const QString &key, RptPicOpts &v, const QString &def)
    {
        QString text = m_save ? FormatRptPicOpts(v) : QString();
        Str(key, text, def);
        if (!m_save)
            v = ParseRptPicOpts(text);
    }
    void PicGaps(const QString &key, RptPicGaps &v)
    {
        QString text = m_save ? FormatRptPicGaps(v) : QString();
        Str(key, text, QStringLiteral("[150,150,150,150,020]"));
        if (!m_save)
            v = ParseRptPicGaps(text);
    }

    void ItemList(int list, QList<CBOOL3Item> &items)
    {
        const QString section = QLatin1String(kItemSections[list]);
        const QList<int> &defaults = kItemDefaults[list];
        const int rows = int(defaults.size());
        if (m_save) {
            const int old = UtGetProfileCount(nullptr, m_file, section, QStringLiteral("Count"), 0);
            for (int k = 1; k <= old; ++k)
                UtDeleteProfileKey(nullptr, m_file, section, QStringLiteral("Item%1").arg(k));
            Check(UtWriteProfileInt(nullptr, m_file, section, QStringLiteral("Count"), int(items.size())));
            int k = 0;
            for (const CBOOL3Item &item : items) {
                ++k;
                const QChar state = item.state == 1 ? u'1' : item.state == 2 ? u'2' : u'0';
                QString value;
                if (item.index >= 0) {
                    value = QStringLiteral("S%1,%2").arg(state).arg(item.index);
                } else {
                    const QString label = QuoteText(item.label), expr = QuoteText(item.expression);
                    if (label.size() - 2 + expr.size() - 2 > 392)
                        continue;
                    value = QStringLiteral("C%1,%2,%3").arg(state).arg(label, expr);
                }
                Check(UtWriteProfileString(nullptr, m_file, section, QStringLiteral("Item%1").arg(k), value));
            }
            return;
        }
        items.clear();
        const int count = UtGetProfileCount(nullptr, m_file, section, QStringLiteral("Count"), 999);
        if (count == 999) {
            for (int i = 0; i < rows; ++i)
                items.append({QString(), QString(), i, defaults[i]});
            return;
        }
        int standard = 0;
        for (int k = 1; k <= count; ++k) {
            const QString entry = UtGetProfileStringBuf(nullptr, m_file, section, QStringLiteral("Item%1").arg(k),
                                                        QString(), 400);
            if (entry.startsWith(u'S')) {
                ++standard;
                if (entry.size() < 2 || entry[1] < u'0' || entry[1] > u'2')
                    continue;
                const int state = entry[1].digitValue();
                int i = 2;
                if (i < entry.size() && entry[i] == u',')
                    ++i;
                int start = i;
                while (i < entry.size() && entry[i].isDigit())
                    ++i;
                bool ok = false;
                const int index = QStringView(entry).mid(start, i - start).toInt(&ok);
                // An index outside the table is never used to reach it.
                if (ok && index >= 0 && index < rows)
                    items.append({QString(), QString(), index, state});
            } else if (entry.startsWith(u'C')) {
                if (entry.size() < 2 || entry[1] < u'0' || entry[1] > u'2')
                    continue;
                const int state = entry[1].digitValue();
                int i = 2;
                if (i < entry.size() && entry[i] == u',')
                    ++i;
                QString label, expr;
                if (!UtParseQuotedString(entry, i, label))
                    continue;
                if (i >= entry.size() || entry[i] != u',')
                    continue;
                ++i;
                if (!UtParseQuotedString(entry, i, expr))
                    continue;
                if (SkipBlanks(entry, i) != entry.size())
                    continue;
                items.append({label, expr, -1, state});
            }
        }
        for (; standard < rows; ++standard)
            items.append({QString(), QString(), standard, defaults[standard]});
    }

    void EventList(const QString &section, CRptOptsEventList &list)
    {
        if (m_save) {
            const int old = UtGetProfileCount(nullptr, m_file, section, QStringLiteral("Count"), 0);
            for (int k = 1; k <= old; ++k)
                UtDeleteProfileKey(nullptr, m_file, section, QStringLiteral("Item%1").arg(k));
            Check(UtWriteProfileInt(nullptr, m_file, section, QStringLiteral("Count"), int(list.size())));
            int k = 0;
            for (const CRptOptsEvent &e : list) {
                ++k;
                QString value;
                if (e.id != 0)
                    value = QStringLiteral("S:%1").arg(e.id);
                else if (e.text.size() >= 1 && e.text.size() <= 147 && (e.kind == 1 || e.kind == 2))
                    value = (e.kind == 1 ? QStringLiteral("CE:") : QStringLiteral("CA:")) + e.text;
                else
                    continue;
                Check(UtWriteProfileString(nullptr, m_file, section, QStringLiteral("Item%1").arg(k), value));
            }
            return;
        }
        list.clear();
        const int count = UtGetProfileCount(nullptr, m_file, section, QStringLiteral("Count"), 0);
        for (int k = 1; k <= count; ++k) {
            const QString entry = UtGetProfileStringBuf(nullptr, m_file, section, QStringLiteral("Item%1").arg(k),
                                                        QString(), 150);
            if (entry.startsWith(QLatin1String("S:"))) {
                const int id = entry.mid(2).trimmed().toInt();
                if (id != 0)
                    list.append({id, QString(), 0});
            } else if (entry.startsWith(QLatin1String("CE:")) || entry.startsWith(QLatin1String("CA:"))) {
                list.append({0, entry.mid(3), entry[1] == u'E' ? 1 : 2});
            }
        }
    }

    void Heading(int i, RptHeadingOpt &h)
    {
        const QString base = QStringLiteral("Heading %1-").arg(QLatin1String(kHeadings[i].code));
        Int(base + QStringLiteral("Show"), h.show, kHeadings[i].show);
        const QString def = QLatin1String(kHeadings[i].text);
        if (m_save) {
            Check(UtWriteProfileString(nullptr, m_file, kOptions, base + QStringLiteral("Text"), h.text));
        } else {
            h.text = UtGetProfileStringBuf(nullptr, m_file, kOptions, base + QStringLiteral("Text"), def, 500);
            if (h.text.isEmpty())
                h.text = def;
        }
    }

    void Colours(RptColourOpt (&colours)[3])
    {
        static const struct { int kind; ColorRef colour; const char *key; bool transparency; } rows[3] = {
            {0, 0x85BE89, "Type 1 Nodes", true}, {0, 0xFFFFFF, "Type 2 Nodes", true}, {1, 0, "Lines", false}};
        const QString section = QStringLiteral("Report Colours");
        for (int i = 0; i < 3; ++i) {
            RptColourOpt &c = colours[i];
            const QString key = QLatin1String(rows[i].key);
            if (m_save) {
                Check(UtWriteProfileString(nullptr, m_file, section, key,
                                           QStringLiteral("%1,%2,%3").arg(GetRValue(c.colour)).arg(GetGValue(c.colour))
                                               .arg(GetBValue(c.colour))));
                Check(UtWriteProfileInt(nullptr, m_file, section, key + QStringLiteral("-transparent"),
                                        c.transparent ? 1 : 0));
                continue;
            }
            c.kind = rows[i].kind;
            c.colour = rows[i].colour;
            c.key = key;
            c.transparencyAllowed = rows[i].transparency;
            c.transparent = false;
            const QString value = UtGetProfileStringBuf(nullptr, m_file, section, key, QString(), 50);
            if (!value.isEmpty())
                c.colour = ParseRgbString(value, c.colour);
            if (c.transparencyAllowed)
                c.transparent = UtGetProfileInt(nullptr, m_file, section, key + QStringLiteral("-transparent"), 0) != 0;
        }
    }

    void All(CRptSettings &o)
    {
        Str(QStringLiteral("Version"), o.version, QString(), 150, RptIdentitySection(), true);
        Str(QStringLiteral("Class"), o.cls, QString(), 150, RptIdentitySection(), true);
        Str(QStringLiteral("Template"), o.templ, QString(), 150, RptIdentitySection(), true);
        for (int i = 0; i < kRptFlagCount; ++i)
            IntBool(QLatin1String(kFlags[i].key), o.flags[i], kFlags[i].def);
        for (int l = 0; l < 5; ++l)
            ItemList(l, o.itemLists[l]);
        Int(QStringLiteral("Ind Events"), o.indEventsMode, 0);
        EventList(QStringLiteral("Report Opts - Ind Events"), o.indEvents);
        Int(QStringLiteral("Fam Events"), o.famEventsMode, 0);
        EventList(QStringLiteral("Report Opts - Fam Events"), o.famEvents);
        Int(QStringLiteral("Numbering"), o.numbering, 0);
        Int(QStringLiteral("Text Layout"), o.textLayout, 0);
        Int(QStringLiteral("Gens"), o.gens, 5);
        Int(QStringLiteral("AddInfoLoc"), o.addInfoLoc, 0);
        Int(QStringLiteral("RouteIndex"), o.routeIndex, 0);
        static const int maxDefaults[5] = {1, 1, 1, 1, 5};
        for (int i = 0; i < 5; ++i)
            Int(QStringLiteral("Max Pics %1").arg(QLatin1String(kPicKinds[i])), o.maxPics[i], maxDefaults[i]);
        for (int i = 0; i < 5; ++i)
            PicOpts(QStringLiteral("Pic Opts %1").arg(QLatin1String(kPicKinds[i])), o.picOpts[i], QStringLiteral("{SR,M}"));
        Int(QStringLiteral("Picture Prefs"), o.picturePrefs, 1);
        static const char *const captionKeys[7] = {"Pic Caption", "Pic Caption Year", "Pic Caption Age",
                                                   "Pic Caption Title", "Pic Caption Title If All",
                                                   "Pic Caption Inc Priv", "Pic Caption Rem Brackets"};
        static const bool captionDefaults[7] = {1, 1, 1, 1, 1, 0, 1};
        for (int i = 0; i < 7; ++i)
            IntBool(QLatin1String(captionKeys[i]), o.captions[i], captionDefaults[i]);
        PicGaps(QStringLiteral("Pic Gaps"), o.picGaps);
        IntBool(QStringLiteral("Pic Facts"), o.picFacts, true);
        IntBool(QStringLiteral("Pic Places"), o.picPlaces, true);

        IntBool(QStringLiteral("Include Sources"), o.includeSources, true);
        IntBool(QStringLiteral("Combine Dup Src Citations"), o.combineCitations, true);
        IntBool(QStringLiteral("Short Footnotes for Repeats"), o.shortFootnotes, false);
        IntBool(QStringLiteral("Use Ibid"), o.useIbid, true);
        IntBool(QStringLiteral("Include Whole Record Sources"), o.wholeRecordSources, true);
        IntBool(QStringLiteral("Sources End Entry"), o.sourcesEndEntry, true);
        IntBool(QStringLiteral("Sources Start New Page"), o.sourcesNewPage, false);
        Int(QStringLiteral("Source Pictures"), o.sourcePictures, 0);
        Int(QStringLiteral("Citation Pictures"), o.citationPictures, 0);
        ByteBool(QStringLiteral("Source Pic Enlarge"), o.sourcePicEnlarge, false);
        Int(QStringLiteral("Source Pic Location"), o.sourcePicOpts.position, 5);
        ByteBool(QStringLiteral("Source Pic Match Each Citation"), o.matchEachCitation, true);
        o.sourcePicOpts.size = 3;
        Legacy(QStringLiteral("_Source Pic Width"), o.sourcePicOpts.width, 1500);
        Int(QStringLiteral("Source Pic Height"), o.sourcePicOpts.height, 3000);
        PicGaps(QStringLiteral("Source Pic Gaps"), o.sourcePicGaps);
        IntBool(QStringLiteral("Source Captions"), o.sourceCaptions, true);
        IntBool(QStringLiteral("Source Pic SrcTitle Etc"), o.captionSrcTitle, false);
        IntBool(QStringLiteral("Source Pic Titles"), o.captionPicTitle, true);
        static const char *const appendKeys[4] = {"Append SrcRec Text", "Append SrcRec Notes", "Append Citation Text",
                                                  "Append Citation Notes"};
        for (int i = 0; i < 4; ++i)
            ByteBool(QLatin1String(appendKeys[i]), o.append[i], false);
        IntBool(QStringLiteral("Include Bibliography"), o.includeBibliography, true);

        for (int i = 0; i < 10; ++i)
            Font(QLatin1String(kFontKeys[i]), o.fonts[i], kFontDefaults[i]);
        for (int i = 0; i < 10; ++i)
            Colour(QLatin1String(kFontKeys[i]) + QStringLiteral("-colour"), o.fontColours[i], 0);
        for (int l = 0; l < 3; ++l) {
            RptHdgStyle &h = o.hdgStyles[l];
            const RptHdgStyle &d = kHdgDefaults[l];
            int *fields[6] = {&h.lineAbove, &h.lineBelow, &h.gapAbove, &h.gapBelow, &h.lineDepth, &h.keepWith};
            const int defs[6] = {d.lineAbove, d.lineBelow, d.gapAbove, d.gapBelow, d.lineDepth, d.keepWith};
            for (int k = 0; k < 6; ++k)
                Int(QStringLiteral("Style%1-%2").arg(l).arg(QLatin1String(kHdgKeys[k])), *fields[k], defs[k]);
        }
        for (int i = 0; i < kRptHeadingCount; ++i)
            Heading(i, o.headings[i]);
        Str(QStringLiteral("Empty Section Text"), o.emptySectionText, QStringLiteral("(none)"));
        Int(QStringLiteral("Date Format"), o.dateFormat, 9);
        ByteBool(QStringLiteral("Highlight RecLinks"), o.highlightRecLinks, false);
        Colours(o.colours);

        IntBool(QStringLiteral("Mirror Pages"), o.mirrorPages, false);
        IntBool(QStringLiteral("Landscape"), o.landscape, false);
        Legacy(QStringLiteral("_Margin - Top"), o.marginTop, 500);
        Legacy(QStringLiteral("_Margin - Left"), o.marginLeft, 500);
        Legacy(QStringLiteral("_Margin - Bottom"), o.marginBottom, 500);
        Legacy(QStringLiteral("_Margin - Right"), o.marginRight, 500);
        static const char *const parts[3] = {"Left", "Centre", "Right"};
        static const char *const headerDefaults[3] = {"", "=Title()", "=Date()"};
        static const char *const footerDefaults[3] = {"", "=Page()", "Produced by Lindorel"};
        for (int i = 0; i < 3; ++i)
            Str(QStringLiteral("Header - %1").arg(QLatin1String(parts[i])), o.headerTexts[i], QLatin1String(headerDefaults[i]));
        for (int i = 0; i < 3; ++i)
            Font(QStringLiteral("Font Hdr %1").arg(QLatin1String(parts[i])), o.headerFonts[i], kTahoma10);
        for (int i = 0; i < 3; ++i)
            Colour(QStringLiteral("Font Hdr %1-colour").arg(QLatin1String(parts[i])), o.headerColours[i], 0);
        Int(QStringLiteral("Min Hdr Depth"), o.minHeaderDepth, 500);
        IntBool(QStringLiteral("Header Line"), o.headerLine, false);
        Int(QStringLiteral("Header Line Depth"), o.headerLineDepth, 50);
        for (int i = 0; i < 3; ++i)
            Str(QStringLiteral("Footer - %1").arg(QLatin1String(parts[i])), o.footerTexts[i], QLatin1String(footerDefaults[i]));
        for (int i = 0; i < 3; ++i)
            Font(QStringLiteral("Font Ftr %1").arg(QLatin1String(parts[i])), o.footerFonts[i], i == 2 ? kTahoma6 : kTahoma10);
        for (int i = 0; i < 3; ++i)
            Colour(QStringLiteral("Font Ftr %1-colour").arg(QLatin1String(parts[i])), o.footerColours[i], 0);
        Int(QStringLiteral("Min Ftr Depth"), o.minFooterDepth, 350);
        IntBool(QStringLiteral("Footer Line"), o.footerLine, false);
        Int(QStringLiteral("Footer Line Depth"), o.footerLineDepth, 50);
        Int(QStringLiteral("Starting Page No"), o.startingPageNo, 1);
        IntBool(QStringLiteral("Record Start"), o.recordStart, true);
        static const int colDefaults[4] = {200, 1500, 3500, 5000};
        for (int i = 0; i < 4; ++i)
            Legacy(QStringLiteral("_Col Start %1").arg(i + 1), o.colStarts[i], colDefaults[i]);
        Int(QStringLiteral("Col Gap"), o.colGap, 150);
        Int(QStringLiteral("Tab-Width"), o.tabWidth, 500);
        Int(QStringLiteral("Para-Indent"), o.paraIndent, 300);
        Int(QStringLiteral("Main Numbering Digits"), o.mainNumberingWidth, 4250);
        Int(QStringLiteral("Src Numbering Digits"), o.srcNumberingWidth, 4250);

        ByteBool(QStringLiteral("Idx Enabled"), o.idxEnabled, false);
        ByteBool(QStringLiteral("Idx Names"), o.idxNames, true);
        ByteBool(QStringLiteral("Idx Name Dates"), o.idxNameDates, true);
        ByteBool(QStringLiteral("Idx Name Rec Ids"), o.idxNameRecIds, false);
        ByteBool(QStringLiteral("Idx Places"), o.idxPlaces, true);
        ByteBool(QStringLiteral("Idx Attrs"), o.idxAttrs, true);
        Str(QStringLiteral("Idx Hdg"), o.idxHdg, QStringLiteral("Index"));
        Int(QStringLiteral("Idx VGap Hdg"), o.idxVGapHdg, 250);
        Int(QStringLiteral("Idx HGap Cols"), o.idxHGapCols, 250);
        Int(QStringLiteral("Idx Min Col Width"), o.idxMinColWidth, 1000);

        ByteBool(QStringLiteral("Exclude private"), o.excludePrivate, false);
        ByteBool(QStringLiteral("Hide Details"), o.hideDetails, false);
        Str(QStringLiteral("Hide Details Flag"), o.hideDetailsFlag, QStringLiteral("Living"));
        ByteBool(QStringLiteral("Hide Linked Pics"), o.hideLinkedPics, false);
        ByteBool(QStringLiteral("Exc private facts"), o.excPrivateFacts, true);
        ByteBool(QStringLiteral("Hide Living"), o.hideLiving, true);

        Str(QStringLiteral("Language Id"), o.languageId, QString(), 150, kOptions, true);
        static const char *const markerKeys[6] = {"Mark Untrans Fact Lang Var", "Mark Untrans Misc",
                                                  "Mark Untrans Plugin", "Mark Untrans Attr",
                                                  "Mark Untrans Notes Etc", "Mark Untrans Sentence Override"};
        static const bool markerDefaults[6] = {1, 1, 1, 1, 1, 0};
        for (int i = 0; i < 6; ++i)
            ByteBool(QLatin1String(markerKeys[i]), o.untranslatedMarkers[i], markerDefaults[i]);
    }

private:
    void Check(bool ok)
    {
        if (!ok)
            m_failed = true;
    }

    QString m_file;
    bool m_save;
    bool m_failed = false;
};

CRptSettings::CRptSettings()
{
    for (RptPicOpts &p : picOpts)
        p = RptPicOpts{};
}

void CRptSettings::Load(const QString &path)
{
    // A path that names no file gives every default; so does an empty path.
    const QString file = path.isEmpty() ? QStringLiteral("/nonexistent/lindorel-defaults.qkr") : path;
    try {
        CRptSettingsIo io(file, false);
        io.All(*this);
    } catch (...) {
        // Keeps what was read.
    }
}

bool CRptSettings::Save(const QString &path, int)
{
    if (!UtWriteProfileInt(nullptr, path, kOptions, QStringLiteral("Test"), 1)) {
        QString text = QStringLiteral("Unable to save settings");
        if (!path.isEmpty())
            text += QStringLiteral(" in file ") + path + QStringLiteral(".  Is this file Read Only?");
        UtCoreMessageBox(text, QString(), kMbOk);
        return false;
    }
    CUtProfileBatch batch(path);
    const QString savedVersion = version;
    version = QStringLiteral("7");
    CRptSettingsIo io(path, true);
    io.All(*this);
    version = savedVersion;
    return batch.Commit();
}

void CRptSettings::SaveNoThrow(const QString &path, int group)
{
    if (path.isEmpty())
        return;
    try {
        Save(path, group);
    } catch (...) {
    }
}

QString CRptSettings::ToText() const
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return QString();
    const QString path = dir.path() + QStringLiteral("/options.qkr");
    UtEnsureUnicodeIniFile(path);
    CRptSettings copy = *this;
    copy.SaveNoThrow(path, 0);
    UtFlushProfile(nullptr, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xff\xfe"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    return QString::fromUtf8(bytes);
}

bool CRptSettings::FromText(const QString &text)
{
    if (text.size() > 4 * 1024 * 1024)
        return false;
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString path = dir.path() + QStringLiteral("/options.qkr");
    {
        QFile file(path);
        QByteArray bytes("\xff\xfe");
        bytes += QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(text));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    Load(path);
    UtFlushProfile(nullptr, path);
    return true;
}

namespace {

using Rpt = CRptSettings;

constexpr unsigned G(int group)
{
    return FieldGroup(group);
}

// The contents group takes the individual, source and repository item lists;
// the family and media lists go with the items group alone.
void CopyContentsItemLists(CRptSettings &to, const CRptSettings &from)
{
    for (int list : {CRptSettings::kIndItems, CRptSettings::kSrcItems, CRptSettings::kRepItems})
        to.itemLists[list] = from.itemLists[list];
}

// The options each group of the Report Options sheet copies (the Restore
// buttons and the copy between reports). The format group includes the fonts
// group. The identity and the header and footer output are no group's.
const CFieldRow<CRptSettings> kRptGroupRows[] = {
    // contents and sections
    Field<&Rpt::flags>(G(Rpt::kGroupContents) | G(Rpt::kGroupSections)),
    {G(Rpt::kGroupContents), kFieldNotCompared, 0, CopyContentsItemLists, nullptr, nullptr},
    Field<&Rpt::itemLists>(G(Rpt::kGroupItems)),
    Field<&Rpt::indEventsMode>(G(Rpt::kGroupContents)),
    Field<&Rpt::famEventsMode>(G(Rpt::kGroupContents)),
    Field<&Rpt::indEvents>(G(Rpt::kGroupContents)),
    Field<&Rpt::famEvents>(G(Rpt::kGroupContents)),
    Field<&Rpt::numbering>(G(Rpt::kGroupContents)),
    Field<&Rpt::textLayout>(G(Rpt::kGroupContents)),
    Field<&Rpt::gens>(G(Rpt::kGroupContents)),
    Field<&Rpt::addInfoLoc>(G(Rpt::kGroupContents)),
    Field<&Rpt::routeIndex>(G(Rpt::kGroupContents)),
    // pictures
    Field<&Rpt::maxPics>(G(Rpt::kGroupPictures)),
    Field<&Rpt::picOpts>(G(Rpt::kGroupPictures)),
    Field<&Rpt::picturePrefs>(G(Rpt::kGroupPictures)),
    Field<&Rpt::captions>(G(Rpt::kGroupPictures)),
    Field<&Rpt::picGaps>(G(Rpt::kGroupPictures)),
    Field<&Rpt::picFacts>(G(Rpt::kGroupPictures)),
    Field<&Rpt::picPlaces>(G(Rpt::kGroupPictures)),
    // sources
    Field<&Rpt::includeSources>(G(Rpt::kGroupSources)),
    Field<&Rpt::combineCitations>(G(Rpt::kGroupSources)),
    Field<&Rpt::shortFootnotes>(G(Rpt::kGroupSources)),
    Field<&Rpt::useIbid>(G(Rpt::kGroupSources)),
    Field<&Rpt::wholeRecordSources>(G(Rpt::kGroupSources)),
    Field<&Rpt::sourcesEndEntry>(G(Rpt::kGroupSources)),
    Field<&Rpt::sourcesNewPage>(G(Rpt::kGroupSources)),
    Field<&Rpt::sourcePictures>(G(Rpt::kGroupSources)),
    Field<&Rpt::citationPictures>(G(Rpt::kGroupSources)),
    Field<&Rpt::matchEachCitation>(G(Rpt::kGroupSources)),
    Field<&Rpt::sourcePicOpts>(G(Rpt::kGroupSources)),
    Field<&Rpt::sourcePicGaps>(G(Rpt::kGroupSources)),
    Field<&Rpt::sourcePicEnlarge>(G(Rpt::kGroupSources)),
    Field<&Rpt::sourceCaptions>(G(Rpt::kGroupSources)),
    Field<&Rpt::captionSrcTitle>(G(Rpt::kGroupSources)),
    Field<&Rpt::captionPicTitle>(G(Rpt::kGroupSources)),
    Field<&Rpt::append>(G(Rpt::kGroupSources)),
    Field<&Rpt::includeBibliography>(G(Rpt::kGroupSources)),
    // format, and the fonts within it
    Field<&Rpt::headings>(G(Rpt::kGroupFormat)),
    Field<&Rpt::emptySectionText>(G(Rpt::kGroupFormat)),
    Field<&Rpt::dateFormat>(G(Rpt::kGroupFormat)),
    Field<&Rpt::colours>(G(Rpt::kGroupFormat)),
    Field<&Rpt::fonts>(G(Rpt::kGroupFormat) | G(Rpt::kGroupFonts)),
    Field<&Rpt::fontColours>(G(Rpt::kGroupFormat) | G(Rpt::kGroupFonts)),
    Field<&Rpt::hdgStyles>(G(Rpt::kGroupFormat) | G(Rpt::kGroupFonts)),
    Field<&Rpt::highlightRecLinks>(G(Rpt::kGroupFormat) | G(Rpt::kGroupFonts)),
    // page layout, headers and footers
    Field<&Rpt::mirrorPages>(G(Rpt::kGroupLayout)),
    Field<&Rpt::landscape>(G(Rpt::kGroupLayout)),
    Field<&Rpt::marginTop>(G(Rpt::kGroupLayout)),
    Field<&Rpt::marginLeft>(G(Rpt::kGroupLayout)),
    Field<&Rpt::marginBottom>(G(Rpt::kGroupLayout)),
    Field<&Rpt::marginRight>(G(Rpt::kGroupLayout)),
    Field<&Rpt::headerTexts>(G(Rpt::kGroupLayout)),
    Field<&Rpt::headerFonts>(G(Rpt::kGroupLayout)),
    Field<&Rpt::headerColours>(G(Rpt::kGroupLayout)),
    Field<&Rpt::minHeaderDepth>(G(Rpt::kGroupLayout)),
    Field<&Rpt::headerLine>(G(Rpt::kGroupLayout)),
    Field<&Rpt::headerLineDepth>(G(Rpt::kGroupLayout)),
    Field<&Rpt::footerTexts>(G(Rpt::kGroupLayout)),
    Field<&Rpt::footerFonts>(G(Rpt::kGroupLayout)),
    Field<&Rpt::footerColours>(G(Rpt::kGroupLayout)),
    Field<&Rpt::minFooterDepth>(G(Rpt::kGroupLayout)),
    Field<&Rpt::footerLine>(G(Rpt::kGroupLayout)),
    Field<&Rpt::footerLineDepth>(G(Rpt::kGroupLayout)),
    Field<&Rpt::startingPageNo>(G(Rpt::kGroupLayout)),
    Field<&Rpt::recordStart>(G(Rpt::kGroupLayout)),
    Field<&Rpt::colStarts>(G(Rpt::kGroupLayout)),
    Field<&Rpt::colGap>(G(Rpt::kGroupLayout)),
    Field<&Rpt::tabWidth>(G(Rpt::kGroupLayout)),
    Field<&Rpt::paraIndent>(G(Rpt::kGroupLayout)),
    Field<&Rpt::mainNumberingWidth>(G(Rpt::kGroupLayout)),
    Field<&Rpt::srcNumberingWidth>(G(Rpt::kGroupLayout)),
    // privacy
    Field<&Rpt::excludePrivate>(G(Rpt::kGroupPrivacy)),
    Field<&Rpt::hideDetails>(G(Rpt::kGroupPrivacy)),
    Field<&Rpt::hideDetailsFlag>(G(Rpt::kGroupPrivacy)),
    Field<&Rpt::hideLinkedPics>(G(Rpt::kGroupPrivacy)),
    Field<&Rpt::excPrivateFacts>(G(Rpt::kGroupPrivacy)),
    Field<&Rpt::hideLiving>(G(Rpt::kGroupPrivacy)),
    // index
    Field<&Rpt::idxEnabled>(G(Rpt::kGroupIndex)),
    Field<&Rpt::idxNames>(G(Rpt::kGroupIndex)),
    Field<&Rpt::idxNameDates>(G(Rpt::kGroupIndex)),
    Field<&Rpt::idxNameRecIds>(G(Rpt::kGroupIndex)),
    Field<&Rpt::idxPlaces>(G(Rpt::kGroupIndex)),
    Field<&Rpt::idxAttrs>(G(Rpt::kGroupIndex)),
    Field<&Rpt::idxHdg>(G(Rpt::kGroupIndex)),
    Field<&Rpt::idxVGapHdg>(G(Rpt::kGroupIndex)),
    Field<&Rpt::idxHGapCols>(G(Rpt::kGroupIndex)),
    Field<&Rpt::idxMinColWidth>(G(Rpt::kGroupIndex)),
    // language
    Field<&Rpt::languageId>(G(Rpt::kGroupLanguage)),
    Field<&Rpt::untranslatedMarkers>(G(Rpt::kGroupLanguage)),
};

}   // namespace

void CRptSettings::CopyGroups(const CRptSettings &s, int group, bool keepIdentity)
{
    if (&s == this)
        return;
    if (group == kGroupAll) {
        const QString v = version, c = cls, t = templ;
        *this = s;
        if (keepIdentity) {
            version = v;
            cls = c;
            templ = t;
        }
        return;
    }
    if (group > kGroupAll && group <= kGroupPlugin)
        FieldTableCopy(kRptGroupRows, *this, s, group);
}

void CRptSettings::RestoreStandardGroup(int group)
{
    QString path;
    if (cls.compare(QLatin1String("book"), Qt::CaseInsensitive) == 0) {
        const QString books = GetRptFolderSink().AppFolder(AppFolder::ProgramBooks);
        if (!books.isEmpty())
            path = books + QStringLiteral("/book.qkb");
    } else {
        GetStdReportFilePath(templ, path);
    }
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    CRptSettings standard;
    standard.Load(path);
    if (!standard.version.isEmpty() && !standard.cls.isEmpty() && !standard.templ.isEmpty())
        CopyGroups(standard, group, true);
}

RptPicOpts *CRptSettings::GetPicOpts(int kind)
{
    if (kind >= 0 && kind < 5)
        return &picOpts[kind];
    if (kind == 5)
        return &sourcePicOpts;
    return nullptr;
}

QString CRptSettings::GetEffectiveLanguageId() const
{
    if (languageId.isEmpty())
        return Prefs::outputLanguageId;
    if (languageId == QLatin1String("0"))
        return QString();
    return languageId;
}

QString ReadReportClass(const QString &name)
{
    QString path;
    GetStdReportFilePath(name, path);
    return UtGetProfileStringBuf(nullptr, path, RptIdentitySection(), QStringLiteral("Class"), QString(), 150).trimmed();
}

QString ReadReportTemplate(const QString &path)
{
    QString t = UtGetProfileStringBuf(nullptr, path, RptIdentitySection(), QStringLiteral("Template"), QString(), 150).trimmed();
    const int at = t.indexOf(QLatin1String("(for Web or CD)"));
    if (at >= 0)
        t.replace(at, 15, QStringLiteral("(for Web, CD or DVD)"));
    return t;
}

int ReadReportVersion(const QString &path)
{
    return UtGetProfileStringBuf(nullptr, path, RptIdentitySection(), QStringLiteral("Version"), QString(), 150).trimmed().toInt();
}
