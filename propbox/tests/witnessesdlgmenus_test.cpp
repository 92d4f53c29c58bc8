// The witnesses window's user-facing edges: the empty list's text, the row
// context menu (Edit, Edit Note in Note Window, Delete) and when it opens,
// the Help button, and the window's rectangle and column widths that the
// next window opens with. Also the relationship type dialog's Help button.
#include "propbox/panels/pedigreedlg.h"
#include "propbox/panels/witnessesdlg.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/propboxhost.h"
#include "propbox/tests/propboxfixture.h"

#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "recordlists/ui/recdlgbase.h"
#include "richtext/edit/richeditapp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using PropBoxTest::BoxFixture;

// Keeps the texts and states of the last menu and answers it with `answer`;
// records help topics.
class WitnessMenuHelpHost final : public CPropBoxHost
{
public:
    int TrackPopupMenuWithData(QMenu *menu, const QPoint &) override
    {
        ++menus;
        items.clear();
        for (QAction *a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("-")
                                       : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return answer;
    }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}
    void ShowHelpTopic(const QString &topic) override { topics << topic; }
    int answer = 0;
    int menus = 0;
    QStringList items;
    QStringList topics;
};

// Stands in for the Note Window: keeps what it was opened on.
class WitnessNoteStandIn final : public CQkRichEditAppSink
{
public:
    WitnessNoteStandIn() { SetRichEditAppSink(this); }
    ~WitnessNoteStandIn() override { SetRichEditAppSink(nullptr); }
    void ShowRecordInPropertyBox(CRecordNode *) override {}
    void ShowMessage(QWidget *, const QString &) override {}
    bool CanOpenNoteWindow() const override { return true; }
    bool OpenNoteWindow(CDataNode *node, int typeA, int typeB) override
    {
        opened = node;
        a = typeA;
        b = typeB;
        return true;
    }
    CDataNode *opened = nullptr;
    int a = -1, b = -1;
};

class WitnessesMenusTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        SetPropBoxHost(&host);
        saved = *CPrefs::GetWndLayout(CWitnessesDlg::kLayoutKind, 0);
        *CPrefs::GetWndLayout(CWitnessesDlg::kLayoutKind, 0) = CPrefsWndLayout();
    }
    void TearDown() override
    {
        *CPrefs::GetWndLayout(CWitnessesDlg::kLayoutKind, 0) = saved;
        SetPropBoxHost(nullptr);
        BoxFixture::TearDown();
    }
    CWitnessesDlg *OpenOnBirth()
    {
        // As from the Facts tab: the birth selected there, so that the
        // window keeps following it.
        box->ShowRecord(Ind(1));
        birth = Ind(1)->FindChild(TypeId::BIRT);
        const int tab = box->FindTabByPageKind(kPropPageFacts);
        if (!birth || tab < 0)
            return nullptr;
        box->SelectTab(tab);
        if (auto *facts = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage()))
            facts->SelectFacts({birth});
        return box->ShowWitnesses(birth);
    }
    // The viewport point in the middle of row `row`.
    static QPoint RowPoint(CWitnessesDlg *dlg, int row)
    {
        return dlg->List()->visualItemRect(dlg->List()->topLevelItem(row)).center();
    }
    WitnessMenuHelpHost host;
    CPrefsWndLayout saved;
    CDataNode *birth = nullptr;
};

TEST_F(WitnessesMenusTest, EmptyListSaysNoWitnessesUntilARowComes)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    dlg->show();
    QApplication::processEvents();
    ASSERT_TRUE(dlg->EmptyLabel());
    EXPECT_EQ(dlg->EmptyLabel()->text(), QStringLiteral("No Witnesses"));
    EXPECT_TRUE(dlg->EmptyLabel()->isVisible());

    ASSERT_EQ(dlg->AddIndividuals({static_cast<CIndRec *>(Ind(5))}, false), 1);
    EXPECT_FALSE(dlg->EmptyLabel()->isVisible());

    dlg->SelectRows(0, 0);
    dlg->DeleteSelected();
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 0);
    EXPECT_TRUE(dlg->EmptyLabel()->isVisible());
    dlg->close();
}

TEST_F(WitnessesMenusTest, ContextMenuOffersEditNoteAndDeleteOnlyOnTheSingleSelectedRow)
{
    WitnessNoteStandIn notes;
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    dlg->show();
    ASSERT_EQ(dlg->AddIndividuals({static_cast<CIndRec *>(Ind(5)), static_cast<CIndRec *>(Ind(2))}, false), 2);
    QApplication::processEvents();

    // Two rows selected: no menu at all.
    dlg->SelectRows(0, 1);
    dlg->ShowContextMenu(RowPoint(dlg, 0));
    EXPECT_EQ(host.menus, 0);

    // One row selected, another clicked: no menu either.
    dlg->SelectRows(1, 1);
    dlg->ShowContextMenu(RowPoint(dlg, 0));
    EXPECT_EQ(host.menus, 0);

    // The selected row clicked: Edit..., Edit Note in Note Window..., a separator, Delete.
    dlg->SelectRows(0, 0);
    CDataNode *first = dlg->SelectedFields().front();
    host.answer = CWitnessesDlg::ContextEditNote;
    dlg->ShowContextMenu(RowPoint(dlg, 0));
    EXPECT_EQ(host.menus, 1);
    EXPECT_EQ(host.items, (QStringList{QStringLiteral("Edit..."), QStringLiteral("Edit Note in Note Window..."),
                                       QStringLiteral("-"), QStringLiteral("Delete")}));
    EXPECT_EQ(notes.opened, first);   // the witness field, with its note's type
    EXPECT_EQ(notes.a, 3085);
    EXPECT_EQ(notes.b, 0);

    // Delete from the menu removes that witness.
    host.answer = CWitnessesDlg::ContextDelete;
    dlg->ShowContextMenu(RowPoint(dlg, 0));
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 1);
    EXPECT_TRUE(first->IsDeleted() || !first->GetParent());
    dlg->close();
}

TEST_F(WitnessesMenusTest, HelpButtonOpensTheWitnessesPage)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    QPushButton *help = dlg->Button(57670);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isEnabled());
    help->click();
    EXPECT_EQ(host.topics, QStringList{QStringLiteral("witnesseswindow.html")});
    dlg->close();
}

TEST_F(WitnessesMenusTest, NextWindowOpensWithTheLastRectangleAndColumnWidths)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    dlg->show();
    QApplication::processEvents();
    // First opening: witness half the width, role and note a quarter each.
    const int w0 = dlg->List()->columnWidth(0), w1 = dlg->List()->columnWidth(1);
    EXPECT_GT(w0, 0);
    EXPECT_NEAR(w0, 2 * w1, 2);

    dlg->resize(dlg->width() + 80, dlg->height() + 40);
    dlg->List()->setColumnWidth(0, 111);
    dlg->List()->setColumnWidth(1, 77);
    QApplication::processEvents();
    const QSize size = dlg->size();
    const CPrefsWndLayout *layout = CPrefs::GetWndLayout(CWitnessesDlg::kLayoutKind, 0);
    EXPECT_FALSE(layout->rect.IsEmpty());
    const QList<int> widths = layout->GetColumnWidths();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths[0], 111);
    EXPECT_EQ(widths[1], 77);

    box->CloseWitnesses();
    QApplication::processEvents();
    CWitnessesDlg *again = box->ShowWitnesses(birth);
    ASSERT_TRUE(again);
    again->show();
    QApplication::processEvents();
    EXPECT_EQ(again->size(), size);
    EXPECT_EQ(again->List()->columnWidth(0), 111);
    EXPECT_EQ(again->List()->columnWidth(1), 77);
    again->close();
}

TEST(RelationshipTypeHelp, HelpButtonOpensItsPage)
{
    WitnessMenuHelpHost host;
    SetPropBoxHost(&host);
    {
        CPedigreeDlg dlg(nullptr, QChar(u'a'), QChar());
        auto *buttons = dlg.findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons);
        QPushButton *help = buttons->button(QDialogButtonBox::Help);
        ASSERT_TRUE(help);
        EXPECT_TRUE(help->isEnabled());
        help->click();
    }
    SetPropBoxHost(nullptr);
    EXPECT_EQ(host.topics, QStringList{QStringLiteral("relationshiptypedialog.html")});
}

} // namespace
