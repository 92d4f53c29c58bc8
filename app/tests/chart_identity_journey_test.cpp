// Journeys through a chart's project identity: a chart saved in a project
// whose header has no file id (the sample, a GEDCOM file another program
// wrote) reopens there without the other-project question, also after the
// project is saved and opened again; a chart that records no identity still
// asks.

#include "appfixture.h"

#include "app/mainframe.h"
#include "core/stdiofile.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/chartfile.h"
#include "diagram/ui/chartlistdlg.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "ui/commands/commandids.h"

#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

namespace {

class ChartIdentityJourney : public AppTest
{
protected:
    void Start(const QStringList &arguments = QStringList())
    {
        ASSERT_TRUE(StartApp(arguments));
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        SpinIdle();
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        ASSERT_NE(root, nullptr);
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
        SpinIdle();
    }

    // The header's file id taken away, as in a file that never had one.
    static void DropFileId()
    {
        if (CRecordNode *header = GetHeaderRecord(false))
            if (CDataNode *field = header->FindChild(TypeId::FileId))
                header->DeleteChild(field);
        CDataNode::BroadcastAndCommit();
        ASSERT_TRUE(GetFileIdText().isEmpty());
    }

    // An ancestors diagram saved by Diagram > Save Diagram under the name;
    // its path.
    QString SaveAncestorsChart(const QString &name)
    {
        EXPECT_TRUE(ChooseCommand(m_frame, CommandId::ChartAncestors));
        auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        EXPECT_NE(sub, nullptr);
        if (!sub)
            return QString();
        QTimer::singleShot(0, [name] {
            if (auto *dlg = qobject_cast<CRtChartDlg *>(QApplication::activeModalWidget())) {
                dlg->Edit()->setText(name);
                dlg->accept();
            }
        });
        EXPECT_TRUE(m_frame->ExecuteCommand(CommandId::DiagramSave));
        const QString path = sub->View()->ChartPath();
        EXPECT_TRUE(m_app->CloseViewFrame(sub->GetParentView(), true));
        SpinIdle();
        return path;
    }

    // The chart opened as Saved Charts... opens it; the messages asked.
    QStringList Reopen(const QString &path, bool *opened)
    {
        CUtMessageScript script({kIdCancel});
        *opened = CSubViewRelTree::OpenChartFile(path, 0) != nullptr;
        SpinIdle();
        return script.Texts();
    }

    static QString StoredIdentity(const QString &path)
    {
        QString title;
        CUtMessageScript quiet;
        return ReadChartTitle(nullptr, path, &title) ? title : QStringLiteral("<unreadable>");
    }

    CMainFrame *m_frame = nullptr;
};

// Catches the question asked every time a chart of a project without a file
// id is reopened: saving the chart gives the project its id, the chart records
// it, and the chart reopens without asking, also after the project is saved,
// closed and opened again; a second chart keeps the same id.
TEST_F(ChartIdentityJourney, ChartOfProjectWithoutFileId_ReopensWithoutQuestion)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(DropFileId());
    const QString path = SaveAncestorsChart(QStringLiteral("Mine"));
    ASSERT_FALSE(path.isEmpty());
    const QString identity = GetFileIdText();
    ASSERT_FALSE(identity.isEmpty());
    EXPECT_EQ(StoredIdentity(path), identity);

    bool opened = false;
    EXPECT_EQ(Reopen(path, &opened), QStringList());
    EXPECT_TRUE(opened);

    const QString second = SaveAncestorsChart(QStringLiteral("Another"));
    EXPECT_EQ(GetFileIdText(), identity);
    EXPECT_EQ(StoredIdentity(second), identity);

    // The project saved keeps the id it was given.
    const QString project = m_app->GetDocPathName();
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::FileSave));
    SpinIdle();
    StopApp();
    ASSERT_NO_FATAL_FAILURE(Start({project}));
    EXPECT_EQ(GetFileIdText(), identity);
    EXPECT_EQ(Reopen(path, &opened), QStringList());
    EXPECT_TRUE(opened);
}

// Catches charts of other programs or older saves refused outright, or opened
// without the question: a chart recording no identity, or another project's,
// asks; Cancel opens nothing.
TEST_F(ChartIdentityJourney, ChartWithoutOrOtherIdentity_StillAsks)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString path = SaveAncestorsChart(QStringLiteral("Mine"));
    ASSERT_FALSE(path.isEmpty());
    const QByteArray bytes = AppTestReadFile(path);
    const QString identity = GetFileIdText();
    ASSERT_FALSE(identity.isEmpty());
    for (const QString &stored : {QString(), QStringLiteral("{00000000-0000-0000-0000-000000000001}")}) {
        SCOPED_TRACE(stored.toStdString());
        // The same chart with the stored identity replaced.
        QByteArray changed;
        {
            QBuffer in;
            in.setData(bytes);
            in.open(QIODevice::ReadOnly);
            CUtStdioFile reader(&in);
            RtChartHeader header;
            ASSERT_EQ(RtReadChartHeader(reader, &header), 0);
            const QByteArray rest = bytes.mid(int(in.pos()));
            QBuffer out(&changed);
            out.open(QIODevice::WriteOnly);
            CUtStdioFile writer(&out);
            writer.WriteHeader(RtChartFile::kMagic, RtChartFile::kSignature, header.version);
            writer.WriteCountedString(stored);
            writer.WriteCountedString(header.projectTitle);
            out.close();
            changed += rest;
        }
        const QString other = Home() + QStringLiteral("/other.qkc");
        AppTestWriteFile(other, changed);
        bool opened = true;
        const QStringList asked = Reopen(other, &opened);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first(), QString::fromLatin1(RtFileText::kOtherProject));
        EXPECT_FALSE(opened);
    }
}

} // namespace
