// Inputs that once troubled the engine (fuzz findings and hand-made hostile
// texts in data/fuzz, and the RTF fixtures): each goes through every
// converter as RTF and as markup, which must finish without a crash.

#include "richtext/kwtparser.h"
#include "richtext/kwttortf.h"
#include "richtext/kwttotext.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

void RunEverything(const QByteArray &bytes)
{
    CRichLinkTable links;
    CRtfReader reader;
    reader.Convert(QStringLiteral("Arial"), 20, &links, bytes);
    CRichText value(QString::fromUtf8(bytes), true);
    CKwtParser parser(value);
    EXPECT_TRUE(parser.Parse());
    LogFont font;
    font.lfHeight = 200;
    font.lfFaceName = QStringLiteral("Arial");
    QByteArray rtf;
    ASSERT_TRUE(KwtToRtf(font, value.text, &value.links, &rtf, false, false, true));
    reader.Convert(QStringLiteral("Arial"), 20, &value.links, rtf);
    value.GetPlainText();
    CKwtToText search;
    search.SetLinks(&value.links);
    search.SetSearch(QStringLiteral("ab"), false, true);
    search.Convert(value.text, nullptr);
}

TEST(FuzzFixtures, EveryConverterFinishes)
{
    int files = 0;
    for (const char *folder : {"fuzz", "rtf"}) {
        const QDir dir(QStringLiteral(LINDOREL_TEST_DATA_DIR "/") + QLatin1String(folder));
        for (const QString &name : dir.entryList(QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            RunEverything(file.readAll());
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}

// Plain text of note markup for exports: private passages kept or dropped.
TEST(RichMarkupToPlainText, PrivateTextByOption)
{
    EXPECT_EQ(RichMarkupToPlainText(QStringLiteral("<b>Born</b> [[secret]] here"), true),
              QStringLiteral("Born [[secret]] here"));
    EXPECT_EQ(RichMarkupToPlainText(QStringLiteral("<b>Born</b> [[secret]] here"), false), QStringLiteral("Born here"));
}

} // namespace
