// New-name, file-not-found and missing-file search dialogs, driven by keys,
// clicks and scripted answers.

#include "ui/filenamedlg.h"

#include "core/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

struct NameCase
{
    const char *typed;
    const char *message; // null: accepted
};

} // namespace

// Each refused name keeps the dialog open with its message; a free name
// closes it with the full path.
TEST(CUtFileNameDlg_Validate, MessagesAndAcceptance)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("Taken.qkr")));
    QDir(dir.path()).mkdir(QStringLiteral("Folder.qkr")); // a folder of the very path
    const NameCase cases[] = {
        {"   ", "Please enter a name"},
        {"a:b", "Name may not contain any of the characters \\/:*?\"<>|"},
        {".hidden", "Name may not begin with a ."},
        {"Taken", "Name is in use.  Please choose another one."},
        {"Folder", "Name is in use.  Please choose another one."}, // a folder blocks a file too
        {"  Fresh ", nullptr},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.typed);
        CUtFileNameDlg dlg;
        dlg.folder = dir.path();
        dlg.extension = QStringLiteral(".qkr");
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("New File Name"));
        EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("1500"))->text(), QStringLiteral("New File Name:"));
        auto *edit = dlg.findChild<QLineEdit *>(QStringLiteral("1395"));
        auto *ok = dlg.findChild<QPushButton *>(QStringLiteral("1"));
        EXPECT_FALSE(ok->isEnabled()); // empty edit
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_TRUE(ok->isEnabled());
        CUtMessageScript script;
        QTest::keyClick(edit, Qt::Key_Return);
        if (c.message) {
            ASSERT_EQ(script.Count(), 1);
            EXPECT_EQ(script.Texts().front(), QString::fromLatin1(c.message));
            EXPECT_TRUE(dlg.isVisible());
        } else {
            EXPECT_EQ(script.Count(), 0);
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.resultPath, QDir(dir.path()).filePath(QStringLiteral("Fresh.qkr")));
        }
    }
}

TEST(CUtFileNameDlg_FolderMode, TitleInitialNameAndCancel)
{
    CUtFileNameDlg dlg;
    dlg.folderMode = true;
    dlg.initialName = QStringLiteral("New Project");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("New Folder Name"));
    EXPECT_EQ(dlg.findChild<QLineEdit *>(QStringLiteral("1395"))->text(), QStringLiteral("New Project"));
    EXPECT_TRUE(dlg.findChild<QPushButton *>(QStringLiteral("1"))->isEnabled());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dlg.resultPath.isEmpty());
}

TEST(CUtFileNotFoundDlg_Choice, RadiosAndHiddenLinkTool)
{
    struct Case { bool linkTool; const char *radio; int choice; };
    const Case cases[] = {
        {true, nullptr, 0}, {true, "2733", 1}, {true, "2734", 2}, {false, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radio ? c.radio : "none");
        CUtFileNotFoundDlg dlg;
        dlg.path = QStringLiteral("/media/missing.jpg");
        dlg.linkToolOption = c.linkTool;
        dlg.show();
        EXPECT_TRUE(dlg.findChild<QRadioButton *>(QStringLiteral("2732"))->isChecked());
        EXPECT_EQ(dlg.findChild<QRadioButton *>(QStringLiteral("2734"))->isVisible(), c.linkTool);
        if (c.radio)
            dlg.findChild<QRadioButton *>(QString::fromLatin1(c.radio))->setChecked(true);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("1")), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.choice, c.choice);
    }
}

TEST(CUtFileNotFoundDlg_Cancel, EscapeKeepsChoice)
{
    CUtFileNotFoundDlg dlg;
    dlg.path = QStringLiteral("/x.jpg");
    dlg.show();
    dlg.findChild<QRadioButton *>(QStringLiteral("2733"))->setChecked(true);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.choice, CUtFileNotFoundDlg::kChoiceManual);
}

// The search offers matches in order (the start folder first, then each
// enclosing folder without the branch already searched), never looks into
// hidden folders, and stops at Yes or Cancel.
TEST(CUtSearchingDlg_Search, OrderHiddenFoldersAndAnswers)
{
    QTemporaryDir root;
    const QString top = root.path();
    touch(top + QStringLiteral("/docs/sub/photo.JPG"));
    touch(top + QStringLiteral("/docs/.hidden/photo.jpg"));
    touch(top + QStringLiteral("/other/photo.jpg"));
    {
        CUtSearchingDlg dlg;
        dlg.fileName = QStringLiteral("photo.jpg");
        dlg.startFolder = top + QStringLiteral("/docs");
        dlg.topFolder = top;
        dlg.useDefaultDrives = false;
        CUtMessageScript script({kIdNo, kIdYes});
        EXPECT_EQ(dlg.DoModal(), CUtSearchingDlg::kResultEnded);
        ASSERT_EQ(script.Count(), 2);
        EXPECT_TRUE(script.Texts()[0].contains(QStringLiteral("\"photo.JPG\"")));
        EXPECT_TRUE(script.Texts()[0].endsWith(
            QStringLiteral("Link to this file?\n\nClick 'No' to skip this file and continue the search.")));
        EXPECT_EQ(dlg.foundPath, top + QStringLiteral("/other/photo.jpg"));
    }
    {
        CUtSearchingDlg dlg;
        dlg.fileName = QStringLiteral("photo.jpg");
        dlg.startFolder = top + QStringLiteral("/docs");
        dlg.topFolder = top;
        dlg.useDefaultDrives = false;
        CUtMessageScript script({kIdCancel});
        EXPECT_EQ(dlg.DoModal(), CUtSearchingDlg::kResultCancel);
        EXPECT_EQ(script.Count(), 1);
        EXPECT_TRUE(dlg.foundPath.isEmpty());
    }
    {
        // Nothing accepted: the search ends by itself with no path.
        CUtSearchingDlg dlg;
        dlg.fileName = QStringLiteral("photo.jpg");
        dlg.startFolder = top + QStringLiteral("/docs");
        dlg.topFolder = top;
        dlg.drives = QStringList{top + QStringLiteral("/other")};
        CUtMessageScript script({kIdNo, kIdNo, kIdNo});
        EXPECT_EQ(dlg.DoModal(), CUtSearchingDlg::kResultEnded);
        EXPECT_EQ(script.Count(), 3); // docs/sub, other, then the extra disk
        EXPECT_TRUE(dlg.foundPath.isEmpty());
    }
}

// Browse, pressed while the search runs, stops it; the main windows are
// disabled meanwhile and enabled again afterwards.
TEST(CUtSearchingDlg_Browse, StopsAndReEnablesWindows)
{
    QTemporaryDir root;
    for (int i = 0; i < 5; ++i)
        QDir(root.path()).mkpath(QStringLiteral("d%1/e").arg(i));
    QWidget main;
    main.show();
    CUtSearchingDlg dlg;
    dlg.fileName = QStringLiteral("nothing.png");
    dlg.startFolder = root.path();
    dlg.topFolder = root.path();
    dlg.useDefaultDrives = false;
    bool mainWasDisabled = false;
    QTimer::singleShot(0, &dlg, [&] {
        mainWasDisabled = !main.isEnabled();
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("1")), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), CUtSearchingDlg::kResultBrowse);
    EXPECT_TRUE(mainWasDisabled);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(dlg.isVisible());
}

// The path box shows the whole path, however many lines it wraps to: no
// scroll range, and every wrapped line of the path lies inside the box.
TEST(CUtFileNotFoundDlg_Path, WrappedPathShowsWhole)
{
    const QString folder = QStringLiteral("/home/someone/Documents/Lindorel Projects/Sample Project.qk_data/Media/");
    const QString cases[] = {
        QStringLiteral("/x.jpg"),
        folder + QStringLiteral("Ashworth family at Hebden Bridge 1911.jpg"),
        folder + QStringLiteral("Scans/Parish registers/Heptonstall St Thomas/Baptisms 1850-1870/page 12 of 40.jpg"),
        QStringLiteral("/") + QString(160, QLatin1Char('a')) + QStringLiteral(".jpg"), // no place to break a word
    };
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        CUtFileNotFoundDlg dlg;
        dlg.path = path;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QApplication::processEvents();
        auto *box = dlg.findChild<QPlainTextEdit *>(QStringLiteral("2462"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->toPlainText(), path);
        EXPECT_EQ(box->verticalScrollBar()->maximum(), 0);
        EXPECT_FALSE(box->verticalScrollBar()->isVisible());
        const QTextBlock block = box->document()->firstBlock();
        const QTextLayout *layout = block.layout();
        ASSERT_GT(layout->lineCount(), 0);
        qreal textHeight = 0;
        for (int i = 0; i < layout->lineCount(); ++i)
            textHeight += layout->lineAt(i).height();
        EXPECT_LE(box->document()->documentMargin() + textHeight, box->viewport()->height());
        // A short path leaves no tall empty box under it.
        if (layout->lineCount() == 1)
            EXPECT_LT(box->height(), 3 * box->fontMetrics().lineSpacing() + 2 * box->frameWidth() + 8);
    }
}
