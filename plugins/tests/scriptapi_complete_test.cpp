// The rest of the script API on the small family: the rich-text methods and
// encoders, fact types and flags, the fact list and narrative sentences,
// labelled lines and embedded files, source-template metafields, built-in
// function calls, INI files and value lists, and the modal windows (answered
// by a scripted host). Each group is a table of chunks and the text they
// return, or the exact error they raise.

#include "plugins_fixture.h"

#include "plugins/api/scriptapi.h"

#include "model/dates/datevalue.h"
#include "richtext/richtext.h"

#include <QTemporaryDir>

#include <lua.hpp>

namespace PluginTest {

namespace CompleteApi {

struct ChunkCase
{
    const char *name;
    const char *chunk;
    const char *expected;   // the result as text, or the error after "ERR:"
};

// Runs a chunk: every result as text joined by "|", or "ERR:" and the error
// text without the chunk's position.
QString RunChunk(CQkPlugin &plugin, const QByteArray &chunk)
{
    lua_State *L = plugin.state;
    lua_settop(L, 0);
    if (luaL_loadbuffer(L, chunk.constData(), size_t(chunk.size()), "=t") != LUA_OK ||
        lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        QString error = QString::fromUtf8(lua_tostring(L, -1));
        lua_settop(L, 0);
        if (error.startsWith(QLatin1String("t:")))
            error = error.mid(error.indexOf(QLatin1String(": ")) + 2);
        return QStringLiteral("ERR:") + error;
    }
    QStringList parts;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        if (lua_isnil(L, i))
            parts << QStringLiteral("nil");
        else if (lua_isboolean(L, i))
            parts << (lua_toboolean(L, i) ? QStringLiteral("true") : QStringLiteral("false"));
        else
            parts << QString::fromUtf8(lua_tostring(L, i));
    }
    lua_settop(L, 0);
    return parts.join(u'|');
}

// The host's answers to the modal windows, and what they were asked.
class DialogHost : public RecordingHostSink
{
public:
    void *MainWindowHandle() override { return &mainWindow; }
    bool PromptForDate(void *owner, CDateValue &date) override
    {
        ++modals;
        lastOwner = owner;
        askedDate = date.GetDisplayText();
        if (dateAnswer.isEmpty())
            return false;
        date.ParseText(dateAnswer, false);
        return true;
    }
    void DisplayRichText(void *owner, const QString &caption, const CRichText &text) override
    {
        ++modals;
        lastOwner = owner;
        shownCaption = caption;
        shownText = text.text;
    }
    bool PromptForRichText(void *owner, CRichText &text) override
    {
        ++modals;
        lastOwner = owner;
        askedRich = text.text;
        if (richAnswer.isEmpty())
            return false;
        text = CRichText(richAnswer, false);
        return true;
    }
    QList<CDataNode *> PromptForRecords(void *owner, int recordKind, int most) override
    {
        ++modals;
        lastOwner = owner;
        askedKind = recordKind;
        askedMost = most;
        QList<CDataNode *> records;
        CDataNode *root = CDataNode::GetRecordRoot(recordKind);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
            if (auto *rec = dynamic_cast<CRecordNode *>(r); rec && chosenIds.contains(rec->GetRecordId()))
                records.append(r);
        return records;
    }
    bool ClipboardData(const QString &mimeType, QByteArray *data) override
    {
        if (!clipboard.contains(mimeType))
            return false;
        *data = clipboard.value(mimeType);
        return true;
    }
    bool ShellExecute(const QString &file, const QString &parameters, const QString &folder, const QString &verb,
                      int showMode, int *code, QString *error) override
    {
        shellFile = file;
        shellVerb = verb;
        if (file.startsWith(QLatin1String("ok:")))
            return true;
        *code = 2;
        *error = QStringLiteral("The specified file was not found.");
        return false;
    }

    int mainWindow = 0;
    int modals = 0;
    void *lastOwner = nullptr;
    QString dateAnswer;
    QString askedDate;
    QString richAnswer;
    QString askedRich;
    QString shownCaption;
    QString shownText;
    QList<int> chosenIds;
    int askedKind = -1;
    int askedMost = 0;
    QHash<QString, QByteArray> clipboard;
    QString shellFile;
    QString shellVerb;
};

} // namespace CompleteApi

class ScriptCompleteTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        m_dialogs.folders = m_host.folders;
        SetPluginHostSink(&m_dialogs);
        ASSERT_TRUE(m_plugin.InitLuaState());
        m_plugin.readOnly = false;
        m_plugin.encoding = CQkPlugin::kUtf8;
        m_plugin.reDisableMainWindows = true;
        ResetScriptEditCount();
    }
    void TearDown() override
    {
        m_plugin.CloseState();
        ResetScriptEditCount();
        PluginFixture::TearDown();
    }
    QString Run(const QByteArray &chunk) { return CompleteApi::RunChunk(m_plugin, chunk); }
    void RunTable(const std::vector<CompleteApi::ChunkCase> &cases)
    {
        for (const CompleteApi::ChunkCase &c : cases)
            EXPECT_EQ(Run(c.chunk), QString::fromUtf8(c.expected)) << c.name;
    }
    CompleteApi::DialogHost m_dialogs;
    CQkPlugin m_plugin;
};

// Every name of the API is a global; three stand twice in the table.
TEST_F(ScriptCompleteTest, TablesHoldTheWholeApi)
{
    int rows = 0;
    QSet<QString> names;
    for (const ScriptFunctionEntry *f = ScriptFunctionTable(); f->name; ++f) {
        ++rows;
        names.insert(QString::fromLatin1(f->name));
    }
    EXPECT_EQ(rows, 101);
    EXPECT_EQ(names.size(), 98);
    const struct
    {
        const char *kind;
        int count;
    } kinds[] = {{kScriptItemKind, 14},    {kScriptDatePointKind, 12}, {kScriptDateKind, 17},
                 {kScriptAgeKind, 9},      {kScriptRichTextKind, 11},  {kScriptSectionKind, 5}};
    for (const auto &k : kinds) {
        int count = 0;
        for (const ScriptFunctionEntry *m = ScriptMethodTable(k.kind); m->name; ++m)
            ++count;
        EXPECT_EQ(count, k.count) << k.kind;
    }
    RunTable({
        {"doubled names are one function each",
         "return qkPromptUserForDate ~= nil and qkPromptUserForRichText ~= nil and qkGetValueType ~= nil", "true"},
        {"rich-text methods in the metatable",
         "local mt = getmetatable(qkNewRichText()) local n = 0\n"
         "for _, m in ipairs({'Empty','IsEmpty','IsRich','GetPlainText','GetText','SetText','AddText',\n"
         "  'AddRichText','AddCitation','AddRecordLink','Copy'}) do if type(mt[m]) == 'function' then n = n + 1 end end\n"
         "return n",
         "11"},
    });
}

TEST_F(ScriptCompleteTest, RichTextMethodsBuildTextAndLinks)
{
    RunTable({
        {"new is plain and empty", "local r = qkNewRichText() return r:IsEmpty(), r:IsRich()", "true|false"},
        {"set text makes it rich", "local r = qkNewRichText() r:SetText('x') return r:IsRich()", "true"},
        {"empty clears and makes plain", "local r = qkNewRichText('<b>a</b>') r:Empty()\n"
                                         "return r:IsEmpty(), r:IsRich(), r:Empty()",
         "true|false|true"},
        {"plain text of markup", "return qkNewRichText('<b>bold</b> text'):GetPlainText()", "bold text"},
        {"plain text drops private passages unless kept",
         "local r = qkNewRichText('a [[secret]] b') return r:GetPlainText(false) .. '/' .. r:GetPlainText(true, true)",
         "a b/a secret b"},
        {"add rich text to itself doubles it", "local r = qkNewRichText('ab') r:AddRichText(r) return r:GetText()",
         "abab"},
        {"add rich text of plain to markup escapes",
         "local r = qkNewRichText('x') local p = qkNewRichText('<y>', false) r:AddRichText(p) return r:GetText()",
         "x\\<y\\>"},
        {"copy with defaults", "local a = qkNewRichText('<i>one</i>') local b = qkNewRichText('two', false)\n"
                               "local ok = b:Copy(a) return ok, b:GetText(), b:IsRich()",
         "true|<i>one</i>|true"},
        {"copy onto itself keeps it", "local a = qkNewRichText('one') a:Copy(a) return a:GetText()", "one"},
        {"record link on a record",
         "local r = qkNewRichText('See ') local p = qkNewItemPtr() p:MoveToRecordById('INDI', 2)\n"
         "local ok = r:AddRecordLink(p, 'Mary') return ok, (r:GetText():find('<rec=', 1, true) ~= nil), r:GetPlainText()",
         "true|true|See Mary"},
        {"record link on a field is refused",
         "local r = qkNewRichText() local p = qkNewItemPtr() p:MoveToRecordById('INDI', 1)\n"
         "return r:AddRecordLink(qkGetItemPtr(p, '~BIRT'))",
         "false"},
        {"citations of an individual",
         "local r = qkNewRichText('Born.') local p = qkNewItemPtr() p:MoveToRecordById('INDI', 5)\n"
         "return r:AddCitation(p), (r:GetText():find('<cit=', 1, true) ~= nil)",
         "1|true"},
        {"citation of nothing", "return qkNewRichText():AddCitation(qkNewItemPtr())", "0"},
        {"count error names the method", "qkNewRichText():AddRichText()",
         "ERR:richtext:AddRichText - Invalid number of arguments"},
        {"copy count error", "local a = qkNewRichText() a:Copy(a, true, true, true, true)",
         "ERR:richtext:Copy - Invalid number of arguments"},
        {"plain text count error", "qkNewRichText():GetPlainText(true, true, true)",
         "ERR:richtext:GetPlainText - Invalid number of arguments"},
        {"wrong object", "qkNewRichText():AddRichText(qkNewItemPtr())", "ERR:bad argument #1 to 'AddRichText' (qk.RICHTEXT expected, got qk.PITEM)"},
        {"markup encoder", "return qkKwtEncode('a<b>|*\\\\')", "a\\<b\\>\\|\\*\\\\"},
        {"parameter encoder", "return qkKwtParamEncode('say \"hi\">')", "say \\\"hi\\\"\\>"},
        {"encoder count", "qkKwtEncode()", "ERR:qkKwtEncode - Invalid number of arguments"},
    });
}

TEST_F(ScriptCompleteTest, FactTypesAndFlagsAnswerTagsOrReasons)
{
    RunTable({
        {"birth by name", "return qkGetFactTag('Birth', 'Event', 'INDI', false)", "BIRT"},
        {"kind words in any case", "return qkGetFactTag('Birth', 'event', 'indi', false)", "BIRT"},
        {"name ending in a blank", "return qkGetFactTag('Birth ', 'Event', 'INDI', true)", "|Invalid fact name"},
        {"empty name", "return qkGetFactTag('', 'Event', 'INDI', false)", "|Invalid fact name"},
        {"unknown without create", "return qkGetFactTag('Moon Landing', 'Event', 'INDI', false)", "|Not found"},
        {"unknown with create gives a custom tag, then found",
         "local t = qkGetFactTag('Moon Landing', 'Event', 'INDI', true)\n"
         "return t ~= '' and t == qkGetFactTag('Moon Landing', 'Event', 'INDI', false)",
         "true"},
        {"bad kind word", "qkGetFactTag('Birth', 'Happening', 'INDI', false)", "ERR:qkGetFactTag - Invalid argument (2)"},
        {"bad record word", "qkGetFactTag('Birth', 'Event', 'SOUR', false)", "ERR:qkGetFactTag - Invalid argument (3)"},
        {"count", "qkGetFactTag('Birth', 'Event', 'INDI')", "ERR:qkGetFactTag - Invalid number of arguments"},
        {"flag of twenty letters", "return qkGetFlagTag('Abcdefghijklmnopqrst', true)", "__ABCDEFGHIJKLM"},
        {"flag found again without create",
         "qkGetFlagTag('Abcdefghijklmnopqrst', true) return qkGetFlagTag('Abcdefghijklmnopqrst', false)",
         "__ABCDEFGHIJKLM"},
        {"flag of punctuation", "return qkGetFlagTag('?!', true)", "|Invalid name"},
        {"flag unknown", "return qkGetFlagTag('Never Made', false)", "|Not found"},
        {"flag name with a leading blank", "return qkGetFlagTag(' x', true)", "|Invalid flag name"},
        {"info without parts", "local n = 0 for k in pairs(qkGetFactTypeInfo('BIRT', 'INDI')) do n = n + 1 end return n",
         "2"},
        {"info main and roles", "local t = qkGetFactTypeInfo('BIRT', 'indi', ' Main | Roles ')\n"
                                "return t.sTag, t.bAttribute, t.sName ~= nil, t.sTemplate == nil",
         "BIRT|false|true|true"},
        {"info of an attribute", "return qkGetFactTypeInfo('OCCU', 'INDI').bAttribute", "true"},
        {"info all has a template", "return qkGetFactTypeInfo('BIRT', 'INDI', 'all').sTemplate ~= ''", "true"},
        {"info of a family fact", "return qkGetFactTypeInfo('MARR', 'FAM', 'main').sTag", "MARR"},
        {"info unknown tag", "qkGetFactTypeInfo('NOPE', 'INDI')", "ERR:qkGetFactTypeInfo - Invalid argument"},
        {"info bad record word", "qkGetFactTypeInfo('BIRT', 'X')", "ERR:qkGetFactTypeInfo - Invalid argument (2)"},
        {"info count", "qkGetFactTypeInfo('BIRT')", "ERR:qkGetFactTypeInfo - Invalid number of arguments"},
    });
}

TEST_F(ScriptCompleteTest, FactListsAndSentences)
{
    const char *tags = "local function tags(t) local s = {} for i, p in ipairs(t) do s[i] = qkGetTag(p) end\n"
                       "return table.concat(s, ',') end\n";
    auto chunk = [tags](const char *body) { return QByteArray(tags) + body; };
    EXPECT_EQ(Run(chunk("local p = qkNewItemPtr() p:MoveToRecordById('INDI', 1) return tags(qkIndGetFactList(p))")),
              QStringLiteral("BIRT,DEAT,MARR"));
    EXPECT_EQ(Run(chunk("local p = qkNewItemPtr() p:MoveToRecordById('INDI', 1)\n"
                        "return tags(qkIndGetFactList(p, false, false, false, true))")),
              QStringLiteral("BIRT,MARR,DEAT"));
    EXPECT_EQ(Run(chunk("local p = qkNewItemPtr() p:MoveToFirstRecord('FAM') return #qkIndGetFactList(p)")),
              QStringLiteral("0"));
    EXPECT_EQ(Run(chunk("return #qkIndGetFactList(qkNewItemPtr())")), QStringLiteral("0"));
    EXPECT_EQ(Run("qkIndGetFactList()"), QStringLiteral("ERR:qkIndGetFactList - Invalid number of arguments"));
    // The relatives' facts come in by date among the individual's own.
    EXPECT_EQ(Run(chunk("local p = qkNewItemPtr() p:MoveToRecordById('INDI', 3)\n"
                        "local t = qkIndGetFactList(p, false, true, false, true) return #t > 1")),
              QStringLiteral("true"));

    const QString sentence = Run("local p = qkNewItemPtr() p:MoveToRecordById('INDI', 1)\n"
                                 "return qkGetNarrSentence(qkGetItemPtr(p, '~BIRT'))");
    EXPECT_TRUE(sentence.contains(QLatin1String("1850"))) << sentence.toStdString();
    EXPECT_TRUE(sentence.contains(QLatin1String("London"))) << sentence.toStdString();
    EXPECT_FALSE(sentence.startsWith(QLatin1String("ERR:")));
    // A family fact is told about the spouse given.
    const QString wife = Run("local f = qkNewItemPtr() f:MoveToFirstRecord('FAM') local m = qkGetItemPtr(f, '~MARR')\n"
                             "local w = qkNewItemPtr() w:MoveToRecordById('INDI', 2) return qkGetNarrSentence(m, w)");
    EXPECT_TRUE(wife.contains(QLatin1String("Mary"))) << wife.toStdString();
    EXPECT_EQ(Run("local p = qkNewItemPtr() p:MoveToRecordById('INDI', 1)\n"
                  "return qkGetNarrSentenceTemplate(qkGetItemPtr(p, '~BIRT')) ~= ''"),
              QStringLiteral("true"));
    EXPECT_EQ(Run("qkGetNarrSentence(qkNewItemPtr())"), QStringLiteral("ERR:qkGetNarrSentence - Invalid argument"));
    EXPECT_EQ(Run("qkGetNarrSentenceTemplate(qkNewItemPtr())"),
              QStringLiteral("ERR:qkGetNarrSentenceTemplate - Invalid argument"));
}

TEST_F(ScriptCompleteTest, LabelledLinesBlobsAndMetafields)
{
    const char *note = "local r = qkNewItemPtr() r:MoveToFirstRecord('INDI') local n = qkCreateItem('NOTE2', r)\n"
                       "qkSetValueAsText(n, 'Type: letter\\nDate: 1900')\n";
    auto chunk = [note](const char *body) { return QByteArray(note) + body; };
    EXPECT_EQ(Run(chunk("return qkGetLabelledText(n, 'Type:')")), QStringLiteral("letter|true"));
    EXPECT_EQ(Run(chunk("return qkGetLabelledText(n, 'Place:')")), QStringLiteral("|false"));
    EXPECT_EQ(Run(chunk("local ok = qkSetLabelledText(n, 'Type:', 'card') return ok, qkGetLabelledText(n, 'Type:')")),
              QStringLiteral("true|card|true"));
    EXPECT_EQ(Run(chunk("local ok = qkSetLabelledText(n, 'Place:', 'Leeds') return ok, qkGetLabelledText(n, 'Place:')")),
              QStringLiteral("true|Leeds|true"));
    EXPECT_EQ(Run(chunk("local ok = qkSetLabelledText(n, 'Date:', nil) local _, d = qkGetLabelledText(n, 'Date:')\n"
                        "return ok, d, qkGetLabelledText(n, 'Type:')")),
              QStringLiteral("true|false|letter|true"));
    EXPECT_EQ(Run(chunk("return qkSetLabelledText(n, 'Ty\\npe:', 'x')")), QStringLiteral("false"));
    EXPECT_EQ(Run(chunk("return qkSetLabelledText(n, '', 'x')")), QStringLiteral("false"));
    EXPECT_EQ(Run("local r = qkNewItemPtr() r:MoveToFirstRecord('INDI') return qkSetLabelledText(r, 'A:', 'x')"),
              QStringLiteral("false"));
    EXPECT_EQ(Run("qkSetLabelledText(qkNewItemPtr(), 'A:')"),
              QStringLiteral("ERR:qkSetLabelledText - Invalid number of arguments"));
    // Embedded files: only media records.
    EXPECT_EQ(Run("local r = qkNewItemPtr() r:MoveToFirstRecord('INDI') return qkGetValueAsBlob(r, '/tmp/x')"),
              QStringLiteral("false"));
    EXPECT_EQ(Run("local r = qkNewItemPtr() r:MoveToFirstRecord('INDI') return qkSetValueAsBlob(r, '/tmp/x')"),
              QStringLiteral("false"));
    // Metafields: a source-data field made under the source.
    RunTable({
        {"not a metafield", "local r = qkNewItemPtr() r:MoveToFirstRecord('INDI')\n"
                            "return qkGetMetafieldType(r), qkGetMetafieldShortcut(r), qkGetMetafieldDefinition(r):IsNull()",
         "||true"},
        {"source-data field", "local s = qkNewItemPtr() s:MoveToFirstRecord('SOUR') local f = qkCreateItem('~TX-AUTHOR', s)\n"
                              "return qkGetMetafieldType(f), qkGetMetafieldShortcut(f), qkGetMetafieldDefinition(f):IsNull()",
         "TX|~TX-AUTHOR|true"},
        {"count", "qkGetMetafieldType()", "ERR:qkGetMetafieldType - Invalid number of arguments"},
    });
}

// A read-only script changes no data, a labelled line included.
TEST_F(ScriptCompleteTest, ReadOnlyPluginsMayNotSetLabelledText)
{
    const QByteArray make = "local r = qkNewItemPtr() r:MoveToFirstRecord('INDI') local n = qkCreateItem('NOTE2', r)\n"
                            "qkSetValueAsText(n, 'Type: letter') return 1";
    ASSERT_EQ(Run(make), QStringLiteral("1"));
    m_plugin.readOnly = true;
    EXPECT_EQ(Run("local r = qkNewItemPtr() r:MoveToFirstRecord('INDI') return qkSetValueAsBlob(r, '/tmp/x')"),
              QStringLiteral("ERR:qkSetValueAsBlob - Function call not permitted.  Plugin is read-only."));
    EXPECT_EQ(Run("local r = qkNewItemPtr() r:MoveToFirstRecord('INDI') local n = qkGetItemPtr(r, '~NOTE2')\n"
                  "return qkSetLabelledText(n, 'Type:', 'card')"),
              QStringLiteral("ERR:qkSetLabelledText - Function call not permitted.  Plugin is read-only."));
    EXPECT_EQ(Run("local r = qkNewItemPtr() r:MoveToFirstRecord('INDI') local n = qkGetItemPtr(r, '~NOTE2')\n"
                  "return qkGetLabelledText(n, 'Type:')"),
              QStringLiteral("letter|true"));
}

TEST_F(ScriptCompleteTest, BuiltInFunctionsTakeScriptValues)
{
    RunTable({
        {"text with an individual", "local p = qkNewItemPtr() p:MoveToRecordById('INDI', 2)\n"
                                    "return qkCallBuiltInFunction('Sex', p)",
         "female"},
        {"defaults fill the rest", "local p = qkNewItemPtr() p:MoveToRecordById('INDI', 1)\n"
                                   "return qkCallBuiltInFunction('sex', p, 'man')",
         "man"},
        {"integer from a date point", "return qkCallBuiltInFunction('Year', qkNewDatePt(1888, 5, 1))", "1888"},
        {"text argument", "return qkCallBuiltInFunction('Text', 'abc')", "abc"},
        {"unknown name", "qkCallBuiltInFunction('NoSuchFunction')",
         "ERR:qkCallBuiltInFunction - Function name not recognised"},
        {"missing item", "qkCallBuiltInFunction('Sex')",
         "ERR:qkCallBuiltInFunction - Parameter 2: Item pointer missing or NULL"},
        {"wrong item", "local p = qkNewItemPtr() p:MoveToFirstRecord('FAM') qkCallBuiltInFunction('Sex', p)",
         "ERR:qkCallBuiltInFunction - Parameter 2: Pointer to incorrect item type"},
        {"missing date point", "qkCallBuiltInFunction('Year')",
         "ERR:qkCallBuiltInFunction - Parameter 2: Missing date point"},
        {"missing text", "qkCallBuiltInFunction('Text')",
         "ERR:qkCallBuiltInFunction - Parameter 2: missing text value"},
        {"count", "qkCallBuiltInFunction()", "ERR:qkCallBuiltInFunction - Invalid number of arguments"},
    });
}

TEST_F(ScriptCompleteTest, IniFilesAndValueLists)
{
    QTemporaryDir dir;
    const QByteArray file = dir.filePath(QStringLiteral("p.ini")).toUtf8();
    const QByteArray set = "local f = '" + file + "'\n";
    EXPECT_EQ(Run(set + "return qkSetIniFileValue(f, 'S', 'n', 'integer', 42), qkGetIniFileValue(f, 'S', 'n', 'integer')"),
              QStringLiteral("true|42"));
    EXPECT_EQ(Run(set + "qkSetIniFileValue(f, 'S', 'b', 'bool', 'TRUE') return qkGetIniFileValue(f, 'S', 'b', 'bool')"),
              QStringLiteral("true"));
    EXPECT_EQ(Run(set + "qkSetIniFileValue(f, 'S', 'b2', 'bool', 0) return qkGetIniFileValue(f, 'S', 'b2', 'bool', true)"),
              QStringLiteral("false"));
    EXPECT_EQ(Run(set + "qkSetIniFileValue(f, 'S', 't', 'text', true) return qkGetIniFileValue(f, 'S', 't', 'text')"),
              QStringLiteral("1"));
    EXPECT_EQ(Run(set + "qkSetIniFileValue(f, 'S', 'q', 'TEXT', '\"quoted') return qkGetIniFileValue(f, 'S', 'q', 'text')"),
              QStringLiteral("\"quoted"));
    EXPECT_EQ(Run(set + "return qkGetIniFileValue(f, 'S', 'missing', 'text', 'dflt'), qkGetIniFileValue(f, 'X', 'y', 'integer', 7)"),
              QStringLiteral("dflt|7"));
    EXPECT_EQ(Run(set + "return qkSetIniFileValue(f, 'S', 'z', 'float', 1), qkGetIniFileValue(f, 'S', 'z', 'text', '-')"),
              QStringLiteral("true|-"));
    EXPECT_EQ(Run(set + "qkGetIniFileValue(f, 'S', 'n', 'float')"), QStringLiteral("ERR:qkGetIniFileValue - Invalid argument"));
    EXPECT_EQ(Run(set + "qkSetIniFileValue(f, 'S', 'n', 'text')"),
              QStringLiteral("ERR:qkSetIniFileValue - Invalid number of arguments"));

    EXPECT_EQ(Run("qkGetDataList('STARS')"), QStringLiteral("ERR:qkGetDataList - Invalid argument (1)"));
    EXPECT_EQ(Run("return type(qkGetDataList('occupations'))"), QStringLiteral("table"));
    EXPECT_EQ(Run("return #qkGetDataList('ADDRESSES', 'Nowhere')"), QStringLiteral("0"));
}

TEST_F(ScriptCompleteTest, ModalWindowsAnswerThroughTheHost)
{
    const int disabledBefore = m_dialogs.disabledDepth;
    // Date assistant: the given date goes in; OK gives a new date; Cancel nil.
    m_dialogs.dateAnswer = QStringLiteral("1 JAN 1900");
    EXPECT_EQ(Run("local d = qkPromptUserForDate(qkNewDate(1850)) return d:GetValueAsText()"),
              QStringLiteral("1 January 1900"));
    EXPECT_EQ(m_dialogs.askedDate, QStringLiteral("1850"));
    EXPECT_EQ(m_dialogs.lastOwner, &m_dialogs.mainWindow);
    // The main windows are disabled again after a box the main frame owned.
    EXPECT_EQ(m_dialogs.disabledDepth, disabledBefore + 1);
    m_dialogs.dateAnswer.clear();
    EXPECT_EQ(Run("return qkPromptUserForDate()"), QStringLiteral("nil"));

    // Rich-text viewer and editor.
    EXPECT_EQ(Run("return qkDisplayRichTextBox(qkNewRichText('<b>x</b>'), nil)"), QStringLiteral("OK"));
    EXPECT_EQ(m_dialogs.shownCaption, QStringLiteral("Lindorel"));
    EXPECT_EQ(m_dialogs.shownText, QStringLiteral("<b>x</b>"));
    EXPECT_EQ(Run("return qkDisplayRichTextBox(qkNewRichText('y'), 'Title')"), QStringLiteral("OK"));
    EXPECT_EQ(m_dialogs.shownCaption, QStringLiteral("Title"));
    EXPECT_EQ(Run("return qkPromptUserForRichText(qkNewRichText('start'))"), QStringLiteral("nil"));
    EXPECT_EQ(m_dialogs.askedRich, QStringLiteral("start"));
    m_dialogs.richAnswer = QStringLiteral("a<b");
    EXPECT_EQ(Run("local r = qkPromptUserForRichText() return r:GetText(), r:IsRich()"),
              QStringLiteral("a\\<b|true"));

    // Record chooser: one record, the kind checked, counts refused.
    m_dialogs.chosenIds = {2};
    EXPECT_EQ(Run("local t = qkPromptUserForRecordSel('INDI', 1) return #t, qkGetRecordId(t[1])"),
              QStringLiteral("1|2"));
    EXPECT_EQ(m_dialogs.askedKind, 0);
    EXPECT_EQ(m_dialogs.askedMost, 1);
    m_dialogs.chosenIds = {1, 3, 4};
    EXPECT_EQ(Run("return #qkPromptUserForRecordSel('indi', 2)"), QStringLiteral("2"));
    EXPECT_EQ(Run("return #qkPromptUserForRecordSel('INDI')"), QStringLiteral("3"));
    EXPECT_EQ(m_dialogs.askedMost, -1);
    EXPECT_EQ(Run("qkPromptUserForRecordSel('STAR')"),
              QStringLiteral("ERR:qkPromptUserForRecordSel - Invalid argument (1)"));
    EXPECT_EQ(Run("qkPromptUserForRecordSel('INDI', 0)"),
              QStringLiteral("ERR:qkPromptUserForRecordSel - Invalid argument (2)"));
    EXPECT_EQ(Run("qkPromptUserForRecordSel('INDI', -2)"),
              QStringLiteral("ERR:qkPromptUserForRecordSel - Invalid argument (2)"));

    // An owner window given by the script is used, and the main windows are not touched.
    const int depth = m_dialogs.disabledDepth;
    int other = 0;
    lua_pushlightuserdata(m_plugin.state, &other);
    lua_setglobal(m_plugin.state, "otherWindow");
    EXPECT_EQ(Run("return qkDisplayRichTextBox(qkNewRichText('y'), 'T', otherWindow)"), QStringLiteral("OK"));
    EXPECT_EQ(m_dialogs.lastOwner, &other);
    EXPECT_EQ(m_dialogs.disabledDepth, depth);
}

TEST_F(ScriptCompleteTest, ClipboardAndDesktop)
{
    m_dialogs.clipboard.insert(QStringLiteral("text/plain"), QByteArray("caf\xc3\xa9"));
    m_dialogs.clipboard.insert(QStringLiteral("text/html"), QByteArray("<p>x</p>"));
    RunTable({
        {"unicode text", "return qkGetClipboardData('unicode text')", "caf\xc3\xa9"},
        {"html bytes", "return qkGetClipboardData('HTML Format')", "<p>x</p>"},
        {"other format", "return qkGetClipboardData('BITMAP')", "nil"},
        {"count", "qkGetClipboardData()", "ERR:qkGetClipboardData - Invalid number of arguments"},
        {"desktop opens", "return qkShellExecute('ok:file.txt')", "true"},
        {"desktop fails with code and text", "return qkShellExecute('missing.txt', '', '', 'open')",
         "false|2|The specified file was not found."},
        {"desktop count", "qkShellExecute()", "ERR:qkShellExecute - Invalid number of arguments"},
    });
    EXPECT_EQ(m_dialogs.shellVerb, QStringLiteral("open"));
    m_dialogs.clipboard.clear();
    EXPECT_EQ(Run("return qkGetClipboardData('UNICODE TEXT')"), QStringLiteral("nil"));
}

} // namespace PluginTest
