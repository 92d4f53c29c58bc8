// Margin edit, font combo, image button, colour chooser, font dialog with
// colour swatch, dialog tool bar, floating-window icon and balloon tip.

#include "ui/buttonex.h"
#include "ui/cloudiconwnd.h"
#include "ui/dlgtoolbar.h"
#include "ui/editmulti.h"
#include "ui/fontcombo.h"
#include "ui/sglcolourdlg.h"
#include "ui/ttfontdialog.h"

#include "core/profile.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QSizeGrip>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {
struct FocusSink : CQkEditFocusSink
{
    int gained = 0, lost = 0;
    void OnEditFocusGained(CQkEditMulti *) override { ++gained; }
    void OnEditFocusLost(CQkEditMulti *) override { ++lost; }
};
} // namespace

// Escape inside the edit leaves its dialog open; Ctrl+A selects all; the
// owner hears focus changes; margins paint in the enabled or disabled colour.
TEST(CQkEditMulti_Dialog, EscapeCtrlAFocusAndMargins)
{
    FocusSink sink;
    QDialog dlg;
    auto *layout = new QVBoxLayout(&dlg);
    auto *edit = new CQkEditMulti(&dlg);
    auto *other = new QPushButton(QStringLiteral("x"), &dlg);
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->owner = &sink;
    edit->enabledColour = Rgb(255, 0, 0);
    edit->disabledColour = Rgb(0, 255, 0);
    edit->SetMargins(6, 8, 6, 8);
    edit->setPlainText(QStringLiteral("He was born in York."));
    dlg.resize(300, 200);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(sink.gained, 1);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("He was born in York."));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(sink.lost, 1);

    const QRect inner = edit->contentsRect();
    QImage img = edit->grab().toImage();
    EXPECT_EQ(img.pixelColor(inner.left() + 2, inner.center().y()), QColor(255, 0, 0));
    edit->setEnabled(false);
    img = edit->grab().toImage();
    EXPECT_EQ(img.pixelColor(inner.left() + 2, inner.center().y()), QColor(0, 255, 0));

    CQkEditMulti plain;
    EXPECT_EQ(plain.viewport()->geometry(), CQkEditMulti().viewport()->geometry());
}

namespace {
struct ComboSink : CUFontComboSink
{
    int drops = 0, closes = 0;
    void OnDropDown(CUFontCombo *) override { ++drops; }
    void OnCloseUp(CUFontCombo *) override { ++closes; }
};
} // namespace

TEST(CUFontCombo_Fill, AutomaticFirstNoVerticalFontsSinkHearsPopup)
{
    ComboSink sink;
    QWidget host;
    auto *combo = new CUFontCombo(&host);
    combo->Fill(&sink);
    ASSERT_GT(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Automatic"));
    EXPECT_EQ(combo->itemData(0).toInt(), 0);
    EXPECT_EQ(combo->currentIndex(), 0);
    for (int i = 1; i < combo->count(); ++i)
        EXPECT_FALSE(combo->itemText(i).startsWith(QLatin1Char('@')));
    host.show();
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(sink.drops, 1);
    EXPECT_EQ(sink.closes, 1);
    EXPECT_EQ(combo->SampleFont(combo->itemText(1)).pixelSize(), int(CUFontCombo::kSampleHeight));
}

TEST(CUButtonEx_Fit, LeftWhenTextAndImageDoNotFit)
{
    CUButtonEx b;
    b.resize(80, 24);
    b.SetIcon(QIcon(), false, 16, 16);
    b.SetTextFitted(QStringLiteral("OK"));
    EXPECT_FALSE(b.IsLeftAligned());
    b.SetTextFitted(QStringLiteral("A very long caption for a small button"));
    EXPECT_TRUE(b.IsLeftAligned());
    b.SetTextFitted(QString());
    EXPECT_TRUE(b.IsLeftAligned()); // an empty text counts as not fitting
    CUButtonEx strip;
    EXPECT_FALSE(strip.SetImageFromBitmap(QStringLiteral(":/missing.png"), 16, 16, 0));
}

// Cancel keeps the stored custom colours; OK writes all sixteen; an empty
// stored value keeps the chooser's own colour.
TEST(CQkSglColourDlg_Custom, CancelKeepsOkWrites)
{
    const UtAppProfile *app = UtTheAppProfile();
    const QString section = QStringLiteral("Custom Colours");
    UtWriteProfileString(app, QString(), section, QStringLiteral("Custom Colour 1"), QStringLiteral("10,20,30"));
    UtWriteProfileString(app, QString(), section, QStringLiteral("Custom Colour 2"), QString());
    QColorDialog::setCustomColor(1, QColor(1, 2, 3));
    ColorRef c = Rgb(200, 0, 0);
    {
        CUtDialogScript script({QString()});
        EXPECT_FALSE(CQkSglColourDlg::DoModal(nullptr, &c));
    }
    EXPECT_EQ(c, Rgb(200, 0, 0));
    EXPECT_EQ(QColorDialog::customColor(0), QColor(10, 20, 30));
    EXPECT_EQ(QColorDialog::customColor(1), QColor(1, 2, 3));
    EXPECT_TRUE(UtGetProfileString(app, QString(), section, QStringLiteral("Custom Colour 2"), QString()).isEmpty());
    {
        CUtDialogScript script({QStringLiteral("0,128,255")});
        EXPECT_TRUE(CQkSglColourDlg::DoModal(nullptr, &c));
    }
    EXPECT_EQ(c, Rgb(0, 128, 255));
    EXPECT_EQ(UtGetProfileString(app, QString(), section, QStringLiteral("Custom Colour 2"), QString()),
              QStringLiteral("1,2,3"));
}

TEST(CTTFontDialog_Swatch, ColourAndOverrideFlag)
{
    CTTFontDialog dlg(QFont(QStringLiteral("Sans"), 10));
    dlg.colour = Rgb(0, 0, 0);
    dlg.allowColourOverride = true;
    dlg.show();
    auto *override = dlg.findChild<QCheckBox *>(QStringLiteral("1042"));
    EXPECT_TRUE(override->isChecked());
    {
        CUtDialogScript script({QStringLiteral("255,0,0")});
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("4002")), Qt::LeftButton);
    }
    EXPECT_EQ(dlg.colour, Rgb(255, 0, 0));
    override->setChecked(false);
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.allowColourOverride);

    // Cancel leaves the caller's flag as it was.
    CTTFontDialog cancelled{QFont()};
    cancelled.allowColourOverride = true;
    cancelled.show();
    cancelled.findChild<QCheckBox *>(QStringLiteral("1042"))->setChecked(false);
    QTest::mouseClick(cancelled.findChild<QPushButton *>(QStringLiteral("2")), Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_TRUE(cancelled.allowColourOverride);

    CTTFontDialog hidden{QFont()};
    hidden.hideOverride = true;
    hidden.show();
    EXPECT_FALSE(hidden.findChild<QCheckBox *>(QStringLiteral("1042"))->isVisible());
    EXPECT_FALSE(hidden.findChild<QLabel *>(QStringLiteral("2341"))->isVisible());
    EXPECT_EQ(hidden.findChild<QLabel *>(QStringLiteral("1091"))->text(), QStringLiteral("Colour"));
}

// The family list is wide enough for usual family names: a long installed
// name shows whole, with no horizontal scroll bar, at any screen scale.
TEST(CTTFontDialog_Families, UsualNamesShowWhole)
{
    CTTFontDialog dlg(QFont(QStringLiteral("DejaVu Sans"), 10));
    dlg.show();
    QListView *families = dlg.FamilyList();
    ASSERT_NE(families, nullptr);
    ASSERT_GT(families->model()->rowCount(), 0);
    const QFontMetrics fm = families->fontMetrics();
    const int longName = fm.horizontalAdvance(QStringLiteral("Bitstream Vera Sans Mono Oblique"));
    bool allUsual = true;
    for (int row = 0; row < families->model()->rowCount(); ++row) {
        const QString name = families->model()->index(row, 0).data().toString();
        if (fm.horizontalAdvance(name) > longName) {
            allUsual = false;
            continue;
        }
        EXPECT_LE(fm.horizontalAdvance(name), families->viewport()->width()) << name.toStdString();
    }
    QApplication::processEvents();
    if (allUsual) {
        EXPECT_EQ(families->horizontalScrollBar()->maximum(), 0);
    }
}

// The chooser set in the dialog shows no size grip of its own (it stood in
// the middle of the dialog) and lists of several rows.
TEST(CTTFontDialog_Looks, NoInnerGripAndListsOfSeveralRows)
{
    CTTFontDialog dlg(QFont(QStringLiteral("Sans"), 10));
    dlg.show();
    QCoreApplication::processEvents();
    for (QSizeGrip *grip : dlg.findChildren<QSizeGrip *>())
        EXPECT_FALSE(grip->isVisible());
    const QList<QListView *> lists = dlg.findChildren<QListView *>();
    ASSERT_FALSE(lists.isEmpty());
    for (QListView *list : lists)
        EXPECT_GE(list->height(), list->fontMetrics().height() * 8);
}

TEST(CDlgToolBar_Fit, LastVisibleButtonCounts)
{
    QWidget host;
    auto *bar = new CDlgToolBar(&host);
    bar->AddButton(1, QIcon());
    bar->AddButton(2, QIcon());
    QAction *last = bar->AddButton(3, QIcon());
    host.show();
    bar->FitToButtons();
    const int all = bar->LastButtonRight();
    last->setVisible(false);
    bar->FitToButtons();
    EXPECT_LT(bar->LastButtonRight(), all);
}

TEST(CCloudIconWnd_Icon, ChosenByTitleHeight)
{
    struct Case { int h; int id; };
    const Case cases[] = {{22, 1098}, {10, 1098}, {23, 1099}, {30, 1099}, {31, 1100}, {46, 1100},
                          {47, 1101}, {62, 1101}, {63, 1102}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_EQ(CCloudIconWnd::IconIdForTitleHeight(c.h), c.id);
    }
    // Right edge one pixel right of the close button's left edge, centred.
    const QRect r = CCloudIconWnd::PlaceFor(QRect(100, 50, 400, 300), 24, QSize(16, 16), false);
    EXPECT_EQ(r, QRect(500 - 24 + 1 - 16, 54, 16, 16));
    const QRect room = CCloudIconWnd::PlaceFor(QRect(100, 50, 400, 300), 24, QSize(16, 16), true);
    EXPECT_EQ(room.left(), r.left() - 48);
}

TEST(CCloudIconWnd_Place, DeferredOnceAndClickExplains)
{
    QWidget owner;
    owner.setGeometry(100, 100, 300, 200);
    owner.show();
    CCloudIconWnd icon;
    ASSERT_TRUE(icon.Create(&owner, false));
    icon.Reposition(true);
    icon.Reposition(true);
    EXPECT_TRUE(icon.RepositionPending());
    QApplication::processEvents();
    EXPECT_FALSE(icon.RepositionPending());
    CUtMessageScript script;
    QTest::mouseClick(&icon, Qt::LeftButton);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts().front().startsWith(QStringLiteral("This is a floating window.")));
    EXPECT_FALSE(CCloudIconWnd().Create(nullptr, false));
}

TEST(CQkBalloonTooltip_Click, HidesAndForgets)
{
    auto *tip = new CQkBalloonTooltip;
    tip->ShowAt(QStringLiteral("Click to continue"), QPoint(50, 50));
    EXPECT_EQ(CQkBalloonTooltip::Current(), tip);
    QTest::mouseClick(tip, Qt::LeftButton);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(CQkBalloonTooltip::Current(), nullptr);
    tip->ShowAt(QStringLiteral("again"), QPoint(50, 50));
    delete tip;
    EXPECT_EQ(CQkBalloonTooltip::Current(), nullptr);
}

// The program's tracking tip under a field: titled, anchored under the field,
// hidden by its own field only, by a click (which forgets field and text), and
// hidden instead of moved when the field it belongs to has gone out of sight.
TEST(TrackingTip, ShowHideClickAndHiddenField)
{
    QWidget form;
    form.resize(300, 200);
    auto *field = new QLabel(QStringLiteral("field"), &form);
    field->setGeometry(10, 10, 120, 24);
    auto *other = new QLabel(QStringLiteral("other"), &form);
    other->setGeometry(10, 50, 120, 24);
    form.show();

    UiShowTrackingTip(nullptr, QStringLiteral("ignored"));
    EXPECT_EQ(UiTrackingTipControl(), nullptr);

    UiShowTrackingTip(field, QStringLiteral("The date is in the future"));
    CQkBalloonTooltip *tip = UiTrackingTipWindow();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(UiTrackingTipControl(), field);
    EXPECT_TRUE(tip->text().contains(QStringLiteral("Possible Error")));
    EXPECT_TRUE(tip->text().contains(QStringLiteral("The date is in the future")));
    EXPECT_EQ(tip->pos(), field->mapToGlobal(QPoint(24, 24)));
    EXPECT_EQ(UiGetTipAnchor(field), field->mapToGlobal(QPoint(24, 24)));

    UiHideTrackingTip(other);   // not its field
    EXPECT_TRUE(tip->isVisible());
    QTest::mouseClick(tip, Qt::LeftButton);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(UiTrackingTipControl(), nullptr);
    EXPECT_TRUE(UiTrackingTipText().isEmpty());

    const QPoint at(5, 7);
    UiShowTrackingTip(field, QStringLiteral("<b>not markup</b>"), &at);
    EXPECT_EQ(tip->pos(), at);
    EXPECT_TRUE(tip->text().contains(QStringLiteral("&lt;b&gt;not markup")));
    field->hide();
    UiShowTrackingTip(other, QStringLiteral("next"));
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(UiTrackingTipControl(), nullptr);
    UiShowTrackingTip(other, QStringLiteral("next"));
    EXPECT_TRUE(tip->isVisible());
    UiHideTrackingTip(nullptr);
    EXPECT_FALSE(tip->isVisible());
}
