#pragma once

// Record flags: yes/no markers that the user sets on records to group, filter
// and style them. Each flag is a field type under the individual record's
// "_FLGS" type carrying the record-flag bit; a record has the flag while its
// "_FLGS" field holds a CFlagNode of that type (presence is the value).
//
// Also here: the always-included flags file "flags.qka" (the user's list of
// flags that flag lists always show, shared by all projects; read afresh by each
// operation and written at once by each change) and the name check of a new
// custom flag, which the Add Custom Flag dialog and FindOrCreateFlagType use.
//
// "flags.qka" is a profile (INI) file:
//   [.index]  Count=<n>
//   [Flag1] .. [Flag<n>]  Name=<label>  Tag=<tag>
//
// UI thread only.

#include "model/tree/datanode.h"

#include <QList>
#include <QString>

class CSchema;
class CTypeNode;

class CFlagNode : public CDataNode
{
public:
    CFlagNode() = default;
    explicit CFlagNode(const CTypeNode *type) : CDataNode(type) {}
    const char *GetClassName() const override { return "CFlagNode"; }

    CDataCtl *CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                           CDataCtlSink *sink) override;
    // Load redraws the control; nothing is saved (presence is the value).
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
    bool IsEmpty() const override { return false; }
    // The label and ": " when mode is not 0, then "Y".
    int GetDisplayText(QString &out, int mode = 0) const override;
    // The file's value is ignored (the label is the type's).
    bool SetFromGedcomValue(const QString &value) override { return true; }
    bool CopyValueFrom(const CDataNode *other) override { return false; }
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override { return true; }
    bool MatchEnumValue(int value) const override { return false; }
    // The flag type's tag unchanged with its label as value, then the
    // sub-fields one level deeper.
    bool WriteGedcom(GedcomStream &stream, int level) const override;
};

// One entry of the always-included list.
class CQkFlagEntry
{
public:
    CQkFlagEntry() = default;
    CQkFlagEntry(const QString &name_, const QString &tag_, int number_)
        : name(name_), tag(tag_), number(number_)
    {
    }
    virtual ~CQkFlagEntry() = default;
    CQkFlagEntry(const CQkFlagEntry &) = default;
    CQkFlagEntry &operator=(const CQkFlagEntry &) = default;

    QString name;    // the flag's label
    QString tag;
    int number = 0;  // 1-based place in the file
};

// The tags of the two built-in flags, which never enter the file.
inline constexpr const char kLivingFlagTag[] = "__LIVING";
inline constexpr const char kPrivateFlagTag[] = "__PRIVATE";

// Functions taking a schema use the global one when it is null.

// The path of "flags.qka" in the application's flags folder (through
// GetCustomTypeSink().FlagsFilePath()); false when the application cannot give it.
bool GetFlagsFilePath(QString &path);
// Reads the file: Count entries, filled from their sections when the schema
// has the individual record's "_FLGS" type. Empty when the path is unknown,
// the file is missing or Count is 0 or less.
void LoadFlagList(QList<CQkFlagEntry> &list, CSchema *schema = nullptr);
// Appends an entry for the flag type.
void AddFlagToFile(const CTypeNode *flagType);
// Removes the entry at place (0-based), moving the later ones down; only when
// the file's Count still equals the list's size, so that a list made stale by
// another program run does not corrupt the file.
void RemoveFlagFromFile(const QList<CQkFlagEntry> &list, int place);
// Adds the flag to the file (include) or removes it (never the first two
// entries); nothing for a type without the record-flag bit or a built-in flag.
void SyncFlagType(const CTypeNode *flagType, bool include, CSchema *schema = nullptr);
// The name other windows know it by.
inline void SetFlagInFlagList(const CTypeNode *flagType, bool include)
{
    SyncFlagType(flagType, include);
}
// Whether the record has the "Private" flag set (the built-in flag, or a
// custom flag named so).
bool HasPrivateFlag(const CDataNode *record);
// Whether the flag is one of the two built-in flags ("__LIVING", "__PRIVATE").
bool IsStandardFlag(const CTypeNode *flagType);

// The tag of a custom flag name: "__" and the name's tag form, 15 characters at
// most.
QString MakeCustomFlagTag(const QString &name);

// The check of a new custom flag name (the Add Custom Flag dialog's
// validation). name is trimmed in place; on success tag receives the tag and
// reuseType a hidden flag type with that tag (null when none). On failure the
// message to show (empty for an empty name in silent use).
struct CFlagNameCheck
{
    bool ok = false;
    QString tag;
    const CTypeNode *reuseType = nullptr;   // not owned (schema)
    QString message;
};
CFlagNameCheck CheckCustomFlagName(QString &name, bool silent = false, CSchema *schema = nullptr);
