// The Diagram Window's view: the diagram's state, building, options, titles
// and the change broadcast. Geometry is in reltreegeometry.cpp, painting and
// printing in reltreepaint.cpp.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreebuild.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreepaths.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreefiles.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreecommands.h"
#include "core/utfile.h"
#include "core/utprogress.h"

#include "language/engine/qklanguage.h"

#include "diagram/engine/rtdnalines.h"
#include "diagram/engine/rteveryone.h"
#include "model/relations/relcache.h"
#include "diagram/ui/reltreeslices.h"
#include "diagram/ui/reltreedragstate.h"

#include "diagram/engine/rtboxsize.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/textschemes/textschemelist.h"

#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "prefs/prefvalues.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

namespace {

// While a view measures or builds, its person boxes are the engine's
// measurer; the one registered before comes back afterwards.
class RelTreeMeasurerScope
{
public:
    explicit RelTreeMeasurerScope(CRtBoxMeasurer *boxes) : m_previous(&GetRtBoxMeasurer()) { SetRtBoxMeasurer(boxes); }
    ~RelTreeMeasurerScope() { SetRtBoxMeasurer(m_previous); }

private:
    CRtBoxMeasurer *m_previous;
};

struct RelTreeWaitCursor
{
    RelTreeWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RelTreeWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

const QString kRelTreeBuildFailed = QStringLiteral(
    "A problem has occurred.  Unable to display diagram.  Insufficient memory or low resources? Save your "
    "work, then restart your computer and retry.");

} // namespace

struct CRelTreeView::BuildGuard
{
    explicit BuildGuard(bool &flag) : flag(flag) { flag = true; }
    ~BuildGuard() { flag = false; }
    bool &flag;
};

CTreeOpts &CRelTreeView::DefaultOptions()
{
    // The program's default diagram options: the profile's once the
    // application has read them, else the built-ins.
    return GetDefaultTreeOptions();
}

CRelTreeView::CRelTreeView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_builder(std::make_unique<CRelTreeBuilder>(*this))
    , m_geometry(std::make_unique<CRelTreeGeometry>(*this))
    , m_painter(std::make_unique<CRelTreePainter>(*this))
    , m_selection(std::make_unique<CRelTreeSelection>(*this))
    , m_dragging(std::make_unique<CRelTreeDrag>(*this))
    , m_itemCommands(std::make_unique<CRelTreeItemCommands>(*this))
    , m_boxCommands(std::make_unique<CRelTreeBoxCommands>(*this))
    , m_paths(std::make_unique<CRelTreePaths>(*this))
    , m_files(std::make_unique<CRelTreeFiles>(*this))
{
    m_asyncPictures = Prefs::dgmAsyncPicLoad;
    setObjectName(QStringLiteral("QK SubViewRelTree"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);   // the cursor follows what lies under the mouse
    m_opts = DefaultOptions();
    m_opts.scaling = 10000;
    m_logicalDpi = Prefs::dgmLogicalDpi > 0 ? Prefs::dgmLogicalDpi : 300;
    m_scheme = CTextTemplate::DefaultScheme();
    m_itemContext = std::make_unique<CRtLayerList>();
    m_pictureTimer = new QTimer(this);
    m_pictureTimer->setSingleShot(true);
    m_pictureTimer->setInterval(100);
    connect(m_pictureTimer, &QTimer::timeout, this, [this] { m_builder->ApplyArrivedPictures(); });
    ApplyOptions();
}

void CRelTreeView::LanguageEnd::operator()(CQkLanguage *language) const
{
    language->LangPackEnd();
    delete language;
}

CRelTreeView::~CRelTreeView()
{
    m_selBoxes.clear();
    m_mainTree = nullptr;
    m_layers.clear();
    m_boxCommands->m_overrideSets.clear();   // only boxes of the layers held them
}

int CRelTreeView::CountTreeLayers() const
{
    int n = 0;
    for (const auto &l : m_layers)
        n += l->Kind() == kLayerTreeGroup;
    return n;
}

CRtLayer *CRelTreeView::GetLayerAt(int index) const
{
    return index >= 0 && index < int(m_layers.size()) ? m_layers[size_t(index)].get() : nullptr;
}

void CRelTreeItemCommands::AdoptItems()
{
    CRtLayerList &context = *m_view.m_itemContext;
    context.rootPersonId =
        m_view.m_rootIndividual && !m_view.m_rootIndividual->IsDeleted() ? std::max(0, m_view.m_rootIndividual->GetRecordId()) : 0;
    context.rootFamilyId = m_view.m_rootFamily && !m_view.m_rootFamily->IsDeleted() ? std::max(0, m_view.m_rootFamily->GetRecordId()) : 0;
    context.rootIsCouple = m_view.m_builtFromCouple;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() != kLayerTreeGroup)
            l->owner = &context;
}

void CRelTreeBuilder::LinkLayerFront(std::unique_ptr<CRtLayer> layer)
{
    m_view.m_layers.insert(m_view.m_layers.begin(), std::move(layer));
}

void CRelTreeBuilder::DeleteAllLayers()
{
    // A drag holds boxes: it ends with them.
    m_view.Drag().m_drag.reset();
    m_view.ItemCommands().m_draw.reset();
    m_view.Drag().m_tracking = false;
    m_view.Drag().m_fixedPointBox = nullptr;
    m_view.m_selBoxes.clear();
    m_relColumns.Clear();
    m_view.m_mainTree = nullptr;
    m_linkedType = 0;
    m_linkedKeys.clear();
    if (m_view.BoxCommands().m_dupMap)
        m_view.BoxCommands().m_dupMap->ClearBoxes(false);
    m_view.m_layers.clear();
}

void CRelTreeView::ClearDiagram()
{
    for (CRtNode *box : m_selBoxes)
        box->selected = false;
    m_selBoxes.clear();
    m_geometry->m_scrollX = m_geometry->m_scrollY = 0;
    m_geometry->m_hMin = m_geometry->m_hMax = m_geometry->m_vMin = m_geometry->m_vMax = 0;
    m_geometry->m_scrollDirty = true;
    m_builder->DeleteAllLayers();
    if (m_boxCommands->m_dupMap)
        m_boxCommands->m_dupMap->RemoveAll();
    m_rootIndividual = nullptr;
    m_rootFamily = nullptr;
    m_builtKind = -1;
    m_dnaLine = 0;
    m_dnaPartner = nullptr;
    m_customTypeName.clear();
    m_chartPath.clear();
    m_edited = false;
    m_branchesToggled = false;
    m_boxCommands->ClearBoxCommandState();
    m_painter->ForgetScaledBackgrounds();
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Options

void CRelTreeBuilder::ComputeDerivedDimensions()
{
    m_view.m_opts.ScaleDimensions(m_view.m_logicalDpi);
    m_view.Geometry().m_minZoomStep = qMax(1, m_view.m_opts.Dim(kDimStdBoxWidth));
}

void CRelTreeView::ApplyOptions()
{
    m_builder->ComputeDerivedDimensions();
    m_painter->OnBackgroundChanged();
    // The text scheme: with a diagram language, that language's variant of
    // the named scheme when it exists and reads; else the options' one from
    // the program's scheme list, else the default scheme, and the options
    // then name the one taken.
    m_scheme = ResolveTextScheme(m_opts.textScheme, m_opts.textSchemeType);
    m_schemeVariant.clear();
    const QString language = m_opts.GetLanguageId();
    const QString variantFolder = language.isEmpty() ? QString() : LangTextSchemesFolder(language, false);
    if (!variantFolder.isEmpty() && !m_opts.textScheme.isEmpty()) {
        // The scheme's name comes from the options file: a plain name only.
        const QString path = UtChildPathOf(variantFolder, m_opts.textScheme + QStringLiteral(".qkt"));
        CTextTemplate variant;
        if (!path.isEmpty() && QFileInfo::exists(path) && variant.ReadIni(path)) {
            variant.name = m_scheme.name;
            variant.deleted = variant.modified = false;
            m_scheme = variant;
            m_schemeVariant = path;
        }
    }
    m_scheme.PrepareFonts(m_logicalDpi);
    m_boxes = std::make_unique<CRtPersonBoxes>(&m_scheme, m_logicalDpi);
    // "Load Diagram Pictures Asynchronously" off: box pictures are read as
    // the boxes are measured and drawn, so the diagram shows complete.
    m_boxes->backgroundPictures = m_asyncPictures;
    m_boxes->holdRequests = m_asyncPictures;
    // The diagram's language: referenced fields are worded by its pack.
    m_language.reset(LangCreateForDiagram(m_opts.languageId, m_opts.markUntransNotesEtc));
    if (m_language)
        m_language->LangPackBegin();
    if (CQkLanguage *language = m_language.get())
        m_boxes->fieldText = [language](const CDataNode &field, int size, int format, QString *out) {
            QString text;
            language->GetValueText(field, &text, false, true, format);
            if (text.isEmpty())
                return false;
            *out = size > 1 ? text.left(size - 1) : QString();
            return true;
        };
    // %CUR_DGM_ROOT% and its families in box texts: the diagram's root.
    m_boxes->contextRoots = [this](int rootKind) -> CDataNode * {
        switch (rootKind) {
        case kRefRootDiagramRoot: return m_builtFromCouple ? nullptr : m_rootIndividual;
        case kRefRootDiagramRootFam: return m_rootFamily;
        case kRefRootDiagramCoupleFam: return m_builtFromCouple ? m_rootFamily : nullptr;
        default: return nullptr;
        }
    };
    // The user's silhouettes (Silhouette_M.jpg, Silhouette_F.jpg) when there
    // are any, else the program's drawings.
    m_boxes->userSilhouette = [this](bool male) { return m_boxCommands->OwnSilhouette(male); };
    m_boxes->onPicturesArrived = [this] {
        if (!m_pictureTimer->isActive())
            m_pictureTimer->start();
    };
    for (const auto &l : m_layers)
        if (l->Kind() == kLayerTreeGroup)
            static_cast<CRtTreeGroup *>(l.get())->personBoxes = m_boxes.get();
}

void CRelTreeView::RemeasureBoxes()
{
    RelTreeMeasurerScope scope(m_boxes.get());
    for (const auto &l : m_layers)
        if (l->Kind() == kLayerTreeGroup)
            static_cast<CRtTreeGroup *>(l.get())->MeasureAllBoxes();
    m_geometry->m_scrollDirty = true;
    viewport()->update();
}

int CRelTreeBuilder::ApplyArrivedPictures()
{
    int report = 0;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            report = std::max(report, m_view.m_boxes->ApplyArrivedPictures(*static_cast<CRtTreeGroup *>(l.get())));
    // Every arrival repaints: boxes drawn before their picture came (a reopened
    // chart's, sized from the file) show it now, not at the next repaint.
    if (m_view.m_boxes->TakeArrivals())
        report = std::max(report, 1);
    if (report == 2) {
        m_view.RemeasureBoxes();
        m_view.RelayoutTrees();
        m_view.Geometry().m_scrollDirty = true;
    }
    if (report > 0)
        m_view.InvalidateDiagram();
    NotePicturesLoading();
    return report;
}

void CRelTreeBuilder::ReleaseHeldPictures(bool all)
{
    if (!m_view.m_boxes || m_view.m_boxes->HeldRequests() == 0)
        return;
    std::vector<const CRtTreeGroup *> groups;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            groups.push_back(static_cast<const CRtTreeGroup *>(l.get()));
    // The root: the main trees' root boxes with their partners.
    std::vector<const CRtNode *> first;
    for (const CRtTreeGroup *g : groups)
        if (const CRtNode *root = g->mainTree ? g->mainTree->rootBox : nullptr) {
            first.push_back(root);
            if (const CRtNode *partner = root->GetPartnerBox())
                first.push_back(partner);
        }
    m_view.m_boxes->ReleaseHeld(first);
    if (!all) {
        if (!m_pictureReleasePosted && m_view.m_boxes->HeldRequests() > 0) {
            m_pictureReleasePosted = true;
            QTimer::singleShot(0, &m_view, [this] {
                m_pictureReleasePosted = false;
                ReleaseHeldPictures(true);
                NotePicturesLoading();
            });
        }
        return;
    }
    // The boxes in sight.
    const QSize client = m_view.ClientSize();
    if (!client.isEmpty()) {
        const QPointF a = m_view.ClientToLogical(QPointF(0, 0));
        const QPointF b = m_view.ClientToLogical(QPointF(client.width(), client.height()));
        const QRectF sight = QRectF(a, b).normalized();
        std::vector<const CRtNode *> inSight;
        for (const CRtTreeGroup *g : groups)
            for (const CRtNode *n : g->VisibleBoxes()) {
                if (!n->picture)
                    continue;
                const RtRect d = g->orientation.ToDrawing(n->rect);
                const QRectF r = QRectF(QPointF(d.left, d.bottom), QPointF(d.right, d.top)).normalized();
                if (r.intersects(sight))
                    inSight.push_back(n);
            }
        m_view.m_boxes->ReleaseHeld(inSight);
    }
    m_view.m_boxes->ReleaseAllHeld();
}

QString CRelTreeView::LanguageLabel() const
{
    return m_language ? LangGetTranslationLabel(m_language->Code()) : QString();
}

bool CRelTreeView::PicturesLoading() const
{
    return m_boxes && m_boxes->WaitingPictures() > 0;
}

void CRelTreeBuilder::NotePicturesLoading()
{
    const bool loading = m_view.PicturesLoading();
    if (loading == m_picturesLoadingTold)
        return;
    m_picturesLoadingTold = loading;
    emit m_view.picturesLoadingChanged(loading);
}

void CRelTreeBuilder::RecalcRelColumns()
{
    const int option = m_view.m_opts.relationshipDescriptions;
    if (!m_relColumns.IsShown() && option == 3)
        return;
    m_relColumns.Clear();
    if (option == 3 || !m_view.m_mainTree)
        return;
    try {
        const RtRect extent = m_view.m_mainTree->orientation.ToLayout(m_view.Geometry().GetDiagramExtent(false, true));
        const QFontMetrics metrics(CRtRelColumns::LabelFont(m_view.m_opts.relTextFont, m_view.m_logicalDpi));
        m_relColumns.Compute(*m_view.m_mainTree, option, extent, m_view.m_opts.Dim(kDimRelTextGap), Prefs::rootRowText,
                             [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
    } catch (...) {
        m_relColumns.Clear();
    }
}

void CRelTreeView::RelayoutTrees(bool layOut, bool refreshDuplicates)
{
    RelTreeMeasurerScope scope(m_boxes.get());
    if (refreshDuplicates)
        m_boxCommands->RefreshDuplicates(false);
    struct Columns
    {
        CRelTreeView *view;
        // Not after a Cancel: the half-built diagram is about to go.
        ~Columns()
        {
            if (!UtProgressCancelled())
                view->Builder().RecalcRelColumns();
        }
    } columns{this};
    // The page-boundary pass moves trees from where a layout puts them.
    if (layOut || m_builder->AvoidsPageEdges())
        m_builder->RelayoutGroups();
    // With the boxes placed, the pictures asked for meanwhile go to the
    // loader, those in sight first.
    struct Release
    {
        CRelTreeView *view;
        ~Release()
        {
            if (!UtProgressCancelled())
                view->Builder().ReleaseHeldPictures(false);
        }
    } release{this};
    m_builder->AvoidPageEdges();
}

void CRelTreeBuilder::RelayoutGroups()
{
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            static_cast<CRtTreeGroup *>(l.get())->Relayout();
}

bool CRelTreeBuilder::AvoidsPageEdges() const
{
    return m_view.Geometry().m_avoidPageBoundaries && m_view.Geometry().m_pageLogW > 0 && m_view.Geometry().m_pageLogH > 0;
}

void CRelTreeBuilder::AvoidPageEdges()
{
    if (!AvoidsPageEdges())
        return;
    // Off the page edges: across first, then down, each pass on the grid of
    // the diagram as it then stands.
    for (const bool columns : {true, false}) {
        QPoint topLeft;
        int rows = 1, cols = 1;
        m_view.Geometry().GetPageGrid(&topLeft, &rows, &cols);
        const int margin = m_view.m_opts.Dim(columns ? kDimEdgeGapX : kDimEdgeGapY);
        for (const auto &l : m_view.m_layers)
            if (l->Kind() == kLayerTreeGroup)
                static_cast<CRtTreeGroup *>(l.get())->AvoidPageBreaks(columns, topLeft, columns ? cols : rows,
                                                                      m_view.Geometry().m_pageLogW, m_view.Geometry().m_pageLogH, margin);
    }
}

void CRelTreeView::SetAvoidPageBoundaries(bool avoid)
{
    RelTreeWaitCursor wait;
    m_geometry->m_avoidPageBoundaries = avoid;
    RelayoutTrees();
    m_geometry->m_scrollDirty = true;
    InvalidateDiagram();
}

bool CRelTreeView::FullRelayout()
{
    SetZoomValue(m_geometry->m_zoom);
    RemeasureBoxes();
    RelayoutTrees();
    m_geometry->m_scrollDirty = true;
    InvalidateDiagram();
    return true;
}

void CRelTreeView::InvalidateDiagram()
{
    m_fullRepaint = true;
    viewport()->update();
}

void CRelTreeView::OnOptionsChanged(int section, bool noRedraw)
{
    Q_UNUSED(section);
    RelTreeWaitCursor wait;
    const int percent = GetZoomPercent();
    ApplyOptions();
    ComputePageMetrics();
    RemeasureBoxes();
    // Link colours are dealt again when their counts changed.
    if (m_boxCommands->m_dupMap && m_boxCommands->m_dupMap->ColourCountsChanged())
        m_boxCommands->m_dupMap->ResetColours();
    RelayoutTrees();
    UpdatePageMetrics();
    if (percent != GetZoomPercent())
        m_geometry->SetZoomPercent(percent, false);
    if (!noRedraw)
        InvalidateDiagram();
    emit titleChanged();
    RefreshMovementControlBox();
}

// ---------------------------------------------------------------------------
// Building

void CRelTreeBuilder::BuildFailed()
{
    m_view.ClearDiagram();
    UtMessageBox(&m_view, kRelTreeBuildFailed);
}

void CRelTreeBuilder::ResetForBuild()
{
    if (!m_rebuilding) {
        m_view.ClearDiagram();
        const CTreeOpts *given = BuildOptionsScope::Active();
        m_view.m_opts = given ? *given : CRelTreeView::DefaultOptions();
    } else {
        DeleteAllLayers();
    }
}

void CRelTreeBuilder::CheckLogicalDpi()
{
    // A rebuild keeps the level the diagram has (a chart's own, one set
    // from the options).
    if (m_rebuilding)
        return;
    m_view.m_logicalDpi = Prefs::dgmLogicalDpi > 0 ? Prefs::dgmLogicalDpi : 300;
    if (!Prefs::dgmLogicalDpiWarn || m_view.m_logicalDpi == 300)
        return;
    const QString text =
        QStringLiteral("Diagrams are set to a detail level of %1 units per inch instead of the usual 300.  A higher "
                       "level uses more memory and draws more slowly; a lower one places boxes and lines less "
                       "precisely.\n\nDo you want to go back to the usual detail level of 300?  (You can change "
                       "it under Diagram Options, Dimensions, Advanced...)")
            .arg(m_view.m_logicalDpi);
    if (UtMessageBox(&m_view, text, QString(), kMbYesNoCancel | kMbIconWarning | kMbDefButton2) == kIdYes) {
        Prefs::dgmLogicalDpi = 300;
        m_view.m_logicalDpi = 300;
    }
}

void CRelTreeBuilder::ApplyBuildOptions()
{
    // A new build's scale is 100% (a rebuild keeps the diagram's).
    if (!m_rebuilding)
        m_view.m_opts.scaling = 10000;
    m_view.ApplyOptions();
    m_view.ComputePageMetrics();
    m_view.SetZoomValue(m_view.Geometry().m_zoom);
}

void CRelTreeBuilder::SetBuildOptions(int kind, bool quickGenerations, bool coupleRoot)
{
    CheckLogicalDpi();
    m_view.m_opts.SetDiagramKind(kind < 0 ? kKindAllRelatives : kind, 0);
    if (quickGenerations) {
        // The quick build shows one generation each way, two in the kind's
        // own direction (ancestors of a person, descendants of a couple).
        m_view.m_opts.ancGens = !coupleRoot && kind == kKindAncestors ? 2 : 1;
        m_view.m_opts.descGens = coupleRoot && kind == kKindDescendants ? 2 : 1;
        m_view.m_opts.spouseOption = 2;
        m_view.m_opts.useDuplicatesWithSpouses = 0;
    }
    if ((kind < 0 || (coupleRoot && kind == kKindAllRelatives)) && m_view.m_opts.spouseOption == 0)
        m_view.m_opts.spouseOption = 1;
    ApplyBuildOptions();
    m_view.m_builtKind = kind;
    m_view.m_builtFromCouple = coupleRoot;
}

bool CRelTreeBuilder::BuildMainTree(const std::function<bool(CRtTreeGroup &)> &build)
{
    try {
        RelTreeMeasurerScope scope(m_view.m_boxes.get());
        auto group = std::make_unique<CRtTreeGroup>(&m_view.m_opts, m_view.BoxCommands().EngineHost());
        group->personBoxes = m_view.m_boxes.get();
        group->showHiddenBoxes = m_view.BoxCommands().m_showHiddenBoxes;
        group->minBandHeight = m_view.BoxCommands().m_uniformRowHeight;
        if (!build(*group)) {
            BuildFailed();
            return false;
        }
        m_view.m_mainTree = group.get();
        LinkLayerFront(std::move(group));
    } catch (...) {
        BuildFailed();
        return false;
    }
    return true;
}

bool CRelTreeView::BuildDiagramFromRoot(CIndRec *person, CFamRec *parentFamily, bool selectRoot, int kind,
                                        bool quickGenerations)
{
    BuildGuard building(m_building);
    m_builder->ResetForBuild();
    RelTreeWaitCursor wait;
    m_builder->SetBuildOptions(kind, quickGenerations, false);
    if (kind < 0) {
        m_rootIndividual = person;
        m_geometry->m_zoom = 0;
        m_geometry->CentrePageGrid();
        CentreOnRoot(true);
        m_windowReady = true;
        InvalidateDiagram();
        emit titleChanged();
        return true;
    }
    if (!person) {
        m_builder->BuildFailed();
        return false;
    }
    const bool built = m_builder->BuildMainTree([&](CRtTreeGroup &group) {
        m_rootIndividual = person;
        m_rootFamily = parentFamily;
        return group.BuildFromRootCouple(person, parentFamily, m_opts.ancGens, m_opts.descGens) != 0;
    });
    return built && m_builder->FinishBuild(selectRoot, false);
}

bool CRelTreeView::BuildDiagramFromRootCouple(CFamRec *family, bool selectRoot, int kind, bool quickGenerations)
{
    BuildGuard building(m_building);
    m_builder->ResetForBuild();
    RelTreeWaitCursor wait;
    m_builder->SetBuildOptions(kind, quickGenerations, true);
    if (kind < 0) {
        m_geometry->m_zoom = 0;
        m_windowReady = true;
        InvalidateDiagram();
        emit titleChanged();
        return true;
    }
    if (!family) {
        m_builder->BuildFailed();
        return false;
    }
    const bool built = m_builder->BuildMainTree([&](CRtTreeGroup &group) {
        m_rootFamily = family;
        m_rootIndividual = nullptr;
        return static_cast<bool>(group.BuildFromRoot(family, m_opts.ancGens, m_opts.descGens));
    });
    return built && m_builder->FinishBuild(selectRoot, true);
}

bool CRelTreeView::BuildMultiTreeDiagram(int type, CIndRec *person, CFamRec *family)
{
    if (type != CRtMultiTreePlan::kEveryone && type != CRtMultiTreePlan::kAllRelativesPlus)
        return false;
    m_builder->m_buildCancelled = false;
    CUtProgressScope progress(m_builder->m_buildProgress);
    // A Cancel heard anywhere in the build: nothing of it stays.
    auto cancelled = [this] {
        if (!UtProgressCancelled())
            return false;
        ClearDiagram();
        m_builder->m_buildCancelled = true;
        return true;
    };
    // The window serves events while the progress window is up: it paints
    // nothing of the half-built diagram.
    BuildGuard building(m_building);
    bool built = false;
    try {
        built = m_builder->BuildLinkedTrees(type, person, family);
    } catch (const CUtCancelled &) {
        built = false;
    }
    // The linked trees' duplicates are registered in their final order.
    const bool registered = std::exchange(m_builder->m_duplicatesRegistered, false);
    if (cancelled())
        return false;
    if (!built)
        return false;
    try {
        built = m_builder->FinishBuild(false, m_builtFromCouple, true, registered);
    } catch (const CUtCancelled &) {
        built = false;
    }
    if (cancelled())
        return false;
    return built;
}

bool CRelTreeBuilder::BuildLinkedTrees(int type, CIndRec *person, CFamRec *family)
{
    ResetForBuild();
    RelTreeWaitCursor wait;
    m_view.m_opts.SetDiagramKind(kKindAllRelatives, type == CRtMultiTreePlan::kEveryone ? 1 : 3);
    m_view.m_opts.ancGens = kAllGenerations;
    m_view.m_opts.descGens = kAllGenerations;
    m_view.m_opts.StoreGenerations();
    m_view.m_opts.spouseOption = 2;
    m_view.m_opts.relsCountDownFromTop = 0;
    m_view.m_opts.fixedLayout = false;   // boxes size themselves
    ApplyBuildOptions();
    m_view.m_builtKind = kKindAllRelatives;
    m_view.m_builtFromCouple = !person && family;

    CRtMultiTreePlan plan;
    CRelTreeBoxCommands::DuplicateWalk walk;
    bool planned = false;
    try {
        planned = plan.Plan(type, person, family);
    } catch (const CUtCancelled &) {
        plan.Free();
        throw;
    }
    if (!planned) {
        m_view.ClearDiagram();
        if (!UtProgressCancelled())
            UtMessageBox(&m_view, QStringLiteral("An error has occurred."));
        return false;
    }
    try {
        RelTreeMeasurerScope scope(m_view.m_boxes.get());
        plan.CreateTreeGroups(
            [this] {
                auto group = std::make_unique<CRtTreeGroup>(&m_view.m_opts, m_view.BoxCommands().EngineHost());
                group->personBoxes = m_view.m_boxes.get();
                group->showHiddenBoxes = m_view.BoxCommands().m_showHiddenBoxes;
                group->minBandHeight = m_view.BoxCommands().m_uniformRowHeight;
                return group;
            },
            [this](std::unique_ptr<CRtTreeGroup> group) { LinkLayerFront(std::move(group)); }, m_view.m_opts.orientation);
        // Remembered (as record ids) to place the trees again after edits.
        m_linkedKeys.clear();
        for (const auto &root : plan.roots)
            CRtLinkedTree::CollectKeys(*root, m_linkedKeys);
        std::sort(m_linkedKeys.begin(), m_linkedKeys.end());
        m_linkedType = type;
        CRtTreeGroup *main = plan.roots.front()->group;
        if (!main || !main->mainTree) {
            plan.Free();
            if (!UtProgressCancelled())
                BuildFailed();
            return false;
        }
        m_view.m_mainTree = main;
        if (m_view.m_builtFromCouple) {
            m_view.m_rootIndividual = nullptr;
            m_view.m_rootFamily = main->mainTree->rootFamily ? main->mainTree->rootFamily : family;
        } else {
            m_view.m_rootIndividual = main->mainTree->rootPerson ? main->mainTree->rootPerson : person;
            m_view.m_rootFamily = nullptr;
        }
        // Each tree laid out where it stands (by its build), the child trees
        // placed under the boxes that link them, the trees of other groups
        // in rows below the root's. A tree moves laid out (its boxes go
        // where a layout at its new place puts them), so none is laid out
        // again: a layout of 100,000 people's trees costs about as much as
        // their build. Off the page edges first when they are avoided; the
        // duplicates, pictures and relationship columns once all are placed.
        if (AvoidsPageEdges()) {
            RelayoutGroups();
            AvoidPageEdges();
        }
        const int gapX = m_view.m_opts.Dim(kDimTreeGapX), gapY = m_view.m_opts.Dim(kDimTreeGapY);
        plan.LayoutChildren(gapX, gapY);
        if (type == CRtMultiTreePlan::kEveryone)
            plan.PlaceRoots(gapX, gapY);
        // The duplicates registered in planning order, which deals the
        // colours of their links; then registered again in the order of the
        // layers, the root's tree first (below). The second registration
        // replays the first one's walk in that order: a walk over 342,000
        // boxes takes about 0.5 s.
        {
            RelTreeMeasurerScope measuring(m_view.m_boxes.get());
            m_view.BoxCommands().RefreshDuplicates(false, &walk);
        }
    } catch (...) {
        plan.Free();
        if (UtProgressCancelled())
            return false;
        BuildFailed();
        return false;
    }
    plan.Free();
    if (UtProgressCancelled())
        return false;
    // The root's tree in front, the others after it in planning order; the
    // duplicates in this order, as FinishBuild's pass would register them.
    std::reverse(m_view.m_layers.begin(), m_view.m_layers.end());
    m_view.BoxCommands().ReplayDuplicates(walk);
    m_duplicatesRegistered = true;
    return true;
}

bool CRelTreeBuilder::CollectProgenitors()
{
    m_buildCancelled = false;
    CUtProgressScope progress(m_buildProgress);
    RtProgenitors roots;
    try {
        roots = RtProgenitors::Collect();
    } catch (const CUtCancelled &) {
        m_buildCancelled = true;
        return false;
    }
    return BuildDiagramFromRecordList(roots.persons, roots.families);
}

bool CRelTreeBuilder::BuildDiagramFromRecordList(const std::vector<CIndRec *> &persons,
                                              const std::vector<CFamRec *> &families)
{
    m_buildCancelled = false;
    CUtProgressScope progress(m_buildProgress);
    BuildGuard building(m_view.m_building);
    ResetForBuild();
    RelTreeWaitCursor wait;
    CheckLogicalDpi();
    m_view.m_opts.SetDiagramKind(kKindDescendants, 1);
    m_view.m_opts.spouseOption = 2;
    ApplyBuildOptions();
    m_view.m_builtKind = kKindDescendants;
    m_view.m_builtFromCouple = false;
    m_view.m_rootIndividual = nullptr;
    m_view.m_rootFamily = nullptr;

    // Each root with the parent family it is followed from (a family
    // without partners is reached through its first child).
    std::vector<std::pair<CIndRec *, CFamRec *>> starts;
    starts.reserve(persons.size() + families.size());
    for (CIndRec *p : persons)
        if (p)
            starts.emplace_back(p, nullptr);
    for (CFamRec *f : families)
        if (CIndRec *child = f ? f->GetNextChild(nullptr) : nullptr)
            starts.emplace_back(child, f);
    std::vector<std::unique_ptr<CRtTreeGroup>> trees;
    try {
        RelTreeMeasurerScope scope(m_view.m_boxes.get());
        for (const auto &[person, family] : starts) {
            UtProgressStep();
            std::unique_ptr<CRtTreeGroup> group = m_view.Files().MakeTreeGroup();
            // A tree that cannot be built is left out; the others stand.
            try {
                if (group->BuildFromRootCouple(person, family, kAllGenerations, kAllGenerations))
                    trees.push_back(std::move(group));
            } catch (const CUtCancelled &) {
                throw;
            } catch (...) {
            }
        }
    } catch (const CUtCancelled &) {
        m_view.ClearDiagram();
        m_buildCancelled = true;
        return false;
    }
    if (trees.empty()) {
        emit m_view.titleChanged();
        m_view.InvalidateDiagram();
        return false;
    }
    // Largest first (by boxes), the first being the main tree.
    std::stable_sort(trees.begin(), trees.end(),
                     [](const auto &a, const auto &b) { return a->BoxCount() > b->BoxCount(); });
    m_view.m_mainTree = trees.front().get();
    for (auto it = trees.rbegin(); it != trees.rend(); ++it)
        LinkLayerFront(std::move(*it));
    try {
        m_view.RelayoutTrees();
        StackTreeLayers();
        m_view.RelayoutTrees();
    } catch (...) {
        BuildFailed();
        return false;
    }
    if (UtProgressCancelled()) {
        m_view.ClearDiagram();
        m_buildCancelled = true;
        return false;
    }
    return FinishBuild(false, false, true);
}

void CRelTreeBuilder::StackTreeLayers()
{
    // Each tree centred across under the one before it, the options' gap
    // between trees below its bottom (the drawing frame's y grows upwards).
    const int gap = m_view.m_opts.Dim(kDimTreeGapY);
    bool haveReference = false;
    RtRect reference;
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() != kLayerTreeGroup)
            continue;
        auto *group = static_cast<CRtTreeGroup *>(l.get());
        const RtRect r = group->GetRect();
        if (r.left == r.right && r.top == r.bottom)
            continue;   // nothing shown
        if (!haveReference) {
            reference = r;
            haveReference = true;
            continue;
        }
        const int dx = (reference.left + reference.right) / 2 - (r.left + r.right) / 2;
        const int dy = reference.bottom - gap - r.top;
        group->Move(dx, dy);
        reference = r;
        reference.Offset(dx, dy);
    }
}

bool CRelTreeView::BuildDnaDiagramFor(int line, CIndRec *person)
{
    if (line != kDnaY && line != kDnaMito)
        return m_builder->BuildDnaDiagram(line, person);
    CIndRec *start =
        RtDnaLineStart(person, line, [this](CIndRec *p) { return m_boxCommands->ChooseParentFamily(p); });
    return m_builder->BuildDnaDiagram(line, start, person);
}

bool CRelTreeBuilder::BuildDnaDiagram(int line, CIndRec *person, CIndRec *partner)
{
    if (line < kDnaY || line > kDnaAutosomal || !person)
        return false;
    if (!m_view.BuildDiagramFromRoot(person, nullptr, false, RtDnaDiagramKind(line)) || !m_view.m_mainTree)
        return false;
    m_view.m_dnaLine = line;
    m_view.m_dnaPartner = line == kDnaY || line == kDnaMito ? partner : nullptr;
    // The DNA markers on the boxes (the Y and X lines mark fewer kinds).
    static const int kVariants[] = {-1, -1, 8, 7};
    m_view.m_opts.ApplyFeaturePreset(8, kVariants[line - 1]);
    m_view.ApplyOptions();
    m_view.RemeasureBoxes();
    std::vector<CRtNode *> boxes;
    try {
        CRTypeListCache *cache = person->AcquireRelCache(1, true, true);
        const int kind = RtDnaPathKind(line);
        boxes = RtDnaBoxesToHide(*m_view.m_mainTree, line, [cache, kind](const CIndRec *p) {
            return cache && cache->FindPath(p, kind);
        });
        if (cache)
            person->ReleaseRelCache();
    } catch (...) {
        boxes.clear();
    }
    bool changed = false;
    for (CRtNode *box : boxes)
        if (!(box->flags & kBoxHiddenBox))
            changed = box->Hide(true, m_view.BoxCommands().m_showHiddenBoxes) || changed;
    m_view.BoxCommands().AfterTreesChanged(changed, changed);
    if (!m_rebuilding) {
        m_view.Geometry().CentrePageGrid();
        m_view.CentreOnRoot(true);
    }
    // The person the line was asked for, in sight.
    if (m_view.m_dnaPartner)
        if (const CRtNode *box = m_view.m_mainTree->FindBox(m_view.m_dnaPartner))
            m_view.BoxCommands().BringBoxIntoView(box, true);
    m_view.InvalidateDiagram();
    emit m_view.titleChanged();
    return true;
}

bool CRelTreeBuilder::FinishBuild(bool selectRoot, bool coupleRoot, bool laidOut, bool duplicatesRegistered)
{
    m_view.RelayoutTrees(!laidOut, !duplicatesRegistered);
    emit m_view.titleChanged();
    if (selectRoot)
        SelectRootBoxes(coupleRoot);
    if (!m_rebuilding) {
        m_view.Geometry().CentrePageGrid();
        m_view.CentreOnRoot(true);
    }
    m_view.m_windowReady = true;
    m_view.Geometry().m_scrollDirty = true;
    m_view.InvalidateDiagram();
    return true;
}

void CRelTreeBuilder::SelectRootBoxes(bool coupleRoot)
{
    if (!m_view.m_mainTree || !m_view.m_mainTree->mainTree)
        return;
    if (!coupleRoot) {
        m_view.SelectBox(m_view.Selection().GetRootBox(), false);
        return;
    }
    // The couple's boxes: the first alone, the second added.
    std::vector<CRtNode *> roots;
    for (const CRtNode *b : m_view.m_mainTree->VisibleBoxes())
        if (b->generation == 0 && b->tree == m_view.m_mainTree->mainTree.get() && (b->flags & kBoxRoot))
            roots.push_back(const_cast<CRtNode *>(b));
    if (roots.empty() && m_view.m_mainTree->mainTree->rootBox)
        roots.push_back(m_view.m_mainTree->mainTree->rootBox);
    for (size_t i = 0; i < roots.size() && i < 2; ++i)
        m_view.SelectBox(roots[i], i > 0);
}

void CRelTreeView::BuildEmptyDiagram()
{
    BuildDiagramFromRoot(nullptr, nullptr, false, -1);
}

void CRelTreeView::RebuildDiagram()
{
    if (!CountTreeLayers())
        return;
    BuildGuard rebuilding(m_builder->m_rebuilding);
    const bool edited = m_edited;
    const QString typeName = m_customTypeName;
    const QString chartPath = m_chartPath;
    m_fullRepaint = true;
    // A rebuild replaces the trees only: the drawn items (text boxes, lines,
    // pictures, shapes, groups) are kept, those in front of the trees in
    // front of the new ones and those sent behind them behind, each side in
    // its order.
    std::vector<std::unique_ptr<CRtLayer>> itemsInFront, itemsBehind;
    {
        bool pastTrees = false;
        const int trees = CountTreeLayers();
        int treesSeen = 0;
        for (auto &layer : m_layers) {
            if (layer->Kind() == kLayerTreeGroup) {
                pastTrees = ++treesSeen == trees;
                continue;
            }
            (pastTrees ? itemsBehind : itemsInFront).push_back(std::move(layer));
        }
        std::erase_if(m_layers, [](const auto &layer) { return !layer; });
    }
    try {
        if (m_dnaLine && m_rootIndividual && !m_rootIndividual->IsDeleted()) {
            CIndRec *partner = m_dnaPartner && !m_dnaPartner->IsDeleted() ? m_dnaPartner : nullptr;
            m_builder->BuildDnaDiagram(m_dnaLine, m_rootIndividual, partner);
        } else if (IsProgenitorsDiagram()) {
            m_builder->CollectProgenitors();
        } else if (m_opts.special == 1 || m_opts.special == 3) {
            // Linked trees again from the root; a deleted root empties it.
            CIndRec *person = m_rootIndividual && !m_rootIndividual->IsDeleted() ? m_rootIndividual : nullptr;
            CFamRec *family = !person && m_rootFamily && !m_rootFamily->IsDeleted() ? m_rootFamily : nullptr;
            if (person || family)
                BuildMultiTreeDiagram(m_opts.special == 3 ? CRtMultiTreePlan::kAllRelativesPlus
                                                          : CRtMultiTreePlan::kEveryone,
                                      person, family);
            else
                ClearDiagram();
        } else if (m_builtFromCouple) {
            if (!m_rootFamily || m_rootFamily->IsDeleted())
                ClearDiagram();
            else
                BuildDiagramFromRootCouple(m_rootFamily, false, m_opts.contents);
        } else if (!m_rootIndividual || m_rootIndividual->IsDeleted()) {
            ClearDiagram();
        } else {
            CFamRec *family = m_rootFamily && !m_rootFamily->IsDeleted() ? m_rootFamily : nullptr;
            BuildDiagramFromRoot(m_rootIndividual, family, false, m_opts.contents);
        }
    } catch (...) {
    }
    m_layers.insert(m_layers.begin(), std::make_move_iterator(itemsInFront.begin()),
                    std::make_move_iterator(itemsInFront.end()));
    m_layers.insert(m_layers.end(), std::make_move_iterator(itemsBehind.begin()),
                    std::make_move_iterator(itemsBehind.end()));
    m_geometry->m_scrollDirty = true;
    InvalidateDiagram();
    m_customTypeName = typeName;
    m_chartPath = chartPath;
    m_edited = edited;
    emit titleChanged();
}

void CRelTreeView::ChangeSpouseDisplay(int mode)
{
    if (mode < 0 || mode > 2 || mode == m_opts.spouseOption)
        return;
    if (m_customTypeName.isEmpty())
        DefaultOptions().spouseOption = mode;
    // The built sets are converted in place; a failed conversion builds again.
    const int previous = m_opts.spouseOption;
    m_opts.spouseOption = mode;
    const QPoint scroll(m_geometry->m_scrollX, m_geometry->m_scrollY);
    if (!m_builder->ConvertSpouseDisplay(previous, mode))
        RebuildDiagram();
    m_geometry->m_scrollX = scroll.x();
    m_geometry->m_scrollY = scroll.y();
    m_geometry->m_scrollDirty = true;
    InvalidateDiagram();
}

void CRelTreeView::ToggleExpansionButtons()
{
    m_opts.showExpansionButtons = m_opts.showExpansionButtons ? 0 : 1;
    if (m_customTypeName.isEmpty())
        DefaultOptions().showExpansionButtons = m_opts.showExpansionButtons;
    m_geometry->m_scrollDirty = true;
    InvalidateDiagram();
}

// ---------------------------------------------------------------------------
// Selection

CRtNode *CRelTreeSelection::GetRootBox() const
{
    if (!m_view.m_mainTree || !m_view.m_mainTree->mainTree || m_view.m_builtFromCouple)
        return nullptr;
    return m_view.m_mainTree->mainTree->rootBox;
}

void CRelTreeView::SelectBox(CRtNode *box, bool add)
{
    m_selection->SelectBox(box, !add, true, true, add);
}

// ---------------------------------------------------------------------------
// Change broadcast

// --- refresh in place (records edited) ---
void CRelTreeBuilder::ItemsHearRecordsChanged()
{
    // The items compare with the root ids they were given; they are given
    // the new ones afterwards.
    for (const auto &l : m_view.m_layers)
        if (l->Kind() != kLayerTreeGroup)
            l->OnRecordsChanged();
    m_view.ItemCommands().AdoptItems();
    m_view.m_itemContext->relayout = false;
}

void CRelTreeBuilder::RemoveRootlessTrees()
{
    std::vector<CRtLayer *> gone;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup && static_cast<CRtTreeGroup *>(l.get())->IsRootMissing())
            gone.push_back(l.get());
    if (gone.empty())
        return;
    // A drag holds boxes: it ends with them.
    m_view.Drag().m_drag.reset();
    m_view.Drag().m_tracking = false;
    for (CRtLayer *l : gone)
        m_view.ItemCommands().DeleteLayer(l);
    if (m_view.CountTreeLayers() == 0) {
        m_relColumns.Clear();
        m_linkedType = 0;
        m_linkedKeys.clear();
    }
}

bool CRelTreeBuilder::RefreshTreesInPlace()
{
    // Boxes may go: nothing keeps a pointer to one across the refresh; the
    // selection is read back from the boxes' own selected bytes.
    m_view.Drag().m_drag.reset();
    m_view.Drag().m_tracking = false;
    m_view.Drag().m_fixedPointBox = nullptr;
    m_view.m_selBoxes.clear();
    bool ok = true;
    {
        RelTreeMeasurerScope scope(m_view.m_boxes.get());
        for (const auto &l : m_view.m_layers) {
            if (l->Kind() != kLayerTreeGroup)
                continue;
            auto *g = static_cast<CRtTreeGroup *>(l.get());
            // A group whose root went is not refreshed: the window builds
            // again, which removes it.
            if (g->IsRootMissing()) {
                ok = false;
                continue;
            }
            if (!g->RefreshMain() || g->refreshFailed || g->rebuildNeeded)
                ok = false;
        }
    }
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() != kLayerTreeGroup)
            continue;
        auto *g = static_cast<CRtTreeGroup *>(l.get());
        for (CRtTree *t : g->treeList)
            t->ForEachBox([&](CRtNode *b) {
                if (b->selected)
                    m_view.m_selBoxes.push_back(b);
            });
    }
    if (!ok)
        return false;
    m_view.BoxCommands().PruneSelection();
    m_view.RelayoutTrees();
    return PlaceLinkedTreesAgain();
}
bool CRelTreeBuilder::PlaceLinkedTreesAgain()
{
    if (!m_linkedType || m_view.m_dnaLine)
        return true;
    CIndRec *person = m_view.m_builtFromCouple ? nullptr : m_view.m_rootIndividual;
    CFamRec *family = m_view.m_builtFromCouple ? m_view.m_rootFamily : nullptr;
    if ((!person && !family) || (person && person->IsDeleted()) || (family && family->IsDeleted()))
        return false;
    CRtMultiTreePlan plan;
    bool ok = false;
    std::vector<CRtTreeGroup *> moved;
    try {
        if (plan.Plan(m_linkedType, person, family)) {
            std::vector<CRtLinkedTree *> roots;
            for (const auto &root : plan.roots)
                roots.push_back(root.get());
            // Back to front: the planned trees were there before any tree
            // added by hand, which goes in front.
            std::vector<CRtTreeGroup *> groups;
            for (auto it = m_view.m_layers.rbegin(); it != m_view.m_layers.rend(); ++it)
                if ((*it)->Kind() == kLayerTreeGroup)
                    groups.push_back(static_cast<CRtTreeGroup *>(it->get()));
            if (CRtLinkedTree::AttachGroups(roots, groups, m_linkedKeys)) {
                std::vector<QPoint> origins;
                for (const CRtTreeGroup *g : groups)
                    origins.push_back(g->GetOrigin());
                {
                    RelTreeMeasurerScope scope(m_view.m_boxes.get());
                    const int gapX = m_view.m_opts.Dim(kDimTreeGapX), gapY = m_view.m_opts.Dim(kDimTreeGapY);
                    plan.LayoutChildren(gapX, gapY);
                    if (m_linkedType == CRtMultiTreePlan::kEveryone)
                        plan.PlaceRoots(gapX, gapY);
                }
                for (size_t i = 0; i < groups.size(); ++i)
                    if (groups[i]->GetOrigin() != origins[i])
                        moved.push_back(groups[i]);
                ok = true;
            }
        }
    } catch (...) {
        ok = false;
    }
    plan.Free();
    if (!ok || moved.empty())
        return ok;
    // Only the trees that moved are laid out again at their new places (the
    // page-boundary pass looks at them all).
    if (m_view.Geometry().m_avoidPageBoundaries) {
        m_view.RelayoutTrees();
    } else {
        RelTreeMeasurerScope scope(m_view.m_boxes.get());
        for (CRtTreeGroup *g : moved)
            g->Relayout();
        RecalcRelColumns();
    }
    return true;
}
bool CRelTreeBuilder::ConvertSpouseDisplay(int from, int to)
{
    m_view.Drag().m_drag.reset();
    m_view.Drag().m_tracking = false;
    m_view.Drag().m_fixedPointBox = nullptr;
    m_view.m_selBoxes.clear();
    bool ok = m_view.CountTreeLayers() > 0;
    {
        RelTreeMeasurerScope scope(m_view.m_boxes.get());
        for (const auto &l : m_view.m_layers) {
            if (l->Kind() != kLayerTreeGroup)
                continue;
            auto *g = static_cast<CRtTreeGroup *>(l.get());
            g->ChangeSpouseOption(from, to);
            ok = ok && !g->refreshFailed;
        }
    }
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            for (CRtTree *t : static_cast<CRtTreeGroup *>(l.get())->treeList)
                t->ForEachBox([&](CRtNode *b) {
                    if (b->selected)
                        m_view.m_selBoxes.push_back(b);
                });
    if (!ok)
        return false;
    m_view.BoxCommands().PruneSelection();
    m_view.RelayoutTrees();
    return PlaceLinkedTreesAgain();
}
// --- end refresh in place ---

void CRelTreeView::OnUpdate(BroadcastHint hint, void *object)
{
    Q_UNUSED(object);
    if (m_inUpdate)
        return;
    BuildGuard updating(m_inUpdate);
    try {
        switch (hint) {
        case BroadcastHint::DataChanged: {
            // Deleted records are still readable now, not after the commit:
            // their duplicate groups go while they can be recognised.
            if (m_boxCommands->m_dupMap)
                m_boxCommands->m_dupMap->ClearBoxes(true);
            if (m_layers.empty())
                break;
            if (m_rootIndividual && m_rootIndividual->IsDeleted())
                m_rootIndividual = nullptr;
            if (m_rootFamily && m_rootFamily->IsDeleted())
                m_rootFamily = nullptr;
            if (m_dnaPartner && m_dnaPartner->IsDeleted())
                m_dnaPartner = nullptr;
            // The trees follow the records, with the same options, zoom and
            // scroll position: a tree whose root went is removed, the others
            // are refreshed (built again when that fails). What the user drew
            // stays whatever the diagram's root: the items only hear of the
            // change.
            const int zoom = m_geometry->m_zoom;
            const QPoint scroll(m_geometry->m_scrollX, m_geometry->m_scrollY);
            m_builder->ItemsHearRecordsChanged();
            m_builder->RemoveRootlessTrees();
            if (CountTreeLayers() > 0 && !m_builder->RefreshTreesInPlace()) {
                m_inUpdate = false;
                RebuildDiagram();
                m_inUpdate = true;
            }
            m_geometry->m_zoom = zoom;
            m_geometry->m_scrollX = scroll.x();
            m_geometry->m_scrollY = scroll.y();
            m_geometry->m_scrollDirty = true;
            InvalidateDiagram();
            emit titleChanged();
            break;
        }
        case BroadcastHint::ClearContents:
        case BroadcastHint::DataReloaded:
            m_builder->m_rebuilding = false;
            ClearDiagram();
            emit titleChanged();
            break;
        case BroadcastHint::PrinterChanged:
            m_fullRepaint = true;
            ComputePageMetrics();
            InvalidateDiagram();
            break;
        case BroadcastHint::Repaint:
            InvalidateDiagram();
            break;
        case BroadcastHint::DiagramTextChanged:
            m_inUpdate = false;
            OnOptionsChanged(1, false);
            m_inUpdate = true;
            break;
        default:
            break;
        }
    } catch (...) {
        ClearDiagram();
    }
}

// ---------------------------------------------------------------------------
// Titles

QString CRelTreeView::RootPersonName(const CIndRec &person, int size)
{
    // A person just added has no name yet: the title says so, as his box does.
    const QString name = person.GetPreferredName(size);
    return name.isEmpty() ? QStringLiteral("[unnamed person]") : name;
}

QString CRelTreeView::ShortTitle(bool locked) const
{
    if (!m_chartPath.isEmpty())
        return QFileInfo(m_chartPath).completeBaseName();
    QString title;
    if (m_dnaLine >= kDnaY && m_dnaLine <= kDnaAutosomal) {
        static const char *const lines[] = {"Shared Y Chromosome", "Shared Mitochondrial DNA",
                                            "Overlapping X Chromosome", "Shared Autosomal DNA"};
        title = QLatin1String(lines[m_dnaLine - 1]);
        // The X and autosomal lines are named after their starting person,
        // the Y and mitochondrial lines after the person they were asked for.
        const CIndRec *named = m_dnaLine == kDnaX || m_dnaLine == kDnaAutosomal ? m_rootIndividual : m_dnaPartner;
        if (named) {
            QString name = named->GetPreferredName(300);
            if (name.isEmpty())
                name = QStringLiteral("(unknown)");
            title += QStringLiteral(" with ") + name;
        }
        return title;
    }
    if (!m_layers.empty() || m_builtKind >= 0) {
        bool fromTypeName = false;
        if (!m_customTypeName.isEmpty()) {
            title = m_customTypeName;
            fromTypeName = true;
        } else if (m_opts.special == 1) {
            title = QStringLiteral("Everyone Diagram");
        } else if (m_opts.special == 2) {
            title = QStringLiteral("Fan Chart");
        } else if (m_opts.special == 4) {
            title = QStringLiteral("Pedigree Chart");
        } else if (m_opts.special == 3) {
            title = QStringLiteral("All Relatives Plus");
        } else if (m_mainTree || m_builtKind >= 0) {
            switch (m_mainTree ? m_mainTree->kind : m_builtKind) {
            case kKindAllRelatives: title = QStringLiteral("Relatives of "); break;
            case kKindBoth: title = QStringLiteral("Ancestors and Descendants of "); break;
            case kKindDescendants: title = QStringLiteral("Descendants of "); break;
            default: title = QStringLiteral("Ancestors of "); break;
            }
        } else {
            title = QStringLiteral("Diagram Window");
        }
        // The root is named whenever there is a tree: also the first tree
        // added to a diagram built empty.
        if (m_opts.special == 0 && (m_mainTree || m_builtKind >= 0)) {
            QString name;
            if (m_builtFromCouple) {
                if (m_rootFamily)
                    m_rootFamily->GetCoupleText(name, false);
                else
                    name = QStringLiteral("<none>");
            } else if (m_rootIndividual) {
                name = RootPersonName(*m_rootIndividual, 300);
            } else {
                name = QStringLiteral("<none>");
            }
            if (fromTypeName && !name.isEmpty())
                title += QStringLiteral(" - ");
            if (fromTypeName || !title.endsWith(QLatin1String("Window")))
                title += name;
        }
    } else {
        title = QStringLiteral("Diagram Window");
    }
    if (locked)
        title += QStringLiteral(" (LOCKED)");
    return title;
}

QString CRelTreeView::LongTitle(bool locked) const
{
    return ShortTitle(locked) + QStringLiteral(" - Diagram Window");
}

QString CRelTreeView::TypeCaption() const
{
    if (!m_chartPath.isEmpty())
        return QFileInfo(m_chartPath).completeBaseName();
    QString caption;
    if (m_dnaLine && !m_layers.empty())
        return ShortTitle();
    if (!m_layers.empty()) {
        switch (m_opts.special) {
        case 1: caption = QStringLiteral("Everyone"); break;
        case 2: caption = QStringLiteral("Fan Chart"); break;
        case 4: caption = QStringLiteral("Pedigree Chart"); break;
        case 3: caption = QStringLiteral("All Relatives Plus"); break;
        default:
            if (m_rootIndividual) {
                caption = RootPersonName(*m_rootIndividual, 512);
            } else if (m_rootFamily) {
                m_rootFamily->GetCoupleText(caption, false);
            }
        }
    }
    return caption.isEmpty() ? QStringLiteral("Diagram") : caption;
}

// ---------------------------------------------------------------------------
// Keys of the view itself

bool CRelTreeView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && (m_selection->m_toolMode != kToolNormal || m_dragging->m_drag || m_itemCommands->m_draw)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CRelTreeView::keyPressEvent(QKeyEvent *event)
{
    if (m_selection->OnKeyDown(event))
        return;
    switch (event->key()) {
    case Qt::Key_Plus:
        ZoomIn();
        return;
    case Qt::Key_Minus:
        ZoomOut();
        return;
    case Qt::Key_L:
        if (event->modifiers() & Qt::ControlModifier) {
            ZoomIn();
            return;
        }
        break;
    case Qt::Key_K:
        if (event->modifiers() & Qt::ControlModifier) {
            ZoomOut();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

CRelTreeBuilder::CRelTreeBuilder(CRelTreeView &view) : m_view(view) {}

CRelTreeBuilder::~CRelTreeBuilder() = default;

void CRelTreeView::SetBuildProgress(CUtProgressSink *sink)
{
    m_builder->m_buildProgress = sink;
}

bool CRelTreeView::BuildWasCancelled() const
{
    return m_builder->m_buildCancelled;
}

const CRtRelColumns &CRelTreeView::RelColumns() const
{
    return m_builder->m_relColumns;
}

const RtPrinterPage &CRelTreeView::PrinterPage() const
{
    return m_geometry->m_printerPage;
}

int CRelTreeView::PageLogWidth() const
{
    return m_geometry->m_pageLogW;
}

int CRelTreeView::PageScreenWidth() const
{
    return m_geometry->m_pageScreenW;
}

int CRelTreeView::PageScreenHeight() const
{
    return m_geometry->m_pageScreenH;
}

int CRelTreeView::Zoom() const
{
    return m_geometry->m_zoom;
}

void CRelTreeView::ZoomIn()
{
    m_geometry->ZoomBy(-1, false);
}

void CRelTreeView::ZoomOut()
{
    m_geometry->ZoomBy(1, false);
}

void CRelTreeView::Zoom100()
{
    m_geometry->ZoomBy(0, true);
}

bool CRelTreeView::PageBoundariesShown() const
{
    return m_geometry->m_showPageBoundaries;
}

bool CRelTreeView::AvoidsPageBoundaries() const
{
    return m_geometry->m_avoidPageBoundaries;
}

int CRelTreeView::UniformRowHeight() const
{
    return m_boxCommands->m_uniformRowHeight;
}

int CRelTreeView::ToolMode() const
{
    return m_selection->m_toolMode;
}

int CRelTreeView::GetMoveMode() const
{
    return m_dragging->m_moveMode;
}

std::vector<CRtRoute> &CRelTreeView::Routes()
{
    return m_paths->m_routes;
}
