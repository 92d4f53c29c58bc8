#include "prefs/measure.h"

#include "prefs/prefvalues.h"
#include "prefs/tests/qstringprint.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QVariant>

namespace {

struct FormatCase
{
    MeasureUnit unit;
    quint32 length;
    bool feet;
    const char *expected;
};

// Catches wrong rounding, dropped or doubled decimals and misplaced feet in the
// text every length field shows.
TEST(FormatMeasure_Units_ShowRoundedText, Table)
{
    const FormatCase cases[] = {
        {MeasureUnit::Inches, 500, false, "0.5\""},
        {MeasureUnit::Inches, 1000, false, "1\""},
        {MeasureUnit::Inches, 1010, false, "1.01\""},
        {MeasureUnit::Inches, 2350, false, "2.35\""},
        {MeasureUnit::Inches, 0, false, "0\""},
        {MeasureUnit::Inches, 12500, true, "1' 0.5\""},
        {MeasureUnit::Inches, 12500, false, "12.5\""},
        // The rounding addition comes before the feet test.
        {MeasureUnit::Inches, 11994, true, "11.99\""},
        {MeasureUnit::Inches, 11995, true, "12\""},
        {MeasureUnit::Inches, 11996, true, "1' 0\""},
        {MeasureUnit::Inches, 12004, true, "1' 0\""},
        {MeasureUnit::Inches, 24000, true, "2' 0\""},
        {MeasureUnit::Centimetres, 1000, false, "2.54 cm"},
        {MeasureUnit::Centimetres, 394, false, "1 cm"},
        {MeasureUnit::Centimetres, 12500, true, "31.75 cm"}, // feet only for inches
        {MeasureUnit::Millimetres, 1000, false, "25.4 mm"},
        {MeasureUnit::Millimetres, 492, false, "12.5 mm"},
        {MeasureUnit::Millimetres, 0, false, "0 mm"},
        // Near the top of the range the conversion must not overflow.
        {MeasureUnit::Inches, 4294967290u, false, "4294967.29\""},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.unit) << " " << c.length);
        EXPECT_EQ(FormatMeasure(c.length, c.feet, c.unit), QString::fromUtf8(c.expected));
    }
}

struct ParseCase
{
    MeasureUnit unit;
    const char *text;
    quint32 expected;
};

// Catches lost rounding digits, unit text read as digits and wrong metric
// conversion when a typed length is stored.
TEST(ParseMeasure_Units_StoreThousandthsOfInch, Table)
{
    const ParseCase cases[] = {
        {MeasureUnit::Inches, "2.345", 2350},
        {MeasureUnit::Inches, "2.344", 2340},
        {MeasureUnit::Inches, "  1.5\"", 1500},
        {MeasureUnit::Inches, "3", 3000},
        {MeasureUnit::Inches, "3.", 3000},
        {MeasureUnit::Inches, "0.999", 1000},
        {MeasureUnit::Inches, "1' 6\"", 1000}, // the feet form is not read back
        {MeasureUnit::Inches, "abc", 0},
        {MeasureUnit::Inches, "", 0},
        {MeasureUnit::Centimetres, "1", 394},
        {MeasureUnit::Centimetres, "3 cm", 1181},
        {MeasureUnit::Centimetres, "2.54", 1000},
        {MeasureUnit::Millimetres, "12.5", 492},
        {MeasureUnit::Millimetres, "12.55", 496}, // second decimal rounds for mm
        {MeasureUnit::Millimetres, "25.4", 1000},
        // A huge number saturates instead of wrapping to a small length.
        {MeasureUnit::Inches, "99999999999999", 4294967295u},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.unit) << " '" << c.text << "'");
        EXPECT_EQ(ParseMeasure(QString::fromUtf8(c.text), c.unit), c.expected);
    }
}

// Catches drift: a shown length typed back must give a length that shows the same.
TEST(Measure_FormatThenParse_IsStable, EveryUnit)
{
    for (MeasureUnit unit : {MeasureUnit::Inches, MeasureUnit::Centimetres, MeasureUnit::Millimetres}) {
        for (quint32 length = 0; length < 30000; length += 37) {
            const QString shown = FormatMeasure(length, false, unit);
            const quint32 back = ParseMeasure(shown, unit);
            ASSERT_EQ(FormatMeasure(back, false, unit), shown) << int(unit) << " " << length;
        }
    }
}

// Catches the preference being ignored: the default-unit forms follow "Measurement Units".
TEST(FormatMeasure_PreferenceUnit_FollowsMeasurementUnits, AllValues)
{
    const int saved = Prefs::measurementUnits;
    Prefs::measurementUnits = 2;
    EXPECT_EQ(FormatMeasure(1000), QStringLiteral("25.4 mm"));
    EXPECT_EQ(ParseMeasure(QStringLiteral("25.4")), 1000u);
    Prefs::measurementUnits = 7; // unknown: inches
    EXPECT_EQ(FormatMeasure(1000), QStringLiteral("1\""));
    Prefs::measurementUnits = saved;
}

// Catches binary rounding (2.3 * 100 = 229.999...) and wrong trailing-zero trimming.
TEST(PointsAndThousandths_TextForms_RoundTrip, Table)
{
    EXPECT_EQ(FormatThousandths(1500), QStringLiteral("1.5"));
    EXPECT_EQ(FormatThousandths(2000), QStringLiteral("2"));
    EXPECT_EQ(FormatThousandths(1234), QStringLiteral("1.234"));
    EXPECT_EQ(FormatThousandths(0), QStringLiteral("0"));
    EXPECT_EQ(ParseThousandths(QStringLiteral("1.001")), 1001);
    EXPECT_EQ(ParseThousandths(QStringLiteral("1.0019")), 1001);

    EXPECT_EQ(ParsePoints(QStringLiteral("10.25"), 1), 102u);
    EXPECT_EQ(FormatPoints(102, 1), QStringLiteral("10.2 pt"));
    EXPECT_EQ(ParsePoints(QStringLiteral("2.3"), 2), 230u);
    EXPECT_EQ(FormatPoints(230, 2), QStringLiteral("2.30 pt"));
    EXPECT_EQ(FormatPoints(12345, 3), QStringLiteral("12.345 pt"));
    EXPECT_EQ(ParsePoints(QStringLiteral("12 pt"), 0), 12u);
    EXPECT_EQ(FormatPoints(12, 0), QStringLiteral("12 pt"));
    EXPECT_EQ(ParsePoints(QStringLiteral("-4"), 1), 0u); // sizes are unsigned

    EXPECT_EQ(FormatLines(1), QStringLiteral("1 line"));
    EXPECT_EQ(FormatLines(0), QStringLiteral("0 lines"));
    EXPECT_EQ(ParseLines(QStringLiteral("  3 lines")), 3);
}

// A stand-in for an edit control: the exchange only uses its properties.
QObject *makeEdit(QObject *parent, int id, const QString &text)
{
    auto *edit = new QObject(parent);
    edit->setObjectName(QString::number(id));
    edit->setProperty("text", text);
    return edit;
}

// Catches exchanges that write the wrong control, rewrite unchanged text or
// parse in the wrong direction.
TEST(PrefsDdx_Exchange_ReadsAndWritesControlText, ByControlId)
{
    const int saved = Prefs::measurementUnits;
    Prefs::measurementUnits = 0;
    QObject dialog;
    QObject *margin = makeEdit(&dialog, 1201, QStringLiteral("2.345"));
    QObject *lines = makeEdit(&dialog, 1202, QString());
    makeEdit(&dialog, 1203, QStringLiteral("10.25"));

    quint32 length = 0;
    PrefsDdxMeasure(&dialog, true, 1201, length);
    EXPECT_EQ(length, 2350u);
    PrefsDdxMeasureNoVa(&dialog, false, 1201, length);
    EXPECT_EQ(margin->property("text").toString(), QStringLiteral("2.35\""));

    int count = 1;
    PrefsDdxLines(&dialog, false, 1202, count);
    EXPECT_EQ(lines->property("text").toString(), QStringLiteral("1 line"));

    quint32 size = 0;
    PrefsDdxPoints(&dialog, true, 1203, size, 1);
    EXPECT_EQ(size, 102u);

    // An unknown control id leaves the value alone.
    quint32 untouched = 77;
    PrefsDdxMeasureDirect(&dialog, true, 9999, untouched);
    EXPECT_EQ(untouched, 77u);
    Prefs::measurementUnits = saved;
}

// Catches normalising fields the user cannot edit.
TEST(PrefsDdxOnKillFocus_EnabledField_IsNormalised, DisabledAndReadOnlyLeftAlone)
{
    const int saved = Prefs::measurementUnits;
    Prefs::measurementUnits = 1;
    QObject dialog;
    QObject *editable = makeEdit(&dialog, 10, QStringLiteral("1"));
    QObject *disabled = makeEdit(&dialog, 11, QStringLiteral("1"));
    disabled->setProperty("enabled", false);
    QObject *readOnly = makeEdit(&dialog, 12, QStringLiteral("1"));
    readOnly->setProperty("readOnly", true);

    for (int id : {10, 11, 12})
        PrefsDdxOnKillFocus(&dialog, id);
    EXPECT_EQ(editable->property("text").toString(), QStringLiteral("1 cm"));
    EXPECT_EQ(disabled->property("text").toString(), QStringLiteral("1"));
    EXPECT_EQ(readOnly->property("text").toString(), QStringLiteral("1"));
    Prefs::measurementUnits = saved;
}

} // namespace
