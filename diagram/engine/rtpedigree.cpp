#include "diagram/engine/rtpedigree.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtpedboxtree.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr int kPedLineNone = 2;

// The font an item draws with at the logical resolution (as the text item
// makes it from its twips).
QFont PedMeasuringFont(const LogFont &font, int dpi)
{
    QFont f = UtLogFontToQFont(font);
    f.setPixelSize(std::max(1, RtMulDiv(dpi, std::abs(font.lfHeight), 1440)));
    return f;
}

int PedLineHeight(const QFontMetrics &fm)
{
    return fm.height() + std::max(0, fm.leading());
}

QString PedHops(int generation, int position, int lowestBit)
{
    QString hops;
    for (int bit = generation - 2; bit >= lowestBit; --bit)
        hops += (position >> bit) & 1 ? QStringLiteral("~MOTH>") : QStringLiteral("~FATH>");
    return hops;
}

} // namespace

void SplitBoxTemplate(const QString &boxTemplate, QString *firstLine, QString *detail)
{
    const int feed = boxTemplate.indexOf(QLatin1Char('\n'));
    *firstLine = feed < 0 ? boxTemplate : boxTemplate.left(feed);
    *detail = feed < 0 ? QString() : boxTemplate.mid(feed + 1);
}

QString PedigreePersonReference(int generation, int position)
{
    if (generation <= 1)
        return QStringLiteral("%INDI%");
    return QStringLiteral("%INDI.") + PedHops(generation, position, 0) + QLatin1Char('%');
}

QString PedigreeMarriageReference(int generation, int position)
{
    if (generation <= 1)
        return QStringLiteral("INDI.FAMS>MARR");
    return QStringLiteral("CUR_BASE.") + PedHops(generation, position, 1) + QStringLiteral("FAMC>MARR");
}

CRtPedigreeBuilder::CRtPedigreeBuilder(const CRtPedigreeSettings &settings, int logicalDpi, int pageW, int pageH)
    : m_s(settings), m_dpi(std::max(1, logicalDpi)), m_pageW(pageW), m_pageH(pageH)
{
    m_s.generations = std::clamp(m_s.generations, 3, 12);
    m_s.continuationLevels = std::clamp(m_s.continuationLevels, 0, 9);
    m_levels = m_s.contents == CRtPedigreeSettings::kContentsBlank ? 0 : m_s.continuationLevels;
    SplitBoxTemplate(m_s.boxTemplate, &m_firstLine, &m_detail);
    m_m.lines = 1 + int(m_s.boxTemplate.count(QLatin1Char('\n')));
    if (m_s.chartTitles && m_s.rootPerson && m_s.contents != CRtPedigreeSettings::kContentsBlank) {
        m_title = QStringLiteral("Ancestors of ") + m_s.rootPerson->CopyName(300);
        if (m_s.recordIds)
            m_title += QStringLiteral(" [%1]").arg(m_s.rootPerson->GetRecordId());
        if (m_levels > 0)
            m_title += QStringLiteral(" - Chart %d");
    }
    Measure();
}

CRtPedigreeBuilder::~CRtPedigreeBuilder() = default;

QString CRtPedigreeBuilder::FormattedTitle(int chart) const
{
    QString t = m_title;
    if (m_levels > 0)
        t.replace(QStringLiteral("%d"), QString::number(chart));
    return t;
}

LogFont CRtPedigreeBuilder::ItemFont(int index) const
{
    LogFont f = m_s.fonts[index];
    if (f.lfHeight == 0)
        f.lfHeight = index == 0 ? 280 : (index == 1 ? 200 : 180);
    if (f.lfFaceName.isEmpty())
        f.lfFaceName = QStringLiteral("Arial");
    if (f.lfWeight == 0)
        f.lfWeight = 400;
    return f;
}

void CRtPedigreeBuilder::Measure()
{
    CRtPedigreeMeasures &m = m_m;
    auto du = [this](int thousandths) { return RtMulDiv(m_dpi, thousandths, 1000); };
    m.W = du(m_s.boxWidth);
    m.Fi = du(m_s.firstLineIndent);
    m.Ni = du(m_s.normalLineIndent);
    m.Hl = du(m_s.horizontalLine);
    m.G = du(m_s.verticalGap);
    m.ML = du(m_s.margins[0]);
    m.MT = du(m_s.margins[1]);
    m.MR = du(m_s.margins[2]);
    m.MB = du(m_s.margins[3]);
    m.q = du(50);

    const QFontMetrics first(PedMeasuringFont(ItemFont(1), m_dpi));
    m.L1 = PedLineHeight(first);
    const QFontMetrics detail(PedMeasuringFont(ItemFont(2), m_dpi));
    m.L2 = PedLineHeight(detail);
    m.w3 = detail.horizontalAdvance(QStringLiteral("888"));
    m.w5 = detail.horizontalAdvance(QStringLiteral("88888"));
    m.h5 = detail.height();
    const QString continued = QStringLiteral("Continued from box 88888 chart 88888");
    m.wc = detail.horizontalAdvance(continued);
    m.hc = std::max(detail.height(), m.L2);
    m.w1 = detail.horizontalAdvance(QStringLiteral("8"));
    m.A2 = detail.ascent() + std::max(0, detail.leading());
    const QFontMetrics title(PedMeasuringFont(ItemFont(0), m_dpi));
    m.Tw = title.horizontalAdvance(m_levels > 0 ? FormattedTitle(88888) : m_title);
    m.Th = std::max(title.height(), PedLineHeight(title));
    if (m.L1 == 0)
        m.L1 = 90;
    if (m.L2 == 0)
        m.L2 = 90;

    m.D = 2 * m.q + m.L1 + (m.lines - 1) * m.L2;
    m.Do = m.L1 + m.q;
    m.Ah = 2 * m.q + m.L2;
    m.P = m.D + m.G;
}

std::unique_ptr<CRtLayer> CRtPedigreeBuilder::MakeText(const LogFont &font, const QString &text,
                                                       const RtRect &rect) const
{
    auto item = std::make_unique<CRtItemText>();
    item->font = font;
    item->SetText(text);
    item->rect = rect;
    item->lineStyle = kPedLineNone;
    item->filled = 0;
    item->wordWrap = false;
    item->quality = m_dpi;
    return item;
}

int CRtPedigreeBuilder::FindContinuationChart(const CIndRec *person) const
{
    if (!person)
        return 0;
    if (person == m_s.rootPerson)
        return 1;
    for (const CRtPedChartLink &link : m_links)
        if (link.person == person)
            return link.target;
    return 0;
}

void CRtPedigreeBuilder::AddContinuationArrow(CRtItemGroup *group, const RtRect &box, int target)
{
    const CRtPedigreeMeasures &m = m_m;
    auto arrow = std::make_unique<CRtItemArrow>();
    arrow->rect.left = box.right + m.w1;
    arrow->rect.right = arrow->rect.left + m.w3;
    arrow->rect.top = box.top - (m.D - m.Ah) / 2;
    arrow->rect.bottom = arrow->rect.top - m.Ah;
    // The shaft holds one line of the detail font; the head is half the width.
    arrow->shaftThickness = std::clamp(RtMulDiv(10000, m.L2, std::max(1, m.Ah)), 1, 10000);
    arrow->headLength = 5000;
    arrow->quality = m_dpi;

    RtRect label;
    label.left = arrow->rect.left + RtMulDiv(m.w3, 2, 5) - m.w5 / 2;
    label.right = label.left + m.w5;
    label.top = arrow->rect.top - m.Ah + m.Ah / 2 + m.A2 / 2;
    label.bottom = label.top - m.h5;
    auto text = MakeText(ItemFont(2), QString::number(target), label);
    auto *t = static_cast<CRtItemText *>(text.get());
    t->alignment = 1;
    std::fill(std::begin(t->margins), std::end(t->margins), 0);
    group->AppendChild(std::move(text));
    group->AppendChild(std::move(arrow));
}

void CRtPedigreeBuilder::AddBox(CRtItemGroup *group, const RtRect &box, int generation, int position, int number,
                                CIndRec *chartRoot, CIndRec *person)
{
    (void)person;
    const QString personRef = PedigreePersonReference(generation, position);
    const int base = chartRoot ? chartRoot->GetRecordId() : 0;
    // a. The first line, numbered when asked.
    const QString first = m_s.ahnentafelNumbers ? QStringLiteral("%1. %2").arg(number).arg(m_firstLine) : m_firstLine;
    auto name = MakeText(ItemFont(1), first, box);
    auto *n = static_cast<CRtItemText *>(name.get());
    n->relation = personRef;
    n->basePersonId = base;
    group->AppendChild(std::move(name));
    // b. The details below it.
    if (!m_detail.isEmpty()) {
        QString text = m_detail;
        text.replace(QStringLiteral("<<<MARR>>>"), PedigreeMarriageReference(generation, position));
        RtRect r = box;
        r.top -= m_m.Do;
        auto detail = MakeText(ItemFont(2), text, r);
        auto *d = static_cast<CRtItemText *>(detail.get());
        d->relation = personRef;
        d->basePersonId = base;
        d->margins[0] = 0;
        group->AppendChild(std::move(detail));
    }
    // c. The frame.
    auto frame = std::make_unique<CRtItemRoundRect>();
    frame->rect = box;
    frame->quality = m_dpi;
    group->AppendChild(std::move(frame));
}

CRtItemGroup *CRtPedigreeBuilder::BuildPedigreeChartPage(CRtPedBoxTree &map, CIndRec *chartRoot, int chartNumber,
                                                         bool continuationAllowed)
{
    const CRtPedigreeMeasures &m = m_m;
    const int n = map.Generations();
    const int P = m.P, D = m.D;
    const bool wide = m_s.chartShape != 0;
    map.Fill(chartRoot, m_marked);

    auto owned = std::make_unique<CRtItemGroup>();
    CRtItemGroup *chart = owned.get();
    chart->lockAspect = true;
    chart->lockPosition = true;
    auto linesGroup = std::make_unique<CRtItemGroup>();

    // The column the continuation arrows take.
    if ((continuationAllowed || chartNumber > 1) && m_s.continuationArrows) {
        auto spacer = std::make_unique<CRtItemRect>();
        spacer->rect.left = m.W + m.w1;
        spacer->rect.right = std::max(m.W + m.w1 + m.w3, m.W + m.w1 + RtMulDiv(m.w3, 2, 5) + m.w5 - m.w5 / 2);
        spacer->rect.top = 0;
        spacer->rect.bottom = -D;
        spacer->lineStyle = kPedLineNone;
        spacer->filled = 0;
        spacer->quality = m_dpi;
        chart->AppendChild(std::move(spacer));
    }

    // The last generation, top to bottom.
    {
        int position = 0;
        int top = 0;
        for (CRtPedBox *slot = map.GetGenerationStart(n - 1); slot; slot = slot->nextInGeneration, ++position) {
            RtRect box{0, top, m.W, top - D};
            top -= wide ? P : 2 * P;
            if (slot->kind == CRtPedBox::kHidden)
                continue;
            const int number = (1 << (n - 1)) + position;
            AddBox(chart, box, n, position, number, chartRoot, slot->person);
            CIndRec *person = slot->person;
            if (!continuationAllowed || !person)
                continue;
            CFamRec *family = person->GetNextParentFamily(nullptr);
            CIndRec *husband = nullptr, *wife = nullptr;
            if (family)
                family->GetPartners(&husband, &wife);
            if (!husband && !wife)
                continue;
            int target = m_marked.count(person) ? FindContinuationChart(person) : 0;
            if (target == 0) {
                m_marked.insert(person);
                target = int(m_links.size()) + 2;
                m_links.push_back({person, chartNumber, number, target});
            }
            if (m_s.continuationArrows)
                AddContinuationArrow(chart, box, target);
        }
    }

    // The earlier generations, right to left.
    int left = wide ? -(2 * m.Hl + m.W) : -(m.Ni + m.Hl);
    int firstTop = wide ? -(P / 2) : -P;
    int pitch = wide ? 2 : 4;   // in multiples of P
    for (int k = n - 1; k >= 1; --k) {
        int position = 0;
        for (CRtPedBox *slot = map.GetGenerationStart(k - 1); slot; slot = slot->nextInGeneration, ++position) {
            const int top = firstTop - position * pitch * P;
            const RtRect box{left, top, left + m.W, top - D};
            if (slot->kind == CRtPedBox::kHidden)
                continue;
            AddBox(chart, box, k, position, (1 << (k - 1)) + position, chartRoot, slot->person);
            if (slot->kind == CRtPedBox::kShownElsewhere) {
                AddContinuationArrow(chart, box, FindContinuationChart(slot->person));
                continue;
            }
            const int centre = top - D / 2;
            if (wide && k == n - 1) {
                // A fork from the right edge to the two parents.
                auto fork = std::make_unique<CRtItemGroup>();
                const int x0 = box.right, x1 = box.right + m.Hl, x2 = x1 + m.Hl;
                auto stem = std::make_unique<CRtItemLine>();
                stem->SetTwoPoints({x0, centre}, {x1, centre});
                auto up = std::make_unique<CRtItemLine>();
                up->SetThreePoints({x1, centre}, {x1, centre + P / 2}, {x2, centre + P / 2});
                auto down = std::make_unique<CRtItemLine>();
                down->SetThreePoints({x1, centre}, {x1, centre - P / 2}, {x2, centre - P / 2});
                for (auto *line : {stem.get(), up.get(), down.get()})
                    line->quality = m_dpi;
                fork->AppendChild(std::move(stem));
                fork->AppendChild(std::move(up));
                fork->AppendChild(std::move(down));
                linesGroup->AppendChild(std::move(fork));
            } else {
                const int x = left + (k == 1 ? m.Fi : m.Ni);
                const int e = (pitch * P) / 4 - D / 2;
                auto up = std::make_unique<CRtItemLine>();
                up->SetThreePoints({x, top}, {x, top + e}, {x + m.Hl, top + e});
                auto down = std::make_unique<CRtItemLine>();
                down->SetThreePoints({x, top - D}, {x, top - D - e}, {x + m.Hl, top - D - e});
                up->quality = down->quality = m_dpi;
                linesGroup->AppendChild(std::move(up));
                linesGroup->AppendChild(std::move(down));
            }
        }
        // The next column to the left, centred between its parents' rows.
        left -= m.Hl + (k - 1 == 1 ? m.Fi : m.Ni);
        firstTop -= (pitch * P) / 2;
        pitch *= 2;
    }
    chart->AppendChild(std::move(linesGroup));
    m_layers.insert(m_layers.begin(), std::move(owned));
    return chart;
}

void CRtPedigreeBuilder::AddChartTitle(CRtItemGroup *chart, int gap, const QString &title, int hc,
                                       const QString &continued)
{
    const RtRect bounds = chart->GetRotatedBounds();
    const CRtPedigreeMeasures &m = m_m;
    RtRect r;
    r.bottom = bounds.top + gap + (hc > 0 ? hc : 0);
    r.top = r.bottom + m.Th;
    r.left = bounds.Width() < m.Tw ? bounds.left + (bounds.Width() - m.Tw) / 2 : bounds.left;
    r.right = r.left + m.Tw;
    auto item = MakeText(ItemFont(0), title, r);
    auto *t = static_cast<CRtItemText *>(item.get());
    std::fill(std::begin(t->margins), std::end(t->margins), 0);
    t->lockPosition = true;
    m_layers.insert(m_layers.begin(), std::move(item));
    if (!continued.isEmpty() && hc >= 1) {
        RtRect c{r.left, r.bottom, r.left + m.wc, r.bottom - hc};
        auto line = MakeText(ItemFont(2), continued, c);
        auto *l = static_cast<CRtItemText *>(line.get());
        std::fill(std::begin(l->margins), std::end(l->margins), 0);
        l->lockPosition = true;
        m_layers.insert(m_layers.begin(), std::move(line));
    }
}

void CRtPedigreeBuilder::ScaleChartToFit(CRtItemGroup *chart, int width, int height)
{
    const RtRect b = chart->GetRotatedBounds();
    const int cw = b.Width(), ch = b.Height();
    if (cw <= 0 || ch <= 0 || (cw <= width && ch <= height))
        return;
    int w = 0;
    int h = RtMulDiv(ch, width - 1, cw);
    if (h >= height) {
        h = height - 1;
        w = RtMulDiv(cw, h, ch);
    } else {
        w = width - 1;
    }
    // Resized by its lower-right handle: the top-left corner stays.
    chart->Scale(QPoint(b.left, b.top), double(w) / cw, double(h) / ch, 7);
    const RtRect after = chart->GetRotatedBounds();
    chart->Move(b.left - after.left, b.top - after.top);
}

bool CRtPedigreeBuilder::BuildPedigreeCharts()
{
    const CRtPedigreeMeasures &m = m_m;
    m_marked.clear();
    m_links.clear();
    m_layers.clear();
    m_charts.clear();
    if (m_s.rootPerson)
        m_marked.insert(m_s.rootPerson);

    CRtPedBoxTree map;
    CRtItemGroup *chart1 = nullptr;
    try {
        if (map.Build(m_s.generations))
            chart1 = BuildPedigreeChartPage(map, m_s.rootPerson, 1, m_levels > 0);
    } catch (...) {
        chart1 = nullptr;
    }
    m_charts.push_back(chart1);
    if (!chart1) {
        m_layers.clear();
        m_charts.clear();
        return false;
    }

    const bool hasTitle = !m_title.isEmpty();
    int wa = m_pageW - m.MR - m.ML;
    int ha = m_pageH - m.MB - m.MT;
    if (hasTitle)
        ha -= 2 * m.G + m.Th + (m_levels > 0 ? m.hc : 0);
    ha = std::max(ha, m_pageH / 2);
    if (m_s.fitOnPage)
        ScaleChartToFit(chart1, wa, ha);
    if (hasTitle)
        AddChartTitle(chart1, 2 * m.G, FormattedTitle(1), m_levels > 0 ? m.hc : 0, QString());

    // The continuation charts, level by level.
    std::vector<CRtItemGroup *> built;
    try {
        size_t handled = 0;
        for (int level = 0; level < m_levels; ++level) {
            const size_t end = m_links.size();
            for (; handled < end; ++handled) {
                const CRtPedChartLink link = m_links[handled];
                CRtItemGroup *chart = BuildPedigreeChartPage(map, link.person, link.target, level < m_levels - 1);
                if (m_s.fitOnPage)
                    ScaleChartToFit(chart, wa, ha);
                built.push_back(chart);
                if (int(m_charts.size()) < link.target)
                    m_charts.resize(size_t(link.target), nullptr);
                m_charts[size_t(link.target - 1)] = chart;
            }
        }
        // Side by side to the right of chart 1.
        const RtRect first = chart1->GetRotatedBounds();
        const int step = m_s.fitOnPage ? m_pageW : first.Width() + m.MR + m.ML;
        int slotLeft = first.left;
        for (CRtItemGroup *chart : built) {
            slotLeft += step;
            const RtRect b = chart->GetRotatedBounds();
            chart->Move(slotLeft - b.left, first.top - b.top);
        }
        if (hasTitle) {
            for (size_t k = 2; k <= m_charts.size(); ++k) {
                CRtItemGroup *chart = m_charts[k - 1];
                if (!chart)
                    continue;
                QString continued;
                if (k - 2 < m_links.size())
                    continued = QStringLiteral("Continued from box %1 chart %2")
                                    .arg(m_links[k - 2].box)
                                    .arg(m_links[k - 2].chart);
                AddChartTitle(chart, 2 * m.G, FormattedTitle(int(k)), m.hc, continued);
            }
        }
    } catch (...) {
        // The charts built so far stay where they are.
    }
    return true;
}

std::vector<std::unique_ptr<CRtLayer>> CRtPedigreeBuilder::TakeLayers()
{
    std::vector<std::unique_ptr<CRtLayer>> out;
    out.swap(m_layers);
    return out;
}
