// Shots: The main window and the windows of the shell: the Web Search and Project
// Windows, the Media Window, the control kit's grid box, the type tree, the
// data reference assistant and the program's pictures.

#include "devtools/shots/shots.h"
#include "core/appids.h"

namespace {

// An 8-column grid box as the Result Set shows one (automatic bars, state
// images in the first column), with a range selected and the text of one
// column right-aligned.
class ShotGridSink : public CGridBoxSink
{
public:
    QString GetCellText(CGridBox *, QPixmap *, int *, int *, int row, int column, void *, int, CGridPane *,
                        QPainter *) override
    {
        static const char *const names[] = {"Ashworth, Mary", "Ashworth, John", "Bellamy, Edith",
                                            "Carver, Thomas", "Dunmore, Alice \"Ally\"", "Everard, Hugh"};
        switch (column) {
        case 0: return QString::fromLatin1(names[row % 6]);
        case 1: return QString::number(1790 + row * 3);
        case 2: return row % 4 == 0 ? QString() : QStringLiteral("Lindorel Parish, Westshire");
        case 3: return QString::number(1850 + row * 2);
        case 4: return row % 2 ? QStringLiteral("M") : QStringLiteral("F");
        case 5: return QStringLiteral("I%1").arg(row + 1);
        case 6: return QStringLiteral("Farmer");
        default: return QStringLiteral("%1 children").arg(row % 5);
        }
    }
    void GetStateImage(CGridBox *, int row, int column, int *index) override
    {
        *index = column == 0 ? (row % 3 == 0 ? 1 : 0) : -1;
    }
};

// The record kinds of individuals and families in the started application's
// schema; 0 when it has none.
quint32 IndividualAndFamilyKinds(const CSchema **schema)
{
    *schema = GetDataTreeSchema();
    if (!*schema || !(*schema)->RecordType(0) || !(*schema)->RecordType(1))
        return 0;
    return (*schema)->RecordType(0)->GetRecordKindMask() | (*schema)->RecordType(1)->GetRecordKindMask();
}

} // namespace

// The Web Search window on the sample project, with the browser module (a
// page of this machine; the module lies beside the program, so it is named
// here) and without it (the notice, web pages go to the desktop browser).
bool WebSearchScene()
{
    QTemporaryDir pages;
    const QString page = pages.filePath(QStringLiteral("start.html"));
    WriteFile(page, QByteArrayLiteral("<html><head><title>Start</title></head><body><h1>Parish registers</h1>"
                                      "<p>A page of this machine, shown by the embedded browser.</p></body></html>"));
    QStringList modules = {pages.filePath(QStringLiteral("missing/lindorel_webengine.so"))};
#ifdef LINDOREL_WEBENGINE_MODULE
    modules.prepend(QStringLiteral(LINDOREL_WEBENGINE_MODULE));
#endif
    for (const QString &module : modules) {
        const bool browser = !module.contains(QStringLiteral("/missing/"));
        BrowserModule::SetCandidatesForTesting({module});
        Session s(true);
        CMainFrame *frame = s.StartShown();
        if (!frame)
            return false;
        Prefs::webStartPage = QUrl::fromLocalFile(page).toString();
        if (!frame->ExecuteCommand(CommandId::ViewWebSearchWindow))
            return false;
        Save(frame, browser ? QStringLiteral("websearch-browser") : QStringLiteral("websearch-no-browser"),
             browser ? 3000 : 300);
    }
    BrowserModule::SetCandidatesForTesting({});
    return true;
}

// The Project Window with two projects, its tasks menu and dialogs, and the
// new-project wizard's pages.
bool ProjectWindowScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    QString projects;
    s.App()->GetAppFolder(AppFolder::Projects, projects, false);
    if (projects.isEmpty())
        return false;
    MakeProject(projects, QStringLiteral("Smith Tree"), QStringLiteral("Smith"));
    MakeProject(projects, QStringLiteral("Jones"), QStringLiteral("Jones"));
    {
        CProjectDlg window(s.App(), nullptr);
        window.SelectProjectByName(QStringLiteral("Jones"));
        window.RunCommand(CProjectDlg::kSetDefault);
        Save(&window, QStringLiteral("project-window"));
        window.resize(900, 600);
        Save(&window, QStringLiteral("project-window-large"));
        std::unique_ptr<QMenu> menu = window.BuildTasksMenu();
        menu->popup(window.mapToGlobal(QPoint(300, 300)));
        Save(menu.get(), QStringLiteral("tasks-menu"));
        ProjectListEntry entry;
        entry.relativePath = QStringLiteral("Jones/Jones.qk_proj");
        CProjectCopyDlg copy(projects, entry, &window);
        Save(&copy, QStringLiteral("copy"));
        CProjectDeleteDlg del(QStringLiteral("Jones"), projects + QStringLiteral("/Jones"), &window);
        Save(&del, QStringLiteral("delete"));
        CProjectPropertiesDlg name(QStringLiteral("Jones"), &window);
        Save(&name, QStringLiteral("name"));
        CProjAutosaveDlg autosave(&window);
        Save(&autosave, QStringLiteral("autosave"));
    }
    CNewProjectDlg wizard(projects, nullptr);
    Save(&wizard, QStringLiteral("wizard-640"));
    wizard.findChild<QRadioButton *>(QStringLiteral("2516"))->setChecked(true);
    Save(&wizard, QStringLiteral("wizard-640-gedcom"));
    wizard.findChild<QRadioButton *>(QStringLiteral("1110"))->setChecked(true);
    wizard.next();
    Save(&wizard, QStringLiteral("wizard-641"));
    auto *root = static_cast<CProjPageRoot *>(wizard.page(CNewProjectDlg::PageRoot));
    root->PersonEdit()->setText(QStringLiteral("Ann /Lee/"));
    root->SexCombo()->setCurrentIndex(1);
    wizard.next();
    Save(&wizard, QStringLiteral("wizard-642"));
    return true;
}

bool MediaWindowScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewMediaWindow);
    if (!frame)
        return false;
    Spin();
    Wait(1500);   // the thumbnails come from the background loader
    Spin();
    frame->grab().save(g_out + QStringLiteral("/media-window-thumbnails.png"));
    return true;
}

bool GridBoxScene()
{
    const QString images = QStringLiteral(LINDOREL_BUILD_DATA_DIR "/ui");
    if (QFileInfo::exists(images))
        UiSetImageFolder(images);
    QWidget frame;
    frame.resize(700, 330);
    ShotGridSink sink;
    auto *grid = new CGridBox;
    if (!grid->Create(QRect(0, 0, 700, 330), &frame, 1, &sink, 16, 16, 0x1A0 | CGridBox::kStateImages))
        return false;
    const char *const headings[] = {"Name", "Born", "Birth place", "Died", "Sex", "Id", "Occupation", "Children"};
    const int widths[] = {170, 50, 180, 50, 40, 50, 90, 90};
    for (int c = 0; c < 8; ++c)
        grid->InsertColumn(QString::fromLatin1(headings[c]), widths[c] + (c == 0 ? grid->stateImageColumnWidth : 0),
                           (c == 1 || c == 3) ? 1 : c == 4 ? 2 : 0, c);
    for (int r = 0; r < 40; ++r)
        grid->AddRow(reinterpret_cast<void *>(quintptr(r + 1)));
    grid->SetCaret(2, 1);
    grid->SetCaret(5, 3, true);
    Save(&frame, QStringLiteral("grid-box"), 100);
    return true;
}

// The field-type chooser for individuals and families, every row expanded
// (links hidden, qualifiers shown), with the context roots of diagrams;
// the top and a stretch further down.
bool TypeTreeScene()
{
    Session s(true);
    if (!s.StartShown())
        return false;
    const CSchema *schema = nullptr;
    const quint32 mask = IndividualAndFamilyKinds(&schema);
    if (!mask)
        return false;
    QWidget frame;
    frame.resize(420, 760);
    auto *tree = new CTypeTree;
    tree->contextKind = 1;
    if (!tree->Create(Rect(0, 0, 420, 760), &frame, 4, CTypeTree::kShowQualifiers, mask, nullptr))
        return false;
    tree->ExpandEveryField();
    CTreeBoxItem *first = tree->HeadItem() ? tree->HeadItem()->firstChild : nullptr;
    if (first)
        tree->SelectItem(first, true, true);
    Save(&frame, QStringLiteral("type-tree-top"), 100);
    tree->SetTopRow(tree->ShownRowCount() / 3);
    Save(&frame, QStringLiteral("type-tree-middle"), 100);
    tree->SetFollowLinks(true);
    tree->SetTopRow(0);
    Save(&frame, QStringLiteral("type-tree-links"), 100);
    return true;
}

// The Data Reference Assistant: picking a birth date for individuals and
// families (the picker's expanded tree, the description of the row), and
// inserting for a diagram's joining line (no qualifiers).
bool DataRefScene()
{
    Session s(true);
    if (!s.StartShown())
        return false;
    const CSchema *schema = nullptr;
    const quint32 mask = IndividualAndFamilyKinds(&schema);
    if (!mask)
        return false;
    {
        CDataRefDlg dlg(nullptr, mask, CDataRefDlg::kModePick, nullptr, 0);
        dlg.show();
        Wait(100);
        CTypeTree *tree = dlg.Tree();
        CTreeBoxItem *indi = tree ? tree->HeadItem() : nullptr;
        while (indi && CTypeTree::RowType(indi) != schema->RecordType(0))
            indi = indi->nextSibling;
        CTreeBoxItem *birth = nullptr;
        for (CTreeBoxItem *g = indi ? indi->firstChild : nullptr; g && !birth; g = g->nextSibling) {
            if (CTypeTree::RowType(g))
                continue;
            tree->ExpandItem(g, true, 1);
            for (CTreeBoxItem *c = g->firstChild; c && !birth; c = c->nextSibling)
                if (CTypeTree::RowType(c) && CTypeTree::RowType(c)->TypeId() == TypeId::BIRT)
                    birth = c;
        }
        if (birth) {
            tree->ExpandItem(birth, true, 1);
            for (CTreeBoxItem *c = birth->firstChild; c; c = c->nextSibling)
                if (CTypeTree::RowType(c) && CTypeTree::RowType(c)->TypeId() == TypeId::DATE) {
                    tree->SetCaretItem(c, true);
                    tree->EnsureVisible(c);
                }
        }
        Save(&dlg, QStringLiteral("dataref-pick"));
    }
    {
        CDataRefDlg dlg(nullptr, schema->RecordType(0)->GetRecordKindMask(), CDataRefDlg::kModeInsert, nullptr, 3);
        Save(&dlg, QStringLiteral("dataref-insert"));
    }
    return true;
}

// The program's pictures: the main window at the three tool-bar sizes with
// labels on and off, every top menu open, the Records Window, the navigation
// bar with a locked Diagram Window, dialog icons and the application and
// file-type icons as the desktop draws them from the installed files.
bool PicturesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CQkApp *app = s.App();
    const QString out = g_out + QStringLiteral("/pictures-");
    frame->ExecuteCommand(CommandId::ViewRecordsWindow);
    Spin(20);
    for (int text : {0, 2})
        for (int size : {0, 1, 2}) {
            Prefs::toolbarText = text;
            Prefs::toolbarSize = size;
            frame->RebuildToolBars();
            Spin(20);
            const QImage whole = frame->grab().toImage();
            whole.copy(0, 0, whole.width(), 190)
                .save(out + QStringLiteral("bars-%1-labels%2.png").arg(16 + 8 * size).arg(text));
        }
    Prefs::toolbarText = 1;
    Prefs::toolbarSize = 0;
    frame->RebuildToolBars();
    DiagramShot(app, QStringLiteral("pictures-records-window"));
    // Every top menu, opened as a user opens it.
    int n = 0;
    for (QAction *top : frame->menuBar()->actions()) {
        QMenu *menu = top->menu();
        if (!menu)
            continue;
        menu->popup(frame->mapToGlobal(QPoint(10, 30)));
        Spin(20);
        menu->grab().save(out + QStringLiteral("menu-%1-%2.png").arg(n++).arg(
                                    top->text().remove(QLatin1Char('&')).toLower()));
        menu->hide();
        Spin(5);
    }
    // A locked Diagram Window beside the Focus and Records items.
    if (CIndRec *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual()))
        app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = root, .diagramKind = 0, .newWindow = true});
    Spin(20);
    frame->ExecuteCommand(CommandId::ViewLockWindow);
    if (!frame->GetNavigationBar() || !frame->GetNavigationBar()->isVisible())
        frame->ExecuteCommand(CommandId::ViewNavigationBar);
    Spin(20);
    if (QWidget *bar = frame->GetNavigationBar())
        bar->grab().save(out + QStringLiteral("navigation-bar.png"));
    // Dialog icons and the desktop's icons, at 16, 24, 32 and 48 pixels.
    const int commands[] = {CommandId::FileProjectWindow, CommandId::FileStatistics, CommandId::ToolsFactTypes,
                            CommandId::NoteWindow, CommandId::ToolsManageAutotext, CommandId::LanguageVariant};
    QStringList files = {QStringLiteral("apps/lindorel.svg")};
    for (const QString &name : QDir(UiImageFolder() + QStringLiteral("/icons/hicolor/scalable/mimetypes"))
                                   .entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
        files.append(QStringLiteral("mimetypes/") + name);
    QImage sheet(10 + 130 * 6, 20 + 60 * (1 + (int(files.size()) + 5) / 6), QImage::Format_ARGB32);
    sheet.fill(QColor(246, 245, 244));
    QPainter p(&sheet);
    int x = 10;
    for (int command : commands) {
        const QIcon icon = app->GetCommandIcon(command);
        int ix = x;
        for (int px : {16, 24, 32, 48}) {
            p.drawPixmap(ix, 10, icon.pixmap(QSize(px, px)));
            ix += px + 4;
        }
        x += 130;
    }
    for (int i = 0; i < int(files.size()); ++i) {
        QSvgRenderer svg(UiImageFolder() + QStringLiteral("/icons/hicolor/scalable/") + files[i]);
        int ix = 10 + 130 * (i % 6);
        const int iy = 70 + 60 * (i / 6);
        for (int px : {16, 24, 48}) {
            svg.render(&p, QRectF(ix, iy, px, px));
            ix += px + 4;
        }
    }
    p.end();
    sheet.save(out + QStringLiteral("icons.png"));
    return true;
}
