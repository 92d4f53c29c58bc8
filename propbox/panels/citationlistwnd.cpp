#include "propbox/panels/citationlistwnd.h"

#include "core/geometry.h"
#include "core/json.h"
#include "core/ui/messageservice.h"
#include "core/ui/scrollframe.h"
#include "core/ui/utshell.h"
#include "model/records/autocitation.h"
#include "model/records/mediaobject.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/linking.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "propbox/citationwindow.h"
#include "propbox/panels/citationlistcombo.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "richtext/richtext.h"
#include "sources/citationforms.h"
#include "ui/plaintextdlg.h"
#include "ui/commands/commandregistry.h"
#include "ui/uiimages.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QCloseEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kCitListCitation = 3115;
constexpr int kCitListSourceNote = 3116;
constexpr int kCitListMediaLink = 3088;
constexpr int kCitListTemplateLink = 3174;
constexpr int kCitListSourceKind = 3;
constexpr int kCitListTemplateKind = 10;
constexpr int kCitListMediaMark = 5;
// The Media Window's list mode for media handed over by another window.
constexpr int kCitListMediaListKind = 19;
constexpr int kCitListUndoAddCitation = 253;
constexpr int kCitListUndoCreateRecord = 539;
constexpr int kCitListNodeRole = Qt::UserRole + 1;

const char *const kCitListFormNames[] = {"Footnote", "Short Footnote", "Bibliography Entry", "Source Record"};

int CitListDisplayForm()
{
    const int form = Prefs::citWndCitationListing;
    return form >= 1 && form <= 3 ? form : 0;
}

QString CitListPlain(const QString &markup)
{
    return CRichText(markup, true).GetPlainText().trimmed();
}

// Keeps a flag raised for a scope.
class CitListFlag
{
public:
    explicit CitListFlag(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~CitListFlag() { m_flag = m_was; }
    CitListFlag(const CitListFlag &) = delete;
    CitListFlag &operator=(const CitListFlag &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

// Tool bar buttons in order (0: separator) with their tips and strip cells.
const struct CitListButton
{
    int command;
    int cell;
    const char *tip;
} kCitListButtons[] = {
    {CCitationListWnd::CmdAdd, 0, "Add Source Citation"},
    {0, 0, nullptr},
    {CCitationListWnd::CmdEdit, 1, "Edit Source Citation"},
    {0, 0, nullptr},
    {CCitationListWnd::CmdCopy, 2, "Copy Citation to Source Clipboard"},
    {CCitationListWnd::CmdPaste, 3, "Paste Citation from Source Clipboard"},
    {CCitationListWnd::CmdDelete, 4, "Delete Citation"},
    {0, 0, nullptr},
    {CCitationListWnd::CmdShowMedia, 5, "Show Media"},
    {0, 0, nullptr},
    {CCitationListWnd::CmdMenu, 6, "Menu"},
    {0, 0, nullptr},
    {CCitationListWnd::CmdGoToSource, 7, "Go To Source Record"},
};

} // namespace

CCitationListWnd::CCitationListWnd(bool floating, QWidget *parent) : CPropBoxSidePanel(parent), m_floating(floating)
{
    setObjectName(QStringLiteral("citationList"));
    if (floating)
        setWindowTitle(tr("Sources"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("100"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const CitListButton &b : kCitListButtons) {
        if (!b.command) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction *a = m_toolBar->addAction(
            UiStripIcon(QStringLiteral("toolbar-715.svg"), b.cell, {16, 24, 32}, devicePixelRatioF()), tr(b.tip));
        a->setData(b.command);
        a->setToolTip(tr(b.tip));
        const int id = b.command;
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        if (id == CmdAdd) {
            // The first button carries its label.
            a->setIconText(tr("Add Citation"));
            if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a))) {
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                button->setObjectName(QStringLiteral("addCitation"));
            }
        }
    }
    column->addWidget(m_toolBar);

    m_forRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_forRow->setSpacing(4);
    m_forLabel = new QLabel(tr("Sources For:"), this);
    m_chooser = new CCitationListCombo(this);
    m_chooser->recordForFill = [this] { return m_record; };
    m_chooser->fieldPicked = [this] { RebuildGrid(); };
    m_forLabel->setBuddy(m_chooser);
    m_forRow->addWidget(m_forLabel);
    m_forRow->addWidget(m_chooser, 1);
    column->addLayout(m_forRow);

    m_grid = new QTreeWidget(this);
    m_grid->setObjectName(QStringLiteral("citationGrid"));
    m_grid->setRootIsDecorated(false);
    m_grid->setColumnCount(3);
    m_grid->setHeaderLabels({TextHeading(), tr("Source Rec"), QString()});
    // Its frame's bottom and right lines stay whole at 150%.
    UiKeepScrollAreaFrame(m_grid);
    // The empty grid's text, over the rows' area while there are none.
    auto *empty = new QLabel(tr("No Source Citations"), m_grid->viewport());
    empty->setObjectName(QStringLiteral("citationEmptyText"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setEnabled(false);
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_grid->viewport()->installEventFilter(this);
    m_grid->header()->setStretchLastSection(false);
    m_grid->header()->setSectionResizeMode(kColText, QHeaderView::Stretch);
    m_grid->header()->setSectionResizeMode(kColSource, QHeaderView::Interactive);
    m_grid->header()->setSectionResizeMode(kColMedia, QHeaderView::Fixed);
    m_grid->header()->resizeSection(kColMedia, 22);
    {
        const int narrowest = SourceColumnMinWidth();
        m_grid->header()->resizeSection(kColSource, Prefs::pdCitRecColCx > narrowest ? Prefs::pdCitRecColCx : narrowest);
    }
    m_grid->header()->installEventFilter(this);
    m_grid->header()->viewport()->installEventFilter(this);
    connect(m_grid->header(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == kColText)
            FitTextHeading();
        // Dragged by the user: kept when the button is let go.
        if (section == kColSource && (QApplication::mouseButtons() & Qt::LeftButton))
            m_sourceColumnDragged = true;
    });
    FitTextHeading();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    m_grid->viewport()->setMouseTracking(true);
    connect(m_grid, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_refreshing)
            UpdateCommandState();
    });
    connect(m_grid, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) { EditCitation(false); });
    connect(m_grid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int col) {
        if (col == kColMedia && item && !item->icon(kColMedia).isNull())
            EditCitation(true);
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QTreeWidgetItem *item = m_grid->itemAt(at))
            m_grid->setCurrentItem(item);
        QMenu menu(this);
        BuildContextMenu(&menu);
        int id = GetPropBoxHost().TrackPopupMenuWithData(&menu, m_grid->viewport()->mapToGlobal(at));
        if (id)
            RunCommand(id);
    });
    column->addWidget(m_grid, 1);

    m_notApplicable = new QLabel(tr("Not applicable"), this);
    m_notApplicable->setAlignment(Qt::AlignCenter);
    m_notApplicable->setForegroundRole(QPalette::PlaceholderText);
    m_notApplicable->hide();
    column->addWidget(m_notApplicable, 1);
    UpdateCommandState();
}

CCitationListWnd::~CCitationListWnd()
{
    if (CPropertyDlg *owner = Owner())
        owner->RemoveEditor(this);
}

std::vector<CDataNode *> CCitationListWnd::ListCitations(CDataNode *field)
{
    std::vector<CDataNode *> out;
    if (!field)
        return out;
    for (CDataNode *c = field->GetFirstChild(); c; c = c->GetNextSibling())
        if (!c->IsDeleted() && c->GetTypeId() == kCitListCitation && c->GetLinkedRecord())
            out.push_back(c);
    for (CDataNode *c = field->GetFirstChild(); c; c = c->GetNextSibling())
        if (!c->IsDeleted() && c->GetTypeId() == kCitListSourceNote)
            out.push_back(c);
    return out;
}

QString CCitationListWnd::CitationText(CDataNode *citation, int form)
{
    if (!citation)
        return QString();
    QString text;
    if (citation->GetTypeId() != kCitListCitation) {
        citation->GetText(text);
        return text.isEmpty() ? QStringLiteral("(no text)") : text;
    }
    CSrcRec *source = CitedSource(citation);
    switch (form) {
    case 1:
        if (GetCitationFootnoteText(citation, true, text))
            text = CitListPlain(text);
        break;
    case 2:
        if (source && source->GetBibliographyText(text, nullptr))
            text = CitListPlain(text);
        break;
    case 3:
        if (source)
            source->GetDisplayText(text, 0);
        break;
    default:
        if (GetCitationFootnoteText(citation, false, text))
            text = CitListPlain(text);
        break;
    }
    return text.isEmpty() ? QStringLiteral("(no text)") : text;
}

std::vector<CDataNode *> CCitationListWnd::CitationMedia(CDataNode *citation)
{
    std::vector<CDataNode *> out;
    if (!citation || citation->GetTypeId() != kCitListCitation)
        return out;
    auto collect = [&out](CDataNode *from) {
        for (CDataNode *c = from ? from->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
            if (c->IsDeleted() || c->GetTypeId() != kCitListMediaLink)
                continue;
            CDataNode *media = c->GetLinkedRecord();
            if (media && std::find(out.begin(), out.end(), media) == out.end())
                out.push_back(media);
        }
    };
    collect(citation);
    collect(citation->GetLinkedRecord());
    return out;
}

CDataNode *CCitationListWnd::CurrentField() const
{
    return m_chooser->CurrentField();
}

QString CCitationListWnd::FieldText() const
{
    return m_chooser->FieldText();
}

CDataNode *CCitationListWnd::CurrentCitation() const
{
    if (!CurrentField())
        return nullptr;
    QTreeWidgetItem *item = m_grid->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    return static_cast<CDataNode *>(item->data(0, kCitListNodeRole).value<void *>());
}

int CCitationListWnd::RowCount() const
{
    return m_grid->topLevelItemCount();
}

QString CCitationListWnd::RowText(int row, int column) const
{
    QTreeWidgetItem *item = m_grid->topLevelItem(row);
    if (!item)
        return QString();
    if (column == kColMedia)
        return item->icon(kColMedia).isNull() ? QString() : QStringLiteral("M");
    return item->text(column);
}

CDataNode *CCitationListWnd::RowNode(int row) const
{
    QTreeWidgetItem *item = m_grid->topLevelItem(row);
    return item ? static_cast<CDataNode *>(item->data(0, kCitListNodeRole).value<void *>()) : nullptr;
}

void CCitationListWnd::SelectRow(int row)
{
    if (QTreeWidgetItem *item = m_grid->topLevelItem(row)) {
        m_grid->setCurrentItem(item);
        item->setSelected(true);
    }
    UpdateCommandState();
}

QString CCitationListWnd::TextHeading() const
{
    return tr("Citation (Text: %1)").arg(tr(kCitListFormNames[CitListDisplayForm()]));
}

void CCitationListWnd::FitTextHeading()
{
    if (!m_grid)
        return;
    // A column too narrow for the whole heading (a small box, a large text
    // size) shows "Citation" alone, whole; the tip has the whole heading.
    QHeaderView *header = m_grid->header();
    QTreeWidgetItem *heading = m_grid->headerItem();
    const QFontMetrics fm(header->font());
    const QString full = TextHeading();
    const QString shown = heading->text(kColText);
    const int fullHint = header->sectionSizeHint(kColText) - fm.horizontalAdvance(shown) + fm.horizontalAdvance(full);
    const QString wanted = header->sectionSize(kColText) >= fullHint ? full : tr("Citation");
    if (wanted != shown)
        heading->setText(kColText, wanted);
    if (heading->toolTip(kColText) != full)
        heading->setToolTip(kColText, full);
}

void CCitationListWnd::SelectNode(CDataNode *node)
{
    for (int i = 0; i < RowCount(); ++i)
        if (RowNode(i) == node) {
            SelectRow(i);
            return;
        }
}

// ---- rows ----

static void PlaceCitationEmptyText(QTreeWidget *grid);

void CCitationListWnd::RebuildGrid()
{
    CDataNode *keep = CurrentCitation();
    {
        CitListFlag refreshing(m_refreshing);
        m_grid->clear();
        const int form = CitListDisplayForm();
        const QIcon media = UiStripIcon(QStringLiteral("marks-865.svg"), kCitListMediaMark, {16}, devicePixelRatioF());
        for (CDataNode *citation : ListCitations(CurrentField())) {
            auto *item = new QTreeWidgetItem(m_grid);
            item->setData(0, kCitListNodeRole, QVariant::fromValue(static_cast<void *>(citation)));
            item->setText(kColText, CitationText(citation, form));
            item->setToolTip(kColText, item->text(kColText));
            if (citation->GetTypeId() == kCitListCitation) {
                if (CRecordNode *source = citation->GetLinkedRecord())
                    item->setText(kColSource, QStringLiteral("[%1]").arg(source->GetRecordId()));
                if (!CitationMedia(citation).empty())
                    item->setIcon(kColMedia, media);
            }
        }
        m_grid->setEnabled(CurrentField() || !FieldText().isEmpty());
    }
    PlaceCitationEmptyText(m_grid);
    if (m_select)
        SelectNode(m_select);
    else if (keep)
        SelectNode(keep);
    UpdateCommandState();
}

void CCitationListWnd::RefreshRows()
{
    RebuildGrid();
}

static void PlaceCitationEmptyText(QTreeWidget *grid)
{
    if (auto *empty = grid ? grid->viewport()->findChild<QLabel *>(QStringLiteral("citationEmptyText")) : nullptr) {
        empty->setGeometry(grid->viewport()->rect());
        empty->setVisible(grid->topLevelItemCount() == 0);
    }
}

// ---- side panel ----

void CCitationListWnd::SetRecord(CDataNode *record)
{
    if (record != m_record) {
        m_lastBase = nullptr;
        m_lastField = nullptr;
        m_lastPath.clear();
    }
    m_record = record;
    m_chooser->Reset();
    const CTypeNode *type = record ? record->GetFieldType() : nullptr;
    m_applicable = !record || !type || !type->CannotBeCited();
    m_forLabel->setVisible(m_applicable);
    m_chooser->setVisible(m_applicable);
    m_grid->setVisible(m_applicable);
    m_notApplicable->setVisible(!m_applicable && record);
    RebuildGrid();
    UpdateCaption();
}

void CCitationListWnd::SetCurrentField(CDataNode *base, CDataNode *field, CDataRefPath *path, bool force,
                                       bool holdRebuild)
{
    if (!m_applicable || m_busy)
        return;
    QString pathText;
    if (path)
        path->GetCodeText(pathText, 0);
    if (!force && base == m_lastBase && field == m_lastField && pathText == m_lastPath)
        return;   // the focus moved within the same field
    m_lastBase = base;
    m_lastField = field;
    m_lastPath = pathText;
    if (base && base != m_record)
        SetRecord(base);
    CDataNode *target = field;
    // A field that cannot be cited shows its nearest citable field, or the
    // whole record.
    while (target && !target->IsRecord() && !target->CanHoldCitations()
           && !target->FindChild(kCitListCitation) && !target->FindChild(kCitListSourceNote))
        target = target->GetParent();
    bool named = false;
    if (!target && !field && path && m_record) {
        // The field does not exist yet: its nearest step that could hold
        // citations, from the last back, decides. One that exists (the
        // Birth of a date not typed yet) is shown with its citations and
        // cited by Add Citation; a missing one is named by its steps.
        CDataNode *start = base ? base : m_record;
        for (int n = path->GetStepCount() - 1; n >= 0; --n) {
            if (!path->StepCanHoldCitations(n))
                continue;
            target = path->Evaluate(start, false, 0, nullptr, false, n + 1);
            if (!target) {
                QString text;
                path->GetText(text, true, n + 1);
                if (text.isEmpty()) {
                    target = start;
                } else {
                    m_chooser->SetText(text);
                    named = true;
                }
            }
            break;
        }
        if (!target && !named) {
            const CTypeNode *type = path->GetLastFieldType();
            const QString label = type ? type->Label() : QString();
            m_chooser->SetText(label.isEmpty() ? pathText : label);
            named = true;
        }
    }
    if (!named)
        m_chooser->SetCurrent(m_record, target ? target : m_record, force);
    if (!holdRebuild)
        RebuildGrid();
}

void CCitationListWnd::SetInitialField(CDataNode *base, CDataNode *field, CDataRefPath *path)
{
    SetCurrentField(base, field, path, true, false);
}

CDataNode *CCitationListWnd::GetSelectedCitation()
{
    CDataNode *citation = CurrentCitation();
    return citation && citation->GetTypeId() == kCitListCitation ? citation : nullptr;
}

void CCitationListWnd::UpdateCaption()
{
    if (!m_floating)
        return;
    QString text;
    if (m_record)
        m_record->GetDisplayText(text, 0);
    setWindowTitle(text.isEmpty() ? tr("Sources") : tr("Sources for ") + text);
}

void CCitationListWnd::OnUpdate(void *sender, int hint, void *object)
{
    Q_UNUSED(sender);
    Q_UNUSED(object);
    if (hint == int(BroadcastHint::ClearContents) || hint == int(BroadcastHint::DataReloaded)) {
        SetRecord(nullptr);
        return;
    }
    if (hint == int(BroadcastHint::CitationStylesChanged)) {
        // The footnote and bibliography texts follow the citation styles and
        // the generic source formats: list them again in the new form.
        RebuildGrid();
        return;
    }
    if (hint == int(BroadcastHint::DataChanged)) {
        if (m_record && m_record->IsDeleted()) {
            SetRecord(nullptr);
            return;
        }
        CDataNode *field = CurrentField();
        if (field && field->IsDeleted())
            m_chooser->SetCurrent(m_record, m_record, true);
        else if (field)
            m_chooser->SetCurrent(m_record, field, false);
        RebuildGrid();
        UpdateCaption();
        return;
    }
    UpdateCommandState();
}

void CCitationListWnd::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    *record = m_record;
    *node = CurrentField();
    *path = nullptr;
}

bool CCitationListWnd::IsOnMediaMark(const QPoint &viewportPos) const
{
    if (!m_grid)
        return false;
    const QModelIndex index = m_grid->indexAt(viewportPos);
    if (!index.isValid() || index.column() != kColMedia)
        return false;
    const QTreeWidgetItem *item = m_grid->itemFromIndex(index);
    if (!item || item->icon(kColMedia).isNull())
        return false;
    // The mark stands 2 to 18 pixels right of the column's left edge.
    const int left = m_grid->header()->sectionViewportPosition(kColMedia);
    return viewportPos.x() >= left + 2 && viewportPos.x() < left + 18;
}

int CCitationListWnd::SourceColumnMinWidth() const
{
    const QFontMetrics fm(m_grid ? m_grid->font() : font());
    const int margins = m_grid ? 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1)
                               : 6;
    int narrowest = std::max(fm.horizontalAdvance(QStringLiteral("[88888]")) + 12 + margins,
                             fm.horizontalAdvance(tr("Source Rec") + u' ') + 12);
    // The heading as the header draws it stays whole.
    if (m_grid)
        narrowest = std::max(narrowest, m_grid->header()->sectionSizeHint(kColSource));
    return narrowest;
}

void CCitationListWnd::SourceColumnDragged()
{
    if (!m_grid)
        return;
    QHeaderView *header = m_grid->header();
    const int narrowest = SourceColumnMinWidth();
    const int width = header->sectionSize(kColSource);
    if (width > narrowest) {
        Prefs::pdCitRecColCx = width;
    } else {
        Prefs::pdCitRecColCx = 0;
        if (width != narrowest)
            header->resizeSection(kColSource, narrowest);
    }
    FitTextHeading();
}

bool CCitationListWnd::eventFilter(QObject *watched, QEvent *event)
{
    // The end of a drag of the "Source Rec" column's edge.
    if (m_grid && watched == m_grid->header()->viewport() && event->type() == QEvent::MouseButtonRelease
        && m_sourceColumnDragged) {
        m_sourceColumnDragged = false;
        QTimer::singleShot(0, this, [this] { SourceColumnDragged(); });
    }
    // Over a row's media mark the mouse shows the hand: a click there shows
    // the media.
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const bool onMark = IsOnMediaMark(at);
        if (onMark && m_grid->viewport()->cursor().shape() != Qt::PointingHandCursor)
            m_grid->viewport()->setCursor(Qt::PointingHandCursor);
        else if (!onMark && m_grid->viewport()->testAttribute(Qt::WA_SetCursor))
            m_grid->viewport()->unsetCursor();
    }
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::Leave
        && m_grid->viewport()->testAttribute(Qt::WA_SetCursor))
        m_grid->viewport()->unsetCursor();
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::Resize)
        PlaceCitationEmptyText(m_grid);
    // The stretched text column follows the header's width: its heading is
    // fitted once the header has laid its sections out.
    if (m_grid && watched == m_grid->header() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { FitTextHeading(); });
    // A larger font given to the box later (its font size setting) widens the
    // "Source Rec" column so that its heading stays whole.
    if (m_grid && watched == m_grid && event->type() == QEvent::FontChange) {
        QHeaderView *header = m_grid->header();
        const int wanted = SourceColumnMinWidth();
        if (header->sectionSize(kColSource) < wanted)
            header->resizeSection(kColSource, wanted);
        FitTextHeading();
    }
    if (event->type() == QEvent::FocusIn && watched == m_grid) {
        if (CPropertyDlg *owner = Owner())
            owner->SetActiveEditor(this, false, true, false);
    } else if (event->type() == QEvent::KeyPress && watched == m_grid) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete) {
            DeleteCitation();
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            CopyCitation();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            PasteCitation();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveCitation(key->key() == Qt::Key_Up);
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_I) {
            if (IsCommandEnabled(CmdAdd)) {
                QMenu menu(this);
                BuildAddMenu(&menu);
                if (int id = RunMenu(&menu, m_toolBar->actions().value(0)))
                    RunCommand(id);
            }
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_U) {
            if (CPropertyDlg *owner = Owner())
                owner->FocusSidePanel();
            return true;
        }
    }
    return CPropBoxSidePanel::eventFilter(watched, event);
}

void CCitationListWnd::closeEvent(QCloseEvent *event)
{
    // The floating window goes when closed; the box then has no panel.
    event->accept();
    deleteLater();
}

void CCitationListWnd::moveEvent(QMoveEvent *event)
{
    CPropBoxSidePanel::moveEvent(event);
    KeepFloatingPlace();
}

void CCitationListWnd::resizeEvent(QResizeEvent *event)
{
    CPropBoxSidePanel::resizeEvent(event);
    KeepFloatingPlace();
}

void CCitationListWnd::KeepFloatingPlace()
{
    if (m_floating && isVisible() && !isMaximized() && !isMinimized())
        Prefs::pdCitDlg = Rect::FromQRect(geometry());
}

void CCitationListWnd::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the floating window; docked, it does nothing.
    if (event->key() == Qt::Key_Escape) {
        if (m_floating)
            close();
        event->accept();
        return;
    }
    CPropBoxSidePanel::keyPressEvent(event);
}

// ---- commands ----

void CCitationListWnd::CommitOwnerEdits()
{
    // The panel's own commands commit the box's edits first; meanwhile the
    // panel keeps the field it shows (the user may have picked it in "Sources
    // For:"), which the commit would otherwise replace by the box's field.
    if (CPropertyDlg *owner = Owner()) {
        const QScopedValueRollback<bool> busy(m_busy, true);
        owner->CommitEdits(true);
    }
}

bool CCitationListWnd::FieldCheck()
{
    if (CurrentField())
        return true;
    UtMessageBox(this, tr("No data to add a citation to."));
    UpdateCommandState();
    return false;
}

bool CCitationListWnd::IsCommandEnabled(int id) const
{
    const bool named = CurrentField() || !FieldText().isEmpty();
    CDataNode *citation = CurrentCitation();
    switch (id) {
    case CmdAdd:
    case MenuCiteExisting:
    case MenuNewGeneric:
    case MenuNewFromTemplate:
        return m_record && named;
    case CmdEdit:
    case CmdCopy:
    case CmdDelete:
    case MenuCopyCitation:
    case MenuDeleteCitation:
        return citation != nullptr;
    case CmdPaste: {
        const CJsonValue &clip = GetCitationClipboard();
        return named && clip.IsArray() && clip.GetElementCount() > 0;
    }
    case CmdShowMedia:
    case MenuOpenCitation:
        return citation && citation->GetTypeId() == kCitListCitation;
    case CmdGoToSource:
        return citation && citation->GetLinkedRecord();
    case CmdMenu:
        return true;
    case MenuMoveUp:
        return CanMoveCitation(true);
    case MenuMoveDown:
        return CanMoveCitation(false);
    default:
        return true;
    }
}

bool CCitationListWnd::CanMoveCitation(bool up) const
{
    CDataNode *citation = CurrentCitation();
    if (!citation)
        return false;
    const std::vector<CDataNode *> rows = ListCitations(CurrentField());
    const auto at = std::find(rows.begin(), rows.end(), citation);
    if (at == rows.end())
        return false;
    // Linked citations are listed before text citations: a row moves only
    // among the rows of its kind.
    CDataNode *other = up ? (at == rows.begin() ? nullptr : *(at - 1)) : (at + 1 == rows.end() ? nullptr : *(at + 1));
    return other && other->GetTypeId() == citation->GetTypeId();
}

bool CCitationListWnd::MoveCitation(bool up)
{
    CommitOwnerEdits();
    if (!CanMoveCitation(up))
        return false;
    CDataNode *citation = CurrentCitation();
    const std::vector<CDataNode *> rows = ListCitations(CurrentField());
    const auto at = std::find(rows.begin(), rows.end(), citation);
    CDataNode *other = up ? *(at - 1) : *(at + 1);
    bool moved = false;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        // Step over the fields between the two rows (a note or a media link
        // may stand between two citations).
        for (int guard = 0; guard < 10000; ++guard) {
            if ((up ? citation->MoveUp() : citation->MoveDown()) != 1)
                break;
            if ((up ? citation->GetNextSibling() : citation->GetPrevSibling()) == other) {
                moved = true;
                break;
            }
        }
        if (!moved)
            step.cancel();
    }
    if (!moved) {
        RefreshRows();
        return false;
    }
    m_select = citation;
    CDataNode::BroadcastAndCommit();
    SelectNode(citation);
    UpdateCommandState();
    return true;
}

void CCitationListWnd::UpdateCommandState()
{
    for (QAction *a : m_toolBar->actions()) {
        const int id = a->data().toInt();
        if (id)
            a->setEnabled(IsCommandEnabled(id));
    }
}

int CCitationListWnd::RunMenu(QMenu *menu, QAction *at)
{
    QPoint where = mapToGlobal(QPoint(0, height()));
    if (QWidget *button = at ? m_toolBar->widgetForAction(at) : nullptr)
        where = button->mapToGlobal(QPoint(0, button->height()));
    return GetPropBoxHost().TrackPopupMenuWithData(menu, where);
}

bool CCitationListWnd::RunCommand(int id)
{
    if (!IsCommandEnabled(id))
        return false;
    auto action = [this](int command) {
        for (QAction *a : m_toolBar->actions())
            if (a->data().toInt() == command)
                return a;
        return static_cast<QAction *>(nullptr);
    };
    switch (id) {
    case CmdAdd:
        if (!Prefs::citListAddCitMenu) {
            CiteExistingSource();
        } else {
            QMenu menu(this);
            BuildAddMenu(&menu);
            if (int chosen = RunMenu(&menu, action(CmdAdd)))
                RunCommand(chosen);
        }
        return true;
    case MenuCiteExisting: CiteExistingSource(); return true;
    case MenuNewGeneric: AddNewGenericSource(); return true;
    case MenuNewFromTemplate: AddNewSourceFromTemplate(); return true;
    case CmdEdit:
    case MenuOpenCitation: EditCitation(false); return true;
    case CmdShowMedia:
    case MenuMediaMore: EditCitation(true); return true;
    case CmdCopy:
    case MenuCopyCitation: CopyCitation(); return true;
    case CmdPaste: PasteCitation(); return true;
    case CmdDelete:
    case MenuDeleteCitation: DeleteCitation(); return true;
    case CmdGoToSource: GoToSource(); return true;
    case MenuMoveUp: return MoveCitation(true);
    case MenuMoveDown: return MoveCitation(false);
    case CmdMenu: {
        if (!m_record)
            return false;
        CommitOwnerEdits();
        QMenu menu(this);
        BuildPanelMenu(&menu);
        if (int chosen = RunMenu(&menu, action(CmdMenu)))
            RunCommand(chosen);
        return true;
    }
    case MenuFormFootnote:
    case MenuFormShort:
    case MenuFormBibliography:
    case MenuFormSource: SetDisplayForm(id - MenuFormFootnote); return true;
    case MenuMediaWindow: ShowMediaInMediaWindow(); return true;
    default:
        if (id >= MenuMediaFirst && id < MenuMediaFirst + kMediaItems) {
            const std::vector<CDataNode *> media = CitationMedia(CurrentCitation());
            const size_t index = size_t(id - MenuMediaFirst);
            if (index < media.size())
                if (auto *object = dynamic_cast<CMediaObject *>(media[index]))
                    if (!object->GetFilePath().isEmpty())
                        UtOpenUrl(this, object->GetFilePath());
            return true;
        }
        return false;
    }
}

bool CCitationListWnd::ShowMediaInMediaWindow()
{
    CommitOwnerEdits();
    m_grid->setFocus();
    const std::vector<CDataNode *> media = CitationMedia(CurrentCitation());
    CWorkspaceHost *host = WorkspaceHost();
    if (media.empty() || !host)
        return false;
    // The workspace Media Window (a reused one when the preferences say so)
    // shows exactly the citation's media, as a list of its own.
    CWindowRequest request;
    request.kind = SubViewKind::Media;
    if (!host->RequestWindow(request) || !request.window)
        return false;
    CSubViewOpenRequest open;
    open.action = CSubViewOpenRequest::MediaList;
    open.kind = kCitListMediaListKind;
    for (CDataNode *record : media)
        if (record->IsRecord())
            open.records.append(static_cast<CRecordNode *>(record));
    request.window->OpenRequest(open);
    host->ActivateView(request.window->GetParentView());
    return true;
}

void CCitationListWnd::BuildAddMenu(QMenu *menu)
{
    auto add = [menu](int id, const QString &text) { menu->addAction(text)->setData(id); };
    add(MenuCiteExisting, tr("Cite Existing Source..."));
    menu->addSeparator();
    add(MenuNewFromTemplate, tr("Add New Source from Template..."));
    add(MenuNewGeneric, tr("Add New Generic Source"));
}

void CCitationListWnd::BuildPanelMenu(QMenu *menu)
{
    const std::vector<CDataNode *> media = CitationMedia(CurrentCitation());
    QAction *window = menu->addAction(tr("View Media in Workspace Media Window"));
    window->setData(int(MenuMediaWindow));
    window->setEnabled(!media.empty());
    menu->addSeparator();
    QMenu *open = menu->addMenu(tr("Open Media in Editor/Player"));
    open->setObjectName(QStringLiteral("openMedia"));
    if (media.empty()) {
        QAction *none = open->addAction(tr("(none)"));
        none->setData(int(MenuMediaFirst));
        none->setEnabled(false);
    }
    for (size_t i = 0; i < media.size() && i < size_t(kMediaItems); ++i) {
        QString text;
        media[i]->GetDisplayText(text, 0);
        open->addAction(text.isEmpty() ? tr("(no title)") : text)->setData(MenuMediaFirst + int(i));
    }
    if (media.size() > size_t(kMediaItems)) {
        open->addSeparator();
        open->addAction(tr("more..."))->setData(int(MenuMediaMore));
    }
    QMenu *forms = menu->addMenu(tr("Display Citation As..."));
    forms->setObjectName(QStringLiteral("displayAs"));
    const int current = CitListDisplayForm();
    for (int form = 0; form < 4; ++form) {
        QAction *a = forms->addAction(tr(kCitListFormNames[form]));
        a->setData(MenuFormFootnote + form);
        a->setCheckable(true);
        a->setChecked(form == current);
    }
}

void CCitationListWnd::BuildContextMenu(QMenu *menu)
{
    CDataNode *citation = CurrentCitation();
    const bool linked = citation && citation->GetTypeId() == kCitListCitation;
    auto add = [menu](int id, const QString &text, bool enabled, int picture) {
        QAction *a = menu->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
        if (picture)
            a->setIcon(UiCommandIcon(picture, menu->devicePixelRatioF()));
    };
    add(MenuOpenCitation, tr("Open Citation"), linked, 0);
    add(MenuMediaMore, tr("Show Media"), linked, CommandId::FactShowMedia);
    add(MenuCopyCitation, tr("Copy Citation"), citation != nullptr, CommandId::EditCopy);
    add(MenuMoveUp, tr("Move Up"), CanMoveCitation(true), 0);
    add(MenuMoveDown, tr("Move Down"), CanMoveCitation(false), 0);
    menu->addSeparator();
    add(MenuDeleteCitation, tr("Delete Citation"), citation != nullptr, CommandId::FactDelete);
}

CDataNode *CCitationListWnd::AddCitationTo(CDataNode *source)
{
    CDataNode *field = CurrentField();
    CDataNode *citation = field && source ? field->AddChildOfType(kCitListCitation) : nullptr;
    auto *link = dynamic_cast<CGedcomReaderLink *>(citation);
    if (!link) {
        if (citation && field)
            field->DeleteChild(citation);
        return nullptr;
    }
    link->SetTarget(static_cast<CRecordNode *>(source));
    m_select = citation;
    CDataNode::BroadcastAndCommit();
    m_select = nullptr;
    SelectNode(citation);
    return citation;
}

void CCitationListWnd::OpenInCitationWindow(CDataNode *citation, bool newSource, bool media)
{
    if (!citation)
        return;
    OpenCitationWindow(citation, true, true, false, media ? kPropPageMedia : 0, newSource);
}

void CCitationListWnd::CiteExistingSource()
{
    CommitOwnerEdits();
    m_grid->setFocus();
    if (!FieldCheck())
        return;
    CRecSelExDlg picker(this);
    picker.m_strCaption = tr("Select source...");
    picker.m_nRecordKind = kCitListSourceKind;
    picker.m_pListRoot = CDataNode::GetRecordRoot(kCitListSourceKind);
    const int answer = RunRecordDialog(&picker);
    m_grid->setFocus();
    if (answer != QDialog::Accepted)
        return;
    auto *source = dynamic_cast<CSrcRec *>(picker.m_pResult);
    if (!source) {
        if (picker.m_bNewSource)
            picker.m_bFromTemplate ? AddNewSourceFromTemplate() : AddNewGenericSource();
        return;
    }
    CDataNode *citation = nullptr;
    {
        CUndoStep step(kCitListUndoAddCitation);
        citation = AddCitationTo(source);
    }
    CommitOwnerEdits();
    Q_UNUSED(citation);
}

void CCitationListWnd::AddNewGenericSource()
{
    CommitOwnerEdits();
    m_grid->setFocus();
    if (!FieldCheck())
        return;
    CDataNode *root = CDataNode::GetRecordRoot(kCitListSourceKind);
    CDataNode *source = root ? root->AddChild() : nullptr;
    if (!source)
        return;
    CDataNode *citation = nullptr;
    {
        CUndoStep step(kCitListUndoCreateRecord);
        citation = AddCitationTo(source);
    }
    CommitOwnerEdits();
    OpenInCitationWindow(citation, true, false);
}

void CCitationListWnd::AddNewSourceFromTemplate()
{
    CommitOwnerEdits();
    m_grid->setFocus();
    if (!FieldCheck())
        return;
    if (CDataNode::GetRecordCount(kCitListTemplateKind) == 0 && !CSrtRec::OfferEssentialsCollection())
        return;
    CRecSelExDlg picker(this);
    picker.m_strCaption = tr("Select template for new Source record...");
    picker.m_strOkText = tr("Create Source");
    picker.m_nRecordKind = kCitListTemplateKind;
    picker.m_pListRoot = CDataNode::GetRecordRoot(kCitListTemplateKind);
    // Find More... fetches templates from the collections.
    picker.m_pTypeNode = picker.m_pListRoot ? picker.m_pListRoot->GetFieldType() : nullptr;
    const int answer = RunRecordDialog(&picker);
    m_grid->setFocus();
    auto *templateRecord = answer == QDialog::Accepted ? dynamic_cast<CRecordNode *>(picker.m_pResult) : nullptr;
    if (!templateRecord)
        return;
    CDataNode *citation = nullptr;
    {
        CUndoStep step(kCitListUndoCreateRecord);
        CDataNode *root = CDataNode::GetRecordRoot(kCitListSourceKind);
        auto *source = root ? dynamic_cast<CSrcRec *>(root->AddChild()) : nullptr;
        if (!source)
            return;
        CDataNode *link = source->AddChildOfType(kCitListTemplateLink);
        if (auto *assoc = dynamic_cast<CAssocNode *>(link))
            assoc->LinkToRecord(templateRecord, true, false);
        else if (auto *named = dynamic_cast<CGedcomReaderLink *>(link))
            named->SetTarget(templateRecord);
        source->UpdateAutoTitle();
        citation = AddCitationTo(source);
    }
    CommitOwnerEdits();
    OpenInCitationWindow(citation, true, false);
}

void CCitationListWnd::EditCitation(bool openMedia)
{
    CommitOwnerEdits();
    CDataNode *citation = CurrentCitation();
    if (!citation)
        return;
    if (citation->GetTypeId() == kCitListCitation) {
        OpenInCitationWindow(citation, false, openMedia);
        return;
    }
    if (openMedia || citation->GetTypeId() != kCitListSourceNote)
        return;
    // A text citation is edited as text.
    QString text;
    citation->GetText(text);
    const CTypeNode *type = citation->GetFieldType();
    QString title = type ? type->Label() : QString();
    if (title.isEmpty() && type)
        title = type->Tag();
    QString edited = text;
    CPlainTextDlg dialog(this, title, edited, false, QSize(480, 320));
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return;
    edited = dialog.Text();
    edited.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (edited == text)
        return;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        citation->SetTextValue(edited);
    }
    CDataNode::BroadcastAndCommit();
}

void CCitationListWnd::CopyCitation()
{
    CommitOwnerEdits();
    CDataNode *citation = CurrentCitation();
    if (!citation)
        return;
    ClearCitationClipboard();
    AppendCitationJson(GetCitationClipboard(), citation);
    const bool copied = GetCitationClipboard().GetElementCount() > 0;
    CDataNode::BroadcastRecordsChanged();
    if (!copied)
        UtMessageBox(this, tr("An error has occurred - copy failed"));
    UpdateCommandState();
}

void CCitationListWnd::PasteCitation()
{
    CommitOwnerEdits();
    CDataNode *field = CurrentField();
    if (!field) {
        UtMessageBox(this, tr("No data to add a citation to."));
        UpdateCommandState();
        return;
    }
    const CJsonValue &clip = GetCitationClipboard();
    if (!clip.IsArray() || clip.GetElementCount() == 0) {
        UtMessageBox(this, tr("Cannot paste.  Only source citations can be pasted in this context."));
        return;
    }
    CDataNode *first = nullptr;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        for (int i = 0; i < clip.GetElementCount(); ++i) {
            const CJsonObject *object = clip.GetElement(i)->GetObject();
            if (!object)
                continue;
            CDataNode *citation = field->AddChildOfType(kCitListCitation);
            if (!citation)
                break;
            if (!AutoCitation::LoadNodeFromJson(citation, *object)) {
                field->DeleteChild(citation);
                continue;
            }
            if (!first)
                first = citation;
        }
        if (!first) {
            step.cancel();
        } else {
            m_select = first;
            CDataNode::BroadcastAndCommit();
            m_select = nullptr;
        }
    }
    if (!first) {
        UtMessageBox(this, tr("Cannot paste.  Only source citations can be pasted in this context."));
        return;
    }
    SelectNode(first);
    m_grid->setFocus();
}

void CCitationListWnd::DeleteCitation()
{
    m_grid->setFocus();
    CommitOwnerEdits();
    CDataNode *citation = CurrentCitation();
    if (!citation)
        return;
    QString question;
    if (citation->GetTypeId() == kCitListCitation)
        question = tr("Delete source citation?\n\n(Note: the Source record itself will not be deleted)");
    else if (citation->GetTypeId() == kCitListSourceNote)
        question = tr("Delete source note?");
    else
        return;
    if (UtMessageBox(this, question, QStringLiteral("Lindorel"), kMbOkCancel) != kIdOk) {
        m_grid->setFocus();
        return;
    }
    m_grid->setFocus();
    CDataNode *parent = citation->GetParent();
    if (!parent)
        return;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        parent->DeleteChild(citation);
    }
    CDataNode::BroadcastAndCommit();
}

void CCitationListWnd::GoToSource()
{
    CommitOwnerEdits();
    CDataNode *citation = CurrentCitation();
    CDataNode *source = citation ? citation->GetLinkedRecord() : nullptr;
    if (source && Owner())
        Owner()->ShowRecord(source, true);
}

int CCitationListWnd::GetPreferredWidth()
{
    CPropertyDlg *owner = Owner();
    return owner ? 2 * owner->PageMarginX() + 209 : 50;
}

int CCitationListWnd::GetPreferredHeight()
{
    CPropertyDlg *owner = Owner();
    const int t = QFontMetrics(owner ? owner->MainFont() : font()).height();
    const int e = t + 6;
    const int g = MulDiv(3, t, 8);
    const int b = MulDiv(6, t, 8);
    return 11 * e + 9 * g + 2 * (b + (owner ? owner->PageMarginY() : 0)) + 23;
}

int CCitationListWnd::GetHeadingsWidth()
{
    if (!m_grid)
        return 0;
    // The three columns at their headings' widths, the grid's frame, room for
    // its vertical scroll bar (the text column gives way to it) and the
    // panel's own margins.
    const QHeaderView *header = m_grid->header();
    // The whole text heading's width, whichever heading the column shows.
    const QFontMetrics fm(header->font());
    int columns = header->sectionSizeHint(kColText) - fm.horizontalAdvance(m_grid->headerItem()->text(kColText))
                  + fm.horizontalAdvance(TextHeading());
    columns += std::max(header->sectionSize(kColSource), header->sectionSizeHint(kColSource));
    columns += header->sectionSize(kColMedia);
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    return columns + 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width() + margins.left()
           + margins.right();
}

void CCitationListWnd::SetStacked(bool stacked)
{
    if (!m_forRow || stacked == IsStacked())
        return;
    m_forRow->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_forRow->setSpacing(stacked ? 2 : 4);
}

bool CCitationListWnd::IsStacked() const
{
    return m_forRow && m_forRow->direction() == QBoxLayout::TopToBottom;
}

void CCitationListWnd::SetDisplayForm(int form)
{
    if (form < 0 || form > 3 || form == CitListDisplayForm())
        return;
    Prefs::citWndCitationListing = form;
    CPrefs::Save();
    m_grid->headerItem()->setText(kColText, TextHeading());
    FitTextHeading();
    RebuildGrid();
    // A longer heading asks the box for more room.
    if (CPropertyDlg *owner = Owner(); owner && !m_floating)
        owner->PageNeedChanged();
}
