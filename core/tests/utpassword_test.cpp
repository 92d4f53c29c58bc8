#include "core/utpassword.h"

#include <gtest/gtest.h>

namespace {

// Restores the default key after a test that changes it.
struct KeyGuard
{
    ~KeyGuard() { UtSetPasswordKey(QByteArray()); }
};

} // namespace

// Enciphering then deciphering must give the password back, and the stored form must not show it.
TEST(UtPassword, RoundTrip_HidesPlainText)
{
    for (const QString &plain : {QStringLiteral("s3cret!"), QString::fromUtf8("p\xC3\xA4ss w\xC3\xB6rd \xF0\x9F\x94\x91"),
                                 QString(200, QLatin1Char('x'))}) {
        QString text = plain;
        ASSERT_TRUE(UtEncipherPassword(text));
        EXPECT_FALSE(text.contains(plain));
        EXPECT_NE(text, plain);
        QString again = plain;
        UtEncipherPassword(again);
        EXPECT_NE(again, text); // a fresh nonce each time
        EXPECT_TRUE(UtDecipherPassword(text));
        EXPECT_EQ(text, plain);
    }
    QString empty;
    EXPECT_TRUE(UtEncipherPassword(empty));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(UtDecipherPassword(empty));
    EXPECT_TRUE(empty.isEmpty());
}

// Malformed, altered or truncated stored text must decipher to empty, never to garbage.
TEST(UtPassword, Decipher_Malformed_GivesEmpty)
{
    QString good = QStringLiteral("password");
    ASSERT_TRUE(UtEncipherPassword(good));
    QString flipped = good;
    flipped[30] = flipped[30] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const QString cases[] = {
        QStringLiteral("not hex at all"),
        QStringLiteral("ABCD"),
        good.left(good.size() - 2),
        good + QStringLiteral("0"),
        flipped,
        QString(good).replace(0, 1, QStringLiteral("G")),
    };
    for (const QString &c : cases) {
        SCOPED_TRACE(c.toStdString());
        QString text = c;
        EXPECT_FALSE(UtDecipherPassword(text));
        EXPECT_TRUE(text.isEmpty());
    }
}

// The key is a setting: text enciphered under one key does not open under another.
TEST(UtPassword, Key_IsSettingNotConstant)
{
    KeyGuard guard;
    EXPECT_EQ(UtPasswordKey(), QByteArray(kUtDefaultPasswordKey));
    UtSetPasswordKey("site key A");
    QString text = QStringLiteral("hunter2");
    ASSERT_TRUE(UtEncipherPassword(text));
    UtSetPasswordKey("site key B");
    QString copy = text;
    EXPECT_FALSE(UtDecipherPassword(copy));
    UtSetPasswordKey("site key A");
    EXPECT_TRUE(UtDecipherPassword(text));
    EXPECT_EQ(text, QStringLiteral("hunter2"));
    UtSetPasswordKey(QByteArray());
    EXPECT_EQ(UtPasswordKey(), QByteArray(kUtDefaultPasswordKey));
}
