// The sex field on an individual's main tab: a partner's sex cannot become
// unknown (the refusal's message, the stored sex back, nothing stored); a
// person who is only a child in families may be set to unknown.

#include "propbox/datactlsex.h"
#include "propbox/tests/propboxfixture.h"

#include "core/startup.h"
#include "model/schema/schematypeids.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace {

using PropBoxTest::BoxFixture;

class SexCtlTest : public BoxFixture
{
protected:
    CDataCtlSex *Sex() const { return box->findChild<CDataCtlSex *>(QStringLiteral("INDI.SEX")); }
    // Picks the next item down to Unknown from the open list, one pick at a
    // time (F4 opens it, Down moves, Enter picks), as the user does.
    void PickUnknown(CDataCtlSex *sex)
    {
        QApplication::setActiveWindow(box.get());
        sex->setFocus();
        const int unknown = sex->FindItem(QStringLiteral("Unknown"));
        ASSERT_GE(unknown, 0);
        while (sex->GetCurSel() < unknown && sex->GetCurSel() < sex->GetItemCount() - 1) {
            const int before = sex->GetCurSel();
            QTest::keyClick(sex, Qt::Key_F4);
            ASSERT_TRUE(sex->IsDropListOpen());
            QTest::keyClick(sex, Qt::Key_Down);
            QTest::keyClick(sex, Qt::Key_Return);
            EXPECT_FALSE(sex->IsDropListOpen());
            if (sex->GetCurSel() <= before)
                break;   // refused: the stored sex came back
        }
    }
};

TEST_F(SexCtlTest, PartnerCannotBecomeUnknown_ChildMay)
{
    // John is a partner in F1 and male: on the way down the list, female is
    // accepted, unknown is refused with the message and female comes back.
    box->ShowRecord(Ind(1), true);
    CDataCtlSex *sex = Sex();
    ASSERT_NE(sex, nullptr);
    CUtMessageScript script;
    PickUnknown(sex);
    EXPECT_EQ(FieldText(Ind(1), TypeId::SEX), QStringLiteral("Female"));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().at(0), CDataCtlSex::RefusalText());
    EXPECT_EQ(sex->GetItemText(sex->GetCurSel()), QStringLiteral("F"));

    // William is only a child of F1.
    box->ShowRecord(Ind(3), true);
    sex = Sex();
    ASSERT_NE(sex, nullptr);
    const int steps = CUndoLog::GetStepCount();
    PickUnknown(sex);
    EXPECT_EQ(FieldText(Ind(3), TypeId::SEX), QStringLiteral("Unknown"));
    EXPECT_EQ(script.Count(), 1);
    EXPECT_GE(CUndoLog::GetStepCount(), steps + 1);
}

} // namespace
