#pragma once

// One run of the website generator behind the modeless progress window: the
// window shows the generator's step texts and bar, its Cancel stops the run
// between pages, and the parent stays disabled until the run ends.

#include <QString>

class CWebPackageSettings;
class QWidget;

bool WebRunGenerator(QWidget *parent, const QString &packageName, CWebPackageSettings &settings,
                     const QString &siteFolder, const QString &homePagePath, QString &error, bool &cancelled);

// The package folder's parts.
QString WebPackageFolder(const QString &packagesFolder, const QString &name);
QString WebSiteFolder(const QString &packagesFolder, const QString &name);
QString WebSettingsPath(const QString &packagesFolder, const QString &name);
