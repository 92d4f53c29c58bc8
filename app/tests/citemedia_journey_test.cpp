// The citations side panel's Menu button: "View Media in Workspace Media
// Window" lists the current citation's own media, then its source's, in the
// workspace Media Window, which becomes the active window. Without media the
// item is greyed.

#include "appfixture.h"
#include "propboxjourney.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/ui/messageservice.h"
#include "media/ui/melistpane.h"
#include "media/ui/mediasubview.h"
#include "media/ui/mediawnd.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "propbox/datactldate.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/propertydlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"
#include "workspace/subview.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

namespace {

const QByteArray kCiteMediaTree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                                  "0 @I1@ INDI\n1 NAME Ada /Fenwick/\n1 SEX F\n"
                                  "1 BIRT\n2 DATE 1880\n2 SOUR @S1@\n3 PAGE folio 4\n3 OBJE @O2@\n"
                                  "1 DEAT\n2 DATE 1950\n2 SOUR @S2@\n"
                                  "0 @S1@ SOUR\n1 TITL Baptisms of Hexham\n1 OBJE @O1@\n1 OBJE @O2@\n"
                                  "0 @S2@ SOUR\n1 TITL Burials of Hexham\n"
                                  "0 @O1@ OBJE\n1 FILE Media/register.jpg\n2 FORM jpg\n2 TITL Register page\n"
                                  "0 @O2@ OBJE\n1 FILE Media/entry.jpg\n2 FORM jpg\n2 TITL Baptism entry\n"
                                  "0 TRLR\n";

} // namespace

class CiteMediaJourney : public PropBoxJourneyTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
    }
    void TearDown() override
    {
        TestModal().OnMenuId(nullptr);
        m_dialogs.reset();
        AppTest::TearDown();
    }
    void OpenTree()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, kCiteMediaTree, QStringLiteral("Fenwick.ged"), &m_frame));
    }
    static CCitationListWnd *ShowSources(CPropertyDlg *box)
    {
        for (QAction *a : box->ToolBar()->actions())
            if (a->data().toInt() == CPropertyDlg::CmdShowSources && a->isEnabled() && !box->SidePanel())
                a->trigger();
        SpinIdle(5);
        return dynamic_cast<CCitationListWnd *>(box->SidePanel());
    }
    static bool FocusDate(CPropertyDlg *box, const char *name)
    {
        auto *date = box->findChild<CDataCtlDate *>(QString::fromLatin1(name));
        if (!date || !date->isVisible())
            return false;
        QApplication::setActiveWindow(box->window());
        date->LineEdit()->setFocus();
        SpinIdle(10);
        return true;
    }
    // The panel's Menu button, choosing the item with the given id; the
    // item's enabled state is reported.
    static bool ChooseFromPanelMenu(CCitationListWnd *panel, int id, bool *enabled)
    {
        *enabled = false;
        bool found = false;
        TestModal().OnMenuId([&](QMenu *menu) -> int {
            for (QAction *a : menu->actions())
                if (a->data().toInt() == id) {
                    found = true;
                    *enabled = a->isEnabled();
                    if (a->text() != QStringLiteral("View Media in Workspace Media Window"))
                        ADD_FAILURE() << a->text().toStdString();
                }
            return *enabled ? id : 0;
        });
        panel->RunCommand(CCitationListWnd::CmdMenu);
        TestModal().OnMenuId(nullptr);
        SpinIdle(10);
        return found;
    }
    std::unique_ptr<CUtDialogScript> m_dialogs;
    CMainFrame *m_frame = nullptr;
};

TEST_F(CiteMediaJourney, PanelMenuListsTheCitationsMediaInTheWorkspaceMediaWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CRecordNode *ada = FindRecordById(0, 1);
    ASSERT_NE(ada, nullptr);
    CPropertyDlg *box = ShowPersonInPropertyBox(m_frame, ada);
    ASSERT_NE(box, nullptr);
    CCitationListWnd *panel = ShowSources(box);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(FocusDate(box, "INDI.BIRT[preferred].DATE"));
    ASSERT_EQ(panel->RowCount(), 1);
    panel->SelectRow(0);
    ASSERT_NE(panel->CurrentCitation(), nullptr);

    bool enabled = false;
    ASSERT_TRUE(ChooseFromPanelMenu(panel, CCitationListWnd::MenuMediaWindow, &enabled));
    ASSERT_TRUE(enabled);
    CSubView *active = m_app->GetActiveSubView();
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->GetViewKind(), int(SubViewKind::Media));
    auto *mediaView = dynamic_cast<CSubViewMedia *>(active);
    ASSERT_NE(mediaView, nullptr);
    CMeListPane *list = mediaView->Window()->ListPane();
    // The citation's own picture first, then the source's other one; the
    // picture both name is listed once.
    ASSERT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->RowObject(0), FindRecordById(7, 2));
    EXPECT_EQ(list->RowObject(1), FindRecordById(7, 1));
}

TEST_F(CiteMediaJourney, PanelMenuItemIsGreyedForACitationWithoutMedia)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CRecordNode *ada = FindRecordById(0, 1);
    CPropertyDlg *box = ShowPersonInPropertyBox(m_frame, ada);
    ASSERT_NE(box, nullptr);
    CCitationListWnd *panel = ShowSources(box);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(FocusDate(box, "INDI.DEAT[preferred].DATE"));
    ASSERT_EQ(panel->RowCount(), 1);
    panel->SelectRow(0);
    bool enabled = true;
    ASSERT_TRUE(ChooseFromPanelMenu(panel, CCitationListWnd::MenuMediaWindow, &enabled));
    EXPECT_FALSE(enabled);
    CSubView *active = m_app->GetActiveSubView();
    EXPECT_TRUE(!active || active->GetViewKind() != int(SubViewKind::Media));
}
