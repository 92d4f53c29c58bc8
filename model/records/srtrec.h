#pragma once

// CSrtRec: the record class of Source Template records (_SRCT): a name
// (3078), category (3175), subcategory (3176) and collection (3177), the
// description and the four citation formats, and the field definitions
// (3181) that a source following the template fills in.
//
// CFieldDefNode is one field definition (FIELD): name, code name (3182),
// prompt (3183), description, type (3128, 0-7) and the citation flag (3184).
//
// CSdFieldNode is one source-data value (_SDATA, 3173) of a source or of a
// citation. Its GEDCOM value is the field's key, a blank and the value:
// "TX-AUTHOR Jane Doe", "DT-ACCESSED 3 Mar 2020". The key is the kind's prefix
// (TX NM DT PL AD RP EN UL), "-" and the field's code in upper case.
//
// A template definition of a collection file reaches the record class as an
// SrtDefinition (plain data; the collections live in sources/).
//
// Owned by the record tree (list root of source templates). UI thread only.

#include "model/records/srcrec.h"
#include "model/tree/recordnode.h"
#include "model/values/valuenode.h"

#include <QList>
#include <QString>

// Field kinds of field definitions and source-data values.
namespace SrtFieldKind {
enum : int { Text = 0, Name = 1, Date = 2, Place = 3, Address = 4, Repository = 5, Enum = 6, Url = 7, Count = 8 };
}

// One field of a template definition, as the record class needs it.
struct SrtFieldDefinition {
    QString name, code, prompt, description;
    int type = -1;   // -1 unset, else an SrtFieldKind
    bool citation = false;
};

// One template definition, as the record class needs it.
struct SrtDefinition {
    QString collection;   // the owner collection's name; empty without owner
    QString name, category, subcategory, description;
    QString title, bibliography, footnote, shortFootnote;
    QList<SrtFieldDefinition> fields;
};

// The code of a field name: ASCII letters and digits kept, an apostrophe
// dropped, every other run of characters one "_" between words
// ("Author's Name" gives "Authors_Name").
QString MakeFieldCode(const QString &name);

class CFieldDefNode : public CComplexNode
{
public:
    CFieldDefNode() = default;
    explicit CFieldDefNode(const CTypeNode *type) : CComplexNode(type) {}
    const char *GetClassName() const override { return "CFieldDefNode"; }

    QString GetName() const;
    QString GetFieldCode() const;
    QString GetPrompt() const;
    QString GetDescription() const;
    // 0-7; -1 when the type field is missing or holds another value.
    int GetFieldType() const;
    void SetFieldType(int type);
    // The citation flag: the value belongs to each citation, not to the source.
    bool IsFlagSet() const;
    void SetCitationField(bool citation);
    bool MatchesDefinitionField(const SrtFieldDefinition &field) const;
    // Citations (citation field) or sources (other fields) based on this
    // field's template that hold a value for it.
    int CountUses() const;
    // "Text" ... "URL"; empty for other values.
    static QString GetTypeName(int type);
};

class CSdFieldNode : public CEditNode
{
public:
    CSdFieldNode() = default;
    explicit CSdFieldNode(const CTypeNode *type) : CEditNode(type) {}
    const char *GetClassName() const override { return "CSdFieldNode"; }

    // The key's kind (-1 when the value has no valid key) and code.
    int GetFieldKind() const;
    QString GetFieldCode() const;
    // The value after the key.
    QString GetValueText() const;
    // Assigns key and value without undo (readers, new fields).
    void AssignField(int kind, const QString &code, const QString &value);
    // Sets the value as an edit, keeping the key.
    bool SetValueText(const QString &value);

    using CEditNode::GetText;
    // The value by the field's kind, with the qualifier applied (3 REVERSE,
    // 4 YEAR, 5 SURNAME, 6 GIVEN, 7 LOCATION) and, with a language context,
    // texts and list values translated. Empty when the field has no value.
    QString &GetText(QString &out, int qualifier, void *language) const;
    // The value part with the key taken off, as the property box and lists show it.
    int GetDisplayText(QString &out, int mode = 0) const override;

    // Replaces the field of owner (a source or a citation) by one of the new
    // kind and code, placed where the old one was; the value moves over as it
    // is. The old field is deleted. The new field, or null when none can be added.
    static CSdFieldNode *ChangeFieldKind(CDataNode *owner, CSdFieldNode *field, int newKind,
                                         const QString &newCode);
    // The key of a kind and code ("TX-PAGE"); empty for a kind out of range.
    static QString MakeKey(int kind, const QString &code);
    // Kind and code from a key; false when it is not one.
    static bool SplitKey(const QString &key, int *kind, QString *code);

    // The repository record a repository field names (by its name, any case);
    // null when no record has that name.
    static CDataNode *RepositoryNamed(const QString &name);

    // The source-data field of owner with that code (any case) and kind; null if none.
    static CSdFieldNode *FindIn(const CDataNode *owner, const QString &code, int kind);
    // Adds a field of that kind and code under owner (an edit); null when not allowed.
    static CSdFieldNode *AddTo(CDataNode *owner, int kind, const QString &code, const QString &value);
};

class CSrtRec : public CRecordNode
{
public:
    CSrtRec() = default;
    explicit CSrtRec(const CTypeNode *type) : CRecordNode(type) {}
    const char *GetClassName() const override { return "CSrtRec"; }

    // A field's text, trimmed (empty when the field is missing).
    QString FieldText(int typeId) const;

    // The record lists' filter test: every non-empty text must occur at the
    // start of a word (case ignored) of the name, the collection, the
    // category, the subcategory.
    bool MatchesFilter(const QString &name, const QString &collection, const QString &category,
                       const QString &subcategory) const;

    // ---- definitions of collection files ----
    // 0 a new record was made and filled, 1 failed, 2 a record of the same
    // name, category and subcategory matches exactly, 3 such a record differs.
    static int AddFromDefinition(const SrtDefinition *definition);
    // 1 the first record of the same name, category and subcategory matches
    // exactly, 2 it differs, 3 there is none.
    static int GetDefinitionState(const SrtDefinition &definition);
    // Same name, category and subcategory (any case); exact when everything
    // else matches too.
    bool MatchesDefinition(const SrtDefinition &definition, bool *exact) const;
    bool FieldDefsMatch(const SrtDefinition &definition) const;
    bool FillFromDefinition(const SrtDefinition *definition);
    CFieldDefNode *AddFieldDefFromDefinition(const SrtFieldDefinition &field);
    // The record's contents as a definition (collection from COLL).
    SrtDefinition ToDefinition() const;

    // ---- field definitions ----
    QList<CFieldDefNode *> GetFieldDefs() const;
    CFieldDefNode *FindFieldDef(const QString &name) const;
    CFieldDefNode *FindFieldDefByCodeName(const QString &code) const;
    CFieldDefNode *FindFieldDefByCode(const QString &code, int kind) const;
    int GetFieldDefIndex(const CFieldDefNode *field) const;

    // The project's Source Template records, in list order.
    static QList<CSrtRec *> AllTemplates();

    // Asked before a source is made from a template while the project has
    // none: the start dialog's answer (true: add the named collection).
    // Without a sink nothing is offered.
    static bool OfferEssentialsCollection();
};

// The start dialog and the collection loader, which live above the model.
// Without a registration nothing is offered.
class CSrtStartSink
{
public:
    virtual ~CSrtStartSink() = default;
    // The start dialog; true when the user asks for the Essentials collection.
    virtual bool AskAddEssentials() = 0;
    // Adds the collection's templates; false (after a message) on failure.
    virtual bool AddEssentials() = 0;
};
void SetSrtStartSink(CSrtStartSink *sink);   // not owned; null resets to the default
CSrtStartSink &GetSrtStartSink();             // never null
