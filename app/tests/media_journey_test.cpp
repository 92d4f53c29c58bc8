// A user adds two pictures from outside the project with Add > Pictures...,
// has them copied into the project's Media folder, then edits one in the
// Property Box's Media tab (Edit Media: title, frame, exclusion), unlinks the
// other, and undoes each step; the saved file is compared at every stage.

#include "appfixture.h"
#include "propboxjourney.h"

#include "core/ui/messageservice.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "propbox/datactl.h"
#include "propbox/pages/proppagemedia.h"
#include "propbox/panels/mediaeditdlg.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

QString WriteJourneyPicture(const QString &path, const QColor &colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// The lines of one record ("0 @I1@ INDI") up to the next record.
QByteArray RecordLines(const QByteArray &file, const QByteArray &head)
{
    const qsizetype at = file.indexOf("\n" + head + "\n");
    if (at < 0)
        return QByteArray();
    QByteArray out = head + '\n';
    for (const QByteArray &line : file.mid(at + 1).split('\n').mid(1)) {
        if (line.startsWith("0 "))
            break;
        out += line + '\n';
    }
    return out;
}

} // namespace

class MediaJourney : public PropBoxJourneyTest
{
protected:
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        AppTest::TearDown();
    }
    QByteArray Save()
    {
        EXPECT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
        return AppTestWithoutSaveTime(AppTestReadGedcom(m_app->GetDocPathName()));
    }
    CMainFrame *m_frame = nullptr;
};

TEST_F(MediaJourney, CopiedIntoTheProject_EditedAndUnlinkedInThePropertyBox)
{
    ASSERT_TRUE(StartAppOnSmith());
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame, nullptr);
    Settle();
    CRecordNode *john = FindRecordById(0, 1);
    ASSERT_NE(john, nullptr);
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewRecordsWindow));
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = john});
    Settle();
    const QByteArray original = Save();
    ASSERT_FALSE(original.isEmpty());

    // Add > Pictures...: two files from outside, copied to Media/Family.
    const QString harvest = WriteJourneyPicture(Home() + QStringLiteral("/outside/Harvest.png"), QColor(90, 140, 60));
    const QString mill = WriteJourneyPicture(Home() + QStringLiteral("/outside/Mill.png"), QColor(40, 60, 160));
    QByteArray added;
    {
        CUtDialogScript script({harvest + QLatin1Char('\n') + mill, QStringLiteral("copy:Family")});
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddPictures));
        EXPECT_EQ(script.Starts().value(1), QStringLiteral("copyToProjectDlg"));
    }
    ASSERT_EQ(john->CountChildren(TypeId::OBJE), 2);
    added = Save();
    const QByteArray o1 = RecordLines(added, "0 @O1@ OBJE");
    EXPECT_TRUE(o1.contains("1 FILE Media/Family/Harvest.png\n")) << o1.toStdString();
    EXPECT_TRUE(RecordLines(added, "0 @O2@ OBJE").contains("1 FILE Media/Family/Mill.png\n")) << added.toStdString();
    QString dataFolder = QFileInfo(m_app->GetDocPathName()).absolutePath();
    EXPECT_TRUE(QFileInfo::exists(dataFolder + QStringLiteral("/Media/Family/Harvest.png"))) << dataFolder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(harvest)) << "the original stays";

    // The Property Box's Media tab: Edit Media on the first link.
    CPropertyDlg *box = ShowPersonInPropertyBox(m_frame, john);
    ASSERT_NE(box, nullptr);
    const int tab = box->FindTabByPageKind(kPropPageMedia);
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    SpinIdle(5);
    auto *page = dynamic_cast<CQkPropPageMedia *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->RowCount(), 2);
    page->SelectRow(0);
    CDataNode *link = page->CurrentLink();
    ASSERT_NE(link, nullptr);
    bool enabled = false, checked = false;
    ASSERT_TRUE(page->OnUpdateCmdUI(CommandId::MediaEdit, &enabled, &checked));
    EXPECT_TRUE(enabled) << "Edit Media is built";
    TestModal().OnDialog([](QDialog *d) {
        auto *editor = qobject_cast<CPdMediaEditDlg *>(d);
        if (!editor)
            return int(QDialog::Rejected);
        editor->FieldControl(CPdMediaEditDlg::FieldTitle)->SetText(QStringLiteral("Harvest at Moorfield"));
        editor->OnFrameRectChanged(editor->Viewer(), Rect(4, 3, 20, 18));
        editor->ExcludeReports()->click();
        editor->accept();
        return editor->result();
    });
    page->OnCmdMsg(CommandId::MediaEdit);
    TestModal().OnDialog(nullptr);
    const QByteArray edited = Save();
    const QByteArray johnLines = RecordLines(edited, "0 @I1@ INDI");
    EXPECT_TRUE(johnLines.contains("2 _RECT {3,4,18,20}\n")) << johnLines.toStdString();
    EXPECT_TRUE(johnLines.contains("2 _EXCL 1\n")) << johnLines.toStdString();
    EXPECT_TRUE(edited.contains("2 TITL Harvest at Moorfield\n")) << edited.toStdString();
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    EXPECT_EQ(Save(), added) << "the edit is one undo step";

    // Unlink/Delete Media > Unlink Only on the second link.
    page->SelectRow(1);
    {
        CUtDialogScript script({QStringLiteral("unlink")});
        page->OnCmdMsg(CommandId::MediaUnlinkDelete);
    }
    EXPECT_EQ(john->CountChildren(TypeId::OBJE), 1);
    const QByteArray unlinked = Save();
    EXPECT_TRUE(unlinked.contains("0 @O2@ OBJE\n")) << "the media record stays";
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    EXPECT_EQ(Save(), added);

    // Undo the insertion: the file is as it was (the copies stay on disk).
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    EXPECT_EQ(Save(), original);
}
