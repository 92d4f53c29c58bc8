#include "model/records/indjson.h"
#include "model/schema/schematypeids.h"

#include "core/json.h"
#include "core/textfile.h"
#include "model/tree/datanode.h"
#include "model/values/enumnode.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"

namespace {

void Member(QString &out, const char *name, const QString &value)
{
    out += QStringLiteral(",\"%1\":\"").arg(QLatin1String(name));
    out += JsonEscaped(value);
    out += QLatin1Char('"');
}

int SexIndex(const CDataNode *sex)
{
    if (auto *e = dynamic_cast<const CEnumNode *>(sex))
        return e->GetIndex();
    QString t;
    sex->GetDisplayText(t);
    t = t.trimmed().toUpper();
    return t == QLatin1String("M") ? 0 : t == QLatin1String("F") ? 1 : -1;
}

} // namespace

void WriteFactJson(const CDataNode *fact, QString &out)
{
    const CTypeNode *type = fact->GetFieldType();
    out += QStringLiteral("{\"Type\":\"");
    out += JsonEscaped(type ? type->GetDisplayName() : QString());
    out += QLatin1Char('"');
    QString text;
    if (const CDataNode *date = fact->FindChild(TypeId::DATE, nullptr, true)) {
        text.clear();
        date->GetDisplayText(text);
        if (!text.isEmpty())
            Member(out, "Date", text);
    }
    if (const CDataNode *place = fact->FindChild(TypeId::PLAC, nullptr, true)) {
        text.clear();
        place->GetDisplayText(text);
        if (!text.isEmpty())
            Member(out, "Place", text);
    }
    text.clear();
    fact->GetDisplayText(text);
    if (!text.isEmpty())
        Member(out, "Value", text);
    out += QLatin1Char('}');
}

void WriteIndividualJson(const CIndRec *individual, QString &out, bool noFacts)
{
    if (!individual)
        return;
    out += QStringLiteral("{\"Individual Id\":%1").arg(individual->GetRecordId());
    for (CDataNode *c = individual->GetFirstChild(); c; c = c->GetNextSibling()) {
        const int t = c->GetTypeId();
        if (t == TypeId::NAME) {
            QString text;
            c->GetText(text);
            Member(out, "Name", text);
        } else if (t == TypeId::SEX) {
            const int index = SexIndex(c);
            out += index == 0 ? QStringLiteral(",\"Sex\":\"Male\"")
                 : index == 1 ? QStringLiteral(",\"Sex\":\"Female\"")
                              : QStringLiteral(",\"Sex\":\"Unknown\"");
        }
    }
    out += QStringLiteral(",\"Facts\":[");
    if (!noFacts)
        WriteFactsJson(individual, out);
    out += QStringLiteral("]}");
}

void WriteFactsJson(const CDataNode *record, QString &out)
{
    bool first = true;
    for (CDataNode *c = record ? record->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        if (!c->GetFieldType() || !c->GetFieldType()->IsFact())
            continue;
        if (!first)
            out += QLatin1Char(',');
        first = false;
        WriteFactJson(c, out);
    }
}

bool WriteIndividualJson(const CIndRec *individual, CUtTextFile &file, bool noFacts)
{
    QString text;
    WriteIndividualJson(individual, text, noFacts);
    return file.WriteString(text);
}
