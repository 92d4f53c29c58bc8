// Add Missing Citation Text: the program texts of the source templates'
// formats and of the generic formats that the pack leaves untranslated, and
// the values of the templates' list fields, become new miscellaneous items
// once; a second run adds nothing; a pack that cannot be read fails.

#include "language/ui/langmissingtext.h"

#include "language/engine/langpackscript.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"

#include "model/datamodel.h"
#include "model/tree/datatree.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "testing/gedcomtest.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A pack script that knows the texts of its table; every other text is
// untranslated.
class MissingTableScript : public CLangPackScript
{
public:
    explicit MissingTableScript(const QHash<QString, QString> *table) : m_table(table) {}
    void LangPackBegin(bool) override {}
    void LangPackEnd() override {}
    int GetMiscellaneousText(QString &text, int) override
    {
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
    bool GetSentenceTemplateWrapper(const QString &, const QString &, const QString &, bool, QString &) override
    {
        return false;
    }

private:
    const QHash<QString, QString> *m_table;
};

class MissingFactory : public CLangPackScriptFactory
{
public:
    CLangPackScript *Load(CQkLanguage *, const QString &, const QString &) override
    {
        return new MissingTableScript(&table);
    }
    QHash<QString, QString> table;
};

class MissingFolders : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return packs; }
    QString packs;
};

// The application's citation sink as far as this needs it: the generic
// formats, and literal texts translated through the engine.
class MissingCitations : public CSourceCitationSink
{
public:
    QString GenericSourceFormat(int index) override
    {
        static const char *const formats[] = {"Letter from {%SOUR.AUTH%}", "Letter", "Correspondence, {%SOUR.AUTH%}"};
        return index >= 0 && index < 3 ? QString::fromLatin1(formats[index]) : QString();
    }
    QString FormatCitationText(const CSrcRec *, const QString &, int, void *) override { return QString(); }
    QString TranslateMiscText(void *language, const QString &text) override
    {
        QString copy = text;
        if (language)
            static_cast<CQkLanguage *>(language)->TranslateMiscText(copy, 0, false);
        return copy;
    }
    QString EscapeMarkup(const QString &text) override { return text; }
    const CRecordNode *AutoCitationSource() override { return nullptr; }
};

class NoSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

class LangMissingText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(&m_sink));
        ASSERT_EQ(LindorelTest::ReadTestGedcom(
                      "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
                      "0 @T1@ _SRCT\n1 NAME Parish Register\n1 _FOOT Parish register of {Parish}, entry {Entry}\n"
                      "1 _SFOOT Register, {Parish}\n1 _BIBL Parish registers\n"
                      "0 TRLR\n",
                      QStringLiteral("templates.ged")),
                  0);
        auto *srt = dynamic_cast<CSrtRec *>(FindRecordById(int(RecordKind::SourceTemplate), 1));
        ASSERT_NE(srt, nullptr);
        SrtFieldDefinition list;
        list.name = QStringLiteral("Kind");
        list.code = QStringLiteral("Kind");
        list.prompt = QStringLiteral("Baptism|Burial| Marriage |a\\|b||");
        list.type = SrtFieldKind::Enum;
        ASSERT_NE(srt->AddFieldDefFromDefinition(list), nullptr);

        m_folders.packs = m_dir.path();
        QDir().mkpath(m_dir.filePath(QStringLiteral("FRA")));
        QFile main(m_dir.filePath(QStringLiteral("FRA/lang_main.qka")));
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write("[lang]\nname=French\n");
        main.close();
        QFile script(m_dir.filePath(QStringLiteral("FRA/lang.qk_lua")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.close();
        m_factory.table.insert(QStringLiteral("Register"), QStringLiteral("Registre"));
        m_factory.table.insert(QStringLiteral("Letter"), QStringLiteral("Lettre"));
        SetLangHostSink(&m_folders);
        SetLangPackScriptFactory(&m_factory);
        SetSourceCitationSink(&m_citations);
    }
    void TearDown() override
    {
        SetSourceCitationSink(nullptr);
        SetLangPackScriptFactory(nullptr);
        SetLangHostSink(nullptr);
        FreeDataModel();
    }

    QTemporaryDir m_dir;
    NoSink m_sink;
    MissingFolders m_folders;
    MissingFactory m_factory;
    MissingCitations m_citations;
};

TEST(LangValueList, SplitOnBarsWithEscapes)
{
    struct Case
    {
        const char *list;
        QStringList values;
    };
    const Case cases[] = {{"a|b", {QStringLiteral("a"), QStringLiteral("b")}},
                          {" a | b |", {QStringLiteral("a"), QStringLiteral("b")}},
                          {"a\\|b|c", {QStringLiteral("a|b"), QStringLiteral("c")}},
                          {"x\\\\", {QStringLiteral("x\\")}},
                          {"||", {}},
                          {"", {}}};
    for (const Case &c : cases)
        EXPECT_EQ(LangSplitValueList(QString::fromLatin1(c.list)), c.values) << c.list;
}

TEST_F(LangMissingText, UntranslatedTextsAndListValuesAddedOnce)
{
    QList<CLangTransItem> items = {{QStringLiteral("Burial"), QStringLiteral("Inhumation"), QString()},
                                   {QStringLiteral("Baptism"), QStringLiteral("Baptême"), QStringLiteral("FEMALE")}};
    bool failed = true;
    const int added = LangAddMissingCitationText(QStringLiteral("FRA"), items, &failed);
    EXPECT_FALSE(failed);
    QStringList froms;
    for (int i = 2; i < items.size(); ++i) {
        froms.append(items[i].from);
        EXPECT_TRUE(items[i].to.isEmpty());
        EXPECT_TRUE(items[i].special.isEmpty());
    }
    EXPECT_EQ(added, froms.size());
    // The templates' untranslated literals (footnote, short footnote,
    // bibliography) and the generic formats'.
    for (const char *text : {"Parish register of", "entry", "Parish registers", "Letter from", "Correspondence"})
        EXPECT_TRUE(froms.contains(QString::fromLatin1(text))) << text << " in " << froms.join(u'|').toStdString();
    // Translated texts are not added, nor a value already an item without a
    // special case; one with a special case does not count.
    for (const char *text : {"Register", "Letter", "Burial"})
        EXPECT_FALSE(froms.contains(QString::fromLatin1(text))) << text;
    for (const char *text : {"Baptism", "Marriage", "a|b"})
        EXPECT_TRUE(froms.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(froms.count(QStringLiteral("Parish register of")), 1);
    EXPECT_FALSE(froms.contains(QString()));

    // A second run finds nothing new.
    EXPECT_EQ(LangAddMissingCitationText(QStringLiteral("FRA"), items, &failed), 0);
    EXPECT_FALSE(failed);
    // A pack that is not there fails.
    EXPECT_EQ(LangAddMissingCitationText(QStringLiteral("XYZ"), items, &failed), 0);
    EXPECT_TRUE(failed);
}

} // namespace
