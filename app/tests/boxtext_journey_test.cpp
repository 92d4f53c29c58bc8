// A person whose name is one long word with a character that no installed
// font has, seen as a user sees it: in the Diagram Window the person's box
// keeps the widest box size the options allow (the name breaks onto more
// lines), and the diagram and a report kept as PDF files show a mark where
// the character stands instead of dropping it.

#include "appfixture.h"

#include "app/commandtable.h"
#include "diagram/ui/diagramsubview.h"
#include "app/mainframe.h"
#include "app/qkview.h"
#include "report/ui/reportsubview.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "ui/commands/commandids.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// "Bartholomew" run together with the rest of his names and an unassigned
// code point (U+0378), which no font has a glyph for.
const QString kGiven = QString::fromUtf8("Bartholomewjohannesfriedrichwilhelmmaximilian\u0378theodore");

QString BoxTextPdf(const QString &path)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class BoxTextJourney : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
    }
    void TearDown() override
    {
        m_dialogs.reset();
        AppTest::TearDown();
    }

    // The sample project with John Ashworth renamed and current.
    void StartOnRenamedJohn()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !m_john; n = n->GetNextSibling())
            if (auto *person = dynamic_cast<CIndRec *>(n); person && person->GetRecordId() == 5)
                m_john = person;
        ASSERT_NE(m_john, nullptr);
        CDataNode *name = m_john->FindChild(TypeId::NAME);
        ASSERT_NE(name, nullptr);
        {
            CUndoStep step(101);
            name->SetTextValue(kGiven + QStringLiteral(" /Ashworth/"));
        }
        CDataNode::BroadcastAndCommit();
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = m_john});
        SpinIdle(5);
        ASSERT_EQ(WorkspaceHost()->CurrentIndividual(), m_john);
    }

    bool Run(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        return action && action->isEnabled() && m_frame->ExecuteCommand(id);
    }

    CMainFrame *m_frame = nullptr;
    CIndRec *m_john = nullptr;
    std::unique_ptr<CUtDialogScript> m_dialogs;
};

} // namespace

TEST_F(BoxTextJourney, LongNameStaysInItsBoxAndTheMissingCharacterInThePdf)
{
    ASSERT_NO_FATAL_FAILURE(StartOnRenamedJohn());
    ASSERT_TRUE(Run(CommandId::ChartAncestorsAndDescendants));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CRelTreeView *view = sub->View();
    ASSERT_NE(view->MainTree(), nullptr);
    const CTreeOpts &o = view->Options();
    const CRtNode *johnBox = nullptr;
    int tallest = 0;
    for (const CRtNode *box : view->MainTree()->VisibleBoxes()) {
        if (box->GetRecord() == m_john)
            johnBox = box;
        else
            tallest = std::max(tallest, box->rect.Height());
    }
    ASSERT_NE(johnBox, nullptr);
    ASSERT_GT(o.Dim(kDimMaxBoxWidth), 0);
    EXPECT_LE(johnBox->rect.Width(), o.Dim(kDimMaxBoxWidth));
    EXPECT_GT(johnBox->rect.Height(), tallest);   // the name takes more lines
    if (const QString shots = qEnvironmentVariable("LINDOREL_BOXTEXT_SHOTS"); !shots.isEmpty()) {
        view->ViewWholeDiagram();
        SpinIdle(5);
        m_frame->grab().save(shots + QStringLiteral("/diagram-window.png"));
        view->Geometry().SetZoomPercent(10000);   // hundredths: 100 %
        view->CentreOnRoot(true);
        SpinIdle(5);
        m_frame->grab().save(shots + QStringLiteral("/diagram-root.png"));
    }

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString diagramPdf = Home() + QStringLiteral("/out/diagram.pdf");
    QDir().mkpath(Home() + QStringLiteral("/out"));
    m_dialogs->Push(QStringLiteral("layout"));
    m_dialogs->Push(diagramPdf);
    ASSERT_TRUE(Run(CommandId::DiagramSaveAsPdf));
    const QString diagramText = BoxTextPdf(diagramPdf).remove(u'\n');
    EXPECT_TRUE(diagramText.contains(QStringLiteral("maximilian\u25A1theodore"))) << diagramText.toStdString();

    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = m_john});
    SpinIdle(5);
    ASSERT_TRUE(Run(CommandId::ReportIndividualSummary));
    auto *report = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(report, nullptr);
    const QString reportPdf = Home() + QStringLiteral("/out/report.pdf");
    m_dialogs->Push(reportPdf);
    ASSERT_TRUE(Run(CommandId::ReportSaveAsPdf));
    if (const QString shots = qEnvironmentVariable("LINDOREL_BOXTEXT_SHOTS"); !shots.isEmpty()) {
        QFile::copy(diagramPdf, shots + QStringLiteral("/diagram.pdf"));
        QFile::copy(reportPdf, shots + QStringLiteral("/report.pdf"));
    }
    const QString reportText = BoxTextPdf(reportPdf);
    EXPECT_TRUE(reportText.contains(QStringLiteral("maximilian\u25A1theodore"), Qt::CaseInsensitive))
        << reportText.toStdString();
}
