#include "focus/ui/rspagedescs.h"

#include "focus/ui/focuswnd.h"

#include "core/hslcolour.h"
#include "core/ui/messageservice.h"
#include "core/ui/utdraw.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"
#include "ui/virtualkey.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

enum : int { kDescFontSetting = 8 };
enum : int { kDescColTabFill = 26, kDescColButtonFill = 32, kDescColButtonLine = 33, kDescColBoxLine = 37,
             kDescColFill = 38, kDescColText = 39, kDescColSpouse = 40, kDescColMarriage = 41,
             kDescColSpouseLink = 42, kDescColLink = 43 };

QColor DescColour(int slot, QColor fallback)
{
    return Col_HasValues() ? Col_QColor(slot) : fallback;
}

const QString &DescEquals()
{
    static const QString s = QStringLiteral("   =  ");
    return s;
}

const QString kDescAmbiguousMove = QStringLiteral(
    "Move is not permitted in this context because it is ambiguous - the Individual is a child in more than one "
    "family record.  Children can be re-ordered within family records on the first two panes of the Focus "
    "Window, or on the Property Box, without ambiguity.");
const QString kDescEndOfFamily = QStringLiteral(
    "The selected child cannot be moved any further within its family record.  If you wish to re-order family "
    "records, you can do this on the first two panes of the Focus Window, or on the Property Box.");

// The person and spouse-family parts a row of the person needs: a spouse
// family gets a part when it has a partner, when another one follows, or
// when it is not the first.
QList<std::pair<CIndRec *, CFamRec *>> DescWantedSpouseParts(const CIndRec *person)
{
    QList<std::pair<CIndRec *, CFamRec *>> out;
    if (!Prefs::fwDescSpoz || !person)
        return out;
    const QList<CFamRec *> families = person->GetSpouseFamilies();
    for (int i = 0; i < families.size(); ++i) {
        CIndRec *spouse = person->GetSpouseInFamily(families[i]);
        if (spouse || i + 1 < families.size() || i > 0)
            out.append({spouse, families[i]});
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// The tree

CRsDescTree::CRsDescTree(CRsPageDescs *page) : m_page(page)
{
    setObjectName(QStringLiteral("QkRsDescTree"));
}

CRsDescTree::~CRsDescTree()
{
    // The rows' parts are freed while this sink is still alive.
    DeleteAllItems(false);
}

bool CRsDescTree::CreateWnd(QWidget *parent)
{
    const UtLayoutMetrics &m = UtInitLayoutMetrics();
    const int icon = qMax(13, m.iconSize);
    if (!Create(kStyleTree | kStyleSinkDrawsText | kStyleNoRootLines | kStyleSinkImages, Rect(0, 0, 0, 0), parent,
                99, this, icon, icon))
        return false;
    // The focus person's row has no image: its text starts further left.
    alwaysReserveImageSpace = false;
    SetupMetrics();
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    return true;
}

void CRsDescTree::SetupMetrics()
{
    ResetSpacing();
    const QFont *f = GetPrefFont(kDescFontSetting);
    SetFont(f ? *f : QApplication::font(), false);
    const QFontMetrics fm(font());
    m_sampleWidth = fm.horizontalAdvance(QStringLiteral("ElizabethX"));
    m_bracketOpenWidth = fm.horizontalAdvance(QStringLiteral(" ("));
    m_bracketCloseWidth = fm.horizontalAdvance(QStringLiteral(") "));
    m_equalsWidth = fm.horizontalAdvance(DescEquals());
    int spacing[19];
    GetSpacing(spacing);
    const int gap = TextGap();
    spacing[2] = gap + 1;
    spacing[6] = IndentStep() + 2 * (ImageWidth() / 2 + gap) + m_sampleWidth;
    spacing[0] = RowHeight() * 7 / 6;
    SetSpacing(spacing);
    m_nameBoxHeight = fm.height() + 10;
    spacing[0] = fm.height() + 13;
    SetSpacing(spacing);
}

CIndRec *CRsDescTree::FocusPerson() const
{
    CFocusWnd *owner = m_page ? m_page->Owner() : nullptr;
    return owner ? owner->FocusPerson() : nullptr;
}

CRsDescPart *CRsDescTree::Parts(const CTreeBoxItem *row)
{
    return row ? reinterpret_cast<CRsDescPart *>(row->data) : nullptr;
}

CIndRec *CRsDescTree::RowPerson(const CTreeBoxItem *row) const
{
    const CRsDescPart *p = Parts(row);
    return p ? p->record : nullptr;
}

CRsDescPart *CRsDescTree::GetPart(const CTreeBoxItem *row, int index) const
{
    CRsDescPart *p = Parts(row);
    for (int i = 0; p && i < index; ++i)
        p = p->next.get();
    return p;
}

int CRsDescTree::GetSpouseCount(const CTreeBoxItem *row) const
{
    int n = 0;
    for (CRsDescPart *p = Parts(row); p && p->next; p = p->next.get())
        ++n;
    return n;
}

QString CRsDescTree::GetPartText(const CIndRec *record, bool spousePart) const
{
    if (!record)
        return QStringLiteral("[unnamed person]");
    DisplayNameOptions options;
    options.lifeDates = Prefs::fwDescDates && (!spousePart || Prefs::fwDescSpozDates);
    options.recordId = Prefs::fwRecIds;
    return record->GetDisplayName(options);
}

CRsDescPart *CRsDescTree::BuildParts(CIndRec *person) const
{
    const QFontMetrics fm(font());
    CIndRec *focus = FocusPerson();
    auto *first = new CRsDescPart;
    first->record = person;
    first->textWidth = fm.horizontalAdvance(GetPartText(person, false));
    first->hasButton = person && person != focus;
    try {
        CRsDescPart *last = first;
        for (const auto &[spouse, family] : DescWantedSpouseParts(person)) {
            last->next = std::make_unique<CRsDescPart>();
            last = last->next.get();
            last->record = spouse;
            last->family = family;
            last->textWidth = fm.horizontalAdvance(GetPartText(spouse, true));
            last->hasButton = spouse && spouse != focus;
        }
    } catch (...) {
    }
    return first;
}

CTreeBoxItem *CRsDescTree::AddRow(CIndRec *person, CTreeBoxItem *parent, CTreeBoxItem *before)
{
    CFamRec *family = nullptr;
    const bool hasChildren = person->GetNextChild(&family, nullptr) != nullptr;
    CRsDescPart *parts = BuildParts(person);
    const quint32 image = person == FocusPerson() ? 0 : 1;
    CTreeBoxItem *after = before ? GetPrevItem(before, 3) : nullptr;
    CTreeBoxItem *row = nullptr;
    // Rows are inserted without the box's per-row layout; the caller's
    // Build or Refresh updates the scroll bars once.
    if (before)
        row = InsertItemAfter(parent, after, hasChildren ? 2 : 0, false, QString(), image, image,
                              reinterpret_cast<quintptr>(parts), 0, true);
    else
        row = InsertItem(parent, 1, hasChildren ? 2 : 0, false, QString(), image, image,
                         reinterpret_cast<quintptr>(parts), 0, true);
    if (!row) {
        delete parts;
        return nullptr;
    }
    for (CTreeBoxItem *p = row->parent; p && p->expandState != 1; p = p->parent)
        p->expandState = 1;
    return row;
}

void CRsDescTree::AddChildren(CIndRec *person, CTreeBoxItem *row, int depth, int limit)
{
    for (CIndRec *child : person->GetChildren()) {
        CTreeBoxItem *childRow = AddRow(child, row, nullptr);
        if (childRow && depth < limit)
            AddChildren(child, childRow, depth + 1, limit);
    }
}

void CRsDescTree::Build(CIndRec *focus)
{
    m_hotRow = nullptr;
    DeleteAllItems(true);
    if (focus && !focus->IsDeleted()) {
        if (CTreeBoxItem *row = AddRow(focus, nullptr, nullptr))
            AddChildren(focus, row, 1, m_page ? m_page->GenerationLimit() : 1);
    }
    UpdateScrollBars();
    viewport()->update();
}

bool CRsDescTree::PartsMatch(CIndRec *person, const CTreeBoxItem *row) const
{
    const CRsDescPart *p = Parts(row);
    if (!p || p->record != person)
        return false;
    for (const auto &[spouse, family] : DescWantedSpouseParts(person)) {
        p = p->next.get();
        if (!p || p->record != spouse || p->family != family)
            return false;
        if (family->IsChanged() || (spouse && spouse->IsChanged()))
            return false;
    }
    return !p->next;
}

void CRsDescTree::UpdateRow(CIndRec *person, CTreeBoxItem *row)
{
    if (Parts(row) && !person->IsChanged() && PartsMatch(person, row))
        return;
    CFamRec *selectedFamily = nullptr;
    if (row->key > 0)
        if (CRsDescPart *p = GetPart(row, int(row->key)))
            selectedFamily = p->family;
    delete Parts(row);
    row->data = 0;
    CRsDescPart *parts = BuildParts(person);
    int key = 0;
    int i = 0;
    for (CRsDescPart *p = parts; p; p = p->next.get(), ++i)
        if (selectedFamily && p->family == selectedFamily)
            key = i;
    SetItem(row, nullptr, false, 0, true, reinterpret_cast<quintptr>(parts), true, quint32(key), false, 0, 0);
    viewport()->update();
}

void CRsDescTree::MoveRowBefore(CTreeBoxItem *parent, CTreeBoxItem *row, CTreeBoxItem *before)
{
    if (!before || before->parent != parent || !row || row->parent != parent)
        throw std::runtime_error("descendant rows out of step");
    const int state = parent->expandState;
    if (!MoveItem(row, parent, GetPrevItem(before, 3)))
        throw std::runtime_error("descendant row could not be moved");
    parent->expandState = state;
}

void CRsDescTree::SyncChildren(CIndRec *person, CTreeBoxItem *row, int depth, int limit)
{
    const QList<CIndRec *> children = person->GetChildren();
    if (children.isEmpty()) {
        if (row->firstChild)
            DeleteItem(row, true, true);
        if (row->expandState != 0)
            SetItem(row, nullptr, true, 0, false, 0, false, 0, false, 0, 0);
        return;
    }
    if (row->expandState == 0) {
        if (row->firstChild)
            DeleteItem(row, false, true);
        SetItem(row, nullptr, true, 2, false, 0, false, 0, false, 0, 0);
        return;
    }
    if (row->expandState == 2 && !row->firstChild)
        return;
    CTreeBoxItem *r = row->firstChild;
    int i = 0;
    for (; i < children.size(); ++i) {
        CIndRec *c = children[i];
        if (!r)
            break;
        if (RowPerson(r) == c) {
            UpdateRow(c, r);
            SyncChildren(c, r, depth + 1, limit);
            r = r->nextSibling;
            continue;
        }
        CTreeBoxItem *later = r->nextSibling;
        while (later && RowPerson(later) != c)
            later = later->nextSibling;
        if (later) {
            MoveRowBefore(row, later, r);
            UpdateRow(c, later);
            SyncChildren(c, later, depth + 1, limit);
            continue;
        }
        if (CTreeBoxItem *added = AddRow(c, row, r); added && depth < limit)
            AddChildren(c, added, depth + 1, limit);
    }
    if (r) {
        // Every later row is gone from the records.
        while (r) {
            CTreeBoxItem *next = r->nextSibling;
            DeleteItem(r, false, false);
            r = next;
        }
        return;
    }
    for (; i < children.size(); ++i) {
        if (CTreeBoxItem *added = AddRow(children[i], row, nullptr); added && depth < limit)
            AddChildren(children[i], added, depth + 1, limit);
    }
}

void CRsDescTree::Refresh(CIndRec *focus)
{
    if (!focus || focus->IsDeleted()) {
        m_hotRow = nullptr;
        DeleteAllItems(true);
        return;
    }
    if (CTreeBoxItem *top = HeadItem()) {
        if (RowPerson(top) != focus) {
            Build(focus);
            return;
        }
        UpdateRow(focus, top);
        SyncChildren(focus, top, 1, m_page ? m_page->GenerationLimit() : 1);
        if (m_hotRow && !Parts(m_hotRow))
            m_hotRow = nullptr;
        UpdateScrollBars();
        viewport()->update();
    }
}

bool CRsDescTree::OnItemExpanding(CTreeBox *, CTreeBoxItem *row, bool expand)
{
    if (expand && row && !row->firstChild)
        if (CIndRec *person = RowPerson(row))
            AddChildren(person, row, 0, 0);
    return true;
}

void CRsDescTree::OnItemDeleting(CTreeBox *, CTreeBoxItem *row)
{
    delete Parts(row);
    row->data = 0;
    if (row == m_hotRow) {
        m_hotRow = nullptr;
        m_hotPart = 0;
    }
}

void CRsDescTree::SelectRoot(bool focus)
{
    if (CTreeBoxItem *top = HeadItem())
        SelectRow(top, 0);
    if (focus && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

CIndRec *CRsDescTree::GetSelection(int *kind, CIndRec **owner, int *part) const
{
    if (kind)
        *kind = 0;
    if (owner)
        *owner = nullptr;
    if (part)
        *part = -1;
    CTreeBoxItem *row = Caret();
    if (!row || !row->selected)
        return nullptr;
    const int key = int(row->key);
    if (part)
        *part = key;
    if (key == 0) {
        if (kind)
            *kind = row->parent ? 2 : 1;
        if (owner && row->parent)
            *owner = RowPerson(row->parent);
    } else {
        if (kind)
            *kind = 3;
        if (owner)
            *owner = RowPerson(row);
    }
    const CRsDescPart *p = GetPart(row, key);
    return p ? p->record : nullptr;
}

bool CRsDescTree::CanMoveUp() const
{
    const CTreeBoxItem *row = Caret();
    if (!row || !row->selected)
        return false;
    if (row->key >= 2)
        return true;
    return row->key == 0 && row->parent && row->parent->firstChild != row;
}

bool CRsDescTree::CanMoveDown() const
{
    const CTreeBoxItem *row = Caret();
    if (!row || !row->selected)
        return false;
    if (row->key >= 1)
        return int(row->key) < GetSpouseCount(row);
    return row->key == 0 && row->parent && row->nextSibling;
}

CTreeBoxItem *CRsDescTree::GetNextRow(CTreeBoxItem *row) const
{
    if (!row)
        return nullptr;
    if (row->expandState == 1 && row->firstChild)
        return row->firstChild;
    if (row->nextSibling)
        return row->nextSibling;
    return GetNextAfterSubtree(row);
}

// ---------------------------------------------------------------------------
// Geometry

QRect CRsDescTree::NameBoxRect(const CTreeBoxItem *row) const
{
    const int x = TextStart(row);
    const int centre = RowTop(row) + RowHeight() / 2;
    const CRsDescPart *p = Parts(row);
    const int left = row->image ? x - ImageWidth() / 2 - TextGap() - 13 : x - 11;
    const int right = x + (p ? p->textWidth : 0) + 8;
    const int top = centre - m_nameBoxHeight / 2;
    return QRect(left, top, right - left, m_nameBoxHeight);
}

int CRsDescTree::SpouseStart(const CTreeBoxItem *row, int k) const
{
    const CRsDescPart *p = Parts(row);
    int s = TextStart(row) + (p ? p->textWidth : 0) + 8;
    for (int i = 1; i < k && p && p->next; ++i) {
        p = p->next.get();
        s += m_equalsWidth + (p->hasButton ? ImageWidth() + TextGap() : 0) + p->textWidth;
    }
    return s;
}

int CRsDescTree::SpouseTextLeft(const CTreeBoxItem *row, int k) const
{
    const CRsDescPart *p = GetPart(row, k);
    return SpouseStart(row, k) + m_equalsWidth + (p && p->hasButton ? ImageWidth() + TextGap() : 0);
}

int CRsDescTree::HitPart(const CTreeBoxItem *row, int x, int y, bool *onButton) const
{
    bool dummy = false;
    if (!onButton)
        onButton = &dummy;
    *onButton = false;
    const CRsDescPart *p = Parts(row);
    if (!row || !p)
        return -1;
    const int top = RowTop(row);
    if (y < top || y >= top + RowHeight())
        return -1;
    const int textX = TextStart(row);
    if (p->hasButton && qAbs(x - (textX - ImageWidth() / 2 - TextGap())) <= 11) {
        *onButton = true;
        return 0;
    }
    if (x >= textX && x <= textX + p->textWidth + 8)
        return 0;
    int k = 1;
    for (const CRsDescPart *s = p->next.get(); s; s = s->next.get(), ++k) {
        const int start = SpouseStart(row, k);
        if (s->hasButton && qAbs(x - (start + m_equalsWidth + ImageWidth() / 2)) <= 11) {
            *onButton = true;
            return k;
        }
        const int t = SpouseTextLeft(row, k);
        if (x >= t && x <= t + s->textWidth)
            return k;
    }
    return -1;
}

bool CRsDescTree::HitTestPart(int x, int y, CTreeBoxItem **rowOut, int *partOut, bool *onButton) const
{
    *rowOut = nullptr;
    *partOut = -1;
    *onButton = false;
    int code = kPartElsewhere;
    CTreeBoxItem *row = HitTest(x, y, &code);
    if (!row)
        return false;
    int part = -1;
    if (code == kPartImage && row->image) {
        part = 0;
        *onButton = true;
    } else {
        part = HitPart(row, x + HorizontalPosition(), y, onButton);
    }
    if (part < 0)
        return false;
    *rowOut = row;
    *partOut = part;
    return true;
}

QRect CRsDescTree::GetButtonRect(const CTreeBoxItem *row, int part) const
{
    if (!row)
        return QRect();
    const int hpos = HorizontalPosition();
    const QRect box = NameBoxRect(row);
    if (part == 0)
        return QRect(QPoint(box.left() + 2, box.top() + 2), QPoint(box.left() + 25, box.bottom() - 2))
            .translated(-hpos, 0);
    const int centre = RowTop(row) + RowHeight() / 2;
    const int mid = SpouseStart(row, part) + m_equalsWidth + ImageWidth() / 2;
    return QRect(QPoint(mid - 11, centre - m_nameBoxHeight / 2 + 2), QPoint(mid + 11, centre + m_nameBoxHeight / 2 - 2))
        .translated(-hpos, 0);
}

// ---------------------------------------------------------------------------
// Drawing

void CRsDescTree::GetColors(CTreeBoxColors *out) const
{
    CTreeBox::GetColors(out);
    const QColor fill = DescColour(kDescColTabFill, QColor(255, 255, 255));
    out->c[0] = Rgb(fill.red(), fill.green(), fill.blue());
}

void CRsDescTree::DrawNameBox(QPainter &p, const QRect &rect, bool shaded, const QColor &outline)
{
    p.save();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setClipPath(path);
    CHslColour shade(ColorRefFromQColor(DescColour(kDescColFill, QColor(252, 252, 248))));
    shade.Darken(shaded ? 0.1 : 0.0);
    const double step = shaded ? 0.005 : 0.0025;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        p.fillRect(QRect(rect.left(), y, rect.width(), 2), ColorRefToQColor(shade.ToRgb()));
        shade.Darken(step);
    }
    p.setClipping(false);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void CRsDescTree::PaintButton(QPainter &p, const QRect &hot, int left, int top, bool isHot) const
{
    p.save();
    if (isHot) {
        p.setPen(QPen(DescColour(kDescColButtonLine, Qt::black), 1));
        p.setBrush(DescColour(kDescColButtonFill, Qt::white));
        p.drawRoundedRect(hot, 2.5, 2.5);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = DescColour(kDescColLink, QColor(112, 145, 177));
    const QRectF icon(left, top, ImageWidth(), ImageWidth());
    const double rad = ImageWidth() / 2.0 - 2;
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::white);
    p.drawEllipse(icon.center(), rad, rad);
    p.setBrush(ink);
    p.drawEllipse(icon.center(), rad / 2.5, rad / 2.5);
    p.restore();
}

void CRsDescTree::DrawItemText(CTreeBox *, CTreeBoxItem *row, int, bool selected, QPainter *painter, int x, int y,
                               const Rect *, const QString &, int *rightOut)
{
    QPainter &p = *painter;
    const CRsDescPart *parts = Parts(row);
    if (!parts)
        return;
    p.save();
    const QFontMetrics fm(font());
    const int half = TextOffset();
    const int centre = y + half;
    const int w = ImageWidth();
    const int g = TextGap();
    const int hpos = HorizontalPosition();
    // The other parent, in brackets, between the parent's focus button and
    // this row's.
    if (row->parent && Prefs::fwDescSpoz) {
        CIndRec *parent = RowPerson(row->parent);
        if (parent && parent->GetSpouseFamilies().size() >= 2 && parts->record) {
            const QString other = parts->record->GetFamilyLabelForChild(parent);
            if (!other.isEmpty()) {
                const int indent = IndentStep();
                const int shown = qMin(m_sampleWidth, fm.horizontalAdvance(other));
                const int x0 = x - w / 2 - g - indent
                               + (indent - m_bracketCloseWidth - m_bracketOpenWidth - shown) / 2;
                const QString elided = fm.elidedText(other, Qt::ElideRight, m_sampleWidth);
                const QString text = QStringLiteral(" (") + elided + QStringLiteral(") ");
                const QRect band(x0, y, fm.horizontalAdvance(text), 2 * half);
                p.fillRect(band, DescColour(kDescColTabFill, Qt::white));
                p.setPen(DescColour(kDescColSpouseLink, QColor(184, 183, 158)));
                p.drawText(QPoint(x0, y + fm.ascent()), text);
            }
        }
    }
    const QRect box = NameBoxRect(row);
    DrawNameBox(p, box, selected && row->key == 0, DescColour(kDescColBoxLine, QColor(112, 144, 160)));
    if (parts->hasButton) {
        const QRect hot = GetButtonRect(row, 0).translated(hpos, 0);
        PaintButton(p, hot, x - g - w, centre - w / 2, m_hotRow == row && m_hotPart == 0);
    }
    p.setFont(font());
    p.setPen(DescColour(kDescColText, Qt::black));
    p.drawText(QPoint(x, y + fm.ascent()), GetPartText(parts->record, false));
    int right = x + parts->textWidth;
    int k = 1;
    CTreeBoxColors colours;
    GetColors(&colours);
    for (const CRsDescPart *s = parts->next.get(); s; s = s->next.get(), ++k) {
        const int start = SpouseStart(row, k);
        p.setPen(DescColour(kDescColMarriage, QColor(95, 95, 95)));
        p.drawText(QPoint(start, y + fm.ascent()), DescEquals());
        if (s->hasButton) {
            const QRect hot = GetButtonRect(row, k).translated(hpos, 0);
            PaintButton(p, hot, start + m_equalsWidth, centre - w / 2, m_hotRow == row && m_hotPart == k);
        }
        const int t = SpouseTextLeft(row, k);
        const bool sel = selected && int(row->key) == k;
        const ColorRef selText = colours.c[HasFocus() ? 7 : 8];
        p.setPen(sel ? ColorRefToQColor(selText)
                     : DescColour(kDescColSpouse, QColor(31, 31, 31)));
        p.drawText(QPoint(t, y + fm.ascent()), GetPartText(s->record, true));
        right = t + s->textWidth;
    }
    p.restore();
    if (rightOut)
        *rightOut = right;
}

bool CRsDescTree::GetSelectionRect(CTreeBox *, QPainter *, CTreeBoxItem *row, int textLeft, int textTop, Rect *out)
{
    const int k = int(row->key);
    if (k > 0 && k <= GetSpouseCount(row)) {
        const int t = SpouseTextLeft(row, k);
        const CRsDescPart *p = GetPart(row, k);
        *out = Rect(t - 3, textTop - 1, t + p->textWidth + 3, textTop + 2 * TextOffset() + 1);
        return true;
    }
    row->key = 0;
    const QRect box = NameBoxRect(row);
    *out = Rect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    Q_UNUSED(textLeft);
    return true;
}

// ---------------------------------------------------------------------------
// Mouse, keys and selection

void CRsDescTree::Repaint()
{
    viewport()->update();
}

void CRsDescTree::SelectRow(CTreeBoxItem *row, int key)
{
    if (!row)
        return;
    row->key = quint32(key);
    SelectItem(row, true, true);
    EnsureVisible(row);
    Repaint();
}

bool CRsDescTree::OnLButtonDown(CTreeBox *, CTreeBoxItem *row, int, int x, int y, int *part)
{
    if (!row || *part == kPartButton)
        return true;
    bool onButton = false;
    const int hit = (*part == kPartImage && row->image) ? 0 : HitPart(row, x + HorizontalPosition(), y, &onButton);
    if (hit < 0 || onButton || *part == kPartImage) {
        *part = kPartElsewhere;
        return true;
    }
    CTreeBoxItem *old = Caret();
    row->key = quint32(hit);
    SelectItem(row, true, true);
    if (old && old != row)
        old->key = 0;
    Repaint();
    return false;
}

bool CRsDescTree::OnLButtonUp(CTreeBox *, CTreeBoxItem *row, int, int x, int y, int part)
{
    if (!row || part == kPartButton)
        return true;
    CIndRec *record = nullptr;
    int mode = 1;
    if (part == kPartImage && row->image) {
        record = RowPerson(row);
        mode = 2;
    } else {
        bool onButton = false;
        const int hit = HitPart(row, x + HorizontalPosition(), y, &onButton);
        const CRsDescPart *p = hit >= 0 ? GetPart(row, hit) : nullptr;
        if (!onButton || !p || !p->record)
            return true;
        record = p->record;
    }
    CFocusWnd *owner = m_page ? m_page->Owner() : nullptr;
    if (record && owner && record != owner->FocusPerson())
        owner->SetRoot(record, -1, mode, true);
    return false;
}

bool CRsDescTree::OnRButtonDown(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part)
{
    if (OnLButtonDown(box, row, keyFlags, x, y, part))
        return true;
    return GetSelection() == nullptr;
}

bool CRsDescTree::OnRButtonUp(CTreeBox *, CTreeBoxItem *, int, int x, int y, int *)
{
    CIndRec *record = GetSelection();
    CFocusWnd *owner = m_page ? m_page->Owner() : nullptr;
    if (!record || !owner)
        return true;
    CFamRec *family = nullptr;
    bool unlinkChoice = false;
    CTreeBoxItem *caret = Caret();
    if (caret && caret->key == 0 && caret->parent) {
        if (CIndRec *parent = RowPerson(caret->parent)) {
            int count = 0;
            for (CFamRec *f : parent->GetSpouseFamilies())
                if (f->HasChild(record)) {
                    family = f;
                    ++count;
                }
            if (count > 1) {
                family = nullptr;
                unlinkChoice = true;
            }
        }
    }
    owner->ShowRecordMenu(viewport()->mapToGlobal(QPoint(x, y)), record, family, unlinkChoice);
    return false;
}

bool CRsDescTree::OnLButtonDblClk(CTreeBox *, CTreeBoxItem *, int part)
{
    if (part == kPartButton)
        return false;
    CFocusWnd *owner = m_page ? m_page->Owner() : nullptr;
    CTreeBoxItem *caret = Caret();
    if (!owner || !caret || !caret->selected)
        return false;
    const bool alt = QApplication::keyboardModifiers() & Qt::AltModifier;
    if (Prefs::fwFocusOnDblClick != alt) {
        if (CIndRec *record = GetSelection(); record && record != owner->FocusPerson())
            owner->SetRoot(record, -1, 2, true);
    } else {
        emit owner->propertyBoxRequested();
    }
    return false;
}

void CRsDescTree::SetHot(CTreeBoxItem *row, int part)
{
    if (row == m_hotRow && part == m_hotPart)
        return;
    if (m_hotRow)
        viewport()->update(GetButtonRect(m_hotRow, m_hotPart).adjusted(-1, -1, 1, 1));
    m_hotRow = row;
    m_hotPart = row ? part : 0;
    if (m_hotRow)
        viewport()->update(GetButtonRect(m_hotRow, m_hotPart).adjusted(-1, -1, 1, 1));
}

void CRsDescTree::OnMouseMove(CTreeBox *, int, int x, int y)
{
    CTreeBoxItem *row = nullptr;
    int part = -1;
    bool onButton = false;
    if (HitTestPart(x, y, &row, &part, &onButton) && onButton)
        SetHot(row, part);
    else
        SetHot(nullptr, 0);
}

bool CRsDescTree::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        SetHot(nullptr, 0);
    return CTreeBox::viewportEvent(event);
}

bool CRsDescTree::OnSetCursor(QWidget *window, int, int)
{
    const QPoint pt = window->mapFromGlobal(QCursor::pos());
    CTreeBoxItem *row = nullptr;
    int part = -1;
    bool onButton = false;
    if (HitTestPart(pt.x(), pt.y(), &row, &part, &onButton))
        window->setCursor(Qt::PointingHandCursor);
    else
        window->unsetCursor();
    return false;
}

void CRsDescTree::OnSelChanged(CTreeBox *)
{
    CFocusWnd *owner = m_page ? m_page->Owner() : nullptr;
    if (!owner)
        return;
    if (Caret() && Caret()->selected)
        owner->DeselectTitleBox();
    emit owner->currentRecordChanged();
}

void CRsDescTree::OnSetFocus(CTreeBox *)
{
    Repaint();
}

void CRsDescTree::OnKillFocus(CTreeBox *)
{
    Repaint();
}

bool CRsDescTree::OnKeyDown(CTreeBox *, int key, int, int)
{
    CFocusWnd *owner = m_page ? m_page->Owner() : nullptr;
    CTreeBoxItem *top = HeadItem();
    CTreeBoxItem *caret = Caret();
    auto enterCaret = [&]() -> bool {
        // No caret row: the top row; a caret row not selected: select it.
        if (!caret) {
            SelectRow(top, 0);
            return true;
        }
        if (!caret->selected) {
            SelectRow(caret, int(caret->key));
            return true;
        }
        return false;
    };
    switch (key) {
    case kVkSpace:
        if (top && owner)
            if (CIndRec *record = GetSelection(); record && record != owner->FocusPerson())
                owner->SetRoot(record, -1, 2, true);
        return true;
    case kVkEnd: {
        CTreeBoxItem *last = top;
        for (CTreeBoxItem *r = top; r; r = GetNextRow(r))
            last = r;
        SelectRow(last, 0);
        return false;
    }
    case kVkHome:
        if (top && caret == top && top->selected)
            m_page->SelectTitleBox();
        else if (top)
            SelectRow(top, 0);
        return false;
    case kVkLeft:
        if (!top || enterCaret())
            return false;
        if (caret->key > 0) {
            caret->key -= 1;
            Repaint();
        } else if (CTreeBoxItem *prev = GetPrevItem(caret, 3) ? GetPrevItem(caret, 3) : caret->parent) {
            SelectRow(prev, 0);
        }
        return false;
    case kVkUp:
        if (!top || enterCaret())
            return false;
        if (caret == top) {
            m_page->FocusTabs();
            return false;
        }
        if (CTreeBoxItem *prev = GetPrevItem(caret, 2))
            prev->key = 0;
        return true;
    case kVkRight:
        if (!top || enterCaret())
            return false;
        if (int(caret->key) < GetSpouseCount(caret)) {
            caret->key += 1;
            Repaint();
            emit owner->currentRecordChanged();
            return false;
        }
        return true;
    case kVkDown:
        if (!top || enterCaret())
            return false;
        if (CTreeBoxItem *next = GetNextRow(caret)) {
            next->key = 0;
            return true;
        }
        return true;
    case kVkDelete:
        return !(owner && owner->HandleKey(Qt::Key_Delete));
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------
// The page

CRsPageDescs::CRsPageDescs(QWidget *parent) : CRsPageWnd(parent)
{
    m_tree = new CRsDescTree(this);
}

CRsPageDescs::~CRsPageDescs() = default;

bool CRsPageDescs::CreatePage(QWidget *parent, const QRect &rect, int id)
{
    setParent(parent);
    setObjectName(QStringLiteral("QkRsPageDesc"));
    setProperty("controlId", id);
    setGeometry(rect);
    if (!m_tree->CreateWnd(this))
        return false;
    m_tree->setGeometry(QRect(QPoint(0, 0), rect.size()));
    m_tree->show();
    if (Owner() && Owner()->FocusPerson())
        Rebuild();
    return true;
}

void CRsPageDescs::Rebuild()
{
    m_limit = qMax(1, Prefs::fwDescGens - 1);
    m_tree->Build(Owner() ? Owner()->FocusPerson() : nullptr);
}

void CRsPageDescs::ApplyFonts()
{
    m_tree->SetupMetrics();
    Rebuild();
}

void *CRsPageDescs::GetCurrentObject(const char *className)
{
    CIndRec *record = m_tree->GetSelection();
    if (!record)
        return nullptr;
    if (!className || !*className || qstrcmp(className, "CIndRec") == 0 || qstrcmp(className, "CRecordNode") == 0
        || qstrcmp(className, "CDataNode") == 0)
        return record;
    return nullptr;
}

void CRsPageDescs::ClearSelection(bool alsoTitleBox)
{
    m_tree->SelectItem(nullptr, true, true);
    if (alsoTitleBox && Owner())
        Owner()->DeselectTitleBox();
}

void CRsPageDescs::OnUpdate(BroadcastHint hint, void *object)
{
    Q_UNUSED(hint);
    Q_UNUSED(object);
    CIndRec *focus = Owner() ? Owner()->FocusPerson() : nullptr;
    if (focus && focus->IsDeleted())
        focus = nullptr;
    try {
        m_tree->Refresh(focus);
    } catch (...) {
        // Rows out of step with the records: empty now, built again by the
        // next Rebuild.
        m_tree->DeleteAllItems(true);
    }
}

void CRsPageDescs::EnterFromTabs(bool focus)
{
    m_tree->SelectRoot(focus);
}

void CRsPageDescs::SelectFocusPerson(bool focus)
{
    m_tree->SelectRoot(focus);
}

bool CRsPageDescs::CanMoveUp() const
{
    return m_tree->CanMoveUp();
}

bool CRsPageDescs::CanMoveDown() const
{
    return m_tree->CanMoveDown();
}

void CRsPageDescs::SelectTitleBox()
{
    if (Owner())
        Owner()->SelectTitleBox(true, true);
}

void CRsPageDescs::FocusTabs()
{
    if (Owner() && Owner()->Tabs())
        Owner()->Tabs()->setFocus(Qt::OtherFocusReason);
}

void CRsPageDescs::Move(bool down)
{
    int kind = 0;
    CIndRec *owner = nullptr;
    int part = -1;
    CIndRec *record = m_tree->GetSelection(&kind, &owner, &part);
    if (!record || !owner)
        return;
    if (kind == 2) {
        CFamRec *family = owner->FindSpouseFamilyWithChild(record);
        if (!family)
            return;
        if (owner->FindSpouseFamilyWithChild(record, family)) {
            UtMessageBox(this, kDescAmbiguousMove, QString(), kMbOk);
            return;
        }
        const QList<CIndRec *> children = family->GetChildren();
        const qsizetype at = children.indexOf(record);
        // The neighbouring child link must resolve to a record.
        CDataNode *link = family->FindChildLink(record);
        CDataNode *neighbour = nullptr;
        if (link) {
            if (down) {
                for (CDataNode *n = link->GetNextSibling(); n && !neighbour; n = n->GetNextSibling())
                    if (n->GetTypeId() == link->GetTypeId())
                        neighbour = n;
            } else {
                for (CDataNode *n = family->GetFirstChild(); n && n != link; n = n->GetNextSibling())
                    if (n->GetTypeId() == link->GetTypeId())
                        neighbour = n;
            }
        }
        const bool resolves = neighbour && at >= 0 && (down ? at + 1 < children.size() : at > 0)
                              && neighbour->GetLinkedRecord() != nullptr
                              && neighbour->GetLinkedRecord() == (down ? children.value(at + 1) : children.value(at - 1));
        if (!resolves) {
            UtMessageBox(this, kDescEndOfFamily, QString(), kMbOk);
            return;
        }
        if (down)
            family->MoveChildDown(record, true);
        else
            family->MoveChildUp(record, true);
        return;
    }
    if (kind == 3) {
        if ((down && part < 1) || (!down && part < 2))
            return;
        const QList<CFamRec *> families = owner->GetSpouseFamilies();
        if (part > families.size())
            return;
        CFamRec *family = families[part - 1];
        if (owner->GetSpouseInFamily(family) != record)
            return;
        CFamRec *neighbour = down ? families.value(part) : families.value(part - 2);
        if (!neighbour)
            return;
        owner->MoveFamilyLink(family, neighbour, true, !down);
        CDataNode::BroadcastAndCommit();
    }
}

void CRsPageDescs::resizeEvent(QResizeEvent *event)
{
    CRsPageWnd::resizeEvent(event);
    if (m_tree)
        m_tree->setGeometry(rect());
}

void CRsPageDescs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), DescColour(kDescColTabFill, Qt::white));
}

void CRsPageDescs::focusInEvent(QFocusEvent *event)
{
    CRsPageWnd::focusInEvent(event);
    m_tree->setFocus(Qt::OtherFocusReason);
}
