#pragma once

// The script functions and methods, by group; each group's file defines its
// own. Registered through the tables of scripttable.cpp.

#include "model/values/namenode.h"
#include "plugins/host/qkplugin.h"
#include "prefs/prefvalues.h"

#include <QString>

struct lua_State;
class CDataNode;
class CAgeNode;

// Node class of a source-template field: childless for the walks, its value
// type follows its own kind.
inline constexpr int kScriptTemplateFieldClass = 21;

// Shared by the groups.
// The surnames-in-capitals preference (and the name display that follows it)
// takes the plugin's override while a text is made, and is put back afterwards.
class SurnameOverride
{
public:
    explicit SurnameOverride(CQkPlugin &plugin)
        : m_active(plugin.surnameOverrideActive), m_pref(Prefs::surnamesInUpperCase),
          m_names(CNameNode::surnamesInUpperCase)
    {
        if (m_active) {
            Prefs::surnamesInUpperCase = plugin.surnameOverrideValue;
            CNameNode::surnamesInUpperCase = plugin.surnameOverrideValue;
        }
    }
    ~SurnameOverride()
    {
        if (m_active) {
            Prefs::surnamesInUpperCase = m_pref;
            CNameNode::surnamesInUpperCase = m_names;
        }
    }

private:
    bool m_active;
    bool m_pref;
    bool m_names;
};

// Pushes a new item pointer holding node (raises "Function failed to complete").
void PushItemPtr(lua_State *L, CDataNode *node);
// The node a data reference text reaches from node ("%INDI.NAME%", "~NAME",
// "NAME.SURN"); null when it does not parse or reaches nothing. format: the
// reference's format qualifier.
CDataNode *EvaluateScriptDataRef(CDataNode *node, const QString &text, int *format = nullptr);
// Value type of a node: 1 text, 2 rich text, 3 integer, 4 date, 5 age, 6 link, 7 blob, 0 none.
int ScriptValueType(const CDataNode *node);
// The text an age object reads as ("< 30y 6m", "infant"); empty for none.
// An age object's display text (the age node's: "<2y 6m", "STILLBORN"); empty for none.
QString ScriptAgeText(const CAgeNode &age);
// The owner of a script's modal window: the light-userdata window at arg when
// given, else the plugin's owner window, else the main frame (isMainWindow set).
void *GetScriptOwnerWindow(lua_State *L, CQkPlugin &plugin, int arg, bool *isMainWindow);
// After a modal window owned by the main frame: disables the main windows again.
void AfterScriptModal(CQkPlugin &plugin, bool isMainWindow);

// Frame (scriptapi_frame.cpp): string encoding and conversion flag.
int qk_GetStringEncoding(lua_State *L);
int qk_SetStringEncoding(lua_State *L);
int qk_ConvertANSItoUTF8(lua_State *L);
int qk_ConvertUTF8toANSI(lua_State *L);
int qk_SetConversionLossFlag(lua_State *L);
int qk_IsConversionLossFlagSet(lua_State *L);

// Item pointers and values (scriptapi_items.cpp).
int qk_NewItemPtr(lua_State *L);
int qk_GetRecordTypeCount(lua_State *L);
int qk_GetRecordTypeTag(lua_State *L);
int qk_GetTag(lua_State *L);
int qk_GetRecordId(lua_State *L);
int qk_GetValueAsText(lua_State *L);
int qk_SetValueAsText(lua_State *L);
int qk_CreateItem(lua_State *L);
int qk_DeleteItem(lua_State *L);
int qk_UpdateDisplay(lua_State *L);
int qk_GetItemPtr(lua_State *L);
int qk_HasNextSibItem(lua_State *L);
int qk_HasPrevSibItem(lua_State *L);
int qk_HasChildItem(lua_State *L);
int qk_HasParentItem(lua_State *L);
int qk_GetCurrentRecordSel(lua_State *L);
int qk_GetCurrentPropertyBoxRecord(lua_State *L);
int ptr_MoveTo(lua_State *L);
int ptr_MoveToFirstRecord(lua_State *L);
int ptr_MoveToRecordById(lua_State *L);
int ptr_MoveNext(lua_State *L);
int ptr_MovePrev(lua_State *L);
int ptr_MoveNextSpecial(lua_State *L);
int ptr_MoveToRecordItem(lua_State *L);
int ptr_MoveToParentItem(lua_State *L);
int ptr_MoveToFirstChildItem(lua_State *L);
int ptr_SetNull(lua_State *L);
int ptr_IsNull(lua_State *L);
int ptr_IsNotNull(lua_State *L);
int ptr_IsSame(lua_State *L);
int ptr_Clone(lua_State *L);

// Item information (scriptapi_info.cpp).
int qk_GetDisplayText(lua_State *L);
int qk_GetItemText(lua_State *L);
int qk_GetQualifiedRecordId(lua_State *L);
int qk_GetDataRef(lua_State *L);
int qk_IsValidDataRef(lua_State *L);
int qk_GetDataClass(lua_State *L);
int qk_GetValueType(lua_State *L);
int qk_IsUDF(lua_State *L);
int qk_IsHidden(lua_State *L);
int qk_IsEvent(lua_State *L);
int qk_IsAttribute(lua_State *L);
int qk_IsFact(lua_State *L);
int qk_GetTypeInfo(lua_State *L);
int qk_GetGedcomInfo(lua_State *L);
int qk_GetLabelledText(lua_State *L);
int qk_IndGetName(lua_State *L);

// Item values (scriptapi_values.cpp).
int qk_GetValueAsInteger(lua_State *L);
int qk_GetValueAsDate(lua_State *L);
int qk_GetValueAsAge(lua_State *L);
int qk_GetValueAsLink(lua_State *L);
int qk_GetValueAsRichText(lua_State *L);
int qk_SetValueAsInteger(lua_State *L);
int qk_SetValueAsDate(lua_State *L);
int qk_SetValueAsAge(lua_State *L);
int qk_SetValueAsLink(lua_State *L);
int qk_SetValueAsRichText(lua_State *L);
int qk_SetValue_Copy(lua_State *L);
int qk_MoveItemAfter(lua_State *L);
int qk_MoveItemBefore(lua_State *L);
int qk_SrcIsAutoTitleEnabled(lua_State *L);
int qk_SrcEnableAutoTitle(lua_State *L);

// Dates, date points and ages (scriptapi_dates.cpp).
int qk_NewDatePt(lua_State *L);
int qk_NewDate(lua_State *L);
int qk_NewAge(lua_State *L);
int dp_SetValue(lua_State *L);
int dp_GetYear(lua_State *L);
int dp_GetMonth(lua_State *L);
int dp_GetDay(lua_State *L);
int dp_GetBC(lua_State *L);
int dp_GetCalendar(lua_State *L);
int dp_GetYearDD(lua_State *L);
int dp_IsNull(lua_State *L);
int dp_SetNull(lua_State *L);
int dp_Copy(lua_State *L);
int dp_Clone(lua_State *L);
int dp_Compare(lua_State *L);
int date_GetDisplayText(lua_State *L);
int date_GetValueAsText(lua_State *L);
int date_SetValueAsText(lua_State *L);
int date_SetSimpleDate(lua_State *L);
int date_SetPeriod(lua_State *L);
int date_SetRange(lua_State *L);
int date_SetDatePhrase(lua_State *L);
int date_GetType(lua_State *L);
int date_GetSubtype(lua_State *L);
int date_GetDatePt1(lua_State *L);
int date_GetDatePt2(lua_State *L);
int date_GetPhrase(lua_State *L);
int date_IsNull(lua_State *L);
int date_SetNull(lua_State *L);
int date_Copy(lua_State *L);
int date_Clone(lua_State *L);
int date_Compare(lua_State *L);
int age_GetDisplayText(lua_State *L);
int age_SetValue(lua_State *L);
int age_GetType(lua_State *L);
int age_GetYears(lua_State *L);
int age_GetMonths(lua_State *L);
int age_GetDays(lua_State *L);
int age_IsNull(lua_State *L);
int age_SetNull(lua_State *L);
int age_Copy(lua_State *L);

// Result sets (scriptapi_results.cpp).
int qk_OutputResultSetColumn(lua_State *L);
int qk_OutputResultSetTitles(lua_State *L);
int qk_SetOutputDestination(lua_State *L);

// Context, dialogs and files (scriptapi_context.cpp).
int qk_GetAppVersion(lua_State *L);
int qk_Initialise(lua_State *L);
int qk_MessageBox(lua_State *L);
int qk_Sleep(lua_State *L);
int qk_ExhibitResponsiveness(lua_State *L);
int qk_BeginsWithVowel(lua_State *L);
int qk_LoadTextFile(lua_State *L);
int qk_SaveTextFile(lua_State *L);
int qk_OverridePreference(lua_State *L);
int qk_GetContextInfo(lua_State *L);
int qk_GetPluginDataFileName(lua_State *L);

// Rich texts and sections (scriptapi_richtext.cpp).
int qk_NewRichText(lua_State *L);
int qk_NewSection(lua_State *L);
int qk_CallbackRptOptsDlg(lua_State *L);
int rt_GetText(lua_State *L);
int rt_SetText(lua_State *L);
int rt_AddText(lua_State *L);
int rt_IsEmpty(lua_State *L);
int rt_Empty(lua_State *L);
int rt_IsRich(lua_State *L);
int rt_GetPlainText(lua_State *L);
int rt_AddRichText(lua_State *L);
int rt_AddCitation(lua_State *L);
int rt_AddRecordLink(lua_State *L);
int rt_Copy(lua_State *L);
int qk_DisplayRichTextBox(lua_State *L);
int qk_PromptUserForRichText(lua_State *L);
int qk_KwtEncode(lua_State *L);
int qk_KwtParamEncode(lua_State *L);
int section_Dump(lua_State *L);
int section_NewChildSection(lua_State *L);
int section_SetHeading(lua_State *L);
int section_SetBodyText(lua_State *L);
int section_AddPicture(lua_State *L);

// Labelled lines of a text field (classes 4 and 5; rich text read plain),
// scriptapi_info.cpp: false for another field, a bad label or no such line.
bool ScriptLabelledText(const CDataNode *node, const QString &label, QString *out);
// The stored text of a field, multi-line fields with their line breaks.
QString ScriptFieldLines(const CDataNode *node);
int qk_GetMetafieldType(lua_State *L);
int qk_GetMetafieldShortcut(lua_State *L);
int qk_GetMetafieldDefinition(lua_State *L);
// Embedded files and labelled lines (scriptapi_values.cpp).
int qk_GetValueAsBlob(lua_State *L);
int qk_SetValueAsBlob(lua_State *L);
int qk_SetLabelledText(lua_State *L);
// The date assistant (scriptapi_dates.cpp).
int qk_PromptUserForDate(lua_State *L);
// Fact types, flags and narrative (scriptapi_facts.cpp).
int qk_GetFactTag(lua_State *L);
int qk_GetFlagTag(lua_State *L);
int qk_GetFactTypeInfo(lua_State *L);
int qk_IndGetFactList(lua_State *L);
int qk_GetNarrSentence(lua_State *L);
int qk_GetNarrSentenceTemplate(lua_State *L);
// Built-in functions (scriptapi_builtin.cpp).
int qk_CallBuiltInFunction(lua_State *L);
// Choosers, the desktop, the clipboard, INI files and value lists (scriptapi_context.cpp).
int qk_PromptUserForRecordSel(lua_State *L);
int qk_ShellExecute(lua_State *L);
int qk_GetClipboardData(lua_State *L);
int qk_GetIniFileValue(lua_State *L);
int qk_SetIniFileValue(lua_State *L);
int qk_GetDataList(lua_State *L);

// Object frees ("__gc"), scriptapi_objects.cpp.
int gc_ItemPtr(lua_State *L);
int gc_DatePoint(lua_State *L);
int gc_Date(lua_State *L);
int gc_Age(lua_State *L);
int gc_RichText(lua_State *L);
int gc_Section(lua_State *L);
