#include "recordlists/ui/recordpick.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "recordlists/ui/recseldlg.h"
#include "recordlists/ui/recselexdlg.h"

CIndRec *PickIndividualForLink(QWidget *parent, const QString &title, int roleTypeId, const CIndRec *exclude,
                               const CFamRec *context)
{
    CRecSelDlg dialog(parent);
    dialog.m_pListRoot = CDataNode::GetRecordRoot(0);
    dialog.m_strCaption = title;
    dialog.m_nLinkType = roleTypeId;
    dialog.m_bOfferFilter = roleTypeId != 0;
    dialog.m_pLinkOwner = const_cast<CFamRec *>(context);
    dialog.m_pExcluded = const_cast<CIndRec *>(exclude);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return nullptr;
    return dynamic_cast<CIndRec *>(dialog.m_pResult);
}

CFamRec *PickFamilyFromList(QWidget *parent, const QString &prompt, const QList<CFamRec *> &families)
{
    CRecSelExDlg dialog(parent);
    dialog.m_strCaption = prompt;
    dialog.m_nRecordKind = 1;
    dialog.m_nPresetRows = 1;
    CTagGrid *grid = dialog.Grid();
    for (CFamRec *family : families)
        grid->AddRecord(family, true, false, false, true);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return nullptr;
    return dynamic_cast<CFamRec *>(dialog.m_pResult);
}

CDataNode *PickRecordOfKind(QWidget *parent, const QString &title, int kind)
{
    CDataNode *root = kind >= 0 && kind < kRecordKindCount ? CDataNode::GetRecordRoot(kind) : nullptr;
    if (!root)
        return nullptr;
    CRecSelExDlg dialog(parent);
    dialog.m_strCaption = title;
    dialog.m_nRecordKind = kind;
    dialog.m_pListRoot = root;
    dialog.m_pTypeNode = root->GetFieldType();
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return nullptr;
    return dialog.m_pResult && !dialog.m_pResult->IsDeleted() ? dialog.m_pResult : nullptr;
}
