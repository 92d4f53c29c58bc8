// The plugins help pages are written beside the API table
// (data/help/plugins/api_pages.txt): every registered function and method has
// its page with a description, what it returns and an example.

#include "plugins/api/scriptapi.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct HelpPage
{
    QString description;
    int arguments = 0;
    bool returns = false;
    bool example = false;
};

QHash<QString, HelpPage> ReadHelpPages()
{
    QHash<QString, HelpPage> pages;
    QFile file(QStringLiteral(LINDOREL_SOURCE_DIR "/data/help/plugins/api_pages.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return pages;
    QString current;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1String("== "))) {
            current = line.mid(3).trimmed();
            pages.insert(current, HelpPage());
        } else if (!current.isEmpty()) {
            HelpPage &page = pages[current];
            if (line.startsWith(QLatin1String("@ ")))
                ++page.arguments;
            else if (line.startsWith(QLatin1String("= ")))
                page.returns = true;
            else if (line.startsWith(QLatin1String("> ")))
                page.example = true;
            else
                page.description += line;
        }
    }
    return pages;
}

} // namespace

TEST(PluginHelpPages, EveryNameHasADescriptionAndAnExample)
{
    const QHash<QString, HelpPage> pages = ReadHelpPages();
    ASSERT_FALSE(pages.isEmpty());
    const struct
    {
        const ScriptFunctionEntry *entries;
        const char *kind;
    } tables[] = {
        {ScriptFunctionTable(), "function"},
        {ScriptMethodTable(kScriptItemKind), "item pointer"},
        {ScriptMethodTable(kScriptDateKind), "date"},
        {ScriptMethodTable(kScriptDatePointKind), "datepoint"},
        {ScriptMethodTable(kScriptAgeKind), "age"},
        {ScriptMethodTable(kScriptRichTextKind), "rich text"},
        {ScriptMethodTable(kScriptSectionKind), "section"},
    };
    for (const auto &table : tables) {
        for (const ScriptFunctionEntry *entry = table.entries; entry->name; ++entry) {
            const QString key = QLatin1String(table.kind) + u' ' + QLatin1String(entry->name);
            ASSERT_TRUE(pages.contains(key)) << key.toStdString();
            const HelpPage &page = pages.value(key);
            EXPECT_GE(page.description.size(), 10) << key.toStdString();
            EXPECT_TRUE(page.example) << key.toStdString();
        }
    }
    // Functions that take arguments name them.
    EXPECT_EQ(pages.value(QStringLiteral("function qkGetItemText")).arguments, 2);
    EXPECT_TRUE(pages.value(QStringLiteral("function qkGetItemText")).returns);
    EXPECT_EQ(pages.value(QStringLiteral("function qkNewItemPtr")).arguments, 0);
}
