#include "app/commandline.h"

#include "app/mainframe.h"
#include "projects/migration.h"
#include "app/qkapp.h"
#include "app/qkapp_p.h"
#include "core/profile.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "diagram/textschemes/textschemelist.h"
#include "diagram/ui/chartfile.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datatree.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "plugins/host/pluginfiles.h"
#include "prefs/prefvalues.h"
#include "sources/srctemplates.h"
#include "hints/wdclient.h"
#include "app/propertyboxhost.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

CQkCommandLineInfo ParseQkCommandLine(const QStringList &arguments)
{
    CQkCommandLineInfo info;
    static const QRegularExpression kSwitch(QStringLiteral("^[-/][A-Za-z]+$"));
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("/INI:"), Qt::CaseInsensitive)) {
            info.startupConfig = argument.mid(5).trimmed();
            continue;
        }
        // Switches are one word after "-" or "/"; a path beginning with "/" is a file.
        if (argument.isEmpty() || (kSwitch.match(argument).hasMatch() && !QFileInfo::exists(argument)))
            continue;
        if (info.fileName.isEmpty())
            info.fileName = argument;
    }
    QString file = info.fileName.trimmed();
    if (file.size() >= 2 && file.startsWith(QLatin1Char('"')) && file.endsWith(QLatin1Char('"')))
        file = file.mid(1, file.size() - 2).trimmed();
    info.fileName = file;
    return info;
}

int DefinitionFileKind(const QString &extension)
{
    const QString e = extension.toLower();
    if (e == QLatin1String("qkf")) return 2;
    if (e == QLatin1String("qkq")) return 3;
    if (e == QLatin1String("qkc")) return 4;
    if (e == QLatin1String("qkdx") || e == QLatin1String("qkd")) return 5;
    if (e == QLatin1String("qkt")) return 6;
    if (e == QLatin1String("qkr")) return 7;
    if (e == QLatin1String("qk_lua")) return 8;
    if (e == QLatin1String("qkpbt")) return 9;
    if (e == QLatin1String("qkcol")) return 10;
    if (e == QLatin1String("qkcrd")) return 11;
    if (e == QLatin1String("qkacc")) return 12;
    if (e == QLatin1String("qkst")) return 13;
    return 0;
}

QString PluginInstallName(const QString &baseName)
{
    static const QRegularExpression kNumbered(QStringLiteral("^(.+)(\\(\\d+\\)|\\[\\d+\\])$"));
    const QRegularExpressionMatch m = kNumbered.match(baseName);
    if (!m.hasMatch())
        return baseName;
    return m.captured(1).trimmed();
}

namespace {

struct DefinitionKindInfo
{
    int kind;
    int folder;           // destination app folder
    int standardFolder;   // 0: none
    const char *word;
};

const DefinitionKindInfo kDefinitionKinds[] = {
    {2, 27, 26, ""},
    {3, 19, 18, "Query"},
    {4, 63, 0, "Chart"},
    {5, 17, 16, "Diagram"},
    {6, 23, 22, "Text Scheme"},
    {7, 21, 20, "Report"},
    {8, 35, 0, "Plugin"},
    {10, 41, 0, "Lindorel colour scheme"},
    {12, 32, 0, "Accent Set"},
    {13, 25, 24, "Source Template Collection"},
};

const DefinitionKindInfo *definitionKindInfo(int kind)
{
    for (const DefinitionKindInfo &info : kDefinitionKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

int askDefinition(const QString &text, int flags = kMbOkCancel)
{
    QWidget *owner = QkApp() ? QkApp()->GetMainFrame() : nullptr;
    return UtMessageBox(owner, text, QString(), flags);
}

} // namespace

bool CQkApp::InstallDefinitionFile(const QString &rawPath, int kind, int, bool quiet)
{
    bool copied = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorScope
    {
        ~CursorScope() { QApplication::restoreOverrideCursor(); }
    } cursor;
    try {
        const QString path = rawPath.trimmed();
        if (kind == 11)
            return InstallUserCredentials(path);
        if (kind == 9)
            return InstallPropertyBoxTab(this, path);
        const DefinitionKindInfo *info = definitionKindInfo(kind);
        if (!info)
            return false;
        QString word = QString::fromLatin1(info->word);
        if (kind == 10 && Prefs::language == 1)
            word = QStringLiteral("Lindorel color scheme");

        QString destination;
        if (kind == 4) {
            GetProjectFolder(4, destination, true);
            if (!destination.isEmpty())
                UtCreateFolderPath(destination);
        } else {
            GetAppFolder(info->folder, destination, true);
        }
        if (destination.isEmpty())
            return false;
        UtCreateFolderPath(destination);

        const QString extension = UtGetFileExtension(path);
        QString stem = UtGetFileNameOfPath(path, true);
        QString fileName = UtGetFileNameOfPath(path, false);
        QString target;
        QString installedAs;
        if (kind == 8) {
            stem = PluginInstallName(stem);
            fileName = stem + QLatin1Char('.') + extension;
            target = destination + fileName;
        } else {
            QString standard;
            if (info->standardFolder)
                GetAppFolder(info->standardFolder, standard, true);
            const bool clash = (!standard.isEmpty() && UtFileExists(standard + fileName)) ||
                               UtFileExists(destination + fileName);
            target = destination + fileName;
            if (kind == 5)
                target = destination + stem + QStringLiteral(".qkdx");
            if (kind == 10 && stem.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
                target = destination + QStringLiteral("default(2).qkcol");
            if (QDir::cleanPath(target).compare(QDir::cleanPath(path), Qt::CaseInsensitive) == 0) {
                askDefinition(QStringLiteral("This file has already been installed."), kMbOk);
                return false;
            }
            if (clash && kind != 2) {
                // The first free "<name> (n).<ext>" from 2 on.
                QString unique = destination + stem + QLatin1Char('.') + UtGetFileExtension(target);
                if (UtMakeUniqueFileName(&unique, false)) {
                    target = unique;
                    installedAs = UtGetFileNameOfPath(unique, true);
                }
            }
        }
        if (QDir::cleanPath(target).compare(QDir::cleanPath(path), Qt::CaseInsensitive) == 0) {
            askDefinition(QStringLiteral("This file has already been installed."), kMbOk);
            return false;
        }

        if (kind == 4) {
            // A chart belongs to the file it was drawn from: one made from
            // another file is imported only when the user agrees.
            QString identity;
            if (!ReadChartTitle(GetMainFrame(), path, &identity))
                return false;
            if (identity != GetFileIdText() &&
                askDefinition(QStringLiteral("This Chart was not created using the GEDCOM file in the current project "
                                             "and will not display correctly if imported.  Proceed anyway?")) != kIdOk)
                return false;
        }
        // A source template collection is read before it is copied in: one
        // the Source Templates window could not read is refused here.
        if (kind == 13) {
            QString why;
            if (!CheckSrcTemplateFile(path, &why)) {
                askDefinition(QStringLiteral("\"%1\" cannot be installed as a %2.\n\n%3").arg(stem, word, why), kMbOk);
                return false;
            }
        }

        if (kind == 2) {
            const bool standardName = stem.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0;
            if (!standardName &&
                askDefinition(QStringLiteral("Install fact definitions for fact set '%1'?").arg(stem)) != kIdOk)
                return false;
            if (UtFileExists(target) || standardName) {
                QString freeName;
                if (target.size() < 255) {
                    for (int n = 2; n <= 31999; ++n) {
                        const QString candidate = stem + QString::number(n);
                        if (!UtFileExists(destination + candidate + QStringLiteral(".qkf"))) {
                            freeName = candidate;
                            break;
                        }
                    }
                }
                QString text = standardName
                                   ? QStringLiteral("When you import a standard fact set, it has to be imported as a "
                                                    "custom fact set and renamed.  ")
                                   : QStringLiteral("There is already an existing fact set named '%1'.  ").arg(stem);
                if (freeName.isEmpty()) {
                    askDefinition(text + QStringLiteral("Attempt to generate a new name for this fact set failed.  "
                                                        "Fact set cannot be installed."),
                                  kMbOk);
                    return false;
                }
                if (askDefinition(text + QStringLiteral("Fact set will be installed as '") + freeName +
                                  QStringLiteral("'.")) != kIdOk)
                    return false;
                target = destination + freeName + QStringLiteral(".qkf");
                installedAs = freeName;
            }
        } else {
            if (kind == 8) {
                const QString warning = QStringLiteral(
                    "Please exercise caution when installing and running plugins.  It is your responsibility to ensure "
                    "that you know and trust the source of the plugin, and that you understand what it does.  Do not "
                    "assume that the details provided by a plugin itself about what it does and who authored it, are "
                    "necessarily accurate.");
                if (UtMessageBox(GetMainFrame(), warning, QStringLiteral("Install Lindorel Plugin"),
                                 kMbOkCancel | kMbIconWarning) != kIdOk)
                    return false;
            } else if (kind != 4 && askDefinition(QStringLiteral("Install '%1' as a %2?").arg(stem, word)) != kIdOk) {
                return false;
            }
            if (UtFileExists(target) &&
                askDefinition(QStringLiteral("There is already a %1 with this name.  The existing %1 will be replaced.")
                                  .arg(word)) != kIdOk)
                return false;
        }

        // The copy; an old-format diagram type is converted into the
        // current form by the Diagram Window's converter.
        if (kind == 5 && extension.compare(QLatin1String("qkd"), Qt::CaseInsensitive) == 0)
            copied = ConvertOldDiagramFile(path, target);
        else
            copied = UtCopyFile(path, target, false);
        if (copied && (kind == 2 || kind == 3 || kind == 6 || kind == 7 || kind == 12))
            UtEnsureUnicodeIniFile(target);

        QString message;
        if (!copied) {
            message = kind == 2   ? QStringLiteral("An error has occurred.  Cannot install fact set.")
                      : kind == 4 ? QStringLiteral("An error has occurred.  Cannot import chart file.")
                                  : QStringLiteral("An error has occurred.  Cannot install \"%1\" as a %2.").arg(stem, word);
        } else if (kind == 4) {
            message = QStringLiteral("\"%1\" has been successfully imported").arg(stem);
            if (!installedAs.isEmpty())
                message += QStringLiteral(", as \"%1\"").arg(installedAs);
            if (!quiet)
                message += QStringLiteral(".  Charts can be accessed from the View menu.");
        } else if (kind == 2) {
            message = QStringLiteral("The fact set has been successfully installed");
            if (!installedAs.isEmpty() && installedAs != stem)
                message += QStringLiteral(" as ") + installedAs;
        } else {
            if (kind == 8) {
                // With no plugin manager to put it there, an installed plugin
                // goes on the Tools menu at once (the list is what the menu
                // and the next start read).
                PluginListEntry *entry = FindPluginListEntry(stem);
                if (!entry)
                    entry = AddPluginListEntry(stem);
                if (entry) {
                    entry->toolsMenu = true;
                    SavePluginList();
                }
                PostInstanceBroadcast(2);
            }
            if (kind == 6) {
                // The scheme joins the program's list and every diagram looks again.
                ReloadTheTextSchemeList();
                Broadcast(nullptr, BroadcastHint::DiagramTextChanged, nullptr, false);
            }
            message = QStringLiteral("\"%1\" has been successfully installed as a %2").arg(stem, word);
            if (!installedAs.isEmpty())
                message += QStringLiteral(", as \"%1\"").arg(installedAs);
        }
        askDefinition(message, kMbOk);
    } catch (...) {
    }
    return copied;
}

bool CQkApp::InstallUserCredentials(const QString &path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString id = UtGetProfileString(nullptr, path, QStringLiteral("User"), QStringLiteral("Id"), QString()).trimmed();
    QApplication::restoreOverrideCursor();
    if (id.isEmpty()) {
        UtMessageBox(GetMainFrame(), QStringLiteral("No user credentials found in file"));
        return false;
    }
    CRegKey key;
    QString current;
    if (key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey), RegAccess::Read)) {
        key.QueryStringValue(QStringLiteral("UserId"), &current);
        key.Close();
    }
    if (current == id) {
        UtMessageBox(GetMainFrame(), QStringLiteral("These user credentials have already been installed."));
        return false;
    }
    // Another user's credentials replace the record-hint user only when the
    // user says so: a file opened by a double click must not change it quietly.
    if (!current.isEmpty() &&
        UtMessageBox(GetMainFrame(),
                     QStringLiteral("Other user credentials are installed.  Replace them with the ones in \"%1\"?")
                         .arg(QFileInfo(path).fileName()),
                     QString(), kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return false;
    CRegKey write;
    if (!write.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey)) ||
        !write.SetStringValue(QStringLiteral("UserId"), id))
        return false;
    // The record-hint workers start again under the new user.
    ::ApplyWebServiceSettings(-1, true);
    UtMessageBox(GetMainFrame(), QStringLiteral("User credentials successfully installed."));
    return true;
}

void CQkApp::ApplyStartupWindowSettings(const QString &configFile)
{
    const QString window =
        UtGetProfileString(nullptr, configFile, QStringLiteral("Startup"), QStringLiteral("Window"), QString()).trimmed();
    const QString record =
        UtGetProfileString(nullptr, configFile, QStringLiteral("Startup"), QStringLiteral("Record"), QString()).trimmed();
    CRecordNode *individual = nullptr;
    CRecordNode *family = nullptr;
    if (record.size() > 1) {
        bool ok = false;
        const int id = record.mid(1).trimmed().toInt(&ok);
        if (ok) {
            if (record.at(0).toUpper() == QLatin1Char('F'))
                family = FindRecordById(1, id);
            else if (record.at(0).toUpper() == QLatin1Char('I'))
                individual = FindRecordById(0, id);
        }
    }
    if (window.compare(QLatin1String("FocusWin"), Qt::CaseInsensitive) == 0) {
        if (individual)
            OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = individual});
        else
            ShowStartPerson(*this, false, nullptr);
    } else if (window.compare(QLatin1String("RecordWin"), Qt::CaseInsensitive) == 0) {
        if (individual || family)
            OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord,
                        .record = individual ? individual : family});
        else
            OpenWindow({.kind = SubViewKind::Records});
    }
}
