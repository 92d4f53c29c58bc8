// Duplicate Options: what the controls store (with their bounds), the
// enabling under "Link duplicates in the diagram", the colour schemes, the
// colour editing and Restore Defaults.

#include "diagram/ui/dupoptsdlg.h"

#include "core/hslcolour.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

double Lightness(QRgb c)
{
    return CHslColour(TreeOptsToColorRef(c)).lightness;
}

} // namespace

// Typed values beyond the ranges are bounded when stored; the checks store
// what they show.
TEST(DupOptsDlg, StoresBoundedValues)
{
    CDupOptsDlg dlg;
    dlg.options.SetDefaults(0);
    dlg.Exchange(false);
    struct Case
    {
        int id;
        const char *typed;
        int CTreeOpts::*member;
        int stored;
    };
    const Case cases[] = {
        {CDupOptsDlg::kFamCurve, "150", &CTreeOpts::dupFamCurve, 100},
        {CDupOptsDlg::kIndCols, "0", &CTreeOpts::dupIndCols, 1},
        {CDupOptsDlg::kFamCols, "12", &CTreeOpts::dupFamCols, 8},
        {CDupOptsDlg::kIndCurve, "40", &CTreeOpts::dupIndCurve, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        auto *spin = dlg.Ctl<QSpinBox>(c.id);
        ASSERT_NE(spin, nullptr);
        // What a user types lands in the spin box's edit.
        spin->findChild<QLineEdit *>()->setText(QString::fromLatin1(c.typed));
        dlg.Exchange(true);
        EXPECT_EQ(dlg.options.*(c.member), c.stored);
    }
    dlg.Ctl<QLineEdit>(CDupOptsDlg::kIndWidth)->setText(QStringLiteral("-2"));
    dlg.Ctl<QCheckBox>(CDupOptsDlg::kRibbons)->setChecked(true);
    dlg.Ctl<QCheckBox>(CDupOptsDlg::kShowLinks)->setChecked(false);
    dlg.Exchange(true);
    EXPECT_EQ(dlg.options.dupIndLinkWidth, 0);
    EXPECT_TRUE(dlg.options.dupsRibbons);
    EXPECT_FALSE(dlg.options.dupsShowLinks);
}

// Without links only the auto-close check, the link check, Set All... and
// Restore Defaults stay enabled; family links and hooks enable their own
// controls in turn.
TEST(DupOptsDlg, EnablingFollowsTheLinkChecks)
{
    CDupOptsDlg dlg;
    dlg.options.SetDefaults(0);
    dlg.options.dupsShowLinks = false;
    dlg.Exchange(false);
    dlg.Colours()->setCurrentCell(0, 0);
    dlg.UpdateEnabling();
    for (int id : {CDupOptsDlg::kFamLinks, CDupOptsDlg::kHooks, CDupOptsDlg::kIncRems, CDupOptsDlg::kRibbons,
                   CDupOptsDlg::kLineWidth, CDupOptsDlg::kFamCurve, CDupOptsDlg::kHookWidth, CDupOptsDlg::kEditLine,
                   CDupOptsDlg::kEditFill, CDupOptsDlg::kColours})
        EXPECT_FALSE(dlg.Ctl<QWidget>(id)->isEnabled()) << id;
    for (int id : {CDupOptsDlg::kAutoClose, CDupOptsDlg::kShowLinks, CDupOptsDlg::kSetAll, CDupOptsDlg::kRestore})
        EXPECT_TRUE(dlg.Ctl<QWidget>(id)->isEnabled()) << id;
    dlg.Ctl<QCheckBox>(CDupOptsDlg::kShowLinks)->setChecked(true);
    dlg.Ctl<QCheckBox>(CDupOptsDlg::kFamLinks)->setChecked(true);
    dlg.Ctl<QCheckBox>(CDupOptsDlg::kHooks)->setChecked(false);
    EXPECT_TRUE(dlg.Ctl<QWidget>(CDupOptsDlg::kFamCurve)->isEnabled());
    EXPECT_FALSE(dlg.Ctl<QWidget>(CDupOptsDlg::kHookWidth)->isEnabled());
    dlg.Ctl<QCheckBox>(CDupOptsDlg::kHooks)->setChecked(true);
    EXPECT_TRUE(dlg.Ctl<QWidget>(CDupOptsDlg::kHookWidth)->isEnabled());
}

// Set All: Dark keeps the default line colours and lifts each fill to at
// least half lightness; Medium and Light turn the pale yellow fill's line
// into (217, 217, 0); Default brings the built-in tables back.
TEST(DupOptsDlg, ColourSchemes)
{
    CDupOptsDlg dlg;
    dlg.options.SetDefaults(0);
    const CTreeOpts defaults = dlg.options;
    dlg.ApplyScheme(CDupOptsDlg::kDark);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(dlg.options.dupIndLine[i], defaults.dupIndLine[i]);
        EXPECT_GE(Lightness(dlg.options.dupIndFill[i]), 0.5 - 0.005) << i;
        EXPECT_GE(Lightness(dlg.options.dupFamFill[i]), 0.5 - 0.005) << i;
    }
    for (int scheme : {CDupOptsDlg::kMedium, CDupOptsDlg::kLight}) {
        dlg.ApplyScheme(scheme);
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(dlg.options.dupIndFill[i], defaults.dupIndFill[i]);
            if ((defaults.dupIndFill[i] | 0xff000000u) == qRgb(255, 255, 234))
                EXPECT_EQ(dlg.options.dupIndLine[i] | 0xff000000u, qRgb(217, 217, 0)) << scheme << " " << i;
            else if (scheme == CDupOptsDlg::kLight)
                EXPECT_LE(Lightness(dlg.options.dupIndLine[i]), 0.75 + 0.005);
        }
    }
    dlg.ApplyScheme(CDupOptsDlg::kDefault);
    EXPECT_EQ(dlg.options.dupIndLine, defaults.dupIndLine);
    EXPECT_EQ(dlg.options.dupFamFill, defaults.dupFamFill);
}

// Edit Line on the selected row stores the chosen colour (scripted chooser);
// Cancel keeps it; Restore Defaults puts the duplicate options back.
TEST(DupOptsDlg, EditColourAndRestoreDefaults)
{
    CDupOptsDlg dlg;
    dlg.options.SetDefaults(0);
    dlg.options.dupsShowLinks = true;
    dlg.Exchange(false);
    dlg.Colours()->setCurrentCell(9, 0);   // "Fam. 2"
    dlg.UpdateEnabling();
    {
        CUtDialogScript script({QStringLiteral("10,20,30"), QString()});
        dlg.EditColour(false);
        dlg.EditColour(true);
    }
    EXPECT_EQ(dlg.options.dupFamLine[1] | 0xff000000u, qRgb(10, 20, 30));
    CTreeOpts d;
    d.SetDefaults(0);
    EXPECT_EQ(dlg.options.dupFamFill[1], d.dupFamFill[1]);
    dlg.Ctl<QCheckBox>(CDupOptsDlg::kRibbons)->setChecked(!d.dupsRibbons);
    dlg.RestoreDefaults();
    EXPECT_EQ(dlg.options.dupFamLine[1], d.dupFamLine[1]);
    EXPECT_EQ(dlg.Ctl<QCheckBox>(CDupOptsDlg::kRibbons)->isChecked(), d.dupsRibbons);
}
