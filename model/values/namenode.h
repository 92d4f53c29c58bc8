#pragma once

// CNameNode: a personal name (the NAME field of an individual), stored as one
// text with the surname between two slashes, "given names /surname/ suffix".
// The text after the surname is the name's suffix part ("II", "de Bruyeres"):
// every form shows it after the surname, none counts it among the given names.
//
// The node keeps the text tidy (UtNormaliseNameSlashes: typed names wrap their
// last word in slashes, names read from files get an empty surname), and gives
// every name form that lists, diagrams, reports and queries ask for by a format
// code (the data-reference qualifiers 16-31 below), name sorting, fitting a
// width and initials. It reads the used-name, prefix and suffix sub-fields.
//
// Two preferences shape the forms; the preferences layer sets them here at
// start-up and when they change ("Surnames in Upper Case", "Surname Slashes").
//
// UI thread only.

#include "model/values/valuenode.h"

#include <QString>

#include <functional>

// Format codes of the name forms (stored in data references: never renumber).
enum NameFormat : int {
    kNameSurname = 16,
    kNameFirst = 17,
    kNameGiven = 18,
    kNameGivenAll = 19,
    kNameMiddle = 20,
    kNameFull = 21,
    kNameSurnameFirst = 22,
    kNamePreferred = 23,
    kNameAdorned = 24,
    kNamePrefixed = 25,
    kNameSuffixed = 26,
    kNameAdornedFull = 27,
    kNamePrefixedFull = 28,
    kNameSuffixedFull = 29,
    kNameStored = 30,
    kNameSoundex = 31,
};

class CNameNode : public CEditNode
{
public:
    // "Surnames in Upper Case" (on by default) and "Surname Slashes" (1).
    static inline bool surnamesInUpperCase = true;
    static inline int surnameSlashes = 1;

    // Shown for an empty name where a form asks for it.
    static const QString &UnnamedText();
    // Type ids of the prefix and suffix sub-fields.
    static constexpr int kPrefixTypeId = 3086;
    static constexpr int kSuffixTypeId = 3087;

    CNameNode() = default;
    explicit CNameNode(const CTypeNode *type) : CEditNode(type) {}
    const char *GetClassName() const override { return "CNameNode"; }

    // Finds the used-name sub-field type ("NAME._USED" under the individual
    // record type); called when the record tree is built.
    static void ResolveUsedType(const CTypeNode *individualType);

    // --- value ---
    // Sets the name as an edit (also when unchanged), then trims and tidies it
    // as a typed name; the part sub-fields follow (FollowNameParts). Always true.
    bool SetText(const QString &text) override;
    // After an edit of the value from oldValue, in the same undo step: a part
    // sub-field (GIVN, SURN, NSFX) that repeated its span of the old name
    // takes the new span, or goes when that span is now empty; a part that
    // agreed with the old span only in part (some of its words) goes when its
    // words are no longer all in the new span; a part that never agreed is
    // left alone. A name or surname prefix (NPFX, SPFX) that led its span
    // goes when it leads it no more. Reading from a file changes no part.
    void FollowNameParts(const QString &oldValue);
    // Names read from a file are tidied as file names (no surname guessed);
    // a name with more than two slashes is kept exactly as read.
    bool SetFromGedcomValue(const QString &value) override;
    // A NAME line's value as the file reader has it (its ASCII bytes), taken
    // as it stands when it is already tidy ("John /Smith/": one blank between
    // words, the surname between two slashes set off by blanks), as
    // SetFromGedcomValue takes such a name; false, with nothing done, for any
    // other text (it goes through SetFromGedcomValue).
    bool ReadTidyGedcomBytes(QByteArrayView value);
    // A name too long for one line continues on CONC lines: the whole name,
    // as the file spells it, is tidied once more with each line (the first
    // line alone is no name to tidy: "Anne" would become "Anne //").
    bool AppendContinuation(const QString &value, int kind) override;
    // True for a name with more slashes than "given /surname/ suffix" and no
    // well-formed surname at its end: read from a file it is kept as written,
    // its surname running from the first slash to the last.
    static bool HasUnsplitSlashes(const QString &name);

    // --- editors ---
    CDataCtl *CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                           CDataCtlSink *sink) override;
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;

    // --- texts ---
    // The stored text, slashes and all.
    QString &GetText(QString &out) const override;
    // The label and ": " when mode is not 0, then FULL (the unnamed text for an
    // empty name), at most 512 characters.
    int GetDisplayText(QString &out, int mode = 0) const override;
    // The form of a format code, cut to size - 1 characters.
    int GetFieldText(QString &out, int size, int format = 0) const override;
    bool SupportsFormat(int code) const override;
    int CompareText(const CDataNode *other, int flags = 0) const override;

    // What CompareText(other, 0) reads of a name, as collation keys made
    // once (through a cache: a list repeats its surnames and given names):
    // CompareSortParts of two names' parts gives what CompareText of the
    // names gives. A name with a complete surname is compared with another
    // such by its split parts, with any other by its surname and given-names
    // forms; GetSortParts makes the forms of a name without a complete
    // surname, AddSortForms those of any other when one meets it.
    struct SortParts
    {
        bool complete = false;
        bool forms = false;
        qsizetype surnameSize = 0;
        qsizetype givenSize = 0;
        const ValueNode::CollationKey *surname = nullptr;   // in the cache
        const ValueNode::CollationKey *given = nullptr;
        const ValueNode::CollationKey *suffix = nullptr;
        const ValueNode::CollationKey *formSurname = nullptr;
        const ValueNode::CollationKey *formGiven = nullptr;
    };
    void GetSortParts(SortParts &out, ValueNode::CollationKeyCache &cache) const;
    // The sort parts of a name with a complete surname as one byte string
    // (surname, its length, given names, their length, suffix): two such
    // strings compare byte by byte as CompareText compares the names. False
    // for a name without a complete surname, and when the collator's keys
    // are not bytes (ValueNode::AppendCollationKey).
    bool GetPackedSortKey(QByteArray &out) const;
    // The three parts of a name's text that its packed key is made of (views
    // into text): false for a text without a complete surname.
    static bool SplitForSortKey(const QString &text, QStringView &surname, QStringView &given, QStringView &suffix);
    void AddSortForms(SortParts &out, ValueNode::CollationKeyCache &cache) const;
    static int CompareSortParts(const SortParts &a, const SortParts &b);

    // The form of a code (512 characters at most); keepCase leaves the
    // surname's case alone whatever the preference says.
    QString GetForm(int code, int size = 513, bool keepCase = false) const;
    // The surname span: between the first slash and the next (or the end); the
    // last word of a name without slashes.
    QString GetSurname() const;
    QString GetSurnameBuf(int size) const;
    QString GetGivenName(int size = 121, bool ignoreUsed = false) const;
    QString GetGivenPart(int size = 121, bool dropFirst = false) const;
    QString GetFullText(int size, bool keepCase, bool unnamed) const;
    // Without the slashes when the name is "given words /Surname/"; else as stored.
    QString GetTextNoSlashes() const;
    // The form of the code, or the fallback when the form is empty.
    QString FormatName(int code, bool keepCase, const QString &fallback) const;
    // The name shortened to fit a width: given names become initials from the
    // last one, the used name last. measure gives a text's width in pixels.
    // Returns the result's width.
    int GetFittedName(QString &out, int size, const std::function<int(const QString &)> &measure, int width,
                      const QString &fallback) const;
    // Given and used names as initials (with dots when asked), the surname whole.
    QString GetInitialsName(int size, const QString &fallback, bool dots, bool keepCase) const;
    QString GetSoundex(int size = 5) const;
    // The sum of the UTF-16 code units of the stored text.
    int GetChecksum() const;

private:
    // A word of the name with its role, for fitting and initials.
    struct Part {
        enum Kind { Given, Used, Surname, Suffix } kind = Given;
        QString text;
        bool initial = false;
    };
    QList<Part> GetParts(bool keepCase) const;
    static QString JoinParts(const QList<Part> &parts, bool dots);

    QString SubFieldText(int typeId) const;
    QString UsedNameText() const;
    bool UpperCaseSurname(bool keepCase) const { return surnamesInUpperCase && !keepCase; }
    QString Adorn(int code, int size, bool keepCase) const;

    static inline const CTypeNode *s_usedType = nullptr;   // not owned (schema)
};

// The Soundex code of a surname: its first letter A-Z and three digits, padded
// with "0"; empty for a surname without a letter.
QString NameSoundex(const QString &surname);
