#include "propbox/propertydlg.h"

#include "model/facts/templatestring.h"
#include "model/schema/typenode.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "propbox/custom/proplayoutfile.h"
#include "propbox/datactl.h"
#include "propbox/proppage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Caption templates of the record kinds (the record's kind indexes them).
const char16_t *const kPropCaptionTemplates[] = {
    u"Individual: %INDI% [=RecordId()]", u"Family: %FAM% [=RecordId()]",
    u"Note: %NOTE% [=RecordId()]",       u"Source: %SOUR% [=RecordId()]",
    u"Repository: %REPO% [=RecordId()]", u"Submitter: %SUBM% [=RecordId()]",
    u"Submission Record",                u"Media: %OBJE% [=RecordId()]",
    u"Place: %_PLAC% [=RecordId()]",     u"Research Note: %_RNOT% [=RecordId()]",
    u"Source Template: %_SRCT% [=RecordId()]", u"Header Record",
};

// The words before the colon of each caption, used when templates cannot be
// expanded (no expression engine registered).
const char16_t *const kPropKindNames[] = {
    u"Individual", u"Family", u"Note", u"Source", u"Repository", u"Submitter", u"Submission Record",
    u"Media", u"Place", u"Research Note", u"Source Template", u"Header Record",
};

constexpr int kPropKindCount = int(std::size(kPropKindNames));

int PropRecordKind(const CDataNode *record)
{
    const auto *rec = dynamic_cast<const CRecordNode *>(record);
    return rec ? rec->GetRecordKind() : -1;
}

// Raises a flag for a scope (and lowers it on every exit).
class PropDlgFlagGuard
{
public:
    explicit PropDlgFlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~PropDlgFlagGuard() { m_flag = false; }
    PropDlgFlagGuard(const PropDlgFlagGuard &) = delete;
    PropDlgFlagGuard &operator=(const PropDlgFlagGuard &) = delete;

private:
    bool &m_flag;
};

} // namespace

CPropertyDlg::CPropertyDlg(bool citationMode) : m_citationMode(citationMode)
{
    setObjectName(citationMode ? QStringLiteral("CitationWindow") : QStringLiteral("PropertyBox"));
}

CPropertyDlg::~CPropertyDlg()
{
    // Pages remove themselves as editors while they go.
    DestroyPages();
}

bool CPropertyDlg::Create()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("662"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_syncAction = m_toolBar->addAction(tr("Sync"));
    m_syncAction->setToolTip(m_citationMode ? tr("Sync with Citation List") : tr("Sync with Workspace Selection"));
    m_syncAction->setObjectName(QString::number(CmdSync));
    m_syncAction->setCheckable(true);
    m_syncAction->setChecked(m_sync);
    connect(m_syncAction, &QAction::toggled, this, [this](bool on) { m_sync = on; });
    m_floatAction = m_toolBar->addAction(tr("Float"));
    m_floatAction->setObjectName(QString::number(CmdFloat));
    connect(m_floatAction, &QAction::triggered, this, [this] { SetDocked(!m_docked); });
    m_closeAction = m_toolBar->addAction(QStringLiteral("\u00D7"));
    m_closeAction->setToolTip(tr("Close Property Box"));
    m_closeAction->setObjectName(QString::number(CmdClose));
    connect(m_closeAction, &QAction::triggered, this, [this] {
        CommitEdits(true);
        ShowWindowEx(false);
    });
    if (m_citationMode) {
        m_floatAction->setVisible(false);
        m_closeAction->setVisible(false);
    }

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setMargin(4);
    m_caption->setMinimumWidth(40);
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setDocumentMode(true);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        if (CQkPropPage *page = GetCurrentPage())
            page->Activate();
    });

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_caption, 1);
    top->addWidget(m_toolBar, 0, Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);

    // Floating is the start state; the application docks the box when the
    // user's setting says so.
    setWindowFlags(Qt::Tool);
    m_docked = false;
    resize(375, 480);
    UpdateToolBar();
    UpdateTitle();
    return true;
}

void CPropertyDlg::SetDocked(bool docked, bool keepHidden)
{
    if (m_citationMode || docked == m_docked)
        return;
    if (docked && !m_dockHost)
        return;   // nowhere to dock into
    const bool wasVisible = isVisible();
    // Remember where the typing was; reparenting takes the focus away, and
    // that must not count as leaving the field.
    CDataCtl *focusCtl = nullptr;
    FindFocus(&focusCtl);
    if (focusCtl)
        focusCtl->SetBusyFlag(true);
    if (docked) {
        m_floatRect = geometry();
        setParent(m_dockHost, Qt::Widget);
        if (QLayout *hostLayout = m_dockHost->layout())
            hostLayout->addWidget(this);
        else
            setGeometry(m_dockHost->rect());
    } else {
        if (m_dockHost && m_dockHost->layout())
            m_dockHost->layout()->removeWidget(this);
        setParent(m_dockHost ? m_dockHost->window() : nullptr, Qt::Tool);
        if (m_floatRect.isValid())
            setGeometry(m_floatRect);
        else
            resize(375, 480);
    }
    m_docked = docked;
    UpdateToolBar();
    UpdateTitle();
    if (wasVisible && !keepHidden)
        ShowWindowEx(true);
    if (focusCtl) {
        QWidget *edit = focusCtl->GetEditWnd();
        if (!keepHidden)
            (edit ? edit : focusCtl)->setFocus(Qt::OtherFocusReason);
        focusCtl->SetBusyFlag(false);
    }
}

void CPropertyDlg::ShowWindowEx(bool show)
{
    setVisible(show);
    if (show && !m_docked) {
        raise();
        activateWindow();
    }
}

void CPropertyDlg::UpdateToolBar()
{
    if (!m_floatAction)
        return;
    m_floatAction->setText(m_docked ? tr("Float") : tr("Dock"));
    m_floatAction->setToolTip(m_docked ? tr("Float Property Box") : tr("Dock Property Box"));
    m_floatAction->setEnabled(m_docked || m_dockHost);
    // Close is on the toolbar only while docked (floating, the title bar has it).
    m_closeAction->setVisible(!m_citationMode && m_docked);
    m_caption->setVisible(m_docked);
}

int CPropertyDlg::ShowRecord(CDataNode *record, bool setFocus, const CPropShowOptions *options, bool highlight,
                             CDataNode *citation)
{
    CommitEdits(false);
    if (m_showing)
        return 0;
    PropDlgFlagGuard showing(m_showing);
    if (citation && m_citationMode)
        m_citation = citation;
    ShowRecordCore(record, setFocus, options);
    if (options && options->firstField) {
        if (CQkPropPage *page = GetCurrentPage()) {
            if (CDataCtl *ctl = page->GetActiveControl())
                ctl->OnFocusPlaced();
        }
    }
    return 1;
}

void CPropertyDlg::ShowRecordCore(CDataNode *record, bool setFocus, const CPropShowOptions *options)
{
    if (record && !record->IsRecord())
        record = record->GetOwnerRecord();
    if (!record) {
        if (m_record)
            ClearRecord();
        if (!isVisible())
            ShowWindowEx(true);
        UpdateTitle();
        m_syncPending = true;
        return;
    }
    m_multiple = false;
    const int kind = PropRecordKind(record);
    if (m_record && kind == m_pagesKind && m_tabs->count() > 0) {
        // Same kind: keep the pages, load the new record into them.
        m_record = record;
        RefreshAll();
        if (options && options->firstField && m_tabs->currentIndex() != 0)
            m_tabs->setCurrentIndex(0);
    } else {
        DestroyPages();
        m_record = record;
        BuildTabs();
        if (!isVisible())
            ShowWindowEx(true);
    }
    m_syncPending = false;
    UpdateTitle();
    if (!isVisible())
        ShowWindowEx(true);
    if (setFocus || (options && options->firstField))
        RestoreFocus();
}

QString CPropertyDlg::LayoutFile(int recordKind) const
{
    return m_layoutFolder.isEmpty() ? PropLayoutFileForBox(recordKind)
                                    : MakePropLayoutFileNameIn(m_layoutFolder, recordKind, false);
}

std::vector<CPropertyDlg::TabEntry> CPropertyDlg::GetTabLayout(int recordKind) const
{
    std::vector<TabEntry> tabs;
    const QString file = LayoutFile(recordKind);
    CQkPropTabDefs defs = ReadPropTabDefs(recordKind, file, true);
    std::stable_sort(defs.begin(), defs.end(), [](const CQkPropTabDef &a, const CQkPropTabDef &b) {
        return a.position < b.position;
    });
    for (const CQkPropTabDef &def : defs) {
        // The template main tab comes with the source pages; a tab without
        // items is never shown.
        if (def.id == kPropTemplateMainTab || !def.enabled || !def.items || !def.items->First())
            continue;
        tabs.push_back({def.IsCustom() ? def.name : tr("Main"), def.id});
    }
    return tabs;
}

void CPropertyDlg::BuildTabs()
{
    m_pagesKind = PropRecordKind(m_record);
    if (m_pagesKind < 0)
        return;   // a record kind without tabs
    const QString file = LayoutFile(m_pagesKind);
    int nextId = 1000;
    for (const TabEntry &tab : GetTabLayout(m_pagesKind)) {
        std::unique_ptr<CQkPropItemList> items(ReadPropItemList(m_pagesKind, file, tab.id, 1, false));
        if (!items || !items->First())
            continue;
        auto *page = new CQkPropPage(this, tab.id, 1, m_tabs);
        m_tabs->addTab(page, tab.name);
        page->CreateContent(&nextId, items->First());
        page->Reload();
    }
    if (m_tabs->count() > 0) {
        m_tabs->setCurrentIndex(0);
        if (CQkPropPage *page = GetCurrentPage())
            page->Activate();
    }
}

void CPropertyDlg::DestroyPages()
{
    if (!m_tabs)
        return;
    while (m_tabs->count() > 0) {
        QWidget *page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
    m_pagesKind = -1;
}

void CPropertyDlg::ShowField(CDataNode *node)
{
    if (!node)
        return;
    CommitEdits(false);
    CDataNode *record = node->IsRecord() ? node : node->GetOwnerRecord();
    if (!record)
        return;
    if (record != m_record)
        ShowRecord(record);
    if (CQkPropPage *page = GetCurrentPage())
        page->FocusField(node);
}

void CPropertyDlg::ShowNoRecord(bool multiple)
{
    if (m_record || m_citation || m_multiple != multiple) {
        ClearRecord();
        m_multiple = multiple;
        UpdateTitle();
        update();
    }
}

void CPropertyDlg::DropRecord()
{
    if (!m_record && !m_citation && m_tabs->count() == 0)
        return;
    // Destroying the pages makes a focused field lose its focus: its commit
    // must find nothing to write into.
    PropDlgFlagGuard applying(m_applying);
    m_commitEditor = nullptr;
    ClearRecord();
    UpdateTitle();
    update();
}

void CPropertyDlg::ClearRecord()
{
    m_record = nullptr;
    m_citation = nullptr;
    DestroyPages();
    m_multiple = false;
    m_syncPending = true;
}

void CPropertyDlg::RefreshAll()
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (auto *page = qobject_cast<CQkPropPage *>(m_tabs->widget(i)))
            page->Reload();
    }
}

QString CPropertyDlg::TitleForRecord() const
{
    const int kind = PropRecordKind(m_record);
    if (kind < 0 || kind >= kPropKindCount)
        return tr("Record Properties");
    CTemplateString caption(QString::fromUtf16(kPropCaptionTemplates[kind]));
    if (caption.HasTemplate()) {
        const QString expanded = caption.Expand(m_record);
        if (!expanded.isEmpty())
            return expanded;
    }
    // Without the expression engine: the kind and the record's display text.
    QString text;
    m_record->GetDisplayText(text, 0);
    const QString name = QString::fromUtf16(kPropKindNames[kind]);
    if (!caption.Text().contains(QLatin1Char('%')))
        return name;
    return text.isEmpty() ? name : name + QStringLiteral(": ") + text;
}

void CPropertyDlg::UpdateTitle()
{
    QString title;
    if (m_citationMode) {
        if (m_citation) {
            QString text;
            m_citation->GetDisplayText(text, 0);
            title = QStringLiteral("Citation: ") + (text.isEmpty() ? QStringLiteral("(citation)") : text);
        } else {
            title = QStringLiteral("Citation Window");
        }
    } else {
        title = m_record ? TitleForRecord() : QStringLiteral("Record Properties");
    }
    if (windowTitle() != title)
        setWindowTitle(title);
    if (m_caption && m_caption->toolTip() != title) {
        // The whole caption stays readable as the tip of a narrow box.
        m_caption->setToolTip(title);
        m_caption->setText(title);
    }
}

void CPropertyDlg::CommitEdits(bool withCitationContext)
{
    if (m_showing || CDataNode::IsCommitRunning())
        return;
    if (m_commitEditor)
        m_commitEditor->EndEdit();
}

void CPropertyDlg::ApplyFieldEdit(CDataNode *record, CDataCtl *ctl, bool nodeChanged)
{
    if (m_applying || !ctl || ctl->IsReadOnly() || ctl->IsEnding() || !ctl->GetRefPath() || !record)
        return;
    PropDlgFlagGuard applying(m_applying);
    CDataRefPath *path = ctl->GetRefPath();
    CDataNode *node = path->Evaluate(record);
    const CTypeNode *type = node ? node->GetFieldType() : path->GetLastFieldType();
    if (!type)
        return;
    bool changed = false;
    if (type->ValueType() == kVtFlag) {
        // A field whose presence is its value.
        if (node) {
            if (!ctl->IsEmpty())
                return;
            if (CDataNode *parent = node->GetParent())
                parent->DeleteChild(node);
            ctl->SetNode(nullptr);
        } else {
            if (ctl->IsEmpty())
                return;
            node = path->FindFirstMatch(record, false, 1);
            ctl->SetNode(node);
        }
        changed = true;
    } else if (node) {
        QString before;
        node->GetText(before);
        ctl->SetNode(node);
        node->LoadEditor(ctl, !nodeChanged, false);
        QString after;
        node->GetText(after);
        changed = node->IsChanged() || before != after;
        if (nodeChanged)
            changed = false;
    } else {
        if (ctl->IsEmpty())
            return;
        if (nodeChanged) {
            ctl->Clear();
            return;
        }
        // The field comes into being with its first value.
        node = path->FindFirstMatch(record, false, 1);
        if (node) {
            ctl->SetNode(node);
            node->LoadEditor(ctl, true, false);
        }
        changed = true;
    }
    if (!changed)
        return;
    ctl->ClearModified();
    PropDlgFlagGuard committing(m_committing);
    CDataNode::BroadcastAndCommit();
}

void CPropertyDlg::SetActiveEditor(CQkPropEditSink *editor, bool citationContext, bool mediaContext,
                                   bool focusEditor)
{
    if (!editor)
        return;
    m_commitEditor = editor;
    if (editor->IsCitationPanel()) {
        m_citationEditor = nullptr;
        m_citationContext = false;
    }
    if (m_citationMode)
        return;
    if (citationContext && !editor->IsCitationPanel()) {
        m_citationEditor = editor;
        m_citationContext = true;
    }
    if (mediaContext) {
        m_mediaEditor = editor;
        m_mediaContext = true;
    }
    if (focusEditor)
        m_focusEditor = editor;
}

void CPropertyDlg::RemoveEditor(CQkPropEditSink *editor)
{
    if (m_commitEditor == editor)
        m_commitEditor = nullptr;
    if (m_citationEditor == editor) {
        m_citationEditor = nullptr;
        m_citationContext = false;
    }
    if (m_mediaEditor == editor) {
        m_mediaEditor = nullptr;
        m_mediaContext = false;
    }
    if (m_focusEditor == editor)
        m_focusEditor = nullptr;
}

bool CPropertyDlg::FindFocus(CDataCtl **ctl) const
{
    *ctl = nullptr;
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<CDataCtl *>(w))
            *ctl = found;   // the outermost control wins
        if (w == this)
            return true;
    }
    *ctl = nullptr;
    return false;
}

void CPropertyDlg::RestoreFocus()
{
    if (!m_docked)
        activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (CQkPropPage *page = GetCurrentPage())
        page->SetInitialFocus();
}

void CPropertyDlg::RememberFocusPath()
{
    CQkPropPage *page = GetCurrentPage();
    QWidget *focus = QApplication::focusWidget();
    if (!page || !focus || focus == page)
        return;
    std::fill(std::begin(m_focusPath), std::end(m_focusPath), 0);
    // The control ids from the page down to the focused control.
    int ids[4] = {0, 0, 0, 0};
    int n = 0;
    for (QWidget *w = focus; w && w != page; w = w->parentWidget()) {
        auto *ctl = qobject_cast<CDataCtl *>(w);
        if (!ctl)
            continue;   // layout helpers (scroll area, content) carry no id
        if (n == 4 || ctl->GetControlId() == 0)
            return;
        ids[n++] = ctl->GetControlId();
    }
    for (int i = 0; i < n; ++i)
        m_focusPath[i] = ids[n - 1 - i];
}

void CPropertyDlg::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    // The box's own commit already shows the value it wrote; only the
    // caption may have to follow it (a renamed person).
    if (m_committing && hint == BroadcastHint::DataChanged) {
        UpdateTitle();
        return;
    }
    // The tree is about to be emptied (another file opens, a new one starts)
    // or has just been: the box lets go of its record and every control's
    // binding at once, without writing anything. An edit still open in a
    // field was committed before the document was asked to close; nothing
    // typed afterwards may reach a record of the next file.
    if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded) {
        DropRecord();
        return;
    }
    if (m_record && hint == BroadcastHint::DataChanged && m_record->IsDeleted()) {
        ShowNoRecord(false);
        return;
    }
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (auto *page = qobject_cast<CQkPropPage *>(m_tabs->widget(i)))
            page->OnUpdate(sender, hint, object);
    }
    if (hint == BroadcastHint::DataChanged)
        UpdateTitle();
}

CQkPropPage *CPropertyDlg::GetCurrentPage() const
{
    return m_tabs ? qobject_cast<CQkPropPage *>(m_tabs->currentWidget()) : nullptr;
}

int CPropertyDlg::GetCurrentTab() const
{
    return m_tabs ? m_tabs->currentIndex() : -1;
}

void CPropertyDlg::closeEvent(QCloseEvent *event)
{
    // A closed box is hidden and reused.
    CommitEdits(true);
    event->ignore();
    ShowWindowEx(false);
}
