#include "model/values/enumnode.h"

#include "core/json.h"
#include "core/utstring.h"
#include "model/values/valueeditor.h"
#include "model/tree/datatree.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/recordnode.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

namespace {

const QString kNoValue = QStringLiteral("<noval>");
constexpr int kListItemLimit = 50;

// The C library's integer conversion: leading white space, a sign, digits up
// to the first other character; 0 without digits.
int CInteger(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 n = 0;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9') {
        n = n * 10 + (text.at(i).unicode() - u'0');
        if (n > 0x7FFFFFFF)
            n = 0x7FFFFFFF;
        ++i;
    }
    return int(negative ? -n : n);
}

QString WithoutParentheses(const QString &text)
{
    QString t = text;
    t.remove(u'(');
    t.remove(u')');
    return t;
}

// Non-empty comma items of a list text (as UtNextCommaField reads them).
QStringList CommaItems(const QString &text)
{
    QStringList items;
    int pos = 0;
    QString field;
    while (pos < text.size()) {
        const int before = pos;
        UtNextCommaField(text, pos, field, kListItemLimit);
        if (pos <= before)
            break;
        if (!field.isEmpty())
            items.append(field);
    }
    return items;
}

void SetRelationshipsChanged()
{
    DataTreeFlags &flags = GetDataTreeFlags();
    if (flags.changeTracking)
        flags.relationshipsChanged = true;
}

} // namespace

// ---------------------------------------------------------------------------
// CEnumNode

int CEnumNode::SetIndex(int index)
{
    CValueEdit bracket;
    CUndoLog::RecordNodeEdit(this);
    MarkChanged();
    m_index = qint16(Normalise(index));
    return m_index;
}

CDataCtl *CEnumNode::CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                                  CDataCtlSink *sink)
{
    return ValueNode::CreateLoadedEditor(this, rect, parent, controlId, font, sink);
}

int CEnumNode::IndexFromSelection(int selection, bool *noValueChosen) const
{
    *noValueChosen = false;
    if (selection < 0)
        return -1;
    const CTypeNode *type = GetFieldType();
    if (type && type->GetEnumValueText(selection, false) == kNoValue) {
        *noValueChosen = true;
        return -1;
    }
    return Normalise(selection);
}

bool CEnumNode::SaveEditorIndex(CValueEditor *editor, bool commit)
{
    bool noValue = false;
    const int newIndex = IndexFromSelection(editor->GetCurSel(), &noValue);
    if (newIndex == m_index) {
        if (noValue && commit) {
            // "<noval>" picked on an empty field still commits what the user
            // may have changed elsewhere in the box.
            MarkChanged();
            CDataNode::BroadcastAndCommit();
        } else if (newIndex == -1) {
            editor->Clear();
        }
        return true;
    }
    CValueEdit bracket;
    CUndoLog::RecordNodeEdit(this);
    m_index = qint16(newIndex);
    // The busy flag is kept off when the field was cleared, so that the
    // reload after the commit empties the control.
    CValueEdit::FinishEditorSave(this, newIndex != -1 ? editor : nullptr, commit, true);
    return true;
}

bool CEnumNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    CValueEditor *editor = GetValueEditor(control);
    if (!editor)
        return false;
    if (editor->IsBusy())
        return true;
    if (!toNode) {
        editor->SetCurSel(m_index);
        editor->ClearChanged();
        return true;
    }
    try {
        return SaveEditorIndex(editor, commit);
    } catch (...) {
        return false;
    }
}

QString CEnumNode::GetStoredWord() const
{
    const CTypeNode *type = GetFieldType();
    return type && m_index >= 0 ? type->GetEnumValueText(m_index, false) : QString();
}

int CEnumNode::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    const CTypeNode *type = GetFieldType();
    if (type && m_index >= 0)
        out += type->GetEnumValueText(m_index, true);
    return int(out.size());
}

bool CEnumNode::SetFromGedcomValue(const QString &value)
{
    const CTypeNode *type = GetFieldType();
    m_index = -1;
    if (!type)
        return false;
    int index = type->FindEnumIndex(value, false);
    if (index < 0)
        index = type->FindEnumIndex(value.trimmed(), false);
    m_index = qint16(Normalise(index));
    return index >= 0;
}

bool CEnumNode::CopyValueFrom(const CDataNode *other)
{
    auto *e = dynamic_cast<const CEnumNode *>(other);
    if (!e || e == this)
        return false;
    m_index = e->m_index;
    return true;
}

bool CEnumNode::ValueEquals(const CDataNode *other, const CMergeMaps *maps) const
{
    auto *e = dynamic_cast<const CEnumNode *>(other);
    return e && e->m_index == m_index;
}

bool CEnumNode::CompareEnum(int qualifier, int op, int index) const
{
    return qualifier == 0 && op == 3 && index == m_index;
}

bool CEnumNode::GetValueElement(CJsonObject &out) const
{
    out.AddString(QStringLiteral("enum_index"), QString::number(m_index));
    return true;
}

bool CEnumNode::SetValueElement(const CJsonObject &in)
{
    QString text;
    if (!in.GetString(u"enum_index", &text) || text.isEmpty())
        return false;
    SetIndex(CInteger(text));
    return true;
}

bool CEnumNode::ClearValue()
{
    if (m_index >= 0)
        SetIndex(-1);
    return true;
}

bool CEnumNode::WriteLine(GedcomStream &stream, int level, QStringView tag) const
{
    if (m_index < 0 && !GetFirstChild())
        return true;
    // The stored word as a view into the type (GetStoredWord's copy would
    // have every thread of a save change the word's shared count).
    const CTypeNode *type = GetFieldType();
    QStringView word;
    if (type && (type->ValueType() == kVtText || type->ValueType() == kVtEnum) && m_index >= 0 &&
        m_index < type->Values().size())
        word = type->Values().at(m_index).stored;
    if (!stream.writeLine(level, {}, tag, word))
        return false;
    return ValueNode::WriteChildren(this, stream, level + 1);
}

bool CEnumNode::WriteGedcom(GedcomStream &stream, int level) const
{
    if (!GetFieldType())
        return false;
    return WriteLine(stream, level, ValueNode::GedcomTagView(GetFieldType()));
}

// ---------------------------------------------------------------------------
// CEnumPediNode

bool CEnumPediNode::IsStandardPedigreeIndex(int index)
{
    return index == 0 || index == 3 || index == 9 || index == 13;
}

void CEnumPediNode::MarkChanged()
{
    CEnumNode::MarkChanged();
    SetRelationshipsChanged();
}

bool CEnumPediNode::WriteGedcom(GedcomStream &stream, int level) const
{
    return WriteLine(stream, level,
                     IsStandardPedigreeIndex(m_index) ? QStringView(u"PEDI") : QStringView(u"_PEDI"));
}

// ---------------------------------------------------------------------------
// CSexNode

void CSexNode::MarkChanged()
{
    CEnumNode::MarkChanged();
    if (!IsNew())
        SetRelationshipsChanged();
}

bool CSexNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    CValueEditor *editor = GetValueEditor(control);
    if (!editor)
        return false;
    if (!toNode || editor->IsBusy())
        return CEnumNode::LoadEditor(control, toNode, commit);
    try {
        bool noValue = false;
        const int newIndex = IndexFromSelection(editor->GetCurSel(), &noValue);
        if (newIndex == m_index)
            return CEnumNode::LoadEditor(control, toNode, commit);
        CSpouseFamilySink &spouses = GetSpouseFamilySink();
        CDataNode *person = GetOwnerRecord();
        if (newIndex == -1) {
            // A spouse keeps a sex: the family roles depend on it.
            if (person && spouses.HasSpouseFamily(person)) {
                if (noValue && commit) {
                    MarkChanged();
                    CDataNode::BroadcastAndCommit();
                }
                return false;
            }
            return CEnumNode::LoadEditor(control, toNode, commit);
        }
        CValueEdit bracket;
        CUndoLog::RecordNodeEdit(this);
        m_index = qint16(newIndex);
        MarkChanged();
        if (person)
            spouses.UpdateSpouseRoles(person);
        if (commit)
            CValueEdit::CommitFromEditor(editor);
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// CEnumLangNode

int CEnumLangNode::SetText(const QString &text, int form)
{
    const CTypeNode *type = GetFieldType();
    const int index = type ? type->FindEnumIndex(text, form == 0) : -1;
    return CEnumNode::SetIndex(index);
}

int CEnumLangNode::SetIndex(int value)
{
    return CEnumNode::SetIndex(value == 0 || value == 1 ? value : -1);
}

// ---------------------------------------------------------------------------
// CEnumEditNode

CDataCtl *CEnumEditNode::CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                                      CDataCtlSink *sink)
{
    return CreateAndLoad(rect, parent, controlId, font, sink, false);
}

bool CEnumEditNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    CValueEditor *editor = GetValueEditor(control);
    if (!editor)
        return false;
    if (!toNode && !editor->IsBusy()) {
        editor->SetText(GetValue());
        editor->SelectAll();
        return true;
    }
    return CEditNode::LoadEditor(control, toNode, commit);
}

// ---------------------------------------------------------------------------
// CEnumFormNode

CDataCtl *CEnumFormNode::CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                                      CDataCtlSink *sink)
{
    return CreateAndLoad(rect, parent, controlId, font, sink, false);
}

bool CEnumFormNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    CValueEditor *editor = GetValueEditor(control);
    if (!editor)
        return false;
    if (editor->IsBusy())
        return true;
    const QString display = DisplayForm(GetValue());
    if (!toNode) {
        editor->SetText(display);
        if (RedrawAfterLoad())
            editor->Redraw();
        return true;
    }
    try {
        QString text = editor->GetText();
        UtRemoveLineBreaks(text);
        if (text != display) {
            const QString stored = StoredForm(text);
            if (stored != GetValue())
                SaveFromEditor(editor, stored, commit, true);
        }
        return true;
    } catch (...) {
        return false;
    }
}

int CEnumFormNode::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    out += DisplayForm(GetValue());
    return int(out.size());
}

int CEnumFormNode::GetFieldText(QString &out, int size, int format) const
{
    out = ValueNode::CutToBuffer(DisplayForm(GetValue()), size);
    return int(out.size());
}

// ---------------------------------------------------------------------------
// CEnumEditBNode

QString CEnumEditBNode::DisplayForm(const QString &stored) const
{
    if (stored.isEmpty())
        return QString();
    if (!stored.contains(u'(') && !stored.contains(u')')) {
        const CTypeNode *type = GetFieldType();
        const int index = type ? type->FindEnumIndex(stored, false) : -1;
        return index >= 0 ? type->GetEnumValueText(index, true) : stored;
    }
    return WithoutParentheses(stored);
}

QString CEnumEditBNode::StoredForm(const QString &entered) const
{
    const QString text = WithoutParentheses(entered).trimmed();
    if (text.isEmpty())
        return QString();
    const CTypeNode *type = GetFieldType();
    const int index = type ? type->FindEnumIndex(text, true) : -1;
    if (index >= 0)
        return type->GetEnumValueText(index, false);
    return u'(' + text + u')';
}

// ---------------------------------------------------------------------------
// CEnumListNode

QString CEnumListNode::DisplayForm(const QString &stored) const
{
    const CTypeNode *type = GetFieldType();
    QStringList shown;
    for (const QString &item : CommaItems(stored)) {
        int index = type ? type->FindEnumIndex(item, false) : -1;
        if (index < 0 && type)
            index = type->FindEnumIndex(item.trimmed(), false);
        if (index >= 0) {
            const QString display = type->GetEnumValueText(index, true);
            if (!display.isEmpty()) {
                shown.append(display);
                continue;
            }
        }
        const QString bare = WithoutParentheses(item).trimmed();
        if (!bare.isEmpty())
            shown.append(u'(' + bare + u')');
    }
    return shown.join(QStringLiteral(", "));
}

QString CEnumListNode::StoredForm(const QString &entered) const
{
    const CTypeNode *type = GetFieldType();
    QStringList stored;
    for (const QString &item : CommaItems(entered)) {
        const QString bare = WithoutParentheses(item).trimmed();
        int index = type ? type->FindEnumIndex(item, true) : -1;
        if (index < 0 && type)
            index = type->FindEnumIndex(bare, true);
        if (index >= 0) {
            const QString word = type->GetEnumValueText(index, false);
            if (!word.isEmpty()) {
                stored.append(word);
                continue;
            }
        }
        if (!bare.isEmpty())
            stored.append(bare);
    }
    return stored.join(QStringLiteral(", "));
}
