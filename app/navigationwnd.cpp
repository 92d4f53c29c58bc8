#include "app/navigationwnd.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandregistry.h"
#include "ui/picturestrips.h"
#include "ui/commands/subviewkind.h"
#include "ui/uiimages.h"
#include "workspace/subview.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

constexpr int kTop = 19;
constexpr int kFixedHeight = 57;
constexpr int kGap = 2;
constexpr int kOverflowHeight = 22;

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

// The window kind's 32-pixel picture, its locked form for a locked window:
// the cell its feature registered (CCommandRegistry::AddWindowMode).
int kindPictureCell(int viewKind)
{
    CQkApp *app = QkApp();
    CMainFrame *frame = app ? app->GetMainFrame() : nullptr;
    const CWindowMode *mode = frame ? frame->ModeOf(viewKind, -1) : nullptr;
    return mode ? mode->picture : -1;
}

// The item's picture; without the picture files, a coloured tile with the
// kind's letter.
void drawKindIcon(QPainter &p, const QRect &r, int viewKind, bool locked)
{
    const int cell = kindPictureCell(viewKind);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPixmap picture =
        cell < 0 ? QPixmap()
                 : UiLoadStripCell(QString::fromLatin1(locked ? WindowKindsLockedPicture::kFile
                                                              : WindowKindsPicture::kFile),
                                   cell, QSize(32, 32), dpr);
    if (!picture.isNull()) {
        p.drawPixmap(r.topLeft(), picture);
        return;
    }
    static const struct { QColor colour; const char *letter; } kinds[] = {
        {rgb(70, 130, 180), "F"}, {rgb(95, 140, 60), "R"}, {rgb(180, 110, 40), "D"}, {rgb(150, 80, 150), "M"},
        {rgb(60, 120, 130), "Q"}, {rgb(160, 60, 60), "P"}, {rgb(60, 100, 60), "M"}, {rgb(80, 80, 160), "W"}};
    const int k = viewKind >= 0 && viewKind < 8 ? viewKind : 0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kinds[k].colour.darker(140));
    p.setBrush(kinds[k].colour);
    p.drawRoundedRect(QRectF(r).adjusted(3.5, 3.5, -3.5, -3.5), 5, 5);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QString::fromLatin1(kinds[k].letter));
    if (locked) {
        p.setPen(QPen(rgb(117, 99, 61), 1.5));
        p.setBrush(rgb(255, 232, 166));
        p.drawEllipse(QRectF(r.right() - 11, r.bottom() - 11, 9, 9));
    }
    p.restore();
}

} // namespace

CNavigationWnd::CNavigationWnd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("77"));
    setMouseTracking(true);
    setFixedWidth(42);
    QFont tahoma(QStringLiteral("Tahoma"), 9);
    const int width = QFontMetrics(tahoma).horizontalAdvance(QStringLiteral("AbcDefGhiJklMnoPqrStuVw"));
    m_fullLabelLength = width < 1 ? 90 : width;
    AddFirstItems();
    m_selected = m_items.empty() ? -1 : 0;
    Relayout();
}

void CNavigationWnd::AddFirstItems()
{
    if (Prefs::recWinStartup) {
        m_items.push_back(Item{RecordsItem, QString(), nullptr});
    } else {
        m_items.push_back(Item{FocusItem, QString(), nullptr});
        if (Prefs::pdAlwaysRecWinInNavBar)
            m_items.push_back(Item{RecordsItem, QString(), nullptr});
    }
}

int CNavigationWnd::FixedCount() const
{
    int n = 0;
    for (const Item &item : m_items)
        if (item.kind != WindowItem)
            ++n;
    return n;
}

int CNavigationWnd::KindOf(const Item &item) const
{
    if (item.subView)
        return item.subView->GetViewKind();
    return item.kind == FocusItem ? SubViewKind::Focus : item.kind == RecordsItem ? SubViewKind::Records : -1;
}

void CNavigationWnd::AddSubView(CSubView *subView, bool select, bool forceAtEnd)
{
    if (!subView)
        return;
    const int viewKind = subView->GetViewKind();
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        if ((viewKind == SubViewKind::Focus && item.kind == FocusItem) ||
            (viewKind == SubViewKind::Records && item.kind == RecordsItem)) {
            if (!item.subView || item.subView == subView) {
                item.subView = subView;
                if (select)
                    m_selected = int(i);
                Relayout();
                update();
                return;
            }
        }
    }
    Item item;
    item.subView = subView;
    subView->GetTypeCaption(item.caption);
    auto insertAt = [this](size_t at, Item value) {
        m_items.insert(m_items.begin() + std::ptrdiff_t(at), std::move(value));
        if (m_selected >= int(at))
            ++m_selected;
        return int(at);
    };
    int index = -1;
    if (viewKind == SubViewKind::Focus) {
        item.kind = FocusItem;
        const bool afterRecords = Prefs::recWinStartup && !m_items.empty() && m_items[0].kind == RecordsItem;
        index = insertAt(afterRecords ? 1 : 0, item);
    } else if (viewKind == SubViewKind::Records) {
        item.kind = RecordsItem;
        const bool afterFocus = !Prefs::recWinStartup && !m_items.empty() && m_items[0].kind == FocusItem;
        index = insertAt(afterFocus ? 1 : 0, item);
    } else {
        item.kind = WindowItem;
        const int fixedHeight = kTop + FixedCount() * (kFixedHeight + kGap);
        const int itemHeight = (m_labels ? m_labelLength + 42 : kFixedHeight) + kGap;
        const int windowItems = int(m_items.size()) - FixedCount() + 1;
        const bool fits = itemHeight > 0 && (height() - fixedHeight) / itemHeight >= windowItems;
        if (!m_overflow && !forceAtEnd && fits)
            index = insertAt(m_items.size(), item);
        else if (forceAtEnd)
            index = insertAt(m_items.size(), item);
        else
            index = insertAt(size_t(FixedCount()), item);
    }
    if (select)
        m_selected = index;
    Relayout();
    update();
}

void CNavigationWnd::RemoveSubView(CSubView *subView, int kind)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        const bool match = subView ? item.subView == subView
                                   : (kind == SubViewKind::Focus && item.kind == FocusItem) ||
                                         (kind == SubViewKind::Records && item.kind == RecordsItem);
        if (!match)
            continue;
        const bool keepFixed = (item.kind == FocusItem && !Prefs::recWinStartup) ||
                               (item.kind == RecordsItem && (Prefs::recWinStartup || Prefs::pdAlwaysRecWinInNavBar));
        if (keepFixed) {
            item.subView = nullptr;
        } else {
            m_items.erase(m_items.begin() + std::ptrdiff_t(i));
            if (m_selected == int(i))
                m_selected = -1;
            else if (m_selected > int(i))
                --m_selected;
        }
        break;
    }
    Relayout();
    update();
}

void CNavigationWnd::SelectSubView(CSubView *subView)
{
    int index = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (subView && m_items[i].subView == subView)
            index = int(i);
    if (index != m_selected) {
        m_selected = index;
        update();
    }
}

void CNavigationWnd::RefreshLabels()
{
    if (!m_labels)
        return;
    for (int i = 0; i <= m_lastVisible && i < ItemCount(); ++i) {
        Item &item = m_items[size_t(i)];
        if (item.kind != WindowItem || !item.subView)
            continue;
        QString caption;
        item.subView->GetTypeCaption(caption);
        if (caption != item.caption) {
            item.caption = caption;
            update(ItemRect(i));
        }
    }
}

void CNavigationWnd::SyncRecordsItem()
{
    if (Prefs::recWinStartup)
        return;
    int records = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].kind == RecordsItem)
            records = int(i);
    if (Prefs::pdAlwaysRecWinInNavBar && records < 0) {
        CSubView *open = nullptr;
        if (CQkApp *app = QkApp())
            if (CQkView *view = app->FindOrOpenSubView(SubViewKind::Records, false))
                open = view->GetSubView();
        Item item{RecordsItem, QString(), open};
        const size_t at = m_items.empty() ? 0 : 1;
        m_items.insert(m_items.begin() + std::ptrdiff_t(at), item);
        if (m_selected >= int(at))
            ++m_selected;
    } else if (!Prefs::pdAlwaysRecWinInNavBar && records >= 0 && !m_items[size_t(records)].subView) {
        m_items.erase(m_items.begin() + records);
        if (m_selected == records)
            m_selected = -1;
        else if (m_selected > records)
            --m_selected;
    }
}

void CNavigationWnd::Relayout()
{
    SyncRecordsItem();
    m_labels = Prefs::pdNavBarText != 4;
    static const int kShare[4][2] = {{2, 5}, {3, 5}, {4, 5}, {1, 1}};
    const int pref = qBound(0, Prefs::pdNavBarText, 3);
    const int wanted = m_fullLabelLength * kShare[pref][0] / kShare[pref][1];
    const int fixed = FixedCount();
    const int windows = ItemCount() - fixed;
    int available = height() - kTop - fixed * (kFixedHeight + kGap);
    const int itemHeight = (m_labels ? m_labelLength + 42 : kFixedHeight) + kGap;
    int visible = windows;
    m_overflow = false;
    if (windows > 0 && windows * itemHeight > available) {
        available -= kOverflowHeight;
        visible = qMax(0, available / qMax(1, m_labels ? (m_fullLabelLength / 4 + 42 + kGap) : itemHeight));
        visible = qMin(visible, windows);
        m_overflow = visible < windows;
    }
    if (m_labels && visible > 0) {
        const int share = available / visible - 42 - kGap;
        int length = qMin(share, wanted);
        if (share < m_fullLabelLength / 4)
            length = m_fullLabelLength / 4;
        if (length != m_labelLength) {
            m_labelLength = length;
            update();
        }
    }
    m_lastVisible = fixed + visible - 1;
}

int CNavigationWnd::ItemHeight(int index) const
{
    const Item &item = m_items[size_t(index)];
    if (item.kind != WindowItem || !m_labels)
        return kFixedHeight;
    return m_labelLength + 42;
}

QRect CNavigationWnd::ItemRect(int index) const
{
    int y = kTop;
    for (int i = 0; i < index; ++i)
        y += ItemHeight(i) + kGap;
    return QRect(2, y, 38, ItemHeight(index));
}

QRect CNavigationWnd::CloseBoxRect(int index) const
{
    const QRect r = ItemRect(index);
    return QRect(r.right() - 15, r.top() + 1, 15, 15);
}

int CNavigationWnd::HitTest(const QPoint &point) const
{
    for (int i = 0; i <= m_lastVisible && i < ItemCount(); ++i)
        if (ItemRect(i).contains(point))
            return i;
    return -1;
}

QString CNavigationWnd::ItemTip(int index) const
{
    if (index < 0 || index >= ItemCount())
        return QString();
    const Item &item = m_items[size_t(index)];
    QString tip;
    if (item.subView)
        item.subView->GetLongTitle(tip);
    else if (item.kind == FocusItem)
        tip = QStringLiteral("Focus Window");
    else if (item.kind == RecordsItem)
        tip = QStringLiteral("Individual Records - Records Window");
    return tip.left(79);
}

void CNavigationWnd::ActivateItem(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    m_selected = index;
    update();
    CQkApp *app = QkApp();
    if (!app)
        return;
    Item &item = m_items[size_t(index)];
    if (!item.subView) {
        const int kind = item.kind == FocusItem ? SubViewKind::Focus : SubViewKind::Records;
        if (!app->IsDataOpen())
            return;
        CQkView *view = app->FindOrOpenSubView(kind, true);
        if (view)
            item.subView = view->GetSubView();
    }
    if (item.subView)
        app->ActivateSubViewFrame(item.subView->GetParentView());
}

bool CNavigationWnd::MayCloseItem(int index) const
{
    const Item &item = m_items[size_t(index)];
    if (item.kind == FocusItem)
        return Prefs::recWinStartup;
    if (item.kind == RecordsItem)
        return item.subView && !Prefs::recWinStartup && !Prefs::pdAlwaysRecWinInNavBar;
    return true;
}

void CNavigationWnd::CloseItem(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    CQkApp *app = QkApp();
    Item &item = m_items[size_t(index)];
    const bool isMain = (item.kind == FocusItem && !Prefs::recWinStartup) ||
                        (item.kind == RecordsItem && Prefs::recWinStartup);
    if (isMain) {
        if (!app)
            return;
        const QString what = app->IsProjectOpen() ? QStringLiteral("project") : QStringLiteral("file");
        if (UtMessageBox(window(),
                         QStringLiteral("Closing this window will close the current %1.  Do you wish to proceed?")
                             .arg(what),
                         QString(), kMbOkCancel) == kIdOk)
            app->CloseProject(false, false);
        return;
    }
    if (item.kind == RecordsItem)
        CPrefs::ShowBeginnersHelp(7, 168);
    if (item.subView && app)
        app->CloseViewFrame(item.subView->GetParentView(), true);
}

void CNavigationWnd::ToggleLock(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    CSubView *sub = m_items[size_t(index)].subView;
    if (!sub || !sub->CanLock())
        return;
    CQkView *view = sub->GetParentView();
    view->SetReusable(!view->IsReusable());
    update();
}

bool CNavigationWnd::CanCloseNonEssentialWindows() const
{
    return ItemCount() > 2 || (ItemCount() == 2 && m_items[1].subView);
}

void CNavigationWnd::CloseNonEssentialWindows()
{
    CQkApp *app = QkApp();
    if (!app)
        return;
    if (ItemCount() >= 2 && m_items[1].subView) {
        if (!app->CloseViewFrame(m_items[1].subView->GetParentView(), true))
            return;
    }
    for (int guard = 0; guard < 1000; ++guard) {
        const int first = FixedCount();
        if (first >= ItemCount())
            break;
        CSubView *sub = m_items[size_t(first)].subView;
        if (!sub) {
            m_items.erase(m_items.begin() + first);
            continue;
        }
        if (!app->CloseViewFrame(sub->GetParentView(), true))
            break;
        // The closing frame unregisters its sub-view when it is deleted;
        // the item goes now so the walk moves on.
        RemoveSubView(sub);
    }
}

void CNavigationWnd::ShowOverflowMenu()
{
    QMenu menu(this);
    for (int i = 0; i < ItemCount(); ++i)
        menu.addAction(ItemTip(i))->setData(4001 + i);
    QAction *chosen = menu.exec(mapToGlobal(QPoint(width(), height())));
    if (!chosen)
        return;
    const int index = chosen->data().toInt() - 4001;
    if (index > m_lastVisible && index < ItemCount()) {
        Item item = m_items[size_t(index)];
        m_items.erase(m_items.begin() + index);
        const int at = FixedCount();
        m_items.insert(m_items.begin() + at, item);
        ActivateItem(at);
    } else {
        ActivateItem(index);
    }
    Relayout();
}

void CNavigationWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CNavigationWnd::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_overflow && pos.y() >= height() - kOverflowHeight && event->button() == Qt::LeftButton) {
        ShowOverflowMenu();
        return;
    }
    const int index = HitTest(pos);
    if (index < 0)
        return;
    if (event->button() == Qt::LeftButton && (index == m_selected || index == m_hover) &&
        CloseBoxRect(index).contains(pos)) {
        m_pressed = index;
        update(CloseBoxRect(index));
        return;
    }
    if (index != m_selected || !m_items[size_t(index)].subView)
        ActivateItem(index);
}

void CNavigationWnd::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressed >= 0) {
        const int index = m_pressed;
        m_pressed = -1;
        update();
        if (HitTest(pos) == index && CloseBoxRect(index).contains(pos) && m_items[size_t(index)].subView &&
            MayCloseItem(index))
            CloseItem(index);
    }
}

void CNavigationWnd::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    int hover = HitTest(pos);
    if (hover < 0 && m_overflow && pos.y() >= height() - kOverflowHeight)
        hover = -2;
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void CNavigationWnd::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover = -1;
    update();
}

void CNavigationWnd::contextMenuEvent(QContextMenuEvent *event)
{
    const int index = HitTest(event->pos());
    if (index < 0)
        return;
    if (index != m_selected)
        ActivateItem(index);
    CSubView *sub = m_items[size_t(index)].subView;
    QMenu menu(this);
    QAction *lock = menu.addAction(QStringLiteral("Lock Window (prevent reuse)"));
    lock->setCheckable(true);
    if (sub && sub->CanLock()) {
        lock->setChecked(!sub->GetParentView()->IsReusable());
    } else {
        lock->setEnabled(false);
        lock->setChecked(sub && sub->GetViewKind() == SubViewKind::Diagram);
    }
    menu.addSeparator();
    QAction *close = menu.addAction(QStringLiteral("Close Window"));
    close->setEnabled(sub != nullptr);
    QAction *chosen = menu.exec(event->globalPos());
    if (chosen == lock)
        ToggleLock(index);
    else if (chosen == close)
        CloseItem(index);
}

bool CNavigationWnd::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = HitTest(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), ItemTip(index), this, ItemRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CNavigationWnd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient back(0, 0, width(), 0);
    back.setColorAt(0, rgb(235, 234, 236));
    back.setColorAt(1, rgb(204, 202, 208));
    p.fillRect(rect(), back);
    p.setPen(rgb(255, 255, 255));
    p.drawLine(0, 0, 0, height());
    p.setPen(rgb(160, 160, 166));
    p.drawLine(width() - 1, 0, width() - 1, height());
    QFont labelFont(QStringLiteral("Tahoma"), 9);
    for (int i = 0; i <= m_lastVisible && i < ItemCount(); ++i) {
        const Item &item = m_items[size_t(i)];
        const QRect r = ItemRect(i);
        p.setPen(rgb(180, 178, 186));
        p.drawLine(r.left() + 2, r.top() - 2, r.right() - 2, r.top() - 2);
        p.setPen(rgb(250, 250, 250));
        p.drawLine(r.left() + 2, r.top() - 1, r.right() - 2, r.top() - 1);
        if (i == m_selected || i == m_hover) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, i == m_selected ? rgb(255, 252, 243) : rgb(243, 242, 244));
            g.setColorAt(1, i == m_selected ? rgb(255, 232, 166) : rgb(216, 215, 219));
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(i == m_selected ? rgb(194, 160, 90) : rgb(170, 168, 176));
            p.setBrush(g);
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        const bool locked = item.subView && item.subView->CanLock() &&
                            !item.subView->GetParentView()->IsReusable();
        drawKindIcon(p, QRect(r.left() + 3, r.top() + 12, 32, 32), KindOf(item), locked);
        if (item.kind == WindowItem && m_labels) {
            p.save();
            p.setFont(labelFont);
            p.setPen(Qt::black);
            p.translate(r.left() + 12, r.top() + 48);
            p.rotate(90);
            // The caption runs down from below the picture and ends inside
            // the item's frame: a long title is cut short of the bottom
            // edge rather than drawn over it and the next item's rule.
            const int length = qMax(0, qMin(m_labelLength, r.height() - 48 - 4));
            const QString text = QFontMetrics(labelFont).elidedText(item.caption, Qt::ElideRight, length);
            p.drawText(QRect(0, -14, length, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
            p.restore();
        }
        if ((i == m_selected || i == m_hover) && item.subView && MayCloseItem(i)) {
            const QRect box = CloseBoxRect(i);
            p.setPen(rgb(117, 99, 61));
            p.setBrush(m_pressed == i ? rgb(244, 244, 244) : Qt::white);
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(rgb(117, 99, 61), 1.6));
            const QRectF cross = QRectF(box).adjusted(4, 4, -4, -4);
            p.drawLine(cross.topLeft(), cross.bottomRight());
            p.drawLine(cross.topRight(), cross.bottomLeft());
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    if (m_overflow) {
        const QRect r(2, height() - kOverflowHeight, width() - 4, kOverflowHeight - 2);
        if (m_hover == -2)
            p.fillRect(r, rgb(216, 215, 219));
        p.setPen(QPen(rgb(80, 80, 80), 1.5));
        p.setRenderHint(QPainter::Antialiasing);
        for (int k = 0; k < 2; ++k) {
            const int y = r.top() + 7 + k * 5;
            p.drawLine(QPointF(r.center().x() - 4, y), QPointF(r.center().x(), y + 4));
            p.drawLine(QPointF(r.center().x(), y + 4), QPointF(r.center().x() + 4, y));
        }
    }
}
