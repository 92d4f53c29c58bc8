#pragma once

// CDataRefPath: a path that names a field inside a record, as written in
// templates, grid columns, queries and property-box layouts.
//
// Code text (the part between percent signs; a leading "%" is accepted):
//   root [sep step]* [":" QUALIFIER]
//   root  = record tag ("INDI", "FAM", ...), "FACT" (any fact), or a context root
//           "CUR_" name (BASE, TREE_ROOT, ...) or "CUR~" name [">"] for the roots
//           reached through a link (SPOU, FAMS, FAMC, SP_FAMS, SP_FAMC, WITN, CITN)
//   sep   = "." (a child field) or ">" (follow the previous step's link into the
//           record it points to; a path may end with ">": the linked record)
//   step  = TAG qualifier* | "~" RELATION qualifier*
//   qualifier = "[" n "]" (1-based instance) | "[first]" | "[last]" | "[all]" |
//               "[preferred]"
//   RELATION  = FATHER | MOTHER | SPOUSE | CHILD (from an individual; also
//               FATH, MOTH, SPOU, CHIL); from a family only SPOUSE, its partners
// Example: "INDI.BIRT[preferred].DATE:COMPACT", "INDI~FATHER.NAME",
// "INDI.FAMC>HUSB>NAME", "CUR~SPOU>BIRT.DATE".
//
// The first step of a path is the record type where it starts (the root's record
// type for context roots). Steps keep their field type (schema node, not owned).
//
// Threads: parse and evaluate on any thread that may read the schema and tree.

#include <QString>
#include <QtGlobal>

#include <vector>

class CDataNode;
class CRecordNode;
class CSchema;
class CTypeNode;

// Context roots 1-19 of data references (0 none).
enum DataRefRootKind : int {
    kRefRootNone = 0,
    kRefRootSpouse = 1,
    kRefRootFams = 2,
    kRefRootFamc = 3,
    kRefRootSpouseFams = 4,
    kRefRootSpouseFamc = 5,
    kRefRootBase = 6,
    kRefRootTreeRoot = 7,
    kRefRootTreeRootFam = 8,
    kRefRootDiagramRoot = 9,
    kRefRootDiagramRootFam = 10,
    kRefRootDiagramCoupleFam = 11,
    kRefRootOtherIndividual = 12,
    kRefRootFileRoot = 13,
    kRefRootFileOwner = 14,
    kRefRootFileHeader = 15,
    kRefRootPrincipal = 16,
    kRefRootPrincipal2 = 17,
    kRefRootWitness = 18,
    kRefRootCitation = 19,
    kRefRootCount = 20,
};

struct DataRefContextRoot
{
    const char16_t *name;        // "SPOU" ... (null for entry 0)
    int nameLength;
    int index;
    bool viaLink;                // written "CUR~" + name, else "CUR_" + name
    const CTypeNode *linkType;   // the link field the root is reached through (filled at start-up)
    const CTypeNode *recordType; // the record type of the root (filled at start-up)
    int descriptionId;
    const char *label;           // "Current Spouse" ...
};

// Entries 0-19; entry 0 is empty.
extern DataRefContextRoot DataRefContextRoots[kRefRootCount];
// Fills the two type columns from the schema (the record tree's start-up);
// null empties them (the tree is freed).
void InitDataRefContextRoots(const CSchema *schema);

// Who gives the context objects of a path's root (the current spouse, the base
// person, ...). FILE_ROOT, FILE_OWNER and FILE_HEADER come from the file itself.
class CDataRefSink
{
public:
    virtual ~CDataRefSink() = default;
    virtual CDataNode *GetContextObject(int rootKind) = 0;
};

struct CDataRefStep
{
    enum Kind : int { Field = 0, Relation = 1, Witness = 2 };
    enum Instance : int { First = 0, Indexed = 1, Last = 3, Every = 5, Preferred = 6 };
    // Witnessed: the facts of other records that name the individual as a
    // witness ("~SHAR"): the step stands on the witness link; ">" after it
    // enters the witnessed fact.
    enum RelationCode : int { Father = 1, Mother = 2, Spouse = 3, Child = 4, Witnessed = 5 };

    const CTypeNode *type = nullptr;   // not owned
    int kind = Field;
    int instance = First;
    int index = 0;                     // 0-based, for Indexed
    int relation = 0;                  // for Relation steps
    bool followLink = false;           // ">" after this step
    QString customName;                // own tag text (custom facts "EVEN-NAME"); empty for most

    bool operator==(const CDataRefStep &other) const;
};

class CDataRefPath
{
public:
    CDataRefPath() = default;
    CDataRefPath(const CDataRefPath &other) = default;
    CDataRefPath &operator=(const CDataRefPath &other) = default;
    ~CDataRefPath() = default;

    void Clear();
    void Assign(const CDataRefPath &other) { *this = other; }
    void CopyFrom(const CDataRefPath &other) { *this = other; }

    // Parses a code text. With startType the text may be relative to it (it
    // need not begin with a record tag; a leading "~" is dropped). False (and an
    // empty path) for an empty or bad text.
    bool Parse(const QString &text, const CTypeNode *startType = nullptr, const CSchema *schema = nullptr);
    // Parses a text that begins with "~" (or "%~") relative to the start type.
    static bool ParseWithShortcuts(CDataRefPath &path, const QString &text, const CTypeNode *startType);

    // The code text without percent signs (appended to out when append is set).
    QString &GetCodeText(QString &out, int options = 0, bool append = false) const;
    QString GetCodeText() const;
    // The readable text: labels of the steps separated by blanks, relation words,
    // "[n]" for repeated instances; without the record step when asked; only the
    // first stepCount steps for stepCount >= 0.
    QString &GetText(QString &out, bool skipRecordStep = false, int stepCount = -1) const;

    // The node the path reaches from start (null when a step finds nothing). The
    // start must be of the first step's type (a fact for FACT paths) unless
    // skipStartCheck; a path with a context root starts at the sink's object.
    // witnessOffset is added to the index of witness steps. stepCount limits the
    // steps walked (-1 all).
    CDataNode *Evaluate(CDataNode *start, bool keepNode = false, int witnessOffset = 0,
                        CDataRefSink *sink = nullptr, bool skipStartCheck = false,
                        int stepCount = -1) const;
    // Walks the path from start and creates the missing nodes on the way (as
    // many as a step's index asks) when create is not 0. With startsBelowRecord
    // false the first step must be start's own type and is skipped.
    CDataNode *FindFirstMatch(CDataNode *start, bool startsBelowRecord, int create) const;

    // Building paths.
    void SetFromNode(const CDataNode *node);
    // The path from owner's record type to its child of typeId1 (and that
    // child's child of typeId2 when not 0); false when the types do not exist.
    bool SetFromNodeRelative(const CDataNode *owner, int typeId1, int typeId2 = 0);
    void SetSingleStep(const CTypeNode *type);
    void AppendStep(const CDataRefStep &step) { m_steps.push_back(step); }

    // Inspection.
    bool IsEmpty() const { return m_steps.empty(); }
    int GetLength() const { return int(m_steps.size()); }
    int GetStepCount() const { return GetLength(); }
    CDataRefStep *GetStep(int n);
    const CDataRefStep *GetStep(int n) const;
    const CTypeNode *GetStepType(int n) const;
    const CTypeNode *GetLastFieldType() const;
    const CDataRefStep *GetLastStep() const;
    // The record type the path leads to: the target of a final followed link,
    // else the record type where it starts when it stays there; null when it
    // ends in a plain field.
    const CTypeNode *GetTargetType() const;
    int GetRootKind() const { return m_root; }
    void SetRootKind(int root) { m_root = root; }
    bool GetRootFollowsLink() const { return m_rootFollow; }
    bool IsRelative() const { return m_relative; }
    int GetFormatCode() const { return m_format; }
    void SetFormatCode(int code) { m_format = code; }
    bool HasLinkStep() const;
    // Whether evaluating the path only reads fields and follows links (no
    // relationship step, no preferred-instance choice, no context root), so
    // that it may be evaluated on several threads at once.
    bool ReadsFieldsOnly() const;
    bool IsReadOnly() const;
    bool AppliesToRecord(const CDataNode *node) const;
    bool Equals(const CDataRefPath &other) const;
    bool operator==(const CDataRefPath &other) const { return Equals(other); }

    // The field kind (value type) at the end of the path: with followQualifier
    // and a format qualifier, the qualifier's value type; 11 (record) for a
    // relation step; for a followed link the value type of its target type;
    // otherwise the last field type's; 0 for an empty path.
    int GetFieldKind(bool followQualifier) const;
    // What the path gives expressions: 2 date, 4 number, 13 Boolean, 1 text (by
    // the format qualifier's value type when there is one).
    int GetValueKind() const;
    // Reports the path's format into the slot of its field kind (names, dates,
    // places): without a format the kind's default (21 FULL, 7 LONG, 39 FULL);
    // a slot that is 0 or equal takes the code, one that differs becomes -1.
    void CollectFormats(int &nameCode, int &dateCode, int &placeCode) const;
    // Sets the format when the last field is of the qualifier group (dates,
    // names, places) and its format is none or of the same group.
    void ApplyFormat(int qualifierGroup, int code);
    // True when both paths have the same root, format and steps and end
    // together, ignoring the index of the first repeatable step after the record
    // step (a type that may occur any number of times); later repeatable steps
    // must agree. index: this path's index at that step (-1 when there is none,
    // and then false).
    bool MatchIgnoringIndex(const CDataRefPath &other, int *index) const;
    // Sets the index (0-based) of the first repeatable step after the record
    // step; nothing when there is none.
    void SetFirstRepeatIndex(int index);
    // The path to a field of the record type (by type id) and, when childTypeId
    // is not 0, to that child of it; false when a type does not exist.
    bool SetRecordFieldPath(int recordTypeId, int factTypeId, int childTypeId,
                            const CSchema *schema = nullptr);
    // The path from a context root (through its link when followLink) to a
    // field of the root's record and, when given, a child of it.
    bool SetRootFieldPath(int rootEntry, bool followLink, int factTypeId, int childTypeId);
    // Whether the field type reached by the step (counting from 0) could hold
    // source citations (CDataNode::CanHoldCitations for a field that does not
    // exist yet).
    bool StepCanHoldCitations(int step) const;

    // Step iterator: ResetIterator restarts it (true when any step is a
    // witness step); NextStep gives the next step or null at the end.
    bool ResetIterator();
    const CDataRefStep *NextStep();

private:
    std::vector<CDataRefStep> m_steps;
    int m_root = kRefRootNone;
    bool m_rootFollow = false;
    bool m_relative = false;   // parsed relative to a start type: written "~." + steps
    int m_format = 0;
    int m_iterator = 0;
    bool m_scanned = false;
    bool m_hasWitness = false;
};

// The tag of a label: letters upper-cased, A-Z and 0-9 kept, blanks turned into
// "_", other characters dropped, at most maxLength characters.
QString DataRefMakeCustomTag(const QString &label, int maxLength);
// The custom tag of a fact name: "_ATTR-" (attribute) or "EVEN-" (event) and the
// name's tag form, cut to maxLength characters.
QString DataRefMakeCustomFactTag(const QString &label, bool attribute, int maxLength = 103);
// Keeps the ASCII letters, digits, blanks and "()-_" of a label and trims it;
// false when nothing (or no letter or digit) remains.
bool DataRefCleanFactLabel(QString &label);
