#pragma once

// Items of the configurable tabs of the Property Box.
//
// The main tab of each record kind and every tab the user defines are lists
// of item definitions, one per row: a name, the sex and occupation of an
// individual, the date and place of an event, a separator, or a custom item
// of one or two parts, each part a label and a data reference naming the
// field it edits. A definition is stored as one line of a layout file
// (ParseText / WriteText; see docs/propbox.md for the line syntax).
//
// Ownership: a CQkPropItemList owns its definitions (and the list of its
// second area); freeing a list frees them.
//
// Threads: user-interface thread only (the schema is read, never changed).

#include <QString>

class CTypeNode;

// One part of an item: a label and the field it edits, with its layout.
struct CQkPropPartDef
{
    enum Height : int { SingleLine = 0, MultiLine = 1, Variable = 2 };

    QString label;              // empty: no label
    QString dataRef;            // data reference text, relative to the record
    int indentOrLabelGroup = 0; // part 1: indent in dialog units; part 2: label group
    int valueGroup = 0;         // alignment group of the value (0-19)
    int minWidth = 0;           // dialog units
    bool fixedWidth = false;
    int percent = 0;            // share of the row (0-100)
    int height = SingleLine;
    int weight = 0;             // lines (multi-line) or share weight (variable)
    bool labelAbove = false;
    bool absent = true;

    // Parses one part at pos and moves pos past it (onto a following "+" or
    // the end). False on a syntax error. Part 1 and part 2 differ only in the
    // defaults of fields 3 and 4.
    bool ParseText(const QString &line, int &pos, bool isPart1);
    // Appends the part's text form ("<NONE>" when absent).
    void WriteText(QString &text) const;
    bool operator==(const CQkPropPartDef &other) const = default;
};

// Number of alignment groups (columns) of a laid-out area.
inline constexpr int kPropAlignGroups = 20;

class CQkPropItemDef
{
public:
    enum Kind : int {
        KindUnset = 0,
        KindName = 1,
        KindSexOccupation = 2,
        KindIndividualEvent = 3,
        KindFamilyEvent = 4,
        KindMarriageStatus = 5,
        KindCustom = 6,
        KindTemplateFields = 7,
        KindSeparator = 8,
    };

    CQkPropItemDef() = default;
    CQkPropItemDef(const CQkPropItemDef &) = delete;
    CQkPropItemDef &operator=(const CQkPropItemDef &) = delete;

    // Fills this (new) definition from one item line of a file of the record
    // kind whose record type is recordType. True when the line gives a kind.
    bool ParseText(const CTypeNode *recordType, int recordKind, const QString &line);
    // The item line of the definition (empty for kind 0).
    void WriteText(QString &text) const;
    QString WriteText() const;
    // The text the item shows in lists; area 2 adds the area's prefix.
    void GetDisplayText(QString &text, int recordKind, int area) const;

    // Standard and generated items (false when the type does not fit).
    bool MakeEventItem(const CTypeNode *factType, bool individual);
    bool MakeAttributeItem(const CTypeNode *factType, bool individual);
    // A one-part custom item for a data reference in the context of the
    // record type contextType; unchanged (false) when it does not parse.
    bool MakeFieldItem(const CTypeNode *contextType, const QString &dataRef);

    CQkPropItemDef *Clone() const;
    void CopyFrom(const CQkPropItemDef &other);
    // Part 1 edits a field of the family ("FAM." ...).
    bool IsSharedDetail() const;

    int kind = KindUnset;
    QString name;
    CQkPropPartDef part1;
    CQkPropPartDef part2;
    bool bigGap = false;
    bool userMade = false;
    CQkPropItemDef *next = nullptr;   // owned by the list

private:
    void SetStandardItem(int itemKind, const QString &prefix, const CTypeNode *field);
};

// The definitions of one area of one tab.
class CQkPropItemList
{
public:
    CQkPropItemList(int tabId, int area) : m_tabId(tabId), m_area(area) {}
    ~CQkPropItemList();
    CQkPropItemList(const CQkPropItemList &) = delete;
    CQkPropItemList &operator=(const CQkPropItemList &) = delete;

    int TabId() const { return m_tabId; }
    int Area() const { return m_area; }
    CQkPropItemDef *First() const { return m_first; }
    int Count() const;
    // The list of the tab's second area (owned), or null.
    CQkPropItemList *SecondArea() const { return m_second; }
    void SetSecondArea(CQkPropItemList *list);

    // The item before item in this list (null for the first or a stranger).
    CQkPropItemDef *FindPrevious(const CQkPropItemDef *item) const;
    // Inserts item (taking ownership) before before, at the end when null.
    void Insert(CQkPropItemDef *item, CQkPropItemDef *before = nullptr);
    void Append(CQkPropItemDef *item) { Insert(item, nullptr); }
    // Takes item out of this list (the caller owns it afterwards).
    bool Unlink(CQkPropItemDef *item);
    // Moves item one place up or down among the items of both areas; false
    // when it cannot move.
    bool MoveUp(CQkPropItemDef *item);
    bool MoveDown(CQkPropItemDef *item);

    bool Contains(const CQkPropItemDef *item) const;

private:
    CQkPropItemDef *Last() const;
    bool MoveUpWithin(CQkPropItemDef *item, CQkPropItemList *mainArea);

    int m_tabId = 0;
    int m_area = 1;
    CQkPropItemDef *m_first = nullptr;   // owned chain
    CQkPropItemList *m_second = nullptr; // owned
};
