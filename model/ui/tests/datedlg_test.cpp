// The date entry assistant: every page, calendar and qualifier gives the same
// date as typing its text; the form's checks refuse what the user must fix.

#include "model/ui/datedlg.h"

#include "core/startup.h"
#include "model/dates/calendar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QComboBox *Combo(QWidget *w, const char *id)
{
    return w->findChild<QComboBox *>(QString::fromLatin1(id));
}
QLineEdit *Edit(QWidget *w, const char *id)
{
    return w->findChild<QLineEdit *>(QString::fromLatin1(id));
}
QCheckBox *Check(QWidget *w, const char *id)
{
    return w->findChild<QCheckBox *>(QString::fromLatin1(id));
}
QRadioButton *Radio(QWidget *w, const char *id)
{
    return w->findChild<QRadioButton *>(QString::fromLatin1(id));
}

// Types a date into a control set: calendar index, day, month name as typed,
// year, dual-year suffix, B.C.
void FillSet(const CDateCtlSet &s, int calendar, const QString &day, const QString &month,
             const QString &year, const QString &dual = QString(), bool bc = false)
{
    s.calendar->setCurrentIndex(calendar);
    s.day->setText(day);
    s.month->setEditText(month);
    DateDlgUtil::ResolveMonthText(s.month);
    s.year->setText(year);
    s.dual->setText(dual);
    s.bc->setChecked(bc);
}

struct FormCase {
    const char *typed;   // what the user would type in the date field
    int tab;
    std::function<void(CDatePage *)> fill;
};

class DateDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = dateSettings(); }
    void TearDown() override { setDateSettings(m_saved); }
    DateSettings m_saved;
};

} // namespace

// Catches forms that build a different date than the text the user would type:
// each row fills one page and presses OK; the result must equal the typed
// text parsed by the date parser, and the live text must read back the same.
TEST_F(DateDlgTest, Form_GivesTheDateOfTheTypedText)
{
    const std::vector<FormCase> cases = {
        {"12 Mar 1850", CDateDlg::kTabDate, [](CDatePage *p) { FillSet(p->Set1(), 0, "12", "Mar", "1850"); }},
        {"1850", CDateDlg::kTabDate, [](CDatePage *p) { FillSet(p->Set1(), 0, "", "", "1850"); }},
        {"Jun 1850", CDateDlg::kTabDate, [](CDatePage *p) { FillSet(p->Set1(), 0, "", "june", "1850"); }},
        {"abt 1850", CDateDlg::kTabDate, [](CDatePage *p) {
             FillSet(p->Set1(), 0, "", "", "1850");
             Radio(p, "qualifier1")->setChecked(true);
         }},
        {"cal 3 Feb 1901", CDateDlg::kTabDate, [](CDatePage *p) {
             FillSet(p->Set1(), 0, "3", "Feb", "1901");
             Radio(p, "qualifier2")->setChecked(true);
         }},
        {"est Oct 1700", CDateDlg::kTabDate, [](CDatePage *p) {
             FillSet(p->Set1(), 0, "", "Oct", "1700");
             Radio(p, "qualifier3")->setChecked(true);
         }},
        {"11 Feb 1639/40", CDateDlg::kTabDate, [](CDatePage *p) { FillSet(p->Set1(), 0, "11", "Feb", "1639", "40"); }},
        {"44 B.C.", CDateDlg::kTabDate, [](CDatePage *p) { FillSet(p->Set1(), 0, "", "", "44", "", true); }},
        {"@#DJULIAN@ 5 OCT 1582", CDateDlg::kTabDate, [](CDatePage *p) { FillSet(p->Set1(), 1, "5", "Oct", "1582"); }},
        {"@#DHEBREW@ 1 TSH 5760", CDateDlg::kTabDate, [](CDatePage *p) { FillSet(p->Set1(), 2, "1", "Tishri", "5760"); }},
        {"[French] 3 Vendemiaire 11", CDateDlg::kTabDate, [](CDatePage *p) { FillSet(p->Set1(), 3, "3", "Vend", "11"); }},
        {"from 1850 to 1861", CDateDlg::kTabPeriod, [](CDatePage *p) {
             Check(p, "1022")->setChecked(true);
             Check(p, "1023")->setChecked(true);
             FillSet(p->Set1(), 0, "", "", "1850");
             FillSet(p->Set2(), 0, "", "", "1861");
         }},
        {"from 4 Jul 1776", CDateDlg::kTabPeriod, [](CDatePage *p) {
             Check(p, "1022")->setChecked(true);
             FillSet(p->Set1(), 0, "4", "Jul", "1776");
         }},
        {"to 1900", CDateDlg::kTabPeriod, [](CDatePage *p) {
             Check(p, "1023")->setChecked(true);
             FillSet(p->Set2(), 0, "", "", "1900");
         }},
        {"bef 1900", CDateDlg::kTabRange, [](CDatePage *p) {
             Radio(p, "1025")->setChecked(true);
             FillSet(p->Set1(), 0, "", "", "1900");
         }},
        {"aft Mar 1900", CDateDlg::kTabRange, [](CDatePage *p) {
             Radio(p, "1026")->setChecked(true);
             FillSet(p->Set1(), 0, "", "Mar", "1900");
         }},
        {"bet 1850 and 1855", CDateDlg::kTabRange, [](CDatePage *p) {
             Radio(p, "1027")->setChecked(true);
             FillSet(p->Set1(), 0, "", "", "1850");
             FillSet(p->Set2(), 0, "", "", "1855");
         }},
        {"bet Apr 1870 and Jun 1870", CDateDlg::kTabQuarter, [](CDatePage *p) {
             Combo(p, "1915")->setCurrentIndex(1);
             Edit(p, "1916")->setText("1870");
         }},
        {"\"in the winter\"", CDateDlg::kTabPhrase, [](CDatePage *p) { Edit(p, "1027")->setText("in the winter"); }},
        {"int 1850 (about the time of the war)", CDateDlg::kTabPhrase, [](CDatePage *p) {
             Edit(p, "1027")->setText("about the time of the war");
             Check(p, "1028")->setChecked(true);
             FillSet(p->Set1(), 0, "", "", "1850");
         }},
    };
    for (const FormCase &c : cases) {
        SCOPED_TRACE(c.typed);
        CDateValue typed;
        ASSERT_TRUE(typed.ParseText(QString::fromUtf8(c.typed), false));
        ASSERT_FALSE(typed.IsEmpty());

        CDateDlg dlg(QString(), nullptr);
        dlg.Initialise();
        dlg.SelectTab(c.tab);
        c.fill(dlg.Page(c.tab));
        CUtMessageScript script;
        dlg.accept();
        EXPECT_EQ(script.Count(), 0) << script.Texts().join(" | ").toStdString();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.resultDate.IsEqual(typed))
            << dlg.resultDate.GetDisplayText().toStdString() << " vs " << typed.GetDisplayText().toStdString();
        // The live text is the display text, and typing it gives the same date.
        const QString live = dlg.PreviewText();
        EXPECT_EQ(live, typed.GetDisplayText());
        CDateValue again;
        again.ParseText(live, false);
        EXPECT_TRUE(again.IsEqual(typed)) << live.toStdString();

        // Opened on that date, the dialog chooses the page and shows the same date again.
        CDateDlg reopen(QString(), nullptr);
        reopen.inputDate = typed;
        reopen.UpdateDateMode();
        reopen.Initialise();
        EXPECT_EQ(reopen.CurrentTab(), c.tab);
        EXPECT_EQ(reopen.PreviewText(), typed.GetDisplayText());
    }
}

// Catches a quarter date opened on the Quarter tab while quarter dates are not displayed.
TEST_F(DateDlgTest, UpdateDateMode_QuarterOnlyWhileDisplayed)
{
    CDateValue q;
    ASSERT_TRUE(q.SetQuarter(2, 1870));
    DateSettings s = dateSettings();
    for (bool shown : {true, false}) {
        s.displayQuarterDates = shown;
        setDateSettings(s);
        CDateDlg dlg(QString(), nullptr);
        dlg.inputDate = q;
        dlg.UpdateDateMode();
        EXPECT_EQ(dlg.initialTab, shown ? CDateDlg::kTabQuarter : CDateDlg::kTabRange);
    }
    CDateDlg period(QString(), nullptr);
    period.inputDate.ParseText(u"from 1850 to 1861", false);
    period.UpdateDateMode();
    period.Initialise();
    EXPECT_EQ(period.CurrentTab(), CDateDlg::kTabPeriod);
    EXPECT_TRUE(Check(period.Page(1), "1022")->isChecked());
    EXPECT_TRUE(Check(period.Page(1), "1023")->isChecked());
}

// Catches refusals that are skipped or that leave the dialog closed.
TEST_F(DateDlgTest, Ok_RefusesWhatMustBeFixed)
{
    struct Refusal {
        const char *name;
        int tab;
        std::function<void(CDatePage *)> fill;
        const char *message;   // start of the message
    };
    const std::vector<Refusal> cases = {
        {"no year", 0, [](CDatePage *p) { FillSet(p->Set1(), 0, "", "Mar", ""); },
         "The year field is mandatory.  If you do not know the year"},
        {"year 0", 0, [](CDatePage *p) { FillSet(p->Set1(), 0, "", "", "0"); }, "The year field is mandatory."},
        {"day without month", 0, [](CDatePage *p) { FillSet(p->Set1(), 0, "5", "", "1900"); },
         "The month field is not mandatory, but you cannot specify a day without specifying a month.  If you know"},
        {"dual year 41", 0, [](CDatePage *p) { FillSet(p->Set1(), 0, "", "", "1639", "41"); },
         "If you wish to record both the 'old' and 'new' year"},
        {"period without boxes", 1, [](CDatePage *) {}, "Either a 'From' date, a 'To' date, or both, must be specified."},
        {"empty phrase", 2, [](CDatePage *) {}, "You must enter text describing the date - the 'Date Phrase'."},
        {"no quarter", 4, [](CDatePage *p) { Edit(p, "1916")->setText("1870"); }, "Please select a quarter."},
        {"quarter without year", 4, [](CDatePage *p) { Combo(p, "1915")->setCurrentIndex(0); },
         "The year field is mandatory."},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        CDateDlg dlg(QString(), nullptr);
        dlg.Initialise();
        dlg.SelectTab(c.tab);
        c.fill(dlg.Page(c.tab));
        CUtMessageScript script;
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(QString::fromUtf8(c.message))) << script.Texts()[0].toStdString();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.resultDate.IsEmpty());
    }
}

// Catches a dual year stored as typed instead of as the new year.
TEST_F(DateDlgTest, DualYear_StoredAsNewYear)
{
    CDateDlg dlg(QString(), nullptr);
    dlg.Initialise();
    FillSet(dlg.Page(0)->Set1(), 0, "", "", "1699", "00");
    CUtMessageScript script;
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.resultDate.GetFirstDate().year, 1700);
    EXPECT_TRUE(dlg.resultDate.GetFirstDate().dual);
}

// Catches an invalid date accepted without asking, or kept after "No".
TEST_F(DateDlgTest, InvalidDate_AsksKeepAnyway)
{
    for (int answer : {kIdNo, kIdYes}) {
        CDateDlg dlg(QString(), nullptr);
        dlg.Initialise();
        FillSet(dlg.Page(0)->Set1(), 0, "31", "Feb", "1900");
        CUtMessageScript script({answer});
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].endsWith("\n\nKeep anyway?"));
        EXPECT_TRUE(script.Texts()[0].startsWith("The date entered is not valid."));
        EXPECT_EQ(dlg.result() == QDialog::Accepted, answer == kIdYes);
    }
}

// Catches the sort date lost, or an empty main date taken without asking.
TEST_F(DateDlgTest, SortDate_OnlySortDateAsks)
{
    CDateDlg dlg(QString(), nullptr);
    dlg.showSortDate = true;
    dlg.inputSortDate.SetSimpleDate(0, 0, 1900);
    dlg.Initialise();
    auto *check = dlg.findChild<QCheckBox *>("3082");
    ASSERT_TRUE(check->isChecked());
    EXPECT_EQ(check->text(), "Separate Sort Date (dd MMM yyyy):");
    {
        CUtMessageScript script({kIdNo});
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], "The only recognised date is the sort date.  Is this all you want to specify?");
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    {
        CUtMessageScript script({kIdYes});
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.resultDate.IsEmpty());
        EXPECT_TRUE(dlg.sortDateChecked);
        EXPECT_EQ(dlg.resultSortDate.GetFirstDate().year, 1900);
    }
    // Unticked, the sort date is dropped and nothing at all asks to clear the date.
    CDateDlg empty(QString(), nullptr);
    empty.showSortDate = true;
    empty.Initialise();
    EXPECT_FALSE(empty.findChild<QCheckBox *>("3082")->isChecked());
    CUtMessageScript script({kIdCancel});
    empty.accept();
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], "No date information has been been supplied.  The date will be cleared.");
    EXPECT_NE(empty.result(), QDialog::Accepted);
}

// Catches single-date mode offering other tabs or qualifiers.
TEST_F(DateDlgTest, SingleDateMode_OneTabNoQualifiers)
{
    CDateDlg dlg(QString(), nullptr, CDateDlg::kSingleDate | CDateDlg::kGregorianOnly);
    dlg.inputDate.ParseText(u"abt 1850", false);
    dlg.initialTab = 3;
    dlg.Initialise();
    EXPECT_EQ(dlg.TabCount(), 1);
    EXPECT_EQ(dlg.CurrentTab(), 0);
    EXPECT_TRUE(Radio(dlg.Page(0), "qualifier0")->isChecked());
    for (const char *q : {"qualifier1", "qualifier2", "qualifier3"})
        EXPECT_FALSE(Radio(dlg.Page(0), q)->isEnabled()) << q;
    EXPECT_FALSE(Combo(dlg.Page(0), "1015")->isEnabled());
    EXPECT_EQ(Edit(dlg.Page(0), "1009")->text(), "1850");
    FillSet(dlg.Page(0)->Set1(), 0, "", "", "");
    CUtMessageScript script;
    dlg.accept();
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], "The year field is mandatory");
}

// Catches a calendar change that leaves Gregorian-only fields or month names behind.
TEST_F(DateDlgTest, CalendarChange_RefillsMonthsAndHidesGregorianFields)
{
    CDateDlg dlg(QString(), nullptr);
    dlg.Initialise();
    dlg.show();
    const CDateCtlSet &s = dlg.Page(0)->Set1();
    EXPECT_TRUE(s.dual->isVisible());
    s.calendar->setCurrentIndex(2);
    EXPECT_FALSE(s.dual->isVisible());
    EXPECT_FALSE(s.bc->isVisible());
    EXPECT_EQ(s.month->count(), 13);
    s.calendar->setCurrentIndex(0);
    EXPECT_TRUE(s.bc->isVisible());
    EXPECT_EQ(s.month->count(), 12);
    // A typed beginning selects the first month it begins.
    s.month->setEditText("ju");
    DateDlgUtil::ResolveMonthText(s.month);
    EXPECT_EQ(s.month->currentIndex(), 5);
    s.month->setEditText("xyz");
    DateDlgUtil::ResolveMonthText(s.month);
    EXPECT_EQ(s.month->currentIndex(), -1);
    dlg.hide();
}
