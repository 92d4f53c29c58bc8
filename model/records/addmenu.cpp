#include "model/records/addmenu.h"

#include "model/tree/datanode.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

namespace AddMenu {

namespace {

constexpr int kFieldTextLimit = 150;
constexpr int kChildPrefixLimit = 100;

QString TypeLabel(const CTypeNode *type)
{
    return type->GetDisplayName();
}

bool IsLink(const CTypeNode *type)
{
    return type->ValueType() == kVtLink || type->ValueType() == kVtPlace;
}

// Which pop-up of a record's menu a schema group of facts fills.
enum class FactGroup { None, Attribute, Event, Other };

// A group is a fact group when it is labelled "Attribute" or "Event" or when its
// members are facts; the members' fact flags choose the pop-up when the label
// does not.
FactGroup ClassifyInclude(const CTypeNode *include, const CTypeNode *firstMember)
{
    const QString label = include->Label();
    if (label == QLatin1String("Attribute"))
        return FactGroup::Attribute;
    if (label == QLatin1String("Event"))
        return FactGroup::Event;
    if (!firstMember->IsFact())
        return FactGroup::None;
    if (firstMember->IsEvent())
        return FactGroup::Event;
    if (firstMember->IsAttribute())
        return FactGroup::Attribute;
    return FactGroup::Other;
}

// Types a user never adds by hand.
bool IsOffered(const CTypeNode *type)
{
    return !type->IsHidden() && !type->IsCustomTag();
}

// The record types' child walk shared by both records: calls visit(type,
// include) for every type in schema order, with the include of a fact group's
// first member, after which the group's other members are passed over.
// Whether a type goes to the extra (LDS) sub-menu: marked itself, or reached
// through an include that carries the mark (the mark is not copied onto the
// include's references).
bool InSubMenu(const CTypeNode *t)
{
    if (t->IsSubMenu())
        return true;
    const CTypeNode *include = t->GetSourceInclude(false);
    return include && include->IsSubMenu();
}

// The pop-up a fact group's members go to: the extra (LDS) sub-menu when its
// include carries the mark, else by the group's kind.
CMenuDesc &GroupPopup(const CTypeNode *include, FactGroup kind, CMenuDesc &lds, CMenuDesc &attribute,
                      CMenuDesc &event, CMenuDesc &misc)
{
    return include->IsSubMenu() ? lds
        : kind == FactGroup::Attribute ? attribute
        : kind == FactGroup::Event     ? event
                                       : misc;
}

// The record menus' common end: a separator and "Properties" when asked.
void AppendProperties(CMenuDesc &menu, bool withProperties)
{
    if (withProperties) {
        menu.AddSeparator();
        menu.AddItem(QStringLiteral("Properties"), kPropertiesCommand);
    }
}

template <typename Visit>
void WalkChildTypes(const CTypeNode *recordType, Visit visit)
{
    for (const CTypeNode *t = recordType ? recordType->FirstChildType() : nullptr; t;) {
        if (t->IsInclude()) {   // an include of an empty group
            t = t->NextSibling();
            continue;
        }
        const CTypeNode *include = t->GetSourceInclude(true);
        if (include) {
            const FactGroup kind = ClassifyInclude(include, t);
            if (kind != FactGroup::None) {
                visit(t, include, kind);
                t = include->GetFirstForeignChild();
                continue;
            }
        }
        const bool skipTwin = visit(t, nullptr, FactGroup::None);
        t = t->NextSibling();
        if (skipTwin && t)
            t = t->NextSibling();
    }
}

void AddGroupMembers(const CDataNode *node, const CTypeNode *first, CMenuDesc &popup)
{
    for (const CTypeNode *m = first; m; m = m->GetNextFromSameInclude()) {
        if (IsOffered(m) && !IsLink(m))
            BuildFactAddMenu(node, m, popup);
    }
}

} // namespace

bool IsTypeFull(const CDataNode *node, const CTypeNode *type)
{
    return type->MaxCount() > 0 && node->CountChildrenOfType(type) >= type->MaxCount();
}

bool AppendAddMenu(const CDataNode *node, const CTypeNode *linkType, CMenuDesc &menu)
{
    const bool full = IsTypeFull(node, linkType);
    const CTypeNode *target = linkType->LinkTarget();
    const QString kind = target ? target->Label() : linkType->Label();
    const QString tail = QStringLiteral(" Record");
    menu.AddItem(QStringLiteral("Add Link to New ") + kind + tail, linkType->GetCommandId(node), !full);
    menu.AddItem(QStringLiteral("Link to Existing ") + kind + tail, linkType->GetCommandId(nullptr), !full);
    const CTypeNode *twin = linkType->InlineTwin();
    if (!twin)
        return false;
    if (IsOffered(twin))
        BuildFactAddMenu(node, twin, menu);
    return true;
}

void BuildFactAddMenu(const CDataNode *node, const CTypeNode *factType, CMenuDesc &popup)
{
    popup.AddItem(QStringLiteral("Add ") + TypeLabel(factType), factType->GetCommandId(nullptr),
                  !IsTypeFull(node, factType));
}

void BuildFlagMenu(const CDataNode *record, const CTypeNode *flagsType, CMenuDesc &popup)
{
    const CDataNode *flags = record->FindChild(TypeId::Flags);
    for (const CTypeNode *f = flagsType->FirstChildType(); f; f = f->NextSibling()) {
        if (f->IsInclude() || f->IsHidden() || f->ValueType() != kVtFlag)
            continue;
        CMenuDesc::Item &item = popup.AddItem(TypeLabel(f), f->GetCommandId(nullptr));
        item.checkable = true;
        item.checked = flags && flags->FindChild(f->TypeId()) != nullptr;
    }
}

void AddFieldComboEntries(QList<CFieldComboEntry> &entries, int typeId, const QString &prefix,
                          const CDataNode *node)
{
    const int count = node->CountChildren(typeId);
    int n = 0;
    for (CDataNode *c = node->FindChild(typeId); c; c = node->FindChild(typeId, c)) {
        const CTypeNode *type = c->GetFieldType();
        QString text = prefix + (type ? TypeLabel(type) : QString()).left(kFieldTextLimit);
        ++n;
        if (count > 1)
            text += QStringLiteral(" [%1]").arg(n);
        entries.append({text, c});
    }
}

void FillFieldCombo(const CDataNode *record, QList<CFieldComboEntry> &entries)
{
    QList<int> done;
    for (const CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        const CTypeNode *type = c->GetFieldType();
        if (!type || !IsOffered(type) || done.contains(c->GetTypeId()))
            continue;
        done.append(c->GetTypeId());
        AddFieldComboEntries(entries, c->GetTypeId(), QString(), record);
    }
}

} // namespace AddMenu

using namespace AddMenu;

void CIndRec::BuildAddMenu(CMenuDesc &menu, bool withProperties) const
{
    CMenuDesc famc, fams, attribute, event, flags, misc, source, note, lds;
    WalkChildTypes(GetFieldType(), [&](const CTypeNode *t, const CTypeNode *include, FactGroup kind) {
        if (include) {
            AddGroupMembers(this, t, GroupPopup(include, kind, lds, attribute, event, misc));
            return false;
        }
        if (t->TypeId() == TypeId::Flags) {
            BuildFlagMenu(this, t, flags);
            return false;
        }
        if (t->IsRecordFlag()) {
            if (!t->IsHidden())
                BuildFactAddMenu(this, t, flags);
            return false;
        }
        if (!IsOffered(t))
            return false;
        CMenuDesc &other = InSubMenu(t) ? lds : misc;
        if (IsLink(t)) {
            CMenuDesc &popup = t->TypeId() == TypeId::FAMC ? famc
                : t->TypeId() == TypeId::FAMS              ? fams
                : t->TypeId() == TypeId::SOUR              ? source
                : t->TypeId() == TypeId::NOTE              ? note
                                                           : other;
            return AppendAddMenu(this, t, popup);
        }
        if (t->TypeId() == TypeId::NAME || t->TypeId() == TypeId::SEX) {
            menu.AddItem(TypeLabel(t), t->GetCommandId(nullptr), !IsTypeFull(this, t));
            return false;
        }
        BuildFactAddMenu(this, t, other);
        return false;
    });
    if (!lds.IsEmpty())
        misc.AddPopup(QStringLiteral("LDS"), lds);
    menu.AddPopup(QStringLiteral("Add Family (as Child)"), famc);
    menu.AddPopup(QStringLiteral("Add Family (as Spouse)"), fams);
    menu.AddPopup(QStringLiteral("Add Attribute"), attribute);
    menu.AddPopup(QStringLiteral("Add Event"), event);
    menu.AddPopup(QStringLiteral("Set Flag"), flags);
    menu.AddPopup(QStringLiteral("Add Miscellaneous"), misc);
    menu.AddPopup(QStringLiteral("Add Source"), source);
    menu.AddPopup(QStringLiteral("Add Note"), note);
    AppendProperties(menu, withProperties);
}

void CFamRec::BuildAddMenu(CMenuDesc &menu, bool withProperties) const
{
    CMenuDesc husband, wife, child, attribute, event, misc, source, note, lds;
    WalkChildTypes(GetFieldType(), [&](const CTypeNode *t, const CTypeNode *include, FactGroup kind) {
        if (include) {
            AddGroupMembers(this, t, GroupPopup(include, kind, lds, attribute, event, misc));
            return false;
        }
        if (!IsOffered(t))
            return false;
        CMenuDesc &other = InSubMenu(t) ? lds : misc;
        if (IsLink(t)) {
            CMenuDesc &popup = t->TypeId() == TypeId::CHIL ? child
                : t->TypeId() == TypeId::HUSB              ? husband
                : t->TypeId() == TypeId::WIFE              ? wife
                : t->TypeId() == TypeId::NOTE              ? note
                : t->TypeId() == TypeId::SOUR              ? source
                                                           : other;
            return AppendAddMenu(this, t, popup);
        }
        BuildFactAddMenu(this, t, other);
        return false;
    });
    if (!lds.IsEmpty())
        misc.AddPopup(QStringLiteral("LDS"), lds);
    menu.AddPopup(QStringLiteral("Add Husband"), husband);
    menu.AddPopup(QStringLiteral("Add Wife"), wife);
    menu.AddPopup(QStringLiteral("Add Child"), child);
    menu.AddPopup(QStringLiteral("Add Attribute"), attribute);
    menu.AddPopup(QStringLiteral("Add Event"), event);
    menu.AddPopup(QStringLiteral("Add Miscellaneous"), misc);
    menu.AddPopup(QStringLiteral("Add Source"), source);
    menu.AddPopup(QStringLiteral("Add Note"), note);
    AppendProperties(menu, withProperties);
}

void CFamRec::FillFieldCombo(QList<CFieldComboEntry> &entries) const
{
    AddMenu::FillFieldCombo(this, entries);
    for (const CIndRec *child : GetChildren()) {
        if (!child)
            continue;
        // Cut the name, not the prefix, so the list still reads "Child (...): ".
        const QString head = QStringLiteral("Child (");
        const QString tail = QStringLiteral("): ");
        const QString name = child->CopyName().left(kChildPrefixLimit - head.size() - tail.size());
        const QString prefix = head + name + tail;
        for (int typeId : {int(TypeId::NAME), int(TypeId::BIRT), int(TypeId::ADOP)})
            AddFieldComboEntries(entries, typeId, prefix, child);
    }
}
