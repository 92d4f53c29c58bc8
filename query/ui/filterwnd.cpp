#include "query/ui/filterwnd.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "ui/uiimages.h"
#include "model/dates/datevalue.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/ui/datarefdlg.h"
#include "model/ui/datedlg.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"
#include "query/qkfilter.h"
#include "query/qkquery.h"
#include "query/qkvalue.h"
#include "query/qkoperators.h"
#include "query/ui/qryopcombo.h"
#include "recordlists/namedlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const char *const kFwConditions[] = {"Add if...", "Add unless...", "Exclude if...", "Exclude unless..."};

template <typename W>
W *FwNamed(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QToolButton *FwDotsButton(QWidget *parent, int id)
{
    auto *button = FwNamed(new QToolButton(parent), id);
    button->setText(QStringLiteral("..."));
    button->setAutoRaise(false);
    // Small buttons with an 11 x 11 picture; the text stays when it is missing.
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
    const QPixmap normal = UiLoadStripCell(QStringLiteral("dots-button.svg"), 0, QSize(11, 11), ratio);
    if (!normal.isNull()) {
        QIcon icon(normal);
        icon.addPixmap(UiLoadStripCell(QStringLiteral("dots-button.svg"), 1, QSize(11, 11), ratio), QIcon::Disabled);
        button->setIcon(icon);
        button->setIconSize(QSize(11, 11));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    return button;
}

// Leading blanks, an optional sign and the digits that follow; 0 when none.
int FwReadInteger(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    while (i < text.size() && text[i].isDigit() && value < 0x7fffffff)
        value = value * 10 + text[i++].digitValue();
    value = std::min<qint64>(value, 0x7fffffff);
    return int(negative ? -value : value);
}

const QString kFwRecordParamText =
    QStringLiteral("Filters that reference specific records must be parameters.");

} // namespace

bool IsQueryEditable(const CQkQuery *query)
{
    return query && query->custom && !query->readOnly;
}

// ---------------------------------------------------------------------------
// CFilterWnd

CFilterWnd::CFilterWnd(CFilterWndOwner *owner, QWidget *parent) : QWidget(parent), m_owner(owner)
{
    setAutoFillBackground(true);
}

QComboBox *CFilterWnd::MakeConditionBox()
{
    m_condition = FwNamed(new QComboBox(this), kConditionId);
    for (const char *entry : kFwConditions)
        m_condition->addItem(QString::fromLatin1(entry));
    m_condition->setCurrentIndex(0);
    connect(m_condition, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Changed(); });
    return m_condition;
}

void CFilterWnd::GetCondition(int &exclude, int &unless) const
{
    const int index = m_condition ? m_condition->currentIndex() : -1;
    const int entry = index >= 0 && index <= 2 ? index : 3;
    exclude = entry / 2;
    unless = entry % 2;
}

void CFilterWnd::SetCondition(int exclude, int unless)
{
    if (m_condition)
        m_condition->setCurrentIndex(2 * (exclude ? 1 : 0) + (unless ? 1 : 0));
}

void CFilterWnd::EnableControls(bool enable)
{
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel *>(child))
            child->setEnabled(enable);
}

bool CFilterWnd::Editable() const
{
    return IsQueryEditable(m_owner ? m_owner->FilterQuery() : nullptr);
}

void CFilterWnd::Changed(bool refreshButtons)
{
    m_modified = true;
    if (refreshButtons && m_owner)
        m_owner->UpdateButtons();
}

// ---------------------------------------------------------------------------
// CFilterWndGen

CFilterWndGen::CFilterWndGen(CFilterWndOwner *owner, QWidget *parent) : CFilterWnd(owner, parent)
{
    setObjectName(QStringLiteral("FilterWndGen"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(new QLabel(QStringLiteral("Condition:"), this), 0, 0);
    grid->addWidget(MakeConditionBox(), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Expression:"), this), 1, 0);
    m_expression = FwNamed(new QComboBox(this), kExpressionId);
    m_expression->setEditable(true);
    m_expression->setInsertPolicy(QComboBox::NoInsert);
    m_expression->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_expression->setMinimumContentsLength(20);
    grid->addWidget(m_expression, 1, 1, 1, 2);
    m_exprButton = FwDotsButton(this, kExprButtonId);
    m_exprButton->setToolTip(QStringLiteral("Choose a data reference"));
    grid->addWidget(m_exprButton, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Operator:"), this), 2, 0);
    m_operator = FwNamed(new QComboBox(this), kOperatorId);
    grid->addWidget(m_operator, 2, 1);
    m_matchCase = FwNamed(new QCheckBox(QStringLiteral("Match case"), this), kMatchCaseId);
    grid->addWidget(m_matchCase, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Value:"), this), 3, 0);
    // The value editors share one place: only the one of the value kind shows.
    auto *valueRow = new QHBoxLayout;
    valueRow->setContentsMargins(0, 0, 0, 0);
    m_value = FwNamed(new QLineEdit(this), kValueId);
    m_enum = FwNamed(new QComboBox(this), kEnumId);
    m_enum->setEditable(true);
    m_enum->setInsertPolicy(QComboBox::NoInsert);
    m_enum->hide();
    m_record = FwNamed(new CQkComboRec(this), kRecordId);
    m_record->Fill(-1, this, true, false, false);
    m_record->hide();
    valueRow->addWidget(m_value, 1);
    valueRow->addWidget(m_enum, 1);
    valueRow->addWidget(m_record, 1);
    grid->addLayout(valueRow, 3, 1, 1, 2);
    m_dateButton = FwDotsButton(this, kDateButtonId);
    m_dateButton->setToolTip(QStringLiteral("Date Entry Assistant"));
    m_dateButton->hide();
    grid->addWidget(m_dateButton, 3, 3);
    m_paramGroup = FwNamed(new QGroupBox(this), kParameterGroupId);
    auto *param = new QHBoxLayout(m_paramGroup);
    m_parameter = FwNamed(new QCheckBox(QStringLiteral("Parameter"), m_paramGroup), kParameterId);
    m_labelText = FwNamed(new QLabel(QStringLiteral("Label:"), m_paramGroup), kLabelTextId);
    m_label = FwNamed(new QLineEdit(m_paramGroup), kLabelId);
    m_labelText->setEnabled(false);
    m_label->setEnabled(false);
    param->addWidget(m_parameter);
    param->addWidget(m_labelText);
    param->addWidget(m_label, 1);
    grid->addWidget(m_paramGroup, 0, 4, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(4, 1);

    connect(m_expression, &QComboBox::editTextChanged, this, &CFilterWndGen::OnExpressionEdited);
    connect(m_operator, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnOperatorChosen(); });
    connect(m_enum, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Changed(); });
    connect(m_enum, &QComboBox::editTextChanged, this, [this](const QString &) {
        if (!m_filling)
            Changed();
    });
    m_enum->installEventFilter(this);
    connect(m_value, &QLineEdit::textEdited, this, [this](const QString &) { Changed(); });
    connect(m_label, &QLineEdit::textEdited, this, [this](const QString &) { Changed(); });
    connect(m_matchCase, &QCheckBox::clicked, this, [this](bool) { Changed(); });
    connect(m_parameter, &QCheckBox::clicked, this, [this](bool) { OnParameterClicked(); });
    connect(m_exprButton, &QToolButton::clicked, this, &CFilterWndGen::ChooseDataRef);
    connect(m_dateButton, &QToolButton::clicked, this, &CFilterWndGen::ChooseDate);
    connect(m_record, QOverload<int>::of(&QComboBox::activated), m_record, [this](int) { m_record->OnSelChange(); });
}

void CFilterWndGen::OnComboRecSelChanged(CQkComboRec *)
{
    Changed();
}

bool CFilterWndGen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_enum && event->type() == QEvent::FocusOut)
        SelectEnumByTypedText();
    return CFilterWnd::eventFilter(watched, event);
}

void CFilterWndGen::SelectEnumByTypedText()
{
    CQkDataExpr expr;
    if (!expr.Parse(m_expression->currentText()) || !expr.Path() || expr.Path()->GetFieldKind(true) != 7)
        return;
    const QString typed = m_enum->currentText().trimmed();
    if (typed.isEmpty())
        return;
    for (int i = 0; i < m_enum->count(); ++i)
        if (m_enum->itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
            m_enum->setCurrentIndex(i);
            return;
        }
    m_enum->setCurrentIndex(-1);
}

void CFilterWndGen::OnExpressionEdited(const QString &text)
{
    if (m_filling)
        return;
    RefreshOperators(text, true);
}

void CFilterWndGen::OnOperatorChosen()
{
    ShowValueEditor(GetValueKind());
    Changed();
}

void CFilterWndGen::OnParameterClicked()
{
    const bool on = m_parameter->isChecked();
    m_labelText->setEnabled(on);
    m_label->setEnabled(on);
    Changed();
}

void CFilterWndGen::FillExpressionList()
{
    const bool filling = m_filling;
    m_filling = true;
    const QString typed = m_expression->currentText();
    m_expression->clear();
    CQkQuery *query = m_owner ? m_owner->FilterQuery() : nullptr;
    QStringList texts;
    if (query) {
        for (const auto &column : query->columns) {
            if (!column->enabled)
                continue;
            QString text;
            if (const CDataRefPath *path = column->condition.Path())
                text = u'%' + path->GetCodeText() + u'%';
            else if (const CQkExpr *expr = column->condition.Expr())
                text = expr->GetText(true);
            if (!text.isEmpty())
                texts << text;
        }
        QString own;
        if (query->recordType && query->recordType == CSchema::Global().FactGroup()) {
            own = QStringLiteral("=FactLabel(%FACT%)");
        } else if (query->recordType) {
            CDataRefPath path;
            path.SetSingleStep(query->recordType);
            const QString code = path.GetCodeText();
            if (!code.isEmpty())
                own = u'%' + code + u'%';
        }
        if (!own.isEmpty() && !texts.contains(own, Qt::CaseInsensitive))
            texts << own;
    }
    m_expression->addItems(texts);
    m_expression->setCurrentIndex(-1);
    m_expression->setEditText(typed);
    m_filling = filling;
}

void CFilterWndGen::RefreshExpressionList()
{
    const QString typed = m_expression->currentText();
    FillExpressionList();
    const bool filling = m_filling;
    m_filling = true;
    m_expression->setEditText(typed);
    m_filling = filling;
    if (!m_shownOnce) {
        m_shownOnce = true;
        ShowFilter();
    }
}

void CFilterWndGen::RefreshOperators(const QString &text, bool select)
{
    m_operator->clear();
    CQkDataExpr expr;
    if (!text.isEmpty() && expr.Parse(text)) {
        if (const CDataRefPath *path = expr.Path()) {
            const int kind = path->GetFieldKind(true);
            if (kind != 0) {
                FillFieldOperatorCombo(m_operator, kind);
                m_operator->setEnabled(Editable());
            } else {
                m_operator->setEnabled(false);
            }
        } else if (const CQkExpr *e = expr.Expr()) {
            const int type = e->ResultType() == kQkResTime ? kQkResDate : e->ResultType();
            FillExprOperatorCombo(m_operator, type);
            m_operator->setEnabled(Editable());
        }
    }
    m_operator->setCurrentIndex(-1);
    if (select) {
        if (m_operator->count() > 0) {
            m_operator->setCurrentIndex(0);
            ShowValueEditor(GetValueKind());
        } else {
            ShowValueEditor(0);
        }
    }
    Changed();
}

int CFilterWndGen::GetValueKind() const
{
    CQkDataExpr expr;
    if (!expr.Parse(m_expression->currentText()))
        return 0;
    const int op = SelectedOperatorCode(m_operator);
    if (const CDataRefPath *path = expr.Path())
        return GetOperatorValueKind(path->GetFieldKind(true), op);
    if (const CQkExpr *e = expr.Expr()) {
        if (op == 1 || op == 9 || op == 10)
            return 0;
        return e->ResultType() == kQkResTime ? kQkResDate : e->ResultType();
    }
    return 0;
}

void CFilterWndGen::ShowValueEditor(int valueKind)
{
    CQkDataExpr expr;
    const bool parsed = expr.Parse(m_expression->currentText());
    const CDataRefPath *path = parsed ? expr.Path() : nullptr;
    if (valueKind == CQkValue::FLOAT)
        valueKind = CQkValue::NUMBER;
    if ((valueKind == CQkValue::RECORD || valueKind == CQkValue::ENUM) && !path)
        valueKind = CQkValue::NONE;
    bool value = true, date = false, enumBox = false, record = false, matchCase = false, usable = true;
    switch (valueKind) {
    case CQkValue::TEXT: matchCase = true; break;
    case CQkValue::DATE: date = true; break;
    case CQkValue::NUMBER: case CQkValue::MMDD: case CQkValue::SPAN: break;
    case CQkValue::DATANODE:
        value = false;
        record = true;
        m_record->RemoveAllRecords();
        m_record->AllowAllKinds(false);
        break;
    case CQkValue::RECORD: {
        value = false;
        record = true;
        const CTypeNode *target = path->GetTargetType();
        const int kind = target ? target->GetRecordKind() : -1;
        if (kind < 0) {
            m_record->RemoveAllRecords();
            m_record->ResetKinds();
        } else if (!m_record->IsKindAllowed(kind, true)) {
            m_record->RemoveAllRecords();
            m_record->AllowKind(kind, true);
        }
        break;
    }
    case CQkValue::ENUM: {
        value = false;
        enumBox = true;
        const bool filling = m_filling;
        m_filling = true;
        m_enum->clear();
        if (const CTypeNode *type = path->GetLastFieldType())
            for (int i = 0; i < type->GetEnumValueCount(); ++i)
                m_enum->addItem(type->GetEnumValueText(i, true));
        m_enum->setCurrentIndex(m_enum->count() > 0 ? 0 : -1);
        m_filling = filling;
        break;
    }
    default:
        usable = false;
        break;
    }
    m_value->setVisible(value);
    m_dateButton->setVisible(date);
    m_enum->setVisible(enumBox);
    m_record->setVisible(record);
    m_matchCase->setVisible(matchCase);
    const bool editable = Editable();
    m_value->setEnabled(usable && editable);
    m_parameter->setEnabled(usable && editable);
    m_paramGroup->setEnabled(true);
    if (!usable || !editable) {
        m_labelText->setEnabled(false);
        m_label->setEnabled(false);
    } else if (m_parameter->isChecked()) {
        m_labelText->setEnabled(true);
        m_label->setEnabled(true);
    }
    if (m_owner)
        m_owner->UpdateButtons();
}

void CFilterWndGen::ClearValueControls()
{
    m_value->clear();
    m_enum->setCurrentIndex(-1);
    m_record->setCurrentIndex(-1);
    m_matchCase->setChecked(false);
}

void CFilterWndGen::ShowFilter()
{
    const bool editable = Editable();
    const bool filling = m_filling;
    m_filling = true;
    if (editable)
        EnableControls(true);
    FillExpressionList();
    m_operator->clear();
    CQkFilter *current = m_owner ? m_owner->CurrentFilter() : nullptr;
    auto *filter = current && current->FilterKind() == CQkFilter::General ? static_cast<CQkFilterGen *>(current)
                                                                            : nullptr;
    if (filter) {
        SetCondition(filter->exclude, filter->unless);
        m_parameter->setChecked(filter->prompting != 0);
        m_label->setText(filter->prompting ? filter->prompt : QString());
        m_label->setEnabled(filter->prompting != 0);
        m_labelText->setEnabled(filter->prompting != 0);
        QString text = filter->rawCondition;
        if (filter->enabled) {
            if (const CDataRefPath *path = filter->condition.Path())
                text = u'%' + path->GetCodeText() + u'%';
            else if (const CQkExpr *expr = filter->condition.Expr())
                text = expr->GetText(true);
        }
        m_expression->setEditText(text);
        RefreshOperators(text, false);
        m_operator->setCurrentIndex(m_operator->findData(filter->op));
        m_record->RemoveAllRecords();
        const int kind = GetValueKind();
        ShowValueEditor(kind);
        const int stored = filter->value.Kind();
        const int shownKind = kind == CQkValue::FLOAT ? CQkValue::NUMBER : kind;
        const bool matches = (stored != 0 && (stored == kind || stored == shownKind ||
                                              (stored == CQkValue::FLOAT && shownKind == CQkValue::NUMBER))) ||
                             (stored == CQkValue::TEXT && (kind == CQkValue::MMDD || kind == CQkValue::SPAN));
        ClearValueControls();
        if (matches) {
            m_matchCase->setChecked(filter->caseSensitive != 0);
            if (stored == CQkValue::RECORD || stored == CQkValue::DATANODE) {
                CDataNode *record = stored == CQkValue::RECORD ? filter->value.GetRecord()
                                                              : filter->value.GetDataNode();
                const CDataRefPath *path = filter->condition.Path();
                const CTypeNode *target = path ? path->GetTargetType() : nullptr;
                if (record && (stored == CQkValue::DATANODE || target)) {
                    if (target)
                        m_record->AllowKind(target->GetRecordKind(), true);
                    m_record->SelectRecord(record);
                }
            } else if (stored == CQkValue::ENUM) {
                m_enum->setCurrentIndex(filter->value.GetEnum() < m_enum->count() ? filter->value.GetEnum() : -1);
            } else {
                m_value->setText(filter->value.GetDisplayText(filter->ConditionFieldType()));
            }
        }
    } else {
        m_condition->setCurrentIndex(0);
        m_parameter->setChecked(false);
        m_label->clear();
        m_label->setEnabled(false);
        m_labelText->setEnabled(false);
        m_expression->setEditText(QString());
        m_matchCase->setChecked(false);
        RefreshOperators(QString(), false);
        ShowValueEditor(0);
        ClearValueControls();
    }
    m_filling = filling;
    m_modified = false;
    if (editable) {
        m_labelText->setEnabled(m_parameter->isChecked() && m_parameter->isEnabled());
        m_label->setEnabled(m_parameter->isChecked() && m_parameter->isEnabled());
    } else {
        EnableControls(false);
    }
}

bool CFilterWndGen::IsComplete() const
{
    return m_operator->currentIndex() >= 0;
}

bool CFilterWndGen::BuildFilter(CQkFilter *given, CQkFilter *&out)
{
    out = nullptr;
    CQkFilterGen *filter = given && given->FilterKind() == CQkFilter::General ? static_cast<CQkFilterGen *>(given)
                                                                               : nullptr;
    std::unique_ptr<CQkFilterGen> made;
    if (filter) {
        filter->value.Clear();
    } else {
        made.reset(new CQkFilterGen);
        filter = made.get();
    }
    if (m_condition->currentIndex() < 0)
        return false;
    GetCondition(filter->exclude, filter->unless);
    if (m_parameter->isEnabled() && m_parameter->isChecked()) {
        filter->prompting = 1;
        filter->prompt = m_label->text();
    } else {
        const int kind = GetValueKind();
        if (kind == CQkValue::DATANODE || kind == CQkValue::RECORD) {
            if (UtMessageBox(this, kFwRecordParamText + QStringLiteral("  Mark this filter as a parameter and continue?"),
                             QString(), kMbOkCancel) != kIdOk)
                return false;
            filter->prompting = 1;
            filter->prompt.clear();
            m_parameter->setChecked(true);
            m_labelText->setEnabled(true);
            m_label->setEnabled(true);
            m_modified = true;
        } else {
            filter->prompting = 0;
            filter->prompt.clear();
        }
    }
    const int op = SelectedOperatorCode(m_operator);
    if (m_operator->currentIndex() < 0)
        return false;
    filter->op = op;
    const QString text = m_expression->currentText();
    filter->rawCondition = text;
    filter->enabled = filter->condition.Parse(text);
    filter->caseSensitive = 0;
    const int kind = GetValueKind();
    const QString valueText = m_value->text();
    // A parameter without a typed value gets its value when the query runs.
    const bool asked = filter->prompting && valueText.trimmed().isEmpty() &&
                       kind != CQkValue::ENUM && kind != CQkValue::RECORD && kind != CQkValue::DATANODE;
    switch (asked ? int(CQkValue::NONE) : kind) {
    case CQkValue::TEXT:
        filter->value.SetText(valueText);
        filter->caseSensitive = m_matchCase->isChecked() ? 1 : 0;
        break;
    case CQkValue::DATE: {
        CDateValue date;
        const QString trimmed = valueText.trimmed();
        if (!trimmed.isEmpty() && date.ParseText(trimmed, false, CDateValue::kParseNoPhrase)) {
            const int dateKind = date.GetKind();
            if (dateKind == CDateValue::KindSimple || dateKind == CDateValue::KindApprox ||
                dateKind == CDateValue::KindInterpreted)
                filter->value.SetDate(date.GetFirstDate());
        }
        break;
    }
    case CQkValue::NUMBER:
        filter->value.SetNumber(FwReadInteger(valueText));
        break;
    case CQkValue::FLOAT:
        filter->value.SetFloat(valueText.trimmed().toDouble());
        break;
    case CQkValue::RECORD: {
        CDataNode *record = m_record->GetSelectedRecord();
        const CDataRefPath *path = filter->condition.Path();
        const CTypeNode *target = path ? path->GetTargetType() : nullptr;
        if (record && target && record->GetFieldType() == target)
            filter->value.SetRecord(record);
        break;
    }
    case CQkValue::ENUM:
        filter->value.SetEnum(m_enum->currentIndex());
        break;
    case CQkValue::MMDD:
    case CQkValue::SPAN:
        filter->value.SetText(valueText);
        break;
    default:
        break;
    }
    out = made ? made.release() : filter;
    return true;
}

void CFilterWndGen::OnDocumentUpdate(bool wholeTree)
{
    if (wholeTree)
        m_record->RemoveAllRecords();
    else
        m_record->RemoveDeletedRecords();
}

void CFilterWndGen::ChooseDataRef()
{
    CQkQuery *query = m_owner ? m_owner->FilterQuery() : nullptr;
    if (!query || !query->recordType)
        return;
    QString text;
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        if (!script->Answer(m_expression->currentText(), &text))
            return;
    } else {
        CDataRefDlg dialog(this, query->recordType->GetRecordKindMask(), CDataRefDlg::kModePick, nullptr, 0);
        if (dialog.exec() != QDialog::Accepted)
            return;
        text = dialog.referenceText;
    }
    if (!text.isEmpty() && !text.startsWith(u'%'))
        text = u'%' + text + u'%';
    m_expression->setEditText(text);   // refills the operators
}

void CFilterWndGen::ChooseDate()
{
    if (GetValueKind() != CQkValue::DATE)
        return;
    QString text;
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        if (!script->Answer(m_value->text(), &text))
            return;
        CDateValue date;
        if (date.ParseText(text.trimmed(), false))
            text = date.GetDisplayText();
    } else {
        CDateDlg dialog(QStringLiteral("Date Entry Assistant"), this);
        dialog.setWindowTitle(QStringLiteral("Date Entry Assistant"));
        if (!m_value->text().trimmed().isEmpty())
            dialog.inputDate.ParseText(m_value->text().trimmed(), false);
        dialog.UpdateDateMode();
        if (dialog.DoModal() != QDialog::Accepted)
            return;
        text = dialog.resultDate.GetDisplayText();
    }
    m_value->setText(text);
    Changed();
}

// ---------------------------------------------------------------------------
// CFilterWndRels

CFilterWndRels::CFilterWndRels(CFilterWndOwner *owner, QWidget *parent) : CFilterWnd(owner, parent)
{
    setObjectName(QStringLiteral("FilterWndRels"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(new QLabel(QStringLiteral("Condition:"), this), 0, 0);
    grid->addWidget(MakeConditionBox(), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Relationship:"), this), 1, 0);
    m_relation = FwNamed(new QComboBox(this), kRelationId);
    m_relation->addItems({QStringLiteral("Ancestor"), QStringLiteral("Descendant"), QStringLiteral("Spouse")});
    grid->addWidget(m_relation, 1, 1);
    auto *gens = new QHBoxLayout;
    m_generationsText = FwNamed(new QLabel(QStringLiteral("Max generations:"), this), kGenerationsTextId);
    m_generations = FwNamed(new QLineEdit(this), kGenerationsId);
    m_generations->setMaximumWidth(m_generations->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    gens->addWidget(m_generationsText);
    gens->addWidget(m_generations);
    gens->addStretch(1);
    grid->addLayout(gens, 1, 2);
    auto *of = FwNamed(new QGroupBox(QStringLiteral("Of"), this), kOfGroupId);
    auto *ofGrid = new QGridLayout(of);
    m_anyone = FwNamed(new QRadioButton(QStringLiteral("Anyone in the current result set"), of), kAnyoneId);
    m_individual = FwNamed(new QRadioButton(QStringLiteral("This Individual:"), of), kIndividualId);
    m_individual->setChecked(true);
    m_record = FwNamed(new CQkComboRec(of), kRecordId);
    m_record->Fill(0, this, true, false, false);
    ofGrid->addWidget(m_anyone, 0, 0, 1, 2);
    ofGrid->addWidget(m_individual, 1, 0);
    ofGrid->addWidget(m_record, 1, 1);
    ofGrid->setColumnStretch(1, 1);
    grid->addWidget(of, 2, 0, 1, 3);
    auto *right = new QVBoxLayout;
    m_paramGroup = FwNamed(new QGroupBox(this), kParameterGroupId);
    auto *param = new QHBoxLayout(m_paramGroup);
    m_parameter = FwNamed(new QCheckBox(QStringLiteral("Parameter"), m_paramGroup), kParameterId);
    m_labelText = FwNamed(new QLabel(QStringLiteral("Label:"), m_paramGroup), kLabelTextId);
    m_label = FwNamed(new QLineEdit(m_paramGroup), kLabelId);
    param->addWidget(m_parameter);
    param->addWidget(m_labelText);
    param->addWidget(m_label, 1);
    right->addWidget(m_paramGroup);
    m_incOriginal = FwNamed(new QCheckBox(QStringLiteral("Inc. original individual"), this), kIncOriginalId);
    m_incSpouses = FwNamed(new QCheckBox(QStringLiteral("Inc. spouses of relatives"), this), kIncSpousesId);
    right->addWidget(m_incOriginal);
    right->addWidget(m_incSpouses);
    right->addStretch(1);
    grid->addLayout(right, 0, 3, 3, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);

    connect(m_relation, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        ShowGenerations();
        Changed(false);
    });
    connect(m_generations, &QLineEdit::textEdited, this, [this](const QString &) { Changed(false); });
    connect(m_label, &QLineEdit::textEdited, this, [this](const QString &) { Changed(false); });
    connect(m_incOriginal, &QCheckBox::clicked, this, [this](bool) { Changed(false); });
    connect(m_incSpouses, &QCheckBox::clicked, this, [this](bool) { Changed(false); });
    for (QRadioButton *radio : {m_anyone, m_individual})
        connect(radio, &QRadioButton::clicked, this, [this](bool) {
            UpdateRecordControls();
            Changed(false);
        });
    connect(m_parameter, &QCheckBox::clicked, this, [this](bool) { OnParameterClicked(); });
    connect(m_record, QOverload<int>::of(&QComboBox::activated), m_record, [this](int) { m_record->OnSelChange(); });
    UpdateRecordControls();
}

void CFilterWndRels::OnComboRecSelChanged(CQkComboRec *)
{
    Changed(false);
}

void CFilterWndRels::OnParameterClicked()
{
    if (m_individual->isChecked() && !m_parameter->isChecked()) {
        UtMessageBox(this, kFwRecordParamText, QString(), kMbOk);
        m_parameter->setChecked(true);
    }
    Changed(false);
}

void CFilterWndRels::ShowGenerations()
{
    const bool shown = m_relation->currentIndex() != CQkFilterRels::Spouses;
    m_generationsText->setVisible(shown);
    m_generations->setVisible(shown);
}

void CFilterWndRels::UpdateRecordControls()
{
    const bool individual = m_individual->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m_record, m_parameter, m_paramGroup, m_labelText, m_label})
        w->setEnabled(individual);
    m_parameter->setChecked(individual);
    m_incOriginal->setVisible(individual);
}

void CFilterWndRels::ShowFilter()
{
    CQkFilter *current = m_owner ? m_owner->CurrentFilter() : nullptr;
    auto *filter = current && current->FilterKind() == CQkFilter::Relations ? static_cast<CQkFilterRels *>(current)
                                                                              : nullptr;
    if (filter) {
        SetCondition(filter->exclude, filter->unless);
        m_parameter->setChecked(filter->prompting != 0);
        m_label->setText(filter->prompting ? filter->prompt : QString());
        m_relation->setCurrentIndex(filter->relation >= 0 && filter->relation <= 2 ? filter->relation : 0);
        m_generations->setText(filter->generations > 0 ? QString::number(filter->generations) : QString());
        m_incOriginal->setChecked(filter->includeOriginal != 0);
        m_incSpouses->setChecked(filter->includeSpouses != 0);
        (filter->prompting ? m_individual : m_anyone)->setChecked(true);
        if (filter->individual)
            m_record->SelectRecord(filter->individual);
        else
            m_record->setCurrentIndex(-1);
    } else {
        m_condition->setCurrentIndex(0);
        m_parameter->setChecked(false);
        m_label->clear();
        m_label->setEnabled(false);
        m_relation->setCurrentIndex(0);
        m_generations->clear();
        m_incOriginal->setChecked(false);
        m_incSpouses->setChecked(false);
        m_individual->setChecked(true);
        m_record->RemoveAllRecords();
    }
    ShowGenerations();
    UpdateRecordControls();
    m_modified = false;
    if (Editable()) {
        EnableControls(true);
        UpdateRecordControls();
    } else {
        EnableControls(false);
    }
}

bool CFilterWndRels::BuildFilter(CQkFilter *given, CQkFilter *&out)
{
    out = nullptr;
    CQkFilterRels *filter = given && given->FilterKind() == CQkFilter::Relations
                                ? static_cast<CQkFilterRels *>(given)
                                : nullptr;
    std::unique_ptr<CQkFilterRels> made;
    if (!filter) {
        made.reset(new CQkFilterRels);
        filter = made.get();
    }
    if (m_condition->currentIndex() < 0)
        return false;
    GetCondition(filter->exclude, filter->unless);
    const bool parameter = m_individual->isChecked();
    filter->prompting = parameter ? 1 : 0;
    filter->prompt = parameter ? m_label->text() : QString();
    const int relation = m_relation->currentIndex();
    filter->relation = relation == 1 || relation == 2 ? relation : 0;
    filter->includeOriginal = parameter && m_incOriginal->isChecked() ? 1 : 0;
    filter->includeSpouses = m_incSpouses->isChecked() ? 1 : 0;
    if (filter->relation == CQkFilterRels::Spouses) {
        filter->generations = 0;
    } else {
        const int generations = FwReadInteger(m_generations->text());
        filter->generations = generations < 1 ? 0 : generations;
    }
    filter->individual = parameter ? m_record->GetSelectedRecord() : nullptr;
    out = made ? made.release() : filter;
    return true;
}

void CFilterWndRels::OnDocumentUpdate(bool wholeTree)
{
    if (wholeTree)
        m_record->RemoveAllRecords();
    else
        m_record->RemoveDeletedRecords();
}

// ---------------------------------------------------------------------------
// CFilterWndList

CFilterWndList::CFilterWndList(CFilterWndOwner *owner, QWidget *parent) : CFilterWnd(owner, parent)
{
    setObjectName(QStringLiteral("FilterWndList"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(new QLabel(QStringLiteral("Condition:"), this), 0, 0);
    grid->addWidget(MakeConditionBox(), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Is In List:"), this), 1, 0);
    m_list = FwNamed(new QComboBox(this), kListId);
    m_list->setEditable(true);
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->setMinimumContentsLength(24);
    QStringList names;
    GetNamedListNames(names, false);
    names.sort(Qt::CaseInsensitive);
    m_list->addItems(names);
    m_list->setCurrentIndex(-1);
    m_list->setEditText(QString());
    grid->addWidget(m_list, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    connect(m_list, &QComboBox::editTextChanged, this, [this](const QString &) { Changed(); });
}

void CFilterWndList::ShowFilter()
{
    CQkFilter *current = m_owner ? m_owner->CurrentFilter() : nullptr;
    const QSignalBlocker block(m_list);
    if (current && current->FilterKind() == CQkFilter::List) {
        SetCondition(current->exclude, current->unless);
        m_list->setEditText(static_cast<CQkFilterList *>(current)->listName);
    } else {
        m_list->setEditText(QString());
    }
    m_modified = false;
    EnableControls(Editable());
}

bool CFilterWndList::IsComplete() const
{
    return !m_list->currentText().trimmed().isEmpty();
}

bool CFilterWndList::BuildFilter(CQkFilter *given, CQkFilter *&out)
{
    out = nullptr;
    CQkFilterList *filter = given && given->FilterKind() == CQkFilter::List ? static_cast<CQkFilterList *>(given)
                                                                            : nullptr;
    std::unique_ptr<CQkFilterList> made;
    if (!filter) {
        made.reset(new CQkFilterList);
        filter = made.get();
    }
    if (m_condition->currentIndex() < 0)
        return false;
    GetCondition(filter->exclude, filter->unless);
    filter->prompting = 0;
    filter->prompt.clear();
    filter->listName = m_list->currentText();
    out = made ? made.release() : filter;
    return true;
}
