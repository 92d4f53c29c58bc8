#include "media/ui/melinktypedlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct LinkTypeChoice
{
    int id;
    int answer;
    const char *text;
};

const LinkTypeChoice kLinkTypeChoices[] = {
    {CMeLinkTypeDlg::kIndividualId, CMeLinkTypeDlg::kIndividual, "an Individual"},
    {CMeLinkTypeDlg::kFamilyId, CMeLinkTypeDlg::kFamily, "a Family"},
    {CMeLinkTypeDlg::kPlaceId, CMeLinkTypeDlg::kPlace, "a Place"},
    {CMeLinkTypeDlg::kSourceId, CMeLinkTypeDlg::kSource, "a Source Record"},
    {CMeLinkTypeDlg::kNoteOnlyId, CMeLinkTypeDlg::kNoteOnly, "nothing (note only)"},
};

} // namespace

CMeLinkTypeDlg::CMeLinkTypeDlg(QWidget *parent, bool linkToWording, bool allowNoteOnly) : QDialog(parent)
{
    setObjectName(QStringLiteral("234"));
    setWindowTitle(tr("Create Link"));
    auto *layout = new QVBoxLayout(this);
    m_group = new QGroupBox(linkToWording ? tr("Link to") : tr("Link the selected area to "), this);
    m_group->setObjectName(QString::number(kGroupId));
    auto *radios = new QVBoxLayout(m_group);
    for (const LinkTypeChoice &choice : kLinkTypeChoices) {
        auto *radio = new QRadioButton(tr(choice.text), m_group);
        radio->setObjectName(QString::number(choice.id));
        radios->addWidget(radio);
    }
    Radio(kIndividualId)->setChecked(true);
    Radio(kNoteOnlyId)->setEnabled(allowNoteOnly);
    layout->addWidget(m_group);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QRadioButton *CMeLinkTypeDlg::Radio(int id) const
{
    return m_group->findChild<QRadioButton *>(QString::number(id), Qt::FindDirectChildrenOnly);
}

int CMeLinkTypeDlg::Result() const
{
    for (const LinkTypeChoice &choice : kLinkTypeChoices)
        if (QRadioButton *radio = Radio(choice.id); radio && radio->isChecked() && radio->isEnabled())
            return choice.answer;
    return kIndividual;
}
