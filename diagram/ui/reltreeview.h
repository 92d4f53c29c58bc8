#pragma once

// CRelTreeView: the Diagram Window's view. It owns one diagram: its options,
// its text scheme and person boxes, and its ordered list of layers (tree
// layers built by the diagram engine, front-most first). It builds diagrams
// from a root person or couple, maps diagram units onto the screen (zoom and
// scroll), paints the diagram with its background, page grid and page
// numbers, and prints the pages of its page grid.
//
// Diagram coordinates are integers in logical units ("Dgm Logical DPI" per
// inch), y growing upward. 100% zoom shows a printed page at its paper size:
// the zoom is a number of logical units added to the page width mapped onto
// the page's screen width (negative magnifies, positive shrinks).
//
// The application's sub-view (app/) wraps this widget, hands it the printer
// page and passes on commands and the change broadcast. User-interface
// thread only.

#include "core/broadcasthint.h"
#include "diagram/engine/rtdups.h"
#include "diagram/engine/rtlinked.h"
#include "diagram/engine/rtrelcolumns.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/textschemes/texttemplate.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class CUtProgressSink;
class CFamRec;
class CIndRec;
struct RtExportRequest;
class CRecordNode;
class CRtLayer;
class CRtLayerList;
class CRelPath;
struct CRTypeStep;
class CRtNode;
class CRtPersonBoxes;
class CQkLanguage;
class CRtSet;
struct CRtFanSettings;
struct CRtPedigreeSettings;
class CTreeDraw;
class CBoxFeaturesDlg;
class CTO_AccentSet;
class CUtStdioFile;
class QPen;
struct CRtHitInfo;
class QPainter;
class QMenu;
class QTimer;

// A printer's page in its own pixels: what the page metrics are made from.
struct RtPrinterPage
{
    int dpiX = 300, dpiY = 300;   // printer pixels per inch
    int horzRes = 0, vertRes = 0; // printable area (HORZRES, VERTRES)
    int physW = 0, physH = 0;     // whole sheet (PHYSICALWIDTH, PHYSICALHEIGHT)
    int offX = 0, offY = 0;       // printable area's offset on the sheet
    int mmW = 0, mmH = 0;         // printable area in millimetres (HORZSIZE, VERTSIZE)

    bool IsValid() const { return horzRes > 0 && vertRes > 0 && dpiX > 0 && dpiY > 0; }
    // The page of a layout at a resolution; the layout's margins are the
    // printer's unprintable edges.
    static RtPrinterPage FromLayout(const QPageLayout &layout, int dpi);
};

// The diagram's printable area inside its margins, in printer pixels.
struct RtPrintableArea
{
    int width = 0, height = 0, x = 0, y = 0;
};

// Multiply then divide, rounded to nearest (as the layout's measures are
// scaled everywhere); 0 for a zero divisor.
int RtMulDiv(int a, int b, int c);

// A tree added to the diagram (Insert into Diagram > ... Tree...).
struct CRtAddTreeRequest
{
    int kind = 3;   // 0 ancestors, 1 descendants, 2 both, 3 all relatives
    CIndRec *person = nullptr;   // the root person, or null for a couple root
    CFamRec *family = nullptr;   // the person's parent family, or the root couple
    int orientation = 0;
    int alignment = 0;           // the alignment list's entry
    bool countDownFromEach = false;
    int up = 1000, down = 1000;  // 1000 all
};

class CRelTreeView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CRelTreeView(QWidget *parent = nullptr);
    ~CRelTreeView() override;

    // ---- the diagram ----
    const CTreeOpts &Options() const { return m_opts; }
    CTreeOpts &Options() { return m_opts; }
    // The application's default diagram options (copied into new diagrams).
    static CTreeOpts &DefaultOptions();
    int LogicalDpi() const { return m_logicalDpi; }
    // A new granularity (logical units per inch) for the next rebuild.
    void SetLogicalDpi(int dpi)
    {
        m_logicalDpi = dpi > 0 ? dpi : 300;
        UpdatePageMetrics();
    }
    CRtTreeGroup *MainTree() const { return m_mainTree; }
    CIndRec *RootIndividual() const { return m_rootIndividual; }
    CFamRec *RootFamily() const { return m_rootFamily; }
    int CountLayers() const { return int(m_layers.size()); }
    // What an empty window says to do (drawn in its middle); empty while it
    // shows a diagram or drawn items.
    QString EmptyHintText() const;
    int CountTreeLayers() const;
    // Layer at an index from the front (0 = front-most, drawn last).
    CRtLayer *GetLayerAt(int index) const;
    bool IsEdited() const { return m_edited; }
    // The language variant file the boxes' text scheme was read from (empty:
    // the scheme of the program's list).
    const QString &SchemeVariantPath() const { return m_schemeVariant; }
    bool IsWindowReady() const { return m_windowReady; }

    // One tree from a person (kind 0-3; -1: an empty diagram). Quick
    // generations: two rows up for ancestors (else one) and one down, with
    // spouses in their own boxes. False (with the message shown) on failure.
    bool BuildDiagramFromRoot(CIndRec *person, CFamRec *parentFamily, bool selectRoot, int kind,
                              bool quickGenerations = false);
    // One tree from a couple.
    bool BuildDiagramFromRootCouple(CFamRec *family, bool selectRoot, int kind, bool quickGenerations = false);
    void BuildEmptyDiagram();
    // Linked all-relatives trees: type 1 one linked tree per group of
    // connected people, the root's group first and the others in rows below
    // it (Everyone); type 4 the linked trees of the root alone (all relatives
    // plus indirect relatives). False when nothing was built (an Everyone
    // diagram without a person to start from says so).
    bool BuildMultiTreeDiagram(int type, CIndRec *person, CFamRec *family);
    // Everyone as descendant trees: one per progenitor of the project
    // (RtProgenitors), built by BuildDiagramFromRecordList.
    bool CollectProgenitors();
    // One descendant tree per listed person, and per listed family from its
    // first child; the trees largest first, each centred under the one
    // before. A tree that cannot be built is left out; false when none was
    // built (the diagram is then empty).
    bool BuildDiagramFromRecordList(const std::vector<CIndRec *> &persons, const std::vector<CFamRec *> &families);
    // Whether the trees are an Everyone diagram of descendant trees.
    bool IsProgenitorsDiagram() const { return m_opts.special == 1 && m_opts.contents == kKindDescendants; }
    // The progress window of the next linked-tree builds (null: none; not
    // owned): planning, tree building and layout step it, and its Cancel
    // stops the build, which then leaves an empty diagram, shows no message
    // and sets BuildWasCancelled.
    void SetBuildProgress(CUtProgressSink *sink) { m_buildProgress = sink; }
    bool BuildWasCancelled() const { return m_buildCancelled; }
    // A DNA line from a starting person (1 shared Y chromosome, 2 shared
    // mitochondrial DNA, 3 overlapping X chromosome, 4 shared autosomal
    // DNA): the person's tree with the boxes of those who cannot share that
    // DNA hidden, boxes marked by the DNA feature preset. False when nothing
    // was built. With a partner (the person the Y-chromosome or
    // mitochondrial line was asked for, whose line starts at `person`), the
    // diagram is titled with him and his box is brought into view.
    bool BuildDnaDiagram(int line, CIndRec *person, CIndRec *partner = nullptr);
    CIndRec *DnaPartner() const { return m_dnaPartner; }
    // The Y-chromosome or mitochondrial line of a person as View > Charts
    // opens it: from the start of his line (RtDnaLineStart), with him as
    // the partner; the other lines from the person.
    bool BuildDnaDiagramFor(int line, CIndRec *person);
    int DnaLine() const { return m_dnaLine; }
    // The trees again with the current options (roots that were deleted
    // empty the diagram); the change flag keeps its value.
    void RebuildDiagram();
    // Spouse display 0 no spouse information, 1 one box per marriage, 2
    // spouses in their own boxes.
    void ChangeSpouseDisplay(int mode);
    // Save Current Diagram Options: every section of this diagram's options
    // becomes the default of new diagrams (autosized, at 100%). False without
    // layers or when the profile cannot be written.
    bool SaveOptionsAsDefaults();
    // Restore Installation Defaults...: after the warning (a stronger one for
    // a chart) the built-in options and a rebuilt tree; then asks whether new
    // diagrams should start from them too. False when cancelled.
    bool RestoreInstallationDefaults();
    // "Show Expansion Buttons" on or off (also the default of new working
    // diagrams unless the diagram came from a diagram type).
    void ToggleExpansionButtons();
    // Empties the diagram and resets the view state.
    void ClearDiagram();

    // Options applied: text scheme, derived dimensions, fonts.
    void ApplyOptions();
    // The options changed (a section, 0 all): re-measured, re-laid out,
    // zoom percentage kept.
    void OnOptionsChanged(int section, bool noRedraw);
    void RemeasureBoxes();
    // The duplicate pass, every tree group laid out, the relationship
    // columns and the page-boundary pass. `layOut` false: the groups are
    // known to be laid out where they stand (just built, or moved laid out)
    // and are laid out again only for the page-boundary pass.
    void RelayoutTrees(bool layOut = true);
    // Whether the trees are kept off the page edges (the option, with a page
    // size), and the pass that moves them off (across, then down).
    bool AvoidsPageEdges() const;
    void AvoidPageEdges();
    // Every tree group laid out again where it stands.
    void RelayoutGroups();
    // Pictures the background loader brought since the last call go into
    // their boxes: drawn again, or measured and laid out again when a size
    // changed (a timer calls it shortly after pictures arrive). Returns what
    // happened: 0 nothing, 1 drawn again, 2 laid out again.
    int ApplyArrivedPictures();
    // Pictures of shown boxes asked for and not arrived yet.
    bool PicturesLoading() const;
    // The label of the diagram's own language ("ENG → DEU"): what the
    // language pane shows while the window is active; empty when the
    // diagram has no language pack.
    QString LanguageLabel() const;
    // Box pictures load in phases: the pictures asked for while measuring
    // and drawing wait until this lets them go to the loader: the root
    // boxes' first, then (with `all`) those of the boxes in sight, then
    // every other. Without `all` the rest follows once the events waiting
    // now are done (a build scrolls to its root after laying out).
    void ReleaseHeldPictures(bool all);
    // Tells picturesLoadingChanged when that changed since last told.
    void NotePicturesLoading();
    CRtPersonBoxes *PersonBoxes() const { return m_boxes.get(); }
    bool FullRelayout();
    // The relationship columns again from the main tree's rows and the
    // diagram's extent (after every layout; "Relationship Descriptions").
    void RecalcRelColumns();
    const CRtRelColumns &RelColumns() const { return m_relColumns; }
    void InvalidateDiagram();

    // ---- change broadcast ----
    void OnUpdate(BroadcastHint hint, void *object);

    // ---- titles ----
    QString ShortTitle(bool locked = false) const;
    QString LongTitle(bool locked = false) const;
    // The root person's name in titles and captions ("[unnamed person]"
    // for someone without a name).
    static QString RootPersonName(const CIndRec &person, int size);
    QString TypeCaption() const;

    // ---- pages for books and reports (reltreebookpages.cpp) ----
    // The page metrics of a book's page: a printable area of pw x ph pixels
    // at dpiX x dpiY (mmW x mmH millimetres); the diagram's scaling applies.
    void PrepareBookPage(int pw, int ph, int mmW, int mmH, int dpiX, int dpiY);
    // Where page k's centre lies in the diagram (the origin for a negative
    // page): the grid's top-left corner plus the page's column and row.
    QPoint BookPageCentre(int page) const;
    // Draws page k with the print options into a painter whose device area
    // of width x height the page fills.
    void DrawPageForBook(QPainter &painter, int width, int height, int page);
    // Page k as a picture of pw x ph pixels with the resolution dpiX x dpiY:
    // format 3 a JPEG file (quality 90), 8 a PNG file; other formats write
    // nothing. False without layers, for a page past the grid, when the
    // picture cannot be made or its file cannot be written; *failed is set
    // when drawing failed (a caller may free resources and try again).
    bool SavePageAsImage(int format, const QString &path, int pw, int ph, int mmW, int mmH, int dpiX, int dpiY,
                         int page, bool *failed);
    // Pedigree charts: the window emptied, then chart 1 of the settings'
    // root and its continuation charts with the given diagram options
    // (reltreecharts.cpp). False when no chart could be made.
    bool BuildPedigreeCharts(const CRtPedigreeSettings &settings, const CTreeOpts &options);
    // A fan chart: into an emptied window with default options, or added to
    // what the window shows (keepExisting; its root, options and kind kept).
    bool BuildFanChart(const CRtFanSettings &settings, bool keepExisting);

    // ---- selection (the root box after a build) ----
    CRtNode *CurrentBox() const { return m_selBoxes.empty() ? nullptr : m_selBoxes.front(); }
    void SelectBox(CRtNode *box, bool add);
    CRtNode *GetRootBox() const;

    // ---- page metrics and the page grid ----
    void SetPrinterPage(const RtPrinterPage &page);
    const RtPrinterPage &PrinterPage() const { return m_printerPage; }
    RtPrintableArea GetPrintableArea(const RtPrinterPage &page, bool applyMargins) const;
    void ComputePageMetrics();
    void UpdatePageMetrics();
    int PageLogWidth() const { return m_pageLogW; }
    int PageLogHeight() const { return m_pageLogH; }
    int PageScreenWidth() const { return m_pageScreenW; }
    int PageScreenHeight() const { return m_pageScreenH; }
    const RtPrintableArea &Printable() const { return m_printable; }
    // The union of the layers' rectangles (y up); empty without layers.
    RtRect GetDiagramExtent(bool withDrawnItems = true, bool ignoreButtonRoom = false) const;
    // Grid corner (top-left, logical units), rows and columns (each >= 1).
    void GetPageGrid(QPoint *topLeft, int *rows, int *columns) const;
    // Page k (0-based, row by row from the top) or -1 for the whole grid;
    // empty (all zero) for an index past the grid.
    RtRect GetPageRect(int page) const;
    int PageCount() const;
    void CentrePageGrid();

    // ---- screen mapping, zoom and scrolling ----
    int Zoom() const { return m_zoom; }
    int GetMinZoom() const;
    void SetZoomValue(int value);
    // Steps (not absolute) or a zoom value (absolute).
    void ZoomBy(int amount, bool absolute, bool redrawNow = true);
    int GetZoomPercent() const;
    void SetZoomPercent(int percent, bool redrawNow = true);
    void ZoomIn() { ZoomBy(-1, false); }
    void ZoomOut() { ZoomBy(1, false); }
    void Zoom100() { ZoomBy(0, true); }
    int MinZoomStep() const { return m_minZoomStep; }
    QPoint ScrollPosition() const { return {m_scrollX, m_scrollY}; }
    // Puts the logical point (x, y) at the client point (cx, cy); axes 1
    // both, 2 vertical only, 3 horizontal only.
    void ScrollPointTo(int x, int y, int cx, int cy, bool invalidate, int axes = 1);
    void CentreOnRoot(bool exact);
    void ViewWholeDiagram();
    // Zooms and scrolls so that a logical rectangle fills the client area.
    void ZoomToRect(const RtRect &rect);
    void UpdateScrollRanges();
    // Scrolls by device pixels (what the scroll bars and Ctrl+wheel do).
    void ScrollBy(int dx, int dy);
    // Logical point to client pixels and back.
    QPointF LogicalToClient(QPointF logical) const;
    QPointF ClientToLogical(QPointF client) const;
    // The client size the mapping uses.
    QSize ClientSize() const;

    // Generation stripes closer than two device pixels are drawn through a
    // strip stretched over the window (on, the default) or one by one across
    // it (off: what a drawing test compares the strip with).
    void SetStripeStrips(bool on) { m_stripeStrips = on; }

    // ---- page boundaries ----
    bool PageBoundariesShown() const { return m_showPageBoundaries; }
    bool PageNumbersShown() const { return m_showPageNumbers; }
    // Hidden -> shown with numbers -> hidden.
    void ToggleShowPageBoundaries();
    void SetShowPageBoundaries(bool boundaries, bool numbers);
    // "Avoid Page Boundaries": every layout ends by moving boxes off the
    // page grid's edges, keeping the edge gaps.
    bool AvoidsPageBoundaries() const { return m_avoidPageBoundaries; }
    void SetAvoidPageBoundaries(bool avoid);

    // ---- painting and printing ----
    // Draws the diagram into a painter prepared for the screen mapping (y
    // down, one painter unit per device pixel); the clip in logical units.
    void RenderScreen(QPainter &painter, const QRect &deviceClip, bool drawBackground);
    // Draws page k (or -1: the whole grid) into the printable area of a
    // printer page whose painter origin is at the area's origin (device
    // pixels `area`); margins and the page grid map as the printer would.
    void PrintGridPage(QPainter &painter, const QRect &area, int page, int deviceDpiX, int deviceDpiY);
    // The picture of Copy Diagram... and Save Diagram As (diagramexport.cpp):
    // null with the reason in *error when there is none or it is too large.
    QImage RenderExportPicture(const RtExportRequest &request, QString *error = nullptr);
    // The same picture painted into a device made for its size in pixels
    // (a metafile or a vector drawing); limitPixels refuses what a bitmap
    // could not hold. False with the reason in *error.
    bool RenderExport(const RtExportRequest &request, bool limitPixels,
                      const std::function<QPaintDevice *(const QSize &)> &device, QString *error = nullptr);
    // The diagram's extent (drawn items and relationship labels included)
    // and its printed width and height in thousandths of an inch at the
    // print scale (reltreepdf.cpp); false without a diagram or page metrics.
    bool GetPrintedDiagramSize(RtRect *extent, int *width, int *height);
    // One PDF page sized to the printed diagram plus the margins (top, left,
    // bottom, right in thousandths of an inch; each side at most 3250 mm),
    // written over the path only once complete; false with the reason.
    bool WriteOnePagePdf(const QString &path, const int margins[4], QString *error = nullptr);
    bool IsPrinting() const { return m_printing; }
    // The background picture changed: loaded again on the next paint.
    void OnBackgroundChanged();
    // The faded background picture (null without one); loads it once.
    const QImage &BackgroundPicture();
    // Copies of the background picture scaled to a size in device pixels,
    // made once for each size and kept while the picture and the zoom stay
    // (a tiled background asks for one size for all its tiles).
    // ScaledBackgroundCount: copies kept; BackgroundScalings: copies made
    // since the view was made.
    int ScaledBackgroundCount() const { return int(m_scaledBackgrounds.size()); }
    int BackgroundScalings() const { return m_backgroundScalings; }
    void ForgetScaledBackgrounds() { m_scaledBackgrounds.clear(); }

    // Screen paints of a big diagram draw it in slices of about `ms`
    // milliseconds into a picture of the window, one slice per event-loop
    // turn, so that a zoom key (Ctrl+K, Ctrl+L, keypad plus or minus) ends
    // the pass at once; 0 draws every paint whole (reltreeslices.cpp). A
    // slice also ends after `maxUnits` sets or ancestor boxes (0: no limit).
    // Turning slices off ends a pass under way where it stands.
    void SetScreenSliceBudget(int ms, int maxUnits = 0);
    // Diagrams with fewer drawing units than this are drawn whole.
    void SetScreenSliceMinimum(int units) { m_sliceMinUnits = units; }
    bool ScreenPassPending() const;
    // Slices drawn by the last screen pass, and whether a key ended it.
    int ScreenPassSlices() const;
    bool ScreenPassAbandoned() const;

    // Wheel: notches accumulate; Ctrl scrolls.
    void WheelAt(QPoint clientPoint, int delta, bool ctrl);

signals:
    // The title or the status changed (the frame rewrites them).
    void titleChanged();
    void zoomChanged(int percent);
    // Box pictures began or finished loading in the background (the size
    // pane says "Loading..." meanwhile).
    void picturesLoadingChanged(bool loading);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Esc is the view's while a tool or a drag is on (it leaves them), not
    // the frame's short-cut.
    bool event(QEvent *event) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct BuildGuard;
    struct ScreenPass;
    // Paints through a sliced pass; false when the diagram is drawn whole.
    bool PaintSliced(QPainter &painter);
    void RunScreenSlice();
    void EndScreenPass();
    void ComputeDerivedDimensions();
    void LinkLayerFront(std::unique_ptr<CRtLayer> layer);
    void DeleteAllLayers();
    // `laidOut`: every group is laid out where it stands (see RelayoutTrees).
    bool FinishBuild(bool selectRoot, bool coupleRoot, bool laidOut = false);
    // Selects the main tree's root box alone, or the root couple's two boxes.
    void SelectRootBoxes(bool coupleRoot);
    void BuildFailed();
    // The linked trees of BuildMultiTreeDiagram, planned, built, laid out
    // and placed, before the final steps every build shares.
    bool BuildLinkedTrees(int type, CIndRec *person, CFamRec *family);
    // The options of a build applied: 100% unless rebuilding, page metrics, zoom.
    void ApplyBuildOptions();
    // The trees of a record-list build each under the one before.
    void StackTreeLayers();
    // Builds the main tree group with build (which sets the root and runs the
    // engine) and links it in front; on failure or an exception the diagram is
    // cleared and the failure shown.
    // Start of a build: a fresh diagram with default options, or (rebuilding)
    // the current options with the layers dropped.
    void ResetForBuild();
    // The build's options for the kind (negative: an empty all-relatives
    // diagram) and root (person or couple), then the page metrics and zoom.
    void SetBuildOptions(int kind, bool quickGenerations, bool coupleRoot);
    // The detail level (logical units per inch) a build starts with: the
    // preference's, and, unless the diagram is being rebuilt, an offer to go
    // back to the usual 300 when the preference asks for it.
    void CheckLogicalDpi();
    bool BuildMainTree(const std::function<bool(CRtTreeGroup &)> &build);
    void GetWindowExtents(int *x, int *y) const;     // y negative
    void GetViewportExtents(int *x, int *y) const;
    void PrepareScreenPainter(QPainter &painter) const;
    void DrawDiagram(QPainter &painter, const QRect &logicalClip, bool screen);
    void DrawBackground(QPainter &painter, const QRect &logicalClip, bool screen);
    void DrawGenerationStripes(QPainter &painter, const QRect &area, bool fill, bool lines, bool changesOnly);
    void FillSplitBackground(QPainter &painter, const QRect &area, bool screen);
    void DrawPageLines(QPainter &painter, const QRect &logicalClip, bool inner);
    void DrawPageNumbers(QPainter &painter);
    void DrawBackgroundPictures(QPainter &painter, const QRect &area);
    void DrawBackgroundPictureOnPage(QPainter &painter, const QRect &page, const QSizeF &natural, const QRect &area);
    // The picture drawn into target (logical units) from a scaled copy, or
    // repeated from the grid's corner over visible when tiled; false when
    // the painter cannot take a copy (not a bitmap, turned, or too big a
    // copy) and the caller draws the picture itself.
    bool DrawScaledBackground(QPainter &painter, const QRectF &target, const QRectF *visible);
    const QImage &ScaledBackground(const QSize &pixels);
    void DrawSelection(QPainter &painter);
    QRect PainterRect(const RtRect &r) const { return QRect(r.left, -r.top, r.Width(), r.Height()); }
    bool SyncScrollBars();

    // The diagram.
    CTreeOpts m_opts;
    CTextTemplate m_scheme;
    std::unique_ptr<CRtPersonBoxes> m_boxes;
    // The diagram's language engine (its "Language Id"), ended and deleted
    // with the view or the next options.
    struct LanguageEnd
    {
        void operator()(CQkLanguage *language) const;
    };
    std::unique_ptr<CQkLanguage, LanguageEnd> m_language;
    QTimer *m_pictureTimer = nullptr;   // child: gathers arrived pictures
    bool m_pictureReleasePosted = false;   // the rest of the held pictures follows shortly
    // Holds no layers: the drawn items point at it (as their owner) for the
    // diagram's root, which texts without a base person of their own show.
    // Declared before the layers so that it outlives them.
    std::unique_ptr<CRtLayerList> m_itemContext;
    std::vector<std::unique_ptr<CRtLayer>> m_layers;   // owned, front-most first
    CRtTreeGroup *m_mainTree = nullptr;                // in m_layers
    CRtRelColumns m_relColumns;                        // the labelled rows beside the diagram
    int m_dnaLine = 0;                                 // the DNA line shown (RtDnaLine), 0 none
    CIndRec *m_dnaPartner = nullptr;                   // the Y or mitochondrial line's asked-for person
    int m_linkedType = 0;                              // linked trees built (CRtMultiTreePlan type), 0 none
    std::vector<RtLinkedKey> m_linkedKeys;             // the roots they were planned from, sorted
    CIndRec *m_rootIndividual = nullptr;               // not owned
    CFamRec *m_rootFamily = nullptr;                   // not owned
    std::vector<CRtNode *> m_selBoxes;                 // most recent first; not owned
    int m_logicalDpi = 300;
    int m_builtKind = -1;        // kind of the last build (-1 none)
    bool m_builtFromCouple = false;
    QString m_customTypeName;
    QString m_chartPath;
    bool m_edited = false;
    QString m_schemeVariant;
    // The start and end that pedigree and fan chart builds share: options
    // applied, page metrics and zoom; then the title, centring and repaint.
    void PrepareChartBuild(CIndRec *root);
    void ShowBuiltChart(bool wholeDiagram);
    bool m_branchesToggled = false;
    bool m_building = false;
    CUtProgressSink *m_buildProgress = nullptr;   // not owned
    bool m_buildCancelled = false;
    bool m_rebuilding = false;
    bool m_inUpdate = false;
    bool m_windowReady = false;
    bool m_printing = false;
    bool m_repaintAfterPrint = false;
    bool m_fullRepaint = false;
    bool m_drawing = false;

    // Page metrics.
    RtPrinterPage m_printerPage;
    RtPrintableArea m_printable;
    int m_printerDpiY = 0, m_pageMmW = 0, m_pageMmH = 0;
    int m_pageScreenW = 0, m_pageScreenH = 0;
    int m_pageLogW0 = 0, m_pageLogH0 = 0, m_pageLogW = 0, m_pageLogH = 0;

    // Zoom and scrolling.
    int m_zoom = 0;
    int m_minZoomStep = 1;
    int m_scrollX = 0, m_scrollY = 0;
    int m_hMin = 0, m_hMax = 0, m_vMin = 0, m_vMax = 0;
    bool m_scrollDirty = true;
    bool m_syncingBars = false;
    int m_wheelRemainder = 0;
    bool m_showPageBoundaries = false, m_showPageNumbers = false;
    bool m_stripeStrips = true;
    bool m_avoidPageBoundaries = false;
    bool m_pageLinesAllowed = true;

    // The screen pass drawn in slices (null when none).
    std::unique_ptr<ScreenPass> m_pass;
    int m_sliceBudgetMs = 40;
    int m_sliceMinUnits = 400;
    int m_sliceMaxUnits = 0;
    int m_lastPassSlices = 0;
    bool m_lastPassAbandoned = false;

    // Background picture.
    QImage m_background;
    bool m_backgroundTried = false;
    struct ScaledBackgroundCopy
    {
        QSize pixels;
        QImage image;
    };
    std::vector<ScaledBackgroundCopy> m_scaledBackgrounds;   // newest last, a few at most
    int m_backgroundScalings = 0;

    // Box and branch commands, drawing and engine services
    // (reltreecommands.cpp, reltreehost.cpp, the box-state marks in
    // reltreepaint.cpp).
public:
    // The box commands of the Diagram menu by command id: runs one (true
    // when the id is one of them) and gives its state (enabled, checked and,
    // when it changes, the menu text).
    bool OnBoxCommand(int id);
    bool OnUpdateBoxCommand(int id, bool *enabled, bool *checked, QString *text);
    static bool IsBoxCommand(int id);
    static std::vector<int> BoxCommands();

    // True when "Show expansion buttons" is on, or after the user let it be
    // switched on.
    bool EnsureExpansionButtons();
    // Opens or closes the branch of a box (its own expansion box).
    void ToggleBranch(CRtNode *box);
    void RebuildAllRows();
    void BringBoxIntoView(const CRtNode *box, bool centre);
    // A diagram rectangle (y up) scrolled into the client area less a
    // margin of two handles, or centred.
    void BringRectIntoView(const RtRect &rect, bool centre);
    void MakeSelectedBoxesSameSize(bool height, bool largest);
    // The orientation box sizes follow: the trees' own when they agree,
    // else (mixed, or no tree) the options'.
    void ChooseSizingOrientation(bool *vertical, bool *mixed) const;
    void ChangeFlagsOnAllBoxes(quint32 bits, bool set,
                               const std::unordered_set<const CRecordNode *> *records = nullptr);
    // Moves a child's link in its parents' family before the other set's
    // child (to the end without one); reason 0 error, 1 and 2 the family
    // cannot be told from the diagram.
    bool MoveSiblingSet(CRtSet *set, CRtSet *other, int *reason);
    // Moves the spouse family of a partner box before the other's family
    // in the person's record (to the end without one).
    void MoveSpouse(CRtNode *box, CRtNode *other);
    // The shared copy of a feature set that equals the given one (made, and
    // prepared for this view, when there is none), its count raised for the
    // box that takes it; ReleaseOverrideSet lowers it and frees the set at
    // zero.
    const CTO_AccentSet *InternOverrideSet(const CTO_AccentSet &set);
    void ReleaseOverrideSet(const CTO_AccentSet *set);
    int CountOverrideSets() const { return int(m_overrideSets.size()); }
    // Format... with boxes selected: the box features dialog filled from the
    // selected boxes (groups they disagree on mixed), then applied to them.
    void OverrideBoxFeatures();
    void FillOverrideDialog(CBoxFeaturesDlg &dlg) const;
    void ApplyOverrideDialog(const CBoxFeaturesDlg &dlg);
    // What emptying the diagram resets of this block's state.
    void ClearBoxCommandState();
    // Set/Clear Marks using Query: the query dialog, then the marks of the
    // boxes whose records the query found (the others cleared first when
    // asked; the marked boxes selected when asked).
    void MarksUsingQuery();
    void ApplyQueryMarks(const std::unordered_set<const CRecordNode *> &records, bool mark, bool clearFirst,
                         bool selectMarked);
    // Choose Colours: the colour chooser on the diagram's twelve colours,
    // previewed as they change; "Save Options" (on when the diagram is not
    // of a custom type) makes them the default colours of new diagrams.
    void ChooseColours();
    bool HasTreeLayer() const { return CountTreeLayers() > 0; }
    bool HasSeveralTrees() const { return CountTreeLayers() > 1; }
    CRtLayer *FindLayerOfKind(int kind) const;
    CRtLayer *FindFirstSelectedItem() const;
    const std::vector<CRtNode *> &SelectedBoxes() const { return m_selBoxes; }
    bool ShowsHiddenBoxes() const { return m_showHiddenBoxes; }
    void SetShowHiddenBoxes(bool show);
    int UniformRowHeight() const { return m_uniformRowHeight; }
    // Scale Diagram to Fit Exact Number of Rows per Page (reltreescalefit.cpp):
    // rows for orientations 0 and 3, else columns.
    bool ScalesRows() const;
    // The scaling at which a printed page holds `totalRowHeight` logical
    // units down (rows) or across; 0 when there is none.
    int ScaleForRowsPerPage(int totalRowHeight, bool rows) const;
    // The height of one row with its gap (the main tree's tallest shown
    // band) while the rows have a uniform height, else 0.
    int RowPitch() const;
    // True when the rows have a uniform height and every shown band of the
    // main tree is exactly one pitch high.
    bool RowsScaledToFit() const;
    // Scales for `count` uniform rows per page (false without a uniform row
    // height); the dialog asking for the count, then that.
    bool ScaleToFitRowsPerPage(int count);
    bool ScaleToFitRows(QWidget *owner);
    bool BranchesToggled() const { return m_branchesToggled; }
    // Drops boxes no longer shown from the selection.
    void PruneSelection();
    // Refreshes every tree group in place after record edits and lays out;
    // false when a group asks to be built again.
    bool RefreshTreesInPlace();
    // After records changed: every drawn item hears of it (and takes the
    // diagram's root ids again); every tree layer whose root went is removed.
    void ItemsHearRecordsChanged();
    void RemoveRootlessTrees();
    // Converts the built trees to another spouse display; false when they
    // must be built again.
    bool ConvertSpouseDisplay(int from, int to);
    // A linked-tree diagram after a refresh or conversion in place: the
    // child trees placed again under the boxes that link them (for
    // Everyone, the other groups' trees in rows below); false when the
    // records now need other trees, which only a build makes. True for
    // other diagrams.
    bool PlaceLinkedTreesAgain();
    // One box visitor operation over every tree group, selecting through
    // `select` and deselecting out of the selection chain.
    void VisitAllGroups(int operation, const std::function<void(CRtNode *)> &select);

    // The duplicate-box registry (owned, made on first use) and its pass:
    // every box registered again when "Dups Check For" is on (closing the
    // later occurrences of duplicated branches when asked), then finished.
    // Every re-layout runs it; the links are drawn over the boxes while
    // "Dups Show Links" is on too (reltreedups.cpp).
    CRtDupMap &DupMap();
    void RefreshDuplicates(bool closeBranches);
    void DrawDuplicateLinks(QPainter &painter, const QRect &clip);
    // Diagram Statistics: the counts, the text, and the text shown in the
    // statistics window (or, with a path, written there as UTF-16).
    struct DiagramStatistics
    {
        int boxes = 0, individuals = 0, trees = 0;
    };
    DiagramStatistics CountStatistics() const;
    QString StatisticsText() const;
    bool ShowStatistics(const QString &outputPath = QString());

    // Zoom commands.
    void OnZoomIn() { ZoomIn(); }
    void OnZoomOut() { ZoomOut(); }
    void OnZoom100() { Zoom100(); }
    void OnSetZoomLevel();
    void OnViewWholeDiagram();
    void OnCentreOnRoot();
    // The screen mapping at 100% without page boundaries (zoom and page
    // boundaries kept as they were).
    void PrepareUnzoomedScreenDC(QPainter &painter);

    // Services the engine and the drawn items draw with (the engine draws
    // the connectors itself, with the options' pens).
    // The points of a zig-zag between (x1, y) and (x2, y) in device pixels
    // of half step b and half swing a (each at least 1), and the line drawn
    // through the painter's transform in chunks of at most 150 points.
    static std::vector<QPoint> ZigzagPoints(QPoint start, QPoint end, int b, int a);
    static void DrawZigzagLine(const CTreeDraw &draw, QPainter &painter, int x1, int x2, int y1, int y2,
                               int halfStep, int halfSwing);
    // The marker over a draggable bar (kind 3 vertical, others horizontal).
    bool DrawBarMarker(const CTreeDraw &draw, QPainter &painter, int from, int to, int at, int kind) const;
    static void ExtendRange(int value, bool *started, int *min, int *max);
    // The handle (0 top middle, clockwise to 7 top left) of a rectangle
    // within h of a point, or -1; `rotation` tells the rotation handle t
    // above the top middle.
    static int HitTestRectHandles(QPoint point, const RtRect &rect, int h, int t, bool *rotation);
    // The set after `set` among its siblings that shows.
    static CRtSet *GetNextShownSibling(const CRtSet *set);
    // The parent family an ancestor line follows ("DNA Mode": birth parents first).
    CFamRec *ChooseParentFamily(CIndRec *person) const;
    // Silhouette pictures ("Silhouette_M.jpg", "Silhouette_F.jpg") looked for
    // in the folders given, in order; one that cannot be loaded is not looked
    // for again until the silhouettes are dropped. (0, 0) without a picture.
    QSize GetSilhouetteSize(bool male);
    // `own` tells a picture of the user's (not from the program's folder).
    QImage LoadSilhouette(bool male, bool *own = nullptr) const;
    void DropSilhouettes();
    // The user's own silhouette of a sex (from the user's folder, or kept in
    // the chart read), which boxes draw instead of the program's drawing;
    // null without one.
    const QImage *OwnSilhouette(bool male);
    // The shared "General" folder, then the program's own (the application sets them).
    static QStringList &SilhouetteFolders();
    // Of those, the program's folder (empty: none).
    static QString &ProgramSilhouetteFolder();
    void NotePicturePending() { m_picturesPending = true; }
    // Layer list upkeep: a layer put in front of a reference layer (at the
    // back without one), taken out without being destroyed, every tree
    // layer deleted.
    void InsertLayerAfter(std::unique_ptr<CRtLayer> layer, const CRtLayer *reference);
    std::unique_ptr<CRtLayer> UnlinkLayer(CRtLayer *layer);
    void DeleteTreeLayers();
    // Screen size of a selection handle in pixels.

private:
    struct CommandWaitCursor;
    struct DrawPens;
    bool BoxStateToggle(int id);
    void HideSelected();
    void ExpandAllLevels();
    void CloseUnselectedBranches();
    void KeepNearParents();
    bool KeepNearParentsState(bool *enabled, bool *checked) const;
    void MakeAllBoxesSameSize(bool perRow);
    void ResetAllBoxSizes();
    void ScalePictures();
    void MakeAllRowsSameHeight();
    void SelectBoxes(int how);
    void MarkSelected(int how);
    void FindNextBox();
    void CheckForDuplicates();
    void MoveSelected(bool up);
    bool CanMoveSelected(bool up) const;
    void ToggleMoveMode();
    void AfterTreesChanged(bool rows, bool edited);
    std::vector<CRtTree *> AllTrees() const;
    void DrawBarMarkers(QPainter &painter);
    std::vector<CRtNode *> VisibleSelectedBoxes() const;

    bool m_showHiddenBoxes = false;
    int m_uniformRowHeight = 0;
    bool m_picturesPending = false;
    // Box pictures load in the background ("Dgm Async Pic Load", read when
    // the view is made).
    bool m_asyncPictures = true;
    bool m_picturesLoadingTold = false;
    std::unique_ptr<CRtDiagramHost> m_host;
    QImage m_silhouetteMale, m_silhouetteFemale;
    bool m_silhouetteMaleFailed = false, m_silhouetteFemaleFailed = false;
    bool m_silhouetteMaleOwn = false, m_silhouetteFemaleOwn = false;
    struct OverrideSet
    {
        std::unique_ptr<CTO_AccentSet> set;
        int references = 0;
    };
    std::vector<OverrideSet> m_overrideSets;   // most recent first
    std::unique_ptr<CRtDupMap> m_dupMap;

    // ---- relationship paths and routes (reltreepaths.cpp) ----
public:
    // The window's routes (the tree groups draw them); ids count from 1.
    const std::vector<CRtRoute> &Routes() const { return m_routes; }
    CRtRoute *FindRoute(int id);
    // A new route with the default route settings; its id.
    int AddRoute();
    // Walks a recorded path from box to box (start: the given box, else the
    // root box, else a root-couple box of the path's first person), marking
    // every box on the way with a route (the given one, else a new one in the
    // next colour of the tracing cycle) unless testOnly. Closed branches open
    // on the way only when mayOpen and marking. The route's id, 0 when the
    // path cannot be walked (or in test-only mode); `complete` tells whether
    // every step was found.
    int TracePath(const CRelPath *path, int routeId, CRtNode *start, bool mayOpen, bool testOnly, bool *complete,
                  bool markBoth);
    // A shown box of `record` from which the first path (and the second,
    // when given) can be walked: the selected box first, then every box of
    // the record in layer order; null when none.
    CRtNode *FindBoxForPaths(const CRelPath *first, const CRelPath *second, const CIndRec *record);
    // Whether the diagram can show the path without opening anything.
    bool FindRelationshipPath(const CRelPath *path) { return FindBoxForPaths(path, nullptr, nullptr) != nullptr; }
    // Marks the path in this diagram (a new diagram: from its root, opening
    // branches; else from FindBoxForPaths); the route's id or 0.
    int AddRelationshipPath(const CRelPath *path, int afterRoute, bool newDiagram);
    // The connection mapper's operations on one route: deleted (with its
    // marks), its marks cleared, its shown boxes selected, moved one place
    // later or earlier in the list (nothing at the end), and the line between
    // two selected boxes of one tree marked (false, with the message, when
    // the selection does not allow it or the user cancels).
    void DeleteRoute(int id);
    void ClearRoute(int id);
    void SelectRouteBoxes(int id);
    void MoveRouteLater(int id);
    void MoveRouteEarlier(int id);
    bool ConnectRouteBoxes(int id);
    // Shown boxes carrying a route.
    int CountRouteBoxes(int id) const;
    // Hides the spouse boxes and/or the sibling branches that carry no route.
    void HideSpousesSiblings(bool spouses, bool siblings);
    // A route's families brought forward: a family box on the route whose
    // parent box is not its person's current box (spouses in their own
    // boxes) makes that parent box current, the route going with it; the
    // trees are laid out again.
    void ArrangeRouteBoxes(int routeId);
    // Hides the shown boxes off one route: family boxes (siblings' branches)
    // with hideSiblings, ancestor and spouse boxes with hideSpouses (a
    // partner through whose family the route runs stays); a tree's own root
    // stays.
    void HideBoxesOffRoute(int routeId, bool hideSiblings, bool hideSpouses);
    // The tracing colour counter (-1 before the first route of a run).
    static int &TraceColourCounter();
    static QRgb TraceColour(int index);
    // Called after tracing changed routes (the connection mapper refills).
    std::function<void()> routesChanged;

private:
    void RefreshMapperIfShowing();
    void AttachRoutes();
    CRtNode *TraceStep(CRtNode *box, const CRTypeStep &step, int layerKind, bool mayOpen);
    std::vector<CRtRoute> m_routes;

public:
    // The view's side of the engine's host interface (made on first use).
    CRtDiagramHost *EngineHost();
    // Selection, dragging, adding relatives and keys
    // (reltreeselect.cpp, reltreedrag.cpp, reltreeaddrel.cpp, reltreekeys.cpp)
public:
    // Mouse tool modes: 0 normal, 1 select an area to view, 2 pan, 3 pan
    // drag under way, 4 drag select.
    enum ToolMode : int { kToolNormal = 0, kToolSelectArea = 1, kToolPan = 2, kToolPanning = 3, kToolDragSelect = 4 };
    // Moving modes: 0 off (a box drag adds relatives), 1 box and bar, 2
    // fixed point, 3 tree, 4 the whole diagram on the pages.
    enum MoveMode : int { kMoveOff = 0, kMoveBoxBar = 1, kMoveFixedPoint = 2, kMoveTree = 3, kMoveDiagram = 4 };

    // What lies under a client point: 0 nothing, 1 a box, 2 a size handle of
    // a selected box (moving on), 3 an expansion button, 4-8 and 13-15 a
    // drawn item's parts, 9-12 a bar (box-and-bar moving only). `layer`
    // receives the layer hit, `member` a group's member hit.
    int HitTest(CRtHitInfo &hit, QPoint client, CRtLayer **layer = nullptr, CRtLayer **member = nullptr);
    // Handle size H and hit tolerance T in screen pixels.
    int HandleSize() const;
    int HitTolerance() const;
    // Screen pixels to diagram units at the current zoom.
    int PixelsToUnits(int pixels) const;

    // The selection: a box becomes the head of the chain (clearing the
    // others first when asked; drawn items stay selected with keepItems).
    void SelectBox(CRtNode *box, bool clearOthers, bool repaint, bool notify, bool keepItems);
    // Takes one box out of the selection (null: everything).
    void UnselectBox(CRtNode *box, bool repaint = true, bool update = true);
    void ClearSelection();
    // Tells the listeners (the sub-view: the Property Box follows).
    void NotifySelectionChanged();
    bool SelectItemOnClick(CRtLayer *item, CRtLayer *member);
    // Selects what lies wholly inside a client rectangle.
    void SelectInRect(const QRect &client);
    std::vector<CRtLayer *> SelectedItems() const;
    // What the position, size and kind panes show for the selection: the
    // most recent box while boxes can be moved, else the first selected
    // drawn item when no box is selected; empty texts otherwise.
    void SelectionPaneTexts(QString *position, QString *size, QString *kind) const;
    // What the Format sheet and a double click work on: the selected items,
    // a group standing for the members picked out in it, when it has any.
    std::vector<CRtLayer *> FormatTargets() const;
    // The first selected text item (text or pie with text); with `single`,
    // null when two or more are selected.
    CRtLayer *GetSelectedTextItem(bool single) const;
    // The record the selection stands for: the current box's record, or the
    // family of two selected partners' boxes; null otherwise.
    CRecordNode *SelectionRecord() const;
    // The box's rectangle as drawn (drawing frame, y up).
    static RtRect DrawnRect(const CRtNode &box);
    // A box's centre in client pixels.
    QPoint BoxCentreClient(const CRtNode &box) const;

    int ToolMode() const { return m_toolMode; }
    // A tool command: the mode, or 0 when it is active already.
    void ToggleToolMode(int mode);
    int GetMoveMode() const { return m_moveMode; }
    void SetMoveMode(int mode);
    // Adds a tree layer in front, at the window's centre, and switches tree
    // moving on; false with the failure message when it cannot be built.
    bool AddTree(const CRtAddTreeRequest &request);
    // "Diagram Root...": the root dialog, then the diagram built again.
    void ChooseDiagramRoot();
    // The question a bar moved off its row asks before it is dragged within the row.
    bool AskReattachBar();
    bool MoveWithinRow() const { return m_moveWithinRow; }
    void SetMoveWithinRow(bool on) { m_moveWithinRow = on; }
    CRtNode *FixedPointBox() const { return m_fixedPointBox; }
    // Whether a mouse drag is under way.
    bool IsTracking() const { return m_tracking; }
    bool RightButtonInTrack() const { return m_rightButtonInTrack; }
    void SetEdited(bool edited = true) { m_edited = edited; }

    // ---- the Movement Control Box's services ----
    // A box makes it the fixed point (moving mode 2); null clears the fixed
    // point and keeps the mode.
    void SetFixedPointBox(CRtNode *box);
    // The one selected box one place later (earlier) among its spouses, or
    // its person's set one place among the shown siblings. Only the
    // diagram's order changes (the records stay); the order flags follow.
    // False when the selection does not qualify or nothing moved.
    bool ShiftSpouseBox(bool later);
    bool ShiftSiblingBox(bool earlier);
    // Which shifts the selection allows.
    void CanShiftSelectedBox(bool *spouseEarlier, bool *spouseLater, bool *siblingEarlier, bool *siblingLater) const;
    // "Scaling" (hundredths of a percent, kept within 50..999900) with the
    // diagram point at the client centre and the page grid kept where they
    // stand on the screen.
    void SetScaleKeepingCentre(int scale);
    // Reset Branch Moves (the box context menu in box-and-bar moving): each
    // selected box attached to its row again and its bar (a family's
    // children's bar, an ancestor's bar up to its parents) back in its
    // row's place. False when nothing was moved.
    bool ResetChildBars();
    // Reset Blue Ancestor Bar(s): the bar of every sub-tree that a selected
    // ancestor box heads back at its row's computed place; false when none
    // was moved. Possible while a selected ancestor box heads a sub-tree.
    bool ResetSubTreeBars();
    bool CanResetSubTreeBars() const;
    // The Movement Control Box closed: moving switched off.
    void OnMovementControlBoxClosed();
    // The Movement Control Box, when it is open on this view, shows the
    // view's state again.
    void RefreshMovementControlBox();

    // The end made horizontal when |dx| >= |dy|, else vertical.
    static QPoint ConstrainToAxis(QPoint start, QPoint end);
    // Zooms so that a rectangle (client pixels, or diagram units) fills the
    // client area, centred.
    void ZoomToRect(const QRect &rect, bool logical);
    // Lays the diagram out again and shifts the tree so that the anchor box
    // (or the tree's origin) stays where it was.
    void RelayoutKeepingAnchor(CRtNode *box, CRtTreeGroup *tree, bool noCrossCompensation);
    // Ends any drag (what it did so far stays, as for Esc).
    void CancelTracking();

    // Adding relatives: actions 0 either/new, 1 father or son, 2 mother or
    // daughter, 3 link an existing record. True when one was added.
    bool AddParent(CRtNode *box, int action);
    bool AddChild(CRtNode *box, CRtNode *neighbour, int action);
    bool AddSpouse(CRtNode *box, CRtNode *neighbour, bool after, CFamRec *family, bool isNew);
    // Which spouse family a new child goes to; false when cancelled.
    bool ChooseFamilyForChild(CIndRec *person, CRtNode **neighbour, CFamRec **family);
    // Asks for a family among several (a list dialog; scripted in tests).
    std::function<CFamRec *(QWidget *, const QString &, const QList<CFamRec *> &)> familyChooser;

    void ArrowKey(int key);
    void PageScroll(bool down, int count);

    // Puts a drawn item in front of the diagram (the view owns it).
    CRtLayer *AddItem(std::unique_ptr<CRtLayer> item);

signals:
    void selectionChanged();
    // The Property Box should open (a new relative, a double click).
    void propertyBoxRequested();
    // The Property Box should show a record (Properties... of a drawn item
    // about a person).
    void recordPropertiesRequested(CRecordNode *record);
    // Pane 0 of the status bar (an empty text clears it).
    void statusTextChanged(const QString &text);
    // The position, size and kind panes (PaneId::DiagramPosition, DiagramSize, DiagramKind).
    void selectionPanesChanged(const QString &position, const QString &size, const QString &kind);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct DragState;
    struct AddRelState;
    void OnLButtonDown(QPoint client, Qt::KeyboardModifiers mods);
    void OnLButtonDblClk(QPoint client);
    void OnSetCursor(QPoint client);
    bool OnKeyDown(QKeyEvent *event);
    bool OnChar(QKeyEvent *event);
    void DragMove(QPoint client, Qt::KeyboardModifiers mods);
    // One mouse move of a drag: where the mouse is, how far it went since
    // the last move (delta) and since the press along and across the
    // generation axis of the dragged tree.
    struct DragStep
    {
        QPoint client, logical, delta;
        int along = 0, across = 0;
        Qt::KeyboardModifiers mods;
    };
    // The drag cases of DragMove, one a kind of drag.
    void DragScroll(DragState &d, const DragStep &step);
    void DragTrackRect(DragState &d, const DragStep &step);
    void DragTrackLine(DragState &d, const DragStep &step);
    void DragItems(DragState &d, const DragStep &step);
    void DragItemHandle(DragState &d, const DragStep &step);
    void DragBoxHandle(DragState &d, const DragStep &step);
    // False when the drag ended (the user was asked to re-attach the boxes).
    bool DragBoxes(DragState &d, const DragStep &step);
    void DragBar(DragState &d, const DragStep &step);
    void DragDiagram(DragState &d, const DragStep &step);
    void DragTrees(DragState &d, const DragStep &step);
    void DragFixedPoint(DragState &d, const DragStep &step);
    void DragVertex(DragState &d, const DragStep &step);
    void DragRotate(DragState &d, const DragStep &step);
    void DragPageGrid(DragState &d, const DragStep &step);
    // Their common steps: whether the move has gone past the threshold
    // (the drag counts as started from then on); the change shown (the
    // selection panes and the diagram); the trees laid out again and the
    // change shown.
    static bool DragPastThreshold(DragState &d, const DragStep &step, int threshold);
    void ShowDragChange(DragState &d);
    void ShowDragRelayout(DragState &d, bool scrollDirty);
    void DragEnd(bool cancelled, QPoint client, Qt::KeyboardModifiers mods);
    void PaintDragFeedback(QPainter &painter);
    void UpdateSelectionPanes();
    void BringBoxIntoViewIfOff(CRtNode *box);
    void StartTracking(std::unique_ptr<DragState> drag, QPoint client);
    // Gives the drawn items the diagram's current root (before they draw).
    void AdoptItems();
    // A handle drag over items locked in position: offers to unlock them and
    // refuses the drag (true).
    bool RefuseLockedHandleDrag(CRtLayer *item);
    void StartTrackRect(QPoint client, int purpose);
    void StartDragBoxes(CRtNode *box, QPoint client);
    void StartDragBar(const CRtHitInfo &hit, int code, QPoint client);
    void StartDragTreeBar(CRtTree *tree, int code, QPoint client);
    void DragAgainstFixedPoint(CRtNode *box, QPoint client);
    void StartDragAddRelative(CRtNode *box, QPoint client);
    void AddRelativeMove(DragState &d, QPoint client);
    void AddRelativeEnd(DragState &d, QPoint client, Qt::KeyboardModifiers mods);
    bool AfterRecordsChanged(unsigned serialBefore);
    CRtNode *FindBoxOf(const CRecordNode *record) const;
    void SelectNewRelative(const CRecordNode *record, bool showPropertyBox);
    bool CreateUnknownPartner(CRtNode *box);
    // The page-grid corner under a client point (diagram units); false when
    // the page boundaries are hidden or no corner is there.
    bool PageGridCornerAt(QPoint client, QPoint *corner) const;
    void PageGridFeedback(DragState &d, QPoint point);

    struct HitCache;
    // What the hit test needs of a tree group, kept until it is laid out again.
    const HitCache &HitCacheFor(const CRtTreeGroup &group);
    std::unique_ptr<HitCache> m_hitCache;
    std::unique_ptr<DragState> m_drag;
    int m_toolMode = kToolNormal;
    bool m_spacePan = false;
    int m_toolBeforeSpace = 0;
    int m_moveMode = kMoveOff;
    bool m_moveWithinRow = false;
    CRtNode *m_fixedPointBox = nullptr;   // not owned
    bool m_tracking = false;
    bool m_rightButtonInTrack = false;
    bool m_resizing = false;

    // ---- chart files and diagram-type files (chartfile.cpp, diagramfile.cpp) ----
public:
    // The chart this window shows (empty for a working diagram).
    const QString &ChartPath() const { return m_chartPath; }
    const QString &CustomTypeName() const { return m_customTypeName; }
    void SetCustomTypeName(const QString &name);
    // Writes the whole chart: header, project identity and file title,
    // display settings, options, root, routes, override sets, silhouettes,
    // layers and the duplicate map.
    void WriteChartFile(CUtStdioFile &file, const QString &identity, const QString &projectTitle) const;
    // Reads a chart whose header and project fields were read. Mode 0 as
    // stored, 1 box autosizing off, 2 off with more than one layer. A short
    // read throws -1, a value no writer makes throws 0; the caller drops the
    // window then (nothing is shown half read).
    void ReadChartFile(CUtStdioFile &file, int version, const QString &path, int mode);
    // Writes the chart to a path through a temporary file renamed over it;
    // on success the window becomes that chart with its change flags clear.
    // False with the reason in *error; the previous file is kept.
    bool SaveChartFile(const QString &path, const QString &identity, const QString &projectTitle,
                       QString *error);
    // The window's relationship routes (chart files keep them).
    std::vector<CRtRoute> &Routes() { return m_routes; }
    // Whether closing should ask to save: a chart changed since it was read
    // or saved.
    bool NeedsSavePrompt() const { return !m_chartPath.isEmpty() && (m_edited || m_branchesToggled); }

    // Diagram-type files: the options, the kind code and the drawn items
    // around the place of the tree (the tree itself is built on opening).
    static void WriteDiagramFile(CUtStdioFile &file, const CTreeOpts &opts,
                                 const std::vector<const CRtLayer *> &layers, bool hasTree);
    // This diagram as a diagram type at a path (temporary file renamed over
    // it); false with the reason in *error.
    bool SaveDiagramAs(const QString &path, QString *error) const;
    // Opens a type file for a root: false with the message in *error (bad
    // header, newer version, damaged body: the window is then empty). An
    // Everyone type is the descendant trees of the progenitors, or with
    // `linkedEveryone` (the type opened from the program's chart list) the
    // linked trees of the root's and every other group of people.
    bool ReadDiagramFile(const QString &path, CIndRec *person, CFamRec *family, QString *error,
                         bool linkedEveryone = false);
    // The body after the header: kind code, options, tree index and layers,
    // then the build. Throws -1 (short) or 0 (bad value).
    void ReadDiagramBody(CUtStdioFile &file, int version, CIndRec *person, CFamRec *family,
                         const QString *typeName, bool linkedEveryone = false);
    static bool DiagramFileNeedsRoot(const QString &path);
    static bool ReadDiagramFileOptions(const QString &path, CTreeOpts *options, int *code);
    // While one is alive, a type file read into a window takes the
    // generations the user chose for it in the root dialog (when the kinds
    // agree); the latest one made counts.
    class TypeChoiceScope
    {
    public:
        explicit TypeChoiceScope(const CTreeOpts::DiagramTypeChoice &choice)
            : m_choice(choice), m_previous(s_active)
        {
            s_active = this;
        }
        ~TypeChoiceScope() { s_active = m_previous; }
        TypeChoiceScope(const TypeChoiceScope &) = delete;
        TypeChoiceScope &operator=(const TypeChoiceScope &) = delete;
        static const CTreeOpts::DiagramTypeChoice *Active() { return s_active ? &s_active->m_choice : nullptr; }

    private:
        CTreeOpts::DiagramTypeChoice m_choice;
        TypeChoiceScope *m_previous = nullptr;
        static inline TypeChoiceScope *s_active = nullptr;
    };
    // While one stands, new diagrams (builds that do not keep the window's
    // options) start from these options instead of the defaults: the
    // options the root dialog of View > Charts edited for the diagram.
    class BuildOptionsScope
    {
    public:
        explicit BuildOptionsScope(const CTreeOpts &options) : m_options(options), m_previous(s_active)
        {
            s_active = this;
        }
        ~BuildOptionsScope() { s_active = m_previous; }
        BuildOptionsScope(const BuildOptionsScope &) = delete;
        BuildOptionsScope &operator=(const BuildOptionsScope &) = delete;
        static const CTreeOpts *Active() { return s_active ? &s_active->m_options : nullptr; }

    private:
        CTreeOpts m_options;
        BuildOptionsScope *m_previous = nullptr;
        static inline BuildOptionsScope *s_active = nullptr;
    };
    // An older INI option file made into a type file (its titles become
    // text items).
    static bool ConvertOldDiagramType(const QString &oldPath, const QString &newPath);

private:
    // A tree layer's record (base part and group record) read back into a
    // new group of this window, its boxes as they were saved.
    std::unique_ptr<CRtTreeGroup> ReadTreeLayer(CUtStdioFile &file, int version);
    void WriteTreeLayer(CUtStdioFile &file, const CRtTreeGroup &group) const;
    // An empty group of this window (options, host, boxes, routes).
    std::unique_ptr<CRtTreeGroup> MakeTreeGroup();
    std::unique_ptr<CRtTreeGroup> BuildTreeGroup(CIndRec *person, CFamRec *family, bool fromFamily);
    // The shared override sets in list order (files name them by position).
    std::vector<const CTO_AccentSet *> OverrideSetList() const;
    // The boxes that use each shared override set, counted again after a read.
    void CountOverrideReferences();
    // Shows what was read: trees laid out, the page grid centred when asked.
    void ShowLoadedDiagram(bool centreGrid);
    QByteArray m_printSettingsBlock;   // the chart's stored print settings, kept as read
    // ---- Drawn items: drawing tools, item commands and the right button
    // (reltreeitems.cpp, reltreeitemcmds.cpp, reltreecontext.cpp) ----
public:
    // Drawing tool modes (the mode stays on after the tool for text boxes,
    // lines, multi-segment lines, polygons and freehand lines).
    enum DrawToolMode : int {
        kToolTextBox = 5, kToolLine = 6, kToolRectangle = 7, kToolEllipse = 8, kToolPie = 9, kToolRoundRect = 10,
        kToolArrow = 11, kToolMultiLine = 12, kToolPolygon = 13, kToolFreehand = 14, kToolTextPie = 15
    };
    // The item commands by id: whether the view handles it, running one, and
    // its state.
    static bool IsItemCommand(int id);
    // Every id of the item, drawing-tool and box commands, for the window
    // that registers them.
    static std::vector<int> ItemAndBoxCommands();
    bool OnItemCommand(int id);
    bool OnUpdateItemCommand(int id, bool *enabled, bool *checked) const;
    static int ToolModeOfCommand(int id);
    // A new empty item of a kind (null for kinds the engine does not make).
    static std::unique_ptr<CRtLayer> CreateDiagramItem(int kind);
    // The first line item of the layer list, or the first inside the first
    // group that holds one.
    CRtLayer *FindLineStyleTemplate() const;
    // The selected layers front to back (a tree layer counts when one of its
    // boxes is selected), and how many tree layers are among them.
    std::vector<CRtLayer *> CollectSelectedLayers(int *treeCount = nullptr);
    void ClearTreeLayerFlags();
    // Links a layer directly behind the reference (in front of all without one).
    CRtLayer *InsertLayerBefore(std::unique_ptr<CRtLayer> layer, const CRtLayer *reference);
    void DeleteLayer(CRtLayer *layer);
    bool CanGroup() const;
    bool CanUngroup() const;
    void GroupSelectedItems();
    void UngroupSelectedItems();
    // 0 Bring to Front, 1 Send to Back, 2 Bring Forward, 3 Send Backward.
    void ChangeStackingOrder(int how);
    // Format... on items: the Format sheet on the selected items.
    void FormatSelectedItems();
    void ApplyFormatToSelectedItems();
    // The clipboard block of the selected items (front to back), and a block
    // pasted in front of every layer; returns how many were pasted.
    QByteArray CopyItemsBlock() const;
    void CopyItems();
    bool CanPasteItems() const;
    void PasteItems();
    int PasteItemsBlock(const QByteArray &block);
    // Delete: asks what to delete, then items, trees or records.
    void DeleteSelection();
    void DeleteLayers(const std::vector<CRtLayer *> *list);
    void DeleteRecordsOfSelectedBoxes();
    // Inserts a picture file in the centre of the window; false with the
    // loader's message shown when it cannot be read.
    bool InsertPictureFile(const QString &path);
    // The confirmations of Delete (replaced in tests): the kind of deletion
    // (-1 cancel, 0 diagram items, 1 records), and the records' confirmation.
    std::function<int(QWidget *)> askDeleteType;
    std::function<bool(QWidget *, int)> askDeleteRecords;
    // The picture file of Insert Picture (empty: cancelled).
    std::function<QString(QWidget *)> askPictureFile;

    // Right button.
    void GetMarkState(bool *someMarked, bool *someUnmarked) const;
    void BuildOrderMenu(QMenu *menu, bool enabled);
    void BuildGroupingMenu(QMenu *menu, bool enabled);
    void BuildInsertMenu(QMenu *menu, bool enabled);
    // The menu a right-button release at a client point shows: 0 none, 1
    // box, 2 item, 3 diagram (4 the reduced diagram menu); it is filled in.
    int BuildContextMenu(QMenu &menu, QPoint client);
    // Shows a context menu at a global point (replaced in tests).
    std::function<void(QMenu &, QPoint)> runContextMenu;
    // Runs a command chosen in a context menu through the frame (the view
    // runs its own commands without it).
    std::function<void(int)> routeCommand;
    // Whether the frame would run a command the view does not (the tree
    // builders of the insert menu); without it they show greyed.
    std::function<bool(int)> commandState;
    // Set while the view serves a book's chart-page selection: the diagram
    // menu is reduced to colours and options.
    void SetPrintCopy(bool on) { m_printCopy = on; }
    void OnRButtonDown(QPoint client);
    void OnRButtonUp(QPoint client);
    // The page size a page-grid corner drag asks for, the scale a page size
    // means, and the scale text of the status bar.
    static void ConstrainPageDrag(int ax, int ay, QPoint *mouse, int *width, int *height, int columns, int rows,
                                  int printableW, int printableH, int minimum = 100);
    int ScaleForPageSize(int w, int h, int printableW, int printableH, int dpiX, int dpiY) const;
    static QString ScaleText(int scale);

signals:
    // A command chosen in a context menu that the frame runs.
    void contextCommand(int id);

private:
    struct DrawState;
    void StartDrawTool(QPoint client, Qt::KeyboardModifiers mods);
    // The right button on a page-grid corner: the pages follow the mouse and
    // the diagram's scale with them (accepted when the button is released).
    void ScaleByPageGridDrag(QPoint client);
    void RescaleDragMove(QPoint client);
    void RescaleDragEnd(bool cancelled);
    void RescaleGridFeedback(DrawState &d);
    void DrawTextBoxAt(QPoint client);
    void DrawLine(QPoint client);
    void DrawSizedShape(QPoint client, int kind);
    // A pie (kind 7) or a pie with text (kind 11, always a circle) made from
    // a rubber ellipse.
    void DrawPie(QPoint client, int kind);
    void DrawMultiSegmentLine(QPoint client);
    void DrawPolygon(QPoint client);
    void DrawFreehand(QPoint client);
    // The drawing drags (true when the drag was one of them).
    bool DrawDragPress(QPoint client, Qt::KeyboardModifiers mods);
    bool DrawDragMove(QPoint client, Qt::KeyboardModifiers mods);
    bool DrawDragEnd(bool cancelled, QPoint client, Qt::KeyboardModifiers mods);
    bool DrawDragDoubleClick(QPoint client);
    bool IsPointDrag() const;
    // Shift pressed or released: the rubber segment of a multi-segment line
    // drawn again, made level or upright while Shift is held; Shift or Ctrl:
    // a pie's rubber ellipse drawn again (square, centred).
    void RedrawRubberSegment(Qt::KeyboardModifiers mods);
    const DragState &DrawFeedback() const;
    void RunContextCommand(int id);
    std::unique_ptr<DrawState> m_draw;
    bool m_printCopy = false;
};
