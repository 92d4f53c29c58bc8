#include "website/webgenerator.h"

#include "website/webhtmlwriter.h"
#include "website/webpackagesettings.h"
#include "website/webtocitem.h"

#include "core/startup.h"
#include "core/textfile.h"
#include "core/utfile.h"
#include "media/isimage.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"

#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>

static const QLatin1String kWebGenCustomSuffix(" (custom)");

namespace {

// A report's name as the settings keep it: " (custom)" names a custom one.
QString webReportName(const QString &reportName, int *location)
{
    QString name = reportName;
    *location = kRptStandard;
    if (name.endsWith(kWebGenCustomSuffix, Qt::CaseInsensitive)) {
        name.chop(kWebGenCustomSuffix.size());
        *location = kRptCustom;
    }
    return name;
}

// Asks whether to go on after a failed copy; true for OK.
bool webAskProceedAfterCopy(const QString &source)
{
    return UtCoreMessageBox(QStringLiteral("Copy failed with file \"%1\".\r\n\r\nProceed anyway?").arg(source),
                            QString(), kMbOkCancel | kMbIconWarning)
           == kIdOk;
}

class CWebRun
{
public:
    CWebRun(CUtProgressSink *progress, CWebProgressText *steps) : m_progress(progress), m_steps(steps) {}
    void Text(const QString &text)
    {
        if (m_steps)
            m_steps->SetStepText(text);
    }
    void Step()
    {
        if (m_progress) {
            m_progress->StepIt();
            m_progress->PumpMessages();
        }
    }
    // Also serves the window's events at least every 100 ms: a step is a
    // chunk of a large site's pages (1,250 of 100,000 people take seconds),
    // and a Cancel pressed between steps is heard at once.
    bool CancelPressed()
    {
        if (!m_progress)
            return false;
        if (!m_sincePump.isValid() || m_sincePump.elapsed() >= 100) {
            m_sincePump.start();
            m_progress->PumpMessages();
        }
        return m_progress->IsCancelled();
    }

private:
    CUtProgressSink *m_progress;
    CWebProgressText *m_steps;
    QElapsedTimer m_sincePump;
};

} // namespace

namespace {

// Moves every entry of one folder into another (a sub-folder that exists
// there already takes the entries of its namesake); false when one could not
// be moved.
bool moveEntries(const QString &from, const QString &to)
{
    bool ok = true;
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        const QFileInfo there(target);
        if (entry.isDir() && !entry.isSymLink() && there.isDir() && !there.isSymLink()) {
            ok = moveEntries(entry.filePath(), target) && ok;
            QDir().rmdir(entry.filePath());
        } else if (::rename(QFile::encodeName(entry.filePath()).constData(), QFile::encodeName(target).constData()) != 0) {
            ok = false;
        }
    }
    return ok;
}

// Forces what was written to the disk: the whole file system of the folder
// once (one call however many files), or the folder's own entries.
void syncFolder(const QString &folder, bool wholeFileSystem)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (wholeFileSystem)
        ::syncfs(fd);
    else
        ::fsync(fd);
    ::close(fd);
}

bool buildSite(CWebPackageSettings &settings, QString site, QString &error, bool &cancelled,
               CUtProgressSink *progress, CWebProgressText *steps, CWebGenerateResult *figures);

} // namespace

bool GenerateWebSite(const QString &packageName, CWebPackageSettings &settings, const QString &siteFolderIn,
                     const QString &homePagePath, QString &error, bool &cancelled, CUtProgressSink *progress,
                     CWebProgressText *steps, CWebGenerateResult *figures)
{
    (void)packageName;
    (void)homePagePath;
    cancelled = false;
    QString site = siteFolderIn;
    if (!site.endsWith(QLatin1Char('/')))
        site += QLatin1Char('/');
    if (!UtCreateFolderPath(site)) {
        error = QStringLiteral("Error.  Unable to create package folder.");
        return false;
    }
    // The site is built in a folder of its own inside the site folder, its
    // files written without a sync each; then everything is synced at once
    // and moved into the site folder (a rename each), whose entries are
    // synced last. A site cut short never reaches the site folder.
    // Folders an earlier Cancel left to be deleted go first.
    WebClearDiscardedSites(site);
    QTemporaryDir staging(site + QStringLiteral(".building-XXXXXX"));
    if (!staging.isValid()) {
        error = QStringLiteral("Error.  Unable to create package folder.");
        return false;
    }
    bool result = buildSite(settings, staging.path() + QLatin1Char('/'), error, cancelled, progress, steps, figures);
    if (cancelled) {
        // A site cut short never reaches the site folder; its pages go on a
        // thread of their own, so the Cancel is over at once whatever their
        // number.
        staging.setAutoRemove(false);
        WebDiscardStagingFolder(staging.path());
        return false;
    }
    syncFolder(staging.path(), true);
    if (!moveEntries(staging.path(), QDir(site).absolutePath())) {
        if (result || error.isEmpty())
            error = QStringLiteral("Unable to move the site's files into %1.").arg(QDir::toNativeSeparators(site));
        result = false;
    }
    syncFolder(site, false);
    return result;
}

namespace {

bool buildSite(CWebPackageSettings &settings, QString site, QString &error, bool &cancelled,
               CUtProgressSink *progress, CWebProgressText *steps, CWebGenerateResult *figures)
{

    CWebPrivacy privacy;
    privacy.omitPrivate = settings.omitPrivate;
    privacy.hidePrivateFacts = settings.hidePrivateFacts;
    privacy.hidePictures = settings.hidePictures;
    privacy.basicDetailsFlag = settings.basicDetailsOnly ? settings.basicDetailsFlag.trimmed() : QString();
    privacy.basicDetailsLiving = settings.basicDetailsLiving;

    // The page templates: the primary report, and for a family-based one
    // the secondary report for those without a family.
    // With the options chosen for them in the wizard, when there are some.
    auto open = [&error](const QString &reportName, const QString &optionsText) {
        int location = kRptStandard;
        const QString name = webReportName(reportName, &location);
        std::unique_ptr<CNewReport> report(OpenReport(name, location, error));
        if (report && !optionsText.isEmpty())
            report->options.FromText(optionsText);
        return report;
    };
    std::unique_ptr<CNewReport> primary = open(settings.primaryReport, settings.primaryOptionsText);
    if (!primary)
        return false;
    const bool familyBased = primary->TypeIndex() == 1;
    std::unique_ptr<CNewReport> secondary;
    if (familyBased) {
        error.clear();
        secondary = open(settings.secondaryReport, settings.secondaryOptionsText);
        if (!secondary)
            return false;
    }
    CRptGenerateArgs args;
    args.privacyFromArguments = true;
    args.excludePrivate = privacy.omitPrivate;
    args.excludePrivateFacts = privacy.hidePrivateFacts;
    args.withheldFlagName = privacy.basicDetailsFlag;
    args.hideLinkedPictures = privacy.hidePictures;
    args.withholdProbablyLiving = privacy.basicDetailsLiving;
    args.noOwnIndex = true;

    CWebSiteHtmlWriter writer(site);
    writer.SetPrivacy(privacy);
    writer.SetFamilyPages(familyBased);
    // One page of report R about record X, in the primary report's styles.
    auto makePage = [&](CNewReport &report, CRecordNode *record, const QString &path, CIndRec *subject,
                        const CFamRec *family) {
        report.SetSingleSubject(record);
        bool ok = report.Generate(args, nullptr, false) &&
                  writer.WriteReportPage(&report, path, primary->options, subject, family, error);
        report.ClearGenerated(false);
        return ok;
    };

    settings.BuildFeaturedList(writer.featured);
    const int n = int(writer.featured.size());
    const int chunk = std::max(1, (n + 79) / 80);
    const int individualSteps = (n + chunk - 1) / chunk;
    int total = individualSteps + int(settings.tocItems.size()) + 3 + (settings.contactPage ? 1 : 0)
                + (settings.statisticsPage ? 1 : 0);
    total = std::min(total, 65534);
    CWebRun run(progress, steps);
    run.Text(QStringLiteral("Initialising"));
    if (progress)
        progress->SetTotal(total);

    writer.SetStyles(settings);
    // The home page is the one every menu bar links to: the settings' name
    // reduced to a bare file name, always inside the site folder.
    const QString homePage = site + writer.HomePageFile();

    // Logo.
    int logoWidth = 0;
    int logoHeight = 96;
    QString logoSource;
    QString logoName;
    if (settings.logoMode == 0) {
        logoSource = WebProgramFolder() + QStringLiteral("/defaultlogo.jpg");
        logoName = QStringLiteral("defaultlogo.jpg");
    } else if (settings.logoMode == 1 && !settings.logoFile.isEmpty()) {
        logoSource = settings.logoFile;
        logoName = WebSafeFileName(settings.logoFile);
    }
    if (!logoSource.isEmpty()) {
        Size size;
        if (GetImageFileDimensions(logoSource, &size) && size.cx > 0 && size.cy > 0) {
            logoWidth = size.cx;
            logoHeight = size.cy;
        }
        if (UtCopyFile(logoSource, site + logoName, false)) {
            writer.SetLogo(logoName);
        } else if (!webAskProceedAfterCopy(logoSource)) {
            cancelled = true;
            return false;
        }
    }

    // Picture viewer.
    if (settings.clickAction == 1 || settings.clickAction == 3) {
        UtCopyFolder(WebProgramFolder() + QStringLiteral("/Lytebox"), site, true);
        if (settings.animatePopups)
            UtReplaceInFile(site + QStringLiteral("lytebox.js"), QStringLiteral("__doAnimations=false"),
                            QStringLiteral("__doAnimations=true"));
    }
    run.Step();

    bool result = true;
    int pages = 2;
    int pictures = 0;
    int downloads = 0;
    try {
        run.Text(QStringLiteral("Creating Home Page"));
        if (!writer.WriteHomePage(homePage, error, &cancelled))
            return false;
        run.Step();

        if (run.CancelPressed())
            cancelled = true;
        else if (settings.contactPage) {
            run.Text(QStringLiteral("Creating Contact Page"));
            if (!writer.WriteContactPage(site + QStringLiteral("_contact.html"), settings.contactAddress,
                                         settings.contactEmail, error))
                result = false;
            ++pages;   // the statistics count every page of the site
            run.Step();
        }

        // Featured pages.
        writer.SetSeeAlso(true);
        int lastStep = 0;
        for (int k = 0; k < n && !cancelled; ++k) {
            if (run.CancelPressed()) {
                cancelled = true;
                result = false;
                break;
            }
            CIndRec *ind = writer.featured.at(k);
            const int stepIndex = k / chunk + 1;
            if (stepIndex != lastStep) {
                QString text;
                ind->GetDisplayText(text);
                run.Text(QStringLiteral("Creating page for ") + text);
            }
            bool any = false;
            if (familyBased) {
                for (CFamRec *f = ind->GetNextSpouseFamily(); f; f = ind->GetNextSpouseFamily(f)) {
                    any = true;
                    const QString path = site + QStringLiteral("fam%1.html").arg(f->GetRecordId());
                    if (QFileInfo::exists(path))
                        continue;
                    if (!makePage(*primary, f, path, ind, f))
                        result = false;
                    ++pages;
                }
            }
            if (!any) {
                const QString path = site + QStringLiteral("ind%1.html").arg(ind->GetRecordId());
                if (!QFileInfo::exists(path)) {
                    if (!makePage(secondary ? *secondary : *primary, ind, path, ind, nullptr))
                        result = false;
                    ++pages;
                }
            }
            if (stepIndex != lastStep) {
                lastStep = stepIndex;
                run.Step();
            }
        }
        writer.SetSeeAlso(false);

        if (!cancelled)
            run.Step();
        pictures = settings.homePicture.isEmpty() ? 0 : 1;

        // Table of contents.
        for (int i = 1; i <= settings.tocItems.size() && !cancelled; ++i) {
            if (run.CancelPressed()) {
                cancelled = true;
                result = false;
                break;
            }
            run.Text(QStringLiteral("Create table of contents item %1").arg(i));
            CWebTocItem *item = settings.tocItems.at(i - 1);
            const QString page = site + QStringLiteral("toc%1.html").arg(i);
            if (CWebTocItem::IsReportKind(item->kind)) {
                // The item's own report with its own options and records.
                const auto *rpt = static_cast<const CWebTocRpt *>(item);
                std::unique_ptr<CNewReport> report(rpt->CreateReport(error));
                if (report) {
                    if (!report->Generate(args, nullptr, false) ||
                        !writer.WriteReportPage(report.get(), page, report->options, nullptr, nullptr, error))
                        result = false;
                    report->ClearGenerated(false);
                    ++pages;
                }
            } else if (item->kind == CWebTocItem::kPicture) {
                const auto *pic = static_cast<const CWebTocPic *>(item);
                QString name = WebSafeFileName(pic->picture);
                if (name.size() <= 250)
                    name = QStringLiteral("_toc_") + name;
                name = name.toLower();
                const int mode = pic->sizeMode == 1 ? 1 : pic->sizeMode == 2 ? 2 : 0;
                int w = 0, h = 0;
                if (!WebPlacePicture(pic->picture, site + name, mode, mode == 0 ? 640 : pic->width,
                                     mode == 0 ? 480 : pic->height, &w, &h)) {
                    result = false;
                } else {
                    if (!writer.WritePicturePage(page, name, *pic, w, h, error))
                        result = false;
                    ++pictures;
                    ++pages;
                }
            } else if (item->kind == CWebTocItem::kDownload) {
                const auto *dnl = static_cast<const CWebTocDnl *>(item);
                const QString name = WebSafeFileName(dnl->path).toLower();
                if (!UtCopyFile(dnl->path, site + name, false) && !webAskProceedAfterCopy(dnl->path)) {
                    cancelled = true;
                    return false;
                }
                ++downloads;
            }
            run.Step();
            QThread::msleep(50);
        }

        // The pages after the people's are asked about a Cancel too (the
        // index of 100,000 names took seconds).
        writer.SetCancelCheck([&run] { return run.CancelPressed(); });
        if (!cancelled && run.CancelPressed())
            cancelled = true;
        if (!cancelled && settings.statisticsPage) {
            run.Text(QStringLiteral("Creating statistics page"));
            if (!writer.WriteStatsPage(site + QStringLiteral("_statistics.html"), n, writer.OtherPeopleCount(),
                                       pages + 1, pictures + writer.PicturesPlaced(), downloads, error))
                result = false;
            run.Step();
        }
        if (!cancelled && run.CancelPressed())
            cancelled = true;
        if (!cancelled) {
            run.Text(QStringLiteral("Creating index page"));
            const int listed = writer.WriteNameIndex(error);
            if (listed == -2)
                cancelled = true;
            else if (listed < 0)
                result = false;
            run.Step();
        }
        writer.SetCancelCheck(nullptr);
        if (!cancelled) {
            if (!writer.WriteStyleSheet(site + QStringLiteral("qkstyle.css"), logoWidth, logoHeight, error))
                result = false;
        }
    } catch (const std::exception &) {
        result = false;
    }

    if (figures) {
        figures->pages = pages + 1;
        figures->pictures = pictures + writer.PicturesPlaced();
        figures->downloads = downloads;
        figures->featured = n;
        figures->others = writer.OtherPeopleCount();
    }
    if (cancelled) {
        // A site cut short has pages whose links lead nowhere: they never
        // reach the site folder (GenerateWebSite discards the build's
        // folder), and the package stays as it was set up.
        result = false;
    }
    return result;
}

} // namespace

namespace {

// The folders earlier Cancels set aside beside the site folder, still there
// when the program ended before their files were gone.
QString webAsidePrefix(const QFileInfo &site)
{
    return QStringLiteral(".~qkcancelled-") + site.fileName() + u'-';
}

QStringList webAsideFolders(const QFileInfo &site)
{
    QStringList out;
    const QDir parent = site.dir();
    for (const QString &name :
         parent.entryList({webAsidePrefix(site) + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        out.append(parent.filePath(name));
    return out;
}

// Deletes the files directly inside each folder, then the emptied folder
// (a sub-folder is never followed); on a thread of its own unless wait.
void webClearFolders(const QStringList &folders, bool wait)
{
    if (folders.isEmpty())
        return;
    auto clear = [folders] {
        for (const QString &folder : folders) {
            // A build's own folder set aside ("-b<n>") holds only what the
            // build wrote: it goes whole.
            static const QRegularExpression build(QStringLiteral("-b\\d+$"));
            if (QFileInfo(folder).fileName().contains(build)) {
                QDir(folder).removeRecursively();
                continue;
            }
            UtDeleteFilesInFolder(folder);
            QDir().rmdir(folder);
        }
    };
    if (wait)
        clear();
    else
        std::thread(clear).detach();
}

} // namespace

void WebDiscardStagingFolder(const QString &folder)
{
    // Stepped aside beside the site folder first, where the next build's
    // clearing finds it should the program end before it is gone.
    const QFileInfo info(QDir::cleanPath(folder));
    const QFileInfo site(info.dir().path());
    QString target = info.absoluteFilePath();
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = site.dir().filePath(webAsidePrefix(site) + QStringLiteral("b%1").arg(n));
        if (!QFileInfo::exists(candidate)) {
            if (QDir().rename(info.absoluteFilePath(), candidate))
                target = candidate;
            break;
        }
    }
    std::thread([target] { QDir(target).removeRecursively(); }).detach();
}

void WebClearDiscardedSites(const QString &siteFolder, bool wait)
{
    webClearFolders(webAsideFolders(QFileInfo(QDir::cleanPath(siteFolder))), wait);
}

void WebDiscardSiteFiles(const QString &siteFolder, bool wait)
{
    const QString site = QDir::cleanPath(siteFolder);
    const QFileInfo info(site);
    QStringList discarded = webAsideFolders(info);
    // The site's folder steps aside in one rename, so that the Cancel is
    // over at once whatever the number of pages (deleting 100,000 of them
    // took seconds); a new folder takes its place with the sub-folders it
    // had, and the pages go on a thread of their own.
    QString aside;
    for (int n = 1; n < 1000 && aside.isEmpty(); ++n)
        if (const QString candidate = info.dir().filePath(webAsidePrefix(info) + QString::number(n));
            !QFileInfo::exists(candidate))
            aside = candidate;
    if (!aside.isEmpty() && QDir().rename(site, aside)) {
        if (QDir().mkpath(site)) {
            const QDir moved(aside);
            for (const QString &sub : moved.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
                QDir().rename(moved.filePath(sub), QDir(site).filePath(sub));
            discarded.append(aside);
        } else {
            // No new folder: the old one comes back and is emptied here.
            QDir().rename(aside, site);
            UtDeleteFilesInFolder(site);
        }
    } else {
        UtDeleteFilesInFolder(site);
    }
    webClearFolders(discarded, wait);
}
