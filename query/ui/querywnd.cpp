#include "query/ui/querywnd.h"

#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "query/qkfilter.h"
#include "query/qkquery.h"
#include "query/qkresultset.h"
#include "query/ui/qryfonts.h"
#include "query/ui/qrypagegen.h"
#include "query/ui/qrypagecol.h"
#include "query/ui/qrypagerow.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QTabBar>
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

int g_runsInProgress = 0;   // runs of every window's bar (UI thread)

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
    m_combo = new CQryCombo(this);
    m_combo->setObjectName(QString::number(kComboId));
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QString::number(kToolBarId));
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    MakeCommands();
    m_keepCancel = new QTimer(this);
    m_keepCancel->setInterval(5);
    connect(m_keepCancel, &QTimer::timeout, this, [this] {
        if (m_cancelRequested && m_running && !m_running->IsCancelled())
            m_running->RequestCancel();
    });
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

void CQryBarWnd::FillQueryList()
{
    m_syncing = true;
    m_combo->FillQueryList(true);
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
        // A query that is in no folder (new, or loaded from elsewhere) is added.
        QString name;
        bool custom = false;
        if (m_combo->GetSelectedQuery(&name, &custom) < 0 || name != query->GetName() || custom != query->custom)
            m_combo->SelectQuery(query->GetName(), query->custom);
    }
    m_syncing = false;
}

void CQryBarWnd::LoadSelectedQuery()
{
    if (m_syncing || m_running)
        return;
    QString entry;
    bool custom = false;
    if (m_combo->GetSelectedQuery(&entry, &custom) < 0 || entry.isEmpty() || !m_owner->CommitPageEdits()) {
        SyncQueryList();
        return;
    }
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
        // The engine clears the cancel flag when Execute begins: a Cancel
        // clicked before the worker got there would be lost, so it is set
        // again until the run ends.
        m_keepCancel->start();
        UpdateCommands();
    }
}

bool CQryBarWnd::AnyRunInProgress()
{
    return g_runsInProgress > 0;
}

bool CQryBarWnd::CancelRunThen(std::function<void()> then)
{
    if (!m_running)
        return false;
    m_afterRun = std::move(then);
    CancelQuery();
    return true;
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
    // away, the mouse reaches the tool bar alone. A click on screen comes
    // first to the top-level window (a QWindow, no widget) and only then, from
    // it, to the widget under the mouse: it is judged there, or no click would
    // ever reach the Cancel button.
    if (m_running && QryIsInputEvent(event->type()) && watched->isWidgetType()) {
        if (QryIsKeyEvent(event->type()))
            return true;
        if (!IsInToolBar(watched))
            return true;
    }
    // The Query Menu and Save Results buttons drop their menus from the
    // whole button: a press on the arrow opens the menu as well (a button
    // without a menu of its own would ignore it).
    if (!m_running && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const int command = watched->property("qryMenuCommand").toInt();
        if (command != 0 && static_cast<QWidget *>(watched)->isEnabled()) {
            OnCommand(command);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CQryBarWnd::WaitForQueryThread(QThread *thread)
{
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
    m_keepCancel->stop();
}

void CQryBarWnd::RunQuery(bool prompt, bool invert)
{
    CQkQuery *query = m_owner->GetQuery();
    if (m_running || !query || !m_owner->CommitPageEdits())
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
            ++g_runsInProgress;
            try {
                thread->start();
                WaitForQueryThread(thread);
            } catch (...) {
                query->RequestCancel();
                thread->wait();
            }
            --g_runsInProgress;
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
    // A close that waited for the run goes on from the event loop, once this
    // window's work is done (the close may delete the window).
    std::function<void()> afterRun = std::move(m_afterRun);
    m_afterRun = nullptr;
    if (afterRun) {
        query->invert = false;
        query->ClearResult();
        QTimer::singleShot(0, qApp, std::move(afterRun));
        return;
    }
    if (ran) {
        if (m_cancelRequested || query->IsCancelled())
            UtMessageBox(this, QStringLiteral("Query cancelled"));
        else if (query->HasError())
            UtMessageBox(this, QStringLiteral("An error occurred during execution of query.  Query has been cancelled."));
        else {
            m_owner->SetQuery(query);   // keeps the query; loads the result list
            m_owner->SelectPage(m_owner->ResultGrid());
            m_owner->ResultGrid()->setFocus();
        }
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
    // Ctrl+A anywhere in the window selects every Result Set cell (the
    // frame's select-all key belongs to the Diagram menu, which this window
    // does not show); edit boxes keep it for their own text.
    auto *selectAll = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    selectAll->setContext(Qt::WidgetWithChildrenShortcut);
    connect(selectAll, &QShortcut::activated, this, [this] { SelectAllResults(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar, and at its right the label that tells the query's kind.
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    m_bar = new CQryBarWnd(this);
    top->addWidget(m_bar, 1);
    m_kindLabel = new QLabel(QStringLiteral("Standard Query (read only)"), this);
    m_kindLabel->setObjectName(QString::number(kKindLabelId));
    m_kindLabel->setAlignment(Qt::AlignCenter);
    m_kindLabel->setFrameShape(QFrame::StyledPanel);
    m_kindLabel->setMinimumWidth(m_kindLabel->fontMetrics().horizontalAdvance(m_kindLabel->text()) + 16);
    m_kindLabel->setAutoFillBackground(true);
    m_kindLabel->setBackgroundRole(QPalette::Button);
    top->addWidget(m_kindLabel);
    layout->addLayout(top);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QString::number(kTabsId));
    m_tabs->setDocumentMode(true);
    m_grid = new CResultsWin(m_tabs, this);
    m_general = new CQryPageGen(this);
    m_columns = new CQryPageCol(this);
    m_rows = new CQryPageRow(this);
    m_tabs->addTab(m_general, QStringLiteral("General"));
    m_tabs->addTab(m_columns, QStringLiteral("Columns"));
    m_tabs->addTab(m_rows, QStringLiteral("Rows"));
    m_tabs->addTab(m_grid, QStringLiteral("Result Set"));
    // A click on another tab first settles the page's pending edits.
    m_tabs->tabBar()->installEventFilter(this);
    layout->addWidget(m_tabs, 1);
    ApplyFonts();
    // Leaving a page settles its edits first; the General tab shown asks
    // about a type change again.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        if (m_tabs->currentWidget() == m_general)
            m_general->OnShow();
        else if (m_tabs->currentWidget() == m_columns)
            m_columns->OnShow();
        else if (m_tabs->currentWidget() == m_rows)
            m_rows->OnShow();
        m_bar->UpdateCommands();
    });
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
    m_bar->SyncQueryList();
    m_general->Refresh();
    m_columns->Refresh();
    m_rows->Refresh();
    // The grid shows the query's result when it holds one (after a run);
    // without one it shows the columns and counts as not loaded, so that a
    // print or a save runs the query first.
    m_grid->LoadFromQuery(m_query.get(), m_query && !m_query->ResultSet().isEmpty());
    m_bar->UpdateCommands();
    if (m_sink)
        m_sink->OnTitleChanged();
}

void CQueryWnd::ShowResultSet(CQkResultSet *resultSet)
{
    if (!resultSet)
        return;
    m_query.reset();
    m_grid->LoadResultSet(resultSet);
    m_general->Refresh();
    m_columns->Refresh();
    m_rows->Refresh();
    m_tabs->setCurrentWidget(m_grid);
    m_bar->SyncQueryList();
    m_bar->UpdateCommands();
}

void CQueryWnd::SetKindLabel(const QString &text)
{
    m_kindLabel->setText(text);
    // A result set shown without a query has no kind: no empty box.
    m_kindLabel->setVisible(!text.isEmpty());
    QColor colour = palette().color(QPalette::WindowText);
    if (m_query)
        colour = !m_query->custom ? QColor(0, 0, 255) : m_query->readOnly ? QColor(255, 0, 0) : QColor(0, 128, 0);
    QPalette p = m_kindLabel->palette();
    p.setColor(QPalette::WindowText, colour);
    m_kindLabel->setPalette(p);
    // The application's style sheet would win over the palette alone.
    m_kindLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour.name()));
}

void CQueryWnd::SelectPage(QWidget *page)
{
    if (page && m_tabs->indexOf(page) >= 0 && page != m_tabs->currentWidget() && CommitPageEdits())
        m_tabs->setCurrentWidget(page);
}

bool CQueryWnd::CommitPageEdits()
{
    // The General page always agrees; its pending texts are stored.
    if (m_tabs->currentWidget() == m_general)
        m_general->CommitEdits();
    else if (m_tabs->currentWidget() == m_columns)
        return m_columns->CheckUnsavedChanges();
    else if (m_tabs->currentWidget() == m_rows)
        return m_rows->CheckUnsavedChanges();
    return true;
}

void CQueryWnd::StoreQueryChanges()
{
    if (!m_query)
        return;
    m_query->SaveOrMarkModified();
    if (m_sink && !m_query->isNew)
        m_sink->OnQueryStored(m_query->GetFilePath());
}

void CQueryWnd::ChangeRecordType(const CTypeNode *type)
{
    if (!m_query || !type || type == m_query->recordType)
        return;
    // Reset drops the columns and filters; the general settings stay.
    const QString name = m_query->name, path = m_query->path, description = m_query->descriptionText;
    const QString title = m_query->title.Text(), subtitle = m_query->subtitle.Text();
    const QString groups[3] = {m_query->group[0], m_query->group[1], m_query->group[2]};
    const bool readOnly = m_query->readOnly, custom = m_query->custom;
    m_query->Reset(true);
    m_query->name = name;
    m_query->path = path;
    m_query->descriptionText = description;
    m_query->title.SetText(title);
    m_query->subtitle.SetText(subtitle);
    for (int g = 0; g < 3; ++g)
        m_query->group[g] = groups[g];
    m_query->readOnly = readOnly;
    m_query->custom = custom;
    m_query->recordType = type;
    StoreQueryChanges();
    m_general->Refresh();
    m_columns->Refresh();
    m_rows->Refresh();
    m_grid->Clear(true);
    m_bar->UpdateCommands();
}

void CQueryWnd::SetTitleText(const QString &text, bool subtitle)
{
    if (m_query) {
        (subtitle ? m_query->subtitle : m_query->title).SetText(text);
        StoreQueryChanges();
    } else if (CQkResultSet *set = m_grid->ResultSet()) {
        (subtitle ? set->subtitle : set->title) = text;
    }
}

void CQueryWnd::ApplyFonts()
{
    m_grid->SetPointFont(CQryFonts::Loaded().fonts[CQryFonts::kResults]);
}

void CQueryWnd::RefreshPages()
{
    m_general->Refresh();
    m_columns->Refresh();
    m_rows->Refresh();
    m_bar->UpdateCommands();
}

void CQueryWnd::OnQueryFileStored(const QString &filePath)
{
    // The same file, stored by another window: this window's copy is stale.
    if (!m_query || m_query->isNew || m_bar->RunningQuery() || filePath.isEmpty() ||
        QFileInfo(m_query->GetFilePath()) != QFileInfo(filePath))
        return;
    // The query is read again in place and the definition pages show it;
    // the Result Set keeps the rows of this window's last run.
    m_query->Reload();
    RefreshPages();
    if (m_sink)
        m_sink->OnTitleChanged();
}

void CQueryWnd::TellQuery(BroadcastHint hint)
{
    // No commit comes while a run waits (input is thrown away and the idle
    // work waits for the run), and the worker reads the query: a run's query
    // is not touched.
    if (!m_query || m_bar->RunningQuery())
        return;
    // The filters whose record changed or went, found while their records
    // can still be asked, are worded again once the query has let go of the
    // deleted ones.
    std::vector<const CQkFilter *> touched;
    for (const auto &filter : m_query->filters)
        if (filter->RefersToChangedRecord(nullptr, hint, nullptr))
            touched.push_back(filter.get());
    m_query->OnDataChanged(nullptr, hint, nullptr);
    m_rows->ShowChangedFilters(touched);
}

void CQueryWnd::DropDeletedRows()
{
    TellQuery(BroadcastHint::DataChanged);
    m_grid->OnUpdateHint(BroadcastHint::DataChanged);
    m_rows->ForwardDocumentUpdate();
}

void CQueryWnd::ClearResults()
{
    // The whole tree goes (or a new one came): every record the query holds with it.
    TellQuery(BroadcastHint::ClearContents);
    m_grid->Clear(false);
    m_rows->ForwardDocumentUpdate(true);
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

bool CQueryWnd::CanCopy() const
{
    return m_bar->IsCommandEnabled(kQryCmdCopy);
}

void CQueryWnd::Copy()
{
    m_bar->OnCommand(kQryCmdCopy);
}

bool CQueryWnd::CanRunPageCommand(int command) const
{
    QWidget *page = m_tabs->currentWidget();
    if (page == m_columns)
        return m_columns->IsCommandEnabled(command);
    if (page == m_rows)
        return m_rows->IsCommandEnabled(command);
    if (page == m_grid && command == CommandId::EditDelete)
        return !m_bar->RunningQuery() && (m_query || m_grid->ResultSet()) && m_grid->GetSelection().IsSet() &&
               m_grid->GetRowCount() > 0;
    return false;
}

void CQueryWnd::RunPageCommand(int command)
{
    QWidget *page = m_tabs->currentWidget();
    if (page == m_columns)
        m_columns->RunListCommand(command);
    else if (page == m_rows)
        m_rows->RunListCommand(command);
    else if (page == m_grid && command == CommandId::EditDelete)
        m_grid->DeleteCells();
}

void CQueryWnd::SelectAllResults()
{
    if (m_tabs->currentWidget() == m_grid && !m_bar->RunningQuery())
        m_grid->SelectAll();
}

void CQueryWnd::OnResultsProperties(CDataNode *record)
{
    if (m_sink && record && record->IsRecord())
        m_sink->OnOpenItem(record, true);
}

void CQueryWnd::OnResultsLocateItem(CDataNode *item, bool allTab)
{
    if (m_sink && item)
        m_sink->LocateItem(item, allTab);
}

QString CQueryWnd::LongTitle() const
{
    return (m_query ? m_query->GetName() : QString()) + QStringLiteral(" - Query Window");
}

bool CQueryWnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabs->tabBar() && event->type() == QEvent::MouseButtonPress) {
        const int index = m_tabs->tabBar()->tabAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index >= 0 && index != m_tabs->currentIndex() && !CommitPageEdits())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
