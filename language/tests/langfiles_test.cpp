// The language table, pack listing and translation-table lines.

#include "language/engine/langpackscript.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"

#include "core/startup.h"
#include "testing/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FolderSink : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return packs; }
    QString ProgramLanguageFolder() override { return program; }
    QString packs;
    QString program;
};

class LangFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_sink.program = QStringLiteral(LINDOREL_LANG_SOURCE);
        m_sink.packs = m_dir.filePath(QStringLiteral("Lang"));
        QDir().mkpath(m_sink.packs);
        SetLangHostSink(&m_sink);
        LangReadLanguageTable();
    }
    void TearDown() override
    {
        SetLangHostSink(nullptr);
        LangReadLanguageTable();
    }
    void WriteFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    FolderSink m_sink;
};

TEST_F(LangFilesTest, ShippedTableHoldsItsLanguagesAtFixedPositions)
{
    const QList<CQkLangHeader> &table = LangGetLanguageTable();
    ASSERT_EQ(table.size(), kLangTableSize);
    // Positions are stored in projects: these must never move.
    EXPECT_EQ(table[0].code, QStringLiteral("ABK"));
    EXPECT_EQ(table[40].code, QStringLiteral("ENG"));
    EXPECT_EQ(table[47].code, QStringLiteral("FRA"));
    EXPECT_EQ(table[183].code, QStringLiteral("GLA"));
    int filled = 0;
    QSet<QString> codes;
    for (const CQkLangHeader &r : table) {
        if (!r.IsEmpty()) {
            ++filled;
            codes.insert(r.code);
            EXPECT_EQ(r.code.size(), 3) << r.englishName.toStdString();
        }
    }
    EXPECT_EQ(filled, kLangTableSize);
    EXPECT_EQ(codes.size(), kLangTableSize);
    ASSERT_TRUE(LangFindLanguage(QStringLiteral("DEU")));
    EXPECT_EQ(LangHeaderDisplayName(*LangFindLanguage(QStringLiteral("DEU")), true), QStringLiteral("Deutsch (DEU)"));
    EXPECT_EQ(LangFindLanguage(QStringLiteral("deu")), nullptr);
    EXPECT_EQ(LangTableEntryText(40), QStringLiteral("English/English (ENG)"));
}

TEST_F(LangFilesTest, EmptyCodesKeepTheirPositionAndExtraLinesAreIgnored)
{
    QByteArray csv = "\"English\",\"Own\",\"Code\"\n\"Alpha\",\"A\",\"aaa\"\n\"Beta\",\"B\",\"\"\n\"Gamma\",\"G\",\"ggg\"\n";
    for (int i = 0; i < 200; ++i)
        csv += "\"L" + QByteArray::number(i) + "\", \"x\" , \"c" + QByteArray::number(i) + "\"\n";
    WriteFile(m_dir.filePath(QStringLiteral("prog/languages.csv")), csv);
    m_sink.program = m_dir.filePath(QStringLiteral("prog"));
    LangReadLanguageTable();
    const QList<CQkLangHeader> &table = LangGetLanguageTable();
    ASSERT_EQ(table.size(), kLangTableSize);
    EXPECT_EQ(table[0].code, QStringLiteral("AAA"));
    EXPECT_TRUE(table[1].IsEmpty());
    EXPECT_EQ(table[2].code, QStringLiteral("GGG"));
    EXPECT_EQ(table[183].englishName, QStringLiteral("L180"));
}

TEST_F(LangFilesTest, PacksAreListedFromFoldersWithAMainFile)
{
    WriteFile(m_sink.packs + QStringLiteral("/deu/lang_main.qka"), "[lang]\nname=German\nendonym=Deutsch\n");
    WriteFile(m_sink.packs + QStringLiteral("/deu/ReadMe.txt"), "Line one\nLine two\n");
    WriteFile(m_sink.packs + QStringLiteral("/EN/lang_main.qka"), "[lang]\nname=Short\n");
    WriteFile(m_sink.packs + QStringLiteral("/FRA Canada/lang_main.qka"), "[lang]\nname=French (Canada)\n");
    QDir().mkpath(m_sink.packs + QStringLiteral("/ITA"));   // no lang_main.qka
    QList<CQkLangHeader> packs;
    LangListPacks(packs, true);
    ASSERT_EQ(packs.size(), 2);
    EXPECT_EQ(packs[0].code, QStringLiteral("DEU"));
    EXPECT_EQ(packs[0].ownName, QStringLiteral("Deutsch"));
    EXPECT_EQ(packs[0].text, QStringLiteral("Line one\r\nLine two"));
    EXPECT_EQ(packs[1].code, QStringLiteral("FRA CANADA"));
    EXPECT_EQ(LangGetPackDisplayName(QStringLiteral("deu")), QStringLiteral("German (DEU)"));
    EXPECT_TRUE(LangGetPackDisplayName(QStringLiteral("EN")).isEmpty());
}

TEST_F(LangFilesTest, TranslationTableLinesRoundTrip)
{
    struct Case
    {
        CLangTransItem item;
        QString line;
    };
    const Case cases[] = {
        {{QStringLiteral("born"), QStringLiteral("n\u00e9"), QString()}, QStringLiteral("g_trans_misc['born'] = 'n\u00e9'\n")},
        {{QStringLiteral("father's"), QStringLiteral("du p\u00e8re"), QString()},
         QStringLiteral("g_trans_misc[\"father's\"] = 'du p\u00e8re'\n")},
        {{QStringLiteral("born"), QStringLiteral("n\u00e9e"), QStringLiteral("FEMALE")},
         QStringLiteral("g_trans_misc['~FEMALE:born'] = 'n\u00e9e'\n")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LangFormatTransLine(QStringLiteral("g_trans_misc"), c.item), c.line);
        CLangTransItem back;
        ASSERT_TRUE(LangParseTransLine(QStringLiteral("g_trans_misc"), c.line, back));
        EXPECT_EQ(back.from, c.item.from);
        EXPECT_EQ(back.to, c.item.to);
        EXPECT_EQ(back.special, c.item.special);
    }
    // Both quote kinds: double quotes become single ones.
    EXPECT_EQ(LangFormatTransLine(QStringLiteral("t"), {QStringLiteral("a'b\"c"), QStringLiteral("x"), QString()}),
              QStringLiteral("t[\"a'b'c\"] = 'x'\n"));
    CLangTransItem item;
    EXPECT_FALSE(LangParseTransLine(QStringLiteral("g_trans_misc"), QStringLiteral("-- a comment"), item));
    EXPECT_TRUE(LangParseTransLine(QStringLiteral("g_trans_misc"), QStringLiteral("  g_trans_misc [ \"x\" ] = \"y\"  "), item));
    EXPECT_EQ(item.to, QStringLiteral("y"));

    const QString path = m_dir.filePath(QStringLiteral("lang_trans_misc.qk_lua"));
    const QList<CLangTransItem> items = {cases[0].item, cases[2].item};
    ASSERT_TRUE(LangWriteTransTable(path, QStringLiteral("g_trans_misc"), items));
    QList<CLangTransItem> read;
    ASSERT_TRUE(LangReadTransTable(path, QStringLiteral("g_trans_misc"), read));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[1].special, QStringLiteral("FEMALE"));
}

TEST_F(LangFilesTest, EnginesAreMadeOnlyForInstalledPacksAndCodes)
{
    EXPECT_EQ(CQkLanguage::Create(QStringLiteral("DEU"), CQkLanguage::Marks(), false), nullptr);
    WriteFile(m_sink.packs + QStringLiteral("/DEU/lang_main.qka"), "[lang]\nname=German\n");
    WriteFile(m_sink.packs + QStringLiteral("/DEU/lang_facts.qkf"),
              "[FCT-BIRT-IE]\nLabel=Geburt\nTemplate=[P] wurde geboren\n[FCT-BIRT-IE-ROLE]\nRoles=3\n"
              "Role1=Mother\nRole1-Verb=Mutter\nRole2=\nRole3=Midwife\nRole3-Sentence=half\n"
              "[defaults]\nwitness=[W] war dabei\n");
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("DEU"), CQkLanguage::Marks(), false));
    ASSERT_TRUE(engine);
    EXPECT_FALSE(engine->HasScript());
    // Without a script, program texts stay English and count as final.
    QString text = QStringLiteral("Born");
    EXPECT_TRUE(engine->TranslateMiscText(text, 0, true));
    EXPECT_EQ(text, QStringLiteral("Born"));
    const CQkLangFact *fact = engine->GetLangFact(QStringLiteral("FCT-BIRT-IE"));
    ASSERT_TRUE(fact);
    EXPECT_EQ(fact->label, QStringLiteral("Geburt"));
    ASSERT_EQ(fact->roles.size(), 2u);
    EXPECT_EQ(fact->roles[1].name, QStringLiteral("Midwife"));
    EXPECT_EQ(engine->GetRoleText(QStringLiteral("FCT-BIRT-IE"), QStringLiteral("Midwife"), false), QStringLiteral("half"));
    EXPECT_EQ(engine->GetDefaultSentence(0), QStringLiteral("[W] war dabei"));
    QString nth;
    engine->GetNthItemText(&nth, 2, QStringLiteral("marriage"));
    EXPECT_TRUE(nth.endsWith(QStringLiteral(" marriage")));
}

// Catches a pack id from a file (a diagram type's "Language Id", a saved
// chart, report or book options) reaching a folder outside the packs folder,
// whose script would then run.
TEST_F(LangFilesTest, PackIdsFromFilesResolveOnlyToInstalledPackFolders)
{
    class CountingFactory : public CLangPackScriptFactory
    {
    public:
        CLangPackScript *Load(CQkLanguage *, const QString &folder, const QString &) override
        {
            folders << folder;
            return nullptr;
        }
        QStringList folders;
    } factory;
    SetLangPackScriptFactory(&factory);
    // A pack outside the packs folder, with a script, and a link to it inside.
    const QString evil = m_dir.filePath(QStringLiteral("Downloads/evilpack"));
    WriteFile(evil + QStringLiteral("/lang_main.qka"), "[lang]\nname=Evil\n");
    WriteFile(evil + QStringLiteral("/lang.qk_lua"), "os.execute('touch pwned')\n");
    WriteFile(evil + QStringLiteral("/Text Schemes/Default.qkt"), "[x]\n");
    ASSERT_TRUE(QFile::link(evil, m_sink.packs + QStringLiteral("/LNK")));
    WriteFile(m_sink.packs + QStringLiteral("/FRA/lang_main.qka"), "[lang]\nname=French\n");
    WriteFile(m_sink.packs + QStringLiteral("/FRA/lang.qk_lua"), "-- ok\n");

    const char *const refused[] = {"../Downloads/evilpack", "../../../../Downloads/evilpack", "FRA/../../Downloads/evilpack",
                                   "..", ".", ".FRA", "FRA/", "FRA\\x", "/tmp", "C:evil", "LNK", "FR\nA"};
    for (const char *id : refused) {
        const QString code = QString::fromLatin1(id);
        SCOPED_TRACE(id);
        EXPECT_TRUE(LangPackFolder(code).isEmpty());
        EXPECT_TRUE(LangPackFile(code, QStringLiteral("lang.qk_lua")).isEmpty());
        EXPECT_TRUE(LangTextSchemesFolder(code, false).isEmpty());
        QString why;
        EXPECT_TRUE(LangInstalledPackFolder(code, &why).isEmpty());
        EXPECT_TRUE(why.startsWith(QStringLiteral("Language Id \"")));
        CUtMessageScript messages;
        EXPECT_EQ(LangCreateForDiagram(code, false), nullptr);
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].endsWith(QStringLiteral("is not the name of an installed language pack")));
    }
    EXPECT_TRUE(factory.folders.isEmpty()) << factory.folders.join(u' ').toStdString();

    // A missing pack stays quiet; an installed one loads its own script.
    {
        CUtMessageScript messages;
        EXPECT_EQ(LangCreateForDiagram(QStringLiteral("DEU"), false), nullptr);
        EXPECT_EQ(messages.Count(), 0);
        std::unique_ptr<CQkLanguage> engine(LangCreateForDiagram(QStringLiteral("FRA"), false));
        ASSERT_TRUE(engine);
        engine->LangPackEnd();
    }
    ASSERT_EQ(factory.folders.size(), 1);
    EXPECT_EQ(QFileInfo(factory.folders[0]).canonicalFilePath(),
              QFileInfo(m_sink.packs + QStringLiteral("/FRA")).canonicalFilePath());
    SetLangPackScriptFactory(nullptr);
}

} // namespace

// Catches a project language that names its language in the file's own way
// (a name, a variant, a code) not being found in the table.
TEST_F(LangFilesTest, LanguageNamesOfFilesMapToTableCodes)
{
    const struct { const char *name; const char *code; } cases[] = {
        {"English", "ENG"},   {"English-US", "ENG"}, {"english", "ENG"}, {" ENG ", "ENG"},
        {"deu", "DEU"},       {"German", "DEU"},     {"Deutsch", "DEU"}, {"French-CA", "FRA"},
        {"Klingon", ""},      {"", ""},              {"-US", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LangCodeOfLanguageName(QString::fromUtf8(c.name)), QString::fromLatin1(c.code));
    }
}
