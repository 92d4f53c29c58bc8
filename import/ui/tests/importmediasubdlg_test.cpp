// "Import - Information Needed" (742): OK only with a folder typed, "Folder
// not found" for a folder that is not there, the warning when the example
// file is not under the folder (Cancel stays, OK accepts), Skip, and the
// dialog script's answers with the start folder each question is given.

#include "import/ui/importmediasubdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "import/genbox/importgdb.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ImportMediaSubDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = m_dir.path() + QStringLiteral("/pictures");
        QDir().mkpath(m_folder);
        QFile f(m_folder + QStringLiteral("/photo.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QTemporaryDir m_dir;
    QString m_folder;
    const QString m_example = QStringLiteral("\"Pics\"\\photo.jpg");
};

TEST_F(ImportMediaSubDlgTest, OkChecksTheFolderAndTheExampleFile)
{
    CImportMediaSubDlg dialog(QStringLiteral("Pics"), m_example, m_dir.path());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import - Information Needed"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("2686"))->text(), QStringLiteral("\"Pics\""));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("2687"))->text(), m_example);
    EXPECT_TRUE(dialog.FolderEdit()->text().isEmpty());   // never the start folder
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.FolderEdit()->setText(m_dir.path() + QStringLiteral("/nowhere"));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());

    struct Case
    {
        QString folder;
        std::vector<int> answers;   // message boxes answered in order
        const char *firstMessage;   // empty: none
        bool accepted;
    };
    const Case cases[] = {
        {m_dir.path() + QStringLiteral("/nowhere"), {kIdOk}, "Folder not found", false},
        {m_dir.path(), {kIdCancel}, "Careful - are you sure?", false},   // no photo.jpg directly there
        {m_dir.path(), {kIdOk}, "Careful - are you sure?", true},
        {m_folder, {}, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        CImportMediaSubDlg d(QStringLiteral("Pics"), m_example, QString());
        CUtMessageScript messages;
        for (int a : c.answers)
            messages.Push(a);
        d.FolderEdit()->setText(c.folder);
        d.OnOK();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted);
        if (*c.firstMessage) {
            ASSERT_GE(messages.Count(), 1);
            EXPECT_TRUE(messages.Texts().first().startsWith(QString::fromLatin1(c.firstMessage)));
        } else {
            EXPECT_EQ(messages.Count(), 0);
        }
        if (c.accepted)
            EXPECT_EQ(d.ChosenFolder(), c.folder);
        else
            EXPECT_EQ(d.FolderEdit()->text(), c.folder);   // stays with the folder typed
    }
    // An example of another code is accepted without the check.
    CImportMediaSubDlg other(QStringLiteral("Docs"), m_example, QString());
    CUtMessageScript none;
    other.FolderEdit()->setText(m_dir.path());
    other.OnOK();
    EXPECT_EQ(other.result(), QDialog::Accepted);
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(ImportMediaSubDlgTest, ScriptAnswersOkSkipAndCancel)
{
    QString folder;
    {
        CUtDialogScript script{m_dir.path() + QStringLiteral("/nowhere"), m_folder};
        CUtMessageScript messages{kIdOk};
        EXPECT_EQ(RunImportMediaSubDialog(QStringLiteral("Pics"), m_example, QStringLiteral("/start"), &folder, nullptr),
                  CGdbImportHooks::kOk);
        EXPECT_EQ(folder, m_folder);
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Folder not found")});
        EXPECT_EQ(script.Starts().first(), QStringLiteral("742 /start"));
    }
    {
        CUtDialogScript script{QStringLiteral("skip")};
        EXPECT_EQ(RunImportMediaSubDialog(QStringLiteral("Pics"), m_example, QString(), &folder, nullptr),
                  CGdbImportHooks::kSkip);
    }
    {
        CUtDialogScript script{QStringLiteral("cancel")};
        EXPECT_EQ(RunImportMediaSubDialog(QStringLiteral("Pics"), m_example, QString(), &folder, nullptr),
                  CGdbImportHooks::kCancel);
    }
    CUtDialogScript empty;
    EXPECT_EQ(RunImportMediaSubDialog(QStringLiteral("Pics"), m_example, QString(), &folder, nullptr),
              CGdbImportHooks::kCancel);
}

} // namespace
