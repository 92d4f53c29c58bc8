#include "core/codepage.h"

#include "testing/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

// The 1252 table for 0x80-0x9F, Latin-1 above, and the five undefined bytes kept.
TEST(CodePage, Ansi_TableRoundTrip)
{
    struct Case { char byte; char16_t ch; };
    const Case cases[] = {
        {'\x80', 0x20AC}, {'\x85', 0x2026}, {'\x8A', 0x0160}, {'\x93', 0x201C}, {'\x96', 0x2013},
        {'\x9F', 0x0178}, {'\x81', 0x0081}, {'\x9D', 0x009D}, {'\xA0', 0x00A0}, {'\xE9', 0x00E9},
        {'\xFF', 0x00FF}, {'A', u'A'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(quint8(c.byte)));
        QString w;
        ASSERT_TRUE(UtMultiByteToWide(QByteArrayView(&c.byte, 1), kUtCodePageAnsiType, &w));
        ASSERT_EQ(w.size(), 1);
        EXPECT_EQ(w[0].unicode(), c.ch);
        QByteArray back;
        bool lossy = true;
        ASSERT_TRUE(UtWideToMultiByte(w, &back, kUtCodePage1252, 0, &lossy));
        EXPECT_FALSE(lossy);
        EXPECT_EQ(back, QByteArray(1, c.byte));
    }
}

// No best fit: characters without a 1252 byte become the default character and set lossy.
TEST(CodePage, WideToAnsi_Unmappable_DefaultCharAndLossy)
{
    QByteArray out;
    bool lossy = false;
    // U+0100 (A macron) would best-fit to "A"; U+0080 is not in 1252; a surrogate pair is one character.
    ASSERT_TRUE(UtWideToMultiByte(QString::fromUtf8("\xC4\x80x\xC2\x80\xF0\x9F\x98\x80\xE2\x82\xAC"), &out,
                                  kUtCodePageAnsiType, 0, &lossy));
    EXPECT_EQ(out, QByteArray("?x??\x80"));
    EXPECT_TRUE(lossy);
    ASSERT_TRUE(UtWideToMultiByte(u"\u0100", &out, kUtCodePageAnsiType, '_', nullptr));
    EXPECT_EQ(out, QByteArray("_"));
    ASSERT_TRUE(UtWideToMultiByte(u"\u00e9", &out, kUtCodePageAscii, 0, &lossy));
    EXPECT_EQ(out, QByteArray("?"));
    EXPECT_TRUE(lossy);
}

// UTF-8 must be well-formed both ways; failure empties the output.
TEST(CodePage, Utf8_StrictBothWays)
{
    QString w = QStringLiteral("old");
    EXPECT_TRUE(UtMultiByteToWide("Zo\xC3\xAB \xF0\x9F\x98\x80", kUtCodePageUtf8Type, &w));
    EXPECT_EQ(w, QString::fromUtf8("Zo\xC3\xAB \xF0\x9F\x98\x80"));
    for (const char *bad : {"\xC3", "a\xFF", "\xC0\xAF", "\xED\xA0\x80"}) {
        SCOPED_TRACE(bad);
        w = QStringLiteral("old");
        EXPECT_FALSE(UtMultiByteToWide(bad, kUtCodePageUtf8, &w));
        EXPECT_TRUE(w.isEmpty());
    }
    QByteArray out("old");
    EXPECT_FALSE(UtWideToMultiByte(QString(QChar(0xDC00)), &out, kUtCodePageUtf8Type));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(UtMultiByteToWide("x", 7, &w));
    EXPECT_FALSE(UtWideToMultiByte(u"x", &out, 7));
}

// Classification and conversion of text files between 8-bit and UTF-16.
TEST(CodePage, ConvertFileCharset_ClassifiesAndConverts)
{
    const QString path = LindorelTest::homeDir() + QStringLiteral("/charset.ini");
    QFile::remove(path);
    EXPECT_EQ(ConvertFileCharset(path, 0), kUtCharsetMissingOrEmpty);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[S]\r\nk=caf\xE9\r\n");
    f.close();
    EXPECT_EQ(ConvertFileCharset(path, 0), kUtCharsetEightBit);
    EXPECT_EQ(ConvertFileCharset(path, kUtCharsetUtf16), kUtCharsetUtf16);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray utf16 = f.readAll();
    f.close();
    EXPECT_TRUE(utf16.startsWith("\xFF\xFE[\0S\0"));
    EXPECT_EQ(utf16.size(), 2 + 2 * 13);
    EXPECT_EQ(ConvertFileCharset(path, 0), kUtCharsetUtf16);
    EXPECT_EQ(ConvertFileCharset(path, kUtCharsetEightBit), kUtCharsetEightBit);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[S]\r\nk=caf\xE9\r\n"));
}
