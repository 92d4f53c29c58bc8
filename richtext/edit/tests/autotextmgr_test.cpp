// The Manage Autotext dialog on a small library in a temporary folder: the
// tree and its kinds, Add with the Note Window, Clone, Rename, Delete,
// Reset, the plugins' library, and collections exported and imported
// through the dialog.

#include "richtext/edit/autotextmgrdlg.h"

#include "editfixture.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "ui/filenamedlg.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

void PutAutotextFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray TakeAutotextFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the name dialog with the name (an empty name cancels).
void AnswerNames(QStringList names)
{
    TestModal().OnDialog([names](QDialog *d) mutable {
        auto *dlg = qobject_cast<CUtFileNameDlg *>(d);
        if (!dlg || names.isEmpty())
            return int(QDialog::Rejected);
        dlg->InitControls();
        dlg->findChild<QLineEdit *>(QString::number(CUtFileNameDlg::kEditId))->setText(names.takeFirst());
        dlg->accept();
        return dlg->result();
    });
}

class AutotextMgrTest : public EditFontFixture
{
protected:
    void SetUp() override
    {
        EditFontFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_library = m_dir.filePath(QStringLiteral("shared/Autotext"));
        m_installed = m_dir.filePath(QStringLiteral("program/Autotext"));
        // Installed: Research/Log and Research/To Do; General/Interview.
        PutAutotextFile(m_installed + QStringLiteral("/Research/Log.kwt"), "installed log");
        PutAutotextFile(m_installed + QStringLiteral("/Research/To Do.kwt"), "installed to do");
        PutAutotextFile(m_installed + QStringLiteral("/General/Interview.kwt"), "interview");
    }
    void TearDown() override
    {
        m_dlg.reset();
        TestModal().OnDialog({});
        TestModal().OnMenuId({});
        EditFontFixture::TearDown();
    }
    // The user's library as the first run leaves it, plus an own file.
    void CopyInstalled()
    {
        QDirIterator it(m_installed, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            PutAutotextFile(m_library + QLatin1Char('/') + QDir(m_installed).relativeFilePath(from), TakeAutotextFile(from));
        }
        PutAutotextFile(m_library + QStringLiteral("/Research/mine.kwt"), "own");
    }
    CAutotextMgrDlg *Open()
    {
        m_dlg = std::make_unique<CAutotextMgrDlg>();
        m_dlg->libraryFolder = m_library;
        m_dlg->pluginsFolder = m_dir.filePath(QStringLiteral("shared/Autotext for Plugins"));
        m_dlg->installFolder = m_installed;
        m_dlg->show();
        return m_dlg.get();
    }
    void Select(const QString &relative)
    {
        CTreeBoxItem *row = m_dlg->FindRow(relative);
        ASSERT_TRUE(row) << relative.toStdString();
        m_dlg->SelectRow(row);
    }
    // Adds a row to the selection, its folders opened first as a user would.
    void AddToSelection(const QString &relative)
    {
        CTreeBoxItem *row = m_dlg->FindRow(relative);
        ASSERT_TRUE(row) << relative.toStdString();
        for (CTreeBoxItem *p = row->parent; p; p = p->parent)
            if (p->expandState != 1)
                m_dlg->Tree()->ExpandItem(p, true);
        m_dlg->Tree()->Refresh();
        m_dlg->Tree()->SetItemSelected(row, true, false);
    }
    bool Enabled(int id) const { return m_dlg->Button(id)->isEnabled(); }

    QTemporaryDir m_dir;
    QString m_library, m_installed;
    std::unique_ptr<CAutotextMgrDlg> m_dlg;
};

TEST_F(AutotextMgrTest, MissingLibraryShowsOnlyTheRoot)
{
    Open();
    EXPECT_EQ(m_dlg->Tree()->HeadItem()->text, QStringLiteral("Autotext"));
    EXPECT_TRUE(m_dlg->RowPaths().isEmpty());
}

TEST_F(AutotextMgrTest, TreeListsFoldersFirstAndMarksStandardFiles)
{
    CopyInstalled();
    PutAutotextFile(m_library + QStringLiteral("/Research/a note.txt"), "not listed");
    QDir().mkpath(m_library + QStringLiteral("/Research/zeta"));
    QDir().mkpath(m_library + QStringLiteral("/.hidden"));
    Open();
    EXPECT_EQ(m_dlg->RowPaths(),
              (QStringList{QStringLiteral("General/"), QStringLiteral("General/Interview"), QStringLiteral("Research/"),
                           QStringLiteral("Research/zeta/"), QStringLiteral("Research/Log"),
                           QStringLiteral("Research/mine"), QStringLiteral("Research/To Do")}));
    struct Case
    {
        const char *row;
        int kind;
        int image;
    };
    const Case cases[] = {
        {"Research/Log", CAutotextMgrDlg::kStandardFile, CAutotextMgrDlg::kImageStandard},
        {"Research/mine", CAutotextMgrDlg::kOwnFile, CAutotextMgrDlg::kImageOwn},
        {"Research", CAutotextMgrDlg::kFolder, CAutotextMgrDlg::kImageFolder},
        {"", CAutotextMgrDlg::kFolder, CAutotextMgrDlg::kImageRoot},
    };
    for (const Case &c : cases) {
        CTreeBoxItem *row = m_dlg->FindRow(QString::fromLatin1(c.row));
        ASSERT_TRUE(row) << c.row;
        EXPECT_EQ(int(row->key), c.kind) << c.row;
        EXPECT_EQ(int(row->image), c.image) << c.row;
    }
    EXPECT_EQ(m_dlg->GetAutotextFilePath(m_dlg->FindRow(QStringLiteral("Research/Log"))),
              m_library + QStringLiteral("/Research/Log.kwt"));
}

TEST_F(AutotextMgrTest, ButtonsFollowTheSelectionAndThePluginsLibrary)
{
    CopyInstalled();
    Open();
    Select(QStringLiteral("Research/Log"));
    for (int id : {CAutotextMgrDlg::kIdAdd, CAutotextMgrDlg::kIdEdit, CAutotextMgrDlg::kIdClone,
                   CAutotextMgrDlg::kIdRename, CAutotextMgrDlg::kIdReset, CAutotextMgrDlg::kIdDelete,
                   CAutotextMgrDlg::kIdImport, CAutotextMgrDlg::kIdExport})
        EXPECT_TRUE(Enabled(id)) << id;
    Select(QStringLiteral("Research"));
    EXPECT_FALSE(Enabled(CAutotextMgrDlg::kIdEdit));
    EXPECT_FALSE(Enabled(CAutotextMgrDlg::kIdClone));
    m_dlg->SetPluginsMode(true);
    EXPECT_EQ(m_dlg->Tree()->HeadItem()->text, QStringLiteral("Autotext for Plugins"));
    Select(QString());
    for (int id : {CAutotextMgrDlg::kIdReset, CAutotextMgrDlg::kIdImport, CAutotextMgrDlg::kIdExport})
        EXPECT_FALSE(Enabled(id)) << id;
    // The context menu's Reset is greyed there and does nothing.
    {
        std::unique_ptr<QMenu> menu(m_dlg->CreateContextMenu());
        ASSERT_TRUE(menu);
        QAction *reset = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Reset..."))
                reset = a;
        ASSERT_NE(reset, nullptr);
        EXPECT_FALSE(reset->isEnabled());
    }
    CUtMessageScript script;
    m_dlg->OnReset();
    EXPECT_EQ(script.Count(), 0);
}

TEST_F(AutotextMgrTest, AddedFileOpensInTheNoteWindowAndIsSaved)
{
    CopyInstalled();
    Open();
    Select(QStringLiteral("Research/Log"));
    QStringList captions;
    TestModal().OnDialog([&](QDialog *d) {
        if (auto *names = qobject_cast<CUtFileNameDlg *>(d)) {
            names->InitControls();
            names->findChild<QLineEdit *>(QString::number(CUtFileNameDlg::kEditId))->setText(QStringLiteral("Alpha"));
            names->accept();
            return names->result();
        }
        auto *note = qobject_cast<CQkRichEditDlg *>(d);
        if (!note)
            return int(QDialog::Rejected);
        captions << note->windowTitle();
        EXPECT_TRUE(note->IsAutotextMode());
        std::unique_ptr<QMenu> options(note->CreateOptionsMenu(nullptr));
        for (QAction *a : options->actions())
            EXPECT_NE(a->data().toInt(), int(CQkRichEditDlg::kOptManageAutotext)) << "no Manage Autotext in itself";
        note->RichEdit()->insertPlainText(QStringLiteral("Fresh text"));
        note->OnOk();
        return int(QDialog::Accepted);
    });
    m_dlg->OnAddCommand(CAutotextMgrDlg::kCmdAddFile);
    // The file goes into the folder of the selected file, sorted in place.
    EXPECT_EQ(m_dlg->RowPaths().filter(QStringLiteral("Research/")),
              (QStringList{QStringLiteral("Research/"), QStringLiteral("Research/Alpha"), QStringLiteral("Research/Log"),
                           QStringLiteral("Research/mine"), QStringLiteral("Research/To Do")}));
    EXPECT_EQ(captions.size(), 1);
    EXPECT_TRUE(captions.value(0).contains(QStringLiteral("Alpha"))) << captions.value(0).toStdString();
    EXPECT_TRUE(TakeAutotextFile(m_library + QStringLiteral("/Research/Alpha.kwt")).contains("Fresh text"));
    CTreeBoxItem *added = m_dlg->FindRow(QStringLiteral("Research/Alpha"));
    ASSERT_TRUE(added);
    EXPECT_EQ(int(added->key), CAutotextMgrDlg::kOwnFile);
    EXPECT_TRUE(added->selected);
}

TEST_F(AutotextMgrTest, ChildFolderAndCloneAddRowsInSortedPlace)
{
    CopyInstalled();
    Open();
    Select(QStringLiteral("Research"));
    AnswerNames({QStringLiteral("Aardvark")});
    m_dlg->OnAddCommand(CAutotextMgrDlg::kCmdAddFolder);
    EXPECT_TRUE(QFileInfo(m_library + QStringLiteral("/Research/Aardvark")).isDir());
    Select(QStringLiteral("Research/Log"));
    AnswerNames({QStringLiteral("Log copy")});
    m_dlg->OnClone();
    EXPECT_EQ(TakeAutotextFile(m_library + QStringLiteral("/Research/Log copy.kwt")), QByteArray("installed log"));
    EXPECT_EQ(m_dlg->RowPaths().filter(QStringLiteral("Research/")).mid(0, 4),
              (QStringList{QStringLiteral("Research/"), QStringLiteral("Research/Aardvark/"),
                           QStringLiteral("Research/Log"), QStringLiteral("Research/Log copy")}));
    EXPECT_EQ(int(m_dlg->FindRow(QStringLiteral("Research/Log copy"))->key), CAutotextMgrDlg::kOwnFile);
}

TEST_F(AutotextMgrTest, RenameInCaseOnlyDoesNothingAndTheRootCannotBeRenamed)
{
    CopyInstalled();
    Open();
    Select(QStringLiteral("Research/mine"));
    AnswerNames({QStringLiteral("MINE")});
    m_dlg->OnRename();
    EXPECT_TRUE(QFile::exists(m_library + QStringLiteral("/Research/mine.kwt")));
    EXPECT_FALSE(QFile::exists(m_library + QStringLiteral("/Research/MINE.kwt")));
    EXPECT_EQ(m_dlg->FindRow(QStringLiteral("Research/mine"))->text, QStringLiteral("mine"));
    // To an installed name: the standard picture, the kind unchanged.
    QFile::remove(m_library + QStringLiteral("/Research/To Do.kwt"));
    AnswerNames({QStringLiteral("To Do")});
    m_dlg->OnRename();
    CTreeBoxItem *row = m_dlg->FindRow(QStringLiteral("Research/To Do"));
    ASSERT_TRUE(row);
    EXPECT_EQ(int(row->image), CAutotextMgrDlg::kImageStandard);
    EXPECT_EQ(TakeAutotextFile(m_library + QStringLiteral("/Research/To Do.kwt")), QByteArray("own"));
    Select(QString());
    CUtMessageScript script;
    m_dlg->OnRename();
    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("You cannot rename the root folder")});
}

TEST_F(AutotextMgrTest, DeletingAFolderWithFilesKeepsItAndSaysSo)
{
    CopyInstalled();
    Open();
    CTreeBox *tree = m_dlg->Tree();
    tree->DeselectAll(nullptr, true, false);
    AddToSelection(QStringLiteral("General"));
    AddToSelection(QStringLiteral("Research/mine"));
    CUtMessageScript script({kIdOk, kIdOk});
    m_dlg->OnDelete();
    EXPECT_FALSE(QFile::exists(m_library + QStringLiteral("/Research/mine.kwt")));
    EXPECT_EQ(m_dlg->FindRow(QStringLiteral("Research/mine")), nullptr);
    EXPECT_TRUE(QFileInfo(m_library + QStringLiteral("/General")).isDir());
    EXPECT_NE(m_dlg->FindRow(QStringLiteral("General")), nullptr);
    ASSERT_EQ(script.Count(), 2);
    EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("Delete selected items?")));
    EXPECT_TRUE(script.Texts()[1].startsWith(QStringLiteral("One or more folders could not be deleted.")));
    // The root cannot go.
    Select(QString());
    CUtMessageScript root;
    m_dlg->OnDelete();
    EXPECT_EQ(root.Texts(), QStringList{QStringLiteral("You cannot delete the root folder")});
}

TEST_F(AutotextMgrTest, ResetBringsBackDeletedStandardFilesWithTheirRows)
{
    CopyInstalled();
    QFile::remove(m_library + QStringLiteral("/Research/Log.kwt"));
    QFile::remove(m_library + QStringLiteral("/Research/To Do.kwt"));
    PutAutotextFile(m_library + QStringLiteral("/General/Interview.kwt"), "edited");
    Open();
    EXPECT_EQ(m_dlg->FindRow(QStringLiteral("Research/Log")), nullptr);
    Select(QStringLiteral("Research"));
    CUtMessageScript script({kIdOk, kIdOk});
    m_dlg->OnReset();
    EXPECT_EQ(TakeAutotextFile(m_library + QStringLiteral("/Research/Log.kwt")), QByteArray("installed log"));
    CTreeBoxItem *log = m_dlg->FindRow(QStringLiteral("Research/Log"));
    ASSERT_TRUE(log);
    EXPECT_EQ(int(log->key), CAutotextMgrDlg::kStandardFile);
    EXPECT_EQ(int(log->image), CAutotextMgrDlg::kImageStandard);
    EXPECT_EQ(m_dlg->RowPaths().filter(QStringLiteral("Research/")).size(), 4);
    EXPECT_EQ(script.Texts().value(1), QStringLiteral("Attempted to reset 1 folder. 1 succeeded"));
    // Two files: one standard, one own.
    m_dlg->Tree()->DeselectAll(nullptr, true, false);
    AddToSelection(QStringLiteral("Research/Log"));
    AddToSelection(QStringLiteral("Research/mine"));
    CUtMessageScript files({kIdOk, kIdOk});
    m_dlg->OnReset();
    EXPECT_EQ(files.Texts().value(1), QStringLiteral("Attempted to reset 2 individual files. 1 succeeded."));
    // Rows of two folders: refused.
    AddToSelection(QStringLiteral("General/Interview"));
    CUtMessageScript mixed;
    m_dlg->OnReset();
    EXPECT_TRUE(mixed.Texts().value(0).startsWith(QStringLiteral("Multiple selection is allowed for Reset")));
    EXPECT_EQ(TakeAutotextFile(m_library + QStringLiteral("/General/Interview.kwt")), QByteArray("edited"));
}

TEST_F(AutotextMgrTest, ExportedCollectionImportsAsANumberedFolder)
{
    CopyInstalled();
    Open();
    const QString zip = m_dir.filePath(QStringLiteral("Lindorel Autotext - Research.qkaut"));
    Select(QStringLiteral("Research"));
    {
        CUtDialogScript files({zip});
        CUtMessageScript script({kIdOk, kIdOk});
        m_dlg->OnExport();
        ASSERT_EQ(files.Starts().size(), 1);
        EXPECT_TRUE(files.Starts()[0].endsWith(QStringLiteral("/Lindorel Autotext - Research.qkaut")))
            << files.Starts()[0].toStdString();
        EXPECT_TRUE(script.Texts().value(0).startsWith(QStringLiteral("You have opted to export a high-level folder.")));
        EXPECT_EQ(script.Texts().value(1), QStringLiteral("Export completed"));
    }
    ASSERT_TRUE(QFile::exists(zip));
    {
        CUtDialogScript files({zip});
        CUtMessageScript script;
        m_dlg->OnImport();
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Import completed successfully.  Imported autotext has "
                                                             "been added to folder \"Research (2)\"")});
    }
    CTreeBoxItem *row = m_dlg->FindRow(QStringLiteral("Research (2)"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->selected);
    EXPECT_EQ(m_dlg->RowPaths().filter(QStringLiteral("Research (2)/")).size(), 4);
    EXPECT_EQ(TakeAutotextFile(m_library + QStringLiteral("/Research (2)/mine.kwt")), QByteArray("own"));
    // Only a folder below the root can be exported.
    Select(QString());
    CUtMessageScript refused;
    m_dlg->OnExport();
    EXPECT_TRUE(refused.Texts().value(0).startsWith(QStringLiteral("To export autotext, you must first select a folder")));
}

TEST_F(AutotextMgrTest, EmptyFolderExportsNothingAndABadCollectionIsRefused)
{
    QDir().mkpath(m_library + QStringLiteral("/Sets/Empty"));
    Open();
    Select(QStringLiteral("Sets/Empty"));
    CUtDialogScript files({m_dir.filePath(QStringLiteral("e.qkaut"))});
    CUtMessageScript script;
    m_dlg->OnExport();
    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("No files found")});
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("e.qkaut"))));
    const QString bad = m_dir.filePath(QStringLiteral("bad.qkaut"));
    PutAutotextFile(bad, "not a zip");
    CUtDialogScript open({bad});
    CUtMessageScript problem;
    m_dlg->OnImport();
    EXPECT_EQ(problem.Texts(), QStringList{QStringLiteral("A problem occurred.  Task may not have completed correctly.")});
}

} // namespace
