// Item pointers, item information and value changes: the functions that the
// host's own tests and the first plugins need. The rest of these groups join
// the function table as they are written.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/qkplugin.h"

#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"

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

void PushItemPtr(lua_State *L, CDataNode *node)
{
    if (!ScriptPlugin(L).NewItemPtr(node))
        RaiseScriptText(kScriptErrFailed);
}

} // namespace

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

int qk_GetTag(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    PushScriptString(L, node && node->GetFieldType() ? node->GetFieldType()->Tag() : QString());
    return 1;
}

int qk_GetRecordId(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    CRecordNode *record = node ? node->GetOwnerRecord() : nullptr;
    lua_pushinteger(L, record ? record->GetRecordId() : 0);
    return 1;
}

int qk_GetValueAsText(lua_State *L)
{
    CDataNode *node = CheckItemArg(L, 1);
    QString text;
    if (node)
        node->GetText(text);
    PushScriptString(L, text);
    return 1;
}

int qk_SetValueAsText(lua_State *L)
{
    CheckScriptWritable(L, qk_SetValueAsText);
    if (CurrentScriptEditCount() <= 0)
        BeginScriptEdit();
    CheckArgCount(L, qk_SetValueAsText, 2, 2);
    CDataNode *node = CheckItemArg(L, 1);
    const QString text = CheckScriptString(L, 2);
    lua_pushboolean(L, node && node->SetTextValue(text) ? 1 : 0);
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
        const CTypeNode *childType = parentType && !refusedTag ? parentType->FindChildByTag(tag) : nullptr;
        if (childType) {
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
    lua_pushboolean(L, parent && parent->DeleteChild(node) ? 1 : 0);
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

int ptr_MoveNext(lua_State *L)
{
    const int count = lua_gettop(L);
    if (count >= 3)
        RaiseScriptError(ptr_MoveNext, kScriptErrArgCount);
    CScriptItemPtr *item = CheckItemPtrArg(L, 1);
    bool sameType = false;
    if (count == 2) {
        const QString option = CheckScriptString(L, 2);
        if (option.compare(QLatin1String("same_tag"), Qt::CaseInsensitive) == 0)
            sameType = true;
        else if (option.compare(QLatin1String("any"), Qt::CaseInsensitive) != 0)
            RaiseScriptError(ptr_MoveNext, kScriptErrArgument);
    }
    if (!item->node)
        return 0;
    if (item->node->IsDeleted()) {
        item->node = nullptr;
        return 0;
    }
    CDataNode *next = item->node->GetNextSibling();
    if (sameType) {
        while (next && next->GetFieldType() != item->node->GetFieldType())
            next = next->GetNextSibling();
    }
    item->node = next;
    return 0;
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
    if (lua_gettop(L) < 2) {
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

int date_GetDisplayText(lua_State *L)
{
    CheckArgCount(L, date_GetDisplayText, 1, 2);
    CDateNode *date = CheckDateArg(L, 1);
    int code = 7;
    if (lua_gettop(L) >= 2 && !lua_isnil(L, 2))
        code = int(CheckScriptInteger(L, 2));
    PushScriptString(L, date ? date->CDateValue::GetDisplayText(code) : QString());
    return 1;
}
