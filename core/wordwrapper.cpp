#include "core/wordwrapper.h"

#include "core/glyphfallback.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Measurers

double CFontMetricsMeasurer::TextWidth(const QFont& font, QStringView text)
{
    const QFontMetricsF fm(font, m_device);
    return fm.horizontalAdvance(text.toString());
}

void CFontMetricsMeasurer::FontMetrics(const QFont& font, double& lineHeight, double& ascent)
{
    const QFontMetricsF fm(font, m_device);
    lineHeight = fm.height();
    ascent = fm.ascent();
}

int UtAverageCharWidth(const QFontMetricsF& metrics)
{
    const int w = qRound(metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")));
    return (w / 26 + 1) / 2;
}

int UtAverageDigitWidth(const QFontMetricsF& metrics)
{
    const int w = qRound(metrics.horizontalAdvance(QStringLiteral("23456789")));
    return (w + 4) / 8;
}

void UtGetFontBaseUnits(const QFontMetricsF& metrics, int& averageWidth, int& height)
{
    averageWidth = UtAverageCharWidth(metrics);
    height = qRound(metrics.height());
}

// ---------------------------------------------------------------------------
// Wrapper

struct CWordWrapper::Style
{
    QFont font;
    double lineHeight = 0;
    double ascent = 0;
    ColorRef colour = 0;
    bool highlight = false;
    ColorRef background = 0;
};

struct CWordWrapper::Item
{
    enum Kind { Word, Blank, Tab };
    Kind kind = Word;
    QString text;
    int style = 0;
    double width = 0;
    double x = 0;      // from the line's content start
    bool glued = false; // a word that continues the previous word (no blank between)
};

CWordWrapper::CWordWrapper(CTextMeasurer* measurer, QPainter* painter, int mode,
                           CWordWrapSink* sink)
    : m_measurer(measurer), m_painter(mode == ModeMeasure ? nullptr : painter), m_mode(mode),
      m_sink(sink)
{
    if (!m_measurer) {
        m_ownMeasurer = std::make_unique<CFontMetricsMeasurer>(painter ? painter->device() : nullptr);
        m_measurer = m_ownMeasurer.get();
    }
}

CWordWrapper::~CWordWrapper() = default;

void CWordWrapper::Begin(const Rect& textRect, const Rect* left1, const Rect* left2,
                         const Rect* right1, const Rect* right2)
{
    m_rect = textRect;
    m_dir = textRect.top > textRect.bottom ? -1 : 1;
    m_leftExcl.clear();
    m_rightExcl.clear();
    for (const Rect* r : {left1, left2})
        if (r)
            m_leftExcl.push_back(*r);
    for (const Rect* r : {right1, right2})
        if (r)
            m_rightExcl.push_back(*r);
    m_items.clear();
    m_x = 0;
    m_indent = 0;
    m_down = 0;
    m_widest = 0;
    m_widestBeside = 0;
    m_lineCount = 0;
    m_lines.clear();
    m_full = false;
    m_begun = true;
    m_dropLeadingBlanks = false;
    m_lastWasText = false;
    ResetLinePosition();
}

void CWordWrapper::SetFont(const QFont& font, double lineHeight, double ascent)
{
    m_font = font;
    if (lineHeight <= 0 || ascent <= 0) {
        double h = 0, a = 0;
        m_measurer->FontMetrics(font, h, a);
        if (lineHeight <= 0)
            lineHeight = h;
        if (ascent <= 0)
            ascent = a;
    }
    m_fontHeight = lineHeight;
    m_fontAscent = ascent;
    m_styleDirty = true;
    if (m_items.empty())
        ResetLinePosition();
}

void CWordWrapper::SetTextColour(ColorRef colour)
{
    m_colour = colour;
    m_styleDirty = true;
}

ColorRef CWordWrapper::SetHighlight(ColorRef colour, bool on)
{
    const ColorRef previous = m_background;
    m_background = colour;
    m_highlight = on;
    m_styleDirty = true;
    return previous;
}

int CWordWrapper::currentStyle()
{
    if (m_styleDirty || m_style < 0) {
        Style s;
        s.font = m_font;
        s.lineHeight = m_fontHeight;
        s.ascent = m_fontAscent;
        s.colour = m_colour;
        s.highlight = m_highlight;
        s.background = m_background;
        m_styles.push_back(s);
        m_style = int(m_styles.size()) - 1;
        m_styleDirty = false;
    }
    return m_style;
}

void CWordWrapper::ResetLinePosition()
{
    m_lineLeft = m_rect.left;
    m_lineRight = m_rect.right;
    m_besideExclusion = false;
    // The line's vertical span, as distances from the top.
    double height = m_fontHeight;
    for (const Item& it : m_items)
        height = std::max(height, m_styles[it.style].lineHeight);
    const double top = m_down;
    const double bottom = m_down + std::max(height, 1.0);
    auto overlaps = [&](const Rect& e) {
        const double a = m_dir * double(e.top - m_rect.top);
        const double b = m_dir * double(e.bottom - m_rect.top);
        return std::min(a, b) < bottom && std::max(a, b) > top;
    };
    for (const Rect& e : m_leftExcl) {
        if (overlaps(e) && e.right > m_lineLeft) {
            m_lineLeft = e.right;
            m_besideExclusion = true;
        }
    }
    for (const Rect& e : m_rightExcl) {
        if (overlaps(e) && e.left < m_lineRight) {
            m_lineRight = e.left;
            m_besideExclusion = true;
        }
    }
}

bool CWordWrapper::StartParagraph(int alignment, int indentFirst, int indentAfterBreak,
                                  int indentWrapped, int tabWidth, unsigned flags)
{
    Q_UNUSED(flags);
    if (!m_items.empty() && !FlushLine(true))
        return false;
    if (m_full)
        return false;
    m_alignment = alignment;
    m_indentFirst = indentFirst;
    m_indentAfterBreak = indentAfterBreak;
    m_indentWrapped = indentWrapped;
    m_tabWidth = tabWidth;
    m_indent = indentFirst;
    m_x = 0;
    m_dropLeadingBlanks = false;
    m_lastWasText = false;
    return true;
}

bool CWordWrapper::ContinueParagraph(int indent)
{
    if (m_full)
        return false;
    if (m_items.empty()) {
        m_indent = indent;
        m_x = 0;
    } else {
        placeBlank();
    }
    m_lastWasText = false;
    return true;
}

void CWordWrapper::relayoutItems()
{
    double x = 0;
    for (Item& it : m_items) {
        if (it.kind == Item::Tab && m_tabWidth > 0) {
            const double stop = (std::floor(x / m_tabWidth) + 1) * m_tabWidth;
            it.width = stop - x;
        }
        it.x = x;
        x += it.width;
    }
    m_x = x;
}

void CWordWrapper::placeBlank()
{
    if (m_items.empty() && m_dropLeadingBlanks)
        return;
    Item it;
    it.kind = Item::Blank;
    it.text = QStringLiteral(" ");
    it.style = currentStyle();
    it.width = m_measurer->TextWidth(m_styles[it.style].font, it.text);
    it.x = m_x;
    m_x += it.width;
    m_items.push_back(it);
    m_lastWasText = false;
}

void CWordWrapper::placeTab()
{
    if (m_tabWidth <= 0) {
        placeBlank();
        return;
    }
    if (m_items.empty() && m_dropLeadingBlanks)
        return;
    Item it;
    it.kind = Item::Tab;
    it.style = currentStyle();
    const double stop = (std::floor(m_x / m_tabWidth) + 1) * m_tabWidth;
    it.width = stop - m_x;
    it.x = m_x;
    m_x = stop;
    m_items.push_back(it);
    m_lastWasText = false;
}

// Ends the line at the last break opportunity, carrying a trailing glued word
// group to the next line. False when the area is full.
bool CWordWrapper::wrapLine()
{
    // The trailing group of glued words moves to the next line.
    qsizetype g = qsizetype(m_items.size());
    while (g > 0 && m_items[g - 1].kind == Item::Word && m_items[g - 1].glued)
        --g;
    if (g > 0 && m_items[g - 1].kind == Item::Word)
        --g; // the group's first word
    std::vector<Item> carried(m_items.begin() + g, m_items.end());
    bool wordBefore = false;
    for (qsizetype i = 0; i < g; ++i)
        wordBefore = wordBefore || m_items[i].kind == Item::Word;
    if (!wordBefore) {
        // The whole line is one word group: break after it instead.
        carried.clear();
        g = qsizetype(m_items.size());
    }
    m_items.resize(g);
    // Blanks and tabs at the break vanish.
    while (!m_items.empty() && m_items.back().kind != Item::Word)
        m_items.pop_back();
    if (m_items.empty() && carried.empty()) {
        // Only blanks or tabs before the word: no line to end, the word starts here.
        m_x = 0;
        return true;
    }
    relayoutItems();
    if (!FlushLine(false))
        return false;
    m_indent = m_indentWrapped;
    m_dropLeadingBlanks = true;
    ResetLinePosition();
    if (!carried.empty()) {
        carried.front().glued = false;
        m_items = carried;
        relayoutItems();
    }
    return true;
}

bool CWordWrapper::placeWord(const QString& word, bool glued, bool noBreak)
{
    Item it;
    it.kind = Item::Word;
    it.text = word;
    it.style = currentStyle();
    it.width = m_measurer->TextWidth(m_styles[it.style].font, word);
    it.glued = glued && !m_items.empty() && m_items.back().kind == Item::Word;

    if (m_wordWrap && m_x + it.width > available() + 1e-6 && !m_items.empty()) {
        if (!wrapLine())
            return false;
        it.glued = it.glued && !m_items.empty();
    }
    // A word longer than a whole line is broken between characters.
    if (m_wordWrap && !noBreak && m_items.empty() && it.width > available() + 1e-6
        && word.size() > 1) {
        QString rest = word;
        while (!rest.isEmpty()) {
            qsizetype n = 1;
            while (n < rest.size()
                   && m_measurer->TextWidth(m_styles[it.style].font, QStringView(rest).left(n + 1))
                       <= available() + 1e-6)
                ++n;
            Item part = it;
            part.glued = false;
            part.text = rest.left(n);
            part.width = m_measurer->TextWidth(m_styles[it.style].font, part.text);
            part.x = m_x;
            m_x += part.width;
            m_items.push_back(part);
            rest = rest.mid(n);
            if (!rest.isEmpty()) {
                if (!FlushLine(false))
                    return false;
                m_indent = m_indentWrapped;
                ResetLinePosition();
            }
        }
        m_dropLeadingBlanks = false;
        m_lastWasText = true;
        return true;
    }
    it.x = m_x;
    m_x += it.width;
    m_items.push_back(it);
    m_dropLeadingBlanks = false;
    m_lastWasText = true;
    return true;
}

bool CWordWrapper::AddText(const QString& textIn, int length, unsigned flags)
{
    if (m_full)
        return false;
    // A character that no font can show is laid out and drawn as a mark.
    const QString text = UtShowMissingGlyphs(length < 0 ? textIn : textIn.left(length), m_font);
    const bool noBreak = flags & kNoBreak;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A line break inside the text: CR LF counts once.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++i;
            if (!FlushLine(true, true))
                return false;
            m_indent = m_indentAfterBreak;
            m_dropLeadingBlanks = false;
            m_lastWasText = false;
            ResetLinePosition();
            continue;
        }
        if (c == QLatin1Char('\t')) {
            placeTab();
            ++i;
            continue;
        }
        if (c == QLatin1Char(' ') && !noBreak) {
            placeBlank();
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && text[j] != QLatin1Char('\r') && text[j] != QLatin1Char('\n')
               && text[j] != QLatin1Char('\t') && (noBreak || text[j] != QLatin1Char(' ')))
            ++j;
        if (!placeWord(text.mid(i, j - i), m_lastWasText, noBreak))
            return false;
        i = j;
    }
    return !m_full;
}

void CWordWrapper::MoveDown(double distance)
{
    m_down += std::max(0.0, distance);
    ResetLinePosition();
}

bool CWordWrapper::FlushLine(bool final, bool force)
{
    if (m_full)
        return false;
    if (m_items.empty() && !force)
        return true;
    double height = m_items.empty() ? m_fontHeight : 0;
    double ascent = m_items.empty() ? m_fontAscent : 0;
    for (const Item& it : m_items) {
        height = std::max(height, m_styles[it.style].lineHeight);
        ascent = std::max(ascent, m_styles[it.style].ascent);
    }
    const double room = std::abs(double(m_rect.bottom - m_rect.top));
    if (m_down + height > room + 1e-6) {
        m_full = true;
        return false;
    }

    // Content width: up to the end of the last word.
    qsizetype lastWord = qsizetype(m_items.size()) - 1;
    while (lastWord >= 0 && m_items[lastWord].kind != Item::Word)
        --lastWord;
    const double width = lastWord >= 0 ? m_items[lastWord].x + m_items[lastWord].width : 0;
    const double avail = available();
    double offset = 0;
    double extra = 0;
    int blanks = 0;
    switch (m_alignment) {
    case AlignCentre: offset = (avail - width) / 2; break;
    case AlignRight: offset = avail - width; break;
    case AlignJustify:
        if (!final && lastWord >= 0 && avail > width) {
            // Blanks after the last tab and between words share the room left.
            qsizetype from = 0;
            for (qsizetype k = 0; k < lastWord; ++k)
                if (m_items[k].kind == Item::Tab)
                    from = k + 1;
            for (qsizetype k = from; k < lastWord; ++k)
                if (m_items[k].kind == Item::Blank)
                    ++blanks;
            if (blanks)
                extra = (avail - width) / blanks;
        }
        break;
    default: break;
    }
    if (offset < 0)
        offset = 0;

    // The alignment offset is not part of the line's width: a centred line
    // measured in a wide area must not make its box that wide.
    const double lineWidth = m_indent + width + extra * blanks;
    if (m_besideExclusion)
        m_widestBeside = std::max(m_widestBeside, lineWidth);
    else
        m_widest = std::max(m_widest, (m_lineLeft - m_rect.left) + lineWidth);

    // Piece positions, justification included.
    std::vector<double> xs(m_items.size());
    {
        qsizetype firstJustified = 0;
        for (qsizetype k = 0; k < lastWord; ++k)
            if (m_items[k].kind == Item::Tab)
                firstJustified = k + 1;
        const double left = m_lineLeft + m_indent + offset;
        double shift = 0;
        for (qsizetype k = 0; k < qsizetype(m_items.size()); ++k) {
            xs[k] = left + m_items[k].x + shift;
            if (blanks && k >= firstJustified && k < lastWord && m_items[k].kind == Item::Blank)
                shift += extra;
        }
    }
    const double baseline = m_rect.top + m_dir * (m_down + ascent);
    if (m_keepLines) {
        std::vector<Piece> line;
        for (qsizetype k = 0; k <= lastWord; ++k)
            if (m_items[k].kind == Item::Word)
                line.push_back({m_items[k].text, xs[k], baseline});
        m_lines.push_back(std::move(line));
    }
    if (m_painter && lastWord >= 0)
        drawLine(xs, baseline);

    m_down += height;
    ++m_lineCount;
    m_items.clear();
    m_x = 0;
    m_lastWasText = false;
    ResetLinePosition();
    return true;
}

void CWordWrapper::drawLine(const std::vector<double>& xs, double baseline)
{
    QPainter* p = m_painter;
    p->save();
    for (qsizetype k = 0; k < qsizetype(m_items.size()); ++k) {
        const Item& it = m_items[k];
        const Style& st = m_styles[it.style];
        const double x = xs[k];
        if (st.highlight) {
            // The background runs to the next piece, so justified gaps are filled too.
            const double w = k + 1 < qsizetype(xs.size()) ? xs[k + 1] - x : it.width;
            const double top = baseline - m_dir * st.ascent;
            const QRectF box(x, std::min(top, top + m_dir * st.lineHeight), w, st.lineHeight);
            p->fillRect(box, ColorRefToQColor(st.background));
        }
        if (it.kind != Item::Word)
            continue;
        if (m_sink)
            m_sink->OnBeforeDrawText(*this, p, x, baseline);
        p->setFont(st.font);
        p->setPen(ColorRefToQColor(st.colour));
        p->drawText(QPointF(x, baseline), it.text);
        if (m_sink)
            m_sink->OnAfterDrawText(*this, p);
    }
    p->restore();
}

void CWordWrapper::End()
{
    if (m_begun && !m_full)
        FlushLine(true);
    m_begun = false;
}

int CWordWrapper::WidestLine() const
{
    return int(std::ceil(m_widest - 1e-9));
}

int CWordWrapper::WidestLineBesideExclusion() const
{
    return int(std::ceil(m_widestBeside - 1e-9));
}

int CWordWrapper::YOffset() const
{
    return -int(std::ceil(m_down - 1e-9));
}
