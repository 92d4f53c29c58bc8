#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/recselexnew.h"

#include <map>

#include "core/startup.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/ui/utmenu.h"
#include "model/records/indrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefs.h"
#include "prefs/prefscoldata.h"
#include "prefs/prefswndlayoutkeeper.h"
#include "prefs/prefvalues.h"
#include "recordlists/namedlist.h"
#include "recordlists/recentrecords.h"
#include "recordlists/ui/linkfill.h"
#include "recordlists/ui/newrepodlg.h"
#include "recordlists/ui/selectnamedlistdlg.h"
#include "ui/commands/commandids.h"
#include "ui/treebox.h"
#include "ui/treegridheaddlg.h"
#include "ui/uiimages.h"
#include "ui/virtualkey.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int kRecSelExKinds = 12;
// Source-template records: their picker's New... reads Find More...
constexpr int kRecSelExTemplateKind = 10;
// The preferences' window-layout records of the picker, one per record kind.
constexpr int kRecSelExLayoutKind = 17;
const QString kBookmarks = QStringLiteral("Bookmarks");

struct RecSelExMemory
{
    QRect rect;
    CPrefsColumnSet widths;
};

std::array<RecSelExMemory, kRecSelExKinds> &RecSelExMemories()
{
    static std::array<RecSelExMemory, kRecSelExKinds> memories;
    return memories;
}

// The view tool bar's picture size from "Toolbar Size" (16, 24 or 32 pixels).
int ViewButtonSize()
{
    switch (Prefs::toolbarSize) {
    case 0: return 16;
    case 1: return 24;
    default: return 32;
    }
}

} // namespace

CRecSelExTagGrid::CRecSelExTagGrid(CRecSelExDlg *owner) : CTagGrid(owner), m_owner(owner) {}

bool CRecSelExTagGrid::OnRButtonUp(CTreeBox *, CTreeBoxItem *row, int, int x, int y, int *)
{
    if (!row || !m_owner->ViewToolBar())
        return true;
    SelectRow(row, false, true, true);
    // Below the row: y rounded up to the next multiple of the row height.
    const int rowHeight = std::max(1, Box()->RowHeight());
    const int below = (y + rowHeight - 1) / rowHeight * rowHeight;
    m_owner->ShowContextMenu(Box()->viewport()->mapToGlobal(QPoint(x, below)), false);
    return true;
}

bool CRecSelExTagGrid::OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags)
{
    if (key == kVkReturn) {
        auto *ok = m_owner->findChild<QPushButton *>(QStringLiteral("1"));
        if (ok && ok->isVisible() && ok->isEnabled()) {
            ok->click();
            return false;
        }
    }
    return CTagGrid::OnKeyDown(box, key, repeat, keyFlags);
}

void CRecSelExTagGrid::OnSelChanged(CTreeBox *box)
{
    CTagGrid::OnSelChanged(box);
    m_owner->UpdateOkButton();
}

CRecSelExDlg::CRecSelExDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("1128"));
    setWindowTitle(QStringLiteral("Select Record"));
    setWindowIcon(UiCommandIcon(CommandId::ViewRecordsWindow, devicePixelRatioF()));
    m_layout = new QVBoxLayout(this);
    m_grid = new CRecSelExTagGrid(this);
    m_grid->hide();
    auto *bottom = new QHBoxLayout;
    m_menuButton = MakeListMenuButton(this);
    bottom->addWidget(m_menuButton);
    bottom->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_new = new QPushButton(QStringLiteral("New..."), this);
    m_new->setObjectName(QStringLiteral("1512"));
    m_new->hide();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    bottom->addWidget(m_ok);
    bottom->addWidget(m_new);
    bottom->addWidget(cancel);
    bottom->addStretch(1);
    bottom->addSpacing(m_menuButton->sizeHint().width());
    m_layout->addLayout(bottom);
    connect(m_ok, &QPushButton::clicked, this, &CRecSelExDlg::accept);
    connect(m_new, &QPushButton::clicked, this, &CRecSelExDlg::OnNew);
    connect(cancel, &QPushButton::clicked, this, &CRecSelExDlg::reject);
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        ShowContextMenu(m_menuButton->mapToGlobal(QPoint(0, 0)), true);
        m_menuButton->setDown(false);
    });
    resize(900, 460);
}

CRecSelExDlg::~CRecSelExDlg()
{
    delete m_grid;
    m_grid = nullptr;
}

void CRecSelExDlg::ResetMemory()
{
    RecSelExMemories() = {};
}

CRecSelExTagGrid *CRecSelExDlg::Grid()
{
    if (!m_gridMade) {
        m_gridMade = true;
        const int filterBar = m_nRecordKind >= 0 ? GetRecordFilterBarTemplate(m_nRecordKind, true) : 0;
        m_grid->Create(true, 0, Rect(0, 0, 500, 300), this, 109, false, 0, 0, this, false, false,
                       unsigned(std::max(0, filterBar)), false, 0);
        m_grid->setObjectName(QStringLiteral("109"));
        m_grid->notifyEverySelection = true;
        m_grid->fitColumns = true;
        m_grid->Box()->emptyText = QStringLiteral("No Records Found");
        m_layout->insertWidget(0, m_grid, 1);
        m_grid->show();
    }
    return m_grid;
}

bool CRecSelExDlg::OnInitDialog()
{
    CAppWaitCursor wait;
    if (m_pListRoot && m_nRecordKind < 0 && m_pListRoot->GetFieldType())
        m_nRecordKind = m_pListRoot->GetFieldType()->GetRecordKind();
    if (m_strCaption.isEmpty() && m_nRecordKind >= 0) {
        const QString name = GetRecordKindName(m_nRecordKind, false, true);
        if (!name.isEmpty())
            m_strCaption = QStringLiteral("Select %1 Record").arg(name);
    }
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    CTagGrid *grid = Grid();
    if (m_nRecordKind < 0)
        grid->AddColumn(QStringLiteral("=RecordId()"), QStringLiteral("+Record Id+"), QStringLiteral("Record Id"), 0,
                        true);
    if (!m_strOkText.isEmpty())
        m_ok->setText(m_strOkText);
    if (m_pListRoot) {
        grid->SetRecord(m_pListRoot);
    } else if (m_nPresetRows == 1) {
        const CTypeNode *type = grid->columnRecordType ? grid->columnRecordType
                                : m_nRecordKind >= 0    ? GetRecordTypeNode(m_nRecordKind)
                                                        : nullptr;
        if (type)
            grid->SetRecordType(type);
        grid->Box()->Refresh();
    }
    if (HasBookmarks())
        CreateViewToolBar();

    // New... for the kinds it can make here.
    const int newKind = m_pTypeNode ? m_pTypeNode->GetRecordKind() : -1;
    if (newKind == 2 || newKind == 3 || newKind == 4 || newKind == 9 || HasRecSelExNewRecordMaker(newKind)) {
        // Source templates are not made here: the button fetches more of
        // them from the template collections.
        if (newKind == kRecSelExTemplateKind)
            m_new->setText(QStringLiteral("Find More..."));
        m_new->show();
    }
    WidenLabelColumn(grid, 55);
    setMinimumSize(QSize(360, 240));
    if (m_nRecordKind >= 0 && m_nRecordKind < kRecSelExKinds) {
        RecSelExMemory &memory = RecSelExMemories()[size_t(m_nRecordKind)];
        // The window's rectangle is kept with the preferences (a layout
        // record per kind 0-10); the header's picker keeps it for the run.
        if (CPrefs::GetWndLayout(kRecSelExLayoutKind, m_nRecordKind)) {
            if (!m_layoutKeeper)
                m_layoutKeeper = new CPrefsWndLayoutKeeper(this, kRecSelExLayoutKind, m_nRecordKind);
        } else {
            RememberGeometryIn(&memory.rect);
        }
        if (!memory.widths.isEmpty())
            grid->SetColumnWidthsFromColData(memory.widths);
    }
    if (!m_strFilter1.isEmpty()) {
        grid->SetFilterTexts(m_strFilter1, QString());
        m_strFilter1.clear();
    }
    // Source templates picked from their list show what each one is for,
    // unless the user turned the pane off.
    if (m_pListRoot && m_nRecordKind == kRecSelExTemplateKind && !Prefs::generalFlag[3])
        ShowDescriptionPane(true);
    if (m_pResult) {
        if (CTreeBoxItem *row = grid->FindRecordRow(m_pResult))
            grid->SelectRow(row, false, true, true);
        m_pResult = nullptr;
    }
    UpdateOkButton();
    return true;
}

void CRecSelExDlg::CreateViewToolBar()
{
    const int size = ViewButtonSize();
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("100"));
    m_toolBar->setIconSize(QSize(size, size));
    const struct
    {
        int id;
        const char *tip;
    } buttons[] = {{kShowAll, "Show All"}, {kShowBookmarks, "Show Bookmarks"}, {kShowRecent, "Show Recent"}};
    for (int i = 0; i < 3; ++i) {
        QAction *action = m_toolBar->addAction(QString::fromLatin1(buttons[i].tip));
        action->setObjectName(QString::number(buttons[i].id));
        action->setData(buttons[i].id);
        action->setToolTip(QString::fromLatin1(buttons[i].tip));
        action->setCheckable(true);
        const QPixmap picture = UiLoadStripCell(QStringLiteral("picker-views.svg"), i, QSize(size, size),
                                                devicePixelRatioF());
        if (!picture.isNull())
            action->setIcon(QIcon(picture));
        connect(action, &QAction::triggered, this, [this, i] { SetViewMode(i); });
        m_viewActions[i] = action;
    }
    m_layout->insertWidget(0, m_toolBar);
    UpdateToolBar();
}

void CRecSelExDlg::UpdateToolBar()
{
    for (int i = 0; i < 3; ++i)
        if (m_viewActions[i])
            m_viewActions[i]->setChecked(m_nViewMode == i);
}

void CRecSelExDlg::SetViewMode(int mode)
{
    if (mode == m_nViewMode) {
        UpdateToolBar();
        return;
    }
    m_nViewMode = mode;
    switch (mode) {
    case kViewAll: ShowAll(); break;
    case kViewBookmarks: ShowBookmarks(); break;
    case kViewRecent: ShowRecent(); break;
    default: break;
    }
    OfferFilterReuse();
    UpdateToolBar();
    UpdateOkButton();
}

void CRecSelExDlg::ShowAll()
{
    if (!m_pListRoot)
        return;
    CDataNode *caret = Grid()->GetCaretObject(true);
    Grid()->Box()->emptyText = QStringLiteral("No Records Found");
    Grid()->SetRecord(m_pListRoot);
    if (caret)
        Grid()->SelectObjectRow(caret);
}

void CRecSelExDlg::ShowBookmarks()
{
    if (!HasBookmarks())
        return;
    CTagGrid *grid = Grid();
    grid->Box()->emptyText = QStringLiteral("No bookmarked %1").arg(GetRecordKindPluralName(m_nRecordKind));
    grid->keepColumns = true;
    grid->DeleteAllRows(true);
    const CTypeNode *type = m_pListRoot ? m_pListRoot->GetFieldType() : GetRecordTypeNode(m_nRecordKind);
    CTreeBoxItem *last = nullptr;
    if (CNamedList *list = FindNamedList(kBookmarks))
        for (const CNamedListItem &item : list->GetItems())
            if (item.record && !item.record->IsDeleted() && item.record->GetFieldType() == type)
                grid->AddRecordRow(item.record, &last, true, false, true);
    grid->keepColumns = false;
    grid->Box()->Refresh();
}

void CRecSelExDlg::ShowRecent()
{
    if (!HasBookmarks())
        return;
    CTagGrid *grid = Grid();
    grid->Box()->emptyText = QStringLiteral("No recent %1").arg(GetRecordKindPluralName(m_nRecordKind));
    grid->DeleteAllRows(true);
    CTreeBoxItem *last = nullptr;
    for (CDataNode *record : GetRecentRecordList(m_nRecordKind))
        grid->AddRecordRow(record, &last, true, false, true);
    grid->Box()->Refresh();
}

void CRecSelExDlg::OfferFilterReuse()
{
    CTagGrid *grid = Grid();
    CTreeGridHeadDlg *bar = grid->FilterBar();
    if (!bar || grid->Box()->RowCount() == 0)
        return;
    bool anyText = false;
    for (int i = 0; i < 4; ++i)
        anyText = anyText || !bar->FieldText(i).trimmed().isEmpty();
    if (!anyText)
        return;
    if (UtMessageBox(this, QStringLiteral("Apply current filter?"), QString(), kMbYesNo | kMbIconQuestion) == kIdYes)
        grid->RefreshFilter();
    else
        grid->ClearFilterBar();
}

CDataNode *CRecSelExDlg::DirectCaretRecord() const
{
    bool viaLink = false;
    CTreeBoxItem *row = nullptr;
    CDataNode *object = m_grid->GetCaretObject(true, nullptr, &row, &viaLink);
    return object && !viaLink && row && row->level == 0 && object->IsRecord() ? object : nullptr;
}

void CRecSelExDlg::ShowContextMenu(const QPoint &screenPos, bool fromButton)
{
    QMenu menu(this);
    CDataNode *record = DirectCaretRecord();
    CNamedList *bookmarks = FindNamedList(kBookmarks);
    auto *asRecord = dynamic_cast<CRecordNode *>(record);
    const bool marked = asRecord && bookmarks && bookmarks->FindItem(asRecord);
    if (HasBookmarks()) {
        QAction *add = menu.addAction(fromButton ? QStringLiteral("Add Selection to Bookmarks")
                                                 : QStringLiteral("Add to Bookmarks"));
        add->setData(int(kAddBookmark));
        add->setEnabled(asRecord && !marked);
        QAction *remove = menu.addAction(fromButton ? QStringLiteral("Remove Selection from Bookmarks")
                                                    : QStringLiteral("Remove from Bookmarks"));
        remove->setData(int(kRemoveBookmark));
        remove->setEnabled(marked);
        if (fromButton)
            menu.addSeparator();
    } else if (!fromButton) {
        return;
    }
    if (fromButton) {
        const bool hasRows = Grid()->Box()->ShownRowCount() > 0;
        QAction *all = menu.addAction(QStringLiteral("Add All to Named List..."));
        all->setData(int(kAddAllToList));
        all->setEnabled(hasRows);
        QAction *selection = menu.addAction(QStringLiteral("Add Selection to Named List..."));
        selection->setData(int(kAddSelectionToList));
        selection->setEnabled(hasRows && Grid()->Box()->GetNextSelectedItem(nullptr));
    }
    const int chosen = RunRecordMenu(&menu, fromButton ? m_menuButton->mapToGlobal(QPoint(0, 0)) : screenPos);
    switch (chosen) {
    case kAddBookmark: AddBookmark(); break;
    case kRemoveBookmark: RemoveBookmark(); break;
    case kAddAllToList: AddRowsToNamedList(this, Grid(), false); break;
    case kAddSelectionToList: AddRowsToNamedList(this, Grid(), true); break;
    default: break;
    }
}

void CRecSelExDlg::AddBookmark()
{
    auto *record = dynamic_cast<CRecordNode *>(DirectCaretRecord());
    if (!record)
        return;
    if (CNamedList *list = FindOrCreateNamedList(kBookmarks, false))
        list->AddRecord(record, true, true);
}

void CRecSelExDlg::RemoveBookmark()
{
    auto *record = dynamic_cast<CRecordNode *>(DirectCaretRecord());
    CNamedList *list = FindNamedList(kBookmarks);
    if (!record || !list)
        return;
    list->RemoveRecord(record);
    NamedListsChanged();
    if (m_nViewMode == kViewBookmarks)
        if (CTreeBoxItem *row = Grid()->FindRecordRow(record))
            Grid()->Box()->DeleteItem(row);
    UpdateOkButton();
}

void CRecSelExDlg::OnNew()
{
    const int kind = m_pTypeNode ? m_pTypeNode->GetRecordKind() : -1;
    switch (kind) {
    case 3: {   // source: the caller makes it
        QMenu menu(this);
        menu.addAction(QStringLiteral("Add New Source from Template..."))->setData(int(kNewSourceFromTemplate));
        menu.addAction(QStringLiteral("Add New Generic Source"))->setData(int(kNewGenericSource));
        const int chosen = RunRecordMenu(&menu, m_new->mapToGlobal(QPoint(0, m_new->height())));
        if (chosen == kNewSourceFromTemplate || chosen == kNewGenericSource) {
            m_bNewSource = true;
            m_bFromTemplate = chosen == kNewSourceFromTemplate;
            m_pResult = nullptr;
            QDialog::accept();
        }
        break;
    }
    case 4: {   // repository
        CNewRepoDlg dialog(this);
        if (RunRecordDialog(&dialog) == QDialog::Accepted && dialog.created) {
            m_pResult = dialog.created;
            QDialog::accept();
        }
        break;
    }
    case 9:     // research note: from a template or empty
        ShowResearchNoteMenu();
        break;
    case 2: {   // note
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        CDataNode *record = root ? root->AddChild() : nullptr;
        CDataNode::BroadcastAndCommit();
        if (record) {
            m_pResult = record;
            QDialog::accept();
        }
        break;
    }
    case kRecSelExTemplateKind:
        // Find More...: the template collections, where the user adds
        // definitions to the project; the picker stays open and lists the
        // project's templates again.
        MakeRecSelExNewRecord(kind, this);
        if (m_nViewMode == kViewAll)
            ShowAll();
        UpdateOkButton();
        break;
    default:
        // Kinds made above the record lists (media): their maker.
        if (CDataNode *made = MakeRecSelExNewRecord(kind, this); made && !made->IsDeleted()) {
            m_pResult = made;
            QDialog::accept();
        }
        break;
    }
}

namespace {
// No templates; an empty note made in the tree.
class CEmptyResearchNotes final : public CRecSelExResearchNoteSink
{
public:
    QString ResearchTemplatesFolder() override { return QString(); }
    CDataNode *MakeResearchNote(const QString &) override
    {
        CDataNode *root = CDataNode::GetRecordRoot(9);
        CDataNode *record = root ? root->AddChild() : nullptr;
        CDataNode::BroadcastAndCommit();
        return record;
    }
};
CEmptyResearchNotes g_emptyResearchNotes;
CRecSelExResearchNoteSink *g_researchNotes = &g_emptyResearchNotes;   // not owned
} // namespace

void SetRecSelExResearchNoteSink(CRecSelExResearchNoteSink *sink)
{
    g_researchNotes = sink ? sink : &g_emptyResearchNotes;
}

CRecSelExResearchNoteSink &GetRecSelExResearchNoteSink()
{
    return *g_researchNotes;
}

QString CRecSelExDlg::ResearchTemplatesFolder()
{
    return g_researchNotes->ResearchTemplatesFolder();
}

void CRecSelExDlg::AddResearchTemplateMenu(QMenu *menu)
{
    QMenu *sub = menu->addMenu(QStringLiteral("Create Research Note"));
    int next = kFirstResearchTemplate, counter = 0;
    const QString folder = ResearchTemplatesFolder();
    if (!folder.isEmpty() &&
        UtAddFolderFilesToMenu(sub, &next, kLastResearchTemplate, folder, QStringLiteral("kwt"), &counter, -1, nullptr))
        sub->addSeparator();
    sub->addAction(QStringLiteral("<Empty Research Note>"))->setData(int(kEmptyResearchNote));
}

void CRecSelExDlg::ShowResearchNoteMenu()
{
    QMenu menu(this);
    AddResearchTemplateMenu(&menu);
    const int chosen = RunRecordMenu(&menu, m_new->mapToGlobal(QPoint(0, m_new->height())));
    if (chosen == kEmptyResearchNote || (chosen >= kFirstResearchTemplate && chosen <= kLastResearchTemplate))
        CreateResearchNote(chosen - kFirstResearchTemplate);
}

void CRecSelExDlg::CreateResearchNote(int templateIndex)
{
    QString path;
    if (templateIndex >= 0) {
        int next = kFirstResearchTemplate, counter = 0;
        if (!UtAddFolderFilesToMenu(nullptr, &next, kLastResearchTemplate, ResearchTemplatesFolder(),
                                    QStringLiteral("kwt"), &counter, templateIndex, &path))
            return;
    }
    CDataNode *record = g_researchNotes->MakeResearchNote(path);
    if (record) {
        m_pResult = record;
        QDialog::accept();
    }
}

namespace {
std::map<int, CRecSelExNewRecordMaker *> &RecSelExMakers()
{
    static std::map<int, CRecSelExNewRecordMaker *> makers;   // not owned
    return makers;
}
} // namespace

void SetRecSelExNewRecordMaker(int kind, CRecSelExNewRecordMaker *maker)
{
    if (maker)
        RecSelExMakers()[kind] = maker;
    else
        RecSelExMakers().erase(kind);
}

bool HasRecSelExNewRecordMaker(int kind)
{
    return RecSelExMakers().count(kind) > 0;
}

CDataNode *MakeRecSelExNewRecord(int kind, QWidget *parent)
{
    auto it = RecSelExMakers().find(kind);
    return it != RecSelExMakers().end() ? it->second->MakeNewRecord(parent) : nullptr;
}

void CRecSelExDlg::ShowDescriptionPane(bool show)
{
    if (show && !m_description) {
        m_description = new QPlainTextEdit(this);
        m_description->setObjectName(QStringLiteral("3102"));
        m_description->setReadOnly(true);
        m_description->setMaximumHeight(m_description->fontMetrics().lineSpacing() * 5 + 12);
        m_layout->insertWidget(m_layout->indexOf(Grid()) + 1, m_description);
    }
    if (m_description)
        m_description->setVisible(show);
    m_bDescriptionPane = show;
    UpdateOkButton();
}

void CRecSelExDlg::UpdateOkButton()
{
    if (!m_ok || !m_gridMade)
        return;
    bool enable = false;
    if (m_pListRoot) {
        CDataNode *object = m_grid->GetCaretObject(true);
        enable = object && object->GetFieldType() == m_pListRoot->GetFieldType();
        if (m_bDescriptionPane && m_description) {
            QString text;
            if (auto *srt = dynamic_cast<CSrtRec *>(object)) {
                if (const CDataNode *desc = srt->FindChild(TypeId::DESC))
                    desc->GetText(text);
                if (text.trimmed().isEmpty())
                    text = QStringLiteral("(no description)");
            }
            m_description->setPlainText(text);
        }
    } else {
        CTreeBoxItem *row = nullptr;
        m_grid->GetCaretObject(true, nullptr, &row);
        enable = row && row->selected && row->level == 0;
    }
    m_ok->setEnabled(enable);
}

void CRecSelExDlg::accept()
{
    if (!Initialise())
        return;
    CDataNode *result = nullptr;
    if (m_pListRoot) {
        CDataNode *object = m_grid->GetCaretObject(true);
        if (!object || object->GetFieldType() != m_pListRoot->GetFieldType())
            return;
        if (m_nRecordKind == 0 && (m_nRequiredSex == 0 || m_nRequiredSex == 1)) {
            auto *ind = dynamic_cast<CIndRec *>(object);
            const int sex = ind ? ind->GetSex() : kSexUnknown;
            if (sex != m_nRequiredSex) {
                UtMessageBox(this,
                             QStringLiteral("Please select a ")
                                 + (m_nRequiredSex == 0 ? QStringLiteral("male") : QStringLiteral("female")),
                             QString(), kMbOk | kMbIconWarning);
                return;
            }
        }
        result = object;
    } else {
        CTreeBoxItem *row = nullptr;
        CDataNode *object = m_grid->GetCaretObject(true, nullptr, &row);
        if (!row || !row->selected || row->level != 0)
            return;
        result = object;
    }
    m_pResult = result;
    if (result && result->IsRecord())
        AddRecentRecord(result);
    QDialog::accept();
}

bool CRecSelExDlg::OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part)
{
    if (grid == m_grid && row && row->level == 0 && part == CTreeBox::kPartFirstColumn
        && grid->Box()->Caret()) {
        accept();
        return false;
    }
    return true;
}

void CRecSelExDlg::OnColumnResized(CTagGrid *grid, int)
{
    if (IsInitialising() || m_nRecordKind < 0 || m_nRecordKind >= kRecSelExKinds || grid != m_grid)
        return;
    grid->StoreColumnWidths(RecSelExMemories()[size_t(m_nRecordKind)].widths, true);
}
