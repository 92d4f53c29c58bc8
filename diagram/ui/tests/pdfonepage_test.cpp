// PDF File (.pdf)... on one page: the "Save as PDF File" dialog (its choice,
// the margins and their limit) and the page it writes, sized to the printed
// diagram plus the margins.

#include "diagram/ui/saveaspdfdlg.h"
#include "diagram/ui/reltreeview.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "testing/diagramfixture.h"
#include "ui/dialoghelp.h"
#include "ui/utextlink.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTemporaryDir>

namespace {

class PdfOnePageTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        CRelTreeView::DefaultOptions() = CTreeOpts();
        CRelTreeView::DefaultOptions().SetDefaults(0);
        Load(DiagramTest::Pedigree(4));
        m_view = std::make_unique<CRelTreeView>();
        m_view->resize(800, 600);
        RtPrinterPage page;
        page.dpiX = page.dpiY = 300;
        page.horzRes = page.physW = 2400;
        page.vertRes = page.physH = 3000;
        m_view->SetPrinterPage(page);
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { m_view.reset(); }

    // The page count and the first page's size in points of a PDF file.
    static void PdfPages(const QString &path, int *pages, QSizeF *size)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(f.readAll());
        *pages = int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
        const QRegularExpressionMatch m = QRegularExpression(
            QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)")).match(text);
        ASSERT_TRUE(m.hasMatch());
        *size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }

    std::unique_ptr<CRelTreeView> m_view;
    QTemporaryDir m_dir;
};

} // namespace

// Margins of 500 all round: the page is the printed diagram plus one inch
// each way; a diagram printed at twice the scale is twice as large; a page
// side never exceeds 3250 mm.
TEST_F(PdfOnePageTest, PageIsThePrintedSizePlusTheMargins)
{
    RtRect extent;
    int width = 0, height = 0;
    ASSERT_TRUE(m_view->GetPrintedDiagramSize(&extent, &width, &height));
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);

    const int margins[4] = {500, 500, 500, 500};
    const QString path = m_dir.filePath(QStringLiteral("one.pdf"));
    QString error;
    ASSERT_TRUE(m_view->WriteOnePagePdf(path, margins, &error)) << error.toStdString();
    int pages = 0;
    QSizeF points;
    ASSERT_NO_FATAL_FAILURE(PdfPages(path, &pages, &points));
    EXPECT_EQ(pages, 1);
    EXPECT_NEAR(points.width(), (width + 1000) * 72.0 / 1000, 1.0);
    EXPECT_NEAR(points.height(), (height + 1000) * 72.0 / 1000, 1.0);

    // Uneven margins: left and right add to the width, top and bottom to
    // the height.
    const int uneven[4] = {0, 2000, 250, 0};
    ASSERT_TRUE(m_view->WriteOnePagePdf(path, uneven, &error));
    ASSERT_NO_FATAL_FAILURE(PdfPages(path, &pages, &points));
    EXPECT_NEAR(points.width(), (width + 2000) * 72.0 / 1000, 1.0);
    EXPECT_NEAR(points.height(), (height + 250) * 72.0 / 1000, 1.0);

    // Twice the scale, twice the printed size.
    m_view->Options().scaling *= 2;
    m_view->OnOptionsChanged(3, false);
    int width2 = 0, height2 = 0;
    ASSERT_TRUE(m_view->GetPrintedDiagramSize(&extent, &width2, &height2));
    EXPECT_NEAR(width2, 2 * width, 0.02 * width);
    EXPECT_NEAR(height2, 2 * height, 0.02 * height);

    // A huge scale: each side stops at 3250 mm (9212.6 points).
    m_view->Options().scaling = 999900;
    m_view->OnOptionsChanged(3, false);
    ASSERT_TRUE(m_view->WriteOnePagePdf(path, margins, &error));
    ASSERT_NO_FATAL_FAILURE(PdfPages(path, &pages, &points));
    EXPECT_NEAR(std::max(points.width(), points.height()), 3250 / 25.4 * 72, 1.0);

    // A file that cannot be written leaves what was there.
    const QString blocked = m_dir.filePath(QStringLiteral("missing-folder/one.pdf"));
    EXPECT_FALSE(m_view->WriteOnePagePdf(blocked, margins, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(blocked));
}

// The dialog: one page is the default choice with the margins enabled; the
// page layout disables them and OK answers 7 whatever they hold; 10 inches
// is the largest margin accepted.
TEST_F(PdfOnePageTest, DialogChoicesAndMarginLimit)
{
    CUtMessageScript messages({kIdOk, kIdOk, kIdOk});
    {
        CRtSaveAsPdfDlg dlg;
        dlg.diagramWidth = 8000;
        dlg.diagramHeight = 5000;
        dlg.pdfPrinterPreferred = true;
        dlg.Prepare();
        EXPECT_TRUE(dlg.OnePageButton()->isChecked());
        EXPECT_TRUE(dlg.MarginField(0)->isEnabled());
        dlg.LayoutButton()->click();
        EXPECT_FALSE(dlg.MarginField(0)->isEnabled());
        EXPECT_EQ(messages.Count(), 0) << "the PDF printer is preferred: no advice";
        dlg.MarginField(1)->setText(QStringLiteral("99\""));
        dlg.accept();
        EXPECT_EQ(dlg.result(), int(CRtSaveAsPdfDlg::kPageLayout));
    }
    {
        CRtSaveAsPdfDlg dlg;
        dlg.Prepare();
        dlg.LayoutButton()->click();
        EXPECT_EQ(messages.Count(), 1) << "advice to choose the PDF printer";
        dlg.OnePageButton()->click();
        EXPECT_TRUE(dlg.MarginField(3)->isEnabled());
        // More than ten inches is refused; the dialog stays open.
        dlg.MarginField(3)->setText(QStringLiteral("10.5\""));
        dlg.accept();
        EXPECT_EQ(messages.Count(), 2);
        EXPECT_EQ(messages.Texts().back(), QStringLiteral("Margins may not exceed 10 inches (25.4 cms)"));
        EXPECT_EQ(dlg.result(), 0);
        dlg.MarginField(3)->setText(QStringLiteral("10\""));
        dlg.MarginField(0)->setText(QStringLiteral("1\""));
        dlg.accept();
        EXPECT_EQ(dlg.result(), int(CRtSaveAsPdfDlg::kOnePage));
        EXPECT_EQ(dlg.margins[0], 1000);
        EXPECT_EQ(dlg.margins[1], 500);
        EXPECT_EQ(dlg.margins[3], 10000);
    }
}

// The "more options" link opens the dialog's help page; F1 finds the same
// page through the dialog's template id.
TEST_F(PdfOnePageTest, MoreOptionsLinkOpensTheHelpPage)
{
    CRtSaveAsPdfDlg dlg;
    QStringList topics;
    dlg.showHelp = [&topics](const QString &topic) { topics << topic; };
    dlg.Prepare();
    dlg.show();
    CUTextLink *link = dlg.MoreOptionsLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Text(), QStringLiteral("more options for generating PDF files..."));
    // Shown whole in the dialog, below the margins.
    QCoreApplication::processEvents();
    EXPECT_TRUE(link->isVisible());
    EXPECT_GE(link->width(), link->fontMetrics().horizontalAdvance(link->Text()));
    EXPECT_GT(link->height(), 0);
    EXPECT_GT(link->geometry().top(), dlg.MarginField(2)->geometry().bottom());
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    EXPECT_EQ(topics, QStringList{QStringLiteral("diagramwindow.html#saveaspdf")});
    EXPECT_EQ(DialogTemplateId(&dlg), 643);
    // The page and its section ship with the help, and F1 reaches them.
    QFile page(QStringLiteral(LINDOREL_SOURCE_DIR "/data/help/diagramwindow.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("id=\"saveaspdf\""));
    QFile contexts(QStringLiteral(LINDOREL_SOURCE_DIR "/data/help/contexts.ini"));
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    EXPECT_TRUE(contexts.readAll().contains("131715=diagramwindow.html#saveaspdf"));
}
