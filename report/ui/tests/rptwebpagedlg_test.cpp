// Save as web page: every refusal keeps the dialog open with its message
// (empty name or folder, a bad name, a folder of three characters, an
// existing page, an existing "QK Web Page" folder answered Cancel); the
// page gets ".html" unless it ends in .htm or .html; a missing folder is
// created; Yes on an existing "QK Web Page" folder empties it first.

#include "report/ui/rptwebpagedlg.h"

#include "core/startup.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

TEST(RptWebPageDlg, RefusalsKeepTheDialogOpenAndOkGivesThePath)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    const QString existing = base + QStringLiteral("/Existing");
    ASSERT_TRUE(QDir().mkpath(existing));
    ASSERT_TRUE(UtSaveTextFile(existing + QStringLiteral("/index.html"), QStringLiteral("x"), CUtTextFile::Utf8));
    const QString qkFolder = base + QStringLiteral("/QK Web Page");
    ASSERT_TRUE(QDir().mkpath(qkFolder));
    ASSERT_TRUE(UtSaveTextFile(qkFolder + QStringLiteral("/index.html"), QStringLiteral("x"), CUtTextFile::Utf8));

    struct Case
    {
        const char *name;
        QString page, folder;
        std::vector<int> answers;
        bool accepted;
        QString message;   // the start of the last message shown, empty for none
        QString path;      // on OK
    };
    const QString exists = QStringLiteral("Cannot generate web page in specified folder.  File \"%1\" already exists.");
    const std::vector<Case> cases = {
        {"empty name", QStringLiteral("  "), base, {}, false, QStringLiteral("Please supply a web page name"), {}},
        {"empty folder", QStringLiteral("index"), QStringLiteral(" "), {}, false,
         QStringLiteral("Please supply a folder name"), {}},
        {"bad name", QStringLiteral("in:dex"), base, {}, false,
         QStringLiteral("Invalid web page name.  The web page name may not contain"),
         {}},
        {"three characters", QStringLiteral("index"), QStringLiteral("C:\\"), {}, false,
         QStringLiteral("Invalid folder name.  "), {}},
        {"page exists", QStringLiteral("index"), existing, {}, false,
         exists.arg(existing + QStringLiteral("/index.html")), {}},
        {"QK folder, cancel", QStringLiteral("index"), qkFolder, {kIdCancel}, false,
         QStringLiteral("The folder \"%1\" already exists.  Would you like the files it contains to be deleted "
                        "before the web page is created?")
             .arg(qkFolder),
         {}},
        {"QK folder, keep files", QStringLiteral("index"), qkFolder, {kIdNo}, false,
         exists.arg(qkFolder + QStringLiteral("/index.html")), {}},
        {".htm kept", QStringLiteral("page.htm"), existing, {}, true, {}, existing + QStringLiteral("/page.htm")},
        {".txt gets .html", QStringLiteral("page.txt"), existing, {}, true, {},
         existing + QStringLiteral("/page.txt.html")},
        {"new folder made", QStringLiteral("index"), base + QStringLiteral("/a/b"), {}, true, {},
         base + QStringLiteral("/a/b/index.html")},
        {"QK folder emptied", QStringLiteral("index"), qkFolder, {kIdYes}, true, {},
         qkFolder + QStringLiteral("/index.html")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CUtMessageScript messages;
        for (int a : c.answers)
            messages.Push(a);
        CRptWebPageDlg dialog(nullptr, base);
        EXPECT_EQ(dialog.FolderEdit()->text(), base + QStringLiteral("/QK Web Page"));
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("index"));
        EXPECT_TRUE(dialog.ViewCheck()->isChecked());
        dialog.NameEdit()->setText(c.page);
        dialog.FolderEdit()->setText(c.folder);
        dialog.ViewCheck()->setChecked(false);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.message.isEmpty())
            EXPECT_EQ(messages.Count(), int(c.answers.size())) << messages.Texts().join(u'|').toStdString();
        else if (messages.Count() > 0)
            EXPECT_TRUE(messages.Texts().constLast().startsWith(c.message)) << messages.Texts().constLast().toStdString();
        else
            ADD_FAILURE() << "no message";
        if (c.accepted) {
            EXPECT_EQ(dialog.OutputPath(), c.path);
            EXPECT_FALSE(dialog.ViewPage());
        }
    }
    EXPECT_TRUE(QDir(base + QStringLiteral("/a/b")).exists());
    EXPECT_FALSE(QFile::exists(qkFolder + QStringLiteral("/index.html")));
}

TEST(RptWebPageDlg, WithoutAFolderTheHomeFolderIsOffered)
{
    CRptWebPageDlg dialog(nullptr, QString());
    EXPECT_EQ(dialog.FolderEdit()->text(), QDir::homePath() + QStringLiteral("/QK Web Page"));
}

// The folder field shows a usual path whole; the "..." beside it is a small
// button, not one as wide as the field.
TEST(RptWebPageDlg, FolderFieldShowsAUsualPath)
{
    const QString base = QStringLiteral("/home/someone/Documents/Lindorel Projects/Family");
    CRptWebPageDlg dialog(nullptr, base);
    dialog.show();
    QApplication::processEvents();
    QLineEdit *folder = dialog.FolderEdit();
    auto *browse = dialog.findChild<QPushButton *>(QStringLiteral("1390"));
    ASSERT_NE(browse, nullptr);
    EXPECT_GE(folder->width(), folder->fontMetrics().horizontalAdvance(base + QStringLiteral("/QK Web Page")));
    EXPECT_LT(browse->width(), folder->width() / 4);
}
