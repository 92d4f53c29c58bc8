// Item values: readers that make value objects (copies) and setters that go
// through the record tree's own setters, so every change lands in the run's
// one undo step.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/qkplugin.h"

#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/linking.h"
#include "model/records/objrec.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordkind.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/agenode.h"
#include "model/values/agevalue.h"
#include "model/values/datenode.h"
#include "model/values/textnode.h"

#include "core/utstring.h"
#include "richtext/kwtwriters.h"
#include "richtext/richlink.h"
#include "richtext/richtext.h"

#include <QFile>
#include <QFileInfo>

#include <lua.hpp>

namespace {

constexpr int kIntegerClass = 14;
constexpr int kAgeClass = 18;
constexpr int kLinkClass = 8;
constexpr int kPlaceLinkClass = 9;

int NodeClass(const CDataNode *node)
{
    return node && node->GetFieldType() ? node->GetFieldType()->ValueType() : 0;
}

// The bracket every setter opens with: read-only check, then the run's undo step.
void BeginSetter(lua_State *L, ScriptFn raiser)
{
    CheckScriptWritable(L, raiser);
    if (CurrentScriptEditCount() <= 0)
        BeginScriptEdit();
}

} // namespace

// ---- readers ----

int qk_GetValueAsText(lua_State *L)
{
    CheckArgCount(L, qk_GetValueAsText, 1, 1);
    CDataNode *node = CheckItemArg(L, 1);
    QString text;
    if (const auto *rich = dynamic_cast<const CEditRichNode *>(node))
        text = RichFieldPlainText(*rich);   // a rich-text field reads as its plain text
    else if (node)
        node->GetText(text);
    PushScriptString(L, text);
    return 1;
}

int qk_GetValueAsInteger(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    QString text;
    if (NodeClass(node) == kIntegerClass)
        node->GetText(text);
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (ok)
        lua_pushinteger(L, value);
    else
        lua_pushnil(L);
    return 1;
}

int qk_GetValueAsDate(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    CDateNode *date = ScriptPlugin(L).NewDate();
    if (!date)
        RaiseScriptError(qk_GetValueAsDate, kScriptErrFailed);
    if (auto *field = dynamic_cast<CDateNode *>(node))
        date->Value() = field->Value();
    return 1;
}

int qk_GetValueAsAge(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    CAgeNode *age = ScriptPlugin(L).NewAge();
    if (!age)
        RaiseScriptError(qk_GetValueAsAge, kScriptErrFailed);
    // The field's text read as an age; the object holds its parts (a text
    // that is no age gives an empty age).
    CAgeValue value;
    if (NodeClass(node) == kAgeClass && GetFieldAgeValue(*node, &value))
        age->SetAge(value);
    return 1;
}

namespace {

// A source-template repository field: the link field of a template, naming
// its repository record by the record's name.
CSdFieldNode *RepositoryField(CDataNode *node)
{
    auto *field = dynamic_cast<CSdFieldNode *>(node);
    return field && field->GetFieldKind() == SrtFieldKind::Repository ? field : nullptr;
}

} // namespace

int qk_GetValueAsLink(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    CDataNode *linked = node && node->IsLinkType() ? node->GetLinkedRecord() : nullptr;
    if (CSdFieldNode *field = RepositoryField(node))
        linked = CSdFieldNode::RepositoryNamed(field->GetValueText());
    PushItemPtr(L, linked);
    return 1;
}

int qk_GetValueAsRichText(lua_State *L)
{
    CheckArgCount(L, qk_GetValueAsRichText, 1, 1);
    CDataNode *node = CheckItemArg(L, 1);
    CScriptRichText *object = ScriptPlugin(L).NewRichText();
    if (!object)
        RaiseScriptError(qk_GetValueAsRichText, kScriptErrFailed);
    if (node) {
        CRichText *value = ScriptRichTextValue(object);
        node->GetText(value->text);
        // A rich-text field brings its links and is markup only when it is
        // marked so; every other field is plain text.
        if (NodeClass(node) == kVtRichText)
            value->links.LoadFromNode(node);
    }
    return 1;
}

// ---- setters ----

int qk_SetValueAsText(lua_State *L)
{
    BeginSetter(L, qk_SetValueAsText);
    CheckArgCount(L, qk_SetValueAsText, 2, 2);
    CDataNode *node = CheckItemArg(L, 1);
    const QString text = CheckScriptString(L, 2);
    lua_pushboolean(L, node && node->SetTextValue(text) ? 1 : 0);
    return 1;
}

int qk_SetValueAsInteger(lua_State *L)
{
    BeginSetter(L, qk_SetValueAsInteger);
    CheckArgCount(L, qk_SetValueAsInteger, 2, 2);
    CDataNode *node = CheckItemArg(L, 1);
    const long long value = CheckScriptInteger(L, 2);
    const bool ok = NodeClass(node) == kIntegerClass && !node->GetFieldType()->IsReadOnly() &&
                    node->SetTextValue(QString::number(value));
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

int qk_SetValueAsDate(lua_State *L)
{
    BeginSetter(L, qk_SetValueAsDate);
    CheckArgCount(L, qk_SetValueAsDate, 2, 2);
    CDataNode *node = CheckItemArg(L, 1);
    CDateNode *date = CheckDateArg(L, 2);
    auto *field = dynamic_cast<CDateNode *>(node);
    lua_pushboolean(L, field && date && field->SetTextValue(static_cast<const CDataNode *>(date)) ? 1 : 0);
    return 1;
}

int qk_SetValueAsAge(lua_State *L)
{
    BeginSetter(L, qk_SetValueAsAge);
    CheckArgCount(L, qk_SetValueAsAge, 2, 2);
    CDataNode *node = CheckItemArg(L, 1);
    CAgeNode *age = CheckAgeArg(L, 2);
    // The field takes the age's tidy text ("<2y 6m", "STILLBORN").
    const bool ok = NodeClass(node) == kAgeClass && age && node->SetTextValue(ScriptAgeText(*age));
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

int qk_SetValueAsLink(lua_State *L)
{
    BeginSetter(L, qk_SetValueAsLink);
    CheckArgCount(L, qk_SetValueAsLink, 2, 2);
    CDataNode *node = CheckItemArg(L, 1);
    CDataNode *target = CheckItemArg(L, 2);
    const int nodeClass = NodeClass(node);
    auto *link = dynamic_cast<CGedcomReaderLink *>(node);
    auto *family = dynamic_cast<CAssocNode *>(node);
    auto *record = target && target->IsRecord() ? dynamic_cast<CRecordNode *>(target) : nullptr;
    bool ok = false;
    if (CSdFieldNode *field = RepositoryField(node)) {
        // The field keeps the repository's name; a null target empties it.
        if (!target)
            ok = field->SetValueText(QString());
        else if (record && record->GetRecordKind() == int(RecordKind::Repository)) {
            QString name;
            if (const CDataNode *nameField = record->FindChild(TypeId::NAME))
                nameField->GetText(name);
            ok = field->SetValueText(name.trimmed());
        }
    } else if (node && (nodeClass == kLinkClass || nodeClass == kPlaceLinkClass) && (!target || record)) {
        const CTypeNode *wanted = node->GetFieldType()->LinkTarget();
        const bool rightKind = !record || !wanted || record->GetFieldType() == wanted;
        if (family) {
            // Family links keep their reciprocal link in the other record.
            if (!target)
                ok = family->ClearValue();
            else if (rightKind)
                ok = family->LinkToRecord(record) == 1;
        } else if (link && rightKind) {
            link->SetTarget(static_cast<const CRecordNode *>(record));
            ok = true;
        }
    }
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

int qk_SetValueAsRichText(lua_State *L)
{
    BeginSetter(L, qk_SetValueAsRichText);
    CheckArgCount(L, qk_SetValueAsRichText, 2, 2);
    CDataNode *node = CheckItemArg(L, 1);
    CRichText *value = ScriptRichTextValue(CheckRichTextArg(L, 2));
    bool ok = false;
    if (node && value && NodeClass(node) == kVtRichText) {
        // The markup with its link table: the links become the field's link
        // children and the marker says whether the text is markup.
        ok = node->SetTextValue(value->text) && value->links.WriteToNode(node);
    } else if (node && value) {
        ok = node->SetTextValue(value->links.IsMarkup() ? value->GetPlainText() : value->text);
    }
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

int qk_SetValue_Copy(lua_State *L)
{
    BeginSetter(L, qk_SetValue_Copy);
    CheckArgCount(L, qk_SetValue_Copy, 2, 2);
    CDataNode *target = CheckItemArg(L, 1);
    CDataNode *source = CheckItemArg(L, 2);
    bool ok = false;
    if (target && source && target != source) {
        const int to = ScriptValueType(target);
        const int from = ScriptValueType(source);
        if (to != 0 && to == from && to != 7) {
            if (auto *date = dynamic_cast<CDateNode *>(target))
                ok = date->SetTextValue(static_cast<const CDataNode *>(source));
            else if (auto *link = dynamic_cast<CGedcomReaderLink *>(target)) {
                link->SetTarget(static_cast<const CRecordNode *>(source->GetLinkedRecord()));
                ok = true;
            } else if (auto *family = dynamic_cast<CAssocNode *>(target)) {
                CRecordNode *linked = source->GetLinkedRecord();
                ok = linked ? family->LinkToRecord(linked) == 1 : family->ClearValue();
            } else {
                QString text;
                source->GetText(text);
                ok = target->SetTextValue(text);
            }
        } else if ((to == 1 && from == 2) || (from == 1 && (to == 4 || to == 5 || to == 6))) {
            QString text;
            source->GetText(text);
            if (from == 2) {
                CRichText rich;
                rich.text = text;
                rich.links.SetMarkup(true);
                text = rich.GetPlainText();
            }
            ok = target->SetTextValue(text);
        }
    }
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

namespace {

int MoveItem(lua_State *L, ScriptFn raiser, bool after)
{
    BeginSetter(L, raiser);
    CDataNode *node = CheckItemArg(L, 1);
    CDataNode *sibling = lua_gettop(L) >= 2 && !lua_isnil(L, 2) ? CheckItemArg(L, 2) : nullptr;
    CDataNode *parent = node && !node->IsRecord() ? node->GetParent() : nullptr;
    auto *record = dynamic_cast<CRecordNode *>(parent);
    bool ok = false;
    if (parent && (!sibling || sibling->GetParent() == parent)) {
        // A move that would break the order of the field types' ranks is not
        // made; the answer is still true.
        if (record && after)
            record->MoveChildAfter(node, sibling);
        else if (record)
            record->MoveChildBefore(node, sibling);
        else
            node->MoveTo(parent, after ? (sibling ? sibling->GetNextSibling() : parent->GetFirstChild()) : sibling);
        ok = true;
    }
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

} // namespace

int qk_MoveItemAfter(lua_State *L) { return MoveItem(L, qk_MoveItemAfter, true); }

int qk_MoveItemBefore(lua_State *L) { return MoveItem(L, qk_MoveItemBefore, false); }

int qk_SrcIsAutoTitleEnabled(lua_State *L)
{
    CheckArgCount(L, qk_SrcIsAutoTitleEnabled, 1, 1000);
    auto *source = dynamic_cast<CSrcRec *>(CheckItemArg(L, 1));
    lua_pushboolean(L, source && source->HasAutoTitle() ? 1 : 0);
    return 1;
}

int qk_SrcEnableAutoTitle(lua_State *L)
{
    // Refused for read-only plugins like every other change (a report or
    // language-pack script changes no data).
    BeginSetter(L, qk_SrcEnableAutoTitle);
    CheckArgCount(L, qk_SrcEnableAutoTitle, 2, 1000);
    auto *source = dynamic_cast<CSrcRec *>(CheckItemArg(L, 1));
    const bool on = lua_toboolean(L, 2) != 0;
    if (source && source->GetTemplate())
        source->SetTitle(on, false);
    return 0;
}

// ---- embedded files and labelled lines ----

int qk_GetValueAsBlob(lua_State *L)
{
    CheckArgCount(L, qk_GetValueAsBlob, 2, 2);
    auto *media = dynamic_cast<CObjRec *>(CheckItemArg(L, 1));
    const QString path = CheckScriptString(L, 2);
    lua_pushboolean(L, media && !path.isEmpty() && media->SaveEmbeddedData(path) ? 1 : 0);
    return 1;
}

int qk_SetValueAsBlob(lua_State *L)
{
    BeginSetter(L, qk_SetValueAsBlob);
    CheckArgCount(L, qk_SetValueAsBlob, 2, 2);
    CDataNode *node = CheckItemArg(L, 1);
    const QString path = CheckScriptString(L, 2);
    auto *blob = dynamic_cast<CBlobNode *>(node);
    if (auto *media = dynamic_cast<CObjRec *>(node))
        blob = media->GetBlobField();
    auto *media = blob ? dynamic_cast<CObjRec *>(blob->GetOwnerRecord()) : nullptr;
    bool ok = false;
    if (media && !path.isEmpty() && QFileInfo(path).isFile()) {
        QFile in(path);
        if (in.open(QIODevice::ReadOnly) && blob->MakeTempFileName(QFileInfo(path).suffix())) {
            QFile out(blob->GetDataPath());
            ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            while (ok && !in.atEnd()) {
                const QByteArray chunk = in.read(1 << 20);
                ok = out.write(chunk) == chunk.size();
            }
        }
        if (ok)
            media->OnFileChanged(true);
    }
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

int qk_SetLabelledText(lua_State *L)
{
    BeginSetter(L, qk_SetLabelledText);
    CheckArgCount(L, qk_SetLabelledText, 3, 3);
    CDataNode *node = CheckItemArg(L, 1);
    const QString label = CheckScriptString(L, 2);
    const bool remove = lua_isnil(L, 3);
    const QString value = remove ? QString() : CheckScriptString(L, 3);
    const int nodeClass = NodeClass(node);
    bool ok = false;
    if (node && !label.isEmpty() && (nodeClass == 4 || nodeClass == 5 || nodeClass == 6)) {
        const QString text = ScriptFieldLines(node);
        QString markLabel = label;
        QString markValue = value;
        if (nodeClass == 6) {
            // The stored text is markup: the label and the value go in escaped.
            KwtEncode(markLabel);
            KwtEncode(markValue);
        }
        QString changed;
        ok = UtSetLabelledLine(text, changed, markLabel, remove ? nullptr : &markValue) && node->SetTextValue(changed);
        // Nothing to change (the line already reads so) is no failure.
        if (!ok && !label.contains(u'\r') && !label.contains(u'\n') && !value.contains(u'\r') &&
            !value.contains(u'\n')) {
            QString now;
            ok = remove ? !ScriptLabelledText(node, label, &now) : ScriptLabelledText(node, label, &now) && now == value;
        }
    }
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}
