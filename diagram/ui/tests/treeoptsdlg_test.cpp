// The Diagram Options sheet: the rebuild question, box-size validation,
// remembered defaults, the condition-set arrows, each page's exchange with
// the options, and the small option dialogs.

#include "diagram/ui/options/reltreeoptssink.h"
#include "diagram/ui/options/treeoptsdialogs.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/options/treepages.h"
#include "diagram/ui/reltreeview.h"
#include "testing/diagramfixture.h"

#include "core/geometry.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "prefs/measure.h"
#include "prefs/prefvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QApplication>
#include <QTimer>

#include <cstdlib>

namespace {

// Records what the sheet asks of its owner; holds its own defaults.
class RecordingSink : public CTreeOptsDlgSink
{
public:
    void OnBackgroundChanged() override { calls << QStringLiteral("background"); }
    void RefreshDiagram(bool, bool) override { calls << QStringLiteral("refresh"); }
    void OnPicturesChanged() override { calls << QStringLiteral("pictures"); }
    void RebuildDiagram(bool scratch) override
    {
        calls << (scratch ? QStringLiteral("rebuild") : QStringLiteral("rebuild-keep"));
    }
    void OnSpouseOptionChanged(int, int) override { calls << QStringLiteral("spouse"); }
    void OnConnectorStyleChanged() override { calls << QStringLiteral("connector"); }
    bool RebuildLayout(bool) override { return true; }
    CTreeOpts *GetDefaultOptions() override { return &defaults; }

    QStringList calls;
    CTreeOpts defaults;
};

CTreeOpts builtIn()
{
    CTreeOpts o;
    o.SetDefaults(0);
    return o;
}

void setMeasure(QWidget *page, int id, int thousandths)
{
    auto *edit = page->findChild<QLineEdit *>(QString::number(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(FormatMeasure(quint32(thousandths)));
}

class TreeOptsSheetTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        GetDefaultTreeOptions() = builtIn();
        m_target = builtIn();
        m_sink.defaults = builtIn();
    }

    std::unique_ptr<CTreeOptsDlg> Sheet(int start = 0, bool printOnly = false, bool remember = false,
                                        bool reduced = false)
    {
        auto sheet = std::make_unique<CTreeOptsDlg>(QStringLiteral("Diagram Options"), &m_target, &m_sink, nullptr,
                                                    start, printOnly, nullptr, remember, false, false, reduced);
        sheet->Start();
        return sheet;
    }

    CTreeOpts m_target;
    RecordingSink m_sink;
};

} // namespace

// Catches the rebuild warning's settings mixed up: "If diagram has been changed"
// counts branches opened or closed, the next setting does not.
TEST(DiagramRebuildWarning, EachSettingWarnsForItsChanges)
{
    const struct
    {
        int setting;
        bool untouched, branchesOnly, edited;
    } cases[] = {
        {0, true, true, true},
        {1, false, true, true},
        {2, false, false, true},
        {3, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(DiagramRebuildWarns(c.setting, false, false), c.untouched);
        EXPECT_EQ(DiagramRebuildWarns(c.setting, false, true), c.branchesOnly);
        EXPECT_EQ(DiagramRebuildWarns(c.setting, true, false), c.edited);
        EXPECT_EQ(DiagramRebuildWarns(c.setting, true, true), c.edited || c.branchesOnly);
    }
}

// A diagram of two trees: changing the orientation asks the rebuild question
// built from `careful` and `warnRebuild`; Cancel applies nothing and leaves the
// diagram as it was, OK rebuilds it with the new orientation.
TEST_F(TreeOptsSheetTest, OrientationOfTwoTreesAsksAsCarefulAndWarnSay)
{
    Load(DiagramTest::Pedigree(3));
    CRelTreeView view;
    view.resize(600, 400);
    ASSERT_TRUE(view.BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const QString careful = QStringLiteral("Careful!  ");
    const QString rebuilt = QStringLiteral("The diagram must be rebuilt to apply the options you have chosen.  ");
    const QString discarded = QStringLiteral("Existing trees will be discarded and a new tree will be created.  Other "
                                             "diagram elements (added lines, text boxes, pictures, etc) will be "
                                             "retained.  ");
    const struct
    {
        bool careful, warn;
        QString text;
        int icon;
    } cases[] = {
        {true, false, careful + rebuilt + discarded, kMbIconError},
        {false, true, rebuilt + discarded, kMbIconWarning},
        {true, true, careful + rebuilt + discarded, kMbIconError},
        {false, false, discarded, kMbIconWarning},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CRelTreeViewOptsSink sink(&view);
        const CRtTreeGroup *treeBefore = view.MainTree();
        const int layersBefore = view.CountLayers();
        CTreeOptsDlg sheet(QStringLiteral("Diagram Options"), &view.Options(), &sink, nullptr, 0, false, &view, true,
                           false, false, false);
        sheet.careful = c.careful;
        sheet.warnRebuild = c.warn;
        sheet.hasTree = true;
        sheet.SetMultipleTrees(true);
        sheet.Start();
        auto *orientation = sheet.MainPage()->Ctl<QComboBox>(1219);
        ASSERT_NE(orientation, nullptr);
        orientation->setCurrentIndex(1);
        {
            CUtMessageScript script({kIdCancel});
            EXPECT_FALSE(sheet.Apply());
            ASSERT_EQ(script.Count(), 1);
            EXPECT_EQ(script.Texts().front(), c.text);
            EXPECT_EQ(script.Flags().front() & 0xF0, c.icon);
        }
        EXPECT_EQ(view.Options().orientation, 0);
        EXPECT_FALSE(sheet.applyConfirmed);
        EXPECT_EQ(view.MainTree(), treeBefore);
        EXPECT_EQ(view.CountLayers(), layersBefore);
    }
    // OK goes on: the diagram is rebuilt with the new orientation.
    CRelTreeViewOptsSink sink(&view);
    CTreeOptsDlg sheet(QStringLiteral("Diagram Options"), &view.Options(), &sink, nullptr, 0, false, &view, true,
                       false, false, false);
    sheet.SetMultipleTrees(true);
    sheet.Start();
    sheet.MainPage()->Ctl<QComboBox>(1219)->setCurrentIndex(1);
    CUtMessageScript script({kIdOk});
    EXPECT_TRUE(sheet.Apply());
    EXPECT_TRUE(sheet.applyConfirmed);
    EXPECT_TRUE(sheet.rebuildNeeded);
    EXPECT_EQ(view.Options().orientation, 1);
    EXPECT_NE(view.MainTree(), nullptr);
}

// One tree and neither flag: a rebuild needs no question; the sink is told
// to rebuild rather than only to lay out again.
TEST_F(TreeOptsSheetTest, SingleTreeRebuildsWithoutAsking)
{
    auto sheet = Sheet();
    sheet->MainPage()->Ctl<QComboBox>(1219)->setCurrentIndex(3);
    CUtMessageScript script;
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(m_target.orientation, 3);
    EXPECT_TRUE(m_sink.calls.contains(QStringLiteral("rebuild")));
    // Only the spouse option: adapted, not rebuilt.
    m_sink.calls.clear();
    sheet->MainPage()->Ctl<QComboBox>(1199)->setCurrentIndex(1);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(m_sink.calls, QStringList({QStringLiteral("spouse"), QStringLiteral("refresh")}));
    EXPECT_EQ(m_target.spouseOption, 1);
}

// Bad box sizes on the Dimensions page: the first failing rule's message, and
// nothing applied (whether or not the General page was shown).
TEST_F(TreeOptsSheetTest, BadBoxSizesGiveTheMessageAndApplyNothing)
{
    const struct
    {
        int id, value;   // the field typed, thousandths of an inch
        const char *message;
    } cases[] = {
        {114, 0, "Box sizes (min/max/std) may not be 0"},
        {118, 0, "Box sizes (min/max/std) may not be 0"},
        {116, 100, "Maximum box width must not be smaller than minimum box width"},
        {117, 100, "Standard box height and width must not be smaller than the minimum box size"},
        {121, 5000, "Standard box height and width must not be smaller than the minimum box size"},
        {117, -1, nullptr},   // standard width equal to the minimum passes
    };
    for (int start : {int(CTreeOptsDlg::kPageMain), int(CTreeOptsDlg::kPageDim)})
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "start " << start << " field " << c.id);
            m_target = builtIn();
            m_target.dims[kDimMinBoxWidth] = 500;
            m_target.dims[kDimStdBoxWidth] = 1000;
            m_target.dims[kDimMaxBoxWidth] = 2000;
            m_sink.calls.clear();
            const CTreeOpts before = m_target;
            auto sheet = Sheet(start);
            sheet->ShowPage(CTreeOptsDlg::kPageDim);
            setMeasure(sheet->DimPage(), c.id, c.value < 0 ? 500 : c.value);
            setMeasure(sheet->DimPage(), 104, 1250);   // another change that must not land
            CUtMessageScript script({kIdOk});
            if (!c.message) {
                EXPECT_TRUE(sheet->Apply());
                EXPECT_EQ(m_target.dims[kDimSibGap], 1250);
                continue;
            }
            EXPECT_FALSE(sheet->Apply());
            ASSERT_EQ(script.Count(), 1);
            EXPECT_EQ(script.Texts().front(), QString::fromLatin1(c.message));
            EXPECT_EQ(m_target.dims, before.dims);
            EXPECT_EQ(m_target.CompareForRebuild(before), 4);
            EXPECT_TRUE(m_sink.calls.isEmpty());
        }
}

// "Remember Options" copies into the defaults exactly the sections of the
// pages the sheet shows; unticked it copies nothing.
TEST_F(TreeOptsSheetTest, RememberCopiesOnlyTheShownPagesSections)
{
    // The target differs from the defaults in sections 1, 3, 8, 9 and 10.
    auto prepare = [this] {
        m_target = builtIn();
        m_target.orientation = 2;
        m_target.printLandscape = 0;
        m_target.lineThickness = 12;
        m_target.proxyBoxes = 2;
        m_target.dims[kDimSibGap] = 777;
        m_sink.defaults = builtIn();
    };
    const struct
    {
        const char *name;
        bool printOnly, reduced, ticked;
        bool general, print, lines, proxies, dims;
    } cases[] = {
        {"print only", true, false, true, false, true, false, false, false},
        {"reduced pages", false, true, true, true, true, false, false, false},
        {"all pages", false, false, true, true, true, true, true, true},
        {"not ticked", false, false, false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        auto sheet = Sheet(0, c.printOnly, true, c.reduced);
        ASSERT_NE(sheet->RememberBox(), nullptr);
        sheet->RememberBox()->setChecked(c.ticked);
        CUtMessageScript script({kIdOk});
        ASSERT_TRUE(sheet->Apply());
        const CTreeOpts &d = m_sink.defaults;
        EXPECT_EQ(d.orientation == 2, c.general);
        EXPECT_EQ(d.printLandscape == 0, c.print);
        EXPECT_EQ(d.lineThickness == 12, c.lines);
        EXPECT_EQ(d.proxyBoxes == 2, c.proxies);
        EXPECT_EQ(d.dims[kDimSibGap] == 777, c.dims);
        if (c.general) {
            // New diagrams start autosized at 100%.
            EXPECT_EQ(d.scaling, 10000);
            EXPECT_FALSE(d.fixedLayout);
        }
    }
    // The remember box and the defaults link are offered as asked; the
    // defaults' own sheet has neither.
    auto link = Sheet(0, false, false);
    EXPECT_EQ(link->RememberBox(), nullptr);
    EXPECT_NE(link->DefaultsLink(), nullptr);
    CTreeOptsDlg defaultsSheet(QStringLiteral("Diagram Defaults"), &m_target, &m_sink, nullptr, 0, false, nullptr,
                               false, false, true, false);
    EXPECT_EQ(defaultsSheet.RememberBox(), nullptr);
    EXPECT_EQ(defaultsSheet.DefaultsLink(), nullptr);
    EXPECT_TRUE(defaultsSheet.IsRemembering());
    Prefs::dgmRememberOpts = true;   // the box stored its state
}

// "Set as defaults..." asks, then copies every section of the working copy.
TEST_F(TreeOptsSheetTest, SetAsDefaultsAsksAndCopiesAll)
{
    m_target.orientation = 1;
    m_target.lineThickness = 9;
    auto sheet = Sheet();
    {
        CUtMessageScript script({kIdCancel});
        sheet->OnSetAsDefaults();
        EXPECT_EQ(m_sink.defaults.orientation, 0);
    }
    CUtMessageScript script({kIdOk, kIdOk});
    sheet->OnSetAsDefaults();
    ASSERT_EQ(script.Count(), 2);
    EXPECT_EQ(script.Texts().at(0), QStringLiteral("Set the current options to be the new diagram defaults?"));
    EXPECT_EQ(script.Texts().at(1), QStringLiteral("Defaults have been updated"));
    EXPECT_EQ(m_sink.defaults.orientation, 1);
    EXPECT_EQ(m_sink.defaults.lineThickness, 9);
}

// The page sets: print-only, reduced (or a window without a tree), full.
TEST_F(TreeOptsSheetTest, PageSetsFollowTheFlags)
{
    auto count = [](CTreeOptsDlg &s) { return s.Tabs()->count(); };
    auto print = Sheet(0, true);
    EXPECT_EQ(count(*print), 1);
    EXPECT_TRUE(print->ShowsPage(CTreeOptsDlg::kPagePrint));
    auto reduced = Sheet(0, false, false, true);
    EXPECT_EQ(count(*reduced), 2);
    EXPECT_FALSE(reduced->ShowsPage(CTreeOptsDlg::kPageDim));
    auto full = Sheet(CTreeOptsDlg::kPageLine);
    EXPECT_EQ(count(*full), 9);
    EXPECT_EQ(full->Tabs()->currentWidget(), full->LinePage());
    EXPECT_TRUE(full->ShowsPage(CTreeOptsDlg::kPageText));
    EXPECT_TRUE(full->ShowsPage(CTreeOptsDlg::kPageLanguage));
    EXPECT_FALSE(reduced->ShowsPage(CTreeOptsDlg::kPageLanguage));
    CRelTreeView empty;
    CTreeOptsDlg noTree(QStringLiteral("Diagram Options"), &empty.Options(), &m_sink, nullptr, 0, false, &empty, true,
                        false, false, false);
    EXPECT_TRUE(noTree.reducedPages);
    EXPECT_EQ(count(noTree), 2);
}

// The Boxes page: the default condition set stays last.
TEST_F(TreeOptsSheetTest, DefaultConditionSetCannotMove)
{
    m_target.ApplyFeaturePreset(3, -1);   // generations: one set before the default
    auto sex = std::make_unique<CTO_CondSetSex>();
    m_target.featureRules.AddFront(std::move(sex));
    const int rows = int(m_target.featureRules.sets.size());
    ASSERT_GE(rows, 3);
    auto sheet = Sheet(CTreeOptsDlg::kPageBox);
    CTreePageBox *page = sheet->BoxPage();
    auto types = [&] {
        std::vector<int> t;
        for (const auto &s : sheet->Working().featureRules.sets)
            t.push_back(s->Type());
        return t;
    };
    const auto before = types();
    const QString refused = QStringLiteral("The default condition cannot be moved.  It must always come last.");
    for (const auto &[row, up] : {std::pair{rows - 1, true}, std::pair{rows - 2, false}}) {
        page->SelectRow(row);
        CUtMessageScript script({kIdOk});
        EXPECT_FALSE(page->MoveSelected(up));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().front(), refused);
        EXPECT_EQ(types(), before);
    }
    // An ordinary set moves, and its priority follows.
    page->SelectRow(0);
    CUtMessageScript script;
    EXPECT_TRUE(page->MoveSelected(false));
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(types()[1], before[0]);
    EXPECT_EQ(page->SelectedRow(), 1);
    EXPECT_EQ(sheet->Working().featureRules.sets.back()->Type(), kCondDefault);
    EXPECT_EQ(CTreePageBox::PriorityText(0, 3), QStringLiteral("Highest"));
    EXPECT_EQ(CTreePageBox::PriorityText(1, 3), QStringLiteral("2nd"));
    EXPECT_EQ(CTreePageBox::PriorityText(2, 3), QStringLiteral("Lowest"));
    // Applied, the target takes the new order.
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(m_target.featureRules.sets[1]->Type(), before[0]);
}

// Adding a "Sex" condition: No adds a set without colours, Cancel nothing, and
// a second one of the kind is refused.
TEST_F(TreeOptsSheetTest, AddSexConditionFollowsTheAnswer)
{
    m_target.featureRules.ClearToDefault();
    auto sheet = Sheet(CTreeOptsDlg::kPageBox);
    CTreePageBox *page = sheet->BoxPage();
    auto &sets = sheet->Working().featureRules.sets;
    const size_t before = sets.size();
    {
        CUtMessageScript script({kIdCancel});
        page->AddCondition(kCondSex);
        EXPECT_EQ(sets.size(), before);
    }
    {
        CUtMessageScript script({kIdNo});
        page->AddCondition(kCondSex);
        ASSERT_EQ(sets.size(), before + 1);
        EXPECT_EQ(sets.front()->Type(), kCondSex);
        EXPECT_FALSE(static_cast<CTO_CondSetSex &>(*sets.front()).features[0].enabled[kFeatTextColour]);
    }
    CUtMessageScript script({kIdOk});
    page->AddCondition(kCondSex);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().front(), QStringLiteral("You already have a condition of the specified kind."));
    EXPECT_EQ(sets.size(), before + 1);
}

// Each page's controls show the option on loading and store it on saving.
TEST_F(TreeOptsSheetTest, PagesLoadAndStoreTheirOptions)
{
    // A check box's option, int or bool.
    struct OptRef
    {
        OptRef(int CTreeOpts::*m) : i(m) {}
        OptRef(bool CTreeOpts::*m) : b(m) {}
        int Get(const CTreeOpts &o) const { return i ? o.*i : int(o.*b); }
        void Set(CTreeOpts &o, int v) const
        {
            if (i)
                o.*i = v;
            else
                o.*b = v != 0;
        }
        int CTreeOpts::*i = nullptr;
        bool CTreeOpts::*b = nullptr;
    };
    const struct
    {
        int page, id;
        OptRef option;
    } checks[] = {
        {CTreeOptsDlg::kPageMain, 3052, &CTreeOpts::dnaMode},
        {CTreeOptsDlg::kPageMain, 116, &CTreeOpts::forkAncs},
        {CTreeOptsDlg::kPageMain, 115, &CTreeOpts::showExpansionButtons},
        {CTreeOptsDlg::kPageMain, 1758, &CTreeOpts::incPrivateNotes},
        {CTreeOptsDlg::kPageMain, 1171, &CTreeOpts::dupsCheckFor},
        {CTreeOptsDlg::kPageMain, 1735, &CTreeOpts::noChildMark},
        {CTreeOptsDlg::kPagePics, 1273, &CTreeOpts::pictureIncludeOle},
        {CTreeOptsDlg::kPagePics, 1274, &CTreeOpts::pictureSilhouette},
        {CTreeOptsDlg::kPagePics, 1171, &CTreeOpts::pictureDuplicates},
        {CTreeOptsDlg::kPagePics, 2047, &CTreeOpts::pictureMarginsMidOnly},
        {CTreeOptsDlg::kPagePrint, 1204, &CTreeOpts::printBlackWhite},
        {CTreeOptsDlg::kPagePrint, 1168, &CTreeOpts::printBackground},
        {CTreeOptsDlg::kPagePrint, 1169, &CTreeOpts::neverPrintExpansionButtons},
        {CTreeOptsDlg::kPagePrint, 1170, &CTreeOpts::printerDefaultLineThickness},
        {CTreeOptsDlg::kPageProxy, 1738, &CTreeOpts::proxyIfSib},
        {CTreeOptsDlg::kPageProxy, 1740, &CTreeOpts::proxyIfWrongSibOrder},
        {CTreeOptsDlg::kPageDim, 3037, &CTreeOpts::dimsExcPics},
    };
    for (const auto &c : checks) {
        for (int value : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "page " << c.page << " control " << c.id << " value " << value);
            m_target = builtIn();
            c.option.Set(m_target, value);
            auto sheet = Sheet(c.page);
            CTreeOptsPage *page = sheet->PageAt(c.page);
            auto *box = page->Ctl<QAbstractButton>(c.id);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isChecked(), value != 0);
            box->setChecked(value == 0);
            CUtMessageScript script({kIdOk, kIdOk});
            ASSERT_TRUE(sheet->Apply());
            EXPECT_EQ(c.option.Get(m_target), value == 0 ? 1 : 0);
        }
    }

    // Measures, in thousandths of an inch.
    const struct
    {
        int page, id, position;
    } measures[] = {
        {CTreeOptsDlg::kPageDim, 104, kDimSibGap},       {CTreeOptsDlg::kPageDim, 124, kDimSpouseGapGap},
        {CTreeOptsDlg::kPagePics, 119, kDimMaxPicHeight}, {CTreeOptsDlg::kPagePics, 121, kDimPicMargin2},
        {CTreeOptsDlg::kPagePics, 122, kDimPicMargin3},   {CTreeOptsDlg::kPagePics, 124, kDimPicMinSliver},
    };
    for (const auto &m : measures) {
        SCOPED_TRACE(testing::Message() << "measure " << m.id);
        m_target = builtIn();
        m_target.dims[size_t(m.position)] = 1250;
        auto sheet = Sheet(m.page);
        CTreeOptsPage *page = sheet->PageAt(m.page);
        EXPECT_EQ(page->Ctl<QLineEdit>(m.id)->text(), FormatMeasure(1250));
        setMeasure(page, m.id, 2500);
        ASSERT_TRUE(sheet->Apply());
        EXPECT_EQ(m_target.dims[size_t(m.position)], 2500);
    }
}

// The General page's combos and texts.
TEST_F(TreeOptsSheetTest, GeneralPageCombosAndTexts)
{
    m_target.SetKindAndGenerations(kKindAllRelatives, 3, kAllGenerations, false, 0);
    auto sheet = Sheet();
    CTreePageMain *page = sheet->MainPage();
    auto combo = [&](int id) { return page->Ctl<QComboBox>(id); };
    EXPECT_EQ(combo(1201)->currentText(), QStringLiteral("All Relatives"));
    EXPECT_EQ(combo(1222)->count(), 2);   // "Flat", "Layered"
    EXPECT_EQ(combo(2000)->currentText(), QStringLiteral("All"));
    EXPECT_FALSE(combo(1999)->isEnabled());
    combo(2000)->setEditText(QStringLiteral("4"));
    EXPECT_TRUE(combo(1999)->isEnabled());
    combo(1220)->setEditText(QStringLiteral("25"));
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(m_target.descGens, 4);
    EXPECT_EQ(m_target.scaling, 2500);
    // A generation count out of range is refused with the framework's message.
    combo(2127)->setEditText(QStringLiteral("1000x"));
    CUtMessageScript script({kIdOk});
    EXPECT_FALSE(sheet->Apply());
    EXPECT_EQ(script.Count(), 1);
    EXPECT_EQ(m_target.ancGens, 3);

    EXPECT_EQ(CTreePageMain::ParseScaling(QStringLiteral("0.1")), 50);
    EXPECT_EQ(CTreePageMain::ParseScaling(QStringLiteral("20000")), 999900);
    EXPECT_EQ(CTreePageMain::ParseScaling(QStringLiteral("75%")), 7500);
    int gens = 0;
    EXPECT_TRUE(CTreePageMain::ParseGenerations(QStringLiteral(" all "), &gens));
    EXPECT_EQ(gens, kAllGenerations);

    // Switching the tree kind and back restores each kind's own counts.
    m_target = builtIn();
    m_target.generationSlots[kKindAncestors] = {5, 1};
    m_target.generationSlots[kKindDescendants] = {1, 7};
    m_target.contents = kKindAncestors;
    m_target.LoadGenerations();
    auto switching = Sheet();
    QComboBox *tree = switching->MainPage()->Ctl<QComboBox>(1201);
    tree->setCurrentIndex(1);
    emit tree->activated(1);
    EXPECT_EQ(switching->MainPage()->Ctl<QComboBox>(2000)->currentText(), QStringLiteral("7"));
    tree->setCurrentIndex(0);
    emit tree->activated(0);
    EXPECT_EQ(switching->MainPage()->Ctl<QComboBox>(2127)->currentText(), QStringLiteral("5"));

    // "Special" 1: the single entry "Everyone" and spouses in their own box.
    m_target = builtIn();
    m_target.special = 1;
    m_target.spouseOption = 0;
    auto everyone = Sheet();
    EXPECT_EQ(everyone->MainPage()->Ctl<QComboBox>(1201)->currentText(), QStringLiteral("Everyone"));
    EXPECT_FALSE(everyone->MainPage()->Ctl<QComboBox>(1199)->isEnabled());
    EXPECT_EQ(everyone->MainPage()->Ctl<QComboBox>(1199)->currentIndex(), 2);
}

// The Pictures page: the preference text, the shrink conflict, negative margins.
TEST_F(TreeOptsSheetTest, PicturesPageIndexAndShrinkConflict)
{
    auto sheet = Sheet(CTreeOptsDlg::kPagePics);
    CTreePagePics *page = sheet->PicsPage();
    QComboBox *index = page->Ctl<QComboBox>(1269);
    index->setEditText(QStringLiteral("2nd"));
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(m_target.pictureIndex, 2);
    EXPECT_EQ(index->currentText(), QStringLiteral("2nd"));
    index->setEditText(QStringLiteral("None"));
    page->UpdateState();
    EXPECT_FALSE(page->Ctl<QWidget>(1273)->isEnabled());

    page->Ctl<QRadioButton>(1268)->setChecked(true);   // within the text
    page->Ctl<QRadioButton>(1507)->setChecked(true);   // to the height of the box
    CUtMessageScript script({kIdOk});
    EXPECT_FALSE(sheet->Apply());
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().front(), QStringLiteral("You can only shrink large pictures to the height of a box if you "
                                                     "are displaying pictures to the left or right of the text."));
    EXPECT_FALSE(m_target.useBoxHeight);
    EXPECT_EQ(m_target.pictureIndex, 2);
    // Reloaded, the index shows as its number.
    m_target.pictureIndex = 2;
    auto again = Sheet(CTreeOptsDlg::kPagePics);
    EXPECT_EQ(again->PicsPage()->Ctl<QComboBox>(1269)->currentText(), QStringLiteral("2"));
}

// The Print page's dotted-line field, page position and engineer mode.
TEST_F(TreeOptsSheetTest, PrintPageDottedLineAndPosition)
{
    const struct
    {
        const char *typed;
        int code, check;
        const char *shown;
    } cases[] = {
        {"Short Dots,NLC", 2, 0, "Short Dots,NLC"}, {"7", 7, 1, "7"},      {"15", 10, 1, "DDA"},
        {"xyz", 3, 1, "Normal"},                    {"None", -1, 1, "None"}, {"", 3, 1, "Normal"},
        {" very long dots , nlc ", 5, 0, "Very Long Dots,NLC"}, {"atomlength=5", 3, 1, "Normal"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        int code = 0, check = 0;
        CTreePagePrint::ParseDottedLine(QString::fromLatin1(c.typed), &code, &check);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(check, c.check);
        EXPECT_EQ(CTreePagePrint::DottedLineText(code, check), QString::fromLatin1(c.shown));
    }
    EXPECT_EQ(CTreePagePrint::WrapOrigin(2200, 2106), 94);
    EXPECT_EQ(CTreePagePrint::WrapOrigin(-100, 2106), 2006);
    EXPECT_EQ(CTreePagePrint::WrapOrigin(2105, 2106), 2105);
    EXPECT_EQ(CTreePagePrint::WrapOrigin(-2106, 2106), 0);   // never the size itself
    EXPECT_EQ(CTreePagePrint::WrapOrigin(-4212, 2106), 0);

    // The engineer commands answer in the field; the field then shows the style.
    auto sheet = Sheet(CTreeOptsDlg::kPagePrint);
    CTreePagePrint *page = sheet->PrintPage();
    QComboBox *field = page->Ctl<QComboBox>(1703);
    CUtMessageScript script({kIdOk, kIdOk, kIdOk});
    field->setEditText(QStringLiteral("TINKERER=UP"));
    page->OnDottedLineLeft();
    EXPECT_TRUE(CTreePagePrint::EngineerMode());
    field->setEditText(QStringLiteral("atomlength=1500"));
    page->OnDottedLineLeft();
    EXPECT_EQ(CTreePagePrint::AtomLength(), 1500);
    field->setEditText(QStringLiteral("tinkerer=nil"));
    page->OnDottedLineLeft();
    EXPECT_FALSE(CTreePagePrint::EngineerMode());
    EXPECT_EQ(script.Texts(), QStringList({QStringLiteral("Engineer Mode Set On"), QStringLiteral("Atom Length = 1500"),
                                           QStringLiteral("Engineer Mode Set Off")}));
    EXPECT_EQ(field->currentText(), QStringLiteral("Normal"));

    // "Restore Defaults" keeps the page position; the origin wraps on apply.
    m_target.pageXOrigin = 2200;
    auto wrap = Sheet(CTreeOptsDlg::kPagePrint);
    EXPECT_EQ(wrap->PrintPage()->Ctl<QLineEdit>(1114)->text(), QStringLiteral("94"));
    wrap->PrintPage()->Ctl<QLineEdit>(1114)->setText(QStringLiteral("-100"));
    wrap->PrintPage()->Ctl<QRadioButton>(1202)->setChecked(true);
    emit wrap->PrintPage()->Ctl<QPushButton>(1010)->clicked();
    EXPECT_EQ(wrap->Working().pageXOrigin, 94);
    ASSERT_TRUE(wrap->Apply());
    EXPECT_EQ(m_target.printLandscape, builtIn().printLandscape);
}

// The Proxies and Lines pages.
TEST_F(TreeOptsSheetTest, ProxiesAndLinesPages)
{
    m_target.proxyBoxes = 2;
    m_target.marrStatusLine[0] = 5;
    auto sheet = Sheet(CTreeOptsDlg::kPageProxy);
    CTreePageProxy *proxy = sheet->ProxyPage();
    EXPECT_TRUE(proxy->Ctl<QRadioButton>(2011)->isChecked());
    EXPECT_FALSE(proxy->Ctl<QWidget>(1737)->isEnabled());
    proxy->Ctl<QRadioButton>(2010)->setChecked(true);
    proxy->Ctl<QComboBox>(1998)->setCurrentIndex(0);
    EXPECT_FALSE(proxy->Ctl<QWidget>(1999)->isEnabled());
    proxy->Ctl<QComboBox>(1998)->setCurrentIndex(1);
    EXPECT_TRUE(proxy->Ctl<QWidget>(1999)->isEnabled());
    sheet->ShowPage(CTreeOptsDlg::kPageLine);
    CTreePageLine *line = sheet->LinePage();
    EXPECT_EQ(line->Ctl<QComboBox>(2305)->currentText(), QStringLiteral("normal"));
    EXPECT_EQ(sheet->Working().marrStatusLine[0], 5);   // replaced only when applied
    line->Ctl<QComboBox>(2587)->setCurrentIndex(0);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(m_target.proxyBoxes, 0);
    EXPECT_EQ(m_target.proxyIfExpBranch, 1);
    EXPECT_EQ(m_target.marrStatusLine[0], 0);
    EXPECT_EQ(m_target.xingLineType, 0);
    // Proxy changes alone never rebuild.
    EXPECT_FALSE(m_sink.calls.contains(QStringLiteral("rebuild-keep")));
}

// The small dialogs: their checks, clamps and restores.
TEST_F(TreeOptsSheetTest, OptionDialogs)
{
    {
        CTreeLayoutDlg dlg;
        dlg.overhangGens = 40;
        CUtDialogScript script({QStringLiteral("cancel")});
        dlg.Run();
        EXPECT_EQ(dlg.findChild<QSpinBox *>(QStringLiteral("2161"))->value(), 25);
        dlg.overhangGens = 0;
        CUtDialogScript again({QStringLiteral("cancel")});
        dlg.Run();
        EXPECT_EQ(dlg.findChild<QSpinBox *>(QStringLiteral("2161"))->value(), 1);
        dlg.RestoreDefaults();
        EXPECT_EQ(dlg.overhangGens, 1);
        EXPECT_TRUE(dlg.soleAncsNearParents);
        EXPECT_FALSE(dlg.limitOverhang || dlg.fixedLayout || dlg.keepFirstChildNear || dlg.centreDiagramRoot ||
                     dlg.centreSubTreeRoots || dlg.centreDescsAndSpouses);
    }
    {
        auto sheet = Sheet(CTreeOptsDlg::kPageDim);
        sheet->Working().dims[kDimFlatRelsAncOffset] = 50;
        sheet->Working().dims[kDimAlignGapAbove] = 40;
        sheet->Working().dims[kDimSibGap] = 4321;
        CMoreDimsDlg dlg(sheet.get());
        {
            CUtDialogScript script({QStringLiteral("ok")});
            CUtMessageScript messages({kIdOk});
            EXPECT_FALSE(dlg.Run());
            ASSERT_EQ(messages.Count(), 1);
            EXPECT_EQ(messages.Texts().front(), QStringLiteral("The value of \"Ancestor connector offset\" may not be "
                                                               "larger than \"Line above up-expanding buttons\"."));
        }
        dlg.dims[kDimFlatRelsAncOffset] = 40;
        CUtDialogScript script({QStringLiteral("ok")});
        EXPECT_TRUE(dlg.Run());
        // Restore Defaults resets only the dialog's own positions.
        dlg.RestoreDefaults();
        const CTreeOpts defaults = builtIn();
        for (const auto &field : CMoreDimsDlg::Fields())
            EXPECT_EQ(dlg.dims[size_t(field.second)], defaults.dims[size_t(field.second)]);
        EXPECT_EQ(dlg.dims[kDimSibGap], 4321);
    }
    {
        CTreeScaleDlg dlg;
        dlg.findChild<QComboBox *>(QStringLiteral("1220"))->setEditText(QStringLiteral("75%"));
        EXPECT_TRUE(dlg.ReadValue());
        EXPECT_EQ(dlg.scale, 7500);
        dlg.Reset();
        EXPECT_EQ(dlg.scale, 10000);
        dlg.findChild<QComboBox *>(QStringLiteral("1220"))->setEditText(QStringLiteral("abc"));
        EXPECT_FALSE(dlg.ReadValue());
        EXPECT_EQ(dlg.scale, 10000);
    }
    {
        CTextDimsDlg dlg;
        dlg.dims = builtIn().dims;
        dlg.dims[kDimTextMarginT] = 999;
        dlg.dims[kDimSibGap] = 4321;
        dlg.RestoreDefaults();
        EXPECT_EQ(dlg.dims[kDimTextMarginT], builtIn().dims[kDimTextMarginT]);
        EXPECT_EQ(dlg.dims[kDimSibGap], 4321);
    }
}

// Values typed on the Dimensions page survive a visit to "More Dimensions...".
TEST_F(TreeOptsSheetTest, MoreDimensionsKeepsThePagesTypedValues)
{
    auto sheet = Sheet(CTreeOptsDlg::kPageDim);
    setMeasure(sheet->DimPage(), 104, 1750);   // "Between siblings"
    {
        CUtDialogScript script({QStringLiteral("ok")});
        emit sheet->DimPage()->Ctl<QPushButton>(1011)->clicked();
        EXPECT_EQ(script.Starts(), QStringList({QStringLiteral("315")}));
    }
    EXPECT_EQ(sheet->DimPage()->Ctl<QLineEdit>(104)->text(), FormatMeasure(1750));
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(m_target.dims[kDimSibGap], 1750);
}

// More Dimensions shows its two explanatory pictures in the Vertical
// Dimensions group, each drawing its box, button and lettered dimensions.
TEST_F(TreeOptsSheetTest, MoreDimensionsShowsItsTwoPictures)
{
    auto sheet = Sheet(CTreeOptsDlg::kPageDim);
    CMoreDimsDlg dlg(sheet.get());
    dlg.show();
    for (const char *name : {"UpButtonsPicture", "DownButtonsPicture"}) {
        SCOPED_TRACE(name);
        auto *picture = dlg.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->isVisible());
        auto *group = qobject_cast<QGroupBox *>(picture->parentWidget());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), QStringLiteral("Vertical Dimensions"));
        const QImage image = picture->grab().toImage();
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += image.pixel(x, y) != background;
        EXPECT_GT(drawn, 200) << "the box, line, button and letters are drawn";
    }
}

// Every measure of More Dimensions is wide enough for its value: the
// vertical ones beside the pictures were squeezed to a character or two.
TEST_F(TreeOptsSheetTest, MoreDimensionsFieldsShowTheirValues)
{
    auto sheet = Sheet(CTreeOptsDlg::kPageDim);
    CMoreDimsDlg dlg(sheet.get());
    dlg.show();
    dlg.adjustSize();
    QCoreApplication::processEvents();
    const QList<QLineEdit *> edits = dlg.findChildren<QLineEdit *>();
    ASSERT_EQ(edits.size(), int(CMoreDimsDlg::Fields().size()));
    for (QLineEdit *edit : edits) {
        SCOPED_TRACE(edit->objectName().toStdString());
        ASSERT_FALSE(edit->text().isEmpty());
        const int needed = edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00 cm"));
        EXPECT_GE(edit->width(), needed) << edit->text().toStdString();
    }
}

// What the General page asks of its owner after an apply, by what changed.
TEST_F(TreeOptsSheetTest, GeneralPageTellsTheOwnerWhatToRedo)
{
    const struct
    {
        const char *name;
        std::function<void(CTreePageMain *)> change;
        QStringList calls;
    } cases[] = {
        {"nothing", [](CTreePageMain *) {}, {QStringLiteral("refresh")}},
        {"fork style off",
         [](CTreePageMain *p) { p->Ctl<QCheckBox>(116)->setChecked(false); },
         {QStringLiteral("connector"), QStringLiteral("refresh")}},
        {"fork style off and a new orientation",
         [](CTreePageMain *p) {
             p->Ctl<QCheckBox>(116)->setChecked(false);
             p->Ctl<QComboBox>(1219)->setCurrentIndex(2);
         },
         {QStringLiteral("rebuild"), QStringLiteral("refresh")}},
        {"background",
         [](CTreePageMain *p) {
             p->Ctl<QComboBox>(1200)->setCurrentIndex(3);
             emit p->Ctl<QComboBox>(1200)->activated(3);
         },
         {QStringLiteral("background"), QStringLiteral("refresh")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_target = builtIn();
        m_target.contents = kKindBoth;
        m_target.forkAncs = true;
        m_sink.calls.clear();
        auto sheet = Sheet();
        c.change(sheet->MainPage());
        ASSERT_TRUE(sheet->Apply());
        EXPECT_EQ(m_sink.calls, c.calls);
    }
}

// Only a gap typed on the Dimensions page: laid out again, not rebuilt.
TEST_F(TreeOptsSheetTest, GapChangeRefreshesWithoutRebuild)
{
    auto sheet = Sheet(CTreeOptsDlg::kPageDim);
    auto *gap = sheet->DimPage()->Ctl<QLineEdit>(104);
    gap->setText(FormatMeasure(600));
    emit gap->textEdited(gap->text());
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(m_sink.calls, QStringList({QStringLiteral("refresh")}));
    EXPECT_EQ(m_target.dims[kDimSibGap], 600);
}

// "Options..." beside "Check for duplicates" opens Duplicate Options on a
// copy of the options: whatever it was given comes back through its
// controls on OK (no value lost or changed on the way), and Cancel takes
// nothing back.
TEST_F(TreeOptsSheetTest, DuplicateOptionsDialogFromTheGeneralPage)
{
    for (const char *answer : {"cancel", "ok"}) {
        SCOPED_TRACE(answer);
        m_target = builtIn();
        m_target.dupsShowLinks = false;
        m_target.dupsRibbons = true;
        m_target.dupsIncRems = true;
        m_target.dupIndCurve = 77;
        m_target.dupFamCols = 3;
        m_target.dupHookWidth = 50;
        m_target.dupOvalDepth = 0;
        m_target.dupFamFill[2] = qRgb(1, 2, 3);
        const CTreeOpts before = m_target;
        auto sheet = Sheet(CTreeOptsDlg::kPageMain);
        CTreeOptsPage *page = sheet->PageAt(CTreeOptsDlg::kPageMain);
        auto *button = page->Ctl<QPushButton>(2217);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        {
            CUtDialogScript script({QString::fromLatin1(answer)});
            button->click();
            EXPECT_EQ(script.Starts().size(), 1);
        }
        CUtMessageScript messages({kIdOk, kIdOk});
        ASSERT_TRUE(sheet->Apply());
        EXPECT_EQ(m_target.dupsShowLinks, before.dupsShowLinks);
        EXPECT_EQ(m_target.dupsRibbons, before.dupsRibbons);
        EXPECT_EQ(m_target.dupsIncRems, before.dupsIncRems);
        EXPECT_EQ(m_target.dupIndCurve, 77);
        EXPECT_EQ(m_target.dupFamCols, 3);
        EXPECT_EQ(m_target.dupHookWidth, 50);
        EXPECT_EQ(m_target.dupOvalDepth, 0);
        EXPECT_EQ(m_target.dupFamFill[2], qRgb(1, 2, 3));
    }
}

// The General page's fonts keep the diagram's twip heights: the chooser
// starts at the font's size in points and a chosen size comes back in twips
// (not the chooser's pixels, which made 8 points open as 120 and come back
// as a few twips).
TEST_F(TreeOptsSheetTest, GeneralPageFontsKeepTwipHeights)
{
    const struct
    {
        int button;
        QString CTreeOpts::*font;
    } cases[] = {{1011, &CTreeOpts::relTextFont}, {2135, &CTreeOpts::numSpousesFont}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        auto sheet = Sheet();
        CTreePageMain *page = sheet->MainPage();
        sheet->Working().*c.font = QString::fromLatin1(CTreeOpts::DefaultFontText());   // Tahoma 8 points
        CUtDialogScript script({QStringLiteral("110;-15,0,0,0,700,0,0,0,0,3,2,5,34,Tahoma")});
        emit page->Ctl<QPushButton>(c.button)->clicked();
        ASSERT_EQ(script.Starts().size(), 1);
        EXPECT_TRUE(script.Starts().first().startsWith(QStringLiteral("80;"))) << script.Starts().first().toStdString();
        LogFont chosen;
        ASSERT_TRUE(UtParseLogFont(sheet->Working().*c.font, chosen));
        EXPECT_EQ(std::abs(chosen.lfHeight), 220);   // 11 points
        EXPECT_EQ(chosen.lfWeight, 700);
        EXPECT_EQ(chosen.lfFaceName, QStringLiteral("Tahoma"));
    }
}
