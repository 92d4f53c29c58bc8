#include "model/facts/facttype.h"

#include <QRegularExpression>
#include <QSet>

#include "core/profile.h"
#include "model/schema/customtypes.h"
#include "model/facts/factset.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"

namespace {

// Read sizes of the fact type reader (characters, terminating zero included).
constexpr int kValueBuffer = 1000;
// The custom tag is built in a buffer of 103 characters.
constexpr int kCustomTagChars = 102;

const QString kAutoNoteKey = QStringLiteral("Auto Note");
const QString kRoleSuffix = QStringLiteral("-ROLE");

struct TimeFrameRow {
    const char *keyword;
    const char *name;
};
constexpr TimeFrameRow kTimeFrames[] = {
    {"NONE", "None"},
    {"PRE-BIRTH", "Pre-Birth"},
    {"BIRTH", "Birth"},
    {"SOON-AFTER-BIRTH", "Shortly After Birth"},
    {"LIFE", "Life"},
    {"MARRIAGE", "Marriage"},
    {"POST-MARRIAGE", "Post-Marriage"},
    {"DEATH", "Death"},
    {"POST-DEATH", "Post-Death"},
};
constexpr int kTimeFrameCount = int(sizeof(kTimeFrames) / sizeof(kTimeFrames[0]));

struct FieldKey {
    quint32 bit;
    const char *key;
};
constexpr FieldKey kFieldKeys[] = {
    {kFactFieldDate, "Field Date"},   {kFactFieldAge, "Field Age"},
    {kFactFieldPlace, "Field Place"}, {kFactFieldAddress, "Field Address"},
    {kFactFieldNote, "Field Note"},
};

QString ReadValue(const QString &file, const QString &section, const char *key)
{
    return UtGetProfileStringBuf(nullptr, file, section, QLatin1String(key), QString(), kValueBuffer);
}

bool StartsWithYes(const QString &v)
{
    return !v.isEmpty() && (v.at(0) == QLatin1Char('Y') || v.at(0) == QLatin1Char('y'));
}

// Facts listed in the fast-add menu unless their file says otherwise.
bool FastAddByDefault(const QString &tag, bool family)
{
    if (family)
        return tag == QLatin1String("MARR");
    static const char *const kTags[] = {"BIRT", "DEAT", "OCCU", "BURI", "BAPM", "RESI", "CENS"};
    for (const char *t : kTags) {
        if (tag == QLatin1String(t))
            return true;
    }
    return false;
}

// Writes a value unless the file already holds it, so that saving an unchanged
// fact type leaves its file byte for byte as it was (and costs no rewrite).
bool WriteIfChanged(const QString &file, const QString &section, const QString &key,
                    const QString &value)
{
    static const QString kMissing = QStringLiteral("\x01<missing>");
    if (UtGetProfileString(nullptr, file, section, key, kMissing) == value)
        return true;
    return UtWriteProfileString(nullptr, file, section, key, value);
}

QString NormaliseBreaksToLf(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out.append(QLatin1Char('\n'));
            // CR LF and LF CR are one break.
            if (i + 1 < text.size() && text.at(i + 1) != c
                && (text.at(i + 1) == QLatin1Char('\r') || text.at(i + 1) == QLatin1Char('\n')))
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace

// --- free functions ---------------------------------------------------------------------

int ParseTimeFrame(const QString &text, int defaultValue)
{
    for (int i = 0; i < kTimeFrameCount; ++i) {
        if (text == QLatin1String(kTimeFrames[i].keyword))
            return i;
    }
    return defaultValue;
}

QString GetTimeFrameKeyword(int timeFrame)
{
    if (timeFrame < 0 || timeFrame >= kTimeFrameCount)
        timeFrame = kTimeFrameLife;
    return QLatin1String(kTimeFrames[timeFrame].keyword);
}

QString GetTimeFrameName(int timeFrame)
{
    if (timeFrame < 1 || timeFrame >= kTimeFrameCount)
        return QString();
    return QLatin1String(kTimeFrames[timeFrame].name);
}

QString GetTimeFrameComboName(int timeFrame)
{
    return timeFrame == kTimeFrameNone ? QStringLiteral("None") : GetTimeFrameName(timeFrame);
}

QString MakeCustomFactTag(const QString &name, bool attribute)
{
    const QString prefix = attribute ? QStringLiteral("_ATTR-") : QStringLiteral("EVEN-");
    return prefix + MakeTagSafeName(name, kCustomTagChars - int(prefix.size()));
}

namespace {

class CBuiltInFactTemplates final : public CFactTemplateDefaultsSink
{
public:
    QString DefaultTemplate(bool family, bool attribute) override
    {
        return GetBuiltInDefaultTemplate(family, attribute);
    }
    QString DefaultWitnessTemplate() override { return GetBuiltInWitnessTemplate(); }
};
CBuiltInFactTemplates g_builtInFactTemplates;
CFactTemplateDefaultsSink *g_factTemplateDefaultsSink = &g_builtInFactTemplates;   // not owned

class CNoFactLanguage final : public CFactLanguageSink
{
public:
    bool LanguageTemplate(const CFactType *, const QString &, int, QString *) override { return false; }
};
CNoFactLanguage g_noFactLanguage;
CFactLanguageSink *g_factLanguageSink = &g_noFactLanguage;   // not owned

} // namespace

void SetFactTemplateDefaultsSink(CFactTemplateDefaultsSink *sink)
{
    g_factTemplateDefaultsSink = sink ? sink : &g_builtInFactTemplates;
}

CFactTemplateDefaultsSink &GetFactTemplateDefaultsSink()
{
    return *g_factTemplateDefaultsSink;
}

void SetFactLanguageSink(CFactLanguageSink *sink)
{
    g_factLanguageSink = sink ? sink : &g_noFactLanguage;
}

CFactLanguageSink &GetFactLanguageSink()
{
    return *g_factLanguageSink;
}

QString GetBuiltInDefaultTemplate(bool family, bool attribute)
{
    if (!family) {
        return attribute ? QStringLiteral("{individual's} {label} was <'{value}'> {date} {place} {age}")
                         : QStringLiteral("{individual} experienced {label} {date} {place} {age}");
    }
    return attribute ? QStringLiteral("{couple} had <'{value}'> as {label} {date} {place} {their ages}")
                     : QStringLiteral("{couple} experienced {label} {date} {place} {their ages}");
}

QString GetBuiltInWitnessTemplate()
{
    return QStringLiteral("{individual} was a {role name} at {label} of {principal} {date} {place}");
}

// --- CFactType --------------------------------------------------------------------------

CFactType::CFactType(CFactSet *set, bool standard, const QString &tag, bool family, bool attribute)
    : m_set(set), m_family(family), m_attribute(attribute), m_standard(standard), m_tag(tag)
{
}

CFactType::~CFactType() = default;

QString CFactType::GetSectionName(bool bare) const
{
    QString id = m_tag + QLatin1Char('-') + (m_family ? QLatin1Char('F') : QLatin1Char('I'))
                 + (m_attribute ? QLatin1Char('A') : QLatin1Char('E'));
    return bare ? id : QStringLiteral("FCT-") + id;
}

bool CFactType::HasOwnCustomTag() const
{
    return m_tag == MakeCustomFactTag(m_name, m_attribute);
}

void CFactType::SetAutoNote(const QString &v)
{
    m_autoNote = NormaliseBreaksToLf(v);
}

void CFactType::SetFieldRequired(quint32 field, bool on)
{
    if (on)
        m_requiredFields |= (field & kFactFieldAll);
    else
        m_requiredFields &= ~field;
}

CTypeNode *CFactType::GetTypeNode() const
{
    if (m_typeNode)
        return m_typeNode;
    CSchema &schema = CSchema::Global();
    CTypeNode *rec = m_family ? schema.FamilyType() : schema.IndividualType();
    if (!rec)
        return nullptr;
    const quint32 flag = m_attribute ? CTypeNode::FlagAttribute : CTypeNode::FlagEvent;
    for (CTypeNode *c = rec->FirstChildType(); c; c = c->NextSibling()) {
        if (c->HasFlag(flag) && c->Tag().compare(m_tag, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

void CFactType::Load(const QString &file, const QString &section, bool keepName,
                     const QString &fallbackFile)
{
    if (!keepName)
        m_name = ReadValue(file, section, "Name");
    m_template = ReadValue(file, section, "Template");
    m_summaryTemplate = ReadValue(file, section, "Event Tab");
    m_recordsTemplate = ReadValue(file, section, "Rec Win");
    m_label = ReadValue(file, section, "Label");
    m_abbreviation = ReadValue(file, section, "Abbr");
    UtGetProfileText(nullptr, file, section, kAutoNoteKey, &m_autoNote, true);

    const QString tf = ReadValue(file, section, "Timeframe");
    if (!fallbackFile.isEmpty()) {
        m_timeFrame = ParseTimeFrame(tf, -1);
        if (m_timeFrame == -1)
            m_timeFrame = ParseTimeFrame(ReadValue(fallbackFile, section, "Timeframe"), kTimeFrameLife);
    } else {
        m_timeFrame = ParseTimeFrame(tf, kTimeFrameLife);
    }

    m_requiredFields = 0;
    for (const FieldKey &f : kFieldKeys) {
        const QString key = QLatin1String(f.key);
        const int v = UtGetProfileInt(nullptr, file, section, key, 2);
        bool on;
        if (v == 0 || v == 1)
            on = v == 1;
        else if (!fallbackFile.isEmpty())
            on = UtGetProfileBool(nullptr, fallbackFile, section, key, true);
        else
            on = true;
        if (on)
            m_requiredFields |= f.bit;
    }

    const QString fastDefault = FastAddByDefault(m_tag, m_family) ? QStringLiteral("Y")
                                                                   : QStringLiteral("N");
    m_fastAdd = StartsWithYes(UtGetProfileStringBuf(nullptr, file, section,
                                                    QStringLiteral("Fast-Add Menu"), fastDefault,
                                                    kValueBuffer));
    m_hidden = StartsWithYes(UtGetProfileStringBuf(nullptr, file, section, QStringLiteral("Hidden"),
                                                   QStringLiteral("N"), kValueBuffer));
    LoadRoles(file, section);
}

void CFactType::LoadRoles(const QString &file, const QString &section)
{
    FreeRoles();
    const QString roleSection = section + kRoleSuffix;
    const int n = UtGetProfileCount(nullptr, file, roleSection, QStringLiteral("Roles"), 0);
    for (int i = 1; i <= n; ++i) {
        const QString key = QStringLiteral("Role%1").arg(i);
        const QString name = UtGetProfileStringBuf(nullptr, file, roleSection, key, QString(), kValueBuffer);
        if (name.isEmpty())
            continue;
        auto read = [&](const char *suffix) {
            return UtGetProfileStringBuf(nullptr, file, roleSection, key + QLatin1String(suffix),
                                         QString(), kValueBuffer);
        };
        AppendRole(std::make_unique<CFactRole>(name, read("-Verb"), read("-Sentence"),
                                               read("-Fact Tab")));
    }
}

bool CFactType::SaveRoles(const QString &file, const QString &section) const
{
    const QString roleSection = section + kRoleSuffix;
    QStringList keys, values;
    keys << QStringLiteral("Roles");
    values << QString();
    int n = 0;
    for (const auto &r : m_roles) {
        if (r->name.isEmpty())
            continue;
        ++n;
        const QString key = QStringLiteral("Role%1").arg(n);
        keys << key << key + QStringLiteral("-Verb") << key + QStringLiteral("-Sentence")
             << key + QStringLiteral("-Fact Tab");
        values << r->name << r->pastTense << r->sentence << r->summary;
    }
    values[0] = QString::number(n);

    // An unchanged role section is left alone; otherwise it is written afresh,
    // so that no key of an older, longer role list survives.
    const QStringList present = UtGetProfileKeyNames(file, roleSection);
    bool same = present.size() == keys.size();
    for (int i = 0; same && i < keys.size(); ++i) {
        same = present.at(i).compare(keys.at(i), Qt::CaseInsensitive) == 0
               && UtGetProfileString(nullptr, file, roleSection, keys.at(i), QString()) == values.at(i);
    }
    if (same)
        return true;
    UtDeleteProfileSection(nullptr, file, roleSection);
    bool ok = true;
    for (int i = 0; i < keys.size(); ++i)
        ok = UtWriteProfileString(nullptr, file, roleSection, keys.at(i), values.at(i)) && ok;
    return ok;
}

bool CFactType::Save() const
{
    if (!m_set)
        return false;
    const QString file = m_set->GetFilePath();
    if (file.isEmpty())
        return false;
    return SaveTo(file);
}

bool CFactType::SaveTo(const QString &file) const
{
    const QString section = GetSectionName(false);
    bool ok = true;
    auto put = [&](const char *key, const QString &value) {
        ok = WriteIfChanged(file, section, QLatin1String(key), value) && ok;
    };
    put("Name", m_name);
    put("Template", m_template);
    put("Event Tab", m_summaryTemplate);
    put("Rec Win", m_recordsTemplate);
    put("Label", m_label);
    put("Abbr", m_abbreviation);

    QString storedNote;
    UtGetProfileText(nullptr, file, section, kAutoNoteKey, &storedNote, true);
    const bool notePresent = !UtGetProfileKeyNames(file, QStringLiteral("Text-%1-%2").arg(section, kAutoNoteKey)).isEmpty();
    if (!notePresent || storedNote != m_autoNote)
        ok = UtWriteProfileText(nullptr, file, section, kAutoNoteKey, m_autoNote) && ok;

    put("Timeframe", GetTimeFrameKeyword(m_timeFrame));
    for (const FieldKey &f : kFieldKeys)
        put(f.key, (m_requiredFields & f.bit) ? QStringLiteral("1") : QStringLiteral("0"));
    put("Fast-Add Menu", m_fastAdd ? QStringLiteral("Y") : QStringLiteral("N"));
    put("Hidden", m_hidden ? QStringLiteral("Y") : QStringLiteral("N"));
    ok = SaveRoles(file, section) && ok;
    UtFlushProfile(nullptr, file);
    return ok;
}

void CFactType::DeleteFromFile() const
{
    if (!m_set)
        return;
    const QString file = m_set->GetFilePath();
    if (file.isEmpty())
        return;
    const QString section = GetSectionName(false);
    UtDeleteProfileSection(nullptr, file, section);
    UtDeleteProfileText(nullptr, file, section, kAutoNoteKey);
    UtDeleteProfileSection(nullptr, file, section + kRoleSuffix);
    UtFlushProfile(nullptr, file);
}

void CFactType::InitDefaults()
{
    if (m_standard) {
        Load(GetMasterStandardPath(0), GetSectionName(false), true, QString());
        return;
    }
    m_label = m_name;
    m_abbreviation.clear();
    m_hidden = false;
    m_template = GetFactTemplateDefaultsSink().DefaultTemplate(m_family, m_attribute);
}

void CFactType::CopyFrom(const CFactType &other)
{
    if (&other == this || other.m_name.compare(m_name, Qt::CaseInsensitive) != 0
        || other.m_tag.compare(m_tag, Qt::CaseInsensitive) != 0 || other.m_family != m_family
        || other.m_attribute != m_attribute || other.m_standard != m_standard)
        return;
    FreeRoles();
    m_template = other.m_template;
    m_summaryTemplate = other.m_summaryTemplate;
    m_recordsTemplate = other.m_recordsTemplate;
    m_label = other.m_label;
    m_abbreviation = other.m_abbreviation;
    m_autoNote = other.m_autoNote;
    m_requiredFields = other.m_requiredFields;
    m_timeFrame = other.m_timeFrame;
    for (const auto &r : other.m_roles)
        AddRole(*r);
}

bool CFactType::SetProperties(const QString &label, const QString &abbreviation,
                              const QString &sentence, const QString &autoNote, bool hidden,
                              const QString &summaryTemplate, const QString &recordsTemplate)
{
    const QString note = NormaliseBreaksToLf(autoNote);
    if (label == m_label && abbreviation == m_abbreviation && sentence == m_template
        && note == m_autoNote && hidden == m_hidden && summaryTemplate == m_summaryTemplate
        && recordsTemplate == m_recordsTemplate)
        return true;
    m_label = label;
    m_abbreviation = abbreviation;
    m_template = sentence;
    m_autoNote = note;
    m_hidden = hidden;
    m_summaryTemplate = summaryTemplate;
    m_recordsTemplate = recordsTemplate;
    return Save();
}

bool CFactType::MergeFromMaster(const QString &newMasterFile, const QString &oldMasterFile)
{
    const QString section = GetSectionName(false);
    CFactType n(nullptr, m_standard, m_tag, m_family, m_attribute);
    CFactType p(nullptr, m_standard, m_tag, m_family, m_attribute);
    n.Load(newMasterFile, section, true, QString());
    p.Load(oldMasterFile, section, true, newMasterFile);

    if (m_template.isEmpty() || m_template == p.m_template || n.m_template != p.m_template)
        m_template = n.m_template;
    m_timeFrame = n.m_timeFrame;
    for (const FieldKey &f : kFieldKeys) {
        if ((m_requiredFields & f.bit) == (p.m_requiredFields & f.bit))
            m_requiredFields = (m_requiredFields & ~f.bit) | (n.m_requiredFields & f.bit);
    }
    for (const auto &r : n.m_roles) {
        CFactRole *fr = FindRole(r->name);
        const CFactRole *pr = p.FindRole(r->name);
        if (!fr) {
            if (!pr)
                AddRole(*r);
            continue;
        }
        if (pr) {
            // The user's own wording survives only when the master kept its old one.
            if (fr->pastTense.isEmpty() || fr->pastTense == pr->pastTense || pr->pastTense != r->pastTense)
                fr->pastTense = r->pastTense;
            if (fr->sentence.isEmpty() || fr->sentence == pr->sentence || pr->sentence != r->sentence)
                fr->sentence = r->sentence;
        } else {
            fr->sentence = r->sentence;
        }
    }
    return Save();
}

// --- roles ---

CFactRole *CFactType::AppendRole(std::unique_ptr<CFactRole> role)
{
    CFactRole *raw = role.get();
    m_roles.push_back(std::move(role));
    RelinkRoles();
    return raw;
}

void CFactType::RelinkRoles()
{
    for (size_t i = 0; i < m_roles.size(); ++i)
        m_roles[i]->m_next = i + 1 < m_roles.size() ? m_roles[i + 1].get() : nullptr;
}

CFactRole *CFactType::AddRole(const CFactRole &role)
{
    return AppendRole(std::make_unique<CFactRole>(role.name, role.pastTense, role.sentence, role.summary));
}

CFactRole *CFactType::AddRole(const QString &name, const QString &pastTense, const QString &sentence)
{
    return AppendRole(std::make_unique<CFactRole>(name, pastTense, sentence));
}

CFactRole *CFactType::FindRole(const QString &name) const
{
    for (const auto &r : m_roles) {
        if (r->name.compare(name, Qt::CaseInsensitive) == 0)
            return r.get();
    }
    return nullptr;
}

bool CFactType::MakeAutoNoteTemplate()
{
    if (m_template.trimmed().isEmpty())
        return false;
    // The roles the template's role-holder codes name ({role=X}, {role(single)=X} ...;
    // {other=X} names the holders of every other role, so it tells X's too only
    // for the other roles and does not count as naming X).
    QSet<QString> named;
    bool tellsOthers = false;
    static const QRegularExpression code(QStringLiteral("\\{\\s*(role|other)\\s*(\\(\\s*(single|plural)\\s*\\))?\\s*=([^}]*)\\}"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = code.globalMatch(m_template); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString role = m.captured(4).trimmed().toLower();
        if (m.captured(1).compare(u"other", Qt::CaseInsensitive) == 0)
            tellsOthers = true;
        else
            named.insert(role);
    }
    if (tellsOthers)
        return false;   // the user's own wording already tells every other role
    QString built = m_template;
    bool appended = false;
    while (built.endsWith(u' ') || built.endsWith(u'\t'))
        built.chop(1);
    for (const auto &r : m_roles) {
        const QString name = r->name.trimmed();
        if (name.isEmpty() || name.contains(u'}') || name.contains(u'>') || named.contains(name.toLower()))
            continue;
        named.insert(name.toLower());
        built += QStringLiteral(" <with {role=%1} as %2>").arg(name, name.toLower());
        appended = true;
    }
    if (!appended)
        return false;
    m_template = built;
    return true;
}

bool CFactType::RemoveRole(const CFactRole *role)
{
    for (auto it = m_roles.begin(); it != m_roles.end(); ++it) {
        if (it->get() == role) {
            m_roles.erase(it);
            RelinkRoles();
            return true;
        }
    }
    return false;
}

void CFactType::FreeRoles()
{
    m_roles.clear();
}

QString CFactType::GetRolePastTense(const QString &roleName) const
{
    const CFactRole *r = FindRole(roleName);
    if (r && !r->pastTense.isEmpty())
        return r->pastTense;
    return (r ? r->name : roleName) + QStringLiteral(" at");
}

const QString *CFactType::GetRoleSummaryTemplate(const QString &roleName) const
{
    const CFactRole *r = FindRole(roleName);
    if (!r)
        return nullptr;
    return r->summary.isEmpty() ? &r->sentence : &r->summary;
}

QString CFactType::GetTemplateForLanguage(int language, bool *usedVariant) const
{
    QString out;
    const bool used = GetFactLanguageSink().LanguageTemplate(this, QString(), language, &out) && !out.isEmpty();
    if (usedVariant)
        *usedVariant = used;
    return used ? out : m_template;
}

QString CFactType::GetRoleSentenceForLanguage(const QString &roleName, int language,
                                              bool *usedVariant) const
{
    QString out;
    const bool used = GetFactLanguageSink().LanguageTemplate(this, roleName, language, &out) && !out.isEmpty();
    if (usedVariant)
        *usedVariant = used;
    if (used)
        return out;
    const CFactRole *r = FindRole(roleName);
    return r ? r->sentence : QString();
}

// --- the template-code menu ---

std::vector<CTemplateCodeEntry> CFactType::GetTemplateCodeMenu(bool roleTemplate,
                                                               bool allowFormatting) const
{
    std::vector<CTemplateCodeEntry> m;
    auto item = [&m](const char *text, const char *code, bool enabled = true) {
        m.push_back({CTemplateCodeEntry::Item, QLatin1String(text), QLatin1String(code), enabled});
    };
    auto separator = [&m] { m.push_back({CTemplateCodeEntry::Separator, {}, {}, true}); };
    auto submenu = [&m](const char *title) {
        m.push_back({CTemplateCodeEntry::SubMenuBegin, QLatin1String(title), {}, true});
    };
    auto endSubmenu = [&m] { m.push_back({CTemplateCodeEntry::SubMenuEnd, {}, {}, true}); };
    const bool familyFactTemplate = m_family && !roleTemplate;

    item("Name of Individual (or He/She)", "{individual}");
    item("Name of Individual (or Him/Her)", "{individual/him/her}");
    item("Name of Individual (or His/Her)", "{individual's}");
    item("Him/Her", "{him/her}");
    item("His/Her", "{his/her}");
    if (roleTemplate && !m_family)
        item("Principal", "{principal}");
    if (roleTemplate && m_family)
        item("Principal(s)", "{principals}");
    if (familyFactTemplate) {
        item("Name of Spouse (or Her/Him)", "{spouse/her/him}");
        item("Names of Couple (or They)", "{couple}");
    }
    separator();

    submenu(roleTemplate ? "Role Codes" : "Witness Roles");
    if (roleTemplate)
        item("Role Name", "{role name}");
    item("Role Holders", "{role=____}");
    item("Role Holder (if singular)", "{role(single)=____}");
    item("Role Holders (if plural)", "{role(plural)=____}");
    item("Other Role Holders", "{other=____}");
    item("Other Role Holder (if singular)", "{other(single)=____}");
    item("Other Role Holders (if plural)", "{other(plural)=____}");
    endSubmenu();
    if (allowFormatting) {
        submenu("Formatting Codes");
        item("New Line", "<br>");
        item("New Paragraph", "<para>");
        endSubmenu();
    }
    separator();

    item("Date", "{date}");
    if (!familyFactTemplate) {
        item("Age", "{age}");
        item("Age Range", "{age range}");
    } else {
        item("Their Ages", "{their ages}");
        item("Their Age Ranges", "{their age ranges}");
    }
    item("Place (with prefix 'in')", "{place}");
    item("Place (with no prefix)", "{_place}");
    item("Address", "{address}");
    item("Cause", "{cause}");
    item("Note", "{note}");
    separator();
    item("Fact Label (e.g. 'Occupation')", "{label}");
    item("Fact Value (e.g. 'Accountant')", "{value}", m_attribute);
    item("Fact Value (with a/an prefix)", "{a/an value}", m_attribute);
    item("Abbreviation", "{abbr}");
    if (m_tag == QLatin1String("NCHI")) {
        separator();
        item("'Child' or 'Children'", "{'children'}");
    } else if (m_tag == QLatin1String("NMR")) {
        separator();
        item("'Spouse' or 'Spouses'", "{'spouses'}");
    }
    separator();
    m.push_back({CTemplateCodeEntry::DataReference, QStringLiteral("Data Reference..."), {}, true});
    separator();
    m.push_back({CTemplateCodeEntry::Help, QStringLiteral("How to Use Advanced Features..."), {}, true});
    return m;
}
