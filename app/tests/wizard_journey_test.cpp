// New users' first steps: a project made with "New Project..." in the
// Project Window (the wizard, its starting person and parents), what the
// program shows of the people it made, and what the project's GEDCOM file
// holds afterwards. Driven through the main window's commands.

#include "appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkdoc.h"
#include "core/appids.h"
#include "core/ui/messageservice.h"
#include "familysearch/fsclient.h"
#include "familysearch/ui/fsimportdlg.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/values/namenode.h"
#include "propbox/datactl.h"
#include "propbox/panels/spousetab.h"
#include "propbox/propertydlg.h"
#include "projects/snapshots.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/snapshotdlg.h"
#include "ui/commands/commandids.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <map>

namespace {

// One record of a GEDCOM file: its level-0 line and the lines below it.
struct GedRecord
{
    QString head;          // "@I1@ INDI"
    QStringList lines;     // "1 NAME Anna /Müller/", "2 DATE ...", ...
    QStringList Level1(const QString &tag) const
    {
        QStringList out;
        const QString prefix = QStringLiteral("1 ") + tag;
        for (const QString &l : lines)
            if (l == prefix || l.startsWith(prefix + QLatin1Char(' ')))
                out << l.mid(prefix.size()).trimmed();
        return out;
    }
    QString Xref() const { return head.section(QLatin1Char(' '), 0, 0); }
    QString Tag() const { return head.section(QLatin1Char(' '), 1, 1); }
};

std::vector<GedRecord> ReadRecords(const QString &path)
{
    QFile file(path);
    std::vector<GedRecord> out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(
        QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("0 ")))
            out.push_back({line.mid(2), {}});
        else if (!out.empty())
            out.back().lines << line;
    }
    return out;
}

std::vector<GedRecord> RecordsTagged(const std::vector<GedRecord> &all, const QString &tag)
{
    std::vector<GedRecord> out;
    for (const GedRecord &r : all)
        if (r.Tag() == tag)
            out.push_back(r);
    return out;
}

// What the wizard is told.
struct WizardAnswers
{
    QString person, father, mother;
    int sex = 1;   // the combo's index: 0 male, 1 female, 2 unknown
    QString name;
    QString gedcom;   // a GEDCOM file to import instead of a starting person
    bool familySearch = false;   // "Import from FamilySearch Family Tree" instead
};

} // namespace

class WizardJourney : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Questions are answered as a careful user would: No to Yes/No.
        Script().SetResponder([](const QString &, const QString &, int flags) {
            return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
        });
    }

    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        m_app->GetAppFolder(58, m_projects, false);
        ASSERT_FALSE(m_projects.isEmpty());
        SpinIdle();
    }

    bool Run(int id) { return RunEnabledCommand(m_frame, id); }

    // "Project Window..." on the File menu, then "New Project...", the
    // wizard's pages filled in as a user types them, and Finish.
    void CreateProject(const WizardAnswers &a)
    {
        CProjectModalDriver user([&](QDialog &dialog) {
            if (auto *window = dynamic_cast<CProjectDlg *>(&dialog)) {
                window->show();
                window->findChild<QPushButton *>(QStringLiteral("1702"))->click();
                return window->result();
            }
            if (auto *wizard = dynamic_cast<CNewProjectDlg *>(&dialog)) {
                wizard->show();
                auto *import = static_cast<CProjPageImport *>(wizard->page(CNewProjectDlg::PageImport));
                if (a.familySearch) {
                    wizard->findChild<QRadioButton *>(QStringLiteral("2518"))->setChecked(true);
                } else if (a.gedcom.isEmpty()) {
                    import->SetMode(0);
                    wizard->next();
                    auto *root = dynamic_cast<CProjPageRoot *>(wizard->currentPage());
                    EXPECT_NE(root, nullptr);
                    if (!root)
                        return int(QDialog::Rejected);
                    root->PersonEdit()->setText(a.person);
                    root->FatherEdit()->setText(a.father);
                    root->MotherEdit()->setText(a.mother);
                    root->SexCombo()->setCurrentIndex(a.sex);
                } else {
                    wizard->findChild<QRadioButton *>(QStringLiteral("2516"))->setChecked(true);
                    import->PathEdit()->setText(a.gedcom);
                }
                wizard->next();
                if (auto *loc = dynamic_cast<CProjPageLoc *>(wizard->currentPage()))
                    loc->NameEdit()->setText(a.name);
                wizard->button(QWizard::FinishButton)->click();
                return wizard->result();
            }
            return int(QDialog::Rejected);
        });
        Run(CommandId::FileProjectWindow);
    }

    QString GedcomOf(const QString &name) const
    {
        return m_projects + QStringLiteral("/%1/%1.qk_data/%1.ged").arg(name);
    }

    CMainFrame *m_frame = nullptr;
    QString m_projects;
};

// Catches a wizard that gives the starting person's father and mother a
// family each (two FAMC: two parent panels in the Focus Window, "which
// parents?" in the ancestors chart, "Mother" and "Mother (2)" in reports).
// What the project's GEDCOM file holds, for each way of filling in the page.
TEST_F(WizardJourney, StartingPersonsParents_OneParentFamilyInTheFile)
{
    Start();
    const struct
    {
        const char *project, *father, *mother;
        int families;
    } cases[] = {
        {"Both", "Karl Müller", "Erna Schulz", 1},
        {"FatherOnly", "Karl Müller", "", 1},
        {"MotherOnly", "", "Erna Schulz", 1},
        {"NoParents", "", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.project);
        const QString father = QString::fromUtf8(c.father), mother = QString::fromUtf8(c.mother);
        CreateProject({QStringLiteral("Anna Müller"), father, mother, 1, QString::fromUtf8(c.project), QString()});
        const QString gedcom = GedcomOf(QString::fromUtf8(c.project));
        ASSERT_EQ(m_app->GetDocPathName(), gedcom);

        const std::vector<GedRecord> records = ReadRecords(gedcom);
        const std::vector<GedRecord> people = RecordsTagged(records, QStringLiteral("INDI"));
        const std::vector<GedRecord> families = RecordsTagged(records, QStringLiteral("FAM"));
        ASSERT_EQ(int(people.size()), 1 + !father.isEmpty() + !mother.isEmpty());
        ASSERT_EQ(int(families.size()), c.families);
        std::map<QString, QStringList> namesOf;   // xref -> its NAME lines
        for (const GedRecord &p : people)
            namesOf[p.Xref()] = p.Level1(QStringLiteral("NAME"));
        const QString child = people.front().Xref();   // the starting person comes first
        EXPECT_EQ(namesOf[child], QStringList{QStringLiteral("Anna /Müller/")});
        if (families.empty()) {
            EXPECT_TRUE(people.front().Level1(QStringLiteral("FAMC")).isEmpty());
            continue;
        }
        const GedRecord &family = families.front();
        EXPECT_EQ(family.Level1(QStringLiteral("CHIL")), QStringList{child});
        const QStringList husband = family.Level1(QStringLiteral("HUSB"));
        const QStringList wife = family.Level1(QStringLiteral("WIFE"));
        ASSERT_EQ(husband.size(), father.isEmpty() ? 0 : 1);
        ASSERT_EQ(wife.size(), mother.isEmpty() ? 0 : 1);
        if (!father.isEmpty())
            EXPECT_EQ(namesOf[husband.first()], QStringList{QStringLiteral("Karl /Müller/")});
        if (!mother.isEmpty())
            EXPECT_EQ(namesOf[wife.first()], QStringList{QStringLiteral("Erna /Schulz/")});
        for (const GedRecord &p : people) {
            if (p.Xref() == child) {
                EXPECT_EQ(p.Level1(QStringLiteral("FAMC")), QStringList{family.Xref()});
                EXPECT_TRUE(p.Level1(QStringLiteral("FAMS")).isEmpty());
                EXPECT_EQ(p.Level1(QStringLiteral("SEX")), QStringList{QStringLiteral("F")});
            } else {
                EXPECT_TRUE(p.Level1(QStringLiteral("FAMC")).isEmpty());
                EXPECT_EQ(p.Level1(QStringLiteral("FAMS")), QStringList{family.Xref()});
            }
        }
        // The open project has the same single parent family.
        auto *person = dynamic_cast<CIndRec *>(GetStoredRootIndividual());
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->GetParentFamilies().size(), 1);
        EXPECT_FALSE(person->HasSeveralParentFamilies());
    }
}

// Catches people made by the wizard who show as "[unnamed person]" in the
// Property Box's Name field, child lists, diagrams, charts and reports (all
// of which read the person's first NAME field) until the project is opened
// again.
TEST_F(WizardJourney, PeopleMadeByTheWizard_NamedEverywhereAtOnce)
{
    Start();
    CreateProject({QStringLiteral("Anna Müller"), QStringLiteral("Karl Müller"), QStringLiteral("Erna Schulz"), 1,
                   QStringLiteral("Mueller"), QString()});
    ASSERT_EQ(m_app->GetDocPathName(), GedcomOf(QStringLiteral("Mueller")));
    auto *person = dynamic_cast<CIndRec *>(GetStoredRootIndividual());
    ASSERT_NE(person, nullptr);

    // The Property Box shows the starting person, its Name field her name.
    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    SpinIdle();
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetRecord(), person);
    auto inSpousePanel = [](QObject *o) {
        for (; o; o = o->parent())
            if (qobject_cast<CQkSpouseTab *>(o))
                return true;
        return false;
    };
    QStringList nameFields;
    for (CDataCtl *field : box->findChildren<CDataCtl *>(QStringLiteral("INDI.NAME")))
        if (!inSpousePanel(field))
            nameFields << field->GetText();
    EXPECT_EQ(nameFields, QStringList{QStringLiteral("Anna /Müller/")});

    // The name as the lists, diagrams, charts and reports reach it: through
    // data references from the person, and as the person's display text.
    const struct
    {
        const char *reference, *stored;
    } references[] = {
        {"INDI.NAME", "Anna /Müller/"},
        {"INDI~FATHER.NAME", "Karl /Müller/"},
        {"INDI~MOTHER.NAME", "Erna /Schulz/"},
        {"INDI.FAMC>HUSB>NAME", "Karl /Müller/"},
        {"INDI.FAMC>WIFE>NAME", "Erna /Schulz/"},
    };
    for (const auto &r : references) {
        SCOPED_TRACE(r.reference);
        CDataRefPath path;
        ASSERT_TRUE(path.Parse(QString::fromLatin1(r.reference)));
        CDataNode *name = path.Evaluate(person);
        ASSERT_NE(name, nullptr);
        QString text;
        name->GetText(text);
        EXPECT_EQ(text, QString::fromUtf8(r.stored));
    }
    const QList<CFamRec *> parents = person->GetParentFamilies();
    ASSERT_EQ(parents.size(), 1);
    for (CIndRec *who : {person, parents.first()->GetPartner1(), parents.first()->GetPartner2()}) {
        ASSERT_NE(who, nullptr);
        QString text;
        who->GetDisplayText(text, 0);
        EXPECT_NE(text, QStringLiteral("[unnamed person]"));
        // One name each, the one typed: no empty name stands before it.
        int names = 0;
        for (CDataNode *n = who->FindChild(3078); n; n = who->FindChild(3078, n))
            ++names;
        EXPECT_EQ(names, 1) << text.toStdString();
    }
}

// What the Project Window shows: the open project's name and the listed
// projects.
struct ProjectWindowSight
{
    QString current;
    QStringList projects;
};

ProjectWindowSight LookAt(CProjectDlg *window)
{
    ProjectWindowSight sight;
    sight.current = window->CurrentLabel()->text();
    CTreeBox *tree = window->ProjectList()->Tree();
    for (int i = 0; i < tree->ShownRowCount(); ++i)
        if (const ProjectListEntry *entry = window->EntryOf(tree->GetItemAtRow(i)))
            sight.projects << entry->Name();
    return sight;
}

CProjectDlg *ShownProjectWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<CProjectDlg *>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// "Import from FamilySearch Family Tree" in the wizard: asks no starting
// person, makes an empty project, and once the Project Window has closed the
// FamilySearch import's dialog follows in the main window (signed in here).
TEST_F(WizardJourney, FamilySearchChoiceMakesAnEmptyProjectThenTheImport)
{
    Start();
    FsAdoptAccessToken(QStringLiteral("journey-token"));
    QStringList shownWhileWindowOpen;
    bool importShown = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<CFsImportDlg *>(QApplication::activeModalWidget())) {
            importShown = true;
            if (ShownProjectWindow())
                shownWhileWindowOpen << dialog->windowTitle();
            dialog->reject();
        }
    });
    watch.start();
    WizardAnswers answers;
    answers.familySearch = true;
    answers.name = QStringLiteral("Searched");
    CreateProject(answers);
    watch.stop();
    FsSignOut();
    EXPECT_EQ(m_app->GetDocPathName(), GedcomOf(QStringLiteral("Searched")));
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
    EXPECT_TRUE(importShown);
    EXPECT_TRUE(shownWhileWindowOpen.isEmpty());
}

// Catches a Project Window that lags behind the project just made: the
// message that ends an import stands over a window that still names the
// previous project and does not list the new one; afterwards the window
// opened from the File menu names and lists it.
TEST_F(WizardJourney, ProjectWindow_NamesAndListsTheNewProject)
{
    Start();
    const QString gedcom = Home() + QStringLiteral("/files/Penhale.ged");
    AppTestWriteFile(gedcom, "0 HEAD\n1 SOUR OTHERPROGRAM\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
                             "1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Penhale/\n1 SEX M\n0 TRLR\n");
    std::vector<std::pair<QString, ProjectWindowSight>> behindMessages;
    Script().SetResponder([&](const QString &text, const QString &, int flags) {
        if (CProjectDlg *window = ShownProjectWindow())
            behindMessages.emplace_back(text, LookAt(window));
        return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
    });
    WizardAnswers answers;
    answers.gedcom = gedcom;
    answers.name = QStringLiteral("Penhale");
    CreateProject(answers);
    ASSERT_EQ(m_app->GetDocPathName(), GedcomOf(QStringLiteral("Penhale")));
    // The import ends with a message; the window behind it is up to date.
    ASSERT_FALSE(behindMessages.empty());
    const auto &[text, sight] = behindMessages.back();
    EXPECT_TRUE(text.contains(QLatin1String("import"))) << text.toStdString();
    EXPECT_EQ(sight.current, QStringLiteral("Current Project: Penhale"));
    EXPECT_TRUE(sight.projects.contains(QStringLiteral("Penhale"))) << sight.projects.join(',').toStdString();

    // File > "Project Window..." afterwards.
    ProjectWindowSight later;
    {
        CProjectModalDriver user([&](QDialog &dialog) {
            if (auto *window = dynamic_cast<CProjectDlg *>(&dialog)) {
                window->show();
                later = LookAt(window);
            }
            return int(QDialog::Rejected);
        });
        Run(CommandId::FileProjectWindow);
    }
    EXPECT_EQ(later.current, QStringLiteral("Current Project: Penhale"));
    EXPECT_TRUE(later.projects.contains(QStringLiteral("Penhale")));
}

namespace {

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Catches a Snapshot Manager that cannot take a snapshot by hand: "Take
// Snapshot" in the manager opened from File > "Revert to Snapshot...", with
// the project saved and with changes not saved yet (saved first when the
// user says Yes; Cancel takes none).
TEST_F(WizardJourney, SnapshotManager_TakesASnapshotByHand)
{
    Start();
    const QString gedcom = m_app->GetDocPathName();
    ASSERT_FALSE(gedcom.isEmpty());
    const QString folder = SnapshotFolderForGedcom(gedcom);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    auto snapshots = [&] {
        return QDir(folder).entryList({QStringLiteral("*MSnapshot*.qkss")}, QDir::Files, QDir::Name);
    };
    ASSERT_TRUE(snapshots().isEmpty());

    const struct
    {
        const char *step;
        bool editFirst;
        int saveAnswer;        // to "Save changes to ...?" (when asked)
        const char *taken;     // the new snapshot's base name, or null for none
    } steps[] = {
        {"saved project", false, -1, "MSnapshot"},
        {"a second on the same day", false, -1, "MSnapshot (2)"},
        {"changes, saved first", true, kIdYes, "MSnapshot (3)"},
        {"changes, cancelled", true, kIdCancel, nullptr},
    };
    auto *person = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(person, nullptr);
    int edits = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        if (step.editFirst) {
            auto *name = dynamic_cast<CNameNode *>(person->FindChild(3078, nullptr, true));
            ASSERT_NE(name, nullptr);
            name->SetText(QStringLiteral("Snapshot%1 /Taker/").arg(++edits));
            CDataNode::BroadcastAndCommit();
            ASSERT_TRUE(m_app->GetDocument()->IsModified());
        }
        QStringList asked;
        Script().SetResponder([&](const QString &text, const QString &, int flags) {
            asked << text;
            if (text.startsWith(QLatin1String("Save changes")))
                return step.saveAnswer;
            return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
        });
        const QStringList before = snapshots();
        QStringList selected;
        bool shown = false;
        {
            CProjectModalDriver user([&](QDialog &dialog) {
                auto *manager = dynamic_cast<CSnapshotMgrDlg *>(&dialog);
                if (!manager)
                    return int(QDialog::Rejected);
                shown = true;
                manager->show();
                auto *take = manager->findChild<QPushButton *>(QStringLiteral("TakeSnapshot"));
                EXPECT_NE(take, nullptr);
                if (!take)
                    return int(QDialog::Rejected);
                EXPECT_TRUE(take->isEnabled());
                take->click();
                selected = manager->SelectedNames();
                return int(QDialog::Rejected);
            });
            ASSERT_TRUE(Run(CommandId::RevertToSnapshot));
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(asked.filter(QStringLiteral("Save changes")).size(), step.editFirst ? 1 : 0);
        QStringList added = snapshots();
        for (const QString &b : before)
            added.removeAll(b);
        if (!step.taken) {
            EXPECT_TRUE(added.isEmpty());
            EXPECT_TRUE(m_app->GetDocument()->IsModified());
            continue;
        }
        const QString base = today + QString::fromLatin1(step.taken);
        ASSERT_EQ(added, QStringList{base + QStringLiteral(".qkss")});
        EXPECT_EQ(selected, QStringList{base});   // the new snapshot is selected
        EXPECT_EQ(CSnapshotMgrDlg::CellTextFor(base, 1), QStringLiteral("Standard"));
        // A copy of the project's file as it now stands on disk.
        EXPECT_FALSE(m_app->GetDocument()->IsModified());
        const QByteArray copy = FileBytes(folder + QLatin1Char('/') + added.first());
        EXPECT_EQ(copy, FileBytes(gedcom));
        if (step.editFirst)
            EXPECT_TRUE(copy.contains(QStringLiteral("1 NAME Snapshot%1 /Taker/").arg(edits).toUtf8()));
    }
}

// Catches a snapshot that fails without a word: a project whose GEDCOM file
// is gone, and a GEDCOM file that belongs to no project.
TEST_F(WizardJourney, SnapshotManager_SaysWhyNoSnapshotWasTaken)
{
    Start();
    const QString lone = Home() + QStringLiteral("/files/Lone.ged");
    AppTestWriteFile(lone, "0 HEAD\n0 TRLR\n");
    const struct
    {
        QString gedcom;
        const char *message;
    } cases[] = {
        {Home() + QStringLiteral("/gone/Gone.qk_data/Gone.ged"), "The project's GEDCOM file"},
        {lone, "No project file was found for"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        CSnapshotMgrDlg manager(nullptr, m_app.get(), QStringLiteral("Gone"), c.gedcom,
                                SnapshotFolderForGedcom(c.gedcom));
        const int before = Script().Count();
        EXPECT_FALSE(manager.OnTakeSnapshot());
        ASSERT_EQ(Script().Count(), before + 1);
        EXPECT_TRUE(Script().Texts().last().startsWith(QLatin1String("Unable to take a snapshot.")));
        EXPECT_TRUE(Script().Texts().last().contains(QLatin1String(c.message))) << Script().Texts().last().toStdString();
        EXPECT_TRUE(manager.RowNames().isEmpty());
    }
}
