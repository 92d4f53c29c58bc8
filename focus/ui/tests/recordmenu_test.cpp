// The Focus Window's title box (caption and pictures) and its record context
// menu: the items and checks for individuals and families, and what each
// command changes.

#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspageancs.h"
#include "focus/ui/rspagefamily.h"

#include "testing/diagramfixture.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "media/thumbloader.h"
#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/tree/datatree.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using DiagramTest::Ged;

// Person 1 and 2 with children 3 and 4; 5 stands alone.
Ged SmallFamily()
{
    Ged g;
    g.AddPerson(0);
    g.AddPerson(1);
    const int f = g.AddFamily(1, 2);
    g.AddChild(f, g.AddPerson(0));
    g.AddChild(f, g.AddPerson(1));
    g.AddPerson(0);
    return g;
}

struct MenuItem
{
    QString text;
    int command;
    bool enabled, checked;
};

// Every item of a menu and its submenus in order ("-" separators, submenus
// as "Name>" followed by their items and "<").
QList<MenuItem> Items(const QMenu &menu)
{
    QList<MenuItem> out;
    for (QAction *a : menu.actions()) {
        if (a->isSeparator())
            out.append({QStringLiteral("-"), 0, false, false});
        else if (a->menu()) {
            out.append({a->text() + QLatin1Char('>'), 0, a->isEnabled(), false});
            out.append(Items(*a->menu()));
            out.append({QStringLiteral("<"), 0, false, false});
        } else
            out.append({a->text(), a->data().toInt(), a->isEnabled(), a->isChecked()});
    }
    return out;
}

QStringList Texts(const QList<MenuItem> &items)
{
    QStringList t;
    for (const MenuItem &i : items)
        t << i.text;
    return t;
}

const MenuItem *Find(const QList<MenuItem> &items, const QString &text)
{
    for (const MenuItem &i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}

class RecordMenuTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
        m_savedPics = Prefs::fwMaxRootPics;
        Load(SmallFamily());
        SetRootIndividual(Ind(1));
        m_wnd = std::make_unique<CFocusWnd>();
        m_wnd->resize(900, 600);
        m_wnd->show();
        m_wnd->SetRoot(Ind(1), 0, 1, false);
    }
    void TearDown() override
    {
        m_wnd.reset();
        Prefs::fwMaxRootPics = m_savedPics;
    }
    CFamRec *Family() const { return Ind(1)->GetNextSpouseFamily(nullptr); }

    std::unique_ptr<CFocusWnd> m_wnd;
    int m_savedPics = 5;
};

} // namespace

TEST_F(RecordMenuTest, TheCaptionTellsTheRelationshipToTheRoot)
{
    EXPECT_EQ(m_wnd->TitleCaption(), QStringLiteral("Root Person"));
    m_wnd->SetRoot(Ind(3), 0, 1, false);
    EXPECT_TRUE(m_wnd->TitleCaption().startsWith(QStringLiteral("Son of  "))) << m_wnd->TitleCaption().toStdString();
    EXPECT_TRUE(m_wnd->TitleCaption().endsWith(Ind(1)->GetName(23)));
    m_wnd->SetRoot(Ind(5), 0, 1, false);
    EXPECT_EQ(m_wnd->TitleCaption(), QStringLiteral("No direct relationship to ") + Ind(1)->GetName(23));
    // Without a root there is no caption.
    SetRootIndividual(nullptr);
    m_wnd->OnUpdate(BroadcastHint::RootIndividualChanged, nullptr);
    EXPECT_EQ(m_wnd->TitleCaption(), QString());
    EXPECT_GE(m_wnd->TitleRect().width(), 80);
}

TEST_F(RecordMenuTest, IndividualMenuItemsFollowTheRecordAndTheCaller)
{
    QMenu rootMenu;
    m_wnd->BuildRecordMenu(rootMenu, Ind(1), nullptr, false, false);
    const QList<MenuItem> root = Items(rootMenu);
    EXPECT_EQ(Texts(root), QStringList({"Make File Root", "-", "Delete Record", "Unlink Record", "-", "Properties"}));
    EXPECT_FALSE(root[0].enabled);   // already the file root
    EXPECT_FALSE(root[3].enabled);   // no family from the title box

    QMenu childMenu;
    ASSERT_TRUE(Ind(3)->SetChildRelationship(Family(), QStringLiteral("ab"), true));
    m_wnd->BuildRecordMenu(childMenu, Ind(3), Family(), true, false);
    const QList<MenuItem> child = Items(childMenu);
    EXPECT_EQ(Texts(child),
              QStringList({"Make File Root", "-", "Relationship to Parents>", "a=adopted", "b=birth", "d=de facto",
                           "f=foster", "i=illegitimate", "l=lds sealing", "s=step", "ab=adopted && birth", "-",
                           "More Options...", "Clear", "<", "-", "Delete Record", "Unlink Record", "-",
                           "Properties"}));
    EXPECT_TRUE(child[0].enabled);
    for (const MenuItem &i : child)
        EXPECT_EQ(i.checked, i.text == QStringLiteral("ab=adopted && birth")) << i.text.toStdString();
    EXPECT_TRUE(Find(child, QStringLiteral("Unlink Record"))->enabled);

    // Both links adopted: the single letter is checked.
    m_wnd->OnRecordCommand(CFocusWnd::kRecordMenuRelFirst, Ind(3), Family(), false);
    QString letters;
    Ind(3)->GetChildRelationship(Family(), &letters);
    EXPECT_EQ(letters, QStringLiteral("a"));
    QMenu again;
    m_wnd->BuildRecordMenu(again, Ind(3), Family(), true, false);
    EXPECT_TRUE(Find(Items(again), QStringLiteral("a=adopted"))->checked);
    EXPECT_EQ(Find(Items(again), QStringLiteral("ab=adopted && birth")), nullptr);
    // Clear removes the pedigree.
    m_wnd->OnRecordCommand(CFocusWnd::kRecordMenuRelClear, Ind(3), Family(), false);
    EXPECT_FALSE(Ind(3)->GetChildRelationship(Family(), &letters));

    QMenu choice;
    m_wnd->BuildRecordMenu(choice, Ind(3), nullptr, false, true);
    EXPECT_TRUE(Find(Items(choice), QStringLiteral("Unlink Record..."))->enabled);
}

TEST_F(RecordMenuTest, FamilyMenuChecksAndSetsTheMarriageStatus)
{
    QMenu menu;
    m_wnd->BuildRecordMenu(menu, nullptr, Family(), false, false);
    QList<MenuItem> items = Items(menu);
    EXPECT_EQ(Texts(items), QStringList({"Marriage Status>", "Divorced", "Separated", "Unmarried Couple",
                                         "Never Married", "Unknown", "Married (default)", "<", "-", "Properties"}));
    EXPECT_TRUE(Find(items, QStringLiteral("Married (default)"))->checked);
    m_wnd->OnRecordCommand(Find(items, QStringLiteral("Separated"))->command, nullptr, Family(), false);
    EXPECT_EQ(Family()->GetStatus(), 1);
    QMenu after;
    m_wnd->BuildRecordMenu(after, nullptr, Family(), false, false);
    items = Items(after);
    EXPECT_TRUE(Find(items, QStringLiteral("Separated"))->checked);
    EXPECT_FALSE(Find(items, QStringLiteral("Married (default)"))->checked);
    m_wnd->OnRecordCommand(CFocusWnd::kRecordMenuMarried, nullptr, Family(), false);
    EXPECT_EQ(Family()->GetStatus(), -1);
    // Without individual and family the menu is empty.
    QMenu none;
    m_wnd->BuildRecordMenu(none, nullptr, nullptr, false, false);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(RecordMenuTest, CommandsActOnTheClickedRecord)
{
    QSignalSpy frame(m_wnd.get(), &CFocusWnd::frameCommandRequested);
    QSignalSpy props(m_wnd.get(), &CFocusWnd::propertyBoxRequested);
    {
        // A disabled item cannot be chosen; an enabled one runs.
        CUtDialogScript script({QStringLiteral("701"), QStringLiteral("701"), QStringLiteral("32802")});
        m_wnd->ShowRecordMenu(QPoint(), Ind(1), nullptr, false);
        EXPECT_EQ(frame.count(), 0);
        m_wnd->ShowRecordMenu(QPoint(), Ind(3), Family(), false);
        ASSERT_EQ(frame.count(), 1);
        EXPECT_EQ(frame[0][0].toInt(), 33281);
        m_wnd->ShowRecordMenu(QPoint(), Ind(3), Family(), false);
        EXPECT_EQ(props.count(), 1);
    }
    // Unlink from the family, one step.
    m_wnd->OnRecordCommand(CFocusWnd::kRecordMenuUnlink, Ind(4), Family(), false);
    EXPECT_FALSE(Family()->HasChild(Ind(4)));
    // Delete asks first: No keeps the record, Yes deletes it.
    {
        CUtMessageScript no({kIdNo});
        m_wnd->OnRecordCommand(CFocusWnd::kRecordMenuDelete, Ind(3), Family(), false);
        EXPECT_FALSE(Ind(3)->IsDeleted());
        ASSERT_EQ(no.Count(), 1);
        EXPECT_TRUE(no.Texts()[0].startsWith(QStringLiteral("Careful!")));
    }
    CIndRec *three = Ind(3);
    CUtMessageScript yes({kIdYes});
    m_wnd->OnRecordCommand(CFocusWnd::kRecordMenuDelete, three, Family(), false);
    EXPECT_EQ(Ind(3), nullptr);
    EXPECT_FALSE(Family()->HasChild(three));
}

// Pictures right of the title box: one slot per picture link while "FW Max
// Root Pics" allows, a missing media record taking none; placeholders of 3:4
// until the thumbnail comes.
TEST_F(RecordMenuTest, TitlePicturesFollowThePictureLinksAndThePreference)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("ann.png"));
    QImage(40, 80, QImage::Format_RGB32).save(png);
    const QByteArray ged = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 OBJE @O1@\n1 OBJE @O9@\n1 OBJE @O2@\n"
                           "0 @O1@ OBJE\n1 FILE "
                           + png.toUtf8()
                           + "\n2 FORM png\n2 TITL Ann at ten\n0 @O2@ OBJE\n1 FILE " + dir.filePath("gone.jpg").toUtf8()
                           + "\n2 FORM jpg\n0 TRLR\n";
    m_wnd.reset();
    GedcomReadOptions options;
    options.reportFolder = m_reports.path();
    GedcomReadResult result;
    ReadGedcomBytes(ged, QStringLiteral("pics.ged"), options, &result);
    Prefs::fwMaxRootPics = 5;
    m_wnd = std::make_unique<CFocusWnd>();
    m_wnd->resize(900, 600);
    m_wnd->show();
    m_wnd->SetRoot(Ind(1), 0, 1, false);
    CThumbLoader::Stop();
    ASSERT_EQ(m_wnd->TitlePictures().size(), 2u);
    const int h = m_wnd->TitleRect().height();
    for (const auto &pic : m_wnd->TitlePictures())
        if (pic.placeholder)
            EXPECT_EQ(pic.width, 3 * h / 4);
    EXPECT_GT(m_wnd->TitlePictureRect(0).left(), m_wnd->TitleRect().right());
    EXPECT_GT(m_wnd->TitlePictureRect(1).left(), m_wnd->TitlePictureRect(0).right());
    EXPECT_FALSE(m_wnd->PictureTipAt(m_wnd->TitlePictureRect(0).center()).isEmpty());
    EXPECT_TRUE(m_wnd->PictureTipAt(m_wnd->TitleRect().center()).isEmpty());

    // The first thumbnail arrives: its real proportion replaces the placeholder.
    {
        CThumbLoader::Lock();
        CMediaFrame *entry = m_wnd->TitlePictures()[0].entry;
        entry->thumbnail = std::make_unique<QImage>(40, 80, QImage::Format_RGB32);
        entry->loaderState = CThumbLoader::kReady;
        CThumbLoader::Unlock();
    }
    m_wnd->OnThumbnailsReady();
    EXPECT_EQ(m_wnd->TitlePictures()[0].width, 40 * h / 80);
    EXPECT_FALSE(m_wnd->TitlePictures()[0].placeholder);

    Prefs::fwMaxRootPics = 1;
    m_wnd->RefreshPictures();
    EXPECT_EQ(m_wnd->TitlePictures().size(), 1u);
    Prefs::fwMaxRootPics = 0;
    m_wnd->RefreshPictures();
    EXPECT_TRUE(m_wnd->TitlePictures().empty());
    EXPECT_FALSE(m_wnd->IsListeningForThumbnails());
}

namespace {

// Answers the record picker with a set individual (null: cancelled).
class PickSink : public CRecordUiSink
{
public:
    explicit PickSink(CIndRec *answer) : m_answer(answer) { SetRecordUiSink(this); }
    ~PickSink() override { SetRecordUiSink(nullptr); }
    int AskSex(const QString &) override { return 0; }
    CIndRec *PickIndividual(const QString &, int, const CIndRec *, const CFamRec *) override
    {
        ++picks;
        return m_answer;
    }
    CFamRec *ChooseFamily(int, const QList<CFamRec *> &, CIndRec *, CIndRec *, int *, bool *cancelled) override
    {
        if (cancelled)
            *cancelled = false;
        return nullptr;
    }
    CFamRec *PickFamily(const QString &, const QList<CFamRec *> &) override { return nullptr; }
    bool ShowMessage(const QString &, bool) override { return true; }
    int picks = 0;

private:
    CIndRec *m_answer;
};

} // namespace

// "Add Father" on the ancestors page and "Add Child" on a family panel with
// Link Existing Record: the picked person is linked, no record is made; a
// cancelled picker changes nothing.
TEST_F(RecordMenuTest, LinkExistingRecordLinksThePickedPersonAndACancelChangesNothing)
{
    CFocusWnd::RegisterPageFactory([](int value) -> CRsPageWnd * {
        if (value == 1 || value == 2)
            return new CRsPageFamily(value == 1);
        return value == 3 ? new CRsPageAncs : nullptr;
    });
    m_wnd = std::make_unique<CFocusWnd>();
    m_wnd->resize(1100, 800);
    m_wnd->show();
    const int people = CDataNode::GetRecordCount(0);
    {
        // Person 5 has no parents: his "Add Father", answered with a cancel.
        m_wnd->SetRoot(Ind(5), 2, 0, false);
        auto *ancestors = dynamic_cast<CRsPageAncs *>(m_wnd->GetCurrentPage());
        ASSERT_NE(ancestors, nullptr);
        PickSink cancel(nullptr);
        CUtDialogScript script({QStringLiteral("104")});
        EXPECT_EQ(ancestors->AddParentForBox(ancestors->Root()->father.get()), nullptr);
        EXPECT_EQ(cancel.picks, 1);
        EXPECT_EQ(Ind(5)->GetNextParentFamily(nullptr), nullptr);
        EXPECT_EQ(CDataNode::GetRecordCount(0), people);
    }
    {
        // Linking person 1 as the father.
        auto *ancestors = dynamic_cast<CRsPageAncs *>(m_wnd->GetCurrentPage());
        PickSink pick(Ind(1));
        CUtDialogScript script({QStringLiteral("104")});
        EXPECT_EQ(ancestors->AddParentForBox(ancestors->Root()->father.get()), Ind(1));
        ASSERT_NE(Ind(5)->GetNextParentFamily(nullptr), nullptr);
        EXPECT_TRUE(Ind(1)->IsParentOf(Ind(5)));
        EXPECT_EQ(CDataNode::GetRecordCount(0), people);
    }
    {
        // Person 2's family: "Add Child" linking person 5 (now also a child
        // of person 1 in a family of his own).
        m_wnd->SetRoot(Ind(2), 0, 0, false);
        auto *page = dynamic_cast<CRsPageFamily *>(m_wnd->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        CRsFamilyWnd *panel = page->FirstPanel();
        ASSERT_NE(panel, nullptr);
        const int rows = panel->ChildRowCount();
        PickSink pick(Ind(5));
        CUtDialogScript script({QStringLiteral("104")});
        EXPECT_EQ(panel->AddRelativeForSlot(CRsFamilyWnd::kSlotAddRow), Ind(5));
        EXPECT_EQ(panel->ChildRowCount(), rows + 1);
        EXPECT_TRUE(panel->Family()->HasChild(Ind(5)));
        EXPECT_EQ(CDataNode::GetRecordCount(0), people);
    }
    CFocusWnd::RegisterPageFactory(nullptr);
}

// "Customize View..." at the top right, shown by "FW Customize Link", asks
// for the Focus Window's page of the Preferences.
TEST_F(RecordMenuTest, TheCustomizeLinkOpensThePreferencesPage)
{
    const bool saved = Prefs::fwCustomizeLink;
    Prefs::fwCustomizeLink = true;
    m_wnd->resize(901, 600);
    QCoreApplication::processEvents();
    CUTextLink *link = m_wnd->CustomizeLink();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(link->Text(), QStringLiteral("Customize View..."));
    EXPECT_GT(link->geometry().left(), m_wnd->TitleRect().right());
    EXPECT_LE(link->geometry().right(), m_wnd->width());
    QSignalSpy spy(m_wnd.get(), &CFocusWnd::preferencesRequested);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 3);
    Prefs::fwCustomizeLink = false;
    m_wnd->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(link->isVisible());
    Prefs::fwCustomizeLink = saved;
}
