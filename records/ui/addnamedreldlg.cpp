#include "records/ui/addnamedreldlg.h"

#include "records/ui/addreldlgs.h"

#include "core/startup.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/utstring.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "model/values/namenode.h"
#include "recordlists/ui/recseldlg.h"
#include "ui/treebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Undo kinds of the relatives' steps (the record operations' own).
constexpr int kAnrUndoCreateParent = 499;
constexpr int kAnrUndoCreateChild = 500;
constexpr int kAnrUndoCreateSpouse = 501;
constexpr int kAnrUndoLinkParent = 502;
constexpr int kAnrUndoLinkChild = 503;
constexpr int kAnrUndoLinkSpouse = 504;
// The given-name part is cut to this many characters.
constexpr int kAnrGivenMax = 119;

// The slot (0 husband, 1 wife) a partner of this sex takes; unknown falls
// back to the given slot.
int AnrSlotFor(const CIndRec *person, int fallback)
{
    const int sex = person ? person->GetSex() : kSexUnknown;
    return sex == kSexMale || sex == kSexFemale ? sex : fallback;
}

} // namespace

CAddNamedRelativeDlg::CAddNamedRelativeDlg(QWidget *parent, int mode) : CRecDlgBase(parent), m_mode(mode)
{
    setObjectName(QString::number(kTemplateId));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Name:"), this);
    label->setObjectName(QStringLiteral("1336"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kNameId));
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    label->setBuddy(m_edit);
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    layout->addLayout(row);
    m_count = new QLabel(this);
    m_count->setObjectName(QString::number(kCountId));
    layout->addWidget(m_count);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *create = new QPushButton(QStringLiteral("Create New Record"), this);
    create->setObjectName(QString::number(kCreateId));
    create->setDefault(true);
    auto *link = new QPushButton(QStringLiteral("Link Existing Record..."), this);
    link->setObjectName(QString::number(kLinkId));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    for (QPushButton *b : {create, link, cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(create, &QPushButton::clicked, this, [this] { CreateNew(); });
    connect(link, &QPushButton::clicked, this, [this] { LinkExisting(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CAddNamedRelativeDlg::OnInitDialog()
{
    static const char *const titles[] = {"Add Child", "Add Spouse", "Add Father", "Add Mother"};
    if (m_mode < kChild || m_mode > kMother || !individual)
        return false;
    CAppWaitCursor wait;
    setWindowTitle(QString::fromLatin1(titles[m_mode]));
    QString text = name.trimmed();
    UtNormaliseNameSlashes(text, 1);
    m_edit->setText(text);
    // The surname between the slashes, else the last word; the given names before it.
    const int open = text.indexOf(QLatin1Char('/'));
    const int close = open >= 0 ? text.indexOf(QLatin1Char('/'), open + 1) : -1;
    if (open >= 0) {
        m_surname = text.mid(open + 1, close > open ? close - open - 1 : -1).trimmed();
        m_given = text.left(open).trimmed();
    } else {
        const int space = text.lastIndexOf(QLatin1Char(' '));
        m_surname = text.mid(space + 1);
        m_given = space > 0 ? text.left(space).trimmed() : QString();
    }
    m_given.truncate(kAnrGivenMax);
    // The count is what the picker lists with the same filter.
    CRecSelDlg picker(this);
    picker.m_pListRoot = CDataNode::GetRecordRoot(0);
    picker.SetFilterTexts(&m_surname, &m_given);
    m_matches = picker.Initialise() && picker.Grid() ? picker.Grid()->Box()->CountShownTopLevel() : 0;
    m_count->setText(QStringLiteral("%1 Individual record%2 match%3 this name")
                         .arg(m_matches)
                         .arg(m_matches == 1 ? QString() : QStringLiteral("s"))
                         .arg(m_matches == 1 ? QStringLiteral("es") : QString()));
    EndInitialising();
    return true;
}

CFamRec *CAddNamedRelativeDlg::MakeFamily(bool parentFamily)
{
    if (parentFamily)
        return individual->CreateParentFamily(nullptr, true, false);
    bool cancelled = false;
    CFamRec *made = individual->CreateSpouseFamily(kSexUnknown, nullptr, true, false, &cancelled);
    return cancelled ? nullptr : made;
}

void CAddNamedRelativeDlg::Done(CIndRec *person)
{
    relative = person;
    CDataNode::BroadcastAndCommit();
    if (person)
        accept();
}

bool CAddNamedRelativeDlg::CreateNew()
{
    if (!individual)
        return false;
    const QString text = m_edit->text();
    const bool parent = m_mode == kFather || m_mode == kMother;
    if (parent && family) {
        // The slot is taken: nothing to do, the user may try again.
        CIndRec *husband = nullptr, *wife = nullptr;
        family->GetPartners(&husband, &wife);
        if ((m_mode == kFather && husband) || (m_mode == kMother && wife))
            return false;
    }
    CIndRec *made = nullptr;
    try {
        const int undo = m_mode == kChild ? kAnrUndoCreateChild : m_mode == kSpouse ? kAnrUndoCreateSpouse
                                                                                     : kAnrUndoCreateParent;
        CUndoStep step(undo, 1);
        CFamRec *target = family ? family : MakeFamily(parent);
        if (!target) {
            CDataNode::BroadcastAndCommit();
            return false;
        }
        family = target;
        switch (m_mode) {
        case kChild: made = target->AddNewChild(nullptr, true, false); break;
        case kSpouse: made = target->AddNewPartner(individual->GetSex() == kSexFemale ? kSexMale : kSexFemale); break;
        case kFather: made = target->AddNewPartner(kSexMale); break;
        default: made = target->AddNewPartner(kSexFemale); break;
        }
        if (made) {
            CDataNode *field = made->FindChild(RecTypeId::Name);
            if (!field)
                field = made->AddChildOfType(RecTypeId::Name);
            if (auto *nameNode = dynamic_cast<CNameNode *>(field))
                nameNode->SetText(text);
        }
    } catch (...) {
        // The step is ended by its guard; what was made is kept.
        Done(made);
        accept();
        return true;
    }
    Done(made);
    return made != nullptr;
}

CIndRec *CAddNamedRelativeDlg::PickPerson()
{
    CRecSelDlg picker(this);
    picker.m_pListRoot = CDataNode::GetRecordRoot(0);
    picker.SetFilterTexts(&m_surname, &m_given);
    if (RunRecordDialog(&picker) != QDialog::Accepted)
        return nullptr;
    return dynamic_cast<CIndRec *>(picker.m_pResult);
}

bool CAddNamedRelativeDlg::LinkExisting()
{
    if (!individual)
        return false;
    CIndRec *person = PickPerson();
    if (!person)
        return false;
    if (person == individual || (family && family->HasMember(person))) {
        UtMessageBox(this, QStringLiteral("The selected Individual is already a member of this family"));
        return false;
    }
    const bool parent = m_mode == kFather || m_mode == kMother;
    bool linked = false;
    try {
        const int undo = m_mode == kChild ? kAnrUndoLinkChild : m_mode == kSpouse ? kAnrUndoLinkSpouse
                                                                                   : kAnrUndoLinkParent;
        CUndoStep step(undo, m_mode == kChild ? 5 : 4);
        CFamRec *target = family ? family : MakeFamily(parent);
        if (!target) {
            CDataNode::BroadcastAndCommit();
            return false;
        }
        family = target;
        switch (m_mode) {
        case kChild: linked = target->AddChildLink(person); break;
        case kSpouse:
            linked = target->AddSpouseLink(person,
                                           AnrSlotFor(person, individual->GetSex() == kSexFemale ? kSexMale : kSexFemale));
            break;
        case kFather: linked = target->AddSpouseLink(person, AnrSlotFor(person, kSexMale)); break;
        default: linked = target->AddSpouseLink(person, AnrSlotFor(person, kSexFemale)); break;
        }
    } catch (...) {
        Done(linked ? person : nullptr);
        accept();
        return true;
    }
    Done(linked ? person : nullptr);
    return linked;
}

CIndRec *RunAddNamedRelative(QWidget *parent, int mode, const QString &name, CFamRec *family, CIndRec *individual)
{
    CAddNamedRelativeDlg dialog(parent, mode);
    dialog.name = name;
    dialog.family = family;
    dialog.individual = individual;
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return nullptr;
    return dialog.relative;
}
