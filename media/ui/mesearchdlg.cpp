#include "media/ui/mesearchdlg.h"

#include "core/ui/messageservice.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QString &CMeSearchDlg::LastText()
{
    static QString text;
    return text;
}

bool &CMeSearchDlg::TitleOnly()
{
    static bool titleOnly = true;
    return titleOnly;
}

bool &CMeSearchDlg::MatchCase()
{
    static bool matchCase = false;
    return matchCase;
}

CMeSearchDlg::CMeSearchDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("637"));
    setWindowTitle(QStringLiteral("Find Media"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Search For:"), this));
    m_text = new QLineEdit(LastText(), this);
    m_text->setObjectName(QStringLiteral("1362"));
    m_text->setMinimumWidth(300);
    row->addWidget(m_text, 1);
    layout->addLayout(row);

    auto *group = new QGroupBox(QStringLiteral("Search Type"), this);
    auto *groupLayout = new QHBoxLayout(group);
    m_titleOnly = new QRadioButton(QStringLiteral("Title only"), group);
    m_titleOnly->setObjectName(QStringLiteral("1359"));
    m_allFields = new QRadioButton(QStringLiteral("All text fields"), group);
    m_allFields->setObjectName(QStringLiteral("1361"));
    groupLayout->addWidget(m_titleOnly);
    groupLayout->addWidget(m_allFields);
    m_matchCase = new QCheckBox(QStringLiteral("Match Case"), group);
    m_matchCase->setObjectName(QStringLiteral("1358"));
    groupLayout->addWidget(m_matchCase);
    layout->addWidget(group);
    (TitleOnly() ? m_titleOnly : m_allFields)->setChecked(true);
    m_matchCase->setChecked(MatchCase());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CMeSearchDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMeSearchDlg::reject);
    layout->addWidget(buttons);
}

void CMeSearchDlg::accept()
{
    const QString text = m_text->text().trimmed();
    if (text.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Missing search text"), QString(), kMbOk);
        m_text->setFocus();
        return;
    }
    LastText() = text;
    TitleOnly() = m_titleOnly->isChecked();
    MatchCase() = m_matchCase->isChecked();
    QDialog::accept();
}
