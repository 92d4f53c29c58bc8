// A cousin's file with two pictures merged into the sample project through
// the running program, the review driven through its grids (a birth date
// matched by hand from the centre and right panes): Edit > Undo takes the
// merge back and the copied pictures out of the project's Media folder, and
// only those (the sample's own pictures stay); Edit > Redo brings the merge
// and the pictures back. The source details' Help button opens its page.

#include "appfixture.h"
#include "urlcatcher.h"
#include "app/commandtable.h"
#include "app/helpservice.h"
#include "app/mainframe.h"
#include "core/ui/messageservice.h"
#include "merge/ui/mergedialogs.h"
#include "merge/ui/mergereviewdlg.h"
#include "merge/ui/mergetwinlist.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "ui/commands/commandids.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Thomas with another birth date, and two new children with pictures.
const char kMerge3Cousin[] = "0 HEAD\n1 SOUR OTHERPROGRAM\n1 CHAR UTF-8\n"
                             "0 @P1@ INDI\n1 NAME Thomas /Ashworth/\n1 SEX M\n1 BIRT\n2 DATE 14 MAR 1842\n"
                             "2 PLAC Heptonstall, Yorkshire, England\n"
                             "0 @P3@ INDI\n1 NAME Jane /Ashworth/\n1 SEX F\n1 BIRT\n2 DATE 1888\n1 OBJE @M1@\n"
                             "0 @P4@ INDI\n1 NAME Ellen /Crabtree/\n1 SEX F\n1 OBJE @M2@\n"
                             "0 @M1@ OBJE\n1 FILE pics/jane.jpg\n2 FORM jpg\n"
                             "0 @M2@ OBJE\n1 FILE pics/ellen.jpg\n2 FORM jpg\n"
                             "0 TRLR\n";

QStringList Files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class Merge3Journey : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
        m_messages = std::make_unique<CUtMessageScript>();
        m_messages->SetResponder([](const QString &, const QString &, int) { return kIdOk; });
    }
    void TearDown() override
    {
        m_messages.reset();
        m_dialogs.reset();
        AppTest::TearDown();
    }
    void StartOnSample()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        SpinIdle();
        m_media = QFileInfo(m_app->GetDocPathName()).absolutePath() + QStringLiteral("/Media");
    }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    std::unique_ptr<CUtMessageScript> m_messages;
    CMainFrame *m_frame = nullptr;
    QString m_media;
};

TEST_F(Merge3Journey, UndoTakesTheCopiedPicturesOutAndRedoBringsThemBack)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSample());
    const QStringList before = Files(m_media);
    ASSERT_FALSE(before.isEmpty());   // the sample's own pictures
    const QString cousin = Home() + QStringLiteral("/cousin/cousin.ged");
    ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(cousin, kMerge3Cousin));
    ASSERT_TRUE(QDir().mkpath(Home() + QStringLiteral("/cousin/pics")));
    for (const char *name : {"jane.jpg", "ellen.jpg"}) {
        QFile picture(Home() + QStringLiteral("/cousin/pics/") + QLatin1String(name));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(name);
    }
    m_dialogs->Push(cousin);                   // the file chooser
    m_dialogs->Push(QStringLiteral("ok"));     // suggest candidate matches
    m_dialogs->Push(QStringLiteral("ok"));     // merge options: the media copy is on
    m_dialogs->Push(QStringLiteral("ok"));     // source details
    m_dialogs->Push(QStringLiteral("ok"));     // results
    CRecordNode *thomas = CDataTree::LookupRecord(MergeKinds::kIndividual, 1);
    ASSERT_TRUE(thomas);
    const CDataNode *date = thomas->FindChild(TypeId::BIRT)->FindChild(TypeId::DATE);
    QString dateBefore;
    date->GetDisplayText(dateBefore, 0);
    bool matched = false;
    CMergeReviewDriver driver([&](CMrgDialog &dialog) {
        // Thomas opened in the centre pane, his date and the cousin's
        // matched from the two grids.
        EXPECT_TRUE(dialog.SelectRecord(thomas, true));
        QTreeWidgetItem *row = dialog.RowOf(thomas);
        const auto *pair = row ? reinterpret_cast<const CMrgPair *>(row->data(0, Qt::UserRole).value<quintptr>())
                               : nullptr;
        if (!pair || !pair->incoming)
            return int(QDialog::Rejected);
        CDataNode *theirs = pair->incoming->FindChild(TypeId::BIRT)->FindChild(TypeId::DATE);
        EXPECT_TRUE(dialog.SelectInGrid(date, true));
        EXPECT_TRUE(dialog.SelectInGrid(theirs, false, true));
        matched = dialog.OnMatch();
        EXPECT_TRUE(dialog.OnMerge());
        return dialog.result();
    });
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::FileMergeCompare));
    EXPECT_TRUE(matched);
    const QStringList merged = Files(m_media);
    EXPECT_EQ(merged.size(), before.size() + 2);
    EXPECT_TRUE(merged.contains(QStringLiteral("jane.jpg")) && merged.contains(QStringLiteral("ellen.jpg")));
    // The matched date: Thomas keeps his own and gets no second one.
    QString dateAfter;
    thomas->FindChild(TypeId::BIRT)->FindChild(TypeId::DATE)->GetDisplayText(dateAfter, 0);
    EXPECT_EQ(dateAfter, dateBefore);
    int dates = 0;
    for (const CDataNode *n = thomas->FindChild(TypeId::BIRT)->GetFirstChild(); n; n = n->GetNextSibling())
        dates += n->GetTypeId() == TypeId::DATE ? 1 : 0;
    EXPECT_EQ(dates, 1);
    ASSERT_TRUE(CDataTree::LookupRecord(MergeKinds::kIndividual, 41));

    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::EditUndoStep));
    SpinIdle(3);
    EXPECT_EQ(Files(m_media), before);
    EXPECT_EQ(CDataTree::LookupRecord(MergeKinds::kIndividual, 41), nullptr);

    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::EditRedoStep));
    SpinIdle(3);
    EXPECT_EQ(Files(m_media), merged);
    QFile jane(m_media + QStringLiteral("/jane.jpg"));
    ASSERT_TRUE(jane.open(QIODevice::ReadOnly));
    EXPECT_EQ(jane.readAll(), QByteArray("jane.jpg"));
    EXPECT_TRUE(CDataTree::LookupRecord(MergeKinds::kIndividual, 41));
}

// The source details' Help button opens the merge source's help page.
TEST_F(Merge3Journey, SourceDetailsHelpOpensItsPage)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSample());
    ScopedUrlCatcher files(QStringLiteral("file"));
    CMrgDialogOpts dialog(QStringLiteral("cousin.ged"), m_frame);
    dialog.show();
    SpinIdle(3);
    auto *help = dialog.findChild<QAbstractButton *>(QStringLiteral("57670"));
    ASSERT_TRUE(help);
    ASSERT_TRUE(help->isEnabled()) << help->toolTip().toStdString();
    help->click();
    ASSERT_FALSE(files.urls.isEmpty());
    QUrl url(files.urls.last());
    const QUrl forward = HelpForwardTarget(url.toLocalFile());
    if (forward.isValid() && !forward.isEmpty())
        url = forward;
    EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), QStringLiteral("importing.html"));
    EXPECT_EQ(url.fragment(), QStringLiteral("mergesource"));
}
