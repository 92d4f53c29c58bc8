#include "model/ui/createfactdlg.h"

#include "core/ui/messageservice.h"
#include "core/utpath.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "model/ui/modeldlgsink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

bool IsSimpleFactName(const QString &name)
{
    bool letterOrDigit = false;
    for (QChar c : name) {
        const ushort u = c.unicode();
        const bool alnum = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        letterOrDigit |= alnum;
        if (!alnum && u != ' ' && u != '(' && u != ')' && u != '-' && u != '_')
            return false;
    }
    return letterOrDigit;
}

QString FamilyArticle(bool family)
{
    return family ? QStringLiteral("a Family") : QStringLiteral("an Individual");
}

QString KindWord(bool attribute)
{
    return attribute ? QStringLiteral("attribute") : QStringLiteral("event");
}

// True when set a ranks before set b (project sets first, then by position;
// a tie goes to a).
bool RanksBefore(const CFactSet *a, const CFactSet *b)
{
    if (a->IsProject() != b->IsProject())
        return a->IsProject();
    return a->Position() <= b->Position();
}

} // namespace

CCreateFactDlg::CCreateFactDlg(QWidget *parent, bool rebind) : QDialog(parent), m_rebind(rebind)
{
    setWindowTitle(QStringLiteral("Create Fact Definition"));
    setObjectName(QStringLiteral("CCreateFactDlg"));
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1395"));
    m_name->setMinimumWidth(260);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("1973"));
    m_kind->addItems({QStringLiteral("Event"), QStringLiteral("Attribute")});
    m_record = new QComboBox(this);
    m_record->setObjectName(QStringLiteral("1103"));
    m_record->addItems({QStringLiteral("Individual"), QStringLiteral("Family")});
    m_set = new QComboBox(this);
    m_set->setObjectName(QStringLiteral("1948"));
    m_set->setEditable(true);
    m_set->setInsertPolicy(QComboBox::NoInsert);
    m_project = new QCheckBox(QStringLiteral("Current project only"), this);
    m_project->setObjectName(QStringLiteral("3128"));
    grid->addWidget(new QLabel(QStringLiteral("Fact Name:"), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Fact Type:"), this), 1, 0);
    grid->addWidget(m_kind, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Record Type:"), this), 2, 0);
    grid->addWidget(m_record, 2, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Fact Set:"), this), 3, 0);
    grid->addWidget(m_set, 3, 1);
    grid->addWidget(m_project, 4, 1);
    v->addLayout(grid);
    auto *box = new QDialogButtonBox(this);
    m_create = box->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    m_create->setObjectName(QStringLiteral("1"));
    m_create->setDefault(true);
    QPushButton *cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    QPushButton *help = box->addButton(QDialogButtonBox::Help);
    help->setObjectName(QString::number(kHelpCommandId));
    v->addWidget(box);
    connect(m_create, &QPushButton::clicked, this, &CCreateFactDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CCreateFactDlg::reject);
    connect(help, &QPushButton::clicked, this, [] { GetModelDialogsSink().ShowHelpContext(0x20000 + kTemplateId); });
    connect(m_name, &QLineEdit::textChanged, this,
            [this] { m_create->setEnabled(nameFixed || !m_name->text().isEmpty()); });
}

bool CCreateFactDlg::Initialise()
{
    if (m_initialised)
        return m_ok;
    m_initialised = true;
    if (nameFixed) {
        QString cleaned = name;
        if (!DataRefCleanFactLabel(cleaned) || cleaned.size() > 96) {
            UtMessageBox(this, QStringLiteral("Invalid fact name"), QString(), kMbOk | kMbIconWarning);
            return false;
        }
        name = cleaned;
    }
    m_name->setText(name);
    m_name->setEnabled(!nameFixed);
    m_kind->setCurrentIndex(attribute ? 1 : 0);
    m_record->setCurrentIndex(family ? 1 : 0);
    m_kind->setEnabled(!kindsFixed);
    m_record->setEnabled(!kindsFixed);
    QStringList names;
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        if (!names.contains(s->Name()))
            names << s->Name();
    }
    names.sort(Qt::CaseInsensitive);
    m_set->addItems(names);
    m_set->setEditText(setName.isEmpty() ? QStringLiteral("Custom") : setName);
    m_project->setChecked(projectOnly);
    m_project->setEnabled(!GetFactTypesProjectFolder().isEmpty());
    m_create->setEnabled(nameFixed || !m_name->text().isEmpty());
    m_ok = true;
    return true;
}

int CCreateFactDlg::exec()
{
    if (!Initialise())
        return QDialog::Rejected;
    return QDialog::exec();
}

void CCreateFactDlg::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CCreateFactDlg::accept()
{
    if (!Initialise())
        return;
    const auto refuse = [this](const QString &text, QWidget *focus) {
        UtMessageBox(this, text, QString(), kMbOk | kMbIconWarning);
        focus->setFocus();
    };
    const bool project = m_project->isChecked();
    const QString factName = m_name->text().trimmed();
    if (factName.isEmpty())
        return refuse(QStringLiteral("Name is missing."), m_name);
    if (factName.size() > 96)
        return refuse(QStringLiteral("Name is too long."), m_name);
    if (!IsSimpleFactName(factName)) {
        return refuse(QStringLiteral("Invalid name.  Fact names may only contain simple alphabetic characters (no "
                                     "accents), digits, hyphens and underscores."),
                      m_name);
    }
    const QString set = m_set->currentText().trimmed();
    if (set.isEmpty())
        return refuse(QStringLiteral("Please enter a fact set name"), m_set);
    if (set.compare(QStringLiteral("Standard"), Qt::CaseInsensitive) == 0)
        return refuse(QStringLiteral("You cannot specify 'Standard' as a fact set name."), m_set);
    CFactSet *existing = CFactSet::Find(set, project);
    if (!existing) {
        if (set.size() > 256)
            return refuse(QStringLiteral("Fact set name is too long."), m_set);
        QString error;
        if (!UtValidateFileName(set, &error, true, QStringLiteral("=")))
            return refuse(QStringLiteral("Fact set name") + error, m_set);
    }
    const bool isAttribute = m_kind->currentIndex() == 1;
    const bool isFamily = m_record->currentIndex() == 1;
    CFactSet *standard = CFactSet::GetFirstStandard();
    if (!standard)
        return;
    const CFactType *known = standard->FindFactType(factName, isFamily, isAttribute);
    const QString tag = known ? known->Tag() : MakeCustomFactTag(factName, isAttribute);
    if (existing) {
        if (const CFactType *same = existing->FindByTag(tag, isFamily, isAttribute)) {
            const bool sameName = same->Name().compare(factName, Qt::CaseInsensitive) == 0;
            const QString text =
                sameName ? QStringLiteral("You cannot create a new type of fact with these details in fact set '%1'.  "
                                          "This is because there is already %2 %3 called '%4' in this fact set.")
                         : QStringLiteral("You cannot create a new type of fact with these details in fact set '%1'.  "
                                          "This is because there is already %2 %3 with a name that is too similar "
                                          "('%4') in this fact set.");
            return refuse(text.arg(set, FamilyArticle(isFamily), KindWord(isAttribute), same->Name()), m_name);
        }
    }
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        bool clash = false;
        for (const auto &ft : s->FactTypes()) {
            if (ft->Name().compare(factName, Qt::CaseInsensitive) == 0
                && (ft->IsFamily() != isFamily || ft->IsAttribute() != isAttribute))
                clash = true;
        }
        if (clash) {
            const QString text =
                QStringLiteral("There is already an existing definition for a fact type called %1 which is not %2 %3.  "
                               "It is not recommended to use the same name for both an event and an attribute, or "
                               "for an Individual fact and a Family fact.\n\nProceed anyway?")
                    .arg(factName, FamilyArticle(isFamily), KindWord(isAttribute));
            if (UtMessageBox(this, text, QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
                return;
            break;
        }
    }
    if (existing) {
        const CFactType *winner = CFactType::Find(tag, isFamily, isAttribute);
        if (winner && winner->Set() && winner->Set() != existing && !RanksBefore(existing, winner->Set())) {
            const QString text = QStringLiteral(
                "You can create this fact type but it will be created 'disabled' and will not appear in the usual "
                "lists of events and attributes.  This is because it will be 'eclipsed' by another definition with "
                "the same name in a different fact set.\n\nIf you are not sure what this means, click 'Cancel' and "
                "press the Help button to view the Online Help for this dialog box.  Or press 'OK' to proceed anyway.");
            if (UtMessageBox(this, text, QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
                return;
        }
    }
    CFactType *made = CreateCustomFactType(set, project, factName, isFamily, isAttribute);
    if (!made) {
        UtMessageBox(this, QStringLiteral("An error has occurred.  Unable to create new fact type."), QString(),
                     kMbOk | kMbIconError);
        return;
    }
    created = made;
    newSet = existing == nullptr;
    name = factName;
    setName = set;
    family = isFamily;
    attribute = isAttribute;
    projectOnly = project;
    if (m_rebind) {
        CTypeNode::BindFactTypes();
        GetModelDialogsSink().Broadcast(BroadcastHint::RecordDisplayChanged);
        GetModelDialogsSink().Broadcast(BroadcastHint::FactTypesAdded);
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- custom event/attribute name

CEventAddCustom2Dlg::CEventAddCustom2Dlg(QWidget *parent, bool family) : QDialog(parent)
{
    setWindowTitle(family ? QStringLiteral("Add Custom Event/Attribute For Family")
                          : QStringLiteral("Add Custom Event/Attribute For Individual"));
    setObjectName(QStringLiteral("CEventAddCustom2Dlg"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Select Item Type"), this);
    auto *gv = new QVBoxLayout(group);
    m_event = new QRadioButton(QStringLiteral("Event"), group);
    m_event->setObjectName(QStringLiteral("1497"));
    m_attribute = new QRadioButton(QStringLiteral("Attribute"), group);
    m_attribute->setObjectName(QStringLiteral("1498"));
    auto *buttons = new QButtonGroup(this);
    buttons->addButton(m_event);
    buttons->addButton(m_attribute);
    gv->addWidget(m_event);
    gv->addWidget(m_attribute);
    v->addWidget(group);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("1500"));
    v->addWidget(m_label);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1395"));
    m_name->setMinimumWidth(260);
    v->addWidget(m_name);
    auto *box = new QDialogButtonBox(this);
    m_ok = box->addButton(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    v->addWidget(box);
    connect(m_ok, &QPushButton::clicked, this, &CEventAddCustom2Dlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CEventAddCustom2Dlg::reject);
    connect(m_event, &QRadioButton::clicked, this, [this] { UpdateLabel(); });
    connect(m_attribute, &QRadioButton::clicked, this, [this] { UpdateLabel(); });
    connect(m_name, &QLineEdit::textChanged, this, [this] { m_ok->setEnabled(!m_name->text().isEmpty()); });
    m_ok->setEnabled(false);
    UpdateLabel();
}

void CEventAddCustom2Dlg::UpdateLabel()
{
    const bool chosen = m_event->isChecked() || m_attribute->isChecked();
    m_label->setText(m_event->isChecked()       ? QStringLiteral("Event Name:")
                     : m_attribute->isChecked() ? QStringLiteral("Attribute Name:")
                                                : QStringLiteral("Item Name:"));
    m_label->setEnabled(chosen);
    m_name->setEnabled(chosen);
}

void CEventAddCustom2Dlg::accept()
{
    if (!m_event->isChecked() && !m_attribute->isChecked()) {
        UtMessageBox(this, QStringLiteral("You must choose the item type: Event or Attribute"), QString(),
                     kMbOk | kMbIconWarning);
        return;
    }
    isEvent = m_event->isChecked();
    const QString typed = m_name->text().trimmed();
    if (typed.isEmpty()) {
        UtMessageBox(this, QStringLiteral("You must supply a name"), QString(), kMbOk | kMbIconWarning);
        m_name->setFocus();
        return;
    }
    if (typed.endsWith(QLatin1Char(':'))) {
        UtMessageBox(this, QStringLiteral("Name must not end with a colon."), QString(), kMbOk | kMbIconWarning);
        m_name->setFocus();
        return;
    }
    // A custom fact may not take the name of a standard event or attribute.
    const struct { int group; bool event; } kStandardGroups[] = {
        {TypeId::GroupIndiEvents, true}, {TypeId::GroupFamEvents, true}, {TypeId::GroupIndiAttrs, false}};
    for (const auto &g : kStandardGroups) {
        const CTypeNode *group = CTypeNode::FindTopLevelType(g.group);
        for (const CTypeNode *t = group ? group->FirstChild() : nullptr; t; t = t->NextSibling()) {
            if (t->IsCustomFact() || t->GetDisplayName().compare(typed, Qt::CaseInsensitive) != 0)
                continue;
            const QString found = g.event ? QStringLiteral("event") : QStringLiteral("attribute");
            const QString chosen = isEvent ? QStringLiteral("event") : QStringLiteral("attribute");
            UtMessageBox(this,
                         QStringLiteral("The text you have entered is the name of an existing standard %1.  You cannot "
                                        "have a custom %2 with the same name as a standard event or attribute.")
                             .arg(found, chosen),
                         QString(), kMbOk | kMbIconWarning);
            m_name->setFocus();
            return;
        }
    }
    name = typed;
    QDialog::accept();
}
