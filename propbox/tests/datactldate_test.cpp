// The date and age field editors on an individual's main tab, driven with
// real keys and clicks: a typed date stored in one undo step and shown in
// display form, an impossible date caught before a click elsewhere takes
// effect (Cancel gives the stored date back), the early-year warning tip,
// quoted phrases, the assistant, and ages shown in their tidy form.

#include "propbox/datactldate.h"
#include "propbox/datactledit.h"
#include "propbox/tests/propboxfixture.h"

#include "core/geometry.h"
#include "model/schema/schematypeids.h"
#include "model/ui/agedlg.h"
#include "model/ui/datedlg.h"
#include "model/values/agenode.h"
#include "model/values/datenode.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "ui/cloudiconwnd.h"

namespace {

using PropBoxTest::BoxFixture;

int g_fixCalls = 0;
QString g_fixMessage;
QString g_fixText;
bool g_fixAnswer = false;
QString g_fixReply;

bool AnswerFixDate(const QString &message, QString &text)
{
    ++g_fixCalls;
    g_fixMessage = message;
    g_fixText = text;
    if (g_fixAnswer)
        text = g_fixReply;
    return g_fixAnswer;
}

int g_assistCalls = 0;
QString g_assistTitle;
QString g_assistInput;

int AnswerAssistant(CDateDlg &dlg)
{
    ++g_assistCalls;
    g_assistTitle = dlg.windowTitle();
    g_assistInput = dlg.inputDate.ToGedcom();
    dlg.resultDate.SetSimpleDate(3, 4, 1851);
    return QDialog::Accepted;
}

class DateCtlTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        g_fixCalls = 0;
        g_fixAnswer = false;
        g_assistCalls = 0;
        CDataCtlDate::SetFixDateHook(&AnswerFixDate);
        CDataCtlDate::SetAssistantHook(&AnswerAssistant);
    }
    void TearDown() override
    {
        CDataCtlDate::SetFixDateHook(nullptr);
        CDataCtlDate::SetAssistantHook(nullptr);
        BoxFixture::TearDown();
    }
    CDataCtlDate *Birth() const
    {
        return box->findChild<CDataCtlDate *>(QStringLiteral("INDI.BIRT[preferred].DATE"));
    }
    QLineEdit *NameEdit() const
    {
        auto *ctl = box->findChild<CDataCtlEdit *>(QStringLiteral("INDI.NAME"));
        return ctl ? ctl->LineEdit() : nullptr;
    }
    static QString BirthGedcom(CDataNode *ind)
    {
        CDataNode *birt = ind->FindChild(TypeId::BIRT);
        auto *date = birt ? dynamic_cast<CDateNode *>(birt->FindChild(TypeId::DATE)) : nullptr;
        return date ? date->ToGedcom() : QStringLiteral("<none>");
    }
    void TypeInto(QLineEdit *edit, const QString &text)
    {
        QApplication::setActiveWindow(box.get());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static QString Display(const char *gedcom)
    {
        CDateValue v;
        v.ParseText(QString::fromLatin1(gedcom), false);
        return v.GetDisplayText(7);
    }
};

// The acceptance road: a date typed into a person's empty Birth, Tab: the
// fact and its date come in one undo step, the field shows the display form,
// undo takes both away again.
// A long date shows whole on the Main tab, in a narrow box and a wider one:
// the date part's least width (67 dialog units of the box's font) is room
// for the text, the field's button comes on top of it.
TEST_F(DateCtlTest, LongDateShowsWhole_NarrowAndWideBox)
{
    for (const int width : {300, 420, 560}) {
        box->resize(width, 500);
        box->show();
        box->ShowRecord(Ind(1), false);
        QApplication::processEvents();
        CDataCtlDate *birth = Birth();
        ASSERT_NE(birth, nullptr);
        for (const char *date : {"12 March 1842", "3 November 1911"}) {
            birth->SetTextQuiet(QString::fromLatin1(date));
            QLineEdit *edit = birth->LineEdit();
            const QMargins margins = edit->textMargins();
            // The edit's frame and its own inner margin take about 6 pixels.
            const int room = edit->width() - margins.left() - margins.right() - 6;
            EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(edit->text()))
                << date << " in a box " << width << " wide";
        }
        birth->SetDateNode(nullptr);
    }
}

TEST_F(DateCtlTest, TypedDate_TabStoresOneStep_DisplayForm_UndoRestores)
{
    box->ShowRecord(Ind(4), true);
    CDataCtlDate *birth = Birth();
    ASSERT_NE(birth, nullptr);
    const int steps = CUndoLog::GetStepCount();
    TypeInto(birth->LineEdit(), QStringLiteral("12 Jan 1850"));
    EXPECT_TRUE(birth->IsWatchingMouse());
    QTest::keyClick(birth->LineEdit(), Qt::Key_Tab);
    QApplication::processEvents();

    EXPECT_EQ(BirthGedcom(Ind(4)), QStringLiteral("12 JAN 1850"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(Hint1Count(), 1);
    EXPECT_EQ(birth->LineEdit()->text(), Display("12 JAN 1850"));
    EXPECT_FALSE(birth->IsWatchingMouse());
    EXPECT_EQ(g_fixCalls, 0);

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Ind(4)->FindChild(TypeId::BIRT), nullptr);
    EXPECT_TRUE(birth->LineEdit()->text().isEmpty());
}

// An impossible date, then a click on another field: the fix-date dialog
// comes before the click takes effect (the name never gets the focus);
// Cancel gives the stored date back and stores nothing.
TEST_F(DateCtlTest, ImpossibleDate_ClickElsewhere_FixDateFirst_CancelRestores)
{
    box->ShowRecord(Ind(1), true);
    CDataCtlDate *birth = Birth();
    ASSERT_NE(birth, nullptr);
    const QString stored = birth->LineEdit()->text();
    ASSERT_FALSE(stored.isEmpty());
    const int steps = CUndoLog::GetStepCount();
    TypeInto(birth->LineEdit(), QStringLiteral("31 Feb 1850"));
    QTest::mouseClick(NameEdit(), Qt::LeftButton);
    EXPECT_FALSE(NameEdit()->hasFocus()) << "the click took effect before the check";
    QApplication::processEvents();

    EXPECT_EQ(g_fixCalls, 1);
    EXPECT_EQ(g_fixText, QStringLiteral("31 Feb 1850"));
    EXPECT_EQ(BirthGedcom(Ind(1)), QStringLiteral("1850"));
    EXPECT_EQ(birth->LineEdit()->text(), stored);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    EXPECT_FALSE(birth->IsWatchingMouse());
}

// OK in the fix-date dialog stores the corrected date in one step.
TEST_F(DateCtlTest, ImpossibleDate_Tab_FixDateOkStoresCorrection)
{
    box->ShowRecord(Ind(1), true);
    CDataCtlDate *birth = Birth();
    ASSERT_NE(birth, nullptr);
    const int steps = CUndoLog::GetStepCount();
    g_fixAnswer = true;
    g_fixReply = QStringLiteral("28 Feb 1850");
    TypeInto(birth->LineEdit(), QStringLiteral("31 Feb 1850"));
    QTest::keyClick(birth->LineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(g_fixCalls, 1);
    EXPECT_EQ(BirthGedcom(Ind(1)), QStringLiteral("28 FEB 1850"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(birth->LineEdit()->text(), Display("28 FEB 1850"));
}

// The early-year warning: a two-digit year warns as a tip when the field is
// left, the same year written with three digits does not (the person's life
// check still does: her parents were born in 1850); a plausible date warns
// not at all; quoted text is stored as typed with no dialog and no tip.
TEST_F(DateCtlTest, EarlyYearTip_AndQuotedPhrase)
{
    struct Case {
        const char *typed;
        const char *tip;
        const char *stored;
    };
    const Case cases[] = {
        {"15", "Date is before 100 A.D.", "15"},
        {"015", "Date is ", "15"},
        {"1880", "", "1880"},
        {"BEF 1 JAN 99", "Date is before 100 A.D.", "BEF 1 JAN 99"},
        {"\"the year of the flood\"", "", "(the year of the flood)"},
    };
    box->ShowRecord(Ind(4), true);
    CDataCtlDate *birth = Birth();
    ASSERT_NE(birth, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        UiHideTrackingTip(nullptr);
        TypeInto(birth->LineEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(birth->LineEdit(), Qt::Key_Tab);
        QApplication::processEvents();
        const QString tip = QString::fromLatin1(c.tip);
        if (tip.endsWith(u' ')) {
            // Another warning than the early year's.
            EXPECT_TRUE(birth->TipText().startsWith(tip)) << birth->TipText().toStdString();
            EXPECT_FALSE(birth->TipText().contains(QStringLiteral("100 A.D."))) << birth->TipText().toStdString();
        } else {
            EXPECT_EQ(birth->TipText(), tip) << birth->TipText().toStdString();
        }
        // The warning shows in the program's balloon, under the field.
        if (!tip.isEmpty()) {
            EXPECT_EQ(UiTrackingTipText(), birth->TipText());
            EXPECT_EQ(UiTrackingTipControl(), birth);
            ASSERT_TRUE(UiTrackingTipWindow());
            EXPECT_TRUE(UiTrackingTipWindow()->isVisible());
        }
        EXPECT_EQ(BirthGedcom(Ind(4)), QString::fromLatin1(c.stored));
        EXPECT_EQ(g_fixCalls, 0);
    }
}

// The button opens the Date Entry Assistant on the typed text; OK stores the
// assistant's date in one step.
TEST_F(DateCtlTest, Button_OpensAssistant_OkStores)
{
    box->ShowRecord(Ind(1), true);
    CDataCtlDate *birth = Birth();
    ASSERT_NE(birth, nullptr);
    ASSERT_NE(birth->Button(), nullptr);
    const int steps = CUndoLog::GetStepCount();
    QApplication::setActiveWindow(box.get());
    birth->LineEdit()->setFocus();
    QTest::mouseClick(birth->Button(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(g_assistCalls, 1);
    EXPECT_EQ(g_assistTitle, QStringLiteral("Date Entry Assistant"));
    EXPECT_EQ(g_assistInput, QStringLiteral("1850"));
    EXPECT_EQ(BirthGedcom(Ind(1)), QStringLiteral("3 APR 1851"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    // Ctrl+Space opens it too.
    QTest::keyClick(birth->LineEdit(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(g_assistCalls, 2);
}

// The assistant on the date of a fact not made yet (John's christening)
// offers the sort date its type allows; with a sort date given, the fact
// comes with both dates.
bool g_sortOffered = false;
int AnswerAssistantWithSortDate(CDateDlg &dlg)
{
    g_sortOffered = dlg.showSortDate;
    dlg.resultDate.SetSimpleDate(5, 6, 1850);
    dlg.sortDateChecked = dlg.showSortDate;
    dlg.resultSortDate.SetSimpleDate(6, 6, 1850);
    return QDialog::Accepted;
}

TEST_F(DateCtlTest, AssistantOnAFactNotYetMade_OffersTheSortDate)
{
    CDataCtlDate::SetAssistantHook(&AnswerAssistantWithSortDate);
    g_sortOffered = false;
    box->ShowRecord(Ind(1), true);
    ASSERT_EQ(Ind(1)->FindChild(TypeId::CHR), nullptr);
    auto *christening = box->findChild<CDataCtlDate *>(QStringLiteral("INDI.CHR[preferred].DATE"));
    ASSERT_NE(christening, nullptr);
    QApplication::setActiveWindow(box.get());
    christening->LineEdit()->setFocus();
    christening->ShowAssistant();
    EXPECT_TRUE(g_sortOffered);
    CDataNode *chr = Ind(1)->FindChild(TypeId::CHR);
    ASSERT_NE(chr, nullptr);
    auto *sort = dynamic_cast<CDateNode *>(chr->FindChild(TypeId::SortDate));
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->ToGedcom(), QStringLiteral("6 JUN 1850"));
    auto *date = dynamic_cast<CDateNode *>(chr->FindChild(TypeId::DATE));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->ToGedcom(), QStringLiteral("5 JUN 1850"));
    // One christening, not a second one made by the date.
    EXPECT_EQ(chr->GetParent()->FindChild(TypeId::CHR, chr), nullptr);
}

// One mouse watch at a time: typing into a second date field takes the
// watch over only after the first gave it up; the main frame's check before
// closing runs the fix-date dialog for the watched invalid date.
TEST_F(DateCtlTest, OneMouseWatch_AndCheckBeforeClose)
{
    box->ShowRecord(Ind(1), true);
    auto *death = box->findChild<CDataCtlDate *>(QStringLiteral("INDI.DEAT[preferred].DATE"));
    CDataCtlDate *birth = Birth();
    ASSERT_NE(death, nullptr);
    ASSERT_NE(birth, nullptr);
    TypeInto(birth->LineEdit(), QStringLiteral("1851"));
    EXPECT_EQ(CDataCtlDate::MouseWatchOwner(), birth);
    TypeInto(death->LineEdit(), QStringLiteral("31 Feb 1911"));
    EXPECT_EQ(CDataCtlDate::MouseWatchOwner(), death);
    EXPECT_EQ(BirthGedcom(Ind(1)), QStringLiteral("1851"));
    EXPECT_FALSE(CDataCtlDate::CheckWatchedDateBeforeClose());
    EXPECT_EQ(g_fixCalls, 1);
    EXPECT_EQ(CDataCtlDate::MouseWatchOwner(), nullptr);
    EXPECT_TRUE(CDataCtlDate::CheckWatchedDateBeforeClose());
}

// ---- ages ----

int g_ageCalls = 0;
int AnswerAge(CAgeDlg &dlg)
{
    ++g_ageCalls;
    dlg.age.kind = CAgeValue::KindOlder;
    dlg.age.years = 60;
    dlg.age.months = CAgeValue::kUnsetMonths;
    dlg.age.days = CAgeValue::kUnsetDays;
    return QDialog::Accepted;
}
int CancelAge(CAgeDlg &dlg)
{
    ++g_ageCalls;
    dlg.age.kind = CAgeValue::KindChild;
    return QDialog::Rejected;
}

class AgeSink : public CDataCtlSink
{
public:
    void OnCtlCommit(CDataCtl *, QWidget *, bool applyNow, bool) override
    {
        ++commits;
        applied += applyNow ? 1 : 0;
    }
    int commits = 0;
    int applied = 0;
};

TEST(AgeCtl, TidyText)
{
    const struct {
        const char *typed;
        const char *tidy;
    } cases[] = {
        {"30", "30y"},       {"30Y 6M", "30y 6m"}, {"< 5y", "<5y"},     {">60y", ">60y"},
        {"child", "CHILD"},  {"Infant", "INFANT"}, {"6m 12d", "6m 12d"}, {"  about ten ", "about ten"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TidyAgeText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.tidy)) << c.typed;
}

// A typed age is shown tidy as soon as the field is left and reported once;
// the dialog's OK shows and reports its age, Cancel changes nothing.
TEST(AgeCtl, LeaveTidies_DialogOkAndCancel)
{
    g_ageCalls = 0;   // counted from here, however often the test runs
    QWidget frame;
    AgeSink sink;
    auto *age = new CDataCtlAge;
    ASSERT_TRUE(age->Create(true, Rect{0, 0, 160, 24}, &frame, nullptr, 1, nullptr, &sink, nullptr,
                            CDataCtl::StyleNormal));
    auto *other = new QLineEdit(&frame);
    other->move(0, 40);
    frame.show();
    QApplication::setActiveWindow(&frame);
    age->LineEdit()->setFocus();
    QTest::keyClicks(age->LineEdit(), QStringLiteral("30Y 6M"));
    other->setFocus();
    EXPECT_EQ(age->LineEdit()->text(), QStringLiteral("30y 6m"));
    EXPECT_EQ(sink.commits, 1);

    CDataCtlAge::SetAgeDialogHook(&CancelAge);
    age->LineEdit()->setFocus();
    QTest::mouseClick(age->Button(), Qt::LeftButton);
    EXPECT_EQ(g_ageCalls, 1);
    EXPECT_EQ(age->LineEdit()->text(), QStringLiteral("30y 6m"));
    EXPECT_EQ(sink.applied, 0);

    CDataCtlAge::SetAgeDialogHook(&AnswerAge);
    QTest::mouseClick(age->Button(), Qt::LeftButton);
    EXPECT_EQ(g_ageCalls, 2);
    EXPECT_EQ(age->LineEdit()->text(), QStringLiteral(">60y"));
    EXPECT_EQ(sink.applied, 1);
    CDataCtlAge::SetAgeDialogHook(nullptr);
    delete age;
}

} // namespace
