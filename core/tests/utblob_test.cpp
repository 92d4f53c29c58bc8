#include "core/utblob.h"

#include <gtest/gtest.h>

// Known groups: the alphabet order and the high-bits-first layout.
TEST(UtBlob, Encode_KnownGroups)
{
    EXPECT_EQ(UtBlobEncode(QByteArray("\x00\x00\x00", 3)), QStringLiteral("...."));
    EXPECT_EQ(UtBlobEncode(QByteArray("\xFF\xFF\xFF", 3)), QStringLiteral("zzzz"));
    // 0x00 0x10 0x83 -> 000000 000001 000010 000011 -> values 0,1,2,3
    EXPECT_EQ(UtBlobEncode(QByteArray("\x00\x10\x83", 3)), QStringLiteral("./01"));
    EXPECT_TRUE(UtBlobEncode(QByteArray()).isEmpty());
}

// A last group of one or two bytes is padded with 0xFF, and decoding returns whole groups.
TEST(UtBlob, RoundTrip_PaddedLastGroup)
{
    struct Case { QByteArray data; QByteArray decoded; };
    const Case cases[] = {
        {QByteArray("abc"), QByteArray("abc")},
        {QByteArray("abcd"), QByteArray("abcd\xFF\xFF")},
        {QByteArray("abcde"), QByteArray("abcde\xFF")},
        {QByteArray("\x00\x01\x02\xFE\xFD\xFC", 6), QByteArray("\x00\x01\x02\xFE\xFD\xFC", 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toHex().toStdString());
        const QString text = UtBlobEncode(c.data);
        EXPECT_EQ(text.size() % 4, 0);
        const auto decoded = UtBlobDecode(text);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.decoded);
    }
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    all.append("xy"); // 258 bytes: 86 groups exactly
    EXPECT_EQ(*UtBlobDecode(UtBlobEncode(all)), all);
}

// A character outside the alphabet gives no result; a trailing partial group is dropped.
TEST(UtBlob, Decode_BadCharacterAndPartialGroup)
{
    EXPECT_FALSE(UtBlobDecode(u"ab-d").has_value());
    EXPECT_FALSE(UtBlobDecode(u"abcd ab=").has_value());
    EXPECT_FALSE(UtBlobDecodeLowFirst(u"ab\u00e9d").has_value());
    const auto partial = UtBlobDecode(u"zzzzzz");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(*partial, QByteArray("\xFF\xFF\xFF"));
    ASSERT_TRUE(UtBlobDecode(u"ab").has_value());
    EXPECT_TRUE(UtBlobDecode(u"ab")->isEmpty());
}

// The old bit order: first character = low six bits, bytes low first.
TEST(UtBlob, DecodeLowFirst_OldOrder)
{
    // values 1,2,3,0 -> v = 1 | 2<<6 | 3<<12 = 0x3081 -> bytes 81 30 00
    const auto bytes = UtBlobDecodeLowFirst(u"/01.");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, QByteArray("\x81\x30\x00", 3));
    // the same text in the new order gives other bytes
    EXPECT_NE(*UtBlobDecode(u"/01."), *bytes);
}
