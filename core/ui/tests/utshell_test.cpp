#include "core/ui/utshell.h"

#include "core/ui/messageservice.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QValidator>
#include <QTemporaryDir>

namespace {

// Program files and odd schemes must never be handed to the desktop: the failure message shows.
TEST(UtShell, OpenUrl_RefusesUnsafeTargets)
{
    QTemporaryDir dir;
    const QString exe = dir.filePath("tool.sh");
    {
        QFile f(exe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString launcher = dir.filePath("x.desktop");
    QFile(launcher).open(QIODevice::WriteOnly);
    CUtMessageScript script;
    for (const QString &address : {exe, launcher, QString("javascript:alert(1)"),
                                   dir.filePath("missing.pdf"), QString()}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_FALSE(UtOpenUrl(nullptr, address));
    }
    ASSERT_EQ(script.Count(), 5);
    EXPECT_TRUE(script.Texts().at(0).startsWith(QString("Unable to access web page.")));
}

TEST(UtShell, ShellExecute_ErrorsGoToTextOrBox)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_EQ(UtShellExecute(nullptr, "open", dir.filePath("none.pdf"), "", "", 1, &error),
              kUtShellFileNotFound);
    EXPECT_EQ(error, QString("The specified file was not found"));
    EXPECT_EQ(UtShellExecute(nullptr, "open", dir.filePath("no/dir/x.pdf"), "", "", 1, &error),
              kUtShellPathNotFound);
    EXPECT_EQ(error, QString("The specified path was not found"));
    CUtMessageScript script;
    EXPECT_EQ(UtShellExecute(nullptr, "", dir.filePath("none.pdf"), "", "", 1, nullptr),
              kUtShellFileNotFound);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().at(0), QString("The specified file was not found"));
    EXPECT_EQ(UtShellErrorText(kUtShellOutOfMemory), QString("Error - out of memory"));
}

// The folder browser starts at the nearest existing folder up the hint.
TEST(UtShell, BrowseForFolder_StartsAtExistingParent)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("a/b"));
    CUtDialogScript script{"/chosen", ""};
    QString out;
    EXPECT_TRUE(UtBrowseForFolder(nullptr, "Select Folder", &out, "", dir.filePath("a/b/c/d")));
    EXPECT_EQ(out, QString("/chosen"));
    EXPECT_FALSE(UtBrowseForFolder(nullptr, "Select Folder", &out, dir.path(), ""));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(script.Starts(), (QStringList{dir.filePath("a/b"), dir.path()}));
    EXPECT_FALSE(UtBrowseForFolder(nullptr, "t", &out, QString(260, 'x'), ""));
    // Offscreen without a script: Cancel, never a hanging dialog.
}

TEST(UtShell, Choosers_WithoutScriptOffscreen_Cancel)
{
    QString out;
    EXPECT_FALSE(UtBrowseForFolder(nullptr, "t", &out, "/", "/"));
    EXPECT_FALSE(UtPromptSaveFileName(nullptr, "t", "txt", "", &out));
    LogFont font;
    EXPECT_FALSE(UtChooseFont(nullptr, &font, nullptr, false));
}

TEST(UtShell, PromptSaveFileName_AddsDefaultExtension)
{
    CUtDialogScript script{"/x/report", "/x/report.rtf"};
    QString out;
    EXPECT_TRUE(UtPromptSaveFileName(nullptr, "Save", "txt", "Text (*.txt)|*.txt||", &out, "/x"));
    EXPECT_EQ(out, QString("/x/report.txt"));
    EXPECT_TRUE(UtPromptSaveFileName(nullptr, "Save", ".txt", "", &out));
    EXPECT_EQ(out, QString("/x/report.rtf"));
}

// Catches a save chooser that drops the name the caller proposes (the
// restore's "Enter Restore File Name" opened with an empty name; Save As
// without the file's own name): the name shows, a bare one in the starting
// folder, and the chooser opens in the proposed file's folder.
TEST(UtShell, SaveFileDialog_ProposesTheName)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("trees"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        QString proposal, start;
        QString file;   // the chooser's selected file
    } cases[] = {
        {folder + QStringLiteral("/Smith family.ged"), folder, folder + QStringLiteral("/Smith family.ged")},
        {QStringLiteral("Smith family"), folder, folder + QStringLiteral("/Smith family.ged")},
        {folder + QStringLiteral("/Jones.ged"), QString(), folder + QStringLiteral("/Jones.ged")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.proposal.toStdString());
        const std::unique_ptr<QFileDialog> dialog = UtMakeSaveFileDialog(
            nullptr, QStringLiteral("Enter Restore File Name"), QStringLiteral("ged"),
            QStringLiteral("GEDCOM File (*.ged)|*.ged||"), c.proposal, c.start);
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        ASSERT_FALSE(dialog->selectedFiles().isEmpty());
        EXPECT_EQ(QDir::cleanPath(dialog->selectedFiles().constFirst()), QDir::cleanPath(c.file));
        EXPECT_EQ(QDir::cleanPath(dialog->directory().absolutePath()), QDir::cleanPath(folder));
    }
    // Nothing proposed: the starting folder and no name.
    const std::unique_ptr<QFileDialog> empty =
        UtMakeSaveFileDialog(nullptr, QStringLiteral("Save As"), QStringLiteral("ged"),
                             QStringLiteral("GEDCOM File (*.ged)|*.ged||"), QString(), folder);
    EXPECT_EQ(QDir::cleanPath(empty->directory().absolutePath()), QDir::cleanPath(folder));
    EXPECT_EQ(empty->defaultSuffix(), QStringLiteral("ged"));
}

TEST(UtShell, QtFileFilter_Table)
{
    struct Case { const char *in; const char *out; };
    const Case cases[] = {
        {"Text files (*.txt)|*.txt||", "Text files (*.txt)"},
        {"Images|*.jpg;*.png|All|*.*||", "Images (*.jpg *.png);;All (*.*)"},
        {"Qt form (*.a)", "Qt form (*.a)"},
        // Qt separates patterns by blanks only.
        {"Image Files (*.bmp;*.jpg)|*.bmp;*.jpg|All Files (*.*)|*.*||", "Image Files (*.bmp *.jpg);;All Files (*.*)"},
        // A bracket that names no pattern is not taken for the patterns.
        {"Genbox (Access) files (Data.gdb)|*.gdb||", "Genbox (Access) files (Data.gdb)"},
        {"Genbox (Access)|*.gdb||", "Genbox (Access) (*.gdb)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UtQtFileFilter(c.in), QString(c.out));
    }
}

TEST(UtShell, ChooseFont_ScriptedAnswer)
{
    CUtDialogScript script{"200,0,0,0,700,1,0,0,0,3,2,1,34,Tahoma"};
    LogFont font;
    font.lfFaceName = "Arial";
    EXPECT_TRUE(UtChooseFont(nullptr, &font, nullptr, true));
    EXPECT_EQ(font.lfFaceName, QString("Tahoma"));
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_TRUE(script.Starts().at(0).endsWith("Arial"));
}

// Catches a half point lost on the way through the chooser: the size in
// tenths of a point goes in (the start says it) and comes back apart from
// the pixel height, which cannot hold it; an answer without it takes the
// pixel height's size.
TEST(UtShell, ChooseFont_PointSizeInTenths)
{
    const struct
    {
        const char *answer;
        int size;   // tenths of a point afterwards
        int height;
    } cases[] = {
        {"115;-15,0,0,0,400,0,0,0,0,1,2,5,32,Tahoma", 115, -15},
        {"100;-13,0,0,0,400,0,0,0,0,1,2,5,32,Tahoma", 100, -13},
        {"-16,0,0,0,400,0,0,0,0,1,2,5,32,Tahoma", 120, -16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        CUtDialogScript script{QString::fromLatin1(c.answer)};
        LogFont font;
        font.lfHeight = -15;
        font.lfFaceName = "Arial";
        int size = 115;
        EXPECT_TRUE(UtChooseFont(nullptr, &font, nullptr, true, &size));
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_EQ(script.Starts().at(0), QString("115;-15,0,0,0,0,0,0,0,0,0,0,0,0,Arial"));
    }
}

// Catches Qt's dialog rounding the size to whole points: it opens at 11.5,
// its size box takes a half (with a point or a comma) and the size read
// back keeps it; a second decimal is refused.
TEST(UtShell, FontDialog_SizeBoxTakesHalves)
{
    QFont start(QStringLiteral("DejaVu Sans"));
    start.setPointSizeF(11.5);
    QFontDialog dialog(start);
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    UtSetFontDialogPointSize(dialog, 115);
    EXPECT_EQ(UtFontDialogPointSize(dialog), 115);
    EXPECT_DOUBLE_EQ(dialog.currentFont().pointSizeF(), 11.5);
    auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("LindorelFontSize"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString("11.5"));
    box->setText(QStringLiteral("9,5"));
    EXPECT_EQ(UtFontDialogPointSize(dialog), 95);
    EXPECT_DOUBLE_EQ(dialog.currentFont().pointSizeF(), 9.5);
    QString twoDecimals = QStringLiteral("9.55");
    int at = 0;
    EXPECT_EQ(box->validator()->validate(twoDecimals, at), QValidator::Invalid);
    dialog.accept();
    EXPECT_EQ(UtFontDialogPointSize(dialog), 95);
}

TEST(UtShell, ShowErrorMessage_Texts)
{
    CUtMessageScript script;
    EXPECT_EQ(UtShowErrorMessage(nullptr, "Saving", "Could not save.", ENOENT),
              QString("Could not save. ") + QString::fromLocal8Bit(strerror(ENOENT)));
    EXPECT_EQ(script.Captions().at(0), QString("Saving"));
    errno = 0;
    EXPECT_EQ(UtShowErrorMessage(nullptr, "", "Plain text", 0), QString("Plain text"));
    errno = 0;
    EXPECT_EQ(UtShowErrorMessage(nullptr, "Only caption", "", 0), QString("Only caption"));
    errno = 0;
    EXPECT_EQ(UtShowErrorMessage(nullptr, "", "", 0), QString("An unknown error has occurred"));
    EXPECT_EQ(UtShowErrorMessage(nullptr, "", "", EACCES), QString::fromLocal8Bit(strerror(EACCES)));
    EXPECT_EQ(script.Captions().at(4), QString("Error"));
    EXPECT_EQ(script.Flags().at(0) & 0xF0, kMbIconWarning);
}

// A missing file offers its nearest existing folder; nothing at all says so.
TEST(UtShell, LocateFile_MissingFileQuestions)
{
    QTemporaryDir dir;
    CUtMessageScript script{kIdNo};
    UtLocateFile(nullptr, dir.filePath("gone/deeper/file.jpg"));
    UtLocateFile(nullptr, "nofolder.jpg");
    ASSERT_EQ(script.Count(), 2);
    EXPECT_EQ(script.Texts().at(0),
              QString("File not found.  Nearest folder is \"%1\".  Do you wish to view that folder?")
                  .arg(dir.path()));
    EXPECT_EQ(script.Texts().at(1), QString("File not found."));
}

TEST(UtShell, CopyTextToClipboard)
{
    UtCopyTextToClipboard(nullptr, QString::fromUtf8("Zoë"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Zoë"));
}

} // namespace
