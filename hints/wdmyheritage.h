#pragma once

// MyHeritage hint requests (service slot 1), through the maker's relay under
// the "WD-MH Server Address" setting: an add-request call hands over the
// individual with close family and events ("api/mhaddreq.php?"), get-result
// calls fetch the answer ("api/mhgetresult.php?"), each waiting the delays
// the relay prescribes (every wait interruptible by a stop of the client).
// Answers are kept in the MyHeritage cache file (wdcacherecords.h).
//
// Outside answers are bounded (the HTTP layer's size limit, the JSON
// reader's depth limit); no log line holds the user id or the client key.

#include "hints/wdrequest.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class CDataNode;
class CIndRec;
class CJsonObject;

// The body (one line; the spacing is part of the format), beginning with
// the client key (the "WD-MH Client Key" setting); empty when no request is
// to be made: no individual, a private one, one without surname, a match
// type other than 1-3, or no usable client key. The body is sent to the
// relay only: it is never logged.
QString MhBuildRequestJson(const CIndRec *individual, int matchTypes, const QString &excludeEmails,
                           const QString &projectUserId, const QString &clientKey);

// The residence address of a fact (address parts, else the address text,
// else the place).
QString MhGetResidencePlace(const CDataNode *fact);
QString MhGetAddressText(const CDataNode *address);

// The relay's envelope ("brindlemoth" object of the root).
struct MhEnvelope
{
    int requestId = 0;
    int delay = 0;
    QString message;
    int returnCode = 0;
    QString expires;
    int responseCode = 0;
};
// False when the text is no JSON object or has no envelope.
bool MhParseEnvelope(const QByteArray &reply, MhEnvelope *envelope, CJsonObject *root = nullptr);

struct MhResults
{
    int recordPending = 0, recordConfirmed = 0, recordRejected = 0;
    int smartPending = 0, smartConfirmed = 0, smartRejected = 0;
    QString link;
    int score = 0;
    QString valueAddText;
    QDateTime expiry;   // UTC
};
void MhParseResults(const CJsonObject &root, MhResults *results);
// The one-line summary of the value-add factors (an array of objects).
QString MhFormatFactors(const class CJsonValue *factors);

// The two-step exchange: 0 answered, 1 failed, 5 the service must stop.
// responseCode gets MyHeritage's own code, statusText the relay's message.
int MhRunRequest(const WdWorkerContext &context, const QString &body, int minConfidence, MhResults *results,
                 int *responseCode, QString *statusText, bool logging);

class CWdRequestMH : public CWdMyHeritageRequest
{
public:
    bool Prepare(CIndRec *individual) override;
    int Execute(const WdExecuteParams &params, QString *statusText) override;

    QString body;
    QString bodyMd5;   // 32 upper-case hex digits

private:
    void Clear();
};

// The id of this user in the open project (section "Id" of the project
// file, under the lower-case MD5 of the user id; made when missing).
QString WdGetProjectUserId();

// Registers the MyHeritage request kind for slot 1 (and removes it with false).
void MhRegisterRequests(bool on = true);
