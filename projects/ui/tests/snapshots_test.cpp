// Snapshots: the names the program reads and writes, the daily rotating
// snapshot of a save, the automatic ones, and the Snapshot Manager's list,
// delete and revert.

#include "app/tests/appfixture.h"

#include "app/logfiles.h"
#include "app/qkdoc.h"
#include "projects/ui/snapshotdlg.h"
#include "projects/snapshots.h"
#include "core/profile.h"
#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

QStringList SnapFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.qkss")}, QDir::Files, QDir::Name);
}

} // namespace

// Catches names misread: a date that is no calendar date, a wrong kind letter,
// notes not trimmed, and lower-case kind letters refused.
TEST(SnapshotNames, ParseTable)
{
    struct Case
    {
        const char *name;
        bool valid;
        int kind;
        const char *notes;
        QDate date;
    };
    const Case cases[] = {
        {"20250131A", true, SnapshotKind::Auto, "", QDate(2025, 1, 31)},
        {"20250131m  Pre-validate (2) ", true, SnapshotKind::Standard, "Pre-validate (2)", QDate(2025, 1, 31)},
        {"20240229p", true, SnapshotKind::PreRevert, "", QDate(2024, 2, 29)},
        {"20250230MSnapshot", false, SnapshotKind::Invalid, "20250230MSnapshot", QDate()},
        {"20250101XSnapshot", false, SnapshotKind::Invalid, "20250101XSnapshot", QDate()},
        {"2025013", false, SnapshotKind::Invalid, "2025013", QDate()},
        {"2025ab01A", false, SnapshotKind::Invalid, "2025ab01A", QDate()},
        {"00000101A", false, SnapshotKind::Invalid, "00000101A", QDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SnapshotName parsed = ParseSnapshotName(QString::fromLatin1(c.name));
        EXPECT_EQ(parsed.valid, c.valid);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.notes, QString::fromLatin1(c.notes));
        if (c.valid)
            EXPECT_EQ(parsed.date, c.date);
    }
    // The manager's columns for a name that is no date.
    EXPECT_EQ(CSnapshotMgrDlg::CellTextFor(QStringLiteral("20250230MSnapshot"), 0), QStringLiteral("20250230MSnapshot"));
    EXPECT_EQ(CSnapshotMgrDlg::CellTextFor(QStringLiteral("20250230MSnapshot"), 1), QString());
    EXPECT_EQ(CSnapshotMgrDlg::CellTextFor(QStringLiteral("20250131P"), 1), QStringLiteral("Pre-revert"));
    EXPECT_EQ(CSnapshotMgrDlg::CellTextFor(QStringLiteral("20250131A"), 0),
              QLocale().toString(QDate(2025, 1, 31), QLocale::LongFormat));
}

class Snapshots : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        folder = CopyFixture(QStringLiteral("Smith"));
        project = folder + QStringLiteral("/Smith.qk_proj");
        gedcom = folder + QStringLiteral("/Smith.qk_data/Smith.ged");
        snapshots = folder + QStringLiteral("/Smith.qk_data/Snapshots");
    }
    QString Key(const QString &key) const
    {
        return UtGetProfileString(nullptr, project, QStringLiteral("Snapshots"), key, QString());
    }
    QString folder, project, gedcom, snapshots;
};

// Catches automatic snapshots overwriting each other, landing outside the
// project, or taken for a file that belongs to no project.
TEST_F(Snapshots, TakeProjectSnapshot_NamesByReasonAndNumbersClashes)
{
    const QDate day(2026, 3, 4);
    QString path;
    ASSERT_TRUE(TakeProjectSnapshot(gedcom, SnapshotReason::PreValidate, &path, day));
    EXPECT_EQ(path, snapshots + QStringLiteral("/20260304MPre-validate.qkss"));
    ASSERT_TRUE(TakeProjectSnapshot(gedcom, SnapshotReason::PreValidate, &path, day));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("20260304MPre-validate (2).qkss"));
    EXPECT_EQ(ParseSnapshotName(QFileInfo(path).completeBaseName()).notes, QStringLiteral("Pre-validate (2)"));
    ASSERT_TRUE(TakeProjectSnapshot(gedcom, SnapshotReason::PreUpgrade, &path, day));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("20260304MPre-upgrade.qkss"));
    ASSERT_TRUE(TakeProjectSnapshot(gedcom, 42, &path, day));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("20260304MSnapshot.qkss"));
    EXPECT_EQ(TestFiles::ReadBytes(path), TestFiles::ReadBytes(gedcom));

    // A GEDCOM file outside a project: no snapshot.
    const QString loose = Home() + QStringLiteral("/loose/Smith.ged");
    AppTestWriteFile(loose, "0 HEAD\r\n0 TRLR\r\n");
    EXPECT_FALSE(TakeProjectSnapshot(loose, SnapshotReason::PreValidate, &path, day));
    EXPECT_FALSE(QFileInfo::exists(Home() + QStringLiteral("/loose/Snapshots")));
    // A file in the way of the folder.
    QDir(snapshots).removeRecursively();
    AppTestWriteFile(snapshots, "not a folder");
    EXPECT_FALSE(TakeProjectSnapshot(gedcom, SnapshotReason::PreValidate, &path, day));
}

// Catches Validate with corrections changing the file without keeping it
// first: a "Pre-validate" snapshot; a check without corrections takes none.
TEST_F(Snapshots, ValidateWithCorrections_TakesAPreValidateSnapshot)
{
    ASSERT_TRUE(StartApp({project}));
    ASSERT_EQ(m_app->GetDocPathName(), gedcom);
    const QString name = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("MPre-validate.qkss");
    Script().Push(kIdOk);   // the result
    RunValidationAndShow(m_app.get(), nullptr, 0);
    EXPECT_FALSE(SnapFiles(snapshots).contains(name));
    Script().Push(kIdOk);
    RunValidationAndShow(m_app.get(), nullptr, 1);
    EXPECT_TRUE(SnapFiles(snapshots).contains(name)) << SnapFiles(snapshots).join(u' ').toStdString();
}

// Catches the daily snapshot taken more than once a day, the rings not
// wrapping, a displaced day lost instead of moved to the slow ring (or kept
// when there is none), and the project file moved away instead of kept.
TEST_F(Snapshots, RotatingSnapshot_OncePerDayFastRingIntoSlowRing)
{
    const QDate first(2026, 1, 1);
    auto saveOn = [&](const QDate &day, const QByteArray &content, int fast, int slow) {
        const bool made = SaveRotatingSnapshot(project, gedcom, fast, slow, day);
        // The save then replaces the file (as the document's save does).
        AppTestWriteFile(gedcom, content);
        return made;
    };
    AppTestWriteFile(gedcom, "day0");
    ASSERT_TRUE(saveOn(first, "day1-a", 5, 3));
    EXPECT_EQ(TestFiles::ReadBytes(snapshots + QStringLiteral("/20260101A.qkss")), QByteArray("day0"));
    // The second save of the day makes no snapshot; the first stays as it was.
    EXPECT_FALSE(saveOn(first, "day1-b", 5, 3));
    EXPECT_EQ(TestFiles::ReadBytes(snapshots + QStringLiteral("/20260101A.qkss")), QByteArray("day0"));
    EXPECT_EQ(Key(QStringLiteral("Fast")), QStringLiteral("1"));
    EXPECT_EQ(Key(QStringLiteral("F1")), QStringLiteral("20260101"));

    for (int i = 1; i < 5; ++i)
        ASSERT_TRUE(saveOn(first.addDays(i), "day" + QByteArray::number(i + 1), 5, 3));
    EXPECT_EQ(SnapFiles(snapshots).size(), 5);
    // The sixth day reuses slot 1; the first day moves into the slow ring.
    ASSERT_TRUE(saveOn(first.addDays(5), "day6", 5, 3));
    EXPECT_EQ(Key(QStringLiteral("Fast")), QStringLiteral("1"));
    EXPECT_EQ(Key(QStringLiteral("F1")), QStringLiteral("20260106"));
    EXPECT_EQ(Key(QStringLiteral("S1")), QStringLiteral("20260101"));
    EXPECT_EQ(Key(QStringLiteral("Slow")), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(snapshots + QStringLiteral("/20260101A.qkss")));
    EXPECT_EQ(TestFiles::ReadBytes(snapshots + QStringLiteral("/20260106A.qkss")), QByteArray("day5"));
    EXPECT_EQ(SnapFiles(snapshots).size(), 6);

    // Without a slow ring the displaced day goes.
    EXPECT_TRUE(saveOn(first.addDays(6), "day7", 5, 0));
    EXPECT_FALSE(QFileInfo::exists(snapshots + QStringLiteral("/20260102A.qkss")));
    EXPECT_EQ(Key(QStringLiteral("F2")), QStringLiteral("20260107"));
}

// Catches the save road without its daily snapshot, a snapshot that holds the
// new data instead of the old, and the project file missing after the save.
TEST_F(Snapshots, DocumentSave_KeepsTheOldFileAsTodaysSnapshot)
{
    ASSERT_TRUE(StartApp({project}));
    CQkDoc *doc = m_app->GetDocument();
    ASSERT_EQ(doc->GetPathName(), gedcom);
    const QByteArray before = TestFiles::ReadBytes(gedcom);
    const QString today = snapshots + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                          QStringLiteral("A.qkss");

    Prefs::lsSnapshotAuto = false;
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(QFileInfo::exists(today));

    Prefs::lsSnapshotAuto = true;
    const QByteArray beforeSecond = TestFiles::ReadBytes(gedcom);
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(TestFiles::ReadBytes(today), beforeSecond);
    EXPECT_TRUE(TestFiles::ReadBytes(gedcom).endsWith("0 TRLR\r\n"));
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(TestFiles::ReadBytes(today), beforeSecond);
    EXPECT_EQ(SnapFiles(snapshots).size(), 1);
    Q_UNUSED(before);
}

// Catches Save a Copy that changes the document's own path or modified flag,
// or that agrees to write over the open file.
TEST_F(Snapshots, SaveCopy_LeavesTheDocumentAndRefusesItsOwnName)
{
    ASSERT_TRUE(StartApp({project}));
    CQkDoc *doc = m_app->GetDocument();
    doc->SetModifiedFlag(true);
    const QString copy = Home() + QStringLiteral("/copies/Copy.ged");
    QDir().mkpath(QFileInfo(copy).absolutePath());
    {
        CUtDialogScript files{gedcom};
        Script().Push(kIdOk);   // proceed in project mode
        doc->OnFileSaveCopy();
        EXPECT_TRUE(Script().Texts().contains(
            QStringLiteral("Can't save.  Name must be different from current Gedcom file name.")));
    }
    {
        CUtDialogScript files{copy};
        Script().Push(kIdOk);
        Script().Push(kIdNo);   // do not view it
        doc->OnFileSaveCopy();
    }
    EXPECT_TRUE(TestFiles::ReadBytes(copy).endsWith("0 TRLR\r\n"));
    EXPECT_EQ(doc->GetPathName(), gedcom);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(QFileInfo::exists(snapshots));
}

class SnapshotManager : public Snapshots
{
protected:
    void SetUp() override
    {
        Snapshots::SetUp();
        AppTestWriteFile(gedcom, "current");
        AppTestWriteFile(snapshots + QStringLiteral("/20260101A.qkss"), "jan");
        AppTestWriteFile(snapshots + QStringLiteral("/20260201MSnapshot.qkss"), "feb");
        AppTestWriteFile(snapshots + QStringLiteral("/20260230MBad.qkss"), "bad");
        AppTestWriteFile(snapshots + QStringLiteral("/notes.txt"), "not a snapshot");
        dialog = std::make_unique<CSnapshotMgrDlg>(nullptr, nullptr, QStringLiteral("Smith"), gedcom, snapshots);
    }
    int RowOf(const QString &name) const { return int(dialog->RowNames().indexOf(name)); }
    std::unique_ptr<CSnapshotMgrDlg> dialog;
};

// Catches wrong cells, buttons enabled for the wrong selection, and a
// delete that removes unselected files or reports the wrong count.
TEST_F(SnapshotManager, ListsSelectsAndDeletes)
{
    EXPECT_EQ(dialog->ProjectLine(), QStringLiteral("Project: Smith"));
    QStringList names = dialog->RowNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("20260101A"), QStringLiteral("20260201MSnapshot"),
                                  QStringLiteral("20260230MBad")}));
    const int bad = RowOf(QStringLiteral("20260230MBad"));
    EXPECT_EQ(dialog->CellText(bad, 0), QStringLiteral("20260230MBad"));
    EXPECT_EQ(dialog->CellText(bad, 1), QString());
    EXPECT_EQ(dialog->CellText(bad, 2), QStringLiteral("20260230MBad"));
    EXPECT_EQ(dialog->CellText(RowOf(QStringLiteral("20260201MSnapshot")), 1), QStringLiteral("Standard"));
    EXPECT_EQ(dialog->CellText(RowOf(QStringLiteral("20260201MSnapshot")), 2), QStringLiteral("Snapshot"));
    EXPECT_EQ(dialog->CellText(RowOf(QStringLiteral("20260101A")), 1), QStringLiteral("Auto"));

    EXPECT_FALSE(dialog->IsRevertEnabled());
    EXPECT_FALSE(dialog->IsDeleteEnabled());
    dialog->SelectRows({RowOf(QStringLiteral("20260101A"))});
    EXPECT_TRUE(dialog->IsRevertEnabled());
    EXPECT_TRUE(dialog->IsDeleteEnabled());
    dialog->SelectRows({RowOf(QStringLiteral("20260101A")), bad});
    EXPECT_FALSE(dialog->IsRevertEnabled());
    EXPECT_TRUE(dialog->IsDeleteEnabled());

    Script().Push(kIdCancel);
    dialog->OnDelete();
    EXPECT_EQ(SnapFiles(snapshots).size(), 3);
    Script().Push(kIdOk);
    dialog->OnDelete();
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("2 snapshots deleted"));
    EXPECT_EQ(SnapFiles(snapshots), QStringList{QStringLiteral("20260201MSnapshot.qkss")});
    EXPECT_EQ(dialog->RowNames(), QStringList{QStringLiteral("20260201MSnapshot")});
    EXPECT_FALSE(dialog->IsDeleteEnabled());
    EXPECT_TRUE(QFileInfo::exists(snapshots + QStringLiteral("/notes.txt")));
}

// Catches a revert that loses the current file, reverts to an invalid name,
// or lets the second pre-revert copy of a day replace the first.
TEST_F(SnapshotManager, RevertKeepsTheCurrentFileAsPreRevertSnapshot)
{
    dialog->SelectRows({RowOf(QStringLiteral("20260230MBad"))});
    dialog->OnRevert();
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Snapshot is not valid."));
    EXPECT_EQ(TestFiles::ReadBytes(gedcom), QByteArray("current"));

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    dialog->SelectRows({RowOf(QStringLiteral("20260101A"))});
    Script().Push(kIdOk);    // caution
    Script().Push(kIdNo);    // do not view now
    dialog->OnRevert();
    EXPECT_EQ(TestFiles::ReadBytes(gedcom), QByteArray("jan"));
    EXPECT_EQ(TestFiles::ReadBytes(snapshots + QLatin1Char('/') + today + QStringLiteral("P.qkss")), QByteArray("current"));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    dialog->Refill();
    dialog->SelectRows({RowOf(QStringLiteral("20260201MSnapshot"))});
    Script().Push(kIdOk);
    Script().Push(kIdYes);   // view now
    dialog->OnRevert();
    EXPECT_EQ(TestFiles::ReadBytes(gedcom), QByteArray("feb"));
    EXPECT_EQ(TestFiles::ReadBytes(snapshots + QLatin1Char('/') + today + QStringLiteral("P (2).qkss")), QByteArray("jan"));
    EXPECT_EQ(TestFiles::ReadBytes(snapshots + QLatin1Char('/') + today + QStringLiteral("P.qkss")), QByteArray("current"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // Cancel at the caution changes nothing.
    dialog->Refill();
    dialog->SelectRows({RowOf(QStringLiteral("20260101A"))});
    Script().Push(kIdCancel);
    dialog->OnRevert();
    EXPECT_EQ(TestFiles::ReadBytes(gedcom), QByteArray("feb"));
}

// Catches a revert run while the project is open (its file would be
// replaced under the open document) and the reopening after it.
TEST_F(Snapshots, ManagerFromTheMenu_ClosesTheProjectRevertsAndReopens)
{
    ASSERT_TRUE(StartApp({project}));
    const QByteArray original = TestFiles::ReadBytes(gedcom);
    ASSERT_TRUE(TakeProjectSnapshot(gedcom, SnapshotReason::Ordinary));
    CSnapshotMgrDlg dialog(nullptr, m_app.get(), QStringLiteral("Smith"), gedcom, snapshots);
    ASSERT_EQ(dialog.RowNames().size(), 1);
    dialog.SelectRows({0});
    Script().Push(kIdCancel);   // do not close the project
    dialog.OnRevert();
    EXPECT_TRUE(m_app->IsDataOpen());
    Script().Push(kIdOk);       // close it
    Script().Push(kIdOk);       // caution
    Script().Push(kIdYes);      // view now
    dialog.OnRevert();
    EXPECT_FALSE(m_app->IsDataOpen());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(TestFiles::ReadBytes(gedcom), original);
    EXPECT_EQ(SnapFiles(snapshots).size(), 2);
}

// Catches an older version's project upgraded without a snapshot of the file
// as it was, and a snapshot taken for a current file.
TEST_F(Snapshots, OlderVersionsProject_PreUpgradeSnapshotOnLoad)
{
    QByteArray bytes = TestFiles::ReadBytes(gedcom);
    bytes.replace("2 VERS 7.0.7", "2 VERS 6.2.7");
    AppTestWriteFile(gedcom, bytes);
    Script().Push(kIdOk);   // "... will now be upgraded."
    ASSERT_TRUE(StartApp({project}));
    EXPECT_EQ(m_app->GetDocument()->GetPathName(), gedcom);
    const QString taken = snapshots + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                          QStringLiteral("MPre-upgrade.qkss");
    EXPECT_EQ(TestFiles::ReadBytes(taken), bytes);
    // Upgraded in memory; opening alone changes nothing.
    EXPECT_FALSE(m_app->GetDocument()->IsModified());
    StopApp();

    // The current version: no snapshot.
    QDir(snapshots).removeRecursively();
    bytes.replace("2 VERS 6.2.7", "2 VERS 7.0.7");
    AppTestWriteFile(gedcom, bytes);
    ASSERT_TRUE(StartApp({project}));
    EXPECT_FALSE(QFileInfo::exists(snapshots));
}
