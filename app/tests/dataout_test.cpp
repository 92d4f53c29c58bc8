// Getting the family out of the program through the main window's commands,
// as a user does on the sample project with someone other than the file root
// current: a diagram of each built kind on that person, a report on that
// person kept as a PDF file without a printer, the Publish menu's report
// categories, and a GEDCOM export that loads again.

#include "appfixture.h"

#include "app/commandtable.h"
#include "diagram/ui/diagramsubview.h"
#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "report/ui/reportsubview.h"
#include "core/textfile.h"
#include "core/ui/messageservice.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordnode.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "report/ui/rptwebpagedlg.h"
#include "report/ui/rptwnd.h"
#include "ui/commands/commandids.h"
#include "workspace/workspacehost.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// The text of a PDF file through pdftotext; empty when the tool is missing.
QString DataOutPdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool DataOutHasPdfText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// With LINDOREL_DATAOUT_SHOTS set to a folder: pictures there to look at.
QString DataOutShots()
{
    return qEnvironmentVariable("LINDOREL_DATAOUT_SHOTS");
}

int DataOutRecordCount(int kind)
{
    int n = 0;
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        ++n;
    return n;
}

} // namespace

class DataOut : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();   // choosers answer Cancel unless told
    }
    void TearDown() override
    {
        m_dialogs.reset();
        AppTest::TearDown();
    }

    // The sample project, with John Ashworth (a son of the file root, who has
    // a family of his own) current in the Focus Window.
    void StartOnJohn()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !m_john; n = n->GetNextSibling())
            if (auto *person = dynamic_cast<CIndRec *>(n); person && person->GetRecordId() == 5)
                m_john = person;
        ASSERT_NE(m_john, nullptr);
        ASSERT_NE(m_john, CDataNode::GetRootIndividual());
        ASSERT_NE(m_john->GetNextSpouseFamily(), nullptr);
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = m_john});
        SpinIdle(5);
        ASSERT_EQ(WorkspaceHost()->CurrentIndividual(), m_john);
    }

    bool Enabled(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        return action && action->isEnabled();
    }
    // As the menu runs it: only when enabled.
    bool Run(int id) { return Enabled(id) && m_frame->ExecuteCommand(id); }

    CMainFrame *m_frame = nullptr;
    CIndRec *m_john = nullptr;
    std::unique_ptr<CUtDialogScript> m_dialogs;
};

// Catches chart commands that stay disabled with a person current, open on
// the file root instead of the current person, or build another kind.
TEST_F(DataOut, ChartCommands_OpenEachBuiltKindOnTheCurrentPerson)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    const struct { int id, kind; } cases[] = {
        {CommandId::ChartAncestors, 0},       {CommandId::ChartDescendants, 1},
        {CommandId::ChartAncestorsAndDescendants, 2}, {CommandId::ChartAllRelatives, 3},
        {CommandId::DiagramAncestors, 0},     {CommandId::DiagramDescendants, 1},
        {CommandId::DiagramAncestorsAndDescendants, 2}, {CommandId::DiagramAllRelatives, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The person is current again in the Focus Window before each command.
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = m_john});
        ASSERT_TRUE(Enabled(c.id)) << m_frame->Commands()->DisabledReason(c.id).toStdString();
        ASSERT_TRUE(Run(c.id));
        auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->View()->RootIndividual(), m_john);
        ASSERT_NE(sub->View()->MainTree(), nullptr);
        EXPECT_EQ(sub->View()->MainTree()->kind, c.kind);
        EXPECT_GT(sub->View()->MainTree()->BoxCount(), 1);
    }
    // Current in the Records Window works the same way.
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = m_john});
    SpinIdle(5);
    ASSERT_EQ(WorkspaceHost()->CurrentIndividual(), m_john);
    ASSERT_TRUE(Run(CommandId::ChartDescendants));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->View()->RootIndividual(), m_john);
}

// Catches View > Charts > Pedigree Chart... and Fan Chart... building nothing,
// losing their settings, or Insert into Diagram > Fan Chart... replacing the
// diagram instead of adding to it.
TEST_F(DataOut, PedigreeAndFanCharts_BuildFromTheirDialogs)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    QString general;
    ASSERT_TRUE(m_app->GetAppFolder(36, general, true));
    const QString pedigreeFile = QDir(general).filePath(QStringLiteral("PedigreeChart.qkdata"));
    QFile::remove(pedigreeFile);
    m_dialogs->Push(QStringLiteral("ok"));
    ASSERT_TRUE(Run(CommandId::ChartPedigree)) << m_frame->Commands()->DisabledReason(CommandId::ChartPedigree).toStdString();
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CRelTreeView *view = sub->View();
    EXPECT_EQ(view->RootIndividual(), m_john);
    EXPECT_EQ(view->Options().special, 4);
    EXPECT_EQ(view->CountTreeLayers(), 0);
    ASSERT_GT(view->CountLayers(), 1);   // a chart group and its title
    EXPECT_EQ(view->ShortTitle(), QStringLiteral("Pedigree Chart"));
    EXPECT_TRUE(view->PageBoundariesShown());
    EXPECT_TRUE(QFile::exists(pedigreeFile));
    const int pedigreeLayers = view->CountLayers();

    // A fan chart added to the pedigree: one more item, the kind kept.
    m_dialogs->Push(QStringLiteral("ok"));
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::DrawFanChart));
    EXPECT_EQ(view->CountLayers(), pedigreeLayers + 1);
    EXPECT_EQ(view->Options().special, 4);
    EXPECT_EQ(view->GetLayerAt(0)->Kind(), kLayerGroup);
    EXPECT_EQ(view->RootIndividual(), m_john);

    // The fan chart on its own, of the current person.
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = m_john});
    SpinIdle(5);
    m_dialogs->Push(QStringLiteral("ok"));
    ASSERT_TRUE(Run(CommandId::ChartFan));
    sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->View()->Options().special, 2);
    EXPECT_EQ(sub->View()->CountLayers(), 1);
    EXPECT_EQ(sub->View()->ShortTitle(), QStringLiteral("Fan Chart"));
    EXPECT_TRUE(QFile::exists(QDir(general).filePath(QStringLiteral("FanChart.qkdata"))));

    // Cancelling the dialog changes nothing.
    m_dialogs->Push(QStringLiteral("cancel"));
    ASSERT_TRUE(Run(CommandId::ChartPedigree));
    EXPECT_EQ(m_app->GetActiveSubView(), sub);
    EXPECT_EQ(sub->View()->Options().special, 2);
    EXPECT_EQ(sub->View()->CountLayers(), 1);
}

// Catches View > Charts > Fan Chart... run from a pedigree chart with no box
// selected opening with an empty Root Person (OK then refuses): it starts
// from the chart's root; a selected person still wins.
TEST_F(DataOut, FanChartFromAPedigreeWindow_StartsOnTheChartRoot)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    m_dialogs->Push(QStringLiteral("ok"));
    ASSERT_TRUE(Run(CommandId::ChartPedigree));
    auto *pedigree = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(pedigree, nullptr);
    ASSERT_EQ(pedigree->View()->RootIndividual(), m_john);
    pedigree->View()->Selection().ClearSelection();
    ASSERT_EQ(WorkspaceHost()->CurrentIndividual(), nullptr);

    m_dialogs->Push(QStringLiteral("ok"));
    ASSERT_TRUE(Run(CommandId::ChartFan));
    auto *fan = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(fan, nullptr);
    ASSERT_NE(fan, pedigree) << "the dialog was refused: no root person";
    EXPECT_EQ(fan->View()->Options().special, 2);
    EXPECT_EQ(fan->View()->RootIndividual(), m_john);
}

// Catches the chart commands of View > Charts run from a diagram with no box
// selected starting on nobody (the pedigree chart's Root Person empty, OK
// refused) or on the file's root: each starts from the diagram's root.
TEST_F(DataOut, ChartCommandsFromADiagramWithNoSelection_StartOnItsRoot)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    m_dialogs->Push(QStringLiteral("ok"));
    ASSERT_TRUE(Run(CommandId::ChartFan));
    auto *start = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->View()->RootIndividual(), m_john);
    const struct
    {
        int id;
        const char *name;
    } commands[] = {
        {CommandId::ChartPedigree, "Pedigree Chart"},
        {CommandId::ChartAncestors, "Ancestors"},
        {CommandId::ChartDescendants, "Descendants"},
        {CommandId::ChartSharedYChromosome, "Shared Y Chromosome"},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        auto *from = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_NE(from, nullptr);
        from->View()->Selection().ClearSelection();
        ASSERT_EQ(WorkspaceHost()->CurrentIndividual(), nullptr);
        ASSERT_EQ(from->View()->RootIndividual(), m_john);
        m_dialogs->Push(QStringLiteral("ok"));
        ASSERT_TRUE(Run(c.id)) << m_frame->Commands()->DisabledReason(c.id).toStdString();
        auto *made = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, from) << "the dialog was refused: no root person";
        // The Y line is asked for John and starts at the top of his line.
        if (c.id == CommandId::ChartSharedYChromosome)
            EXPECT_EQ(made->View()->DnaPartner(), m_john);
        else
            EXPECT_EQ(made->View()->RootIndividual(), m_john);
    }
}

// Catches chart kinds of the Charts menu left disabled with a person current
// now that each has its builder.
TEST_F(DataOut, ChartCommandsOfEveryKind_AreEnabledWithAPersonCurrent)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    for (int id : {CommandId::ChartAllRelativesIndirect, CommandId::ChartEveryone, CommandId::ChartPedigree,
                   CommandId::ChartFan, CommandId::ChartSharedYChromosome, CommandId::ChartSharedMitochondrialDna,
                   CommandId::ChartOverlappingXChromosome, CommandId::ChartSharedAutosomalDna}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Enabled(id)) << m_frame->Commands()->DisabledReason(id).toStdString();
        EXPECT_FALSE(m_frame->Commands()->DisabledReason(id).startsWith(QStringLiteral("Not available yet")));
    }
    // The Charts menu shows the built kinds enabled.
    QMenu *charts = m_frame->FindMenuPath(QStringLiteral("View|Charts"));
    ASSERT_NE(charts, nullptr);
    m_frame->UpdateCommands();
    for (QAction *action : charts->actions())
        if (action->objectName().toInt() == CommandId::ChartAncestors)
            EXPECT_TRUE(action->isEnabled());
    if (!DataOutShots().isEmpty()) {
        charts->adjustSize();
        charts->grab().save(DataOutShots() + QStringLiteral("/charts-menu.png"));
        ASSERT_TRUE(Run(CommandId::ChartAncestorsAndDescendants));
        m_frame->resize(1200, 800);
        m_frame->show();
        SpinIdle(20);
        if (auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView())) {
            sub->View()->ViewWholeDiagram();
            SpinIdle(5);
        }
        m_frame->grab().save(DataOutShots() + QStringLiteral("/diagram.png"));
    }
}

// Catches a report about the file root (or the first person) when another
// person is current, a report that cannot be kept without a printer, and a
// PDF that does not hold the report's text.
TEST_F(DataOut, ReportOnTheCurrentPerson_SavedAsPdfWithoutAPrinter)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    ASSERT_TRUE(Run(CommandId::ReportIndividualSummary));
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->Window()->Report(), nullptr) << sub->LastError().toStdString();
    EXPECT_EQ(sub->SubjectRecord(), m_john);
    EXPECT_TRUE(sub->Window()->Pane()->Button(RptCmd::SaveAs)->isEnabled());

    const QString pdf = Home() + QStringLiteral("/out/John.pdf");
    QDir().mkpath(Home() + QStringLiteral("/out"));
    m_dialogs->Push(pdf);
    ASSERT_TRUE(Enabled(CommandId::ReportSaveAsPdf));
    ASSERT_TRUE(Run(CommandId::ReportSaveAsPdf));
    ASSERT_EQ(m_dialogs->Starts().size(), 1);
    EXPECT_TRUE(m_dialogs->Starts().first().endsWith(QStringLiteral(".pdf"))) << m_dialogs->Starts().first().toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    file.close();
    if (DataOutHasPdfText()) {
        const QString text = DataOutPdfText(pdf);
        // Under the page header the report's heading names John; his death
        // place is in no report of his father's.
        QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.trimmed();
        lines.removeAll(QString());
        ASSERT_GE(lines.size(), 2) << text.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Individual Summary"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("John ASHWORTH"), Qt::CaseInsensitive)) << lines[1].toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Thiepval"))) << text.toStdString();
    }
    if (!DataOutShots().isEmpty()) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (!tool.isEmpty())
            QProcess::execute(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     pdf, DataOutShots() + QStringLiteral("/report")});
    }

    // Print on a machine without a printer offers the PDF file instead.
    if (sub->GetDefaultPrinter())
        GTEST_SKIP() << "this machine has a printer";
    const QString viaPrint = Home() + QStringLiteral("/out/via-print.pdf");
    Script().Push(kIdYes);
    m_dialogs->Push(viaPrint);
    ASSERT_TRUE(Run(CommandId::FilePrint));
    EXPECT_TRUE(Script().Texts().last().startsWith(QStringLiteral("No printer detected.  Cannot print.")));
    EXPECT_TRUE(QFile::exists(viaPrint));
}

// Catches a Save Report As kind that writes nothing, a web page without its
// style sheet, an RTF document the program cannot read back and a text file
// without the report's text: each kind chosen from the pane's Save Report As
// menu.
TEST_F(DataOut, ReportSavedAsWebPageRtfAndTextFromTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    ASSERT_TRUE(Run(CommandId::ReportIndividualSummary));
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->Window()->Report(), nullptr) << sub->LastError().toStdString();
    QPushButton *saveAs = sub->Window()->Pane()->Button(RptCmd::SaveAs);
    ASSERT_NE(saveAs, nullptr);
    ASSERT_NE(saveAs->menu(), nullptr);
    auto action = [&](RptExportKind kind) {
        return saveAs->menu()->findChild<QAction *>(QStringLiteral("Export%1").arg(int(kind)));
    };
    const QString out = Home() + QStringLiteral("/out");
    QDir().mkpath(out);

    // Web page: the dialog answered with a folder of our own, no browser.
    TestModal().OnDialogOf<CRptWebPageDlg>([&](CRptWebPageDlg &dialog) {
        dialog.FolderEdit()->setText(out + QStringLiteral("/site"));
        dialog.ViewCheck()->setChecked(false);
        dialog.accept();
        return dialog.result();
    });
    QAction *web = action(RptExportKind::Html);
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(web->isEnabled());
    web->trigger();
    TestModal().OnDialogOf<CRptWebPageDlg>(nullptr);
    QString page;
    ASSERT_TRUE(UtLoadTextFile(out + QStringLiteral("/site/index.html"), &page, CUtTextFile::Utf8));
    EXPECT_TRUE(page.contains(QStringLiteral("ASHWORTH"), Qt::CaseInsensitive)) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Thiepval"))) << page.toStdString();
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/site/qkstyle.css")));

    // RTF and text: the file dialog answered, "view the new file?" answered No.
    const struct
    {
        RptExportKind kind;
        const char *file;
    } files[] = {{RptExportKind::Rtf, "/John.rtf"}, {RptExportKind::Text, "/John.txt"}};
    for (const auto &f : files) {
        const QString path = out + QString::fromLatin1(f.file);
        m_dialogs->Push(path);
        Script().Push(kIdNo);
        QAction *a = action(f.kind);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_EQ(Script().Texts().last(), QStringLiteral("Do you wish to view the new file?"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        if (f.kind == RptExportKind::Rtf) {
            EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi"));
            CRichText read;
            ASSERT_TRUE(RtfToRichText(QStringLiteral("Arial"), 20, &read, bytes));
            EXPECT_TRUE(read.text.contains(QStringLiteral("Thiepval"))) << read.text.toStdString();
        } else {
            EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("Thiepval")));
        }
    }
}

// Catches a Report menu without the pane's file kinds, or menu commands that
// do something else than the pane's: the Report menu's Save Report As submenu
// lists the web page, RTF and text kinds, and its RTF and text commands write
// the same files as the pane's menu.
TEST_F(DataOut, ReportMenuSavesAsThePaneDoes)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    ASSERT_TRUE(Run(CommandId::ReportIndividualSummary));
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->Window()->Report(), nullptr) << sub->LastError().toStdString();
    QMenu *saveAs = m_frame->FindMenuPath(QStringLiteral("&Report|Save Report &As"));
    ASSERT_NE(saveAs, nullptr);
    QStringList texts;
    for (QAction *a : saveAs->actions())
        texts << a->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Web &Page (HTML)..."),
                                  QStringLiteral("&Word-Processor Document (RTF)..."), QStringLiteral("&Text File...")}));
    const QString out = Home() + QStringLiteral("/menuout");
    QDir().mkpath(out);
    const struct
    {
        int command;
        const char *file;
    } files[] = {{CommandId::ReportSaveRtf, "/John.rtf"}, {CommandId::ReportSaveText, "/John.txt"}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        const QString path = out + QString::fromLatin1(f.file);
        m_dialogs->Push(path);
        Script().Push(kIdNo);
        ASSERT_TRUE(Run(f.command));
        EXPECT_EQ(Script().Texts().last(), QStringLiteral("Do you wish to view the new file?"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        if (f.command == CommandId::ReportSaveRtf)
            EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi"));
        else
            EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("Thiepval")));
    }
}

// Catches a family report that takes only the first family, or the file
// root's family, when a person is current.
TEST_F(DataOut, FamilyReport_CoversTheCurrentPersonsFamilies)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    ASSERT_TRUE(Run(CommandId::ReportFamilyGroupSheet));
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CNewReport *report = sub->Window()->Report();
    ASSERT_NE(report, nullptr) << sub->LastError().toStdString();
    std::vector<CRecordNode *> expected;
    for (CFamRec *f = m_john->GetNextSpouseFamily(); f; f = m_john->GetNextSpouseFamily(f))
        expected.push_back(f);
    std::vector<CRecordNode *> subjects;
    for (int i = 0; i < report->EntryCount(); ++i)
        if (report->Entry(i)->kind == CNewRptEntry::kSubject)
            subjects.push_back(report->Entry(i)->record);
    EXPECT_EQ(subjects, expected);
}

// Catches outline reports listed under Miscellaneous, an empty Outline or
// Narrative Reports submenu, and a report from a submenu about someone else than the
// current person.
TEST_F(DataOut, OutlineReports_ListedUnderTheirCategory_AboutTheCurrentPerson)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    auto texts = [this](const QString &path, int firstId) {
        QStringList out;
        QMenu *menu = m_frame->FindMenuPath(path);
        if (!menu)
            return out;
        m_frame->BuildDynamicMenu(menu, firstId);
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && a->isEnabled())
                out << a->text();
        return out;
    };
    EXPECT_EQ(texts(QStringLiteral("View|Publish|Outline Reports"), CommandId::ReportsOutlineFirst),
              (QStringList{QStringLiteral("Ancestor Outline"), QStringLiteral("Descendant Outline")}));
    EXPECT_EQ(texts(QStringLiteral("View|Publish|Miscellaneous Reports"), CommandId::ReportsMiscellaneousFirst),
              (QStringList{QStringLiteral("How Related"), QStringLiteral("List Report")}));
    EXPECT_EQ(texts(QStringLiteral("View|Publish|Narrative Reports"), CommandId::ReportsNarrativeFirst),
              (QStringList{QStringLiteral("Ancestors By Generation"), QStringLiteral("Descendants By Generation"),
                           QStringLiteral("Individual Narrative")}));

    ASSERT_TRUE(m_frame->RunDynamicCommand(CommandId::ReportsOutlineFirst + 1));   // Descendant Outline
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->Window()->Report(), nullptr) << sub->LastError().toStdString();
    EXPECT_EQ(sub->Window()->Report()->GetReportName(), QStringLiteral("Descendant Outline"));
    EXPECT_EQ(sub->SubjectRecord(), m_john);
    // Opened again from the report's own window: the same person.
    ASSERT_TRUE(m_frame->RunDynamicCommand(CommandId::ReportsOutlineFirst));
    sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->SubjectRecord(), m_john);
    // Current in the Records Window: the same.
    CIndRec *mary = dynamic_cast<CIndRec *>(m_john->GetNextParentFamily()
                                                ? m_john->GetNextParentFamily()->GetPartner2() : nullptr);
    ASSERT_NE(mary, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = mary});
    SpinIdle(5);
    ASSERT_EQ(WorkspaceHost()->CurrentIndividual(), mary);
    ASSERT_TRUE(m_frame->RunDynamicCommand(CommandId::ReportsOutlineFirst));
    sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->SubjectRecord(), mary);
}

// Catches the media report command left disabled once its kind exists, a
// subject dialog that does not start on the current media record, and a
// report without the picture or what it is linked to.
TEST_F(DataOut, MediaReport_OnTheCurrentPicture)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    EXPECT_TRUE(Enabled(CommandId::ReportMedia)) << m_frame->Commands()->DisabledReason(CommandId::ReportMedia).toStdString();
    CRecordNode *picture = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(7)->GetFirstChild(); n && !picture; n = n->GetNextSibling())
        if (auto *record = dynamic_cast<CRecordNode *>(n); record && record->GetRecordId() == 1)
            picture = record;
    ASSERT_NE(picture, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = picture});
    SpinIdle(5);
    ASSERT_EQ(WorkspaceHost()->CurrentRecord(), picture);
    ASSERT_TRUE(Run(CommandId::ReportMedia));
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CNewReport *report = sub->Window()->Report();
    ASSERT_NE(report, nullptr) << sub->LastError().toStdString();
    ASSERT_EQ(report->EntryCount() > 0 ? report->Entry(0)->record : nullptr, picture);
    const CRptSection *root = report->Entry(0)->Sections();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->heading.text, QStringLiteral("The Ashworth family, about 1890"));
    EXPECT_GE(root->PictureCount(), 1);
    bool people = false;
    for (const CRptSection *s = root->FirstChild(); s; s = s->NextSibling())
        people = people || s->heading.text == QStringLiteral("People");
    EXPECT_TRUE(people);
}

// Catches a diagram that cannot be kept without a printer.
TEST_F(DataOut, DiagramSavedAsPdf_HoldsTheBoxesText)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    EXPECT_FALSE(Enabled(CommandId::DiagramSaveAsPdf));   // not in a Diagram Window
    EXPECT_FALSE(m_frame->Commands()->DisabledReason(CommandId::DiagramSaveAsPdf).isEmpty());
    ASSERT_TRUE(Run(CommandId::ChartAncestorsAndDescendants));
    const QString pdf = Home() + QStringLiteral("/John diagram.pdf");
    m_dialogs->Push(QStringLiteral("layout"));   // the pages of the page layout
    m_dialogs->Push(pdf);
    ASSERT_TRUE(Run(CommandId::DiagramSaveAsPdf));
    ASSERT_TRUE(QFile::exists(pdf));
    if (DataOutHasPdfText())
        EXPECT_TRUE(DataOutPdfText(pdf).contains(QStringLiteral("John"))) << DataOutPdfText(pdf).toStdString();
    // Cancelling the chooser writes no PDF; the statistics file the
    // preferences name is written first all the same (UTF-16 with its mark).
    QFile::remove(pdf);
    const QString stats = Home() + QStringLiteral("/diagram stats.txt");
    const QString statsBefore = Prefs::dgmStatsOutputFile;
    Prefs::dgmStatsOutputFile = stats;
    m_dialogs->Push(QStringLiteral("layout"));
    ASSERT_TRUE(Run(CommandId::DiagramSaveAsPdf));
    Prefs::dgmStatsOutputFile = statsBefore;
    EXPECT_FALSE(QFile::exists(pdf));
    const QString statsText = AppTestReadUtf16WithMark(stats);
    ASSERT_FALSE(statsText.isNull()) << "no statistics file, or one without its byte-order mark";
    EXPECT_TRUE(statsText.startsWith(QStringLiteral("Number of Boxes = "))) << statsText.toStdString();
}

// Catches an export that is disabled, writes nothing, cannot be read back,
// or may overwrite the open file.
TEST_F(DataOut, GedcomExport_WritesAFileThatLoads)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    const QString sample = m_app->GetDocPathName();
    const QByteArray before = [&] {
        QFile f(sample);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const int people = DataOutRecordCount(0), families = DataOutRecordCount(1), sources = DataOutRecordCount(3);
    ASSERT_GT(people, 0);
    // The open file itself is refused.
    m_dialogs->Push(QStringLiteral("ok"));
    m_dialogs->Push(sample);
    ASSERT_TRUE(Run(CommandId::ExportGedcom));
    EXPECT_TRUE(Script().Texts().last().startsWith(QStringLiteral("This is the file that is open.")));
    QFile same(sample);
    ASSERT_TRUE(same.open(QIODevice::ReadOnly));
    EXPECT_EQ(same.readAll(), before);
    same.close();
    // Cancel in the format dialog: no chooser.
    m_dialogs->Push(QStringLiteral("cancel"));
    const int starts = m_dialogs->Starts().size();
    ASSERT_TRUE(Run(CommandId::ExportGedcom));
    EXPECT_EQ(m_dialogs->Starts().size(), starts + 1);

    const QString path = Home() + QStringLiteral("/export/Sample export.ged");
    QDir().mkpath(Home() + QStringLiteral("/export"));
    m_dialogs->Push(QStringLiteral("ok"));
    m_dialogs->Push(path);
    ASSERT_TRUE(Run(CommandId::ExportGedcom));
    ASSERT_TRUE(QFile::exists(path));
    // The export is another program's file: open it.
    m_dialogs->Push(path);
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::FileOpen));
    SpinIdle(10);
    ASSERT_EQ(m_app->GetDocPathName(), path);
    EXPECT_EQ(DataOutRecordCount(0), people);
    EXPECT_EQ(DataOutRecordCount(1), families);
    EXPECT_EQ(DataOutRecordCount(3), sources);
    bool johnThere = false;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling()) {
        QString name;
        static_cast<CIndRec *>(n)->GetDisplayText(name, 0);
        johnThere |= name.contains(QStringLiteral("John")) && name.contains(QStringLiteral("Ashworth"),
                                                                              Qt::CaseInsensitive);
    }
    EXPECT_TRUE(johnThere);
}

// Catches Insert into Diagram > Ancestor Tree... (and the other kinds)
// replacing the diagram, building the diagram's own kind, or doing nothing:
// the tree of the chosen person is added in front, the root kept.
TEST_F(DataOut, InsertTree_AddsATreeOfTheChosenKind)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    ASSERT_TRUE(Run(CommandId::ChartDescendants));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CRelTreeView *view = sub->View();
    const int trees = view->CountTreeLayers();
    for (int id : {CommandId::DrawAncestorTree, CommandId::DrawAllRelativesTree})
        EXPECT_TRUE(Enabled(id)) << m_frame->Commands()->DisabledReason(id).toStdString();

    m_dialogs->Push(QStringLiteral("cancel"));
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::DrawAncestorTree));
    EXPECT_EQ(view->CountTreeLayers(), trees);

    m_dialogs->Push(QStringLiteral("ok"));
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::DrawAncestorTree));
    ASSERT_EQ(view->CountTreeLayers(), trees + 1);
    auto *added = dynamic_cast<CRtTreeGroup *>(view->GetLayerAt(0));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->kind, kKindAncestors);
    ASSERT_NE(added->mainTree, nullptr);
    EXPECT_EQ(added->mainTree->rootPerson, m_john);
    EXPECT_EQ(view->MainTree()->kind, kKindDescendants);
    EXPECT_EQ(view->RootIndividual(), m_john);
    EXPECT_TRUE(view->IsEdited());
}
