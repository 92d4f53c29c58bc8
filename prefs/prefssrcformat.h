#pragma once

// One generic source format: how sources that follow no source template are
// cited (0 footnote, 1 short footnote, 2 bibliography). A format is either built
// from yes/no choices of items or typed in full (custom). The result is a text
// template ({%...%} fields, <...> conditional parts, "|" alternatives) that the
// citation code fills in. Stored machine-wide under "Preferences\Generic Src Fmt ...".

#include <QString>
#include <QtGlobal>

class CRegKey;

class CPrefsSrcFormat
{
public:
    // The items, numbered by their bit in the stored "Flags" (bit 0 is unused).
    enum Field : int {
        Author = 1,
        Title,
        ShortTitle,
        ShortTitleAsFallback,
        Publication,
        CustomId,
        TextFromSource,
        SourceNote,
        CitationPage,
        CitationDate,
        Assessment,
        CitationText,
        CitationNote,
        Repository,
        RepositoryAddress,
        Telephone,
        Email,
        Web,
        CallNumber,
        CallNumberMedium,
        RepositoryNote,
        Custom,
    };
    static constexpr int kFieldCount = 22;
    enum Kind : int { Footnote = 0, ShortFootnote = 1, Bibliography = 2 };

    explicit CPrefsSrcFormat(int kind = Footnote);

    // The defaults of a kind; the format text becomes empty.
    void SetDefaults(int kind);
    void SetAllFlags(bool value);
    bool Flag(Field field) const { return (m_flags >> field) & 1u; }
    void SetFlag(Field field, bool on);
    // The stored "Flags" value.
    quint32 Flags() const { return m_flags; }

    // The custom text when custom is set; otherwise the cache of the built text.
    QString formatText;

    // The template text: the custom text, or the items chosen.
    QString BuildFormat(bool bibliography) const;
    void BuildFormatText(QString *out, bool bibliography) const { *out = BuildFormat(bibliography); }

    // Read or write the format's sub-key below an open "Preferences" key;
    // indexes above 2 do nothing. Loading a missing sub-key changes nothing.
    void Load(const CRegKey &preferences, int index);
    void Save(CRegKey &preferences, int index) const;
    // "Generic Src Fmt Footnote", "... Short Footnote", "... Bibliography".
    static QString SubKeyName(int index);

    friend bool operator==(const CPrefsSrcFormat &, const CPrefsSrcFormat &) = default;

private:
    quint32 m_flags = 0;
};

// The name other code knows the same record by.
using CGenericSrcFormat = CPrefsSrcFormat;
