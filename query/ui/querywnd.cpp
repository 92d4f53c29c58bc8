#include "query/ui/querywnd.h"

#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "query/qkquery.h"
#include "query/qkresultset.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kQryDisabledPartsText =
    QStringLiteral("This query contains one or more disabled columns or row filters.  Continue anyway?");
const QString kQryCancelStatus = QStringLiteral("To cancel query, click the cancel button on the query toolbar");
const QString kQryIdleStatus = QStringLiteral("For Help, press F1");

bool QryIsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

bool QryIsKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride ||
           type == QEvent::Shortcut;
}

} // namespace

// ---------------------------------------------------------------------------
// CQryBarWnd

CQryBarWnd::CQryBarWnd(CQueryWnd *owner) : QWidget(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("QryBarWnd"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_label = new QLabel(QStringLiteral("Query:"), this);
    m_label->setObjectName(QString::number(kLabelId));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(kComboId));
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QString::number(kToolBarId));
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    MakeCommands();
    connect(m_combo, &QComboBox::activated, this, [this](int) { LoadSelectedQuery(); });
    layout->addWidget(m_label);
    layout->addWidget(m_combo, 1);
    layout->addWidget(m_toolBar);
    UpdateCommands();
}

CQryBarWnd::~CQryBarWnd()
{
    qApp->removeEventFilter(this);
}

void CQryBarWnd::UpdateCommands()
{
    for (QAction *action : m_actions)
        action->setEnabled(IsCommandEnabled(action->objectName().toInt()));
}

namespace {
const QString kQryCustomSuffix = QStringLiteral(" (custom)");

QString QryListEntry(const CQkQuery &query)
{
    return query.custom ? query.GetName() + kQryCustomSuffix : query.GetName();
}
} // namespace

void CQryBarWnd::FillQueryList()
{
    // A folder that is not set lists nothing (not the working folder).
    QStringList entries;
    if (!GetQueryFolder(false).isEmpty())
        ListQueryFiles(entries, false, false, true);
    QStringList custom;
    if (!GetQueryFolder(true).isEmpty())
        ListQueryFiles(custom, true, true, true);
    entries += custom;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_syncing = true;
    m_combo->clear();
    m_combo->addItems(entries);
    m_syncing = false;
    SyncQueryList();
}

void CQryBarWnd::SyncQueryList()
{
    m_syncing = true;
    CQkQuery *query = m_owner->GetQuery();
    if (!query) {
        m_combo->setCurrentIndex(-1);
    } else {
        const QString entry = QryListEntry(*query);
        int at = m_combo->findText(entry, Qt::MatchFixedString);
        if (at < 0) {
            // A query that is in no folder (new, or loaded from elsewhere).
            m_combo->addItem(entry);
            at = m_combo->count() - 1;
        }
        m_combo->setCurrentIndex(at);
    }
    m_syncing = false;
}

void CQryBarWnd::LoadSelectedQuery()
{
    if (m_syncing || m_running)
        return;
    QString entry = m_combo->currentText();
    if (entry.isEmpty())
        return;
    const bool custom = entry.endsWith(kQryCustomSuffix);
    if (custom)
        entry.chop(kQryCustomSuffix.size());
    if (CQkQuery *current = m_owner->GetQuery(); current && current->custom == custom && current->GetName() == entry)
        return;
    QString error;
    CQkQuery *query = LoadQuery(entry, custom, error);
    if (!query) {
        UtMessageBox(this, error);
        SyncQueryList();
        return;
    }
    m_owner->SetQuery(query);
}

void CQryBarWnd::CancelQuery()
{
    if (m_running && !m_cancelRequested) {
        m_cancelRequested = true;
        m_running->RequestCancel();
        UpdateCommands();
    }
}

bool CQryBarWnd::IsInToolBar(QObject *object) const
{
    for (QObject *o = object; o; o = o->parent())
        if (o == m_toolBar)
            return true;
    return false;
}

bool CQryBarWnd::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application only while a run waits: keys are thrown
    // away, the mouse reaches the tool bar alone.
    if (m_running && QryIsInputEvent(event->type())) {
        if (QryIsKeyEvent(event->type()))
            return true;
        if (!IsInToolBar(watched))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CQryBarWnd::WaitForQueryThread(QThread *thread)
{
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    // The engine clears the cancel flag when Execute begins: a Cancel clicked
    // before the worker got there would be lost, so it is set again until
    // the run ends.
    QTimer keepCancel;
    keepCancel.setInterval(5);
    connect(&keepCancel, &QTimer::timeout, this, [this] {
        if (m_cancelRequested && m_running && !m_running->IsCancelled())
            m_running->RequestCancel();
    });
    keepCancel.start();
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
}

void CQryBarWnd::RunQuery(bool prompt, bool invert)
{
    CQkQuery *query = m_owner->GetQuery();
    if (m_running || !query)
        return;
    if (query->HasDisabledParts() && UtMessageBox(this, kQryDisabledPartsText, QString(), kMbOkCancel) != kIdOk)
        return;
    bool ran = false;
    if (!prompt || query->PrepareRun(false, invert, nullptr)) {
        QThread *thread = QThread::create([query] { query->Execute(); });
        if (!thread) {
            UtMessageBox(this, QStringLiteral("An error has occurred - cannot run query"));
        } else {
            m_combo->setEnabled(false);
            m_cancelRequested = false;
            m_running = query;
            UpdateCommands();
            QApplication::setOverrideCursor(Qt::BusyCursor);
            qApp->installEventFilter(this);
            if (CQueryWndSink *sink = m_owner->Sink())
                sink->SetStatusText(kQryCancelStatus);
            try {
                thread->start();
                WaitForQueryThread(thread);
            } catch (...) {
                query->RequestCancel();
                thread->wait();
            }
            delete thread;
            qApp->removeEventFilter(this);
            QApplication::restoreOverrideCursor();
            m_running = nullptr;
            m_combo->setEnabled(true);
            UpdateCommands();
            if (CQueryWndSink *sink = m_owner->Sink())
                sink->SetStatusText(kQryIdleStatus);
            ran = true;
        }
    }
    if (ran) {
        if (m_cancelRequested || query->IsCancelled())
            UtMessageBox(this, QStringLiteral("Query cancelled"));
        else if (query->HasError())
            UtMessageBox(this, QStringLiteral("An error occurred during execution of query.  Query has been cancelled."));
        else
            m_owner->SetQuery(query);   // keeps the query; loads the result list
    }
    // The run's state goes however the attempt ended; the list keeps its rows.
    query->invert = false;
    query->ClearResult();
}

// ---------------------------------------------------------------------------
// CQueryWnd

CQueryWnd::CQueryWnd(QWidget *parent, CQueryWndSink *sink) : QWidget(parent), m_sink(sink)
{
    setObjectName(QStringLiteral("QueryWnd"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new CQryBarWnd(this);
    layout->addWidget(m_bar);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QString::number(kTabsId));
    m_tabs->setDocumentMode(true);
    m_grid = new CResultsWin(m_tabs, this);
    m_tabs->addTab(m_grid, QStringLiteral("Result Set"));
    layout->addWidget(m_tabs, 1);
    // The box offers every query; the first is loaded, ready to run.
    m_bar->FillQueryList();
    if (m_bar->Combo()->count() > 0) {
        m_bar->Combo()->setCurrentIndex(0);
        m_bar->LoadSelectedQuery();
    }
}

CQueryWnd::~CQueryWnd() = default;

void CQueryWnd::SetQuery(CQkQuery *query)
{
    if (query != m_query.get())
        m_query.reset(query);
    // The grid shows the query's result when it holds one (after a run).
    m_grid->LoadFromQuery(m_query.get());
    m_bar->SyncQueryList();
    m_bar->UpdateCommands();
}

void CQueryWnd::ShowResultSet(CQkResultSet *resultSet)
{
    if (!resultSet)
        return;
    m_query.reset();
    m_grid->LoadResultSet(resultSet);
    m_tabs->setCurrentWidget(m_grid);
    m_bar->SyncQueryList();
    m_bar->UpdateCommands();
}

void CQueryWnd::DropDeletedRows()
{
    m_grid->OnUpdateHint(BroadcastHint::DataChanged);
}

void CQueryWnd::ClearResults()
{
    m_grid->Clear(false);
}

void CQueryWnd::OnResultsSelChanged()
{
    // Only a single record goes on: the anchor cell's record, or its row's.
    if (m_bar->RunningQuery())
        return;
    m_bar->UpdateCommands();   // Locate and Copy follow the selection
    if (!m_sink)
        return;
    bool more = false;
    CDataNode *record = m_grid->GetCurrentItem(true, &more);
    if (!record) {
        const Point anchor = m_grid->GetAnchor();
        if (anchor.y >= 0 && anchor.y < m_grid->GetRowCount() && !m_grid->ResultSet())
            record = static_cast<CDataNode *>(m_grid->GetRowData(anchor.y));
    }
    if (record && record->IsRecord() && !record->IsDeleted())
        m_sink->OnRecordSelected(static_cast<CRecordNode *>(record));
}

void CQueryWnd::OnResultsOpenItem(CDataNode *item, bool record)
{
    if (m_sink)
        m_sink->OnOpenItem(item, record);
}

QString CQueryWnd::LongTitle() const
{
    return (m_query ? m_query->GetName() : QString()) + QStringLiteral(" - Query Window");
}
