// The Media tab's Menu button: greyed until the application can show media in
// the Media Window (a workspace to ask it of); its menu names the individual, offers the media linked to
// an individual or a family, and asks the Media Window for the right record
// with the current link's media selected.
#include "propbox/pages/proppagemedia.h"
#include "propbox/propboxhost.h"
#include "propbox/tests/propboxfixture.h"

#include "testing/workspacehoststub.h"
#include "ui/commands/commandids.h"
#include "ui/commands/windowrequest.h"

#include <QMenu>

namespace {

const char kMediaViewGedcom[] = R"(0 HEAD
1 SOUR LINDOREL
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Ida /Moor/
1 SEX F
1 OBJE @O1@
1 FAMS @F1@
0 @F1@ FAM
1 WIFE @I1@
1 OBJE @O1@
0 @S1@ SOUR
1 TITL Parish book
1 OBJE @O1@
0 @O1@ OBJE
1 FILE Media/harvest.jpg
2 FORM jpg
2 TITL Harvest
0 TRLR
)";

// Answers the menu with the item of `answer` and keeps its items.
class MediaViewMenuHost final : public CPropBoxHost
{
public:
    int TrackPopupMenuWithData(QMenu *menu, const QPoint &) override
    {
        items.clear();
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                items << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return answer;
    }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}
    int answer = 0;
    QStringList items;
};

struct MediaViewShown
{
    int times = 0;
    bool linked = false;
    CRecordNode *record = nullptr;
    CDataNode *select = nullptr;
};

// The workspace: keeps the Media Window requests it is asked.
class MediaViewWorkspace final : public CWorkspaceHostStub
{
public:
    explicit MediaViewWorkspace(MediaViewShown &shown) : m_shown(shown) {}
    bool RequestWindow(const CWindowRequest &request) override
    {
        if (request.kind != SubViewKind::Media || request.verb != WindowVerb::ShowMedia)
            return false;
        ++m_shown.times;
        m_shown.linked = request.number == 1;
        m_shown.record = request.record.Get();
        m_shown.select = request.field;
        return true;
    }

private:
    MediaViewShown &m_shown;
};

class MediaViewMenuTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kMediaViewGedcom, QStringLiteral("mediaview.ged"));
        StartUndo();
        ShowBox(600, QRect(300, 0, 600, 600));
        SetPropBoxHost(&host);
        m_savedWorkspace = WorkspaceHost();
        SetWorkspaceHost(nullptr);
    }
    void TearDown() override
    {
        SetWorkspaceHost(m_savedWorkspace);
        SetPropBoxHost(nullptr);
        CloseBox();
        FreeTree();
    }
    CQkPropPageMedia *ShowPage(CDataNode *record) { return ShowPageOf<CQkPropPageMedia>(record, kPropPageMedia); }
    void Watch()
    {
        SetWorkspaceHost(&workspace);
    }
    static bool MenuEnabled(CQkPropPageMedia *page)
    {
        bool enabled = false, checked = false;
        page->OnUpdateCmdUI(CommandId::MediaViewMenu, &enabled, &checked);
        return enabled;
    }
    MediaViewMenuHost host;
    MediaViewShown shown;
    MediaViewWorkspace workspace{shown};
    CWorkspaceHost *m_savedWorkspace = nullptr;
};

TEST_F(MediaViewMenuTest, GreyedWithoutTheMediaWindow)
{
    CQkPropPageMedia *page = ShowPage(Record(0, 1));
    ASSERT_TRUE(page);
    EXPECT_FALSE(MenuEnabled(page));
    Watch();
    EXPECT_TRUE(MenuEnabled(page));
}

TEST_F(MediaViewMenuTest, IndividualsMenuNamesThemAndShowsOwnOrLinkedMedia)
{
    Watch();
    CQkPropPageMedia *page = ShowPage(Record(0, 1));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->RowCount(), 1);
    page->SelectRow(0);
    QString name;
    Record(0, 1)->GetDisplayText(name);
    host.answer = CQkPropPageMedia::ViewRecordMedia;
    EXPECT_TRUE(page->OnCmdMsg(CommandId::MediaViewMenu));
    EXPECT_EQ(host.items, (QStringList{QStringLiteral("View Pictures (etc) of %1 in Media Window").arg(name.trimmed()),
                                       QStringLiteral("View Media Linked to %1 in Media Window...").arg(name.trimmed())}));
    EXPECT_EQ(shown.times, 1);
    EXPECT_FALSE(shown.linked);
    EXPECT_EQ(shown.record, Record(0, 1));
    EXPECT_EQ(shown.select, page->RowLink(0)->GetLinkedRecord());

    host.answer = CQkPropPageMedia::ViewLinkedMedia;
    page->OnCmdMsg(CommandId::MediaViewMenu);
    EXPECT_EQ(shown.times, 2);
    EXPECT_TRUE(shown.linked);

    // Dismissed: nothing shown.
    host.answer = 0;
    page->OnCmdMsg(CommandId::MediaViewMenu);
    EXPECT_EQ(shown.times, 2);
}

TEST_F(MediaViewMenuTest, SourceRecordHasNoLinkedMediaItem)
{
    Watch();
    CQkPropPageMedia *page = ShowPage(Record(3, 1));
    ASSERT_TRUE(page);
    host.answer = CQkPropPageMedia::ViewLinkedMedia;
    page->OnCmdMsg(CommandId::MediaViewMenu);
    EXPECT_EQ(host.items, (QStringList{QStringLiteral("View Media for this Record in Media Window"),
                                       QStringLiteral("View Media Linked to this Record in Media Window... (off)")}));
    EXPECT_EQ(shown.times, 0);   // a greyed item does nothing even when asked
    host.answer = CQkPropPageMedia::ViewRecordMedia;
    page->OnCmdMsg(CommandId::MediaViewMenu);
    EXPECT_EQ(shown.times, 1);
    EXPECT_EQ(shown.record, Record(3, 1));
}

} // namespace
