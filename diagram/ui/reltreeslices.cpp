// Screen passes of a big diagram in slices. Qt cannot look at waiting input
// inside a paint, so a long pass draws a slice into a picture of the window,
// shows it, and asks for the next slice on the next event-loop turn; a zoom
// key that arrives in between ends the pass after the set it stopped at.
// Printing and export always draw whole.

#include "diagram/ui/reltreeslices.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreecommands.h"

#include "diagram/engine/rtpersonbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// Ctrl+K, Ctrl+L and the keypad's plus and minus: the zoom keys that end a
// screen pass.
bool IsPassZoomKey(const QKeyEvent &e)
{
    const bool ctrl = e.modifiers() & Qt::ControlModifier;
    if (ctrl && (e.key() == Qt::Key_K || e.key() == Qt::Key_L))
        return true;
    return (e.modifiers() & Qt::KeypadModifier) && (e.key() == Qt::Key_Plus || e.key() == Qt::Key_Minus);
}

} // namespace

void CRelTreePainter::SetScreenSliceBudget(int ms, int maxUnits)
{
    m_sliceBudgetMs = ms;
    m_sliceMaxUnits = maxUnits;
    if (ms <= 0 && m_pass && !m_pass->done) {
        EndScreenPass();
        m_view.viewport()->update();
    }
}

bool CRelTreePainter::ScreenPassPending() const
{
    return m_pass && !m_pass->done;
}

int CRelTreePainter::ScreenPassSlices() const
{
    return m_lastPassSlices;
}

bool CRelTreePainter::ScreenPassAbandoned() const
{
    return m_lastPassAbandoned;
}

bool CRelTreeView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_painter->m_pass && !m_painter->m_pass->done && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && IsPassZoomKey(*static_cast<QKeyEvent *>(event)))
        m_painter->m_pass->stopAsked = true;   // seen, not taken: the key still zooms
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CRelTreePainter::EndScreenPass()
{
    if (!m_pass)
        return;
    // The group is not touched: it may be gone (a diagram built again). Its
    // pass check is set only while a slice draws and cleared after it.
    if (!m_pass->done)
        qApp->removeEventFilter(&m_view);
    m_pass->done = true;
}

bool CRelTreePainter::PaintSliced(QPainter &painter)
{
    if (m_pass && m_pass->resume && !m_pass->done) {
        m_pass->resume = false;
        // Drawn on only while nothing it shows has changed.
        if (m_pass->group == m_view.m_mainTree && m_view.m_mainTree && m_pass->layoutSerial == m_view.m_mainTree->layoutSerial
            && m_pass->scroll == QPoint(m_view.Geometry().m_scrollX, m_view.Geometry().m_scrollY) && m_pass->zoom == m_view.Geometry().m_zoom
            && m_pass->size == m_view.viewport()->size()) {
            RunScreenSlice();
            painter.drawImage(0, 0, m_pass->image);
            return true;
        }
    }
    // A new paint starts a new pass. Its plan (the boxes and lines in the
    // order they are drawn) depends on the layout alone, not on the scroll or
    // the zoom: the last pass's plan serves again while the layout is the
    // same, so each scroll of a diagram of 300,000 boxes does not list them
    // all again. Layout serials are never reused, so a diagram built again
    // (even at the same address) never takes an old plan.
    CRtDrawPass plan;
    bool havePlan = false;
    if (m_pass && m_view.m_mainTree && m_pass->group == m_view.m_mainTree && m_pass->layoutSerial == m_view.m_mainTree->layoutSerial) {
        plan = std::move(m_pass->tree);
        plan.next = 0;
        plan.finished = false;
        havePlan = true;
    }
    EndScreenPass();
    m_pass.reset();
    if (m_sliceBudgetMs <= 0 || !m_view.m_mainTree || m_printing || m_view.viewport()->size().isEmpty())
        return false;
    // So small that every box is a mark: drawn whole at once (quickly).
    painter.save();
    m_view.Geometry().PrepareScreenPainter(painter);
    const QTransform toDevice = painter.worldTransform();
    painter.restore();
    if (m_view.m_mainTree->IsOverviewScale(toDevice))
        return false;
    // A unit holds a box at least: a small diagram needs no pass listed.
    if (!havePlan && m_view.m_mainTree->CountVisibleBoxes() < m_sliceMinUnits)
        return false;
    CRtDrawPass tree = havePlan ? std::move(plan) : m_view.m_mainTree->BeginDrawPass();
    if (int(tree.units.size()) < m_sliceMinUnits)
        return false;
    if (m_view.Geometry().m_pageScreenW <= 0 || m_view.Geometry().m_pageScreenH <= 0)
        m_view.ComputePageMetrics();
    m_pass = std::make_unique<ScreenPass>();
    ScreenPass &pass = *m_pass;
    pass.group = m_view.m_mainTree;
    pass.layoutSerial = m_view.m_mainTree->layoutSerial;
    pass.tree = std::move(tree);
    pass.scroll = QPoint(m_view.Geometry().m_scrollX, m_view.Geometry().m_scrollY);
    pass.zoom = m_view.Geometry().m_zoom;
    pass.size = m_view.viewport()->size();
    const qreal ratio = m_view.viewport()->devicePixelRatioF();
    pass.image = QImage((QSizeF(pass.size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    pass.image.setDevicePixelRatio(ratio);
    pass.image.fill(Qt::white);
    m_lastPassSlices = 0;
    m_lastPassAbandoned = false;
    {
        QPainter p(&pass.image);
        m_view.Geometry().PrepareScreenPainter(p);
        pass.clip = p.worldTransform().inverted().mapRect(QRectF(QRect(QPoint(0, 0), pass.size))).adjusted(-4, -4, 4, 4)
                        .toAlignedRect();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        DrawBackground(p, pass.clip, true);
        // The layers behind the diagram's tree group.
        for (auto it = m_view.m_layers.rbegin(); it != m_view.m_layers.rend() && it->get() != m_view.m_mainTree; ++it)
            (*it)->Draw(p, pass.clip);
    }
    qApp->installEventFilter(&m_view);
    RunScreenSlice();
    painter.drawImage(0, 0, pass.image);
    return true;
}

void CRelTreePainter::RunScreenSlice()
{
    ScreenPass &pass = *m_pass;
    QPainter p(&pass.image);
    m_view.Geometry().PrepareScreenPainter(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    m_view.m_scheme.PrepareFonts(m_view.m_logicalDpi);
    if (m_view.m_boxes)
        m_view.m_boxes->screenTarget = true;
    pass.group->focusBox = m_view.m_boxes ? m_view.CurrentBox() : nullptr;
    pass.timer.start();
    const int budget = m_sliceBudgetMs, maxUnits = m_sliceMaxUnits;
    int units = 0;
    pass.group->passCheck = [&pass, &units, budget, maxUnits] {
        if (pass.stopAsked)
            return 2;
        ++units;
        return pass.timer.elapsed() >= budget || (maxUnits > 0 && units >= maxUnits) ? 1 : 0;
    };
    int result = -1;
    try {
        result = pass.group->DrawPass(pass.tree, p, pass.clip);
    } catch (...) {
    }
    pass.group->passCheck = nullptr;
    ++pass.slices;
    m_lastPassSlices = pass.slices;
    if (result == 0) {
        // The next slice on the next turn of the event loop.
        QPointer<QWidget> port = m_view.viewport();
        ScreenPass *current = m_pass.get();
        QTimer::singleShot(0, &m_view, [this, port, current] {
            if (m_pass.get() != current || m_pass->done || !port)
                return;
            m_pass->resume = true;
            port->update();
        });
        return;
    }
    m_lastPassAbandoned = result < 0;
    if (result == 1) {
        // The layers in front, the selection and the page lines.
        auto behind = std::find_if(m_view.m_layers.begin(), m_view.m_layers.end(),
                                   [this](const std::unique_ptr<CRtLayer> &l) { return l.get() == m_view.m_mainTree; });
        for (auto it = std::make_reverse_iterator(behind); it != m_view.m_layers.rend(); ++it)
            (*it)->Draw(p, pass.clip);
        m_view.BoxCommands().DrawDuplicateLinks(p, pass.clip);
        DrawSelection(p);
        if (m_view.Geometry().m_showPageBoundaries && m_pageLinesAllowed)
            DrawPageLines(p, pass.clip, true);
    }
    EndScreenPass();
}
