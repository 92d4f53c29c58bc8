#pragma once

// CRelTreeBoxCommands: the box and branch commands of the Diagram menu,
// the shared box feature overrides, the duplicate-box pass and the
// services the engine draws with (reltreecommands.cpp, reltreeoverride.cpp,
// reltreedups.cpp, reltreehost.cpp). Owned by the view.

#include "diagram/ui/reltreeview.h"

class CRelTreeBoxCommands
{
    using CommandWaitCursor = CRelTreeView::CommandWaitCursor;
    using DiagramStatistics = CRelTreeView::DiagramStatistics;
    using OverrideSet = CRelTreeView::OverrideSet;

public:
    explicit CRelTreeBoxCommands(CRelTreeView &view);
    ~CRelTreeBoxCommands();
    CRelTreeBoxCommands(const CRelTreeBoxCommands &) = delete;
    CRelTreeBoxCommands &operator=(const CRelTreeBoxCommands &) = delete;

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
    bool HasTreeLayer() const { return m_view.CountTreeLayers() > 0; }
    bool HasSeveralTrees() const { return m_view.CountTreeLayers() > 1; }
    CRtLayer *FindLayerOfKind(int kind) const;
    CRtLayer *FindFirstSelectedItem() const;
    bool ShowsHiddenBoxes() const { return m_showHiddenBoxes; }
    void SetShowHiddenBoxes(bool show);
    // Drops boxes no longer shown from the selection.
    void PruneSelection();
    // One box visitor operation over every tree group, selecting through
    // `select` and deselecting out of the selection chain.
    void VisitAllGroups(int operation, const std::function<void(CRtNode *)> &select);
    // The duplicate-box registry (owned, made on first use) and its pass:
    // every box registered again when "Dups Check For" is on (closing the
    // later occurrences of duplicated branches when asked), then finished.
    // Every re-layout runs it; the links are drawn over the boxes while
    // "Dups Show Links" is on too (reltreedups.cpp).
    CRtDupMap &DupMap();
    // The registrations a duplicate pass made, tree group by tree group in
    // the order it walked them (what ReplayDuplicates needs).
    struct DuplicateWalk
    {
        struct Entry
        {
            CRtNode *box;
            int kind;
            CIndRec *person;   // one of the two
            CFamRec *family;
        };
        std::vector<std::pair<const CRtTreeGroup *, std::vector<Entry>>> groups;
    };
    // `walk`, when given, takes the registrations of the pass.
    void RefreshDuplicates(bool closeBranches, DuplicateWalk *walk = nullptr);
    // The registry again from a walk of RefreshDuplicates(false) made over the
    // same boxes, the tree groups taken in the order they stand now: as a
    // pass in that order registers them, without walking the boxes again.
    // Which boxes a pass registers does not depend on the order of the
    // groups (the counts run over every group first, and a family box's
    // anchor is in the tree of the box that registers it); the order only
    // gives the order of each record's boxes.
    void ReplayDuplicates(const DuplicateWalk &walk);
    void DrawDuplicateLinks(QPainter &painter, const QRect &clip);
    DiagramStatistics CountStatistics() const;
    QString StatisticsText() const;
    // Zoom commands.
    void OnZoomIn() { m_view.ZoomIn(); }
    void OnZoomOut() { m_view.ZoomOut(); }
    void OnZoom100() { m_view.Zoom100(); }
    void OnSetZoomLevel();
    void OnViewWholeDiagram();
    void OnCentreOnRoot();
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
    void NotePicturePending() { m_view.m_picturesPending = true; }
    // Layer list upkeep: a layer put in front of a reference layer (at the
    // back without one), taken out without being destroyed, every tree
    // layer deleted.
    void InsertLayerAfter(std::unique_ptr<CRtLayer> layer, const CRtLayer *reference);
    std::unique_ptr<CRtLayer> UnlinkLayer(CRtLayer *layer);
    void DeleteTreeLayers();
    // The view's side of the engine's host interface (made on first use).
    CRtDiagramHost *EngineHost();

private:
    friend class CRelTreeView;
    friend class CRelTreeBuilder;
    friend class CRelTreeGeometry;
    friend class CRelTreePainter;
    friend class CRelTreeSelection;
    friend class CRelTreeDrag;
    friend class CRelTreeItemCommands;
    friend class CRelTreePaths;
    friend class CRelTreeFiles;

    CRelTreeView &m_view;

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
    std::vector<CRtNode *> VisibleSelectedBoxes() const;
    bool m_showHiddenBoxes = false;
    int m_uniformRowHeight = 0;
    std::unique_ptr<CRtDiagramHost> m_host;
    QImage m_silhouetteMale, m_silhouetteFemale;
    bool m_silhouetteMaleFailed = false, m_silhouetteFemaleFailed = false;
    bool m_silhouetteMaleOwn = false, m_silhouetteFemaleOwn = false;
    std::vector<OverrideSet> m_overrideSets;   // most recent first
    std::unique_ptr<CRtDupMap> m_dupMap;
};
