#pragma once

// Source template definitions kept in collection files (".qkst", XML) outside
// any project: the standard collections installed with the program and the
// custom collections the user makes. A definition becomes a Source Template
// record (CSrtRec) when the user adds it to a project.
//
// File layout (docs/source-templates.md): UTF-8 with a byte-order mark, CR LF
// line ends, one element per line without indentation:
//   <?xml version="1.0" encoding="utf-8"?>
//   <Collection>
//   <Description>...</Description>
//   <Copyright>...</Copyright>
//   <Template>
//   <Name>...</Name> ... <Bibliography>...</Bibliography>
//   <Field>
//   <Name>...</Name><Code/>... <Citation>Yes</Citation>
//   </Field>
//   </Template>
//   </Collection>
// Empty values are written as "<Name/>"; "&", "<" and ">" are escaped.
//
// Every change to a custom collection is written to its file at once; there
// is no undo for definitions. UI thread only.

#include "model/records/srtrec.h"

#include <QString>

#include <memory>
#include <vector>

class CSrcTemplateCollection;
class QXmlStreamReader;

class CSrcTemplateDefField
{
public:
    QString name;
    QString code;
    int type = -1;   // -1 unset, else SrtFieldKind
    QString prompt;
    QString description;
    bool citation = false;

    SrtFieldDefinition ToRecordField() const { return {name, code, prompt, description, type, citation}; }
};

class CSrcTemplateDef
{
public:
    CSrcTemplateDef() = default;
    CSrcTemplateDef(const CSrcTemplateDef &) = delete;
    CSrcTemplateDef &operator=(const CSrcTemplateDef &) = delete;

    QString name, category, subcategory, description;
    QString title, bibliography, footnote, shortFootnote;

    // Appends the field (taken from the pointer on success). False when it is
    // null or already here; with makeUnique a clashing name or code is
    // renamed "Name (2)", "Name (3)", ... and false when none is free.
    bool AddField(std::unique_ptr<CSrcTemplateDefField> &field, bool makeUnique);
    CSrcTemplateDefField *FindFieldByCode(const QString &code) const;
    CSrcTemplateDefField *FindFieldByName(const QString &name) const;
    void DeleteField(CSrcTemplateDefField *field);
    int GetFieldIndex(const CSrcTemplateDefField *field) const;
    int FieldCount() const { return int(m_fields.size()); }
    CSrcTemplateDefField *Field(int index) const { return m_fields[std::size_t(index)].get(); }
    // Puts the fields in the order given (the same fields, reordered).
    void ReorderFields(const std::vector<CSrcTemplateDefField *> &order);

    // Copies the eight texts and every field; owner and project state stay.
    bool CopyFrom(const CSrcTemplateDef &other);
    void Clear();
    // "Name (Category/Subcategory)".
    QString GetDisplayName() const;
    QString GetCollectionName() const;
    CSrcTemplateCollection *GetOwner() const { return m_owner; }
    // 1 used (a record matches exactly), 2 mod (one differs), 3 not in the
    // project; cached until ResetProjectState.
    int GetProjectState();
    void ResetProjectState() { m_projectState = 0; }

    SrtDefinition ToRecordDefinition() const;

private:
    friend class CSrcTemplateCollection;
    CSrcTemplateCollection *m_owner = nullptr;   // not owned
    std::vector<std::unique_ptr<CSrcTemplateDefField>> m_fields;
    int m_projectState = 0;
};

class CSrcTemplateCollection
{
public:
    CSrcTemplateCollection(const QString &collectionName, bool isCustom) : name(collectionName), custom(isCustom) {}

    QString name;   // the file name without folder and extension
    QString description;
    QString copyright;
    bool custom = false;

    // Appends the file's definitions; false when the file cannot be read, is
    // no well-formed XML or is nested more than 32 elements deep (nothing is
    // appended then); readError then says why, naming the file.
    bool Read(const QString &path);
    // Reads from text (the file's content); on failure readError says why
    // ("its elements are nested more than 32 levels deep").
    bool ReadText(const QString &text);
    QString readError;
    // Writes the file of a custom collection (name + ".qkst" in the custom
    // folder) through a temporary file that replaces the old one in one step.
    // An empty collection deletes its file. False, after a message, when the
    // file could not be written: the old file is kept.
    bool Write();
    // The file's text, sorted (CR LF line ends, no byte-order mark).
    QString ToText();
    QString FilePath() const;

    CSrcTemplateDef *AppendDef(std::unique_ptr<CSrcTemplateDef> def);
    // Unlinks the definition and hands it back (owner cleared).
    std::unique_ptr<CSrcTemplateDef> RemoveDef(CSrcTemplateDef *def);
    CSrcTemplateDef *FindDef(const CSrcTemplateDef &like) const;
    CSrcTemplateDef *FindDefByName(const QString &defName) const;
    // Stable sort by category, subcategory, name (case ignored).
    void SortDefs();
    void DeleteAllDefs() { m_defs.clear(); }
    int DefCount() const { return int(m_defs.size()); }
    CSrcTemplateDef *Def(int index) const { return m_defs[std::size_t(index)].get(); }

private:
    std::vector<std::unique_ptr<CSrcTemplateDef>> m_defs;
};

using SrcTemplateCollections = std::vector<std::unique_ptr<CSrcTemplateCollection>>;

// Whether the file reads as a source template collection; *why otherwise
// ("The source template collection "<path>" was not read: ..."). Installing
// a collection checks it before copying it in.
bool CheckSrcTemplateFile(const QString &path, QString *why);

// The two folders (with a trailing "/"): app folder 24 "Source
// Templates/Standard" and 25 "Source Templates/Custom"; the application sets
// them at start-up, tests set their own.
void SetSrcTemplateFolders(const QString &standardFolder, const QString &customFolder);
QString SrcTemplateFolder(bool custom);

// Loads the standard collections, then the custom ones, each alphabetically;
// a custom collection whose name clashes with one loaded is renamed
// "Name (2)" (or the next free number) and written under the new name.
SrcTemplateCollections LoadSrcTemplateCollections();

// One Template element's content: the reader is on the element's start and
// ends on its end.
bool ReadTemplateDefinition(CSrcTemplateDef &def, QXmlStreamReader &xml);
// Appends the element (with its "<Template>" and "</Template>" lines).
bool WriteTemplateDefinition(const CSrcTemplateDef &def, QString &out);

// Adds every definition of the named collection to the project in one undo
// step (224); true only when every one became a new record.
bool AddEssentialsCollection(const QString &name, bool custom);

// Type names of the file ("Text" ... "URL"); -1 and others are "Text".
QString SrcTemplateTypeName(int type);
int SrcTemplateTypeFromName(const QString &text);
