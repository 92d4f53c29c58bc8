#include "model/records/menudesc.h"

CMenuDesc::Item &CMenuDesc::AddItem(const QString &text, unsigned command, bool enabled)
{
    Item item;
    item.text = text;
    item.command = command;
    item.enabled = enabled;
    m_items.append(item);
    return m_items.last();
}

void CMenuDesc::AddSeparator()
{
    Item item;
    item.separator = true;
    item.enabled = false;
    m_items.append(item);
}

CMenuDesc::Item &CMenuDesc::AddPopup(const QString &text, const CMenuDesc &sub)
{
    Item item;
    item.text = text;
    item.subMenu = std::make_shared<CMenuDesc>(sub);
    item.enabled = sub.AnyEnabled();
    m_items.append(item);
    return m_items.last();
}

const CMenuDesc::Item *CMenuDesc::Find(const QString &text) const
{
    for (const Item &item : m_items) {
        if (!item.separator && item.text == text)
            return &item;
    }
    return nullptr;
}

const CMenuDesc::Item *CMenuDesc::FindCommand(unsigned command) const
{
    for (const Item &item : m_items) {
        if (item.subMenu) {
            if (const Item *found = item.subMenu->FindCommand(command))
                return found;
        } else if (!item.separator && item.command == command) {
            return &item;
        }
    }
    return nullptr;
}

bool CMenuDesc::AnyEnabled() const
{
    for (const Item &item : m_items) {
        if (!item.separator && item.enabled)
            return true;
    }
    return false;
}
