// The record editor window's side dialogs: the parents window, the names
// dialog, the witnesses and the media viewer.

#include "propbox/propertydlg.h"
#include "propbox/panels/mediaviewdlg.h"
#include "propbox/panels/namesdlg.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/panels/witnessesdlg.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"

CQkParentDlg *CPropertyDlg::OpenParentsWindow()
{
    if (m_citationMode || !dynamic_cast<CIndRec *>(m_record))
        return nullptr;
    CommitEdits(true);
    if (!m_parentsWnd) {
        m_parentsWnd = new CQkParentDlg(this);
        connect(m_parentsWnd, &QObject::destroyed, m_toolBar, [this] { UpdateToolBarState(); });
        m_parentsWnd->RefreshOrClose(true);
        m_parentsWnd->show();
    } else {
        m_parentsWnd->RefreshOrClose(false);
        m_parentsWnd->raise();
    }
    UpdateToolBarState();
    return m_parentsWnd;
}

void CPropertyDlg::ToggleParentsWindow()
{
    if (m_parentsWnd)
        CloseSideDialogs();
    else
        OpenParentsWindow();
}

void CPropertyDlg::CloseSideDialogs()
{
    if (m_parentsWnd) {
        m_parentsWnd->CommitFields();
        CQkParentDlg *window = m_parentsWnd;
        m_parentsWnd = nullptr;
        delete window;
    }
    CloseWitnesses();
    CloseNamesWindow();
    CloseMediaViewer();
    UpdateToolBarState();
}

CPdNamePlusDlg *CPropertyDlg::OpenNamesDialog()
{
    if (m_citationMode || !dynamic_cast<CIndRec *>(m_record))
        return nullptr;
    CommitEdits(true);
    if (!m_namesWnd) {
        m_namesWnd = new CPdNamePlusDlg(this);
        m_namesWnd->show();
    } else {
        m_namesWnd->SetIndividual(false);
        m_namesWnd->raise();
    }
    return m_namesWnd;
}

CPdNamePlusDlg *CPropertyDlg::NamesWindow() const
{
    return m_namesWnd;
}

void CPropertyDlg::CloseNamesWindow()
{
    if (m_namesWnd) {
        m_namesWnd->CommitFields();
        CPdNamePlusDlg *window = m_namesWnd;
        m_namesWnd = nullptr;
        window->deleteLater();
        window->hide();
    }
}

CWitnessesDlg *CPropertyDlg::ShowWitnesses(CDataNode *fact)
{
    const int kind = m_record ? m_record->GetTypeId() : 0;
    if (m_citationMode || (kind != 3069 && kind != 3055))
        return nullptr;
    CommitEdits(true);
    if (!m_witnessesWnd) {
        m_witnessesWnd = new CWitnessesDlg(this);
        m_witnessesWnd->SetFact(fact, true);
        m_witnessesWnd->show();
    } else {
        m_witnessesWnd->SetFact(fact, false);
        m_witnessesWnd->raise();
    }
    return m_witnessesWnd;
}

CPdMediaViewDlg *CPropertyDlg::ShowMediaViewer(CDataNode *node)
{
    if (m_citationMode)
        return nullptr;
    CommitEdits(true);
    if (!m_mediaViewWnd) {
        m_mediaViewWnd = new CPdMediaViewDlg(this);
        m_mediaViewWnd->SetContextFromNode(node, true);
        m_mediaViewWnd->show();
    } else {
        m_mediaViewWnd->SetContextFromNode(node, false);
        m_mediaViewWnd->raise();
    }
    return m_mediaViewWnd;
}

void CPropertyDlg::FollowMediaEditor()
{
    if (!m_mediaViewWnd || !m_mediaEditor || !m_mediaContext)
        return;
    CDataNode *record = nullptr;
    CDataNode *node = nullptr;
    CDataRefPath *path = nullptr;
    m_mediaEditor->GetEditContext(&record, &node, &path);
    if (node)
        m_mediaViewWnd->SetContextFromNode(node, false);
}

CPdMediaViewDlg *CPropertyDlg::MediaViewer() const
{
    return m_mediaViewWnd;
}

void CPropertyDlg::CloseMediaViewer()
{
    if (m_mediaViewWnd) {
        CPdMediaViewDlg *window = m_mediaViewWnd;
        m_mediaViewWnd = nullptr;
        window->deleteLater();
        window->hide();
    }
}

CWitnessesDlg *CPropertyDlg::WitnessesWindow() const
{
    return m_witnessesWnd;
}

void CPropertyDlg::CloseWitnesses()
{
    if (m_witnessesWnd) {
        CWitnessesDlg *window = m_witnessesWnd;
        m_witnessesWnd = nullptr;
        RemoveEditor(window);
        window->deleteLater();
        window->hide();
    }
}

CQkParentDlg *CPropertyDlg::ParentsWindow() const
{
    return m_parentsWnd;
}
