// A language pack's facts file that claims two thousand million roles for a
// fact is read for the roles it holds, not looped over for each number.

#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"

#include "testing/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PacksFolder : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return packs; }
    QString ProgramLanguageFolder() override { return program; }
    QString packs;
    QString program;
};

// Catches the Roles count from the file driving the loop (two thousand
// million look-ups: the program hangs opening the pack).
TEST(LangCounts, RolesCountIsBoundedByTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PacksFolder sink;
    sink.program = QStringLiteral(LINDOREL_LANG_SOURCE);
    sink.packs = dir.filePath(QStringLiteral("Lang"));
    SetLangHostSink(&sink);
    LangReadLanguageTable();
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(sink.packs + QStringLiteral("/DEU/lang_main.qka"), "[lang]\nname=German\n");
    write(sink.packs + QStringLiteral("/DEU/lang_facts.qkf"),
          "[FCT-BIRT-IE]\nLabel=Geburt\n[FCT-BIRT-IE-ROLE]\nRoles=2000000000\nRole1=Mother\nRole2=Midwife\n");
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("DEU"), CQkLanguage::Marks(), false));
    ASSERT_TRUE(engine);
    const CQkLangFact *fact = engine->GetLangFact(QStringLiteral("FCT-BIRT-IE"));
    ASSERT_TRUE(fact);
    ASSERT_EQ(fact->roles.size(), 2u);
    EXPECT_EQ(fact->roles[1].name, QStringLiteral("Midwife"));
    engine.reset();
    SetLangHostSink(nullptr);
    LangReadLanguageTable();
}

} // namespace
