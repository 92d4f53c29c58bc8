// The GEDCOM export options' "Other Format...": it runs the Export Format
// dialog on the format last chosen, and a cancelled choice leaves that format
// in place.

#include "model/ui/gedcomexportdlg.h"

#include "core/ui/messageservice.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

void ChooseOtherFormat(CGedcomExportDlg &dialog)
{
    QComboBox *box = dialog.FormatBox();
    const int other = box->findText(QStringLiteral("Other Format..."));
    ASSERT_GE(other, 0);
    box->setCurrentIndex(other);
    emit box->activated(other);
}

} // namespace

// Catches "Other Format..." running no dialog (the choice then falls back
// without asking) or leaving the list on "Other Format..." after the answer.
TEST(GedcomExportFormat, OtherFormatAsksAndKeepsTheFormatOnCancelOrOk)
{
    for (const char *answer : {"cancel", "ok"}) {
        SCOPED_TRACE(answer);
        GedcomExportSettings settings;
        settings.formatIndex = 7;   // ANSEL
        CGedcomExportDlg dialog(nullptr, settings);
        CUtDialogScript script({QString::fromLatin1(answer)});
        ChooseOtherFormat(dialog);
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("713")});
        EXPECT_EQ(dialog.FormatBox()->currentData().toInt(), 7);
        EXPECT_EQ(dialog.FormatBox()->currentText(), QStringLiteral("ANSEL"));
    }
}

// Catches the Export Format dialog checking another format than the one it
// is opened on, or naming the formats differently from the export options.
TEST(GedcomExportFormat, FormatDialogChecksTheCurrentFormat)
{
    for (int format = 0; format < 9; ++format) {
        SCOPED_TRACE(format);
        CExportFmtDlg dialog(nullptr, format);
        EXPECT_EQ(dialog.Format(), format);
        const QList<QRadioButton *> radios = dialog.findChildren<QRadioButton *>();
        ASSERT_EQ(radios.size(), 9);
        EXPECT_EQ(radios[format]->text(), CGedcomExportDlg::FormatName(format));
        EXPECT_TRUE(radios[format]->isChecked());
    }
    CExportFmtDlg none(nullptr, 9);
    EXPECT_EQ(none.Format(), -1);
}
