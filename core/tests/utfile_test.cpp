#include "core/utfile.h"

#include "core/startup.h"
#include "core/uttime.h"
#include "core/utpath.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class UtFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString path(const QString &rel) const { return dir.filePath(rel); }

    void write(const QString &rel, const QByteArray &data = "x")
    {
        const QString p = path(rel);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }

    QByteArray read(const QString &rel) const
    {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// Records the calls a long operation makes and cancels after a number of steps.
class RecordingProgress : public CUtProgressSink
{
public:
    int total = -1;
    int steps = 0;
    int cancelAfter = -1;
    void SetTotal(int t) override { total = t; }
    void StepIt() override { ++steps; }
    bool PumpMessages() override { return true; }
    bool IsCancelled() const override { return cancelAfter >= 0 && steps >= cancelAfter; }
};

TEST_F(UtFile, ExistenceAndFolders)
{
    write("a/b.txt");
    EXPECT_TRUE(UtFileExists(path("a/b.txt")));
    EXPECT_TRUE(UtFileExists(path("a")));
    EXPECT_FALSE(UtFileExists(path("a/none")));
    EXPECT_FALSE(UtFileExists(QString()));
    EXPECT_TRUE(UtFolderExists(path("a")));
    EXPECT_FALSE(UtFolderExists(path("a/b.txt")));
    EXPECT_FALSE(UtFolderExists(QString()));
    // A stored Windows-style relative path with backslashes still reaches the file.
    EXPECT_TRUE(UtFileExists(path("a") + "\\b.txt"));
    EXPECT_TRUE(UtCreateFolderPath(path("x/y/z")));
    EXPECT_TRUE(UtFolderExists(path("x/y/z")));
    EXPECT_TRUE(UtCreateFolderPath(path("x/y/z"))); // already there
    EXPECT_FALSE(UtCreateFolderPath(path("a/b.txt/sub"))); // a file in the way
    EXPECT_TRUE(UtFolderHasFiles(path("a")));
    EXPECT_FALSE(UtFolderHasFiles(path("x"))); // only a sub-folder
}

// Copies overwrite, clear the read-only mark unless asked, and never destroy the source.
TEST_F(UtFile, CopyFile_OverwriteReadOnlyAndSelf)
{
    write("src.txt", "new");
    write("dst.txt", "old");
    QFile::setPermissions(path("src.txt"), QFile::ReadOwner);
    EXPECT_TRUE(UtCopyFile(path("src.txt"), path("dst.txt"), false));
    EXPECT_EQ(read("dst.txt"), QByteArray("new"));
    EXPECT_TRUE(QFile::permissions(path("dst.txt")) & QFile::WriteOwner);
    EXPECT_TRUE(UtCopyFile(path("src.txt"), path("kept.txt"), true));
    EXPECT_FALSE(QFile::permissions(path("kept.txt")) & QFile::WriteOwner);

    EXPECT_FALSE(UtCopyFile(path("src.txt"), path("src.txt"), false));
    EXPECT_EQ(read("src.txt"), QByteArray("new"));
    EXPECT_FALSE(UtCopyFile(path("missing"), path("dst.txt"), false));
    EXPECT_EQ(read("dst.txt"), QByteArray("new"));
    EXPECT_FALSE(UtFileExists(path("dst.txt.~qkcopy")));
}

// Numbered copies: "name (N).ext" counting from 2.
TEST_F(UtFile, UniqueNames_CountFromTwo)
{
    write("f/photo.jpg");
    write("f/photo (2).jpg");
    QString p = path("f/photo.jpg");
    EXPECT_TRUE(UtMakeUniqueFileName(&p, false));
    EXPECT_EQ(p, path("f/photo (3).jpg"));
    QString noExt = path("f/README");
    EXPECT_TRUE(UtMakeUniqueFileName(&noExt, false));
    EXPECT_EQ(noExt, path("f/README (2)"));
    QString reuse = path("f/photo.jpg");
    EXPECT_TRUE(UtMakeUniqueFileName(&reuse, true));
    EXPECT_EQ(reuse, path("f/photo (2).jpg")); // deletable: deleted and reused
    EXPECT_FALSE(UtFileExists(path("f/photo (2).jpg")));

    QString longName = path("f/" + QString(300, 'n') + ".txt");
    EXPECT_TRUE(UtMakeUniqueFileName(&longName, false));
    EXPECT_EQ(QFileInfo(longName).fileName(), QString(240, 'n') + " (2).txt");
}

TEST_F(UtFile, CopyFileUnique_KeepsExistingAndMakesFolder)
{
    write("src.txt", "one");
    QString dst = path("new/folder/copy.txt");
    EXPECT_TRUE(UtCopyFileUnique(path("src.txt"), &dst));
    EXPECT_EQ(dst, path("new/folder/copy.txt"));
    write("src.txt", "two");
    dst = path("new/folder/copy.txt");
    EXPECT_TRUE(UtCopyFileUnique(path("src.txt"), &dst));
    EXPECT_EQ(dst, path("new/folder/copy (2).txt"));
    EXPECT_EQ(read("new/folder/copy.txt"), QByteArray("one"));
    EXPECT_EQ(read("new/folder/copy (2).txt"), QByteArray("two"));
}

// Temporary names carry the "~qk" prefix and never clash with an existing file.
TEST_F(UtFile, TempNames_PrefixExtensionAndNoStrays)
{
    const QStringList before = QDir(QDir::tempPath()).entryList({"~qk*"}, QDir::Files);
    QString t = UtGetTempFileName();
    ASSERT_FALSE(t.isEmpty());
    EXPECT_TRUE(QFileInfo(t).fileName().startsWith("~qk"));
    EXPECT_TRUE(t.endsWith(".tmp"));
    EXPECT_TRUE(QFileInfo(t).isFile());
    QString g = UtGetTempFileName("ged");
    ASSERT_FALSE(g.isEmpty());
    EXPECT_TRUE(g.endsWith(".ged"));
    EXPECT_TRUE(QFileInfo(g).isFile());
    QFile::remove(t);
    QFile::remove(g);
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({"~qk*"}, QDir::Files), before);

    QString inFolder;
    EXPECT_TRUE(UtGetTempFileNameInFolder(path("data.ged"), &inFolder, "", false, false));
    EXPECT_EQ(QFileInfo(inFolder).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(inFolder).isFile());
    EXPECT_TRUE(UtGetTempFileNameInFolder(dir.path(), &inFolder, "", false, true));
    EXPECT_FALSE(QFileInfo::exists(inFolder));

    CUtMessageScript script;
    EXPECT_FALSE(UtGetTempFileNameInFolder(path("no/such/x.ged"), &inFolder, "Save", true, true));
    EXPECT_TRUE(inFolder.isEmpty());
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Captions().at(0), QString("Save"));

    QString folder;
    ASSERT_TRUE(UtCreateTempFolder(&folder));
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("QK"));
    EXPECT_TRUE(QDir(folder).isEmpty());
    QDir().rmdir(folder);
}

TEST_F(UtFile, BackupFileName_BakOrTemporary)
{
    QString out;
    EXPECT_TRUE(UtGetBackupFileName(path("tree.ged"), &out, "Backup"));
    EXPECT_EQ(out, path("tree.ged.bak"));
    write("tree.ged.bak");
    EXPECT_TRUE(UtGetBackupFileName(path("tree.ged"), &out, "Backup"));
    EXPECT_TRUE(QFileInfo(out).fileName().startsWith("~qk"));
    EXPECT_EQ(QFileInfo(out).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}

TEST_F(UtFile, RemoveAndRename_WithRetries)
{
    write("a.txt", "A");
    int retries = 0;
    EXPECT_TRUE(UtRenameFileRetry(path("a.txt"), path("b.txt"), 2, 1, &retries));
    EXPECT_EQ(retries, 0);
    EXPECT_EQ(read("b.txt"), QByteArray("A"));
    EXPECT_FALSE(UtRenameFileRetry(path("a.txt"), path("c.txt"), 2, 1, &retries));
    EXPECT_EQ(retries, 2);
    EXPECT_TRUE(UtRemoveFileRetry(path("b.txt"), 3, 1, &retries));
    EXPECT_FALSE(TryRemoveFile(path("b.txt")));
    retries = 0;
    EXPECT_FALSE(UtRemoveFileRetry(path("b.txt"), 1, 1, &retries));
    EXPECT_EQ(retries, 1);
    UtDeleteFile(path("b.txt")); // swallowed
    EXPECT_FALSE(TryRemoveFile(dir.path())); // never a folder
    write("d/x.txt");
    EXPECT_TRUE(TryRenameFile(path("d"), path("e")));
    EXPECT_TRUE(UtFileExists(path("e/x.txt")));
}

// Listings: caseless wildcards, sorted caselessly, extension stripped, "." entries skipped.
TEST_F(UtFile, Listings)
{
    write("q/beta.QKQ");
    write("q/Alpha.qkq");
    write("q/gamma.qkq.bak");
    write("q/note.txt");
    write("q/.hidden.qkq");
    QDir().mkpath(path("q/Sub.qkq"));
    QDir().mkpath(path("q/.git"));
    QDir().mkpath(path("q/aFolder"));

    QStringList files;
    UtListFiles(&files, path("q/*.qkq"), ".qkq", true);
    EXPECT_EQ(files, (QStringList{".hidden", "Alpha", "beta"}));
    files.clear();
    UtListFiles(&files, path("q/*.qkq"), "qkq", false);
    EXPECT_EQ(files, (QStringList{".hidden", "Alpha", "beta", "Sub"}));

    QStringList folders;
    UtListFolders(&folders, path("q/*"));
    EXPECT_EQ(folders, (QStringList{"aFolder", "Sub.qkq"}));

    QStringList found;
    UtFindFiles(&found, path("q/*.*"), false);
    EXPECT_TRUE(found.contains(".") && found.contains(".."));
    EXPECT_EQ(found.size(), 10);
    found.clear();
    UtFindFiles(&found, path("q/*.txt"), true);
    EXPECT_EQ(found, QStringList{"note.txt"});

    EXPECT_EQ(UtCountFilesInFolder(path("q"), false), 5);
    write("q/Sub.qkq/inner.txt");
    EXPECT_EQ(UtCountFilesInFolder(path("q"), true), 6);
    EXPECT_EQ(UtCountFilesInFolder(path("none"), true), -1);
}

TEST(UtFileWildcard, Table)
{
    struct Case { const char *name; const char *pattern; bool match; };
    const Case cases[] = {
        {"a.qkq", "*.qkq", true},   {"A.QKQ", "*.qkq", true},  {"a.qkqx", "*.qkq", false},
        {"abc", "a?c", true},       {"ac", "a?c", false},      {"noext", "*.*", true},
        {"x.y.z", "*.z", true},     {"PB-INDI.qkdata", "PB-*.qkdata", true},
        {"", "*", true},            {"abc", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(UtMatchesWildcard(c.name, c.pattern), c.match);
    }
}

// Deleting files keeps folders; the tree delete honours depth and never follows links.
TEST_F(UtFile, DeleteFilesAndTrees)
{
    write("t/a.tmp");
    write("t/b.txt");
    write("t/s1/c.tmp");
    write("t/s1/s2/d.tmp");
    write("outside/keep.tmp");
    QFile::link(path("outside"), path("t/link"));
    UtDeleteFilesInFolder(path("t"), "*.TMP");
    EXPECT_FALSE(UtFileExists(path("t/a.tmp")));
    EXPECT_TRUE(UtFileExists(path("t/b.txt")));
    EXPECT_TRUE(UtFileExists(path("t/s1/c.tmp")));

    UtDeleteFolderTree(path("t"), "*.tmp", 1, true);
    EXPECT_FALSE(UtFileExists(path("t/s1/c.tmp")));
    EXPECT_TRUE(UtFileExists(path("t/s1/s2/d.tmp"))); // below the depth
    EXPECT_TRUE(UtFolderExists(path("t/s1")));         // not empty
    EXPECT_TRUE(UtFileExists(path("outside/keep.tmp")));

    UtDeleteFolderTree(path("t"), QString(), -1, true);
    EXPECT_FALSE(UtFolderExists(path("t/s1")));
    EXPECT_TRUE(UtFolderExists(path("t")));
    EXPECT_TRUE(UtFileExists(path("outside/keep.tmp")));

    // Short paths ("/", "C:\") are never emptied.
    UtDeleteFilesInFolder("/", "*");
    UtDeleteFolderTree("C:\\", "*", -1, true);
}

TEST_F(UtFile, CopyFolder_RecurseProgressCancelAndExclusions)
{
    write("src/a.txt", "a");
    write("src/b.txt", "b");
    write("src/Cache/c.dat", "c");
    write("src/Log Files/l.txt", "l");
    QFile::setPermissions(path("src/a.txt"), QFile::ReadOwner);

    RecordingProgress progress;
    bool cancelled = true;
    EXPECT_TRUE(UtCopyFolder(path("src"), path("dst/deep"), true, &progress, &cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(read("dst/deep/Cache/c.dat"), QByteArray("c"));
    EXPECT_FALSE(QFile::permissions(path("dst/deep/a.txt")) & QFile::WriteOwner); // kept
    EXPECT_EQ(progress.total, 4); // every file of the tree
    EXPECT_EQ(progress.steps, 4); // one step per file copied

    RecordingProgress keepTotal;
    keepTotal.total = 77;
    EXPECT_TRUE(UtCopyFolderWritable(path("src"), path("dstw"), true, &keepTotal));
    EXPECT_EQ(keepTotal.total, 77); // the caller's total stays

    RecordingProgress cancelling;
    cancelling.cancelAfter = 1;
    EXPECT_FALSE(UtCopyFolder(path("src"), path("dst2"), true, &cancelling, &cancelled));
    EXPECT_TRUE(cancelled);

    EXPECT_TRUE(UtCopyFolderExcept(path("src"), path("dst3"), true, nullptr, "cache", "LOG FILES"));
    EXPECT_TRUE(UtFileExists(path("dst3/a.txt")));
    EXPECT_FALSE(UtFolderExists(path("dst3/Cache")));
    EXPECT_FALSE(UtFolderExists(path("dst3/Log Files")));
    EXPECT_TRUE(QFile::permissions(path("dst3/a.txt")) & QFile::WriteOwner); // made writable

    EXPECT_TRUE(UtCopyFolderWritable(path("src"), path("dst4"), false, nullptr));
    EXPECT_TRUE(UtFileExists(path("dst4/b.txt")));
    EXPECT_FALSE(UtFolderExists(path("dst4/Cache")));
    EXPECT_FALSE(UtCopyFolder(path("missing"), path("dst5"), true));

    EXPECT_TRUE(UtCopyFileBetweenFolders("b.txt", path("src"), path("dst4") + "/", true) == false);
    EXPECT_TRUE(UtCopyFileBetweenFolders("b.txt", path("src"), path("dst3"), false));
}

TEST_F(UtFile, LoadAndSaveWholeFiles)
{
    const QByteArray data("\x00\x01\xFFhello", 8);
    EXPECT_TRUE(UtSaveMemoryToFile(path("m.bin"), data));
    qint64 size = 0;
    bool empty = true;
    QByteArray back = UtLoadFileToMemory(path("m.bin"), &size, false, false, &empty);
    EXPECT_EQ(back, data);
    EXPECT_EQ(size, 8);
    EXPECT_FALSE(empty);
    back = UtLoadFileToMemory(path("m.bin"), &size, true, true);
    EXPECT_EQ(back, data + QByteArray(2, '\0'));
    EXPECT_EQ(size, 8);

    write("empty.bin", "");
    back = UtLoadFileToMemory(path("empty.bin"), &size, true, false, &empty);
    EXPECT_TRUE(back.isNull());
    EXPECT_TRUE(empty);
    back = UtLoadFileToMemory(path("missing.bin"), &size, false, false, &empty);
    EXPECT_TRUE(back.isNull());
    EXPECT_FALSE(empty);
    EXPECT_FALSE(UtSaveMemoryToFile(path("no/folder/x.bin"), data));
}

TEST_F(UtFile, ModifiedTime_FallbackForMissingFile)
{
    write("f.txt");
    QDateTime t;
    UtGetFileModifiedTime(&t, path("f.txt"));
    EXPECT_LE(qAbs(t.secsTo(QDateTime::currentDateTime())), 60);
    UtGetFileModifiedTime(&t, path("missing.txt"));
    EXPECT_EQ(t, UtFallbackTime());
    EXPECT_EQ(t, QDateTime(QDate(1971, 1, 1), QTime(0, 0)));
}

// The error box text is the formatted text followed by the cause's description.
TEST(UtFileErrors, ReportFileError_Texts)
{
    CUtMessageScript script;
    EXPECT_EQ(UtReportFileError(UtFileErrorCause::FileNotFound, "Unable to open \"%s\".", "a.ged"),
              QString("Unable to open \"a.ged\".  File not found."));
    EXPECT_EQ(UtReportFileError(UtFileErrorCause::DiskFull, "Cannot save %1.", "x"),
              QString("Cannot save x.  The disk is full."));
    EXPECT_EQ(UtReportFileError(UtFileErrorCause::Generic, "Oops."),
              QString("Oops.  An unknown error has occurred."));
    ASSERT_EQ(script.Count(), 3);
    EXPECT_EQ(script.Texts().at(1), QString("Cannot save x.  The disk is full."));
    EXPECT_EQ(script.Flags().at(0) & 0xF0, kMbIconError);
    EXPECT_EQ(UtFileErrorCauseFromErrno(ENOENT), UtFileErrorCause::FileNotFound);
    EXPECT_EQ(UtFileErrorCauseFromErrno(EACCES), UtFileErrorCause::AccessDenied);
    EXPECT_EQ(UtFileErrorCauseText(UtFileErrorCause::BadPath), QString("  File path is not valid."));
}

} // namespace

// Catches the clean-up of interrupted saves taking a file that is not debris
// (another program's file, a save running now) or leaving debris behind.
TEST_F(UtFile, RemoveStaleTempFiles_OnlyOldSaveDebris)
{
    const QDateTime cut = QDateTime::currentDateTimeUtc();
    struct Case
    {
        const char *name;
        int ageSeconds;   // negative: modified after the cut
        bool removed;
    };
    const Case cases[] = {
        {"~qkA1B2.tmp", 60, true},           // an empty or partial save
        {"~QK0F0F.TMP", 60, true},           // names are compared without case
        {"~qkA1B2.tmp.Xy12Ab", 60, true},    // the writer's own partial file
        {"~qk7777.tmp", -60, false},         // a save running now
        {"~qk7777.tmp.Qw34Er", -60, false},
        {"project.ged", 60, false},
        {"other.tmp", 60, false},
        {"~qkNotes.txt", 60, false},
    };
    for (const Case &c : cases) {
        write(QString::fromLatin1(c.name));
        QFile f(path(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(cut.addSecs(-c.ageSeconds), QFileDevice::FileModificationTime));
    }
    QDir().mkpath(path(QStringLiteral("~qkFolder.tmp")));
    EXPECT_EQ(UtRemoveStaleTempFiles(dir.path(), cut), 3);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(path(QString::fromLatin1(c.name))), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("~qkFolder.tmp"))).isDir());
    EXPECT_TRUE(UtSyncFolder(dir.path()));
    EXPECT_TRUE(UtSyncFile(path(QStringLiteral("project.ged"))));
    EXPECT_FALSE(UtSyncFile(path(QStringLiteral("missing.ged"))));
}
