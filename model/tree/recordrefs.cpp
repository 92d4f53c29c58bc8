#include "model/tree/recordrefs.h"

#include "model/schema/schema.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

namespace {

constexpr char kHeaderLine[] = "Lindorel record references 1";
// Codes are short; a longer line is no code.
constexpr int kMaxCodeLength = 12;
// A field code: a record code, at most kMaxFieldDepth positions of at most
// five digits each and a type id of at most five digits.
constexpr int kMaxFieldDepth = 24;
constexpr int kMaxFieldCodeLength = kMaxCodeLength + 1 + kMaxFieldDepth * 6 + 6;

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

// A decimal number of one to five digits, nothing else.
bool ReadSmallNumber(QStringView text, int *out)
{
    if (text.isEmpty() || text.size() > 5)
        return false;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    *out = value;
    return true;
}

// The header of a list (RecordRefReadInfo's wellFormed and foreign); true when
// the list is this process's and this session's.
bool ReadListHeader(const QList<QByteArray> &lines, RecordRefReadInfo &r)
{
    quint64 process = 0;
    quint64 session = 0;
    if (lines.size() < 3 || lines[0] != kHeaderLine || !ReadNumberLine(lines[1], "process ", &process)
        || !ReadNumberLine(lines[2], "session ", &session))
        return false;
    r.wellFormed = true;
    if (process != quint64(QCoreApplication::applicationPid()) || session == 0
        || session != GetProjectSessionId()) {
        r.foreign = true;
        return false;
    }
    return true;
}

// The stamped list of the nodes' codes (nodes without one left out).
template <typename Node, typename Code>
QByteArray EncodeList(const QList<Node *> &nodes, Code code)
{
    QByteArray out(kHeaderLine);
    out += "\nprocess " + QByteArray::number(QCoreApplication::applicationPid());
    out += "\nsession " + QByteArray::number(GetProjectSessionId());
    out += '\n';
    for (const Node *node : nodes) {
        const QString text = code(node);
        if (!text.isEmpty())
            out += text.toLatin1() + '\n';
    }
    return out;
}

// The nodes the code lines of a list name, each once.
template <typename Node, typename Resolve>
QList<Node *> DecodeList(const QByteArray &data, RecordRefReadInfo *info, int maxLength, Resolve resolve)
{
    RecordRefReadInfo local;
    RecordRefReadInfo &r = info ? *info : local;
    r = RecordRefReadInfo();
    QList<Node *> nodes;
    const QList<QByteArray> lines = data.split('\n');
    if (!ReadListHeader(lines, r))
        return nodes;
    QSet<const Node *> seen;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.isEmpty())
            continue;
        ++r.codes;
        if (line.size() > maxLength)
            continue;
        Node *node = resolve(QString::fromLatin1(line));
        if (!node || seen.contains(node))
            continue;
        seen.insert(node);
        nodes.append(node);
    }
    r.resolved = int(nodes.size());
    return nodes;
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
    return EncodeList(records, RecordIdCode);
}

QList<CRecordNode *> DecodeRecordRefList(const QByteArray &data, RecordRefReadInfo *info)
{
    return DecodeList<CRecordNode>(data, info, kMaxCodeLength, FindRecordByIdCode);
}

QString NodeRefCode(const CDataNode *node)
{
    if (!node)
        return QString();
    const CRecordNode *record = node->GetOwnerRecord();
    const QString recordCode = RecordIdCode(record);
    if (recordCode.isEmpty() || static_cast<const CDataNode *>(record) == node)
        return recordCode;
    QStringList positions;
    for (const CDataNode *n = node; n && n != record; n = n->GetParent()) {
        const CDataNode *parent = n->GetParent();
        if (!parent || positions.size() >= kMaxFieldDepth)
            return QString();
        int at = 0;
        for (const CDataNode *c = parent->GetFirstChild(); c && c != n; c = c->GetNextSibling())
            ++at;
        if (at > 99999)
            return QString();
        positions.prepend(QString::number(at));
    }
    return recordCode + QLatin1Char('/') + positions.join(QLatin1Char('.')) + QLatin1Char('~')
           + QString::number(node->GetTypeId());
}

CDataNode *FindNodeByRefCode(const QString &code)
{
    const qsizetype slash = code.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return FindRecordByIdCode(code);
    if (code.size() > kMaxFieldCodeLength)
        return nullptr;
    CDataNode *node = FindRecordByIdCode(code.left(slash));
    const QStringView rest = QStringView(code).mid(slash + 1);
    const qsizetype tilde = rest.indexOf(QLatin1Char('~'));
    int typeId = 0;
    if (!node || tilde <= 0 || !ReadSmallNumber(rest.mid(tilde + 1), &typeId) || typeId == 0)
        return nullptr;
    const QList<QStringView> positions = rest.left(tilde).split(QLatin1Char('.'));
    if (positions.size() > kMaxFieldDepth)
        return nullptr;
    for (const QStringView position : positions) {
        int at = 0;
        if (!ReadSmallNumber(position, &at))
            return nullptr;
        CDataNode *child = node->GetFirstChild();
        for (; child && at > 0; --at)
            child = child->GetNextSibling();
        if (!child || child->IsDeleted())
            return nullptr;
        node = child;
    }
    return node->GetTypeId() == typeId ? node : nullptr;
}

QByteArray EncodeNodeRefList(const QList<CDataNode *> &nodes)
{
    return EncodeList(nodes, NodeRefCode);
}

QList<CDataNode *> DecodeNodeRefList(const QByteArray &data, RecordRefReadInfo *info)
{
    return DecodeList<CDataNode>(data, info, kMaxFieldCodeLength, FindNodeByRefCode);
}
