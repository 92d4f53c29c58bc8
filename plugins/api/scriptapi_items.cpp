// Item pointers, item information and value changes: the functions that the
// host's own tests and the first plugins need. The rest of these groups join
// the function table as they are written.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/qkplugin.h"

#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"

#include "model/records/indrec.h"
#include "model/records/plarec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"

#include <lua.hpp>

namespace {

// The n-th record (from 1) of the record type with the tag, or the n-th child
// of the parent whose field type is the parent type's child type of that tag.
CDataNode *FindNthRecordOrChild(const QString &tag, CDataNode *parent, int n)
{
    if (n < 1)
        return nullptr;
    CDataNode *first = nullptr;
    const CTypeNode *type = nullptr;
    if (!parent) {
        CDataNode *root = CDataNode::GetRecordRootByTag(tag);
        if (!root)
            return nullptr;
        first = root->GetFirstChild();
    } else {
        if (!parent->GetFieldType())
            return nullptr;
        type = parent->GetFieldType()->FindChildByTag(tag);
        if (!type)
            return nullptr;
        first = parent->FindChildOfTypeDef(type);
    }
    int i = 1;
    for (CDataNode *node = first; node; node = node->GetNextSibling()) {
        if (type && node->GetFieldType() != type)
            continue;
        if (i++ == n)
            return node;
    }
    return nullptr;
}

} // namespace

void PushItemPtr(lua_State *L, CDataNode *node)
{
    if (!ScriptPlugin(L).NewItemPtr(node))
        RaiseScriptText(kScriptErrFailed);
}

CDataNode *EvaluateScriptDataRef(CDataNode *node, const QString &text, int *format)
{
    if (format)
        *format = 0;
    if (!node || text.isEmpty())
        return nullptr;
    QString code = text.trimmed();
    CDataRefPath path;
    bool ok = false;
    if (code.startsWith(QLatin1String("%~")) || code.startsWith(u'~')) {
        ok = CDataRefPath::ParseWithShortcuts(path, code, node->GetFieldType());
    } else {
        if (code.startsWith(u'%'))
            code.remove(0, 1);
        if (code.endsWith(u'%'))
            code.chop(1);
        ok = path.Parse(code, node->GetFieldType());
    }
    if (!ok || path.IsEmpty())
        return nullptr;
    if (format)
        *format = path.GetFormatCode();
    return path.Evaluate(node, true, 0, nullptr, false);
}

int qk_NewItemPtr(lua_State *L)
{
    CheckArgCount(L, qk_NewItemPtr, 0, 0);
    PushItemPtr(L, nullptr);
    return 1;
}

int qk_GetRecordTypeCount(lua_State *L)
{
    lua_pushinteger(L, 11);
    return 1;
}

int qk_GetRecordTypeTag(lua_State *L)
{
    const long long n = CheckScriptInteger(L, 1);
    QString tag;
    if (n == 0)
        tag = QStringLiteral("HEAD");
    else if (n >= 1 && n <= 11)
        tag = GetRecordKindTag(int(n - 1));
    PushScriptString(L, tag);
    return 1;
}

int qk_CreateItem(lua_State *L)
{
    CheckScriptWritable(L, qk_CreateItem);
    if (CurrentScriptEditCount() <= 0)
        BeginScriptEdit();
    CheckArgCount(L, qk_CreateItem, 1, 3);
    const QString tag = CheckScriptString(L, 1);
    CDataNode *parent = lua_gettop(L) >= 2 && !lua_isnil(L, 2) ? CheckItemArg(L, 2) : nullptr;
    const bool parentGiven = lua_gettop(L) >= 2 && !lua_isnil(L, 2);
    const bool reuseEmpty = lua_gettop(L) >= 3 && lua_toboolean(L, 3);
    CDataNode *created = nullptr;
    if (parentGiven) {
        const CTypeNode *parentType = parent ? parent->GetFieldType() : nullptr;
        static const QStringList refused = {QStringLiteral("EVEN"), QStringLiteral("ATTR"), QStringLiteral("_ATTR"),
                                            QStringLiteral("_FIELD")};
        const bool refusedTag = parent && parent->IsRecord() && refused.contains(tag.toUpper());
        const CTypeNode *childType =
            parentType && !refusedTag && !tag.startsWith(u'~') ? parentType->FindChildByTag(tag) : nullptr;
        int fieldKind = -1;
        QString fieldCode;
        if (tag.startsWith(u'~')) {
            // A source-template field by its key ("~DT-ACCESSED"); one already
            // there with that code is reused.
            if (parent && CSdFieldNode::SplitKey(tag.mid(1), &fieldKind, &fieldCode) && !fieldCode.isEmpty()) {
                created = CSdFieldNode::FindIn(parent, fieldCode, fieldKind);
                if (!created)
                    created = CSdFieldNode::AddTo(parent, fieldKind, fieldCode, QString());
            }
        } else if (childType) {
            const int most = childType->MaxCount();
            if (most == -1 || parent->CountChildrenOfType(childType, reuseEmpty) < most)
                created = parent->AddChild(childType, reuseEmpty);
        }
    } else if (CDataNode *root = CDataNode::GetRecordRootByTag(tag)) {
        created = root->AddChild();
    }
    PushItemPtr(L, created);
    return 1;
}

int qk_DeleteItem(lua_State *L)
{
    CheckScriptWritable(L, qk_DeleteItem);
    if (CurrentScriptEditCount() <= 0)
        BeginScriptEdit();
    CDataNode *node = CheckItemArg(L, 1);
    CDataNode *parent = node ? node->GetParent() : nullptr;
    // Refused quietly here: the script gets false, the user sees no message
    // from the record (a married individual's sex, a place record's name).
    bool refused = false;
    if (parent && parent->IsRecord()) {
        if (node->GetTypeId() == TypeId::SEX)
            if (auto *ind = dynamic_cast<CIndRec *>(parent))
                refused = ind->GetNextSpouseFamily(nullptr) != nullptr;
        if (node->GetTypeId() == TypeId::TEXT && dynamic_cast<CPlaRec *>(parent))
            refused = true;
    }
    lua_pushboolean(L, parent && !refused && parent->DeleteChild(node) ? 1 : 0);
    return 1;
}

int qk_UpdateDisplay(lua_State *L)
{
    if (CurrentScriptEditCount() > 0)
        CommitScriptEdits();
    return 0;
}

int ptr_MoveToFirstRecord(lua_State *L)
{
    CheckArgCount(L, ptr_MoveToFirstRecord, 2, 2);
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    const QString tag = CheckScriptString(L, 2);
    item->node = FindNthRecordOrChild(tag, nullptr, 1);
    return 0;
}

namespace {

// MoveNext and MovePrev: one step over the siblings, optionally of the same field type.
int StepSibling(lua_State *L, ScriptFn raiser, bool forward)
{
    const int count = lua_gettop(L);
    if (count >= 3)
        RaiseScriptError(raiser, kScriptErrArgCount);
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    bool sameType = false;
    if (count == 2) {
        const QString option = CheckScriptString(L, 2);
        if (option.compare(QLatin1String("same_tag"), Qt::CaseInsensitive) == 0)
            sameType = true;
        else if (option.compare(QLatin1String("any"), Qt::CaseInsensitive) != 0)
            RaiseScriptError(raiser, kScriptErrArgument);
    }
    if (!item->node)
        return 0;
    if (item->node->IsDeleted()) {
        item->node = nullptr;
        return 0;
    }
    auto step = [forward](CDataNode *node) { return forward ? node->GetNextSibling() : node->GetPrevSibling(); };
    CDataNode *next = step(item->node);
    if (sameType) {
        while (next && next->GetFieldType() != item->node->GetFieldType())
            next = step(next);
    }
    item->node = next;
    return 0;
}

} // namespace

int ptr_MoveNext(lua_State *L) { return StepSibling(L, ptr_MoveNext, true); }

int ptr_MovePrev(lua_State *L) { return StepSibling(L, ptr_MovePrev, false); }

int ptr_MoveTo(lua_State *L)
{
    CheckArgCount(L, ptr_MoveTo, 2, 3);
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    CScriptItemPtr *other = CheckItemPtrArg(L, 2);
    const bool hasRef = lua_gettop(L) >= 3;
    const QString ref = hasRef ? CheckScriptString(L, 3) : QString();
    if (!other->node)
        item->node = nullptr;
    else if (hasRef)
        item->node = EvaluateScriptDataRef(other->node, ref);
    else
        item->node = other->node;
    return 0;
}

int ptr_MoveToRecordById(lua_State *L)
{
    CheckArgCount(L, ptr_MoveToRecordById, 3, 3);
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    const QString tag = CheckScriptString(L, 2);
    const long long id = CheckScriptInteger(L, 3);
    item->node = nullptr;
    CDataNode *root = CDataNode::GetRecordRootByTag(tag);
    for (CDataNode *record = root ? root->GetFirstChild() : nullptr; record; record = record->GetNextSibling()) {
        auto *r = dynamic_cast<CRecordNode *>(record);
        if (r && r->GetRecordId() == id) {
            item->node = record;
            break;
        }
    }
    return 0;
}

int ptr_MoveNextSpecial(lua_State *L)
{
    CheckArgCount(L, ptr_MoveNextSpecial, 1, 1);
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    CDataNode *node = item->node;
    if (!node)
        return 0;
    if (node->IsDeleted()) {
        item->node = nullptr;
        return 0;
    }
    // Depth first; a source-template field (node class 21) counts as childless.
    const bool childless = node->GetFieldType() && node->GetFieldType()->ValueType() == kScriptTemplateFieldClass;
    if (!childless && node->GetFirstChild()) {
        item->node = node->GetFirstChild();
        return 0;
    }
    for (CDataNode *n = node; n; n = n->GetParent()) {
        if (CDataNode *next = n->GetNextSibling()) {
            item->node = next;
            return 0;
        }
        if (n->IsRecord())
            break;
    }
    item->node = nullptr;
    return 0;
}

int ptr_MoveToRecordItem(lua_State *L)
{
    CheckArgCount(L, ptr_MoveToRecordItem, 2, 2);
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    CScriptItemPtr *other = CheckItemPtrArg(L, 2);
    CDataNode *node = other->node && !other->node->IsDeleted() ? other->node : nullptr;
    while (node && !node->IsRecord())
        node = node->GetParent();
    item->node = node;
    return 0;
}

int ptr_MoveToParentItem(lua_State *L)
{
    CheckArgCount(L, ptr_MoveToParentItem, 2, 2);
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    CScriptItemPtr *other = CheckItemPtrArg(L, 2);
    CDataNode *node = other->node;
    item->node = node && !node->IsRecord() && !node->IsDeleted() ? node->GetParent() : nullptr;
    return 0;
}

int ptr_MoveToFirstChildItem(lua_State *L)
{
    CheckArgCount(L, ptr_MoveToFirstChildItem, 2, 2);
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    CScriptItemPtr *other = CheckItemPtrArg(L, 2);
    CDataNode *node = other->node;
    if (!node || node->IsDeleted() ||
        (node->GetFieldType() && node->GetFieldType()->ValueType() == kScriptTemplateFieldClass))
        item->node = nullptr;
    else
        item->node = node->GetFirstChild();
    return 0;
}

int qk_GetItemPtr(lua_State *L)
{
    CheckArgCount(L, qk_GetItemPtr, 1, 2);
    CDataNode *node = CheckItemArg(L, 1);
    const QString ref = lua_gettop(L) >= 2 ? CheckScriptString(L, 2) : QString();
    if (node && !ref.isEmpty())
        node = EvaluateScriptDataRef(node, ref);
    PushItemPtr(L, node);
    return 1;
}

int qk_HasNextSibItem(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    lua_pushboolean(L, node && node->GetNextSibling() ? 1 : 0);
    return 1;
}

int qk_HasPrevSibItem(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    lua_pushboolean(L, node && node->GetPrevSibling() ? 1 : 0);
    return 1;
}

int qk_HasChildItem(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    const bool templateField = node && node->GetFieldType() &&
                               node->GetFieldType()->ValueType() == kScriptTemplateFieldClass;
    lua_pushboolean(L, node && node->GetFirstChild() && !templateField ? 1 : 0);
    return 1;
}

int qk_HasParentItem(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    lua_pushboolean(L, node && !node->IsRecord() ? 1 : 0);
    return 1;
}

int qk_GetCurrentRecordSel(lua_State *L)
{
    CheckArgCount(L, qk_GetCurrentRecordSel, 0, 1);
    const CTypeNode *type = nullptr;
    if (lua_gettop(L) == 1) {
        type = CTypeNode::FindRecordType(CheckScriptString(L, 1).toUpper());
        if (!type)
            RaiseScriptError(qk_GetCurrentRecordSel, kScriptErrArgument, 1);
    }
    const QList<CDataNode *> records = GetPluginHostSink().SelectedRecords();
    lua_newtable(L);
    lua_Integer index = 0;
    for (CDataNode *record : records) {
        if (!record || record->IsDeleted() || (type && record->GetFieldType() != type))
            continue;
        PushItemPtr(L, record);
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

int qk_GetCurrentPropertyBoxRecord(lua_State *L)
{
    CheckArgCount(L, qk_GetCurrentPropertyBoxRecord, 0, 0);
    PushItemPtr(L, GetPluginHostSink().PropertyBoxRecord());
    return 1;
}

int ptr_SetNull(lua_State *L)
{
    CheckItemPtrArg(L, 1)->node = nullptr;
    return 0;
}

int ptr_IsNull(lua_State *L)
{
    lua_pushboolean(L, CheckItemArg(L, 1) ? 0 : 1);
    return 1;
}

int ptr_IsNotNull(lua_State *L)
{
    lua_pushboolean(L, CheckItemArg(L, 1) ? 1 : 0);
    return 1;
}

int ptr_IsSame(lua_State *L)
{
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    // No second pointer (absent or nil) is never the same.
    if (lua_gettop(L) < 2 || lua_isnil(L, 2)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    CScriptItemPtr *other = CheckItemPtrArg(L, 2);
    lua_pushboolean(L, item->node == other->node ? 1 : 0);
    return 1;
}

int ptr_Clone(lua_State *L)
{
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    PushItemPtr(L, item->node);
    return 1;
}
