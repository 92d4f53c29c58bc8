#include "recordlists/ui/noteadddlg.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CNoteAddDlg::CNoteAddDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("297"));
    setWindowTitle(QStringLiteral("Add Note"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Type of Note"), this);
    auto *groupLayout = new QVBoxLayout(group);
    auto radio = [group, groupLayout](const char *id, const QString &text) {
        auto *button = new QRadioButton(text, group);
        button->setObjectName(QString::fromLatin1(id));
        groupLayout->addWidget(button);
        return button;
    };
    m_local = radio("1407", QStringLiteral("Create local note"));
    m_family = radio("1408", QStringLiteral("Create family note"));
    auto *familyRow = new QHBoxLayout;
    m_familyLabel = new QLabel(QStringLiteral("Family:"), group);
    m_familyLabel->setObjectName(QStringLiteral("1410"));
    m_families = new QComboBox(group);
    m_families->setObjectName(QStringLiteral("1103"));
    familyRow->addSpacing(20);
    familyRow->addWidget(m_familyLabel);
    familyRow->addWidget(m_families, 1);
    groupLayout->addLayout(familyRow);
    m_note = radio("1409", QStringLiteral("Add link to Note record..."));
    m_research = radio("1411", QStringLiteral("Add link to Research Note..."));
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("57670"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CNoteAddDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNoteAddDlg::reject);
    layout->addWidget(buttons);
    for (QRadioButton *b : {m_local, m_family, m_note, m_research})
        connect(b, &QRadioButton::toggled, this, [this] { UpdateFamily(); });
}

bool CNoteAddDlg::OnInitDialog()
{
    if (!record)
        return false;
    if (auto *ind = dynamic_cast<CIndRec *>(record)) {
        for (CFamRec *f : ind->GetSpouseFamilies()) {
            CIndRec *spouse = ind->GetSpouseInFamily(f);
            QString text;
            if (!spouse)
                text = QStringLiteral("(no spouse)");
            else {
                spouse->GetDisplayText(text, 0);
                if (text.trimmed().isEmpty())
                    text = QStringLiteral("[unnamed person]");
            }
            m_families->addItem(text, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(f)));
        }
        if (m_families->count() > 0)
            m_families->setCurrentIndex(0);
    }
    m_family->setEnabled(m_families->count() > 0);
    m_local->setChecked(true);
    UpdateFamily();
    return true;
}

void CNoteAddDlg::UpdateFamily()
{
    const bool on = m_family->isChecked();
    m_familyLabel->setEnabled(on);
    m_families->setEnabled(on);
}

void CNoteAddDlg::accept()
{
    if (!Initialise())
        return;
    if (m_local->isChecked()) {
        choice = kLocalNote;
    } else if (m_family->isChecked()) {
        const int index = m_families->currentIndex();
        CFamRec *f = index >= 0 ? reinterpret_cast<CFamRec *>(m_families->itemData(index).value<quintptr>()) : nullptr;
        if (!f)
            return;
        choice = kFamilyNote;
        family = f;
    } else if (m_note->isChecked()) {
        choice = kNoteLink;
    } else if (m_research->isChecked()) {
        choice = kResearchNoteLink;
    } else {
        return;
    }
    QDialog::accept();
}
