#pragma once

// CRelTreeBuilder: how the Diagram Window builds its trees: the steps
// every build shares, linked trees, Everyone and DNA diagrams, trees
// refreshed or converted in place after record edits, and the picture
// and page-edge passes after a layout (reltreeview.cpp, reltreecharts.cpp).
// Owned by the view.

#include "diagram/ui/reltreeview.h"

class CRelTreeBuilder
{
    using BuildGuard = CRelTreeView::BuildGuard;

public:
    explicit CRelTreeBuilder(CRelTreeView &view);
    ~CRelTreeBuilder();
    CRelTreeBuilder(const CRelTreeBuilder &) = delete;
    CRelTreeBuilder &operator=(const CRelTreeBuilder &) = delete;

    // Everyone as descendant trees: one per progenitor of the project
    // (RtProgenitors), built by BuildDiagramFromRecordList.
    bool CollectProgenitors();
    // One descendant tree per listed person, and per listed family from its
    // first child; the trees largest first, each centred under the one
    // before. A tree that cannot be built is left out; false when none was
    // built (the diagram is then empty).
    bool BuildDiagramFromRecordList(const std::vector<CIndRec *> &persons, const std::vector<CFamRec *> &families);
    // A DNA line from a starting person (1 shared Y chromosome, 2 shared
    // mitochondrial DNA, 3 overlapping X chromosome, 4 shared autosomal
    // DNA): the person's tree with the boxes of those who cannot share that
    // DNA hidden, boxes marked by the DNA feature preset. False when nothing
    // was built. With a partner (the person the Y-chromosome or
    // mitochondrial line was asked for, whose line starts at `person`), the
    // diagram is titled with him and his box is brought into view.
    bool BuildDnaDiagram(int line, CIndRec *person, CIndRec *partner = nullptr);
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
    // Box pictures load in phases: the pictures asked for while measuring
    // and drawing wait until this lets them go to the loader: the root
    // boxes' first, then (with `all`) those of the boxes in sight, then
    // every other. Without `all` the rest follows once the events waiting
    // now are done (a build scrolls to its root after laying out).
    void ReleaseHeldPictures(bool all);
    // Tells picturesLoadingChanged when that changed since last told.
    void NotePicturesLoading();
    // The relationship columns again from the main tree's rows and the
    // diagram's extent (after every layout; "Relationship Descriptions").
    void RecalcRelColumns();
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

private:
    friend class CRelTreeView;
    friend class CRelTreeGeometry;
    friend class CRelTreePainter;
    friend class CRelTreeSelection;
    friend class CRelTreeDrag;
    friend class CRelTreeItemCommands;
    friend class CRelTreeBoxCommands;
    friend class CRelTreePaths;
    friend class CRelTreeFiles;

    CRelTreeView &m_view;

    void ComputeDerivedDimensions();
    void LinkLayerFront(std::unique_ptr<CRtLayer> layer);
    void DeleteAllLayers();
    // `laidOut`: every group is laid out where it stands (see RelayoutTrees);
    // `duplicatesRegistered`: the duplicate registry is up to date.
    bool FinishBuild(bool selectRoot, bool coupleRoot, bool laidOut = false, bool duplicatesRegistered = false);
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
    bool m_pictureReleasePosted = false;   // the rest of the held pictures follows shortly
    CRtRelColumns m_relColumns;                        // the labelled rows beside the diagram
    int m_linkedType = 0;                              // linked trees built (CRtMultiTreePlan type), 0 none
    std::vector<RtLinkedKey> m_linkedKeys;             // the roots they were planned from, sorted
    // The start and end that pedigree and fan chart builds share: options
    // applied, page metrics and zoom; then the title, centring and repaint.
    void PrepareChartBuild(CIndRec *root);
    void ShowBuiltChart(bool wholeDiagram);
    CUtProgressSink *m_buildProgress = nullptr;   // not owned
    bool m_buildCancelled = false;
    bool m_rebuilding = false;
    // BuildLinkedTrees registered the duplicates of the trees it built.
    bool m_duplicatesRegistered = false;
    bool m_picturesLoadingTold = false;
};
