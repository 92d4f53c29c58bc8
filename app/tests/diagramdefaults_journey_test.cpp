// The Diagram Window's default options, its close question and its print
// refusals driven through the main window on the sample project:
// - Diagram > Save Current Diagram Options makes this diagram's options the
//   defaults of new diagrams (autosized, at 100%) and says so; without a
//   diagram it is disabled;
// - a lone text box that reads the root's data offers to choose a root;
// - Diagram > Restore Installation Defaults... warns, rebuilds on the
//   built-in options and asks whether new diagrams start from them too;
// - closing a changed working diagram asks as "Close Warning" says;
// - Print and Print Setup of an empty diagram say "No diagram to print".

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/selectdgmrootdlg.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>

#include <functional>

#include <gtest/gtest.h>

namespace {

class DiagramDefaultsJourney : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_closeWarning = Prefs::instDgmCloseWarning;
    }
    void TearDown() override
    {
        Prefs::instDgmCloseWarning = m_closeWarning;
        GetDefaultTreeOptions().SetDefaults(0);
        AppTest::TearDown();
    }

    // The root person's ancestors diagram, opened from the Charts menu.
    CSubViewRelTree *OpenAncestors()
    {
        if (!m_app && !StartApp())
            return nullptr;
        m_frame = m_app->GetMainFrame();
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        if (!root)
            return nullptr;
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
        if (!ChooseCommand(m_frame, CommandId::ChartAncestors))
            return nullptr;
        auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        return sub && sub->View()->MainTree() ? sub : nullptr;
    }

    bool IsEnabled(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        return action && action->isEnabled();
    }

    // Whether the Diagram menu (or one of its submenus) lists the command.
    bool DiagramMenuLists(int id)
    {
        QAction *wanted = m_frame->Commands()->Action(id);
        QMenu *diagram = nullptr;
        for (QAction *a : m_frame->menuBar()->actions())
            if (a->text() == QLatin1String("&Diagram"))
                diagram = a->menu();
        if (!wanted || !diagram)
            return false;
        std::function<bool(QMenu *)> lists = [&](QMenu *menu) {
            for (QAction *a : menu->actions())
                if (a == wanted || (a->menu() && lists(a->menu())))
                    return true;
            return false;
        };
        return lists(diagram);
    }

    CMainFrame *m_frame = nullptr;
    int m_closeWarning = 1;
};

} // namespace

TEST_F(DiagramDefaultsJourney, SaveCurrentOptionsMakesThemTheDefaultsOfNewDiagrams)
{
    CSubViewRelTree *sub = OpenAncestors();
    ASSERT_NE(sub, nullptr);
    CRelTreeView *view = sub->View();
    ASSERT_TRUE(DiagramMenuLists(DiagramWindowCommand::SaveCurrentOptions));
    ASSERT_TRUE(DiagramMenuLists(DiagramWindowCommand::RestoreInstallDefaults));
    EXPECT_EQ(m_frame->Commands()->Action(DiagramWindowCommand::SaveCurrentOptions)->text(),
              QStringLiteral("Save Current Diagram Options"));

    // This diagram: fixed box sizes at 150%, a paler background picture.
    view->Options().bkgPicTransparency = 77;
    view->Options().scaling = 15000;
    view->Options().fixedLayout = true;
    ASSERT_NE(GetDefaultTreeOptions().bkgPicTransparency, 77);
    const int before = Script().Count();
    ASSERT_TRUE(RunEnabledCommand(m_frame, DiagramWindowCommand::SaveCurrentOptions));
    ASSERT_EQ(Script().Count(), before + 1);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Options have been saved as the new defaults"));
    const CTreeOpts &defaults = GetDefaultTreeOptions();
    EXPECT_EQ(defaults.bkgPicTransparency, 77);
    EXPECT_EQ(defaults.scaling, 10000);
    EXPECT_FALSE(defaults.fixedLayout);
    // Kept in the profile: read back as the next start reads them.
    CTreeOpts reread;
    reread.ReadProfile();
    EXPECT_EQ(reread.bkgPicTransparency, 77);
    EXPECT_EQ(reread.scaling, 10000);
    EXPECT_FALSE(reread.fixedLayout);
    // The diagram itself keeps its own options.
    EXPECT_EQ(view->Options().scaling, 15000);

    // A new diagram starts from them.
    CSubViewRelTree *next = OpenAncestors();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->View()->Options().bkgPicTransparency, 77);

    // An empty diagram has nothing to save.
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::BlankDiagram));
    auto *blank = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(blank, nullptr);
    ASSERT_EQ(blank->View()->CountLayers(), 0);
    EXPECT_FALSE(IsEnabled(DiagramWindowCommand::SaveCurrentOptions));
    EXPECT_TRUE(IsEnabled(DiagramWindowCommand::RestoreInstallDefaults));
}

TEST_F(DiagramDefaultsJourney, RestoreInstallationDefaultsWarnsRebuildsAndAsksAboutNewDiagrams)
{
    const CTreeOpts builtIn;   // the installation defaults
    const struct
    {
        const char *what;
        int warning;       // answer to the warning
        int forFuture;     // answer to "...for future diagrams too?" (-1: not asked)
        bool restored;     // the diagram's options are the built-in ones
        bool defaultsToo;  // and so are the defaults of new diagrams
    } cases[] = {
        {"cancelled", kIdCancel, -1, false, false},
        {"this diagram only", kIdOk, kIdNo, true, false},
        {"new diagrams too", kIdOk, kIdYes, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CSubViewRelTree *sub = OpenAncestors();
        ASSERT_NE(sub, nullptr);
        CRelTreeView *view = sub->View();
        GetDefaultTreeOptions().bkgPicTransparency = 33;
        GetDefaultTreeOptions().SaveProfileSection(0);
        view->Options().bkgPicTransparency = 88;
        view->Options().orientation = 1;   // left to right
        view->SetEdited(false);
        const int before = Script().Count();
        Script().Push(c.warning);
        if (c.forFuture >= 0)
            Script().Push(c.forFuture);
        ASSERT_TRUE(RunEnabledCommand(m_frame, DiagramWindowCommand::RestoreInstallDefaults));
        ASSERT_EQ(Script().Count(), before + (c.forFuture >= 0 ? 2 : 1));
        EXPECT_TRUE(Script().Texts()[before].startsWith(
            QStringLiteral("All options for the current diagram will revert to their installation defaults")));
        EXPECT_EQ(Script().Flags()[before] & 0xF, kMbOkCancel);
        if (c.forFuture >= 0) {
            EXPECT_EQ(Script().Texts()[before + 1],
                      QStringLiteral("Do you wish to use the installation defaults as the options for future "
                                     "diagrams too?"));
            EXPECT_EQ(Script().Flags()[before + 1] & 0xF, kMbYesNo);
        }
        EXPECT_EQ(view->Options().bkgPicTransparency, c.restored ? builtIn.bkgPicTransparency : 88);
        EXPECT_EQ(view->Options().orientation, c.restored ? builtIn.orientation : 1);
        EXPECT_EQ(view->IsEdited(), c.restored);
        // The rebuilt tree is there and laid out on the built-in options.
        ASSERT_NE(view->MainTree(), nullptr);
        EXPECT_EQ(GetDefaultTreeOptions().bkgPicTransparency, c.defaultsToo ? builtIn.bkgPicTransparency : 33);
        CTreeOpts reread;
        reread.ReadProfile();
        EXPECT_EQ(reread.bkgPicTransparency, c.defaultsToo ? builtIn.bkgPicTransparency : 33);
    }
}

TEST_F(DiagramDefaultsJourney, ClosingAChangedWorkingDiagramAsksAsTheCloseWarningSays)
{
    const struct
    {
        int closeWarning;   // 0 any change, 1 changes other than branches, 2 never
        bool edited;
        bool branchToggled;
        bool asked;
    } cases[] = {
        {0, false, false, false}, {0, false, true, true},  {0, true, false, true},
        {1, false, true, false},  {1, true, false, true},  {2, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "warning " << c.closeWarning << " edited " << c.edited << " branch "
                                        << c.branchToggled);
        CSubViewRelTree *sub = OpenAncestors();
        ASSERT_NE(sub, nullptr);
        CRelTreeView *view = sub->View();
        Prefs::instDgmCloseWarning = c.closeWarning;
        view->SetEdited(c.edited);
        if (c.branchToggled) {
            CRtNode *root = view->MainTree()->FindBox(view->RootIndividual());
            ASSERT_NE(root, nullptr);
            view->BoxCommands().ToggleBranch(root);
            view->BoxCommands().ToggleBranch(root);
        }
        ASSERT_EQ(view->BranchesToggled(), c.branchToggled);
        // Cancel keeps the window; No closes it without saving.
        const int before = Script().Count();
        if (c.asked)
            Script().Push(kIdCancel);
        QPointer<CSubViewRelTree> alive(sub);
        EXPECT_EQ(m_app->CloseViewFrame(sub->GetParentView(), false), !c.asked);
        if (!c.asked) {
            EXPECT_EQ(Script().Count(), before);
            Settle();
            EXPECT_TRUE(alive.isNull());
            continue;
        }
        ASSERT_EQ(Script().Count(), before + 1);
        EXPECT_EQ(Script().Texts().last(), QStringLiteral("Save changes to diagram?"));
        EXPECT_EQ(Script().Flags().back() & 0xF, kMbYesNoCancel);
        ASSERT_FALSE(alive.isNull());
        // Closing with the project names the diagram.
        Script().Push(kIdCancel);
        EXPECT_FALSE(sub->QueryClose(true));
        QString title;
        sub->GetShortTitle(title);
        EXPECT_EQ(Script().Texts().last(), QStringLiteral("Save changes to diagram \"%1\"?").arg(title));
        Script().Push(kIdNo);
        EXPECT_TRUE(m_app->CloseViewFrame(sub->GetParentView(), false));
        Settle();
        EXPECT_TRUE(alive.isNull());
    }
}

TEST_F(DiagramDefaultsJourney, AnEmptyDiagramIsNotPrinted)
{
    ASSERT_TRUE(StartApp());
    m_frame = m_app->GetMainFrame();
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::BlankDiagram));
    auto *blank = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(blank, nullptr);
    ASSERT_EQ(blank->View()->CountLayers(), 0);
    // A printer of its own (printing to a file): the refusal is the
    // diagram's, not the machine's want of a printer.
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QDir(Home()).filePath(QStringLiteral("empty.pdf")));
    blank->UsePrinter(std::move(printer));
    for (int id : {int(CommandId::FilePrintSetup), int(CommandId::FilePrint)}) {
        SCOPED_TRACE(id);
        const int before = Script().Count();
        ChooseCommand(m_frame, id);
        ASSERT_GT(Script().Count(), before);
        EXPECT_EQ(Script().Texts().last(), QStringLiteral("No diagram to print"));
        EXPECT_FALSE(blank->View()->IsEdited());
    }
    EXPECT_FALSE(QFile::exists(QDir(Home()).filePath(QStringLiteral("empty.pdf"))));
}

// A lone text box whose text reads the diagram root's data, formatted in a
// diagram without a root: the question (Yes opens "Diagram Root...", the
// diagram menu's root chooser). A text without data or a text box with a base
// person of its own is not asked about; No leaves the diagram without a root.
TEST_F(DiagramDefaultsJourney, ALoneTextBoxReadingTheRootOffersToChooseOne)
{
    ASSERT_TRUE(StartApp());
    m_frame = m_app->GetMainFrame();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    // "Select Diagram Root": the user picks the file's root person.
    m_rootDialogUser = std::make_unique<CSelectDgmRootDriver>([root](CSelectDgmRootDlg &dialog) {
        dialog.SetChosen(root);
        QDialog &d = dialog;
        d.accept();
        return d.result();
    });
    const struct
    {
        const char *text;
        bool ownBase;
        int answer;   // -1: not asked
        bool rooted;
    } cases[] = {
        {"Plain title", false, -1, false},
        {"<%INDI.NAME%>", true, -1, false},
        {"<%INDI.NAME%>", false, kIdNo, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(ChooseCommand(m_frame, CommandId::BlankDiagram));
        auto *blank = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_NE(blank, nullptr);
        CRelTreeView *view = blank->View();
        ASSERT_EQ(view->CountLayers(), 0);
        auto item = std::make_unique<CRtItemText>();
        item->rect = RtRect{0, 400, 600, 0};
        item->SetText(QString::fromLatin1(c.text));
        if (c.ownBase)
            item->basePersonId = root->GetRecordId();
        view->ItemCommands().InsertLayerBefore(std::move(item), nullptr);
        const int before = Script().Count();
        if (c.answer >= 0)
            Script().Push(c.answer);
        view->ItemCommands().ApplyFormatToSelectedItems();   // what the Format sheet's OK runs
        ASSERT_EQ(Script().Count(), before + (c.answer >= 0 ? 1 : 0));
        if (c.answer >= 0) {
            EXPECT_EQ(Script().Texts().last(), QStringLiteral("Text box references the diagram root.  This diagram "
                                                              "has no root.  Do you wish to set one now?"));
            EXPECT_EQ(Script().Flags().back() & 0xF, kMbYesNo);
        }
        EXPECT_EQ(view->RootIndividual(), c.rooted ? root : nullptr);
        EXPECT_EQ(view->RootFamily(), nullptr);
        EXPECT_EQ(view->CountLayers(), 1);   // the text box stays
    }
}
