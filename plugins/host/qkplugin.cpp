#include "plugins/host/qkplugin.h"
#include "core/appids.h"

#include "plugins/api/scriptapi.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/qkluadebug.h"

#include "model/dates/dtdate.h"
#include "model/values/agenode.h"
#include "model/values/datenode.h"
#include "prefs/prefvalues.h"
#include "query/qkresultset.h"
#include "report/engine/rptsection.h"
#include "richtext/richtext.h"

#include <QFileInfo>
#include <QList>
#include <QSet>

#include <lua.hpp>

struct CScriptRichText
{
    CRichText text;
    CScriptRichText *next = nullptr;
};

namespace {

CQkPlugin *g_firstPlugin = nullptr;

// Pushes a userdata of one pointer holding object, with the kind's metatable.
bool PushScriptObject(lua_State *L, void *object, const char *kind)
{
    if (!L || !object)
        return false;
    auto **slot = static_cast<void **>(lua_newuserdata(L, sizeof(void *)));
    *slot = object;
    lua_getfield(L, LUA_REGISTRYINDEX, kind);
    lua_setmetatable(L, -2);
    return true;
}

template <typename T>
void UnlinkScriptObject(T *&head, T *object)
{
    for (T **link = &head; *link; link = &(*link)->next) {
        if (*link == object) {
            *link = object->next;
            return;
        }
    }
}

} // namespace

CQkPlugin *FirstPlugin() { return g_firstPlugin; }

CRichText *ScriptRichTextValue(CScriptRichText *object) { return object ? &object->text : nullptr; }

bool GetClipboardRichText(CRichText &out, bool flag)
{
    const QString folder = GetPluginHostSink().AppFolder(AppFolder::ProgramPlugins);
    const QString path = folder + QStringLiteral("/Misc/clipboard_html.qk_lua");
    if (folder.isEmpty() || !QFileInfo(path).isFile())
        return false;
    CQkPlugin plugin;
    plugin.reDisableMainWindows = false;
    plugin.scriptPath = path;
    if (!plugin.InitLuaState())
        return false;
    QString error;
    if (!plugin.LoadScript(path, error) || !plugin.RunChunkOnce())
        return false;
    lua_State *L = plugin.state;
    lua_getglobal(L, "QK_GetRichText");
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushboolean(L, flag ? 1 : 0);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK)
        return false;
    auto **slot = static_cast<void **>(luaL_testudata(L, -1, kScriptRichTextKind));
    if (!slot || !*slot)
        return false;
    const CRichText &value = static_cast<CScriptRichText *>(*slot)->text;
    out.text = value.text;
    out.links.Copy(value.links);
    return true;
}

CQkPlugin *FindPluginByState(lua_State *state)
{
    CQkPlugin *previous = nullptr;
    for (CQkPlugin *p = g_firstPlugin; p; previous = p, p = p->nextPlugin) {
        if (p->state != state)
            continue;
        if (previous) {
            previous->nextPlugin = p->nextPlugin;
            p->nextPlugin = g_firstPlugin;
            g_firstPlugin = p;
        }
        return p;
    }
    return nullptr;
}

void DropDeletedReferencesAll()
{
    for (CQkPlugin *p = g_firstPlugin; p; p = p->nextPlugin)
        p->DropDeletedReferences();
}

void PurgeResultSetsAll()
{
    for (CQkPlugin *p = g_firstPlugin; p; p = p->nextPlugin) {
        if (CQkResultSet *set = p->ResultSet(false))
            set->RefreshItems();
    }
}

CQkPlugin::CQkPlugin()
{
    savedSurnameCase = Prefs::surnamesInUpperCase;
    nextPlugin = g_firstPlugin;
    g_firstPlugin = this;
}

CQkPlugin::~CQkPlugin()
{
    CloseState();
    for (CQkPlugin **link = &g_firstPlugin; *link; link = &(*link)->nextPlugin) {
        if (*link == this) {
            *link = nextPlugin;
            break;
        }
    }
    delete m_resultSet;
}

CQkResultSet *CQkPlugin::ResultSet(bool create)
{
    if (!m_resultSet && create)
        m_resultSet = new CQkResultSet;
    return m_resultSet;
}

CQkResultSet *CQkPlugin::TakeResultSet()
{
    CQkResultSet *set = m_resultSet;
    m_resultSet = nullptr;
    return set;
}

// ---- script objects ----

CScriptItemPtr *CQkPlugin::NewItemPtr(CDataNode *node)
{
    auto *item = new CScriptItemPtr;
    item->node = node;
    if (!PushScriptObject(state, item, kScriptItemKind)) {
        delete item;
        return nullptr;
    }
    item->next = itemPtrs;
    itemPtrs = item;
    return item;
}

DTDate *CQkPlugin::NewDatePoint()
{
    auto *date = new DTDate;
    if (!PushScriptObject(state, date, kScriptDatePointKind)) {
        delete date;
        return nullptr;
    }
    return date;
}

CDateNode *CQkPlugin::NewDate()
{
    auto *date = new CDateNode;
    if (!PushScriptObject(state, date, kScriptDateKind)) {
        delete date;
        return nullptr;
    }
    return date;
}

CAgeNode *CQkPlugin::NewAge()
{
    auto *age = new CAgeNode;
    if (!PushScriptObject(state, age, kScriptAgeKind)) {
        delete age;
        return nullptr;
    }
    return age;
}

CScriptRichText *CQkPlugin::NewRichText()
{
    auto *text = new CScriptRichText;
    if (!PushScriptObject(state, text, kScriptRichTextKind)) {
        delete text;
        return nullptr;
    }
    text->next = richTexts;
    richTexts = text;
    return text;
}

CScriptSection *CQkPlugin::NewSection(bool owned)
{
    auto *section = new CScriptSection;
    section->owned = owned;
    if (owned)
        section->section = new CRptSection(nullptr, QString(), 0);
    if (!PushScriptObject(state, section, kScriptSectionKind)) {
        if (owned)
            delete section->section;
        delete section;
        return nullptr;
    }
    section->next = sections;
    sections = section;
    return section;
}

void CQkPlugin::FreeDatePoint(DTDate *date) { delete date; }

// Nodes go through their virtual destructor.
void CQkPlugin::FreeDate(CDateNode *date) { delete static_cast<CDataNode *>(date); }
void CQkPlugin::FreeAge(CAgeNode *age) { delete static_cast<CDataNode *>(age); }

void CQkPlugin::FreeItemPtr(CScriptItemPtr *item)
{
    UnlinkScriptObject(itemPtrs, item);
    delete item;
}

void CQkPlugin::FreeRichText(CScriptRichText *text)
{
    UnlinkScriptObject(richTexts, text);
    delete text;
}

void CQkPlugin::ForgetSectionTree(const CRptSection *root)
{
    if (!root)
        return;
    QList<const CRptSection *> tree{root};
    for (int i = 0; i < tree.size(); ++i)
        for (const CRptSection *c = tree[i]->FirstChild(); c; c = c->NextSibling())
            tree.append(c);
    const QSet<const CRptSection *> inTree(tree.cbegin(), tree.cend());
    for (CScriptSection *object = sections; object; object = object->next) {
        if (object->section && inTree.contains(object->section)) {
            object->section = nullptr;
            object->owned = false;
        }
    }
}

void CQkPlugin::FreeSection(CScriptSection *section)
{
    UnlinkScriptObject(sections, section);
    if (section->owned && section->section) {
        // The child objects of the tree hold no section from here on: their
        // methods refuse (Dump) or change nothing.
        ForgetSectionTree(section->section);
        delete section->section;
    }
    delete section;
}

void CQkPlugin::FreeScriptObjects()
{
    while (itemPtrs)
        FreeItemPtr(itemPtrs);
    while (richTexts)
        FreeRichText(richTexts);
    while (sections)
        FreeSection(sections);
}

void CQkPlugin::DropDeletedReferences()
{
    for (CScriptItemPtr *item = itemPtrs; item; item = item->next) {
        if (item->node && item->node->IsDeleted())
            item->node = nullptr;
    }
}

// ---- values ----

void CQkPlugin::PushString(const QString &text)
{
    bool lossy = false;
    const QByteArray bytes = ScriptTextToBytes(text, encoding, &lossy);
    if (lossy)
        accentLoss = true;
    lua_pushlstring(state, bytes.constData(), size_t(bytes.size()));
}

QString CQkPlugin::ToQString(const QByteArray &bytes) const
{
    QString text;
    ScriptBytesToText(bytes, encoding, &text);
    return text;
}

void CQkPlugin::SetTableBool(const QString &key, bool value)
{
    PushString(key);
    lua_pushboolean(state, value ? 1 : 0);
    lua_settable(state, -3);
}

void CQkPlugin::SetTableString(const QString &key, const QString &value)
{
    PushString(key);
    PushString(value);
    lua_settable(state, -3);
}

void CQkPlugin::WriteWarning(const QString &text)
{
    // Only a debug run in the plugin editor shows warnings: in its output pane.
    if (debug && editor)
        static_cast<CQkLuaDebug *>(editor)->WriteOutput(QStringLiteral("Warning: ") + text + u'\n');
}
