// The descriptive properties of picture files: the XP tags (UTF-16 bytes),
// the image description in place of a missing title, the subject in place of
// a missing comment, and the date taken.

#include "media/imageproperties.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

// The bytes the XP tags hold: UTF-16 little-endian with a terminator.
Exiv2::DataValue XpValue(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append('\0');
    bytes.append('\0');
    Exiv2::DataValue value(Exiv2::unsignedByte);
    value.read(reinterpret_cast<const Exiv2::byte *>(bytes.constData()), long(bytes.size()));
    return value;
}

struct Tags
{
    QString xpTitle, description, xpComment, xpSubject, xpKeywords, taken;
};

QString WritePicture(const QTemporaryDir &dir, const char *name, const Tags &tags)
{
    const QString path = dir.filePath(QLatin1String(name));
    QImage img(40, 30, QImage::Format_RGB888);
    img.fill(Qt::darkCyan);
    EXPECT_TRUE(img.save(path, "JPEG"));
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData &exif = image->exifData();
    const auto xp = [&](const char *key, const QString &text) {
        if (!text.isNull())
            exif[key] = XpValue(text);
    };
    xp("Exif.Image.XPTitle", tags.xpTitle);
    xp("Exif.Image.XPComment", tags.xpComment);
    xp("Exif.Image.XPSubject", tags.xpSubject);
    xp("Exif.Image.XPKeywords", tags.xpKeywords);
    if (!tags.description.isNull())
        exif["Exif.Image.ImageDescription"] = tags.description.toStdString();
    if (!tags.taken.isNull())
        exif["Exif.Photo.DateTimeOriginal"] = tags.taken.toStdString();
    image->writeMetadata();
    return path;
}

} // namespace

TEST(ImageProperties, ReadFromTheXpTagsWithTheirStandIns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        Tags tags;
        QString title, comment, keywords;
        bool hasDate;
        int year, month, day;
    };
    const Case cases[] = {
        {"all.jpg",
         {QStringLiteral(" Outing to the coast "), QStringLiteral("ignored"), QStringLiteral("Line one\r\nLine two"),
          QStringLiteral("ignored"), QStringLiteral("Coast; Family"), QStringLiteral("1956:07:21 14:03:00")},
         QStringLiteral("Outing to the coast"), QStringLiteral("Line one\nLine two"), QStringLiteral("Coast; Family"),
         true, 1956, 7, 21},
        // No XP title: the image description; no comment: the subject; both with
        // their line breaks removed.
        {"standins.jpg",
         {QString(), QStringLiteral("Mill Lane\r\n cottages"), QString(), QStringLiteral("The\nsubject"), QString(),
          QStringLiteral("2001:02")},
         QStringLiteral("Mill Lane cottages"), QStringLiteral("Thesubject"), QString(), false, 0, 0, 0},
        {"none.jpg", {}, QString(), QString(), QString(), false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WritePicture(dir, c.name, c.tags);
        CImageFileProperties props;
        ASSERT_TRUE(ReadImageFileMetadata(path, &props));
        EXPECT_EQ(props.title, c.title);
        EXPECT_EQ(props.comment, c.comment);
        EXPECT_EQ(props.keywords, c.keywords);
        EXPECT_EQ(props.hasDate, c.hasDate);
        EXPECT_EQ(props.year, c.year);
        EXPECT_EQ(props.month, c.month);
        EXPECT_EQ(props.day, c.day);
    }
    // Not a picture, or no file: false, every output empty.
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text, not a picture");
    f.close();
    for (const QString &path : {text, dir.filePath(QStringLiteral("missing.jpg"))}) {
        CImageFileProperties props;
        props.title = QStringLiteral("stale");
        EXPECT_FALSE(ReadImageFileMetadata(path, &props));
        EXPECT_TRUE(props.title.isEmpty());
        EXPECT_FALSE(props.hasDate);
    }
}
