#include "core/glyphfallback.h"
#include "core/wordwrapper.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// U+0378 is unassigned and U+F0000 is in the supplementary private-use
// plane: no installed font has a glyph for either.
const QString kUnshowable = QString::fromUtf8("Ab\u0378c") + QString::fromUcs4(U"\U000F0000d");

TEST(GlyphFallback, CharactersNoFontHasBecomeAVisibleMarkOfTheSameLength)
{
    const QFont font(QStringLiteral("Arial"));
    const QString shown = UtShowMissingGlyphs(kUnshowable, font);
    ASSERT_EQ(shown.size(), kUnshowable.size());
    EXPECT_EQ(shown, QStringLiteral("Ab\u25A1c\u25A1\u2060d"));
}

TEST(GlyphFallback, TextThatFontsCanShowIsLeftAlone)
{
    const QFont font(QStringLiteral("Arial"));
    // Latin with accents, a combining mark, blanks and a format character:
    // all shown or drawing nothing by nature.
    const QString text = QString::fromUtf8("Jos\u00e9 Mu\u0308ller\u00a0\u200d\t\u00e6");
    EXPECT_EQ(UtShowMissingGlyphs(text, font), text);
    EXPECT_TRUE(UtFontsCanShow(font, U'\u00e9'));
    EXPECT_FALSE(UtFontsCanShow(font, U'\U000F0000'));
}

// The word wrapper draws report and diagram text: the missing character
// leaves ink where it stood instead of an empty gap.
TEST(GlyphFallback, WordWrapperDrawsAMarkWhereNoFontHasTheCharacter)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(40);
    auto ink = [&](const QString& text) {
        QImage image(400, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        CWordWrapper w(nullptr, &p, CWordWrapper::ModeScreen);
        w.Begin(Rect{0, 0, 400, 60});
        w.SetFont(font);
        w.AddText(text);
        w.End();
        p.end();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    const int plain = ink(QStringLiteral("AB"));
    EXPECT_GT(ink(QString::fromUtf8("A\u0378B")), plain + plain / 10);
}

} // namespace
