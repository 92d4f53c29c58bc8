// A source's title on its main tab: an automatic title (the source follows a
// template with a title format) shows tinted with the cue "auto"; typing
// makes it hand-entered; the button menu switches automatic titling and its
// first item is greyed without a template title; the popup editor commits
// only a changed text.

#include "propbox/datactlsrctitle.h"
#include "propbox/tests/propboxfixture.h"

#include "core/geometry.h"
#include "model/records/srcrec.h"
#include "model/schema/schematypeids.h"
#include "ui/subeditmulti.h"

#include <QApplication>
#include <QTest>

namespace {

using PropBoxTest::BoxFixture;

const QByteArray kSources = "0 HEAD\n"
                            "1 CHAR UTF-8\n"
                            "0 @T1@ _SRCT\n"
                            "1 NAME Census Return\n"
                            "1 TITL {%SOUR.AUTH%}, {%SOUR.ABBR%}\n"
                            "0 @S1@ SOUR\n"
                            "1 TITL Smith, Census\n"
                            "1 AUTH Smith\n"
                            "1 ABBR Census\n"
                            "1 _SRCT @T1@\n"
                            "0 @S2@ SOUR\n"
                            "1 TITL Loose papers\n"
                            "0 TRLR\n";

bool g_titleMenuEnabled = false;
bool g_titleMenuChecked = false;
int g_titleMenuAnswer = 0;
int AnswerTitleMenu(bool enabled, bool checked)
{
    g_titleMenuEnabled = enabled;
    g_titleMenuChecked = checked;
    return g_titleMenuAnswer;
}

int g_titlePopupRuns = 0;
QString g_titlePopupText;
bool AnswerTitlePopup(const QString &, QString &text, bool)
{
    ++g_titlePopupRuns;
    if (!g_titlePopupText.isNull())
        text = g_titlePopupText;
    return true;
}

class SrcTitleTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        FreeDataModel();
        ASSERT_TRUE(InitDataModel(&sink));
        LindorelTest::ReadTestGedcom(kSources, QStringLiteral("sources.ged"));
        CUndoLog::Reset();
        CDataCtlSrcTitle::SetMenuHook(&AnswerTitleMenu);
        g_titleMenuAnswer = 0;
        g_titlePopupRuns = 0;
        g_titlePopupText = QString();
    }
    void TearDown() override
    {
        CDataCtlSrcTitle::SetMenuHook(nullptr);
        CDataCtlEditMulti::SetTextDialogHook(nullptr);
        BoxFixture::TearDown();
    }
    static CSrcRec *Source(int index)
    {
        CDataNode *n = CDataNode::GetRecordRootByTag(QStringLiteral("SOUR"))->GetFirstChild();
        for (int i = 0; n && i < index; ++i)
            n = n->GetNextSibling();
        return dynamic_cast<CSrcRec *>(n);
    }
    CDataCtlSrcTitle *Title() const { return box->findChild<CDataCtlSrcTitle *>(QStringLiteral("SOUR.TITL")); }
};

TEST_F(SrcTitleTest, AutoTitleShown_TypingMakesItHandEntered)
{
    CSrcRec *source = Source(0);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->HasAutoTitle());
    box->ShowRecord(source, true);
    CDataCtlSrcTitle *title = Title();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsAutoTitle());
    EXPECT_EQ(title->Edit()->placeholderText(), QStringLiteral("auto"));
    EXPECT_TRUE(title->Edit()->property("autoTitle").toBool());

    QApplication::setActiveWindow(box.get());
    title->Edit()->setFocus();
    QTest::keyClick(title->Edit(), Qt::Key_End);
    QTest::keyClicks(title->Edit(), QStringLiteral(" 1881"));
    EXPECT_FALSE(source->HasAutoTitle());
    EXPECT_FALSE(title->IsAutoTitle());
    EXPECT_TRUE(title->Edit()->placeholderText().isEmpty());
    QTest::keyClick(title->Edit(), Qt::Key_Tab);
    QString stored;
    source->FindChild(TypeId::TITL)->GetText(stored);
    EXPECT_EQ(stored, QStringLiteral("Smith, Census 1881"));
    EXPECT_FALSE(source->HasAutoTitle());
}

// The menu's first item: checked while automatic, greyed on a source without
// a template; choosing it switches the record's titling both ways.
TEST_F(SrcTitleTest, MenuSwitchesAutoTitle_GreyedWithoutTemplate)
{
    box->ShowRecord(Source(0), true);
    CDataCtlSrcTitle *title = Title();
    ASSERT_NE(title, nullptr);
    g_titleMenuAnswer = CDataCtlSrcTitle::CmdAutoTitle;
    title->OnAltButtonClicked();
    EXPECT_TRUE(g_titleMenuEnabled);
    EXPECT_TRUE(g_titleMenuChecked);
    EXPECT_FALSE(Source(0)->HasAutoTitle());
    EXPECT_FALSE(Title()->IsAutoTitle());
    Title()->OnAltButtonClicked();
    EXPECT_FALSE(g_titleMenuChecked);
    EXPECT_TRUE(Source(0)->HasAutoTitle());

    box->ShowRecord(Source(1), true);
    ASSERT_NE(Title(), nullptr);
    EXPECT_FALSE(Title()->IsAutoTitle());
    Title()->OnAltButtonClicked();
    EXPECT_FALSE(g_titleMenuEnabled);
    EXPECT_FALSE(g_titleMenuChecked);
    EXPECT_FALSE(Source(1)->HasAutoTitle());
}

class TitleCommitCounter : public CDataCtlSink
{
public:
    void OnCtlCommit(CDataCtl *, QWidget *, bool, bool) override { ++commits; }
    int commits = 0;
};

// The popup editor: OK without a change commits nothing; a changed text is
// shown and committed once.
TEST(SrcTitleCtl, PopupCommitsOnlyChangedText)
{
    QWidget frame;
    TitleCommitCounter counter;
    CDataCtlSrcTitle title;
    ASSERT_TRUE(title.Create(true, Rect{0, 0, 240, 24}, &frame, nullptr, 1, nullptr, &counter, nullptr,
                             CDataCtl::StyleNormal));
    CDataCtlEditMulti::SetTextDialogHook(&AnswerTitlePopup);
    title.SetText(QStringLiteral("Parish register"));
    g_titlePopupRuns = 0;
    g_titlePopupText = QString();
    title.RunMenuCommand(CDataCtlSrcTitle::CmdEditInPopup);
    EXPECT_EQ(g_titlePopupRuns, 1);
    EXPECT_EQ(counter.commits, 0);
    g_titlePopupText = QStringLiteral("Parish register\nvol. 2");
    title.RunMenuCommand(CDataCtlSrcTitle::CmdEditInPopup);
    EXPECT_EQ(counter.commits, 1);
    EXPECT_EQ(title.Edit()->toPlainText(), QStringLiteral("Parish register\u00B6vol. 2"));
    EXPECT_TRUE(title.IsModified());
    CDataCtlEditMulti::SetTextDialogHook(nullptr);
}

} // namespace
