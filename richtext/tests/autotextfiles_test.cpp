// The autotext library on disk: the installed standard content, the first
// fill of the user's library, and collection files written and read back,
// with the collections the import must refuse.

#include "richtext/autotextfiles.h"
#include "richtext/hashtags.h"
#include "richtext/richtext.h"

#include "core/startup.h"
#include "core/utfile.h"
#include "core/utzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteAutotextFixture(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadAutotextFixture(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below the folder, relative, "/" between parts, sorted.
QStringList AutotextFilesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(folder).relativeFilePath(it.next()));
    out.sort();
    return out;
}

TEST(StandardAutotext, EveryItemIsWellFormedMarkup)
{
    const QString root = QStringLiteral(LINDOREL_STANDARD_AUTOTEXT);
    const QStringList files = AutotextFilesBelow(root);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        EXPECT_TRUE(name.endsWith(QLatin1String(".kwt"))) << name.toStdString();
        CRichText value;
        ASSERT_TRUE(value.LoadKwtFile(root + QLatin1Char('/') + name));
        QString errors;
        EXPECT_TRUE(value.CheckSyntax(errors)) << name.toStdString() << ": " << errors.toStdString();
    }
}

TEST(StandardAutotext, ResearchTemplatesStartWithTheirHeadings)
{
    const QString folder = QStringLiteral(LINDOREL_STANDARD_AUTOTEXT) + QStringLiteral("/Research");
    const QStringList expected = {QStringLiteral("Census Search.kwt"), QStringLiteral("Correspondence.kwt"),
                                  QStringLiteral("Research Log.kwt"), QStringLiteral("To Do.kwt")};
    EXPECT_EQ(AutotextFilesBelow(folder), expected);
    for (const QString &name : expected) {
        const QString text = QString::fromUtf8(ReadAutotextFixture(folder + QLatin1Char('/') + name));
        const QStringList lines = text.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 4) << name.toStdString();
        // The caret goes after the first line's one label.
        EXPECT_EQ(lines[0], QStringLiteral("Title: ")) << name.toStdString();
        for (const char *label : {"Type:", "Date:", "Status:"})
            EXPECT_TRUE(text.contains(QLatin1Char('\n') + QLatin1String(label))) << name.toStdString() << label;
    }
}

TEST(StandardAutotext, HashtagsAreTheStandardSetInDistinctColours)
{
    const QString file = QStringLiteral(LINDOREL_STANDARD_GENERAL) + QStringLiteral("/Hashtags.ini");
    const QStringList labels = HashtagMenuLabels(file);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("#todo"), QStringLiteral("#check"), QStringLiteral("#conflict"),
                                   QStringLiteral("#brickwall"), QStringLiteral("#dna"), QStringLiteral("#found")}));
    QList<ColorRef> fills;
    for (int i = 1; i <= labels.size(); ++i) {
        const HashtagItem item = ReadHashtag(file, i);
        EXPECT_FALSE(fills.contains(item.fillColour)) << i;
        fills.append(item.fillColour);
    }
    const HashtagItem todo = ReadHashtag(file, 1);
    EXPECT_TRUE(todo.isPrivate);
    EXPECT_TRUE(todo.researchLink);
}

class AutotextLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_shared = m_dir.filePath(QStringLiteral("shared"));
        m_library = m_shared + QStringLiteral("/Autotext");
    }
    QString Path(const QString &relative) const { return m_dir.filePath(relative); }
    // A library: Research with a file, a ".txt" and a sub-folder with a file.
    void MakeLibrary()
    {
        WriteAutotextFixture(m_library + QStringLiteral("/Research/Log.kwt"), "Title: <b>log</b>");
        WriteAutotextFixture(m_library + QStringLiteral("/Research/readme.txt"), "not autotext");
        WriteAutotextFixture(m_library + QStringLiteral("/Research/Deep/Item.KWT"), "deep");
    }
    AutotextExportResult Export(const QString &zip, const QStringList &folders)
    {
        AutotextExportRequest request;
        request.zipPath = zip;
        request.baseFolder = m_shared;
        request.folders = folders;
        return ExportAutotextFiles(request);
    }

    QTemporaryDir m_dir;
    QString m_shared, m_library;
};

TEST_F(AutotextLibraryTest, FirstFillCopiesTheInstallationOnlyWhenTheLibraryIsMissing)
{
    const QString installed = Path(QStringLiteral("program/Autotext"));
    WriteAutotextFixture(installed + QStringLiteral("/Research/A.kwt"), "a");
    ASSERT_TRUE(EnsureAutotextLibrary(m_library, installed));
    EXPECT_EQ(AutotextFilesBelow(m_library), QStringList{QStringLiteral("Research/A.kwt")});
    // A library the user emptied stays empty.
    QFile::remove(m_library + QStringLiteral("/Research/A.kwt"));
    ASSERT_TRUE(EnsureAutotextLibrary(m_library, installed));
    EXPECT_TRUE(AutotextFilesBelow(m_library).isEmpty());
    EXPECT_FALSE(EnsureAutotextLibrary(Path(QStringLiteral("other/Autotext")), Path(QStringLiteral("none"))));
}

TEST_F(AutotextLibraryTest, ExportWritesKwtEntriesWithBackslashNamesAndCountsEveryFile)
{
    MakeLibrary();
    const QString zip = Path(QStringLiteral("out.qkaut"));
    AutotextExportRequest request;
    request.zipPath = zip;
    request.baseFolder = m_shared;
    request.folders = {m_library + QStringLiteral("/Research")};
    EXPECT_EQ(CountAutotextExportFiles(request), 3) << "the .txt counts too";
    ASSERT_EQ(ExportAutotextFiles(request), AutotextExportResult::Done);
    CUtZipReader reader;
    ASSERT_TRUE(reader.Open(zip));
    QStringList names;
    for (const CUtZipEntry &e : reader.Entries())
        names.append(e.name);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Autotext\\Research\\Deep\\Item.KWT"),
                                  QStringLiteral("Autotext\\Research\\Log.kwt")}));
    QByteArray data;
    ASSERT_TRUE(reader.ReadEntry(QStringLiteral("Autotext\\Research\\Log.kwt"), &data));
    EXPECT_EQ(data, QByteArray("Title: <b>log</b>"));
}

TEST_F(AutotextLibraryTest, ExportOfAnEmptyFolderWritesNothing)
{
    QDir().mkpath(m_library + QStringLiteral("/Empty/Inner"));
    const QString zip = Path(QStringLiteral("empty.qkaut"));
    EXPECT_EQ(Export(zip, {m_library + QStringLiteral("/Empty")}), AutotextExportResult::NoFiles);
    EXPECT_FALSE(QFile::exists(zip));
}

TEST_F(AutotextLibraryTest, UnreadableFileIsSkippedRetriedOrCancelsTheExport)
{
    WriteAutotextFixture(m_library + QStringLiteral("/R/A.kwt"), "a");
    // A link to nothing cannot be opened, whoever runs the test.
    const QString target = Path(QStringLiteral("later.kwt"));
    ASSERT_TRUE(QFile::link(target, m_library + QStringLiteral("/R/B.kwt")));
    struct Case
    {
        int answer;
        AutotextExportResult result;
        int entries;   // -1: not looked at
    };
    const Case cases[] = {
        {kIdYes, AutotextExportResult::Done, 1},
        {kIdNo, AutotextExportResult::Done, 2},   // the retry finds the file
        {kIdCancel, AutotextExportResult::Cancelled, -1},
    };
    for (const Case &c : cases) {
        QFile::remove(target);
        const QString zip = Path(QStringLiteral("u%1.qkaut").arg(c.answer));
        AutotextExportRequest request;
        request.zipPath = zip;
        request.baseFolder = m_shared;
        request.folders = {m_library + QStringLiteral("/R")};
        QStringList asked;
        request.askUnreadable = [&](const QString &path) {
            asked.append(path);
            if (c.answer == kIdNo && asked.size() == 1)
                WriteAutotextFixture(target, "b");
            return asked.size() > 3 ? kIdCancel : c.answer;
        };
        EXPECT_EQ(ExportAutotextFiles(request), c.result) << c.answer;
        ASSERT_EQ(asked.size(), 1) << c.answer;
        EXPECT_TRUE(asked[0].endsWith(QLatin1String("/R/B.kwt")));
        if (c.entries >= 0) {
            CUtZipReader reader;
            ASSERT_TRUE(reader.Open(zip));
            EXPECT_EQ(reader.Entries().size(), c.entries) << c.answer;
        }
    }
}

TEST_F(AutotextLibraryTest, ImportTwiceMakesNumberedFolders)
{
    MakeLibrary();
    const QString zip = Path(QStringLiteral("r.qkaut"));
    ASSERT_EQ(Export(zip, {m_library + QStringLiteral("/Research")}), AutotextExportResult::Done);
    for (const char *expected : {"Research (2)", "Research (3)"}) {
        const AutotextImportOutcome outcome = ImportAutotextFiles(zip, m_library);
        ASSERT_TRUE(outcome.ok) << expected;
        EXPECT_EQ(outcome.errors, 0);
        EXPECT_EQ(outcome.topFolder, QStringLiteral("Autotext/Research"));
        EXPECT_EQ(outcome.targetFolder, m_library + QLatin1Char('/') + QLatin1String(expected));
        EXPECT_EQ(AutotextFilesBelow(outcome.targetFolder),
                  (QStringList{QStringLiteral("Deep/Item.KWT"), QStringLiteral("Log.kwt")}));
        EXPECT_EQ(ReadAutotextFixture(outcome.targetFolder + QStringLiteral("/Log.kwt")), QByteArray("Title: <b>log</b>"));
    }
}

TEST_F(AutotextLibraryTest, ImportIntoAnEmptyLibraryKeepsTheFolderName)
{
    MakeLibrary();
    const QString zip = Path(QStringLiteral("r.qkaut"));
    ASSERT_EQ(Export(zip, {m_library + QStringLiteral("/Research")}), AutotextExportResult::Done);
    const QString other = Path(QStringLiteral("second/Autotext"));
    const AutotextImportOutcome outcome = ImportAutotextFiles(zip, other);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.targetFolder, other + QStringLiteral("/Research"));
}

TEST_F(AutotextLibraryTest, SiblingSubFoldersImportWhole)
{
    // Every file lies in one of two sub-folders of the exported folder.
    WriteAutotextFixture(m_library + QStringLiteral("/Sets/A/One.kwt"), "1");
    WriteAutotextFixture(m_library + QStringLiteral("/Sets/B/Two.kwt"), "2");
    const QString zip = Path(QStringLiteral("s.qkaut"));
    ASSERT_EQ(Export(zip, {m_library + QStringLiteral("/Sets")}), AutotextExportResult::Done);
    QString top;
    ASSERT_TRUE(FindCollectionTopFolder(zip, &top));
    EXPECT_EQ(top, QStringLiteral("Autotext/Sets"));
    const AutotextImportOutcome outcome = ImportAutotextFiles(zip, m_library);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(AutotextFilesBelow(outcome.targetFolder), (QStringList{QStringLiteral("A/One.kwt"), QStringLiteral("B/Two.kwt")}));
}

TEST_F(AutotextLibraryTest, RefusedCollectionsWriteNothing)
{
    struct Case
    {
        const char *why;
        QStringList entries;
    };
    const Case cases[] = {
        {"entry at the top level", {QStringLiteral("Autotext/R/a.kwt"), QStringLiteral("top.kwt")}},
        {"single-part top folder", {QStringLiteral("Autotext/a.kwt")}},
        {"climbs out with ..", {QStringLiteral("Autotext\\Research\\a.kwt"), QStringLiteral("Autotext\\Research\\..\\..\\x.kwt")}},
        {"climbs out at the end", {QStringLiteral("Autotext/Research/../../../../escaped.kwt")}},
        {"absolute", {QStringLiteral("Autotext/R/a.kwt"), QStringLiteral("/tmp/abs.kwt")}},
        {"drive", {QStringLiteral("Autotext/R/a.kwt"), QStringLiteral("C:\\Autotext\\R\\b.kwt")}},
        {"no entries", {}},
    };
    for (const Case &c : cases) {
        const QString zip = Path(QStringLiteral("bad.qkaut"));
        {
            CUtZipWriter writer;
            ASSERT_TRUE(writer.Open(zip)) << c.why;
            for (const QString &name : c.entries)
                ASSERT_TRUE(writer.AddBytes(name, "x")) << c.why;
            ASSERT_TRUE(writer.Close()) << c.why;
        }
        const QString library = Path(QStringLiteral("lib/Autotext"));
        QDir().mkpath(library);
        const AutotextImportOutcome outcome = ImportAutotextFiles(zip, library);
        EXPECT_FALSE(outcome.ok) << c.why;
        EXPECT_TRUE(AutotextFilesBelow(Path(QString())).filter(QStringLiteral(".kwt")).isEmpty()) << c.why;
        EXPECT_TRUE(QDir(library).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << c.why;
    }
    EXPECT_FALSE(ImportAutotextFiles(Path(QStringLiteral("missing.qkaut")), m_library).ok);
}

TEST_F(AutotextLibraryTest, EntryNamesAndProposedName)
{
    EXPECT_EQ(AutotextEntryName(m_shared, m_library + QStringLiteral("/R/a.kwt")), QStringLiteral("Autotext\\R\\a.kwt"));
    EXPECT_EQ(AutotextEntryName(m_shared.toUpper(), m_library + QStringLiteral("/R/a.kwt")),
              QStringLiteral("Autotext\\R\\a.kwt"))
        << "the base is compared without regard to case";
    EXPECT_TRUE(AutotextEntryName(m_shared, Path(QStringLiteral("elsewhere/a.kwt"))).isEmpty());
    EXPECT_TRUE(AutotextEntryName(m_shared, m_shared).isEmpty());
    EXPECT_EQ(AutotextExportProposedName({QStringLiteral("Autotext"), QStringLiteral("Research")}),
              QStringLiteral("Lindorel Autotext - Research"));
}

} // namespace
