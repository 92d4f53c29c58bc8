// The Diagram Window's duplicate registry pass and links, and its statistics.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreecommands.h"

#include "diagram/engine/rtdups.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/ui/options/treepages.h"
#include "diagram/ui/rtdiagramstatsdlg.h"

#include "core/textfile.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "prefs/measure.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <unordered_map>
#include <unordered_set>

CRtDupMap &CRelTreeBoxCommands::DupMap()
{
    if (!m_dupMap) {
        m_dupMap = std::make_unique<CRtDupMap>();
        m_dupMap->SetOwner(&m_view.m_opts);
    }
    return *m_dupMap;
}

void CRelTreeBoxCommands::RefreshDuplicates(bool closeBranches, DuplicateWalk *walk)
{
    CRtDupMap &map = DupMap();
    map.ClearBoxes(true);
    if (walk)
        walk->groups.clear();
    if (!m_view.m_opts.dupsCheckFor)
        return;
    // The walk's side: the registry (and the walk's record); selection is
    // not touched.
    struct Host : CRtVisitHost
    {
        CRtDupMap &map;
        std::vector<DuplicateWalk::Entry> *entries = nullptr;
        explicit Host(CRtDupMap &m) : map(m) {}
        void SelectBox(CRtNode *) override {}
        void DeselectBox(CRtNode *) override {}
        void AddIndividualBox(CRtNode *box, int kind, CIndRec *person) override
        {
            map.AddIndividualBox(box, kind, person);
            if (entries)
                entries->push_back(DuplicateWalk::Entry{box, kind, person, nullptr});
        }
        void AddFamilyBox(CRtNode *box, int kind, CFamRec *family) override
        {
            map.AddFamilyBox(box, kind, family);
            if (entries)
                entries->push_back(DuplicateWalk::Entry{box, kind, nullptr, family});
        }
    } host(map);
    std::vector<CRtTreeGroup *> groups;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerTreeGroup)
            groups.push_back(static_cast<CRtTreeGroup *>(l.get()));
    // Counting runs over every tree first, so a record shown once in each
    // of two trees counts as shown twice. The host is new (no marks): the
    // boxes' marks are cleared in the counting walk.
    for (CRtTreeGroup *g : groups)
        g->VisitBoxes(host, kVisitDupStartCount);
    if (walk)
        walk->groups.reserve(groups.size());
    for (CRtTreeGroup *g : groups) {
        if (walk) {
            walk->groups.emplace_back(g, std::vector<DuplicateWalk::Entry>());
            host.entries = &walk->groups.back().second;
        }
        g->VisitBoxes(host, closeBranches ? kVisitDupRegisterClose : kVisitDupRegister);
    }
    map.FinishRegistration();
}

void CRelTreeBoxCommands::ReplayDuplicates(const DuplicateWalk &walk)
{
    CRtDupMap &map = DupMap();
    map.ClearBoxes(true);
    if (!m_view.m_opts.dupsCheckFor)
        return;
    std::unordered_map<const CRtTreeGroup *, const std::vector<DuplicateWalk::Entry> *> entries;
    entries.reserve(walk.groups.size());
    for (const auto &[group, list] : walk.groups)
        entries.emplace(group, &list);
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() != kLayerTreeGroup)
            continue;
        const auto it = entries.find(static_cast<const CRtTreeGroup *>(l.get()));
        if (it == entries.end())
            continue;
        for (const DuplicateWalk::Entry &e : *it->second) {
            if (e.person)
                map.AddIndividualBox(e.box, e.kind, e.person);
            else
                map.AddFamilyBox(e.box, e.kind, e.family);
        }
    }
    map.FinishRegistration();
}

void CRelTreeBoxCommands::DrawDuplicateLinks(QPainter &painter, const QRect &clip)
{
    if (!m_dupMap || !m_view.m_opts.dupsCheckFor || !m_view.m_opts.dupsShowLinks)
        return;
    m_dupMap->DrawLinks(painter, clip.isEmpty() ? nullptr : &clip);
}

// ---------------------------------------------------------------------------
// Statistics

namespace {

QString Measure(qint64 thousandths)
{
    return FormatMeasure(quint32(std::clamp<qint64>(thousandths, 0, 0x7fffffff)));
}

QString ScalingText(int scaling)
{
    QString s = QString::number(scaling / 100.0, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s + QLatin1Char('%');
}

} // namespace

CRelTreeView::DiagramStatistics CRelTreeBoxCommands::CountStatistics() const
{
    DiagramStatistics s;
    std::unordered_set<const CIndRec *> people;
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() != kLayerTreeGroup)
            continue;
        ++s.trees;
        for (const CRtNode *b : static_cast<const CRtTreeGroup *>(l.get())->VisibleBoxes()) {
            ++s.boxes;
            if (const auto *person = dynamic_cast<const CIndRec *>(b->GetRecord()))
                people.insert(person);
            // One box per marriage shows the spouse in the family box.
            if (b->GetBoxKind() == kBoxFamily && m_view.m_opts.spouseOption == 1) {
                const auto *f = static_cast<const CRtNodeFam *>(b);
                if (f->family)
                    if (const CIndRec *spouse = f->family->GetOtherPartner(f->Person()))
                        people.insert(spouse);
            }
        }
    }
    s.individuals = int(people.size());
    return s;
}

QString CRelTreeBoxCommands::StatisticsText() const
{
    const DiagramStatistics s = CountStatistics();
    const RtRect extent = m_view.Geometry().GetDiagramExtent();
    int rows = 1, cols = 1;
    m_view.Geometry().GetPageGrid(nullptr, &rows, &cols);
    QString pages;
    if (rows * cols > 1)
        pages = QStringLiteral("%1 (%2 x %3)").arg(rows * cols).arg(rows).arg(cols);
    else if (rows * cols == 1 && m_view.CountLayers() > 0)
        pages = QStringLiteral("1");
    else
        pages = QStringLiteral("-");
    const RtPrinterPage &p = m_view.Geometry().m_printerPage;
    const int L = m_view.m_logicalDpi > 0 ? m_view.m_logicalDpi : 300;
    const int scaling = m_view.m_opts.scaling > 0 ? m_view.m_opts.scaling : 10000;
    auto inch = [](qint64 pixels, int dpi) { return dpi > 0 ? pixels * 1000 / dpi : 0; };
    // Diagram units as printed at the scaling, in thousandths of an inch.
    auto printed = [&](qint64 units) { return units * 1000 / L * scaling / 10000; };
    const bool valid = p.IsValid();
    const qint64 pageW = valid ? inch(p.physW, p.dpiX) : 0, pageH = valid ? inch(p.physH, p.dpiY) : 0;
    const qint64 printW = valid ? inch(m_view.Geometry().m_printable.width, p.dpiX) : 0;
    const qint64 printH = valid ? inch(m_view.Geometry().m_printable.height, p.dpiY) : 0;
    const qint64 top = valid ? inch(p.offY, p.dpiY) : 0, left = valid ? inch(p.offX, p.dpiX) : 0;
    const qint64 bottom = valid ? inch(p.physH - p.offY - p.vertRes, p.dpiY) : 0;
    const qint64 right = valid ? inch(p.physW - p.offX - p.horzRes, p.dpiX) : 0;
    QString text;
    text += QStringLiteral("Number of Boxes = %1\r\n").arg(s.boxes);
    text += QStringLiteral("Number of Individuals = %1\r\n").arg(s.individuals);
    text += QStringLiteral("Number of Trees = %1\r\n").arg(s.trees);
    text += QStringLiteral("Pages = %1\r\n").arg(pages);
    text += QStringLiteral("Current Scaling = %1\r\n").arg(ScalingText(scaling));
    text += QStringLiteral("Diagram Size (excluding margins):\r\n    Width = %1\r\n    Height = %2\r\n")
                .arg(Measure(printed(extent.Width())), Measure(printed(extent.Height())));
    text += QStringLiteral("Page Size:\r\n    Width = %1\r\n    Height = %2\r\n").arg(Measure(pageW), Measure(pageH));
    text += QStringLiteral("Printable Portion of Page (given margins):\r\n    Width = %1\r\n    Height = %2\r\n")
                .arg(Measure(printW), Measure(printH));
    text += QStringLiteral("Minimum Margins Supported by Printer:\r\n    Top = %1\r\n    Left = %2\r\n    Bottom = %3\r\n"
                           "    Right = %4\r\n")
                .arg(Measure(top), Measure(left), Measure(bottom), Measure(right));
    text += QStringLiteral("Diagram Extents in Diagram Units:\r\n    Top=%1\r\n    Left=%2\r\n    Bottom=%3\r\n    Right=%4\r\n")
                .arg(extent.top)
                .arg(extent.left)
                .arg(extent.bottom)
                .arg(extent.right);
    if (CTreePagePrint::EngineerMode()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize pixels = screen ? screen->size() : QSize();
        const QSizeF mm = screen ? screen->physicalSize() : QSizeF();
        const int sdx = screen ? int(screen->logicalDotsPerInchX()) : 96;
        const int sdy = screen ? int(screen->logicalDotsPerInchY()) : 96;
        text += QStringLiteral("\r\n\r\n---- Technical Data ----\r\n");
        text += QStringLiteral("Page dimensions (diagram units):\r\n    Width=%1\r\n    Height=%2\r\n").arg(m_view.Geometry().m_pageLogW).arg(m_view.Geometry().m_pageLogH);
        text += QStringLiteral("Page dimensions (printer pixels):\r\n    Width=%1\r\n    Height=%2\r\n")
                    .arg(m_view.Geometry().m_printable.width)
                    .arg(m_view.Geometry().m_printable.height);
        text += QStringLiteral("Page dimensions (screen pixels):\r\n    Width=%1\r\n    Height=%2\r\n")
                    .arg(m_view.Geometry().m_pageScreenW)
                    .arg(m_view.Geometry().m_pageScreenH);
        text += QStringLiteral("Logical DPI:\r\n    (horz)=%1\r\n    (vert)=%1\r\n").arg(L);
        text += QStringLiteral("Printer usable page dimensions (millimeters):\r\n    (horz)=%1\r\n    (vert)=%2\r\n")
                    .arg(p.mmW)
                    .arg(p.mmH);
        text += QStringLiteral("Printer DPI:\r\n    (horz)=%1\r\n    (vert)=%2\r\n").arg(p.dpiX).arg(p.dpiY);
        text += QStringLiteral("Screen dimensions (millimeters):\r\n    (horz)=%1\r\n    (vert)=%2\r\n")
                    .arg(qRound(mm.width()))
                    .arg(qRound(mm.height()));
        text += QStringLiteral("Screen dimensions (pixels):\r\n    (horz)=%1\r\n    (vert)=%2\r\n")
                    .arg(pixels.width())
                    .arg(pixels.height());
        text += QStringLiteral("Screen DPI:\r\n    (horz)=%1\r\n    (vert)=%2\r\n").arg(sdx).arg(sdy);
        text += QStringLiteral("Zoom:\r\n    (level)=%1\r\n    (width)=%2\r\n").arg(m_view.Geometry().m_zoom).arg(m_view.Geometry().m_pageLogW + m_view.Geometry().m_zoom);
    }
    return text;
}

bool CRelTreeView::ShowStatistics(const QString &outputPath)
{
    const QString text = m_boxCommands->StatisticsText();
    if (!outputPath.isEmpty())
        return UtSaveStringAsUtf16(outputPath, text, true);
    CRtDiagramStatsDlg dlg(this, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    dlg.exec();
    return true;
}
