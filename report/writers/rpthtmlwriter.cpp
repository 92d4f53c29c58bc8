#include "report/writers/rpthtmlwriter.h"

#include "core/textfile.h"
#include "core/utstring.h"
#include "document/fdlayout.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "report/engine/rptsrcarr.h"
#include "model/records/mediaobject.h"
#include "model/tree/recordnode.h"
#include "report/engine/newreport.h"
#include "report/engine/rptpicitem.h"
#include "report/engine/rptsection.h"
#include "report/options/rptsettings.h"
#include "report/writers/rptwriteritems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

QString &TemplateFolderOverride()
{
    static QString folder;
    return folder;
}

const QString kOpenError = QStringLiteral("Unable to open file %1.  Please ensure that the file is not currently "
                                          "open in another application.");

QString Enc(const QString &text, bool quot = false)
{
    return UtHtmlEncode(text, false, false, false, quot);
}

// The address of a web link as an attribute value: only web pages and mail
// are linked (an address that begins "www." is a web page); anything else
// (scripts, data, files) gives an empty text, and the link's words are then
// written without a link. Quotes and angle brackets are escaped, so that an
// address from a note cannot end the attribute.
QString SafeLinkAddress(QString url)
{
    url = url.trimmed();
    if (url.left(4).compare(QStringLiteral("www."), Qt::CaseInsensitive) == 0)
        url = QStringLiteral("http://") + url;
    for (const char *scheme : {"http://", "https://", "mailto:"}) {
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive) && url.size() > qsizetype(qstrlen(scheme)))
            return Enc(url, true);
    }
    return QString();
}

} // namespace

CNewRptFormatterHtml::CNewRptFormatterHtml() = default;
CNewRptFormatterHtml::~CNewRptFormatterHtml() = default;

void CNewRptFormatterHtml::SetTemplateFolder(const QString &folder)
{
    TemplateFolderOverride() = folder;
}

QString CNewRptFormatterHtml::TemplateFolder()
{
    if (!TemplateFolderOverride().isEmpty())
        return TemplateFolderOverride();
    const QByteArray env = qgetenv("LINDOREL_DATA_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env) + QStringLiteral("/Program/Web");
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    for (const QString &c :
         {appDir + QStringLiteral("/../share/lindorel"), appDir + QStringLiteral("/share/lindorel"),
          appDir + QStringLiteral("/../../share/lindorel"), appDir + QStringLiteral("/../../../share/lindorel")}) {
        if (QFileInfo(c + QStringLiteral("/Program/Web")).isDir())
            return QDir::cleanPath(c + QStringLiteral("/Program/Web"));
    }
    return appDir + QStringLiteral("/../share/lindorel/Program/Web");
}

void CNewRptFormatterHtml::SetStyles(const CRptHtmlSiteSettings *site, const CRptSettings &options)
{
    m_site = site;
    for (int i = 0; i < 10; ++i) {
        m_styles[i].font = options.fonts[i];
        m_styles[i].colour = options.fontColours[i];
    }
}

QString CNewRptFormatterHtml::StyleClassName(int index)
{
    static const char *const names[] = {"qkrechdg",  "qksechdg",  "qkseclabel", "qksecdata",  "qksubhdg",
                                        "qksublabel", "qksubdata", "qkcaption",  "qkindexhdg", "qkindexline"};
    return index >= 0 && index < 10 ? QLatin1String(names[index]) : QString();
}

QString CNewRptFormatterHtml::GetHtmlPageClass(int kind, const CNewReport *report)
{
    static const char *const kinds[] = {nullptr, "_Home", "_Stats", "_Contact", "_Index", "_Picture"};
    if (kind >= 1 && kind <= 5)
        return QStringLiteral("qkpage") + QLatin1String(kinds[kind]);
    if (kind != 6 || !report)
        return QString();
    static const char *const types[] = {"Ind",     "Fam",    "Src",     "Desc",  "Anc",   "List",  "Rec",
                                        "Data",    "DescGen", "AncGen", "IndNarr", "Media", "HowRel"};
    const int type = report->TypeIndex();
    if (type < 0 || type > 12)
        return QString();
    return QStringLiteral("qkpage") + QLatin1String(types[type]);
}

void CNewRptFormatterHtml::AddCssRule(const QString &rule)
{
    if (!m_rules.contains(rule))
        m_rules.append(rule);
}

void CNewRptFormatterHtml::AddGridCssRule(const QString &rule)
{
    if (!m_gridRules.contains(rule))
        m_gridRules.append(rule);
}

void CNewRptFormatterHtml::GetRecordPageLink(const CRecordNode *record, QString &out)
{
    out.clear();
    if (m_currentPage.isEmpty() || !record)
        return;
    if (m_site && m_site->recordLink) {
        out = m_site->recordLink(record, m_currentPage);
        return;
    }
    // Single pages link no records; the first page that mentions a record is kept.
    const auto it = m_mentions.constFind(record);
    if (it != m_mentions.constEnd())
        out = *it;
    else
        m_mentions.insert(record, m_currentPage);
    if (out == m_currentPage)
        out.clear();
}

int CNewRptFormatterHtml::StylePoints(int index) const
{
    if (index < 0 || index >= 10)
        index = 3;
    return std::abs(m_styles[index].font.lfHeight);
}

// ---- page ----

void CNewRptFormatterHtml::WritePageHead(CNewReport *report, const QString &title)
{
    Write(QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n"));
    QString text = title;
    if (text.isEmpty() && report && report->EntryCount() > 0 && report->Entry(0)->record) {
        CRecordNode *record = report->Entry(0)->record;
        if (const auto *family = dynamic_cast<const CFamRec *>(record))
            text = report->FamilyTitle(family);
        else
            record->GetText(text);
    }
    if (!text.isEmpty())
        Write(QStringLiteral("<title>") + Enc(text) + QStringLiteral("</title>\n"));
    Write(QStringLiteral("<meta charset=\"utf-8\" />\n"
                         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\" />\n"
                         "<link rel=\"stylesheet\" type=\"text/css\" href=\"qkstyle.css\" />\n"));
    if (m_site) {
        if (m_site->pictureMode == 1 || m_site->pictureMode == 3)
            Write(QStringLiteral("<script type=\"text/javascript\" src=\"lytebox.js\"></script>\n"
                                 "<link rel=\"stylesheet\" href=\"lytebox.css\" type=\"text/css\" media=\"screen\" />\n"));
        if (!m_site->extraHead.isEmpty())
            Write(m_site->extraHead + u'\n');
    }
    Write(QStringLiteral("</head>\n<body>\n"));
    if (m_site && !m_site->extraBodyStart.isEmpty())
        Write(m_site->extraBodyStart + u'\n');
    if (m_site)
        Write(m_site->pageTop);
}

void CNewRptFormatterHtml::WritePageEnd()
{
    if (m_site)
        Write(m_site->pageBottom);
    Write(QStringLiteral("</body>\n</html>\n"));
}

QString CNewRptFormatterHtml::BuildReportPage(CNewReport *report, const QString &pageName,
                                              const CRptSettings &options)
{
    m_out.clear();
    if (!report)
        return m_out;
    m_currentPage = pageName;
    m_tabWidth = MulDiv(72, options.tabWidth, 1000);
    m_indentUnit = MulDiv(72, options.paraIndent, 1000);
    WritePageHead(report, QString());
    const QString pageClass = GetHtmlPageClass(6, report);
    Write(QStringLiteral("<div class=\"qkcontent") + (pageClass.isEmpty() ? QString() : u' ' + pageClass) +
          QStringLiteral("\">\n"));
    for (int i = 0; i < report->EntryCount(); ++i) {
        const CNewRptEntry *entry = report->Entry(i);
        // The report's own pages: its subjects, special entries and the end
        // notes and bibliography they cite; the index of names is a printed
        // page list and has no place on a page.
        const bool subject = entry->kind == CNewRptEntry::kSubject && entry->record;
        if (!subject && entry->kind != CNewRptEntry::kSpecial && entry->kind != CNewRptEntry::kSourcesList &&
            entry->kind != CNewRptEntry::kBibliography)
            continue;
        for (const CRptSection *s = entry->Sections(); s; s = s->NextSibling())
            WriteSection(s, options);
    }
    Write(QStringLiteral("</div>\n"));
    WritePageEnd();
    m_currentPage.clear();
    return m_out;
}

QString CNewRptFormatterHtml::BuildSitePage(CNewReport *report, const QString &path, const CRptSettings &options)
{
    const QFileInfo info(path);
    m_outputFolder = info.absolutePath() + u'/';
    // Texts are escaped, so every "&nbsp;" here is the writer's own.
    return BuildReportPage(report, info.fileName(), options).replace(QLatin1String("&nbsp;"), QLatin1String("&#160;"));
}

bool CNewRptFormatterHtml::WriteReportPage(CNewReport *report, const QString &path, QString &errorText,
                                           const CRptSettings &options)
{
    errorText.clear();
    if (!report || path.isEmpty())
        return false;
    const QFileInfo info(path);
    m_outputFolder = info.absolutePath() + u'/';
    const QString page = BuildReportPage(report, info.fileName(), options);
    CUtTextFile file(CUtTextFile::Utf8);
    if (!file.Open(path, CUtTextFile::Write)) {
        errorText = kOpenError.arg(path);
        return false;
    }
    if (!file.WriteString(page) || !file.Close()) {
        QFile::remove(path);
        errorText = QStringLiteral("There was a problem writing to the file.");
        return false;
    }
    return true;
}

// ---- sections ----

void CNewRptFormatterHtml::WriteSection(const CRptSection *section, const CRptSettings &options)
{
    m_sectionLevel = section->level;
    if (const CFdPara *heading = section->HeadingPara()) {
        m_openSpan.clear();
        static const char *const open[] = {"<h1 class=\"QkHdg1\">", "<h2 class=\"QkHdg2\">", "<h3 class=\"QkHdg3\">"};
        static const char *const close[] = {"</h1>\n", "</h2>\n", "</h3>\n"};
        const int level = section->level;
        if (level >= 0 && level <= 2)
            Write(QLatin1String(open[level]));
        CFdOpenItemStack stack;
        bool liOpen = false;
        WriteParagraph(stack, section, *heading, false, liOpen, false, false);
        if (level >= 0 && level <= 2)
            Write(QLatin1String(close[level]));
    }
    bool zoneOpen = false;
    bool hasOther = false, hasBelow = false;
    for (const auto &pic : section->pictures) {
        RptPicOpts *opts = const_cast<CRptSettings &>(options).GetPicOpts(pic->kind);
        const int placement = opts ? opts->position : 0;
        (placement == 5 ? hasBelow : hasOther) = true;
    }
    if (hasOther)
        WritePictures(section, options, 0, zoneOpen);
    const int saved = m_sizeStyle;
    m_sizeStyle = section->level <= 1 ? 3 : 6;
    WriteSectionBody(section, options);
    m_sizeStyle = saved;
    if (hasBelow)
        WritePictures(section, options, 1, zoneOpen);
    if (zoneOpen)
        Write(QStringLiteral("</div>\n"));
    for (const CRptSection *child = section->FirstChild(); child; child = child->NextSibling())
        WriteSection(child, options);
}

void CNewRptFormatterHtml::WriteSectionBody(const CRptSection *section, const CRptSettings &options)
{
    Write(section->level <= 1 ? QStringLiteral("<div class=\"qksection qksecdata\">\n")
                              : QStringLiteral("<div class=\"qksection qksubdata\">\n"));
    m_openSpan.clear();
    m_styleInForce = nullptr;
    CFdOpenItemStack stack;
    WriteItems(stack, section, options, section->BodyItems(), false);
    Write(QStringLiteral("</div>\n"));
}

// The items of a section body or a table cell: lists, paragraphs, tables and body indents.
void CNewRptFormatterHtml::WriteItems(CFdOpenItemStack &stack, const CRptSection *section,
                                      const CRptSettings &options, const CFdDocItem *items, bool cell)
{
    bool inList = false, liOpen = false, indentOpen = false;
    for (const CFdDocItem *item = items; item; item = item->next) {
        const int kind = item->Kind();
        const bool bulleted = (kind == kFdDocPara || kind == kFdDocTocLine) &&
                              static_cast<const CFdPara *>(item)->hasBullet;
        if (!liOpen) {
            if (bulleted && !inList) {
                Write(QStringLiteral("<ul>\n"));
                inList = true;
            } else if (!bulleted && inList) {
                Write(QStringLiteral("</ul>\n"));
                inList = false;
            }
        }
        switch (kind) {
        case kFdDocPara:
        case kFdDocTocLine:
            if (cell && kind == kFdDocTocLine)
                break;
            WriteParagraph(stack, section, *static_cast<const CFdPara *>(item), true, liOpen, true,
                           !cell || item->next != nullptr);
            break;
        case kFdDocTable:
            WriteTable(stack, section, options, *static_cast<const CFdTable *>(item));
            break;
        case kFdDocBodyIndent:
            if (inList) {
                if (liOpen) {
                    Write(QStringLiteral("</li>"));
                    liOpen = false;
                }
                Write(QStringLiteral("</ul>\n"));
                inList = false;
            }
            WriteBodyIndent(*static_cast<const CFdBodyIndent *>(item), indentOpen);
            break;
        default:
            break;
        }
    }
    if (!cell && !m_openSpan.isEmpty()) {
        Write(QStringLiteral("</span>"));
        m_openSpan.clear();
    }
    if (liOpen)
        Write(QStringLiteral("</li>\n"));
    if (inList)
        Write(QStringLiteral("</ul>\n"));
    if (indentOpen)
        Write(QStringLiteral("</div>\n"));
}

void CNewRptFormatterHtml::WriteBodyIndent(const CFdBodyIndent &item, bool &indentOpen)
{
    if (indentOpen) {
        Write(QStringLiteral("</div>\n"));
        indentOpen = false;
    }
    if (item.bodyIndent > 0) {
        const int w = item.bodyIndent * m_indentUnit;
        Write(QStringLiteral("<div class=\"QkBodyIndent%1\">\n").arg(w));
        AddCssRule(QStringLiteral(".QkBodyIndent%1 { margin-left: %2pt; }").arg(w).arg(w));
        indentOpen = true;
    }
}

// ---- paragraphs ----

QString CNewRptFormatterHtml::SizeClass(int halfPoints)
{
    QString name = QStringLiteral("fs-%1").arg(halfPoints / 2);
    if (halfPoints % 2)
        name += QStringLiteral("-5");
    if (!m_sizeClasses.contains(name))
        m_sizeClasses.append(name);
    return name;
}

QString CNewRptFormatterHtml::ColourClass(const char *prefix, ColorRef colour, bool highlight)
{
    const QString name = QStringLiteral("%1-%2").arg(QLatin1String(prefix), FdHexColour(colour));
    QStringList &list = highlight ? m_highlightClasses : m_textColourClasses;
    if (!list.contains(name))
        list.append(name);
    return name;
}

namespace {
QString FaceKey(const QString &face)
{
    QString key = (face.isEmpty() ? QStringLiteral("Arial") : face).trimmed();
    for (QChar &c : key) {
        if (c == u' ' || c == u'\'' || c == u'"')
            c = u'_';
    }
    return key;
}
} // namespace

QString CNewRptFormatterHtml::FontClassOfItem(const QString &face, int family)
{
    static const char *const codes[] = {"NIL", "ROM", "SWI", "MOD", "SCR", "DEC", "TEC", "BID"};
    static const char *const generic[] = {"auto", "serif", "sans-serif", "monospace", "cursive"};
    const QString name = QStringLiteral("font-%1-%2")
                             .arg(QLatin1String(family >= 1 && family <= 7 ? codes[family] : codes[0]), FaceKey(face));
    const QString value = QStringLiteral("\"%1\", %2")
                              .arg(Enc(face, true), QLatin1String(family >= 1 && family <= 4 ? generic[family] : "auto"));
    if (!m_fontClasses.contains(name)) {
        m_fontClasses.append(name);
        m_fontValues.append(value);
    }
    return name;
}

QString CNewRptFormatterHtml::FontClassOfStyle(const LogFont &font)
{
    static const char *const codes[] = {"NIL", "ROM", "SWI", "MOD", "SCR", "DEC"};
    const int family = (font.lfPitchAndFamily & 0xF0) >> 4;
    const QString name =
        QStringLiteral("font-%1-%2").arg(QLatin1String(family <= 5 ? codes[family] : codes[0]), FaceKey(font.lfFaceName));
    if (!m_fontClasses.contains(name)) {
        m_fontClasses.append(name);
        m_fontValues.append(FdCssFontFamily(font));
    }
    return name;
}

void CNewRptFormatterHtml::UpdateSpan(const CFdOpenItemStack &stack)
{
    bool bold = false, italic = false, underline = false, strike = false, font = false, size = false, colour = false,
         highlight = false;
    QStringList classes;
    for (int i = stack.Count() - 1; i >= 0; --i) {
        const CFdLineItem *item = stack.At(i);
        switch (item->kind) {
        case kFdLineBold:
            if (!bold) { bold = true; classes << QStringLiteral("b"); }
            break;
        case kFdLineItalic:
            if (!italic) { italic = true; classes << QStringLiteral("i"); }
            break;
        case kFdLineUnderline:
            if (!underline) { underline = true; classes << QStringLiteral("u"); }
            break;
        case kFdLineStrike:
            if (!strike) { strike = true; classes << QStringLiteral("s"); }
            break;
        case kFdLineFont:
            if (!font) {
                font = true;
                const auto *f = static_cast<const CFdLineFont *>(item);
                classes << FontClassOfItem(f->face, f->family);
            }
            break;
        case kFdLineFontSize:
            if (!size) {
                size = true;
                classes << SizeClass(static_cast<const CFdLineFontSize *>(item)->reserved);
            }
            break;
        case kFdLineTextColour:
            if (!colour) {
                colour = true;
                classes << ColourClass("textcol", static_cast<const CFdLineCol *>(item)->colour, false);
            }
            break;
        case kFdLineHighlight:
            if (!highlight) {
                highlight = true;
                classes << ColourClass("fillcol", static_cast<const CFdLineCol *>(item)->colour, true);
            }
            break;
        case kFdLineParaStyle: {
            const int index = static_cast<const CFdLineParaStyle *>(item)->style;
            if (index < 0 || index > 9)
                break;
            const StyleRec &st = m_styles[index];
            if (!bold) { bold = true; if (st.font.lfWeight == 700) classes << QStringLiteral("b"); }
            if (!italic) { italic = true; if (st.font.lfItalic) classes << QStringLiteral("i"); }
            if (!underline) { underline = true; if (st.font.lfUnderline) classes << QStringLiteral("u"); }
            if (!strike) { strike = true; if (st.font.lfStrikeOut) classes << QStringLiteral("s"); }
            if (!colour) { colour = true; classes << ColourClass("textcol", st.colour, false); }
            if (!font) { font = true; classes << FontClassOfStyle(st.font); }
            if (!size) { size = true; classes << SizeClass(2 * std::abs(st.font.lfHeight)); }
            break;
        }
        default:
            break;
        }
    }
    const QString tag = classes.isEmpty() ? QString() : QStringLiteral("<span class=\"%1\">").arg(classes.join(u' '));
    if (tag != m_openSpan) {
        if (!m_openSpan.isEmpty())
            Write(QStringLiteral("</span>"));
        if (!tag.isEmpty())
            Write(tag);
        m_openSpan = tag;
    }
}

void CNewRptFormatterHtml::WriteParagraph(CFdOpenItemStack &stack, const CRptSection *section, const CFdPara &para,
                                          bool listMode, bool &liOpen, bool withElement, bool newline)
{
    if (para.hasBullet) {
        if (!listMode) {
            Write(QStringLiteral("<li>"));
        } else {
            if (liOpen) {
                Write(QStringLiteral("</li>"));
                liOpen = false;
            }
            Write(QStringLiteral("<li>"));
            if (para.bulletContinues)
                liOpen = true;
        }
    }
    if (withElement) {
        QStringList classes;
        const int u = m_indentUnit;
        if (u > 0) {
            const int f = para.firstLineIndent, l = para.indentLevel;
            if (l > 0) {
                classes << QStringLiteral("QkIndent%1-%2").arg(l).arg(l * u);
                AddCssRule(QStringLiteral(".QkIndent%1-%2 { margin-left: %3pt; }").arg(l).arg(l * u).arg(l * u));
            }
            if (f < 0) {
                classes << QStringLiteral("QkFLNegIndent%1-%2").arg(-f).arg(-f * u);
                AddCssRule(QStringLiteral(".QkFLNegIndent%1-%2 { text-indent: %3pt; }").arg(-f).arg(-f * u).arg(f * u));
            } else if (f > 0) {
                classes << QStringLiteral("QkFLIndent%1-%2").arg(f).arg(f * u);
                AddCssRule(QStringLiteral(".QkFLIndent%1-%2 { text-indent: %3pt; }").arg(f).arg(f * u).arg(f * u));
            }
        }
        static const char *const align[] = {nullptr, "qktextr", "qktextc", "qktextj"};
        if (para.alignment >= 1 && para.alignment <= 3)
            classes << QLatin1String(align[para.alignment]);
        Write(classes.isEmpty() ? QStringLiteral("<p>") : QStringLiteral("<p class=\"%1\">").arg(classes.join(u' ')));
    }
    const int styleIdx = stack.FindLast(kFdLineParaStyle);
    m_styleInForce = styleIdx >= 0 ? static_cast<const CFdLineParaStyle *>(stack.At(styleIdx)) : nullptr;
    if (m_styleInForce && m_styleInForce->style < 0)
        m_styleInForce = nullptr;
    bool output = false, stopped = false;
    for (const RptParaItem &p : RptCollectParaItems(para)) {
        auto *item = const_cast<CFdLineItem *>(p.item);
        switch (item->kind) {
        case kFdLineText:
            UpdateSpan(stack);
            Write(Enc(p.text));
            output = output || !p.text.isEmpty();
            break;
        case kFdLineBold:
        case kFdLineItalic:
        case kFdLineUnderline:
        case kFdLineStrike:
            stack.RemoveLast(item->kind);
            if (static_cast<const CFdLineFontStyle *>(item)->on)
                stack.Push(item);
            break;
        case kFdLineFont:
            stack.RemoveLast(item->kind);
            if (!static_cast<const CFdLineFont *>(item)->face.isEmpty()) {
                const auto *f = static_cast<const CFdLineFont *>(item);
                FontClassOfItem(f->face, f->family);
                stack.Push(item);
            }
            break;
        case kFdLineFontSize: {
            stack.RemoveLast(item->kind);
            auto *size = static_cast<CFdLineFontSize *>(item);
            if (size->change != 0) {
                const int base = m_styleInForce ? m_styleInForce->style : (m_sizeStyle < 0 ? 3 : m_sizeStyle);
                size->reserved = std::max(6, size->change + 2 * StylePoints(base));
                SizeClass(size->reserved);
                stack.Push(item);
            }
            break;
        }
        case kFdLineTextColour:
        case kFdLineHighlight:
            stack.RemoveLast(item->kind);
            if (static_cast<const CFdLineCol *>(item)->on) {
                ColourClass(item->kind == kFdLineHighlight ? "fillcol" : "textcol",
                            static_cast<const CFdLineCol *>(item)->colour, item->kind == kFdLineHighlight);
                stack.Push(item);
            }
            break;
        case kFdLineParaStyle: {
            stack.RemoveLast(item->kind);
            const auto *st = static_cast<const CFdLineParaStyle *>(item);
            if (st->style < 0) {
                m_styleInForce = nullptr;
                break;
            }
            m_styleInForce = st;
            if (st->style <= 9) {
                FontClassOfStyle(m_styles[st->style].font);
                SizeClass(2 * StylePoints(st->style));
                ColourClass("textcol", m_styles[st->style].colour, false);
            }
            stack.Push(item);
            break;
        }
        case kFdLineRecLink: {
            UpdateSpan(stack);
            const auto *link = static_cast<const CFdLineRecLink *>(item);
            const QString text = RptRecLinkText(*link, p.text);
            if (dynamic_cast<const CIndRec *>(link->record)) {
                const QString encoded = UtHtmlEncode(text, false, false, true, false);
                QString page;
                if (m_site)
                    GetRecordPageLink(link->record, page);
                if (m_site && !page.isEmpty())
                    Write(QStringLiteral("<a href=\"%1\">%2</a>").arg(page, encoded));
                else
                    Write(encoded);
            } else {
                Write(Enc(text));
            }
            output = true;
            break;
        }
        case kFdLineCitLink: {
            UpdateSpan(stack);
            if (!p.text.isEmpty()) {
                Write(QStringLiteral("<sup>"));
                const QStringList numbers = p.text.split(u',', Qt::SkipEmptyParts);
                for (int k = 0; k < numbers.size(); ++k) {
                    const int n = numbers[k].trimmed().toInt();
                    QString title;
                    if (section && section->Entry() && section->Entry()->citations)
                        title = section->Entry()->citations->GetSourceTitle(n);
                    const QString attr =
                        title.isEmpty() ? QString() : QStringLiteral(" title=\"%1\"").arg(Enc(title, true));
                    if (k > 0)
                        Write(QStringLiteral(","));
                    Write(QStringLiteral("<a href=\"#src-%1\"%2>%3</a>").arg(n).arg(attr).arg(n));
                }
                Write(QStringLiteral("</sup>"));
            }
            output = true;
            break;
        }
        case kFdLineWebLink: {
            UpdateSpan(stack);
            const QString url = SafeLinkAddress(static_cast<const CFdLineWebLink *>(item)->url);
            if (url.isEmpty())
                Write(Enc(p.text));
            else
                Write(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, Enc(p.text)));
            output = true;
            break;
        }
        case kFdLineAnchor:
            UpdateSpan(stack);
            Write(QStringLiteral("<a id=\"%1\">%2</a>")
                      .arg(Enc(static_cast<const CFdLineAnchor *>(item)->name, true), Enc(p.text)));
            output = true;
            break;
        case kFdLineMultiParaStop:
            stopped = true;
            break;
        default:
            break;
        }
    }
    if (!output) {
        UpdateSpan(stack);
        Write(QStringLiteral("&#160;"));
    }
    if (!m_openSpan.isEmpty()) {
        Write(QStringLiteral("</span>"));
        m_openSpan.clear();
    }
    if (withElement)
        Write(QStringLiteral("</p>"));
    if (listMode && stopped && liOpen) {
        Write(QStringLiteral("</li>"));
        liOpen = false;
    } else if (para.hasBullet && (!listMode || !liOpen)) {
        Write(QStringLiteral("</li>"));
    }
    if (withElement && newline)
        Write(QStringLiteral("\n"));
}

// ---- tables ----

void CNewRptFormatterHtml::WriteTable(CFdOpenItemStack &stack, const CRptSection *section,
                                      const CRptSettings &options, const CFdTable &table)
{
    const int saved = m_sizeStyle;
    if (!table.autostyle && table.style >= 0)
        m_sizeStyle = table.style;
    QStringList wrapper;
    const int u = m_indentUnit;
    const int l = table.indentLevel;
    if (u > 0 && l > 0) {
        wrapper << QStringLiteral("qkIndent%1-%2").arg(l).arg(l * u);
        AddCssRule(QStringLiteral(".qkIndent%1-%2 { margin-left: %3pt; }").arg(l).arg(l * u).arg(l * u));
    }
    if (table.alignment == 1)
        wrapper << QStringLiteral("qkalignr");
    else if (table.alignment == 2)
        wrapper << QStringLiteral("qkalignc");
    const bool defList = table.deflist && !table.configColIndents;
    const bool responsive = !defList && table.responsive;
    const bool hadWrapper = !wrapper.isEmpty() || responsive;
    if (responsive) {
        wrapper << QStringLiteral("qkresponsive");
        // The grid's columns come from the base style sheet's qkcolsN rule;
        // a table laid out at the options' column starts gets a template of
        // those widths instead, so that every such table of the page (beside
        // pictures or not) starts its columns at the same places, as on the
        // printed page. The widths give way on a narrow screen.
        const int columns = std::clamp(table.columnCount, 1, 8);
        QString templateClass = QStringLiteral("qkcols%1").arg(columns);
        if (table.configColIndents && columns > 1) {
            QStringList widths, tracks;
            for (int c = 0; c < std::min(3, columns - 1); ++c) {
                const int points = MulDiv(std::max(0, options.colStarts[c + 1] - options.colStarts[c]), 72, 1000);
                widths << QString::number(points);
                tracks << QStringLiteral("minmax(min-content, %1pt)").arg(points);
            }
            for (int c = int(tracks.size()); c < columns; ++c)
                tracks << QStringLiteral("auto");
            templateClass = QStringLiteral("qkcolsat%1-%2").arg(columns).arg(widths.join(u'-'));
            AddGridCssRule(QStringLiteral(".%1 { grid-template-columns: %2; }").arg(templateClass, tracks.join(u' ')));
        }
        Write(QStringLiteral("<div class=\"%1\"><ul class=\"qkTable %2\">\n").arg(wrapper.join(u' '), templateClass));
    } else if (!defList) {
        const QString cls = table.nested ? QStringLiteral("qknsttable") : QStringLiteral("qkstdtable");
        const QString border = table.border ? QString()
                                            : (table.nested ? QStringLiteral(" qknstnoborder") : QStringLiteral(" qknoborder"));
        if (!wrapper.isEmpty())
            Write(QStringLiteral("<div class=\"%1\"><table class=\"%2%3\">\n").arg(wrapper.join(u' '), cls, border));
        else
            Write(QStringLiteral("<table class=\"%1%2\">\n").arg(cls, border));
        // Column elements.
        const int s = section && section->level == 2 ? 3 : 2;
        if (table.configColIndents) {
            static const int predefined[] = {4, 15, 18, 20, 33, 34, 67, 80, 85, 96};
            QString line;
            for (int c = 0; c < 3 && c < table.columnCount; ++c) {
                const int w = MulDiv(options.colStarts[c + 1] - options.colStarts[c], 100, 8270);
                line += c == 0 ? QStringLiteral("<col class=\"qkcolw%1 QkLbl%2\" />").arg(w).arg(s)
                               : QStringLiteral("<col class=\"qkcolw%1 QkDat%2\" />").arg(w).arg(s);
                if (std::find(std::begin(predefined), std::end(predefined), w) == std::end(predefined))
                    AddCssRule(QStringLiteral(".qkcolw%1 { width: %2%; }").arg(w).arg(w));
            }
            // Columns past the third get no width class.
            for (int c = 3; c < table.columnCount; ++c)
                line += QStringLiteral("<col class=\"QkDat%1\" />").arg(s);
            Write(line + u'\n');
        } else {
            for (int c = 0; c < table.columnCount; ++c) {
                const CFdColWidth w = c < int(table.widths.size()) ? table.widths[size_t(c)] : CFdColWidth{};
                if (w.value == 0 || w.kind == 0 || w.kind == 5) {
                    Write(QStringLiteral("<col class=\"QkLbl%1\" />\n").arg(s));
                } else if (w.kind == 1) {
                    const int px = int(w.value * 96.0f / 72.0f);
                    Write(QStringLiteral("<col class=\"qkcolw%1pt QkLbl%2\" />\n").arg(px).arg(s));
                    AddCssRule(QStringLiteral(".qkcolw%1pt { width: %1pt; }").arg(px));
                } else if (w.kind == 2 || w.kind == 4) {
                    const QString t = w.kind == 2 ? QString::asprintf("%.2fem", w.value / 1000.0)
                                                  : QString::asprintf("%.2f%%", w.value / 1000.0);
                    QString k = t;
                    k.replace(u'.', u'_').replace(u'%', u'P');
                    Write(QStringLiteral("<col class=\"qkcolw%1 QkLbl%2\" />\n").arg(k).arg(s));
                    AddCssRule(QStringLiteral(".qkcolw%1 { width: %2; }").arg(k, t));
                } else if (w.kind == 3) {
                    const int pt = w.value * m_tabWidth;
                    Write(c == 0 ? QStringLiteral("<col class=\"qkcolw%1pt QkLbl%2\" />\n").arg(pt).arg(s)
                                 : QStringLiteral("<col class=\"qkcolw%1pt QkDat%2\" />\n").arg(pt).arg(s));
                    AddCssRule(QStringLiteral(".qkcolw%1pt { width: %1pt; }").arg(pt));
                }
            }
        }
    } else {
        if (!wrapper.isEmpty())
            Write(QStringLiteral("<div class=\"%1\">").arg(wrapper.join(u' ')));
        Write(QStringLiteral("<dl class=\"QkDefList\">"));
    }
    for (const CFdTableRow *row = table.rows; row; row = row->next) {
        if (defList)
            WriteDefListRow(stack, section, options, table, *row);
        else
            WriteTableRow(stack, section, options, table, *row, responsive);
    }
    Write(responsive ? QStringLiteral("</ul>") : defList ? QStringLiteral("</dl>") : QStringLiteral("</table>"));
    Write(hadWrapper ? QStringLiteral("</div>\n") : QStringLiteral("\n"));
    m_sizeStyle = saved;
}

namespace {
bool CellIsEmpty(const CFdTableCell &cell)
{
    if (!cell.items)
        return true;
    if (cell.items->next || (cell.items->Kind() != kFdDocPara && cell.items->Kind() != kFdDocTocLine))
        return false;
    const auto *para = static_cast<const CFdPara *>(cell.items);
    return !para->lineItems && !para->Blocks();
}
} // namespace

void CNewRptFormatterHtml::WriteTableRow(CFdOpenItemStack &stack, const CRptSection *section,
                                         const CRptSettings &options, const CFdTable &table, const CFdTableRow &row,
                                         bool responsive)
{
    const int saved = m_sizeStyle;
    const bool deep = section && section->level >= 2;
    if (table.autostyle)
        m_sizeStyle = deep ? 5 : 2;
    else if (table.style >= 0)
        m_sizeStyle = 5;
    if (!responsive)
        Write(QStringLiteral("<tr>"));
    int c = 1;
    for (const CFdTableCell *cell = row.cells; cell; cell = cell->next) {
        QString cls;
        if (table.autostyle)
            cls = c == 1 ? (deep ? QStringLiteral("qksublabel") : QStringLiteral("qkseclabel"))
                         : (deep ? QStringLiteral("qksubdata") : QStringLiteral("qksecdata"));
        else if (table.style >= 0)
            cls = StyleClassName(table.style);
        if (!responsive) {
            const QString attr = cls.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(cls);
            Write(cell->spanned ? QStringLiteral("<td colspan=\"%1\"%2>").arg(cell->spanned + 1).arg(attr)
                                : QStringLiteral("<td%1>").arg(attr));
        } else {
            if (cell->spanned) {
                Write(QStringLiteral("<li class=\"qkcol%1 qkcolspan%2 %3").arg(c).arg(cell->spanned + 1).arg(cls));
                AddGridCssRule(QStringLiteral(".qkcolspan%1 { grid-column-start: span %1; }").arg(cell->spanned + 1));
            } else {
                Write(QStringLiteral("<li class=\"qkcol%1 %2").arg(c).arg(cls));
            }
            Write(CellIsEmpty(*cell) ? QStringLiteral(" qkemptycell\">") : QStringLiteral("\">"));
        }
        WriteItems(stack, section, options, cell->items, true);
        if (responsive)
            Write(QStringLiteral("</li>\n"));
        else
            Write(cell->next ? QStringLiteral("</td>\n") : QStringLiteral("</td>"));
        if (table.autostyle && c == 1)
            m_sizeStyle = deep ? 6 : 3;
        c += 1 + cell->spanned;
    }
    if (!responsive)
        Write(QStringLiteral("</tr>\n"));
    m_sizeStyle = saved;
}

void CNewRptFormatterHtml::WriteDefListRow(CFdOpenItemStack &stack, const CRptSection *section,
                                           const CRptSettings &options, const CFdTable &table, const CFdTableRow &row)
{
    const int saved = m_sizeStyle;
    if (table.autostyle)
        m_sizeStyle = section && section->level > 1 ? 6 : 3;
    else if (table.style >= 0)
        m_sizeStyle = table.style;
    const QString wrap = StyleClassName(m_sizeStyle);
    if (!wrap.isEmpty())
        Write(QStringLiteral("<div class=\"%1\">\n").arg(wrap));
    int index = 0;
    for (const CFdTableCell *cell = row.cells; cell && index < 2; cell = cell->next, ++index) {
        Write(index == 0 ? QStringLiteral("<dt>") : QStringLiteral("<dd>"));
        bool inList = false;
        for (const CFdDocItem *item = cell->items; item; item = item->next) {
            const int kind = item->Kind();
            const bool bulleted = kind == kFdDocPara && static_cast<const CFdPara *>(item)->hasBullet;
            if (bulleted && !inList) {
                Write(QStringLiteral("<ul>\n"));
                inList = true;
            } else if (!bulleted && inList && kind != kFdDocBodyIndent) {
                Write(QStringLiteral("</ul>\n"));
                inList = false;
            }
            if (kind == kFdDocPara) {
                bool liOpen = false;
                WriteParagraph(stack, section, *static_cast<const CFdPara *>(item), false, liOpen, index == 1,
                               item->next != nullptr);
            } else if (kind == kFdDocTable) {
                WriteTable(stack, section, options, *static_cast<const CFdTable *>(item));
            }
        }
        if (inList)
            Write(QStringLiteral("</ul>\n"));
        Write(index == 0 ? QStringLiteral("</dt>\n") : QStringLiteral("</dd>\n"));
    }
    if (!wrap.isEmpty())
        Write(QStringLiteral("</div>\n"));
    m_sizeStyle = saved;
}

// ---- pictures ----

bool CNewRptFormatterHtml::MakeFullSizeCopy(const QImage &image, const QImage &area, const QString &name,
                                            QString &fullName) const
{
    // Click actions 1 and 2 show the whole picture, 3 and 4 its cropped part.
    const bool whole = m_site->pictureMode == 1 || m_site->pictureMode == 2;
    const QImage &source = whole ? image : area;
    QString stem = name;
    if (stem.endsWith(QLatin1String(".jpg")))
        stem.chop(4);
    if (whole && stem.contains(u'-'))
        stem.truncate(stem.indexOf(u'-'));
    fullName = stem + QStringLiteral("_full.jpg");
    const QString path = m_outputFolder + fullName;
    if (QFileInfo::exists(path))
        return true;
    // Only ever reduced: first to the maximum width, then to the maximum
    // height, the aspect kept.
    const int maxWidth = m_site->fullSizeNoLimit ? 0 : (m_site->fullSizeMaxWidth > 0 ? m_site->fullSizeMaxWidth : 1000);
    const int maxHeight = m_site->fullSizeNoLimit ? 0 : (m_site->fullSizeMaxHeight > 0 ? m_site->fullSizeMaxHeight : 800);
    QSize size = source.size();
    if (maxWidth > 0 && size.width() > maxWidth)
        size = QSize(maxWidth, std::max(1, int(std::lround(double(size.height()) * maxWidth / size.width()))));
    if (maxHeight > 0 && size.height() > maxHeight)
        size = QSize(std::max(1, int(std::lround(double(size.width()) * maxHeight / size.height()))), maxHeight);
    const QImage copy =
        size == source.size() ? source : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return copy.save(path, "JPEG", 90);
}

bool CNewRptFormatterHtml::MakePictureFiles(const CRptPicItem &picture, int maxWidth, int maxHeight, int &outWidth,
                                            int &outHeight, QString &name, QString *fullName)
{
    if (fullName)
        fullName->clear();
    CMediaObject *media = picture.GetMediaObject();
    if (!media || media->GetKind() != CMediaObject::KindPicture || m_outputFolder.isEmpty())
        return false;
    media->AddLoadRef();
    const QImage *image = media->GetImage();
    bool ok = false;
    if (image && !image->isNull()) {
        QImage area = *image;
        const QRect crop(picture.frame.left, picture.frame.top, picture.frame.right - picture.frame.left,
                         picture.frame.bottom - picture.frame.top);
        if (crop.isValid() && !crop.isEmpty())
            area = image->copy(crop);
        QSize size = area.size();
        if (maxWidth > 0 || maxHeight > 0)
            size.scale(maxWidth > 0 ? maxWidth : INT_MAX, maxHeight > 0 ? maxHeight : INT_MAX, Qt::KeepAspectRatio);
        outWidth = size.width();
        outHeight = size.height();
        // The media record's id ("img<id>"), the record that holds the media otherwise.
        const auto *owner = dynamic_cast<const CRecordNode *>(media);
        if (!owner)
            owner = dynamic_cast<const CRecordNode *>(media->GetOwner());
        name = QStringLiteral("img%1").arg(owner ? owner->GetRecordId() : int(m_picturesWritten.size()) + 1);
        if (size == area.size())
            name += QStringLiteral("-%1x%2.jpg").arg(outWidth).arg(outHeight);
        else
            name += QStringLiteral("-%1x%2-%3x%4.jpg").arg(outWidth).arg(outHeight).arg(area.width()).arg(area.height());
        name = name.toLower();
        const QString path = m_outputFolder + name;
        ok = QFileInfo::exists(path) ||
             area.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path, "JPEG", 90);
        // On a site whose pictures lead to a larger copy, the copy belongs to
        // the picture: without it the picture is left out.
        if (ok && fullName && m_site && m_site->pictureMode >= 1 && m_site->pictureMode <= 4)
            ok = MakeFullSizeCopy(*image, area, name, *fullName);
    }
    media->ReleaseLoad();
    return ok;
}

void CNewRptFormatterHtml::WritePictures(const CRptSection *section, const CRptSettings &options, int pass,
                                         bool &zoneOpen)
{
    // Side-column pictures come last; the others keep their order.
    std::vector<const CRptPicItem *> ordered;
    auto placementOf = [&options](const CRptPicItem *p) {
        const RptPicOpts *o = const_cast<CRptSettings &>(options).GetPicOpts(p->kind);
        return o ? o->position : 0;
    };
    for (const auto &p : section->pictures)
        if (placementOf(p.get()) != 4)
            ordered.push_back(p.get());
    for (const auto &p : section->pictures)
        if (placementOf(p.get()) == 4)
            ordered.push_back(p.get());
    int previous = -100;
    bool blockOpen = false;
    int zone = 0;
    for (const CRptPicItem *p : ordered) {
        const int placement = placementOf(p);
        if ((pass == 1) != (placement == 5))
            continue;
        const RptPicOpts *o = const_cast<CRptSettings &>(options).GetPicOpts(p->kind);
        const int maxW = o && o->GetWidth() > 0 ? MulDiv(m_resolutionX, o->GetWidth(), 1000) : 0;
        const int maxH = o && o->GetHeight() > 0 ? MulDiv(m_resolutionY, o->GetHeight(), 1000) : 0;
        int w = 0, h = 0;
        QString name, fullName;
        if (!MakePictureFiles(*p, maxW, maxH, w, h, name, &fullName))
            continue;
        // A picture counts once, in whatever sizes and on however many pages.
        m_picturesWritten.insert(name.section(QLatin1Char('-'), 0, 0));
        if (placement != previous) {
            if (blockOpen)
                Write(QStringLiteral("</div>\n"));
            static const char *const blocks[] = {"qkimgrow", "qkimgleft", "qkimgcentre", "qkimgright", "qkimgcolumn"};
            Write(QStringLiteral("<div class=\"qkimgblock %1\">\n")
                      .arg(QLatin1String(placement >= 1 && placement <= 4 ? blocks[placement] : blocks[0])));
            blockOpen = true;
            previous = placement;
        }
        const int size = o ? o->size : 1;
        int z = 0;
        if (size == 0) {
            Write(QStringLiteral("<div class=\"qkimgwrap qkimgdims\">\n"));
            z = 107;
        } else if (size == 1) {
            Write(QStringLiteral("<div class=\"qkimgwrap qkimgdimm\">\n"));
            z = 203;
        } else if (size == 2) {
            Write(QStringLiteral("<div class=\"qkimgwrap qkimgdiml\">\n"));
            z = 299;
        } else {
            const int cw = std::max(w, maxW);
            Write(QStringLiteral("<div class=\"qkimgwrap qkimgdimc%1\">\n").arg(cw));
            AddCssRule(QStringLiteral(".qkimgdimc%1 { height: auto; width: %1px; }").arg(cw));
            z = cw + 11;
        }
        if (placement == 4)
            zone = std::max(zone, z);
        // On a site the picture may lead to its larger copy, in the site's
        // picture viewer for the pop-up click actions (1 and 3), which shows
        // the link's title as the caption.
        if (!fullName.isEmpty()) {
            const bool popup = m_site->pictureMode == 1 || m_site->pictureMode == 3;
            Write(QStringLiteral("<a href=\"%1\"%2 title=\"%3\"><img src=\"%4\" alt=\"picture\" /></a>\n")
                      .arg(fullName, popup ? QStringLiteral(" rel=\"lytebox\"") : QString(),
                           UtHtmlEncode(p->caption, false, false, true, true), name));
        } else {
            Write(QStringLiteral("<img src=\"%1\" alt=\"picture\" />\n").arg(name));
        }
        Write(QStringLiteral("<p>") + UtHtmlEncode(p->caption, true, false, true, false) + QStringLiteral("</p>\n</div>\n"));
    }
    if (blockOpen)
        Write(QStringLiteral("</div>\n"));
    if (zone > 0) {
        Write(QStringLiteral("<div class=\"qkzonexr%1\">\n").arg(zone));
        AddCssRule(QStringLiteral(".qkzonexr%1 { padding-right: %1px; }").arg(zone));
        zoneOpen = true;
    }
}

// ---- style sheet ----

namespace {

QString HeadingFontFamily(const QString &face)
{
    static const struct
    {
        const char *face, *text;
    } known[] = {
        {"Arial", "; font-family: Arial, Helvetica, Verdana, sans-serif"},
        {"Verdana", "; font-family: Verdana, Arial, Helvetica, sans-serif"},
        {"MS Sans Serif", "; font-family: \"MS Sans Serif\", Arial, Helvetica, Verdana, sans-serif"},
        {"Tahoma", "; font-family: Tahoma, Arial, Helvetica, Verdana, sans-serif"},
        {"Microsoft Sans Serif", "; font-family: \"Microsoft Sans Serif\", Arial, Helvetica, Verdana, sans-serif"},
        {"Courier New", "; font-family: \"Courier New\", Courier, mono"},
        {"Courier", "; font-family: Courier, \"Courier New\", mono"},
        {"Times New Roman", "; font-family: \"Times New Roman\", Times, serif"},
    };
    for (const auto &k : known) {
        if (face.compare(QLatin1String(k.face), Qt::CaseInsensitive) == 0)
            return QLatin1String(k.text);
    }
    return QStringLiteral("; font-family: \"%1\"").arg(face);
}

QString LineWidthText(int depth)
{
    QString text = QString::number(depth / 100);
    const int r = depth % 100;
    if (r)
        text += u'.' + (r < 10 ? QStringLiteral("0") : QString()) + QString::number(r);
    return text;
}

QString HeadingRule(const char *selector, int level, int style, const CRptSettings &o)
{
    const LogFont &font = o.fonts[style];
    QString rule;
    if (level > 0) {
        const RptHdgStyle &h = o.hdgStyles[level - 1];
        const QString width = LineWidthText(h.lineDepth);
        rule = QStringLiteral("%1 { %2height: auto; font-size: %3pt; font-weight: %4; border-style: %5; "
                              "border-top-width: %6pt; border-right-width: 0px; border-bottom-width: %7pt; "
                              "border-left-width: 0px; margin-top: %8pt; margin-bottom: %9pt")
                   .arg(QLatin1String(selector), level <= 2 ? QStringLiteral("clear: both; ") : QString())
                   .arg(std::abs(font.lfHeight))
                   .arg(font.lfWeight)
                   .arg(h.lineAbove || h.lineBelow ? QStringLiteral("solid") : QStringLiteral("none"),
                        h.lineAbove ? width : QStringLiteral("0"), h.lineBelow ? width : QStringLiteral("0"))
                   .arg(unsigned(h.gapAbove))
                   .arg(unsigned(h.gapBelow));
    } else {
        rule = QStringLiteral("%1 {  height: auto; font-size: %2pt; font-weight: %3; margin-top: 0pt; margin-bottom: 0pt")
                   .arg(QLatin1String(selector))
                   .arg(std::abs(font.lfHeight))
                   .arg(font.lfWeight);
    }
    rule += HeadingFontFamily(font.lfFaceName);
    rule += QStringLiteral("; color: #%1").arg(FdHexColour(o.fontColours[style]));
    if (font.lfUnderline && font.lfStrikeOut)
        rule += QStringLiteral("; text-decoration: underline line-through");
    else if (font.lfUnderline)
        rule += QStringLiteral("; text-decoration: underline");
    else if (font.lfStrikeOut)
        rule += QStringLiteral("; text-decoration: line-through");
    if (font.lfItalic)
        rule += QStringLiteral("; font-style: italic");
    return rule + QStringLiteral("}\n");
}

// The heading, label and data rules of the report styles.
QString HeadingRules(const CRptSettings &options)
{
    QString css;
    css += HeadingRule(".QkHdg1", 1, 0, options);
    css += HeadingRule(".QkHdg2", 2, 1, options);
    css += HeadingRule(".QkLbl2", 0, 2, options);
    css += HeadingRule(".QkDat2", 0, 3, options);
    css += HeadingRule(".QkHdg3", 3, 4, options);
    css += HeadingRule(".QkLbl3", 0, 5, options);
    css += HeadingRule(".QkDat3", 0, 6, options);
    css += HeadingRule(".qkimgwrap p", 0, 7, options);
    return css;
}

QString SubstituteVarsTagged(const QString &line, const ColorRef *colours, int count, int logoWidth, int headerHeight);

// The colours a page gets when the caller gives none (a report saved as a web
// page), in the site table's order: text, background, menu text and hover,
// menu bar, link and hover, unused index letter, footer link and hover,
// header text (each 0x00BBGGRR).
const ColorRef kDefaultWebColours[11] = {0x000000, 0xFFFFFF, 0xE3E7EC, 0xE3E7EC, 0x808080, 0x808080,
                                         0x515151, 0xE9E9E9, 0xB1B1B1, 0x808080, 0x808080};

QString SubstituteVars(const QString &line, const ColorRef *colours, int count, int logoWidth, int headerHeight)
{
    if (!colours) {
        colours = kDefaultWebColours;
        count = 11;
    }
    QString out = SubstituteVarsTagged(line, colours, count, logoWidth, headerHeight);
    // The shipped template names its variables bare (as the website generator
    // writes them): whole upper-case words, the longest names first.
    static const struct { const char *name; int colour; } bare[] = {
        {"FOOTER_LINK_HOVER_COL", 9}, {"MENU_TEXT_HOVER_COL", 3}, {"FOOTER_LINK_COL", 8}, {"HEADER_TEXT_COL", 10},
        {"INDEX_UNUSED_COL", 7},      {"LINK_HOVER_COL", 6},      {"MENU_TEXT_COL", 2},   {"MENU_BAR_COL", 4},
        {"HEADER_HEIGHT", -1},        {"LOGO_WIDTH", -2},         {"BACK_COL", 1},        {"LINK_COL", 5},
        {"TEXT_COL", 0}};
    for (const auto &b : bare) {
        const QString name = QLatin1String(b.name);
        qsizetype at = 0;
        while ((at = out.indexOf(name, at)) >= 0) {
            // A tagged name left as written ("<<~TEXT_COL~>>") is not a bare one.
            const bool startOk = at == 0 || !(out[at - 1].isLetterOrNumber() || out[at - 1] == u'_' || out[at - 1] == u'~');
            const qsizetype end = at + name.size();
            const bool endOk = end >= out.size() || !(out[end].isUpper() || out[end] == u'_');
            if (!startOk || !endOk) {
                at = end;
                continue;
            }
            const QString value = b.colour == -1 ? QString::number(headerHeight)
                                  : b.colour == -2 ? QString::number(logoWidth)
                                  : b.colour < count ? u'#' + FdHexColour(colours[b.colour]) : QString();
            if (value.isEmpty()) {
                at = end;
                continue;
            }
            out.replace(at, name.size(), value);
            at += value.size();
        }
    }
    return out;
}

QString SubstituteVarsTagged(const QString &line, const ColorRef *colours, int count, int logoWidth, int headerHeight)
{
    static const char *const names[] = {"BACK_COL",          "FOOTER_LINK_COL", "FOOTER_LINK_HOVER_COL",
                                        "HEADER_TEXT_COL",   "HEADER_HEIGHT",   "INDEX_UNUSED_COL",
                                        "LINK_COL",          "LINK_HOVER_COL",  "LOGO_WIDTH",
                                        "MENU_TEXT_COL",     "MENU_TEXT_HOVER_COL", "MENU_BAR_COL",
                                        "TEXT_COL"};
    // Colour index of each name in the site table (-1: a number).
    static const int colourIndex[] = {1, 8, 9, 10, -1, 7, 5, 6, -1, 2, 3, 4, 0};
    QString out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype start = line.indexOf(QStringLiteral("<<~"), pos);
        if (start < 0)
            break;
        const qsizetype end = line.indexOf(QStringLiteral("~>>"), start + 3);
        if (end < 0)
            break;
        out += line.mid(pos, start - pos);
        const QString name = line.mid(start + 3, end - start - 3);
        QString value;
        bool known = false;
        for (int i = 0; i < 13 && !name.isEmpty(); ++i) {
            if (QLatin1String(names[i]).startsWith(name)) {
                if (colourIndex[i] < 0) {
                    value = QString::number(i == 4 ? headerHeight : logoWidth);
                    known = true;
                } else if (colours && colourIndex[i] < count) {
                    value = FdHexColour(colours[colourIndex[i]]);
                    known = true;
                }
                break;
            }
        }
        if (known) {
            out += value;
            pos = end + 3;
        } else {
            out += line.mid(start, end - start);
            pos = end;
        }
    }
    return out + line.mid(pos);
}

} // namespace

QString CNewRptFormatterHtml::ReportSheetRules(const CRptSettings &options) const
{
    QString css;
    for (const QString &rule : m_gridRules)
        css += rule + u'\n';
    css += HeadingRules(options);
    return css;
}

bool CNewRptFormatterHtml::WriteHtmlStyleSheet(const QString &path, const ColorRef *colours, int colourCount,
                                               QString &errorText, int logoWidth, int headerHeight,
                                               const CRptSettings &options)
{
    errorText.clear();
    if (path.isEmpty())
        return false;
    const QString templatePath = TemplateFolder() + QStringLiteral("/qkstyle.css");
    CUtTextFile in(CUtTextFile::Ansi);
    if (!in.Open(templatePath, CUtTextFile::Read)) {
        errorText = kOpenError.arg(templatePath);
        return false;
    }
    QString css;
    QString line;
    while (in.ReadString(&line)) {
        if (line == QStringLiteral("<<~DYNAMIC_GRID_CSS~>>")) {
            for (const QString &rule : m_gridRules)
                css += rule + u'\n';
        } else {
            css += SubstituteVars(line, colours, colourCount, logoWidth, headerHeight) + u'\n';
        }
    }
    css += HeadingRules(options);
    if (!UtSaveTextFile(path, css, CUtTextFile::Utf8)) {
        QFile::remove(path);
        errorText = kOpenError.arg(path);
        return false;
    }
    return true;
}

bool CNewRptFormatterHtml::WriteHtmlBaseCss(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    QString css;
    for (const QString &rule : m_rules)
        css += rule + u'\n';
    css += QStringLiteral(".b { font-weight: bold; }\n.i { font-style: italic; }\n"
                          ".u { text-decoration: underline; }\n.s { text-decoration: line-through; }\n");
    for (int i = 0; i < m_fontClasses.size(); ++i) {
        if (!m_fontClasses[i].isEmpty() && !m_fontValues[i].isEmpty())
            css += u'.' + m_fontClasses[i] + QStringLiteral(" { font-family: ") + m_fontValues[i] + QStringLiteral(" }\n");
    }
    for (const QString &cls : m_sizeClasses) {
        if (cls.size() <= 3)
            continue;
        const QStringList parts = cls.mid(3).split(u'-');
        int n = parts.value(0).toInt() * 2 + (cls.endsWith(QStringLiteral("-5")) ? 1 : 0);
        if (n > 0)
            css += u'.' + cls + QStringLiteral(" { font-size: ") +
                   (n % 2 ? QStringLiteral("%1.5pt").arg(n / 2) : QStringLiteral("%1pt").arg(n / 2)) +
                   QStringLiteral("; }\n");
    }
    for (const QString &cls : m_textColourClasses)
        if (cls.size() == 14)
            css += u'.' + cls + QStringLiteral(" { color:#") + cls.right(6) + QStringLiteral(" }\n");
    for (const QString &cls : m_highlightClasses)
        if (cls.size() == 14)
            css += u'.' + cls + QStringLiteral(" { background-color:#") + cls.right(6) + QStringLiteral(" }\n");
    for (int i = 0; i < 10; ++i) {
        const LogFont &f = m_styles[i].font;
        css += QStringLiteral(".%1 { height: auto; font-size: %2pt; font-weight: %3; font-style: %4; font-family: %5; "
                              "color: #%6 }\n")
                   .arg(StyleClassName(i))
                   .arg(std::abs(f.lfHeight))
                   .arg(f.lfWeight == 700 ? 700 : 400)
                   .arg(f.lfItalic ? QStringLiteral("italic") : QStringLiteral("normal"), FdCssFontFamily(f),
                        FdHexColour(m_styles[i].colour));
    }
    // Responsive tables are lists laid out as grids: labels as wide as they
    // need, the other columns share the rest.
    css += QStringLiteral("ul.qkTable { list-style: none; margin: 0 0 4pt 0; padding: 0; display: grid; "
                          "column-gap: 12pt; row-gap: 1pt; }\nul.qkTable li { margin: 0; padding: 0; }\n"
                          "ul.qkTable li p { margin: 0; }\n"
                          // Paragraphs of a section body follow each other as on
                          // the printed page: an empty one is the one blank line.
                          "div.qksection > p { margin-top: 0; margin-bottom: 0; }\n"
                          // Numbered lists (the sources): the number beside its text.
                          "dl.QkDefList { margin: 0 0 4pt 0; }\ndl.QkDefList > div { display: grid; "
                          "grid-template-columns: 2.5em auto; column-gap: 6pt; }\n"
                          "dl.QkDefList dt, dl.QkDefList dd { margin: 0; }\n"
                          "dl.QkDefList dd p { margin-top: 0; }\n"
                          ".qkcontent { padding: 12px 24px; max-width: 60em; }\n"
                          // Paragraph and table alignment.
                          ".qktextr { text-align: right; }\n.qktextc { text-align: center; }\n"
                          ".qktextj { text-align: justify; }\n"
                          ".qkalignr > table, .qkalignr > ul { margin-left: auto; }\n"
                          ".qkalignc > table, .qkalignc > ul { margin-left: auto; margin-right: auto; }\n"
                          // Tables: borders only where the table has them.
                          "table.qkstdtable, table.qknsttable { border-collapse: collapse; margin: 0 0 4pt 0; }\n"
                          "table.qkstdtable td, table.qknsttable td { vertical-align: top; padding: 1pt 6pt 1pt 2pt; "
                          "border: 1px solid #808080; }\n"
                          "table.qknoborder td, table.qknstnoborder td { border: none; padding-left: 0; }\n"
                          "table.qkstdtable td p, table.qknsttable td p { margin: 0; }\n"
                          // Picture blocks: in a row, left, centred or right
                          // above the text, or in a column to the right of it
                          // (the text zone keeps the column's width free).
                          ".qkimgblock { margin: 0 0 6pt 0; }\n.qkimgleft { text-align: left; }\n"
                          ".qkimgcentre { text-align: center; }\n.qkimgright { text-align: right; }\n"
                          ".qkimgrow { display: flex; flex-wrap: wrap; column-gap: 6px; }\n"
                          ".qkimgcolumn { float: right; clear: right; }\n"
                          ".qkimgwrap { display: inline-block; vertical-align: top; text-align: center; "
                          "margin: 0 6px 6px 0; }\n"
                          ".qkimgcolumn .qkimgwrap { display: block; margin: 0 0 6px 11px; }\n"
                          ".qkimgwrap img { max-width: 100%; height: auto; }\n"
                          ".qkimgwrap p { margin: 2px 0 0 0; }\n"
                          ".qkimgdims { width: 96px; }\n.qkimgdimm { width: 192px; }\n.qkimgdiml { width: 288px; }\n");
    // The page classes, one per kind of page, for a site's own additions.
    {
        QStringList pages;
        for (const char *word : {"_Home", "_Stats", "_Contact", "_Index", "_Picture", "Ind", "Fam", "Src", "Desc",
                                 "Anc", "List", "Rec", "Data", "DescGen", "AncGen", "IndNarr", "Media", "HowRel"})
            pages << QStringLiteral(".qkpage") + QLatin1String(word);
        css += pages.join(QStringLiteral(", ")) + QStringLiteral(" { }\n");
    }
    // The column widths that tables name without a rule of their own.
    for (int w : {4, 15, 18, 20, 33, 34, 67, 80, 85, 96})
        css += QStringLiteral(".qkcolw%1 { width: %1%; }\n").arg(w);
    for (int n = 1; n <= 8; ++n)
        css += QStringLiteral(".qkcols%1 { grid-template-columns: max-content%2; }\n")
                   .arg(n)
                   .arg(n > 1 ? QStringLiteral(" repeat(%1, auto)").arg(n - 1) : QString());
    CUtTextFile file(CUtTextFile::Utf8);
    if (!file.Open(path, CUtTextFile::Append))
        return false;
    return file.WriteString(css) && file.Close();
}
