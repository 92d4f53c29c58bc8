#pragma once

// The script functions and methods, by group; each group's file defines its
// own. Registered through the tables of scripttable.cpp.

struct lua_State;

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
int ptr_MoveToFirstRecord(lua_State *L);
int ptr_MoveNext(lua_State *L);
int ptr_SetNull(lua_State *L);
int ptr_IsNull(lua_State *L);
int ptr_IsNotNull(lua_State *L);
int ptr_IsSame(lua_State *L);
int ptr_Clone(lua_State *L);
int date_GetDisplayText(lua_State *L);

// Rich texts and sections (scriptapi_richtext.cpp).
int qk_NewRichText(lua_State *L);
int qk_NewSection(lua_State *L);
int qk_CallbackRptOptsDlg(lua_State *L);
int rt_GetText(lua_State *L);
int rt_SetText(lua_State *L);
int rt_AddText(lua_State *L);
int rt_IsEmpty(lua_State *L);
int section_Dump(lua_State *L);
int section_NewChildSection(lua_State *L);
int section_SetHeading(lua_State *L);
int section_SetBodyText(lua_State *L);
int section_AddPicture(lua_State *L);

// Object frees ("__gc"), scriptapi_objects.cpp.
int gc_ItemPtr(lua_State *L);
int gc_DatePoint(lua_State *L);
int gc_Date(lua_State *L);
int gc_Age(lua_State *L);
int gc_RichText(lua_State *L);
int gc_Section(lua_State *L);
