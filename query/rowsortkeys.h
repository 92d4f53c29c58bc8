#pragma once

// CRowSortKeys: the sort keys of one column of a record list, made once per
// row so that sorting compares small values (collation keys, packed dates)
// instead of asking the nodes for their texts in every comparison.
//
// Compare(i, j) gives exactly what the nodes' own comparison gives for rows i
// and j, so a stable sort over the keys puts the rows in the same order as
// over the nodes. Where the nodes of a column compare in a way the keys do not
// cover (other node classes, dates of several calendars that need converting,
// fields of different value types), Build* returns false and the caller
// compares the nodes as before.
//
// Dates are packed when built; collation keys are made the first time a row
// is compared, so a second or third sort key costs only the rows that tie on
// the keys before it (names that all pack into bytes are packed and ranked
// at the first comparison, all rows at once). The nodes are not owned and must not change while the
// keys are in use. UI thread (collation keys use the program's collator).

#include "model/values/namenode.h"
#include "model/values/valuenode.h"

#include <QAnyStringView>
#include <QtGlobal>

#include <cstddef>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

class CDataNode;
class CDateNode;
class CIndRec;

class CRowSortKeys
{
public:
    // Keys of nodes compared with CompareText(other, 0), a null node before
    // any other and equal to another null node (a data-reference column).
    bool BuildValues(const std::vector<const CDataNode *> &nodes);
    // Keys of records compared with their own CompareText(other, 0) (the
    // label column of a list of records of one kind).
    bool BuildRecords(const std::vector<const CDataNode *> &records);

    bool IsBuilt() const { return m_kind != Kind::None; }
    // -1, 0 or 1 for rows i and j (indexes into the vector built from).
    int Compare(size_t i, size_t j) const;
    // Every row's rank when the keys rank their rows (names that all pack
    // into bytes): rows compare as their ranks do, 0 for a row without a
    // name. Null otherwise. Ranks the rows on the first call.
    const std::vector<quint32> *Ranks() const;
    // Every row's key as one number, where the column's keys allow it:
    // rows compare as their numbers do (dates packed, undated texts and text
    // fields ranked by their collation keys, ranked names, families by
    // their partners' ranks). False for names that do not rank. Makes the
    // text keys of every row.
    bool Numbers(std::vector<quint64> &out) const;

private:
    // Texts: CEditNode's stored texts collated; Displays: the display texts
    // collated (CDataNode::CompareText, that the shared-value fields keep).
    // RecordTexts: records of the classes that compare as every node does
    // (CDataNode::CompareText: their display texts' first 300 characters
    // collated), the text made once per row rather than per comparison.
    enum class Kind { None, Dates, Texts, Displays, RecordTexts, Names, Individuals, Families };

    // One row of a data-reference column: group 0 no node, 1 text (an
    // undated date's display text, or a text field's value), 2 a date.
    static constexpr int kGroupShift = 40;
    struct ValueKey
    {
        const CDataNode *node = nullptr;
        quint64 order = 0;   // the group, then for a date the packed date
        mutable const ValueNode::CollationKey *text = nullptr;   // in m_cache once made
    };
    // A name (none: null), its parts made on first use.
    // Small, as there is one for every row of a list of a million people.
    struct NameKey
    {
        mutable const CIndRec *individual = nullptr;   // its primary name is looked up on first use
        mutable const CNameNode *node = nullptr;
        // CNameNode::GetPackedSortKey's key: kNotMade, kNoPacked (the name
        // has none: parts only) or its index into m_packed.
        mutable qint32 packed = kNotMade;
        mutable qint32 parts = -1;   // index into m_parts once made
    };
    static constexpr qint32 kNotMade = -1;
    static constexpr qint32 kNoPacked = -2;
    // A family: its two partners' names (m_names[2 * row + slot]); partner
    // false for an empty slot.
    struct FamilyKey
    {
        bool partner[2] = {false, false};
    };

    int CompareNames(const NameKey &a, const NameKey &b) const;
    // Ranks every row's name once (the first comparison asks for it) when
    // all names have packed keys: the comparisons then read two numbers of
    // one array instead of two byte strings elsewhere in memory.
    void RankNames() const;
    static void Resolve(const NameKey &k);
    CNameNode::SortParts &PartsOf(const NameKey &k) const;
    const ValueNode::CollationKey &TextOf(const ValueKey &k) const;
    // The key of a Texts or Displays row whose stored text this is (made
    // once for each stored text).
    const ValueNode::CollationKey &KeyOfStored(QAnyStringView stored) const;
    // Numbers the text rows of a large Texts or Displays list by their keys
    // (ids[k] = idOfKey of row texts[k]'s key), reading the rows in runs on
    // the kept threads; false (nothing done) for other kinds and small lists.
    bool NumberStoredTexts(const std::vector<quint32> &texts, std::vector<quint32> &ids,
                           const std::function<quint32(const ValueNode::CollationKey *)> &idOfKey) const;
    bool BuildDates(const std::vector<const CDataNode *> &nodes);

    Kind m_kind = Kind::None;
    std::vector<ValueKey> m_values;
    std::vector<NameKey> m_names;   // of the rows, or of the families' partners
    // Per entry of m_names: 0 no name, else 1 + the rank of its packed key.
    mutable std::vector<quint32> m_ranks;
    mutable int m_rankState = 0;   // 0 not tried, 1 ranked, 2 names compared pair by pair
    std::vector<FamilyKey> m_families;
    // Made while comparing; a deque keeps references to earlier ones valid.
    mutable std::deque<CNameNode::SortParts> m_parts;
    mutable std::deque<QByteArray> m_packed;
    mutable ValueNode::CollationKeyCache m_cache;
    // Displays: the key of each stored text (the fields' own characters, the
    // nodes live as long as the keys), so that rows sharing a place find its
    // key without a copy of the text.
    mutable std::unordered_map<QAnyStringView, const ValueNode::CollationKey *, StoredTextHash, SameStoredText> m_byStored;
};

// Puts places[0..count) in the order of their numbers[0..count) (the two
// arrays move together), places of equal numbers keeping their order: a
// stable radix sort, eleven bits a pass, passes over bits that all numbers
// share skipped. Time and memory grow with count.
void SortPlacesByNumbers(quint32 *places, quint64 *numbers, size_t count);
// The places 0..numbers.size() in the order of their numbers, the largest
// first when descending, equal numbers keeping their places' order (numbers
// are used up).
std::vector<quint32> PlacesByNumbers(std::vector<quint64> &numbers, bool descending);

// Ranks of texts[0..count) in the order QString::compare gives them (code
// unit by code unit), equal texts one rank, an empty text 0 and before every
// other. Each distinct text is compared only with the distinct texts.
std::vector<quint32> RankTexts(const QString *const *texts, size_t count);
