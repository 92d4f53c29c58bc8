// Language-pack scripts: the engine asks a pack's lang.qk_lua for its
// translations, and a report generated with the pack uses its phrases and
// date formats.

#include "plugins_fixture.h"

#include "plugins/host/pluginlanguage.h"

#include "language/engine/langphrases.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"
#include "model/facts/factsentence.h"
#include "model/facts/facttype.h"
#include "model/records/famrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/records/indrec.h"
#include "model/values/agevalue.h"
#include "model/values/datenode.h"
#include "model/dates/datedisplay.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "report/tests/sectiontext.h"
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
    "function QK_GetAgeText(kind, age, flag, name) return kind .. ':' .. type(age) .. ':' .. tostring(flag) .. ':' .. name end\n"
    "function QK_GetAgeRangeText(kind, lo, hi, flag, name) return kind .. ' ' .. lo .. '-' .. hi .. ' ' .. name end\n"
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

    // Replaces the pack's script by one of the given functions (UTF-8).
    void WritePackScript(const QByteArray &functions)
    {
        QFile script(m_langHost.packs + QStringLiteral("/FRA/lang.qk_lua"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("\xEF\xBB\xBF--[[\n@title: Test\n@type: language\n]]\n" + functions);
    }
    // Replaces the records by those of a GEDCOM text.
    void ReadRecords(const QByteArray &gedcom)
    {
        ClearRecordTree();
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomBytes(gedcom, QStringLiteral("test.ged"), options, &result);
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


// A report in the pack's language labels facts by the pack's fact
// definitions and marks, when its options ask for it, what the pack left
// untranslated: fact labels in the language-variant colour, headings and
// row labels in the miscellaneous colour. The marks become highlight tags
// of the markup; no marker character is left in it.
TEST_F(LanguagePackTest, ReportLabelsFactsInThePackLanguageAndMarksWhatIsMissing)
{
    RegisterStandardReportKinds();
    CDataNode *john = CDataNode::GetRecordRoot(0)->GetFirstChild();
    CDataNode *birth = john->FindChildByTag(QStringLiteral("BIRT"));
    ASSERT_TRUE(birth && birth->GetFieldType() && birth->GetFieldType()->FactType());
    QFile facts(m_langHost.packs + QStringLiteral("/FRA/lang_facts.qkf"));
    ASSERT_TRUE(facts.open(QIODevice::WriteOnly));
    facts.write(("[" + birth->GetFieldType()->FactType()->GetKey() + "]\nLabel=Naissance\n").toUtf8());
    facts.close();

    auto generate = [&](bool marks, const QString &languageId) {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(0, QStringLiteral("Lang"), kRptCustom, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        if (!report)
            return QString();
        report->options.languageId = languageId;
        for (bool &m : report->options.untranslatedMarkers)
            m = marks;
        report->SetSingleSubject(dynamic_cast<CRecordNode *>(john));
        EXPECT_TRUE(report->Generate(nullptr, true));
        QString text;
        if (report->EntryCount() > 0)
            RptCollectSectionText(report->Entry(0)->Sections(), text);
        return text;
    };

    const QString marked = generate(true, QStringLiteral("FRA"));
    EXPECT_TRUE(marked.contains(QStringLiteral("\n<row>Naissance|"))) << marked.toStdString();
    EXPECT_FALSE(marked.contains(QStringLiteral("<row>Birth|")));
    // Death has no definition in the pack: the English label, marked.
    EXPECT_TRUE(marked.contains(QStringLiteral("<row><dh=\"99FF99\">Death</dh>|"))) << marked.toStdString();
    // An untranslated row label and a heading, marked as program texts.
    EXPECT_TRUE(marked.contains(QStringLiteral("<dh=\"FFCCFF\">Spouse:</dh>|"))) << marked.toStdString();
    EXPECT_TRUE(marked.contains(QStringLiteral("\n#1 <dh=\"FFCCFF\">Individual Events and Attributes</dh>")));
    // The entry heading is the person's name: no program text, never marked.
    EXPECT_TRUE(marked.startsWith(QStringLiteral("\n#0 ")));
    EXPECT_FALSE(marked.section(u'\n', 1, 1).contains(QStringLiteral("<dh=")));
    EXPECT_FALSE(marked.contains(QChar(4)));

    // Without the options' marks the texts stay as they are, the pack's
    // labels still used.
    const QString plain = generate(false, QStringLiteral("FRA"));
    EXPECT_TRUE(plain.contains(QStringLiteral("\n<row>Naissance|")));
    EXPECT_TRUE(plain.contains(QStringLiteral("<row>Death|")));
    EXPECT_FALSE(plain.contains(QStringLiteral("<dh=")));
    // Untranslated: the program's own labels, never marked.
    const QString english = generate(true, QStringLiteral("0"));
    EXPECT_TRUE(english.contains(QStringLiteral("<row>Birth|")));
    EXPECT_FALSE(english.contains(QStringLiteral("<dh=")));
}


// A descendants narrative in the pack's language: the facts are told by the
// pack's sentence templates with its pronouns, dates and places; a fact the
// pack has no template for is told in English and highlighted as such.
TEST_F(LanguagePackTest, NarrativeSentencesComeFromThePack)
{
    RegisterStandardReportKinds();
    const QString pack = m_langHost.packs + QStringLiteral("/FRA");
    QFile script(pack + QStringLiteral("/lang.qk_lua"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("\xEF\xBB\xBF--[[\n@title: Sentences\n@type: language\n]]\n"
                 "local words = { he = 'il', she = 'elle', they = 'ils', ['and'] = 'et', his = 'son', her = 'sa' }\n"
                 "function QK_GetMiscellaneousText(s, flags) return words[s] end\n"
                 "function QK_GetDateText(kind, date, format) return 'en ' .. date:GetDisplayText() end\n"
                 "function QK_GetPlaceText(s, flag, prep, extra) return (prep == 'IN' and '\xC3\xA0 ' or '') .. s, false end\n"
                 "function QK_GetLifeDatesText(d1, k1, d2, k2)\n"
                 "  return k1 .. ' ' .. (d1 and d1:GetDisplayText() or '') .. ' / ' .. k2\n"
                 "end\n"
                 "function QK_GetSentenceTemplateWrapper(inner, format, value, flag)\n"
                 "  if format == 'au jour %s' then return 'le jour %s' end\n"
                 "  if format == 'vers %s' then return 'vers %d' end\n"
                 "end\n");
    script.close();
    CDataNode *john = CDataNode::GetRecordRoot(0)->GetFirstChild();
    const auto key = [&](CDataNode *owner, const char *tag) {
        CDataNode *fact = owner->FindChildByTag(QLatin1String(tag));
        EXPECT_TRUE(fact && fact->GetFieldType() && fact->GetFieldType()->FactType()) << tag;
        return fact && fact->GetFieldType()->FactType() ? fact->GetFieldType()->FactType()->GetKey() : QString();
    };
    CDataNode *family = CDataNode::GetRecordRoot(1)->GetFirstChild();
    QFile facts(pack + QStringLiteral("/lang_facts.qkf"));
    ASSERT_TRUE(facts.open(QIODevice::WriteOnly));
    facts.write(("[" + key(john, "BIRT") + "]\nLabel=Naissance\nTemplate={individual} est n\xC3\xA9 <au jour {date}> <vers {place}>\n"
                 "[" + key(family, "MARR") + "]\nTemplate={couple} se sont mari\xC3\xA9s <{date}>\n")
                    .toUtf8());
    facts.close();

    auto generate = [&](const QString &languageId, bool marks, bool datesWithNames = false) {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(8, QStringLiteral("Descendants"), kRptCustom, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        if (!report)
            return QString();
        report->options.languageId = languageId;
        report->options.includeSources = false;
        report->options.flags[RptFlag::DatesWithNames] = datesWithNames;
        report->options.flags[RptFlag::RecordIds] = false;
        for (bool &m : report->options.untranslatedMarkers)
            m = marks;
        report->SetSingleSubject(dynamic_cast<CRecordNode *>(john));
        EXPECT_TRUE(report->Generate(nullptr, true));
        QString text;
        if (report->EntryCount() > 0)
            RptCollectSectionText(report->Entry(0)->Sections(), text);
        return text;
    };
    const QString french = generate(QStringLiteral("FRA"), true);
    SCOPED_TRACE(french.toStdString());
    // The words around a value in an optional part come from the pack's
    // wrapper; one with the wrong conversion is refused.
    EXPECT_TRUE(french.contains(QStringLiteral(" est n\u00e9 le jour en 1850 vers \u00e0 London, England.")));
    EXPECT_FALSE(french.contains(QStringLiteral("was born")));
    // The couple: the pack's pronoun and "and", its template and date.
    EXPECT_TRUE(french.contains(QStringLiteral("Il et <rec=")));
    EXPECT_TRUE(french.contains(QStringLiteral(" se sont mari\u00e9s en 1875.")));
    EXPECT_FALSE(french.contains(QStringLiteral("were married")));
    // The death has no template in the pack: English, highlighted, with the
    // pack's pronoun, date and place.
    EXPECT_TRUE(french.contains(QStringLiteral("<dh=\"99FF99\">Il died en 12 January 1910 (age 59-60).</dh>")));
    EXPECT_FALSE(french.contains(QChar(4)));

    // Without the marks the English sentence is not highlighted; without a
    // language everything is English.
    const QString unmarked = generate(QStringLiteral("FRA"), false);
    EXPECT_TRUE(unmarked.contains(QStringLiteral("Il died en 12 January 1910 (age 59-60).")));
    EXPECT_FALSE(unmarked.contains(QStringLiteral("<dh=")));
    // Life dates with the names: the pack's text of the birth and death dates.
    const QString dated = generate(QStringLiteral("FRA"), true, true);
    EXPECT_TRUE(dated.contains(QStringLiteral("\"John SMITH\",text></b> (BIRTH 1850 / DEATH)"))) << dated.toStdString();
    EXPECT_TRUE(dated.contains(QStringLiteral("(BIRTH 3 May 1850 / )"))) << dated.toStdString();
    EXPECT_TRUE(generate(QStringLiteral("0"), true, true).contains(QStringLiteral("\"John SMITH\",text></b> (1850-1910)")));
    const QString english = generate(QStringLiteral("0"), true);
    EXPECT_TRUE(english.contains(QStringLiteral(" was born in 1850 in London, England.")));
    EXPECT_TRUE(english.contains(QStringLiteral("He and <rec=")));
    EXPECT_FALSE(english.contains(QStringLiteral("<dh=")));
}

namespace {

// A pack script that notes how it is asked for ages and answers with a fixed text.
class AgeRecordingScript : public CLangPackScript
{
public:
    struct Call
    {
        QString function;
        int form = -1;
        CAgeValue age;
        int minimum = 0, maximum = 0;
        bool flag = false;
        QString name;
    };
    void LangPackBegin(bool) override {}
    void LangPackEnd() override {}
    int GetMiscellaneousText(QString &, int) override { return 2; }
    bool GetAttributeValueText(QString &, int, bool *translated) override
    {
        *translated = false;
        return true;
    }
    bool GetPlaceText(QString &, bool, int, const QString *, bool *) override { return false; }
    bool GetDateText(bool, const CDateNode &, const QString &, QString &) override { return false; }
    bool GetAgeText(int form, const CAgeValue &age, bool flag, const QString &name, QString &out) override
    {
        Call call;
        call.function = QStringLiteral("QK_GetAgeText");
        call.form = form;
        call.age = age;
        call.flag = flag;
        call.name = name;
        calls->push_back(call);
        out = answer;
        return true;
    }
    bool GetAgeRangeText(int form, int minimum, int maximum, bool flag, const QString &name, QString &out) override
    {
        Call call;
        call.function = QStringLiteral("QK_GetAgeRangeText");
        call.form = form;
        call.minimum = minimum;
        call.maximum = maximum;
        call.flag = flag;
        call.name = name;
        calls->push_back(call);
        out = answer;
        return true;
    }
    bool GetFamilyText(bool, const QString &, bool, const QString &, bool, QString &) override { return false; }
    bool GetLifeDatesText(const CDateNode *, int, const CDateNode *, int, bool, bool, bool, QString &) override
    {
        return false;
    }
    bool GetNthItemAsText(int, const QString &, QString &) override { return false; }
    bool GetPersonText(QString &, bool, bool, int, const QString &, int, bool, QString &) override { return false; }
    bool GetSentenceTemplateWrapper(const QString &, const QString &, const QString &, bool, QString &) override
    {
        return false;
    }

    std::vector<Call> *calls = nullptr;
    QString answer;
};

class AgeRecordingFactory : public CLangPackScriptFactory
{
public:
    CLangPackScript *Load(CQkLanguage *, const QString &, const QString &) override
    {
        auto *script = new AgeRecordingScript;
        script->calls = &calls;
        script->answer = answer;
        return script;
    }
    std::vector<AgeRecordingScript::Call> calls;
    QString answer = QStringLiteral("worded");
};

} // namespace

// Catches a recorded age going to the pack in the wrong form (kind, unset
// parts), a computed age asking for the wrong kind of wording, and ages
// worded when the caller said not to compute.
TEST_F(LanguagePackTest, AgesGoToThePackAsRecordedOrComputedFromTheBirth)
{
    AgeRecordingFactory factory;
    SetLangPackScriptFactory(&factory);
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine && engine->HasScript());

    // A recorded age, as a field value: the adjective form, flag set.
    CDataNode *john = CDataNode::GetRecordRoot(0)->GetFirstChild();
    CDataNode *death = john->FindChildByTag(QStringLiteral("DEAT"));
    ASSERT_TRUE(death);
    CDataNode *age = death->AddChildOfType(3007, false, nullptr, false, false);
    ASSERT_TRUE(age);
    ASSERT_TRUE(age->SetFromGedcomValue(QStringLiteral("< 30y 6m")));
    QString out;
    engine->GetValueText(*age, &out, false, false);
    EXPECT_EQ(out, QStringLiteral("worded"));
    ASSERT_EQ(factory.calls.size(), 1u);
    EXPECT_EQ(factory.calls[0].function, QStringLiteral("QK_GetAgeText"));
    EXPECT_EQ(factory.calls[0].form, 2);
    EXPECT_TRUE(factory.calls[0].flag);
    EXPECT_EQ(factory.calls[0].age.kind, CAgeValue::KindYounger);
    EXPECT_EQ(factory.calls[0].age.years, 30);
    EXPECT_EQ(factory.calls[0].age.months, 6);
    EXPECT_EQ(factory.calls[0].age.days, CAgeValue::kUnsetDays);
    EXPECT_EQ(engine->GetValueTextBuf(*age, &out, 100), 6);
    EXPECT_EQ(out, QStringLiteral("worded"));

    // Computed from Mary's birth (3 May 1850) at a date.
    auto *mary = dynamic_cast<CIndRec *>(john->GetNextSibling());
    ASSERT_TRUE(mary);
    struct Case
    {
        const char *date;
        const char *function;
        int kind, years, minimum, maximum;
    };
    const Case cases[] = {
        {"1 JUN 1850", "QK_GetAgeText", CAgeValue::KindInfant, CAgeValue::kUnsetYears, 0, 0},
        {"3 MAY 1880", "QK_GetAgeText", CAgeValue::KindAge, 30, 0, 0},
        {"1880", "QK_GetAgeRangeText", 0, 0, 29, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        factory.calls.clear();
        CDateNode date;
        ASSERT_TRUE(date.SetFromGedcomValue(QString::fromLatin1(c.date)));
        EXPECT_TRUE(engine->GetAgeText(0, nullptr, &date, mary, false, true, false, &out));
        ASSERT_EQ(factory.calls.size(), 1u);
        const AgeRecordingScript::Call &call = factory.calls[0];
        EXPECT_EQ(call.function, QString::fromLatin1(c.function));
        EXPECT_EQ(call.form, 0);
        EXPECT_TRUE(call.name.contains(QStringLiteral("Mary"))) << call.name.toStdString();
        if (call.function == QLatin1String("QK_GetAgeText")) {
            EXPECT_EQ(call.age.kind, c.kind);
            EXPECT_EQ(call.age.years, c.years);
        } else {
            EXPECT_EQ(call.minimum, c.minimum);
            EXPECT_EQ(call.maximum, c.maximum);
        }
    }
    // Not computed when asked not to, or without an individual; no name unless asked.
    factory.calls.clear();
    CDateNode date;
    ASSERT_TRUE(date.SetFromGedcomValue(QStringLiteral("3 MAY 1880")));
    EXPECT_FALSE(engine->GetAgeText(1, nullptr, &date, mary, false, true, true, &out));
    EXPECT_FALSE(engine->GetAgeText(1, nullptr, &date, nullptr, false, true, false, &out));
    EXPECT_TRUE(factory.calls.empty());
    EXPECT_TRUE(engine->GetAgeText(1, nullptr, &date, mary, true, false, false, &out));
    ASSERT_EQ(factory.calls.size(), 1u);
    EXPECT_TRUE(factory.calls[0].name.isEmpty());
    EXPECT_TRUE(factory.calls[0].flag);

    // A pack that words nothing leaves the field's own text.
    engine.reset();
    factory.answer.clear();
    engine.reset(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine);
    engine->GetValueText(*age, &out, false, false);
    EXPECT_EQ(out, QStringLiteral("< 30y 6m"));
    SetLangPackScriptFactory(nullptr);
    RegisterPluginServices();
}

// Catches the pack script not receiving an age object or the range numbers.
TEST_F(LanguagePackTest, PackScriptWordsAgesAndRanges)
{
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine);
    auto *mary = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->GetFirstChild()->GetNextSibling());
    ASSERT_TRUE(mary);
    CDateNode date;
    ASSERT_TRUE(date.SetFromGedcomValue(QStringLiteral("1880")));
    QString out;
    ASSERT_TRUE(engine->GetAgeText(0, nullptr, &date, mary, false, false, false, &out));
    EXPECT_EQ(out, QStringLiteral("SENTENCE 29-30 "));
    ASSERT_TRUE(date.SetFromGedcomValue(QStringLiteral("3 MAY 1880")));
    ASSERT_TRUE(engine->GetAgeText(1, nullptr, &date, mary, true, false, false, &out));
    EXPECT_EQ(out, QStringLiteral("ADVERB:userdata:true:"));
    ASSERT_TRUE(engine->GetAgeYearsText(40, false, &out));
    EXPECT_EQ(out, QStringLiteral("ADJECTIVE:userdata:false:"));
}

// Catches the buffer form marking texts, not asking for places while the pack
// is the project's own language, or writing past its size; and facts not
// summarised by the pack's label (a fact field holds no value of its own: its
// summary is its label).
TEST_F(LanguagePackTest, BufferFormAndFactSummaries)
{
    CDataNode *john = CDataNode::GetRecordRoot(0)->GetFirstChild();
    CDataNode *birth = john->FindChildByTag(QStringLiteral("BIRT"));
    CDataNode *death = john->FindChildByTag(QStringLiteral("DEAT"));
    ASSERT_TRUE(birth && death);
    CDataNode *place = birth->FindChildByTag(QStringLiteral("PLAC"));
    ASSERT_TRUE(place);

    m_langHost.project = QStringLiteral("FRA");
    std::unique_ptr<CQkLanguage> inactive(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(inactive && inactive->IsInactive());
    QString out;
    inactive->GetValueText(*place, &out, true, true);
    EXPECT_EQ(out, QStringLiteral("London, England"));
    EXPECT_EQ(inactive->GetValueTextBuf(*place, &out, 1000), 17);
    EXPECT_EQ(out, QStringLiteral("\u00e0 London, England"));
    EXPECT_EQ(inactive->GetValueTextBuf(*place, &out, 5), 4);
    EXPECT_EQ(out, QStringLiteral("\u00e0 Lo"));
    EXPECT_EQ(inactive->GetValueTextBuf(*place, &out, 0), 0);
    EXPECT_TRUE(out.isEmpty());
    m_langHost.project.clear();

    // A fact without a definition in the pack: its label is marked in the
    // field text when asked, never in the buffer form.
    CQkLanguage::Marks marks;
    marks.factLangVar = true;
    marks.misc = true;
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), marks, true));
    ASSERT_TRUE(engine);
    engine->GetValueText(*death, &out, true, true);
    EXPECT_TRUE(out.startsWith(QChar(4))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Death")));
    engine->GetValueTextBuf(*death, &out, 100);
    EXPECT_EQ(out, QStringLiteral("Death"));
    EXPECT_EQ(LangFactSummaryText(*death, nullptr), QStringLiteral("Death"));

    // With the pack's label, and a value translated as an attribute value.
    const QString key = death->GetFieldType()->FactType()->GetKey();
    QFile facts(m_langHost.packs + QStringLiteral("/FRA/lang_facts.qkf"));
    ASSERT_TRUE(facts.open(QIODevice::WriteOnly));
    facts.write(("[" + key + "]\nLabel=Deces\n").toUtf8());
    facts.close();
    engine.reset(CQkLanguage::Create(QStringLiteral("FRA"), marks, true));
    ASSERT_TRUE(engine);
    engine->GetValueText(*death, &out, true, true);
    EXPECT_EQ(out, QStringLiteral("Deces"));
    EXPECT_EQ(LangFactSummaryText(*death, engine.get()), QStringLiteral("Deces"));
    EXPECT_EQ(engine->GetValueTextBuf(*death, &out, 100), 5);
}

// Catches a language pack's script getting the full standard libraries: a
// pack only formats text, so nothing that starts programs, writes files,
// loads native code or precompiled chunks is there; reading and the rest
// of the libraries stay.
TEST_F(LanguagePackTest, PackScriptsRunWithoutWhatStartsProgramsOrWritesFiles)
{
    QFile script(m_langHost.packs + QStringLiteral("/FRA/lang.qk_lua"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    const QByteArray written = QFile::encodeName(m_dir.filePath(QStringLiteral("written.txt")));
    const QByteArray readable = QFile::encodeName(m_langHost.packs + QStringLiteral("/FRA/lang_main.qka"));
    script.write("local seen = {}\n"
                 "local function add(v) seen[#seen + 1] = tostring(v) end\n"
                 "add(os.execute) add(io.popen) add(package.loadlib) add(os.remove) add(os.exit)\n"
                 "add(io.open('" + written + "', 'w'))\n"
                 "add(load(string.dump(function() return 1 end)))\n"
                 "add(io.open('" + readable + "', 'r') ~= nil) add(os.date ~= nil) add(string.format('%d', 7))\n"
                 "add(load('return 5')())\n"
                 "function QK_GetMiscellaneousText(s) if s == 'probe' then return table.concat(seen, ',') end end\n");
    script.close();
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->HasScript());
    QString text = QStringLiteral("probe");
    engine->TranslateMiscText(text);
    EXPECT_EQ(text, QStringLiteral("nil,nil,nil,nil,nil,nil,nil,true,true,7,5"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(written)));
    engine->LangPackEnd();
}


// Catches a family fact's {their ages} staying English (or empty) in a pack's
// language: each side worded by the pack's age text with its he/she flag, or
// the name of partners linked the same way, joined by the pack's "when" and
// "and"; a side the pack does not word keeps the program's English.
TEST_F(LanguagePackTest, PartnerAgesAtAFamilyFactInThePackLanguage)
{
    WritePackScript("local words = { when = 'quand', ['and'] = 'et' }\n"
                    "function QK_GetMiscellaneousText(s, flags) return words[s] end\n"
                    "function QK_GetAgeText(kind, age, flag, name)\n"
                    "  if name == 'Max HART' then return nil end\n"
                    "  return (name ~= '' and name or (flag and 'il' or 'elle')) .. ' avait ' .. age:GetYears()\n"
                    "end\n");
    ReadRecords("0 HEAD\n1 CHAR UTF-8\n"
                "0 @I1@ INDI\n1 NAME Tom /Reed/\n1 SEX M\n1 FAMS @F1@\n"
                "0 @I2@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 FAMS @F1@\n"
                "0 @I3@ INDI\n1 NAME Sam /Cole/\n1 SEX M\n1 FAMS @F2@\n"
                "0 @I4@ INDI\n1 NAME Max /Hart/\n1 SEX M\n1 BIRT\n2 DATE 1 MAR 1875\n1 FAMS @F2@\n"
                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1 JUN 1880\n2 HUSB\n3 AGE 30y\n2 WIFE\n3 AGE 25y\n"
                "0 @F2@ FAM\n1 HUSB @I3@\n1 HUSB @I4@\n1 MARR\n2 DATE 1 JUN 1900\n2 HUSB\n3 AGE 40y\n"
                "0 TRLR\n");
    CDataNode *first = CDataNode::GetRecordRoot(1)->GetFirstChild();
    ASSERT_TRUE(first && first->GetNextSibling());
    const CDataNode *couple = first->FindChild(RecTypeId::Marr);
    const CDataNode *husbands = first->GetNextSibling()->FindChild(RecTypeId::Marr);
    ASSERT_TRUE(couple && husbands);

    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine);
    QString out;
    LangPartnerAgesPhrase(&out, *couple, true, engine.get());
    EXPECT_EQ(out, QStringLiteral("quand il avait 30 et elle avait 25"));
    // Two husbands are named; the second's age, computed from his birth, is
    // one the pack does not word.
    LangPartnerAgesPhrase(&out, *husbands, true, engine.get());
    EXPECT_EQ(out, QStringLiteral("quand Sam COLE avait 40 et Max HART was 25"));
    LangPartnerAgesPhrase(&out, *husbands, false, engine.get());
    EXPECT_EQ(out, QStringLiteral("quand Sam COLE avait 40"));
    LangPartnerAgesPhrase(&out, *couple, true, nullptr);
    EXPECT_EQ(out, QStringLiteral("when he was 30 and she was 25"));
    // The sentence builder asks for them through the engine; the couple is
    // joined by the pack's "and".
    const std::unique_ptr<CSentenceLanguage> words = LangSentenceLanguage(engine.get());
    const QString sentence = FactSentence(couple, nullptr, words.get());
    EXPECT_TRUE(sentence.startsWith(QStringLiteral("Tom REED et Ann LEE "))) << sentence.toStdString();
    EXPECT_TRUE(sentence.endsWith(QStringLiteral(" quand il avait 30 et elle avait 25."))) << sentence.toStdString();
    engine->LangPackEnd();
}

// Catches family names and couple texts staying English with a report's
// engine: the pack's family text (QK_GetFamilyText, "Family of" asked as the
// long form), and, for the couple, the pack's "and" and role phrase; a pack
// without a family text keeps the program's English name.
TEST_F(LanguagePackTest, FamilyNamesAndCouplesInThePackLanguage)
{
    auto *family = dynamic_cast<CFamRec *>(CDataNode::GetRecordRoot(1)->GetFirstChild());
    ASSERT_TRUE(family);
    std::unique_ptr<CQkLanguage> fixture(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(fixture);
    QString out;
    family->GetDisplayName(out, false, false, false, false, true, fixture.get());
    EXPECT_EQ(out, QStringLiteral("Family of John SMITH and Mary JONES"));
    family->GetCoupleText(out, false, nullptr, fixture.get());
    EXPECT_EQ(out, QStringLiteral("John SMITH et Mary JONES"));
    fixture->LangPackEnd();

    WritePackScript("local words = { ['and'] = 'et', ['his partner'] = 'son partenaire' }\n"
                    "function QK_GetMiscellaneousText(s, flags) return words[s] end\n"
                    "function QK_GetFamilyText(hasFirst, first, hasSecond, second, shortForm)\n"
                    "  local names = (hasFirst and first or '?') .. ' et ' .. (hasSecond and second or '?')\n"
                    "  return shortForm and names or ('Famille de ' .. names)\n"
                    "end\n");
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine);
    const struct
    {
        bool excludeSecond, lowerCase, familyOf;
        const char *text;
    } cases[] = {
        {false, false, true, "Famille de John SMITH et Mary JONES"},
        {false, true, true, "famille de John SMITH et Mary JONES"},
        {true, false, false, "John SMITH et ?"},
    };
    for (const auto &c : cases) {
        family->GetDisplayName(out, false, c.excludeSecond, c.lowerCase, false, c.familyOf, engine.get());
        EXPECT_EQ(out, QString::fromUtf8(c.text));
    }
    // Without an engine: English.
    family->GetDisplayName(out, false, false, false, false, true, nullptr);
    EXPECT_EQ(out, QStringLiteral("Family of John SMITH and Mary JONES"));
    // A lone partner with the role phrase.
    ReadRecords("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Tom /Reed/\n1 SEX M\n1 FAMS @F1@\n"
                "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
    auto *lone = dynamic_cast<CFamRec *>(CDataNode::GetRecordRoot(1)->GetFirstChild());
    ASSERT_TRUE(lone);
    lone->GetCoupleText(out, true, nullptr, engine.get());
    EXPECT_EQ(out, QStringLiteral("Tom REED et son partenaire"));
    lone->GetCoupleText(out, true, nullptr, nullptr);
    EXPECT_EQ(out, QStringLiteral("Tom REED and his partner"));
    engine->LangPackEnd();
}

// Catches a person's texts staying English with a report's engine: the life
// dates, the age at a fact and the known-as formats worded by the pack (a
// woman's in the feminine), "[unnamed person]" and the "and" between other
// names translated; and a report in the pack's language showing the pack's
// ages in its fact rows.
TEST_F(LanguagePackTest, PersonTextsInThePackLanguage)
{
    RegisterStandardReportKinds();
    WritePackScript("local words = { ['and'] = 'et', ['[unnamed person]'] = '[sans nom]',\n"
                    "  ['(known as %s)'] = '(dit %s)', ['(also known as %s)'] = '(aussi %s)' }\n"
                    "function QK_GetMiscellaneousText(s, flags)\n"
                    "  if s == '(known as %s)' and flags and flags.bFemale then return '(dite %s)' end\n"
                    "  return words[s]\n"
                    "end\n"
                    "function QK_GetLifeDatesText(d1, k1, d2, k2, female, emptyDash)\n"
                    "  return (d1 and ('n\xC3\xA9 ' .. d1:GetDisplayText()) or '') .. (d2 and (' mort ' .. d2:GetDisplayText()) or '')\n"
                    "end\n"
                    "function QK_GetAgeRangeText(kind, lo, hi, flag, name) return '\xC3\xA2g\xC3\xA9 de ' .. lo .. '-' .. hi .. ' ans' end\n"
                    "function QK_GetDateText(kind, date, format) return kind .. ' le ' .. date:GetDisplayText() end\n");
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine && engine->HasScript());
    auto *john = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->GetFirstChild());
    ASSERT_TRUE(john);
    EXPECT_EQ(john->GetLifeDatesText(true, false, 512, engine.get()), QStringLiteral("n\u00e9 1850 mort 12 January 1910"));
    EXPECT_EQ(john->GetLifeDatesText(true, false, 512, nullptr), QStringLiteral("1850-1910"));
    QString age;
    john->GetAgeText(age, john->FindChild(RecTypeId::Deat), 0, false, false, true, false, engine.get());
    EXPECT_EQ(age, QStringLiteral(" (\u00e2g\u00e9 de 59-60 ans)"));
    // A date field's display text, and a date-time value's.
    const auto *death = dynamic_cast<const CDateNode *>(john->FindChild(RecTypeId::Deat)->FindDate());
    ASSERT_TRUE(death);
    QString date;
    EXPECT_EQ(death->GetDisplayText(date, false, 7, engine.get()), QStringLiteral("PREDICATE le 12 January 1910"));
    EXPECT_EQ(death->GetDisplayText(date, false, 7, nullptr), QStringLiteral("12 January 1910"));
    EXPECT_EQ(FormatDateForDisplay(date, -18526.0, -1, engine.get()), QStringLiteral("PREDICATE le 10 April 1849"));
    // A report in the pack's language: the dates and ages in its fact rows.
    QString error;
    std::unique_ptr<CNewReport> report(CreateReport(0, QStringLiteral("Lang"), kRptCustom, 0, 0, error));
    ASSERT_TRUE(report) << error.toStdString();
    report->options.languageId = QStringLiteral("FRA");
    report->options.flags[RptFlag::AgesIfKnown] = true;
    report->SetSingleSubject(john);
    ASSERT_TRUE(report->Generate(nullptr, true));
    QString text;
    RptCollectSectionText(report->Entry(0)->Sections(), text);
    EXPECT_TRUE(text.contains(QStringLiteral("(\u00e2g\u00e9 de 59-60 ans)"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("(age 59-60)")));
    EXPECT_TRUE(text.contains(QStringLiteral("PREDICATE le 12 January 1910"))) << text.toStdString();

    ReadRecords("0 HEAD\n1 CHAR UTF-8\n"
                "0 @I1@ INDI\n1 NAME Tom /Reed/\n2 _USED Tommy\n1 NAME Thomas /Reed/\n1 NAME Tam /Reid/\n1 SEX M\n"
                "0 @I2@ INDI\n1 NAME Ann /Lee/\n2 _USED Nan\n1 SEX F\n"
                "0 @I3@ INDI\n1 SEX F\n0 TRLR\n");
    CDataNode *tom = CDataNode::GetRecordRoot(0)->GetFirstChild();
    ASSERT_TRUE(tom && tom->GetNextSibling() && tom->GetNextSibling()->GetNextSibling());
    DisplayNameOptions o;
    o.alsoKnownAs = true;
    QString name;
    static_cast<CIndRec *>(tom)->GetDisplayName(name, o, engine.get());
    EXPECT_EQ(name, QStringLiteral("Tom REED (aussi Thomas REED et Tam REID)"));
    static_cast<CIndRec *>(tom)->GetDisplayName(name, o, nullptr);
    EXPECT_EQ(name, QStringLiteral("Tom REED (also known as Thomas REED and Tam REID)"));
    o.alsoKnownAs = false;
    o.knownAs = true;
    const struct
    {
        CDataNode *person;
        const char *text;
    } cases[] = {{tom, "Tom REED (dit Tommy)"}, {tom->GetNextSibling(), "Ann LEE (dite Nan)"},
                 {tom->GetNextSibling()->GetNextSibling(), "[sans nom]"}};
    for (const auto &c : cases) {
        static_cast<CIndRec *>(c.person)->GetDisplayName(name, o, engine.get());
        EXPECT_EQ(name, QString::fromUtf8(c.text));
    }
    engine->LangPackEnd();
}

} // namespace PluginTest
