// Hashtag definitions: the reading rules of "Hashtags.ini", the first copy of
// the installed file, the menu labels and the RTF a hashtag is inserted as.

#include "richtext/hashtags.h"

#include "core/profile.h"
#include "core/utfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteHashtagFixture(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(HashtagColour, ReadsBracedNumbersToTheirLowByte)
{
    struct Case
    {
        const char *value;
        bool white;
        ColorRef expected;
    };
    const Case cases[] = {
        {"{10,20,30}", true, Rgb(10, 20, 30)},
        {"{300,20,30}", false, Rgb(44, 20, 30)},      // 300 keeps its low 8 bits
        {"{ -1, 256 ,7}", true, Rgb(255, 0, 7)},
        {"{5}", true, Rgb(5, 0, 0)},                  // missing parts read 0
        {"{x,y,z}", true, Rgb(0, 0, 0)},
        {"10,20,30", true, Rgb(255, 255, 255)},       // no brace: white for the text
        {"10,20,30", false, Rgb(0, 0, 0)},            // and black for the fill
        {"", true, Rgb(255, 255, 255)},
        {"", false, Rgb(0, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseHashtagColour(QString::fromLatin1(c.value), c.white), c.expected) << c.value;
}

TEST(HashtagBraces, TakeOneOfEachAway)
{
    const struct { const char *in, *out; } cases[] = {
        {"{#todo}", "#todo"}, {"#todo", "#todo"}, {"{{x}}", "{x}"}, {"{", ""}, {"}", ""}, {"", ""}, {"{a", "a"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.in);
        StripBraces(text);
        EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
    }
}

class HashtagFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_user = m_dir.filePath(QStringLiteral("shared/General"));
        m_install = m_dir.filePath(QStringLiteral("program/General"));
        QDir().mkpath(m_install);
    }
    QString Installed() const { return m_install + QStringLiteral("/Hashtags.ini"); }

    QTemporaryDir m_dir;
    QString m_user, m_install;
};

TEST_F(HashtagFileTest, EnsureCopiesTheInstalledFileOnceAndKeepsTheUsersOwn)
{
    QString path;
    EXPECT_FALSE(EnsureHashtagsFile(path, m_user, m_install)) << "nothing installed";
    EXPECT_FALSE(EnsureHashtagsFile(path, QString(), m_install)) << "no user folder";
    WriteHashtagFixture(Installed(), "[Hashtags]\r\ncount=1\r\n[Hashtag1]\r\nmenu={#a}\r\n");
    ASSERT_TRUE(EnsureHashtagsFile(path, m_user, m_install));
    EXPECT_EQ(path, m_user + QStringLiteral("/Hashtags.ini"));
    EXPECT_EQ(ReadHashtagCount(path), 1);
    // The user's file is never replaced by a later call.
    UtWriteProfileInt(nullptr, path, QStringLiteral("Hashtags"), QStringLiteral("count"), 0);
    UtFlushProfile(nullptr, path);
    ASSERT_TRUE(EnsureHashtagsFile(path, m_user, m_install));
    EXPECT_EQ(ReadHashtagCount(path), 0);
}

TEST_F(HashtagFileTest, MissingSectionAndKeysReadByTheRules)
{
    WriteHashtagFixture(Installed(), "[Hashtags]\r\ncount=3\r\n"
                           "[Hashtag1]\r\nmenu={#a}\r\ntext=#b\r\nprivate=0\r\nresearch-link=1\r\n"
                           "[Hashtag3]\r\nprivate=2\r\nresearch-link=2\r\n");
    const HashtagItem first = ReadHashtag(Installed(), 1);
    EXPECT_EQ(first.label, QStringLiteral("#a"));
    EXPECT_EQ(first.text, QStringLiteral("#b"));
    EXPECT_FALSE(first.isPrivate);
    EXPECT_TRUE(first.researchLink);
    // A missing section: empty texts, white on black, private, no link.
    const HashtagItem second = ReadHashtag(Installed(), 2);
    EXPECT_TRUE(second.label.isEmpty());
    EXPECT_EQ(second.textColour, Rgb(255, 255, 255));
    EXPECT_EQ(second.fillColour, Rgb(0, 0, 0));
    EXPECT_TRUE(second.isPrivate);
    EXPECT_FALSE(second.researchLink);
    // Only 1 counts as true.
    const HashtagItem third = ReadHashtag(Installed(), 3);
    EXPECT_FALSE(third.isPrivate);
    EXPECT_FALSE(third.researchLink);
}

TEST_F(HashtagFileTest, WrittenItemReadsBackWithBraces)
{
    const QString file = m_install + QStringLiteral("/w.ini");
    HashtagItem item;
    item.label = QStringLiteral("#x");
    item.text = QStringLiteral("#x y");
    item.textColour = Rgb(1, 2, 3);
    item.fillColour = Rgb(250, 251, 252);
    item.isPrivate = false;
    item.researchLink = true;
    ASSERT_TRUE(WriteHashtag(file, item, 4));
    UtFlushProfile(nullptr, file);
    EXPECT_EQ(UtGetProfileString(nullptr, file, QStringLiteral("Hashtag4"), QStringLiteral("menu"), QString()),
              QStringLiteral("{#x}"));
    EXPECT_EQ(UtGetProfileString(nullptr, file, QStringLiteral("Hashtag4"), QStringLiteral("fillcol"), QString()),
              QStringLiteral("{250,251,252}"));
    const HashtagItem back = ReadHashtag(file, 4);
    EXPECT_EQ(back.label, item.label);
    EXPECT_EQ(back.text, item.text);
    EXPECT_EQ(back.textColour, item.textColour);
    EXPECT_EQ(back.fillColour, item.fillColour);
    EXPECT_EQ(back.isPrivate, item.isPrivate);
    EXPECT_EQ(back.researchLink, item.researchLink);
}

TEST_F(HashtagFileTest, MenuLabelsStopAtNinetyNine)
{
    struct Case
    {
        int count;
        int expected;
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{100, 99}}) {
        const QString file = m_install + QStringLiteral("/m%1.ini").arg(c.count);
        QByteArray text = "[Hashtags]\r\ncount=" + QByteArray::number(c.count) + "\r\n";
        for (int i = 1; i <= c.count; ++i)
            if (i != 2)
                text += "[Hashtag" + QByteArray::number(i) + "]\r\nmenu={#t" + QByteArray::number(i) + "}\r\n";
        WriteHashtagFixture(file, text);
        const QStringList labels = HashtagMenuLabels(file);
        ASSERT_EQ(labels.size(), c.expected) << c.count;
        if (c.count >= 3) {
            EXPECT_EQ(labels[0], QStringLiteral("#t1"));
            EXPECT_EQ(labels[1], QStringLiteral("(missing)"));
        }
    }
}

TEST(HashtagRtf, ColoursPrivacyAndOffsets)
{
    HashtagItem item;
    item.text = QStringLiteral("#todo");
    item.textColour = Rgb(255, 255, 255);
    item.fillColour = Rgb(192, 0, 0);
    int start = -1, end = -1;
    const QByteArray rtf = HashtagRtf(item, &start, &end);
    EXPECT_EQ(rtf, QByteArray("{\\rtf1{\\colortbl ;\\red255\\green255\\blue255;\\red192\\green0\\blue0;}{"
                              "[[{\\cf1\\highlight2 #todo }]]}}"));
    EXPECT_EQ(rtf.mid(start, 2), QByteArray("[["));
    EXPECT_EQ(rtf.mid(end - 2, 2), QByteArray("]]"));
    item.isPrivate = false;
    item.text = QStringLiteral("#caf\u00e9{x}");
    const QByteArray open = HashtagRtf(item, &start, &end);
    EXPECT_TRUE(open.contains("{\\cf1\\highlight2 #caf\\'e9\\'7bx\\'7d }")) << open.constData();
    EXPECT_FALSE(open.contains("[["));
    EXPECT_EQ(open.mid(end), QByteArray("}}"));
}

} // namespace
