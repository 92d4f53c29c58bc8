// The Diagram Window's tool-bar drop-downs. "Spouse Options": enabled on a
// diagram, it offers the three spouse displays with the current one checked
// and runs the chosen one as the Diagram menu's item does. "Project
// Language": always enabled, its text the label of the diagram's language
// pack ("ENG → XYZ"), empty while the diagram has none; its menu offers the
// languages of the Diagram Options' Language page with the diagram's
// checked, switches the diagram to the one chosen (button and status pane
// following) and opens the options at their Language page. "Diagram Root":
// always enabled, with its picture and tip; the root dialog opens without
// its links; Cancel leaves the diagram alone, OK builds it again around the
// person chosen.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/options/treepages.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/selectdgmrootdlg.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

class DiagramToolBarTest : public AppTest
{
protected:
    // The root person's All Relatives diagram, opened from the Focus Window
    // through the tool bar; null when it did not open.
    CSubViewRelTree *OpenRootDiagram()
    {
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        if (!root)
            return nullptr;
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
        if (!ChooseCommand(m_app->GetMainFrame(), CommandId::DiagramAllRelatives))
            return nullptr;
        return dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    }
};

} // namespace

TEST_F(DiagramToolBarTest, DiagramSpouseOptions_DropDownChoosesTheSpouseDisplay)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    CCommandTable *commands = frame->Commands();
    CSubViewRelTree *diagram = OpenRootDiagram();
    ASSERT_NE(diagram, nullptr);
    commands->Update(CommandId::DiagramSpouseDisplay);
    EXPECT_TRUE(commands->Action(CommandId::DiagramSpouseDisplay)->isEnabled());

    const int ids[3] = {CommandId::DiagramNoSpouseInfo, CommandId::DiagramOneBoxPerMarriage,
                        CommandId::DiagramSpouseOwnBox};
    const int initial = diagram->View()->Options().spouseOption;
    ASSERT_TRUE(initial >= 0 && initial < 3);
    for (const int choice : {int(CommandId::DiagramSpouseOwnBox), int(CommandId::DiagramNoSpouseInfo), 0}) {
        SCOPED_TRACE(choice);
        const int before = diagram->View()->Options().spouseOption;
        QStringList texts;
        QList<int> checked;
        TestModal().OnMenuId([&](QMenu *menu) {
            for (QAction *a : menu->actions()) {
                texts << a->text();
                if (a->isChecked())
                    checked << a->data().toInt();
            }
            return choice;
        });
        EXPECT_TRUE(frame->ExecuteCommand(CommandId::DiagramSpouseDisplay));
        TestModal().OnMenuId(nullptr);
        EXPECT_EQ(texts, QStringList({"No Spouse Info", "One Box per Marriage", "Spouses in Own Box"}));
        ASSERT_EQ(checked.size(), 1);
        EXPECT_EQ(checked[0], ids[before]);
        const int expected = choice == CommandId::DiagramSpouseOwnBox ? 2
                             : choice == CommandId::DiagramNoSpouseInfo ? 0
                                                                         : before;
        EXPECT_EQ(diagram->View()->Options().spouseOption, expected);
    }
    // The display chosen here is kept for later diagrams: put the first one back.
    TestModal().OnMenuId([&](QMenu *) { return ids[initial]; });
    EXPECT_TRUE(frame->ExecuteCommand(CommandId::DiagramSpouseDisplay));
    TestModal().OnMenuId(nullptr);
    EXPECT_EQ(diagram->View()->Options().spouseOption, initial);
}

TEST_F(DiagramToolBarTest, DiagramLanguageButton_ShowsAndChoosesTheDiagramsLanguage)
{
    ASSERT_TRUE(StartApp());
    const QString pack = LangPackFolder(QStringLiteral("XYZ"));
    ASSERT_FALSE(pack.isEmpty());
    ASSERT_TRUE(QDir().mkpath(pack));
    {
        QFile main(pack + QStringLiteral("/lang_main.qka"));
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write("[lang]\nname=Xyzish\nendonym=Xyzi\n");
    }
    Prefs::useLanguageEndonyms = false;
    Prefs::outputLanguageId.clear();

    CMainFrame *frame = m_app->GetMainFrame();
    CCommandTable *commands = frame->Commands();
    CSubViewRelTree *diagram = OpenRootDiagram();
    ASSERT_NE(diagram, nullptr);
    CRelTreeView *view = diagram->View();
    QAction *action = commands->Action(CommandId::DiagramProjectLanguage);
    ASSERT_NE(action, nullptr);
    QToolButton *button = frame->GetToolBarButton(CommandId::DiagramProjectLanguage);
    ASSERT_NE(button, nullptr) << "the button is on the Diagram Window's tool bar";
    QStatusBar *bar = frame->GetStatusBar(StatusBarId::Diagram);
    ASSERT_NE(bar, nullptr);
    auto *pane = bar->findChild<QLabel *>(QString::number(PaneId::ProjectLanguage));
    ASSERT_NE(pane, nullptr);

    // The menu as the user sees it; the hook answers with the entry chosen.
    QStringList texts;
    QString checked;
    auto choose = [&](const QString &entry) {
        texts.clear();
        checked.clear();
        TestModal().OnMenuId([&](QMenu *menu) {
            int answer = 0;
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                texts << a->text();
                if (a->isChecked())
                    checked = a->text();
                if (a->text() == entry)
                    answer = a->data().toInt();
            }
            return answer;
        });
        const bool ran = frame->ExecuteCommand(CommandId::DiagramProjectLanguage);
        TestModal().OnMenuId(nullptr);
        commands->Update(CommandId::DiagramProjectLanguage);
        return ran;
    };

    const struct
    {
        const char *entry;     // the menu entry chosen
        const char *language;  // the diagram's language option afterwards
        QString label;         // the button's and the pane's text
    } cases[] = {
        {"Xyzish (XYZ)", "XYZ", LangGetTranslationLabel(QStringLiteral("XYZ"))},
        {"Untranslated", "0", QString()},
        {"Xyzish (XYZ)", "XYZ", LangGetTranslationLabel(QStringLiteral("XYZ"))},
        {"Default (untranslated)", "", QString()},
    };
    ASSERT_FALSE(cases[0].label.isEmpty());
    QString before = QStringLiteral("Default (untranslated)");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        commands->Update(CommandId::DiagramProjectLanguage);
        EXPECT_TRUE(action->isEnabled());
        ASSERT_TRUE(choose(QString::fromUtf8(c.entry)));
        EXPECT_EQ(texts, QStringList({QStringLiteral("Default (untranslated)"), QStringLiteral("Untranslated"),
                                      QStringLiteral("Xyzish (XYZ)"), QStringLiteral("Language Options...")}));
        EXPECT_EQ(checked, before) << "the diagram's language is checked";
        EXPECT_EQ(view->Options().languageId, QString::fromLatin1(c.language));
        EXPECT_EQ(view->LanguageLabel(), c.label);
        EXPECT_EQ(action->text(), c.label);
        EXPECT_EQ(button->text(), c.label);
        EXPECT_EQ(pane->text(), c.label);
        EXPECT_EQ(action->toolTip(), QStringLiteral("Project Language"));
        before = QString::fromUtf8(c.entry);
    }

    // "Language Options..." opens the Diagram Options at their Language page.
    int page = -1;
    TestModal().Prepare([&](QDialog *dialog) {
        if (auto *sheet = qobject_cast<CTreeOptsDlg *>(dialog))
            page = sheet->Tabs()->currentWidget() == static_cast<QWidget *>(sheet->LanguagePage()) ? CTreeOptsDlg::kPageLanguage
                                                                             : sheet->Tabs()->currentIndex();
    });
    {
        CUtDialogScript script{QStringLiteral("cancel")};
        ASSERT_TRUE(choose(QStringLiteral("Language Options...")));
    }
    TestModal().Prepare(nullptr);
    EXPECT_EQ(page, int(CTreeOptsDlg::kPageLanguage));
}

TEST_F(DiagramToolBarTest, DiagramRootButton_RebuildsTheDiagramAroundTheChoice)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    CCommandTable *commands = frame->Commands();
    CSubViewRelTree *diagram = OpenRootDiagram();
    ASSERT_NE(diagram, nullptr);
    CRelTreeView *view = diagram->View();
    CIndRec *root = view->RootIndividual();
    ASSERT_NE(root, nullptr);
    const QList<CIndRec *> spouses = root->GetSpouses();
    ASSERT_FALSE(spouses.isEmpty());
    CIndRec *spouse = spouses.front();

    QToolButton *button = frame->GetToolBarButton(CommandId::DiagramRoot);
    ASSERT_NE(button, nullptr) << "the button is on the Diagram Window's tool bar";
    commands->Update(CommandId::DiagramRoot);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(commands->Action(CommandId::DiagramRoot)->toolTip(), QStringLiteral("Diagram Root"));

    int asked = 0;
    {
        CSelectDgmRootDriver cancel([&](CSelectDgmRootDlg &dialog) {
            ++asked;
            EXPECT_EQ(dialog.Chosen(), static_cast<CRecordNode *>(root)) << "the dialog opens on the current root";
            EXPECT_TRUE(dialog.linksHidden) << "no links to the Diagram Options";
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(RunEnabledCommand(frame, CommandId::DiagramRoot));
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view->RootIndividual(), root);
    {
        CSelectDgmRootDriver choose([&](CSelectDgmRootDlg &dialog) {
            ++asked;
            dialog.SetChosen(spouse);
            dialog.accept();
            return dialog.result();
        });
        ASSERT_TRUE(RunEnabledCommand(frame, CommandId::DiagramRoot));
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(view->RootIndividual(), spouse);
    ASSERT_NE(view->MainTree(), nullptr);
    EXPECT_EQ(view->MainTree()->mainTree->rootPerson, spouse);
    EXPECT_TRUE(view->IsEdited());
}
