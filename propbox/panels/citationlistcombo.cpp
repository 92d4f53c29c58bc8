#include "propbox/panels/citationlistcombo.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

namespace {

constexpr int kChooserIndividual = 3069;
constexpr int kChooserFamily = 3055;
constexpr int kChooserFamilyNote = 3085;
constexpr int kChooserCitation = 3115;
constexpr int kChooserSourceNote = 3116;
constexpr int kChooserWitnessLink = 3157;
constexpr int kChooserWitnessName = 3158;
constexpr int kChooserWitnessRole = 3111;
constexpr int kChooserLabelSize = 500;

bool ChooserIsCited(const CDataNode *node)
{
    return node->FindChild(kChooserCitation) || node->FindChild(kChooserSourceNote);
}

bool ChooserTypeNotCitable(const CDataNode *node)
{
    const CTypeNode *type = node->GetFieldType();
    return type && type->CannotBeCited();
}

CDataNode *ChooserRecordOf(CDataNode *node)
{
    return node->IsRecord() ? node : node->GetOwnerRecord();
}

void ChooserAddTree(std::vector<CDataNode *> &out, CDataNode *node, bool insideNotCitable)
{
    if (node->IsDeleted())
        return;
    if (ChooserIsCited(node) || (!insideNotCitable && node->CanHoldCitations()))
        out.push_back(node);
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling())
        ChooserAddTree(out, c, insideNotCitable || ChooserTypeNotCitable(c));
}

QString ChooserName(const CIndRec *person)
{
    return person ? person->CopyName(kChooserLabelSize) : QString();
}

// R0 is one of the partners of family R.
bool ChooserIsPartner(const CDataNode *family, const CDataNode *person)
{
    auto *fam = dynamic_cast<const CFamRec *>(family);
    if (!fam)
        return false;
    CIndRec *husband = nullptr;
    CIndRec *wife = nullptr;
    fam->GetPartners(&husband, &wife);
    return person && (husband == person || wife == person);
}

} // namespace

CCitationListCombo::CCitationListCombo(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("sourcesFor"));
    setMaxVisibleItems(16);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
    connect(this, &QComboBox::activated, this, [this](int index) {
        CDataNode *record = recordForFill ? recordForFill() : nullptr;
        if (Pick(record, index) && fieldPicked)
            fieldPicked();
    });
}

QString CCitationListCombo::GetFieldLabel(CDataNode *record, CDataNode *node)
{
    if (!record || !node)
        return QString();
    CDataNode *owner = ChooserRecordOf(node);
    QString text;
    if (owner && owner != record) {
        auto *self = dynamic_cast<CIndRec *>(record);
        auto *ownerPerson = dynamic_cast<CIndRec *>(owner);
        bool spouse = false;
        if (self && ownerPerson) {
            for (CFamRec *f = ownerPerson->GetNextSpouseFamily(); f && !spouse;
                 f = ownerPerson->GetNextSpouseFamily(f))
                spouse = ownerPerson->GetSpouseInFamily(f) == self;
        }
        if (spouse) {
            text = QStringLiteral("Spouse (") + ChooserName(ownerPerson) + QStringLiteral("): ");
        } else if (self && owner->GetTypeId() == kChooserFamily && ChooserIsPartner(owner, self)) {
            CIndRec *partner = self->GetSpouseInFamily(static_cast<CFamRec *>(owner));
            text = QStringLiteral("Marr. (") + (partner ? ChooserName(partner) : QStringLiteral("<no spouse>"))
                   + QStringLiteral("): ");
        } else {
            QString display;
            owner->GetDisplayText(display, 0);
            text = (display.isEmpty() ? QStringLiteral("<no text>") : display) + QStringLiteral(": ");
        }
    }
    const int typeId = node->GetTypeId();
    const bool witness = typeId == kChooserWitnessLink || typeId == kChooserWitnessName;
    CDataNode *field = witness && node->GetParent() ? node->GetParent() : node;
    if (field->IsRecord()) {
        text += QStringLiteral("<whole record>");
    } else {
        const QString path = field->GetLabelPath(kChooserLabelSize);
        if (path.isEmpty()) {
            text = QStringLiteral("<unlabelled>");
        } else {
            text += path;
            const int index = field->GetSiblingIndex();
            if (index > 0)
                text += u'[' + QString::number(index + 1) + u']';
        }
    }
    if (witness) {
        QString role;
        if (CDataNode *r = node->FindChild(kChooserWitnessRole))
            r->GetText(role);
        text += QStringLiteral(" - ") + (role.isEmpty() ? QStringLiteral("<witness>") : role) + QStringLiteral(": ");
        if (typeId == kChooserWitnessLink) {
            auto *person = dynamic_cast<CIndRec *>(node->GetLinkedRecord());
            if (!person) {
                text += QStringLiteral("(blank)");
            } else {
                QString name = person->GetDisplayName(DisplayNameOptions());
                text += name.isEmpty() ? QStringLiteral("(no name)") : name;
                if (node->GetOwnerRecord() == person)
                    text += QStringLiteral(" (principal)");
            }
        } else {
            QString name;
            node->GetText(name);
            text += name + QStringLiteral(" (name only)");
        }
    }
    if (ChooserIsCited(node))
        text += u'*';
    return text;
}

std::vector<CDataNode *> CCitationListCombo::ListFields(CDataNode *record)
{
    std::vector<CDataNode *> out;
    if (!record || ChooserTypeNotCitable(record))
        return out;
    ChooserAddTree(out, record, false);
    auto *person = dynamic_cast<CIndRec *>(record);
    if (!person || record->GetTypeId() != kChooserIndividual)
        return out;
    for (CFamRec *family = person->GetNextSpouseFamily(); family; family = person->GetNextSpouseFamily(family)) {
        if (CIndRec *partner = person->GetSpouseInFamily(family))
            ChooserAddTree(out, partner, false);
        for (CDataNode *c = family->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetTypeId() == kChooserFamilyNote && !c->IsDeleted())
                out.push_back(c);
        // The family's facts in schema order, each followed by its fields.
        const CTypeNode *familyType = family->GetFieldType();
        for (const CTypeNode *t = familyType ? familyType->FirstChildType() : nullptr; t; t = t->NextSibling()) {
            if (!t->Target()->IsFact())
                continue;
            const int factTypeId = t->Target()->TypeId();
            for (CDataNode *c = family->GetFirstChild(); c; c = c->GetNextSibling()) {
                if (c->GetTypeId() != factTypeId || c->IsDeleted())
                    continue;
                out.push_back(c);
                for (CDataNode *sub = c->GetFirstChild(); sub; sub = sub->GetNextSibling())
                    ChooserAddTree(out, sub, ChooserTypeNotCitable(sub));
            }
        }
    }
    return out;
}

void CCitationListCombo::Fill(CDataNode *record)
{
    clear();
    if (!record)
        return;
    int currentIndex = -1;
    for (CDataNode *node : ListFields(record)) {
        const QString label = GetFieldLabel(record, node);
        if (label.isEmpty())
            continue;
        if (node == m_current)
            currentIndex = count();
        addItem(label, QVariant::fromValue(static_cast<void *>(node)));
    }
    if (m_current && currentIndex < 0) {
        const QString label = GetFieldLabel(record, m_current);
        if (!label.isEmpty()) {
            currentIndex = count();
            addItem(label, QVariant::fromValue(static_cast<void *>(m_current)));
        }
    }
    setCurrentIndex(currentIndex);
}

void CCitationListCombo::Reset()
{
    clear();
    m_current = nullptr;
    m_text.clear();
    ShowText();
}

void CCitationListCombo::SetCurrent(CDataNode *record, CDataNode *node, bool force)
{
    const QString label = GetFieldLabel(record, node);
    if (label.isEmpty()) {
        Reset();
        return;
    }
    if (force || node != m_current || label != m_text) {
        m_text = label;
        m_current = node;
        ShowText();
    }
}

void CCitationListCombo::SetText(const QString &text)
{
    if (text.isEmpty()) {
        Reset();
        return;
    }
    m_current = nullptr;
    m_text = text;
    ShowText();
}

CDataNode *CCitationListCombo::ItemNode(int index) const
{
    return index >= 0 && index < count() ? static_cast<CDataNode *>(itemData(index).value<void *>()) : nullptr;
}

bool CCitationListCombo::Pick(CDataNode *record, int index)
{
    CDataNode *node = ItemNode(index);
    if (!record || !node) {
        Reset();
        return true;
    }
    if (node == m_current) {
        ShowText();
        return false;
    }
    m_current = node;
    m_text = GetFieldLabel(record, node);
    if (m_text.isEmpty())
        m_current = nullptr;
    ShowText();
    return true;
}

void CCitationListCombo::showPopup()
{
    Fill(recordForFill ? recordForFill() : nullptr);
    QComboBox::showPopup();
}

void CCitationListCombo::ShowText()
{
    // Closed, the box shows the label alone (a one-item list).
    clear();
    if (!m_text.isEmpty()) {
        addItem(m_text, QVariant::fromValue(static_cast<void *>(m_current)));
        setCurrentIndex(0);
    }
    setToolTip(m_text);
}
