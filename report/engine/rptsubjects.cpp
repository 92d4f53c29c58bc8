// The report's subjects (entries made from ids, copies, subject lists) and
// its privacy filters.

#include "report/engine/newreport.h"
#include "report/engine/rptsrcarr.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"
#include "report/engine/rptopen.h"

#include <QDataStream>
#include <QDate>

namespace {

bool RptCarriesFlag(const CRecordNode *record, const CTypeNode *flag)
{
    if (!record || !flag)
        return false;
    const CDataNode *flags = record->FindChild(RecTypeId::Flags);
    return flags && flags->FindChildOfTypeDef(flag);
}

}   // namespace

static_assert(kRptLivingYears == kIndLivingYears);

bool RptIsProbablyLiving(const CRecordNode *record, int thisYear)
{
    const auto *person = dynamic_cast<const CIndRec *>(record);
    return person && person->IsProbablyLiving(thisYear);
}

// ---- subjects ----

void CNewReport::SetSubjectsFromIds(const QList<int> &ids, int kind)
{
    if (kind != recordKind)
        return;
    DeleteEntries();
    for (int id : ids)
        if (CRecordNode *record = FindRecordById(kind, id))
            m_entries.push_back(std::make_unique<CNewRptEntry>(CNewRptEntry::kSubject, record));
}

QList<int> CNewReport::GetSubjectIds() const
{
    QList<int> ids;
    for (const auto &e : m_entries)
        if (e->kind == CNewRptEntry::kSubject && e->record)
            ids.append(e->record->GetRecordId());
    return ids;
}

void CNewReport::LoadSubjects(QDataStream &in)
{
    if (recordKind < 0)
        return;
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 kind = 0, count = 0;
    in >> kind >> count;
    if (in.status() != QDataStream::Ok || count < 0)
        throw -1;
    QList<int> ids;
    for (qint32 i = 0; i < count; ++i) {
        qint32 id = 0;
        in >> id;
        if (in.status() != QDataStream::Ok)
            throw -1;
        ids.append(id);
    }
    DeleteEntries();
    for (int id : ids)
        if (CRecordNode *record = FindRecordById(kind, id))
            m_entries.push_back(std::make_unique<CNewRptEntry>(CNewRptEntry::kSubject, record));
}

void CNewReport::CopyEntries(const QList<const CNewRptEntry *> &entries)
{
    DeleteEntries();
    for (const CNewRptEntry *e : entries) {
        auto copy = std::make_unique<CNewRptEntry>(e->kind);
        copy->CopyFrom(*e);
        copy->value = e->value;
        m_entries.push_back(std::move(copy));
    }
}

void CNewReport::OnRecordsDeleted()
{
    if (CDataNode::NoPendingDeletes())
        return;
    for (const auto &e : m_entries) {
        if (e->citations)
            e->citations->RemoveDeleted();
        if (e->kind == CNewRptEntry::kSubject && e->record && e->record->IsDeleted())
            e->record = nullptr;
    }
    if (m_sharedCitations && m_ownsSharedCitations)
        m_sharedCitations->RemoveDeleted();
}

bool CNewReport::ChooseSubjects()
{
    return GetRptOpenSink().ChooseSubjects(*this);
}

void CNewReport::SetSubjectsFromSelector(const QList<CRecordNode *> &records)
{
    DeleteEntries();
    for (CRecordNode *record : records)
        if (record && !record->IsDeleted() && (recordKind < 0 || int(record->GetRecordKind()) == recordKind))
            m_entries.push_back(std::make_unique<CNewRptEntry>(CNewRptEntry::kSubject, record));
}

// ---- privacy ----

void CNewReport::SetPrivacyFilters(bool fromArguments, bool excludePrivate, bool excludePrivateFacts,
                                   const QString &withheldFlagName, bool hideLinkedPictures,
                                   bool withholdProbablyLiving)
{
    m_excludeFlag = nullptr;
    m_withholdFlag = nullptr;
    m_withholdLivingYear = 0;
    m_livingWithheld.clear();
    m_hideLinkedPictures = false;
    if (fromArguments) {
        if (excludePrivate)
            m_excludeFlag = FindFlagType(QStringLiteral("Private"), false);
        if (!withheldFlagName.isEmpty())
            m_withholdFlag = FindFlagType(withheldFlagName, false);
        if (withholdProbablyLiving)
            m_withholdLivingYear = QDate::currentDate().year();
    } else {
        if (options.excludePrivate)
            m_excludeFlag = FindFlagType(QStringLiteral("Private"), false);
        if (options.hideDetails) {
            const QString name = options.hideDetailsFlag.isEmpty() ? QStringLiteral("Living") : options.hideDetailsFlag;
            m_withholdFlag = FindFlagType(name, false);
        }
        if (options.hideLiving)
            m_withholdLivingYear = QDate::currentDate().year();
        excludePrivateFacts = options.excPrivateFacts;
        hideLinkedPictures = options.hideLinkedPics;
    }
    m_excludePrivateFacts = excludePrivateFacts;
    m_hideLinkedPictures = hideLinkedPictures && (m_excludeFlag || m_withholdFlag || m_withholdLivingYear);
}

bool CNewReport::IsExcluded(const CRecordNode *record) const
{
    return RptCarriesFlag(record, m_excludeFlag);
}

bool CNewReport::IsWithheld(const CRecordNode *record) const
{
    if (m_withholdLivingYear && RptIsProbablyLiving(record, m_withholdLivingYear)) {
        m_livingWithheld.insert(record->GetRecordId());
        return true;
    }
    return RptCarriesFlag(record, m_withholdFlag);
}

bool CNewReport::IsExcludedFact(const CDataNode *fact) const
{
    const CDataNode *flags = fact ? fact->FindChild(RecTypeId::Flags) : nullptr;
    if (!flags)
        return false;
    return flags->FindChild(RecTypeId::QualRejected) ||
           (m_excludePrivateFacts && flags->FindChild(RecTypeId::QualPrivate));
}

bool CNewReport::HasPublicSubject() const
{
    if (m_entries.empty())
        return false;
    const CTypeNode *flag = FindFlagType(QStringLiteral("Private"), false);
    if (!flag)
        return true;
    for (const auto &e : m_entries)
        if (e->kind == CNewRptEntry::kSubject &&
            (!dynamic_cast<const CIndRec *>(e->record) || !RptCarriesFlag(e->record, flag)))
            return true;
    return false;
}

bool CNewReport::HasPrivateSubject() const
{
    const CTypeNode *flag = FindFlagType(QStringLiteral("Private"), false);
    if (!flag)
        return false;
    for (const auto &e : m_entries)
        if (e->kind == CNewRptEntry::kSubject && dynamic_cast<const CIndRec *>(e->record) &&
            RptCarriesFlag(e->record, flag))
            return true;
    return false;
}

void CNewReport::RemovePrivateSubjects()
{
    const CTypeNode *flag = FindFlagType(QStringLiteral("Private"), false);
    if (!flag)
        return;
    std::vector<std::unique_ptr<CNewRptEntry>> kept;
    for (const auto &e : m_entries) {
        if (e->kind != CNewRptEntry::kSubject || !e->record)
            continue;
        if (dynamic_cast<const CIndRec *>(e->record) && RptCarriesFlag(e->record, flag))
            continue;
        kept.push_back(std::make_unique<CNewRptEntry>(CNewRptEntry::kSubject, e->record));
    }
    m_entries = std::move(kept);
}
