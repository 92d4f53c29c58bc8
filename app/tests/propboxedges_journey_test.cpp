// Journeys to the Property Box's edges in the running program, on a small
// tree opened with File > Open:
//
// - the Media tab's Menu button: "View Pictures (etc) of <person> in Media
//   Window" brings up the Media Window;
// - the Facts tab's adoption: "<<" links the adoptive family through the
//   family picker, the family line names it, and File > Save writes it under
//   the adoption;
// - the witnesses window of a fact, closed and opened again, keeps its size.

#include "appfixture.h"
#include "propboxjourney.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/startup.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "propbox/pages/proppageall.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/pages/proppagemedia.h"
#include "propbox/panels/witnessesdlg.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recseldlg.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/taggrid.h"
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"
#include "workspace/subview.h"
#include "testing/modalscript.h"

#include <QLineEdit>
#include <QTest>
#include <QMenu>
#include <QPushButton>

namespace {

const QByteArray kEdgesTree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                              "0 @I1@ INDI\n1 NAME Ruth /Calder/\n1 SEX F\n1 BIRT\n2 DATE 1901\n"
                              "1 ADOP\n2 DATE 1905\n1 OBJE @O1@\n"
                              "0 @I2@ INDI\n1 NAME Hugh /Calder/\n1 SEX M\n1 FAMS @F1@\n"
                              "0 @F1@ FAM\n1 HUSB @I2@\n"
                              "0 @O1@ OBJE\n1 FILE Media/ruth.jpg\n2 FORM jpg\n2 TITL Ruth at five\n"
                              "0 TRLR\n";

} // namespace

class PropBoxEdgesJourney : public PropBoxJourneyTest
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
        TestModal().OnDialog({});
        m_dialogs.reset();
        AppTest::TearDown();
    }
    void OpenTree()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, kEdgesTree, QStringLiteral("Calder.ged"), &m_frame, &m_path));
    }
    template <class Page> Page *ShowTab(CPropertyDlg *box, int pageKind)
    {
        const int tab = box->FindTabByPageKind(pageKind);
        if (tab < 0)
            return nullptr;
        box->SelectTab(tab);
        SpinIdle(3);
        return dynamic_cast<Page *>(box->TabPage(tab));
    }
    std::unique_ptr<CUtDialogScript> m_dialogs;
    CMainFrame *m_frame = nullptr;
    QString m_path;
};

TEST_F(PropBoxEdgesJourney, MediaTabMenuShowsThePersonsMediaInTheMediaWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CRecordNode *ruth = FindRecordById(0, 1);
    CPropertyDlg *box = ShowPersonInPropertyBox(m_frame, ruth);
    ASSERT_NE(box, nullptr);
    auto *media = ShowTab<CQkPropPageMedia>(box, kPropPageMedia);
    ASSERT_NE(media, nullptr);
    bool enabled = false, checked = false;
    media->OnUpdateCmdUI(CommandId::MediaViewMenu, &enabled, &checked);
    ASSERT_TRUE(enabled);   // the application registered the Media Window's viewer
    QStringList items;
    TestModal().OnMenuId([&items](QMenu *menu) -> int {
        for (QAction *a : menu->actions())
            items << a->text();
        return CQkPropPageMedia::ViewRecordMedia;
    });
    media->OnCmdMsg(CommandId::MediaViewMenu);
    TestModal().OnMenuId(nullptr);
    SpinIdle(10);
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(items.first().startsWith(QStringLiteral("View Pictures (etc) of "))) << items.first().toStdString();
    ASSERT_NE(m_app->GetActiveSubView(), nullptr);
    EXPECT_EQ(m_app->GetActiveSubView()->GetViewKind(), int(SubViewKind::Media));
}

// An adoption's family: the Facts tab's "<<" waits for a first link, which
// the All tab's "Link to Existing Family Record" makes with the record picker;
// the link is saved first under the adoption, in the schema's order.
TEST_F(PropBoxEdgesJourney, AdoptionFamilyChosenWithTheChooserIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CRecordNode *ruth = FindRecordById(0, 1);
    CRecordNode *family = FindRecordById(1, 1);
    CPropertyDlg *box = ShowPersonInPropertyBox(m_frame, ruth);
    ASSERT_NE(box, nullptr);
    auto *facts = ShowTab<CQkPropPageFacts>(box, kPropPageFacts);
    ASSERT_NE(facts, nullptr);
    CDataNode *adoption = ruth->FindChild(TypeId::ADOP);
    ASSERT_NE(adoption, nullptr);
    facts->SelectFacts({adoption});
    facts->LoadDetails();
    ASSERT_TRUE(facts->IsFamilyRowShown());
    EXPECT_FALSE(facts->FamilyButton()->isEnabled());   // no family linked yet

    auto *all = ShowTab<CQkPropPageAll>(box, kPropPageAll);
    ASSERT_NE(all, nullptr);
    ASSERT_NE(all->Grid(), nullptr);
    const CTypeNode *famc = adoption->GetFieldType() ? adoption->GetFieldType()->FindChildById(TypeId::FAMC) : nullptr;
    ASSERT_NE(famc, nullptr);
    TestModal().OnDialog([family](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);   // the families to choose from
        if (!picker)
            return int(QDialog::Rejected);
        picker->m_pResult = family;
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(all->Grid()->ExecuteCommand(int(famc->GetCommandId(nullptr)), adoption, CTagGrid::kApplyNode));
    TestModal().OnDialog({});
    SpinIdle(5);

    facts = ShowTab<CQkPropPageFacts>(box, kPropPageFacts);
    ASSERT_NE(facts, nullptr);
    facts->SelectFacts({adoption});
    facts->LoadDetails();
    EXPECT_FALSE(facts->FamilyLine()->text().isEmpty());
    EXPECT_TRUE(facts->FamilyButton()->isEnabled());
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::FileSave));
    const QByteArray saved = AppTestReadGedcom(m_path);
    EXPECT_TRUE(saved.contains("1 ADOP\n2 FAMC @F1@\n2 DATE 1905\n")) << saved.toStdString();
}

TEST_F(PropBoxEdgesJourney, WitnessesWindowKeepsItsSizeWhenOpenedAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CRecordNode *ruth = FindRecordById(0, 1);
    CPropertyDlg *box = ShowPersonInPropertyBox(m_frame, ruth);
    ASSERT_NE(box, nullptr);
    CDataNode *birth = ruth->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    CWitnessesDlg *witnesses = box->ShowWitnesses(birth);
    ASSERT_NE(witnesses, nullptr);
    witnesses->show();
    SpinIdle(3);
    const QSize bigger = witnesses->size() + QSize(60, 30);
    witnesses->resize(bigger);
    SpinIdle(3);
    box->CloseWitnesses();
    SpinIdle(3);
    witnesses = box->ShowWitnesses(birth);
    ASSERT_NE(witnesses, nullptr);
    witnesses->show();
    SpinIdle(3);
    EXPECT_EQ(witnesses->size(), bigger);
    EXPECT_TRUE(witnesses->Button(57670)->isEnabled());
}
