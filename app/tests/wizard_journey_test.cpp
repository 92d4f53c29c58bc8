// New users' first steps: a project made with "New Project..." in the
// Project Window (the wizard, its starting person and parents), what the
// program shows of the people it made, and what the project's GEDCOM file
// holds afterwards. Driven through the main window's commands.

#include "appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "core/appids.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "propbox/datactl.h"
#include "propbox/panels/spousetab.h"
#include "propbox/propertydlg.h"
#include "projects/ui/newprojectwizard.h"
#include "ui/commandids.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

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

    bool Run(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        if (!action || !action->isEnabled())
            return false;
        SpinIdle(2);
        const bool ran = m_frame->ExecuteCommand(id);
        SpinIdle(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SpinIdle(2);
        return ran;
    }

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
                if (a.gedcom.isEmpty()) {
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
    m_app->ShowPropertyBox();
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
