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

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Media paths of another machine ("C:\...", "\\server\..."): found by their
// name beside the database, then in the folder the user named, never below
// either and never by a name that climbs out; a path that is a file here is
// taken as it stands. What is brought in says what the record stores.
TEST(ImportMediaFiles, WindowsPathsAreFoundByNameBesideTheDatabaseThenInTheNamedFolder)
{
    QTemporaryDir dir;
    const QString db = dir.path() + QStringLiteral("/db"), search = dir.path() + QStringLiteral("/photos"),
                  media = dir.path() + QStringLiteral("/project/Media");
    for (const QString &folder : {db, search, media, db + QStringLiteral("/sub")})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteFile(db + QStringLiteral("/x.jpg"), "x"));
    ASSERT_TRUE(WriteFile(db + QStringLiteral("/sub/deep.jpg"), "d"));
    ASSERT_TRUE(WriteFile(search + QStringLiteral("/y.jpg"), "y"));
    ASSERT_TRUE(WriteFile(dir.path() + QStringLiteral("/secret.txt"), "s"));

    struct Case
    {
        QString path;
        QString search;
        QString found;   // empty: not found
    };
    const Case cases[] = {
        {QStringLiteral("C:\\Photos\\x.jpg"), QString(), db + QStringLiteral("/x.jpg")},
        {QStringLiteral("\\\\server\\share\\y.jpg"), search, search + QStringLiteral("/y.jpg")},
        {QStringLiteral("\\\\server\\share\\y.jpg"), QString(), QString()},
        {QStringLiteral("x.jpg"), QString(), db + QStringLiteral("/x.jpg")},            // relative, as it stands
        {QStringLiteral("C:\\Other\\deep.jpg"), QString(), QString()},                   // not below the folders
        {QStringLiteral("sub\\deep.jpg"), QString(), db + QStringLiteral("/sub/deep.jpg")},
        {QStringLiteral("C:\\Photos\\.."), QString(), QString()},
        {QStringLiteral("C:\\gone\\z.jpg"), search, QString()},
        {QStringLiteral("  "), search, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImportLocateMediaFile(c.path, db, c.search), c.found) << qPrintable(c.path);

    // Found by name and copied: the record names the copy; linked in place:
    // the record names the file found; not found: the database's text and a
    // line for the log.
    ImportedMediaFile copied = ImportBringMediaFile(QStringLiteral("C:\\Photos\\x.jpg"), db, QString(), true, media);
    EXPECT_TRUE(copied.found);
    EXPECT_TRUE(copied.problem.isEmpty());
    EXPECT_EQ(copied.path, QStringLiteral("Media/x.jpg"));
    EXPECT_TRUE(QFile::exists(media + QStringLiteral("/x.jpg")));
    ImportedMediaFile fromSearch =
        ImportBringMediaFile(QStringLiteral("\\\\server\\share\\y.jpg"), db, search, true, media);
    EXPECT_EQ(fromSearch.path, QStringLiteral("Media/y.jpg"));   // the named folder may be copied from
    ImportedMediaFile linked = ImportBringMediaFile(QStringLiteral("C:\\Photos\\x.jpg"), db, QString(), false, media);
    EXPECT_EQ(linked.path, db + QStringLiteral("/x.jpg"));
    ImportedMediaFile asGiven = ImportBringMediaFile(QStringLiteral("x.jpg"), db, QString(), false, media);
    EXPECT_EQ(asGiven.path, QStringLiteral("x.jpg"));
    ImportedMediaFile lost = ImportBringMediaFile(QStringLiteral("C:\\gone\\z.jpg"), db, search, true, media);
    EXPECT_FALSE(lost.found);
    EXPECT_EQ(lost.path, QStringLiteral("C:\\gone\\z.jpg"));
    EXPECT_EQ(lost.problem, QStringLiteral("Media file not found: C:\\gone\\z.jpg"));
    // A file outside the database's and the named folder is linked, not copied.
    ImportedMediaFile outside = ImportBringMediaFile(dir.path() + QStringLiteral("/secret.txt"), db, search, true, media);
    EXPECT_TRUE(outside.found);
    EXPECT_FALSE(outside.problem.isEmpty());
    EXPECT_FALSE(QFile::exists(media + QStringLiteral("/secret.txt")));
}
