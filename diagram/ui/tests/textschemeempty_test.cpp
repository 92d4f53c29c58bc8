// The Text page's list of schemes says "No Text Schemes" while it is empty
// and hides the words as soon as a scheme is listed.

#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/textschemes/textschemedlgs.h"
#include "diagram/ui/textschemes/treepagetext.h"
#include "diagram/textschemes/textschemelist.h"
#include "testing/diagramfixture.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class QuietSink : public CTreeOptsDlgSink
{
public:
    void OnBackgroundChanged() override {}
    void RefreshDiagram(bool, bool) override {}
    void OnPicturesChanged() override {}
    void RebuildDiagram(bool) override {}
    void OnSpouseOptionChanged(int, int) override {}
    void OnConnectorStyleChanged() override {}
    bool RebuildLayout(bool) override { return true; }
    CTreeOpts *GetDefaultOptions() override { return nullptr; }
};

class TextSchemeEmptyTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        for (int id : {6, 22, 23})
            QDir().mkpath(Folder(id));
        m_folders.root = m_dir.path();
        SetTextSchemeFolderSink(&m_folders);
        m_target.SetDefaults(0);
    }
    void TearDown() override
    {
        SetTextSchemeFolderSink(nullptr);
        DiagramFixture::TearDown();
    }
    QString Folder(int id) const { return m_dir.path() + QStringLiteral("/f%1").arg(id); }
    // The folders "f<id>" inside the test's folder.
    struct Folders final : CTextSchemeFolderSink
    {
        QString TextSchemeFolder(int folderId) override { return root + QStringLiteral("/f%1").arg(folderId); }
        QString root;
    } m_folders;

    QTemporaryDir m_dir;
    CTreeOpts m_target;
    QuietSink m_sink;
};

} // namespace

TEST_F(TextSchemeEmptyTest, EmptyListSaysSo)
{
    for (bool withScheme : {false, true}) {
        SCOPED_TRACE(withScheme);
        if (withScheme)
            ASSERT_TRUE(CTextTemplate::DefaultScheme().Save(Folder(6) + QStringLiteral("/Plain.qkt")));
        ReloadTheTextSchemeList();
        CTreeOptsDlg sheet(QStringLiteral("Diagram Options"), &m_target, &m_sink, nullptr, CTreeOptsDlg::kPageText,
                           false, nullptr, false, false, false, false);
        sheet.show();
        sheet.Start();
        CTreePageText *page = sheet.TextPage();
        ASSERT_TRUE(page);
        QTreeWidget *list = page->SchemesList();
        EXPECT_EQ(list->topLevelItemCount() > 0, withScheme);
        auto *empty = list->findChild<QLabel *>(QStringLiteral("emptyText"));
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->text(), QStringLiteral("No Text Schemes"));
        EXPECT_EQ(empty->isVisible(), !withScheme);
    }
}
