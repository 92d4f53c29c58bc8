// Commands that were shown disabled until they were built, run as a user
// runs them from the main window: File > Export > Fact Set > Standard Fact
// Set writes the Standard set; View > Citations to Source Record... on a
// person asks for the source first; the Internet menu never shows Match with
// FamilySearch.

#include "appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "core/ui/messageservice.h"
#include "model/facts/factset.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "query/qkresultset.h"
#include "query/ui/querysubview.h"
#include "query/ui/querywnd.h"
#include "query/ui/resultswin.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"
#include "workspace/workspacehost.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>

namespace {

const char kTree[] = "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n2 SOUR @S1@\n3 PAGE p. 4\n"
                     "0 @I2@ INDI\n1 NAME Tom /Lee/\n1 SEX M\n1 SOUR @S1@\n"
                     "0 @S1@ SOUR\n1 TITL Parish register\n"
                     "0 TRLR\n";

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SweepJourney : public AppTest
{
protected:
    void OpenTree()
    {
        const QString path = Home() + QStringLiteral("/trees/Lee.ged");
        ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(path, kTree));
        ASSERT_NO_FATAL_FAILURE(StartAndOpenFile(path, &m_frame));
    }
    CMainFrame *m_frame = nullptr;
};

TEST_F(SweepJourney, ExportStandardFactSet_WritesTheStandardSet)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    QString source = GetUserStandardPath();
    if (!QFileInfo::exists(source))
        source = GetMasterStandardPath(0);
    const QByteArray expected = ReadAll(source);
    ASSERT_FALSE(expected.isEmpty()) << source.toStdString();

    m_frame->Commands()->Update(CommandId::ExportStandardFactSet);
    QAction *action = m_frame->Commands()->Action(CommandId::ExportStandardFactSet);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled()) << m_frame->Commands()->DisabledReason(CommandId::ExportStandardFactSet).toStdString();
    const QString target = Home() + QStringLiteral("/export/Standard.qkf");
    QDir().mkpath(Home() + QStringLiteral("/export"));
    CUtDialogScript files({target});
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::ExportStandardFactSet));
    EXPECT_EQ(files.Starts().size(), 1);
    EXPECT_EQ(ReadAll(target), expected);
}

TEST_F(SweepJourney, CitationsToSource_OnAPersonAsksForTheSourceFirst)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    m_frame->Commands()->Update(CommandId::ViewCitationsToSource);
    QAction *action = m_frame->Commands()->Action(CommandId::ViewCitationsToSource);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    CRecordNode *current = WorkspaceHost()->CurrentRecord();
    ASSERT_TRUE(current == nullptr || current->GetRecordKind() != 3);

    // Cancelled: no window opens.
    QStringList captions;
    TestModal().OnDialog([&captions](QDialog *d) {
        if (auto *picker = dynamic_cast<CRecSelExDlg *>(d))
            captions << picker->m_strCaption;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::ViewCitationsToSource));
    SpinIdle(2);
    EXPECT_EQ(captions, QStringList{QStringLiteral("Select source...")});
    EXPECT_EQ(dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView()), nullptr);

    // The source chosen: its citations in the Query Window.
    CDataNode *source = CDataNode::GetRecordRoot(3)->GetFirstChild();
    ASSERT_NE(source, nullptr);
    TestModal().OnDialog([source](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->m_pResult = source;
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::ViewCitationsToSource));
    TestModal().OnDialog({});
    SpinIdle(10);
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(m_frame->GetMenuKind(), SubViewKind::Query);
    // One row per citation: the field's label, the record kind's name and
    // the citation's footnote, not the link's own text.
    CQkResultSet *set = sub->Window() && sub->Window()->ResultGrid() ? sub->Window()->ResultGrid()->ResultSet() : nullptr;
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->ColumnCount(), 7);
    ASSERT_EQ(set->GetRowCount(), 2);
    QStringList types, kinds;
    for (int row = 0; row < 2; ++row) {
        types << set->GetColumn(1)->GetCellText(row);
        kinds << set->GetColumn(3)->GetCellText(row);
        EXPECT_FALSE(set->GetColumn(6)->GetCellText(row).contains(QStringLiteral("@S1@")));
    }
    types.sort();
    EXPECT_EQ(types, (QStringList{QStringLiteral("Birth"), QStringLiteral("Individual")}));
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("Individual"), QStringLiteral("Individual")}));
}

TEST_F(SweepJourney, InternetMenu_NeverShowsMatchWithFamilySearch)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    for (QAction *top : m_frame->menuBar()->actions()) {
        if (!top->menu() || top->text() != QStringLiteral("&Internet"))
            continue;
        emit top->menu()->aboutToShow();
        for (QAction *item : top->menu()->actions())
            EXPECT_FALSE(item->isVisible() && item->data().toInt() == CommandId::InternetMatchFamilySearch);
    }
}

// Help > Quick Start Guide > Open Local Copy and the Open Manual button open
// the two guides of the program folder (through the desktop's handler).
TEST_F(SweepJourney, Guides_AreInstalledAndTheirCommandsEnabled)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    QString folder;
    ASSERT_TRUE(m_app->GetInstallationFolder(folder));
    const struct
    {
        int id;
        const char *file;
    } guides[] = {{CommandId::HelpQuickStartLocal, "Quick Start Guide.pdf"},
                  {CommandId::HelpOpenManual, "Getting the Most From Lindorel 5.pdf"}};
    for (const auto &guide : guides) {
        SCOPED_TRACE(guide.file);
        EXPECT_TRUE(ReadAll(folder + QString::fromLatin1(guide.file)).startsWith("%PDF-"));
        m_frame->Commands()->Update(guide.id);
        QAction *action = m_frame->Commands()->Action(guide.id);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled()) << m_frame->Commands()->DisabledReason(guide.id).toStdString();
    }
}
