#include "website/webhtmlwriter.h"

#include "core/appids.h"

#include "website/webpackagesettings.h"
#include "website/webtocitem.h"

#include "core/startup.h"
#include "core/uterror.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/lifedatesettings.h"
#include "model/relations/relatives.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "report/engine/newreport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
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

namespace {

// Escaped, with the blank of "( -" and "- )" kept from breaking the dates
// apart ("(1950-&#160;)").
QString WebEscapeNbspDash(const QString &text)
{
    QString out = WebEscape(text);
    out.replace(QStringLiteral("( -"), QStringLiteral("(&#160;-"));
    out.replace(QStringLiteral("- )"), QStringLiteral("-&#160;)"));
    return out;
}

// One paragraph per line, escaped; leading blanks kept, an empty line as a
// paragraph of its own.
QString WebParagraphs(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QString out;
    for (const QString &line : normal.split(QLatin1Char('\n'))) {
        qsizetype lead = 0;
        while (lead < line.size() && line.at(lead) == u' ')
            ++lead;
        QString body = QString(QStringLiteral("&#160;")).repeated(lead) + WebEscape(line.mid(lead));
        out += QStringLiteral("<p>") + (body.isEmpty() ? QStringLiteral("&#160;") : body) + QStringLiteral("</p>\n");
    }
    return out;
}

}   // namespace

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
    m_thisYear = QDate::currentDate().year();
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
    return (m_basicFlag && WebRecordHasFlag(record, m_basicFlag)) ||
           (m_privacy.basicDetailsLiving && RptIsProbablyLiving(dynamic_cast<const CRecordNode *>(record), m_thisYear));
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

QString CWebSiteHtmlWriter::PageHead(const QString &title, int kind) const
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
    return out + SiteTop(kind);
}

QString CWebSiteHtmlWriter::SiteTop(int kind, const CNewReport *report) const
{
    const CWebPackageSettings *s = m_settings;
    QString out;
    const QString header = s ? s->headerText : QString();
    if (!m_logoName.isEmpty() || !header.isEmpty()) {
        out += QStringLiteral("<div id=\"header\">\n");
        if (!m_logoName.isEmpty())
            out += QStringLiteral("<img src=\"%1\" alt=\"logo\" class=\"logo\" />\n").arg(webFileHref(m_logoName));
        if (!header.isEmpty())
            out += QStringLiteral("<h1>%1</h1>\n").arg(WebEscape(header));
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("<div id=\"menubar\">\n<ul>\n");
    out += QStringLiteral("<li><span><a href=\"%1\">Home</a></span></li>\n").arg(webFileHref(HomePageFile()));
    if (s && s->contactPage)
        out += QStringLiteral("<li><span><a href=\"_contact.html\">Contact</a></span></li>\n");
    if (s && s->statisticsPage)
        out += QStringLiteral("<li><span><a href=\"_statistics.html\">Statistics</a></span></li>\n");
    out += QStringLiteral("<li><span class=\"qkmenuend\"><a href=\"_nameindex.html\">Index</a></span></li>\n</ul>\n"
                          "</div>\n");
    if (s && !s->htmlBelowMenu.isEmpty())
        out += s->htmlBelowMenu + QLatin1Char('\n');
    const QString pageClass = CNewRptFormatterHtml::GetHtmlPageClass(kind, report);
    out += QStringLiteral("<div class=\"qkcontent%1\">\n").arg(pageClass.isEmpty() ? QString() : u' ' + pageClass);
    return out;
}

QString CWebSiteHtmlWriter::SiteBottom() const
{
    // The content box ends; the site's own footer follows.
    QString out = QStringLiteral("</div>\n");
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
    // Written straight (no sync each): the site is built in a folder of its
    // own that is synced once and moved into place when done.
    QFile file(path);
    const QByteArray bytes = html.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        QFile::remove(path);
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
    QString out = PageHead(s.homeTitle.isEmpty() ? QStringLiteral("Home") : s.homeTitle, 1);
    out += QStringLiteral("<p class=\"QkSiteTitle\">%1</p>\n").arg(WebEscapeNbspDash(s.homeTitle));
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
            QString img = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"home page picture\" />")
                              .arg(webFileHref(name)).arg(w).arg(h);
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
            m_siteRules.append(QStringLiteral(".qkimgdimc%1 { height: auto; width: %1px; }").arg(w));
            out += QStringLiteral("<div class=\"qkimgblock qkimgcentre\">\n<div class=\"qkimgwrap qkimgdimc%1\">\n").arg(w) +
                   img + QStringLiteral("\n<p>%1</p>\n</div>\n</div>\n").arg(WebEscapeNbspDash(s.pictureCaption));
        }
    }
    out += QStringLiteral("<div class=\"QkWelcome\">") + WebParagraphs(s.welcomeText) + QStringLiteral("</div>\n");
    if (s.welcomeCentred)
        m_siteRules.append(QStringLiteral(".QkWelcome p { text-align: center; }"));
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
        out += QStringLiteral("<div class=\"QkTOC\">\n<p class=\"QkPageTitle\">Contents</p>\n<ul>\n") + items +
               QStringLiteral("</ul>\n</div>\n");
    out += QStringLiteral("<p class=\"QkAppText\"><a class=\"qkextlink\" href=\"%1\">Created with Lindorel %2</a></p>\n")
               .arg(QLatin1String(kMakerWebSite))
               .arg(7);
    out += PageFoot();
    return WriteFile(path, out, error);
}

bool CWebSiteHtmlWriter::WriteContactPage(const QString &path, const QString &nameAndAddress,
                                            const QString &email, QString &error)
{
    m_currentPage = QFileInfo(path).fileName();
    QString out = PageHead(QStringLiteral("Contact Details"), 3);
    out += QStringLiteral("<div class=\"QkContactData\">\n<h1 class=\"QkPageTitle\">Contact Details</h1>\n"
                          "<div class=\"QkAddress\">\n");
    out += WebParagraphs(nameAndAddress);
    if (!email.trimmed().isEmpty()) {
        const QString e = email.trimmed();
        out += QStringLiteral("<p>Email: <a href=\"mailto:%1\">%2</a></p>\n")
                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(e, "@.+-_~")), WebEscape(e));
    }
    out += QStringLiteral("</div>\n</div>\n");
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
        m_reportStyles = std::make_unique<CRptSettings>(options);
    }
    const CWebPackageSettings *s = m_settings;
    m_reportSite.pictureMode = s ? s->clickAction : 5;
    m_reportSite.fullSizeNoLimit = s && s->maxSizeMode == 1;
    m_reportSite.fullSizeMaxWidth = s && s->maxSizeMode == 2 ? s->maxWidth : 0;
    m_reportSite.fullSizeMaxHeight = s && s->maxSizeMode == 2 ? s->maxHeight : 0;
    m_reportSite.extraHead = s ? s->htmlHeadEnd : QString();
    m_reportSite.extraBodyStart = s ? s->htmlBodyStart : QString();
    // "See also" opens the page's content, before the report.
    m_reportSite.pageTop = SiteTop(6, report);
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
    QString out = PageHead(item.title.isEmpty() ? item.entryText : item.title, 5);
    out += QStringLiteral("<h1 class=\"QkHdg1\" style=\"text-align: center;\">%1</h1>\n<p>&#160;</p>\n")
               .arg(WebEscapeNbspDash(item.title));
    m_siteRules.append(QStringLiteral(".qkimgdimc%1 { height: auto; width: %1px; }").arg(width));
    out += QStringLiteral("<div class=\"qkimgblock qkimgcentre\">\n<div class=\"qkimgwrap qkimgdimc%1\">\n").arg(width);
    out += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"picture\" />\n")
               .arg(webFileHref(siteName)).arg(width).arg(height);
    out += QStringLiteral("<p>%1</p>\n</div>\n</div>\n<p>&#160;</p>\n").arg(WebEscapeNbspDash(item.caption));
    out += PageFoot();
    return WriteFile(path, out, error);
}

bool CWebSiteHtmlWriter::WriteStatsPage(const QString &path, int featuredCount, int others, int pages,
                                          int pictures, int downloads, QString &error)
{
    m_currentPage = QFileInfo(path).fileName();
    QString out = PageHead(QStringLiteral("Statistics"), 2);
    out += QStringLiteral("<div class=\"QkStatsData\">\n<h1 class=\"QkPageTitle\">Statistics</h1>\n"
                          "<table class=\"qkdatatable\">\n<col class=\"qkcolw15\" /><col class=\"qkcolw85\" />\n");
    auto row = [&](const QString &label, int value) {
        out += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(label).arg(value);
    };
    row(QStringLiteral("Pages:"), pages);
    row(QStringLiteral("People:"), featuredCount + others);
    if (pictures > 0)
        row(QStringLiteral("Pictures:"), pictures);
    if (downloads > 0)
        row(QStringLiteral("Downloadable Files:"), downloads);
    out += QStringLiteral("</table>\n</div>\n");
    out += PageFoot();
    if (!WriteFile(path, out, error)) {
        error = UtProblemText();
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
        QString surname;   // upper-cased
        QString given;
        QString dates;
        QString page;
        bool own;
        const CIndRec *person;   // for the life dates of people of one name
    };
    QList<Entry> entries;
    // The cancel check, asked every few hundred names (and comparisons);
    // once it said stop, the rest is skipped (the sort ends at once).
    int asked = 0;
    bool stopped = false;
    auto stop = [this, &asked, &stopped](int every) {
        if (!stopped && m_cancelCheck && ++asked % every == 0 && m_cancelCheck())
            stopped = true;
        return stopped;
    };
    auto addEntry = [&](CIndRec *ind, bool own) {
        if (stop(256))
            return;
        if (!ind || IsPrivate(ind))
            return;
        QString surname = ind->GetName(16);
        surname.remove(QLatin1Char('/'));
        const QString dates = IsBasicOnly(ind) ? QStringLiteral(" - ") : ind->GetLifeDatesText();
        // The index lists a person under the first given name only.
        const QString given = ind->GetName(19).trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
        // The withheld give no dates, not even by their place among namesakes.
        entries.append({surname.trimmed().toUpper(), given, dates, PageOf(ind), own, IsBasicOnly(ind) ? nullptr : ind});
    };
    for (CIndRec *ind : featured)
        addEntry(ind, true);
    for (CIndRec *ind : m_otherOrder)
        addEntry(ind, false);
    if (stopped)
        return -2;
    if (entries.isEmpty())
        return 0;
    // Surnames (an empty one last), then given names, then people of one
    // name by their life dates (they came by record number).
    std::stable_sort(entries.begin(), entries.end(), [&stop](const Entry &a, const Entry &b) {
        if (stop(4096))
            return false;
        if (a.surname.isEmpty() != b.surname.isEmpty())
            return b.surname.isEmpty();
        if (const int c = a.surname.localeAwareCompare(b.surname))
            return c < 0;
        if (a.given.isEmpty() != b.given.isEmpty())
            return b.given.isEmpty();
        if (const int c = a.given.localeAwareCompare(b.given))
            return c < 0;
        if (!a.person || !b.person)
            return a.person && !b.person;
        return CompareByLifeDates(a.person, b.person, false, LifeDateSettings::stdLifespanAvg) < 0;
    });
    // The index letter of an upper-cased surname: its first letter when that
    // is A-Z, else the letter it sorts under ("ÉTIENNE" under E); none for a
    // surname that sorts before A or after every Z.
    auto initial = [](const QString &surname) {
        if (surname.isEmpty())
            return QChar();
        const QChar c = surname.at(0);
        if (c >= u'A' && c <= u'Z')
            return c;
        if (surname.localeAwareCompare(QStringLiteral("A")) < 0)
            return QChar();
        for (char ch = 'B'; ch <= 'Z'; ++ch)
            if (surname.localeAwareCompare(QString(QLatin1Char(ch))) < 0)
                return QChar(QLatin1Char(char(ch - 1)));
        const QString last = QStringLiteral("Z") + surname.mid(1) + QStringLiteral("Z");
        return surname.localeAwareCompare(last) > 0 ? QChar() : QChar(u'Z');
    };
    if (stopped)
        return -2;
    QSet<QChar> marked;
    for (const Entry &e : entries) {
        if (stop(256))
            return -2;
        if (!initial(e.surname).isNull())
            marked.insert(initial(e.surname));
    }
    QString out = PageHead(QStringLiteral("Index"), 4);
    out += QStringLiteral("<p class=\"QkPageTitleCentred\">Index of Names</p>\n<div class=\"QkIndexPage\">\n<p>");
    for (char ch = 'A'; ch <= 'Z'; ++ch) {
        const QChar c = QLatin1Char(ch);
        out += marked.contains(c) ? QStringLiteral("<a href=\"#%1\">%1</a>").arg(c) : QString(c);
        if (ch != 'Z')
            out += QStringLiteral("&#160;");
    }
    out += QStringLiteral("</p>\n</div>\n<div class=\"QkIndexList\">\n");
    bool listOpen = false;
    bool first = true;
    bool noSurnameDone = false;
    QString group;
    QChar lastAnchor;
    for (const Entry &e : entries) {
        if (stop(256))
            return -2;
        if (!e.surname.isEmpty() && (first || e.surname.localeAwareCompare(group) != 0)) {
            if (listOpen)
                out += QStringLiteral("</ul>\n");
            out += QStringLiteral("<p>");
            const QChar c = initial(e.surname);
            if (!c.isNull() && c != lastAnchor) {
                out += QStringLiteral("<a id=\"%1\"></a>").arg(c);
                lastAnchor = c;
            }
            out += WebEscapeNbspDash(e.surname) + QStringLiteral("</p>\n<ul>\n");
            listOpen = true;
            group = e.surname;
        } else if (e.surname.isEmpty() && !noSurnameDone) {
            if (listOpen)
                out += QStringLiteral("</ul>\n");
            out += QStringLiteral("<p>(no surname)</p>\n<ul>\n");
            listOpen = true;
            noSurnameDone = true;
        }
        first = false;
        QString name;
        if (!e.surname.isEmpty())
            name = e.surname + QStringLiteral(", ") + (e.given.isEmpty() ? QStringLiteral("?") : e.given);
        else
            name = e.given.isEmpty() ? QStringLiteral("?") : QStringLiteral("?, ") + e.given;
        const QString text = WebEscapeNbspDash(QStringLiteral("%1 (%2)").arg(name, e.dates));
        const QString mark = e.own ? QStringLiteral("<sup>*</sup>") : QString();
        if (e.page.isEmpty())
            out += QStringLiteral("<li>%1%2</li>\n").arg(text, mark);
        else
            out += QStringLiteral("<li><a href=\"%1\">%2</a>%3</li>\n").arg(e.page, text, mark);
    }
    if (listOpen)
        out += QStringLiteral("</ul>\n");
    out += QStringLiteral("<p>&#160;</p>\n<p>* Has own or shared page</p>\n</div>\n");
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
    // The site pages' own rules, each once.
    QStringList siteRules;
    for (const QString &rule : m_siteRules)
        if (!siteRules.contains(rule))
            siteRules << rule;
    if (!siteRules.isEmpty())
        css += u'\n' + siteRules.join(u'\n') + u'\n';
    QFile out(path);
    const QByteArray bytes = css.toUtf8();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
        error = QStringLiteral("Unable to open file %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    out.close();
    CNewRptFormatterHtml plain;
    if (!(m_reportWriter ? m_reportWriter.get() : &plain)->WriteHtmlBaseCss(path)) {
        error = QStringLiteral("Unable to open file %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}
