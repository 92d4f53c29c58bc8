// The rename dialog of the file links manager: drive and network-share
// forms, forbidden characters, sibling clashes.

#include "media/ui/renamedlg.h"

#include "core/startup.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

struct RenameCase
{
    int kind;
    const char *current;
    const char *typed;
    bool accepted;
    const char *message;   // start of the message shown, or null
};

TEST(RenameDlg, NamesAcceptedAndRefused)
{
    const QStringList siblings{QStringLiteral("D:"), QStringLiteral("Photos"), QStringLiteral("a.jpg")};
    const RenameCase cases[] = {
        {CRenameDlg::Drive, "C:", "  E:  ", true, nullptr},
        {CRenameDlg::Drive, "C:", "E", false, "Invalid name."},
        {CRenameDlg::Drive, "C:", "EE:", false, "Invalid name."},
        {CRenameDlg::Drive, "C:", "\\\\Fred\\pics", true, nullptr},
        {CRenameDlg::Drive, "C:", "\\\\Fred\\pics\\", false, "Invalid name."},
        {CRenameDlg::Drive, "C:", "\\\\\\pics", false, "Invalid name."},
        {CRenameDlg::Drive, "C:", "\\\\Fred\\", false, "Invalid name."},
        {CRenameDlg::Drive, "C:", "d:", false, "This name is already in use.\n\n"},
        {CRenameDlg::Folder, "Old", "photos", false, "This name is already in use.\n\n"},
        {CRenameDlg::Folder, "Old", "New:1", false, "A filename cannot contain"},
        {CRenameDlg::Folder, "Photos", "PHOTOS", true, nullptr},   // only a change of case: no clash with itself
        {CRenameDlg::Folder, "/", "/", true, nullptr},             // the root of absolute paths
        {CRenameDlg::File, "b.jpg", "A.JPG", false, "This name is already in use.  If you use"},
        {CRenameDlg::File, "b.jpg", "b.jpg", true, nullptr},
    };
    for (const RenameCase &c : cases) {
        SCOPED_TRACE(c.typed);
        CUtMessageScript messages({kIdCancel});
        CRenameDlg dialog;
        QStringList peers = siblings;
        peers.removeAll(QString::fromLatin1(c.current));
        dialog.Setup(c.kind, QString::fromLatin1(c.current), peers);
        dialog.findChild<QLineEdit *>(QStringLiteral("1395"))->setText(QString::fromLatin1(c.typed));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted)
            EXPECT_EQ(dialog.Name(), QString::fromLatin1(c.typed).trimmed());
        if (c.message)
            EXPECT_TRUE(messages.Texts().value(0).startsWith(QString::fromLatin1(c.message)))
                << messages.Texts().value(0).toStdString();
        else
            EXPECT_EQ(messages.Count(), 0);
    }
}

// A file may share a sibling's name once the user agrees.
TEST(RenameDlg, FileClashAcceptedAfterTheQuestion)
{
    CUtMessageScript messages({kIdOk});
    CRenameDlg dialog;
    dialog.Setup(CRenameDlg::File, QStringLiteral("b.jpg"), {QStringLiteral("a.jpg")});
    dialog.findChild<QLineEdit *>(QStringLiteral("1395"))->setText(QStringLiteral("a.jpg"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Name(), QStringLiteral("a.jpg"));
}

} // namespace
