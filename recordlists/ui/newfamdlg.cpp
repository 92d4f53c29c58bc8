#include "recordlists/ui/newfamdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/values/valuenode.h"
#include "recordlists/ui/recseldlg.h"
#include "recordlists/ui/selectfamdlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString DisplayText(const CDataNode *node)
{
    QString text;
    if (node)
        node->GetDisplayText(text, 0);
    return text;
}

const QString kHusbandLabel = QStringLiteral("Husband/Male Partner:");
const QString kWifeLabel = QStringLiteral("Wife/Female Partner:");

} // namespace

CNewFamDlg::CNewFamDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("443"));
    setWindowTitle(QStringLiteral("Create Family Record"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_label1 = new QLabel(kHusbandLabel, this);
    m_label1->setObjectName(QStringLiteral("1954"));
    m_individual = new QLineEdit(this);
    m_individual->setObjectName(QStringLiteral("1953"));
    m_individual->setReadOnly(true);
    m_label2 = new QLabel(kWifeLabel, this);
    m_label2->setObjectName(QStringLiteral("1177"));
    m_partner = new QLineEdit(this);
    m_partner->setObjectName(QStringLiteral("1536"));
    m_partner->setReadOnly(true);
    m_partnerButton = new QPushButton(QStringLiteral("Spouse/Partner  \u25BE"), this);
    m_partnerButton->setObjectName(QStringLiteral("1702"));
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(m_individual, 0, 1);
    grid->addWidget(m_label2, 1, 0);
    grid->addWidget(m_partner, 1, 1);
    grid->addWidget(m_partnerButton, 1, 2);
    grid->setColumnMinimumWidth(1, 260);
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(this);
    auto *create = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    create->setObjectName(QStringLiteral("1"));
    create->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewFamDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewFamDlg::reject);
    layout->addWidget(buttons);
    connect(m_partnerButton, &QPushButton::clicked, this, &CNewFamDlg::OnPartnerButton);
}

bool CNewFamDlg::OnInitDialog()
{
    if (!individual)
        return false;
    husbandPlace = individual->GetSex() != kSexFemale;
    m_label1->setText(husbandPlace ? kHusbandLabel : kWifeLabel);
    m_label2->setText(husbandPlace ? kWifeLabel : kHusbandLabel);
    m_individual->setText(DisplayText(individual));
    m_partner->clear();
    m_partner->setReadOnly(true);
    m_partnerButton->setFocus();
    return true;
}

void CNewFamDlg::OnPartnerButton()
{
    // A click that closes the menu must not open it again at once.
    if (m_menuClosed.isValid() && m_menuClosed.elapsed() < 500)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("New"))->setData(int(kPartnerNew));
    menu.addAction(QStringLiteral("Select..."))->setData(int(kPartnerSelect));
    menu.addAction(QStringLiteral("Clear"))->setData(int(kPartnerClear));
    const int chosen = RunRecordMenu(&menu, m_partnerButton->mapToGlobal(QPoint(0, m_partnerButton->height())));
    m_menuClosed.start();
    OnPartnerCommand(chosen);
}

void CNewFamDlg::OnPartnerCommand(int command)
{
    switch (command) {
    case kPartnerNew:
        if (m_partner->isReadOnly()) {
            m_partner->clear();
            m_partner->setReadOnly(false);
            m_partner->setFocus();
            partner = nullptr;
        }
        break;
    case kPartnerSelect: {
        CRecSelDlg picker(this);
        picker.m_pListRoot = CDataNode::GetRecordRoot(0);
        picker.m_nLinkType = husbandPlace ? TypeId::WIFE : TypeId::HUSB;
        picker.m_bOfferFilter = true;
        if (RunRecordDialog(&picker) == QDialog::Accepted && picker.m_pResult) {
            partner = dynamic_cast<CIndRec *>(picker.m_pResult);
            m_partner->setText(DisplayText(partner));
            m_partner->setReadOnly(true);
            m_partner->selectAll();
        } else {
            partner = nullptr;
        }
        m_partner->setFocus();
        break;
    }
    case kPartnerClear:
        m_partner->clear();
        m_partner->setReadOnly(true);
        partner = nullptr;
        break;
    default:
        break;
    }
}

void CNewFamDlg::accept()
{
    if (!Initialise())
        return;
    const QString me = DisplayText(individual);
    const QString typed = m_partner->text().trimmed();
    if (partner) {
        if (individual->FindSpouseFamilyWith(partner)
            && UtMessageBox(this,
                            QStringLiteral("There is already a family record for %1 and %2, linking them as "
                                           "spouses/partners.  Are you sure you want to create another one?")
                                .arg(me, DisplayText(partner)),
                            QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
            return;
    } else if (!typed.isEmpty()) {
        if (UtMessageBox(this,
                         QStringLiteral("A new Individual record will be created for %1, as well as a new Family "
                                        "record.")
                             .arg(typed),
                         QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
            return;
    } else if (UtMessageBox(this,
                            QStringLiteral("Create a new Family record for %1 without a %2 partner?")
                                .arg(me, husbandPlace ? QStringLiteral("wife/female") : QStringLiteral("husband/male")),
                            QString(), kMbOkCancel | kMbIconQuestion) != kIdOk) {
        return;
    }

    // An existing family of the partner without anyone in the individual's place.
    CFamRec *taken = nullptr;
    if (partner) {
        bool offer = false;
        for (CFamRec *f : partner->GetSpouseFamilies()) {
            CIndRec *husband = nullptr;
            CIndRec *wife = nullptr;
            f->GetPartners(&husband, &wife);
            if (husbandPlace ? !husband : !wife) {
                offer = true;
                break;
            }
        }
        if (offer) {
            const QString husbandRole = QStringLiteral("husband/male partner");
            const QString wifeRole = QStringLiteral("wife/female partner");
            const QString partnerRole = husbandPlace ? wifeRole : husbandRole;
            const QString myRole = husbandPlace ? husbandRole : wifeRole;
            const QString them = DisplayText(partner);
            CSelectFamDlg chooser(this, partner, CSelectFamDlg::kSpouseFamilies);
            chooser.m_bIncompleteOnly = true;
            chooser.m_bNewReturnsNone = true;
            chooser.m_strExplanation =
                QStringLiteral("You have indicated that you want to create a family record for %1 and %2, as "
                               "spouses/partners.  However, %3 is already a %4 in one or more family records which "
                               "have no %5 (listed below).  If you would like %6 to be attached to one of these "
                               "records as %7, please select the required record below and press OK.  Otherwise "
                               "click New and a new Family record will be created.")
                    .arg(me, them, them, partnerRole, myRole, me, myRole);
            if (RunRecordDialog(&chooser) != QDialog::Accepted)
                return;
            taken = chooser.m_pResult;
        }
    }

    CIndRec *other = partner;
    if (!other && !typed.isEmpty()) {
        CDataNode *root = CDataNode::GetRecordRoot(0);
        other = root ? dynamic_cast<CIndRec *>(root->AddChild()) : nullptr;
        if (other)
            if (auto *name = dynamic_cast<CEditNode *>(other->AddChildOfType(TypeId::NAME, true)))
                name->SetText(typed);
    }
    individual->SetSex(husbandPlace ? kSexMale : kSexFemale, true);
    if (other)
        other->SetSex(husbandPlace ? kSexFemale : kSexMale, true);
    CFamRec *made = taken;
    if (!made) {
        CDataNode *root = CDataNode::GetRecordRoot(1);
        made = root ? dynamic_cast<CFamRec *>(root->AddChild()) : nullptr;
    }
    if (made) {
        if (!made->HasPartner(individual))
            made->AddSpouseLink(individual, husbandPlace ? kSexMale : kSexFemale);
        if (other && !made->HasPartner(other))
            made->AddSpouseLink(other, husbandPlace ? kSexFemale : kSexMale);
    }
    CDataNode::BroadcastAndCommit();
    family = made;
    QDialog::accept();
}
