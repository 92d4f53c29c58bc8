// Every example of the script API's help pages (the "> " lines of
// data/help/plugins/api_pages.txt, which the program ships as its Lindorel
// API help) runs as written, on the small family: a page's examples run in
// order in a fresh state, after a prologue that names what they talk about
// (person, family, the fact f, ...). An example that the API refuses (an
// argument the help calls optional given as nil, a word the help offers) fails
// here with the page and the error.

#include "plugins_fixture.h"

#include "plugins/api/scriptapi.h"

#include "core/startup.h"

#include <QFile>
#include <QRegularExpression>

#include <lua.hpp>

namespace PluginTest {

namespace {

struct HelpExamplePage
{
    QString name;        // "function qkGetItemText", "date SetRange", ...
    QStringList lines;   // its examples in order
};

QList<HelpExamplePage> ReadHelpExamplePages()
{
    QList<HelpExamplePage> pages;
    QFile file(QStringLiteral(LINDOREL_SOURCE_DIR "/data/help/plugins/api_pages.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return pages;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("== ")))
            pages.append(HelpExamplePage{line.mid(3).trimmed(), {}});
        else if (line.startsWith(QLatin1String("> ")) && !pages.isEmpty())
            pages.last().lines.append(line.mid(2));
    }
    return pages;
}

// What the examples talk about, on the small family: John Smith (with his
// birth, death and family), his source, dates, ages, rich texts and sections,
// the values a result-set example outputs and a settings file.
const char kExamplePrologue[] = R"lua(
person = qkNewItemPtr(); person:MoveToFirstRecord("INDI")
family = qkNewItemPtr(); family:MoveToFirstRecord("FAM")
source = qkNewItemPtr(); source:MoveToFirstRecord("SOUR")
src, otherSource = source:Clone(), source:Clone()
birth = qkGetItemPtr(person, "~BIRT"); death = qkGetItemPtr(person, "~DEAT")
fact = birth:Clone(); date = qkGetItemPtr(person, "~BIRT.DATE")
f, p, q, c, up, rec = birth:Clone(), person:Clone(), person:Clone(), qkNewItemPtr(), qkNewItemPtr(), qkNewItemPtr()
key = "NOTE2"; ref = "~BIRT.DATE"; title = "A title"; word = "apple"; line = "text"; name = "Anne"
text = "1 JAN 1900"; lines = {"a", "b"}; n = 0; runs = 0; dlgHandle = 0
names = {"John", "Mary"}; people = {person:Clone(), person:Clone()}
dp = qkNewDatePt(1850, 6, 1); d = qkNewDate(1850); a = qkNewAge(); b = qkNewAge()
rt = qkNewRichText("<b>Note</b>"); root = qkNewSection(); s = root:NewChildSection()
)lua";

// Records the examples that change data work on, made only for the pages
// that name them (a change made first would refuse qkInitialise).
const char kExampleRecords[] = R"lua(
bapm = qkCreateItem("BAPM", person)
note = qkCreateItem("NOTE2", person); qkSetValueAsText(note, "Type: letter")
media = qkCreateItem("OBJE")
)lua";

// The methods' pages name their objects a, b, birth and death too.
QByteArray KindPrologue(const QString &page)
{
    if (page.startsWith(QLatin1String("datepoint ")))
        return "a, b = qkNewDatePt(1850, 6, 1), qkNewDatePt(1851)\n";
    if (page.startsWith(QLatin1String("date ")))
        return "a, b = qkNewDate(1850), qkNewDate(1851)\nbirth, death = qkNewDate(1850), qkNewDate(1910)\n";
    return QByteArray();
}

// Runs the chunk in the plugin's state; empty when it ran, else its error.
QString RunExampleChunk(CQkPlugin &plugin, const QByteArray &chunk, const char *name)
{
    lua_State *L = plugin.state;
    lua_settop(L, 0);
    if (luaL_loadbuffer(L, chunk.constData(), size_t(chunk.size()), name) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const QString error = QString::fromUtf8(lua_tostring(L, -1));
        lua_settop(L, 0);
        return error.isEmpty() ? QStringLiteral("(error)") : error;
    }
    return QString();
}

} // namespace

class ScriptHelpExamplesTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ASSERT_TRUE(m_temp.isValid());
    }
    QTemporaryDir m_temp;
};

TEST_F(ScriptHelpExamplesTest, EveryExampleRunsAsWritten)
{
    const QList<HelpExamplePage> pages = ReadHelpExamplePages();
    ASSERT_GT(pages.size(), 100);
    // Message boxes answer Yes (then OK); files the examples name go to a
    // temporary folder.
    CUtMessageScript messages;
    messages.SetResponder([](const QString &, const QString &, int flags) { return (flags & 0xF) == kMbYesNo ? kIdYes : kIdOk; });
    for (const HelpExamplePage &page : pages) {
        if (page.lines.isEmpty())
            continue;
        SCOPED_TRACE(page.name.toStdString());
        // Each page as a plugin run of its own: no changes before it.
        ResetScriptEditCount();
        CQkPlugin plugin;
        ASSERT_TRUE(plugin.InitLuaState());
        plugin.readOnly = false;
        plugin.encoding = CQkPlugin::kUtf8;
        QString body = page.lines.join(u'\n');
        QByteArray prologue = QByteArray(kExamplePrologue) + KindPrologue(page.name);
        if (body.contains(QRegularExpression(QStringLiteral("\\b(bapm|note|media)\\b"))))
            prologue += kExampleRecords;
        prologue += "file = \"" + m_temp.filePath(QStringLiteral("plugin.ini")).toUtf8() + "\"\n";
        ASSERT_EQ(RunExampleChunk(plugin, prologue, "=prologue"), QString());
        body.replace(QRegularExpression(QStringLiteral("\"/(tmp|home/me)/")), u'"' + m_temp.path() + u'/');
        // A page's example may leave the page early ("return"): a function.
        const QByteArray chunk = "(function()\n" + body.toUtf8() + "\nend)()";
        EXPECT_EQ(RunExampleChunk(plugin, chunk, "=example"), QString()) << body.toStdString();
        plugin.CloseState();
    }
    ResetScriptEditCount();
    CUndoLog::Clear();
}

} // namespace PluginTest
