// Apply in the Report Options sheet: with an owner the sheet offers Apply,
// which checks and takes every page and tells the owner while the sheet
// stays open; a page that refuses its values tells nobody. Without an owner
// there is no Apply.

#include "report/ui/rptoptsdlg.h"

#include "core/startup.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

class RecordingOwner : public CRptOptsDlgSink
{
public:
    void OnOptionsChanged(CRptOptsDlg *sheet) override { taken.append(sheet->Options()); }
    QList<CRptSettings> taken;
};

CRptPageLayout *ApLayout(CRptOptsDlg &dialog)
{
    for (int i = 0; i < dialog.PageCount(); ++i)
        if (auto *page = qobject_cast<CRptPageLayout *>(dialog.Page(i)))
            return page;
    return nullptr;
}

CRptSettings ApOptions()
{
    CRptSettings options;
    options.marginTop = options.marginBottom = 500;
    options.marginLeft = options.marginRight = 750;
    return options;
}

} // namespace

TEST(RptOptsApply, ApplyTellsTheOwnerAndKeepsTheSheetOpen)
{
    RecordingOwner owner;
    CRptOptsDlg dialog(nullptr, ApOptions(), QString());
    dialog.SetPageSize(8500, 11000);
    dialog.SetSink(&owner);
    dialog.show();
    ASSERT_TRUE(dialog.ApplyButton()->isVisible());

    ApLayout(dialog)->Margin(1)->setValue(1.5);
    dialog.ApplyButton()->click();
    ASSERT_EQ(owner.taken.size(), 1);
    EXPECT_EQ(owner.taken.constFirst().marginLeft, 1500);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // A second change and OK: the owner hears of it once more.
    ApLayout(dialog)->Margin(3)->setValue(1.25);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(owner.taken.size(), 2);
    EXPECT_EQ(owner.taken.constLast().marginLeft, 1500);
    EXPECT_EQ(owner.taken.constLast().marginRight, 1250);
}

TEST(RptOptsApply, RefusedPageTellsNobodyAndWithoutOwnerThereIsNoApply)
{
    RecordingOwner owner;
    CUtMessageScript messages;
    CRptOptsDlg dialog(nullptr, ApOptions(), QString());
    dialog.SetPageSize(8500, 11000);
    dialog.SetSink(&owner);
    ApLayout(dialog)->Margin(1)->setValue(7.9);   // no room left for text
    EXPECT_FALSE(dialog.Apply());
    EXPECT_TRUE(owner.taken.isEmpty());
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(dialog.Options().marginLeft, 750);

    CRptOptsDlg alone(nullptr, ApOptions(), QString());
    alone.show();
    EXPECT_FALSE(alone.ApplyButton()->isVisible());
    EXPECT_EQ(alone.Sink(), nullptr);
}
