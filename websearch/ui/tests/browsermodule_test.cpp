#include "websearch/ui/tests/wsfixture.h"

#include "websearch/ui/browserhost.h"
#include "websearch/ui/browsermodule.h"
#include "websearch/ui/websearchdlg.h"

#include <QFileInfo>
#include <QTest>

namespace WsModuleTests {

class BrowserModuleTest : public ::testing::Test
{
protected:
    void TearDown() override { WsTest::UseBuiltBrowserModule(); }

    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir folder;
};

// The module lies where the program looks first: beside the program (the
// build puts both in one folder, as an installation puts the program in bin
// and the module in the library folder, the second place).
TEST_F(BrowserModuleTest, TheProgramLooksBesideItselfThenInItsLibraryFolder)
{
    const QStringList candidates = BrowserModule::Candidates("/opt/lindorel/bin/");
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(candidates[0], "/opt/lindorel/bin/lindorel_webengine.so");
    EXPECT_TRUE(candidates[1].startsWith("/opt/lindorel/lib")) << qPrintable(candidates[1]);
    EXPECT_TRUE(candidates[1].endsWith("/lindorel/lindorel_webengine.so")) << qPrintable(candidates[1]);
#ifdef LINDOREL_WEBENGINE_MODULE
    EXPECT_EQ(BrowserModule::Candidates(LINDOREL_PROGRAM_DIR).first(), QFileInfo(LINDOREL_WEBENGINE_MODULE).absoluteFilePath())
        << "the build does not put the module where the program looks";
#endif
}

// A module that is missing, is no library, or is of another build leaves the
// browser unavailable with a message naming the file and the reason; nothing
// of it is called.
TEST_F(BrowserModuleTest, MissingBrokenOrForeignModulesAreRefusedWithTheReason)
{
    struct Case { QString file; const char *reason; };
    const Case cases[] = {
        {folder.filePath("missing/lindorel_webengine.so"), "is not there"},
        {Write("lindorel_webengine.so", "not a library\n"), "does not load"},
        {QStringLiteral(LINDOREL_OTHER_VERSION_MODULE), "is of another version"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.file));
        BrowserModule::SetCandidatesForTesting({c.file});
        EXPECT_FALSE(CQkWebView2::IsBrowserAvailable());
        EXPECT_TRUE(BrowserModule::ErrorMessage().contains(c.file)) << qPrintable(BrowserModule::ErrorMessage());
        EXPECT_TRUE(BrowserModule::ErrorMessage().contains(c.reason)) << qPrintable(BrowserModule::ErrorMessage());
        EXPECT_TRUE(BrowserModule::LoadedPath().isEmpty());
        QWidget parent;
        EXPECT_EQ(BrowserModule::CreatePage(&parent, nullptr, QString()), nullptr);

        // The host of such a run stays empty and never becomes ready.
        CQkWebView2 host;
        host.Navigate("file:///page.html");
        EXPECT_TRUE(host.CreateBrowser(QRect(0, 0, 100, 100), &parent));
        QTest::qWait(20);
        EXPECT_FALSE(host.IsReady());
        EXPECT_EQ(host.PendingAddress(), "file:///page.html");
        EXPECT_FALSE(host.Reload());
    }
}

TEST_F(BrowserModuleTest, LoadsTheFirstUsableCandidateOnce)
{
#ifndef LINDOREL_WEBENGINE_MODULE
    GTEST_SKIP() << "built without the embedded browser module";
#else
    const QString broken = Write("broken.so", "not a library\n");
    BrowserModule::SetCandidatesForTesting({folder.filePath("missing.so"), broken, LINDOREL_WEBENGINE_MODULE});
    ASSERT_TRUE(CQkWebView2::IsBrowserAvailable()) << qPrintable(BrowserModule::ErrorMessage());
    EXPECT_EQ(BrowserModule::LoadedPath(), LINDOREL_WEBENGINE_MODULE);
    EXPECT_TRUE(BrowserModule::ErrorMessage().isEmpty());
    // The answer is kept: the files are not looked at again.
    QFile::remove(broken);
    EXPECT_TRUE(BrowserModule::Load());
#endif
}

} // namespace WsModuleTests
