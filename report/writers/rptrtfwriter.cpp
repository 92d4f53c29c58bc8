#include "report/writers/rptrtfwriter.h"

#include "core/geometry.h"
#include "core/textfile.h"
#include "core/utfile.h"
#include "document/fdlayout.h"
#include "report/document/newrptformatter.h"
#include "report/engine/newreport.h"
#include "report/engine/rptpicitem.h"
#include "report/engine/rptsection.h"
#include "model/records/mediaobject.h"
#include "report/options/rptsettings.h"
#include "report/writers/rptwriteritems.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

enum : int { kRtfNone = 0, kRtfHeading = 1, kRtfBodyStart = 2, kRtfPicture = 3, kRtfTable = 4, kRtfPara = 5, kRtfIndex = 6 };
enum : int { kSecLabel = 2, kSecData = 3, kSubLabel = 5, kSubData = 6, kIndexHdg = 8, kIndexLine = 9 };

constexpr unsigned kLinkColour = 0xFF0000;    // 0x00BBGGRR: blue
constexpr unsigned kBorderColour = 0xC0C0C0;

// A length option (thousandths of an inch) in points, rounded.
int OptPoints(int value)
{
    return int(std::lround(value * 72.0 / 1000.0));
}

int FamilyKey(quint8 pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case 0x10: return 1;
    case 0x20: return 2;
    case 0x30: return 3;
    case 0x40: return 4;
    case 0x50: return 5;
    default: return 0;
    }
}

const char *FamilyWord(int key)
{
    static const char *const words[] = {"nil", "roman", "swiss", "modern", "script", "decor"};
    return key >= 0 && key <= 5 ? words[key] : "nil";
}

// The separator before a block from what was written last.
const char *SeparatorFor(int state, int block)
{
    // Rows: the new block; columns: the state 0-7. 0 none, 1 N, 2 P.
    static const int table[7][8] = {
        {0, 2, 1, 2, 2, 2, 2, 1},   // heading
        {0, 2, 1, 1, 1, 2, 2, 1},   // body start
        {0, 2, 1, 0, 0, 2, 2, 1},   // picture
        {0, 2, 1, 0, 0, 2, 2, 1},   // table
        {0, 2, 1, 2, 1, 2, 2, 1},   // paragraph
        {0, 2, 1, 2, 2, 2, 2, 1},   // index
        {0, 1, 1, 1, 1, 1, 1, 1},   // blank pages
    };
    if (block < 1 || block > 7 || state < 0 || state > 7)
        return "";
    switch (table[block - 1][state]) {
    case 1: return "\n";
    case 2: return "\n\\par ";
    default: return "";
    }
}

} // namespace

QString CRptRtfWriter::Escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\';
        out += c;
    }
    return out;
}

QString CRptRtfWriter::IndexEntryText(const QString &text)
{
    // A word processor makes an index entry field of the entry's text, in
    // which a colon starts a sub-entry and a backslash escapes the character
    // after it: the program's entries are whole, so both stay literal.
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u':')
            out += u'\\';
        out += c;
    }
    return out;
}

int CRptRtfWriter::FontIndex(const QString &face, int familyKey)
{
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const auto &f = m_fonts[i];
        if (f.first.compare(face, Qt::CaseInsensitive) == 0 &&
            !(f.second != 0 && familyKey != 0 && f.second != familyKey))
            return int(i);
    }
    m_fonts.emplace_back(face, familyKey);
    return int(m_fonts.size() - 1);
}

int CRptRtfWriter::ColourIndex(unsigned colour)
{
    const auto it = std::find(m_colours.begin(), m_colours.end(), colour);
    if (it != m_colours.end())
        return int(it - m_colours.begin()) + 1;
    m_colours.push_back(colour);
    return int(m_colours.size());
}

CRptRtfWriter::Style CRptRtfWriter::MakeStyle(const LogFont &font, unsigned colour)
{
    Style s;
    const QString face = font.lfFaceName.isEmpty() ? QStringLiteral("Arial") : font.lfFaceName;
    s.font = FontIndex(face, FamilyKey(font.lfPitchAndFamily));
    s.halfPoints = 2 * std::abs(font.lfHeight);
    s.bold = font.lfWeight >= 700;
    s.italic = font.lfItalic != 0;
    s.underline = font.lfUnderline != 0;
    s.strike = font.lfStrikeOut != 0;
    s.colour = ColourIndex(colour);
    s.rtf = QStringLiteral("\\plain\\f%1\\fs%2").arg(s.font).arg(s.halfPoints);
    if (s.bold)
        s.rtf += QStringLiteral("\\b");
    if (s.italic)
        s.rtf += QStringLiteral("\\i");
    if (s.underline)
        s.rtf += QStringLiteral("\\ul");
    if (s.strike)
        s.rtf += QStringLiteral("\\strike");
    s.rtf += QStringLiteral("\\cf%1").arg(s.colour);
    return s;
}

const CRptRtfWriter::Style *CRptRtfWriter::StyleAt(int index) const
{
    if (index < 0)
        return &m_styles[kSecData];
    if (index >= 10 && index < 16)
        return m_haveBookStyles ? &m_bookStyles[index - 10] : nullptr;
    return index < 10 ? &m_styles[index] : nullptr;
}

void CRptRtfWriter::Prepare(CNewReport *report, bool book)
{
    m_report = report;
    m_paginator = report ? report->Paginator() : nullptr;
    m_indexList = report ? report->IndexList() : nullptr;
    m_fonts.clear();
    m_colours.clear();
    m_colours.push_back(0x000000);
    static const CRptSettings defaults;
    const CRptSettings &o = m_options ? *m_options : defaults;
    for (int i = 0; i < 3; ++i)
        m_headerStyles[i] = MakeStyle(o.headerFonts[i], o.headerColours[i]);
    for (int i = 0; i < 3; ++i)
        m_footerStyles[i] = MakeStyle(o.footerFonts[i], o.footerColours[i]);
    for (int i = 0; i < 10; ++i)
        m_styles[i] = MakeStyle(o.fonts[i], o.fontColours[i]);
    for (int level = 0; level < 3; ++level) {
        m_hdgSpacing[level] =
            QStringLiteral("\\sb%1\\sa%2").arg(o.hdgStyles[level].gapAbove * 20).arg(o.hdgStyles[level].gapBelow * 20);
        // A record on a page of its own in a report; a book's parts run on.
        if (level == 0 && o.recordStart && !book)
            m_hdgSpacing[level] += QStringLiteral("\\pagebb");
    }
    const int pageWidth = m_paginator ? int(std::lround(m_paginator->PageWidth() * 72.0 / 96.0)) : 595;
    const int pageHeight = m_paginator ? int(std::lround(m_paginator->PageHeight() * 72.0 / 96.0)) : 842;
    m_textWidth = (pageWidth - OptPoints(o.marginLeft) - OptPoints(o.marginRight)) * 20;
    m_textHeight = (pageHeight - OptPoints(o.marginTop) - OptPoints(o.marginBottom)) * 20;
    m_indentStep = OptPoints(o.paraIndent) * 20;
    m_tabWidth = OptPoints(o.tabWidth) * 20;
    if (m_tabWidth < 12)
        m_tabWidth = 10;
    m_tableDepth = 0;
    m_sizeStyle = -1;
    m_cachedEmStyle = -1;
    m_cachedEm = 0;
    m_haveBookStyles = false;
    m_body.clear();
}

QString CRptRtfWriter::ExpandHeaderFields(const QString &text, CNewReport *report) const
{
    if (text.isEmpty())
        return text;
    QString out = text;
    QString record;
    if (report && report->EntryCount() > 0)
        record = report->EntryTitle(*report->Entry(0));
    out.replace(QStringLiteral("=Record()"), record);
    out.replace(QStringLiteral("=Page()"), QStringLiteral("\\chpgn "));
    out.replace(QStringLiteral("=Title()"), report ? report->ShownName() : QString());
    out.replace(QStringLiteral("=Chapter()"), QString());
    return out;
}

QString CRptRtfWriter::WriteHeader(CNewReport *report, bool withBands)
{
    static const CRptSettings defaults;
    const CRptSettings &o = m_options ? *m_options : defaults;
    QString h = QStringLiteral("{\\rtf1\\ansi\n{\\fonttbl\n");
    for (size_t i = 0; i < m_fonts.size(); ++i)
        h += QStringLiteral("{\\f%1 \\f%2 %3;}\n")
                 .arg(i)
                 .arg(QLatin1String(FamilyWord(m_fonts[i].second)), m_fonts[i].first);
    h += QStringLiteral("}\n{\\colortbl;");
    for (unsigned c : m_colours)
        h += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c));
    h += QStringLiteral("}\n{\\stylesheet\n{\\widctlpar\\adjustright \\fs20\\cgrid \\snext0 Normal;}\n");
    for (int n = 1; n <= 3; ++n)
        h += QStringLiteral("{\\s%1\\keepn\\widctlpar\\adjustright\\cgrid%2%3\\sbasedon0\\snext0 Heading %4;}\n")
                 .arg(n)
                 .arg(m_hdgSpacing[n - 1], m_styles[n == 1 ? 0 : n == 2 ? 1 : 4].rtf)
                 .arg(n);
    static const char *const tableStyles[] = {"Section Label", "Section Data", "Subsection Label", "Subsection Data"};
    for (int i = 0; i < 4; ++i)
        h += QStringLiteral("{\\s%1\\keepn\\widctlpar\\adjustright\\cgrid%2\\sbasedon0\\snext0 %3;}\n")
                 .arg(i + 4)
                 .arg(QStringLiteral("\\sb0\\sa0"), QLatin1String(tableStyles[i]));
    h += QStringLiteral("{\\*\\cs10 \\additive Default Paragraph Font;}\n}\n");
    const int pageWidth = m_paginator ? int(std::lround(m_paginator->PageWidth() * 72.0 / 96.0)) : 595;
    const int pageHeight = m_paginator ? int(std::lround(m_paginator->PageHeight() * 72.0 / 96.0)) : 842;
    h += QStringLiteral("\\paperw%1\\paperh%2%3\\margl%4\\margr%5\\margt%6\\margb%7\\pgnstart%8\n")
             .arg(pageWidth * 20)
             .arg(pageHeight * 20)
             .arg(o.mirrorPages ? QStringLiteral("\\facingp\\margmirror") : QString())
             .arg(OptPoints(o.marginLeft) * 20)
             .arg(OptPoints(o.marginRight) * 20)
             .arg(OptPoints(o.marginTop) * 20)
             .arg(OptPoints(o.marginBottom) * 20)
             .arg(unsigned(o.startingPageNo));
    if (o.landscape)
        h += QStringLiteral("\\lndscpsxn");
    if (withBands)
        h += HeaderFooterBands(report, o, false, false);
    return h;
}

QString CRptRtfWriter::Band(const char *tag, const QString &border, const Style *styles, const QString texts[3],
                            const int order[3], BandForm form) const
{
    // A band is one paragraph: the left text, a centred tab stop at half the
    // text width for the centre text and a right one at the text width for
    // the right text, each part in its own style.
    const bool book = form == kBookBand || form == kBookBandSpaced;
    QString line = form == kBookBandSpaced ? QStringLiteral("{\\%1 \\pard %2\\widctlpar {") :
                   form == kReportBandBlank ? QStringLiteral("{\\%1\\pard%2\\widctlpar {")
                                            : QStringLiteral("{\\%1\\pard%2\\widctlpar{");
    line = line.arg(QLatin1String(tag), border) + QStringLiteral("\\tqc\\tx%1\\tqr\\tx%2\\adjustright")
                                                      .arg(unsigned(std::max(0, m_textWidth / 2)))
                                                      .arg(unsigned(std::max(0, m_textWidth)));
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            line += book ? QStringLiteral("\\tab ") : QStringLiteral("\\tab");
        else if (book)
            line += u' ';
        line += styles[order[k]].rtf + u' ' + texts[order[k]];
    }
    return line + QStringLiteral("\\par}}\n");
}

QString CRptRtfWriter::HeaderFooterBands(CNewReport *report, const CRptSettings &o, bool noHeader, bool noFooter,
                                         bool bookSection, bool firstPage)
{
    CNewRptFormatter *paginator = report && report->Paginator() ? report->Paginator() : m_paginator;
    static const int straight[3] = {0, 1, 2};
    static const int mirrored[3] = {2, 1, 0};
    QString headers[3], footers[3];
    for (int i = 0; i < 3; ++i) {
        if (!noHeader)
            headers[i] = ExpandHeaderFields(paginator ? paginator->HeaderText(i) : QString(), report);
        if (!noFooter)
            footers[i] = ExpandHeaderFields(paginator ? paginator->FooterText(i) : QString(), report);
    }
    // A running head left out is written empty, without its rule.
    const QString headerBorder =
        o.headerLine && !noHeader ? QStringLiteral("\\brdrb\\brdrs\\brdrw15\\brsp20") : QString();
    const QString footerBorder =
        o.footerLine && !noFooter ? QStringLiteral("\\brdrt\\brdrs\\brdrw15\\brsp20") : QString();
    // A report's head and a book section's are written in slightly
    // different forms (blanks between the control words).
    const BandForm plain = bookSection ? kBookBandSpaced : kReportBand;
    const BandForm left = bookSection ? kBookBand : kReportBand;
    const BandForm rightFooter = bookSection ? kBookBandSpaced : kReportBandBlank;
    QString h;
    if (firstPage) {
        // The first page of a chapter: no header, and of the footer only its
        // centre (the page number as a rule).
        const QString none[3];
        const QString centre[3] = {QString(), footers[1], QString()};
        h += QStringLiteral("\\titlepg");
        h += Band("headerf", QString(), m_headerStyles, none, straight, kBookBandSpaced);
        h += Band("footerf", footerBorder, m_footerStyles, centre, straight, kBookBandSpaced);
    }
    if (o.mirrorPages) {
        h += Band("headerl", headerBorder, m_headerStyles, headers, mirrored, left);
        h += Band("headerr", headerBorder, m_headerStyles, headers, straight, plain);
        h += Band("footerl", footerBorder, m_footerStyles, footers, mirrored, left);
        h += Band("footerr", footerBorder, m_footerStyles, footers, straight, rightFooter);
    } else {
        h += Band("header", headerBorder, m_headerStyles, headers, straight, plain);
        h += Band("footer", footerBorder, m_footerStyles, footers, straight, plain);
    }
    return h;
}

void CRptRtfWriter::Separator(int &state, int block)
{
    m_body += QLatin1String(SeparatorFor(state, block));
    state = block;
}

QString CRptRtfWriter::BuildDocument(CNewReport *report)
{
    Prepare(report);
    int state = kRtfNone;
    WriteReportBody(report, state, true);
    m_body += QStringLiteral("}\n");
    // The head last: the body filled the font and colour tables.
    return WriteHeader(report) + m_body;
}

void CRptRtfWriter::WriteReportBody(CNewReport *report, int &state, bool withIndex, bool entriesOnNewPages)
{
    if (!report)
        return;
    bool first = true;
    for (int i = 0; i < report->EntryCount(); ++i) {
        const CNewRptEntry *entry = report->Entry(i);
        if (entry->kind == CNewRptEntry::kIndex) {
            if (withIndex && m_indexList)
                WriteIndex(state);
            continue;
        }
        if (entry->kind != CNewRptEntry::kSubject && entry->kind != CNewRptEntry::kSourcesList &&
            entry->kind != CNewRptEntry::kSpecial && entry->kind != CNewRptEntry::kBibliography)
            continue;
        if (!entry->Sections())
            continue;
        if (entriesOnNewPages && !first) {
            m_body += QStringLiteral("\n\\pard\\page\n");
            state = kRtfNone;
        }
        first = false;
        for (const CRptSection *s = entry->Sections(); s; s = s->NextSibling())
            WriteSection(s, state);
    }
}

void CRptRtfWriter::WriteChartPicture(const QString &pngPath, const QSizeF &area)
{
    QFile file(pngPath);
    // A page picture is a screenful or a few; anything far larger is not one.
    if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray png = file.readAll();
    QImage image;
    if (!image.loadFromData(png, "PNG") || image.isNull())
        return;
    QSizeF goal = image.size();
    if (!area.isEmpty())
        goal.scale(area * 20.0, Qt::KeepAspectRatio);   // points to twips
    m_body += QStringLiteral("\\pard\\qc{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
                  .arg(image.width())
                  .arg(image.height())
                  .arg(qRound(goal.width()))
                  .arg(qRound(goal.height()));
    const QByteArray hex = png.toHex();
    for (qsizetype k = 0; k < hex.size(); k += 128)
        m_body += QString::fromLatin1(hex.mid(k, 128)) + u'\n';
    m_body += QStringLiteral("}\\par\n");
}

QString CRptRtfWriter::BuildBookDocument(const std::vector<CRptRtfBookPart> &parts, const LogFont *bookFonts,
                                         const unsigned *bookColours, const PartProgress &progress, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    CNewReport *first = nullptr;
    for (const CRptRtfBookPart &part : parts)
        if ((first = part.report))
            break;
    const CRptSettings *ownOptions = m_options;
    if (!m_options && first)
        m_options = &first->options;
    Prepare(first, true);
    // The index of the book is a part of its own (its INDEX field): no report
    // writes one.
    m_indexList = nullptr;
    if (bookFonts && bookColours) {
        for (int i = 0; i < 6; ++i)
            m_bookStyles[i] = MakeStyle(bookFonts[i], bookColours[i]);
        m_haveBookStyles = true;
    }
    const int total = int(parts.size());
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total)) {
            if (cancelled)
                *cancelled = true;
            m_options = ownOptions;
            m_body.clear();
            return QString();
        }
        const CRptRtfBookPart &part = parts[size_t(i)];
        // The part's section: a break before every part but the first (none
        // for a part that goes on on the same page), its numbering and its
        // running heads.
        const bool newSection = i == 0 || part.startOn != 2;
        if (i > 0 && newSection)
            m_body += part.startOn == 1 ? QStringLiteral("\\sect\\sectd\\sbkodd") : QStringLiteral("\\sect\\sectd\\sbkpage");
        else if (i == 0)
            m_body += QStringLiteral("\\sectd");
        if (newSection) {
            if (part.restartNumbers)
                m_body += QStringLiteral("\\pgnrestart\\pgnstarts1");
            m_body += part.romanNumbers ? QStringLiteral("\\pgnlcrm") : QStringLiteral("\\pgndec");
            static const CRptSettings defaults;
            const CRptSettings &o = part.report ? part.report->options : m_options ? *m_options : defaults;
            // The first page of the book, and of every chapter, has a header
            // and footer of its own.
            m_body += u'\n' + HeaderFooterBands(part.report, o, part.noHeader, part.noFooter, true,
                                                 i == 0 || part.chapterStart);
        }
        int state = kRtfNone;
        if (part.content == CRptRtfBookPart::kTitlePart)
            WriteTitlePage(state, part.titleLines);
        else if (part.content == CRptRtfBookPart::kContentsPart)
            WriteContentsField(state, part);
        else if (part.content == CRptRtfBookPart::kIndexPart)
            WriteIndexField(state, part.heading, part.lines);
        else
            WriteReportBody(part.report, state, false, part.entriesOnNewPages);
        for (int k = 0; k < part.pictures.size(); ++k) {
            if (k > 0 || state != kRtfNone)
                m_body += QStringLiteral("\n\\page\n");
            WriteChartPicture(part.pictures[k], part.pictureArea);
            state = kRtfNone;
        }
        for (int k = 0; k < part.extraPages; ++k)
            m_body += QStringLiteral("\n\\pard\\page");
        m_body += QStringLiteral("\n\\pard\\par\n");
    }
    if (progress)
        progress(total, total);
    m_body += QStringLiteral("}\n");
    QString document = WriteHeader(first, false) + m_body;
    m_options = ownOptions;
    m_body.clear();
    return document;
}

bool CRptRtfWriter::SaveBookFile(const std::vector<CRptRtfBookPart> &parts, const LogFont *bookFonts,
                                 const unsigned *bookColours, const QString &path, QString &errorText,
                                 const PartProgress &progress, bool *cancelled)
{
    errorText.clear();
    bool stopped = false;
    const QString document = BuildBookDocument(parts, bookFonts, bookColours, progress, &stopped);
    if (cancelled)
        *cancelled = stopped;
    if (stopped)
        return false;
    return WriteDocumentFile(document, path, errorText);
}

bool CRptRtfWriter::SaveFile(CNewReport *report, const QString &path, QString &errorText)
{
    errorText.clear();
    return WriteDocumentFile(BuildDocument(report), path, errorText);
}

bool CRptRtfWriter::WriteDocumentFile(const QString &document, const QString &path, QString &errorText)
{
    errorText.clear();
    const QString openError = QStringLiteral("Unable to open file %1.  Please ensure that the file is not currently "
                                             "open in another application.");
    QString temp;
    if (path.isEmpty() || !UtGetTempFileNameInFolder(path, &temp, QString(), false, true) || temp.isEmpty()) {
        // No temporary file beside the target: the folder cannot be written.
        errorText = openError.arg(path);
        return false;
    }
    CUtTextFile file(CUtTextFile::AnsiUnicodeEscapes);
    if (!file.Open(temp, CUtTextFile::Write)) {
        errorText = openError.arg(temp);
        return false;
    }
    if (!file.WriteString(document) || !file.Close()) {
        QFile::remove(temp);
        errorText = QStringLiteral("There was a problem writing to the file.");
        return false;
    }
    // The finished document takes the target's place.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        QFile::remove(temp);
        errorText = openError.arg(path);
        return false;
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        errorText = openError.arg(path);
        return false;
    }
    return true;
}

void CRptRtfWriter::WriteSection(const CRptSection *section, int &state)
{
    m_tableDepth = 0;
    m_emStyle = section->indexSection ? kIndexLine : kSecData;
    m_sectionLevel = section->level;
    static const CRptSettings defaults;
    const CRptSettings &o = m_options ? *m_options : defaults;
    if (section->HeadingPara()) {
        Separator(state, kRtfHeading);
        const int level = std::clamp(section->level, 0, 2);
        const int hdgStyle = level == 0 ? 0 : level == 1 ? 1 : 4;
        const RptHdgStyle &hs = o.hdgStyles[level];
        QString top, bottom;
        const int width = std::min(hs.lineDepth / 5, 75);
        // The rules in the report's line colour, as its pages draw them.
        const int rule = hs.lineAbove || hs.lineBelow ? ColourIndex(o.colours[2].colour) : 0;
        if (hs.lineAbove)
            top = QStringLiteral("\\brdrt\\brdrs\\brdrw%1\\brdrcf%2\\brsp20").arg(width).arg(rule);
        if (hs.lineBelow)
            bottom = QStringLiteral("\\brdrb\\brdrs\\brdrw%1\\brdrcf%2\\brsp20").arg(width).arg(rule);
        m_body += QStringLiteral("\\pard\\plain\\s%1%2%3\\brdrbtw%4%5 %6\n")
                      .arg(unsigned(level + 1))
                      .arg(top, bottom, m_hdgSpacing[level], m_styles[hdgStyle].rtf,
                           Escape(RptHeadingText(section->HeadingPara())));
    }
    // Pictures other than source pictures before the body, source pictures after it.
    for (const auto &picture : section->pictures) {
        if (picture->kind != 5)
            WritePicture(state, *picture);
    }
    const int savedSize = m_sizeStyle;
    const int bodyStyle = section->level < 2 ? kSecData : kSubData;
    m_sizeStyle = bodyStyle;
    Separator(state, kRtfBodyStart);
    const Style &bs = m_styles[bodyStyle];
    m_body += QStringLiteral("\\pard\\plain \\li0\\widctlpar\\adjustright\\sb0\\sa0 \\cf%1\\f%2\\fs%3 ")
                  .arg(bs.colour)
                  .arg(bs.font)
                  .arg(bs.halfPoints);
    m_defaultStyle = &bs;
    CFdOpenItemStack stack;
    int bodyIndent = 0;
    bool inBullet = false;
    for (const CFdDocItem *item = section->BodyItems(); item; item = item->next) {
        switch (item->Kind()) {
        case kFdDocTable:
            Separator(state, kRtfTable);
            WriteTable(stack, section, *static_cast<const CFdTable *>(item), bodyIndent);
            break;
        case kFdDocBodyIndent:
            bodyIndent = static_cast<const CFdBodyIndent *>(item)->bodyIndent;
            break;
        case kFdDocPara:
            Separator(state, kRtfPara);
            WriteParagraph(stack, *static_cast<const CFdPara *>(item), bodyIndent, inBullet, false);
            break;
        case kFdDocTocLine:
            // A contents line: the dots and the page number on a right tab
            // with a dot leader at the text's right edge.
            Separator(state, kRtfPara);
            m_tocLine = true;
            WriteParagraph(stack, *static_cast<const CFdPara *>(item), bodyIndent, inBullet, false);
            m_tocLine = false;
            break;
        default:
            break;
        }
    }
    m_sizeStyle = savedSize;
    for (const auto &picture : section->pictures) {
        if (picture->kind == 5)
            WritePicture(state, *picture);
    }
    for (const CRptSection *child = section->FirstChild(); child; child = child->NextSibling())
        WriteSection(child, state);
}

void CRptRtfWriter::WriteParagraph(CFdOpenItemStack &stack, const CFdPara &para, int bodyIndent,
                                   bool &inBulletBlock, bool inTable)
{
    static const CRptSettings defaults;
    const CRptSettings &o = m_options ? *m_options : defaults;
    QString prefix = QStringLiteral("\\pard");
    if (inTable)
        prefix += m_tableDepth < 2 ? QStringLiteral("\\intbl") : QStringLiteral("\\intbl\\itap%1").arg(m_tableDepth);
    const int c = (para.indentLevel + bodyIndent) * m_indentStep;
    if (!para.hasBullet) {
        if (inBulletBlock) {
            prefix += QStringLiteral("\\li%1").arg(c + 720);
        } else {
            if (c > 0)
                prefix += QStringLiteral("\\li%1").arg(c);
            if (para.firstLineIndent)
                prefix += QStringLiteral("\\fi%1").arg(para.firstLineIndent * m_indentStep);
        }
    }
    static const char *const align[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    prefix += QLatin1String(align[std::clamp(para.alignment, 0, 3)]);
    if (m_tocLine)
        prefix += QStringLiteral("\\tqr\\tldot\\tx%1").arg(unsigned(std::max(0, m_textWidth)));
    if (para.hasBullet) {
        inBulletBlock = para.bulletContinues != 0;
        prefix += QStringLiteral("{\\pntext\\pn\\pnlvlblt\\pntxtb\\u8226?\\tab}\\fi%1\\li%2").arg(-360).arg(c + 720);
    }
    m_body += prefix + u' ';
    // The base of relative sizes: the style open when the paragraph starts.
    int baseStyle = m_sizeStyle;
    const int s = stack.FindLast(kFdLineParaStyle);
    if (s >= 0) {
        const int index = static_cast<const CFdLineParaStyle *>(stack.At(s))->style;
        if (StyleAt(index) && index >= 0)
            baseStyle = index;
    }
    for (const RptParaItem &p : RptCollectParaItems(para)) {
        const CFdLineItem *item = p.item;
        switch (item->kind) {
        case kFdLineText:
            m_body += Escape(p.text);
            break;
        case kFdLineIndex: {
            const QString &text = static_cast<const CFdLineIndex *>(item)->text;
            if (!text.isEmpty())
                m_body += QStringLiteral("{%1{\\xe\\v %2}}").arg(m_styles[kIndexLine].rtf, Escape(IndexEntryText(text)));
            break;
        }
        case kFdLineRecLink: {
            const QString text = Escape(RptRecLinkText(*static_cast<const CFdLineRecLink *>(item), p.text));
            if (o.highlightRecLinks)
                m_body += QStringLiteral("{\\cf%1 %2}").arg(ColourIndex(kLinkColour)).arg(text);
            else
                m_body += text;
            break;
        }
        case kFdLineCitLink:
            if (!p.text.isEmpty())
                m_body += QStringLiteral("{\\super %1}").arg(p.text);
            break;
        case kFdLineWebLink:
            m_body += QStringLiteral("{\\cf%1\\ul %2}").arg(ColourIndex(kLinkColour)).arg(Escape(p.text));
            break;
        case kFdLineAnchor:
            m_body += Escape(p.text);
            break;
        case kFdLineMultiParaStop:
            inBulletBlock = false;
            break;
        case kFdLineDotFill:
            if (m_tocLine)
                m_body += QStringLiteral("\\tab ");
            break;
        case kFdLineTab:
            break;
        default:
            if (item->kind >= kFdLineBold && item->kind <= kFdLineParaStyle)
                WriteFormatting(stack, item, baseStyle);
            break;
        }
    }
}

void CRptRtfWriter::WriteFormatting(CFdOpenItemStack &stack, const CFdLineItem *item, int baseStyle)
{
    auto *mutableItem = const_cast<CFdLineItem *>(item);
    const int kind = item->kind;
    if (kind == kFdLineParaStyle) {
        const int index = static_cast<const CFdLineParaStyle *>(item)->style;
        if (index >= 0) {
            if (const Style *st = StyleAt(index)) {
                m_body += QLatin1String(st->bold ? "\\b" : "\\b0") + QLatin1String(st->italic ? "\\i" : "\\i0") +
                          QLatin1String(st->underline ? "\\ul" : "\\ul0") +
                          QLatin1String(st->strike ? "\\strike" : "\\strike0") +
                          QStringLiteral("\\cf%1\\f%2\\fs%3 ").arg(st->colour).arg(st->font).arg(st->halfPoints);
            }
            stack.RemoveLast(kFdLineParaStyle);
            stack.Push(mutableItem);
            return;
        }
        const int s = stack.FindLast(kFdLineParaStyle);
        if (s < 0)
            return;
        static const struct
        {
            int kind;
            const char *on, *off;
        } switches[] = {{kFdLineBold, "\\b ", "\\b0 "},
                        {kFdLineItalic, "\\i ", "\\i0 "},
                        {kFdLineUnderline, "\\ul ", "\\ul0 "},
                        {kFdLineStrike, "\\strike ", "\\strike0 "}};
        for (const auto &sw : switches) {
            const int t = stack.FindLast(sw.kind);
            if (t < s)
                m_body += QLatin1String(t >= 0 ? sw.on : sw.off);
        }
        const Style &def = m_defaultStyle ? *m_defaultStyle : m_styles[kSecData];
        const int tc = stack.FindLast(kFdLineTextColour);
        if (tc < s)
            m_body += QStringLiteral("\\cf%1 ").arg(
                tc >= 0 ? ColourIndex(static_cast<const CFdLineCol *>(stack.At(tc))->colour) : def.colour);
        const int ts = stack.FindLast(kFdLineFontSize);
        if (ts < s)
            m_body += QStringLiteral("\\fs%1 ").arg(
                ts >= 0 ? static_cast<const CFdLineFontSize *>(stack.At(ts))->reserved : def.halfPoints);
        const int tf = stack.FindLast(kFdLineFont);
        if (tf < s) {
            int font = def.font;
            if (tf >= 0) {
                const auto *f = static_cast<const CFdLineFont *>(stack.At(tf));
                font = FontIndex(f->face, f->family);
            }
            m_body += QStringLiteral("\\f%1 ").arg(font);
        }
        stack.RemoveAt(s);
        return;
    }
    bool opening = false;
    switch (kind) {
    case kFdLineBold:
    case kFdLineItalic:
    case kFdLineUnderline:
    case kFdLineStrike: opening = static_cast<const CFdLineFontStyle *>(item)->on != 0; break;
    case kFdLineFont: opening = !static_cast<const CFdLineFont *>(item)->face.isEmpty(); break;
    case kFdLineFontSize: opening = static_cast<const CFdLineFontSize *>(item)->change != 0; break;
    case kFdLineTextColour:
    case kFdLineHighlight: opening = static_cast<const CFdLineCol *>(item)->on != 0; break;
    default: return;
    }
    if (opening) {
        switch (kind) {
        case kFdLineBold: m_body += QStringLiteral("\\b "); break;
        case kFdLineItalic: m_body += QStringLiteral("\\i "); break;
        case kFdLineUnderline: m_body += QStringLiteral("\\ul "); break;
        case kFdLineStrike: m_body += QStringLiteral("\\strike "); break;
        case kFdLineFont: {
            const auto *f = static_cast<const CFdLineFont *>(item);
            m_body += QStringLiteral("\\f%1 ").arg(FontIndex(f->face, f->family));
            break;
        }
        case kFdLineFontSize: {
            auto *size = static_cast<CFdLineFontSize *>(mutableItem);
            const Style *base = StyleAt(baseStyle);
            size->reserved = std::max(6, size->change + (base ? base->halfPoints : 0));
            m_body += QStringLiteral("\\fs%1 ").arg(size->reserved);
            break;
        }
        case kFdLineTextColour:
            m_body += QStringLiteral("\\cf%1 ").arg(ColourIndex(static_cast<const CFdLineCol *>(item)->colour));
            break;
        case kFdLineHighlight:
            m_body +=
                QStringLiteral("\\highlight%1 ").arg(ColourIndex(static_cast<const CFdLineCol *>(item)->colour));
            break;
        default: break;
        }
        stack.Push(mutableItem);   // one that does not fit is written but not remembered
        return;
    }
    const int c = stack.FindLast(kind);
    if (c < 0)
        return;
    const int s = stack.FindLast(kFdLineParaStyle);
    if (s > c) {
        stack.RemoveAt(c);
        return;
    }
    const Style *st = nullptr;
    if (s >= 0)
        st = StyleAt(static_cast<const CFdLineParaStyle *>(stack.At(s))->style);
    const Style &below = st ? *st : (m_defaultStyle ? *m_defaultStyle : m_styles[kSecData]);
    const bool haveStyle = s >= 0 && st;
    switch (kind) {
    case kFdLineBold: m_body += QLatin1String(haveStyle && below.bold ? "\\b " : "\\b0 "); break;
    case kFdLineItalic: m_body += QLatin1String(haveStyle && below.italic ? "\\i " : "\\i0 "); break;
    case kFdLineUnderline: m_body += QLatin1String(haveStyle && below.underline ? "\\ul " : "\\ul0 "); break;
    case kFdLineStrike: m_body += QLatin1String(haveStyle && below.strike ? "\\strike " : "\\strike0 "); break;
    case kFdLineFont: m_body += QStringLiteral("\\f%1 ").arg(below.font); break;
    case kFdLineFontSize: m_body += QStringLiteral("\\fs%1 ").arg(below.halfPoints); break;
    case kFdLineTextColour: m_body += QStringLiteral("\\cf%1 ").arg(below.colour); break;
    case kFdLineHighlight: m_body += QStringLiteral("\\highlight0 "); break;
    default: break;
    }
    stack.RemoveAt(c);
}

void CRptRtfWriter::Reassert(const CFdOpenItemStack &stack)
{
    for (int i = 0; i < stack.Count(); ++i) {
        const CFdLineItem *item = stack.At(i);
        switch (item->kind) {
        case kFdLineBold: m_body += QStringLiteral("\\b "); break;
        case kFdLineItalic: m_body += QStringLiteral("\\i "); break;
        case kFdLineUnderline: m_body += QStringLiteral("\\ul "); break;
        case kFdLineStrike: m_body += QStringLiteral("\\strike "); break;
        case kFdLineFont: {
            const auto *f = static_cast<const CFdLineFont *>(item);
            m_body += QStringLiteral("\\f%1 ").arg(FontIndex(f->face, f->family));
            break;
        }
        case kFdLineFontSize:
            m_body += QStringLiteral("\\fs%1 ").arg(static_cast<const CFdLineFontSize *>(item)->reserved);
            break;
        case kFdLineTextColour:
            m_body += QStringLiteral("\\cf%1 ").arg(ColourIndex(static_cast<const CFdLineCol *>(item)->colour));
            break;
        case kFdLineHighlight:
            m_body +=
                QStringLiteral("\\highlight%1 ").arg(ColourIndex(static_cast<const CFdLineCol *>(item)->colour));
            break;
        case kFdLineParaStyle:
            if (const Style *st = StyleAt(static_cast<const CFdLineParaStyle *>(item)->style)) {
                if (st->bold)
                    m_body += QStringLiteral("\\b");
                if (st->italic)
                    m_body += QStringLiteral("\\i");
                if (st->underline)
                    m_body += QStringLiteral("\\ul");
                if (st->strike)
                    m_body += QStringLiteral("\\strike");
                m_body += QStringLiteral("\\cf%1\\f%2\\fs%3 ").arg(st->colour).arg(st->font).arg(st->halfPoints);
            }
            break;
        default: break;
        }
    }
}

int CRptRtfWriter::EmTwips(int style)
{
    if (style == m_cachedEmStyle)
        return m_cachedEm;
    if (!m_paginator)
        return 0;
    CFdStyleContext context;
    const float em = m_paginator->EmSize(context, style);
    const int twips = int(em * 1440.0f / 96.0f);
    if (twips <= 0)
        return 0;
    m_cachedEmStyle = style;
    m_cachedEm = twips;
    return twips;
}

void CRptRtfWriter::WriteTable(CFdOpenItemStack &stack, const CRptSection *section, const CFdTable &table,
                               int bodyIndent)
{
    static const CRptSettings defaults;
    const CRptSettings &o = m_options ? *m_options : defaults;
    ++m_tableDepth;
    const int savedSize = m_sizeStyle;
    if (!table.autostyle && table.style >= 0)
        m_sizeStyle = table.style;
    const int tableSize = m_sizeStyle;
    m_body += QStringLiteral("\\pard ");
    const int level = std::clamp(section->level, 0, 2);
    const int indentLevel = bodyIndent + table.indentLevel;
    const int colStart1 = OptPoints(o.colStarts[0]) * 20;
    const int depth = m_tableDepth;
    for (const CFdTableRow *row = table.rows; row; row = row->next) {
        if (table.autostyle)
            m_sizeStyle = level < 2 ? kSecLabel : kSubLabel;
        // Row start.
        QString border;
        if (table.border) {
            for (char side : {'t', 'l', 'b', 'r'})
                border += QStringLiteral("\\clbrdr%1\\brdrs\\brdrw10\\brdrcf%2 ")
                              .arg(QLatin1Char(side))
                              .arg(ColourIndex(kBorderColour));
        }
        const QString rowAlign = table.alignment == 1   ? QStringLiteral("\\trqr")
                                 : table.alignment == 2 ? QStringLiteral("\\trqc")
                                                        : QString();
        int left = indentLevel * m_indentStep - 108;
        if (table.configColIndents)
            left += colStart1;
        if (depth < 2)
            m_body += QStringLiteral("{\\trowd%1\\trgaph%2\\trleft%3").arg(rowAlign).arg(108).arg(left);
        else
            m_body += QStringLiteral("{\\nesttableprops\\trowd\\itap%1%2\\trgaph%3\\trleft%4")
                          .arg(depth)
                          .arg(rowAlign)
                          .arg(108)
                          .arg(left);
        Reassert(stack);
        // Column widths.
        const int columns = std::max(table.columnCount, row->CellCount());
        std::vector<int> widths(size_t(std::max(columns, 0)), 0);
        int autoCount = 0;
        int position = colStart1;
        bool leading = table.configColIndents != 0;
        for (int col = 0; col < columns; ++col) {
            const CFdColWidth given = col < int(table.widths.size()) ? table.widths[size_t(col)] : CFdColWidth{};
            int w = 800;
            if (leading && given.kind == 0) {
                if (col <= 2) {
                    w = std::max(0, OptPoints(o.colStarts[col + 1]) * 20 - position);
                    position += w;
                }
                widths[size_t(col)] = w;
                continue;
            }
            leading = false;
            switch (given.kind) {
            case 1: w = given.value; break;
            case 2: w = int(given.value / 1000.0 * EmTwips(m_emStyle)) + 216; break;
            case 3: w = given.value * m_tabWidth + 216; break;
            case 4: w = int(qint64(given.value) * (m_textWidth - left) / 100000); break;
            case 5: w = 0; ++autoCount; break;
            default: w = 800; break;
            }
            if (given.kind >= 1 && given.kind <= 4)
                w = std::max(w, 108);
            widths[size_t(col)] = w;
        }
        if (autoCount > 0) {
            int sum = 0;
            for (int w : widths)
                sum += w;
            const int each = std::max(108, (m_textWidth - sum - left) / autoCount);
            for (int col = 0; col < columns; ++col) {
                const CFdColWidth given = col < int(table.widths.size()) ? table.widths[size_t(col)] : CFdColWidth{};
                if (given.kind == 5)
                    widths[size_t(col)] = each;
            }
        }
        int edge = left;
        int col = 0;
        for (const CFdTableCell *cell = row->cells; cell; cell = cell->next) {
            for (int k = 0; k <= cell->spanned && col < columns; ++k, ++col)
                edge += widths[size_t(col)];
            edge = std::min(edge, m_textWidth);
            m_body += QStringLiteral("\\clvertalt\\cltxlrtb%1\\cellx%2 ").arg(border).arg(edge);
        }
        m_body += depth < 2 ? QStringLiteral("\\pard\\widctlpar\\intbl\\adjustright ")
                            : QStringLiteral("\\pard\\widctlpar\\intbl\\itap%1\\adjustright ").arg(depth);
        m_body += QStringLiteral("\\sb0\\sa0{");
        // Cells.
        int column = 0;
        for (const CFdTableCell *cell = row->cells; cell; cell = cell->next) {
            if (table.autostyle) {
                const int m = std::clamp(section->level, 1, 2);
                if (column == 0)
                    m_body += QStringLiteral("\\s%1 %2").arg(2 * m + 2).arg(m_styles[m == 1 ? kSecLabel : kSubLabel].rtf);
                else
                    m_body += QStringLiteral("\\s%1 %2").arg(2 * m + 3).arg(m_styles[m == 1 ? kSecData : kSubData].rtf);
            } else if (table.style >= 0 && table.style < 10 && !m_styles[table.style].rtf.isEmpty()) {
                m_body += m_styles[table.style].rtf;
            }
            int cellState = 0;   // 0 first, 1 paragraph, 2 nested table
            int cellIndent = 0;
            bool inBullet = false;
            for (const CFdDocItem *item = cell->items; item; item = item->next) {
                const int kind = item->Kind();
                if (kind == kFdDocBodyIndent) {
                    cellIndent = static_cast<const CFdBodyIndent *>(item)->bodyIndent;
                } else if (kind == kFdDocPara) {
                    if (cellState == 1)
                        m_body += QStringLiteral("\n\\par ");
                    else if (cellState == 2)
                        m_body += u'\n';
                    WriteParagraph(stack, *static_cast<const CFdPara *>(item), cellIndent, inBullet, true);
                    cellState = 1;
                } else if (kind == kFdDocTable) {
                    if (cellState == 1)
                        m_body += QStringLiteral("\n\\par ");
                    WriteTable(stack, section, *static_cast<const CFdTable *>(item), cellIndent);
                    cellState = 2;
                }
            }
            m_body += depth < 2 ? QStringLiteral("\\cell ") : QStringLiteral("\\nestcell ");
            column += 1 + cell->spanned;
            if (table.autostyle && column > 0)
                m_sizeStyle = level < 2 ? kSecData : kSubData;
        }
        if (depth < 2)
            m_body += QStringLiteral("} \\pard\\widctlpar\\intbl\\adjustright\\row }\n");
        else
            m_body += QStringLiteral("} \\pard\\widctlpar\\intbl\\itap%1\\adjustright\\nestrow }\n").arg(depth);
        m_sizeStyle = tableSize;
    }
    --m_tableDepth;
    m_sizeStyle = savedSize;
}

void CRptRtfWriter::WriteStyledLine(int &state, const QString &text, int style, char alignment, int spaceAfter)
{
    const Style *st = StyleAt(style);
    if (!st || style < 0)
        return;
    Separator(state, kRtfPara);
    m_body += QStringLiteral("\\pard \\q%1\\li0\\widctlpar\\adjustright%2").arg(QLatin1Char(alignment)).arg(st->rtf);
    m_body += spaceAfter > 0 ? QStringLiteral("\\sa%1 ").arg(spaceAfter) : QStringLiteral(" ");
    if (!text.isEmpty())
        m_body += Escape(text);
}

void CRptRtfWriter::WriteIndex(int &state)
{
    std::vector<std::pair<QString, QString>> entries;
    entries.reserve(m_indexList->Entries().size());
    for (const CRptIndexList::Entry &e : m_indexList->Entries())
        entries.emplace_back(e.text, e.pageText);
    WriteIndexField(state, m_indexList->title, entries);
}

void CRptRtfWriter::WriteIndexField(int &state, const QString &heading,
                                    const std::vector<std::pair<QString, QString>> &entries)
{
    // The entries as the program made them are the field's result until the
    // word processor fills it in from the \xe entries of the text.
    Separator(state, kRtfIndex);
    m_body += QStringLiteral("\\pagebb ");
    static const CRptSettings defaults;
    const CRptSettings &o = m_options ? *m_options : defaults;
    WriteStyledLine(state, heading, kIndexHdg, 'c', OptPoints(o.idxVGapHdg) * 20);
    m_body += QStringLiteral("{\\field\\flddirty\\fldedit{\\*\\fldinst INDEX}{\\fldrslt \n");
    for (const auto &[text, pages] : entries)
        WriteStyledLine(state, text + u' ' + pages, kIndexLine, 'l', 0);
    m_body += QStringLiteral("\\par}}\n");
}

void CRptRtfWriter::WriteTitlePage(int &state, const QStringList &lines)
{
    // The book's title, subtitle, author and publication styles; without
    // them the report's first two heading styles and its body style.
    const int title = m_haveBookStyles ? 10 : 0;
    const int subtitle = m_haveBookStyles ? 11 : 1;
    const int author = m_haveBookStyles ? 12 : kSecData;
    const int publication = m_haveBookStyles ? 13 : kSecData;
    auto line = [&](int k, int style) {
        if (k < lines.size() && !lines[k].isEmpty())
            WriteStyledLine(state, lines[k], style, 'c', 0);
    };
    auto empty = [&] {
        for (int k = 0; k < 2; ++k)
            WriteStyledLine(state, QString(), title, 'c', 0);
    };
    empty();
    line(0, title);
    line(1, subtitle);
    empty();
    line(2, author);
    line(3, author);
    empty();
    line(4, publication);
    line(5, publication);
}

void CRptRtfWriter::WriteContentsField(int &state, const CRptRtfBookPart &part)
{
    // The book's contents heading and line styles (a book always has them;
    // without them the report's first heading and body styles stand in).
    const int headingStyle = m_haveBookStyles ? 14 : 0;
    const int lineStyle = m_haveBookStyles ? 15 : kSecData;
    WriteStyledLine(state, part.heading, headingStyle, 'c', 0);
    WriteStyledLine(state, QString(), headingStyle, 'c', 0);
    state = kRtfNone;
    // The lines as the program numbered them are the field's result: a
    // dot-leader tab to the page number at the right edge of the text.
    m_body += QStringLiteral("\n\\par\\pard{\\field\\flddirty\\fldedit{\\*\\fldinst TOC}{\\fldrslt \n") +
              StyleAt(lineStyle)->rtf;
    for (const auto &[title, page] : part.lines) {
        WriteStyledLine(state, title, lineStyle, 'l', 0);
        m_body += QStringLiteral("\\tqr\\tldot\\tx%1\\tab %2\n")
                      .arg(unsigned(std::max(0, m_textWidth)))
                      .arg(Escape(page));
    }
    m_body += QStringLiteral("\\par\\pard}}\n");
    state = kRtfNone;
}

void CRptRtfWriter::WritePicture(int &state, const CRptPicItem &picture)
{
    if (picture.kind < 0 || picture.kind > 5 || !m_options)
        return;
    const RptPicOpts *opts = const_cast<CRptSettings *>(m_options)->GetPicOpts(picture.kind);
    CMediaObject *media = picture.GetMediaObject();
    if (!opts || !media || media->GetKind() != CMediaObject::KindPicture)
        return;
    // The picture at 300 pixels per inch within its size preset, as JPEG.
    media->AddLoadRef();
    QByteArray jpeg;
    int width = 0, height = 0;
    if (const QImage *image = media->GetImage(); image && !image->isNull()) {
        QImage area = *image;
        const QRect crop(picture.frame.left, picture.frame.top, picture.frame.right - picture.frame.left,
                         picture.frame.bottom - picture.frame.top);
        if (crop.isValid() && !crop.isEmpty())
            area = image->copy(crop);
        QSize size = area.size();
        const int maxW = opts->GetWidth() > 0 ? opts->GetWidth() * 300 / 1000 : 0;
        const int maxH = opts->GetHeight() > 0 ? opts->GetHeight() * 300 / 1000 : 0;
        if (maxW > 0 || maxH > 0)
            size.scale(maxW > 0 ? maxW : INT_MAX, maxH > 0 ? maxH : INT_MAX, Qt::KeepAspectRatio);
        const QImage scaled = area.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (scaled.save(&buffer, "JPEG", 90)) {
            width = scaled.width();
            height = scaled.height();
        } else {
            jpeg.clear();
        }
    }
    media->ReleaseLoad();
    if (jpeg.isEmpty())
        return;
    Separator(state, kRtfPicture);
    const int colStart1 = OptPoints(m_options->colStarts[0]) * 20;
    const QString row =
        QStringLiteral("\\pard{\\trowd\\trgaph%1\\trleft%2\\clvertalt\\cltxlrtb\\cellx%3").arg(108).arg(colStart1 - 108).arg(m_textWidth) +
        (m_tableDepth < 2 ? QStringLiteral("\\pard \\widctlpar\\intbl\\adjustright ")
                          : QStringLiteral("\\pard \\widctlpar\\intbl\\itap%1\\adjustright ").arg(m_tableDepth)) +
        QStringLiteral("\\sb0\\sa0{\\ql ");
    m_body += row + m_styles[kSubData].rtf +
              QStringLiteral("{\\*\\shppict {\\pict\\jpegblip\\brdrs\\picw%1\\pich%2\n").arg(width).arg(height);
    const QByteArray hex = jpeg.toHex().toUpper();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        m_body += QString::fromLatin1(hex.mid(i, 128)) + u'\n';
    m_body += QStringLiteral("}}\n\\cell } \\pard\\widctlpar\\intbl\\adjustright\\row }\n");
    m_body += row + m_styles[7].rtf + u' ' + Escape(picture.caption) +
              QStringLiteral("\\cell } \\pard\\widctlpar\\intbl\\adjustright\\row }\n") + m_styles[kSecData].rtf +
              QStringLiteral("\\par\\pard ");
}
