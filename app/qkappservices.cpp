// The application's own registry values, the online service status, window
// placements, file types for the desktop and the clipboard format names.

#include "app/childframe.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkapp_p.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "recordlists/ui/recordssubview.h"
#include "core/registry.h"
#include "core/utfile.h"
#include "prefs/prefvalues.h"
#include "ui/clipformats.h"
#include "ui/uiappsink.h"
#include "hints/wdclient.h"
#include "updates/updateservice.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {

RegHive hiveOf(int root)
{
    return root == 0 ? RegHive::LocalMachine : RegHive::CurrentUser;
}

// "7/3/2024 9:05" (local time); 1 January 1971 00:00 for anything else.
qint64 readStatusTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+)/(\\d+)/(\\d+)(?:\\s+(\\d+):(\\d+))?"));
    const QDateTime fallback(QDate(1971, 1, 1), QTime(0, 0));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return fallback.toSecsSinceEpoch();
    const int day = m.captured(1).toInt(), month = m.captured(2).toInt(), year = m.captured(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    if (year < 1972 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59)
        return fallback.toSecsSinceEpoch();
    const QDate date(year, month, day);
    if (!date.isValid())
        return fallback.toSecsSinceEpoch();
    return QDateTime(date, QTime(hour, minute)).toSecsSinceEpoch();
}

QString writeStatusTime(qint64 secs)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(secs);
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(t.date().day())
        .arg(t.date().month())
        .arg(t.date().year())
        .arg(t.time().hour())
        .arg(t.time().minute(), 2, 10, QLatin1Char('0'));
}

// Reads a double-quoted text at pos (a doubled quote stands for one); pos
// moves past it. False when there is no quoted text there.
bool readQuoted(const QString &line, int &pos, QString *out)
{
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return false;
    out->clear();
    for (int i = pos + 1; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('"')) {
            if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                out->append(QLatin1Char('"'));
                ++i;
                continue;
            }
            pos = i + 1;
            return true;
        }
        out->append(line[i]);
    }
    return false;
}

bool nextQuoted(const QString &line, int &pos, QString *out)
{
    if (pos + 1 < line.size() && line[pos] == QLatin1Char(',') && line[pos + 1] == QLatin1Char('"')) {
        ++pos;
        return readQuoted(line, pos, out);
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Product registry values (root 0: the machine, 1: the user)

int CQkApp::GetProductRegDword(const QString &name, int defaultValue, int root) const
{
    CRegKey key;
    if (!key.Open(hiveOf(root), QString::fromLatin1(kRegProductKey), RegAccess::Read))
        return defaultValue;
    quint32 value = 0;
    return key.QueryDwordValue(name, &value) ? int(value) : defaultValue;
}

bool CQkApp::GetProductRegString(const QString &name, QString &out, int root) const
{
    out.clear();
    CRegKey key;
    if (!key.Open(hiveOf(root), QString::fromLatin1(kRegProductKey), RegAccess::Read))
        return false;
    QString value;
    if (!key.QueryStringValue(name, &value))
        return false;
    value = value.left(1000);
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    out = value;
    return true;
}

bool CQkApp::SetProductRegString(const QString &name, const QString &value, int root)
{
    CRegKey key;
    if (!key.Create(hiveOf(root), QString::fromLatin1(kRegProductKey)))
        return false;
    return key.SetStringValue(name, value);
}

// ---------------------------------------------------------------------------
// Service status

const CQkApp::ServiceStatus &CQkApp::GetServiceStatus() const
{
    return d->serviceStatus;
}

void CQkApp::InitServiceStatus()
{
    ServiceStatus &s = d->serviceStatus;
    s = ServiceStatus();
    s.lastCheck = QDateTime(QDate(1971, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
    CRegKey key;
    bool fetch = false;
    if (key.Open(RegHive::LocalMachine, QString::fromLatin1(kRegProductKey), RegAccess::Read)) {
        quint32 period = 0;
        s.period = key.QueryDwordValue(QStringLiteral("wss_cp"), &period) ? int(period) : 0;
        QString text;
        if (key.QueryStringValue(QStringLiteral("wss_lastcheck"), &text))
            s.lastCheck = readStatusTime(text);
        key.QueryStringValue(QStringLiteral("wss_link"), &s.link);
        key.QueryStringValue(QStringLiteral("wss_linktext"), &s.linkText);
        key.QueryStringValue(QStringLiteral("SSta1"), &s.status);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        if (s.period < 0) {
            s.period = 0;
            fetch = true;
        } else if (s.period == 0) {
            fetch = true;
        } else {
            if (s.period > 90)
                s.period = 90;
            if (s.lastCheck < 2000 || now >= s.lastCheck + qint64(s.period) * 24 * 3600 ||
                s.lastCheck > now + 24 * 3600)
                fetch = true;
        }
    }
    if (fetch)
        FetchServiceStatus();
    s.established = true;
    // Whatever the outcome, MyHeritage lookups may be queued from now on.
    WdSetServiceStatusKnown();
}

bool CQkApp::FetchServiceStatus()
{
    // Without an address (the user's product key "Service Status Address")
    // nothing is asked; the stored status stays.
    QString text;
    const bool fetched = QueryServiceStatusFile(&text);
    const bool applied = fetched && ApplyServiceStatusText(text);
    d->serviceStatus.established = true;
    WdSetServiceStatusKnown();
    return applied;
}

bool CQkApp::ApplyServiceStatusText(const QString &text)
{
    ServiceStatus &s = d->serviceStatus;
    s.lastCheck = QDateTime(QDate(1971, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
    s.period = 0;
    s.link.clear();
    s.linkText.clear();
    bool periodPart = false, servicePart = false;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n\r|\r|\n"));
    for (const QString &line : text.split(lineEnd)) {
        if (line.startsWith(QLatin1String("CP=\""))) {
            int pos = 3;
            QString value;
            if (!readQuoted(line, pos, &value))
                continue;
            if (!value.isEmpty()) {
                static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?\\d+"));
                const QRegularExpressionMatch m = lead.match(value);
                s.period = m.hasMatch() ? m.captured(0).trimmed().toInt() : 0;
                s.lastCheck = QDateTime::currentSecsSinceEpoch();
                periodPart = true;
            }
            QString link;
            if (nextQuoted(line, pos, &link)) {
                s.link = link;
                QString linkText;
                if (nextQuoted(line, pos, &linkText))
                    s.linkText = linkText;
            }
        } else if (line.startsWith(QLatin1String("SVC01=\""))) {
            int pos = 6;
            QString value, check;
            if (!readQuoted(line, pos, &value) || !nextQuoted(line, pos, &check) || check.isEmpty())
                continue;
            const QString digest =
                QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Md5).toHex());
            if (check != digest)
                continue;
            s.status = value == QLatin1String("no service") ? QString() : value;
            servicePart = true;
        }
    }
    if (periodPart || servicePart)
        SaveServiceStatus(periodPart, servicePart);
    s.established = true;
    return periodPart || servicePart;
}

void CQkApp::SaveServiceStatus(bool periodPart, bool servicePart)
{
    CRegKey key;
    if (!key.Create(RegHive::LocalMachine, QString::fromLatin1(kRegProductKey)))
        return;
    const ServiceStatus &s = d->serviceStatus;
    if (periodPart) {
        key.SetDwordValue(QStringLiteral("wss_cp"), quint32(s.period));
        key.SetStringValue(QStringLiteral("wss_lastcheck"), writeStatusTime(s.lastCheck));
        key.SetStringValue(QStringLiteral("wss_link"), s.link);
        key.SetStringValue(QStringLiteral("wss_linktext"), s.linkText);
    }
    if (servicePart)
        key.SetStringValue(QStringLiteral("SSta1"), s.status);
}

// ---------------------------------------------------------------------------
// Window placements

void CQkApp::SaveWindowPlacements()
{
    if (!d->document)
        return;
    for (CQkView *view : d->document->GetViews()) {
        CSubView *sub = view->GetSubView();
        CChildFrame *frame = view->GetFrame();
        // The Records Window's column widths go with its place.
        if (auto *records = dynamic_cast<CRecordsSubView *>(sub))
            records->StoreColumnWidths();
        const int index = sub ? sub->GetPlacementIndex() : -1;
        if (index < 0 || index > 11 || !frame)
            continue;
        // A maximised or minimised MDI child does not know its normal place;
        // the one recorded before stays.
        if (frame->isMaximized() || frame->isMinimized())
            continue;
        const QRect r = frame->geometry();
        if (r.isValid())
            Prefs::windowRect[index] = Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
}

// ---------------------------------------------------------------------------
// File types and clipboard formats

const QList<CQkApp::FileTypeRow> &CQkApp::FileTypeRows()
{
    // One MIME type per extension; ".ged" only while "Register For GEDCOM" is on.
    static const QList<FileTypeRow> rows = {
        {"qk_proj", "application/x-lindorel-project", "Lindorel Project File", "project", false},
        {"ged", "application/x-lindorel-gedcom", "Gedcom File", "gedcom", true},
        {"qkdx", "application/x-lindorel-diagram", "Lindorel Diagram", "diagram", false},
        {"qkd", "application/x-lindorel-diagram-v4", "Lindorel Diagram (version 4 format)", "diagram", false},
        {"qkt", "application/x-lindorel-textscheme", "Lindorel Text Scheme", "textscheme", false},
        {"qkr", "application/x-lindorel-report", "Lindorel Report", "report", false},
        {"qkq", "application/x-lindorel-query", "Lindorel Query", "query", false},
        {"qkf", "application/x-lindorel-factset", "Lindorel Fact Set", "factset", false},
        {"qkc", "application/x-lindorel-chart", "Lindorel Chart", "chart", false},
        {"qk_lua", "application/x-lindorel-plugin", "Lindorel PlugIn (Lua)", "plugin", false},
        {"qkpbt", "application/x-lindorel-pboxtab", "Lindorel Property Box Tab", "pboxtab", false},
        {"qkcol", "application/x-lindorel-colorscheme", "Lindorel Colour Scheme", "colorscheme", false},
        {"qkcrd", "application/x-lindorel-credentials", "Lindorel User Credentials", "credentials", false},
        {"qkacc", "application/x-lindorel-accentset", "Lindorel Accent Set", "accentset", false},
        {"qkst", "application/x-lindorel-sourcetemplates", "Lindorel Source Template Collections", "sourcetemplates",
         false},
        {"kwt", "application/x-lindorel-textformat", "Lindorel Text Format", "textformat", false},
        {"qkaut", "application/x-lindorel-autotext", "Lindorel Autotext Collection", "autotext", false},
        {"qklang", "application/x-lindorel-langpack", "Lindorel Language Pack", "langpack", false},
    };
    return rows;
}

namespace {

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The program as one argument of a desktop entry's Exec key: quoted, with
// the characters that are special inside quotes escaped, then the key
// file's own escaping of the backslash; "%" is doubled for the field codes.
QString desktopExecArgument(const QString &path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Writes the file when its content differs; *changed tells whether it did.
bool writeWhenChanged(const QString &path, const QByteArray &bytes, bool *changed)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return true;
    old.close();
    UtCreateFolderPath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    *changed = true;
    return true;
}

} // namespace

namespace {

// The refresh programs started by RegisterFileTypes, one per program and
// folder; the program does not wait for them, but lets them finish before it
// ends. Two runs of one program on one folder at once would each write the
// database and rename it into place, so the last to rename wins, perhaps with
// the list read before the later change: a refresh asked for while the last
// one still runs is made once that one has ended (several such asks, once).
struct FileTypeRefresher
{
    QString program;
    QString folder;
    std::unique_ptr<QProcess> process;
    bool again = false;   // asked for again while running
};

std::vector<std::unique_ptr<FileTypeRefresher>> &fileTypeRefreshers()
{
    static std::vector<std::unique_ptr<FileTypeRefresher>> refreshers;
    return refreshers;
}

void startFileTypeRefresh(const QString &program, const QString &folder)
{
    for (const std::unique_ptr<FileTypeRefresher> &r : fileTypeRefreshers()) {
        if (r->program != program || r->folder != folder)
            continue;
        if (r->process->state() != QProcess::NotRunning)
            r->again = true;
        else
            r->process->start(program, {folder});
        return;
    }
    auto r = std::make_unique<FileTypeRefresher>();
    r->program = program;
    r->folder = folder;
    r->process = std::make_unique<QProcess>();
    QProcess *process = r->process.get();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setWorkingDirectory(folder);
    FileTypeRefresher *entry = r.get();
    // The next run starts from the event loop, not inside the ending one's
    // signal (nor inside FinishFileTypeRefresh's wait, which runs it itself).
    QObject::connect(process, &QProcess::finished, process, [entry, process] {
        QTimer::singleShot(0, process, [entry, process] {
            if (entry->again && process->state() == QProcess::NotRunning) {
                entry->again = false;
                process->start(entry->program, {entry->folder});
            }
        });
    });
    process->start(program, {folder});
    fileTypeRefreshers().push_back(std::move(r));
}

} // namespace

void CQkApp::FinishFileTypeRefresh()
{
    for (const std::unique_ptr<FileTypeRefresher> &r : fileTypeRefreshers()) {
        QProcess *process = r->process.get();
        // The running one, then the one asked for after it, if any.
        for (int round = 0; round < 2; ++round) {
            if (process->state() != QProcess::NotRunning && !process->waitForFinished(5000)) {
                r->again = false;
                process->kill();
                process->waitForFinished(1000);
                break;
            }
            if (!r->again)
                break;
            r->again = false;
            process->start(r->program, {r->folder});
        }
    }
    fileTypeRefreshers().clear();
}

QString CQkApp::FileTypesMimeXml(bool withGedcom)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    for (const FileTypeRow &t : FileTypeRows()) {
        if (t.gedcom && !withGedcom)
            continue;
        xml += QStringLiteral("  <mime-type type=\"%1\">\n"
                              "    <comment>%2</comment>\n"
                              "    <icon name=\"%3\"/>\n"
                              "    <glob pattern=\"*.%4\"/>\n"
                              "  </mime-type>\n")
                   .arg(QLatin1String(t.mime), xmlEscaped(QLatin1String(t.description)),
                        FileTypeIconName(QLatin1String(t.iconKind)), QLatin1String(t.extension));
    }
    xml += QStringLiteral("</mime-info>\n");
    return xml;
}

QString CQkApp::FileTypesDesktopEntry(bool withGedcom, const QString &program)
{
    QStringList types;
    for (const FileTypeRow &t : FileTypeRows())
        if (!t.gedcom || withGedcom)
            types << QLatin1String(t.mime);
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Lindorel\n"
                          "Comment=Family history projects and GEDCOM files\n"
                          "Exec=%1 %f\nIcon=lindorel\nTerminal=false\nCategories=Office;\nMimeType=%2;\n")
        .arg(desktopExecArgument(program), types.join(QLatin1Char(';')));
}

QString CQkApp::FileTypeIconName(const QString &kind)
{
    return QStringLiteral("application-x-lindorel-") + kind;
}

bool CQkApp::RegisterFileTypes()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return false;
    const bool withGedcom = Prefs::registerForGedcom;
    bool ok = true, mimeChanged = false, desktopChanged = false, iconsChanged = false;
    // A failed write stops none of the others.
    ok &= writeWhenChanged(dataHome + QStringLiteral("/mime/packages/lindorel.xml"),
                           FileTypesMimeXml(withGedcom).toUtf8(), &mimeChanged);
    ok &= writeWhenChanged(dataHome + QStringLiteral("/applications/lindorel.desktop"),
                           FileTypesDesktopEntry(withGedcom, QCoreApplication::applicationFilePath()).toUtf8(),
                           &desktopChanged);

    // The pictures the entry and the types name, from the installation
    // (those it has: a missing one leaves the desktop's own picture).
    QStringList icons{QStringLiteral("apps/lindorel")};
    for (const FileTypeRow &t : FileTypeRows())
        icons << QStringLiteral("mimetypes/") + FileTypeIconName(QLatin1String(t.iconKind));
    icons.removeDuplicates();
    QString installed;
    GetInstallationFolder(installed);
    const QStringList roots = {UiImageFolder(), installed + QStringLiteral("/Program/ui")};
    for (const QString &icon : icons) {
        for (const QString &root : roots) {
            QFile source(root + QStringLiteral("/icons/hicolor/scalable/") + icon + QStringLiteral(".svg"));
            if (root.isEmpty() || !source.open(QIODevice::ReadOnly))
                continue;
            ok &= writeWhenChanged(dataHome + QStringLiteral("/icons/hicolor/scalable/") + icon +
                                       QStringLiteral(".svg"),
                                   source.readAll(), &iconsChanged);
            break;
        }
    }

    // The desktop's databases are brought up to date by their own programs
    // where they are installed; without them the files wait for the next
    // refresh the desktop makes.
    auto refresh = [](const QString &program, const QString &folder) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty())
            startFileTypeRefresh(path, folder);
    };
    if (mimeChanged)
        refresh(QStringLiteral("update-mime-database"), dataHome + QStringLiteral("/mime"));
    if (desktopChanged || mimeChanged)
        refresh(QStringLiteral("update-desktop-database"), dataHome + QStringLiteral("/applications"));
    return ok;
}

QString CQkApp::GetClipboardFormat(int kind)
{
    return UtClipboardFormatName(kind);
}
