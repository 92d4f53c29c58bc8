// Preferences that other windows read: what a page stores must show in the
// running program (the Property Box's captions, the Focus Window's last
// person, the Named Lists page's lists, the date field's warnings).

#include "appfixture.h"
#include "prefsjourney.h"

#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "core/profile.h"
#include "core/ui/appmodal.h"
#include "core/startup.h"
#include "updates/updateservice.h"
#include "testing/localhttpserver.h"
#include "model/records/indrec.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datatree.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefsuisink.h"
#include "propbox/datactldate.h"
#include "propbox/propertydlg.h"
#include "recordlists/namedlist.h"
#include "ui/commands/commandids.h"
#include "ui/fontsettings.h"
#include "ui/qkfontdlg.h"
#include "workspace/subview.h"
#include "testing/modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QCryptographicHash>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace {

class PrefsSweepJourney : public AppTest
{
protected:
    void TearDown() override
    {
        TestModal().Prepare({});
        AppTest::TearDown();
    }

    // The individuals of the open file, in file order.
    static QList<CIndRec *> People()
    {
        QList<CIndRec *> people;
        CDataNode *root = CDataNode::GetRecordRoot(0);
        for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
            if (auto *person = dynamic_cast<CIndRec *>(n); person && !person->IsDeleted())
                people.append(person);
        return people;
    }

    // The Property Box shown on the file's first individual; null when it
    // could not be.
    CPropertyDlg *ShowFirstPersonInBox()
    {
        const QList<CIndRec *> people = People();
        if (people.isEmpty())
            return nullptr;
        m_app->OpenWindow({.kind = WindowKind::PropertyBox});
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box)
            return nullptr;
        box->ShowRecord(people.front());
        SpinIdle();
        return box;
    }

    CIndRec *FocusPerson()
    {
        CSubView *focus = SubViewOf(m_app->FindOrOpenSubView(SubViewKind::Focus, false));
        return focus ? dynamic_cast<CIndRec *>(static_cast<CDataNode *>(focus->GetCurrentObject("CIndRec", nullptr)))
                     : nullptr;
    }

    // Runs Tools > Preferences on a page, lets edit change it, and presses OK.
    void RunPreferencesPage(int pageNumber, const std::function<void(CPrefsPage *)> &edit)
    {
        ASSERT_TRUE(RunPreferencesPageThroughMenu(m_app->GetMainFrame(), pageNumber, edit));
    }
};

} // namespace

// The caption template of a record kind (Preferences > Property Box >
// Captions...) is the Property Box's title; an emptied one falls back to the
// built-in template, and a plain text is shown as it is.
TEST_F(PrefsSweepJourney, PropertyBoxTitleFollowsTheCaptionTemplateOfTheKind)
{
    ASSERT_TRUE(StartAppOnSmith());
    CPropertyDlg *box = ShowFirstPersonInBox();
    ASSERT_NE(box, nullptr);
    const CDataNode *person = box->GetRecord();
    ASSERT_TRUE(box->windowTitle().startsWith(QStringLiteral("Individual: "))) << box->windowTitle().toStdString();

    struct Case
    {
        QString caption;
        QString expectedStart;
    };
    const Case cases[] = {
        {QStringLiteral("Person %INDI% [=RecordId()]"), QStringLiteral("Person ")},
        {QStringLiteral("Somebody we know"), QStringLiteral("Somebody we know")},
        {QString(), QStringLiteral("Individual: ")},
    };
    for (const Case &c : cases) {
        Prefs::pdCaption[0] = c.caption;
        // What the page's OK asks for when a caption changed.
        GetPrefsUiSink().RefreshPropertyBox(true);
        SpinIdle();
        EXPECT_TRUE(box->windowTitle().startsWith(c.expectedStart))
            << c.caption.toStdString() << " gave " << box->windowTitle().toStdString();
        EXPECT_EQ(box->GetRecord(), person);
    }
    // Another kind's template does not touch the individual's title.
    Prefs::pdCaption[0] = QStringLiteral("Somebody we know");
    Prefs::pdCaption[1] = QStringLiteral("Couple");
    GetPrefsUiSink().RefreshPropertyBox(true);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Somebody we know"));
}

// "Display the Last-Used Focus Person in the Focus Window": closing the
// project keeps the Focus Window's person in the project file, and opening
// the project shows that person again; with the setting off, or with the
// Records Window opening first, the file's root person comes.
TEST_F(PrefsSweepJourney, FocusWindowShowsTheProjectsLastPersonAgain)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString projectFile = m_app->ProjectFilePath();
    ASSERT_FALSE(projectFile.isEmpty());
    const QList<CIndRec *> people = People();
    ASSERT_GE(people.size(), 2);
    CDataNode *root = CDataNode::GetRootIndividual();
    CIndRec *other = people.front() == root ? people[1] : people.front();
    const int otherId = other->GetRecordId();
    ASSERT_GT(otherId, 0);

    ASSERT_TRUE(Prefs::rememberFocusWindowRoot);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = other});
    SpinIdle();
    ASSERT_EQ(FocusPerson(), other);
    ASSERT_TRUE(m_app->CloseProject(true, true));
    EXPECT_EQ(UtGetProfileInt(nullptr, projectFile, QStringLiteral("Lindorel"), QStringLiteral("LastFW"), 0), otherId);

    ASSERT_NE(m_app->OpenDocumentFile(projectFile), nullptr);
    SpinIdle();
    CIndRec *shown = FocusPerson();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetRecordId(), otherId);

    // A person deleted since (an id no record has) gives the root person.
    ASSERT_TRUE(m_app->CloseProject(true, true));
    UtWriteProfileInt(nullptr, projectFile, QStringLiteral("Lindorel"), QStringLiteral("LastFW"), 9999);
    ASSERT_NE(m_app->OpenDocumentFile(projectFile), nullptr);
    SpinIdle();
    EXPECT_EQ(static_cast<CDataNode *>(FocusPerson()), CDataNode::GetRootIndividual());

    // Setting off: the project file is neither read nor written.
    Prefs::rememberFocusWindowRoot = false;
    ASSERT_TRUE(m_app->CloseProject(true, true));
    UtWriteProfileInt(nullptr, projectFile, QStringLiteral("Lindorel"), QStringLiteral("LastFW"), otherId);
    ASSERT_NE(m_app->OpenDocumentFile(projectFile), nullptr);
    SpinIdle();
    EXPECT_EQ(static_cast<CDataNode *>(FocusPerson()), CDataNode::GetRootIndividual());
    ASSERT_TRUE(m_app->CloseProject(true, true));
    EXPECT_EQ(UtGetProfileInt(nullptr, projectFile, QStringLiteral("Lindorel"), QStringLiteral("LastFW"), 0), otherId);
}

// Preferences > Named Lists: OK with an auto-create name that the file has no
// list of asks, and Yes creates the list; "Named List Columns..." lists the
// file's named lists instead of saying there are none.
TEST_F(PrefsSweepJourney, NamedListsPageCreatesTheMissingListsAndKnowsTheFilesLists)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString name = QStringLiteral("Sweep   Cousins");
    ASSERT_EQ(FindNamedList(QStringLiteral("Sweep Cousins")), nullptr);

    CUtMessageScript messages({kIdYes});
    RunPreferencesPage(CPrefsDlg::kPageNamedLists, [&](CPrefsPage *page) {
        auto *edit = qobject_cast<QLineEdit *>(page->Control(1538));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
    });
    ASSERT_GE(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts().back().contains(QStringLiteral("does not exist in the current file")));
    EXPECT_EQ(Prefs::autoNamedList[5], QStringLiteral("Sweep Cousins"));
    CNamedList *list = FindNamedList(QStringLiteral("Sweep Cousins"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(m_app->GetDocument()->IsModified());

    // The page's list of the file's named lists holds the new one.
    EXPECT_TRUE(GetPrefsUiSink().NamedLists().contains(QStringLiteral("Sweep Cousins")));

    // OK again: the list exists, nothing is asked.
    const int asked = messages.Count();
    RunPreferencesPage(CPrefsDlg::kPageNamedLists, [](CPrefsPage *) {});
    EXPECT_EQ(messages.Count(), asked);
}

// "Warn of possible errors on data entry" (Preferences > General) switches
// the date field's plausibility warnings.
TEST_F(PrefsSweepJourney, DateFieldWarningsFollowTheGeneralPagesSetting)
{
    ASSERT_TRUE(StartAppOnSmith());
    ASSERT_TRUE(CDataCtlDate::DateWarnings());
    RunPreferencesPage(CPrefsDlg::kPageGeneral, [](CPrefsPage *page) {
        auto *check = qobject_cast<QAbstractButton *>(page->Control(1907));
        ASSERT_NE(check, nullptr);
        ASSERT_TRUE(check->isChecked());
        check->setChecked(false);
    });
    EXPECT_FALSE(Prefs::validateOnDataEntry);
    EXPECT_FALSE(CDataCtlDate::DateWarnings());

    CDataCtlDate date;
    QString warning;
    EXPECT_FALSE(date.GetDateWarning(QStringLiteral("12 MAR 15"), warning));

    RunPreferencesPage(CPrefsDlg::kPageGeneral, [](CPrefsPage *page) {
        auto *check = qobject_cast<QAbstractButton *>(page->Control(1907));
        ASSERT_NE(check, nullptr);
        check->setChecked(true);
    });
    EXPECT_TRUE(CDataCtlDate::DateWarnings());
    EXPECT_TRUE(date.GetDateWarning(QStringLiteral("12 MAR 15"), warning));
    EXPECT_EQ(warning, QStringLiteral("Date is before 100 A.D."));
}

// Preferences > International: US English spelling rewrites the marriage
// licence's sentence; the page shows the language the file's header
// records, "Default (English)" without one.
TEST_F(PrefsSweepJourney, InternationalPageSpellsTheLicenceAndShowsTheProjectLanguage)
{
    ASSERT_TRUE(StartAppOnSmith());
    CSchema *schema = GetDataTreeSchema() ? GetDataTreeSchema() : &CSchema::Global();
    const CTypeNode *licence = schema->FamilyType() ? schema->FamilyType()->FindChildById(TypeId::MARL) : nullptr;
    ASSERT_NE(licence, nullptr);
    ASSERT_TRUE(licence->ThirdText().contains(QStringLiteral("licence"))) << licence->ThirdText().toStdString();

    QString shownLanguage, shownPane;
    RunPreferencesPage(CPrefsDlg::kPageInternational, [&](CPrefsPage *page) {
        auto *display = qobject_cast<QComboBox *>(page->Control(1998));
        ASSERT_NE(display, nullptr);
        display->setCurrentIndex(1);
        if (auto *project = qobject_cast<QLineEdit *>(page->Control(3109)))
            shownLanguage = project->text();
        if (auto *pane = qobject_cast<QLineEdit *>(page->Control(3110)))
            shownPane = pane->text();
    });
    // The status bar's pane as a window shows it: nothing to translate
    // between without a pack or a project language.
    EXPECT_EQ(shownPane, QStringLiteral("(blank)"));
    EXPECT_EQ(GetPrefsUiSink().LanguagePaneText(QStringLiteral("FRA")), QStringLiteral("ENG \u2192 FRA"));
    EXPECT_EQ(Prefs::language, 1);
    EXPECT_TRUE(licence->ThirdText().contains(QStringLiteral("license"))) << licence->ThirdText().toStdString();
    EXPECT_EQ(shownLanguage, QStringLiteral("Default (English)"));

    RunPreferencesPage(CPrefsDlg::kPageInternational, [](CPrefsPage *page) {
        auto *display = qobject_cast<QComboBox *>(page->Control(1998));
        ASSERT_NE(display, nullptr);
        display->setCurrentIndex(0);
    });
    EXPECT_TRUE(licence->ThirdText().contains(QStringLiteral("licence")));
}

// The floating Property Box keeps its place ("PD Float") as the user moves
// and sizes it, and a Citation Window opens where the last one was left
// ("CitWnd Rect").
TEST_F(PrefsSweepJourney, FloatingRecordWindowsComeBackWhereTheUserLeftThem)
{
    ASSERT_TRUE(StartAppOnSmith());
    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    box->SetDocked(false);
    box->show();
    SpinIdle();
    ASSERT_FALSE(box->IsDocked());
    box->setGeometry(QRect(40, 50, 420, 380));
    SpinIdle();
    EXPECT_EQ(Prefs::pdFloat.left, 40);
    EXPECT_EQ(Prefs::pdFloat.top, 50);
    EXPECT_EQ(Prefs::pdFloat.Width(), 420);
    EXPECT_EQ(Prefs::pdFloat.Height(), 380);

    Prefs::citWndRect = Rect(30, 20, 30 + 520, 20 + 420);
    CPropertyDlg citation(true);
    ASSERT_TRUE(citation.Create());
    EXPECT_EQ(citation.geometry(), QRect(30, 20, 520, 420));
    // A remembered rectangle too small to use is made at least 50 pixels each way.
    Prefs::citWndRect = Rect(60, 70, 65, 72);
    CPropertyDlg tiny(true);
    ASSERT_TRUE(tiny.Create());
    EXPECT_GE(tiny.geometry().width(), 50);
    EXPECT_GE(tiny.geometry().height(), 50);
}

namespace {

// Preferences > General > Advanced...: ticks "Refresh Internet Services" and
// presses OK there, then OK on the Preferences; *offered tells whether the
// box could be ticked.
void RefreshInternetServicesThroughPreferences(CMainFrame *frame, bool *offered)
{
    ASSERT_TRUE(RunPreferencesPageThroughMenu(frame, CPrefsDlg::kPageGeneral, [offered](CPrefsPage *page) {
        QTimer::singleShot(0, [offered] {
            auto *advanced = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(advanced, nullptr);
            auto *refresh = advanced->findChild<QCheckBox *>(QStringLiteral("2329"));
            ASSERT_NE(refresh, nullptr);
            *offered = refresh->isEnabled();
            if (*offered)
                refresh->setChecked(true);
            advanced->accept();
        });
        auto *button = page->findChild<QAbstractButton *>(QStringLiteral("1012"));
        ASSERT_NE(button, nullptr);
        button->click();
    }));
}

} // namespace

// "Refresh Internet Services" fetches the service status file from the
// service's site at once and applies it; with no service status address set
// the box is not offered.
TEST_F(PrefsSweepJourney, RefreshInternetServicesFetchesTheStatusFileAtOnce)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QByteArray status = "Maintenance tonight";
    const QByteArray digest = QCryptographicHash::hash(status, QCryptographicHash::Md5).toHex();
    const QByteArray file = "CP=\"14\"\r\nSVC01=\"" + status + "\",\"" + digest + "\"\r\n";
    LindorelTest::LocalHttpServer server([&file](const LindorelTest::HttpRequest &) {
        LindorelTest::HttpResponse answer;
        answer.body = file;
        answer.contentType = "text/plain";
        return answer;
    });
    ASSERT_TRUE(server.isListening());
    SetServiceStatusAddress(server.BaseUrl() + QLatin1Char('/'));
    ASSERT_TRUE(m_app->GetServiceStatus().status.isEmpty());

    bool offered = false;
    RefreshInternetServicesThroughPreferences(m_app->GetMainFrame(), &offered);
    EXPECT_TRUE(offered);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].path, QByteArray("/downloads/qkss.dat"));
    EXPECT_EQ(m_app->GetServiceStatus().status, QString::fromLatin1(status));
    EXPECT_EQ(m_app->GetServiceStatus().period, 14);

    SetServiceStatusAddress(QString());
    RefreshInternetServicesThroughPreferences(m_app->GetMainFrame(), &offered);
    EXPECT_FALSE(offered);
}

// Engineer mode (Shift held as Tools > Preferences opens, then Notes): the
// hidden sub-fields of rich-text notes are shown in the schema the Property
// Box builds from, and hidden again when it is turned off.
TEST_F(PrefsSweepJourney, EngineerModeShowsTheNotesSubfields)
{
    ASSERT_TRUE(StartAppOnSmith());
    CSchema *schema = GetDataTreeSchema() ? GetDataTreeSchema() : &CSchema::Global();
    CTypeNode *note = schema->IndividualType() ? schema->IndividualType()->FindChildByTag(QStringLiteral("NOTE2"))
                                               : nullptr;
    CTypeNode *link = note ? note->FindChildById(TypeId::LinkIndi) : nullptr;
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->IsHidden());
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        CMainFrame *frame = m_app->GetMainFrame();
        QTest::keyPress(frame, Qt::Key_Shift, Qt::ShiftModifier);
        ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
        bool shown = false;
        ASSERT_TRUE(RunPreferencesPageThroughMenu(frame, CPrefsDlg::kPageNotes, [&](CPrefsPage *page) {
            auto *engineer = page->findChild<QCheckBox *>(QStringLiteral("2945"));
            ASSERT_NE(engineer, nullptr);
            shown = engineer->isVisibleTo(page);
            engineer->setChecked(on);
        }));
        QTest::keyRelease(frame, Qt::Key_Shift, Qt::NoModifier);
        EXPECT_TRUE(shown);
        EXPECT_EQ(link->IsHidden(), !on);
    }
}

// Preferences > Property Box > "Show Surnames Between Slashes": the open box
// shows the name with or without the slashes as soon as OK is pressed.
TEST_F(PrefsSweepJourney, SurnameSlashesShowAtOnceInTheOpenPropertyBox)
{
    ASSERT_TRUE(StartAppOnSmith());
    CPropertyDlg *box = ShowFirstPersonInBox();
    ASSERT_NE(box, nullptr);
    // The name field: the line edit holding John Smith's name.
    const QString surname = QStringLiteral("Smith");
    auto nameText = [&]() -> QString {
        for (QLineEdit *edit : box->findChildren<QLineEdit *>())
            if (edit->isVisibleTo(box) && edit->text().startsWith(QLatin1String("John")) &&
                edit->text().contains(surname, Qt::CaseInsensitive))
                return edit->text();
        return QString();
    };
    for (int choice : {0, 1, 0}) {
        SCOPED_TRACE(choice);
        RunPreferencesPage(CPrefsDlg::kPagePropertyBox, [&](CPrefsPage *page) {
            auto *combo = page->findChild<QComboBox *>(QStringLiteral("2764"));
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(choice);
        });
        SpinIdle();
        const QString shown = nameText();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.contains(QLatin1Char('/')), choice == 0) << shown.toStdString();
    }
}

// Preferences > File Load/Save > "Re-output the current file's header record
// (this session only)": the next save writes the file's own header as it
// stands (the Smith file's has no date line); turned off, the program's
// header with the date of the save.
TEST_F(PrefsSweepJourney, ReoutputHeaderChoiceReachesTheSavedFile)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString path = m_app->GetDocPathName();
    auto headerOfSave = [&]() -> QByteArray {
        if (!AppTestSteps::ChooseCommand(m_app->GetMainFrame(), CommandId::FileSave))
            return QByteArray();
        Settle();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray bytes = file.readAll();
        return bytes.left(bytes.indexOf("\n0 @"));
    };
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        RunPreferencesPage(CPrefsDlg::kPageFile, [&](CPrefsPage *page) {
            auto *check = page->findChild<QCheckBox *>(QStringLiteral("1381"));
            ASSERT_NE(check, nullptr);
            check->setChecked(on);
        });
        // A change, so that the save writes.
        m_app->GetDocument()->SetModifiedFlag(true);
        const QByteArray header = headerOfSave();
        ASSERT_TRUE(header.startsWith("0 HEAD")) << header.constData();
        EXPECT_EQ(header.contains("\n1 DATE "), !on) << header.constData();
        EXPECT_TRUE(header.contains("\n1 SOUR LINDOREL"));
    }
}

// Preferences > Focus Window > Fonts...: a Link font made bigger than the
// name boxes' fonts is reduced to the smallest of them once the user agrees
// (12 points against the Child font's 10); Cancel keeps the sheet open.
TEST_F(PrefsSweepJourney, FocusWindowFonts_LinkFontNeverBiggerThanTheBoxFonts)
{
    ASSERT_TRUE(StartAppOnSmith());
    const FontSetting savedLink = FontSettingsTable()[9];
    const int child = FontSettingsTable()[6].size;
    ASSERT_EQ(child, 200);
    for (int answer : {kIdCancel, kIdOk}) {
        SCOPED_TRACE(answer);
        bool sheetSeen = false, stayedOpen = false;
        CUtMessageScript messages({answer});
        TestModal().Prepare([&](QDialog *dialog) {
            if (auto *prefs = qobject_cast<CPrefsDlg *>(dialog)) {
                CPrefsPage *page = prefs->PageForNumber(CPrefsDlg::kPageFocusWindow);
                ASSERT_TRUE(page && prefs->SelectPage(page));
                auto *fonts = page->findChild<QAbstractButton *>(QStringLiteral("2395"));
                ASSERT_NE(fonts, nullptr);
                fonts->click();
            } else if (auto *sheet = qobject_cast<CQkFontDlg *>(dialog)) {
                sheetSeen = true;
                CQkFontPage *page = sheet->Page();
                const qsizetype row = page->Slots().indexOf(9);
                ASSERT_GE(row, 0);
                page->List()->setCurrentItem(page->List()->topLevelItem(int(row)));
                ASSERT_TRUE(page->EditSelected());
                if (answer == kIdCancel) {
                    stayedOpen = !page->Apply();
                    page->SetWorkingSize(9, savedLink.size);   // what the user then does
                }
            }
        });
        {
            CUtDialogScript dialogs({QStringLiteral("120;-16,0,0,0,400,0,0,0,0,0,0,0,0,Arial"), QStringLiteral("ok"),
                                     QStringLiteral("ok")});
            ASSERT_TRUE(AppTestSteps::ChooseCommand(m_app->GetMainFrame(), CommandId::ToolsPreferences));
        }
        TestModal().Prepare({});
        Settle();
        EXPECT_TRUE(sheetSeen);
        ASSERT_GE(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("The Link font must not be bigger")));
        if (answer == kIdCancel)
            EXPECT_TRUE(stayedOpen);
        else
            EXPECT_EQ(FontSettingsTable()[9].size, child);
    }
    FontSettingsTable()[9] = savedLink;
}
