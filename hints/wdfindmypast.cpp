#include "hints/wdfindmypast.h"

#include "hints/wdcacherecords.h"
#include "hints/wdclient.h"
#include "hints/wdhostsink.h"
#include "hints/wdhttp.h"
#include "hints/wdrecord.h"

#include "core/json.h"
#include "core/registry.h"
#include "core/utmd5.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/schema/schematypeids.h"
#include "model/values/datenode.h"
#include "model/values/namenode.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <QUrl>

namespace {

// The partner id names the program (no secret: the API key, a setting,
// is what admits it); both are sent only in the request headers.
const char kFmpPartnerId[] = "3A7C52D0-18E4-4B9F-A2C6-7F05E9B1D834";

const char kFmpSettingsKey[] = "Software\\Brindlemoth\\Lindorel\\2.0\\Preferences\\Sundry";

void AppendText(QString &out, const QString &name, const QString &value)
{
    out += QLatin1Char('"') + name + QStringLiteral("\":");
    if (value.isEmpty())
        out += QStringLiteral("null");
    else
        out += QLatin1Char('"') + JsonEscaped(value) + QLatin1Char('"');
}

void AppendNumber(QString &out, const QString &name, const QString &digits)
{
    out += QLatin1Char('"') + name + QStringLiteral("\":") + (digits.isEmpty() ? QStringLiteral("null") : digits);
}

// A fact is left out when its flags say private (3191) or rejected (3194).
bool FmpIsMarkedOut(const CDataNode *fact)
{
    const CDataNode *flags = fact->FindChild(TypeId::Flags);
    return flags && (flags->FindChild(TypeId::QualPrivate) || flags->FindChild(TypeId::QualRejected));
}

const CDataNode *FirstUsableFact(const CDataNode *record, int typeId)
{
    for (const CDataNode *f = record ? record->FindChild(typeId) : nullptr; f; f = record->FindChild(typeId, f))
        if (!FmpIsMarkedOut(f))
            return f;
    return nullptr;
}

QString PlaceText(const CDataNode *fact)
{
    const CDataNode *place = fact ? fact->FindChild(TypeId::PLAC) : nullptr;
    QString text;
    if (place)
        place->GetText(text);
    return text.trimmed();
}

const CDateNode *FactDate(const CDataNode *fact)
{
    return fact ? dynamic_cast<const CDateNode *>(fact->FindChild(TypeId::DATE)) : nullptr;
}

void AppendPerson(QString &out, const CIndRec *person)
{
    const CNameNode *name = person->GetPrimaryNameNode();
    AppendText(out, QStringLiteral("GivenNames"), name ? name->GetGivenPart(199) : QString());
    out += QLatin1Char(',');
    AppendText(out, QStringLiteral("Surnames"), name ? name->GetSurname() : QString());
    const CDataNode *birth = FirstUsableFact(person, TypeId::BIRT);
    const CDataNode *death = FirstUsableFact(person, TypeId::DEAT);
    const CDateNode *birthDate = FactDate(birth);
    const CDateNode *deathDate = FactDate(death);
    out += QLatin1Char(',');
    AppendNumber(out, QStringLiteral("BirthDate"), birthDate ? birthDate->GetCompactDate() : QString());
    out += QLatin1Char(',');
    AppendText(out, QStringLiteral("BirthPlace"), PlaceText(birth));
    out += QLatin1Char(',');
    AppendNumber(out, QStringLiteral("DeathDate"), deathDate ? deathDate->GetCompactDate() : QString());
    out += QLatin1Char(',');
    AppendText(out, QStringLiteral("DeathPlace"), PlaceText(death));
    const int sex = person->GetSex();
    out += QStringLiteral(",\"Gender\":") + QString::number(sex == kSexMale ? 1 : sex == kSexFemale ? 2 : 0);
}

void AppendFamily(QString &out, const CFamRec *family)
{
    const CDataNode *marriage = FirstUsableFact(family, TypeId::MARR);
    const CDateNode *date = FactDate(marriage);
    QString digits;
    if (date && !date->IsEmpty()
        && (date->GetKind() == CDateValue::KindSimple || date->GetKind() == CDateValue::KindApprox
            || date->GetKind() == CDateValue::KindInterpreted)) {
        const DTDate &d = date->GetFirstDate();
        digits = QString::asprintf("%04d%02d%02d", int(d.year), int(d.month), int(d.day));
    }
    AppendNumber(out, QStringLiteral("MarriageDate"), digits);
    out += QLatin1Char(',');
    AppendText(out, QStringLiteral("MarriagePlace"), PlaceText(marriage));
}

const CIndRec *FmpLinkedIndividual(const CFamRec *family, int typeId)
{
    const CDataNode *link = family->FindChild(typeId);
    return link ? dynamic_cast<const CIndRec *>(link->GetLinkedRecord()) : nullptr;
}

bool FmpShown(const CIndRec *person)
{
    return person && !IsPrivateIndividual(person);
}

// Non-private children in CHIL order other than `skip`, as an array member.
void AppendChildren(QString &out, const CFamRec *family, const CIndRec *skip, const QString &name)
{
    QString items;
    for (const CIndRec *c = family->GetNextChild(nullptr); c; c = family->GetNextChild(c)) {
        if (c == skip || !FmpShown(c))
            continue;
        if (!items.isEmpty())
            items += QLatin1Char(',');
        items += QLatin1Char('{');
        AppendPerson(items, c);
        items += QLatin1Char('}');
    }
    if (!items.isEmpty())
        out += QStringLiteral(",\"") + name + QStringLiteral("\":[") + items + QLatin1Char(']');
}

QString SiteValueName(int which)
{
    switch (which) {
    case 0: return QStringLiteral("WD-FMP Site GB");
    case 1: return QStringLiteral("WD-FMP Site IE");
    default: return QStringLiteral("WD-FMP Site Intl");
    }
}

class FmpFactory final : public CWdRequestFactory
{
public:
    CWdRequest *CreateRequest() override { return new CWdRequestFMP; }
};

QString FmpLogTime(const QDateTime &t)
{
    return QString::asprintf("%d.%d.%d %02d:%02d", t.date().day(), t.date().month(), t.date().year(),
                             t.time().hour(), t.time().minute());
}

} // namespace

QString FmpBuildRequestJson(const CIndRec *individual)
{
    if (!individual || IsPrivateIndividual(individual))
        return QString();
    QString out = QStringLiteral("{\"Person\":{");
    AppendPerson(out, individual);
    out += QLatin1Char('}');
    if (const CFamRec *parents = individual->GetNextParentFamily()) {
        out += QStringLiteral(",\"Parent\":{");
        AppendFamily(out, parents);
        const CIndRec *mother = FmpLinkedIndividual(parents, TypeId::WIFE);
        const CIndRec *father = FmpLinkedIndividual(parents, TypeId::HUSB);
        if (FmpShown(mother)) {
            out += QStringLiteral(",\"Mother\":{");
            AppendPerson(out, mother);
            out += QLatin1Char('}');
        }
        if (FmpShown(father)) {
            out += QStringLiteral(",\"Father\":{");
            AppendPerson(out, father);
            out += QLatin1Char('}');
        }
        AppendChildren(out, parents, individual, QStringLiteral("Siblings"));
        out += QLatin1Char('}');
    }
    QString spouses;
    for (const CFamRec *f = individual->GetNextSpouseFamily(); f; f = individual->GetNextSpouseFamily(f)) {
        if (!spouses.isEmpty())
            spouses += QLatin1Char(',');
        spouses += QLatin1Char('{');
        const CIndRec *partner = individual->GetSpouseInFamily(f);
        if (FmpShown(partner)) {
            AppendPerson(spouses, partner);
            spouses += QLatin1Char(',');
        }
        AppendFamily(spouses, f);
        AppendChildren(spouses, f, nullptr, QStringLiteral("Childs"));
        spouses += QLatin1Char('}');
    }
    if (!spouses.isEmpty())
        out += QStringLiteral(",\"Spouses\":[") + spouses + QLatin1Char(']');
    out += QLatin1Char('}');
    return out;
}

bool FmpParseMatchReply(const QByteArray &reply, int *newCount, int *acceptedCount, int *rejectedCount,
                        QString *link)
{
    *newCount = *acceptedCount = *rejectedCount = 0;
    link->clear();
    CJsonObject object;
    if (!object.Parse(QString::fromUtf8(reply)))
        return false;
    for (const CJsonMember &m : object) {
        const QString &name = m.GetName();
        const CJsonValue &v = m.GetValue();
        if (name.compare(QLatin1String("Link"), Qt::CaseInsensitive) == 0 && v.IsString()) {
            if (!v.GetString().isEmpty())
                *link = v.GetString();
        } else if (name.compare(QLatin1String("NewCount"), Qt::CaseInsensitive) == 0 && v.IsNumber()) {
            *newCount = v.GetInt();
        } else if (name.compare(QLatin1String("AcceptedCount"), Qt::CaseInsensitive) == 0 && v.IsNumber()) {
            *acceptedCount = v.GetInt();
        } else if (name.compare(QLatin1String("RejectedCount"), Qt::CaseInsensitive) == 0 && v.IsNumber()) {
            *rejectedCount = v.GetInt();
        }
    }
    return true;
}

QDateTime FmpExpiryFromCacheControl(const QByteArray &cacheControl, const QDateTime &nowUtc, int *maxAge)
{
    const QString text = QString::fromLatin1(cacheControl);
    const int at = text.indexOf(QLatin1String("max-age"), 0, Qt::CaseInsensitive);
    if (maxAge)
        *maxAge = -1;
    if (at >= 0) {
        int i = at + 7;
        while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
            ++i;
        if (i < text.size() && text[i] == QLatin1Char('=')) {
            ++i;
            while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
                ++i;
            qint64 seconds = -1;
            while (i < text.size() && text[i].isDigit() && seconds < 100LL * 365 * 86400) {
                seconds = (seconds < 0 ? 0 : seconds * 10) + text[i].digitValue();
                ++i;
            }
            if (seconds >= 0) {
                seconds = qMin<qint64>(seconds, 100LL * 365 * 86400);
                if (maxAge)
                    *maxAge = int(qMin<qint64>(seconds, INT_MAX));
                return nowUtc.addSecs(seconds);
            }
        }
    }
    return nowUtc.addDays(30);
}

QString FmpIdSegment(const QString &link)
{
    if (link.isEmpty())
        return QString();
    const int slash = link.lastIndexOf(QLatin1Char('/'));
    QString segment = link.mid(slash + 1);
    const int question = segment.lastIndexOf(QLatin1Char('?'));
    if (question >= 0)
        segment.truncate(question);
    return segment;
}

int FmpPostMatchRequest(const WdWorkerContext &context, const QString &idSegment, const QString &body,
                        int *newCount, int *acceptedCount, int *rejectedCount, QString *link, QDateTime *expiry,
                        QString *log)
{
    *newCount = *acceptedCount = *rejectedCount = 0;
    link->clear();
    *expiry = QDateTime();
    auto note = [log](const QString &text) {
        if (log)
            *log += text;
    };
    QString address = WdServiceAddress(WdService::Findmypast);
    const QString apiKey = WdServiceKey(WdService::Findmypast);
    if (address.isEmpty() || apiKey.isEmpty()) {
        note(QStringLiteral(" -- Server: Error (connection failed)"));
        return 1;
    }
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    QUrl url(address + QStringLiteral("hint-service/matches"));
    if (!idSegment.isEmpty()) {
        // The segment comes from an earlier answer: it stays one path segment.
        url.setPath(url.path(QUrl::FullyEncoded) + QLatin1Char('/')
                        + QString::fromLatin1(QUrl::toPercentEncoding(idSegment)),
                    QUrl::StrictMode);
    }
    const WdHttpHeaders headers{{"Content-Type", "application/json"},
                                {"Authorization", QByteArray("Apikey ") + apiKey.toLatin1()},
                                {"partnerId", QByteArray(kFmpPartnerId)}};
    WdHttpReply reply;
    const WdHttpOutcome outcome = WdHttpPost(context, url, headers, body.toUtf8(), &reply);
    if (outcome != WdHttpOutcome::Completed) {
        note(outcome == WdHttpOutcome::NotAllowed ? QStringLiteral(" -- Server: Error (connection failed to open)")
                                                  : QStringLiteral(" -- Server: Error (connection failed)"));
        return 1;
    }
    if (reply.status != 200) {
        note(QStringLiteral("-- Server: error code=%1 text=\"%2\"")
                 .arg(reply.status)
                 .arg(QString::fromUtf8(reply.body.left(500))));
        return reply.status == 401 ? 2 : 1;
    }
    if (!FmpParseMatchReply(reply.body, newCount, acceptedCount, rejectedCount, link)) {
        note(QStringLiteral(" -- QK Error (2)"));
        return 1;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int maxAge = -1;
    *expiry = FmpExpiryFromCacheControl(reply.Header("Cache-Control"), now, &maxAge);
    note(QStringLiteral(" -- Server: OK (Link=%1 Matches(nar)={%2,%3,%4})")
             .arg(*link)
             .arg(*newCount)
             .arg(*acceptedCount)
             .arg(*rejectedCount));
    if (maxAge >= 0)
        note(QStringLiteral(" -- Cache_Control: max-age=%1 (%2)").arg(maxAge).arg(FmpLogTime(*expiry)));
    else
        note(QStringLiteral(" -- Cache_Control: max-age=not found, default to 30 days (%1)").arg(FmpLogTime(*expiry)));
    return 0;
}

bool CWdRequestFMP::Prepare(CIndRec *individual)
{
    // A service without a server address (nothing would answer) or without
    // its API key is not asked.
    if (!individual || !WdServiceOffReason(WdService::Findmypast).isEmpty())
        return false;
    recordId = individual->GetRecordId();
    body = FmpBuildRequestJson(individual);
    if (body.isEmpty())
        return false;
    return UtMd5HexOfText(body, &bodyMd5, false);
}

void CWdRequestFMP::Clear()
{
    newCount = acceptedCount = rejectedCount = 0;
    link.clear();
    expiry = QDateTime::currentDateTimeUtc();
}

int CWdRequestFMP::Execute(const WdExecuteParams &params, QString *)
{
    const WdWorkerContext &context = *params.context;
    const bool logging = params.sequence != 0;
    const QDateTime start = QDateTime::currentDateTime();
    QString line = QString::asprintf("%02d:%02d:%02d FMP(%d) Ind=%d", start.time().hour(), start.time().minute(),
                                     start.time().second(), params.sequence, recordId);
    auto writeLine = [&] {
        if (logging)
            GetWdHostSink().LogTimestamped(line);
    };

    FmpCacheRecord cached;
    bool fileMissing = false;
    const int read = FmpCacheRead(context, context.storageName, context.cachePath, recordId, &cached, &fileMissing);
    if (read == 3 || read == 4) {
        Clear();
        if (read == 3) {
            line += QStringLiteral(" -- Cache: ACCESS FAILED.  Result Code = %1; Level = 1").arg(read);
            writeLine();
            return WdResult::CacheFailure;
        }
        return WdResult::Failed;
    }
    const bool found = read == 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!refresh && found && cached.expiry.isValid() && cached.expiry > now && cached.bodyMd5 == bodyMd5) {
        newCount = cached.newCount;
        acceptedCount = cached.acceptedCount;
        rejectedCount = cached.rejectedCount;
        link = cached.link;
        expiry = cached.expiry;
        line += QStringLiteral(" -- Cache: found/used (Link=%1; Matches(nar)={%2,%3,%4}; Expires=%5)")
                    .arg(link)
                    .arg(newCount)
                    .arg(acceptedCount)
                    .arg(rejectedCount)
                    .arg(FmpLogTime(expiry));
        writeLine();
        return WdResult::Answered;
    }
    if (found) {
        line += QStringLiteral(" -- Cache: found/not used (Link=%1; Matches(nar)={%2,%3,%4}; Expires=%5)")
                    .arg(cached.link)
                    .arg(cached.newCount)
                    .arg(cached.acceptedCount)
                    .arg(cached.rejectedCount)
                    .arg(cached.expiry.isValid() ? FmpLogTime(cached.expiry) : QStringLiteral("-"));
        line += QStringLiteral(" -- {cache-md5: %1; req-md5: %2}").arg(cached.bodyMd5, bodyMd5);
        if (refresh)
            line += QStringLiteral(" -- {cache skipped}");
    } else {
        line += fileMissing ? QStringLiteral(" -- Cache: File not found.  Will be rebuilt....")
                            : QStringLiteral(" -- Cache: not found");
    }

    const QString segment = found ? FmpIdSegment(cached.link) : QString();
    QDateTime answerExpiry;
    int n = 0, a = 0, r = 0;
    QString answerLink;
    QString exchangeLog;
    const int code = FmpPostMatchRequest(context, segment, body, &n, &a, &r, &answerLink, &answerExpiry,
                                         logging ? &exchangeLog : nullptr);
    line += exchangeLog;
    if (code != 0) {
        if (logging) {
            GetWdHostSink().LogQueueLine(body, QStringLiteral("FMP(%1) Ind=%2.txt").arg(params.sequence).arg(recordId));
            writeLine();
        }
        Clear();
        return code;
    }

    FmpCacheRecord record;
    record.expiry = answerExpiry;
    record.newCount = n;
    record.acceptedCount = a;
    record.rejectedCount = r;
    record.bodyMd5 = bodyMd5;
    record.link = answerLink;
    int failure = 0;
    if (!FmpCacheWrite(context, context.storageName, context.cachePath, recordId, record, &failure)) {
        if (failure != 7) {
            writeLine();
            if (logging)
                GetWdHostSink().LogTimestamped(failure == 3   ? QStringLiteral("---- ERROR: CACHE WRITE FAILED (hres=0x80030020) ----")
                                               : failure == 4 ? QStringLiteral("---- ERROR: CACHE WRITE FAILED (hres2=0x80030020) ----")
                                                              : QStringLiteral("---- ERROR: CACHE WRITE FAILED (unknown) ----"));
        }
        Clear();
        return failure == 3 ? WdResult::CacheFailure : WdResult::Failed;
    }
    const QDateTime after = QDateTime::currentDateTimeUtc();
    if (answerExpiry.isValid() && answerExpiry > after) {
        newCount = n;
        acceptedCount = a;
        rejectedCount = r;
        link = answerLink;
        expiry = answerExpiry;
        writeLine();
        return WdResult::Answered;
    }
    line += QStringLiteral(" -- Error (data already expired)");
    writeLine();
    Clear();
    return WdResult::Answered;
}

QString FmpSiteBase(const QString &countryCode)
{
    const QString code = countryCode.toUpper();
    const int which = (code == QLatin1String("GB") || code == QLatin1String("UK")) ? 0
                      : code == QLatin1String("IE")                               ? 1
                                                                                  : 2;
    CRegKey key;
    QString value;
    if (key.Open(RegHive::CurrentUser, QString::fromLatin1(kFmpSettingsKey), RegAccess::Read)
        && key.QueryStringValue(SiteValueName(which), &value) && !value.trimmed().isEmpty())
        return value.trimmed();
    switch (which) {
    case 0: return QStringLiteral("https://www.findmypast.co.uk");
    case 1: return QStringLiteral("https://www.findmypast.ie");
    default: return QStringLiteral("https://www.findmypast.com");
    }
}

bool FmpSetSiteBase(int which, const QString &base)
{
    CRegKey key;
    if (!key.Create(RegHive::CurrentUser, QString::fromLatin1(kFmpSettingsKey)))
        return false;
    return key.SetStringValue(SiteValueName(which), base);
}

void FmpRegisterRequests(bool on)
{
    static FmpFactory factory;
    WdSetRequestFactory(WdService::Findmypast, on ? &factory : nullptr);
}

bool CWdRec::GetFindmypastPageUrl(int statusKind, QString *address) const
{
    address->clear();
    if (fmpLink.isEmpty())
        return false;
    *address = FmpSiteBase(GetCountryCode()) + QStringLiteral("/hints-ui") + fmpLink
               + (statusKind == 2   ? QStringLiteral("&status=Accepted")
                  : statusKind == 4 ? QStringLiteral("&status=Rejected")
                                    : QStringLiteral("&status=New"));
    return true;
}
