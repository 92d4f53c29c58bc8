// The diagram's engine: its "Language Id", else the preference; "0" or
// nothing gives none; of the marks only the notes' one is taken.

#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"

#include "prefs/prefvalues.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DiagramFolders : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return packs; }
    QString packs;
};

TEST(LangDiagramEngine, LanguageIdThenPreferenceAndTheNotesMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *code : {"FRA", "DEU"}) {
        QDir().mkpath(dir.filePath(QString::fromLatin1(code)));
        QFile main(dir.filePath(QString::fromLatin1(code) + QStringLiteral("/lang_main.qka")));
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write("[lang]\nname=x\n");
    }
    DiagramFolders folders;
    folders.packs = dir.path();
    SetLangHostSink(&folders);
    const QString savedPref = Prefs::outputLanguageId;
    struct Case
    {
        const char *languageId, *preference;
        bool markNotes;
        const char *code;   // empty: no engine
    };
    const Case cases[] = {{"FRA", "", true, "FRA"},  {"FRA", "DEU", false, "FRA"}, {"", "DEU", false, "DEU"},
                          {"0", "DEU", false, ""},   {"", "", false, ""},          {"ITA", "", false, ""},
                          {" DEU ", "", true, "DEU"}};
    for (const Case &c : cases) {
        Prefs::outputLanguageId = QString::fromLatin1(c.preference);
        std::unique_ptr<CQkLanguage> engine(
            LangCreateForDiagram(QString::fromLatin1(c.languageId), c.markNotes));
        SCOPED_TRACE(c.languageId);
        if (!*c.code) {
            EXPECT_EQ(engine, nullptr);
            continue;
        }
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->Code(), QString::fromLatin1(c.code));
        const CQkLanguage::Marks &marks = engine->GetMarks();
        EXPECT_EQ(marks.notesEtc, c.markNotes);
        EXPECT_FALSE(marks.misc || marks.attr || marks.plugin || marks.factLangVar || marks.sentenceOverride);
        engine->LangPackEnd();
    }
    Prefs::outputLanguageId = savedPref;
    SetLangHostSink(nullptr);
}

} // namespace
