// The Plugins window keeps its expanded state and place while the program
// runs: shown again, or made again, it opens at the width of that state,
// also when its opener restored a place kept from another run first. A
// plugin open in the plugin editor is neither renamed nor deleted.

#include "plugins/ui/pluginmanagerdlg.h"

#include "plugins/host/pluginfiles.h"
#include "plugins/host/pluginhost.h"

#include "core/startup.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WidthFolderSink : public CPluginHostSink
{
public:
    QString AppFolder(int id) override { return id == 35 ? folder : QString(); }
    QString folder;
};

class PluginManagerWidthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_sink.folder = m_dir.path();
        SetPluginHostSink(&m_sink);
        FreePluginList();
    }
    void TearDown() override
    {
        FreePluginList();
        SetPluginHostSink(nullptr);
    }
    // A new window shown as Tools > Plugins... shows it; placement, when
    // given, is what the opener restores before the first show.
    std::unique_ptr<CPlugInDlg> Open(const QRect &placement = QRect())
    {
        auto dialog = std::make_unique<CPlugInDlg>(nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        if (placement.isValid())
            dialog->setGeometry(placement);
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }
    static void ClickMore(CPlugInDlg &dialog)
    {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("3")), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static bool RightColumnShown(CPlugInDlg &dialog)
    {
        return dialog.findChild<QPushButton *>(QStringLiteral("1714"))->isVisible();
    }

    QTemporaryDir m_dir;
    WidthFolderSink m_sink;
};

TEST_F(PluginManagerWidthTest, ReopensAtTheWidthOfItsState)
{
    // The state is the program's: start narrow whatever ran before.
    auto first = Open();
    if (first->IsExpanded())
        ClickMore(*first);
    ASSERT_FALSE(first->IsExpanded());
    const int narrow = first->width();

    ClickMore(*first);
    ASSERT_TRUE(first->IsExpanded());
    const int wide = first->width();
    EXPECT_GT(wide, narrow);
    first->move(first->x() + 17, first->y() + 9);
    QCoreApplication::processEvents();
    const QRect place = first->geometry();

    // Closed and shown again: as it was.
    first->hide();
    first->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(RightColumnShown(*first));
    EXPECT_EQ(first->geometry(), place);
    first.reset();

    // Made again (the project was closed meanwhile): expanded, same place and width.
    auto second = Open();
    EXPECT_TRUE(second->IsExpanded());
    EXPECT_TRUE(RightColumnShown(*second));
    EXPECT_EQ(second->geometry(), place);
    // Shown again without being moved by hand: not centred anew.
    second->hide();
    second->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(second->geometry(), place);
    second.reset();

    // A place kept from another run (narrow, elsewhere) does not win over
    // this run's state.
    auto third = Open(QRect(place.x() + 40, place.y(), narrow - 60, place.height()));
    EXPECT_EQ(third->geometry(), place);

    // Less >>: the narrow width; toggling does not drift.
    ClickMore(*third);
    EXPECT_EQ(third->width(), narrow);
    for (int i = 0; i < 3; ++i) {
        ClickMore(*third);
        EXPECT_EQ(third->width(), wide) << i;
        ClickMore(*third);
        EXPECT_EQ(third->width(), narrow) << i;
    }
    third.reset();

    auto fourth = Open();
    EXPECT_FALSE(fourth->IsExpanded());
    EXPECT_FALSE(RightColumnShown(*fourth));
    EXPECT_EQ(fourth->width(), narrow);
    EXPECT_EQ(fourth->geometry().topLeft(), place.topLeft());
}

TEST_F(PluginManagerWidthTest, APluginOpenInTheEditorIsNeitherRenamedNorDeleted)
{
    const QString path = m_dir.filePath(QStringLiteral("Busy.qk_lua"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("-- busy\n");
    file.close();
    auto dialog = Open();
    if (!dialog->IsExpanded())
        ClickMore(*dialog);
    auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("1021"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    CPluginEditorWnd *editor = OpenPluginEditor(path);
    ASSERT_NE(editor, nullptr);

    const QString busy = QStringLiteral(
        "File is currently being edited.  Please close the editor window for this file and retry.");
    for (const char *button : {"1714", "1733"}) {
        SCOPED_TRACE(button);
        CUtMessageScript messages;
        dialog->findChild<QPushButton *>(QLatin1String(button))->click();
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().first(), busy);
        EXPECT_TRUE(QFile::exists(path));
    }
    delete editor;
    EXPECT_EQ(FindPluginEditor(path), nullptr);

    // Closed: Delete asks and deletes.
    CUtMessageScript messages;
    messages.Push(kIdOk);
    dialog->findChild<QPushButton *>(QStringLiteral("1733"))->click();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

} // namespace
