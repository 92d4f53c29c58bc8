// Dialogs and message boxes shown as wide as their titles need: the window
// manager cut a short message box's title ("Lin...rel") and a tool box's
// ("Moveme...ntrol Box").

#include "core/ui/titlefit.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

int Needed(const QWidget &w) { return TitleBarWidthFor(w.windowTitle(), QApplication::font()); }

class TitleFit : public ::testing::Test
{
protected:
    void SetUp() override { InstallWindowTitleFit(); }
};

} // namespace

TEST_F(TitleFit, MessageBoxIsAsWideAsItsTitle)
{
    // A one-word message keeps the box narrow; its own show handler fixes
    // its size, and the title still fits afterwards.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Lindorel"), QStringLiteral("Done."), QMessageBox::Ok);
    box.show();
    QApplication::processEvents();
    EXPECT_GE(box.width(), Needed(box));
    // A long title, too; the box stays fixed in size.
    QMessageBox wide(QMessageBox::Question, QStringLiteral("Lindorel - Merge the Selected Records Into One"),
                     QStringLiteral("Go on?"), QMessageBox::Yes | QMessageBox::No);
    wide.show();
    QApplication::processEvents();
    EXPECT_GE(wide.width(), Needed(wide));
    EXPECT_EQ(wide.minimumWidth(), wide.maximumWidth());
}

TEST_F(TitleFit, SmallDialogsWidenAndKeepTheirSizeRules)
{
    struct Case
    {
        const char *title;
        Qt::WindowFlags flags;
        bool fixedLayout;
    };
    const Case cases[] = {
        {"Movement Control Box", Qt::Tool, false},
        {"Movement Control Box", Qt::Dialog, true},
        {"Choose Language", Qt::Dialog, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        QDialog dlg(nullptr, c.flags);
        auto *layout = new QVBoxLayout(&dlg);
        layout->addWidget(new QLabel(QStringLiteral("x"), &dlg));
        if (c.fixedLayout)
            layout->setSizeConstraint(QLayout::SetFixedSize);
        dlg.setWindowTitle(QString::fromLatin1(c.title));
        dlg.show();
        QApplication::processEvents();
        EXPECT_GE(dlg.width(), Needed(dlg));
        // A longer title while shown widens a box of a fixed size again; a
        // box the user sizes keeps its size.
        const int width = dlg.width();
        dlg.setWindowTitle(QString::fromLatin1(c.title) + QStringLiteral(" - with a much longer name"));
        QApplication::processEvents();
        if (c.fixedLayout)
            EXPECT_GE(dlg.width(), Needed(dlg));
        else
            EXPECT_EQ(dlg.width(), width);
    }
}

TEST_F(TitleFit, UntitledFramelessAndWideWindowsAreLeftAlone)
{
    QDialog popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popup.setWindowTitle(QStringLiteral("A title nobody sees on a popup"));
    popup.resize(40, 40);
    popup.show();
    QApplication::processEvents();
    EXPECT_EQ(popup.width(), 40);

    QDialog untitled;
    untitled.resize(60, 40);
    untitled.show();
    QApplication::processEvents();
    EXPECT_EQ(untitled.width(), 60);

    QDialog wide;
    wide.setWindowTitle(QStringLiteral("Find"));
    wide.resize(900, 300);
    wide.show();
    QApplication::processEvents();
    EXPECT_EQ(wide.width(), 900);
    EXPECT_FALSE(FitWindowToTitle(&wide));

    // A resizable dialog widened for its title may still be narrowed.
    QDialog narrow;
    narrow.setWindowTitle(QStringLiteral("Choose Language"));
    narrow.resize(50, 40);
    narrow.show();
    QApplication::processEvents();
    EXPECT_GE(narrow.width(), Needed(narrow));
    EXPECT_LT(narrow.minimumWidth(), Needed(narrow));
}

// A dialog of a fixed size that the window manager reports at another size
// (its first report can carry the size the native window was made at, from
// before the dialog fixed its size) asks for its own size again, its
// contents not cut off; one the user may size keeps the size reported.
TEST_F(TitleFit, FixedSizeDialogKeepsItsSizeAgainstALateReport)
{
    const struct
    {
        const char *name;
        bool fixedLayout;
        bool fixedSize;
    } cases[] = {{"fixed-size layout", true, false}, {"fixed size", false, true}, {"sizeable", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        QDialog dlg(&owner);
        auto *layout = new QVBoxLayout(&dlg);
        layout->addWidget(new QLabel(QStringLiteral("Open the new diagram in a new window or reuse this one?"), &dlg));
        if (c.fixedLayout)
            layout->setSizeConstraint(QLayout::SetFixedSize);
        if (c.fixedSize)
            dlg.setFixedSize(dlg.sizeHint().expandedTo(QSize(420, 90)));
        dlg.setWindowTitle(QStringLiteral("Open Another Diagram Window?"));
        dlg.show();
        QApplication::processEvents();
        const QSize shown = dlg.size();
        ASSERT_NE(dlg.windowHandle(), nullptr);
        dlg.windowHandle()->resize(100, 30);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        if (c.fixedLayout || c.fixedSize)
            EXPECT_EQ(dlg.size(), shown);
        else
            EXPECT_EQ(dlg.size(), QSize(100, 30).expandedTo(dlg.minimumSize()));
    }
}
