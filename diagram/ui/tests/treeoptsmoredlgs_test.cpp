// The dialogs the Diagram Options pages open (duplicate options, background
// picture, granularity, the Boxes page's condition editors) and the Language
// page: each dialog's OK refusals, and the caller's options taken back only
// on OK.

#include "diagram/ui/boxfeaturesdlg.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/options/treeoptsmoredlgs.h"
#include "diagram/ui/options/treepages.h"
#include "diagram/ui/tests/sourceimages.h"
#include "query/ui/exprdlg.h"
#include "testing/diagramfixture.h"

#include "core/hslcolour.h"
#include "core/ui/messageservice.h"
#include "prefs/measure.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"
#include "ui/uiappsink.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

CTreeOpts builtInOptions()
{
    CTreeOpts o;
    o.SetDefaults(0);
    return o;
}

class OptsDialogsSink : public CTreeOptsDlgSink
{
public:
    void OnBackgroundChanged() override {}
    void RefreshDiagram(bool, bool) override { ++refreshes; }
    void OnPicturesChanged() override {}
    void RebuildDiagram(bool) override { ++rebuilds; }
    void OnSpouseOptionChanged(int, int) override {}
    void OnConnectorStyleChanged() override {}
    bool RebuildLayout(bool) override { return true; }
    CTreeOpts *GetDefaultOptions() override { return &defaults; }
    CTreeOpts defaults;
    int refreshes = 0, rebuilds = 0;
};

class OptsDialogsTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        m_target = builtInOptions();
        m_sink.defaults = builtInOptions();
        m_dpi = Prefs::dgmLogicalDpi;
        m_warn = Prefs::dgmLogicalDpiWarn;
        m_output = Prefs::outputLanguageId;
    }
    void TearDown() override
    {
        Prefs::dgmLogicalDpi = m_dpi;
        Prefs::dgmLogicalDpiWarn = m_warn;
        Prefs::outputLanguageId = m_output;
        DiagramFixture::TearDown();
    }
    std::unique_ptr<CTreeOptsDlg> Sheet(int start)
    {
        auto sheet = std::make_unique<CTreeOptsDlg>(QStringLiteral("Diagram Options"), &m_target, &m_sink, nullptr,
                                                    start, false, nullptr, false, false, false, false);
        sheet->ShowPage(start);
        return sheet;
    }
    // Accepts a dialog as its OK button would; true when it closed.
    static bool pressOk(QDialog *dlg)
    {
        dlg->setResult(QDialog::Rejected);
        dlg->accept();
        return dlg->result() == QDialog::Accepted;
    }
    template <class T> static T *child(QWidget *w, int id) { return w->findChild<T *>(QString::number(id)); }

    CTreeOpts m_target;
    OptsDialogsSink m_sink;
    int m_dpi = 300;
    bool m_warn = true;
    QString m_output;
};

} // namespace

// ---------------------------------------------------------------------------
// Duplicate Options

// Clearing "Link duplicates" disables everything that depends on it, while
// the link check, "Hide duplicated...", "Set All..." and "Restore Defaults"
// stay usable; family and hook controls follow their own checks.
TEST_F(OptsDialogsTest, DupOptionsEnablingFollowsTheLinkChecks)
{
    CDupOptsDlg dlg;
    dlg.opts = builtInOptions();
    dlg.Exchange(false);
    dlg.UpdateEnabling();
    auto enabled = [&](int id) { return child<QWidget>(&dlg, id)->isEnabled(); };
    EXPECT_TRUE(enabled(CDupOptsDlg::kEditLine));
    EXPECT_TRUE(enabled(CDupOptsDlg::kHookWidth));

    child<QCheckBox>(&dlg, CDupOptsDlg::kShowLinks)->click();
    for (int id : {CDupOptsDlg::kFamLinks, CDupOptsDlg::kIncRems, CDupOptsDlg::kIncProxies, CDupOptsDlg::kRibbons,
                   CDupOptsDlg::kColours, CDupOptsDlg::kLineWidth, CDupOptsDlg::kIndLinkWidth, CDupOptsDlg::kIndCurve,
                   CDupOptsDlg::kIndCols, CDupOptsDlg::kHooks, CDupOptsDlg::kFamLinkWidth, CDupOptsDlg::kOvalDepth,
                   CDupOptsDlg::kHookWidth, CDupOptsDlg::kHookCurve, CDupOptsDlg::kEditLine, CDupOptsDlg::kEditFill})
        EXPECT_FALSE(enabled(id)) << id;
    for (int id : {CDupOptsDlg::kAutoClose, CDupOptsDlg::kShowLinks, CDupOptsDlg::kSetAll, CDupOptsDlg::kRestore})
        EXPECT_TRUE(enabled(id)) << id;

    // Links on, family links off: the family and hook controls stay off.
    child<QCheckBox>(&dlg, CDupOptsDlg::kShowLinks)->click();
    child<QCheckBox>(&dlg, CDupOptsDlg::kFamLinks)->click();
    EXPECT_TRUE(enabled(CDupOptsDlg::kIndCurve));
    EXPECT_FALSE(enabled(CDupOptsDlg::kFamCurve));
    EXPECT_FALSE(enabled(CDupOptsDlg::kHookCurve));
}

// Out-of-range values are clamped as they are stored: curves 0-100, colour
// counts 1-8, lengths never negative.
TEST_F(OptsDialogsTest, DupOptionsClampTheirValues)
{
    CDupOptsDlg dlg;
    dlg.opts = builtInOptions();
    dlg.opts.dupFamCurve = 150;
    dlg.opts.dupIndCols = 0;
    dlg.opts.dupHookCurve = -5;
    dlg.Exchange(false);
    child<QLineEdit>(&dlg, CDupOptsDlg::kFamLinkWidth)->setText(QStringLiteral("-0.5"));
    ASSERT_TRUE(pressOk(&dlg));
    EXPECT_EQ(dlg.opts.dupFamCurve, 100);
    EXPECT_EQ(dlg.opts.dupIndCols, 1);
    EXPECT_EQ(dlg.opts.dupHookCurve, 0);
    EXPECT_EQ(dlg.opts.dupFamLinkWidth, 0);
}

// "Set All...": Dark keeps the default lines and lifts each fill to at least
// half lightness; Medium and Light darken or cap the line from the default
// fill, and the pale yellow fill gets the dark yellow line; Default restores.
TEST_F(OptsDialogsTest, DupOptionsSetAllSchemes)
{
    const CTreeOpts defaults = builtInOptions();
    CDupOptsDlg dlg;
    dlg.opts = defaults;
    dlg.opts.dupIndLine.fill(qRgb(1, 2, 3));
    dlg.SetAll(CDupOptsDlg::kDark);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(dlg.opts.dupIndLine[i], defaults.dupIndLine[i]);
        EXPECT_EQ(dlg.opts.dupIndFill[i], CDupOptsDlg::Lighten(defaults.dupIndLine[i]));
        EXPECT_GE(CHslColour(TreeOptsToColorRef(dlg.opts.dupIndFill[i])).lightness, 0.49);
        EXPECT_EQ(dlg.opts.dupFamFill[i], CDupOptsDlg::Lighten(defaults.dupFamLine[i]));
    }
    dlg.SetAll(CDupOptsDlg::kMedium);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(dlg.opts.dupIndFill[i], defaults.dupIndFill[i]);
        EXPECT_EQ(dlg.opts.dupIndLine[i], CDupOptsDlg::Darken(defaults.dupIndFill[i]));
    }
    dlg.SetAll(CDupOptsDlg::kDefault);
    EXPECT_EQ(dlg.opts.dupIndLine, defaults.dupIndLine);
    EXPECT_EQ(dlg.opts.dupFamFill, defaults.dupFamFill);

    const QRgb pale = qRgb(255, 255, 234);
    EXPECT_EQ(CDupOptsDlg::Darken(pale), qRgb(217, 217, 0));
    EXPECT_EQ(CDupOptsDlg::Cap(pale), qRgb(217, 217, 0));
    // Cap leaves a colour at or below three-quarter lightness alone; Lighten
    // leaves one at or above half.
    EXPECT_EQ(CDupOptsDlg::Cap(qRgb(200, 0, 0)), qRgb(200, 0, 0));
    EXPECT_EQ(CDupOptsDlg::Lighten(qRgb(255, 255, 255)), qRgb(255, 255, 255));
    EXPECT_LT(CHslColour(TreeOptsToColorRef(CDupOptsDlg::Cap(qRgb(250, 250, 250)))).lightness, 0.76);
}

// The General page hands the dialog a copy: Cancel leaves the working copy
// untouched (even after Restore Defaults), OK takes the copy back.
TEST_F(OptsDialogsTest, DupOptionsCopyComesBackOnlyOnOk)
{
    m_target.dupIndCurve = 250;   // out of range: OK stores it clamped
    m_target.dupsRibbons = true;
    auto sheet = Sheet(CTreeOptsDlg::kPageMain);
    auto *button = child<QPushButton>(sheet->MainPage(), 2217);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    {
        CUtDialogScript script({QStringLiteral("cancel")});
        button->click();
    }
    EXPECT_EQ(sheet->Working().dupIndCurve, 250);
    EXPECT_TRUE(sheet->Working().dupsRibbons);
    {
        CUtDialogScript script({QStringLiteral("ok")});
        button->click();
    }
    EXPECT_EQ(sheet->Working().dupIndCurve, 100);
    EXPECT_TRUE(sheet->MainPage()->IsModified());
    // Without "Check for duplicates" the button is off.
    child<QCheckBox>(sheet->MainPage(), 1171)->setChecked(false);
    EXPECT_FALSE(button->isEnabled());
}

// The hand shows over the "Line" and "Fill" swatches only: not over the
// link's name, nor beside a swatch, and it goes when the mouse leaves.
TEST_F(OptsDialogsTest, DupOptionsHandOverTheSwatches)
{
    CDupOptsDlg dlg;
    dlg.opts = builtInOptions();
    dlg.Exchange(false);
    dlg.show();
    QTreeWidget *box = dlg.Colours();
    QWidget *viewport = box->viewport();
    auto shapeAt = [&](int column, int dx) {
        const QRect cell = box->visualRect(box->model()->index(2, column));
        const QPoint at(column == 0 ? cell.center().x() : cell.left() + dx, cell.center().y());
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        return viewport->cursor().shape();
    };
    const struct { int column, dx; Qt::CursorShape shape; } cases[] = {
        {1, 6, Qt::PointingHandCursor}, {0, 0, Qt::ArrowCursor}, {2, 20, Qt::PointingHandCursor},
        {2, box->iconSize().width() + 12, Qt::ArrowCursor}, {1, 30, Qt::PointingHandCursor}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column * 100 + c.dx);
        EXPECT_EQ(shapeAt(c.column, c.dx), c.shape);
    }
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport, &leave);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
}

// The colour box: a click on a swatch selects its row and edits that colour
// (line or fill); a click beside the swatch or on the link's name edits
// nothing.
TEST_F(OptsDialogsTest, DupOptionsSwatchClickEditsItsColour)
{
    CDupOptsDlg dlg;
    dlg.opts = builtInOptions();
    dlg.Exchange(false);
    dlg.UpdateEnabling();
    dlg.show();
    QTreeWidget *box = dlg.Colours();
    QWidget *viewport = box->viewport();
    auto click = [&](int row, int column, int dx) {
        const QRect cell = box->visualRect(box->model()->index(row, column));
        const QPoint at(cell.left() + dx, cell.center().y());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &e);
        }
    };
    const QRgb line3 = dlg.opts.dupIndLine[3], fill3 = dlg.opts.dupIndFill[3];
    {
        CUtDialogScript script({QStringLiteral("1,2,3")});
        click(3, 2, 6);   // the fill swatch of "Ind. 4"
        EXPECT_EQ(box->currentItem(), box->topLevelItem(3));
        EXPECT_EQ(script.Starts().size(), 1);
    }
    EXPECT_EQ(dlg.opts.dupIndFill[3], qRgb(1, 2, 3));
    EXPECT_EQ(dlg.opts.dupIndLine[3], line3);
    {
        CUtDialogScript script({QStringLiteral("4,5,6")});
        click(11, 1, 6);   // the line swatch of "Fam. 4"
    }
    EXPECT_EQ(dlg.opts.dupFamLine[3], qRgb(4, 5, 6));
    {
        CUtDialogScript script({QStringLiteral("7,8,9"), QStringLiteral("7,8,9")});
        click(5, 0, 10);                                // the link's name
        click(5, 2, box->iconSize().width() + 14);      // beside the swatch
        EXPECT_TRUE(script.Starts().isEmpty());
    }
    EXPECT_NE(dlg.opts.dupIndFill[5], qRgb(7, 8, 9));
    EXPECT_NE(fill3, qRgb(1, 2, 3));
}

// ---------------------------------------------------------------------------
// Background Picture

// OK needs a loaded picture: a path whose file is gone, or a file that is no
// picture, keeps the dialog open; a real picture closes it with the layout
// and the fade, clamped to 0-100.
TEST_F(OptsDialogsTest, BackgroundPictureRefusalsAndFade)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("paper.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(png));
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }

    CBackgroundPicDlg dlg;
    dlg.path = dir.filePath(QStringLiteral("deleted.png"));
    dlg.Show();
    EXPECT_TRUE(dlg.Picture().isNull());
    {
        CUtMessageScript messages({kIdOk});
        EXPECT_FALSE(pressOk(&dlg));
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().front(), QStringLiteral("Please choose a picture"));
    }
    // Browsing to a file that does not load keeps the old path and picture.
    {
        CUtDialogScript files({text});
        CUtMessageScript messages({kIdOk});
        dlg.Browse();
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().front(), QStringLiteral("Image failed to load"));
    }
    EXPECT_EQ(dlg.path, dir.filePath(QStringLiteral("deleted.png")));
    {
        CUtDialogScript files({png});
        dlg.Browse();
    }
    EXPECT_EQ(dlg.path, png);
    EXPECT_FALSE(dlg.Picture().isNull());

    const struct { const char *typed; const char *shown; int fade; } fades[] = {
        {"150", "100%", 100}, {"-20", "0%", 0}, {"35%", "35%", 35}, {"abc", "0%", 0}, {"42.5%", "42%", 42}};
    auto *fade = child<QComboBox>(&dlg, CBackgroundPicDlg::kFade);
    for (const auto &f : fades) {
        fade->setEditText(QString::fromLatin1(f.typed));
        dlg.NormaliseFade();
        EXPECT_EQ(fade->currentText(), QString::fromLatin1(f.shown)) << f.typed;
        EXPECT_EQ(dlg.fade, f.fade) << f.typed;
    }
    fade->setEditText(QStringLiteral("150"));
    child<QComboBox>(&dlg, CBackgroundPicDlg::kLayout)->setCurrentIndex(2);
    CUtMessageScript none;
    EXPECT_TRUE(pressOk(&dlg));
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(dlg.fade, 100);
    EXPECT_EQ(dlg.layout, 2);
}

// Choosing "Picture..." on the General page: Cancel puts the list back and
// keeps the options; OK stores path, layout and fade in the working copy.
TEST_F(OptsDialogsTest, BackgroundPictureFromTheGeneralPage)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("paper.png"));
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(png));
    m_target.background = 2;
    m_target.bkgPicPath = png;
    m_target.bkgPicTransparency = 70;
    auto sheet = Sheet(CTreeOptsDlg::kPageMain);
    auto *combo = child<QComboBox>(sheet->MainPage(), 1200);
    ASSERT_NE(combo, nullptr);
    {
        CUtDialogScript script({QStringLiteral("cancel")});
        combo->setCurrentIndex(4);
        emit combo->activated(4);
    }
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(sheet->Working().background, 2);
    // The colours of the restored background can be chosen again.
    EXPECT_TRUE(child<QWidget>(sheet->MainPage(), 2139)->isEnabled());
    {
        CUtDialogScript script({QStringLiteral("ok")});
        combo->setCurrentIndex(4);
        emit combo->activated(4);
    }
    EXPECT_EQ(combo->currentIndex(), 4);
    EXPECT_EQ(sheet->Working().background, 4);
    EXPECT_EQ(sheet->Working().bkgPicPath, png);
    EXPECT_EQ(sheet->Working().bkgPicTransparency, 70);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(m_target.background, 4);
}

// ---------------------------------------------------------------------------
// Advanced Diagram Features

TEST_F(OptsDialogsTest, GranularityOpensOnItsPreset)
{
    const struct { int granularity; int entry; bool warnShown; bool customShown; } cases[] = {
        {300, 1, false, false}, {600, 0, true, false}, {24, 4, true, false}, {150, 5, true, true}};
    for (const auto &c : cases) {
        CAdvancedFeaturesDlg dlg(nullptr);
        dlg.granularity = c.granularity;
        dlg.Show();
        EXPECT_EQ(child<QComboBox>(&dlg, CAdvancedFeaturesDlg::kPreset)->currentIndex(), c.entry) << c.granularity;
        EXPECT_EQ(!child<QWidget>(&dlg, CAdvancedFeaturesDlg::kWarn)->isHidden(), c.warnShown) << c.granularity;
        EXPECT_EQ(!child<QWidget>(&dlg, CAdvancedFeaturesDlg::kCustom)->isHidden(), c.customShown) << c.granularity;
        EXPECT_EQ(child<QLineEdit>(&dlg, CAdvancedFeaturesDlg::kCustom)->text(), QString::number(c.granularity));
        // Without a diagram there is no limit test.
        EXPECT_TRUE(child<QWidget>(&dlg, CAdvancedFeaturesDlg::kLimitTest)->isHidden());
    }
}

// Custom values outside 10-3000 (an empty field reads as 0) are refused with
// the message; the bounds are taken. 300 always keeps the warning.
TEST_F(OptsDialogsTest, GranularityOkRefusals)
{
    const QString invalid = QStringLiteral("Invalid value.  Please enter a number less than or equal to 3000.");
    const struct { const char *text; bool accepted; const QString message; } cases[] = {
        {"5", false, invalid},   {"3001", false, invalid}, {"", false, invalid},
        {"-4", false, QStringLiteral("Please enter a value.")},  {"10", true, QString()}, {"3000", true, QString()},
        {" 300 ", true, QString()}};
    for (const auto &c : cases) {
        CAdvancedFeaturesDlg dlg(nullptr);
        dlg.granularity = 150;
        dlg.warn = true;
        dlg.Show();
        child<QLineEdit>(&dlg, CAdvancedFeaturesDlg::kCustom)->setText(QString::fromLatin1(c.text));
        CUtMessageScript messages({kIdOk});
        EXPECT_EQ(pressOk(&dlg), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(messages.Count(), 0) << c.text;
            EXPECT_EQ(dlg.granularity, QString::fromLatin1(c.text).trimmed().toInt());
        } else {
            ASSERT_EQ(messages.Count(), 1) << c.text;
            EXPECT_EQ(messages.Texts().front(), c.message);
            EXPECT_EQ(dlg.granularity, 150);
        }
    }
    // Low detail without the warning asks; No keeps the dialog open, Yes closes.
    CAdvancedFeaturesDlg dlg(nullptr);
    dlg.Show();
    child<QComboBox>(&dlg, CAdvancedFeaturesDlg::kPreset)->setCurrentIndex(3);
    child<QCheckBox>(&dlg, CAdvancedFeaturesDlg::kWarn)->setChecked(false);
    {
        CUtMessageScript messages({kIdNo});
        EXPECT_FALSE(pressOk(&dlg));
        EXPECT_EQ(messages.Count(), 1);
    }
    {
        CUtMessageScript messages({kIdYes});
        EXPECT_TRUE(pressOk(&dlg));
    }
    EXPECT_EQ(dlg.granularity, 48);
    EXPECT_FALSE(dlg.warn);
    // High detail keeps the warning even when its box was cleared.
    child<QComboBox>(&dlg, CAdvancedFeaturesDlg::kPreset)->setCurrentIndex(1);
    CUtMessageScript none;
    EXPECT_TRUE(pressOk(&dlg));
    EXPECT_EQ(none.Count(), 0);
    EXPECT_TRUE(dlg.warn);
}

TEST_F(OptsDialogsTest, GranularityLimitTestMessages)
{
    const struct { int l, t, r, b; int kind; } cases[] = {
        {0, 32767, 32767, -32768, 373},        {-32768, 100, 100, -100, 373},
        {0, 40000, 100, 0, 358},               {40000, 10, 40010, 0, 358},
        {-40000, 100, 40000, 0, 372},          {0, 70000, 100, 0, 372}};
    for (const auto &c : cases) {
        const QString text = CAdvancedFeaturesDlg::LimitTestMessage(c.l, c.t, c.r, c.b);
        const bool inside = text.contains(QStringLiteral("does not exceed"));
        const bool movable = text.contains(QStringLiteral("repositioning"));
        EXPECT_EQ(c.kind == 373, inside) << c.l << "," << c.t;
        EXPECT_EQ(c.kind == 358, movable) << c.l << "," << c.t;
        EXPECT_EQ(c.kind == 372, !inside && !movable) << c.l << "," << c.t;
    }
}

// The Dimensions page keeps a confirmed granularity pending: the sheet then
// rebuilds, and applying stores it in the preferences.
TEST_F(OptsDialogsTest, GranularityPendingOnTheDimensionsPage)
{
    Prefs::dgmLogicalDpi = 150;
    Prefs::dgmLogicalDpiWarn = true;
    auto sheet = Sheet(CTreeOptsDlg::kPageDim);
    CTreePageDim *page = sheet->DimPage();
    EXPECT_FALSE(page->NeedsRebuild());
    {
        CUtDialogScript script({QStringLiteral("cancel")});
        page->OnAdvanced();
    }
    EXPECT_EQ(page->PendingGranularity(), -1);
    {
        CUtDialogScript script({QStringLiteral("ok")});
        page->OnAdvanced();
    }
    EXPECT_EQ(page->PendingGranularity(), 150);
    EXPECT_TRUE(page->NeedsRebuild());
    Prefs::dgmLogicalDpi = 300;
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(Prefs::dgmLogicalDpi, 150);
    EXPECT_EQ(page->PendingGranularity(), -1);
}

// ---------------------------------------------------------------------------
// Condition editors

TEST_F(OptsDialogsTest, BoxTypeConditionNeedsATypeAndHidesChoicesWhenEditing)
{
    CCondBoxEditDlg dlg;
    dlg.editing = true;
    dlg.Show();
    for (int id : {CCondBoxEditDlg::kFillColours, CCondBoxEditDlg::kLineColours, CCondBoxEditDlg::kProxyDefaults})
        EXPECT_TRUE(child<QWidget>(&dlg, id)->isHidden());
    for (int id : CCondBoxEditDlg::TypeIds())
        child<QCheckBox>(&dlg, id)->setChecked(false);
    {
        CUtMessageScript messages({kIdOk});
        EXPECT_FALSE(pressOk(&dlg));
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().front(), QStringLiteral("No box types are selected."));
    }
    child<QCheckBox>(&dlg, 2110)->setChecked(true);   // Proxy-spouse
    EXPECT_TRUE(pressOk(&dlg));
    EXPECT_EQ(dlg.types, (std::array<bool, 7>{{false, false, false, false, false, false, true}}));
}

TEST_F(OptsDialogsTest, GenerationConditionKeepsItsCount)
{
    CCondGenEditDlg dlg;
    dlg.generations = 10;
    dlg.editing = true;
    dlg.Show();
    auto *count = child<QComboBox>(&dlg, CCondGenEditDlg::kCount);
    EXPECT_EQ(count->currentIndex(), count->count() - 1);
    EXPECT_TRUE(child<QWidget>(&dlg, CCondGenEditDlg::kFillColours)->isHidden());
    EXPECT_TRUE(pressOk(&dlg));
    EXPECT_EQ(dlg.generations, 10);
    count->setCurrentIndex(0);
    EXPECT_TRUE(pressOk(&dlg));
    EXPECT_EQ(dlg.generations, 2);
}

// The Boxes page adds and edits box-type and generation conditions through
// the editors; Cancel changes nothing.
TEST_F(OptsDialogsTest, BoxesPageConditionsThroughTheEditors)
{
    // Start without conditions of either kind (one of a kind is allowed).
    for (int kind : {int(kCondBox), int(kCondGen)})
        m_target.RemoveConditionSet(m_target.FindConditionSet(kind));
    auto sheet = Sheet(CTreeOptsDlg::kPageBox);
    CTreePageBox *page = sheet->BoxPage();
    auto &sets = sheet->Working().featureRules.sets;
    const size_t before = sets.size();
    page->runDialog = [](QDialog *) { return false; };
    page->AddCondition(kCondBox);
    page->AddCondition(kCondGen);
    EXPECT_EQ(sets.size(), before);

    // A box-type condition without Proxy: the page stores the dialog's flags.
    page->runDialog = [](QDialog *dlg) {
        dlg->findChild<QCheckBox *>(QStringLiteral("1172"))->setChecked(false);
        return pressOk(dlg);
    };
    page->AddCondition(kCondBox);
    ASSERT_EQ(sets.size(), before + 1);
    ASSERT_EQ(sets.front()->Type(), kCondBox);
    auto *box = static_cast<CTO_CondSetBox *>(sets.front().get());
    EXPECT_EQ(box->typeEnabled, (std::array<bool, 7>{{true, true, true, true, true, false, false}}));

    // Editing it: unchecking every type is refused, the condition unchanged.
    page->SelectRow(0);
    page->runDialog = [](QDialog *dlg) {
        for (int id : CCondBoxEditDlg::TypeIds())
            dlg->findChild<QCheckBox *>(QString::number(id))->setChecked(false);
        CUtMessageScript messages({kIdOk});
        return pressOk(dlg);
    };
    page->OnEditCondition();
    EXPECT_EQ(box->typeEnabled, (std::array<bool, 7>{{true, true, true, true, true, false, false}}));

    // A generation condition of 4.
    page->runDialog = [](QDialog *dlg) {
        dlg->findChild<QComboBox *>(QStringLiteral("2110"))->setCurrentIndex(2);
        return pressOk(dlg);
    };
    page->AddCondition(kCondGen);
    ASSERT_EQ(sets.front()->Type(), kCondGen);
    EXPECT_EQ(static_cast<CTO_CondSetGen *>(sets.front().get())->GetCount(), 4);
    EXPECT_TRUE(page->IsModified());
}

// An expression condition: the page opens "Enter Expression" with the
// individuals' mask (so "Insert Data Ref" offers individual references) and
// the condition's text when editing; the trimmed text is stored, Cancel
// changes nothing.
TEST_F(OptsDialogsTest, BoxesPageExpressionConditionsThroughTheDialog)
{
    auto sheet = Sheet(CTreeOptsDlg::kPageBox);
    CTreePageBox *page = sheet->BoxPage();
    auto &sets = sheet->Working().featureRules.sets;
    const size_t before = sets.size();
    struct Seen { quint32 mask = 0; QString shown; } seen;
    QString typed;
    bool ok = true;
    page->runDialog = [&](QDialog *d) {
        auto *dlg = qobject_cast<CExprDlg *>(d);
        if (!dlg)
            return false;
        dlg->Load();
        seen = {dlg->recordKindMask, dlg->ExpressionEdit()->text()};
        dlg->ExpressionEdit()->setText(typed);
        return ok && pressOk(dlg);
    };
    typed = QStringLiteral("  %INDI.OCCU%  ");
    ok = false;   // Cancel
    page->AddCondition(kCondExpr);
    EXPECT_EQ(sets.size(), before);
    EXPECT_EQ(seen.mask, 1u);
    ok = true;
    page->AddCondition(kCondExpr);
    ASSERT_EQ(sets.size(), before + 1);
    ASSERT_EQ(sets.front()->Type(), kCondExpr);
    auto *expr = static_cast<CTO_CondSetExpr *>(sets.front().get());
    // The condition keeps the reference's own text (no percent signs).
    EXPECT_EQ(expr->ExpressionText(), QStringLiteral("INDI.OCCU"));
    EXPECT_TRUE(page->IsModified());

    // Editing shows the stored text with the same mask and stores the new one.
    page->SelectRow(0);
    seen = {};
    typed = QStringLiteral("%INDI.BIRT%");
    page->OnEditCondition();
    EXPECT_EQ(seen.mask, 1u);
    EXPECT_EQ(seen.shown, QStringLiteral("INDI.OCCU"));
    EXPECT_EQ(expr->ExpressionText(), QStringLiteral("INDI.BIRT"));
}

// "Edit Features..." edits a copy of the selected tab's feature set: Cancel
// keeps the set, OK takes the copy back.
TEST_F(OptsDialogsTest, BoxesPageEditsFeaturesOnACopy)
{
    auto sheet = Sheet(CTreeOptsDlg::kPageBox);
    CTreePageBox *page = sheet->BoxPage();
    page->SelectRow(int(sheet->Working().featureRules.sets.size()) - 1);   // the default set
    auto *def = static_cast<CTO_CondSetDef *>(sheet->Working().featureRules.sets.back().get());
    ASSERT_EQ(def->Type(), kCondDefault);
    EXPECT_TRUE(child<QWidget>(page, 2111)->isEnabled());
    const bool textBefore = def->features.enabled[kFeatTextColour];
    auto toggleText = [](QDialog *d) {
        auto *dlg = static_cast<CBoxFeaturesDlg *>(d);
        dlg->Prepare();
        dlg->GroupCheck(kFeatTextColour)->click();
        return true;
    };
    page->runDialog = [&](QDialog *d) {
        toggleText(d);
        return false;   // Cancel
    };
    page->OnEditFeatures();
    EXPECT_EQ(def->features.enabled[kFeatTextColour], textBefore);
    EXPECT_FALSE(page->IsModified());
    page->runDialog = [&](QDialog *d) { return toggleText(d) && pressOk(d); };
    page->OnEditFeatures();
    EXPECT_EQ(def->features.enabled[kFeatTextColour], !textBefore);
    EXPECT_TRUE(page->IsModified());
}

// "<< Add Condition" > Record Flag: the chosen flag joins the record-flag
// condition (made when there is none) and its features open at once; a flag
// the condition already has is refused.
TEST_F(OptsDialogsTest, BoxesPageAddsRecordFlagConditions)
{
    auto sheet = Sheet(CTreeOptsDlg::kPageBox);
    CTreePageBox *page = sheet->BoxPage();
    ASSERT_EQ(sheet->Working().FindConditionSet(kCondFlag), nullptr);
    QStringList opened;
    QString flag = QStringLiteral("Gamma");
    QStringList refusals;
    page->runDialog = [&](QDialog *d) {
        opened << d->objectName();
        if (auto *select = qobject_cast<CFlagSelectDlg *>(d)) {
            select->findChild<QComboBox *>(QStringLiteral("1842"))->setEditText(flag);
            CUtMessageScript messages({kIdOk});
            const bool ok = pressOk(d);
            refusals << messages.Texts();
            return ok;
        }
        return false;   // the box features dialog: Cancel
    };
    page->AddCondition(kCondFlag);
    auto *flags = static_cast<CTO_CondSetFlg *>(sheet->Working().FindConditionSet(kCondFlag));
    ASSERT_NE(flags, nullptr);
    ASSERT_EQ(flags->flags.size(), 1u);
    EXPECT_EQ(flags->flags[0]->flagName, QStringLiteral("Gamma"));
    // The features of the new flag open at once.
    EXPECT_EQ(opened, QStringList({QStringLiteral("479"), QStringLiteral("476")}));
    // The same flag again: refused, nothing added.
    opened.clear();
    page->AddCondition(kCondFlag);
    EXPECT_EQ(refusals.value(0), QStringLiteral("You already have a condition for this flag.  Please choose "
                                                "another flag."));
    EXPECT_EQ(flags->flags.size(), 1u);
    // Another flag joins the same condition.
    flag = QStringLiteral("Delta");
    page->AddCondition(kCondFlag);
    EXPECT_EQ(flags->flags.size(), 2u);
    EXPECT_EQ(sheet->Working().FindConditionSet(kCondFlag), flags);
}

// The record-flag editor: arrows disabled at the ends, Move Up reorders the
// condition, deleting the last flag empties it and the page then removes it.
TEST_F(OptsDialogsTest, RecordFlagConditionEditor)
{
    CTO_CondSetFlg flags;
    flags.AddFlag(QStringLiteral("Alpha"));
    flags.AddFlag(QStringLiteral("Beta"));
    {
        CCondFlgEditDlg dlg(&flags);
        auto *up = child<QToolButton>(&dlg, CCondFlgEditDlg::kUp);
        auto *down = child<QToolButton>(&dlg, CCondFlgEditDlg::kDown);
        dlg.List()->setCurrentRow(0);
        EXPECT_FALSE(up->isEnabled());
        EXPECT_TRUE(down->isEnabled());
        dlg.List()->setCurrentRow(1);
        EXPECT_TRUE(up->isEnabled());
        EXPECT_FALSE(down->isEnabled());
        dlg.Move(true);
        EXPECT_TRUE(dlg.changed);
        ASSERT_EQ(flags.flags.size(), 2u);
        EXPECT_EQ(flags.flags[0]->flagName, QStringLiteral("Beta"));
        EXPECT_EQ(dlg.List()->currentRow(), 0);
        CUtMessageScript messages({kIdOk});
        dlg.DeleteSelected();
        EXPECT_EQ(messages.Texts().value(0), QStringLiteral("Condition will be deleted"));
        ASSERT_EQ(flags.flags.size(), 1u);
        EXPECT_EQ(flags.flags[0]->flagName, QStringLiteral("Alpha"));
    }

    // From the Boxes page: the dialog deletes every flag; the set goes with
    // the last one.
    auto *targetFlags = static_cast<CTO_CondSetFlg *>(m_target.AddConditionSet(kCondFlag));
    ASSERT_NE(targetFlags, nullptr);
    targetFlags->AddFlag(QStringLiteral("Gamma"));
    targetFlags->AddFlag(QStringLiteral("Delta"));
    auto sheet = Sheet(CTreeOptsDlg::kPageBox);
    CTreePageBox *page = sheet->BoxPage();
    CTO_CondSet *set = sheet->Working().FindConditionSet(kCondFlag);
    ASSERT_NE(set, nullptr);
    const size_t count = sheet->Working().featureRules.sets.size();
    page->SelectRow(sheet->Working().IndexOfConditionSet(set));
    page->runDialog = [](QDialog *dlg) {
        auto *flagDlg = static_cast<CCondFlgEditDlg *>(dlg);
        CUtMessageScript messages;
        while (flagDlg->List()->count() > 0) {
            flagDlg->List()->setCurrentRow(0);
            flagDlg->DeleteSelected();
        }
        return false;   // Close
    };
    page->DeleteCondition();
    EXPECT_EQ(sheet->Working().featureRules.sets.size(), count - 1);
    EXPECT_EQ(sheet->Working().FindConditionSet(kCondFlag), nullptr);
    EXPECT_TRUE(page->IsModified());
}

// ---------------------------------------------------------------------------
// Language page

TEST_F(OptsDialogsTest, LanguagePageStoresTheChoice)
{
    Prefs::outputLanguageId.clear();
    m_target.languageId = QStringLiteral("xyz");   // no installed pack has it
    auto sheet = Sheet(CTreeOptsDlg::kPageLanguage);
    CTreePageLanguage *page = sheet->LanguagePage();
    ASSERT_NE(page, nullptr);
    const QList<CQkLangHeader> packs = {{QStringLiteral("DEU"), QStringLiteral("Deutsch"), QStringLiteral("German"), QString()},
                                        {QStringLiteral("ENG"), QStringLiteral("English"), QStringLiteral("English"), QString()}};
    page->SetLanguages(packs, QStringLiteral("ENG"));
    auto *combo = child<QComboBox>(page, CTreePageLanguage::kLanguage);
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Default (untranslated)"));
    EXPECT_EQ(combo->currentIndex(), -1);
    // Saved without a choice: the default language.
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(m_target.languageId, QString());

    auto visible = [&](int id) { return !child<QWidget>(page, id)->isHidden(); };
    const struct { int entry; QString stored; bool link, mark; } cases[] = {
        {1, QStringLiteral("0"), false, false},     // untranslated
        {2, QStringLiteral("DEU"), true, true},     // a pack other than the project's language
        {3, QStringLiteral("ENG"), true, false},    // the project's own language
        {0, QString(), false, false}};              // default, no preference
    for (const auto &c : cases) {
        combo->setCurrentIndex(c.entry);
        EXPECT_EQ(visible(CTreePageLanguage::kLink), c.link) << c.entry;
        EXPECT_EQ(visible(CTreePageLanguage::kMark), c.mark) << c.entry;
        ASSERT_TRUE(sheet->Apply());
        EXPECT_EQ(m_target.languageId, c.stored) << c.entry;
    }
    // The sample shows while the mark is shown and ticked; the flag is stored.
    combo->setCurrentIndex(2);
    child<QCheckBox>(page, CTreePageLanguage::kMark)->setChecked(true);
    EXPECT_TRUE(visible(CTreePageLanguage::kSample));
    ASSERT_TRUE(sheet->Apply());
    EXPECT_TRUE(m_target.markUntransNotesEtc);
    EXPECT_GT(m_sink.refreshes, 0);
    // A stored code finds its pack without regard to case.
    m_target.languageId = QStringLiteral("deu");
    auto again = Sheet(CTreeOptsDlg::kPageLanguage);
    again->LanguagePage()->SetLanguages(packs, QStringLiteral("ENG"));
    EXPECT_EQ(child<QComboBox>(again->LanguagePage(), CTreePageLanguage::kLanguage)->currentIndex(), 2);
    // Restore Defaults: the default language, no marking.
    again->LanguagePage()->RestoreDefaults();
    ASSERT_TRUE(again->Apply());
    EXPECT_EQ(m_target.languageId, QString());
    EXPECT_EQ(m_target.markUntransNotesEtc, builtInOptions().markUntransNotesEtc);
}

// Pictures of every page of the sheet and of each dialog, for a person to
// look at (run with LINDOREL_SHOTS set to a folder, under a real display).
TEST_F(OptsDialogsTest, Pictures)
{
    const QString folder = qEnvironmentVariable("LINDOREL_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "LINDOREL_SHOTS not set";
    const DiagramTest::SourceImages images;
    auto shot = [&](QWidget *w, const QString &name) {
        w->show();
        QApplication::processEvents();
        w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
        w->hide();
    };
    {
        auto sheet = Sheet(CTreeOptsDlg::kPageMain);
        sheet->resize(sheet->sizeHint());
        for (int i = 0; i < sheet->Tabs()->count(); ++i) {
            sheet->Tabs()->setCurrentIndex(i);
            shot(sheet.get(), QStringLiteral("sheet-%1-%2").arg(i).arg(sheet->Tabs()->tabText(i)));

        }
    }
    {
        CDupOptsDlg dlg;
        dlg.opts = builtInOptions();
        dlg.Exchange(false);
        dlg.UpdateEnabling();
        shot(&dlg, QStringLiteral("dupopts"));
    }
    {
        QTemporaryDir dir;
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString png = dir.filePath(QStringLiteral("p.png"));
        image.save(png);
        CBackgroundPicDlg dlg;
        dlg.path = png;
        dlg.Show();
        shot(&dlg, QStringLiteral("bkgpic"));
        CBackgroundPicDlg empty;
        empty.Show();
        shot(&empty, QStringLiteral("bkgpic-empty"));
    }
    {
        CAdvancedFeaturesDlg dlg(nullptr);
        dlg.granularity = 150;
        dlg.Show();
        shot(&dlg, QStringLiteral("advanced"));
    }
    {
        CCondBoxEditDlg box;
        box.Show();
        shot(&box, QStringLiteral("condbox"));
        CCondGenEditDlg gen;
        gen.Show();
        shot(&gen, QStringLiteral("condgen"));
        CTO_CondSetFlg flags;
        flags.AddFlag(QStringLiteral("Alpha"));
        flags.AddFlag(QStringLiteral("Beta"));
        CCondFlgEditDlg flg(&flags);
        shot(&flg, QStringLiteral("condflg"));
    }
}
