// Rich texts and report sections: the rich-text and section methods, the
// rich-text viewer and editor, and the two markup encoders.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/pluginreport.h"
#include "plugins/host/qkplugin.h"

#include "model/schema/typenode.h"
#include "model/tree/recordnode.h"
#include "report/engine/rptsection.h"

#include "richtext/kwtwriters.h"
#include "richtext/richlink.h"
#include "richtext/richtext.h"

#include <lua.hpp>

int qk_NewRichText(lua_State *L)
{
    CheckArgCount(L, qk_NewRichText, 0, 2);
    const int count = lua_gettop(L);
    QString text;
    const bool hasText = count >= 1;
    if (hasText)
        text = CheckScriptString(L, 1);
    const bool markup = count >= 2 ? lua_toboolean(L, 2) != 0 : true;
    CScriptRichText *object = ScriptPlugin(L).NewRichText();
    if (!object)
        RaiseScriptError(qk_NewRichText, kScriptErrFailed);
    if (hasText) {
        ScriptRichTextValue(object)->text = text;
        ScriptRichTextValue(object)->links.SetMarkup(markup);
    }
    return 1;
}

int qk_NewSection(lua_State *L)
{
    CheckArgCount(L, qk_NewSection, 0, 0);
    if (!ScriptPlugin(L).NewSection(true))
        RaiseScriptError(qk_NewSection, kScriptErrFailed);
    return 1;
}

// ---- rich-text methods ----

int rt_GetText(lua_State *L)
{
    CheckArgCount(L, rt_GetText, 1, 1);
    PushScriptString(L, ScriptRichTextValue(CheckRichTextArg(L, 1))->text);
    return 1;
}

int rt_SetText(lua_State *L)
{
    CheckArgCount(L, rt_SetText, 2, 4);
    CRichText *value = ScriptRichTextValue(CheckRichTextArg(L, 1));
    const QString text = CheckScriptString(L, 2);
    const bool markup = lua_gettop(L) >= 3 ? lua_toboolean(L, 3) != 0 : true;
    const bool makeLinks = lua_gettop(L) >= 4 ? lua_toboolean(L, 4) != 0 : false;
    value->text.clear();
    value->links.Clear();
    if (markup && makeLinks) {
        value->SetMarkupWithLinks(text);
    } else {
        value->text = text;
        value->links.SetMarkup(markup);
    }
    return 0;
}

int rt_AddText(lua_State *L)
{
    CheckArgCount(L, rt_AddText, 2, 3);
    CRichText *value = ScriptRichTextValue(CheckRichTextArg(L, 1));
    const QString text = CheckScriptString(L, 2);
    const bool markup = lua_gettop(L) >= 3 ? lua_toboolean(L, 3) != 0 : true;
    value->AddText(text, markup);
    return 0;
}

int rt_IsEmpty(lua_State *L)
{
    CheckArgCount(L, rt_IsEmpty, 1, 1);
    lua_pushboolean(L, ScriptRichTextValue(CheckRichTextArg(L, 1))->text.isEmpty() ? 1 : 0);
    return 1;
}

int rt_Empty(lua_State *L)
{
    CheckArgCount(L, rt_Empty, 1, 1);
    CRichText *value = ScriptRichTextValue(CheckRichTextArg(L, 1));
    value->text.clear();
    value->links.Clear();
    value->links.SetMarkup(false);
    lua_pushboolean(L, 1);
    return 1;
}

int rt_IsRich(lua_State *L)
{
    CheckArgCount(L, rt_IsRich, 1, 1);
    lua_pushboolean(L, ScriptRichTextValue(CheckRichTextArg(L, 1))->IsMarkup() ? 1 : 0);
    return 1;
}

int rt_GetPlainText(lua_State *L)
{
    CheckArgCount(L, rt_GetPlainText, 1, 3);
    const CRichText *value = ScriptRichTextValue(CheckRichTextArg(L, 1));
    // The plain rendering's two options: keep private passages ("[[...]]"),
    // and keep them without their brackets.
    const bool keep = lua_gettop(L) >= 2 ? lua_toboolean(L, 2) != 0 : true;
    const bool unwrap = lua_gettop(L) >= 3 ? lua_toboolean(L, 3) != 0 : false;
    const QString text = value->GetPlainText(keep, unwrap);
    PushScriptString(L, text);
    return 1;
}

namespace {

struct RichOptions
{
    bool first = true;
    bool second = false;
    bool third = true;
    bool Defaults() const { return first && !second && third; }
};

RichOptions ReadRichOptions(lua_State *L)
{
    RichOptions options;
    if (lua_gettop(L) >= 3)
        options.first = lua_toboolean(L, 3) != 0;
    if (lua_gettop(L) >= 4)
        options.second = lua_toboolean(L, 4) != 0;
    if (lua_gettop(L) >= 5)
        options.third = lua_toboolean(L, 5) != 0;
    return options;
}

} // namespace

int rt_AddRichText(lua_State *L)
{
    CheckArgCount(L, rt_AddRichText, 2, 5);
    CRichText *value = ScriptRichTextValue(CheckRichTextArg(L, 1));
    const CRichText other = *ScriptRichTextValue(CheckRichTextArg(L, 2));   // a copy: the value may be itself
    const RichOptions options = ReadRichOptions(L);
    if (options.Defaults())
        value->AddRichText(other);
    else
        value->AddRichTextWithOptions(other, options.first, options.second, options.third, true);
    return 0;
}

int rt_Copy(lua_State *L)
{
    CheckArgCount(L, rt_Copy, 2, 5);
    CRichText *value = ScriptRichTextValue(CheckRichTextArg(L, 1));
    CRichText *other = ScriptRichTextValue(CheckRichTextArg(L, 2));
    const RichOptions options = ReadRichOptions(L);
    if (options.Defaults()) {
        if (value != other)
            *value = *other;
    } else {
        const CRichText source = *other;
        value->AddRichTextWithOptions(source, options.first, options.second, options.third, false);
    }
    lua_pushboolean(L, 1);
    return 1;
}

namespace {

constexpr int kCitationType = 3115;

bool IsCitationNode(const CDataNode *node)
{
    return node && node->GetFieldType() && node->GetFieldType()->TypeId() == kCitationType;
}

} // namespace

int rt_AddCitation(lua_State *L)
{
    CheckArgCount(L, rt_AddCitation, 2, 3);
    CRichText *value = ScriptRichTextValue(CheckRichTextArg(L, 1));
    CDataNode *item = CheckItemArg(L, 2);
    const bool skipLinked = lua_gettop(L) >= 3 ? lua_toboolean(L, 3) != 0 : true;
    int added = 0;
    if (item && IsCitationNode(item)) {
        added = value->AddCitation(item) ? 1 : 0;
    } else if (item) {
        const bool richField = item->GetFieldType() && item->GetFieldType()->ValueType() == 6;
        for (CDataNode *child = item->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (!IsCitationNode(child))
                continue;
            if (richField && skipLinked && child->FindChild(kRichLinkIdType))
                continue;
            if (value->AddCitation(child))
                ++added;
        }
    }
    lua_pushinteger(L, added);
    return 1;
}

int rt_AddRecordLink(lua_State *L)
{
    CheckArgCount(L, rt_AddRecordLink, 2, 3);
    CRichText *value = ScriptRichTextValue(CheckRichTextArg(L, 1));
    auto *record = dynamic_cast<CRecordNode *>(CheckItemArg(L, 2));
    const QString text = lua_gettop(L) >= 3 && !lua_isnil(L, 3) ? CheckScriptString(L, 3) : QString();
    if (!record) {
        lua_pushboolean(L, 0);
        return 1;
    }
    QString tag;
    FormatRecLinkTag(record, tag, value->links, text);
    value->text += tag;
    lua_pushboolean(L, 1);
    return 1;
}

// ---- the viewer, the editor and the encoders ----

int qk_DisplayRichTextBox(lua_State *L)
{
    CheckArgCount(L, qk_DisplayRichTextBox, 1, 1000);
    const CRichText *value = lua_isnil(L, 1) ? nullptr : ScriptRichTextValue(CheckRichTextArg(L, 1));
    const QString caption =
        lua_gettop(L) >= 2 && !lua_isnil(L, 2) ? CheckScriptString(L, 2) : QStringLiteral("Lindorel");
    CQkPlugin &plugin = ScriptPlugin(L);
    bool isMain = false;
    void *owner = GetScriptOwnerWindow(L, plugin, 3, &isMain);
    if (CurrentScriptEditCount() > 0)
        CommitScriptEdits();
    if (value) {
        GetPluginHostSink().DisplayRichText(owner, caption, *value);
        AfterScriptModal(plugin, isMain);
    }
    lua_pushstring(L, "OK");
    return 1;
}

int qk_PromptUserForRichText(lua_State *L)
{
    if (CurrentScriptEditCount() > 0)
        CommitScriptEdits();
    CRichText edited;
    if (lua_gettop(L) >= 1 && !lua_isnil(L, 1))
        edited = *ScriptRichTextValue(CheckRichTextArg(L, 1));
    CQkPlugin &plugin = ScriptPlugin(L);
    bool isMain = false;
    void *owner = GetScriptOwnerWindow(L, plugin, 2, &isMain);
    const bool ok = GetPluginHostSink().PromptForRichText(owner, edited);
    AfterScriptModal(plugin, isMain);
    if (!ok) {
        lua_pushnil(L);
        return 1;
    }
    CScriptRichText *object = plugin.NewRichText();
    if (!object)
        RaiseScriptError(qk_PromptUserForRichText, kScriptErrFailed);
    CRichText *value = ScriptRichTextValue(object);
    *value = edited;
    value->MakeRich();
    return 1;
}

int qk_KwtEncode(lua_State *L)
{
    CheckArgCount(L, qk_KwtEncode, 1, 1);
    QString text = CheckScriptString(L, 1);
    PushScriptString(L, KwtEncode(text));
    return 1;
}

int qk_KwtParamEncode(lua_State *L)
{
    CheckArgCount(L, qk_KwtParamEncode, 1, 1);
    QString text = CheckScriptString(L, 1);
    PushScriptString(L, KwtParamEncode(text));
    return 1;
}

// ---- section methods ----

int section_Dump(lua_State *L)
{
    CheckArgCount(L, section_Dump, 1, 1);
    CScriptSection *object = CheckSectionArg(L, 1);
    if (!object->section)
        RaiseScriptError(section_Dump, kScriptErrArgCount);
    QString text;
    object->section->Dump(text);
    PushScriptString(L, text);
    return 1;
}

int section_NewChildSection(lua_State *L)
{
    CheckArgCount(L, section_NewChildSection, 1, 1);
    CScriptSection *parent = CheckSectionArg(L, 1);
    CScriptSection *child = ScriptPlugin(L).NewSection(false);
    if (!child)
        RaiseScriptError(section_NewChildSection, kScriptErrFailed);
    if (parent->section)
        child->section = parent->section->AddSubsection(QString());
    return 1;
}

namespace {

// A section's heading or body becomes a copy of the rich text.
void CopyIntoSection(lua_State *L, ScriptFn raiser, bool heading)
{
    CheckArgCount(L, raiser, 2, 2);
    CScriptSection *object = CheckSectionArg(L, 1);
    CRichText *value = ScriptRichTextValue(CheckRichTextArg(L, 2));
    CQkPlugin &plugin = ScriptPlugin(L);
    if (plugin.debug) {
        QString errors;
        if (!value->CheckSyntax(errors))
            WarnScript(L, raiser, kScriptErrRichSyntax, errors);
    }
    if (!object->section)
        return;
    CRichText &target = heading ? object->section->heading : object->section->body;
    if (&target != value)
        target = *value;
}

} // namespace

int section_SetHeading(lua_State *L)
{
    CopyIntoSection(L, section_SetHeading, true);
    return 0;
}

int section_SetBodyText(lua_State *L)
{
    CopyIntoSection(L, section_SetBodyText, false);
    return 0;
}

int section_AddPicture(lua_State *L)
{
    CheckArgCount(L, section_AddPicture, 3, 5);
    CScriptSection *object = CheckSectionArg(L, 1);
    CDataNode *media = CheckItemArg(L, 2);
    const long long position = CheckScriptInteger(L, 3);
    QString caption;
    const bool hasCaption = lua_gettop(L) >= 4 && lua_type(L, 4) == LUA_TSTRING;
    if (hasCaption)
        caption = CheckScriptString(L, 4);
    CDataNode *person = lua_gettop(L) >= 5 && !lua_isnil(L, 5) ? CheckItemArg(L, 5) : nullptr;
    if (!object->section || !media || position < 1 || position > 5)
        RaiseScriptError(section_AddPicture, kScriptErrArgument);
    auto *record = dynamic_cast<CRecordNode *>(person);
    if (!record || record->GetRecordKind() != 0 || record->IsDeleted())
        person = nullptr;
    const bool added = object->section->AddPicture(nullptr, media, int(position) - 1,
                                                   hasCaption ? &caption : nullptr, person,
                                                   ScriptPlugin(L).GetReportContext());
    lua_pushboolean(L, added ? 1 : 0);
    return 1;
}

// ---- the report options callback ----

int qk_CallbackRptOptsDlg(lua_State *L)
{
    CheckArgCount(L, qk_CallbackRptOptsDlg, 1, 1);
    if (lua_type(L, 1) != LUA_TLIGHTUSERDATA && lua_type(L, 1) != LUA_TNUMBER)
        RaiseScriptError(qk_CallbackRptOptsDlg, kScriptErrArgument);
    // Window handles of the script are not this program's windows: the
    // sheet goes over the main window.
    if (auto *report = dynamic_cast<CQkPluginReport *>(&ScriptPlugin(L)))
        report->ShowReportOptions(nullptr);
    return 0;
}
