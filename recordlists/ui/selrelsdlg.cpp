#include "recordlists/ui/selrelsdlg.h"

#include "core/ui/messageservice.h"
#include "model/records/indrec.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CSelRelsDlg::CSelRelsDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Add Ancestors"));
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QString::number(kLabelId));
    m_label->setWordWrap(true);
    // Room for a name and its words on one line, as the question usually fits.
    m_label->setMinimumWidth(m_label->fontMetrics().averageCharWidth() * 48);
    layout->addWidget(m_label);
    auto *group = new QGroupBox(QStringLiteral("Generations"), this);
    auto *grid = new QGridLayout(group);
    m_all = new QRadioButton(QStringLiteral("All"), group);
    m_all->setObjectName(QString::number(kAllId));
    m_max = new QRadioButton(QStringLiteral("Max Generations:"), group);
    m_max->setObjectName(QString::number(kMaxId));
    m_count = new QLineEdit(group);
    m_count->setObjectName(QString::number(kCountId));
    m_count->setMaximumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    grid->addWidget(m_all, 0, 0);
    grid->addWidget(m_max, 1, 0);
    grid->addWidget(m_count, 1, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);
    m_spouses = new QCheckBox(QStringLiteral("Include Spouses"), this);
    m_spouses->setObjectName(QString::number(kSpousesId));
    layout->addWidget(m_spouses);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelRelsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Typing a number chooses "Max Generations:"; "All" empties the number.
    connect(m_count, &QLineEdit::textEdited, this, [this] {
        if (m_guard)
            return;
        m_all->setChecked(false);
        m_max->setChecked(true);
    });
    connect(m_all, &QRadioButton::clicked, this, [this] {
        m_guard = true;
        m_count->clear();
        m_guard = false;
    });
}

bool CSelRelsDlg::OnInitDialog()
{
    m_all->setChecked(true);
    if (!subject)
        return false;
    QString name;
    subject->GetDisplayText(name);
    const QString pronoun = subject->GetSex() == kSexFemale ? QStringLiteral("her") : QStringLiteral("his");
    const QString whom = ancestors ? QStringLiteral("ancestors") : QStringLiteral("descendants");
    setWindowTitle(ancestors ? QStringLiteral("Add Ancestors") : QStringLiteral("Add Descendants"));
    if (families) {
        m_spouses->setText(QStringLiteral("Include Families of Spouses"));
        m_label->setText(QStringLiteral("Add families of %1 and %2 %3").arg(name, pronoun, whom));
    } else {
        m_label->setText(QStringLiteral("Add %1 and %2 %3").arg(name, pronoun, whom));
    }
    EndInitialising();
    return true;
}

void CSelRelsDlg::accept()
{
    includeSpouses = m_spouses->isChecked();
    allGenerations = true;
    generations = 0;
    if (m_max->isChecked()) {
        const QString text = m_count->text().trimmed();
        bool ok = false;
        const int value = text.toInt(&ok);
        if (text.isEmpty() || !ok || value <= 0) {
            UtMessageBox(this, text.isEmpty() ? QStringLiteral("Missing number of generations")
                                              : QStringLiteral("Invalid number of generations."));
            if (!text.isEmpty())
                m_count->selectAll();
            m_count->setFocus();
            return;
        }
        allGenerations = false;
        generations = value;
    }
    QDialog::accept();
}
