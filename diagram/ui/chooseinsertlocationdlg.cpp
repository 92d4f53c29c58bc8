#include "diagram/ui/chooseinsertlocationdlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CChooseInsertLocationDlg::CChooseInsertLocationDlg(QWidget *parent, bool couple)
    : QDialog(parent), m_couple(couple ? 1 : 0)
{
    setObjectName(QStringLiteral("543"));
    setWindowTitle(QStringLiteral("Choose Location"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Do you wish to..."), this));
    const QString what = m_couple ? QStringLiteral("couple") : QStringLiteral("individual");
    m_current = new QRadioButton(QStringLiteral("Insert the new %1 into the current diagram").arg(what), this);
    m_current->setObjectName(QStringLiteral("2289"));
    m_new = new QRadioButton(QStringLiteral("Insert the new %1 into a new diagram").arg(what), this);
    m_new->setObjectName(QStringLiteral("1494"));
    m_current->setChecked(true);
    layout->addWidget(m_current);
    layout->addWidget(m_new);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(buttons, &QDialogButtonBox::accepted, this, &CChooseInsertLocationDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CChooseInsertLocationDlg::accept()
{
    m_intoCurrent = m_current->isChecked() ? 1 : 0;
    QDialog::accept();
}

int CChooseInsertLocationDlg::Ask(QWidget *parent, bool couple)
{
    CUtDialogScript *script = CUtDialogScript::Active();
    if (script) {
        QString answer;
        if (!script->Answer(QStringLiteral("543"), &answer) || answer.isEmpty() ||
            answer.compare(QLatin1String("cancel"), Qt::CaseInsensitive) == 0)
            return kCancel;
        return answer.compare(QLatin1String("new"), Qt::CaseInsensitive) == 0 ? kNewDiagram : kCurrentDiagram;
    }
    if (!UtCanShowModalBoxes())
        return kCurrentDiagram;
    CChooseInsertLocationDlg dlg(parent, couple);
    if (AppExecDialog(&dlg) != QDialog::Accepted)
        return kCancel;
    return dlg.m_intoCurrent ? kCurrentDiagram : kNewDiagram;
}
