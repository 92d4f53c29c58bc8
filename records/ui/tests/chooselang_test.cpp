// The English variant at start-up: which systems are asked, the preset of
// the question and the answer taken.

#include "records/ui/chooselangdlg.h"
#include "testing/modalscript.h"

#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Catches a British system asked (or not asked when the preference says to
// ask anyway), a wrong preset, or the choice not taken.
TEST(ChooseLanguage, AskedUnlessBritish_PresetAndAnswerTaken)
{
    const struct
    {
        QLocale system;
        int preference;
        bool asked;
        bool preset;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), -1, false, true},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), -2, true, true},
        {QLocale(QLocale::English, QLocale::UnitedStates), -1, true, false},
        {QLocale(QLocale::German, QLocale::Germany), -1, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.system.name().toStdString() + " " + std::to_string(c.preference));
        for (const int pick : {0, 1}) {
            bool asked = false;
            bool preset = false;
            TestModal().OnDialog([&](QDialog *dialog) {
                auto *question = dynamic_cast<CChooseLangDlg *>(dialog);
                if (!question || !question->Initialise())
                    return int(QDialog::Rejected);
                asked = true;
                // One size: no resize handle along its bottom edge.
                EXPECT_EQ(question->minimumSize(), question->maximumSize());
                preset = question->List()->currentRow() == 0;
                question->List()->setCurrentRow(pick);
                question->findChild<QPushButton *>(QStringLiteral("1"))->click();
                return question->result();
            });
            const bool uk = ChooseEnglishVariant(nullptr, c.preference, c.system);
            TestModal().OnDialog({});
            EXPECT_EQ(asked, c.asked);
            if (c.asked) {
                EXPECT_EQ(preset, c.preset);
                EXPECT_EQ(uk, pick == 0);
            } else {
                EXPECT_TRUE(uk);
            }
        }
    }
}

} // namespace
