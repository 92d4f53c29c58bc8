// The help of the Diagram Options and the dialogs it opens, as a user
// reaches it: Diagram > Diagram Options... from a diagram of the sample
// project, F1 on a page opens that page's section; each option dialog's Help
// button opens its own section; no page is missing.

#include "appfixture.h"
#include "urlcatcher.h"

#include "app/commandtable.h"
#include "app/helpservice.h"
#include "app/mainframe.h"
#include "core/ui/appmodal.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/options/treeoptsdialogs.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/selecttreedlg.h"
#include "diagram/ui/textschemes/textschemedlgs.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class DiagramOptionsHelpJourney : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    }
    void TearDown() override
    {
        TestModal().Prepare({});
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        AppTest::TearDown();
    }
    // "page.html#anchor" of the last page opened, empty when none.
    QString LastPage() const
    {
        if (m_urls.urls.isEmpty())
            return QString();
        QUrl url(m_urls.urls.last());
        const QUrl forward = HelpForwardTarget(url.toLocalFile());
        if (forward.isValid() && !forward.isEmpty())
            url = forward;
        if (!QFileInfo::exists(url.toLocalFile()))
            return QStringLiteral("missing: ") + url.toLocalFile();
        const QString file = QFileInfo(url.toLocalFile()).fileName();
        return url.hasFragment() ? file + QLatin1Char('#') + url.fragment() : file;
    }
    // Clicks the dialog's Help button (shown first, as the application
    // prepares Help buttons when they show) and returns the page opened.
    QString ClickHelp(QDialog &dialog)
    {
        dialog.show();
        SpinIdle(2);
        auto *help = dialog.findChild<QPushButton *>(QStringLiteral("57670"));
        if (!help)
            return QStringLiteral("no Help button");
        if (!help->isEnabled())
            return QStringLiteral("Help greyed: ") + help->toolTip();
        m_urls.urls.clear();
        help->click();
        SpinIdle(1);
        const QString page = LastPage();
        dialog.reject();
        return page;
    }

    UrlCatcher m_urls;
};

} // namespace

TEST_F(DiagramOptionsHelpJourney, F1AndHelpButtonsOpenTheirSections)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ChartAncestors));
    ASSERT_NE(dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView()), nullptr);

    // Diagram > Diagram Options...: F1 on each page opens its section.
    struct PageCase
    {
        int page;
        const char *topic;
    };
    const PageCase pages[] = {
        {CTreeOptsDlg::kPageMain, "diagramoptions.html#general"},
        {CTreeOptsDlg::kPageText, "diagramoptions.html#text"},
        {CTreeOptsDlg::kPageBox, "diagramoptions.html#boxes"},
        {CTreeOptsDlg::kPageProxy, "diagramoptions.html#proxies"},
        {CTreeOptsDlg::kPagePrint, "diagramoptions.html#print"},
        {CTreeOptsDlg::kPageDim, "diagramoptions.html#dimensions"},
    };
    QStringList opened;
    bool sawSheet = false;
    TestModal().Prepare([&](QDialog *dialog) {
        auto *sheet = qobject_cast<CTreeOptsDlg *>(dialog);
        if (!sheet)
            return;
        sawSheet = true;
        sheet->show();
        QApplication::setActiveWindow(sheet);
        SpinIdle(2);
        for (const PageCase &c : pages) {
            sheet->ShowPage(c.page);
            SpinIdle(1);
            m_urls.urls.clear();
            QWidget *target = sheet->focusWidget() ? sheet->focusWidget() : sheet;
            QTest::keyClick(target, Qt::Key_F1);
            opened << LastPage();
        }
    });
    frame->Commands()->Update(CommandId::DiagramOptions);
    {
        CUtDialogScript script{QStringLiteral("cancel")};
        EXPECT_TRUE(frame->ExecuteCommand(CommandId::DiagramOptions));
    }
    TestModal().Prepare({});
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(sawSheet);
    QStringList expected;
    for (const PageCase &c : pages)
        expected << QString::fromLatin1(c.topic);
    EXPECT_EQ(opened, expected);

    // The dialogs the pages open: their Help buttons open their sections.
    {
        CTreeLayoutDlg dlg(frame);
        EXPECT_EQ(ClickHelp(dlg), QStringLiteral("diagramoptions.html#morelayoutoptions"));
    }
    {
        CMoreDimsDlg dlg(nullptr, frame);
        EXPECT_EQ(ClickHelp(dlg), QStringLiteral("diagramoptions.html#moredimensions"));
    }
    {
        CTextDimsDlg dlg(frame);
        EXPECT_EQ(ClickHelp(dlg), QStringLiteral("diagramoptions.html#textmargins"));
    }
    {
        CSpozDisplayOptsDlg dlg(frame);
        EXPECT_EQ(ClickHelp(dlg), QStringLiteral("diagramoptions.html#spousedisplayoptions"));
    }
    {
        CTextTempAddDlg dlg(frame);
        EXPECT_EQ(ClickHelp(dlg), QStringLiteral("textschemes.html#additem"));
    }
    {
        CTextTempAddSmlDlg dlg(frame);
        EXPECT_EQ(ClickHelp(dlg), QStringLiteral("textschemes.html#additem"));
    }
    {
        CWorkWithTextSchemesDlg dlg(frame, nullptr);
        EXPECT_EQ(ClickHelp(dlg), QStringLiteral("textschemes.html#editor"));
    }
    for (const QString &text : Script().Texts())
        EXPECT_FALSE(text.contains(QStringLiteral("help page"))) << text.toStdString();
}
