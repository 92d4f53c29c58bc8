// The Boxes page's features list shows an icon feature as the icon itself:
// a drawing fills a square of the row height, a picture shrinks only when it
// is taller than the row, and a file that cannot be shown says why.

#include "diagram/ui/options/treepages.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void WritePng(const QString &path, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
}

} // namespace

TEST(FeatureIconCell, PictureOrTheReasonItCannotBeShown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path() + u'/';
    WritePng(d + QStringLiteral("big.png"), QSize(64, 32));
    WritePng(d + QStringLiteral("small.png"), QSize(8, 10));
    WriteFile(d + QStringLiteral("mark.svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\">"
              "<rect width=\"10\" height=\"20\" fill=\"blue\"/></svg>");
    WriteFile(d + QStringLiteral("notes.txt"), "not a picture at all");
    // A PNG signature with nothing readable after it.
    WriteFile(d + QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
    WriteFile(d + QStringLiteral("broken.svg"), "<svg");

    struct Case
    {
        const char *file;
        const char *text;   // shown instead of a picture; empty: the picture
        QSize size;
    };
    const Case cases[] = {
        {"big.png", "", QSize(32, 16)},
        {"small.png", "", QSize(8, 10)},
        {"mark.svg", "", QSize(16, 16)},
        {"missing.png", "<file not found>", QSize()},
        {"", "<file not found>", QSize()},
        {"notes.txt", "<unrecognised file type>", QSize()},
        {"broken.png", "<error - cannot display icon>", QSize()},
        {"broken.svg", "<error - cannot display icon>", QSize()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = *c.file ? d + QString::fromUtf8(c.file) : QString();
        QImage picture(3, 3, QImage::Format_RGB32);
        const QString text = CTreePageBox::IconCellPicture(path, 16, &picture);
        EXPECT_EQ(text.toStdString(), std::string(c.text));
        if (c.size.isValid())
            EXPECT_EQ(picture.size(), c.size);
        else
            EXPECT_TRUE(picture.isNull()) << "nothing is drawn where the reason is shown";
    }
}
