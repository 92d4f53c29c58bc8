// The record grid's selection after an edit (the pending selection), walks
// from a row along a data-reference path, row ids written to and read from a
// stream, the columns rebuilt, the box's row comparison, the Options command,
// the size handling, and the flat list with heading rows.

#include "recordlists/ui/taggrid.h"

#include "model/values/recordflags.h"
#include "model/records/indrec.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "ui/columnheader.h"
#include "ui/uiappsink.h"
#include "ui/virtualkey.h"

#include <QDataStream>
#include <QFontMetrics>
#include <QPainter>

namespace {

CDataNode *SelRowNode(const CTreeBoxItem *row)
{
    return row ? reinterpret_cast<CDataNode *>(row->data) : nullptr;
}

bool SameFieldType(const CTypeNode *a, const CTypeNode *b)
{
    return a == b || (a && b && a->TypeId() == b->TypeId() && a->Tag() == b->Tag());
}

// The record kind a record tag names (-1 when none).
int KindOfTag(const QString &tag)
{
    const CSchema *schema = GetDataTreeSchema();
    for (int k = 0; schema && k < 12; ++k)
        if (const CTypeNode *t = schema->RecordType(k))
            if (t->GetTagText() == tag)
                return k;
    return -1;
}

// The id stream's version.
constexpr qint32 kRowIdsVersion = 1;

} // namespace

// ---------------------------------------------------------------- pending selection

void CTagGrid::ResetPendingSelection()
{
    pendingSelection = PendingSelection();
}

bool CTagGrid::ExpandToNode(CTreeBoxItem *row)
{
    // Breadth along the row's subtree, in display order, down to the first
    // editable field.
    for (CTreeBoxItem *r = row; r;) {
        if (r != row && IsEditableField(SelRowNode(r))) {
            SelectRow(r, false, true, true);
            OpenEditor(r);
            return true;
        }
        if (r->expandState == 2)
            Box()->ExpandItem(r, true, 1);
        CTreeBoxItem *next = (r->expandState == 1 && r->firstChild) ? r->firstChild : nullptr;
        for (CTreeBoxItem *up = r; !next && up && up != row; up = up->parent)
            next = up->nextSibling;
        r = next;
    }
    return false;
}

CTreeBoxItem *CTagGrid::FindRowByPath(CTreeBoxItem *row, bool follow, const CDataRefPath &path)
{
    if (!row)
        return nullptr;
    CDataNode *object = SelRowNode(row);
    if (follow) {
        if (!object || !object->IsLinkType() || !object->GetLinkedRecord())
            return nullptr;
        if (!(row->key & kRowLinkFollowed))
            ToggleLink(row);
        object = object->GetLinkedRecord();
    }
    int step = 0;
    if (path.IsRelative() || (path.GetLength() > 0 && object
                              && SameFieldType(path.GetStepType(0), object->GetFieldType())))
        step = 1;
    CTreeBoxItem *current = row;
    for (; step < path.GetLength(); ++step) {
        const CDataRefStep *s = path.GetStep(step);
        if (!s || s->kind != CDataRefStep::Field || !s->type)
            return nullptr;
        if (current->expandState == 2)
            Box()->ExpandItem(current, true, 1);
        // The instance the step names among the rows of that field type.
        CTreeBoxItem *found = nullptr;
        int seen = 0;
        for (CTreeBoxItem *c = current->firstChild; c; c = c->nextSibling) {
            CDataNode *n = SelRowNode(c);
            if (!n || !SameFieldType(n->GetFieldType(), s->type))
                continue;
            if (s->instance == CDataRefStep::Last || s->instance == CDataRefStep::Every) {
                found = c;
                continue;
            }
            const int wanted = s->instance == CDataRefStep::Indexed ? s->index : 0;
            if (seen++ == wanted) {
                found = c;
                break;
            }
        }
        if (!found)
            return nullptr;
        current = found;
    }
    return current;
}

void CTagGrid::ApplyPendingSelection()
{
    const PendingSelection pending = pendingSelection;
    ResetPendingSelection();
    switch (pending.kind) {
    case PendingSelection::NewRecord: {
        CTreeBoxItem *row = pending.node ? FindRecordRow(pending.node) : nullptr;
        if (!row)
            return;
        SelectRow(row, false, true, true);
        ExpandToNode(row);
        return;
    }
    case PendingSelection::LinkToNew:
    case PendingSelection::LinkToExisting:
    case PendingSelection::NewField: {
        CTreeBoxItem *start = pending.rowObject
            ? Box()->FindItemByData(reinterpret_cast<quintptr>(pending.rowObject), true)
            : Box()->Caret();
        CTreeBoxItem *row = FindRowByPath(start, pending.viaLink, pending.path);
        if (!row)
            return;
        // The path names the field type; the row of the very field made is
        // the one wanted when several fields share it.
        if (pending.node && SelRowNode(row) != pending.node && row->parent)
            for (CTreeBoxItem *c = row->parent->firstChild; c; c = c->nextSibling)
                if (SelRowNode(c) == pending.node)
                    row = c;
        Box()->ShowItem(row);
        Box()->Refresh();
        SelectRow(row, false, true, true);
        CDataNode *field = SelRowNode(row);
        if (pending.kind == PendingSelection::LinkToNew) {
            if (field && field->IsLinkType() && field->GetLinkedRecord()) {
                if (!(row->key & kRowLinkFollowed))
                    ToggleLink(row);
                ExpandToNode(row);
            }
        } else if (pending.kind == PendingSelection::NewField) {
            if (IsEditableField(field))
                OpenEditor(row);
            else
                ExpandToNode(row);
        }
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------- rows by key, row ids

CTreeBoxItem *CTagGrid::FindTopRowByKey(quint32 key) const
{
    for (CTreeBoxItem *r = Box()->HeadItem(); r; r = r->nextSibling)
        if (!r->hidden && r->key == key)
            return r;
    return nullptr;
}

bool CTagGrid::WriteRowIds(QDataStream &out, const QString &tag) const
{
    const int kind = KindOfTag(tag);
    if (kind < 0)
        return false;
    const QList<int> ids = CollectRowIds(kind);
    out << kRowIdsVersion << tag << qint32(ids.size());
    for (int id : ids)
        out << qint32(id);
    return out.status() == QDataStream::Ok;
}

bool CTagGrid::LoadRowsFromIdStream(QDataStream &in, bool skipPrivate)
{
    DeleteAllRows(true);
    m_mode = 3;
    m_node = nullptr;
    qint32 version = 0;
    QString tag;
    qint32 count = 0;
    in >> version >> tag >> count;
    const int kind = KindOfTag(tag);
    if (in.status() != QDataStream::Ok || version != kRowIdsVersion || kind < 0 || count < 0) {
        Box()->Refresh();
        return false;
    }
    // Nothing is sized by the count: each id is read before its row is made,
    // so a count larger than the stream ends where the stream does.
    CTreeBoxItem *last = nullptr;
    qint32 read = 0;
    for (; read < count; ++read) {
        qint32 id = 0;
        in >> id;
        if (in.status() != QDataStream::Ok)
            break;
        CRecordNode *record = id > 0 ? FindRecordById(kind, id) : nullptr;
        if (!record || record->IsDeleted() || (skipPrivate && HasPrivateFlag(record)))
            continue;
        AddRecordRow(record, &last, true);
    }
    Box()->Refresh();
    return read == count;
}

// ---------------------------------------------------------------- columns, comparison

void CTagGrid::RefreshColumns(const CPrefsColumnSet *columnSet)
{
    ResetColumns();
    const CTypeNode *type = columnRecordType ? columnRecordType : (m_node ? m_node->GetFieldType() : nullptr);
    const std::array<SortKey, 3> keys = m_sortKeys;
    SetRecordType(type, columnSet);
    // Keys on columns that are still there stay.
    bool kept = keys[0].column >= 0 && keys[0].column < Header()->GetColumnCount();
    for (const SortKey &k : keys)
        kept = kept && k.column < Header()->GetColumnCount();
    if (kept)
        m_sortKeys = keys;
    m_fitWanted.clear();
    FitColumnsToContent();
    Box()->UpdateScrollBars();
    Box()->viewport()->update();
    Header()->update();
}

int CTagGrid::CompareRowObjects(CDataNode *a, CDataNode *b) const
{
    if (!a || !b) {
        if (a == b)
            return 0;
        // A row without object first, but a record flag field before it.
        CDataNode *other = a ? a : b;
        const bool flagFirst = other->GetFieldType() && other->GetFieldType()->IsRecordFlag();
        const int nullSide = flagFirst ? 1 : -1;
        return a ? -nullSide : nullSide;
    }
    return CompareByKeys(a, b);
}

int CTagGrid::CompareRows(CTreeBox *, CTreeBoxItem *row1, CTreeBoxItem *row2)
{
    return CompareRowObjects(SelRowNode(row1), SelRowNode(row2));
}

// ---------------------------------------------------------------- options, size

void CTagGrid::OnOptions()
{
    // The Preferences on the page of the record lists.
    GetUiAppSink().ShowPreferences(10);
}

void CTagGrid::OnSize(int, int, int)
{
    CloseEditor(true);
    FitColumnsToContent();
}

// ---------------------------------------------------------------- flat list

CTagGridFlat::CTagGridFlat(QWidget *parent) : CTagGrid(parent)
{
    allowEmptyRows = true;
    headingColour = QColor(0xE4, 0xE8, 0xF0);
}

CTreeBoxItem *CTagGridFlat::AddHeading(const QString &text)
{
    CTreeBoxItem *after = Box()->GetLastTopLevelItem();
    CTreeBoxItem *row = Box()->InsertItemAfter(nullptr, after, 0, false, text, 0, 0, 0, 0, true);
    Box()->Refresh();
    return row;
}

CTreeBoxItem *CTagGridFlat::AddRecordItem(CDataNode *record)
{
    if (!record)
        return nullptr;
    CTreeBoxItem *after = Box()->GetLastTopLevelItem();
    CTreeBoxItem *row = InsertRowAfter(nullptr, after, record, true, false, true);
    if (row)
        row->expandState = 0;   // flat: no fields below
    Box()->Refresh();
    return row;
}

int CTagGridFlat::GetFieldLabel(CTreeBoxItem *row, CDataNode *object, QString &out)
{
    if (!object) {
        out = row ? row->text : QString();
        return 1;
    }
    if (auto *person = dynamic_cast<CIndRec *>(object)) {
        DisplayNameOptions options;
        options.lifeDates = true;
        options.recordId = false;
        out = person->GetDisplayName(options);
        return 1;
    }
    object->GetDisplayText(out, 0);
    return 1;
}

void CTagGridFlat::SelectRecordRow(CTreeBoxItem *row)
{
    if (row && !IsHeading(row))
        SelectRow(row, false, true, true);
}

bool CTagGridFlat::OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags)
{
    CTreeBoxItem *caret = box->Caret();
    switch (key) {
    case kVkSpace:
        if (caret && !caret->selected && !IsHeading(caret))
            SelectRecordRow(caret);
        return false;
    case kVkReturn:
    case kVkLeft:
    case kVkRight:
        return false;
    case kVkHome: {
        CTreeBoxItem *r = box->HeadItem();
        while (r && (r->hidden || IsHeading(r)))
            r = r->nextSibling;
        SelectRecordRow(r);
        box->SetTopRow(0);
        return false;
    }
    case kVkEnd: {
        CTreeBoxItem *found = nullptr;
        for (CTreeBoxItem *r = box->HeadItem(); r; r = r->nextSibling)
            if (!r->hidden && !IsHeading(r))
                found = r;
        SelectRecordRow(found);
        return false;
    }
    case kVkUp: {
        CTreeBoxItem *found = nullptr;
        for (CTreeBoxItem *r = box->HeadItem(); r && r != caret; r = r->nextSibling)
            if (!r->hidden && !IsHeading(r))
                found = r;
        if (found)
            SelectRecordRow(found);
        else
            box->SetTopRow(0);
        return false;
    }
    case kVkDown: {
        if (!caret)
            return false;
        CTreeBoxItem *r = TreeBoxNextSibling(caret);
        while (r && IsHeading(r))
            r = TreeBoxNextSibling(r);
        SelectRecordRow(r);
        return false;
    }
    default:
        return CTagGrid::OnKeyDown(box, key, repeat, keyFlags);
    }
}

bool CTagGridFlat::DrawRow(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, CTreeBoxItem *previous,
                           int lastIndex, const CTreeBoxColors &colours, const Rect &clip, int firstColumnRight,
                           int *rightOut, bool hasFocus)
{
    if (!IsHeading(row))
        return CTagGrid::DrawRow(box, painter, row, previous, lastIndex, colours, clip, firstColumnRight, rightOut,
                                 hasFocus);
    // A heading: filled across the width, its text from the left edge.
    const int y0 = box->RowTop(row);
    const int h = box->RowHeight();
    const int width = box->viewport()->width() + box->HorizontalPosition();
    painter->fillRect(QRect(0, y0, width, h), headingColour);
    painter->setPen(Qt::black);
    QFont bold = box->font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->drawText(QRect(4, y0, width - 4, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row->text);
    painter->setFont(box->font());
    if (rightOut)
        *rightOut = 4 + QFontMetrics(bold).horizontalAdvance(row->text);
    return row->displayIndex < lastIndex;
}
