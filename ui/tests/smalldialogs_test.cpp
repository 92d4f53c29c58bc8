// Small shared dialogs and pickers: point size, two choices, the thickness
// combo with its "other..." entry, separator and tab stop, caseless search.

#include "ui/comboptsize.h"
#include "ui/pointsizedlg.h"
#include "ui/separator.h"
#include "ui/twochoicedlg.h"
#include "core/utstring.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

TEST(CUPointSizeDlg_Parse, QuarterPoints)
{
    struct Case { const char *text; int quarters; };
    const Case cases[] = {
        {"7", 28}, {"7.25", 29}, {"7.4", 30}, {"7.9", 32}, {"7.1", 28}, {"10.875", 43},
        {" 12.5 ", 50}, {"7.12", 28}, {"7.13", 29}, {"7.87", 31}, {"7.88", 32}, {".5", 2},
        {"7,25", -1}, {"7 pt", -1}, {"-3", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CUPointSizeDlg::ParsePointSize(QString::fromLatin1(c.text)), c.quarters);
    }
}

// Typing a size and pressing Enter closes with the quarter points; a comma
// shows the message through the message service and keeps the dialog open;
// Escape cancels.
TEST(CUPointSizeDlg_Run, KeyboardOkValidationAndCancel)
{
    CUPointSizeDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto *edit = dlg.findChild<QLineEdit *>(QStringLiteral("1178"));
    ASSERT_NE(edit, nullptr);
    {
        CUtMessageScript script;
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("7,25"));
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().front(), QStringLiteral("Only digits (1-9) and the decimal point may be entered"));
        EXPECT_TRUE(dlg.isVisible());
    }
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("10.875"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.quarterPoints, 43);

    CUPointSizeDlg other;
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_EQ(other.quarterPoints, 0);
}

TEST(CUt2ChoiceDlg_Run, ChoiceFlagFollowsRadios)
{
    {
        // Opened with the second choice and closed with OK untouched: false.
        CUt2ChoiceDlg dlg;
        dlg.title = QStringLiteral("Delete Record or Delete Link?");
        dlg.firstText = QStringLiteral("Delete link to Source record: Census");
        dlg.secondText = QStringLiteral("Delete the Source record itself: Census");
        dlg.firstChoice = false;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), dlg.title);
        EXPECT_EQ(dlg.findChild<QRadioButton *>(QStringLiteral("1241"))->text(), dlg.firstText);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("1")), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.firstChoice);
    }
    {
        CUt2ChoiceDlg dlg;
        dlg.firstText = QStringLiteral("A");
        dlg.secondText = QStringLiteral("B");
        dlg.firstChoice = false;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Lindorel"));
        auto *first = dlg.findChild<QRadioButton *>(QStringLiteral("1241"));
        // On the indicator: a short label leaves the button's centre outside it.
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(6, first->height() / 2));
        EXPECT_TRUE(first->isChecked());
        QTest::keyClick(first, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.firstChoice);
    }
    {
        // Cancel keeps the caller's flag.
        CUt2ChoiceDlg dlg;
        dlg.firstChoice = false;
        dlg.show();
        auto *first = dlg.findChild<QRadioButton *>(QStringLiteral("1241"));
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(6, first->height() / 2));
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("2")), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.firstChoice);
    }
}

namespace {
struct PtSink : CUComboPtSizeSink
{
    int changes = 0;
    void OnPtSizeChanged(CUComboPtSize *) override { ++changes; }
};
} // namespace

TEST(CUComboPtSize_Texts, QuarterPointNames)
{
    EXPECT_EQ(CUComboPtSize::SizeText(0), QStringLiteral("hairline"));
    EXPECT_EQ(CUComboPtSize::SizeText(6), QStringLiteral("1\u00BD pt"));
    EXPECT_EQ(CUComboPtSize::SizeText(1), QStringLiteral("\u00BC pt"));
    EXPECT_EQ(CUComboPtSize::SizeText(5), QStringLiteral("1\u00BC pt"));
    EXPECT_EQ(CUComboPtSize::SizeText(100), QStringLiteral("25 pt"));
    EXPECT_EQ(CUComboPtSize::SizeText(999), QStringLiteral("other..."));
}

// A current thickness that is no entry is inserted in order; "other..."
// asks for a size (limited to 25 points) or, on Cancel, goes back.
TEST(CUComboPtSize_Fill, InsertsCurrentAndAsksForOther)
{
    CUComboPtSize combo;
    PtSink sink;
    combo.Fill(&sink, 5);
    EXPECT_EQ(combo.GetSelectedSize(), 5);
    EXPECT_EQ(combo.itemData(combo.currentIndex() - 1).toInt(), 4);
    EXPECT_EQ(combo.itemData(combo.currentIndex() + 1).toInt(), 6);
    EXPECT_EQ(sink.changes, 0);

    const int other = combo.count() - 1;
    {
        CUtDialogScript script({QStringLiteral("62.5")});
        combo.setCurrentIndex(other);
    }
    EXPECT_EQ(combo.GetSelectedSize(), 100);
    EXPECT_EQ(combo.itemData(combo.count() - 2).toInt(), 100); // inserted before "other..."
    EXPECT_EQ(sink.changes, 1);

    {
        CUtDialogScript script({QString()}); // Cancel
        combo.setCurrentIndex(combo.count() - 1);
    }
    EXPECT_EQ(combo.GetSelectedSize(), 100);
    EXPECT_EQ(sink.changes, 1);

    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.GetSelectedSize(), 0);
    EXPECT_EQ(sink.changes, 2);

    CUComboPtSize unfilled;
    EXPECT_EQ(unfilled.GetSelectedSize(), 0);
}

namespace {
struct StopSink : CUTabStopSink
{
    int focus = 0, kills = 0, keys = 0;
    bool eatEnter = true;
    void SetFocus(CUTabStop *, QWidget *) override { ++focus; }
    void KillFocus(CUTabStop *, QWidget *) override { ++kills; }
    void KeyDown(CUTabStop *, int, int, int) override { ++keys; }
    bool PreTranslate(CUTabStop *, QKeyEvent *e) override
    {
        return eatEnter && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter);
    }
};
} // namespace

// A tab stop whose sink takes Enter keeps the dialog from closing on it.
TEST(CUTabStop_Keys, SinkConsumesEnterBeforeDialog)
{
    StopSink sink;
    QDialog dlg;
    auto *ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    auto *stop = new CUTabStop;
    ASSERT_TRUE(stop->Create(&dlg, &sink));
    EXPECT_EQ(stop->geometry(), QRect(-100, -100, 0, 0));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    stop->setFocus();
    QApplication::processEvents();
    QTest::keyClick(stop, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(stop, Qt::Key_Down);
    EXPECT_EQ(sink.keys, 1);
    sink.eatEnter = false;
    QTest::keyClick(stop, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_GE(sink.focus, 1);
}

TEST(CUSeparator_Paint, TwoLinesInTheirColours)
{
    QWidget host;
    auto *sep = new CUSeparator;
    ASSERT_TRUE(sep->Create(&host, Rgb(255, 255, 255), Rgb(255, 0, 0), Rgb(0, 0, 255), Rect(0, 0, 50, 2)));
    const QImage img = sep->grab().toImage();
    EXPECT_EQ(img.pixelColor(10, 0), QColor(0, 0, 255)); // top-left colour above
    EXPECT_EQ(img.pixelColor(10, 1), QColor(255, 0, 0)); // bottom-right colour below
    EXPECT_FALSE(CUSeparator().Create(nullptr, 0, 0, 0, Rect()));
}

TEST(UtFindStringNoCase_Search, Table)
{
    const QStringList list{QStringLiteral("Birth"), QStringLiteral("baptism"), QStringLiteral("Burial"), QString()};
    EXPECT_EQ(UtFindStringNoCase(list, QStringLiteral("BAPTISM")), 1);
    EXPECT_EQ(UtFindStringNoCase(list, QStringLiteral("burial")), 2);
    EXPECT_EQ(UtFindStringNoCase(list, QStringLiteral("Bur")), -1);
    EXPECT_EQ(UtFindStringNoCase(list, QString()), -1);
    EXPECT_EQ(UtFindStringNoCase({}, QStringLiteral("x")), -1);
}
