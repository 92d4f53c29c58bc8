#pragma once

// CRelTreeView: the Diagram Window's view. It owns one diagram: its options,
// its text scheme and person boxes, and its ordered list of layers (tree
// layers built by the diagram engine, front-most first). It builds diagrams
// from a root person or couple, maps diagram units onto the screen (zoom and
// scroll), paints the diagram with its background, page grid and page
// numbers, and prints the pages of its page grid.
//
// Each concern lives in a part the view owns (reached through Builder(),
// Geometry(), Painter(), Selection(), Drag(), ItemCommands(), BoxCommands(),
// Paths() and Files(), each declared in its own header): the part holds that
// concern's state and works on the view through a reference to it. The view
// keeps the diagram itself, the widget's event handlers and signals, and
// the calls the sub-view makes.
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
class CRelTreeBuilder;
class CRelTreeGeometry;
class CRelTreePainter;
class CRelTreeSelection;
class CRelTreeDrag;
class CRelTreeItemCommands;
class CRelTreeBoxCommands;
class CRelTreePaths;
class CRelTreeFiles;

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

    // The parts the view owns, one a concern (each in its own header and
    // sources): what they do is reached through them.
    CRelTreeBuilder &Builder() const { return *m_builder; }
    CRelTreeGeometry &Geometry() const { return *m_geometry; }
    CRelTreePainter &Painter() const { return *m_painter; }
    CRelTreeSelection &Selection() const { return *m_selection; }
    CRelTreeDrag &Drag() const { return *m_dragging; }
    CRelTreeItemCommands &ItemCommands() const { return *m_itemCommands; }
    CRelTreeBoxCommands &BoxCommands() const { return *m_boxCommands; }
    CRelTreePaths &Paths() const { return *m_paths; }
    CRelTreeFiles &Files() const { return *m_files; }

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
    // Whether the trees are an Everyone diagram of descendant trees.
    bool IsProgenitorsDiagram() const { return m_opts.special == 1 && m_opts.contents == kKindDescendants; }
    // The progress window of the next linked-tree builds (null: none; not
    // owned): planning, tree building and layout step it, and its Cancel
    // stops the build, which then leaves an empty diagram, shows no message
    // and sets BuildWasCancelled.
    void SetBuildProgress(CUtProgressSink *sink);
    bool BuildWasCancelled() const;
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
    // `refreshDuplicates` false: the registry is known to be up to date.
    void RelayoutTrees(bool layOut = true, bool refreshDuplicates = true);
    // Pictures of shown boxes asked for and not arrived yet.
    bool PicturesLoading() const;
    // The label of the diagram's own language ("ENG → DEU"): what the
    // language pane shows while the window is active; empty when the
    // diagram has no language pack.
    QString LanguageLabel() const;
    CRtPersonBoxes *PersonBoxes() const { return m_boxes.get(); }
    bool FullRelayout();
    const CRtRelColumns &RelColumns() const;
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

    // ---- page metrics and the page grid ----
    void SetPrinterPage(const RtPrinterPage &page);
    const RtPrinterPage &PrinterPage() const;
    void ComputePageMetrics();
    void UpdatePageMetrics();
    int PageLogWidth() const;
    int PageScreenWidth() const;
    int PageScreenHeight() const;
    int PageCount() const;

    // ---- screen mapping, zoom and scrolling ----
    int Zoom() const;
    int GetMinZoom() const;
    void SetZoomValue(int value);
    int GetZoomPercent() const;
    void ZoomIn();
    void ZoomOut();
    void Zoom100();
    // Puts the logical point (x, y) at the client point (cx, cy); axes 1
    // both, 2 vertical only, 3 horizontal only.
    void ScrollPointTo(int x, int y, int cx, int cy, bool invalidate, int axes = 1);
    void CentreOnRoot(bool exact);
    void ViewWholeDiagram();
    // Logical point to client pixels and back.
    QPointF LogicalToClient(QPointF logical) const;
    QPointF ClientToLogical(QPointF client) const;
    // The client size the mapping uses.
    QSize ClientSize() const;

    // ---- page boundaries ----
    bool PageBoundariesShown() const;
    // Hidden -> shown with numbers -> hidden.
    void ToggleShowPageBoundaries();
    // "Avoid Page Boundaries": every layout ends by moving boxes off the
    // page grid's edges, keeping the edge gaps.
    bool AvoidsPageBoundaries() const;
    void SetAvoidPageBoundaries(bool avoid);

    // Draws page k (or -1: the whole grid) into the printable area of a
    // printer page whose painter origin is at the area's origin (device
    // pixels `area`); margins and the page grid map as the printer would.
    void PrintGridPage(QPainter &painter, const QRect &area, int page, int deviceDpiX, int deviceDpiY);
    // The diagram's extent (drawn items and relationship labels included)
    // and its printed width and height in thousandths of an inch at the
    // print scale (reltreepdf.cpp); false without a diagram or page metrics.
    bool GetPrintedDiagramSize(RtRect *extent, int *width, int *height);
    // One PDF page sized to the printed diagram plus the margins (top, left,
    // bottom, right in thousandths of an inch; each side at most 3250 mm),
    // written over the path only once complete; false with the reason.
    bool WriteOnePagePdf(const QString &path, const int margins[4], QString *error = nullptr);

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
    // Holds no layers: the drawn items point at it (as their owner) for the
    // diagram's root, which texts without a base person of their own show.
    // Declared before the layers so that it outlives them.
    std::unique_ptr<CRtLayerList> m_itemContext;
    std::vector<std::unique_ptr<CRtLayer>> m_layers;   // owned, front-most first
    CRtTreeGroup *m_mainTree = nullptr;                // in m_layers
    int m_dnaLine = 0;                                 // the DNA line shown (RtDnaLine), 0 none
    CIndRec *m_dnaPartner = nullptr;                   // the Y or mitochondrial line's asked-for person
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
    bool m_branchesToggled = false;
    bool m_building = false;
    bool m_inUpdate = false;
    bool m_windowReady = false;
    bool m_fullRepaint = false;

    struct ScaledBackgroundCopy
    {
        QSize pixels;
        QImage image;
    };

    // Box and branch commands, drawing and engine services
    // (reltreecommands.cpp, reltreehost.cpp, the box-state marks in
    // reltreepaint.cpp).
public:
    // The box commands of the Diagram menu by command id: runs one (true
    // when the id is one of them) and gives its state (enabled, checked and,
    // when it changes, the menu text).
    bool OnBoxCommand(int id);
    bool OnUpdateBoxCommand(int id, bool *enabled, bool *checked, QString *text);

    const std::vector<CRtNode *> &SelectedBoxes() const { return m_selBoxes; }
    int UniformRowHeight() const;
    // Scale Diagram to Fit Exact Number of Rows per Page (reltreescalefit.cpp):
    // rows for orientations 0 and 3, else columns.
    bool ScalesRows() const;
    bool ScaleToFitRows(QWidget *owner);
    bool BranchesToggled() const { return m_branchesToggled; }

    // Diagram Statistics: the counts, the text, and the text shown in the
    // statistics window (or, with a path, written there as UTF-16).
    struct DiagramStatistics
    {
        int boxes = 0, individuals = 0, trees = 0;
    };
    bool ShowStatistics(const QString &outputPath = QString());

    // The shared "General" folder, then the program's own (the application sets them).
    static QStringList &SilhouetteFolders();
    // Of those, the program's folder (empty: none).
    static QString &ProgramSilhouetteFolder();

private:
    struct CommandWaitCursor;
    struct DrawPens;

    bool m_picturesPending = false;
    // Box pictures load in the background ("Dgm Async Pic Load", read when
    // the view is made).
    bool m_asyncPictures = true;
    struct OverrideSet
    {
        std::unique_ptr<CTO_AccentSet> set;
        int references = 0;
    };

    // ---- relationship paths and routes (reltreepaths.h) ----
public:
    // Called after tracing changed routes (the connection mapper refills).
    std::function<void()> routesChanged;

    // ---- selection, dragging, adding relatives and keys (reltreeselect.h,
    // reltreedrag.h) ----
    // Mouse tool modes: 0 normal, 1 select an area to view, 2 pan, 3 pan
    // drag under way, 4 drag select.
    enum ToolMode : int { kToolNormal = 0, kToolSelectArea = 1, kToolPan = 2, kToolPanning = 3, kToolDragSelect = 4 };
    // Moving modes: 0 off (a box drag adds relatives), 1 box and bar, 2
    // fixed point, 3 tree, 4 the whole diagram on the pages.
    enum MoveMode : int { kMoveOff = 0, kMoveBoxBar = 1, kMoveFixedPoint = 2, kMoveTree = 3, kMoveDiagram = 4 };

    // What the position, size and kind panes show for the selection: the
    // most recent box while boxes can be moved, else the first selected
    // drawn item when no box is selected; empty texts otherwise.
    void SelectionPaneTexts(QString *position, QString *size, QString *kind) const;
    // The record the selection stands for: the current box's record, or the
    // family of two selected partners' boxes; null otherwise.
    CRecordNode *SelectionRecord() const;

    int ToolMode() const;
    // A tool command: the mode, or 0 when it is active already.
    void ToggleToolMode(int mode);
    int GetMoveMode() const;
    void SetMoveMode(int mode);
    // Adds a tree layer in front, at the window's centre, and switches tree
    // moving on; false with the failure message when it cannot be built.
    bool AddTree(const CRtAddTreeRequest &request);
    // "Diagram Root...": the root dialog, then the diagram built again.
    void ChooseDiagramRoot();
    void SetEdited(bool edited = true) { m_edited = edited; }

    // Reset Branch Moves (the box context menu in box-and-bar moving): each
    // selected box attached to its row again and its bar (a family's
    // children's bar, an ancestor's bar up to its parents) back in its
    // row's place. False when nothing was moved.
    bool ResetChildBars();
    // The Movement Control Box, when it is open on this view, shows the
    // view's state again.
    void RefreshMovementControlBox();

    // Asks for a family among several (a list dialog; scripted in tests).
    std::function<CFamRec *(QWidget *, const QString &, const QList<CFamRec *> &)> familyChooser;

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
    // One mouse move of a drag: where the mouse is, how far it went since
    // the last move (delta) and since the press along and across the
    // generation axis of the dragged tree.
    struct DragStep
    {
        QPoint client, logical, delta;
        int along = 0, across = 0;
        Qt::KeyboardModifiers mods;
    };

    struct HitCache;

    // ---- chart files and diagram-type files (reltreefiles.h) ----
public:
    // The chart this window shows (empty for a working diagram).
    const QString &ChartPath() const { return m_chartPath; }
    const QString &CustomTypeName() const { return m_customTypeName; }
    void SetCustomTypeName(const QString &name);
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
    std::vector<CRtRoute> &Routes();
    // Whether closing should ask to save: a chart changed since it was read
    // or saved.
    bool NeedsSavePrompt() const { return !m_chartPath.isEmpty() && (m_edited || m_branchesToggled); }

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

    // ---- Drawn items: drawing tools, item commands and the right button
    // (reltreeitemcmds.h) ----
    // Drawing tool modes (the mode stays on after the tool for text boxes,
    // lines, multi-segment lines, polygons and freehand lines).
    enum DrawToolMode : int {
        kToolTextBox = 5, kToolLine = 6, kToolRectangle = 7, kToolEllipse = 8, kToolPie = 9, kToolRoundRect = 10,
        kToolArrow = 11, kToolMultiLine = 12, kToolPolygon = 13, kToolFreehand = 14, kToolTextPie = 15
    };
    // Every id of the item, drawing-tool and box commands, for the window
    // that registers them.
    static std::vector<int> ItemAndBoxCommands();
    bool OnItemCommand(int id);
    bool OnUpdateItemCommand(int id, bool *enabled, bool *checked) const;
    // The confirmations of Delete (replaced in tests): the kind of deletion
    // (-1 cancel, 0 diagram items, 1 records), and the records' confirmation.
    std::function<int(QWidget *)> askDeleteType;
    std::function<bool(QWidget *, int)> askDeleteRecords;
    // The picture file of Insert Picture (empty: cancelled).
    std::function<QString(QWidget *)> askPictureFile;

    // Shows a context menu at a global point (replaced in tests).
    std::function<void(QMenu &, QPoint)> runContextMenu;
    // Runs a command chosen in a context menu through the frame (the view
    // runs its own commands without it).
    std::function<void(int)> routeCommand;
    // Whether the frame would run a command the view does not (the tree
    // builders of the insert menu); without it they show greyed.
    std::function<bool(int)> commandState;

signals:
    // A command chosen in a context menu that the frame runs.
    void contextCommand(int id);

private:
    struct DrawState;

    friend class CRelTreeBuilder;
    friend class CRelTreeGeometry;
    friend class CRelTreePainter;
    friend class CRelTreeSelection;
    friend class CRelTreeDrag;
    friend class CRelTreeItemCommands;
    friend class CRelTreeBoxCommands;
    friend class CRelTreePaths;
    friend class CRelTreeFiles;
    // Declared last: made before the constructor's body runs, and destroyed
    // before the view's other members (the destructor has emptied the
    // layers by then).
    std::unique_ptr<CRelTreeBuilder> m_builder;
    std::unique_ptr<CRelTreeGeometry> m_geometry;
    std::unique_ptr<CRelTreePainter> m_painter;
    std::unique_ptr<CRelTreeSelection> m_selection;
    std::unique_ptr<CRelTreeDrag> m_dragging;
    std::unique_ptr<CRelTreeItemCommands> m_itemCommands;
    std::unique_ptr<CRelTreeBoxCommands> m_boxCommands;
    std::unique_ptr<CRelTreePaths> m_paths;
    std::unique_ptr<CRelTreeFiles> m_files;
};
