#include "websearch/ui/searchsites.h"

#include "core/profile.h"
#include "core/ui/messageservice.h"
#include "core/uterror.h"
#include "websearch/ui/bookmarkdlgs.h"
#include "websearch/ui/internetsearchdlg.h"
#include "websearch/ui/websearchuisink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString g_wsUserFile;
QString g_wsStandardFile;

const int kWsValueBuffer = 1500;   // values are read as into buffers of this size

QString wsSection(int number)
{
    return QStringLiteral("Item%1").arg(number);
}

QString wsRead(const QString &file, const QString &section, const QString &key)
{
    return UtGetProfileStringBuf(nullptr, file, section, key, QString(), kWsValueBuffer);
}

QDateTime wsFloorTime()
{
    return QDateTime(QDate(1971, 1, 1), QTime(0, 0), Qt::LocalTime);
}

bool wsWriteItem(const QString &file, int number, const WebSearchSite &site)
{
    const QString section = wsSection(number);
    bool ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("Type"),
                                   site.kind == kWsKindStandard ? QStringLiteral("S") : QStringLiteral("B"));
    ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("Name"), site.name) && ok;
    ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("Desc"), site.description) && ok;
    ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("Addr"), site.address) && ok;
    ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("Template"), site.searchTemplate) && ok;
    ok = UtWriteProfileString(nullptr, file, section, QStringLiteral("Hidden"),
                              site.hidden ? QStringLiteral("1") : QStringLiteral("0")) && ok;
    return ok;
}

// One value of the search: every character but the unreserved ones as
// UTF-8 "%XX", so it stays one value wherever the template puts it.
QString wsEncode(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

void InitWebSearchSitePaths()
{
    CWebSearchUiSink &sink = GetWebSearchUiSink();
    if (g_wsUserFile.isEmpty()) {
        const QString folder = sink.UserSitesFolder();
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            g_wsUserFile = QDir(folder).filePath(QStringLiteral("WebSearchSites.dat"));
        }
    }
    if (g_wsStandardFile.isEmpty()) {
        const QString folder = sink.StandardSitesFolder();
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            g_wsStandardFile = QDir(folder).filePath(QStringLiteral("Standard.qki"));
            // A new installation: the shared folder gets the shipped list.
            const QString shipped = sink.ShippedStandardSiteList();
            if (!QFileInfo::exists(g_wsStandardFile) && !shipped.isEmpty())
                QFile::copy(shipped, g_wsStandardFile);
        }
    }
}

void ResetWebSearchSitePaths()
{
    g_wsUserFile.clear();
    g_wsStandardFile.clear();
}

QString WebSearchUserSiteFile()
{
    return g_wsUserFile;
}

QString WebSearchStandardSiteFile()
{
    return g_wsStandardFile;
}

int WebSearchRowKind(int kind, bool hidden)
{
    return (kind == kWsKindStandard ? 0 : 2) | (hidden ? 1 : 0);
}

QString WebSearchSiteDisplayText(int kind, const QString &name, bool hidden)
{
    if (kind == kWsKindStandard)
        return hidden ? name + QStringLiteral("\tHidden") : name;
    return name + (hidden ? QStringLiteral("\tHidden Bookmark") : QStringLiteral("\tBookmark"));
}

bool ReadWebSearchSite(int number, int *kind, QString *name, QString *address, QString *searchTemplate,
                       QString *description, bool *hidden)
{
    const QString &file = g_wsUserFile;
    const QString section = wsSection(number);
    if (kind)
        *kind = wsRead(file, section, QStringLiteral("Type")).startsWith(QLatin1Char('S')) ? kWsKindStandard
                                                                                          : kWsKindBookmark;
    if (name)
        *name = wsRead(file, section, QStringLiteral("Name"));
    if (address)
        *address = wsRead(file, section, QStringLiteral("Addr"));
    if (searchTemplate)
        *searchTemplate = wsRead(file, section, QStringLiteral("Template"));
    if (description)
        *description = wsRead(file, section, QStringLiteral("Desc"));
    const bool isHidden = UtGetProfileInt(nullptr, file, section, QStringLiteral("Hidden"), 0) == 1;
    if (hidden)
        *hidden = isHidden;
    return isHidden;
}

void GetWebSearchSiteText(int number, QString *out)
{
    int kind = 0;
    QString name;
    const bool hidden = ReadWebSearchSite(number, &kind, &name, nullptr, nullptr, nullptr, nullptr);
    *out = WebSearchSiteDisplayText(kind, name, hidden);
}

void UpdateWebSearchSite(int number, const QString *name, const QString *address, const QString *searchTemplate,
                         const QString *description, const bool *hidden)
{
    const QString &file = g_wsUserFile;
    const QString section = wsSection(number);
    CUtProfileBatch batch(file);
    if (name)
        UtWriteProfileString(nullptr, file, section, QStringLiteral("Name"), *name);
    if (address)
        UtWriteProfileString(nullptr, file, section, QStringLiteral("Addr"), *address);
    if (searchTemplate)
        UtWriteProfileString(nullptr, file, section, QStringLiteral("Template"), *searchTemplate);
    if (description)
        UtWriteProfileString(nullptr, file, section, QStringLiteral("Desc"), *description);
    if (hidden)
        UtWriteProfileString(nullptr, file, section, QStringLiteral("Hidden"),
                             *hidden ? QStringLiteral("1") : QStringLiteral("0"));
}

int AddWebSearchBookmark(const QString &address, const QString &name, const QString &searchTemplate,
                         const QString &description, bool ask, QWidget *parent)
{
    if (g_wsUserFile.isEmpty() || g_wsStandardFile.isEmpty())
        InitWebSearchSitePaths();
    QString finalName = name;
    if (ask) {
        CAddBookmarkDlg dlg(parent);
        dlg.SetValues(name, address);
        if (dlg.DoModal() != QDialog::Accepted)
            return 0;
        finalName = dlg.Name();
    }
    const QString &file = g_wsUserFile;
    const int number = UtGetProfileInt(nullptr, file, QStringLiteral("main"), QStringLiteral("Count"), 0) + 1;
    bool ok = false;
    if (!finalName.isEmpty() && !file.isEmpty()) {
        WebSearchSite site;
        site.kind = kWsKindBookmark;
        site.name = finalName;
        site.description = description;
        site.address = address;
        site.searchTemplate = searchTemplate;
        UtEnsureUnicodeIniFile(file);
        {
            CUtProfileBatch batch(file);
            wsWriteItem(file, number, site);
            UtWriteProfileInt(nullptr, file, QStringLiteral("main"), QStringLiteral("Count"), number);
            ok = batch.Commit();
        }
        UtFlushProfile(nullptr, file);
        if (ok)
            if (CInternetSearchDlg *dlg = CInternetSearchDlg::Instance())
                dlg->AddBookmarkRow(number, finalName);
    }
    if (ask)
        UtMessageBox(parent,
                     ok ? QStringLiteral("Bookmark has been added.  You can access bookmarks by clicking 'Search "
                                         "the Internet' on the Internet menu.")
                        : UtProblemText());
    return number;
}

QList<WebSearchSite> LoadWebSearchSites(int *count)
{
    QList<WebSearchSite> list;
    const QString &file = g_wsUserFile;
    const int n = UtGetProfileCount(nullptr, file, QStringLiteral("main"), QStringLiteral("Count"), 0);
    for (int i = 1; i <= n; ++i) {
        const QString section = wsSection(i);
        if (UtGetProfileInt(nullptr, file, section, QStringLiteral("Ver"), 1) >= 2)
            continue;
        WebSearchSite site;
        site.number = i;
        const QString type = wsRead(file, section, QStringLiteral("Type"));
        site.kind = type.startsWith(QLatin1Char('S'))   ? kWsKindStandard
                    : type.startsWith(QLatin1Char('B')) ? kWsKindBookmark
                                                        : kWsKindOther;
        site.name = wsRead(file, section, QStringLiteral("Name"));
        site.description = wsRead(file, section, QStringLiteral("Desc"));
        site.address = wsRead(file, section, QStringLiteral("Addr"));
        site.searchTemplate = wsRead(file, section, QStringLiteral("Template"));
        site.hidden = UtGetProfileInt(nullptr, file, section, QStringLiteral("Hidden"), 0) == 1;
        list.append(site);
    }
    if (count)
        *count = n;
    return list;
}

void MergeStandardSearchSites(QList<WebSearchSite> &list, int highest)
{
    for (WebSearchSite &site : list)
        site.seen = false;
    const QString &file = g_wsStandardFile;
    const int n = UtGetProfileCount(nullptr, file, QStringLiteral("main"), QStringLiteral("Count"), 0);
    for (int i = 1; i <= n; ++i) {
        const QString section = wsSection(i);
        if (UtGetProfileInt(nullptr, file, section, QStringLiteral("Ver"), 1) > 1)
            continue;
        const QString name = wsRead(file, section, QStringLiteral("Name"));
        if (name.isEmpty())
            continue;
        WebSearchSite *found = nullptr;
        for (WebSearchSite &site : list)
            if (site.kind == kWsKindStandard && site.name == name) {
                found = &site;
                break;
            }
        if (!found) {
            WebSearchSite site;
            site.number = ++highest;
            site.kind = kWsKindStandard;
            list.append(site);
            found = &list.last();
        }
        // The user's hidden mark survives the merge.
        found->name = name;
        found->description = wsRead(file, section, QStringLiteral("Desc"));
        found->address = wsRead(file, section, QStringLiteral("Addr"));
        found->searchTemplate = wsRead(file, section, QStringLiteral("Template"));
        found->seen = true;
    }
    list.removeIf([](const WebSearchSite &site) { return site.kind == kWsKindStandard && !site.seen; });
}

void SaveWebSearchSites(const QList<WebSearchSite> &list, const QDateTime &standardFileDate)
{
    const QString &file = g_wsUserFile;
    if (file.isEmpty())
        return;
    int named = 0;
    for (const WebSearchSite &site : list)
        if (!site.name.isEmpty())
            ++named;
    UtFlushProfile(nullptr, file);
    QFile::remove(file);
    // UTF-16 from the start: an 8-bit file would lose every name outside its
    // code page.
    UtCreateUnicodeIniFile(file, 0, 0);
    {
        CUtProfileBatch batch(file);
        UtWriteProfileInt(nullptr, file, QStringLiteral("main"), QStringLiteral("Count"), named);
        const QDateTime t = standardFileDate.toLocalTime();
        UtWriteProfileString(nullptr, file, QStringLiteral("main"), QStringLiteral("StdFileDate"),
                             QStringLiteral("%1-%2-%3 %4:%5:%6")
                                 .arg(t.date().year())
                                 .arg(t.date().month())
                                 .arg(t.date().day())
                                 .arg(t.time().hour())
                                 .arg(t.time().minute())
                                 .arg(t.time().second()));
        int number = 0;
        for (const WebSearchSite &site : list)
            if (!site.name.isEmpty())
                wsWriteItem(file, ++number, site);
    }
    UtFlushProfile(nullptr, file);
}

QDateTime WebSearchStandardFileTime()
{
    const QFileInfo info(g_wsStandardFile);
    if (g_wsStandardFile.isEmpty() || !info.exists())
        return wsFloorTime();
    // Whole seconds: the user file records the time to the second.
    QDateTime t = info.lastModified().toLocalTime();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

void RefreshWebSearchSites()
{
    if (g_wsUserFile.isEmpty() || g_wsStandardFile.isEmpty())
        InitWebSearchSitePaths();
    const QDateTime standardTime = WebSearchStandardFileTime();
    QDateTime recorded;
    UtGetProfileTime(nullptr, g_wsUserFile, QStringLiteral("main"), QStringLiteral("StdFileDate"), 1971, &recorded);
    if (recorded.isValid() && recorded.date().year() > 1971 && recorded >= standardTime)
        return;
    int count = 0;
    QList<WebSearchSite> list = LoadWebSearchSites(&count);
    MergeStandardSearchSites(list, count);
    SaveWebSearchSites(list, standardTime);
}

void RewriteWebSearchSites()
{
    if (g_wsUserFile.isEmpty() || g_wsStandardFile.isEmpty())
        InitWebSearchSitePaths();
    const QList<WebSearchSite> list = LoadWebSearchSites(nullptr);
    SaveWebSearchSites(list, WebSearchStandardFileTime());
}

int WebSearchListVersionValue(const QString &text, const QString &key)
{
    const QRegularExpression re(QRegularExpression::escape(key) + QStringLiteral("=\\s*(\\d+)"),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return -1;
    bool ok = false;
    const int value = m.captured(1).toInt(&ok);
    return ok ? value : -1;
}

bool IsValidStandardSiteList(const QString &text)
{
    const int count = WebSearchListVersionValue(text, QStringLiteral("COUNT"));
    if (count < 0)
        return false;
    return text.contains(QStringLiteral("Item%1").arg(count), Qt::CaseInsensitive);
}

QString FillWebSearchTemplate(const QString &searchTemplate, const QString &given, const QString &surname,
                              const QString &yearStart, const QString &yearEnd)
{
    // Joined names: each word encoded on its own, the words joined by "+"
    // (a blank in a query); a "+" inside a name stays a literal plus.
    QStringList words;
    const QString joinedSource = given + (given.isEmpty() || surname.isEmpty() ? QString() : QStringLiteral(" ")) + surname;
    for (const QString &word : joinedSource.split(QLatin1Char(' ')))
        words.append(wsEncode(word));
    const QString joined = words.join(QLatin1Char('+'));
    const QString spaced = wsEncode(joinedSource);

    QString result = searchTemplate;
    auto replaceFirst = [&result](const char *placeholder, const QString &value) {
        const QString key = QString::fromLatin1(placeholder);
        const qsizetype at = result.indexOf(key);
        if (at >= 0)
            result.replace(at, key.size(), value);
    };
    replaceFirst(kWsGiven, wsEncode(given));
    replaceFirst(kWsSurname, wsEncode(surname));
    replaceFirst(kWsYearStart, wsEncode(yearStart));
    replaceFirst(kWsYearEnd, wsEncode(yearEnd));
    replaceFirst(kWsJoinedNames, joined);
    replaceFirst(kWsSpacedNames, spaced);
    return result;
}
