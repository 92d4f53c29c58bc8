// The dialog "Import Tree from FamilySearch Family Tree" and the Import
// command, driven under the offscreen platform against the stub service:
// starting person (me, a typed id, a picked record), validation messages, the
// confirmation for a starting person already in the project, the import with
// its summary, and the sign-in prompt.

#include "familysearch/ui/fsimportdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "familysearch/fsclient.h"
#include "familysearch/fsrequest.h"
#include "familysearch/tests/fsstubserver.h"
#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using FsTest::StubServer;

class RecordingUiSink : public CFsUiSink
{
public:
    QList<CIndRec *> shown;
    QStringList topics;
    int signInDialogs = 0;
    bool signInSucceeds = false;
    QList<CIndRec *> offered;
    QString pickCaption;
    int pickIndex = -1;
    void ShowInFocusWindow(CIndRec *record) override { shown << record; }
    void ShowHelpTopic(const QString &topic) override { topics << topic; }
    bool RunSignInDialog(QWidget *) override
    {
        ++signInDialogs;
        return signInSucceeds && FsAdoptAccessToken(QStringLiteral("TOKEN-2"));
    }
    CIndRec *PickIndividual(QWidget *, const QList<CIndRec *> &records, const QString &caption) override
    {
        offered = records;
        pickCaption = caption;
        return records.value(pickIndex);
    }
};

class FsImportDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        m_savedToken = Prefs::wdFsTokenAddress;
        m_savedApi = Prefs::wdFsApiAddress;
        server.UseForClient();
        server.Fixture(QStringLiteral("/platform/users/current"), QStringLiteral("current-user.json"));
        server.Persons({"P1", "P2", "P3", "P4", "P5", "P6"});
        FsSignOut();
        ASSERT_TRUE(FsAdoptAccessToken(QStringLiteral("TOKEN-1")));
        FsSetRequestTimeout(10000);
        SetFsUiSink(&ui);
    }
    void TearDown() override
    {
        SetFsUiSink(nullptr);
        FsSignOut();
        Prefs::wdFsTokenAddress = m_savedToken;
        Prefs::wdFsApiAddress = m_savedApi;
        FreeDataModel();
    }

    template <typename T>
    static T *Child(QWidget *dlg, const char *id)
    {
        return dlg->findChild<T *>(QString::fromLatin1(id));
    }
    static QString Line(QWidget *dlg) { return Child<QLabel>(dlg, "3028")->text(); }
    // Clicks a button (a radio button on its indicator).
    static void Click(QWidget *dlg, const char *id)
    {
        auto *button = Child<QAbstractButton>(dlg, id);
        ASSERT_TRUE(button) << id;
        const QPoint at = qobject_cast<QRadioButton *>(button) ? QPoint(6, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    }
    // Runs the action on the modal dialog once it is open (the dialog makes
    // its requests before it is shown, serving events meanwhile).
    static void WhenModal(std::function<void(QWidget *)> action)
    {
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                action(modal);
            }
        });
        timer->start();
    }
    static int IndividualCount() { return CDataNode::GetRecordCount(0); }
    static CIndRec *Existing(const QString &fsId, int sex)
    {
        auto *ind = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild());
        ind->SetChildText(3078, QStringLiteral("Old Record"));
        ind->SetSex(sex);
        if (!fsId.isEmpty())
            SetFamilySearchId(ind, fsId);
        CDataNode::BroadcastAndCommit();
        return ind;
    }

    StubServer server;
    RecordingUiSink ui;
    QString m_savedToken, m_savedApi;
};

// Opening: "Me" with the signed-in user's tree person, ten generations, all
// relatives; the id controls disabled; no "Select..." in an empty project.
TEST_F(FsImportDlgTest, OpensWithCurrentUser)
{
    CFsImportDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Import Tree from FamilySearch Family Tree"));
    EXPECT_TRUE(Child<QRadioButton>(&dlg, "3031")->isChecked());
    EXPECT_EQ(Line(&dlg), QStringLiteral("John Smith [P1]"));
    EXPECT_TRUE(Child<QLabel>(&dlg, "3028")->isEnabled());
    EXPECT_EQ(Child<QComboBox>(&dlg, "1999")->currentText(), QStringLiteral("10"));
    EXPECT_EQ(Child<QComboBox>(&dlg, "1999")->count(), 13);
    EXPECT_EQ(Child<QComboBox>(&dlg, "3016")->currentText(), QStringLiteral("All Relatives (direct & indirect)"));
    EXPECT_FALSE(Child<QLineEdit>(&dlg, "3027")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&dlg, "1707")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(&dlg, "2451")->isHidden());
    Click(&dlg, QByteArray::number(CommandId::Help).constData());
    EXPECT_EQ(ui.topics, QStringList{"familysearchimportdialog.html"});
}

// A typed id: typing forgets the last check, Check reads the person; Select
// offers the matched records and checks the chosen one's id.
TEST_F(FsImportDlgTest, TypedAndPickedStartingPerson)
{
    Existing(QString(), kSexMale);
    CIndRec *matched = Existing(QStringLiteral("P4"), kSexFemale);
    CFsImportDlg dlg;
    dlg.show();
    EXPECT_FALSE(Child<QPushButton>(&dlg, "2451")->isHidden());
    Click(&dlg, "3032");
    EXPECT_EQ(Line(&dlg), QStringLiteral("(not found)"));
    EXPECT_FALSE(Child<QLabel>(&dlg, "3028")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&dlg, "1707")->isEnabled());
    QTest::keyClicks(Child<QLineEdit>(&dlg, "3027"), QStringLiteral(" P5 "));
    EXPECT_EQ(Line(&dlg), QStringLiteral("(click Check to refresh)"));
    EXPECT_TRUE(Child<QPushButton>(&dlg, "1707")->isEnabled());
    Click(&dlg, "1707");
    EXPECT_EQ(Line(&dlg), QStringLiteral("Tom Smith [P5]"));

    ui.pickIndex = 0;
    Click(&dlg, "2451");
    EXPECT_EQ(ui.offered, QList<CIndRec *>{matched});
    EXPECT_EQ(ui.pickCaption, QStringLiteral("Select Individual Record Matched to FamilySearch"));
    EXPECT_EQ(Child<QLineEdit>(&dlg, "3027")->text(), QStringLiteral("P4"));
    EXPECT_EQ(Line(&dlg), QStringLiteral("Ann Jones [P4]"));
    // Back to "Me": the user is known, no new request.
    const int asked = int(server.requests.size());
    Click(&dlg, "3031");
    EXPECT_EQ(Line(&dlg), QStringLiteral("John Smith [P1]"));
    EXPECT_EQ(server.requests.size(), asked);
}

// Validation messages; the dialog stays open and nothing is imported.
TEST_F(FsImportDlgTest, ValidationMessages)
{
    const struct { const char *generations; const char *id; const char *message; } cases[] = {
        {"0", nullptr, "Please specify one or more generations"},
        {"-2", nullptr, "Please specify one or more generations"},
        {"many", nullptr, "Please specify one or more generations"},
        {"3", "", "Please specify a starting person"},
        {"3", "NOSUCH", "No results returned from server for specified FamilySearch Id"},
    };
    for (const auto &c : cases) {
        CFsImportDlg dlg;
        dlg.show();
        Child<QComboBox>(&dlg, "1999")->setCurrentText(QString::fromLatin1(c.generations));
        if (c.id) {
            Click(&dlg, "3032");
            Child<QLineEdit>(&dlg, "3027")->setText(QString::fromLatin1(c.id));
        }
        CUtMessageScript script;
        Click(&dlg, "1");
        EXPECT_EQ(script.Texts(), QStringList{QString::fromLatin1(c.message)}) << c.generations;
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(IndividualCount(), 0);
    }
    // The current user without a tree person.
    server.Clear(QStringLiteral("/platform/users/current"));
    server.Json(QStringLiteral("/platform/users/current"), "{\"users\":[{\"displayName\":\"Nobody\"}]}");
    CFsImportDlg dlg;
    EXPECT_EQ(Line(&dlg), QStringLiteral("Nobody"));
    CUtMessageScript script;
    Click(&dlg, "1");
    EXPECT_EQ(script.Texts(),
              QStringList{QStringLiteral("Unable to identify a tree person in FamilySearch for the current user")});
}

// Import: ancestors of the typed person over a typed 12 generations; one
// undo step; the command shows the record and the summary.
TEST_F(FsImportDlgTest, ImportCommandWithSummary)
{
    WhenModal([](QWidget *modal) {
        auto *dlg = qobject_cast<CFsImportDlg *>(modal);
        ASSERT_TRUE(dlg);
        Child<QComboBox>(dlg, "3016")->setCurrentIndex(kFsAncestors);
        Child<QComboBox>(dlg, "1999")->setCurrentText(QStringLiteral("12"));
        Click(dlg, "1");
    });
    CUtMessageScript script;
    const int steps = CUndoLog::GetStepCount();
    FsImportFamilyTree(nullptr);
    EXPECT_EQ(IndividualCount(), 4);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(GetFamilySearchId(ui.shown[0]), QStringLiteral("P1"));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], QStringLiteral("4 Individual records imported (record ids: %1 to %2)")
                                     .arg(ui.shown[0]->GetRecordId())
                                     .arg(FindByFamilySearchId(QStringLiteral("P6"))->GetRecordId()));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// A starting person already in the project: the confirmation (with the
// caution when a close relative is not matched); Cancel changes nothing; OK
// attaches the import to that record and lists it as not imported.
TEST_F(FsImportDlgTest, ExistingStartingPersonAsksFirst)
{
    CIndRec *old = Existing(QStringLiteral("P1"), kSexMale);
    CFsImportDlg dlg;
    dlg.show();
    Child<QComboBox>(&dlg, "3016")->setCurrentIndex(kFsAncestors);
    Child<QComboBox>(&dlg, "1999")->setCurrentText(QStringLiteral("1"));
    {
        CUtMessageScript script({kIdCancel});
        Click(&dlg, "1");
        ASSERT_EQ(script.Count(), 1);
        const QString name = QStringLiteral("%1 [%2]").arg(old->CopyName()).arg(old->GetRecordId());
        EXPECT_TRUE(script.Texts()[0].startsWith(
            QStringLiteral("There is already a record in the current project (%1) which is matched to your starting "
                           "FamilySearch person (John Smith [P1]).  If you proceed the imported tree will be added as "
                           "relatives of %1 (while checking for, and avoiding, duplication of records).")
                .arg(name)));
        EXPECT_FALSE(script.Texts()[0].contains(QStringLiteral("Caution:")));
        EXPECT_EQ(script.Flags()[0] & 0xF, kMbOkCancel);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(IndividualCount(), 1);
    }
    {
        CUtMessageScript script({kIdOk});
        Click(&dlg, "1");
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.ResultRecord(), old);
        EXPECT_EQ(dlg.ImportedCount(), 2);
        EXPECT_EQ(FsImportSummary(0, 0, 0, {"P1", "P1"}),
                  QStringLiteral("No records were found to import (duplicates are automatically excluded)\r\n\r\nThe "
                                 "following FamilySearch person records were not imported because there were already "
                                 "Individual records in the current project with the same FamilySearch Id (so "
                                 "importing would have caused duplication):\r\nP1, P1"));
    }
    // A close relative without an id adds the caution.
    CIndRec *partner = Existing(QString(), kSexFemale);
    CFamRec *family = old->CreateSpouseFamily(kSexMale, nullptr, true, false);
    ASSERT_TRUE(family && family->AddSpouseLink(partner, kSexUnknown));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CFsImportDlg::CountUnmatchedRelatives(old), 1);
    CFsImportDlg again;
    again.show();
    CUtMessageScript script({kIdCancel});
    Click(&again, "1");
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts()[0].contains(QStringLiteral("\n\nCaution: If attaching an imported tree")));
}

// Not signed in: the command asks for the sign-in; Cancel there ends it.
TEST_F(FsImportDlgTest, CommandNeedsSignIn)
{
    FsSignOut();
    Prefs::wdFsAutologinEnabled = false;
    FsImportFamilyTree(nullptr);
    EXPECT_EQ(ui.signInDialogs, 1);
    EXPECT_EQ(FsGetSignInState(), kFsSignInFailed);
    EXPECT_EQ(IndividualCount(), 0);
    EXPECT_TRUE(FsSignInPrompt(nullptr, false) == false);
    ui.signInSucceeds = true;
    EXPECT_TRUE(FsEnsureSignedIn(nullptr));
    EXPECT_EQ(ui.signInDialogs, 3);
    // Signed in: no dialog, also with a forced prompt.
    EXPECT_TRUE(FsSignInPrompt(nullptr, true));
    EXPECT_EQ(ui.signInDialogs, 3);
}

} // namespace
