#include "familysearch/fsgedcomx.h"

#include "core/json.h"
#include "model/dates/datedisplay.h"
#include "model/dates/datevalue.h"
#include "model/schema/typenode.h"

#include <QUrl>

const char kFsGedcomxTypes[] = "http://gedcomx.org/";
const char kFsFamilySearchTypes[] = "http://familysearch.org/v1/";
const char kFsCoupleType[] = "http://gedcomx.org/Couple";
const char kFsParentChildType[] = "http://gedcomx.org/ParentChild";

namespace {

using S = FsFactScope;
constexpr bool kGx = false;
constexpr bool kFs = true;
constexpr bool kEvent = false;
constexpr bool kAttr = true;

const FsFactTypeRow FsFactTypeTable[] = {
    {"BarMitzvah", "Bar Mitzvah", 3017, kGx, S::Person, kEvent},
    {"BatMitzvah", "Bat Mitzvah", 3018, kGx, S::Person, kEvent},
    {"Birth", "", 3019, kGx, S::Person, kEvent},
    {"Burial", "", 3022, kGx, S::Person, kEvent},
    {"Caste", "Group/Caste Membership/Caste", 3024, kGx, S::Person, kAttr},
    {"Christening", "", 3030, kGx, S::Person, kEvent},
    {"Clan", "", 0, kGx, S::Person, kAttr},
    {"Cremation", "", 3039, kGx, S::Person, kEvent},
    {"Death", "", 3043, kGx, S::Person, kEvent},
    {"Ethnicity", "", 0, kGx, S::Person, kAttr},
    {"MilitaryService", "Military Service", 0, kGx, S::Person, kAttr},
    {"NationalId", "U.S. Social Security Number/National Id", 3118, kGx, S::Person, kAttr},
    {"Nationality", "National or Tribal Origin/Nationality", 3079, kGx, S::Person, kAttr},
    {"Naturalization", "", 3080, kGx, S::Person, kAttr},
    {"Occupation", "", 3090, kGx, S::Person, kAttr},
    {"PhysicalDescription", "Physical Description", 3049, kGx, S::Person, kAttr},
    {"Religion", "", 3104, kGx, S::Person, kAttr},
    {"Residence", "", 3106, kGx, S::Person, kAttr},
    {"Stillbirth", "", 0, kGx, S::Person, kEvent},
    {"Affiliation", "", 0, kFs, S::Person, kAttr},
    {"DiedBeforeEight", "Died-before-eight", 0, kFs, S::Person, kEvent},
    {"TitleOfNobility", "Title/Title of Nobility", 3127, kFs, S::Person, kAttr},
    {"TribeName", "Tribe Name", 0, kFs, S::Person, kAttr},
    {"LifeSketch", "Life Sketch", 0, kFs, S::Person, kAttr},
    {"Annulment", "", 3012, kGx, S::Couple, kEvent},
    {"CommonLawMarriage", "Common Law Marriage", 0, kGx, S::Couple, kEvent},
    {"Divorce", "", 3047, kGx, S::Couple, kEvent},
    {"Marriage", "", 3075, kGx, S::Couple, kEvent},
    {"AdoptiveParent", "Adoptive Parent", 0, kGx, S::ParentChild, kEvent},
    {"BiologicalParent", "Biological Parent", 0, kGx, S::ParentChild, kEvent},
    {"FosterParent", "Foster Parent", 0, kGx, S::ParentChild, kEvent},
    {"GuardianParent", "Guardian", 0, kGx, S::ParentChild, kEvent},
    {"StepParent", "Step Parent", 0, kGx, S::ParentChild, kEvent},
};

// The program's fact type of the label, found or created; 0 when it cannot be.
int FsFactTypeByLabel(bool individual, bool attribute, const QString &label)
{
    const CTypeNode *type = CTypeNode::FindFactType(individual, !attribute, label, true);
    return type ? type->TypeId() : 0;
}

// A date text in the display style, or the text as it came when it does not
// parse.
QString FsSummaryDate(const QString &text)
{
    if (text.isEmpty())
        return text;
    CDateValue value;
    if (!value.ParseText(text, false, CDateValue::kParseNoPhrase) || value.IsEmpty())
        return text;
    const QString shown = value.GetDisplayText(kDateFmtFsSummary);
    return shown.isEmpty() ? text : shown;
}

void FsAddToNameList(QString *list, const QString &name)
{
    if (list->isEmpty())
        *list = name;
    else if (!FsNameListHas(*list, name))
        *list += QStringLiteral("; ") + name;
}

} // namespace

const FsFactTypeRow *FsFindFactTypeRow(const QString &typeUri)
{
    const QString gx = QString::fromLatin1(kFsGedcomxTypes);
    const QString fs = QString::fromLatin1(kFsFamilySearchTypes);
    bool familySearch = false;
    QString rest;
    if (typeUri.startsWith(gx, Qt::CaseInsensitive)) {
        rest = typeUri.mid(gx.size());
    } else if (typeUri.startsWith(fs, Qt::CaseInsensitive)) {
        rest = typeUri.mid(fs.size());
        familySearch = true;
    } else {
        return nullptr;
    }
    for (const FsFactTypeRow &row : FsFactTypeTable)
        if (row.familySearch == familySearch && rest.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

int FsFactTypeFromUri(const QString &typeUri, bool attributeForCustom, bool *outIsFamily)
{
    bool dummy = false;
    bool &isFamily = outIsFamily ? *outIsFamily : dummy;
    isFamily = false;
    if (const FsFactTypeRow *row = FsFindFactTypeRow(typeUri)) {
        if (row->scope == FsFactScope::ParentChild)
            return 0;
        const bool individual = row->scope == FsFactScope::Person;
        isFamily = !individual;
        if (row->typeId)
            return row->typeId;
        const QString label = QString::fromUtf8(*row->label ? row->label : row->name);
        return FsFactTypeByLabel(individual, row->attribute, label);
    }
    if (!typeUri.startsWith(QLatin1String("data"), Qt::CaseInsensitive))
        return 0;
    const qsizetype comma = typeUri.indexOf(QLatin1Char(','));
    if (comma < 0 || comma + 1 >= typeUri.size())
        return 0;
    const QString label = QUrl::fromPercentEncoding(typeUri.mid(comma + 1).toUtf8()).trimmed();
    if (label.isEmpty())
        return 0;
    return FsFactTypeByLabel(true, attributeForCustom, label);
}

const CJsonObject *FsFindPersonById(const CJsonValue *persons, const QString &id)
{
    if (!persons || !persons->IsArray())
        return nullptr;
    for (int i = 0; i < persons->GetElementCount(); ++i) {
        const CJsonObject *person = persons->GetElement(i)->GetObject();
        QString personId;
        if (person && person->GetString(u"id", &personId) && personId == id)
            return person;
    }
    return nullptr;
}

void FsGetPersonDisplay(const CJsonObject *person, QString *name, int *gender)
{
    QString genderText;
    name->clear();
    if (person) {
        person->GetStringAtPath(name, u"display.name");
        person->GetStringAtPath(&genderText, u"display.gender");
    }
    if (genderText.compare(QLatin1String("Male"), Qt::CaseInsensitive) == 0)
        *gender = 0;
    else if (genderText.compare(QLatin1String("Female"), Qt::CaseInsensitive) == 0)
        *gender = 1;
    else
        *gender = 2;
}

bool FsFindPersonDisplay(const CJsonValue *persons, const QString &id, QString *name, int *gender)
{
    const CJsonObject *person = FsFindPersonById(persons, id);
    FsGetPersonDisplay(person, name, gender);
    return person != nullptr;
}

bool FsNameListHas(const QString &list, const QString &name)
{
    for (const QString &item : list.split(QStringLiteral("; ")))
        if (!item.isEmpty() && name.startsWith(item))
            return true;
    return false;
}

bool FsAddPersonSummary(CJsonObject *reply)
{
    if (!reply)
        return false;
    const CJsonValue *persons = reply->FindPath(u"persons");
    const CJsonValue *relationships = reply->FindPath(u"relationships");
    QString subject;
    reply->GetStringAtPath(&subject, u"persons[0].id");

    QString birth, death;
    if (const CJsonValue *display = reply->FindPath(u"persons[0].display"); display && display->GetObject()) {
        display->GetObject()->GetString(u"birthDate", &birth);
        display->GetObject()->GetString(u"deathDate", &death);
    }
    birth = FsSummaryDate(birth);
    death = FsSummaryDate(death);

    QString fathers, mothers, spouses;
    const QString couple = QString::fromLatin1(kFsCoupleType);
    const QString parentChild = QString::fromLatin1(kFsParentChildType);
    if (relationships && relationships->IsArray()) {
        for (int i = 0; i < relationships->GetElementCount(); ++i) {
            const CJsonObject *rel = relationships->GetElement(i)->GetObject();
            if (!rel)
                continue;
            QString type, person1, person2;
            rel->GetString(u"type", &type);
            rel->GetStringAtPath(&person1, u"person1.resourceId");
            rel->GetStringAtPath(&person2, u"person2.resourceId");
            QString other;
            bool subjectIsChild = false;
            if (person1 != subject && person2 == subject) {
                other = person1;
                subjectIsChild = true;
            } else if (person1 == subject) {
                other = person2;
            }
            if (other.isEmpty())
                continue;
            QString name;
            int gender = 2;
            if (!FsFindPersonDisplay(persons, other, &name, &gender) || name.isEmpty() || gender == 2)
                continue;
            if (type.compare(couple, Qt::CaseInsensitive) == 0)
                FsAddToNameList(&spouses, name);
            else if (type.compare(parentChild, Qt::CaseInsensitive) == 0 && subjectIsChild)
                FsAddToNameList(gender == 0 ? &fathers : &mothers, name);
        }
    }

    QString text = QStringLiteral("{");
    const std::pair<const char *, QString *> members[] = {
        {"father", &fathers}, {"mother", &mothers}, {"spouse", &spouses}, {"birthDate", &birth}, {"deathDate", &death}};
    bool first = true;
    for (const auto &[name, value] : members) {
        if (!first)
            text += QLatin1Char(',');
        first = false;
        text += QLatin1Char('"') + QLatin1String(name) + QStringLiteral("\":\"") + JsonEscaped(*value) + QLatin1Char('"');
    }
    text += QLatin1Char('}');
    reply->AddObjectFromText(QStringLiteral("~qk"), text);
    return true;
}
