#include "query/ui/querywnd.h"

#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "query/qkquery.h"
#include "ui/taggrid.h"
#include "ui/treebox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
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
    m_run = m_toolBar->addAction(QStringLiteral("Run Query"));
    m_run->setObjectName(QString::number(kRunQueryCmd));
    m_run->setToolTip(QStringLiteral("Run Query"));
    m_cancel = m_toolBar->addAction(QStringLiteral("Cancel Query"));
    m_cancel->setObjectName(QString::number(kCancelQueryCmd));
    m_cancel->setToolTip(QStringLiteral("Cancel Query"));
    connect(m_run, &QAction::triggered, this, [this] { RunQuery(true, false); });
    connect(m_cancel, &QAction::triggered, this, &CQryBarWnd::CancelQuery);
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
    m_run->setEnabled(!m_running && m_owner->GetQuery());
    m_cancel->setEnabled(m_running && !m_cancelRequested);
}

void CQryBarWnd::SyncQueryList()
{
    m_combo->clear();
    if (CQkQuery *query = m_owner->GetQuery())
        m_combo->addItem(query->custom ? query->GetName() + QStringLiteral(" (custom)") : query->GetName());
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
    m_grid = new CTagGrid;
    m_grid->Create(true, 0, Rect(0, 0, 200, 200), this, kResultGridId, false, 0, 0, nullptr, true, false, 0, false, 0);
    m_grid->setObjectName(QString::number(kResultGridId));
    m_grid->mayDelete = false;
    layout->addWidget(m_grid, 1);
}

CQueryWnd::~CQueryWnd() = default;

void CQueryWnd::SetQuery(CQkQuery *query)
{
    if (query != m_query.get())
        m_query.reset(query);
    m_grid->DeleteAllRows(true);
    if (m_query) {
        if (m_query->recordType)
            m_grid->SetRecordType(m_query->recordType);
        CTreeBoxItem *last = nullptr;
        for (CDataNode *row : m_query->Rows())
            m_grid->AddRecordRow(row, &last, true);
        m_grid->Box()->Refresh();
    }
    m_bar->SyncQueryList();
    m_bar->UpdateCommands();
}

QString CQueryWnd::LongTitle() const
{
    return (m_query ? m_query->GetName() : QString()) + QStringLiteral(" - Query Window");
}
