// The running-head text and title of the record-based report kinds.

#include "report/kinds/rptkind.h"

#include "model/facts/templatestring.h"
#include "model/records/indrec.h"
#include "model/tree/recordnode.h"

CRptKindReport::CRptKindReport(int typeIndex, const QString &name, int location, void *owner)
    : CNewReport(typeIndex, name, location, owner)
{
}

QString CRptKindReport::EntryTitle(const CNewRptEntry &entry) const
{
    if (entry.kind != CNewRptEntry::kSubject || !entry.record)
        return QString();
    QString out;
    entry.record->GetDisplayText(out, 0);
    return out.trimmed();
}

QString CRptKindReport::GetTitle() const
{
    if (!m_title.isEmpty())
        return m_title;
    if (EntryCount() > 0 && Entry(0)->record) {
        const QString text = CTemplateString(DisplayName()).Expand(Entry(0)->record).trimmed();
        if (!text.isEmpty() && !text.contains(u'%'))
            return text;
    }
    return GetReportName();
}

void CRptKindReport::CollectSubjectPictures(CRptSection &section, CIndRec *subject)
{
    if (!subject || IsWithheld(subject))
        return;
    CollectPictures(section, subject, 0, options.maxPics[0], nullptr, 0);
    CollectFactPictures(section, CollectPersonFacts(subject, true));
}
