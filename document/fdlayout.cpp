#include "document/fdlayout.h"

#include "core/utstring.h"

#include <QCollator>
#include <QTextLayout>

#include <algorithm>

CFdTextBlock::CFdTextBlock() = default;

CFdTextBlock::~CFdTextBlock()
{
    FdDeleteLineChain(items);
}

QFont FdStyleFont(const CFdStyleFormat &style, float sizeDips)
{
    QFont font(style.face.isEmpty() ? QStringLiteral("Arial") : style.face);
    font.setWeight(style.weight == 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strike);
    // The layout device has 96 dots per inch, so points = DIPs * 72 / 96.
    font.setPointSizeF(std::max(0.5, double(sizeDips) * 0.75));
    font.setKerning(true);
    return font;
}

const CFdStyleFormat &FdTextStyle(const CFdLayoutHost &host, int index)
{
    static const CFdStyleFormat fallback{QStringLiteral("Arial"), 400, false, false, false, 10, 0};
    const bool formatted = (index >= 0 && index <= 4) || (index >= 7 && index <= 9);
    const CFdStyleFormat *style = host.Style(formatted ? index : 3);
    if (!style)
        style = host.Style(3);
    return style ? *style : fallback;
}

float FdFontSize(const CFdLayoutHost &host, int defaultStyle, const CFdLineFontSize *sizeItem,
                 const CFdLineParaStyle *styleItem)
{
    const int index = (styleItem && styleItem->style >= 0) ? styleItem->style : defaultStyle;
    const CFdStyleFormat *style = index >= 0 ? host.Style(index) : nullptr;
    int half = (style && style->points > 0) ? int(style->points * 2) : host.DefaultHalfPoints();
    if (sizeItem)
        half += sizeItem->change;
    half = std::max(half, 6);
    return float(half) * 96.0f / 144.0f;
}

// ---- index ----

QString FdRomanNumber(int n)
{
    if (n < 1 || n > 3999)
        return QString::number(n);
    static const struct { int value; const char *text; } table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    QString out;
    for (const auto &row : table) {
        while (n >= row.value) {
            out += QLatin1String(row.text);
            n -= row.value;
        }
    }
    return out;
}

void CRptIndexList::Entry::FlushRange()
{
    if (firstPage < 0)
        return;
    if (!pageText.isEmpty())
        pageText += QStringLiteral(", ");
    auto number = [this](int n) { return roman ? FdRomanNumber(n) : QString::number(n); };
    if (firstPage == lastPage)
        pageText += number(firstPage);
    else
        pageText += number(firstPage) + u'-' + number(lastPage);
    firstPage = lastPage = -1;
}

void CRptIndexList::AddEntry(const QString &text, int page)
{
    int number;
    bool roman = false;
    if (m_mode == 2) {
        if (page < m_frontPages) {
            roman = true;
            number = page + 1;
        } else {
            number = page - m_frontPages + 1;
        }
    } else if (m_mode == 1) {
        number = page + m_firstNumber;
    } else {
        return;
    }
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), text,
                               [](const Entry &e, const QString &t) { return collator.compare(e.text, t) < 0; });
    if (it == m_entries.end() || collator.compare(it->text, text) != 0) {
        Entry entry;
        entry.text = text;
        entry.firstPage = entry.lastPage = number;
        entry.roman = roman;
        m_entries.insert(it, entry);
        return;
    }
    Entry &e = *it;
    if (e.lastPage > 0) {
        if (e.roman == roman && number == e.lastPage)
            return;
        if (e.roman == roman && number == e.lastPage + 1) {
            e.lastPage = number;
            return;
        }
        e.FlushRange();
    }
    e.firstPage = e.lastPage = number;
    e.roman = roman;
}

void CRptIndexList::FlushAll()
{
    for (Entry &e : m_entries)
        e.FlushRange();
}

// ---- open item stack ----

bool CFdOpenItemStack::Push(CFdLineItem *item)
{
    if (m_count >= m_capacity)
        return false;
    m_items[m_count++] = item;
    return true;
}

int CFdOpenItemStack::FindLast(int kind) const
{
    for (int i = m_count - 1; i >= 0; --i) {
        if (m_items[i] && m_items[i]->kind == kind)
            return i;
    }
    return -1;
}

void CFdOpenItemStack::RemoveAt(int index)
{
    if (index < 0 || index >= m_count)
        return;
    for (int i = index; i + 1 < m_count; ++i)
        m_items[i] = m_items[i + 1];
    m_items[--m_count] = nullptr;
}

void CFdOpenItemStack::RemoveLast(int kind)
{
    RemoveAt(FindLast(kind));
}

// ---- style utilities ----

QString FdHexColour(ColorRef colour)
{
    return QStringLiteral("%1%2%3")
        .arg(GetRValue(colour), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(colour), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(colour), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString FdStyleFaceName(const LogFont &font)
{
    return font.lfFaceName.isEmpty() ? QStringLiteral("Arial") : font.lfFaceName;
}

QString FdCssFontFamily(const LogFont &font)
{
    const char *generic = "auto";
    switch (font.lfPitchAndFamily & 0xF0) {
    case kFfRoman: generic = "serif"; break;
    case kFfSwiss: generic = "sans-serif"; break;
    case kFfModern: generic = "monospace"; break;
    case kFfScript: generic = "cursive"; break;
    default: break;
    }
    return u'"' + UtHtmlEncode(FdStyleFaceName(font), false, false, false, true) + QStringLiteral("\", \"") +
           QLatin1String(generic) + u'"';
}
