// Language-pack scripts: the engine asks a pack's lang.qk_lua for its
// translations, and a report generated with the pack uses its phrases and
// date formats.

#include "plugins_fixture.h"

#include "plugins/host/pluginlanguage.h"

#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"
#include "model/facts/facttype.h"
#include "model/schema/typenode.h"
#include "model/values/datenode.h"
#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"

namespace PluginTest {

namespace {

class PackHostSink : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return packs; }
    QString ProjectLanguageCode() override { return project; }
    QString packs;
    QString project;
};

const QByteArray kFixturePack =
    "--[[\n@title: Fixture pack\n@type: language\n@author: Tester\n@version: 1.2\n]]\n"
    "calls = 0\n"
    "local words = { ['Notes'] = 'Remarques', ['Born'] = 'N\xC3\xA9', ['and'] = 'et', ['Father'] = 'P\xC3\xA8re' }\n"
    "function QK_LangPackBegin(inactive) begun = inactive end\n"
    "function QK_GetMiscellaneousText(s, flags)\n"
    "  calls = calls + 1\n"
    "  if s == 'Empty' then return '' end\n"
    "  if s == 'Broken' then error('broken on purpose') end\n"
    "  if flags and flags.bFemale and s == 'Born' then return 'N\xC3\xA9\x65' end\n"
    "  return words[s]\n"
    "end\n"
    "function QK_GetDateText(kind, date, format)\n"
    "  return kind .. ':' .. format .. ':' .. date:GetDisplayText()\n"
    "end\n"
    "function QK_GetPlaceText(s, flag, prep, extra) return '\xC3\xA0 ' .. s, false end\n"
    "function QK_GetAttributeValueText(s, flags)\n"
    "  if s == 'Farmer' then return (flags and flags.bFemale) and 'Fermi\xC3\xA8re' or 'Fermier' end\n"
    "end\n"
    "function QK_GetLifeDatesText(d1, k1, d2, k2) return '(' .. k1 .. ' ' .. (d1 and d1:GetDisplayText() or '?') .. ' - ' .. k2 .. ' ' .. (d2 and d2:GetDisplayText() or '?') .. ')' end\n"
    "function QK_GetPersonText(fmt, a, b, opts)\n"
    "  return '%s et %s', (opts.sCase == 'POSSESSIVE' and 'de ' or '') .. (opts.sName or 'il')\n"
    "end\n";

// A report of one whole-report entry: a translated heading and a body holding a date in the pack's format.
class CLanguageFixtureReport : public CNewReport
{
public:
    CLanguageFixtureReport() : CNewReport(0, QStringLiteral("Language"), 1) { AddSpecialEntry(0, false); }
    bool WriteEntry(CNewRptEntry &entry) override
    {
        CRptSection *root = entry.CreateRootSection(QStringLiteral("Smith"), nullptr);
        CRptSection *notes = root->AddSubsection(QStringLiteral("Notes"), true, Language());
        CRptSection *born = root->AddSubsection(QStringLiteral("Born:"), true, Language());
        CDateNode date;
        date.SetFromGedcomValue(QStringLiteral("3 MAY 1850"));
        QString text;
        if (Language())
            Language()->GetDateText(date, 7, true, &text);
        else
            text = date.GetDisplayText(7);
        born->body.text = text;
        notes->body.text = QStringLiteral("Some notes.");
        return true;
    }
};

} // namespace

class LanguagePackTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        m_langHost.packs = m_dir.filePath(QStringLiteral("Lang"));
        const QString pack = m_langHost.packs + QStringLiteral("/FRA");
        QDir().mkpath(pack);
        QFile main(pack + QStringLiteral("/lang_main.qka"));
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write("[lang]\nname=French\nendonym=Fran\xC3\xA7" "ais\n");
        main.close();
        QFile script(pack + QStringLiteral("/lang.qk_lua"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("\xEF\xBB\xBF" + kFixturePack);
        script.close();
        SetLangHostSink(&m_langHost);
        RegisterPluginServices();
        RegisterReportLanguages();
    }
    void TearDown() override
    {
        UnregisterReportLanguages();
        UnregisterPluginServices();
        SetLangHostSink(nullptr);
        PluginFixture::TearDown();
    }

    PackHostSink m_langHost;
};

TEST_F(LanguagePackTest, EngineTranslatesThroughThePackScript)
{
    CQkLanguage::Marks marks;
    marks.misc = true;
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), marks, true));
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->HasScript());

    struct Case
    {
        QString text;
        int context;
        QString expected;
        bool final;
    };
    const Case cases[] = {
        {QStringLiteral("Notes"), 0, QStringLiteral("Remarques"), true},
        {QStringLiteral("  Born: "), 0, QStringLiteral(" N\u00e9: "), true},
        {QStringLiteral("Born"), 16, QStringLiteral("N\u00e9e"), true},
        {QStringLiteral("("), 0, QStringLiteral("("), true},
    };
    for (const Case &c : cases) {
        QString text = c.text;
        EXPECT_EQ(engine->TranslateMiscText(text, c.context, true), c.final) << c.text.toStdString();
        EXPECT_EQ(text, c.expected);
    }
    // Untranslated (nil and empty string) are marked when asked.
    for (const QString &word : {QStringLiteral("Unknown"), QStringLiteral("Empty")}) {
        QString text = word;
        EXPECT_FALSE(engine->TranslateMiscText(text, 0, true));
        EXPECT_TRUE(text.startsWith(QChar(4))) << text.toStdString();
        EXPECT_TRUE(text.contains(word));
    }

    QString format = QStringLiteral("%s was born");
    QString person;
    EXPECT_TRUE(engine->GetPersonText(&person, format, 2, false, false, QStringLiteral("Marie"), 1, false));
    EXPECT_EQ(person, QStringLiteral("de Marie"));
    EXPECT_TRUE(format.isEmpty());   // two conversions: the replacement is not kept
}

TEST_F(LanguagePackTest, FieldValuesTakeThePackFormsByTheirKind)
{
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine);
    CDataNode *john = CDataNode::GetRecordRoot(0)->GetFirstChild();
    CDataNode *mary = john->GetNextSibling();
    CDataNode *birth = john->FindChildByTag(QStringLiteral("BIRT"));
    ASSERT_TRUE(birth);
    CDataNode *date = birth->FindChildByTag(QStringLiteral("DATE"));
    CDataNode *place = birth->FindChildByTag(QStringLiteral("PLAC"));
    ASSERT_TRUE(date);
    ASSERT_TRUE(place);
    QString out;
    engine->GetValueText(*date, &out, false, false);
    EXPECT_EQ(out, QStringLiteral("PREDICATE::1850"));
    engine->GetValueText(*place, &out, false, false);
    EXPECT_TRUE(out.startsWith(QStringLiteral("\u00e0 London"))) << out.toStdString();

    // Roles and labels come from the pack's fact definitions.
    ASSERT_TRUE(birth->GetFieldType() && birth->GetFieldType()->FactType());
    const QString key = birth->GetFieldType()->FactType()->GetKey();
    QFile facts(m_langHost.packs + QStringLiteral("/FRA/lang_facts.qkf"));
    ASSERT_TRUE(facts.open(QIODevice::WriteOnly));
    facts.write(("[" + key + "]\nLabel=Naissance\nAbbr=N.\n[" + key +
                 "-ROLE]\nRoles=1\nRole1=Godfather\nRole1-Verb=Parrain\n").toUtf8());
    facts.close();
    QString role = QStringLiteral("Godfather");
    EXPECT_TRUE(engine->TranslateRoleName(*birth, role));
    EXPECT_EQ(role, QStringLiteral("Parrain"));
    role = QStringLiteral("Witness");
    EXPECT_FALSE(engine->TranslateRoleName(*birth, role));
    QString label;
    EXPECT_TRUE(engine->GetFactLabel(*birth->GetFieldType(), &label, true));
    EXPECT_EQ(label, QStringLiteral("N."));

    // Life dates: the script gets copies of the dates and the event words.
    EXPECT_TRUE(engine->GetLifeDatesText(&out, static_cast<CDateNode *>(date), 2, nullptr, 5, false, false, false));
    EXPECT_EQ(out, QStringLiteral("(BIRTH 1850 - DEATH ?)"));

    // Attribute values follow the individual's sex.
    QString value = QStringLiteral("Farmer");
    EXPECT_TRUE(engine->TranslateAttributeValue(value, mary, 0, false));
    EXPECT_EQ(value, QStringLiteral("Fermi\u00e8re"));
    value = QStringLiteral("Farmer");
    EXPECT_TRUE(engine->TranslateAttributeValue(value, john, 0, false));
    EXPECT_EQ(value, QStringLiteral("Fermier"));
    // Digits are never marked, words are.
    CQkLanguage::Marks marks;
    marks.attr = true;
    std::unique_ptr<CQkLanguage> marking(CQkLanguage::Create(QStringLiteral("FRA"), marks, true));
    ASSERT_TRUE(marking);
    value = QStringLiteral("1850");
    EXPECT_FALSE(marking->TranslateAttributeValue(value, 0, true));
    EXPECT_EQ(value, QStringLiteral("1850"));
    value = QStringLiteral("Weaver");
    EXPECT_FALSE(marking->TranslateAttributeValue(value, 0, true));
    EXPECT_TRUE(value.startsWith(QChar(4)));
}

TEST_F(LanguagePackTest, FailingScriptFunctionCanBeSilenced)
{
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine);
    CUtMessageScript messages({kIdYes});
    QString text = QStringLiteral("Broken");
    EXPECT_FALSE(engine->TranslateMiscText(text));
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0],
              QStringLiteral("Error in plugin function \"QK_GetMiscellaneousText\".  Stop calling plugin?"));
    text = QStringLiteral("Notes");
    EXPECT_FALSE(engine->TranslateMiscText(text));   // silenced: no answer
    EXPECT_EQ(text, QStringLiteral("Notes"));
    EXPECT_EQ(messages.Count(), 1);
}

TEST_F(LanguagePackTest, PackForTheProjectLanguageIsInactive)
{
    m_langHost.project = QStringLiteral("FRA");
    CQkLanguage::Marks marks;
    marks.attr = true;
    marks.notesEtc = true;
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), marks, true));
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->IsInactive());
    EXPECT_FALSE(engine->IsOptionOn(1));
    QString value = QStringLiteral("Farmer");
    EXPECT_FALSE(engine->TranslateAttributeValue(value, 0, true));
    EXPECT_EQ(value, QStringLiteral("Farmer"));
    // Program texts still translate.
    QString word = QStringLiteral("Notes");
    EXPECT_TRUE(engine->TranslateMiscText(word));
    EXPECT_EQ(word, QStringLiteral("Remarques"));
}

TEST_F(LanguagePackTest, MissingPackGivesNoEngineAndBrokenScriptIsReported)
{
    EXPECT_EQ(CQkLanguage::Create(QStringLiteral("DEU"), CQkLanguage::Marks(), true), nullptr);
    QFile script(m_langHost.packs + QStringLiteral("/FRA/lang.qk_lua"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("this is not lua");
    script.close();
    CUtMessageScript messages;
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine);
    EXPECT_FALSE(engine->HasScript());
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("Error: language pack plugin failed to load"));
}

TEST_F(LanguagePackTest, ReportUsesThePackPhrasesAndDateFormats)
{
    CLanguageFixtureReport report;
    report.options.languageId = QStringLiteral("FRA");
    for (bool &m : report.options.untranslatedMarkers)
        m = false;
    ASSERT_TRUE(report.Generate(nullptr, true));
    CRptSection *root = report.Entry(0)->Sections();
    ASSERT_TRUE(root);
    CRptSection *notes = root->FirstChild();
    ASSERT_TRUE(notes);
    CRptSection *born = notes->NextSibling();
    ASSERT_TRUE(born);
    EXPECT_EQ(notes->heading.text, QStringLiteral("Remarques"));
    EXPECT_EQ(born->heading.text, QStringLiteral("N\u00e9:"));
    EXPECT_EQ(born->body.text, QStringLiteral("SENTENCE:LONG:3 May 1850"));

    // The same report without a language stays English.
    CLanguageFixtureReport english;
    english.options.languageId = QStringLiteral("0");
    ASSERT_TRUE(english.Generate(nullptr, true));
    EXPECT_EQ(english.Entry(0)->Sections()->FirstChild()->heading.text, QStringLiteral("Notes"));
}

} // namespace PluginTest
