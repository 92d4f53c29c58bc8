// Coordinates shown in the "Latitude & Longitude Format" of the preferences:
// each format of a stored coordinate, degrees-minutes-seconds read back to
// the stored value, text that is no coordinate shown as it stands, and the
// stored form unchanged by the display format.

#include "model/values/linknodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Restores the display format whatever a test leaves.
class LatLongFormat : public ::testing::Test
{
protected:
    void TearDown() override { CLatLongNode::displayFormat = CLatLongNode::AsStored; }
};

TEST_F(LatLongFormat, EachFormatOfAStoredCoordinate)
{
    const struct {
        int format;
        const char *stored;
        const char *shown;
    } cases[] = {
        {CLatLongNode::DegreesMinutesSeconds, "N53.962000 W2.016800", "N53\u00B057'43.2\" W2\u00B01'0.48\""},
        {CLatLongNode::DegreesMinutesSeconds, "-33.5, 151.25", "S33\u00B030'0\" E151\u00B015'0\""},
        // Rounding of the seconds carries into the minutes and degrees.
        {CLatLongNode::DegreesMinutesSeconds, "N10.9999999 E0.0000001", "N11\u00B00'0\" E0\u00B00'0\""},
        {CLatLongNode::DecimalDegrees, "53.962, -2.0168", "N53.962000 W2.016800"},
        {CLatLongNode::Numeric, "N53.962000 W2.016800", "53.962000, -2.016800"},
        {CLatLongNode::Numeric, "S0.5 E0", "-0.500000, 0.000000"},
        {CLatLongNode::AsStored, "53.962, -2.0168", "53.962, -2.0168"},
        // Text that is no coordinate is shown as it stands, in every format.
        {CLatLongNode::DegreesMinutesSeconds, "by the church", "by the church"},
        {CLatLongNode::Numeric, "91 0", "91 0"},
    };
    for (const auto &c : cases) {
        CLatLongNode::displayFormat = c.format;
        EXPECT_EQ(CLatLongNode::DisplayText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown))
            << c.format << " " << c.stored;
    }
}

// What is shown can be typed back: every form reads as the same coordinate,
// and the stored form of a shown coordinate is the one it was made from.
TEST_F(LatLongFormat, ShownFormsReadBackToTheStoredValue)
{
    const char *stored[] = {"N53.962000 W2.016800", "S33.500000 E151.250000", "N0.000001 W179.999999",
                            "S89.123457 E0.000500", "N10.999999 E0.000001"};
    for (const char *s : stored) {
        double lat = 0;
        double lon = 0;
        ASSERT_TRUE(CLatLongNode::Parse(QString::fromLatin1(s), &lat, &lon)) << s;
        for (int format : {0, 1, 2}) {
            const QString shown = CLatLongNode::FormatDisplay(lat, lon, format);
            EXPECT_EQ(CLatLongNode::Tidy(shown), QString::fromLatin1(s)) << format << " " << shown.toStdString();
        }
    }
    // Typed forms of degrees, minutes and seconds.
    const struct {
        const char *text;
        bool ok;
        double lat;
        double lon;
    } typed[] = {
        {"53\u00B0 57' 43.2\" N, 2\u00B0 1.008' W", true, 53.962, -2.0168},
        {"N53\u00B057.72' W2\u00B0", true, 53.962, -2},
        {"-53\u00B030' 10\u00B0", true, -53.5, 10},
        {"53\u00B060' 0", false, 0, 0},            // sixty minutes
        {"53\u00B010\" 0", false, 0, 0},           // seconds without minutes
        {"S-53\u00B030' 0", false, 0, 0},          // a sign and a hemisphere
        // Plain forms (as files give them), parted by blanks and commas.
        {"N51.5072 W0.1276", true, 51.5072, -0.1276},
        {"51.5072,-0.1276", true, 51.5072, -0.1276},
        {"51.5 , , -2", true, 51.5, -2},
        {"n51.5 w2", true, 51.5, -2},
        {"51.5N 2W", true, 51.5, -2},
        {"N 51.5 W 2", true, 51.5, -2},             // a letter apart from its number
        {"51.5 -2 7", false, 0, 0},                 // three parts
        {"N51.5", false, 0, 0},                     // one
        {"S1.5 E200", false, 0, 0},                 // beyond the range
        {"S-1.5 E2", false, 0, 0},
    };
    for (const auto &c : typed) {
        double lat = 0;
        double lon = 0;
        EXPECT_EQ(CLatLongNode::Parse(QString::fromUtf8(c.text), &lat, &lon), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(lat, c.lat, 1e-9) << c.text;
            EXPECT_NEAR(lon, c.lon, 1e-9) << c.text;
        }
    }
    // Typed text is tidied into the shown form; text that is no coordinate trimmed.
    CLatLongNode::displayFormat = CLatLongNode::Numeric;
    EXPECT_EQ(CLatLongNode::TidyForDisplay(QStringLiteral(" N53.5 W1 ")), QStringLiteral("53.500000, -1.000000"));
    EXPECT_EQ(CLatLongNode::TidyForDisplay(QStringLiteral("  on the moor ")), QStringLiteral("on the moor"));
}

} // namespace

// The plain decimal numbers of a file's coordinates are read without
// QString::toDouble: every one must come out the very double toDouble gives
// (a coordinate a bit off would move a map pin and the written place).
TEST_F(LatLongFormat, PlainDecimals_ReadToTheSameDoubleAsToDouble)
{
    std::vector<QString> numbers = {QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("90"),
                                    QStringLiteral("0.1"), QStringLiteral("44.4058"), QStringLiteral("-0.12"),
                                    QStringLiteral("89.99999999999999999"), QStringLiteral("1.00000000000000005"),
                                    QStringLiteral("79.9999999"), QStringLiteral("007.50")};
    quint64 seed = 146;
    const auto next = [&seed](int range) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return int((seed >> 33) % quint64(range));
    };
    for (int i = 0; i < 20000; ++i) {
        QString n = next(2) ? QString() : QStringLiteral("-");
        n += QString::number(next(90));
        if (const int decimals = next(18)) {
            n += u'.';
            for (int d = 0; d < decimals; ++d)
                n += QChar(u'0' + next(10));
        }
        numbers.push_back(n);
    }
    // Bare, with a hemisphere letter before or after (either case), parted
    // by a blank or a comma.
    const struct {
        const char *lat;
        const char *lon;
        double latSign;
        double lonSign;
    } shapes[] = {{"%1", "%1", 1, 1},   {"N%1", "E%1", 1, 1},  {"S%1", "W%1", -1, -1},
                  {"%1n", "%1w", 1, -1}, {"s%1", "e%1", -1, 1}, {"%1S", ",%1E", -1, 1}};
    for (const QString &n : numbers) {
        bool ok = false;
        const double value = n.toDouble(&ok);
        ASSERT_TRUE(ok);
        for (const auto &shape : shapes) {
            const QString lat = QString::fromLatin1(shape.lat).arg(n);
            const QString lon = QString::fromLatin1(shape.lon).arg(n);
            const QString text = lat + u' ' + lon;
            double readLat = 0;
            double readLon = 0;
            const bool signed_ = n.startsWith(u'-');
            // A sign beside a hemisphere letter of the negative side is refused.
            const bool refused = signed_ && (shape.latSign < 0 || shape.lonSign < 0);
            ASSERT_EQ(CLatLongNode::Parse(text, &readLat, &readLon), !refused) << text.toStdString();
            if (refused)
                continue;
            const double expectedLat = shape.latSign * value;
            const double expectedLon = shape.lonSign * value;
            ASSERT_EQ(std::memcmp(&readLat, &expectedLat, sizeof readLat), 0) << text.toStdString();
            ASSERT_EQ(std::memcmp(&readLon, &expectedLon, sizeof readLon), 0) << text.toStdString();
        }
    }
    // Shapes left to the general reading give what they gave.
    double lat = 0;
    double lon = 0;
    EXPECT_TRUE(CLatLongNode::Parse(QStringLiteral("+51.5 +2"), &lat, &lon));
    EXPECT_EQ(lat, 51.5);
    EXPECT_FALSE(CLatLongNode::Parse(QStringLiteral("S-51.5 E2"), &lat, &lon));
    EXPECT_FALSE(CLatLongNode::Parse(QStringLiteral("N51.5 E2 W3"), &lat, &lon));
    EXPECT_FALSE(CLatLongNode::Parse(QStringLiteral("N91 E2"), &lat, &lon));
    EXPECT_TRUE(CLatLongNode::Parse(QStringLiteral("N5. E.5"), &lat, &lon));
    EXPECT_EQ(lon, 0.5);
}
