// The query bar's commands: the tool bar's eight buttons, the Query Menu and
// the Save Results to File menu, their enabled states and their handlers.

#include "query/ui/querywnd.h"

#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "query/qkquery.h"
#include "query/ui/qrydlgs.h"
#include "query/ui/qrypagegen.h"
#include "query/ui/resultswin.h"
#include "recordlists/flagops.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/selectnamedlistdlg.h"
#include "recordlists/ui/setorclearflagdlg.h"
#include "ui/uiimages.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kQbImages = QStringLiteral("query-bar.svg");

struct QbButton
{
    int command;
    const char *tip;
};
// The tool bar's buttons in order; their images are the strip's cells in the same order.
const QbButton kQbButtons[] = {
    {kQryCmdRun, "Run Query"},
    {kQryCmdCancel, "Cancel Query"},
    {kQryCmdPrint, "Print"},
    {kQryCmdPrintPreview, "Print Preview"},
    {kQryCmdCopy, "Copy Selected Cells"},
    {kQryCmdLocate, "Locate in Property Box"},
    {kQryCmdSaveMenu, "Save Results to File"},
    {kQryCmdQueryMenu, "Query Menu"},
};

bool QbIsIndividualType(const CTypeNode *type)
{
    return type && type->GetRecordKind() == 0;
}

} // namespace

QAction *CQryBarWnd::AddCommand(QMenu *menu, int command, const QString &text)
{
    // A menu entry carries its command as its data: the menu's runner
    // answers with it and the bar runs it (ShowMenu).
    QAction *action = menu->addAction(text);
    action->setObjectName(QString::number(command));
    action->setData(command);
    m_actions.append(action);
    return action;
}

void CQryBarWnd::MakeCommands()
{
    for (int i = 0; i < int(std::size(kQbButtons)); ++i) {
        const QbButton &b = kQbButtons[i];
        const QString tip = QString::fromLatin1(b.tip);
        QAction *action = m_toolBar->addAction(QIcon(UiLoadStripCell(kQbImages, i, QSize(24, 24), devicePixelRatioF())),
                                               tip);
        action->setObjectName(QString::number(b.command));
        action->setToolTip(tip);
        const int command = b.command;
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        m_actions.append(action);
        if (command == kQryCmdRun)
            m_run = action;
        else if (command == kQryCmdCancel)
            m_cancel = action;
    }
    // The five file kinds appear twice: under the Save Results to File
    // button, where each item reads "Save As ...", and in the Query Menu's
    // "Save Result Set As..." sub-menu, which already says it.
    static const struct {
        int command;
        const char *text;
    } kSaveKinds[] = {
        {kQryCmdSavePdf, "PDF File..."},
        {kQryCmdSaveCsv, "Comma-Separated CSV File..."},
        {kQryCmdSaveCsvAnsi, "Comma-Separated CSV File (ANSI)..."},
        {kQryCmdSaveText, "Text File..."},
        {kQryCmdSaveTextAnsi, "Text File (ANSI)..."},
    };
    m_saveMenu = new QMenu(this);
    m_saveMenu->setObjectName(QStringLiteral("SaveMenu"));
    for (const auto &kind : kSaveKinds)
        AddCommand(m_saveMenu, kind.command, QStringLiteral("Save As ") + QString::fromLatin1(kind.text));
    m_saveSubMenu = new QMenu(QStringLiteral("Save Result Set As..."), this);
    m_saveSubMenu->setObjectName(QStringLiteral("SaveSubMenu"));
    for (const auto &kind : kSaveKinds)
        AddCommand(m_saveSubMenu, kind.command, QString::fromLatin1(kind.text));

    m_queryMenu = new QMenu(this);
    m_queryMenu->setObjectName(QStringLiteral("QueryMenu"));
    m_queryMenu->setToolTipsVisible(true);
    AddCommand(m_queryMenu, kQryCmdNewCustom, QStringLiteral("&New Custom Query..."));
    AddCommand(m_queryMenu, kQryCmdSaveAsCustom, QStringLiteral("&Save As Custom Query..."));
    m_queryMenu->addSeparator();
    AddCommand(m_queryMenu, kQryCmdDeleteCustom, QStringLiteral("&Delete Custom Query"));
    m_queryMenu->addSeparator();
    AddCommand(m_queryMenu, kQryCmdRunInverted, QStringLiteral("Run and &Invert Result Set"));
    m_queryMenu->addSeparator();
    AddCommand(m_queryMenu, kQryCmdAddRowsToList, QStringLiteral("&Add Row Records to Named List..."));
    AddCommand(m_queryMenu, kQryCmdRemoveRowsFromList, QStringLiteral("&Remove Row Records from Named List..."));
    m_queryMenu->addSeparator();
    AddCommand(m_queryMenu, kQryCmdSetFlagOnRows, QStringLiteral("Set Flag on Row Records..."));
    AddCommand(m_queryMenu, kQryCmdClearFlagOnRows, QStringLiteral("Clear Flag on Row Records..."));
    m_queryMenu->addSeparator();
    AddCommand(m_queryMenu, kQryCmdAddCellsToList, QStringLiteral("Add Selected Cell Records to Named List..."));
    m_queryMenu->addSeparator();
    m_queryMenu->addMenu(m_saveSubMenu);
    m_queryMenu->addSeparator();
    m_queryMenu->addAction(Action(kQryCmdLocate));
    AddCommand(m_queryMenu, kQryCmdLocateAllTab, QStringLiteral("Locate in All Tab"));
    m_queryMenu->addSeparator();
    AddCommand(m_queryMenu, kQryCmdOptions, QStringLiteral("&Options..."));
    // The two menu buttons show their menus (and an arrow): a press anywhere
    // on the button, its arrow included, opens the menu (eventFilter).
    for (int command : {kQryCmdSaveMenu, kQryCmdQueryMenu})
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(Action(command)))) {
            button->setPopupMode(QToolButton::MenuButtonPopup);
            button->setProperty("qryMenuCommand", command);
            button->installEventFilter(this);
        }
}

QAction *CQryBarWnd::Action(int command) const
{
    const QString name = QString::number(command);
    for (QAction *action : m_actions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

bool CQryBarWnd::IsCommandEnabled(int command) const
{
    const bool running = m_running != nullptr;
    CQkQuery *query = m_owner->GetQuery();
    CResultsWin *grid = m_owner->ResultGrid();
    if (!grid)
        return command == kQryCmdQueryMenu && !running;   // the window is being made
    const bool results = query || grid->ResultSet();
    const bool onResults = m_owner->Tabs()->currentWidget() == grid;
    const bool rows = grid->GetRowCount() > 0;
    const bool recordRows = query && query->recordType && query->recordType->GetRecordKind() >= 0;
    switch (command) {
    case kQryCmdRun:
    case kQryCmdRunInverted: return !running && query;
    case kQryCmdCancel: return running && !m_cancelRequested;
    case kQryCmdQueryMenu: return !running;
    case kQryCmdSaveMenu:
    case kQryCmdPrint:
    case kQryCmdPrintPreview:
    case kQryCmdSavePdf:
    case kQryCmdSaveCsv:
    case kQryCmdSaveCsvAnsi:
    case kQryCmdSaveText:
    case kQryCmdSaveTextAnsi: return !running && results && onResults;
    case kQryCmdCopy: return !running && results && onResults && rows;
    case kQryCmdLocate:
    case kQryCmdLocateAllTab: {
        if (running || !results || !onResults)
            return false;
        bool more = false;
        return grid->GetCurrentItem(false, &more) && !more;
    }
    case kQryCmdNewCustom: return !running;
    case kQryCmdSaveAsCustom: return !running && query;
    case kQryCmdDeleteCustom: return !running && query && query->custom && !query->readOnly && query->FileExists();
    case kQryCmdAddRowsToList:
    case kQryCmdRemoveRowsFromList: return !running && recordRows && onResults && rows;
    case kQryCmdSetFlagOnRows:
    case kQryCmdClearFlagOnRows: return !running && recordRows && onResults && rows;
    case kQryCmdAddCellsToList: return !running && onResults && rows;
    case kQryCmdOptions: return m_owner->Sink() && m_owner->Sink()->CanShowQueryOptions();
    default: return false;
    }
}

bool CQryBarWnd::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    CResultsWin *grid = m_owner->ResultGrid();
    CQueryWndSink *sink = m_owner->Sink();
    switch (command) {
    case kQryCmdRun: RunQuery(true, false); break;
    case kQryCmdRunInverted: RunQuery(true, true); break;
    case kQryCmdCancel: CancelQuery(); break;
    case kQryCmdQueryMenu: ShowQueryMenu(); break;
    case kQryCmdSaveMenu: ShowSaveMenu(); break;
    case kQryCmdPrint:
    case kQryCmdPrintPreview:
        if (sink)
            sink->PrintResults(command == kQryCmdPrintPreview);
        break;
    case kQryCmdCopy: grid->CopyToClipboard(); break;
    case kQryCmdLocate:
    case kQryCmdLocateAllTab:
        if (sink)
            sink->LocateItem(grid->GetCurrentItem(false), command == kQryCmdLocateAllTab);
        break;
    case kQryCmdDeleteCustom: DeleteCustomQuery(); break;
    case kQryCmdNewCustom: NewCustomQuery(); break;
    case kQryCmdSaveAsCustom: SaveAsCustomQuery(); break;
    case kQryCmdAddRowsToList: AddRowsToNamedList(false); break;
    case kQryCmdRemoveRowsFromList: AddRowsToNamedList(true); break;
    case kQryCmdSetFlagOnRows: SetFlagOnRows(false); break;
    case kQryCmdClearFlagOnRows: SetFlagOnRows(true); break;
    case kQryCmdAddCellsToList: AddCellRecordsToNamedList(); break;
    case kQryCmdSavePdf: grid->SaveToFile(CResultsWin::SavePdf); break;
    case kQryCmdSaveCsv: grid->SaveToFile(CResultsWin::SaveCsv); break;
    case kQryCmdSaveCsvAnsi: grid->SaveToFile(CResultsWin::SaveCsvAnsi); break;
    case kQryCmdSaveText: grid->SaveToFile(CResultsWin::SaveText); break;
    case kQryCmdSaveTextAnsi: grid->SaveToFile(CResultsWin::SaveTextAnsi); break;
    case kQryCmdOptions:
        if (sink)
            sink->ShowQueryOptions();
        break;
    default: return false;
    }
    UpdateCommands();
    return true;
}

void CQryBarWnd::ShowMenu(QMenu *menu, int button, bool &open)
{
    // A second click within 500 ms of opening (the click that closed the
    // menu) does not open it again.
    if (open)
        return;
    UpdateCommands();
    open = true;
    QWidget *at = m_toolBar->widgetForAction(Action(button));
    const QPoint where = at ? at->mapToGlobal(QPoint(0, at->height())) : mapToGlobal(QPoint(0, height()));
    const int chosen = RunRecordMenu(menu, where);
    QTimer::singleShot(500, this, [&open] { open = false; });
    // Locate is the tool bar's own action (no data): a real menu runs it
    // through its trigger and answers 0; a test's hook names it.
    if (chosen != 0)
        OnCommand(chosen);
}

void CQryBarWnd::ShowQueryMenu()
{
    ShowMenu(m_queryMenu, kQryCmdQueryMenu, m_queryMenuOpen);
}

void CQryBarWnd::ShowSaveMenu()
{
    ShowMenu(m_saveMenu, kQryCmdSaveMenu, m_saveMenuOpen);
}

bool CQryBarWnd::AddRowsToNamedList(bool remove)
{
    CSelectNamedListDlg dialog(this, remove);
    if (RunRecordDialog(&dialog) != QDialog::Accepted || dialog.listName.isEmpty())
        return false;
    CAppWaitCursor wait;
    const std::vector<CDataNode *> rows = m_owner->ResultGrid()->RowNodes();
    if (remove) {
        CNamedList *list = FindNamedList(dialog.listName);
        if (!list)
            return false;
        for (CDataNode *row : rows)
            if (row && row->IsRecord())
                list->RemoveRecord(static_cast<CRecordNode *>(row));
    } else if (CNamedList *list = FindOrCreateNamedList(dialog.listName, false)) {
        if (dialog.replace)
            list->RemoveAll();
        for (CDataNode *row : rows)
            if (row && row->IsRecord() && !row->IsDeleted())
                list->AddRecord(static_cast<CRecordNode *>(row), false, true);
    }
    NamedListsChanged();
    return true;
}

bool CQryBarWnd::AddCellRecordsToNamedList()
{
    const std::vector<CDataNode *> records = m_owner->ResultGrid()->SelectedRecords();
    if (records.empty()) {
        UtMessageBox(this, QStringLiteral("No records found"));
        return false;
    }
    CSelectNamedListDlg dialog(this, false);
    if (RunRecordDialog(&dialog) != QDialog::Accepted || dialog.listName.isEmpty())
        return false;
    CAppWaitCursor wait;
    if (CNamedList *list = FindOrCreateNamedList(dialog.listName, false)) {
        if (dialog.replace)
            list->RemoveAll();
        for (CDataNode *record : records)
            list->AddRecord(static_cast<CRecordNode *>(record), false, true);
    }
    NamedListsChanged();
    return true;
}

bool CQryBarWnd::SetFlagOnRows(bool clear)
{
    CQkQuery *query = m_owner->GetQuery();
    if (!query || !QbIsIndividualType(query->recordType)) {
        UtMessageBox(this, clear ? QStringLiteral("You can only set or clear flags on Individual records.")
                                 : QStringLiteral("You can only set flags on Individual records."));
        return false;
    }
    CSetOrClearFlagDlg dialog(this);
    dialog.clearMode = clear;
    if (RunRecordDialog(&dialog) != QDialog::Accepted || !dialog.flag)
        return false;
    CAppWaitCursor wait;
    std::vector<CIndRec *> individuals;
    for (CDataNode *row : m_owner->ResultGrid()->RowNodes())
        if (auto *ind = dynamic_cast<CIndRec *>(row); ind && !ind->IsDeleted())
            individuals.push_back(ind);
    {
        CUndoStep step(CUndoLog::kAutoStep);
        if (!clear && dialog.clearFirst)
            for (CDataNode *r = CDataNode::GetRecordRoot(0) ? CDataNode::GetRecordRoot(0)->GetFirstChild() : nullptr;
                 r; r = r->GetNextSibling())
                if (auto *ind = dynamic_cast<CIndRec *>(r))
                    ClearIndividualFlag(ind, dialog.flag);
        for (CIndRec *ind : individuals) {
            if (clear)
                ClearIndividualFlag(ind, dialog.flag);
            else
                SetIndividualFlag(ind, dialog.flag);
        }
        CDataNode::BroadcastAndCommit();
    }
    return true;
}

bool CQryBarWnd::DeleteCustomQuery()
{
    CQkQuery *query = m_owner->GetQuery();
    if (!query || !query->custom || query->readOnly)
        return false;
    if (UtMessageBox(this, QStringLiteral("If you delete this query it will no longer be available to be used - not "
                                          "just with the current project, but with any project.\n\nDo you wish to "
                                          "proceed?"),
                     QString(), kMbOkCancel) != kIdOk)
        return false;
    const int index = m_combo->currentIndex();
    if (!query->DeleteFile())
        return false;
    m_owner->SetQuery(nullptr);
    if (CQueryWndSink *sink = m_owner->Sink())
        sink->OnQueryListChanged();
    // The deleted query's entry goes; the entry that takes its place (or the
    // one before it, when it was the last) is loaded.
    m_syncing = true;
    if (index >= 0)
        m_combo->removeItem(index);
    m_combo->setCurrentIndex(m_combo->count() > 0 ? std::clamp(index, 0, m_combo->count() - 1) : -1);
    m_syncing = false;
    if (m_combo->currentIndex() >= 0)
        LoadSelectedQuery();
    return true;
}

bool CQryBarWnd::NewCustomQuery()
{
    if (m_running || !m_owner->CommitPageEdits())
        return false;
    CQryNewDlg dialog(this);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    CQkQuery *query = dialog.TakeQuery();
    if (!query)
        return false;
    m_owner->SetQuery(query);
    m_owner->SelectPage(m_owner->GeneralPage());
    if (CQueryWndSink *sink = m_owner->Sink())
        sink->OnQueryListChanged();
    return true;
}

bool CQryBarWnd::SaveAsCustomQuery()
{
    CQkQuery *query = m_owner->GetQuery();
    if (m_running || !query || !m_owner->CommitPageEdits())
        return false;
    if (!QrySaveWithDialog(this, query, true))
        return false;
    // The query is now the custom query of its new name: the box shows it and
    // the pages read its kind and editability again.
    m_owner->RefreshPages();
    SyncQueryList();
    if (CQueryWndSink *sink = m_owner->Sink())
        sink->OnQueryListChanged();
    return true;
}

void CQryBarWnd::RefreshQueryList()
{
    if (m_running)
        return;
    // The window's query stays chosen (and keeps its results) unless it is a
    // custom query whose file went; then the first query of the box is loaded.
    CQkQuery *query = m_owner->GetQuery();
    const bool gone = query && query->custom && !query->isNew && !query->FileExists();
    if (gone)
        m_owner->SetQuery(nullptr);
    FillQueryList();
    if (gone && m_combo->count() > 0) {
        m_combo->setCurrentIndex(0);
        LoadSelectedQuery();
    }
}
