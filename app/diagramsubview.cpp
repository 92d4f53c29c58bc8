#include "app/diagramsubview.h"
#include "projects/ui/deffiles.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "core/appids.h"
#include "core/startup.h"
#include "core/stdiofile.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/chartfile.h"
#include "diagram/ui/chartlistdlg.h"
#include "diagram/ui/diagramexport.h"
#include "diagram/ui/diagramui.h"
#include "diagram/ui/diagramimagefile.h"
#include "diagram/ui/dgmdisplayorderdlg.h"
#include "diagram/ui/famconnmapdlg.h"
#include "diagram/ui/pedigreechartdlg.h"
#include "diagram/ui/picktreedlg.h"
#include "diagram/ui/options/reltreeoptssink.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/saveaspdfdlg.h"
#include "report/document/printsettings.h"
#include "diagram/ui/reusewindowdlg.h"
#include "diagram/ui/selecttreedlg.h"
#include "diagram/ui/zoomsliderdlg.h"
#include "prefs/prefvalues.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datatree.h"
#include "recordlists/ui/recselexdlg.h"
#include "ui/commandids.h"
#include "ui/treebox.h"

#include <climits>

#include <QBuffer>
#include <QTimer>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <iterator>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QStatusBar>

namespace {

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
    kCmdNoSpouseInfo = CommandId::DiagramNoSpouseInfo,
    kCmdOneBoxPerMarriage = CommandId::DiagramOneBoxPerMarriage,
    kCmdSpouseOwnBox = CommandId::DiagramSpouseOwnBox,
    kCmdResetScaling = CommandId::DiagramResetScaling,
    kCmdExpansionButtons = CommandId::DiagramExpansionButtons,
};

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
}

void CSubViewRelTree::Register()
{
    CQkView::RegisterSubViewClass<CSubViewRelTree>(SubViewKind::Diagram);
    // Silhouette pictures: the shared "General" folder, then the program's.
    QStringList folders;
    QString folder;
    if (CQkApp *app = QkApp()) {
        for (int id : {36, int(AppFolder::Program)})
            if (app->GetAppFolder(id, folder, false))
                folders << folder;
    }
    CRelTreeView::SilhouetteFolders() = folders;
}

void CSubViewRelTree::GetShortTitle(QString &out) const
{
    const CQkView *view = GetParentView();
    out = m_view->ShortTitle(view && !view->IsReusable());
}

void CSubViewRelTree::GetLongTitle(QString &out) const
{
    const CQkView *view = GetParentView();
    out = m_view->LongTitle(view && !view->IsReusable());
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
        if (CQkApp *app = QkApp())
            if (CRecordNode *record = m_view->SelectionRecord())
                app->SetPendingPropertyBoxRecord(record);
    });
    connect(m_view, &CRelTreeView::recordPropertiesRequested, this, [](CRecordNode *record) {
        if (CQkApp *app = QkApp()) {
            app->ShowPropertyBox();
            app->ShowRecordInPropertyBoxEx(record, 1);
        }
    });
    connect(m_view, &CRelTreeView::propertyBoxRequested, this, [this] {
        if (CQkApp *app = QkApp()) {
            app->ShowPropertyBox();
            if (CRecordNode *record = m_view->SelectionRecord())
                app->ShowRecordInPropertyBoxEx(record, 1);
        }
    });
    // Commands chosen in the view's context menus run through the frame, as
    // from its menus.
    m_view->routeCommand = [](int id) {
        if (CQkApp *app = QkApp())
            if (CMainFrame *frame = app->GetMainFrame())
                frame->ExecuteCommand(id);
    };
    // The reduced menu of a book's chart-page selection runs its choice here.
    connect(m_view, &CRelTreeView::contextCommand, this, [this](int id) { OnCommand(id); });
    m_view->commandState = [this](int id) {
        bool enabled = false, checked = false;
        return OnUpdateCommand(id, &enabled, &checked) && enabled;
    };
    connect(m_view, &CRelTreeView::statusTextChanged, this, [](const QString &text) {
        if (CQkApp *app = QkApp())
            if (CMainFrame *frame = app->GetMainFrame())
                frame->SetMessageText(text);
    });
    connect(m_view, &CRelTreeView::selectionPanesChanged, this,
            [this](const QString &position, const QString &size, const QString &kind) {
                Q_UNUSED(kind);
                UpdateStatusPanes();
                CQkApp *app = QkApp();
                CMainFrame *frame = app ? app->GetMainFrame() : nullptr;
                QStatusBar *bar = frame ? frame->GetStatusBar(StatusBarId::Diagram) : nullptr;
                if (!bar || position.isEmpty())
                    return;
                if (auto *pane = bar->findChild<QLabel *>(QStringLiteral("59462")))
                    pane->setText(position);
                if (auto *pane = bar->findChild<QLabel *>(QStringLiteral("59463")))
                    pane->setText(size);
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
    if (!activate || activated != GetParentView())
        return;
    if (CQkApp *app = QkApp()) {
        app->SwitchStatusBar(StatusBarId::Diagram);
        app->SetLastDiagramView(GetParentView());
    }
    CFamConnMapDlg::Rebind(m_view);   // the connection mapper follows the active diagram
    CDgmDisplayOrderDlg::Rebind(m_view);   // so does the Movement Control Box
    UpdateStatusPanes();
}

void CSubViewRelTree::UpdateStatusPanes()
{
    CQkApp *app = QkApp();
    CMainFrame *frame = app ? app->GetMainFrame() : nullptr;
    QStatusBar *bar = frame ? frame->GetStatusBar(StatusBarId::Diagram) : nullptr;
    if (!bar)
        return;
    if (auto *zoom = bar->findChild<QLabel *>(QStringLiteral("59464")))
        zoom->setText(QStringLiteral("%1%").arg((m_view->GetZoomPercent() + 50) / 100));
    if (auto *kind = bar->findChild<QLabel *>(QStringLiteral("56"))) {
        QString text;
        if (CRtNode *box = m_view->CurrentBox(); box && box->tree && box->tree->group) {
            static const char *const kinds[] = {"Ancs", "Descs", "Ancs & Descs", "All Rels"};
            const int k = box->tree->group->kind;
            if (k >= 0 && k < 4)
                text = QString::fromLatin1(kinds[k]);
        }
        kind->setText(text);
    }
    // While boxes can be moved: the most recently selected box's position
    // and size; else the diagram scale when it is not 100%.
    const CRtNode *moving = m_view->GetMoveMode() && m_view->CurrentBox() ? m_view->CurrentBox() : nullptr;
    RtRect drawn;
    if (moving && moving->tree && moving->tree->group)
        drawn = moving->tree->group->orientation.ToDrawing(moving->rect);
    else
        moving = nullptr;
    if (auto *scale = bar->findChild<QLabel *>(QStringLiteral("59462"))) {
        const int s = m_view->Options().scaling;
        if (moving)
            scale->setText(QStringLiteral("%1, %2").arg(drawn.left).arg(drawn.top));
        else
            scale->setText(s == 10000 ? QString()
                                      : QStringLiteral("Scale: %1%").arg(QString::number(s / 100.0, 'f', 2)
                                                                              .remove(QRegularExpression(QStringLiteral("\\.?0+$")))));
    }
    if (auto *size = bar->findChild<QLabel *>(QStringLiteral("59463")))
        size->setText(moving ? QStringLiteral("%1 x %2").arg(drawn.Width()).arg(drawn.Height()) : QString());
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
    if (!request.name.isEmpty() && (request.kind == 1 || request.kind == 4) && QkApp()) {
        if (request.kind == 4)
            QkApp()->GetAppFolder(17, typeFolder, true);
        else
            typeFolder = QkApp()->StandardDiagramFolder() + QLatin1Char('/');
        // A diagram type: its options and items around a tree of this root.
        const QString path = typeFolder + request.name + QLatin1Char('.') + QLatin1String(RtDiagramFile::kExtension);
        QString error;
        if (!m_view->ReadDiagramFile(path, person, family, &error) && !progress.IsCancelled())
            UtMessageBox(this, error);
    } else if (request.kind >= 7 && request.kind <= 10) {
        // A DNA line from its starting person.
        m_view->BuildDnaDiagram(request.kind - 6, person);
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
        if (CQkApp *app = QkApp())
            if (CMainFrame *frame = app->GetMainFrame())
                frame->SetMessageText(QStringLiteral("Diagram cancelled"));
        return;
    }
    CQkView *view = GetParentView();
    QTimer::singleShot(0, view, [view] { CloseViewFrame(view); });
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

bool CSubViewRelTree::OnCommand(int commandId)
{
    switch (commandId) {
    case kCmdZoomIn: m_view->ZoomIn(); break;
    case kCmdZoomOut: m_view->ZoomOut(); break;
    case kCmdZoom100: m_view->Zoom100(); break;
    case kCmdViewWhole:
        if (m_view->CountLayers() || m_view->PageBoundariesShown())
            m_view->ViewWholeDiagram();
        break;
    case kCmdCentreOnRoot:
        if (m_view->CountLayers())
            m_view->CentreOnRoot(true);
        break;
    case kCmdPageBoundaries: m_view->ToggleShowPageBoundaries(); break;
    case kCmdAvoidPageBoundaries:
        if (m_view->CountTreeLayers())
            m_view->SetAvoidPageBoundaries(!m_view->AvoidsPageBoundaries());
        break;
    case kCmdRefresh:
        m_view->FullRelayout();
        return false;   // the application refreshes the other windows too
    case kCmdResetScaling:
        if (m_view->Options().scaling != 10000) {
            // With uniform rows (as scaling to fit rows leaves them) the rows
            // may go back to their own heights at the same time.
            QString text = QStringLiteral("Scaling will be reset to the default setting (100%).");
            const bool uniform = m_view->UniformRowHeight() > 0;
            if (uniform)
                text += QStringLiteral("  Do you wish to reset %1 at the same time?")
                            .arg(m_view->ScalesRows() ? QStringLiteral("row heights") : QStringLiteral("column widths"));
            const int answer = UtMessageBox(this, text, QString(), uniform ? kMbYesNoCancel : kMbOkCancel);
            if (answer == kIdCancel)
                break;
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
        break;
    case kCmdExpansionButtons:
        if (m_view->CountTreeLayers())
            m_view->ToggleExpansionButtons();
        break;
    case CommandId::DiagramMoving:
        m_view->SetMoveMode(m_view->GetMoveMode() == CRelTreeView::kMoveOff ? CRelTreeView::kMoveBoxBar
                                                                              : CRelTreeView::kMoveOff);
        // Switching moving on brings the Movement Control Box up.
        if (m_view->GetMoveMode() != CRelTreeView::kMoveOff)
            CDgmDisplayOrderDlg::Open(m_view, QkApp() ? static_cast<QWidget *>(QkApp()->GetMainFrame()) : window());
        break;
    case CommandId::DiagramResetChildBar: m_view->ResetChildBars(); break;
    case CommandId::DiagramMovementControlBox:
        CDgmDisplayOrderDlg::Toggle(m_view, QkApp() ? static_cast<QWidget *>(QkApp()->GetMainFrame()) : window());
        break;
    case CommandId::SelectArea: m_view->ToggleToolMode(CRelTreeView::kToolSelectArea); break;
    case CommandId::DiagramDragSelect: m_view->ToggleToolMode(CRelTreeView::kToolDragSelect); break;
    case kCmdNoSpouseInfo: m_view->ChangeSpouseDisplay(0); break;
    case kCmdOneBoxPerMarriage: m_view->ChangeSpouseDisplay(1); break;
    case kCmdSpouseOwnBox: m_view->ChangeSpouseDisplay(2); break;
    case CommandId::DiagramOptions:
    case CommandId::DiagramPageSetup:
        if (RunDiagramOptions(m_view, this, commandId == CommandId::DiagramPageSetup)) {
            SetPrintOrientation(m_view->Options().printLandscape ? 2 : 1, false);
            SyncPrinterPage();
        }
        break;
    case CommandId::DiagramScale: RunDiagramScale(m_view, this); break;
    case CommandId::DrawAncestorTree:
    case CommandId::DrawDescendantTree:
    case CommandId::DrawAncestorDescendantTree:
    case CommandId::DrawAllRelativesTree:
        AddTreeFromDialog(commandId == CommandId::DrawAncestorTree           ? kKindAncestors
                          : commandId == CommandId::DrawDescendantTree       ? kKindDescendants
                          : commandId == CommandId::DrawAncestorDescendantTree ? kKindBoth
                                                                               : kKindAllRelatives);
        break;
    case CommandId::DrawFanChart: {
        // Insert into Diagram > Fan Chart...: a fan chart added to this diagram.
        CPickTreeDlg dlg(this);
        // Without a current person the chart starts from the diagram's root.
        if (!dlg.rootPerson)
            dlg.SetRootPerson(m_view->RootIndividual());
        if (AppExecDialog(&dlg) == QDialog::Accepted) {
            m_view->BuildFanChart(dlg.Settings(), true);
            UpdateFrameTitle();
        }
        break;
    }
    case CommandId::DiagramSave: SaveChart(); return true;
    case CommandId::DiagramSaveAsChart: SaveChartAs(); return true;
    case CommandId::DiagramSaveAsCustomType: SaveCustomDiagramType(); return true;
    case CommandId::DiagramZoomSlider: {
        // The popup opens below its tool-bar button (at the mouse without one).
        CMainFrame *frame = QkApp() ? QkApp()->GetMainFrame() : nullptr;
        const QRect button = frame ? frame->GetToolBarButtonRect(CommandId::DiagramZoomSlider) : QRect();
        const QPoint at = button.isValid() ? button.bottomLeft() + QPoint(0, 1) : QCursor::pos();
        CZoomSliderDlg::Open(m_view, at, frame ? static_cast<QWidget *>(frame) : window());
        break;
    }
    case CommandId::DiagramCopyDiagram:
    case CommandId::DiagramSaveAsBmp:
    case CommandId::DiagramSaveAsJpeg:
    case CommandId::DiagramSaveAsGif:
    case CommandId::DiagramSaveAsTiff:
    case CommandId::DiagramSaveAsPcx:
    case CommandId::DiagramSaveAsTga:
    case CommandId::DiagramSaveAsPng:
    case CommandId::DiagramSaveAsPsd:
    case CommandId::DiagramSaveAsEmf:
    case CommandId::DiagramSaveAsWmf:
        RtCopyOrSaveDiagram(m_view, ExportModeOf(commandId), this);
        return true;
    case CommandId::DiagramScaleToFitRows:
        if (m_view->CountTreeLayers() > 0)
            m_view->ScaleToFitRows(this);
        break;
    case CommandId::DiagramConnectionMapper:
        CFamConnMapDlg::Toggle(m_view, QkApp() ? static_cast<QWidget *>(QkApp()->GetMainFrame()) : window());
        break;
    case CommandId::DiagramSaveAsPdf:
        // The pages of the page grid, on this window's paper (A4 without a printer).
        // With "Dgm Stats Output File" set the diagram's statistics go there.
        if (CanSaveAsPdf() && SaveAsPdfWithLayout() && !Prefs::dgmStatsOutputFile.isEmpty())
            m_view->ShowStatistics(Prefs::dgmStatsOutputFile);
        return true;
    default:
        if (IsUnbuiltDiagramCommand(commandId))
            return true;   // disabled: nothing to do
        if (m_view->OnItemCommand(commandId))
            break;
        // Moving a sibling or spouse changes the records: open editors first.
        if ((commandId == CommandId::MoveUp || commandId == CommandId::MoveDown) && QkApp())
            QkApp()->CommitAllEdits(true);
        if (!m_view->OnBoxCommand(commandId))
            return false;
        break;
    }
    UpdateStatusPanes();
    return true;
}

bool CSubViewRelTree::OnUpdateCommand(int commandId, bool *enabled, bool *checked)
{
    const bool hasLayer = m_view->CountLayers() > 0;
    const bool hasTree = m_view->CountTreeLayers() > 0;
    switch (commandId) {
    case kCmdZoomIn:
        *enabled = m_view->Zoom() > m_view->GetMinZoom();
        return true;
    case kCmdZoomOut:
    case kCmdZoom100:
        *enabled = true;
        return true;
    case kCmdViewWhole:
        *enabled = hasLayer || m_view->PageBoundariesShown();
        return true;
    case kCmdCentreOnRoot:
    case CommandId::DiagramSaveAsPdf:
    case CommandId::DiagramCopyDiagram:
    case CommandId::DiagramSaveAsBmp:
    case CommandId::DiagramSaveAsJpeg:
    case CommandId::DiagramSaveAsGif:
    case CommandId::DiagramSaveAsTiff:
    case CommandId::DiagramSaveAsPcx:
    case CommandId::DiagramSaveAsTga:
    case CommandId::DiagramSaveAsPng:
    case CommandId::DiagramSaveAsPsd:
    case CommandId::DiagramSaveAsEmf:
    case CommandId::DiagramSaveAsWmf:
        *enabled = hasLayer;
        return true;
    case CommandId::DiagramScaleToFitRows:
        *enabled = hasTree;
        return true;
    case CommandId::DiagramSave:
    case CommandId::DiagramSaveAsChart:
    case CommandId::DiagramSaveAsCustomType:
        *enabled = true;
        return true;
    case kCmdPageBoundaries:
        *enabled = true;
        *checked = m_view->PageBoundariesShown();
        return true;
    case kCmdAvoidPageBoundaries:
        *enabled = hasTree;
        *checked = m_view->AvoidsPageBoundaries();
        return true;
    case kCmdResetScaling:
        *enabled = m_view->Options().scaling != 10000;
        return true;
    case CommandId::DiagramOptions:
    case CommandId::DiagramPageSetup:
        *enabled = !IsDiagramOptionsOpen();
        return true;
    case CommandId::DiagramScale:
    case CommandId::DiagramZoomSlider:
    case CommandId::DrawFanChart:
    case CommandId::DrawAncestorTree:
    case CommandId::DrawDescendantTree:
    case CommandId::DrawAncestorDescendantTree:
    case CommandId::DrawAllRelativesTree:
        *enabled = true;
        return true;
    case CommandId::DiagramConnectionMapper:
        *checked = CFamConnMapDlg::Instance() != nullptr;
        *enabled = hasTree || *checked;
        return true;
    case kCmdExpansionButtons:
        *enabled = hasTree;
        *checked = hasTree && m_view->Options().showExpansionButtons;
        return true;
    case CommandId::DiagramResetChildBar:
        *enabled = !m_view->SelectedBoxes().empty();
        return true;
    case CommandId::DiagramMovementControlBox:
        *checked = CDgmDisplayOrderDlg::Instance() != nullptr;
        *enabled = hasTree || *checked;
        return true;
    case CommandId::DiagramMoving:
        *enabled = hasTree;
        *checked = m_view->GetMoveMode() != CRelTreeView::kMoveOff;
        return true;
    case CommandId::SelectArea:
        *enabled = hasLayer;
        *checked = m_view->ToolMode() == CRelTreeView::kToolSelectArea;
        return true;
    case CommandId::DiagramDragSelect:
        *enabled = hasLayer;
        *checked = m_view->ToolMode() == CRelTreeView::kToolDragSelect;
        return true;
    case kCmdNoSpouseInfo:
    case kCmdOneBoxPerMarriage:
    case kCmdSpouseOwnBox: {
        const int mode = commandId == kCmdNoSpouseInfo ? 0 : commandId == kCmdOneBoxPerMarriage ? 1 : 2;
        *enabled = hasTree;
        *checked = hasTree && m_view->Options().spouseOption == mode;
        return true;
    }
    default:
        if (IsUnbuiltDiagramCommand(commandId)) {
            *enabled = false;
            *checked = false;
            return true;
        }
        if (m_view->OnUpdateItemCommand(commandId, enabled, checked))
            return true;
        QString text;
        return m_view->OnUpdateBoxCommand(commandId, enabled, checked, &text);
    }
}

QString CSubViewRelTree::CommandText(int commandId) const
{
    bool enabled = false, checked = false;
    QString text;
    if (commandId == CommandId::DiagramScaleToFitRows)
        return QStringLiteral("Scale Diagram to Fit Exact Number of %1s per Page...")
            .arg(m_view->ScalesRows() ? QStringLiteral("Row") : QStringLiteral("Column"));
    if (CRelTreeView::IsBoxCommand(commandId))
        m_view->OnUpdateBoxCommand(commandId, &enabled, &checked, &text);
    return text;
}

bool CSubViewRelTree::IsUnbuiltDiagramCommand(int)
{
    // Every command of the Diagram menu has its dialog or window now; the
    // check stays for commands that are added before their windows.
    return false;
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

QString CSubViewRelTree::UnavailableReason(int commandId) const
{
    if (!IsUnbuiltDiagramCommand(commandId))
        return QString();
    return QStringLiteral("Not available yet: this command of the Diagram Window is not part of this version.");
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
    CQkApp *app = QkApp();
    return CResuseWindowDlg::Ask(app && app->GetMainFrame() ? static_cast<QWidget *>(app->GetMainFrame()) : window());
}

bool CSubViewRelTree::CanSaveAsPdf() const
{
    return m_view->CountLayers() > 0;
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
    CQkApp *app = QkApp();
    QWidget *owner = app && app->GetMainFrame() ? static_cast<QWidget *>(app->GetMainFrame()) : window();
    const int choice = CRtSaveAsPdfDlg::Ask(owner, width, height, pdfPrinter, margins);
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
    CRtTreeGroup *tree = m_view ? m_view->MainTree() : nullptr;
    if (!tree)
        return false;
    CRecSelExDlg picker(owner);
    picker.m_strCaption = QStringLiteral("Select Individual Record");
    picker.m_nRecordKind = 0;
    picker.m_nPresetRows = 1;
    CTagGrid *grid = picker.Grid();
    CTreeBoxItem *last = nullptr;
    for (const CRtNode *box : tree->VisibleBoxes())
        if (auto *person = dynamic_cast<CIndRec *>(box->GetRecord()))
            grid->AddRecordRow(person, &last, false, false, true);
    grid->Box()->Refresh();
    grid->Sort(0, false);
    if (RunRecordDialog(&picker) != QDialog::Accepted || !picker.m_pResult)
        return false;
    for (const CRtNode *box : tree->VisibleBoxes()) {
        if (box->GetRecord() != picker.m_pResult)
            continue;
        auto *node = const_cast<CRtNode *>(box);
        m_view->SelectBox(node, false);
        const QSize client = m_view->ClientSize();
        m_view->ScrollPointTo(node->rect.CentreX(), node->rect.bottom + node->rect.Height() / 2, client.width() / 2,
                              client.height() / 2, true);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Charts and diagram types

namespace {

QString chartsFolder()
{
    QString folder;
    if (QkApp())
        QkApp()->GetProjectFolder(ProjectFolder::Charts, folder, false);
    return folder;
}

QString projectTitle()
{
    return QkApp() ? QFileInfo(QkApp()->GetDocPathName()).completeBaseName() : QString();
}

bool projectOpen(QWidget *owner)
{
    if (QkApp() && QkApp()->IsProjectOpen())
        return true;
    UtMessageBox(owner, QString::fromLatin1(RtFileText::kNoProject));
    return false;
}

} // namespace

// Writes the chart to its path; a window holding a saved chart is not reused.
bool CSubViewRelTree::WriteChart(const QString &path)
{
    QString error;
    if (!m_view->SaveChartFile(path, GetFileIdText(), projectTitle(), &error)) {
        UtMessageBox(this, QString::fromLatin1(RtFileText::kUnableToSaveDiagram) + QLatin1Char(' ') + error);
        return false;
    }
    if (CQkView *view = GetParentView())
        view->SetReusable(false);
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
    QString folder;
    if (!QkApp() || !QkApp()->GetAppFolder(17, folder, false))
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
    Q_UNUSED(closingFile);
    if (!m_view->NeedsSavePrompt() || !QkApp() || !QkApp()->IsProjectOpen())
        return true;
    QString title;
    GetShortTitle(title);
    const int answer =
        UtMessageBox(this, QStringLiteral("Save changes to \"%1\"?").arg(title), QString(), kMbYesNoCancel);
    if (answer == kIdCancel)
        return false;
    if (answer == kIdNo)
        return true;
    return SaveChart();
}

CSubViewRelTree *CSubViewRelTree::OpenChartFile(const QString &path, int mode)
{
    CQkApp *app = QkApp();
    QWidget *owner = app ? app->GetMainFrame() : nullptr;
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
    CQkView *view = app ? app->OpenView(SubViewKind::Diagram) : nullptr;
    auto *sub = view ? dynamic_cast<CSubViewRelTree *>(view->GetSubView()) : nullptr;
    if (!sub)
        return nullptr;
    view->SetReusable(false);
    try {
        sub->m_view->ReadChartFile(file, header.version, path, mode);
    } catch (...) {
        // A chart read part-way is not shown: a save would overwrite the
        // good file with half of it.
        app->CloseViewFrame(view, false);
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

CSubViewRelTree *CSubViewRelTree::OpenPedigreeChart()
{
    CQkApp *app = QkApp();
    if (!app)
        return nullptr;
    CPedigreeChartDlg dlg(app->GetMainFrame());
    if (AppExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    auto *sub = dynamic_cast<CSubViewRelTree *>(
        app->OpenDiagram(kOpenPedigreeChart, -1, dlg.rootPerson, nullptr, false));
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

CSubViewRelTree *CSubViewRelTree::OpenFanChart()
{
    CQkApp *app = QkApp();
    if (!app)
        return nullptr;
    CPickTreeDlg dlg(app->GetMainFrame());
    if (AppExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    auto *sub =
        dynamic_cast<CSubViewRelTree *>(app->OpenDiagram(kOpenFanChart, -1, dlg.rootPerson, nullptr, false));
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
    CQkApp *app = QkApp();
    QWidget *owner = app ? app->GetMainFrame() : nullptr;
    if (!projectOpen(owner))
        return;
    CRtChartListDlg dlg(owner, chartsFolder());
    dlg.importChart = [app](QWidget *parent) {
        return app && ImportDefinitionFile(parent, app, DefinitionKind::Chart, false);
    };
    dlg.exportChart = [app](QWidget *parent, const QString &path) {
        if (app)
            ExportDefinitionFile(parent, app, DefinitionKind::Chart, path);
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
    if (!person && QkApp())
        QkApp()->GetCurrentIndividualOrFamily(&person, &family);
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
