#include "core/utmd5.h"

#include "testing/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

// Digests against the RFC 1321 test suite, in both cases; text hashed as UTF-8.
TEST(UtMd5, HexOfText_KnownDigests)
{
    struct Case { QString text; const char *hex; };
    const Case cases[] = {
        {QString(), "d41d8cd98f00b204e9800998ecf8427e"},
        {QStringLiteral("abc"), "900150983cd24fb0d6963f7d28e17f72"},
        {QStringLiteral("message digest"), "f96b697d7cb7938d525a2f31aaf161d0"},
        {QString::fromUtf8("\xC3\xA9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f"}, // U+00E9 as UTF-8 (C3 A9)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        QString out;
        EXPECT_TRUE(UtMd5HexOfText(c.text, &out, true));
        EXPECT_EQ(out, QLatin1String(c.hex));
        EXPECT_TRUE(UtMd5HexOfText(c.text, &out, false));
        EXPECT_EQ(out, QLatin1String(c.hex).toString().toUpper());
    }
    QString out = QStringLiteral("old");
    EXPECT_FALSE(UtMd5HexOfText(QString(QChar(0xD800)), &out, true)); // lone surrogate
    EXPECT_TRUE(out.isEmpty());
}

// A file's digest is of its bytes; a missing file gives false and an empty text.
TEST(UtMd5, HexOfFile_BytesOrEmpty)
{
    const QString path = LindorelTest::homeDir() + QStringLiteral("/md5.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("message digest");
    f.close();
    QByteArray hex;
    EXPECT_TRUE(UtMd5HexOfFile(path, &hex, false));
    EXPECT_EQ(hex, QByteArray("F96B697D7CB7938D525A2F31AAF161D0"));
    QString w;
    EXPECT_TRUE(UtMd5HexOfFileW(path, &w, true));
    EXPECT_EQ(w, QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0"));
    EXPECT_FALSE(UtMd5HexOfFile(path + QStringLiteral(".missing"), &hex, true));
    EXPECT_TRUE(hex.isEmpty());
}
