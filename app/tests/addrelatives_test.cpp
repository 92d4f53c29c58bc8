// Adding relatives in the running program on the sample project: the Focus
// Window's add texts and the Add menu each add a new father, wife and child
// to a person in one undo step, the saved file holds the links, and the
// commands that need the record picker say so instead of doing nothing.

#include "app/commandtable.h"
#include "focus/ui/focussubview.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "app/tests/appfixture.h"
#include "urlcatcher.h"
#include "core/ui/messageservice.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rspagedescs.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspageancs.h"
#include "focus/ui/rspagefamily.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "model/values/namenode.h"
#include "model/schema/schematypeids.h"
#include "recordlists/ui/recseldlg.h"
#include "ui/treebox.h"
#include "ui/commands/commandids.h"

#include "focus/ui/rspagewnd.h"
#include "prefs/prefs.h"
#include "workspace/workspacehost.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

int CountIndividuals()
{
    int count = 0;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        ++count;
    return count;
}

QString FileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The lines of the record with the cross-reference, up to the next record.
QString RecordText(const QString &file, const QString &xref)
{
    const int start = file.indexOf(QStringLiteral("0 %1 ").arg(xref));
    if (start < 0)
        return QString();
    const int end = file.indexOf(QStringLiteral("\n0 "), start);
    return file.mid(start, end < 0 ? -1 : end - start + 1);
}

class AddRelatives : public AppTest
{
protected:
    // A man of the sample file without any family, shown in the Focus Window.
    CIndRec *NewLoneMan()
    {
        auto *person = dynamic_cast<CIndRec *>(m_app->AddRecord(0));
        if (!person)
            return nullptr;
        CUndoLog::BeginStep(488, 2);
        auto *name = dynamic_cast<CNameNode *>(person->AddChildOfType(RecTypeId::Name));
        if (name)
            name->SetText(QStringLiteral("Walter /Brennick/"));
        person->SetSex(kSexMale, false);
        CDataNode::BroadcastAndCommit();
        CUndoLog::EndStep();
        return person;
    }

    CFocusWnd *FocusWindow()
    {
        CQkView *view = nullptr;
        auto *sub = dynamic_cast<CSubViewRelship *>(SubViewOf(view = m_app->FindOrOpenSubView(SubViewKind::Focus, true)));
        if (!sub)
            return nullptr;
        if (QWidget *frame = sub->window())
            frame->resize(1200, 800);
        return sub->Window();
    }

    // Clicks the add text of the slot in the first panel of the tab's page.
    CIndRec *ClickAddText(CFocusWnd *wnd, CIndRec *person, int tab, int slot)
    {
        wnd->SetRoot(person, tab, 0, false);
        auto *page = dynamic_cast<CRsPageFamily *>(wnd->GetCurrentPage());
        if (!page || !page->FirstPanel())
            return nullptr;
        CRsFamilyWnd *panel = page->FirstPanel();
        const QRect text = panel->AddTextRect(slot);
        if (text.isEmpty())
            return nullptr;
        CUtDialogScript createOrLink{QStringLiteral("103")};
        const int before = CountIndividuals();
        QTest::mouseClick(panel, Qt::LeftButton, {}, text.center());
        SpinIdle(5);
        if (CountIndividuals() != before + 1)
            return nullptr;
        return dynamic_cast<CIndRec *>(static_cast<CRecordNode *>(wnd->GetCurrentObject("CIndRec")));
    }

    // Undoes the last step and checks that the relative went with it, then
    // redoes it.
    void ExpectOneUndoStep(CIndRec *person, int steps, int individuals, int parents, int spouses)
    {
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1) << "one undo step";
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(CountIndividuals(), individuals);
        EXPECT_EQ(person->GetParentFamilies().size(), parents);
        EXPECT_EQ(person->GetSpouseFamilies().size(), spouses);
        ASSERT_TRUE(CUndoLog::Redo());
        EXPECT_EQ(CountIndividuals(), individuals + 1);
    }

    void ExpectSavedLinks(CIndRec *person, CIndRec *father, CIndRec *wife, CIndRec *child)
    {
        ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::FileSave));
        const QString text = FileText(m_app->GetDocPathName());
        ASSERT_FALSE(text.isEmpty()) << m_app->GetDocPathName().toStdString();
        const CFamRec *parents = person->GetParentFamilies().value(0);
        const CFamRec *couple = person->GetSpouseFamilies().value(0);
        ASSERT_TRUE(parents && couple);
        const QString p = RecordXref(person), f = RecordXref(father), w = RecordXref(wife), c = RecordXref(child);
        const QString pf = RecordXref(parents), cf = RecordXref(couple);
        const QString parentsRecord = RecordText(text, pf), coupleRecord = RecordText(text, cf);
        for (const QString &line : {QStringLiteral("1 HUSB %1\n").arg(f), QStringLiteral("1 CHIL %1\n").arg(p)})
            EXPECT_TRUE(parentsRecord.contains(line)) << line.toStdString() << parentsRecord.toStdString();
        for (const QString &line : {QStringLiteral("1 HUSB %1\n").arg(p), QStringLiteral("1 WIFE %1\n").arg(w),
                                    QStringLiteral("1 CHIL %1\n").arg(c)})
            EXPECT_TRUE(coupleRecord.contains(line)) << line.toStdString() << coupleRecord.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1 FAMC %1\n").arg(pf)));
        EXPECT_TRUE(text.contains(QStringLiteral("1 FAMS %1\n").arg(cf)));
    }
};

} // namespace

TEST_F(AddRelatives, FocusWindowAddTextsAddAFatherAWifeAndAChild)
{
    ASSERT_TRUE(StartApp());
    CIndRec *walter = NewLoneMan();
    ASSERT_NE(walter, nullptr);
    CFocusWnd *wnd = FocusWindow();
    ASSERT_NE(wnd, nullptr);

    // Parents & Siblings: "Add Father".
    int steps = CUndoLog::GetStepCount();
    int people = CountIndividuals();
    CIndRec *father = ClickAddText(wnd, walter, 1, CRsFamilyWnd::kSlotPartner1);
    ASSERT_NE(father, nullptr) << "the Add Father text adds a father";
    EXPECT_NE(father, walter);
    EXPECT_EQ(father->GetSex(), kSexMale);
    EXPECT_EQ(father->CopyName(200).trimmed().compare(QStringLiteral("Brennick"), Qt::CaseInsensitive), 0)
        << "a new father takes the surname";
    ASSERT_EQ(walter->GetParentFamilies().size(), 1);
    EXPECT_EQ(walter->GetParentFamilies().first()->GetPartner1(), father);
    ExpectOneUndoStep(walter, steps, people, 0, 0);

    // Spouses & Children: "Add Wife/Partner", then "Add Child" in the new family.
    steps = CUndoLog::GetStepCount();
    people = CountIndividuals();
    CIndRec *wife = ClickAddText(wnd, walter, 0, CRsFamilyWnd::kSlotPartner2);
    ASSERT_NE(wife, nullptr);
    EXPECT_EQ(wife->GetSex(), kSexFemale);
    ASSERT_EQ(walter->GetSpouseFamilies().size(), 1);
    EXPECT_EQ(walter->GetSpouseInFamily(walter->GetSpouseFamilies().first()), wife);
    ExpectOneUndoStep(walter, steps, people, 1, 0);

    steps = CUndoLog::GetStepCount();
    people = CountIndividuals();
    CIndRec *child = ClickAddText(wnd, walter, 0, CRsFamilyWnd::kSlotAddRow);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(walter->GetSpouseFamilies().first()->GetChildren(), QList<CIndRec *>{child});
    EXPECT_TRUE(child->CopyName(200).contains(QStringLiteral("Brennick"), Qt::CaseInsensitive));
    ExpectOneUndoStep(walter, steps, people, 1, 1);

    ExpectSavedLinks(walter, father, wife, child);
}

TEST_F(AddRelatives, AddMenuAddsAParentASpouseAndAChildToTheCurrentPerson)
{
    ASSERT_TRUE(StartApp());
    CIndRec *walter = NewLoneMan();
    ASSERT_NE(walter, nullptr);
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_EQ(WorkspaceHost()->CurrentIndividual(), walter) << "a new person is current in the Focus Window";
    for (int id : {CommandId::AddParent, CommandId::AddSpouse, CommandId::AddChild}) {
        frame->Commands()->UpdateAll();
        EXPECT_TRUE(frame->Commands()->Action(id)->isEnabled()) << id;
    }

    // Add › Parent, with nobody's parents yet: no question; the sex is asked.
    int steps = CUndoLog::GetStepCount();
    int people = CountIndividuals();
    {
        CUtDialogScript createThenSex{QStringLiteral("create"), QStringLiteral("0")};
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddParent));
        EXPECT_EQ(createThenSex.Starts(), (QStringList{QStringLiteral("Create or Link?"), QStringLiteral("Choose Sex")}));
    }
    ASSERT_EQ(walter->GetParentFamilies().size(), 1);
    CIndRec *father = walter->GetParentFamilies().first()->GetPartner1();
    ASSERT_NE(father, nullptr);
    EXPECT_EQ(father->GetSex(), kSexMale);
    ExpectOneUndoStep(walter, steps, people, 0, 0);

    // Add › Spouse: a new family with a wife.
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = walter});
    ASSERT_EQ(WorkspaceHost()->CurrentIndividual(), walter);
    steps = CUndoLog::GetStepCount();
    people = CountIndividuals();
    {
        CUtDialogScript create{QStringLiteral("create")};
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddSpouse));
    }
    ASSERT_EQ(walter->GetSpouseFamilies().size(), 1);
    CIndRec *wife = walter->GetSpouseInFamily(walter->GetSpouseFamilies().first());
    ASSERT_NE(wife, nullptr);
    ExpectOneUndoStep(walter, steps, people, 1, 0);

    // Add › Child: the family is chosen (the first line: Walter and his wife).
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = walter});
    steps = CUndoLog::GetStepCount();
    people = CountIndividuals();
    {
        CUtDialogScript family{QStringLiteral("0")};
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddChild));
        EXPECT_EQ(family.Starts(), QStringList{QStringLiteral("Add Child")});
    }
    const QList<CIndRec *> children = walter->GetSpouseFamilies().first()->GetChildren();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(WorkspaceHost()->CurrentIndividual(), children.first()) << "the Focus Window selects the new child";
    ExpectOneUndoStep(walter, steps, people, 1, 1);

    ExpectSavedLinks(walter, father, wife, children.first());
}

// Catches Unlink From › Spouse doing nothing: with one spouse family it asks
// and unlinks in one undo step; with several it stays enabled (the family
// picker chooses); with none it says there is no spouse.
TEST_F(AddRelatives, UnlinkFromSpouse_AsksThenUnlinksOrSaysWhyNot)
{
    ASSERT_TRUE(StartApp());
    CIndRec *walter = NewLoneMan();
    ASSERT_NE(walter, nullptr);
    CMainFrame *frame = m_app->GetMainFrame();
    CCommandTable *table = frame->Commands();

    const int asked = Script().Count();
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::EditUnlinkFromSpouse));
    ASSERT_EQ(Script().Count(), asked + 1);
    EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("does not have a spouse to unlink from")));

    CUtDialogScript create{QStringLiteral("create"), QStringLiteral("create")};
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddSpouse));   // a wife, in a new family
    ASSERT_EQ(walter->GetSpouseFamilies().size(), 1);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = walter});
    const int steps = CUndoLog::GetStepCount();
    Script().Push(kIdCancel);
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::EditUnlinkFromSpouse));
    EXPECT_EQ(walter->GetSpouseFamilies().size(), 1) << "Cancel keeps the link";
    EXPECT_TRUE(Script().Texts().last().startsWith(QStringLiteral("Unlink ")));
    Script().Push(kIdOk);
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::EditUnlinkFromSpouse));
    EXPECT_TRUE(walter->GetSpouseFamilies().isEmpty());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(walter->GetSpouseFamilies().size(), 1);

    // A second family: the family picker chooses (families_journey_test.cpp).
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::AddSpouse));
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = walter});
    ASSERT_EQ(walter->GetSpouseFamilies().size(), 2);
    table->UpdateAll();
    EXPECT_TRUE(table->Action(CommandId::EditUnlinkFromSpouse)->isEnabled());
}

// Catches the record sink answering "cancelled" without asking: the link
// picker, the family-link choice and the sex question are asked for real.
TEST_F(AddRelatives, RecordSink_LinkPickerChoosesAndTheSexIsAsked)
{
    ASSERT_TRUE(StartApp());
    CRecordUiSink *sink = &GetRecordUiSink();
    // The link picker over the individuals, offering the link's filter.
    QString title, filter;
    CDataNode *chosen = nullptr;
    TestModal().OnDialog([&](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelDlg *>(d);
        if (!picker || !picker->Initialise())
            return int(QDialog::Rejected);
        title = picker->windowTitle();
        filter = picker->findChild<QComboBox *>(QStringLiteral("1039"))->currentText();
        CTreeBoxItem *row = nullptr;
        chosen = picker->Grid()->NextRowObject(&row);
        picker->Grid()->SelectObjectRow(chosen);
        picker->accept();
        return picker->result();
    });
    CIndRec *picked = sink->PickIndividual(QStringLiteral("Select Individual to Link as Spouse"), TypeId::HUSB,
                                           nullptr, nullptr);
    TestModal().OnDialog({});
    EXPECT_EQ(title, QStringLiteral("Select Individual to Link as Spouse"));
    EXPECT_EQ(filter, QStringLiteral("No Females"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(picked, chosen);
    // The family-link choice: "Create a new family" answers no family and
    // not cancelled; Cancel cancels.
    {
        CUtDialogScript choices{QStringLiteral("new"), QStringLiteral("cancel")};
        bool cancelled = true;
        int role = -1;
        EXPECT_EQ(sink->ChooseFamily(4, {}, dynamic_cast<CIndRec *>(chosen), nullptr, &role, &cancelled), nullptr);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(role, 0);
        EXPECT_EQ(sink->ChooseFamily(4, {}, dynamic_cast<CIndRec *>(chosen), nullptr, &role, &cancelled), nullptr);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(choices.Starts(),
                  (QStringList{QStringLiteral("Specify Family for Spouse"), QStringLiteral("Specify Family for Spouse")}));
    }

    CUtDialogScript answers{QStringLiteral("1"), QString()};
    EXPECT_EQ(sink->AskSex(QStringLiteral("new parent")), 1);
    EXPECT_EQ(sink->AskSex(QStringLiteral("new parent")), -1) << "Cancel";
    EXPECT_EQ(answers.Starts(), (QStringList{QStringLiteral("Choose Sex"), QStringLiteral("Choose Sex")}));

    // A spouse for a person of unknown sex: his sex is asked, then the wife made.
    auto *person = dynamic_cast<CIndRec *>(m_app->AddRecord(0));
    ASSERT_NE(person, nullptr);
    CUtDialogScript male{QStringLiteral("create"), QStringLiteral("0")};
    ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::AddSpouse));
    EXPECT_EQ(person->GetSex(), kSexMale);
    ASSERT_EQ(person->GetSpouseFamilies().size(), 1);
    EXPECT_EQ(person->GetSpouseInFamily(person->GetSpouseFamilies().first())->GetSex(), kSexFemale);
}

// Catches a Descendants tab that is merely blank or still the stand-in: the
// page shows the root person's outline.
TEST_F(AddRelatives, DescendantsTab_ShowsTheRootsOutline)
{
    ASSERT_TRUE(StartApp());
    CFocusWnd *wnd = FocusWindow();
    ASSERT_NE(wnd, nullptr);
    wnd->SetRoot(CDataNode::GetRootIndividual(), 3, 0, false);
    auto *page = dynamic_cast<CRsPageDescs *>(wnd->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->property("notAvailableText").isValid());
    ASSERT_NE(page->Tree()->HeadItem(), nullptr);
    EXPECT_EQ(CRsDescTree::Parts(page->Tree()->HeadItem())->record, CDataNode::GetRootIndividual());
    // A picture for a person to look at, with LINDOREL_FOCUS_SHOTS set to a folder.
    const QString shots = qEnvironmentVariable("LINDOREL_FOCUS_SHOTS");
    if (!shots.isEmpty()) {
        CMainFrame *frame = m_app->GetMainFrame();
        frame->resize(1300, 850);
        frame->show();
        SpinIdle(20);
        frame->grab().save(shots + QStringLiteral("/focus-descendants.png"));
    }
}

// Catches empty message boxes: every beginners' help message the program
// shows (the Media Window's frame links among them) has its text.
TEST_F(AddRelatives, BeginnersHelp_EveryMessageHasItsText)
{
    ASSERT_TRUE(StartApp());
    const struct { int number, text; } messages[] = {{10, 96}, {12, 125}, {7, 168}, {8, 67}, {14, 211}, {18, 456}, {21, 542}};
    for (const auto &message : messages) {
        SCOPED_TRACE(message.text);
        const int before = Script().Count();
        CPrefs::ShowBeginnersHelp(message.number, message.text);
        ASSERT_EQ(Script().Count(), before + 1);
        EXPECT_GT(Script().Texts().last().size(), 20);
    }
}

// Catches Help buttons that do nothing: with help installed a Help button
// that nothing answers opens a page (the contents, for a dialog without a
// page of its own); other buttons are left alone.
TEST_F(AddRelatives, HelpButtons_OpenAPage)
{
    ScopedUrlCatcher files(QStringLiteral("file"));
    ASSERT_TRUE(StartApp());
    QDialog dialog(m_app->GetMainFrame());
    auto *help = new QPushButton(QStringLiteral("&Help"), &dialog);
    auto *other = new QPushButton(QStringLiteral("OK"), &dialog);
    dialog.show();
    SpinIdle(3);
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    help->click();
    other->click();
    ASSERT_EQ(files.urls.size(), 1);
    EXPECT_TRUE(files.urls.first().endsWith(QStringLiteral("/Help/welcometolindorel.html")));
}

// Catches the Ancestors page's "Add Mother" doing nothing: a new mother in
// one undo step, selected on the page.
TEST_F(AddRelatives, AncestorsPage_AddMotherMakesANewMother)
{
    ASSERT_TRUE(StartApp());
    CIndRec *walter = NewLoneMan();
    ASSERT_NE(walter, nullptr);
    CFocusWnd *wnd = FocusWindow();
    ASSERT_NE(wnd, nullptr);
    wnd->SetRoot(walter, 2, 0, false);
    auto *page = dynamic_cast<CRsPageAncs *>(wnd->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    CRsAncsBox *place = page->Root()->mother.get();
    ASSERT_NE(place, nullptr);
    const QRect link = page->GetAddLinkRect(place);
    ASSERT_FALSE(link.isEmpty());
    const int steps = CUndoLog::GetStepCount();
    const int people = CountIndividuals();
    {
        CUtDialogScript createOrLink{QStringLiteral("103")};
        QTest::mouseClick(page, Qt::LeftButton, {}, link.center());
    }
    ASSERT_EQ(walter->GetParentFamilies().size(), 1);
    CIndRec *mother = walter->GetParentFamilies().first()->GetPartner2();
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(mother->GetSex(), kSexFemale);
    EXPECT_EQ(page->GetSelectedBox() ? page->GetSelectedBox()->record : nullptr, mother);
    ExpectOneUndoStep(walter, steps, people, 0, 0);
}
