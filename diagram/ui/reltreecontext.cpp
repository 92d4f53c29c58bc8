// The Diagram Window's view: the right button. Pressing it selects what is
// under the mouse the way the menus need; releasing it opens the menu of a
// box, of a drawn item or of the diagram. The menus only gather commands
// the view and the frame run elsewhere.

#include "diagram/ui/reltreedragstate.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreeselect.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtlayer.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"

#include <QMenu>

namespace {

// "Sundry Colors..." when the program uses American spelling.
QString SundryColoursText()
{
    return Prefs::language == 1 ? QStringLiteral("Sundry Colors...") : QStringLiteral("Sundry Colours...");
}


QAction *AddCommand(QMenu *menu, const QString &text, int id, bool enabled, bool checked = false)
{
    QAction *a = menu->addAction(text);
    a->setData(id);
    a->setEnabled(enabled);
    if (checked) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    return a;
}

} // namespace

int RtLinkedPersonId(const CRtLayer *item)
{
    int id = 0;
    QString relation;
    if (const auto *text = dynamic_cast<const CRtItemText *>(item)) {
        id = text->basePersonId;
        relation = text->relation;
    } else if (const auto *pie = dynamic_cast<const CRtItemTextPie *>(item)) {
        id = pie->basePersonId;
        relation = pie->relation;
    }
    CIndRec *person = id > 0 ? FindIndRecById(id) : nullptr;
    // A text about a relative of the chosen person (a fan chart's segment:
    // the root's mother, ...) is about that relative.
    if (person && !person->IsDeleted() && !relation.isEmpty())
        person = CRtItemText::EvaluateRelation(person, relation);
    return person && !person->IsDeleted() ? person->GetRecordId() : 0;
}

void CRelTreeItemCommands::GetMarkState(bool *someMarked, bool *someUnmarked) const
{
    *someMarked = *someUnmarked = false;
    for (const CRtNode *b : m_view.m_selBoxes)
        (b->flags & kBoxMarked ? *someMarked : *someUnmarked) = true;
}

void CRelTreeItemCommands::BuildOrderMenu(QMenu *menu, bool enabled)
{
    AddCommand(menu, QStringLiteral("Bring to Front"), CommandId::DiagramMenuPicture1, enabled);
    AddCommand(menu, QStringLiteral("Send to Back"), CommandId::DiagramMenuPicture2, enabled);
    AddCommand(menu, QStringLiteral("Bring Forward"), CommandId::DiagramMenuPicture3, enabled);
    AddCommand(menu, QStringLiteral("Send Backward"), CommandId::DiagramMenuPicture4, enabled);
}

void CRelTreeItemCommands::BuildGroupingMenu(QMenu *menu, bool enabled)
{
    AddCommand(menu, QStringLiteral("Group"), CommandId::DiagramMenuPicture5, enabled && CanGroup());
    AddCommand(menu, QStringLiteral("Ungroup"), CommandId::DiagramMenuPicture6, enabled && CanUngroup());
}

void CRelTreeItemCommands::BuildInsertMenu(QMenu *menu, bool enabled)
{
    const struct
    {
        const char *text;
        int id;
    } rows[] = {{"Ancestor Tree...", CommandId::DrawAncestorTree},
                {"Descendant Tree...", CommandId::DrawDescendantTree},
                {"Ancestor && Descendant Tree...", CommandId::DrawAncestorDescendantTree},
                {"All Relatives Tree...", CommandId::DrawAllRelativesTree},
                {nullptr, 0},
                {"Fan Chart...", CommandId::DrawFanChart},
                {nullptr, 0},
                {"Text Box", CommandId::DrawTextBox},
                {"Picture...", CommandId::DrawImage},
                {nullptr, 0},
                {"Rectangle", CommandId::DrawRectangle},
                {"Rounded Rectangle", CommandId::DrawRoundedRectangle},
                {"Ellipse", CommandId::DrawEllipse},
                {"Polygon", CommandId::DrawPolygon},
                {nullptr, 0},
                {"Line", CommandId::DrawLine},
                {"Multi-Segment Line", CommandId::DrawMultiSegmentLine},
                {"Pie Shape", CommandId::DrawPieShape},
                {"Pie Shape with Text", CommandId::DrawPieShapeWithText},
                {"Arrow", CommandId::DrawArrow},
                {nullptr, 0},
                {"Freehand", CommandId::DrawFreehand}};
    for (const auto &row : rows) {
        if (!row.text) {
            menu->addSeparator();
            continue;
        }
        // Commands this view does not run (the tree builders) take the
        // frame's state; without a frame they are greyed.
        bool on = enabled, checked = false;
        if (IsItemCommand(row.id))
            m_view.OnUpdateItemCommand(row.id, &on, &checked), on = on && enabled;
        else
            on = enabled && m_view.commandState && m_view.commandState(row.id);
        AddCommand(menu, QString::fromLatin1(row.text), row.id, on);
    }
}

void CRelTreeItemCommands::OnRButtonDown(QPoint client)
{
    m_view.Drag().m_rightButtonInTrack = false;
    if (QPoint corner; m_view.Selection().PageGridCornerAt(client, &corner)) {
        if (QWidget *grabber = QWidget::mouseGrabber(); !grabber || grabber == m_view.viewport())
            ScaleByPageGridDrag(client);
        return;
    }
    if (m_view.Selection().m_toolMode != CRelTreeView::kToolNormal)
        return;
    CRtHitInfo hit;
    CRtLayer *layer = nullptr;
    CRtLayer *member = nullptr;
    const int code = m_view.Selection().HitTest(hit, client, &layer, &member);
    if (code == 1) {
        if (hit.box && !hit.box->selected)
            m_view.Selection().SelectBox(hit.box, true, true, true, false);
    } else if (code >= 4 && code <= 6 && layer) {
        const bool groupSelected = layer->IsSelected();
        if (groupSelected && (!member || member == layer || member->IsSelected()))
            return;
        if (!groupSelected)
            m_view.Selection().ClearSelection();
        m_view.Selection().SelectItemOnClick(layer, member);
        m_view.Selection().NotifySelectionChanged();
    }
}

void CRelTreeItemCommands::OnRButtonUp(QPoint client)
{
    if (m_view.Drag().m_rightButtonInTrack) {
        m_view.Drag().m_rightButtonInTrack = false;
        return;
    }
    if (m_view.Selection().m_toolMode == CRelTreeView::kToolPan) {
        m_view.Selection().m_toolMode = CRelTreeView::kToolNormal;
        return;
    }
    if (m_view.Selection().m_toolMode != CRelTreeView::kToolNormal)
        return;
    QMenu menu(&m_view);
    if (BuildContextMenu(menu, client) == 0)
        return;
    const QPoint global = m_view.viewport()->mapToGlobal(client);
    if (m_view.runContextMenu)
        m_view.runContextMenu(menu, global);
    else
        menu.exec(global);
}

int CRelTreeItemCommands::BuildContextMenu(QMenu &menu, QPoint client)
{
    const auto run = [this](QAction *a) {
        m_view.connect(a, &QAction::triggered, &m_view, [this, id = a->data().toInt()] { RunContextCommand(id); });
    };
    const auto wire = [&](QMenu *m) {
        for (QAction *a : m->actions()) {
            if (a->menu())
                continue;
            if (!a->isSeparator())
                run(a);
        }
    };
    const auto boxState = [this](int id, bool *enabled, bool *checked, QString *text) {
        *enabled = false;
        *checked = false;
        m_view.OnUpdateBoxCommand(id, enabled, checked, text);
    };
    if (m_printCopy) {
        AddCommand(&menu, SundryColoursText(), CommandId::DiagramChooseColours, true);
        AddCommand(&menu, QStringLiteral("Diagram Options..."), CommandId::DiagramOptions, true);
        for (QAction *a : menu.actions())
            m_view.connect(a, &QAction::triggered, &m_view, [this, id = a->data().toInt()] {
                if (id == CommandId::DiagramChooseColours)
                    m_view.BoxCommands().ChooseColours();
                else
                    emit m_view.contextCommand(id);
            });
        return 4;
    }
    CRtHitInfo hit;
    CRtLayer *layer = nullptr;
    CRtLayer *member = nullptr;
    const int code = m_view.Selection().HitTest(hit, client, &layer, &member);
    if (code == 2 || code == 3 || code == 7)
        return 0;
    if (code == 1) {
        // Items leave the selection.
        bool hadItems = false;
        for (CRtLayer *item : m_view.Selection().SelectedItems()) {
            item->SetSelected(false);
            hadItems = true;
        }
        if (hadItems)
            m_view.viewport()->update();
        if (!hit.box || !hit.box->selected)
            return 0;
        const bool several = m_view.m_selBoxes.size() > 1;
        bool on = false, checked = false;
        QString text;
        const bool subTreeBars = m_view.Drag().CanResetSubTreeBars();
        if (m_view.Drag().m_moveMode == CRelTreeView::kMoveBoxBar)
            AddCommand(&menu, QStringLiteral("Reset Branch Moves"), CommandId::DiagramResetChildBar, true);
        // An ancestor heading a sub-tree of its own: that tree's bar back in
        // its row's place.
        if (subTreeBars)
            AddCommand(&menu, QStringLiteral("Reset Blue Ancestor Bar(s)"), CommandId::DiagramResetAncestorBars, true);
        if (m_view.Drag().m_moveMode == CRelTreeView::kMoveBoxBar || subTreeBars)
            menu.addSeparator();
        const struct
        {
            int id;
            const char *text;
            bool keepText;
        } states[] = {{CommandId::DiagramAutosizeBox, "Autosize Box", true},
                      {CommandId::DiagramAlignInRow, "Align With Others in Same Row", false},
                      {CommandId::DiagramSizeAffectsRow, "Box Size Affects Row Size", false},
                      {CommandId::DiagramAttachToRow, "Attach to Row", false},
                      {CommandId::DiagramKeepNearParents, "Keep Near Parents", true}};
        for (const auto &s : states) {
            text.clear();
            boxState(s.id, &on, &checked, &text);
            QString shown = QString::fromLatin1(s.text);
            if (!s.keepText && !text.isEmpty())
                shown = text;
            if (s.id == CommandId::DiagramAttachToRow)
                shown = shown.contains(QStringLiteral("Column")) ? QStringLiteral("Attach to Column")
                                                                 : QStringLiteral("Attach to Row");
            AddCommand(&menu, shown, s.id, on, checked);
        }
        menu.addSeparator();
        for (const auto &[id, t] : {std::pair{int(CommandId::DiagramExpandOneLevel), "Expand Branch (one level)"},
                                    std::pair{int(CommandId::DiagramExpandAllLevels), "Expand Branch (all levels)"},
                                    std::pair{int(CommandId::DiagramCloseBranch), "Close Branch"}}) {
            boxState(id, &on, &checked, &text);
            AddCommand(&menu, QString::fromLatin1(t), id, on && !several);
        }
        AddCommand(&menu, QStringLiteral("Select Branch Boxes"), CommandId::DiagramSelectBranchBoxes, true);
        menu.addSeparator();
        boxState(CommandId::DiagramBoxHidden, &on, &checked, &text);
        AddCommand(&menu, m_view.BoxCommands().m_showHiddenBoxes ? QStringLiteral("Hidden") : QStringLiteral("Hide"),
                   CommandId::DiagramBoxHidden, on, checked);
        bool marked = false, unmarked = false;
        GetMarkState(&marked, &unmarked);
        const bool allMarked = marked && !unmarked;
        AddCommand(&menu, QStringLiteral("Mark"),
                   allMarked ? CommandId::DiagramClearSelectedMarks : CommandId::DiagramMarkBoxes, true, allMarked);
        menu.addSeparator();
        QMenu *order = menu.addMenu(QStringLiteral("Order"));
        BuildOrderMenu(order, true);
        AddCommand(&menu, QStringLiteral("Format..."), CommandId::DiagramFormat, !m_view.m_selBoxes.empty());
        menu.addSeparator();
        AddCommand(&menu, QStringLiteral("Properties..."), CommandId::ViewProperties, !several);
        wire(&menu);
        wire(order);
        return 1;
    }
    if (code >= 4 && code <= 6) {
        if (!layer || !layer->IsSelected())
            return 0;
        if (!m_view.m_selBoxes.empty()) {
            for (CRtNode *b : m_view.m_selBoxes)
                b->selected = false;
            m_view.m_selBoxes.clear();
            m_view.viewport()->update();
            m_view.Selection().NotifySelectionChanged();
        }
        AddCommand(&menu, QStringLiteral("Copy"), CommandId::EditCopy, true);
        AddCommand(&menu, QStringLiteral("Paste"), CommandId::EditPaste, true);
        menu.addSeparator();
        wire(&menu);
        QMenu *order = menu.addMenu(QStringLiteral("Order"));
        BuildOrderMenu(order, true);
        wire(order);
        QMenu *grouping = menu.addMenu(QStringLiteral("Grouping"));
        BuildGroupingMenu(grouping, true);
        wire(grouping);
        menu.addSeparator();
        if (layer->HasText())
            run(AddCommand(&menu, QStringLiteral("Refresh"), CommandId::WindowRefresh, true));
        const bool someBox = !m_view.m_selBoxes.empty(), someItem = !m_view.Selection().SelectedItems().empty();
        run(AddCommand(&menu, QStringLiteral("Format..."), CommandId::DiagramFormat, someBox != someItem));
        // A text about a chosen person (the member hit inside a group, else
        // the item) offers that person's properties.
        CRtLayer *leaf = member ? member : layer;
        if (const int linked = RtLinkedPersonId(leaf)) {
            menu.addSeparator();
            QAction *properties = AddCommand(&menu, QStringLiteral("Properties..."), CommandId::ViewProperties, true);
            m_view.connect(properties, &QAction::triggered, &m_view, [this, linked] {
                CIndRec *person = FindIndRecById(linked);
                if (person && !person->IsDeleted())
                    emit m_view.recordPropertiesRequested(person);
            });
        }
        return 2;
    }
    AddCommand(&menu, QStringLiteral("Copy"), CommandId::EditCopy, true);
    AddCommand(&menu, QStringLiteral("Paste"), CommandId::EditPaste, true);
    menu.addSeparator();
    wire(&menu);
    QMenu *insert = menu.addMenu(QStringLiteral("Insert into Diagram"));
    BuildInsertMenu(insert, true);
    wire(insert);
    // Also without a tree: the root is what text boxes take their data from.
    QAction *root = AddCommand(&menu, QStringLiteral("Diagram Root..."), CommandId::DiagramRoot, true);
    m_view.connect(root, &QAction::triggered, &m_view, [this] { m_view.ChooseDiagramRoot(); });
    menu.addSeparator();
    run(AddCommand(&menu, SundryColoursText(), CommandId::DiagramChooseColours, true));
    run(AddCommand(&menu, QStringLiteral("Diagram Options..."), CommandId::DiagramOptions, true));
    return 3;
}

void CRelTreeItemCommands::RunContextCommand(int id)
{
    if (m_view.routeCommand) {
        m_view.routeCommand(id);
        return;
    }
    if (m_view.OnItemCommand(id) || m_view.OnBoxCommand(id))
        return;
    if (id == CommandId::ViewProperties)
        emit m_view.propertyBoxRequested();
    else
        emit m_view.contextCommand(id);
}

// ---------------------------------------------------------------------------
// The page grid's rescaling sizes

void CRelTreeItemCommands::ConstrainPageDrag(int ax, int ay, QPoint *mouse, int *width, int *height, int c, int r, int pw,
                                     int ph, int m)
{
    int dy = r < 0 ? ay - mouse->y() : mouse->y() - ay;
    dy = std::max(dy, std::abs(r * m));
    int dx = c < 0 ? ax - mouse->x() : mouse->x() - ax;
    dx = std::max(dx, std::abs(c * m));
    if (c != 0 && pw > 0 && ph > 0) {
        int w = dx / std::abs(c);
        int u = (ph * w + pw / 2) / pw;
        if (r == 0) {
            *width = w;
            *height = u;
            mouse->setX(c < 0 ? ax - std::abs(c) * w : ax + c * w);
            return;
        }
        int h = dy / std::abs(r);
        if (u >= h)
            w = (pw * h + ph / 2) / ph;
        else
            h = u;
        if (w < h && w < m) {
            w = m;
            h = (ph * m + pw / 2) / pw;
        } else if (h < w && h < m) {
            h = m;
            w = (pw * m + ph / 2) / ph;
        }
        *width = w;
        *height = h;
        mouse->setX(ax + c * w);
        mouse->setY(ay + r * h);
        return;
    }
    if (r == 0 || ph <= 0)
        return;
    const int h = dy / std::abs(r);
    *height = h;
    *width = (pw * h + ph / 2) / ph;
    mouse->setY(r < 0 ? ay - std::abs(r) * h : ay + r * h);
}

int CRelTreeItemCommands::ScaleForPageSize(int w, int h, int pw, int ph, int dpiX, int dpiY) const
{
    if (ph < pw)
        return RtMulDiv(m_view.m_logicalDpi * 10000, pw, w * dpiX);
    return RtMulDiv(m_view.m_logicalDpi * 10000, ph, h * dpiY);
}

QString CRelTreeItemCommands::ScaleText(int scale)
{
    QString number = QString::number(scale / 100.0, 'f', 2);
    while (number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return QStringLiteral("Scale: ") + number + QLatin1Char('%');
}

// ---------------------------------------------------------------------------
// Rescaling by dragging a page-grid corner with the right button

void CRelTreeItemCommands::ScaleByPageGridDrag(QPoint client)
{
    if (!m_view.Geometry().m_showPageBoundaries || m_view.Geometry().m_pageLogW <= 0 || m_view.Geometry().m_pageLogH <= 0 || !m_view.Geometry().m_printerPage.IsValid())
        return;
    auto d = std::make_unique<DrawState>();
    d->kind = DrawState::kRescale;
    d->savedAvoid = m_view.Geometry().m_avoidPageBoundaries;
    d->savedNumbers = m_view.Geometry().m_showPageNumbers;
    m_view.m_edited = true;
    if (m_view.Geometry().m_avoidPageBoundaries) {
        m_view.Geometry().m_avoidPageBoundaries = false;
        m_view.RelayoutTrees();
    }
    QPoint topLeft;
    int rows = 1, cols = 1;
    m_view.Geometry().GetPageGrid(&topLeft, &rows, &cols);
    const QPoint p = m_view.ClientToLogical(QPointF(client)).toPoint();
    const int w = m_view.Geometry().m_pageLogW, h = m_view.Geometry().m_pageLogH;
    // Columns and rows to the nearest grid line, the half added away from 0.
    const auto nearest = [](int distance, int size) {
        return (distance + (distance < 0 ? -size / 2 : size / 2)) / size;
    };
    QPoint anchor = topLeft;
    int c = nearest(p.x() - anchor.x(), w);
    const int r = nearest(p.y() - anchor.y(), h);
    if (c == 0 && r == 0) {
        // The grid's own top-left corner: anchored at its top-right instead.
        anchor = QPoint(topLeft.x() + cols * w, topLeft.y());
        c = nearest(p.x() - anchor.x(), w);
    }
    d->gridAnchor = anchor;
    d->columns = c;
    d->rows = r;
    d->pageW = w;
    d->pageH = h;
    d->startClient = d->anchorClient = d->lastClient = client;
    m_draw = std::move(d);
    m_view.Drag().m_tracking = true;
    m_view.viewport()->setCursor(Qt::SizeAllCursor);
    RescaleGridFeedback(*m_draw);
    emit m_view.selectionPanesChanged(ScaleText(m_view.m_opts.scaling), QString(), QString());
    m_view.viewport()->update();
}

void CRelTreeItemCommands::RescaleGridFeedback(DrawState &d)
{
    // Dotted lines through the anchor with the asked page size as spacing.
    d.feedback.outlineLines.clear();
    if (d.pageW <= 0 || d.pageH <= 0)
        return;
    const QSize size = m_view.ClientSize();
    const QPointF a = m_view.ClientToLogical(QPointF(0, 0));
    const QPointF b = m_view.ClientToLogical(QPointF(size.width(), size.height()));
    const int left = int(std::min(a.x(), b.x())), right = int(std::max(a.x(), b.x()));
    const int bottom = int(std::min(a.y(), b.y())), top = int(std::max(a.y(), b.y()));
    const auto floorMod = [](long long v, int m) { return int(((v % m) + m) % m); };
    const QPoint at = d.gridAnchor;
    for (int x = left - floorMod((long long)left - at.x(), d.pageW); x <= right && d.feedback.outlineLines.size() < 400;
         x += d.pageW)
        d.feedback.outlineLines.emplace_back(QPoint(x, bottom), QPoint(x, top));
    for (int y = bottom - floorMod((long long)bottom - at.y(), d.pageH);
         y <= top && d.feedback.outlineLines.size() < 800; y += d.pageH)
        d.feedback.outlineLines.emplace_back(QPoint(left, y), QPoint(right, y));
}

void CRelTreeItemCommands::RescaleDragMove(QPoint client)
{
    DrawState &d = *m_draw;
    QPoint mouse = m_view.ClientToLogical(QPointF(client)).toPoint();
    int w = d.pageW, h = d.pageH;
    ConstrainPageDrag(d.gridAnchor.x(), d.gridAnchor.y(), &mouse, &w, &h, d.columns, d.rows, m_view.Geometry().m_printable.width,
                      m_view.Geometry().m_printable.height);
    if (w <= 0 || h <= 0)
        return;
    d.pageW = w;
    d.pageH = h;
    RescaleGridFeedback(d);
    emit m_view.selectionPanesChanged(
        ScaleText(ScaleForPageSize(w, h, m_view.Geometry().m_printable.width, m_view.Geometry().m_printable.height, m_view.Geometry().m_printerPage.dpiX, m_view.Geometry().m_printerPage.dpiY)),
        QString(), QString());
}

void CRelTreeItemCommands::RescaleDragEnd(bool cancelled)
{
    std::unique_ptr<DrawState> owned = std::move(m_draw);
    DrawState &d = *owned;
    m_view.Drag().m_tracking = false;
    if (!cancelled && d.moved && d.pageW > 0 && d.pageH > 0) {
        m_view.m_opts.scaling = ScaleForPageSize(d.pageW, d.pageH, m_view.Geometry().m_printable.width, m_view.Geometry().m_printable.height, m_view.Geometry().m_printerPage.dpiX,
                                          m_view.Geometry().m_printerPage.dpiY);
        m_view.m_opts.pageXOrigin = d.gridAnchor.x();
        m_view.m_opts.pageYOrigin = d.gridAnchor.y();
        m_view.ComputePageMetrics();
        m_view.RemeasureBoxes();
        m_view.Geometry().m_avoidPageBoundaries = d.savedAvoid;
        m_view.RelayoutTrees();
    } else {
        m_view.ComputePageMetrics();
        // The button still held opens no menu when it is released.
        m_view.Drag().m_rightButtonInTrack = true;
    }
    m_view.Geometry().m_showPageNumbers = d.savedNumbers;
    m_view.Geometry().m_avoidPageBoundaries = d.savedAvoid;
    // The print settings (the page origin among them) become the defaults
    // of the next diagram.
    CRelTreeView::DefaultOptions().CopySection(m_view.m_opts, 3);
    m_view.Geometry().m_scrollDirty = true;
    m_view.viewport()->unsetCursor();
    m_view.Selection().UpdateSelectionPanes();
    m_view.InvalidateDiagram();
    m_view.viewport()->update();
    m_view.RefreshMovementControlBox();
}
