#include "core/utguid.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// The stored text forms: braced upper-case with dashes, and 32 upper-case digits.
TEST(UtGuid, TextForms_ExactShape)
{
    const QUuid guid = QUuid::fromString(u"{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
    EXPECT_EQ(UtGuidToText(guid), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    EXPECT_EQ(UtGuidToText(guid, false), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(UtGuidToHex32(guid), QStringLiteral("6F9619FF8B86D011B42D00C04FC964FF"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                    .match(UtNewGuidText()).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(UtNewGuidHex32()).hasMatch());
    EXPECT_NE(UtNewGuidHex32(), UtNewGuidHex32());
}

// Reading accepts each written form in any case and rejects other text.
TEST(UtGuid, FromText_AcceptsWrittenForms)
{
    const QUuid guid = UtNewGuid();
    for (const QString &text : {UtGuidToText(guid), UtGuidToText(guid, false), UtGuidToHex32(guid),
                                UtGuidToText(guid).toLower()}) {
        SCOPED_TRACE(text.toStdString());
        const auto back = UtGuidFromText(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, guid);
    }
    for (const char16_t *bad : {u"", u"{1234}", u"6F9619FF8B86D011B42D00C04FC964FG", u"not a guid at all, no"}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_FALSE(UtGuidFromText(QString::fromUtf16(bad)).has_value());
    }
    ASSERT_TRUE(UtGuidFromText(u"00000000000000000000000000000000").has_value());
}
