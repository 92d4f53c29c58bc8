// A date typed on an individual's Main tab or on a spouse tab puts the
// person's facts back in date order when "Enable AutoReorder Events" is on,
// in the same undo step as the edit; with the preference off the order
// stays as it was.

#include "propbox/datactl.h"
#include "propbox/panels/spousetab.h"
#include "propbox/tests/propboxfixture.h"

#include "model/schema/schematypeids.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QTest>

namespace {

using PropBoxTest::BoxFixture;

class DateReorderTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        saved = Prefs::enableAutoReorderEvents;
    }
    void TearDown() override
    {
        Prefs::enableAutoReorderEvents = saved;
        BoxFixture::TearDown();
    }
    // The tags of the record's births and deaths, in order.
    static QString Order(CDataNode *ind)
    {
        QStringList tags;
        for (CDataNode *n = ind->GetFirstChild(); n; n = n->GetNextSibling())
            if (n->GetTypeId() == TypeId::BIRT || n->GetTypeId() == TypeId::DEAT)
                tags << (n->GetTypeId() == TypeId::BIRT ? QStringLiteral("BIRT") : QStringLiteral("DEAT"));
        return tags.join(u' ');
    }
    void TypeInto(QWidget *within, const char *path, const QString &text)
    {
        CDataCtl *ctl = nullptr;
        for (CDataCtl *c : within->findChildren<CDataCtl *>(QString::fromLatin1(path)))
            if (c->isVisible())
                ctl = c;
        ASSERT_NE(ctl, nullptr) << path;
        QWidget *edit = ctl->GetEditWnd();
        ASSERT_NE(edit, nullptr);
        box->activateWindow();
        QApplication::setActiveWindow(box.get());
        edit->setFocus();
        ctl->SelectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Enter);
    }
    bool saved = false;
};

TEST_F(DateReorderTest, MainTabAndSpouseTabDatesReorderWhenAsked)
{
    for (const bool reorder : {false, true}) {
        SCOPED_TRACE(reorder ? "reorder on" : "reorder off");
        Prefs::enableAutoReorderEvents = reorder;
        // John's own death, moved before his birth on his Main tab.
        box->ShowRecord(Ind(1));
        QWidget *page = box->GetCurrentPage();
        ASSERT_NE(page, nullptr);
        QWidget *area = page->findChild<QWidget *>(QStringLiteral("spouseArea"));
        ASSERT_NE(area, nullptr);
        const int steps = CUndoLog::GetStepCount();
        CDataCtl *own = nullptr;
        for (CDataCtl *c : page->findChildren<CDataCtl *>(QStringLiteral("INDI.DEAT[preferred].DATE")))
            if (!area->isAncestorOf(c))
                own = c;
        ASSERT_NE(own, nullptr);
        QWidget *edit = own->GetEditWnd();
        box->activateWindow();
        QApplication::setActiveWindow(box.get());
        edit->setFocus();
        own->SelectAll();
        QTest::keyClicks(edit, QStringLiteral("1849"));
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_EQ(Order(Ind(1)), reorder ? QStringLiteral("DEAT BIRT") : QStringLiteral("BIRT DEAT"));
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
        // Mary's death, new, typed on John's spouse tab.
        TypeInto(area, "INDI.DEAT[preferred].DATE", QStringLiteral("1849"));
        EXPECT_EQ(Order(Ind(2)), reorder ? QStringLiteral("DEAT BIRT") : QStringLiteral("BIRT DEAT"));
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 2);
        CUndoLog::Undo();
        CUndoLog::Undo();
        EXPECT_EQ(Order(Ind(1)), QStringLiteral("BIRT DEAT"));
        EXPECT_EQ(Order(Ind(2)), QStringLiteral("BIRT"));
    }
}

} // namespace
