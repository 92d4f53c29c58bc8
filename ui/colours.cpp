#include "ui/colours.h"

#include "core/hslcolour.h"
#include "core/profile.h"
#include "core/ui/messageservice.h"
#include "prefs/prefvalues.h"
#include "ui/syscolour.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

const ColourSlot kDefaultSlots[kColourSlotCount] = {
    {1, "Active Tab", 0, Rgb(246, 246, 247), -1, 0, -1},   // 0
    {1, "Inactive Tab", 0, Rgb(246, 246, 247), -1, 0, -1},   // 1
    {1, "3D Highlight", 0, Rgb(255, 255, 255), -1, 0, -1},   // 2
    {1, "3D Light", 0, Rgb(228, 229, 230), -1, 0, -1},   // 3
    {1, "3D Shadow", 0, Rgb(157, 157, 161), -1, 0, -1},   // 4
    {1, "3D Dark Shadow", 0, Rgb(113, 111, 100), -1, 0, -1},   // 5
    {1, "Tab Active Border", 0, Rgb(157, 157, 161), -1, 0, -1},   // 6
    {1, "Tab Active Fill", 0, Rgb(239, 239, 241), -1, 0, -1},   // 7
    {1, "Tab Inactive Border", 0, Rgb(157, 157, 161), -1, 0, -1},   // 8
    {1, "Tab Inactive Fill", 0, Rgb(227, 226, 231), -1, 0, -1},   // 9
    {1, "Field Border", 0, Rgb(163, 185, 205), -1, 0, -1},   // 10
    {1, "Title Fill", 0, Rgb(255, 255, 255), -1, 0, -1},   // 11
    {1, "Title Selected", 0, Rgb(163, 185, 205), -1, 0, -1},   // 12
    {1, "Title Line", 0, Rgb(163, 185, 205), -1, 0, -1},   // 13
    {1, "Link", 0, Rgb(53, 53, 106), -1, 0, -1},   // 14
    {1, "Background", 0, Rgb(246, 246, 247), -1, 0, -1},   // 15
    {1, "Timeline Fact Background", 0, Rgb(243, 242, 235), -1, 0, -1},   // 16
    {1, "Inactive Selection Border", 0, Rgb(228, 229, 230), -1, 0, -1},   // 17
    {1, "Spouse Tab Active Border", 0, Rgb(163, 185, 205), -1, 0, -1},   // 18
    {1, "Spouse Tab Active Fill", 2, Rgb(235, 228, 214), -1, 0, -1},   // 19
    {1, "Spouse Tab Inactive Border", 0, Rgb(163, 185, 205), -1, 0, -1},   // 20
    {1, "Spouse Tab Inactive Fill", 0, Rgb(221, 222, 223), -1, 0, -1},   // 21
    {1, "Sources Pane Background", 0, Rgb(255, 255, 181), -1, 0, -1},   // 22
    {1, "Source Template Field Fill", 0, Rgb(176, 255, 176), -1, 0, -1},   // 23
    {1, "Sentence Box Fill", 0, Rgb(231, 231, 205), -1, 0, -1},   // 24
    {0, "Focus Window Fill", 0, Rgb(241, 239, 226), -1, 0, -1},   // 25
    {0, "Tab Fill", 0, Rgb(255, 255, 255), -1, 0, -1},   // 26
    {0, "Box Text", 0, Rgb(68, 68, 104), -1, 0, -1},   // 27
    {0, "Box Fill", 0, Rgb(217, 225, 234), -1, 0, -1},   // 28
    {0, "Title Fill", 0, Rgb(255, 255, 255), -1, 0, -1},   // 29
    {0, "Title Selected", 0, Rgb(163, 185, 205), -1, 0, -1},   // 30
    {0, "Title Line", 0, Rgb(157, 157, 161), -1, 0, -1},   // 31
    {0, "Button Fill", 0, Rgb(255, 255, 255), -1, 0, -1},   // 32
    {0, "Button Line", 0, Rgb(0, 0, 0), -1, 0, -1},   // 33
    {0, "Selection", 0, Rgb(163, 185, 205), -1, 0, -1},   // 34
    {0, "Section (inactive)", 0, Rgb(190, 206, 220), -1, 0, -1},   // 35
    {0, "Child Heading", 0, Rgb(207, 207, 207), -1, 0, -1},   // 36
    {0, "Ancestor Line", 0, Rgb(112, 144, 160), -1, 0, -1},   // 37
    {0, "Ancestor Fill", 0, Rgb(252, 252, 248), -1, 0, -1},   // 38
    {0, "Descendant", 0, Rgb(0, 0, 0), -1, 0, -1},   // 39
    {0, "Descendant Spouse", 1, Rgb(31, 31, 31), -1, 0, -1},   // 40
    {0, "Descendant Marriage Lines", 0, Rgb(95, 95, 95), -1, 0, -1},   // 41
    {0, "Descendant Spouse Link", 1, Rgb(184, 183, 158), -1, 0, -1},   // 42
    {0, "Link", 1, Rgb(112, 145, 177), -1, 0, -1},   // 43
    {0, "Web Data Hint Link", 1, Rgb(0, 121, 0), -1, 0, -1},   // 44
    {0, "Web Data Hint Text", 1, Rgb(77, 77, 77), -1, 0, -1},   // 45
    {0, "Web Data Hint Fill", 0, Rgb(255, 255, 221), -1, 0, -1},   // 46
    {7, "Selection Line (active)", 0, Rgb(102, 167, 232), -1, 0, -1},   // 47
    {7, "Selection Fill (active)", 0, Rgb(209, 232, 255), -1, 0, -1},   // 48
    {7, "Selection Line (inactive)", 0, Rgb(183, 187, 191), -1, 0, -1},   // 49
    {7, "Selection Fill (inactive)", 0, Rgb(226, 226, 226), -1, 0, -1},   // 50
    {4, "Link", 0, Rgb(73, 73, 146), -1, 0, -1},   // 51
    {4, "Link error", 0, Rgb(255, 0, 0), -1, 0, -1},   // 52
    {7, "Toolbar top", 0, Rgb(243, 242, 244), -1, 0, -1},   // 53
    {7, "Toolbar bottom", 0, Rgb(225, 224, 228), -1, 0, -1},   // 54
    {7, "Toolbar outline", 0, Rgb(233, 232, 234), -1, 0, -1},   // 55
    {7, "Toolbar highlight", 0, Rgb(255, 255, 255), -1, 0, -1},   // 56
    {7, "3D Face", 0, Rgb(224, 223, 227), -1, 0, -1},   // 57
    {7, "3D Shadow", 0, Rgb(205, 205, 207), -1, 0, -1},   // 58
    {7, "3D Outline", 0, Rgb(157, 157, 161), -1, 0, -1},   // 59
    {7, "3D Highlight", 0, Rgb(255, 255, 255), -1, 0, -1},   // 60
    {7, "3D DkShadow", 0, Rgb(113, 111, 100), -1, 0, -1},   // 61
    {6, "Background", 0, Rgb(241, 239, 226), -1, 0, -1},   // 62
    {6, "Untranslated (Language Variant)", 0, Rgb(153, 255, 153), -1, 0, -1},   // 63
    {6, "Untranslated (Miscellaneous)", 0, Rgb(255, 204, 255), -1, 0, -1},   // 64
    {6, "Untranslated (Automated)", 0, Rgb(102, 255, 255), -1, 0, -1},   // 65
    {6, "Untranslated (Attribute Value)", 0, Rgb(255, 204, 153), -1, 0, -1},   // 66
    {6, "Untranslated (Notes etc)", 0, Rgb(255, 255, 174), -1, 0, -1},   // 67
    {6, "Sentence Overrides", 0, Rgb(228, 228, 201), -1, 0, -1},   // 68
    {2, "RowTab Active Border", 0, Rgb(163, 185, 205), -1, 0, -1},   // 69
    {1, "QryRowTab Active Fill", 0, Rgb(241, 241, 243), -1, 0, -1},   // 70
    {2, "RowTab Inactive Border", 0, Rgb(163, 185, 205), -1, 0, -1},   // 71
    {2, "RowTab Inactive Fill", 0, Rgb(215, 215, 215), -1, 0, -1},   // 72
    {2, "Data-Linked Text", 0, Rgb(0, 0, 0), -1, 0, -1},   // 73
    {2, "Ordinary Text", 0, Rgb(143, 143, 143), -1, 0, -1},   // 74
    {2, "Selection Fill", 0, Rgb(234, 236, 245), -1, 0, -1},   // 75
    {7, "Generated Value", 0, Rgb(255, 255, 183), -1, 0, -1},   // 76
    {5, "Thumbnail Selected Edge", 0, Rgb(102, 167, 232), -1, 0, -1},   // 77
    {5, "Thumbnail Selected Fill", 0, Rgb(209, 232, 255), -1, 0, -1},   // 78
    {5, "Thumbnail Current Edge", 0, Rgb(195, 195, 195), -1, 0, -1},   // 79
    {5, "Thumbnail Current Fill", 0, Rgb(222, 222, 222), -1, 0, -1},   // 80
    {5, "Thumbnail Fill", 0, Rgb(242, 241, 238), -1, 0, -1},   // 81
    {5, "Thumbnail Edge", 0, Rgb(211, 208, 197), -1, 0, -1},   // 82
    {5, "Thumbnail Text", 0, Rgb(102, 102, 154), -1, 0, -1},   // 83
    {5, "Thumbnail Viewer Fill", 0, Rgb(249, 249, 249), -1, 0, -1},   // 84
    {5, "Thumbnail Viewer Text", 0, Rgb(62, 62, 62), -1, 0, -1},   // 85
    {5, "Form Active Border", 0, 0, 16, 0, -1},   // 86
    {5, "Form Active Fill", 0, Rgb(237, 235, 226), -1, 0, -1},   // 87
    {5, "Form Inactive Border", 0, 0, 16, 0, -1},   // 88
    {5, "Form Inactive Fill", 0, Rgb(230, 227, 215), -1, 0, -1},   // 89
    {5, "Pane Active Border", 0, 0, 16, 0, -1},   // 90
    {5, "Pane Inactive Border", 0, 0, 16, 0, -1},   // 91
    {5, "Pane List Active Fill", 0, Rgb(231, 235, 235), -1, 0, -1},   // 92
    {5, "Pane List Inactive Fill", 0, Rgb(221, 227, 227), -1, 0, -1},   // 93
    {5, "Pane Tool Active Fill", 0, Rgb(234, 233, 204), -1, 0, -1},   // 94
    {5, "Pane Tool Inactive Fill", 0, Rgb(228, 227, 190), -1, 0, -1},   // 95
    {5, "Pane Tool Label Shade", 0, Rgb(218, 218, 218), -1, 0, -1},   // 96
    {5, "Not Found", 0, Rgb(137, 137, 137), -1, 0, -1},   // 97
    {5, "Media Window Background", 0, Rgb(245, 245, 243), -1, 0, -1},   // 98
    {5, "Picture Frame", 0, Rgb(105, 105, 105), -1, 0, -1},   // 99
    {5, "Picture Shadow", 0, Rgb(105, 105, 105), -1, 0, -1},   // 100
    {8, "Text", 0, Rgb(0, 0, 0), -1, 0, -1},   // 101
    {8, "Line", 0, Rgb(0, 0, 0), -1, 0, -1},   // 102
    {8, "Number Background", 0, Rgb(153, 217, 234), -1, 0, -1},   // 103
    {8, "Character Background", 0, Rgb(255, 255, 255), -1, 0, -1},   // 104
    {9, "Balloon Text", 0, Rgb(0, 128, 192), -1, 0, -1},   // 105
    {9, "Balloon Fill", 0, Rgb(255, 255, 255), -1, 0, -1},   // 106
    {10, "Auto-Citation Pane Fill", 0, Rgb(255, 230, 87), -1, 0, -1},   // 107
    {11, "Background", 0, Rgb(241, 241, 222), -1, 0, -1},   // 108
    {11, "Tab Fill", 0, Rgb(252, 250, 218), -1, 0, -1},   // 109
    {11, "Lindorel Domain", 0, Rgb(193, 220, 192), -1, 0, -1},   // 110
    {11, "FamilySearch Domain", 0, Rgb(166, 204, 240), -1, 0, -1},   // 111
    {11, "Sub-heading Fill", 0, Rgb(226, 241, 237), -1, 0, -1},   // 112
    {11, "Sub-heading Line", 0, Rgb(162, 200, 190), -1, 0, -1},   // 113
    {11, "Grid Line", 0, Rgb(219, 219, 219), -1, 0, -1},   // 114
    {11, "Highlight Match", 0, Rgb(0, 255, 0), -1, 0, -1},   // 115
    {11, "Highlight Clash", 0, Rgb(255, 145, 145), -1, 0, -1},   // 116
    {11, "Highlight Difference", 0, Rgb(255, 255, 0), -1, 0, -1},   // 117
    {11, "Item Title", 0, Rgb(87, 87, 87), -1, 0, -1},   // 118
    {11, "Item Title Hot", 0, Rgb(0, 0, 0), -1, 0, -1},   // 119
    {11, "Selection Fill", 0, Rgb(204, 228, 247), -1, 0, -1},   // 120
    {11, "Hover Fill", 0, Rgb(225, 239, 251), -1, 0, -1},   // 121
    {12, "QK-Shadow", 0, Rgb(0, 0, 0), -1, 0, -1},   // 122
    {12, "QK-DkShadow", 0, Rgb(0, 0, 0), -1, 0, -1},   // 123
    {12, "FS-Shadow", 0, Rgb(0, 0, 0), -1, 0, -1},   // 124
    {12, "FS-DkShadow", 0, Rgb(0, 0, 0), -1, 0, -1},   // 125
    {12, "Dis-Face", 0, 0, 15, 0, -1},   // 126
    {12, "Dis-Shadow", 0, 0, 16, 0, -1},   // 127
    {12, "Dis-DkShadow", 0, 0, 21, 0, -1},   // 128
};

const char *const kPrefixes[] = {"FW-", "PB-", "QW-", "TV-", "LK-", "ME-", "RW-", "GN-",
                                 "AC-", "MA-", "AS-", "FS-"};
constexpr int kDerivedWindow = 12;
constexpr int kThemesFolder = 41;
constexpr int kPreferencesFolder = 56;

const int kBrushRowSlots[kSchemeBrushCount] = {7, 22, 7, 19, 98, 24, 92, 94, 87, 107,
                                               46, 108, 109, 76, 63, 64, 65, 66, 67, 68};

struct BrushEntry
{
    bool exists = false;
    bool stale = true;
    QBrush brush;
};

struct ColourState
{
    std::array<ColourSlot, kColourSlotCount> table;
    std::array<ColorRef, kColourSlotCount> values{};
    std::array<BrushEntry, kSchemeBrushCount> brushes;
    std::array<ColorRef, kCustomColourCount> custom{};
    bool filled = false;   // the values have been set from defaults or a file
    ColourState()
    {
        std::copy(std::begin(kDefaultSlots), std::end(kDefaultSlots), table.begin());
    }
};

ColourState &colourState()
{
    static ColourState s;
    return s;
}

const QString kColoursSection = QStringLiteral("cols");

void resetTable(ColourSlot *table, ColorRef *values, int count)
{
    for (int i = 0; i < count && i < kColourSlotCount; ++i) {
        ColourSlot &slot = table[i];
        slot.defColour = kDefaultSlots[i].defColour;
        slot.defSysIndex = kDefaultSlots[i].defSysIndex;
        if (slot.defSysIndex != -1) {
            slot.curSysIndex = slot.defSysIndex;
            slot.curColour = UtGetSysColor(slot.defSysIndex);
        } else {
            slot.curSysIndex = -1;
            slot.curColour = 0;
        }
        values[i] = slot.defSysIndex != -1 ? UtGetSysColor(slot.defSysIndex) : slot.defColour;
    }
}

ColorRef darken(ColorRef colour, double amount)
{
    CHslColour hsl(colour);
    hsl.Darken(amount);
    return hsl.ToRgb();
}

bool parseInt(const QString &text, int *out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}

// One stored value: 1 system colour, 2 fixed colour, 0 malformed.
int parseValue(const QString &value, int *sysIndex, ColorRef *colour)
{
    if (value.startsWith(QLatin1String("S-"))) {
        int index = 0;
        if (!parseInt(value.mid(2), &index) || index < 0 || index > 30)
            return 0;
        *sysIndex = index;
        return 1;
    }
    if (value.startsWith(QLatin1String("C-"))) {
        const QStringList parts = value.mid(2).split(QLatin1Char(','));
        if (parts.size() != 3)
            return 0;
        int rgb[3];
        for (int i = 0; i < 3; ++i)
            if (!parseInt(parts[i], &rgb[i]))
                return 0;
        *colour = Rgb(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF);
        return 2;
    }
    return 0;
}

QString damagedMessage(const QString &path)
{
    return QStringLiteral("The colour file \"%1\" is damaged or cannot be read.  The default colours are used.")
        .arg(QDir::toNativeSeparators(path));
}

QString schemePath()
{
    if (Prefs::colourScheme.isEmpty())
        return QString();
    const QString themes = GetUiAppSink().AppFolder(kThemesFolder);
    if (themes.isEmpty())
        return QString();
    return themes + QLatin1Char('/') + Prefs::colourScheme + QStringLiteral(".qkcol");
}

QString userColoursPath()
{
    const QString folder = GetUiAppSink().AppFolder(kPreferencesFolder);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/prefs.dat");
}

} // namespace

ColourSlot *Col_SlotTable() { return colourState().table.data(); }
ColorRef *Col_Values() { return colourState().values.data(); }

ColorRef Col_Get(int slot)
{
    return slot >= 0 && slot < kColourSlotCount ? colourState().values[slot] : 0;
}

QColor Col_QColor(int slot)
{
    return ColorRefToQColor(Col_Get(slot));
}

void Col_Set(int slot, ColorRef colour)
{
    if (slot >= 0 && slot < kColourSlotCount)
        colourState().values[slot] = colour;
}

QString Col_SlotKey(const ColourSlot &slot)
{
    if (slot.window == kDerivedWindow || !slot.name)
        return QString();
    QString key = QString::fromLatin1(slot.window >= 0 && slot.window < 12 ? kPrefixes[slot.window] : "XX-")
        + QString::fromLatin1(slot.name);
    if (slot.number > 0)
        key += QLatin1Char(' ') + QString::number(slot.number);
    return key;
}

bool Col_Init()
{
    ResetColoursToDefaults();
    for (BrushEntry &b : colourState().brushes)
        b = BrushEntry();
    Col_ResetCustomColours();
    Col_LoadCustomColours();
    return true;
}

void ResetColoursToDefaults()
{
    resetTable(colourState().table.data(), colourState().values.data(), kColourSlotCount);
    DeriveCurrentColours();
    colourState().filled = true;
}

bool Col_HasValues()
{
    return colourState().filled;
}

void DeriveColours(ColorRef *values, int count)
{
    if (count < kColourSlotCount)
        return;
    values[ColQkShadow] = darken(values[ColFsQkDomain], 0.1);
    values[ColQkDkShadow] = darken(values[ColFsQkDomain], 0.5);
    values[ColFsShadow] = darken(values[ColFsFsDomain], 0.1);
    values[ColFsDkShadow] = darken(values[ColFsFsDomain], 0.5);
    values[ColDisFace] = UtGetSysColor(SysBtnFace);
    values[ColDisShadow] = UtGetSysColor(SysBtnShadow);
    values[ColDisDkShadow] = UtGetSysColor(Sys3dDkShadow);
}

void DeriveCurrentColours()
{
    DeriveColours(colourState().values.data(), kColourSlotCount);
}

bool ReadColourFile(const QString &path, ColourSlot *table, ColorRef *values, int count, QString *error)
{
    count = std::min(count, kColourSlotCount);
    auto damaged = [&]() {
        resetTable(table, values, count);
        DeriveColours(values, count);
        if (error)
            *error = damagedMessage(path);
        return false;
    };
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return damaged();
    }
    bool hasSection = false;
    for (const QString &name : UtGetProfileSectionNames(path))
        if (name.trimmed().compare(kColoursSection, Qt::CaseInsensitive) == 0)
            hasSection = true;
    if (!hasSection)
        return damaged();

    // Parse every value first: a damaged file must not leave half its colours.
    struct Parsed { int kind = -1; int sysIndex = -1; ColorRef colour = 0; };
    std::array<Parsed, kColourSlotCount> parsed;
    for (int i = 0; i < count; ++i) {
        const QString key = Col_SlotKey(table[i]);
        if (key.isEmpty())
            continue;
        const QString value = UtGetProfileString(nullptr, path, kColoursSection, key, QString());
        if (value.isEmpty())
            continue;   // missing: the slot stays as it was
        Parsed &p = parsed[i];
        p.kind = parseValue(value, &p.sysIndex, &p.colour);
        if (p.kind == 0)
            return damaged();
    }
    for (int i = 0; i < count; ++i) {
        ColourSlot &slot = table[i];
        if (slot.window == kDerivedWindow) {
            values[i] = 0;
            continue;
        }
        const Parsed &p = parsed[i];
        if (p.kind == 1) {
            slot.curSysIndex = qint16(p.sysIndex);
            slot.curColour = UtGetSysColor(p.sysIndex);
            values[i] = slot.curColour;
        } else if (p.kind == 2) {
            slot.curSysIndex = -1;
            slot.curColour = 0;
            values[i] = p.colour;
        }
    }
    DeriveColours(values, count);
    if (error)
        error->clear();
    return true;
}

bool WriteColourFile(const QString &path, const ColourSlot *table, const ColorRef *values, int count)
{
    bool ok = true;
    count = std::min(count, kColourSlotCount);
    for (int i = 0; i < count; ++i) {
        const ColourSlot &slot = table[i];
        const QString key = Col_SlotKey(slot);
        if (key.isEmpty())
            continue;
        QString text;
        if (slot.curSysIndex != -1 && values[i] == slot.curColour)
            text = QStringLiteral("S-%1").arg(slot.curSysIndex);
        else
            text = QStringLiteral("C-%1,%2,%3").arg(GetRValue(values[i])).arg(GetGValue(values[i])).arg(GetBValue(values[i]));
        ok = UtWriteProfileString(nullptr, path, kColoursSection, key, text) && ok;
    }
    return ok;
}

bool LoadUserColours()
{
    const QString path = userColoursPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    QString error;
    const bool ok = ReadColourFile(path, colourState().table.data(), colourState().values.data(), kColourSlotCount, &error);
    MarkSchemeBrushesStale();
    if (!ok)
        UtMessageBox(nullptr, error, QString(), kMbOk | kMbIconWarning);
    return ok;
}

bool SaveUserColours()
{
    const QString folder = GetUiAppSink().AppFolder(kPreferencesFolder);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    return WriteColourFile(folder + QStringLiteral("/prefs.dat"), colourState().table.data(), colourState().values.data(),
                           kColourSlotCount);
}

void ApplyColourScheme()
{
    ResetColoursToDefaults();
    if (GetUiAppSink().AppFolder(kThemesFolder).isEmpty())
        return;
    const QString path = schemePath();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        QString error;
        if (!ReadColourFile(path, colourState().table.data(), colourState().values.data(), kColourSlotCount, &error))
            UtMessageBox(nullptr, error, QString(), kMbOk | kMbIconWarning);
    }
    MarkSchemeBrushesStale();
}

void LoadColourScheme(ColorRef *values, int count)
{
    if (!values || count <= 0)
        return;
    // A scratch table, so the program's own slots keep their current state.
    std::array<ColourSlot, kColourSlotCount> table;
    std::copy(std::begin(kDefaultSlots), std::end(kDefaultSlots), table.begin());
    std::array<ColorRef, kColourSlotCount> scratch{};
    resetTable(table.data(), scratch.data(), kColourSlotCount);
    DeriveColours(scratch.data(), kColourSlotCount);
    const QString path = schemePath();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        QString error;
        if (!ReadColourFile(path, table.data(), scratch.data(), kColourSlotCount, &error))
            UtMessageBox(nullptr, error, QString(), kMbOk | kMbIconWarning);
    }
    std::copy_n(scratch.begin(), std::min(count, kColourSlotCount), values);
}

bool SaveColourSchemeFile(const QString &path)
{
    return WriteColourFile(path, colourState().table.data(), colourState().values.data(), kColourSlotCount);
}

int Col_BrushRowSlot(int row)
{
    return row >= 0 && row < kSchemeBrushCount ? kBrushRowSlots[row] : -1;
}

QBrush GetSchemeBrush(int row)
{
    if (row < 0 || row >= kSchemeBrushCount)
        return QBrush();
    BrushEntry &entry = colourState().brushes[row];
    if (!entry.exists || entry.stale) {
        entry.brush = QBrush(Col_QColor(kBrushRowSlots[row]));
        entry.exists = true;
        entry.stale = false;
    }
    return entry.brush;
}

void MarkSchemeBrushesStale()
{
    for (BrushEntry &entry : colourState().brushes)
        if (entry.exists)
            entry.stale = true;
}

void FreeSchemeBrushes()
{
    for (BrushEntry &entry : colourState().brushes)
        entry = BrushEntry();
}

ColorRef Col_ParseRgbString(const QString &text, ColorRef defaultColour)
{
    const int first = text.indexOf(QLatin1Char(','));
    const int second = first < 0 ? -1 : text.indexOf(QLatin1Char(','), first + 1);
    if (second < 0)
        return defaultColour;
    // Each part as the C library's atoi reads it: leading digits, else 0.
    auto number = [](const QString &part) {
        const QString t = part.trimmed();
        int i = 0;
        bool negative = false;
        if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
            negative = t[i++] == QLatin1Char('-');
        qint64 v = 0;
        while (i < t.size() && t[i].isDigit() && v < 100000000)
            v = v * 10 + t[i++].digitValue();
        return int((negative ? -v : v) & 0xFF);
    };
    const int r = number(text.left(first));
    const int g = number(text.mid(first + 1, second - first - 1));
    const int b = number(text.mid(second + 1));
    return Rgb(r, g, b);
}

ColorRef *Col_CustomColours()
{
    return colourState().custom.data();
}

void Col_ResetCustomColours()
{
    for (int i = 0; i < kCustomColourCount; ++i) {
        const int v = 255 - 16 * i;
        colourState().custom[i] = Rgb(v, v, v);
    }
}

void Col_LoadCustomColours()
{
    const UtAppProfile *profile = UtTheAppProfile();
    for (int i = 0; i < kCustomColourCount; ++i) {
        const QString text = UtGetProfileString(profile, QString(), QStringLiteral("Custom Colours"),
                                                QStringLiteral("Custom Colour %1").arg(i + 1), QString());
        if (!text.isEmpty())
            colourState().custom[i] = Col_ParseRgbString(text, 0);
    }
}

void Col_SaveCustomColours()
{
    const UtAppProfile *profile = UtTheAppProfile();
    for (int i = 0; i < kCustomColourCount; ++i) {
        const ColorRef c = colourState().custom[i];
        UtWriteProfileString(profile, QString(), QStringLiteral("Custom Colours"),
                             QStringLiteral("Custom Colour %1").arg(i + 1),
                             QStringLiteral("%1,%2,%3").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c)));
    }
}
