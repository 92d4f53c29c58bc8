#include "model/tree/recordrefs.h"

#include "model/schema/schema.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSet>

namespace {

constexpr char kHeaderLine[] = "Lindorel record references 1";
// Codes are short; a longer line is no code.
constexpr int kMaxCodeLength = 12;

quint64 &SessionNumber()
{
    static quint64 number = 0;
    return number;
}

// A decimal number of the line after the prefix; false unless the whole rest
// is digits (at most 20) that fit 64 bits.
bool ReadNumberLine(const QByteArray &line, const char *prefix, quint64 *out)
{
    const QByteArray p(prefix);
    if (!line.startsWith(p))
        return false;
    const QByteArray digits = line.mid(p.size());
    if (digits.isEmpty() || digits.size() > 20)
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    bool ok = false;
    *out = digits.toULongLong(&ok);
    return ok;
}

} // namespace

QString RecordIdCode(const CRecordNode *record)
{
    QChar letter;
    int id = 0;
    if (!GedcomXrefParts(record, &letter, &id))
        return QString();
    return letter + QString::number(id);
}

CRecordNode *FindRecordByIdCode(const QString &code)
{
    if (code.size() < 2 || code.size() > 10)
        return nullptr;
    const int kind = GetRecordKindFromLetter(code.at(0));
    if (kind < 0 || code.at(0) != code.at(0).toUpper())
        return nullptr;
    int id = 0;
    for (qsizetype i = 1; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return nullptr;
        id = id * 10 + (c.unicode() - '0');
    }
    if (id <= 0)
        return nullptr;
    CRecordNode *record = FindRecordById(kind, id);
    return record && !record->IsDeleted() ? record : nullptr;
}

quint64 GetProjectSessionId()
{
    quint64 &number = SessionNumber();
    while (number == 0)
        number = QRandomGenerator::system()->generate64();
    return number;
}

void ResetProjectSessionId()
{
    SessionNumber() = 0;
}

QByteArray EncodeRecordRefList(const QList<CRecordNode *> &records)
{
    QByteArray out(kHeaderLine);
    out += "\nprocess " + QByteArray::number(QCoreApplication::applicationPid());
    out += "\nsession " + QByteArray::number(GetProjectSessionId());
    out += '\n';
    for (const CRecordNode *record : records) {
        const QString code = RecordIdCode(record);
        if (!code.isEmpty())
            out += code.toLatin1() + '\n';
    }
    return out;
}

QList<CRecordNode *> DecodeRecordRefList(const QByteArray &data, RecordRefReadInfo *info)
{
    RecordRefReadInfo local;
    RecordRefReadInfo &r = info ? *info : local;
    r = RecordRefReadInfo();
    QList<CRecordNode *> records;
    const QList<QByteArray> lines = data.split('\n');
    quint64 process = 0;
    quint64 session = 0;
    if (lines.size() < 3 || lines[0] != kHeaderLine || !ReadNumberLine(lines[1], "process ", &process)
        || !ReadNumberLine(lines[2], "session ", &session))
        return records;
    r.wellFormed = true;
    if (process != quint64(QCoreApplication::applicationPid()) || session == 0
        || session != GetProjectSessionId()) {
        r.foreign = true;
        return records;
    }
    QSet<const CRecordNode *> seen;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.isEmpty())
            continue;
        ++r.codes;
        if (line.size() > kMaxCodeLength)
            continue;
        CRecordNode *record = FindRecordByIdCode(QString::fromLatin1(line));
        if (!record || seen.contains(record))
            continue;
        seen.insert(record);
        records.append(record);
    }
    r.resolved = int(records.size());
    return records;
}
