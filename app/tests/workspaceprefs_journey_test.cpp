// Preferences that act as windows become active and as values are shown,
// changed through Tools > Preferences: the Workspaces page's Property Box
// position and action per window kind, its "Open Workspace Windows Remember
// Property Box State", and the General page's "Latitude & Longitude Format"
// in the Property Box's coordinate field.

#include "appfixture.h"
#include "prefsjourney.h"

#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "core/ui/appmodal.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "propbox/datactlmisc.h"
#include "propbox/propertydlg.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"
#include "testing/modalscript.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace {

class WorkspacePrefsJourney : public AppTest
{
protected:
    void TearDown() override
    {
        TestModal().Prepare({});
        AppTest::TearDown();
    }

    // Runs Tools > Preferences on a page, lets edit change it, and presses OK.
    void RunPreferencesPage(int pageNumber, const std::function<void(CPrefsPage *)> &edit)
    {
        ASSERT_TRUE(RunPreferencesPageThroughMenu(m_app->GetMainFrame(), pageNumber, edit));
    }

    static void SetList(CPrefsPage *page, int id, int index)
    {
        auto *combo = page->findChild<QComboBox *>(QString::number(id));
        ASSERT_NE(combo, nullptr) << id;
        combo->setCurrentIndex(index);
    }

    CPropertyDlg *Box() const { return FindPropertyBox(m_app.get()); }
    bool Shown() const { return IsPropertyBoxShown(Box()); }

    // Makes the window of the view the active one, as a click on it does.
    void Activate(CQkView *view)
    {
        ASSERT_NE(view, nullptr);
        m_app->ActivateSubViewFrame(view);
        Settle();
        ASSERT_EQ(m_app->GetActiveView(), view);
    }

    CQkView *FocusView()
    {
        return m_app->FindOrOpenSubView(SubViewKind::Focus, true);
    }
    CQkView *RecordsView()
    {
        CSubView *window = m_app->OpenWindow({.kind = SubViewKind::Records});
        Settle();
        return window ? window->GetParentView() : nullptr;
    }
    CQkView *DiagramView()
    {
        EXPECT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::ViewDiagramWindow));
        return m_app->GetActiveView();
    }
};

} // namespace

// With "Remember Property Box State" cleared, each window kind applies its
// row of the Workspaces page as it becomes active: the Diagram Window floats
// the open box, the Focus Window docks it, the Records Window closes it (and
// a closed box stays closed); "Disable Property Box Management" stops it.
TEST_F(WorkspacePrefsJourney, EachWindowKindAppliesItsRowOfTheWorkspacesPage)
{
    ASSERT_TRUE(StartAppOnSmith());
    CQkView *focus = FocusView();
    Activate(focus);
    RunPreferencesPage(CPrefsDlg::kPageWorkspaces, [](CPrefsPage *page) {
        SetList(page, 2419, 1);   // Focus Window: docked, open it
        SetList(page, 2418, 1);
        SetList(page, 2421, 1);   // Records Window: close it
        SetList(page, 2420, 2);
        SetList(page, 2428, 2);   // Diagram Window: floating, open it
        SetList(page, 2429, 1);
        auto *remember = page->findChild<QCheckBox *>(QStringLiteral("2824"));
        ASSERT_NE(remember, nullptr);
        remember->setChecked(false);
    });
    EXPECT_EQ(Prefs::pdSwitchOpt, 1);
    ASSERT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::ViewProperties));
    ASSERT_TRUE(Shown());

    CQkView *diagram = DiagramView();
    ASSERT_NE(diagram, nullptr);
    Activate(diagram);
    EXPECT_TRUE(Shown()) << "the Diagram Window keeps it open";
    EXPECT_FALSE(Box()->IsDocked()) << "floating";
    Activate(focus);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Box()->IsDocked()) << "the Focus Window docks it";
    CQkView *records = RecordsView();
    Activate(records);
    EXPECT_FALSE(Shown()) << "the Records Window closes the box";
    // A box closed stays closed until the user opens it again.
    Activate(focus);
    EXPECT_FALSE(Shown());
    ASSERT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::ViewProperties));
    ASSERT_TRUE(Shown());

    // "Disable Property Box Management": no window kind moves the box.
    RunPreferencesPage(CPrefsDlg::kPageWorkspaces, [](CPrefsPage *page) {
        auto *button = page->findChild<QAbstractButton *>(QStringLiteral("1705"));
        ASSERT_NE(button, nullptr);
        button->click();
    });
    for (int k = 0; k < Prefs::kWorkspaceCount; ++k)
        EXPECT_EQ(Prefs::workspaceAction[k], 0) << k;
    Activate(records);
    EXPECT_TRUE(Shown()) << "managed no more: the Records Window leaves it open";
    Activate(diagram);
    EXPECT_TRUE(Box()->IsDocked()) << "and the Diagram Window leaves it docked";
}

// "Open Workspace Windows Remember Property Box State" (the default): a
// window that has had the box gets it back as it was while it was last
// active, whatever its kind's row says.
TEST_F(WorkspacePrefsJourney, WindowsRememberTheBoxStateTheyHadLast)
{
    ASSERT_TRUE(StartAppOnSmith());
    ASSERT_EQ(Prefs::pdSwitchOpt, 0);
    CQkView *focus = FocusView();
    Activate(focus);
    ASSERT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::ViewProperties));
    ASSERT_TRUE(Shown());

    // The Records Window's row closes the box the first time it is active.
    CQkView *records = RecordsView();
    Activate(records);
    ASSERT_FALSE(Shown());
    // The user opens it there: the Records Window keeps it open from now on.
    ASSERT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::ViewProperties));
    ASSERT_TRUE(Shown());
    Activate(focus);
    EXPECT_TRUE(Shown());
    Activate(records);
    EXPECT_TRUE(Shown()) << "remembered open in the Records Window";

    // Floated in the Records Window and docked in the Focus Window: each
    // gets its own back.
    Box()->SetDocked(false);
    Activate(focus);
    EXPECT_TRUE(Box()->IsDocked());
    Activate(records);
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(Box()->IsDocked());
}

// File > Project Window with a file open: a floating Property Box is hidden
// while the Project Window runs and stays hidden afterwards (the user closed
// nothing, but the box no longer counts as shown); a docked one stays, and
// with no box yet the active window's row opens it once the Project Window
// is closed.
TEST_F(WorkspacePrefsJourney, ProjectWindowHidesAFloatingBoxAndTheActiveWindowGetsItsBox)
{
    ASSERT_TRUE(StartAppOnSmith());
    CQkView *focus = FocusView();
    Activate(focus);
    RunPreferencesPage(CPrefsDlg::kPageWorkspaces, [](CPrefsPage *page) {
        SetList(page, 2419, 1);   // Focus Window: docked, open it
        SetList(page, 2418, 1);
        auto *remember = page->findChild<QCheckBox *>(QStringLiteral("2824"));
        ASSERT_NE(remember, nullptr);
        remember->setChecked(false);
    });
    bool boxShownDuring = true;
    CProjectModalDriver user([&](QDialog &) {
        boxShownDuring = Shown();
        return int(QDialog::Rejected);   // closed without choosing a project
    });
    auto projectWindow = [&] {
        ASSERT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::FileProjectWindow));
        Settle();
    };
    if (!Shown())
        ASSERT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::ViewProperties));
    ASSERT_TRUE(Shown());
    ASSERT_TRUE(Box()->IsDocked());
    projectWindow();
    EXPECT_TRUE(boxShownDuring) << "a docked box stays in the main window";
    EXPECT_TRUE(Shown());

    Box()->SetDocked(false);
    ASSERT_TRUE(Shown());
    projectWindow();
    EXPECT_FALSE(boxShownDuring) << "a floating box would stand over the Project Window";

    // No box at all: the Focus Window's row opens it once the Project Window
    // is closed.
    m_app->CloseToolWindow(ToolWindow::PropertyBox);
    Settle();
    ASSERT_EQ(Box(), nullptr);
    projectWindow();
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Box()->IsDocked());
}

// With no window left the box goes too: File > Close Project closes every
// window and hides the open box (the Project Window has nothing for it to
// show); the project opened again brings it back as it was, docked. A box
// the user closed stays closed through the same round.
TEST_F(WorkspacePrefsJourney, TheBoxGoesWithTheLastWindowAndComesBackWithTheNext)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString project = m_app->ProjectFilePath();
    CMainFrame *frame = m_app->GetMainFrame();
    Activate(FocusView());
    ASSERT_TRUE(ChooseCommand(frame, CommandId::ViewProperties));
    ASSERT_TRUE(Shown());
    ASSERT_TRUE(Box()->IsDocked());

    ASSERT_TRUE(ChooseCommand(frame, CommandId::FileCloseProject));
    ASSERT_EQ(m_app->GetActiveView(), nullptr);
    ASSERT_NE(Box(), nullptr);
    EXPECT_FALSE(Shown()) << "no window is active: the box is hidden";

    // Opened again (as the Project Window opens it): its first window is
    // active as soon as it is made.
    ASSERT_TRUE(m_app->OpenProject(project));
    Settle();
    ASSERT_NE(m_app->GetActiveView(), nullptr);
    EXPECT_TRUE(Shown()) << "the first window brings the box back";
    EXPECT_TRUE(Box()->IsDocked());

    // Closed by the user (its Close button), it stays closed when the
    // windows come back.
    auto *close = Box()->findChild<QAction *>(QString::number(CommandId::PropClose));
    ASSERT_NE(close, nullptr);
    close->trigger();
    Settle();
    ASSERT_FALSE(Shown());
    ASSERT_TRUE(ChooseCommand(frame, CommandId::FileCloseProject));
    ASSERT_EQ(m_app->GetActiveView(), nullptr);
    ASSERT_TRUE(m_app->OpenProject(project));
    Settle();
    ASSERT_NE(m_app->GetActiveView(), nullptr);
    EXPECT_FALSE(Shown());
}

// The General page's "Latitude & Longitude Format": a place's coordinate
// field shows the stored coordinate in the chosen form, and the file keeps
// its own form whatever is shown.
TEST_F(WorkspacePrefsJourney, CoordinatesFollowTheLatitudeLongitudeFormat)
{
    ASSERT_TRUE(StartAppOnSmith());
    CDataNode *places = CDataNode::GetRecordRootByTag(QStringLiteral("_PLAC"));
    ASSERT_NE(places, nullptr);
    auto *place = static_cast<CRecordNode *>(places->GetFirstChild());
    if (!place)
        place = static_cast<CRecordNode *>(places->AddChild());
    ASSERT_NE(place, nullptr);
    CDataNode *coordinate = place->FindChild(TypeId::LATLONG);
    if (!coordinate)
        coordinate = place->AddChildOfType(TypeId::LATLONG);
    ASSERT_NE(coordinate, nullptr);
    ASSERT_TRUE(coordinate->SetFromGedcomValue(QStringLiteral("N53.962000 W2.016800")));
    ASSERT_TRUE(ChooseCommand(m_app->GetMainFrame(), CommandId::ViewProperties));
    ASSERT_NE(Box(), nullptr);

    const struct {
        int format;
        const char *shown;
    } cases[] = {
        {2, "53.962000, -2.016800"},
        {1, "N53.962000 W2.016800"},
        {0, "N53\u00B057'43.2\" W2\u00B01'0.48\""},
    };
    for (const auto &c : cases) {
        RunPreferencesPage(CPrefsDlg::kPageGeneral, [&](CPrefsPage *page) { SetList(page, 1892, c.format); });
        ASSERT_EQ(Prefs::latLongFormat, c.format);
        Box()->ShowRecord(place);
        Settle();
        auto *field = Box()->findChild<CDataCtlLatLong *>(QStringLiteral("_PLAC.LATLONG"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->LineEdit()->text(), QString::fromUtf8(c.shown)) << c.format;
        QString display;
        coordinate->GetDisplayText(display, 0);
        EXPECT_EQ(display, QString::fromUtf8(c.shown)) << c.format;
        EXPECT_EQ(static_cast<CPlainTextNode *>(coordinate)->GetValue(), QStringLiteral("N53.962000 W2.016800"))
            << "stored as before";
    }
}
