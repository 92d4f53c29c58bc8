#include "focus/ui/rspageancs.h"

#include "focus/ui/focuswnd.h"

#include "core/hslcolour.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/lifedatesettings.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

enum : int { kAncFontAncestor = 7, kAncFontLink = 9, kAncFontLinkHot = 10 };
enum : int { kAncColTabFill = 26, kAncColBoxText = 27, kAncColButtonFill = 32, kAncColButtonLine = 33,
             kAncColLine = 37, kAncColFill = 38, kAncColLink = 43 };

QColor AncColour(int slot, QColor fallback)
{
    return Col_HasValues() ? Col_QColor(slot) : fallback;
}

QFont AncFont(int setting, const QFont &fallback)
{
    const QFont *f = GetPrefFont(setting);
    return f ? *f : fallback;
}

void AncGrow(CRsAncsBox *box, int depth, int count)
{
    if (depth >= count)
        return;
    box->father = std::make_unique<CRsAncsBox>();
    box->father->child = box;
    box->mother = std::make_unique<CRsAncsBox>();
    box->mother->child = box;
    AncGrow(box->father.get(), depth + 1, count);
    AncGrow(box->mother.get(), depth + 1, count);
}

// The person in each slot of a record's first parent family.
void AncParents(const CIndRec *record, CIndRec **father, CIndRec **mother)
{
    *father = *mother = nullptr;
    if (!record)
        return;
    if (CFamRec *f = record->GetNextParentFamily(nullptr))
        f->GetPartners(father, mother);
}

void AncFill(CRsAncsBox *box, CIndRec *record)
{
    box->record = record;
    if (!box->father)
        return;
    CIndRec *father = nullptr;
    CIndRec *mother = nullptr;
    AncParents(record, &father, &mother);
    AncFill(box->father.get(), father);
    AncFill(box->mother.get(), mother);
}

// Deletes the parents' subtrees; a selected box among them passes the
// selection down to `box`.
bool AncDeleteParents(CRsAncsBox *box)
{
    bool moved = false;
    for (std::unique_ptr<CRsAncsBox> *parent : {&box->father, &box->mother}) {
        if (!*parent)
            continue;
        if (AncDeleteParents(parent->get()) || (*parent)->selected)
            moved = true;
        parent->reset();
    }
    if (moved)
        box->selected = true;
    return moved;
}

void AncResize(CRsAncsBox *box, int depth, int count)
{
    if (depth == count) {
        AncDeleteParents(box);
    } else if (!box->father) {
        AncGrow(box, depth, count);
        AncFill(box, box->record);
    } else {
        AncResize(box->father.get(), depth + 1, count);
        AncResize(box->mother.get(), depth + 1, count);
    }
}

void AncPlace(CRsAncsBox *box, QRect area, int k, int shown, bool compact, int boxWidth, int boxHeight, int step,
              int stubGap, int stubOffset)
{
    const int centre = area.top() + area.height() / 2;
    box->rect = QRect(area.left(), centre - boxHeight / 2, boxWidth, boxHeight);
    if (k >= shown || !box->father)
        return;
    if (compact && k + 1 == shown) {
        const int x = box->rect.right() + 1 + stubGap;
        const int c = box->rect.top() + boxHeight / 2;
        box->father->rect = QRect(x, c - stubOffset - boxHeight / 2, boxWidth, boxHeight);
        box->mother->rect = QRect(x, c + stubOffset - boxHeight / 2, boxWidth, boxHeight);
        return;
    }
    const int half = area.height() / 2;
    const QRect upper(area.left() + step, area.top(), area.width() - step, half);
    const QRect lower(area.left() + step, area.top() + half, area.width() - step, area.height() - half);
    AncPlace(box->father.get(), upper, k + 1, shown, compact, boxWidth, boxHeight, step, stubGap, stubOffset);
    AncPlace(box->mother.get(), lower, k + 1, shown, compact, boxWidth, boxHeight, step, stubGap, stubOffset);
}

// In-order walk (father's subtree, the box, mother's subtree); `which` 0
// every box, 1 boxes without parents, 2 boxes with parents.
void AncRows(CRsAncsBox *box, int which, int *rowY, int boxHeight, int gap)
{
    if (!box)
        return;
    AncRows(box->father.get(), which, rowY, boxHeight, gap);
    const bool leaf = !box->father;
    if (which == 0 || (which == 1 && leaf) || (which == 2 && !leaf)) {
        box->rect.moveTop(*rowY);
        *rowY += boxHeight + gap;
    }
    AncRows(box->mother.get(), which, rowY, boxHeight, gap);
}

void AncCollect(CRsAncsBox *box, int depth, int wanted, std::vector<CRsAncsBox *> *out)
{
    if (!box)
        return;
    if (depth == wanted) {
        out->push_back(box);
        return;
    }
    AncCollect(box->father.get(), depth + 1, wanted, out);
    AncCollect(box->mother.get(), depth + 1, wanted, out);
}

int AncDepth(const CRsAncsBox *box)
{
    int d = 1;
    for (; box && box->child; box = box->child)
        ++d;
    return d;
}

} // namespace

CRsPageAncs::CRsPageAncs(QWidget *parent) : CRsPageWnd(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
}

CRsPageAncs::~CRsPageAncs() = default;

bool CRsPageAncs::CreatePage(QWidget *parent, const QRect &rect, int id)
{
    setParent(parent);
    setObjectName(QStringLiteral("QkRsPageAnc"));
    setProperty("controlId", id);
    setGeometry(rect);
    Measure();
    m_root = std::make_unique<CRsAncsBox>();
    AncGrow(m_root.get(), 1, 5);
    Layout();
    if (Owner() && Owner()->FocusPerson())
        Rebuild();
    return true;
}

void CRsPageAncs::Measure()
{
    const QFontMetrics fm(AncFont(kAncFontAncestor, font()));
    m_textHeight = fm.height() > 0 ? fm.height() : 12;
    m_boxHeight = m_minStep = m_textHeight + 10;
    m_fitWidth = 5 * m_boxHeight;
    m_minBoxWidth = 2 * m_boxHeight;
    m_maxBoxWidth = 20 * m_boxHeight;
}

void CRsPageAncs::Layout()
{
    if (!m_root)
        return;
    int wanted = Prefs::fwAncGens;
    if (wanted > 5 || wanted < 2) {
        wanted = qBound(2, wanted, 5);
        Prefs::fwAncGens = wanted;
    }
    m_gensWanted = wanted;
    m_gensShown = -1;
    m_compact = false;
    QRect area = rect();
    area.setRight(area.right() - m_moreLinesWidth);
    const int W = area.width();
    const int H = area.height();
    const int bh = m_boxHeight;
    for (int d = m_gensWanted; d >= 3; --d) {
        const int last = 1 << (d - 1);
        const int all = (1 << d) - 1;
        if (last * bh + (last - 1) * m_minRowGap > H)
            continue;
        if ((W - 2 * m_fitWidth - m_stubGap) / (d - 2) > m_fitWidth / 4) {
            m_gensShown = d;
            m_compact = true;
            break;
        }
        if (all * bh + (all - 1) * m_minRowGap > H)
            continue;
        if ((W - m_fitWidth) / (d - 1) > m_fitWidth / 4) {
            m_gensShown = d;
            break;
        }
    }
    if (m_gensShown < 0)
        m_gensShown = 2;

    const int n = m_compact ? 1 << (m_gensShown - 1) : (1 << m_gensShown) - 1;
    const int boxes = n * bh;
    const int needed = boxes + (n - 1) * m_minRowGap;
    int gap = 0;
    if (needed > H) {
        area.setBottom(area.top() + needed - 1);
    } else {
        gap = H < boxes ? m_minRowGap : (H - boxes) / (n - 1);
        gap = qMax(gap, m_minRowGap);
        const int leftover = H - gap * (n - 1) - boxes;
        if (leftover > 0) {
            area.setTop(area.top() + leftover / 2);
            area.setBottom(area.bottom() - (leftover - leftover / 2));
        }
    }
    double t;
    if (m_compact) {
        t = std::trunc(double(W - m_stubGap) / ((m_gensShown - 2) * 0.4 + 2.0));
        m_stubOffset = (area.height() - boxes) / (n - 1) / 2 + bh / 2;
    } else {
        t = std::trunc(double(W) / ((m_gensShown - 1) * 0.4 + 1.0));
        m_stubOffset = 0;
    }
    m_boxWidth = qBound(m_minBoxWidth, int(t), m_maxBoxWidth);
    m_step = qMax(int(m_boxWidth * 0.4), m_minStep);
    AncResize(m_root.get(), 1, m_gensShown);
    AncPlace(m_root.get(), area, 1, m_gensShown, m_compact, m_boxWidth, bh, m_step, m_stubGap, m_stubOffset);
    int rowY = area.top();
    if (!m_compact) {
        AncRows(m_root.get(), 0, &rowY, bh, gap);
    } else {
        AncRows(m_root.get(), 1, &rowY, bh, gap);
        rowY = area.top() + bh / 2 + gap / 2;
        AncRows(m_root.get(), 2, &rowY, bh, gap);
    }
    update();
}

void CRsPageAncs::Rebuild()
{
    const int moreLines = Prefs::fwAncMoreLines ? 8 : 0;
    if (moreLines != m_moreLinesWidth || Prefs::fwAncGens != m_gensWanted) {
        m_moreLinesWidth = moreLines;
        Layout();
    }
    Select(nullptr, false);
    m_hot = nullptr;
    if (m_root)
        AncFill(m_root.get(), Owner() ? Owner()->FocusPerson() : nullptr);
    update();
}

void CRsPageAncs::ApplyFonts()
{
    Measure();
    Rebuild();
    Layout();
}

void *CRsPageAncs::GetCurrentObject(const char *className)
{
    CRsAncsBox *box = GetSelectedBox();
    if (!box || !box->record)
        return nullptr;
    if (!className || !*className || qstrcmp(className, "CIndRec") == 0 || qstrcmp(className, "CRecordNode") == 0
        || qstrcmp(className, "CDataNode") == 0)
        return box->record;
    return nullptr;
}

void CRsPageAncs::ClearSelection(bool alsoTitleBox)
{
    Select(nullptr, alsoTitleBox);
}

void CRsPageAncs::OnUpdate(BroadcastHint hint, void *object)
{
    Q_UNUSED(hint);
    Q_UNUSED(object);
    CIndRec *focus = Owner() ? Owner()->FocusPerson() : nullptr;
    if (focus && focus->IsDeleted())
        focus = nullptr;
    if (m_root)
        AncFill(m_root.get(), focus);
    update();
}

void CRsPageAncs::EnterFromTabs(bool focus)
{
    Select(m_root.get(), true);
    if (focus && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void CRsPageAncs::SelectFocusPerson(bool focus)
{
    EnterFromTabs(focus);
}

// ---------------------------------------------------------------------------
// Boxes

std::vector<CRsAncsBox *> CRsPageAncs::Generation(int generation) const
{
    std::vector<CRsAncsBox *> out;
    AncCollect(m_root.get(), 1, generation, &out);
    return out;
}

CRsAncsBox *CRsPageAncs::HitTest(const QPoint &point) const
{
    std::vector<CRsAncsBox *> stack{m_root.get()};
    while (!stack.empty()) {
        CRsAncsBox *b = stack.back();
        stack.pop_back();
        if (!b)
            continue;
        if (b->rect.contains(point))
            return b;
        stack.push_back(b->mother.get());
        stack.push_back(b->father.get());
    }
    return nullptr;
}

CRsAncsBox *CRsPageAncs::GetSelectedBox() const
{
    std::vector<CRsAncsBox *> stack{m_root.get()};
    while (!stack.empty()) {
        CRsAncsBox *b = stack.back();
        stack.pop_back();
        if (!b)
            continue;
        if (b->selected)
            return b;
        stack.push_back(b->mother.get());
        stack.push_back(b->father.get());
    }
    return nullptr;
}

QRect CRsPageAncs::GetIconRect(const CRsAncsBox *box)
{
    const QRect &r = box->rect;
    return QRect(r.left() + 2, r.top() + 2, 23, r.height() - 4);
}

QRect CRsPageAncs::GetAddLinkRect(const CRsAncsBox *box) const
{
    const bool father = box->child && box->child->father.get() == box;
    const QFontMetrics fm(AncFont(m_hot == box ? kAncFontLinkHot : kAncFontLink, font()));
    const QString text = father ? QStringLiteral("Add Father") : QStringLiteral("Add Mother");
    const int left = box->rect.left() + 10;
    // Two pixels spare: the advance is rounded and eliding must not cut the text.
    const int right = qMin(left + fm.horizontalAdvance(text) + 2, box->rect.right() + 1 - 10);
    const int top = box->rect.top() + (box->rect.height() - fm.height()) / 2;
    return QRect(left, top, qMax(0, right - left), fm.height());
}

void CRsPageAncs::Select(CRsAncsBox *box, bool alsoTitleBox)
{
    CRsAncsBox *previous = GetSelectedBox();
    if (previous)
        previous->selected = false;
    update();
    CFocusWnd *owner = Owner();
    if (!box) {
        if (alsoTitleBox && owner)
            owner->DeselectTitleBox();
        return;
    }
    if ((!previous || alsoTitleBox) && owner)
        owner->DeselectTitleBox();
    box->selected = true;
    if (owner)
        emit owner->currentRecordChanged();
}

// The nearest box of the same generation below or above; an empty place
// counts only when its child is known.
CRsAncsBox *CRsPageAncs::FindNear(CRsAncsBox *box, bool below) const
{
    const std::vector<CRsAncsBox *> gen = Generation(AncDepth(box));
    const auto at = std::find(gen.begin(), gen.end(), box);
    if (at == gen.end())
        return nullptr;
    const auto qualifies = [](const CRsAncsBox *b) { return b->record || (b->child && b->child->record); };
    if (below) {
        for (auto it = at + 1; it != gen.end(); ++it)
            if (qualifies(*it))
                return *it;
    } else {
        for (auto it = at; it != gen.begin();)
            if (qualifies(*--it))
                return *it;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Painting

void CRsPageAncs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AncColour(kAncColTabFill, Qt::white));
    if (!Owner() || !Owner()->FocusPerson() || !m_root)
        return;
    PaintTree(p, m_root.get(), 1);
}

void CRsPageAncs::PaintTree(QPainter &p, CRsAncsBox *box, int depth)
{
    PaintBox(p, box, depth);
    p.setPen(QPen(AncColour(kAncColLine, QColor(112, 144, 160)), 0));
    // An empty place whose child is empty shows nothing, not even its line.
    const bool shown = box->record || (box->child && box->child->record);
    if (CRsAncsBox *child = shown ? box->child : nullptr) {
        const int y = box->rect.top() + box->rect.height() / 2;
        const int x0 = box->rect.left() - m_connectorOffset;
        const int childCentre = child->rect.top() + child->rect.height() / 2;
        if (m_compact && depth == m_gensShown) {
            p.drawPolyline(QPolygon({QPoint(box->rect.left(), y), QPoint(x0, y), QPoint(x0, childCentre),
                                     QPoint(child->rect.right() + 1, childCentre)}));
        } else {
            const bool father = child->father.get() == box;
            const int end = father ? child->rect.top() : child->rect.bottom() + 1;
            p.drawPolyline(QPolygon({QPoint(box->rect.left(), y), QPoint(x0, y), QPoint(x0, end)}));
        }
    }
    if (depth < m_gensShown && box->father) {
        PaintTree(p, box->father.get(), depth + 1);
        PaintTree(p, box->mother.get(), depth + 1);
    } else if (depth == m_gensShown && box->record && m_moreLinesWidth > 0) {
        CIndRec *f = nullptr;
        CIndRec *m = nullptr;
        AncParents(box->record, &f, &m);
        if (f || m) {
            const int y = box->rect.top() + box->rect.height() / 2;
            p.drawLine(box->rect.right() + 1, y, box->rect.right() + 1 + m_moreLinesWidth + 1, y);
        }
    }
}

void CRsPageAncs::PaintBox(QPainter &p, CRsAncsBox *box, int depth)
{
    const QRect r = box->rect;
    const bool showsSomething = box->record || (box->child && box->child->record);
    if (!showsSomething && box->child)
        return;   // an empty place whose child is empty shows nothing
    p.save();
    QPainterPath path;
    path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setClipPath(path);
    // Shaded top to bottom, darker when selected.
    CHslColour shade(ColorRefFromQColor(AncColour(kAncColFill, QColor(252, 252, 248))));
    const bool sel = box->selected && box->record;
    shade.Darken(sel ? 0.1 : 0.0);
    const double stepL = sel ? 0.005 : 0.0025;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        p.fillRect(QRect(r.left(), y, r.width(), 2), ColorRefToQColor(shade.ToRgb()));
        shade.Darken(stepL);
    }
    p.setClipping(false);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(AncColour(kAncColLine, QColor(112, 144, 160)), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (box->record) {
        QRect text(r.left() + 5, r.top() + 5, r.width() - 10, m_textHeight);
        if (depth > 1) {
            const QRect icon = GetIconRect(box);
            if (m_hot == box) {
                p.setPen(AncColour(kAncColButtonLine, Qt::black));
                p.setBrush(AncColour(kAncColButtonFill, Qt::white));
                p.drawRoundedRect(icon, 2.5, 2.5);
            }
            p.setRenderHint(QPainter::Antialiasing, true);
            const QColor ink = AncColour(kAncColLink, QColor(112, 145, 177));
            const double rad = qMin(icon.width(), icon.height()) / 2.0 - 2;
            p.setPen(QPen(ink, 1.4));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(icon).center(), rad, rad);
            p.setBrush(ink);
            p.drawEllipse(QRectF(icon).center(), rad / 2.5, rad / 2.5);
            p.setRenderHint(QPainter::Antialiasing, false);
            text.setLeft(icon.right() + 2);
        }
        DisplayNameOptions options;
        options.lifeDates = Prefs::fwAncDates;
        options.recordId = Prefs::fwRecIds;
        const QString name = box->record->GetDisplayName(options);
        p.setFont(AncFont(kAncFontAncestor, font()));
        p.setPen(AncColour(kAncColBoxText, QColor(68, 68, 104)));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
    } else if (box->child && box->child->record) {
        const bool father = box->child->father.get() == box;
        const QRect link = GetAddLinkRect(box);
        p.setFont(AncFont(m_hot == box ? kAncFontLinkHot : kAncFontLink, font()));
        p.setPen(AncColour(kAncColLink, QColor(112, 145, 177)));
        const QString t = father ? QStringLiteral("Add Father") : QStringLiteral("Add Mother");
        p.drawText(link, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(t, Qt::ElideRight, link.width()));
        if (box->selected && m_hasFocus) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(link.adjusted(-4, -2, 3, 1));
        }
    }
    p.restore();
}

void CRsPageAncs::resizeEvent(QResizeEvent *event)
{
    CRsPageWnd::resizeEvent(event);
    Layout();
}

// ---------------------------------------------------------------------------
// Mouse and keys

void CRsPageAncs::ClickAt(const QPoint &point)
{
    CRsAncsBox *box = HitTest(point);
    if (!box) {
        Select(nullptr, true);
    } else if (box->record) {
        if (CFocusWnd *owner = Owner())
            emit owner->currentRecordChanged();
        const bool onButton = box != m_root.get() && GetIconRect(box).contains(point);
        if (!box->selected && !onButton)
            Select(box, false);
    } else if (box->child && box->child->record) {
        if (!box->selected && !GetAddLinkRect(box).contains(point))
            Select(box, false);
    } else {
        Select(nullptr, true);
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void CRsPageAncs::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_buttonDown = true;
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        ClickAt(event->position().toPoint());
}

void CRsPageAncs::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        ShowRecordMenuAt(event->position().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || !m_buttonDown)
        return;
    m_buttonDown = false;
    const QPoint point = event->position().toPoint();
    CRsAncsBox *box = HitTest(point);
    if (box && box->record && box != m_root.get() && GetIconRect(box).contains(point) && Owner())
        Owner()->SetRoot(box->record, -1, 2, true);
    else if (box && !box->record && box->child && box->child->record && GetAddLinkRect(box).contains(point))
        AddParentForBox(box);
}

void CRsPageAncs::ShowRecordMenuAt(const QPoint &point)
{
    CRsAncsBox *box = HitTest(point);
    if (!box || !box->record || !box->selected || !Owner())
        return;
    // The family linking the ancestor to the box he descends to.
    CFamRec *family = box->child && box->child->record ? box->child->record->GetNextParentFamily(nullptr) : nullptr;
    Owner()->ShowRecordMenu(mapToGlobal(point), box->record, family, false, false);
}

CIndRec *CRsPageAncs::AddParentForBox(CRsAncsBox *box)
{
    if (!box || box->record || !box->child || !box->child->record)
        return nullptr;
    CIndRec *child = box->child->record;
    const bool father = box->child->father.get() == box;
    const QRect link = GetAddLinkRect(box);
    const int choice = RsAskCreateOrLink(this, mapToGlobal(QPoint(link.left(), link.bottom())));
    if (choice != kRsAddCreate && choice != kRsAddLink)
        return nullptr;
    const bool linkExisting = choice == kRsAddLink;
    CIndRec *added = nullptr;
    try {
        CFamRec *family = child->GetNextParentFamily(nullptr);
        bool newFamily = false;
        bool cancelled = false;
        CUndoStep step(499, 1);   // the inherited surname goes with the new parent
        added = child->AddParent(&family, father ? kSexMale : kSexFemale, linkExisting, &newFamily, &cancelled);
        if (added && !linkExisting && father && LifeDateSettings::autoAddSurnames)
            added->InheritSurname(child);
        if (added)
            CDataNode::BroadcastAndCommit();
    } catch (...) {
    }
    if (!added)
        return nullptr;
    OnUpdate(BroadcastHint::DataChanged, nullptr);
    for (int generation = 1; generation <= m_gensShown; ++generation)
        for (CRsAncsBox *candidate : Generation(generation))
            if (candidate->record == added)
                Select(candidate, false);
    if (CFocusWnd *owner = Owner())
        emit owner->relativeAdded(added, !linkExisting);
    return added;
}

void CRsPageAncs::mouseDoubleClickEvent(QMouseEvent *event)
{
    CRsAncsBox *box = GetSelectedBox();
    if (event->button() != Qt::LeftButton || !box || !box->record || !Owner())
        return;
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (Prefs::fwFocusOnDblClick != alt)
        Owner()->SetRoot(box->record, -1, 2, true);
    else
        emit Owner()->propertyBoxRequested();
}

void CRsPageAncs::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    CRsAncsBox *box = HitTest(point);
    CRsAncsBox *hot = nullptr;
    if (box && box->record && box->child && GetIconRect(box).contains(point))
        hot = box;
    else if (box && !box->record && box->child && box->child->record && GetAddLinkRect(box).contains(point))
        hot = box;
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
    const bool hand = (box && box->record) || hot;
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CRsPageAncs::leaveEvent(QEvent *event)
{
    if (m_hot) {
        m_hot = nullptr;
        update();
    }
    CRsPageWnd::leaveEvent(event);
}

void CRsPageAncs::keyPressEvent(QKeyEvent *event)
{
    CRsAncsBox *s = GetSelectedBox();
    const int key = event->key();
    const auto moveTo = [this](CRsAncsBox *box) {
        if (box)
            Select(box, false);
    };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (s && s->record && Owner())
            Owner()->SetRoot(s->record, -1, 2, true);
        else if (s && !s->record)
            AddParentForBox(s);
        break;
    case Qt::Key_Home:
        if (s && s == m_root.get() && Owner())
            Owner()->SelectTitleBox(true, true);
        else
            EnterFromTabs(true);
        break;
    case Qt::Key_Left:
        if (!s)
            EnterFromTabs(true);
        else if (s->child)
            moveTo(s->child);
        break;
    case Qt::Key_Up:
        if (!s) {
            EnterFromTabs(true);
        } else if (CRsAncsBox *above = s->child ? FindNear(s, false) : nullptr) {
            moveTo(above);
        } else if (s->record && s->father) {
            moveTo(s->father.get());
        } else if (Owner() && Owner()->Tabs()) {
            Owner()->Tabs()->setFocus(Qt::OtherFocusReason);
        }
        break;
    case Qt::Key_Right:
        if (!s)
            EnterFromTabs(true);
        else if (s->record)
            moveTo(s->father ? s->father.get() : s->mother.get());
        break;
    case Qt::Key_Down:
        if (!s) {
            EnterFromTabs(true);
        } else if (CRsAncsBox *below = s->child ? FindNear(s, true) : nullptr) {
            moveTo(below);
        } else if (s->record && s->mother) {
            moveTo(s->mother.get());
        }
        break;
    default:
        if (!Owner() || !Owner()->HandleKey(key))
            CRsPageWnd::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CRsPageAncs::focusInEvent(QFocusEvent *event)
{
    CRsPageWnd::focusInEvent(event);
    m_hasFocus = true;
    update();
}

void CRsPageAncs::focusOutEvent(QFocusEvent *event)
{
    CRsPageWnd::focusOutEvent(event);
    m_hasFocus = false;
    update();
}
