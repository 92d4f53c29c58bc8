// The name field: the stored name shown without slashes (or as stored when
// the owner keeps them or the preference is off), a single typed word
// flagged for the name node, a surname alone placed with a blank in front,
// and a typed name stored with its surname marked.

#include "propbox/datactlname.h"
#include "propbox/tests/propboxfixture.h"

#include "model/schema/schematypeids.h"
#include "model/values/namenode.h"

#include <QLineEdit>

namespace {

using PropBoxTest::FamilyFixture;

class NameCtlTest : public FamilyFixture
{
protected:
    void TearDown() override
    {
        CNameNode::surnameSlashes = 1;
        FamilyFixture::TearDown();
    }
    CNameNode *Name(int person) { return dynamic_cast<CNameNode *>(Ind(person)->FindChild(TypeId::NAME)); }
    CDataCtlName *Edit(CNameNode *node)
    {
        auto *ctl = dynamic_cast<CDataCtlName *>(node->CreateEditor(Rect{0, 0, 240, 24}, &frame, 1, nullptr, nullptr));
        if (ctl)
            node->LoadEditor(ctl, false, false);
        return ctl;
    }
    QWidget frame;
};

TEST_F(NameCtlTest, ShownFormBySlashPreferenceAndOwner)
{
    CNameNode *john = Name(1);
    ASSERT_NE(john, nullptr);
    ASSERT_EQ(john->GetValue(), QStringLiteral("John /Smith/"));
    const struct {
        int pref;
        bool keep;
        const char *shown;
    } cases[] = {
        {1, false, "John Smith"},
        {1, true, "John /Smith/"},
        {0, false, "John /Smith/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        CNameNode::surnameSlashes = c.pref;
        std::unique_ptr<CDataCtlName> ctl(Edit(john));
        ASSERT_NE(ctl, nullptr);
        ctl->SetKeepSlashes(c.keep);
        ctl->SetName(john);
        EXPECT_EQ(ctl->LineEdit()->text().toStdString(), c.shown);
        EXPECT_FALSE(ctl->IsModified());
    }
}

TEST_F(NameCtlTest, SingleWordFlag_TidyText_SavedWithSurname)
{
    const struct {
        const char *typed;
        bool singleWord;
        const char *shown;    // after the tidy
        const char *stored;
    } cases[] = {
        {"Smith", true, "Smith //", "Smith //"},
        {"  John Brown ", false, "John Brown", "John /Brown/"},
        {"/Smith/", false, "/Smith/", "/Smith/"},
        {"Ann /Lee/ Jr", false, "Ann /Lee/ Jr", "Ann /Lee/ Jr"},
        {"Anna /van der Berg/", false, "Anna /van der Berg/", "Anna /van der Berg/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        CNameNode *name = Name(3);
        ASSERT_NE(name, nullptr);
        std::unique_ptr<CDataCtlName> ctl(Edit(name));
        ASSERT_NE(ctl, nullptr);
        ctl->LineEdit()->setText(QString::fromLatin1(c.typed));
        ctl->LineEdit()->setModified(true);
        ctl->PrepareCommit();
        EXPECT_EQ(ctl->IsSingleWord(), c.singleWord);
        EXPECT_EQ(ctl->LineEdit()->text().toStdString(), c.shown);
        ASSERT_TRUE(name->LoadEditor(ctl.get(), true, false));
        EXPECT_EQ(name->GetValue().toStdString(), c.stored);
        EXPECT_FALSE(ctl->IsSingleWord());   // the node took it
    }
}

TEST_F(NameCtlTest, UnchangedNameKeepsItsSlashes)
{
    // Shown without slashes, the name comes back as stored when the field is
    // left unchanged (typed as shown, it would lose its surname mark).
    CNameNode *name = Name(1);
    ASSERT_NE(name, nullptr);
    std::unique_ptr<CDataCtlName> ctl(Edit(name));
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("John Smith"));
    const int steps = CUndoLog::GetStepCount();
    ctl->PrepareCommit();
    ASSERT_TRUE(name->LoadEditor(ctl.get(), true, true));
    EXPECT_EQ(name->GetValue(), QStringLiteral("John /Smith/"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
}

TEST_F(NameCtlTest, SurnameAlonePlacedWithBlankAndCaretAtStart)
{
    CNameNode::surnameSlashes = 0;
    CNameNode *name = Name(3);
    ASSERT_NE(name, nullptr);
    name->AssignValue(QStringLiteral("/Smith/"));
    std::unique_ptr<CDataCtlName> ctl(Edit(name));
    ASSERT_NE(ctl, nullptr);
    ctl->LineEdit()->setCursorPosition(4);
    ctl->OnFocusPlaced();
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral(" /Smith/"));
    EXPECT_EQ(ctl->LineEdit()->cursorPosition(), 0);
}

} // namespace

namespace {

class NameOnMainTabTest : public PropBoxTest::BoxFixture
{
};

TEST_F(NameOnMainTabTest, IndividualsMainTabEditsTheNameWithTheNameField)
{
    box->ShowRecord(Ind(1), true);
    auto *name = box->findChild<CDataCtlName *>(QStringLiteral("INDI.NAME"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->LineEdit()->text(), QStringLiteral("John Smith"));
}

} // namespace
