#include "query/ui/exprdlg.h"

#include "core/ui/messageservice.h"
#include "model/ui/datarefdlg.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"
#include "recordlists/ui/recdlgbase.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kExprDataRefText = QStringLiteral(
    "If you insert a data reference in this context, the condition is satisfied for any given box if its "
    "associated records have a data item which corresponds to the data reference.");
const QString kExprFunctionText = QStringLiteral(
    "Advanced users can also use function expressions that return a Boolean value (True or False) in this "
    "context.  See \"Understanding Functions\" in the Help for help on how to use functions.");

} // namespace

CExprDlg::CExprDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Enter Expression"));
    auto *layout = new QVBoxLayout(this);
    for (const QString &text : {kExprDataRefText, kExprFunctionText}) {
        auto *label = new QLabel(text, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Expression:"), this));
    m_expression = new QLineEdit(this);
    m_expression->setObjectName(QString::number(kExpressionId));
    m_expression->setMaxLength(kMaxLength);
    m_expression->setMinimumWidth(m_expression->fontMetrics().averageCharWidth() * 60);
    // 379 dialog units wide (a dialog unit is a quarter of the average character).
    setMinimumWidth(fontMetrics().averageCharWidth() * 379 / 4);
    row->addWidget(m_expression, 1);
    layout->addLayout(row);
    m_insert = new QPushButton(QStringLiteral("<< &Insert Data Ref..."), this);
    m_insert->setObjectName(QString::number(kInsertRefId));
    m_insert->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    auto *foot = new QHBoxLayout;
    foot->addWidget(m_insert);
    foot->addStretch(1);
    foot->addWidget(buttons);
    layout->addLayout(foot);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExprDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_insert, &QPushButton::clicked, this, &CExprDlg::InsertDataRef);
}

void CExprDlg::Load()
{
    m_loaded = true;
    m_expression->setText(expression.left(kMaxLength));
    m_expression->selectAll();
    m_expression->setFocus();
}

void CExprDlg::showEvent(QShowEvent *event)
{
    // The opener sets the text after construction: show it the first time.
    if (!m_loaded)
        Load();
    QDialog::showEvent(event);
}

QString CExprDlg::CheckExpression(const QString &text)
{
    const QString invalid = QStringLiteral("Expression is not valid");
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Please enter an expression.");
    try {
        CQkDataExpr parsed;
        if (!parsed.Parse(trimmed))
            return invalid;
        // A data reference needs no more: a box holds the item or does not.
        const CQkExpr *expr = parsed.Expr();
        if (!expr)
            return parsed.Kind() == CQkDataExpr::DataRef ? QString() : invalid;
        if (expr->ResultType() != kQkResBool)
            return QStringLiteral("Function expressions can be used in this context, but only if they return a "
                                  "Boolean value (True or False).  The entered function has the wrong return type.");
        if (expr->CountParameters() > 0)
            return QStringLiteral("This function expression contains a prompt (for data entry).  Prompts cannot "
                                  "be used in this context.");
    } catch (...) {   // whatever the parser throws: the text is not usable
        return invalid;
    }
    return QString();
}

void CExprDlg::accept()
{
    const QString text = m_expression->text().trimmed();
    const QString refusal = CheckExpression(text);
    if (!refusal.isEmpty()) {
        UtMessageBox(this, refusal);
        m_expression->setFocus();
        return;
    }
    expression = text;
    QDialog::accept();
}

void CExprDlg::InsertDataRef()
{
    if (recordKindMask == 0)
        return;
    CDataRefDlg picker(this, recordKindMask, CDataRefDlg::kModePick, nullptr, 1);
    if (RunRecordDialog(&picker) != QDialog::Accepted || picker.referenceText.isEmpty())
        return;
    // A data reference goes in between percent signs; a function expression
    // (typed in the picker, "=...") as it is.
    QString text = picker.referenceText;
    if (!text.startsWith(u'%') && !text.startsWith(u'='))
        text = u'%' + text + u'%';
    m_expression->insert(text);   // replaces the selection; undoable
}
