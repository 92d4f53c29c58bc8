#pragma once

// CNewRptFormatterHtml: a generated report as HTML. It walks the report's
// entries, section trees and formatted-document items and writes headings,
// paragraphs, lists, tables, body indents, pictures, citation markers and
// anchors, collecting the CSS rules and classes that the page uses so that
// the style sheet written afterwards ("qkstyle.css", from the program's Web
// template) defines every class. Single-page export holds no site settings;
// the site fields below are kept for the website generator. Pages are
// written as UTF-8. UI thread only; one writer per export or site build.

#include "core/geometry.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <QString>
#include <QStringList>

class CFdBodyIndent;
class CFdDocItem;
class CFdOpenItemStack;
class CFdPara;
class CFdTable;
class CFdTableRow;
class CNewReport;
class CRecordNode;
class CRptSection;
class CRptSettings;
class CUtTextFile;
class QImage;
struct CRptPicItem;
class CFdLineParaStyle;

// What a website run sets on the writer (site mode); single-page export has none.
struct CRptHtmlSiteSettings
{
    int pictureMode = 5;
    bool fullSizeNoLimit = false;
    int fullSizeMaxWidth = 0, fullSizeMaxHeight = 0;
    QString extraHead, extraBodyStart;
    // The site around a report page: written after the body's opening
    // snippet (header, menu bar) and before the body's end (see-also block,
    // footer).
    QString pageTop, pageBottom;
    // The page a record's name leads to (empty: no link), asked instead of
    // the first-mention pages when set.
    std::function<QString(const CRecordNode *record, const QString &currentPage)> recordLink;
};

class CNewRptFormatterHtml
{
public:
    CNewRptFormatterHtml();
    virtual ~CNewRptFormatterHtml();
    CNewRptFormatterHtml(const CNewRptFormatterHtml &) = delete;
    CNewRptFormatterHtml &operator=(const CNewRptFormatterHtml &) = delete;

    // The site settings (null: single-page mode) and the ten report styles.
    void SetStyles(const CRptHtmlSiteSettings *site, const CRptSettings &options);
    // Writes one page for a generated report; false with errorText set when
    // the file cannot be written.
    bool WriteReportPage(CNewReport *report, const QString &path, QString &errorText, const CRptSettings &options);
    // The page WriteReportPage writes, as text (no file).
    QString BuildReportPage(CNewReport *report, const QString &pageName, const CRptSettings &options);
    // A page of a site at the path (its pictures are written beside it), as
    // text that also parses as XML: no named entities but XML's own.
    QString BuildSitePage(CNewReport *report, const QString &path, const CRptSettings &options);
    // The style sheet from the template (every "<<~NAME~>>" variable with a
    // colour of the table replaced) with the heading rules; replaces an
    // older file. colours may be null (count 0).
    bool WriteHtmlStyleSheet(const QString &path, const ColorRef *colours, int colourCount, QString &errorText,
                             int logoWidth, int headerHeight, const CRptSettings &options);
    // Appends the collected rules and classes to the style sheet.
    bool WriteHtmlBaseCss(const QString &path);
    // The rules that the style sheet adds to its template: the grid rules of
    // the pages written so far and the heading rules of the report styles
    // (for a site whose own writer fills the template).
    QString ReportSheetRules(const CRptSettings &options) const;
    // "qkpage" + a word for the page kind (6: by the report's type), or empty.
    static QString GetHtmlPageClass(int kind, const CNewReport *report);
    static QString StyleClassName(int index);
    // Folder holding the style-sheet template (default: the program's Web folder).
    static void SetTemplateFolder(const QString &folder);
    static QString TemplateFolder();

    void AddCssRule(const QString &rule);
    void AddGridCssRule(const QString &rule);
    void GetRecordPageLink(const CRecordNode *record, QString &out);

    const QStringList &CssRules() const { return m_rules; }
    const QStringList &GridCssRules() const { return m_gridRules; }
    int PicturesWritten() const { return int(m_picturesWritten.size()); }

private:
    struct StyleRec
    {
        ColorRef colour = 0;
        LogFont font;
    };

    void Write(const QString &text) { m_out += text; }
    void WritePageHead(CNewReport *report, const QString &title);
    void WritePageEnd();
    void WriteSection(const CRptSection *section, const CRptSettings &options);
    void WriteSectionBody(const CRptSection *section, const CRptSettings &options);
    void WriteItems(CFdOpenItemStack &stack, const CRptSection *section, const CRptSettings &options,
                    const CFdDocItem *items, bool cell);
    void WriteParagraph(CFdOpenItemStack &stack, const CRptSection *section, const CFdPara &para, bool listMode,
                        bool &liOpen, bool withElement, bool newline);
    void WriteBodyIndent(const CFdBodyIndent &item, bool &indentOpen);
    void UpdateSpan(const CFdOpenItemStack &stack);
    void WriteTable(CFdOpenItemStack &stack, const CRptSection *section, const CRptSettings &options,
                    const CFdTable &table);
    void WriteTableRow(CFdOpenItemStack &stack, const CRptSection *section, const CRptSettings &options,
                       const CFdTable &table, const CFdTableRow &row, bool responsive);
    void WriteDefListRow(CFdOpenItemStack &stack, const CRptSection *section, const CRptSettings &options,
                         const CFdTable &table, const CFdTableRow &row);
    void WritePictures(const CRptSection *section, const CRptSettings &options, int pass, bool &zoneOpen);
    // The picture's file (and, on a site whose pictures lead to a larger
    // copy, that copy, named in fullName); false when either cannot be made.
    bool MakePictureFiles(const CRptPicItem &picture, int maxWidth, int maxHeight, int &outWidth, int &outHeight,
                          QString &name, QString *fullName = nullptr);
    bool MakeFullSizeCopy(const QImage &image, const QImage &area, const QString &name, QString &fullName) const;
    QString SizeClass(int halfPoints);
    QString ColourClass(const char *prefix, ColorRef colour, bool highlight);
    QString FontClassOfItem(const QString &face, int family);
    QString FontClassOfStyle(const LogFont &font);
    int StylePoints(int index) const;

    const CRptHtmlSiteSettings *m_site = nullptr;   // not owned
    QString m_out;
    QString m_outputFolder;   // with a trailing "/"
    QString m_currentPage;
    QHash<const CRecordNode *, QString> m_mentions;
    QSet<QString> m_picturesWritten;   // each picture once, however many pages show it
    bool m_seeAlso = false;
    QStringList m_rules, m_gridRules;
    QString m_openSpan;
    int m_sizeStyle = -1;
    QStringList m_fontClasses, m_fontValues, m_sizeClasses, m_textColourClasses, m_highlightClasses;
    int m_tabWidth = 0, m_indentUnit = 0;
    StyleRec m_styles[10];
    int m_resolutionX = 96, m_resolutionY = 96;
    int m_sectionLevel = 0;
    const CFdLineParaStyle *m_styleInForce = nullptr;
};
