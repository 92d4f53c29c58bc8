// Plugin context, dialogs and files: the version handshake, message boxes,
// record choosers, pauses, the desktop and the clipboard, text and INI files,
// and the shared value lists.

#include "plugins/api/scriptapi.h"
#include "core/appids.h"
#include "plugins/api/scriptfunctions_p.h"
#include "plugins/host/pluginfiles.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/pluginreport.h"
#include "plugins/host/qkplugin.h"

#include "core/profile.h"
#include "core/textfile.h"
#include "core/utstring.h"
#include "core/startup.h"
#include "model/records/plarec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/atommgr.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <lua.hpp>

namespace {

// The version plugins ask for with qkInitialise and read with qkGetAppVersion.
constexpr int kVersionMajor = 7;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 7;

} // namespace

void *GetScriptOwnerWindow(lua_State *L, CQkPlugin &plugin, int arg, bool *isMainWindow)
{
    void *main = GetPluginHostSink().MainWindowHandle();
    *isMainWindow = false;
    if (lua_gettop(L) >= arg && lua_type(L, arg) == LUA_TLIGHTUSERDATA && lua_touserdata(L, arg)) {
        void *window = lua_touserdata(L, arg);
        *isMainWindow = window == main;
        return window;
    }
    if (plugin.ownerWindow)
        return plugin.ownerWindow;
    *isMainWindow = true;
    return main;
}

void AfterScriptModal(CQkPlugin &plugin, bool isMainWindow)
{
    // A modal window owned by the main frame enables it again as it closes.
    if (isMainWindow && plugin.reDisableMainWindows)
        GetPluginHostSink().EnableMainWindows(false);
}

int qk_GetAppVersion(lua_State *L)
{
    CheckArgCount(L, qk_GetAppVersion, 0, 0);
    lua_pushinteger(L, kVersionMajor);
    lua_pushinteger(L, kVersionMinor);
    lua_pushinteger(L, kVersionRevision);
    return 3;
}

int qk_Initialise(lua_State *L)
{
    CheckArgCount(L, qk_Initialise, 1, 4);
    CQkPlugin &plugin = ScriptPlugin(L);
    if (!plugin.readOnly && CurrentScriptEditCount() > 0)
        RaiseScriptError(qk_Initialise, "Invalid call (follows data changes)");
    const int argc = lua_gettop(L);
    const long long major = CheckScriptInteger(L, 1);
    const long long minor = argc >= 2 ? CheckScriptInteger(L, 2) : 0;
    const long long revision = argc >= 3 ? CheckScriptInteger(L, 3) : 0;
    const QString mode = argc >= 4 ? CheckScriptString(L, 4) : QString();
    const bool later = major > kVersionMajor || (major == kVersionMajor && minor > kVersionMinor) ||
                       (major == kVersionMajor && minor == kVersionMinor && revision > kVersionRevision);
    if (later)
        RaiseScriptText("This plugin cannot be run as it requires a later version of Lindorel");
    bool result = true;
    if (argc >= 4) {
        const bool required = mode.compare(QLatin1String("save_required"), Qt::CaseInsensitive) == 0;
        const bool recommended = mode.compare(QLatin1String("save_recommended"), Qt::CaseInsensitive) == 0;
        if (!required && !recommended)
            RaiseScriptError(qk_Initialise, kScriptErrArgument, 4);
        if (plugin.readOnly)
            RaiseScriptError(qk_Initialise, "parameter not allowed in a read-only plugin");
        CPluginHostSink &host = GetPluginHostSink();
        bool project = false;
        if (host.HasUnsavedChanges(&project)) {
            const QString what = project ? QStringLiteral("project") : QStringLiteral("file");
            bool isMain = false;
            void *owner = GetScriptOwnerWindow(L, plugin, 0, &isMain);
            int answer = 0;
            if (required)
                answer = UtCoreMessageBox(
                    QStringLiteral("You must save changes to the current %1 before running this plugin.  Save now?")
                        .arg(what),
                    QString(), kMbOkCancel | kMbIconQuestion, owner);
            else
                answer = UtCoreMessageBox(QStringLiteral("You are recommended to save changes to the current %1 "
                                                         "before running this plugin.  Save now?")
                                              .arg(what),
                                          QString(), kMbYesNoCancel | kMbIconQuestion, owner);
            AfterScriptModal(plugin, isMain);
            if (answer == kIdCancel) {
                plugin.userCancelled = true;
                RaiseScriptText("User cancelled");
            }
            if (answer == kIdNo) {
                result = false;
            } else if (!host.SaveDocument()) {
                RaiseScriptText(required ? "Save required, but no save took place" : "Save failed");
            }
        }
    }
    lua_pushboolean(L, result ? 1 : 0);
    return 1;
}

int qk_MessageBox(lua_State *L)
{
    CheckArgCount(L, qk_MessageBox, 1, 1000);
    const int argc = lua_gettop(L);
    const QString text = CheckScriptString(L, 1);
    const QString buttons = argc >= 2 && !lua_isnil(L, 2) ? CheckScriptString(L, 2) : QString();
    const QString icon = argc >= 3 && !lua_isnil(L, 3) ? CheckScriptString(L, 3) : QString();
    CQkPlugin &plugin = ScriptPlugin(L);
    bool isMain = false;
    void *owner = GetScriptOwnerWindow(L, plugin, 4, &isMain);
    if (CurrentScriptEditCount() > 0)
        CommitScriptEdits();
    int flags = kMbOk;
    struct Word
    {
        const char *word;
        int flag;
    };
    static const Word buttonWords[] = {{"MB_OK", kMbOk},           {"MB_ABORTRETRYIGNORE", kMbAbortRetryIgnore},
                                       {"MB_OKCANCEL", kMbOkCancel}, {"MB_RETRYCANCEL", kMbRetryCancel},
                                       {"MB_YESNO", kMbYesNo},     {"MB_YESNOCANCEL", kMbYesNoCancel}};
    static const Word iconWords[] = {{"MB_ICONEXCLAMATION", kMbIconWarning},
                                     {"MB_ICONINFORMATION", kMbIconInformation},
                                     {"MB_ICONQUESTION", kMbIconQuestion},
                                     {"MB_ICONSTOP", kMbIconError}};
    for (const Word &w : buttonWords)
        if (buttons.compare(QLatin1String(w.word), Qt::CaseInsensitive) == 0)
            flags = w.flag;
    for (const Word &w : iconWords)
        if (icon.compare(QLatin1String(w.word), Qt::CaseInsensitive) == 0)
            flags |= w.flag;
    const int answer = UtCoreMessageBox(text, QStringLiteral("Lindorel"), flags, owner);
    AfterScriptModal(plugin, isMain);
    const char *word = "Error";
    switch (answer) {
    case kIdOk: word = "OK"; break;
    case kIdCancel: word = "Cancel"; break;
    case kIdAbort: word = "Abort"; break;
    case kIdRetry: word = "Retry"; break;
    case kIdIgnore: word = "Ignore"; break;
    case kIdYes: word = "Yes"; break;
    case kIdNo: word = "No"; break;
    default: break;
    }
    lua_pushstring(L, word);
    return 1;
}

int qk_Sleep(lua_State *L)
{
    CheckArgCount(L, qk_Sleep, 1, 2);
    const long long total = CheckScriptInteger(L, 1);
    long long slice = lua_gettop(L) >= 2 ? CheckScriptInteger(L, 2) : 100;
    if (slice <= 0)
        slice = 100;
    QDeadlineTimer deadline(total > 0 ? total : 0);
    while (!deadline.hasExpired()) {
        GetPluginHostSink().KeepResponsive();
        const qint64 left = deadline.remainingTime();
        QThread::msleep(quint64(qMin<qint64>(left, slice)));
    }
    GetPluginHostSink().KeepResponsive();
    return 0;
}

int qk_ExhibitResponsiveness(lua_State *L)
{
    Q_UNUSED(L);
    GetPluginHostSink().KeepResponsive();
    return 0;
}

int qk_BeginsWithVowel(lua_State *L)
{
    CheckArgCount(L, qk_BeginsWithVowel, 1, 1000);
    // The first character: a vowel, or a letter whose plain form is one ("É", "ö").
    const QString text = CheckScriptString(L, 1);
    lua_pushboolean(L, !text.isEmpty() && UtIsVowel(text.at(0)) ? 1 : 0);
    return 1;
}

namespace {

// The encoding word of the text file functions: "UTF-8" (also when absent) or
// "UTF-16LE"; -1 for any other word.
int TextFileEncoding(lua_State *L, int arg)
{
    if (lua_gettop(L) < arg || lua_isnil(L, arg))
        return CUtTextFile::Utf8;
    const QString word = CheckScriptString(L, arg);
    if (word.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return CUtTextFile::Utf8;
    if (word.compare(QLatin1String("UTF-16LE"), Qt::CaseInsensitive) == 0)
        return CUtTextFile::Utf16Le;
    return -1;
}

} // namespace

int qk_LoadTextFile(lua_State *L)
{
    CheckArgCount(L, qk_LoadTextFile, 1, 1000);
    const QString path = CheckScriptString(L, 1);
    const int encoding = TextFileEncoding(L, 2);
    if (encoding < 0)
        RaiseScriptError(qk_LoadTextFile, kScriptErrArgument, 2);
    // Text files a plugin reads are bounded: 64 MB. Every line comes back
    // followed by CR LF; a byte-order mark wins over the encoding word.
    const QFileInfo info(path);
    QString text;
    if (!info.isFile() || info.size() > 64 * 1024 * 1024 || !UtReadTextFile(path, &text, encoding)) {
        lua_pushnil(L);
        return 1;
    }
    PushScriptString(L, text);
    return 1;
}

int qk_SaveTextFile(lua_State *L)
{
    CheckArgCount(L, qk_SaveTextFile, 2, 1000);
    const QString path = CheckScriptString(L, 1);
    QString text = CheckScriptString(L, 2);
    const int encoding = TextFileEncoding(L, 3);
    if (encoding < 0)
        RaiseScriptError(qk_SaveTextFile, kScriptErrArgument, 3);
    // Line breaks of any form are written as the file's CR LF, once each.
    UtNormaliseToLf(text);
    lua_pushboolean(L, UtWriteTextFile(path, text, encoding) ? 1 : 0);
    return 1;
}

int qk_OverridePreference(lua_State *L)
{
    CheckArgCount(L, qk_OverridePreference, 2, 3);
    const QString name = CheckScriptString(L, 1);
    if (name.compare(QLatin1String("SURNAMES_UPPERCASE"), Qt::CaseInsensitive) != 0)
        RaiseScriptError(qk_OverridePreference, kScriptErrArgument, 1);
    CQkPlugin &plugin = ScriptPlugin(L);
    plugin.surnameOverrideActive = lua_toboolean(L, 2) != 0;
    plugin.surnameOverrideValue = plugin.surnameOverrideActive && lua_gettop(L) >= 3 && lua_toboolean(L, 3);
    return 0;
}

int qk_GetContextInfo(lua_State *L)
{
    CheckArgCount(L, qk_GetContextInfo, 1, 1);
    const QString key = CheckScriptString(L, 1).toUpper();
    CQkPlugin &plugin = ScriptPlugin(L);
    CPluginHostSink &host = GetPluginHostSink();
    static const char *const appKeys[] = {"CI_PROJECT_NAME", "CI_PROJECT_FILE", "CI_GEDCOM_FILE",
                                          "CI_PROJECT_PUBLIC_FOLDER", "CI_PROJECT_DATA_FOLDER", "CI_APP_MODE"};
    for (const char *k : appKeys) {
        if (key == QLatin1String(k)) {
            PushScriptString(L, host.ContextInfo(key));
            return 1;
        }
    }
    if (key == QLatin1String("CI_PLUGIN_NAME")) {
        const QString path = RunningPluginPath();
        PushScriptString(L, path.isEmpty() ? QString() : QFileInfo(path).completeBaseName());
    } else if (key == QLatin1String("CI_APP_DATA_FOLDER")) {
        PushScriptString(L, host.AppFolder(AppFolder::CommonProduct));
    } else if (key == QLatin1String("CI_STRING_ENCODING")) {
        if (plugin.encoding != CQkPlugin::kAnsi && plugin.encoding != CQkPlugin::kUtf8)
            RaiseScriptError(qk_GetContextInfo, kScriptErrFailed);
        lua_pushstring(L, plugin.encoding == CQkPlugin::kAnsi ? "ANSI" : "UTF-8");
    } else if (key == QLatin1String("CI_APP_HWND")) {
        lua_pushlightuserdata(L, host.MainWindowHandle());
    } else if (key == QLatin1String("CI_PARENT_HWND")) {
        lua_pushlightuserdata(L, plugin.ownerWindow ? plugin.ownerWindow : host.MainWindowHandle());
    } else if (key == QLatin1String("CI_REPORT_OPTIONS_FILE")) {
        // A report plugin in its report: the report's definition; else a
        // report plugin run as a plugin: its definition beside it.
        const QString path = RunningPluginPath();
        QString options;
        if (const auto *report = dynamic_cast<const CQkPluginReport *>(&plugin)) {
            options = report->GetReportOptionsFile();
        } else if (!path.isEmpty() && IsReportPlugin(path)) {
            const QFileInfo info(path);
            options = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".qkr");
        }
        PushScriptString(L, options);
    } else if (key == QLatin1String("CI_BOOK_CONTEXT")) {
        const auto *report = dynamic_cast<const CQkPluginReport *>(&plugin);
        lua_pushboolean(L, report && report->IsBookContext() ? 1 : 0);
    } else if (key == QLatin1String("CI_BOOK_ITEM_HEADING")) {
        const auto *report = dynamic_cast<const CQkPluginReport *>(&plugin);
        PushScriptString(L, report ? report->GetBookItemHeading() : QString());
    } else {
        RaiseScriptError(qk_GetContextInfo, kScriptErrArgument, 1);
    }
    return 1;
}

int qk_GetPluginDataFileName(lua_State *L)
{
    const int argc = lua_gettop(L);
    if (argc > 2)
        RaiseScriptError(qk_GetPluginDataFileName, kScriptErrArgCount);
    const QString scope = argc >= 1 ? CheckScriptString(L, 1).toUpper() : QStringLiteral("CURRENT_PROJECT");
    if (scope != QLatin1String("CURRENT_PROJECT") && scope != QLatin1String("CURRENT_USER") &&
        scope != QLatin1String("LOCAL_MACHINE"))
        RaiseScriptText("qkGetPluginDataFileName - bad param 1");
    const bool asFolder = argc >= 2 && lua_toboolean(L, 2);
    const QString running = RunningPluginPath();
    CPluginHostSink &host = GetPluginHostSink();
    QString folder;
    if (!running.isEmpty()) {
        if (scope == QLatin1String("CURRENT_USER"))
            folder = host.AppFolder(AppFolder::UserPluginData);
        else if (scope == QLatin1String("LOCAL_MACHINE"))
            folder = host.AppFolder(AppFolder::PluginData);
        else
            folder = host.ContextInfo(QStringLiteral("CI_PROJECT_PLUGIN_DATA_FOLDER"));
    }
    QString path;
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        path = folder + QLatin1Char('/') + QFileInfo(running).completeBaseName() + QStringLiteral(".dat");
        if (asFolder && !QDir().mkpath(path))
            path.clear();
    }
    PushScriptString(L, path);
    return 1;
}

int qk_PromptUserForRecordSel(lua_State *L)
{
    CheckArgCount(L, qk_PromptUserForRecordSel, 1, 1000);
    const CTypeNode *type = CTypeNode::FindRecordType(CheckScriptString(L, 1).toUpper());
    if (!type || type->GetRecordKind() < 0)
        RaiseScriptError(qk_PromptUserForRecordSel, kScriptErrArgument, 1);
    const long long most = lua_gettop(L) >= 2 && !lua_isnil(L, 2) ? CheckScriptInteger(L, 2) : -1;
    if (most == 0 || most < -1)
        RaiseScriptError(qk_PromptUserForRecordSel, kScriptErrArgument, 2);
    CQkPlugin &plugin = ScriptPlugin(L);
    bool isMain = false;
    void *owner = GetScriptOwnerWindow(L, plugin, 3, &isMain);
    if (CurrentScriptEditCount() > 0)
        CommitScriptEdits();
    const int kind = type->GetRecordKind();
    QList<CDataNode *> records =
        GetPluginHostSink().PromptForRecords(owner, kind, most > 100000 ? 100000 : int(most));
    AfterScriptModal(plugin, isMain);
    lua_newtable(L);
    int index = 0;
    for (CDataNode *record : std::as_const(records)) {
        auto *node = dynamic_cast<CRecordNode *>(record);
        if (!node || node->GetRecordKind() != kind || node->IsDeleted())
            continue;
        if (most > 0 && index >= most)
            break;
        PushItemPtr(L, node);
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

int qk_ShellExecute(lua_State *L)
{
    CheckArgCount(L, qk_ShellExecute, 1, 5);
    const int count = lua_gettop(L);
    const QString file = CheckScriptString(L, 1);
    const QString parameters = count >= 2 ? CheckScriptString(L, 2) : QString();
    const QString folder = count >= 3 ? CheckScriptString(L, 3) : QString();
    const QString verb = count >= 4 ? CheckScriptString(L, 4) : QString();
    const long long show = count >= 5 ? CheckScriptInteger(L, 5) : 1;
    int code = 0;
    QString error;
    if (GetPluginHostSink().ShellExecute(file, parameters, folder, verb, int(show), &code, &error)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushboolean(L, 0);
    lua_pushinteger(L, code);
    PushScriptString(L, error);
    return 3;
}

int qk_GetClipboardData(lua_State *L)
{
    CheckArgCount(L, qk_GetClipboardData, 1, 1000);
    const QString format = CheckScriptString(L, 1);
    QByteArray data;
    if (format.compare(QLatin1String("HTML FORMAT"), Qt::CaseInsensitive) == 0) {
        // The bytes as they are (UTF-8), without the plugin's encoding.
        if (GetPluginHostSink().ClipboardData(QStringLiteral("text/html"), &data)) {
            lua_pushlstring(L, data.constData(), size_t(data.size()));
            return 1;
        }
    } else if (format.compare(QLatin1String("UNICODE TEXT"), Qt::CaseInsensitive) == 0) {
        if (GetPluginHostSink().ClipboardData(QStringLiteral("text/plain"), &data)) {
            PushScriptString(L, QString::fromUtf8(data));
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

namespace {

enum class IniKind { Integer, Bool, Text, Other };

IniKind ReadIniKind(const QString &word)
{
    if (word.compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0)
        return IniKind::Integer;
    if (word.compare(QLatin1String("bool"), Qt::CaseInsensitive) == 0)
        return IniKind::Bool;
    if (word.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0)
        return IniKind::Text;
    return IniKind::Other;
}

} // namespace

int qk_GetIniFileValue(lua_State *L)
{
    CheckArgCount(L, qk_GetIniFileValue, 4, 5);
    const QString file = CheckScriptString(L, 1);
    const QString section = CheckScriptString(L, 2);
    const QString key = CheckScriptString(L, 3);
    const IniKind kind = ReadIniKind(CheckScriptString(L, 4));
    const bool hasDefault = lua_gettop(L) >= 5;
    switch (kind) {
    case IniKind::Integer: {
        const long long def = hasDefault ? CheckScriptInteger(L, 5) : 0;
        lua_pushinteger(L, UtGetProfileInt(nullptr, file, section, key, int(def)));
        return 1;
    }
    case IniKind::Bool: {
        const bool def = hasDefault && lua_toboolean(L, 5);
        lua_pushboolean(L, UtGetProfileInt(nullptr, file, section, key, def ? 1 : 0) != 0 ? 1 : 0);
        return 1;
    }
    case IniKind::Text: {
        const QString def = hasDefault ? CheckScriptString(L, 5) : QString();
        PushScriptString(L, UtGetProfileString(nullptr, file, section, key, def));
        return 1;
    }
    case IniKind::Other: break;
    }
    RaiseScriptError(qk_GetIniFileValue, kScriptErrArgument);
}

int qk_SetIniFileValue(lua_State *L)
{
    CheckArgCount(L, qk_SetIniFileValue, 5, 5);
    const QString file = CheckScriptString(L, 1);
    const QString section = CheckScriptString(L, 2);
    const QString key = CheckScriptString(L, 3);
    const IniKind kind = ReadIniKind(CheckScriptString(L, 4));
    bool ok = true;
    auto writeInt = [&](long long value) { return UtWriteProfileInt(nullptr, file, section, key, int(value)); };
    auto writeText = [&](const QString &value) { return UtWriteProfileString(nullptr, file, section, key, value); };
    switch (lua_type(L, 5)) {
    case LUA_TBOOLEAN: {
        const bool on = lua_toboolean(L, 5) != 0;
        if (kind == IniKind::Bool || kind == IniKind::Integer)
            ok = writeInt(on ? 1 : 0);
        else if (kind == IniKind::Text)
            ok = writeText(on ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    }
    case LUA_TNUMBER: {
        const long long number = CheckScriptInteger(L, 5);
        if (kind == IniKind::Bool)
            ok = writeInt(number != 0 ? 1 : 0);
        else if (kind == IniKind::Integer)
            ok = writeInt(number);
        else if (kind == IniKind::Text)
            ok = writeText(QString::number(number));
        break;
    }
    case LUA_TSTRING: {
        const QString text = CheckScriptString(L, 5);
        if (kind == IniKind::Bool)
            ok = writeInt(text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"));
        else if (kind == IniKind::Integer)
            ok = writeInt(text.trimmed().toLongLong());
        else if (kind == IniKind::Text)
            ok = writeText(text);
        break;
    }
    default: break;
    }
    lua_pushboolean(L, ok ? 1 : 0);
    return 1;
}

int qk_GetDataList(lua_State *L)
{
    CheckArgCount(L, qk_GetDataList, 1, 2);
    const QString name = CheckScriptString(L, 1);
    const QString place = lua_gettop(L) >= 2 ? CheckScriptString(L, 2) : QString();
    static const char *const names[] = {"PLACES", "OCCUPATIONS", "RELIGIONS", "CASTES",
                                        "ORIGINS", "SOURCE_TYPES", "ADDRESSES"};
    int list = -1;
    for (int i = 0; i < int(std::size(names)); ++i)
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            list = i;
    if (list < 0)
        RaiseScriptError(qk_GetDataList, kScriptErrArgument, 1);
    QStringList texts;
    if (list == CAtomMgr::Addresses && !place.isEmpty()) {
        // The addresses of the place record of that place.
        const CAtomMgr *places = CAtomMgr::Get(CAtomMgr::Places);
        const QString value = places ? places->FindExact(place) : QString();
        const CDataNode *root = value.isEmpty() ? nullptr : CDataNode::GetRecordRootByTag(QStringLiteral("_PLAC"));
        const CAtomMgr *addresses = CAtomMgr::Get(CAtomMgr::Addresses);
        for (const CDataNode *record = root ? root->GetFirstChild() : nullptr; record;
             record = record->GetNextSibling()) {
            const auto *placeRecord = dynamic_cast<const CPlaRec *>(record);
            if (!placeRecord || placeRecord->IsDeleted() ||
                placeRecord->GetPlaceName().compare(value, Qt::CaseInsensitive) != 0)
                continue;
            CAtomMgr found;
            for (const CDataNode *field = record->GetFirstChild(); field; field = field->GetNextSibling()) {
                if (AtomListOfNode(field) != addresses)
                    continue;
                QString text;
                field->GetText(text);
                found.Add(text);
            }
            found.VisitAll([&texts](const QString &text, int) { texts.append(text); });
            break;
        }
    } else if (const CAtomMgr *values = CAtomMgr::Get(list)) {
        values->VisitAll([&texts](const QString &text, int) { texts.append(text); });
    }
    lua_newtable(L);
    for (int i = 0; i < texts.size(); ++i) {
        PushScriptString(L, texts.at(i));
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}
