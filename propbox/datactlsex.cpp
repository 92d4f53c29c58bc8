#include "propbox/datactlsex.h"

#include "core/ui/messageservice.h"
#include "model/records/indrec.h"

const QString &CDataCtlSex::RefusalText()
{
    static const QString text = QStringLiteral(
        "If a person is a spouse or parent in a family record you can change their sex, but they cannot have no "
        "sex at all.");
    return text;
}

void CDataCtlSex::SetSex(int sex)
{
    SetCurSel(sex >= kSexMale && sex <= kSexUnknown && sex < GetItemCount() ? sex : kNoSelection);
}

bool CDataCtlSex::Validate()
{
    const int picked = GetCurSel();
    if (picked == kSexMale || picked == kSexFemale)
        return true;
    CDataNode *record = nullptr;
    const CTypeNode *factType = nullptr;
    if (GetSink())
        GetSink()->GetRecordContext(this, &record, &factType);
    auto *person = dynamic_cast<CIndRec *>(record);
    if (!person)
        return true;
    const int stored = person->GetSex();
    if (stored == kSexUnknown || !person->GetNextSpouseFamily())
        return true;
    UtMessageBox(window(), RefusalText());
    SetSex(stored);
    return false;
}
