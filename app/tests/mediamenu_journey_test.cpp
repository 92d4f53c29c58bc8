// The Media menu while a Media Window is active: every command under the
// words the user looks for (not the tool bar's short labels), the pane
// modes with their check marks, and its Options... opening the Preferences
// at the Media page.

#include "mediajourney.h"

#include "core/ui/appmodal.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefsdlg.h"
#include "testing/modalscript.h"

#include <QMenuBar>

namespace {

class MediaMenuJourney : public MediaJourneyTest
{
protected:
    QMenu *MediaMenu() const
    {
        for (QAction *top : m_frame->menuBar()->actions())
            if (top->menu() && top->menu()->objectName() == QLatin1String("243"))
                return top->menu();
        return nullptr;
    }
    static QStringList Texts(QMenu *menu)
    {
        QStringList out;
        for (QAction *a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
};

}   // namespace

TEST_F(MediaMenuJourney, MenuShowsEveryCommandUnderItsOwnWords)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    QMenu *menu = MediaMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Media"));
    emit menu->aboutToShow();
    const QStringList expected{
        QStringLiteral("&List Pane Only"),
        QStringLiteral("List && Display &Panes"),
        QStringLiteral("&Display Pane Only"),
        QStringLiteral("-"),
        QStringLiteral("Toggle Picture/Thumbnail View"),
        QStringLiteral("Select Previous Item"),
        QStringLiteral("Select Next Item"),
        QStringLiteral("-"),
        QStringLiteral("&Zoom In"),
        QStringLiteral("Zoom &Out"),
        QStringLiteral("Autosi&ze"),
        QStringLiteral("Full Size"),
        QStringLiteral("Grabber"),
        QStringLiteral("Show Title Pane"),
        QStringLiteral("-"),
        QStringLiteral("Add Frame Link (e.g. to frame a person's face)"),
        QStringLiteral("Add Frame Only"),
        QStringLiteral("Select frame for current link (create if none)"),
        QStringLiteral("-"),
        QStringLiteral("Add &Simple Link..."),
        QStringLiteral("&Keywords..."),
        QStringLiteral("Generate Keywords"),
        QStringLiteral("Run Media Query"),
        QStringLiteral("-"),
        QStringLiteral("Play/Open in Default &Editor..."),
        QStringLiteral("Lo&cate on Disk"),
        QStringLiteral("Refresh Thumbnail"),
        QStringLiteral("-"),
        QStringLiteral("Enable &Media Link Tool..."),
        QStringLiteral("Media &Toolbar"),
        QStringLiteral("&Options..."),
    };
    EXPECT_EQ(Texts(menu), expected);

    // The tool bar keeps its short labels.
    QAction *toggle = m_frame->Commands()->Action(CommandId::MediaTogglePictureView);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->iconText(), QStringLiteral("View"));

    // The pane modes: the one in use checked; choosing one from the menu
    // switches the window.
    const struct
    {
        int id;
        int mode;
    } modes[] = {{CommandId::MediaListPaneOnly, 0}, {CommandId::MediaDisplayPaneOnly, 2},
                 {CommandId::MediaListAndDisplayPanes, 1}};
    for (const auto &m : modes) {
        ASSERT_TRUE(RunEnabledCommand(m_frame, m.id)) << m.id;
        Settle();
        EXPECT_EQ(m_wnd->PaneMode(), m.mode);
        emit menu->aboutToShow();
        for (const auto &other : modes)
            EXPECT_EQ(m_frame->Commands()->Action(other.id)->isChecked(), other.id == m.id) << m.id << other.id;
    }
}

TEST_F(MediaMenuJourney, OptionsOpensThePreferencesAtTheMediaPage)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    int shownPage = -1;
    struct EndPreparer
    {
        ~EndPreparer() { TestModal().Prepare({}); }
    } endPreparer;
    TestModal().Prepare([&shownPage](QDialog *dialog) {
        if (auto *dlg = qobject_cast<CPrefsDlg *>(dialog)) {
            CPrefsPage *media = dlg->PageForNumber(CPrefsDlg::kPageMedia);
            shownPage = media && dlg->GetCurrentPage() == media ? CPrefsDlg::kPageMedia : dlg->CurrentIndex();
        }
    });
    {
        CUtDialogScript dialogs({QStringLiteral("cancel")});
        ASSERT_TRUE(RunEnabledCommand(m_frame, MediaCmd::Options));
    }
    Settle();
    EXPECT_EQ(shownPage, CPrefsDlg::kPageMedia);
}
