#include "propbox/pages/proppageobjlinks.h"

#include "media/ui/medisplaypane.h"
#include "model/records/mediaobject.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "propbox/propertydlg.h"
#include "propbox/prophistory.h"
#include "propbox/scrollablepanel.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include <QLayout>
#include <QSplitter>

#include <algorithm>
#include <optional>

namespace {

// The undo step kind of a frame drawn on the picture.
constexpr int kObjLinksUndoFrame = 540;

} // namespace

CQkPropPageObjLinks::CQkPropPageObjLinks(CPropertyDlg *owner, int tabNumber, QWidget *parent)
    : CQkPropPage(owner, tabNumber, kPropPageObjLinks, parent)
{
}

CQkPropPageObjLinks::~CQkPropPageObjLinks()
{
    if (m_viewer) {
        m_viewer->SetSink(nullptr);
        m_viewer->SetMediaObject(nullptr);
    }
    if (m_form)
        m_form->SetHostViewer(nullptr);
}

void CQkPropPageObjLinks::CreateContent(int *nextControlId, const CQkPropItemDef *)
{
    if (m_splitter)
        return;
    CQkPropPage::CreateContent(nextControlId, nullptr);
    m_splitter = NewSplitterForPanel(QStringLiteral("linksSplit"));
    m_form = new CMeForm(nullptr, m_splitter);
    m_form->setObjectName(QStringLiteral("122"));
    m_form->ShowLinksOnly();
    m_viewer = new CMeViewer(m_splitter);
    m_viewer->setObjectName(QStringLiteral("9999"));
    m_viewer->SetSink(this);
    // The picture (or the message of a missing file) in the middle.
    m_viewer->centre = true;
    m_viewer->SetFitToWindow(true);
    m_viewer->setMinimumHeight(20);
    m_form->SetHostViewer(m_viewer);
    m_splitter->addWidget(m_form);
    m_splitter->addWidget(m_viewer);
    layout()->addWidget(m_splitter);
    // A record the form asks to see is shown in the box (from the event
    // loop: the box rebuilds its pages, this one among them).
    connect(m_form, &CMeForm::RecordRequested, this, [this](CDataNode *record) {
        if (CPropertyDlg *box = Owner())
            QMetaObject::invokeMethod(box, [box, record] { box->ShowRecord(record, true); }, Qt::QueuedConnection);
    });
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int pos, int) {
        if (m_applying || height() <= 0)
            return;
        m_split = std::clamp(int(qint64(pos) * 10000 / std::max(1, m_splitter->height())), 0, 10000);
    });
    ApplySplit();
}

bool CQkPropPageObjLinks::ResetSplitter()
{
    m_split = kHalf;
    ApplySplit();
    return true;
}

void CQkPropPageObjLinks::ApplySplit()
{
    if (!m_splitter)
        return;
    const int total = std::max(0, m_splitter->height() - m_splitter->handleWidth());
    const int upper = std::max(GetMinPaneHeight(), int(qint64(total) * m_split / 10000));
    m_applying = true;
    m_splitter->setSizes({upper, std::max(0, total - upper)});
    m_applying = false;
}

void CQkPropPageObjLinks::resizeEvent(QResizeEvent *event)
{
    CQkPropPage::resizeEvent(event);
    ApplySplit();
}

void CQkPropPageObjLinks::Reload()
{
    auto *media = dynamic_cast<CMediaObject *>(GetRecord());
    if (m_viewer)
        m_viewer->SetMediaObject(media);
    if (m_form)
        m_form->SetMedia(media);
}

int CQkPropPageObjLinks::OnUpdate(void *, BroadcastHint hint, void *object)
{
    CDataNode *record = GetRecord();
    if (!m_form || !record || record->IsDeleted())
        return 1;
    if (hint != BroadcastHint::DataChanged && hint != BroadcastHint::ClearContents)
        return 1;
    // The media record itself, or a link that points at it, changed.
    bool changed = record->IsChanged();
    if (!changed) {
        for (CDataNode *a : CMeFormPage2::CollectAnnotations(dynamic_cast<CMediaObject *>(record))) {
            if (a && a->IsChanged()) {
                changed = true;
                break;
            }
        }
    }
    if (changed || m_form->Page2()->RowCount() != int(CMeFormPage2::CollectAnnotations(
                                                         dynamic_cast<CMediaObject *>(record)).size())) {
        m_viewer->OnMediaUpdate(hint, object);
        m_form->OnUpdate(hint, object);
    }
    return 1;
}

// ---- the viewer's notices ----

bool CQkPropPageObjLinks::OnNewFrame(CMeViewer *viewer, CMediaObject *media, const Rect &pictureRect, CDataNode *)
{
    if (viewer->GetFrameDisplay() == CMeViewer::kModeNewFrame)
        return m_form->AddLink(media, &pictureRect);
    return false;
}

void CQkPropPageObjLinks::OnFrameRectChanged(CMeViewer *, const Rect &pictureRect)
{
    // Only one selected link takes the drawn frame.
    if (!m_form->Page2()->SelectedAnnotation())
        return;
    std::optional<CUndoStep> step;
    if (CUndoLog::IsRecording() && !CUndoLog::IsStepOpen())
        step.emplace(kObjLinksUndoFrame);
    m_form->SetLinkFrame(pictureRect);
}

int CQkPropPageObjLinks::HitTestFrame(CMeViewer *, Point p, Rect *pictureRect)
{
    Rect frame;
    const int row = m_form->Page2()->FindLinkRow(p, &frame);
    if (row >= 0 && pictureRect)
        *pictureRect = frame;
    return row;
}

void CQkPropPageObjLinks::OnFrameClicked(CMeViewer *, int index, bool add)
{
    if (index >= 0)
        m_form->SelectLinkRow(index, add);
}

CDataNode *CQkPropPageObjLinks::GetCurrentFrameLink(CMeViewer *)
{
    return m_form ? m_form->Page2()->SelectedAnnotation() : nullptr;
}

// ---- history ----

CPropGoBackRec *CQkPropPageObjLinks::CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex)
{
    auto *entry = new CPropGoBackFactRec(record, citation, tabIndex);
    UpdateGoBackRec(entry);
    return entry;
}

void CQkPropPageObjLinks::UpdateGoBackRec(CPropGoBackRec *entry)
{
    auto *rec = dynamic_cast<CPropGoBackFactRec *>(entry);
    if (!rec || !m_form)
        return;
    rec->m_nodes.RemoveAll();
    const QList<CDataNode *> all = m_form->Page2()->Annotations();
    for (int row : m_form->Page2()->SelectedRows()) {
        if (row >= 0 && row < all.size())
            rec->m_nodes.Add(all[row]);
    }
    rec->m_currentNode = m_form->Page2()->SelectedAnnotation();
    // The grid's top row (none when it is the first row).
    CTreeBox *box = m_form->Page2()->Grid()->Box();
    CTreeBoxItem *topRow = box->GetTopRow();
    const int top = topRow ? box->GetTopLevelIndex(topRow) : 0;
    rec->m_topNode = top > 0 && top < all.size() ? all[top] : nullptr;
    rec->m_hasNodeRefs = 1;
}

void CQkPropPageObjLinks::RestoreGoBackRec(CPropGoBackRec *entry)
{
    auto *rec = dynamic_cast<CPropGoBackFactRec *>(entry);
    if (!rec || !m_form || m_form->Page2()->RowCount() == 0)
        return;
    const QList<CDataNode *> all = m_form->Page2()->Annotations();
    bool first = true;
    for (int n = 0; n < rec->m_nodes.GetCount(); ++n) {
        const int row = int(all.indexOf(rec->m_nodes.GetAt(n)));
        if (row < 0)
            continue;
        m_form->SelectLinkRow(row, !first);
        first = false;
    }
    // The row that was at the top goes back to the top.
    const int top = rec->m_topNode ? int(all.indexOf(rec->m_topNode)) : 0;
    CTreeBox *box = m_form->Page2()->Grid()->Box();
    if (CTreeBoxItem *row = box->GetTopLevelItemAt(std::max(0, top)))
        box->ScrollItemToOffset(row, 0);
}
