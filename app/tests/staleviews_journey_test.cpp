// Journeys through the running program on the Smith project (John, his wife
// Mary and their daughter Alice; John is the file's root person) in which a
// window must follow a change made elsewhere: the Records Window's list and
// its "Relationship to Root" column after Edit > Delete and Edit > Undo; the
// Property Box's spouse tab caption and Facts tab after edits on the Main
// tab; the Property Box's width while the Automatic Source Citations pane
// comes and goes; the warning for a marriage dated after a partner's death;
// what a new project made from a file says of the file's load report.

#include "appfixture.h"
#include "app/tests/gridjourney.h"

#include "app/apptexts.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "core/ui/messageservice.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectdlgs.h"
#include "propbox/datactl.h"
#include "propbox/datactldate.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/spousetab.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/taggrid.h"
#include "ui/cloudiconwnd.h"
#include "ui/columnheader.h"
#include "ui/commands/commandids.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QLineEdit>
#include <QApplication>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

namespace {

QByteArray StaleViewsRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().replace("\r\n", "\n") : QByteArray();
}

} // namespace

class StaleViewsJourney : public AppTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartAppOnSmith());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        SpinIdle();
    }

    bool Run(int id) { return RunEnabledCommand(m_frame, id); }

    static CRecordNode *Person(int id) { return static_cast<CRecordNode *>(FindRecordById(0, id)); }
    // The people listed (shown rows, in order) with their cell in the column.
    static QStringList ListedWith(CTagGrid *grid, int column) { return GridListed(grid, column, QStringLiteral("I")); }

    // Lists > Records Window, its individuals' tab.
    CTagGrid *OpenIndividualsGrid()
    {
        return Run(CommandId::ViewRecordsWindow) ? IndividualsGridOf(m_app.get()) : nullptr;
    }

    // Lists > Records Window, the person selected on the individuals' tab,
    // View > Properties: the Property Box on the person.
    CPropertyDlg *ShowInPropertyBox(CRecordNode *person)
    {
        CTagGrid *grid = OpenIndividualsGrid();
        if (!grid || !grid->SelectObjectRow(person))
            return nullptr;
        SpinIdle(10);
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box))
            Run(CommandId::ViewProperties);
        box = FindPropertyBox(m_app.get());
        return box && box->GetRecord() == person ? box : nullptr;
    }

    // The Main tab of the box, selected.
    static CQkPropPageIndMain *MainTab(CPropertyDlg *box)
    {
        const int tab = box->FindTabByPageKind(kPropPageIndMain);
        if (tab < 0)
            return nullptr;
        box->SelectTab(tab);
        return qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    }

    // The field of the data reference on the Main tab: the person's own
    // (outside the spouse area) or the spouse area's.
    static CDataCtl *MainField(CQkPropPageIndMain *page, const QString &ref, bool spouseArea)
    {
        for (CDataCtl *ctl : page->findChildren<CDataCtl *>(ref)) {
            bool inSpouse = false;
            for (QObject *o = ctl->parent(); o && o != page; o = o->parent())
                inSpouse = inSpouse || qobject_cast<CQkSpouseTab *>(o);
            if (inSpouse == spouseArea && ctl->GetEditWnd())
                return ctl;
        }
        return nullptr;
    }

    // Types the text into the field's edit and leaves it with Tab (or
    // applies it with the key given).
    static void TypeInto(CPropertyDlg *box, CDataCtl *field, const QString &text, Qt::Key key = Qt::Key_Tab)
    {
        QApplication::setActiveWindow(box->window());
        field->GetEditWnd()->setFocus();
        field->SelectAll();
        QTest::keyClicks(field->GetEditWnd(), text);
        QTest::keyClick(field->GetEditWnd(), key);
        SpinIdle(10);
    }

    CMainFrame *m_frame = nullptr;
};

// Records Window, Alice selected, Del (Yes to the question): the
// list holds John and Mary, and Mary is still John's wife in "Relationship to
// Root". Edit > Undo: Alice is listed again, found by the filter bar, and
// the column names her John's daughter; the file saved holds her.
TEST_F(StaleViewsJourney, RecordsWindow_DeleteThenUndo_ListAndRelationshipFollow)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_NE(grid, nullptr);
    const int relation = GridColumnHeaded(grid, QStringLiteral("Relationship to Root"));
    ASSERT_GT(relation, 0);
    CRecordNode *alice = Person(3);
    ASSERT_NE(alice, nullptr);
    const QStringList before = ListedWith(grid, relation);
    ASSERT_EQ(before.size(), 3) << before.join(u'|').toStdString();
    ASSERT_TRUE(before.contains(QStringLiteral("I2:wife"))) << before.join(u'|').toStdString();
    ASSERT_TRUE(before.contains(QStringLiteral("I3:daughter"))) << before.join(u'|').toStdString();

    ASSERT_TRUE(grid->SelectObjectRow(alice));
    Settle();
    // Del in the list, Yes to "Careful!  Are you sure ...".
    Script().Push(kIdYes);
    QApplication::setActiveWindow(m_frame);
    grid->Box()->setFocus();
    QTest::keyClick(grid->Box(), Qt::Key_Delete);
    Settle();
    ASSERT_TRUE(alice->IsDeleted() || !alice->GetParent());
    const QStringList deleted = ListedWith(grid, relation);
    EXPECT_EQ(deleted.size(), 2) << deleted.join(u'|').toStdString();
    EXPECT_TRUE(deleted.contains(QStringLiteral("I2:wife"))) << deleted.join(u'|').toStdString();

    ASSERT_TRUE(Run(CommandId::EditUndoStep));
    alice = Person(3);
    ASSERT_NE(alice, nullptr);
    ASSERT_FALSE(alice->IsDeleted());
    const QStringList undone = ListedWith(grid, relation);
    EXPECT_EQ(undone.size(), 3) << undone.join(u'|').toStdString();
    EXPECT_TRUE(undone.contains(QStringLiteral("I2:wife"))) << undone.join(u'|').toStdString();
    EXPECT_TRUE(undone.contains(QStringLiteral("I3:daughter"))) << undone.join(u'|').toStdString();

    // The filter bar finds her.
    grid->SetFilterBarTexts(QStringLiteral("Smith"), QStringLiteral("Alice"));
    Settle();
    const QStringList filtered = ListedWith(grid, relation);
    EXPECT_EQ(filtered, QStringList{QStringLiteral("I3:daughter")}) << filtered.join(u'|').toStdString();

    ASSERT_TRUE(Run(CommandId::FileSave));
    EXPECT_TRUE(StaleViewsRead(m_app->GetDocPathName()).contains("0 @I3@ INDI\n1 NAME Alice /Smith/\n"));
}

// Records Window, Del on each of the family's people in turn (Yes to the
// question): a family left with nobody in it, or with one partner and
// nothing of its own, goes with the delete that leaves it so, in the same
// undo step. Deleting the child and then the only parent left "0 @F1@ FAM"
// with nothing but its change date, and an only child of a one-parent
// family left a family with just HUSB.
TEST_F(StaleViewsJourney, RecordsWindow_DeletesTakeAlongTheFamilyLeftOfNoUse)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_NE(grid, nullptr);
    const auto deleteRecord = [&](int id) {
        CRecordNode *person = Person(id);
        ASSERT_NE(person, nullptr);
        ASSERT_TRUE(grid->SelectObjectRow(person));
        Settle();
        Script().Push(kIdYes);
        QApplication::setActiveWindow(m_frame);
        grid->Box()->setFocus();
        const int steps = CUndoLog::GetStepCount();
        QTest::keyClick(grid->Box(), Qt::Key_Delete);
        Settle();
        ASSERT_TRUE(person->IsDeleted() || !person->GetParent());
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1) << "one step for the record and its family";
    };
    // The saved records (the header's date and time change with each save).
    const auto saved = [&] {
        EXPECT_TRUE(Run(CommandId::FileSave));
        const QByteArray file = StaleViewsRead(m_app->GetDocPathName());
        return file.mid(file.indexOf("\n0 @") + 1);
    };
    const QByteArray before = saved();
    ASSERT_TRUE(before.contains("0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n")) << before.toStdString();

    // The daughter, then her mother: the marriage keeps the family for John.
    deleteRecord(3);
    deleteRecord(2);
    QByteArray now = saved();
    EXPECT_TRUE(now.contains("0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n")) << now.toStdString();
    // John too: nobody is left, and the family goes with him.
    deleteRecord(1);
    now = saved();
    EXPECT_FALSE(now.contains(" FAM\n")) << now.toStdString();

    // Undone step by step: the family comes back with the first undo.
    ASSERT_TRUE(Run(CommandId::EditUndoStep));
    now = saved();
    EXPECT_TRUE(now.contains("0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n")) << now.toStdString();
    ASSERT_TRUE(Run(CommandId::EditUndoStep));
    ASSERT_TRUE(Run(CommandId::EditUndoStep));
    EXPECT_EQ(saved(), before);

    // Without the marriage, the one-parent family of an only child goes
    // with the child.
    CDataNode *family = FindRecordById(1, 1);
    ASSERT_NE(family, nullptr);
    {
        CUndoStep step(489, 2);
        family->DeleteFieldsOfType(TypeId::MARR);
        CDataNode::BroadcastAndCommit();
    }
    deleteRecord(2);
    now = saved();
    EXPECT_TRUE(now.contains("0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n")) << now.toStdString();
    deleteRecord(3);
    now = saved();
    EXPECT_FALSE(now.contains(" FAM\n")) << now.toStdString();
    EXPECT_FALSE(now.contains("1 FAMS")) << now.toStdString();
}

// The Property Box on John, Main tab: Add Spouse/Partner > Create New gives a
// tab captioned "[unnamed person]"; the name typed in the spouse area's name
// field becomes the tab's caption at once.
TEST_F(StaleViewsJourney, SpouseTab_NameTypedInTheSpouseArea_BecomesTheCaption)
{
    Start();
    CPropertyDlg *box = ShowInPropertyBox(Person(1));
    ASSERT_NE(box, nullptr);
    CQkPropPageIndMain *page = MainTab(box);
    ASSERT_NE(page, nullptr);
    CQkSpouseTab *spouses = page->SpouseTab();
    ASSERT_NE(spouses, nullptr);
    const int tabs = spouses->TabCount();
    spouses->SelectTab(tabs - 1);
    TestModal().OnMenuId([](QMenu *) -> int { return CQkSpouseTab::ItemCreateNew; });
    QTest::mouseClick(spouses->findChild<QLabel *>(QStringLiteral("addSpouseLink")), Qt::LeftButton);
    TestModal().OnMenuId(nullptr);
    Settle();
    ASSERT_EQ(spouses->TabCount(), tabs + 1);
    const int tab = spouses->CurrentTab();
    CIndRec *spouse = spouses->GetSelectedSpouse();
    ASSERT_NE(spouse, nullptr);
    EXPECT_EQ(spouses->TabText(tab), QStringLiteral("[unnamed person]"));

    CDataCtl *name = MainField(page, QStringLiteral("INDI.NAME"), true);
    ASSERT_NE(name, nullptr);
    TypeInto(box, name, QStringLiteral("Ellen /Brook/"));
    EXPECT_FALSE(spouse->CopyName(100).contains(QStringLiteral("unnamed"))) << spouse->CopyName(100).toStdString();
    EXPECT_EQ(spouses->TabText(tab), spouse->CopyName(100));
    EXPECT_TRUE(spouses->TabText(tab).contains(QStringLiteral("Ellen"))) << spouses->TabText(tab).toStdString();
}

// The Property Box on John: his Facts tab looked at, then a christening date
// typed on the Main tab: back on the Facts tab the christening is listed.
TEST_F(StaleViewsJourney, FactsTab_ChristeningTypedOnTheMainTab_Listed)
{
    Start();
    CRecordNode *john = Person(1);
    CPropertyDlg *box = ShowInPropertyBox(john);
    ASSERT_NE(box, nullptr);
    const int factsTab = box->FindTabByPageKind(kPropPageFacts);
    ASSERT_GE(factsTab, 0);
    box->SelectTab(factsTab);
    auto *facts = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    ASSERT_NE(facts, nullptr);
    const int before = facts->EntryCount();

    CQkPropPageIndMain *page = MainTab(box);
    ASSERT_NE(page, nullptr);
    CDataCtl *date = MainField(page, QStringLiteral("INDI.CHR[preferred].DATE"), false);
    ASSERT_NE(date, nullptr);
    TypeInto(box, date, QStringLiteral("10 Mar 1901"));
    CDataNode *christening = john->FindChild(TypeId::CHR);
    ASSERT_NE(christening, nullptr);

    box->SelectTab(factsTab);
    Settle();
    ASSERT_EQ(box->GetCurrentPage(), facts);
    EXPECT_EQ(facts->EntryCount(), before + 1);
    EXPECT_NE(facts->FindRow(christening), nullptr);
}

// The Property Box docked beside the windows; Tools > Automatic Source
// Citations shows the pane above the windows and the box keeps its width;
// closed again, the box has the width it had.
TEST_F(StaleViewsJourney, AutoCitationPane_ShownAndClosed_PropertyBoxKeepsItsWidth)
{
    Start();
    m_frame->resize(1024, 700);
    Settle();
    CPropertyDlg *box = ShowInPropertyBox(Person(1));
    ASSERT_NE(box, nullptr);
    if (!box->IsDocked())
        box->SetDocked(true);
    Settle();
    auto *dock = m_frame->findChild<QDockWidget *>(QStringLiteral("propertyBoxDock"));
    ASSERT_TRUE(dock && dock->isVisible());
    const int width = dock->width();
    ASSERT_GT(width, 0);
    auto *pane = m_frame->findChild<QWidget *>(QStringLiteral("AutoCitationPane"));
    ASSERT_NE(pane, nullptr);

    ASSERT_TRUE(Run(CommandId::ToolsAutoCitations));
    Settle();
    ASSERT_TRUE(pane->isVisible());
    EXPECT_EQ(dock->width(), width) << "squeezed by the pane";
    EXPECT_LE(pane->width(), m_frame->width());

    ASSERT_TRUE(Run(CommandId::ToolsAutoCitations));
    Settle();
    ASSERT_FALSE(pane->isVisible());
    EXPECT_EQ(dock->width(), width) << "not back to its width";
}

// John was born in 1901; his death typed as 1970, then a marriage date ten
// years later (he would be 79) typed for his family with Mary, left with Tab
// or applied with Enter: the date field warns that the date is later than a
// principal's death, on the Main tab's spouse area and on the Facts tab.
TEST_F(StaleViewsJourney, MarriageAfterTheHusbandsDeath_Warned)
{
    Start();
    CRecordNode *john = Person(1);
    CPropertyDlg *box = ShowInPropertyBox(john);
    ASSERT_NE(box, nullptr);
    CQkPropPageIndMain *page = MainTab(box);
    ASSERT_NE(page, nullptr);
    CDataCtl *death = MainField(page, QStringLiteral("INDI.DEAT[preferred].DATE"), false);
    ASSERT_NE(death, nullptr);
    TypeInto(box, death, QStringLiteral("1970"));
    ASSERT_NE(john->FindChild(TypeId::DEAT), nullptr);
    CDataNode *family = FindRecordById(1, 1);
    ASSERT_NE(family, nullptr);
    const QString expected = QStringLiteral("Date is later than one of the principals' death date.");

    const struct
    {
        bool factsTab;
        Qt::Key key;
        const char *date;
    } ways[] = {
        {false, Qt::Key_Tab, "1980"},
        {false, Qt::Key_Return, "1981"},
        {true, Qt::Key_Tab, "1982"},
        {true, Qt::Key_Return, "1983"},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(std::string(way.factsTab ? "Facts tab, " : "Main tab, ") + way.date);
        CDataCtlDate *date = nullptr;
        if (way.factsTab) {
            const int factsTab = box->FindTabByPageKind(kPropPageFacts);
            ASSERT_GE(factsTab, 0);
            box->SelectTab(factsTab);
            auto *facts = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
            ASSERT_NE(facts, nullptr);
            CDataNode *marr = family->FindChild(TypeId::MARR);
            ASSERT_NE(marr, nullptr);
            ASSERT_NE(facts->FindRow(marr), nullptr);
            facts->SelectFacts({marr});
            date = facts->findChild<CDataCtlDate *>(QStringLiteral("factDetail%1").arg(CQkPropPageFacts::DetDate));
        } else {
            page = MainTab(box);
            ASSERT_NE(page, nullptr);
            date = qobject_cast<CDataCtlDate *>(MainField(page, QStringLiteral("FAM.MARR[preferred].DATE"), true));
        }
        ASSERT_TRUE(date && date->GetEditWnd());
        TypeInto(box, date, QString::fromLatin1(way.date), way.key);
        Settle();
        EXPECT_EQ(date->TipText(), expected);
        CDataNode *marr = family->FindChild(TypeId::MARR);
        ASSERT_NE(marr, nullptr);
        QString stored;
        if (CDataNode *d = marr->FindChild(TypeId::DATE))
            d->GetText(stored);
        EXPECT_EQ(stored, QString::fromLatin1(way.date)) << "the date is kept all the same";
    }
}

// The same warning, then another person shown in the box: the warning
// closes with the record it was about. It stayed on screen over the next person's empty fields.
TEST_F(StaleViewsJourney, DateWarning_ClosesWhenTheRecordChanges)
{
    Start();
    CRecordNode *john = Person(1);
    CPropertyDlg *box = ShowInPropertyBox(john);
    ASSERT_NE(box, nullptr);
    CQkPropPageIndMain *page = MainTab(box);
    ASSERT_NE(page, nullptr);
    CDataCtl *death = MainField(page, QStringLiteral("INDI.DEAT[preferred].DATE"), false);
    ASSERT_NE(death, nullptr);
    TypeInto(box, death, QStringLiteral("1970"));
    QPointer<CDataCtlDate> date = qobject_cast<CDataCtlDate *>(MainField(page, QStringLiteral("FAM.MARR[preferred].DATE"), true));
    ASSERT_TRUE(date && date->GetEditWnd());
    TypeInto(box, date, QStringLiteral("1980"));
    Settle();
    const QString expected = QStringLiteral("Date is later than one of the principals' death date.");
    ASSERT_EQ(date->TipText(), expected);
    ASSERT_EQ(UiTrackingTipText(), expected) << "the warning is not on the screen";

    CRecordNode *other = nullptr;
    for (int id = 2; id < 10 && !other; ++id)
        if (Person(id) && Person(id) != john)
            other = Person(id);
    ASSERT_NE(other, nullptr);
    // The box moves on to the next person (as it follows the Records
    // Window's selection).
    box->ShowRecord(other);
    Settle();
    ASSERT_EQ(box->GetRecord(), other);
    EXPECT_TRUE(UiTrackingTipText().isEmpty()) << "still shown: " << UiTrackingTipText().toStdString();
    EXPECT_FALSE(UiTrackingTipWindow() && UiTrackingTipWindow()->isVisible());
    if (date)
        EXPECT_TRUE(date->TipText().isEmpty());
}

// File > Project Window > New Project from another program's "Mercer.ged"
// (whose custom tag is kept as uncategorised data, which its load report
// notes) into a project of the same name. The project opened afresh reports
// the same note ("issues encountered"); the import's closing message agrees
// with it, and the import's report is in the project's "Log Files".
TEST_F(StaleViewsJourney, NewProjectFromAFileOfItsName_ReportAndClosingMessageAgree)
{
    Script().SetResponder([](const QString &, const QString &, int flags) {
        return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
    });
    ASSERT_TRUE(StartApp());
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame, nullptr);
    const QString file = Home() + QStringLiteral("/files/Mercer.ged");
    AppTestWriteFile(file, "0 HEAD\n1 SOUR OTHERTREE\n2 VERS 4.2\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
                           "1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME John /Mercer/\n1 SEX M\n1 _MILT Navy\n0 TRLR\n");
    CProjectModalDriver user([&](QDialog &dialog) {
        if (auto *window = dynamic_cast<CProjectDlg *>(&dialog)) {
            window->show();
            window->findChild<QPushButton *>(QStringLiteral("1702"))->click();   // New Project
            return window->result();
        }
        if (auto *wizard = dynamic_cast<CNewProjectDlg *>(&dialog)) {
            wizard->show();
            auto *import = static_cast<CProjPageImport *>(wizard->page(CNewProjectDlg::PageImport));
            wizard->findChild<QRadioButton *>(QStringLiteral("2516"))->setChecked(true);   // import a file
            import->PathEdit()->setText(file);
            wizard->next();
            if (auto *loc = dynamic_cast<CProjPageLoc *>(wizard->currentPage()))
                loc->NameEdit()->setText(QStringLiteral("Mercer"));
            wizard->button(QWizard::FinishButton)->click();
            return wizard->result();
        }
        return int(QDialog::Rejected);
    });
    const qsizetype before = Script().Texts().size();
    m_frame->ExecuteCommand(CommandId::FileProjectWindow);
    Settle();
    ASSERT_TRUE(m_app->GetDocPathName().endsWith(QStringLiteral("/Mercer.ged")));
    const QStringList told = Script().Texts().mid(before);
    const QString all = told.join(QStringLiteral(" || "));
    EXPECT_TRUE(told.contains(QString::fromLatin1(AppText::kViewReport))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("No errors were found"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Some issues were logged during the GEDCOM import."))) << all.toStdString();

    QString report;
    QDirIterator it(QFileInfo(m_app->GetDocPathName()).absolutePath() + QStringLiteral("/Log Files"), QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral("Exception report for GEDCOM import on project creation.txt"))) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                report = QString::fromUtf8(f.readAll());
        }
    }
    EXPECT_TRUE(report.contains(QStringLiteral("Tag _MILT under INDI is kept as uncategorised data")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(file)) << "the report of the imported file, not of the project's";
}

// Records Window, the filter bar's first-name field: a name written surname
// first ("/Smith/ John Paul") is found by its given names, as one written
// given names first; "All First Names" decides whether a later given name
// counts. The given names of a surname-first name were read as empty, so the
// filter never found it.
TEST_F(StaleViewsJourney, RecordsWindow_FirstNameFilterFindsSurnameFirstNames)
{
    const QByteArray tree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME /Smith/ John Paul\n1 SEX M\n"
                            "0 @I2@ INDI\n1 NAME Mary /Brown/\n1 SEX F\n"
                            "0 @I3@ INDI\n1 NAME Johnny /Jones/\n1 SEX M\n"
                            "0 @I4@ INDI\n1 NAME /Paul/ Peter\n1 SEX M\n"
                            "0 TRLR\n";
    CUtDialogScript dialogs;
    ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(dialogs, tree, QStringLiteral("surnamefirst.ged"), &m_frame));
    SpinIdle();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_NE(grid, nullptr);
    // The records listed, by id.
    const auto listed = [&] {
        QStringList out;
        for (int i = 0; i < grid->Box()->ShownRowCount(); ++i) {
            CTreeBoxItem *row = grid->Box()->GetItemAtRow(i);
            CDataNode *object = row && row->level == 0 ? grid->RowObject(row) : nullptr;
            if (object && object->IsRecord())
                out << QStringLiteral("I%1").arg(static_cast<CRecordNode *>(object)->GetRecordId());
        }
        out.sort();
        return out.join(u' ');
    };
    struct Case { const char *surname; const char *given; bool allFirst; const char *shown; };
    const Case cases[] = {
        {"", "John", true, "I1 I3"},
        {"Smith", "John", true, "I1"},
        {"", "Paul", true, "I1"},        // the second given name; the surname Paul is no given name
        {"", "Paul", false, ""},
        {"", "Peter", false, "I4"},
    };
    const bool allFirst = Prefs::tgFiltAllFirst;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.surname << "|" << c.given << "|" << c.allFirst);
        Prefs::tgFiltAllFirst = c.allFirst;
        grid->SetFilterBarTexts(QString(), QString());
        Settle();
        grid->SetFilterBarTexts(QString::fromLatin1(c.surname), QString::fromLatin1(c.given));
        Settle();
        EXPECT_EQ(listed(), QString::fromLatin1(c.shown));
    }
    Prefs::tgFiltAllFirst = allFirst;
}
