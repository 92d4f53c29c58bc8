#include "model/tree/recordhandle.h"

#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"

CRecordHandle::CRecordHandle(CRecordNode *record)
    : m_record(record)
{
    if (record) {
        m_freed = CRecordNode::FreedCount();
        m_code = RecordIdCode(record);
    }
}

CRecordNode *CRecordHandle::Get() const
{
    if (!m_record)
        return nullptr;
    if (CRecordNode::FreedCount() == m_freed && !m_record->IsDeleted())
        return m_record;
    // Records were freed since: the record is trusted only when its code
    // still names it (a freed record's id may have gone to a new record).
    CRecordNode *found = m_code.isEmpty() ? nullptr : FindRecordByIdCode(m_code);
    return found == m_record ? found : nullptr;
}
