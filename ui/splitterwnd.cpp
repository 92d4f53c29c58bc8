#include "ui/splitterwnd.h"

#include "core/geometry.h"
#include "prefs/prefswndlayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CUSplitterWnd::CUSplitterWnd(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

CUSplitterWnd::~CUSplitterWnd()
{
    if (m_dragBar >= 0)
        qApp->removeEventFilter(this);
}

bool CUSplitterWnd::Create(QWidget *parent, int orientation, bool proportional, CUSplitterWndSink *sink)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("CUSplitterWnd"));
    m_orientation = orientation == kSideBySide ? kSideBySide : kStacked;
    m_proportional = proportional;
    m_sink = sink;
    setGeometry(parent->rect());
    show();
    return true;
}

int CUSplitterWnd::AddPane(int share, QWidget *pane)
{
    if (m_count >= kMaxPanes || !pane)
        return -1;
    if (pane->parentWidget() != this)
        pane->setParent(this);
    m_panes[m_count].window = pane;
    m_panes[m_count].share = share;
    m_panes[m_count].size = 0;
    return m_count++;
}

int CUSplitterWnd::Start(int i) const
{
    const QRect g = m_panes[i].window->geometry();
    return Horizontal() ? g.left() : g.top();
}

int CUSplitterWnd::End(int i) const
{
    const QRect g = m_panes[i].window->geometry();
    return Horizontal() ? g.left() + g.width() : g.top() + g.height();
}

void CUSplitterWnd::Place(int i, int start, int end)
{
    QWidget *w = m_panes[i].window;
    const int len = qMax(0, end - start);
    const QRect r = Horizontal() ? QRect(start, 0, len, height()) : QRect(0, start, width(), len);
    if (redrawAtOnce) {
        w->setGeometry(r);
        w->repaint();
    } else {
        w->setGeometry(r);
    }
}

void CUSplitterWnd::StoreSizes()
{
    for (int i = 0; i < m_count; ++i)
        m_panes[i].size = Horizontal() ? m_panes[i].window->width() : m_panes[i].window->height();
}

void CUSplitterWnd::RecomputeSharesFromSizes()
{
    int sum = 0;
    for (int i = 0; i < m_count; ++i)
        sum += Horizontal() ? m_panes[i].window->width() : m_panes[i].window->height();
    if (sum <= 0)
        return;
    for (int i = 0; i < m_count; ++i) {
        const int size = Horizontal() ? m_panes[i].window->width() : m_panes[i].window->height();
        m_panes[i].share = MulDiv(m_count * 100000, size, sum);
    }
}

void CUSplitterWnd::LayoutByShares(bool visibleOnly)
{
    int taken = 0;
    qint64 sum = 0;
    int lastVisible = -1;
    for (int i = 0; i < m_count; ++i) {
        if (visibleOnly && m_panes[i].window->isHidden())
            continue;
        ++taken;
        sum += m_panes[i].share;
        lastVisible = i;
    }
    if (taken == 0)
        return;
    const int space = Extent() - (taken - 1) * Bar();
    int pos = 0;
    for (int i = 0; i < m_count; ++i) {
        if (visibleOnly && m_panes[i].window->isHidden())
            continue;
        int extent = sum > 0 ? MulDiv(space, m_panes[i].share, int(sum)) : 0;
        int end = pos + extent;
        if (visibleOnly && i == lastVisible)
            end = Extent();
        Place(i, pos, end);
        pos = end + Bar();
    }
    StoreSizes();
    update();
}

void CUSplitterWnd::Layout()
{
    bool negative = false;
    for (int i = 0; i < m_count; ++i)
        negative |= m_panes[i].share < 0;
    if (negative)
        RecomputeSharesFromSizes();
    LayoutByShares(false);
}

void CUSplitterWnd::ShowPane(int index, bool show)
{
    if (index < 0 || index >= m_count)
        return;
    QWidget *w = m_panes[index].window;
    if (w->isHidden() == show)
        w->setVisible(show);
    LayoutByShares(true);
}

bool CUSplitterWnd::GetSizes(std::vector<std::pair<int, int>> &sizes, int count) const
{
    if (count != m_count)
        return false;
    sizes.clear();
    for (int i = 0; i < m_count; ++i)
        sizes.emplace_back(m_panes[i].share, m_panes[i].size);
    return true;
}

void CUSplitterWnd::SetSizes(const std::vector<std::pair<int, int>> &sizes, int count)
{
    if (count != m_count || int(sizes.size()) < count || count == 0)
        return;
    if (sizes[0].first < 0 || sizes[0].second < 0)
        return;
    for (int i = 0; i < count; ++i) {
        m_panes[i].share = qMax(0, sizes[i].first);
        m_panes[i].size = qMax(0, sizes[i].second);
    }
    QResizeEvent e(size(), size());
    resizeEvent(&e);
}

void CUSplitterWnd::SaveSizes(QString &layoutText, int group) const
{
    QList<int> shares;
    for (int i = 0; i < m_count; ++i)
        shares.append(m_panes[i].share);
    layoutText = CPrefsWndLayout::ReplaceGroup(layoutText, group, shares);
}

bool CUSplitterWnd::RestoreSizes(const QString &layoutText, int group, bool *changed)
{
    if (changed)
        *changed = false;
    if (m_count == 0)
        return true;
    const QList<int> values = CPrefsWndLayout::GroupWidths(layoutText, group);
    if (values.isEmpty())
        return false;
    for (int i = 0; i < m_count && i < values.size(); ++i) {
        const int share = qMax(10, values[i]);
        if (share != m_panes[i].share && changed)
            *changed = true;
        m_panes[i].share = share;
    }
    return true;
}

int CUSplitterWnd::NextVisible(int i) const
{
    for (int j = i + 1; j < m_count; ++j)
        if (!m_panes[j].window->isHidden())
            return j;
    return -1;
}

int CUSplitterWnd::PrevVisible(int i) const
{
    for (int j = i - 1; j >= 0; --j)
        if (!m_panes[j].window->isHidden())
            return j;
    return -1;
}

void CUSplitterWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (width() <= 0 || height() <= 0 || m_count == 0)
        return;
    std::vector<int> visible;
    qint64 sum = 0;
    for (int i = 0; i < m_count; ++i)
        if (!m_panes[i].window->isHidden()) {
            visible.push_back(i);
            sum += m_panes[i].share;
        }
    const int m = int(visible.size());
    if (m == 0)
        return;
    const int client = Extent();
    const int bar = Bar();
    if (Horizontal() && fromTheEnd) {
        int right = client;
        for (int k = m - 1; k >= 0; --k) {
            const int i = visible[k];
            int left;
            if (k == 0)
                left = 0;
            else if (m_proportional && sum > 0)
                left = right - MulDiv(client - (m - 1) * bar, m_panes[i].share, int(sum));
            else
                left = right - m_panes[i].size;
            left = qBound(k * bar, left, right);
            Place(i, left, right);
            right = left - bar;
        }
    } else {
        int x = 0;
        for (int k = 0; k < m; ++k) {
            const int i = visible[k];
            int right;
            if (k == m - 1)
                right = client;
            else if (m_proportional && sum > 0)
                right = x + MulDiv(client - (m - 1) * bar, m_panes[i].share, int(sum));
            else
                right = x + m_panes[i].size;
            right = qBound(x, right, client - (m - 1 - k) * bar);
            Place(i, x, right);
            x = right + bar;
        }
    }
    update();
}

int CUSplitterWnd::BarAt(const QPoint &point) const
{
    const int c = Horizontal() ? point.x() : point.y();
    for (int i = 0; i < m_count; ++i) {
        if (m_panes[i].window->isHidden() || NextVisible(i) < 0)
            continue;
        const int e = End(i);
        if (c >= e && c <= e + Bar())
            return i;
    }
    return -1;
}

void CUSplitterWnd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    for (int i = 0; i < m_count; ++i) {
        if (m_panes[i].window->isHidden() || NextVisible(i) < 0)
            continue;
        const int e = End(i);
        const QRect r = Horizontal() ? QRect(e, 0, Bar(), height()) : QRect(0, e, width(), Bar());
        p.fillRect(r.adjusted(1, 1, -1, -1), pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(r.topLeft() + QPoint(1, 0), Horizontal() ? r.bottomLeft() + QPoint(1, 0) : r.topRight());
        p.setPen(pal.color(QPalette::Mid));
        if (Horizontal()) {
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
            p.setPen(pal.color(QPalette::Shadow));
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        } else {
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.setPen(pal.color(QPalette::Shadow));
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
    }
}

void CUSplitterWnd::mousePressEvent(QMouseEvent *event)
{
    if (m_dragBar >= 0) {
        if (event->button() == Qt::RightButton)
            FinishDrag(false);
        return;
    }
    if (locked || event->button() != Qt::LeftButton)
        return;
    const int bar = BarAt(event->position().toPoint());
    if (bar < 0)
        return;
    m_dragBar = bar;
    m_moved = false;
    const int prev = PrevVisible(bar);
    m_leftLimit = prev < 0 ? 0 : End(prev) + Bar();
    m_rightLimit = End(NextVisible(bar));
    m_tracker = End(bar);
    qApp->installEventFilter(this); // Escape ends the drag wherever the focus is
    if (!liveDrag) {
        m_trackerWidget = new QWidget(this);
        m_trackerWidget->setObjectName(QStringLiteral("SplitTracker"));
        m_trackerWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_trackerWidget->setAutoFillBackground(true);
        QPalette pal = m_trackerWidget->palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        m_trackerWidget->setPalette(pal);
        UpdateTracker(Horizontal() ? event->position().toPoint().x() : event->position().toPoint().y());
        m_trackerWidget->show();
        m_trackerWidget->raise();
    }
}

void CUSplitterWnd::UpdateTracker(int mouse)
{
    int start = mouse + Bar() / 2 - Bar();
    if (start < m_leftLimit)
        start = m_leftLimit;
    else if (start + Bar() > m_rightLimit)
        start = m_rightLimit - Bar();
    if (start != m_tracker)
        m_moved = true;
    m_tracker = start;
    if (m_trackerWidget)
        m_trackerWidget->setGeometry(Horizontal() ? QRect(start, 0, Bar(), height()) : QRect(0, start, width(), Bar()));
}

void CUSplitterWnd::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    if (m_dragBar < 0) {
        if (!locked && BarAt(pt) >= 0)
            setCursor(Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor);
        else
            unsetCursor();
        return;
    }
    const int old = m_tracker;
    UpdateTracker(Horizontal() ? pt.x() : pt.y());
    if (liveDrag && m_tracker != old) {
        ApplyBar(m_dragBar, m_tracker);
        if (m_sink)
            m_sink->SizesChanged(this);
    }
}

void CUSplitterWnd::ApplyBar(int bar, int trackerStart)
{
    const int next = NextVisible(bar);
    const int farEdge = End(next);
    Place(bar, Start(bar), trackerStart);
    Place(next, trackerStart + Bar(), farEdge);
    StoreSizes();
    RecomputeSharesFromSizes();
    update();
}

void CUSplitterWnd::FinishDrag(bool apply)
{
    qApp->removeEventFilter(this);
    const int bar = m_dragBar;
    m_dragBar = -1;
    delete m_trackerWidget;
    m_trackerWidget = nullptr;
    if (apply && m_moved && !liveDrag)
        ApplyBar(bar, m_tracker);
    if (m_sink)
        m_sink->SizesChanged(this);
}

void CUSplitterWnd::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragBar >= 0 && event->button() == Qt::LeftButton)
        FinishDrag(true);
}

void CUSplitterWnd::keyPressEvent(QKeyEvent *event)
{
    if (m_dragBar >= 0 && event->key() == Qt::Key_Escape) {
        FinishDrag(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CUSplitterWnd::eventFilter(QObject *watched, QEvent *event)
{
    if (m_dragBar >= 0 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Tracker mode: the panes stay as they were; live mode: they stay where dragged.
        FinishDrag(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
