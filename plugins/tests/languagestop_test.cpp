// A language pack's script function that never returns (a hostile or broken
// pack) no longer hangs the program: after a second the main windows are
// disabled as for a plugin run, the running window's Stop ends the call, and
// the usual question about the failing function follows. Quick calls are not
// touched.

#include "plugins_fixture.h"

#include "plugins/host/pluginlanguage.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"

namespace PluginTest {

namespace {

class LoopPackSink : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return packs; }
    QString packs;
};

} // namespace

class LanguageStopTest : public PluginFixture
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
        main.write("[lang]\nname=French\n");
        main.close();
        QFile script(pack + QStringLiteral("/lang.qk_lua"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("--[[\n@title: Loop pack\n@type: language\n]]\n"
                     "function QK_GetMiscellaneousText(s, flags)\n"
                     "  if s == 'Loop' then while true do end end\n"
                     "  if s == 'Notes' then return 'Remarques' end\n"
                     "end\n");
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

    LoopPackSink m_langHost;
};

// Catches a pack function called without the stop hook: the endless loop
// hangs the program with no way to stop it.
TEST_F(LanguageStopTest, EndlessPackFunctionIsStopped)
{
    std::unique_ptr<CQkLanguage> engine(CQkLanguage::Create(QStringLiteral("FRA"), CQkLanguage::Marks(), true));
    ASSERT_TRUE(engine);
    QString text = QStringLiteral("Notes");
    EXPECT_TRUE(engine->TranslateMiscText(text));
    EXPECT_EQ(text, QStringLiteral("Remarques"));
    EXPECT_EQ(m_host.responsiveCalls, 0) << "a quick call is left alone";

    int disabledWhileStopped = 0;
    m_host.onResponsive = [this, &disabledWhileStopped] {
        disabledWhileStopped = m_host.disabledDepth;
        RequestPluginStop();
    };
    CUtMessageScript messages({kIdNo});
    text = QStringLiteral("Loop");
    EXPECT_FALSE(engine->TranslateMiscText(text));
    EXPECT_EQ(text, QStringLiteral("Loop"));
    EXPECT_GT(m_host.responsiveCalls, 0);
    EXPECT_EQ(disabledWhileStopped, 1) << "the main windows were disabled while events were served";
    EXPECT_EQ(m_host.disabledDepth, 0);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0],
              QStringLiteral("Error in plugin function \"QK_GetMiscellaneousText\".  Stop calling plugin?"));
    // Not silenced (No): the pack still answers.
    text = QStringLiteral("Notes");
    EXPECT_TRUE(engine->TranslateMiscText(text));
    EXPECT_EQ(text, QStringLiteral("Remarques"));
}

} // namespace PluginTest
