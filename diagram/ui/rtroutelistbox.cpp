#include "diagram/ui/rtroutelistbox.h"

#include <QMouseEvent>

#include "diagram/engine/rttree.h"
#include "ui/pensample.h"

#include <QPainter>

#include <algorithm>
#include <QAbstractItemDelegate>

namespace {

// The check list's own drawing of the check box and text (grey for a
// disabled item), then the route's line sample in the room right of the text.
class CRtRouteItemDelegate final : public QAbstractItemDelegate
{
public:
    CRtRouteItemDelegate(CRtRouteListBox *list, QAbstractItemDelegate *base)
        : QAbstractItemDelegate(list), m_list(list), m_base(base)
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_base)
            m_base->paint(p, option, index);
        const CRtRoute *route = m_list->RouteAt(index.row());
        const QRect sample = m_list->SampleRect(index.row());
        if (!route || sample.isEmpty())
            return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        // Kind 1 routes are dotted.
        const QColor c = QColor::fromRgba(route->colour);
        DrawPenWidthSample(*p, sample, Rgb(c.red(), c.green(), c.blue()), route->width, route->kind == 1 ? 1 : 0, false);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_base ? m_base->sizeHint(option, index) : QSize();
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        return m_base && m_base->editorEvent(event, model, option, index);
    }

private:
    CRtRouteListBox *m_list;        // not owned; the delegate's parent
    QAbstractItemDelegate *m_base;  // the list's own; owned by the list
};

} // namespace

CRtRouteListBox::CRtRouteListBox(QWidget *parent) : CUCheckListBox(parent)
{
    setItemDelegate(new CRtRouteItemDelegate(this, itemDelegate()));
}

void CRtRouteListBox::SetRoutes(const std::vector<CRtRoute> *routes)
{
    m_routes = routes;
    viewport()->update();
}

int CRtRouteListBox::AddRoute(const QString &text, int routeId)
{
    return AddString(text, quintptr(quint32(routeId)));
}

const CRtRoute *CRtRouteListBox::RouteAt(int index) const
{
    if (!m_routes || index < 0 || index >= count())
        return nullptr;
    const int id = int(quint32(GetItemData(index)));
    for (const CRtRoute &r : *m_routes)
        if (r.id == id)
            return &r;
    return nullptr;
}

QRect CRtRouteListBox::SampleRect(int index) const
{
    const QListWidgetItem *it = item(index);
    if (!it)
        return {};
    const QRect r = visualItemRect(it);
    const int gap = fontMetrics().averageCharWidth();
    const int textEnd = r.left() + CheckAreaWidth() + checkTextGap + leftTextMargin
                        + fontMetrics().horizontalAdvance(it->text()) + 2 * gap;
    const QRect sample(QPoint(textEnd, r.top() + 1), QPoint(r.right() - gap, r.bottom() - 1));
    return sample.width() > gap ? sample : QRect();
}

void CRtRouteListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    bool inCheck = false;
    if (event->button() == Qt::LeftButton && HitTest(event->position().toPoint(), &inCheck) >= 0 && inCheck) {
        // The second press of the double click has already clicked the
        // check; the list only keeps its selection state.
        QListWidget::mousePressEvent(event);
        return;
    }
    CUCheckListBox::mouseDoubleClickEvent(event);
}
