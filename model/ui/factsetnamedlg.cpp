#include "model/ui/factsetnamedlg.h"

#include "core/ui/messageservice.h"
#include "core/utpath.h"
#include "model/facts/factset.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFactSetNameDlg::CFactSetNameDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Fact Set Name"));
    setObjectName(QStringLiteral("CFactSetNameDlg"));
    auto *v = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Name:"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1395"));
    m_name->setMinimumWidth(260);
    row->addWidget(m_name, 1);
    v->addLayout(row);
    m_project = new QCheckBox(QStringLiteral("Current project only"), this);
    m_project->setObjectName(QStringLiteral("3128"));
    v->addWidget(m_project);
    auto *box = new QDialogButtonBox(this);
    m_ok = box->addButton(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    m_cancel = box->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("2"));
    v->addWidget(box);
    connect(m_ok, &QPushButton::clicked, this, &CFactSetNameDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CFactSetNameDlg::reject);
}

void CFactSetNameDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (copyMode)
        setWindowTitle(QStringLiteral("Destination Fact Set Name"));
    else if (previousName.isEmpty())
        setWindowTitle(QStringLiteral("New Fact Set Name"));
    m_name->setText(name);
    m_project->setChecked(project);
    // A project set needs an open project.
    if (GetFactTypesProjectFolder().isEmpty() && !project)
        m_project->setEnabled(false);
    if (!editable) {
        m_name->setEnabled(false);
        m_project->setEnabled(false);
        m_ok->hide();
        m_cancel->setText(QStringLiteral("Close"));
    }
}

void CFactSetNameDlg::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CFactSetNameDlg::accept()
{
    Initialise();
    const QString typed = m_name->text().trimmed();
    const auto refuse = [this](const QString &text) {
        UtMessageBox(this, text, QString(), kMbOk | kMbIconWarning);
        m_name->setFocus();
    };
    if (typed.isEmpty()) {
        refuse(QStringLiteral("Please supply missing value"));
        return;
    }
    bool isProject = project;
    if (editable)
        isProject = m_project->isChecked();
    QString error;
    if (!UtValidateFileName(typed, &error, false)) {
        refuse(error);
        return;
    }
    if (typed.compare(QStringLiteral("Standard"), Qt::CaseInsensitive) == 0) {
        refuse(QStringLiteral("This value is not permitted.  Please choose another."));
        return;
    }
    CFactSet *existing = FindSet(typed, isProject);
    if (copyMode) {
        if (existing && existing->FindFactType(factName, factFamily, factAttribute)) {
            refuse(QStringLiteral("Cannot copy.  There is already a fact with this name and type in the specified fact set."));
            return;
        }
    } else {
        const bool changed = typed.compare(previousName, Qt::CaseInsensitive) != 0 || isProject != previousProject;
        if (changed && existing) {
            refuse(QStringLiteral("Name is in use.  Please choose another one."));
            return;
        }
    }
    name = typed;
    project = isProject;
    QDialog::accept();
}
