#include "workspace/subview.h"

#include "workspace/workspacehost.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "query/qkresultset.h"

#include <QLabel>
#include <QPrinter>
#include <QVBoxLayout>

namespace {
int g_sequenceCounter = 0;
}

int CSubView::NextSequenceNumber()
{
    return ++g_sequenceCounter;
}

// The view's widget, which the application knows.
static QWidget *viewWidget(CQkView *view)
{
    CWorkspaceHost *host = WorkspaceHost();
    return view && host ? host->ViewWidget(view) : nullptr;
}

CSubView::CSubView(CQkView *parentView) : QWidget(viewWidget(parentView)), m_view(parentView)
{
    m_sequence = NextSequenceNumber();
    setObjectName(QStringLiteral("99"));
}

CSubView::~CSubView()
{
    m_lastRequest.reset();
    if (CWorkspaceHost *host = WorkspaceHost())
        host->SubViewGone(this);
}

bool CSubView::Create(CQkView *parentView, int id, void *argument)
{
    if (!parentView)
        return false;
    setObjectName(QString::number(id));
    if (QWidget *view = parentWidget())
        setGeometry(view->rect());
    return true;
}

void *CSubView::GetCurrentObject(const char *, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    return nullptr;
}

QList<CRecordNode *> CSubView::GetSelectedRecords()
{
    QList<CRecordNode *> records;
    auto *node = static_cast<CDataNode *>(GetCurrentObject(nullptr, nullptr));
    while (node && !node->IsRecord())
        node = node->GetParent();
    if (node)
        records.append(static_cast<CRecordNode *>(node));
    return records;
}

void *CSubView::GetFocusedObject(bool *found, const char *)
{
    if (found)
        *found = false;
    return nullptr;
}

void CSubView::GetPropertyBoxRecord(CRecordNode **record, bool *flag)
{
    if (record && *record)
        return;
    // The base window has no current record.
    if (record)
        *record = nullptr;
    if (flag)
        *flag = false;
}

void CSubView::OnActivate(bool activate, CQkView *, CQkView *)
{
    if (!activate)
        return;
    if (CWorkspaceHost *host = WorkspaceHost())
        host->SubViewActivated(this);
}

bool CSubView::OpenRequest(const CSubViewOpenRequest &request)
{
    m_lastRequest = std::make_unique<CSubViewOpenRequest>(request);
    m_resultSet.reset(request.resultSet);
    return true;
}

void CSubView::UpdateFrameTitle()
{
    if (CWorkspaceHost *host = WorkspaceHost(); host && m_view)
        host->UpdateViewFrameTitle(m_view);
}

void CSubView::SetFrameHelpId(int helpId)
{
    if (CWorkspaceHost *host = WorkspaceHost(); host && m_view)
        host->SetViewFrameHelpId(m_view, helpId);
}

// ---------------------------------------------------------------------------

CEmptySubView::CEmptySubView(CQkView *parentView, int kind, int subKind)
    : CSubView(parentView), m_kind(kind), m_subKind(subKind)
{
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto *label = new QLabel(KindTitle(kind, subKind), this);
    label->setObjectName(QStringLiteral("emptyTitle"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    layout->addStretch(1);
}

QString CEmptySubView::KindTitle(int kind, int subKind)
{
    switch (kind) {
    case SubViewKind::Focus: return QStringLiteral("Focus Window");
    case SubViewKind::Records: return QStringLiteral("Records Window");
    case SubViewKind::Diagram: return QStringLiteral("Diagram Window");
    case SubViewKind::Media: return QStringLiteral("Media Window");
    case SubViewKind::Query: return QStringLiteral("Query Window");
    case SubViewKind::Report:
        return subKind == 2 ? QStringLiteral("Book Window") : QStringLiteral("Report Window");
    case SubViewKind::Map: return QStringLiteral("Map Window");
    case SubViewKind::WebSearch: return QStringLiteral("Web Search Window");
    default: return QString();
    }
}

int CEmptySubView::PlacementIndexOf(int kind, int subKind)
{
    switch (kind) {
    case SubViewKind::Records: return 1;
    case SubViewKind::Diagram: return 2;
    case SubViewKind::Report: return subKind == 2 ? 5 : 4;
    case SubViewKind::Media: return 6;
    case SubViewKind::Query: return 8;
    case SubViewKind::Focus: return 9;
    case SubViewKind::Map: return 10;
    case SubViewKind::WebSearch: return 11;
    default: return -1;
    }
}

void CEmptySubView::GetShortTitle(QString &out) const
{
    out = KindTitle(m_kind, m_subKind);
}

bool CEmptySubView::CanLock() const
{
    switch (m_kind) {
    case SubViewKind::Media:
    case SubViewKind::Query:
    case SubViewKind::Report:
    case SubViewKind::Map:
    case SubViewKind::WebSearch:
    case SubViewKind::Diagram:   // no saved chart is shown
        return true;
    default:
        return false;
    }
}

int CEmptySubView::GetPlacementIndex() const
{
    return PlacementIndexOf(m_kind, m_subKind);
}

bool SubViewObjectIsClass(const void *object, const char *className)
{
    const auto *node = static_cast<const CDataNode *>(object);
    if (!node)
        return false;
    if (!className)
        return true;
    if (qstrcmp(className, "CRecordNode") == 0)
        return node->IsRecord();
    if (qstrcmp(className, "CIndRec") == 0)
        return dynamic_cast<const CIndRec *>(node) != nullptr;
    if (qstrcmp(className, "CFamRec") == 0)
        return dynamic_cast<const CFamRec *>(node) != nullptr;
    return qstrcmp(className, node->GetClassName()) == 0;
}

void *CEmptySubView::GetCurrentObject(const char *className, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    const CSubViewOpenRequest *request = LastRequest();
    CDataNode *node = request ? (request->record ? request->record : request->family) : nullptr;
    if (!SubViewObjectIsClass(node, className))
        return nullptr;
    return node;
}

bool CEmptySubView::OpenRequest(const CSubViewOpenRequest &request)
{
    CSubView::OpenRequest(request);
    // Says what the window was asked to show, until the window itself exists.
    QString text;
    if (request.record) {
        request.record->GetDisplayText(text, 0);
    } else if (request.family) {
        request.family->GetDisplayText(text, 0);
    } else if (!request.name.isEmpty()) {
        text = request.name;
    } else if (request.resultSet) {
        text = request.resultSet->title;
    }
    if (!m_detail) {
        m_detail = new QLabel(this);
        m_detail->setObjectName(QStringLiteral("emptyDetail"));
        m_detail->setAlignment(Qt::AlignCenter);
        QFont font = m_detail->font();
        font.setBold(true);
        m_detail->setFont(font);
        // Right under the title, above the lower stretch.
        static_cast<QVBoxLayout *>(layout())->insertWidget(2, m_detail);
    }
    m_detail->setText(text);
    return true;
}

void CSubView::ForgetGoneRecords(BroadcastHint hint)
{
    if (!m_lastRequest)
        return;
    if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded) {
        m_lastRequest.reset();
        return;
    }
    if (hint != BroadcastHint::DataChanged)
        return;
    // Deleted records are still readable during the commit's broadcast.
    auto gone = [](const CRecordNode *r) { return r && r->IsDeleted(); };
    bool any = gone(m_lastRequest->record) || gone(m_lastRequest->family);
    for (const CRecordNode *r : m_lastRequest->records)
        any = any || gone(r);
    if (any)
        m_lastRequest.reset();
}
