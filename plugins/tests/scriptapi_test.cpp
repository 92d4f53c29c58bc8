// The script API frame: registration of the kinds and functions, error texts,
// string encodings and object life.

#include "plugins_fixture.h"

#include "plugins/api/scriptapi.h"

#include "richtext/richtext.h"

#include <lua.hpp>

namespace PluginTest {

namespace {

// Runs a chunk in a plugin's state; returns the error text (empty on success)
// and leaves the chunk's first result in *result as text.
QString RunInState(CQkPlugin &plugin, const QByteArray &chunk, QByteArray *result = nullptr)
{
    lua_State *L = plugin.state;
    lua_settop(L, 0);
    if (luaL_loadstring(L, chunk.constData()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        const QString error = QString::fromUtf8(lua_tostring(L, -1));
        lua_settop(L, 0);
        return error;
    }
    if (result) {
        size_t n = 0;
        const char *s = lua_tolstring(L, -1, &n);
        *result = s ? QByteArray(s, qsizetype(n)) : QByteArray("<nil>");
    }
    lua_settop(L, 0);
    return QString();
}

} // namespace

class ScriptApiTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ASSERT_TRUE(m_plugin.InitLuaState());
        m_plugin.readOnly = false;
    }
    CQkPlugin m_plugin;
};

TEST_F(ScriptApiTest, KindsAndFunctionsAreRegistered)
{
    QByteArray out;
    EXPECT_EQ(RunInState(m_plugin,
                         "local p = qkNewItemPtr()\n"
                         "local mt = getmetatable(p)\n"
                         "assert(mt.__index == mt)\n"
                         "for _, m in ipairs({'MoveToFirstRecord','MoveNext','IsNull','IsNotNull','SetNull','IsSame','Clone'}) do\n"
                         "  assert(type(mt[m]) == 'function', m)\n"
                         "end\n"
                         "for _, k in ipairs({'qk.PITEM','qk.DATEPOINT','qk.DATE','qk.AGE','qk.RICHTEXT','qk.SECTION'}) do\n"
                         "  assert(type(debug.getregistry()[k]) == 'table', k)\n"
                         "  assert(debug.getregistry()[k].__gc, k)\n"
                         "end\n"
                         "return qkGetRecordTypeTag(0) .. ',' .. qkGetRecordTypeTag(1) .. ',' .. qkGetRecordTypeTag(11) .. ',' .. qkGetRecordTypeTag(12)\n",
                         &out),
              QString());
    EXPECT_EQ(out, QByteArray("HEAD,INDI,_SRCT,"));
    for (const ScriptFunctionEntry *f = ScriptFunctionTable(); f->name; ++f) {
        lua_getglobal(m_plugin.state, f->name);
        EXPECT_EQ(lua_type(m_plugin.state, -1), LUA_TFUNCTION) << f->name;
        lua_pop(m_plugin.state, 1);
    }
}

TEST_F(ScriptApiTest, ErrorTextsNameTheFunctionOrMethod)
{
    struct Case
    {
        const char *chunk;
        const char *expected;
    };
    const Case cases[] = {
        {"qkSetStringEncoding('UTF8')", "qkSetStringEncoding - Invalid argument"},
        {"qkNewItemPtr():MoveNext('same')", "ptr:MoveNext - Invalid argument"},
        {"qkNewItemPtr():MoveNext('any', 1)", "ptr:MoveNext - Invalid number of arguments"},
        {"qkNewItemPtr(1)", "qkNewItemPtr - Invalid number of arguments"},
        {"qkGetTag('x')", "bad argument #1 to 'qkGetTag' (qk.PITEM expected, got string)"},
        {"qkNewItemPtr().MoveNext(5)", "(qk.PITEM expected, got number)"},
    };
    for (const Case &c : cases) {
        const QString error = RunInState(m_plugin, c.chunk);
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << c.chunk << " -> " << error.toStdString();
    }
    // The library's own checks survive: the state still works afterwards.
    QByteArray out;
    EXPECT_EQ(RunInState(m_plugin, "return qkGetStringEncoding()", &out), QString());
    EXPECT_EQ(out, QByteArray("ANSI"));
}

TEST_F(ScriptApiTest, EncodingDecidesHowTextsCrossTheBoundary)
{
    // A record with a name outside the ANSI code page.
    CDataNode *first = CDataNode::GetRecordRoot(0)->GetFirstChild();
    CDataNode *note = first->AddChildOfType(kInlineNoteType);
    ASSERT_TRUE(note);
    note->SetTextValue(QStringLiteral("\u0141\u00f3d\u017a"));   // Łódź: ó fits ANSI, Ł and ź do not

    QByteArray out;
    m_plugin.encoding = CQkPlugin::kUtf8;
    lua_State *L = m_plugin.state;
    m_plugin.NewItemPtr(note);
    lua_setglobal(L, "note");
    EXPECT_EQ(RunInState(m_plugin, "return qkGetValueAsText(note)", &out), QString());
    EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("\u0141\u00f3d\u017a"));
    EXPECT_FALSE(m_plugin.accentLoss);

    EXPECT_EQ(RunInState(m_plugin, "qkSetStringEncoding('ansi') return qkGetValueAsText(note)", &out), QString());
    EXPECT_EQ(out, QByteArray("?\xF3" "d?"));
    EXPECT_TRUE(m_plugin.accentLoss);
    EXPECT_EQ(RunInState(m_plugin, "return tostring(qkIsConversionLossFlagSet())", &out), QString());
    EXPECT_EQ(out, QByteArray("true"));
    EXPECT_EQ(RunInState(m_plugin, "qkSetStringEncoding('utf-8') return qkGetStringEncoding()", &out), QString());
    EXPECT_EQ(out, QByteArray("UTF-8"));
    EXPECT_EQ(RunInState(m_plugin, "return qkConvertUTF8toANSI('\xC3\xB3')", &out), QString());
    EXPECT_EQ(out, QByteArray("\xF3"));
    EXPECT_EQ(RunInState(m_plugin, "return qkConvertANSItoUTF8('\xF3')", &out), QString());
    EXPECT_EQ(out, QByteArray("\xC3\xB3"));
}

TEST_F(ScriptApiTest, ByteOrderMarkSelectsUtf8)
{
    const QString withMark = WritePlugin(QStringLiteral("bom"), "\xEF\xBB\xBFresult = qkGetStringEncoding()\n");
    const QString without = WritePlugin(QStringLiteral("nobom"), "result = qkGetStringEncoding()\n");
    for (const auto &[path, expected] : {std::pair{withMark, QByteArray("UTF-8")}, std::pair{without, QByteArray("ANSI")}}) {
        CQkPlugin plugin;
        ASSERT_TRUE(plugin.InitLuaState());
        QString error;
        ASSERT_TRUE(plugin.LoadScript(path, error)) << error.toStdString();
        ASSERT_TRUE(plugin.RunChunk());
        lua_getglobal(plugin.state, "result");
        EXPECT_EQ(QByteArray(lua_tostring(plugin.state, -1)), expected);
    }
}

TEST_F(ScriptApiTest, DeletedItemReadsAsNullAtOnceAndAfterTheCommit)
{
    QByteArray out;
    ASSERT_EQ(RunInState(m_plugin,
                         "local p = qkNewItemPtr() p:MoveToFirstRecord('INDI')\n"
                         "keep = p:Clone()\n"
                         "qkDeleteItem(p)\n"
                         "return tostring(keep:IsNull()) .. tostring(p:IsSame(keep))",
                         &out),
              QString());
    EXPECT_EQ(out, QByteArray("truetrue"));
    CommitScriptEdits();
    m_plugin.DropDeletedReferences();
    EXPECT_EQ(RunInState(m_plugin, "return tostring(keep:IsNull())", &out), QString());
    EXPECT_EQ(out, QByteArray("true"));
    CUndoLog::EndStep();
    ResetScriptEditCount();
}

TEST_F(ScriptApiTest, ClosingTheStateFreesHeldObjects)
{
    ASSERT_EQ(RunInState(m_plugin, "held = {} for i = 1, 50 do held[i] = qkNewItemPtr() end"), QString());
    EXPECT_NE(m_plugin.itemPtrs, nullptr);
    m_plugin.CloseState();
    EXPECT_EQ(m_plugin.itemPtrs, nullptr);
    EXPECT_EQ(m_plugin.state, nullptr);
}

TEST_F(ScriptApiTest, StateIsFoundByTheListAndMovedToTheFront)
{
    CQkPlugin other;
    ASSERT_TRUE(other.InitLuaState());
    EXPECT_EQ(FirstPlugin(), &other);
    EXPECT_EQ(FindPluginByState(m_plugin.state), &m_plugin);
    EXPECT_EQ(FirstPlugin(), &m_plugin);
    EXPECT_EQ(FindPluginByState(nullptr), nullptr);
}

TEST_F(ScriptApiTest, SearchPathsReachTheScriptEscaped)
{
    CQkPlugin plugin;
    plugin.extraModuleFolder = m_dir.filePath(QStringLiteral("odd \"quoted\" folder"));
    QDir().mkpath(plugin.extraModuleFolder);
    QFile module(plugin.extraModuleFolder + QStringLiteral("/helper.lua"));
    ASSERT_TRUE(module.open(QIODevice::WriteOnly));
    module.write("return { answer = 42 }\n");
    module.close();
    ASSERT_TRUE(plugin.InitLuaState());
    QByteArray out;
    EXPECT_EQ(RunInState(plugin, "return require('helper').answer", &out), QString());
    EXPECT_EQ(out, QByteArray("42"));
    EXPECT_EQ(RunInState(plugin, "return package.path:sub(1, 1)", &out), QString());
    EXPECT_EQ(out, plugin.extraModuleFolder.left(1).toUtf8());
}

TEST_F(ScriptApiTest, ClipboardPluginGivesItsRichText)
{
    CRichText out;
    EXPECT_FALSE(GetClipboardRichText(out, true));   // no clipboard plugin installed
    const QString misc = m_host.folders.value(13) + QStringLiteral("/Misc");
    QDir().mkpath(misc);
    QFile f(misc + QStringLiteral("/clipboard_html.qk_lua"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("function QK_GetRichText(flag)\n"
            "  if flag then return qkNewRichText('<b>from html</b>') end\n"
            "  return 'not a rich text'\n"
            "end\n");
    f.close();
    ASSERT_TRUE(GetClipboardRichText(out, true));
    EXPECT_EQ(out.text, QStringLiteral("<b>from html</b>"));
    EXPECT_TRUE(out.IsMarkup());
    CRichText other;
    EXPECT_FALSE(GetClipboardRichText(other, false));
    EXPECT_TRUE(other.text.isEmpty());
}

TEST_F(ScriptApiTest, SectionsAndRichTextsAreOwnedUntilCollected)
{
    ASSERT_EQ(RunInState(m_plugin, "s = qkNewSection() r = qkNewRichText('x', false) t = qkNewRichText()"), QString());
    EXPECT_NE(m_plugin.sections, nullptr);
    EXPECT_NE(m_plugin.richTexts, nullptr);
    ASSERT_EQ(RunInState(m_plugin, "s = nil r = nil t = nil collectgarbage() collectgarbage()"), QString());
    EXPECT_EQ(m_plugin.sections, nullptr);
    EXPECT_EQ(m_plugin.richTexts, nullptr);
    EXPECT_TRUE(RunInState(m_plugin, "qkNewRichText('a', true, 3)").contains(
        QStringLiteral("qkNewRichText - Invalid number of arguments")));
}

} // namespace PluginTest
