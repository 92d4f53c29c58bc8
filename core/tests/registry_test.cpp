#include "core/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kPrefs = QStringLiteral("Software\\Brindlemoth\\Lindorel\\2.0\\Preferences");

// Every test starts from empty hives in the test home.
class Registry : public ::testing::Test
{
protected:
    void SetUp() override { wipe(); }
    void TearDown() override { wipe(); }

    static void wipe()
    {
        for (RegHive hive : {RegHive::CurrentUser, RegHive::LocalMachine}) {
            const QString file = UtRegStoreFile(hive);
            QFile::setPermissions(QFileInfo(file).absolutePath(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        }
        UtRegResetStore();
        QFile::remove(UtRegStoreFile(RegHive::CurrentUser));
        QFile::remove(UtRegStoreFile(RegHive::LocalMachine));
        UtRegResetStore();
    }

    static QByteArray fileBytes(RegHive hive)
    {
        QFile f(UtRegStoreFile(hive));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Values must survive the handle being closed and the process forgetting its copy.
TEST_F(Registry, SetThenReopen_ValuesReadBackFromDisk)
{
    {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs));
        EXPECT_TRUE(key.SetDwordValue("Trace Level", 3));
        EXPECT_TRUE(key.SetStringValue("Name", "Fred \"the\" Smith\\x\nline2\tüñ"));
        EXPECT_TRUE(key.SetBinaryValue("Blob", QByteArray("\x00\xff\x10", 3)));
        EXPECT_TRUE(key.SetQwordValue("Big", 0x123456789ULL));
        EXPECT_TRUE(key.SetStringValue("", "default value"));
    }
    UtRegResetStore();
    CRegKey key;
    ASSERT_TRUE(key.Open(RegHive::CurrentUser, kPrefs, RegAccess::Read));
    quint32 dw = 0;
    EXPECT_TRUE(key.QueryDwordValue("Trace Level", &dw));
    EXPECT_EQ(dw, 3u);
    QString s;
    EXPECT_TRUE(key.QueryStringValue("Name", &s));
    EXPECT_EQ(s, QString("Fred \"the\" Smith\\x\nline2\tüñ"));
    QByteArray b;
    EXPECT_TRUE(key.QueryBinaryValue("Blob", &b));
    EXPECT_EQ(b, QByteArray("\x00\xff\x10", 3));
    quint64 q = 0;
    EXPECT_TRUE(key.QueryQwordValue("Big", &q));
    EXPECT_EQ(q, 0x123456789ULL);
    EXPECT_TRUE(key.QueryStringValue("", &s));
    EXPECT_EQ(s, QString("default value"));
}

// A value of one type must not be read as another (a DWORD read as text is missing).
TEST_F(Registry, TypedRead_OtherTypeCountsAsMissing)
{
    CRegKey key;
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs));
    key.SetDwordValue("Width", 42);
    key.SetStringValue("Flag", "TRUE");
    QString s = "untouched";
    EXPECT_FALSE(key.QueryStringValue("Width", &s));
    EXPECT_EQ(s, QString("untouched"));
    quint32 dw = 7;
    EXPECT_FALSE(key.QueryDwordValue("Flag", &dw));
    EXPECT_EQ(dw, 7u);
    EXPECT_EQ(UtRegQueryString(key, "Width", "dflt"), QString("dflt"));
    EXPECT_EQ(UtRegQueryDword(key, "Flag", 9), 9u);
    EXPECT_EQ(key.ValueType("Width"), RegType::Dword);
    EXPECT_EQ(key.ValueType("Nope"), RegType::None);
    // Overwriting changes the type.
    key.SetStringValue("Width", "wide");
    EXPECT_EQ(key.ValueType("width"), RegType::Sz);
    EXPECT_EQ(UtRegQueryDword(key, "Width", 1), 1u);
}

// Windows compares key paths and value names without regard to case.
TEST_F(Registry, NamesAndPaths_CaseInsensitive_KeepFirstSpelling)
{
    CRegKey key;
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs + "\\Columns"));
    key.SetDwordValue("Records Window", 5);
    key.SetDwordValue("RECORDS WINDOW", 6);
    EXPECT_EQ(key.EnumValueNames(), QStringList{"Records Window"});
    CRegKey other;
    ASSERT_TRUE(other.Open(RegHive::CurrentUser, "software\\BRINDLEMOTH\\lindorel\\2.0\\preferences\\columns"));
    EXPECT_EQ(UtRegQueryDword(other, "records window", 0), 6u);
    EXPECT_EQ(other.Path(), kPrefs + "\\Columns");
}

// The user and machine hives are separate stores.
TEST_F(Registry, Hives_KeptApart)
{
    CRegKey user, machine;
    ASSERT_TRUE(user.Create(RegHive::CurrentUser, kPrefs));
    ASSERT_TRUE(machine.Create(RegHive::LocalMachine, kPrefs));
    user.SetStringValue("Where", "user");
    machine.SetStringValue("Where", "machine");
    user.Close();
    machine.Close();
    EXPECT_NE(UtRegStoreFile(RegHive::CurrentUser), UtRegStoreFile(RegHive::LocalMachine));
    UtRegResetStore();
    CRegKey k;
    ASSERT_TRUE(k.Open(RegHive::LocalMachine, kPrefs));
    EXPECT_EQ(UtRegQueryString(k, "Where", ""), QString("machine"));
    ASSERT_TRUE(k.Open(RegHive::CurrentUser, kPrefs));
    EXPECT_EQ(UtRegQueryString(k, "Where", ""), QString("user"));
}

// The store of the tests must live under LINDOREL_HOME, never in a real home.
TEST_F(Registry, StoreFiles_RootedInLindorelHome)
{
    const QString home = qEnvironmentVariable("LINDOREL_HOME");
    ASSERT_FALSE(home.isEmpty());
    EXPECT_TRUE(UtRegStoreFile(RegHive::CurrentUser).startsWith(home));
    EXPECT_TRUE(UtRegStoreFile(RegHive::LocalMachine).startsWith(home));
}

// Open must fail for a missing key; Create makes every ancestor visible to enumeration.
TEST_F(Registry, OpenCreateEnumerateDelete)
{
    CRegKey key;
    EXPECT_FALSE(key.Open(RegHive::CurrentUser, kPrefs));
    EXPECT_FALSE(key.IsOpen());
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs + "\\Columns\\Named Lists\\Mine"));
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs + "\\Fonts2"));
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs + "\\colours"));
    CRegKey prefs;
    ASSERT_TRUE(prefs.Open(RegHive::CurrentUser, kPrefs));
    EXPECT_EQ(prefs.EnumSubKeyNames(), (QStringList{"colours", "Columns", "Fonts2"}));
    CRegKey sub;
    ASSERT_TRUE(sub.Open(prefs, "Columns\\Named Lists"));
    EXPECT_EQ(sub.EnumSubKeyNames(), QStringList{"Mine"});

    EXPECT_FALSE(prefs.DeleteSubKey("Columns")); // still has sub-keys
    EXPECT_TRUE(prefs.DeleteSubKey("Fonts2"));
    EXPECT_FALSE(prefs.DeleteSubKey("Fonts2"));
    EXPECT_TRUE(prefs.RecurseDeleteKey("columns"));
    EXPECT_EQ(prefs.EnumSubKeyNames(), QStringList{"colours"});
    EXPECT_FALSE(UtRegKeyExists(RegHive::CurrentUser, kPrefs + "\\Columns\\Named Lists\\Mine"));
    // A handle to a deleted key can no longer write.
    EXPECT_FALSE(sub.SetDwordValue("x", 1));

    EXPECT_TRUE(prefs.SetDwordValue("a", 1));
    EXPECT_TRUE(prefs.DeleteValue("A"));
    EXPECT_FALSE(prefs.DeleteValue("a"));
    prefs.Close();
    UtRegResetStore();
    EXPECT_TRUE(UtRegKeyExists(RegHive::CurrentUser, kPrefs + "\\colours"));
    EXPECT_FALSE(UtRegKeyExists(RegHive::CurrentUser, kPrefs + "\\Fonts2"));
}

// Children whose names extend each other ("x", "x y", "x\z") must each be listed once and
// a key with only such neighbours must not count as having sub-keys.
TEST_F(Registry, SubKeys_PrefixNeighboursListedOnce)
{
    CRegKey key;
    for (const char *p : {"R\\a", "R\\a b", "R\\a b\\y", "R\\a\\x", "R\\a\\x y", "R\\a\\x\\z", "R\\A-1"})
        ASSERT_TRUE(key.Create(RegHive::CurrentUser, p));
    CRegKey r;
    ASSERT_TRUE(r.Open(RegHive::CurrentUser, "R"));
    EXPECT_EQ(r.EnumSubKeyNames(), (QStringList{"a", "a b", "A-1"}));
    CRegKey a;
    ASSERT_TRUE(a.Open(r, "a"));
    EXPECT_EQ(a.EnumSubKeyNames(), (QStringList{"x", "x y"}));
    EXPECT_TRUE(r.DeleteSubKey("a b\\y"));
    EXPECT_TRUE(r.DeleteSubKey("a b")); // no sub-keys left, though "a b" sorts beside "a b\\..."
    EXPECT_FALSE(r.DeleteSubKey("a"));  // still has "x"
    CRegKey root;
    ASSERT_TRUE(root.Open(RegHive::CurrentUser, ""));
    EXPECT_EQ(root.EnumSubKeyNames(), QStringList{"R"});
}

// A store the user may not write (the machine hive of a normal user) still reads, never "writes".
TEST_F(Registry, UnwritableStore_ReadsButRefusesWrites)
{
    {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::LocalMachine, kPrefs));
        key.SetStringValue("Program Files Dir", "/opt/lindorel");
    }
    const QString file = UtRegStoreFile(RegHive::LocalMachine);
    const QString folder = QFileInfo(file).absolutePath();
    QFile::setPermissions(file, QFile::ReadOwner);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    UtRegResetStore();
    CRegKey key;
    EXPECT_FALSE(key.Create(RegHive::LocalMachine, kPrefs));
    ASSERT_TRUE(key.Open(RegHive::LocalMachine, kPrefs));
    EXPECT_EQ(UtRegQueryString(key, "Program Files Dir", ""), QString("/opt/lindorel"));
    EXPECT_FALSE(key.SetStringValue("x", "y"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// A first start: the store's folder and the folders above it do not exist
// yet. The store is writable (its nearest existing folder is) and writing
// makes the folders.
TEST_F(Registry, FirstStart_MissingFoldersAreMadeOnWrite)
{
    const QByteArray savedHome = qgetenv("LINDOREL_HOME");
    const QString fresh = QString::fromLocal8Bit(savedHome) + QStringLiteral("/first-start/a/b");
    QDir(QString::fromLocal8Bit(savedHome) + QStringLiteral("/first-start")).removeRecursively();
    qputenv("LINDOREL_HOME", QFile::encodeName(fresh));
    UtRegResetStore();
    bool created = false, set = false;
    {
        CRegKey key;
        created = key.Create(RegHive::CurrentUser, kPrefs);
        set = created && key.SetDwordValue("Test", 1);
    }
    const QString file = UtRegStoreFile(RegHive::CurrentUser);
    UtRegResetStore();
    qputenv("LINDOREL_HOME", savedHome);
    UtRegResetStore();
    EXPECT_TRUE(created);
    EXPECT_TRUE(set);
    EXPECT_TRUE(file.startsWith(fresh)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file)) << "the value is on disk";
    QDir(QString::fromLocal8Bit(savedHome) + QStringLiteral("/first-start")).removeRecursively();
}

// A read-only handle must refuse every change.
TEST_F(Registry, ReadOnlyHandle_RefusesWrites)
{
    CRegKey w;
    ASSERT_TRUE(w.Create(RegHive::CurrentUser, kPrefs));
    CRegKey r;
    ASSERT_TRUE(r.Open(RegHive::CurrentUser, kPrefs, RegAccess::Read));
    EXPECT_FALSE(r.SetDwordValue("x", 1));
    EXPECT_FALSE(r.SetStringValue("x", "y"));
    EXPECT_FALSE(r.DeleteValue("x"));
    EXPECT_FALSE(r.HasValue("x"));
    // Closed handles neither read nor write.
    CRegKey closed;
    EXPECT_FALSE(closed.SetDwordValue("x", 1));
    EXPECT_EQ(UtRegQueryDword(closed, "x", 4), 4u);
}

// Another process writing the file meanwhile must not lose its values or ours.
TEST_F(Registry, ConcurrentWriter_BothProcessesValuesKept)
{
    {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs));
        key.SetDwordValue("Ours1", 1);
    }
    CRegKey key;
    ASSERT_TRUE(key.Open(RegHive::CurrentUser, kPrefs));
    key.SetDwordValue("Ours2", 2); // pending, not yet written

    // The other process rewrites the file with a value of its own.
    const QString file = UtRegStoreFile(RegHive::CurrentUser);
    QByteArray text = fileBytes(RegHive::CurrentUser);
    ASSERT_TRUE(text.contains("\"Ours1\"=dword:00000001"));
    text += "\n[Software\\Brindlemoth\\Lindorel\\2.0\\Preferences]\n\"Theirs\"=\"x\"\n"
            "[Software\\Other]\n\"K\"=dword:00000009\n";
    {
        QFile f(file + ".new");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QFile::remove(file);
    ASSERT_TRUE(QFile::rename(file + ".new", file));

    // Reads see the other process's value at once...
    EXPECT_EQ(UtRegQueryString(key, "Theirs", ""), QString("x"));
    EXPECT_EQ(UtRegQueryDword(key, "Ours2", 0), 2u);
    // ...and our write keeps it.
    ASSERT_TRUE(key.Flush());
    UtRegResetStore();
    CRegKey again;
    ASSERT_TRUE(again.Open(RegHive::CurrentUser, kPrefs));
    EXPECT_EQ(UtRegQueryDword(again, "Ours1", 0), 1u);
    EXPECT_EQ(UtRegQueryDword(again, "Ours2", 0), 2u);
    EXPECT_EQ(UtRegQueryString(again, "Theirs", ""), QString("x"));
    EXPECT_TRUE(UtRegKeyExists(RegHive::CurrentUser, "Software\\Other"));
}

// Writer half of the two-process test below; does nothing unless started by it.
TEST(RegistryChild, DISABLED_Writer)
{
    const QByteArray home = qgetenv("LINDOREL_REG_CHILD_HOME");
    if (home.isEmpty())
        GTEST_SKIP() << "started only by Registry.TwoProcesses_WritesInterleave_NothingLost";
    UtRegResetStore();
    qputenv("LINDOREL_HOME", home);
    UtRegResetStore();
    for (int i = 0; i < 40; ++i) {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs));
        ASSERT_TRUE(key.SetDwordValue(QString("child%1").arg(i), quint32(i)));
        ASSERT_TRUE(key.Flush());
    }
    UtRegResetStore();
}

// Two processes writing the same hive at the same time must keep every value of both.
TEST_F(Registry, TwoProcesses_WritesInterleave_NothingLost)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LINDOREL_REG_CHILD_HOME", qEnvironmentVariable("LINDOREL_HOME"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=RegistryChild.DISABLED_Writer"});
    ASSERT_TRUE(child.waitForStarted(10000));
    for (int i = 0; i < 40; ++i) {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs));
        ASSERT_TRUE(key.SetDwordValue(QString("parent%1").arg(i), quint32(i)));
        ASSERT_TRUE(key.Flush());
    }
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    UtRegResetStore();
    CRegKey key;
    ASSERT_TRUE(key.Open(RegHive::CurrentUser, kPrefs));
    int missing = 0;
    for (int i = 0; i < 40; ++i) {
        missing += UtRegQueryDword(key, QString("parent%1").arg(i), 999) == quint32(i) ? 0 : 1;
        missing += UtRegQueryDword(key, QString("child%1").arg(i), 999) == quint32(i) ? 0 : 1;
    }
    EXPECT_EQ(missing, 0);
}

// A damaged store file must load what it can and never crash.
TEST_F(Registry, MalformedStore_LoadsWhatItCan)
{
    const QString file = UtRegStoreFile(RegHive::CurrentUser);
    QFileInfo(file).absoluteDir().mkpath(".");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garbage before any key\n\"Orphan\"=dword:1\n[Software\\A]\r\n"
                "\"Good\"=dword:0000000a\r\n\"Bad\"=dword:zz\n\"Unterminated=\"x\n"
                "no equals here\n\"Str\"=\"ok\"\n[\n[Software\\B\n\"Half\"=\"open\n");
    }
    CRegKey key;
    ASSERT_TRUE(key.Open(RegHive::CurrentUser, "Software\\A"));
    EXPECT_EQ(UtRegQueryDword(key, "Good", 0), 10u);
    EXPECT_EQ(UtRegQueryString(key, "Str", ""), QString("ok"));
    EXPECT_FALSE(key.HasValue("Bad"));
    EXPECT_FALSE(key.HasValue("Half"));
}

// Booleans are REG_SZ "TRUE"/"FALSE"; anything else missing gives the default.
TEST_F(Registry, QueryBool_Table)
{
    CRegKey key;
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs));
    UtRegSetBool(key, "T", true);
    UtRegSetBool(key, "F", false);
    key.SetStringValue("lower", "true");
    key.SetStringValue("yes", "yes");
    key.SetDwordValue("dw", 1);
    key.SetStringValue("long", QString(300, 'x'));
    QString raw;
    key.QueryStringValue("T", &raw);
    EXPECT_EQ(raw, QString("TRUE"));
    struct Case { const char *name; bool def; int size; bool expected; bool present; };
    const Case cases[] = {
        {"T", false, 256, true, true},     {"F", true, 256, false, true},
        {"lower", false, 256, true, true}, {"yes", true, 256, false, true},
        {"dw", true, 256, true, false},    {"missing", true, 256, true, false},
        {"long", true, 300, true, false},  {"long", false, 301, false, true},
        {"T", false, 4, false, false},     {"T", false, 5, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " size " + std::to_string(c.size));
        bool present = !c.present;
        EXPECT_EQ(UtRegQueryBool(key, c.name, c.def, c.size, &present), c.expected);
        EXPECT_EQ(present, c.present);
    }
}

// Doubles are REG_SZ numbers in the C locale; unreadable text gives the default.
TEST_F(Registry, QueryDouble_Table)
{
    CRegKey key;
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs));
    struct Case { const char *text; double expected; };
    const Case cases[] = {
        {"2.5", 2.5}, {"  -3", -3.0}, {"1e3", 1000.0}, {"4.25abc", 4.25},
        {"abc", 99.0}, {"", 99.0}, {".5", 0.5}, {"-", 99.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        key.SetStringValue("d", c.text);
        EXPECT_DOUBLE_EQ(UtRegQueryDouble(key, "d", 99.0), c.expected);
    }
    key.SetDwordValue("d", 5);
    EXPECT_DOUBLE_EQ(UtRegQueryDouble(key, "d", 99.0), 99.0);
}

// Strings that do not fit the caller's buffer count as missing; long reads take any length.
TEST_F(Registry, QueryString_BufferSizeAndLongString)
{
    CRegKey key;
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs));
    const QString big(10000, QChar(0x263A));
    UtRegSetString(key, "big", big);
    EXPECT_EQ(UtRegQueryString(key, "big", "dflt", 1024), QString("dflt"));
    EXPECT_EQ(UtRegQueryString(key, "big", "dflt", 10001), big);
    QString out = "old";
    EXPECT_TRUE(UtRegQueryLongString(key, "big", &out));
    EXPECT_EQ(out, big);
    UtRegSetDword(key, "dw", 1);
    EXPECT_FALSE(UtRegQueryLongString(key, "dw", &out));
    EXPECT_TRUE(out.isEmpty());
}

} // namespace

// While a flush batch lives, closed handles leave their changes in memory
// (seen by every handle at once) and the file untouched; its end writes them.
TEST_F(Registry, FlushBatch_WritesOnceAtTheEnd)
{
    {
        CRegFlushBatch batch;
        for (int i = 0; i < 3; ++i) {
            CRegKey key;
            ASSERT_TRUE(key.Create(RegHive::CurrentUser, kPrefs));
            EXPECT_TRUE(key.SetDwordValue(QStringLiteral("V%1").arg(i), quint32(i + 10)));
        }
        CRegKey reader;
        ASSERT_TRUE(reader.Open(RegHive::CurrentUser, kPrefs, RegAccess::Read));
        quint32 dw = 0;
        EXPECT_TRUE(reader.QueryDwordValue(QStringLiteral("V2"), &dw));
        EXPECT_EQ(dw, 12u);
        EXPECT_FALSE(fileBytes(RegHive::CurrentUser).contains("V2")) << "nothing written yet";
        {
            CRegFlushBatch inner;   // nested: its end writes nothing
        }
        EXPECT_FALSE(fileBytes(RegHive::CurrentUser).contains("V2"));
    }
    EXPECT_TRUE(fileBytes(RegHive::CurrentUser).contains("V2"));
    UtRegResetStore();
    CRegKey key;
    ASSERT_TRUE(key.Open(RegHive::CurrentUser, kPrefs, RegAccess::Read));
    quint32 dw = 0;
    EXPECT_TRUE(key.QueryDwordValue(QStringLiteral("V0"), &dw));
    EXPECT_EQ(dw, 10u);
}
