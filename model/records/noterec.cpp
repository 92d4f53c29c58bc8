#include "model/records/noterec.h"
#include "model/records/recordhelpers_p.h"

#include "model/records/recordexportoptions.h"
#include "model/schema/schematypeids.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/nodefactory.h"
#include "model/schema/schema.h"
#include "model/values/textnode.h"
#include "model/schema/typenode.h"
#include "model/values/valuenode.h"

namespace {

constexpr int kTypeNoteText = 3125;
constexpr int kTypeChange = 3027;

using RecordDetail::TextOf;

} // namespace

QString RecordCrossRef(const CRecordNode *record)
{
    const CTypeNode *type = record ? record->GetFieldType() : nullptr;
    if (!type || record->GetRecordId() <= 0)
        return QString();
    const int row = type->GetRecordTableIndex();
    if (row < 0)
        return QString();
    const CSchema *schema = type->Schema() ? type->Schema() : &CSchema::Global();
    return u'@' + QChar(schema->Row(row).letter) + QString::number(record->GetRecordId()) + u'@';
}

QString RecordHeadLine(const CRecordNode *record)
{
    QString head = QStringLiteral("0");
    const CTypeNode *type = record->GetFieldType();
    if (!type)
        return head;
    const QString xref = RecordCrossRef(record);
    if (!xref.isEmpty())
        head += u' ' + xref;
    head += u' ' + type->GetGedcomTag();
    return head;
}

CDataNode *CNoteRec::GetTextField() const
{
    return FindChild(kTypeNoteText);
}

void CNoteRec::CommitLoadedText()
{
    CDataNode *field = GetTextField();
    if (field && !m_loadPending)
        return;   // committed already, or nothing was read
    if (!field) {
        const CTypeNode *type = GetFieldType() ? GetFieldType()->FindChildById(kTypeNoteText) : nullptr;
        if (type) {
            field = NodeFactory::CreateForType(type);
            if (field)
                LinkChildAfter(field, nullptr);
        }
    }
    if (field) {
        auto *multi = dynamic_cast<CEditMultiNode *>(field);
        if (multi && m_loadBuffer.isEmpty())
            multi->SwapText(m_loadHead);
        else if (multi)
            multi->AssignText(m_loadBuffer);
        else
            field->SetFromGedcomValue(GetLoadBuffer());
    }
    m_loadHead.Clear();
    m_loadBuffer.clear();
    m_loadBuffer.squeeze();
    m_loadPending = false;
}

int CNoteRec::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    QString text;
    if (const CDataNode *field = GetTextField())
        field->GetDisplayText(text, 0);
    out += text.isEmpty() ? QStringLiteral("<no text>") : text;
    return int(out.size());
}

bool CNoteRec::IsLongText() const
{
    const CDataNode *field = GetTextField();
    return field && field->IsLongText();
}

bool CNoteRec::SetFromGedcomValue(const QString &value)
{
    m_loadBuffer.clear();
    m_loadHead.SetCollapsingAts(value);
    m_loadPending = true;
    return true;
}

bool CNoteRec::AppendContinuation(const QString &value, int kind)
{
    if (!m_loadHead.IsEmpty()) {
        m_loadBuffer = m_loadHead.ToString();
        m_loadHead.Clear();
    }
    m_loadPending = true;
    if (kind == 2)
        m_loadBuffer += QChar(10);
    m_loadBuffer += ValueNode::HasDoubledAt(value) ? ValueNode::CollapseAts(value) : value;
    return true;
}

int CNoteRec::GetMatchScore(const CRecordNode *other, void *context) const
{
    if (!other || other->GetFieldType() != GetFieldType())
        return -10000;
    const CDataNode *mine = GetTextField();
    const CDataNode *theirs = other->FindChild(kTypeNoteText);
    if (mine && theirs && mine->ValueEquals(theirs, static_cast<const CMergeMaps *>(context)))
        return 100;
    return 0;
}

bool CNoteRec::WriteGedcom(GedcomStream &stream, int /*level*/) const
{
    const QString prefix = RecordHeadLine(this) + u' ';
    const CDataNode *field = GetTextField();
    // The text's own line-split value: a record type without one would turn
    // every wrapped line into a CONT, which reads back as a line break.
    const CTypeNode *splitType = field && field->GetFieldType() ? field->GetFieldType() : GetFieldType();
    const int split = splitType ? splitType->LineSplit1() : 1;
    if (!field) {
        if (!stream.WriteLine(prefix))
            return false;
    } else {
        const RecordExportOptions ex = CurrentRecordExportOptions();
        const bool rewriting = ex.running && ex.rewriting;
        const QString markup = TextOf(field);
        if (!rewriting || (!ex.notesToPlainText && !ex.excludePrivateNotes)) {
            // The text as stored (the splitter drops private parts when the
            // export asks for it).
            if (!SplitLongTextForGedcom(stream, markup, 0, prefix, split, false))
                return false;
            if (dynamic_cast<const CNoteTextNode *>(field)) {
                if (!field->WriteGedcom(stream, 1))
                    return false;
            } else if (field->GetFirstChild()) {
                // Another text class would write its value again: its
                // sub-fields go under "_TEXT" as the note text's do.
                if (!stream.WriteLine(QStringLiteral("1 _TEXT")) || !ValueNode::WriteChildren(field, stream, 2))
                    return false;
            }
        } else if (ex.notesToPlainText) {
            const QString plain = GetNoteMarkupSink().MarkupToPlainText(markup, !ex.excludePrivateNotes);
            // Kept private parts lose their markers in a file for another
            // program (the splitter's switch); this program keeps them.
            if (!SplitLongTextForGedcom(stream, plain, 0, prefix, split, false))
                return false;
            // Under this option the text field writes only the citations the
            // export keeps.
            if (dynamic_cast<const CNoteTextNode *>(field)) {
                if (!field->WriteGedcom(stream, 1))
                    return false;
            } else if (field->GetFirstChild()) {
                if (!stream.WriteLine(QStringLiteral("1 _TEXT")) || !ValueNode::WriteFilteredCitations(field, stream, 1))
                    return false;
            }
        } else {
            // Private parts removed, markup and link table kept.
            QString flat;
            SplitBracketedText(markup, flat, false, false, false);
            if (!SplitLongTextForGedcom(stream, flat, 0, prefix, split, true))
                return false;
            if (!stream.WriteLine(QStringLiteral("1 _TEXT")))
                return false;
            // The link table (with the in-text citations the markup points
            // at), then the other citations the export keeps.
            if (!ValueNode::WriteFilteredCitations(field, stream, 1, true))
                return false;
        }
    }
    const CDataNode *stamp = nullptr;
    for (const CDataNode *c = GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c == field)
            continue;
        if (c->GetTypeId() == kTypeChange) {
            if (!stamp)
                stamp = c;
            continue;
        }
        if (!c->WriteGedcom(stream, 1))
            return false;
    }
    return WriteChangeStamp(stream, 1, stamp);
}
