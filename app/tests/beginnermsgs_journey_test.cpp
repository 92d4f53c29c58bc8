// Beginners' help messages that come at a step of the user's work, through
// the running program: each shows its own text at that step, as often as the
// user leaves "Show this again next time" ticked, and never again once the
// tick is taken away.
//
// - Edit > Find and Replace...: after the question about the Results Window
//   (whatever the answer), how to undo the replacements;
// - the citations panel's "Add New Generic Source": the Citation Window
//   opens on the new source and says how to take it back;
// - the Citation Window's "Enable Automatic" on the prepared citation: what
//   automatic source citations will do.

#include "appfixture.h"
#include "propboxjourney.h"

#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "prefs/prefs.h"
#include "prefs/prefssinks.h"
#include "propbox/citationwindow.h"
#include "propbox/datactldate.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/propertydlg.h"
#include "records/ui/searchreplacedlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

namespace {

const QByteArray kTree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                         "0 @I1@ INDI\n1 NAME Mary /Ashworth/\n1 SEX F\n"
                         "1 BIRT\n2 DATE 4 APR 1870\n2 PLAC Todmorden\n"
                         "0 @I2@ INDI\n1 NAME John /Ashworth/\n1 SEX M\n"
                         "0 @S1@ SOUR\n1 TITL Parish Register of Todmorden\n"
                         "0 TRLR\n";

// The user in front of the beginners' help dialog: the program's own texts
// (the application's string table), the message seen, and the tick left or
// taken away. Stands in for the dialog while it lives.
class HelpUser final : public CPrefsHelpSink
{
public:
    explicit HelpUser(CUtMessageScript &messages) : m_program(GetPrefsHelpSink()), m_messages(messages)
    {
        SetPrefsHelpSink(this);
    }
    ~HelpUser() override
    {
        if (&GetPrefsHelpSink() == this)
            SetPrefsHelpSink(&m_program);
    }
    QString LoadResourceString(int id) override { return m_program.LoadResourceString(id); }
    bool ShowOptionalInfo(int messageNumber, const QString &text, const QString &) override
    {
        seen.push_back({messageNumber, text, m_messages.Count()});
        return showAgain;
    }

    struct Seen
    {
        int number;
        QString text;
        int messagesBefore;   // message boxes asked before it
    };
    std::vector<Seen> seen;
    bool showAgain = true;

private:
    CPrefsHelpSink &m_program;
    CUtMessageScript &m_messages;
};

} // namespace

class BeginnersHelpJourney : public PropBoxJourneyTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
    }
    void TearDown() override
    {
        TestModal().OnDialog({});
        CQkSearchReplaceConfirmDlg::SetScript({});
        m_user.reset();
        m_dialogs.reset();
        AppTest::TearDown();
    }

    // The program started, the tree opened with File > Open, every
    // beginners' help message switched on.
    void OpenTree()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, kTree, QStringLiteral("Ashworth.ged"), &m_frame));
        for (int number = CPrefs::kFirstHelpMessage; number <= CPrefs::kLastHelpMessage; ++number)
            CPrefs::SetBeginnersHelpOn(number, true);
        m_user = std::make_unique<HelpUser>(Script());
    }

    bool Run(int id) { return RunEnabledCommand(m_frame, id); }

    // Edit > Find and Replace... with no confirmations; the answer to the
    // Results Window question.
    void FindAndReplace(const QString &search, const QString &replace, int answer)
    {
        TestModal().OnDialog([search, replace](QDialog *dialog) {
            auto *options = qobject_cast<CQkSearchReplaceDlg *>(dialog);
            if (!options)
                return int(QDialog::Rejected);
            options->findChild<QLineEdit *>(QStringLiteral("2786"))->setText(search);
            options->findChild<QLineEdit *>(QStringLiteral("2562"))->setText(replace);
            options->findChild<QCheckBox *>(QStringLiteral("1642"))->setChecked(false);
            options->accept();
            return options->result();
        });
        Script().Push(answer);
        ASSERT_TRUE(Run(CommandId::EditFindAndReplace));
        TestModal().OnDialog({});
    }

    // The Property Box on Mary with its citations panel on her birth.
    CCitationListWnd *CitationsOfMarysBirth()
    {
        CRecordNode *mary = FindRecordById(0, 1);
        CPropertyDlg *box = mary ? ShowPersonInPropertyBox(m_frame, mary) : nullptr;
        if (!box)
            return nullptr;
        for (QAction *a : box->ToolBar()->actions())
            if (a->data().toInt() == CPropertyDlg::CmdShowSources && a->isEnabled() && !box->SidePanel())
                a->trigger();
        SpinIdle(5);
        auto *date = box->findChild<CDataCtlDate *>(QStringLiteral("INDI.BIRT[preferred].DATE"));
        if (!date || !date->isVisible())
            return nullptr;
        QApplication::setActiveWindow(box->window());
        date->LineEdit()->setFocus();
        SpinIdle(10);
        return dynamic_cast<CCitationListWnd *>(box->SidePanel());
    }

    std::vector<HelpUser::Seen> SeenSince(size_t from) const
    {
        return std::vector<HelpUser::Seen>(m_user->seen.begin() + qsizetype(from), m_user->seen.end());
    }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    std::unique_ptr<HelpUser> m_user;
    CMainFrame *m_frame = nullptr;
};

// Find and Replace tells the user, after the Results Window question, that
// the replacements can be undone: whether or not the results are viewed; not
// when nothing was replaced; and not again once the user unticks it.
TEST_F(BeginnersHelpJourney, FindAndReplace_SaysTheReplacementsCanBeUndone)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    const QString undoable =
        QStringLiteral("Replacements can be undone now, if you wish, by clicking 'Undo' in the Edit menu.");
    struct Step
    {
        const char *name;
        const char *search, *replace;
        int answer;        // to the Results Window question
        bool showAgain;    // the user's tick
        bool helpShown;
    };
    const Step steps[] = {
        {"NothingMatches", "Greenwood", "Fielden", kIdOk, true, false},
        {"ResultsViewed", "Ashworth", "Ashton", kIdYes, true, true},
        {"ResultsNotViewed_Unticked", "Ashton", "Ashworth", kIdNo, false, true},
        {"AfterUntick", "Ashworth", "Ashton", kIdNo, true, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        m_user->showAgain = step.showAgain;
        const size_t seenBefore = m_user->seen.size();
        const int asked = Script().Count();
        ASSERT_NO_FATAL_FAILURE(FindAndReplace(QString::fromLatin1(step.search), QString::fromLatin1(step.replace),
                                               step.answer));
        ASSERT_EQ(Script().Count(), asked + 1) << "the summary or the question, once";
        const std::vector<HelpUser::Seen> seen = SeenSince(seenBefore);
        if (!step.helpShown) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("Do you wish to view the replacements")));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].number, 13);
        EXPECT_EQ(seen[0].text, undoable);
        EXPECT_EQ(seen[0].messagesBefore, asked + 1) << "after the question";
    }
    EXPECT_FALSE(CPrefs::IsBeginnersHelpOn(13));
    EXPECT_TRUE(CPrefs::IsBeginnersHelpOn(22)) << "only the unticked message is off";
}

// Add New Generic Source on the citations panel: the Citation Window opens on
// the new source and tells the user how to take it back, with the tick of
// the other beginners' messages.
TEST_F(BeginnersHelpJourney, NewGenericSource_CitationWindowSaysUndoTakesItBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CCitationListWnd *panel = CitationsOfMarysBirth();
    ASSERT_NE(panel, nullptr);
    const int sources = CDataNode::GetRecordCount(3);
    const QString newSource = QStringLiteral(
        "A new Source record has been created. If this is not what you intended, click 'Undo' on the Edit menu.");

    m_user->showAgain = false;
    ASSERT_TRUE(panel->RunCommand(CCitationListWnd::MenuNewGeneric));
    SpinIdle(10);
    CPropertyDlg *window = FindCitationWindow(false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(CDataNode::GetRecordCount(3), sources + 1);
    ASSERT_EQ(m_user->seen.size(), 1u);
    EXPECT_EQ(m_user->seen[0].number, 22);
    EXPECT_EQ(m_user->seen[0].text, newSource);
    EXPECT_FALSE(Script().Texts().contains(newSource)) << "not a plain message box without the tick";
    EXPECT_FALSE(CPrefs::IsBeginnersHelpOn(22));

    // Unticked: the next new source comes without it.
    panel = CitationsOfMarysBirth();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->RunCommand(CCitationListWnd::MenuNewGeneric));
    SpinIdle(10);
    EXPECT_EQ(CDataNode::GetRecordCount(3), sources + 2);
    EXPECT_EQ(m_user->seen.size(), 1u);
}

// Add > Source/Citation > Prepare Citation to Existing Source on the source,
// then the Citation Window's "Enable Automatic": the user is told what
// automatic citations do as they are switched on; not as they are switched
// off, and not again once unticked.
TEST_F(BeginnersHelpJourney, EnableAutomaticCitations_SaysWhatTheyDo)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CRecordNode *register_ = FindRecordById(3, 1);
    ASSERT_NE(register_, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = register_});
    Settle();
    ASSERT_TRUE(Run(CommandId::AddCitationToExistingSource));
    ASSERT_NE(CDataNode::GetAutoCitation(), nullptr);
    CPropertyDlg *window = FindCitationWindow(false);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsPreparedCitation());
    auto *button = window->findChild<QPushButton *>(QStringLiteral("autoCitationButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    ASSERT_FALSE(CDataNode::IsAutoCitationOn());

    struct Click
    {
        const char *name;
        bool showAgain;
        bool onAfter;
        bool helpShown;
    };
    const Click clicks[] = {
        {"On", true, true, true},
        {"Off", true, false, false},
        {"OnAgain_Unticked", false, true, true},
        {"Off2", true, false, false},
        {"OnAfterUntick", true, true, false},
    };
    for (const Click &click : clicks) {
        SCOPED_TRACE(click.name);
        m_user->showAgain = click.showAgain;
        const size_t seenBefore = m_user->seen.size();
        button->click();
        SpinIdle(5);
        EXPECT_EQ(CDataNode::IsAutoCitationOn(), click.onAfter);
        EXPECT_EQ(button->text(), click.onAfter ? QStringLiteral("Disable Automatic") : QStringLiteral("Enable Automatic"));
        const std::vector<HelpUser::Seen> seen = SeenSince(seenBefore);
        if (!click.helpShown) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].number, 19);
        EXPECT_TRUE(seen[0].text.contains(QStringLiteral("prepared citation will be added to every item")))
            << seen[0].text.toStdString();
    }
    EXPECT_FALSE(CPrefs::IsBeginnersHelpOn(19));
}

// Without a test's stand-in the texts reach the user through the program's
// own message route, never as an empty box.
TEST_F(BeginnersHelpJourney, EveryNewTextReachesTheMessageRoute)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    m_user.reset();
    const struct { int number, text; const char *start; } messages[] = {
        {13, 131, "Replacements can be undone now"},
        {19, 458, "Automatic source citations are now enabled"},
        {22, 543, "A new Source record has been created."},
    };
    for (const auto &message : messages) {
        SCOPED_TRACE(message.text);
        const int before = Script().Count();
        CPrefs::ShowBeginnersHelp(message.number, message.text);
        ASSERT_EQ(Script().Count(), before + 1);
        EXPECT_TRUE(Script().Texts().last().startsWith(QString::fromLatin1(message.start)));
    }
}
