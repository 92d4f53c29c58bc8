// The registration tables of the script API: one row per function or method.
// A new function is written in its group's file and added here as one row.

#include "plugins/api/scriptapi.h"
#include "plugins/api/scriptfunctions_p.h"

#include <cstring>

namespace {

const ScriptFunctionEntry g_scriptFunctions[] = {
    // Item pointers and navigation.
    QK_SCRIPT_FN("qkNewItemPtr", qk_NewItemPtr),
    QK_SCRIPT_FN("qkGetItemPtr", qk_GetItemPtr),
    QK_SCRIPT_FN("qkGetRecordTypeCount", qk_GetRecordTypeCount),
    QK_SCRIPT_FN("qkGetRecordTypeTag", qk_GetRecordTypeTag),
    QK_SCRIPT_FN("qkGetCurrentRecordSel", qk_GetCurrentRecordSel),
    QK_SCRIPT_FN("qkGetCurrentPropertyBoxRecord", qk_GetCurrentPropertyBoxRecord),
    QK_SCRIPT_FN("qkHasNextSibItem", qk_HasNextSibItem),
    QK_SCRIPT_FN("qkHasPrevSibItem", qk_HasPrevSibItem),
    QK_SCRIPT_FN("qkHasChildItem", qk_HasChildItem),
    QK_SCRIPT_FN("qkHasParentItem", qk_HasParentItem),
    // Dates, date points and ages.
    QK_SCRIPT_FN("qkNewDatePt", qk_NewDatePt),
    QK_SCRIPT_FN("qkNewDate", qk_NewDate),
    QK_SCRIPT_FN("qkNewAge", qk_NewAge),
    QK_SCRIPT_FN("qkPromptUserForDate", qk_PromptUserForDate),
    // Item information.
    QK_SCRIPT_FN("qkGetDisplayText", qk_GetDisplayText),
    QK_SCRIPT_FN("qkGetItemText", qk_GetItemText),
    QK_SCRIPT_FN("qkGetTag", qk_GetTag),
    QK_SCRIPT_FN("qkGetRecordId", qk_GetRecordId),
    QK_SCRIPT_FN("qkGetQualifiedRecordId", qk_GetQualifiedRecordId),
    QK_SCRIPT_FN("qkGetDataRef", qk_GetDataRef),
    QK_SCRIPT_FN("qkIsValidDataRef", qk_IsValidDataRef),
    QK_SCRIPT_FN("qkGetDataClass", qk_GetDataClass),
    QK_SCRIPT_FN("qkGetValueType", qk_GetValueType),
    QK_SCRIPT_FN("qkIsUDF", qk_IsUDF),
    QK_SCRIPT_FN("qkIsHidden", qk_IsHidden),
    QK_SCRIPT_FN("qkIsEvent", qk_IsEvent),
    QK_SCRIPT_FN("qkIsAttribute", qk_IsAttribute),
    QK_SCRIPT_FN("qkIsFact", qk_IsFact),
    QK_SCRIPT_FN("qkGetTypeInfo", qk_GetTypeInfo),
    QK_SCRIPT_FN("qkGetGedcomInfo", qk_GetGedcomInfo),
    QK_SCRIPT_FN("qkGetLabelledText", qk_GetLabelledText),
    QK_SCRIPT_FN("qkGetMetafieldType", qk_GetMetafieldType),
    QK_SCRIPT_FN("qkGetMetafieldShortcut", qk_GetMetafieldShortcut),
    QK_SCRIPT_FN("qkGetMetafieldDefinition", qk_GetMetafieldDefinition),
    QK_SCRIPT_FN("qkIndGetName", qk_IndGetName),
    // Item values and changes.
    QK_SCRIPT_FN("qkGetValueAsText", qk_GetValueAsText),
    QK_SCRIPT_FN("qkGetValueAsInteger", qk_GetValueAsInteger),
    QK_SCRIPT_FN("qkGetValueAsDate", qk_GetValueAsDate),
    QK_SCRIPT_FN("qkGetValueAsAge", qk_GetValueAsAge),
    QK_SCRIPT_FN("qkGetValueAsLink", qk_GetValueAsLink),
    QK_SCRIPT_FN("qkGetValueAsRichText", qk_GetValueAsRichText),
    QK_SCRIPT_FN("qkGetValueAsBlob", qk_GetValueAsBlob),
    QK_SCRIPT_FN("qkSetValueAsText", qk_SetValueAsText),
    QK_SCRIPT_FN("qkSetValueAsInteger", qk_SetValueAsInteger),
    QK_SCRIPT_FN("qkSetValueAsDate", qk_SetValueAsDate),
    QK_SCRIPT_FN("qkSetValueAsAge", qk_SetValueAsAge),
    QK_SCRIPT_FN("qkSetValueAsLink", qk_SetValueAsLink),
    QK_SCRIPT_FN("qkSetValueAsRichText", qk_SetValueAsRichText),
    QK_SCRIPT_FN("qkSetValueAsBlob", qk_SetValueAsBlob),
    QK_SCRIPT_FN("qkSetValue_Copy", qk_SetValue_Copy),
    QK_SCRIPT_FN("qkSetLabelledText", qk_SetLabelledText),
    QK_SCRIPT_FN("qkCreateItem", qk_CreateItem),
    QK_SCRIPT_FN("qkDeleteItem", qk_DeleteItem),
    QK_SCRIPT_FN("qkMoveItemAfter", qk_MoveItemAfter),
    QK_SCRIPT_FN("qkMoveItemBefore", qk_MoveItemBefore),
    QK_SCRIPT_FN("qkSrcIsAutoTitleEnabled", qk_SrcIsAutoTitleEnabled),
    QK_SCRIPT_FN("qkSrcEnableAutoTitle", qk_SrcEnableAutoTitle),
    QK_SCRIPT_FN("qkUpdateDisplay", qk_UpdateDisplay),
    // Fact types, flags and narrative.
    QK_SCRIPT_FN("qkGetFactTag", qk_GetFactTag),
    QK_SCRIPT_FN("qkGetFlagTag", qk_GetFlagTag),
    QK_SCRIPT_FN("qkGetFactTypeInfo", qk_GetFactTypeInfo),
    QK_SCRIPT_FN("qkIndGetFactList", qk_IndGetFactList),
    QK_SCRIPT_FN("qkGetNarrSentence", qk_GetNarrSentence),
    QK_SCRIPT_FN("qkGetNarrSentenceTemplate", qk_GetNarrSentenceTemplate),
    // Rich text and report sections.
    QK_SCRIPT_FN("qkNewRichText", qk_NewRichText),
    QK_SCRIPT_FN("qkNewSection", qk_NewSection),
    QK_SCRIPT_FN("qkDisplayRichTextBox", qk_DisplayRichTextBox),
    QK_SCRIPT_FN("qkPromptUserForRichText", qk_PromptUserForRichText),
    QK_SCRIPT_FN("qkKwtEncode", qk_KwtEncode),
    QK_SCRIPT_FN("qkKwtParamEncode", qk_KwtParamEncode),
    // Built-in functions and result sets.
    QK_SCRIPT_FN("qkCallBuiltInFunction", qk_CallBuiltInFunction),
    // Result sets.
    QK_SCRIPT_FN("qkOutputResultSetColumn", qk_OutputResultSetColumn),
    QK_SCRIPT_FN("qkOutputResultSetTitles", qk_OutputResultSetTitles),
    QK_SCRIPT_FN("qkSetOutputDestination", qk_SetOutputDestination),
    // Plugin context, dialogs and files.
    QK_SCRIPT_FN("qkInitialise", qk_Initialise),
    QK_SCRIPT_FN("qkGetAppVersion", qk_GetAppVersion),
    QK_SCRIPT_FN("qkGetContextInfo", qk_GetContextInfo),
    QK_SCRIPT_FN("qkGetPluginDataFileName", qk_GetPluginDataFileName),
    QK_SCRIPT_FN("qkOverridePreference", qk_OverridePreference),
    QK_SCRIPT_FN("qkMessageBox", qk_MessageBox),
    QK_SCRIPT_FN("qkPromptUserForRecordSel", qk_PromptUserForRecordSel),
    QK_SCRIPT_FN("qkShellExecute", qk_ShellExecute),
    QK_SCRIPT_FN("qkSleep", qk_Sleep),
    QK_SCRIPT_FN("qkExhibitResponsiveness", qk_ExhibitResponsiveness),
    QK_SCRIPT_FN("qkGetClipboardData", qk_GetClipboardData),
    QK_SCRIPT_FN("qkLoadTextFile", qk_LoadTextFile),
    QK_SCRIPT_FN("qkSaveTextFile", qk_SaveTextFile),
    QK_SCRIPT_FN("qkGetIniFileValue", qk_GetIniFileValue),
    QK_SCRIPT_FN("qkSetIniFileValue", qk_SetIniFileValue),
    QK_SCRIPT_FN("qkGetDataList", qk_GetDataList),
    QK_SCRIPT_FN("qkBeginsWithVowel", qk_BeginsWithVowel),
    QK_SCRIPT_FN("qkCallback_RptOptsDlg", qk_CallbackRptOptsDlg),
    // String encoding.
    QK_SCRIPT_FN("qkGetStringEncoding", qk_GetStringEncoding),
    QK_SCRIPT_FN("qkSetStringEncoding", qk_SetStringEncoding),
    QK_SCRIPT_FN("qkConvertANSItoUTF8", qk_ConvertANSItoUTF8),
    QK_SCRIPT_FN("qkConvertUTF8toANSI", qk_ConvertUTF8toANSI),
    QK_SCRIPT_FN("qkSetConversionLossFlag", qk_SetConversionLossFlag),
    QK_SCRIPT_FN("qkIsConversionLossFlagSet", qk_IsConversionLossFlagSet),
    // Three names stand twice, each time with the same function (the second
    // registration changes nothing).
    QK_SCRIPT_FN("qkPromptUserForDate", qk_PromptUserForDate),
    QK_SCRIPT_FN("qkPromptUserForRichText", qk_PromptUserForRichText),
    QK_SCRIPT_FN("qkGetValueType", qk_GetValueType),
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

const ScriptFunctionEntry g_itemMethods[] = {
    QK_SCRIPT_FN("MoveTo", ptr_MoveTo),
    QK_SCRIPT_FN("MoveToFirstRecord", ptr_MoveToFirstRecord),
    QK_SCRIPT_FN("MoveToRecordById", ptr_MoveToRecordById),
    QK_SCRIPT_FN("MoveNext", ptr_MoveNext),
    QK_SCRIPT_FN("MovePrev", ptr_MovePrev),
    QK_SCRIPT_FN("MoveNextSpecial", ptr_MoveNextSpecial),
    QK_SCRIPT_FN("MoveToRecordItem", ptr_MoveToRecordItem),
    QK_SCRIPT_FN("MoveToParentItem", ptr_MoveToParentItem),
    QK_SCRIPT_FN("MoveToFirstChildItem", ptr_MoveToFirstChildItem),
    QK_SCRIPT_FN("SetNull", ptr_SetNull),
    QK_SCRIPT_FN("IsNull", ptr_IsNull),
    QK_SCRIPT_FN("IsNotNull", ptr_IsNotNull),
    QK_SCRIPT_FN("IsSame", ptr_IsSame),
    QK_SCRIPT_FN("Clone", ptr_Clone),
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

const ScriptFunctionEntry g_datePointMethods[] = {
    QK_SCRIPT_FN("SetValue", dp_SetValue),
    QK_SCRIPT_FN("GetYear", dp_GetYear),
    QK_SCRIPT_FN("GetMonth", dp_GetMonth),
    QK_SCRIPT_FN("GetDay", dp_GetDay),
    QK_SCRIPT_FN("GetBC", dp_GetBC),
    QK_SCRIPT_FN("GetCalendar", dp_GetCalendar),
    QK_SCRIPT_FN("GetYearDD", dp_GetYearDD),
    QK_SCRIPT_FN("IsNull", dp_IsNull),
    QK_SCRIPT_FN("SetNull", dp_SetNull),
    QK_SCRIPT_FN("Copy", dp_Copy),
    QK_SCRIPT_FN("Clone", dp_Clone),
    QK_SCRIPT_FN("Compare", dp_Compare),
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

const ScriptFunctionEntry g_dateMethods[] = {
    QK_SCRIPT_FN("GetDisplayText", date_GetDisplayText),
    QK_SCRIPT_FN("GetValueAsText", date_GetValueAsText),
    QK_SCRIPT_FN("SetValueAsText", date_SetValueAsText),
    QK_SCRIPT_FN("SetSimpleDate", date_SetSimpleDate),
    QK_SCRIPT_FN("SetPeriod", date_SetPeriod),
    QK_SCRIPT_FN("SetRange", date_SetRange),
    QK_SCRIPT_FN("SetDatePhrase", date_SetDatePhrase),
    QK_SCRIPT_FN("GetType", date_GetType),
    QK_SCRIPT_FN("GetSubtype", date_GetSubtype),
    QK_SCRIPT_FN("GetDatePt1", date_GetDatePt1),
    QK_SCRIPT_FN("GetDatePt2", date_GetDatePt2),
    QK_SCRIPT_FN("GetPhrase", date_GetPhrase),
    QK_SCRIPT_FN("IsNull", date_IsNull),
    QK_SCRIPT_FN("SetNull", date_SetNull),
    QK_SCRIPT_FN("Copy", date_Copy),
    QK_SCRIPT_FN("Clone", date_Clone),
    QK_SCRIPT_FN("Compare", date_Compare),
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

const ScriptFunctionEntry g_ageMethods[] = {
    QK_SCRIPT_FN("GetDisplayText", age_GetDisplayText),
    QK_SCRIPT_FN("SetValue", age_SetValue),
    QK_SCRIPT_FN("GetType", age_GetType),
    QK_SCRIPT_FN("GetYears", age_GetYears),
    QK_SCRIPT_FN("GetMonths", age_GetMonths),
    QK_SCRIPT_FN("GetDays", age_GetDays),
    QK_SCRIPT_FN("IsNull", age_IsNull),
    QK_SCRIPT_FN("SetNull", age_SetNull),
    QK_SCRIPT_FN("Copy", age_Copy),
    ScriptFunctionEntry{nullptr, nullptr, nullptr},
};

const ScriptFunctionEntry g_richTextMethods[] = {
    QK_SCRIPT_FN("Empty", rt_Empty),
    QK_SCRIPT_FN("IsEmpty", rt_IsEmpty),
    QK_SCRIPT_FN("IsRich", rt_IsRich),
    QK_SCRIPT_FN("GetPlainText", rt_GetPlainText),
    QK_SCRIPT_FN("GetText", rt_GetText),
    QK_SCRIPT_FN("SetText", rt_SetText),
    QK_SCRIPT_FN("AddText", rt_AddText),
    QK_SCRIPT_FN("AddRichText", rt_AddRichText),
    QK_SCRIPT_FN("AddCitation", rt_AddCitation),
    QK_SCRIPT_FN("AddRecordLink", rt_AddRecordLink),
    QK_SCRIPT_FN("Copy", rt_Copy),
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
    if (std::strcmp(kind, kScriptDatePointKind) == 0)
        return g_datePointMethods;
    if (std::strcmp(kind, kScriptDateKind) == 0)
        return g_dateMethods;
    if (std::strcmp(kind, kScriptAgeKind) == 0)
        return g_ageMethods;
    if (std::strcmp(kind, kScriptRichTextKind) == 0)
        return g_richTextMethods;
    if (std::strcmp(kind, kScriptSectionKind) == 0)
        return g_sectionMethods;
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
