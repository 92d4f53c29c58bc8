#pragma once

// Custom types, fact binding and record flag types.
//
// The schema is fixed when loaded, but three kinds of type are added while the
// program runs: custom facts (defined by fact sets, not by the schema), custom
// record flags and unknown tags met in GEDCOM files (CTypeNode::AddCustom*).
// This file holds the free functions around them: the record flag types of the
// individual record (children of its _FLGS type), the custom fact maps, the
// hidden marks that preferences and fact binding switch, and the marriage
// licence template.
//
// Fact sets are not part of this layer: the fact-set code binds its fact types
// through BindSchemaFactTypes / BindCustomFactType below (and registers
// CSchemaFactSink so that start-up and CTypeNode::BindFactTypes call it).
//
// UI thread only.

#include <QString>

#include <functional>

class CFactType;
class CSchema;
class CTypeNode;

// The preference and the folder these functions use; registered by the
// application. The default spells British and has no flags file.
class CCustomTypeSink
{
public:
    virtual ~CCustomTypeSink() = default;
    // True when the preference "Language" is 1 (US English).
    virtual bool UsSpelling() = 0;
    // Full path of the always-included flags file ("flags.qka" in the flags
    // folder); empty when the application cannot give the folder.
    virtual QString FlagsFilePath() = 0;
};
void SetCustomTypeSink(CCustomTypeSink *sink);   // not owned; null resets to the default
CCustomTypeSink &GetCustomTypeSink();             // never null

// How a missing flag is made with the user; registered by the application. The
// default answers "cancelled" (no flag is made).
class CCustomFlagUiSink
{
public:
    virtual ~CCustomFlagUiSink() = default;
    // Asks "Flag not found.  Create a new flag?" (OK/Cancel); true for OK.
    virtual bool AskCreateFlag() = 0;
    // Runs the add-custom-flag dialog with the name and mode; on OK fills name
    // and tag and returns true.
    virtual bool AddCustomFlagDialog(QString *name, QString *tag, int mode) = 0;
};
void SetCustomFlagUiSink(CCustomFlagUiSink *sink);   // not owned; null resets to the default
CCustomFlagUiSink &GetCustomFlagUiSink();             // never null

// Tag-safe form of a label: letters upper-cased, A-Z and 0-9 kept, blanks as
// "_", other characters dropped; at most maxChars characters.
QString MakeTagSafeName(const QString &label, int maxChars);

// The generic fact of a record type: EVEN (3054) for events, 3203 (individual)
// or 3137 (family) for attributes. Null when the schema lacks it.
CTypeNode *GetGenericFactType(bool individual, bool event, CSchema *schema = nullptr);
CTypeNode *FindFactTypeByName(const QString &name, bool individual, bool event, bool create,
                              CSchema *schema = nullptr);

// Binding (steps of CTypeNode::BindFactTypes). find gives the fact type for a
// schema fact (tag, individual, attribute); null when none. Generic facts are
// never bound. Bound types are unhidden. Returns the number bound.
int BindSchemaFactTypes(CSchema *schema,
                        const std::function<CFactType *(const QString &tag, bool individual, bool attribute)> &find);
// Binds a fact type that the schema does not define to its custom type (found
// in the custom fact maps by its tag-safe name, else made); the type, or null
// when no custom id is left.
CTypeNode *BindCustomFactType(bool individual, bool event, const QString &name, CFactType *factType,
                              CSchema *schema = nullptr);
// Unbinds every fact type of the schema (before a new binding).
void ClearFactBindings(CSchema *schema);
// Hides custom types without a bound fact type and unbound configurable facts
// of the individual and family types (not the generic ones).
void HideUnboundFactTypes(CSchema *schema = nullptr);

// Record flags (children of the individual record's _FLGS type with bit 2).
CTypeNode *GetFlagsType(CSchema *schema = nullptr);
CTypeNode *GetFirstFlagType(CSchema *schema = nullptr);
CTypeNode *FindFlagType(const QString &name, bool skipHidden, CSchema *schema = nullptr);
// Error text "Invalid name" for a refused name when create is set.
CTypeNode *GetFlagTypeForName(const QString &name, bool create, QString *error, bool *created,
                              CSchema *schema = nullptr);
CTypeNode *FindOrCreateFlagType(const QString &name, bool ask, bool *created, int mode);
// Adds the flags named in the always-included flags file (path empty: the
// hook's path). Returns the number added.
int LoadCustomFlagTypes(CSchema *schema, const QString &path);

// Marriage licence template in British or US spelling (hook's preference when
// not given).
void SetMarriageLicenceTemplate(CSchema *schema = nullptr);
void SetMarriageLicenceTemplate(CSchema *schema, bool usSpelling);
