// The picture file dialog's preview: pictures larger than the area are shrunk
// with their proportions kept (a 2000 x 1000 picture in a 296 x 96 area is
// drawn 192 x 96, centred), smaller ones drawn as they are; files that are no
// picture, cut short or missing show nothing; the "Preview" check box is one
// setting for every dialog; the dialog previews the file the user is on.

#include "media/ui/mepicfiledlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString WritePng(const QTemporaryDir &dir, const QString &name, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

QString WriteBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace

TEST(PicFileDlg, FittedSize_ShrinksKeepingProportionsNeverEnlarges)
{
    const struct
    {
        Size picture, area, expected;
    } cases[] = {
        {{2000, 1000}, {296, 96}, {192, 96}},
        {{1000, 2000}, {296, 96}, {48, 96}},
        {{4000, 1000}, {296, 96}, {296, 74}},
        {{100, 50}, {296, 96}, {100, 50}},       // fits: as it is
        {{296, 96}, {296, 96}, {296, 96}},
        {{5000, 1}, {296, 96}, {296, 1}},        // never thinner than a pixel
        {{0, 10}, {296, 96}, {0, 0}},
        {{100, 100}, {0, 96}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.cx << " x " << c.picture.cy);
        const Size got = CMePicPreview::FittedSize(c.picture, c.area);
        EXPECT_EQ(got.cx, c.expected.cx);
        EXPECT_EQ(got.cy, c.expected.cy);
    }
}

TEST(PicFileDlg, Preview_FitsAndCentresOrShowsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMePicPreview preview;
    preview.setMinimumSize(0, 0);
    // The frame takes a pixel each side and the picture one more: 296 x 96 inside.
    preview.resize(300, 100);
    const QString wide = WritePng(dir, QStringLiteral("wide.png"), 2000, 1000);
    QByteArray png;
    {
        QFile f(wide);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        png = f.readAll();
    }
    const struct
    {
        const char *what;
        QString path;
        QRect expected;
    } cases[] = {
        {"wide", wide, QRect(2 + 52, 2, 192, 96)},
        {"small", WritePng(dir, QStringLiteral("small.png"), 40, 20), QRect(2 + 128, 2 + 38, 40, 20)},
        {"text", WriteBytes(dir, QStringLiteral("notes.txt"), "just some words\n"), QRect()},
        {"cut short", WriteBytes(dir, QStringLiteral("cut.png"), png.left(60)), QRect()},
        {"garbage named png", WriteBytes(dir, QStringLiteral("junk.png"), QByteArray(500, '\x7f')), QRect()},
        {"missing", dir.filePath(QStringLiteral("gone.png")), QRect()},
        {"folder", dir.path(), QRect()},
        {"nothing", QString(), QRect()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        preview.SetPath(c.path);
        EXPECT_EQ(preview.PictureRect(), c.expected);
        EXPECT_EQ(preview.Shown().isNull(), c.expected.isNull());
    }
}

TEST(PicFileDlg, Dialog_PreviewsTheCurrentFile_OneSettingForAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = WritePng(dir, QStringLiteral("photo.png"), 300, 200);
    CMePicFileDlg::SetPreviewOn(true);
    {
        CMePicFileDlg dialog(nullptr, QStringLiteral("Insert Pictures"), QStringLiteral("Pictures|*.png;*.jpg||"),
                             dir.path());
        ASSERT_NE(dialog.Preview(), nullptr);
        ASSERT_NE(dialog.PreviewCheck(), nullptr);
        EXPECT_TRUE(dialog.PreviewCheck()->isChecked());
        emit dialog.currentChanged(photo);
        EXPECT_EQ(dialog.Preview()->Path(), photo);
        emit dialog.currentChanged(QLatin1Char('"') + photo + QLatin1Char('"'));
        EXPECT_EQ(dialog.Preview()->Path(), photo) << "quotes of a chosen name are not part of it";
        emit dialog.currentChanged(dir.path());
        EXPECT_TRUE(dialog.Preview()->Path().isEmpty()) << "a folder is not previewed";
        dialog.PreviewCheck()->setChecked(false);
        EXPECT_FALSE(CMePicFileDlg::PreviewOn());
    }
    CMePicFileDlg next(nullptr, QString(), QString(), dir.path());
    EXPECT_FALSE(next.PreviewCheck()->isChecked()) << "the setting lasts while the program runs";
    CMePicFileDlg::SetPreviewOn(true);
}

// Qt's dialog separates patterns by blanks: a description naming its own
// patterns with semicolons would match no file.
TEST(PicFileDlg, NameFilters_PatternsSeparatedByBlanks)
{
    EXPECT_EQ(UtQtFileFilter(QStringLiteral("Image Files (*.bmp;*.jpg)|*.bmp;*.jpg|All Files (*.*)|*.*||")),
              QStringLiteral("Image Files (*.bmp *.jpg);;All Files (*.*)"));
    EXPECT_EQ(UtQtFileFilter(QStringLiteral("Pictures|*.png;*.pcx||")), QStringLiteral("Pictures (*.png *.pcx)"));
}

// Tests answer the dialog through the script, as for any file prompt.
TEST(PicFileDlg, Prompt_AnsweredByTheScript)
{
    QStringList files;
    {
        CUtDialogScript script({QStringLiteral("/tmp/a.png\n/tmp/b.png")});
        ASSERT_TRUE(MePromptOpenPictures(nullptr, QStringLiteral("Insert Pictures"), QString(), true, &files));
    }
    EXPECT_EQ(files, (QStringList{QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/b.png")}));
    CUtDialogScript cancel({QString()});
    EXPECT_FALSE(MePromptOpenPictures(nullptr, QString(), QString(), true, &files));
}
