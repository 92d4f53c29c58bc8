// A user's journey through the running program, driven through the main
// window's commands as the menus and tool bars run them: the sample project,
// a person made current, every kind of window opened, other files opened on
// top of them, a project made and closed. After every step the tree of the
// file that is open writes back exactly what the same file wrote when it was
// opened with no window about (a window that outlived its document and wrote
// into the next one shows up here), no file on disk has changed, and no
// "Save changes?" question came when nothing was edited.
//
// The same steps are also run in random orders from fixed seeds; a seed that
// once failed stays in the list. LINDOREL_JOURNEY_MINUTES=<n> keeps drawing
// new seeds for that long (the sanitizer run uses it).

#include "appfixture.h"
#include "urlcatcher.h"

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
#include "ui/commandids.h"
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

namespace {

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

QByteArray JourneyRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The written tree without the header's date, time and file name, which
// change from one write to the next.
QByteArray JourneyNormalised(const QByteArray &bytes)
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

} // namespace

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
            EXPECT_EQ(box->GetRecord(), m_app->GetCurrentRecord());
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
        EXPECT_EQ(m_app->GetCurrentIndividual(), wnd->FocusPerson());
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
            m_app->GetCurrentIndividualOrFamily(&person, &family);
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
        CSubView::SetDefaultPrinterMaker([] { return std::unique_ptr<QPrinter>(); });
        m_dialogs->Push(QStringLiteral("all"));
        Script().Push(kIdNo);   // not the PDF file offered instead: the print dialog
        const bool ran = Run(CommandId::FilePrint);
        CSubView::SetDefaultPrinterMaker(nullptr);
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
        CMainFrame::SetPopupMenuPicker([&recent](QMenu *menu) {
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
        CMainFrame::SetPopupMenuPicker(nullptr);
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
            CPdCustomItemDlg::SetRunHook([](CPdCustomItemDlg &item) {
                item.findChild<QLineEdit *>(QStringLiteral("1395"))->setText(QStringLiteral("Burial place"));
                item.findChild<QCheckBox *>(QStringLiteral("2361"))->setChecked(true);
                item.findChild<QLineEdit *>(QStringLiteral("2362"))->setText(QStringLiteral("Laid to rest"));
                item.findChild<QLineEdit *>(QStringLiteral("2363"))->setText(QStringLiteral("INDI.BURI.PLAC"));
                item.accept();
                return item.result();
            });
            dlg->findChild<QPushButton *>(QStringLiteral("1537"))->click();
            CPdCustomItemDlg::SetRunHook({});
            driven = true;
            dlg->findChild<QPushButton *>(QStringLiteral("1"))->click();
        });
        CMainFrame::SetPopupMenuPicker([](QMenu *menu) -> int {
            for (QAction *a : menu->actions())
                if (a->data().toInt() == CPropertyDlg::MenuCustomize && a->isEnabled())
                    return CPropertyDlg::MenuCustomize;
            return 0;
        });
        auto *menuButton = box->ToolBar()->findChild<QAction *>(QString::number(CPropertyDlg::CmdMenu));
        ASSERT_NE(menuButton, nullptr);
        menuButton->trigger();
        CMainFrame::SetPopupMenuPicker(nullptr);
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
    // person; where the mother is missing, Add Mother > Create New record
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
            CMainFrame::SetPopupMenuPicker([](QMenu *) -> int { return CQkParentDlg::ItemCreateNew; });
            emit parents->AddLink(false)->linkActivated(QStringLiteral("#"));
            CMainFrame::SetPopupMenuPicker(nullptr);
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
        SetRecordDialogHook([loner](QDialog *d) {
            auto *picker = dynamic_cast<CRecSelDlg *>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->m_pResult = loner;
            return int(QDialog::Accepted);
        });
        CMainFrame::SetPopupMenuPicker([](QMenu *) -> int { return CQkSpouseTab::ItemLinkExisting; });
        QTest::mouseClick(spouses->AddChildLink(), Qt::LeftButton);
        CMainFrame::SetPopupMenuPicker(nullptr);
        SetRecordDialogHook({});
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
        SetRecordDialogHook([](QDialog *d) {
            auto *title = dynamic_cast<CPdTitleDlg *>(d);
            if (!title)
                return int(QDialog::Rejected);
            title->Edit()->setText(QStringLiteral("Journeyman"));
            title->accept();
            return title->result();
        });
        CMainFrame::SetPopupMenuPicker([](QMenu *) -> int { return CPdNamePlusDlg::AddTitle; });
        names->Button(CPdNamePlusDlg::BtnAdd)->click();
        CMainFrame::SetPopupMenuPicker(nullptr);
        SetRecordDialogHook({});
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
        SetRecordDialogHook([](QDialog *d) {
            auto *ask = dynamic_cast<CPdAddParentDlg *>(d);
            if (!ask)
                return int(QDialog::Rejected);
            ask->Choose(CPdAddParentDlg::ChoiceFather);
            return ask->result();
        });
        box->OnCmdMsg(CPropertyDlg::CmdGoToParent);
        SetRecordDialogHook({});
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
    // Spouse/Partner > Create New record makes a spouse in a new family,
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
        CMainFrame::SetPopupMenuPicker([](QMenu *) -> int { return CQkSpouseTab::ItemCreateNew; });
        QTest::mouseClick(spouses->findChild<QLabel *>(QStringLiteral("addSpouseLink")), Qt::LeftButton);
        CMainFrame::SetPopupMenuPicker(nullptr);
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
        CMainFrame::SetPopupMenuPicker([&chosen](QMenu *menu) -> int {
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
        CMainFrame::SetPopupMenuPicker(nullptr);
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
        CMainFrame::SetPopupMenuPicker([](QMenu *menu) -> int {
            for (QAction *a : menu->actions())
                if (a->text() == QStringLiteral("Exclude Sentence"))
                    return a->data().toInt();
            return 0;
        });
        line->lastMenuTime = 0;
        QTest::mouseClick(line->MenuButton(), Qt::LeftButton);
        CMainFrame::SetPopupMenuPicker(nullptr);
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
        CIndRec *person = m_app->IsDataOpen() ? m_app->GetCurrentIndividual() : nullptr;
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
        SetRecordDialogHook([&shown](QDialog *dialog) {
            auto *list = dynamic_cast<CLogFilesDlg *>(dialog);
            if (!list || !list->Initialise())
                return int(QDialog::Rejected);
            list->show();
            shown = list->List() != nullptr;
            list->findChild<QPushButton *>(QStringLiteral("2"))->click();
            return list->result();
        });
        const bool ran = Run(kCmdLogFiles);
        SetRecordDialogHook({});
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
        SetRecordDialogHook([&asked](QDialog *dialog) {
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
        SetRecordDialogHook({});
        if (m_app->IsDataOpen() && m_app->GetCurrentIndividual())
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
        SetRecordDialogHook([](QDialog *dialog) {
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
        SetRecordDialogHook({});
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

// The journey in the order a user would take it, ending with a new project
// and closing it.
TEST_F(Journey, EveryWindowOpen_SwitchingFilesChangesNoTree)
{
    Start();
    std::map<std::string, std::function<void()>> step;
    for (auto &[name, run] : Steps())
        step[name] = run;
    // Not among the random steps yet: it would change the seeded orders.
    step["add a spouse, then undo"] = [this] { AddSpouseAndUndo(); };
    step["add a parent and a child, then undo"] = [this] { AddParentAndChildThenUndo(); };
    step["delete a custom report"] = [this] { DeleteCustomReport(); };
    step["filter the sample's individuals"] = [this] { FilterSampleIndividuals(); };
    step["edit an occupation in the records window, save"] = [this] { EditOccupationInRecords(); };
    step["individual summary with numbered sources"] = [this] { ReportWithNumberedSources(); };
    step["narrative reports"] = [this] { NarrativeReports(); };
    const char *order[] = {"current person", "property box", "media window with a picture", "records window",
                           "focus window", "blank diagram", "ancestors chart", "every chart kind",
                           "report saved as PDF", "query window", "map window",
                           "open Tarrant.ged", "type in the records filter",
                           "edit an occupation in the records window, save", "current person", "property box",
                           "open Quill.ged", "project window", "install a plugin, run it from the Tools menu",
                           "log files window", "type in the records filter", "research note, then undo",
                           "open the sample project", "individual summary with numbered sources", "narrative reports",
                           "filter the sample's individuals", "edit in the property box, then undo", "current person",
                           "add a spouse, then undo", "add a parent and a child, then undo", "delete a custom report",
                           "type in the records filter",
                           "export GEDCOM and open the export", "current person", "every chart kind",
                           "report saved as PDF", "close"};
    for (const char *name : order) {
        const int outputs = m_outputs;
        step.at(name)();
        Check(name);
        // The steps that write files did, in this order of the journey.
        if (std::string(name) == "report saved as PDF" || std::string(name) == "export GEDCOM and open the export")
            EXPECT_EQ(m_outputs, outputs + 1) << name;
        if (std::string(name) == "export GEDCOM and open the export")
            EXPECT_TRUE(m_app->GetDocPathName().contains(QStringLiteral("/exports/export-")));
        if (std::string(name) == "map window") {
            // Every kind of window is open on the sample project, and the
            // box shows the current person.
            for (int kind : {SubViewKind::Focus, SubViewKind::Records, SubViewKind::Diagram, SubViewKind::Media,
                             SubViewKind::Query, SubViewKind::Map})
                EXPECT_GE(ViewsOfKind(kind), 1) << "window kind " << kind;
            CPropertyDlg *box = FindPropertyBox(m_app.get());
            EXPECT_TRUE(box && IsPropertyBoxShown(box) && box->GetRecord());
        }
        if (HasFatalFailure() || HasFailure())
            FAIL() << "after step: " << name;
    }
    CreateProject();
    EXPECT_TRUE(m_app->GetDocPathName().endsWith(QStringLiteral("Gwynne.ged")))
        << m_app->GetDocPathName().toStdString() << " / " << Script().Texts().join(QLatin1Char('|')).toStdString();
    Check("create a project");
    Run(kCmdCloseProject);
    Check("close the new project");
}

// In the Records Window, Edit > Copy on a field row of one person and Edit >
// Paste on another person copy the field; File > Save writes it.
TEST_F(Journey, RecordsWindow_CopyFieldToAnotherPerson_Saved)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    // A fact one person has once and another lacks (occupations first).
    auto count = [](const CDataNode *person, int typeId) {
        int n = 0;
        for (const CDataNode *c = person->GetFirstChild(); c; c = c->GetNextSibling())
            n += c->GetTypeId() == typeId ? 1 : 0;
        return n;
    };
    CTreeBoxItem *source = nullptr;
    CTreeBoxItem *target = nullptr;
    int fact = 0;
    for (int typeId : {TypeId::OCCU, TypeId::DEAT, TypeId::BURI, TypeId::BIRT}) {
        source = target = nullptr;
        for (CTreeBoxItem *r = grid->Box()->HeadItem(); r && !(source && target); r = r->nextSibling) {
            const CDataNode *person = grid->RowObject(r);
            if (!source && count(person, typeId) == 1)
                source = r;
            else if (!target && count(person, typeId) == 0)
                target = r;
        }
        if (source && target) {
            fact = typeId;
            break;
        }
    }
    ASSERT_TRUE(source && target);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(target));
    const int targetId = person->GetRecordId();
    const QByteArray tag = grid->RowObject(source)->FindChild(fact)->GetFieldType()->Tag().toLatin1();
    grid->Box()->ExpandItem(source, true, 1);
    CTreeBoxItem *field = source->firstChild;
    while (field && grid->RowObject(field)->GetTypeId() != fact)
        field = field->nextSibling;
    ASSERT_NE(field, nullptr);
    grid->SelectRow(field, false, true, true);
    ASSERT_TRUE(Run(CommandId::EditCopy));
    grid->SelectRow(grid->FindRecordRow(person), false, true, true);
    ASSERT_TRUE(Run(CommandId::EditPaste));
    EXPECT_EQ(count(person, fact), 1);
    ASSERT_TRUE(Run(CommandId::FileSave));
    // The saved file: the person's record has the fact now.
    const QList<QByteArray> lines = JourneyRead(m_sample).split('\n');
    const QByteArray head = "0 @I" + QByteArray::number(targetId) + "@ INDI";
    int saved = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() != head)
            continue;
        saved = 0;
        for (qsizetype j = i + 1; j < lines.size() && !lines[j].startsWith('0'); ++j)
            saved += lines[j].trimmed().startsWith("1 " + tag) ? 1 : 0;
    }
    EXPECT_EQ(saved, 1);
}

// New projects through the wizard and a backup through the File menu: a
// first person typed "Anna Müller" keeps her surname; a project made from a
// GEDCOM file with "Copy any linked multimedia files" on links the copies,
// not the originals; the full backup's Zip names every entry with "/" (a
// "\" makes Linux unzip write files named "Media\photo.jpg").
TEST_F(Journey, NewProjects_TypedNameCopiedMediaAndBackupEntries)
{
    Start();
    CreateProject(QStringLiteral("Anna Müller"), QStringLiteral("Mueller"));
    const QString mueller = m_app->GetDocPathName();
    ASSERT_TRUE(mueller.endsWith(QStringLiteral("Mueller.ged"))) << mueller.toStdString();
    EXPECT_TRUE(QString::fromUtf8(JourneyRead(mueller)).contains(QStringLiteral("\n1 NAME Anna /Müller/")))
        << JourneyRead(mueller).toStdString();
    Run(kCmdCloseProject);

    // A file of another program linking a picture beside it (relative) and one
    // elsewhere (absolute).
    const QString elsewhere = Home() + QStringLiteral("/elsewhere/portrait.png");
    AppTestWriteFile(Home() + QStringLiteral("/import/pictures/photo.jpg"), QByteArray("JPEG bytes"));
    AppTestWriteFile(Home() + QStringLiteral("/import/older/photo.jpg"), QByteArray("older JPEG"));
    AppTestWriteFile(Home() + QStringLiteral("/import/pictures/grave.jpg"), QByteArray("grave JPEG"));
    AppTestWriteFile(elsewhere, QByteArray("PNG bytes"));
    const QString gedcom = Home() + QStringLiteral("/import/Penhale.ged");
    AppTestWriteFile(gedcom, QStringLiteral("0 HEAD\n1 SOUR OTHERPROG\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                                            "0 @I1@ INDI\n1 NAME Rose /Penhale/\n1 OBJE @O1@\n1 OBJE @O2@\n"
                                            "1 OBJE @O3@\n1 OBJE\n2 FILE pictures\\grave.jpg\n3 FORM jpg\n"
                                            "0 @O1@ OBJE\n1 FILE pictures/photo.jpg\n2 FORM jpg\n"
                                            "0 @O2@ OBJE\n1 FILE %1\n2 FORM png\n"
                                            "0 @O3@ OBJE\n1 FILE older/photo.jpg\n2 FORM jpg\n0 TRLR\n")
                                 .arg(elsewhere)
                                 .toUtf8());
    CreateProject(QString(), QStringLiteral("Penhale"), gedcom);
    const QString penhale = m_app->GetDocPathName();
    ASSERT_TRUE(penhale.endsWith(QStringLiteral("Penhale.ged"))) << penhale.toStdString();
    const QString data = QFileInfo(penhale).absolutePath();
    EXPECT_EQ(JourneyRead(data + QStringLiteral("/Media/photo.jpg")), QByteArray("JPEG bytes"));
    EXPECT_EQ(JourneyRead(data + QStringLiteral("/Media/portrait.png")), QByteArray("PNG bytes"));
    QStringList links;
    for (CDataNode *m = CDataNode::GetRecordRoot(7)->GetFirstChild(); m; m = m->GetNextSibling()) {
        QString link;
        if (CDataNode *file = m->FindChild(3060))
            file->GetDisplayText(link, 0);
        links << link;
    }
    links.sort();
    EXPECT_EQ(links.size(), 4) << links.join(u' ').toStdString();
    for (const QString &link : links) {
        EXPECT_TRUE(link.startsWith(QStringLiteral("Media/"))) << link.toStdString();
        EXPECT_TRUE(QFileInfo(data + u'/' + link).isFile()) << link.toStdString();
    }
    EXPECT_TRUE(links.contains(QStringLiteral("Media/photo.jpg")));
    EXPECT_TRUE(links.contains(QStringLiteral("Media/portrait.png")));
    EXPECT_TRUE(links.contains(QStringLiteral("Media/grave.jpg")));
    const QString written = QString::fromUtf8(JourneyRead(penhale));
    EXPECT_TRUE(written.contains(QStringLiteral("1 FILE Media/photo.jpg"))) << written.toStdString();
    EXPECT_FALSE(written.contains(elsewhere)) << written.toStdString();

    // File > Backup/Restore > Full Backup.
    const QString zip = Home() + QStringLiteral("/backups/Penhale.zip");
    QDir().mkpath(QFileInfo(zip).absolutePath());
    m_dialogs->Push(zip);
    ASSERT_TRUE(Run(CommandId::BackupFull));
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Backup completed."));
    CUtZipReader reader;
    ASSERT_TRUE(reader.Open(zip));
    QStringList entries;
    for (const CUtZipEntry &e : reader.Entries())
        entries << e.name;
    EXPECT_TRUE(entries.contains(QStringLiteral("Penhale/Penhale.qk_data/Media/photo.jpg"))) << entries.join(u' ').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Penhale/Penhale.qk_proj")));
    for (const QString &e : entries)
        EXPECT_FALSE(e.contains(QLatin1Char('\\'))) << e.toStdString();
    Run(kCmdCloseProject);
}

// The same steps in random orders, seeded.
TEST_F(Journey, RandomOrders)
{
    Start();
    const std::vector<Step> steps = Steps();
    // Seed 2 crashed once: Add > Research Note, Undo, then the Records
    // Window made active again reached the deleted note through its last
    // open request.
    std::vector<unsigned> seeds = {1, 2, 3};
    // LINDOREL_JOURNEY_SEEDS="110 111" replays chosen seeds (a failure's report names its seed).
    const QStringList chosen = qEnvironmentVariable("LINDOREL_JOURNEY_SEEDS").split(u' ', Qt::SkipEmptyParts);
    if (!chosen.isEmpty()) {
        seeds.clear();
        for (const QString &seed : chosen)
            seeds.push_back(seed.toUInt());
    }
    const int minutes = qEnvironmentVariableIntValue("LINDOREL_JOURNEY_MINUTES");
    QElapsedTimer clock;
    clock.start();
    for (unsigned next = 100; minutes > 0 && seeds.size() < 10000; ++next)
        seeds.push_back(next);
    for (unsigned seed : seeds) {
        if (minutes > 0 && seed >= 100 && clock.elapsed() > qint64(minutes) * 60000)
            break;
        std::mt19937 random(seed);
        QStringList done;
        for (int i = 0; i < 24; ++i) {
            const Step &s = steps[random() % steps.size()];
            done << QString::fromLatin1(s.first);
            if (qEnvironmentVariableIsSet("LINDOREL_JOURNEY_TRACE"))
                fprintf(stderr, "journey %u: %s\n", seed, s.first);
            s.second();
            Check(s.first);
            if (HasFailure())
                FAIL() << "seed " << seed << ": " << done.join(QStringLiteral(" > ")).toStdString();
        }
    }
}

// A window that comes and goes as a dialog (Log Files, the Project Window)
// leaves the program to be activated again; a chart chosen at once opens on
// top, on the file's first person when none is current, and the focus that
// comes back with the activation does not bring the old window over it.
TEST_F(Journey, ChartsAfterADialogWindow_OpenOnTop)
{
    Start();
    std::map<std::string, std::function<void()>> step;
    for (auto &[name, run] : Steps())
        step[name] = run;
    for (const char *window : {"log files window", "project window"}) {
        SCOPED_TRACE(window);
        step.at("open Quill.ged")();
        step.at(window)();
        ASSERT_TRUE(Run(CommandId::ChartAncestors));
        auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_NE(sub, nullptr) << "active kind "
                                << (m_app->GetActiveView() ? m_app->GetActiveView()->GetViewKind() : -1);
        EXPECT_NE(sub->View()->RootIndividual(), nullptr);
        step.at("every chart kind")();
        Check(window);
    }
}

// Edit > Record Flags on three people selected in the Records Window sets the
// checked flag on each of them, in the file written; View > Record Links on a
// source lists the two people who cite it, and Close shows nothing.
TEST_F(Journey, RecordFlagsOnSelectedPeopleAndRecordLinksOfASource)
{
    struct HookReset
    {
        ~HookReset() { SetRecordDialogHook({}); }
    } hookReset;
    Start();
    const QString cited = Home() + QStringLiteral("/files/Cited.ged");
    AppTestWriteFile(cited, "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Edith /Vale/\n1 SEX F\n1 SOUR @S1@\n"
                            "0 @I2@ INDI\n1 NAME Owen /Vale/\n1 SEX M\n"
                            "0 @I3@ INDI\n1 NAME Ruth /Vale/\n1 SEX F\n1 BIRT\n2 DATE 1901\n2 SOUR @S1@\n3 PAGE 4\n"
                            "2 SOUR @S1@\n3 PAGE 5\n"
                            "0 @I4@ INDI\n1 NAME Amos /Vale/\n1 SEX M\n"
                            "0 @S1@ SOUR\n1 TITL Vale family bible\n0 TRLR\n");
    OpenFile(cited);
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    for (int id : {1, 2, 3}) {
        CTreeBoxItem *row = grid->FindRecordRow(FindRecordById(0, id));
        ASSERT_NE(row, nullptr);
        grid->SelectRow(row, false, true, id == 1);
    }
    Settle();
    QStringList offered;
    SetRecordDialogHook([&offered](QDialog *d) {
        auto *flags = dynamic_cast<CRecordFlagsDlg *>(d);
        if (!flags || !flags->Initialise())
            return int(QDialog::Rejected);
        CUACheckListBox *list = flags->List();
        for (int i = 0; i < list->count(); ++i) {
            offered << list->item(i)->text();
            if (list->item(i)->text() == QLatin1String("Private"))
                list->SetCheck(i, 1);
        }
        flags->accept();
        return flags->result();
    });
    ASSERT_TRUE(Run(CommandId::EditRecordFlags));
    EXPECT_TRUE(offered.contains(QStringLiteral("Private"))) << offered.join(QLatin1Char('|')).toStdString();
    const QString written = QString::fromUtf8(WriteOpenTree());
    EXPECT_EQ(written.count(QStringLiteral("\n1 _FLGS")), 3) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("Amos /Vale/\n1 SEX M\n1 _FLGS")));

    // The source in its list, then View > Record Links.
    CDataNode *source = CDataNode::GetRecordRoot(3)->GetFirstChild();
    m_app->ShowInRecordsWindow(static_cast<CRecordNode *>(source));
    Settle();
    ASSERT_EQ(m_app->GetCurrentRecord(), source);
    QList<int> linked;
    SetRecordDialogHook([&linked](QDialog *d) {
        auto *links = dynamic_cast<CAssocListDlg *>(d);
        if (!links || !links->Initialise())
            return int(QDialog::Rejected);
        CTreeBoxItem *row = nullptr;
        while (CDataNode *object = links->Grid()->NextRowObject(&row))
            linked << static_cast<CRecordNode *>(object)->GetRecordId();
        links->reject();
        return links->result();
    });
    ASSERT_TRUE(Run(CommandId::ViewRecordLinks));
    SetRecordDialogHook({});
    EXPECT_EQ(linked, (QList<int>{1, 3}));

    // Edit > Find in Diagram on an ancestors diagram of Ruth: the picker lists
    // the diagram's people, and the diagram selects the one chosen.
    m_app->ShowInRecordsWindow(FindRecordById(0, 3));
    Settle();
    ASSERT_TRUE(Run(kCmdAncestorsChart));
    QList<int> people;
    SetRecordDialogHook([&people](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker || !picker->Initialise())
            return int(QDialog::Rejected);
        CTreeBoxItem *row = nullptr;
        while (CDataNode *object = picker->Grid()->NextRowObject(&row))
            people << static_cast<CRecordNode *>(object)->GetRecordId();
        picker->Grid()->SelectObjectRow(FindRecordById(0, 3));
        picker->accept();
        return picker->result();
    });
    ASSERT_TRUE(Run(CommandId::EditFindInDiagram));
    EXPECT_EQ(people, QList<int>{3});
    CQkView *diagram = m_app->FindNextView(nullptr, SubViewKind::Diagram);
    auto *sub = diagram ? dynamic_cast<CSubViewRelTree *>(diagram->GetSubView()) : nullptr;
    ASSERT_TRUE(sub && sub->View()->CurrentBox());
    EXPECT_EQ(sub->View()->CurrentBox()->GetRecord(), FindRecordById(0, 3));
}

// Add > Note Record, a paragraph typed into the Property Box's Note tab with
// real keys, the focus moved away: the note holds the text in one undo step,
// and File > Save writes it on the note's line.
TEST_F(Journey, NoteRecordTypedInPropertyBox_Saved)
{
    Start();
    const int steps = CUndoLog::GetStepCount();
    NewNoteBox added;
    ASSERT_NO_FATAL_FAILURE(AddNoteInPropertyBox(added));
    CDataCtlEditRich *field = added.field;
    ASSERT_TRUE(field->isVisible());
    QApplication::setActiveWindow(added.box->window());
    field->RichEdit()->setFocus();
    QTest::keyClicks(field->RichEdit(), QStringLiteral("Letters kept by the family."));
    FocusBackToMainWindow();
    EXPECT_EQ(StoredNoteText(added.note), QStringLiteral("Letters kept by the family."));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 2);   // the new record, the text
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("NOTE Letters kept by the family.")) << saved.right(400).toStdString();
}

// View > Properties on the first person of the Records Window, a birth date
// and (from the file's own places, completed from three typed letters) a
// birth place typed over the Main tab's with real keys, File > Save: the
// person's record in the written file holds both under its birth.
TEST_F(Journey, BirthDateAndPlaceTypedInPropertyBox_Saved)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    grid->SelectRow(row, false, true, true);
    SpinIdle(10);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    if (!box || !IsPropertyBoxShown(box))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box && box->GetRecord() == person);
    auto *date = box->findChild<CDataCtlDate *>(QStringLiteral("INDI.BIRT[preferred].DATE"));
    auto *place = box->findChild<CDataCtlAtom *>(QStringLiteral("INDI.BIRT[preferred].PLAC"));
    ASSERT_TRUE(date && place && date->isVisible() && place->isVisible());
    // A place of the file that is not the person's birth place yet, whose
    // first three letters start no other place before it.
    const QString current = place->GetText();
    CAtomMgr *places = CAtomMgr::Get(CAtomMgr::Places);
    QString known;
    places->VisitAll([&](const QString &value, int) {
        if (known.isEmpty() && value.size() > 3 && value != current && places->FindByPrefix(value.left(3)) == value)
            known = value;
    });
    ASSERT_FALSE(known.isEmpty()) << "the sample's places were not listed when it was read";
    const int steps = CUndoLog::GetStepCount();

    QApplication::setActiveWindow(box->window());
    date->LineEdit()->setFocus();
    date->SelectAll();
    QTest::keyClicks(date->LineEdit(), QStringLiteral("12 Jan 1850"));
    QTest::keyClick(date->LineEdit(), Qt::Key_Tab);
    SpinIdle(10);
    place->Edit()->setFocus();
    place->SelectAll();
    QTest::keyClicks(place->Edit(), known.left(3));
    EXPECT_EQ(place->GetText(), known);
    const QString stored = place->GetText();
    QTest::keyClick(place->Edit(), Qt::Key_Tab);
    SpinIdle(10);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 2);
    CDataNode *birt = person->FindChild(TypeId::BIRT);
    ASSERT_NE(birt, nullptr);

    ASSERT_TRUE(Run(CommandId::FileSave));
    const QList<QByteArray> lines = JourneyRead(m_app->GetDocPathName()).split('\n');
    const QByteArray head = "0 @I" + QByteArray::number(person->GetRecordId()) + "@ INDI";
    QList<QByteArray> birth;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() != head)
            continue;
        for (qsizetype j = i + 1; j < lines.size() && !lines[j].startsWith('0'); ++j) {
            if (lines[j].trimmed() != "1 BIRT")
                continue;
            for (qsizetype k = j + 1; k < lines.size() && lines[k].startsWith('2'); ++k)
                birth << lines[k].trimmed();
        }
    }
    EXPECT_TRUE(birth.contains("2 DATE 12 JAN 1850")) << birth.join('|').toStdString();
    EXPECT_TRUE(birth.contains("2 PLAC " + stored.toUtf8())) << birth.join('|').toStdString();
}

// Automatic source citations: Tools > Automatic Source Citations shows the
// pane; a source typed and chosen in its box, a page typed in its block and
// the toggle switch citing on; a birth date typed in the Property Box then
// cites that source and page, and one undo takes the date and its citation
// back. The prepared citation copies and pastes (pasting switches citing off);
// Close hides the pane and switches citing off.
TEST_F(Journey, AutoCitationPane_BirthDateTypedInPropertyBoxIsCited)
{
    Start();
    // The person's Property Box, open before the pane.
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    grid->SelectRow(row, false, true, true);
    SpinIdle(10);
    CPropertyDlg *propBox = FindPropertyBox(m_app.get());
    if (!propBox || !IsPropertyBoxShown(propBox))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    propBox = FindPropertyBox(m_app.get());
    ASSERT_TRUE(propBox && propBox->GetRecord() == person);
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(Run(CommandId::ToolsAutoCitations));
    CAutoCitationDlgBar *pane = frame->AutoCitationPane();
    ASSERT_TRUE(pane && pane->isVisible());
    EXPECT_TRUE(frame->IsAutoCitationOn());

    // A source of the project, chosen by typing part of its title.
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    ASSERT_TRUE(sources && sources->GetFirstChild()) << "the sample has no sources";
    auto *source = static_cast<CRecordNode *>(sources->GetFirstChild());
    const QString entry = CComboSrcRec::EntryText(source);
    CComboSrcRec *box = pane->SourceBox();
    box->TypeText(entry.left(entry.size() - 1));
    const int index = box->GetEntries().records.indexOf(source);
    ASSERT_GE(index, 0) << entry.toStdString();
    box->ChooseEntry(index);
    SpinIdle(5);
    EXPECT_EQ(CDataNode::GetAutoCitation() ? CDataNode::GetAutoCitation()->GetLinkedRecord() : nullptr, source);

    // The page, typed in the pane's citation block.
    CDataCtl *page = pane->BlockControl(QStringLiteral("~SOUR.PAGE"));
    ASSERT_NE(page, nullptr);
    page->SetText(QStringLiteral("folio 17"));
    pane->OnCtlCommit(page, nullptr, true, false);
    ASSERT_NE(CDataNode::GetAutoCitation()->FindChild(TypeId::PAGE), nullptr);

    pane->ToggleButton()->click();
    EXPECT_TRUE(CDataNode::IsAutoCitationOn());
    EXPECT_EQ(frame->PaneText(int(PaneId::AutoCitation)), QStringLiteral("Auto-citation Enabled"));

    // A birth date typed in the Property Box.
    propBox = FindPropertyBox(m_app.get());
    ASSERT_TRUE(propBox && propBox->GetRecord() == person);
    auto *date = propBox->findChild<CDataCtlDate *>(QStringLiteral("INDI.BIRT[preferred].DATE"));
    ASSERT_TRUE(date && date->isVisible());
    const int steps = CUndoLog::GetStepCount();
    QApplication::setActiveWindow(propBox->window());
    date->LineEdit()->setFocus();
    date->SelectAll();
    QTest::keyClicks(date->LineEdit(), QStringLiteral("14 Feb 1851"));
    QTest::keyClick(date->LineEdit(), Qt::Key_Tab);
    SpinIdle(10);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    CDataNode *birth = person->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    auto citedHere = [&](const CDataNode *fact) {
        for (const CDataNode *c = fact->FindChild(TypeId::SOUR); c; c = fact->FindChild(TypeId::SOUR, c)) {
            const CDataNode *p = c->FindChild(TypeId::PAGE);
            QString text;
            if (p)
                p->GetText(text);
            if (c->GetLinkedRecord() == source && text == QLatin1String("folio 17"))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(citedHere(birth));

    // One undo: the date and its citation go together.
    ASSERT_TRUE(Run(kCmdUndo));
    SpinIdle(5);
    birth = person->FindChild(TypeId::BIRT);
    EXPECT_TRUE(!birth || !citedHere(birth));
    if (birth) {
        QString text;
        if (const CDataNode *d = birth->FindChild(TypeId::DATE))
            d->GetText(text);
        EXPECT_NE(text, QStringLiteral("14 FEB 1851"));
    }

    // Copy and paste the prepared citation: pasting switches citing off.
    ASSERT_TRUE(pane->IsMenuCommandEnabled(CAutoCitationDlgBar::kCopyPrepared));
    pane->RunMenuCommand(CAutoCitationDlgBar::kCopyPrepared);
    EXPECT_TRUE(CitationClipboardHasOne());
    ASSERT_TRUE(pane->IsMenuCommandEnabled(CAutoCitationDlgBar::kPastePrepared));
    pane->RunMenuCommand(CAutoCitationDlgBar::kPastePrepared);
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());
    EXPECT_EQ(CDataNode::GetAutoCitation()->GetLinkedRecord(), source);

    // Close: the pane goes and citing stays off.
    pane->ToggleButton()->click();
    EXPECT_TRUE(CDataNode::IsAutoCitationOn());
    QTest::mouseClick(pane->Button(CAutoCitationDlgBar::kClose), Qt::LeftButton);
    SpinIdle(3);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_FALSE(frame->IsAutoCitationOn());
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());
    EXPECT_TRUE(frame->PaneText(int(PaneId::AutoCitation)).isEmpty());
}

// Show Sources on the first person's Property Box: the citations panel
// follows the birth date's field, Add Citation cites the project's first
// source (one undo step), Edit Source Citation opens the Citation Window on
// it with the source's fields and the citation's own, and View > Prepared
// Citation... shows the prepared citation there.
TEST_F(Journey, ShowSourcesCitesABirthAndOpensTheCitationWindow)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    grid->SelectRow(row, false, true, true);
    SpinIdle(10);
    CPropertyDlg *propBox = FindPropertyBox(m_app.get());
    if (!propBox || !IsPropertyBoxShown(propBox))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    propBox = FindPropertyBox(m_app.get());
    ASSERT_TRUE(propBox && propBox->GetRecord() == person);
    EXPECT_FALSE(Run(CommandId::ViewPreparedCitation)) << "no prepared citation yet";

    // The tool bar's Show Sources opens the panel beside the pages.
    QAction *showSources = nullptr;
    for (QAction *a : propBox->ToolBar()->actions())
        if (a->data().toInt() == CPropertyDlg::CmdShowSources)
            showSources = a;
    ASSERT_TRUE(showSources && showSources->isEnabled());
    // The panel comes back as the user left it ("PD Cit Open"): closed
    // first when it is open.
    if (propBox->SidePanel()) {
        showSources->trigger();
        EXPECT_EQ(propBox->SidePanel(), nullptr);
    }
    showSources->trigger();
    auto *panel = dynamic_cast<CCitationListWnd *>(propBox->SidePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());

    // The focus on the birth date: the panel reads "Sources For:" Birth.
    auto *date = propBox->findChild<CDataCtlDate *>(QStringLiteral("INDI.BIRT[preferred].DATE"));
    ASSERT_TRUE(date && date->isVisible());
    QApplication::setActiveWindow(propBox->window());
    date->LineEdit()->setFocus();
    SpinIdle(10);
    EXPECT_TRUE(panel->FieldText().startsWith(QStringLiteral("Birth"))) << panel->FieldText().toStdString();
    CDataNode *birth = person->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    ASSERT_EQ(panel->CurrentField(), birth);

    // Add Citation > Cite Existing Source... picks the first source.
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    ASSERT_TRUE(sources && sources->GetFirstChild()) << "the sample has no sources";
    CDataNode *source = sources->GetFirstChild();
    CMainFrame::SetPopupMenuPicker([](QMenu *) { return int(CCitationListWnd::MenuCiteExisting); });
    SetRecordDialogHook([source](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->m_pResult = source;
        return int(QDialog::Accepted);
    });
    const int steps = CUndoLog::GetStepCount();
    const int before = int(CCitationListWnd::ListCitations(birth).size());
    panel->RunCommand(CCitationListWnd::CmdAdd);
    CMainFrame::SetPopupMenuPicker(nullptr);
    SetRecordDialogHook(nullptr);
    SpinIdle(5);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_EQ(int(CCitationListWnd::ListCitations(birth).size()), before + 1);
    CDataNode *citation = panel->CurrentCitation();
    ASSERT_NE(citation, nullptr);
    EXPECT_EQ(citation->GetLinkedRecord(), source);

    // Edit Source Citation: the Citation Window on the citation.
    panel->RunCommand(CCitationListWnd::CmdEdit);
    SpinIdle(5);
    CPropertyDlg *window = FindCitationWindow(false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_app->GetToolWindow(ToolWindow::CitationWindow), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetCitation(), citation);
    EXPECT_EQ(window->GetRecord(), source);
    auto *page = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CitationFrameText(), QStringLiteral("Citation-specific Details"));
    EXPECT_FALSE(page->CitationControls().empty());

    // One undo takes the citation away; the window then shows none.
    ASSERT_TRUE(Run(kCmdUndo));
    SpinIdle(5);
    EXPECT_EQ(int(CCitationListWnd::ListCitations(birth).size()), before);
    EXPECT_EQ(window->GetCitation(), nullptr);

    // View > Prepared Citation... once the file has one.
    ASSERT_TRUE(CDataNode::SetAutoCitationSource(static_cast<CRecordNode *>(source), 0, true));
    ASSERT_TRUE(Run(CommandId::ViewPreparedCitation));
    SpinIdle(5);
    EXPECT_EQ(window->GetCitation(), CDataNode::GetAutoCitation());
    EXPECT_TRUE(window->IsPreparedCitation());
    EXPECT_FALSE(window->IsSync());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Prepared Citation: ")));

    // The Source tab's "Citation media" link opens the Media tab on the
    // citation's own media; then back to the Source tab.
    {
        auto *main = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
        ASSERT_TRUE(main && main->CitationMediaLink());
        main->OnLinkClicked(main->CitationMediaLink(), 0, 0, 0);
        auto *media = dynamic_cast<CQkPropPageMedia *>(window->GetCurrentPage());
        ASSERT_TRUE(media && media->PartChoice());
        EXPECT_EQ(media->PartChoice()->currentText(), QStringLiteral("Citation-specific Only"));
        window->SelectTab(window->FindTabByPageKind(kPropPageSrcMain));
    }

    // Its Data Entry Assistant button: with none installed the question,
    // then the store's list (served here) of assistants.
    auto *prepared = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(prepared, nullptr);
    ASSERT_TRUE(prepared->AssistantButton() && !prepared->AssistantButton()->isHidden());
    QTcpServer store;
    ASSERT_TRUE(store.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&store, &QTcpServer::newConnection, &store, [&store] {
        while (QTcpSocket *socket = store.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                const QByteArray body = R"([{"title":{"rendered":"Parish Helper"},"version":"1.2",)"
                                        R"("content":{"rendered":"<p>Parish registers.</p>"},"plugin_file":{"guid":"x"},)"
                                        R"("plugin_status":"Approved","plugin_type":"Source-driven Data Entry","version_7":"1"}])";
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
    });
    const QString oldStore = PluginStoreAddress();
    SetPluginStoreAddress(QStringLiteral("http://127.0.0.1:%1/").arg(store.serverPort()));
    QStringList listed;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, &closer, [&listed] {
        auto *dlg = qobject_cast<CQkPluginStoreDeaListDlg *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        listed = dlg->RowTexts();
        if (!listed.isEmpty() || dlg->EmptyText() != QStringLiteral("Searching..."))
            dlg->reject();
    });
    closer.start();
    {
        // The question when no assistant is installed, else the menu's
        // "Browse/Install Data Entry Assistants...".
        CUtMessageScript script({kIdOk});
        CMainFrame::SetPopupMenuPicker([](QMenu *) { return int(CQkPropPageSrcMain::kAssistantBrowse); });
        QTest::mouseClick(prepared->AssistantButton(), Qt::LeftButton);
        CMainFrame::SetPopupMenuPicker(nullptr);
    }
    closer.stop();
    SetPluginStoreAddress(oldStore);
    EXPECT_EQ(listed, QStringList({QStringLiteral("Parish Helper\t1.2\t-")}));
}

// The Notes tab of the first person in the Property Box: Add Note's menu
// (through the main frame) gives a note about the person, a sentence typed
// with real keys into the editor below the list is stored when the focus
// leaves, and File > Save writes it as the person's note.
TEST_F(Journey, LocalNoteTypedOnTheNotesTab_Saved)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    grid->SelectRow(row, false, true, true);
    SpinIdle(10);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    if (!box || !IsPropertyBoxShown(box))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box && box->GetRecord() == person);
    const int tab = box->FindTabByPageKind(kPropPageNotes);
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    auto *page = dynamic_cast<CQkPropPageNotes *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    const int rows = page->RowCount();
    const int notes = person->CountChildren(TypeId::NOTEInline);
    const bool inNoteWindow = Prefs::pdNewNotesInNoteWin;
    Prefs::pdNewNotesInNoteWin = false;
    CMainFrame::SetPopupMenuPicker([](QMenu *menu) -> int {
        for (QAction *a : menu->actions())
            if (a->data().toInt() == CQkPropPageNotes::MenuLocalNote && a->isEnabled())
                return CQkPropPageNotes::MenuLocalNote;
        return 0;
    });
    auto *add = page->List()->ToolBar()->findChild<QAction *>(QString::number(CommandId::NoteAdd));
    ASSERT_NE(add, nullptr);
    add->trigger();
    CMainFrame::SetPopupMenuPicker(nullptr);
    Prefs::pdNewNotesInNoteWin = inNoteWindow;
    SpinIdle(5);
    ASSERT_EQ(page->RowCount(), rows + 1);
    ASSERT_EQ(person->CountChildren(TypeId::NOTEInline), notes + 1);
    CDataNode *note = page->SelectedNode();
    ASSERT_TRUE(note && note->GetParent() == person);
    QApplication::setActiveWindow(box->window());
    page->Editor()->RichEdit()->setFocus();
    QTest::keyClicks(page->Editor()->RichEdit(), QStringLiteral("Met the vicar at the fair."));
    FocusBackToMainWindow();
    QString stored;
    note->GetDisplayText(stored);
    EXPECT_EQ(stored.trimmed(), QStringLiteral("Met the vicar at the fair."));
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("1 NOTE Met the vicar at the fair.")) << saved.right(400).toStdString();
}

// Two pictures dropped on the Media tab of the first person in the
// Property Box: two new media records linked to the person, listed and
// selected on the tab, and File > Save writes the person's two new links.
TEST_F(Journey, TwoPicturesDroppedOnTheMediaTab_LinkedAndSaved)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    grid->SelectRow(row, false, true, true);
    SpinIdle(10);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    if (!box || !IsPropertyBoxShown(box))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box && box->GetRecord() == person);
    const int tab = box->FindTabByPageKind(kPropPageMedia);
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    auto *page = dynamic_cast<CQkPropPageMedia *>(box->GetCurrentPage());
    ASSERT_TRUE(page && page->isVisible());
    const int rows = page->RowCount();
    const int links = person->CountChildren(TypeId::OBJE);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QList<QUrl> urls;
    for (const char *name : {"Harvest festival.png", "Mill pond.png"}) {
        QImage image(20, 14, QImage::Format_RGB32);
        image.fill(QColor(90, 140, 60));
        const QString path = folder.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(image.save(path, "PNG"));
        urls << QUrl::fromLocalFile(path);
    }
    QMimeData files;
    files.setUrls(urls);
    const QPoint at = page->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &drop);
    SpinIdle(5);
    EXPECT_EQ(person->CountChildren(TypeId::OBJE), links + 2);
    ASSERT_EQ(page->RowCount(), rows + 2);
    QStringList titles;
    for (int i = 0; i < page->RowCount(); ++i)
        titles << page->RowText(i, 0);
    EXPECT_TRUE(titles.contains(QStringLiteral("Harvest festival"))) << titles.join(u'|').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Mill pond"))) << titles.join(u'|').toStdString();
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("Mill pond.png")) << saved.right(400).toStdString();
}

// A place's coordinate typed on its Main tab in the Property Box: stored in
// the files' form in one step and saved.
TEST_F(Journey, PlaceCoordinateTypedInPropertyBox_Saved)
{
    Start();
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    if (!box || !IsPropertyBoxShown(box))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box);
    CDataNode *places = CDataNode::GetRecordRootByTag(QStringLiteral("_PLAC"));
    auto *place = places ? static_cast<CRecordNode *>(places->GetFirstChild()) : nullptr;
    ASSERT_NE(place, nullptr);
    box->ShowRecord(place, true);
    SpinIdle(10);
    auto *coordinate = box->findChild<CDataCtlLatLong *>(QStringLiteral("_PLAC.LATLONG"));
    ASSERT_TRUE(coordinate && coordinate->isVisible());
    const int steps = CUndoLog::GetStepCount();
    QApplication::setActiveWindow(box->window());
    coordinate->LineEdit()->setFocus();
    coordinate->SelectAll();
    QTest::keyClicks(coordinate->LineEdit(), QStringLiteral("53.5712N 1.7903W"));
    QTest::keyClick(coordinate->LineEdit(), Qt::Key_Tab);
    SpinIdle(10);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);

    ASSERT_TRUE(Run(CommandId::FileSave));
    const QList<QByteArray> lines = JourneyRead(m_app->GetDocPathName()).split('\n');
    // The place's record, found by its id (its name stands on the record line
    // or, as in the sample, on a TEXT line of its own).
    const QByteArray head = "0 @P" + QByteArray::number(place->GetRecordId()) + "@ _PLAC";
    QByteArray saved;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line != head && !line.startsWith(head + ' '))
            continue;
        for (qsizetype j = i + 1; j < lines.size() && !lines[j].startsWith('0'); ++j)
            if (lines[j].trimmed().startsWith("1 LATLONG"))
                saved = lines[j].trimmed();
    }
    EXPECT_EQ(saved, QByteArray("1 LATLONG N53.571200 W1.790300"));
}

// Lists > Configure Columns on the Individuals tab: "Birth Date" and the
// Bookmarks membership column added in the dialog, OK; the grid's headings
// show them at once.
TEST_F(Journey, RecordsWindow_ConfigureColumnsAddsColumnsToTheGrid)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_NE(grid, nullptr);
    grid->FocusGrid();
    QApplication::processEvents();
    CreateNamedListIfAbsent(QStringLiteral("Bookmarks"), true);
    bool shown = false;
    SetRecordDialogHook([&shown](QDialog *d) {
        auto *dialog = qobject_cast<CConfigColsDlg *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        shown = true;
        for (const char *offered : {"Birth Date", "\"Bookmarks\""}) {
            QTreeWidgetItem *row = dialog->FindOffered(QString::fromLatin1(offered));
            if (!row)
                continue;
            dialog->OfferedBox()->setCurrentItem(row);
            row->setSelected(true);
            dialog->AddSelected();
        }
        dialog->accept();
        return dialog->result();
    });
    const bool ran = Run(CommandId::ListsConfigureColumns);
    SetRecordDialogHook({});
    ASSERT_TRUE(ran);
    ASSERT_TRUE(shown);
    Settle();
    QStringList headings;
    for (int i = 0; i < grid->Header()->GetColumnCount(); ++i)
        headings << grid->Header()->GetColumn(i)->text;
    EXPECT_TRUE(headings.contains(QStringLiteral("Birth Date"))) << headings.join(u'|').toStdString();
    EXPECT_TRUE(headings.contains(QStringLiteral("\"Bookmarks\""))) << headings.join(u'|').toStdString();
    CPrefs::SetDefaultColumnSet(0);
}

// The named-lists pane through the Lists menu: the pane shown, a new list
// made through its dialog, F4 from the Individuals tab adding the selected
// person, and the list in the saved file's header.
TEST_F(Journey, RecordsWindow_NamedListsPaneNewListAndF4_Saved)
{
    Start();
    ASSERT_TRUE(Run(kCmdRecordsWindow));
    CRecordsSubView *sub = RecordsWindow();
    ASSERT_NE(sub, nullptr);
    CRecordsWnd *window = sub->Window();
    if (window->IsListsPaneVisible())
        ASSERT_TRUE(Run(CommandId::ListsNamedListsPane));
    ASSERT_TRUE(Run(CommandId::ListsNamedListsPane));
    ASSERT_TRUE(window->IsListsPaneVisible());
    SetRecordDialogHook([](QDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("1178"));
        if (!name)
            return int(QDialog::Rejected);
        name->setText(QStringLiteral("Journey people"));
        dialog->accept();
        return dialog->result();
    });
    const bool made = Run(CommandId::ListsNewNamedList);
    SetRecordDialogHook({});
    ASSERT_TRUE(made);
    CNamedList *list = FindNamedList(QStringLiteral("Journey people"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(window->NamedListsPane()->GetCurrentList(), list);
    CRecListsWnd *lists = window->RecordPane();
    ASSERT_TRUE(lists->SelectKindTab(0));
    CTagGrid *grid = lists->Grid(0);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    grid->SelectRow(row, false, true, true);
    grid->FocusGrid();
    QApplication::processEvents();
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    ASSERT_TRUE(Run(CommandId::ListsAddToNamedList));
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetItems().front().record, person);
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_sample);
    const QByteArray ids = "2 _IDS I" + QByteArray::number(person->GetRecordId());
    EXPECT_TRUE(saved.contains("1 _LIST Journey people"));
    EXPECT_TRUE(saved.contains(ids));

    // Closed and opened again through the menus, the list holds the person.
    const int id = person->GetRecordId();
    ASSERT_TRUE(Run(kCmdCloseProject));
    OpenFile(m_sample);
    CNamedList *reopened = FindNamedList(QStringLiteral("Journey people"));
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->GetCount(), 1);
    EXPECT_EQ(reopened->GetItems().front().record->GetRecordId(), id);
}

// Tools > Preferences, the Property Box page, Captions..., then "<< Insert
// Data Ref" beside the family caption: the Data Reference Assistant opens for
// families and the picked reference goes into the caption's edit. (The
// command runs the Preferences modally, which a screenless test platform
// answers at once, so the step builds the dialog the command builds.)
TEST_F(Journey, PreferencesCaptionTakesAPickedDataReference)
{
    Start();
    ASSERT_TRUE(Enabled(CommandId::ToolsPreferences));
    CPrefsDlg prefs(6, m_frame);
    CPrefsPage *page = prefs.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    auto *captionsButton = page->findChild<QPushButton *>(QStringLiteral("1702"));
    ASSERT_NE(captionsButton, nullptr);
    quint32 offered = 0;
    QString inEdit;
    CProjectModalDriver user([&](QDialog &dialog) {
        auto *picker = dynamic_cast<CDataRefDlg *>(&dialog);
        if (!picker || !picker->Tree())
            return int(QDialog::Rejected);
        dialog.show();
        CTypeTree *tree = picker->Tree();
        for (CTreeBoxItem *r = tree->HeadItem(); r; r = r->nextSibling)
            if (const CTypeNode *type = CTypeTree::RowType(r))
                offered |= type->GetRecordKindMask();
        // The family's marriage date, picked in the tree.
        CTreeBoxItem *family = tree->HeadItem();
        while (family && !(CTypeTree::RowType(family) && CTypeTree::RowType(family)->GetRecordKind() == 1))
            family = family->nextSibling;
        if (!family)
            return int(QDialog::Rejected);
        tree->ExpandItem(family, true, 1);
        CTreeBoxItem *events = nullptr;
        for (CTreeBoxItem *g = family->firstChild; g && !events; g = g->nextSibling)
            if (!CTypeTree::RowType(g) && tree->RowText(g) == QLatin1String("Events"))
                events = g;
        if (!events)
            return int(QDialog::Rejected);
        tree->ExpandItem(events, true, 1);
        for (CTreeBoxItem *c = events->firstChild; c; c = c->nextSibling)
            if (CTypeTree::RowType(c) && CTypeTree::RowType(c)->TypeId() == TypeId::MARR)
                tree->SetCaretItem(c, true);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("1013")), Qt::LeftButton);
        return dialog.result();
    });
    QTimer::singleShot(0, [&] {
        auto *captions = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(captions, nullptr);
        auto *edit = captions->findChild<QLineEdit *>(QStringLiteral("1439"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("Family "));
        edit->setCursorPosition(edit->text().size());
        QTest::mouseClick(captions->findChild<QPushButton *>(QStringLiteral("1704")), Qt::LeftButton);
        inEdit = edit->text();
        captions->reject();
    });
    QTest::mouseClick(captionsButton, Qt::LeftButton);
    EXPECT_EQ(offered, quint32(2));   // families only
    EXPECT_EQ(inEdit, QStringLiteral("Family %FAM.MARR[1]%"));
}

// An individual's drag data dropped into a note's text in the Property Box
// becomes a record link: stored with its link child when the focus leaves,
// saved, and taken away again by one Undo.
TEST_F(Journey, PersonDroppedIntoNote_BecomesLinkSaved)
{
    Start();
    NewNoteBox added;
    ASSERT_NO_FATAL_FAILURE(AddNoteInPropertyBox(added));
    CNoteRec *note = added.note;
    CQkRichEditCtrl *rich = added.field->RichEdit();
    QApplication::setActiveWindow(added.box->window());
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("Letter from"));
    CRecordNode *person = FindRecordById(0, 1);
    ASSERT_TRUE(person);
    QString name;
    person->GetDisplayText(name, 0);

    // The drag as the Records Window's grid makes it, dropped at the end.
    QMimeData mime;
    mime.setData(UtClipboardFormatName(kClipDataNodeList), EncodeRecordRefList({person}));
    QTextCursor end(rich->document());
    end.movePosition(QTextCursor::End);
    const QPoint at = rich->cursorRect(end).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rich->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rich->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rich->viewport(), &drop);
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Letter from ") + name);

    const int steps = CUndoLog::GetStepCount();
    FocusBackToMainWindow();
    const QString stored = StoredNoteText(note);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("Letter from <rec=1,"))) << stored.toStdString();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("Letter from <rec=1,")) << saved.right(400).toStdString();

    ASSERT_TRUE(Run(kCmdUndo));
    SpinIdle(5);
    const QString after = StoredNoteText(note);
    EXPECT_FALSE(after.contains(QStringLiteral("<rec="))) << after.toStdString();
}

// Right-click in a note's text in the Property Box > Add Link > Add Link to
// Individual Record...: the picker (answered) and the Record Link dialog
// (OK) put one link at the caret; stored with its link child when the focus
// leaves, in one undo step.
TEST_F(Journey, NoteAddLinkThroughTheContextMenu_Saved)
{
    Start();
    NewNoteBox added;
    ASSERT_NO_FATAL_FAILURE(AddNoteInPropertyBox(added));
    CNoteRec *note = added.note;
    CQkRichEditCtrl *rich = added.field->RichEdit();
    QApplication::setActiveWindow(added.box->window());
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("Letter from"));
    CRecordNode *person = FindRecordById(0, 3);
    ASSERT_TRUE(person);
    QString name;
    person->GetDisplayText(name, 0);

    struct HookReset
    {
        ~HookReset()
        {
            SetRichEditMenuHook({});
            SetRichEditDialogHook({});
            SetRecordDialogHook({});
        }
    } reset;
    QStringList offered;
    SetRichEditMenuHook([&offered](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (a->menu())
                for (QAction *inner : a->menu()->actions())
                    offered << inner->text();
        return int(CQkRichEditCtrl::kCmdLinkIndividual);
    });
    SetRecordDialogHook([person](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker || !picker->Initialise())
            return int(QDialog::Rejected);
        picker->Grid()->SelectObjectRow(person);
        picker->accept();
        return picker->result();
    });
    QStringList dialogs;
    SetRichEditDialogHook([&dialogs](QDialog *d) {
        dialogs << d->windowTitle();
        d->accept();
        return d->result();
    });
    // The menu key on the text: the context menu at the caret.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, rich->cursorRect().center(),
                              rich->viewport()->mapToGlobal(rich->cursorRect().center()));
    QApplication::sendEvent(rich->viewport(), &menuKey);
    EXPECT_TRUE(offered.contains(QStringLiteral("Add Link to Individual Record..."))) << offered.join(u'|').toStdString();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Record Link")});
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Letter from ") + name);

    const int steps = CUndoLog::GetStepCount();
    FocusBackToMainWindow();
    const QString stored = StoredNoteText(note);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("Letter from <rec=1,"))) << stored.toStdString();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(Run(kCmdUndo));
    SpinIdle(5);
    const QString after = StoredNoteText(note);
    EXPECT_FALSE(after.contains(QStringLiteral("<rec="))) << after.toStdString();
}

// Add > Research Note > <Empty Research Note> opens the new note in the Note
// Window; typed text applied is stored in one undo step, the window closes,
// and Undo of the record closes a window opened on it again.
TEST_F(Journey, EmptyResearchNoteOpensInTheNoteWindow_Applied)
{
    Start();
    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    CQkRichEditDlg *window = m_app->GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible() && window->IsBound());
    CDataNode *note = NoteWindowRecord(window);
    ASSERT_TRUE(note && note->GetTypeId() == TypeId::ResearchNote);
    EXPECT_FALSE(window->EditButtonsShown());

    window->RichEdit()->setFocus();
    QTest::keyClicks(window->RichEdit(), QStringLiteral("Visit the county archive."));
    EXPECT_TRUE(window->EditButtonsShown());
    const int steps = CUndoLog::GetStepCount();
    window->OnApply();
    QString stored;
    if (CDataNode *text = note->FindChild(TypeId::TEXT))
        text->GetText(stored);
    EXPECT_TRUE(stored.contains(QStringLiteral("Visit the county archive."))) << stored.toStdString();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    window->OnCloseButton();
    Settle();
    EXPECT_EQ(m_app->GetRichEditDlg(), nullptr);

    // Opened again on the note, then the note undone away: the window goes.
    ASSERT_NE(m_app->OpenRichEditDlg(note, TypeId::TEXT, 0, false), nullptr);
    ASSERT_TRUE(Run(kCmdUndo));   // the text
    ASSERT_TRUE(Run(kCmdUndo));   // the record
    Settle();
    EXPECT_EQ(m_app->GetRichEditDlg(), nullptr);
}

// Add > Research Note, a word made bold with the Note Window's format bar,
// Apply, File > Save: the written file holds the bold word.
TEST_F(Journey, ResearchNoteWordMadeBoldFromTheFormatBar_Saved)
{
    Start();
    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    CQkRichEditDlg *window = m_app->GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible() && window->FormatBar());
    CQkRichEditCtrl *rich = window->RichEdit();
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("Visit the county archive."));
    const QString plain = rich->toPlainText();
    const int at = int(plain.indexOf(QStringLiteral("county")));
    ASSERT_GE(at, 0);
    QTextCursor c = rich->textCursor();
    c.setPosition(at);
    c.setPosition(at + 6, QTextCursor::KeepAnchor);
    rich->setTextCursor(c);
    QAction *bold = window->FormatBar()->findChild<QAction *>(QString::number(CQkRichEditDlg::kBarBold));
    ASSERT_TRUE(bold);
    QWidget *button = window->FormatBar()->widgetForAction(bold);
    ASSERT_TRUE(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(bold->isChecked());
    window->OnApply();
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("<b>county</b>")) << saved.right(400).toStdString();
}

// Add > Research Note, then the Note Window's Add Source Citation > Cite
// Existing Source...: the picked source is cited at the caret and opens in the
// Citation Window; Apply and File > Save write the citation under the note's
// text with its link id, and the text's tag points at it.
TEST_F(Journey, ResearchNoteCitesASourceFromTheFormatBar_Saved)
{
    Start();
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    CRecordNode *source = sources ? dynamic_cast<CRecordNode *>(sources->GetFirstChild()) : nullptr;
    ASSERT_TRUE(source);
    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    CQkRichEditDlg *window = m_app->GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible() && window->FormatBar());
    CDataNode *note = NoteWindowRecord(window);
    ASSERT_TRUE(note);
    CQkRichEditCtrl *rich = window->RichEdit();
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("Baptism register "));
    struct HookReset
    {
        ~HookReset()
        {
            SetRichEditMenuHook({});
            SetRecordDialogHook({});
        }
    } reset;
    SetRichEditMenuHook([](QMenu *) { return int(CQkRichEditCtrl::kCmdCiteExistingSource); });
    SetRecordDialogHook([source](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker || !picker->Initialise())
            return int(QDialog::Rejected);
        picker->Grid()->SelectObjectRow(source);
        picker->accept();
        return picker->result();
    });
    QAction *cite = window->FormatBar()->findChild<QAction *>(QString::number(CQkRichEditDlg::kBarAddCitation));
    ASSERT_TRUE(cite);
    QWidget *button = window->FormatBar()->widgetForAction(cite);
    ASSERT_TRUE(button && button->isEnabled());
    const int steps = CUndoLog::GetStepCount();
    QTest::mouseClick(button, Qt::LeftButton);
    SpinIdle(5);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Baptism register 1"));
    window->OnApply();
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("<cit=1>")) << saved.right(600).toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("2 SOUR @S%1@").arg(source->GetRecordId()).toUtf8()))
        << saved.right(600).toStdString();
    EXPECT_TRUE(saved.contains("3 _LKID 1")) << saved.right(600).toStdString();
}

// Add > Research Note shows the new-research-note hint once the Note Window
// shows, with the floating icon; Options > Save as Autotext... writes the note
// into the autotext library, and Options > Insert Autotext puts it into a
// second research note.
TEST_F(Journey, ResearchNoteHintThenSavedAndInsertedAsAutotext)
{
    Start();
    const QString hint = QStringLiteral("A new Research Note record has been created.");
    const int before = Script().Count();
    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    CQkRichEditDlg *window = m_app->GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(Script().Texts().mid(before).filter(hint).size(), 1);
    ASSERT_TRUE(window->FloatIcon());
    EXPECT_TRUE(window->FloatIcon()->isVisible());
    window->RichEdit()->setFocus();
    QTest::keyClicks(window->RichEdit(), QStringLiteral("Ask the vicar about the 1841 register."));

    const QString file = QDir(m_app->AppFolder(43)).filePath(QStringLiteral("Journey/Vicar.kwt"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        CUtDialogScript files({file});
        SetRichEditMenuHook([](QMenu *) { return int(CQkRichEditDlg::kOptSaveAutotext); });
        window->OnCmdMsg(CQkRichEditDlg::kBarOptions);
        SetRichEditMenuHook({});
    }
    ASSERT_TRUE(QFile::exists(file));
    window->OnApply();
    window->OnCloseButton();
    Settle();

    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    window = m_app->GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(Script().Texts().mid(before).filter(hint).size(), 2) << "once per new research note";
    std::function<int(QMenu *)> findVicar = [&findVicar](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->menu()) {
                if (const int command = findVicar(a->menu()))
                    return command;
            } else if (a->text() == QStringLiteral("Vicar") && a->isEnabled()) {
                return a->data().toInt();
            }
        }
        return 0;
    };
    SetRichEditMenuHook(findVicar);
    window->OnCmdMsg(CQkRichEditDlg::kBarOptions);
    SetRichEditMenuHook({});
    EXPECT_TRUE(window->RichEdit()->toPlainText().contains(QStringLiteral("Ask the vicar about the 1841 register.")))
        << window->RichEdit()->toPlainText().toStdString();
    window->OnApply();
    window->OnCloseButton();
    Settle();
    QDir(QFileInfo(file).absolutePath()).removeRecursively();
}

// Add > Research Note, a 3 x 2 table picked from the Add Table grid, a
// column inserted to the right of a cell through Options > Modify Table,
// Apply, File > Save: the written file holds the four-column table.
TEST_F(Journey, ResearchNoteTableFromTheGridAndModified_Saved)
{
    Start();
    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    CQkRichEditDlg *window = m_app->GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible() && window->FormatBar());
    CQkRichEditCtrl *rich = window->RichEdit();
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("Households"));
    QAction *add = window->FormatBar()->findChild<QAction *>(QString::number(CQkRichEditDlg::kBarAddTable));
    ASSERT_TRUE(add);
    QWidget *button = window->FormatBar()->widgetForAction(add);
    ASSERT_TRUE(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    CRichAddTableDlg *popup = window->TablePopup();
    ASSERT_TRUE(popup && popup->isVisible());
    // The third cell of the second row: three columns, two rows.
    const int top = popup->findChild<QLabel *>()->geometry().bottom() + 1;
    const QPoint cell(popup->Margin() + 2 * (popup->CellWidth() + popup->Margin()) + 2,
                      top + popup->Margin() + popup->CellHeight() + popup->Margin() + 2);
    QTest::mouseMove(popup, cell);
    popup->PickAt(cell);
    EXPECT_EQ(popup->Title(), QStringLiteral("3x2 Table"));
    QTest::mouseClick(popup, Qt::LeftButton, {}, cell);
    ASSERT_TRUE(rich->IsSelectionInTable());
    QTest::keyClicks(rich, QStringLiteral("Ann"));
    SetRichEditMenuHook([](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (a->menu() && a->text() == QStringLiteral("Modify Table"))
                return int(CQkRichEditCtrl::kTableColumnsRight);
        return 0;
    });
    SetRichEditDialogHook([](QDialog *d) {
        d->accept();   // one column
        return d->result();
    });
    QAction *options = window->FormatBar()->findChild<QAction *>(QString::number(CQkRichEditDlg::kBarOptions));
    ASSERT_TRUE(options);
    window->OnCmdMsg(CQkRichEditDlg::kBarOptions);
    SetRichEditMenuHook({});
    SetRichEditDialogHook({});
    window->OnApply();
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("<table=\"800|800|800|800\">")) << saved.right(600).toStdString();
    EXPECT_TRUE(saved.contains("Ann")) << saved.right(600).toStdString();
}

// The field button of a note's text in the Property Box opens that field in
// the Note Window.
TEST_F(Journey, NoteFieldButtonOpensTheNoteWindow)
{
    Start();
    NewNoteBox added;
    ASSERT_NO_FATAL_FAILURE(AddNoteInPropertyBox(added));
    CDataCtlEditRich *field = added.field;
    ASSERT_TRUE(field->Button());
    ASSERT_TRUE(field->Button()->isEnabled());
    QTest::mouseClick(field->Button(), Qt::LeftButton);
    SpinIdle(5);
    CQkRichEditDlg *window = m_app->GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_TRUE(window->IsBound());
    EXPECT_EQ(NoteWindowRecord(window), added.box->GetRecord());
    // The box's field gives way to "(see Note Window)" while the window
    // edits it, and comes back when the window closes.
    field = added.box->findChild<CDataCtlEditRich *>(QStringLiteral("NOTE.TEXT"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->IsLocked());
    EXPECT_TRUE(field->LockLabel()->isVisibleTo(field));
    window->OnCloseButton();
    Settle();
    field = added.box->findChild<CDataCtlEditRich *>(QStringLiteral("NOTE.TEXT"));
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->IsLocked());
    EXPECT_TRUE(field->RichEdit()->isVisibleTo(field));
}

// File > Import/Export > Export > Property Box Tab... leads to the Customize
// dialog, where a new tab with an item is exported; File > Import/Export >
// Import > Property Box Tab... installs the file again: a second such tab is
// on the open Property Box's row.
TEST_F(Journey, PropertyBoxTabExportedThenInstalled)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ViewProperties));
    SpinIdle(5);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box);
    CDataNode *person = CDataNode::GetRecordRoot(0) ? CDataNode::GetRecordRoot(0)->GetFirstChild() : nullptr;
    ASSERT_TRUE(person);
    auto workTabs = [&] {
        box->ShowRecord(person, false);
        int count = 0;
        for (int i = 0; i < box->TabCount(); ++i)
            count += box->TabText(i) == QStringLiteral("Work") ? 1 : 0;
        return count;
    };
    ASSERT_EQ(workTabs(), 0);

    const QString file = Home() + QStringLiteral("/files/Work.qkpbt");
    // Acts on the Customize dialog once it is the modal window; the action
    // ends the dialog.
    auto whenShown = [](std::function<void(CPdCustomizeDlg *)> act) {
        auto *timer = new QTimer;
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
            auto *dlg = qobject_cast<CPdCustomizeDlg *>(QApplication::activeModalWidget());
            if (!dlg && ++*tries < 500)
                return;
            timer->stop();
            timer->deleteLater();
            if (dlg)
                act(dlg);
        });
        timer->start(10);
    };
    bool driven = false;
    whenShown([&](CPdCustomizeDlg *dlg) {
        {
            CUtDialogScript names({QStringLiteral("Work")});
            dlg->NewTab();
        }
        const auto found = dlg->AvailableList()->findItems(QStringLiteral("Sex & Occupation"), Qt::MatchExactly);
        if (!found.isEmpty()) {
            dlg->AvailableList()->setCurrentItem(found.first());
            dlg->AddSelected();
        }
        {
            CUtDialogScript files({file});
            dlg->ExportTab();
        }
        driven = true;
        dlg->accept();
    });
    ASSERT_TRUE(Run(CommandId::ExportPropertyBoxTab));
    ASSERT_TRUE(driven);
    ASSERT_TRUE(QFile::exists(file));
    Settle();
    EXPECT_EQ(workTabs(), 1) << "the box rebuilt after OK";

    const int before = Script().Count();
    whenShown([](CPdCustomizeDlg *dlg) { dlg->accept(); });
    m_dialogs->Push(file);
    ASSERT_TRUE(Run(CommandId::ImportPropertyBoxTab));
    Settle();
    const QStringList said = Script().Texts().mid(before);
    EXPECT_TRUE(said.contains(QStringLiteral("Property Box Tab has been installed successfully")))
        << said.join(u'|').toStdString();
    EXPECT_EQ(workTabs(), 2);
}

// Property Box Menu > Customize Property Box...: a new tab with Sex &
// Occupation and a custom item of one's own; after OK the box shows the tab
// with the item's label and field.
TEST_F(Journey, CustomizeAddsATabAndACustomItem)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ViewProperties));
    SpinIdle(5);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box && IsPropertyBoxShown(box));
    CDataNode *person = CDataNode::GetRecordRoot(0) ? CDataNode::GetRecordRoot(0)->GetFirstChild() : nullptr;
    ASSERT_TRUE(person);
    box->ShowRecord(person, false);
    SpinIdle(2);
    ASSERT_TRUE(dynamic_cast<CIndRec *>(box->GetRecord()));
    CustomizeBoxTabs();
    QStringList captions;
    for (int i = 0; i < box->TabCount(); ++i)
        captions << box->TabText(i);
    EXPECT_TRUE(captions.contains(QStringLiteral("Journey"))) << captions.join(u'|').toStdString();
}

// Another running instance changes the Property Box layouts (its Customize
// dialog writes the user's layout file) and tells the others (code 1): this
// instance's open box shows the new tab after its next idle turn, not before.
TEST_F(Journey, PropertyBoxRebuiltWhenAnotherInstanceChangedTheLayout)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ViewProperties));
    SpinIdle(5);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box);
    CDataNode *person = CDataNode::GetRecordRoot(0) ? CDataNode::GetRecordRoot(0)->GetFirstChild() : nullptr;
    ASSERT_TRUE(person);
    auto researchTabs = [&] {
        box->ShowRecord(person, false);
        int count = 0;
        for (int i = 0; i < box->TabCount(); ++i)
            count += box->TabText(i) == QStringLiteral("Research") ? 1 : 0;
        return count;
    };
    ASSERT_EQ(researchTabs(), 0);
    {
        // What the other instance's dialog writes.
        CPdCustomizeDlg other(nullptr, 0, -1, false, false);
        ASSERT_TRUE(other.Initialise());
        CUtDialogScript names({QStringLiteral("Research")});
        ASSERT_TRUE(other.NewTab());
        const auto found = other.AvailableList()->findItems(QStringLiteral("Sex & Occupation"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        other.AvailableList()->setCurrentItem(found.first());
        ASSERT_TRUE(other.AddSelected());
        other.accept();
        ASSERT_EQ(other.result(), int(QDialog::Accepted));
    }
    Settle();
    EXPECT_EQ(researchTabs(), 0) << "the layouts read before stay until told";
    const qint64 otherThread = qint64(reinterpret_cast<quintptr>(QThread::currentThreadId())) + 1;
    m_app->OnInstanceBroadcast(1, otherThread);
    Settle();
    EXPECT_EQ(m_app->GetDeferredRefreshBits(), 0);
    EXPECT_EQ(researchTabs(), 1);
}

// View > Query Window, "Individuals Born in a Place": the place is asked for
// (a scripted answer typed into the real parameter dialog), the Result Set
// lists the matches, the Query Menu puts the rows into a named list and sets a
// flag on them, and Save Results to File > CSV writes the golden file.
TEST_F(Journey, QueryWindow_PromptedQueryToNamedListFlagAndCsv)
{
    struct HookReset
    {
        ~HookReset()
        {
            SetRecordDialogHook({});
            SetRecordMenuHook({});
        }
    } hookReset;
    Start();
    const QString places = Home() + QStringLiteral("/files/Places.ged");
    AppTestWriteFile(places, "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n1 NAME Ansel /Thorne/\n1 SEX M\n1 BIRT\n2 DATE 4 JUN 1850\n"
                             "2 PLAC Yarrow, Bexshire\n"
                             "0 @I2@ INDI\n1 NAME Briony /Thorne/\n1 SEX F\n1 BIRT\n2 DATE 1855\n2 PLAC Tolbury\n"
                             "0 @I3@ INDI\n1 NAME C\xc3\xa9line /Ashdown/\n1 SEX F\n1 BIRT\n2 PLAC Yarrow Mill\n"
                             "1 DEAT\n2 DATE 1901\n"
                             "0 TRLR\n");
    OpenFile(places);
    ASSERT_TRUE(Run(CommandId::ViewQueryWindow));
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CQryBarWnd *bar = sub->Window()->QueryBar();
    const int entry = bar->Combo()->findText(QStringLiteral("Individuals Born in a Place"));
    ASSERT_GE(entry, 0);
    bar->Combo()->setCurrentIndex(entry);
    bar->LoadSelectedQuery();
    ASSERT_EQ(sub->Window()->GetQuery()->GetName(), QStringLiteral("Individuals Born in a Place"));

    // Run Query asks for the place first.
    m_dialogs->Push(QStringLiteral("Yarrow"));
    bar->RunAction()->trigger();
    Settle();
    CResultsWin *grid = sub->Window()->ResultGrid();
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(sub->Window()->Tabs()->currentWidget(), grid);

    // Query Menu > Add Row Records to Named List...
    SetRecordMenuHook([](QMenu *) { return int(kQryCmdAddRowsToList); });
    SetRecordDialogHook([](QDialog *d) {
        auto *lists = dynamic_cast<CSelectNamedListDlg *>(d);
        if (!lists)
            return int(QDialog::Rejected);
        lists->listName = QStringLiteral("Born at Yarrow");
        return int(QDialog::Accepted);
    });
    bar->ShowQueryMenu();
    CNamedList *list = FindNamedList(QStringLiteral("Born at Yarrow"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2);

    // Query Menu > Set Flag on Row Records... (after the menu's 500 ms toggle).
    QTest::qWait(550);
    SetRecordMenuHook([](QMenu *) { return int(kQryCmdSetFlagOnRows); });
    SetRecordDialogHook([](QDialog *d) {
        auto *flags = dynamic_cast<CSetOrClearFlagDlg *>(d);
        if (!flags)
            return int(QDialog::Rejected);
        flags->flag = FindFlagType(QStringLiteral("Private"), true);
        return flags->flag ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    bar->ShowQueryMenu();
    const QString written = QString::fromUtf8(WriteOpenTree());
    EXPECT_EQ(written.count(QStringLiteral("\n1 _FLGS")), 2) << written.toStdString();

    // Save Results to File > Comma-Separated CSV File...: headings yes, view no.
    const QString csv = Home() + QStringLiteral("/born-in-yarrow.csv");
    Script().Push(kIdYes);
    Script().Push(kIdNo);
    m_dialogs->Push(csv);
    ASSERT_TRUE(bar->OnCommand(kQryCmdSaveCsv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QFile golden(QStringLiteral(LINDOREL_SOURCE_DIR "/app/tests/data/born-in-yarrow.csv"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), golden.readAll());

    // The PDF of the Result Set: a paginated table of at least one page.
    const QString pdf = Home() + QStringLiteral("/born-in-yarrow.pdf");
    ASSERT_TRUE(sub->WriteResultsPdf(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // File > Print Preview shows the Result Set's pages over the main window;
    // Close brings the Query Window's menus back.
    ASSERT_TRUE(Run(CommandId::FilePrintPreview));
    ASSERT_TRUE(m_frame->IsInPrintPreview());
    EXPECT_EQ(m_frame->PreviewFrame()->PageCount(), sub->GetPrintPageCount());
    // The pages are the query's: landscape unless the query says portrait.
    EXPECT_EQ(m_frame->PreviewFrame()->Printer()->pageLayout().orientation(),
              sub->Window()->GetQuery()->orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    // The table keeps inside the preferences' margins (half an inch each).
    const QPageLayout previewPage = m_frame->PreviewFrame()->Printer()->pageLayout();
    EXPECT_GE(previewPage.paintRect(QPageLayout::Point).left(), 35.5);
    EXPECT_LE(previewPage.paintRect(QPageLayout::Point).right(), previewPage.fullRect(QPageLayout::Point).right() - 35.5);
    QTest::mouseClick(m_frame->PreviewFrame()->Button(QStringLiteral("Close")), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(m_frame->IsInPrintPreview());
    EXPECT_EQ(m_frame->GetMenuKind(), SubViewKind::Query);
}

// The custom queries from the menus: Query Menu > Save As Custom Query makes a
// custom copy of "All Individuals" that the General page retitles; View >
// Query > New Custom Query opens the new query in the window; All Custom
// Queries runs one and deletes the other.
TEST_F(Journey, QueryWindow_SaveAsNewAndAllCustomQueries)
{
    struct HookReset
    {
        ~HookReset()
        {
            SetRecordDialogHook({});
            SetRecordMenuHook({});
        }
    } hookReset;
    Start();
    ASSERT_TRUE(Run(CommandId::ViewQueryWindow));
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    ASSERT_EQ(window->GetQuery()->GetName(), QStringLiteral("All Individuals"));
    EXPECT_EQ(window->KindLabel()->text(), QStringLiteral("Standard Query (read only)"));

    int listPass = 0;
    SetRecordDialogHook([&listPass](QDialog *d) {
        if (auto *save = qobject_cast<CQrySaveDlg *>(d))
            save->NameEdit()->setText(QStringLiteral("Everyone of mine"));
        else if (auto *made = qobject_cast<CQryNewDlg *>(d))
            made->NameEdit()->setText(QStringLiteral("Journey families"));
        else if (auto *list = qobject_cast<CCustomQueryListDlg *>(d)) {
            // Run the first; the dialog is asked twice (run, then delete).
            QTreeWidget *rows = list->List();
            if (listPass++ == 0) {
                rows->topLevelItem(0)->setSelected(true);
                list->Run();
            } else {
                rows->topLevelItem(1)->setSelected(true);
                CUtMessageScript sure({kIdOk});
                list->DeleteSelected();
                return int(QDialog::Rejected);
            }
            return list->result();
        }
        d->accept();
        return d->result();
    });
    SetRecordMenuHook([](QMenu *) { return int(kQryCmdSaveAsCustom); });
    bar->ShowQueryMenu();
    ASSERT_EQ(window->GetQuery()->GetName(), QStringLiteral("Everyone of mine"));
    EXPECT_EQ(window->KindLabel()->text(), QStringLiteral("Custom Query"));
    window->GeneralPage()->TitleBox()->setText(QStringLiteral("Everyone, retitled"));
    window->GeneralPage()->CommitEdits();
    QString error;
    std::unique_ptr<CQkQuery> saved(LoadQuery(QStringLiteral("Everyone of mine"), true, error));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title.Text(), QStringLiteral("Everyone, retitled"));

    ASSERT_TRUE(Run(CommandId::QueryNewCustom));
    Settle();
    auto *opened = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->Window()->GetQuery());
    EXPECT_EQ(opened->Window()->GetQuery()->GetName(), QStringLiteral("Journey families"));

    // All Custom Queries > Run: "Everyone of mine" comes first and lists everyone.
    ASSERT_TRUE(Run(CommandId::QueryAllCustom));
    Settle();
    auto *ran = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(ran, nullptr);
    EXPECT_EQ(ran->Window()->GetQuery()->GetName(), QStringLiteral("Everyone of mine"));
    EXPECT_EQ(ran->Window()->ResultGrid()->GetRowCount(), CDataNode::GetRecordCount(0));
    // All Custom Queries > Delete: "Journey families" goes.
    ASSERT_TRUE(Run(CommandId::QueryAllCustom));
    Settle();
    EXPECT_FALSE(QFileInfo::exists(QDir(GetQueryFolder(true)).filePath(QStringLiteral("Journey families.qkq"))));
}

// The Columns and Rows pages of a custom copy of "All Individuals": a field
// and a typed column on the Columns page; a click on the Rows tab, a filter
// on the birth date (its value through the Date Entry
// Assistant) added with Add; leaving the page with an edit pending asks
// first; Run lists only the individuals born before 1850.
TEST_F(Journey, QueryWindow_ColumnsAndRowsPagesShapeTheResult)
{
    struct HookReset
    {
        ~HookReset()
        {
            SetRecordDialogHook({});
            SetRecordMenuHook({});
        }
    } hookReset;
    Start();
    ASSERT_TRUE(Run(CommandId::ViewQueryWindow));
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    SetRecordDialogHook([](QDialog *d) {
        if (auto *save = qobject_cast<CQrySaveDlg *>(d))
            save->NameEdit()->setText(QStringLiteral("Born early"));
        d->accept();
        return d->result();
    });
    SetRecordMenuHook([](QMenu *) { return int(kQryCmdSaveAsCustom); });
    bar->ShowQueryMenu();
    ASSERT_EQ(window->GetQuery()->GetName(), QStringLiteral("Born early"));

    QTabBar *tabs = window->Tabs()->tabBar();
    // Columns: the sex from the field tree with ">", an age column typed in,
    // moved up one place, then disabled from the list.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->Tabs()->indexOf(window->ColumnsPage())).center());
    ASSERT_EQ(window->Tabs()->currentWidget(), window->ColumnsPage());
    CQryPageCol *columns = window->ColumnsPage();
    CTypeTree *fields = columns->Tree();
    CTreeBoxItem *sex = nullptr;
    for (CTreeBoxItem *row = fields->HeadItem(); row && !sex; row = row->nextSibling) {
        if (row->expandState == 2)
            fields->ExpandItem(row, true);
        for (CTreeBoxItem *child = row->firstChild; child && !sex; child = child->nextSibling) {
            QString code;
            if (child->data && fields->BuildDataRef(child, code, false, false) == QStringLiteral("INDI.SEX"))
                sex = child;
        }
    }
    ASSERT_NE(sex, nullptr);
    fields->SelectItem(sex, true, true);
    fields->SetCaretItem(sex, true);
    const size_t before = window->GetQuery()->columns.size();
    QTest::mouseClick(columns->AddFieldButton(), Qt::LeftButton);
    ASSERT_EQ(window->GetQuery()->columns.size(), before + 1);
    EXPECT_EQ(window->GetQuery()->columns.back()->rawText, QStringLiteral("INDI.SEX"));
    columns->HeadingBox()->setText(QStringLiteral("Age"));
    columns->ExpressionBox()->setText(QStringLiteral("=AgeAt(%INDI%,Today())"));
    QTest::mouseClick(columns->AddButton(), Qt::LeftButton);
    ASSERT_EQ(window->GetQuery()->columns.size(), before + 2);
    columns->SelectRow(int(before + 1));
    ASSERT_TRUE(columns->MoveColumn(true));
    EXPECT_EQ(window->GetQuery()->columns[before]->heading, QStringLiteral("Age"));
    columns->SelectRow(int(before + 1));
    ASSERT_TRUE(columns->ToggleColumnEnabled());
    EXPECT_FALSE(window->GetQuery()->columns[before + 1]->enabled);
    ASSERT_TRUE(columns->ToggleColumnEnabled());

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->Tabs()->indexOf(window->RowsPage())).center());
    ASSERT_EQ(window->Tabs()->currentWidget(), window->RowsPage());
    CQryPageRow *rows = window->RowsPage();
    EXPECT_EQ(rows->TabTexts(), (QStringList{QStringLiteral("General"), QStringLiteral("Relations"),
                                             QStringLiteral("List")}));
    CFilterWndGen *gen = rows->GeneralWindow();
    gen->ExpressionBox()->setEditText(QStringLiteral("%INDI.BIRT.DATE%"));
    const int earlier = gen->OperatorBox()->findText(QStringLiteral("was earlier than"));
    ASSERT_GE(earlier, 0);
    gen->OperatorBox()->setCurrentIndex(earlier);
    emit gen->OperatorBox()->activated(earlier);
    {
        CUtDialogScript date({QStringLiteral("1 JAN 1850")});
        QTest::mouseClick(gen->DateButton(), Qt::LeftButton);
    }
    ASSERT_FALSE(gen->ValueBox()->text().isEmpty());
    // Leaving with the filter not yet added: Cancel stays, Add adds it.
    const QPoint resultTab = tabs->tabRect(window->Tabs()->indexOf(window->ResultGrid())).center();
    {
        CUtDialogScript cancel({QString()});
        QTest::mouseClick(tabs, Qt::LeftButton, {}, resultTab);
        EXPECT_EQ(window->Tabs()->currentWidget(), rows);
    }
    {
        CUtDialogScript add({QStringLiteral("add")});
        QTest::mouseClick(tabs, Qt::LeftButton, {}, resultTab);
    }
    ASSERT_EQ(window->GetQuery()->filters.size(), 1u);
    EXPECT_EQ(rows->RowCount(), 1);

    QTest::mouseClick(bar->ToolBar()->widgetForAction(bar->RunAction()), Qt::LeftButton);
    Settle();
    EXPECT_EQ(window->Tabs()->currentWidget(), window->ResultGrid());
    EXPECT_LT(window->ResultGrid()->GetRowCount(), CDataNode::GetRecordCount(0));
    EXPECT_GT(window->ResultGrid()->GetRowCount(), 0);
    // The filter is in the custom query's file.
    QString error;
    std::unique_ptr<CQkQuery> saved(LoadQuery(QStringLiteral("Born early"), true, error));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->filters.size(), 1u);
}

// File > Split Tree Helper on the sample project: a custom query finds the
// Ashworths and every other individual goes, in one step that Undo takes
// back. Then Preferences > Query Window > Fonts...: the Results Font chosen in
// the sheet reaches the open Query Window's grid.
TEST_F(Journey, QueryWindow_SplitTreeHelperAndQueryFonts)
{
    struct HookReset
    {
        ~HookReset() { SetRecordDialogHook({}); }
    } hookReset;
    Start();
    const QByteArray before = WriteOpenTree();
    ASSERT_TRUE(before.contains("Ashworth"));
    QDir().mkpath(GetQueryFolder(true));
    QFile query(QDir(GetQueryFolder(true)).filePath(QStringLiteral("Ashworths.qkq")));
    ASSERT_TRUE(query.open(QIODevice::WriteOnly));
    query.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\nTAG=\"Name\",\"INDI.NAME\"\r\n"
                "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"contains\",TEXT,\"Ashworth\"\r\n");
    query.close();
    SetRecordDialogHook([](QDialog *d) {
        auto *split = qobject_cast<CDeleteUnwantedRecsDlg *>(d);
        if (!split)
            return int(QDialog::Rejected);
        split->IndividualsButton(2)->click();
        split->QueryBox()->SelectQuery(QStringLiteral("Ashworths"), true);
        split->PerformButton()->click();
        return split->result();
    });
    ASSERT_TRUE(Run(CommandId::FileSplitTreeHelper));
    Settle();
    int people = 0;
    for (const CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r; r = r->GetNextSibling()) {
        QString name;
        if (const CDataNode *n = r->FindChild(TypeId::NAME))
            n->GetText(name);
        EXPECT_TRUE(name.contains(QStringLiteral("Ashworth"))) << name.toStdString();
        ++people;
    }
    EXPECT_GT(people, 0);
    ASSERT_TRUE(Run(kCmdUndo));
    EXPECT_EQ(WriteOpenTree(), before);

    // Again with "Delete all [[private]] notes": a note given a private
    // passage keeps the rest of its text, and every individual stays.
    auto countPeople = [] {
        int n = 0;
        for (const CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r; r = r->GetNextSibling())
            n += r->IsDeleted() ? 0 : 1;
        return n;
    };
    const int everyone = countPeople();
    auto *note = dynamic_cast<CEditMultiNode *>(
        CDataNode::GetRecordRoot(0)->GetFirstChild()->AddChildOfType(TypeId::NOTEInline));
    ASSERT_NE(note, nullptr);
    note->SetText(QStringLiteral("Shared text [[not for cousins]] and more"));
    CDataNode::BroadcastAndCommit();
    SetRecordDialogHook([](QDialog *d) {
        auto *split = qobject_cast<CDeleteUnwantedRecsDlg *>(d);
        if (!split)
            return int(QDialog::Rejected);
        split->NoteFieldsBox()->setCurrentIndex(CDeleteUnwantedRecsDlg::kDeletePrivateText);
        split->PerformButton()->click();
        return split->result();
    });
    ASSERT_TRUE(Run(CommandId::FileSplitTreeHelper));
    Settle();
    EXPECT_EQ(note->GetValue(), QStringLiteral("Shared text and more"));
    EXPECT_EQ(countPeople(), everyone);

    ASSERT_TRUE(Run(CommandId::ViewQueryWindow));
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CPrefsDlg prefs(CPrefsDlg::kPageQueryWindow, m_frame);
    ASSERT_NE(prefs.GetCurrentPage(), nullptr);
    auto *fontsButton = prefs.GetCurrentPage()->findChild<QPushButton *>(QStringLiteral("2395"));
    ASSERT_NE(fontsButton, nullptr);
    SetRecordDialogHook([this](QDialog *d) {
        auto *sheet = qobject_cast<CQryOptsDlg *>(d);
        if (!sheet)
            return int(QDialog::Rejected);
        sheet->List()->setCurrentItem(sheet->List()->topLevelItem(0));
        m_dialogs->Push(QStringLiteral("-24,0,0,0,700,0,0,0,0,1,2,5,32,Serif"));
        sheet->EditSelected();
        sheet->accept();
        return sheet->result();
    });
    fontsButton->click();
    Settle();
    const QFont shown = sub->Window()->ResultGrid()->Font();
    EXPECT_TRUE(shown.bold());
    EXPECT_EQ(CQryFonts::Loaded().fonts[CQryFonts::kResults].lfHeight, 180);
}

// The record tools from their menus on the sample project: Find lists the
// Ashworths; Find and Replace changes them in one step that Undo takes back
// to the very file written before; Re-order runs to its closing message;
// Record Identifiers opens on the individuals.
TEST_F(Journey, RecordTools_FindReplaceUndoReorderAndRecordIds)
{
    Start();
    const QByteArray before = WriteOpenTree();

    ASSERT_TRUE(Run(CommandId::EditFind));
    auto *find = qobject_cast<CQkFindDlg *>(m_app->GetToolWindow(ToolWindow::Find));
    ASSERT_TRUE(find);
    find->findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
    find->FindNow();
    EXPECT_GT(find->MatchCount(), 0);
    EXPECT_TRUE(find->StatusText().startsWith(QStringLiteral("Matches: ")));
    find->close();
    Settle();

    // Find and Replace, all at once, then Undo.
    SetRecordDialogHook([](QDialog *dialog) {
        if (auto *options = qobject_cast<CQkSearchReplaceDlg *>(dialog)) {
            options->findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
            options->findChild<QLineEdit *>(QStringLiteral("2562"))->setText(QStringLiteral("Ashton"));
            options->findChild<QCheckBox *>(QStringLiteral("1642"))->setChecked(false);
            options->accept();
            return options->result();
        }
        return int(QDialog::Rejected);
    });
    {
        CUtMessageScript messages({kIdNo});
        ASSERT_TRUE(Run(CommandId::EditFindAndReplace));
        EXPECT_TRUE(messages.Texts().value(0).contains(QStringLiteral("replacements have been made in")));
    }
    const QByteArray replaced = WriteOpenTree();
    EXPECT_LT(replaced.count("Ashworth"), before.count("Ashworth"));
    EXPECT_GT(replaced.count("Ashton"), before.count("Ashton"));
    QString undo;
    ASSERT_TRUE(CUndoLog::GetUndoText(&undo));
    EXPECT_EQ(undo, QStringLiteral("Find and Replace"));
    ASSERT_TRUE(Run(kCmdUndo));
    EXPECT_EQ(WriteOpenTree(), before);

    // Re-order without prompting, no list.
    SetRecordDialogHook([](QDialog *dialog) {
        if (auto *options = qobject_cast<CReorderDlg *>(dialog)) {
            options->findChild<QCheckBox *>(QStringLiteral("1642"))->setChecked(false);
            options->accept();
            return options->result();
        }
        return int(QDialog::Rejected);
    });
    {
        CUtMessageScript messages;
        ASSERT_TRUE(Run(CommandId::ToolsReorderData));
        EXPECT_TRUE(messages.Texts().value(0).startsWith(QStringLiteral("Re-ordering complete.")));
    }

    // Record Identifiers opens on the record kinds; Close changes nothing.
    bool opened = false;
    SetRecordDialogHook([&opened](QDialog *dialog) {
        if (auto *base = dynamic_cast<CRecDlgBase *>(dialog))
            base->Initialise();
        auto *kinds = dialog->findChild<QComboBox *>(QStringLiteral("1103"));
        opened = kinds && kinds->count() == 11;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(CommandId::ToolsRecordIdentifiers));
    EXPECT_TRUE(opened);
    SetRecordDialogHook({});
}

// Tools > Source Template Definitions...: the shipped collections listed and
// filtered, two templates added to the project and listed as records, Edit >
// Undo takes them away; then Add > Source/Citation > Create Source from
// Template... on a project without templates offers Essentials, the picker
// gives "Book" and the new source takes its title from its fields.
TEST_F(Journey, SourceTemplates_BrowserAddUndoAndSourceFromTemplate)
{
    Start();
    const int before = int(CSrtRec::AllTemplates().size());
    QStringList asked;
    SetSrcTemplateDialogHook([&](QDialog *dialog) {
        auto *browser = qobject_cast<CSrcTempCollDlg *>(dialog);
        if (!browser)
            return int(QDialog::Rejected);
        EXPECT_EQ(browser->Mode(), 1);
        EXPECT_GE(browser->RowCount(), 40);
        browser->SetFilterText(QStringLiteral("Register"));
        EXPECT_GT(browser->RowCount(), 1);
        browser->SelectRows({0, 1});
        CUtMessageScript script;
        browser->findChild<QPushButton *>(QStringLiteral("1"))->click();
        asked = script.Texts();
        browser->reject();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(CommandId::ToolsSourceTemplateDefinitions));
    EXPECT_EQ(asked, QStringList{QStringLiteral("2 source template records were added.")});
    EXPECT_EQ(int(CSrtRec::AllTemplates().size()), before + 2);
    ASSERT_TRUE(Run(kCmdUndo));
    EXPECT_EQ(int(CSrtRec::AllTemplates().size()), before);

    if (before == 0) {
        SetSrcTemplateDialogHook([](QDialog *dialog) {
            if (auto *start = qobject_cast<CSrcTemplateStartDlg *>(dialog)) {
                start->accept();
                return start->result();
            }
            auto *picker = qobject_cast<CRecSelExDlg *>(dialog);
            if (!picker || !picker->Initialise())
                return int(QDialog::Rejected);
            for (CSrtRec *t : CSrtRec::AllTemplates())
                if (t->FieldText(TypeId::NAME) == QLatin1String("Book"))
                    picker->Grid()->SelectObjectRow(t);
            picker->findChild<QPushButton *>(QStringLiteral("1"))->click();
            return picker->result();
        });
        const int sources = CDataNode::GetRecordCount(3);
        ASSERT_TRUE(Run(CommandId::AddSourceFromTemplate));
        EXPECT_EQ(CSrtRec::AllTemplates().size(), 26);
        ASSERT_EQ(CDataNode::GetRecordCount(3), sources + 1);
        CDataNode *made = CDataNode::GetRecordRoot(3)->GetFirstChild();
        while (made && made->GetNextSibling())
            made = made->GetNextSibling();
        auto *source = dynamic_cast<CSrcRec *>(made);
        ASSERT_NE(source, nullptr);
        EXPECT_NE(source->GetTemplate(), nullptr);
        auto *author = dynamic_cast<CSdFieldNode *>(source->FindSourceDataField(QStringLiteral("Author"), 1));
        ASSERT_NE(author, nullptr);
        author->SetValueText(QStringLiteral("Joan /Hale/"));
        source->UpdateAutoTitle();
        CDataNode::BroadcastAndCommit();
        QString title;
        source->FindChild(TypeId::TITL)->GetText(title);
        EXPECT_TRUE(title.startsWith(QStringLiteral("Hale"))) << title.toStdString();
    }
    SetSrcTemplateDialogHook({});
}

// Tools > Source Template Definitions... > Collections...: "Essentials" cloned
// as "Mine", renamed "Ours" and deleted; the browser lists each state.
TEST_F(Journey, SourceTemplates_CollectionsCloneRenameDelete)
{
    Start();
    CSrcTempCollNameDlg::SetRenameRetryDelay(0);
    QStringList seen;
    QString nextName;
    SetSrcTemplateDialogHook([&](QDialog *dialog) {
        if (auto *names = qobject_cast<CSrcTempCollNameDlg *>(dialog)) {
            names->findChild<QLineEdit *>(QStringLiteral("1395"))->setText(nextName);
            names->accept();
            return names->result();
        }
        auto *list = qobject_cast<CSrcTempCollListDlg *>(dialog);
        if (list) {
            auto *browser = qobject_cast<CSrcTempCollDlg *>(list->parentWidget());
            list->SelectRow(list->FindRow(QStringLiteral("Essentials"), false));
            nextName = QStringLiteral("Mine");
            list->findChild<QPushButton *>(QStringLiteral("clone"))->click();
            if (browser && browser->FindCollection(QStringLiteral("Mine")))
                seen << QStringLiteral("cloned");
            nextName = QStringLiteral("Ours");
            list->findChild<QPushButton *>(QStringLiteral("rename"))->click();
            if (browser && browser->FindCollection(QStringLiteral("Ours")) && !browser->FindCollection(QStringLiteral("Mine")))
                seen << QStringLiteral("renamed");
            CUtMessageScript script({kIdOk, kIdOk});
            list->findChild<QPushButton *>(QStringLiteral("delete"))->click();
            if (browser && !browser->FindCollection(QStringLiteral("Ours")))
                seen << QStringLiteral("deleted");
            return int(QDialog::Accepted);
        }
        auto *browser = qobject_cast<CSrcTempCollDlg *>(dialog);
        if (!browser)
            return int(QDialog::Rejected);
        browser->findChild<QPushButton *>(QString::number(CSrcTempCollDlg::kCollections))->click();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(CommandId::ToolsSourceTemplateDefinitions));
    SetSrcTemplateDialogHook({});
    CSrcTempCollNameDlg::SetRenameRetryDelay(1000);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("cloned"), QStringLiteral("renamed"), QStringLiteral("deleted")}));
}

// Tools > Source Template Definitions... > Compare/Sync...: a template added
// to the project reads "Match"; with the record's footnote edited it reads a
// partial match until Update Record (right-side)... puts it back, which Edit >
// Undo takes away again.
TEST_F(Journey, SourceTemplates_CompareAndSyncTheFootnote)
{
    Start();
    QStringList verdicts;
    CSrtRec *record = nullptr;
    QString original;
    CSrcTempTaskButton::SetMenuHook([](QMenu *menu) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->text().startsWith(QStringLiteral("Update Record")))
                return a;
        return nullptr;
    });
    SetSrcTemplateDialogHook([&](QDialog *dialog) {
        if (auto *detail = qobject_cast<CSrcTempCompDetailDlg *>(dialog)) {
            CUtMessageScript script({kIdOk});
            detail->findChild<QPushButton *>(QStringLiteral("task"))->click();
            return detail->result();
        }
        if (auto *compare = qobject_cast<CSrcTempCompareDlg *>(dialog)) {
            verdicts << compare->GetTemplateMatchText();
            if (verdicts.size() == 2) {
                compare->SelectRow(7);   // Footnote Format
                compare->findChild<QPushButton *>(QStringLiteral("2876"))->click();
                verdicts << compare->GetTemplateMatchText();
            }
            return int(QDialog::Rejected);
        }
        auto *browser = qobject_cast<CSrcTempCollDlg *>(dialog);
        if (!browser)
            return int(QDialog::Rejected);
        browser->SetFilterText(QStringLiteral("Gravestone"));
        browser->SelectRows({0});
        if (browser->RowDef(0)->GetProjectState() == 3) {
            CUtMessageScript script;
            browser->findChild<QPushButton *>(QStringLiteral("1"))->click();
        }
        for (CSrtRec *t : CSrtRec::AllTemplates())
            if (t->FieldText(TypeId::NAME) == QLatin1String("Gravestone"))
                record = t;
        auto *compare = browser->findChild<QPushButton *>(QString::number(CSrcTempCollDlg::kCompare));
        compare->click();
        if (record) {
            original = CSrcTempCompDetailDlg::RecordValue(record, 8);
            CUndoStep step(CUndoLog::kAutoStep);
            record->SetChildText(TypeId::Footnote, QStringLiteral("Edited footnote."));
            CDataNode::BroadcastAndCommit();
        }
        compare->click();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(CommandId::ToolsSourceTemplateDefinitions));
    SetSrcTemplateDialogHook({});
    CSrcTempTaskButton::SetMenuHook({});
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(verdicts, (QStringList{QStringLiteral("Match"), QStringLiteral("Partial match (see differences below)"),
                                     QStringLiteral("Match")}));
    EXPECT_EQ(CSrcTempCompDetailDlg::RecordValue(record, 8), original);
    ASSERT_TRUE(Run(kCmdUndo));
    EXPECT_EQ(CSrcTempCompDetailDlg::RecordValue(record, 8), QStringLiteral("Edited footnote."));
}

// A citation's quality field in the running program: "<more options...>" is
// offered and opens the Citation Assessment dialog on the current quality;
// Original, Primary and Direct come back as the citation's assessment.
TEST_F(Journey, CitationQuality_MoreOptionsOpensTheAssessment)
{
    Start();
    CDataNode *citation = nullptr;
    for (CDataNode *ind = CDataNode::GetRecordRoot(0)->GetFirstChild(); ind && !citation; ind = ind->GetNextSibling())
        for (CDataNode *c = ind->GetFirstChild(); c && !citation; c = c->GetNextSibling())
            if (c->GetTypeId() == TypeId::SOUR && !c->IsRecord())
                citation = c;
    ASSERT_NE(citation, nullptr);
    CDataNode *quay = citation->FindChild(TypeId::QUAY);
    if (!quay)
        quay = citation->AddChildOfType(TypeId::QUAY);
    ASSERT_NE(quay, nullptr);
    struct CountingSink : CDataCtlSink {
        void OnCtlCommit(CDataCtl *, QWidget *, bool, bool) override { ++commits; }
        int commits = 0;
    } sink;
    QWidget host;
    auto *ctl = dynamic_cast<CDataCtlEnumQuay *>(quay->CreateEditor(Rect{0, 0, 200, 24}, &host, 1, nullptr, &sink));
    ASSERT_NE(ctl, nullptr);
    quay->LoadEditor(ctl, false, false);
    EXPECT_TRUE(ctl->IsItemEnabled(ctl->MoreIndex()));
    bool opened = false;
    SetSrcTemplateDialogHook([&](QDialog *dialog) {
        auto *assess = qobject_cast<CCitationAssessDlg *>(dialog);
        if (!assess)
            return int(QDialog::Rejected);
        opened = true;
        for (int id : {CCitationAssessDlg::kOriginal, CCitationAssessDlg::kPrimary, CCitationAssessDlg::kDirect})
            assess->findChild<QCheckBox *>(QString::number(id))->setChecked(true);
        assess->accept();
        return assess->result();
    });
    ctl->SelectItem(ctl->MoreIndex());
    ctl->OnPicked();
    SetSrcTemplateDialogHook({});
    EXPECT_TRUE(opened);
    EXPECT_EQ(ctl->GetAssessment(), 168);
    EXPECT_EQ(sink.commits, 1);
    delete ctl;
}

// Preferences > Sources > Generic Source Formats....: a custom footnote typed
// and kept; a source without a template then cites with it.
TEST_F(Journey, GenericSourceFormats_CustomFootnoteForSourcesWithoutTemplate)
{
    Start();
    CPrefsDlg prefs(CPrefsDlg::kPageSources, m_frame);
    ASSERT_NE(prefs.GetCurrentPage(), nullptr);
    auto *button = prefs.GetCurrentPage()->findChild<QPushButton *>(QStringLiteral("3005"));
    ASSERT_NE(button, nullptr);
    bool opened = false;
    SetSrcTemplateDialogHook([&](QDialog *dialog) {
        auto *formats = qobject_cast<CGenericSrcFormatsDlg *>(dialog);
        if (!formats)
            return int(QDialog::Rejected);
        opened = true;
        formats->findChild<QCheckBox *>(QStringLiteral("1733"))->click();   // Customize
        formats->findChild<QPlainTextEdit *>(QStringLiteral("3074"))->setPlainText(QStringLiteral("{%SOUR.TITL%}!"));
        formats->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return formats->result();
    });
    button->click();
    SetSrcTemplateDialogHook({});
    ASSERT_TRUE(opened);
    CSrcRec *plain = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(3)->GetFirstChild(); n && !plain; n = n->GetNextSibling()) {
        auto *source = dynamic_cast<CSrcRec *>(n);
        if (source && !source->GetTemplate())
            plain = source;
    }
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFootnoteFormat(), QStringLiteral("{%SOUR.TITL%}!"));
    CPrefs::GetGenericSourceFormatRecord(0)->SetDefaults(0);
}

// Help > Lindorel Help, Getting Started and Search Help... open their pages in
// the browser; in the Media Window F1 opens its page, in the Records Window
// its own. No page is reported missing.
TEST_F(Journey, HelpMenuAndF1OpenTheShippedPages)
{
    ScopedUrlCatcher files(QStringLiteral("file"));
    Start();
    auto lastPage = [&files] {
        return files.urls.isEmpty() ? QString() : QFileInfo(QUrl(files.urls.last()).toLocalFile()).fileName();
    };
    ASSERT_TRUE(Run(CommandId::HelpFinder));
    EXPECT_EQ(lastPage(), QStringLiteral("welcometolindorel.html"));
    ASSERT_TRUE(Run(CommandId::HelpGettingStarted));
    EXPECT_EQ(lastPage(), QStringLiteral("gettingstarted.html"));
    ASSERT_TRUE(Run(CommandId::HelpSearch));
    EXPECT_EQ(lastPage(), QStringLiteral("search.html"));
    ASSERT_TRUE(Run(kCmdMediaWindow));
    ASSERT_TRUE(Run(CommandId::Help));   // F1
    EXPECT_EQ(lastPage(), QStringLiteral("mediawindow.html"));
    ASSERT_TRUE(Run(kCmdRecordsWindow));
    ASSERT_TRUE(Run(CommandId::Help));
    EXPECT_EQ(lastPage(), QStringLiteral("recordswindow.html"));
    for (const QString &text : Script().Texts())
        EXPECT_FALSE(text.contains(QStringLiteral("help page"))) << text.toStdString();
}

// Charts > Ancestors and Descendants, then File > Print Preview: the pages
// show over the main window without its navigation bar and window menu;
// Next Page pages on, Close brings both back. File > Backup/Restore > Backup
// Options is offered.
TEST_F(Journey, DiagramPrintPreview_PagesAndBack)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ChartAncestorsAndDescendants));
    auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(diagram, nullptr);
    const bool navigation = m_frame->GetNavigationBar()->isVisible();
    ASSERT_TRUE(Run(CommandId::FilePrintPreview));
    CQkPreviewFrame *preview = m_frame->PreviewFrame();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(m_frame->GetNavigationBar()->isVisible());
    EXPECT_EQ(preview->PageCount(), diagram->GetPrintPageCount());
    if (preview->PageCount() > 1) {
        QTest::mouseClick(preview->Button(QStringLiteral("Next")), Qt::LeftButton);
        EXPECT_EQ(preview->CurrentPage(), 2);
    }
    QTest::mouseClick(preview->Button(QStringLiteral("Close")), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(m_frame->IsInPrintPreview());
    EXPECT_EQ(m_frame->GetNavigationBar()->isVisible(), navigation);
    EXPECT_EQ(m_frame->GetMenuKind(), SubViewKind::Diagram);
    EXPECT_TRUE(Enabled(CommandId::BackupOptions));
}

// Diagram > Avoid Page Boundaries on a diagram: checked while on, and the
// boxes move off the page edges; off again, the diagram is as before.
TEST_F(Journey, DiagramAvoidPageBoundaries_OnAndOff)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ChartAncestorsAndDescendants));
    auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(Run(CommandId::DiagramAvoidPageBoundaries));
    EXPECT_TRUE(diagram->View()->AvoidsPageBoundaries());
    m_frame->Commands()->Update(CommandId::DiagramAvoidPageBoundaries);
    EXPECT_TRUE(m_frame->Commands()->Action(CommandId::DiagramAvoidPageBoundaries)->isChecked());
    ASSERT_TRUE(Run(CommandId::DiagramAvoidPageBoundaries));
    EXPECT_FALSE(diagram->View()->AvoidsPageBoundaries());
}

// Charts > All Relatives on a big diagram: the window paints it in slices
// until it is whole; Ctrl+K while a pass is under way ends the pass and
// still zooms out.
TEST_F(Journey, DiagramPaintsInSlicesAndZoomKeysEndThePass)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ChartAllRelatives));
    auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(diagram, nullptr);
    CRelTreeView *view = diagram->View();
    view->SetScreenSliceMinimum(1);
    view->SetScreenSliceBudget(10000, 2);
    view->viewport()->grab();
    EXPECT_TRUE(view->ScreenPassPending());
    QTRY_VERIFY(!view->ScreenPassPending());
    EXPECT_GT(view->ScreenPassSlices(), 1);
    EXPECT_FALSE(view->ScreenPassAbandoned());

    const int zoom = view->Zoom();
    view->viewport()->grab();
    ASSERT_TRUE(view->ScreenPassPending());
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    EXPECT_NE(view->Zoom(), zoom);
    view->SetScreenSliceBudget(0);
    EXPECT_FALSE(view->ScreenPassPending());
}

// The pictures a user sees: the Tools menu opened from the menu bar shows
// the How Related picture, and the Note Window opened from a note field
// carries the Note Window command's picture as its icon.
TEST_F(Journey, MenuPicturesAndTheNoteWindowIcon)
{
    Start();
    CMainFrame *frame = m_app->GetMainFrame();
    QMenu *tools = nullptr;
    for (QAction *top : frame->menuBar()->actions())
        if (top->menu() && top->text().remove(QLatin1Char('&')) == QStringLiteral("Tools"))
            tools = top->menu();
    ASSERT_TRUE(tools);
    tools->popup(frame->mapToGlobal(QPoint(20, 20)));
    SpinIdle(2);
    QAction *howRelated = nullptr;
    for (QAction *action : tools->actions())
        if (action->objectName() == QString::number(CommandId::ToolsHowRelated))
            howRelated = action;
    ASSERT_TRUE(howRelated);
    EXPECT_FALSE(howRelated->icon().isNull());
    tools->hide();
    SpinIdle(2);

    NewNoteBox added;
    ASSERT_NO_FATAL_FAILURE(AddNoteInPropertyBox(added));
    ASSERT_TRUE(added.field->Button());
    QTest::mouseClick(added.field->Button(), Qt::LeftButton);
    SpinIdle(5);
    CQkRichEditDlg *window = m_app->GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible());
    const QIcon expected = m_app->GetCommandIcon(CommandId::NoteWindow);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(window->windowIcon().pixmap(QSize(16, 16)).toImage(), expected.pixmap(QSize(16, 16)).toImage());
    window->OnCloseButton();
    Settle();
}

// Tools > How Related, "Select...": the multi-record selector opens for two
// individuals; two records chosen there become the first and second persons.
TEST_F(Journey, HowRelatedSelectsBothPersonsInTheSelector)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
    Settle();
    CHowRelatedDlg *related = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<CHowRelatedDlg *>(w); d && d->isVisible())
            related = d;
    ASSERT_NE(related, nullptr);
    CDataNode *first = CDataNode::GetRecordRoot(0)->GetFirstChild();
    ASSERT_NE(first, nullptr);
    CDataNode *second = first->GetNextSibling();
    ASSERT_NE(second, nullptr);
    QString caption;
    SetRecordDialogHook([&](QDialog *d) {
        auto *selector = qobject_cast<CSelectorDlg *>(d);
        if (!selector)
            return int(QDialog::Rejected);
        caption = selector->windowTitle();
        selector->RemoveAll();
        // The same person twice is one row; the selector wants exactly two.
        selector->AddRecords({second, second});
        CUtMessageScript refused({kIdOk});
        selector->accept();
        EXPECT_EQ(refused.Count(), 1);
        selector->AddRecords({first});
        selector->accept();
        return selector->result();
    });
    auto *select = related->findChild<QPushButton *>(QStringLiteral("1390"));
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->isEnabled());
    QTest::mouseClick(select, Qt::LeftButton);
    SetRecordDialogHook({});
    EXPECT_EQ(caption, QStringLiteral("Select Two Individual Records"));
    const std::set<CDataNode *> chosen = {related->FirstPerson(), related->SecondPerson()};
    EXPECT_EQ(chosen, (std::set<CDataNode *>{first, second}));
    related->close();
    Settle();
}

// Tools > How Related, "Select...", then in the selector "Add Relatives..." >
// "Spouses...": a married person and the spouse become the two persons; the
// selector also offers the named lists as a source.
TEST_F(Journey, HowRelatedSelectorAddsASpouseAsRelative)
{
    Start();
    CIndRec *subject = nullptr, *spouse = nullptr;
    for (CDataNode *f = CDataNode::GetRecordRoot(1)->GetFirstChild(); f && !subject; f = f->GetNextSibling()) {
        auto *family = dynamic_cast<CFamRec *>(f);
        CIndRec *a = family ? family->GetPartner1() : nullptr;
        CIndRec *b = family ? family->GetPartner2() : nullptr;
        if (a && b && !a->GetNextSpouseFamily(a->GetNextSpouseFamily())) {
            subject = a;
            spouse = b;
        }
    }
    ASSERT_NE(subject, nullptr);
    ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
    Settle();
    CHowRelatedDlg *related = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<CHowRelatedDlg *>(w); d && d->isVisible())
            related = d;
    ASSERT_NE(related, nullptr);
    bool listsPage = false;
    QStringList question;
    SetRecordDialogHook([&](QDialog *d) {
        auto *selector = qobject_cast<CSelectorDlg *>(d);
        if (!selector)
            return int(QDialog::Rejected);
        listsPage = selector->NamedListsPage() >= 0;
        selector->RemoveAll();
        CTagGrid *people = selector->AvailableGrid();
        people->Box()->DeselectAll(nullptr, true, false);
        CTreeBoxItem *row = people->FindRecordRow(subject);
        if (!row)
            return int(QDialog::Rejected);
        people->Box()->SelectItem(row, true, true);
        people->Box()->SetCaretItem(row, true);
        selector->UpdateButtons();
        SetRecordMenuHook([](QMenu *) { return int(CSelectorDlg::kSpouses); });
        CUtMessageScript asked({kIdOk});
        QTest::mouseClick(selector->RelativesButton(), Qt::LeftButton);
        SetRecordMenuHook({});
        question = asked.Texts();
        selector->accept();
        return selector->result();
    });
    auto *select = related->findChild<QPushButton *>(QStringLiteral("1390"));
    ASSERT_NE(select, nullptr);
    QTest::mouseClick(select, Qt::LeftButton);
    SetRecordDialogHook({});
    EXPECT_TRUE(listsPage);
    ASSERT_EQ(question.size(), 1);
    EXPECT_TRUE(question[0].endsWith(QStringLiteral(" spouses?")));
    const std::set<CDataNode *> chosen = {related->FirstPerson(), related->SecondPerson()};
    EXPECT_EQ(chosen, (std::set<CDataNode *>{subject, spouse}));
    related->close();
    Settle();
}

// Media Window > Enable Link Tool: the link tool's individuals list carries
// the close relatives of the selected person in a pane below its rows.
TEST_F(Journey, MediaLinkToolShowsCloseRelativesBelowTheIndividuals)
{
    Start();
    ASSERT_TRUE(Run(kCmdMediaWindow));
    auto *sub = dynamic_cast<CSubViewMedia *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    const bool wasEnabled = Prefs::enableMediaLinkTool;
    if (!wasEnabled)
        sub->Window()->OnCommand(MediaCmd::EnableLinkTool);
    CMeLinkToolDlg *tool = sub->Window()->ListPane()->LinkTool();
    ASSERT_NE(tool, nullptr);
    tool->UpdateAvailability();
    tool->ShowSelector(0);
    SpinIdle(3);
    CTagGrid *people = tool->GetActiveList();
    ASSERT_NE(people, nullptr);
    ASSERT_NE(people->ClosePane(), nullptr);
    EXPECT_EQ(tool->CloseRelatives(), people->ClosePane());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(people->SelectObjectRow(root));
    EXPECT_EQ(people->ClosePane()->Current(), root);
    EXPECT_FALSE(people->ClosePane()->RowTexts().isEmpty());
    // The pane lies below the rows.
    const int rowsBottom = people->Box()->mapTo(people, QPoint(0, people->Box()->height())).y();
    EXPECT_LE(rowsBottom, people->ClosePane()->geometry().top());
    if (!wasEnabled)
        sub->Window()->OnCommand(MediaCmd::EnableLinkTool);
    Settle();
}

// Tools > How Related, "View Report...": the How Related report of the two
// persons opens in a Report Window; Reports > Miscellaneous lists it too.
// Tools > How Related, "Display Graphically..." on a person and the father:
// the display options (Default Layout), then a new diagram in which the
// boxes of the way carry one route.
TEST_F(Journey, HowRelatedDisplaysThePathInADiagram)
{
    Start();
    CIndRec *child = nullptr;
    CIndRec *father = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !father; n = n->GetNextSibling()) {
        auto *person = dynamic_cast<CIndRec *>(n);
        if (!person || person->GetParentFamilies().size() != 1)
            continue;
        if (CIndRec *p = person->GetNextParentFamily()->GetPartner1()) {
            child = person;
            father = p;
        }
    }
    ASSERT_TRUE(child && father) << "the sample has a person with a father";
    ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
    Settle();
    CHowRelatedDlg *related = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<CHowRelatedDlg *>(w); d && d->isVisible())
            related = d;
    ASSERT_NE(related, nullptr);
    related->SetPersons(child, father);
    related->pathChooser = [](int) { return 0; };
    auto *graph = related->findChild<QPushButton *>(QStringLiteral("1702"));
    ASSERT_TRUE(graph && graph->isEnabled());
    bool asked = false;
    QTimer::singleShot(0, [&asked] {
        auto *options = qobject_cast<CHowRelatedHelperDlg *>(QApplication::activeModalWidget());
        if (!options)
            return;
        asked = true;
        options->accept();   // Default Layout
    });
    QTest::mouseClick(graph, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(asked);
    related->close();
    Settle();
    auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_TRUE(diagram);
    CRelTreeView *view = diagram->View();
    ASSERT_EQ(view->Routes().size(), 1u);
    const int route = view->Routes().front().id;
    for (CIndRec *person : {child, father}) {
        const CRtNode *box = view->MainTree()->FindBox(person);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->HasRoute(route));
    }
}

// The same path shown with "Hide Spouses && Siblings": the new diagram keeps
// the boxes on the path and shows fewer boxes than the default layout.
TEST_F(Journey, HowRelatedHidesTheBoxesOffThePath)
{
    Start();
    CIndRec *child = nullptr;
    CIndRec *father = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !father; n = n->GetNextSibling()) {
        auto *person = dynamic_cast<CIndRec *>(n);
        if (!person || person->GetParentFamilies().size() != 1)
            continue;
        if (CIndRec *p = person->GetNextParentFamily()->GetPartner1()) {
            child = person;
            father = p;
        }
    }
    ASSERT_TRUE(child && father) << "the sample has a person with a father";
    std::vector<int> shownBoxes;
    for (const char *choice : {"", "Hide Spouses && Siblings"}) {
        SCOPED_TRACE(choice);
        ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
        Settle();
        CHowRelatedDlg *related = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<CHowRelatedDlg *>(w); d && d->isVisible())
                related = d;
        ASSERT_NE(related, nullptr);
        related->SetPersons(child, father);
        related->pathChooser = [](int) { return 0; };
        auto *graph = related->findChild<QPushButton *>(QStringLiteral("1702"));
        ASSERT_TRUE(graph && graph->isEnabled());
        const QString option = QString::fromLatin1(choice);
        QTimer::singleShot(0, [option] {
            auto *options = qobject_cast<CHowRelatedHelperDlg *>(QApplication::activeModalWidget());
            if (!options)
                return;
            if (!option.isEmpty())
                if (auto *radio = options->findChild<QRadioButton *>(option))
                    radio->setChecked(true);
            options->accept();
        });
        QTest::mouseClick(graph, Qt::LeftButton);
        Settle();
        related->close();
        Settle();
        auto *diagram = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_TRUE(diagram);
        CRelTreeView *view = diagram->View();
        ASSERT_FALSE(view->Routes().empty());
        const int route = view->Routes().front().id;
        for (CIndRec *person : {child, father}) {
            const CRtNode *box = view->MainTree()->FindBox(person);
            ASSERT_TRUE(box && box->visible);
            EXPECT_TRUE(box->HasRoute(route));
        }
        shownBoxes.push_back(int(view->MainTree()->VisibleBoxes().size()));
    }
    ASSERT_EQ(shownBoxes.size(), 2u);
    EXPECT_LT(shownBoxes[1], shownBoxes[0]) << "boxes off the path are hidden";
}

// Diagram > Family Connection Mapper... on an ancestors chart: the window
// opens with one route, the root box put on it by its check, and the same
// command closes it.
TEST_F(Journey, ConnectionMapperPutsTheSelectedBoxOnARoute)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ChartAncestors));
    Settle();
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_TRUE(sub);
    CRelTreeView *view = sub->View();
    CRtNode *root = view->CurrentBox() ? view->CurrentBox() : view->GetRootBox();
    ASSERT_TRUE(root);
    view->SelectBox(root, false);
    ASSERT_TRUE(Run(CommandId::DiagramConnectionMapper));
    Settle();
    CFamConnMapDlg *mapper = CFamConnMapDlg::Instance();
    ASSERT_TRUE(mapper && mapper->isVisible());
    ASSERT_EQ(mapper->RouteList()->count(), 1);
    const int id = int(mapper->RouteList()->GetItemData(0));
    mapper->RouteList()->SetCheck(0, 1);
    mapper->OnCheckChanged(0);
    EXPECT_TRUE(root->HasRoute(id));
    ASSERT_TRUE(Run(CommandId::DiagramConnectionMapper));
    Settle();
    EXPECT_EQ(CFamConnMapDlg::Instance(), nullptr);
}

TEST_F(Journey, HowRelatedViewsItsReport)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ToolsHowRelated));
    Settle();
    CHowRelatedDlg *related = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<CHowRelatedDlg *>(w); d && d->isVisible())
            related = d;
    ASSERT_NE(related, nullptr);
    auto *first = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->GetFirstChild());
    ASSERT_NE(first, nullptr);
    auto *second = dynamic_cast<CIndRec *>(first->GetNextSibling());
    ASSERT_NE(second, nullptr);
    related->SetPersons(first, second);
    auto *view = related->findChild<QPushButton *>(QStringLiteral("1717"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isEnabled());
    QTest::mouseClick(view, Qt::LeftButton);
    Settle();
    // The report window took the window's request.
    CHowRelatedRequest left;
    ASSERT_FALSE(TakePendingHowRelatedRequest(&left));
    related->close();
    Settle();
    CQkView *reportView = m_app->GetNextViewOfKind(nullptr, SubViewKind::Report);
    ASSERT_TRUE(reportView);
    auto *sub = dynamic_cast<CReportSubView *>(reportView->GetSubView());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->LastError().isEmpty()) << sub->LastError().toStdString();
    auto *report = dynamic_cast<CNewReportHowRelated *>(sub->Window()->Report());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->FirstPerson(), first);
    EXPECT_EQ(report->SecondPerson(), second);
    EXPECT_GT(report->PageCount(), 0);

    QMenu menu;
    m_frame->BuildDynamicMenu(&menu, CommandId::ReportsMiscellaneousFirst);
    int id = CommandId::ReportsMiscellaneousFirst;
    QAction *howRelated = nullptr;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (action->text().remove(u'&') == QStringLiteral("How Related"))
            howRelated = action;
        else if (!howRelated)
            ++id;
    }
    ASSERT_TRUE(howRelated);
    // From the menu the two persons are asked for with the selector.
    QString caption;
    std::vector<CDataNode *> picked;
    SetReportDialogHook([&](QDialog *dialog) {
        auto *selector = dynamic_cast<CSelectorDlg *>(dialog);
        if (!selector)
            return int(QDialog::Rejected);
        caption = selector->windowTitle();
        selector->RemoveAll();
        selector->AddRecords({second, first});
        picked = selector->Rows();
        return int(QDialog::Accepted);
    });
    const bool chosen = Choose(id);
    SetReportDialogHook({});
    ASSERT_TRUE(chosen);
    Settle();
    EXPECT_EQ(caption, QStringLiteral("Select Two Individual Records"));
    sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_TRUE(sub);
    report = dynamic_cast<CNewReportHowRelated *>(sub->Window()->Report());
    ASSERT_TRUE(report);
    // The two in the selector's order.
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(report->FirstPerson(), picked[0]);
    EXPECT_EQ(report->SecondPerson(), picked[1]);
    EXPECT_GT(report->PageCount(), 0);
}

// Reports ask for their subjects: the Individual Summary Report's dialog
// starts on the current person and reports on another one chosen there;
// Cancel opens nothing; the Family Group Sheet offers the current person's
// families; the List Report asks for the list; the Source Summary's dialog
// switched to several sources takes them from the selector.
TEST_F(Journey, ReportsAskForTheirSubjects)
{
    Start();
    ASSERT_TRUE(Run(kCmdGoToRoot));
    Settle();
    auto *current = dynamic_cast<CIndRec *>(m_app->GetCurrentRecord());
    ASSERT_NE(current, nullptr);
    CFamRec *family = current->GetNextSpouseFamily();
    ASSERT_NE(family, nullptr);
    CIndRec *spouse = current->GetSpouseInFamily(family);
    ASSERT_NE(spouse, nullptr);
    auto reportShown = [this]() -> CNewReport * {
        auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
        return sub ? sub->Window()->Report() : nullptr;
    };
    auto menuId = [this](int first, const QString &text) { return DynamicMenuId(m_frame, first, text); };

    // Individual Summary Report: the current person chosen; the spouse instead.
    QString title;
    CDataNode *offered = nullptr;
    SetReportDialogHook([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        subject->show();
        title = subject->windowTitle();
        offered = subject->RecordCombo()->GetSelectedRecord();
        subject->RecordCombo()->AddRecord(spouse, false, true);
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    bool ran = Choose(CommandId::ReportIndividualSummary);
    SetReportDialogHook({});
    ASSERT_TRUE(ran);
    Settle();
    EXPECT_EQ(title, QStringLiteral("Select Subject for Individual Summary Report"));
    EXPECT_EQ(offered, current);
    CNewReport *report = reportShown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetSubjectIds(), QList<int>{spouse->GetRecordId()});
    EXPECT_GT(report->PageCount(), 0);

    // Cancel: no new window.
    const int windows = [this] {
        int n = 0;
        for (CQkView *v = m_app->GetNextViewOfKind(nullptr, SubViewKind::Report); v;
             v = m_app->GetNextViewOfKind(v, SubViewKind::Report))
            ++n;
        return n;
    }();
    SetReportDialogHook([](QDialog *) { return int(QDialog::Rejected); });
    ran = Choose(CommandId::ReportIndividualSummary);
    SetReportDialogHook({});
    ASSERT_TRUE(ran);
    Settle();
    int after = 0;
    for (CQkView *v = m_app->GetNextViewOfKind(nullptr, SubViewKind::Report); v;
         v = m_app->GetNextViewOfKind(v, SubViewKind::Report))
        ++after;
    EXPECT_EQ(after, windows);

    // Family Group Sheet: several families, the current person's listed.
    ASSERT_TRUE(Run(kCmdGoToRoot));
    Settle();
    QList<CRecordNode *> listed;
    bool multiple = false;
    SetReportDialogHook([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        multiple = subject->IsMultiple();
        listed = subject->ListedRecords();
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    ran = Choose(CommandId::ReportFamilyGroupSheet);
    SetReportDialogHook({});
    ASSERT_TRUE(ran);
    Settle();
    EXPECT_TRUE(multiple);
    QList<CRecordNode *> families;
    for (CFamRec *f = current->GetNextSpouseFamily(); f; f = current->GetNextSpouseFamily(f))
        families.append(f);
    EXPECT_EQ(listed, families);
    report = reportShown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->EntryCount() > 0 ? report->Entry(0)->record : nullptr, family);

    // Reports > Miscellaneous > List Report: the chooser names the list.
    auto *list = new CNamedList(QStringLiteral("Journey couple"));
    list->AddRecord(current, false, true);
    list->AddRecord(spouse, false, true);
    const int listId = menuId(CommandId::ReportsMiscellaneousFirst, QStringLiteral("List Report"));
    ASSERT_GE(listId, 0);
    SetReportDialogHook([&](QDialog *dialog) {
        auto *chooser = dynamic_cast<CNamedListSelDlg *>(dialog);
        if (!chooser || !chooser->Initialise())
            return int(QDialog::Rejected);
        chooser->name = QStringLiteral("Journey couple");
        return int(QDialog::Accepted);
    });
    ran = Choose(listId);
    SetReportDialogHook({});
    ASSERT_TRUE(ran);
    Settle();
    report = reportShown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetSubjectText(), QStringLiteral("Journey couple"));
    EXPECT_GT(report->PageCount(), 0);
    QString body;
    if (report->EntryCount() > 0 && report->Entry(0)->Sections())
        for (const CRptSection *s = report->Entry(0)->Sections()->FirstChild(); s; s = s->NextSibling())
            body += s->body.text;
    EXPECT_TRUE(body.contains(QStringLiteral("[%1]").arg(current->GetRecordId()))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("[%1]").arg(spouse->GetRecordId()))) << body.toStdString();

    // Reports > Record Detail > Source Summary: sources from the selector.
    CRecordNode *source = dynamic_cast<CRecordNode *>(CDataNode::GetRecordRoot(3)->GetFirstChild());
    ASSERT_NE(source, nullptr);
    const int sourcesId = menuId(CommandId::ReportsRecordDetailFirst, QStringLiteral("Source Summary"));
    ASSERT_GE(sourcesId, 0);
    int kind = -1;
    // The subject dialog's "Select..." runs the selector through the record dialogs' runner.
    SetRecordDialogHook([&](QDialog *dialog) {
        auto *selector = dynamic_cast<CSelectorDlg *>(dialog);
        if (!selector)
            return int(QDialog::Rejected);
        kind = selector->RecordKind();
        selector->AddRecords({source});
        return int(QDialog::Accepted);
    });
    SetReportDialogHook([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        subject->SetMultiple(true);
        subject->SelectRecords();
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    ran = Choose(sourcesId);
    SetReportDialogHook({});
    SetRecordDialogHook({});
    ASSERT_TRUE(ran);
    Settle();
    EXPECT_EQ(kind, 3);
    report = reportShown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetReportName(), QStringLiteral("Source Summary"));
    EXPECT_EQ(report->GetSubjectIds(), QList<int>{source->GetRecordId()});
    EXPECT_GT(report->PageCount(), 0);
}

// Reports: each category submenu lists its shipped reports; Special Data >
// Place List shows pages without asking; Record Detail > Individual Details
// of three people chosen in the selector gives one entry each.
TEST_F(Journey, ReportSubmenusListTheirReports)
{
    Start();
    ASSERT_TRUE(Run(kCmdGoToRoot));
    Settle();
    auto names = [this](int first) {
        QMenu menu;
        m_frame->BuildDynamicMenu(&menu, first);
        QStringList out;
        for (QAction *action : menu.actions())
            if (!action->isSeparator())
                out << action->text().remove(u'&');
        return out;
    };
    EXPECT_EQ(names(CommandId::ReportsOutlineFirst),
              (QStringList{QStringLiteral("Ancestor Outline"), QStringLiteral("Descendant Outline")}));
    EXPECT_EQ(names(CommandId::ReportsMiscellaneousFirst),
              (QStringList{QStringLiteral("How Related"), QStringLiteral("List Report")}));
    const QStringList data = names(CommandId::ReportsSpecialDataFirst);
    for (const char *n : {"Place List", "Occupation List", "Religion List", "Caste List", "Origin List",
                          "Source Type List", "Address List"})
        EXPECT_TRUE(data.contains(QString::fromLatin1(n))) << n;
    const QStringList detail = names(CommandId::ReportsRecordDetailFirst);
    for (const char *n : {"Source Summary", "Individual Details", "Family Details", "Note Details", "Source Details",
                          "Repository Details", "Media Details", "Place Details", "Submitter Details",
                          "Submission Details", "Research Note Details", "Source Template Details"})
        EXPECT_TRUE(detail.contains(QString::fromLatin1(n))) << n;

    auto shown = [this]() -> CNewReport * {
        auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
        return sub ? sub->Window()->Report() : nullptr;
    };
    // Place List: nothing asked.
    bool asked = false;
    SetReportDialogHook([&](QDialog *) {
        asked = true;
        return int(QDialog::Rejected);
    });
    bool ran = Choose(CommandId::ReportsSpecialDataFirst + int(data.indexOf(QStringLiteral("Place List"))));
    SetReportDialogHook({});
    ASSERT_TRUE(ran);
    Settle();
    EXPECT_FALSE(asked);
    CNewReport *report = shown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetReportName(), QStringLiteral("Place List"));
    EXPECT_GT(report->PageCount(), 0);

    // Individual Details of three people from the selector.
    std::vector<CDataNode *> people;
    for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && people.size() < 3; r = r->GetNextSibling())
        people.push_back(r);
    ASSERT_EQ(people.size(), 3u);
    QList<int> chosen;   // the selection starts with the current person
    SetReportDialogHook([&](QDialog *dialog) {
        auto *selector = dynamic_cast<CSelectorDlg *>(dialog);
        if (!selector)
            return int(QDialog::Rejected);
        selector->AddRecords(people);
        for (CDataNode *row : selector->Rows())
            if (auto *record = dynamic_cast<CRecordNode *>(row))
                chosen.append(record->GetRecordId());
        return int(QDialog::Accepted);
    });
    ran = Choose(CommandId::ReportsRecordDetailFirst + int(detail.indexOf(QStringLiteral("Individual Details"))));
    SetReportDialogHook({});
    ASSERT_TRUE(ran);
    Settle();
    report = shown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetReportName(), QStringLiteral("Individual Details"));
    for (CDataNode *p : people)
        EXPECT_TRUE(chosen.contains(static_cast<CRecordNode *>(p)->GetRecordId()));
    QList<int> reported = report->GetSubjectIds();
    std::sort(reported.begin(), reported.end());
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(reported, chosen);
    EXPECT_GE(report->EntryCount(), 3);
    EXPECT_GT(report->PageCount(), 0);
}

// Tools > Fact Types... > Fact Sets...: the fact-sets dialog opens over the
// Fact Types dialog and lists the Standard set as a system set.
TEST_F(Journey, FactTypesOpensTheFactSetsDialog)
{
    Start();
    QStringList rows;
    bool resetAllowed = false;
    SetRecordDialogHook([&](QDialog *dialog) {
        if (auto *sets = qobject_cast<CGroupsDlg *>(dialog)) {
            sets->Initialise();
            rows = sets->RowTexts();
            sets->SelectRow(int(rows.indexOf(QStringLiteral("Standard\tSystem"))));
            resetAllowed = sets->findChild<QPushButton *>(QString::number(CGroupsDlg::kResetId))->isEnabled();
        }
        return int(QDialog::Rejected);
    });
    {
        CUtDialogScript script({QStringLiteral("1707")});
        ASSERT_TRUE(Run(CommandId::ToolsFactTypes));
    }
    SetRecordDialogHook({});
    EXPECT_TRUE(rows.contains(QStringLiteral("Standard\tSystem"))) << rows.join(u',').toStdString();
    EXPECT_TRUE(resetAllowed);
}

// Add > Research Note > Research Log: the installed template opens in the
// Note Window with the caret after "Title: "; Add Hashtag > Add #check puts
// the coloured tag in the text; Tools > Manage Autotext... and File >
// Import/Export > Export > Autotext... open the manager on the standard
// library.
TEST_F(Journey, ResearchTemplateHashtagAndAutotextManager)
{
    Start();
    QMenu *research = m_frame->FindMenuPath(QStringLiteral("Add|Research Note"));
    ASSERT_NE(research, nullptr);
    m_frame->BuildDynamicMenu(research, CommandId::ResearchNotesFirst);
    int logCommand = 0;
    for (QAction *a : research->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Research Log"))
            logCommand = a->data().toInt();
    ASSERT_NE(logCommand, 0);
    ASSERT_TRUE(m_frame->RunDynamicCommand(logCommand));
    SpinIdle(10);
    CQkRichEditDlg *window = m_app->GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible());
    CQkRichEditCtrl *rich = window->RichEdit();
    EXPECT_TRUE(rich->toPlainText().startsWith(QStringLiteral("Title: \nType: Research Log")))
        << rich->toPlainText().left(60).toStdString();
    EXPECT_EQ(rich->textCursor().position(), 7) << "after \"Title: \"";

    SetRichEditMenuHook([](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Add #check"))
                return a->data().toInt();
        return 0;
    });
    ASSERT_TRUE(window->OnCmdMsg(CQkRichEditDlg::kBarAddHashtag));
    SetRichEditMenuHook({});
    EXPECT_TRUE(rich->toPlainText().startsWith(QStringLiteral("Title: [[#check ]]"))) << rich->toPlainText().left(40).toStdString();
    window->OnApply();
    window->OnCloseButton();
    Settle();

    for (int command : {int(CommandId::ToolsManageAutotext), int(CommandId::ExportAutotext)}) {
        QStringList rows;
        int logKind = 0;
        SetRichEditDialogHook([&](QDialog *dialog) {
            if (auto *manager = qobject_cast<CAutotextMgrDlg *>(dialog)) {
                manager->InitDialog();
                rows = manager->RowPaths();
                if (CTreeBoxItem *log = manager->FindRow(QStringLiteral("Research/Research Log")))
                    logKind = int(log->key);
            }
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(Run(command)) << command;
        SetRichEditDialogHook({});
        EXPECT_TRUE(rows.contains(QStringLiteral("Text from Source/Census Entry"))) << rows.join(u',').toStdString();
        EXPECT_EQ(logKind, int(CAutotextMgrDlg::kStandardFile)) << command;
    }
}
