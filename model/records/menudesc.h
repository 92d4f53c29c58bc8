#pragma once

// CMenuDesc: a plain description of a context menu (items, separators and
// pop-ups) built by the record model without any widget. The UI library turns
// it into a real menu. CFieldComboEntry: one entry of a record's field list.

#include <QList>
#include <QString>

#include <memory>

class CDataNode;

class CMenuDesc
{
public:
    struct Item {
        QString text;
        unsigned command = 0;
        bool enabled = true;
        bool separator = false;
        bool checkable = false;
        bool checked = false;
        std::shared_ptr<CMenuDesc> subMenu;   // set for a pop-up
    };

    Item &AddItem(const QString &text, unsigned command, bool enabled = true);
    void AddSeparator();
    // Appends a pop-up holding a copy of sub; it is enabled when any of its
    // items is (an empty pop-up is greyed).
    Item &AddPopup(const QString &text, const CMenuDesc &sub);

    bool IsEmpty() const { return m_items.isEmpty(); }
    int Count() const { return m_items.size(); }
    const QList<Item> &Items() const { return m_items; }
    const Item &At(int i) const { return m_items.at(i); }
    // The first item with that text (pop-ups included), or null.
    const Item *Find(const QString &text) const;
    // The item with that command anywhere in the tree, or null.
    const Item *FindCommand(unsigned command) const;
    bool AnyEnabled() const;

private:
    QList<Item> m_items;
};

struct CFieldComboEntry {
    QString text;
    CDataNode *node = nullptr;
};
