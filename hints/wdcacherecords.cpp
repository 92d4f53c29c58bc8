#include "hints/wdcacherecords.h"

#include "hints/wdcachestore.h"
#include "hints/wdclient.h"
#include "hints/wdhostsink.h"
#include "hints/wdrequest.h"

#include <QDate>
#include <QTime>
#include <QtEndian>

#include <atomic>

namespace {

std::atomic<int> g_wdCacheRetryMs{5000};

// Findmypast: 20 more tries after the first.
constexpr int kFmpCacheRetries = 20;

class RecordWriter
{
public:
    void Int(int value)
    {
        char b[4];
        qToLittleEndian<qint32>(value, b);
        m_bytes.append(b, 4);
    }
    void Text(const QString &text)
    {
        Int(int(text.size()));
        for (QChar c : text) {
            char b[2];
            qToLittleEndian<quint16>(c.unicode(), b);
            m_bytes.append(b, 2);
        }
        m_bytes.append(2, '\0');
    }
    void Expiry(const QDateTime &expiry)
    {
        const QDateTime utc = expiry.isValid() ? expiry.toUTC() : QDateTime();
        if (!utc.isValid()) {
            for (int i = 0; i < 5; ++i)
                Int(-1);
            return;
        }
        Int(utc.date().year());
        Int(utc.date().month());
        Int(utc.date().day());
        Int(utc.time().hour());
        Int(utc.time().minute());
    }
    // Puts the size into the first four bytes.
    QByteArray Finish()
    {
        qToLittleEndian<qint32>(qint32(m_bytes.size()), m_bytes.data());
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

// Reads inside the record's bytes only; any step past the end fails the record.
class RecordReader
{
public:
    explicit RecordReader(const QByteArray &bytes) : m_bytes(bytes) {}
    bool Int(int *out)
    {
        if (m_pos + 4 > m_bytes.size())
            return false;
        *out = qFromLittleEndian<qint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool Text(QString *out)
    {
        int length = 0;
        if (!Int(&length) || length < 0 || length > (m_bytes.size() - m_pos) / 2 - 1)
            return false;
        QString text;
        text.reserve(length);
        for (int i = 0; i < length; ++i) {
            const quint16 c = qFromLittleEndian<quint16>(m_bytes.constData() + m_pos + 2 * i);
            if (c == 0)
                break;   // taken up to the terminating zero
            text.append(QChar(c));
        }
        if (qFromLittleEndian<quint16>(m_bytes.constData() + m_pos + 2 * length) != 0)
            return false;
        m_pos += 2 * length + 2;
        *out = text;
        return true;
    }
    bool Expiry(QDateTime *out)
    {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        if (!Int(&y) || !Int(&mo) || !Int(&d) || !Int(&h) || !Int(&mi))
            return false;
        const QDate date(y, mo, d);
        const QTime time(h, mi);
        *out = date.isValid() && time.isValid() && y >= 100 ? QDateTime(date, time, Qt::UTC) : QDateTime();
        return true;
    }
    bool Header(int minVersion)
    {
        int size = 0, version = 0;
        if (m_bytes.isEmpty() || m_bytes.size() > kWdCacheMaxRecordBytes)
            return false;
        if (!Int(&size) || size != m_bytes.size() || !Int(&version) || version < minVersion)
            return false;
        return true;
    }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

bool CacheStopping(const WdWorkerContext &context)
{
    return !context.running.load() || WdIsStopSignalled();
}

} // namespace

int WdCacheRetryIntervalMs()
{
    return g_wdCacheRetryMs.load();
}

void WdSetCacheRetryIntervalMs(int milliseconds)
{
    g_wdCacheRetryMs.store(milliseconds > 0 ? milliseconds : 5000);
}

QByteArray FmpEncodeCacheRecord(const FmpCacheRecord &record)
{
    RecordWriter w;
    w.Int(0);
    w.Int(1);
    w.Expiry(record.expiry);
    w.Int(record.newCount);
    w.Int(record.acceptedCount);
    w.Int(record.rejectedCount);
    w.Text(record.bodyMd5);
    w.Text(record.link);
    return w.Finish();
}

bool FmpDecodeCacheRecord(const QByteArray &bytes, FmpCacheRecord *record)
{
    FmpCacheRecord r;
    RecordReader in(bytes);
    if (!in.Header(1) || !in.Expiry(&r.expiry) || !in.Int(&r.newCount) || !in.Int(&r.acceptedCount)
        || !in.Int(&r.rejectedCount) || !in.Text(&r.bodyMd5) || !in.Text(&r.link))
        return false;
    if (record)
        *record = r;
    return true;
}

QByteArray MhEncodeCacheRecord(const MhCacheRecord &record)
{
    RecordWriter w;
    w.Int(0);
    w.Int(2);
    w.Expiry(record.expiry);
    w.Int(record.recordPending);
    w.Int(record.recordConfirmed);
    w.Int(record.recordRejected);
    w.Int(record.smartPending);
    w.Int(record.smartConfirmed);
    w.Int(record.smartRejected);
    w.Int(record.minConfidence);
    w.Int(record.matchStatus);
    w.Text(record.bodyMd5);
    w.Text(record.link);
    w.Int(record.score);
    w.Text(record.valueAddText);
    return w.Finish();
}

bool MhDecodeCacheRecord(const QByteArray &bytes, MhCacheRecord *record)
{
    MhCacheRecord r;
    RecordReader in(bytes);
    if (!in.Header(2) || !in.Expiry(&r.expiry) || !in.Int(&r.recordPending) || !in.Int(&r.recordConfirmed)
        || !in.Int(&r.recordRejected) || !in.Int(&r.smartPending) || !in.Int(&r.smartConfirmed)
        || !in.Int(&r.smartRejected) || !in.Int(&r.minConfidence) || !in.Int(&r.matchStatus)
        || !in.Text(&r.bodyMd5) || !in.Text(&r.link) || !in.Int(&r.score) || !in.Text(&r.valueAddText))
        return false;
    if (record)
        *record = r;
    return true;
}

int FmpCacheRead(const WdWorkerContext &context, const QString &storageName, const QString &path, int recordId,
                 FmpCacheRecord *record, bool *fileMissing)
{
    if (fileMissing)
        *fileMissing = false;
    if (storageName.isEmpty() && path.isEmpty()) {
        GetWdHostSink().LogTimestamped(QStringLiteral("FindMyPast Cache Lookup error"));
        return 3;
    }
    for (int attempt = 0;; ++attempt) {
        QByteArray bytes;
        const WdCacheRead read = WdGetCacheStore().Read(WdService::Findmypast, path, storageName, recordId, &bytes);
        switch (read) {
        case WdCacheRead::Found:
            return FmpDecodeCacheRecord(bytes, record) ? 0 : 1;
        case WdCacheRead::FileMissing:
            if (fileMissing)
                *fileMissing = true;
            return 1;
        case WdCacheRead::NotFound:
        case WdCacheRead::Broken:
            return 1;
        case WdCacheRead::Busy:
            break;
        }
        if (attempt >= kFmpCacheRetries)
            return 3;
        if (CacheStopping(context) || !WdWaitForStop(WdCacheRetryIntervalMs()) || CacheStopping(context))
            return 4;
    }
}

bool FmpCacheWrite(const WdWorkerContext &context, const QString &storageName, const QString &path, int recordId,
                   const FmpCacheRecord &record, int *failure)
{
    int dummy = 0;
    int &fail = failure ? *failure : dummy;
    fail = 0;
    if (storageName.isEmpty() && path.isEmpty())
        return false;
    const QByteArray bytes = FmpEncodeCacheRecord(record);
    for (int attempt = 0;; ++attempt) {
        const WdCacheWrite written =
            WdGetCacheStore().WriteRecord(WdService::Findmypast, path, storageName, recordId, bytes);
        if (written == WdCacheWrite::Written)
            return true;
        if (written == WdCacheWrite::Failed) {
            fail = 4;
            return false;
        }
        if (attempt >= kFmpCacheRetries) {
            fail = 3;
            return false;
        }
        if (CacheStopping(context) || !WdWaitForStop(WdCacheRetryIntervalMs()) || CacheStopping(context)) {
            fail = 7;
            return false;
        }
    }
}

int MhCacheRead(const QString &storageName, const QString &path, int recordId, MhCacheRecord *record)
{
    QByteArray bytes;
    switch (WdGetCacheStore().Read(WdService::MyHeritage, path, storageName, recordId, &bytes)) {
    case WdCacheRead::Found:
        return MhDecodeCacheRecord(bytes, record) ? 0 : 2;
    case WdCacheRead::NotFound:
        return 1;
    case WdCacheRead::FileMissing:
        return 5;
    case WdCacheRead::Busy:
        return 3;
    case WdCacheRead::Broken:
        return 2;
    }
    return 2;
}

int MhCacheWrite(const QString &storageName, const QString &path, int recordId, const MhCacheRecord &record)
{
    switch (WdGetCacheStore().WriteRecord(WdService::MyHeritage, path, storageName, recordId, MhEncodeCacheRecord(record))) {
    case WdCacheWrite::Written: return 0;
    case WdCacheWrite::Busy: return 3;
    case WdCacheWrite::Failed: return 2;
    }
    return 2;
}
