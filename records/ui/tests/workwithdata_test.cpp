// The work-with-data list's follow-ups and its pick mode, on a small file with
// a Place record that has a picture and a place without a record: which
// buttons each list shows and enables, what each follow-up ends the dialog
// with, and that the host carries it out only after the dialog is gone.

#include "records/ui/datatoolsui.h"
#include "records/ui/recordtoolsui.h"
#include "records/ui/workwithdatadlg.h"

#include "model/records/plarec.h"
#include "model/values/atommgr.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "query/qkresultset.h"
#include "recordlists/tests/records_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

const char kWorkDataFile[] = "0 HEAD\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME Ann /Ashworth/\n1 SEX F\n1 OCCU Weaver\n"
                     "1 BIRT\n2 DATE 1850\n2 PLAC York\n1 DEAT\n2 DATE 1910\n2 PLAC Leeds\n"
                     "0 @I2@ INDI\n1 NAME Tom /Ashworth/\n1 SEX M\n1 BIRT\n2 DATE 1852\n2 PLAC York\n"
                     "0 @P1@ _PLAC\n1 TEXT York\n1 LATLONG N53.959000 W1.081500\n1 OBJE @O1@\n"
                     "0 @O1@ OBJE\n1 FILE york.jpg\n2 FORM jpg\n"
                     "0 TRLR\n";

// What the follow-ups hand to the application, and whether a work-with-data
// dialog was still open when they did.
class WorkDataHost : public CRecordToolsHost
{
public:
    void OpenResultSet(CQkResultSet *resultSet) override
    {
        Note(QStringLiteral("set"));
        set.reset(resultSet);
    }
    void ShowNamedList(const QString &) override {}
    void CommitAllEdits() override {}
    void ListenToBroadcasts(QObject *, std::function<void(BroadcastHint)>) override {}
    bool IsProjectOpen() const override { return false; }
    void RunValidation(int) override {}
    bool CanFollowUp(int) const override { return can; }
    void ShowRecordInPropertyBox(CRecordNode *r) override { Note(QStringLiteral("record"), r); }
    void ShowPlaceOnMap(CRecordNode *r) override { Note(QStringLiteral("map"), r); }
    void OpenReport(const QString &name) override { Note(QStringLiteral("report ") + name); }
    void ShowInMediaWindow(CRecordNode *r) override { Note(QStringLiteral("media"), r); }

    void Note(const QString &what, CRecordNode *r = nullptr)
    {
        done.append(what);
        record = r;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("workWithData"))
                dialogStillThere = true;
    }

    bool can = true;
    QStringList done;
    CRecordNode *record = nullptr;
    std::unique_ptr<CQkResultSet> set;
    bool dialogStillThere = false;
};

class WorkWithDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RecordsTest::StartRecordsModel()); }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kWorkDataFile)));
        SetRecordToolsHost(&host);
    }
    void TearDown() override
    {
        CWorkWithDataDlg::SetTestHooks(nullptr, nullptr);
        SetRecordToolsHost(nullptr);
    }
    static QPushButton *Button(CWorkWithDataDlg &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // Tools > Work with Data on a list, the dialog handed to act.
    void RunTool(int list, std::function<void(CWorkWithDataDlg &)> act)
    {
        CWorkWithDataDlg::SetTestHooks(std::move(act), nullptr);
        RunWorkWithData(nullptr, list);
        CWorkWithDataDlg::SetTestHooks(nullptr, nullptr);
    }

    WorkDataHost host;
};

// Each follow-up of the places list ends the dialog with its code and what it
// carries; the host does it once the dialog is gone.
TEST_F(WorkWithDataTest, PlaceFollowUps_EndTheDialog_CarriedOutAfterwards)
{
    CRecordNode *york = FindPlaceRecordByText(QStringLiteral("York"));
    ASSERT_NE(york, nullptr);
    CRecordNode *picture = CWorkWithDataDlg::FirstMediaOf(york);
    ASSERT_NE(picture, nullptr);
    const struct {
        const char *button;
        int result;
        const char *done;
        CRecordNode *record;
    } cases[] = {
        {"showRecord", CWorkWithDataDlg::kShowRecord, "record", york},
        {"showOnMap", CWorkWithDataDlg::kShowOnMap, "map", york},
        {"showMedia", CWorkWithDataDlg::kShowMedia, "media", picture},
        {"report", CWorkWithDataDlg::kOpenReport, "report Place List", nullptr},
        {"whereUsed", CWorkWithDataDlg::kWhereUsed, "set", nullptr},
    };
    for (const auto &c : cases) {
        host.done.clear();
        host.dialogStillThere = false;
        int result = -1;
        RunTool(CAtomMgr::Places, [&](CWorkWithDataDlg &dialog) {
            ASSERT_TRUE(dialog.SelectValue(QStringLiteral("York")));
            QPushButton *button = Button(dialog, c.button);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisibleTo(&dialog) && button->isEnabled()) << c.button;
            button->click();
            result = dialog.result();
            EXPECT_TRUE(host.done.isEmpty()) << c.button << ": carried out while the dialog was open";
        });
        EXPECT_EQ(result, c.result) << c.button;
        EXPECT_EQ(host.done, QStringList{QString::fromLatin1(c.done)}) << c.button;
        EXPECT_EQ(host.record, c.record) << c.button;
        EXPECT_FALSE(host.dialogStillThere) << c.button;
    }
    // Where Used: the two births in York and the Place record's name.
    ASSERT_NE(host.set, nullptr);
    EXPECT_EQ(host.set->GetRowCount(), 3);
}

// A place without a Place record has no record, map or picture to show; a
// list other than places shows no place buttons, and its report is its own;
// a host that carries nothing out leaves every follow-up disabled.
TEST_F(WorkWithDataTest, ButtonsFollowTheValue_TheList_AndTheHost)
{
    ASSERT_EQ(FindPlaceRecordByText(QStringLiteral("Leeds")), nullptr);
    {
        CWorkWithDataDlg dialog(CAtomMgr::Places);
        ASSERT_TRUE(dialog.SelectValue(QStringLiteral("Leeds")));
        for (const char *name : {"showRecord", "showOnMap", "showMedia"})
            EXPECT_FALSE(Button(dialog, name)->isEnabled()) << name;
        EXPECT_TRUE(Button(dialog, "whereUsed")->isEnabled());
        // Clicking a disabled follow-up's slot still ends nothing.
        dialog.OnShowRecord();
        EXPECT_EQ(dialog.TakeFollowUp().command, 0);
    }
    {
        CWorkWithDataDlg dialog(CAtomMgr::Occupations);
        ASSERT_TRUE(dialog.SelectValue(QStringLiteral("Weaver")));
        for (const char *name : {"showRecord", "showOnMap", "showMedia"})
            EXPECT_FALSE(Button(dialog, name)->isVisibleTo(&dialog)) << name;
        dialog.OnReport();
        CWorkWithDataFollowUp followUp = dialog.TakeFollowUp();
        EXPECT_EQ(followUp.command, CWorkWithDataDlg::kOpenReport);
        EXPECT_EQ(followUp.report, QStringLiteral("Occupation List"));
    }
    host.can = false;
    CWorkWithDataDlg dialog(CAtomMgr::Places);
    ASSERT_TRUE(dialog.SelectValue(QStringLiteral("York")));
    for (const char *name : {"showRecord", "showOnMap", "showMedia", "report", "whereUsed"})
        EXPECT_FALSE(Button(dialog, name)->isEnabled()) << name;
    EXPECT_TRUE(Button(dialog, "rename")->isEnabled());
}

// Pick mode: OK and Cancel in place of Close, the list on the value that
// starts with the field's text (else one that contains it), OK gives the
// value chosen, or the typed text when the filter hides the chosen one.
TEST_F(WorkWithDataTest, PickMode_StartsOnTheFieldsValue_OkGivesTheChoice)
{
    const struct {
        const char *start;
        const char *selected;
    } cases[] = {{"yo", "York"}, {"eed", "Leeds"}, {"", ""}, {"Paris", ""}};
    for (const auto &c : cases) {
        CWorkWithDataDlg dialog(CAtomMgr::Places);
        dialog.SetPickMode(QString::fromLatin1(c.start));
        EXPECT_TRUE(dialog.IsPickMode());
        EXPECT_EQ(dialog.SelectedValue(), QString::fromLatin1(c.selected)) << c.start;
        EXPECT_TRUE(Button(dialog, "ok")->isVisibleTo(&dialog));
        EXPECT_TRUE(Button(dialog, "cancel")->isVisibleTo(&dialog));
        EXPECT_FALSE(Button(dialog, "close")->isVisibleTo(&dialog));
    }
    CWorkWithDataDlg dialog(CAtomMgr::Places);
    dialog.SetPickMode(QStringLiteral("York"));
    ASSERT_TRUE(dialog.SelectValue(QStringLiteral("Leeds")));
    Button(dialog, "ok")->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.Value(), QStringLiteral("Leeds"));
    EXPECT_EQ(dialog.TakeFollowUp().command, 0);

    CWorkWithDataDlg typed(CAtomMgr::Places);
    typed.SetPickMode(QStringLiteral("York"));
    typed.Filter()->setText(QStringLiteral("Whitby"));
    typed.accept();
    EXPECT_EQ(typed.Value(), QStringLiteral("Whitby"));
}

// The dialog reopens at the size and place it was left at: each list keeps
// its own rectangle, and the pick mode of a field keeps another.
TEST_F(WorkWithDataTest, ReopensAtTheSizeItWasLeft_PerListAndMode)
{
    for (int kind : {CWorkWithDataDlg::kListLayoutKind, CWorkWithDataDlg::kPickLayoutKind})
        for (int list = 0; list < 7; ++list)
            if (CPrefsWndLayout *layout = CPrefs::GetWndLayout(kind, list))
                *layout = CPrefsWndLayout();
    const QRect left(30, 40, 700, 520);
    RunTool(CAtomMgr::Places, [&](CWorkWithDataDlg &dialog) {
        dialog.show();
        QApplication::processEvents();
        EXPECT_NE(dialog.geometry(), left);
        dialog.setGeometry(left);
        QApplication::processEvents();
        dialog.accept();
    });
    const CPrefsWndLayout *stored = CPrefs::GetWndLayout(CWorkWithDataDlg::kListLayoutKind, CAtomMgr::Places);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->rect.ToQRect(), left);

    QRect reopened;
    RunTool(CAtomMgr::Places, [&](CWorkWithDataDlg &dialog) {
        dialog.show();
        QApplication::processEvents();
        reopened = dialog.geometry();
        dialog.accept();
    });
    EXPECT_EQ(reopened, left);

    // Another list, and the places list picked from a field, start afresh.
    RunTool(CAtomMgr::Occupations, [&](CWorkWithDataDlg &dialog) {
        dialog.show();
        QApplication::processEvents();
        EXPECT_NE(dialog.geometry(), left);
        dialog.accept();
    });
    const QRect picked(50, 30, 640, 540);
    {
        CWorkWithDataDlg pick(CAtomMgr::Places);
        pick.SetPickMode(QStringLiteral("York"));
        pick.show();
        QApplication::processEvents();
        EXPECT_NE(pick.geometry(), left);
        pick.setGeometry(picked);
        QApplication::processEvents();
        pick.reject();
    }
    CWorkWithDataDlg again(CAtomMgr::Places);
    again.SetPickMode(QString());
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.geometry(), picked);
    again.reject();
    EXPECT_EQ(stored->rect.ToQRect(), left);
}

} // namespace
