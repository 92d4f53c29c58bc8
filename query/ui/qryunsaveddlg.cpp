#include "query/ui/qryunsaveddlg.h"

#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CQryIncompleteChangesDlg::CQryIncompleteChangesDlg(QWidget *parent, bool filters, bool canUpdate, bool canAdd)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Unsaved Changes to Query"));
    setObjectName(QString::number(kTemplateId));
    const QString what = filters ? QStringLiteral("filter") : QStringLiteral("column");
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("You have unsaved %1 changes.  What do you wish to do?").arg(what), this);
    text->setObjectName(QString::number(kTextId));
    layout->addWidget(text);
    m_update = new QRadioButton(QStringLiteral("Update the currently selected %1").arg(what), this);
    m_add = new QRadioButton(QStringLiteral("Add a new %1").arg(what), this);
    m_discard = new QRadioButton(QStringLiteral("Discard the changes"), this);
    m_update->setObjectName(QString::number(kUpdate));
    m_add->setObjectName(QString::number(kAdd));
    m_discard->setObjectName(QString::number(kDiscard));
    for (QRadioButton *radio : {m_update, m_add, m_discard})
        layout->addWidget(radio);
    m_update->setEnabled(canUpdate);
    m_add->setEnabled(canAdd);
    (canUpdate ? m_update : canAdd ? m_add : m_discard)->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CQryIncompleteChangesDlg::Choice() const
{
    if (result() != QDialog::Accepted)
        return kCancel;
    return m_update->isChecked() ? kUpdate : m_add->isChecked() ? kAdd : kDiscard;
}

int CQryIncompleteChangesDlg::Ask(QWidget *parent, bool filters, bool canUpdate, bool canAdd)
{
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(filters ? QStringLiteral("filter") : QStringLiteral("column"), &answer))
            return kCancel;
        answer = answer.trimmed().toLower();
        if (answer == QLatin1String("update") && canUpdate)
            return kUpdate;
        if (answer == QLatin1String("add") && canAdd)
            return kAdd;
        if (answer == QLatin1String("discard"))
            return kDiscard;
        return kCancel;
    }
    if (!UtCanShowModalBoxes())
        return kCancel;
    CQryIncompleteChangesDlg dialog(parent, filters, canUpdate, canAdd);
    dialog.exec();
    return dialog.Choice();
}
