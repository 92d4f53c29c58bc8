// The Diagram Window opened from the application on the sample project: an
// ancestors diagram of the root person is built, zoomed, scrolled and drawn
// with the root's box centred, its commands work through the frame, and its
// PDF has the pages of the diagram's page grid.

#include "app/tests/appfixture.h"
#include "core/ui/appmodal.h"
#include "diagram/ui/diagramopen.h"

#include "core/startup.h"

#include "app/childframe.h"
#include "app/commandtable.h"
#include "diagram/ui/diagramsubview.h"
#include "focus/ui/focussubview.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "diagram/ui/dgmdisplayorderdlg.h"
#include "diagram/ui/selectdgmrootdlg.h"
#include "propbox/propertydlg.h"
#include "propbox/datactl.h"
#include "app/propertyboxhost.h"
#include "app/qkview.h"
#include "diagram/engine/rttree.h"
#include "diagram/engine/rttreebars.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/chartlistdlg.h"
#include "diagram/ui/rtdiagramstatsdlg.h"
#include <QPlainTextEdit>
#include "diagram/ui/copydiagramdlg.h"
#include "diagram/ui/scaletofitdlg.h"
#include "diagram/ui/diagramexport.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtitems.h"
#include "diagram/ui/rtformatdlg.h"
#include "diagram/ui/rtfmtpageshape.h"
#include "media/pictureloader.h"
#include <QPushButton>
#include "core/appids.h"
#include "core/ui/messageservice.h"
#include "prefs/ui/prefsuisink.h"
#include "focus/ui/focuswnd.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"
#include "prefs/prefvalues.h"
#include "testing/modalscript.h"

#include <QRadioButton>
#include <QTest>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QTemporaryDir>
#include <QClipboard>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <set>

namespace {

// Distinct colours in an image (sampled): a blank picture has one or two.
int DiagramColourCount(const QImage &img)
{
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            colours.insert(img.pixel(x, y));
    return int(colours.size());
}

QString DiagramPdfInfo(const QString &path)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        return QString();
    QProcess p;
    p.start(pdfinfo, {path});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Opens a diagram of the kind of the sample project's root person in the
// started application as a user does: the root current in the Focus Window,
// then the Charts menu's command of the kind. A fatal failure when the root,
// the diagram or its main tree is missing.
void OpenRootDiagram(CQkApp *app, int kind, CIndRec **root, CSubViewRelTree **sub)
{
    *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(*root, nullptr);
    app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = *root});
    const int commands[] = {CommandId::ChartAncestors, CommandId::ChartDescendants,
                            CommandId::ChartAncestorsAndDescendants, CommandId::ChartAllRelatives};
    ASSERT_TRUE(kind >= 0 && kind < 4);
    ASSERT_TRUE(app->GetMainFrame()->ExecuteCommand(commands[kind]));
    *sub = dynamic_cast<CSubViewRelTree *>(app->GetActiveSubView());
    ASSERT_NE(*sub, nullptr);
    ASSERT_EQ((*sub)->View()->RootIndividual(), *root);
    ASSERT_NE((*sub)->View()->MainTree(), nullptr);
}

} // namespace

TEST_F(AppTest, DiagramWindow_AncestorsOfTheRootOnTheSampleProject)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 0, &root, &sub));
    EXPECT_EQ(sub->GetViewKind(), int(SubViewKind::Diagram));
    CRelTreeView *view = sub->View();
    if (CChildFrame *frame = sub->GetParentView()->GetFrame())
        frame->resize(900, 700);
    SpinIdle();
    ASSERT_NE(view->MainTree(), nullptr);
    // The sample's root is a progenitor: his ancestors diagram is his box.
    EXPECT_EQ(view->MainTree()->BoxCount(), root->GetNextParentFamily() ? 3 : 1);
    EXPECT_EQ(view->RootIndividual(), root);
    QString title;
    sub->GetShortTitle(title);
    EXPECT_EQ(title, QStringLiteral("Ancestors of ") + root->GetPreferredName(300));
    // The root's box is the current object.
    EXPECT_EQ(sub->GetCurrentObject("CIndRec", nullptr), root);

    // Centred on the root after the window took its size.
    view->CentreOnRoot(true);
    CRtNode *box = view->Selection().GetRootBox();
    ASSERT_NE(box, nullptr);
    const QPointF centre = view->LogicalToClient(QPointF(box->rect.CentreX(), (box->rect.top + box->rect.bottom) / 2));
    EXPECT_NEAR(centre.x(), view->ClientSize().width() / 2, 1);
    EXPECT_GE(centre.y(), 0);
    EXPECT_LE(centre.y(), view->ClientSize().height());

    // Zoom in and out through the frame's commands; scroll.
    CCommandTable *commands = m_app->GetMainFrame()->Commands();
    ASSERT_TRUE(commands->Execute(CommandId::ZoomIn));
    EXPECT_LT(view->Zoom(), 0);
    ASSERT_TRUE(commands->Execute(CommandId::ZoomOut));
    EXPECT_EQ(view->Zoom(), 0);
    ASSERT_TRUE(commands->Execute(CommandId::ZoomOut));
    EXPECT_GT(view->Zoom(), 0);
    ASSERT_TRUE(commands->Execute(CommandId::DiagramZoom100));
    EXPECT_EQ(view->Zoom(), 0);
    const QPoint before = view->Geometry().ScrollPosition();
    view->Geometry().ScrollBy(40, -30);
    EXPECT_EQ(view->Geometry().ScrollPosition(), before + QPoint(40, -30));
    view->CentreOnRoot(true);

    // The picture: not blank, the root's box white inside its frame at the centre.
    const QImage shot = view->viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(DiagramColourCount(shot), 4);
    const QPointF inside = view->LogicalToClient(
        QPointF(box->rect.left + box->rect.Width() / 6, box->rect.bottom + box->rect.Height() / 6));
    EXPECT_EQ(shot.pixelColor(inside.toPoint()), QColor(Qt::white));
    const QImage whole = sub->grab().toImage();
    EXPECT_GT(DiagramColourCount(whole), 4);

    // Page boundaries through the frame: checked while shown.
    ASSERT_TRUE(commands->Execute(CommandId::DiagramPageBoundaries));
    EXPECT_TRUE(view->PageBoundariesShown());
    commands->Update(CommandId::DiagramPageBoundaries);
    EXPECT_TRUE(commands->Action(CommandId::DiagramPageBoundaries)->isChecked());
    ASSERT_TRUE(commands->Execute(CommandId::DiagramPageBoundaries));
    EXPECT_FALSE(view->PageBoundariesShown());
    // Expansion buttons off and on again.
    const int buttons = view->Options().showExpansionButtons;
    ASSERT_TRUE(commands->Execute(CommandId::DiagramExpansionButtons));
    EXPECT_NE(view->Options().showExpansionButtons, buttons);
    commands->Update(CommandId::DiagramExpansionButtons);
    EXPECT_EQ(commands->Action(CommandId::DiagramExpansionButtons)->isChecked(),
              view->Options().showExpansionButtons != 0);
    ASSERT_TRUE(commands->Execute(CommandId::DiagramExpansionButtons));
    EXPECT_EQ(view->Options().showExpansionButtons, buttons);

    // His descendants.
    sub = dynamic_cast<CSubViewRelTree *>(m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 1}));
    ASSERT_NE(sub, nullptr);
    view = sub->View();
    SpinIdle();
    view->CentreOnRoot(true);
    ASSERT_NE(view->MainTree(), nullptr);
    EXPECT_GT(view->MainTree()->BoxCount(), 10);
    sub->GetShortTitle(title);
    EXPECT_EQ(title, QStringLiteral("Descendants of ") + root->GetPreferredName(300));
    box = view->Selection().GetRootBox();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(view->LogicalToClient(QPointF(box->rect.CentreX(), 0)).x(), view->ClientSize().width() / 2, 1);
    EXPECT_GT(DiagramColourCount(view->viewport()->grab().toImage()), 4);
}

// The PDF of a diagram has one page per page of the grid, on the paper and
// in the orientation the diagram's page setup asks for.
TEST_F(AppTest, DiagramWindow_PdfHasThePagesOfThePageGrid)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 2, &root, &sub));
    CRelTreeView *view = sub->View();

    struct Case
    {
        int landscape;
        int scaling;
        const char *size;   // pdfinfo's page size in points
    };
    for (const Case &c : {Case{1, 10000, "842 x 595"}, Case{0, 10000, "595 x 842"}, Case{1, 25000, "842 x 595"}}) {
        SCOPED_TRACE(c.scaling);
        view->Options().printLandscape = c.landscape;
        view->Options().scaling = c.scaling;
        sub->SetPrintOrientation(c.landscape ? 2 : 1, false);
        view->OnOptionsChanged(3, false);
        sub->SyncPrinterPage();
        view->Geometry().CentrePageGrid();
        const int pages = view->PageCount();
        ASSERT_GE(pages, 1);
        const QString path = Home() + QStringLiteral("/diagram-%1-%2.pdf").arg(c.landscape).arg(c.scaling);
        ASSERT_TRUE(sub->WritePdf(path));
        EXPECT_TRUE(sub->WasPrinted());
        const QString info = DiagramPdfInfo(path);
        if (info.isEmpty())
            GTEST_SKIP() << "pdfinfo is not installed";
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))))
            << pages << " " << info.toStdString();
        EXPECT_TRUE(info.contains(QLatin1String(c.size))) << info.toStdString();
    }
    // Save as PDF File writes the statistics beside it when
    // "Dgm Stats Output File" names a file (UTF-16 with its byte-order mark).
    {
        const QString stats = Home() + QStringLiteral("/diagram-stats.txt");
        const QString saved = Prefs::dgmStatsOutputFile;
        Prefs::dgmStatsOutputFile = stats;
        CUtDialogScript script({QStringLiteral("layout"), Home() + QStringLiteral("/by-command.pdf")});
        EXPECT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::DiagramSaveAsPdf));
        EXPECT_EQ(script.Starts().first(), QStringLiteral("643")) << "the layout is asked first";
        Prefs::dgmStatsOutputFile = saved;
        EXPECT_TRUE(QFileInfo::exists(Home() + QStringLiteral("/by-command.pdf")));
        const QString text = AppTestReadUtf16WithMark(stats);
        ASSERT_FALSE(text.isNull()) << "no statistics file, or one without its byte-order mark";
        EXPECT_TRUE(text.startsWith(QStringLiteral("Number of Boxes = %1\r\n").arg(view->MainTree()->CountVisibleBoxes())))
            << text.toStdString();
    }
    // One page sized to the diagram: the printed size plus the margins; the
    // window's pages are as they were.
    {
        view->Options().scaling = 10000;
        view->OnOptionsChanged(3, false);
        const int gridPages = view->PageCount();
        RtRect extent;
        int width = 0, height = 0;
        ASSERT_TRUE(view->GetPrintedDiagramSize(&extent, &width, &height));
        const QString onePage = Home() + QStringLiteral("/one-page.pdf");
        CUtDialogScript script({QStringLiteral("onepage"), onePage});
        EXPECT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::DiagramSaveAsPdf));
        ASSERT_TRUE(QFileInfo::exists(onePage));
        EXPECT_EQ(view->PageCount(), gridPages);
        const QString info = DiagramPdfInfo(onePage);
        if (!info.isEmpty()) {
            EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
            ASSERT_TRUE(m.hasMatch()) << info.toStdString();
            EXPECT_NEAR(m.captured(1).toDouble(), (width + 1000) * 72.0 / 1000, 1.0);
            EXPECT_NEAR(m.captured(2).toDouble(), (height + 1000) * 72.0 / 1000, 1.0);
        }
    }
    // A larger scale spreads the diagram over more pages.
    view->Options().scaling = 10000;
    view->OnOptionsChanged(3, false);
    const int atHundred = view->PageCount();
    view->Options().scaling = 40000;
    view->OnOptionsChanged(3, false);
    EXPECT_GT(view->PageCount(), atHundred);
}

// A diagram follows the records: deleting its root empties it.
TEST_F(AppTest, DiagramWindow_RootDeletedEmptiesTheDiagram)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &sub));
    // The broadcast of an ordinary commit keeps the diagram.
    m_app->Broadcast(nullptr, BroadcastHint::DataChanged, nullptr, false);
    EXPECT_NE(sub->View()->MainTree(), nullptr);
    root->SetFlag(kNodeDeleted);
    m_app->Broadcast(nullptr, BroadcastHint::DataChanged, nullptr, false);
    root->ClearFlag(kNodeDeleted);
    EXPECT_EQ(sub->View()->CountLayers(), 0);
    QString title;
    sub->GetShortTitle(title);
    EXPECT_EQ(title, QStringLiteral("Descendants of <none>"));
}

// View > More Workspace Windows > Diagram Window opens an empty window: it
// says what to do (choose a root person with Diagram Root), as other empty
// windows do, and the hint goes once a diagram is drawn. It opened blank,
// with most of the Diagram menu greyed and no word.
TEST_F(AppTest, DiagramWindow_EmptyWindowSaysToChooseARoot)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ViewDiagramWindow));
    Settle();
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->View()->CountLayers(), 0);
    const QString hint = sub->View()->Painter().EmptyHintText();
    EXPECT_TRUE(hint.contains(QStringLiteral("Diagram Root"))) << hint.toStdString();
    // The command it names is there, on the window's tool bar.
    frame->Commands()->Update(CommandId::DiagramRoot);
    ASSERT_NE(frame->Commands()->Action(CommandId::DiagramRoot), nullptr);
    EXPECT_TRUE(frame->Commands()->Action(CommandId::DiagramRoot)->isEnabled());
    // Drawn in the window: the empty view is not one colour.
    QWidget *port = sub->View()->viewport();
    port->resize(800, 600);
    EXPECT_GT(DiagramColourCount(port->grab().toImage()), 1) << "the empty window shows nothing";

    CIndRec *root = nullptr;
    CSubViewRelTree *drawn = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &drawn));
    EXPECT_TRUE(drawn->View()->Painter().EmptyHintText().isEmpty());
}

// The zoom pane: whole percent, and below 1% "<1%" (a whole Everyone diagram
// of a large file showed "0%").
TEST(DiagramZoomText, BelowOnePercentShowsLessThanOne)
{
    const struct
    {
        int hundredths;
        const char *text;
    } cases[] = {{10000, "100%"}, {2549, "25%"}, {150, "2%"}, {100, "1%"}, {99, "<1%"}, {30, "<1%"}, {0, "<1%"}};
    for (const auto &c : cases)
        EXPECT_EQ(CSubViewRelTree::ZoomText(c.hundredths), QString::fromLatin1(c.text)) << c.hundredths;
}

// The Focus Window opens on the root person, and shows the person asked for.
TEST_F(AppTest, FocusWindow_OpensOnTheRootPerson)
{
    ASSERT_TRUE(StartApp());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    CQkView *view = nullptr;
    auto *sub = dynamic_cast<CSubViewRelship *>(SubViewOf(view = m_app->FindOrOpenSubView(SubViewKind::Focus, true)));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetViewKind(), int(SubViewKind::Focus));
    EXPECT_EQ(sub->Window()->FocusPerson(), root);
    EXPECT_EQ(sub->GetCurrentObject("CIndRec", nullptr), root);
    QString title;
    sub->GetLongTitle(title);
    QString text;
    root->GetDisplayText(text);
    EXPECT_EQ(title, text + QStringLiteral(" - Focus Window"));
    EXPECT_EQ(sub->Window()->Tabs()->Count(), 4);

    // Another person through the application's opener; Back returns.
    auto *person = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->GetFirstChild()->GetNextSibling());
    ASSERT_NE(person, nullptr);
    ASSERT_NE(person, root);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = person});
    EXPECT_EQ(sub->Window()->FocusPerson(), person);
    CCommandTable *commands = m_app->GetMainFrame()->Commands();
    m_app->ActivateSubViewFrame(view);
    ASSERT_TRUE(commands->Execute(CommandId::ViewBack));
    EXPECT_EQ(sub->Window()->FocusPerson(), root);
    ASSERT_TRUE(commands->Execute(CommandId::ViewForward));
    EXPECT_EQ(sub->Window()->FocusPerson(), person);

    // Delete asks; No keeps the person, Yes deletes him and the file's root
    // individual takes his place.
    QString personText;
    person->GetDisplayText(personText);
    const int individuals = CDataNode::GetRecordCount(0);
    Script().Push(kIdNo);
    ASSERT_TRUE(commands->Execute(CommandId::EditDelete));
    ASSERT_EQ(Script().Count(), 1);
    EXPECT_EQ(Script().Texts().last(),
              QStringLiteral("Careful!  Are you sure you want to delete the Individual record: %1?").arg(personText));
    EXPECT_EQ(CDataNode::GetRecordCount(0), individuals);
    Script().Push(kIdYes);
    ASSERT_TRUE(commands->Execute(CommandId::EditDelete));
    EXPECT_EQ(CDataNode::GetRecordCount(0), individuals - 1);
    EXPECT_EQ(sub->Window()->FocusPerson(), CDataNode::GetRootIndividual());
    EXPECT_FALSE(sub->Window()->CanGoBack());
}

// The first two diagram windows take the two remembered placements, a third
// none; a closed window's placement is free again.
TEST_F(AppTest, DiagramWindow_PlacementSlots)
{
    ASSERT_TRUE(StartApp());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    CSubView *first = m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 1, .newWindow = true});
    CSubView *second = m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 1, .newWindow = true});
    CSubView *third = m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 1, .newWindow = true});
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->GetPlacementIndex(), 2);
    EXPECT_EQ(second->GetPlacementIndex(), 3);
    EXPECT_EQ(third->GetPlacementIndex(), -1);
    delete first->GetParentView()->GetFrame();
    CSubView *fourth = m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 1, .newWindow = true});
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->GetPlacementIndex(), 2);
}

// A changed working diagram is replaced only after the question: Cancel
// opens nothing, "Open in New Window" opens a second window, "Reuse This
// Window" builds into the changed one; an unchanged one is reused silently.
TEST_F(AppTest, DiagramWindow_ReusingAChangedDiagramAsks)
{
    ASSERT_TRUE(StartApp());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    struct Restore
    {
        int closeWarning = Prefs::instDgmCloseWarning;
        bool reuse = Prefs::workspaceReuse[SubViewKind::Diagram];
        ~Restore()
        {
            Prefs::instDgmCloseWarning = closeWarning;
            Prefs::workspaceReuse[SubViewKind::Diagram] = reuse;
        }
    } restore;
    Prefs::instDgmCloseWarning = 0;
    Prefs::workspaceReuse[SubViewKind::Diagram] = true;
    CSubView *first = m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 1});
    ASSERT_NE(first, nullptr);
    {
        CUtDialogScript script;
        EXPECT_EQ(m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 0}), first);   // unchanged: reused, no question
        EXPECT_TRUE(script.Starts().isEmpty());
    }
    auto *diagram = dynamic_cast<CSubViewRelTree *>(first);
    ASSERT_NE(diagram, nullptr);
    diagram->View()->SetEdited(true);
    {
        CUtDialogScript script({QStringLiteral("cancel")});
        EXPECT_EQ(m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 0}), nullptr);
        EXPECT_EQ(script.Starts().size(), 1);
    }
    {
        CUtDialogScript script({QStringLiteral("reuse")});
        EXPECT_EQ(m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 0}), first);
    }
    diagram->View()->SetEdited(true);
    CSubView *second = nullptr;
    {
        CUtDialogScript script({QStringLiteral("ok")});
        second = m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 0});
    }
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

// Another paper keeps boxes the same size on the screen (the zoom changes
// instead); Reset Diagram Scaling asks and goes back to 100%; Scale to Fit
// Exact Number of Rows per Page fits four rows, and a reset with Yes also
// resets the row heights.
TEST_F(AppTest, DiagramWindow_PaperChangeKeepsBoxSizeAndScaleResets)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &sub));
    CRelTreeView *view = sub->View();
    const int boxHeight = view->Options().Dim(kDimStdBoxHeight);
    auto screenHeight = [&] {
        return view->LogicalToClient(QPointF(0, 0)).y() - view->LogicalToClient(QPointF(0, boxHeight)).y();
    };
    const double before = screenHeight();
    const int pageWidth = view->PageLogWidth();
    sub->SetPrintOrientation(sub->GetPrintOrientation() == 2 ? 1 : 2, false);
    sub->OnPrinterChanged();
    EXPECT_NE(view->PageLogWidth(), pageWidth);
    EXPECT_EQ(view->Options().printLandscape, sub->GetPrintOrientation() == 2 ? 1 : 0);
    EXPECT_NEAR(screenHeight(), before, 1.5);

    CCommandTable *commands = m_app->GetMainFrame()->Commands();
    EXPECT_FALSE(commands->Execute(CommandId::DiagramResetScaling) &&
                 Script().Count() > 0);   // at 100%: nothing to reset
    view->Options().scaling = 5000;
    view->ComputePageMetrics();
    Script().Push(kIdCancel);
    commands->Execute(CommandId::DiagramResetScaling);
    EXPECT_EQ(view->Options().scaling, 5000);
    Script().Push(kIdOk);
    commands->Execute(CommandId::DiagramResetScaling);
    EXPECT_EQ(view->Options().scaling, 10000);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Scaling will be reset to the default setting (100%)."));
    EXPECT_EQ(view->PageLogWidth(), view->Geometry().Printable().width * view->LogicalDpi() / 300);

    // Scale to fit four rows per page (the rows made the same height
    // first), then reset scaling and the row heights together.
    ASSERT_TRUE(commands->Execute(CommandId::DiagramRowsSameHeight));
    ASSERT_GT(view->UniformRowHeight(), 0);
    view->SetEdited(false);
    // The dialog runs as every modal dialog does, answered by a script.
    TestModal().Prepare([](QDialog *dialog) {
        if (auto *dlg = qobject_cast<CScaleToFitDlg *>(dialog))
            dlg->CountEdit()->setText(QStringLiteral("4"));
    });
    {
        CUtDialogScript dialogs({QStringLiteral("ok")});
        ASSERT_TRUE(commands->Execute(CommandId::DiagramScaleToFitRows));
        EXPECT_EQ(dialogs.Starts().size(), 1);
    }
    TestModal().Prepare({});
    EXPECT_NE(view->Options().scaling, 10000);
    EXPECT_TRUE(view->IsEdited());
    EXPECT_NEAR(view->Geometry().PageLogHeight(), 4 * view->Geometry().RowPitch(), view->Geometry().RowPitch() / 50 + 2);
    Script().Push(kIdYes);
    commands->Execute(CommandId::DiagramResetScaling);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Scaling will be reset to the default setting (100%).  Do you "
                                                      "wish to reset row heights at the same time?"));
    EXPECT_EQ(view->Options().scaling, 10000);
    EXPECT_EQ(view->UniformRowHeight(), 0);
}

// Deleting a person shown in a diagram: the diagram is built again without him.
TEST_F(AppTest, DiagramWindow_DeletedPersonLeavesTheDiagram)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &sub));
    CRelTreeView *view = sub->View();
    const int boxes = view->MainTree()->BoxCount();
    // A person without spouse families shown in the diagram.
    CIndRec *leaf = nullptr;
    for (const CRtNode *box : view->MainTree()->VisibleBoxes())
        if (auto *p = dynamic_cast<CIndRec *>(box->GetRecord()); p && p != root && !p->GetNextSpouseFamily()
                                                                    && p->GetNextParentFamily())
            leaf = p;
    ASSERT_NE(leaf, nullptr);
    ASSERT_TRUE(leaf->GetParent()->DeleteChild(leaf));
    CDataNode::BroadcastAndCommit();
    ASSERT_NE(view->MainTree(), nullptr);
    EXPECT_EQ(view->MainTree()->BoxCount(), boxes - 1);
    for (const CRtNode *box : view->MainTree()->VisibleBoxes())
        EXPECT_NE(box->GetRecord(), leaf);
    EXPECT_GT(DiagramColourCount(view->viewport()->grab().toImage()), 4);
}

// The Diagram menu through the frame: its submenus hold the box states; Select
// All Boxes (Ctrl+A) and Mark/Unmark (Ctrl+M) act on a descendants diagram;
// Hidden is refused on the root with a message; commands not built yet stay
// disabled with a tip saying so.
TEST_F(AppTest, DiagramWindow_DiagramMenuBoxCommands)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &sub));
    SpinIdle();
    CMainFrame *frame = m_app->GetMainFrame();
    CCommandTable *commands = frame->Commands();
    CRelTreeView *view = sub->View();

    QMenu *diagram = nullptr;
    for (QAction *a : frame->menuBar()->actions())
        if (a->text() == QLatin1String("&Diagram"))
            diagram = a->menu();
    ASSERT_NE(diagram, nullptr);
    QStringList submenus;
    for (QAction *a : diagram->actions())
        if (a->menu())
            submenus << a->text();
    EXPECT_EQ(submenus, (QStringList{QStringLiteral("Save Diagram &As..."), QStringLiteral("&Insert into Diagram"),
                                     QStringLiteral("Bo&x States")}));
    EXPECT_EQ(commands->Action(CommandId::DiagramSelectAllBoxes)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(commands->Action(CommandId::DiagramFindNextBox)->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(commands->Action(CommandId::MoveDown)->shortcut(), QKeySequence(Qt::Key_F8));

    ASSERT_TRUE(commands->Execute(CommandId::DiagramSelectAllBoxes));
    EXPECT_EQ(int(view->SelectedBoxes().size()), view->MainTree()->CountVisibleBoxes());
    ASSERT_TRUE(commands->Execute(CommandId::DiagramMarkBoxes));
    for (const CRtNode *b : view->SelectedBoxes())
        EXPECT_TRUE(b->flags & kBoxMarked);
    commands->Update(CommandId::DiagramBoxHidden);
    EXPECT_TRUE(commands->Action(CommandId::DiagramBoxHidden)->isEnabled());
    {
        CUtMessageScript script;
        ASSERT_TRUE(commands->Execute(CommandId::DiagramBoxHidden));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Invalid selection.  You cannot hide the tree root."));
    }
    ASSERT_TRUE(commands->Execute(CommandId::DiagramClearAllMarks));
    for (const CRtNode *b : view->SelectedBoxes())
        EXPECT_FALSE(b->flags & kBoxMarked);

    // Menu texts follow the diagram: vertical trees speak of rows.
    commands->Update(CommandId::DiagramRowsSameHeight);
    EXPECT_EQ(commands->Action(CommandId::DiagramRowsSameHeight)->text(), QStringLiteral("Make All Rows the Same Height"));
    commands->Update(CommandId::DiagramResetRowHeights);
    EXPECT_FALSE(commands->Action(CommandId::DiagramResetRowHeights)->isEnabled());

    // Reset Diagram Scaling stands on the menu beside Diagram Scale..., and
    // is enabled only while the scale is not 100%.
    QAction *resetScaling = commands->Action(CommandId::DiagramResetScaling);
    ASSERT_NE(resetScaling, nullptr);
    EXPECT_TRUE(diagram->actions().contains(resetScaling));
    EXPECT_EQ(resetScaling->text(), QStringLiteral("Reset Diagram Scaling"));
    commands->Update(CommandId::DiagramResetScaling);
    EXPECT_FALSE(resetScaling->isEnabled());
    view->Options().scaling = 7500;
    commands->Update(CommandId::DiagramResetScaling);
    EXPECT_TRUE(resetScaling->isEnabled());
    view->Options().scaling = 10000;

    // Scale to fit rows per page speaks of rows for a vertical tree.
    commands->Update(CommandId::DiagramScaleToFitRows);
    EXPECT_TRUE(commands->Action(CommandId::DiagramScaleToFitRows)->isEnabled());
    EXPECT_EQ(commands->Action(CommandId::DiagramScaleToFitRows)->text(),
              QStringLiteral("Scale Diagram to Fit Exact Number of Rows per Page..."));
    // Insert into Diagram > Fan Chart... is always there.
    commands->Update(CommandId::DrawFanChart);
    EXPECT_TRUE(commands->Action(CommandId::DrawFanChart)->isEnabled());
    // Diagram Statistics opens its window on the diagram's counts.
    commands->Update(CommandId::DiagramStatistics);
    EXPECT_TRUE(commands->Action(CommandId::DiagramStatistics)->isEnabled());
    QString statistics;
    QTimer::singleShot(0, [&statistics] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dlg = qobject_cast<CRtDiagramStatsDlg *>(w)) {
                statistics = dlg->TextEdit()->toPlainText();
                dlg->accept();
            }
    });
    ASSERT_TRUE(commands->Execute(CommandId::DiagramStatistics));
    EXPECT_TRUE(statistics.startsWith(QStringLiteral("Number of Boxes = %1\n").arg(view->MainTree()->CountVisibleBoxes())))
        << statistics.toStdString();
    EXPECT_TRUE(statistics.contains(QStringLiteral("Number of Trees = 1\n")));
    // Check for Duplicates asks, then registers the diagram's duplicates.
    {
        CUtMessageScript script({kIdOk});
        ASSERT_TRUE(commands->Execute(CommandId::DiagramCheckDuplicates));
        EXPECT_EQ(script.Count(), 1);
        EXPECT_TRUE(view->Options().dupsCheckFor);
    }

    // Moving mode checks and unchecks.
    ASSERT_TRUE(commands->Execute(CommandId::DiagramMoving));
    commands->Update(CommandId::DiagramMoving);
    EXPECT_TRUE(commands->Action(CommandId::DiagramMoving)->isChecked());
    // The panes show the current box's position and size meanwhile, once the
    // box pictures, loaded in the background, are in (till then the size pane
    // says "Loading...").
    ASSERT_TRUE(CPictureLoader::WaitIdle(20000));
    for (int i = 0; i < 200 && view->PicturesLoading(); ++i)
        SpinIdle(2);
    ASSERT_FALSE(view->PicturesLoading());
    QStatusBar *bar = frame->GetStatusBar(StatusBarId::Diagram);
    ASSERT_NE(bar, nullptr);
    const QLabel *position = bar->findChild<QLabel *>(QString::number(PaneId::DiagramPosition));
    const QLabel *size = bar->findChild<QLabel *>(QString::number(PaneId::DiagramSize));
    ASSERT_TRUE(position && size);
    const CRtNode *current = view->CurrentBox();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(position->text(), QStringLiteral("%1, %2").arg(current->rect.left).arg(current->rect.top));
    EXPECT_EQ(size->text(), QStringLiteral("%1 x %2").arg(current->rect.Width()).arg(current->rect.Height()));
    ASSERT_TRUE(commands->Execute(CommandId::DiagramMoving));
    EXPECT_EQ(view->GetMoveMode(), 0);
    EXPECT_TRUE(size->text().isEmpty());
}

// The position and size panes show a selected drawn item's extent; a refresh
// of the panes (a zoom change, the window activated again, the Format sheet
// applied) shows it again instead of blanking them, and an applied rotation
// shows the turned extent.
TEST_F(AppTest, DiagramWindow_PanesKeepTheSelectedItemThroughRefreshesAndFormat)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &sub));
    SpinIdle();
    CRelTreeView *view = sub->View();
    // The size pane says "Loading..." until the boxes' pictures are in (on a
    // busy machine, after the first idle turn).
    ASSERT_TRUE(CPictureLoader::WaitIdle(20000));
    for (int i = 0; i < 200 && view->PicturesLoading(); ++i)
        SpinIdle(2);
    ASSERT_FALSE(view->PicturesLoading());
    QStatusBar *bar = m_app->GetMainFrame()->GetStatusBar(StatusBarId::Diagram);
    ASSERT_NE(bar, nullptr);
    const QLabel *position = bar->findChild<QLabel *>(QString::number(PaneId::DiagramPosition));
    const QLabel *size = bar->findChild<QLabel *>(QString::number(PaneId::DiagramSize));
    ASSERT_TRUE(position && size);

    auto rect = std::make_unique<CRtItemRect>();
    rect->rect.left = 100;
    rect->rect.top = 900;
    rect->rect.right = 700;   // 600 wide, 300 high
    rect->rect.bottom = 600;
    CRtLayer *item = view->Selection().AddItem(std::move(rect));
    view->Selection().ClearSelection();
    ASSERT_TRUE(view->Selection().SelectItemOnClick(item, nullptr));
    auto extentTexts = [item] {
        RtRect e;
        item->AddToExtent(e);
        return std::make_pair(QStringLiteral("%1, %2").arg(e.left).arg(e.top),
                              QStringLiteral("%1 x %2").arg(e.Width()).arg(e.Height()));
    };

    const int percent = view->GetZoomPercent();
    view->Geometry().SetZoomPercent(percent / 2);
    EXPECT_EQ(position->text(), extentTexts().first) << "a zoom change keeps the item's position";
    EXPECT_EQ(size->text(), QStringLiteral("600 x 300"));
    sub->OnActivate(true, sub->GetParentView(), nullptr);
    EXPECT_EQ(size->text(), QStringLiteral("600 x 300")) << "activation keeps the item's size";

    // Format: a quarter turn, Apply, then OK.
    QString sizeAfterApply;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dlg = qobject_cast<CRtFormatDlg *>(w); dlg && dlg->isVisible()) {
                ASSERT_NE(dlg->ShapePage(), nullptr);
                dlg->ShapePage()->rotationEdit->setText(QStringLiteral("90"));
                for (QPushButton *b : dlg->findChildren<QPushButton *>())
                    if (b->text().contains(QLatin1String("Apply")))
                        b->click();
                sizeAfterApply = size->text();
                static_cast<QDialog *>(dlg)->accept();
            }
    });
    view->ItemCommands().FormatSelectedItems();
    EXPECT_EQ(item->rotation, 900);
    EXPECT_EQ(sizeAfterApply, QStringLiteral("300 x 600")) << "Apply shows the turned extent";
    EXPECT_EQ(position->text(), extentTexts().first);
    EXPECT_EQ(size->text(), QStringLiteral("300 x 600"));

    // Without a selection the panes clear (the scale is 100%).
    view->Selection().ClearSelection();
    view->Geometry().SetZoomPercent(percent);
    EXPECT_TRUE(position->text().isEmpty());
    EXPECT_TRUE(size->text().isEmpty());
}

// Move Down (F8) on a child of the sample root's descendants diagram changes
// the child order in the family record; the diagram follows, and Edit > Undo
// puts the order back.
TEST_F(AppTest, DiagramWindow_MoveDownChangesTheRecordsAndUndoes)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &sub));
    SpinIdle();
    CCommandTable *commands = m_app->GetMainFrame()->Commands();
    CRelTreeView *view = sub->View();
    // The first child box that can move down.
    CIndRec *child = nullptr;
    CFamRec *family = nullptr;
    for (const CRtNode *box : view->MainTree()->VisibleBoxes()) {
        if (box->GetBoxKind() != kBoxFamily || box->AbsGeneration() >= 0)
            continue;
        view->SelectBox(const_cast<CRtNode *>(box), false);
        commands->Update(CommandId::MoveDown);
        if (!commands->Action(CommandId::MoveDown)->isEnabled())
            continue;
        const auto *f = static_cast<const CRtNodeFam *>(box);
        child = f->set->person;
        family = f->set->parentBox ? f->set->parentBox->family : nullptr;
        if (child && family)
            break;
        child = nullptr;
    }
    ASSERT_TRUE(child && family);
    std::vector<CIndRec *> before;
    for (CIndRec *c = family->GetNextChild(nullptr); c; c = family->GetNextChild(c))
        before.push_back(c);
    ASSERT_TRUE(commands->Execute(CommandId::MoveDown));
    SpinIdle(3);
    std::vector<CIndRec *> after;
    for (CIndRec *c = family->GetNextChild(nullptr); c; c = family->GetNextChild(c))
        after.push_back(c);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    const auto at = std::find(before.begin(), before.end(), child) - before.begin();
    ASSERT_LT(size_t(at + 1), after.size());
    EXPECT_EQ(after[size_t(at) + 1], child) << "one place later";
    ASSERT_NE(view->MainTree(), nullptr) << "the diagram was built again";
    ASSERT_TRUE(commands->Execute(CommandId::EditUndoStep));
    SpinIdle(3);
    after.clear();
    for (CIndRec *c = family->GetNextChild(nullptr); c; c = family->GetNextChild(c))
        after.push_back(c);
    EXPECT_EQ(after, before);
}

// Diagram > Diagram Options..., Page Setup... and Diagram Scale... open on the
// active diagram; Diagram Defaults opens the sheet on the defaults. Without a
// diagram the window's commands are disabled with their reason.
TEST_F(AppTest, DiagramWindow_OptionsScaleAndDefaultsCommands)
{
    ASSERT_TRUE(StartApp());
    CCommandTable *commands = m_app->GetMainFrame()->Commands();
    {
        CUtDialogScript script{QStringLiteral("ok")};
        EXPECT_TRUE(commands->Execute(CommandId::DiagramDefaults));
        EXPECT_EQ(script.Starts(), QStringList({QStringLiteral("CTreeOptsDlg")}));
    }
    {
        // The Diagrams page of the Preferences opens the same sheet.
        CUtDialogScript script{QStringLiteral("ok")};
        EXPECT_TRUE(GetPrefsUiSink().RunTool(CPrefsTool::DiagramDefaults, m_app->GetMainFrame(), 0, nullptr,
                                             QStringLiteral("Diagram Defaults")));
        EXPECT_EQ(script.Starts(), QStringList({QStringLiteral("CTreeOptsDlg")}));
    }
    commands->Update(CommandId::DiagramOptions);
    EXPECT_FALSE(commands->Action(CommandId::DiagramOptions)->isEnabled());
    EXPECT_TRUE(commands->Action(CommandId::DiagramOptions)->toolTip().contains(QStringLiteral("Open a diagram")));

    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &sub));
    CRelTreeView *view = sub->View();
    commands->Update(CommandId::DiagramOptions);
    EXPECT_TRUE(commands->Action(CommandId::DiagramOptions)->isEnabled());
    {
        CUtDialogScript script{QStringLiteral("ok")};
        EXPECT_TRUE(commands->Execute(CommandId::DiagramOptions));
        EXPECT_EQ(script.Starts(), QStringList({QStringLiteral("CTreeOptsDlg")}));
    }
    // Page Setup: on OK the print section becomes the default.
    GetDefaultTreeOptions().printLandscape = view->Options().printLandscape ? 0 : 1;
    {
        CUtDialogScript script{QStringLiteral("ok")};
        EXPECT_TRUE(commands->Execute(CommandId::DiagramPageSetup));
    }
    EXPECT_EQ(GetDefaultTreeOptions().printLandscape, view->Options().printLandscape);
    // Diagram Scale keeps the scale it was given on OK, and Cancel changes nothing.
    view->Options().scaling = 7500;
    {
        CUtDialogScript script{QStringLiteral("ok")};
        EXPECT_TRUE(commands->Execute(CommandId::DiagramScale));
        EXPECT_EQ(script.Starts(), QStringList({QStringLiteral("666")}));
    }
    EXPECT_EQ(view->Options().scaling, 7500);
}

// The default diagram options kept in the profile are read at start, and a
// new diagram starts from them rather than from the built-in defaults.
TEST_F(AppTest, DiagramWindow_NewDiagramsStartFromTheProfileDefaults)
{
    const CTreeOpts saved = GetDefaultTreeOptions();
    CTreeOpts kept;
    kept.SetDefaults(0);
    kept.orientation = 1;
    kept.dims[kDimSpouseGap] = 333;
    kept.noChildOffset = 222;
    ASSERT_TRUE(kept.SaveProfileSection(0));

    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 0, &root, &sub));
    EXPECT_EQ(sub->View()->Options().orientation, 1);
    EXPECT_EQ(sub->View()->Options().dims[kDimSpouseGap], 333);
    EXPECT_EQ(sub->View()->Options().noChildOffset, 222);
    StopApp();
    GetDefaultTreeOptions() = saved;
}

// Property Box follows; dragging up from the root and choosing "Add Father
// (new record)" records the father and selects his box; Edit > Undo takes him
// away; Diagram > Enable Moving/Resizing turns moving on and off.
TEST_F(AppTest, DiagramWindow_ClickDragAddFatherUndoAndMoving)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 0, &root, &sub));
    if (CChildFrame *frame = sub->GetParentView()->GetFrame())
        frame->resize(900, 700);
    SpinIdle();
    if (root->GetNextParentFamily())
        GTEST_SKIP() << "the sample's root has parents";
    CRelTreeView *view = sub->View();
    view->CentreOnRoot(true);
    CRtNode *box = view->Selection().GetRootBox();
    ASSERT_NE(box, nullptr);
    const QPoint c = view->Selection().BoxCentreClient(*box);
    QWidget *port = view->viewport();

    // A click: the root is the selection and the Property Box's next record.
    view->Selection().UnselectBox(nullptr);
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_EQ(view->CurrentBox(), box);
    EXPECT_EQ(m_app->PendingFollowRecord(), root);

    // Drag up and choose the new father.
    const int people = CDataNode::GetRecordCount(0);
    const int h = CRelTreeSelection::DrawnRect(*box).Height();
    const QPointF start = view->ClientToLogical(QPointF(c));
    {
        CUtDialogScript script({QStringLiteral("702")});
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, c);
        QTest::mouseMove(port, view->LogicalToClient(start + QPointF(0, h / 3)).toPoint());
        QTest::mouseMove(port, view->LogicalToClient(start + QPointF(0, h * 2)).toPoint());
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, view->LogicalToClient(start + QPointF(0, h * 2)).toPoint());
    }
    SpinIdle();
    CFamRec *parents = root->GetNextParentFamily();
    ASSERT_NE(parents, nullptr);
    CIndRec *father = parents->GetPartner1();
    ASSERT_NE(father, nullptr);
    EXPECT_EQ(CDataNode::GetRecordCount(0), people + 1);
    EXPECT_EQ(sub->GetCurrentObject("CIndRec", nullptr), father);

    // Edit > Undo.
    CCommandTable *commands = m_app->GetMainFrame()->Commands();
    commands->Update(CommandId::EditUndoStep);
    EXPECT_TRUE(commands->Action(CommandId::EditUndoStep)->text().startsWith(QStringLiteral("&Undo ")));
    ASSERT_TRUE(commands->Execute(CommandId::EditUndoStep));
    SpinIdle();
    EXPECT_EQ(root->GetNextParentFamily(), nullptr);
    EXPECT_EQ(CDataNode::GetRecordCount(0), people);
    ASSERT_NE(view->MainTree(), nullptr);
    EXPECT_EQ(view->MainTree()->BoxCount(), 1);

    // Diagram > Enable Moving/Resizing.
    commands->Update(CommandId::DiagramMoving);
    EXPECT_TRUE(commands->Action(CommandId::DiagramMoving)->isEnabled());
    ASSERT_TRUE(commands->Execute(CommandId::DiagramMoving));
    EXPECT_EQ(view->GetMoveMode(), CRelTreeView::kMoveBoxBar);
    commands->Update(CommandId::DiagramMoving);
    EXPECT_TRUE(commands->Action(CommandId::DiagramMoving)->isChecked());
    // Switching moving on brings up the Movement Control Box (a check item
    // of the Diagram menu) on this diagram; its Tree radio sets the mode,
    // and closing it with the menu command switches moving off.
    CDgmDisplayOrderDlg *control = CDgmDisplayOrderDlg::Instance();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->View(), view);
    EXPECT_TRUE(control->isVisible());
    commands->Update(CommandId::DiagramMovementControlBox);
    EXPECT_TRUE(commands->Action(CommandId::DiagramMovementControlBox)->isEnabled());
    EXPECT_TRUE(commands->Action(CommandId::DiagramMovementControlBox)->isChecked());
    auto *treeMode = control->findChild<QRadioButton *>(QStringLiteral("1878"));
    ASSERT_NE(treeMode, nullptr);
    QTest::mouseClick(treeMode, Qt::LeftButton, {}, QPoint(6, treeMode->height() / 2));
    EXPECT_EQ(view->GetMoveMode(), CRelTreeView::kMoveTree);
    ASSERT_TRUE(commands->Execute(CommandId::DiagramMovementControlBox));
    SpinIdle();
    EXPECT_EQ(CDgmDisplayOrderDlg::Instance(), nullptr);
    EXPECT_EQ(view->GetMoveMode(), CRelTreeView::kMoveOff);
    commands->Update(CommandId::DiagramMovementControlBox);
    EXPECT_FALSE(commands->Action(CommandId::DiagramMovementControlBox)->isChecked());
    // Opened from the menu, it leaves the moving mode as it is.
    ASSERT_TRUE(commands->Execute(CommandId::DiagramMovementControlBox));
    ASSERT_NE(CDgmDisplayOrderDlg::Instance(), nullptr);
    ASSERT_TRUE(commands->Execute(CommandId::DiagramMoving));
    EXPECT_EQ(view->GetMoveMode(), CRelTreeView::kMoveBoxBar);
    ASSERT_TRUE(commands->Execute(CommandId::DiagramMoving));
    EXPECT_EQ(view->GetMoveMode(), CRelTreeView::kMoveOff);
}

// Diagram > Save Diagram on a working diagram with a closed branch and a
// hidden box asks for a chart name and saves it into the project's Charts
// folder, locking the window; closed and reopened through View > Charts >
// Saved Charts..., the chart comes back unchanged (same layers, root, shown
// and hidden boxes, same bytes when saved again).
TEST_F(AppTest, DiagramWindow_SaveDiagramThenReopenFromSavedCharts)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &sub));
    CRelTreeView *view = sub->View();
    auto text = std::make_unique<CRtItemText>();
    text->SetText(QStringLiteral("Journey chart"));
    view->Selection().AddItem(std::move(text));
    CCommandTable *commands = m_app->GetMainFrame()->Commands();

    // Shaped by hand through the Diagram menu: a closed branch and a hidden box.
    const auto shown = [](const CRtTreeGroup *g, int *hidden) {
        std::vector<CRtNode *> boxes;
        *hidden = 0;
        for (CRtTree *t : g->treeList)
            t->ForEachBox([&](CRtNode *n) {
                *hidden += (n->flags & kBoxHiddenBox) != 0;
                if (n->visible && n->GetRecord() && n != g->mainTree->rootBox)
                    boxes.push_back(n);
            });
        return boxes;
    };
    int hidden = 0;
    const size_t open = shown(view->MainTree(), &hidden).size();
    const std::vector<CRtNode *> before = shown(view->MainTree(), &hidden);
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        view->SelectBox(*it, false);
        commands->Update(CommandId::DiagramCloseBranch);
        if (!commands->Action(CommandId::DiagramCloseBranch)->isEnabled())
            continue;
        ASSERT_TRUE(commands->Execute(CommandId::DiagramCloseBranch));
        if (shown(view->MainTree(), &hidden).size() < open)
            break;
    }
    std::vector<CRtNode *> left = shown(view->MainTree(), &hidden);
    ASSERT_LT(left.size(), open) << "no branch could be closed";
    ASSERT_FALSE(left.empty());
    // Box States > Hidden on the first box that can be hidden.
    for (auto it = left.begin(); it != left.end() && hidden == 0; ++it) {
        view->SelectBox(*it, false);
        ASSERT_TRUE(commands->Execute(CommandId::DiagramBoxHidden));
        shown(view->MainTree(), &hidden);
    }
    const size_t visible = shown(view->MainTree(), &hidden).size();
    const int hiddenBoxes = hidden;
    ASSERT_GE(hiddenBoxes, 1);
    const int layers = view->CountLayers();
    const int boxes = view->MainTree()->BoxCount();
    commands->Update(CommandId::DiagramSave);
    ASSERT_TRUE(commands->Action(CommandId::DiagramSave)->isEnabled());

    // The chart name dialog: a name typed, then OK.
    bool named = false;
    QTimer::singleShot(0, [&named] {
        if (auto *dlg = qobject_cast<CRtChartDlg *>(QApplication::activeModalWidget())) {
            dlg->Edit()->setText(QStringLiteral("Journey Chart"));
            dlg->accept();
            named = true;
        }
    });
    ASSERT_TRUE(commands->Execute(CommandId::DiagramSave));
    ASSERT_TRUE(named);
    QString charts;
    m_app->GetProjectFolder(ProjectFolder::Charts, charts, false);
    const QString path = QDir(charts).filePath(QStringLiteral("Journey Chart.qkc"));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(view->ChartPath(), path);
    EXPECT_FALSE(sub->GetParentView()->IsReusable());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();

    QPointer<CSubViewRelTree> closed(sub);
    ASSERT_TRUE(m_app->CloseViewFrame(sub->GetParentView(), true));
    SpinIdle();
    // The window is gone (its address may serve the next window).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());

    // View > Charts > Saved Charts...: the list shows the chart; Open.
    bool chosen = false;
    QTimer::singleShot(0, [&chosen] {
        if (auto *dlg = qobject_cast<CRtChartListDlg *>(QApplication::activeModalWidget())) {
            const auto found = dlg->List()->findItems(QStringLiteral("Journey Chart"), Qt::MatchExactly);
            if (!found.isEmpty()) {
                dlg->Choose(dlg->List()->row(found.first()), 0);
                chosen = true;
            } else {
                dlg->reject();
            }
        }
    });
    {
        // A project without a file id asks whether to open anyway: OK.
        CUtMessageScript script{kIdOk};
        ASSERT_TRUE(commands->Execute(CommandId::ChartSavedCharts));
    }
    ASSERT_TRUE(chosen);
    auto *reopened = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(reopened, nullptr);
    CRelTreeView *again = reopened->View();
    EXPECT_EQ(again->ChartPath(), path);
    EXPECT_EQ(again->CountLayers(), layers);
    ASSERT_NE(again->MainTree(), nullptr);
    EXPECT_EQ(again->MainTree()->BoxCount(), boxes);
    int hiddenAgain = 0;
    EXPECT_EQ(shown(again->MainTree(), &hiddenAgain).size(), visible);
    EXPECT_EQ(hiddenAgain, hiddenBoxes);
    EXPECT_EQ(again->RootIndividual(), root);
    EXPECT_FALSE(reopened->GetParentView()->IsReusable());
    EXPECT_EQ(again->GetLayerAt(0)->Kind(), kLayerText);

    QString title;
    reopened->GetShortTitle(title);
    EXPECT_EQ(title, QStringLiteral("Journey Chart"));

    // Saved again unchanged: the same file.
    ASSERT_TRUE(commands->Execute(CommandId::DiagramSave));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
    saved.close();

    // A changed chart asks before closing: Cancel keeps it, No closes it
    // and leaves the file as it was.
    again->SetEdited();
    {
        CUtMessageScript script{kIdCancel};
        EXPECT_FALSE(m_app->CloseViewFrame(reopened->GetParentView(), true));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].contains(QStringLiteral("Journey Chart")));
    }
    {
        CUtMessageScript script{kIdNo};
        EXPECT_TRUE(m_app->CloseViewFrame(reopened->GetParentView(), true));
        EXPECT_EQ(script.Count(), 1);
    }
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
}

// The shipped diagram types: More Diagrams lists them (not the three with
// items of their own), and one opens around the current person with the
// type's options; View > Charts > Waterfall... opens the Waterfall type.
TEST_F(AppTest, DiagramWindow_StandardDiagramTypesOpenAroundTheRoot)
{
    ASSERT_TRUE(StartApp());
    const QStringList types =
        QDir(StandardDiagramFolder()).entryList({QStringLiteral("*.qkdx")}, QDir::Files, QDir::Name);
    ASSERT_TRUE(types.contains(QStringLiteral("Descendants Three Generations.qkdx"))) << types.join(',').toStdString();
    ASSERT_TRUE(types.contains(QStringLiteral("Waterfall.qkdx")));
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    ASSERT_TRUE(m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::DiagramType, .name = QStringLiteral("Descendants Three Generations")}));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CRelTreeView *view = sub->View();
    EXPECT_EQ(view->CustomTypeName(), QStringLiteral("Descendants Three Generations"));
    EXPECT_EQ(view->Options().contents, kKindDescendants);
    EXPECT_EQ(view->Options().descGens, 3);
    ASSERT_NE(view->MainTree(), nullptr);
    EXPECT_EQ(view->RootIndividual(), root);

    CCommandTable *commands = m_app->GetMainFrame()->Commands();
    commands->Update(CommandId::ChartWaterfall);
    ASSERT_TRUE(commands->Action(CommandId::ChartWaterfall)->isEnabled());
    ASSERT_TRUE(commands->Execute(CommandId::ChartWaterfall));
    sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->View()->CustomTypeName(), QStringLiteral("Waterfall"));
    EXPECT_EQ(sub->View()->Options().orientation, 1);
}

// A record edited in the Property Box while a diagram is open: the diagram
// follows it in place, so a branch the user opened stays open and the boxes
// are the same; the spouse display changes without a rebuild too.
TEST_F(AppTest, DiagramWindow_EditInPropertyBoxKeepsOpenedBranches)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &sub));
    CRelTreeView *view = sub->View();
    CRtTreeGroup *group = view->MainTree();
    // A branch closed by hand (the build opened every generation).
    CRtNodeFam *opened = nullptr;
    CIndRec *person = nullptr;
    for (CRtTree *t : group->treeList)
        t->ForEachBox([&](CRtNode *b) {
            if (!opened && b->visible && b->GetBoxKind() == kBoxFamily && b->expansion == kExpShown
                && !static_cast<CRtNodeFam *>(b)->childSets.empty() && b != t->rootBox)
                opened = static_cast<CRtNodeFam *>(b);
        });
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->ToggleExpansion());
    ASSERT_TRUE(group->Relayout());
    CRtSet *child = opened->childSets.front().get();
    person = opened->Person();
    const int boxes = group->BoxCount();
    const int shown = group->CountVisibleBoxes();

    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    view->SelectBox(opened, false);
    SpinIdle();
    ASSERT_EQ(box->GetRecord(), person);
    // The person's name field: renamed.
    CDataCtl *name = nullptr;
    QStringList fields;
    for (CDataCtl *ctl : box->findChildren<CDataCtl *>()) {
        fields << ctl->objectName();
        if (!name && ctl->objectName().startsWith(QStringLiteral("INDI.NAME")) && ctl->GetEditWnd())
            name = ctl;
    }
    ASSERT_NE(name, nullptr) << fields.join(' ').toStdString();
    QApplication::setActiveWindow(box->window());
    name->GetEditWnd()->setFocus();
    name->SelectAll();
    QTest::keyClicks(name->GetEditWnd(), QStringLiteral("Renamed /Person/"));
    QTest::keyClick(name->GetEditWnd(), Qt::Key_Tab);
    SpinIdle();
    QString text;
    if (CDataNode *node = person->GetFirstChild())
        for (; node; node = node->GetNextSibling())
            if (node->GetText(text).contains(QStringLiteral("Renamed")))
                break;
    EXPECT_TRUE(text.contains(QStringLiteral("Renamed"))) << name->objectName().toStdString() << " " << text.toStdString();
    ASSERT_EQ(view->MainTree(), group);   // not built again
    EXPECT_EQ(opened->expansion, kExpHidden);
    ASSERT_FALSE(opened->childSets.empty());
    EXPECT_EQ(opened->childSets.front().get(), child);
    EXPECT_FALSE(child->GetCurrentBox()->visible);
    EXPECT_EQ(group->BoxCount(), boxes);
    EXPECT_EQ(group->CountVisibleBoxes(), shown);
    ASSERT_TRUE(opened->ToggleExpansion());
    ASSERT_TRUE(group->Relayout());

    // Spouse Options: each display converts the sets in place (ending on the
    // display it started with, which new diagrams take).
    const int startMode = view->Options().spouseOption;
    for (int mode : {(startMode + 1) % 3, (startMode + 2) % 3, startMode}) {
        view->ChangeSpouseDisplay(mode);
        EXPECT_EQ(view->MainTree(), group);
        EXPECT_EQ(view->Options().spouseOption, mode);
    }
    EXPECT_TRUE(child->GetCurrentBox()->visible);
    EXPECT_GT(DiagramColourCount(view->viewport()->grab().toImage()), 4);
}

// View > Charts > Ancestors...: the root dialog asks first; its generations
// build the diagram; Cancel opens nothing.
TEST_F(AppTest, DiagramWindow_ChartsMenuAsksForTheRoot)
{
    ASSERT_TRUE(StartApp());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    CMainFrame *frame = m_app->GetMainFrame();
    int asked = 0;
    {
        CSelectDgmRootDriver cancel([&](CSelectDgmRootDlg &dialog) {
            ++asked;
            EXPECT_EQ(dialog.Chosen(), root);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Root for Ancestor Diagram"));
            return int(QDialog::Rejected);
        });
        CSubView *before = m_app->GetActiveSubView();
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::ChartAncestors));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(m_app->GetActiveSubView(), before);
    }
    {
        CSelectDgmRootDriver two([&](CSelectDgmRootDlg &dialog) {
            ++asked;
            dialog.UpCombo()->setCurrentText(QStringLiteral("2"));
            dialog.accept();
            return dialog.result();
        });
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::ChartAncestors));
    }
    EXPECT_EQ(asked, 2);
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->View()->RootIndividual(), root);
    EXPECT_EQ(sub->View()->Options().ancGens, 2);
    ASSERT_NE(sub->View()->MainTree(), nullptr);
    for (const CRtNode *box : sub->View()->MainTree()->VisibleBoxes())
        EXPECT_LE(box->AbsGeneration(), 2);
}

// Diagram > Save Diagram As > PNG File (.png)...: the save options (closed
// here), the file prompt, a PNG of 96 dpi (3779 pixels per metre) and the
// question whether to view it; Copy Diagram... puts the picture on the
// clipboard; Enhanced Metafile (.emf)... writes a metafile.
TEST_F(AppTest, DiagramWindow_SaveDiagramAsPngAndCopyDiagram)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRootDiagram(m_app.get(), 1, &root, &sub));
    CCommandTable *commands = m_app->GetMainFrame()->Commands();
    for (int id : {CommandId::DiagramSaveAsPng, CommandId::DiagramSaveAsGif, CommandId::DiagramCopyDiagram,
                   CommandId::DiagramSaveAsEmf, CommandId::DiagramSaveAsWmf}) {
        commands->Update(id);
        EXPECT_TRUE(commands->Action(id)->isEnabled()) << id;
    }
    const auto acceptOptions = [] {
        QTimer::singleShot(0, [] {
            if (auto *dlg = qobject_cast<CCopyDiagramDlg *>(QApplication::activeModalWidget()))
                dlg->accept();
        });
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Diagram.png"));
    {
        CUtDialogScript prompt{path};
        CUtMessageScript script{kIdNo};
        acceptOptions();
        ASSERT_TRUE(commands->Execute(CommandId::DiagramSaveAsPng));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Do you wish to view the file?"));
    }
    QImage png(path);
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.dotsPerMeterX(), 3779);
    acceptOptions();
    ASSERT_TRUE(commands->Execute(CommandId::DiagramCopyDiagram));
    EXPECT_EQ(QApplication::clipboard()->image().size(), png.size());

    // Enhanced Metafile (.emf)...: the same dialog path, a metafile file.
    const QString emfPath = dir.filePath(QStringLiteral("Diagram.emf"));
    {
        CUtDialogScript prompt{emfPath};
        CUtMessageScript script{kIdNo};
        acceptOptions();
        ASSERT_TRUE(commands->Execute(CommandId::DiagramSaveAsEmf));
        ASSERT_EQ(script.Count(), 1);
    }
    QFile emf(emfPath);
    ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
    const QByteArray emfBytes = emf.readAll();
    ASSERT_GT(emfBytes.size(), 108);
    EXPECT_EQ(emfBytes.mid(40, 4), QByteArray(" EMF"));
}

// View > Charts > Everyone...: the root dialog without generation rows, then
// one linked tree per group of connected people; every person of the sample
// has a box, and no two trees' boxes meet. All Relatives + Indirect
// Relatives... builds the linked trees of the root alone.
TEST_F(AppTest, DiagramWindow_EveryoneOnTheSampleProject)
{
    ASSERT_TRUE(StartApp());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    CMainFrame *frame = m_app->GetMainFrame();
    QString caption;
    {
        CSelectDgmRootDriver accept([&](CSelectDgmRootDlg &dialog) {
            caption = dialog.windowTitle();
            EXPECT_EQ(dialog.Chosen(), root);
            dialog.accept();
            return dialog.result();
        });
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::ChartEveryone));
    }
    EXPECT_EQ(caption, QStringLiteral("Select Root for Everyone Diagram"));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CRelTreeView *view = sub->View();
    ASSERT_NE(view->MainTree(), nullptr);
    EXPECT_EQ(view->RootIndividual(), root);
    EXPECT_EQ(view->GetLayerAt(0), view->MainTree()) << "the root's tree is not in front";
    QString title;
    sub->GetShortTitle(title);
    EXPECT_EQ(title, QStringLiteral("Everyone"));   // the diagram type's name

    std::vector<const CRtTreeGroup *> groups;
    std::set<const CRecordNode *> shown;
    for (int i = 0; i < view->CountLayers(); ++i)
        if (auto *g = dynamic_cast<const CRtTreeGroup *>(view->GetLayerAt(i))) {
            groups.push_back(g);
            for (const CRtNode *b : g->VisibleBoxes())
                shown.insert(b->GetRecord());
        }
    ASSERT_GE(groups.size(), 1u);
    int people = 0;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
        if (auto *p = dynamic_cast<CIndRec *>(n); p && !p->IsDeleted()) {
            ++people;
            EXPECT_TRUE(shown.count(p)) << "no box for " << p->GetPreferredName(300).toStdString();
        }
    EXPECT_GT(people, 1);
    for (size_t i = 0; i < groups.size(); ++i)
        for (size_t j = i + 1; j < groups.size(); ++j)
            for (const CRtNode *a : groups[i]->VisibleBoxes())
                for (const CRtNode *b : groups[j]->VisibleBoxes())
                    ASSERT_FALSE(groups[i]->orientation.ToDrawing(a->rect).Intersects(groups[j]->orientation.ToDrawing(b->rect)))
                        << "trees " << i << " and " << j << " overlap";

    // Rebuilding keeps it an Everyone diagram of the same root.
    const int layers = view->CountLayers();
    view->RebuildDiagram();
    EXPECT_EQ(view->CountLayers(), layers);
    EXPECT_EQ(view->Options().special, 1);

    {
        CSelectDgmRootDriver accept([&](CSelectDgmRootDlg &dialog) {
            caption = dialog.windowTitle();
            dialog.accept();
            return dialog.result();
        });
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::ChartAllRelativesIndirect));
    }
    EXPECT_EQ(caption, QStringLiteral("Select Root for All Relatives + Indirect Relatives Diagram"));
    sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    sub->GetShortTitle(title);
    EXPECT_EQ(title, QStringLiteral("All Relatives + Indirect Relatives"));
    EXPECT_EQ(sub->View()->RootIndividual(), root);
    EXPECT_LE(sub->View()->CountTreeLayers(), layers);

    // DNA Diagrams > Shared Autosomal DNA: the starting person's relatives in
    // a window of its own, titled after the line and the person.
    CSubViewRelTree *before = sub;
    {
        CSelectDgmRootDriver accept([&](CSelectDgmRootDlg &dialog) {
            caption = dialog.windowTitle();
            dialog.accept();
            return dialog.result();
        });
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::ChartSharedAutosomalDna));
    }
    EXPECT_EQ(caption, QStringLiteral("Select Starting Person for Shared Autosomal DNA Diagram"));
    sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(sub, before) << "a DNA diagram opens a window of its own";
    EXPECT_EQ(sub->View()->DnaLine(), 4);
    sub->GetShortTitle(title);
    EXPECT_EQ(title, QStringLiteral("Shared Autosomal DNA with ") + root->GetPreferredName(300));
}

// Diagram > Reset Blue Ancestor Bar(s) on an all-relatives diagram of the
// sample: disabled until an ancestor heading a sub-tree of its own is
// selected; then it puts that sub-tree's moved bar back at its row.
TEST_F(AppTest, DiagramWindow_ResetBlueAncestorBarsPutsASubTreeBarBack)
{
    ASSERT_TRUE(StartApp());
    // A person whose parent has brothers or sisters.
    const auto hasSibling = [](CIndRec *p) {
        CFamRec *f = p ? p->GetNextParentFamily() : nullptr;
        if (!f)
            return false;
        for (CIndRec *c = f->GetNextChild(nullptr); c; c = f->GetNextChild(c))
            if (c != p)
                return true;
        return false;
    };
    CIndRec *person = nullptr;
    for (int id = 1; id < 5000 && !person; ++id) {
        CIndRec *p = FindIndRecById(id);
        CFamRec *f = p ? p->GetNextParentFamily() : nullptr;
        if (f && (hasSibling(f->GetPartner1()) || hasSibling(f->GetPartner2())))
            person = p;
    }
    ASSERT_NE(person, nullptr) << "the sample has cousins";
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = person});
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ChartAllRelatives));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    SpinIdle();
    CRelTreeView *view = sub->View();
    ASSERT_NE(view->MainTree(), nullptr);
    CRtNodeAnc *head = nullptr;
    for (CRtTree *t : view->MainTree()->treeList)
        t->ForEachBox([&](CRtNode *n) {
            if (!head && n->visible && RtHeadsSubTree(*n))
                head = static_cast<CRtNodeAnc *>(n);
        });
    ASSERT_NE(head, nullptr);
    CRtTree *tree = head->siblingTree.get();
    ASSERT_GT(RtTreeBarRoom(*tree), 2);
    RtSetTreeBarRise(*tree, RtTreeBarRoom(*tree), true);

    CCommandTable *commands = frame->Commands();
    view->Selection().UnselectBox(nullptr);
    commands->Update(CommandId::DiagramResetAncestorBars);
    EXPECT_FALSE(commands->Action(CommandId::DiagramResetAncestorBars)->isEnabled());
    view->Selection().SelectBox(head, true, true, true, false);
    commands->Update(CommandId::DiagramResetAncestorBars);
    ASSERT_TRUE(commands->Action(CommandId::DiagramResetAncestorBars)->isEnabled());
    ASSERT_TRUE(commands->Execute(CommandId::DiagramResetAncestorBars));
    EXPECT_EQ(tree->parentsOffsetY, 0);
    EXPECT_TRUE(tree->parentsFollow);
    RtTreeBar bar;
    ASSERT_TRUE(RtTreeBarOf(*tree, &bar));
    EXPECT_EQ(bar.y, RtTreeBarBase(*tree));
}

// Add > Into a Diagram > New Individual in an empty Diagram Window holding two
// text boxes: the new record's broadcast reaches a diagram without a root,
// and the boxes stay; the new person's tree joins them and gives the diagram
// its root.
TEST_F(AppTest, DiagramWindow_TextBoxesInAnEmptyDiagramOutliveANewIndividual)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::BlankDiagram));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CRelTreeView *view = sub->View();
    ASSERT_EQ(view->CountLayers(), 0);
    CRtLayer *first = view->Selection().AddItem(CRtLayer::CreateLayer(kLayerText));
    CRtLayer *second = view->Selection().AddItem(CRtLayer::CreateLayer(kLayerText));
    ASSERT_EQ(view->CountLayers(), 2);
    {
        CUtDialogScript script({QStringLiteral("ok")});
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddIndividualIntoDiagram));
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("543")});
    }
    EXPECT_EQ(m_app->GetActiveSubView(), sub);
    std::vector<CRtLayer *> items;
    for (int i = 0; i < view->CountLayers(); ++i)
        if (view->GetLayerAt(i)->Kind() != kLayerTreeGroup)
            items.push_back(view->GetLayerAt(i));
    EXPECT_EQ(items, (std::vector<CRtLayer *>{second, first}));
    EXPECT_EQ(view->CountTreeLayers(), 1);
    EXPECT_NE(view->RootIndividual(), nullptr);
}

// Add > Into a Diagram > New Individual and New Couple while a Diagram Window
// is active: Choose Location asks first; Cancel makes no record; the current
// diagram takes the new person as a tree of its own in front (the diagram
// keeps its root and its other trees); a new diagram opens on a new couple.
TEST_F(AppTest, DiagramWindow_NewIndividualAndCoupleAskWhereToShowThem)
{
    ASSERT_TRUE(StartApp());
    CIndRec *root = nullptr;
    CSubViewRelTree *sub = nullptr;
    OpenRootDiagram(m_app.get(), 3, &root, &sub);
    ASSERT_FALSE(HasFatalFailure());
    CMainFrame *frame = m_app->GetMainFrame();
    CRelTreeView *view = sub->View();
    const auto people = [] {
        QList<CIndRec *> out;
        for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
            if (auto *p = dynamic_cast<CIndRec *>(n); p && !p->IsDeleted())
                out.append(p);
        return out;
    };
    const QList<CIndRec *> before = people();
    const int layers = view->CountTreeLayers();
    CRtTreeGroup *main = view->MainTree();

    {   // Cancel: nothing made, the diagram untouched.
        CUtDialogScript script({QStringLiteral("cancel")});
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddIndividualIntoDiagram));
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("543")});
    }
    EXPECT_EQ(people().size(), before.size());
    EXPECT_EQ(view->CountTreeLayers(), layers);

    view->SetEdited(false);
    {   // Into the current diagram.
        CUtDialogScript script({QStringLiteral("ok")});
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddIndividualIntoDiagram));
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("543")});
    }
    const QList<CIndRec *> after = people();
    ASSERT_EQ(after.size(), before.size() + 1);
    CIndRec *added = nullptr;
    for (CIndRec *p : after)
        if (!before.contains(p))
            added = p;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(m_app->GetActiveSubView(), sub) << "the person went to another window";
    EXPECT_EQ(view->CountTreeLayers(), layers + 1);
    auto *front = dynamic_cast<CRtTreeGroup *>(view->GetLayerAt(0));
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->kind, kKindAllRelatives);
    bool shown = false;
    for (const CRtNode *b : front->VisibleBoxes())
        shown = shown || b->GetRecord() == added;
    EXPECT_TRUE(shown) << "the new person has no box in the added tree";
    EXPECT_EQ(view->MainTree(), main);
    EXPECT_EQ(view->RootIndividual(), root);
    EXPECT_TRUE(view->IsEdited());

    {   // A couple into the current diagram: its family heads the added tree.
        CUtDialogScript script({QStringLiteral("ok"), QStringLiteral("1")});
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddCoupleIntoDiagram));
    }
    ASSERT_EQ(people().size(), after.size() + 2);
    EXPECT_EQ(m_app->GetActiveSubView(), sub);
    ASSERT_EQ(view->CountTreeLayers(), layers + 2);
    auto *coupleTree = dynamic_cast<CRtTreeGroup *>(view->GetLayerAt(0));
    ASSERT_NE(coupleTree, nullptr);
    ASSERT_NE(coupleTree->mainTree, nullptr);
    ASSERT_NE(coupleTree->mainTree->rootFamily, nullptr);
    EXPECT_EQ(coupleTree->mainTree->rootFamily->CountPartners(), 2);
    EXPECT_EQ(view->RootIndividual(), root);

    const QList<CIndRec *> afterCouple = people();
    QList<CDataNode *> families;
    for (CDataNode *n = CDataNode::GetRecordRoot(1)->GetFirstChild(); n; n = n->GetNextSibling())
        families.append(n);
    {   // A new couple into a new diagram: where, then the new person's sex
        // (a changed diagram may then ask to be kept).
        CUtDialogScript script({QStringLiteral("new"), QStringLiteral("0"), QStringLiteral("ok")});
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddCoupleIntoDiagram));
        ASSERT_GE(script.Starts().size(), 2);
        EXPECT_EQ(script.Starts().mid(0, 2), (QStringList{QStringLiteral("543"), QStringLiteral("Choose Sex")}));
    }
    EXPECT_EQ(people().size(), afterCouple.size() + 2);
    auto *other = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, sub);
    ASSERT_NE(other->View()->RootFamily(), nullptr);
    EXPECT_FALSE(families.contains(other->View()->RootFamily())) << "not the new couple's family";
    EXPECT_EQ(other->View()->RootIndividual(), nullptr);
    EXPECT_EQ(view->CountTreeLayers(), layers + 2) << "the first diagram changed";

    // From a window that is not a diagram, no question: a new diagram.
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    {
        CUtDialogScript script({QStringLiteral("ok"), QStringLiteral("ok")});
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddIndividualIntoDiagram));
        EXPECT_FALSE(script.Starts().contains(QStringLiteral("543")));
    }
    EXPECT_EQ(people().size(), afterCouple.size() + 3);
    EXPECT_NE(dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView()), nullptr);
}
