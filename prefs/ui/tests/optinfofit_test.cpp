// The optional-information box fits its message: every line shows and no
// empty band is left between the message and the tick box, for a short, a
// two-line and a long message.

#include "prefs/ui/tests/prefsuitestenv.h"

#include "prefs/ui/prefsdialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>

namespace {

TEST_F(PrefsUiTest, OptInfo_FitsItsMessageWithoutAnEmptyBand)
{
    const QString words = QStringLiteral("A new Research Note record has been created. ");
    const QString texts[] = {QStringLiteral("Saved."), words + words, words.repeated(12)};
    for (const QString &text : texts) {
        CPrefsOptInfoDlg dlg(3, text, QString());
        // One size, as a message box: no resize handle along its bottom edge.
        EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << text.size();
        dlg.show();
        QCoreApplication::processEvents();
        auto *label = dlg.findChild<QLabel *>(QStringLiteral("2899"));
        auto *check = dlg.findChild<QCheckBox *>(QStringLiteral("1258"));
        ASSERT_TRUE(label && check);
        // All of the message shows at the width it got.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << text.size();
        // ... and no taller: the message is not a block with empty lines below it.
        EXPECT_LE(label->height(), label->heightForWidth(label->width()) + label->fontMetrics().height())
            << text.size();
        // The tick box follows the message's last line, not the box's bottom.
        const int gap = check->geometry().top() - label->geometry().bottom();
        EXPECT_LE(gap, 3 * dlg.layout()->spacing() + check->height()) << text.size();
    }
}

} // namespace
