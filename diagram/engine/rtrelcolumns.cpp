#include "diagram/engine/rtrelcolumns.h"

#include "core/geometry.h"
#include "core/glyphfallback.h"
#include "core/utformat.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// Entries for c = -2..2 and D = 0, 1; null stands for the cousin form.
const char *const kPersonLabels[5][2] = {
    {"grandchildren/great-nephews/great-nieces", nullptr},
    {"children/nephews/nieces", nullptr},
    {nullptr, nullptr},
    {"parents", "uncles/aunts"},
    {"grandparents", "great-uncles/great-aunts"},
};
const char *const kCoupleLabels[5][2] = {
    {"grandchildren", "great-nephews/great-nieces"},
    {"children", "nephews/nieces"},
    {nullptr, "siblings"},
    {"parents", "uncles/aunts"},
    {"grandparents", "great-uncles/great-aunts"},
};

} // namespace

QString RtShortRelationLabel(bool allRelatives, int U, int D, bool coupleRoot, const QString &rootText)
{
    if (allRelatives && U > 1)
        D = U > D ? 0 : D + 1 - U;
    const int A = coupleRoot ? U - 1 : U;
    if (A == 0 && D == 0)
        return rootText;
    const char *entry = nullptr;
    if (D <= 1 && D >= 0) {
        const int c = std::clamp(A, -2, 2);
        entry = (coupleRoot ? kCoupleLabels : kPersonLabels)[c + 2][D];
    }
    if (!entry) {
        const int n = coupleRoot || A > 0 ? D - 1 : D;
        QString text = QString::number(n) + UtOrdinalSuffix(n, true) + QStringLiteral(" cousins ");
        if (A != 0)
            text += QString::number(std::abs(A)) + QStringLiteral("x removed");
        return text;
    }
    const int a = std::abs(A);
    if (a <= 2)
        return QString::fromLatin1(entry);
    QString text = QStringLiteral("great");
    if (a > 3)
        text += QStringLiteral(" x") + QString::number(a - 2);
    return text + QLatin1Char(' ') + QString::fromLatin1(entry);
}

void CRtRelColumns::Clear()
{
    rows.clear();
    labelWidth = 0;
    extent = left = right = RtRect{};
    showLeft = showRight = false;
}

bool CRtRelColumns::Compute(const CRtTreeGroup &main, int option, const RtRect &diagramExtent, int gap,
                            const QString &rootText, const std::function<int(const QString &)> &measure)
{
    Clear();
    showLeft = option == 0 || option == 2;
    showRight = option == 1 || option == 2;
    if (!showLeft && !showRight)
        return false;
    const bool allRelatives = main.kind == kKindAllRelatives;
    for (const CRtBand &band : main.Bands()) {
        if (band.height <= 0)
            continue;
        Row row;
        row.text = RtShortRelationLabel(allRelatives, band.generation, band.subKey, main.builtFromFamily, rootText);
        row.top = band.top;
        row.height = band.height;
        labelWidth = std::max(labelWidth, measure ? measure(row.text) : 0);
        rows.push_back(std::move(row));
    }
    // Top row first, as they are drawn.
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.top > b.top; });
    if (labelWidth <= 0) {
        Clear();
        return false;
    }
    extent = diagramExtent;
    left = RtRect{extent.left - gap - labelWidth, extent.top, extent.left - gap, extent.bottom};
    right = RtRect{extent.right + gap, extent.top, extent.right + gap + labelWidth, extent.bottom};
    return true;
}

void CRtRelColumns::AddToExtent(RtRect &rect, const CRtOrientation &orientation) const
{
    if (!IsShown())
        return;
    for (const bool side : {false, true}) {
        if (side ? !showRight : !showLeft)
            continue;
        const RtRect c = orientation.ToDrawing(side ? right : left);
        rect.left = std::min(rect.left, c.left);
        rect.right = std::max(rect.right, c.right);
        rect.top = std::max(rect.top, c.top);
        rect.bottom = std::min(rect.bottom, c.bottom);
    }
}

void CRtRelColumns::Draw(QPainter &painter, const CRtOrientation &orientation, const QFont &font, QRgb colour,
                         const QRect &clip) const
{
    if (!IsShown())
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(colour));
    for (const Row &row : rows) {
        for (const bool side : {false, true}) {
            if (side ? !showRight : !showLeft)
                continue;
            const RtRect column = side ? right : left;
            const RtRect cell = orientation.ToDrawing(RtRect{column.left, row.top, column.right, row.top - row.height});
            // The painter's frame runs y downward.
            const QRect target(cell.left, -cell.top, cell.Width(), cell.Height());
            if (!target.intersects(clip))
                continue;
            if (!orientation.Turned()) {
                painter.drawText(target, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                                 UtShowMissingGlyphs(row.text, painter.font()));
                continue;
            }
            // Generations across: the label runs up the column, from its
            // bottom edge.
            painter.save();
            painter.translate(target.left(), target.bottom());
            painter.rotate(-90);
            painter.drawText(QRect(0, 0, target.height(), target.width()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                             UtShowMissingGlyphs(row.text, painter.font()));
            painter.restore();
        }
    }
    painter.restore();
}

QFont CRtRelColumns::LabelFont(const QString &fontText, int logicalDpi)
{
    LogFont lf;
    QFont font;
    int height = 200;   // ten points
    if (UtParseLogFont(fontText, lf)) {
        font = UtLogFontToQFont(lf);
        if (lf.lfHeight != 0)
            height = std::abs(lf.lfHeight);
    }
    font.setPixelSize(std::max(1, int(qint64(logicalDpi) * height / 1440)));
    return font;
}
