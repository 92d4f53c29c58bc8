// The Focus Window's commands driven through the main window: Back and
// Forward (also Ctrl+Left and Ctrl+Right) walk the window's history, and a
// command the window cannot do now stays disabled, says why, and does
// nothing when run.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "focus/ui/focussubview.h"
#include "focus/ui/focuswnd.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"
#include "core/ui/appmodal.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "ui/fontsettings.h"
#include "ui/qkfontdlg.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FocusCommandsJourney : public AppTest
{
protected:
    // The Focus Window made the active window on the file's root person, with
    // the title box selected and no history.
    CFocusWnd *StartOnRoot()
    {
        if (!StartApp())
            return nullptr;
        m_frame = m_app->GetMainFrame();
        CQkView *view = nullptr;
        auto *sub = dynamic_cast<CSubViewRelship *>(SubViewOf(view = m_app->FindOrOpenSubView(SubViewKind::Focus, true)));
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        if (!m_frame || !sub || !root)
            return nullptr;
        m_app->ActivateSubViewFrame(view);
        sub->Window()->SetRoot(root, 0, 1, false);
        Settle();
        return sub->Window();
    }

    // The first individual of the file other than the given one.
    static CIndRec *AnotherPerson(const CIndRec *than)
    {
        for (CDataNode *node = CDataNode::GetRecordRoot(0)->GetFirstChild(); node; node = node->GetNextSibling())
            if (auto *person = dynamic_cast<CIndRec *>(node); person && person != than && !person->IsDeleted())
                return person;
        return nullptr;
    }

    // The command's state as its menu item shows it.
    bool IsEnabled(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        return action && action->isEnabled();
    }

    CMainFrame *m_frame = nullptr;
};

} // namespace

TEST_F(FocusCommandsJourney, CommandsTheWindowCannotDoNowSayWhyAndDoNothing)
{
    CFocusWnd *wnd = StartOnRoot();
    ASSERT_NE(wnd, nullptr);
    CIndRec *root = wnd->FocusPerson();
    ASSERT_NE(root, nullptr);
    ASSERT_FALSE(wnd->CanGoBack());

    // The title box holds the selection: nothing to move; a new window has
    // no history, which Back and Forward (Ctrl+Left, Ctrl+Right) say.
    const struct
    {
        int id;
        const char *reason;
    } cases[] = {
        {CommandId::MoveUp,
         "Click a spouse, child or fact in the Focus Window that can move up: this moves it one place up."},
        {CommandId::MoveDown,
         "Click a spouse, child or fact in the Focus Window that can move down: this moves it one place down."},
        {CommandId::ViewBack, "No earlier person to go back to in this Focus Window."},
        {CommandId::ViewForward, "No later person to go forward to in this Focus Window."},
    };
    const int individuals = CDataNode::GetRecordCount(0);
    for (const auto &c : cases) {
        EXPECT_FALSE(IsEnabled(c.id)) << c.id;
        EXPECT_EQ(m_frame->Commands()->DisabledReason(c.id), QString::fromUtf8(c.reason)) << c.id;
        EXPECT_FALSE(m_frame->Commands()->Execute(c.id)) << c.id;
        EXPECT_EQ(wnd->FocusPerson(), root) << c.id;
        EXPECT_EQ(CDataNode::GetRecordCount(0), individuals) << c.id;
    }
}

TEST_F(FocusCommandsJourney, BackAndForwardWalkTheWindowsHistory)
{
    CFocusWnd *wnd = StartOnRoot();
    ASSERT_NE(wnd, nullptr);
    CIndRec *root = wnd->FocusPerson();
    CIndRec *other = AnotherPerson(root);
    ASSERT_NE(other, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = other});
    Settle();
    ASSERT_EQ(wnd->FocusPerson(), other);

    EXPECT_FALSE(m_frame->Commands()->Execute(CommandId::ViewForward));
    EXPECT_EQ(wnd->FocusPerson(), other);
    ASSERT_TRUE(m_frame->Commands()->Execute(CommandId::ViewBack));
    EXPECT_EQ(wnd->FocusPerson(), root);
    EXPECT_FALSE(m_frame->Commands()->Execute(CommandId::ViewBack));
    EXPECT_EQ(wnd->FocusPerson(), root);
    ASSERT_TRUE(m_frame->Commands()->Execute(CommandId::ViewForward));
    EXPECT_EQ(wnd->FocusPerson(), other);
}

// Ctrl+Left and Ctrl+Right are Back and Forward: pressed in the Focus
// Window they walk its history like the commands.
TEST_F(FocusCommandsJourney, CtrlLeftAndCtrlRightWalkTheHistory)
{
    CFocusWnd *wnd = StartOnRoot();
    ASSERT_NE(wnd, nullptr);
    CIndRec *root = wnd->FocusPerson();
    CIndRec *other = AnotherPerson(root);
    ASSERT_NE(other, nullptr);
    m_frame->show();
    m_frame->activateWindow();
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = other});
    Settle();
    ASSERT_EQ(wnd->FocusPerson(), other);
    QAction *back = m_frame->Commands()->Action(CommandId::ViewBack);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Left));
    EXPECT_EQ(back->text(), QStringLiteral("&Back"));

    wnd->setFocus();
    IsEnabled(CommandId::ViewBack);
    QTest::keyClick(wnd, Qt::Key_Left, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(wnd->FocusPerson(), root);
    IsEnabled(CommandId::ViewForward);
    QTest::keyClick(wnd, Qt::Key_Right, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(wnd->FocusPerson(), other);
}

// Tools > Preferences > Focus Window > Fonts...: the font chooser lists the
// Focus Window's own settings; a face chosen for the parents' boxes is in the
// table and in the font the window asks for when OK is pressed.
TEST_F(FocusCommandsJourney, PreferencesFontsButtonChangesTheFocusWindowsFonts)
{
    ASSERT_NE(StartOnRoot(), nullptr);
    struct Restore
    {
        ~Restore()
        {
            TestModal().Prepare({});
            FontSettingsTable()[4] = DefaultFontSetting(4);
            TakeCachedPrefFont(4);
        }
    } restore;
    QStringList rows;
    bool edited = false;
    TestModal().Prepare([&](QDialog *dialog) {
        if (auto *prefs = qobject_cast<CPrefsDlg *>(dialog)) {
            CPrefsPage *page = prefs->PageForNumber(CPrefsDlg::kPageFocusWindow);
            ASSERT_TRUE(page && prefs->SelectPage(page));
            auto *fonts = page->findChild<QPushButton *>(QStringLiteral("2395"));
            ASSERT_TRUE(fonts && fonts->isEnabled());
            fonts->click();
        } else if (auto *sheet = qobject_cast<CQkFontDlg *>(dialog)) {
            QTreeWidget *list = sheet->Page()->List();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                rows << list->topLevelItem(i)->text(0);
                if (list->topLevelItem(i)->text(0) == QLatin1String("Parent"))
                    list->setCurrentItem(list->topLevelItem(i));
            }
            edited = sheet->Page()->EditSelected();
        }
    });
    {
        CUtDialogScript dialogs({QStringLiteral("-21,0,0,0,700,0,0,0,0,1,2,5,34,Verdana"), QStringLiteral("ok"),
                                 QStringLiteral("ok")});
        ASSERT_TRUE(ChooseCommand(m_frame, CommandId::ToolsPreferences));
    }
    Settle();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Title Box Heading"), QStringLiteral("Title Box Text"),
                                 QStringLiteral("Tab Label"), QStringLiteral("Grandparent"), QStringLiteral("Parent"),
                                 QStringLiteral("Small Box Text"), QStringLiteral("Child"), QStringLiteral("Ancestor"),
                                 QStringLiteral("Descendant"), QStringLiteral("Link"), QStringLiteral("Hint")}));
    EXPECT_TRUE(edited);
    EXPECT_EQ(FontSettingsTable()[4].face, QStringLiteral("Verdana"));
    const QFont *font = GetPrefFont(4);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->family(), QStringLiteral("Verdana"));
    EXPECT_TRUE(font->bold());
}
