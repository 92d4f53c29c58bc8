// Journeys through chart files and the diagram commands: a chart saved in the
// Diagram Window and imported again through File > Import, chart files the
// import refuses, the current colour scheme exported, the main tool bar's
// diagram buttons with and without one-click display, and the diagram types
// of View > Charts asking for their root.

#include "appfixture.h"

#include "diagram/ui/diagramsubview.h"
#include "app/mainframe.h"
#include "core/appids.h"
#include "core/stdiofile.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rtrecords.h"
#include "diagram/ui/chartfile.h"
#include "diagram/ui/chartlistdlg.h"
#include "diagram/ui/reltreeview.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "ui/colours.h"
#include "ui/commands/commandids.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <vector>

namespace {

class ChartsJourney : public AppTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        SpinIdle();
        m_root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        ASSERT_NE(m_root, nullptr);
        ShowRoot();
    }

    bool Choose(int id) { return ChooseCommand(m_frame, id); }

    // The file's root person current again (in the Focus Window).
    void ShowRoot()
    {
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = m_root});
        SpinIdle();
    }

    CSubViewRelTree *ActiveDiagram() const { return dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView()); }

    QString ChartsFolder() const { return m_app->ProjectFolderPath(ProjectFolder::Charts); }

    // File > Import > Lindorel Chart File... with the file, the messages
    // answered from the list; the messages asked.
    QStringList ImportChart(const QString &path, std::initializer_list<int> answers = {})
    {
        CUtMessageScript script(answers);
        CUtDialogScript files{path};
        EXPECT_TRUE(RunEnabledCommand(m_frame, CommandId::ImportChartFile));
        return script.Texts();
    }

    // The start of a chart file: the header, then (with texts) the identity
    // and the title.
    static QByteArray ChartBytes(int version, const QString &identity, bool texts = true)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile file(&buffer);
        file.WriteHeader(RtChartFile::kMagic, RtChartFile::kSignature, version);
        if (texts) {
            file.WriteCountedString(identity);
            file.WriteCountedString(QStringLiteral("Elsewhere"));
        }
        buffer.close();
        return bytes;
    }

    CMainFrame *m_frame = nullptr;
    CIndRec *m_root = nullptr;
};

// Catches an import that refuses every chart: a chart saved by Diagram > Save
// Diagram, copied out, comes back through File > Import into the project's
// Charts folder unchanged; a second import of the same name is renamed. Lock
// Window is enabled for the working diagram, not for the chart it became.
TEST_F(ChartsJourney, SavedChart_ImportsBackIntoTheProject)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Choose(CommandId::ChartAncestors));
    CSubViewRelTree *sub = ActiveDiagram();
    ASSERT_NE(sub, nullptr);
    // Lock Window is the working diagram's; a chart's window is never reused.
    const auto lockEnabled = [this] {
        m_frame->Commands()->Update(CommandId::ViewLockWindow);
        QAction *action = m_frame->Commands()->Action(CommandId::ViewLockWindow);
        return action && action->isEnabled();
    };
    EXPECT_TRUE(lockEnabled()) << "a working diagram";
    bool named = false;
    QTimer::singleShot(0, [&named] {
        if (auto *dlg = qobject_cast<CRtChartDlg *>(QApplication::activeModalWidget())) {
            dlg->Edit()->setText(QStringLiteral("Shared"));
            dlg->accept();
            named = true;
        }
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::DiagramSave));
    ASSERT_TRUE(named);
    const QString saved = sub->View()->ChartPath();
    EXPECT_FALSE(lockEnabled()) << "a chart";
    EXPECT_TRUE(m_frame->Commands()->Action(CommandId::ViewLockWindow)->isChecked()) << "a chart is never reused";
    const QByteArray bytes = AppTestReadFile(saved);
    ASSERT_FALSE(bytes.isEmpty());

    // The chart travels to another folder and its copy in the project goes.
    const QString outside = Home() + QStringLiteral("/out/Shared.qkc");
    AppTestWriteFile(outside, bytes);
    ASSERT_TRUE(m_app->CloseViewFrame(sub->GetParentView(), true));
    SpinIdle();
    ASSERT_TRUE(QFile::remove(saved));

    QString title;
    {
        CUtMessageScript quiet;
        ASSERT_TRUE(ReadChartTitle(nullptr, outside, &title));
    }
    EXPECT_EQ(title, GetFileIdText());

    QStringList asked = ImportChart(outside);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral("\"Shared\" has been successfully imported.  Charts can be accessed from the "
                                            "View menu."));
    const QString installed = ChartsFolder() + QStringLiteral("/Shared.qkc");
    EXPECT_EQ(AppTestReadFile(installed), bytes);

    asked = ImportChart(outside);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral("\"Shared\" has been successfully imported, as \"Shared (2)\".  Charts can "
                                            "be accessed from the View menu."));
    EXPECT_EQ(AppTestReadFile(ChartsFolder() + QStringLiteral("/Shared (2).qkc")), bytes);
}

// Catches foreign or damaged chart files installed (or read past their end):
// each is refused with its message and nothing reaches the Charts folder; a
// chart of another file is installed only when the user agrees.
TEST_F(ChartsJourney, ForeignChart_IsRefusedWithItsMessage)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString other = QStringLiteral("An identity no file of this project has");
    // A header whose first text claims more characters than the file holds.
    const QByteArray huge = ChartBytes(18, QString(), false) + QByteArray::fromHex("ffffff7f") + QByteArray(64, 'x');
    const struct
    {
        const char *name;
        QByteArray bytes;
        std::vector<int> answers;
        const char *message;
        bool installed;
    } cases[] = {
        {"Text", QByteArray("This is a letter, not a chart.\n"), {}, "File is not a Lindorel chart.", false},
        {"Newer", ChartBytes(19, GetFileIdText()), {},
         "This Lindorel chart was created by a more recent version of Lindorel and cannot be opened by this version.\n",
         false},
        {"Cut", huge, {}, "An error has occurred.  Unable to open chart file.", false},
        {"Other", ChartBytes(18, other), {kIdCancel},
         "This Chart was not created using the GEDCOM file in the current project and will not display correctly if "
         "imported.  Proceed anyway?",
         false},
        {"Agreed", ChartBytes(18, other), {kIdOk},
         "This Chart was not created using the GEDCOM file in the current project and will not display correctly if "
         "imported.  Proceed anyway?",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Home() + QStringLiteral("/out/") + QString::fromLatin1(c.name) + QStringLiteral(".qkc");
        AppTestWriteFile(path, c.bytes);
        CUtMessageScript script;
        for (int answer : c.answers)
            script.Push(answer);
        CUtDialogScript files{path};
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ImportChartFile));
        ASSERT_FALSE(script.Texts().isEmpty());
        EXPECT_TRUE(script.Texts().first().startsWith(QString::fromLatin1(c.message))) << script.Texts().first().toStdString();
        const QString target = ChartsFolder() + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral(".qkc");
        EXPECT_EQ(QFileInfo::exists(target), c.installed);
    }
}

// Catches Export > Current Colour Scheme left disabled or writing nothing:
// the colours in use are written to the file chosen and read back the same.
TEST_F(ChartsJourney, CurrentColourScheme_IsExportedAndReadsBack)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const ColorRef picked = Rgb(12, 34, 56);
    Col_Set(ColPbBackground, picked);
    const QString target = Home() + QStringLiteral("/out/Mine.qkcol");
    QDir().mkpath(QFileInfo(target).absolutePath());
    AppTestWriteFile(target, "[cols]\r\nXX-Stale=C-1,1,1\r\n");   // an older export is replaced
    {
        CUtMessageScript script;
        CUtDialogScript files{target};
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ExportColourScheme))
            << m_frame->Commands()->DisabledReason(CommandId::ExportColourScheme).toStdString();
        EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(AppTestReadFile(target).contains("XX-Stale"));
    std::vector<ColourSlot> table(Col_SlotTable(), Col_SlotTable() + kColourSlotCount);
    std::vector<ColorRef> values(kColourSlotCount, 0);
    ASSERT_TRUE(ReadColourFile(target, table.data(), values.data(), kColourSlotCount));
    for (int slot = 0; slot < kFirstDerivedSlot; ++slot)
        EXPECT_EQ(values[slot], Col_Get(slot)) << "slot " << slot;
    EXPECT_EQ(values[ColPbBackground], picked);
}

// Catches the main tool bar's diagram buttons ignoring "Dgm One Click
// Display": off (as it starts) they ask for the root first, and Cancel opens
// nothing; on, the diagram of the current person opens at once.
TEST_F(ChartsJourney, ToolBarDiagramButtons_FollowOneClickDisplay)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_FALSE(Prefs::dgmOneClickDisplay);
    const int buttons[] = {CommandId::DiagramAncestors, CommandId::DiagramDescendants,
                           CommandId::DiagramAncestorsAndDescendants, CommandId::DiagramAllRelatives};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        ShowRoot();
        int asked = 0;
        {
            CSelectDgmRootDriver cancel([&](CSelectDgmRootDlg &dialog) {
                ++asked;
                EXPECT_EQ(dialog.diagramKind, kind);
                return int(QDialog::Rejected);
            });
            CSubViewRelTree *before = ActiveDiagram();
            ASSERT_TRUE(RunEnabledCommand(m_frame, buttons[kind]));
            EXPECT_EQ(ActiveDiagram(), before) << "a diagram opened after Cancel";
        }
        EXPECT_EQ(asked, 1);
        {
            CSelectDgmRootDriver accept([&](CSelectDgmRootDlg &dialog) {
                ++asked;
                dialog.accept();
                return dialog.result();
            });
            ASSERT_TRUE(RunEnabledCommand(m_frame, buttons[kind]));
        }
        EXPECT_EQ(asked, 2);
        ASSERT_NE(ActiveDiagram(), nullptr);
        EXPECT_EQ(ActiveDiagram()->View()->RootIndividual(), m_root);
    }

    Prefs::dgmOneClickDisplay = true;
    for (int id : buttons) {
        SCOPED_TRACE(id);
        ShowRoot();
        int asked = 0;
        CSelectDgmRootDriver count([&](CSelectDgmRootDlg &dialog) {
            ++asked;
            return int(dialog.result());
        });
        ASSERT_TRUE(RunEnabledCommand(m_frame, id));
        EXPECT_EQ(asked, 0) << "one-click display asked for the root";
        ASSERT_NE(ActiveDiagram(), nullptr);
        EXPECT_EQ(ActiveDiagram()->View()->RootIndividual(), m_root);
    }
}

// Catches diagram types opened without asking for their root: Everyone,
// All Relatives + Indirect Relatives and Waterfall show the root dialog
// (the linked trees' page for the first two); Cancel opens nothing, OK opens
// the type on the person chosen.
TEST_F(ChartsJourney, DiagramTypes_AskForTheirRoot)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const struct
    {
        int id;
        int specialKind;
        const char *caption;
    } cases[] = {
        {CommandId::ChartEveryone, 1, "Select Root for Everyone Diagram"},
        {CommandId::ChartAllRelativesIndirect, 3, "Select Root for All Relatives + Indirect Relatives Diagram"},
        {CommandId::ChartWaterfall, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ShowRoot();
        int asked = 0;
        {
            CSelectDgmRootDriver cancel([&](CSelectDgmRootDlg &dialog) {
                ++asked;
                EXPECT_EQ(dialog.specialKind, c.specialKind);
                return int(QDialog::Rejected);
            });
            CSubViewRelTree *before = ActiveDiagram();
            ASSERT_TRUE(RunEnabledCommand(m_frame, c.id));
            EXPECT_EQ(ActiveDiagram(), before) << "a diagram opened after Cancel";
        }
        EXPECT_EQ(asked, 1);
        QString caption;
        {
            CSelectDgmRootDriver accept([&](CSelectDgmRootDlg &dialog) {
                ++asked;
                caption = dialog.windowTitle();
                EXPECT_EQ(dialog.Chosen(), m_root);
                dialog.accept();
                return dialog.result();
            });
            ASSERT_TRUE(RunEnabledCommand(m_frame, c.id));
        }
        EXPECT_EQ(asked, 2);
        if (c.caption)
            EXPECT_EQ(caption, QString::fromLatin1(c.caption));
        ASSERT_NE(ActiveDiagram(), nullptr);
        EXPECT_EQ(ActiveDiagram()->View()->RootIndividual(), m_root);
    }
}

} // namespace

// Catches a root dialog of View > Charts without "More options...": the
// link is there, the options it edits are the new diagram's (a copy of the
// defaults), and the defaults keep everything but the kind and generations.
TEST_F(ChartsJourney, RootDialogMoreOptions_AreTheNewDiagrams)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CTreeOpts &defaults = CRelTreeView::DefaultOptions();
    const int orientation = defaults.orientation;
    const int turned = orientation == 2 ? 1 : 2;
    int asked = 0;
    {
        CSelectDgmRootDriver more([&](CSelectDgmRootDlg &dialog) {
            ++asked;
            EXPECT_FALSE(dialog.MoreOptionsLink()->isHidden());
            dialog.runOptions = [&](CTreeOpts *options, int page) {
                EXPECT_EQ(page, 0);
                EXPECT_EQ(options->contents, kKindDescendants);
                options->orientation = turned;
                return true;
            };
            dialog.OpenOptions(0);
            EXPECT_TRUE(dialog.optionsEdited);
            dialog.accept();
            return dialog.result();
        });
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ChartDescendants));
    }
    EXPECT_EQ(asked, 1);
    CSubViewRelTree *sub = ActiveDiagram();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->View()->Options().orientation, turned);
    EXPECT_EQ(sub->View()->Options().contents, kKindDescendants);
    EXPECT_EQ(defaults.orientation, orientation) << "the defaults changed";
}
