#include "core/glyphfallback.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTextLayout>

namespace {

// Characters that draw something: letters, digits, punctuation, symbols,
// private-use and unassigned code points.
bool DrawsSomething(char32_t ucs4)
{
    switch (QChar::category(ucs4)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
        return false;
    default:
        return true;
    }
}

// Whether laying the character out with the font's fallback gives a real glyph.
bool LayoutFindsGlyph(const QFont& font, char32_t ucs4)
{
    QTextLayout layout(QString::fromUcs4(&ucs4, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs)
        for (quint32 glyph : run.glyphIndexes())
            if (glyph != 0)
                return true;
    return false;
}

struct GlyphCache
{
    QMutex mutex;
    QHash<QString, QHash<char32_t, bool>> byFamily;
};

GlyphCache& Cache()
{
    static GlyphCache cache;
    return cache;
}

} // namespace

bool UtFontsCanShow(const QFont& font, char32_t ucs4)
{
    if (ucs4 < 0x80 || !DrawsSomething(ucs4))
        return true;
    // Without a GUI application there are no fonts to ask (measuring only).
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    GlyphCache& cache = Cache();
    const QString family = font.family();
    {
        QMutexLocker lock(&cache.mutex);
        const auto f = cache.byFamily.constFind(family);
        if (f != cache.byFamily.cend()) {
            const auto c = f->constFind(ucs4);
            if (c != f->cend())
                return *c;
        }
    }
    const bool shown = QFontMetricsF(font).inFontUcs4(ucs4) || LayoutFindsGlyph(font, ucs4);
    QMutexLocker lock(&cache.mutex);
    cache.byFamily[family].insert(ucs4, shown);
    return shown;
}

QString UtShowMissingGlyphs(const QString& text, const QFont& font)
{
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80)
            continue;
        char32_t ucs4 = c.unicode();
        qsizetype units = 1;
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ucs4 = QChar::surrogateToUcs4(c, text[i + 1]);
            units = 2;
        }
        if (!UtFontsCanShow(font, ucs4)) {
            if (out.isNull())
                out = text;
            out[i] = QChar(kMissingGlyphMark);
            if (units == 2)
                out[i + 1] = QChar(0x2060); // word joiner: no glyph, no break
        }
        i += units - 1;
    }
    return out.isNull() ? text : out;
}
