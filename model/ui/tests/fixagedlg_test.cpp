// The invalid-date dialog and the age entry assistant.

#include "model/ui/agedlg.h"
#include "model/ui/fixdatedlg.h"

#include "core/startup.h"
#include "model/dates/calendar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class FixDateDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = dateSettings(); }
    void TearDown() override { setDateSettings(m_saved); }
    DateSettings m_saved;
};

struct FixCase {
    const char *typed;
    std::vector<int> answers;
    const char *question;   // start of the question asked; null: none
    bool accepted;
    const char *result;     // date text after OK
};

} // namespace

// Catches the wrong question for a text, or the text changed on the wrong answer.
TEST_F(FixDateDlgTest, Ok_OffersTheChoicesForTheText)
{
    DateSettings s = dateSettings();
    s.shortDateFmt = 1;
    setDateSettings(s);
    const std::vector<FixCase> cases = {
        {"13 13 1900", {kIdYes}, "Text entered is not recognised as a valid date. When entering dates in numeric format",
         true, "\"13 13 1900\""},
        {"13 13 1900", {kIdNo}, "Text entered is not recognised as a valid date. When entering dates in numeric format",
         false, nullptr},
        {"when the cows came home", {kIdYes},
         "Text entered is not recognised as a valid date.  Would you like to save it as quoted text (a 'Date Phrase')?",
         true, "\"when the cows came home\""},
        {"when the cows came home", {kIdNo}, "Text entered is not recognised as a valid date.  Would you like", false,
         nullptr},
        {"31 April 1900", {kIdYes}, "The date entered is not valid.", true, "31 April 1900"},
        {"31 April 1900", {kIdNo}, "The date entered is not valid.", false, nullptr},
        {"13/13/1900", {kIdYes}, "The date entered is not valid.", true, "13/13/1900"},
        {"  \"kept\"  ", {}, nullptr, true, "\"kept\""},
        {"", {}, nullptr, true, ""},
        {"12 Mar 1850", {}, nullptr, true, "12 Mar 1850"},
    };
    for (const FixCase &c : cases) {
        SCOPED_TRACE(c.typed);
        CFixDateDlg dlg;
        dlg.dateText = QString::fromUtf8(c.typed);
        dlg.Initialise();
        CUtMessageScript script;
        for (int a : c.answers)
            script.Push(a);
        dlg.accept();
        if (c.question) {
            ASSERT_EQ(script.Count(), 1);
            EXPECT_TRUE(script.Texts()[0].startsWith(QString::fromUtf8(c.question))) << script.Texts()[0].toStdString();
            if (QString::fromUtf8(c.question).startsWith("The date entered"))
                EXPECT_TRUE(script.Texts()[0].endsWith("\n\nKeep anyway?"));
        } else {
            EXPECT_EQ(script.Count(), 0);
        }
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        if (c.accepted)
            EXPECT_EQ(dlg.dateText, QString::fromUtf8(c.result));
    }
    EXPECT_FALSE(g_bMonthOutOfRange);
}

// Catches "Treat as Date Phrase" leaving quotes behind or quoting an empty text.
TEST_F(FixDateDlgTest, PhraseBox_QuotesAndUnquotes)
{
    CFixDateDlg dlg;
    dlg.dateText = "some day";
    dlg.message = "The date entered is not valid.";
    dlg.Initialise();
    EXPECT_EQ(dlg.findChild<QWidget *>("1899")->property("text").toString(), "The date entered is not valid.");
    QCheckBox *box = dlg.PhraseBox();
    ASSERT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(dlg.DateEdit()->text(), "\"some day\"");
    dlg.DateEdit()->setText("\"some \"day\"");
    box->click();
    EXPECT_EQ(dlg.DateEdit()->text(), "some day");
    dlg.DateEdit()->setText("   ");
    EXPECT_FALSE(box->isEnabled());
}

// Catches an age opened with the wrong button or number fields left enabled.
TEST(AgeDlgTest, Open_ChecksTheKindAndEnablesNumbers)
{
    CAgeDlg child;
    child.age.kind = CAgeValue::KindChild;
    child.Initialise();
    EXPECT_TRUE(child.findChild<QRadioButton *>("1415")->isChecked());
    EXPECT_FALSE(child.findChild<QLineEdit *>("1421")->isEnabled());

    CAgeDlg older;
    older.age.kind = CAgeValue::KindOlder;
    older.age.years = 30;
    older.age.days = 2;
    older.Initialise();
    EXPECT_TRUE(older.findChild<QRadioButton *>("1420")->isChecked());
    EXPECT_EQ(older.findChild<QLineEdit *>("1421")->text(), "30");
    EXPECT_EQ(older.findChild<QLineEdit *>("1422")->text(), "");
    EXPECT_EQ(older.findChild<QLineEdit *>("1423")->text(), "2");
    EXPECT_TRUE(older.findChild<QLineEdit *>("1422")->isEnabled());

    CAgeDlg none;
    none.Initialise();
    EXPECT_TRUE(none.findChild<QRadioButton *>("1418")->isChecked());
}

// Catches an age without any number accepted, or one number refused.
TEST(AgeDlgTest, Ok_NeedsOneNumber)
{
    CAgeDlg dlg;
    dlg.age.kind = CAgeValue::KindAge;
    dlg.Initialise();
    {
        CUtMessageScript script;
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], "You must specify a value for at least one of 'Years', 'Months' and 'Days'.");
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    dlg.findChild<QRadioButton *>("1420")->click();
    dlg.findChild<QLineEdit *>("1422")->setText("6");
    CUtMessageScript script;
    dlg.accept();
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.age.kind, CAgeValue::KindOlder);
    EXPECT_FALSE(dlg.age.YearsSet());
    EXPECT_EQ(dlg.age.months, 6);
    EXPECT_FALSE(dlg.age.DaysSet());

    // Stillborn needs no number; its parts stay unset.
    CAgeDlg still;
    still.Initialise();
    still.findChild<QLineEdit *>("1421")->setText("4");
    still.findChild<QRadioButton *>("1417")->click();
    still.accept();
    EXPECT_EQ(still.result(), QDialog::Accepted);
    EXPECT_EQ(still.age.kind, CAgeValue::KindStillborn);
    EXPECT_FALSE(still.age.YearsSet());
}

// Catches facts sorted by age in the wrong order: birth first, then by age with
// "younger than" before a plain age before "older than", facts without age last.
TEST(AgeDlgTest, CompareAgeInfo_SortsFactsByAge)
{
    const auto info = [](int typeId, int kind, int y, int m = -1, int d = -1) {
        CFactAgeInfo i;
        i.typeId = typeId;
        i.kind = kind;
        i.years = y;
        i.months = m;
        i.days = d;
        return i;
    };
    const int other = 3100;
    std::vector<CFactAgeInfo> facts = {
        info(other, 0, CFactAgeInfo::kNoYears),                 // no age
        info(other, CAgeValue::KindOlder, 30),
        info(other, CAgeValue::KindAge, 30, CAgeValue::kUnsetMonths),
        info(other, 0, 12, 3),
        info(other, CAgeValue::KindYounger, 30),
        info(kAgeInfoBirthTypeId, 0, CFactAgeInfo::kNoYears),   // birth
        info(other, CAgeValue::KindChild, -1),                  // no number
        info(other, CAgeValue::KindAge, 30, 6),
    };
    std::stable_sort(facts.begin(), facts.end(),
                     [](const CFactAgeInfo &a, const CFactAgeInfo &b) { return CompareAgeInfo(a, b) < 0; });
    EXPECT_EQ(facts[0].typeId, kAgeInfoBirthTypeId);
    EXPECT_EQ(facts[1].years, 12);
    EXPECT_EQ(facts[2].kind, CAgeValue::KindYounger);
    EXPECT_EQ(facts[3].kind, CAgeValue::KindAge);
    EXPECT_EQ(facts[3].months, CAgeValue::kUnsetMonths);   // unset months count as none, before 30y 6m
    EXPECT_EQ(facts[4].kind, CAgeValue::KindOlder);
    EXPECT_EQ(facts[5].months, 6);
    EXPECT_EQ(CompareAgeInfo(facts[6], facts[7]), 0);      // the two without an age
    // A birth with an equal age comes before the other fact.
    EXPECT_LT(CompareAgeInfo(info(kAgeInfoBirthTypeId, 0, 0), info(other, 0, 0)), 0);
}
