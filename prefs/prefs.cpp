#include "prefs/prefs.h"

#include "prefs/preftable.h"
#include "prefs/prefssrcformat.h"
#include "prefs/prefswndlayout.h"

#include "core/profile.h"
#include "core/registry.h"
#include "core/utpassword.h"
#include "core/utsecret.h"

#include <QGuiApplication>
#include <QLocale>
#include <QMap>
#include <QScreen>

#include <array>

namespace {

// ---- Keys ----
QString userKey(const char *sub)
{
    return QString::fromLatin1(kRegProductKey) + u'\\' + QString::fromLatin1(sub);
}
const QString &beginnersHelpPath()
{
    static const QString path = userKey("Beginners Help");
    return path;
}
const QString &preferencesPath()
{
    static const QString path = userKey("Preferences");
    return path;
}

constexpr char kColumnsKey[] = "Columns";
constexpr char kRecordsWindowKey[] = "Columns\\Records Window";
constexpr char kFamilySearchColumnsKey[] = "Columns\\FamilySearch\\INDI";
constexpr char kNamedListsKey[] = "Columns\\Named Lists";
constexpr char kDialogsKey[] = "Dialogs";
constexpr char kFontsKey[] = "Fonts2";
constexpr int kRecordsWindowVersion = 3;

// GEDCOM tags of the record kinds 0-10: the sub-key names of their column sets.
const char *const kRecordKindTags[CPrefs::kColumnSetKinds] = {
    "INDI", "FAM", "NOTE", "SOUR", "REPO", "SUBM", "SUBN", "OBJE", "_PLAC", "_RNOT", "_SRCT"};

// Beginners help messages 2-22, in number order.
const char *const kHelpNames[] = {
    "Merge Files", "Copy Records", "Scale Diagram To Fit", "Save Custom Diagram",
    "On Close Focus Win", "On Close Rec Win", "On Save Retries", "RTF Update Fields",
    "Med Link to Face", "Med Link to Face 2", "Med Add Frame Only", "Find & Replace Undo",
    "Surname Handling", "Configuring Diagram Options", "Configuring Report Options",
    "Edit Standard Autotext", "Standalone GEDCOM File", "Enable Auto-citation",
    "Language Plugin Warn", "New Research Note", "New Source Record",
    // The Edit Book window's reminder that a shown book waits for Refresh Book.
    "Refresh Book"};
// The stored messages: the header's range and, after it, 23 (the Edit Book
// window's Refresh Book reminder).
constexpr int kLastStoredHelpMessage = 23;
static_assert(CPrefs::kLastHelpMessage < kLastStoredHelpMessage);
static_assert(std::size(kHelpNames) == kLastStoredHelpMessage - CPrefs::kFirstHelpMessage + 1);

// Window kinds 1-17: number of entries and first record.
struct LayoutKind
{
    int entries;
    int first;
};
constexpr LayoutKind kLayoutKinds[] = {
    {0, 0},   // kind 0 unused
    {7, 0},   {11, 7}, {1, 18}, {1, 19}, {1, 20}, {7, 21}, {1, 28}, {1, 29}, {1, 30},
    {1, 31},  {1, 32}, {1, 33}, {1, 34}, {1, 35}, {1, 36}, {1, 37}, {11, 38}};
constexpr int kLayoutRecords = 50;

// ---- State ----
struct Store
{
    bool saveEnabled = false;           // the save guard
    bool columnsReset = false;          // record-kind sets were reset while loading
    QMap<int, quint8> helpFlags;
    std::array<CPrefsColumnSet, CPrefs::kColumnSetKinds> columnSets;
    std::array<std::array<CPrefsSortKey, 3>, CPrefs::kColumnSetKinds> sortKeys;
    CPrefsColumnSet familySearchColumns;
    std::array<CPrefsWndLayout, kLayoutRecords> layouts;
    std::array<CPrefsSrcFormat, 3> sourceFormats{CPrefsSrcFormat(0), CPrefsSrcFormat(1), CPrefsSrcFormat(2)};
    bool findmypastSearch = false;
    bool myHeritageSearch = false;
    bool familySearchHints = false;
    int testScreenCx = 0;
    int testScreenCy = 0;
    int testVirtualWidth = 0;
    // The FamilySearch password as last read or set (the secret store is
    // asked once per run); also the only copy when it is not stored.
    QString fsPassword;
    bool fsPasswordKnown = false;
};

// Name of the FamilySearch password in the secret store.
const QString &fsPasswordSecretName()
{
    static const QString name = QStringLiteral("FamilySearch password");
    return name;
}

Store &store()
{
    static Store s;
    return s;
}

void trace(const QString &line)
{
    GetPrefsTraceSink().WriteTrace(line);
}

// ---- Screen ----
void screenSize(int *cx, int *cy, int *virtualWidth)
{
    const Store &s = store();
    *cx = 1920;
    *cy = 1080;
    *virtualWidth = 1920;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (QScreen *screen = app->primaryScreen()) {
            *cx = screen->size().width();
            *cy = screen->size().height();
            *virtualWidth = screen->virtualGeometry().width();
        }
    }
    if (s.testScreenCx > 0 && s.testScreenCy > 0) {
        *cx = s.testScreenCx;
        *cy = s.testScreenCy;
    }
    if (s.testVirtualWidth > 0)
        *virtualWidth = s.testVirtualWidth;
}

// ---- Column sets ----
void defaultAllColumnSets()
{
    for (int kind = 0; kind < CPrefs::kColumnSetKinds; ++kind)
        CPrefs::SetDefaultColumnSet(kind);
}

void loadRecordColumnSets(const CRegKey &prefsKey)
{
    Store &s = store();
    for (auto &keys : s.sortKeys)
        keys.fill(CPrefsSortKey());
    CRegKey records;
    if (!records.Open(prefsKey, QString::fromLatin1(kRecordsWindowKey), RegAccess::Read)) {
        defaultAllColumnSets();
        return;
    }
    const int version = int(UtRegQueryDword(records, QStringLiteral("Ver"), 0));
    for (int kind = 0; kind < CPrefs::kColumnSetKinds; ++kind) {
        CRegKey kindKey;
        if (!kindKey.Open(records, QString::fromLatin1(kRecordKindTags[kind]), RegAccess::Read)) {
            CPrefs::SetDefaultColumnSet(kind);
            continue;
        }
        PrefsReadColumnSet(kindKey, s.columnSets[kind]);
        // A list cannot work without its fixed first column.
        if (s.columnSets[kind].isEmpty())
            CPrefs::SetDefaultColumnSet(kind);
        for (int i = 0; i < 3; ++i) {
            const QString text = UtRegQueryString(kindKey, QStringLiteral("Sort%1").arg(i + 1), QString());
            s.sortKeys[kind][i] = CPrefsSortKey::FromText(text);
        }
    }
    // A reset set gets no sort keys: the stored ones named the old columns.
    auto resetKind = [&s](int kind) {
        CPrefs::SetDefaultColumnSet(kind);
        s.sortKeys[kind].fill(CPrefsSortKey());
    };
    if (version <= 0) {
        for (int kind = 0; kind < CPrefs::kColumnSetKinds; ++kind)
            resetKind(kind);
        s.columnsReset = true;
    } else if (version < kRecordsWindowVersion) {
        // Sets from versions 1 and 2: the Source and Media columns changed.
        resetKind(3);
        resetKind(7);
        s.columnsReset = true;
    }
}

void loadFamilySearchColumns(const CRegKey &prefsKey)
{
    Store &s = store();
    CRegKey key;
    if (key.Open(prefsKey, QString::fromLatin1(kFamilySearchColumnsKey), RegAccess::Read))
        PrefsReadColumnSet(key, s.familySearchColumns);
    if (s.familySearchColumns.isEmpty() || !key.IsOpen())
        CPrefs::SetDefaultFamilySearchColumns(&s.familySearchColumns);
}

void saveFamilySearchColumns(const CRegKey &prefsKey)
{
    CRegKey key;
    if (key.Create(prefsKey, QString::fromLatin1(kFamilySearchColumnsKey)))
        PrefsWriteColumnSet(key, store().familySearchColumns, false);
}

// ---- Window layouts ----
void loadLayouts(const CRegKey &prefsKey)
{
    Store &s = store();
    CRegKey key;
    const bool open = key.Open(prefsKey, QString::fromLatin1(kDialogsKey), RegAccess::Read);
    for (int i = 0; i < kLayoutRecords; ++i) {
        CPrefsWndLayout &layout = s.layouts[i];
        layout = CPrefsWndLayout();
        if (!open)
            continue;
        layout.columnWidths = UtRegQueryString(key, QStringLiteral("cols%1").arg(i), QString(), 500);
        const QString rectText = UtRegQueryString(key, QStringLiteral("rect%1").arg(i), QString(), 500);
        Rect rect;
        if (UtParseRect(rectText, rect))
            layout.rect = rect;
    }
}

void saveLayouts(const CRegKey &prefsKey)
{
    CRegKey key;
    if (!key.Create(prefsKey, QString::fromLatin1(kDialogsKey)))
        return;
    for (int i = 0; i < kLayoutRecords; ++i) {
        const CPrefsWndLayout &layout = store().layouts[i];
        UtRegSetString(key, QStringLiteral("cols%1").arg(i), layout.columnWidths);
        UtRegSetRect(key, QStringLiteral("rect%1").arg(i), layout.rect);
    }
}

// ---- Groups ----
void loadGroup(PrefGroup group, const CRegKey &key)
{
    switch (group) {
    case PrefGroup::RecordColumns:
        loadRecordColumnSets(key);
        break;
    case PrefGroup::Dialogs:
        loadLayouts(key);
        break;
    case PrefGroup::Fonts: {
        CRegKey fonts;
        // Without "Fonts2" the fonts keep their defaults; the older "Fonts" is not read.
        if (fonts.Open(key, QString::fromLatin1(kFontsKey), RegAccess::Read))
            GetPrefsFontSink().LoadFontSettings(fonts);
        break;
    }
    case PrefGroup::Colours:
        GetPrefsColourSink().LoadUserColours();
        break;
    case PrefGroup::FamilySearchColumns:
        loadFamilySearchColumns(key);
        break;
    case PrefGroup::GenericSourceFormats:
        for (int i = 0; i < 3; ++i)
            store().sourceFormats[i].Load(key, i);
        break;
    case PrefGroup::None:
        break;
    }
}

void saveGroup(PrefGroup group, CRegKey &key)
{
    switch (group) {
    case PrefGroup::RecordColumns: // written by the Configure Columns dialog and the main frame
        break;
    case PrefGroup::Dialogs:
        saveLayouts(key);
        break;
    case PrefGroup::Fonts: {
        CRegKey fonts;
        if (fonts.Create(key, QString::fromLatin1(kFontsKey)))
            GetPrefsFontSink().SaveFontSettings(fonts);
        break;
    }
    case PrefGroup::Colours:
        GetPrefsColourSink().SaveUserColours();
        break;
    case PrefGroup::FamilySearchColumns:
        saveFamilySearchColumns(key);
        break;
    case PrefGroup::GenericSourceFormats:
        for (int i = 0; i < 3; ++i)
            store().sourceFormats[i].Save(key, i);
        break;
    case PrefGroup::None:
        break;
    }
}

void loadHive(RegHive hive, const CRegKey &key)
{
    for (const PrefDef &def : PrefsValueTable()) {
        if (def.hive != hive)
            continue;
        if (def.kind == PrefKind::Group) {
            loadGroup(def.group, key);
            continue;
        }
        const bool present = PrefsReadValue(key, def);
        if ((def.flags & kPrefFirstRunChoice) && !present)
            Prefs::firstRunChoicesMade = false;
        if (def.afterLoad)
            def.afterLoad();
    }
}

void saveHive(RegHive hive, CRegKey &key)
{
    for (const PrefDef &def : PrefsValueTable()) {
        if (def.hive != hive || (def.flags & kPrefWindowStateOnly))
            continue;
        if (def.kind == PrefKind::Group)
            saveGroup(def.group, key);
        else
            PrefsWriteValue(key, def);
    }
}

void loadBeginnersHelp()
{
    Store &s = store();
    s.helpFlags.clear();
    CRegKey key;
    const bool open = key.Open(RegHive::CurrentUser, beginnersHelpPath(), RegAccess::Read);
    if (open) {
        // A value that cannot be read counts as TRUE.
        Prefs::enableBeginnersHelp = UtRegQueryBool(key, QStringLiteral("Enable Beginners Help"), true, 500);
    }
    for (int number = CPrefs::kFirstHelpMessage; number <= kLastStoredHelpMessage; ++number) {
        const bool on = !open || UtRegQueryBool(key, CPrefs::BeginnersHelpName(number), true, 500);
        s.helpFlags.insert(number, on ? 1 : 0);
    }
}

void saveBeginnersHelp()
{
    CRegKey key;
    if (!key.Create(RegHive::CurrentUser, beginnersHelpPath()))
        return;
    UtRegSetBool(key, QStringLiteral("Enable Beginners Help"), Prefs::enableBeginnersHelp);
    for (int number = CPrefs::kFirstHelpMessage; number <= kLastStoredHelpMessage; ++number)
        UtRegSetBool(key, CPrefs::BeginnersHelpName(number), store().helpFlags.value(number, 1) != 0);
}

// ---- Map home by country ----
struct MapHome
{
    const char *codes;
    double latitude;
    double longitude;
    int zoom;
};
constexpr MapHome kMapHomes[] = {
    {"AR BO BR CL CO EC PE UY VE", -26.087379, -60.963478, 4},
    {"CF DZ EG EH GM KE LY MG MZ NG RW SN SO TZ UG ZM", 3.964608, 15.601704, 4},
    {"CN MN", 37.575289, 104.602703, 4},
    {"CR HN NI PA", 11.932155, -84.305486, 6},
    {"FI NO SE", 64.426603, 19.053042, 5},
    {"ID PH", 3.777103, 127.724218, 4},
    {"IQ OM SA YE", 22.491647, 46.813551, 5},
    {"AU", -24.111617, 133.968489, 4},
    {"BE", 50.570424, 4.653854, 8},
    {"CA", 60.000909, -103.526063, 3},
    {"CH", 46.679431, 8.289852, 7},
    {"DE", 49.943539, 10.369491, 6},
    {"DK", 55.936363, 10.539779, 7},
    {"ES", 39.494830, -3.143692, 6},
    {"FR", 46.255190, 2.832870, 6},
    {"GB UK", 55.464641, -3.145438, 6},
    {"GR", 38.214354, 24.251478, 7},
    {"HK", 22.546515, 114.036684, 7},
    {"IE", 53.518692, -7.774184, 7},
    {"IL", 31.145282, 35.732468, 7},
    {"IN", 19.786759, 79.245192, 5},
    {"IR", 29.778933, 53.999676, 5},
    {"IS", 64.953949, -18.902830, 6},
    {"IT", 42.105669, 13.072128, 6},
    {"JP", 37.405507, 136.996679, 5},
    {"MX", 22.380841, -101.037664, 5},
    {"NL", 52.255809, 5.422897, 8},
    {"NZ", -41.180029, 172.598699, 6},
    {"PK", 30.334764, 69.395225, 6},
    {"PT", 39.727583, -7.939225, 7},
    {"RU", 63.272885, 97.899977, 2},
    {"SG", 1.327538, 103.791933, 6},
    {"TR", 37.899783, 34.737606, 5},
    {"US", 35.676224, -96.423778, 4},
    {"ZA", -28.273474, 25.222715, 6},
    {"ZW", -19.117198, 29.271177, 7},
};

// ---- Project flags ----
constexpr char kInternetSection[] = "Internet";

void writeProjectFlag(const char *key, bool on)
{
    const QString file = GetPrefsProjectSink().ProjectFilePath();
    if (!file.isEmpty())
        UtWriteProfileBool(nullptr, file, QString::fromLatin1(kInternetSection), QString::fromLatin1(key), on);
}

bool readProjectFlag(const QString &file, const char *key)
{
    bool value = false;
    // Missing, or anything but 0 or 1, counts as on.
    if (!UtGetProfileBoolIfSet(nullptr, file, QString::fromLatin1(kInternetSection), QString::fromLatin1(key), &value))
        return true;
    return value;
}

} // namespace

// ---- Loading and saving ----

void CPrefs::ApplyScreenDefaults(int cx, int cy)
{
    using namespace Prefs;
    const bool small = cx <= 860 && cy <= 650;
    if (small) {
        pdDocked = false;
        pdCitOpen = false;
        pdCitDockedPos2 = 1;
        pdCitUndockedPos2 = 0;
        pdCitDockedDim = 213;
        pdCitUndockedDim = 177;
        pdDockCx = 348;
        defaultPdWidth = 360;
    } else if (cy >= 1024) {
        pdDocked = true;
        pdCitOpen = true;
        pdCitDockedPos2 = 1;
        pdCitUndockedPos2 = 1;
        pdCitDockedDim = 330;
        pdCitUndockedDim = 250;
        pdDockCx = 408;
        defaultPdWidth = cx > 1024 ? 408 : 360;
    } else {
        pdDocked = true;
        pdCitOpen = false;
        pdCitDockedPos2 = 0;
        pdCitUndockedPos2 = 0;
        if (cx <= 1024) {
            pdCitDockedDim = 146;
            pdCitUndockedDim = 192;
            pdDockCx = 442;
            defaultPdWidth = 360;
        } else if (cx <= 1550) {
            pdCitDockedDim = 228;
            pdCitUndockedDim = 272;
            pdDockCx = 575;
            defaultPdWidth = 408;
        } else {
            pdCitDockedDim = 272;
            pdCitUndockedDim = 272;
            pdDockCx = 681;
            defaultPdWidth = 408;
        }
    }
    if (small || cy <= 720)
        defaultPdHeight = 493;
    else
        defaultPdHeight = cy <= 850 ? 521 : 545;

    static const bool reuse[kWorkspaceCount] = {true, true, false, true, false, false, true, true};
    for (int i = 0; i < kWorkspaceCount; ++i) {
        workspaceReuse[i] = reuse[i];
        const int value = small ? 0 : ((i == 0 || i == kWorkspaceCount - 1) ? 1 : 2);
        workspacePosition[i] = value;
        workspaceAction[i] = value;
    }
}

void CPrefs::Initialise()
{
    Store &s = store();

    // Built-in defaults, then those that follow the screen.
    PrefsResetToDefaults();
    int cx = 0;
    int cy = 0;
    int virtualWidth = 0;
    screenSize(&cx, &cy, &virtualWidth);
    ApplyScreenDefaults(cx, cy);
    Prefs::maxColumnWidth = std::max(virtualWidth, 640);
    s.columnsReset = false;
    for (CPrefsWndLayout &layout : s.layouts)
        layout = CPrefsWndLayout();
    defaultAllColumnSets();
    SetDefaultFamilySearchColumns(&s.familySearchColumns);
    for (int i = 0; i < 3; ++i)
        s.sourceFormats[i].SetDefaults(i);

    GetPrefsFontSink().InitFontSettings();
    GetPrefsColourSink().InitColours();
    s.saveEnabled = true;

    loadBeginnersHelp();
    if (Prefs::traceLevel > 0)
        trace(QStringLiteral("CPrefs::Initialise() - (1)"));

    {
        CRegKey key;
        if (key.Open(RegHive::CurrentUser, preferencesPath(), RegAccess::Read)
            || key.Create(RegHive::CurrentUser, preferencesPath())) {
            loadHive(RegHive::CurrentUser, key);
        } else {
            defaultAllColumnSets();
        }
    }
    {
        const QString machinePath = preferencesPath();
        CRegKey key;
        if (key.Open(RegHive::LocalMachine, machinePath, RegAccess::Read)
            || key.Create(RegHive::LocalMachine, machinePath)) {
            loadHive(RegHive::LocalMachine, key);
        }
    }
    if (Prefs::traceLevel > 0) {
        trace(QStringLiteral("CPrefs::Initialise() - (2)"));
        trace(QStringLiteral("*** TRACE LEVEL: %1 ***").arg(Prefs::traceLevel));
    }
}

void CPrefs::Save()
{
    if (!store().saveEnabled)
        return;
    saveBeginnersHelp();
    {
        CRegKey key;
        if (key.Create(RegHive::CurrentUser, preferencesPath()))
            saveHive(RegHive::CurrentUser, key);
    }
    {
        // Without the right to write machine-wide, these values last for this run only.
        CRegKey key;
        if (key.Create(RegHive::LocalMachine, preferencesPath()))
            saveHive(RegHive::LocalMachine, key);
    }
}

namespace {
void writeWindowStateValues(bool placement, bool toolbars)
{
    CRegKey key;
    if (!key.Create(RegHive::CurrentUser, preferencesPath()))
        return;
    for (const PrefDef &def : PrefsValueTable()) {
        if (def.hive != RegHive::CurrentUser)
            continue;
        if ((placement && (def.flags & kPrefPlacement)) || (toolbars && (def.flags & kPrefWindowStateOnly)))
            PrefsWriteValue(key, def);
    }
}
} // namespace

void CPrefs::SaveWindowState()
{
    writeWindowStateValues(true, true);
    SaveColumnSets(true);
    GetPrefsNamedListColumnsSink().SaveLoadedNamedListColumns();
}

void CPrefs::SaveToolBarLayout()
{
    writeWindowStateValues(false, true);
}

void CPrefs::ResetForTesting()
{
    Store &s = store();
    s.saveEnabled = false;
    s.columnsReset = false;
    s.helpFlags.clear();
    s.fsPassword.clear();
    s.fsPasswordKnown = false;
    PrefsResetToDefaults();
    for (CPrefsWndLayout &layout : s.layouts)
        layout = CPrefsWndLayout();
    for (auto &set : s.columnSets)
        set.clear();
    for (auto &keys : s.sortKeys)
        keys.fill(CPrefsSortKey());
    s.familySearchColumns.clear();
    for (int i = 0; i < 3; ++i)
        s.sourceFormats[i].SetDefaults(i);
    s.findmypastSearch = s.myHeritageSearch = s.familySearchHints = false;
}

void CPrefs::SetScreenForTesting(int cx, int cy, int virtualWidth)
{
    store().testScreenCx = cx;
    store().testScreenCy = cy;
    store().testVirtualWidth = virtualWidth;
}

// ---- Beginners help ----

QString CPrefs::BeginnersHelpName(int messageNumber)
{
    if (messageNumber < kFirstHelpMessage || messageNumber > kLastStoredHelpMessage)
        return QString();
    return QString::fromLatin1(kHelpNames[messageNumber - kFirstHelpMessage]);
}

bool CPrefs::IsBeginnersHelpOn(int messageNumber)
{
    return store().helpFlags.value(messageNumber, 0) != 0;
}

void CPrefs::SetBeginnersHelpOn(int messageNumber, bool on)
{
    Store &s = store();
    if (s.helpFlags.contains(messageNumber) || (messageNumber >= kFirstHelpMessage && messageNumber <= kLastStoredHelpMessage))
        s.helpFlags[messageNumber] = on ? 1 : 0;
}

void CPrefs::ShowBeginnersHelp(int messageNumber, int textId, int captionId, const QString &captionText)
{
    Store &s = store();
    if (textId == 0 || !IsBeginnersHelpOn(messageNumber))
        return;
    CPrefsHelpSink &help = GetPrefsHelpSink();
    const QString text = help.LoadResourceString(textId);
    if (text.isEmpty())
        return;   // a message without its text would be an empty box
    QString caption;
    if (captionId != 0)
        caption = help.LoadResourceString(captionId);
    else if (!captionText.isEmpty())
        caption = captionText;
    else
        caption = QStringLiteral("Lindorel");
    if (!help.ShowOptionalInfo(messageNumber, text, caption)) {
        s.helpFlags[messageNumber] = 0;
        Save();
    }
}

// ---- Single values ----

CPrefsToolbarPlacement *CPrefs::GetToolbarPlacement(int index)
{
    if (index < 0 || index >= Prefs::kToolbarSlotCount)
        return nullptr;
    return &Prefs::toolbarPlacement[index];
}

QString CPrefs::GetColourWord(bool capitalised)
{
    if (Prefs::language == 1)
        return capitalised ? QStringLiteral("Color") : QStringLiteral("color");
    return capitalised ? QStringLiteral("Colour") : QStringLiteral("colour");
}

QString CPrefs::GetSpellDictionary(bool force)
{
    if (!Prefs::spellcheckDic.isEmpty() || force)
        return Prefs::spellcheckDic;
    return Prefs::language == 1 ? QStringLiteral("en_US") : QStringLiteral("en_GB-large");
}

QString CPrefs::GetCustomDictionary()
{
    return Prefs::spellcheckCustomDic;
}

void CPrefs::GetMapHome(double *latitude, double *longitude, double *zoom)
{
    *latitude = Prefs::mapHrLat;
    *longitude = Prefs::mapHrLong;
    *zoom = Prefs::mapHrZoom;
    if (Prefs::mapHrZoom >= 0)
        return;
    const QString code = GetCountryCode();
    if (code.size() != 2)
        return;
    for (const MapHome &home : kMapHomes) {
        // Exact match, letter case included.
        const QStringList codes = QString::fromLatin1(home.codes).split(u' ');
        if (codes.contains(code, Qt::CaseSensitive)) {
            *latitude = home.latitude;
            *longitude = home.longitude;
            *zoom = home.zoom;
            return;
        }
    }
}

void CPrefs::GetRouteSettings(ColorRef *colour, int *thickness, int *type)
{
    *colour = Prefs::routeColour;
    *thickness = Prefs::routeThickness;
    *type = Prefs::routeType;
}

void CPrefs::SetRouteSettings(ColorRef colour, int thickness, int type)
{
    Prefs::routeColour = colour;
    Prefs::routeThickness = thickness;
    Prefs::routeType = type;
}

void CPrefs::SetColourScheme(const QString &name)
{
    Prefs::colourScheme = name;
    GetPrefsColourSink().ApplyColourScheme(name);
}

QString CPrefs::GetFamilySearchPassword()
{
    Store &s = store();
    if (s.fsPasswordKnown)
        return s.fsPassword;
    if (!Prefs::wdFsPasswordEnciphered.isEmpty()) {
        // An enciphered password of an earlier version moves to the secret
        // store (the user had asked to keep it) and leaves the settings file.
        QString text = Prefs::wdFsPasswordEnciphered;
        UtDecipherPassword(text);
        Prefs::wdFsPasswordEnciphered.clear();
        if (!text.isEmpty())
            UtStoreSecret(fsPasswordSecretName(), text, true);
        CRegKey key;
        if (key.Open(RegHive::CurrentUser, preferencesPath())) {
            key.DeleteValue(QStringLiteral("WD-FS S07"));
            key.Flush();
        }
        s.fsPassword = text;
    } else {
        s.fsPassword = UtReadSecret(fsPasswordSecretName());
    }
    s.fsPasswordKnown = true;
    return s.fsPassword;
}

void CPrefs::SetFamilySearchPassword(const QString &password)
{
    Store &s = store();
    s.fsPassword = password;
    s.fsPasswordKnown = true;
    UtStoreSecret(fsPasswordSecretName(), password, Prefs::secretsInPrivateFile);
}

bool CPrefs::IsSecretKeyringAvailable()
{
    return UtSecretKeyringAvailable();
}

QStringList CPrefs::GetDefaultRecordCaptions()
{
    QStringList captions;
    for (const PrefDef &def : PrefsValueTable()) {
        if (def.name.startsWith(QLatin1String("PD Caption - ")))
            captions.append(def.textDefault);
    }
    return captions;
}

namespace {
QString sentence(const QString *packTemplate, const QString &preference)
{
    if (packTemplate && !packTemplate->isEmpty())
        return *packTemplate;
    return preference;
}
} // namespace

QString CPrefs::GetDefaultIndEventSentence(const QString *packTemplate)
{
    return sentence(packTemplate, Prefs::narrDefaultEventTemplate);
}

QString CPrefs::GetDefaultIndAttrSentence(const QString *packTemplate)
{
    return sentence(packTemplate, Prefs::narrDefaultAttributeTemplate);
}

QString CPrefs::GetDefaultFamEventSentence(const QString *packTemplate)
{
    return sentence(packTemplate, Prefs::narrDefaultFamEventTemplate);
}

QString CPrefs::GetDefaultFamAttrSentence(const QString *packTemplate)
{
    return sentence(packTemplate, Prefs::narrDefaultFamAttributeTemplate);
}

QString CPrefs::GetDefaultWitnessSentence(const QString *packTemplate)
{
    return sentence(packTemplate, Prefs::narrDefaultWitnessTemplate);
}

// ---- Per-project flags ----

void CPrefs::LoadProjectFlags()
{
    Store &s = store();
    const QString file = GetPrefsProjectSink().ProjectFilePath();
    if (file.isEmpty()) {
        ClearProjectFlags();
        return;
    }
    s.findmypastSearch = readProjectFlag(file, "Findmypast Search");
    s.myHeritageSearch = readProjectFlag(file, "MyHeritage Search");
    s.familySearchHints = readProjectFlag(file, "FamilySearch Hints");
}

void CPrefs::ClearProjectFlags()
{
    Store &s = store();
    s.findmypastSearch = s.myHeritageSearch = s.familySearchHints = false;
}

bool CPrefs::GetFindmypastSearch()
{
    return store().findmypastSearch;
}

bool CPrefs::GetMyHeritageSearch()
{
    return store().myHeritageSearch;
}

bool CPrefs::GetFamilySearchHints()
{
    return store().familySearchHints;
}

void CPrefs::SetFindmypastSearch(bool on)
{
    store().findmypastSearch = on;
    writeProjectFlag("Findmypast Search", on);
}

void CPrefs::SetMyHeritageSearch(bool on)
{
    store().myHeritageSearch = on;
    writeProjectFlag("MyHeritage Search", on);
}

void CPrefs::SetFamilySearchHints(bool on)
{
    store().familySearchHints = on;
    writeProjectFlag("FamilySearch Hints", on);
}

bool CPrefs::GetMediaIssuesWarnings()
{
    const QString file = GetPrefsProjectSink().ProjectFilePath();
    if (file.isEmpty())
        return false;
    return UtGetProfileInt(nullptr, file, QStringLiteral("Lindorel"), QStringLiteral("Media Issues Warnings"), 1) != 0;
}

void CPrefs::SetMediaIssuesWarnings(bool on)
{
    const QString file = GetPrefsProjectSink().ProjectFilePath();
    if (!file.isEmpty())
        UtWriteProfileBool(nullptr, file, QStringLiteral("Lindorel"), QStringLiteral("Media Issues Warnings"), on);
}

// ---- Column sets and window layouts ----

CPrefsColumnSet *CPrefs::GetColumnSet(int kind)
{
    if (kind < 0 || kind >= kColumnSetKinds)
        return nullptr;
    return &store().columnSets[kind];
}

CPrefsSortKey *CPrefs::GetSortKeys(int kind)
{
    if (kind < 0 || kind >= kColumnSetKinds)
        return nullptr;
    return store().sortKeys[kind].data();
}

void CPrefs::SetDefaultColumnSet(int kind, CPrefsColumnSet *set)
{
    if (!set)
        set = GetColumnSet(kind);
    if (!set)
        return;
    *set = PrefsDefaultColumnSet(kind);
}

void CPrefs::SetDefaultFamilySearchColumns(CPrefsColumnSet *set)
{
    if (set)
        *set = PrefsDefaultFamilySearchColumns();
}

CPrefsColumnSet *CPrefs::GetFamilySearchColumnSet()
{
    return &store().familySearchColumns;
}

void CPrefs::LoadColumnSet(const CRegKey &key, CPrefsColumnSet *set)
{
    if (set)
        PrefsReadColumnSet(key, *set);
}

void CPrefs::SaveColumnSet(CRegKey &key, const CPrefsColumnSet &set, bool widthsOnly)
{
    PrefsWriteColumnSet(key, set, widthsOnly);
}

bool CPrefs::LoadNamedListColumns(CPrefsColumnSet *set, const QString &listName)
{
    if (!set || listName.isEmpty())
        return false;
    CRegKey key;
    // The list name is one key name: a backslash in it must not reach other keys.
    QString name = listName;
    name.replace(u'\\', u'/');
    if (!key.Open(RegHive::CurrentUser,
                  preferencesPath() + u'\\' + QString::fromLatin1(kNamedListsKey) + u'\\' + name, RegAccess::Read))
        return false;
    PrefsReadColumnSet(key, *set);
    return true;
}

void CPrefs::SaveNamedListColumns(const CPrefsColumnSet &set, const QString &listName)
{
    if (listName.isEmpty())
        return;
    QString name = listName;
    name.replace(u'\\', u'/');
    CRegKey key;
    if (key.Create(RegHive::CurrentUser,
                   preferencesPath() + u'\\' + QString::fromLatin1(kNamedListsKey) + u'\\' + name))
        PrefsWriteColumnSet(key, set, false);
}

void CPrefs::SaveColumnSets(bool widthsOnly)
{
    Store &s = store();
    const QString columnsPath = preferencesPath() + u'\\' + QString::fromLatin1(kColumnsKey);
    const QString recordsPath = preferencesPath() + u'\\' + QString::fromLatin1(kRecordsWindowKey);
    // New keys, or sets reset while loading, are written in full.
    if (!UtRegKeyExists(RegHive::CurrentUser, columnsPath) || s.columnsReset)
        widthsOnly = false;
    if (!UtRegKeyExists(RegHive::CurrentUser, recordsPath))
        widthsOnly = false;
    CRegKey records;
    if (!records.Create(RegHive::CurrentUser, recordsPath))
        return;
    UtRegSetDword(records, QStringLiteral("Ver"), kRecordsWindowVersion);
    for (int kind = 0; kind < kColumnSetKinds; ++kind) {
        const QString tag = QString::fromLatin1(kRecordKindTags[kind]);
        const bool kindWidthsOnly = widthsOnly && UtRegKeyExists(RegHive::CurrentUser, recordsPath + u'\\' + tag);
        CRegKey kindKey;
        if (!kindKey.Create(records, tag))
            continue;
        PrefsWriteColumnSet(kindKey, s.columnSets[kind], kindWidthsOnly);
        for (int i = 0; i < 3; ++i) {
            const CPrefsSortKey &sortKey = s.sortKeys[kind][i];
            UtRegSetString(kindKey, QStringLiteral("Sort%1").arg(i + 1),
                           sortKey.column < 0 ? QString() : sortKey.ToText());
        }
    }
    // Everything is in full now: later saves may write widths only.
    s.columnsReset = false;
}

void CPrefs::ApplyColumnSetWidths(CPrefsColumnBox &box, const CPrefsColumnSet &set)
{
    const int count = std::min<int>(box.ColumnCount(), set.size());
    for (int i = 0; i < count; ++i)
        box.SetColumnWidth(i, set.at(i).pixelWidth);
    box.ColumnWidthsChanged();
}

void CPrefs::ReadColumnSetWidths(const CPrefsColumnBox &box, CPrefsColumnSet &set, bool fitCount)
{
    const int columns = box.ColumnCount();
    if (columns < set.size() || (fitCount && columns != set.size()))
        set.resize(columns);
    for (int i = 0; i < columns && i < set.size(); ++i)
        set[i].pixelWidth = box.ColumnWidth(i);
}

QString CPrefs::GetGenericSourceFormat(int index)
{
    CPrefsSrcFormat *format = GetGenericSourceFormatRecord(index);
    if (!format)
        return QString();
    // Built once and kept: the record is replaced whole when the user edits it.
    if (!format->Flag(CPrefsSrcFormat::Custom) && format->formatText.isEmpty())
        format->formatText = format->BuildFormat(index == CPrefsSrcFormat::Bibliography);
    return format->formatText;
}

CPrefsSrcFormat *CPrefs::GetGenericSourceFormatRecord(int index)
{
    if (index < 0 || index > 2)
        return nullptr;
    return &store().sourceFormats[index];
}

CPrefsWndLayout *CPrefs::GetWndLayout(int windowKind, int index)
{
    if (windowKind < 1 || windowKind >= int(std::size(kLayoutKinds)))
        return nullptr;
    const LayoutKind &kind = kLayoutKinds[windowKind];
    if (index < 0 || index >= kind.entries)
        return nullptr;
    return GetWndLayoutRecord(kind.first + index);
}

CPrefsWndLayout *CPrefs::GetWndLayoutRecord(int record)
{
    if (record < 0 || record >= kLayoutRecords)
        return nullptr;
    return &store().layouts[record];
}

// ---- Free helpers ----

QString GetCountryCode()
{
    if (Prefs::mapCountryCode.size() == 2)
        return Prefs::mapCountryCode;
    const QLocale locale = QLocale::system();
    if (locale.territory() == QLocale::AnyTerritory)
        return QString();
    const QString code = QLocale::territoryToCode(locale.territory());
    return code.size() == 2 ? code : QString();
}

bool MatchNameText(int mode, const QString &text, int length, const QString &pattern)
{
    if (mode == 0) {
        const int n = std::max(0, length);
        return QStringView(text).left(n).compare(QStringView(pattern).left(n), Qt::CaseInsensitive) == 0;
    }
    if (pattern.isEmpty())
        return true;
    if (mode == 1) {
        int from = 0;
        while ((from = int(text.indexOf(pattern, from, Qt::CaseInsensitive))) >= 0) {
            if (from == 0 || !text.at(from - 1).isLetterOrNumber())
                return true;
            ++from;
        }
        return false;
    }
    return text.contains(pattern, Qt::CaseInsensitive);
}

bool IsWindows8OrLater()
{
    return true;
}
