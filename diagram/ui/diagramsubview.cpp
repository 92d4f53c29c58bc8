#include "diagram/ui/diagramsubview.h"

#include "core/appids.h"
#include "core/startup.h"
#include "core/stdiofile.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/chartfile.h"
#include "diagram/ui/chartlistdlg.h"
#include "diagram/ui/diagramexport.h"
#include "diagram/ui/diagramui.h"
#include "diagram/ui/diagramimagefile.h"
#include "diagram/ui/diagramopen.h"
#include "diagram/ui/dgmdisplayorderdlg.h"
#include "diagram/ui/famconnmapdlg.h"
#include "diagram/ui/pedigreechartdlg.h"
#include "diagram/ui/picktreedlg.h"
#include "diagram/ui/options/reltreeoptssink.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/saveaspdfdlg.h"
#include "document/printsettings.h"
#include "language/packs/langfiles.h"
#include "diagram/ui/reusewindowdlg.h"
#include "diagram/ui/selecttreedlg.h"
#include "diagram/ui/zoomsliderdlg.h"
#include "prefs/prefvalues.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datatree.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/treebox.h"
#include "workspace/workspacehost.h"

#include <climits>
#include <set>

#include <QBuffer>
#include <QCoreApplication>
#include <QRect>
#include <QTimer>
#include <QCursor>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <functional>
#include <iterator>
#include <QRegularExpression>
#include <QResizeEvent>

namespace {

const char kNoDiagramToPrint[] = "No diagram to print";

// The two remembered diagram window placements: taken by the first two
// windows open at once.
bool g_diagramSlotTaken[2] = {false, false};

// Command ids of the Diagram Window.
enum : int {
    kCmdZoomIn = CommandId::ZoomIn,
    kCmdZoomOut = CommandId::ZoomOut,
    kCmdZoom100 = CommandId::DiagramZoom100,
    kCmdViewWhole = CommandId::DiagramViewWhole,
    kCmdCentreOnRoot = CommandId::DiagramCentreOnRoot,
    kCmdPageBoundaries = CommandId::DiagramPageBoundaries,
    kCmdAvoidPageBoundaries = CommandId::DiagramAvoidPageBoundaries,
    kCmdRefresh = CommandId::WindowRefresh,
    kCmdPrintSetup = CommandId::FilePrintSetup,
    kCmdSaveCurrentOptions = DiagramWindowCommand::SaveCurrentOptions,
    kCmdRestoreInstallDefaults = DiagramWindowCommand::RestoreInstallDefaults,
    kCmdNoSpouseInfo = CommandId::DiagramNoSpouseInfo,
    kCmdOneBoxPerMarriage = CommandId::DiagramOneBoxPerMarriage,
    kCmdSpouseOwnBox = CommandId::DiagramSpouseOwnBox,
    kCmdResetScaling = CommandId::DiagramResetScaling,
    kCmdExpansionButtons = CommandId::DiagramExpansionButtons,
};

// The state of a command that needs a layer (any diagram item or tree), or a tree.
bool hasLayer(const CSubViewRelTree &window)
{
    return window.View()->CountLayers() > 0;
}

bool hasTree(const CSubViewRelTree &window)
{
    return window.View()->CountTreeLayers() > 0;
}

// The owner of the window's modeless boxes and dialogs: the main window.
QWidget *ownerOf(CSubViewRelTree &window)
{
    CWorkspaceHost *host = WorkspaceHost();
    QWidget *main = host ? host->MainWindow() : nullptr;
    return main ? main : window.window();
}

// The Diagram Window's tool windows (the Movement Control Box and the
// Family Connection Mapper) act only on an active Diagram Window: once the
// events of a change of window are done and another kind of window is
// active (or none is), both are closed. The Movement Control Box's closing
// switches moving off in the diagram it served.
void CloseDiagramToolsUnlessDiagramActive()
{
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        if (!CDgmDisplayOrderDlg::Instance() && !CFamConnMapDlg::Instance())
            return;
        CWorkspaceHost *host = WorkspaceHost();
        if (host && qobject_cast<CSubViewRelTree *>(host->ActiveSubView()))
            return;
        if (CDgmDisplayOrderDlg *box = CDgmDisplayOrderDlg::Instance())
            box->close();
        if (CFamConnMapDlg *mapper = CFamConnMapDlg::Instance())
            mapper->close();
    });
}

} // namespace

CSubViewRelTree::CSubViewRelTree(CQkView *parentView) : CSubView(parentView)
{
    setObjectName(QStringLiteral("CSubViewRelTree"));
    m_view = new CRelTreeView(this);
    m_view->setGeometry(rect());
    for (int slot = 0; slot < 2 && !m_placementSlot; ++slot)
        if (!g_diagramSlotTaken[slot]) {
            g_diagramSlotTaken[slot] = true;
            m_placementSlot = slot + 1;
        }
    connect(m_view, &CRelTreeView::titleChanged, this, [this] {
        UpdateFrameTitle();
        UpdateStatusPanes();
    });
    connect(m_view, &CRelTreeView::zoomChanged, this, [this] { UpdateStatusPanes(); });
    ConnectSelection();
    SetPrintOrientation(m_view->Options().printLandscape ? 2 : 1, false);
    SyncPrinterPage();
    SetFrameHelpId(27);
}

CSubViewRelTree::~CSubViewRelTree()
{
    if (m_placementSlot > 0)
        g_diagramSlotTaken[m_placementSlot - 1] = false;
    CloseDiagramToolsUnlessDiagramActive();
}

void CSubViewRelTree::GetShortTitle(QString &out) const
{
    CWorkspaceHost *host = WorkspaceHost();
    out = m_view->ShortTitle(host && GetParentView() && !host->IsViewReusable(GetParentView()));
}

void CSubViewRelTree::GetLongTitle(QString &out) const
{
    CWorkspaceHost *host = WorkspaceHost();
    out = m_view->LongTitle(host && GetParentView() && !host->IsViewReusable(GetParentView()));
}

void CSubViewRelTree::GetTypeCaption(QString &out) const
{
    out = m_view->TypeCaption();
}

int CSubViewRelTree::GetPlacementIndex() const
{
    return m_placementSlot == 1 ? 2 : m_placementSlot == 2 ? 3 : -1;
}

void *CSubViewRelTree::GetCurrentObject(const char *className, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    // The current box's record (two partners' boxes: their family).
    CRecordNode *found = m_view->SelectionRecord();
    return SubViewObjectIsClass(found, className) ? found : nullptr;
}

void CSubViewRelTree::ConnectSelection()
{
    // The Property Box follows the selection (at idle time, once it settled).
    connect(m_view, &CRelTreeView::selectionChanged, this, [this] {
        if (CWorkspaceHost *host = WorkspaceHost())
            if (CRecordNode *record = m_view->SelectionRecord())
                host->FollowInPropertyBox(record);
    });
    connect(m_view, &CRelTreeView::recordPropertiesRequested, this, [](CRecordNode *record) {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->RequestWindow(WindowKind::PropertyBox, WindowVerb::Open, record);
    });
    connect(m_view, &CRelTreeView::propertyBoxRequested, this, [this] {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->RequestWindow(WindowKind::PropertyBox, WindowVerb::Open, m_view->SelectionRecord());
    });
    // Commands chosen in the view's context menus (the reduced menu of a
    // book's chart-page selection too) take the road of every command: the
    // registry runs them on this window, the active one; their state comes
    // the same way.
    m_view->routeCommand = [](int id) {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->ExecuteCommand(id);
    };
    connect(m_view, &CRelTreeView::contextCommand, this, [](int id) {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->ExecuteCommand(id);
    });
    m_view->commandState = [](int id) {
        CWorkspaceHost *host = WorkspaceHost();
        return host && host->CanRunFrameCommand(id);
    };
    connect(m_view, &CRelTreeView::statusTextChanged, this, [](const QString &text) {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->SetMessageText(text);
    });
    connect(m_view, &CRelTreeView::picturesLoadingChanged, this, [this](bool) { UpdateStatusPanes(); });
    connect(m_view, &CRelTreeView::selectionPanesChanged, this,
            [this](const QString &position, const QString &size, const QString &kind) {
                Q_UNUSED(kind);
                UpdateStatusPanes();
                CWorkspaceHost *host = WorkspaceHost();
                if (!host || position.isEmpty())
                    return;
                host->SetStatusBarPaneText(StatusBarId::Diagram, PaneId::DiagramPosition, position);
                host->SetStatusBarPaneText(StatusBarId::Diagram, PaneId::DiagramSize,
                                           m_view->PicturesLoading() ? QStringLiteral("Loading...") : size);
            });
}

void CSubViewRelTree::OnUpdate(CQkView *sender, BroadcastHint hint, void *object)
{
    Q_UNUSED(sender);
    m_view->OnUpdate(hint, object);
}

void CSubViewRelTree::Refresh()
{
    m_view->UpdatePageMetrics();
    m_view->FullRelayout();
}

void CSubViewRelTree::OnActivate(bool activate, CQkView *activated, CQkView *deactivated)
{
    CSubView::OnActivate(activate, activated, deactivated);
    if (!activate) {
        CloseDiagramToolsUnlessDiagramActive();
        return;
    }
    if (activated != GetParentView())
        return;
    if (CWorkspaceHost *host = WorkspaceHost()) {
        host->SwitchStatusBar(StatusBarId::Diagram);
        SetLastDiagramWindow(this);
    }
    CFamConnMapDlg::Rebind(m_view);   // the connection mapper follows the active diagram
    CDgmDisplayOrderDlg::Rebind(m_view);   // so does the Movement Control Box
    UpdateStatusPanes();
}

QString CSubViewRelTree::ZoomText(int hundredthsOfAPercent)
{
    // A whole diagram of a large file fits the window far below 1%: it is
    // not shown as none at all.
    if (hundredthsOfAPercent < 100)
        return QStringLiteral("<1%");
    return QStringLiteral("%1%").arg((hundredthsOfAPercent + 50) / 100);
}

QString CSubViewRelTree::ZoomPaneText() const
{
    return ZoomText(m_view->GetZoomPercent());
}

void CSubViewRelTree::UpdateStatusPanes()
{
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return;
    host->SetStatusBarPaneText(StatusBarId::Diagram, PaneId::DiagramZoom, ZoomPaneText());
    QString kind;
    if (CRtNode *box = m_view->CurrentBox(); box && box->tree && box->tree->group) {
        static const char *const kinds[] = {"Ancs", "Descs", "Ancs & Descs", "All Rels"};
        const int k = box->tree->group->kind;
        if (k >= 0 && k < 4)
            kind = QString::fromLatin1(kinds[k]);
    }
    host->SetStatusBarPaneText(StatusBarId::Diagram, PaneId::DiagramKind, kind);
    // The language pane tells the diagram's language, not the project's.
    host->SetStatusBarPaneText(StatusBarId::Diagram, PaneId::ProjectLanguage, m_view->LanguageLabel());
    // The selection's position and size: the most recently selected box's
    // while boxes can be moved, else a selected drawn item's; without one
    // the diagram scale when it is not 100%. Every refresh of the panes
    // (activation, zoom, title, an applied Format sheet) shows them again.
    QString position, size, selectionKind;
    m_view->SelectionPaneTexts(&position, &size, &selectionKind);
    const int s = m_view->Options().scaling;
    if (position.isEmpty() && s != 10000)
        position = QStringLiteral("Scale: %1%").arg(
            QString::number(s / 100.0, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
    host->SetStatusBarPaneText(StatusBarId::Diagram, PaneId::DiagramPosition, position);
    // While box pictures load in the background the size pane says so.
    host->SetStatusBarPaneText(StatusBarId::Diagram, PaneId::DiagramSize,
                               m_view->PicturesLoading() ? QStringLiteral("Loading...") : size);
}

bool CSubViewRelTree::OpenRequest(const CSubViewOpenRequest &request)
{
    CSubView::OpenRequest(request);
    SetFrameHelpId(27);
    if (request.action != CSubViewOpenRequest::Diagram)
        return false;
    // A pedigree or fan chart: the caller builds it from its dialog.
    if (request.kind == kOpenPedigreeChart || request.kind == kOpenFanChart)
        return true;
    auto *person = dynamic_cast<CIndRec *>(request.record);
    auto *family = dynamic_cast<CFamRec *>(request.family);
    const int kind = request.diagramKind;
    // Linked trees (Everyone, all relatives plus) take long on a big file:
    // they are built under the progress window, whose Cancel drops them.
    const bool linkedTrees = request.kind == 1 || request.kind == 4;
    CUtProgressDlg progress(window());
    if (linkedTrees) {
        progress.CreateModeless(window(), false, false);
        progress.SetStepText(QStringLiteral("Building the diagram..."));
        progress.SetTotal(INT_MAX);   // counts people placed and boxes laid out
        m_view->SetBuildProgress(&progress);
    }
    struct ProgressEnd
    {
        CRelTreeView *view;
        CUtProgressDlg &dialog;
        ~ProgressEnd()
        {
            view->SetBuildProgress(nullptr);
            dialog.Close();
        }
    } progressEnd{m_view, progress};
    QString typeFolder;
    CWorkspaceHost *host = WorkspaceHost();
    if (!request.name.isEmpty() && (request.kind == 1 || request.kind == 4) && host) {
        typeFolder = request.kind == 4 ? host->AppFolder(AppFolder::DiagramsCustom) : StandardDiagramFolder();
        if (!typeFolder.isEmpty())
            typeFolder += QLatin1Char('/');
        // A diagram type: its options and items around a tree of this root.
        const QString path = typeFolder + request.name + QLatin1Char('.') + QLatin1String(RtDiagramFile::kExtension);
        QString error;
        if (!m_view->ReadDiagramFile(path, person, family, &error, true) && !progress.IsCancelled())
            UtMessageBox(this, error);
    } else if (request.kind >= 7 && request.kind <= 10) {
        // A DNA line from its starting person.
        m_view->BuildDnaDiagramFor(request.kind - 6, person);
    } else if (request.kind == 1 || request.kind == 4) {
        // Everyone, or all relatives plus indirect relatives: linked trees.
        m_view->BuildMultiTreeDiagram(request.kind, person, family);
    } else if (kind < 0 || (!person && !family))
        m_view->BuildEmptyDiagram();
    else if (person)
        m_view->BuildDiagramFromRoot(person, family, true, kind);
    else
        m_view->BuildDiagramFromRootCouple(family, true, kind);
    if (linkedTrees && progress.IsCancelled()) {
        // Whatever the build had got to goes with the Cancel.
        m_view->ClearDiagram();
        DropCancelledBuild();
        return false;
    }
    SetPrintOrientation(m_view->Options().printLandscape ? 2 : 1, false);
    SyncPrinterPage();
    UpdateFrameTitle();
    UpdateStatusPanes();
    m_shownDiagram = true;
    return true;
}

void CSubViewRelTree::DropCancelledBuild()
{
    UpdateFrameTitle();
    UpdateStatusPanes();
    if (m_shownDiagram) {
        // The window's last diagram was cleared for this build.
        if (CWorkspaceHost *host = WorkspaceHost())
            host->SetMessageText(QStringLiteral("Diagram cancelled"));
        return;
    }
    // A window opened for this build goes once the build has unwound.
    CQkView *view = GetParentView();
    QTimer::singleShot(0, this, [view] {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->CloseView(view, false);
    });
}

void CSubViewRelTree::SyncPrinterPage()
{
    RtPrinterPage page;
    if (HasPrinterSettings()) {
        QPrinter *printer = GetPrinter();
        page = RtPrinterPage::FromLayout(printer->pageLayout(), printer->resolution());
    } else {
        // Without a printer the page is the one a PDF file of the window
        // gets: an A4 sheet with the PDF writer's own margins.
        QBuffer buffer;
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(GetPrintOrientation() == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        page = RtPrinterPage::FromLayout(writer.pageLayout(), 300);
    }
    const RtPrinterPage &old = m_view->PrinterPage();
    if (old.horzRes != page.horzRes || old.vertRes != page.vertRes || old.dpiX != page.dpiX
        || old.offX != page.offX || old.offY != page.offY)
        m_view->SetPrinterPage(page);
}

void CSubViewRelTree::OnPrinterChanged()
{
    // The paper changed: the diagram's print options follow the orientation,
    // and boxes keep their size on the screen (the zoom changes instead).
    m_view->Options().printLandscape = GetPrintOrientation() == 2 ? 1 : 0;
    const int boxHeight = m_view->Options().Dim(kDimStdBoxHeight);
    const double before = m_view->LogicalToClient(QPointF(0, boxHeight)).y() - m_view->LogicalToClient(QPointF(0, 0)).y();
    const QSize c = m_view->ClientSize();
    const QPointF centre = m_view->ClientToLogical(QPointF(c.width() / 2, c.height() / 2));
    SyncPrinterPage();
    m_view->RemeasureBoxes();
    m_view->RelayoutTrees();
    if (before != 0 && m_view->PageScreenHeight() > 0) {
        const double h = -before;
        const int zoom = int(double(m_view->PageScreenHeight()) * boxHeight / h) * m_view->PageScreenWidth()
                             / m_view->PageScreenHeight()
                         - m_view->PageLogWidth();
        m_view->SetZoomValue(zoom);
        m_view->ScrollPointTo(qRound(centre.x()), qRound(centre.y()), c.width() / 2, c.height() / 2, false);
    }
    m_view->InvalidateDiagram();
    UpdateStatusPanes();
}

int CSubViewRelTree::GetPrintPageCount() const
{
    // A print job asks for the page count first: the page metrics follow
    // the printer it prints on from here.
    const_cast<CSubViewRelTree *>(this)->SyncPrinterPage();
    return m_view->PageCount();
}

void CSubViewRelTree::PrintPage(QPainter &painter, const QRect &pageRect, int page)
{
    QPaintDevice *device = painter.device();
    m_view->PrintGridPage(painter, pageRect, page, device ? device->logicalDpiX() : 300,
                          device ? device->logicalDpiY() : 300);
}

// ---------------------------------------------------------------------------
// The diagram's language

void CSubViewRelTree::ChooseDiagramLanguage()
{
    CWorkspaceHost *host = WorkspaceHost();
    const QRect button = host ? host->ToolBarButtonRect(CommandId::DiagramProjectLanguage) : QRect();
    const QPoint at = button.isValid() ? button.bottomLeft() + QPoint(0, 1) : QCursor::pos();
    // Like the window's other drop-downs, the choices wait while a project
    // is open whose file has no path yet.
    const bool choosing = !(host && host->IsProjectOpen() && host->DocumentPath().isEmpty());
    QList<CQkLangHeader> packs;
    LangListPacks(packs, false);
    // The entries as the Language page lists them: the default, untranslated,
    // then every installed pack; each with the options' value it stands for.
    QStringList codes{QString(), QStringLiteral("0")};
    QStringList texts{Prefs::outputLanguageId.isEmpty() ? QStringLiteral("Default (untranslated)")
                                                        : QStringLiteral("Default (%1)").arg(Prefs::outputLanguageId),
                      QStringLiteral("Untranslated")};
    for (const CQkLangHeader &pack : std::as_const(packs)) {
        codes << pack.code;
        texts << LangHeaderDisplayName(pack, Prefs::useLanguageEndonyms);
    }
    const QString current = m_view->Options().languageId;
    QMenu menu(this);
    for (int i = 0; i < codes.size(); ++i) {
        QAction *action = menu.addAction(texts[i]);
        action->setData(i + 1);
        action->setCheckable(true);
        action->setChecked(i < 2 ? current == codes[i] : codes[i].compare(current, Qt::CaseInsensitive) == 0);
        action->setEnabled(choosing);
    }
    menu.addSeparator();
    const int page = int(codes.size()) + 1;
    QAction *options = menu.addAction(QStringLiteral("Language Options..."));
    options->setData(page);
    options->setEnabled(choosing && !IsDiagramOptionsOpen());
    const int chosen = RunRecordMenu(&menu, at);
    if (!choosing || chosen <= 0)
        return;
    if (chosen == page) {
        RunDiagramOptions(m_view, this, false, CTreeOptsDlg::kPageLanguage);
    } else if (chosen <= codes.size() && codes[chosen - 1] != current) {
        m_view->Options().languageId = codes[chosen - 1];
        m_view->OnOptionsChanged(0, false);
    }
    UpdateStatusPanes();
}

// ---------------------------------------------------------------------------
// The window's commands

void CSubViewRelTree::RegisterCommands(CCommandRegistry &registry)
{
    using C = CSubViewRelTree;
    // Each command straight into the registry, which runs it on the active
    // Diagram Window; the status panes follow what it did.
    std::set<int> added;
    const auto add = [&registry, &added](int id, std::function<void(C &)> run,
                                         std::function<void(C &, CCmdUI &)> update) {
        added.insert(id);
        registry.AddWindowCommand<C>(
            SubViewKind::Diagram, id,
            [run = std::move(run)](C &w) {
                run(w);
                w.UpdateStatusPanes();
            },
            [update = std::move(update)](C &w, CCmdUI &ui) {
                ui.checked = false;
                update(w, ui);
            });
    };
    {
        auto always = [](C &, CCmdUI &ui) { ui.enabled = true; };
        auto withLayer = [](C &w, CCmdUI &ui) { ui.enabled = hasLayer(w); };

        // Zoom and the whole diagram.
        add(kCmdZoomIn, [](C &w) { w.m_view->ZoomIn(); },
            [](C &w, CCmdUI &ui) { ui.enabled = w.m_view->Zoom() > w.m_view->GetMinZoom(); });
        add(kCmdZoomOut, [](C &w) { w.m_view->ZoomOut(); }, always);
        add(kCmdZoom100, [](C &w) { w.m_view->Zoom100(); }, always);
        add(kCmdViewWhole,
            [](C &w) {
                if (w.m_view->CountLayers() || w.m_view->PageBoundariesShown())
                    w.m_view->ViewWholeDiagram();
            },
            [](C &w, CCmdUI &ui) { ui.enabled = hasLayer(w) || w.m_view->PageBoundariesShown(); });
        add(kCmdCentreOnRoot,
            [](C &w) {
                if (w.m_view->CountLayers())
                    w.m_view->CentreOnRoot(true);
            },
            withLayer);
        // The tool bar's drop-downs work unless a project is open whose
        // file has no path yet.
        auto dropDown = [](C &, CCmdUI &ui) {
            CWorkspaceHost *host = WorkspaceHost();
            ui.enabled = !(host && host->IsProjectOpen() && host->DocumentPath().isEmpty());
        };
        add(CommandId::DiagramZoomSlider,
            [](C &w) {
                // The popup opens below its tool-bar button (at the mouse without one).
                CWorkspaceHost *host = WorkspaceHost();
                const QRect button = host ? host->ToolBarButtonRect(CommandId::DiagramZoomSlider) : QRect();
                const QPoint at = button.isValid() ? button.bottomLeft() + QPoint(0, 1) : QCursor::pos();
                CZoomSliderDlg::Open(w.m_view, at, ownerOf(w));
            },
            dropDown);
        // Spouse Options: the three spouse displays below the button, the
        // current one checked; the choice runs as the Diagram menu's item.
        add(CommandId::DiagramSpouseDisplay,
            [](C &w) {
                CWorkspaceHost *host = WorkspaceHost();
                const QRect button = host ? host->ToolBarButtonRect(CommandId::DiagramSpouseDisplay) : QRect();
                const QPoint at = button.isValid() ? button.bottomLeft() + QPoint(0, 1) : QCursor::pos();
                QMenu menu(&w);
                const struct { int id, mode; const char *text; } items[] = {
                    {kCmdNoSpouseInfo, 0, "No Spouse Info"},
                    {kCmdOneBoxPerMarriage, 1, "One Box per Marriage"},
                    {kCmdSpouseOwnBox, 2, "Spouses in Own Box"}};
                for (const auto &item : items) {
                    QAction *action = menu.addAction(QString::fromLatin1(item.text));
                    action->setData(item.id);
                    action->setCheckable(true);
                    action->setChecked(w.m_view->Options().spouseOption == item.mode);
                }
                if (const int chosen = RunRecordMenu(&menu, at))
                    if (CWorkspaceHost *host = WorkspaceHost())
                        host->ExecuteCommand(chosen);
            },
            dropDown);

        // Project Language: the label of the diagram's language beside the
        // button (empty without a language pack); below it the languages the
        // Diagram Options' Language page offers, the diagram's checked, and
        // that page itself.
        add(CommandId::DiagramProjectLanguage, [](C &w) { w.ChooseDiagramLanguage(); },
            [](C &w, CCmdUI &ui) {
                ui.enabled = true;
                ui.text = w.m_view->LanguageLabel();
                ui.textSet = true;
                ui.tip = QStringLiteral("Project Language");
            });

        // Diagram Root: the diagram rebuilt around the individual and family
        // chosen; on with or without a tree, since a diagram of drawn items
        // reads its text boxes from the root too.
        add(CommandId::DiagramRoot, [](C &w) { w.m_view->ChooseDiagramRoot(); },
            [](C &, CCmdUI &ui) {
                ui.enabled = true;
                ui.tip = QStringLiteral("Diagram Root");
            });

        // Pages and scaling.
        add(kCmdPageBoundaries, [](C &w) { w.m_view->ToggleShowPageBoundaries(); },
            [](C &w, CCmdUI &ui) {
                ui.enabled = true;
                ui.checked = w.m_view->PageBoundariesShown();
            });
        add(kCmdAvoidPageBoundaries,
            [](C &w) {
                if (w.m_view->CountTreeLayers())
                    w.m_view->SetAvoidPageBoundaries(!w.m_view->AvoidsPageBoundaries());
            },
            [](C &w, CCmdUI &ui) {
                ui.enabled = hasTree(w);
                ui.checked = w.m_view->AvoidsPageBoundaries();
            });
        add(kCmdResetScaling, [](C &w) { w.ResetScaling(); },
            [](C &w, CCmdUI &ui) { ui.enabled = w.m_view->Options().scaling != 10000; });
        add(CommandId::DiagramScaleToFitRows,
            [](C &w) {
                if (w.m_view->CountTreeLayers() > 0)
                    w.m_view->ScaleToFitRows(&w);
            },
            [](C &w, CCmdUI &ui) {
                ui.enabled = hasTree(w);
                ui.text = QStringLiteral("Scale Diagram to Fit Exact Number of %1s per Page...")
                              .arg(w.m_view->ScalesRows() ? QStringLiteral("Row") : QStringLiteral("Column"));
            });
        add(CommandId::DiagramScale, [](C &w) { RunDiagramScale(w.m_view, &w); }, always);
        add(kCmdSaveCurrentOptions, [](C &w) { w.m_view->SaveOptionsAsDefaults(); }, withLayer);
        add(kCmdRestoreInstallDefaults, [](C &w) { w.m_view->RestoreInstallationDefaults(); }, always);
        add(kCmdPrintSetup, [](C &w) { w.ShowPrintSetup(); }, always);
        for (int id : {int(CommandId::DiagramOptions), int(CommandId::DiagramPageSetup)})
            add(id,
                [id](C &w) {
                    if (RunDiagramOptions(w.m_view, &w, id == CommandId::DiagramPageSetup)) {
                        w.SetPrintOrientation(w.m_view->Options().printLandscape ? 2 : 1, false);
                        w.SyncPrinterPage();
                    }
                },
                [](C &, CCmdUI &ui) { ui.enabled = !IsDiagramOptionsOpen(); });

        // Window > Refresh: the diagram laid out again, then every window refreshed.
        add(kCmdRefresh,
            [](C &w) {
                w.m_view->FullRelayout();
                if (CWorkspaceHost *host = WorkspaceHost())
                    host->RefreshAllWindows();
            },
            always);

        // Expansion buttons, moving, the movement and connection boxes.
        add(kCmdExpansionButtons,
            [](C &w) {
                if (w.m_view->CountTreeLayers())
                    w.m_view->ToggleExpansionButtons();
            },
            [](C &w, CCmdUI &ui) {
                ui.enabled = hasTree(w);
                ui.checked = hasTree(w) && w.m_view->Options().showExpansionButtons;
            });
        add(CommandId::DiagramMoving,
            [](C &w) {
                w.m_view->SetMoveMode(w.m_view->GetMoveMode() == CRelTreeView::kMoveOff ? CRelTreeView::kMoveBoxBar
                                                                                        : CRelTreeView::kMoveOff);
                // Switching moving on brings the Movement Control Box up.
                if (w.m_view->GetMoveMode() != CRelTreeView::kMoveOff)
                    CDgmDisplayOrderDlg::Open(w.m_view, ownerOf(w));
            },
            [](C &w, CCmdUI &ui) {
                ui.enabled = hasTree(w);
                ui.checked = w.m_view->GetMoveMode() != CRelTreeView::kMoveOff;
            });
        add(CommandId::DiagramResetChildBar, [](C &w) { w.m_view->ResetChildBars(); },
            [](C &w, CCmdUI &ui) { ui.enabled = !w.m_view->SelectedBoxes().empty(); });
        add(CommandId::DiagramMovementControlBox, [](C &w) { CDgmDisplayOrderDlg::Toggle(w.m_view, ownerOf(w)); },
            [](C &w, CCmdUI &ui) {
                ui.checked = CDgmDisplayOrderDlg::Instance() != nullptr;
                ui.enabled = hasTree(w) || ui.checked;
            });
        add(CommandId::DiagramConnectionMapper, [](C &w) { CFamConnMapDlg::Toggle(w.m_view, ownerOf(w)); },
            [](C &, CCmdUI &ui) {
                // Always on: a diagram of drawn items only gets its routes
                // ready for the trees added later.
                ui.checked = CFamConnMapDlg::Instance() != nullptr;
                ui.enabled = true;
            });

        // The drawing bar: the program-wide flag flipped, the bar shown or
        // hidden with it; checked while it is set.
        add(CommandId::DiagramDrawingBar,
            [](C &) {
                if (CWorkspaceHost *host = WorkspaceHost())
                    host->ShowToolBar(CWorkspaceHost::kDrawingToolBar, !host->IsToolBarShown(CWorkspaceHost::kDrawingToolBar));
            },
            [](C &, CCmdUI &ui) {
                CWorkspaceHost *host = WorkspaceHost();
                ui.enabled = host != nullptr;
                ui.checked = host && host->IsToolBarShown(CWorkspaceHost::kDrawingToolBar);
            });

        // Selection tools.
        const struct { int id, mode; } tools[] = {{CommandId::SelectArea, CRelTreeView::kToolSelectArea},
                                                  {CommandId::DiagramDragSelect, CRelTreeView::kToolDragSelect}};
        for (const auto &tool : tools)
            add(tool.id, [mode = tool.mode](C &w) { w.m_view->ToggleToolMode(mode); },
                [mode = tool.mode](C &w, CCmdUI &ui) {
                    ui.enabled = hasLayer(w);
                    ui.checked = w.m_view->ToolMode() == mode;
                });

        // Spouse display: 0 no spouse information, 1 one box per marriage,
        // 2 each spouse in a box of their own.
        const struct { int id, mode; } spouses[] = {
            {kCmdNoSpouseInfo, 0}, {kCmdOneBoxPerMarriage, 1}, {kCmdSpouseOwnBox, 2}};
        for (const auto &spouse : spouses)
            add(spouse.id, [mode = spouse.mode](C &w) { w.m_view->ChangeSpouseDisplay(mode); },
                [mode = spouse.mode](C &w, CCmdUI &ui) {
                    ui.enabled = hasTree(w);
                    ui.checked = hasTree(w) && w.m_view->Options().spouseOption == mode;
                });

        // Insert into Diagram > <kind> Tree... and Fan Chart...
        const struct { int id, kind; } trees[] = {{CommandId::DrawAncestorTree, kKindAncestors},
                                                  {CommandId::DrawDescendantTree, kKindDescendants},
                                                  {CommandId::DrawAncestorDescendantTree, kKindBoth},
                                                  {CommandId::DrawAllRelativesTree, kKindAllRelatives}};
        for (const auto &tree : trees)
            add(tree.id, [kind = tree.kind](C &w) { w.AddTreeFromDialog(kind); }, always);
        add(CommandId::DrawFanChart,
            [](C &w) {
                // A fan chart added to this diagram; without a current person
                // the chart starts from the diagram's root.
                CPickTreeDlg dlg(&w);
                if (!dlg.rootPerson)
                    dlg.SetRootPerson(w.m_view->RootIndividual());
                if (AppExecDialog(&dlg) == QDialog::Accepted) {
                    w.m_view->BuildFanChart(dlg.Settings(), true);
                    w.UpdateFrameTitle();
                }
            },
            always);

        // Saving: the chart, a custom diagram type, pictures and PDF.
        add(CommandId::DiagramSave, [](C &w) { w.SaveChart(); }, always);
        add(CommandId::DiagramSaveAsChart, [](C &w) { w.SaveChartAs(); }, always);
        add(CommandId::DiagramSaveAsCustomType, [](C &w) { w.SaveCustomDiagramType(); }, always);
        for (int id : {int(CommandId::DiagramCopyDiagram), int(CommandId::DiagramSaveAsBmp),
                       int(CommandId::DiagramSaveAsJpeg), int(CommandId::DiagramSaveAsGif),
                       int(CommandId::DiagramSaveAsTiff), int(CommandId::DiagramSaveAsPcx),
                       int(CommandId::DiagramSaveAsTga), int(CommandId::DiagramSaveAsPng),
                       int(CommandId::DiagramSaveAsPsd), int(CommandId::DiagramSaveAsEmf),
                       int(CommandId::DiagramSaveAsWmf)})
            add(id, [id](C &w) { RtCopyOrSaveDiagram(w.m_view, ExportModeOf(id), &w); }, withLayer);
        add(CommandId::DiagramSaveAsPdf,
            [](C &w) {
                // With "Dgm Stats Output File" set the diagram's statistics
                // go there first, whatever the save then does. Then the pages
                // of the page grid, on this window's paper (A4 without a
                // printer).
                if (!Prefs::dgmStatsOutputFile.isEmpty())
                    w.m_view->ShowStatistics(Prefs::dgmStatsOutputFile);
                if (w.CanSaveAsPdf())
                    w.SaveAsPdfWithLayout();
            },
            withLayer);

        // The view's item, drawing-tool and box commands (a box command's
        // menu text follows the diagram's orientation). Box and item commands
        // the view also has above (moving, formatting) keep their own entry.
        for (int id : CRelTreeView::ItemAndBoxCommands()) {
            if (added.count(id))
                continue;
            add(id,
                [id](C &w) {
                    if (w.m_view->OnItemCommand(id))
                        return;
                    // Moving a sibling or spouse changes the records: open editors first.
                    if (id == CommandId::MoveUp || id == CommandId::MoveDown)
                        if (CWorkspaceHost *host = WorkspaceHost())
                            host->CommitEdits(true);
                    w.m_view->OnBoxCommand(id);
                },
                [id](C &w, CCmdUI &ui) {
                    bool enabled = false, checked = false;
                    QString text;
                    if (!w.m_view->OnUpdateItemCommand(id, &enabled, &checked)
                        && !w.m_view->OnUpdateBoxCommand(id, &enabled, &checked, &text))
                        enabled = checked = false;
                    ui.enabled = enabled;
                    ui.checked = checked;
                    ui.text = text;
                });
        }
    }
}

void CSubViewRelTree::Register(CCommandRegistry &registry)
{
    registry.AddWindowKind(SubViewKind::Diagram,
                           [](CQkView *view, int, void *) -> CSubView * { return new CSubViewRelTree(view); });
    // The window's commands: run and updated on the active window.
    RegisterCommands(registry);

    // View > Charts: chart files, the shipped diagram types, and pedigree
    // and fan charts, each from its dialog.
    registry.AddCommand(CommandId::ChartSavedCharts, registry.IfDataOpen([] { OpenSavedCharts(); }),
                        registry.WhenDataOpen());
    // The shipped diagram types, each on the root the user picks.
    const struct
    {
        int id;
        const char *type;
    } types[] = {{CommandId::ChartWaterfall, "Waterfall"},
                 {CommandId::ChartEveryone, "Everyone"},
                 {CommandId::ChartAllRelativesIndirect, "All Relatives + Indirect Relatives"}};
    for (const auto &t : types)
        registry.AddCommand(t.id, registry.IfDataOpen([&registry, type = QString::fromLatin1(t.type)] {
                                bool found = false;
                                OpenDiagramTypeWindow(type, false, &found);
                                if (WorkspaceHost() && !found)
                                    UtMessageBox(registry.MainWindow(),
                                                 QStringLiteral("The %1 diagram type is not installed.").arg(type));
                            }),
                            registry.WhenDataOpen());
    // Run from a Diagram Window with no one selected, the pedigree and fan
    // charts start from that diagram's root rather than from nobody.
    auto diagramRoot = [] {
        CIndRec *person = nullptr;
        CFamRec *family = nullptr;
        ActiveDiagramRoot(&person, &family);
        return person;
    };
    registry.AddCommand(CommandId::ChartPedigree,
                        registry.IfDataOpen([diagramRoot] { OpenPedigreeChart(diagramRoot()); }),
                        registry.WhenDataOpen());
    registry.AddCommand(CommandId::ChartFan, registry.IfDataOpen([diagramRoot] { OpenFanChart(diagramRoot()); }),
                        registry.WhenDataOpen());

    // Silhouette pictures: the shared "General" folder, then the program's.
    QStringList folders;
    if (CWorkspaceHost *host = WorkspaceHost())
        for (int id : {36, int(AppFolder::Program)})
            if (const QString folder = host->AppFolder(id); !folder.isEmpty())
                folders << folder;
    CRelTreeView::SilhouetteFolders() = folders;
    if (CWorkspaceHost *host = WorkspaceHost())
        CRelTreeView::ProgramSilhouetteFolder() = host->AppFolder(int(AppFolder::Program));
}

void CSubViewRelTree::ResetScaling()
{
    if (m_view->Options().scaling == 10000)
        return;
    // With uniform rows (as scaling to fit rows leaves them) the rows may go
    // back to their own heights at the same time.
    QString text = QStringLiteral("Scaling will be reset to the default setting (100%).");
    const bool uniform = m_view->UniformRowHeight() > 0;
    if (uniform)
        text += QStringLiteral("  Do you wish to reset %1 at the same time?")
                    .arg(m_view->ScalesRows() ? QStringLiteral("row heights") : QStringLiteral("column widths"));
    const int answer = UtMessageBox(this, text, QString(), uniform ? kMbYesNoCancel : kMbOkCancel);
    if (answer == kIdCancel)
        return;
    m_view->SetEdited();
    m_view->Options().scaling = 10000;
    if (answer == kIdYes)
        m_view->OnBoxCommand(CommandId::DiagramResetRowHeights);
    m_view->ComputePageMetrics();
    m_view->RemeasureBoxes();
    m_view->RelayoutTrees();
    m_view->InvalidateDiagram();
    m_view->RefreshMovementControlBox();
}

int CSubViewRelTree::ExportModeOf(int commandId)
{
    switch (commandId) {
    case CommandId::DiagramCopyDiagram: return RtPictureFormat::kClipboard;
    case CommandId::DiagramSaveAsEmf: return RtPictureFormat::kEnhancedMetafile;
    case CommandId::DiagramSaveAsBmp: return RtPictureFormat::kBmp;
    case CommandId::DiagramSaveAsJpeg: return RtPictureFormat::kJpeg;
    case CommandId::DiagramSaveAsGif: return RtPictureFormat::kGif;
    case CommandId::DiagramSaveAsTiff: return RtPictureFormat::kTiff;
    case CommandId::DiagramSaveAsPcx: return RtPictureFormat::kPcx;
    case CommandId::DiagramSaveAsTga: return RtPictureFormat::kTga;
    case CommandId::DiagramSaveAsPng: return RtPictureFormat::kPng;
    case CommandId::DiagramSaveAsPsd: return RtPictureFormat::kPsd;
    case CommandId::DiagramSaveAsWmf: return RtPictureFormat::kPlaceableMetafile;
    default: return -1;
    }
}

bool CSubViewRelTree::CanLock() const
{
    return m_view->ChartPath().isEmpty();
}

int CSubViewRelTree::CheckReuse()
{
    if (!m_view->ChartPath().isEmpty())
        return CResuseWindowDlg::kNewWindow;
    bool changed = false;
    switch (Prefs::instDgmCloseWarning) {
    case 0: changed = m_view->IsEdited() || m_view->BranchesToggled(); break;
    case 1: changed = m_view->IsEdited(); break;
    default: break;
    }
    if (!changed)
        return CResuseWindowDlg::kReuse;
    return CResuseWindowDlg::Ask(ownerOf(*this));
}

bool CSubViewRelTree::CanSaveAsPdf() const
{
    return m_view->CountLayers() > 0;
}

bool CSubViewRelTree::IsReadyToPrint()
{
    if (!m_view->CountLayers()) {
        UtMessageBox(this, QString::fromLatin1(kNoDiagramToPrint));
        return false;
    }
    if (!m_view->PicturesLoading())
        return true;
    return UtMessageBox(this,
                        QStringLiteral("Some diagram pictures are still loading (it normally says 'Loading...' in "
                                       "the status bar when this is the case).  Do you wish to proceed anyway?"),
                        QString(), kMbOkCancel)
           == kIdOk;
}

bool CSubViewRelTree::ShowPrintSetup()
{
    if (!m_view->CountLayers()) {
        UtMessageBox(this, QString::fromLatin1(kNoDiagramToPrint));
        return false;
    }
    if (!PrintSetup())
        return false;
    if (CWorkspaceHost *host = WorkspaceHost())
        host->Broadcast(nullptr, BroadcastHint::PrinterChanged, nullptr);
    m_view->SetEdited();
    CTreeOpts &defaults = GetDefaultTreeOptions();
    defaults.printLandscape = ReadOrientation() == 2;
    defaults.SaveProfileSection(3);
    return true;
}

bool CSubViewRelTree::SaveAsPdfWithLayout()
{
    SyncPrinterPage();
    RtRect extent;
    int width = 0, height = 0;
    m_view->GetPrintedDiagramSize(&extent, &width, &height);
    QPrinter *printer = HasPrinterSettings() ? GetPrinter() : nullptr;
    const bool pdfPrinter = printer && CPrintSettings::IsPdfPrinterName(printer->printerName());
    int margins[4] = {500, 500, 500, 500};
    const int choice = CRtSaveAsPdfDlg::Ask(ownerOf(*this), width, height, pdfPrinter, margins);
    if (choice == CRtSaveAsPdfDlg::kCancel)
        return false;
    m_pdfOnePage = choice == CRtSaveAsPdfDlg::kOnePage;
    std::copy(std::begin(margins), std::end(margins), std::begin(m_pdfMargins));
    const bool saved = SaveAsPdf();
    m_pdfOnePage = false;
    return saved;
}

bool CSubViewRelTree::WritePdfFile(const QString &path)
{
    if (!m_pdfOnePage)
        return WritePdf(path);
    QString error;
    if (m_view->WriteOnePagePdf(path, m_pdfMargins, &error))
        return true;
    UtMessageBox(this, error);
    return false;
}

void CSubViewRelTree::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    m_view->setGeometry(rect());
}

bool CSubViewRelTree::FindPerson(QWidget *owner)
{
    // The boxes of every tree layer, front to back: a diagram may hold
    // several trees (Add Tree, linked trees).
    std::vector<const CRtNode *> boxes;
    for (int i = 0; m_view && i < m_view->CountLayers(); ++i)
        if (CRtLayer *layer = m_view->GetLayerAt(i); layer && layer->Kind() == kLayerTreeGroup)
            for (const CRtNode *box : static_cast<CRtTreeGroup *>(layer)->VisibleBoxes())
                boxes.push_back(box);
    if (boxes.empty())
        return false;
    CRecSelExDlg picker(owner);
    picker.m_strCaption = QStringLiteral("Select Individual Record");
    picker.m_nRecordKind = 0;
    picker.m_nPresetRows = 1;
    CTagGrid *grid = picker.Grid();
    CTreeBoxItem *last = nullptr;
    std::set<const CIndRec *> listed;
    for (const CRtNode *box : boxes)
        if (auto *person = dynamic_cast<CIndRec *>(box->GetRecord()); person && listed.insert(person).second)
            grid->AddRecordRow(person, &last, true, false, true);   // listed once already: no walk over the rows
    grid->Box()->Refresh();
    grid->Sort(0, false);
    if (RunRecordDialog(&picker) != QDialog::Accepted || !picker.m_pResult)
        return false;
    for (const CRtNode *box : boxes) {
        if (box->GetRecord() != picker.m_pResult)
            continue;
        auto *node = const_cast<CRtNode *>(box);
        m_view->SelectBox(node, false);
        const QSize client = m_view->ClientSize();
        m_view->ScrollPointTo(node->rect.CentreX(), node->rect.bottom + node->rect.Height() / 2, client.width() / 2,
                              client.height() / 2, true);
        return true;
    }
    QString name;
    picker.m_pResult->GetDisplayText(name);
    UtMessageBox(owner, name + QStringLiteral(" was not found in this diagram"));
    return false;
}

// ---------------------------------------------------------------------------
// Charts and diagram types

namespace {

QString chartsFolder()
{
    CWorkspaceHost *host = WorkspaceHost();
    return host ? host->ProjectFolder(ProjectFolder::Charts) : QString();
}

QString projectTitle()
{
    CWorkspaceHost *host = WorkspaceHost();
    return host ? QFileInfo(host->DocumentPath()).completeBaseName() : QString();
}

bool projectOpen(QWidget *owner)
{
    if (CWorkspaceHost *host = WorkspaceHost(); host && host->IsProjectOpen())
        return true;
    UtMessageBox(owner, QString::fromLatin1(RtFileText::kNoProject));
    return false;
}

// The identity a chart records: the project's file id. A project without one
// (a GEDCOM file another program wrote, an older sample) is given one now, so
// that the chart reopens in it without the other-project question once the
// project is saved; the new id makes the project ask to be saved.
QString chartIdentity()
{
    QString identity = GetFileIdText();
    if (identity.isEmpty()) {
        SetNewFileId(true);
        identity = GetFileIdText();
    }
    return identity;
}

} // namespace

// Writes the chart to its path; a window holding a saved chart is not reused.
bool CSubViewRelTree::WriteChart(const QString &path)
{
    QString error;
    if (!m_view->SaveChartFile(path, chartIdentity(), projectTitle(), &error)) {
        UtMessageBox(this, QString::fromLatin1(RtFileText::kUnableToSaveDiagram) + QLatin1Char(' ') + error);
        return false;
    }
    if (CWorkspaceHost *host = WorkspaceHost())
        host->SetViewReusable(GetParentView(), false);
    UpdateFrameTitle();
    return true;
}

bool CSubViewRelTree::SaveChart()
{
    if (!projectOpen(this))
        return false;
    const QString path = m_view->ChartPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return SaveChartAs();
    return WriteChart(path);
}

bool CSubViewRelTree::SaveChartAs()
{
    if (!projectOpen(this))
        return false;
    const QString folder = chartsFolder();
    if (folder.isEmpty())
        return false;
    const QString current =
        m_view->ChartPath().isEmpty() ? QString() : QFileInfo(m_view->ChartPath()).completeBaseName();
    CRtChartDlg dlg(this, current, folder, QString::fromLatin1(RtChartFile::kExtension), true);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const QString path =
        QDir(folder).filePath(dlg.Name() + QLatin1Char('.') + QString::fromLatin1(RtChartFile::kExtension));
    return WriteChart(path);
}

bool CSubViewRelTree::SaveCustomDiagramType()
{
    CWorkspaceHost *host = WorkspaceHost();
    const QString folder = host ? host->AppFolder(AppFolder::DiagramsCustom) : QString();
    if (folder.isEmpty())
        return false;
    CRtChartDlg dlg(this, m_view->CustomTypeName(), folder, QString::fromLatin1(RtDiagramFile::kExtension), false);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const QString path =
        QDir(folder).filePath(dlg.Name() + QLatin1Char('.') + QString::fromLatin1(RtDiagramFile::kExtension));
    QString error;
    const bool saved = m_view->SaveDiagramAs(path, &error);
    m_view->SetCustomTypeName(dlg.Name());
    UpdateFrameTitle();
    if (!saved)
        UtMessageBox(this, QString::fromLatin1(RtFileText::kUnableToSave) + QLatin1Char(' ') + error);
    return saved;
}

bool CSubViewRelTree::QueryClose(bool closingFile)
{
    CWorkspaceHost *host = WorkspaceHost();
    if (!host || !host->IsProjectOpen())
        return true;
    // A chart is asked about whenever it changed; a working diagram as the
    // "Inst Dgm Close Warning" preference counts its changes.
    const bool chart = !m_view->ChartPath().isEmpty();
    bool ask = false;
    if (chart) {
        ask = m_view->NeedsSavePrompt();
    } else {
        switch (Prefs::instDgmCloseWarning) {
        case 0: ask = m_view->IsEdited() || m_view->BranchesToggled(); break;
        case 1: ask = m_view->IsEdited(); break;
        default: break;
        }
    }
    if (!ask)
        return true;
    QString question = QStringLiteral("Save changes to diagram?");
    if (closingFile || chart) {
        QString title;
        GetShortTitle(title);
        question = QStringLiteral("Save changes to %1 \"%2\"?")
                       .arg(chart ? QStringLiteral("chart") : QStringLiteral("diagram"), title);
    }
    const int answer = UtMessageBox(this, question, QString(), kMbYesNoCancel);
    if (answer == kIdCancel)
        return false;
    if (answer == kIdNo)
        return true;
    return chart ? SaveChart() : SaveChartAs();
}

CSubViewRelTree *CSubViewRelTree::OpenChartFile(const QString &path, int mode)
{
    CWorkspaceHost *host = WorkspaceHost();
    QWidget *owner = host ? host->MainWindow() : nullptr;
    QByteArray bytes;
    QString cause;
    if (!RtReadWholeFile(path, &bytes, &cause)) {
        UtMessageBox(owner, QString::fromLatin1(RtFileText::kUnableToRead) + QLatin1Char(' ') + cause);
        return nullptr;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CUtStdioFile file(&buffer);
    RtChartHeader header;
    try {
        const int result = RtReadChartHeader(file, &header);
        if (result != 0) {
            UtMessageBox(owner, QString::fromLatin1(result == 1 ? RtFileText::kNotChart : RtFileText::kNewerChart));
            return nullptr;
        }
    } catch (...) {
        UtMessageBox(owner, QString::fromLatin1(RtFileText::kUnableToDisplayChart));
        return nullptr;
    }
    const QString identity = GetFileIdText();
    if ((header.identity.isEmpty() || identity.isEmpty() || header.identity != identity)
        && UtMessageBox(owner, QString::fromLatin1(RtFileText::kOtherProject), QString(), kMbOkCancel) != kIdOk)
        return nullptr;
    auto *sub = host ? dynamic_cast<CSubViewRelTree *>(host->OpenWindow(SubViewKind::Diagram)) : nullptr;
    if (!sub)
        return nullptr;
    CQkView *view = sub->GetParentView();
    host->SetViewReusable(view, false);
    try {
        sub->m_view->ReadChartFile(file, header.version, path, mode);
    } catch (...) {
        // A chart read part-way is not shown: a save would overwrite the
        // good file with half of it.
        host->CloseView(view, false);
        UtMessageBox(owner, QString::fromLatin1(RtFileText::kUnableToDisplayChart));
        return nullptr;
    }
    sub->SettleAfterBuild();
    return sub;
}

// A window just built or read: its paper in the orientation of its options,
// the title and the status panes.
void CSubViewRelTree::SettleAfterBuild()
{
    SetPrintOrientation(m_view->Options().printLandscape ? 2 : 1, false);
    SyncPrinterPage();
    UpdateFrameTitle();
    UpdateStatusPanes();
}

bool CSubViewRelTree::ActiveDiagramRoot(CIndRec **person, CFamRec **family)
{
    *person = nullptr;
    *family = nullptr;
    CWorkspaceHost *host = WorkspaceHost();
    const auto *diagram = host ? dynamic_cast<const CSubViewRelTree *>(host->ActiveSubView()) : nullptr;
    if (!diagram)
        return false;
    *person = diagram->m_view->RootIndividual();
    if (!*person)
        *family = diagram->m_view->RootFamily();
    return *person || *family;
}

CSubViewRelTree *CSubViewRelTree::OpenPedigreeChart(CIndRec *fallbackRoot)
{
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return nullptr;
    CPedigreeChartDlg dlg(host->MainWindow());
    if (!dlg.rootPerson)
        dlg.SetRootPerson(fallbackRoot);
    if (AppExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    auto *sub = dynamic_cast<CSubViewRelTree *>(
        OpenDiagramWindow(kOpenPedigreeChart, -1, dlg.rootPerson, nullptr, false, QString()));
    if (!sub)
        return nullptr;
    // The page the charts are fitted to is the window's paper in the
    // orientation of the chart's options.
    sub->SetPrintOrientation(dlg.options.printLandscape ? 2 : 1, false);
    sub->SyncPrinterPage();
    sub->m_view->BuildPedigreeCharts(dlg.Settings(), dlg.options);
    sub->SettleAfterBuild();
    return sub;
}

CSubViewRelTree *CSubViewRelTree::OpenFanChart(CIndRec *fallbackRoot)
{
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return nullptr;
    CPickTreeDlg dlg(host->MainWindow());
    if (!dlg.rootPerson)
        dlg.SetRootPerson(fallbackRoot);
    if (AppExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    auto *sub =
        dynamic_cast<CSubViewRelTree *>(OpenDiagramWindow(kOpenFanChart, -1, dlg.rootPerson, nullptr, false, QString()));
    if (!sub)
        return nullptr;
    sub->SetPrintOrientation(2, false);   // fan charts print landscape
    sub->SyncPrinterPage();
    sub->m_view->BuildFanChart(dlg.Settings(), false);
    sub->SettleAfterBuild();
    return sub;
}

void CSubViewRelTree::OpenSavedCharts()
{
    QWidget *owner = WorkspaceHost() ? WorkspaceHost()->MainWindow() : nullptr;
    if (!projectOpen(owner))
        return;
    CRtChartListDlg dlg(owner, chartsFolder());
    // Chart files come and go through the definition files' service (kind 4: a chart).
    dlg.importChart = [](QWidget *parent) {
        CWindowRequest request;
        request.kind = WindowKind::DefinitionFiles;
        request.verb = WindowVerb::ImportFile;
        request.number = 4;
        request.parent = parent;
        CWorkspaceHost *host = WorkspaceHost();
        return host && host->RequestWindow(request) && request.done;
    };
    dlg.exportChart = [](QWidget *parent, const QString &path) {
        CWindowRequest request;
        request.kind = WindowKind::DefinitionFiles;
        request.verb = WindowVerb::ExportFile;
        request.number = 4;
        request.name = path;
        request.parent = parent;
        if (CWorkspaceHost *host = WorkspaceHost())
            host->RequestWindow(request);
    };
    if (dlg.exec() != QDialog::Accepted || dlg.ChosenPath().isEmpty())
        return;
    OpenChartFile(dlg.ChosenPath(), dlg.OpenMode());
}

// Insert into Diagram > <kind> Tree...: the Choose Tree dialog, preset with
// the current box's person, else the program's current person or couple,
// then the tree added to this diagram.
void CSubViewRelTree::AddTreeFromDialog(int kind)
{
    CSelectTreeDlg dlg(this);
    dlg.treeType = kind;
    CIndRec *person = nullptr;
    CFamRec *family = nullptr;
    if (CRtNode *box = m_view->CurrentBox())
        person = dynamic_cast<CIndRec *>(box->GetRecord());
    if (CWorkspaceHost *host = WorkspaceHost(); !person && host)
        host->CurrentIndividualOrFamily(&person, &family);
    dlg.rootIndividual = person;
    dlg.rootFamily = person ? nullptr : family;
    dlg.orientation = m_view->Options().orientation;
    dlg.alignment = m_view->Options().alignment;
    dlg.countDownFromEach = m_view->Options().relsCountDownFromTop != 0;
    dlg.chooseParentFamily = [&dlg](CIndRec *individual) { return AskDiagramParentFamily(&dlg, individual); };
    if (AppExecDialog(&dlg) != QDialog::Accepted)
        return;
    CRtAddTreeRequest request;
    request.kind = dlg.treeType;
    request.person = dlg.rootIndividual;
    request.family = dlg.rootFamily;
    request.orientation = dlg.orientation;
    request.alignment = dlg.alignment;
    request.countDownFromEach = dlg.countDownFromEach;
    request.up = dlg.generationsUp;
    request.down = dlg.generationsDown;
    if (m_view->AddTree(request))
        UpdateFrameTitle();
}
