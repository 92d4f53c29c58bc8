// The Diagram Window's view: the right button. Pressing it selects what is
// under the mouse the way the menus need; releasing it opens the menu of a
// box, of a drawn item or of the diagram. The menus only gather commands
// the view and the frame run elsewhere.

#include "diagram/ui/reltreedragstate.h"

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

void CRelTreeView::GetMarkState(bool *someMarked, bool *someUnmarked) const
{
    *someMarked = *someUnmarked = false;
    for (const CRtNode *b : m_selBoxes)
        (b->flags & kBoxMarked ? *someMarked : *someUnmarked) = true;
}

void CRelTreeView::BuildOrderMenu(QMenu *menu, bool enabled)
{
    AddCommand(menu, QStringLiteral("Bring to Front"), CommandId::DiagramMenuPicture1, enabled);
    AddCommand(menu, QStringLiteral("Send to Back"), CommandId::DiagramMenuPicture2, enabled);
    AddCommand(menu, QStringLiteral("Bring Forward"), CommandId::DiagramMenuPicture3, enabled);
    AddCommand(menu, QStringLiteral("Send Backward"), CommandId::DiagramMenuPicture4, enabled);
}

void CRelTreeView::BuildGroupingMenu(QMenu *menu, bool enabled)
{
    AddCommand(menu, QStringLiteral("Group"), CommandId::DiagramMenuPicture5, enabled && CanGroup());
    AddCommand(menu, QStringLiteral("Ungroup"), CommandId::DiagramMenuPicture6, enabled && CanUngroup());
}

void CRelTreeView::BuildInsertMenu(QMenu *menu, bool enabled)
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
            OnUpdateItemCommand(row.id, &on, &checked), on = on && enabled;
        else
            on = enabled && commandState && commandState(row.id);
        AddCommand(menu, QString::fromLatin1(row.text), row.id, on);
    }
}

void CRelTreeView::OnRButtonDown(QPoint client)
{
    m_rightButtonInTrack = false;
    if (QPoint corner; PageGridCornerAt(client, &corner)) {
        if (QWidget *grabber = QWidget::mouseGrabber(); !grabber || grabber == viewport())
            ScaleByPageGridDrag(client);
        return;
    }
    if (m_toolMode != kToolNormal)
        return;
    CRtHitInfo hit;
    CRtLayer *layer = nullptr;
    CRtLayer *member = nullptr;
    const int code = HitTest(hit, client, &layer, &member);
    if (code == 1) {
        if (hit.box && !hit.box->selected)
            SelectBox(hit.box, true, true, true, false);
    } else if (code >= 4 && code <= 6 && layer) {
        const bool groupSelected = layer->IsSelected();
        if (groupSelected && (!member || member == layer || member->IsSelected()))
            return;
        if (!groupSelected)
            ClearSelection();
        SelectItemOnClick(layer, member);
        NotifySelectionChanged();
    }
}

void CRelTreeView::OnRButtonUp(QPoint client)
{
    if (m_rightButtonInTrack) {
        m_rightButtonInTrack = false;
        return;
    }
    if (m_toolMode == kToolPan) {
        m_toolMode = kToolNormal;
        return;
    }
    if (m_toolMode != kToolNormal)
        return;
    QMenu menu(this);
    if (BuildContextMenu(menu, client) == 0)
        return;
    const QPoint global = viewport()->mapToGlobal(client);
    if (runContextMenu)
        runContextMenu(menu, global);
    else
        menu.exec(global);
}

int CRelTreeView::BuildContextMenu(QMenu &menu, QPoint client)
{
    const auto run = [this](QAction *a) {
        connect(a, &QAction::triggered, this, [this, id = a->data().toInt()] { RunContextCommand(id); });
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
        OnUpdateBoxCommand(id, enabled, checked, text);
    };
    if (m_printCopy) {
        AddCommand(&menu, SundryColoursText(), CommandId::DiagramChooseColours, true);
        AddCommand(&menu, QStringLiteral("Diagram Options..."), CommandId::DiagramOptions, true);
        for (QAction *a : menu.actions())
            connect(a, &QAction::triggered, this, [this, id = a->data().toInt()] {
                if (id == CommandId::DiagramChooseColours)
                    ChooseColours();
                else
                    emit contextCommand(id);
            });
        return 4;
    }
    CRtHitInfo hit;
    CRtLayer *layer = nullptr;
    CRtLayer *member = nullptr;
    const int code = HitTest(hit, client, &layer, &member);
    if (code == 2 || code == 3 || code == 7)
        return 0;
    if (code == 1) {
        // Items leave the selection.
        bool hadItems = false;
        for (CRtLayer *item : SelectedItems()) {
            item->SetSelected(false);
            hadItems = true;
        }
        if (hadItems)
            viewport()->update();
        if (!hit.box || !hit.box->selected)
            return 0;
        const bool several = m_selBoxes.size() > 1;
        bool on = false, checked = false;
        QString text;
        const bool subTreeBars = CanResetSubTreeBars();
        if (m_moveMode == kMoveBoxBar)
            AddCommand(&menu, QStringLiteral("Reset Branch Moves"), CommandId::DiagramResetChildBar, true);
        // An ancestor heading a sub-tree of its own: that tree's bar back in
        // its row's place.
        if (subTreeBars)
            AddCommand(&menu, QStringLiteral("Reset Blue Ancestor Bar(s)"), CommandId::DiagramResetAncestorBars, true);
        if (m_moveMode == kMoveBoxBar || subTreeBars)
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
        AddCommand(&menu, m_showHiddenBoxes ? QStringLiteral("Hidden") : QStringLiteral("Hide"),
                   CommandId::DiagramBoxHidden, on, checked);
        bool marked = false, unmarked = false;
        GetMarkState(&marked, &unmarked);
        const bool allMarked = marked && !unmarked;
        AddCommand(&menu, QStringLiteral("Mark"),
                   allMarked ? CommandId::DiagramClearSelectedMarks : CommandId::DiagramMarkBoxes, true, allMarked);
        menu.addSeparator();
        QMenu *order = menu.addMenu(QStringLiteral("Order"));
        BuildOrderMenu(order, true);
        AddCommand(&menu, QStringLiteral("Format..."), CommandId::DiagramFormat, !m_selBoxes.empty());
        menu.addSeparator();
        AddCommand(&menu, QStringLiteral("Properties..."), CommandId::ViewProperties, !several);
        wire(&menu);
        wire(order);
        return 1;
    }
    if (code >= 4 && code <= 6) {
        if (!layer || !layer->IsSelected())
            return 0;
        if (!m_selBoxes.empty()) {
            for (CRtNode *b : m_selBoxes)
                b->selected = false;
            m_selBoxes.clear();
            viewport()->update();
            NotifySelectionChanged();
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
        const bool someBox = !m_selBoxes.empty(), someItem = !SelectedItems().empty();
        run(AddCommand(&menu, QStringLiteral("Format..."), CommandId::DiagramFormat, someBox != someItem));
        // A text about a chosen person (the member hit inside a group, else
        // the item) offers that person's properties.
        CRtLayer *leaf = member ? member : layer;
        if (const int linked = RtLinkedPersonId(leaf)) {
            menu.addSeparator();
            QAction *properties = AddCommand(&menu, QStringLiteral("Properties..."), CommandId::ViewProperties, true);
            connect(properties, &QAction::triggered, this, [this, linked] {
                CIndRec *person = FindIndRecById(linked);
                if (person && !person->IsDeleted())
                    emit recordPropertiesRequested(person);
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
    connect(root, &QAction::triggered, this, [this] { ChooseDiagramRoot(); });
    menu.addSeparator();
    run(AddCommand(&menu, SundryColoursText(), CommandId::DiagramChooseColours, true));
    run(AddCommand(&menu, QStringLiteral("Diagram Options..."), CommandId::DiagramOptions, true));
    return 3;
}

void CRelTreeView::RunContextCommand(int id)
{
    if (routeCommand) {
        routeCommand(id);
        return;
    }
    if (OnItemCommand(id) || OnBoxCommand(id))
        return;
    if (id == CommandId::ViewProperties)
        emit propertyBoxRequested();
    else
        emit contextCommand(id);
}

// ---------------------------------------------------------------------------
// The page grid's rescaling sizes

void CRelTreeView::ConstrainPageDrag(int ax, int ay, QPoint *mouse, int *width, int *height, int c, int r, int pw,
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

int CRelTreeView::ScaleForPageSize(int w, int h, int pw, int ph, int dpiX, int dpiY) const
{
    if (ph < pw)
        return RtMulDiv(m_logicalDpi * 10000, pw, w * dpiX);
    return RtMulDiv(m_logicalDpi * 10000, ph, h * dpiY);
}

QString CRelTreeView::ScaleText(int scale)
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

void CRelTreeView::ScaleByPageGridDrag(QPoint client)
{
    if (!m_showPageBoundaries || m_pageLogW <= 0 || m_pageLogH <= 0 || !m_printerPage.IsValid())
        return;
    auto d = std::make_unique<DrawState>();
    d->kind = DrawState::kRescale;
    d->savedAvoid = m_avoidPageBoundaries;
    d->savedNumbers = m_showPageNumbers;
    m_edited = true;
    if (m_avoidPageBoundaries) {
        m_avoidPageBoundaries = false;
        RelayoutTrees();
    }
    QPoint topLeft;
    int rows = 1, cols = 1;
    GetPageGrid(&topLeft, &rows, &cols);
    const QPoint p = ClientToLogical(QPointF(client)).toPoint();
    const int w = m_pageLogW, h = m_pageLogH;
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
    m_tracking = true;
    viewport()->setCursor(Qt::SizeAllCursor);
    RescaleGridFeedback(*m_draw);
    emit selectionPanesChanged(ScaleText(m_opts.scaling), QString(), QString());
    viewport()->update();
}

void CRelTreeView::RescaleGridFeedback(DrawState &d)
{
    // Dotted lines through the anchor with the asked page size as spacing.
    d.feedback.outlineLines.clear();
    if (d.pageW <= 0 || d.pageH <= 0)
        return;
    const QSize size = ClientSize();
    const QPointF a = ClientToLogical(QPointF(0, 0));
    const QPointF b = ClientToLogical(QPointF(size.width(), size.height()));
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

void CRelTreeView::RescaleDragMove(QPoint client)
{
    DrawState &d = *m_draw;
    QPoint mouse = ClientToLogical(QPointF(client)).toPoint();
    int w = d.pageW, h = d.pageH;
    ConstrainPageDrag(d.gridAnchor.x(), d.gridAnchor.y(), &mouse, &w, &h, d.columns, d.rows, m_printable.width,
                      m_printable.height);
    if (w <= 0 || h <= 0)
        return;
    d.pageW = w;
    d.pageH = h;
    RescaleGridFeedback(d);
    emit selectionPanesChanged(
        ScaleText(ScaleForPageSize(w, h, m_printable.width, m_printable.height, m_printerPage.dpiX, m_printerPage.dpiY)),
        QString(), QString());
}

void CRelTreeView::RescaleDragEnd(bool cancelled)
{
    std::unique_ptr<DrawState> owned = std::move(m_draw);
    DrawState &d = *owned;
    m_tracking = false;
    if (!cancelled && d.moved && d.pageW > 0 && d.pageH > 0) {
        m_opts.scaling = ScaleForPageSize(d.pageW, d.pageH, m_printable.width, m_printable.height, m_printerPage.dpiX,
                                          m_printerPage.dpiY);
        m_opts.pageXOrigin = d.gridAnchor.x();
        m_opts.pageYOrigin = d.gridAnchor.y();
        ComputePageMetrics();
        RemeasureBoxes();
        m_avoidPageBoundaries = d.savedAvoid;
        RelayoutTrees();
    } else {
        ComputePageMetrics();
        // The button still held opens no menu when it is released.
        m_rightButtonInTrack = true;
    }
    m_showPageNumbers = d.savedNumbers;
    m_avoidPageBoundaries = d.savedAvoid;
    // The print settings (the page origin among them) become the defaults
    // of the next diagram.
    DefaultOptions().CopySection(m_opts, 3);
    m_scrollDirty = true;
    viewport()->unsetCursor();
    UpdateSelectionPanes();
    InvalidateDiagram();
    viewport()->update();
    RefreshMovementControlBox();
}
