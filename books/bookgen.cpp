#include "books/bookgen.h"

#include "books/bookmodel.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "core/utformat.h"
#include "core/utprogress.h"
#include "document/fdlayout.h"
#include "model/facts/templatestring.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "report/document/newrptformatter.h"
#include "report/document/rptdrawcontext.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/engine/rptsrcarr.h"
#include "report/writers/rptrtfwriter.h"
#include "report/writers/rpttextwriter.h"
#include "richtext/kwtwriters.h"

#include <QCollator>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace {

QString Escaped(QString text)
{
    return KwtEncode(text);
}

// The level of an item's heading: 1 and 2 for Heading Levels 2 and 3, 0
// for a chapter and Heading Level 1.
int HeadingLevel(int headingFormat)
{
    return headingFormat == BookHeading::Level2 ? 1 : headingFormat == BookHeading::Level3 ? 2 : 0;
}

// The book content kinds: one special entry written from the book item.
class CBookPartReport : public CNewReport
{
public:
    enum Kind { kTitle = 0, kToc = 1, kIndex = 2, kChart = 3, kText = 4, kBlank = 5, kBibliog = 6 };

    CBookPartReport(CQkBookItem *item, int kind, const QString &name)
        : CNewReport(-2, name, 0, item), m_item(item), m_kind(kind)
    {
        options.Load(QString());   // the defaults; the book's groups are copied over them
    }

    void AddAutomaticEntries() override
    {
        // The special entry of the last generation is kept by the report.
        for (int i = 0; i < EntryCount(); ++i)
            if (Entry(i)->kind == CNewRptEntry::kSpecial || Entry(i)->kind == CNewRptEntry::kBibliography)
                return;
        if (m_kind == kBibliog)
            AppendEntry(new CNewRptEntry(CNewRptEntry::kBibliography));
        else
            AddSpecialEntry(0, false);
    }

    bool WriteEntry(CNewRptEntry &entry) override
    {
        switch (m_kind) {
        case kTitle: {
            const QStringList blocks = BookTitleBlocks(m_item->titleLines);
            for (const QString &block : blocks) {
                CRptSection *s = entry.AppendSection(QString(), nullptr);
                s->body.text = block;
            }
            break;
        }
        case kToc: {
            CRptSection *s = entry.AppendSection(QStringLiteral("<align=c><style=\"book_toc_hdg\">") +
                                                     Escaped(m_item->heading) + QStringLiteral("</style>"),
                                                 nullptr);
            QString body;
            for (int i = 0; i < tocLines.size(); ++i) {
                if (i > 0)
                    body += u'\n';
                body += QStringLiteral("<tocline>");
                if (i == 0)
                    body += QStringLiteral("<style=\"book_toc_line\">");
                body += Escaped(tocLines[i].first) + QStringLiteral("<dotfill>") + QString::number(tocLines[i].second);
            }
            if (!tocLines.isEmpty())
                body += QStringLiteral("</style>");
            s->body.text = body;
            break;
        }
        case kText: {
            CRptSection *s = entry.AppendSection(
                m_item->headingFormat == BookHeading::None ? QString() : Escaped(m_item->heading), nullptr);
            s->level = HeadingLevel(m_item->headingFormat);
            s->body.text = m_item->text;
            s->body.links = m_item->links;
            s->body.links.SetMarkup(true);
            break;
        }
        case kIndex: {
            CRptSection *s = entry.AppendSection(QStringLiteral("<align=c>") + Escaped(m_item->heading), nullptr);
            s->columnMode = 2;
            QString body;
            for (const QString &line : indexLines) {
                if (!body.isEmpty())
                    body += u'\n';
                const qsizetype tab = line.indexOf(u'\t');
                body += QStringLiteral("<indent=1,-1>") + Escaped(line.left(tab)) + u' ' + Escaped(line.mid(tab + 1));
            }
            s->body.text = body;
            break;
        }
        case kChart: {
            // The heading above the first chart page; the pictures are drawn
            // below it (CBookDocument::DrawPage).
            if (m_item->headingFormat != BookHeading::None) {
                CRptSection *s = entry.AppendSection(Escaped(m_item->heading), nullptr);
                s->level = HeadingLevel(m_item->headingFormat);
            }
            break;
        }
        case kBlank:
        default:
            break;
        }
        return true;
    }

    bool Paginate(CFdStyleContext &style, CFdFlowPos &position) override
    {
        const bool ok = CNewReport::Paginate(style, position);
        if (ok && m_kind == kTitle)
            SpreadTitleBlocks();
        return ok;
    }

    // A one-page title page spreads its blocks down the page: block k of n
    // has its middle at k/(n+1) of the text height, none lower than the top
    // of the block below it.
    void SpreadTitleBlocks()
    {
        if (EntryCount() == 0 || !Paginator())
            return;
        std::vector<CRptSection *> blocks;
        for (CRptSection *s = Entry(0)->Sections(); s; s = s->NextSibling()) {
            if (s->page != 0)
                return;   // more than one page: left as laid out
            blocks.push_back(s);
        }
        const float h = Paginator()->TextHeight();
        const int n = int(blocks.size());
        float floor = h;
        for (int k = n; k >= 1; --k) {
            CRptSection *s = blocks[size_t(k - 1)];
            const float height = s->BodyHeight(h);
            float top = float(k) * h / float(n + 1) - height / 2;
            if (top + height > floor)
                top = floor - height;
            if (top < 0)
                break;
            s->OffsetBody(top);
            s->y = top;
            floor = top;
        }
    }

    // The running head's "=Title()": the book's name.
    QString GetTitle() const override { return m_item->Book() ? m_item->Book()->Name() : CNewReport::GetTitle(); }

    QList<QPair<QString, int>> tocLines;
    QStringList indexLines;

private:
    CQkBookItem *m_item;
    int m_kind;
};

// The book's options that every item's report takes: styles, sources, page
// layout with headers and footers, index and privacy.
void ApplyBookOptions(const CQkBook &book, CNewReport &report, bool withIndex)
{
    for (int group : {11, 5, 7, 9, 8})
        report.options.CopyGroups(book.options, group, true);
    // The book's pages turn with its printer, not with the orientation
    // option (which Book Settings greys).
    report.options.landscape = book.print.orientation == 2;
    report.options.idxEnabled = withIndex;
    report.options.includeBibliography = false;
}

void FrontMatterOptions(CNewReport &report, bool keepFooter)
{
    for (int i = 0; i < 3; ++i) {
        report.options.headerTexts[i].clear();
        if (!keepFooter)
            report.options.footerTexts[i].clear();
    }
    report.options.headerLine = false;
    if (!keepFooter)
        report.options.footerLine = false;
}

bool IsChapter(const CQkBookItem &item)
{
    return item.headingFormat == BookHeading::Chapter || item.Kind() == BookItemKind::Index ||
           item.Kind() == BookItemKind::Bibliography;
}

// The first of these starts the body of the book, on an odd page.
bool StartsBody(const CQkBookItem &item)
{
    const int kind = item.Kind();
    return item.headingFormat == BookHeading::Chapter && kind != BookItemKind::Title &&
           kind != BookItemKind::Contents && kind != BookItemKind::Index && kind != BookItemKind::Bibliography;
}

// Reports and free text: their text runs on over pages, they cite sources
// and may go on on the page of the item before.
bool FlowsOnPages(int kind)
{
    return kind == BookItemKind::Report || kind == BookItemKind::FreeText;
}

// The heading a report item's subject entries take: the item's heading,
// its expressions expanded for the entry's record (a How Related item's for
// its two persons), with the chapter number.
std::function<QString(CRecordNode *)> EntryHeadingFunction(const CQkBookItem &item)
{
    const QString heading = item.heading;
    const QString forFirst = item.ExpandText(heading);
    const bool perRecord = item.reportType != CQkBookItem::kHowRelatedReportType &&
                           (heading.contains(u'%') || heading.contains(u'='));
    const int chapter = item.Book() && item.Book()->numberChapters ? item.ChapterNumber() : 0;
    return [heading, forFirst, perRecord, chapter](CRecordNode *record) {
        const QString text = perRecord && record ? CTemplateString(heading).Expand(record) : forFirst;
        return chapter > 0 ? QStringLiteral("%1.  %2").arg(chapter).arg(text) : text;
    };
}

}   // namespace

QStringList BookTitleBlocks(const QString lines[6])
{
    QStringList blocks;
    auto line = [](QString &out, const QString &text, const char *style) {
        if (text.isEmpty())
            return;
        if (!out.isEmpty())
            out += u'\n';
        out += QStringLiteral("<align=c><style=\"%1\">").arg(QLatin1String(style)) + Escaped(text) +
               QStringLiteral("</style>");
    };
    QString first;
    line(first, lines[0], "book_title");
    line(first, lines[1], "book_subtitle");
    QString authors;
    line(authors, lines[2], "book_author");
    line(authors, lines[3], "book_author");
    QString publication;
    line(publication, lines[4], "book_publication");
    line(publication, lines[5], "book_publication");
    for (const QString &b : {first, authors, publication})
        if (!b.isEmpty())
            blocks.append(b);
    return blocks;
}

int BookChartDpi()
{
    // Print resolution, or the report pictures' resolution when that is
    // set lower; never below the chooser's pictures.
    constexpr int kPrint = 300;
    return Prefs::dgmRptPicDpi > 0 ? std::clamp(Prefs::dgmRptPicDpi, 150, kPrint) : kPrint;
}

QSize BookChartPixels(const CQkBook &book, int dpi)
{
    int width = book.print.paperWidth > 0 ? book.print.paperWidth : 2100;     // tenths of a millimetre
    int length = book.print.paperLength > 0 ? book.print.paperLength : 2970;
    // The paper as the book's printer turns it.
    if ((book.print.orientation == 2) != (width > length))
        std::swap(width, length);
    // The text area: the margins and the running heads' least depths off.
    const double inchW = width / 254.0 - (book.options.marginLeft + book.options.marginRight) / 1000.0;
    const double inchH = length / 254.0 - (book.options.marginTop + book.options.marginBottom +
                                           book.options.minHeaderDepth + book.options.minFooterDepth) /
                                              1000.0;
    return QSize(std::max(16, int(inchW * dpi)), std::max(16, int(inchH * dpi)));
}

CBookDocument::CBookDocument() = default;

CBookDocument::~CBookDocument()
{
    Clear();
}

void CBookDocument::Clear()
{
    m_pages.clear();
    m_parts.clear();
    m_indexLines.clear();
    m_contentsLines.clear();
    m_firstBodyPage = -1;
}

bool CBookDocument::Generate(CQkBook &book, CUtProgressSink *progress, QString *error, bool fullRebuild)
{
    Clear();
    m_cancelled = false;
    m_title = book.Name();
    // The book's six text styles, for the RTF.
    for (int i = 0; i < 6; ++i) {
        m_styleFonts[i] = book.styleFonts[i];
        m_styleColours[i] = book.styleColours[i];
    }
    CUtProgressScope scope(progress);
    if (progress)
        progress->SetTotal(book.CountItems(true) + 3);
    // The chart pictures' folder: emptied by a full rebuild.
    const QString tempFolder = book.TempFolder();
    if (book.FindItemOfKind(BookItemKind::Chart)) {
        QDir temp(tempFolder);
        if (!temp.exists())
            QDir().mkpath(tempFolder);
        else if (fullRebuild)
            for (const QString &name : temp.entryList(QDir::Files))
                temp.remove(name);
    }
    const bool hasIndex = book.FindItemOfKind(BookItemKind::Index) != nullptr;
    const bool hasBibliography = book.FindItemOfKind(BookItemKind::Bibliography) != nullptr;
    CPrintSettings print = book.print;
    if (print.resolutionX < 1 || print.paperLength <= 0)
        print.SetPaper(2970, 2100, print.orientation == 2 ? 2 : 1);

    std::unique_ptr<CRptSrcArr> citations;
    QHash<QString, QStringList> index;   // entry text -> page texts
    CBookPartReport *tocReport = nullptr;
    CBookPartReport *indexReport = nullptr;
    CBookPartReport *bibliogReport = nullptr;

    auto makePart = [&](CQkBookItem *item) -> std::unique_ptr<CNewReport> {
        QString err;
        switch (item->Kind()) {
        case BookItemKind::Title:
            return std::make_unique<CBookPartReport>(item, CBookPartReport::kTitle, QStringLiteral("Title Page"));
        case BookItemKind::Contents:
            return std::make_unique<CBookPartReport>(item, CBookPartReport::kToc, QStringLiteral("Table of Contents"));
        case BookItemKind::FreeText:
            return std::make_unique<CBookPartReport>(item, CBookPartReport::kText, QStringLiteral("Free Text"));
        case BookItemKind::BlankPages:
            return std::make_unique<CBookPartReport>(item, CBookPartReport::kBlank, QStringLiteral("Blank Pages"));
        case BookItemKind::Chart:
            return std::make_unique<CBookPartReport>(item, CBookPartReport::kChart, QStringLiteral("Chart"));
        case BookItemKind::Index:
            return std::make_unique<CBookPartReport>(item, CBookPartReport::kIndex, QStringLiteral("Index"));
        case BookItemKind::Bibliography:
            return std::make_unique<CBookPartReport>(item, CBookPartReport::kBibliog, QStringLiteral("Bibliography"));
        case BookItemKind::Report: {
            std::unique_ptr<CNewReport> r(OpenReport(item->reportName, item->location, err, 0, item->parameter, item));
            if (!r) {
                if (error && error->isEmpty())
                    *error = err;
                return nullptr;
            }
            // The item's own options, when it has its file.
            if (!item->fileName.isEmpty() && QFile::exists(book.Folder() + u'/' + item->fileName))
                r->options.Load(book.Folder() + u'/' + item->fileName);
            if (r->recordKind >= 0)
                r->SetSubjectsFromIds(item->subjectIds, r->recordKind);
            else if (r->GetPlugin())
                // A plugin report about no records writes the whole report.
                r->AddSpecialEntry(0, true);
            r->bookItemHeading = item->heading;
            return r;
        }
        default:
            return nullptr;
        }
    };

    // Generates one part at its place: its first number, whether it is front
    // matter and the depth of its first page already used.
    auto generate = [&](Part &part) -> bool {
        CNewReport &r = *part.report;
        const bool front = part.front;
        const int kind = part.item->Kind();
        ApplyBookOptions(book, r, hasIndex && !front);
        // Front matter: no running heads; the title page has no footer
        // either, the contents pages are numbered in roman numerals.
        if (front)
            FrontMatterOptions(r, kind != BookItemKind::Title);
        r.options.startingPageNo = std::max(1, part.number);
        if (kind == BookItemKind::Title) {
            r.options.headerLine = false;
            r.options.footerLine = false;
        }
        auto *paginator = new CNewRptFormatter;
        paginator->SetRomanPageNumbers(front);
        // The first page of the title page, the contents, the index and the
        // bibliography has no header (a chapter's keeps it).
        paginator->SetNoHeaderOnFirstPage(kind == BookItemKind::Title || kind == BookItemKind::Contents ||
                                          kind == BookItemKind::Index || kind == BookItemKind::Bibliography);
        paginator->LoadBookStyles(book.styleFonts, book.styleColours);
        // The entries of a report or free text start new pages unless the
        // item goes on on the same page; the book's own parts run on.
        paginator->SetBookEntryRule(FlowsOnPages(kind) && part.item->startOn != 2);
        r.SetPaginator(paginator, true);
        r.bookChapterText = part.chapterText;
        CRptGenerateArgs args;
        if (hasBibliography && citations)
            args.sharedCitations = citations.get();
        args.noOwnIndex = true;
        // Only reports and free text cite sources; the book's own pages
        // (title, contents, charts, index, bibliography) list none.
        args.noSourcesList = !FlowsOnPages(kind);
        args.firstPageUsed = part.startY;
        if (!r.Generate(args, &print, false))
            return false;
        part.generated = true;
        int firstPage = -1;
        float firstY = 0;
        r.GetFirstEntryPosition(firstPage, firstY);
        part.firstReportPage = std::max(0, firstPage);
        part.pages = std::max(0, r.PageCount());
        if (kind == BookItemKind::BlankPages)
            part.pages = std::clamp(part.item->pageCount, 1, 9999);
        if (kind == BookItemKind::Chart)
            part.pages = int(part.item->ChartPages().size());
        if (part.pages == 0 && kind != BookItemKind::Bibliography)
            part.pages = 1;
        // What may follow on its last page: the title page, the blank pages
        // and the chart pages fill theirs.
        part.endY = 0;
        const bool fills = kind == BookItemKind::Title || kind == BookItemKind::BlankPages ||
                           kind == BookItemKind::Chart;
        if (!fills && r.PageCount() > 0 && r.EndPage() == part.firstReportPage + part.pages - 1 && r.EndY() > 0)
            part.endY = r.EndY();
        if (r.Paginator())
            m_pageSize = QSizeF(r.Paginator()->PageWidth(), r.Paginator()->PageHeight());
        return true;
    };

    try {
        const QList<CQkBookItem *> live = book.LiveItems();
        // A chapter item starts the body of the book (on an odd page).
        bool hasChapter = false;
        for (const CQkBookItem *item : live)
            hasChapter = hasChapter || StartsBody(*item);
        // Parts in book order.
        const CQkBookItem *chapter = nullptr;
        for (CQkBookItem *item : live) {
            Part part;
            part.snapshot = std::make_unique<CQkBookItem>(*item);
            // The heading as the book shows it: a chapter takes its number
            // here (the snapshot is not in the book's list to count it).
            // A report item's heading may hold expressions about its first subject.
            part.snapshot->heading = item->NumberedHeading(item->ExpandText(item->heading));
            part.item = part.snapshot.get();
            part.source = item;
            // The running heads' chapter: the short heading (else the
            // heading) of the item's chapter, the nearest chapter, index or
            // bibliography at or before it; the item's own without one.
            if (IsChapter(*item))
                chapter = item;
            const CQkBookItem *heads = chapter ? chapter : item;
            part.chapterText = heads->NumberedHeading(
                heads->ExpandText(heads->shortHeading.isEmpty() ? heads->heading : heads->shortHeading));
            part.report = makePart(part.item);
            if (!part.report)
                continue;   // a report whose definition is gone is left out
            if (item->Kind() == BookItemKind::Report)
                part.report->bookEntryHeading = EntryHeadingFunction(*item);
            if (item->Kind() == BookItemKind::Contents)
                tocReport = static_cast<CBookPartReport *>(part.report.get());
            else if (item->Kind() == BookItemKind::Index)
                indexReport = static_cast<CBookPartReport *>(part.report.get());
            else if (item->Kind() == BookItemKind::Bibliography)
                bibliogReport = static_cast<CBookPartReport *>(part.report.get());
            m_parts.push_back(std::move(part));
        }
        if (hasBibliography && bibliogReport) {
            bibliogReport->options.CopyGroups(book.options, 5, true);
            citations = bibliogReport->NewCitationList();
        }

        // The contents lines of the parts where they now are.
        auto contentsLines = [&] {
            QList<QPair<QString, int>> lines;
            for (const Part &p : m_parts)
                if (p.item->Kind() != BookItemKind::Contents && p.item->Kind() != BookItemKind::Title &&
                    IsChapter(*p.item) && p.pages > 0)
                    lines.append({p.item->heading, std::max(0, p.firstBookPage - std::max(0, m_firstBodyPage)) + 1});
            return lines;
        };
        // The first layout of the contents has placeholder numbers, for its
        // page count.
        if (tocReport) {
            for (const Part &p : m_parts)
                if (p.item->Kind() != BookItemKind::Contents && p.item->Kind() != BookItemKind::Title &&
                    IsChapter(*p.item))
                    tocReport->tocLines.append({p.item->heading, 999});
        }
        // Lays the parts out in order from the top of page 0, each starting
        // as its item says: a new page, an odd page or on the page of the
        // part before; the first chapter on an odd page, where the numbered
        // body begins. A part is generated again when it is new, when it
        // waits for the numbers of the others (the contents, the
        // bibliography and the index) or when the depth it starts at
        // changed; a part that only moved is numbered afresh. The index
        // terms are collected from the reports before the index.
        auto layout = [&](bool all) -> bool {
            int page = 0;
            float used = 0;   // depth of `page` the parts so far used
            bool chapterMet = false;
            bool indexMet = false;
            int bodyStart = -1;
            index.clear();
            for (Part &p : m_parts) {
                UtProgressStep();
                const int kind = p.item->Kind();
                int rule = p.item->StartOnAllowed(p.item->startOn) ? p.item->startOn : 0;
                bool firstChapter = false;
                if (!chapterMet && StartsBody(*p.item)) {
                    chapterMet = firstChapter = true;
                    rule = 1;
                }
                if (rule != 2 && used > 0) {
                    ++page;
                    used = 0;
                }
                if (rule == 1 && page % 2 == 1)
                    ++page;
                if (firstChapter)
                    bodyStart = page;
                const bool front =
                    hasChapter ? !chapterMet : (kind == BookItemKind::Title || kind == BookItemKind::Contents);
                if (!front && bodyStart < 0)
                    bodyStart = page;
                const int number = front ? page + 1 : page - bodyStart + 1;
                p.startRule = rule == 2 && used <= 0 ? 0 : rule;
                const bool waits = kind == BookItemKind::Contents || kind == BookItemKind::Index ||
                                   kind == BookItemKind::Bibliography;
                const bool again = all || waits || !p.generated || p.startY != used || p.front != front;
                p.startY = used;
                p.front = front;
                p.basePage = page;
                if (again || !p.report->Paginator()) {
                    p.number = number;
                    if (!generate(p))
                        return false;
                    if (all && kind == BookItemKind::Chart)
                        MakeChartImages(book, p, fullRebuild);
                } else if (p.number != number) {
                    p.number = number;
                    p.report->options.startingPageNo = std::max(1, number);
                    p.report->Paginator()->SetFirstPageNumber(std::max(1, number));
                }
                p.firstBookPage = p.basePage + p.firstReportPage;
                if (hasIndex && !indexMet && kind == BookItemKind::Report) {
                    CRptIndexList list;
                    list.SetReportFirstPage(p.number);
                    for (int k = 0; k < p.report->EntryCount(); ++k) {
                        const CNewRptEntry &e = *p.report->Entry(k);
                        if (e.kind != CNewRptEntry::kSubject && e.kind != CNewRptEntry::kSpecial)
                            continue;
                        for (CRptSection *s = e.Sections(); s; s = s->NextSibling())
                            s->CollectIndex(list);
                    }
                    list.FlushAll();
                    for (const CRptIndexList::Entry &e : list.Entries()) {
                        QStringList &pages = index[e.text];
                        if (!e.pageText.isEmpty())
                            pages.append(e.pageText);
                    }
                }
                // Later items add no index terms.
                if (kind == BookItemKind::Index)
                    indexMet = true;
                if (p.pages > 0) {
                    const int last = p.firstBookPage + p.pages - 1;
                    page = p.endY > 0 ? last : last + 1;
                    used = p.endY;
                }
            }
            m_firstBodyPage = bodyStart;
            return true;
        };
        // In the order of the locale's collation, case aside ("Łódź" with
        // the L's, not after "Zürich"), as a report's own index is.
        auto indexLines = [&] {
            QStringList texts = index.keys();
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::sort(texts.begin(), texts.end(), [&collator](const QString &a, const QString &b) {
                const int order = collator.compare(a, b);
                return order != 0 ? order < 0 : a < b;
            });
            QStringList lines;
            for (const QString &text : texts)
                lines.append(text + u'\t' + index.value(text).join(QStringLiteral(", ")));
            return lines;
        };
        if (!layout(true))
            throw CUtCancelled();
        // The contents and the index with the real numbers, laid out again
        // until every part stays where the numbers say (at most three times:
        // a longer contents or index moves the parts after it).
        for (int pass = 0; pass < 3; ++pass) {
            const QList<QPair<QString, int>> toc = contentsLines();
            const QStringList lines = indexLines();
            if (pass > 0 && (!tocReport || toc == tocReport->tocLines) && lines == m_indexLines)
                break;
            if (tocReport)
                tocReport->tocLines = toc;
            m_indexLines = lines;
            if (indexReport)
                indexReport->indexLines = m_indexLines;
            if (!layout(false))
                throw CUtCancelled();
        }
        if (tocReport)
            for (const auto &line : tocReport->tocLines)
                m_contentsLines.append(line.first + u'\t' + QString::number(line.second));
    } catch (const CUtCancelled &) {
        Clear();
        m_cancelled = UtProgressCancelled() || (progress && progress->IsCancelled());
        if (error && error->isEmpty() && !m_cancelled)
            *error = UtProblemText();
        return false;
    }

    // The run of pages: each part's pages from its first; a part that goes
    // on on the page before shares it.
    int count = 0;
    for (const Part &p : m_parts)
        if (p.pages > 0)
            count = std::max(count, p.firstBookPage + p.pages);
    m_pages.assign(size_t(count), Page{});
    for (int i = 0; i < int(m_parts.size()); ++i) {
        Part &p = m_parts[size_t(i)];
        p.item->firstPage = p.firstBookPage;
        p.item->pages = p.pages;
        p.item->startPosition = p.sharesPage() && p.report->Paginator()
                                    ? p.startY / std::max(1.0f, p.report->Paginator()->TextHeight())
                                    : 0.0f;
        // The book's own item hears where it went (it is alive while generating).
        p.source->firstPage = p.firstBookPage;
        p.source->pages = p.pages;
        p.source->startPosition = p.item->startPosition;
        for (int k = 0; k < p.pages; ++k)
            m_pages[size_t(p.firstBookPage + k)].layers.push_back(Layer{i, p.firstReportPage + k});
    }
    book.firstBodyPage = m_firstBodyPage;
    book.pageCount = PageCount();
    const CQkBookItem *toc = book.FindItemOfKind(BookItemKind::Contents);   // its page was just set
    book.contentsPage = toc ? toc->firstPage : -1;
    book.needsRegeneration = false;
    return true;
}

void CBookDocument::MakeChartImages(const CQkBook &book, Part &part, bool fullRebuild)
{
    const CQkBookItem &item = *part.item;
    const QList<int> pages = item.ChartPages();
    part.images.clear();
    const CNewRptFormatter *f = part.report->Paginator();
    if (pages.isEmpty() || !f)
        return;
    // The pictures fill the text area between the running heads.
    const QMarginsF m = f->GetPageMargins(0, nullptr);
    part.imageArea = QRectF(m.left(), f->TextTop(), f->TextWidth(), f->TextHeight());
    // The first page's heading stands above its picture.
    part.headingDepth = 0;
    if (part.report->EntryCount() > 0)
        for (CRptSection *s = part.report->Entry(0)->Sections(); s; s = s->NextSibling())
            if (s->page == 0 && s->headingHeight > 0)
                part.headingDepth = std::max(part.headingDepth, s->y + s->headingHeight + 6.0);
    if (part.imageArea.width() < 10 || part.imageArea.height() < 10)
        return;
    QStringList paths;
    for (int i = 0; i < pages.size(); ++i)
        paths.append(item.PageImagePath(i + 1));
    part.images = paths;
    // A standard build takes the pictures as made when the first one exists.
    if (!fullRebuild && QFile::exists(paths.first()))
        return;
    CBookSink &charts = GetBookSink();
    if (!charts.DrawsCharts() || item.fileName.isEmpty())
        return;
    const int dpi = BookChartDpi();
    const QSize pixels = BookChartPixels(book, dpi);
    for (const QString &path : paths)
        QFile::remove(path);
    charts.DrawChartImages(book.Folder() + u'/' + item.fileName, pages, paths, pixels, dpi);
}

int CBookDocument::FirstPageOfItem(const CQkBookItem *item) const
{
    for (const Part &p : m_parts)
        if (p.source == item || p.item == item)
            return p.firstBookPage;
    return -1;
}

QList<CRecordNode *> CBookDocument::RecordsOnPages(int first, int last) const
{
    QList<CRecordNode *> out;
    first = std::max(0, first);
    last = std::min(last, PageCount() - 1);
    for (int page = first; page <= last; ++page) {
        for (const Layer &at : m_pages[size_t(page)].layers) {
            if (at.part < 0 || size_t(at.part) >= m_parts.size() || !m_parts[size_t(at.part)].report)
                continue;
            const CNewReport &report = *m_parts[size_t(at.part)].report;
            // The entries that start on the part's page, and the one running
            // on to it from an earlier page.
            const int n = report.EntryCount();
            for (int i = 0; i < n; ++i) {
                const CNewRptEntry *entry = report.Entry(i);
                if (!entry || entry->firstPage > at.page)
                    break;
                const CNewRptEntry *next = i + 1 < n ? report.Entry(i + 1) : nullptr;
                if (next && next->firstPage >= 0 && next->firstPage <= at.page && entry->firstPage < at.page)
                    continue;
                if (entry->kind == CNewRptEntry::kSubject && entry->record && !entry->record->IsDeleted() &&
                    !out.contains(entry->record))
                    out.append(entry->record);
            }
        }
    }
    return out;
}

QString CBookDocument::PageNumberText(int page) const
{
    if (page < 0 || page >= PageCount())
        return QString();
    const int front = std::max(0, m_firstBodyPage);
    if (page < front)
        return UtRomanNumerals(page + 1, true);
    return QString::number(page - front + 1);
}

void CBookDocument::DrawPage(QPainter &painter, int page) const
{
    if (page < 0 || page >= PageCount())
        return;
    // The first part on the page draws it with its running heads; a part
    // that goes on on it adds its text.
    bool first = true;
    for (const Layer &layer : m_pages[size_t(page)].layers) {
        const Part &part = m_parts[size_t(layer.part)];
        CNewRptFormatter *paginator = part.report->Paginator();
        if (!first && paginator)
            paginator->SetDrawBands(false);
        DrawLayer(painter, part, layer.page);
        if (!first && paginator)
            paginator->SetDrawBands(true);
        first = false;
    }
}

void CBookDocument::DrawLayer(QPainter &painter, const Part &part, int reportPage) const
{
    if (part.item->Kind() == BookItemKind::Chart) {
        // The running heads and page number (and the heading on the first
        // page), then the chart page's picture in the text area below, its
        // shape kept, at the top.
        part.report->DrawPage(painter, reportPage);
        const int picture = reportPage - part.firstReportPage;
        if (picture < 0 || picture >= part.images.size())
            return;
        const QImage image(part.images[picture]);
        if (image.isNull() || part.imageArea.isEmpty())
            return;
        QRectF area = part.imageArea;
        if (picture == 0 && part.headingDepth > 0 && part.headingDepth < area.height() / 2)
            area.setTop(area.top() + part.headingDepth);
        QSizeF size = image.size();
        size.scale(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.left() + (area.width() - size.width()) / 2, area.top(), size.width(),
                            size.height());
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, image);
        painter.restore();
        return;
    }
    if (part.item->Kind() == BookItemKind::BlankPages && reportPage >= part.report->PageCount())
        return;
    if (reportPage < part.firstReportPage + part.report->PageCount())
        part.report->DrawPage(painter, reportPage);
}

bool CBookDocument::Render(QPagedPaintDevice &device, int first, int last, const PageProgress &progress) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double sx = device.logicalDpiX() / 96.0;
    const double sy = device.logicalDpiY() / 96.0;
    for (int page = first; page <= last; ++page) {
        if (progress && !progress(page - first, last - first + 1)) {
            painter.end();
            return false;
        }
        if (page > first && !device.newPage()) {
            painter.end();
            return false;
        }
        painter.save();
        painter.scale(sx, sy);
        DrawPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

bool CBookDocument::WritePdf(const QString &path, QString *error, const PageProgress &progress) const
{
    if (PageCount() <= 0) {
        if (error)
            *error = QStringLiteral("The book has no pages.");
        return false;
    }
    const QString temp = path + QStringLiteral(".~qk");
    bool ok = false;
    {
        QPdfWriter writer(temp);
        writer.setResolution(96);
        writer.setCreator(QStringLiteral("Lindorel"));
        writer.setTitle(m_title);
        const QSizeF points(m_pageSize.width() * 72.0 / 96.0, m_pageSize.height() * 72.0 / 96.0);
        writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        ok = Render(writer, 0, PageCount() - 1, progress);
    }
    if (ok) {
        QFile::remove(path);
        ok = QFile::rename(temp, path);
    } else {
        QFile::remove(temp);
    }
    if (!ok && error)
        *error = QStringLiteral("Unable to write the file %1.").arg(path);
    return ok;
}

bool CBookDocument::Print(QPrinter &printer, int first, int last, const PageProgress &progress) const
{
    if (PageCount() <= 0)
        return false;
    if (last < 0 || last >= PageCount())
        last = PageCount() - 1;
    first = std::clamp(first, 0, last);
    printer.setDocName(QStringLiteral("Lindorel Book"));
    printer.setFullPage(true);
    const QSizeF points(m_pageSize.width() * 72.0 / 96.0, m_pageSize.height() * 72.0 / 96.0);
    printer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return Render(printer, first, last, progress);
}


std::vector<CRptRtfBookPart> CBookDocument::RtfParts() const
{
    std::vector<CRptRtfBookPart> parts;
    parts.reserve(m_parts.size());
    int contentsPage = -1;
    for (const Part &p : m_parts)
        if (p.item->Kind() == BookItemKind::Contents)
            contentsPage = p.firstBookPage;
    for (const Part &p : m_parts) {
        CRptRtfBookPart part;
        part.report = p.report.get();
        const int kind = p.item->Kind();
        // A part starts as it did on the book's pages: on a new page, an
        // odd page, or on the page of the part before; its entries after
        // the first on new pages unless it goes on on the same page.
        part.startOn = p.startRule;
        part.entriesOnNewPages = FlowsOnPages(kind) && p.item->startOn != 2;
        const bool front = m_firstBodyPage > 0 && p.firstBookPage < m_firstBodyPage;
        part.romanNumbers = front;
        part.restartNumbers = m_firstBodyPage >= 0 && p.firstBookPage == m_firstBodyPage;
        // The running heads: none on the title page; blank pages have no
        // header; the front matter from the contents on has the footer only,
        // the body both.
        if (kind == BookItemKind::Title) {
            part.noHeader = part.noFooter = true;
        } else if (kind == BookItemKind::BlankPages) {
            part.noHeader = true;
        } else if (m_firstBodyPage < 0 || p.firstBookPage < m_firstBodyPage) {
            part.noHeader = true;
            part.noFooter = contentsPage < 0 || p.firstBookPage < contentsPage;
        }
        part.chapterStart = IsChapter(*p.item) || kind == BookItemKind::Title || kind == BookItemKind::Contents;
        if (kind == BookItemKind::Title) {
            part.content = CRptRtfBookPart::kTitlePart;
            for (const QString &line : p.item->titleLines)
                part.titleLines.append(line);
        }
        if (kind == BookItemKind::BlankPages)
            part.extraPages = std::max(0, p.pages - 1);
        if (kind == BookItemKind::Chart) {
            part.pictures = p.images;
            part.pictureArea = p.imageArea.size() * (72.0 / 96.0);   // DIPs to points
        }
        // The contents and the index as fields for the word processor, with
        // the lines generated here as their result.
        if (kind == BookItemKind::Contents || kind == BookItemKind::Index) {
            const bool contents = kind == BookItemKind::Contents;
            part.content = contents ? CRptRtfBookPart::kContentsPart : CRptRtfBookPart::kIndexPart;
            part.heading = p.item->heading;
            for (const QString &line : contents ? m_contentsLines : m_indexLines) {
                // "title<TAB>number" (a title may hold a tab), "entry<TAB>pages".
                const qsizetype tab = contents ? line.lastIndexOf(u'\t') : line.indexOf(u'\t');
                part.lines.emplace_back(line.left(tab), tab < 0 ? QString() : line.mid(tab + 1));
            }
        }
        parts.push_back(part);
    }
    return parts;
}

QString CBookDocument::BuildRtf(const PageProgress &progress) const
{
    if (m_parts.empty())
        return QString();
    // The report RTF writer, every part's report a section of the one
    // document, with the book's styles.
    CRptRtfWriter writer(nullptr);
    return writer.BuildBookDocument(RtfParts(), m_styleFonts, m_styleColours, progress);
}

bool CBookDocument::WriteRtf(const QString &path, QString *error, const PageProgress &progress) const
{
    if (error)
        error->clear();
    if (m_parts.empty())
        return false;
    CRptRtfWriter writer(nullptr);
    QString why;
    bool cancelled = false;
    const bool ok = writer.SaveBookFile(RtfParts(), m_styleFonts, m_styleColours, path, why, progress, &cancelled);
    if (!ok && error && !cancelled)
        *error = why;
    return ok;
}
