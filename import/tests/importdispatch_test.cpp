// The import dispatch: the importer chosen by extension, the TMG messages,
// windows enabled again, and the closing message of the project dialog.

#include "import/importdispatch.h"

#include "core/startup.h"

#include <gtest/gtest.h>

namespace {

struct DispatchLog
{
    QString lastPath;
    int runs = 0;
    int result = CImporter::kNoResult;
    bool throwInRun = false;
};
DispatchLog g_dispatchLog;

class FakeImporter : public CImporter
{
public:
    int Run(const QString &path, bool copyMedia, ImportMediaFolderList *, const TmgImportOptions *) override
    {
        ++g_dispatchLog.runs;
        g_dispatchLog.lastPath = path;
        if (g_dispatchLog.throwInRun)
            throw 0;
        mediaNotFound = 2;
        mediaNotCopied = copyMedia ? 1 : 0;
        return g_dispatchLog.result;
    }
};

CImporter *MakeFakeImporter() { return new FakeImporter; }

class CountingImportHost : public CImportHostSink
{
public:
    void EnableWindow(void *, bool enable) override { depth += enable ? -1 : 1; }
    void EnableMainWindows(bool enable) override { depth += enable ? -1 : 1; }
    void ShowHelpTopic(const QString &topic) override { help = topic; }
    int depth = 0;
    QString help;
};

class ImportDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_dispatchLog = DispatchLog();
        for (int kind : {CImporter::kGenbox, CImporter::kRootsMagic, CImporter::kTmg})
            RegisterImporter(kind, MakeFakeImporter);
        SetImportHostSink(&m_host);
    }
    void TearDown() override
    {
        for (int kind : {CImporter::kGenbox, CImporter::kRootsMagic, CImporter::kTmg})
            RegisterImporter(kind, nullptr);
        SetImportHostSink(nullptr);
    }
    CountingImportHost m_host;
};

TEST_F(ImportDispatchTest, ExtensionChoosesTheImporterIgnoringCase)
{
    struct Case
    {
        const char *path;
        int kind;
    };
    const Case cases[] = {{"/x/Data.GDB", CImporter::kGenbox}, {"/x/Tree.RMG", CImporter::kRootsMagic},
                          {"/x/Tree.PJC", CImporter::kTmg},    {"/x/tree.tmg", CImporter::kTmg},
                          {"/x/tree.ged", -1},                 {"/x/noextension", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(ImporterKindForPath(QString::fromLatin1(c.path)), c.kind) << c.path;
}

TEST_F(ImportDispatchTest, UnknownFormatIsRefusedAndWindowsComeBack)
{
    CUtMessageScript messages;
    int notFound = -1, notCopied = -1;
    ImportFromOtherProgram(nullptr, QStringLiteral("/x/tree.ged"), nullptr, true, &notFound, &notCopied);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("Invalid file format for import in this context."));
    EXPECT_EQ(g_dispatchLog.runs, 0);
    EXPECT_EQ(m_host.depth, 0);
    // An importer that has not arrived yet is an invalid format too.
    RegisterImporter(CImporter::kRootsMagic, nullptr);
    ImportFromOtherProgram(&m_host, QStringLiteral("/x/tree.rmg"), nullptr, true, &notFound, &notCopied);
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_EQ(m_host.depth, 0);
}

TEST_F(ImportDispatchTest, TmgResultsGiveTheirMessages)
{
    struct Case
    {
        int result;
        const char *message;   // null: none
    };
    const Case cases[] = {
        {CImporter::kError, "An error occurred during import.  Import did not complete."},
        {CImporter::kCancelled, "Import cancelled before completion."},
        {CImporter::kCompleted, "Import has completed.  Please now carefully read the Help page"},
        {7, nullptr},
    };
    for (const Case &c : cases) {
        g_dispatchLog.result = c.result;
        m_host.help.clear();
        CUtMessageScript messages;
        int notFound = 0, notCopied = 0;
        ImportFromOtherProgram(&m_host, QStringLiteral("/x/p.tmg"), nullptr, true, &notFound, &notCopied);
        EXPECT_EQ(notFound, 2);
        EXPECT_EQ(notCopied, 1);
        if (c.message) {
            ASSERT_EQ(messages.Count(), 1);
            EXPECT_TRUE(messages.Texts()[0].startsWith(QLatin1String(c.message)));
        } else {
            EXPECT_EQ(messages.Count(), 0);
        }
        EXPECT_EQ(!m_host.help.isEmpty(), c.result == CImporter::kCompleted);
    }
    // Genbox and Roots Magic end without a message from the dispatch.
    CUtMessageScript messages;
    ImportFromOtherProgram(nullptr, QStringLiteral("/x/d.gdb"), nullptr, false, nullptr, nullptr);
    EXPECT_EQ(messages.Count(), 0);
}

TEST_F(ImportDispatchTest, ExceptionEndsTheImportQuietly)
{
    g_dispatchLog.throwInRun = true;
    CUtMessageScript messages;
    ImportFromOtherProgram(&m_host, QStringLiteral("/x/d.gdb"), nullptr, false, nullptr, nullptr);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(m_host.depth, 0);
}

TEST_F(ImportDispatchTest, PrepareAndClosingMessage)
{
    bool cancelled = false;
    EXPECT_TRUE(PrepareImportFromOtherProgram(nullptr, QStringLiteral("/x/t.rmg"), nullptr, &cancelled));
    EXPECT_EQ(ImportCompletionMessage(0, 0), QString());
    EXPECT_EQ(ImportCompletionMessage(2, 0), QStringLiteral("Import has completed.  2 media file(s) were not found."));
    EXPECT_EQ(ImportCompletionMessage(0, 3),
              QStringLiteral("Import has completed.  3 media file(s) could not be copied (in use in another application?)."));

    ImportMediaFolderList list;
    list.Add(QStringLiteral("PICS"), QStringLiteral("/media"), QStringLiteral("\"PICS\"a.jpg"));
    list.Add(QStringLiteral("DOCS"), QString(), QStringLiteral("\"DOCS\"b.pdf"));
    EXPECT_EQ(list.Head()->code, QStringLiteral("DOCS"));
    ASSERT_TRUE(list.Find(QStringLiteral("pics")));
    EXPECT_EQ(list.Find(QStringLiteral("pics"))->folder, QStringLiteral("/media"));
    EXPECT_EQ(list.Find(QStringLiteral("none")), nullptr);
}

} // namespace
