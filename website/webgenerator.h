#pragma once

// GenerateWebSite: turns one website or CD/DVD package into a folder of static
// pages: home, contact, one page per featured individual or family, one page
// per table-of-contents item, statistics, index of names, the style sheet, the
// logo and, for pop-up pictures, our picture viewer ("lytebox.js" and
// "lytebox.css"). Runs on the caller's thread; the progress sink (may be null)
// shows the steps and its Cancel is read between pages.

#include <QString>

class CUtProgressSink;
class CWebPackageSettings;

// Step texts of a run, for a progress window that shows them.
class CWebProgressText
{
public:
    virtual ~CWebProgressText() = default;
    virtual void SetStepText(const QString &text) = 0;
};

struct CWebGenerateResult
{
    int pages = 0;
    int pictures = 0;
    int downloads = 0;
    int featured = 0;
    int others = 0;
};

// The site folder gets a trailing separator when it lacks one. The home page
// is written as <site folder>/<the settings' home page name or "index">.html,
// the page every menu bar links to; homePagePath should name that same file.
// False with the reason in error (may be empty); cancelled is set when the user cancelled.
bool GenerateWebSite(const QString &packageName, CWebPackageSettings &settings, const QString &siteFolder,
                     const QString &homePagePath, QString &error, bool &cancelled,
                     CUtProgressSink *progress = nullptr, CWebProgressText *steps = nullptr,
                     CWebGenerateResult *figures = nullptr);

// After a Cancel: the files directly inside the site folder go, its
// sub-folders stay. The folder steps aside in one rename and an empty one
// takes its place at once; the files are deleted on a thread of their own
// (here, when wait), with what earlier Cancels left aside.
void WebDiscardSiteFiles(const QString &siteFolder, bool wait = false);
// Deletes what earlier Cancels set aside beside the site folder (the
// program ended before it was gone); on a thread of its own unless wait.
void WebClearDiscardedSites(const QString &siteFolder, bool wait = false);
// A build's own folder of a site cut short: set aside beside the site folder
// and deleted, sub-folders and all, on a thread of its own.
void WebDiscardStagingFolder(const QString &folder);
