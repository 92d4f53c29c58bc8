#pragma once

// CWebSiteHtmlWriter: the HTML writer of one website run. It writes every
// page of the site as UTF-8 XHTML-compatible HTML (so the pages also parse as
// XML): the page head, header and menu bar shared by all pages, the home,
// contact, record, picture, statistics and name-index pages, and the style
// sheet made from the Web folder's template.
//
// Every text that comes from the tree or the settings is escaped before it is
// written; file names of pictures and downloads are reduced to a bare name
// inside the site folder (WebSafeFileName), so no record text can point a
// written file outside it. The four HTML snippets of the settings are the
// user's own HTML and are inserted as they are.
//
// Record pages and report items are reports of the report engine, written by
// its HTML writer inside this writer's header, menu bar and footer. Links: a featured individual (the
// featured mark) leads to its own page, or to its first spouse family's page
// when the writer makes family pages; anyone else leads to the page where it
// was first met; a link to the page being written is left out.
//
// UI thread only; one writer per run.

#include "report/options/rptsettings.h"
#include "report/writers/rpthtmlwriter.h"

#include <functional>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class CDataNode;
class CFamRec;
class CIndRec;
class CNewReport;
class CRecordNode;
class CRptSettings;
class CTypeNode;
class CWebPackageSettings;
class CWebTocPic;

// The file name part of a stored path (either separator), stripped of
// characters that cannot stand in a file name; "." and ".." and empty names
// become "file". Never contains a separator.
QString WebSafeFileName(const QString &storedPath);
// The program's Web folder (style-sheet template, default logo, picture
// viewer). Default: <LINDOREL_DATA_DIR or the program's data>/Program/Web.
QString WebProgramFolder();
void WebSetProgramFolder(const QString &folder);   // empty: back to the default
// Text escaped for HTML content and attribute values.
QString WebEscape(const QString &text);
// Copies or resizes a picture: mode 0 fit inside w x h (only shrinking), 1
// copy as it is, 2 exactly w x h. The result's size in outW/outH. False when
// it cannot be read or written.
bool WebPlacePicture(const QString &source, const QString &target, int mode, int w, int h, int *outW, int *outH);

struct CWebPrivacy
{
    bool omitPrivate = false;
    bool hidePrivateFacts = false;
    bool hidePictures = false;
    QString basicDetailsFlag;   // empty: no basic-details individuals by flag
    bool basicDetailsLiving = false;   // also the probably living (RptIsProbablyLiving)
};

class CWebSiteHtmlWriter
{
public:
    explicit CWebSiteHtmlWriter(const QString &siteFolder);

    // Keeps the settings (not owned; they must outlive the writer).
    void SetStyles(const CWebPackageSettings &settings);
    void SetPrivacy(const CWebPrivacy &privacy);
    void SetFamilyPages(bool on) { m_familyPages = on; }
    void SetSeeAlso(bool on) { m_seeAlso = on; }
    void SetLogo(const QString &siteName) { m_logoName = siteName; }

    bool WriteHomePage(const QString &path, QString &error, bool *cancelled);
    bool WriteContactPage(const QString &path, const QString &nameAndAddress, const QString &email, QString &error);
    // A page of a generated report: the report engine's HTML writer writes
    // the report, with the report styles given here; this writer the site
    // around it (header, menu bar, the see-also block of the subject, footer)
    // and the pages that names lead to. subject and family: whose see-also
    // block (null: none).
    bool WriteReportPage(CNewReport *report, const QString &path, const CRptSettings &options, CIndRec *subject,
                         const CFamRec *family, QString &error);
    bool WritePicturePage(const QString &path, const QString &siteName, const CWebTocPic &item, int width,
                          int height, QString &error);
    bool WriteStatsPage(const QString &path, int featured, int others, int pages, int pictures, int downloads,
                        QString &error);
    // Writes "_nameindex.html"; the number of names listed, -1 on failure,
    // -2 when the cancel check said stop (nothing written).
    int WriteNameIndex(QString &error);
    // Asked now and then while a long page is made (the index of 100,000
    // names took seconds): true stops it.
    void SetCancelCheck(std::function<bool()> check) { m_cancelCheck = std::move(check); }
    bool WriteStyleSheet(const QString &path, int logoWidth, int logoHeight, QString &error);

    QList<CIndRec *> featured;   // not owned
    int OtherPeopleCount() const { return int(m_otherPage.size()); }
    int PicturesPlaced() const { return m_pictureCounter + (m_reportWriter ? m_reportWriter->PicturesWritten() : 0); }
    QString HomePageFile() const;
    // The page an individual's name leads to (empty: no link).
    QString PageOf(CIndRec *individual) const;
    bool IsFeatured(const CIndRec *individual) const;
    bool IsPrivate(const CDataNode *record) const;
    bool IsBasicOnly(const CDataNode *record) const;

private:
    // The page head and the site frame of a page of the kind (1 home, 2
    // statistics, 3 contact, 4 index, 5 picture; 6 a report page).
    QString PageHead(const QString &title, int kind) const;
    QString PageFoot() const;
    // The head's snippet and the site's top (header, menu bar, content
    // opened), and its bottom (content closed, footer, end snippet).
    QString SiteTop(int kind, const CNewReport *report = nullptr) const;
    QString SiteBottom() const;
    QString RecordLink(const CRecordNode *record, const QString &currentPage);
    bool WriteFile(const QString &path, const QString &html, QString &error) const;
    // An individual's name, linked unless it leads to the current page.
    QString PersonLink(CIndRec *individual);
    QString PersonName(const CIndRec *individual) const;
    // "See also": the pages of the parents, siblings and (on a family page)
    // other families of the page's people that have pages of their own.
    QString SeeAlsoBlock(CIndRec *subject, const CFamRec *pageFamily);
    QString SeeAlsoItems(CIndRec *person, const CFamRec *pageFamily);
    QString PlacePicture(const QString &source, const QString &caption);

    QString m_siteFolder;   // with a trailing "/"
    std::function<bool()> m_cancelCheck;
    const CWebPackageSettings *m_settings = nullptr;
    CWebPrivacy m_privacy;
    const CTypeNode *m_privateFlag = nullptr;
    const CTypeNode *m_basicFlag = nullptr;
    int m_thisYear = 0;
    bool m_familyPages = false;
    bool m_seeAlso = false;
    QString m_logoName;
    QStringList m_siteRules;   // rules of the site pages (picture widths, centred welcome)
    QString m_currentPage;
    QHash<CIndRec *, QString> m_otherPage;   // other people met, with the page first met on
    QList<CIndRec *> m_otherOrder;
    int m_pictureCounter = 0;
    // The writer of report pages, one for the run: its style rules collect
    // over every page for the style sheet.
    std::unique_ptr<CNewRptFormatterHtml> m_reportWriter;
    CRptHtmlSiteSettings m_reportSite;
    // A copy of the first report page's options: that report (a contents
    // item's) may be gone when the style sheet is written.
    std::unique_ptr<CRptSettings> m_reportStyles;
};
