// The script's age object is the model's age node: its methods, ages read
// from and written to an age field of the small family (one undo step), the
// language packs' copy, and the object freed by its collector or with the
// state.

#include "plugins_fixture.h"

#include "plugins/api/scriptapi.h"

#include "model/values/agenode.h"

#include <lua.hpp>

namespace PluginTest {

namespace {

struct AgeChunkCase
{
    const char *name;
    const char *chunk;
    const char *expected;   // the first result as text, or "ERR:" and the error
};

QString RunAgeChunk(CQkPlugin &plugin, const char *chunk)
{
    lua_State *L = plugin.state;
    lua_settop(L, 0);
    if (luaL_loadbuffer(L, chunk, strlen(chunk), "=t") != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        QString error = QString::fromUtf8(lua_tostring(L, -1));
        lua_settop(L, 0);
        if (error.startsWith(QLatin1String("t:")))
            error = error.mid(error.indexOf(QLatin1String(": ")) + 2);
        return QStringLiteral("ERR:") + error;
    }
    QString out;
    if (lua_isnil(L, -1))
        out = QStringLiteral("nil");
    else if (lua_isboolean(L, -1))
        out = lua_toboolean(L, -1) ? QStringLiteral("true") : QStringLiteral("false");
    else
        out = QString::fromUtf8(lua_tostring(L, -1));
    lua_settop(L, 0);
    return out;
}

} // namespace

class ScriptAgeTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ASSERT_TRUE(m_plugin.InitLuaState());
        m_plugin.readOnly = false;
        m_plugin.encoding = CQkPlugin::kUtf8;
        ResetScriptEditCount();
    }
    void TearDown() override
    {
        m_plugin.CloseState();
        ResetScriptEditCount();
        PluginFixture::TearDown();
    }
    CQkPlugin m_plugin;
};

TEST_F(ScriptAgeTest, MethodsReadAndSetTheAgeNode)
{
    const AgeChunkCase cases[] = {
        {"new age is none", "local a = qkNewAge() return '[' .. a:GetType() .. ']' .. tostring(a:IsNull())", "[]true"},
        {"kind words ignore case", "local a = qkNewAge() return tostring(a:SetValue('INFANT')) .. a:GetType()",
         "trueinfant"},
        {"numbers only for = < >", "local a = qkNewAge(); a:SetValue('child', 4) return a:GetYears()", "-1"},
        {"years only: months and days -1", "local a = qkNewAge(); a:SetValue('=', 30)\n"
                                           "return a:GetYears() .. '/' .. a:GetMonths() .. '/' .. a:GetDays()",
         "30/-1/-1"},
        {"all three", "local a = qkNewAge(); a:SetValue('>', 70, 1, 3)\n"
                      "return a:GetType() .. a:GetYears() .. '/' .. a:GetMonths() .. '/' .. a:GetDays()",
         ">70/1/3"},
        {"months read as a signed byte", "local a = qkNewAge(); a:SetValue('=', 1, 200) return a:GetMonths()", "-56"},
        {"exact without numbers is no null", "local a = qkNewAge(); a:SetValue('=')\n"
                                             "return tostring(a:IsNull()) .. '[' .. a:GetDisplayText() .. ']'",
         "false[]"},
        {"unknown kind leaves the age", "local a = qkNewAge(); a:SetValue('<', 5)\n"
                                        "return tostring(a:SetValue('old', 3)) .. a:GetDisplayText()",
         "false<5y"},
        {"display text is the node's", "local a = qkNewAge(); a:SetValue('<', 2, 6) return a:GetDisplayText()",
         "<2y 6m"},
        {"stillborn text", "local a = qkNewAge(); a:SetValue('stillborn') return a:GetDisplayText('x', 'y')",
         "STILLBORN"},
        {"set null", "local a = qkNewAge(); a:SetValue('=', 3) return tostring(a:SetNull()) .. tostring(a:IsNull()) "
                     ".. a:GetYears()",
         "truetrue-1"},
        {"copy takes the parts", "local a, b = qkNewAge(), qkNewAge(); b:SetValue('=')\n"
                                 "return tostring(a:Copy(b)) .. a:GetType() .. tostring(a:IsNull())",
         "true=false"},
        {"copy of itself", "local a = qkNewAge(); a:SetValue('=', 9) return tostring(a:Copy(a)) .. a:GetYears()",
         "true9"},
        // Errors of the age methods have no name in front.
        {"set value count", "qkNewAge():SetValue()", "ERR:Invalid number of arguments"},
        {"display text count", "qkNewAge().GetDisplayText()", "ERR:Invalid number of arguments"},
        {"not an age", "local a = qkNewAge() return a.GetYears(qkNewDate())",
         "ERR:bad argument #1 to 'GetYears' (qk.AGE expected, got qk.DATE)"},
        {"new age count", "qkNewAge(1)", "ERR:qkNewAge - Invalid number of arguments"},
    };
    for (const AgeChunkCase &c : cases)
        EXPECT_EQ(RunAgeChunk(m_plugin, c.chunk), QString::fromUtf8(c.expected)) << c.name;
}

TEST_F(ScriptAgeTest, AgeFieldsAreReadAndWrittenInOneUndoStep)
{
    // An age at death on the first individual, written and read back.
    const AgeChunkCase cases[] = {
        {"write a number", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                           "local f = qkCreateItem('AGE', qkGetItemPtr(r, '~DEAT'))\n"
                           "local a = qkNewAge(); a:SetValue('<', 60, 2)\n"
                           "return tostring(qkSetValueAsAge(f, a)) .. qkGetValueAsText(f)",
         "true<60y 2m"},
        {"read it back", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                         "local a = qkGetValueAsAge(qkGetItemPtr(r, '~DEAT.AGE'))\n"
                         "return a:GetType() .. a:GetYears() .. '/' .. a:GetMonths()",
         "<60/2"},
        {"a word is upper case", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                                 "local a = qkNewAge(); a:SetValue('child')\n"
                                 "qkSetValueAsAge(qkGetItemPtr(r, '~DEAT.AGE'), a)\n"
                                 "return qkGetValueAsText(qkGetItemPtr(r, '~DEAT.AGE'))",
         "CHILD"},
        {"not an age field", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                             "local a = qkNewAge(); a:SetValue('=', 3)\n"
                             "return qkSetValueAsAge(qkGetItemPtr(r, '~DEAT.DATE'), a)",
         "false"},
        {"a date field reads as no age", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                                         "return qkGetValueAsAge(qkGetItemPtr(r, '~DEAT.DATE')):IsNull()",
         "true"},
    };
    for (const AgeChunkCase &c : cases)
        EXPECT_EQ(RunAgeChunk(m_plugin, c.chunk), QString::fromUtf8(c.expected)) << c.name;
    EXPECT_GT(CurrentScriptEditCount(), 0);
}

TEST_F(ScriptAgeTest, ObjectsAreFreedByTheCollectorAndWithTheState)
{
    // Many ages made and dropped: each is freed once by its collector; those
    // still held go with the state (a leak or a double free shows under the
    // sanitiser and the allocator's checks).
    EXPECT_EQ(RunAgeChunk(m_plugin, "for i = 1, 2000 do local a = qkNewAge(); a:SetValue('=', i % 100) end\n"
                                    "collectgarbage() kept = qkNewAge(); kept:SetValue('>', 3)\n"
                                    "return kept:GetDisplayText()"),
              QStringLiteral(">3y"));
    // The object behind the userdata is the model's age node.
    lua_getglobal(m_plugin.state, "kept");
    auto *age = *static_cast<CAgeNode **>(luaL_checkudata(m_plugin.state, -1, kScriptAgeKind));
    lua_pop(m_plugin.state, 1);
    ASSERT_NE(age, nullptr);
    CAgeValue value;
    EXPECT_TRUE(age->GetAge(&value));
    EXPECT_EQ(value.kind, CAgeValue::KindOlder);
    EXPECT_EQ(value.years, 3);
}

} // namespace PluginTest
