// The script API groups on the small family: item pointers and navigation,
// item information, dates and ages, value readers and setters (one undo
// step), result sets and the context functions. Each group is a table of
// chunks and the text they return (or the exact error they raise).

#include "plugins_fixture.h"

#include "plugins/api/scriptapi.h"

#include "core/startup.h"
#include "model/records/linking.h"
#include "query/qkresultset.h"
#include "richtext/richlink.h"

#include <QFile>
#include <QTemporaryDir>

#include <lua.hpp>

namespace PluginTest {

namespace {

struct ChunkCase
{
    const char *name;
    const char *chunk;
    const char *expected;   // the result as text, or the error after "ERR:"
};

// Runs a chunk in the plugin's state: its first result as text, or "ERR:" and
// the error text with the chunk name's position left out.
QString RunChunk(CQkPlugin &plugin, const char *chunk)
{
    lua_State *L = plugin.state;
    lua_settop(L, 0);
    if (luaL_loadbuffer(L, chunk, strlen(chunk), "=t") != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        QString error = QString::fromUtf8(lua_tostring(L, -1));
        lua_settop(L, 0);
        if (error.startsWith(QLatin1String("t:"))) {
            const qsizetype colon = error.indexOf(QLatin1String(": "));
            error = error.mid(colon + 2);
        }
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

class ScriptGroupsTest : public PluginFixture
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
    void RunTable(const std::vector<ChunkCase> &cases)
    {
        for (const ChunkCase &c : cases)
            EXPECT_EQ(RunChunk(m_plugin, c.chunk), QString::fromUtf8(c.expected)) << c.name;
    }
    CQkPlugin m_plugin;
};

TEST_F(ScriptGroupsTest, ItemPointersMoveOverTheTree)
{
    RunTable({
        {"walk individuals", "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI'); local n = 0\n"
                             "while p:IsNotNull() do n = n + 1; p:MoveNext() end return n",
         "5"},
        {"record by id", "local p = qkNewItemPtr(); p:MoveToRecordById('INDI', 3) return qkGetRecordId(p)", "3"},
        {"record by missing id", "local p = qkNewItemPtr(); p:MoveToRecordById('INDI', 99) return p:IsNull()", "true"},
        {"move prev from second", "local p = qkNewItemPtr(); p:MoveToRecordById('INDI', 2); p:MovePrev()\n"
                                  "return qkGetRecordId(p)",
         "1"},
        {"same_tag in capitals skips other fields",
         "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI'); local f = qkNewItemPtr(); f:MoveToFirstChildItem(r)\n"
         "f:MoveNext('SAME_TAG') return f:IsNull()",
         "true"},
        {"bad option", "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI'); p:MovePrev('same')",
         "ERR:ptr:MovePrev - Invalid argument"},
        {"MoveTo count", "local p = qkNewItemPtr(); p:MoveTo()", "ERR:ptr:MoveTo - Invalid number of arguments"},
        {"MoveTo data reference", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI'); local p = qkNewItemPtr()\n"
                                  "p:MoveTo(r, '~BIRT.DATE') return qkGetValueAsText(p)",
         "1850"},
        {"MoveTo bad reference", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI'); local p = qkNewItemPtr()\n"
                                 "p:MoveTo(r, '~NOSUCH.X') return p:IsNull()",
         "true"},
        {"parent of record is null", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI'); local p = qkNewItemPtr()\n"
                                     "p:MoveToParentItem(r) return p:IsNull()",
         "true"},
        {"parent of field is record",
         "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI'); local f = qkNewItemPtr(); f:MoveToFirstChildItem(r)\n"
         "local p = qkNewItemPtr(); p:MoveToParentItem(f) return p:IsSame(r)",
         "true"},
        {"record item of deep field",
         "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI'); local d = qkGetItemPtr(r, '~BIRT.DATE')\n"
         "local p = qkNewItemPtr(); p:MoveToRecordItem(d) return p:IsSame(r)",
         "true"},
        {"next special runs into the next record",
         "local p = qkNewItemPtr(); p:MoveToRecordById('INDI', 4); local n = 0\n"
         "repeat p:MoveNextSpecial(); n = n + 1 until p:IsNull() or qkGetTag(p) == 'INDI'\n"
         "return n .. ':' .. qkGetRecordId(p)",
         "4:5"},
        {"next special ends null after last record",
         "local p = qkNewItemPtr(); p:MoveToRecordById('INDI', 5); for i = 1, 20 do p:MoveNextSpecial() end\n"
         "return p:IsNull()",
         "true"},
        {"has tests", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                      "return tostring(qkHasNextSibItem(r)) .. tostring(qkHasPrevSibItem(r)) .. tostring(qkHasChildItem(r))"
                      " .. tostring(qkHasParentItem(r)) .. tostring(qkHasChildItem(qkNewItemPtr()))",
         "truefalsetruefalsefalse"},
        {"two null pointers are the same", "return qkNewItemPtr():IsSame(qkNewItemPtr())", "true"},
        {"IsSame with one argument", "return qkNewItemPtr():IsSame()", "false"},
        {"IsSame with nil", "return tostring(qkNewItemPtr():IsSame(nil)) .. tostring(qkNewItemPtr():IsSame(nil, 1))",
         "falsefalse"},
        {"selection without a window", "return #qkGetCurrentRecordSel('indi')", "0"},
        {"selection unknown tag", "qkGetCurrentRecordSel('NOPE')", "ERR:qkGetCurrentRecordSel - Invalid argument (1)"},
        {"property box count", "qkGetCurrentPropertyBoxRecord(1)",
         "ERR:qkGetCurrentPropertyBoxRecord - Invalid number of arguments"},
        {"record tag range", "return qkGetRecordTypeTag(-1) .. '|' .. qkGetRecordTypeTag(12)", "|"},
    });
}

TEST_F(ScriptGroupsTest, ItemInformationReadsTextsAndTypes)
{
    RunTable({
        {"item text of a name", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI') return qkGetItemText(r, '%INDI.NAME%')",
         "John SMITH"},
        {"surnames override", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                              "qkOverridePreference('surnames_uppercase', true, false)\n"
                              "local a = qkGetItemText(r, '%INDI.NAME%')\n"
                              "qkOverridePreference('SURNAMES_UPPERCASE', false)\n"
                              "return a .. '|' .. qkGetItemText(r, '%INDI.NAME%')",
         "John Smith|John SMITH"},
        {"item text of a date", "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 2) return qkGetItemText(r, '~BIRT.DATE')",
         "3 May 1850"},
        {"item text bad reference", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI') return qkGetItemText(r, '%%%')",
         ""},
        {"item text count", "qkGetItemText(qkNewItemPtr())", "ERR:qkGetItemText - Invalid number of arguments"},
        {"display text of a birth", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                                    "return qkGetDisplayText(r, '~BIRT')",
         "Birth 1850 in London, England"},
        {"display text MIN", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                             "return qkGetDisplayText(r, '~BIRT.DATE', 'MIN')",
         "1850"},
        {"record id of a field", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI'); local f = qkGetItemPtr(r, '~NAME')\n"
                                 "return qkGetRecordId(f) .. '|' .. qkGetQualifiedRecordId(f) .. '|' .. qkGetQualifiedRecordId(r)",
         "0||I1"},
        {"data ref of a record is empty", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI') return qkGetDataRef(r)", ""},
        {"valid data ref", "return tostring(qkIsValidDataRef('')) .. tostring(qkIsValidDataRef('INDI.NAME'))", "falsetrue"},
        {"classes and value types", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                                    "return qkGetDataClass(r) .. '|' .. qkGetValueType(qkGetItemPtr(r, '~BIRT.DATE'))",
         "record|date"},
        {"fact flags", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI'); local b = qkGetItemPtr(r, '~BIRT')\n"
                       "return tostring(qkIsEvent(b)) .. tostring(qkIsAttribute(b)) .. tostring(qkIsFact(b)) .. tostring(qkIsFact(r))",
         "truefalsetruefalse"},
        {"type info label", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                            "return qkGetTypeInfo(qkGetItemPtr(r, '~BIRT'), 'LABEL')",
         "Birth"},
        {"type info unknown word", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI') qkGetTypeInfo(r, 'colour')",
         "ERR:qkGetTypeInfo - Invalid argument"},
        {"type info without item", "return qkGetTypeInfo(qkNewItemPtr(), 'label')", "nil"},
        {"gedcom info of null", "local ok, d, t, a, b, c, e, f = qkGetGedcomInfo(qkNewItemPtr())\n"
                                "return tostring(ok) .. d .. '[' .. t .. ']' .. a .. b .. c .. e .. f",
         "false0[]00000"},
        {"labelled text with line break", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                                          "local t, ok = qkGetLabelledText(r, 'a\\nb') return t .. tostring(ok)",
         "false"},
        {"individual name", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI') return qkIndGetName(r, false, true)",
         "John SMITH [1]"},
        {"family has no name", "local r = qkNewItemPtr(); r:MoveToFirstRecord('FAM') return qkIndGetName(r)", ""},
    });
}

TEST_F(ScriptGroupsTest, DatesDatePointsAndAges)
{
    RunTable({
        {"julian ignores bc and dual", "local d = qkNewDatePt(); d:SetValue(1700, 2, 3, true, true, 'julian')\n"
                                       "return d:GetCalendar() .. tostring(d:GetBC()) .. tostring(d:GetYearDD())",
         "Julianfalsefalse"},
        {"dual dated year", "local d = qkNewDatePt(); d:SetValue(1750, 1, 1, true)\n"
                            "return tostring(d:GetYearDD()) .. d:GetYear()",
         "true1750"},
        {"year 0 by new is empty", "return qkNewDatePt(0):IsNull()", "true"},
        {"year 0 by SetValue is not", "local d = qkNewDatePt(); d:SetValue(0) return tostring(d:IsNull()) .. d:GetYear()",
         "false0"},
        {"no month drops the day", "return qkNewDatePt(1900, 0, 5):GetDay()", "0"},
        {"SetValue count", "qkNewDatePt():SetValue()", "ERR:datepoint:SetValue - Invalid number of arguments"},
        {"new date point count", "qkNewDatePt(1,2,3,false,false,'x',7)", "ERR:qkNewDatePt - Invalid number of arguments"},
        {"compare", "return qkNewDatePt(1850):Compare(qkNewDatePt(1900)) .. qkNewDatePt(1900):Compare(qkNewDatePt(1900))",
         "-10"},
        {"period from-to with one point", "local t = qkNewDate() return t:SetPeriod('FROM-TO', qkNewDatePt(1850))", "false"},
        {"period from", "local t = qkNewDate(); t:SetPeriod('from', qkNewDatePt(1850)) return t:GetSubtype() .. t:GetType()",
         "FromPeriod"},
        {"range between", "local t = qkNewDate(); local ok = t:SetRange('between', qkNewDatePt(1850), qkNewDatePt(1860))\n"
                          "return tostring(ok) .. t:GetType() .. t:GetSubtype() .. t:GetDatePt2():GetYear()",
         "trueRangeBetween1860"},
        {"phrase needs allow", "local t = qkNewDate() return tostring(t:SetValueAsText('sometime in spring'))"
                               " .. tostring(t:SetValueAsText('sometime in spring', true)) .. t:GetType()",
         "falsetruePhrase"},
        {"phrase cut to 35", "local t = qkNewDate(); t:SetDatePhrase(string.rep('a', 50)) return #t:GetPhrase()", "35"},
        {"phrase starting with a line break", "return qkNewDate():SetDatePhrase('\\nlater')", "false"},
        {"copy onto itself", "local t = qkNewDate(1850) return t:Copy(t)", "false"},
        {"approximate date", "local t = qkNewDate(1850, 0, 0, 'approx') return t:GetType() .. t:GetSubtype() .. t:GetValueAsText()",
         "SimpleApproximatecirca 1850"},
        {"date method count", "qkNewDate():GetValueAsText(1)", "ERR:date:GetValueAsText - Invalid number of arguments"},
        // Format names are the data-reference qualifier keywords: the first
        // letter must be a capital; a lower-case name is unknown and gives the
        // long form, as an unknown name does.
        {"format names", "local t = qkNewDate(1850, 3, 4) return t:GetDisplayText('YEAR') .. '|' .. t:GetDisplayText('Year')"
         " .. '|' .. t:GetDisplayText('year') .. '|' .. t:GetDisplayText('NOSUCH') .. '|' .. t:GetDisplayText(6)",
         "1850|1850|4 March 1850|4 March 1850|1850"},
        {"new age", "local a = qkNewAge() return '[' .. a:GetType() .. ']' .. tostring(a:IsNull())", "[]true"},
        {"age with years only", "local a = qkNewAge(); a:SetValue('=', 30) return a:GetYears() .. a:GetMonths() .. a:GetDays()",
         "30-1-1"},
        {"age unknown kind", "local a = qkNewAge() return a:SetValue('old', 3)", "false"},
        {"age errors have no name", "qkNewAge():SetValue()", "ERR:Invalid number of arguments"},
        {"age text", "local a = qkNewAge(); a:SetValue('<', 2, 6) return a:GetDisplayText()", "<2y 6m"},
        {"new age count", "qkNewAge(1)", "ERR:qkNewAge - Invalid number of arguments"},
    });
}

TEST_F(ScriptGroupsTest, ValueReadersMakeCopies)
{
    RunTable({
        {"date of a date field", "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 2)\n"
                                 "local d = qkGetValueAsDate(qkGetItemPtr(r, '~BIRT.DATE')) return d:GetDatePt1():GetMonth()",
         "5"},
        {"date of a text field is empty", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                                          "return qkGetValueAsDate(qkGetItemPtr(r, '~NAME')):IsNull()",
         "true"},
        {"integer of a text field", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                                    "return qkGetValueAsInteger(qkGetItemPtr(r, '~NAME'))",
         "nil"},
        {"link of a family spouse", "local f = qkNewItemPtr(); f:MoveToFirstRecord('FAM')\n"
                                    "return qkGetRecordId(qkGetValueAsLink(qkGetItemPtr(f, '~WIFE')))",
         "2"},
        {"source without a template", "local s = qkNewItemPtr(); s:MoveToFirstRecord('SOUR')\n"
                                      "return tostring(qkSrcIsAutoTitleEnabled(s)) .. tostring(qkSrcIsAutoTitleEnabled(qkNewItemPtr()))",
         "falsefalse"},
        {"rich text of a name", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                                "return qkGetValueAsRichText(qkGetItemPtr(r, '~NAME')):GetText()",
         "John /Smith/"},
    });
}

// A rich-text value written by a script keeps its links and its marker, and
// reads back as it was written; a plain value clears both.
TEST_F(ScriptGroupsTest, RichTextValuesKeepLinksAndMarker)
{
    ASSERT_EQ(RunChunk(m_plugin, "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 1)\n"
                                 "local w = qkNewItemPtr(); w:MoveToRecordById('INDI', 2)\n"
                                 "local t = qkNewRichText('<b>Bold</b> word for ')\n"
                                 "t:AddRecordLink(w, 'his wife')\n"
                                 "return tostring(qkSetValueAsRichText(qkCreateItem('NOTE2', r), t))"),
              QStringLiteral("true"));
    CDataNode *john = CDataNode::GetRecordRoot(0)->GetFirstChild();
    CDataNode *note = john->FindChild(kInlineNoteType);
    ASSERT_NE(note, nullptr);
    CRichLinkTable links;
    links.LoadFromNode(note);
    EXPECT_TRUE(links.IsMarkup());
    ASSERT_NE(links.RecLinks(), nullptr);
    EXPECT_EQ(links.RecLinks()->target, CDataNode::GetRecordRoot(0)->GetFirstChild()->GetNextSibling());

    RunTable({
        {"read back as markup", "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 1)\n"
                                "local t = qkGetValueAsRichText(qkGetItemPtr(r, '~NOTE2'))\n"
                                "return tostring(t:IsRich()) .. '|' .. t:GetPlainText()",
         "true|Bold word for his wife"},
        {"text of a rich field is plain", "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 1)\n"
                                          "return qkGetValueAsText(qkGetItemPtr(r, '~NOTE2'))",
         "Bold word for his wife"},
        {"copied over keeps the link", "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 1)\n"
                                       "local c = qkNewItemPtr(); c:MoveToRecordById('INDI', 3)\n"
                                       "local t = qkGetValueAsRichText(qkGetItemPtr(r, '~NOTE2'))\n"
                                       "qkSetValueAsRichText(qkCreateItem('NOTE2', c), t)\n"
                                       "return qkGetValueAsRichText(qkGetItemPtr(c, '~NOTE2')):GetPlainText()",
         "Bold word for his wife"},
        {"markup without the marker is plain", "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 4)\n"
                                               "local n = qkCreateItem('NOTE2', r); qkSetValueAsText(n, '<b>x</b>')\n"
                                               "local t = qkGetValueAsRichText(n)\n"
                                               "return tostring(t:IsRich()) .. '|' .. qkGetValueAsText(n)",
         "false|<b>x</b>"},
        {"rich into a text field is plain", "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 5)\n"
                                            "local t = qkNewRichText('<i>Pierre</i> /Dupont/')\n"
                                            "qkSetValueAsRichText(qkGetItemPtr(r, '~NAME'), t)\n"
                                            "return qkGetValueAsText(qkGetItemPtr(r, '~NAME'))",
         "Pierre /Dupont/"},
    });
    CDataNode *william = john->GetNextSibling()->GetNextSibling();
    CRichLinkTable copied;
    copied.LoadFromNode(william->FindChild(kInlineNoteType));
    EXPECT_TRUE(copied.IsMarkup());
    EXPECT_NE(copied.RecLinks(), nullptr);

    // A plain value in place of the markup takes the marker and the link away.
    EXPECT_EQ(RunChunk(m_plugin, "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 1)\n"
                                 "local n = qkGetItemPtr(r, '~NOTE2')\n"
                                 "qkSetValueAsRichText(n, qkNewRichText('just text', false))\n"
                                 "return tostring(qkGetValueAsRichText(n):IsRich())"),
              QStringLiteral("false"));
    links.LoadFromNode(note);
    EXPECT_FALSE(links.IsMarkup());
    EXPECT_EQ(note->FindChild(kRichMarkerType), nullptr);
    EXPECT_EQ(note->FindChild(RichLinkIndexToType(0)), nullptr);
    CUndoLog::EndStep();
    ResetScriptEditCount();
}

// A source-template repository field is a link field of the template: it
// takes a repository record (kept by its name) or a null pointer.
TEST_F(ScriptGroupsTest, TemplateRepositoryFieldTakesLinks)
{
    RunTable({
        {"repository", "local p = qkCreateItem('REPO'); qkSetValueAsText(qkCreateItem('NAME', p, true), 'County Archive')\n"
                       "local s = qkNewItemPtr(); s:MoveToFirstRecord('SOUR')\n"
                       "field = qkCreateItem('~RP-ARCHIVE', s); local f = field\n"
                       "local ok = qkSetValueAsLink(f, p)\n"
                       "return tostring(ok) .. '|' .. tostring(qkGetValueAsLink(f):IsSame(p))",
         "true|true"},
        {"not a repository", "local i = qkNewItemPtr(); i:MoveToFirstRecord('INDI')\n"
                             "local f = field\n"
                             "return tostring(qkSetValueAsLink(f, i)) .. '|' .. tostring(qkGetValueAsLink(f):IsNotNull())",
         "false|true"},
        {"cleared", "local f = field\n"
                    "return tostring(qkSetValueAsLink(f, qkNewItemPtr())) .. '|' .. tostring(qkGetValueAsLink(f):IsNull())",
         "true|true"},
    });
    CUndoLog::EndStep();
    ResetScriptEditCount();
}

// A child section outlives the root that owned it: once the root is
// collected the child holds no section, so its methods write nowhere (the
// sanitizer build sees any write to the freed tree).
TEST_F(ScriptGroupsTest, ChildSectionOutlivesItsRoot)
{
    ASSERT_EQ(RunChunk(m_plugin, "local root = qkNewSection(); child = root:NewChildSection()\n"
                                 "grandchild = child:NewChildSection(); child:SetHeading(qkNewRichText('Kept'))\n"
                                 "return root:Dump() ~= ''"),
              QStringLiteral("true"));
    lua_gc(m_plugin.state, LUA_GCCOLLECT, 0);
    lua_gc(m_plugin.state, LUA_GCCOLLECT, 0);
    RunTable({
        {"heading", "child:SetHeading(qkNewRichText('Later')); grandchild:SetBodyText(qkNewRichText('x')) return 'ok'",
         "ok"},
        {"dump", "child:Dump()", "ERR:section:Dump - Invalid number of arguments"},
        {"new child unlinked", "local c = child:NewChildSection(); c:SetHeading(qkNewRichText('y')) return 'ok'", "ok"},
        {"picture", "local m = qkNewItemPtr(); m:MoveToFirstRecord('INDI'); grandchild:AddPicture(m, 1)",
         "ERR:section:AddPicture - Invalid argument"},
    });
}

TEST_F(ScriptGroupsTest, SettersShareOneUndoStep)
{
    const quint32 mark = CUndoLog::GetStepCounter();
    EXPECT_EQ(RunChunk(m_plugin,
                  "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI'); local n = 0\n"
                  "while p:IsNotNull() do\n"
                  "  local note = qkCreateItem('NOTE2', p)\n"
                  "  if qkSetValueAsText(note, 'checked') then n = n + 1 end\n"
                  "  p:MoveNext()\n"
                  "end\n"
                  "local d = qkGetItemPtr(p, '~BIRT.DATE')\n"
                  "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 3)\n"
                  "local ok = qkSetValueAsDate(qkGetItemPtr(r, '~BIRT.DATE'), qkNewDate(1881, 2, 3))\n"
                  "local bad = qkSetValueAsInteger(qkGetItemPtr(r, '~NAME'), 5)\n"
                  "local f = qkNewItemPtr(); f:MoveToFirstRecord('FAM')\n"
                  "local cleared = qkSetValueAsLink(qkGetItemPtr(f, '~WIFE'), qkNewItemPtr())\n"
                  "local wrong = qkSetValueAsLink(qkGetItemPtr(f, '~HUSB'), f)\n"
                  "return n .. tostring(ok) .. tostring(bad) .. tostring(cleared) .. tostring(wrong) .. qkGetItemText(r, '~BIRT.DATE')"),
              QStringLiteral("5truefalsetruefalse3 February 1881"));
    EXPECT_EQ(NoteCounts(), QList<int>({1, 1, 1, 1, 1}));
    EXPECT_EQ(CurrentScriptEditCount(), 1);
    CUndoLog::EndStep();
    EXPECT_EQ(CUndoLog::StepsSince(mark), 1);
    CUndoLog::Undo();
    EXPECT_EQ(NoteCounts(), QList<int>({0, 0, 0, 0, 0}));
}

// Counts the record's own messages; the script's deletions must not show one.
class CountingRecordUi final : public CRecordUiSink
{
public:
    int AskSex(const QString &) override { return -1; }
    CIndRec *PickIndividual(const QString &, int, const CIndRec *, const CFamRec *) override { return nullptr; }
    CFamRec *ChooseFamily(int, const QList<CFamRec *> &, CIndRec *, CIndRec *, int *, bool *cancelled) override
    {
        if (cancelled)
            *cancelled = true;
        return nullptr;
    }
    CFamRec *PickFamily(const QString &, const QList<CFamRec *> &) override { return nullptr; }
    bool ShowMessage(const QString &, bool) override
    {
        ++messages;
        return true;
    }
    int messages = 0;
};

TEST_F(ScriptGroupsTest, DeleteItemRefusesQuietly)
{
    CountingRecordUi ui;
    SetRecordUiSink(&ui);
    RunTable({
        // John is a husband, Pierre is in no family.
        {"married sex", "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 1)\n"
                        "return tostring(qkDeleteItem(qkGetItemPtr(r, '~SEX'))) .. qkGetItemText(r, '~SEX')",
         "falseMale"},
        {"unmarried sex", "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 5)\n"
                          "return tostring(qkDeleteItem(qkGetItemPtr(r, '~SEX'))) .. qkGetItemText(r, '~SEX')",
         "true"},
        {"place name", "local p = qkCreateItem('_PLAC'); local t = qkCreateItem('TEXT', p, true)\n"
                       "qkSetValueAsText(t, 'York')\n"
                       "return tostring(t:IsNotNull()) .. tostring(qkDeleteItem(t)) .. tostring(t:IsNull())",
         "truefalsefalse"},
        {"record", "local r = qkNewItemPtr(); r:MoveToRecordById('INDI', 4); local k = r:Clone()\n"
                   "return tostring(qkDeleteItem(r)) .. tostring(k:IsNull())",
         "truetrue"},
    });
    EXPECT_EQ(ui.messages, 0);
    SetRecordUiSink(nullptr);
    CUndoLog::EndStep();
    ResetScriptEditCount();
}

TEST_F(ScriptGroupsTest, ReadOnlyPluginIsRefusedWithoutAnUndoStep)
{
    m_plugin.readOnly = true;
    RunTable({
        {"set text", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI'); qkSetValueAsText(r, 'x')",
         "ERR:qkSetValueAsText - Function call not permitted.  Plugin is read-only."},
        {"set date", "qkSetValueAsDate(qkNewItemPtr(), qkNewDate())",
         "ERR:qkSetValueAsDate - Function call not permitted.  Plugin is read-only."},
        {"move", "qkMoveItemAfter(qkNewItemPtr())",
         "ERR:qkMoveItemAfter - Function call not permitted.  Plugin is read-only."},
        // A read-only script changes no data at all: neither a source's
        // automatic title nor a labelled line.
        {"auto title", "local s = qkNewItemPtr(); s:MoveToFirstRecord('SOUR'); qkSrcEnableAutoTitle(s, true)",
         "ERR:qkSrcEnableAutoTitle - Function call not permitted.  Plugin is read-only."},
        {"labelled text", "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI')\n"
                          "qkSetLabelledText(qkGetItemPtr(r, '~NAME'), 'Seen', 'yes')",
         "ERR:qkSetLabelledText - Function call not permitted.  Plugin is read-only."},
    });
    EXPECT_EQ(CurrentScriptEditCount(), 0);
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    m_plugin.readOnly = false;
    EXPECT_EQ(RunChunk(m_plugin, "local s = qkNewItemPtr(); s:MoveToFirstRecord('SOUR'); qkSrcEnableAutoTitle(s, true)\n"
                                 "return 'done'"),
              QStringLiteral("done"));
    EXPECT_EQ(RunChunk(m_plugin, "qkSrcEnableAutoTitle(qkNewItemPtr())"),
              QStringLiteral("ERR:qkSrcEnableAutoTitle - Invalid number of arguments"));
    CUndoLog::EndStep();
    ResetScriptEditCount();
    EXPECT_EQ(CurrentScriptEditCount(), 0);
    EXPECT_FALSE(CUndoLog::IsStepOpen());
}

TEST_F(ScriptGroupsTest, ResultSetColumns)
{
    RunTable({
        {"unknown kind", "qkOutputResultSetColumn('A', 'words', {}, 0)",
         "ERR:qkOutputResultSetColumn - Invalid argument (2)"},
        {"values not a table", "qkOutputResultSetColumn('A', 'text', 5, 0)",
         "ERR:bad argument #3 to 'qkOutputResultSetColumn' (table expected, got number)"},
        {"unknown alignment", "qkOutputResultSetColumn('A', 'text', {}, 0, 10, 'centre')",
         "ERR:qkOutputResultSetColumn - Invalid argument (6)"},
        {"unknown sort", "qkOutputResultSetColumn('A', 'text', {}, 0, 10, 'align_left', 0, true, 'words')",
         "ERR:qkOutputResultSetColumn - Invalid argument (9)"},
        {"destination", "qkSetOutputDestination('printer')", "ERR:qkSetOutputDestination - Invalid argument (1)"},
        {"titles count", "qkOutputResultSetTitles()", "ERR:qkOutputResultSetTitles - Invalid number of arguments"},
    });
    delete m_plugin.TakeResultSet();
    EXPECT_EQ(RunChunk(m_plugin,
                  "local items, names, years = {}, {}, {}\n"
                  "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI')\n"
                  "while p:IsNotNull() do\n"
                  "  items[#items + 1] = p:Clone(); names[#names + 1] = qkGetItemText(p, '~NAME')\n"
                  "  years[#years + 1] = qkGetValueAsDate(qkGetItemPtr(p, '~BIRT.DATE')):GetDatePt1():GetYear()\n"
                  "  p:MoveNext()\n"
                  "end\n"
                  "qkOutputResultSetColumn('Name', 'text', names, #names, 120, 'align_left')\n"
                  "qkOutputResultSetColumn('Person', 'item', items, 3, 0, 'align_left', 0, true, 'default', 'buddy')\n"
                  "-- a buddy after an item column is refused\n"
                  "local ok, e = pcall(qkOutputResultSetColumn, 'X', 'item', {}, 0, 0, 'align_left', 0, true, 'default', 'buddy')\n"
                  "assert(not ok and e:find('Invalid argument %(10%)'), e)\n"
                  "qkOutputResultSetColumn('Born', 'integer', {1, 'x', 3}, 3, 40, 'align_right')\n"
                  "qkOutputResultSetTitles('Births')\n"
                  "return #names"),
              QStringLiteral("5"));
    CQkResultSet *set = m_plugin.ResultSet(false);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->ColumnCount(), 3);
    EXPECT_EQ(set->GetColumn(0)->GetCellText(1), QStringLiteral("Mary JONES"));
    EXPECT_EQ(set->GetColumn(0)->width, 120);
    EXPECT_EQ(set->GetColumn(0)->buddy, set->GetColumn(1));
    EXPECT_TRUE(set->GetColumn(1)->hidden);
    EXPECT_EQ(set->GetColumn(1)->ValueCount(), 3);
    EXPECT_EQ(set->GetColumn(2)->GetCellText(1), QString());
    EXPECT_EQ(set->GetColumn(2)->alignment, 1);
    EXPECT_EQ(set->name, QStringLiteral("Births"));
    EXPECT_EQ(set->title, QStringLiteral("Births"));
    EXPECT_EQ(set->subtitle, QString());
    // A buddy of another kind than item is refused.
    EXPECT_EQ(RunChunk(m_plugin, "qkOutputResultSetColumn('X', 'text', {}, 0, 0, 'align_left', 0, true, 'default', 'buddy')"),
              QStringLiteral("ERR:qkOutputResultSetColumn - Invalid argument (10)"));
}

TEST_F(ScriptGroupsTest, ContextFunctions)
{
    CUtMessageScript script({kIdYes});
    RunTable({
        {"version", "local a, b, c = qkGetAppVersion() return a .. b .. c", "707"},
        {"later version refused", "qkInitialise(7, 0, 8)",
         "ERR:This plugin cannot be run as it requires a later version of Lindorel"},
        {"this version", "return qkInitialise(7, 0, 7)", "true"},
        {"bad save mode", "qkInitialise(7, 0, 0, 'save_whenever')", "ERR:qkInitialise - Invalid argument (4)"},
        {"message box answer", "return qkMessageBox('Go on?', 'MB_YESNO', 'MB_ICONQUESTION')", "Yes"},
        {"vowel", "return tostring(qkBeginsWithVowel('Apple')) .. tostring(qkBeginsWithVowel('pear'))", "truefalse"},
        {"unknown context key", "qkGetContextInfo('CI_NOPE')", "ERR:qkGetContextInfo - Invalid argument (1)"},
        {"context encoding", "return qkGetContextInfo('ci_string_encoding')", "UTF-8"},
        {"context without a run", "return '[' .. qkGetContextInfo('CI_PLUGIN_NAME') .. ']'", "[]"},
        {"data file outside a run", "return '[' .. qkGetPluginDataFileName('CURRENT_USER') .. ']'", "[]"},
        {"data file scope", "qkGetPluginDataFileName('EVERYWHERE')", "ERR:qkGetPluginDataFileName - bad param 1"},
        {"data file count", "qkGetPluginDataFileName('CURRENT_USER', true, 3)",
         "ERR:qkGetPluginDataFileName - Invalid number of arguments"},
        {"override name", "qkOverridePreference('colours', true)", "ERR:qkOverridePreference - Invalid argument (1)"},
        {"override count", "qkOverridePreference('SURNAMES_UPPERCASE')",
         "ERR:qkOverridePreference - Invalid number of arguments"},
    });
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().first(), QStringLiteral("Go on?"));
    EXPECT_EQ(script.Captions().first(), QStringLiteral("Lindorel"));
    EXPECT_EQ(script.Flags().front(), kMbYesNo | kMbIconQuestion);
    // A call after a data change is refused.
    EXPECT_EQ(RunChunk(m_plugin, "local r = qkNewItemPtr(); r:MoveToFirstRecord('INDI'); qkCreateItem('NOTE2', r)\n"
                            "qkInitialise(7)"),
              QStringLiteral("ERR:qkInitialise - Invalid call (follows data changes)"));
    CUndoLog::EndStep();
}

// Text files: the encoding word is honoured both ways (an unknown word is an
// error naming its argument), line breaks of any form are written as CR LF
// and read back as lines followed by CR LF.
TEST_F(ScriptGroupsTest, TextFilesHonourTheirEncodingAndLineEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wide = dir.filePath(QStringLiteral("wide.txt"));
    const QString narrow = dir.filePath(QStringLiteral("narrow.txt"));
    const auto run = [&](const QString &chunk) { return RunChunk(m_plugin, chunk.toUtf8().constData()); };
    const auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(run(QStringLiteral("return qkSaveTextFile('%1', 'Zoë\\r\\nAnn\\rBo\\n', 'utf-16le')").arg(wide)),
              QStringLiteral("true"));
    const QString written = QStringLiteral("Zoë\r\nAnn\r\nBo\r\n");
    EXPECT_EQ(bytes(wide), QByteArray("\xFF\xFE") +
                               QByteArray(reinterpret_cast<const char *>(written.utf16()), written.size() * 2));
    EXPECT_EQ(run(QStringLiteral("return qkSaveTextFile('%1', 'Zoë\\nAnn')").arg(narrow)), QStringLiteral("true"));
    EXPECT_EQ(bytes(narrow), QByteArray("\xEF\xBB\xBFZo\xC3\xAB\r\nAnn"));

    // A UTF-16 file without its byte-order mark reads only when asked for so.
    QFile bare(dir.filePath(QStringLiteral("bare.txt")));
    ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    bare.write(QByteArray("O\0l\0a\0\n\0", 8));
    bare.close();
    EXPECT_EQ(run(QStringLiteral("return qkLoadTextFile('%1', 'UTF-16LE')").arg(bare.fileName())),
              QStringLiteral("Ola\r\n"));
    EXPECT_EQ(run(QStringLiteral("return qkLoadTextFile('%1', 'UTF-16LE')").arg(wide)), written);
    EXPECT_EQ(run(QStringLiteral("return qkLoadTextFile('%1')").arg(narrow)), QStringLiteral("Zoë\r\nAnn\r\n"));
    EXPECT_EQ(run(QStringLiteral("return qkLoadTextFile('%1')").arg(dir.filePath(QStringLiteral("none.txt")))),
              QStringLiteral("nil"));
    EXPECT_EQ(run(QStringLiteral("qkLoadTextFile('%1', 'EBCDIC')").arg(narrow)),
              QStringLiteral("ERR:qkLoadTextFile - Invalid argument (2)"));
    EXPECT_EQ(run(QStringLiteral("qkSaveTextFile('%1', 'x', 'UTF-32')").arg(narrow)),
              QStringLiteral("ERR:qkSaveTextFile - Invalid argument (3)"));
    EXPECT_EQ(bytes(narrow), QByteArray("\xEF\xBB\xBFZo\xC3\xAB\r\nAnn"));
}

TEST_F(ScriptGroupsTest, MessageWordsAndVowels)
{
    CUtMessageScript script({kIdIgnore, kIdAbort});
    RunTable({
        {"three buttons", "return qkMessageBox('Copy failed', 'mb_abortretryignore')", "Ignore"},
        {"abort", "return qkMessageBox('Copy failed', 'MB_ABORTRETRYIGNORE', 'MB_ICONSTOP')", "Abort"},
        {"vowels", "local s = '' for _, w in ipairs({'Apple', 'Élan', 'ìsola', 'Ødegaard', 'Ulla', 'pear', 'Yann', "
                   "'Ñandú', '', ' Ann'}) do s = s .. (qkBeginsWithVowel(w) and 'v' or '-') end return s",
         "vvvvv-----"},
    });
    ASSERT_EQ(script.Count(), 2);
    EXPECT_EQ(script.Flags().front(), kMbAbortRetryIgnore);
    EXPECT_EQ(script.Flags().back(), kMbAbortRetryIgnore | kMbIconError);
}

} // namespace PluginTest
