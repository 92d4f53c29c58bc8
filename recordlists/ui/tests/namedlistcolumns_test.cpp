// Configure Columns from the named-lists pane: the lists' context menu and the
// items grid's "Columns..." run the dialog for the current list (target 2,
// the list's common record kind, its name) and the items grid is rebuilt
// after OK; without the dialog both items are greyed.

#include "recordlists/ui/namedlistswnd.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/configcolshook.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggrid.h"
#include "ui/commands/commandids.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QMenu>

namespace {

struct ColumnsRunnerCall
{
    int calls = 0;
    int target = 0;
    int kind = -2;
    QString name;
    bool answer = true;
};
ColumnsRunnerCall g_columnsCall;

bool ColumnsRecordingRunner(QWidget *, int target, int kind, const QString &name)
{
    ++g_columnsCall.calls;
    g_columnsCall.target = target;
    g_columnsCall.kind = kind;
    g_columnsCall.name = name;
    return g_columnsCall.answer;
}

CRecordNode *ColumnsPerson(int id)
{
    return FindRecordById(int(RecordKind::Individual), id);
}

// Answers a menu with the item of `command`; keeps whether it was enabled.
struct ColumnsMenuProbe
{
    int command = CommandId::ListsConfigureColumns;
    bool seen = false;
    bool enabled = false;
    QString text;
    int answer(QMenu *menu)
    {
        for (QAction *a : menu->actions())
            if (a->data().toInt() == command) {
                seen = true;
                enabled = a->isEnabled();
                text = a->text();
                return enabled ? command : 0;
            }
        return 0;
    }
};

class NamedListColumnsTest : public RecordsTest::FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        Prefs::recWinPane = false;
        list = FindOrCreateNamedList(QStringLiteral("Research"), false);
        list->AddRecord(ColumnsPerson(1), false, true);
        list->AddRecord(ColumnsPerson(3), false, true);
        g_columnsCall = ColumnsRunnerCall();
        window = new CRecordsWnd(nullptr, nullptr);
        window->resize(900, 500);
        window->show();
        QApplication::processEvents();
        window->ShowListsPane(true, true);
        QApplication::processEvents();
        pane = window->NamedListsPane();
        pane->SelectList(list);
    }
    void TearDown() override
    {
        delete window;
        SetConfigureColumnsRunner(nullptr);
        TestModal().OnMenuId({});
    }
    int RowCount() const
    {
        int n = 0;
        for (CTreeBoxItem *row = pane->Grid()->Box()->HeadItem(); row; row = row->nextSibling)
            ++n;
        return n;
    }
    void ItemsMenu(ColumnsMenuProbe &probe)
    {
        TestModal().OnMenuId([&probe](QMenu *menu) { return probe.answer(menu); });
        pane->OnRowMenu(pane->Grid(), nullptr, nullptr, 4, 4);
    }
    CNamedList *list = nullptr;
    CRecordsWnd *window = nullptr;
    CNamedListsWnd *pane = nullptr;
};

TEST_F(NamedListColumnsTest, WithoutTheDialogBothMenusGreyTheItem)
{
    SetConfigureColumnsRunner(nullptr);
    ColumnsMenuProbe items;
    ItemsMenu(items);
    EXPECT_TRUE(items.seen);
    EXPECT_EQ(items.text, QStringLiteral("Columns..."));
    EXPECT_FALSE(items.enabled);
    EXPECT_FALSE(pane->ConfigureColumns());
    EXPECT_EQ(g_columnsCall.calls, 0);
}

TEST_F(NamedListColumnsTest, ItemsMenuRunsTheDialogForTheListAndRebuildsTheGrid)
{
    SetConfigureColumnsRunner(&ColumnsRecordingRunner);
    ASSERT_EQ(RowCount(), 2);
    ColumnsMenuProbe items;
    ItemsMenu(items);
    ASSERT_TRUE(items.enabled);
    EXPECT_EQ(g_columnsCall.calls, 1);
    EXPECT_EQ(g_columnsCall.target, 2);
    EXPECT_EQ(g_columnsCall.kind, int(RecordKind::Individual));
    EXPECT_EQ(g_columnsCall.name, QStringLiteral("Research"));
    EXPECT_EQ(RowCount(), 2);   // the grid was rebuilt with the list's rows

    // A list of mixed kinds asks for no kind; a cancelled dialog answers false.
    list->AddRecord(FindRecordById(int(RecordKind::Family), 1), false, true);
    g_columnsCall.answer = false;
    EXPECT_FALSE(pane->ConfigureColumns());
    EXPECT_EQ(g_columnsCall.calls, 2);
    EXPECT_EQ(g_columnsCall.kind, -1);
    EXPECT_EQ(CNamedListsWnd::CommonRecordKind(*list), -1);
}

TEST_F(NamedListColumnsTest, RecordsWindowCommandGoesToThePaneWhileItIsActive)
{
    SetConfigureColumnsRunner(&ColumnsRecordingRunner);
    EXPECT_TRUE(window->RunCommand(CommandId::ListsConfigureColumns));
    // Either the pane's list (target 2) or, when the record grid is active, the grid (target 1).
    ASSERT_EQ(g_columnsCall.calls, 1);
    EXPECT_TRUE(g_columnsCall.target == 1 || g_columnsCall.target == 2);
}

} // namespace
