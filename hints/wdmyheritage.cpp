#include "hints/wdmyheritage.h"

#include "hints/wdcacherecords.h"
#include "hints/wdclient.h"
#include "hints/wdhostsink.h"
#include "hints/wdhttp.h"
#include "hints/wdrecord.h"

#include "core/json.h"
#include "core/profile.h"
#include "core/utguid.h"
#include "core/utmd5.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/mediaobject.h"
#include "model/relations/relatives.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/values/datenode.h"
#include "model/values/namenode.h"
#include "prefs/prefssinks.h"
#include "prefs/prefvalues.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The longest wait the relay may ask for (one hour).
constexpr int kMhMaxDelayMs = 3600000;
constexpr int kMhMaxAttempts = 10;
// Tries of a cache file another worker holds: 10 more for a read, 5000 for a write.
constexpr int kMhReadRetries = 10;
constexpr int kMhWriteRetries = 5000;

QString Quoted(const QString &text)
{
    return QLatin1Char('"') + JsonEscaped(text) + QLatin1Char('"');
}

QString Member(const QString &name, const QString &valueJson)
{
    return QLatin1Char('"') + name + QStringLiteral("\": ") + valueJson;
}

bool MhIsMarkedOut(const CDataNode *fact)
{
    const CDataNode *flags = fact->FindChild(TypeId::Flags);
    return flags && (flags->FindChild(TypeId::QualPrivate) || flags->FindChild(TypeId::QualRejected));
}

bool MhShown(const CIndRec *person)
{
    return person && !IsPrivateIndividual(person);
}

const CIndRec *MhLinkedIndividual(const CFamRec *family, int typeId)
{
    const CDataNode *link = family->FindChild(typeId);
    return link ? dynamic_cast<const CIndRec *>(link->GetLinkedRecord()) : nullptr;
}

bool HasFlagNamed(const CDataNode *record, const QString &name)
{
    const CDataNode *flags = record ? record->FindChild(TypeId::Flags) : nullptr;
    for (const CDataNode *c = flags ? flags->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        const CTypeNode *t = c->GetFieldType();
        if (t && (t->GetDisplayName().compare(name, Qt::CaseInsensitive) == 0
                  || t->GetTagText().compare(QStringLiteral("__") + name.toUpper(), Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

int PhotoCount(const CIndRec *person)
{
    int count = 0;
    for (const CDataNode *c = person->FindChild(TypeId::OBJE); c; c = person->FindChild(TypeId::OBJE, c))
        if (const auto *media = dynamic_cast<const CMediaObject *>(c->GetLinkedRecord()))
            if (media->GetKind() == CMediaObject::KindPicture)
                ++count;
    return count;
}

QString IndividualId(const QString &projectUserId, const CIndRec *person)
{
    return QStringLiteral("%1-%2").arg(projectUserId).arg(person->GetRecordId());
}

void AppendFacts(QStringList &events, const CDataNode *record)
{
    for (const CDataNode *fact = record->GetFirstChild(); fact; fact = fact->GetNextSibling()) {
        const CTypeNode *type = fact->GetFieldType();
        if (!type || !type->IsFact() || MhIsMarkedOut(fact))
            continue;
        QString event = QLatin1Char('{') + Member(QStringLiteral("event_type"), Quoted(type->GetGedcomTag()));
        const QString place = fact->GetTypeId() == TypeId::RESI ? MhGetResidencePlace(fact) : [fact] {
            QString text;
            if (const CDataNode *p = fact->FindChild(TypeId::PLAC))
                p->GetText(text);
            return text.trimmed();
        }();
        if (!place.isEmpty())
            event += QStringLiteral(", ") + Member(QStringLiteral("place"), Quoted(place));
        if (const auto *date = dynamic_cast<const CDateNode *>(fact->FindChild(TypeId::DATE))) {
            const int kind = date->GetKind();
            if (!date->IsEmpty()
                && (kind == CDateValue::KindSimple || kind == CDateValue::KindPeriod || kind == CDateValue::KindRange
                    || kind == CDateValue::KindApprox)) {
                const QString text = date->ToGedcom();
                if (!text.isEmpty())
                    event += QStringLiteral(", ") + Member(QStringLiteral("date"), Quoted(text));
            }
        }
        if (type->IsAttribute()) {
            QString value;
            fact->GetText(value);
            value = value.trimmed();
            if (!value.isEmpty())
                event += QStringLiteral(", ") + Member(QStringLiteral("header"), Quoted(value));
        }
        event += QLatin1Char('}');
        events.append(event);
    }
}

QString Events(const CIndRec *person)
{
    QStringList events;
    AppendFacts(events, person);
    for (const CFamRec *f = person->GetNextSpouseFamily(); f; f = person->GetNextSpouseFamily(f))
        AppendFacts(events, f);
    return events.join(QStringLiteral(", "));
}

// The person members, without the braces; relationship empty for the main individual.
QString PersonMembers(const CIndRec *person, const QString &projectUserId, const QString &relationship,
                      const QString &closeFamily)
{
    const CNameNode *name = person->GetPrimaryNameNode();
    QStringList m;
    m << Member(QStringLiteral("individual_id"), Quoted(IndividualId(projectUserId, person)));
    m << Member(QStringLiteral("first_name"), Quoted(name ? name->GetGivenPart(199) : QString()));
    m << Member(QStringLiteral("last_name"), Quoted(name ? name->GetSurname() : QString()));
    if (HasFlagNamed(person, QStringLiteral("Living")))
        m << Member(QStringLiteral("is_alive"), Quoted(QStringLiteral("true")));
    m << Member(QStringLiteral("photos_count"), QString::number(PhotoCount(person)));
    const int sex = person->GetSex();
    m << Member(QStringLiteral("gender"), Quoted(sex == kSexMale ? QStringLiteral("M") : sex == kSexFemale ? QStringLiteral("F") : QStringLiteral("U")));
    if (const CFamRec *parents = person->GetNextParentFamily()) {
        QStringList ids;
        const CIndRec *father = MhLinkedIndividual(parents, TypeId::HUSB);
        const CIndRec *mother = MhLinkedIndividual(parents, TypeId::WIFE);
        if (MhShown(father))
            ids << Quoted(IndividualId(projectUserId, father));
        if (MhShown(mother))
            ids << Quoted(IndividualId(projectUserId, mother));
        if (!ids.isEmpty())
            m << Member(QStringLiteral("parent_ids"), QLatin1Char('[') + ids.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    if (!relationship.isEmpty())
        m << Member(QStringLiteral("relationship_type"), Quoted(relationship));
    const QString events = Events(person);
    if (!events.isEmpty())
        m << Member(QStringLiteral("events"), QLatin1Char('[') + events + QLatin1Char(']'));
    if (!closeFamily.isEmpty())
        m << Member(QStringLiteral("close_family"), QLatin1Char('[') + closeFamily + QLatin1Char(']'));
    return m.join(QStringLiteral(", "));
}

QString CloseFamily(const CIndRec *person, const QString &projectUserId)
{
    QStringList items;
    auto add = [&](const CIndRec *relative, const char *relationship) {
        if (MhShown(relative))
            items << QLatin1Char('{') + PersonMembers(relative, projectUserId, QString::fromLatin1(relationship), QString())
                         + QLatin1Char('}');
    };
    for (const CFamRec *f = person->GetNextParentFamily(); f; f = person->GetNextParentFamily(f)) {
        add(MhLinkedIndividual(f, TypeId::HUSB), "father");
        add(MhLinkedIndividual(f, TypeId::WIFE), "mother");
        for (const CIndRec *c = f->GetNextChild(nullptr); c; c = f->GetNextChild(c))
            if (c != person)
                add(c, "sibling");
    }
    for (const CFamRec *f = person->GetNextSpouseFamily(); f; f = person->GetNextSpouseFamily(f)) {
        add(person->GetSpouseInFamily(f), "spouse");
        for (const CIndRec *c = f->GetNextChild(nullptr); c; c = f->GetNextChild(c))
            add(c, "child");
    }
    return items.join(QStringLiteral(", "));
}

const CJsonObject *FirstObjectMember(const CJsonObject &object, const char *name)
{
    for (const CJsonMember &m : object)
        if (m.GetName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0 && m.GetValue().IsObject())
            return m.GetValue().GetObject();
    return nullptr;
}

const CJsonValue *FirstMember(const CJsonObject &object, const char *name)
{
    for (const CJsonMember &m : object)
        if (m.GetName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &m.GetValue();
    return nullptr;
}

int NumberOf(const CJsonObject *object, const char *name)
{
    const CJsonValue *v = object ? FirstMember(*object, name) : nullptr;
    return v && v->IsNumber() ? v->GetInt() : 0;
}

QString FactorName(const QString &name)
{
    if (name.compare(QLatin1String("additionalphoto"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("additional photo(s)");
    if (name.compare(QLatin1String("sibling"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("sibling(s)");
    if (name.compare(QLatin1String("spouse"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("spouse(s)");
    if (name.compare(QLatin1String("child"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("child(ren)");
    for (const char *word : {"date", "place", "photo", "name"}) {
        const int at = name.indexOf(QLatin1String(word), 1);
        if (at > 0)
            return name.left(at) + QLatin1Char(' ') + name.mid(at);
    }
    return name;
}

QString Query(const WdWorkerContext &context)
{
    return QStringLiteral("&uac=") + QString::fromLatin1(QUrl::toPercentEncoding(context.userId))
           + QStringLiteral("&uaa=%1&ual=%2").arg(context.accountValue1).arg(context.accountValue2);
}

// One call: false when it failed (no answer, not 200, no envelope).
bool MhCall(const WdWorkerContext &context, const QString &pathAndQuery, const QByteArray &body,
            MhEnvelope *envelope, CJsonObject *root)
{
    QString address = WdServiceAddress(WdService::MyHeritage);
    if (address.isEmpty())
        return false;
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    WdHttpReply reply;
    const WdHttpOutcome outcome =
        WdHttpPost(context, QUrl(address + pathAndQuery, QUrl::StrictMode),
                   {{"Content-Type", "application/x-www-form-urlencoded"}}, body, &reply);
    if (outcome != WdHttpOutcome::Completed || reply.status != 200)
        return false;
    return MhParseEnvelope(reply.body, envelope, root);
}

bool MhStopping(const WdWorkerContext &context)
{
    return !context.running.load() || WdIsStopSignalled();
}

// An HTTP date ("Wed, 01 Jan 2098 10:00:00 GMT"); invalid when it is none.
QDateTime MhParseHttpDate(QString text)
{
    text = text.trimmed();
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text = text.mid(comma + 1).trimmed();   // the weekday is not checked
    if (text.endsWith(QLatin1String(" GMT")) || text.endsWith(QLatin1String(" UTC")))
        text = text.left(text.size() - 4) + QStringLiteral(" +0000");
    const QDateTime t = QDateTime::fromString(text, Qt::RFC2822Date);
    return t.isValid() ? t.toUTC() : QDateTime();
}

class MhFactory final : public CWdRequestFactory
{
public:
    CWdRequest *CreateRequest() override { return new CWdRequestMH; }
};

QString MhLogTime(const QDateTime &t)
{
    return QString::asprintf("%d.%d.%d %02d:%02d", t.date().day(), t.date().month(), t.date().year(),
                             t.time().hour(), t.time().minute());
}

} // namespace

QString MhGetAddressText(const CDataNode *address)
{
    if (!address)
        return QString();
    QStringList parts;
    for (int id : {int(TypeId::ADR1), int(TypeId::ADR2), int(TypeId::CITY), int(TypeId::STAE), int(TypeId::POST),
                   int(TypeId::CTRY)}) {
        if (const CDataNode *part = address->FindChild(id)) {
            QString text;
            part->GetText(text);
            text = text.trimmed();
            if (!text.isEmpty())
                parts << text;
        }
    }
    return parts.join(QStringLiteral(", "));
}

QString MhGetResidencePlace(const CDataNode *fact)
{
    if (!fact)
        return QString();
    const CDataNode *address = fact->FindChild(TypeId::ADDR);
    QString text = MhGetAddressText(address);
    if (text.isEmpty() && address) {
        address->GetText(text);
        text = text.trimmed();
    }
    if (text.isEmpty())
        if (const CDataNode *place = fact->FindChild(TypeId::PLAC)) {
            place->GetText(text);
            text = text.trimmed();
        }
    return text;
}

QString MhBuildRequestJson(const CIndRec *individual, int matchTypes, const QString &excludeEmails,
                           const QString &projectUserId, const QString &clientKey)
{
    if (!individual || IsPrivateIndividual(individual) || matchTypes < 1 || matchTypes > 3
        || !WdIsUsableServiceKey(clientKey))
        return QString();
    const CNameNode *name = individual->GetPrimaryNameNode();
    if (!name || name->GetSurname().isEmpty())
        return QString();
    QString out = QLatin1Char('{') + Member(QStringLiteral("client_key"), Quoted(clientKey));
    const QString emails = excludeEmails.trimmed();
    if ((matchTypes == 2 || matchTypes == 3) && !emails.isEmpty()) {
        QStringList items;
        for (const QString &word : emails.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            items << QStringLiteral("{\"email\":") + Quoted(word) + QLatin1Char('}');
        out += QStringLiteral(",\"managers\":[") + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    const char *type = matchTypes == 1 ? "record_matches" : matchTypes == 2 ? "smart_matches" : "all";
    out += QLatin1Char(',') + Member(QStringLiteral("match_type"), Quoted(QString::fromLatin1(type)));
    out += QStringLiteral(", ") + PersonMembers(individual, projectUserId, QString(), CloseFamily(individual, projectUserId));
    out += QLatin1Char('}');
    return out;
}

bool MhParseEnvelope(const QByteArray &reply, MhEnvelope *envelope, CJsonObject *root)
{
    *envelope = MhEnvelope();
    CJsonObject local;
    CJsonObject &object = root ? *root : local;
    if (!object.Parse(QString::fromUtf8(reply)))
        return false;
    const CJsonObject *e = FirstObjectMember(object, "brindlemoth");
    if (!e)
        return false;
    envelope->requestId = NumberOf(e, "bmreqid");
    envelope->delay = NumberOf(e, "delay");
    envelope->returnCode = NumberOf(e, "return");
    envelope->responseCode = NumberOf(e, "mhresponsecode");
    if (const CJsonValue *v = FirstMember(*e, "message"); v && v->IsString())
        envelope->message = v->GetString().left(1000);
    if (const CJsonValue *v = FirstMember(*e, "expires"); v && v->IsString())
        envelope->expires = v->GetString().left(100);
    return true;
}

QString MhFormatFactors(const CJsonValue *factors)
{
    if (!factors || !factors->IsArray())
        return QString();
    QStringList names;
    bool adds = false, improves = false;
    const int count = factors->GetElementCount();
    for (int i = 0; i < count; ++i) {
        const CJsonObject *f = factors->GetElement(i)->GetObject();
        if (!f)
            continue;
        const CJsonValue *name = FirstMember(*f, "name");
        if (name && name->IsString() && !name->GetString().isEmpty() && names.size() < 4)
            names << FactorName(name->GetString());
        const CJsonValue *modifier = FirstMember(*f, "modifier");
        if (modifier && modifier->IsString()) {
            if (modifier->GetString() == QLatin1String("adds"))
                adds = true;
            else if (modifier->GetString() == QLatin1String("improves"))
                improves = true;
        }
    }
    QString text;
    const int more = count - int(names.size());
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += (i == names.size() - 1 && more <= 0) ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += names[i];
    }
    if (more > 0)
        text += QStringLiteral(" and %1 more").arg(more);
    if (adds && improves)
        return QStringLiteral("Adds or improves: ") + text;
    if (adds)
        return QStringLiteral("Adds: ") + text;
    if (improves)
        return QStringLiteral("Improves: ") + text;
    return text;
}

void MhParseResults(const CJsonObject &root, MhResults *r)
{
    const CJsonObject *record = FirstObjectMember(root, "record_matches");
    const CJsonObject *smart = FirstObjectMember(root, "smart_matches");
    r->recordPending = NumberOf(record, "pending");
    r->recordConfirmed = NumberOf(record, "confirmed");
    r->recordRejected = NumberOf(record, "rejected");
    r->smartPending = NumberOf(smart, "pending");
    r->smartConfirmed = NumberOf(smart, "confirmed");
    r->smartRejected = NumberOf(smart, "rejected");
    r->score = 0;
    r->valueAddText.clear();
    if (const CJsonObject *valueAdd = FirstObjectMember(root, "aggregate_value_add"))
        if (const CJsonObject *all = FirstObjectMember(*valueAdd, "all")) {
            r->score = NumberOf(all, "score");
            r->valueAddText = MhFormatFactors(FirstMember(*all, "factors"));
        }
    r->link.clear();
    if (const CJsonValue *link = FirstMember(root, "link"); link && link->IsString())
        r->link = link->GetString().left(2000);
}

int MhRunRequest(const WdWorkerContext &context, const QString &body, int minConfidence, MhResults *results,
                 int *responseCode, QString *statusText, bool logging)
{
    *responseCode = 0;
    auto log = [](const QString &text) { GetWdHostSink().LogTimestamped(text); };
    const QByteArray bodyBytes = body.toUtf8();
    const QString md5 = QString::fromLatin1(UtMd5Hex(bodyBytes, true));
    QString addQuery = QStringLiteral("api/mhaddreq.php?matchingrequest=") + md5 + Query(context)
                       + QStringLiteral("&match_status=pending,confirmed,rejected");
    if (minConfidence >= 10 && minConfidence <= 100)
        addQuery += QStringLiteral("&minimal_match_confidence=%1").arg(minConfidence);

    // One step: calls until "return" 1; the code to end with otherwise (-1 go on).
    auto step = [&](const char *what, const std::function<QString(int)> &query, const QByteArray &payload,
                    MhEnvelope *envelope, CJsonObject *root) -> int {
        for (int attempt = 1;; ++attempt) {
            if (!MhCall(context, query(attempt), payload, envelope, root))
                return 1;
            if (!envelope->message.isEmpty() && statusText)
                *statusText = envelope->message;
            if (envelope->responseCode)
                *responseCode = envelope->responseCode;
            switch (envelope->returnCode) {
            case 1:
                return -1;
            case 2:
                if (envelope->delay <= 0) {
                    log(QStringLiteral("MyHeritage service (%1): server error? (0 wait).  Request abandoned.").arg(QLatin1String(what)));
                    return 5;
                }
                if (envelope->delay > kMhMaxDelayMs) {
                    log(QStringLiteral("MyHeritage service (%1): server requires wait in excess of one hour.  Request abandoned.").arg(QLatin1String(what)));
                    return 5;
                }
                if (attempt >= kMhMaxAttempts) {
                    log(QStringLiteral("MyHeritage service (%1): Too many attempts.  Abandoned request.").arg(QLatin1String(what)));
                    return 1;
                }
                if (!WdWaitForStop(envelope->delay) || MhStopping(context))
                    return 1;
                break;
            case 3:
                if (logging)
                    log(QStringLiteral("MyHeritage service (%1): Suspend service.").arg(QLatin1String(what)));
                return 5;
            case 5:
                log(QStringLiteral("MyHeritage service (%1): Error stop service.").arg(QLatin1String(what)));
                return 5;
            default:
                return 1;
            }
        }
    };

    MhEnvelope added;
    int code = step("addreq", [&](int) { return addQuery; }, bodyBytes, &added, nullptr);
    if (code >= 0)
        return code;
    if (added.requestId <= 0 || MhStopping(context))
        return 1;
    if (added.delay > 0 && added.delay <= kMhMaxDelayMs && (!WdWaitForStop(added.delay) || MhStopping(context)))
        return 1;
    if (added.delay > kMhMaxDelayMs)
        return 1;
    MhEnvelope got;
    CJsonObject root;
    code = step("getresult",
                [&](int attempt) {
                    return QStringLiteral("api/mhgetresult.php?bmreqid=%1&attempt=%2").arg(added.requestId).arg(attempt)
                           + Query(context);
                },
                QByteArray(), &got, &root);
    if (code >= 0)
        return code;
    MhParseResults(root, results);
    QDateTime expiry;
    if (!got.expires.isEmpty())
        expiry = MhParseHttpDate(got.expires);
    else
        expiry = QDateTime::currentDateTimeUtc().addDays(30);
    results->expiry = expiry;
    return 0;
}

bool CWdRequestMH::Prepare(CIndRec *individual)
{
    // A service without its address or its client key is not asked.
    if (!individual || !WdServiceOffReason(WdService::MyHeritage).isEmpty())
        return false;
    recordId = individual->GetRecordId();
    body = MhBuildRequestJson(individual, Prefs::wdMhMatchTypes, Prefs::wdMhExcludeEmails, WdGetProjectUserId(),
                              WdServiceKey(WdService::MyHeritage));
    if (body.isEmpty())
        return false;
    return UtMd5HexOfText(body, &bodyMd5, false);
}

void CWdRequestMH::Clear()
{
    recordPending = recordConfirmed = recordRejected = 0;
    smartPending = smartConfirmed = smartRejected = 0;
    link.clear();
    score = 0;
    valueAddText.clear();
    expiry = QDateTime::currentDateTimeUtc();
}

int CWdRequestMH::Execute(const WdExecuteParams &params, QString *statusText)
{
    const WdWorkerContext &context = *params.context;
    const bool logging = params.sequence != 0;
    QString line = QStringLiteral("MH(%1) Ind=%2.  ").arg(params.sequence).arg(recordId);
    auto writeLine = [&] { GetWdHostSink().LogTimestamped(line); };
    auto take = [this](const MhCacheRecord &c) {
        recordPending = c.recordPending;
        recordConfirmed = c.recordConfirmed;
        recordRejected = c.recordRejected;
        smartPending = c.smartPending;
        smartConfirmed = c.smartConfirmed;
        smartRejected = c.smartRejected;
        link = c.link;
        score = c.score;
        valueAddText = c.valueAddText;
        expiry = c.expiry;
    };
    auto counts = [this] {
        return QStringLiteral("Link=%1; Record Matches(prc)={%2,%3,%4}; Smart Matches(pcr)={%5,%6,%7};  Expires=%8")
            .arg(link)
            .arg(recordPending)
            .arg(recordConfirmed)
            .arg(recordRejected)
            .arg(smartPending)
            .arg(smartConfirmed)
            .arg(smartRejected)
            .arg(expiry.isValid() ? MhLogTime(expiry) : QStringLiteral("-"));
    };

    if (!refresh) {
        MhCacheRecord cached;
        int read = MhCacheRead(context.storageName, context.cachePath, recordId, &cached);
        for (int retry = 0; read == 3 && retry < kMhReadRetries; ++retry) {
            if (!WdWaitForStop(WdCacheRetryIntervalMs()) || MhStopping(context)) {
                Clear();
                error = true;
                return WdResult::Failed;
            }
            read = MhCacheRead(context.storageName, context.cachePath, recordId, &cached);
        }
        if (read == 3 || read == 2) {
            line += QStringLiteral(" --- Cache: ACCESS FAILED.") + (read == 2 ? QStringLiteral(" (WRL_ERROR).") : QString())
                    + QStringLiteral(" Stopping MyHeritage service.");
            writeLine();
            Clear();
            return WdResult::CacheFailure;
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (read == 0) {
            if (cached.expiry.isValid() && cached.expiry > now && cached.bodyMd5 == bodyMd5
                && cached.minConfidence == params.minConfidence && cached.matchStatus == params.matchStatus) {
                take(cached);
                if (logging) {
                    line += QStringLiteral(" -- Cache: found/used (") + counts() + QLatin1Char(')');
                    writeLine();
                }
                return WdResult::Answered;
            }
            line += QStringLiteral(" -- Cache: found/not used (Expires=%1)")
                        .arg(cached.expiry.isValid() ? MhLogTime(cached.expiry) : QStringLiteral("-"));
        } else {
            line += QStringLiteral(" -- Cache: not found");
        }
    } else {
        line += QStringLiteral(" -- Cache: skipped");
    }

    MhResults results;
    int responseCode = 0;
    QString message;
    int code = MhRunRequest(context, body, params.minConfidence, &results, &responseCode, &message, logging);
    if (code == 0) {
        MhCacheRecord record;
        record.expiry = results.expiry;
        record.recordPending = results.recordPending;
        record.recordConfirmed = results.recordConfirmed;
        record.recordRejected = results.recordRejected;
        record.smartPending = results.smartPending;
        record.smartConfirmed = results.smartConfirmed;
        record.smartRejected = results.smartRejected;
        record.minConfidence = params.minConfidence;
        record.matchStatus = params.matchStatus;
        record.bodyMd5 = bodyMd5;
        record.link = results.link;
        record.score = results.score;
        record.valueAddText = results.valueAddText;
        int written = MhCacheWrite(context.storageName, context.cachePath, recordId, record);
        for (int retry = 0; written == 3 && retry < kMhWriteRetries; ++retry) {
            if (!WdWaitForStop(WdCacheRetryIntervalMs()) || MhStopping(context)) {
                Clear();
                error = true;
                return WdResult::Failed;
            }
            written = MhCacheWrite(context.storageName, context.cachePath, recordId, record);
        }
        if (written != 0) {
            line += QStringLiteral(" --- Cache: WRITE FAILED. Stopping MyHeritage service.");
            writeLine();
            Clear();
            return WdResult::CacheFailure;
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (results.expiry.isValid() && results.expiry > now) {
            take(record);
            if (logging) {
                line += QStringLiteral(" -- Server OK.  Cache write OK. (") + counts() + QLatin1Char(')');
                writeLine();
            }
            return WdResult::Answered;
        }
        GetWdHostSink().LogTimestamped(QStringLiteral("Invalid expiry date"));
        code = 1;
    }
    error = true;
    Clear();
    if (code == 5 && statusText && !message.isEmpty())
        *statusText = message;
    if (logging || (responseCode != 0 && responseCode != 200)) {
        line += QStringLiteral(" Server error.  ");
        if (responseCode != 0 && responseCode != 200)
            line += QStringLiteral(" MhResponseCode: %1").arg(responseCode);
        writeLine();
    }
    return code == 5 ? WdResult::StopService : WdResult::Failed;
}

QString WdGetProjectUserId()
{
    const QString file = GetPrefsProjectSink().ProjectFilePath();
    const QString user = GetWdHostSink().GetUserId();
    QString key;
    if (file.isEmpty() || !UtMd5HexOfText(user, &key, true))
        return QString();
    QString id = UtGetProfileString(nullptr, file, QStringLiteral("Id"), key, QString()).trimmed();
    if (id.isEmpty()) {
        id = UtGuidToText(UtNewGuid(), false);
        UtWriteProfileString(nullptr, file, QStringLiteral("Id"), key, id);
    }
    return id;
}

void MhRegisterRequests(bool on)
{
    static MhFactory factory;
    WdSetRequestFactory(WdService::MyHeritage, on ? &factory : nullptr);
}

bool CWdRec::GetMyHeritagePageUrl(int statusKind, QString *address) const
{
    address->clear();
    if (mhLink.isEmpty())
        return false;
    const char *statuses = statusKind == 2   ? "confirmed"
                            : statusKind == 3 ? "pending,confirmed"
                            : statusKind == 4 ? "rejected"
                            : statusKind == 5 ? "pending,confirmed,rejected"
                                              : "pending";
    *address = mhLink + (mhLink.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
               + QStringLiteral("match_status=") + QString::fromLatin1(statuses);
    if (Prefs::wdMhMinConfidence >= 10 && Prefs::wdMhMinConfidence <= 100)
        *address += QStringLiteral("&minimal_match_confidence=%1").arg(Prefs::wdMhMinConfidence);
    return true;
}
