// The packs on disk: clone ids, import and export of ".qklang" archives
// (with archives that try to write outside the packs folder), the header's
// checks and folder move, and a new pack made from the template.

#include "language/packs/langfiles.h"
#include "language/packs/langpackops.h"

#include "core/profile.h"
#include "core/utzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PackOpsFolders : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return packs; }
    QString ProgramLanguageFolder() override { return program; }
    QString packs;
    QString program;
};

class LangPackOpsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folders.packs = m_dir.filePath(QStringLiteral("Lang"));
        m_folders.program = QStringLiteral(LINDOREL_LANG_SOURCE);
        QDir().mkpath(m_folders.packs);
        SetLangHostSink(&m_folders);
    }
    void TearDown() override { SetLangHostSink(nullptr); }

    void MakePack(const QString &id, const QByteArray &main = "[lang]\nname=Test\nendonym=Test\n")
    {
        const QString folder = m_folders.packs + u'/' + id;
        QDir().mkpath(folder + QStringLiteral("/Text Schemes"));
        Write(folder + QStringLiteral("/lang_main.qka"), main);
        Write(folder + QStringLiteral("/lang_trans_misc.qk_lua"), "g_trans_misc['son of'] = 'fils de'\n");
        Write(folder + QStringLiteral("/Text Schemes/Scheme.qkt"), "[Lindorel Text Scheme]\n");
    }
    static void Write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString Archive(const QList<std::pair<QString, QByteArray>> &entries)
    {
        const QString path = m_dir.filePath(QStringLiteral("pack%1.qklang").arg(m_archives++));
        CUtZipWriter writer;
        EXPECT_TRUE(writer.Open(path));
        for (const auto &[name, bytes] : entries)
            EXPECT_TRUE(writer.AddBytes(name, bytes));
        EXPECT_TRUE(writer.Close());
        return path;
    }
    bool Exists(const QString &id) const { return QFileInfo(m_folders.packs + u'/' + id).isDir(); }

    QTemporaryDir m_dir;
    PackOpsFolders m_folders;
    int m_archives = 0;
};

TEST_F(LangPackOpsTest, CloneIds)
{
    struct Case
    {
        QStringList existing;
        const char *id;
        const char *expected;
    };
    const Case cases[] = {
        {{"ENG"}, "ENG", "ENG 2"},
        {{"ENG", "ENG 2"}, "ENG", "ENG 3"},
        {{"ENG", "ENG 2", "ENG 3"}, "ENG 3", "ENG 4"},
        {{"ENGX"}, "ENGX", "ENG 2"},              // four characters: the code's stem
        {{"ENG Scots"}, "ENG Scots", "ENG Scots0"},
        {{"ENG Scots7"}, "ENG Scots7", "ENG Scots8"},
    };
    for (const Case &c : cases) {
        QDir(m_folders.packs).removeRecursively();
        QDir().mkpath(m_folders.packs);
        for (const QString &id : c.existing)
            QDir().mkpath(m_folders.packs + u'/' + id);
        EXPECT_EQ(LangCloneId(m_folders.packs, QString::fromUtf8(c.id)), QString::fromUtf8(c.expected)) << c.id;
    }
}

TEST_F(LangPackOpsTest, CloneCopiesTheWholePack)
{
    MakePack(QStringLiteral("ENG"));
    QString id;
    ASSERT_TRUE(LangClonePack(QStringLiteral("ENG"), &id));
    EXPECT_EQ(id, QStringLiteral("ENG 2"));
    EXPECT_TRUE(QFileInfo::exists(m_folders.packs + QStringLiteral("/ENG 2/Text Schemes/Scheme.qkt")));
    EXPECT_EQ(LangCountPackFiles(QStringLiteral("ENG 2")), 3);
    EXPECT_TRUE(LangDeletePack(QStringLiteral("ENG 2")));
    EXPECT_FALSE(Exists(QStringLiteral("ENG 2")));
    EXPECT_FALSE(LangDeletePack(QStringLiteral("..")));
    EXPECT_TRUE(Exists(QStringLiteral("ENG")));
}

TEST_F(LangPackOpsTest, ExportThenImportTwiceNumbersTheSecond)
{
    MakePack(QStringLiteral("FRA"));
    const QString archive = m_dir.filePath(QStringLiteral("out.qklang"));
    ASSERT_EQ(LangExportPack(QStringLiteral("FRA"), archive), LangExportResult::Done);
    // The pack's own header carries no "langid" after the export.
    EXPECT_TRUE(UtGetProfileString(nullptr, m_folders.packs + QStringLiteral("/FRA/lang_main.qka"),
                                   QStringLiteral("lang"), QStringLiteral("langid"), QString())
                    .isEmpty());
    CUtZipReader reader;
    ASSERT_TRUE(reader.Open(archive));
    EXPECT_TRUE(reader.Contains(QStringLiteral("Text Schemes\\Scheme.qkt")));
    reader.Close();

    QString id, error;
    ASSERT_TRUE(LangImportPack(archive, &id, &error)) << error.toStdString();
    EXPECT_EQ(id, QStringLiteral("FRA 2"));
    EXPECT_TRUE(QFileInfo::exists(m_folders.packs + QStringLiteral("/FRA 2/lang_trans_misc.qk_lua")));
    EXPECT_TRUE(UtGetProfileString(nullptr, m_folders.packs + QStringLiteral("/FRA 2/lang_main.qka"),
                                   QStringLiteral("lang"), QStringLiteral("langid"), QString())
                    .isEmpty());
    EXPECT_FALSE(Exists(QStringLiteral("~TEMP")));
    ASSERT_TRUE(LangImportPack(archive, &id, &error));
    EXPECT_EQ(id, QStringLiteral("FRA 3"));
}

TEST_F(LangPackOpsTest, ImportTargets)
{
    struct Case
    {
        QStringList existing;
        const char *id;
        const char *expected;
    };
    const Case cases[] = {
        {{}, "FRA", "FRA"},
        {{"FRA"}, "FRA", "FRA 2"},
        {{"FRA", "FRA 2"}, "FRA", "FRA 3"},
        {{"FRA 2"}, "FRA 2", "FRA 3"},
        {{"FRA Québec"}, "FRA Québec", "FRA Québec2"},
        {{}, "FR", ""},
    };
    for (const Case &c : cases) {
        QDir(m_folders.packs).removeRecursively();
        QDir().mkpath(m_folders.packs);
        for (const QString &id : c.existing)
            QDir().mkpath(m_folders.packs + u'/' + id);
        EXPECT_EQ(LangImportTargetId(m_folders.packs, QString::fromUtf8(c.id)), QString::fromUtf8(c.expected))
            << c.id;
    }
}

TEST_F(LangPackOpsTest, BadArchivesAreRefusedAndWriteNothingOutside)
{
    struct Case
    {
        const char *what;
        QList<std::pair<QString, QByteArray>> entries;
    };
    const QByteArray main = "[lang]\nname=Evil\nlangid=EVL\n";
    const Case cases[] = {
        {"no langid", {{QStringLiteral("lang_main.qka"), "[lang]\nname=French\n"}}},
        {"no header", {{QStringLiteral("lang.qk_lua"), "--"}}},
        {"parent step", {{QStringLiteral("lang_main.qka"), main}, {QStringLiteral("../x"), "escaped"}}},
        {"backslash parent step", {{QStringLiteral("lang_main.qka"), main}, {QStringLiteral("..\\x"), "escaped"}}},
        {"absolute", {{QStringLiteral("lang_main.qka"), main}, {QStringLiteral("/tmp/x"), "escaped"}}},
        {"id with a path", {{QStringLiteral("lang_main.qka"), "[lang]\nlangid=../../EVL\n"}}},
    };
    for (const Case &c : cases) {
        QString id, error;
        EXPECT_FALSE(LangImportPack(Archive(c.entries), &id, &error)) << c.what;
        EXPECT_TRUE(id.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("x")))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(m_folders.packs + QStringLiteral("/x"))) << c.what;
        EXPECT_FALSE(Exists(QStringLiteral("EVL"))) << c.what;
    }
    QString id, error;
    const QString notZip = m_dir.filePath(QStringLiteral("plain.qklang"));
    Write(notZip, "not an archive");
    EXPECT_FALSE(LangImportPack(notZip, &id, &error));
}

TEST_F(LangPackOpsTest, HeaderChecks)
{
    MakePack(QStringLiteral("ENG"));
    struct Case
    {
        CLangPackHeaderInput input;
        bool newMode;
        const char *error;   // beginning of the message; empty: accepted
        const char *id;
    };
    const QString twenty(20, u'v'), twentyOne(21, u'v');
    const Case cases[] = {
        {{"", "English", "English", "", ""}, true, "Please select a language", ""},
        {{"ENG", " ", "English", "", ""}, true, "Please supply a name", ""},
        {{"ENG", "English", "English", twentyOne, ""}, true, "The Variant value is too long", ""},
        {{"ENG", "English", "English", twenty, ""}, true, "", ""},
        {{"ENG", "English", "English", "a/b", ""}, true, "Variant value, if supplied, ", ""},
        {{"ENG", "English", "English", "why?", ""}, true, "Variant value, if supplied, ", ""},
        {{"ENG", "English", "English", "", ""}, true, "A language pack with the specified", ""},
        {{"ENG", "English", "English", "", ""}, false, "", "ENG"},
        {{"ENG", "English", "English", " Scots ", ""}, false, "", "ENG Scots"},
    };
    for (const Case &c : cases) {
        QString id;
        const QString error = LangValidatePackHeader(c.input, c.newMode, QStringLiteral("ENG"), &id);
        if (*c.error)
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
        else
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        if (*c.id)
            EXPECT_EQ(id, QString::fromUtf8(c.id));
    }
}

TEST_F(LangPackOpsTest, HeaderSaveMovesTheFolderOnANewVariant)
{
    MakePack(QStringLiteral("ENG"), "[lang]\nname=English\nauthor=Someone\n");
    CLangPackHeaderInput input{QStringLiteral("ENG"), QStringLiteral("Scots"), QStringLiteral("Scots"),
                               QStringLiteral("Scots"), QStringLiteral("line 1\r\nline 2")};
    bool moveFailed = false;
    ASSERT_TRUE(LangSavePackHeader(QStringLiteral("ENG"), QStringLiteral("ENG Scots"), input, &moveFailed));
    EXPECT_FALSE(Exists(QStringLiteral("ENG")));
    const QString main = m_folders.packs + QStringLiteral("/ENG Scots/lang_main.qka");
    EXPECT_EQ(UtGetProfileString(nullptr, main, QStringLiteral("lang"), QStringLiteral("name"), QString()),
              QStringLiteral("Scots"));
    EXPECT_TRUE(UtGetProfileString(nullptr, main, QStringLiteral("lang"), QStringLiteral("author"), QString()).isEmpty());
    QFile readMe(m_folders.packs + QStringLiteral("/ENG Scots/ReadMe.txt"));
    ASSERT_TRUE(readMe.open(QIODevice::ReadOnly));
    EXPECT_EQ(readMe.readAll(), QByteArray("line 1\nline 2"));
    QList<CQkLangHeader> packs;
    LangListPacks(packs, false);
    ASSERT_EQ(packs.size(), 1);
    EXPECT_EQ(packs[0].code, QStringLiteral("ENG SCOTS"));
    // A missing pack folder is a failed move.
    EXPECT_FALSE(LangSavePackHeader(QStringLiteral("DEU"), QStringLiteral("DEU 2"), input, &moveFailed));
}

TEST_F(LangPackOpsTest, PlaceholdersAndNewPack)
{
    const QStringList words = LangSchemeWords();
    ASSERT_EQ(words.size(), 24);
    EXPECT_EQ(words.first(), QStringLiteral("Born"));
    EXPECT_EQ(words.last(), QStringLiteral("Proxy"));
    QStringList translations(words.size());
    translations[0] = QStringLiteral(" Né ");
    const QString text = QStringLiteral("<<~SUB-BORN~>><<~SUB-PLACE_PREPOSITION~>>X\r\n<<~SUB-DIED~>>");
    EXPECT_EQ(LangFillSchemePlaceholders(text, QString(), words, translations), QStringLiteral("Né, X\nDied"));
    EXPECT_EQ(LangFillSchemePlaceholders(text, QStringLiteral(" à "), words, translations),
              QStringLiteral("Né à X\nDied"));
    EXPECT_FALSE(LangPlaceholderTextValid(QStringLiteral("a~>>")));
    EXPECT_TRUE(LangPlaceholderTextValid(QStringLiteral("a~>")));

    CLangPackHeaderInput header{QStringLiteral("FRA"), QStringLiteral("French"), QStringLiteral("Français"),
                                QString(), QStringLiteral("Mon pack")};
    translations[3] = QStringLiteral("Décédé");
    ASSERT_TRUE(LangCreatePack(QStringLiteral("FRA"), header, QStringLiteral("à"), translations));
    const QString folder = m_folders.packs + QStringLiteral("/FRA");
    for (const char *name : {"lang.qk_lua", "lang_facts.qkf", "lang_trans_misc.qk_lua", "ReadMe.txt"})
        EXPECT_TRUE(QFileInfo::exists(folder + u'/' + QLatin1String(name))) << name;
    EXPECT_EQ(UtGetProfileString(nullptr, folder + QStringLiteral("/lang_main.qka"), QStringLiteral("lang"),
                                 QStringLiteral("endonym"), QString()),
              QStringLiteral("Français"));
    const QFileInfoList schemes = QDir(folder + QStringLiteral("/Text Schemes")).entryInfoList(QDir::Files);
    ASSERT_FALSE(schemes.isEmpty());
    bool sawDied = false;
    for (const QFileInfo &scheme : schemes) {
        QFile f(scheme.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_GE(bytes.size(), 2);
        ASSERT_EQ(uchar(bytes[0]), 0xFF);   // UTF-16LE, as the program writes schemes
        const QString content = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                                   (bytes.size() - 2) / 2);
        EXPECT_FALSE(content.contains(QStringLiteral("<<~SUB-"))) << scheme.fileName().toStdString();
        sawDied |= content.contains(QStringLiteral("Décédé"));
    }
    EXPECT_TRUE(sawDied);
}

} // namespace
