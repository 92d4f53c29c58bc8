#pragma once

// Findmypast hint requests (service slot 0): the JSON body sent for one
// individual with its close relatives, the exchange with the hints API
// ("hint-service/matches" under the "WD-FMP Server Address" setting), the
// reading of its answer, and the cache of answers (wdcacherecords.h).
//
// The API key (the "WD-FMP API Key" setting; none is built in) and the
// partner id travel only in the request headers; no log line holds them.

#include "hints/wdrequest.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class CDataNode;
class CIndRec;

// The body for the individual: one line of JSON without white space; empty
// for no individual or a private one (nothing is asked then).
QString FmpBuildRequestJson(const CIndRec *individual);

// Reads the counts and the link of an answer (members compared without
// regard to case; others ignored). False when the text is no JSON object.
bool FmpParseMatchReply(const QByteArray &reply, int *newCount, int *acceptedCount, int *rejectedCount,
                        QString *link);

// The expiry of an answer: now plus the seconds after "max-age=" in the
// Cache-Control value, else now plus 30 days. maxAge receives the seconds
// (-1 when none came).
QDateTime FmpExpiryFromCacheControl(const QByteArray &cacheControl, const QDateTime &nowUtc, int *maxAge = nullptr);

// The id segment of a later request: the text of an earlier answer's link
// after its last "/", cut before a "?" that follows it.
QString FmpIdSegment(const QString &link);

// POSTs the body; 0 answered, 1 failed, 2 refused (401). log gets the
// exchange's text when not null.
int FmpPostMatchRequest(const WdWorkerContext &context, const QString &idSegment, const QString &body,
                        int *newCount, int *acceptedCount, int *rejectedCount, QString *link, QDateTime *expiry,
                        QString *log);

class CWdRequestFMP : public CWdFindmypastRequest
{
public:
    bool Prepare(CIndRec *individual) override;
    int Execute(const WdExecuteParams &params, QString *statusText) override;

    QString body;
    QString bodyMd5;   // 32 upper-case hex digits

private:
    void Clear();
};

// The Findmypast hint-page sites ("GB"/"UK", "IE", the rest): settings beside
// the server addresses ("WD-FMP Site GB", "WD-FMP Site IE", "WD-FMP Site
// Intl"), with built-in defaults.
QString FmpSiteBase(const QString &countryCode);
bool FmpSetSiteBase(int which, const QString &base);   // 0 GB, 1 IE, 2 international

// Registers the Findmypast request kind for slot 0 (and removes it with false).
void FmpRegisterRequests(bool on = true);
