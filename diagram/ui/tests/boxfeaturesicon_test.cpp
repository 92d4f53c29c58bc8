// The box-features dialog's "<< Select": the "Select Icon" picture chooser
// on the shared icons folder with the current icon selected; the choice is
// kept by its bare name when it lies in that folder, by its full path when it
// lies in a category sub-folder, and Cancel keeps the icon.

#include "diagram/ui/boxfeaturesdlg.h"

#include "diagram/options/boxfeatures.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/diagramfixture.h"
#include "ui/thumbnailviewerdlg.h"
#include "testing/modalscript.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(BoxFeaturesDialog, SelectOpensThePictureChooser)
{
    const QString folder = QStringLiteral(LINDOREL_SOURCE_ICONS);
    DiagramTest::ScopedIconsFolder icons(folder);
    CTO_CondSetDef defaults;
    CBoxFeaturesDlg dlg;
    dlg.m_condSet = &defaults;
    dlg.m_features.CopyFrom(&defaults.features);
    dlg.m_features.enabled[kFeatIcon] = true;
    dlg.m_features.SetIconPath(folder + QStringLiteral("/Star.svg"));
    dlg.Prepare();
    QPushButton *select = nullptr;
    for (QPushButton *button : dlg.findChildren<QPushButton *>())
        if (button->text() == QLatin1String("<< Select"))
            select = button;
    ASSERT_NE(select, nullptr);

    struct Case
    {
        const char *choose;   // relative to the icons folder; null: Cancel
        const char *stored;
    };
    const Case cases[] = {
        {"DNA/Blood.svg", nullptr},   // stored with its full path
        {"Flag.svg", "Flag.svg"},
        {nullptr, "Flag.svg"},
    };
    QString shownFirst;
    QStringList titles;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choose ? c.choose : "cancel");
        TestModal().OnDialog([&](QDialog *dialog) {
            auto *chooser = dynamic_cast<CUThumbnailViewerDlg *>(dialog);
            if (!chooser)
                return int(QDialog::Rejected);
            titles << chooser->windowTitle();
            QString current;
            chooser->Viewer()->GetSelectedText(current);
            if (shownFirst.isEmpty())
                shownFirst = current;
            if (!c.choose)
                return int(QDialog::Rejected);
            chooser->Viewer()->SelectByText(folder + QLatin1Char('/') + QLatin1String(c.choose));
            chooser->accept();
            return chooser->result();
        });
        select->click();
        TestModal().OnDialog(nullptr);
        const QString expected = c.stored ? QString::fromLatin1(c.stored)
                                          : folder + QLatin1Char('/') + QLatin1String(c.choose);
        EXPECT_EQ(dlg.m_features.iconPath, expected);
    }
    EXPECT_EQ(titles, QStringList(3, QStringLiteral("Select Icon")));
    EXPECT_EQ(QDir::cleanPath(shownFirst), QDir::cleanPath(folder + QStringLiteral("/Star.svg")))
        << "the chooser opens at the current icon";
}

// The icon preview writes why it has no icon ("No Icon", "File Not Found")
// and otherwise draws the icon: a PNG fitted into the frame, another picture
// at its size for the icon's resolution, transparent on its first pixel's
// colour.
TEST(BoxFeaturesDialog, IconPreviewDrawsTheIcon)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(CBoxFeaturesDlg::IconPreviewText(QString()), QStringLiteral("No Icon"));
    EXPECT_EQ(CBoxFeaturesDlg::IconPreviewText(dir.filePath(QStringLiteral("gone.png"))),
              QStringLiteral("File Not Found"));

    // A white bitmap with a red square: white becomes transparent.
    QImage bmp(20, 20, QImage::Format_RGB32);
    bmp.fill(Qt::white);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            bmp.setPixel(x, y, qRgb(255, 0, 0));
    const QString bmpPath = dir.filePath(QStringLiteral("mark.BMP"));
    ASSERT_TRUE(bmp.save(bmpPath, "BMP"));
    EXPECT_TRUE(CBoxFeaturesDlg::IconPreviewText(bmpPath).isEmpty());

    CTO_CondSetDef defaults;
    CBoxFeaturesDlg dlg;
    dlg.m_condSet = &defaults;
    dlg.m_features.CopyFrom(&defaults.features);
    dlg.m_features.enabled[kFeatIcon] = true;
    dlg.m_features.iconDpi = 96;
    dlg.m_features.SetIconPath(bmpPath);
    dlg.Prepare();
    dlg.resize(700, 500);
    dlg.show();
    QWidget *preview = dlg.IconPreviewWidget();
    ASSERT_NE(preview, nullptr);
    preview->resize(120, 80);
    QImage shot = preview->grab().toImage();
    int red = 0, white = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
            white += p == qRgb(255, 255, 255);
        }
    EXPECT_GT(red, 20) << "the icon is drawn";
    EXPECT_LT(white, 40) << "the bitmap's own background is transparent";
    EXPECT_TRUE(dlg.IconSizeCombo()->isVisible()) << "a bitmap shows its size";
}

// Help: override mode names its own page for the program's dialog help;
// rule mode leaves the dialog's topic.
TEST(BoxFeaturesDialog, OverrideModeNamesItsOwnHelpPage)
{
    for (const bool override : {true, false}) {
        SCOPED_TRACE(override ? "override" : "rule");
        CTO_CondSetDef defaults;
        CBoxFeaturesDlg dlg;
        dlg.m_condSet = override ? nullptr : &defaults;
        dlg.Prepare();
        EXPECT_EQ(dlg.property("helpTopic").toString(),
                  override ? QStringLiteral("overrideboxfeatures.html") : QString());
    }
}
