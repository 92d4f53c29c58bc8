#include "query/ui/qrypagecol.h"

#include "core/geometry.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utdraw.h"
#include "core/ui/utproblem.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"
#include "query/qkquery.h"
#include "query/ui/filterwnd.h"
#include "query/ui/qrylistcells.h"
#include "query/ui/querywnd.h"
#include "query/ui/qryunsaveddlg.h"
#include "ui/uiappsink.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The cell of the kit's button strip that the options menu shows.
const int kPcMenuCell = 7;

const QString kPcReadOnlyText = QStringLiteral(
    "This custom query has the 'Read Only' option ticked.  If you wish to edit it, you must first untick that "
    "option in the General tab.");
const QString kPcStandardText = QStringLiteral(
    "This is a standard query and not editable, but you can make a copy of it as a custom query and edit the "
    "copy.  Do you wish to do that?");

// The record kinds the field tree offers for the query's type.
quint32 PcKindMask(const CQkQuery *query)
{
    if (!query || !query->recordType)
        return 0;
    if (query->recordType == CSchema::Global().FactGroup())
        return CTypeTree::kMaskFactRoot;
    return query->recordType->GetRecordKindMask();
}

// The text a column's expression shows: a reference between percent signs,
// an expression by its text, a disabled column's stored text.
QString PcExpressionText(const CQkQueryCol &column)
{
    if (!column.enabled)
        return column.rawText;
    if (const CDataRefPath *path = column.condition.Path())
        return u'%' + path->GetCodeText() + u'%';
    if (const CQkExpr *expr = column.condition.Expr())
        return expr->GetText(true);
    return column.rawText;
}

} // namespace

CQryPageCol::CQryPageCol(CQueryWnd *owner) : QWidget(owner), m_owner(owner)
{
    setObjectName(QString::number(kPageId));
    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 6);

    // The fields of the query's record type.
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Fields"), this));
    m_tree = new CTypeTree;
    if (!m_tree->Create(Rect(0, 0, 260, 300), this, kTreeId,
                        CTypeTree::kFollowLinks | CTypeTree::kShowQualifiers | CTypeTree::kCaptureOnClick,
                        CTypeTree::kMaskFactRoot, this)) {
        m_tree->setParent(this);
    }
    m_tree->setObjectName(QString::number(kTreeId));
    m_tree->setMinimumWidth(220);
    left->addWidget(m_tree, 1);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QString::number(kDescriptionId));
    m_description->setReadOnly(true);
    m_description->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);
    left->addWidget(m_description);
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QString::number(kMenuId));
    m_menuButton->setText(QStringLiteral("Menu"));
    m_menuButton->setToolTip(QStringLiteral("Menu"));
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_menuButton->setAutoRaise(true);
    const QList<QIcon> icons = UtLoadImageStrip(UiImageFolder() + QStringLiteral("/kit-buttons.svg"), 16, 16);
    if (kPcMenuCell < icons.size())
        m_menuButton->setIcon(icons[kPcMenuCell]);
    auto *menuRow = new QHBoxLayout;
    menuRow->addWidget(m_menuButton);
    menuRow->addStretch(1);
    left->addLayout(menuRow);
    top->addLayout(left, 2);

    m_addField = new QPushButton(QStringLiteral(">"), this);
    m_addField->setObjectName(QString::number(kAddFieldId));
    m_addField->setToolTip(QStringLiteral("Add the field as a column"));
    m_addField->setFixedWidth(m_addField->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 24);
    top->addWidget(m_addField, 0, Qt::AlignVCenter);

    // The columns and the boxes of the selected one.
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Columns"), this));
    m_list = QryCreateSwitchList(this, this, this, kListId, Rect(0, 0, 400, 200));
    m_list->SetFont(font(), false);
    // The columns follow the list's own width: the page may be sized while
    // hidden behind another tab, before the list has its width.
    m_list->Tree()->viewport()->installEventFilter(this);
    right->addWidget(m_list, 1);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Heading:"), this), 0, 0);
    m_heading = new QLineEdit(this);
    m_heading->setObjectName(QString::number(kHeadingId));
    grid->addWidget(m_heading, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Expression:"), this), 1, 0);
    m_expression = new QLineEdit(this);
    m_expression->setObjectName(QString::number(kExpressionId));
    grid->addWidget(m_expression, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Sort:"), this), 2, 0);
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QString::number(kSortId));
    m_sort->addItems({QStringLiteral("None"), QStringLiteral("Ascending"), QStringLiteral("Descending")});
    grid->addWidget(m_sort, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Type:"), this), 2, 2, Qt::AlignRight);
    m_type = new QComboBox(this);
    m_type->setObjectName(QString::number(kTypeId));
    m_type->addItems({QStringLiteral("Normal"), QStringLiteral("Hidden"), QStringLiteral("Buddy")});
    grid->addWidget(m_type, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    right->addLayout(grid);
    right->addLayout(QryAddUpdateButtons(this, kAddId, kUpdateId, &m_add, &m_update));
    top->addLayout(right, 3);

    connect(m_heading, &QLineEdit::textEdited, this, [this](const QString &) { SetPending(); });
    connect(m_expression, &QLineEdit::textEdited, this, [this](const QString &) { SetPending(); });
    connect(m_sort, QOverload<int>::of(&QComboBox::activated), this, [this](int) { SetPending(); });
    connect(m_type, QOverload<int>::of(&QComboBox::activated), this, [this](int) { SetPending(); });
    connect(m_add, &QPushButton::clicked, this, [this] { AddColumn(); });
    connect(m_update, &QPushButton::clicked, this, [this] { UpdateColumn(); });
    connect(m_addField, &QPushButton::clicked, this, [this] { AddFieldAsColumn(); });
    connect(m_menuButton, &QToolButton::clicked, this, [this] { ShowOptionsMenu(); });
    ShowSelectedColumn();
    ShowFieldDescription();
}

CQryPageCol::~CQryPageCol() = default;

CQkQuery *CQryPageCol::Query() const
{
    return m_owner ? m_owner->GetQuery() : nullptr;
}

bool CQryPageCol::Editable() const
{
    return IsQueryEditable(Query());
}

void CQryPageCol::RecordChange()
{
    if (m_owner)
        m_owner->StoreQueryChanges();
}

int CQryPageCol::RowCount() const
{
    return QryListRowCount(m_list);
}

QString CQryPageCol::RowText(int row) const
{
    return QryListRowText(m_list, row);
}

int CQryPageCol::SelectedRow() const
{
    return QryListSelectedRow(m_list);
}

QString CQryPageCol::FormatColumnRow(const CQkQueryCol &column)
{
    QString heading = column.heading.trimmed();
    if (heading.isEmpty())
        heading = QStringLiteral("<no heading>");
    QString expression = PcExpressionText(column);
    for (QString *s : {&heading, &expression})
        s->replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    const QString sort = column.sort == 1 ? QStringLiteral("A") : column.sort == 2 ? QStringLiteral("D") : QString();
    const QString hidden = column.hidden || column.buddy ? QStringLiteral("Y") : QString();
    return heading + u'\t' + expression + u'\t' + sort + u'\t' + hidden;
}

void CQryPageCol::Refresh()
{
    m_showing = true;
    m_list->Tree()->DeleteAllItems();
    m_currentIndex = -1;
    CQkQuery *query = Query();
    m_tree->Populate(PcKindMask(query));
    if (query)
        for (const auto &column : query->columns)
            m_list->Tree()->InsertItem(nullptr, 1, 0, false, FormatColumnRow(*column), 0, 0, quintptr(column.get()));
    m_showing = false;
    m_currentIndex = -2;
    ShowSelectedColumn();
    ShowFieldDescription();
}

void CQryPageCol::OnShow()
{
    ShowSelectedColumn();
    ShowFieldDescription();
}

void CQryPageCol::ShowSelectedColumn()
{
    if (m_showing)
        return;
    m_showing = true;
    CQkQuery *query = Query();
    const bool editable = Editable();
    bool update = false;
    if (query) {
        const int row = SelectedRow();
        if (row != m_currentIndex) {
            m_currentIndex = row;
            if (row < 0 || row >= int(query->columns.size())) {
                m_heading->clear();
                m_expression->clear();
            } else {
                const CQkQueryCol &column = *query->columns[std::size_t(row)];
                m_heading->setText(column.heading);
                m_expression->setText(PcExpressionText(column));
                m_sort->setCurrentIndex(column.sort == 1 || column.sort == 2 ? column.sort : 0);
                m_type->setCurrentIndex(column.buddy ? 2 : column.hidden ? 1 : 0);
            }
        }
        update = editable && m_currentIndex >= 0;
    } else {
        m_currentIndex = -1;
        m_heading->clear();
        m_expression->clear();
    }
    m_update->setEnabled(update);
    for (QWidget *w : std::initializer_list<QWidget *>{m_heading, m_expression, m_sort, m_type, m_add})
        w->setEnabled(editable);
    m_pending = false;
    m_list->UpdateToolBarUI();
    m_showing = false;
}

void CQryPageCol::ShowFieldDescription()
{
    CTreeBoxItem *row = m_tree->Caret();
    const bool selected = row && row->selected;
    QString text;
    if (selected) {
        QString description, code;
        if (m_descriptionMode != kReference)
            m_tree->GetItemDescription(row, description);
        if (m_descriptionMode != kDescribe && row->data) {
            m_tree->BuildDataRef(row, code, false, true);
            if (!code.isEmpty())
                code = u'%' + code + u'%';
        }
        if (!description.isEmpty() && !code.isEmpty())
            text = description + u'\n' + code;
        else
            text = description.isEmpty() ? code : description;
    }
    m_description->setPlainText(text);
    m_addField->setEnabled(Query() && selected && row->data);
}

void CQryPageCol::SetDescriptionMode(int mode)
{
    m_descriptionMode = std::clamp(mode, int(kDescribe), int(kBoth));
    ShowFieldDescription();
}

void CQryPageCol::OnSelChanged(CTypeTree *)
{
    ShowFieldDescription();
}

void CQryPageCol::OnChosen(CTypeTree *)
{
    AddFieldAsColumn();
}

bool CQryPageCol::ReadExpression(CQkDataExpr &expr, QString &normalised)
{
    CQkQuery *query = Query();
    const QString text = m_expression->text().trimmed();
    QString message;
    if (text.isEmpty()) {
        message = QStringLiteral("Missing expression.");
    } else if (!expr.Parse(text)) {
        message = text.startsWith(u'=')
                      ? QStringLiteral("The expression entered is not recognised as a valid function, or some "
                                       "parameters were entered incorrectly.")
                      : QStringLiteral("The expression entered is not recognised as a valid tag 'address'.");
    } else if (query && !expr.StartsAtRecordType(query->recordType)) {
        message = expr.Path() ? QStringLiteral("Invalid data reference for the current query type.")
                              : QStringLiteral("Invalid expression for the current query type.");
    }
    if (!message.isEmpty()) {
        UtMessageBox(this, message);
        m_expression->setFocus();
        m_expression->selectAll();
        return false;
    }
    if (const CDataRefPath *path = expr.Path())
        normalised = path->GetCodeText();
    else if (const CQkExpr *e = expr.Expr())
        normalised = e->GetText(true);
    return true;
}

bool CQryPageCol::AddColumn()
{
    CQkQuery *query = Query();
    if (!Editable())
        return true;
    return UtRunOrShowProblem(this, [&] {
        CQkDataExpr expr;
        QString normalised;
        if (!ReadExpression(expr, normalised))
            return false;
        auto *column = new CQkQueryCol;
        column->heading = m_heading->text();
        column->condition = expr;
        column->rawText = normalised;
        column->sort = m_sort->currentIndex() == 1 || m_sort->currentIndex() == 2 ? m_sort->currentIndex() : 0;
        column->hidden = m_type->currentIndex() >= 1;
        column->buddy = m_type->currentIndex() == 2;
        query->AddColumn(column);
        m_list->Tree()->InsertItem(nullptr, 1, 0, false, FormatColumnRow(*column), 0, 0, quintptr(column));
        RecordChange();
        m_pending = false;
        m_list->UpdateToolBarUI();
        return true;
    }, false);
}

bool CQryPageCol::UpdateColumn()
{
    CQkQuery *query = Query();
    if (!query || !Editable()) {
        m_pending = false;
        return true;
    }
    if (m_currentIndex < 0 || m_currentIndex >= int(query->columns.size()))
        return true;
    return UtRunOrShowProblem(this, [&] {
        CQkDataExpr expr;
        QString normalised;
        if (!ReadExpression(expr, normalised))
            return false;
        CQkQueryCol &column = *query->columns[std::size_t(m_currentIndex)];
        column.heading = m_heading->text();
        column.condition = expr;
        column.rawText = normalised;
        column.enabled = true;
        column.sort = m_sort->currentIndex() == 1 || m_sort->currentIndex() == 2 ? m_sort->currentIndex() : 0;
        column.hidden = m_type->currentIndex() >= 1;
        column.buddy = m_type->currentIndex() == 2;
        if (CTreeBoxItem *row = m_list->Tree()->GetItemAtRow(m_currentIndex))
            QrySetRowText(m_list->Tree(), row, FormatColumnRow(column));
        RecordChange();
        m_pending = false;
        return true;
    }, false);
}

void CQryPageCol::MakeUniqueReference(const CQkQuery &query, CDataRefPath &path, QString &label)
{
    int largest = -1;
    for (const auto &column : query.columns) {
        CDataRefPath other;
        if (column->rawText.isEmpty() || column->rawText.startsWith(u'=') || !other.Parse(column->rawText))
            continue;
        int index = -1;
        if (other.MatchIgnoringIndex(path, &index))
            largest = std::max(largest, index);
    }
    if (largest < 0)
        return;
    path.SetFirstRepeatIndex(largest + 1);
    label += QStringLiteral(" (%1)").arg(largest + 2);
}

bool CQryPageCol::CanEditQuery()
{
    CQkQuery *query = Query();
    if (!query)
        return false;
    if (query->custom && query->readOnly) {
        UtMessageBox(this, kPcReadOnlyText);
        return false;
    }
    if (!query->custom) {
        if (UtMessageBox(this, kPcStandardText, QString(), kMbOkCancel) == kIdOk && m_owner)
            m_owner->QueryBar()->SaveAsCustomQuery();
        return false;
    }
    return true;
}

bool CQryPageCol::AddFieldAsColumn()
{
    CQkQuery *query = Query();
    CTreeBoxItem *row = m_tree->Caret();
    if (!query || !row || !row->selected || !row->data || !CanEditQuery())
        return false;
    // A link field is the field itself (a place shows as its text); its
    // linked record's own fields are offered under it.
    QString code;
    m_tree->BuildDataRef(row, code, false, false);
    CDataRefPath path;
    if (code.isEmpty() || !path.Parse(code))
        return false;
    QString label;
    path.GetText(label, true);
    label = label.trimmed();
    if (label.isEmpty())
        label = m_tree->RowText(row);
    MakeUniqueReference(*query, path, label);
    auto *column = new CQkQueryCol;
    column->heading = label;
    column->condition.SetDataRef(path);
    column->rawText = path.GetCodeText();
    query->AddColumn(column);
    m_list->Tree()->InsertItem(nullptr, 1, 0, false, FormatColumnRow(*column), 0, 0, quintptr(column));
    RecordChange();
    m_list->UpdateToolBarUI();
    return true;
}

bool CQryPageCol::DeleteColumn()
{
    CQkQuery *query = Query();
    if (!query || m_currentIndex < 0 || !CanEditQuery())
        return false;
    if (SelectedRow() != m_currentIndex || m_currentIndex >= int(query->columns.size()))
        return false;
    const int at = m_currentIndex;
    m_showing = true;
    query->columns.erase(query->columns.begin() + at);
    m_list->Tree()->DeleteItem(m_list->Tree()->GetItemAtRow(at));
    m_showing = false;
    RecordChange();
    m_currentIndex = -2;
    ShowSelectedColumn();
    return true;
}

bool CQryPageCol::MoveColumn(bool up)
{
    CQkQuery *query = Query();
    const int at = m_currentIndex;
    const int to = up ? at - 1 : at + 1;
    if (!Editable() || at < 0 || to < 0 || to >= RowCount() || to >= int(query->columns.size()))
        return false;
    std::swap(query->columns[std::size_t(at)], query->columns[std::size_t(to)]);
    QrySwapRows(m_list->Tree(), at, to, m_showing);
    m_currentIndex = to;
    RecordChange();
    m_list->UpdateToolBarUI();
    return true;
}

bool CQryPageCol::ToggleColumnEnabled()
{
    CQkQuery *query = Query();
    const int at = SelectedRow();
    if (!Editable() || at < 0 || at >= int(query->columns.size()))
        return false;
    CQkQueryCol &column = *query->columns[std::size_t(at)];
    if (!column.enabled && !column.SetExpressionText(column.rawText)) {
        // A stored text that still does not read cannot be shown.
        UtMessageBox(this, QStringLiteral("The column's expression is not recognised, so the column cannot be "
                                          "enabled.  Correct it and click Update."));
        return false;
    }
    column.enabled = !column.enabled;
    QrySetRowText(m_list->Tree(), m_list->Tree()->GetItemAtRow(at), FormatColumnRow(column));
    RecordChange();
    return true;
}

void CQryPageCol::SelectRow(int row)
{
    CTreeBoxItem *item = row >= 0 ? m_list->Tree()->GetItemAtRow(row) : nullptr;
    if (item)
        m_list->Tree()->SelectItem(item, true, true);
    else
        m_list->Tree()->DeselectAll(nullptr, true, false);
    ShowSelectedColumn();
}

bool CQryPageCol::CheckUnsavedChanges()
{
    if (m_checking || !m_pending || !Editable())
        return true;
    m_checking = true;
    bool allow = false;
    switch (CQryIncompleteChangesDlg::Ask(this, false, m_currentIndex >= 0, true)) {
    case CQryIncompleteChangesDlg::kUpdate: allow = UpdateColumn(); break;
    case CQryIncompleteChangesDlg::kAdd: allow = AddColumn(); break;
    case CQryIncompleteChangesDlg::kDiscard:
        m_pending = false;
        allow = true;
        break;
    default: break;
    }
    m_checking = false;
    return allow;
}

bool CQryPageCol::IsCommandEnabled(int command) const
{
    switch (command) {
    case kCmdDelete: return m_currentIndex >= 0;
    case kCmdMoveUp: return Editable() && m_currentIndex > 0;
    case kCmdMoveDown: return Editable() && m_currentIndex >= 0 && m_currentIndex < RowCount() - 1;
    case kCmdShowLinked: case kCmdShowQualifiers: return true;
    default: return false;
    }
}

bool CQryPageCol::OnCmdMsg(int commandId)
{
    switch (commandId) {
    case kCmdDelete: DeleteColumn(); return true;
    case kCmdMoveUp: MoveColumn(true); return true;
    case kCmdMoveDown: MoveColumn(false); return true;
    case kCmdShowLinked: m_tree->SetFollowLinks(!m_tree->FollowLinks()); return true;
    case kCmdShowQualifiers: m_tree->SetShowQualifiers(!m_tree->ShowQualifiers()); return true;
    default: return false;
    }
}

bool CQryPageCol::OnUpdateCmdUI(int commandId, bool *enabled, bool *checked)
{
    return QryUpdateListCmdUI(commandId, [this](int command) { return IsCommandEnabled(command); }, enabled, checked);
}

void CQryPageCol::ShowOptionsMenu()
{
    QMenu menu(this);
    QAction *linked = menu.addAction(QStringLiteral("Show Linked Records in List"));
    linked->setCheckable(true);
    linked->setChecked(m_tree->FollowLinks());
    QAction *qualifiers = menu.addAction(QStringLiteral("Show Qualifiers in List"));
    qualifiers->setCheckable(true);
    qualifiers->setChecked(m_tree->ShowQualifiers());
    menu.addSeparator();
    const char *const modes[] = {"Show Description in Box", "Show Data Reference in Box", "Show Both in Box"};
    QAction *modeActions[3] = {};
    for (int i = 0; i < 3; ++i) {
        modeActions[i] = menu.addAction(QString::fromLatin1(modes[i]));
        modeActions[i]->setCheckable(true);
        modeActions[i]->setChecked(m_descriptionMode == i);
    }
    m_menuButton->setDown(true);
    QAction *chosen = menu.exec(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    m_menuButton->setDown(false);
    if (chosen == linked)
        OnCmdMsg(kCmdShowLinked);
    else if (chosen == qualifiers)
        OnCmdMsg(kCmdShowQualifiers);
    for (int i = 0; i < 3; ++i)
        if (chosen == modeActions[i])
            SetDescriptionMode(i);
}

void CQryPageCol::SelChanged(CColBox *)
{
    ShowSelectedColumn();
}

bool CQryPageCol::LButtonDown(CColBox *, CTreeBoxItem *, int, int, int, int)
{
    return CheckUnsavedChanges();
}

bool CQryPageCol::KeyDown(CColBox *, int key, int, int)
{
    if (key == Qt::Key_Delete) {
        DeleteColumn();
        return false;
    }
    return CheckUnsavedChanges();
}

bool CQryPageCol::RButtonUp(CColBox *, CTreeBoxItem *row, int, int x, int, int)
{
    auto *column = row ? reinterpret_cast<CQkQueryCol *>(row->data) : nullptr;
    if (!column)
        return true;
    if (!row->selected)
        SelectRow(row->displayIndex);
    if (QryRunSwitchMenu(this, m_list->Tree(), row, x, column->enabled, Editable()))
        ToggleColumnEnabled();
    return false;
}

void CQryPageCol::DrawCell(CColBox *, CTreeBoxItem *row, int, int rowState, QPainter *painter, int textLeft,
                           const Rect &cell, const QString &text)
{
    const auto *column = row ? reinterpret_cast<const CQkQueryCol *>(row->data) : nullptr;
    QryDrawSwitchableCell(m_list->Tree(), this, column && !column->enabled, rowState, painter, textLeft, cell, text);
}

void CQryPageCol::FitListColumns()
{
    const int client = m_list->Tree()->viewport()->width();
    if (client <= 0)
        return;
    const int sort = m_list->Tree()->fontMetrics().horizontalAdvance(QStringLiteral("Hidden")) + 16;
    const int rest = std::max(8, client - 2 * sort);
    const int heading = std::max(4, rest / 3);
    // The last column ends at the list's edge: no scroll bar for nothing.
    const int edges[] = {heading, rest, rest + sort, std::max(rest + sort + 4, client)};
    m_list->SetColumns(QStringLiteral("Heading\tExpression\tSort\tHidden"), 0, 4, edges);
}

void CQryPageCol::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitListColumns();
}

bool CQryPageCol::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_list && watched == m_list->Tree()->viewport())
        FitListColumns();
    return QWidget::eventFilter(watched, event);
}
