#include "ui/dlganchor.h"

#include <QEvent>
#include <QObject>
#include <QSizeGrip>
#include <QWidget>

namespace {

Rect presentRect(const QWidget *control)
{
    const QRect g = control->geometry();   // in the parent's client coordinates
    return Rect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
}

// A reference chain deeper than this is a cycle: the edge then keeps its
// present position instead of recursing without end.
constexpr int kMaxReferenceDepth = 64;

} // namespace

// Listens to the dialog's resizes for InstallResizing.
class CDlgAnchor::Filter : public QObject
{
public:
    Filter(CDlgAnchor *anchor, QWidget *dialog, QWidget *grip)
        : m_anchor(anchor), m_dialog(dialog), m_grip(grip)
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Resize) {
            m_anchor->Relayout(m_dialog, m_dialog->width(), m_dialog->height());
            if (m_grip)
                m_grip->setVisible(!m_dialog->isMaximized());
        }
        return false;
    }

private:
    CDlgAnchor *m_anchor;   // not owned: owns this filter
    QWidget *m_dialog;      // not owned
    QWidget *m_grip;        // not owned: child of the dialog
};

CDlgAnchor::CDlgAnchor() = default;

CDlgAnchor::~CDlgAnchor() = default;

bool CDlgAnchor::measure(CDlgAnchorEdge &edge, bool vertical, int kind, QWidget *ref, int pos,
                         const Rect &parentRect) const
{
    const int w = parentRect.Width();
    const int h = parentRect.Height();
    CDlgAnchorEdge out;
    out.kind = kind;
    switch (kind) {
    case AnchorNone:
        if (ref)
            return false;
        break;
    case AnchorProportional: {
        if (ref)
            return false;
        const int d = vertical ? h : w;
        if (d == 0)
            return false;   // no size to take a proportion of
        out.value = int(qint64(pos) * 1000 / d);
        break;
    }
    case AnchorRefTop:
        if (!vertical || !ref)
            return false;
        out.ref = ref;
        out.value = GetEdge(ref, EdgeTop, h) - pos;
        break;
    case AnchorBottom:
        if (!vertical)
            return false;
        out.ref = ref;
        out.value = ref ? GetEdge(ref, EdgeBottom, h) - pos : parentRect.bottom - pos;
        break;
    case AnchorVCentre:
        if (!vertical)
            return false;
        out.ref = ref;
        out.value = ref ? GetEdge(ref, EdgeVCentre, h) - pos : h / 2 - pos;
        break;
    case AnchorLeft:
        if (vertical)
            return false;
        out.ref = ref;
        out.value = ref ? GetEdge(ref, EdgeLeft, w) - pos : parentRect.left - pos;
        break;
    case AnchorRight:
        if (vertical)
            return false;
        out.ref = ref;
        out.value = ref ? GetEdge(ref, EdgeRight, w) - pos : parentRect.right - pos;
        break;
    case AnchorHCentre:
        if (vertical)
            return false;
        out.ref = ref;
        out.value = ref ? GetEdge(ref, EdgeHCentre, w) - pos : w / 2 - pos;
        break;
    default:
        return false;
    }
    edge = out;
    return true;
}

int CDlgAnchor::evaluate(const CDlgAnchorEdge &edge, bool vertical, int d) const
{
    switch (edge.kind) {
    case AnchorProportional:
        return int(qint64(d) * edge.value / 1000);
    case AnchorRefTop:
        return vertical && edge.ref ? GetEdge(edge.ref, EdgeTop, d) - edge.value : 0;
    case AnchorBottom:
        if (!vertical)
            return 0;
        return edge.ref ? GetEdge(edge.ref, EdgeBottom, d) - edge.value : d - edge.value;
    case AnchorVCentre:
        if (!vertical)
            return 0;
        return edge.ref ? GetEdge(edge.ref, EdgeVCentre, d) - edge.value : d / 2 - edge.value;
    case AnchorLeft:
        if (vertical)
            return 0;
        return edge.ref ? GetEdge(edge.ref, EdgeLeft, d) - edge.value : -edge.value;
    case AnchorRight:
        if (vertical)
            return 0;
        return edge.ref ? GetEdge(edge.ref, EdgeRight, d) - edge.value : d - edge.value;
    case AnchorHCentre:
        if (vertical)
            return 0;
        return edge.ref ? GetEdge(edge.ref, EdgeHCentre, d) - edge.value : d / 2 - edge.value;
    default:
        return 0;
    }
}

CDlgAnchorEntry *CDlgAnchor::AddControl(QWidget *parent, QWidget *control, const Rect &parentRect,
                                        int topKind, QWidget *topRef, int leftKind, QWidget *leftRef,
                                        int bottomKind, QWidget *bottomRef, int rightKind,
                                        QWidget *rightRef)
{
    CDlgAnchorSpec spec{topKind, topRef, leftKind, leftRef, bottomKind, bottomRef, rightKind, rightRef};
    return AddControl(parent, control, parentRect, spec);
}

CDlgAnchorEntry *CDlgAnchor::AddControl(QWidget *parent, QWidget *control, const Rect &parentRect,
                                        const CDlgAnchorSpec &spec)
{
    if (!control)
        return nullptr;
    auto entry = std::make_unique<CDlgAnchorEntry>();
    entry->control = control;
    if (!SetAnchors(entry.get(), parent, control, parentRect, spec))
        return nullptr;
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

bool CDlgAnchor::SetAnchors(CDlgAnchorEntry *entry, QWidget *parent, QWidget *control,
                            const Rect &parentRect, const CDlgAnchorSpec &spec)
{
    Q_UNUSED(parent);
    if (!entry || !control)
        return false;
    const Rect r = presentRect(control);
    return measure(entry->top, true, spec.topKind, spec.topRef, r.top, parentRect)
        && measure(entry->bottom, true, spec.bottomKind, spec.bottomRef, r.bottom, parentRect)
        && measure(entry->left, false, spec.leftKind, spec.leftRef, r.left, parentRect)
        && measure(entry->right, false, spec.rightKind, spec.rightRef, r.right, parentRect);
}

CDlgAnchorEntry *CDlgAnchor::Find(const QWidget *control) const
{
    for (const auto &entry : m_entries)
        if (entry->control == control)
            return entry.get();
    return nullptr;
}

int CDlgAnchor::GetEdge(QWidget *control, int selector, int d) const
{
    if (!control)
        return 0;
    const Rect r = presentRect(control);
    const CDlgAnchorEntry *entry = m_depth < kMaxReferenceDepth ? Find(control) : nullptr;
    struct DepthGuard {
        int &depth;
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_depth);
    auto edgeOf = [&](const CDlgAnchorEdge &edge, bool vertical, int present) {
        return edge.kind == AnchorNone ? present : evaluate(edge, vertical, d);
    };
    switch (selector) {
    case EdgeTop:
        return entry ? edgeOf(entry->top, true, r.top) : r.top;
    case EdgeBottom:
        return entry ? edgeOf(entry->bottom, true, r.bottom) : r.bottom;
    case EdgeLeft:
        return entry ? edgeOf(entry->left, false, r.left) : r.left;
    case EdgeRight:
        return entry ? edgeOf(entry->right, false, r.right) : r.right;
    case EdgeVCentre: {
        const int top = entry ? edgeOf(entry->top, true, r.top) : r.top;
        const int bottom = entry ? edgeOf(entry->bottom, true, r.bottom) : r.bottom;
        return top + (bottom - top) / 2;
    }
    case EdgeHCentre: {
        const int left = entry ? edgeOf(entry->left, false, r.left) : r.left;
        const int right = entry ? edgeOf(entry->right, false, r.right) : r.right;
        return left + (right - left) / 2;
    }
    default:
        return 0;
    }
}

void CDlgAnchor::Relayout(QWidget *parent, int cx, int cy)
{
    // Every rectangle is computed before any control moves, so that edges
    // of kind 0 and unregistered references read the positions of before.
    struct Move { QWidget *control; Rect rect; };
    std::vector<Move> moves;
    moves.reserve(m_entries.size());
    for (const auto &entry : m_entries) {
        Rect r = presentRect(entry->control);
        if (entry->top.kind != AnchorNone)
            r.top = evaluate(entry->top, true, cy);
        if (entry->bottom.kind != AnchorNone)
            r.bottom = evaluate(entry->bottom, true, cy);
        if (entry->left.kind != AnchorNone)
            r.left = evaluate(entry->left, false, cx);
        if (entry->right.kind != AnchorNone)
            r.right = evaluate(entry->right, false, cx);
        moves.push_back({entry->control, r});
    }
    for (const Move &m : moves)
        m.control->setGeometry(m.rect.left, m.rect.top, m.rect.Width(), m.rect.Height());
    if (parent)
        parent->update();
}

QWidget *CDlgAnchor::InstallResizing(QWidget *dialog)
{
    if (!dialog)
        return nullptr;
    dialog->setMinimumSize(dialog->size());
    auto *grip = new QSizeGrip(dialog);
    grip->setObjectName(QStringLiteral("1875"));
    const QSize gs = grip->sizeHint();
    grip->setGeometry(dialog->width() - gs.width(), dialog->height() - gs.height(), gs.width(), gs.height());
    grip->show();
    AddControl(dialog, grip, Rect(0, 0, dialog->width(), dialog->height()), AnchorBottom, nullptr,
               AnchorRight, nullptr, AnchorBottom, nullptr, AnchorRight, nullptr);
    m_filter = std::make_unique<Filter>(this, dialog, grip);
    dialog->installEventFilter(m_filter.get());
    return grip;
}
