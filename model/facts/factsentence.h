#pragma once

// Fact sentences: a fact type's sentence template ("{individual} was born
// {date} {place}") expanded for one fact and the person it is told about,
// as a list of parts. A part is literal text, a reference to a person (the
// person told about, the partner of a family fact, the couple, the
// principal of a witnessed fact, role holders), the fact's note, or a value
// (date, place, age, ...) already turned into text. Writers that name
// people their own way (the narrative reports: record links, pronouns)
// walk the parts; FactSentence joins them into plain text. Grammar in
// docs/fact-sentences.md. UI thread only.

#include <QList>
#include <QString>

class CDataNode;
class CDateNode;
class CFactType;
class CIndRec;
class CRecordNode;

// Part kinds.
namespace SentencePartKind {
enum : int {
    Individual = 1,            // {individual}: name, or he/she
    Spouse = 2,                // {spouse/her/him}: the other partner of a family fact
    Couple = 3,                // {couple}: both partners, or they
    IndividualObject = 4,      // {individual/him/her}
    IndividualPossessive = 5,  // {individual's}
    Literal = 6,               // template text (text)
    Date = 7,
    Place = 8,                 // {place} ("in ...") and {_place}
    Age = 9,
    Value = 10,                // {value}, {a/an value}
    Address = 11,
    Cause = 12,
    Note = 13,                 // {note}: the fact's note (text)
    Label = 14,
    Abbreviation = 15,
    HisHer = 16,
    HimHer = 17,
    RoleName = 18,
    Counted = 19,              // {'children'}, {'spouses'}
    DataReference = 26,        // {=expression}, {%data reference%}: the value (before); other codes: nothing
    RoleHolders = 27,          // {role=...} and {other=...}: their names
    RoleHolderSingle = 28,
    RoleHoldersPlural = 29,
    Principal = 31,            // {principal}, {principals}
    NewLine = 32,              // <br>
    NewParagraph = 33,         // <para>
};
}

struct CSentencePart
{
    int kind = SentencePartKind::Literal;
    QString before;   // written before the part: a separating blank, a value's text
    QString text;     // literal text, the note's text
    QString after;    // written after the part
    // The person (or family for Couple and a family principal) referred to.
    CRecordNode *record = nullptr;
    QList<CRecordNode *> records;   // role holders (null for a name-only holder)
    QStringList names;              // role holders' stored names, parallel to records
    // The pronoun the template gives for the person (he, him, his, they...).
    QString pronoun;
    bool capitalise = false;        // starts the sentence
};

// A sentence in a language pack's language: the template and the words and
// values the builder asks for. The language library makes one for a report's
// language engine (CRptLanguageSink::SentenceLanguage); without one (null)
// sentences are English. Every answer of false keeps the program's English.
class CSentenceLanguage
{
public:
    virtual ~CSentenceLanguage() = default;
    // The pack's template of the fact type, or of the role in it when role is
    // not empty; false when the pack has none.
    virtual bool Template(const CFactType &factType, const QString &role, QString *out) = 0;
    // he/she (form 0), him/her (1), his/her (2) by sex (0 male, 1 female,
    // else unknown), they (form 3).
    virtual QString Pronoun(int form, int sex) = 0;
    // The date as the sentence says it ("on 3 May 1850").
    virtual bool DateText(const CDateNode &date, QString *out) = 0;
    // The place field's text with its preposition ("in Leeds"), or without.
    virtual bool PlaceText(const CDataNode &place, bool withPreposition, QString *out) = 0;
    // The person's age at the fact, recorded in the fact or computed.
    virtual bool AgeText(const CDataNode &fact, const CIndRec &person, QString *out) = 0;
    // The fact's value (an attribute's) with its translation in place.
    virtual void TranslateValue(const CDataNode &fact, QString &text) = 0;
    // The fact's label.
    virtual bool Label(const CDataNode &fact, QString *out) = 0;
    // " and " between the last two of several names.
    virtual QString AndWord() = 0;
    // The texts around a value in an optional part of the template ("<at the
    // age of {age}>": before "at the age of ", after empty), given the
    // part's inner text and the value; true when the language replaced them.
    virtual bool WrapValue(const QString &inner, QString *before, QString *after, const QString &value) = 0;
    // The partners' ages at a family fact ("when he was 30 and she was 28",
    // {their ages}); false keeps the program's English phrase.
    virtual bool PartnerAges(const CDataNode &fact, QString *out)
    {
        (void)fact;
        (void)out;
        return false;
    }
    // Highlights a whole sentence of report markup: wording 1 (the English
    // template stood in for a missing one), 2 (the fact's own sentence), as
    // the language's options ask.
    virtual void HighlightSentence(QString &markup, int wording) = 0;
};

// Evaluates the expression ("{=...}") and data-reference ("{%...%}") codes of
// sentence templates: the sources library registers it, with the witness
// context that answers PRIN, PRIN2 and WITN. witnessLink is the link through
// which person is told as a witness, or null. Without a registration such
// codes give nothing.
class CSentenceExprSink
{
public:
    virtual ~CSentenceExprSink() = default;
    virtual bool Evaluate(const QString &code, const CDataNode *fact, const CDataNode *witnessLink,
                          const CIndRec *person, QString *out)
    {
        return false;
    }
};
void SetSentenceExprSink(CSentenceExprSink *sink);   // not owned; null resets
CSentenceExprSink &GetSentenceExprSink();             // never null

// How a sentence was worded (BuildSentence's wording).
namespace SentenceWording {
enum : int { Template = 0, Untranslated = 1, Own = 2 };
}

// The text of an own sentence that leaves the fact (or the witness) out of
// narratives.
inline constexpr char16_t kExcludedSentence[] = u"{blank}";

// The sentence template of a fact or of a witness link: its own sentence
// (field _SENT) when useOwn and it has one, else the fact type's template
// (for a witness link its role's template in the fact type, else the
// general witness template). Empty when there is none.
QString FactSentenceTemplate(const CDataNode *factOrLink, bool useOwn);
// The same in a language: the pack's template where it has one; wording
// (may be null) says which was taken.
QString FactSentenceTemplate(const CDataNode *factOrLink, bool useOwn, CSentenceLanguage *language, int *wording);
// Whether the fact's or witness link's own sentence is the exclusion marker.
bool IsSentenceExcluded(const CDataNode *factOrLink);

// The fact's sentence as parts: its template (FactSentenceTemplate with its
// own sentence) expanded for the person it is told about. False when there
// is no template or the sentence is excluded.
// With a language the template, the pronouns, dates, places, ages, values
// and labels are the pack's; wording (may be null) tells how the sentence
// was worded (SentenceWording).
bool BuildSentence(const CDataNode *fact, const CIndRec *person, QList<CSentencePart> &parts,
                   CSentenceLanguage *language = nullptr, int *wording = nullptr);
// Joins the parts: people named by their display names; a first letter
// capitalised and a full stop appended unless the text ends with punctuation.
// With a language the couple's and the role holders' "and" is its word.
QString SentencePartsText(const QList<CSentencePart> &parts, CSentenceLanguage *language = nullptr);
// One template code ("individual", "his/her", "role name", ...) of the fact
// as plain text, told about subject (may be null). sex 0 male, 1 female,
// anything else unknown: it words the pronouns; with an unknown sex the
// subject's own sex is used when there is a subject. roleLink is the
// witness link through which the subject takes part, or null. Empty for a
// code without a value or one the builder does not know.
QString SentenceCodeText(const CDataNode *fact, const CDataNode *roleLink, const QString &code,
                         const CIndRec *subject, int sex);
// One partner's age at a family fact as a sentence tells it ("he was 30",
// "she was under 5"): the AGE recorded under the fact's HUSB part
// (husbandSide) or WIFE part. A partner linked the same way as the other one
// (two HUSB links) is named, since he/she cannot tell them apart; only such a
// partner's age is also computed from the birth at the fact's date when
// nothing is recorded and compute is set. Empty when no age is known.
QString PartnerAgeText(const CDataNode &fact, bool husbandSide, bool compute);
// What one side's age at a family fact is made of: the partner to name (only
// when linked the same way as the other, else null), whether the side is
// linked as husband, the AGE recorded under its part (null when none or
// empty) and the fact's DATE. False when the fact is no family's.
struct CPartnerAgeSide
{
    const CIndRec *partner = nullptr;
    bool husband = true;
    const CDataNode *age = nullptr;
    const CDateNode *date = nullptr;
};
bool GetPartnerAgeSide(const CDataNode &fact, bool husbandSide, CPartnerAgeSide *out);
// Both partners' ages at a family fact: "when " + the first + " and " + the
// second, one alone without "and"; empty when neither is known.
QString PartnerAgesPhrase(const CDataNode &fact, bool compute);
// The fact's sentence about the person as plain text; empty when the fact
// has no template.
// With a language the sentence is the language's (BuildSentence).
QString FactSentence(const CDataNode *fact, const CIndRec *person, CSentenceLanguage *language = nullptr);
