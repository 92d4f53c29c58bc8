#include "plugins/host/pluginfiles.h"
#include "core/appids.h"

#include "plugins/host/pluginhost.h"

#include "core/codepage.h"
#include "core/profile.h"
#include "core/startup.h"
#include "core/utstring.h"
#include "language/packs/langfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString PluginHeaderTrim(const QString &line)
{
    QString text = line.trimmed();
    while (text.startsWith(u'\t'))
        text.remove(0, 1);
    return text;
}

struct PluginHeaderKey
{
    const char *key;
    QString PluginHeaderInfo::*field;
    bool lower;
    bool continues;
};

const PluginHeaderKey kPluginHeaderKeys[] = {
    {"@title:", &PluginHeaderInfo::title, false, false},
    {"@type:", &PluginHeaderInfo::type, true, false},
    {"@subtype:", &PluginHeaderInfo::subtype, true, false},
    {"@author:", &PluginHeaderInfo::author, false, false},
    {"@contributors:", &PluginHeaderInfo::contributors, false, false},
    {"@version:", &PluginHeaderInfo::version, false, false},
    {"@keywords:", &PluginHeaderInfo::keywords, false, false},
    {"@lastupdated:", &PluginHeaderInfo::lastupdated, false, false},
    {"@description:", &PluginHeaderInfo::description, false, true},
    {"@licence:", &PluginHeaderInfo::licence, false, true},
    {"@license:", &PluginHeaderInfo::licence, false, true},
};

bool g_pluginListLoaded = false;
PluginListEntry *g_pluginList = nullptr;

const QString kPluginListHeader = QStringLiteral("Header");

} // namespace

bool ReadPluginHeader(const QString &path, PluginHeaderInfo &header, bool typeAsWritten)
{
    header.Clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    bool found = false;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
        QString text = utf8 ? QString::fromUtf8(bytes.mid(3)) : UtAnsiToUnicode(bytes);
        text.remove(u'\r');
        QStringList lines = text.split(u'\n');
        if (lines.isEmpty() || bytes.isEmpty())
            return false;
        QString first = PluginHeaderTrim(lines[0]);
        if (!first.startsWith(QLatin1String("--[[")))
            return false;
        found = true;
        if (first.contains(QLatin1String("]]")))
            return true;
        int i = 1;
        bool last = false;
        while (i < lines.size() && !last) {
            QString line = PluginHeaderTrim(lines[i]);
            const int close = line.indexOf(QLatin1String("]]"));
            if (close >= 0) {
                line = PluginHeaderTrim(line.left(close));
                last = true;
            }
            ++i;
            const PluginHeaderKey *match = nullptr;
            for (const PluginHeaderKey &k : kPluginHeaderKeys) {
                if (line.startsWith(QLatin1String(k.key), Qt::CaseInsensitive)) {
                    match = &k;
                    break;
                }
            }
            if (!match)
                continue;
            QString &field = header.*(match->field);
            const bool alreadySet = !field.isEmpty();
            QString value = line.mid(int(qstrlen(match->key))).trimmed();
            if (match->lower && !typeAsWritten)
                value = value.toLower();
            if (!match->continues) {
                if (!alreadySet)
                    field = value;
                continue;
            }
            // Continuation lines up to the next key line, "]]" or the end.
            int emptyLines = 0;
            while (!last && i < lines.size()) {
                QString next = PluginHeaderTrim(lines[i]);
                const int nextClose = next.indexOf(QLatin1String("]]"));
                if (!next.isEmpty() && next.startsWith(u'@') && nextClose < 0)
                    break;
                ++i;
                if (nextClose >= 0) {
                    next = PluginHeaderTrim(next.left(nextClose));
                    last = true;
                }
                if (next.isEmpty()) {
                    ++emptyLines;
                    continue;
                }
                if (emptyLines > 0) {
                    value += QStringLiteral("\r\n");
                    for (int e = 0; e < emptyLines; ++e)
                        value += QStringLiteral("\r\n");
                } else if (!value.isEmpty()) {
                    value += u' ';
                }
                value += next;
                emptyLines = 0;
            }
            if (!alreadySet)
                field = value;
        }
        return true;
    } catch (...) {
        header.Clear();
        return found;
    }
}

bool IsReportPlugin(const QString &path)
{
    PluginHeaderInfo header;
    return ReadPluginHeader(path, header) && header.type.compare(QLatin1String("report"), Qt::CaseInsensitive) == 0;
}

bool IsSourceEntryPlugin(const QString &type)
{
    return type.contains(QLatin1String("source-driven data entry"), Qt::CaseInsensitive) ||
           type.contains(QLatin1String("source driven data entry"), Qt::CaseInsensitive);
}

bool SourceEntryPluginMatches(const QString &path, bool checkTemplates, const QString *templateName)
{
    PluginHeaderInfo header;
    if (!ReadPluginHeader(path, header) || !IsSourceEntryPlugin(header.type))
        return false;
    if (!checkTemplates)
        return true;
    const QString &list = header.subtype;
    int pos = 0;
    bool any = false;
    while (pos < list.size()) {
        while (pos < list.size() && (list[pos] == u' ' || list[pos] == u'\t'))
            ++pos;
        if (pos >= list.size())
            break;
        QString item;
        bool quoted = false;
        if (list[pos] == u'"') {
            if (!UtParseQuotedString(list, pos, item))
                return false;
            quoted = true;
            const int comma = list.indexOf(u',', pos);
            pos = comma < 0 ? int(list.size()) : comma + 1;
        } else {
            const int comma = list.indexOf(u',', pos);
            item = (comma < 0 ? list.mid(pos) : list.mid(pos, comma - pos)).trimmed();
            pos = comma < 0 ? int(list.size()) : comma + 1;
        }
        any = true;
        if (quoted) {
            if (templateName && item.compare(*templateName, Qt::CaseInsensitive) == 0)
                return true;
        } else if (item == QLatin1String("generic")) {
            if (!templateName)
                return true;
        } else if (item == QLatin1String("all")) {
            return true;
        }
    }
    Q_UNUSED(any);
    return false;
}

QStringList ListPluginNames()
{
    const QString folder = GetPluginHostSink().AppFolder(AppFolder::Plugins);
    if (folder.isEmpty())
        return {};
    QStringList names;
    for (const QString &file : QDir(folder).entryList({QStringLiteral("*.qk_lua")}, QDir::Files))
        names.append(file.left(file.size() - int(qstrlen(".qk_lua"))));
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QStringList ListSourceEntryPlugins(bool all, const QString *templateName)
{
    QStringList names = ListPluginNames();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString &name) {
                                   QString path;
                                   GetPluginFilePath(name, path);
                                   return !SourceEntryPluginMatches(path, !all, templateName);
                               }),
                names.end());
    return names;
}

QStringList ListReportPlugins()
{
    QStringList names = ListPluginNames();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &name) {
                                   QString path;
                                   GetPluginFilePath(name, path);
                                   return !IsReportPlugin(path);
                               }),
                names.end());
    return names;
}

bool GetPluginFilePath(const QString &name, QString &path)
{
    const QString folder = GetPluginHostSink().AppFolder(AppFolder::Plugins);
    if (folder.isEmpty()) {
        path.clear();
        return false;
    }
    path = folder + QLatin1Char('/') + name + QStringLiteral(".qk_lua");
    if (!QFileInfo::exists(path)) {
        // Names are matched ignoring case, as on the file systems plugins come from.
        const QString wanted = name + QStringLiteral(".qk_lua");
        for (const QString &file : QDir(folder).entryList({QStringLiteral("*.qk_lua")}, QDir::Files)) {
            if (file.compare(wanted, Qt::CaseInsensitive) == 0) {
                path = folder + QLatin1Char('/') + file;
                break;
            }
        }
    }
    return true;
}

void LangReadPackAuthorVersion(const QString &packId, QString *author, QString *version)
{
    PluginHeaderInfo header;
    ReadPluginHeader(LangPackFile(packId, QStringLiteral("lang.qk_lua")), header);
    if (author)
        *author = header.author.trimmed();
    if (version)
        *version = header.version.trimmed();
}

// ---- the installed-plugin list ----

QString PluginListFilePath()
{
    const QString folder = GetPluginHostSink().AppFolder(AppFolder::General);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Plugins.qkdata");
}

PluginListEntry *GetPluginList()
{
    if (!g_pluginListLoaded)
        LoadPluginList();
    return g_pluginList;
}

PluginListEntry *AddPluginListEntry(const QString &name)
{
    PluginListEntry **link = &g_pluginList;
    GetPluginList();
    while (*link)
        link = &(*link)->next;
    *link = new PluginListEntry{name, false, nullptr};
    return *link;
}

void RemovePluginListEntry(PluginListEntry *entry)
{
    GetPluginList();
    for (PluginListEntry **link = &g_pluginList; *link; link = &(*link)->next) {
        if (*link == entry) {
            *link = entry->next;
            delete entry;
            return;
        }
    }
}

PluginListEntry *FindPluginListEntry(const QString &name)
{
    for (PluginListEntry *e = GetPluginList(); e; e = e->next) {
        if (e->name.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

int GetPluginListCount()
{
    int count = 0;
    for (PluginListEntry *e = GetPluginList(); e; e = e->next)
        ++count;
    return count;
}

void FreePluginList()
{
    while (g_pluginList) {
        PluginListEntry *next = g_pluginList->next;
        delete g_pluginList;
        g_pluginList = next;
    }
    g_pluginListLoaded = false;
}

void LoadPluginList()
{
    g_pluginListLoaded = true;
    const QString file = PluginListFilePath();
    if (file.isEmpty())
        return;
    try {
        UtEnsureUnicodeIniFile(file);
        const int ver1 = UtGetProfileInt(nullptr, file, kPluginListHeader, QStringLiteral("Ver1"), 0);
        const int ver2 = UtGetProfileInt(nullptr, file, kPluginListHeader, QStringLiteral("Ver2"), 0);
        if (ver1 > 1 || (ver1 == 1 && ver2 > 0))
            return;
        const int count = UtGetProfileCount(nullptr, file, kPluginListHeader, QStringLiteral("Count"), 0);
        PluginListEntry **link = &g_pluginList;
        while (*link)
            link = &(*link)->next;
        for (int n = 1; n <= count; ++n) {
            const QString section = QStringLiteral("Plugin%1").arg(n);
            const QString name =
                UtGetProfileString(nullptr, file, section, QStringLiteral("Name"), QString()).left(499);
            if (name.isEmpty())
                continue;
            const bool toolsMenu = UtGetProfileBool(nullptr, file, section, QStringLiteral("ToolsMenu"), false);
            *link = new PluginListEntry{name, toolsMenu, nullptr};
            link = &(*link)->next;
        }
    } catch (...) {
    }
}

void SavePluginList()
{
    GetPluginList();
    const QString file = PluginListFilePath();
    if (file.isEmpty())
        return;
    try {
        // The General folder may not exist yet (a first install): without it
        // nothing would be written and the list would be gone at the next start.
        QDir().mkpath(QFileInfo(file).absolutePath());
        UtEnsureUnicodeIniFile(file);
        const int oldCount = UtGetProfileCount(nullptr, file, kPluginListHeader, QStringLiteral("Count"), 0);
        for (int n = 1; n <= oldCount; ++n)
            UtDeleteProfileSection(nullptr, file, QStringLiteral("Plugin%1").arg(n));
        UtDeleteProfileKey(nullptr, file, kPluginListHeader, QStringLiteral("Count"));
        UtFlushProfile(nullptr, file);
        UtWriteProfileInt(nullptr, file, kPluginListHeader, QStringLiteral("Ver1"), 1);
        UtWriteProfileInt(nullptr, file, kPluginListHeader, QStringLiteral("Ver2"), 0);
        UtWriteProfileInt(nullptr, file, kPluginListHeader, QStringLiteral("Count"), GetPluginListCount());
        int n = 1;
        for (PluginListEntry *e = g_pluginList; e; e = e->next, ++n) {
            const QString section = QStringLiteral("Plugin%1").arg(n);
            UtWriteProfileString(nullptr, file, section, QStringLiteral("Name"), e->name);
            UtWriteProfileString(nullptr, file, section, QStringLiteral("ToolsMenu"),
                                 e->toolsMenu ? QStringLiteral("1") : QStringLiteral("0"));
        }
    } catch (...) {
    }
}

QStringList ToolsMenuPluginNames()
{
    QStringList names;
    for (PluginListEntry *e = GetPluginList(); e; e = e->next) {
        if (e->toolsMenu && !e->name.isEmpty() && names.size() <= kLastPluginCommand - kFirstPluginCommand)
            names.append(e->name);
    }
    return names;
}

void RunToolsMenuPlugin(void *parent, int index)
{
    int n = 0;
    for (PluginListEntry *e = GetPluginList(); e; e = e->next) {
        if (!e->toolsMenu || e->name.isEmpty())
            continue;
        if (n++ != index)
            continue;
        QString path;
        if (GetPluginFilePath(e->name, path) && QFileInfo(path).isFile()) {
            RunPlugin(parent, path);
        } else {
            RemovePluginListEntry(e);
            SavePluginList();
            UtCoreMessageBox(QStringLiteral("Plugin not found"), QString(), kMbOk, parent);
        }
        return;
    }
}
