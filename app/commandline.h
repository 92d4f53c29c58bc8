#pragma once

// What the program is told to open: the command line (a file to open or a
// definition file to install, and "/INI:" with a start-up configuration
// file), the kinds of definition files, and the start-up configuration's
// window settings. The installation itself is CQkApp::InstallDefinitionFile.

#include <QString>
#include <QStringList>

// The parsed command line.
struct CQkCommandLineInfo
{
    QString fileName;        // the file to open or install (unquoted, trimmed)
    QString startupConfig;   // the "/INI:" file
};

// Arguments after the program name. "/INI:" (caseless) names the start-up
// configuration file; a one-word switch ("-nosplash", "/dde") that is not an
// existing file is skipped; the first other argument is the file.
CQkCommandLineInfo ParseQkCommandLine(const QStringList &arguments);

// The definition-file kind of an extension (caseless, without the dot):
// 2 fact set, 3 query, 4 chart, 5 diagram type, 6 text scheme, 7 report type,
// 8 plugin, 9 Property Box tab, 10 colour scheme, 11 user credentials,
// 12 accent set, 13 source template collection; 0 for anything else.
int DefinitionFileKind(const QString &extension);

// The name a plugin file is installed under: a number in parentheses or
// square brackets at the end of the name is dropped ("Tidy (3)" -> "Tidy").
QString PluginInstallName(const QString &baseName);
