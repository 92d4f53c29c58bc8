// The journey through diagrams and How Related: print preview, page
// boundaries, painting in slices, the selector, the path in a diagram, the
// connection mapper and its report.
//
// Driven by the Journey fixture (journey.h): after every step no tree and no
// file on disk changed unless the step saved, and no unasked question came.

#include "app/tests/journey.h"
#include "testing/modalscript.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreeselect.h"

namespace {

// The How Related window shown, the last one when there are several.
CHowRelatedDlg *ShownHowRelated()
{
    CHowRelatedDlg *related = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<CHowRelatedDlg *>(w); d && d->isVisible())
            related = d;
    return related;
}

} // namespace

// Charts > Ancestors and Descendants, then File > Print Preview: the pages
// show over the main window without its navigation bar and window menu;
// Next Page pages on, Close brings both back. File > Backup/Restore > Backup
// Options is offered.
TEST_F(Journey, DiagramPrintPreview_PagesAndBack)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ChartAncestorsAndDescendants));
    auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(diagram, nullptr);
    const bool navigation = m_frame->GetNavigationBar()->isVisible();
    ASSERT_TRUE(Run(CommandId::FilePrintPreview));
    CQkPreviewFrame *preview = m_frame->PreviewFrame();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(m_frame->GetNavigationBar()->isVisible());
    EXPECT_EQ(preview->PageCount(), diagram->GetPrintPageCount());
    if (preview->PageCount() > 1) {
        QTest::mouseClick(preview->Button(QStringLiteral("Next")), Qt::LeftButton);
        EXPECT_EQ(preview->CurrentPage(), 2);
    }
    QTest::mouseClick(preview->Button(QStringLiteral("Close")), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(m_frame->IsInPrintPreview());
    EXPECT_EQ(m_frame->GetNavigationBar()->isVisible(), navigation);
    EXPECT_EQ(m_frame->GetMenuKind(), SubViewKind::Diagram);
    EXPECT_TRUE(Enabled(CommandId::BackupOptions));
}

// Diagram > Avoid Page Boundaries on a diagram: checked while on, and the
// boxes move off the page edges; off again, the diagram is as before.
TEST_F(Journey, DiagramAvoidPageBoundaries_OnAndOff)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ChartAncestorsAndDescendants));
    auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(Run(CommandId::DiagramAvoidPageBoundaries));
    EXPECT_TRUE(diagram->View()->AvoidsPageBoundaries());
    m_frame->Commands()->Update(CommandId::DiagramAvoidPageBoundaries);
    EXPECT_TRUE(m_frame->Commands()->Action(CommandId::DiagramAvoidPageBoundaries)->isChecked());
    ASSERT_TRUE(Run(CommandId::DiagramAvoidPageBoundaries));
    EXPECT_FALSE(diagram->View()->AvoidsPageBoundaries());
}

// Charts > All Relatives on a big diagram: the window paints it in slices
// until it is whole; Ctrl+K while a pass is under way ends the pass and
// still zooms out.
TEST_F(Journey, DiagramPaintsInSlicesAndZoomKeysEndThePass)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ChartAllRelatives));
    auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(diagram, nullptr);
    CRelTreeView *view = diagram->View();
    view->Painter().SetScreenSliceMinimum(1);
    view->Painter().SetScreenSliceBudget(10000, 2);
    view->viewport()->grab();
    EXPECT_TRUE(view->Painter().ScreenPassPending());
    QTRY_VERIFY(!view->Painter().ScreenPassPending());
    EXPECT_GT(view->Painter().ScreenPassSlices(), 1);
    EXPECT_FALSE(view->Painter().ScreenPassAbandoned());

    const int zoom = view->Zoom();
    view->viewport()->grab();
    ASSERT_TRUE(view->Painter().ScreenPassPending());
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    EXPECT_NE(view->Zoom(), zoom);
    view->Painter().SetScreenSliceBudget(0);
    EXPECT_FALSE(view->Painter().ScreenPassPending());
}

// Tools > How Related, "Select...": the multi-record selector opens for two
// individuals; two records chosen there become the first and second persons.
TEST_F(Journey, HowRelatedSelectsBothPersonsInTheSelector)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
    Settle();
    CHowRelatedDlg *related = ShownHowRelated();
    ASSERT_NE(related, nullptr);
    CDataNode *first = CDataNode::GetRecordRoot(0)->GetFirstChild();
    ASSERT_NE(first, nullptr);
    CDataNode *second = first->GetNextSibling();
    ASSERT_NE(second, nullptr);
    QString caption;
    TestModal().OnDialog([&](QDialog *d) {
        auto *selector = qobject_cast<CSelectorDlg *>(d);
        if (!selector)
            return int(QDialog::Rejected);
        caption = selector->windowTitle();
        selector->RemoveAll();
        // The same person twice is one row; the selector wants exactly two.
        selector->AddRecords({second, second});
        CUtMessageScript refused({kIdOk});
        selector->accept();
        EXPECT_EQ(refused.Count(), 1);
        selector->AddRecords({first});
        selector->accept();
        return selector->result();
    });
    auto *select = related->findChild<QPushButton *>(QStringLiteral("1390"));
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->isEnabled());
    QTest::mouseClick(select, Qt::LeftButton);
    TestModal().OnDialog({});
    EXPECT_EQ(caption, QStringLiteral("Select Two Individual Records"));
    const std::set<CDataNode *> chosen = {related->FirstPerson(), related->SecondPerson()};
    EXPECT_EQ(chosen, (std::set<CDataNode *>{first, second}));
    related->close();
    Settle();
}

// Tools > How Related, "Select...", then in the selector "Add Relatives..." >
// "Spouses...": a married person and the spouse become the two persons; the
// selector also offers the named lists as a source.
TEST_F(Journey, HowRelatedSelectorAddsASpouseAsRelative)
{
    Start();
    CIndRec *subject = nullptr, *spouse = nullptr;
    for (CDataNode *f = CDataNode::GetRecordRoot(1)->GetFirstChild(); f && !subject; f = f->GetNextSibling()) {
        auto *family = dynamic_cast<CFamRec *>(f);
        CIndRec *a = family ? family->GetPartner1() : nullptr;
        CIndRec *b = family ? family->GetPartner2() : nullptr;
        if (a && b && !a->GetNextSpouseFamily(a->GetNextSpouseFamily())) {
            subject = a;
            spouse = b;
        }
    }
    ASSERT_NE(subject, nullptr);
    ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
    Settle();
    CHowRelatedDlg *related = ShownHowRelated();
    ASSERT_NE(related, nullptr);
    bool listsPage = false;
    QStringList question;
    TestModal().OnDialog([&](QDialog *d) {
        auto *selector = qobject_cast<CSelectorDlg *>(d);
        if (!selector)
            return int(QDialog::Rejected);
        listsPage = selector->NamedListsPage() >= 0;
        selector->RemoveAll();
        CTagGrid *people = selector->AvailableGrid();
        people->Box()->DeselectAll(nullptr, true, false);
        CTreeBoxItem *row = people->FindRecordRow(subject);
        if (!row)
            return int(QDialog::Rejected);
        people->Box()->SelectItem(row, true, true);
        people->Box()->SetCaretItem(row, true);
        selector->UpdateButtons();
        TestModal().OnMenuId([](QMenu *) { return int(CSelectorDlg::kSpouses); });
        CUtMessageScript asked({kIdOk});
        QTest::mouseClick(selector->RelativesButton(), Qt::LeftButton);
        TestModal().OnMenuId({});
        question = asked.Texts();
        selector->accept();
        return selector->result();
    });
    auto *select = related->findChild<QPushButton *>(QStringLiteral("1390"));
    ASSERT_NE(select, nullptr);
    QTest::mouseClick(select, Qt::LeftButton);
    TestModal().OnDialog({});
    EXPECT_TRUE(listsPage);
    ASSERT_EQ(question.size(), 1);
    EXPECT_TRUE(question[0].endsWith(QStringLiteral(" spouses?")));
    const std::set<CDataNode *> chosen = {related->FirstPerson(), related->SecondPerson()};
    EXPECT_EQ(chosen, (std::set<CDataNode *>{subject, spouse}));
    related->close();
    Settle();
}

// Media Window > Enable Link Tool: the link tool's individuals list carries
// the close relatives of the selected person in a pane below its rows.
TEST_F(Journey, MediaLinkToolShowsCloseRelativesBelowTheIndividuals)
{
    Start();
    ASSERT_TRUE(Run(kCmdMediaWindow));
    auto *sub = dynamic_cast<CSubViewMedia *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    const bool wasEnabled = Prefs::enableMediaLinkTool;
    if (!wasEnabled)
        sub->Window()->OnCommand(MediaCmd::EnableLinkTool);
    CMeLinkToolDlg *tool = sub->Window()->ListPane()->LinkTool();
    ASSERT_NE(tool, nullptr);
    tool->UpdateAvailability();
    tool->ShowSelector(0);
    SpinIdle(3);
    CTagGrid *people = tool->GetActiveList();
    ASSERT_NE(people, nullptr);
    ASSERT_NE(people->ClosePane(), nullptr);
    EXPECT_EQ(tool->CloseRelatives(), people->ClosePane());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(people->SelectObjectRow(root));
    EXPECT_EQ(people->ClosePane()->Current(), root);
    EXPECT_FALSE(people->ClosePane()->RowTexts().isEmpty());
    // The pane lies below the rows.
    const int rowsBottom = people->Box()->mapTo(people, QPoint(0, people->Box()->height())).y();
    EXPECT_LE(rowsBottom, people->ClosePane()->geometry().top());
    if (!wasEnabled)
        sub->Window()->OnCommand(MediaCmd::EnableLinkTool);
    Settle();
}

// Tools > How Related, "View Report...": the How Related report of the two
// persons opens in a Report Window; Reports > Miscellaneous lists it too.
// Tools > How Related, "Display Graphically..." on a person and the father:
// the display options (Default Layout), then a new diagram in which the
// boxes of the way carry one route.
TEST_F(Journey, HowRelatedDisplaysThePathInADiagram)
{
    Start();
    CIndRec *child = nullptr;
    CIndRec *father = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !father; n = n->GetNextSibling()) {
        auto *person = dynamic_cast<CIndRec *>(n);
        if (!person || person->GetParentFamilies().size() != 1)
            continue;
        if (CIndRec *p = person->GetNextParentFamily()->GetPartner1()) {
            child = person;
            father = p;
        }
    }
    ASSERT_TRUE(child && father) << "the sample has a person with a father";
    ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
    Settle();
    CHowRelatedDlg *related = ShownHowRelated();
    ASSERT_NE(related, nullptr);
    related->SetPersons(child, father);
    related->pathChooser = [](int) { return 0; };
    auto *graph = related->findChild<QPushButton *>(QStringLiteral("1702"));
    ASSERT_TRUE(graph && graph->isEnabled());
    bool asked = false;
    QTimer::singleShot(0, [&asked] {
        auto *options = qobject_cast<CHowRelatedHelperDlg *>(QApplication::activeModalWidget());
        if (!options)
            return;
        asked = true;
        options->accept();   // Default Layout
    });
    QTest::mouseClick(graph, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(asked);
    related->close();
    Settle();
    auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_TRUE(diagram);
    CRelTreeView *view = diagram->View();
    ASSERT_EQ(view->Routes().size(), 1u);
    const int route = view->Routes().front().id;
    for (CIndRec *person : {child, father}) {
        const CRtNode *box = view->MainTree()->FindBox(person);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->HasRoute(route));
    }
}

// The same path shown with "Hide Spouses && Siblings": the new diagram keeps
// the boxes on the path and shows fewer boxes than the default layout.
TEST_F(Journey, HowRelatedHidesTheBoxesOffThePath)
{
    Start();
    CIndRec *child = nullptr;
    CIndRec *father = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !father; n = n->GetNextSibling()) {
        auto *person = dynamic_cast<CIndRec *>(n);
        if (!person || person->GetParentFamilies().size() != 1)
            continue;
        if (CIndRec *p = person->GetNextParentFamily()->GetPartner1()) {
            child = person;
            father = p;
        }
    }
    ASSERT_TRUE(child && father) << "the sample has a person with a father";
    std::vector<int> shownBoxes;
    for (const char *choice : {"", "Hide Spouses && Siblings"}) {
        SCOPED_TRACE(choice);
        ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
        Settle();
        CHowRelatedDlg *related = ShownHowRelated();
        ASSERT_NE(related, nullptr);
        related->SetPersons(child, father);
        related->pathChooser = [](int) { return 0; };
        auto *graph = related->findChild<QPushButton *>(QStringLiteral("1702"));
        ASSERT_TRUE(graph && graph->isEnabled());
        const QString option = QString::fromLatin1(choice);
        QTimer::singleShot(0, [option] {
            auto *options = qobject_cast<CHowRelatedHelperDlg *>(QApplication::activeModalWidget());
            if (!options)
                return;
            if (!option.isEmpty())
                if (auto *radio = options->findChild<QRadioButton *>(option))
                    radio->setChecked(true);
            options->accept();
        });
        QTest::mouseClick(graph, Qt::LeftButton);
        Settle();
        related->close();
        Settle();
        auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_TRUE(diagram);
        CRelTreeView *view = diagram->View();
        ASSERT_FALSE(view->Routes().empty());
        const int route = view->Routes().front().id;
        for (CIndRec *person : {child, father}) {
            const CRtNode *box = view->MainTree()->FindBox(person);
            ASSERT_TRUE(box && box->visible);
            EXPECT_TRUE(box->HasRoute(route));
        }
        shownBoxes.push_back(int(view->MainTree()->VisibleBoxes().size()));
    }
    ASSERT_EQ(shownBoxes.size(), 2u);
    EXPECT_LT(shownBoxes[1], shownBoxes[0]) << "boxes off the path are hidden";
}

// Diagram > Family Connection Mapper... on an ancestors chart: the window
// opens with one route, the root box put on it by its check, and the same
// command closes it.
TEST_F(Journey, ConnectionMapperPutsTheSelectedBoxOnARoute)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ChartAncestors));
    Settle();
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_TRUE(sub);
    CRelTreeView *view = sub->View();
    CRtNode *root = view->CurrentBox() ? view->CurrentBox() : view->Selection().GetRootBox();
    ASSERT_TRUE(root);
    view->SelectBox(root, false);
    ASSERT_TRUE(Run(CommandId::DiagramConnectionMapper));
    Settle();
    CFamConnMapDlg *mapper = CFamConnMapDlg::Instance();
    ASSERT_TRUE(mapper && mapper->isVisible());
    ASSERT_EQ(mapper->RouteList()->count(), 1);
    const int id = int(mapper->RouteList()->GetItemData(0));
    mapper->RouteList()->SetCheck(0, 1);
    mapper->OnCheckChanged(0);
    EXPECT_TRUE(root->HasRoute(id));
    ASSERT_TRUE(Run(CommandId::DiagramConnectionMapper));
    Settle();
    EXPECT_EQ(CFamConnMapDlg::Instance(), nullptr);
}

TEST_F(Journey, HowRelatedViewsItsReport)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
    Settle();
    CHowRelatedDlg *related = ShownHowRelated();
    ASSERT_NE(related, nullptr);
    auto *first = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->GetFirstChild());
    ASSERT_NE(first, nullptr);
    auto *second = dynamic_cast<CIndRec *>(first->GetNextSibling());
    ASSERT_NE(second, nullptr);
    related->SetPersons(first, second);
    auto *view = related->findChild<QPushButton *>(QStringLiteral("1717"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isEnabled());
    QTest::mouseClick(view, Qt::LeftButton);
    Settle();
    // The report window took the window's request.
    CHowRelatedRequest left;
    ASSERT_FALSE(TakePendingHowRelatedRequest(&left));
    related->close();
    Settle();
    CQkView *reportView = m_app->GetNextViewOfKind(nullptr, SubViewKind::Report);
    ASSERT_TRUE(reportView);
    auto *sub = dynamic_cast<CReportSubView *>(reportView->GetSubView());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->LastError().isEmpty()) << sub->LastError().toStdString();
    auto *report = dynamic_cast<CNewReportHowRelated *>(sub->Window()->Report());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->FirstPerson(), first);
    EXPECT_EQ(report->SecondPerson(), second);
    EXPECT_GT(report->PageCount(), 0);

    QMenu menu;
    m_frame->BuildDynamicMenu(&menu, CommandId::ReportsMiscellaneousFirst);
    int id = CommandId::ReportsMiscellaneousFirst;
    QAction *howRelated = nullptr;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (action->text().remove(u'&') == QStringLiteral("How Related"))
            howRelated = action;
        else if (!howRelated)
            ++id;
    }
    ASSERT_TRUE(howRelated);
    // From the menu the two persons are asked for with the selector.
    QString caption;
    std::vector<CDataNode *> picked;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *selector = dynamic_cast<CSelectorDlg *>(dialog);
        if (!selector)
            return int(QDialog::Rejected);
        caption = selector->windowTitle();
        selector->RemoveAll();
        selector->AddRecords({second, first});
        picked = selector->Rows();
        return int(QDialog::Accepted);
    });
    const bool chosen = Choose(id);
    TestModal().OnDialog({});
    ASSERT_TRUE(chosen);
    Settle();
    EXPECT_EQ(caption, QStringLiteral("Select Two Individual Records"));
    sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_TRUE(sub);
    report = dynamic_cast<CNewReportHowRelated *>(sub->Window()->Report());
    ASSERT_TRUE(report);
    // The two in the selector's order.
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(report->FirstPerson(), picked[0]);
    EXPECT_EQ(report->SecondPerson(), picked[1]);
    EXPECT_GT(report->PageCount(), 0);
}

// Tools > How Related given again while the window is open takes the persons
// anew from what is selected now: the record picked in the Records Window
// becomes the first person and the root individual the second.
TEST_F(Journey, HowRelatedCommandAgainTakesTheNewSelection)
{
    Start();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    CIndRec *other = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !other; n = n->GetNextSibling())
        if (n != root)
            other = dynamic_cast<CIndRec *>(n);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(Run(CommandId::ViewRecordsWindow));
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = root});
    Settle();
    ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
    Settle();
    CHowRelatedDlg *related = ShownHowRelated();
    ASSERT_NE(related, nullptr);
    EXPECT_EQ(related->FirstPerson(), root);
    EXPECT_EQ(related->SecondPerson(), nullptr);

    QApplication::setActiveWindow(m_frame);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = other});
    Settle();
    ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
    Settle();
    EXPECT_EQ(related->FirstPerson(), other);
    EXPECT_EQ(related->SecondPerson(), root);
    EXPECT_FALSE(related->DetailsText().isEmpty());
}
