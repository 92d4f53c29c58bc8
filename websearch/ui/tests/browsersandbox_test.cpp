// The browser engine's sandbox and the root user: run as root the program
// switches the sandbox off before the engine starts (else the engine refuses
// and the program quits without a word); otherwise, and when the user chose
// for himself, the setting is left alone.

#include "websearch/ui/browserhost.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

class SandboxVariable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_had = qEnvironmentVariableIsSet(kName);
        m_saved = qgetenv(kName);
        qunsetenv(kName);
    }
    void TearDown() override
    {
        if (m_had)
            qputenv(kName, m_saved);
        else
            qunsetenv(kName);
    }
    static constexpr const char *kName = "QTWEBENGINE_DISABLE_SANDBOX";
    bool m_had = false;
    QByteArray m_saved;
};

} // namespace

TEST_F(SandboxVariable, RootSwitchesTheSandboxOffOthersLeaveItAlone)
{
    EXPECT_FALSE(CQkWebView2::PrepareSandbox(false));
    EXPECT_FALSE(qEnvironmentVariableIsSet(kName)) << "an ordinary user keeps the sandbox";

    EXPECT_TRUE(CQkWebView2::PrepareSandbox(true));
    EXPECT_EQ(qgetenv(kName), QByteArray("1"));

    qputenv(kName, "0");
    EXPECT_FALSE(CQkWebView2::PrepareSandbox(true)) << "the user's own setting wins";
    EXPECT_EQ(qgetenv(kName), QByteArray("0"));
}
