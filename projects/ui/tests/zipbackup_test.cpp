// Zip backups: what goes into a project archive, the restore that gives the
// project back byte for byte under a new name and place, and archives that
// are damaged, unrecognised or try to write outside the new project.

#include "app/tests/appfixture.h"

#include "app/qkdoc.h"
#include "projects/ui/zipbackup.h"
#include "core/ui/messageservice.h"
#include "core/utminizip.h"
#include "core/utzip.h"

#include <QDirIterator>
#include <QLocale>
#include <QFileInfo>
#include <QMap>

namespace {

// Every file under the folder: relative path -> bytes.
QMap<QString, QByteArray> ZipTree(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(folder).relativeFilePath(path), TestFiles::ReadBytes(path));
    }
    return out;
}

QStringList ZipEntries(const QString &zipPath)
{
    CUtZipReader reader;
    QStringList out;
    if (reader.Open(zipPath))
        for (const CUtZipEntry &e : reader.Entries())
            out << e.name;
    out.sort();
    return out;
}

// Bytes that do not compress, so damage lands in stored data.
QByteArray ZipNoise(int size, int seed)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x);
    }
    return out;
}

// An archive as the Windows program wrote it: entry names kept exactly as
// given ("\" separators included).
bool ZipWriteRaw(const QString &path, const QList<std::pair<QString, QByteArray>> &entries)
{
    zipFile z = UtZipOpen(path, APPEND_STATUS_CREATE);
    if (!z)
        return false;
    zip_fileinfo info {};
    info.tmz_date.tm_year = 2020;
    info.tmz_date.tm_mday = 1;
    bool ok = true;
    for (const auto &[name, data] : entries)
        ok = ok && UtZipOpenNewFileInZip(z, name, &info, nullptr, 0, nullptr, 0, QString(), Z_DEFLATED, 6, false) == ZIP_OK
             && zipWriteInFileInZip(z, data.constData(), unsigned(data.size())) == ZIP_OK
             && zipCloseFileInZip(z) == ZIP_OK;
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

} // namespace

class ZipBackup : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        folder = CopyFixture(QStringLiteral("Smith"));
        project = folder + QStringLiteral("/Smith.qk_proj");
        data = folder + QStringLiteral("/Smith.qk_data");
        // A project with the kinds of files a real one holds.
        AppTestWriteFile(data + QStringLiteral("/Media/photo.jpg"), ZipNoise(300000, 1));
        AppTestWriteFile(data + QStringLiteral("/Media/ThumbCache.dat"), "kept: not the project's own cache");
        AppTestWriteFile(data + QStringLiteral("/Cache/ThumbCache.dat"), "left out");
        AppTestWriteFile(data + QStringLiteral("/Settings/deep/er/.hidden"), "hidden file");
        AppTestWriteFile(data + QStringLiteral("/Log Files/Smith Load Report.txt"), "report");
        AppTestWriteFile(folder + QStringLiteral("/Public/readme é.txt"), "public, with a non-ASCII name");
        ASSERT_TRUE(StartApp({project}));
        projects = m_app->AppFolder(AppFolder::Projects);
        backups = Home() + QStringLiteral("/backups");
        QDir().mkpath(backups);
    }

    // A full or medium backup through the File menu's road; its path.
    QString Backup(bool full, const QString &name)
    {
        const QString zip = backups + QLatin1Char('/') + name;
        CUtDialogScript files{zip};
        Script().Push(kIdNo);   // not the default backup folder
        EXPECT_TRUE(BackupFile(nullptr, m_app.get(), project, full, true));
        EXPECT_EQ(Script().Texts().last(), QStringLiteral("Backup completed."));
        return zip;
    }

    QString folder, project, data, projects, backups;
};

// Catches a backup that misses files (hidden, deep, non-ASCII), keeps the
// project's own thumbnail cache, or a restore that does not give every file
// back byte for byte after the project folder is gone.
TEST_F(ZipBackup, FullBackupDeleteRestore_GivesBackEveryFileByteForByte)
{
    QMap<QString, QByteArray> before = ZipTree(folder);
    const QString zip = Backup(true, QStringLiteral("full.zip"));
    const QStringList entries = ZipEntries(zip);
    // Entry names use the Zip separator "/" (a "\" makes Linux unzip write
    // a file named "Smith\Smith.qk_proj").
    EXPECT_TRUE(entries.contains(QStringLiteral("Smith/Smith.qk_proj")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Smith/Smith.qk_data/Media/photo.jpg")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Smith/Smith.qk_data/Media/ThumbCache.dat")));
    EXPECT_FALSE(entries.contains(QStringLiteral("Smith/Smith.qk_data/Cache/ThumbCache.dat")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Smith/Public/readme é.txt")));
    for (const QString &e : entries)
        EXPECT_FALSE(e.contains(QLatin1Char('\\'))) << e.toStdString();
    EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("full.zip")});

    // The project goes; the restore brings it back under its own name.
    m_app->CloseProject(true, true);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    before.remove(QStringLiteral("Smith.qk_data/Cache/ThumbCache.dat"));
    {
        CUtDialogScript dialogs{QStringLiteral("ok")};   // restore location as proposed
        RestoreBackupFile(nullptr, m_app.get(), zip);
    }
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Project has been restored."));
    const QString restored = projects + QStringLiteral("/Smith");
    const QMap<QString, QByteArray> after = ZipTree(restored);
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
    EXPECT_TRUE(m_app->OpenProject(restored + QStringLiteral("/Smith.qk_proj")));

    // A second restore into the same place is given a new name, and the
    // project's own files take that name.
    {
        CUtDialogScript dialogs{QStringLiteral("ok")};
        RestoreBackupFile(nullptr, m_app.get(), zip);
    }
    const QString second = projects + QStringLiteral("/Smith (2)");
    EXPECT_EQ(TestFiles::ReadBytes(second + QStringLiteral("/Smith (2).qk_data/Smith (2).ged")),
              before.value(QStringLiteral("Smith.qk_data/Smith.ged")));
    EXPECT_TRUE(QFileInfo::exists(second + QStringLiteral("/Smith (2).qk_proj")));
    EXPECT_EQ(TestFiles::ReadBytes(second + QStringLiteral("/Smith (2).qk_data/Media/photo.jpg")),
              before.value(QStringLiteral("Smith.qk_data/Media/photo.jpg")));
}

// Catches a medium backup that takes files outside the data folder.
TEST_F(ZipBackup, MediumBackup_ProjectFileAndDataFolderOnly)
{
    const QStringList entries = ZipEntries(Backup(false, QStringLiteral("medium.ZIP")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Smith/Smith.qk_proj")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Smith/Smith.qk_data/Smith.ged")));
    for (const QString &e : entries)
        EXPECT_TRUE(e == QStringLiteral("Smith/Smith.qk_proj") || e.startsWith(QStringLiteral("Smith/Smith.qk_data/")))
            << e.toStdString();
    // "medium.ZIP" got no second extension.
    EXPECT_TRUE(QFileInfo::exists(backups + QStringLiteral("/medium.ZIP")));
}

// Catches a damaged archive whose readable files are thrown away, or kept
// under the project's own name as if whole, or whose loss goes unsaid; and
// one cut short that is not refused with a clear message.
TEST_F(ZipBackup, DamagedArchive_KeepsWhatCanBeRestored_AndSaysWhatWasLost)
{
    const QString zip = Backup(true, QStringLiteral("full.zip"));
    QByteArray bytes = TestFiles::ReadBytes(zip);
    // Damage the photo's stored data (incompressible, so it is stored as is).
    const int at = int(bytes.indexOf(ZipNoise(300000, 1).mid(150000, 32)));
    ASSERT_GT(at, 0);
    for (int i = 0; i < 64; ++i)
        bytes[at + i] = char(bytes[at + i] ^ 0x5A);
    const QString damaged = backups + QStringLiteral("/damaged.zip");
    AppTestWriteFile(damaged, bytes);
    const QStringList before = QDir(projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    {
        CUtDialogScript dialogs{QStringLiteral("ok")};
        RestoreBackupFile(nullptr, m_app.get(), damaged);
    }
    const QString kept = projects + QStringLiteral("/Smith (incomplete restore)");
    const QString said = Script().Texts().last();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Project restore has completed.  Errors occurred with 1 file during "
                                               "the restore.")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(kept))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QDir::toNativeSeparators(QStringLiteral("Smith.qk_data/Media/photo.jpg"))))
        << said.toStdString();
    QStringList after = QDir(projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(after.removeOne(QStringLiteral("Smith (incomplete restore)")));
    EXPECT_EQ(after, before);
    // Everything but the damaged photo, byte for byte.
    QMap<QString, QByteArray> expected = ZipTree(folder);
    expected.remove(QStringLiteral("Smith.qk_data/Media/photo.jpg"));
    expected.remove(QStringLiteral("Smith.qk_data/Cache/ThumbCache.dat"));
    QMap<QString, QByteArray> restored = ZipTree(kept);
    EXPECT_EQ(restored.keys(), expected.keys());
    EXPECT_EQ(restored.value(QStringLiteral("Smith.qk_data/Smith.ged")), expected.value(QStringLiteral("Smith.qk_data/Smith.ged")));
    QDir(kept).removeRecursively();

    // Cut short: no archive at all.
    const QString cut = backups + QStringLiteral("/cut.zip");
    AppTestWriteFile(cut, bytes.left(bytes.size() / 2));
    RestoreBackupFile(nullptr, m_app.get(), cut);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Unrecognised backup file format or type"));
    EXPECT_EQ(QDir(projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// Catches archives taken for the wrong kind.
TEST_F(ZipBackup, IdentifyBackupZip_Table)
{
    struct Case
    {
        const char *file;
        QStringList entries;
        int kind;
    };
    const Case cases[] = {
        {"one-ged.zip", {QStringLiteral("x.ged")}, 2},
        {"two-ged.zip", {QStringLiteral("x.ged"), QStringLiteral("y.ged")}, 0},
        {"deep-proj.zip", {QStringLiteral("a\\b\\c.qk_proj"), QStringLiteral("a\\b\\c.qk_data\\c.ged")}, 0},
        {"proj.zip", {QStringLiteral("T\\T.qk_data\\T.ged"), QStringLiteral("T\\T.QK_PROJ")}, 1},
        {"slash-proj.zip", {QStringLiteral("T/T.qk_proj")}, 1},
        {"other.zip", {QStringLiteral("notes.txt")}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = backups + QLatin1Char('/') + QString::fromLatin1(c.file);
        QList<std::pair<QString, QByteArray>> entries;
        for (const QString &e : c.entries)
            entries.append({e, QByteArray("0 HEAD\r\n0 TRLR\r\n")});
        ASSERT_TRUE(ZipWriteRaw(path, entries));
        QString entry;
        EXPECT_EQ(IdentifyBackupZip(path, &entry), c.kind);
        if (c.kind == 1)
            EXPECT_TRUE(entry.endsWith(QStringLiteral("qk_proj"), Qt::CaseInsensitive));
    }
    AppTestWriteFile(backups + QStringLiteral("/junk.zip"), "not a zip at all");
    EXPECT_EQ(IdentifyBackupZip(backups + QStringLiteral("/junk.zip"), nullptr), 0);
}

// Catches entries that climb out of the new project folder being written.
TEST_F(ZipBackup, ProjectRestore_SkipsEntriesOutsideTheProject)
{
    const QString path = backups + QStringLiteral("/evil.zip");
    ASSERT_TRUE(ZipWriteRaw(path, {{QStringLiteral("T\\T.qk_proj"), "[Gen]\r\n"},
                                   {QStringLiteral("T\\T.qk_data\\T.ged"), "0 HEAD\r\n0 TRLR\r\n"},
                                   {QStringLiteral("T\\..\\..\\escaped.txt"), "outside"},
                                   {QStringLiteral("Other\\file.txt"), "elsewhere"}}));
    {
        CUtDialogScript dialogs{QStringLiteral("ok")};
        RestoreBackupFile(nullptr, m_app.get(), path);
    }
    EXPECT_EQ(Script().Texts().last(),
              QStringLiteral("Project restore has completed.  2 files were skipped (not in project folder)"));
    EXPECT_EQ(TestFiles::ReadBytes(projects + QStringLiteral("/T/T.qk_data/T.ged")), QByteArray("0 HEAD\r\n0 TRLR\r\n"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(projects).absolutePath() + QStringLiteral("/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(projects + QStringLiteral("/escaped.txt")));
}

// Catches the small backup's choice of plain copy or archive by extension,
// and a GEDCOM restore that cannot write over the backup itself.
TEST_F(ZipBackup, SmallBackup_PlainCopyOrZipAndGedcomRestore)
{
    const QString gedcom = m_app->GetDocument()->GetPathName();
    const QByteArray content = TestFiles::ReadBytes(gedcom);
    {
        CUtDialogScript files{backups + QStringLiteral("/copy.ged")};
        Script().Push(kIdNo);
        ASSERT_TRUE(BackupFile(nullptr, m_app.get(), gedcom, false, true));
    }
    EXPECT_EQ(TestFiles::ReadBytes(backups + QStringLiteral("/copy.ged")), content);
    EXPECT_TRUE(QFileInfo(backups + QStringLiteral("/copy.ged")).isWritable());
    {
        CUtDialogScript files{backups + QStringLiteral("/small.bak")};
        Script().Push(kIdNo);
        ASSERT_TRUE(BackupFile(nullptr, m_app.get(), gedcom, false, true));
    }
    const QString zip = backups + QStringLiteral("/small.bak.zip");
    EXPECT_EQ(ZipEntries(zip), QStringList{QStringLiteral("Smith.ged")});
    EXPECT_EQ(IdentifyBackupZip(zip, nullptr), 2);

    // Restored to a new file, not opened.
    const QString target = Home() + QStringLiteral("/restored/Smith restored.ged");
    QDir().mkpath(QFileInfo(target).absolutePath());
    {
        CUtDialogScript files{target};
        Script().Push(kIdCancel);   // do not open it
        RestoreBackupFile(nullptr, m_app.get(), zip);
    }
    EXPECT_EQ(TestFiles::ReadBytes(target), content);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Restore completed.  Do you wish to open the file you restored?"));
    // A plain GEDCOM backup onto itself is refused.
    {
        CUtDialogScript files{backups + QStringLiteral("/copy.ged")};
        RestoreBackupFile(nullptr, m_app.get(), backups + QStringLiteral("/copy.ged"));
    }
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("You cannot restore a backup file onto itself."));
}

// Catches a backup written into the project folder itself.
TEST_F(ZipBackup, BackupName_RefusedInsideTheProjectFolder)
{
    CUtDialogScript files{folder + QStringLiteral("/inside.zip")};   // then Cancel
    EXPECT_FALSE(BackupFile(nullptr, m_app.get(), project, true, true));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/inside.zip")));
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("The backup file cannot be created within the project folder that is to be backed up."));
}

// Catches a chooser that, without a default backup folder, starts in the
// working folder (the open project's data folder), where every name is
// refused: it starts in the documents folder, or in the default backup
// folder when that is set and there.
TEST_F(ZipBackup, BackupName_ChooserStartsOutsideTheProject)
{
    const QString documents = m_app->AppFolder(AppFolder::MyDocuments);
    ASSERT_TRUE(QDir().mkpath(documents));
    const struct
    {
        QString backupDirectory;
        QString start;
    } cases[] = {
        {QString(), documents},
        {Home() + QStringLiteral("/no such folder"), documents},
        {backups, backups},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.backupDirectory.toStdString());
        Prefs::backupDirectory = c.backupDirectory;
        CUtDialogScript files{QString()};   // Cancel
        EXPECT_FALSE(BackupFile(nullptr, m_app.get(), project, true, true));
        ASSERT_EQ(files.Starts().size(), 1);
        EXPECT_EQ(QDir::cleanPath(files.Starts().first()), QDir::cleanPath(c.start));
        EXPECT_FALSE(files.Starts().first().startsWith(folder));
    }
    Prefs::backupDirectory.clear();
}

// Catches a refused backup name that closes the dialog (losing the folder,
// name and file type the user chose) and refusals that go too far or not far
// enough: the open file and anything in the project folder or below it are
// refused while the dialog stays open; a sibling folder whose name begins
// with the project folder's name is accepted.
TEST_F(ZipBackup, BackupName_RefusalKeepsTheDialogOpen)
{
    const QString parent = QFileInfo(folder).absolutePath();
    const QString sibling = folder + QStringLiteral(" Backups");
    QDir().mkpath(sibling);
    QDir().mkpath(folder + QStringLiteral("/Sub"));
    const struct
    {
        QString path;
        const char *message;   // null: accepted
    } cases[] = {
        {project, "File exists and may not be replaced.  Please choose another name."},
        {folder + QStringLiteral("/inside.zip"),
         "The backup file cannot be created within the project folder that is to be backed up."},
        {folder + QStringLiteral("/Sub/deeper.zip"),
         "The backup file cannot be created within the project folder that is to be backed up."},
        {sibling + QStringLiteral("/next door.zip"), nullptr},
        {parent + QStringLiteral("/beside.zip"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        CSaveBackupDlg dialog(nullptr, QStringLiteral("Enter Backup File Name"), parent,
                              QStringLiteral("Zipped File (*.zip)|*.zip|GEDCOM File (*.ged)|*.ged||"));
        dialog.projectFolder = folder;
        dialog.protectedPath = project;
        emit dialog.filterSelected(dialog.nameFilters().at(1));   // the user chose the GEDCOM type
        dialog.show();
        dialog.selectFile(c.path);
        const int before = Script().Count();
        dialog.accept();
        if (c.message) {
            ASSERT_EQ(Script().Count(), before + 1);
            EXPECT_EQ(Script().Texts().last(), QString::fromLatin1(c.message));
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(QFileInfo(dialog.selectedFiles().value(0)).absoluteFilePath(), QFileInfo(c.path).absoluteFilePath())
                << "the chosen name is kept";
            EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("ged")) << "the chosen type is kept";
        } else {
            EXPECT_EQ(Script().Count(), before);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
    // Without a project folder or a protected file nothing is refused.
    EXPECT_TRUE(CSaveBackupDlg::RefusalFor(folder + QStringLiteral("/inside.zip"), QString(), QString()).isEmpty());
}

// Catches a default name that ignores the date setting or the prefixes.
class ZipBackupNames : public AppTest
{
};

TEST_F(ZipBackupNames, DefaultName)
{
    const QDateTime when(QDate(2025, 1, 31), QTime(15, 30));
    Prefs::backupDirectory = QStringLiteral("/b");
    Prefs::backupPrefixProjFull = QStringLiteral("QK Project Backup - ");
    Prefs::backupPrefixGedcom = QStringLiteral("QK Gedcom Backup - ");
    Prefs::backupReverseDate = true;
    EXPECT_EQ(DefaultBackupFileName(BackupSize::Full, QStringLiteral("/p/MyTree/MyTree.qk_proj"), when),
              QStringLiteral("/b/QK Project Backup - MyTree - 2025-01-31 1530"));
    Prefs::backupReverseDate = false;
    Prefs::backupDirectory.clear();
    EXPECT_EQ(DefaultBackupFileName(BackupSize::Small, QStringLiteral("/p/MyTree.ged"), when),
              QStringLiteral("QK Gedcom Backup - MyTree - 31 ") + QLocale().toString(when.date(), QStringLiteral("MMM")) +
                  QStringLiteral(" 2025 1530"));
}

// The backup chooser proposes ".ged" once the GEDCOM type is chosen and
// ".zip" again for the Zip type; a project backup offers Zip files alone.
TEST(SaveBackupDlg, TypeChange_ProposedExtensionFollowsTheType)
{
    CSaveBackupDlg dialog(nullptr, QStringLiteral("Enter Backup File Name"), QString(),
                          QStringLiteral("Zipped File (*.zip)|*.zip|GEDCOM File (*.ged)|*.ged||"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filters = dialog.nameFilters();
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("zip"));
    emit dialog.filterSelected(filters.at(1));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("ged"));
    emit dialog.filterSelected(filters.at(0));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("zip"));

    CSaveBackupDlg project(nullptr, QStringLiteral("Enter Backup File Name"), QString(),
                           QStringLiteral("Zipped File (*.zip)|*.zip||"));
    emit project.filterSelected(project.nameFilters().constFirst());
    EXPECT_EQ(project.defaultSuffix(), QStringLiteral("zip"));
}
