#include "report/document/newrptformatter.h"

#include "core/glyphfallback.h"
#include "core/utprogress.h"
#include "core/uterror.h"
#include "core/utformat.h"
#include "prefs/prefssinks.h"
#include "prefs/prefvalues.h"
#include "report/engine/newreport.h"
#include "model/dates/datedisplay.h"
#include "model/records/srcrec.h"
#include "report/engine/rptsection.h"
#include "report/engine/rptsrcarr.h"
#include "report/options/rptsettings.h"
#include "richtext/kwtwriters.h"
#include "richtext/richtext.h"

#include <QCache>
#include <QCollator>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include "model/records/mediaobject.h"

#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>

namespace {

float ThousandthsToDips(int v)
{
    return float(v) * 96.0f / 1000.0f;
}

CFdStyleFormat StyleFromFont(const LogFont &font, ColorRef colour)
{
    CFdStyleFormat s;
    s.face = font.lfFaceName.isEmpty() ? QStringLiteral("Arial") : font.lfFaceName;
    s.weight = font.lfWeight == 700 ? 700 : 400;
    s.italic = font.lfItalic != 0;
    s.underline = font.lfUnderline != 0;
    s.strike = font.lfStrikeOut != 0;
    s.points = float(std::abs(font.lfHeight));
    s.colour = colour;
    return s;
}

// Replaces the first occurrence (any case) of code in text.
void ReplaceFirst(QString &text, const QString &code, const QString &value)
{
    const int at = int(text.indexOf(code, 0, Qt::CaseInsensitive));
    if (at >= 0)
        text.replace(at, code.size(), value);
}

// One header or footer text laid out on the 96-dpi device.
std::unique_ptr<QTextLayout> BandLayout(QPaintDevice *device, const QString &text, const CFdStyleFormat &style)
{
    const QFont font = FdStyleFont(style, style.points * 96.0f / 72.0f);
    auto layout = std::make_unique<QTextLayout>(UtShowMissingGlyphs(text, font), font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    return layout;
}

}   // namespace

CNewRptFormatter::CNewRptFormatter() : m_device(1, 1, QImage::Format_ARGB32)
{
    // 96 dots per inch: text layouts then measure in DIPs.
    m_device.setDotsPerMeterX(3780);
    m_device.setDotsPerMeterY(3780);
}

struct CNewRptFormatter::PictureCache
{
    // Cost in kilobytes: 64 MB of bitmaps at most.
    QCache<QString, QImage> bitmaps{64 * 1024};

    static QString Key(const QString &file, const QRect &crop, int width, int height)
    {
        const QFileInfo info(file);
        return QStringLiteral("%1|%2|%3|%4,%5,%6,%7|%8x%9")
            .arg(file)
            .arg(info.size())
            .arg(info.lastModified().toMSecsSinceEpoch())
            .arg(crop.x())
            .arg(crop.y())
            .arg(crop.width())
            .arg(crop.height())
            .arg(width)
            .arg(height);
    }
};

CNewRptFormatter::~CNewRptFormatter() = default;

bool CNewRptFormatter::Prepare(const CRptSettings &options, const CPrintSettings &print)
{
    for (int i = 0; i < 10; ++i)
        m_styles[i] = StyleFromFont(options.fonts[i], options.fontColours[i]);
    for (int i = 0; i < 3; ++i) {
        m_headerStyles[i] = StyleFromFont(options.headerFonts[i], options.headerColours[i]);
        m_footerStyles[i] = StyleFromFont(options.footerFonts[i], options.footerColours[i]);
    }
    m_print = print;
    if (m_print.pageWidthPt <= 0 || m_print.pageHeightPt <= 0)
        m_print.InitPageMetrics();
    if (m_print.resolutionX < 1)
        return false;
    m_pageWidth = float(m_print.pageWidthPt * 96.0 / 72.0);
    m_pageHeight = float(m_print.pageHeightPt * 96.0 / 72.0);
    // The page is the printable area, so no unprintable border widens a margin.
    m_marginLeft = ThousandthsToDips(std::max(0, options.marginLeft));
    m_marginTop = ThousandthsToDips(std::max(0, options.marginTop));
    m_marginRight = ThousandthsToDips(std::max(0, options.marginRight));
    m_marginBottom = ThousandthsToDips(std::max(0, options.marginBottom));
    m_indentUnit = ThousandthsToDips(options.paraIndent);
    m_tabWidth = ThousandthsToDips(options.tabWidth);
    m_highlightRecLinks = options.highlightRecLinks;
    m_recordStart = options.recordStart;
    m_firstPageNumber = options.startingPageNo;
    // Today in the report's own date style (days since 30 December 1899).
    FormatDateForDisplay(m_dateText, double(QDate(1899, 12, 30).daysTo(QDate::currentDate())), options.dateFormat);
    for (int i = 0; i < 3; ++i) {
        m_headerTexts[i] = options.headerTexts[i];
        m_footerTexts[i] = options.footerTexts[i];
    }
    m_mirrorPages = options.mirrorPages;
    for (int kind = 0; kind < 6; ++kind) {
        const RptPicOpts &o = kind < 5 ? options.picOpts[kind] : options.sourcePicOpts;
        m_picPlacement[kind] = o.position;
        m_picMaxWidth[kind] = o.GetWidth() > 0 ? ThousandthsToDips(o.GetWidth()) : 0;
        m_picMaxHeight[kind] = o.GetHeight() > 0 ? ThousandthsToDips(o.GetHeight()) : 0;
    }
    for (int i = 0; i < 5; ++i) {
        m_picGaps[i] = ThousandthsToDips(std::max(0, options.picGaps.gaps[i]));
        m_sourcePicGaps[i] = ThousandthsToDips(std::max(0, options.sourcePicGaps.gaps[i]));
    }
    m_sourcePicEnlarge = options.sourcePicEnlarge;
    return true;
}

QMarginsF CNewRptFormatter::GetPageMargins(int page, bool *mirrored) const
{
    // Page index 0 carries the first printed number: with an odd first
    // number the odd indexes are the even printed pages.
    const bool mirror = m_mirrorPages && ((page + m_firstPageNumber) % 2 == 0);
    if (mirrored)
        *mirrored = mirror;
    if (mirror)
        return QMarginsF(m_marginRight, m_marginTop, m_marginLeft, m_marginBottom);
    return QMarginsF(m_marginLeft, m_marginTop, m_marginRight, m_marginBottom);
}

void CNewRptFormatter::MeasureHeaderFooter(const CRptSettings &options)
{
    auto bandText = [this](const CFdStyleFormat (&styles)[3]) {
        float h = 0;
        for (const CFdStyleFormat &s : styles) {
            const QFontMetricsF m(FdStyleFont(s, s.points * 96.0f / 72.0f), &m_device);
            h = std::max(h, float(m.height() + m.leading()));
        }
        return h;
    };
    const float headerText = bandText(m_headerStyles);
    const float footerText = bandText(m_footerStyles);
    m_headerLine = options.headerLine;
    m_footerLine = options.footerLine;
    m_headerRule = float(options.headerLineDepth) * 96.0f / 1440.0f / 5.0f;
    m_footerRule = float(options.footerLineDepth) * 96.0f / 1440.0f / 5.0f;
    const float headerRuleWidth = float(options.headerLineDepth) / 100.0f * 96.0f / 72.0f;
    const float footerRuleWidth = float(options.footerLineDepth) / 100.0f * 96.0f / 72.0f;
    m_headerBand = std::max(headerText + 2 * headerRuleWidth, ThousandthsToDips(options.minHeaderDepth));
    m_footerBand = std::max(footerText + 2 * footerRuleWidth, ThousandthsToDips(options.minFooterDepth));
    m_textWidth = m_pageWidth - m_marginLeft - m_marginRight;
    m_textHeight = m_pageHeight - m_marginTop - m_marginBottom - m_headerBand - m_footerBand;
    for (int i = 0; i < 4; ++i)
        m_colStarts[i] = ThousandthsToDips(options.colStarts[i]);
    m_colGap = ThousandthsToDips(options.colGap);
    for (int l = 0; l < 3; ++l) {
        const RptHdgStyle &h = options.hdgStyles[l];
        m_spaceBefore[l] = h.gapAbove * 96.0f / 72.0f;
        m_spaceAfter[l] = h.gapBelow * 96.0f / 72.0f;
        m_ruleThickness[l] = (h.lineDepth * 96.0f / 72.0f) / 100.0f;
        m_ruleAbove[l] = h.lineAbove ? m_ruleThickness[l] : 0;
        m_ruleBelow[l] = h.lineBelow ? m_ruleThickness[l] : 0;
        m_keepWith[l] = h.keepWith;
        m_headingColour[l] = options.colours[2].colour;
    }
    const CRptIndexList *list = m_report ? m_report->IndexList() : nullptr;
    m_idxVGapHdg = ThousandthsToDips(list ? list->vgapHeading : options.idxVGapHdg);
    m_idxHGapCols = ThousandthsToDips(list ? list->hgapColumns : options.idxHGapCols);
    m_idxMinColWidth = ThousandthsToDips(list ? list->minColumnWidth : options.idxMinColWidth);
}

QString CNewRptFormatter::ExpandGenerationCodes(const QString &text, const QString &date, const QString &title,
                                                const QString *chapter)
{
    QString out = text;
    ReplaceFirst(out, QStringLiteral("=Date()"), date);
    ReplaceFirst(out, QStringLiteral("=Title()"), title);
    if (chapter)
        ReplaceFirst(out, QStringLiteral("=Chapter()"), *chapter);
    return out;
}

void CNewRptFormatter::SetHeaderFooterTexts(const CRptSettings &options, const QString &title, const QString *chapter)
{
    for (int i = 0; i < 3; ++i) {
        m_headerTexts[i] = ExpandGenerationCodes(options.headerTexts[i], m_dateText, title, chapter);
        m_footerTexts[i] = ExpandGenerationCodes(options.footerTexts[i], m_dateText, title, chapter);
    }
}

QString CNewRptFormatter::PageNumberText(int page) const
{
    if (m_romanNumbers)
        return UtRomanNumerals(page + m_firstPageNumber, true);
    return QString::number(page + m_firstPageNumber);
}

QString CNewRptFormatter::ExpandPageCodes(const QString &text, int page) const
{
    QString out = text;
    if (m_report && out.contains(QLatin1String("=Record()"), Qt::CaseInsensitive)) {
        const int index = m_report->EntryIndexAtPage(page);
        ReplaceFirst(out, QStringLiteral("=Record()"),
                     index >= 0 ? m_report->EntryTitle(*m_report->Entry(index)) : QString());
    }
    ReplaceFirst(out, QStringLiteral("=Page()"), PageNumberText(page));
    return out;
}

void CNewRptFormatter::HeadingGeometry(int level, int *clampedLevel, int *style, float *ruleAbove, float *ruleBelow,
                                       float *spaceBefore, float *spaceAfter) const
{
    const int l = std::clamp(level, 0, 2);
    *clampedLevel = l;
    *style = l == 0 ? 0 : l == 1 ? 1 : 4;
    *ruleAbove = m_ruleAbove[l];
    *ruleBelow = m_ruleBelow[l];
    *spaceBefore = m_spaceBefore[l];
    *spaceAfter = m_spaceAfter[l];
}

int CNewRptFormatter::KeepWith(int level) const
{
    return m_keepWith[std::clamp(level, 0, 2)];
}

ColorRef CNewRptFormatter::HeadingColour(int level) const
{
    return m_headingColour[std::clamp(level, 0, 2)];
}

void CNewRptFormatter::LoadBookStyles(const LogFont *fonts, const unsigned *colours)
{
    for (int i = 0; i < 6; ++i)
        m_styles[10 + i] = StyleFromFont(fonts[i], ColorRef(colours[i]));
    m_haveBookStyles = true;
}

const CFdStyleFormat *CNewRptFormatter::Style(int index) const
{
    if (index >= 0 && index < 10)
        return &m_styles[index];
    if (index >= 10 && index < 16 && m_haveBookStyles)
        return &m_styles[index];
    return nullptr;
}

int CNewRptFormatter::DefaultHalfPoints() const
{
    const int twips = std::abs(Prefs::razFont.lfHeight);
    return twips > 0 ? twips / 10 : 20;
}

int CNewRptFormatter::SectionLevel(const CRptSection *section) const
{
    return section ? section->level : 0;
}

bool CNewRptFormatter::SideBoxEdges(const CRptSection *section, int page, float y, float height, float *limit,
                                    bool *crossesEdge) const
{
    *limit = m_textWidth;
    *crossesEdge = false;
    if (!section)
        return false;
    bool any = false;
    const float bottom = y + std::max(0.0f, height);
    for (const auto &p : section->pictures) {
        if (p->page != page || PicPlacement(p->kind) != 4)
            continue;
        const float boxTop = p->pictureRect.top() - p->topGap;
        const float boxBottom = std::max(p->pictureRect.bottom(), p->captionRect.bottom()) + p->bottomGap;
        const bool meets = height > 0 ? boxTop < bottom && boxBottom > y : boxTop <= y && boxBottom > y;
        if (meets) {
            any = true;
            *limit = std::min(*limit, float(p->pictureRect.left()) - p->leftGap);
        }
        // The right limit changes inside the band at a box edge.
        if (height > 0 && ((boxTop > y && boxTop < bottom) || (boxBottom > y && boxBottom < bottom)))
            *crossesEdge = true;
    }
    return any;
}

float CNewRptFormatter::RightLimit(const CFdFlowPos &flow, float height) const
{
    float limit = m_textWidth;
    bool crosses = false;
    SideBoxEdges(flow.pictureSection ? flow.pictureSection : m_pictureSection, flow.page, flow.y, height, &limit,
                 &crosses);
    return limit;
}

bool CNewRptFormatter::CollidesWithPicture(const CFdFlowPos &flow, float height) const
{
    float limit = m_textWidth;
    bool crosses = false;
    SideBoxEdges(flow.pictureSection ? flow.pictureSection : m_pictureSection, flow.page, flow.y, height, &limit,
                 &crosses);
    return crosses;
}

float CNewRptFormatter::EmSize(CFdStyleContext &style, int index)
{
    if (style.emStyle == index && style.emSize > 0)
        return style.emSize;
    const CFdStyleFormat &format = FdTextStyle(*this, index);
    const QFontMetricsF metrics(FdStyleFont(format, format.points * 96.0f / 72.0f * 5.0f), &m_device);
    const float digit = float((metrics.horizontalAdvance(QStringLiteral("23456789")) + 4) / 8.0);
    const float em = digit / 5.0f;
    if (em > 0) {
        style.emStyle = index;
        style.emSize = em;
    }
    return em;
}

bool CNewRptFormatter::Paginate(CNewReport &report, CFdStyleContext &style, CFdFlowPos &flow)
{
    m_report = &report;
    m_lastPage = flow.page;
    m_pictureSection = nullptr;
    try {
        PaginateEntries(report, style, flow);
    } catch (...) {
        return false;
    }
    return true;
}

void CNewRptFormatter::PaginateEntries(CNewReport &report, CFdStyleContext &style, CFdFlowPos &flow)
{
    const bool newPages = m_bookEntryRule >= 0 ? m_bookEntryRule == 1 : m_recordStart;
    auto newPageRule = [&] {
        if (newPages && flow.y > 0) {
            flow.page += 1;
            flow.y = 0;
        }
    };
    for (int i = 0; i < report.EntryCount(); ++i) {
        CNewRptEntry &entry = *report.Entry(i);
        if (entry.kind < CNewRptEntry::kSubject || entry.kind > CNewRptEntry::kBibliography)
            continue;
        try {
            if (entry.kind == CNewRptEntry::kIndex) {
                CRptIndexList *list = report.IndexList();
                if (!list) {
                    report.RemoveEntry(i--);
                    continue;
                }
                list->SetReportFirstPage(m_firstPageNumber);
                list->Clear();
                for (int k = 0; k < report.EntryCount(); ++k) {
                    const CNewRptEntry &e = *report.Entry(k);
                    // Whole-report parts (lists, plugin reports) carry index marks too.
                    if (e.kind != CNewRptEntry::kSubject && e.kind != CNewRptEntry::kSpecial)
                        continue;
                    for (CRptSection *s = e.Sections(); s; s = s->NextSibling())
                        s->CollectIndex(*list);
                }
                list->FlushAll();
                newPageRule();
                entry.firstPage = flow.page;
                entry.startPosition = flow.y;
                WriteIndexSection(report, style, flow, entry);
                continue;
            }
            if (entry.kind == CNewRptEntry::kBibliography) {
                const QList<CRecordNode *> sources = CollectBibliographySources(report);
                if (sources.isEmpty()) {
                    report.RemoveEntry(i--);
                    continue;
                }
                newPageRule();
                entry.firstPage = flow.page;
                entry.startPosition = flow.y;
                WriteBibliography(report, style, flow, entry, sources);
                continue;
            }
            if (entry.kind == CNewRptEntry::kSourcesList && !entry.Sections()) {
                report.RemoveEntry(i--);
                continue;
            }
            newPageRule();
            entry.firstPage = flow.page;
            entry.startPosition = flow.y;
            if (flow.pictureEndPage > flow.page || (flow.pictureEndPage == flow.page && flow.pictureEndY > flow.y)) {
                flow.page = flow.pictureEndPage;
                flow.y = flow.pictureEndY;
            }
            for (CRptSection *s = entry.Sections(); s; s = s->NextSibling()) {
                s->Layout(*this, style, flow);
                NotePage(flow.page);
            }
        } catch (int) {
            // The entries laid out so far keep their pages.
            return;
        }
    }
}

void CNewRptFormatter::WriteIndexSection(CNewReport &report, CFdStyleContext &style, CFdFlowPos &flow,
                                         CNewRptEntry &entry)
{
    CRptIndexList *list = report.IndexList();
    QString title = list ? list->title : QStringLiteral("Index");
    KwtEncode(title);
    entry.DeleteSections();
    CRptSection *section = entry.AppendSection(QStringLiteral("<align=c>") + title, nullptr);
    section->indexSection = 1;
    section->columnMode = 2;
    QString body;
    if (list) {
        for (const CRptIndexList::Entry &e : list->Entries()) {
            UtProgressStep();
            if (!body.isEmpty())
                body += u'\n';
            QString text = e.text;
            QString pages = e.pageText;
            body += QStringLiteral("<indent=1,-1>") + KwtEncode(text) + u' ' + KwtEncode(pages);
        }
    }
    section->body.text = body;
    section->ParseText(nullptr);
    section->Layout(*this, style, flow);
    NotePage(flow.page);
}

QList<CRecordNode *> CNewRptFormatter::CollectBibliographySources(const CNewReport &report)
{
    QList<CRecordNode *> sources;
    auto take = [&](const CRptSrcArr *list) {
        if (!list)
            return;
        for (const CRptSrcArrItem &item : list->Items())
            if (item.source && !sources.contains(item.source))
                sources.append(item.source);
    };
    take(report.SharedCitations());
    for (int i = 0; i < report.EntryCount(); ++i)
        if (report.Entry(i)->kind == CNewRptEntry::kSubject)
            take(report.Entry(i)->citations.get());
    return sources;
}

void CNewRptFormatter::WriteBibliography(CNewReport &report, CFdStyleContext &style, CFdFlowPos &flow,
                                         CNewRptEntry &entry, const QList<CRecordNode *> &sources)
{
    struct Sorted
    {
        QString text, key;
    };
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<Sorted> sorted;
    for (CRecordNode *record : sources) {
        UtProgressStep();
        auto *source = dynamic_cast<CSrcRec *>(record);
        if (!source)
            continue;
        Sorted item;
        source->GetBibliographyText(item.text, report.Language());
        item.key = item.text;
        StripKwtTags(item.key);
        auto at = std::find_if(sorted.begin(), sorted.end(),
                               [&](const Sorted &s) { return collator.compare(s.key, item.key) > 0; });
        sorted.insert(at, item);
    }
    QString title = report.Tr(QStringLiteral("Bibliography"));
    entry.DeleteSections();
    CRptSection *section = entry.AppendSection(KwtEncode(title), nullptr);
    QString body;
    QString previous;
    for (const Sorted &item : sorted) {
        if (item.text.isEmpty() || item.text == previous)
            continue;
        if (!body.isEmpty())
            body += u'\n';
        body += QStringLiteral("<indent=1,-1>") + item.text;
        previous = item.text;
    }
    section->body.text = body;
    section->body.links.SetMarkup(true);
    section->ParseText(nullptr);
    section->Layout(*this, style, flow);
    NotePage(flow.page);
}

void CNewRptFormatter::DrawPage(QPainter &painter, int page)
{
    if (m_drawing)
        return;
    m_drawing = true;
    m_painter = &painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    bool mirrored = false;
    const QMarginsF margins = GetPageMargins(page, &mirrored);
    const float left = float(margins.left());
    const float right = m_pageWidth - float(margins.right());
    // On mirrored pages the left and right parts change places.
    auto part = [mirrored](int i) { return mirrored ? 2 - i : i; };
    // Header: the texts at the top of the band, the rule below them.
    const bool header = m_drawBands && !(m_noFirstHeader && page == 0);
    float headerTextHeight = 0;
    for (int i = 0; i < 3 && header; ++i) {
        const QString text = ExpandPageCodes(m_headerTexts[part(i)], page);
        if (text.isEmpty())
            continue;
        const CFdStyleFormat &style = m_headerStyles[part(i)];
        auto layout = BandLayout(&m_device, text, style);
        const QTextLine line = layout->lineAt(0);
        const float width = float(line.naturalTextWidth());
        const float x = i == 0 ? left : i == 1 ? (left + right - width) / 2 : right - width;
        painter.setPen(ColorRefToQColor(style.colour));
        layout->draw(&painter, QPointF(x, m_marginTop));
        headerTextHeight = std::max(headerTextHeight, float(line.height()));
    }
    if (m_headerLine && header) {
        QPen pen(Qt::black);
        pen.setWidthF(std::max(0.1f, m_headerRule * 5.0f));
        painter.setPen(pen);
        const float y = m_marginTop + m_headerBand - m_headerRule * 5.0f;
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
    // Footer: the texts at the bottom of the band, the rule above them.
    const float footerBottom = m_pageHeight - m_marginBottom;
    for (int i = 0; i < 3 && m_drawBands; ++i) {
        const QString text = ExpandPageCodes(m_footerTexts[part(i)], page);
        if (text.isEmpty())
            continue;
        const CFdStyleFormat &style = m_footerStyles[part(i)];
        auto layout = BandLayout(&m_device, text, style);
        const QTextLine line = layout->lineAt(0);
        const float width = float(line.naturalTextWidth());
        const float x = i == 0 ? left : i == 1 ? (left + right - width) / 2 : right - width;
        painter.setPen(ColorRefToQColor(style.colour));
        layout->draw(&painter, QPointF(x, footerBottom - float(line.height())));
    }
    if (m_footerLine && m_drawBands) {
        QPen pen(Qt::black);
        pen.setWidthF(std::max(0.1f, m_footerRule * 5.0f));
        painter.setPen(pen);
        const float y = footerBottom - m_footerBand + m_footerRule * 5.0f;
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
    // The text area.
    painter.translate(left, TextTop());
    painter.setPen(Qt::black);
    if (m_report) {
        for (int i = 0; i < m_report->EntryCount(); ++i) {
            CNewRptEntry &entry = *m_report->Entry(i);
            if (entry.firstPage < 0 || entry.firstPage > page)
                continue;
            for (CRptSection *s = entry.Sections(); s; s = s->NextSibling())
                s->Draw(*this, page);
        }
    }
    painter.restore();
    m_painter = nullptr;
    m_drawing = false;
}

// ---- picture bitmaps ----

namespace {

CRptFormatterSink g_noRptFormatterSink;
CRptFormatterSink *g_rptFormatterSink = &g_noRptFormatterSink;   // not owned

}   // namespace

void SetRptFormatterSink(CRptFormatterSink *sink)
{
    g_rptFormatterSink = sink ? sink : &g_noRptFormatterSink;
}

CRptFormatterSink &GetRptFormatterSink()
{
    return *g_rptFormatterSink;
}

void CNewRptFormatter::PassOnNotice()
{
    if (!m_imageNotice)
        return;
    m_imageNotice = false;
    g_rptFormatterSink->ShowNotice(5);
}

void CNewRptFormatter::ReleasePictureBitmaps()
{
    if (m_pictureCache)
        m_pictureCache->bitmaps.clear();
    if (!m_report)
        return;
    for (int i = 0; i < m_report->EntryCount(); ++i)
        for (CRptSection *s = m_report->Entry(i)->Sections(); s; s = s->NextSibling())
            s->ReleaseBitmaps();
}

void CNewRptFormatter::SwapPageState(bool toSpare, int dpi)
{
    m_spareTarget = toSpare;
    m_spareDpi = toSpare ? dpi : 0;
}

int CNewRptFormatter::PictureDpi(bool forPrinting) const
{
    int dpi = forPrinting && m_spareDpi > 0 ? m_spareDpi : std::max(1, m_print.resolutionX);
    // The picture-resolution cap; for printing only with "Use Max Image DPI
    // On Print".
    if (Prefs::dgmRptPicDpi > 0 && (!forPrinting || Prefs::useMaxImageDpiOnPrint))
        dpi = std::min(dpi, Prefs::dgmRptPicDpi);
    return dpi;
}

bool CNewRptFormatter::CreateImageBitmap(const QRect &crop, const QString &file, int targetWidth,
                                         int targetHeight, int minDivisor, QImage &out, bool *outOfMemory)
{
    out = QImage();
    if (outOfMemory)
        *outOfMemory = false;
    QImageReader reader(file);
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    if (!reader.canRead() || !full.isValid() || full.isEmpty())
        return false;
    QRect source(QPoint(0, 0), full);
    if (!crop.isEmpty()) {
        const QRect clamped = crop.intersected(source);
        if (clamped.isEmpty())
            return false;
        source = clamped;
        reader.setClipRect(source);
    }
    int divisor = 1;
    if (targetWidth > 0 || targetHeight > 0) {
        // The power of two that brings the width nearest the target.
        auto distance = [&](int d) {
            return targetWidth > 0 ? std::abs(source.width() / d - targetWidth)
                                   : std::abs(source.height() / d - targetHeight);
        };
        while (distance(divisor * 2) < distance(divisor) && source.width() / (divisor * 2) > 0 &&
               source.height() / (divisor * 2) > 0)
            divisor *= 2;
    }
    divisor = std::max(divisor, std::max(1, minDivisor));
    if (g_rptFormatterSink->DecidesBitmapMemory() && g_rptFormatterSink->BitmapRunsOutOfMemory(divisor)) {
        if (outOfMemory)
            *outOfMemory = true;
        return false;
    }
    if (divisor >= 2)
        reader.setScaledSize(QSize(std::max(1, source.width() / divisor), std::max(1, source.height() / divisor)));
    QImage image = reader.read();
    if (image.isNull()) {
        // A readable header whose pixels cannot be held: memory.
        if (outOfMemory)
            *outOfMemory = reader.error() != QImageReader::FileNotFoundError &&
                           reader.error() != QImageReader::UnsupportedFormatError;
        return false;
    }
    out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) {
        if (outOfMemory)
            *outOfMemory = true;
        return false;
    }
    return true;
}

bool CNewRptFormatter::CreatePictureBitmap(const CRptPicItem &picture, bool forPrinting, QImage &out)
{
    out = QImage();
    CMediaObject *media = picture.GetMediaObject();
    if (!media || picture.page < 0)
        return false;
    const int dpi = PictureDpi(forPrinting);
    const QString file = media->GetFilePath();
    const QRect crop = picture.frame.IsEmpty()
                           ? QRect()
                           : QRect(QPoint(picture.frame.left, picture.frame.top),
                                   QPoint(picture.frame.right - 1, picture.frame.bottom - 1));
    const int width = int(std::lround(picture.pictureRect.width() * dpi / 96.0));
    const int height = int(std::lround(picture.pictureRect.height() * dpi / 96.0));
    bool outOfMemory = false;
    // A sink of tests that decides memory failures decides per reading: nothing is kept then.
    const bool keep = !g_rptFormatterSink->DecidesBitmapMemory();
    QString key;
    if (keep) {
        if (!m_pictureCache)
            m_pictureCache = std::make_unique<PictureCache>();
        key = PictureCache::Key(file, crop, width, height);
        if (const QImage *kept = m_pictureCache->bitmaps.object(key)) {
            out = *kept;
            return true;
        }
    }
    if (CreateImageBitmap(crop, file, width, height, 1, out, &outOfMemory)) {
        if (keep)
            m_pictureCache->bitmaps.insert(key, new QImage(out), qMax<qsizetype>(1, out.sizeInBytes() / 1024));
        return true;
    }
    bool released = false;
    if (outOfMemory) {
        if (m_pictureCache)
            m_pictureCache->bitmaps.clear();
        g_rptFormatterSink->FreeDrawingResources();
        released = true;
        for (int divisor = 1; dpi / divisor >= 35 || divisor == 1; divisor *= 2) {
            if (Prefs::traceLevel > 0)
                GetPrefsTraceSink().WriteTrace(QStringLiteral("S3_CreateBitmap - Image error (E_OUTOFMEMORY).  DPI=%1.  MinDiv=%2")
                                 .arg(dpi)
                                 .arg(divisor));
            if (forPrinting && dpi / divisor < 150)
                m_reducedPicRes = true;
            if (CreateImageBitmap(crop, file, width, height, divisor, out, &outOfMemory))
                return true;
            if (!outOfMemory)
                break;
        }
    }
    if (Prefs::traceLevel > 0) {
        QString extra;
        if (released)
            extra += QStringLiteral(" (released-mem)");
        if (outOfMemory)
            extra += QStringLiteral(" [E_OUTOFMEMORY]");
        extra += QStringLiteral(" DPI=%1x%2.").arg(dpi).arg(dpi);
        GetPrefsTraceSink().WriteTrace(QStringLiteral("Image error (hr=%1).%2 File = \"%3\"")
                         .arg(outOfMemory ? QStringLiteral("8007000e") : QStringLiteral("80004005"), extra, file));
    }
    m_imageNotice = true;
    return false;
}
