#pragma once

// CFactType: the definition of one kind of event or attribute (birth, marriage,
// occupation, a user's own fact) as a fact set file holds it: tag, name, label,
// sentence and listing templates, automatic note, required fields, time frame
// in a life, witness roles and two display settings.
//
// A fact type is identified by its tag, individual or family, and event or
// attribute together ("BIRT-IE", "MARR-FE", "OCCU-IA"); it is one section
// ("FCT-" + identifier) of its set's file. Owned by its CFactSet (model/factset.h);
// a fact type without a set is a temporary one (the upgrade merge). Every change
// made through the editing operations is written to the file at once.
//
// UI thread only.

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class CFactSet;
class CFactType;
class CTypeNode;

// Time frames of a fact in a life; the values are stored in files as keywords.
enum FactTimeFrame : int {
    kTimeFrameNone = 0,
    kTimeFramePreBirth = 1,
    kTimeFrameBirth = 2,
    kTimeFrameSoonAfterBirth = 3,
    kTimeFrameLife = 4,
    kTimeFrameMarriage = 5,
    kTimeFramePostMarriage = 6,
    kTimeFrameDeath = 7,
    kTimeFramePostDeath = 8,
};

// Required-field flags ("Field Date" ... "Field Note").
enum FactField : quint32 {
    kFactFieldDate = 0x1,
    kFactFieldAge = 0x2,
    kFactFieldPlace = 0x4,
    kFactFieldAddress = 0x8,
    kFactFieldNote = 0x10,
    kFactFieldAll = 0x1F,
};

// The keyword whose whole text equals the given text (case matters) gives its
// value; anything else gives the default.
int ParseTimeFrame(const QString &text, int defaultValue);
// File keyword of a time frame; values outside 0-8 give "LIFE".
QString GetTimeFrameKeyword(int timeFrame);
// Display name of 1-8 ("Pre-Birth" ... "Post-Death"); empty otherwise.
QString GetTimeFrameName(int timeFrame);
// Display name for combo boxes: "None" for 0, else GetTimeFrameName.
QString GetTimeFrameComboName(int timeFrame);

// Tag of a custom fact made from its name: "EVEN-" (events) or "_ATTR-"
// (attributes) and the name upper-cased, A-Z and 0-9 kept, blanks as "_",
// other characters dropped, the whole cut to 102 characters.
QString MakeCustomFactTag(const QString &name, bool attribute);

// One witness role of a fact type. Identified by its name without regard to case.
class CFactRole
{
public:
    CFactRole() = default;
    CFactRole(const QString &name, const QString &pastTense, const QString &sentence,
              const QString &summary = QString())
        : name(name), pastTense(pastTense), sentence(sentence), summary(summary)
    {
    }

    QString name;
    QString pastTense;   // phrase of the Facts tab ("-Verb")
    QString sentence;    // role sentence template ("-Sentence")
    QString summary;     // role summary template ("-Fact Tab"); empty = not used

    // Next role of the same fact type, in order (not owned).
    CFactRole *Next() const { return m_next; }

private:
    friend class CFactType;
    CFactRole *m_next = nullptr;
};

// The preferences' default templates of new fact types; registered by the
// application. The default answers the built-in defaults below.
class CFactTemplateDefaultsSink
{
public:
    virtual ~CFactTemplateDefaultsSink() = default;
    // Preference default template of a new custom fact type of the kind.
    virtual QString DefaultTemplate(bool family, bool attribute) = 0;
    // Preference default witness sentence ("Narr Report Default Witness Template").
    virtual QString DefaultWitnessTemplate() = 0;
};
void SetFactTemplateDefaultsSink(CFactTemplateDefaultsSink *sink);   // not owned; null resets to the default
CFactTemplateDefaultsSink &GetFactTemplateDefaultsSink();             // never null

// Language variants of the templates; registered by the language engine. The
// default has none (the fact type's own templates are used).
class CFactLanguageSink
{
public:
    virtual ~CFactLanguageSink() = default;
    // Language variant of a fact type's sentence template (or of a role's when
    // role is not empty); true with text in *out when the language has one.
    virtual bool LanguageTemplate(const CFactType *factType, const QString &role, int language, QString *out) = 0;
};
void SetFactLanguageSink(CFactLanguageSink *sink);   // not owned; null resets to the default
CFactLanguageSink &GetFactLanguageSink();             // never null

// Built-in defaults of the preferences above.
QString GetBuiltInDefaultTemplate(bool family, bool attribute);
QString GetBuiltInWitnessTemplate();

// One entry of the template-code menu (see GetTemplateCodeMenu).
struct CTemplateCodeEntry {
    enum Kind { Item, Separator, SubMenuBegin, SubMenuEnd, DataReference, Help };
    Kind kind = Item;
    QString text;     // menu text (submenu title for SubMenuBegin)
    QString code;     // text inserted; empty for separators, submenus, data reference, help
    bool enabled = true;
};

class CFactType
{
public:
    CFactType(CFactSet *set, bool standard, const QString &tag, bool family, bool attribute);
    ~CFactType();
    Q_DISABLE_COPY_MOVE(CFactType)

    // --- identity ---
    CFactSet *Set() const { return m_set; }                 // not owned; null for a temporary
    CFactType *Next() const { return m_next; }              // next of the same set (not owned)
    bool IsFamily() const { return m_family; }
    bool IsAttribute() const { return m_attribute; }
    bool IsStandard() const { return m_standard; }
    const QString &Tag() const { return m_tag; }
    // "BIRT-IE"; with the "FCT-" prefix unless bare (the file section name).
    QString GetSectionName(bool bare = false) const;
    void GetSectionName(QString *out, bool bare) const { *out = GetSectionName(bare); }
    QString GetKey(bool bare = false) const { return GetSectionName(bare); }
    QString Identifier() const { return GetSectionName(true); }
    // True when the tag equals, exactly, the custom tag made from the name.
    bool HasOwnCustomTag() const;

    // --- properties ---
    const QString &Name() const { return m_name; }
    const QString &Template() const { return m_template; }
    const QString &SummaryTemplate() const { return m_summaryTemplate; }
    const QString &RecordsTemplate() const { return m_recordsTemplate; }
    const QString &Label() const { return m_label; }
    const QString &Abbreviation() const { return m_abbreviation; }
    const QString &AutoNote() const { return m_autoNote; }        // LF line breaks
    quint32 RequiredFields() const { return m_requiredFields; }
    bool IsFieldRequired(quint32 field) const { return (m_requiredFields & field) != 0; }
    int TimeFrame() const { return m_timeFrame; }
    bool IsFastAdd() const { return m_fastAdd; }
    bool IsHidden() const { return m_hidden; }

    // Plain setters (memory only; Save writes).
    void SetName(const QString &v) { m_name = v; }
    void SetTemplate(const QString &v) { m_template = v; }
    void SetSummaryTemplate(const QString &v) { m_summaryTemplate = v; }
    void SetRecordsTemplate(const QString &v) { m_recordsTemplate = v; }
    void SetLabel(const QString &v) { m_label = v; }
    void SetAbbreviation(const QString &v) { m_abbreviation = v; }
    void SetAutoNote(const QString &v);
    void SetRequiredFields(quint32 fields) { m_requiredFields = fields & kFactFieldAll; }
    void SetFieldRequired(quint32 field, bool on);
    void SetTimeFrame(int v) { m_timeFrame = v; }
    void SetFastAdd(bool v) { m_fastAdd = v; }
    void SetHidden(bool v) { m_hidden = v; }

    // --- schema binding ---
    // The bound schema type (not owned), or null until bound.
    CTypeNode *BoundTypeNode() const { return m_typeNode; }
    void SetTypeNode(CTypeNode *type) { m_typeNode = type; }
    // The bound type; when none, the first fact child of the individual (family)
    // record type of the global schema with the same fact flag and tag (any case).
    // The result is not stored.
    CTypeNode *GetTypeNode() const;

    // --- file ---
    // Reads every property from section of file; keepName leaves the name;
    // fallbackFile (may be empty) supplies the time frame and required fields
    // that file lacks.
    void Load(const QString &file, const QString &section, bool keepName,
              const QString &fallbackFile);
    void LoadRoles(const QString &file, const QString &section);
    bool SaveRoles(const QString &file, const QString &section) const;
    // Writes the fact type and its roles to its set's file; false, writing
    // nothing, without a set or file.
    bool Save() const;
    bool SaveDefinition() const { return Save(); }
    // Writes to the given file (the set's file, or a tool's output).
    bool SaveTo(const QString &file) const;
    // Removes the section, its note text and its role section from the set's file.
    void DeleteFromFile() const;
    // Initial properties of a new fact type (see the .cpp).
    void InitDefaults();
    // Copies the properties of a fact type of the same name, tag and kind.
    void CopyFrom(const CFactType &other);
    // Assigns the seven and saves when any differs; false when saving failed.
    bool SetProperties(const QString &label, const QString &abbreviation, const QString &sentence,
                       const QString &autoNote, bool hidden, const QString &summaryTemplate,
                       const QString &recordsTemplate);
    // Upgrade merge with the new and the previous master file; Save's result.
    bool MergeFromMaster(const QString &newMasterFile, const QString &oldMasterFile);

    // --- roles ---
    CFactRole *FirstRole() const { return m_roles.empty() ? nullptr : m_roles.front().get(); }
    int RoleCount() const { return int(m_roles.size()); }
    CFactRole *RoleAt(int i) const { return m_roles.at(size_t(i)).get(); }
    CFactRole *AddRole(const CFactRole &role);
    CFactRole *AddRole(const QString &name, const QString &pastTense, const QString &sentence);
    CFactRole *FindRole(const QString &name) const;
    // Removes and frees a role; false when it is not one of this fact type's.
    bool RemoveRole(const CFactRole *role);
    void FreeRoles();
    // Builds the sentence template again after roles were added: each role
    // that no role-holder code of the template names gets an optional
    // clause "<with {role=Name} as name>" at the end, so that the role's
    // holders are told in the fact's sentence. An empty template (the fact
    // is not told) and roles already named stay as they are. True when the
    // template changed; the caller saves.
    bool MakeAutoNoteTemplate();
    // The role's past tense, else the name (or the given text) followed by " at".
    QString GetRolePastTense(const QString &roleName) const;
    QString GetRoleLabel(const QString &roleName) const { return GetRolePastTense(roleName); }
    // The role's summary template, else its sentence template; null when no such role.
    const QString *GetRoleSummaryTemplate(const QString &roleName) const;

    // --- language variants ---
    QString GetTemplateForLanguage(int language, bool *usedVariant) const;
    QString GetRoleSentenceForLanguage(const QString &roleName, int language,
                                       bool *usedVariant) const;

    // --- finding (across all loaded fact sets, model/factset.h) ---
    // First fact type of that tag (any case) and kind that is not hidden; when
    // every match is hidden, the first match.
    static CFactType *Find(const QString &tag, bool family, bool attribute);

    // --- the template-code menu ---
    // The entries of the "Insert Code" menu for a fact template or a role
    // template of this fact type, in menu order (the UI builds the menu).
    std::vector<CTemplateCodeEntry> GetTemplateCodeMenu(bool roleTemplate,
                                                        bool allowFormatting) const;

private:
    friend class CFactSet;
    CFactRole *AppendRole(std::unique_ptr<CFactRole> role);
    void RelinkRoles();

    CFactSet *m_set = nullptr;        // not owned
    CFactType *m_next = nullptr;      // not owned (the set owns its fact types)
    bool m_family = false;
    bool m_attribute = false;
    bool m_standard = false;
    bool m_hidden = false;
    QString m_name;
    QString m_tag;
    QString m_template;
    QString m_summaryTemplate;
    QString m_recordsTemplate;
    QString m_label;
    QString m_abbreviation;
    QString m_autoNote;
    quint32 m_requiredFields = kFactFieldAll;
    int m_timeFrame = kTimeFrameLife;
    bool m_fastAdd = false;
    std::vector<std::unique_ptr<CFactRole>> m_roles;   // owned, in order
    CTypeNode *m_typeNode = nullptr;                    // not owned
};
