#include "diagram/ui/chartdlgbase.h"

#include "diagram/ui/chartsettingsfile.h"
#include "model/records/indrec.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

CChartDlgBase::CChartDlgBase(const QString &title, int templateId, const QString &settingsFile, QWidget *parent)
    : QDialog(parent), m_settingsFile(settingsFile)
{
    setWindowTitle(title);
    setObjectName(QString::number(templateId));
    setProperty("templateId", templateId);
}

int CChartDlgBase::LeadingNumber(const QString &text)
{
    int i = 0;
    const QString t = text.trimmed();
    while (i < t.size() && t[i].isDigit())
        ++i;
    return i ? t.left(std::min(i, 6)).toInt() : 0;
}

QWidget *CChartDlgBase::Named(QWidget *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QFormLayout *CChartDlgBase::AddRootForm()
{
    auto *form = new QFormLayout;
    m_root = new CQkComboRec(this);
    Named(m_root, 2002);
    form->addRow(QStringLiteral("Root Person:"), m_root);
    return form;
}

QComboBox *CChartDlgBase::AddChoiceRow(QFormLayout *form, const QString &label, int id,
                                       std::initializer_list<const char *> items)
{
    auto *combo = new QComboBox(this);
    Named(combo, id);
    int index = 0;
    for (const char *item : items)
        combo->addItem(QString::fromLatin1(item), index++);
    form->addRow(label, combo);
    return combo;
}

void CChartDlgBase::AddGenerationsRow(QFormLayout *form, const QString &label, int first, int last)
{
    m_generations = new QComboBox(this);
    Named(m_generations, 1999);
    m_generations->setEditable(true);
    for (int g = first; g <= last; ++g)
        m_generations->addItem(QString::number(g));
    form->addRow(label, m_generations);
}

void CChartDlgBase::AddContentsRow(QFormLayout *form, std::initializer_list<const char *> items)
{
    m_contents = new QComboBox(this);
    Named(m_contents, 2000);
    for (const char *item : items)
        m_contents->addItem(QString::fromLatin1(item));
    m_edit = new QPushButton(QStringLiteral("Edit..."), this);
    Named(m_edit, 1702);
    auto *row = new QHBoxLayout;
    row->addWidget(m_contents, 1);
    row->addWidget(m_edit);
    form->addRow(QStringLiteral("Contents:"), row);
    connect(m_edit, &QPushButton::clicked, this, [this] { EditCustomContents(); });
}

QDialogButtonBox *CChartDlgBase::AddButtons(QDialogButtonBox::StandardButtons extra)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | extra, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto *restore = buttons->addButton(QStringLiteral("Restore Defaults"), QDialogButtonBox::ResetRole);
    Named(restore, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(restore, &QPushButton::clicked, this, &CChartDlgBase::RestoreDefaults);
    return buttons;
}

void CChartDlgBase::LoadRoot()
{
    if (!m_root->count())
        m_root->Fill(0, this, true, true, false);
    if (rootPerson)
        m_root->SelectRecord(rootPerson);
    ReadRoot();
}

void CChartDlgBase::ReadRoot()
{
    rootPerson = dynamic_cast<CIndRec *>(m_root->GetSelectedRecord());
}

void CChartDlgBase::accept()
{
    if (!Validate())
        return;
    // A settings file that cannot be written is no reason to stop.
    WriteChartSettingsFile(ChartSettingsPath(m_settingsFile), SettingsData());
    QDialog::accept();
}

void CChartDlgBase::RestoreDefaults()
{
    CIndRec *root = rootPerson;
    SetDefaults();
    rootPerson = root;
    LoadControls();
    UpdateControls();
}

void CChartDlgBase::SetRootPerson(CIndRec *person)
{
    if (!person)
        return;
    m_root->AddRecord(person, false, true);
    ReadRoot();
    UpdateControls();
}

void CChartDlgBase::OnComboRecSelChanged(CQkComboRec *)
{
    ReadRoot();
    UpdateControls();
}
