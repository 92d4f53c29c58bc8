// The phrase and format layer: a translated format is used only when it keeps
// the English format's conversions; cached words are filled once and handed
// out unmarked while the engine's mode is set; a null engine gives English.

#include "language/engine/langpackscript.h"
#include "language/engine/langphrases.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A pack script that answers QK_GetMiscellaneousText from a table.
class TableScript : public CLangPackScript
{
public:
    explicit TableScript(QHash<QString, QString> *table, int *calls) : m_table(table), m_calls(calls) {}
    void LangPackBegin(bool) override {}
    void LangPackEnd() override {}
    int GetMiscellaneousText(QString &text, int) override
    {
        ++*m_calls;
        auto it = m_table->find(text);
        if (it == m_table->end())
            return 2;
        text = *it;
        return 0;
    }
    bool GetAttributeValueText(QString &, int, bool *) override { return false; }
    bool GetPlaceText(QString &, bool, int, const QString *, bool *) override { return false; }
    bool GetDateText(bool, const CDateNode &, const QString &, QString &) override { return false; }
    bool GetAgeText(int, const CAgeValue &, bool, const QString &, QString &) override { return false; }
    bool GetAgeRangeText(int, int, int, bool, const QString &, QString &) override { return false; }
    bool GetFamilyText(bool, const QString &, bool, const QString &, bool, QString &) override { return false; }
    bool GetLifeDatesText(const CDateNode *, int, const CDateNode *, int, bool, bool, bool, QString &) override
    {
        return false;
    }
    bool GetNthItemAsText(int, const QString &, QString &) override { return false; }
    bool GetPersonText(QString &, bool, bool, int, const QString &, int, bool, QString &) override { return false; }
    bool GetSentenceTemplateWrapper(const QString &, const QString &format, const QString &, bool,
                                    QString &out) override
    {
        auto it = m_table->find(QStringLiteral("wrap:") + format);
        if (it == m_table->end())
            return false;
        out = *it;
        return true;
    }

private:
    QHash<QString, QString> *m_table;
    int *m_calls;
};

class TableFactory : public CLangPackScriptFactory
{
public:
    CLangPackScript *Load(CQkLanguage *, const QString &, const QString &) override
    {
        return new TableScript(&table, &calls);
    }
    QHash<QString, QString> table;
    int calls = 0;
};

class PhraseFolders : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return packs; }
    QString packs;
};

class LangPhrasesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folders.packs = m_dir.path();
        QDir().mkpath(m_dir.filePath(QStringLiteral("FRA")));
        QFile main(m_dir.filePath(QStringLiteral("FRA/lang_main.qka")));
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write("[lang]\nname=French\n");
        main.close();
        QFile script(m_dir.filePath(QStringLiteral("FRA/lang.qk_lua")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.close();
        SetLangHostSink(&m_folders);
        SetLangPackScriptFactory(&m_factory);
    }
    void TearDown() override
    {
        SetLangPackScriptFactory(nullptr);
        SetLangHostSink(nullptr);
    }
    std::unique_ptr<CQkLanguage> Engine(bool markMisc)
    {
        CQkLanguage::Marks marks;
        marks.misc = markMisc;
        std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), marks, false));
        EXPECT_TRUE(engine && engine->HasScript());
        return engine;
    }

    QTemporaryDir m_dir;
    PhraseFolders m_folders;
    TableFactory m_factory;
};

const QChar kMark(u'\u0004');

TEST(LangFormatSpecs, LettersAfterEachPercent)
{
    struct Case { const char *format; const char *letters; };
    const Case cases[] = {
        {"%s had the following children:", "s"},
        {"100%% of %s", "s"},         // "%%" is neither counted nor stops the search
        {"%s (%d)", "sd"},
        {"%d and %d", "dd"},
        {"%5d", "5"},                 // only the first character counts
        {"no conversions", ""},
        {"trailing %", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LangExtractFormatSpecs(QString::fromUtf8(c.format)), QString::fromUtf8(c.letters)) << c.format;
    EXPECT_EQ(LangExtractFormatSpecs(QStringLiteral("%s%s%s%s%s%s%s%s%s%s")).size(), 7);
    EXPECT_TRUE(LangFormatSpecsAre(QStringLiteral("%s: %d"), QStringLiteral("sd")));
    EXPECT_FALSE(LangFormatSpecsAre(QStringLiteral("%d: %s"), QStringLiteral("sd")));
}

TEST(LangPrintf, FormatsLikePrintf)
{
    EXPECT_EQ(LangPrintf(QStringLiteral("%s is %d%%"), {QStringLiteral("Ann"), 30}), QStringLiteral("Ann is 30%"));
    EXPECT_EQ(LangPrintf(QStringLiteral("[%03d]"), {7}), QStringLiteral("[007]"));
    EXPECT_EQ(LangPrintf(QStringLiteral("%s and %s"), {QStringLiteral("a")}), QStringLiteral("a and "));
}

TEST(LangPhrasesNoEngine, EnglishEverywhere)
{
    QString out;
    EXPECT_FALSE(LangFormatTranslated(QStringLiteral("%s had the following children:"), QStringLiteral("Ann"), &out,
                                      8, nullptr));
    EXPECT_EQ(out, QStringLiteral("Ann had the following children:"));
    EXPECT_FALSE(LangFormatTranslatedNumber(QStringLiteral("Marriage (%d)"), 2, &out, 0, nullptr));
    EXPECT_EQ(out, QStringLiteral("Marriage (2)"));
    EXPECT_TRUE(LangTranslateFormat(QStringLiteral("%s"), &out, 0, nullptr));
    LangChildrenIntro(&out, 1, QStringLiteral("John"), nullptr);
    EXPECT_EQ(out, QStringLiteral("  She and John had the following children:"));
    LangPartnerAgesPhrase(&out, QString(), QStringLiteral("aged 30"), nullptr);
    EXPECT_EQ(out, QStringLiteral("when aged 30"));
    LangPartnerAgesPhrase(&out, QStringLiteral("aged 31"), QStringLiteral("aged 30"), nullptr);
    EXPECT_EQ(out, QStringLiteral("when aged 31 and aged 30"));
    LangPartnerAgesPhrase(&out, QString(), QString(), nullptr);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(LangPhrasesTest, TranslatedFormatMustKeepItsConversions)
{
    struct Case
    {
        const char *format;
        const char *translation;   // null: none
        bool used;
        const char *expected;
    };
    const Case cases[] = {
        {"%s had the following children:", "%s a eu les enfants suivants", true,
         "Ann a eu les enfants suivants:"},
        {"%s had the following children:", "%d a eu les enfants suivants", false,
         "Ann had the following children:"},
        {"%s had the following children:", "Les enfants :", false, "Ann had the following children:"},
        {"%s had the following children:", "%s et %s", false, "Ann had the following children:"},
        {"%s had the following children:", nullptr, false, "Ann had the following children:"},
        {"100%% of %s", "100%% de %s", true, "100% de Ann"},
    };
    for (const Case &c : cases) {
        m_factory.table.clear();
        // The engine asks for a text without its final colon and puts it back.
        QString key = QString::fromUtf8(c.format);
        if (key.endsWith(u':'))
            key.chop(1);
        if (c.translation)
            m_factory.table.insert(key, QString::fromUtf8(c.translation));
        auto engine = Engine(false);
        QString out;
        EXPECT_EQ(LangFormatTranslated(QString::fromUtf8(c.format), QStringLiteral("Ann"), &out, 8, engine.get()),
                  c.used)
            << c.format << " / " << (c.translation ? c.translation : "-");
        EXPECT_EQ(out, QString::fromUtf8(c.expected));
    }
}

TEST_F(LangPhrasesTest, RefusedTranslationIsMarkedWhenMarkingIsOn)
{
    m_factory.table.insert(QStringLiteral("%s had the following children"), QStringLiteral("%d a eu"));
    auto engine = Engine(true);
    QString out;
    EXPECT_FALSE(LangFormatTranslated(QStringLiteral("%s had the following children:"), QStringLiteral("Ann"), &out,
                                      8, engine.get()));
    EXPECT_TRUE(out.startsWith(kMark));
    EXPECT_TRUE(out.contains(QStringLiteral("Ann had the following children:")));
    // In a non-zero mode nothing is marked.
    engine->mode = 1;
    EXPECT_FALSE(LangFormatTranslated(QStringLiteral("%s had the following children:"), QStringLiteral("Ann"), &out,
                                      8, engine.get()));
    EXPECT_EQ(out, QStringLiteral("Ann had the following children:"));
}

TEST_F(LangPhrasesTest, NumberFormats)
{
    struct Case
    {
        const char *format;
        const char *key;           // what the table translates
        const char *translation;
        bool used;
        const char *expected;
    };
    const Case cases[] = {
        {"Marriage (%d)", "Marriage (%d)", "Mariage (%d)", true, "Mariage (3)"},
        {"Marriage (%d)", "Marriage (%d)", "Mariage %d %d", false, "Marriage (3)"},   // "dd" refused
        {"Marriage (%d)", "Marriage", "Mariage", true, "Mariage (3)"},               // the stem alone
        {"Child %d", "Child", "Enfant", true, "Enfant 3"},
        {"Child no. %d.", "Child no.", "Enfant", false, "Child no. 3."},             // no known tail
        {"Marriage (%d)", "Other", "Autre", false, "Marriage (3)"},
    };
    for (const Case &c : cases) {
        m_factory.table.clear();
        m_factory.table.insert(QString::fromUtf8(c.key), QString::fromUtf8(c.translation));
        auto engine = Engine(false);
        QString out;
        EXPECT_EQ(LangFormatTranslatedNumber(QString::fromUtf8(c.format), 3, &out, 0, engine.get()), c.used)
            << c.format << " / " << c.translation;
        EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.format;
    }
}

TEST_F(LangPhrasesTest, TwoArgumentFormatsAndPlainTranslation)
{
    m_factory.table.insert(QStringLiteral("%s (%d)"), QStringLiteral("%s [%d]"));
    m_factory.table.insert(QStringLiteral("%s and %s"), QStringLiteral("%s et %d"));
    m_factory.table.insert(QStringLiteral("%s of %s"), QStringLiteral("%s de %s"));
    auto engine = Engine(false);
    QString out;
    EXPECT_TRUE(LangFormatTranslatedSD(QStringLiteral("%s (%d)"), QStringLiteral("a"), 2, &out, 0, engine.get()));
    EXPECT_EQ(out, QStringLiteral("a [2]"));
    EXPECT_FALSE(LangFormatTranslatedSS(QStringLiteral("%s and %s"), QStringLiteral("a"), QStringLiteral("b"), &out,
                                        0, engine.get()));
    EXPECT_EQ(out, QStringLiteral("a and b"));
    EXPECT_TRUE(LangTranslateFormat(QStringLiteral("%s of %s"), &out, 0, engine.get()));
    EXPECT_EQ(out, QStringLiteral("%s de %s"));
    EXPECT_FALSE(LangTranslateFormat(QStringLiteral("%s and %s"), &out, 0, engine.get()));
    EXPECT_EQ(out, QStringLiteral("%s and %s"));
    EXPECT_FALSE(LangTranslateFormat(QStringLiteral("untranslated %s"), &out, 0, engine.get()));
    EXPECT_EQ(out, QStringLiteral("untranslated %s"));
}

TEST_F(LangPhrasesTest, CachedPhrasesAreAskedOnceAndUnmarkedInAMode)
{
    m_factory.table.insert(QStringLiteral("son of"), QStringLiteral("fils de"));
    m_factory.table.insert(QStringLiteral("she"), QStringLiteral("elle"));
    auto engine = Engine(true);
    QString out;
    engine->GetChildOfPhrase(0, &out);
    EXPECT_EQ(out, QStringLiteral("fils de"));
    const int calls = m_factory.calls;
    engine->GetChildOfPhrase(0, &out);
    EXPECT_EQ(m_factory.calls, calls);   // the cache answers
    engine->GetChildOfPhrase(7, &out);
    EXPECT_TRUE(out.startsWith(kMark));   // "child of" untranslated, marked in mode 0
    engine->GetPronoun(1, &out, true);
    EXPECT_EQ(out, QStringLiteral("elle"));

    engine->GetAndWord(&out, true, true);
    EXPECT_TRUE(out.startsWith(u' ') && out.endsWith(u' '));
    EXPECT_TRUE(out.contains(kMark));
    engine->mode = 1;
    engine->GetAndWord(&out, true, true);
    EXPECT_EQ(out, QStringLiteral(" and "));   // the mark taken off out
    engine->mode = 0;
    engine->GetAndWord(&out, false, false);
    EXPECT_TRUE(out.startsWith(kMark));        // the cache kept it
    {
        CLangModeGuard guard(engine.get(), 4);
        EXPECT_EQ(engine->mode, 4u);
    }
    EXPECT_EQ(engine->mode, 0u);

    LangChildrenIntro(&out, 1, QStringLiteral("Jean"), engine.get());
    EXPECT_TRUE(out.startsWith(QStringLiteral("  Elle")));
}

TEST_F(LangPhrasesTest, WithoutAScriptTheCachesHoldEnglish)
{
    QFile::remove(m_dir.filePath(QStringLiteral("FRA/lang.qk_lua")));
    SetLangPackScriptFactory(nullptr);
    CQkLanguage::Marks marks;
    marks.misc = true;
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), marks, false));
    ASSERT_TRUE(engine);
    QString out;
    engine->GetAndWord(&out, true, true);
    EXPECT_EQ(out, QStringLiteral(" and "));
    engine->GetWhenWord(&out, true);
    EXPECT_EQ(out, QStringLiteral("when "));
}

TEST(LangWrapFormats, MakeSplitAndAngleBrackets)
{
    QString out, before, after;
    LangMakeWrapFormat(&out, QStringLiteral("at 5% "), QStringLiteral(" %"));
    EXPECT_EQ(out, QStringLiteral("at 5%% %s %%"));
    LangSplitWrapFormat(out, &before, &after);
    EXPECT_EQ(before, QStringLiteral("at 5% "));
    EXPECT_EQ(after, QStringLiteral(" %"));
    LangMakeWrapFormatFromParts(&out, QStringLiteral("<in [PLACE]>"), 1, 3, 10, 0);
    EXPECT_EQ(out, QStringLiteral("in %s"));
    LangAngleBracketText(&out, QStringLiteral("x <in [P]> y"), 2, -1);
    EXPECT_EQ(out, QStringLiteral("in [P]"));
    LangAngleBracketText(&out, QStringLiteral("x <in [P]> y"), 0, -1);
    EXPECT_TRUE(out.isEmpty());
}

} // namespace
