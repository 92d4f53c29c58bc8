#include "propbox/pages/proppageobjmain.h"

#include "model/records/mediaobject.h"
#include "model/tree/datanode.h"
#include "propbox/propertydlg.h"
#include "propbox/scrollablepanel.h"

#include <QLayout>
#include <QSplitter>

#include <algorithm>

CQkPropPageObjMain::CQkPropPageObjMain(CPropertyDlg *owner, int tabNumber, QWidget *parent)
    : CQkPropPage(owner, tabNumber, kPropPageObjMain, parent)
{
}

CQkPropPageObjMain::~CQkPropPageObjMain()
{
    if (m_viewer)
        m_viewer->SetMediaObject(nullptr);
}

void CQkPropPageObjMain::CreateContent(int *nextControlId, const CQkPropItemDef *first)
{
    if (m_splitter)
        return;
    CQkPropPage::CreateContent(nextControlId, first);
    // The panel of blocks moves into the upper half of a split.
    layout()->removeWidget(Panel());
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("mediaSplit"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(8);
    m_splitter->addWidget(Panel());
    m_viewer = new CMeViewer(m_splitter);
    m_viewer->setObjectName(QStringLiteral("9999"));
    m_viewer->SetSink(this);
    m_viewer->SetFitToWindow(true);
    m_viewer->setMinimumHeight(20);
    m_splitter->addWidget(m_viewer);
    layout()->addWidget(m_splitter);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int pos, int) {
        if (m_applying || height() <= 0)
            return;
        m_split = std::clamp(int(qint64(pos) * 10000 / std::max(1, m_splitter->height())), 0, 10000);
    });
    ApplySplit();
}

void CQkPropPageObjMain::SetSplit(int split)
{
    m_split = std::clamp(split, 0, 10000);
    ApplySplit();
}

bool CQkPropPageObjMain::ResetSplitter()
{
    SetSplit(kHalf);
    return true;
}

void CQkPropPageObjMain::ApplySplit()
{
    if (!m_splitter)
        return;
    const int total = std::max(0, m_splitter->height() - m_splitter->handleWidth());
    // The blocks keep at least their minimum height.
    const int upper = std::max(GetMinPaneHeight(), int(qint64(total) * m_split / 10000));
    m_applying = true;
    m_splitter->setSizes({upper, std::max(0, total - upper)});
    m_applying = false;
}

void CQkPropPageObjMain::resizeEvent(QResizeEvent *event)
{
    CQkPropPage::resizeEvent(event);
    ApplySplit();
}

void CQkPropPageObjMain::Reload()
{
    CQkPropPage::Reload();
    if (m_viewer)
        m_viewer->SetMediaObject(dynamic_cast<CMediaObject *>(GetRecord()));
}

int CQkPropPageObjMain::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    CQkPropPage::OnUpdate(sender, hint, object);
    CDataNode *record = GetRecord();
    if (m_viewer && record && !record->IsDeleted() && record->IsChanged()) {
        if (m_viewer->GetMediaObject() != dynamic_cast<CMediaObject *>(record))
            m_viewer->SetMediaObject(dynamic_cast<CMediaObject *>(record));
        else
            m_viewer->OnMediaUpdate(hint, object);
    }
    return 1;
}
