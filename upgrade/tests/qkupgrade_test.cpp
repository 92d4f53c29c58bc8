#include "upgrade/qkupgrade.h"

#include "core/profile.h"
#include "core/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

const QString kProduct = QString::fromLatin1(kRegProductKey);
const QString kSchemes = kProduct + QStringLiteral("\\Diagrams\\TextSchemes");

// An old installation: a program folder, a per-user base and a shared base in
// a temporary folder, and a machine-wide registry of its own.
class Upgrade : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { wipeRegistry(); }

    void reset()
    {
        wipeRegistry();
        m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_dir->isValid());
        prog = m_dir->path() + QStringLiteral("/prog");
        userBase = m_dir->path() + QStringLiteral("/user");
        sharedBase = m_dir->path() + QStringLiteral("/shared");
        data = userBase + QStringLiteral("/Brindlemoth/Lindorel");
        shared = sharedBase + QStringLiteral("/Brindlemoth/Lindorel");
        QDir().mkpath(prog);
    }

    static void wipeRegistry()
    {
        UtRegResetStore();
        QFile::remove(UtRegStoreFile(RegHive::LocalMachine));
        UtRegResetStore();
    }

    static void setVersion(std::optional<quint32> v1, quint32 v2, quint32 v3)
    {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::LocalMachine, kProduct));
        if (v1)
            key.SetDwordValue(QStringLiteral("PrevVer1"), *v1);
        key.SetDwordValue(QStringLiteral("PrevVer2"), v2);
        key.SetDwordValue(QStringLiteral("PrevVer3"), v3);
    }

    // A registry scheme; box types given as value texts, a null text leaves the value out.
    static void addScheme(const QString &name, const QString &system, const QList<QString> &boxTypes)
    {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::LocalMachine, kSchemes + QLatin1Char('\\') + name));
        if (!system.isNull())
            key.SetStringValue(QStringLiteral("System"), system);
        for (int i = 0; i < boxTypes.size(); ++i)
            if (!boxTypes[i].isNull())
                key.SetStringValue(QStringLiteral("BoxType%1").arg(i), boxTypes[i]);
    }

    static void touch(const QString &path, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static bool exists(const QString &path) { return QFileInfo::exists(path); }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList arguments() const
    {
        return {QStringLiteral("-p") + prog, QStringLiteral("-d") + userBase,
                QStringLiteral("-s") + sharedBase};
    }
    int run() const
    {
        CQkUpgradeApp app;
        return app.Run(arguments());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString prog, userBase, sharedBase, data, shared;
};

// ---------------------------------------------------------------- versions

TEST_F(Upgrade, PreviousVersionChoosesTheSteps)
{
    struct Row
    {
        const char *label;
        bool productKey;
        std::optional<quint32> v1;
        quint32 v2, v3;
        bool schemes, files;
    };
    const Row rows[] = {
        {"2.2.0", true, 2, 2, 0, true, true},
        {"1.9.9", true, 1, 9, 9, true, true},
        {"2.2.1", true, 2, 2, 1, false, true},
        {"2.3.0", true, 2, 3, 0, false, true},
        {"2.3.1", true, 2, 3, 1, false, false},
        {"2.4.0", true, 2, 4, 0, false, false},
        {"7.0.7", true, 7, 0, 7, false, false},
        {"PrevVer1 missing (0.x.x)", true, std::nullopt, 9, 9, true, true},
        // Stored unsigned: not a negative, older version.
        {"2147483648.0.0", true, 0x80000000u, 0, 0, false, false},
        {"2.4294967295.0", true, 2, 0xffffffffu, 0, false, false},
        {"no product key", false, 2, 2, 0, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        reset();
        if (row.productKey)
            setVersion(row.v1, row.v2, row.v3);
        addScheme(QStringLiteral("Family"), QStringLiteral("N"), {QStringLiteral("%NAME%\r\n")});
        UtRegResetStore();
        if (!row.productKey) {
            // The scheme made the product key as its parent: take it away again.
            CRegKey software;
            ASSERT_TRUE(software.Open(RegHive::LocalMachine, QStringLiteral("Software\\Brindlemoth\\Lindorel")));
            ASSERT_TRUE(software.RecurseDeleteKey(QStringLiteral("2.0")));
            software.Close();
        }
        touch(prog + QStringLiteral("/Queries/Custom/Mine.qkq"));
        QDir().mkpath(data + QStringLiteral("/Queries/Custom"));

        EXPECT_EQ(run(), 0);
        UtRegResetStore();

        const bool schemeFile = exists(prog + QStringLiteral("/Text Schemes/Custom/Family.qkt"));
        EXPECT_EQ(schemeFile, row.schemes);
        if (row.productKey)
            EXPECT_EQ(!UtRegKeyExists(RegHive::LocalMachine, kSchemes), row.schemes);
        EXPECT_EQ(exists(data + QStringLiteral("/Queries/Custom/Mine.qkq")), row.files);
        EXPECT_EQ(exists(prog + QStringLiteral("/Queries/Custom/Mine.qkq")), !row.files);
        EXPECT_EQ(exists(prog + QStringLiteral("/Queries/Custom")), !row.files);
    }
}

TEST_F(Upgrade, PrevVersionBeforeComparesInOrder)
{
    CQkUpgradeApp app;
    app.prevVer1 = 2;
    app.prevVer2 = 3;
    app.prevVer3 = 0;
    EXPECT_TRUE(app.PrevVersionBefore(2, 3, 1));
    EXPECT_FALSE(app.PrevVersionBefore(2, 3, 0));
    EXPECT_FALSE(app.PrevVersionBefore(2, 2, 9));
    EXPECT_TRUE(app.PrevVersionBefore(3, 0, 0));
    EXPECT_FALSE(app.PrevVersionBefore(1, 9, 9));
}

// ---------------------------------------------------------------- arguments

TEST_F(Upgrade, ArgumentsLoseQuotesAndTheirLetterOnlyAfterAMinus)
{
    setVersion(2, 0, 0);
    struct Row
    {
        QStringList arguments;
        bool ok;
        QString program, dataRoot, sharedRoot;
    };
    const Row rows[] = {
        {{"-p/opt/old", "-d/home/ann/.local/share", "-s/usr/share"},
         true, "/opt/old", "/home/ann/.local/share/Brindlemoth/Lindorel", "/usr/share/Brindlemoth/Lindorel"},
        // No minus: the first letter is part of the path.
        {{"prog", "data/x", "shared/"}, true, "prog", "data/x/Brindlemoth/Lindorel",
         "shared/Brindlemoth/Lindorel"},
        // A minus without its letter; quotes anywhere; trailing slashes.
        {{"-/opt/p q/", "\"-d/home/a b\"", "-s\"/s\"//"}, true, "/opt/p q", "/home/a b/Brindlemoth/Lindorel",
         "/s/Brindlemoth/Lindorel"},
        // The root itself.
        {{"-p/", "-d/u", "-s/s"}, true, "", "/u/Brindlemoth/Lindorel", "/s/Brindlemoth/Lindorel"},
        // An argument that is only its letter would put the paths at the root.
        {{"-p", "-d/u", "-s/s"}, false, "", "", ""},
        {{"-p/a", "-d/u"}, false, "", "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        CQkUpgradeApp app;
        EXPECT_EQ(app.ParseArgsAndReadPrevVersion(row.arguments), row.ok);
        if (!row.ok)
            continue;
        EXPECT_EQ(app.programFolder, row.program);
        EXPECT_EQ(app.dataRoot, row.dataRoot);
        EXPECT_EQ(app.sharedRoot, row.sharedRoot);
        EXPECT_EQ(app.prevVer1, 2);
    }
    EXPECT_EQ(RemoveCharacter(QStringLiteral("\"a\"b\""), QLatin1Char('"')), QStringLiteral("ab"));
}

// ---------------------------------------------------------------- files

TEST_F(Upgrade, FilesAreRenamedMovedDeletedAndEmptiedFoldersRemoved)
{
    setVersion(2, 3, 0);
    // Custom diagrams: renamed whatever the case of their extension, then moved.
    touch(prog + QStringLiteral("/Custom Diagrams/Tree.DGM"), "tree");
    touch(prog + QStringLiteral("/Custom Diagrams/Fan.dgm"), "fan");
    QDir().mkpath(data + QStringLiteral("/Diagrams/Custom"));
    // Queries: moved, an older copy at the destination replaced; any case of the pattern.
    touch(prog + QStringLiteral("/Queries/Custom/Mine.qkq"), "new");
    touch(prog + QStringLiteral("/Queries/Custom/LOUD.QKQ"), "loud");
    touch(data + QStringLiteral("/Queries/Custom/Mine.qkq"), "old");
    // Reports: the destination folder is missing, so they stay.
    touch(prog + QStringLiteral("/Reports/Custom/Mine.qkr"), "report");
    // Standard queries: a deletion that fails (a folder by the pattern's name) is ignored.
    touch(prog + QStringLiteral("/Queries/Standard/All.qkq"));
    touch(prog + QStringLiteral("/Queries/Standard/Busy.qkq/inside"));
    touch(prog + QStringLiteral("/Queries/Standard/Zed.qkq"));
    touch(prog + QStringLiteral("/Standard Diagrams/Std.dgm"));
    touch(prog + QStringLiteral("/Reports/Type/Type.qkr"));
    touch(prog + QStringLiteral("/Reports/Type/readme.txt"));
    QDir().mkpath(prog + QStringLiteral("/Reports/Standard"));
    QDir().mkpath(prog + QStringLiteral("/Text Schemes/Standard"));
    touch(prog + QStringLiteral("/Text Schemes/Type/Type.qkt"));
    // Tutorial files: deleted only when the shared folder holds them (any case).
    touch(prog + QStringLiteral("/Tutorial Files/Lesson1.ged"));
    touch(prog + QStringLiteral("/Tutorial Files/Mine.ged"));
    touch(shared + QStringLiteral("/Tutorial Files/LESSON1.ged"));

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(bytes(data + QStringLiteral("/Diagrams/Custom/Tree.qkd")), "tree");
    EXPECT_EQ(bytes(data + QStringLiteral("/Diagrams/Custom/Fan.qkd")), "fan");
    EXPECT_FALSE(exists(prog + QStringLiteral("/Custom Diagrams")));

    EXPECT_EQ(bytes(data + QStringLiteral("/Queries/Custom/Mine.qkq")), "new");
    EXPECT_EQ(bytes(data + QStringLiteral("/Queries/Custom/LOUD.QKQ")), "loud");
    EXPECT_FALSE(exists(prog + QStringLiteral("/Queries/Custom")));

    EXPECT_EQ(bytes(prog + QStringLiteral("/Reports/Custom/Mine.qkr")), "report");
    EXPECT_FALSE(exists(data + QStringLiteral("/Reports/Custom")));

    EXPECT_FALSE(exists(prog + QStringLiteral("/Queries/Standard/All.qkq")));
    EXPECT_FALSE(exists(prog + QStringLiteral("/Queries/Standard/Zed.qkq")));
    EXPECT_TRUE(exists(prog + QStringLiteral("/Queries/Standard/Busy.qkq/inside")));

    EXPECT_FALSE(exists(prog + QStringLiteral("/Standard Diagrams")));
    EXPECT_FALSE(exists(prog + QStringLiteral("/Reports/Type/Type.qkr")));
    EXPECT_TRUE(exists(prog + QStringLiteral("/Reports/Type/readme.txt")));
    EXPECT_FALSE(exists(prog + QStringLiteral("/Reports/Standard")));
    EXPECT_FALSE(exists(prog + QStringLiteral("/Text Schemes/Type")));
    EXPECT_FALSE(exists(prog + QStringLiteral("/Text Schemes/Standard")));

    EXPECT_FALSE(exists(prog + QStringLiteral("/Tutorial Files/Lesson1.ged")));
    EXPECT_TRUE(exists(prog + QStringLiteral("/Tutorial Files/Mine.ged")));
    EXPECT_TRUE(exists(shared + QStringLiteral("/Tutorial Files/LESSON1.ged")));

    // Folders outside the removal list stay, emptied or not.
    EXPECT_TRUE(exists(prog + QStringLiteral("/Queries")));
    EXPECT_TRUE(exists(prog + QStringLiteral("/Text Schemes")));
}

TEST_F(Upgrade, ExistingQkdIsNotReplacedByARename)
{
    CQkUpgradeApp app;
    app.programFolder = prog;
    touch(prog + QStringLiteral("/Custom Diagrams/Tree.dgm"), "old form");
    touch(prog + QStringLiteral("/Custom Diagrams/Tree.qkd"), "new form");
    app.RenameCustomDiagrams();
    EXPECT_EQ(bytes(prog + QStringLiteral("/Custom Diagrams/Tree.qkd")), "new form");
    EXPECT_EQ(bytes(prog + QStringLiteral("/Custom Diagrams/Tree.dgm")), "old form");
}

TEST_F(Upgrade, ListFilesSortedIgnoresCaseAndKeepsTheOrderFoundForEqualNames)
{
    const QString folder = prog + QStringLiteral("/list/");
    for (const char *name : {"zeta.qkq", "Same.qkq", "alpha.QKQ", "SAME.qkq", "same.qkq", "notes.txt"})
        touch(folder + QString::fromLatin1(name));
    QDir().mkpath(folder + QStringLiteral("Sub.qkq"));

    // The order the folder gives the three names equal without case.
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Unsorted))
        if (name.compare(QStringLiteral("same.qkq"), Qt::CaseInsensitive) == 0)
            found.append(name.left(4));
    ASSERT_EQ(found.size(), 3);

    EXPECT_EQ(CQkUpgradeApp::ListFilesSorted(folder + QStringLiteral("*.qkq"), QStringLiteral(".qkq")),
              QStringList({"alpha", found[0], found[1], found[2], "Sub", "zeta"}));
    // Without a cut every entry keeps its name; the cut applies only to its extension.
    EXPECT_EQ(CQkUpgradeApp::ListFilesSorted(folder + QStringLiteral("*"), QStringLiteral(".qkq")),
              QStringList({"alpha", "notes.txt", found[0], found[1], found[2], "Sub", "zeta"}));
    EXPECT_TRUE(CQkUpgradeApp::ListFilesSorted(prog + QStringLiteral("/missing/*"), QString()).isEmpty());
}

// ---------------------------------------------------------------- text schemes

TEST_F(Upgrade, SplitLines)
{
    struct Row
    {
        const char *text;
        QStringList lines;
    };
    const Row rows[] = {
        {"", {}},
        {"\r\n", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"one\n\rtwo\n\r", {"one", "two"}},
        {"one\r\n\r\ntwo", {"one", "", "two"}},
        {"one\n\ntwo\r\n\r\n", {"one", "", "two"}},
        {"one\rtwo", {"one", "two"}},
        {"  blanks kept  \r\n", {"  blanks kept  "}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CQkUpgradeApp::SplitLines(QString::fromLatin1(row.text)), row.lines);
    }
}

TEST_F(Upgrade, RegistrySchemesBecomeFiles)
{
    setVersion(2, 2, 0);
    const QString wide = QStringLiteral("Ĉeĥo ☃ 名前 %NAME%");
    addScheme(QStringLiteral("Ann/Bob"), QStringLiteral("no"),
              {QStringLiteral("%NAME%\r\nb. %BIRT.DATE%\r\n"), QStringLiteral(""), QString(),
               QStringLiteral("a\nb"), QStringLiteral("c\n\rd"), wide});
    addScheme(QStringLiteral("Plain"), QString(), {QStringLiteral("\"quoted\"")});
    addScheme(QStringLiteral("Standard"), QStringLiteral("Yes"), {QStringLiteral("x")});
    addScheme(QStringLiteral("lower"), QStringLiteral("y"), {QStringLiteral("x")});
    {
        CRegKey other;
        ASSERT_TRUE(other.Create(RegHive::LocalMachine, kProduct + QStringLiteral("\\Diagrams\\Other")));
    }

    EXPECT_EQ(run(), 0);
    UtRegResetStore();

    const QString folder = prog + QStringLiteral("/Text Schemes/Custom/");
    const QString file = folder + QStringLiteral("Ann_Bob.qkt");
    ASSERT_TRUE(exists(file));
    EXPECT_TRUE(bytes(file).startsWith("\xff\xfe"));
    auto read = [&](const char *section, const QString &key) {
        return UtGetProfileString(nullptr, file, QString::fromLatin1(section), key, QStringLiteral("<none>"));
    };
    EXPECT_EQ(read("Lindorel Text Scheme", "Version"), "1");
    EXPECT_EQ(read("Box Type Default", "Line count"), "2");
    EXPECT_EQ(read("Box Type Default", "Line 1"), "%NAME%");
    EXPECT_EQ(read("Box Type Default", "Line 2"), "b. %BIRT.DATE%");
    EXPECT_EQ(read("Box Type Spouse", "Line count"), "2");
    EXPECT_EQ(read("Box Type Spouse", "Line 2"), "b");
    EXPECT_EQ(read("Box Type Duplicate", "Line count"), "2");
    EXPECT_EQ(read("Box Type Duplicate", "Line 2"), "d");
    EXPECT_EQ(read("Box Type Proxy", "Line count"), "1");
    EXPECT_EQ(read("Box Type Proxy", "Line 1"), wide);
    const QStringList sections = UtGetProfileSectionNames(file);
    EXPECT_FALSE(sections.contains(QStringLiteral("Box Type Ancestor")));   // empty value
    EXPECT_FALSE(sections.contains(QStringLiteral("Box Type Descendant"))); // no value

    // A scheme without "System" is a custom one; a leading quote survives.
    const QString plain = folder + QStringLiteral("Plain.qkt");
    EXPECT_EQ(UtGetProfileString(nullptr, plain, QStringLiteral("Box Type Default"), QStringLiteral("Line 1"), {}),
              QStringLiteral("\"quoted\""));

    // System schemes are not written, but the whole key goes.
    EXPECT_FALSE(exists(folder + QStringLiteral("Standard.qkt")));
    EXPECT_FALSE(exists(folder + QStringLiteral("lower.qkt")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(UtRegKeyExists(RegHive::LocalMachine, kSchemes));
    EXPECT_TRUE(UtRegKeyExists(RegHive::LocalMachine, kProduct + QStringLiteral("\\Diagrams\\Other")));
}

TEST_F(Upgrade, SchemesWhoseNamesMeetInOneFileAreAllKept)
{
    setVersion(2, 2, 0);
    // "A/B" and "A:b" become "A_B" and "A_b": without regard to case, the file name of "A_B".
    addScheme(QStringLiteral("A/B"), QStringLiteral("N"), {QStringLiteral("slash")});
    addScheme(QStringLiteral("A_B"), QStringLiteral("N"), {QStringLiteral("underscore\r\nsecond")});
    addScheme(QStringLiteral("A:b"), QStringLiteral("N"), {QStringLiteral("colon")});

    EXPECT_EQ(run(), 0);
    UtRegResetStore();

    const QString folder = prog + QStringLiteral("/Text Schemes/Custom/");
    QStringList lines;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        const QString file = folder + name;
        const QString section = QStringLiteral("Box Type Default");
        const int count = UtGetProfileInt(nullptr, file, section, QStringLiteral("Line count"), 0);
        for (int n = 1; n <= count; ++n)
            lines.append(UtGetProfileString(nullptr, file, section, QStringLiteral("Line %1").arg(n), {}));
    }
    lines.sort();
    EXPECT_EQ(lines, QStringList({"colon", "second", "slash", "underscore"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
    // In the registry's order ("A/B", "A:b", "A_B"); names equal without case meet too.
    EXPECT_EQ(UtGetProfileString(nullptr, folder + QStringLiteral("A_B.qkt"), QStringLiteral("Box Type Default"),
                                 QStringLiteral("Line 1"), {}),
              QStringLiteral("slash"));
    EXPECT_TRUE(exists(folder + QStringLiteral("A_b (2).qkt")));
    EXPECT_TRUE(exists(folder + QStringLiteral("A_B (3).qkt")));
    EXPECT_FALSE(UtRegKeyExists(RegHive::LocalMachine, kSchemes));

    QSet<QString> taken{QStringLiteral("x.qkt"), QStringLiteral("x (2).qkt")};
    EXPECT_EQ(CQkUpgradeApp::SchemeFileName(QStringLiteral("X"), taken), QStringLiteral("X (3).qkt"));
    EXPECT_EQ(CQkUpgradeApp::SchemeFileName(QStringLiteral("Y"), taken), QStringLiteral("Y.qkt"));
}

TEST_F(Upgrade, SchemeThatCannotBeWrittenKeepsTheRegistryKey)
{
    setVersion(2, 2, 0);
    addScheme(QStringLiteral("Blocked"), QStringLiteral("N"), {QStringLiteral("a")});
    addScheme(QStringLiteral("Fine"), QStringLiteral("N"), {QStringLiteral("b")});
    // A folder where the file would go: the write fails.
    QDir().mkpath(prog + QStringLiteral("/Text Schemes/Custom/Blocked.qkt"));

    EXPECT_EQ(run(), 0);
    UtRegResetStore();

    EXPECT_TRUE(QFileInfo(prog + QStringLiteral("/Text Schemes/Custom/Fine.qkt")).isFile());
    EXPECT_TRUE(UtRegKeyExists(RegHive::LocalMachine, kSchemes + QStringLiteral("\\Blocked")));
}

TEST_F(Upgrade, NoRegistrySchemesIsNoError)
{
    setVersion(2, 0, 0);
    CQkUpgradeApp app;
    app.programFolder = prog;
    EXPECT_TRUE(app.ConvertRegistryTextSchemes());
    QList<CQkUpgradeApp::Scheme> schemes;
    EXPECT_TRUE(app.ReadRegistryTextSchemes(&schemes));
    EXPECT_TRUE(schemes.isEmpty());
}

TEST_F(Upgrade, InvalidNameCharacters)
{
    EXPECT_TRUE(CQkUpgradeApp::IsValidName(QStringLiteral("Ann's scheme (2)")));
    const QString bad = QStringLiteral("a\\b/c:d*e?f\"g<h>i|j");
    EXPECT_FALSE(CQkUpgradeApp::IsValidName(bad));
    EXPECT_EQ(CQkUpgradeApp::ReplaceInvalidNameCharacters(bad), QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
}

// ---------------------------------------------------------------- registry trees

TEST_F(Upgrade, DeleteRegistryTree)
{
    const QString base = QStringLiteral("Software\\Test");
    for (const char *path : {"\\T\\A\\B\\C", "\\T\\A\\D", "\\T\\E", "\\U"}) {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::LocalMachine, base + QString::fromLatin1(path)));
        key.SetStringValue(QStringLiteral("v"), QStringLiteral("x"));
    }
    CRegKey parent;
    ASSERT_TRUE(parent.Open(RegHive::LocalMachine, base));

    EXPECT_EQ(CQkUpgradeApp::DeleteRegistryTree(parent, QString()), 1010);
    EXPECT_TRUE(UtRegKeyExists(RegHive::LocalMachine, base + QStringLiteral("\\T\\A\\B\\C")));
    EXPECT_EQ(CQkUpgradeApp::DeleteRegistryTree(parent, QStringLiteral("Missing")), 2);

    EXPECT_EQ(CQkUpgradeApp::DeleteRegistryTree(parent, QStringLiteral("t")), 0);
    EXPECT_FALSE(UtRegKeyExists(RegHive::LocalMachine, base + QStringLiteral("\\T")));
    EXPECT_TRUE(UtRegKeyExists(RegHive::LocalMachine, base + QStringLiteral("\\U")));
    EXPECT_EQ(parent.EnumSubKeyNames(), QStringList({"U"}));
}

// ---------------------------------------------------------------- the program

#ifdef LINDOREL_QKUPGRADE_PATH
TEST_F(Upgrade, ProgramRunsQuietlyAndNeedsThreeArguments)
{
    auto prepare = [&] {
        setVersion(2, 2, 0);
        addScheme(QStringLiteral("Family"), QStringLiteral("N"), {QStringLiteral("%NAME%")});
        touch(prog + QStringLiteral("/Queries/Custom/Mine.qkq"));
        QDir().mkpath(data + QStringLiteral("/Queries/Custom"));
        ASSERT_TRUE(UtRegFlushAll());
    };
    auto start = [&](const QStringList &args, QByteArray *output) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(LINDOREL_QKUPGRADE_PATH), args); // LINDOREL_HOME roots its registry
        EXPECT_TRUE(p.waitForFinished(60000));
        *output = p.readAll();
        UtRegResetStore();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };

    prepare();
    QByteArray output;
    EXPECT_EQ(start(arguments().mid(0, 2), &output), 0);
    EXPECT_TRUE(output.isEmpty()) << output.constData();
    EXPECT_TRUE(exists(prog + QStringLiteral("/Queries/Custom/Mine.qkq")));
    EXPECT_FALSE(exists(prog + QStringLiteral("/Text Schemes")));
    EXPECT_TRUE(UtRegKeyExists(RegHive::LocalMachine, kSchemes + QStringLiteral("\\Family")));

    EXPECT_EQ(start(arguments(), &output), 0);
    EXPECT_TRUE(output.isEmpty()) << output.constData();
    EXPECT_TRUE(exists(data + QStringLiteral("/Queries/Custom/Mine.qkq")));
    EXPECT_FALSE(exists(prog + QStringLiteral("/Queries/Custom")));
    EXPECT_TRUE(exists(prog + QStringLiteral("/Text Schemes/Custom/Family.qkt")));
    EXPECT_FALSE(UtRegKeyExists(RegHive::LocalMachine, kSchemes));
}
#endif

} // namespace
