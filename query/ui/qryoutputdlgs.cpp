#include "query/ui/qryoutputdlgs.h"

#include "core/ui/messageservice.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QDialogButtonBox *QoButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

CQryOutputFileOptsDlg::CQryOutputFileOptsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Text File Options"));
    auto *layout = new QVBoxLayout(this);
    m_headings = new QCheckBox(QStringLiteral("Include column headings"), this);
    m_headings->setObjectName(QStringLiteral("1303"));
    layout->addWidget(m_headings);
    auto *group = new QGroupBox(QStringLiteral("Column separators"), this);
    group->setObjectName(QStringLiteral("1271"));
    auto *groupLayout = new QVBoxLayout(group);
    m_tab = new QRadioButton(QStringLiteral("Tab character"), group);
    m_tab->setObjectName(QStringLiteral("1304"));
    m_comma = new QRadioButton(QStringLiteral("Comma"), group);
    m_comma->setObjectName(QStringLiteral("1305"));
    groupLayout->addWidget(m_tab);
    groupLayout->addWidget(m_comma);
    layout->addWidget(group);
    layout->addWidget(QoButtons(this));
    LoadControls();
}

void CQryOutputFileOptsDlg::LoadControls()
{
    m_headings->setChecked(includeHeadings);
    (comma ? m_comma : m_tab)->setChecked(true);
}

void CQryOutputFileOptsDlg::accept()
{
    includeHeadings = m_headings->isChecked();
    comma = !m_tab->isChecked();
    QDialog::accept();
}

bool CQryOutputFileOptsDlg::Ask()
{
    LoadControls();
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(windowTitle(), &answer))
            return false;
        const QStringList parts = answer.toLower().split(u',', Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            const QString p = part.trimmed();
            if (p == QLatin1String("headings") || p == QLatin1String("noheadings"))
                m_headings->setChecked(p == QLatin1String("headings"));
            else if (p == QLatin1String("tab") || p == QLatin1String("comma"))
                (p == QLatin1String("comma") ? m_comma : m_tab)->setChecked(true);
        }
        accept();
        return true;
    }
    if (!UtCanShowModalBoxes())
        return false;
    return exec() == QDialog::Accepted;
}

CFamQryTypeDlg::CFamQryTypeDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Select Query Type"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("When selecting records for a Family report, you can use either an "
                                            "Individual query or a Family record.  Please select which you want "
                                            "below."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_individual = new QRadioButton(QStringLiteral("Individual Query"), this);
    m_individual->setObjectName(QStringLiteral("1964"));
    m_family = new QRadioButton(QStringLiteral("Family Query"), this);
    m_family->setObjectName(QStringLiteral("1965"));
    layout->addWidget(m_individual);
    layout->addWidget(m_family);
    auto *note = new QLabel(QStringLiteral("Note: If you use an Individual query, the actual records returned will be "
                                           "the spouse family records (if any) of the Individuals matching the "
                                           "query."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(QoButtons(this));
    m_individual->setChecked(true);
}

void CFamQryTypeDlg::accept()
{
    individualQuery = m_individual->isChecked();
    QDialog::accept();
}

bool CFamQryTypeDlg::Ask()
{
    // Always opens on "Individual Query", whatever the field holds.
    m_individual->setChecked(true);
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(windowTitle(), &answer))
            return false;
        (answer.trimmed().compare(QLatin1String("family"), Qt::CaseInsensitive) == 0 ? m_family : m_individual)
            ->setChecked(true);
        accept();
        return true;
    }
    if (!UtCanShowModalBoxes())
        return false;
    return exec() == QDialog::Accepted;
}
