// Shots: The Diagram Window and the Focus Window: diagrams, bands and routes, print
// preview, pictures, drawn items, the Focus Window's tabs and marks.

#include "app/qkview.h"
#include "devtools/shots/shots.h"

namespace {

// A diagram's window maximised, the diagram centred on its root, and the main
// window saved.
void ShootDiagram(CQkApp *app, CSubViewRelTree *sub, const QString &name)
{
    if (CChildFrame *frame = sub->GetParentView()->GetFrame())
        frame->showMaximized();
    Spin();
    sub->View()->CentreOnRoot(true);
    DiagramShot(app, name);
}

// The individual with the highest score above `floor`, the first of equals;
// null when nobody scores above it.
template <typename Score>
CIndRec *BestScoredPerson(int floor, Score score)
{
    CIndRec *best = nullptr;
    int most = floor;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling()) {
        auto *p = dynamic_cast<CIndRec *>(n);
        if (!p)
            continue;
        const int scored = score(p);
        if (scored > most) {
            most = scored;
            best = p;
        }
    }
    return best;
}

// The program's Focus Window with its frame maximized; null without one.
CSubViewRelship *MaximizedFocusWindow(CQkApp *app)
{
    CQkView *view = nullptr;
    auto *sub = dynamic_cast<CSubViewRelship *>(SubViewOf(view = app->FindOrOpenSubView(SubViewKind::Focus, true)));
    if (sub)
        if (CChildFrame *frame = sub->GetParentView()->GetFrame())
            frame->showMaximized();
    return sub;
}

} // namespace

// The main window with the Focus Window and with each kind of diagram of the
// sample project; the descendants diagram with its page grid (also with Avoid
// Page Boundaries) and as PDF; the both-ways diagram in the three other
// orientations.
bool DiagramScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!root)
        return false;
    CIndRec *deepest = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
        if (auto *p = dynamic_cast<CIndRec *>(n))
            deepest = p;
    DiagramShot(app, QStringLiteral("focus"));
    const struct
    {
        int kind;
        CIndRec *person;
        const char *name;
    } shots[] = {{0, deepest, "ancestors"}, {1, root, "descendants"}, {2, deepest, "both"}, {3, root, "relatives"}};
    for (const auto &shot : shots) {
        auto *sub = dynamic_cast<CSubViewRelTree *>(app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = shot.person, .diagramKind = shot.kind, .newWindow = true}));
        if (!sub)
            return false;
        ShootDiagram(app, sub, QString::fromLatin1(shot.name));
        if (shot.kind == 3) {
            // The root has no parents: nothing stands above its row.
            sub->View()->ViewWholeDiagram();
            DiagramShot(app, QStringLiteral("relatives-whole"));
        }
        if (shot.kind == 1) {
            sub->View()->ToggleShowPageBoundaries();
            sub->View()->ViewWholeDiagram();
            DiagramShot(app, QStringLiteral("descendants-pages"));
            sub->WritePdf(g_out + QStringLiteral("/descendants.pdf"));
            // The same pages with Avoid Page Boundaries: no box on an edge.
            sub->View()->SetAvoidPageBoundaries(true);
            sub->View()->ViewWholeDiagram();
            DiagramShot(app, QStringLiteral("descendants-pages-avoided"));
            sub->View()->SetAvoidPageBoundaries(false);
        }
    }
    const int before = CRelTreeView::DefaultOptions().orientation;
    for (int o = 1; o <= 3; ++o) {
        CRelTreeView::DefaultOptions().orientation = o;
        auto *sub = dynamic_cast<CSubViewRelTree *>(app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = deepest, .diagramKind = 2, .newWindow = true}));
        if (!sub)
            break;
        ShootDiagram(app, sub, QStringLiteral("both-orientation%1").arg(o));
    }
    CRelTreeView::DefaultOptions().orientation = before;
    return true;
}

// The sample project's all-relatives diagram with its sub-tree levels in
// bands of their own ("Style-Rels"), in all four orientations, with
// no-offspring marks and spouse numbers.
bool DiagramBandsScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    // The last person of the file: a grandchild with uncles and cousins.
    CIndRec *deepest = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
        if (auto *p = dynamic_cast<CIndRec *>(n))
            deepest = p;
    if (!deepest)
        return false;
    CTreeOpts &defaults = CRelTreeView::DefaultOptions();
    const CTreeOpts saved = defaults;
    for (int style : {0, 1})
        for (int o = 0; o <= (style ? 3 : 0); ++o) {
            defaults.styleRels = style;
            defaults.orientation = o;
            // No-offspring marks (childless people too) and spouse numbers.
            defaults.noChildMark = true;
            defaults.noChildBachelor = true;
            defaults.numSpouses = true;
            auto *sub = dynamic_cast<CSubViewRelTree *>(app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = deepest, .diagramKind = 3, .newWindow = true}));
            if (!sub)
                break;
            // A route from the root up its father's line to the top.
            static std::vector<CRtRoute> routes(1);
            routes[0].id = 1;
            routes[0].colour = qRgb(220, 40, 40);
            routes[0].width = 12;
            if (CRtTreeGroup *group = sub->View()->MainTree()) {
                group->routes = &routes;
                CRtNodeAnc *top = group->mainTree->parents.father.get();
                while (top && top->ParentsShown() && top->parents.father && top->parents.father->visible)
                    top = top->parents.father.get();
                if (top)
                    top->AddRouteDown(1);
            }
            ShootDiagram(app, sub, QStringLiteral("relatives-%1-orientation%2").arg(style ? "layered" : "flat").arg(o));
            sub->View()->ViewWholeDiagram();
            DiagramShot(app, QStringLiteral("relatives-%1-orientation%2-whole").arg(style ? "layered" : "flat").arg(o));
        }
    defaults = saved;
    // The route list with a disabled route and one the window no longer has.
    std::vector<CRtRoute> routes(2);
    routes[0].id = 1;
    routes[0].colour = qRgb(220, 40, 40);
    routes[0].width = 12;
    routes[1].id = 2;
    routes[1].colour = qRgb(40, 80, 220);
    routes[1].width = 24;
    CRtRouteListBox list;
    list.resize(320, 110);
    list.SetRoutes(&routes);
    list.AddRoute(QStringLiteral("Stephen to Thomas"), 1);
    list.AddRoute(QStringLiteral("Cousins (disabled)"), 2);
    list.AddRoute(QStringLiteral("A deleted route"), 3);
    list.SetCheck(0, 1);
    list.Enable(1, false);
    Save(&list, QStringLiteral("diagram-route-list"));
    return true;
}

// An all-relatives diagram of the last person of the file in box-and-bar
// moving (the bars marked): as built, and with the main tree's rows lowered
// and detached (as a drag of its bar below its band top leaves them). With LINDOREL_SHOTS_HOLD_MS each
// picture stays on the screen that long (for a screen grab beside it).
bool DiagramTreeRowsScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    CIndRec *deepest = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
        if (auto *p = dynamic_cast<CIndRec *>(n))
            deepest = p;
    if (!deepest)
        return false;
    auto *sub = dynamic_cast<CSubViewRelTree *>(app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = deepest, .diagramKind = 3, .newWindow = true}));
    if (!sub || !sub->View()->MainTree())
        return false;
    CRelTreeView *view = sub->View();
    const int hold = qEnvironmentVariableIntValue("LINDOREL_SHOTS_HOLD_MS");
    view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    ShootDiagram(app, sub, QStringLiteral("tree-rows-as-built"));
    Wait(hold);
    CRtTreeGroup *group = view->MainTree();
    group->mainTree->DetachRows();
    group->mainTree->rootRowOffset = 300;
    view->RelayoutTrees();
    view->InvalidateDiagram();
    ShootDiagram(app, sub, QStringLiteral("tree-rows-main-lowered"));
    Wait(hold);
    // A sibling sub-tree lowered below its anchor: its line comes down from
    // the anchor's box, and the rows below make room.
    group->mainTree->AttachRows(true);
    for (const CRtNodeAnc *a : {group->mainTree->parents.father.get(), group->mainTree->parents.mother.get()})
        if (a && a->siblingTree && a->visible) {
            a->siblingTree->DetachRows();
            a->siblingTree->rootRowOffset = a->rect.Height() + 300;
            break;
        }
    view->RelayoutTrees();
    view->InvalidateDiagram();
    ShootDiagram(app, sub, QStringLiteral("tree-rows-sub-lowered"));
    Wait(hold);
    return true;
}

CSubViewRelTree *OpenSampleDiagram(CQkApp *app, bool maximized)
{
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    auto *sub = root ? dynamic_cast<CSubViewRelTree *>(app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 1, .newWindow = true})) : nullptr;
    if (sub && maximized) {
        if (CChildFrame *child = sub->GetParentView()->GetFrame())
            child->showMaximized();
    }
    return sub;
}

// File > Print Preview of the descendants diagram (two pages or more): the
// first page, all pages, the second page zoomed in, and the frame after.
bool PrintPreviewScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    CSubViewRelTree *sub = OpenSampleDiagram(app);
    if (!sub)
        return false;
    ShootDiagram(app, sub, QStringLiteral("preview-diagram"));
    CMainFrame *frame = app->GetMainFrame();
    if (!frame->ExecuteCommand(CommandId::FilePrintPreview) || !frame->PreviewFrame())
        return false;
    DiagramShot(app, QStringLiteral("preview-page1"));
    CQkPreviewFrame *preview = frame->PreviewFrame();
    std::printf("shots: the preview shows %d pages\n", preview->PageCount());
    preview->ToggleTwoPages();
    DiagramShot(app, QStringLiteral("preview-one-page"));
    preview->ToggleTwoPages();
    preview->NextPage();
    preview->ZoomIn();
    DiagramShot(app, QStringLiteral("preview-page2-zoomed"));
    preview->Close();
    Spin();
    DiagramShot(app, QStringLiteral("preview-closed"));
    return !frame->IsInPrintPreview();
}

// A descendants diagram of the person with the most pictures: shot as soon
// as it opens (the boxes with their pictures still loading) and again when
// the background loader has brought them in.
bool DiagramPicturesScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    CIndRec *person = BestScoredPerson(0, [](CIndRec *p) {
        int pictures = 0;
        for (CDataNode *c = p->GetFirstChild(); c; c = c->GetNextSibling())
            if (auto *link = dynamic_cast<CMediaAnnotLinkNode *>(c))
                pictures += link->GetMediaRecord() && link->GetMediaRecord()->GetKind() == CMediaObject::KindPicture;
        return pictures * 10 + int(p->GetChildren().size());
    });
    if (!person)
        return false;
    auto *sub = dynamic_cast<CSubViewRelTree *>(app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = person, .diagramKind = 1, .newWindow = true}));
    if (!sub)
        return false;
    if (CChildFrame *frame = sub->GetParentView()->GetFrame())
        frame->showMaximized();
    sub->View()->CentreOnRoot(true);
    CMainFrame *frame = app->GetMainFrame();
    frame->resize(ShotsFrameSize());
    frame->show();
    frame->grab().save(g_out + QStringLiteral("/diagram-pictures-loading.png"));
    std::printf("shots: %d pictures still loading when the diagram opened\n",
                sub->View()->PersonBoxes()->WaitingPictures());
    CPictureLoader::WaitIdle(20000);
    Wait(300);
    sub->View()->CentreOnRoot(true);
    DiagramShot(app, QStringLiteral("diagram-pictures-loaded"));
    return true;
}

// Drawn items on a page: every shape, a line and a polygon, a picture, items
// rotated 30 degrees, and a group turned and scaled; one item selected with
// its handles. Then the Format sheet on two shapes of different colours.
bool DrawnItemsScene()
{
    CRtLayerList list;
    auto rectAt = [](CRtLayerRect &r, int l, int t, int w, int h) {
        r.rect.left = l;
        r.rect.top = t;
        r.rect.right = l + w;
        r.rect.bottom = t - h;
    };
    auto *rect = static_cast<CRtItemRect *>(list.Append(std::make_unique<CRtItemRect>()));
    rectAt(*rect, 50, -50, 300, 180);
    rect->fillColour = 0xf0d8b0;
    rect->lineWidth = 4;
    auto *turned = static_cast<CRtItemRect *>(list.Append(std::make_unique<CRtItemRect>()));
    rectAt(*turned, 450, -50, 300, 180);
    turned->rotation = 300;
    turned->fillColour = 0xb0d8f0;
    turned->SetSelected(true);
    auto *ellipse = static_cast<CRtItemEllipse *>(list.Append(std::make_unique<CRtItemEllipse>()));
    rectAt(*ellipse, 850, -50, 300, 180);
    ellipse->fillColour = 0xc0f0c0;
    ellipse->rotation = 300;
    auto *round = static_cast<CRtItemRoundRect *>(list.Append(std::make_unique<CRtItemRoundRect>()));
    rectAt(*round, 50, -300, 300, 180);
    round->lineStyle = 1;
    round->lineWidth = 4;
    auto *arrow = static_cast<CRtItemArrow *>(list.Append(std::make_unique<CRtItemArrow>()));
    rectAt(*arrow, 450, -300, 300, 180);
    arrow->fillColour = 0x4080ff;
    auto *poly = static_cast<CRtItemPolygon *>(list.Append(std::make_unique<CRtItemPolygon>()));
    poly->vertices = {{850, -480}, {1000, -300}, {1150, -480}, {1000, -420}};
    poly->fillColour = 0x80c0c0;
    auto *line = static_cast<CRtItemLine *>(list.Append(std::make_unique<CRtItemLine>()));
    line->vertices = {{50, -560}, {250, -700}, {350, -560}};
    line->lineWidth = 8;
    line->lineColour = 0x2020c0;
    auto *pic = static_cast<CRtItemPic *>(list.Append(std::make_unique<CRtItemPic>()));
    rectAt(*pic, 450, -560, 240, 180);
    {
        QImage img(120, 90, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 120, 90);
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(1, Qt::yellow);
        p.fillRect(img.rect(), g);
        p.end();
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
        pic->SetData(bytes, 22);
    }
    auto *group = static_cast<CRtItemGroup *>(list.Append(std::make_unique<CRtItemGroup>()));
    for (int k = 0; k < 3; ++k) {
        auto child = std::make_unique<CRtItemEllipse>();
        rectAt(*child, 850 + k * 60, -560 - k * 40, 100, 100);
        static const quint32 colours[3] = {0x3030f0, 0xf0a030, 0x30c030};
        child->fillColour = colours[k];
        group->AppendChild(std::move(child));
    }
    group->rotation = 300;
    group->xScale = 1.6f;
    // Text items: a filled title, centred, and an unfilled note turned 30 degrees.
    auto *title = static_cast<CRtItemText *>(list.Append(std::make_unique<CRtItemText>()));
    rectAt(*title, 50, -800, 500, 200);
    title->SetText(QStringLiteral("The Brennick family of Hollowmere, with the descendants of Aldous Brennick"));
    title->fillColour = 0xe0f0ff;
    title->alignment = 1;
    UtParseLogFont(QStringLiteral("160,0,0,0,700,0,0,0,0,3,2,5,34,DejaVu Serif"), title->font);
    auto *note = static_cast<CRtItemText *>(list.Append(std::make_unique<CRtItemText>()));
    rectAt(*note, 700, -800, 400, 160);
    note->SetText(QStringLiteral("Notes taken from the parish register of Hollowmere, 1820 to 1865."));
    note->filled = 0;
    note->rotation = 300;
    UtParseLogFont(QStringLiteral("120,0,0,0,400,0,0,0,0,3,2,5,34,DejaVu Sans"), note->font);
    note->textColour = 0x2020a0;
    QImage page(1250, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, 0);
    list.Draw(p, QRect());
    p.end();
    page.save(g_out + QStringLiteral("/drawn-items.png"));

    CRtFormatDlg dlg({rect, turned, pic});
    dlg.resize(380, 340);
    dlg.show();
    Spin(10);
    Save(&dlg, QStringLiteral("format-sheet-line"));
    dlg.Tabs()->setCurrentWidget(dlg.ImagePage());
    Spin(10);
    Save(&dlg, QStringLiteral("format-sheet-image"));

    CRtFormatDlg texts({title, note}, nullptr, kFmtPageText);
    texts.resize(420, 420);
    texts.show();
    Spin(10);
    Save(&texts, QStringLiteral("format-sheet-text"));
    return true;
}

// The Focus Window's four tabs on the sample project, on the person with the
// most pictures who has children (the file root otherwise), with the first
// person made the file root so that the title box has its caption.
bool FocusTabsScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!root)
        return false;
    SetRootIndividual(root);
    CIndRec *person = BestScoredPerson(0, [](CIndRec *p) {
        if (p->GetChildren().isEmpty())
            return -1;
        int pictures = 0;
        for (CDataNode *c = p->GetFirstChild(); c; c = c->GetNextSibling())
            if (auto *link = dynamic_cast<CMediaAnnotLinkNode *>(c))
                pictures += link->GetMediaRecord() && link->GetMediaRecord()->GetKind() == CMediaObject::KindPicture;
        return pictures;
    });
    if (!person)
        person = root;
    CSubViewRelship *sub = MaximizedFocusWindow(app);
    if (!sub)
        return false;
    static const char *const names[4] = {"focus-spouses", "focus-parents", "focus-ancestors", "focus-descendants"};
    for (int tab = 0; tab < 4; ++tab) {
        sub->Window()->SetRoot(person, tab, 2, true);
        Wait(600);
        sub->Window()->RefreshPictures();
        DiagramShot(app, QString::fromLatin1(names[tab]));
    }
    // The tabs at a narrow main window: the tab strip and the boxes as a user
    // squeezes the window.
    CMainFrame *frame = app->GetMainFrame();
    for (const int width : {760, 560}) {
        for (int tab = 0; tab < 4; ++tab) {
            sub->Window()->SetRoot(person, tab, 2, true);
            frame->resize(width, 700);
            Wait(300);
            frame->grab().save(g_out + QStringLiteral("/%1-narrow-%2.png").arg(QString::fromLatin1(names[tab])).arg(width));
        }
    }
    frame->resize(ShotsFrameSize());
    return true;
}

// The family page with pictures in the couple's boxes and the child rows and
// record-hint badges: a count, a two-digit count (smaller), "+" for a hundred
// and more, a refresh pending (empty) and one drawn inverted (new matches).
bool FocusMarksScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    Prefs::fwPicsPar = true;
    Prefs::fwPicsChild = true;
    Prefs::wdFmpMatching = true;
    Prefs::wdFmpMatchStatus = 1;
    CPrefs::SetFindmypastSearch(true);
    CIndRec *person = BestScoredPerson(-1, [](CIndRec *p) {
        return p->GetSpouseFamilies().isEmpty() ? -1 : int(p->GetChildren().size());
    });
    CSubViewRelship *sub = MaximizedFocusWindow(app);
    if (!sub || !person)
        return false;
    sub->Window()->SetRoot(person, 0, 2, false);
    Wait(600);
    while (sub->DoRecordHintWork()) {
    }
    auto *page = dynamic_cast<CRsPageFamily *>(sub->Window()->GetCurrentPage());
    CRsFamilyWnd *panel = page ? page->Panel(0) : nullptr;
    if (!panel)
        return false;
    const struct
    {
        int slot, state, count;
        bool highlight;
    } marks[] = {{4, 2, 7, false}, {5, 3, 0, false}, {8, 2, 42, false}, {9, 2, 150, false}, {10, 2, 3, true}};
    for (const auto &m : marks) {
        const CRsBox *box = panel->Box(m.slot);
        if (!box || !box->hintEntry)
            continue;
        box->hintEntry->state = m.state;
        box->hintEntry->fmpNew = m.count;
        const_cast<CRsBox *>(box)->hintHighlight = m.highlight;
    }
    Wait(800);
    sub->Window()->OnThumbnailsReady();
    panel->update();
    DiagramShot(app, QStringLiteral("focus-marks"));
    return true;
}
