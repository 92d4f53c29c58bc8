#pragma once

// CTypeNode: one node of the schema tree.
//
// Every node of the record tree points at one CTypeNode (its field type), which
// gives the node's GEDCOM tag, label, value type, data node class, control class,
// counts, sub-fields and GEDCOM writing rules. The tree is read once at start-up
// from the scrambled schema file (CSchema, model/schema.h) and afterwards only
// grows by custom types. Plain record without virtual operations; every node is
// owned by the CSchema that made it (never by its parent), so references and
// include nodes may point anywhere in the tree without ownership questions.
//
// Threads: built and changed on the UI thread only; the query worker reads it.

#include <QList>
#include <QString>
#include <QtGlobal>

class CDataNode;
class CDataCtl;
class CFactType;
class CSchema;

// Value types of field types: choose the data node class, the control class, the
// condition operators and the data-reference qualifiers. Stored in the schema.
enum SchemaValueType : int {
    kVtNone = 0,
    kVtText = 1,
    kVtAtom = 2,          // shared word
    kVtAtomPlaceR = 3,    // place reference word
    kVtAddress = 4,
    kVtMultiLine = 5,
    kVtRichText = 6,
    kVtEnum = 7,
    kVtLink = 8,          // record link
    kVtPlace = 9,
    kVtComplex = 10,
    kVtRecord = 11,
    kVtDate = 12,
    kVtName = 13,
    kVtNumber = 14,
    kVtRect = 15,
    kVtLatLong = 16,
    kVtUrl = 17,
    kVtAge = 18,
    kVtBlob = 19,
    kVtFlag = 20,
    kVtSdField = 21,
};

// One entry of a field type's fixed value list: the stored (GEDCOM) form and the
// displayed form. An entry stored as "<noval>" means no value.
struct CTypeValue {
    QString stored;
    QString displayed;
};

class CTypeNode
{
public:
    enum NodeKind : int { Definition = 0, Include = 1, Reference = 2, Group = 3 };

    // Flag bits (field 27). Bits 0-1 together: the type is a fact.
    enum Flag : quint32 {
        FlagEvent = 0x1,
        FlagAttribute = 0x2,
        FlagFactMask = 0x3,
        FlagRecordFlag = 0x4,      // value type 20 under _FLGS
        FlagConfigurable = 0x8,    // hidden unless a fact type binds it
        FlagCustomFact = 0x10,     // written as EVEN or _ATTR
        FlagNoCite = 0x20,
        FlagCustomTag = 0x40,      // unknown tag met in a GEDCOM file
        FlagTwinMask = 0x180,
        FlagTwinPointer = 0x80,    // twin form 1
        FlagTwinInline = 0x100,    // twin form 2: schema tag has one extra last character
        FlagBang = 0x200,          // "!" in the schema; only copied
        FlagSkipEmpty = 0x400,     // empty nodes are not written nor counted
    };

    explicit CTypeNode(int nodeKind = Definition);
    ~CTypeNode();
    Q_DISABLE_COPY_MOVE(CTypeNode)

    // Resets every field to its constructed state (kind kept).
    void Clear();

    // --- building and freeing (global schema, see CSchema) ---
    // Builds the program's schema from qk.xr beside the program; false (after
    // showing the installation error) when it cannot be read or is malformed.
    static bool CreateTree();
    // Frees the global schema's trees (both roots). Only at exit or in tests.
    static void FreeTree();

    // --- structure ---
    CTypeNode *Parent() const { return m_parent; }
    // For a reference: the definition it refers to. Use FirstChildType() to walk
    // the sub-field types of any node.
    CTypeNode *FirstChild() const { return m_firstChild; }
    CTypeNode *NextSibling() const { return m_nextSibling; }
    int GetNodeKind() const { return m_nodeKind; }
    // The slot by which data nodes of this type name it (CTypeSlots, 32 bits
    // instead of a pointer in every node); held for the type's lifetime.
    quint32 NodeSlot() const { return m_nodeSlot; }
    bool IsReference() const { return m_nodeKind == Reference; }
    bool IsInclude() const { return m_nodeKind == Include; }
    bool IsGroup() const { return m_nodeKind == Group; }
    // The definition a reference stands for (following chains); this for others.
    const CTypeNode *Target() const;
    CTypeNode *Target();
    // First sub-field type: own first child, or the target's for a reference.
    CTypeNode *FirstChildType() const;
    // Record type a link field (value types 8, 9) points at.
    CTypeNode *LinkTarget() const { return m_linkTarget; }
    CSchema *Schema() const { return m_schema; }

    // --- plain fields ---
    const QString &Tag() const { return m_tag; }
    const QString &Label() const { return m_label; }
    // Sentence template of a fact, or tag of the record type a link points to.
    const QString &ThirdText() const { return m_thirdText; }
    int ValueType() const { return m_valueType; }
    int MinCount() const { return m_minCount; }
    int MaxCount() const { return m_maxCount; }   // -1 unbounded
    int LineSplit1() const { return m_lineSplit1; }
    int LineSplit2() const { return m_lineSplit2; }
    int GroupMark() const { return m_groupMark; }
    int TextLimit() const { return m_textLimit; } // -1 none
    bool IsHidden() const { return m_hidden; }
    bool IsReadOnly() const { return m_readOnly; }
    bool IsSubMenu() const { return m_subMenu; }
    bool HasChangeStamp() const { return m_hasChangeStamp; }
    int TypeId() const { return m_typeId; }
    int Position() const { return m_position; }
    quint32 Flags() const { return m_flags; }
    bool HasFlag(quint32 bits) const { return (m_flags & bits) != 0; }

    // Class names: the schema's name ("Edit", "AssocFamc", ...), the data node
    // class ("CEditNode") and the control class ("CDataCtlEdit", empty if none).
    const QString &SchemaClassName() const { return m_schemaClass; }
    const QString &DataClassName() const { return m_dataClass; }
    const QString &ControlClassName() const { return m_controlClass; }

    // Type list: for value types 10/11 the default children; for links the
    // back-link type (second id for a linking record whose sex is 1).
    int TypeListCount() const { return m_typeListCount; }
    int TypeListId(int i) const { return (i >= 0 && i < m_typeListCount) ? m_typeList[i] : 0; }
    bool TypeListContains(int typeId) const;

    // Fixed value list (value types 1 and 7), or shared list index 0-6 (-1).
    const QList<CTypeValue> &Values() const { return m_values; }
    int ValueListIndex() const { return m_valueListIndex; }

    // Bound fact type (not owned), or null.
    CFactType *FactType() const { return m_factType; }

    // --- flag helpers ---
    bool IsFact() const { return (m_flags & FlagFactMask) != 0; }
    bool IsEvent() const { return (m_flags & FlagEvent) != 0; }
    bool IsAttribute() const { return (m_flags & FlagAttribute) != 0; }
    bool IsRecordFlag() const { return (m_flags & FlagRecordFlag) != 0; }
    bool IsConfigurable() const { return (m_flags & FlagConfigurable) != 0; }
    bool IsCustomFact() const { return (m_flags & FlagCustomFact) != 0; }
    bool IsCustomTag() const { return (m_flags & FlagCustomTag) != 0; }
    bool CannotBeCited() const { return (m_flags & FlagNoCite) != 0; }
    bool SkipWhenEmpty() const { return (m_flags & FlagSkipEmpty) != 0; }
    int TwinForm() const { return int((m_flags & FlagTwinMask) >> 7); } // 0, 1 pointer, 2 inline
    // For a pointer-form type: its inline twin (the next sibling), else null.
    CTypeNode *InlineTwin() const;

    // --- changes made after loading (hidden marks, labels, fact binding) ---
    void SetHidden(bool hidden) const { m_hidden = hidden; }
    void SetLabel(const QString &label) const { m_label = label; }
    void SetThirdText(const QString &text) const { m_thirdText = text; }
    void SetFactType(CFactType *factType) const { m_factType = factType; }

    // --- finding types (children of this node, or of its target for a reference) ---
    CTypeNode *FindChildById(int typeId) const;
    CTypeNode *FindChildByTag(const QString &tag) const;            // exact
    CTypeNode *FindByPath(const QString &dottedPath) const;         // "BIRT.DATE"
    CTypeNode *FindChildForNode(const CDataNode *node) const;
    bool HasChildType(const CTypeNode *type) const;
    static CTypeNode *FindRecordType(const QString &tag);           // global schema
    static CTypeNode *FindTopLevelType(int typeId);                 // child of group root

    // Add-field command ids: 25007..25214 = id + 22006 with context, above = id + 22214.
    CTypeNode *FindChildByCommandId(unsigned command, int *context) const;
    unsigned GetCommandId(const CDataNode *context) const;
    bool MatchesCommandId(unsigned command, int *context = nullptr) const;

    // --- record kinds ---
    int GetRecordKind() const;        // 0-11, -1 when not a record type
    int GetRecordTableIndex() const;  // row 0-11, -1
    quint32 GetRecordKindMask() const;

    // --- reading a type ---
    QString GetDisplayName() const;   // bound fact type's label, else own label
    QString GetTagText() const;       // "FACT" for group 1006
    QString GetGedcomTag() const;     // EVEN/_ATTR for custom facts, inline twin without last char
    int GetDescriptionStringId() const;
    int GetValueKind() const;
    int GetEnumValueCount() const;
    int FindEnumIndex(const QString &text, bool displayed) const;
    QString GetEnumValueText(int index, bool displayed) const;      // null QString out of range
    bool GetFactClass(bool *individual, bool *event) const;
    int GetFactOrderWeight() const;
    QString GetFactSetName() const;                                  // null when none bound

    // --- includes and references ---
    CTypeNode *GetSourceInclude(bool firstOnly) const;
    CTypeNode *GetIncludeFirstChild() const;
    CTypeNode *GetNextFromSameInclude() const;
    CTypeNode *GetFirstForeignChild() const;
    bool CanPasteSubtree(const CDataNode *subtree) const;

    // --- data nodes and controls ---
    // A new data node of this type's class with its type set (null when no class).
    CDataNode *CreateDataNode() const;
    // A new control of this type's control class (null when none or no UI).
    CDataCtl *CreateControl() const;
    // Creates a data node with its required (and, withDefaults, default) children
    // under parent; see schema docs. created collects every node made.
    CDataNode *CreateNodeTree(CDataNode *parent, bool withDefaults, QList<CDataNode *> *created,
                              CDataNode *after, bool placeAfter, CDataNode *sourceRecord) const;

    // --- qualifiers (data-reference formats) suiting this type ---
    int GetNextQualifier(quint32 recordKindMask, int *index) const;

    // --- custom types (see model/customtypes.h for the flag and fact helpers) ---
    // Unknown tag met under this type in a GEDCOM file; null when ids are exhausted.
    CTypeNode *AddCustomTagType(const QString &tag) const;
    // Custom record flag under this (_FLGS) type; null for a bad tag or no ids left.
    CTypeNode *AddCustomFlagType(const QString &tag, const QString &label, bool hidden,
                                 bool addToList) const;
    // Custom fact modelled on the generic fact of the individual or family type.
    // (schema: the global one when null.)
    static CTypeNode *AddCustomFactType(bool individual, bool event, const QString &label,
                                        CSchema *schema = nullptr);
    static CTypeNode *FindFactType(bool individual, bool event, const QString &name, bool create,
                                   CSchema *schema = nullptr);
    static void BindFactTypes();
    static void ShowNoteSubfields(bool show);

    // --- other names of the operations above, as callers elsewhere know them ---
    CDataCtl *CreateNode() const { return CreateControl(); }
    int NextQualifier(quint32 recordKindMask, int *cursor) const { return GetNextQualifier(recordKindMask, cursor); }
    static bool IsLinkType(const CTypeNode *type)
    {
        return type && (type->m_valueType == kVtLink || type->m_valueType == kVtPlace);
    }
    int GetTimeframeRank() const { return GetFactOrderWeight(); }
    CTypeNode *GetReferenceTarget(bool firstOnly) const { return GetSourceInclude(firstOnly); }
    CTypeNode *GetNextMember() const { return GetNextFromSameInclude(); }
    CTypeNode *GetFirstMember() const { return GetIncludeFirstChild(); }
    bool GetFactKind(bool *individual, bool *event) const { return GetFactClass(individual, event); }
    int GetDescriptionId() const { return GetDescriptionStringId(); }
    QString GetRecordTag() const { return GetTagText(); }
    // "FACT" (any case) gives the fact group, else FindRecordType.
    static CTypeNode *FindRecordTypeByTag(const QString &tag);
    static int GetRecordTypeNumber(const CTypeNode *type, bool plusOne, bool withBase);

private:
    friend class CSchema;
    friend class CSchemaLoader;

    // Structure (non-owning; the schema owns every node).
    mutable CTypeNode *m_parent = nullptr;
    mutable CTypeNode *m_firstChild = nullptr;
    mutable CTypeNode *m_nextSibling = nullptr;
    int m_nodeKind = Definition;
    quint32 m_nodeSlot = 0;
    CTypeNode *m_linkTarget = nullptr;
    mutable QString m_tag;
    mutable QString m_label;
    mutable QString m_thirdText;
    int m_valueType = 0;
    qint16 m_minCount = 0;
    qint16 m_maxCount = -1;
    qint16 m_lineSplit1 = 0;
    qint16 m_lineSplit2 = 0;
    quint8 m_groupMark = 0;
    qint16 m_textLimit = -1;
    mutable bool m_hidden = false;
    bool m_readOnly = false;
    bool m_subMenu = false;
    bool m_hasChangeStamp = false;
    QString m_schemaClass;
    QString m_dataClass;
    QString m_controlClass;
    int m_typeList[2] = {0, 0};
    int m_typeListCount = 0;
    mutable CFactType *m_factType = nullptr;   // not owned
    QList<CTypeValue> m_values;
    int m_valueListIndex = -1;
    int m_typeId = 0;
    int m_position = 0;
    mutable quint32 m_flags = FlagSkipEmpty;
    CSchema *m_schema = nullptr;               // not owned
};

// The tag a field type is written with (CTypeNode::GetGedcomTag) as a view into
// the type, without a string copy per written line; empty for a null type.
QStringView GedcomTagView(const CTypeNode *type);
