// The external file links: the link tree built from stored paths, re-maps,
// renames, broken-only view, saving and the automatic re-map of a moved file.

#include "appfixture.h"

#include "media/ui/filelinks.h"
#include "recordlists/ui/filestatsdlg.h"

#include <QCoreApplication>
#include <QRect>
#include <QTest>
#include "app/qkdoc.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

namespace {

QStringList storedPaths(const CFileLinkTree &tree)
{
    QStringList out;
    for (const auto &[row, stored] : tree.FileRows())
        out << stored;
    out.sort();
    return out;
}

} // namespace

// Catches components compared with case, relative links turned absolute and
// a re-map that moves the wrong rows.
TEST(FileLinkTree, SharesRowsAndRemapsFolders)
{
    CFileLinkTree tree(QStringLiteral("/data"));
    tree.AddFileLink(nullptr, QStringLiteral("c:\\Photos\\a.jpg"), false, false);
    tree.AddFileLink(nullptr, QStringLiteral("C:\\photos\\b.jpg"), false, false);
    tree.AddFileLink(nullptr, QStringLiteral("Media\\a.jpg"), false, false);
    tree.AddFileLink(nullptr, QStringLiteral("C:\\Old\\x.jpg"), false, false);
    tree.AddFileLink(nullptr, QStringLiteral("C:\\Old\\Sub\\y.jpg"), false, false);
    ASSERT_EQ(tree.TopRows().size(), 2u);   // the relative root and C:
    CFileLinkRow *drive = nullptr;
    for (const auto &t : tree.TopRows())
        if (t->kind == CFileLinkRow::Drive)
            drive = t.get();
    ASSERT_NE(drive, nullptr);
    ASSERT_EQ(drive->children.size(), 2u);   // Old and Photos (one row for both cases)
    CFileLinkRow *old = drive->children[0].get();
    ASSERT_EQ(old->text, QStringLiteral("Old"));

    // The folder Old re-mapped to D:\New.
    CFileLinkRow *target = tree.AddFolderPath(QStringLiteral("D:\\New\\"));
    ASSERT_NE(target, nullptr);
    QString message;
    ASSERT_TRUE(tree.MoveRows({old}, target, &message));
    EXPECT_EQ(storedPaths(tree),
              (QStringList{QStringLiteral("C:\\photos\\b.jpg"), QStringLiteral("D:\\New\\Old\\Sub\\y.jpg"),
                           QStringLiteral("D:\\New\\Old\\x.jpg"), QStringLiteral("Media\\a.jpg"),
                           QStringLiteral("c:\\Photos\\a.jpg")}));   // unchanged links keep their text

    // A folder into its own subfolder is refused.
    CFileLinkRow *sub = nullptr;
    for (const auto &c : old->children)
        if (c->kind == CFileLinkRow::Folder)
            sub = c.get();
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(tree.MoveRows({old}, sub, &message));
    EXPECT_EQ(message, QStringLiteral("Invalid action.  You cannot remap a folder to a destination inside itself."));

    // Files re-mapped themselves; the emptied Photos folder goes, and with it
    // the drive it emptied (rows of neither may be read afterwards).
    ASSERT_EQ(drive->children.size(), 1u);
    CFileLinkRow *photos = drive->children.back().get();
    ASSERT_EQ(photos->text, QStringLiteral("Photos"));
    const QString driveText = drive->text;
    std::vector<CFileLinkRow *> files;
    for (const auto &c : photos->children)
        files.push_back(c.get());
    ASSERT_TRUE(tree.MoveRows(files, target, &message));
    EXPECT_TRUE(storedPaths(tree).contains(QStringLiteral("D:\\New\\a.jpg")));
    EXPECT_TRUE(storedPaths(tree).contains(QStringLiteral("D:\\New\\b.jpg")));
    QStringList topTexts;
    for (const auto &t : tree.TopRows())
        topTexts << t->text;
    EXPECT_FALSE(topTexts.contains(driveText)) << topTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tree.TopRows().size(), 2u);   // the relative root and D:
}

// Catches a missing folder's files shown as present and the broken-only view
// keeping present files.
TEST(FileLinkTree, StatesAndBrokenOnly)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + QStringLiteral("/here"));
    QFile f(root + QStringLiteral("/here/a.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    CFileLinkTree tree;
    CFileLinkRow *present = tree.AddFileLink(nullptr, root + QStringLiteral("/here/a.jpg"));
    CFileLinkRow *missing = tree.AddFileLink(nullptr, root + QStringLiteral("/gone/a.jpg"));
    ASSERT_TRUE(present && missing);
    EXPECT_TRUE(present->exists);
    EXPECT_FALSE(missing->exists);
    EXPECT_FALSE(missing->parent->exists);
    // Renaming "here" to "gone" makes both missing (the folder is missing).
    tree.Rename(present->parent, QStringLiteral("gone"));
    EXPECT_FALSE(present->exists);
    tree.Rename(present->parent, QStringLiteral("here"));
    EXPECT_TRUE(present->exists);
    EXPECT_TRUE(tree.KeepBrokenOnly());
    EXPECT_EQ(storedPaths(tree), QStringList{root + QStringLiteral("/gone/a.jpg")});
}

class FileLinks : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_openSampleAtStart = false;
    }
    QString OpenFileWithLinks(const QString &folder)
    {
        EXPECT_TRUE(StartApp());
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/tree.ged");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n1 FILE %1\n"
                               "0 @O1@ OBJE\n1 FILE %2/Old/Photos/a.jpg\n2 FORM jpg\n"
                               "0 @O2@ OBJE\n1 FILE Media/b.jpg\n2 FORM jpg\n"
                               "0 @O3@ OBJE\n1 FILE /elsewhere/c.jpg\n2 FORM jpg\n0 TRLR\n")
                    .arg(path, folder)
                    .toUtf8());
        f.close();
        m_app->SetSuppressWarningsOnLoad(true);
        m_app->OpenDocumentFile(path);
        EXPECT_EQ(m_app->GetDocPathName(), path);
        return path;
    }
    static QStringList LinkTexts()
    {
        QStringList out;
        for (CDataNode *link : CFileLinkTree::CollectFileLinks()) {
            QString text;
            link->GetDisplayText(text, 0);
            out << text;
        }
        out.sort();
        return out;
    }
};

// Catches links of media records missed, and a save that rewrites links the
// user did not change or is not one undo step.
TEST_F(FileLinks, DialogRemapSavesAsOneStep)
{
    const QString folder = Home() + QStringLiteral("/files");
    OpenFileWithLinks(folder);
    ASSERT_EQ(LinkTexts().size(), 3);
    CFileMgrDlg dialog(false, folder, m_app->GetDocPathName(), nullptr);
    ASSERT_TRUE(dialog.SelectRowByPath(QStringLiteral("/elsewhere/c.jpg")));
    ASSERT_TRUE(dialog.RemapTo(folder + QStringLiteral("/New"), false));
    EXPECT_TRUE(dialog.IsChanged());
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(LinkTexts(), (QStringList{folder + QStringLiteral("/New/c.jpg"), folder + QStringLiteral("/Old/Photos/a.jpg"),
                                        QStringLiteral("Media/b.jpg")}));
    QString undo;
    ASSERT_TRUE(CUndoLog::GetUndoText(&undo));
    CUndoLog::Undo();
    EXPECT_TRUE(LinkTexts().contains(QStringLiteral("/elsewhere/c.jpg")));
}

// A file opened from another folder than its header names: links below the
// old folder follow it, others stay.
TEST_F(FileLinks, AutoRemapFollowsAMovedFile)
{
    const QString folder = Home() + QStringLiteral("/files");
    const QString path = OpenFileWithLinks(folder);
    CFileLinkTree tree;
    EXPECT_TRUE(tree.AutoRemap(Home() + QStringLiteral("/moved/tree.ged"), path));
    EXPECT_EQ(LinkTexts(), (QStringList{QStringLiteral("/elsewhere/c.jpg"),
                                        Home() + QStringLiteral("/moved/Old/Photos/a.jpg"),
                                        QStringLiteral("Media/b.jpg")}));
    CFileLinkTree same;
    EXPECT_FALSE(same.AutoRemap(path, path));
}

// A file of this program saved at one place and opened from another (the
// header's FILE names the old place): the links in and below the old folder
// follow it at once, other links stay. Opened where the header says, or with
// a header that names the file by name alone, nothing changes.
TEST_F(FileLinks, FileOfThisProgramOpenedFromAnotherFolder_ItsLinksFollowIt)
{
    ASSERT_TRUE(StartApp());
    m_app->SetSuppressWarningsOnLoad(true);
    const QString old = Home() + QStringLiteral("/old");
    auto write = [](const QString &path, const QString &header, const QString &linkFolder) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0.7\n2 NAME Lindorel\n1 FILE %1\n"
                               "1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                               "0 @O1@ OBJE\n1 FILE %2/Photos/a.jpg\n2 FORM jpg\n"
                               "0 @O2@ OBJE\n1 FILE Media/b.jpg\n2 FORM jpg\n"
                               "0 @O3@ OBJE\n1 FILE /elsewhere/c.jpg\n2 FORM jpg\n0 TRLR\n")
                    .arg(header, linkFolder)
                    .toUtf8());
    };
    const struct
    {
        const char *name;
        QString openedAt, header;
        QString expectedA;
    } cases[] = {
        {"moved", Home() + QStringLiteral("/new/tree.ged"), old + QStringLiteral("/tree.ged"),
         Home() + QStringLiteral("/new/Photos/a.jpg")},
        {"in place", old + QStringLiteral("/tree.ged"), old + QStringLiteral("/tree.ged"),
         old + QStringLiteral("/Photos/a.jpg")},
        {"named by name alone", Home() + QStringLiteral("/other/tree.ged"), QStringLiteral("tree.ged"),
         old + QStringLiteral("/Photos/a.jpg")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(write(c.openedAt, c.header, old));
        if (m_app->GetDocument())
            m_app->GetDocument()->SetModifiedFlag(false);   // the re-mapped links are not kept
        m_app->OpenDocumentFile(c.openedAt);
        ASSERT_EQ(m_app->GetDocPathName(), c.openedAt);
        EXPECT_EQ(LinkTexts(), (QStringList{QStringLiteral("/elsewhere/c.jpg"), c.expectedA, QStringLiteral("Media/b.jpg")}))
            << LinkTexts().join(u'|').toStdString();
    }
}

// "Work with External File Links" opens where the user last left it in this
// run (moved and sized), and cannot be made smaller than it opens.
TEST_F(FileLinks, DialogComesBackWhereItWasLeft_NeverSmallerThanItOpens)
{
    OpenFileWithLinks(Home() + QStringLiteral("/files"));
    CFileMgrDlg::KeptRect() = QRect();
    const QString title = m_app->GetDocPathName();
    QSize opened;
    {
        CFileMgrDlg first(false, Home() + QStringLiteral("/files"), title, nullptr);
        first.show();
        QCoreApplication::processEvents();
        opened = first.size();
        first.resize(opened.width() / 2, opened.height() / 2);   // refused: the minimum
        EXPECT_EQ(first.size(), opened);
        first.setGeometry(QRect(QPoint(10, 20), opened + QSize(60, 30)));
        QCoreApplication::processEvents();
        first.reject();
    }
    EXPECT_EQ(CFileMgrDlg::KeptRect(), QRect(QPoint(10, 20), opened + QSize(60, 30)));
    CFileMgrDlg second(false, Home() + QStringLiteral("/files"), title, nullptr);
    second.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(second.size(), opened + QSize(60, 30));
    EXPECT_EQ(second.geometry(), CFileMgrDlg::KeptRect());
    second.reject();
    CFileMgrDlg::KeptRect() = QRect();
}
