// The Diagram Window's "Spouse Options" tool-bar drop-down: enabled on a
// diagram, it offers the three spouse displays with the current one checked
// and runs the chosen one as the Diagram menu's item does.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/commandids.h"

#include <QAction>
#include <QMenu>

TEST_F(AppTest, DiagramSpouseOptions_DropDownChoosesTheSpouseDisplay)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    CCommandTable *commands = frame->Commands();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    m_app->ShowInFocusWindow(root, 0, nullptr);
    ASSERT_TRUE(ChooseCommand(frame, CommandId::DiagramAllRelatives));
    auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(diagram, nullptr);
    commands->Update(CommandId::DiagramSpouseDisplay);
    EXPECT_TRUE(commands->Action(CommandId::DiagramSpouseDisplay)->isEnabled());

    const int ids[3] = {CommandId::DiagramNoSpouseInfo, CommandId::DiagramOneBoxPerMarriage,
                        CommandId::DiagramSpouseOwnBox};
    const int initial = diagram->View()->Options().spouseOption;
    ASSERT_TRUE(initial >= 0 && initial < 3);
    for (const int choice : {int(CommandId::DiagramSpouseOwnBox), int(CommandId::DiagramNoSpouseInfo), 0}) {
        SCOPED_TRACE(choice);
        const int before = diagram->View()->Options().spouseOption;
        QStringList texts;
        QList<int> checked;
        SetRecordMenuHook([&](QMenu *menu) {
            for (QAction *a : menu->actions()) {
                texts << a->text();
                if (a->isChecked())
                    checked << a->data().toInt();
            }
            return choice;
        });
        EXPECT_TRUE(frame->ExecuteCommand(CommandId::DiagramSpouseDisplay));
        SetRecordMenuHook(nullptr);
        EXPECT_EQ(texts, QStringList({"No Spouse Info", "One Box per Marriage", "Spouses in Own Box"}));
        ASSERT_EQ(checked.size(), 1);
        EXPECT_EQ(checked[0], ids[before]);
        const int expected = choice == CommandId::DiagramSpouseOwnBox ? 2
                             : choice == CommandId::DiagramNoSpouseInfo ? 0
                                                                         : before;
        EXPECT_EQ(diagram->View()->Options().spouseOption, expected);
    }
    // The display chosen here is kept for later diagrams: put the first one back.
    SetRecordMenuHook([&](QMenu *) { return ids[initial]; });
    EXPECT_TRUE(frame->ExecuteCommand(CommandId::DiagramSpouseDisplay));
    SetRecordMenuHook(nullptr);
    EXPECT_EQ(diagram->View()->Options().spouseOption, initial);
}
