// The registration tables of the script API: one row per function or method.
// A new function is written in its group's file and added here as one row.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"

#include <cstring>

namespace {

const ScriptFunctionEntry g_scriptFunctions[] = {
    // Item pointers and navigation.
    QK_SCRIPT_FN("qkNewItemPtr", qk_NewItemPtr),
    QK_SCRIPT_FN("qkGetRecordTypeCount", qk_GetRecordTypeCount),
    QK_SCRIPT_FN("qkGetRecordTypeTag", qk_GetRecordTypeTag),
    // Item information.
    QK_SCRIPT_FN("qkGetTag", qk_GetTag),
    QK_SCRIPT_FN("qkGetRecordId", qk_GetRecordId),
    // Item values and changes.
    QK_SCRIPT_FN("qkGetValueAsText", qk_GetValueAsText),
    QK_SCRIPT_FN("qkSetValueAsText", qk_SetValueAsText),
    QK_SCRIPT_FN("qkCreateItem", qk_CreateItem),
    QK_SCRIPT_FN("qkDeleteItem", qk_DeleteItem),
    QK_SCRIPT_FN("qkUpdateDisplay", qk_UpdateDisplay),
    // Rich text and report sections.
    QK_SCRIPT_FN("qkNewRichText", qk_NewRichText),
    QK_SCRIPT_FN("qkNewSection", qk_NewSection),
    QK_SCRIPT_FN("qkCallback_RptOptsDlg", qk_CallbackRptOptsDlg),
    // String encoding.
    QK_SCRIPT_FN("qkGetStringEncoding", qk_GetStringEncoding),
    QK_SCRIPT_FN("qkSetStringEncoding", qk_SetStringEncoding),
    QK_SCRIPT_FN("qkConvertANSItoUTF8", qk_ConvertANSItoUTF8),
    QK_SCRIPT_FN("qkConvertUTF8toANSI", qk_ConvertUTF8toANSI),
    QK_SCRIPT_FN("qkSetConversionLossFlag", qk_SetConversionLossFlag),
    QK_SCRIPT_FN("qkIsConversionLossFlagSet", qk_IsConversionLossFlagSet),
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

const ScriptFunctionEntry g_itemMethods[] = {
    QK_SCRIPT_FN("MoveToFirstRecord", ptr_MoveToFirstRecord),
    QK_SCRIPT_FN("MoveNext", ptr_MoveNext),
    QK_SCRIPT_FN("SetNull", ptr_SetNull),
    QK_SCRIPT_FN("IsNull", ptr_IsNull),
    QK_SCRIPT_FN("IsNotNull", ptr_IsNotNull),
    QK_SCRIPT_FN("IsSame", ptr_IsSame),
    QK_SCRIPT_FN("Clone", ptr_Clone),
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

const ScriptFunctionEntry g_dateMethods[] = {
    QK_SCRIPT_FN("GetDisplayText", date_GetDisplayText),
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

const ScriptFunctionEntry g_richTextMethods[] = {
    QK_SCRIPT_FN("IsEmpty", rt_IsEmpty),
    QK_SCRIPT_FN("GetText", rt_GetText),
    QK_SCRIPT_FN("SetText", rt_SetText),
    QK_SCRIPT_FN("AddText", rt_AddText),
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

const ScriptFunctionEntry g_sectionMethods[] = {
    QK_SCRIPT_FN("Dump", section_Dump),
    QK_SCRIPT_FN("NewChildSection", section_NewChildSection),
    QK_SCRIPT_FN("SetHeading", section_SetHeading),
    QK_SCRIPT_FN("SetBodyText", section_SetBodyText),
    QK_SCRIPT_FN("AddPicture", section_AddPicture),
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

const ScriptFunctionEntry g_noMethods[] = {
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

} // namespace

const ScriptFunctionEntry *ScriptFunctionTable() { return g_scriptFunctions; }

const ScriptFunctionEntry *ScriptMethodTable(const char *kind)
{
    if (std::strcmp(kind, kScriptItemKind) == 0)
        return g_itemMethods;
    if (std::strcmp(kind, kScriptDateKind) == 0)
        return g_dateMethods;
    if (std::strcmp(kind, kScriptRichTextKind) == 0)
        return g_richTextMethods;
    if (std::strcmp(kind, kScriptSectionKind) == 0)
        return g_sectionMethods;
    // The methods of the date point and age kinds join their tables with their groups.
    return g_noMethods;
}

ScriptFn ScriptFreeFunction(const char *kind)
{
    if (std::strcmp(kind, kScriptItemKind) == 0)
        return &ScriptEntry<gc_ItemPtr>;
    if (std::strcmp(kind, kScriptDatePointKind) == 0)
        return &ScriptEntry<gc_DatePoint>;
    if (std::strcmp(kind, kScriptDateKind) == 0)
        return &ScriptEntry<gc_Date>;
    if (std::strcmp(kind, kScriptAgeKind) == 0)
        return &ScriptEntry<gc_Age>;
    if (std::strcmp(kind, kScriptRichTextKind) == 0)
        return &ScriptEntry<gc_RichText>;
    return &ScriptEntry<gc_Section>;
}
