#pragma once

// English wording of one relationship entry: "father-in-law", "great (x3)
// grandson", "2nd cousin once removed", "husband's brother's wife".
//
// The words are fixed English; no language pack is consulted. The builders
// work on the entry as seen from one side (the "root" side); RelationshipText
// reads an entry from either of its two ends. Capacities are the sizes of the
// callers' buffers in characters: texts that the callers could not hold are
// not produced (see each function).
//
// Pure functions: any thread.

#include <QString>

struct CRType;

// The inputs of the two word builders.
struct RelWordingInput
{
    bool rootMale = true;        // the reading side is not recorded as female
    bool targetMale = true;      // the described individual is not recorded as female
    int up = 0;                  // generations up from the root to the common ancestor
    int down = 0;                // generations down from there to the target
    bool half = false;
    bool reserved = false;       // ignored by the builders
    int startSpouseKind = 0;     // 0 none, 1 married, 2 former, 3 partner
    bool startSpouseMale = true;
    int endSpouseKind = 0;
    bool endRelativeMale = true;
};

// One of "partner", "ex-husband", "ex-wife", "husband", "wife".
QString SpouseWord(int kind, bool namedSpouseMale, bool otherPartnerMale);

// Possessive form ("wife's brother"); empty when capacity is below 100.
QString RelationshipWording(const RelWordingInput &in, int capacity = 512);
// "of" form ("brother of wife"); empty when capacity is below 100.
QString RelationshipWordingOf(const RelWordingInput &in, int capacity = 512);

// Text kinds of RelationshipText.
enum RelTextKind : int {
    kRelTextTerm = 0,        // the wording
    kRelTextNumbers = 1,     // "Gens. Up=%d, Gens. Down=%d, Half=%d, Spouse Start=%d, Spouse End=%d"
    kRelTextGenDiff = 2,     // down - up
    kRelTextUp = 3,
    kRelTextDown = 4,
    kRelTextHalf = 5,        // "1" / "0"
    kRelTextStartLink = 6,   // "1" / "0"
    kRelTextEndLink = 7,     // "1" / "0"
};

// What the target is to the root side, for the entry found between A (the
// cache's root) and B. aMale / bMale: A / B are not recorded as female. With
// reverse the entry is read from B's side (what A is to B). Empty when the
// capacity is below 25 or there is no entry.
QString RelationshipText(const CRType *entry, bool aMale, bool bMale, int capacity, int textKind,
                         bool reverse, bool ofForm);

// "No relationship found between <A> and <B>" (names as the caller formats them).
QString NoRelationshipText(const QString &nameA, const QString &nameB);

// The explanation of an indirect connection between A and B through C. The
// first entry links A and C (counted from A when firstFromA, else from C); the
// second links C (its root) and B. nameC2 is C's name without life dates and
// record id. False when an entry is missing or cannot be worded; the text then
// holds what was written so far (callers replace it).
bool DirectRelationshipText(const CRType *first, const CRType *second, bool aMale, bool bMale,
                            bool cMale, const QString &nameA, const QString &nameB,
                            const QString &nameC, const QString &nameC2, bool firstFromA,
                            QString *text);
