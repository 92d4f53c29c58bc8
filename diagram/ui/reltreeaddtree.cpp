// Insert into Diagram > Ancestor Tree..., Descendant Tree..., Ancestor &&
// Descendant Tree..., All Relatives Tree...: one more tree layer in the
// diagram, in front, at the centre of the window.

#include "diagram/ui/diagramui.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreebuild.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreefiles.h"

#include "core/ui/messageservice.h"
#include "diagram/engine/rtboxsize.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/selectdgmrootdlg.h"
#include "model/tree/datanode.h"

#include <QScopeGuard>

bool CRelTreeView::AddTree(const CRtAddTreeRequest &request)
{
    if (!request.person && !request.family)
        return false;
    // The options' counting-down value serves an all-relatives build; it is
    // given back whatever happens.
    const int countDown = m_opts.relsCountDownFromTop;
    const auto restore = qScopeGuard([this, countDown] { m_opts.relsCountDownFromTop = countDown; });
    if (request.kind == kKindAllRelatives)
        m_opts.relsCountDownFromTop = request.countDownFromEach ? 1 : 0;

    bool added = false;
    try {
        CRtBoxMeasurer *previous = &GetRtBoxMeasurer();
        SetRtBoxMeasurer(m_boxes.get());
        const auto measurer = qScopeGuard([previous] { SetRtBoxMeasurer(previous); });
        std::unique_ptr<CRtTreeGroup> group = m_files->MakeTreeGroup();
        group->buildKind = request.kind;
        group->kind = request.kind;
        group->orientation.orientation = std::clamp(request.orientation, 0, 3);
        // The alignment entry the dialog gave, read as the options read theirs.
        CTreeOpts alignment = m_opts;
        alignment.contents = request.kind;
        alignment.orientation = group->orientation.orientation;
        alignment.alignment = std::max(0, request.alignment);
        group->UpdateAlignment(alignment);
        const int built = request.person
                              ? group->BuildFromRootCouple(request.person, request.family, request.up, request.down)
                              : group->BuildFromRoot(request.family, request.up, request.down);
        if (built) {
            // Its origin at the centre of the window.
            const QPoint centre = ClientToLogical(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0))
                                      .toPoint();
            group->originX = centre.x();
            group->originY = centre.y();
            CRtTreeGroup *raw = group.get();
            m_builder->LinkLayerFront(std::move(group));
            if (!m_mainTree)
                m_mainTree = raw;
            added = true;
            RelayoutTrees();
        }
    } catch (...) {
        added = false;
    }
    if (!added) {
        InvalidateDiagram();
        UtMessageBox(this, QStringLiteral("A problem has occurred.  Unable to add tree to diagram."));
        return false;
    }
    m_edited = true;
    if (!m_rootIndividual && !m_rootFamily) {
        // The first tree gives the diagram its root: a couple's tree a
        // couple root.
        m_rootIndividual = request.person;
        m_rootFamily = request.person ? nullptr : request.family;
        m_builtFromCouple = !request.person;
    }
    emit titleChanged();
    m_geometry->m_scrollDirty = true;
    // The new tree can be moved into place at once.
    SetMoveMode(kMoveTree);
    if (m_selection->m_toolMode != kToolNormal)
        ToggleToolMode(m_selection->m_toolMode);   // back to the plain pointer
    InvalidateDiagram();
    return true;
}

// The empty-space menu's "Diagram Root..." and the tool bar's "Diagram
// Root": the root dialog on the diagram's options and root, without its
// links to the Diagram Options (this diagram's options have their own
// command); on OK the chosen root and generations, built again.
void CRelTreeView::ChooseDiagramRoot()
{
    CSelectDgmRootDlg dlg(this);
    dlg.linksHidden = true;
    dlg.diagramKind = m_opts.contents;
    dlg.rootIndividual = m_rootIndividual;
    dlg.rootFamily = m_rootIndividual ? nullptr : m_rootFamily;
    dlg.generationsUp = m_opts.ancGens;
    dlg.generationsDown = m_opts.descGens;
    dlg.countDownFromEach = m_opts.relsCountDownFromTop != 0;
    dlg.options = &m_opts;
    dlg.pickRecord = [&dlg](int recordKind, CRecordNode *current) {
        return PickDiagramRootRecord(&dlg, recordKind, current);
    };
    dlg.chooseParentFamily = [&dlg](CIndRec *individual) { return AskDiagramParentFamily(&dlg, individual); };
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_rootIndividual = dlg.rootIndividual;
    m_rootFamily = dlg.rootFamily;
    m_builtFromCouple = !m_rootIndividual && m_rootFamily;
    RebuildDiagram();
    m_edited = true;
}
