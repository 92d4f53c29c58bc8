// The Log Files and Delete Custom Report/Diagram lists over temporary
// folders: which files are listed, the current trace log shown only at a
// detailed trace level, View (UTF-16 logs rewritten as UTF-8 first, rich-text
// logs to the rich-text viewer), and deletions with their questions and the
// one failure message.

#include "records/ui/filelistdlgs.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QPushButton *Button(QWidget *dialog, const char *id)
{
    return dialog->findChild<QPushButton *>(QString::fromLatin1(id));
}

const QString kCurrentLog = QStringLiteral("QK trace log - 2026-12-15 0900.txt");

class LogFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_project.isValid() && m_trace.isValid());
        WriteFile(m_project.filePath(QStringLiteral("Load report.txt")), "loaded");
        WriteFile(m_project.filePath(QStringLiteral("Validation.kwt")), "<b>checked</b>");
        WriteFile(m_project.filePath(QStringLiteral("notes.doc")), "not a log");
        WriteFile(m_trace.filePath(kCurrentLog), "now");
        WriteFile(m_trace.filePath(QStringLiteral("QK trace log - 2026-12-01 0800.txt")), "before");
    }
    void TearDown() override { SetLogViewerSink(nullptr); }

    std::unique_ptr<CLogFilesDlg> Open(bool project, int traceLevel)
    {
        auto dialog = std::make_unique<CLogFilesDlg>();
        if (project)
            dialog->m_strProjectLogFolder = m_project.path();
        dialog->m_strTraceFolder = m_trace.path();
        dialog->m_strCurrentTraceLog = kCurrentLog.toUpper();   // compared in any case
        dialog->m_nTraceLevel = traceLevel;
        EXPECT_TRUE(dialog->Initialise());
        dialog->show();
        return dialog;
    }

    QTemporaryDir m_project;
    QTemporaryDir m_trace;
};

// Catches logs of the wrong kind listed, the project's logs listed without
// a project, or the log being written listed at a low trace level.
TEST_F(LogFilesTest, ListsProjectLogsThenTraceLogs)
{
    const struct
    {
        bool project;
        int level;
        QStringList rows;
    } cases[] = {
        {true, 30, {QStringLiteral("Load report"), QStringLiteral("Validation"),
                    QStringLiteral("QK trace log - 2026-12-01 0800")}},
        {true, 31, {QStringLiteral("Load report"), QStringLiteral("Validation"),
                    QStringLiteral("QK trace log - 2026-12-01 0800"), QStringLiteral("QK trace log - 2026-12-15 0900")}},
        {false, 0, {QStringLiteral("QK trace log - 2026-12-01 0800")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        auto dialog = Open(c.project, c.level);
        EXPECT_EQ(dialog->RowTexts(), c.rows);
        EXPECT_FALSE(Button(dialog.get(), "2511")->isEnabled()) << "nothing selected";
        EXPECT_FALSE(Button(dialog.get(), "32801")->isEnabled());
    }
}

// Catches View enabled for several rows, a UTF-16 log handed over
// unconverted, or a rich-text log sent to the plain viewer.
TEST_F(LogFilesTest, ViewConvertsUtf16AndShowsRichTextLogsAsRichText)
{
    QByteArray utf16("\xFF\xFE", 2);
    for (char c : QByteArray("wide log"))
        if (c)
            utf16.append(c).append('\0');
    WriteFile(m_project.filePath(QStringLiteral("Wide.txt")), utf16);
    struct Viewer final : CLogViewerSink
    {
        QStringList viewed;
        void ShowLog(QWidget *, const QString &path, bool richText) override
        {
            viewed.append(QFileInfo(path).fileName() + (richText ? QStringLiteral(" rich") : QString()));
        }
    } viewer;
    const QStringList &viewed = viewer.viewed;
    SetLogViewerSink(&viewer);
    auto dialog = Open(true, 0);
    dialog->SelectRows({QStringLiteral("Wide"), QStringLiteral("Validation")});
    EXPECT_FALSE(Button(dialog.get(), "2511")->isEnabled());
    EXPECT_TRUE(Button(dialog.get(), "32801")->isEnabled());
    for (const char *row : {"Wide", "Validation"}) {
        dialog->SelectRows({QString::fromLatin1(row)});
        ASSERT_TRUE(Button(dialog.get(), "2511")->isEnabled());
        Button(dialog.get(), "2511")->click();
    }
    EXPECT_EQ(viewed, (QStringList{QStringLiteral("Wide.txt"), QStringLiteral("Validation.kwt rich")}));
    QFile wide(m_project.filePath(QStringLiteral("Wide.txt")));
    ASSERT_TRUE(wide.open(QIODevice::ReadOnly));
    EXPECT_EQ(wide.readAll(), QByteArray("\xEF\xBB\xBFwide log"));
}

// Catches Delete removing files before the question is answered, or
// deleting a file of the wrong extension.
TEST_F(LogFilesTest, DeleteAsksThenDeletesTheSelectedFiles)
{
    auto dialog = Open(true, 0);
    dialog->SelectRows({QStringLiteral("Validation")});
    {
        CUtMessageScript answers{kIdCancel};
        Button(dialog.get(), "32801")->click();
        ASSERT_EQ(answers.Count(), 1);
        EXPECT_TRUE(answers.Texts().first().startsWith(QStringLiteral("Delete selected log files?")));
    }
    EXPECT_TRUE(QFileInfo::exists(m_project.filePath(QStringLiteral("Validation.kwt"))));
    EXPECT_EQ(dialog->RowTexts().size(), 3);
    CUtMessageScript answers{kIdOk};
    Button(dialog.get(), "32801")->click();
    EXPECT_FALSE(QFileInfo::exists(m_project.filePath(QStringLiteral("Validation.kwt"))));
    EXPECT_TRUE(QFileInfo::exists(m_project.filePath(QStringLiteral("Load report.txt"))));
    EXPECT_EQ(dialog->RowTexts(), (QStringList{QStringLiteral("Load report"),
                                               QStringLiteral("QK trace log - 2026-12-01 0800")}));
    EXPECT_FALSE(Button(dialog.get(), "32801")->isEnabled());
}

// Catches the wrong words for the kind, a file that could not be deleted
// dropped from the list, or the failure reported once per file.
TEST(DeleteCustomItem, DeletesWhatItCanAndReportsFailuresOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"Ancestors.qkr", "Brief.qkr", "Census.qkr", "Fan.qkdx"})
        WriteFile(folder.filePath(QString::fromLatin1(name)), "x");
    const struct
    {
        int kind;
        const char *title, *heading;
        QStringList rows;
    } kinds[] = {
        {CDeleteCustomItemDlg::kReports, "Delete Custom Reports", "Custom Reports",
         {QStringLiteral("Ancestors"), QStringLiteral("Brief"), QStringLiteral("Census")}},
        {CDeleteCustomItemDlg::kDiagrams, "Delete Custom Diagrams", "Custom Diagrams", {QStringLiteral("Fan")}},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.title);
        CDeleteCustomItemDlg dialog(nullptr, k.kind);
        dialog.m_strFolder = folder.path();
        ASSERT_TRUE(dialog.Initialise());
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(k.title));
        EXPECT_EQ(dialog.RowTexts(), k.rows);
        EXPECT_FALSE(Button(&dialog, "1")->isEnabled());
    }

    CDeleteCustomItemDlg dialog(nullptr, CDeleteCustomItemDlg::kReports);
    dialog.m_strFolder = folder.path();
    ASSERT_TRUE(dialog.Initialise());
    dialog.show();
    // "Brief" becomes something that cannot be deleted as a file.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("Brief.qkr"))));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Brief.qkr/inner")));
    dialog.SelectRows({QStringLiteral("Ancestors"), QStringLiteral("Brief"), QStringLiteral("Census")});
    CUtMessageScript answers{kIdOk};
    Button(&dialog, "1")->click();
    EXPECT_EQ(answers.Texts(), (QStringList{QStringLiteral("Selected Custom Reports will be deleted"),
                                            QStringLiteral("An error has occurred.  One or more deletions failed.")}));
    EXPECT_EQ(dialog.RowTexts(), QStringList{QStringLiteral("Brief")});
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Ancestors.qkr"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Census.qkr"))));
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
}

} // namespace
