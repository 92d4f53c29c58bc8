#include "plugins/host/pluginreport.h"

#include "plugins/host/pluginfiles.h"

#include "plugins/api/scriptapi.h"
#include "plugins/host/pluginhost.h"

#include "core/startup.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "model/schema/typenode.h"
#include "model/tree/recordnode.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "report/engine/rptsection.h"

#include <QFileInfo>

#include <lua.hpp>

namespace {


// Disables the main windows for the life of the object.
class CMainWindowsOff
{
public:
    CMainWindowsOff() { GetPluginHostSink().EnableMainWindows(false); }
    ~CMainWindowsOff() { GetPluginHostSink().EnableMainWindows(true); }
    CMainWindowsOff(const CMainWindowsOff &) = delete;
    CMainWindowsOff &operator=(const CMainWindowsOff &) = delete;
};

// The Report Options dialog is already modal over the program: a dialog the
// script shows during the start-up and option calls must leave the main
// windows as it found them, so the re-disable flag is off for the call.
class CNoReDisable
{
public:
    explicit CNoReDisable(CQkPlugin &plugin) : m_plugin(plugin), m_was(plugin.reDisableMainWindows)
    {
        plugin.reDisableMainWindows = false;
    }
    ~CNoReDisable() { m_plugin.reDisableMainWindows = m_was; }
    CNoReDisable(const CNoReDisable &) = delete;
    CNoReDisable &operator=(const CNoReDisable &) = delete;

private:
    CQkPlugin &m_plugin;
    bool m_was;
};

// Items of a comma-separated list, trimmed and in lower case.
QStringList ListWords(const QString &text)
{
    QStringList words;
    for (const QString &item : text.split(u','))
        words.append(item.trimmed().toLower());
    return words;
}

} // namespace

// ---------------------------------------------------------------------------
// CQkPluginReport

CQkPluginReport::CQkPluginReport(CNewReport *report, const QString &name, const QString &folder)
    : m_report(report)
{
    kind = 1;
    if (!folder.isEmpty())
        scriptPath = folder + name + QStringLiteral(".qk_lua");
}

CQkPluginReport::~CQkPluginReport() = default;

bool CQkPluginReport::BeginCall(const char *function)
{
    if (!state || !loaded)
        return false;
    lua_getglobal(state, function);
    if (lua_type(state, -1) != LUA_TFUNCTION) {
        lua_pop(state, 1);
        return false;
    }
    return true;
}

bool CQkPluginReport::Call(const char *function, int arguments, int results)
{
    int status = LUA_ERRRUN;
    try {
        status = PluginProtectedCall(state, arguments, results);
    } catch (...) {
        status = LUA_ERRRUN;
    }
    if (status == LUA_OK)
        return true;
    QString detail;
    if (lua_type(state, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char *bytes = lua_tolstring(state, -1, &length);
        detail = ToQString(QByteArray(bytes, qsizetype(length)));
    }
    lua_pop(state, 1);
    ReportError(function, detail);
    return false;
}

void CQkPluginReport::ReportError(const char *function, const QString &detail)
{
    QString text = QStringLiteral("Error in plugin function \"%1\"").arg(QString::fromLatin1(function));
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    UtCoreMessageBox(text, QString(), kMbOk, ownerWindow);
}

bool CQkPluginReport::ParseOptionEntry(const QString &text, int &position, CRptPluginOptionDef &out)
{
    return ParsePluginOptionDefinition(text, position, out);
}

bool CQkPluginReport::PrepareReport(QString &error)
{
    if (!state || scriptPath.isEmpty())
        return false;
    if (!loaded && !QFileInfo::exists(scriptPath)) {
        // An empty chunk would load: a missing script is no report.
        error = QStringLiteral("Plugin not found");
        return false;
    }
    if (!loaded && !LoadScript(scriptPath, error)) {
        if (error.isEmpty())
            error = UtProblemText();
        return false;
    }
    if (!ran && !RunChunkOnce()) {
        QString detail;
        if (lua_type(state, -1) == LUA_TSTRING)
            detail = ToQString(QByteArray(lua_tostring(state, -1)));
        lua_settop(state, 0);
        error = detail.isEmpty() ? QStringLiteral("Plugin load failed")
                                 : QStringLiteral("Plugin load failed\n\n%1").arg(detail);
        return false;
    }
    ReadRequirements();
    return true;
}

void CQkPluginReport::ReadRequirements()
{
    if (m_requirementsRead)
        return;
    m_requirementsRead = true;
    if (!BeginCall("QK_Requirements")) {
        recordType = QStringLiteral("INDI");
        headingLevels = 1;
        return;
    }
    if (!Call("QK_Requirements", 0, 1))
        return;
    if (lua_type(state, -1) == LUA_TTABLE) {
        auto text = [this](const char *key, QString &out) {
            lua_getfield(state, -1, key);
            if (lua_type(state, -1) == LUA_TSTRING) {
                size_t length = 0;
                const char *bytes = lua_tolstring(state, -1, &length);
                out = ToQString(QByteArray(bytes, qsizetype(length)));
            }
            lua_pop(state, 1);
        };
        auto boolean = [this](const char *key, bool &out) {
            lua_getfield(state, -1, key);
            if (lua_type(state, -1) == LUA_TBOOLEAN)
                out = lua_toboolean(state, -1) != 0;
            lua_pop(state, 1);
        };
        // A number without an integer value (2.5) is ignored like a value of
        // another type: the default stays.
        auto integer = [this](const char *key, int &out) {
            lua_getfield(state, -1, key);
            int isInteger = 0;
            const lua_Integer value = lua_type(state, -1) == LUA_TNUMBER ? lua_tointegerx(state, -1, &isInteger) : 0;
            if (isInteger)
                out = int(value);
            lua_pop(state, 1);
        };
        text("record_type", recordType);
        boolean("record_collection", recordCollection);
        integer("records_min", recordsMin);
        integer("records_max", recordsMax);
        text("options", options);
        text("tabs", tabs);
        text("fonts", fonts);
        text("picture_categories", pictureCategories);
        text("title", title);
        text("startup", startup);
        boolean("generations", generations);
        text("generations_default", generationsDefault);
        integer("heading_levels", headingLevels);
        boolean("column_gap", columnGap);
        integer("column_indents", columnIndents);
        boolean("para_indent", paraIndent);
        if (generations && generationsDefault.isEmpty())
            generationsDefault = QStringLiteral("3");
    }
    lua_pop(state, 1);
}

int CQkPluginReport::GetRecordKind() const
{
    const CTypeNode *type = recordType.isEmpty() ? nullptr : CTypeNode::FindRecordType(recordType);
    return type ? type->GetRecordKind() : -1;
}

QString CQkPluginReport::GetTitle() const
{
    if (!title.isEmpty())
        return title;
    return QFileInfo(scriptPath).completeBaseName();
}

int CQkPluginReport::GetStartupMode() const
{
    if (startup.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return 3;
    if (startup.compare(QLatin1String("plugin"), Qt::CaseInsensitive) == 0)
        return 2;
    if (startup.compare(QLatin1String("options"), Qt::CaseInsensitive) == 0)
        return 1;
    return 0;
}

bool CQkPluginReport::Startup(QString &error, bool &called, bool &cancelled)
{
    called = false;
    cancelled = false;
    if (!BeginCall("QK_Startup"))
        return true;
    called = true;
    CNoReDisable modal(*this);
    lua_getglobal(state, "qkCallback_RptOptsDlg");
    if (!Call("QK_Startup", 1, 1) || lua_type(state, -1) != LUA_TBOOLEAN) {
        lua_settop(state, 0);
        error = QStringLiteral("QK_Startup function missing or invalid");
        return false;
    }
    cancelled = lua_toboolean(state, -1) == 0;
    lua_pop(state, 1);
    return true;
}

bool CQkPluginReport::PromptUserOptions(bool &cancelled)
{
    cancelled = false;
    if (!BeginCall("QK_PromptUserOptions"))
        return false;
    CNoReDisable modal(*this);
    lua_getglobal(state, "qkCallback_RptOptsDlg");
    if (Call("QK_PromptUserOptions", 1, 1)) {
        cancelled = lua_type(state, -1) == LUA_TBOOLEAN && lua_toboolean(state, -1) == 0;
        lua_pop(state, 1);
    }
    return true;
}

bool CQkPluginReport::ValidateUserOption(const QString &key, const QString &value, QString &message)
{
    message.clear();
    if (!BeginCall("QK_ValidateUserOption"))
        return true;
    CNoReDisable modal(*this);
    PushString(key);
    PushString(value);
    if (!Call("QK_ValidateUserOption", 2, 1))
        return true;
    if (lua_type(state, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char *bytes = lua_tolstring(state, -1, &length);
        message = ToQString(QByteArray(bytes, qsizetype(length)));
    }
    lua_pop(state, 1);
    return message.isEmpty();
}

bool CQkPluginReport::Reset(const QString &tabName)
{
    if (!BeginCall("QK_Reset"))
        return false;
    if (tabName.isEmpty())
        lua_pushnil(state);
    else
        PushString(tabName);
    if (!Call("QK_Reset", 1, 1))
        return false;
    const bool result = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return result;
}

int CQkPluginReport::MiscSectionsRequired()
{
    if (!BeginCall("QK_GetMiscSectionsRequired"))
        return 0;
    CMainWindowsOff off;
    if (!Call("QK_GetMiscSectionsRequired", 0, 1))
        return 0;
    const int n = lua_type(state, -1) == LUA_TNUMBER ? int(lua_tointeger(state, -1)) : 0;
    lua_pop(state, 1);
    return n;
}

int CQkPluginReport::HoldTop()
{
    lua_pushvalue(state, -1);
    return luaL_ref(state, LUA_REGISTRYINDEX);
}

void CQkPluginReport::Release(int reference)
{
    luaL_unref(state, LUA_REGISTRYINDEX, reference);
}

bool CQkPluginReport::HandOver(CScriptSection *object, CNewRptEntry &entry)
{
    if (!object || !object->section)
        return false;
    CRptSection *root = object->section;
    ForgetSectionTree(root);
    entry.AdoptSection(root);
    return true;
}

bool CQkPluginReport::GetRecordSectionContent(CNewRptEntry &entry, int index, int count)
{
    if (entry.kind != CNewRptEntry::kSubject || !state || !loaded)
        return false;
    if (!BeginCall("QK_GetRecordSectionContent")) {
        UtCoreMessageBox(QStringLiteral("Missing or invalid plugin function \"QK_GetRecordSectionContent\""),
                         QString(), kMbOk, ownerWindow);
        return false;
    }
    CMainWindowsOff off;
    CScriptSection *object = NewSection(true);
    if (!object) {
        lua_settop(state, 0);
        return false;
    }
    // Held until handed over: the script may drop it, and a collection would free it.
    const int held = HoldTop();
    if (entry.record) {
        if (!NewItemPtr(entry.record)) {
            lua_settop(state, 0);
            Release(held);
            return false;
        }
    } else {
        lua_pushnil(state);
    }
    lua_pushinteger(state, index);
    lua_pushinteger(state, count);
    const bool ok = Call("QK_GetRecordSectionContent", 4, 0) && HandOver(object, entry);
    Release(held);
    return ok;
}

bool CQkPluginReport::GetMiscSectionContent(CNewRptEntry &entry, int index, const QList<CRecordNode *> *records)
{
    if (entry.kind != CNewRptEntry::kSpecial || !state || !loaded)
        return false;
    if (!BeginCall("QK_GetMiscSectionContent"))
        return false;
    CMainWindowsOff off;
    CScriptSection *object = NewSection(true);
    if (!object) {
        lua_settop(state, 0);
        return false;
    }
    const int held = HoldTop();
    lua_pushinteger(state, index);
    if (records && !records->isEmpty()) {
        lua_createtable(state, int(records->size()), 0);
        for (int i = 0; i < records->size(); ++i) {
            if (!NewItemPtr(records->at(i))) {
                lua_settop(state, 0);
                Release(held);
                return false;
            }
            lua_rawseti(state, -2, i + 1);
        }
    } else {
        lua_pushnil(state);
    }
    const bool ok = Call("QK_GetMiscSectionContent", 3, 0) && HandOver(object, entry);
    Release(held);
    return ok;
}

int CQkPluginReport::ShowReportOptions(void *parent)
{
    if (!m_report)
        return 2;
    return GetRptOpenSink().ShowReportOptions(*m_report, parent) ? 1 : 2;
}

void CQkPluginReport::GetOptionTabs(bool out[7]) const
{
    out[0] = !options.trimmed().isEmpty() || generations;
    const QStringList words = ListWords(tabs);
    static const char *const names[6] = {"pictures", "sources", "index", "format", "privacy", "language"};
    for (int i = 0; i < 6; ++i)
        out[i + 1] = words.contains(QLatin1String(names[i]));
}

int CQkPluginReport::GetHeadingLevels() const
{
    return std::clamp(headingLevels, 1, 3);
}

void CQkPluginReport::GetFontFlags(bool shown[10]) const
{
    const QStringList words = ListWords(fonts);
    static const char *const names[10] = {"hdg1", "hdg2", "seclabel", "secdata", "hdg3",
                                          "sublabel", "subdata", "caption", "indexhdg", "indexline"};
    for (int i = 0; i < 10; ++i)
        shown[i] = words.contains(QLatin1String(names[i]));
}

QStringList CQkPluginReport::PictureCategories() const
{
    QStringList labels;
    const QStringList items = pictureCategories.isEmpty() ? QStringList() : pictureCategories.split(u',');
    for (int i = 0; i < 5; ++i)
        labels.append(i < items.size() ? items[i].trimmed() : QString());
    return labels;
}

QString CQkPluginReport::GetReportOptionsFile() const
{
    return m_report ? m_report->GetDefinitionPath() : QString();
}

bool CQkPluginReport::IsBookContext() const
{
    return m_report && m_report->IsBookPart();
}

QString CQkPluginReport::GetBookItemHeading() const
{
    return IsBookContext() ? m_report->bookItemHeading : QString();
}

const CRptSettings *CQkPluginReport::GetReportContext() const
{
    return m_report ? &m_report->options : nullptr;
}

// ---------------------------------------------------------------------------
// CNewReportPlugin

CNewReportPlugin::CNewReportPlugin(const QString &name, int location, void *owner)
    : CNewReport(14, name, location, owner)
{
    recordKind = 0;
}

CNewReportPlugin::~CNewReportPlugin()
{
    // The sections the script made belong to the entries, which go first.
    DeleteEntries();
    m_plugin.reset();
}

bool CNewReportPlugin::Start(QString &error)
{
    if (m_plugin)
        return true;
    QString folder;
    if (m_location == kRptStandard)
        GetReportPluginFolder(folder);
    else if (m_location == kRptPlugin)
        GetReportLocationFolder(true, kRptPlugin, folder);
    bool ok = false;
    {
        CMainWindowsOff off;
        m_plugin = std::make_unique<CQkPluginReport>(this, m_name, folder);
        if (m_plugin->InitLuaState() && m_plugin->PrepareReport(error))
            ok = true;
    }
    if (!ok) {
        m_plugin.reset();
        if (error.isEmpty())
            error = UtProblemText();
        return false;
    }
    const QString definition = GetDefinitionPath();
    if (m_location == kRptPlugin && !definition.isEmpty() && !QFileInfo::exists(definition)) {
        QString templ;
        GetStdReportFilePath(QStringLiteral("Plugin Report"), templ);
        if (!templ.isEmpty() && UtCopyFile(templ, definition, false))
            m_plugin->Reset(QString());
    }
    recordKind = m_plugin->GetRecordKind();
    return true;
}

bool CNewReportPlugin::PromptForOptions(bool &cancelled)
{
    cancelled = false;
    if (!m_plugin)
        return false;
    return m_plugin->PromptUserOptions(cancelled);
}

bool CNewReportPlugin::RecordKindValid()
{
    return !m_plugin || recordKind != -1;
}

bool CNewReportPlugin::ResetOptionTab(int group)
{
    if (!m_plugin)
        return false;
    const char *name = nullptr;
    switch (group) {
    case CRptSettings::kGroupPictures: name = "pictures"; break;
    case CRptSettings::kGroupSources: name = "sources"; break;
    case CRptSettings::kGroupFormat: name = "format"; break;
    case CRptSettings::kGroupLayout: name = "layout"; break;
    case CRptSettings::kGroupPrivacy: name = "privacy"; break;
    case CRptSettings::kGroupIndex: name = "index"; break;
    case CRptSettings::kGroupLanguage: name = "language"; break;
    case CRptSettings::kGroupPlugin: name = "main"; break;
    default: return false;
    }
    return m_plugin->Reset(QString::fromLatin1(name));
}

QString CNewReportPlugin::EntryTitle(const CNewRptEntry &entry) const
{
    if (entry.kind != CNewRptEntry::kSubject || !entry.record)
        return QString();
    QString out;
    entry.record->GetDisplayText(out, 0);
    return out.trimmed();
}

QString CNewReportPlugin::DisplayName() const
{
    const QString name = m_plugin ? m_plugin->GetTitle() : QString();
    return name.isEmpty() ? QStringLiteral("(no title)") : name;
}

QString CNewReportPlugin::GetTitle() const
{
    // The script's "title" names the report in the window caption and in the
    // page header's "=Title()"; the generation's title is only the report
    // (file) name, so it stands only while there is no script.
    if (m_plugin)
        return DisplayName();
    return m_title.isEmpty() ? GetReportName() : m_title;
}

bool CNewReportPlugin::WriteEntry(CNewRptEntry &entry)
{
    if (!m_plugin)
        return false;
    if (entry.kind == CNewRptEntry::kSubject) {
        int count = 0, index = 0;
        for (int i = 0; i < EntryCount(); ++i) {
            if (Entry(i)->kind != CNewRptEntry::kSubject)
                continue;
            ++count;
            if (Entry(i) == &entry)
                index = count;
        }
        return m_plugin->GetRecordSectionContent(entry, index, count);
    }
    return WriteMiscEntry(entry, nullptr);
}

bool CNewReportPlugin::WriteEntryWithRecords(CNewRptEntry &entry, const QList<CRecordNode *> &records)
{
    if (!m_plugin)
        return false;
    if (entry.kind == CNewRptEntry::kSubject)
        return WriteEntry(entry);
    return WriteMiscEntry(entry, &records);
}

bool CNewReportPlugin::WriteMiscEntry(CNewRptEntry &entry, const QList<CRecordNode *> *records)
{
    if (entry.kind != CNewRptEntry::kSpecial)
        return false;
    int index = 0, position = 0;
    for (int i = 0; i < EntryCount(); ++i) {
        if (Entry(i)->kind != CNewRptEntry::kSpecial)
            continue;
        ++position;
        if (Entry(i) == &entry)
            index = position;
    }
    return m_plugin->GetMiscSectionContent(entry, index, records);
}

bool CNewReportPlugin::ChooseSubjects()
{
    QString error;
    if (!Start(error)) {
        GetRptOpenSink().Message(error);
        return false;
    }
    if (recordKind == -1) {
        GetRptOpenSink().Message(QStringLiteral("Report plugin does not specify a valid record type"));
        return false;
    }
    return CNewReport::ChooseSubjects();
}

// ---------------------------------------------------------------------------
// The factory's creator

namespace {

class CPluginReportCreator final : public CReportKindCreator
{
public:
    CNewReport *Create(int typeIndex, const QString &name, int location, int, int, const QString &, void *owner,
                       QString &error) override
    {
        if (typeIndex != 14)
            return nullptr;
        auto report = std::make_unique<CNewReportPlugin>(name, location, owner);
        if (!report->Start(error)) {
            // Opened as the user asked: say why nothing comes.
            return nullptr;
        }
        report->LoadDefinitionOptions();
        return report.release();
    }
    QStringList ListNames() const override { return ListReportPlugins(); }
};

CPluginReportCreator g_pluginReportCreator;

} // namespace

void RegisterPluginReportKind()
{
    RegisterReportKind(14, &g_pluginReportCreator);
}

void UnregisterPluginReportKind()
{
    RegisterReportKind(14, nullptr);
}
