#include "language/engine/qklanguage.h"
#include "model/schema/schematypeids.h"

#include "language/engine/langpackscript.h"
#include "language/engine/langphrases.h"
#include "language/packs/langfiles.h"

#include "core/profile.h"
#include "core/startup.h"
#include "core/utformat.h"
#include "model/facts/factsentence.h"
#include "model/facts/facttype.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"
#include "model/records/indrec.h"
#include "model/records/recordlanguage.h"
#include "model/records/witnesslinknode.h"
#include "model/values/agevalue.h"
#include "model/values/enumnode.h"
#include "model/values/namenode.h"
#include "prefs/prefvalues.h"
#include "query/qklanguagetext.h"
#include "report/engine/rptlanguage.h"
#include "report/options/rptsettings.h"
#include "richtext/kwtwriters.h"

#include <QFileInfo>
#include <QSet>

namespace {

CLangPackScriptFactory g_defaultScriptFactory;
CLangPackScriptFactory *g_scriptFactory = nullptr;

CQkLanguage *g_currentLanguage = nullptr;

ColorRef LangRgb(const int c[3]) { return Rgb(c[0], c[1], c[2]); }

} // namespace

void SetLangPackScriptFactory(CLangPackScriptFactory *factory) { g_scriptFactory = factory; }
CLangPackScriptFactory &GetLangPackScriptFactory()
{
    return g_scriptFactory ? *g_scriptFactory : g_defaultScriptFactory;
}

const CQkLangRole *CQkLangFact::FindRole(const QString &name) const
{
    for (const CQkLangRole &role : roles) {
        if (role.name == name)
            return &role;
    }
    return nullptr;
}

// ---- life cycle ----

CQkLanguage *CQkLanguage::Create(const QString &code, const Marks &marks, bool showError)
{
    QString why;
    const QString folder = LangInstalledPackFolder(code, &why);
    if (folder.isEmpty()) {
        // An id that is no plain pack name (one naming a place elsewhere)
        // is refused aloud; a pack that is simply not installed stays quiet
        // as before: the texts come out untranslated.
        // Said once an id: one diagram asks for its engine more than once.
        static QSet<QString> refused;
        if (showError && !GetLangHostSink().LanguagePacksFolder().isEmpty() && LangPackFolder(code).isEmpty() &&
            !refused.contains(code)) {
            refused.insert(code);
            UtCoreMessageBox(why, QString(), kMbOk);
        }
        return nullptr;
    }
    auto *engine = new CQkLanguage;
    engine->m_code = code;
    engine->m_folder = folder;
    engine->m_langMainPath = folder + QStringLiteral("/lang_main.qka");
    engine->m_langFactsPath = folder + QStringLiteral("/lang_facts.qkf");
    engine->m_marks = marks;
    // The pack for the project's own language (or a variant of it) has
    // nothing to translate in the project's texts.
    const QString projectCode = GetLangHostSink().ProjectLanguageCode();
    engine->m_inactive = !projectCode.isEmpty() &&
                         code.left(3).compare(projectCode.left(3), Qt::CaseInsensitive) == 0 &&
                         code.size() >= 3;
    engine->LoadScript(showError);
    engine->LangPackBegin();
    return engine;
}

CQkLanguage::~CQkLanguage() = default;

void CQkLanguage::LoadScript(bool showError)
{
    if (!QFileInfo::exists(m_folder + QStringLiteral("/lang.qk_lua")))
        return;
    try {
        m_script.reset(GetLangPackScriptFactory().Load(this, m_folder, QStringLiteral("lang.qk_lua")));
    } catch (...) {
        m_script.reset();
    }
    m_scriptFailed = !m_script;
    if (!m_script && showError)
        UtCoreMessageBox(QStringLiteral("Error: language pack plugin failed to load"), QString(), kMbOk);
}

void CQkLanguage::LangPackBegin()
{
    if (m_script)
        m_script->LangPackBegin(m_inactive);
}

void CQkLanguage::LangPackEnd()
{
    try {
        if (m_script)
            m_script->LangPackEnd();
    } catch (...) {
    }
}

// ---- options and marks ----

bool CQkLanguage::IsOptionOn(int kind) const
{
    switch (kind) {
    case 1: return !m_inactive && m_marks.notesEtc;
    case 2: return !m_inactive && m_marks.sentenceOverride;
    case 3: return !m_inactive && m_marks.attr;
    case 4: return m_marks.factLangVar;
    default: return false;
    }
}

void CQkLanguage::HighlightText(QString &text, int kind) const
{
    if (m_inactive)
        return;
    if (kind == 1 && m_marks.notesEtc)
        KwtWrapDefaultHighlight(text, LangRgb(LangColour::kNotesEtc));
    else if (kind == 2 && m_marks.sentenceOverride)
        KwtWrapDefaultHighlight(text, LangRgb(LangColour::kSentenceOverride));
    else if (kind == 3 && m_marks.attr)
        KwtWrapDefaultHighlight(text, LangRgb(LangColour::kAttributeValue));
}

void CQkLanguage::Mark(QString &text, const int colour[3]) const
{
    if (m_noMarks)
        return;
    KwtMarkHighlight(text, LangRgb(colour));
}

// ---- program texts ----

void CQkLanguage::NoteUntranslated(const QString &text, QStringList &list)
{
    if (!list.contains(text))
        list.append(text);
}

bool CQkLanguage::TranslateMiscText(QString &text, int context, bool mark)
{
    if (text.isEmpty())
        return true;
    if (text.size() == 1 && QStringLiteral("\"()[]{}").contains(text[0]))
        return true;
    if (!m_script)
        return true;
    QString copy = text;
    const bool leadingBlank = copy.startsWith(u' ');
    const bool trailingBlank = copy.size() > 1 && copy.endsWith(u' ');
    if (leadingBlank || trailingBlank) {
        while (copy.startsWith(u' '))
            copy.remove(0, 1);
        while (copy.endsWith(u' '))
            copy.chop(1);
    }
    bool colon = false;
    if (copy.endsWith(u':')) {
        copy.chop(1);
        colon = true;
    }
    if (!copy.isEmpty()) {
        if (m_script->GetMiscellaneousText(copy, context) != 0) {
            if (collectUntranslated)
                NoteUntranslated(copy, untranslatedTexts);
            if (mark && m_marks.misc && mode == 0)
                Mark(text, LangColour::kMiscellaneous);
            return false;
        }
    }
    QString result;
    if (leadingBlank)
        result += u' ';
    result += copy;
    if (colon)
        result += u':';
    if (trailingBlank)
        result += u' ';
    text = result;
    return true;
}

static bool LangHasNonDigit(const QString &text)
{
    for (QChar c : text) {
        if (!c.isDigit())
            return true;
    }
    return false;
}

bool CQkLanguage::TranslateAttributeValue(QString &text, int flags, bool mark)
{
    if (m_inactive || !m_script)
        return false;
    bool translated = false;
    const bool answered = m_script->GetAttributeValueText(text, flags, &translated);
    if (translated)
        return true;
    if (answered && m_marks.attr && mode == 0 && mark && LangHasNonDigit(text))
        Mark(text, LangColour::kAttributeValue);
    return false;
}

bool CQkLanguage::TranslateAttributeValue(QString &text, const CDataNode *field, int flags, bool mark)
{
    constexpr int kIndividualType = 3069;
    constexpr int kSexType = 3112;
    if (field) {
        const CRecordNode *record = field->GetOwnerRecord();
        if (record && record->GetTypeId() == kIndividualType) {
            const auto *sex = dynamic_cast<const CEnumNode *>(record->FindChild(kSexType));
            if (sex && !sex->IsEmpty() && sex->GetIndex() == 1)
                flags |= 16;
        }
    }
    return TranslateAttributeValue(text, flags, mark);
}

bool CQkLanguage::TranslateAttributeValueAnySex(QString &text, bool mark)
{
    if (m_inactive || !m_script)
        return false;
    bool translated = false;
    m_script->GetAttributeValueText(text, 0, &translated);
    if (!translated)
        m_script->GetAttributeValueText(text, 16, &translated);
    if (!translated && m_marks.attr && mode == 0 && mark)
        Mark(text, LangColour::kAttributeValue);
    return translated;
}

bool CQkLanguage::TranslatePlaceText(QString &text, int prepKind)
{
    if (!m_script || text.isEmpty())
        return false;
    if (m_inactive && prepKind == 0)
        return false;
    bool changed = false;
    QString place = text;
    if (!m_script->GetPlaceText(place, false, prepKind, nullptr, &changed))
        return false;
    text = place;
    return true;
}

// ---- field values ----

bool CQkLanguage::GetPlaceTextString(const CDataNode &place, bool flag, int prepKind, QString *out, int format)
{
    if (!m_script)
        return false;
    constexpr int kTidyFormat = 38;
    QString text;
    place.GetFieldText(text, 1000, format ? format : kTidyFormat);
    if (text.isEmpty())
        return false;
    bool changed = false;
    if (!m_script->GetPlaceText(text, flag, prepKind, nullptr, &changed))
        return false;
    *out = text.left(999);
    return true;
}

bool CQkLanguage::ValueTextByKind(const CDataNode &field, QString *out, bool mark, int format, bool buffer)
{
    const CTypeNode *type = field.GetFieldType();
    const int kind = type ? type->ValueType() : kVtNone;
    switch (kind) {
    case kVtPlace:
        if (m_inactive && !buffer) {
            // The project's own text, as a name field gives it.
            if (format)
                *out = field.GetTextShared(format);
            else
                field.GetDisplayText(*out);
            return true;
        }
        return GetPlaceTextString(field, false, 0, out, format);
    case kVtDate:
        if (const auto *date = dynamic_cast<const CDateNode *>(&field)) {
            GetDateText(*date, format, false, out);
            return true;
        }
        return false;
    case kVtName:
        if (buffer)
            field.GetFieldText(*out, 1000, format);
        else if (format)
            *out = field.GetTextShared(format);
        else
            field.GetDisplayText(*out);
        return true;
    case kVtComplex:
        if (type->IsFact()) {
            *out = LangFactSummaryText(field, this);
            return !out->isEmpty();
        }
        return false;
    case kVtAge:
        return GetAgeText(2, &field, nullptr, nullptr, true, false, false, out) && !out->isEmpty();
    default:
        Q_UNUSED(mark);
        return false;
    }
}

void CQkLanguage::GetValueText(const CDataNode &field, QString *out, bool mark, bool tryAttribute, int format)
{
    out->clear();
    if (ValueTextByKind(field, out, mark, format, false))
        return;
    // The common tail: the field's own text as a program text, then as an attribute value.
    QString text;
    field.GetDisplayText(text);
    if (m_inactive || text.isEmpty()) {
        *out = text;
        return;
    }
    QString copy = text;
    if (TranslateMiscText(copy, 0, mark && !tryAttribute) || !tryAttribute) {
        *out = copy;
        return;
    }
    copy = text;
    if (!TranslateAttributeValueAnySex(copy, false) && mark && mode == 0)
        Mark(copy, LangColour::kMiscellaneous);
    *out = copy;
}

int CQkLanguage::GetValueTextBuf(const CDataNode &field, QString *out, int size, int format)
{
    out->clear();
    if (size <= 0)
        return 0;
    const bool noMarks = m_noMarks;
    m_noMarks = true;
    try {
        QString text;
        if (!ValueTextByKind(field, &text, false, format, true)) {
            text = field.GetTextShared(format);
            if (!m_inactive && !text.isEmpty()) {
                QString copy = text;
                if (TranslateMiscText(copy, 0, false))
                    text = copy;
                else
                    TranslateAttributeValueAnySex(text, false);
            }
        }
        *out = text.left(size - 1);
    } catch (...) {
        m_noMarks = noMarks;
        throw;
    }
    m_noMarks = noMarks;
    return int(out->size());
}

bool CQkLanguage::GetFactLabel(const CTypeNode &type, QString *out, bool abbreviation)
{
    out->clear();
    if (!type.IsFact())
        return false;
    const CFactType *factType = type.FactType();
    const CQkLangFact *fact = factType ? GetLangFact(factType->GetKey()) : nullptr;
    int defaultKind = -1;
    if (type.IsAttribute() && (type.TypeId() == TypeId::FACT || type.TypeId() == TypeId::FamGenericAttr))
        defaultKind = 6;
    else if (!type.IsAttribute() && type.TypeId() == TypeId::EVEN)
        defaultKind = 5;
    if (defaultKind >= 0) {
        QString text = GetDefaultSentence(defaultKind);
        if (!text.isEmpty()) {
            TranslateMiscText(text, 0, true);
            *out = text;
            return true;
        }
    }
    if (fact)
        *out = abbreviation && !fact->abbreviation.isEmpty() ? fact->abbreviation : fact->label;
    if (out->isEmpty()) {
        *out = factType ? factType->Label() : type.Label();
        if (!out->isEmpty() && m_marks.factLangVar && mode == 0)
            Mark(*out, LangColour::kLanguageVariant);
    }
    return !out->isEmpty();
}

QString LangFieldValueText(const CDataNode &field, CQkLanguage *language)
{
    QString text;
    field.GetText(text);
    if (language)
        language->TranslateAttributeValue(text, &field, 0, false);
    return text;
}

QString LangFactSummaryText(const CDataNode &fact, CQkLanguage *language)
{
    const CTypeNode *type = fact.GetFieldType();
    if (!type)
        return QString();
    QString label;
    if (!language || !language->GetFactLabel(*type, &label, false))
        label = type->FactType() ? type->FactType()->Label() : type->Label();
    QString value;
    fact.GetText(value);
    value = value.trimmed();
    if (!value.isEmpty() && language)
        language->TranslateAttributeValue(value, &fact, 0, false);
    if (value.isEmpty())
        return label;
    if (label.isEmpty())
        return value;
    return label + QStringLiteral(": ") + value;
}

// ---- dates, ages, persons ----

QString LangDateFormatName(int formatKind)
{
    switch (formatKind) {
    case 1: return QStringLiteral("DAY");
    case 2: return QStringLiteral("DAY_OF_WEEK");
    case 3: return QStringLiteral("MONTH_NUMBER");
    case 4: return QStringLiteral("MONTH_NAME");
    case 5: return QStringLiteral("MONTH_AND_DAY");
    case 6: return QStringLiteral("YEAR");
    case 7: return QStringLiteral("LONG");
    case 8: return QStringLiteral("COMPACT");
    case 9: return QStringLiteral("ABBREV");
    case 10: return QStringLiteral("ABBREV2");
    case 11: return QStringLiteral("ABBREV3");
    case 12: return QStringLiteral("ABBREV4");
    case 13: return QStringLiteral("XDATE1");
    case 14: return QStringLiteral("XDATE2");
    case 15: return QStringLiteral("XDATETYPE");
    case 32: return QStringLiteral("AGE_AT");
    case 33: return QStringLiteral("HUSBAND_AGE_AT");
    case 34: return QStringLiteral("WIFE_AGE_AT");
    default: return QString();
    }
}

void CQkLanguage::GetDateText(const CDateNode &date, int formatKind, bool sentence, QString *out)
{
    auto formatted = [&] {
        QString text;
        if (formatKind == 0)
            date.GetDisplayText(text, 0);
        else
            date.GetFieldText(text, 300, formatKind);
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    };
    if (m_script) {
        switch (formatKind) {
        case 1: case 3: case 5: case 6: case 32: case 33: case 34:
            // Numbers need no translation.
            *out = formatted();
            return;
        case 2: {
            QString text = formatted();
            if (m_script->GetMiscellaneousText(text, 0) == 0) {
                *out = text;
                return;
            }
            break;
        }
        default: {
            QString text;
            if (m_script->GetDateText(sentence, date, LangDateFormatName(formatKind), text)) {
                *out = text;
                return;
            }
            break;
        }
        }
    }
    *out = formatted();
    if (m_marks.plugin && mode == 0)
        Mark(*out, LangColour::kAutomated);
}

bool CQkLanguage::GetAgeYearsText(int years, bool flag, QString *out)
{
    out->clear();
    if (!m_script)
        return false;
    CAgeValue age;
    age.kind = CAgeValue::KindAge;
    age.years = years;
    age.months = 0;
    age.days = 0;
    return m_script->GetAgeText(2, age, flag, QString(), *out);
}

bool CQkLanguage::GetAgeText(int kind, const CDataNode *age, const CDateNode *date, const CIndRec *individual,
                             bool flag, bool withName, bool noCompute, QString *out)
{
    out->clear();
    if (!m_script)
        return false;
    QString name;
    if (withName && individual) {
        if (const CNameNode *nameNode = individual->GetPrimaryNameNode()) {
            nameNode->GetDisplayText(name);
            name = name.left(200);
        }
    }
    if (age) {
        CAgeValue value;
        GetFieldAgeValue(*age, &value);   // a text that is no age goes as an empty age
        return m_script->GetAgeText(kind, value, flag, name, *out);
    }
    if (!individual || !date || noCompute)
        return false;
    int minimum = 0, maximum = 0;
    if (!individual->GetAgeRangeAt(*date, &minimum, &maximum))
        return false;
    CAgeValue value;
    if (minimum == 0 && maximum == 0) {
        value.kind = CAgeValue::KindInfant;
        return m_script->GetAgeText(kind, value, flag, name, *out);
    }
    if (minimum == maximum && minimum > 0) {
        value.kind = CAgeValue::KindAge;
        value.years = minimum;
        value.months = 0;
        value.days = 0;
        return m_script->GetAgeText(kind, value, flag, name, *out);
    }
    if (maximum > 0)
        return m_script->GetAgeRangeText(kind, minimum, maximum, flag, name, *out);
    return false;
}

bool CQkLanguage::GetPersonText(QString *out, QString &format, int grammaticalCase, bool flagA, bool flagB,
                                const QString &name, int sex, bool plural)
{
    out->clear();
    if (!m_script)
        return false;
    const bool ok = m_script->GetPersonText(format, flagA, flagB, grammaticalCase, name, sex, plural, *out);
    if (!name.isEmpty())
        return ok;
    return ok && !out->isEmpty();
}

bool CQkLanguage::GetFamilyText(QString *out, bool hasFirst, const QString &firstName, bool hasSecond,
                                const QString &secondName, bool lowerFirst, bool shortForm)
{
    out->clear();
    if (!m_script)
        return false;
    QString text;
    if (!m_script->GetFamilyText(hasFirst, firstName, hasSecond, secondName, shortForm, text) || text.isEmpty())
        return false;
    if (lowerFirst)
        text[0] = text[0].toLower();
    *out = text;
    return true;
}

void CQkLanguage::GetNthItemText(QString *out, int n, const QString &item)
{
    out->clear();
    if (m_script && n >= 0 && !item.isEmpty() && m_script->GetNthItemAsText(n, item, *out) && !out->isEmpty())
        return;
    *out = UtOrdinalWords(n) + u' ' + item;
    if (m_marks.plugin && mode == 0)
        Mark(*out, LangColour::kAutomated);
}

bool CQkLanguage::GetLifeDatesText(QString *out, const CDateNode *first, int firstKind, const CDateNode *second,
                                   int secondKind, bool a, bool b, bool c)
{
    out->clear();
    return m_script && m_script->GetLifeDatesText(first, firstKind, second, secondKind, a, b, c, *out);
}

bool CQkLanguage::TranslateRoleName(const CDataNode &fact, QString &role)
{
    const CTypeNode *type = fact.GetFieldType();
    if (!type || !type->IsFact() || role.isEmpty())
        return false;
    const CFactType *factType = type->FactType();
    const CQkLangFact *definition = factType ? GetLangFact(factType->GetKey()) : nullptr;
    const CQkLangRole *r = definition ? definition->FindRole(role) : nullptr;
    if (r && !r->verb.isEmpty()) {
        role = r->verb;
        return true;
    }
    if (m_marks.factLangVar && mode == 0)
        Mark(role, LangColour::kLanguageVariant);
    return false;
}

// ---- fact definitions ----

const CQkLangFact *CQkLanguage::GetLangFact(const QString &key)
{
    if (key.isEmpty())
        return nullptr;
    for (const auto &fact : m_facts) {
        if (fact->key == key)
            return fact.get();
    }
    try {
        auto fact = std::make_unique<CQkLangFact>();
        fact->key = key;
        const QString &file = m_langFactsPath;
        fact->label = UtGetProfileString(nullptr, file, key, QStringLiteral("Label"), QString());
        fact->abbreviation = UtGetProfileString(nullptr, file, key, QStringLiteral("Abbr"), QString());
        fact->sentenceTemplate = UtGetProfileString(nullptr, file, key, QStringLiteral("Template"), QString());
        fact->eventTab = UtGetProfileString(nullptr, file, key, QStringLiteral("Event Tab"), QString());
        const QString roleSection = key + QStringLiteral("-ROLE");
        const int count = UtGetProfileCount(nullptr, file, roleSection, QStringLiteral("Roles"), 0);
        for (int i = 1; i <= count; ++i) {
            const QString roleKey = QStringLiteral("Role%1").arg(i);
            CQkLangRole role;
            role.name = UtGetProfileString(nullptr, file, roleSection, roleKey, QString());
            if (role.name.isEmpty())
                continue;
            role.verb = UtGetProfileString(nullptr, file, roleSection, roleKey + QStringLiteral("-Verb"), QString());
            role.sentence =
                UtGetProfileString(nullptr, file, roleSection, roleKey + QStringLiteral("-Sentence"), QString());
            role.factTab =
                UtGetProfileString(nullptr, file, roleSection, roleKey + QStringLiteral("-Fact Tab"), QString());
            fact->roles.push_back(role);
        }
        m_facts.insert(m_facts.begin(), std::move(fact));
        return m_facts.front().get();
    } catch (...) {
        return nullptr;
    }
}

QString CQkLanguage::GetFactTemplate(const QString &factKey, bool eventTab)
{
    const CQkLangFact *fact = GetLangFact(factKey);
    if (!fact)
        return QString();
    return eventTab ? fact->eventTab : fact->sentenceTemplate;
}

QString CQkLanguage::GetRoleText(const QString &factKey, const QString &role, bool factTab)
{
    const CQkLangFact *fact = GetLangFact(factKey);
    const CQkLangRole *r = fact ? fact->FindRole(role) : nullptr;
    if (!r)
        return QString();
    return factTab ? r->factTab : r->sentence;
}

QString CQkLanguage::GetDefaultSentence(int kind) const
{
    static const char *const keys[] = {"witness", "ind-evn", "ind-att", "fam-evn", "fam-att", "custom-evn",
                                       "custom-att"};
    if (kind < 0 || kind > 6)
        return QString();
    return UtGetProfileString(nullptr, m_langFactsPath, QStringLiteral("defaults"), QLatin1String(keys[kind]),
                              QString());
}

QString LangTextSchemesFolder(const QString &code, bool trailingSeparator)
{
    const QString folder = LangPackFolder(code);
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/Text Schemes") + (trailingSeparator ? QStringLiteral("/") : QString());
}

QString CQkLanguage::GetTextSchemesFolder(bool trailingSeparator) const
{
    return LangTextSchemesFolder(m_code, trailingSeparator);
}

// ---- engines for uses ----

CQkLanguage *LangCreateForOptions(const CRptSettings &options)
{
    QString code = options.languageId;
    if (code.isEmpty())
        code = Prefs::outputLanguageId;
    if (code.isEmpty() || code == QLatin1String("0"))
        return nullptr;
    CQkLanguage::Marks marks;
    marks.factLangVar = options.untranslatedMarkers[0];
    marks.misc = options.untranslatedMarkers[1];
    marks.plugin = options.untranslatedMarkers[2];
    marks.attr = options.untranslatedMarkers[3];
    marks.notesEtc = options.untranslatedMarkers[4];
    marks.sentenceOverride = options.untranslatedMarkers[5];
    return CQkLanguage::Create(code, marks, true);
}

CQkLanguage *LangCreateForDiagram(const QString &languageId, bool markNotesEtc)
{
    QString code = languageId.trimmed();
    if (code.isEmpty())
        code = Prefs::outputLanguageId;
    if (code.isEmpty() || code == QLatin1String("0"))
        return nullptr;
    CQkLanguage::Marks marks;
    marks.notesEtc = markNotesEtc;
    return CQkLanguage::Create(code, marks, true);
}

CQkLanguage *LangGetCurrent()
{
    if (!g_currentLanguage && !Prefs::outputLanguageId.isEmpty())
        g_currentLanguage = CQkLanguage::Create(Prefs::outputLanguageId, CQkLanguage::Marks(), false);
    return g_currentLanguage;
}

void LangUnloadCurrent()
{
    if (!g_currentLanguage)
        return;
    g_currentLanguage->LangPackEnd();
    delete g_currentLanguage;
    g_currentLanguage = nullptr;
}

QString LangGetTranslationLabel(const QString &targetCode)
{
    const QString source = GetLangHostSink().ProjectLanguageCode();
    QString target = targetCode;
    if (target.isEmpty()) {
        if (CQkLanguage *current = LangGetCurrent())
            target = current->Code();
    }
    if (!source.isEmpty())
        return source + QStringLiteral(" \u2192 ") + (target.isEmpty() ? QStringLiteral("ENG") : target);
    if (!target.isEmpty())
        return QStringLiteral("ENG \u2192 ") + target;
    return QString();
}

// ---- the report engine's sink ----

namespace {

// The sentence builder's words and values through an engine.
class CLangSentence final : public CSentenceLanguage
{
public:
    explicit CLangSentence(CQkLanguage *language) : m_language(language) {}
    bool Template(const CFactType &factType, const QString &role, QString *out) override
    {
        const QString key = factType.GetKey();
        *out = role.isEmpty() ? m_language->GetFactTemplate(key, false) : m_language->GetRoleText(key, role, false);
        return !out->trimmed().isEmpty();
    }
    QString Pronoun(int form, int sex) override
    {
        CLangModeGuard unmarked(m_language, 1);   // pronouns are never marked
        QString out;
        if (form == 0) {
            m_language->GetPronoun(sex, &out, false);
        } else if (form == 3) {
            m_language->GetTheyWord(&out);
        } else {
            static const char *const kForms[2][3] = {{"him", "her", "him/her"}, {"his", "her", "his/her"}};
            out = QLatin1String(kForms[form == 1 ? 0 : 1][sex == 0 ? 0 : sex == 1 ? 1 : 2]);
            m_language->TranslateMiscText(out, sex == 1 ? 16 : 0, false);
        }
        return out;
    }
    bool DateText(const CDateNode &date, QString *out) override
    {
        // Without a pack script the program's sentence form ("on ...") is kept.
        if (!m_language->HasScript())
            return false;
        m_language->GetDateText(date, 0, true, out);
        return !out->trimmed().isEmpty();
    }
    bool PlaceText(const CDataNode &place, bool withPreposition, QString *out) override
    {
        return m_language->GetPlaceTextString(place, false, withPreposition ? 1 : 0, out);
    }
    bool AgeText(const CDataNode &fact, const CIndRec &person, QString *out) override
    {
        const CDataNode *age = fact.FindChildByTag(QStringLiteral("AGE"));
        const auto *date = dynamic_cast<const CDateNode *>(fact.FindDate());
        out->clear();
        return m_language->GetAgeText(0, age, date, &person, false, false, false, out) && !out->trimmed().isEmpty();
    }
    void TranslateValue(const CDataNode &fact, QString &text) override
    {
        m_language->TranslateAttributeValue(text, &fact, 0, true);
    }
    bool Label(const CDataNode &fact, QString *out) override
    {
        const CTypeNode *type = fact.GetFieldType();
        return type && m_language->GetFactLabel(*type, out, false);
    }
    QString AndWord() override
    {
        CLangModeGuard unmarked(m_language, 1);
        QString out;
        m_language->GetAndWord(&out, true, true);
        return out;
    }
    bool PartnerAges(const CDataNode &fact, QString *out) override
    {
        CLangModeGuard unmarked(m_language, 1);   // "when" and "and" are never marked
        LangPartnerAgesPhrase(out, fact, true, m_language);
        return true;
    }
    bool WrapValue(const QString &inner, QString *before, QString *after, const QString &value) override
    {
        const QString oldBefore = *before;
        const QString oldAfter = *after;
        m_language->TranslateWrapper(before, after, value, inner, false);
        return *before != oldBefore || *after != oldAfter;
    }
    void HighlightSentence(QString &markup, int wording) override
    {
        if (wording == SentenceWording::Own) {
            m_language->HighlightText(markup, 2);
        } else if (wording == SentenceWording::Untranslated && m_language->GetMarks().factLangVar &&
                   m_language->mode == 0 && !m_language->IsInactive()) {
            KwtWrapDefaultHighlight(markup, LangRgb(LangColour::kLanguageVariant));
        }
    }

private:
    CQkLanguage *m_language;
};

}   // namespace

std::unique_ptr<CSentenceLanguage> LangSentenceLanguage(CQkLanguage *language)
{
    if (!language)
        return nullptr;
    return std::make_unique<CLangSentence>(language);
}

bool LangCurrentFactSentence(const CDataNode *factOrLink, const CIndRec *person, QString *out)
{
    out->clear();
    CQkLanguage *current = LangGetCurrent();
    if (current && current->ScriptFailed())
        return false;
    CLangModeGuard building(current, 7);
    const std::unique_ptr<CSentenceLanguage> words = LangSentenceLanguage(current);
    *out = FactSentence(factOrLink, person, words.get());
    return true;
}

namespace {

class CLangReportSink : public CRptLanguageSink
{
public:
    bool LifeDatesText(CQkLanguage *language, const CIndRec &person, QString *out) override
    {
        // The first dated birth-like and death-like facts, with their kinds
        // (2 birth, 3 baptism, 4 christening; 5 death, 6 burial, 7 cremation).
        auto dated = [](const CDateNode *date) { return date && date->IsDated() && !date->GetFirstDate().empty; };
        const CDateNode *first = nullptr;
        const CDateNode *second = nullptr;
        int firstKind = 0, secondKind = 0;
        const std::pair<const CDateNode *, int> births[] = {
            {person.GetBirthDate(), 2}, {person.GetBaptismDate(), 3}, {person.GetChristeningDate(), 4}};
        for (const auto &[date, kind] : births)
            if (!first && dated(date)) {
                first = date;
                firstKind = kind;
            }
        const std::pair<const CDateNode *, int> deaths[] = {
            {person.GetDeathDate(), 5}, {person.GetBurialDate(), 6}, {person.GetCremationDate(), 7}};
        for (const auto &[date, kind] : deaths)
            if (!second && dated(date)) {
                second = date;
                secondKind = kind;
            }
        out->clear();
        if (!first && !second)
            return false;
        if (language->GetLifeDatesText(out, first, firstKind, second, secondKind, person.GetSex() == 1, false, false) &&
            !out->isEmpty())
            return true;
        // The program's text, marked as a text the pack should have made.
        out->clear();
        if (language->GetMarks().plugin && language->mode == 0 && language->HasScript()) {
            *out = person.GetLifeDatesText();
            if (!out->isEmpty())
                KwtMarkHighlight(*out, LangRgb(LangColour::kAutomated));
        }
        return false;
    }
    std::unique_ptr<CSentenceLanguage> SentenceLanguage(CQkLanguage *language) override
    {
        return LangSentenceLanguage(language);
    }
    CQkLanguage *CreateForReport(const CRptSettings &options) override { return LangCreateForOptions(options); }
    void ReleaseLanguage(CQkLanguage *language) override
    {
        language->LangPackEnd();
        delete language;
    }
    void TranslateText(CQkLanguage *language, QString &text, bool mark) override
    {
        language->TranslateMiscText(text, 0, mark);
    }
    bool FactLabel(CQkLanguage *language, const CDataNode &fact, QString *out) override
    {
        out->clear();
        if (const auto *link = dynamic_cast<const CWitnessLinkNode *>(&fact)) {
            // The role as the pack words it for the witnessed fact.
            link->GetRoleLabel(*out);
            if (const CDataNode *witnessed = link->GetParent())
                language->TranslateRoleName(*witnessed, *out);
            return true;
        }
        const CTypeNode *type = fact.GetFieldType();
        return type && language->GetFactLabel(*type, out, false);
    }
    QString ValueText(CQkLanguage *language, int kind, const QString &text) override
    {
        CLangModeGuard unmarked(language, 1);
        QString out = text;
        if (kind == 0)
            language->TranslatePlaceText(out, 0);
        else if (kind == 1)
            language->TranslateAttributeValue(out, 0, false);
        else
            language->TranslateMiscText(out, 0, false);
        return out;
    }
    QString ChildOfPhrase(CQkLanguage *language, int sex) override
    {
        CLangModeGuard unmarked(language, 1);   // a report's markup carries no marks
        QString out;
        language->GetChildOfPhrase(sex, &out);
        return out;
    }
    QString AndWord(CQkLanguage *language) override
    {
        CLangModeGuard unmarked(language, 1);
        QString out;
        language->GetAndWord(&out, true, true);
        return out;
    }
    QString Pronoun(CQkLanguage *language, int sex) override
    {
        CLangModeGuard unmarked(language, 1);
        QString out;
        language->GetPronoun(sex, &out, false);
        return out;
    }
    QString ChildrenIntro(CQkLanguage *language, int sex, const QString &partnerText, bool mark) override
    {
        // Unmarked unless the caller encodes the text (which turns the marks
        // into highlights); the engine's mode then decides as everywhere.
        CLangModeGuard unmarked(language, mark ? language->mode : 1);
        QString out;
        LangChildrenIntro(&out, sex, partnerText, language);
        return out;
    }
    bool FormatTranslated(CQkLanguage *language, const QString &format, const QStringList &args,
                          QString *out, bool mark) override
    {
        const QString letters = LangExtractFormatSpecs(format, 32);
        QVariantList values;
        for (int i = 0; i < letters.size(); ++i) {
            if (letters[i] == u's')
                values.append(args.value(i));
            else if (letters[i] == u'd' || letters[i] == u'i' || letters[i] == u'u')
                values.append(args.value(i).toLongLong());
            else
                return false;   // a conversion the phrase layer does not format
        }
        LangFormatTranslatedArgs(format, letters, values, out, 0, language, mark);
        return true;
    }
};

CLangReportSink g_langReportSink;

// Texts of the expression functions (FactText) in an evaluation context's
// language.
class CLangQueryTextSink final : public CQkLanguageTextSink
{
public:
    bool FieldText(CQkLanguage *language, const CDataNode &field, int size, int format, QString *out) override
    {
        if (!language)
            return false;
        language->GetValueTextBuf(field, out, size, format);
        return true;
    }
    bool AttributeValue(CQkLanguage *language, const CDataNode &attribute, QString *text) override
    {
        if (!language)
            return false;
        CLangModeGuard unmarked(language, 1);
        return language->TranslateAttributeValue(*text, &attribute, 0, false);
    }
};

CLangQueryTextSink g_langQueryTextSink;

// The record classes' texts (family names, "and", role phrases) through the
// engine their caller passes, unmarked.
class CLangRecordSink final : public CRecordLanguageSink
{
public:
    bool FamilyText(const CQkLanguage *language, bool hasFirst, const QString &first, bool hasSecond,
                    const QString &second, bool lowerFirst, bool shortForm, QString *out) override
    {
        CQkLanguage *engine = const_cast<CQkLanguage *>(language);
        CLangModeGuard unmarked(engine, 1);
        return engine->GetFamilyText(out, hasFirst, first, hasSecond, second, lowerFirst, shortForm);
    }
    bool TranslateText(const CQkLanguage *language, QString &text) override
    {
        CQkLanguage *engine = const_cast<CQkLanguage *>(language);
        CLangModeGuard unmarked(engine, 1);
        const QString english = text;
        return engine->TranslateMiscText(text, 0, false) && text != english;
    }
    QString AndWord(const CQkLanguage *language) override
    {
        CQkLanguage *engine = const_cast<CQkLanguage *>(language);
        CLangModeGuard unmarked(engine, 1);
        QString out;
        engine->GetAndWord(&out, true, true);
        return out;
    }
    QString FormatTranslated(const CQkLanguage *language, const QString &format, const QStringList &args,
                             int context) override
    {
        if (!language)
            return CRecordLanguageSink::FormatTranslated(language, format, args, context);
        QVariantList values;
        for (const QString &arg : args)
            values.append(arg);
        QString out;
        LangFormatTranslatedArgs(format, QString(args.size(), u's'), values, &out, context,
                                 const_cast<CQkLanguage *>(language), false);
        return out;
    }
    bool LifeDatesText(const CQkLanguage *language, const CDateNode *first, int firstKind, const CDateNode *second,
                       int secondKind, bool female, bool emptyDash, QString *out) override
    {
        out->clear();
        return const_cast<CQkLanguage *>(language)->GetLifeDatesText(out, first, firstKind, second, secondKind, female,
                                                                     emptyDash, false) &&
               !out->isEmpty();
    }
    bool DateText(const CQkLanguage *language, const CDateNode &date, int code, QString *out) override
    {
        CQkLanguage *engine = const_cast<CQkLanguage *>(language);
        CLangModeGuard unmarked(engine, 1);
        engine->GetDateText(date, code, false, out);
        return !out->isEmpty();
    }
    bool AgeText(const CQkLanguage *language, const CDataNode *age, const CDateNode *date, const CIndRec &person,
                 bool notFemale, bool recordedOnly, QString *out) override
    {
        out->clear();
        return const_cast<CQkLanguage *>(language)->GetAgeText(2, age, date, &person, notFemale, false, recordedOnly,
                                                               out) &&
               !out->trimmed().isEmpty();
    }
};

CLangRecordSink g_langRecordSink;

} // namespace

void RegisterReportLanguages()
{
    SetRptLanguageSink(&g_langReportSink);
    SetQkLanguageTextSink(&g_langQueryTextSink);
    SetRecordLanguageSink(&g_langRecordSink);
}

void UnregisterReportLanguages()
{
    if (&GetRptLanguageSink() == &g_langReportSink)
        SetRptLanguageSink(nullptr);
    if (&GetQkLanguageTextSink() == &g_langQueryTextSink)
        SetQkLanguageTextSink(nullptr);
    if (&GetRecordLanguageSink() == &g_langRecordSink)
        SetRecordLanguageSink(nullptr);
}
