// The Report Options sheet: each page shows the options it edits and takes
// the edited values back (and they survive a definition file); a page whose
// values cannot be used keeps the sheet open, shows that page and takes
// nothing.

#include "report/ui/rptoptsdlg.h"
#include "report/ui/rptcontspages.h"
#include "report/ui/rptoptspages.h"
#include "report/ui/rptpagedlgs.h"
#include "ui/colourchooser.h"
#include "ui/colours.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "core/startup.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datatree.h"
#include "model/ui/datarefdlg.h"
#include "model/ui/eventlistdlg.h"
#include "prefs/prefvalues.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTimer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <utility>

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
    options.hideLiving = false;
    options.dateFormat = 9;
    options.emptySectionText = QStringLiteral("(nothing known)");
    options.fonts[4].lfHeight = 12;
    options.fonts[4].lfWeight = 400;
    options.fonts[4].lfFaceName = QStringLiteral("Serif");
    options.sourcesEndEntry = true;
    options.sourcesNewPage = false;
    options.sourcePictures = 2;
    options.citationPictures = 0;
    options.sourcePicOpts.position = 1;
    options.matchEachCitation = false;
    options.sourcePicOpts.height = 1250;
    options.sourcePicOpts.width = 2000;
    options.idxEnabled = true;
    options.idxHdg = QStringLiteral("Index of Names");
    options.idxMinColWidth = 1500;
    return options;
}

// The sheet's page of a kind and its index.
template <class Page>
Page *RoPage(CRptOptsDlg &dialog, int *index = nullptr)
{
    for (int i = 0; i < dialog.PageCount(); ++i)
        if (auto *page = qobject_cast<Page *>(dialog.Page(i))) {
            if (index)
                *index = i;
            return page;
        }
    ADD_FAILURE() << "no such page";
    return nullptr;
}

CRptPageLayout *RoLayout(CRptOptsDlg &dialog)
{
    return RoPage<CRptPageLayout>(dialog);
}

CRptPagePriv *RoPrivacy(CRptOptsDlg &dialog)
{
    return RoPage<CRptPagePriv>(dialog);
}

CRptPageFormat *RoFormat(CRptOptsDlg &dialog)
{
    return RoPage<CRptPageFormat>(dialog);
}

CRptPageSources *RoSources(CRptOptsDlg &dialog)
{
    return RoPage<CRptPageSources>(dialog);
}

CRptPageIndex *RoIndex(CRptOptsDlg &dialog)
{
    return RoPage<CRptPageIndex>(dialog);
}

CRptPageLanguage *RoLanguage(CRptOptsDlg &dialog)
{
    return RoPage<CRptPageLanguage>(dialog);
}

// Two installed packs; the project is in German.
void RoTwoPacks(CRptPageLanguage *page)
{
    page->SetLanguages({{QStringLiteral("DEU"), QStringLiteral("Deutsch"), QStringLiteral("German"), QString()},
                        {QStringLiteral("FRA"), QStringLiteral("Français"), QStringLiteral("French"), QString()}},
                       QStringLiteral("DEU"));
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
             RoPrivacy(d)->FlagName()->setEditText(QStringLiteral("  Recent "));
             RoPrivacy(d)->HideLinkedPictures()->setChecked(true);
         },
         [](const CRptSettings &o) {
             EXPECT_TRUE(o.excludePrivate);
             EXPECT_FALSE(o.excPrivateFacts);
             EXPECT_TRUE(o.hideDetails);
             EXPECT_EQ(o.hideDetailsFlag, QStringLiteral("Recent"));
             EXPECT_TRUE(o.hideLinkedPics);
         }},
        {"format", [](CRptOptsDlg &d) {
             RoFormat(d)->DateFormat()->setCurrentIndex(0);
             RoFormat(d)->EmptySectionText()->setText(QStringLiteral("-"));
             RoFormat(d)->HighlightRecLinks()->setChecked(true);
             LogFont font;
             font.lfHeight = 14;
             font.lfWeight = 700;
             font.lfItalic = 1;
             font.lfFaceName = QStringLiteral("Sans");
             RoFormat(d)->SetStyleFont(4, font, Rgb(200, 0, 10));
             EXPECT_EQ(RoFormat(d)->RowTexts(4), QStringList({QStringLiteral("Heading Level 3"), QStringLiteral("Sans"),
                                                              QStringLiteral("14"), QStringLiteral("Bold Italic")}));
         },
         [](const CRptSettings &o) {
             EXPECT_EQ(o.dateFormat, 7);
             EXPECT_EQ(o.emptySectionText, QStringLiteral("-"));
             EXPECT_TRUE(o.highlightRecLinks);
             EXPECT_EQ(o.fonts[4].lfHeight, 14);
             EXPECT_EQ(o.fonts[4].lfWeight, 700);
             EXPECT_EQ(o.fonts[4].lfItalic, 1);
             EXPECT_EQ(o.fonts[4].lfFaceName, QStringLiteral("Sans"));
             EXPECT_EQ(o.fontColours[4], Rgb(200, 0, 10));
         }},
        {"sources", [](CRptOptsDlg &d) {
             CRptPageSources *p = RoSources(d);
             p->Location(2)->setChecked(true);
             p->PicLocation()->setCurrentIndex(3);   // Below Each Citation
             p->CitationPicCount()->setValue(4);
             p->PicHeight()->setValue(0.75);
             p->CheckBox(CRptPageSources::kIbid)->setChecked(false);
             p->CheckBox(CRptPageSources::kAppendCitNotes)->setChecked(true);
             p->CheckBox(CRptPageSources::kBibliography)->setChecked(false);
         },
         [](const CRptSettings &o) {
             EXPECT_FALSE(o.sourcesEndEntry);
             EXPECT_TRUE(o.sourcesNewPage);
             EXPECT_EQ(o.sourcePicOpts.position, 5);
             EXPECT_TRUE(o.matchEachCitation);
             EXPECT_EQ(o.sourcePictures, 2);
             EXPECT_EQ(o.citationPictures, 4);
             EXPECT_EQ(o.sourcePicOpts.height, 750);
             EXPECT_EQ(o.sourcePicOpts.width, 2000);
             EXPECT_FALSE(o.useIbid);
             EXPECT_TRUE(o.append[3]);
             EXPECT_FALSE(o.append[0]);
             EXPECT_FALSE(o.includeBibliography);
         }},
        {"sources on a new page", [](CRptOptsDlg &d) { RoSources(d)->Location(1)->setChecked(true); },
         [](const CRptSettings &o) {
             EXPECT_TRUE(o.sourcesEndEntry);
             EXPECT_TRUE(o.sourcesNewPage);
             EXPECT_EQ(o.sourcePicOpts.position, 1);
             EXPECT_FALSE(o.matchEachCitation);
         }},
        {"index", [](CRptOptsDlg &d) {
             CRptPageIndex *p = RoIndex(d);
             p->NameRecIds()->setChecked(true);
             p->Places()->setChecked(false);
             p->Heading()->setText(QStringLiteral("Names"));
             p->GapBetweenColumns()->setValue(0.5);
             p->LeastColumnWidth()->setValue(0.2);   // narrower than the least
         },
         [](const CRptSettings &o) {
             EXPECT_TRUE(o.idxEnabled);
             EXPECT_TRUE(o.idxNameRecIds);
             EXPECT_FALSE(o.idxPlaces);
             EXPECT_EQ(o.idxHdg, QStringLiteral("Names"));
             EXPECT_EQ(o.idxHGapCols, 500);
             EXPECT_EQ(o.idxMinColWidth, 500);
         }},
        {"language", [](CRptOptsDlg &d) {
             CRptPageLanguage *p = RoLanguage(d);
             RoTwoPacks(p);
             p->Language()->setCurrentIndex(3);   // French
             p->Marker(4)->setChecked(true);
         },
         [](const CRptSettings &o) {
             EXPECT_EQ(o.languageId, QStringLiteral("FRA"));
             EXPECT_TRUE(o.untranslatedMarkers[4]);
             EXPECT_FALSE(o.untranslatedMarkers[0]);
         }},
        {"untranslated", [](CRptOptsDlg &d) { RoLanguage(d)->Language()->setCurrentIndex(1); },
         [](const CRptSettings &o) { EXPECT_EQ(o.languageId, QStringLiteral("0")); }},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CRptOptsDlg dialog(nullptr, RoSampleOptions(), QStringLiteral("Individual Summary"));
        ASSERT_EQ(dialog.PageCount(), 6);
        // The controls show the options as they are.
        EXPECT_DOUBLE_EQ(RoLayout(dialog)->Margin(1)->value(), 0.75);
        EXPECT_EQ(RoLayout(dialog)->FooterText(1)->text(), QStringLiteral("=Page()"));
        EXPECT_EQ(RoLayout(dialog)->StartingPage()->value(), 3);
        EXPECT_TRUE(RoPrivacy(dialog)->ExcludePrivateFacts()->isChecked());
        EXPECT_EQ(RoFormat(dialog)->DateFormat()->currentText(), QStringLiteral("Abbreviated"));
        EXPECT_EQ(RoFormat(dialog)->RowTexts(4).at(1), QStringLiteral("Serif"));
        EXPECT_EQ(RoSources(dialog)->PicLocation()->currentText(), QStringLiteral("Above All Citations"));
        EXPECT_TRUE(RoSources(dialog)->CheckBox(CRptPageSources::kSourcePics)->isChecked());
        EXPECT_FALSE(RoSources(dialog)->CheckBox(CRptPageSources::kCitationPics)->isChecked());
        EXPECT_EQ(RoIndex(dialog)->Heading()->text(), QStringLiteral("Index of Names"));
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
        int layoutIndex = -1, privacyIndex = -1;
        RoPage<CRptPageLayout>(dialog, &layoutIndex);
        RoPage<CRptPagePriv>(dialog, &privacyIndex);
        dialog.Tabs()->setCurrentIndex(privacyIndex);
        RoPrivacy(dialog)->ExcludePrivate()->setChecked(true);
        RoLayout(dialog)->Margin(c.side)->setValue(c.inches);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Tabs()->currentIndex(), layoutIndex);   // the page that refused
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().constFirst(), QString::fromLatin1(c.message));
        // Nothing taken, not even the other page's edit.
        EXPECT_FALSE(dialog.Options().excludePrivate);
        EXPECT_EQ(dialog.Options().marginLeft, 750);
    }
}

// Page Layout shows and takes every layout value: symmetry, orientation,
// margins and depths to the thousandth, header and footer fonts and lines,
// column indents (never going back), tab width, paragraph indent, numbering
// widths and record start.
TEST(RptOptsDlg, PageLayoutShowsAndTakesEveryLayoutValue)
{
    CRptSettings options = RoSampleOptions();
    options.mirrorPages = true;
    options.landscape = true;
    options.marginTop = 1234;
    options.minHeaderDepth = 620;
    options.minFooterDepth = 410;
    options.headerFonts[1].lfFaceName = QStringLiteral("Serif");
    options.headerFonts[1].lfHeight = 12;
    options.footerColours[2] = Rgb(10, 20, 30);
    options.headerLine = true;
    options.footerLine = false;
    options.tabWidth = 480;
    options.paraIndent = 310;
    options.mainNumberingWidth = 4250;
    options.srcNumberingWidth = 3000;
    options.recordStart = false;
    CRptOptsDlg dialog(nullptr, options, QString(), 0);
    dialog.SetPageSize(8500, 11000);
    CRptPageLayout *page = RoLayout(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Symmetry()->currentIndex(), 1);
    EXPECT_TRUE(page->Landscape()->isChecked());
    EXPECT_DOUBLE_EQ(page->Margin(0)->value(), 1.234);
    EXPECT_DOUBLE_EQ(page->Depth(0)->value(), 0.62);
    EXPECT_EQ(page->FontButton(1)->text(), QStringLiteral("Serif 12 pt"));
    EXPECT_TRUE(page->HeaderLine()->isChecked());
    EXPECT_DOUBLE_EQ(page->NumberingWidth(0)->value(), 4.25);
    EXPECT_FALSE(page->RecordStart()->isChecked());

    page->Symmetry()->setCurrentIndex(0);
    page->Portrait()->setChecked(true);
    const double starts[4] = {1.0, 0.5, 2.0, 1.5};
    for (int i = 0; i < 4; ++i)
        page->ColumnStart(i)->setValue(starts[i]);
    LogFont font = options.footerFonts[0];
    font.lfFaceName = QStringLiteral("Sans");
    font.lfHeight = 7;
    page->SetTextFont(3, font, Rgb(200, 0, 0));
    EXPECT_EQ(page->FontButton(3)->text(), QStringLiteral("Sans 7 pt"));
    page->FooterLine()->setChecked(true);
    page->Depth(1)->setValue(0.5);
    page->NumberingWidth(1)->setValue(2.5);
    page->RecordStart()->setChecked(true);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const CRptSettings &taken = dialog.Options();
    EXPECT_FALSE(taken.mirrorPages);
    EXPECT_FALSE(taken.landscape);
    EXPECT_EQ(taken.marginTop, 1234) << "a thousandth of an inch survives the page";
    EXPECT_EQ(taken.minHeaderDepth, 620);
    EXPECT_EQ(taken.minFooterDepth, 500);
    const int expectedStarts[4] = {1000, 1000, 2000, 2000};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(taken.colStarts[i], expectedStarts[i]) << i;
    EXPECT_EQ(taken.headerFonts[1].lfFaceName, QStringLiteral("Serif"));
    EXPECT_EQ(taken.footerFonts[0].lfFaceName, QStringLiteral("Sans"));
    EXPECT_EQ(taken.footerFonts[0].lfHeight, 7);
    EXPECT_EQ(taken.footerColours[0], Rgb(200, 0, 0));
    EXPECT_EQ(taken.footerColours[2], Rgb(10, 20, 30));
    EXPECT_TRUE(taken.headerLine);
    EXPECT_TRUE(taken.footerLine);
    EXPECT_EQ(taken.tabWidth, 480);
    EXPECT_EQ(taken.paraIndent, 310);
    EXPECT_EQ(taken.srcNumberingWidth, 2500);
    EXPECT_TRUE(taken.recordStart);
}

// Catches lengths shown in inches whatever "Measurement Units" says: the
// margins, gaps and picture sizes of the report pages are shown and typed in
// the chosen unit, and a stored thousandth of an inch survives the page.
TEST(RptOptsDlg, LengthsInTheMeasurementUnit)
{
    const int saved = Prefs::measurementUnits;
    const struct
    {
        int unit;
        const char *suffix;
        double margin;    // 1234 thousandths of an inch
        double typed;     // typed into the footer depth
        int typedBack;
    } cases[] = {
        {0, " in", 1.234, 0.5, 500},
        {1, " cm", 3.134, 1.27, 500},
        {2, " mm", 31.34, 12.7, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        Prefs::measurementUnits = c.unit;
        CRptSettings options = RoSampleOptions();
        options.marginTop = 1234;
        options.picOpts[0].size = 3;
        options.picOpts[0].height = 2000;
        CRptOptsDlg dialog(nullptr, options, QString(), 0);
        dialog.SetPageSize(8500, 11000);
        CRptPageLayout *page = RoLayout(dialog);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Margin(0)->suffix(), QString::fromLatin1(c.suffix));
        EXPECT_NEAR(page->Margin(0)->value(), c.margin, 0.006);
        page->Depth(1)->setValue(c.typed);
        CRptPagePics pictures(nullptr, 0, -1);
        pictures.Show(options);
        EXPECT_EQ(pictures.PicHeight(0)->suffix(), QString::fromLatin1(c.suffix));
        EXPECT_NEAR(pictures.PicHeight(0)->value(), 2.0 * (c.unit == 0 ? 1.0 : c.unit == 1 ? 2.54 : 25.4), 0.006);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Options().marginTop, 1234);
        EXPECT_EQ(dialog.Options().minFooterDepth, c.typedBack);
    }
    Prefs::measurementUnits = saved;
}

// The report type decides which column indents, gap and paragraph indent
// are offered; margins are checked against the page as the chosen
// orientation turns it.
TEST(RptOptsDlg, PageLayoutIndentsByReportTypeAndMarginsByOrientation)
{
    const struct
    {
        int type, indents;
        bool gap, para;
    } cases[] = {{0, 4, true, true}, {3, 1, false, true}, {4, 0, false, true}, {7, 3, true, false},
                 {2, 2, true, false}, {12, 0, false, false}, {14, 0, false, false}, {-1, 4, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString(), c.type);
        CRptPageLayout *page = RoLayout(dialog);
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(page->ColumnStart(i)->isEnabled(), i < c.indents) << i;
        EXPECT_EQ(page->ColumnGap()->isEnabled(), c.gap);
        EXPECT_EQ(page->ParagraphIndent()->isEnabled(), c.para);
    }

    CUtMessageScript messages;
    CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString());
    dialog.SetPageSize(8500, 11000);   // Letter portrait
    CRptPageLayout *page = RoLayout(dialog);
    page->Margin(0)->setValue(4.2);
    page->Margin(2)->setValue(4.2);
    page->Landscape()->setChecked(true);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "8.4 inches of margins leave no text on a landscape Letter page";
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts().constFirst().startsWith(QStringLiteral("The top and bottom margins")));
    page->Portrait()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Options().marginTop, 4200);
}

// Privacy: the flag name is offered only with basic details, the linked
// pictures only when someone is left out or shown in brief; basic details
// without a flag name keep the sheet open on that page.
TEST(RptOptsDlg, PrivacyFlagNameIsNeededForBasicDetails)
{
    CUtMessageScript messages;
    CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString(), 0);
    CRptPagePriv *page = RoPrivacy(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->FlagName()->isEnabled());
    EXPECT_FALSE(page->HideLinkedPictures()->isEnabled());
    page->ExcludePrivate()->setChecked(true);
    EXPECT_TRUE(page->HideLinkedPictures()->isEnabled());
    EXPECT_FALSE(page->FlagName()->isEnabled());
    page->ExcludePrivate()->setChecked(false);
    // The probably living shown in brief: their pictures may be hidden too.
    EXPECT_FALSE(page->HideLiving()->isChecked());
    page->HideLiving()->setChecked(true);
    EXPECT_TRUE(page->HideLinkedPictures()->isEnabled());
    EXPECT_FALSE(page->FlagName()->isEnabled());
    page->HideDetails()->setChecked(true);
    EXPECT_TRUE(page->FlagName()->isEnabled());
    EXPECT_TRUE(page->HideLinkedPictures()->isEnabled());
    page->FlagName()->setEditText(QStringLiteral("   "));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts().constFirst(), QStringLiteral("Missing flag name."));
    EXPECT_FALSE(dialog.Options().hideDetails) << "nothing taken";
    page->FlagName()->setEditText(QStringLiteral("Living"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Options().hideDetails);
    EXPECT_EQ(dialog.Options().hideDetailsFlag, QStringLiteral("Living"));
    EXPECT_TRUE(dialog.Options().hideLiving);
}

TEST(RptOptsDlg, DateFormatItemsAndStoredValues)
{
    struct Case
    {
        int stored;
        int item;       // shown
        int saved;      // the item saved back
    };
    const Case cases[] = {{7, 0, 7}, {8, 1, 8}, {9, 2, 9}, {12, 5, 12}, {0, 1, 8}, {13, 1, 8}, {-1, 1, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CRptPageFormat::ItemOfDateFormat(c.stored), c.item);
        EXPECT_EQ(CRptPageFormat::DateFormatOfItem(c.item), c.saved);
    }
    EXPECT_EQ(CRptPageFormat::DateFormatOfItem(-1), 8);   // no selection
}

TEST(RptOptsDlg, SourcePictureLocationItemsAndStoredValues)
{
    struct Case
    {
        int position;
        bool perCitation;
        int item;
    };
    // Loading; items 1-4 save back what loads them.
    const Case cases[] = {{1, true, 1}, {1, false, 1}, {4, false, 0}, {4, true, 4}, {5, false, 2},
                          {5, true, 3}, {0, true, 0}, {-1, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.perCitation);
        EXPECT_EQ(CRptPageSources::ItemOfPicLocation(c.position, c.perCitation), c.item);
    }
    const Case saved[] = {{4, false, 0}, {1, false, 1}, {5, false, 2}, {5, true, 3}, {4, true, 4}};
    for (const Case &c : saved) {
        SCOPED_TRACE(c.item);
        int position = -1;
        bool each = !c.perCitation;
        CRptPageSources::PicLocationOfItem(c.item, position, each);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(each, c.perCitation);
    }
}

TEST(RptOptsDlg, SourcePictureCountsTickTheirBoxesAndEnableThePictureControls)
{
    CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString());
    CRptPageSources *p = RoSources(dialog);
    QCheckBox *sourcePics = p->CheckBox(CRptPageSources::kSourcePics);
    EXPECT_TRUE(p->PicLocation()->isEnabled());
    // Typing 0 unticks the box; with no citation pictures either the picture
    // controls go grey.
    p->SourcePicCount()->setValue(0);
    EXPECT_FALSE(sourcePics->isChecked());
    EXPECT_FALSE(p->PicLocation()->isEnabled());
    EXPECT_FALSE(p->PicWidth()->isEnabled());
    // Ticking a box shows one picture.
    p->CheckBox(CRptPageSources::kCitationPics)->click();
    EXPECT_EQ(p->CitationPicCount()->value(), 1);
    EXPECT_TRUE(p->PicLocation()->isEnabled());
    // Without citations nothing of theirs can be changed.
    p->CheckBox(CRptPageSources::kInclude)->setChecked(false);
    EXPECT_FALSE(p->Location(0)->isEnabled());
    EXPECT_FALSE(p->CitationPicCount()->isEnabled());
    EXPECT_FALSE(p->PicLocation()->isEnabled());
    EXPECT_FALSE(p->CheckBox(CRptPageSources::kBibliography)->isEnabled());
    // Caption details need captions.
    p->CheckBox(CRptPageSources::kInclude)->setChecked(true);
    p->CheckBox(CRptPageSources::kCaptions)->setChecked(false);
    EXPECT_FALSE(p->CheckBox(CRptPageSources::kCaptionPicTitle)->isEnabled());
    p->CheckBox(CRptPageSources::kCaptions)->setChecked(true);
    EXPECT_TRUE(p->CheckBox(CRptPageSources::kCaptionPicTitle)->isEnabled());
}

TEST(RptOptsDlg, IndexNameDetailsGreyWithoutPeopleAndKeepTheirValues)
{
    CRptSettings options = RoSampleOptions();
    options.idxNameDates = true;
    options.idxNameRecIds = true;
    CRptOptsDlg dialog(nullptr, options, QString());
    CRptPageIndex *p = RoIndex(dialog);
    EXPECT_TRUE(p->NameDates()->isEnabled());
    p->Names()->setChecked(false);
    EXPECT_FALSE(p->NameDates()->isEnabled());
    EXPECT_FALSE(p->NameRecIds()->isEnabled());
    EXPECT_TRUE(p->Places()->isEnabled());
    p->Enable()->setChecked(false);
    EXPECT_FALSE(p->Places()->isEnabled());
    EXPECT_FALSE(p->Heading()->isEnabled());
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Options().idxEnabled);
    EXPECT_FALSE(dialog.Options().idxNames);
    EXPECT_TRUE(dialog.Options().idxNameDates);
    EXPECT_TRUE(dialog.Options().idxNameRecIds);
}

// The program's Reports folder holding one standard definition.
class RoStandardFolder : public CRptFolderSink
{
public:
    RoStandardFolder()
    {
        CRptSettings standard;
        standard.version = QStringLiteral("1");
        standard.cls = QStringLiteral("Individual");
        standard.templ = QStringLiteral("Test Summary");
        standard.idxHdg = QStringLiteral("Index");
        standard.idxMinColWidth = 800;
        standard.idxEnabled = false;
        standard.Save(m_dir.filePath(QStringLiteral("Test Summary.qkr")));
        SetRptFolderSink(this);
    }
    ~RoStandardFolder() override { SetRptFolderSink(nullptr); }
    QString AppFolder(int id) override { return id == 3 ? m_dir.path() : QString(); }

private:
    QTemporaryDir m_dir;
};

TEST(RptOptsDlg, RestoreDefaultsOfTheIndexKeepsWhetherItIsEnabled)
{
    RoStandardFolder folder;
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        CRptSettings options = RoSampleOptions();
        options.templ = QStringLiteral("Test Summary");
        options.idxEnabled = !enabled;
        CRptOptsDlg dialog(nullptr, options, QString());
        int index = -1;
        CRptPageIndex *p = RoPage<CRptPageIndex>(dialog, &index);
        p->Enable()->setChecked(enabled);
        dialog.RestorePageDefaults(index);
        EXPECT_EQ(p->Enable()->isChecked(), enabled);
        // The rest of the group restored.
        EXPECT_EQ(p->Heading()->text(), QStringLiteral("Index"));
        EXPECT_DOUBLE_EQ(p->LeastColumnWidth()->value(), 0.8);
    }
}

// Restore Defaults with a report attached: the report's own options take
// the restored group at once (a Cancel keeps that), its definition file is
// written only by OK or Apply; the other groups stay as they were.
TEST(RptOptsDlg, RestoreDefaultsRestoresTheGroupInTheReportButNotItsFile)
{
    RoStandardFolder folder;
    QTemporaryDir dir;
    const QString definition = dir.filePath(QStringLiteral("Mine.qkr"));
    class CDefinedReport : public CNewReport
    {
    public:
        explicit CDefinedReport(QString path) : CNewReport(0, QStringLiteral("Mine"), 1), m_path(std::move(path)) {}
        QString GetDefinitionPath() const override { return m_path; }

    private:
        QString m_path;
    } report(definition);
    report.options = RoSampleOptions();
    report.options.templ = QStringLiteral("Test Summary");
    report.options.idxHdg = QStringLiteral("People and Places");
    report.options.idxMinColWidth = 1500;
    report.options.Save(definition);
    QFile file(definition);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    CRptOptsDlg dialog(nullptr, report.options, QString());
    dialog.SetReport(&report);
    int index = -1;
    CRptPageIndex *p = RoPage<CRptPageIndex>(dialog, &index);
    dialog.RestorePageDefaults(index);
    EXPECT_EQ(p->Heading()->text(), QStringLiteral("Index"));
    EXPECT_EQ(report.options.idxHdg, QStringLiteral("Index"));
    EXPECT_EQ(report.options.idxMinColWidth, 800);
    // Other groups of the report are untouched.
    EXPECT_EQ(report.options.marginLeft, 750);
    EXPECT_EQ(report.options.dateFormat, 9);
    dialog.reject();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "the definition file is written only by OK or Apply";
}

TEST(RptOptsDlg, ReportLanguageChoosesWhichUntranslatedTextCanBeMarked)
{
    struct Case
    {
        const char *stored;
        const char *defaultLanguage;   // the preference
        int item;                      // shown; -1 none
        int markers;                   // boxes shown
        const char *saved;
    };
    const Case cases[] = {
        {"", "", 0, 0, ""},            // default, and no default pack
        {"", "FRA", 0, 6, ""},         // default is another pack
        {"", "DEU-CH", 0, 3, ""},      // cut to three letters: the project's
        {"0", "FRA", 1, 0, "0"},       // untranslated
        {"deu", "", 2, 3, "DEU"},      // the project's language, any case
        {"FRA", "", 3, 6, "FRA"},
        {"XYZ", "FRA", -1, 0, ""},     // not installed: no choice, saved as the default
    };
    const QString kept = Prefs::outputLanguageId;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::outputLanguageId = QString::fromLatin1(c.defaultLanguage);
        CRptSettings options = RoSampleOptions();
        options.languageId = QString::fromLatin1(c.stored);
        options.untranslatedMarkers[0] = options.untranslatedMarkers[5] = true;
        CRptOptsDlg dialog(nullptr, options, QString());
        CRptPageLanguage *p = RoLanguage(dialog);
        RoTwoPacks(p);
        p->Show(options);
        EXPECT_EQ(p->Language()->currentIndex(), c.item);
        // "German (DEU)" with the language table, the bare code without it.
        EXPECT_TRUE(p->ProjectLanguage()->text().endsWith(QLatin1String("DEU")) ||
                    p->ProjectLanguage()->text().endsWith(QLatin1String("(DEU)")))
            << p->ProjectLanguage()->text().toStdString();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(!p->Marker(i)->isHidden(), i < c.markers) << i;
            // A sample shows while its box is shown and ticked.
            EXPECT_EQ(!p->Sample(i)->isHidden(), i < c.markers && (i == 0 || i == 5)) << i;
        }
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Options().languageId, QString::fromLatin1(c.saved));
    }
    Prefs::outputLanguageId = kept;
}

namespace {

int RoHeadingIndex(const char *code)
{
    for (int i = 0; i < kRptHeadingCount; ++i)
        if (RptHeadingCode(i) == QLatin1String(code))
            return i;
    ADD_FAILURE() << code;
    return 0;
}

} // namespace

TEST(RptHdgDlg, ShowStatesDataRefsAndTextByHeading)
{
    const struct
    {
        const char *code;
        int show;
        bool insertEnabled, showEmptyEnabled;
        int checked;   // 0 Show, 1 Show even if empty, 2 Hide
    } cases[] = {
        {"Rec", 0, false, false, 0},
        {"RecInd", 2, true, false, 2},
        // A heading that cannot show when empty shows its stored 1 as Show.
        {"Rec", 1, false, false, 0},
        {"IndEvn", 1, true, true, 1},
        {"SrcAll", 0, false, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const int heading = RoHeadingIndex(c.code);
        CRptSettings options;
        options.headings[heading].show = c.show;
        options.headings[heading].text = QStringLiteral("Stored text");
        CRptHdgDlg dialog(nullptr, &options, heading);
        EXPECT_EQ(dialog.InsertButton()->isEnabled(), c.insertEnabled);
        EXPECT_EQ(dialog.ShowEmptyButton()->isEnabled(), c.showEmptyEnabled);
        QRadioButton *radios[3] = {dialog.ShowButton(), dialog.ShowEmptyButton(), dialog.HideButton()};
        EXPECT_TRUE(radios[c.checked]->isChecked());
        EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("Stored text"));
        EXPECT_EQ(dialog.LevelLabel()->text(), QString::number(RptHeadingDetails(heading).level));
    }
}

// The data references name fields of the program's schema.
class RptHdgDlgTest : public RecordsTest::FamilyWindowTest
{
};

TEST_F(RptHdgDlgTest, OkStoresTheStateAndTextCancelLeavesThemAndDataRefsReplaceTheSelection)
{
    const int heading = RoHeadingIndex("IndEvn");
    CRptSettings options;
    options.headings[heading] = {0, QStringLiteral("Events")};
    {
        CRptHdgDlg dialog(nullptr, &options, heading);
        dialog.HideButton()->setChecked(true);
        dialog.TextEdit()->setText(QStringLiteral("Life events"));
        dialog.reject();
        EXPECT_EQ(options.headings[heading].show, 0);
        EXPECT_EQ(options.headings[heading].text, QStringLiteral("Events"));
    }
    quint32 askedMask = 0;
    TestModal().OnDialogOf<CDataRefDlg>([&askedMask](CDataRefDlg &picker) {
        askedMask = picker.KindMask();
        picker.referenceText = QStringLiteral("%INDI.NAME%");
        return int(QDialog::Accepted);
    });
    {
        CRptHdgDlg dialog(nullptr, &options, heading);
        dialog.HideButton()->setChecked(true);
        dialog.TextEdit()->setText(QStringLiteral("Events of NAME"));
        dialog.TextEdit()->setSelection(10, 4);
        EXPECT_TRUE(dialog.InsertDataRef());
        EXPECT_NE(askedMask, 0u);
        dialog.accept();
        EXPECT_EQ(options.headings[heading].show, 2);
        EXPECT_EQ(options.headings[heading].text, QStringLiteral("Events of %INDI.NAME%"));
    }
    // A heading of any record offers none.
    askedMask = 0;
    CRptHdgDlg any(nullptr, &options, RoHeadingIndex("Index"));
    EXPECT_FALSE(any.InsertDataRef());
    EXPECT_EQ(askedMask, 0u);
    TestModal().OnDialogOf<CDataRefDlg>({});
}

TEST(RptOptsDlg, FormatPageListsTheReportTypesHeadingsAndEditsThemThroughHeadingDetails)
{
    auto codes = [](int type) {
        QStringList out;
        for (int i : CRptPageFormat::HeadingsOfType(type))
            out << RptHeadingCode(i);
        return out;
    };
    EXPECT_EQ(codes(3), QStringList{QStringLiteral("RecInd")});
    EXPECT_EQ(codes(12), (QStringList{QStringLiteral("Details"), QStringLiteral("Summary")}));
    EXPECT_EQ(codes(2), (QStringList{QStringLiteral("RecSrc"), QStringLiteral("Repo")}));
    EXPECT_EQ(codes(-1).size(), kRptHeadingCount);
    EXPECT_EQ(codes(0).size(), 10);

    CRptSettings options = RoSampleOptions();
    const int events = RoHeadingIndex("IndEvn");
    CRptOptsDlg dialog(nullptr, options, QString(), 0);
    CRptPageFormat *format = RoFormat(dialog);
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->HeadingList()->topLevelItemCount(), 10);
    // Heading Details: Hide and a text of our own.
    TestModal().OnDialog([](QDialog *d) {
        auto *details = dynamic_cast<CRptHdgDlg *>(d);
        if (!details)
            return int(QDialog::Rejected);
        details->HideButton()->setChecked(true);
        details->TextEdit()->setText(QStringLiteral("What happened"));
        details->accept();
        return details->result();
    });
    EXPECT_TRUE(format->EditHeading(events));
    TestModal().OnDialog({});
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < format->HeadingList()->topLevelItemCount(); ++i)
        if (format->HeadingList()->topLevelItem(i)->data(0, Qt::UserRole).toInt() == events)
            row = format->HeadingList()->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(2), QStringLiteral("Hide"));
    EXPECT_EQ(row->text(3), QStringLiteral("What happened"));
    // Edit... opens the selected list's row: the heading list's now.
    format->FontList()->clearSelection();
    row->setSelected(true);
    EXPECT_TRUE(format->EditButton()->isEnabled());
    format->FontList()->topLevelItem(0)->setSelected(true);
    EXPECT_FALSE(row->isSelected());   // one list's row at a time

    // Taken on OK, and kept by the definition file.
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Options().headings[events].show, 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("headings.qkr"));
    CRptSettings taken = dialog.Options();
    ASSERT_TRUE(taken.Save(path));
    CRptSettings loaded;
    loaded.Load(path);
    EXPECT_EQ(loaded.headings[events].show, 2);
    EXPECT_EQ(loaded.headings[events].text, QStringLiteral("What happened"));
}

TEST(RptOptsDlg, TheReportTypeDecidesThePages)
{
    const struct
    {
        int type, subType;
        QStringList pages;
    } cases[] = {
        {-1, -1, {"Page Layout", "Format", "Sources", "Privacy", "Index", "Language"}},
        {0, -1, {"Contents", "Page Layout", "Format", "Pictures", "Sources", "Privacy", "Index", "Language"}},
        {1, -1, {"Contents", "Page Layout", "Format", "Pictures", "Sources", "Privacy", "Index", "Language"}},
        {2, -1, {"Contents", "Page Layout", "Format", "Pictures", "Index", "Language"}},
        {5, -1, {"Page Layout", "Format", "Privacy", "Index", "Language"}},
        {6, 0, {"Contents", "Page Layout", "Format", "Pictures", "Privacy", "Index", "Language"}},
        {6, 2, {"Contents", "Page Layout", "Format", "Privacy", "Index", "Language"}},
        {7, -1, {"Page Layout", "Format", "Index", "Language"}},
        {13, -1, {"Contents", "Page Layout", "Format", "Pictures", "Sources", "Privacy", "Index", "Language"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type * 100 + c.subType);
        CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString(), c.type, c.subType);
        QStringList titles;
        for (int i = 0; i < dialog.PageCount(); ++i)
            titles << dialog.Page(i)->Title();
        EXPECT_EQ(titles, c.pages);
    }
}

// The sheet opens large enough for its largest page where the screen has the
// room (Qt's own opening size is two thirds of the screen at most, which put
// the pages into scroll bars), never larger than the screen's free room; a
// page scrolls only when the sheet already takes the room in that direction,
// and is never squeezed below its least size. A size the owner chose stays.
TEST(RptOptsDlg, OpensLargeEnoughForItsLargestPageWithinTheScreen)
{
    const QFont before = QApplication::font();
    const struct
    {
        int pointSize;   // 0: the ordinary font
        int type;
        QSize chosen;    // empty: the sheet's own size
    } cases[] = {
        {0, 0, {}}, {0, 8, {}}, {0, 12, {}}, {7, 0, {}}, {16, 0, {}}, {16, 8, {}}, {0, 0, {460, 380}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("font %1 type %2").arg(c.pointSize).arg(c.type).toStdString());
        QFont font = before;
        if (c.pointSize > 0)
            font.setPointSize(c.pointSize);
        QApplication::setFont(font);
        {
            CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString(), c.type);
            if (!c.chosen.isEmpty())
                dialog.resize(c.chosen);
            dialog.show();
            QApplication::processEvents();
            ASSERT_NE(dialog.screen(), nullptr);
            const QRect room = dialog.screen()->availableGeometry();
            EXPECT_LE(dialog.width(), room.width());
            EXPECT_LE(dialog.height(), room.height());
            if (!c.chosen.isEmpty()) {
                EXPECT_EQ(dialog.size(), c.chosen);
                continue;
            }
            // Near the whole room, leaving the window frame's allowance.
            const int slack = 80;
            for (int i = 0; i < dialog.PageCount(); ++i) {
                SCOPED_TRACE(dialog.Page(i)->Title().toStdString());
                dialog.Tabs()->setCurrentIndex(i);
                QApplication::processEvents();
                auto *scroll = qobject_cast<QScrollArea *>(dialog.Tabs()->widget(i));
                ASSERT_NE(scroll, nullptr);
                if (scroll->horizontalScrollBar()->isVisible())
                    EXPECT_GE(dialog.width(), room.width() - slack);
                if (scroll->verticalScrollBar()->isVisible())
                    EXPECT_GE(dialog.height(), room.height() - slack);
                const QSize least = dialog.Page(i)->minimumSizeHint();
                EXPECT_GE(dialog.Page(i)->width(), least.width());
                EXPECT_GE(dialog.Page(i)->height(), least.height());
            }
        }
    }
    QApplication::setFont(before);
}

TEST(RptOptsDlg, PicturesRowsFollowTheReportTypeAndEditTheirOwnPictureKinds)
{
    // A family group's rows: its labels, each bound to its picture kind.
    CRptPagePics family(nullptr, 1, -1);
    const QStringList labels = {"Family:", "Parents:", "Children:", "Children's Spouses:", "Other:"};
    const int kinds[5] = {1, 0, 2, 3, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(family.RowLabel(kinds[i])->text(), labels[i]);
    // A how-related report has two rows; the others are not there.
    CRptPagePics related(nullptr, 12, -1);
    EXPECT_NE(related.MaxPictures(0), nullptr);
    EXPECT_NE(related.MaxPictures(2), nullptr);
    EXPECT_EQ(related.MaxPictures(1), nullptr);
    EXPECT_EQ(related.MaxPictures(4), nullptr);
    // Multimedia: no counts, never in rows above the text, both rows active.
    CRptPagePics media(nullptr, 11, -1);
    media.Show(RoSampleOptions());
    EXPECT_TRUE(media.MaxPictures(0)->isHidden());
    EXPECT_EQ(media.Position(0)->findData(0), -1);
    EXPECT_TRUE(media.Position(3)->isEnabled());

    // The values of the rows shown, and those of the kinds not shown, go back.
    CRptSettings options = RoSampleOptions();
    options.maxPics[1] = 7;   // families: not a how-related row
    options.picOpts[1] = {2, 3, 1500, 900};
    related.Show(options);
    related.MaxPictures(2)->setValue(3);
    related.Position(2)->setCurrentIndex(related.Position(2)->findData(4));
    related.Size(2)->setCurrentIndex(3);
    related.PicWidth(2)->setValue(1.25);
    EXPECT_TRUE(related.Validate(options).isEmpty());
    CRptSettings taken = options;
    related.Take(taken);
    EXPECT_EQ(taken.maxPics[2], 3);
    EXPECT_EQ(taken.picOpts[2].position, 4);
    EXPECT_EQ(taken.picOpts[2].size, 3);
    EXPECT_EQ(taken.picOpts[2].width, 1250);
    EXPECT_EQ(taken.maxPics[1], 7);
    EXPECT_EQ(taken.picOpts[1], options.picOpts[1]);
}

TEST(RptOptsDlg, OtherPictureTypesAreWordedForTheirReport)
{
    const struct
    {
        int type;
        const char *facts;
        const char *places;   // null: not offered
    } cases[] = {
        {0, "Facts (Events/Attributes)", "Places"},
        {3, "Root Facts (Events/Attributes)", "Places Linked to Root Facts"},
        {4, "Root Facts (Events/Attributes)", "Places Linked to Root Facts"},
        {12, "Include Pictures of Main Individuals with Relatives in Details Section", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        CRptPagePics page(nullptr, c.type, -1);
        EXPECT_EQ(page.FactsBox()->text(), QString::fromUtf8(c.facts));
        EXPECT_TRUE(page.FactsBox()->isVisibleTo(&page));
        EXPECT_EQ(page.PlacesBox()->isVisibleTo(&page), c.places != nullptr);
        if (c.places)
            EXPECT_EQ(page.PlacesBox()->text(), QString::fromUtf8(c.places));
    }
}

TEST(RptOptsDlg, CustomPictureSizesNeedTheLengthsTheirPlaceUses)
{
    const QString both = QStringLiteral("You must specify height, width or both for custom picture sizes");
    const QString height = QStringLiteral("You must specify the picture height when giving a custom picture size "
                                          "for pictures that will be located above the text");
    const QString width = QStringLiteral("You must specify the picture width when giving a custom picture size for "
                                         "pictures that will be located either to the right of the text, or in rows "
                                         "above it");
    const struct
    {
        int max, position;
        double height, width;
        QString message;
    } cases[] = {
        {0, 4, 0, 0, QString()},          // shows no pictures: not checked
        {1, 4, 0, 0, both},
        {1, 4, 1.5, 0, width},
        {1, 4, 0, 1.5, QString()},
        {1, 2, 0, 1.5, height},
        {1, 0, 1.5, 0, width},
        {1, 1, 1.5, 0, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position * 10 + c.max);
        CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString(), 0);
        CRptPagePics *pics = RoPage<CRptPagePics>(dialog);
        ASSERT_NE(pics, nullptr);
        pics->MaxPictures(0)->setValue(c.max);
        pics->Size(0)->setCurrentIndex(3);
        pics->Position(0)->setCurrentIndex(pics->Position(0)->findData(c.position));
        pics->PicHeight(0)->setValue(c.height);
        pics->PicWidth(0)->setValue(c.width);
        EXPECT_EQ(pics->Validate(dialog.Options()), c.message);
        // The sheet stays open and takes nothing while a page refuses.
        CUtMessageScript script;
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(script.Texts(), QStringList{c.message});
            EXPECT_EQ(dialog.Page(dialog.Tabs()->currentIndex()), pics);
            EXPECT_EQ(dialog.Options().picOpts[0], RoSampleOptions().picOpts[0]);
        }
    }
}

TEST(RptOptsDlg, PictureRowsAndCaptionsEnableByWhatIsShown)
{
    CRptSettings options = RoSampleOptions();
    for (int &max : options.maxPics)
        max = 0;
    options.captions[CRptPagePics::kCaptions] = true;
    options.captions[CRptPagePics::kTitle] = false;
    CRptPagePics page(nullptr, 0, -1);
    page.Show(options);
    // No row shows pictures: nothing about them can be changed.
    EXPECT_FALSE(page.Position(0)->isEnabled());
    EXPECT_FALSE(page.GapsButton()->isEnabled());
    EXPECT_FALSE(page.CaptionBox(CRptPagePics::kYear)->isEnabled());
    page.MaxPictures(3)->setValue(2);
    EXPECT_TRUE(page.Position(3)->isEnabled());
    EXPECT_FALSE(page.Position(0)->isEnabled());
    EXPECT_TRUE(page.GapsButton()->isEnabled());
    EXPECT_TRUE(page.CaptionBox(CRptPagePics::kYear)->isEnabled());
    EXPECT_FALSE(page.CaptionBox(CRptPagePics::kTitleIfAll)->isEnabled());
    page.CaptionBox(CRptPagePics::kTitle)->setChecked(true);
    EXPECT_TRUE(page.CaptionBox(CRptPagePics::kTitleIfAll)->isEnabled());
    // A fixed size shows its lengths read-only; "Custom" lets them be typed.
    page.Size(3)->setCurrentIndex(1);
    page.Position(3)->setCurrentIndex(page.Position(3)->findData(4));
    EXPECT_TRUE(page.PicHeight(3)->isReadOnly());
    EXPECT_EQ(page.PicHeight(3)->text(), QStringLiteral("n/a"));
    EXPECT_NEAR(page.PicWidth(3)->value(), 1.42, 0.0005);
    page.Size(3)->setCurrentIndex(3);
    EXPECT_FALSE(page.PicHeight(3)->isReadOnly());
}

TEST(RptOptsDlg, PictureGapsRefuseNegativeValuesAndAreTakenOnOk)
{
    RptPicGaps gaps;
    gaps.gaps[0] = 100;
    {
        CRptPicGapDlg dialog(&gaps);
        dialog.Gap(3)->setValue(-0.1);
        dialog.Gap(4)->setValue(-0.2);
        CUtMessageScript script;
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Negative values are not allowed")});
        EXPECT_EQ(gaps.gaps[0], 100);
        EXPECT_EQ(gaps.gaps[3], 0);
    }
    {
        CRptPicGapDlg dialog(&gaps);
        EXPECT_NEAR(dialog.Gap(0)->value(), 0.1, 0.0005);
        dialog.Gap(3)->setValue(0.125);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(gaps.gaps[3], 125);
    }
    // Both pages' Gaps... keep the set for OK; Cancel leaves it.
    CRptSettings options = RoSampleOptions();
    CRptOptsDlg sheet(nullptr, options, QString(), 0);
    TestModal().OnDialog([](QDialog *d) {
        auto *dialog = dynamic_cast<CRptPicGapDlg *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->Gap(1)->setValue(0.3);
        dialog->accept();
        return dialog->result();
    });
    EXPECT_TRUE(RoPage<CRptPagePics>(sheet)->EditGaps());
    EXPECT_TRUE(RoSources(sheet)->EditGaps());
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    EXPECT_FALSE(RoSources(sheet)->EditGaps());
    TestModal().OnDialog({});
    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(sheet.Options().picGaps.gaps[1], 300);
    EXPECT_EQ(sheet.Options().sourcePicGaps.gaps[1], 300);
}

namespace {

// Contents options with standard, custom and foreign items and both event
// lists (birth and death, marriage; a custom event and a fact type that does
// not exist).
CRptSettings RoContentsOptions()
{
    CRptSettings options = RoSampleOptions();
    for (bool &flag : options.flags)
        flag = false;
    options.flags[0] = options.flags[3] = options.flags[15] = options.flags[38] = true;
    options.itemLists[CRptSettings::kIndItems] = {{QString(), QString(), 0, 2},
                                                  {QStringLiteral("Born in"), QStringLiteral("%INDI.BIRT.PLAC%"), -1, 1},
                                                  {QString(), QString(), 7, 2},
                                                  {QString(), QString(), 14, 0}};
    options.indEvents.clear();
    options.indEventsMode = 1;
    options.famEventsMode = 0;
    options.addInfoLoc = 1;
    return options;
}

QStringList RoColumn(QTreeWidget *box, int column)
{
    QStringList out;
    for (int i = 0; i < box->topLevelItemCount(); ++i)
        out << box->topLevelItem(i)->text(column);
    return out;
}

class RptContentsTest : public RecordsTest::FamilyWindowTest
{
protected:
    void TearDown() override
    {
        TestModal().OnDialog({});
        RecordsTest::FamilyWindowTest::TearDown();
    }
};

} // namespace

TEST_F(RptContentsTest, TheIndividualSummaryPageShowsAndTakesItsContents)
{
    CRptSettings options = RoContentsOptions();
    CSchema *schema = GetDataTreeSchema();
    ASSERT_NE(schema, nullptr);
    const CTypeNode *birth = nullptr;
    for (const CTypeNode *t = schema->RecordType(0)->FirstChild(); t && !birth; t = t->NextSibling())
        if (t->IsFact() && t->IsEvent())
            birth = t;
    ASSERT_NE(birth, nullptr);
    options.indEvents.clear();
    options.indEvents.append({birth->TypeId(), QString(), 0});
    options.indEvents.append({0, QStringLiteral("Emigration"), 1});
    options.indEvents.append({99999, QString(), 0});
    // An item of another table is not this page's: it is dropped.
    options.itemLists[CRptSettings::kIndItems].append({QString(), QString(), 20, 1});

    CRptPageContsInd page(nullptr, CRptPageContsInd::kTemplateIndividual);
    page.Show(options);
    EXPECT_EQ(RoColumn(page.ItemsBox(), 0),
              (QStringList{"Name", "Born in", "Record Id", "Notes"}));
    // Record Id cannot show when empty: its 2 reads as Show.
    EXPECT_EQ(RoColumn(page.ItemsBox(), 1), (QStringList{"Show Even If Empty", "Show", "Show", "Hide"}));
    EXPECT_EQ(RoColumn(page.ItemsBox(), 2), (QStringList{"", "Custom", "", ""}));
    // The fact type that does not exist is not shown, but kept.
    EXPECT_EQ(RoColumn(page.EventsBox(false), 0), (QStringList{birth->GetDisplayName(), "Emigration"}));
    EXPECT_EQ(RoColumn(page.EventsBox(false), 2), (QStringList{"", "Custom"}));
    EXPECT_TRUE(page.EventsMode(false, 1)->isChecked());
    EXPECT_EQ(page.DisplayCombo()->currentIndex(), 1);
    EXPECT_EQ(page.Flag(5), nullptr);   // not on this layout
    EXPECT_NE(CRptPageContsInd(nullptr, CRptPageContsInd::kTemplateFamily).Flag(5), nullptr);

    page.Flag(3)->setChecked(false);
    page.EventsMode(true, 2)->setChecked(true);
    CRptSettings taken = options;
    page.Take(taken);
    EXPECT_FALSE(taken.flags[3]);
    EXPECT_TRUE(taken.flags[0]);
    EXPECT_EQ(taken.famEventsMode, 2);
    EXPECT_EQ(taken.indEvents, options.indEvents);
    QList<CBOOL3Item> items = options.itemLists[CRptSettings::kIndItems];
    items.removeLast();
    items[2].state = 1;   // as stored for a row that cannot show when empty
    EXPECT_EQ(taken.itemLists[CRptSettings::kIndItems], items);

    // Through a definition file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contents.qkr"));
    ASSERT_TRUE(taken.Save(path));
    CRptSettings loaded;
    loaded.Load(path);
    // (Reading adds the standard items a list leaves out after its own.)
    EXPECT_EQ(loaded.itemLists[CRptSettings::kIndItems].mid(0, items.size()), items);
    EXPECT_EQ(loaded.indEvents, options.indEvents);
    EXPECT_EQ(loaded.famEventsMode, 2);
}

TEST_F(RptContentsTest, DeleteHidesStandardItemsAndDeletesCustomOnesAfterTheQuestion)
{
    const QString standardOnly = QStringLiteral("Selection contains standard items only - no custom items.  Standard "
                                                "items cannot be deleted, but they will be hidden (if not already "
                                                "hidden).");
    const QString mixture = QStringLiteral("Selection contains a mixture of standard and custom items.  The custom "
                                           "items will be deleted.  The standard items cannot be deleted, but they "
                                           "will be hidden (if not already hidden).");
    const QString customOnly = QStringLiteral("The selected item(s) will be deleted.");
    const struct
    {
        QList<int> rows;
        int answer;
        QString message;
        QStringList labels, states;
    } cases[] = {
        {{0, 2}, kIdOk, standardOnly, {"Name", "Born in", "Record Id", "Notes"}, {"Hide", "Show", "Hide", "Hide"}},
        {{0, 1}, kIdOk, mixture, {"Name", "Record Id", "Notes"}, {"Hide", "Show", "Hide"}},
        {{1}, kIdOk, customOnly, {"Name", "Record Id", "Notes"}, {"Show Even If Empty", "Show", "Hide"}},
        {{0, 1}, kIdCancel, mixture, {"Name", "Born in", "Record Id", "Notes"},
         {"Show Even If Empty", "Show", "Show", "Hide"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.left(20).toStdString());
        CRptPageContsInd page(nullptr, CRptPageContsInd::kTemplateIndividual);
        page.Show(RoContentsOptions());
        for (int r : c.rows)
            page.ItemsBox()->topLevelItem(r)->setSelected(true);
        CUtMessageScript script({c.answer});
        EXPECT_EQ(page.DeleteItems(), c.answer == kIdOk);
        EXPECT_EQ(script.Texts(), QStringList{c.message});
        EXPECT_EQ(RoColumn(page.ItemsBox(), 0), c.labels);
        EXPECT_EQ(RoColumn(page.ItemsBox(), 1), c.states);
    }
}

TEST_F(RptContentsTest, ControlsEnableByWhatTheyDependOn)
{
    CRptPageContsInd page(nullptr, CRptPageContsInd::kTemplateIndividual);
    page.Show(RoContentsOptions());
    // "Remove [[ and ]]" with private notes; "or calculated" with ages.
    EXPECT_TRUE(page.Flag(16)->isEnabled());
    page.Flag(15)->setChecked(false);
    EXPECT_FALSE(page.Flag(16)->isEnabled());
    EXPECT_FALSE(page.Flag(11)->isEnabled());
    page.Flag(10)->setChecked(true);
    EXPECT_TRUE(page.Flag(11)->isEnabled());
    // "All" events: nothing to list.
    EXPECT_TRUE(page.EditListButton(false)->isEnabled());
    EXPECT_FALSE(page.EditListButton(true)->isEnabled());
    EXPECT_FALSE(page.EventsBox(true)->isEnabled());
    // Display: with addresses or notes; "In Own Section" lists instances.
    EXPECT_FALSE(page.DisplayCombo()->isEnabled());
    page.Flag(13)->setChecked(true);
    EXPECT_TRUE(page.DisplayCombo()->isEnabled());
    page.Flag(12)->setChecked(false);
    page.DisplayCombo()->setCurrentIndex(1);
    emit page.DisplayCombo()->activated(1);
    EXPECT_TRUE(page.Flag(12)->isChecked());
    emit page.DisplayCombo()->activated(0);
    EXPECT_FALSE(page.Flag(12)->isChecked());
    // Edit... with one row, Delete and the arrows with any.
    EXPECT_FALSE(page.EditButton()->isEnabled());
    page.ItemsBox()->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(page.EditButton()->isEnabled());
    page.ItemsBox()->topLevelItem(2)->setSelected(true);
    EXPECT_FALSE(page.EditButton()->isEnabled());
    EXPECT_TRUE(page.DeleteButton()->isEnabled());
    // The two rows move as one block, and stop at the top.
    page.MoveItems(true);
    EXPECT_EQ(RoColumn(page.ItemsBox(), 0), (QStringList{"Born in", "Record Id", "Name", "Notes"}));
    page.MoveItems(true);
    EXPECT_EQ(RoColumn(page.ItemsBox(), 0), (QStringList{"Born in", "Record Id", "Name", "Notes"}));
    page.MoveItems(false);
    EXPECT_EQ(RoColumn(page.ItemsBox(), 0), (QStringList{"Name", "Born in", "Record Id", "Notes"}));
}

TEST_F(RptContentsTest, AddAndEditGoThroughTheItemDialogAndEditListThroughTheEventList)
{
    CRptPageContsInd page(nullptr, CRptPageContsInd::kTemplateIndividual);
    page.Show(RoContentsOptions());
    // Add: a custom item at the end, selected.
    TestModal().OnDialog([](QDialog *d) {
        auto *item = dynamic_cast<CRptShowHideDlg *>(d);
        if (!item)
            return int(QDialog::Rejected);
        EXPECT_EQ(item->windowTitle(), QStringLiteral("Add Item"));
        item->LabelEdit()->setText(QStringLiteral("  Occupation "));
        item->ExpressionEdit()->setText(QStringLiteral("%INDI.OCCU%"));
        item->ShowEmptyButton()->setChecked(true);
        item->accept();
        return item->result();
    });
    ASSERT_TRUE(page.AddItem());
    EXPECT_EQ(RoColumn(page.ItemsBox(), 0).constLast(), QStringLiteral("Occupation"));
    EXPECT_EQ(RoColumn(page.ItemsBox(), 1).constLast(), QStringLiteral("Show Even If Empty"));
    EXPECT_TRUE(page.ItemsBox()->topLevelItem(4)->isSelected());
    // Edit of a standard item: only its state changes.
    page.ItemsBox()->clearSelection();
    page.ItemsBox()->topLevelItem(0)->setSelected(true);
    TestModal().OnDialog([](QDialog *d) {
        auto *item = dynamic_cast<CRptShowHideDlg *>(d);
        if (!item)
            return int(QDialog::Rejected);
        EXPECT_FALSE(item->LabelEdit()->isEnabled());
        EXPECT_EQ(item->ExpressionEdit()->text(), QStringLiteral("n/a"));
        item->HideButton()->setChecked(true);
        item->accept();
        return item->result();
    });
    ASSERT_TRUE(page.EditItem());
    EXPECT_EQ(page.ItemsBox()->topLevelItem(0)->text(0), QStringLiteral("Name"));
    EXPECT_EQ(page.ItemsBox()->topLevelItem(0)->text(1), QStringLiteral("Hide"));

    // Edit List: a custom attribute added in the event list dialog.
    TestModal().OnDialog([](QDialog *d) {
        auto *events = dynamic_cast<CEventListDlg *>(d);
        if (!events)
            return int(QDialog::Rejected);
        events->AddCustom(QStringLiteral("Height"), false);
        events->accept();
        return events->result();
    });
    ASSERT_TRUE(page.EditEventList(false));
    EXPECT_EQ(RoColumn(page.EventsBox(false), 0), QStringList{"Height"});
    CRptSettings taken;
    page.Take(taken);
    ASSERT_EQ(taken.indEvents.size(), 1);
    EXPECT_EQ(taken.indEvents[0], (CRptOptsEvent{0, QStringLiteral("Height"), 2}));
}

QList<CRptSnDets> RoMediaSections()
{
    return {{QStringLiteral("Main"), CRptSettings::kObjItems, 7},
            {QStringLiteral("Individual"), CRptSettings::kIndItems, 0},
            {QStringLiteral("Family"), CRptSettings::kFamItems, 1},
            {QStringLiteral("Source"), CRptSettings::kSrcItems, 3}};
}

// Edit Item Details with sections: the section list offers the item's
// section and is open only when adding; a standard item keeps its label and
// expression; OK wants an expression, asks before an empty label and, when
// adding, a section.
TEST(RptSectionItemDlg, SectionsAndChecksOnOk)
{
    {
        CRptSectionItemDlg dialog;
        dialog.adding = true;
        dialog.custom = true;
        dialog.recordKind = 1;
        dialog.sections = RoMediaSections();
        dialog.Prepare();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Item"));
        EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("Add"));
        EXPECT_TRUE(dialog.SectionCombo()->isEnabled());
        ASSERT_EQ(dialog.SectionCombo()->count(), 4);
        EXPECT_EQ(dialog.SectionCombo()->currentText(), QStringLiteral("Family"));
        EXPECT_TRUE(dialog.InsertButton()->isEnabled());
        EXPECT_TRUE(dialog.ShowButton()->isChecked());
    }
    {
        // Not adding, a standard item: only whether it shows can change.
        CRptSectionItemDlg dialog;
        dialog.sections = RoMediaSections();
        dialog.recordKind = 3;
        dialog.label = QStringLiteral("Title");
        dialog.expression = QStringLiteral("n/a");
        dialog.showMode = 2;
        dialog.canShowEmpty = false;
        dialog.Prepare();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Item Details"));
        EXPECT_EQ(dialog.SectionCombo()->currentText(), QStringLiteral("Source"));
        EXPECT_FALSE(dialog.SectionCombo()->isEnabled());
        EXPECT_FALSE(dialog.LabelEdit()->isEnabled());
        EXPECT_FALSE(dialog.ExpressionEdit()->isEnabled());
        EXPECT_FALSE(dialog.InsertButton()->isEnabled());
        EXPECT_FALSE(dialog.ShowEmptyButton()->isEnabled());
        EXPECT_TRUE(dialog.ShowButton()->isChecked()) << "2 where showing empty is not allowed";
        dialog.HideButton()->setChecked(true);
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.showMode, 0);
        EXPECT_EQ(dialog.label, QStringLiteral("Title"));
        EXPECT_EQ(dialog.expression, QStringLiteral("n/a"));
    }
    const struct
    {
        const char *label, *expression;
        int answer;   // to "Label is missing"
        bool sections, accepted;
        QStringList messages;
    } cases[] = {
        {"Place", "%FAM.MARR.PLAC%", 0, true, true, {}},
        {"  Place ", "   ", 0, true, false, {"Expression is missing"}},
        {" ", "%FAM.MARR.PLAC%", kIdCancel, true, false, {"Label is missing.  Proceed anyway?"}},
        {"", "%FAM.MARR.PLAC%", kIdOk, true, true, {"Label is missing.  Proceed anyway?"}},
        {"Place", "%FAM.MARR.PLAC%", 0, false, false, {"Please select a section"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.label << "|" << c.expression << "|" << c.sections);
        CRptSectionItemDlg dialog;
        dialog.adding = true;
        dialog.custom = true;
        dialog.recordKind = 1;
        if (c.sections)
            dialog.sections = RoMediaSections();
        dialog.Prepare();
        dialog.LabelEdit()->setText(QString::fromLatin1(c.label));
        dialog.ExpressionEdit()->setText(QString::fromLatin1(c.expression));
        dialog.ShowEmptyButton()->setChecked(true);
        CUtMessageScript script{c.answer ? c.answer : kIdOk};
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(script.Texts(), c.messages);
        if (c.accepted) {
            EXPECT_EQ(dialog.sectionValue, int(CRptSettings::kFamItems));
            EXPECT_EQ(dialog.recordKind, 1);
            EXPECT_EQ(dialog.label, QString::fromLatin1(c.label).trimmed());
            EXPECT_EQ(dialog.expression, QStringLiteral("%FAM.MARR.PLAC%"));
            EXPECT_EQ(dialog.showMode, 2);
        } else {
            EXPECT_TRUE(dialog.label.isEmpty()) << "nothing is stored until OK succeeds";
        }
    }
}

// Data Items: Add... offers the first selected row's section (else the
// first) and puts the new item after that section's last row; Edit... of a
// custom row changes its texts in place, its section fixed.
TEST(RptOptsDlg, DataItemsAddAndEditThroughTheSectionDialog)
{
    CRptSettings options;
    options.Load(QString());
    CRptPageFacts page(nullptr);
    page.Show(options);
    QTreeWidget *box = page.Box();
    auto lastOf = [box](const QString &section) {
        int last = -1;
        for (int i = 0; i < box->topLevelItemCount(); ++i)
            if (box->topLevelItem(i)->text(0) == section)
                last = i;
        return last;
    };
    const int family = lastOf(QStringLiteral("Family"));
    box->topLevelItem(family - 1)->setSelected(true);
    QString offered;
    bool comboOpen = false;
    TestModal().OnDialog([&](QDialog *d) {
        auto *item = dynamic_cast<CRptSectionItemDlg *>(d);
        if (!item)
            return int(QDialog::Rejected);
        offered = item->SectionCombo()->currentText();
        comboOpen = item->SectionCombo()->isEnabled();
        item->LabelEdit()->setText(QStringLiteral("Place"));
        item->ExpressionEdit()->setText(QStringLiteral("%FAM.MARR.PLAC%"));
        item->accept();
        return item->result();
    });
    ASSERT_TRUE(page.AddItem());
    EXPECT_EQ(offered, QStringLiteral("Family"));
    EXPECT_TRUE(comboOpen);
    EXPECT_EQ(lastOf(QStringLiteral("Family")), family + 1);
    QTreeWidgetItem *added = box->topLevelItem(family + 1);
    EXPECT_EQ(added->text(1), QStringLiteral("Place"));
    EXPECT_EQ(added->text(3), QStringLiteral("%FAM.MARR.PLAC%"));
    EXPECT_TRUE(added->isSelected());
    EXPECT_EQ(box->topLevelItem(family + 2)->text(0), QStringLiteral("Source"));

    // No selection: the first section is offered; the user picks Source.
    box->clearSelection();
    TestModal().OnDialog([&](QDialog *d) {
        auto *item = dynamic_cast<CRptSectionItemDlg *>(d);
        if (!item)
            return int(QDialog::Rejected);
        offered = item->SectionCombo()->currentText();
        item->SectionCombo()->setCurrentIndex(3);
        item->LabelEdit()->setText(QStringLiteral("Call No."));
        item->ExpressionEdit()->setText(QStringLiteral("%SOUR.CALN%"));
        item->accept();
        return item->result();
    });
    ASSERT_TRUE(page.AddItem());
    EXPECT_EQ(offered, QStringLiteral("Main"));
    EXPECT_EQ(lastOf(QStringLiteral("Source")), box->topLevelItemCount() - 1);
    EXPECT_EQ(box->topLevelItem(box->topLevelItemCount() - 1)->text(1), QStringLiteral("Call No."));

    // Edit of the custom family row.
    box->clearSelection();
    box->topLevelItem(family + 1)->setSelected(true);
    TestModal().OnDialog([&](QDialog *d) {
        auto *item = dynamic_cast<CRptSectionItemDlg *>(d);
        if (!item)
            return int(QDialog::Rejected);
        offered = item->SectionCombo()->currentText();
        comboOpen = item->SectionCombo()->isEnabled();
        item->LabelEdit()->setText(QStringLiteral("Wedding Place"));
        item->HideButton()->setChecked(true);
        item->accept();
        return item->result();
    });
    ASSERT_TRUE(page.EditItem());
    TestModal().OnDialog({});
    EXPECT_EQ(offered, QStringLiteral("Family"));
    EXPECT_FALSE(comboOpen);
    EXPECT_EQ(box->topLevelItem(family + 1)->text(1), QStringLiteral("Wedding Place"));
    EXPECT_EQ(box->topLevelItem(family + 1)->text(2), QStringLiteral("Hide"));

    CRptSettings taken = options;
    page.Take(taken);
    ASSERT_EQ(taken.itemLists[CRptSettings::kFamItems].size(), options.itemLists[CRptSettings::kFamItems].size() + 1);
    const CBOOL3Item &place = taken.itemLists[CRptSettings::kFamItems].constLast();
    EXPECT_EQ(place.index, -1);
    EXPECT_EQ(place.label, QStringLiteral("Wedding Place"));
    EXPECT_EQ(place.state, 0);
    EXPECT_EQ(taken.itemLists[CRptSettings::kSrcItems].constLast().label, QStringLiteral("Call No."));
    EXPECT_EQ(taken.itemLists[CRptSettings::kRepItems], options.itemLists[CRptSettings::kRepItems]);
}

TEST(RptShowHideDlg, CustomItemsNeedLabelAndExpression)
{
    const struct
    {
        const char *label, *expression, *message;
    } cases[] = {
        {"  ", "%INDI.NAME%", "Label is missing"},
        {"Name", "   ", "Expression is missing"},
        {"Name", "%INDI.NAME%", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        CRptShowHideDlg dialog;
        dialog.custom = true;
        dialog.Prepare();
        dialog.LabelEdit()->setText(QString::fromLatin1(c.label));
        dialog.ExpressionEdit()->setText(QString::fromLatin1(c.expression));
        CUtMessageScript script;
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.message == nullptr);
        EXPECT_EQ(script.Texts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
    }
    // A standard item that cannot show when empty: that choice is off.
    CRptShowHideDlg standard;
    standard.showMode = 2;
    standard.canShowEmpty = false;
    standard.Prepare();
    EXPECT_FALSE(standard.ShowEmptyButton()->isEnabled());
    EXPECT_TRUE(standard.ShowButton()->isChecked());
    EXPECT_FALSE(standard.InsertButton()->isEnabled());
}

TEST_F(RptContentsTest, OtherReportTypesShowTheirLayoutsControlsAndTakeThem)
{
    const struct
    {
        int type;
        QList<int> shown, absent;
        bool mainItems, repoItems, events, generations, relationship;
    } cases[] = {
        {2, {0, 8, 15, 16}, {9, 17}, true, true, false, false, false},
        {3, {9, 17, 19, 20, 38}, {21, 8}, false, false, true, true, false},
        {4, {21, 22, 23}, {19, 30}, false, false, true, true, false},
        {6, {17, 24, 25, 26, 27}, {0, 38}, false, false, false, false, false},
        {8, {30, 35, 39}, {21}, false, false, true, true, false},
        {10, {28, 2, 1}, {30}, false, false, true, false, false},
        {12, {17, 9}, {0}, false, false, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        CRptPageContsSrc page(nullptr, CRptPageContsSrc::TemplateOfType(c.type));
        for (int f : c.shown)
            EXPECT_NE(page.Flag(f), nullptr) << f;
        for (int f : c.absent)
            EXPECT_EQ(page.Flag(f), nullptr) << f;
        EXPECT_EQ(page.MainItems() != nullptr, c.mainItems);
        EXPECT_EQ(page.RepositoryItems() != nullptr, c.repoItems);
        EXPECT_EQ(page.Events(false) != nullptr, c.events);
        EXPECT_EQ(page.Generations() != nullptr, c.generations);
        EXPECT_EQ(page.Relationship() != nullptr, c.relationship);
    }
    EXPECT_EQ(CRptPageContsSrc::TemplateOfType(5), 0);
    EXPECT_EQ(CRptPageContsSrc::TemplateOfType(7), 0);
}

TEST_F(RptContentsTest, GenerationsRelationshipAndSourceItemsRoundTrip)
{
    const struct
    {
        const char *typed;
        int stored;   // -1: refused
    } gens[] = {{"ALL", 1000}, {"all", 1000}, {"0", 1}, {"7", 7}, {"seven", -1}, {"", -1}};
    for (const auto &g : gens) {
        SCOPED_TRACE(g.typed);
        CRptOptsDlg sheet(nullptr, RoSampleOptions(), QString(), 3);
        auto *page = RoPage<CRptPageContsSrc>(sheet);
        ASSERT_NE(page, nullptr);
        page->Generations()->setText(QString::fromLatin1(g.typed));
        CUtMessageScript script;
        sheet.accept();
        EXPECT_EQ(sheet.result() == QDialog::Accepted, g.stored >= 0);
        if (g.stored >= 0)
            EXPECT_EQ(sheet.Options().gens, g.stored);
        else
            EXPECT_EQ(script.Count(), 1);
    }
    // 1000 shows as "All".
    CRptSettings options = RoSampleOptions();
    options.gens = 1000;
    CRptPageContsSrc descendants(nullptr, CRptPageContsSrc::kTemplateDescendant);
    descendants.Show(options);
    EXPECT_EQ(descendants.Generations()->text(), QStringLiteral("All"));
    // The arrows step from 1 to 100; "All" steps down to 100.
    CRptGensSpin *arrows = descendants.GenerationsArrows();
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->Edit(), descendants.Generations());
    const struct { const char *from; int steps; const char *to; } steps[] = {
        {"All", -1, "100"}, {"5", 1, "6"}, {"5", -10, "1"}, {"99", 5, "100"}, {"1", -1, "1"}, {"x", 1, "1"}};
    for (const auto &st : steps) {
        SCOPED_TRACE(st.from);
        descendants.Generations()->setText(QString::fromLatin1(st.from));
        arrows->stepBy(st.steps);
        EXPECT_EQ(descendants.Generations()->text(), QString::fromLatin1(st.to));
    }
    descendants.Generations()->setText(QStringLiteral("7"));
    QTest::keyClick(arrows, Qt::Key_Up);
    EXPECT_EQ(descendants.Generations()->text(), QStringLiteral("8"));
    CRptSettings stepped = options;
    descendants.Take(stepped);
    EXPECT_EQ(stepped.gens, 8);
    // "3rd" stores 3, "All" 0.
    CRptPageContsSrc related(nullptr, CRptPageContsSrc::kTemplateHowRelated);
    related.Show(options);
    related.Relationship()->setCurrentIndex(2);
    CRptSettings taken = options;
    related.Take(taken);
    EXPECT_EQ(taken.routeIndex, 3);
    related.Relationship()->setCurrentText(QStringLiteral("All"));
    related.Take(taken);
    EXPECT_EQ(taken.routeIndex, 0);
    // The source summary's two lists, each from its own table.
    options.itemLists[CRptSettings::kSrcItems] = {{QString(), QString(), 1, 2}, {QString(), QString(), 7, 2}};
    options.itemLists[CRptSettings::kRepItems] = {{QString(), QString(), 2, 1}};
    CRptPageContsSrc source(nullptr, CRptPageContsSrc::kTemplateSource);
    source.Show(options);
    EXPECT_EQ(RoColumn(source.MainItems()->Box(), 0), (QStringList{"Title", "Citations"}));
    EXPECT_EQ(RoColumn(source.MainItems()->Box(), 1), (QStringList{"Show Even If Empty", "Show"}));
    EXPECT_EQ(RoColumn(source.RepositoryItems()->Box(), 0), QStringList{"Telephone"});
    source.Take(taken);
    EXPECT_EQ(taken.itemLists[CRptSettings::kSrcItems].size(), 2);
    EXPECT_EQ(taken.itemLists[CRptSettings::kSrcItems][1].state, 1);
    EXPECT_EQ(taken.itemLists[CRptSettings::kRepItems], options.itemLists[CRptSettings::kRepItems]);
}

TEST(RptOptsDlg, HeadingStylesByReportTypeEditedThroughHeadingStyle)
{
    EXPECT_EQ(CRptPageFormat::StyleLevelsOfType(0), (QList<int>{0, 1, 2}));
    EXPECT_EQ(CRptPageFormat::StyleLevelsOfType(3), (QList<int>{0, 1}));
    EXPECT_EQ(CRptPageFormat::StyleLevelsOfType(6), QList<int>{0});
    EXPECT_TRUE(CRptPageFormat::StyleLevelsOfType(13).isEmpty());
    EXPECT_EQ(CRptPageFormat::StyleLevelsOfType(-1).size(), 3);

    CRptSettings options = RoSampleOptions();
    options.hdgStyles[1] = {0, 1, 12, 5, 50, 1};
    CRptOptsDlg dialog(nullptr, options, QString(), 3);
    CRptPageFormat *format = RoFormat(dialog);
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->StyleList()->topLevelItemCount(), 2);
    QTreeWidgetItem *level2 = format->StyleList()->topLevelItem(1);
    EXPECT_EQ(level2->text(0), QStringLiteral("Hdg Level 2"));
    EXPECT_EQ(level2->text(1), QStringLiteral("12pt gap"));
    EXPECT_EQ(level2->text(2), QStringLiteral("line + 5pt gap"));
    EXPECT_EQ(level2->text(3), QStringLiteral("0.50pt"));
    TestModal().OnDialog([](QDialog *d) {
        auto *style = dynamic_cast<CRptStyleDlg *>(d);
        if (!style)
            return int(QDialog::Rejected);
        EXPECT_EQ(style->KeepWith()->suffix(), QStringLiteral(" line"));
        // No line: the thickness waits, keeping its value.
        style->LineBelow()->setChecked(false);
        EXPECT_FALSE(style->Thickness()->isEnabled());
        style->LineAbove()->setChecked(true);
        EXPECT_TRUE(style->Thickness()->isEnabled());
        style->Thickness()->setValue(1.25);
        style->GapAbove()->setValue(18);
        style->KeepWith()->setValue(4);
        EXPECT_EQ(style->KeepWith()->suffix(), QStringLiteral(" lines"));
        style->accept();
        return style->result();
    });
    EXPECT_TRUE(format->EditStyle(1));
    TestModal().OnDialog({});
    EXPECT_EQ(format->StyleList()->topLevelItem(1)->text(1), QStringLiteral("18pt gap + line"));
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const RptHdgStyle &taken = dialog.Options().hdgStyles[1];
    EXPECT_EQ(taken.lineAbove, 1);
    EXPECT_EQ(taken.lineBelow, 0);
    EXPECT_EQ(taken.gapAbove, 18);
    EXPECT_EQ(taken.lineDepth, 125);
    EXPECT_EQ(taken.keepWith, 4);
    // A level the type does not show keeps its values.
    EXPECT_EQ(dialog.Options().hdgStyles[2].gapAbove, options.hdgStyles[2].gapAbove);
}

// The Format page's "Colours..." is offered only where the report draws its
// colours, the empty-section text only where a section can be empty, and a
// colour chosen there is taken with the page (Cancel in the chooser keeps it).
TEST(RptOptsDlg, FormatPageColoursAndTheRowsEachTypeShows)
{
    const struct { int type; bool colours; bool emptyText; bool dateFormat; } cases[] = {
        {0, false, true, true},  {3, true, false, true},   {6, true, false, true}, {8, false, false, true},
        {11, false, false, true}, {12, false, true, true}, {14, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        CRptPageFormat page(nullptr);
        page.SetReportType(c.type);
        EXPECT_EQ(!page.ColoursButton()->isHidden(), c.colours);
        EXPECT_EQ(!page.EmptySectionText()->isHidden(), c.emptyText);
        EXPECT_EQ(!page.DateFormat()->isHidden(), c.dateFormat);
    }

    CRptSettings options;
    options.colours[2].colour = 0x000080;
    CRptPageFormat page(nullptr);
    page.SetReportType(3);
    page.Show(options);
    auto chooseWith = [](ColorRef colour, bool ok) {
        QTimer::singleShot(0, [colour, ok] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<CColourChooserDlg *>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                auto *list = dialog->findChild<QListWidget *>();
                if (list)
                    list->setCurrentRow(2);   // "Lines"
                dialog->SetPickerColour(colour);
                for (QPushButton *b : dialog->findChildren<QPushButton *>())
                    if (b->text().contains(QStringLiteral("Select")))
                        b->click();
                ok ? dialog->accept() : dialog->reject();
            }
        });
    };
    chooseWith(0x00A000, false);
    EXPECT_FALSE(page.EditColours());
    EXPECT_EQ(page.ReportColour(2).colour, ColorRef(0x000080));
    chooseWith(0x00A000, true);
    EXPECT_TRUE(page.EditColours());
    CRptSettings taken = options;
    page.Take(taken);
    EXPECT_EQ(taken.colours[2].colour, ColorRef(0x00A000));
    EXPECT_EQ(taken.colours[0].colour, options.colours[0].colour);
}

// The Format page offers only the text styles the report kind prints, in the
// rows' order (the three heading levels first); a book's settings offer all
// ten, an index or bibliography item the index's two.
TEST(RptOptsDlg, FormatPageOffersTheTextStylesOfTheReportKind)
{
    const QStringList all = {"Heading Level 1", "Heading Level 2", "Heading Level 3", "Section Label",
                             "Section Data", "Subsection Label", "Subsection Data", "Caption", "Index Heading",
                             "Index Line"};
    const QStringList outline = {"Heading Level 1", "Heading Level 2", "Section Data", "Subsection Data",
                                 "Caption", "Index Heading", "Index Line"};
    const QStringList generations = {"Heading Level 1", "Heading Level 2", "Section Data", "Caption",
                                     "Index Heading", "Index Line"};
    const struct
    {
        int type, subType, use;
        QStringList styles;
    } cases[] = {
        {0, -1, 9, all},
        {1, -1, 9, all},
        {2, -1, 9, all},
        {11, -1, 9, all},
        {3, -1, 9, outline},
        {4, -1, 9, outline},
        {5, -1, 9, {"Heading Level 1", "Section Label", "Section Data", "Subsection Label", "Subsection Data",
                    "Index Heading", "Index Line"}},
        {6, 0, 9, {"Heading Level 1", "Section Data", "Caption", "Index Heading", "Index Line"}},
        {6, 7, 9, {"Heading Level 1", "Section Data", "Caption", "Index Heading", "Index Line"}},
        {6, 2, 9, {"Heading Level 1", "Section Data", "Index Heading", "Index Line"}},
        {7, -1, 9, {"Heading Level 1", "Section Label", "Section Data", "Index Heading", "Index Line"}},
        {8, -1, 9, generations},
        {10, -1, 9, generations},
        {12, -1, 9, generations},
        {13, -1, 9, {}},
        {-1, -1, 9, all},
        {-1, -1, 1, all},                               // a book's settings
        {3, -1, 3, {"Index Heading", "Index Line"}},    // an index item
        {-1, -1, 11, {"Index Heading", "Index Line"}},  // a bibliography item
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 sub-type %2 use %3").arg(c.type).arg(c.subType).arg(c.use).toStdString());
        CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString(), c.type, c.subType);
        dialog.KeepPagesOfUse(c.use);
        CRptPageFormat *format = RoFormat(dialog);
        ASSERT_NE(format, nullptr);
        QStringList shown;
        for (int style : format->ShownStyles())
            shown << format->RowTexts(style).constFirst();
        EXPECT_EQ(shown, c.styles);
    }
}

// The Descendant report's Format page as a whole: seven text styles, two
// heading levels, the individual's heading only; a book's report item shows
// only its section headings under the note that the book sets the fonts,
// and Restore Defaults there leaves it so.
TEST(RptOptsDlg, FormatPageOfADescendantReportAndOfABooksReportItem)
{
    {
        CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString(), 3);
        CRptPageFormat *format = RoFormat(dialog);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->ShownStyles(), (QList<int>{0, 1, 3, 6, 7, 8, 9}));
        EXPECT_EQ(format->StyleList()->topLevelItemCount(), 2);
        ASSERT_EQ(format->HeadingList()->topLevelItemCount(), 1);
        EXPECT_EQ(RptHeadingCode(format->HeadingList()->topLevelItem(0)->data(0, Qt::UserRole).toInt()),
                  QStringLiteral("RecInd"));
    }
    CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString(), 0);
    dialog.KeepPagesOfUse(2);
    int index = -1;
    CRptPageFormat *format = RoPage<CRptPageFormat>(dialog, &index);
    ASSERT_NE(format, nullptr);
    auto onlyHeadings = [format] {
        EXPECT_TRUE(format->FontList()->isHidden());
        EXPECT_TRUE(format->StyleList()->isHidden());
        EXPECT_FALSE(format->HeadingList()->isHidden());
        EXPECT_FALSE(format->BookFontsNote()->isHidden());
        EXPECT_TRUE(format->HighlightRecLinks()->isHidden());
    };
    onlyHeadings();
    dialog.RestorePageDefaults(index);
    onlyHeadings();
}

// Going into one of the Format page's lists deselects the rows of the other
// two, so Edit... never opens a row of a list the user has left.
TEST(RptOptsDlg, FormatListTakingTheFocusDeselectsTheOthers)
{
    CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString(), 0);
    CRptPageFormat *format = RoFormat(dialog);
    ASSERT_NE(format, nullptr);
    QTreeWidgetItem *heading = format->HeadingList()->topLevelItem(0);
    heading->setSelected(true);
    ASSERT_TRUE(format->EditButton()->isEnabled());
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(format->StyleList(), &focus);
    EXPECT_FALSE(heading->isSelected());
    EXPECT_FALSE(format->EditButton()->isEnabled());
    // A row chosen in the list gone into offers Edit... again.
    format->StyleList()->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(format->EditButton()->isEnabled());
    QApplication::sendEvent(format->StyleList(), &focus);   // no other row: it stays
    EXPECT_TRUE(format->StyleList()->topLevelItem(0)->isSelected());
}

// Under the American-spelling preference the font list's colour column reads
// "Color".
TEST(RptOptsDlg, FormatPageFontHeadingsFollowTheSpellingPreference)
{
    const int saved = Prefs::language;
    for (const auto &[language, heading] : {std::pair{1, "Color"}, std::pair{0, "Colour"}}) {
        SCOPED_TRACE(language);
        Prefs::language = language;
        CRptPageFormat page(nullptr);
        EXPECT_EQ(page.FontList()->headerItem()->text(4), QString::fromLatin1(heading));
        EXPECT_EQ(page.FontList()->headerItem()->text(1), QStringLiteral("Font Name"));
    }
    Prefs::language = saved;
}

// The multimedia report's own pages: Main's nine switches with the
// narrative's and the private notes' dependants, and Data Items with the
// media record's items first, then the individual, family and source items,
// each list taken back on its own.
TEST(RptOptsDlg, MultimediaMainAndDataItemsPages)
{
    CRptSettings options;
    options.Load(QString());   // the default item lists
    options.flags[34] = false;
    options.flags[15] = true;
    CBOOL3Item custom;
    custom.label = QStringLiteral("Place");
    custom.expression = QStringLiteral("%FAM.MARR.PLAC%");
    custom.state = 1;
    options.itemLists[CRptSettings::kFamItems].append(custom);
    CRptOptsDlg dialog(nullptr, options, QStringLiteral("Media"), 11);
    QStringList titles;
    for (int i = 0; i < dialog.PageCount(); ++i)
        titles.append(dialog.Tabs()->tabText(i));
    ASSERT_GE(titles.size(), 3);
    EXPECT_EQ(titles.mid(0, 3), QStringList({QStringLiteral("Main"), QStringLiteral("Data Items"),
                                             QStringLiteral("Page Layout")}));
    auto *main = qobject_cast<CRptPageContsMedia *>(dialog.Page(0));
    auto *items = qobject_cast<CRptPageFacts *>(dialog.Page(1));
    ASSERT_TRUE(main && items);
    EXPECT_FALSE(main->Flag(36)->isEnabled());
    EXPECT_FALSE(main->Flag(37)->isEnabled());
    EXPECT_TRUE(main->Flag(16)->isEnabled());
    main->Flag(34)->setChecked(true);
    main->Flag(15)->setChecked(false);
    EXPECT_TRUE(main->Flag(36)->isEnabled());
    EXPECT_FALSE(main->Flag(16)->isEnabled());

    // One list, grouped by section: the media record's items first, in
    // their table's order, then the individual, family and source items.
    QTreeWidget *box = items->Box();
    const int perSection[4] = {int(options.itemLists[CRptSettings::kObjItems].size()),
                               int(options.itemLists[CRptSettings::kIndItems].size()),
                               int(options.itemLists[CRptSettings::kFamItems].size()),
                               int(options.itemLists[CRptSettings::kSrcItems].size())};
    ASSERT_EQ(box->topLevelItemCount(), perSection[0] + perSection[1] + perSection[2] + perSection[3]);
    EXPECT_EQ(box->headerItem()->text(0), QStringLiteral("Section"));
    EXPECT_EQ(box->headerItem()->text(3), QStringLiteral("Custom Expression"));
    EXPECT_EQ(box->topLevelItem(0)->text(0), QStringLiteral("Main"));
    EXPECT_EQ(box->topLevelItem(0)->text(1), QStringLiteral("Title"));
    EXPECT_EQ(box->topLevelItem(1)->text(1), QStringLiteral("Date"));
    EXPECT_EQ(box->topLevelItem(4)->text(1), QStringLiteral("File"));
    const int firstInd = perSection[0], firstFam = firstInd + perSection[1], firstSrc = firstFam + perSection[2];
    EXPECT_EQ(box->topLevelItem(firstInd)->text(0), QStringLiteral("Individual"));
    EXPECT_EQ(box->topLevelItem(firstFam)->text(0), QStringLiteral("Family"));
    EXPECT_EQ(box->topLevelItem(firstFam)->text(1), QStringLiteral("Husband"));
    EXPECT_EQ(box->topLevelItem(firstSrc - 1)->text(1), QStringLiteral("Place"));
    EXPECT_EQ(box->topLevelItem(firstSrc - 1)->text(3), QStringLiteral("%FAM.MARR.PLAC%"));
    EXPECT_EQ(box->topLevelItem(firstSrc)->text(0), QStringLiteral("Source"));
    auto select = [box](std::initializer_list<int> rows) {
        box->clearSelection();
        for (int r : rows)
            box->topLevelItem(r)->setSelected(true);
    };
    select({});
    EXPECT_FALSE(items->EditButton()->isEnabled());
    EXPECT_FALSE(items->UpButton()->isEnabled());
    select({1, 2});
    EXPECT_FALSE(items->EditButton()->isEnabled());
    EXPECT_TRUE(items->DeleteButton()->isEnabled());
    EXPECT_TRUE(items->DownButton()->isEnabled());

    // Moving: within a section only, and only one section at a time.
    {
        CUtMessageScript answers{kIdOk, kIdOk};
        select({firstInd});
        EXPECT_FALSE(items->MoveItems(true));
        select({0, firstFam});
        EXPECT_FALSE(items->MoveItems(false));
        ASSERT_EQ(answers.Texts().size(), 2);
        EXPECT_TRUE(answers.Texts()[0].contains(QStringLiteral("within their own section")));
        EXPECT_TRUE(answers.Texts()[1].contains(QStringLiteral("all in the same section")));
    }
    EXPECT_EQ(box->topLevelItem(firstInd)->text(0), QStringLiteral("Individual"));
    select({1, 2});
    EXPECT_TRUE(items->MoveItems(false));
    EXPECT_EQ(box->topLevelItem(1)->text(1), QStringLiteral("Format"));
    EXPECT_EQ(box->topLevelItem(2)->text(1), QStringLiteral("Date"));
    EXPECT_EQ(box->topLevelItem(3)->text(1), QStringLiteral("Type"));
    EXPECT_TRUE(box->topLevelItem(2)->isSelected() && box->topLevelItem(3)->isSelected());
    EXPECT_TRUE(items->MoveItems(true));
    EXPECT_EQ(box->topLevelItem(1)->text(1), QStringLiteral("Date"));

    // Deleting the custom family item removes it; deleting a standard one hides it.
    {
        CUtMessageScript answers{kIdOk, kIdOk};
        select({firstSrc - 1});
        EXPECT_TRUE(items->DeleteItems());
        select({firstFam + 3});
        EXPECT_TRUE(items->DeleteItems());
    }
    EXPECT_EQ(box->topLevelItem(firstFam + 3)->text(2), QStringLiteral("Hide"));
    dialog.accept();
    ASSERT_EQ(dialog.result(), int(QDialog::Accepted));
    const CRptSettings &taken = dialog.Options();
    EXPECT_TRUE(taken.flags[34]);
    EXPECT_FALSE(taken.flags[15]);
    ASSERT_EQ(taken.itemLists[CRptSettings::kFamItems].size(), 6);
    EXPECT_EQ(taken.itemLists[CRptSettings::kFamItems][3].state, 0);   // Divorced hidden
    EXPECT_EQ(taken.itemLists[CRptSettings::kObjItems], options.itemLists[CRptSettings::kObjItems]);
    EXPECT_EQ(taken.itemLists[CRptSettings::kSrcItems], options.itemLists[CRptSettings::kSrcItems]);
}

// "Text Marking Colours..." edits the six program-wide highlight colours of
// untranslated text by name; OK makes the chosen one the program's colour,
// Cancel keeps the old ones.
TEST(RptOptsDlg, LanguagePageTextMarkingColoursArePutIntoTheProgramColours)
{
    Col_Init();
    CRptSettings options = RoSampleOptions();
    CRptOptsDlg dialog(nullptr, options, QString());
    CRptPageLanguage *p = RoLanguage(dialog);
    ASSERT_NE(p->ColoursButton(), nullptr);
    EXPECT_EQ(p->ColoursButton()->text(), QStringLiteral("Text Marking Colours..."));
    EXPECT_TRUE(p->HelpLink()->text().contains(QLatin1String("Learn more about language translation and text marking")));
    const ColorRef before = Col_Get(64);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        QStringList names;
        QTimer::singleShot(0, [&names, ok] {
            auto *chooser = qobject_cast<CColourChooserDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            auto *list = chooser->findChild<QListWidget *>(QStringLiteral("729"));
            for (int i = 0; i < list->count(); ++i)
                names << list->item(i)->text();
            list->setCurrentRow(1);
            chooser->SetPickerColour(Rgb(1, 2, 3));
            chooser->findChild<QPushButton *>(QStringLiteral("1"))->click();
            if (ok)
                chooser->accept();
            else
                chooser->reject();
        });
        EXPECT_EQ(p->EditMarkingColours(), ok);
        ASSERT_EQ(names.size(), 6);
        EXPECT_EQ(names[0], QStringLiteral("Untranslated (Language Variant)"));
        EXPECT_EQ(names[1], QStringLiteral("Untranslated (Miscellaneous)"));
        EXPECT_EQ(names[5], QStringLiteral("Sentence Overrides"));
        EXPECT_EQ(Col_Get(64), ok ? Rgb(1, 2, 3) : before);
    }
    Col_Set(64, before);
}

// In a small sheet (or with a large font) the Format page keeps its lists
// readable and scrolls instead: the three heading styles show whole, the
// fonts and the headings a few rows each.
TEST(RptOptsDlg, FormatListsKeepTheirRowsInASmallSheet)
{
    const QFont before = QApplication::font();
    for (int pointSize : {0, 16}) {
        SCOPED_TRACE(pointSize);
        QFont font = before;
        if (pointSize > 0)
            font.setPointSize(pointSize);
        QApplication::setFont(font);
        CRptOptsDlg dialog(nullptr, RoSampleOptions(), QString(), 0);
        dialog.resize(460, 380);
        dialog.show();
        CRptPageFormat *format = nullptr;
        for (int i = 0; i < dialog.PageCount() && !format; ++i)
            if ((format = qobject_cast<CRptPageFormat *>(dialog.Page(i))))
                dialog.Tabs()->setCurrentIndex(i);
        ASSERT_NE(format, nullptr);
        QApplication::processEvents();
        const struct
        {
            QTreeWidget *list;
            int rows;
        } lists[] = {{format->StyleList(), 3}, {format->FontList(), 5}, {format->HeadingList(), 4}};
        for (const auto &l : lists) {
            SCOPED_TRACE(l.list->objectName().toStdString());
            ASSERT_GE(l.list->topLevelItemCount(), l.rows);
            const QRect last = l.list->visualItemRect(l.list->topLevelItem(l.rows - 1));
            EXPECT_LE(last.bottom(), l.list->viewport()->height());
        }
    }
    QApplication::setFont(before);
}
