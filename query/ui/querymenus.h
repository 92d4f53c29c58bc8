#pragma once

// The query menus: every standard and custom query placed under the groups
// its GROUP1-3 paths name ("Events | Births" is the group Births inside
// Events), groups merged without regard to case and sorted, the queries of no
// group under "<New/ungrouped queries>" last. A tree is built afresh for each
// menu opening (new and deleted files show at once) and freed afterwards.
//
// Also the group-name check of the Add Group dialog and the sorted list of
// group paths in use. UI thread only.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

struct QueryMenuItem
{
    QString name;
    int source = 1;      // 1 standard, 2 custom
    int commandId = 0;
};

struct QueryMenuGroup
{
    bool ungrouped = false;   // the node of the queries without a group
    QString name;             // empty for the root
    std::vector<QueryMenuItem> items;                        // by name, ignoring case
    std::vector<std::unique_ptr<QueryMenuGroup>> children;   // by name; the ungrouped node last

    // After the items of an equal name (a standard query before a custom one).
    void AddItem(const QString &itemName, int itemSource, int id);
    // The child of that name (ignoring case), made in its sorted place when missing.
    QueryMenuGroup *FindOrAddChild(const QString &childName);
};

// Fills an empty root with every query of the two folders; ids from firstId
// (standard files first, then custom ones), none at or above endId.
void QueryMenuBuildGroups(QueryMenuGroup &root, int firstId = 26501, int endId = 27000);
// Places one query by its group paths (loading it; a query that does not load is left out).
void QueryMenuAddQuery(QueryMenuGroup &root, const QString &name, int source, int id, QueryMenuGroup *ungrouped);
// Appends the node's groups as sub-menus and its items through addItem (id, text
// with "&" doubled), a separator between groups and items and before the ungrouped group.
void QueryMenuFill(const QueryMenuGroup &node, QMenu *menu,
                   const std::function<QAction *(QMenu *menu, int id, const QString &text)> &addItem);
// The item of a command id (children first, depth first); null when none.
const QueryMenuItem *QueryMenuFindItem(const QueryMenuGroup &node, int id);

// The Add Group dialog's check: false with the message for a bad name; the
// tidied path ("a|b" becomes "a | b") otherwise.
bool CheckQueryGroupName(const QString &text, QString *tidied, QString *error);
// Inserts the text in its place (locale order ignoring case) unless an equal entry is there.
void InsertSortedUnique(const QString &text, QStringList &list);
