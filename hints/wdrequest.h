#pragma once

// Record-hint requests: what the record-hint client queues for one
// individual and one service, and what the service's worker hands a request
// when it runs it.
//
// A request is made on the user-interface thread by the factory registered
// for its service slot (WdSetRequestFactory), prepares itself from the
// individual there (record id, the body it will send), is executed on the
// service's worker thread and comes back to the user-interface thread, where
// the results handler copies its answer into the individual's entry (CWdRec)
// and deletes it. Requests carry record ids, never entry pointers, so a
// worker never sees an entry or the record tree.
//
// Slots: 0 Findmypast, 1 MyHeritage (through the maker's relay), 2 reserved.
// A slot without a registered factory has no request kind: nothing is queued
// for it.

#include <QDateTime>
#include <QString>

#include <atomic>

class CIndRec;
class QNetworkAccessManager;

namespace WdService {
enum : int { Findmypast = 0, MyHeritage = 1, Reserved = 2, Count = 3 };
}

// Result codes of CWdRequest::Execute.
namespace WdResult {
enum : int {
    Answered = 0,       // from the cache or the server
    Failed = 1,         // reaches the entry with zero counts
    Unauthorised = 2,   // the service refused the request; the application re-checks the service status once
    CacheFailure = 4,   // the cache could not be used: the service stops
    StopService = 5,    // the service asked to be stopped
};
}

// Reasons of a service stop (the application's notification says which).
namespace WdStopReason {
enum : int { CacheError = 1, ServiceError = 2, ServiceMessage = 3, TooManyErrors = 4 };
}

// One running worker's context: made by WdStartWorker, owned by the worker
// thread, which frees it when it ends. `running` is cleared (under the
// client's lock) by WdStopWorker to make the worker stop; everything else is
// fixed before the thread starts.
struct WdWorkerContext
{
    std::atomic<bool> running{true};
    QString storageName;        // the user's storage in the cache files: the first 31 characters of the user id
    QString cachePath;          // the service's cache file
    QString userId;             // MyHeritage only: 32 characters
    int accountValue1 = 0;      // sent by the MyHeritage relay as "uaa"
    int accountValue2 = 0;      // and "ual"
    int service = 0;
    int sequence = 0;           // the worker's number, for log lines
    bool logging = false;       // "WD-Logging Enabled" when the worker started
    QNetworkAccessManager *network = nullptr;   // the worker thread's own; not owned
};

// What the worker passes to a request it runs.
struct WdExecuteParams
{
    const WdWorkerContext *context = nullptr;   // not owned
    int minConfidence = 0;      // MyHeritage: the settings the worker copied before this request
    int matchStatus = 1;
    int sequence = 0;           // 0 when logging is off
};

class CWdRequest
{
public:
    virtual ~CWdRequest() = default;

    // User-interface thread: takes the individual's record id and builds what
    // the request sends; false when there is nothing to ask (the request is
    // then deleted and not queued).
    virtual bool Prepare(CIndRec *individual) = 0;
    // Worker thread: answers from the cache or asks the service and keeps the
    // answer in the request's own fields. Returns a WdResult code; a service
    // message to show when it stops goes to statusText. Every wait inside
    // uses WdWaitForStop, so a stop of the client interrupts it.
    virtual int Execute(const WdExecuteParams &params, QString *statusText) = 0;

    bool refresh = false;           // answer from the server, not the cache
    int recordId = 0;
    CWdRequest *next = nullptr;     // the next request of its queue; not owned
    int service = 0;
    bool error = false;             // a failed MyHeritage request (counts towards stopping the service)
};

// The answer of a Findmypast-slot request.
class CWdFindmypastRequest : public CWdRequest
{
public:
    CWdFindmypastRequest() { service = WdService::Findmypast; }
    int newCount = 0;
    int acceptedCount = 0;
    int rejectedCount = 0;
    QString link;
    QDateTime expiry;               // invalid: no valid expiry
};

// The answer of a MyHeritage-slot request.
class CWdMyHeritageRequest : public CWdRequest
{
public:
    CWdMyHeritageRequest() { service = WdService::MyHeritage; }
    int recordPending = 0, recordConfirmed = 0, recordRejected = 0;
    int smartPending = 0, smartConfirmed = 0, smartRejected = 0;
    QString link;
    int score = 0;
    QString valueAddText;
    QDateTime expiry;               // invalid: no valid expiry
};

// Makes the requests of one service slot. Registered at start-up by whoever
// implements the service's exchange; the client owns nothing of it.
class CWdRequestFactory
{
public:
    virtual ~CWdRequestFactory() = default;
    // A new request of the slot's kind (the caller owns it); null: none.
    virtual CWdRequest *CreateRequest() = 0;
};

// Not owned; null removes the slot's factory. Slots outside 0-2 are ignored.
void WdSetRequestFactory(int service, CWdRequestFactory *factory);
// The slot's factory, or null when the slot has no request kind.
CWdRequestFactory *WdGetRequestFactory(int service);
