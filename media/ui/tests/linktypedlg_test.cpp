// "Create Link": the group's wording and the note-only choice follow the
// caller's flags, each choice answers its link type, and the Media Window's
// default chooser then opens the record picker of that kind with its title
// (or picks nothing for a note only).

#include "media/ui/melinktypedlg.h"
#include "media/ui/mediawnd.h"

#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "model/datamodel.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "testing/gedcomtest.h"
#include "testing/modalscript.h"

#include <QGroupBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

const char *const kLinkTargetGedcom = "0 HEAD\n1 CHAR UTF-8\n"
                                      "0 @I1@ INDI\n1 NAME Ann /Hale/\n"
                                      "0 @F1@ FAM\n1 WIFE @I1@\n"
                                      "0 @S1@ SOUR\n1 TITL Parish register\n"
                                      "0 @P1@ _PLAC\n1 TEXT Hexham, Northumberland\n"
                                      "0 @O1@ OBJE\n1 FILE a.jpg\n"
                                      "0 TRLR\n";

CRecordNode *FirstRecord(int kind)
{
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    return root ? static_cast<CRecordNode *>(root->GetFirstChild()) : nullptr;
}

} // namespace

TEST(LinkTypeDlgTest, WordingAndNoteOnlyFollowTheFlags)
{
    struct Case
    {
        bool linkTo;
        bool noteOnly;
        const char *group;
    };
    const Case cases[] = {
        {false, false, "Link the selected area to "},
        {true, true, "Link to"},
        {true, false, "Link to"},
    };
    for (const Case &c : cases) {
        CMeLinkTypeDlg dlg(nullptr, c.linkTo, c.noteOnly);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Create Link"));
        EXPECT_EQ(dlg.Group()->title(), QLatin1String(c.group));
        ASSERT_NE(dlg.Radio(CMeLinkTypeDlg::kNoteOnlyId), nullptr);
        EXPECT_EQ(dlg.Radio(CMeLinkTypeDlg::kNoteOnlyId)->isEnabled(), c.noteOnly);
        EXPECT_EQ(dlg.Radio(CMeLinkTypeDlg::kNoteOnlyId)->text(), QStringLiteral("nothing (note only)"));
        // An individual is preselected.
        EXPECT_TRUE(dlg.Radio(CMeLinkTypeDlg::kIndividualId)->isChecked());
        EXPECT_EQ(dlg.Result(), int(CMeLinkTypeDlg::kIndividual));
    }
}

class LinkTargetChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        ASSERT_GE(LindorelTest::ReadTestGedcom(QByteArray(kLinkTargetGedcom), QStringLiteral("links.ged")), 0);
    }
    void TearDown() override
    {
        TestModal().Prepare({});
        TestModal().OnDialog({});
        TestModal().OnDialogOf<CRecSelExDlg>({});
        FreeDataModel();
    }
};

// Each choice of "Create Link" leads to the picker of its kind, whose pick
// becomes the target; a note only picks nothing and still goes on.
TEST_F(LinkTargetChooserTest, EachChoiceOpensThePickerOfItsKind)
{
    struct Case
    {
        int radio;
        int kind;   // -1: no picker
        const char *title;
    };
    const Case cases[] = {
        {CMeLinkTypeDlg::kIndividualId, 0, "Select individual to link to..."},
        {CMeLinkTypeDlg::kFamilyId, 1, "Select family to link to..."},
        {CMeLinkTypeDlg::kSourceId, 3, "Select source to link to..."},
        {CMeLinkTypeDlg::kPlaceId, 8, "Select Place"},
        {CMeLinkTypeDlg::kNoteOnlyId, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radio);
        CUtDialogScript script{QStringLiteral("ok")};
        TestModal().Prepare([&](QDialog *dialog) {
            auto *types = dynamic_cast<CMeLinkTypeDlg *>(dialog);
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(types->Group()->title(), QStringLiteral("Link to"));
            types->Radio(c.radio)->setChecked(true);
        });
        QString caption;
        int kind = -2;
        // The picker; the link type dialog is the dialog script's.
        TestModal().OnDialogOf<CRecSelExDlg>([&](CRecSelExDlg &picker) {
            caption = picker.m_strCaption;
            kind = picker.m_nRecordKind;
            picker.m_pResult = FirstRecord(kind);
            return int(QDialog::Accepted);
        });
        CRecordNode *target = reinterpret_cast<CRecordNode *>(1);
        EXPECT_TRUE(GetMeLinkTargetChooser().ChooseLinkTarget(nullptr, true, true, &target));
        if (c.kind < 0) {
            EXPECT_EQ(kind, -2);
            EXPECT_EQ(target, nullptr);
        } else {
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(caption, QLatin1String(c.title));
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target, FirstRecord(c.kind));
        }
    }
}

// Cancel in "Create Link" or in the picker cancels the link.
TEST_F(LinkTargetChooserTest, CancelAnywhereCancels)
{
    {
        CUtDialogScript script{QStringLiteral("cancel")};
        CRecordNode *target = nullptr;
        EXPECT_FALSE(GetMeLinkTargetChooser().ChooseLinkTarget(nullptr, false, false, &target));
    }
    CUtDialogScript script{QStringLiteral("ok")};
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    CRecordNode *target = nullptr;
    EXPECT_FALSE(GetMeLinkTargetChooser().ChooseLinkTarget(nullptr, false, false, &target));
    EXPECT_EQ(target, nullptr);
}
