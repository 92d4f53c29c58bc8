// The record grid's row drawing: tree lines with the highlighted link path,
// expand and link boxes, record and field pictures, the label, the values
// and columns, the prompt of empty links, in the record-window colours.

#include "recordlists/ui/taggrid.h"

#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/nodecolours.h"
#include "model/tree/recordnode.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"
#include "query/qkvalue.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/nodeimages.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "ui/syscolour.h"
#include "recordlists/ui/recordlistsui.h"
#include "ui/uiimages.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

#include <climits>

namespace {

// A column expression's result type for a yes/no test, and the built-in tick
// image it draws where the test holds.
constexpr int kBooleanResult = 13;
constexpr int kTickImage = 12;

CDataNode *drawNodeOf(const CTreeBoxItem *row)
{
    return row ? reinterpret_cast<CDataNode *>(row->data) : nullptr;
}

int drawRecordKindOf(const CDataNode *node)
{
    if (!node)
        return -1;
    if (node->IsRecord())
        return static_cast<const CRecordNode *>(node)->GetRecordKind();
    const CRecordNode *record = node->GetOwnerRecord();
    return record ? record->GetRecordKind() : -1;
}

QColor drawColour(ColorRef c)
{
    return ColorRefToQColor(c);
}

// The record windows' colours for CDataNode::GetDisplayColours.
class CRecordWindowNodeColours final : public CNodeColourSink
{
public:
    ColorRef KindColour(int recordKind, int which) const override
    {
        const ColorRef c = RecordWindowOptions().KindColour(recordKind, which);
        return c == ColorRef(-1) ? Rgb(0, 0, 0) : c;
    }
};
const CRecordWindowNodeColours g_recordWindowNodeColours;

} // namespace

void RegisterRecordListsNodeColours()
{
    SetNodeColourSink(&g_recordWindowNodeColours);
}

void UnregisterRecordListsNodeColours()
{
    if (&GetNodeColourSink() == &g_recordWindowNodeColours)
        SetNodeColourSink(nullptr);
}

// ---------------------------------------------------------------- geometry

void CTagGrid::LoadImages(const QString &strip, int cells)
{
    m_rowImages.clear();
    const qreal dpr = devicePixelRatioF();
    for (int i = 0; i < cells; ++i)
        m_rowImages.append(UiLoadStripCell(strip, i, QSize(24, 16), dpr));
    Box()->viewport()->update();
}

int CTagGrid::RowImageIndent(const CTreeBoxItem *row) const
{
    const CDataNode *object = drawNodeOf(row);
    return (RowImagesLoaded() && row && row->level == 0 && object && object->GetTypeId() == TypeId::INDI)
               ? kRowImageIndent
               : 0;
}

int CTagGrid::GetLabelLeft(const CTreeBoxItem *row) const
{
    return Box()->TextStart(row) + m_labelGap + RowImageIndent(row);
}

ColorRef CTagGrid::TextColour(CDataNode *object, int which) const
{
    const ColorRef c = RecordWindowOptions().KindColour(drawRecordKindOf(object), which);
    return c == ColorRef(-1) ? Rgb(0, 0, 0) : c;
}

void CTagGrid::GetLabelArea(int *column1Left, int *expandEnd, int *imageEnd) const
{
    const int first = Header()->GetColumnCount() ? Header()->EffectiveRight(0) : Box()->viewport()->width();
    const int expand = first + 2 * Box()->ButtonHalfWidth() + m_labelTextGap;
    if (column1Left)
        *column1Left = first;
    if (expandEnd)
        *expandEnd = expand;
    if (imageEnd)
        *imageEnd = expand + m_labelGap + Box()->TextGap() + 16;
}

int CTagGrid::LinkBoxLeft() const
{
    int first = 0;
    GetLabelArea(&first, nullptr, nullptr);
    return first + m_labelTextGap;
}

int CTagGrid::LinkTextLeft() const
{
    int imageEnd = 0;
    GetLabelArea(nullptr, nullptr, &imageEnd);
    return imageEnd;
}

void CTagGrid::GetEmptyLinkRect(CTreeBoxItem *row, Rect *out) const
{
    if (!out)
        return;
    const int first = Header()->GetColumnCount() ? Header()->EffectiveRight(0) : 0;
    const int y0 = Box()->RowTop(row);
    const int right = Box()->viewport()->width() + Box()->HorizontalPosition();
    *out = Rect(first, y0 - 1, qMax(first, right), y0 + Box()->RowHeight());
}

QString CTagGrid::EmptyLinkText() const
{
    return editable ? tr("< click here to insert link (or select and press F2) >") : tr("<none>");
}

int CTagGrid::GetLabelRect(QPainter *painter, CTreeBoxItem *row, CDataNode *object, Rect *out, bool link,
                           CDataNode *)
{
    if (!row || !out)
        return 0;
    const QFontMetrics fm(painter ? painter->font() : Box()->font());
    const int y0 = Box()->RowTop(row);
    const int first = Header()->GetColumnCount() ? Header()->EffectiveRight(0) : Box()->viewport()->width();
    if (link) {
        QString text;
        if (!GetValueText(row, object, text) && object)
            object->GetDisplayText(text, 0);
        const int left = LinkTextLeft() - m_labelMargin;
        *out = Rect(left, y0, left + fm.horizontalAdvance(text) + 2 * m_labelMargin, y0 + Box()->RowHeight());
        return 1;
    }
    const int left = GetLabelLeft(row) - m_labelMargin;
    int right = left + m_labelMargin + m_labelTextGap + fm.horizontalAdvance(LabelText(row));
    // As drawn: within column 0 unless the owner lets a record's label run on.
    const bool wide = row->level == 0 && Sink() && Sink()->GetLabelWidthRule(this, row, object);
    if (!wide)
        right = qMin(right, first - 1);
    *out = Rect(left, y0, qMax(left + 4, right), y0 + Box()->RowHeight());
    return 1;
}

bool CTagGrid::GetSelectionRect(CTreeBox *, QPainter *painter, CTreeBoxItem *row, int, int, Rect *out)
{
    CDataNode *object = drawNodeOf(row);
    if (!object || !out)
        return false;
    Rect r;
    if ((row->key & kRowLinkPart) && row->level > 0 && object->IsLinkType()) {
        if (object->GetLinkedRecord())
            GetLabelRect(painter, row, object, &r, true, object->GetLinkedRecord());
        else
            GetEmptyLinkRect(row, &r);
    } else {
        GetLabelRect(painter, row, object, &r, false, nullptr);
    }
    *out = Rect(r.left - 1, r.top - 1, r.right + 1, r.bottom);
    return true;
}

// ---------------------------------------------------------------- drawing

bool CTagGrid::IsOnLinkPath(const CTreeBoxItem *row) const
{
    if (!row)
        return false;
    if (allowEmptyRows)
        return (row->key & kRowHighlight) != 0;
    const CTreeBoxItem *parent = row->parent;
    const CDataNode *parentObject = drawNodeOf(parent);
    const CDataNode *object = drawNodeOf(row);
    if (!parent || !(parent->key & kRowLinkFollowed) || !parentObject || !object || !parentObject->IsLinkType())
        return false;
    const CDataNode *linked = parentObject->GetLinkedRecord();
    return linked && object->GetParent() == linked;
}

void CTagGrid::DrawLinkBox(QPainter *p, CTreeBox *box, CTreeBoxItem *row, int left, int middle,
                           const CTreeBoxColors &c) const
{
    const int half = qMax(3, box->ButtonHalfWidth());
    const QRect square(left, middle - half, 2 * half, 2 * half);
    p->save();
    p->setPen(drawColour(c.c[10]));
    p->setBrush(Qt::white);
    p->drawRect(square);
    // A triangle: pointing right to the linked record, down while its
    // fields are shown under the link.
    p->setPen(Qt::NoPen);
    p->setBrush(drawColour(c.c[9]));
    const int a = qMax(2, half - 2);
    const int cx = left + half;
    QPolygon mark;
    if (row->key & kRowLinkFollowed)
        mark << QPoint(cx - a, middle - a / 2) << QPoint(cx + a, middle - a / 2) << QPoint(cx, middle + a / 2 + 1);
    else
        mark << QPoint(cx - a / 2, middle - a) << QPoint(cx - a / 2, middle + a) << QPoint(cx + a / 2 + 1, middle);
    p->drawPolygon(mark);
    p->restore();
}

bool CTagGrid::DrawRow(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, CTreeBoxItem *previous, int lastIndex,
                       const CTreeBoxColors &colours, const Rect &clip, int firstColumnRight, int *rightOut,
                       bool hasFocus)
{
    return DrawItem(box, painter, row, previous, lastIndex, colours, clip, firstColumnRight, rightOut, hasFocus);
}

bool CTagGrid::DrawItem(CTreeBox *box, QPainter *p, CTreeBoxItem *row, CTreeBoxItem *, int lastIndex,
                        const CTreeBoxColors &colours, const Rect &clip, int firstColumnRight, int *rightOut,
                        bool hasFocus)
{
    CDataNode *object = drawNodeOf(row);
    const CRecordWindowOptions &options = RecordWindowOptions();
    const bool isLink = object && object->IsLinkType();
    CRecordNode *linked = isLink ? object->GetLinkedRecord() : nullptr;
    const int y0 = box->RowTop(row);
    const int h = box->RowHeight();
    const int ym = y0 + h / 2;
    const QFontMetrics fm(box->font());
    const int textTop = y0 + h / 2 - box->TextOffset();
    p->save();

    // 1-3. Tree lines and the expand box, then the link path over them.
    box->DrawTreeLines(p, row, colours);
    if (row->level > 0 || allowEmptyRows) {
        const bool onPath = IsOnLinkPath(row);
        const CTreeBoxItem *lastSibling = row->parent ? row->parent->firstChild : nullptr;
        while (lastSibling && lastSibling->nextSibling)
            lastSibling = lastSibling->nextSibling;
        const bool pathBelow = row->nextSibling && lastSibling && IsOnLinkPath(lastSibling);
        if (onPath || pathBelow) {
            const int xb = box->ButtonX(row);
            QBrush stripes(drawColour(colours.c[hasFocus ? 3 : 5]), Qt::Dense4Pattern);
            const int bottom = row->nextSibling ? y0 + h : ym;
            p->fillRect(QRect(xb - 1, y0, 3, bottom - y0), stripes);
            if (onPath)
                p->fillRect(QRect(xb, ym - 1, box->IndentStep() - box->ButtonHalfWidth(), 3), stripes);
            if (row->expandState) {
                // The expand box stays on top of the stripes.
                p->setPen(drawColour(colours.c[10]));
                p->setBrush(Qt::white);
                const int bw = box->ButtonHalfWidth();
                p->drawRect(xb - bw, ym - bw, 2 * bw, 2 * bw);
                p->setPen(drawColour(colours.c[9]));
                const int arm = qMax(1, bw - 2);
                p->drawLine(xb - arm, ym, xb + arm, ym);
                if (row->expandState == 2)
                    p->drawLine(xb, ym - arm, xb, ym + arm);
                p->setBrush(Qt::NoBrush);
            }
        }
    }

    // 4. The link box at the start of the value area.
    if (isLink && linked && row->level > 0)
        DrawLinkBox(p, box, row, LinkBoxLeft(), ym, colours);

    // 5. Pictures: the row image of a level-0 individual, else the node's.
    const int labelLeft = GetLabelLeft(row);
    if (RowImageIndent(row)) {
        // The owner chooses the cell; without one, by sex.
        const int index = Sink() ? Sink()->GetRowImage(this, row, object) : GetIndividualRowImage(object);
        if (index >= 0 && index < m_rowImages.size())
            p->drawPixmap(QRect(labelLeft - m_labelGap - kRowImageIndent - 16, ym - 8, 24, 16),
                          m_rowImages.at(index));
    } else if (box->ImageWidth() > 0 && object) {
        const int image = GetNodeImageIndex(object);
        const int left = box->ImageCentreX(row) - box->ImageWidth() / 2;
        if (image && left + box->ImageWidth() <= firstColumnRight)
            box->DrawRowImage(p, quint32(image), left, ym - box->ImageWidth() / 2);
    }

    // 6-7. The label.
    const bool sel = row->selected && box->isEnabled();
    const bool linkSel = sel && (row->key & kRowLinkPart) && row->level > 0 && isLink;
    const QColor selFill = drawColour(colours.c[hasFocus ? 2 : 4]);
    const QColor selFrame = drawColour(colours.c[hasFocus ? 3 : 5]);
    const QColor selText = drawColour(colours.c[hasFocus ? 7 : 8]);
    const QColor backLink = drawColour(options.colours[CRecordWindowOptions::kColourRecursive].colour);
    auto selectionBox = [&](const Rect &r) {
        p->setPen(selFrame);
        p->setBrush(selFill);
        p->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
        p->setBrush(Qt::NoBrush);
    };
    Rect selRect;
    if (sel && GetSelectionRect(box, p, row, 0, 0, &selRect) && (!box->Sink() || box->Sink()->WantSelectionBox(box, row)))
        selectionBox(selRect);
    const bool wideLabel = Sink() && row->level == 0 && Sink()->GetLabelWidthRule(this, row, object);
    // The label stays in column 0 (the value area holds the link box and value).
    const int labelRight = wideLabel ? INT_MAX / 2 : firstColumnRight - 2;
    const QString label = LabelText(row);
    const int whichLabel = (object && object->IsRecord()) ? 0 : 1;
    p->setPen((sel && !linkSel) ? selText
              : (row->key & kRowBackLink) ? backLink
                                          : drawColour(TextColour(object, whichLabel)));
    int right = labelLeft;
    if (labelRight > labelLeft) {
        const QRect lr(labelLeft, textTop, labelRight - labelLeft, fm.height());
        p->drawText(lr, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    fm.elidedText(label, Qt::ElideRight, lr.width()));
        right = labelLeft + qMin(lr.width(), fm.horizontalAdvance(label));
    }

    // 8. Level-0 records: the columns.
    const int columns = Header()->GetColumnCount();
    const int inset = Header()->AverageCharWidth();
    if (object && row->level == 0 && object->IsRecord()) {
        const QColor valueColour = drawColour(TextColour(object, 2));
        for (int i = 1; i < columns; ++i) {
            const int left = Header()->EffectiveRight(i - 1) + inset;
            const bool last = i == columns - 1;
            const int cellRight = last ? box->viewport()->width() + box->HorizontalPosition()
                                       : Header()->EffectiveRight(i) - 1;
            if (cellRight <= left || left > clip.right)
                continue;
            CTagGridColumn *column = RecordColumn(i);
            if (!column) {
                int r = 0;
                if (Sink() && Sink()->DrawCell(this, p, i, row, object, last, Rect(left, y0, cellRight, y0 + h),
                                               inset, textTop, &r))
                    right = qMax(right, r);
                continue;
            }
            if (!column->namedList.isEmpty()) {
                // Membership check: 1 in the list, 0 not; 4 and 3 when the grid is read-only.
                const CNamedList *list = FindNamedList(column->namedList);
                const bool member = list && const_cast<CNamedList *>(list)->FindItem(static_cast<CRecordNode *>(object));
                const int image = (member ? 1 : 0) + (editable ? 0 : 3);
                const int size = box->BuiltInPixels();
                if (cellRight - left >= size)
                    box->DrawImage(p, image, left, ym - size / 2);
                right = qMax(right, left + size);
                continue;
            }
            // A yes/no test shows the tick where it holds, not a word.
            if (CQkExpr *test = column->expr->Expr(); test && test->ResultType() == kBooleanResult) {
                bool holds = false;
                try {
                    holds = test->EvaluateBool(CQkEvalContext{object, 0, nullptr, nullptr});
                } catch (const CQkAbandon &) {
                }
                const int size = box->BuiltInPixels();
                if (holds && cellRight - left >= size) {
                    box->DrawImage(p, kTickImage, left, ym - size / 2);
                    right = qMax(right, left + size);
                }
                continue;
            }
            const QString t = column->expr->EvaluateToBuffer(400, object);
            if (t.isEmpty())
                continue;
            p->setPen(valueColour);
            const QRect cr(left, textTop, cellRight - left, fm.height());
            p->drawText(cr, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        last ? t : fm.elidedText(t, Qt::ElideRight, cr.width()));
            right = qMax(right, left + qMin(cr.width(), fm.horizontalAdvance(t)));
        }
    } else if (object && columns > 1) {
        // 9-11. A field's value, a link's record, or an empty link's prompt.
        if (isLink && !linked) {
            if (!linkSel) {
                p->setPen(drawColour(options.colours[CRecordWindowOptions::kColourPrompt].colour));
                const QString prompt = EmptyLinkText();
                const int left = firstColumnRight + inset;
                p->drawText(QPoint(left, textTop + fm.ascent()), prompt);
                right = qMax(right, left + fm.horizontalAdvance(prompt));
            }
        } else {
            QString value;
            if (!GetValueText(row, object, value))
                object->GetDisplayText(value, 0);
            int left = firstColumnRight + inset;
            if (isLink && linked) {
                const int imageLeft = LinkBoxLeft() + 2 * qMax(3, box->ButtonHalfWidth()) + m_labelGap + 2;
                const int image = GetNodeImageIndex(linked);
                const QList<QPixmap> &records = RecordImageList();
                if (image > 0 && image <= records.size() && imageLeft + 16 <= LinkTextLeft() + 16)
                    p->drawPixmap(QRect(imageLeft, ym - 8, 16, 16), records.at(image - 1));
                left = LinkTextLeft();
            }
            QColor colour;
            if (linkSel)
                colour = selText;
            else if (row->key & kRowBackLink)
                colour = backLink;
            else if (isLink && linked && (row->key & kRowLinkFollowed))
                colour = drawColour(TextColour(linked, 0));
            else if (!editable && !isLink)
                colour = UtGetSysQColor(SysGrayText);
            else
                colour = drawColour(TextColour(object, 2));
            p->setPen(colour);
            p->drawText(QPoint(left, textTop + fm.ascent()), value);
            right = qMax(right, left + fm.horizontalAdvance(value));
        }
    }
    p->restore();
    if (rightOut)
        *rightOut = right + inset;
    return row->displayIndex < lastIndex || row->level > 0;
}
