#include "query/ui/querymenus.h"

#include "query/qkquery.h"

#include <QAction>
#include <QMenu>

namespace {

QString QmDoubleAmp(QString text)
{
    return text.replace(QLatin1String("&"), QLatin1String("&&"));
}

int QmCompare(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// The names of a path split at "|" (a backslash makes the next character plain).
QStringList QmSplitPath(const QString &path)
{
    QStringList names;
    QString current;
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == u'\\' && i + 1 < path.size()) {
            current += path[++i];
        } else if (c == u'|') {
            names.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    names.append(current);
    return names;
}

} // namespace

void QueryMenuGroup::AddItem(const QString &itemName, int itemSource, int id)
{
    auto at = items.begin();
    while (at != items.end() && QmCompare(at->name, itemName) <= 0)
        ++at;
    items.insert(at, QueryMenuItem{itemName, itemSource, id});
}

QueryMenuGroup *QueryMenuGroup::FindOrAddChild(const QString &childName)
{
    auto at = children.begin();
    for (; at != children.end(); ++at) {
        if ((*at)->ungrouped)
            break;
        const int c = QmCompare((*at)->name, childName);
        if (c == 0)
            return at->get();
        if (c > 0)
            break;
    }
    auto child = std::make_unique<QueryMenuGroup>();
    child->name = childName;
    return children.insert(at, std::move(child))->get();
}

void QueryMenuAddQuery(QueryMenuGroup &root, const QString &name, int source, int id, QueryMenuGroup *ungrouped)
{
    CQkQuery query;
    QString error;
    if (!query.Load(name, source == 2, error))
        return;
    bool grouped = false;
    for (const QString &path : query.group) {
        if (path.isEmpty())
            continue;
        grouped = true;
        QueryMenuGroup *node = &root;
        for (const QString &part : QmSplitPath(path)) {
            const QString trimmed = part.trimmed();
            if (!trimmed.isEmpty())
                node = node->FindOrAddChild(trimmed);
        }
        node->AddItem(name, source, id);
    }
    if (!grouped && ungrouped)
        ungrouped->AddItem(name, source, id);
}

void QueryMenuBuildGroups(QueryMenuGroup &root, int firstId, int endId)
{
    auto ungrouped = std::make_unique<QueryMenuGroup>();
    ungrouped->ungrouped = true;
    int id = firstId;
    for (int source : {1, 2}) {
        if (GetQueryFolder(source == 2).isEmpty())
            continue;
        QStringList names;
        ListQueryFiles(names, source == 2, false, false);
        for (const QString &name : names) {
            if (id >= endId)
                break;
            QueryMenuAddQuery(root, name, source, id++, ungrouped.get());
        }
    }
    if (!ungrouped->items.empty()) {
        ungrouped->name = QStringLiteral("<New/ungrouped queries>");
        root.children.push_back(std::move(ungrouped));
    }
}

void QueryMenuFill(const QueryMenuGroup &node, QMenu *menu,
                   const std::function<QAction *(QMenu *menu, int id, const QString &text)> &addItem)
{
    int popups = 0;
    for (const auto &child : node.children) {
        if (child->name.isEmpty())
            continue;
        if (child->ungrouped && popups > 0)
            menu->addSeparator();
        QMenu *sub = menu->addMenu(QmDoubleAmp(child->name));
        QueryMenuFill(*child, sub, addItem);
        ++popups;
    }
    if (popups > 0 && !node.items.empty())
        menu->addSeparator();
    for (const QueryMenuItem &item : node.items)
        addItem(menu, item.commandId, QmDoubleAmp(item.name));
}

const QueryMenuItem *QueryMenuFindItem(const QueryMenuGroup &node, int id)
{
    for (const auto &child : node.children)
        if (const QueryMenuItem *found = QueryMenuFindItem(*child, id))
            return found;
    for (const QueryMenuItem &item : node.items)
        if (item.commandId == id)
            return &item;
    return nullptr;
}

bool CheckQueryGroupName(const QString &text, QString *tidied, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (text.isEmpty())
        return fail(QStringLiteral("No value supplied"));
    static const QString bad = QStringLiteral("\\/:*?\"<>");
    for (QChar c : bad)
        if (text.contains(c))
            return fail(QStringLiteral("Group name may not contain any of the characters ") + bad);
    if (text.startsWith(u'.'))
        return fail(QStringLiteral("Group name may not begin with a ."));
    if (!text.contains(u'|')) {
        if (tidied)
            *tidied = text;
        return true;
    }
    QStringList names;
    for (const QString &part : QmSplitPath(text))
        if (!part.isEmpty())
            names.append(part.trimmed());
    if (tidied)
        *tidied = names.join(QStringLiteral(" | "));
    return true;
}

void InsertSortedUnique(const QString &text, QStringList &list)
{
    for (int i = 0; i < list.size(); ++i) {
        const int c = QString::localeAwareCompare(list[i].toLower(), text.toLower());
        if (c == 0)
            return;
        if (c > 0) {
            list.insert(i, text);
            return;
        }
    }
    list.append(text);
}
