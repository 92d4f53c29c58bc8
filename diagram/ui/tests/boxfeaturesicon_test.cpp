// The box-features dialog's "<< Select": the "Select Icon" picture chooser
// on the shared icons folder with the current icon selected; the choice is
// kept by its bare name when it lies in that folder, by its full path when it
// lies in a category sub-folder, and Cancel keeps the icon.

#include "diagram/ui/boxfeaturesdlg.h"

#include "diagram/options/boxfeatures.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/diagramfixture.h"
#include "ui/thumbnailviewerdlg.h"

#include <QDir>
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
        SetRecordDialogHook([&](QDialog *dialog) {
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
        SetRecordDialogHook(nullptr);
        const QString expected = c.stored ? QString::fromLatin1(c.stored)
                                          : folder + QLatin1Char('/') + QLatin1String(c.choose);
        EXPECT_EQ(dlg.m_features.iconPath, expected);
    }
    EXPECT_EQ(titles, QStringList(3, QStringLiteral("Select Icon")));
    EXPECT_EQ(QDir::cleanPath(shownFirst), QDir::cleanPath(folder + QStringLiteral("/Star.svg")))
        << "the chooser opens at the current icon";
}
