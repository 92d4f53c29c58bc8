// The Report Options sheet: each page shows the options it edits and takes
// the edited values back (and they survive a definition file); a page whose
// values cannot be used keeps the sheet open, shows that page and takes
// nothing.

#include "report/ui/rptoptsdlg.h"

#include "core/startup.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

namespace {

CRptSettings RoSampleOptions()
{
    CRptSettings options;
    options.marginTop = 500;
    options.marginLeft = 750;
    options.marginBottom = 600;
    options.marginRight = 750;
    options.headerTexts[1] = QStringLiteral("=ReportTitle()");
    options.footerTexts[1] = QStringLiteral("=Page()");
    options.startingPageNo = 3;
    options.excludePrivate = false;
    options.excPrivateFacts = true;
    options.hideDetails = false;
    return options;
}

CRptPageLayout *RoLayout(CRptOptsDlg &dialog)
{
    return qobject_cast<CRptPageLayout *>(dialog.Page(0));
}

CRptPagePriv *RoPrivacy(CRptOptsDlg &dialog)
{
    return qobject_cast<CRptPagePriv *>(dialog.Page(1));
}

} // namespace

TEST(RptOptsDlg, EachPageShowsAndTakesItsValuesWhichSurviveTheDefinition)
{
    struct Case
    {
        const char *name;
        std::function<void(CRptOptsDlg &)> edit;
        std::function<void(const CRptSettings &)> check;
    };
    const Case cases[] = {
        {"margins", [](CRptOptsDlg &d) { RoLayout(d)->Margin(1)->setValue(1.25); RoLayout(d)->Margin(0)->setValue(0); },
         [](const CRptSettings &o) {
             EXPECT_EQ(o.marginLeft, 1250);
             EXPECT_EQ(o.marginTop, 0);
             EXPECT_EQ(o.marginRight, 750);
         }},
        {"footer and header", [](CRptOptsDlg &d) {
             RoLayout(d)->FooterText(2)->setText(QStringLiteral("Page =Page() of =Pages()"));
             RoLayout(d)->HeaderText(1)->clear();
         },
         [](const CRptSettings &o) {
             EXPECT_EQ(o.footerTexts[2], QStringLiteral("Page =Page() of =Pages()"));
             EXPECT_EQ(o.footerTexts[1], QStringLiteral("=Page()"));
             EXPECT_TRUE(o.headerTexts[1].isEmpty());
         }},
        {"starting page", [](CRptOptsDlg &d) { RoLayout(d)->StartingPage()->setValue(11); },
         [](const CRptSettings &o) { EXPECT_EQ(o.startingPageNo, 11); }},
        {"privacy", [](CRptOptsDlg &d) {
             RoPrivacy(d)->ExcludePrivate()->setChecked(true);
             RoPrivacy(d)->ExcludePrivateFacts()->setChecked(false);
             RoPrivacy(d)->HideDetails()->setChecked(true);
         },
         [](const CRptSettings &o) {
             EXPECT_TRUE(o.excludePrivate);
             EXPECT_FALSE(o.excPrivateFacts);
             EXPECT_TRUE(o.hideDetails);
         }},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CRptOptsDlg dialog(nullptr, RoSampleOptions(), QStringLiteral("Individual Summary"));
        ASSERT_EQ(dialog.PageCount(), 2);
        // The controls show the options as they are.
        EXPECT_DOUBLE_EQ(RoLayout(dialog)->Margin(1)->value(), 0.75);
        EXPECT_EQ(RoLayout(dialog)->FooterText(1)->text(), QStringLiteral("=Page()"));
        EXPECT_EQ(RoLayout(dialog)->StartingPage()->value(), 3);
        EXPECT_TRUE(RoPrivacy(dialog)->ExcludePrivateFacts()->isChecked());
        c.edit(dialog);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        c.check(dialog.Options());
        // Through a definition file and back.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".qkr"));
        CRptSettings saved = dialog.Options();
        ASSERT_TRUE(saved.Save(path));
        CRptSettings loaded;
        loaded.Load(path);
        c.check(loaded);
    }
}

TEST(RptOptsDlg, MarginsWithoutRoomForTextKeepTheSheetOpenAndTakeNothing)
{
    struct Case
    {
        const char *name;
        int side;
        double inches;
        const char *message;
    };
    const Case cases[] = {
        {"left", 1, 7.6, "The left and right margins leave no room for text on the page.  Please make them smaller."},
        {"bottom", 2, 11.2, "The top and bottom margins leave no room for text on the page.  Please make them smaller."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CUtMessageScript messages;
        CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString());
        dialog.SetPageSize(8500, 11000);   // Letter portrait
        dialog.Tabs()->setCurrentIndex(1);
        RoPrivacy(dialog)->ExcludePrivate()->setChecked(true);
        RoLayout(dialog)->Margin(c.side)->setValue(c.inches);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);   // the page that refused
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().constFirst(), QString::fromLatin1(c.message));
        // Nothing taken, not even the other page's edit.
        EXPECT_FALSE(dialog.Options().excludePrivate);
        EXPECT_EQ(dialog.Options().marginLeft, 750);
    }
}
