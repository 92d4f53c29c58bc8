// Record ids taken from, or copied into, a field of each record (the Record
// Identifiers tool).

#include "model/tree/recordids.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

#include <QHash>
#include <QList>

namespace {

QList<CRecordNode *> RecordsOfKind(int kind)
{
    QList<CRecordNode *> records;
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        if (n->IsRecord())
            records.append(static_cast<CRecordNode *>(n));
    return records;
}

QString FieldText(const CDataNode *record, int typeId)
{
    const CDataNode *field = record->FindChild(typeId, nullptr, true);
    QString text;
    if (field)
        field->GetDisplayText(text, 0);
    return text.trimmed();
}

} // namespace

int RenumberFromField(int kind, int typeId, QString *message)
{
    const QList<CRecordNode *> records = RecordsOfKind(kind);
    QList<int> ids;
    QHash<int, CRecordNode *> seen;
    for (CRecordNode *record : records) {
        bool ok = false;
        const QString text = FieldText(record, typeId);
        const int id = text.toInt(&ok);
        if (!ok || id <= 0) {
            if (message)
                *message = QStringLiteral("Record %1 has no usable number in this field (\"%2\").  No record ids "
                                          "have been changed.")
                               .arg(record->GetRecordId())
                               .arg(text);
            return -1;
        }
        if (CRecordNode *other = seen.value(id)) {
            if (message)
                *message = QStringLiteral("Records %1 and %2 have the same number (%3) in this field.  No record "
                                          "ids have been changed.")
                               .arg(other->GetRecordId())
                               .arg(record->GetRecordId())
                               .arg(id);
            return -1;
        }
        seen.insert(id, record);
        ids.append(id);
    }
    // Every id out of the way first, so that no two records share one in the
    // kind's map on the way.
    for (int i = 0; i < records.size(); ++i)
        if (records[i]->GetRecordId() != ids[i]) {
            CUndoLog::RecordIdChange(records[i], records[i]->GetRecordId());
            records[i]->SetRecordId(-(i + 1));
        }
    int highest = 0;
    for (int i = 0; i < records.size(); ++i) {
        if (records[i]->GetRecordId() != ids[i]) {
            records[i]->SetRecordId(ids[i]);
            records[i]->MarkChanged();
        }
        highest = qMax(highest, ids[i]);
    }
    RecordIdCounters::SetHighest(kind, highest);
    return int(records.size());
}

int CopyIdsToField(int kind, int typeId)
{
    int failed = 0;
    for (CRecordNode *record : RecordsOfKind(kind)) {
        const QString text = QString::number(record->GetRecordId());
        CDataNode *field = record->FindChild(typeId);
        const bool ok = field ? field->SetTextValue(text) : record->SetChildText(typeId, text);
        if (!ok)
            ++failed;
    }
    return failed;
}
