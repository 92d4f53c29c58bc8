#pragma once

// The journey driver: the Journey fixture that drives the running program
// through its menus and checks after every step that no tree changed, no
// file on disk changed and no unasked "Save changes?" came. The journey
// tests (journey_test.cpp and the *_journey_test.cpp files that use Journey)
// share it.

#include "app/tests/appfixture.h"
#include "app/tests/urlcatcher.h"

#include "app/commandtable.h"
#include "diagram/ui/diagramsubview.h"
#include "focus/ui/focussubview.h"
#include "app/gedcomio.h"
#include "app/mainframe.h"
#include "model/records/autocitation.h"
#include "sources/ui/autocitationbar.h"
#include "sources/ui/pluginstoredealistdlg.h"
#include "app/previewview.h"
#include "media/ui/mediasubview.h"
#include "app/navigationwnd.h"
#include "projects/ui/newprojectwizard.h"
#include "app/propertyboxhost.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "workspace/subview.h"
#include "core/ui/messageservice.h"
#include "core/utfile.h"
#include "core/utzip.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/famconnmapdlg.h"
#include "diagram/ui/rtroutelistbox.h"
#include "app/aboutdlg.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rspagedescs.h"
#include "media/thumbloader.h"
#include "media/ui/mediawnd.h"
#include "recordlists/ui/closerelsdlg.h"
#include "media/ui/melinktooldlg.h"
#include "media/ui/melistpane.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/values/namenode.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "propbox/datactlrich.h"
#include "richtext/edit/autotextmgrdlg.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/edit/richlinkdlgs.h"
#include "ui/cloudiconwnd.h"
#include "model/tree/recordrefs.h"
#include "ui/clipformats.h"
#include "propbox/custom/pdcustomitemdlg.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "propbox/pages/proppagemedia.h"
#include "propbox/pages/proppagenotes.h"
#include "propbox/propertydlg.h"
#include "report/ui/reportsubview.h"
#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "report/engine/rptsrcarr.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/panels/witnessesdlg.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/namesdlg.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/panels/pedigreedlg.h"
#include "propbox/citationwindow.h"
#include "propbox/panels/citationlistcombo.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/pages/proppagesrcmain.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "propbox/panels/spousetab.h"
#include "propbox/panels/childgrid.h"
#include "propbox/panels/mediaviewdlg.h"
#include "propbox/proppage.h"
#include "model/relations/relatives.h"
#include "propbox/datactlatom.h"
#include "propbox/datactldate.h"
#include "propbox/datactledit.h"
#include "propbox/datactlmisc.h"
#include "model/values/atommgr.h"
#include "model/records/noterec.h"
#include "model/tree/undolog.h"
#include "model/values/textnode.h"
#include "model/ui/datarefdlg.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "recordlists/ui/assoclistdlg.h"
#include "prefs/prefs.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/utextlink.h"
#include "recordlists/ui/recseldlg.h"
#include "records/ui/addreldlgs.h"
#include "records/ui/filelistdlgs.h"
#include "records/ui/groupsdlg.h"
#include "recordlists/ui/recordflagsdlg.h"
#include "recordlists/ui/recselexdlg.h"
#include "diagram/engine/rttree.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/taggrid.h"
#include "ui/checklistbox.h"
#include "ui/commands/commandids.h"
#include "ui/treebox.h"
#include "ui/treegrid.h"
#include "ui/treegridheaddlg.h"

#include <QMimeData>
#include <QColor>
#include <QDropEvent>
#include <QDragEnterEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabBar>
#include <set>
#include <QTabWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QListWidget>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWizard>
#include <QtTest/QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <map>
#include <random>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QDir>
#include <QFileInfo>
#include <QClipboard>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeWidget>
#include "query/ui/querysubview.h"
#include "query/qkquery.h"
#include "recordlists/ui/selectnamedlistdlg.h"
#include "recordlists/ui/setorclearflagdlg.h"
#include "query/ui/qrydlgs.h"
#include "query/ui/qryfonts.h"
#include "query/ui/splittreedlg.h"
#include "query/ui/configcolsdlg.h"
#include "records/ui/howrelateddlg.h"
#include "report/kinds/howrelated.h"
#include "recordlists/ui/selectordlg.h"
#include "report/ui/selectrptrootdlg.h"
#include "recordlists/ui/namedlistsflagsdlg.h"
#include "model/ui/comborec.h"
#include "ui/columnheader.h"
#include "query/ui/filterwnd.h"
#include "query/ui/qrypagecol.h"
#include "query/ui/qrypagegen.h"
#include "query/ui/qrypagerow.h"
#include "query/ui/resultswin.h"
#include "model/schema/customtypes.h"
#include "records/ui/finddlg.h"
#include "records/ui/reorderdlg.h"
#include "records/ui/searchreplacedlg.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "sources/ui/genericsrcformatsdlg.h"
#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctempcolllistdlg.h"
#include "sources/ui/srctempcomparedlg.h"
#include "sources/ui/citationassessdlg.h"
#include "propbox/datactlenumquay.h"
#include "model/tree/datactlsink.h"
#include "sources/ui/srctemplatedlgs.h"
#include "sources/ui/srctemplateui.h"
#include "workspace/workspacehost.h"
#include "testing/modalscript.h"
#include "testing/printers.h"


// Command ids the journey uses (as on the menus).
constexpr int kCmdPropertyBox = CommandId::ViewProperties;
constexpr int kCmdRecordsWindow = CommandId::ViewRecordsWindow;
constexpr int kCmdFocusWindow = CommandId::ViewInFocusWindow;
constexpr int kCmdBlankDiagram = CommandId::ViewDiagramWindow;
constexpr int kCmdAncestorsChart = CommandId::DiagramAncestors;
constexpr int kCmdMediaWindow = CommandId::ViewMediaWindow;
constexpr int kCmdQueryWindow = CommandId::ViewQueryWindow;
constexpr int kCmdMapWindow = CommandId::ViewMapWindow;
constexpr int kCmdResearchNote = CommandId::ResearchNotesEmpty;
constexpr int kCmdCloseProject = CommandId::FileCloseProject;
constexpr int kCmdProjectWindow = CommandId::FileProjectWindow;
constexpr int kCmdGoToRoot = CommandId::GoToFileRoot;
constexpr int kCmdUndo = CommandId::EditUndoStep;
constexpr int kCmdImportPlugin = CommandId::ImportPlugin;
constexpr int kCmdLogFiles = CommandId::WindowLogFiles;
constexpr int kCmdAddSpouse = CommandId::AddSpouse;
constexpr int kCmdAddParent = CommandId::AddParent;
constexpr int kCmdAddChild = CommandId::AddChild;
constexpr int kCmdDeleteCustomReport = CommandId::DeleteCustomReport;

const char kTarrant[] =
    "0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0.7\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Edwin /Tarrant/\n1 SEX M\n1 BIRT\n2 DATE 4 JUN 1862\n2 PLAC Bristol, England\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Rose /Penhale/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Walter /Tarrant/\n1 SEX M\n1 FAMC @F1@\n1 OCCU Cooper\n"
    "0 @I4@ INDI\n1 NAME Ivy /Tarrant/\n1 SEX F\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1887\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @N1@ NOTE Letters kept in a tin box.\n"
    "0 TRLR\n";

const char kQuill[] =
    "0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0.7\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hannah /Quill/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I2@ INDI\n1 NAME Josiah /Marlow/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Amos /Fenn/\n1 SEX M\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Clara /Marlow/\n1 SEX F\n1 FAMC @F1@\n"
    "0 @I5@ INDI\n1 NAME Silas /Fenn/\n1 SEX M\n1 FAMC @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I1@\n1 CHIL @I5@\n"
    "0 TRLR\n";

inline QByteArray JourneyRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The written tree without the header's date, time and file name, which
// change from one write to the next.
inline QByteArray JourneyNormalised(const QByteArray &bytes)
{
    QList<QByteArray> kept;
    bool inHead = false;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.startsWith("0 "))
            inHead = line.startsWith("0 HEAD");
        if (inHead && (line.startsWith("1 DATE") || line.startsWith("2 TIME") || line.startsWith("1 FILE")))
            continue;
        kept << line;
    }
    return kept.join('\n');
}

class Journey : public AppTest
{
protected:
    using Step = std::pair<const char *, std::function<void()>>;

    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
        // Every question is answered as a careful user would; a question to
        // save is answered No and remembered (none should come unasked).
        Script().SetResponder([this](const QString &text, const QString &, int flags) {
            if (text.contains(QLatin1String("Save changes")) || text.contains(QLatin1String("save changes"))) {
                m_saveQuestions << text;
                return int(kIdNo);
            }
            if (text.startsWith(QLatin1String("Please exercise caution when installing")))
                return int(kIdOk);   // the plugin is the user's own
            return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
        });
        m_tarrant = Home() + QStringLiteral("/files/Tarrant.ged");
        // A plugin that reads the tree and writes one line per run outside it.
        m_pluginOut = Home() + QStringLiteral("/files/people-counted.txt");
        m_pluginSource = Home() + QStringLiteral("/downloads/Count People.qk_lua");
        AppTestWriteFile(m_pluginSource,
                         "local n = 0\nlocal p = qkNewItemPtr()\np:MoveToFirstRecord('INDI')\n"
                         "while p:IsNotNull() do n = n + 1 p:MoveNext() end\n"
                         "local f = io.open('" + m_pluginOut.toUtf8() + "', 'a')\n"
                         "f:write(n, '\\n')\nf:close()\n");
        m_quill = Home() + QStringLiteral("/files/Quill.ged");
        AppTestWriteFile(m_tarrant, kTarrant);
        AppTestWriteFile(m_quill, kQuill);
    }

    void TearDown() override
    {
        m_dialogs.reset();
        AppTest::TearDown();
    }

    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        m_sample = m_app->GetDocPathName();
        ASSERT_FALSE(m_sample.isEmpty());
        m_sampleProject = m_app->ProjectFilePath();
        SpinIdle();
        // What each file writes when nothing but its loading touched it.
        RecordBaseline();
        for (const QString &path : {m_tarrant, m_quill}) {
            OpenFile(path);
            RecordBaseline();
        }
        OpenFile(m_sampleProject);
        m_onDisk.clear();
        for (const QString &path : {m_sample, m_tarrant, m_quill})
            m_onDisk[path] = JourneyRead(path);
    }

    // Add > Note Record: the new note open in the Property Box, with its text
    // field (the rich edit made).
    struct NewNoteBox
    {
        CPropertyDlg *box = nullptr;
        CNoteRec *note = nullptr;
        CDataCtlEditRich *field = nullptr;
    };
    void AddNoteInPropertyBox(NewNoteBox &out)
    {
        ASSERT_TRUE(Run(CommandId::AddNoteRecord));
        SpinIdle(10);
        out.box = FindPropertyBox(m_app.get());
        ASSERT_TRUE(out.box && out.box->GetRecord());
        out.note = dynamic_cast<CNoteRec *>(out.box->GetRecord());
        ASSERT_TRUE(out.note);
        out.field = out.box->findChild<CDataCtlEditRich *>(QStringLiteral("NOTE.TEXT"));
        ASSERT_TRUE(out.field && out.field->RichEdit());
    }
    // The focus leaves the Property Box for the main window, which stores
    // what the box's field holds.
    void FocusBackToMainWindow()
    {
        QApplication::setActiveWindow(m_frame);
        m_frame->setFocus();
        SpinIdle(10);
    }
    static QString StoredNoteText(CNoteRec *note)
    {
        QString stored;
        if (CDataNode *text = note->GetTextField())
            text->GetText(stored);
        return stored;
    }
    // The record the Note Window's field belongs to.
    static CDataNode *NoteWindowRecord(CQkRichEditDlg *window)
    {
        CDataNode *target = nullptr;
        int typeA = 0, typeB = 0;
        window->GetTarget(&target, &typeA, &typeB);
        while (target && !target->IsRecord())
            target = target->GetParent();
        return target;
    }

    bool Enabled(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        return action && action->isEnabled();
    }

    // Runs the command as its menu entry would: only when it is enabled.
    bool Run(int id)
    {
        if (!Enabled(id))
            return false;
        // Choosing from the main window's menu or tool bar makes it the active
        // window again (after a dialog or the floating Property Box had it):
        // activations still queued from the last step come first.
        SpinIdle(2);
        QApplication::setActiveWindow(m_frame);
        // The activation's own queued events (focus coming back to the last
        // active window's widget) arrive before the click does.
        SpinIdle(2);
        const bool ran = m_frame->ExecuteCommand(id);
        Settle();
        return ran;
    }
    // A menu choice that always runs (the command's own state is not asked).
    bool Choose(int id)
    {
        SpinIdle(2);
        QApplication::setActiveWindow(m_frame);
        SpinIdle(2);
        return m_frame->ExecuteCommand(id);
    }

    // What the event loop does between two user actions: idle passes, and
    // closed windows deleted.
    static void Settle()
    {
        SpinIdle(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SpinIdle(2);
    }

    int ViewsOfKind(int kind) const
    {
        int n = 0;
        for (CQkView *v = m_app->FindNextView(nullptr, kind); v; v = m_app->FindNextView(v, kind))
            ++n;
        return n;
    }

    void OpenFile(const QString &path)
    {
        m_dialogs->Push(path);
        ASSERT_TRUE(Choose(CommandId::FileOpen));
        Settle();
        ASSERT_EQ(m_app->GetDocPathName(), path == m_sampleProject ? m_sample : path);
        // An open box that follows the selection shows the new file's current record.
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (IsPropertyBoxShown(box) && box->IsSync())
            EXPECT_EQ(box->GetRecord(), WorkspaceHost()->CurrentRecord());
    }

    QByteArray WriteOpenTree()
    {
        const QString out = Home() + QStringLiteral("/written.ged");
        QFile::remove(out);
        QString error;
        bool exception = false;
        EXPECT_TRUE(m_app->GetGedcomIo().Write(out, m_app->GetDocPathName(), &error, &exception))
            << error.toStdString();
        return JourneyNormalised(JourneyRead(out));
    }

    void RecordBaseline() { m_baseline[m_app->GetDocPathName()] = WriteOpenTree(); }

    // The invariants after a step that edits nothing.
    void Check(const char *step)
    {
        SCOPED_TRACE(step);
        EXPECT_TRUE(m_saveQuestions.isEmpty()) << m_saveQuestions.join(QLatin1Char('|')).toStdString();
        m_saveQuestions.clear();
        const QString open = m_app->GetDocPathName();
        if (!open.isEmpty() && m_baseline.count(open)) {
            EXPECT_FALSE(m_app->GetDocument()->IsModified());
            EXPECT_EQ(WriteOpenTree(), m_baseline[open]);
        }
        for (const auto &[path, bytes] : m_onDisk)
            EXPECT_EQ(JourneyRead(path), bytes) << path.toStdString();
        // Every window belongs to the open document and says so.
        EXPECT_EQ(m_app->IsDataOpen(), !open.isEmpty());
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (box && box->GetRecord()) {
            bool inTree = false;
            auto *record = box->GetRecord();
            for (int kind = 0; kind < 12 && !inTree; ++kind) {
                CDataNode *root = CDataNode::GetRecordRoot(kind);
                for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r && !inTree; r = r->GetNextSibling())
                    inTree = r == record;
            }
            EXPECT_TRUE(inTree) << "the Property Box shows a record that is not in the open tree";
        }
        // One Focus and at most one Records button on the navigation bar.
        if (CNavigationWnd *bar = m_frame->GetNavigationBar()) {
            int focus = 0, records = 0;
            for (int i = 0; i < bar->ItemCount(); ++i) {
                focus += bar->ItemAt(i).kind == CNavigationWnd::FocusItem;
                records += bar->ItemAt(i).kind == CNavigationWnd::RecordsItem;
            }
            EXPECT_LE(focus, 1);
            EXPECT_LE(records, 1);
        }
    }

    CRecordsSubView *RecordsWindow()
    {
        for (CQkView *v = m_app->FindNextView(nullptr, SubViewKind::Records); v;
             v = m_app->FindNextView(v, SubViewKind::Records))
            if (auto *sub = dynamic_cast<CRecordsSubView *>(v->GetSubView()))
                return sub;
        return nullptr;
    }
    // Lists > Records Window and its individuals' tab: the tab's grid, or
    // null with the step that failed recorded.
    CTagGrid *OpenIndividualsGrid()
    {
        if (!Run(kCmdRecordsWindow)) {
            ADD_FAILURE() << "Records Window did not run";
            return nullptr;
        }
        CRecordsSubView *sub = RecordsWindow();
        if (!sub || !sub->Window()) {
            ADD_FAILURE() << "no Records Window";
            return nullptr;
        }
        CRecListsWnd *lists = sub->Window()->RecordPane();
        if (!lists->SelectKindTab(0)) {
            ADD_FAILURE() << "no individuals' tab";
            return nullptr;
        }
        return lists->Grid(0);
    }

    // The steps; each one does what its name says when the program is in a
    // state where a user could, and nothing otherwise.
    std::vector<Step> Steps()
    {
        return {
            {"current person", [this] { Run(kCmdGoToRoot); }},
            {"property box", [this] { Run(kCmdPropertyBox); }},
            {"property box main tab of an individual", [this] { LookAtBoxMainTab(); }},
            {"property box: another record, Go Back, Menu > Recent", [this] { BoxBackAndRecent(); }},
            {"property box: Menu > Customize, a tab of one's own", [this] { CustomizeBoxTabs(); }},
            {"property box: Facts tab, Add Fact from its menu, then undo", [this] { AddFactOnFactsTab(); }},
            {"property box: Main tab, Add Spouse/Partner, then undo", [this] { AddSpouseOnMainTab(); }},
            {"property box: Facts tab, Witnesses, add a witness, then undo", [this] { AddWitnessOnFactsTab(); }},
            {"property box: Facts tab, sentence menu, Exclude Sentence, then undo", [this] { ExcludeSentenceOnFactsTab(); }},
            {"property box: Show Parents Window, add a mother, then undo", [this] { AddMotherInParentsWindow(); }},
            {"property box: Main tab, Add Child > Link Existing Record, then undo", [this] { LinkChildOnMainTab(); }},
            {"property box: Main tab, a child's name typed in the children grid, then undo", [this] { EditChildInGrid(); }},
            {"property box: Facts tab, Show Media on a fact", [this] { ShowMediaOnFactsTab(); }},
            {"property box: the name's more..., add a title, then undo", [this] { AddTitleInNamesWindow(); }},
            {"property box: Go to Parent without parents, add a father, then undo", [this] { AddFatherFromGoToParent(); }},
            {"records window", [this] { Run(kCmdRecordsWindow); }},
            {"focus window", [this] { Run(kCmdFocusWindow); }},
            {"focus window's four tabs, keys on the descendants", [this] { LookAtFocusTabs(); }},
            {"blank diagram", [this] { Run(kCmdBlankDiagram); }},
            {"ancestors chart", [this] { Run(kCmdAncestorsChart); }},
            {"every chart kind", [this] { OpenEveryChart(); }},
            // Saved as PDF, then printed to a PDF file without a printer, Copy Page.
            {"report saved as PDF", [this] {
                 SaveReportAsPdf();
                 PrintReportToFile();
             }},
            {"export GEDCOM and open the export", [this] { ExportAndOpen(); }},
            {"media window with a picture", [this] { ShowPicture(); }},
            {"query window", [this] { Run(kCmdQueryWindow); }},
            {"map window", [this] { Run(kCmdMapWindow); }},
            {"type in the records filter", [this] { TypeInFilter(); }},
            {"edit in the property box, then undo", [this] { EditInBoxAndUndo(); }},
            {"research note, then undo", [this] { AddResearchNoteAndUndo(); }},
            {"open Tarrant.ged", [this] { OpenFile(m_tarrant); }},
            {"open Quill.ged", [this] { OpenFile(m_quill); }},
            {"open the sample project", [this] { OpenFile(m_sampleProject); }},
            {"project window", [this] { LookAtProjectWindow(); }},
            {"install a plugin, run it from the Tools menu", [this] { InstallAndRunPlugin(); }},
            {"log files window", [this] { LookAtLogFiles(); }},
            {"close", [this] { Run(kCmdCloseProject); }},
        };
    }

    // The Focus Window on the current person: each tab shown in turn; on the
    // Descendants tab the keys walk the rows and the Move Up / Move Down
    // commands follow the selection (nothing is edited).
    void LookAtFocusTabs()
    {
        if (!Run(kCmdFocusWindow))
            return;
        auto *sub = dynamic_cast<CSubViewRelship *>(m_app->GetActiveSubView());
        if (!sub)
            return;
        CFocusWnd *wnd = sub->Window();
        for (int tab = 0; tab < 4; ++tab) {
            wnd->Tabs()->SetCurSel(tab, true, 0);
            ASSERT_NE(wnd->GetCurrentPage(), nullptr) << tab;
            EXPECT_NE(wnd->GetCurrentPage()->objectName(), QStringLiteral("notAvailablePage")) << tab;
        }
        auto *page = dynamic_cast<CRsPageDescs *>(wnd->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        if (!wnd->FocusPerson())
            return;
        ASSERT_NE(page->Tree()->HeadItem(), nullptr);
        EXPECT_EQ(CRsDescTree::Parts(page->Tree()->HeadItem())->record, wnd->FocusPerson());
        page->Tree()->setFocus();
        QTest::keyClick(page->Tree(), Qt::Key_Home);
        EXPECT_EQ(WorkspaceHost()->CurrentIndividual(), wnd->FocusPerson());
        QTest::keyClick(page->Tree(), Qt::Key_Down);
        m_frame->Commands()->Update(CommandId::MoveUp);
        QAction *moveUp = m_frame->Commands()->Action(CommandId::MoveUp);
        ASSERT_NE(moveUp, nullptr);
        EXPECT_EQ(moveUp->isEnabled(), page->CanMoveUp());
    }

    // The Charts menu's diagrams of the built kinds, on the current person:
    // each opens a Diagram Window rooted on that person (or couple).
    void OpenEveryChart()
    {
        for (int id : {CommandId::ChartAncestors, CommandId::ChartDescendants, CommandId::ChartAncestorsAndDescendants,
                       CommandId::ChartAllRelatives}) {
            CIndRec *person = nullptr;
            CFamRec *family = nullptr;
            WorkspaceHost()->CurrentIndividualOrFamily(&person, &family);
            if (!Run(id))
                continue;
            auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
            ASSERT_NE(sub, nullptr) << id << " active kind "
                                    << (m_app->GetActiveView() ? m_app->GetActiveView()->GetViewKind() : -1)
                                    << " diagrams " << ViewsOfKind(SubViewKind::Diagram) << " active window "
                                    << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                                                     : std::string("none")) << " person " << (person ? person->GetRecordId() : -1)
                                    << " family " << (family ? family->GetRecordId() : -1)
                                    << " last message " << (Script().Texts().isEmpty() ? std::string() : Script().Texts().last().toStdString());
            if (person)
                EXPECT_EQ(sub->View()->RootIndividual(), person) << id;
        }
    }

    // The Individual Summary of the current person, kept as a PDF file.
    void SaveReportAsPdf()
    {
        if (!Run(CommandId::ReportIndividualSummary))
            return;
        auto *sub = dynamic_cast<CSubView *>(m_app->GetActiveSubView());
        if (!sub || !Enabled(CommandId::ReportSaveAsPdf))
            return;
        const QString pdf = Home() + QStringLiteral("/pdf/report-%1.pdf").arg(++m_outputs);
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        m_dialogs->Push(pdf);
        ASSERT_TRUE(Run(CommandId::ReportSaveAsPdf));
        EXPECT_TRUE(QFile::exists(pdf));
    }

    // File > Print on the Report Window with no printer at all: the print
    // dialog prints to a PDF file named after the report in the PDF folder;
    // then Report > Copy Page puts the current page on the clipboard.
    void PrintReportToFile()
    {
        auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
        // A window that took a real printer already is left alone.
        if (!sub || sub->HasPrinterSettings() || !Enabled(CommandId::FilePrint))
            return;
        const QString folder = Home() + QStringLiteral("/printed");
        QDir().mkpath(folder);
        m_app->SetDialogFolder(3, folder);
        TestPrinters().SetDefaultPrinterMaker([] { return std::unique_ptr<QPrinter>(); });
        m_dialogs->Push(QStringLiteral("all"));
        Script().Push(kIdNo);   // not the PDF file offered instead: the print dialog
        const bool ran = Run(CommandId::FilePrint);
        TestPrinters().SetDefaultPrinterMaker(nullptr);
        ASSERT_TRUE(ran);
        QString title;
        sub->GetShortTitle(title);
        const QString pdf = QDir(folder).filePath(title + QStringLiteral(".pdf"));
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (!pdfinfo.isEmpty()) {
            QProcess info;
            info.start(pdfinfo, {pdf});
            info.waitForFinished(30000);
            const QString out = QString::fromUtf8(info.readAllStandardOutput());
            EXPECT_TRUE(out.contains(QRegularExpression(
                QStringLiteral("Pages:\\s+%1\\n").arg(sub->Window()->PageCount()))))
                << out.toStdString();
        }
        QGuiApplication::clipboard()->clear();
        m_dialogs->Push(QStringLiteral("ok"));
        ASSERT_TRUE(Run(CommandId::ReportCopyPage));
        EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    }

    // Reports > Individual Summary Report of the sample project's current
    // person: the facts cite their sources, which the report numbers and
    // lists under "Sources" and in the bibliography.
    void ReportWithNumberedSources()
    {
        ASSERT_TRUE(Run(CommandId::ReportIndividualSummary));
        auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
        ASSERT_TRUE(sub);
        CNewReport *report = sub->Window()->Report();
        ASSERT_TRUE(report);
        ASSERT_GT(report->EntryCount(), 0);
        const CNewRptEntry *entry = report->Entry(0);
        ASSERT_TRUE(entry->citations);
        if (entry->citations->Count() == 0)
            return;   // a person without citations
        bool sources = false;
        for (const CRptSection *s = entry->Sections() ? entry->Sections()->FirstChild() : nullptr; s; s = s->NextSibling())
            sources = sources || s->heading.text == QStringLiteral("Sources");
        EXPECT_TRUE(sources);
        bool bibliography = false;
        for (int i = 0; i < report->EntryCount(); ++i)
            bibliography = bibliography || (report->Entry(i)->kind == CNewRptEntry::kBibliography &&
                                            report->Entry(i)->firstPage >= 0);
        EXPECT_TRUE(bibliography);
        EXPECT_GT(report->PageCount(), 0);
    }

    // Reports > Narrative: every report of the submenu (ancestors and
    // descendants by generation, the individual narrative) about the
    // current person, each with pages of sentences.
    void NarrativeReports()
    {
        // The submenu as it opens: the shipped narrative reports.
        QMenu menu;
        m_frame->BuildDynamicMenu(&menu, CommandId::ReportsNarrativeFirst);
        QStringList names;
        for (QAction *action : menu.actions())
            if (!action->isSeparator())
                names << action->text().remove(u'&');
        EXPECT_EQ(names, (QStringList{QStringLiteral("Ancestors By Generation"), QStringLiteral("Descendants By Generation"),
                                      QStringLiteral("Individual Narrative")}));
        for (int id = CommandId::ReportsNarrativeFirst; id < CommandId::ReportsNarrativeFirst + 3; ++id) {
            ASSERT_TRUE(Choose(id)) << id;
            Settle();
            auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
            ASSERT_TRUE(sub) << id;
            EXPECT_TRUE(sub->LastError().isEmpty()) << sub->LastError().toStdString();
            CNewReport *report = sub->Window()->Report();
            ASSERT_TRUE(report) << id;
            EXPECT_GT(report->PageCount(), 0) << id;
            const QString body = report->Entry(0)->Sections() && report->Entry(0)->Sections()->FirstChild()
                                     ? report->Entry(0)->Sections()->FirstChild()->body.text
                                     : QString();
            EXPECT_TRUE(body.contains(QStringLiteral("<b><rec="))) << id << body.toStdString();
        }
    }

    // File > Export > GEDCOM File..., then the export opened as another
    // program's file would be.
    void ExportAndOpen()
    {
        if (!Enabled(CommandId::ExportGedcom))
            return;
        const QString path = Home() + QStringLiteral("/exports/export-%1.ged").arg(++m_outputs);
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_dialogs->Push(QStringLiteral("ok"));
        m_dialogs->Push(path);
        ASSERT_TRUE(Run(CommandId::ExportGedcom));
        ASSERT_TRUE(QFile::exists(path));
        OpenFile(path);
    }

    void ShowPicture()
    {
        if (!Run(kCmdMediaWindow))
            return;
        auto *sub = dynamic_cast<CSubViewMedia *>(m_app->GetActiveSubView());
        if (!sub || sub->Window()->ListPane()->RowCount() == 0)
            return;
        sub->Window()->ListPane()->SelectRow(0, true, true, true);
        sub->Window()->OnCommand(MediaCmd::TogglePictureView);
        QElapsedTimer t;
        t.start();
        while ((CThumbLoader::IsRunning() || CThumbLoader::QueueLength() > 0) && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        SpinIdle(10);
    }

    void TypeInFilter()
    {
        if (!Run(kCmdRecordsWindow))
            return;
        CRecordsSubView *sub = RecordsWindow();
        if (!sub)
            return;
        CRecListsWnd *lists = sub->Window()->RecordPane();
        if (!lists->SelectKindTab(0))
            return;
        CTagGrid *grid = lists->Grid(0);
        if (!grid || !grid->FilterBar())
            return;
        QLineEdit *field = grid->FilterBar()->Field(0);
        if (!field)
            return;
        QApplication::setActiveWindow(field->window());
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Ta"));
        SpinIdle(10);
        field->clear();
        SpinIdle(10);
    }

    // The sample's individuals through the Records Window's filter bar, typed
    // with real keys: surname, given names and a year narrow the list, and
    // Options... (the registered dialog, answered OK) filters again with what
    // it stored: with husbands' surnames the Ashworth wives join.
    void FilterSampleIndividuals()
    {
        CTagGrid *grid = OpenIndividualsGrid();
        ASSERT_TRUE(grid && grid->FilterBar());
        CTreeGridHeadDlg *bar = grid->FilterBar();
        bar->ClearFilter();
        const int all = grid->Box()->ShownRowCount();
        // Who carries the surname in one of their names, and who married one.
        auto isAshworth = [](CIndRec *person) {
            for (CDataNode *c = person->FindChild(TypeId::NAME); c; c = person->FindChild(TypeId::NAME, c))
                if (auto *name = dynamic_cast<CNameNode *>(c))
                    if (name->GetSurname().startsWith(QStringLiteral("Ashworth"), Qt::CaseInsensitive))
                        return true;
            return false;
        };
        int ashworths = 0, wives = 0;
        CDataNode *root = CDataNode::GetRecordRoot(0);
        for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling()) {
            auto *person = dynamic_cast<CIndRec *>(n);
            if (!person || person->IsDeleted())
                continue;
            if (isAshworth(person)) {
                ++ashworths;
                continue;
            }
            if (person->GetSex() == kSexFemale)
                for (CIndRec *spouse : person->GetSpouses())
                    if (spouse && spouse->GetSex() == kSexMale && isAshworth(spouse)) {
                        ++wives;
                        break;
                    }
        }
        ASSERT_GT(ashworths, 2);
        QApplication::setActiveWindow(bar->window());
        bar->Field(0)->setFocus();
        QTest::keyClicks(bar->Field(0), QStringLiteral("ashw"));
        EXPECT_EQ(grid->Box()->ShownRowCount(), ashworths);
        QTest::keyClicks(bar->Field(1), QStringLiteral("Wal"));
        ASSERT_EQ(grid->Box()->ShownRowCount(), 1);
        EXPECT_TRUE(grid->LabelText(grid->Box()->GetItemAtRow(0)).contains(QStringLiteral("Walter")));
        bar->Field(1)->clear();
        QTest::keyClicks(bar->Field(3), QStringLiteral("1850"));
        const int early = grid->Box()->ShownRowCount();
        EXPECT_GT(early, 0);
        EXPECT_LT(early, ashworths);
        bar->Field(3)->clear();
        EXPECT_EQ(grid->Box()->ShownRowCount(), ashworths);

        const bool husbands = Prefs::tgFiltHusbSurn;
        Prefs::tgFiltHusbSurn = true;   // as ticked in the dialog
        {
            CUtDialogScript answers{QStringLiteral("ok")};
            QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("2759")), Qt::LeftButton);
            EXPECT_EQ(answers.Starts(), QStringList{QStringLiteral("768")});
        }
        EXPECT_EQ(grid->Box()->ShownRowCount(), ashworths + wives);
        Prefs::tgFiltHusbSurn = husbands;
        bar->ClearFilter();
        EXPECT_EQ(grid->Box()->ShownRowCount(), all);
    }

    // Walter's occupation edited in place in the Records Window with a real
    // click and real keys, then File > Save: the file holds the new value.
    void EditOccupationInRecords()
    {
        CTagGrid *grid = OpenIndividualsGrid();
        ASSERT_TRUE(grid);
        if (grid->FilterBar())
            grid->FilterBar()->ClearFilter();
        CDataNode *walter = nullptr;
        CDataNode *root = CDataNode::GetRecordRoot(0);
        for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n && !walter; n = n->GetNextSibling())
            if (auto *person = dynamic_cast<CIndRec *>(n); person && person->CopyName().contains(QStringLiteral("Walter")))
                walter = person;
        ASSERT_TRUE(walter);
        CTreeBoxItem *row = grid->FindRecordRow(walter);
        ASSERT_TRUE(row);
        grid->Box()->ExpandItem(row, true, 1);
        CDataNode *occupation = walter->FindChild(TypeId::OCCU);
        ASSERT_TRUE(occupation);
        CTreeBoxItem *occupationRow = grid->Box()->FindItemByData(reinterpret_cast<quintptr>(occupation));
        ASSERT_TRUE(occupationRow);
        grid->Box()->EnsureVisible(occupationRow);
        QApplication::setActiveWindow(grid->window());
        const Rect value = grid->ValueRect(occupationRow);
        QTest::mouseClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(value.left + 12, grid->Box()->RowTop(occupationRow) + grid->Box()->RowHeight() / 2));
        auto *editor = dynamic_cast<CDataCtl *>(grid->ActiveEditorWindow());
        QWidget *edit = editor ? editor->GetEditWnd() : nullptr;
        ASSERT_TRUE(edit);
        EXPECT_EQ(editor->GetText(), QStringLiteral("Cooper"));
        editor->SelectAll();
        QTest::keyClicks(edit, QStringLiteral("Barrel maker"));
        QTest::keyClick(edit, Qt::Key_Tab);
        if (auto *next = dynamic_cast<CDataCtl *>(grid->ActiveEditorWindow()))
            if (QWidget *nextEdit = next->GetEditWnd())
                QTest::keyClick(nextEdit, Qt::Key_Escape);
        SpinIdle(10);
        QString text;
        occupation->GetDisplayText(text, 0);
        EXPECT_EQ(text, QStringLiteral("Barrel maker"));
        ASSERT_TRUE(Run(CommandId::FileSave));
        const QString path = m_app->GetDocPathName();
        EXPECT_TRUE(JourneyRead(path).contains("1 OCCU Barrel maker"));
        // The later steps check against the tree and the file as saved here.
        RecordBaseline();
        if (m_onDisk.count(path))
            m_onDisk[path] = JourneyRead(path);
    }

    // An edit the user makes and takes back: the tree is as before.
    // View > Properties on an individual: the Main tab from the installed
    // layout lists the name, sex and occupation and the events' rows.
    void LookAtBoxMainTab()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        auto *record = box ? dynamic_cast<CRecordNode *>(box->GetRecord()) : nullptr;
        if (!record || record->GetRecordKind() != 0 || !IsPropertyBoxShown(box))
            return;
        ASSERT_GE(box->TabCount(), 1);
        EXPECT_EQ(box->TabText(0), QStringLiteral("Main"));
        ASSERT_NE(box->TabPage(0), nullptr);
        QStringList labels;
        for (QLabel *l : box->TabPage(0)->findChildren<QLabel *>())
            labels << l->text();
        for (const char *want : {"Name:", "Sex:", "Occupation:", "in"})
            EXPECT_TRUE(labels.contains(QLatin1String(want))) << want;
    }

    // The box shows a second person; Go Back returns to the first; the
    // menu's Recent list brings the second back.
    void BoxBackAndRecent()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        CDataNode *first = box ? box->GetRecord() : nullptr;
        if (!first || !IsPropertyBoxShown(box))
            return;
        CDataNode *second = nullptr;
        for (int id = 1; id < 50 && !second; ++id) {
            CDataNode *ind = FindIndRecById(id);
            if (ind && ind != first)
                second = ind;
        }
        ASSERT_NE(second, nullptr);
        box->ShowRecord(second);
        SpinIdle(2);
        auto *back = box->ToolBar()->findChild<QAction *>(QString::number(CPropertyDlg::CmdBack));
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(back->isEnabled());
        back->trigger();
        EXPECT_EQ(box->GetRecord(), first);
        QStringList recent;
        TestModal().OnMenuId([&recent](QMenu *menu) {
            auto *sub = menu->findChild<QMenu *>(QStringLiteral("recent"));
            if (!sub || sub->actions().isEmpty())
                return 0;
            for (QAction *a : sub->actions())
                recent << a->text();
            // Newest first: the second person, whatever the position.
            return sub->actions()[0]->data().toInt();
        });
        auto *menuButton = box->ToolBar()->findChild<QAction *>(QString::number(CPropertyDlg::CmdMenu));
        ASSERT_NE(menuButton, nullptr);
        menuButton->trigger();
        TestModal().OnMenuId(nullptr);
        EXPECT_GE(recent.size(), 2) << recent.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(box->GetRecord(), second);
        SpinIdle(2);
    }

    // Menu > Customize Property Box...: a new tab holding Sex & Occupation;
    // after OK the box's tab row shows it.
    void CustomizeBoxTabs()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box) || !dynamic_cast<CIndRec *>(box->GetRecord()))
            return;
        bool driven = false;
        QTimer::singleShot(0, [&driven] {
            auto *dlg = qobject_cast<CPdCustomizeDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            {
                CUtDialogScript names({QStringLiteral("Journey")});
                ASSERT_TRUE(dlg->NewTab());
            }
            const auto rows = dlg->AvailableList()->findItems(QStringLiteral("Sex & Occupation"), Qt::MatchExactly);
            ASSERT_FALSE(rows.isEmpty());
            dlg->AvailableList()->setCurrentItem(rows.first());
            dlg->findChild<QPushButton *>(QStringLiteral("1537"))->click();
            // A custom item of one's own (offered with every item, not only the
            // most commonly used): the burial place, labelled "Laid to rest".
            dlg->findChild<QCheckBox *>(QStringLiteral("2351"))->setChecked(false);
            const auto custom = dlg->AvailableList()->findItems(QStringLiteral("<Custom Item> (for advanced users)..."),
                                                                Qt::MatchExactly);
            ASSERT_FALSE(custom.isEmpty());
            dlg->AvailableList()->setCurrentItem(custom.first());
            TestModal().OnDialogOf<CPdCustomItemDlg>([](CPdCustomItemDlg &item) {
                item.findChild<QLineEdit *>(QStringLiteral("1395"))->setText(QStringLiteral("Burial place"));
                item.findChild<QCheckBox *>(QStringLiteral("2361"))->setChecked(true);
                item.findChild<QLineEdit *>(QStringLiteral("2362"))->setText(QStringLiteral("Laid to rest"));
                item.findChild<QLineEdit *>(QStringLiteral("2363"))->setText(QStringLiteral("INDI.BURI.PLAC"));
                item.accept();
                return item.result();
            });
            dlg->findChild<QPushButton *>(QStringLiteral("1537"))->click();
            TestModal().OnDialogOf<CPdCustomItemDlg>({});
            driven = true;
            dlg->findChild<QPushButton *>(QStringLiteral("1"))->click();
        });
        TestModal().OnMenuId([](QMenu *menu) -> int {
            for (QAction *a : menu->actions())
                if (a->data().toInt() == CPropertyDlg::MenuCustomize && a->isEnabled())
                    return CPropertyDlg::MenuCustomize;
            return 0;
        });
        auto *menuButton = box->ToolBar()->findChild<QAction *>(QString::number(CPropertyDlg::CmdMenu));
        ASSERT_NE(menuButton, nullptr);
        menuButton->trigger();
        TestModal().OnMenuId(nullptr);
        SpinIdle(2);
        ASSERT_TRUE(driven);
        QStringList captions;
        for (int i = 0; i < box->TabCount(); ++i)
            captions << box->TabText(i);
        EXPECT_TRUE(captions.contains(QStringLiteral("Journey"))) << captions.join(u'|').toStdString();
        // The tab shows the custom item's label and field.
        const int journeyTab = int(captions.indexOf(QStringLiteral("Journey")));
        if (journeyTab >= 0) {
            box->SelectTab(journeyTab);
            SpinIdle(2);
            QWidget *page = box->TabPage(journeyTab);
            ASSERT_NE(page, nullptr);
            QStringList labels;
            for (QLabel *label : page->findChildren<QLabel *>())
                labels << label->text();
            EXPECT_TRUE(labels.contains(QStringLiteral("Laid to rest"))) << labels.join(u'|').toStdString();
            EXPECT_NE(page->findChild<CDataCtl *>(QStringLiteral("INDI.BURI.PLAC")), nullptr);
        }
    }

    // The box's Show Parents Window button opens the parents window of the
    // person; where the mother is missing, Add Mother > Create New Record
    // adds her, which one undo takes away; the button closes the window.
    void AddMotherInParentsWindow()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box) || !dynamic_cast<CIndRec *>(box->GetRecord()))
            return;
        auto *button = box->ToolBar()->findChild<QAction *>(QString::number(CPropertyDlg::CmdParentsWindow));
        ASSERT_NE(button, nullptr);
        box->UpdateToolBarState();
        ASSERT_TRUE(button->isEnabled());
        button->trigger();
        CQkParentDlg *parents = box->ParentsWindow();
        ASSERT_NE(parents, nullptr);
        EXPECT_EQ(parents->Individual(), box->GetRecord());
        if (!parents->AddLink(false)->isHidden()) {
            const int people = CDataNode::GetRecordCount(0);
            TestModal().OnMenuId([](QMenu *) -> int { return CQkParentDlg::ItemCreateNew; });
            emit parents->AddLink(false)->linkActivated(QStringLiteral("#"));
            TestModal().OnMenuId(nullptr);
            SpinIdle(2);
            EXPECT_EQ(CDataNode::GetRecordCount(0), people + 1);
            EXPECT_TRUE(parents->AddLink(false)->isHidden());
            if (m_app->GetDocument()->IsModified())
                UndoEdit();
            SpinIdle(2);
            EXPECT_EQ(CDataNode::GetRecordCount(0), people);
        }
        button->trigger();
        SpinIdle(2);
        EXPECT_EQ(box->ParentsWindow(), nullptr);
    }

    // The Main tab of the person in the box: Add Child > Link Existing
    // Record links a person without relatives (the picker's answer) as a
    // child of the selected family; one undo takes the link away.
    void LinkChildOnMainTab()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        auto *person = box && IsPropertyBoxShown(box) ? dynamic_cast<CIndRec *>(box->GetRecord()) : nullptr;
        if (!person || box->FindTabByPageKind(kPropPageIndMain) < 0)
            return;
        CIndRec *loner = nullptr;
        for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && !loner; r = r->GetNextSibling()) {
            auto *ind = dynamic_cast<CIndRec *>(r);
            if (ind && ind != person && !ind->IsDeleted() && !ind->GetNextParentFamily() && !ind->GetNextSpouseFamily())
                loner = ind;
        }
        if (!loner)
            return;
        box->SelectTab(box->FindTabByPageKind(kPropPageIndMain));
        auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        CQkSpouseTab *spouses = page->SpouseTab();
        ASSERT_NE(spouses, nullptr);
        spouses->SelectTab(0);
        if (!spouses->GetSelectedFamily())
            return;
        CFamRec *family = spouses->GetSelectedFamily();
        const int children = int(family->GetChildren().size());
        TestModal().OnDialog([loner](QDialog *d) {
            auto *picker = dynamic_cast<CRecSelDlg *>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->m_pResult = loner;
            return int(QDialog::Accepted);
        });
        TestModal().OnMenuId([](QMenu *) -> int { return CQkSpouseTab::ItemLinkExisting; });
        QTest::mouseClick(spouses->AddChildLink(), Qt::LeftButton);
        TestModal().OnMenuId(nullptr);
        TestModal().OnDialog({});
        SpinIdle(2);
        EXPECT_EQ(int(family->GetChildren().size()), children + 1);
        EXPECT_TRUE(family->GetChildren().contains(loner));
        if (m_app->GetDocument()->IsModified())
            UndoEdit();
        SpinIdle(2);
        EXPECT_EQ(int(family->GetChildren().size()), children);
    }

    // The children grid on the Main tab: a child's name typed into its cell
    // is stored at once; one undo gives the old name back.
    void EditChildInGrid()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box) || !dynamic_cast<CIndRec *>(box->GetRecord())
            || box->FindTabByPageKind(kPropPageIndMain) < 0)
            return;
        box->SelectTab(box->FindTabByPageKind(kPropPageIndMain));
        auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        CQkSpouseTab *spouses = page->SpouseTab();
        ASSERT_NE(spouses, nullptr);
        spouses->SelectTab(0);
        CQkChildGrid *grid = spouses->Children();
        if (grid->ChildCount() == 0)
            return;
        CIndRec *child = grid->ChildAt(0);
        const QString before = child->CopyName(200);
        ASSERT_TRUE(grid->OpenCell(0, CQkChildGrid::ColName));
        ASSERT_NE(grid->CellEditor(), nullptr);
        grid->CellEditor()->SetEditText(QStringLiteral("Renamed /Child/"));
        grid->EndEdit();
        SpinIdle(2);
        EXPECT_NE(child->CopyName(200), before);
        EXPECT_TRUE(grid->CellText(0, CQkChildGrid::ColName).contains(QStringLiteral("Renamed")));
        if (m_app->GetDocument()->IsModified())
            UndoEdit();
        SpinIdle(2);
        EXPECT_EQ(child->CopyName(200), before);
    }

    // The name's "more..." link on the Main tab opens Names/Titles; Add >
    // Title adds a title (the title dialog's answer), which one undo takes
    // away; closing the box's side dialogs closes the window.
    void AddTitleInNamesWindow()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        auto *person = box && IsPropertyBoxShown(box) ? dynamic_cast<CIndRec *>(box->GetRecord()) : nullptr;
        if (!person || box->FindTabByPageKind(kPropPageIndMain) < 0)
            return;
        box->SelectTab(box->FindTabByPageKind(kPropPageIndMain));
        CQkPropPage *page = box->GetCurrentPage();
        ASSERT_NE(page, nullptr);
        CUTextLink *more = nullptr;
        for (CUTextLink *link : page->findChildren<CUTextLink *>())
            if (link->Text().startsWith(QStringLiteral("more")) && link->isVisible())
                more = link;
        if (!more)
            return;   // a layout without the name row
        QTest::mouseClick(more, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        SpinIdle(2);
        CPdNamePlusDlg *names = box->NamesWindow();
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->Individual(), person);
        const int rows = names->RowCount();
        TestModal().OnDialog([](QDialog *d) {
            auto *title = dynamic_cast<CPdTitleDlg *>(d);
            if (!title)
                return int(QDialog::Rejected);
            title->Edit()->setText(QStringLiteral("Journeyman"));
            title->accept();
            return title->result();
        });
        TestModal().OnMenuId([](QMenu *) -> int { return CPdNamePlusDlg::AddTitle; });
        names->Button(CPdNamePlusDlg::BtnAdd)->click();
        TestModal().OnMenuId(nullptr);
        TestModal().OnDialog({});
        SpinIdle(2);
        EXPECT_EQ(names->RowCount(), rows + 1);
        if (m_app->GetDocument()->IsModified())
            UndoEdit();
        SpinIdle(2);
        EXPECT_EQ(names->RowCount(), rows);
        box->CloseSideDialogs();
        SpinIdle(2);
        EXPECT_EQ(box->NamesWindow(), nullptr);
    }

    // Go to Parent on a person without parents asks how to add one; Add
    // Father makes him and shows him; one undo takes him away.
    void AddFatherFromGoToParent()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box))
            return;
        CIndRec *orphan = nullptr;
        for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && !orphan; r = r->GetNextSibling()) {
            auto *ind = dynamic_cast<CIndRec *>(r);
            if (ind && !ind->IsDeleted() && !ind->GetNextParentFamily())
                orphan = ind;
        }
        if (!orphan)
            return;
        box->ShowRecord(orphan);
        SpinIdle(2);
        const int people = CDataNode::GetRecordCount(0);
        TestModal().OnDialog([](QDialog *d) {
            auto *ask = dynamic_cast<CPdAddParentDlg *>(d);
            if (!ask)
                return int(QDialog::Rejected);
            ask->Choose(CPdAddParentDlg::ChoiceFather);
            return ask->result();
        });
        box->OnCmdMsg(CPropertyDlg::CmdGoToParent);
        TestModal().OnDialog({});
        SpinIdle(2);
        EXPECT_EQ(CDataNode::GetRecordCount(0), people + 1);
        EXPECT_NE(box->GetRecord(), orphan);
        if (m_app->GetDocument()->IsModified())
            UndoEdit();
        SpinIdle(2);
        EXPECT_EQ(CDataNode::GetRecordCount(0), people);
        box->ShowRecord(orphan);
        SpinIdle(2);
    }

    // The Main tab of the person in the box: the add tab's Add
    // Spouse/Partner > Create New Record makes a spouse in a new family,
    // which gets its own tab; one undo takes both away.
    void AddSpouseOnMainTab()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box) || !dynamic_cast<CIndRec *>(box->GetRecord()))
            return;
        const int tab = box->FindTabByPageKind(kPropPageIndMain);
        if (tab < 0)
            return;
        box->SelectTab(tab);
        auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        CQkSpouseTab *spouses = page->SpouseTab();
        ASSERT_NE(spouses, nullptr);
        const int tabs = spouses->TabCount();
        spouses->SelectTab(tabs - 1);
        ASSERT_TRUE(spouses->IsAddLinkShown());
        TestModal().OnMenuId([](QMenu *) -> int { return CQkSpouseTab::ItemCreateNew; });
        QTest::mouseClick(spouses->findChild<QLabel *>(QStringLiteral("addSpouseLink")), Qt::LeftButton);
        TestModal().OnMenuId(nullptr);
        SpinIdle(2);
        EXPECT_EQ(spouses->TabCount(), tabs + 1);
        if (m_app->GetDocument()->IsModified())
            UndoEdit();
        SpinIdle(2);
        EXPECT_EQ(spouses->TabCount(), tabs);
    }

    // The Facts tab of the person in the box: the list shows the person's
    // facts; the Add Fact button's menu adds the first offered fact of the
    // person's own, which one undo takes away.
    void AddFactOnFactsTab()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box) || !dynamic_cast<CIndRec *>(box->GetRecord()))
            return;
        const int tab = box->FindTabByPageKind(kPropPageFacts);
        ASSERT_GE(tab, 0);
        box->SelectTab(tab);
        auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        const int before = page->EntryCount();
        QString chosen;
        TestModal().OnMenuId([&chosen](QMenu *menu) -> int {
            for (QAction *a : menu->actions())
                if (!a->menu() && a->isEnabled() && a->text().startsWith(QStringLiteral("Add "))) {
                    chosen = a->text();
                    return a->data().toInt();
                }
            return 0;
        });
        auto *add = page->List()->ToolBar()->findChild<QAction *>(QString::number(CQkPropPageFacts::CmdAddFact));
        ASSERT_NE(add, nullptr);
        add->trigger();
        TestModal().OnMenuId(nullptr);
        SpinIdle(2);
        if (chosen.isEmpty())
            return;   // the fact sets offer no fast-add fact
        EXPECT_EQ(page->EntryCount(), before + 1) << chosen.toStdString();
        ASSERT_NE(page->GetSelectedFact(), nullptr);
        if (m_app->GetDocument()->IsModified())
            UndoEdit();
        SpinIdle(2);
        EXPECT_EQ(page->EntryCount(), before);
    }

    // The Facts tab's Witnesses button opens the witnesses window on the
    // selected fact; a linked witness added there is one undo step.
    void AddWitnessOnFactsTab()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box) || !dynamic_cast<CIndRec *>(box->GetRecord()))
            return;
        auto *person = static_cast<CIndRec *>(box->GetRecord());
        box->SelectTab(box->FindTabByPageKind(kPropPageFacts));
        auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        CTreeBox *tree = page->List()->Tree();
        CTreeBoxItem *first = tree->GetItemAtRow(0);
        if (!first)
            return;   // a person without facts
        tree->DeselectAll(nullptr, true, false);
        tree->SetCaretItem(first, true);
        auto *button =
            page->List()->ToolBar()->findChild<QAction *>(QString::number(CQkPropPageFacts::CmdWitnesses));
        ASSERT_NE(button, nullptr);
        page->List()->UpdateToolBarUI();
        ASSERT_TRUE(button->isEnabled());
        button->trigger();
        SpinIdle(2);
        CWitnessesDlg *witnesses = box->WitnessesWindow();
        ASSERT_NE(witnesses, nullptr);
        ASSERT_EQ(witnesses->Fact(), page->GetSelectedFact());
        const size_t before = witnesses->RowFields().size();
        ASSERT_EQ(witnesses->AddIndividuals({person}, false), 1);
        EXPECT_EQ(witnesses->RowFields().size(), before + 1);
        UndoEdit();
        SpinIdle(2);
        EXPECT_EQ(witnesses->RowFields().size(), before);
        box->CloseSideDialogs();
        SpinIdle(2);
    }

    // The Facts tab's Show Media button opens the media window on the
    // selected fact; closing the side dialogs closes it.
    void ShowMediaOnFactsTab()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box) || !dynamic_cast<CIndRec *>(box->GetRecord()))
            return;
        box->SelectTab(box->FindTabByPageKind(kPropPageFacts));
        auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        CTreeBox *tree = page->List()->Tree();
        CTreeBoxItem *first = tree->GetItemAtRow(0);
        if (!first)
            return;
        tree->DeselectAll(nullptr, true, false);
        tree->SetCaretItem(first, true);
        auto *button =
            page->List()->ToolBar()->findChild<QAction *>(QString::number(CQkPropPageFacts::CmdShowMedia));
        ASSERT_NE(button, nullptr);
        page->List()->UpdateToolBarUI();
        ASSERT_TRUE(button->isEnabled());
        button->trigger();
        SpinIdle(2);
        CPdMediaViewDlg *media = box->MediaViewer();
        ASSERT_NE(media, nullptr);
        EXPECT_TRUE(media->isVisible());
        box->CloseSideDialogs();
        SpinIdle(2);
        EXPECT_EQ(box->MediaViewer(), nullptr);
    }

    // The sentence line's menu button on the Facts tab: Exclude Sentence
    // says so on the line; one undo gives the sentence back.
    void ExcludeSentenceOnFactsTab()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box) || !dynamic_cast<CIndRec *>(box->GetRecord()))
            return;
        box->SelectTab(box->FindTabByPageKind(kPropPageFacts));
        auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        CTreeBox *tree = page->List()->Tree();
        CTreeBoxItem *first = tree->GetItemAtRow(0);
        if (!first)
            return;   // a person without facts
        tree->DeselectAll(nullptr, true, false);
        tree->SetCaretItem(first, true);
        page->LoadDetails();
        CQkEditSentence *line = page->SentenceEditor();
        ASSERT_NE(line, nullptr);
        const QString shown = line->Text();
        if (shown == QStringLiteral("Sentence Excluded from Narrative Reports"))
            return;
        TestModal().OnMenuId([](QMenu *menu) -> int {
            for (QAction *a : menu->actions())
                if (a->text() == QStringLiteral("Exclude Sentence"))
                    return a->data().toInt();
            return 0;
        });
        line->lastMenuTime = 0;
        QTest::mouseClick(line->MenuButton(), Qt::LeftButton);
        TestModal().OnMenuId(nullptr);
        SpinIdle(2);
        EXPECT_EQ(line->Text(), QStringLiteral("Sentence Excluded from Narrative Reports"));
        UndoEdit();
        SpinIdle(2);
        page->LoadDetails();
        EXPECT_EQ(line->Text(), shown);
    }

    void EditInBoxAndUndo()
    {
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box) || !box->GetRecord())
            return;
        // A plain text field: a typed "x" would make a date invalid and
        // stop at the fix-date dialog.
        auto *field = box->findChild<CDataCtlEdit *>();
        QLineEdit *ctl = field ? field->LineEdit() : nullptr;
        if (!ctl || !ctl->isEnabled() || ctl->isReadOnly())
            return;
        QApplication::setActiveWindow(box->window());
        ctl->setFocus();
        QTest::keyClicks(ctl, QStringLiteral("x"));
        QTest::keyClick(ctl, Qt::Key_Tab);
        SpinIdle(10);
        if (m_app->GetDocument()->IsModified())
            UndoEdit();
    }

    void AddResearchNoteAndUndo()
    {
        if (!m_app->IsDataOpen() || m_app->IsProjectModeWithoutProject())
            return;
        Choose(kCmdResearchNote);
        SpinIdle(10);
        if (m_app->GetDocument()->IsModified())
            UndoEdit();
    }

    // Add › Spouse on the current person makes one new person linked to him;
    // one undo takes both away.
    void AddSpouseAndUndo()
    {
        CIndRec *person = m_app->IsDataOpen() ? WorkspaceHost()->CurrentIndividual() : nullptr;
        if (!person || !Enabled(kCmdAddSpouse))
            return;
        auto countIndividuals = [] {
            int n = 0;
            CDataNode *root = CDataNode::GetRecordRoot(0);
            for (CDataNode *node = root ? root->GetFirstChild() : nullptr; node; node = node->GetNextSibling())
                ++n;
            return n;
        };
        const int people = countIndividuals();
        const int families = int(person->GetSpouseFamilies().size());
        // "Create or Link?": a new record; a sex asked for a person of
        // unknown sex: male.
        CUtDialogScript answers{QStringLiteral("create"), QStringLiteral("0")};
        ASSERT_TRUE(Run(kCmdAddSpouse));
        if (countIndividuals() == people)
            return;   // a question was declined (a person of unknown sex)
        EXPECT_EQ(countIndividuals(), people + 1);
        EXPECT_GE(int(person->GetSpouseFamilies().size()), families);
        UndoEdit();
        EXPECT_EQ(countIndividuals(), people);
        EXPECT_EQ(int(person->GetSpouseFamilies().size()), families);
    }

    void UndoEdit()
    {
        ASSERT_TRUE(Run(kCmdUndo));
        // Undone to where it was loaded: the tree is the file's again.
        m_app->GetDocument()->SetModifiedFlag(false);
    }

    // The window names what is open now, not what was open before.
    void ExpectCurrentNamed(CProjectDlg *window)
    {
        const QString open = m_app->GetDocPathName();
        auto *current = window->findChild<QLabel *>(QStringLiteral("2478"));
        ASSERT_NE(current, nullptr);
        if (open.isEmpty())
            EXPECT_TRUE(current->text().endsWith(QLatin1String("None")) ||
                        current->text().endsWith(QLatin1String("Untitled")))
                << current->text().toStdString();
        else
            EXPECT_TRUE(current->text().contains(QFileInfo(open).completeBaseName())) << current->text().toStdString();
    }

    // The plugin's item on the Tools menu, as opening the menu builds it.
    QAction *ToolsPluginItem()
    {
        QMenu *tools = m_frame->FindMenuPath(QStringLiteral("Tools"));
        if (!tools)
            return nullptr;
        emit tools->aboutToShow();
        for (QAction *a : tools->actions())
            if (a->text() == QLatin1String("Count People") && a->data().toInt() >= CommandId::PluginsFirst &&
                a->data().toInt() <= CommandId::PluginsLast)
                return a;
        return nullptr;
    }

    void InstallAndRunPlugin()
    {
        if (!m_app->IsDataOpen() || m_app->IsProjectModeWithoutProject())
            return;
        QAction *item = ToolsPluginItem();
        if (!item) {
            m_dialogs->Push(m_pluginSource);
            if (!Run(kCmdImportPlugin))
                return;
            item = ToolsPluginItem();
            ASSERT_NE(item, nullptr) << "an installed plugin is not on the Tools menu";
        }
        ASSERT_TRUE(item->isEnabled());
        const QByteArray before = JourneyRead(m_pluginOut);
        ASSERT_TRUE(Choose(item->data().toInt()));
        Settle();
        const QByteArray after = JourneyRead(m_pluginOut);
        ASSERT_TRUE(after.startsWith(before));
        EXPECT_EQ(after.mid(before.size()).trimmed().toInt(), CDataNode::GetRecordCount(0));
    }

    // Window > Log Files opens its list (the program's trace logs at least
    // have a folder); Close ends it.
    void LookAtLogFiles()
    {
        bool shown = false;
        TestModal().OnDialog([&shown](QDialog *dialog) {
            auto *list = dynamic_cast<CLogFilesDlg *>(dialog);
            if (!list || !list->Initialise())
                return int(QDialog::Rejected);
            list->show();
            shown = list->List() != nullptr;
            list->findChild<QPushButton *>(QStringLiteral("2"))->click();
            return list->result();
        });
        const bool ran = Run(kCmdLogFiles);
        TestModal().OnDialog({});
        if (ran)
            EXPECT_TRUE(shown);
        Settle();
    }

    // Add › Parent and Add › Child on the current person through their
    // questions (a new record each; the child in a new family); one undo
    // takes each relative away.
    void AddParentAndChildThenUndo()
    {
        auto countIndividuals = [] {
            int n = 0;
            CDataNode *root = CDataNode::GetRecordRoot(0);
            for (CDataNode *node = root ? root->GetFirstChild() : nullptr; node; node = node->GetNextSibling())
                ++n;
            return n;
        };
        QStringList asked;
        TestModal().OnDialog([&asked](QDialog *dialog) {
            auto *question = dynamic_cast<CAddRelDlgBase *>(dialog);
            if (!question || !question->Initialise())
                return int(QDialog::Rejected);
            question->show();
            asked << dialog->windowTitle();
            const QString id = dialog->objectName();
            const char *button = id == QLatin1String("624") ? "6" : "2393";
            if (id == QLatin1String("623")) {
                auto *lines = dialog->findChild<QListWidget *>(QStringLiteral("2241"));
                lines->setCurrentRow(lines->count() - 1);
            }
            if (auto *b = dialog->findChild<QPushButton *>(QString::fromLatin1(button)))
                b->click();
            const int code = dialog->isVisible() ? int(QDialog::Rejected) : dialog->result();
            dialog->hide();
            return code;
        });
        CUtDialogScript sexes{QStringLiteral("0"), QStringLiteral("0")};
        int added = 0;
        for (int id : {kCmdAddParent, kCmdAddChild}) {
            const int people = countIndividuals();
            if (!Run(id))
                continue;
            SpinIdle(3);
            if (countIndividuals() == people)
                continue;   // "already has parents": No
            ++added;
            EXPECT_EQ(countIndividuals(), people + 1) << id;
            UndoEdit();
            EXPECT_EQ(countIndividuals(), people) << id;
        }
        TestModal().OnDialog({});
        if (m_app->IsDataOpen() && WorkspaceHost()->CurrentIndividual())
            EXPECT_GE(added, 1) << asked.join(u'|').toStdString();
    }

    // A custom report type of the user's, deleted through the custom
    // reports menu's "Delete Custom Report...".
    void DeleteCustomReport()
    {
        const QString folder = m_app->AppFolder(21);
        ASSERT_TRUE(UtCreateFolderPath(folder));
        const QString file = folder + QStringLiteral("/Journey Outline.qkr");
        AppTestWriteFile(file, "x");
        TestModal().OnDialog([](QDialog *dialog) {
            auto *list = dynamic_cast<CDeleteCustomItemDlg *>(dialog);
            if (!list || !list->Initialise())
                return int(QDialog::Rejected);
            list->show();
            list->SelectRows({QStringLiteral("Journey Outline")});
            list->findChild<QPushButton *>(QStringLiteral("1"))->click();   // the question's default is OK
            list->findChild<QPushButton *>(QStringLiteral("2"))->click();
            return list->result();
        });
        const bool ran = Run(kCmdDeleteCustomReport);
        TestModal().OnDialog({});
        ASSERT_TRUE(ran);
        EXPECT_FALSE(QFileInfo::exists(file));
    }

    void LookAtProjectWindow()
    {
        CProjectModalDriver user([&](QDialog &dialog) {
            if (auto *window = dynamic_cast<CProjectDlg *>(&dialog)) {
                window->show();
                ExpectCurrentNamed(window);
            }
            return int(QDialog::Rejected);
        });
        Run(kCmdProjectWindow);
    }

    // "New Project..." in the Project Window: an empty project with its
    // first person typed as a user would, or, with a GEDCOM file, a project
    // made from it ("Copy any linked multimedia files" left on).
    void CreateProject(const QString &person = QStringLiteral("Lettice /Gwynne/"),
                       const QString &name = QStringLiteral("Gwynne"), const QString &gedcom = QString())
    {
        CProjectModalDriver user([&](QDialog &dialog) {
            if (auto *window = dynamic_cast<CProjectDlg *>(&dialog)) {
                window->show();
                ExpectCurrentNamed(window);
                window->findChild<QPushButton *>(QStringLiteral("1702"))->click();
                return window->result();
            }
            if (auto *wizard = dynamic_cast<CNewProjectDlg *>(&dialog)) {
                wizard->show();
                auto *import = static_cast<CProjPageImport *>(wizard->page(CNewProjectDlg::PageImport));
                if (gedcom.isEmpty()) {
                    import->SetMode(0);
                } else {
                    wizard->findChild<QRadioButton *>(QStringLiteral("2516"))->setChecked(true);
                    import->PathEdit()->setText(gedcom);
                }
                wizard->next();
                if (auto *root = dynamic_cast<CProjPageRoot *>(wizard->currentPage())) {
                    root->PersonEdit()->setText(person);
                    root->SexCombo()->setCurrentIndex(1);
                    wizard->next();
                }
                if (auto *loc = dynamic_cast<CProjPageLoc *>(wizard->currentPage()))
                    loc->NameEdit()->setText(name);
                wizard->button(QWizard::FinishButton)->click();
                return wizard->result();
            }
            return int(QDialog::Rejected);
        });
        Run(kCmdProjectWindow);
    }

    CMainFrame *m_frame = nullptr;
    std::unique_ptr<CUtDialogScript> m_dialogs;
    QString m_sample, m_sampleProject, m_tarrant, m_quill, m_pluginSource, m_pluginOut;
    std::map<QString, QByteArray> m_baseline, m_onDisk;
    int m_outputs = 0;
    QStringList m_saveQuestions;
};
