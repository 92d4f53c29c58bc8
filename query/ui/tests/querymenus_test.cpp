// The query menus' group tree over hand-written query files: "|" nesting,
// groups merged without regard to case, the ungrouped node last after a
// separator, ampersands kept, ids by listing place; and the Add Group check.

#include "query/ui/querymenus.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "query/qkquery.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

namespace {

class QueryMenusTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(standard.path()));
        SetQueryFolders(QDir(standard.path()).filePath(QStringLiteral("std")),
                        QDir(custom.path()).filePath(QStringLiteral("cus")));
        QDir().mkpath(GetQueryFolder(false));
        QDir().mkpath(GetQueryFolder(true));
    }
    static void Write(bool isCustom, const QString &name, const QStringList &groups)
    {
        QByteArray text = "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n";
        for (int i = 0; i < groups.size(); ++i)
            if (!groups[i].isEmpty())
                text += "GROUP" + QByteArray::number(i + 1) + "=\"" + groups[i].toUtf8() + "\"\r\n";
        text += "TAG=\"Name\",\"INDI.NAME\"\r\n";
        QFile f(QDir(GetQueryFolder(isCustom)).filePath(name + QStringLiteral(".qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QStringList Names(const QueryMenuGroup &node)
    {
        QStringList out;
        for (const auto &c : node.children)
            out << c->name;
        return out;
    }
    static QStringList Items(const QueryMenuGroup &node)
    {
        QStringList out;
        for (const auto &i : node.items)
            out << i.name + (i.source == 2 ? QStringLiteral(" (custom)") : QString());
        return out;
    }

    QTemporaryDir standard;
    QTemporaryDir custom;
};

TEST_F(QueryMenusTest, GroupsNestMergeAndSortWithTheUngroupedLast)
{
    Write(false, QStringLiteral("Births"), {QStringLiteral("Events | Births"), QStringLiteral("Events")});
    Write(true, QStringLiteral("Deaths"), {QStringLiteral("events|Deaths")});   // custom: listed after the standard ones
    Write(false, QStringLiteral("Places & Parishes"), {QStringLiteral("Places")});
    Write(false, QStringLiteral("Loose"), {});
    Write(true, QStringLiteral("Births"), {QStringLiteral("EVENTS | births")});
    Write(true, QStringLiteral("Mine"), {});
    Write(true, QStringLiteral("Root level"), {QStringLiteral(" | ")});

    QueryMenuGroup root;
    QueryMenuBuildGroups(root);
    EXPECT_EQ(Names(root), (QStringList{"Events", "Places", "<New/ungrouped queries>"}));
    EXPECT_EQ(Items(root), QStringList{"Root level (custom)"});
    const QueryMenuGroup &events = *root.children[0];
    // "Events" as met first; "events" and "EVENTS" go into it.
    EXPECT_EQ(Names(events), (QStringList{"Births", "Deaths"}));
    EXPECT_EQ(Items(events), QStringList{"Births"});
    // A standard query before a custom one of the same name.
    EXPECT_EQ(Items(*events.children[0]), (QStringList{"Births", "Births (custom)"}));
    EXPECT_EQ(Items(*root.children[2]), (QStringList{"Loose", "Mine (custom)"}));
    EXPECT_TRUE(root.children[2]->ungrouped);

    // Ids follow the listing: standard files first, then custom ones.
    QStringList standardNames;
    ListQueryFiles(standardNames, false, false, false);
    const int loose = 26501 + int(standardNames.indexOf(QStringLiteral("Loose")));
    const QueryMenuItem *item = QueryMenuFindItem(root, loose);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, QStringLiteral("Loose"));
    EXPECT_EQ(item->source, 1);
    EXPECT_EQ(QueryMenuFindItem(root, 26999), nullptr);

    // The menu: popups, a separator before the ungrouped one, "&" doubled.
    QMenu menu;
    QueryMenuFill(root, &menu, [](QMenu *into, int id, const QString &text) {
        QAction *a = into->addAction(text);
        a->setData(id);
        return a;
    });
    QStringList shown;
    for (QAction *a : menu.actions())
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(shown, (QStringList{"Events", "Places", "-", "<New/ungrouped queries>", "-", "Root level"}));
    QMenu *places = menu.actions()[1]->menu();
    ASSERT_NE(places, nullptr);
    EXPECT_EQ(places->actions().first()->text(), QStringLiteral("Places && Parishes"));
}

TEST_F(QueryMenusTest, NoUngroupedNodeWithoutUngroupedQueries)
{
    Write(false, QStringLiteral("Only"), {QStringLiteral("Group")});
    QueryMenuGroup root;
    QueryMenuBuildGroups(root);
    EXPECT_EQ(Names(root), QStringList{"Group"});
}

TEST_F(QueryMenusTest, AddGroupCheckTidiesOrRefuses)
{
    const struct
    {
        const char *text;
        bool ok;
        const char *result;   // tidied text, or the message
    } cases[] = {
        {"Events", true, "Events"},
        {"a|b", true, "a | b"},
        {"|Events||Births|", true, "Events | Births"},
        {"Events |  Births ", true, "Events | Births"},
        {"", false, "No value supplied"},
        {".hidden", false, "Group name may not begin with a ."},
        {"a/b", false, "Group name may not contain any of the characters \\/:*?\"<>"},
        {"what?", false, "Group name may not contain any of the characters \\/:*?\"<>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString tidied, error;
        EXPECT_EQ(CheckQueryGroupName(QString::fromUtf8(c.text), &tidied, &error), c.ok);
        EXPECT_EQ(c.ok ? tidied : error, QString::fromUtf8(c.result));
    }
    QStringList list;
    for (const char *g : {"Places", "events", "Events", "Births", "places | towns"})
        InsertSortedUnique(QString::fromUtf8(g), list);
    EXPECT_EQ(list, (QStringList{"Births", "events", "Places", "places | towns"}));
}

} // namespace
