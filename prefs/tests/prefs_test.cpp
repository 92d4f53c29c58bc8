#include "prefs/prefs.h"

#include "prefs/preftable.h"
#include "prefs/prefswndlayout.h"
#include "prefs/tests/qstringprint.h"

#include "core/profile.h"
#include "core/registry.h"
#include "core/utpassword.h"
#include "core/utsecret.h"
#include "core/uttime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <map>
#include <utility>
#include <vector>

namespace {

const QString kUserPrefs = QStringLiteral("Software\\Brindlemoth\\Lindorel\\2.0\\Preferences");
const QString kMachinePrefs = kUserPrefs;
const QString kHelpKey = QStringLiteral("Software\\Brindlemoth\\Lindorel\\2.0\\Beginners Help");

// Services that record what the store asked of the application.
class RecordingServices : public CPrefsFontSink,
                          public CPrefsColourSink,
                          public CPrefsHelpSink,
                          public CPrefsProjectSink,
                          public CPrefsNamedListColumnsSink,
                          public CPrefsTraceSink
{
public:
    void InitFontSettings() override { events.push_back("InitFonts"); }
    void LoadFontSettings(const CRegKey &) override { events.push_back("LoadFonts"); }
    void SaveFontSettings(CRegKey &key) override
    {
        events.push_back("SaveFonts");
        UtRegSetString(key, QStringLiteral("Probe"), QStringLiteral("x"));
    }
    void InitColours() override { events.push_back("InitColours"); }
    void LoadUserColours() override { events.push_back("LoadColours"); }
    void SaveUserColours() override { events.push_back("SaveColours"); }
    void ApplyColourScheme(const QString &name) override { events.push_back("Scheme " + name.toStdString()); }
    // Id 999 stands for a string the program does not have.
    QString LoadResourceString(int id) override { return id == 999 ? QString() : QStringLiteral("res%1").arg(id); }
    bool ShowOptionalInfo(int number, const QString &text, const QString &caption) override
    {
        shown.push_back({number, text + u'|' + caption});
        return showAgain;
    }
    QString ProjectFilePath() override { return projectFile; }
    void SaveLoadedNamedListColumns() override { events.push_back("NamedLists"); }
    void WriteTrace(const QString &line) override { traces.append(line); }

    // Registers every sink of the store (null: the defaults again).
    static void Install(RecordingServices *s)
    {
        SetPrefsFontSink(s);
        SetPrefsColourSink(s);
        SetPrefsHelpSink(s);
        SetPrefsProjectSink(s);
        SetPrefsNamedListColumnsSink(s);
        SetPrefsTraceSink(s);
    }

    std::vector<std::string> events;
    std::vector<std::pair<int, QString>> shown;
    bool showAgain = true;
    QString projectFile;
    QStringList traces;
};

// Every test starts as a first run: no stores on disk, globals at their
// defaults, save guard clear.
class PrefsStore : public testing::Test
{
protected:
    void SetUp() override
    {
        UtRegResetStore();
        QFile::remove(UtRegStoreFile(RegHive::CurrentUser));
        QFile::remove(UtRegStoreFile(RegHive::LocalMachine));
        UtRegResetStore();
        RecordingServices::Install(nullptr);
        CPrefs::SetScreenForTesting(1920, 1200, 3840);
        CPrefs::ResetForTesting();
    }
    void TearDown() override
    {
        RecordingServices::Install(nullptr);
        CPrefs::ResetForTesting();
        UtRegResetStore();
    }

    // What a new process would see: the stores re-read from disk, globals fresh.
    static void restartAndLoad()
    {
        UtRegResetStore();
        CPrefs::ResetForTesting();
        CPrefs::Initialise();
    }

    static CRegKey userKey()
    {
        CRegKey key;
        key.Create(RegHive::CurrentUser, kUserPrefs);
        return key;
    }
    static CRegKey machineKey()
    {
        CRegKey key;
        key.Create(RegHive::LocalMachine, kMachinePrefs);
        return key;
    }
};

// The value of a table row as comparable text.
QString valueText(const PrefDef &def)
{
    switch (def.kind) {
    case PrefKind::Bool:
        return *static_cast<bool *>(def.value) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case PrefKind::Int:
        return QString::number(*static_cast<int *>(def.value));
    case PrefKind::Colour:
        return QString::number(*static_cast<ColorRef *>(def.value));
    case PrefKind::Text:
        return *static_cast<QString *>(def.value);
    case PrefKind::Char:
        return QString(*static_cast<QChar *>(def.value));
    case PrefKind::Rect:
        return UtFormatRect(*static_cast<Rect *>(def.value));
    case PrefKind::Font:
        return UtFormatLogFont(*static_cast<LogFont *>(def.value));
    case PrefKind::Real:
        return QString::number(*static_cast<double *>(def.value), 'g', 17);
    case PrefKind::Time:
        return static_cast<QDateTime *>(def.value)->toString(Qt::ISODate);
    case PrefKind::IntList:
        return PrefsFormatIntList(static_cast<int *>(def.value), def.count);
    case PrefKind::Group:
        break;
    }
    return QString();
}

// Gives a row a value that differs from its default and from its neighbours'.
void setNonDefault(const PrefDef &def, int row)
{
    switch (def.kind) {
    case PrefKind::Bool:
        *static_cast<bool *>(def.value) = def.intDefault == 0;
        break;
    case PrefKind::Int:
        *static_cast<int *>(def.value) = int(def.intDefault) + 11 + row;
        break;
    case PrefKind::Colour:
        *static_cast<ColorRef *>(def.value) = ColorRef(def.intDefault) ^ 0x123456u;
        break;
    case PrefKind::Text:
        *static_cast<QString *>(def.value) = QStringLiteral("Wert \"%1\" für %2, ✓").arg(row).arg(def.name);
        break;
    case PrefKind::Char:
        *static_cast<QChar *>(def.value) = u'.';
        break;
    case PrefKind::Rect:
        *static_cast<Rect *>(def.value) = Rect(-row, row + 1, row + 300, row + 200);
        break;
    case PrefKind::Font: {
        LogFont font;
        font.lfHeight = -13 - row;
        font.lfWeight = 700;
        font.lfItalic = 1;
        font.lfCharSet = 0;
        font.lfPitchAndFamily = 34;
        font.lfFaceName = QStringLiteral("DejaVu Sans");
        *static_cast<LogFont *>(def.value) = font;
        break;
    }
    case PrefKind::Real:
        *static_cast<double *>(def.value) = def.realDefault + 12.625 + row;
        break;
    case PrefKind::Time:
        *static_cast<QDateTime *>(def.value) = QDateTime(QDate(2020, 6, 5), QTime(14, row % 60));
        break;
    case PrefKind::IntList: {
        int *values = static_cast<int *>(def.value);
        for (int i = 0; i < def.count; ++i)
            values[i] = 11 * (i + 1) + row;
        break;
    }
    case PrefKind::Group:
        break;
    }
}

// The acceptance walk: every stored value, given a non-default value of its
// kind, comes back exactly in a fresh process. Catches rows whose writer and
// reader disagree, rows written to the wrong hive and rows left out of saving.
TEST_F(PrefsStore, SaveThenLoad_EveryValue_RestoredExactly)
{
    CPrefs::Initialise();
    const std::vector<PrefDef> &table = PrefsValueTable();
    std::map<QString, QString> expected;
    int row = 0;
    for (const PrefDef &def : table) {
        ++row;
        if (def.kind == PrefKind::Group)
            continue;
        const QString before = valueText(def);
        setNonDefault(def, row);
        const bool stored = !(def.flags & (kPrefNoWrite | kPrefNoRead | kPrefWriteFalse | kPrefWriteTrue));
        // Values that are never written (or written fixed) come back as they were.
        expected[def.name + (def.hive == RegHive::LocalMachine ? "@HKLM" : "")] =
            stored ? valueText(def) : before;
        if (stored)
            ASSERT_NE(valueText(def), before) << def.name.toStdString();
    }
    CPrefs::Save();
    CPrefs::SaveWindowState();

    restartAndLoad();
    int checked = 0;
    for (const PrefDef &def : table) {
        if (def.kind == PrefKind::Group || (def.flags & kPrefWriteFalse))
            continue;
        if (def.name == QLatin1String("Emulator-Compat-Mode"))
            continue; // checked in its own test: the per-user copy migrates into it
        SCOPED_TRACE(def.name.toStdString());
        EXPECT_EQ(valueText(def), expected[def.name + (def.hive == RegHive::LocalMachine ? "@HKLM" : "")]);
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

// Catches values written to the wrong hive: machine-wide values must not appear
// under the user's key and the other way round.
TEST_F(PrefsStore, Save_Hives_KeptApart)
{
    CPrefs::Initialise();
    CPrefs::Save();
    CRegKey user;
    ASSERT_TRUE(user.Open(RegHive::CurrentUser, kUserPrefs, RegAccess::Read));
    CRegKey machine;
    ASSERT_TRUE(machine.Open(RegHive::LocalMachine, kMachinePrefs, RegAccess::Read));
    EXPECT_TRUE(user.HasValue(QStringLiteral("Trace Level")));
    EXPECT_FALSE(machine.HasValue(QStringLiteral("Trace Level")));
    EXPECT_TRUE(machine.HasValue(QStringLiteral("Measurement Units")));
    EXPECT_FALSE(user.HasValue(QStringLiteral("Measurement Units")));
    EXPECT_EQ(machine.ValueType(QStringLiteral("Use 1582")), RegType::Sz);
    EXPECT_EQ(user.ValueType(QStringLiteral("PD Dock CY")), RegType::Dword);
    // Read-only values are never written; the splash switch always "TRUE".
    EXPECT_FALSE(machine.HasValue(QStringLiteral("Dgm Stats Output File")));
    EXPECT_FALSE(machine.HasValue(QStringLiteral("Narr Report Default Witness Template")));
    EXPECT_EQ(UtRegQueryString(machine, QStringLiteral("Hide Splash Panel"), QString()), QStringLiteral("TRUE"));
    // Tool bar placements wait for the main frame's closing.
    EXPECT_FALSE(user.HasValue(QStringLiteral("Toolbar-Std-Rect")));
}

// Catches a bad value disturbing its neighbours, or a wrong kind being read as
// if it were right.
TEST_F(PrefsStore, Load_WrongKindOrMalformed_FallsBackToDefaultOnly)
{
    {
        CRegKey key = userKey();
        UtRegSetString(key, QStringLiteral("PD Float"), QStringLiteral("{1,2"));            // bad rectangle
        UtRegSetString(key, QStringLiteral("CitWnd Rect"), QStringLiteral("{10,20,30,40}")); // good neighbour
        UtRegSetString(key, QStringLiteral("RAZ Font"), QStringLiteral("200,0,Tahoma"));    // too few fields
        UtRegSetString(key, QStringLiteral("RAZ Title Font"), QStringLiteral("-16,0,0,0,700,1,0,0,0,3,2,1,34,Arial"));
        UtRegSetString(key, QStringLiteral("Trace Level"), QStringLiteral("5"));           // integer as text
        UtRegSetDword(key, QStringLiteral("Autogen Keywords"), 0);                         // Boolean as DWORD
        UtRegSetBool(key, QStringLiteral("Autocheck Updates"), false);
        UtRegSetString(key, QStringLiteral("Map-HR Lat"), QStringLiteral("abc"));          // real without a number
        UtRegSetString(key, QStringLiteral("Map-HR Long"), QStringLiteral("12.5 east"));   // leading number taken
        UtRegSetDword(key, QStringLiteral("Output Language Id"), 3);                       // text as DWORD
        UtRegSetString(key, QStringLiteral("Web-Start Page"), QString(600, u'x'));         // too long: missing
        UtRegSetDword(key, QStringLiteral("PD Dock CY"), 99);
    }
    CPrefs::Initialise();
    LogFont defaultFont;
    UtParseLogFont(PrefsResourceText(404), defaultFont);
    EXPECT_TRUE(Prefs::pdFloat.IsNull());
    EXPECT_EQ(Prefs::citWndRect, Rect(20, 10, 40, 30));
    EXPECT_EQ(Prefs::razFont, defaultFont);
    EXPECT_EQ(Prefs::razTitleFont.lfFaceName, QStringLiteral("Arial"));
    EXPECT_EQ(Prefs::razTitleFont.lfItalic, 1);
    EXPECT_EQ(Prefs::traceLevel, 0);
    EXPECT_TRUE(Prefs::autogenKeywords);
    EXPECT_FALSE(Prefs::autocheckUpdates);
    EXPECT_EQ(Prefs::mapHrLat, 0.0);
    EXPECT_EQ(Prefs::mapHrLong, 12.5);
    EXPECT_TRUE(Prefs::outputLanguageId.isEmpty());
    EXPECT_TRUE(Prefs::webStartPage.isEmpty());
    EXPECT_EQ(Prefs::pdDockCy, 99);
}

// Catches Boolean reading that accepts anything but "TRUE" in any case.
TEST_F(PrefsStore, Load_BooleanTexts_OnlyTrueIgnoringCaseIsTrue)
{
    {
        CRegKey key = userKey();
        UtRegSetString(key, QStringLiteral("FW Pics-GPar"), QStringLiteral("true"));
        UtRegSetString(key, QStringLiteral("FW Pics-Par"), QStringLiteral("1"));
        UtRegSetString(key, QStringLiteral("FW Pics-Child"), QStringLiteral("yes"));
    }
    CPrefs::Initialise();
    EXPECT_TRUE(Prefs::fwPicsGPar);
    EXPECT_FALSE(Prefs::fwPicsPar);
    EXPECT_FALSE(Prefs::fwPicsChild);
}

// Catches a first start that shows no first-run dialog, leaves help messages
// off or creates no user key.
TEST_F(PrefsStore, Initialise_FirstStart_DefaultsAndFirstRunChoicesPending)
{
    RecordingServices services;
    RecordingServices::Install(&services);
    CPrefs::Initialise();
    EXPECT_TRUE(UtRegKeyExists(RegHive::CurrentUser, kUserPrefs));
    EXPECT_FALSE(Prefs::firstRunChoicesMade);
    for (int n = CPrefs::kFirstHelpMessage; n <= CPrefs::kLastHelpMessage; ++n)
        EXPECT_TRUE(CPrefs::IsBeginnersHelpOn(n)) << n;
    EXPECT_FALSE(CPrefs::IsBeginnersHelpOn(24));
    EXPECT_EQ(Prefs::maxUndoLevels, 999);
    EXPECT_EQ(Prefs::narrDefaultEventTemplate, PrefsResourceText(361));
    EXPECT_EQ(Prefs::maxColumnWidth, 3840);
    ASSERT_NE(CPrefs::GetColumnSet(0), nullptr);
    EXPECT_EQ(CPrefs::GetColumnSet(0)->size(), 6);
    // Fonts and colours are initialised and loaded through the application.
    const std::vector<std::string> expected{"InitFonts", "InitColours", "LoadColours"};
    EXPECT_EQ(services.events, expected); // no "Fonts2" key yet: fonts keep their defaults

    // Once both choices are stored the first-run dialog is not needed.
    CPrefs::Save();
    restartAndLoad();
    EXPECT_TRUE(Prefs::firstRunChoicesMade);
}

// Catches saves before loading overwriting the user's store with defaults.
TEST_F(PrefsStore, Save_BeforeInitialise_WritesNothing)
{
    CPrefs::Save();
    EXPECT_FALSE(UtRegKeyExists(RegHive::CurrentUser, kUserPrefs));
    EXPECT_FALSE(UtRegKeyExists(RegHive::CurrentUser, kHelpKey));
    EXPECT_FALSE(UtRegKeyExists(RegHive::LocalMachine, kMachinePrefs));
}

// Catches the value-specific processing of loading: separators, clamps and the
// narrative templates that fall back on built-in texts.
TEST_F(PrefsStore, Load_PostProcessing_AppliesPerValueRules)
{
    struct Case
    {
        const char *separator;
        QChar expected;
    };
    const Case separators[] = {{" -", u'/'}, {":", u'/'}, {".", u'.'}, {"-x", u'-'}, {"", u'/'}};
    for (const Case &c : separators) {
        SCOPED_TRACE(c.separator);
        {
            CRegKey key = userKey();
            UtRegSetString(key, QStringLiteral("Short Date Sep"), QString::fromUtf8(c.separator));
            CRegKey machine = machineKey();
            UtRegSetString(machine, QStringLiteral("Numeric Date Separator"), QString::fromUtf8(c.separator));
        }
        restartAndLoad();
        EXPECT_EQ(Prefs::shortDateSep, c.expected);
    }
    // No check on the numeric separator beyond the first character.
    {
        CRegKey machine = machineKey();
        UtRegSetString(machine, QStringLiteral("Numeric Date Separator"), QStringLiteral(":"));
    }
    restartAndLoad();
    EXPECT_EQ(Prefs::numericDateSeparator, u':');

    const std::pair<int, int> dpi[] = {{50, 75}, {10000, 4800}, {-5, 0}, {0, 0}, {600, 600}};
    for (auto [stored, loaded] : dpi) {
        {
            CRegKey machine = machineKey();
            UtRegSetDword(machine, QStringLiteral("Dgm/Rpt Pic DPI"), quint32(stored));
            UtRegSetDword(machine, QStringLiteral("Max Undo Levels"), 3);
        }
        restartAndLoad();
        EXPECT_EQ(Prefs::dgmRptPicDpi, loaded) << stored;
        EXPECT_EQ(Prefs::maxUndoLevels, 10);
    }

    {
        CRegKey machine = machineKey();
        UtRegSetString(machine, QStringLiteral("Narr Report Default Event Template"), QString());
    }
    restartAndLoad();
    EXPECT_EQ(Prefs::narrDefaultEventTemplate, PrefsResourceText(361));
    CPrefs::Save();
    CRegKey machine = machineKey();
    EXPECT_EQ(UtRegQueryString(machine, QStringLiteral("Narr Report Default Event Template"), QString()),
              PrefsResourceText(361));
}

// Catches time and list values read past their validity rules.
TEST_F(PrefsStore, Load_TimesAndLists_FollowTheirRules)
{
    {
        CRegKey key = userKey();
        UtRegSetString(key, QStringLiteral("Last check Updates"), QStringLiteral("31/12/1971 10:00"));
        UtRegSetString(key, QStringLiteral("Map-GDT"), QStringLiteral("5/6/2020"));
        UtRegSetString(key, QStringLiteral("WD-Provider Rankings"), QStringLiteral(" {5, 6}"));
    }
    CPrefs::Initialise();
    EXPECT_EQ(Prefs::lastCheckUpdates, UtFallbackTime());
    EXPECT_EQ(Prefs::mapGdt, QDateTime(QDate(2020, 6, 5), QTime(0, 0)));
    EXPECT_EQ(Prefs::wdProviderRankings[0], 5);
    EXPECT_EQ(Prefs::wdProviderRankings[1], 6);
    EXPECT_EQ(Prefs::wdProviderRankings[2], 3000);

    {
        CRegKey key = userKey();
        UtRegSetString(key, QStringLiteral("WD-Provider Rankings"), QString());
    }
    restartAndLoad();
    EXPECT_EQ(Prefs::wdProviderRankings[0], 1000); // an empty value keeps the default
}

// Catches the migration of "Emulator-Compat-Mode" from the per-user key.
TEST_F(PrefsStore, EmulatorCompatMode_UserTrue_MigratesToMachine)
{
    {
        CRegKey key = userKey();
        UtRegSetBool(key, QStringLiteral("Emulator-Compat-Mode"), true);
        CRegKey machine = machineKey();
        UtRegSetBool(machine, QStringLiteral("Emulator-Compat-Mode"), false);
    }
    CPrefs::Initialise();
    EXPECT_TRUE(Prefs::emulatorCompatMode);
    CPrefs::Save();
    CRegKey user = userKey();
    CRegKey machine = machineKey();
    EXPECT_EQ(UtRegQueryString(user, QStringLiteral("Emulator-Compat-Mode"), QString()), QStringLiteral("FALSE"));
    EXPECT_EQ(UtRegQueryString(machine, QStringLiteral("Emulator-Compat-Mode"), QString()), QStringLiteral("TRUE"));
}

// Catches screen-size defaults taken from the wrong row of the table.
TEST(PrefsScreenDefaults, ScreenSizes_PickTheirRow)
{
    struct Case
    {
        int cx, cy;
        bool docked, citOpen;
        int dockedPos, undockedPos, dockedDim, undockedDim, dockCx, pdWidth, pdHeight, workspaceL2;
    };
    const Case cases[] = {
        {800, 600, false, false, 1, 0, 213, 177, 348, 360, 493, 0},
        {1280, 1024, true, true, 1, 1, 330, 250, 408, 408, 545, 2},
        {1024, 1200, true, true, 1, 1, 330, 250, 408, 360, 545, 2},
        {1024, 768, true, false, 0, 0, 146, 192, 442, 360, 521, 2},
        {1366, 768, true, false, 0, 0, 228, 272, 575, 408, 521, 2},
        {1920, 1000, true, false, 0, 0, 272, 272, 681, 408, 545, 2},
        {1280, 720, true, false, 0, 0, 228, 272, 575, 408, 493, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy);
        CPrefs::ApplyScreenDefaults(c.cx, c.cy);
        EXPECT_EQ(Prefs::pdDocked, c.docked);
        EXPECT_EQ(Prefs::pdCitOpen, c.citOpen);
        EXPECT_EQ(Prefs::pdCitDockedPos2, c.dockedPos);
        EXPECT_EQ(Prefs::pdCitUndockedPos2, c.undockedPos);
        EXPECT_EQ(Prefs::pdCitDockedDim, c.dockedDim);
        EXPECT_EQ(Prefs::pdCitUndockedDim, c.undockedDim);
        EXPECT_EQ(Prefs::pdDockCx, c.dockCx);
        EXPECT_EQ(Prefs::defaultPdWidth, c.pdWidth);
        EXPECT_EQ(Prefs::defaultPdHeight, c.pdHeight);
        EXPECT_EQ(Prefs::workspacePosition[1], c.workspaceL2);
        EXPECT_FALSE(Prefs::workspaceReuse[2]);
        EXPECT_TRUE(Prefs::workspaceReuse[7]);
    }
}

// Catches a help message turned off in its dialog but shown again next run.
TEST_F(PrefsStore, ShowBeginnersHelp_TurnedOff_SavedAtOnce)
{
    RecordingServices services;
    RecordingServices::Install(&services);
    CPrefs::Initialise();

    CPrefs::ShowBeginnersHelp(7, 0); // no text: nothing shown
    EXPECT_TRUE(services.shown.empty());
    CPrefs::ShowBeginnersHelp(10, 999); // a missing string: no empty box
    EXPECT_TRUE(services.shown.empty());
    CPrefs::ShowBeginnersHelp(7, 168);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].second, QStringLiteral("res168|Lindorel"));
    CPrefs::ShowBeginnersHelp(7, 168, 0, QStringLiteral("Caption"));
    EXPECT_EQ(services.shown[1].second, QStringLiteral("res168|Caption"));

    services.showAgain = false;
    CPrefs::ShowBeginnersHelp(21, 542, 99);
    EXPECT_EQ(services.shown[2].second, QStringLiteral("res542|res99"));
    EXPECT_FALSE(CPrefs::IsBeginnersHelpOn(21));
    CPrefs::ShowBeginnersHelp(21, 542);
    EXPECT_EQ(services.shown.size(), 3u);

    // A fresh process reads it back off; the stored name is the table's.
    restartAndLoad();
    EXPECT_FALSE(CPrefs::IsBeginnersHelpOn(21));
    EXPECT_TRUE(CPrefs::IsBeginnersHelpOn(7));
    CRegKey help;
    ASSERT_TRUE(help.Open(RegHive::CurrentUser, kHelpKey, RegAccess::Read));
    EXPECT_EQ(UtRegQueryString(help, QStringLiteral("New Research Note"), QString()), QStringLiteral("FALSE"));
    CPrefs::ShowBeginnersHelp(30, 1); // not in the table: never shown
    EXPECT_EQ(services.shown.size(), 3u);
}

// Catches column sets of old versions kept, or a widths-only save after a
// reset that leaves the stored definitions stale.
TEST_F(PrefsStore, RecordColumns_OldVersion_ResetsSourceAndMediaThenSavesInFull)
{
    CPrefs::Initialise();
    CPrefs::GetColumnSet(0)->append(CPrefsColData(QStringLiteral("Born"), QStringLiteral("INDI.BIRT.DATE"), 12, false));
    CPrefs::GetColumnSet(3)->append(CPrefsColData(QStringLiteral("Extra"), QStringLiteral("SOUR.TITL"), 12, false));
    CPrefs::GetSortKeys(0)[0] = CPrefsSortKey{3, true};
    CPrefs::GetSortKeys(3)[0] = CPrefsSortKey{6, false};
    CPrefs::SaveColumnSets(false);
    {
        CRegKey records;
        ASSERT_TRUE(records.Open(RegHive::CurrentUser, kUserPrefs + QStringLiteral("\\Columns\\Records Window")));
        EXPECT_EQ(UtRegQueryDword(records, QStringLiteral("Ver"), 0), 3u);
        UtRegSetDword(records, QStringLiteral("Ver"), 2);
    }
    restartAndLoad();
    EXPECT_EQ(CPrefs::GetColumnSet(0)->size(), 7);                 // kept
    EXPECT_EQ(CPrefs::GetColumnSet(0)->last().heading, QStringLiteral("Born"));
    EXPECT_EQ(CPrefs::GetSortKeys(0)[0], (CPrefsSortKey{3, true}));
    EXPECT_EQ(CPrefs::GetSortKeys(0)[1], (CPrefsSortKey{-1, false}));
    EXPECT_EQ(*CPrefs::GetColumnSet(3), PrefsDefaultColumnSet(3)); // reset
    EXPECT_EQ(CPrefs::GetSortKeys(3)[0], (CPrefsSortKey{-1, false}));

    // The main frame's close asks for widths only, but the reset forces a full save.
    CPrefs::SaveWindowState();
    restartAndLoad();
    EXPECT_EQ(*CPrefs::GetColumnSet(3), PrefsDefaultColumnSet(3));
    CRegKey sourceKey;
    ASSERT_TRUE(sourceKey.Open(RegHive::CurrentUser, kUserPrefs + QStringLiteral("\\Columns\\Records Window\\SOUR"),
                               RegAccess::Read));
    EXPECT_EQ(UtRegQueryDword(sourceKey, QStringLiteral("Column count"), 0), 7u);
    EXPECT_EQ(CPrefs::GetColumnSet(11), nullptr);
    EXPECT_EQ(CPrefs::GetColumnSet(-1), nullptr);
}

// Catches named-list column sets that do not come back or that escape their key.
TEST_F(PrefsStore, NamedListColumns_SaveThenLoad_RoundTrips)
{
    CPrefs::Initialise();
    CPrefsColumnSet set = PrefsDefaultColumnSet(0);
    set.append(CPrefsColData(QStringLiteral("Member"), QStringLiteral("=IsInList(,\"A\\B\")"), 3, true));
    set.last().checkColumn = true;
    CPrefsColumnSet loaded;
    EXPECT_FALSE(CPrefs::LoadNamedListColumns(&loaded, QStringLiteral("A\\B")));
    CPrefs::SaveNamedListColumns(set, QStringLiteral("A\\B"));
    UtRegResetStore();
    ASSERT_TRUE(CPrefs::LoadNamedListColumns(&loaded, QStringLiteral("A\\B")));
    EXPECT_EQ(loaded, set);
    EXPECT_FALSE(UtRegKeyExists(RegHive::CurrentUser, kUserPrefs + QStringLiteral("\\Columns\\Named Lists\\A")));
}

// Catches window kinds mapped to the wrong records, and layouts that are not saved.
TEST_F(PrefsStore, WndLayouts_KindsAndIndexes_MapToRecords)
{
    CPrefs::Initialise();
    EXPECT_EQ(CPrefs::GetWndLayout(1, 0), CPrefs::GetWndLayoutRecord(0));
    EXPECT_EQ(CPrefs::GetWndLayout(2, 10), CPrefs::GetWndLayoutRecord(17));
    EXPECT_EQ(CPrefs::GetWndLayout(3, 0), CPrefs::GetWndLayoutRecord(18));
    EXPECT_EQ(CPrefs::GetWndLayout(6, 6), CPrefs::GetWndLayoutRecord(27));
    EXPECT_EQ(CPrefs::GetWndLayout(16, 0), CPrefs::GetWndLayoutRecord(37));
    EXPECT_EQ(CPrefs::GetWndLayout(17, 10), CPrefs::GetWndLayoutRecord(48));
    EXPECT_EQ(CPrefs::GetWndLayout(3, 1), nullptr);
    EXPECT_EQ(CPrefs::GetWndLayout(18, 0), nullptr);
    EXPECT_EQ(CPrefs::GetWndLayout(0, 0), nullptr);
    EXPECT_EQ(CPrefs::GetWndLayoutRecord(50), nullptr);

    CPrefsWndLayout *layout = CPrefs::GetWndLayout(12, 0);
    layout->rect = Rect(10, 20, 500, 400);
    layout->SetColumnWidths({120, 80}, 0);
    CPrefsWndLayout *last = CPrefs::GetWndLayoutRecord(49);
    last->rect = Rect(1, 2, 3, 4);
    CPrefs::Save();
    restartAndLoad();
    EXPECT_EQ(CPrefs::GetWndLayout(12, 0)->rect, Rect(10, 20, 500, 400));
    EXPECT_EQ(CPrefs::GetWndLayout(12, 0)->GetColumnWidths(0), (QList<int>{120, 80}));
    EXPECT_TRUE(CPrefs::GetWndLayout(12, 0)->fitToScreen);
    EXPECT_EQ(CPrefs::GetWndLayoutRecord(49)->rect, Rect(1, 2, 3, 4));
}

// Catches project flags read as off when the project file does not mention
// them, or written when no project is open.
TEST_F(PrefsStore, ProjectFlags_ProjectFile_ReadAndWritten)
{
    QTemporaryDir dir;
    RecordingServices services;
    RecordingServices::Install(&services);
    CPrefs::Initialise();

    CPrefs::LoadProjectFlags(); // no project open
    EXPECT_FALSE(CPrefs::GetFindmypastSearch());
    EXPECT_FALSE(CPrefs::GetMediaIssuesWarnings());

    services.projectFile = dir.filePath(QStringLiteral("project.qkproj"));
    UtWriteProfileString(nullptr, services.projectFile, QStringLiteral("Lindorel"), QStringLiteral("Other"),
                         QStringLiteral("1"));
    CPrefs::LoadProjectFlags(); // no "Internet" section
    EXPECT_TRUE(CPrefs::GetFindmypastSearch());
    EXPECT_TRUE(CPrefs::GetMyHeritageSearch());
    EXPECT_TRUE(CPrefs::GetFamilySearchHints());
    EXPECT_TRUE(CPrefs::GetMediaIssuesWarnings());

    UtWriteProfileString(nullptr, services.projectFile, QStringLiteral("Internet"),
                         QStringLiteral("MyHeritage Search"), QStringLiteral("7"));
    CPrefs::SetFindmypastSearch(false);
    CPrefs::SetMediaIssuesWarnings(false);
    CPrefs::ClearProjectFlags();
    EXPECT_FALSE(CPrefs::GetMyHeritageSearch());
    CPrefs::LoadProjectFlags();
    EXPECT_FALSE(CPrefs::GetFindmypastSearch());
    EXPECT_TRUE(CPrefs::GetMyHeritageSearch()); // not 0 or 1: on
    EXPECT_FALSE(CPrefs::GetMediaIssuesWarnings());
}

// A keyring that keeps its secrets in memory, in place of the desktop's.
class FakeKeyring : public CUtSecretBackend
{
public:
    bool IsAvailable() override { return running; }
    bool Read(const QString &name, QString *out) override
    {
        if (!secrets.contains(name))
            return false;
        *out = secrets.value(name);
        return true;
    }
    bool Write(const QString &name, const QString &secret) override
    {
        secrets.insert(name, secret);
        return true;
    }
    bool Remove(const QString &name) override
    {
        secrets.remove(name);
        return true;
    }
    bool running = true;
    QMap<QString, QString> secrets;
};

// Everything the user's settings hold on disk: the registry store and the
// private secret file.
QByteArray PrefsStoredBytes()
{
    QByteArray bytes;
    for (const QString &path : {UtRegStoreFile(RegHive::CurrentUser), UtSecretFilePath()}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll() + '|';
    }
    return bytes;
}

bool PrefsMentions(const QByteArray &bytes, const QString &text)
{
    return bytes.contains(text.toUtf8()) ||
           QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2).contains(text);
}

// The fault: the password was kept in the settings file, enciphered under a
// key in the source, so anyone who could read the file could recover it.
// With a keyring it goes there and nowhere else; without one it is not stored
// unless the user agreed to the private file (mode 0600).
TEST_F(PrefsStore, FamilySearchPassword_KeptOutOfTheSettingsFile)
{
    FakeKeyring keyring;
    UtSetSecretBackend(&keyring);
    const struct { const char *name; bool keyring; bool fileAllowed; bool survives; bool inFile; } cases[] = {
        {"keyring", true, false, true, false},
        {"no keyring, not agreed", false, false, false, false},
        {"no keyring, agreed", false, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        keyring.running = c.keyring;
        keyring.secrets.clear();
        QFile::remove(UtSecretFilePath());
        CPrefs::Initialise();
        Prefs::secretsInPrivateFile = c.fileAllowed;
        CPrefs::SetFamilySearchPassword(QStringLiteral("s3cret pass"));
        EXPECT_EQ(CPrefs::GetFamilySearchPassword(), QStringLiteral("s3cret pass"));
        CPrefs::Save();
        EXPECT_TRUE(Prefs::wdFsPasswordEnciphered.isEmpty());
        EXPECT_EQ(keyring.secrets.size(), c.keyring ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(UtSecretFilePath()), c.inFile);
        if (c.inFile) {
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
            EXPECT_EQ(QFileInfo(UtSecretFilePath()).permissions() & others, QFileDevice::Permissions());
        }
        restartAndLoad();
        const QByteArray stored = PrefsStoredBytes();
        QFile settings(UtRegStoreFile(RegHive::CurrentUser));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        EXPECT_FALSE(PrefsMentions(settings.readAll(), QStringLiteral("s3cret")));
        EXPECT_EQ(PrefsMentions(stored, QStringLiteral("s3cret")), c.inFile);
        EXPECT_EQ(CPrefs::GetFamilySearchPassword(), c.survives ? QStringLiteral("s3cret pass") : QString());
        // Forgetting removes it from wherever it went.
        CPrefs::SetFamilySearchPassword(QString());
        EXPECT_TRUE(keyring.secrets.isEmpty());
        EXPECT_FALSE(PrefsMentions(PrefsStoredBytes(), QStringLiteral("s3cret")));
        CPrefs::ResetForTesting();
    }
    UtSetSecretBackend(nullptr);
}

// A password enciphered into "WD-FS S07" by an earlier version moves to the
// secret store at the first read, and the value leaves the settings file.
TEST_F(PrefsStore, FamilySearchPassword_OldEncipheredValueMigrated)
{
    FakeKeyring keyring;
    UtSetSecretBackend(&keyring);
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "keyring" : "no keyring");
        keyring.running = running;
        keyring.secrets.clear();
        QFile::remove(UtSecretFilePath());
        QString old = QStringLiteral("old s3cret");
        ASSERT_TRUE(UtEncipherPassword(old));
        {
            CRegKey key = userKey();
            ASSERT_TRUE(key.SetStringValue(QStringLiteral("WD-FS S07"), old));
        }
        restartAndLoad();
        EXPECT_TRUE(userKey().HasValue(QStringLiteral("WD-FS S07")));
        EXPECT_EQ(CPrefs::GetFamilySearchPassword(), QStringLiteral("old s3cret"));
        EXPECT_FALSE(userKey().HasValue(QStringLiteral("WD-FS S07")));
        CPrefs::Save();
        restartAndLoad();
        QFile settings(UtRegStoreFile(RegHive::CurrentUser));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        const QByteArray bytes = settings.readAll();
        EXPECT_FALSE(bytes.contains("WD-FS S07")) << bytes.constData();
        EXPECT_FALSE(PrefsMentions(bytes, old));
        // The user had asked to keep it: it is still there after a restart.
        EXPECT_EQ(CPrefs::GetFamilySearchPassword(), QStringLiteral("old s3cret"));
        EXPECT_EQ(keyring.secrets.size(), running ? 1 : 0);
        CPrefs::SetFamilySearchPassword(QString());
        CPrefs::ResetForTesting();
    }
    UtSetSecretBackend(nullptr);
}

// Catches the country table matched loosely or used over a stored home.
TEST_F(PrefsStore, GetMapHome_CountryFallback_OnlyWithoutStoredZoom)
{
    CPrefs::Initialise();
    Prefs::mapCountryCode = QStringLiteral("GB");
    double lat = 0, lon = 0, zoom = 0;
    CPrefs::GetMapHome(&lat, &lon, &zoom);
    EXPECT_DOUBLE_EQ(lat, 55.464641);
    EXPECT_DOUBLE_EQ(lon, -3.145438);
    EXPECT_DOUBLE_EQ(zoom, 6);

    Prefs::mapCountryCode = QStringLiteral("gb"); // case matters
    Prefs::mapHrLat = 1;
    CPrefs::GetMapHome(&lat, &lon, &zoom);
    EXPECT_DOUBLE_EQ(lat, 1);
    EXPECT_DOUBLE_EQ(zoom, -1);

    Prefs::mapCountryCode = QStringLiteral("SE");
    CPrefs::GetMapHome(&lat, &lon, &zoom);
    EXPECT_DOUBLE_EQ(lat, 64.426603);

    Prefs::mapHrZoom = 5;
    CPrefs::GetMapHome(&lat, &lon, &zoom);
    EXPECT_DOUBLE_EQ(lat, 1);
    EXPECT_DOUBLE_EQ(zoom, 5);
}

// Catches accessors that ignore the language or the language pack.
TEST_F(PrefsStore, Accessors_FollowLanguageAndPack)
{
    CPrefs::Initialise();
    EXPECT_EQ(CPrefs::GetColourWord(true), QStringLiteral("Colour"));
    EXPECT_EQ(CPrefs::GetSpellDictionary(), QStringLiteral("en_GB-large"));
    Prefs::language = 1;
    EXPECT_EQ(CPrefs::GetColourWord(false), QStringLiteral("color"));
    EXPECT_EQ(CPrefs::GetSpellDictionary(), QStringLiteral("en_US"));
    EXPECT_TRUE(CPrefs::GetSpellDictionary(true).isEmpty());
    Prefs::spellcheckDic = QStringLiteral("de_DE");
    EXPECT_EQ(CPrefs::GetSpellDictionary(), QStringLiteral("de_DE"));

    const QString pack = QStringLiteral("{individual} erlebte {label}");
    const QString empty;
    EXPECT_EQ(CPrefs::GetDefaultIndEventSentence(&pack), pack);
    EXPECT_EQ(CPrefs::GetDefaultIndEventSentence(&empty), PrefsResourceText(361));
    EXPECT_EQ(CPrefs::GetDefaultWitnessSentence(), PrefsResourceText(437));

    const QStringList captions = CPrefs::GetDefaultRecordCaptions();
    ASSERT_EQ(captions.size(), 12);
    EXPECT_EQ(captions.first(), QStringLiteral("Individual: %INDI% [=RecordId()]"));
    EXPECT_EQ(captions.last(), QStringLiteral("Header Record"));

    EXPECT_NE(CPrefs::GetToolbarPlacement(5), nullptr);
    EXPECT_EQ(CPrefs::GetToolbarPlacement(6), nullptr);

    RecordingServices services;
    RecordingServices::Install(&services);
    CPrefs::SetColourScheme(QStringLiteral("Dark"));
    EXPECT_EQ(Prefs::colourScheme, QStringLiteral("Dark"));
    EXPECT_EQ(services.events.back(), "Scheme Dark");
}

// Catches the name comparison of the record filters in each mode.
TEST(MatchNameText, Modes_CompareAsDocumented)
{
    EXPECT_TRUE(MatchNameText(0, QStringLiteral("Smithson"), 5, QStringLiteral("SMITH")));
    EXPECT_FALSE(MatchNameText(0, QStringLiteral("Smithson"), 6, QStringLiteral("Smith")));
    EXPECT_TRUE(MatchNameText(1, QStringLiteral("John Smith"), 0, QStringLiteral("smi")));
    EXPECT_FALSE(MatchNameText(1, QStringLiteral("Goldsmith"), 0, QStringLiteral("smith")));
    EXPECT_TRUE(MatchNameText(1, QStringLiteral("Anne-Marie"), 0, QStringLiteral("marie")));
    EXPECT_TRUE(MatchNameText(2, QStringLiteral("Goldsmith"), 0, QStringLiteral("SMITH")));
    EXPECT_FALSE(MatchNameText(2, QStringLiteral("Goldsmith"), 0, QStringLiteral("smyth")));
}

// Catches a window-state save that misses the placement values or tool bars.
TEST_F(PrefsStore, SaveWindowState_WritesPlacementsAndToolbars)
{
    RecordingServices services;
    RecordingServices::Install(&services);
    CPrefs::Initialise();
    Prefs::mainwinFull = true;
    Prefs::windowSplit[5] = 321;
    CPrefs::GetToolbarPlacement(2)->rect = Rect(5, 6, 7, 8);
    CPrefs::GetToolbarPlacement(2)->floating = true;
    Prefs::traceLevel = 9; // not a window-state value
    CPrefs::SaveWindowState();
    EXPECT_EQ(services.events.back(), "NamedLists");

    restartAndLoad();
    EXPECT_TRUE(Prefs::mainwinFull);
    EXPECT_EQ(Prefs::windowSplit[5], 321);
    EXPECT_EQ(CPrefs::GetToolbarPlacement(2)->rect, Rect(5, 6, 7, 8));
    EXPECT_TRUE(CPrefs::GetToolbarPlacement(2)->floating);
    EXPECT_EQ(Prefs::traceLevel, 0);
}

// Catches the font settings group being skipped on save or load.
TEST_F(PrefsStore, FontSettings_Fonts2Key_PassedToApplication)
{
    RecordingServices services;
    RecordingServices::Install(&services);
    CPrefs::Initialise();
    CPrefs::Save();
    EXPECT_TRUE(UtRegKeyExists(RegHive::CurrentUser, kUserPrefs + QStringLiteral("\\Fonts2")));
    services.events.clear();
    restartAndLoad();
    EXPECT_NE(std::find(services.events.begin(), services.events.end(), "LoadFonts"), services.events.end());
}

} // namespace

namespace {

// Catches trace lines written at the wrong level or before the level is known.
TEST_F(PrefsStore, Initialise_TraceLevel_WritesClosingLinesOnly)
{
    {
        CRegKey key = userKey();
        UtRegSetDword(key, QStringLiteral("Trace Level"), 5);
    }
    RecordingServices services;
    RecordingServices::Install(&services);
    CPrefs::Initialise();
    EXPECT_EQ(services.traces,
              (QStringList{QStringLiteral("CPrefs::Initialise() - (2)"), QStringLiteral("*** TRACE LEVEL: 5 ***")}));
}

} // namespace

namespace {

class WidthBox : public CPrefsColumnBox
{
public:
    explicit WidthBox(QList<int> widths) : widths(std::move(widths)) {}
    int ColumnCount() const override { return int(widths.size()); }
    int ColumnWidth(int column) const override { return widths.at(column); }
    void SetColumnWidth(int column, int width) override { widths[column] = width; }
    void ColumnWidthsChanged() override { ++refreshed; }
    QList<int> widths;
    int refreshed = 0;
};

// Catches widths moved to the wrong columns, or a set resized the wrong way
// round when the list has another number of columns.
TEST(CPrefsColumnSetWidths, ListAndSet_ExchangeWidthsByIndex)
{
    CPrefsColumnSet set = PrefsDefaultColumnSet(2); // four columns
    for (int i = 0; i < set.size(); ++i)
        set[i].pixelWidth = 100 + i;

    WidthBox narrow({1, 2});
    CPrefs::ApplyColumnSetWidths(narrow, set);
    EXPECT_EQ(narrow.widths, (QList<int>{100, 101}));
    EXPECT_EQ(narrow.refreshed, 1);

    WidthBox wide({7, 8, 9, 10, 11, 12});
    CPrefsColumnSet copy = set;
    CPrefs::ReadColumnSetWidths(wide, copy, false); // more list columns: the set keeps its size
    ASSERT_EQ(copy.size(), 4);
    EXPECT_EQ(copy[3].pixelWidth, 10);
    EXPECT_EQ(copy[3].heading, set[3].heading);
    CPrefs::ReadColumnSetWidths(wide, copy, true); // fit: the set takes the list's count
    EXPECT_EQ(copy.size(), 6);
    EXPECT_EQ(copy[5].pixelWidth, 12);

    copy = set;
    CPrefs::ReadColumnSetWidths(narrow, copy, false); // fewer list columns: the set shrinks
    ASSERT_EQ(copy.size(), 2);
    EXPECT_EQ(copy[1].pixelWidth, 101);
}

} // namespace

namespace {

// Catches screen-size defaults overriding stored values, or a maximum column
// width below the 640-pixel floor.
TEST_F(PrefsStore, Initialise_SmallScreen_DefaultsOnlyWhereNothingStored)
{
    {
        CRegKey key = userKey();
        UtRegSetBool(key, QStringLiteral("PD Docked"), true);
    }
    CPrefs::SetScreenForTesting(800, 600, 300);
    CPrefs::Initialise();
    EXPECT_EQ(Prefs::pdDockCx, 348);
    EXPECT_FALSE(Prefs::pdCitOpen);
    EXPECT_TRUE(Prefs::pdDocked); // stored
    EXPECT_EQ(Prefs::workspaceAction[0], 0);
    EXPECT_EQ(Prefs::maxColumnWidth, 640);
}

} // namespace
