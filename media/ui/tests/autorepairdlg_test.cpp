// Auto-Repair Broken Media Links: the dialog finds a moved file, writes the
// "Media/..." form into the record as one undo step and ends with "Search
// Completed" and "Close"; Stop shows "Stopped" and keeps the dialog open; the
// external file links dialog re-points only the broken links to where the
// search found them.

#include "media/ui/autorepairdlg.h"
#include "media/ui/filelinks.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

void RepairTouch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

QString StoredOf(int id)
{
    CDataNode *root = CDataNode::GetRecordRoot(7);
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        if (static_cast<CRecordNode *>(r)->GetRecordId() == id)
            if (auto *m = dynamic_cast<CObjRec *>(r))
                return m->GetStoredPath();
    return QStringLiteral("?");
}

class AutoRepairDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_data = m_dir.path() + QStringLiteral("/data");
        RepairTouch(m_data + QStringLiteral("/Media/Wedding/one.jpg"));
        RepairTouch(m_data + QStringLiteral("/Media/present.jpg"));
        const QByteArray ged = QStringLiteral(
                                   "0 HEAD\n1 CHAR UTF-8\n"
                                   "0 @O1@ OBJE\n1 FILE %1/gone/Wedding/one.jpg\n2 TITL One\n"
                                   "0 @O2@ OBJE\n1 FILE %2/Media/present.jpg\n2 TITL Present\n"
                                   "0 @O3@ OBJE\n1 FILE %1/gone/never.jpg\n2 TITL Never\n"
                                   "0 TRLR\n")
                                   .arg(m_dir.path(), m_data)
                                   .toUtf8();
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        ASSERT_GE(LindorelTest::ReadTestGedcom(ged, QStringLiteral("repair.ged")), 0);
        ASSERT_EQ(CDataNode::GetRecordCount(7), 3);
        CUndoLog::SetRecordingOn(true);
    }
    void TearDown() override
    {
        CFileMgrDlg::SetRepairRunner(nullptr);
        FreeDataModel();
    }
    static void WaitForEnd(CMeAutoRepairLinksDlg &dlg)
    {
        QElapsedTimer t;
        t.start();
        while (dlg.IsSearching() && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir m_dir;
    QString m_data;
};

QList<CMeAutoRepairLink> g_broken;
QList<CMeAutoRepairLink> AnswerRepair(const QList<CMeAutoRepairLink> &broken, const QString &dataFolder)
{
    g_broken = broken;
    QList<CMeAutoRepairLink> out = broken;
    for (CMeAutoRepairLink &l : out)
        if (l.fileName == QLatin1String("one.jpg"))
            l.foundFolder = dataFolder + QStringLiteral("/Media/Wedding");
    return out;
}

} // namespace

TEST_F(AutoRepairDlgTest, CollectsOnlyMissingFiles)
{
    QList<CMeAutoRepairLink> broken;
    CMeAutoRepairLinksDlg::CollectBrokenLinks(broken);
    ASSERT_EQ(broken.size(), 2);
    EXPECT_EQ(broken[0].fileName, QStringLiteral("one.jpg"));
    EXPECT_EQ(broken[0].folderName, QStringLiteral("Wedding"));
    EXPECT_EQ(broken[1].fileName, QStringLiteral("never.jpg"));
    EXPECT_EQ(CMeAutoRepairLinksDlg::StoredForm(m_data + QStringLiteral("/Media/a/b.jpg"), m_data),
              QStringLiteral("Media/a/b.jpg"));
    EXPECT_EQ(CMeAutoRepairLinksDlg::StoredForm(QStringLiteral("/x/b.jpg"), m_data), QStringLiteral("/x/b.jpg"));
}

TEST_F(AutoRepairDlgTest, FindsMovedFilesAndAppliesThemAsOneStep)
{
    CMeAutoRepairLinksDlg dlg;
    dlg.projectDataFolder = m_data;
    dlg.startFolder = m_data + QStringLiteral("/Media");
    dlg.StartSearch();
    ASSERT_NE(dlg.Search(), nullptr);
    // never.jpg is nowhere: stop once the start folder was searched.
    QElapsedTimer t;
    t.start();
    while (dlg.Search()->Repaired() < 1 && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const int steps = CUndoLog::GetStepCount();
    dlg.OnStopOrClose();
    EXPECT_FALSE(dlg.IsSearching());
    EXPECT_EQ(dlg.StatusText(), QStringLiteral("Stopped"));
    EXPECT_EQ(dlg.StopButton()->text(), QStringLiteral("Close"));
    EXPECT_EQ(dlg.RepairedText(), QStringLiteral("1 out of 2"));
    EXPECT_EQ(StoredOf(1), QStringLiteral("Media/Wedding/one.jpg"));
    // A file that is there, under the project's Media folder by its full
    // path, takes the "Media/" form in the same step.
    EXPECT_EQ(StoredOf(2), QStringLiteral("Media/present.jpg"));
    EXPECT_EQ(StoredOf(3), m_dir.path() + QStringLiteral("/gone/never.jpg"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    // The dialog stays open until Close.
    dlg.show();
    dlg.OnStopOrClose();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    CUndoLog::Undo();
    EXPECT_EQ(StoredOf(1), m_dir.path() + QStringLiteral("/gone/Wedding/one.jpg"));
    EXPECT_EQ(StoredOf(2), m_data + QStringLiteral("/Media/present.jpg"));
}

TEST_F(AutoRepairDlgTest, CallerAppliesModeLeavesRecordsAlone)
{
    CMeAutoRepairLinksDlg dlg;
    dlg.callerApplies = true;
    dlg.links = {CMeAutoRepairLink::FromStoredPath(m_dir.path() + QStringLiteral("/gone/Wedding/one.jpg"))};
    dlg.startFolder = m_data;
    dlg.StartSearch();
    WaitForEnd(dlg);
    EXPECT_EQ(dlg.StatusText(), QStringLiteral("Search Completed"));
    ASSERT_EQ(dlg.links.size(), 1);
    EXPECT_EQ(dlg.links[0].foundFolder, m_data + QStringLiteral("/Media/Wedding"));
    EXPECT_EQ(dlg.repairedCount, 1);
    EXPECT_EQ(StoredOf(1), m_dir.path() + QStringLiteral("/gone/Wedding/one.jpg"));
}

TEST_F(AutoRepairDlgTest, FileLinksDialogRepointsTheBrokenLinks)
{
    CFileMgrDlg::SetRepairRunner(&AnswerRepair);
    CFileMgrDlg dialog(true, m_data, QStringLiteral("repair"), nullptr);
    dialog.OnAutoRepair();
    // Both missing files were asked for, the present one not.
    ASSERT_EQ(g_broken.size(), 2);
    EXPECT_TRUE(dialog.IsChanged());
    const int steps = CUndoLog::GetStepCount();
    dialog.accept();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    // Inside the data folder the links are kept relative to it.
    EXPECT_EQ(StoredOf(1), QStringLiteral("Media/Wedding/one.jpg"));
    EXPECT_EQ(StoredOf(2), QStringLiteral("Media/present.jpg"));
    EXPECT_EQ(StoredOf(3), m_dir.path() + QStringLiteral("/gone/never.jpg"));
}
