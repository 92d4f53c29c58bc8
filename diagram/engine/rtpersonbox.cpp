#include "diagram/engine/rtpersonbox.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/textschemes/texttemplate.h"

#include "query/qkdataexpr.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <climits>

int RtBoxCategory(const CRtNode &box)
{
    switch (box.GetBoxKind()) {
    case kBoxAncestor: return 1;
    case kBoxSpouse: return 3;
    case kBoxFamily: {
        const auto &fam = static_cast<const CRtNodeFam &>(box);
        if (fam.set && !fam.set->boxes.empty() && fam.set->boxes.front().get() != &fam)
            return 4;
        return 2;
    }
    default: return 2;
    }
}

QRect RtPainterRect(const CRtNode &box)
{
    return QRect(box.rect.left, -box.rect.top, box.rect.Width(), box.rect.Height());
}

CRtPersonBoxes::CRtPersonBoxes(CTextTemplate *scheme, int logicalDpi) : m_scheme(scheme), m_dpi(logicalDpi)
{
    m_scheme->PrepareFonts(m_dpi);
}

namespace {

// The family a box's marriage references read from.
CDataNode *PersonBoxFamily(const CRtNode &box)
{
    if (box.GetBoxKind() == kBoxFamily)
        return static_cast<const CRtNodeFam &>(box).family;
    if (box.GetBoxKind() == kBoxSpouse) {
        const auto &sp = static_cast<const CRtNodeSpoz &>(box);
        return sp.owner ? sp.owner->family : nullptr;
    }
    return nullptr;
}

// Whether a scheme line applies to a box of the category: a line with
// per-kind entries shows for the kinds it enables; a plain parsed line
// (only entry 0) shows everywhere its entry-0 conditions allow.
bool PersonBoxLineApplies(const CTextTemplateLine &line, int category, const CRtNode &box)
{
    bool anyKind = false;
    for (int k = 1; k < 6; ++k)
        anyKind = anyKind || line.boxKinds[size_t(k)].enabled;
    const CTextBoxCondition &c = anyKind ? line.boxKinds[size_t(category)] : line.boxKinds[0];
    if (!c.enabled)
        return false;
    if (c.sex) {
        auto *ind = dynamic_cast<CIndRec *>(box.GetRecord());
        if (!ind)
            return false;
        CQkDataExpr sex;
        const QString s = sex.ParseDataRef(QStringLiteral("INDI.SEX")) ? sex.GetText(ind) : QString();
        if (!s.startsWith(c.sex == 1 ? u'M' : u'F', Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace

std::vector<RtBoxTextPara> CRtPersonBoxes::BoxText(const CRtNode &box) const
{
    std::vector<RtBoxTextPara> out;
    m_scheme->PrepareFonts(m_dpi);
    const CTextFont *font = m_scheme->initialFont.get();
    CDataNode *record = box.GetRecord();
    CDataNode *family = PersonBoxFamily(box);
    const int category = RtBoxCategory(box);
    int gap = 0;
    bool groupShown = true;
    bool previousTextShown = false;
    for (const auto &lp : m_scheme->lines) {
        const CTextTemplateLine &line = *lp;
        if (!line.group && !groupShown)
            continue;
        const bool applies = PersonBoxLineApplies(line, category, box);
        if (line.group)
            groupShown = applies;
        if (!applies)
            continue;
        switch (line.type) {
        case kLineFont:
            if (line.font)
                font = line.font.get();
            break;
        case kLineGap:
            gap += line.gapScaled > 0 ? line.gapScaled : (line.gapSize * m_dpi + 500) / 1000;
            break;
        case kLineNoRec:
            if (!record) {
                out.push_back(RtBoxTextPara{line.noDataText, font, line.align, gap, !line.newLine});
                gap = 0;
            }
            break;
        case kLineText: {
            if (line.alternative && previousTextShown)
                break;
            if (!record) {
                if (line.group)
                    groupShown = false;
                break;
            }
            QString text = line.ExpandForBox(record, 500, nullptr, family);
            if (text.isEmpty() && line.forceLine)
                text = line.noDataText.isEmpty() ? QStringLiteral(" ") : line.noDataText;
            previousTextShown = !text.isEmpty();
            if (text.isEmpty()) {
                if (line.group)
                    groupShown = false;
                break;
            }
            out.push_back(RtBoxTextPara{text, font, line.align, gap, !line.newLine});
            gap = 0;
            break;
        }
        default: break;   // pictures and event lists are not drawn here
        }
    }
    return out;
}

QSize CRtPersonBoxes::LayoutText(const std::vector<RtBoxTextPara> &paras, const QRect &area, QPainter *painter) const
{
    int y = area.top();
    int widest = 0;
    const int maxWidth = std::max(1, area.width());
    for (const RtBoxTextPara &p : paras) {
        y += p.gapBefore;
        const QFont font = p.font ? p.font->font : QFont();
        QTextLayout layout(p.text, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(opt);
        layout.beginLayout();
        std::vector<QTextLine> placed;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(maxWidth);
            l.setPosition(QPointF(0, y - area.top()));
            y += int(std::ceil(l.height()));
            widest = std::max(widest, int(std::ceil(l.naturalTextWidth())));
            placed.push_back(l);
        }
        layout.endLayout();
        if (painter) {
            painter->setFont(font);
            painter->setPen(p.font ? ColorRefToQColor(p.font->colour) : QColor(Qt::black));
            for (const QTextLine &l : placed) {
                const int w = int(std::ceil(l.naturalTextWidth()));
                int x = area.left();
                if (p.align == 1)
                    x += (area.width() - w) / 2;
                else if (p.align == 2)
                    x += area.width() - w;
                l.draw(painter, QPointF(x, area.top()));
            }
        }
    }
    return QSize(widest, y - area.top());
}

QSize CRtPersonBoxes::MeasureBox(const CRtNode &box, const CTreeOpts &o)
{
    const int ml = o.Dim(kDimTextMarginL), mr = o.Dim(kDimTextMarginR);
    const int mt = o.Dim(kDimTextMarginT), mb = o.Dim(kDimTextMarginB);
    const int maxBox = o.Dim(kDimMaxBoxWidth) > 0 ? o.Dim(kDimMaxBoxWidth) : INT_MAX / 4;
    const int maxText = std::max(1, maxBox - ml - mr);
    const std::vector<RtBoxTextPara> paras = BoxText(box);
    QSize text;
    if (paras.empty())
        text = QSize(o.Dim(kDimStdBoxWidth) - ml - mr, o.Dim(kDimStdBoxHeight) - mt - mb);
    else
        text = LayoutText(paras, QRect(0, 0, maxText, INT_MAX / 4), nullptr);
    const int w = std::max({std::min(text.width(), maxText) + ml + mr, o.Dim(kDimMinBoxWidth), 1});
    const int h = std::max({text.height() + mt + mb, o.Dim(kDimMinBoxHeight), 1});
    return QSize(w, h);
}

void CRtPersonBoxes::DrawBox(const CRtNode &box, const CTreeOpts &o, QPainter &p, const QRect &clip) const
{
    const QRect r = RtPainterRect(box);
    if (!clip.isEmpty() && !box.selected && !r.intersects(clip))
        return;
    p.save();
    QColor fill = Qt::white;
    if ((box.flags & kBoxHiddenBox) && box.tree && box.tree->group && box.tree->group->showHiddenBoxes)
        fill = QColor(220, 220, 220);
    else if (box.flags & 0x2)
        fill = QColor(255, 255, 160);   // marked by a search
    const QPen pen = CreateLinePen(true, false, o.lineThickness, QColor::fromRgb(o.colours[2].colour),
                                   o.logicalDpi > 0 ? o.logicalDpi : m_dpi, false);
    p.setPen(pen);
    p.setBrush(fill);
    p.drawRect(r);
    p.setClipRect(r, Qt::IntersectClip);
    const QRect area = r.adjusted(o.Dim(kDimTextMarginL), o.Dim(kDimTextMarginT), -o.Dim(kDimTextMarginR),
                                  -o.Dim(kDimTextMarginB));
    LayoutText(BoxText(box), area, &p);
    p.restore();
}
