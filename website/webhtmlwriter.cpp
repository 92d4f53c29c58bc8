#include "website/webhtmlwriter.h"

#include "website/webpackagesettings.h"
#include "website/webtocitem.h"

#include "core/startup.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

namespace {

QString &webProgramFolderOverride()
{
    static QString folder;
    return folder;
}

// An href for a file of the site: percent-encoded so that spaces and any
// other character stay part of the name.
QString webFileHref(const QString &name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name, "-._~"));
}

} // namespace

QString WebSafeFileName(const QString &storedPath)
{
    QString name = storedPath;
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString out;
    for (QChar c : name) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            continue;
        out += c;
    }
    out = out.trimmed();
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("file");
    return out;
}

QString WebProgramFolder()
{
    if (!webProgramFolderOverride().isEmpty())
        return webProgramFolderOverride();
    const QByteArray env = qgetenv("LINDOREL_DATA_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env) + QStringLiteral("/Program/Web");
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    for (const QString &c : {appDir + QStringLiteral("/../share/lindorel"), appDir + QStringLiteral("/share/lindorel")}) {
        if (QFileInfo(c + QStringLiteral("/Program/Web")).isDir())
            return QDir::cleanPath(c + QStringLiteral("/Program/Web"));
    }
    return appDir + QStringLiteral("/../share/lindorel/Program/Web");
}

void WebSetProgramFolder(const QString &folder)
{
    webProgramFolderOverride() = folder;
}

QString WebEscape(const QString &text)
{
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return out;
}

bool WebPlacePicture(const QString &source, const QString &target, int mode, int w, int h, int *outW, int *outH)
{
    QImageReader reader(source);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    bool copy = mode == 1;
    if (mode == 0 && w > 0 && h > 0 && (image.width() > w || image.height() > h))
        image = image.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else if (mode == 2 && w > 0 && h > 0)
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else if (QFileInfo(source).suffix().compare(QFileInfo(target).suffix(), Qt::CaseInsensitive) == 0)
        copy = true;   // a picture that already fits keeps its own file (and its animation)
    if (copy) {
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
    } else {
        const QString suffix = QFileInfo(target).suffix().toLower();
        // Qt writes no GIF: a resized GIF is stored as PNG data, which browsers
        // recognise by its contents whatever the name says.
        const char *format = suffix == QLatin1String("png") || suffix == QLatin1String("gif") ? "PNG" : "JPG";
        if (!image.save(target, format, 90))
            return false;
    }
    if (outW)
        *outW = image.width();
    if (outH)
        *outH = image.height();
    return true;
}

// ---- the writer ----

CWebSiteHtmlWriter::CWebSiteHtmlWriter(const QString &siteFolder) : m_siteFolder(siteFolder)
{
    if (!m_siteFolder.endsWith(QLatin1Char('/')))
        m_siteFolder += QLatin1Char('/');
    m_privateFlag = FindFlagType(QStringLiteral("Private"), true);
}

void CWebSiteHtmlWriter::SetStyles(const CWebPackageSettings &settings)
{
    m_settings = &settings;
}

void CWebSiteHtmlWriter::SetPrivacy(const CWebPrivacy &privacy)
{
    m_privacy = privacy;
    m_basicFlag = privacy.basicDetailsFlag.isEmpty() ? nullptr : FindFlagType(privacy.basicDetailsFlag, true);
}

QString CWebSiteHtmlWriter::HomePageFile() const
{
    const QString name = m_settings ? m_settings->homePageName.trimmed() : QString();
    return (name.isEmpty() ? QStringLiteral("index") : WebSafeFileName(name)) + QStringLiteral(".html");
}

bool CWebSiteHtmlWriter::IsFeatured(const CIndRec *individual) const
{
    return individual && individual->HasFlag(CWebPackageSettings::kFeaturedMark);
}

bool CWebSiteHtmlWriter::IsPrivate(const CDataNode *record) const
{
    return m_privacy.omitPrivate && WebRecordHasFlag(record, m_privateFlag);
}

bool CWebSiteHtmlWriter::IsBasicOnly(const CDataNode *record) const
{
    return m_basicFlag && WebRecordHasFlag(record, m_basicFlag);
}

QString CWebSiteHtmlWriter::PageOf(CIndRec *individual) const
{
    if (!individual || IsPrivate(individual))
        return QString();
    if (IsFeatured(individual)) {
        if (m_familyPages) {
            if (CFamRec *family = individual->GetNextSpouseFamily())
                return QStringLiteral("fam%1.html").arg(family->GetRecordId());
        }
        return QStringLiteral("ind%1.html").arg(individual->GetRecordId());
    }
    return m_otherPage.value(individual);
}

QString CWebSiteHtmlWriter::PersonName(const CIndRec *individual) const
{
    if (!individual)
        return QString();
    if (IsPrivate(individual))
        return QStringLiteral("Private");
    QString name = individual->GetName(21, QStringLiteral("?"));
    name.remove(QLatin1Char('/'));
    return name.simplified();
}

QString CWebSiteHtmlWriter::PersonLink(CIndRec *individual)
{
    const QString name = WebEscape(PersonName(individual));
    if (!individual || IsPrivate(individual))
        return name;
    if (!IsFeatured(individual) && !m_otherPage.contains(individual) && !m_currentPage.isEmpty()) {
        m_otherPage.insert(individual, m_currentPage);
        m_otherOrder.append(individual);
    }
    const QString page = PageOf(individual);
    if (page.isEmpty() || page == m_currentPage)
        return name;
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(page, name);
}

QString CWebSiteHtmlWriter::PageHead(const QString &title) const
{
    const CWebPackageSettings *s = m_settings;
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n");
    out += QStringLiteral("<title>%1</title>\n").arg(WebEscape(title));
    out += QStringLiteral("<meta charset=\"utf-8\" />\n");
    out += QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n");
    out += QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"qkstyle.css\" />\n");
    if (s && (s->clickAction == 1 || s->clickAction == 3)) {
        out += QStringLiteral("<script type=\"text/javascript\" src=\"lytebox.js\"></script>\n");
        out += QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"lytebox.css\" />\n");
    }
    if (s && !s->htmlHeadEnd.isEmpty())
        out += s->htmlHeadEnd + QLatin1Char('\n');
    out += QStringLiteral("</head>\n<body>\n");
    if (s && !s->htmlBodyStart.isEmpty())
        out += s->htmlBodyStart + QLatin1Char('\n');
    return out + SiteTop();
}

QString CWebSiteHtmlWriter::SiteTop() const
{
    const CWebPackageSettings *s = m_settings;
    QString out;
    const QString header = s ? s->headerText : QString();
    if (!m_logoName.isEmpty() || !header.isEmpty()) {
        out += QStringLiteral("<div class=\"header\">");
        if (!m_logoName.isEmpty())
            out += QStringLiteral("<img class=\"logo\" src=\"%1\" alt=\"\" />").arg(webFileHref(m_logoName));
        if (!header.isEmpty())
            out += QStringLiteral("<span class=\"headertext\">%1</span>").arg(WebEscape(header));
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("<ul class=\"menubar\">\n");
    out += QStringLiteral("<li><a href=\"%1\">Home</a></li>\n").arg(webFileHref(HomePageFile()));
    if (s && s->contactPage)
        out += QStringLiteral("<li><a href=\"_contact.html\">Contact</a></li>\n");
    if (s && s->statisticsPage)
        out += QStringLiteral("<li><a href=\"_statistics.html\">Statistics</a></li>\n");
    out += QStringLiteral("<li><a href=\"_nameindex.html\">Index</a></li>\n</ul>\n");
    if (s && !s->htmlBelowMenu.isEmpty())
        out += s->htmlBelowMenu + QLatin1Char('\n');
    out += QStringLiteral("<div class=\"content\">\n");
    return out;
}

QString CWebSiteHtmlWriter::SiteBottom() const
{
    QString out = QStringLiteral("</div>\n<div class=\"footer\">Created with <a href=\"%1\">Lindorel</a></div>\n")
                      .arg(webFileHref(HomePageFile()));
    if (m_settings && !m_settings->htmlBodyEnd.isEmpty())
        out += m_settings->htmlBodyEnd + QLatin1Char('\n');
    return out;
}

QString CWebSiteHtmlWriter::PageFoot() const
{
    return SiteBottom() + QStringLiteral("</body>\n</html>\n");
}

bool CWebSiteHtmlWriter::WriteFile(const QString &path, const QString &html, QString &error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0 || !file.commit()) {
        error = QStringLiteral("Unable to open file %1.  Please ensure that the file is not currently open in another application.")
                    .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// A picture of a record page or the home page: a copy fitted into 400 x 400
// named from "img%d" (the home page's own name is given by the caller), and,
// unless clicking does nothing, a larger copy fitted into the maximum size
// that the picture links to. Returns the markup, empty when it cannot be read.
QString CWebSiteHtmlWriter::PlacePicture(const QString &source, const QString &caption)
{
    const int n = ++m_pictureCounter;
    const QString name = QStringLiteral("img%1.jpg").arg(n);
    int w = 0, h = 0;
    if (!WebPlacePicture(source, m_siteFolder + name, 0, 400, 400, &w, &h)) {
        --m_pictureCounter;
        return QString();
    }
    QString img = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\" />")
                      .arg(name).arg(w).arg(h).arg(WebEscape(caption));
    const int action = m_settings ? m_settings->clickAction : 5;
    if (action != 5) {
        const QString full = QStringLiteral("img%1_full.jpg").arg(n);
        const int mode = m_settings->maxSizeMode;
        const int mw = mode == 1 ? 0 : mode == 2 ? m_settings->maxWidth : 1000;
        const int mh = mode == 1 ? 0 : mode == 2 ? m_settings->maxHeight : 800;
        if (WebPlacePicture(source, m_siteFolder + full, 0, mw, mh, nullptr, nullptr)) {
            const bool popup = action == 1 || action == 3;
            img = QStringLiteral("<a href=\"%1\"%2 title=\"%3\">%4</a>")
                      .arg(full, popup ? QStringLiteral(" rel=\"lytebox\"") : QString(), WebEscape(caption), img);
        }
    }
    QString out = QStringLiteral("<div class=\"picture\">") + img;
    if (!caption.isEmpty())
        out += QStringLiteral("<div class=\"caption\">%1</div>").arg(WebEscape(caption));
    out += QStringLiteral("</div>\n");
    return out;
}

bool CWebSiteHtmlWriter::WriteHomePage(const QString &path, QString &error, bool *cancelled)
{
    const CWebPackageSettings &s = *m_settings;
    m_currentPage = QFileInfo(path).fileName();
    QString out = PageHead(s.homeTitle.isEmpty() ? QStringLiteral("Home") : s.homeTitle);
    if (!s.homeTitle.isEmpty())
        out += QStringLiteral("<h1 class=\"hometitle\">%1</h1>\n").arg(WebEscape(s.homeTitle));
    if (!s.homePicture.isEmpty()) {
        QString name = WebSafeFileName(s.homePicture);
        if (name.size() <= 252)
            name = QStringLiteral("_h1_") + name;
        name = name.toLower();
        const int mode = s.pictureSizeMode == 1 ? 1 : s.pictureSizeMode == 2 ? 2 : 0;
        int w = 0, h = 0;
        const bool placed = WebPlacePicture(s.homePicture, m_siteFolder + name, mode,
                                            mode == 0 ? 640 : s.pictureWidth, mode == 0 ? 480 : s.pictureHeight, &w, &h);
        if (!placed) {
            const int answer = UtCoreMessageBox(
                QStringLiteral("Copy failed with file \"%1\".\r\n\r\nProceed anyway?").arg(s.homePicture), QString(),
                kMbOkCancel | kMbIconWarning);
            if (answer != kIdOk) {
                if (cancelled)
                    *cancelled = true;
                return false;
            }
        } else {
            QString img = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\" />")
                              .arg(webFileHref(name)).arg(w).arg(h).arg(WebEscape(s.pictureCaption));
            if (s.clickAction != 5) {
                QFileInfo info(name);
                const QString full = info.completeBaseName() + QStringLiteral("_full.") + info.suffix();
                const int mw = s.maxSizeMode == 1 ? 0 : s.maxSizeMode == 2 ? s.maxWidth : 1000;
                const int mh = s.maxSizeMode == 1 ? 0 : s.maxSizeMode == 2 ? s.maxHeight : 800;
                if (WebPlacePicture(s.homePicture, m_siteFolder + full, 0, mw, mh, nullptr, nullptr)) {
                    const bool popup = s.clickAction == 1 || s.clickAction == 3;
                    img = QStringLiteral("<a href=\"%1\"%2 title=\"%3\">%4</a>")
                              .arg(webFileHref(full), popup ? QStringLiteral(" rel=\"lytebox\"") : QString(),
                                   WebEscape(s.pictureCaption), img);
                }
            }
            out += QStringLiteral("<div class=\"homepicture\">") + img;
            if (!s.pictureCaption.isEmpty())
                out += QStringLiteral("<div class=\"caption\">%1</div>").arg(WebEscape(s.pictureCaption));
            out += QStringLiteral("</div>\n");
        }
    }
    if (!s.welcomeText.isEmpty()) {
        QString text = WebEscape(s.welcomeText);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\n'), QLatin1String("<br />"));
        out += QStringLiteral("<p class=\"welcome%1\">%2</p>\n")
                   .arg(s.welcomeCentred ? QStringLiteral(" centred") : QString(), text);
    }
    QString items;
    for (int i = 0; i < s.tocItems.size(); ++i) {
        const CWebTocItem *item = s.tocItems.at(i);
        const int number = i + 1;
        const QString text = WebEscape(item->entryText);
        switch (item->kind) {
        case CWebTocItem::kStandardReport:
        case CWebTocItem::kCustomReport:
        case CWebTocItem::kPluginReport:
        case CWebTocItem::kPicture:
            items += QStringLiteral("<li><a href=\"toc%1.html\">%2</a></li>\n").arg(number).arg(text);
            break;
        case CWebTocItem::kInternalLink: {
            auto *ind = dynamic_cast<CIndRec *>(
                FindRecordById(int(RecordKind::Individual), static_cast<const CWebTocInt *>(item)->recordId));
            if (ind && IsFeatured(ind))
                items += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n").arg(PageOf(ind), text);
            break;
        }
        case CWebTocItem::kExternalLink:
            items += QStringLiteral("<li><a class=\"qkextlink\" href=\"%1\">%2</a></li>\n")
                         .arg(WebEscape(static_cast<const CWebTocExt *>(item)->address), text);
            break;
        case CWebTocItem::kDownload:
            items += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                         .arg(webFileHref(WebSafeFileName(static_cast<const CWebTocDnl *>(item)->path).toLower()), text);
            break;
        case CWebTocItem::kIndex:
            items += QStringLiteral("<li><a href=\"_nameindex.html\">%1</a></li>\n").arg(text);
            break;
        default:
            break;
        }
    }
    if (!items.isEmpty())
        out += QStringLiteral("<h2>Contents</h2>\n<ul class=\"toc\">\n") + items + QStringLiteral("</ul>\n");
    out += PageFoot();
    return WriteFile(path, out, error);
}

bool CWebSiteHtmlWriter::WriteContactPage(const QString &path, const QString &nameAndAddress,
                                            const QString &email, QString &error)
{
    m_currentPage = QFileInfo(path).fileName();
    QString out = PageHead(QStringLiteral("Contact Details"));
    out += QStringLiteral("<h1>Contact Details</h1>\n<p class=\"address\">");
    QString address = nameAndAddress;
    address.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = address.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i)
            out += QStringLiteral("<br />");
        out += WebEscape(lines.at(i));
    }
    out += QStringLiteral("</p>\n");
    if (!email.trimmed().isEmpty()) {
        const QString e = email.trimmed();
        out += QStringLiteral("<p>Email: <a href=\"mailto:%1\">%2</a></p>\n")
                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(e, "@.+-_~")), WebEscape(e));
    }
    out += PageFoot();
    return WriteFile(path, out, error);
}

namespace {

// "a", "a and b", "a, b and c".
QString JoinWithAnd(const QStringList &parts)
{
    if (parts.size() < 2)
        return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
}

}   // namespace

QString CWebSiteHtmlWriter::SeeAlsoItems(CIndRec *person, const CFamRec *pageFamily)
{
    QString out;
    const QString name = PersonName(person);
    auto item = [&out](const QString &text) { out += QStringLiteral("<li>") + text + QStringLiteral("</li>\n"); };
    // A person with a page of their own, linked.
    auto personLink = [this](CIndRec *who) {
        const QString page = PageOf(who);
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(page, WebEscape(PersonName(who)));
    };
    auto hasOwnPage = [this](CIndRec *who) { return who && !IsPrivate(who) && IsFeatured(who); };

    // On a family page: the person's other families, each by its partner.
    if (pageFamily) {
        QStringList spouses;
        for (CFamRec *f : person->GetSpouseFamilies()) {
            if (f == pageFamily)
                continue;
            CIndRec *partner = person->GetSpouseInFamily(f);
            const QString shown =
                partner && !IsPrivate(partner) ? PersonName(partner) : QStringLiteral("unknown spouse");
            spouses << QStringLiteral("<a href=\"fam%1.html\">%2</a>").arg(f->GetRecordId()).arg(WebEscape(shown));
        }
        if (!spouses.isEmpty()) {
            const QString label = spouses.size() > 1 ? QStringLiteral("%1's other families: with ").arg(name)
                                                     : QStringLiteral("%1's other family: with ").arg(name);
            item(WebEscape(label) + JoinWithAnd(spouses));
        }
    }
    // Parents and siblings, family by family.
    int n = 0;
    for (CFamRec *f = person->GetNextParentFamily(); f; f = person->GetNextParentFamily(f)) {
        ++n;
        const QString family = n > 1 ? QStringLiteral(" (family %1)").arg(n) : QString();
        CIndRec *father = nullptr, *mother = nullptr;
        person->GetParentsInFamily(f, &father, &mother);
        if (!hasOwnPage(father))
            father = nullptr;
        if (!hasOwnPage(mother))
            mother = nullptr;
        if (father && mother)
            item(WebEscape(QStringLiteral("%1's parents%2: ").arg(name, family)) + personLink(father) +
                 QStringLiteral(" and ") + personLink(mother));
        else if (father)
            item(WebEscape(QStringLiteral("%1's father%2: ").arg(name, family)) + personLink(father));
        else if (mother)
            item(WebEscape(QStringLiteral("%1's mother%2: ").arg(name, family)) + personLink(mother));

        QList<CIndRec *> siblings;
        for (CIndRec *child : f->GetChildren())
            if (child != person && hasOwnPage(child))
                siblings << child;
        if (siblings.isEmpty())
            continue;
        QString word = QStringLiteral("siblings");
        if (siblings.size() == 1) {
            const int sex = siblings.first()->GetSex();
            word = sex == 0 ? QStringLiteral("brother") : sex == 1 ? QStringLiteral("sister") : QStringLiteral("sibling");
        }
        QStringList links;
        for (CIndRec *sibling : siblings)
            links << personLink(sibling);
        item(WebEscape(QStringLiteral("%1's %2%3: ").arg(name, word, family)) + JoinWithAnd(links));
    }
    return out;
}

QString CWebSiteHtmlWriter::SeeAlsoBlock(CIndRec *subject, const CFamRec *pageFamily)
{
    if (!m_seeAlso)
        return QString();
    // An individual's page: that person; a family page: its two partners.
    QList<CIndRec *> people;
    if (pageFamily) {
        for (CIndRec *p : {pageFamily->GetPartner1(), pageFamily->GetPartner2()})
            if (p)
                people << p;
    } else if (subject) {
        people << subject;
    }
    QString items;
    for (CIndRec *p : people)
        if (!IsPrivate(p) && IsFeatured(p))
            items += SeeAlsoItems(p, pageFamily);
    if (items.isEmpty())
        return QString();
    return QStringLiteral("<div class=\"QkSeeAlso\">\n<p>See also</p>\n<ul>\n") + items + QStringLiteral("</ul>\n</div>\n");
}

QString CWebSiteHtmlWriter::RecordLink(const CRecordNode *record, const QString &currentPage)
{
    QString page;
    if (const auto *ind = dynamic_cast<const CIndRec *>(record)) {
        auto *individual = const_cast<CIndRec *>(ind);
        if (IsPrivate(individual))
            return QString();
        // Someone without a page of their own leads to the first page met on.
        if (!IsFeatured(individual) && !m_otherPage.contains(individual)) {
            m_otherPage.insert(individual, currentPage);
            m_otherOrder.append(individual);
        }
        page = PageOf(individual);
    } else if (const auto *family = dynamic_cast<const CFamRec *>(record); family && m_familyPages) {
        // A family has a page when one of its partners is featured.
        for (CIndRec *p : {family->GetPartner1(), family->GetPartner2()})
            if (p && IsFeatured(p) && !IsPrivate(p))
                page = QStringLiteral("fam%1.html").arg(family->GetRecordId());
    }
    return page == currentPage ? QString() : page;
}

bool CWebSiteHtmlWriter::WriteReportPage(CNewReport *report, const QString &path, const CRptSettings &options,
                                         CIndRec *subject, const CFamRec *family, QString &error)
{
    m_currentPage = QFileInfo(path).fileName();
    if (!m_reportWriter) {
        m_reportWriter = std::make_unique<CNewRptFormatterHtml>();
        m_reportStyles = &options;
    }
    const CWebPackageSettings *s = m_settings;
    m_reportSite.pictureMode = s ? s->clickAction : 5;
    m_reportSite.fullSizeNoLimit = s && s->maxSizeMode == 1;
    m_reportSite.fullSizeMaxWidth = s && s->maxSizeMode == 2 ? s->maxWidth : 0;
    m_reportSite.fullSizeMaxHeight = s && s->maxSizeMode == 2 ? s->maxHeight : 0;
    m_reportSite.extraHead = s ? s->htmlHeadEnd : QString();
    m_reportSite.extraBodyStart = s ? s->htmlBodyStart : QString();
    // "See also" opens the page's content, before the report.
    m_reportSite.pageTop = SiteTop();
    if (family || (subject && !IsPrivate(subject)))
        m_reportSite.pageTop += SeeAlsoBlock(subject, family);
    m_reportSite.pageBottom = SiteBottom();
    m_reportSite.recordLink = [this](const CRecordNode *record, const QString &current) {
        return RecordLink(record, current);
    };
    m_reportWriter->SetStyles(&m_reportSite, options);
    return WriteFile(path, m_reportWriter->BuildSitePage(report, path, options), error);
}

bool CWebSiteHtmlWriter::WritePicturePage(const QString &path, const QString &siteName, const CWebTocPic &item,
                                            int width, int height, QString &error)
{
    m_currentPage = QFileInfo(path).fileName();
    QString out = PageHead(item.title.isEmpty() ? item.entryText : item.title);
    if (!item.title.isEmpty())
        out += QStringLiteral("<h1 class=\"centred\">%1</h1>\n").arg(WebEscape(item.title));
    out += QStringLiteral("<div class=\"picture centred\"><img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\" />")
               .arg(webFileHref(siteName)).arg(width).arg(height).arg(WebEscape(item.caption));
    if (!item.caption.isEmpty())
        out += QStringLiteral("<div class=\"caption\">%1</div>").arg(WebEscape(item.caption));
    out += QStringLiteral("</div>\n");
    out += PageFoot();
    return WriteFile(path, out, error);
}

bool CWebSiteHtmlWriter::WriteStatsPage(const QString &path, int featuredCount, int others, int pages,
                                          int pictures, int downloads, QString &error)
{
    m_currentPage = QFileInfo(path).fileName();
    QString out = PageHead(QStringLiteral("Statistics"));
    out += QStringLiteral("<h1>Statistics</h1>\n<table class=\"stats\">\n");
    auto row = [&](const QString &label, int value) {
        out += QStringLiteral("<tr><td class=\"label\">%1</td><td class=\"data\">%2</td></tr>\n").arg(label).arg(value);
    };
    row(QStringLiteral("Pages:"), pages);
    row(QStringLiteral("People:"), featuredCount + others);
    if (pictures > 0)
        row(QStringLiteral("Pictures:"), pictures);
    if (downloads > 0)
        row(QStringLiteral("Downloadable Files:"), downloads);
    out += QStringLiteral("</table>\n");
    out += PageFoot();
    if (!WriteFile(path, out, error)) {
        error = QStringLiteral("A problem occurred.  Task may not have completed correctly.");
        return false;
    }
    return true;
}

int CWebSiteHtmlWriter::WriteNameIndex(QString &error)
{
    const QString path = m_siteFolder + QStringLiteral("_nameindex.html");
    m_currentPage = QStringLiteral("_nameindex.html");
    struct Entry
    {
        QString key;
        QString name;
        QString dates;
        QString page;
        bool own;
    };
    QList<Entry> entries;
    auto addEntry = [&](CIndRec *ind, bool own) {
        if (!ind || IsPrivate(ind))
            return;
        QString surname = ind->GetName(16);
        surname.remove(QLatin1Char('/'));
        QString given = ind->GetName(19);
        const QString key = (surname.trimmed() + QLatin1Char(' ') + given.trimmed()).trimmed().toUpper();
        entries.append({key, PersonName(ind), ind->GetLifeDatesText(), PageOf(ind), own});
    };
    for (CIndRec *ind : featured)
        addEntry(ind, true);
    for (CIndRec *ind : m_otherOrder)
        addEntry(ind, false);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.key.localeAwareCompare(b.key) < 0;
    });
    QSet<QChar> used;
    for (const Entry &e : entries) {
        const QChar c = e.key.isEmpty() ? QLatin1Char('?') : e.key.at(0);
        used.insert(c.isLetter() && c.unicode() < 128 ? c : QLatin1Char('?'));
    }
    QString out = PageHead(QStringLiteral("Index of Names"));
    out += QStringLiteral("<h1>Index of Names</h1>\n<p class=\"letters\">");
    for (char ch = 'A'; ch <= 'Z'; ++ch) {
        const QChar c = QLatin1Char(ch);
        if (used.contains(c))
            out += QStringLiteral("<a href=\"#%1\">%1</a> ").arg(c);
        else
            out += QStringLiteral("<span class=\"unused\">%1</span> ").arg(c);
    }
    out += QStringLiteral("</p>\n<ul class=\"nameindex\">\n");
    QChar current;
    for (const Entry &e : entries) {
        QChar c = e.key.isEmpty() ? QLatin1Char('?') : e.key.at(0);
        if (!(c.isLetter() && c.unicode() < 128))
            c = QLatin1Char('?');
        QString anchor;
        if (c != current && c != QLatin1Char('?')) {
            anchor = QStringLiteral(" id=\"%1\"").arg(c);
        }
        current = c;
        QString name = WebEscape(e.name);
        if (!e.page.isEmpty())
            name = QStringLiteral("<a class=\"%1\" href=\"%2\">%3</a>")
                       .arg(e.own ? QStringLiteral("ownpage") : QStringLiteral("sharedpage"), e.page, name);
        out += QStringLiteral("<li%1>%2%3</li>\n")
                   .arg(anchor, name, e.dates.isEmpty() ? QString() : QStringLiteral(" ") + WebEscape(e.dates));
    }
    out += QStringLiteral("</ul>\n");
    out += PageFoot();
    if (!WriteFile(path, out, error))
        return -1;
    return int(entries.size());
}

bool CWebSiteHtmlWriter::WriteStyleSheet(const QString &path, int logoWidth, int logoHeight, QString &error)
{
    QFile templ(WebProgramFolder() + QStringLiteral("/qkstyle.css"));
    if (!templ.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Unable to open file %1.").arg(QDir::toNativeSeparators(templ.fileName()));
        return false;
    }
    QString css = QString::fromUtf8(templ.readAll());
    const CWebPackageSettings &s = *m_settings;
    // Longer names first, so that no variable is replaced inside another's name.
    const QList<QPair<QString, QString>> vars = {
        {QStringLiteral("FOOTER_LINK_HOVER_COL"), s.ColourHex(9)},
        {QStringLiteral("MENU_TEXT_HOVER_COL"), s.ColourHex(3)},
        {QStringLiteral("FOOTER_LINK_COL"), s.ColourHex(8)},
        {QStringLiteral("HEADER_TEXT_COL"), s.ColourHex(10)},
        {QStringLiteral("INDEX_UNUSED_COL"), s.ColourHex(7)},
        {QStringLiteral("LINK_HOVER_COL"), s.ColourHex(6)},
        {QStringLiteral("HEADER_HEIGHT"), QString::number(std::max(logoHeight, 0))},
        {QStringLiteral("MENU_TEXT_COL"), s.ColourHex(2)},
        {QStringLiteral("MENU_BAR_COL"), s.ColourHex(4)},
        {QStringLiteral("LOGO_WIDTH"), QString::number(std::max(logoWidth, 0))},
        {QStringLiteral("BACK_COL"), s.ColourHex(1)},
        {QStringLiteral("TEXT_COL"), s.ColourHex(0)},
        {QStringLiteral("LINK_COL"), s.ColourHex(5)},
    };
    for (const auto &v : vars)
        css.replace(v.first, v.second);
    // The report pages' grid and heading rules, and after them the rules and
    // classes those pages used.
    css.replace(QStringLiteral("<<~DYNAMIC_GRID_CSS~>>"), QString());
    if (m_reportWriter && m_reportStyles)
        css += u'\n' + m_reportWriter->ReportSheetRules(*m_reportStyles);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(css.toUtf8()) < 0 || !out.commit()) {
        error = QStringLiteral("Unable to open file %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    CNewRptFormatterHtml plain;
    if (!(m_reportWriter ? m_reportWriter.get() : &plain)->WriteHtmlBaseCss(path)) {
        error = QStringLiteral("Unable to open file %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}
